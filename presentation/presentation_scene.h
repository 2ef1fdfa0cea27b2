#pragma once
// Scene set-up of the presentation managers and their default templates.
//
// Effect templates ("Effects/<EffectType name>", "Effects/CollectSparkle",
// "Effects/LevelFireworks") and mood templates ("Mood/Bird", "Mood/Leaf") are builder
// functions; each effect is an object with an engine::Effect describing its look, and ends
// itself when its lifetime is used up.
#include <string>
#include <vector>

#include "presentation/effect_manager.h"
#include "presentation/mood.h"

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace Tillwright::Presentation {

inline constexpr const char* kCollectSparkleTemplate = "Effects/CollectSparkle";
inline constexpr const char* kLevelFireworksTemplate = "Effects/LevelFireworks";
inline constexpr const char* kBirdTemplate = "Mood/Bird";
inline constexpr const char* kLeafTemplate = "Mood/Leaf";

std::string EffectTemplateAddress(EffectType type);

// Registers the default look of every effect type (safe to call again).
void RegisterEffectTemplates(engine::Scene& scene);
// One entry per effect type, pointing at the default templates.
std::vector<EffectData> DefaultEffectDatas();

// An "EffectManager" object below gameManagerObject with the default templates configured.
EffectManager* BuildEffectManager(engine::Scene& scene, engine::GameObject* gameManagerObject);

void RegisterMoodTemplates(engine::Scene& scene);
// A "MoodManager" object below gameManagerObject.
Mood::MoodManager* BuildMoodManager(engine::Scene& scene, engine::GameObject* gameManagerObject);

}  // namespace Tillwright::Presentation

#pragma once
// The whole game in one place: every manager and service, in registration order. Both front
// ends and the scenario tests build their scene with it.
#include "ads/ads_scene.h"
#include "farm/farm_scene.h"
#include "field/field_scene.h"
#include "missions/missions_scene.h"
#include "tutorial/tutorial_scene.h"
#include "ui/ui_shell.h"

#include "presentation/presentation_scene.h"
#include "story/story_scene.h"

namespace engine {
class Scene;
}
namespace Tillwright::Save {
class SaveManager;
}
namespace Tillwright::Manager::Games {
class GameManager;
}
namespace BankSpace {
class BankManager;
}
namespace Tillwright::Manager::Time {
class TimeManager;
}
namespace Tillwright::Manager {
class LocalizationManager;
class SpriteManager;
class InputManager;
}  // namespace Tillwright::Manager
namespace Tillwright::Core {
class SoundManager;
}
namespace Tillwright::Statistics {
class StatisticService;
}
namespace Tillwright::AppsFlyerIntegration {
class AppsFlyerService;
}
namespace Tillwright::FirebaseIntegration {
class FirebaseService;
}

namespace Tillwright::App {

struct GameOptions;

// What BuildGameScene made, so callers reach any piece without searching the scene.
struct GameScene {
  Save::SaveManager* save = nullptr;
  Manager::Games::GameManager* game = nullptr;
  BankSpace::BankManager* bank = nullptr;
  Manager::Time::TimeManager* time = nullptr;
  Manager::LocalizationManager* localization = nullptr;
  Manager::SpriteManager* sprites = nullptr;
  Core::SoundManager* sound = nullptr;
  ::EffectManager* effects = nullptr;
  ::Mood::MoodManager* mood = nullptr;
  Manager::InputManager* input = nullptr;
  UI::UiShellRefs ui;
  AdRewards::AdsRefs ads;
  Farm::FarmRefs farm;
  Field::FieldRefs field;
  MissionSystem::MissionRefs missions;
  Tutorial::TutorialSceneRefs tutorial;
  Story::StorySceneRefs story;
  Statistics::StatisticService* statistics = nullptr;
  AppsFlyerIntegration::AppsFlyerService* attribution = nullptr;
  FirebaseIntegration::FirebaseService* analytics = nullptr;
};

GameScene BuildGameScene(engine::Scene& scene, const GameOptions& options);

}  // namespace Tillwright::App

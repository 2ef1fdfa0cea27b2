#pragma once
// Short-lived visual effects at a place in the world: poofs, bursts, sparkles, fireworks.
// An effect template is a scene template (a builder registered under an address) whose root
// carries an EffectController and whose look is an engine::Effect; the template decides when
// the effect ends (the default ones destroy themselves when their lifetime is used up). The
// collect sparkle is the exception: it is timed and removed here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/manager.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"

namespace engine {
class Scene;
}

enum class EffectType {
  Poof = 0,
  GoldBurst = 1,
  FarmBuildingPoof = 2,
  Fireworks_1 = 3,
  Fireworks_2 = 4,
  Fireworks_3 = 5,
  Fireworks_4 = 6,
  CollectSparklingEffect = 7,
  WorldSparkles = 8,
  MagicPoof = 9,
};

const char* EffectTypeName(EffectType type);

// Marks the root of an effect template.
class EffectController : public engine::Component {
 public:
  std::string Description() const override { return "EffectController"; }
};

struct EffectData {
  std::string EffectPrefab;  // template address
  ::EffectType EffectType = ::EffectType::Poof;
};

namespace Tillwright::Effects {

struct BaseEffectData {
  float EffectDuration = 1;  // seconds; negative: stays until removed
  engine::Ref<engine::GameObject> Position;  // where the effect appears
};

// The collect-sparkle effect: hidden until started, then shown at its position for its
// duration.
class BaseEffect : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Folder;  // the visible part

  virtual void StartEffect(const BaseEffectData& data);
  virtual void Remove();

  bool IsActive() const { return isActive_; }
  float Timer() const { return timer_; }

  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  std::string Description() const override { return "BaseEffect"; }

 private:
  float timer_ = 0;
  bool isActive_ = false;
  BaseEffectData effectData_;
};

}  // namespace Tillwright::Effects

class EffectManager : public engine::Component, public Tillwright::Manager::ManagerBase, public engine::SingleInstance<EffectManager> {
 public:
  static constexpr int kBuildingFireworksBursts = 13;

  // Configured.
  std::vector<EffectData> EffectDatas;
  std::string CollectSparklingEffect;  // template of the collect sparkle (a BaseEffect)
  std::string FireworksPrefab;         // template of the level-won fireworks

  void Register() override;

  // Each returns the new effect's object, or nullptr when the type has no template.
  engine::GameObject* CreateEffect(EffectType type, engine::Vec3 scale, engine::GameObject* baseObject);
  engine::GameObject* CreateEffect(EffectType type, engine::Vec3 position, engine::Vec3 scale);
  engine::GameObject* CreateEffect(EffectType type, engine::GameObject* parent,
                                   engine::Vec3 globalPosition, engine::Vec3 scale);
  // Only for CollectSparklingEffect; any other type does nothing.
  Tillwright::Effects::BaseEffect* CreateEffect(EffectType type,
                                                const Tillwright::Effects::BaseEffectData& effectData);
  engine::GameObject* CreateFireworks(engine::Vec3 position);
  // A burst of 13 random fireworks above the position (a building skin chosen or bought).
  void CreateBuildingFireWorks(engine::GameObject* effectPosition);

  void RegisterEffect(Tillwright::Effects::BaseEffect* effect);
  void UnregisterEffect(Tillwright::Effects::BaseEffect* effect);
  // The collect sparkles running now.
  std::vector<Tillwright::Effects::BaseEffect*> Effects() const;

  // The first configured template of a type; empty when there is none.
  std::string TemplateOf(EffectType type) const;

  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "EffectManager"; }

 private:
  engine::GameObject* Spawn(const std::string& address, engine::GameObject* parent,
                            engine::Vec3 worldPosition, engine::Vec3 localScale);
  engine::Routine BuildingFireworks(engine::Ref<engine::GameObject> effectPosition);

  std::vector<engine::Ref<Tillwright::Effects::BaseEffect>> effects_;
  uint32_t nextSeed_ = 1;
};

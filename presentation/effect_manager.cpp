/*
 * Spawns visual effects from scene templates and keeps track of the collect sparkles that are
 * running. The overloads that return an object, the level fireworks and the building fireworks go
 * through Spawn, which places and scales a new instance and numbers its looks; how long it lives
 * is left to the template. The collect sparkle takes its own path: CreateEffect instantiates it
 * and calls StartEffect, which registers it with the manager, then Update times it, Remove
 * destroys it and OnDestroy takes it off the list. That list holds weak references, so it doesn't
 * keep an effect alive.
 */
#include "presentation/effect_manager.h"

#include <algorithm>

#include "engine/effect.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"

// The names also form the default template addresses and the effect kinds, so renaming one changes
// both. A value outside the enum falls through to "Poof".
const char* EffectTypeName(EffectType type) {
  switch (type) {
    case EffectType::Poof: return "Poof";
    case EffectType::GoldBurst: return "GoldBurst";
    case EffectType::FarmBuildingPoof: return "FarmBuildingPoof";
    case EffectType::Fireworks_1: return "Fireworks_1";
    case EffectType::Fireworks_2: return "Fireworks_2";
    case EffectType::Fireworks_3: return "Fireworks_3";
    case EffectType::Fireworks_4: return "Fireworks_4";
    case EffectType::CollectSparklingEffect: return "CollectSparklingEffect";
    case EffectType::WorldSparkles: return "WorldSparkles";
    case EffectType::MagicPoof: return "MagicPoof";
  }
  return "Poof";
}

namespace Tillwright::Effects {

void BaseEffect::Start() {
  // Hidden until started; an effect started before its first frame stays shown.
  if (engine::GameObject* folder = Folder.Get()) folder->SetActive(isActive_);
}

void BaseEffect::StartEffect(const BaseEffectData& data) {
  effectData_ = data;
  // The position is read once, so the effect doesn't follow the object afterwards. With an empty
  // reference it stays where the template put it.
  if (engine::GameObject* at = data.Position.Get()) transform().SetPosition(at->transform().position());
  if (EffectManager* manager = EffectManager::Instance()) manager->RegisterEffect(this);
  if (engine::GameObject* folder = Folder.Get()) folder->SetActive(true);
  isActive_ = true;
}

void BaseEffect::Update(float dt) {
  // A negative duration is never timed out, while zero ends the effect on its first active update.
  // With duration 1 and steps of 0.25 s the fourth update reaches 1.0 and removes it.
  if (!isActive_ || effectData_.EffectDuration < 0) return;
  timer_ += dt;
  if (timer_ >= effectData_.EffectDuration) Remove();
}

// Clearing isActive_ first stops the timing at once, and the queue check keeps a second call from
// destroying the object again. The manager's list is only updated later, in OnDestroy.
void BaseEffect::Remove() {
  isActive_ = false;
  engine::GameObject* obj = gameObject();
  if (obj && !obj->IsDestroyQueued()) obj->scene()->Destroy(obj);
}

void BaseEffect::OnDestroy() {
  if (EffectManager* manager = EffectManager::Instance()) manager->UnregisterEffect(this);
}

}  // namespace Tillwright::Effects

using Tillwright::Effects::BaseEffect;
using Tillwright::Effects::BaseEffectData;

void EffectManager::Awake() {
  if (!ClaimInstance()) return;
}

void EffectManager::OnDestroy() {
  ReleaseInstance();
  effects_.clear();
}

// Ready at once, since there is nothing to load. Clearing the list forgets running sparkles but
// doesn't destroy them.
void EffectManager::Register() {
  engine::Log::Debug("Initialized effect manager");
  effects_.clear();
  SetInitialized(true);
}

std::string EffectManager::TemplateOf(EffectType type) const {
  for (const EffectData& d : EffectDatas)
    if (d.EffectType == type) return d.EffectPrefab;
  return {};
}

// An empty address, which is what TemplateOf returns for an unconfigured type, ends here with
// nullptr. The position is in world space, so the parent's own place is not added to it, whereas
// the scale is relative to the parent.
engine::GameObject* EffectManager::Spawn(const std::string& address, engine::GameObject* parent,
                                         engine::Vec3 worldPosition, engine::Vec3 localScale) {
  if (address.empty()) return nullptr;
  engine::GameObject* obj = gameObject()->scene()->Instantiate(address, parent);
  if (!obj) return nullptr;
  obj->transform().SetPosition(worldPosition);
  obj->transform().SetLocalScale(localScale);
  // Two effects of one kind side by side shouldn't look the same.
  for (engine::Effect* e : obj->GetComponentsInChildren<engine::Effect>(true))
    if (e->seed == 0) e->seed = nextSeed_++;
  return obj;
}

engine::GameObject* EffectManager::CreateEffect(EffectType type, engine::Vec3 scale,
                                                engine::GameObject* baseObject) {
  // The base object only lends its position. The effect hangs below the manager, so it neither
  // moves with the base object nor goes away with it.
  if (!baseObject) return nullptr;
  return Spawn(TemplateOf(type), gameObject(), baseObject->transform().position(), scale);
}

engine::GameObject* EffectManager::CreateEffect(EffectType type, engine::Vec3 position, engine::Vec3 scale) {
  return Spawn(TemplateOf(type), gameObject(), position, scale);
}

engine::GameObject* EffectManager::CreateEffect(EffectType type, engine::GameObject* parent,
                                                engine::Vec3 globalPosition, engine::Vec3 scale) {
  // Below a given parent the effect moves along with it; without one it falls back to the manager.
  return Spawn(TemplateOf(type), parent ? parent : gameObject(), globalPosition, scale);
}

BaseEffect* EffectManager::CreateEffect(EffectType type, const BaseEffectData& effectData) {
  // This overload ignores EffectDatas and uses the separately configured template, because only
  // that one carries the BaseEffect that reads the duration and position.
  if (type != EffectType::CollectSparklingEffect) return nullptr;
  if (CollectSparklingEffect.empty()) return nullptr;
  engine::GameObject* obj = gameObject()->scene()->Instantiate(CollectSparklingEffect, gameObject());
  if (!obj) return nullptr;
  for (engine::Effect* e : obj->GetComponentsInChildren<engine::Effect>(true))
    if (e->seed == 0) e->seed = nextSeed_++;
  auto* effect = obj->GetComponent<BaseEffect>();
  if (!effect) {
    engine::Log::Warning("EffectManager: template \"" + CollectSparklingEffect + "\" has no BaseEffect");
    return nullptr;
  }
  effect->StartEffect(effectData);
  return effect;
}

engine::GameObject* EffectManager::CreateFireworks(engine::Vec3 position) {
  return Spawn(FireworksPrefab, gameObject(), position, engine::Vec3::One());
}

void EffectManager::CreateBuildingFireWorks(engine::GameObject* effectPosition) {
  if (!effectPosition) return;
  StartRoutine(BuildingFireworks(engine::Ref<engine::GameObject>(effectPosition)));
}

// The reference is passed by value so that it lives in the coroutine's frame; the caller's
// argument is gone by the time the routine resumes.
engine::Routine EffectManager::BuildingFireworks(engine::Ref<engine::GameObject> effectPosition) {
  // Types without a template are left out here, so each draw below hits a usable address.
  std::vector<std::string> candidates;
  for (EffectType t : {EffectType::Fireworks_1, EffectType::Fireworks_2, EffectType::Fireworks_3,
                       EffectType::Fireworks_4})
    if (std::string address = TemplateOf(t); !address.empty()) candidates.push_back(address);
  if (candidates.empty()) co_return;

  engine::Random& random = engine::Runtime::Current().GetRandom();
  for (int burst = 0; burst < kBuildingFireworksBursts; ++burst) {
    engine::GameObject* at = effectPosition.Get();
    if (!at) co_return;  // the building went away: no fireworks over nothing
    const std::string& pick = candidates[random.Range(0, static_cast<int>(candidates.size()))];
    // The height ends up 0.7 to 1.3 above the building's origin, and the sideways shift is at most
    // 0.5 on either axis.
    engine::Vec3 offset{random.Range(-0.5f, 0.5f), 1 + random.Range(-0.3f, 0.3f), random.Range(-0.5f, 0.5f)};
    Spawn(pick, at, at->transform().position() + offset, engine::Vec3::One());
    // No wait after the last burst: 13 bursts have 12 pauses, so the show runs for roughly 2.4 to
    // 8.4 seconds.
    if (burst + 1 < kBuildingFireworksBursts) co_await engine::Seconds{random.Range(0.2f, 0.7f)};
  }
}

// Registering the same effect twice keeps a single entry.
void EffectManager::RegisterEffect(BaseEffect* effect) {
  if (!effect) return;
  for (auto& e : effects_)
    if (e.Get() == effect) return;
  effects_.emplace_back(effect);
}

void EffectManager::UnregisterEffect(BaseEffect* effect) {
  // Entries whose effect is already gone are swept out in the same pass.
  std::erase_if(effects_, [effect](const engine::Ref<BaseEffect>& e) { return !e || e.Get() == effect; });
}

std::vector<BaseEffect*> EffectManager::Effects() const {
  std::vector<BaseEffect*> out;
  for (auto& e : effects_)
    if (BaseEffect* b = e.Get()) out.push_back(b);
  return out;
}

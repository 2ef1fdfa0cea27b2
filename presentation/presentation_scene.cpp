/*
 * Sets up the default looks of effects, birds and leaves, and creates the effect and mood
 * managers. Registering a template only stores a builder function under an address; the objects
 * come into being when a manager or component instantiates that address. The looks table feeds
 * both the registered templates and the effect manager's configuration, so the two agree. The
 * Build functions register the templates first, then add the manager below the given object, but
 * leave calling Register to others.
 */
#include "presentation/presentation_scene.h"

#include "engine/effect.h"
#include "engine/scene.h"
#include "engine/tween.h"

namespace Tillwright::Presentation {

using engine::Color;

namespace {

// One row per effect type, with the lifetime in seconds. The rows must stay in enum order, because
// the level fireworks use the enum value as an index into the table.
struct Look {
  EffectType type;
  Color color;
  float lifetime;
  float scale;
};

// Soft, warm colours: nothing on the farm should flash.
constexpr Look kLooks[] = {
    {EffectType::Poof, {1.0f, 1.0f, 1.0f, 0.85f}, 0.6f, 1.0f},
    {EffectType::GoldBurst, {1.0f, 0.8f, 0.25f, 1.0f}, 0.9f, 1.2f},
    {EffectType::FarmBuildingPoof, {0.93f, 0.87f, 0.74f, 0.9f}, 0.8f, 2.0f},
    {EffectType::Fireworks_1, {1.0f, 0.38f, 0.42f, 1.0f}, 1.4f, 1.0f},
    {EffectType::Fireworks_2, {0.36f, 0.7f, 1.0f, 1.0f}, 1.4f, 1.0f},
    {EffectType::Fireworks_3, {0.56f, 0.93f, 0.4f, 1.0f}, 1.4f, 1.0f},
    {EffectType::Fireworks_4, {0.76f, 0.52f, 1.0f, 1.0f}, 1.4f, 1.0f},
    {EffectType::CollectSparklingEffect, {1.0f, 0.95f, 0.6f, 1.0f}, 0.8f, 0.8f},
    {EffectType::WorldSparkles, {1.0f, 1.0f, 0.82f, 0.9f}, 1.2f, 1.0f},
    {EffectType::MagicPoof, {0.82f, 0.62f, 1.0f, 0.9f}, 0.7f, 1.0f},
};

// Looks that something else removes pass a lifetime of -1 and no destroyOnFinish: the collect
// sparkle, the bird and the leaf.
engine::Effect* AddEffect(engine::GameObject* obj, const std::string& kind, Color color, float lifetime,
                          float scale, bool destroyOnFinish) {
  auto* e = obj->AddComponent<engine::Effect>();
  e->kind = kind;
  e->color = color;
  e->lifetime = lifetime;
  e->scale = scale;
  e->destroyOnFinish = destroyOnFinish;
  return e;
}

}  // namespace

// Used for registering and for the configuration alike; GoldBurst becomes "Effects/GoldBurst".
std::string EffectTemplateAddress(EffectType type) { return std::string("Effects/") + EffectTypeName(type); }

void RegisterEffectTemplates(engine::Scene& scene) {
  // The collect sparkle's type gets an ordinary self-ending template here as well. The timed
  // version, used with BaseEffectData, is the separate one further down.
  for (const Look& look : kLooks) {
    scene.RegisterTemplate(EffectTemplateAddress(look.type), [look](engine::Scene& s, engine::GameObject* parent) {
      engine::GameObject* obj = s.CreateObject(EffectTypeName(look.type), parent);
      obj->AddComponent<EffectController>();
      AddEffect(obj, EffectTypeName(look.type), look.color, look.lifetime, look.scale, true);
      return obj;
    });
  }

  // The collect sparkle twinkles until the effect manager's timing removes it.
  scene.RegisterTemplate(kCollectSparkleTemplate, [](engine::Scene& s, engine::GameObject* parent) {
    engine::GameObject* obj = s.CreateObject("CollectSparkle", parent);
    obj->AddComponent<EffectController>();
    // The look sits on a child so that it can be hidden while the root with the BaseEffect stays
    // active. StartEffect shows it.
    engine::GameObject* folder = s.CreateObject("Folder", obj);
    folder->SetActive(false);
    AddEffect(folder, "CollectSparklingEffect", {1.0f, 0.92f, 0.55f, 1.0f}, -1, 0.8f, false);
    auto* effect = obj->AddComponent<Tillwright::Effects::BaseEffect>();
    effect->Folder = folder;
    return obj;
  });

  // Level won: all four colours at once around the spot, gone after the last spark.
  scene.RegisterTemplate(kLevelFireworksTemplate, [](engine::Scene& s, engine::GameObject* parent) {
    engine::GameObject* obj = s.CreateObject("LevelFireworks", parent);
    obj->AddComponent<EffectController>();
    // Only the root ends the effect: after 2.5 seconds it destroys itself and takes the bursts
    // below it along, which is why they don't destroy themselves.
    AddEffect(obj, "Fireworks", {1.0f, 0.85f, 0.4f, 1.0f}, 2.5f, 1.5f, true);
    const engine::Vec3 spots[] = {{-1.2f, 1.5f, 0}, {1.2f, 1.8f, 0.3f}, {0, 2.4f, -0.4f}, {-0.4f, 1.2f, 0.8f}};
    for (int i = 0; i < 4; ++i) {
      // Relies on the four fireworks types being consecutive: i = 2 gives 3 + 2 = 5, which is
      // Fireworks_3.
      auto type = static_cast<EffectType>(static_cast<int>(EffectType::Fireworks_1) + i);
      engine::GameObject* burst = s.CreateObject(EffectTypeName(type), obj);
      burst->transform().SetLocalPosition(spots[i]);
      const Look& look = kLooks[static_cast<int>(type)];
      // Only the colour comes from the table. The lifetime matches the root's 2.5 seconds instead
      // of the 1.4 in the row, so the bursts last as long as the whole.
      AddEffect(burst, EffectTypeName(type), look.color, 2.5f, 1.2f, false);
    }
    return obj;
  });
}

// One entry per row, so each type has exactly one template for TemplateOf to find.
std::vector<EffectData> DefaultEffectDatas() {
  std::vector<EffectData> out;
  for (const Look& look : kLooks) out.push_back({EffectTemplateAddress(look.type), look.type});
  return out;
}

EffectManager* BuildEffectManager(engine::Scene& scene, engine::GameObject* gameManagerObject) {
  RegisterEffectTemplates(scene);
  engine::GameObject* obj = scene.CreateObject("EffectManager", gameManagerObject);
  auto* manager = obj->AddComponent<EffectManager>();
  // Without these three settings the create functions find no template and return nullptr.
  manager->EffectDatas = DefaultEffectDatas();
  manager->CollectSparklingEffect = kCollectSparkleTemplate;
  manager->FireworksPrefab = kLevelFireworksTemplate;
  return manager;
}

void RegisterMoodTemplates(engine::Scene& scene) {
  // A bird: the mover flies the path, the body below it bobs.
  scene.RegisterTemplate(kBirdTemplate, [](engine::Scene& s, engine::GameObject* parent) {
    engine::GameObject* obj = s.CreateObject("Bird", parent);
    obj->AddComponent<Mood::BirdMovementController>();
    // Two objects are needed because both movements set a position: the mover moves the root along
    // its path, while the noise sets the local height of the body only.
    engine::GameObject* body = s.CreateObject("Body", obj);
    body->AddComponent<Mood::BirdMovementNoise>();
    AddEffect(body, "Bird", {0.3f, 0.27f, 0.25f, 1.0f}, -1, 0.5f, false);
    return obj;
  });
  // A leaf drifts down and sways while it lives; FallingLeaveController shrinks it away.
  scene.RegisterTemplate(kLeafTemplate, [](engine::Scene& s, engine::GameObject* parent) {
    engine::GameObject* obj = s.CreateObject("Leaf", parent);
    obj->transform().SetLocalPosition({0, 2.2f, 0});
    obj->AddComponent<Mood::FallingLeaveController>();
    AddEffect(obj, "FallingLeaf", {0.86f, 0.62f, 0.24f, 1.0f}, -1, 0.3f, false);
    // Falls by 2 from the local height of 2.2, so it ends at 0.2 after 4 seconds, half a unit per
    // second. The fall takes as long as the delay before the shrinking, so the leaf shrinks once
    // it is down.
    engine::tween::MoveLocalY(obj->transform(), -2.0f, Mood::FallingLeaveController::kLifetime)
        .SetRelative()
        .SetEase(engine::Ease::Linear);
    return obj;
  });
}

Mood::MoodManager* BuildMoodManager(engine::Scene& scene, engine::GameObject* gameManagerObject) {
  // The manager itself doesn't use these templates; they are there for the bird and leaf
  // components, which name the address in their own settings.
  RegisterMoodTemplates(scene);
  engine::GameObject* obj = scene.CreateObject("MoodManager", gameManagerObject);
  return obj->AddComponent<Mood::MoodManager>();
}

}  // namespace Tillwright::Presentation

#pragma once
// Paying out field currency with flyers: the amount goes into the bank at once, and a burst of
// small icons flies from where it was earned to the matching HUD counter.
#include <optional>
#include <string>
#include <vector>

#include "core/currency.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"

namespace engine {
class Canvas;
class Image;
class RectTransform;
class Scene;
}  // namespace engine
namespace Tillwright::Manager::Canvas {
class UICanvasController;
}

namespace General {

inline constexpr const char* kResourceCollectTemplate = "Field/ResourceCollect";

// One flyer.
class ResourceCollectComponent : public engine::Component {
 public:
  engine::Ref<engine::Image> IconImage;
  BankSpace::CurrencyAmount Amount;  // what this flyer stands for (paid already)

  // Scale 0.7 at creation.
  void Awake() override;
  // startLocation: flyer canvas position (origin at its centre, y up); targetPosition: the HUD
  // counter, or none to fly nowhere. The icon is `type`'s, or the amount's for None.
  void Init(engine::Vec2 startLocation, engine::RectTransform* targetPosition,
            BankSpace::CurrencyAmount currencyAmount, BankSpace::CurrencyType type);
  engine::Vec2 Position() const;
  std::string Description() const override { return "ResourceCollectComponent"; }

 private:
  static constexpr float kFadeSeconds = 0.35f;
  engine::Routine SafetyRoutine();
  void FlyToBank();
  // Reduced motion: shown on the counter, fading.
  void FadeAtBank();
  // The counter's place in this flyer's canvas units (centre origin); none without a counter.
  std::optional<engine::Vec2> BankPosition() const;
  void Arrive();
  engine::Ref<engine::RectTransform> _targetPosition;
};

class ResourceCollectSpawner : public engine::Component, public engine::SingleInstance<ResourceCollectSpawner> {
 public:

  engine::Ref<engine::Canvas> ResourceCollectCanvas;  // where the flyers live
  std::string ResourceCollectPrefab = kResourceCollectTemplate;

  // The flyer sizes of an amount: parts of 1 below 7, else of n / 6, the last one the rest.
  static std::vector<int> SplitAmount(int amount);

  // Pays, then flies the amount from a world point to the counter of its currency, showing
  // `type`'s icon.
  void SpawnCurrencyFromWorldSpace(const BankSpace::CurrencyAmount& currencyAmount, engine::Vec3 worldSpacePosition,
                                   BankSpace::CurrencyType type);
  // Pays, then flies the amount from a flyer canvas point to the coin counter, showing the
  // amount's own icon (level and chest rewards).
  void SpawnCurrency(const BankSpace::CurrencyAmount& currencyAmount, engine::Vec2 startPosition);
  // The same flight for an amount the bank holds already.
  void FlyCurrency(const BankSpace::CurrencyAmount& currencyAmount, engine::Vec2 startPosition);
  // A world point as a flyer canvas position, seen by the input manager's camera.
  engine::Vec2 WorldToCanvasPosition(engine::Vec3 world) const;

  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "ResourceCollectSpawner"; }

 private:
  void Send(const BankSpace::CurrencyAmount& amount, engine::Vec2 start, BankSpace::CurrencyType counter,
            BankSpace::CurrencyType icon);
  Tillwright::Manager::Canvas::UICanvasController* CanvasController();

  engine::Ref<Tillwright::Manager::Canvas::UICanvasController> _canvasController;
};

// The flyer template: an icon image with a ResourceCollectComponent.
void RegisterResourceCollectTemplate(engine::Scene& scene);

// Pays a popup's reward with flyers starting at the widget `from`; without a spawner in the
// scene the bank is paid at once, so a reward is never lost.
void PayFromWidget(const BankSpace::CurrencyAmount& amount, engine::RectTransform* from);
// Only the flyers, for a reward paid when it was won.
void FlyFromWidget(const BankSpace::CurrencyAmount& amount, engine::RectTransform* from);

}  // namespace General

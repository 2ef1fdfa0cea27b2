#pragma once
// What the rewarded widgets need of the field and the farm. The level controller, the box
// generator, the farm manager and the farm objects with a timer implement these, so the worlds
// need not know the widgets.
#include <functional>
#include <string>

#include "core/currency.h"

namespace Tillwright::AdRewards {

// The running field level (the level controller).
class IAdLevelController {
 public:
  virtual ~IAdLevelController() = default;
  // The level still has a box to sell (GetCurrentBox() is not none).
  virtual bool HasCurrentBox() const = 0;
  // The picture (icon name) of the box a video would place; empty: the common box picture.
  virtual std::string CurrentBoxIcon() const { return {}; }
  // Every workable object with at least one worker takes that many seconds of work at once.
  virtual void ApplySpeedBooster(float seconds) = 0;
};

// The field's box generator.
class IAdBoxGenerator {
 public:
  virtual ~IAdBoxGenerator() = default;
  virtual bool CheckFreeSpace() = 0;
  // Sells the next box; a video box is not paid for.
  virtual void SpawnBox(bool isVideo) = 0;
};

// The farm (the farm manager): every production running now gains that many seconds.
class IAdFarmSpeedBooster {
 public:
  virtual ~IAdFarmSpeedBooster() = default;
  virtual void ApplySpeedBooster(float seconds) = 0;
};

// Where the widgets find the running level and the farm, handed in by whoever builds them.
// An empty or unanswered one: the scene is searched for the interface (widgets on their own).
struct AdRewardTargets {
  std::function<IAdLevelController*()> CurrentLevel;
  std::function<IAdFarmSpeedBooster*()> Farm;
};

// A farm object whose blocking timer can be skipped for diamonds.
class IAdTimerSkippable {
 public:
  virtual ~IAdTimerSkippable() = default;
  virtual BankSpace::CurrencyAmount TimerReduceCost() const = 0;
  virtual void EndBlocker() = 0;
};

}  // namespace Tillwright::AdRewards

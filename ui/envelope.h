#pragma once
// The data bag HUD widgets are initialised with; every member may be empty.
#include <memory>

#include "core/currency.h"
#include "engine/object.h"

namespace Field {
class FieldObjectController;
class LevelController;
}  // namespace Field
namespace BankSpace {
struct LevelGoal;
}
namespace Farm {
class FarmObject;
class FarmBuildingController;
class BuildingSkinData;
}  // namespace Farm

namespace Tillwright::Manager::Canvas {

class Envelope {
 public:
  Envelope() = default;
  Envelope(BankSpace::CurrencyAmount diamonds, BankSpace::CurrencyAmount sun,
           BankSpace::CurrencyAmount gold, engine::Ref<Farm::FarmObject> farmObject,
           engine::Ref<Field::FieldObjectController> fieldObject,
           engine::Ref<Field::LevelController> levelController,
           engine::Ref<Farm::FarmBuildingController> farmBuildingController,
           std::shared_ptr<const BankSpace::LevelGoal> levelData,
           std::shared_ptr<Farm::BuildingSkinData> buildingSkinData)
      : Diamonds(diamonds),
        Sun(sun),
        Gold(gold),
        FarmObject(std::move(farmObject)),
        FieldObject(std::move(fieldObject)),
        LevelController(std::move(levelController)),
        LevelData(std::move(levelData)),
        FarmBuildingController(std::move(farmBuildingController)),
        BuildingSkinData(std::move(buildingSkinData)) {}

  // Only the level data: what the goal panel is initialised with at each level start.
  static Envelope ForLevel(std::shared_ptr<const BankSpace::LevelGoal> levelData) {
    Envelope e;
    e.LevelData = std::move(levelData);
    return e;
  }

  BankSpace::CurrencyAmount Diamonds;
  BankSpace::CurrencyAmount Sun;
  BankSpace::CurrencyAmount Gold;
  engine::Ref<Farm::FarmObject> FarmObject;
  engine::Ref<Field::FieldObjectController> FieldObject;
  engine::Ref<Field::LevelController> LevelController;
  std::shared_ptr<const BankSpace::LevelGoal> LevelData;  // the level's description (Field::LevelData)
  engine::Ref<Farm::FarmBuildingController> FarmBuildingController;
  std::shared_ptr<Farm::BuildingSkinData> BuildingSkinData;
};

}  // namespace Tillwright::Manager::Canvas

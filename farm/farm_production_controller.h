#pragma once
// The production of a bought building's model: a cycle runs for the production's time while
// its crops grow, then the product waits to be collected; collecting pays through the farm
// manager and starts the next cycle at once. Time away, speed boosters and a paid or watched
// finish shorten the running cycle. Time past the end of a cycle is dropped: a ready product
// waits, so cycles never pile up.
#include <memory>
#include <vector>

#include "engine/event.h"
#include "engine/routine.h"
#include "engine/object.h"
#include "farm/farm_enums.h"

namespace Farm {

class BuildingProductionData;
class FarmBuildingController;

// A crop whose size shows how far the cycle has come.
class GrowableController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> GrowableAnimation;  // not played by the farm
  std::string Description() const override { return "GrowableController"; }
};

class FarmProductionController : public engine::Component {
 public:
  // Set in the model template.
  std::shared_ptr<BuildingProductionData> ProductionData;
  std::vector<engine::Ref<GrowableController>> Growables;
  engine::Ref<engine::GameObject> EffectPosition;
  // Switched on while the product is ready (the product bobbing over the building).
  std::vector<engine::Ref<engine::GameObject>> productionFinishedAnimation;

  engine::Event<FarmProductionController*> OnProductionFinished;
  engine::Event<FarmProductionController*> OnProductCollect;
  engine::Event<> OnObjectDestroy;

  // A fresh cycle for a model just bought or chosen.
  void Init(FarmBuildingController& farmBuilding);
  // Restored from the save.
  void Init(FarmBuildingController& farmBuilding, FarmProductionState state, float timer);
  // Time away and speed boosters; finishes a running cycle that goes past its end.
  void AddTime(double seconds);
  // Finishes the running cycle on the next frame.
  void FinishProductionCountDown();
  // Collects a ready product and starts the next cycle; false (and nothing) otherwise.
  bool CollectProduct();

  FarmProductionState State() const { return state_; }
  float CurrentProductionTimer() const { return currentProductionTimer_; }
  bool HarvestAnimationRunning() const { return harvestAnimationRunning_; }
  const std::vector<float>& RandomFarmObjectStartSizes() const { return startSizes_; }
  FarmBuildingController* Building() const { return building_.Get(); }
  float ProductionTime() const;
  // Seconds until the running cycle ends (0 when none runs).
  float SecondsLeft() const;

  void Update(float dt) override;
  void OnDestroy() override;
  std::string Description() const override { return "FarmProductionController"; }

 private:
  void Register(FarmBuildingController& farmBuilding);
  void DrawStartSizes();
  void ApplyStartSizes();
  void ApplyGrowth();
  void SetFinishedAnimation(bool on);
  void StartProduction();
  void SetInProduction();
  void UpdateTimer(float timer);
  void Produce();
  void SetToProductReady();
  engine::Routine HarvestRoutine();

  engine::Ref<FarmBuildingController> building_;
  FarmProductionState state_ = FarmProductionState::Idle;
  float currentProductionTimer_ = 0;
  bool harvestAnimationRunning_ = false;
  bool registered_ = false;
  std::vector<float> startSizes_;
};

}  // namespace Farm

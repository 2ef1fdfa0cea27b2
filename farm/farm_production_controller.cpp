/*
 * Runs the production cycle of one building: Update advances a timer and scales the crops with it,
 * Produce ends the cycle and raises OnProductionFinished, and CollectProduct raises
 * OnProductCollect and starts the next one. state_ decides which of these have an effect, and the
 * timer counts up from 0 to ProductionTime. Init must come first, since it sets the building and
 * starts or restores the cycle. Growables and startSizes_ are matched by index.
 */
#include "farm/farm_production_controller.h"

#include "core/helpers.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_data.h"
#include "farm/farm_manager.h"
#include "presentation/effect_manager.h"

namespace Farm {

float FarmProductionController::ProductionTime() const {
  return ProductionData ? ProductionData->ProductionTime : 0.0f;
}

// With 60 seconds in all and the timer at 45 this gives 15. A timer restored at 70 gives 0, not
// -10.
float FarmProductionController::SecondsLeft() const {
  if (state_ != FarmProductionState::IsProducing) return 0;
  float left = ProductionTime() - currentProductionTimer_;
  return left > 0 ? left : 0;
}

// registered_ remembers whether a manager was there, so that OnDestroy only unregisters what was
// registered.
void FarmProductionController::Register(FarmBuildingController& farmBuilding) {
  if (auto* manager = FarmManager::Instance()) {
    manager->RegisterFarmProduction(this);
    registered_ = true;
  }
  building_ = &farmBuilding;
}

void FarmProductionController::Init(FarmBuildingController& farmBuilding) {
  // StartProduction does nothing while a cycle runs, so the state is reset first to make sure that
  // a fresh cycle begins.
  state_ = FarmProductionState::Idle;
  Register(farmBuilding);
  DrawStartSizes();
  StartProduction();
}

void FarmProductionController::Init(FarmBuildingController& farmBuilding, FarmProductionState state, float timer) {
  Register(farmBuilding);
  // Must come before the state is applied: SetToProductReady scales only as many crops as there
  // are start sizes.
  DrawStartSizes();
  currentProductionTimer_ = timer;
  switch (state) {
    case FarmProductionState::ProductReady: SetToProductReady(); break;
    case FarmProductionState::IsProducing:
      // The timer is set while the state is still Idle. After SetInProduction, a timer past the
      // end would call Produce and raise OnProductionFinished in the middle of Init.
      UpdateTimer(timer);
      SetInProduction();
      break;
    default: state_ = FarmProductionState::Idle; break;
  }
}

void FarmProductionController::DrawStartSizes() {
  startSizes_.clear();
  auto& rng = engine::Random::Default();
  for (size_t i = 0; i < Growables.size(); ++i) startSizes_.push_back(rng.Range(0.0f, 0.1f));
}

void FarmProductionController::ApplyStartSizes() {
  for (size_t i = 0; i < Growables.size() && i < startSizes_.size(); ++i)
    if (auto* g = Growables[i].Get()) g->transform().SetLocalScale(engine::Vec3{1, 1, 1} * startSizes_[i]);
}

// Adds progress to the start size: a crop drawn at 0.05 has scale 0.55 at 30 of 60 seconds and
// ends at 1.05. Without a production time, crops count as fully grown.
void FarmProductionController::ApplyGrowth() {
  float t = ProductionTime() > 0 ? currentProductionTimer_ / ProductionTime() : 1.0f;
  for (size_t i = 0; i < Growables.size() && i < startSizes_.size(); ++i)
    if (auto* g = Growables[i].Get()) g->transform().SetLocalScale(engine::Vec3{1, 1, 1} * (startSizes_[i] + t));
}

void FarmProductionController::SetFinishedAnimation(bool on) {
  for (auto& a : productionFinishedAnimation)
    if (auto* o = a.Get()) {
      if (on) o->transform().SetLocalScale({1, 1, 1});
      o->SetActive(on);
    }
}

void FarmProductionController::StartProduction() {
  if (state_ == FarmProductionState::IsProducing) return;
  currentProductionTimer_ = 0;
  harvestAnimationRunning_ = false;
  SetFinishedAnimation(false);
  state_ = FarmProductionState::IsProducing;
  DrawStartSizes();
  ApplyStartSizes();
}

// Resumes a cycle where StartProduction would begin one: the timer is kept, and ApplyGrowth brings
// the crops to the size that fits it.
void FarmProductionController::SetInProduction() {
  SetFinishedAnimation(false);
  state_ = FarmProductionState::IsProducing;
  DrawStartSizes();
  ApplyStartSizes();
  ApplyGrowth();
}

void FarmProductionController::UpdateTimer(float timer) {
  currentProductionTimer_ = timer;
  // While restoring the state is not running yet: a cycle restored past its end finishes on
  // the first frame.
  if (currentProductionTimer_ > ProductionTime() && state_ == FarmProductionState::IsProducing) Produce();
}

// Landing exactly on the end does not finish here: 50 plus 10 of 60 seconds waits for the next
// Update, which tests with >=. Time added while no cycle runs has no effect, as StartProduction
// zeroes the timer.
void FarmProductionController::AddTime(double seconds) {
  currentProductionTimer_ += static_cast<float>(seconds);
  if (currentProductionTimer_ > ProductionTime() && state_ == FarmProductionState::IsProducing) Produce();
}

void FarmProductionController::FinishProductionCountDown() { currentProductionTimer_ = ProductionTime(); }

void FarmProductionController::Update(float dt) {
  if (state_ != FarmProductionState::IsProducing) return;
  if (!harvestAnimationRunning_) ApplyGrowth();
  currentProductionTimer_ += dt;
  if (currentProductionTimer_ >= ProductionTime()) Produce();
}

// Same result as Produce but without OnProductionFinished, because a restored product did not
// finish just now.
void FarmProductionController::SetToProductReady() {
  state_ = FarmProductionState::ProductReady;
  for (size_t i = 0; i < Growables.size() && i < startSizes_.size(); ++i)
    if (auto* g = Growables[i].Get()) g->transform().SetLocalScale(engine::Vec3{1, 1, 1} * (startSizes_[i] + 1));
  currentProductionTimer_ = 0;
  SetFinishedAnimation(true);
  if (auto* effects = EffectManager::Instance())
    if (auto* at = EffectPosition.Get())
      effects->CreateEffect(EffectType::WorldSparkles, at, at->transform().position(), {1, 1, 1});
}

// State and timer are updated before the event, so listeners already see ProductReady and a timer
// of 0.
void FarmProductionController::Produce() {
  state_ = FarmProductionState::ProductReady;
  for (size_t i = 0; i < Growables.size() && i < startSizes_.size(); ++i)
    if (auto* g = Growables[i].Get()) g->transform().SetLocalScale(engine::Vec3{1, 1, 1} * (startSizes_[i] + 1));
  currentProductionTimer_ = 0;
  OnProductionFinished.Invoke(this);
  SetFinishedAnimation(true);
  if (auto* effects = EffectManager::Instance())
    if (auto* at = EffectPosition.Get())
      effects->CreateEffect(EffectType::WorldSparkles, at, at->transform().position(), {1, 1, 1});
}

bool FarmProductionController::CollectProduct() {
  if (state_ != FarmProductionState::ProductReady) return false;
  if (auto* at = EffectPosition.Get()) {
    // Clears everything under EffectPosition, so objects that must survive a collect cannot be
    // placed there.
    for (auto& child : at->children()) gameObject()->scene()->Destroy(child.get());
    if (auto* effects = EffectManager::Instance()) {
      Tillwright::Effects::BaseEffectData data;
      data.EffectDuration = 2;
      data.Position = at;
      effects->CreateEffect(EffectType::CollectSparklingEffect, data);
    }
  }
  OnProductCollect.Invoke(this);
  currentProductionTimer_ = 0;
  // Must precede the routine: StartProduction clears harvestAnimationRunning_, which the routine
  // sets. With the flag cleared, Update would rescale the crops while they shrink.
  StartProduction();
  StartRoutine(HarvestRoutine());
  return true;
}

// Shrinks the crops one after another in random order while the new cycle's timer already runs.
// Six crops take 6 x 0.05 + 0.1 = 0.4 seconds; the last wait lets the final tween end before
// growth takes over. Growables is walked across the waits and must not be resized meanwhile.
engine::Routine FarmProductionController::HarvestRoutine() {
  Utils::Shuffle(Growables);
  // The start sizes follow their crops through the shuffle only by index: new sizes were just
  // drawn for the new cycle, so the order does not matter to them.
  harvestAnimationRunning_ = true;
  SetFinishedAnimation(false);
  for (auto& g : Growables) {
    if (auto* c = g.Get()) engine::tween::Scale(c->transform(), engine::Vec3{0, 0, 0}, 0.1f);
    co_await engine::Seconds{0.05f};
  }
  co_await engine::Seconds{0.1f};
  harvestAnimationRunning_ = false;
}

void FarmProductionController::OnDestroy() {
  // Raised first, while the object is still whole, so that an open production panel can close
  // itself.
  OnObjectDestroy.Invoke();
  if (registered_)
    if (auto* manager = FarmManager::Instance()) manager->UnRegisterFarmProduction(this);
  registered_ = false;
}

}  // namespace Farm

/*
 * Checks how a worker picks a target, wears it down and signs on and off with it. A worker looks
 * for work when it is placed and again after every harvest on the field, and in between its ticks
 * take health from the target. Worker and resource each know the other, so several tests check
 * both sides. The timing tests count single frames at 60 a second and depend on that fixed step.
 */
#include "field/worker_controller.h"

#include <gtest/gtest.h>

#include "field/chest_controller.h"
#include "tests/field/field_fixture.h"

namespace tw_field_test {
namespace {

using Field::CellController;
using Field::WorkerController;

class WorkerTest : public FieldFixture {};

// One layout around the worker: the worker's data, the level's objects as JSON elements, and the
// cell of the neighbour it should choose.
struct TargetCase {
  const char* name;
  const char* worker;
  std::string objects;
  int targetX, targetY;
};

// The worker stands on (1, 1); its side neighbours are tried left, right, up, down.
TEST_F(WorkerTest, PicksTheFirstSideNeighbourItCanWorkOn) {
  // Up is the larger y, so (1, 2) is above the worker and (1, 0) below. The first three rows each
  // leave out the winner of the row before, which shows the order step by step.
  const TargetCase cases[] = {
      {"left first", "test/farmer",
       Resource("test/crop", 0, 1) + "," + Resource("test/crop", 2, 1) + "," + Resource("test/crop", 1, 2) + "," +
           Resource("test/crop", 1, 0),
       0, 1},
      {"right before up and down", "test/farmer",
       Resource("test/crop", 2, 1) + "," + Resource("test/crop", 1, 2) + "," + Resource("test/crop", 1, 0), 2, 1},
      {"up before down", "test/farmer", Resource("test/crop", 1, 2) + "," + Resource("test/crop", 1, 0), 1, 2},
      {"a kind it can't harvest is passed over", "test/farmer_b",
       Resource("test/stone", 0, 1) + "," + Resource("test/crop", 2, 1), 2, 1},
      {"a cutter takes the chest, not the crop", "test/cutter",
       Resource("test/crop", 0, 1) + "," + Resource("test/chest", 2, 1, 0, "chest"), 2, 1},
      {"a resource on the left before a chest on the right", "test/farmer",
       Resource("test/crop", 0, 1) + "," + Resource("test/chest", 2, 1, 0, "chest"), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts a level of its own, so the worker and objects of the last one are not in
    // the way.
    StartLevel(3, 3, c.objects);
    WorkerController* w = AddWorker(c.worker, 1, 1);
    ASSERT_TRUE(w->TargetResource);
    EXPECT_EQ(w->TargetResource->CurrentCell.Get(), Cell(c.targetX, c.targetY));
    EXPECT_TRUE(w->IsWorking);
    EXPECT_TRUE(w->TargetResource->IsRegistered(w));
  }
}

TEST_F(WorkerTest, EveryWorkerLooksForATargetAfterEveryHarvest) {
  // (0,1) crop 3 health   (1,1) worker A   (2,1) tough crop
  // (1,2) tough crop      (2,2) worker B, set to work on (2,1) below it
  StartLevel(4, 3, Resource("test/crop", 0, 1) + "," + Resource("test/tough_crop", 2, 1) + "," +
                       Resource("test/tough_crop", 1, 2));
  WorkerController* a = AddWorker("test/farmer", 1, 1, false);
  WorkerController* b = AddWorker("test/farmer", 2, 2, false);
  ASSERT_EQ(a->TargetResource.Get(), At<Field::ResourceController>(0, 1));
  ASSERT_EQ(b->TargetResource.Get(), At<Field::ResourceController>(1, 2));
  // B would take the left crop by itself. Moving it to the one below makes the later return to
  // side order visible.
  b->SelectResource(At<Field::ResourceController>(2, 1));
  ASSERT_EQ(b->TargetResource.Get(), At<Field::ResourceController>(2, 1));

  // 3 health at 1 per tick, and 61 frames per tick: the crop falls exactly on frame 183.
  Frames(3 * 61);
  ASSERT_EQ(harvested.size(), 1u);
  // A's target is dying on its cell; A moves straight on to the next crop it can reach.
  EXPECT_EQ(a->TargetResource.Get(), At<Field::ResourceController>(2, 1));
  EXPECT_TRUE(a->IsWorking);
  // B's target still stands, yet B re-targets in side order: left comes before down.
  EXPECT_EQ(b->TargetResource.Get(), At<Field::ResourceController>(1, 2));
  // Changing targets also has to sign B off the old one, or the crop would go on counting it as a
  // worker.
  EXPECT_FALSE(At<Field::ResourceController>(2, 1)->IsRegistered(b));
}

TEST_F(WorkerTest, TicksOnTheFirstFrameAfterTheDurationAndRemovesItsTickAmount) {
  StartLevel(2, 1, Resource("test/tough_crop", 1, 0));
  WorkerController* w = AddWorker("test/farmer", 0, 0, false);
  auto* crop = At<Field::ResourceController>(1, 0);
  ASSERT_EQ(w->TargetResource.Get(), crop);

  // A tick needs more than the duration, not just as much, so it comes on frame 61.
  Frames(60);  // exactly one second: not yet past it
  EXPECT_EQ(crop->Health, 100);
  Frames(1);
  EXPECT_EQ(crop->Health, 99);
  // The remainder is dropped: the next tick again needs 61 frames.
  Frames(60);
  EXPECT_EQ(crop->Health, 99);
  Frames(1);
  EXPECT_EQ(crop->Health, 98);
}

// The seconds are cut to whole ones and multiplied by the tick amount: 2.9 s at 1 removes 2, and
// 0.99 s removes nothing. The tick duration plays no part: 10 s at 3 removes 30 even with a
// duration of 2.
TEST_F(WorkerTest, WorkForSecondsAppliesWholeSecondsAtTheTickAmount) {
  struct Case {
    int tickAmount;
    float tickDuration;
    double seconds;
    int removed;
  };
  const Case cases[] = {{1, 1, 2.9, 2}, {3, 2, 10, 30}, {2, 1, 0.99, 0}, {4, 1, 3, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    StartLevel(2, 1, Resource("test/tough_crop", 1, 0));
    WorkerController* w = AddWorker("test/farmer", 0, 0, false);
    // A copy, so the changed ticks stay with this worker and don't reach others that hold the same
    // data.
    auto data = std::make_shared<Field::WorkerData>(*w->WorkerData);
    data->TickAmount = c.tickAmount;
    data->TickDuration = c.tickDuration;
    w->WorkerData = data;
    w->WorkForSeconds(c.seconds);
    EXPECT_EQ(At<Field::ResourceController>(1, 0)->Health, 100 - c.removed);
  }
}

TEST_F(WorkerTest, WorkersRegisterOnceAndTheLastOneLeavingReportsNoWorkers) {
  StartLevel(3, 1, Resource("test/tough_crop", 1, 0));
  int added = 0, none = 0;
  subs += field->OnAddWorkerEvent.Subscribe([&](Field::WorkableFieldObjectController*) { ++added; });
  subs += field->OnNoWorkersEvent.Subscribe([&](Field::WorkableFieldObjectController*) { ++none; });
  WorkerController* a = AddWorker("test/farmer", 0, 0);
  WorkerController* b = AddWorker("test/farmer", 2, 0);
  auto* crop = At<Field::ResourceController>(1, 0);
  // A is already registered from its placement. Signing on again adds neither an entry nor an
  // event, so both counts stay at 2.
  crop->RegisterWorker(a);
  EXPECT_EQ(crop->RegisteredWorkers.size(), 2u);
  EXPECT_EQ(added, 2);
  // The sum over both workers, 1 + 1.
  EXPECT_FLOAT_EQ(crop->GetTotalTickAmount(), 2);
  a->StopWorking();
  EXPECT_EQ(none, 0);
  // Only now is the crop without workers, so the event comes once. Stopping again when already
  // stopped must not repeat it.
  b->StopWorking();
  b->StopWorking();
  EXPECT_EQ(none, 1);
}

}  // namespace
}  // namespace tw_field_test

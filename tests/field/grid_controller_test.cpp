/*
 * Plays worker drags on small levels by queueing pointer input and running frames, then checks
 * where the worker stands, what it works on and which markers the cells show. Press, Hover and
 * Release split a drag into steps so that markers can be read while it is under way; DragCell
 * plays a whole drag in one call. The last test uses no input and checks the lookups of a grid
 * built by hand.
 */
#include "field/grid_controller.h"

#include <gtest/gtest.h>

#include "field/drag_drop.h"
#include "tests/field/field_fixture.h"

namespace tw_field_test {
namespace {

using Field::CellController;
using Field::WorkerController;
using Tillwright::Driver::DragCell;
using Tillwright::Driver::TapCell;

class DragDropTest : public FieldFixture {
 protected:
  engine::Pointer& pointer() { return engine::Pointer::Current(); }
  void Press(int x, int y) {
    pointer().QueuePress(ScreenOf(x, y));
    Frames(1);
  }
  void Hover(int x, int y) {
    pointer().QueueMove(ScreenOf(x, y));
    Frames(1);
  }
  // Three frames must be enough to settle the drop: several tests read CurrentCell straight after
  // this call, without running more.
  void Release() {
    pointer().QueueRelease();
    Frames(3);
  }
  std::string Marker(int x, int y) const { return Cell(x, y)->ShownMarker(); }
};

TEST_F(DragDropTest, LetGoOverItsOwnCellItGoesBackAndWorksAgain) {
  StartLevel(3, 3, Resource("test/tough_crop", 0, 1));
  WorkerController* w = AddWorker("test/farmer", 1, 1);
  DragCell(1, 1, 1, 2, Runner());
  // Dragged away and brought back before letting go.
  Press(1, 2);
  Hover(2, 2);
  Hover(1, 2);
  Release();
  Frames(20);
  EXPECT_EQ(w->CurrentCell.Get(), Cell(1, 2));
  DragCell(1, 2, 1, 1, Runner());
  Frames(20);
  EXPECT_EQ(w->CurrentCell.Get(), Cell(1, 1));
  EXPECT_EQ(Cell(1, 1)->FieldObject.Get(), w);
  EXPECT_TRUE(Cell(1, 2)->IsFree);
  EXPECT_EQ(w->TargetResource.Get(), At<Field::ResourceController>(0, 1));
  EXPECT_TRUE(w->IsWorking);
  // Cell (1, 1) lies at world x 1, z 1. The worker itself must have arrived there, not just its
  // CurrentCell.
  engine::Vec3 p = w->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-3);
  EXPECT_NEAR(p.z, 1, 1e-3);
}

TEST_F(DragDropTest, ABlockedCellShowsNothingAndTheDropGoesToTheCellBefore) {
  StartLevel(3, 1);
  WorkerController* w = AddWorker("test/farmer", 0, 0);
  Cell(2, 0)->IsBlocked = true;
  Press(0, 0);
  Hover(1, 0);
  EXPECT_EQ(Marker(1, 0), "FreePosition");
  // The blocked cell also clears the marker on (1, 0), yet the drop still lands there: it follows
  // the last cell that could take the worker, not the marker on show.
  Hover(2, 0);
  EXPECT_EQ(Marker(2, 0), "");
  EXPECT_EQ(Marker(1, 0), "");
  Release();
  Frames(20);
  EXPECT_EQ(w->CurrentCell.Get(), Cell(1, 0));
  EXPECT_TRUE(Cell(2, 0)->IsFree);
  EXPECT_TRUE(Cell(0, 0)->IsFree);
}

TEST_F(DragDropTest, DroppedOnACollectableItCollectsItAndTakesTheCell) {
  StartLevel(3, 1);
  WorkerController* w = AddWorker("test/farmer", 0, 0);
  auto* coin = AddCollectable(2, 0, BankSpace::CurrencyType::Coin, 5);
  // The Ref reads false once the collectable is destroyed, which a raw pointer could not tell.
  engine::Ref<Field::FieldCollectResourceController> alive(coin);
  Press(0, 0);
  Hover(2, 0);
  EXPECT_EQ(Marker(2, 0), "Merge");
  Release();
  EXPECT_FALSE(alive);
  EXPECT_EQ(Balance(BankSpace::CurrencyType::Coin), 5);
  EXPECT_EQ(w->CurrentCell.Get(), Cell(2, 0));
  EXPECT_EQ(Cell(2, 0)->FieldObject.Get(), w);
}

TEST_F(DragDropTest, AResourceWithNoFreeCellAroundSendsTheWorkerHome) {
  std::string crops;
  // Fills every cell but (0, 0), so the only place left in the grid is the worker's own.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      if (!(x == 0 && y == 0)) crops += (crops.empty() ? "" : ",") + Resource("test/tough_crop", x, y);
  StartLevel(3, 3, crops);
  WorkerController* w = AddWorker("test/farmer", 0, 0);
  // Crops stand at both (1, 0) and (0, 1), so the test remembers which one was chosen instead of
  // naming it.
  auto* before = w->TargetResource.Get();
  Press(0, 0);
  Hover(1, 1);
  EXPECT_EQ(Marker(0, 0), "FreePosition");
  EXPECT_EQ(Marker(1, 1), "");
  Release();
  Frames(20);
  EXPECT_EQ(w->CurrentCell.Get(), Cell(0, 0));
  EXPECT_EQ(w->TargetResource.Get(), before);
  EXPECT_TRUE(w->IsWorking);
}

TEST_F(DragDropTest, DroppedBesideTheHoveredResourceItWorksOnThatOne) {
  // Hovering the crop at (1,2) marks the free cell above it, (1,3); the crop at (0,3) is that
  // cell's left neighbour and would come first in side order.
  StartLevel(3, 4, Resource("test/tough_crop", 1, 2) + "," + Resource("test/tough_crop", 0, 3));
  WorkerController* w = AddWorker("test/farmer", 2, 0);
  Press(2, 0);
  Hover(1, 2);
  EXPECT_EQ(Marker(1, 2), "Workable");
  EXPECT_EQ(Marker(1, 3), "FreePosition");
  Release();
  EXPECT_EQ(w->CurrentCell.Get(), Cell(1, 3));
  EXPECT_EQ(w->TargetResource.Get(), At<Field::ResourceController>(1, 2));
  // The hovered cell is forgotten once the drop is done, so it has no say in a later one.
  EXPECT_FALSE(Field::CurrentGrid()->LastHoveredWorkableCell);
}

TEST_F(DragDropTest, WorkersMergeOnlyByAnOrderedRecipeAndAtEqualLevels) {
  struct Case {
    const char* name;
    const char* dragged;
    const char* standing;
    bool merges;
    int landX, landY;  // where the dragged worker ends when nothing merges
  };
  const Case cases[] = {
      {"recipe in this order, same level", "test/farmer_b", "test/farmer", true, 0, 0},
      {"recipe only the other way round", "test/farmer", "test/farmer_b", false, 2, 1},
      {"recipe, but of another level", "test/farmer", "test/senior", false, 0, 0},
  };
  // The dragged worker comes first, then the standing one, then the result. The second recipe has
  // the right order for the last case, so only the unequal levels can stop that merge.
  AddRecipe("test/farmer_b", "test/farmer", "test/farmer_2");
  AddRecipe("test/farmer", "test/senior", "test/farmer_2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel(3, 2);
    // Held as Refs because a merge destroys both workers.
    engine::Ref<WorkerController> dragged(AddWorker(c.dragged, 0, 0));
    engine::Ref<WorkerController> standing(AddWorker(c.standing, 2, 0));
    // Forgets what was recorded before the drag, so the single entry expected below comes from the
    // merge.
    shown.clear();
    DragCell(0, 0, 2, 0, Runner());
    Frames(60);
    auto workers = All<WorkerController>();
    if (c.merges) {
      EXPECT_FALSE(dragged);
      EXPECT_FALSE(standing);
      ASSERT_EQ(workers.size(), 1u);
      EXPECT_EQ(workers[0]->WorkerData->Addressable, "test/farmer_2");
      EXPECT_EQ(workers[0]->CurrentCell.Get(), Cell(2, 0));
      EXPECT_TRUE(Cell(0, 0)->IsFree);
      // Hidden until its spawn effect has played.
      EXPECT_EQ(shown.size(), 1u);
      EXPECT_TRUE(workers[0]->IsShown());
    } else {
      ASSERT_TRUE(dragged);
      ASSERT_TRUE(standing);
      EXPECT_EQ(workers.size(), 2u);
      // The two refusals end differently: with the recipe the wrong way round the worker settles
      // on (2, 1), below or above the standing one; with unequal levels it returns to (0, 0).
      EXPECT_EQ(dragged->CurrentCell.Get(), Cell(c.landX, c.landY));
      EXPECT_EQ(standing->CurrentCell.Get(), Cell(2, 0));
    }
  }
}

TEST_F(DragDropTest, WhileTheLevelIsNotRunningPressesAndMovesDoNothing) {
  StartLevel(3, 1, Resource("test/tough_crop", 1, 0));
  WorkerController* w = AddWorker("test/farmer", 0, 0);
  field->SetLevelRunning(false);
  DragCell(0, 0, 2, 0, Runner());
  EXPECT_EQ(w->CurrentCell.Get(), Cell(0, 0));
  EXPECT_TRUE(w->IsWorking);

  // A drag already under way still lands when the level stops.
  field->SetLevelRunning(true);
  // Press and move happen while the level runs and only the release comes after the stop.
  Press(0, 0);
  Hover(2, 0);
  field->SetLevelRunning(false);
  Release();
  EXPECT_EQ(w->CurrentCell.Get(), Cell(2, 0));
}

TEST_F(DragDropTest, ATapOnAWorkerLeavesItWorking) {
  StartLevel(2, 1, Resource("test/tough_crop", 1, 0));
  WorkerController* w = AddWorker("test/farmer", 0, 0);
  TapCell(0, 0, Runner());
  Frames(20);
  EXPECT_TRUE(w->IsWorking);
  EXPECT_EQ(w->TargetResource.Get(), At<Field::ResourceController>(1, 0));
}

// Cells built by hand: coordinates that appear twice answer with the earlier cell.
TEST_F(DragDropTest, LookupsAnswerWithTheFirstCellOfTheCoordinates) {
  engine::Scene& scene = rt->GetScene();
  engine::GameObject* gridObject = scene.CreateObject("Grid");
  std::vector<CellController*> cells;
  // The last two cells share the coordinates (1, 0) but stand at world x 1 and 5, so a result
  // tells which of them was found.
  for (auto [x, y, wx] : {std::tuple{0, 0, 0.f}, std::tuple{1, 0, 1.f}, std::tuple{1, 0, 5.f}}) {
    engine::GameObject* go = scene.CreateObject("Cell", gridObject);
    go->transform().SetPosition({wx, 0, 0});
    auto* c = go->AddComponent<CellController>();
    c->X = x;
    c->Y = y;
    cells.push_back(c);
  }
  // Added after the cells, which must already be there when the grid collects them.
  auto* grid = gridObject->AddComponent<Field::GridController>();
  EXPECT_EQ(grid->FindByPosition(1, 0), cells[1]);
  EXPECT_EQ(grid->GetCell(7, 7), nullptr);
  // Distance in the ground plane only; a tie goes to the earlier cell.
  EXPECT_EQ(grid->GetClosestCell({0.5f, 9, 0}), cells[0]);
  // World x 4 is 3 away from the cell at x 1 but only 1 away from the cell at x 5.
  EXPECT_EQ(grid->GetClosestCell({4, 0, 0}), cells[2]);
  cells[1]->X = 3;  // moved after collection: still found, by its new coordinates
  EXPECT_EQ(grid->FindByPosition(1, 0), cells[2]);
  EXPECT_EQ(grid->FindByPosition(3, 0), cells[1]);
}

}  // namespace
}  // namespace tw_field_test

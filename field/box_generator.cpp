/*
 * Turns a sale into a box on the field: it finds the first free spawn cell and the level, checks
 * the price, moves the level's box counter, then creates, charges for and places the box. The
 * level and its spawn points are cached between calls and looked up again once they no longer
 * hold.
 */
#include "field/box_generator.h"

#include "core/bank_manager.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "field/box_controller.h"
#include "field/cell_controller.h"
#include "field/field_manager.h"
#include "field/field_markers.h"
#include "field/level_controller.h"
#include "field/object_factory.h"

namespace Field {

using Tillwright::Manager::Games::FieldManager;

// A level queued for destruction can still be reached, so it is tested for and counts as none. The
// manager's own controller comes first, then one on the level object, then one among its children.
LevelController* CurrentLevelController() {
  auto* fm = FieldManager::Instance();
  if (!fm) return nullptr;
  if (LevelController* l = fm->LevelController(); l && !l->gameObject()->IsDestroyQueued()) return l;
  engine::GameObject* level = fm->CurrentLevel();
  if (!level || level->IsDestroyQueued()) return nullptr;
  if (auto* c = level->GetComponent<LevelController>()) return c;
  return level->GetComponentInChildren<LevelController>(true);
}

Field::LevelController* GeneratorController::ResolveLevel() {
  Field::LevelController* level = LevelController.Get();
  if (!level || level->gameObject()->IsDestroyQueued()) {
    level = CurrentLevelController();
    // This may store none; the next call then looks again.
    LevelController = level;
  }
  return level;
}

std::vector<CellController*> GeneratorController::ResolveSpawnCells() {
  std::vector<CellController*> cells;
  for (const auto& ref : SpawnCells)
    if (CellController* c = ref.Get(); c && !c->gameObject()->IsDestroyQueued()) cells.push_back(c);
  // One live cell in SpawnCells is enough to keep the level's own spawn points out of use.
  if (!cells.empty()) return cells;
  auto* fm = FieldManager::Instance();
  engine::GameObject* level = fm ? fm->CurrentLevel() : nullptr;
  if (!level || level->IsDestroyQueued()) return cells;
  engine::Scene* scene = level->scene();
  // The list holds bare pointers, so it is reused only while the level and both scene counters
  // match; dropping a check could leave pointers to destroyed spawn points.
  if (level != spawnLevel_ || scene->OrderEpoch() != spawnOrder_ || scene->ActivityEpoch() != spawnActivity_) {
    // From the scene's index: a level has a handful of spawn points among thousands of objects.
    auto under = [level](const engine::GameObject* g) {
      for (; g; g = g->parent())
        if (g == level) return true;
      return false;
    };
    spawns_.clear();
    for (FieldSpawnPositionController* spawn : scene->FindObjectsOfType<FieldSpawnPositionController>(true))
      if (under(spawn->gameObject())) spawns_.push_back(spawn);
    spawnLevel_ = level;
    spawnOrder_ = scene->OrderEpoch();
    spawnActivity_ = scene->ActivityEpoch();
  }
  for (FieldSpawnPositionController* spawn : spawns_)
    if (CellController* c = spawn->Cell.Get()) cells.push_back(c);
  return cells;
}

bool GeneratorController::CheckFreeSpace() {
  bool free = false;
  for (CellController* c : ResolveSpawnCells()) {
    engine::Log::Debug("Generator: spawn cell (" + std::to_string(c->X) + ", " + std::to_string(c->Y) + ") " +
                       (c->IsFree ? "free" : "taken"));
    // No early exit here, so every cell reaches the log.
    free = free || c->IsFree;
  }
  return free;
}

void GeneratorController::SpawnBox(bool isVideo) {
  CellController* target = nullptr;
  for (CellController* c : ResolveSpawnCells())
    if (c->IsFree) {
      target = c;
      break;
    }
  Field::LevelController* level = ResolveLevel();
  if (!target || !level) return;
  std::optional<BoxData> data = level->GetCurrentBox();
  auto* bank = BankSpace::BankManager::Instance();
  // A box is only handed out for suns the player has: the counter stays for the next try.
  if (data && !isVideo && (!bank || !bank->SubtractPossible(data->Cost))) return;
  // data already holds the box being sold, taken before the counter moves on. An entry without a
  // box still moves the counter, and nothing is placed.
  level->IncrementBox();
  CurrentBoxData = data;
  if (!data) return;
  BoxController* box = CreateBoxObject();
  if (!box) return;
  box->Init(*data);
  // bank is set here, because a paid sale without one has returned above. The charge waits until
  // the box exists.
  if (!isVideo) bank->Subtract(data->Cost);
  box->Place(target);
  lastBox_ = box;
}

void GeneratorController::Press() {
  Field::LevelController* level = ResolveLevel();
  auto* bank = BankSpace::BankManager::Instance();
  if (!level || !level->IsRunning || !bank) return;
  // An empty entry ends here without moving the counter, which SpawnBox would do. SpawnBox does
  // not test IsRunning, so that rule holds only for presses.
  std::optional<BoxData> next = level->GetCurrentBox();
  if (next && bank->SubtractPossible(next->Cost)) SpawnBox(false);
}

}  // namespace Field

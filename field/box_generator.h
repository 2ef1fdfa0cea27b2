#pragma once
// The box generator sells the running level's boxes in the order of its box table, one per
// sale, and puts each on the first free spawn cell. A sale that is not paid by a video needs
// the suns for the box: without them nothing is placed and the box counter stays.
#include <optional>
#include <vector>

#include "ads/ad_reward_targets.h"
#include "engine/object.h"
#include "field/field_data.h"

namespace Field {

class BoxController;
class CellController;
class FieldSpawnPositionController;
class LevelController;

class GeneratorController : public engine::Component, public Tillwright::AdRewards::IAdBoxGenerator {
 public:
  // Where bought boxes appear, in priority order. Empty: the spawn cells of the current level,
  // looked up at every sale (the generator outlives the levels).
  std::vector<engine::Ref<CellController>> SpawnCells;
  engine::Ref<Field::LevelController> LevelController;  // the current level, found when needed
  std::optional<BoxData> CurrentBoxData;                  // nothing reads it

  // Whether any spawn cell is free.
  bool CheckFreeSpace() override;
  void SpawnBox(bool isVideo) override;
  // A press on the generator itself: a paid sale while the level runs and the box is affordable.
  void Press();

  // The spawn cells in use now and the level sold from.
  std::vector<CellController*> ResolveSpawnCells();
  Field::LevelController* ResolveLevel();
  // The box the last sale placed, if it still stands.
  BoxController* LastBox() const { return lastBox_.Get(); }
  std::string Description() const override { return "GeneratorController"; }

 private:
  engine::Ref<BoxController> lastBox_;
  // The current level's spawn points, found again whenever the scene's objects or components
  // change (the generator's panel asks every frame).
  const engine::GameObject* spawnLevel_ = nullptr;
  long long spawnOrder_ = -1, spawnActivity_ = -1;
  std::vector<FieldSpawnPositionController*> spawns_;
};

// The level the field manager runs now, or none.
Field::LevelController* CurrentLevelController();

}  // namespace Field

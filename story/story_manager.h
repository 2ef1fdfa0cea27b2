#pragma once
// The story manager: reads the chapter trigger list and every chapter script at boot, restores
// which chapters have been told, and plays a chapter when its moment comes (a level finished,
// a farm building first selected, a skin chosen). A chapter counts as told once it has been
// shown to its end or skipped; one cut short by a quit is shown again.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/manager.h"
#include "core/save_types.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"
#include "story/chapter_data.h"
#include "story/story_messages.h"

namespace Tillwright::FieldSaveData {
struct ChapterSaveData;
}

namespace Tillwright::Story {

class StoryReader;
class StoryScreen;

class StoryManager : public engine::Component, public Manager::ManagerBase, public engine::SingleInstance<StoryManager> {
 public:
  static constexpr const char* SaveDataKey = "StorySaveData";
  static constexpr const char* TriggerListAddress = "ChapterTriggerList";
  static constexpr float kDefaultBoxMovementDuration = 0.3f;

  StoryManager();
  ~StoryManager() override;

  // Configured.
  bool IsActive = true;
  std::string StoryScreenPrefab = "StoryScreen";
  engine::Ref<engine::GameObject> Canvas;  // story screens are created under it
  CharacterList Characters;
  float ShowBoxDelay = 0.1f;
  float MessageBoxMovementDuration = kDefaultBoxMovementDuration;

  const std::vector<std::unique_ptr<ChapterData>>& Chapters() const { return chapters_; }
  bool ChapterLoadingFinished() const { return chapterLoadingFinished; }

  void Register() override;

  // Whether an untriggered chapter matches; they change nothing.
  bool CheckLevelTriggersChapter(int levelID) const;
  bool CheckBuildingFirstSelect(const std::string& buildingName) const;
  bool CheckBuildingPurchase(const std::string& buildingName) const;

  // The moments of the triggers: every untriggered chapter that matches is played, one after
  // the other.
  void LevelFinished(int levelID);
  void BuildingFirstSelected(const std::string& buildingName);
  void BuildingSkinSelected(const std::string& buildingName);

  // Queues the chapter; it shows once no other chapter and no loading screen is up.
  void StartChapter(ChapterData& chapter);
  // Marks the chapter on show as told, saves, and closes its screen.
  void EndChapter();

  StoryScreen* CurrentScreen() const;
  // The chapter on show (its screen may still be closing); null when none.
  const ChapterData* CurrentChapter() const;
  // A chapter is on show or waiting to be shown.
  bool IsBusy() const { return playing_; }
  const std::deque<int>& Queue() const { return queue_; }

  // Raised with the chapter ID when a chapter has been told (shown to its end or skipped).
  engine::EventView<int> OnChapterTold{chapterTold_};

  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "StoryManager"; }

 private:
  void Init();
  engine::Routine LoadChapterTriggerList(std::string address);
  engine::Routine LoadChapterSaveData(std::vector<FieldSaveData::ChapterSaveData> records);
  engine::Routine PlayRoutine();
  void OnSave(Save::SaveType saveType);
  void OnFieldShown();
  void OnFarmShown();
  ChapterData* FindChapter(int id) const;
  template <typename Match>
  void PlayMatching(Match match);
  bool OpenScreen(ChapterData& chapter);

  std::vector<std::unique_ptr<ChapterData>> chapters_;
  std::unique_ptr<StoryReader> _storyReader;
  engine::Ref<StoryScreen> _storyScreen;
  bool chapterLoadingFinished = false;
  bool flagsApplied_ = false;
  bool restoredFromSave_ = false;
  bool fieldShownOnce_ = false;
  bool farmShownOnce_ = false;
  // Until the saved flags are applied, a save writes them back as they were read.
  std::vector<FieldSaveData::ChapterSaveData> restoredRecords_;
  std::deque<int> queue_;
  int currentChapterID_ = 0;
  bool hasCurrent_ = false;
  bool playing_ = false;
  engine::Subscription saveSubscription_;
  engine::Subscription fieldShownSubscription_;
  engine::Subscription stateSubscription_;
  // Fired only here; others subscribe through the views above.
  engine::Event<int> chapterTold_;
};

}  // namespace Tillwright::Story

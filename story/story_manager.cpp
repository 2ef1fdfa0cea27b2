/*
 * Decides when a story chapter is told and plays chapters one at a time. Init starts the loading
 * of the trigger list and, if there is a save, a second routine that puts the saved flags onto the
 * loaded chapters. Game moments pass through LevelFinished, BuildingFirstSelected and
 * BuildingSkinSelected to StartChapter, which queues chapter IDs for PlayRoutine. That routine
 * opens a screen and waits until it is gone, while EndChapter marks the chapter told and asks for
 * a save. IsTriggered on each chapter is the state they share: it stops a chapter from being
 * queued again and is what OnSave writes.
 */
#include "story/story_manager.h"

#include "core/helpers.h"
#include "core/save_json.h"
#include "core/save_manager.h"
#include "engine/assets.h"
#include "engine/content_report.h"
#include "engine/csv.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/string_tables.h"
#include "core/game_manager.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_manager.h"
#include "field/field_manager.h"
#include "presentation/localization_manager.h"
#include "story/building_story_checks.h"
#include "story/story_reader.h"
#include "story/story_save_data.h"
#include "story/story_screen.h"
#include "ui/base_loading_screen.h"
#include "ui/loading_screen_manager.h"

namespace Tillwright::Story {

using FieldSaveData::ChapterSaveData;
using FieldSaveData::StorySaveData;

namespace {

// A loading screen covers the world: a chapter waits until it has gone.
bool LoadingScreenShown() {
  // With no manager or no canvas, no screen can be up, so the answer is false and a waiting
  // chapter may start.
  auto* screens = LoadingScreens::LoadingScreenManager::Instance();
  auto* canvas = screens ? screens->LoadingCanvas.Get() : nullptr;
  if (!canvas) return false;
  for (auto* screen : canvas->gameObject()->GetComponentsInChildren<LoadingScreens::BaseLoadingScreen>())
    if (screen->IsActive()) return true;
  return false;
}

}  // namespace

StoryManager::StoryManager() = default;

StoryManager::~StoryManager() {
  ReleaseInstance();
}

// Only claims the single instance. The loading waits for Register, when the configured fields have
// been filled in.
void StoryManager::Awake() {
  if (!ClaimInstance()) return;
}

void StoryManager::OnDestroy() {
  // The handlers capture `this`, so they are dropped before the component goes away.
  saveSubscription_.Reset();
  fieldShownSubscription_.Reset();
  stateSubscription_.Reset();
  ReleaseInstance();
}

void StoryManager::Register() {
  if (!ClaimInstance()) return;
  Init();
}

// Managers that do not exist yet are passed over without a second try, so the save, field, game
// and farm managers must be there before this runs for their hooks to work.
void StoryManager::Init() {
  if (!IsActive) {
    // Nothing to load or play; the boot need not wait for it.
    SetInitialized(true);
    return;
  }
  // The reader keeps a reference to Characters, not a copy, so the list must stay where it is for
  // as long as the reader lives.
  _storyReader = std::make_unique<StoryReader>(Characters);
  StartRoutine(LoadChapterTriggerList(TriggerListAddress));
  auto* save = Save::SaveManager::Instance();
  if (save) saveSubscription_ = save->OnBeforeSave.Subscribe([this](Save::SaveType t) { OnSave(t); });
  if (auto* field = Manager::Games::FieldManager::Instance())
    fieldShownSubscription_ = field->OnShowFieldEvent.Subscribe([this] { OnFieldShown(); });
  if (auto* game = Manager::Games::GameManager::Instance())
    stateSubscription_ = game->OnGameStateChanged.Subscribe([this](GameState state) {
      if (state == GameState::Farm || state == GameState::FarmStory) OnFarmShown();
    });
  if (auto* farm = Farm::FarmManager::Instance()) {
    // A checks component already on the object is reused; otherwise one is added, so the farm has
    // one to ask either way.
    auto* checks = GetComponent<BuildingStoryChecks>();
    farm->StoryChecks = checks ? checks : gameObject()->AddComponent<BuildingStoryChecks>();
  }

  // The records are kept as well as handed to the routine: a save that comes before the routine
  // has finished needs them.
  if (save && save->HasSaveData(SaveDataKey)) {
    restoredFromSave_ = true;
    restoredRecords_ = save->GetSaveData<StorySaveData>(SaveDataKey).ChapterSaveDatas;
    StartRoutine(LoadChapterSaveData(restoredRecords_));
  } else {
    // With no saved flags to apply, the manager reports itself ready at once, while the chapter
    // list may still be loading.
    flagsApplied_ = true;
    SetInitialized(true);
  }
}

// Each way out sets chapterLoadingFinished, the failures too, because LoadChapterSaveData waits
// for it before it reports the manager as initialized. A new early return must set it as well.
engine::Routine StoryManager::LoadChapterTriggerList(std::string address) {
  chapters_.clear();
  engine::Assets& assets = engine::Runtime::Current().GetAssets();
  auto list = assets.LoadAsync<ChapterTextAsset>(address);
  co_await list;
  std::shared_ptr<ChapterTextAsset> text = list.Result();
  if (!text) {
    // Without the list there is no story; the boot must not wait for it for ever.
    std::string context = "Story: the chapter trigger list \"" + address + "\" could not be loaded";
    if (list.State() && list.State()->fault)
      engine::ReportContentError(*list.State()->fault, context + ": ", "; no chapters");
    else
      engine::Log::Error(context + (list.Error().empty() ? std::string() : ": " + list.Error()) + "; no chapters");
    chapterLoadingFinished = true;
    co_return;
  }
  std::vector<engine::CsvRecord> records;
  try {
    records = engine::Csv::Parse(text->text, text->name);
  } catch (const engine::CsvError& e) {
    engine::ReportContentError(e, "Story: ", "; no chapters");
    chapterLoadingFinished = true;
    co_return;
  }
  // Record 0 is the header line, so the chapters start at 1.
  for (size_t i = 1; i < records.size(); ++i) {
    const std::vector<std::string>& fields = records[i].fields;
    // A blank line parses as a single empty field. It is passed over quietly, whereas a malformed
    // line gets a warning.
    if (fields.size() == 1 && Core::Helper::CleanString(fields[0]).empty()) continue;
    std::string error;
    std::unique_ptr<ChapterTriggerLine> line = ParseChapterTrigger(fields, &error);
    if (!line) {
      engine::Log::Warning("Story: " + text->name + ":" + std::to_string(records[i].line) + ": " + error + "; skipped");
      continue;
    }
    // Scripts are awaited one after the other, which keeps chapters_ in the order of the list.
    // That order is also the order in which several chapters matching one moment are played.
    auto script = assets.LoadAsync<ChapterTextAsset>(line->scriptAddress);
    co_await script;
    if (!script.Succeeded())
      engine::Log::Warning("Story: chapter " + std::to_string(line->chapterID) + ": its script \"" +
                           line->scriptAddress + "\" could not be loaded");
    // A chapter whose script failed to load is still added, with a null asset, so its saved flag
    // has somewhere to go; OpenScreen deals with the missing script.
    chapters_.push_back(std::make_unique<ChapterData>(line->chapterID, script.Result(), line->trigger));
  }
  chapterLoadingFinished = true;
}

// Takes the records by value, so the coroutine owns its copy across the waits whatever happens to
// restoredRecords_.
engine::Routine StoryManager::LoadChapterSaveData(std::vector<ChapterSaveData> records) {
  while (!chapterLoadingFinished) co_await engine::NextFrame{};
  // A record whose chapter is not in the list is ignored and will be absent from the next save. A
  // chapter without a record keeps the flag it was created with.
  for (const auto& record : records)
    if (ChapterData* chapter = FindChapter(record.ChapterID)) chapter->IsTriggered = record.IsTriggered;
  // Set only after the loop: from here on OnSave writes the chapters' own flags instead of the
  // restored records.
  flagsApplied_ = true;
  restoredRecords_.clear();
  SetInitialized(true);
  co_await engine::NextFrame{};
}

void StoryManager::OnSave(Save::SaveType) {
  auto* save = Save::SaveManager::Instance();
  if (!save) return;
  StorySaveData data;
  if (!flagsApplied_) {
    // Still loading: nothing can have been told yet, and the flags of chapters not loaded so
    // far must not be lost.
    data.ChapterSaveDatas = restoredRecords_;
  } else {
    for (const auto& c : chapters_) data.ChapterSaveDatas.push_back({c->ChapterID, c->IsTriggered});
  }
  save->SetSaveData(SaveDataKey, data);
}

// Returns the first match in list order, so chapter IDs must be unique for each chapter to be
// reachable from the queue and the save.
ChapterData* StoryManager::FindChapter(int id) const {
  for (const auto& c : chapters_)
    if (c->ChapterID == id) return c.get();
  return nullptr;
}

bool StoryManager::CheckLevelTriggersChapter(int levelID) const {
  for (const auto& c : chapters_)
    if (auto* t = dynamic_cast<const LevelTrigger*>(c->BaseChapterTrigger.get()); t && t->LevelID == levelID && !c->IsTriggered)
      return true;
  return false;
}

bool StoryManager::CheckBuildingFirstSelect(const std::string& buildingName) const {
  for (const auto& c : chapters_)
    if (auto* t = dynamic_cast<const BuildingFirstSelectTrigger*>(c->BaseChapterTrigger.get());
        t && t->BuildingName == buildingName && !c->IsTriggered)
      return true;
  return false;
}

bool StoryManager::CheckBuildingPurchase(const std::string& buildingName) const {
  for (const auto& c : chapters_)
    if (auto* t = dynamic_cast<const BuildingSkinSelectedTrigger*>(c->BaseChapterTrigger.get());
        t && t->BuildingName == buildingName && !c->IsTriggered)
      return true;
  return false;
}

// Queues each untold chapter whose trigger satisfies `match`. StartChapter may be called for
// several in one pass; it only appends to the queue, so the loop over chapters_ stays valid.
template <typename Match>
void StoryManager::PlayMatching(Match match) {
  if (!IsActive) return;
  for (const auto& c : chapters_)
    if (!c->IsTriggered && match(c->BaseChapterTrigger.get())) StartChapter(*c);
}

void StoryManager::LevelFinished(int levelID) {
  if (!CheckLevelTriggersChapter(levelID)) return;
  PlayMatching([levelID](const BaseChapterTrigger* t) {
    auto* level = dynamic_cast<const LevelTrigger*>(t);
    return level && level->LevelID == levelID;
  });
}

void StoryManager::BuildingFirstSelected(const std::string& buildingName) {
  if (!CheckBuildingFirstSelect(buildingName)) return;
  PlayMatching([&buildingName](const BaseChapterTrigger* t) {
    auto* b = dynamic_cast<const BuildingFirstSelectTrigger*>(t);
    return b && b->BuildingName == buildingName;
  });
}

void StoryManager::BuildingSkinSelected(const std::string& buildingName) {
  if (!CheckBuildingPurchase(buildingName)) return;
  PlayMatching([&buildingName](const BaseChapterTrigger* t) {
    auto* b = dynamic_cast<const BuildingSkinSelectedTrigger*>(t);
    return b && b->BuildingName == buildingName;
  });
}

void StoryManager::OnFieldShown() {
  // A chapter cut short by a quit: its level was finished and the next one is on show now.
  if (fieldShownOnce_) return;
  // Set before the checks below, so the first showing uses up the chance even in a game without a
  // save. Later showings are ordinary play, where LevelFinished is called at its own moment.
  fieldShownOnce_ = true;
  if (!restoredFromSave_) return;
  auto* field = Manager::Games::FieldManager::Instance();
  if (!field) return;
  // If the field shows level 8, level 7 was the last one finished, so an untold chapter triggered
  // by level 7 is queued. One already told is filtered out by its flag.
  LevelFinished(field->CurrentLevelID() - 1);
}

void StoryManager::OnFarmShown() {
  // A skin's chapter cut short by a quit: the building has its skin now, so no tap would bring
  // the chapter back; it is told when the farm is first shown again.
  if (farmShownOnce_) return;
  farmShownOnce_ = true;
  if (!restoredFromSave_) return;
  auto* farm = Farm::FarmManager::Instance();
  if (!farm) return;
  // PlayMatching would not do here, as the building's state decides too: only a building that is
  // already Purchased has passed the moment of its trigger.
  for (const auto& c : chapters_)
    if (auto* t = dynamic_cast<const BuildingSkinSelectedTrigger*>(c->BaseChapterTrigger.get()); t && !c->IsTriggered)
      if (Farm::FarmBuildingController* building = farm->GetBuilding(t->BuildingName);
          building && building->State() == Farm::FarmBuildingState::Purchased)
        StartChapter(*c);
}

// A chapter is refused if it is told, on show or already queued, so repeated triggers cannot show
// it twice.
void StoryManager::StartChapter(ChapterData& chapter) {
  if (!IsActive || chapter.IsTriggered) return;
  if (hasCurrent_ && currentChapterID_ == chapter.ChapterID) return;
  for (int id : queue_)
    if (id == chapter.ChapterID) return;
  queue_.push_back(chapter.ChapterID);
  // One PlayRoutine serves the whole queue. The flag goes up before the routine starts, so a
  // further StartChapter only adds to the queue.
  if (!playing_) {
    playing_ = true;
    StartRoutine(PlayRoutine());
  }
}

// Returns false when there is nothing to show. The current-chapter fields are set only after the
// last check that can fail, so a false return leaves no chapter marked as on show.
bool StoryManager::OpenScreen(ChapterData& chapter) {
  if (!chapter.ChapterTextAsset) {
    engine::Log::Warning("Story: chapter " + std::to_string(chapter.ChapterID) + " has no script; not shown");
    return false;
  }
  // The translation is picked when the chapter opens, so a language changed since boot is
  // respected.
  ChapterTextAsset::Translation script = chapter.ChapterTextAsset->In(engine::StringTables::CurrentLanguage());
  MessageList messages = _storyReader->LoadChapter(script.text, script.name);
  if (messages.empty()) {
    engine::Log::Warning("Story: chapter " + std::to_string(chapter.ChapterID) + " has no messages; not shown");
    return false;
  }
  engine::GameObject* parent = Canvas.Get();
  engine::GameObject* obj = gameObject()->scene()->Instantiate(StoryScreenPrefab, parent);
  StoryScreen* screen = obj ? obj->GetComponent<StoryScreen>() : nullptr;
  if (!screen) {
    engine::Log::Error("Story: the screen template \"" + StoryScreenPrefab + "\" makes no story screen");
    // The template may have built an object without a StoryScreen; it is destroyed so that it does
    // not stay on the canvas.
    if (obj) obj->scene()->Destroy(obj);
    return false;
  }
  // Chapter 3 looks up "chapter_3_title". A missing table or entry leaves the title empty, and the
  // chapter is shown all the same.
  std::string titleKey = "chapter_" + std::to_string(chapter.ChapterID) + "_title";
  std::string title;
  if (auto* l = Manager::LocalizationManager::Instance())
    if (auto table = l->GetTable(Manager::LocalizationTableNames::Story))
      if (const auto* entry = table->GetEntry(titleKey)) title = entry->LocalizedValue;
  _storyScreen = screen;
  currentChapterID_ = chapter.ChapterID;
  hasCurrent_ = true;
  engine::Log::Info("Story: chapter " + std::to_string(chapter.ChapterID) + " begins");
  screen->Init(std::move(messages), title);
  return true;
}

engine::Routine StoryManager::PlayRoutine() {
  while (!queue_.empty()) {
    // The ID stays in the queue during this wait, so a repeated StartChapter still finds it there
    // and is refused.
    co_await engine::Until{[] { return !LoadingScreenShown(); }};
    if (queue_.empty()) break;
    ChapterData* chapter = FindChapter(queue_.front());
    queue_.pop_front();
    // The flag is checked again, as the chapter may have been told since it was queued.
    if (!chapter || chapter->IsTriggered) continue;
    if (!OpenScreen(*chapter)) {
      // Nothing to show: counts as told, so it does not come back.
      chapter->IsTriggered = true;
      continue;
    }
    // Until the screen has faded away, nothing below it takes input.
    co_await engine::Until{[this] { return _storyScreen.Get() == nullptr; }};
    // Cleared only once the screen is gone, so a chapter whose screen is still fading cannot be
    // queued again.
    hasCurrent_ = false;
  }
  playing_ = false;
}

// Safe to call more than once during the fade as far as the telling goes: the flag lets the event
// and the save happen only the first time.
void StoryManager::EndChapter() {
  StoryScreen* screen = _storyScreen.Get();
  if (hasCurrent_)
    if (ChapterData* chapter = FindChapter(currentChapterID_); chapter && !chapter->IsTriggered) {
      // Set before the event and the save, so that listeners see the chapter as told and OnSave
      // records it that way.
      chapter->IsTriggered = true;
      engine::Log::Info("Story: chapter " + std::to_string(chapter->ChapterID) + " told");
      chapterTold_.Invoke(chapter->ChapterID);
      // Told is told: a quit right after must not show it again.
      if (auto* save = Save::SaveManager::Instance(); save && save->SavingAllowed()) save->ExternalSave();
    }
  if (screen) screen->Remove();
}

StoryScreen* StoryManager::CurrentScreen() const { return _storyScreen.Get(); }

// Needs both the flag and a live screen: hasCurrent_ can outlast the screen until PlayRoutine runs
// again.
const ChapterData* StoryManager::CurrentChapter() const {
  return hasCurrent_ && _storyScreen.Get() ? FindChapter(currentChapterID_) : nullptr;
}

}  // namespace Tillwright::Story

/*
 * Keeps the mission board filled, saved and pointed at. It reads the mission file into an archive,
 * waits for the bank, then restores the saved missions or deals those of a new game. Each shipped
 * mission makes room for a new one, taken from the archive in order while it lasts and drawn at
 * random afterwards. The archive position ties this together: it picks the next mission, is saved
 * with the board and, along with the tutorial's state, decides whether the pointer shows.
 */
#include "missions/mission_manager.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/bank_manager.h"
#include "core/enum_names.h"
#include "core/game_manager.h"
#include "core/save_json.h"
#include "core/save_manager.h"
#include "engine/content.h"
#include "engine/content_report.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "missions/black_board_component.h"
#include "missions/mission_save_data.h"
#include "tutorial/tutorial_manager.h"

namespace Tillwright::MissionSystem {

using BankSpace::BankManager;
using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;
using Tillwright::Core::EnumToString;

namespace {

// Guards the casts of saved numbers to CurrencyType. It relies on the enum's order: Coin is the
// lowest value accepted and None lies just past the highest.
bool IsHoldable(int currency) {
  return currency >= static_cast<int>(CurrencyType::Coin) && currency < static_cast<int>(CurrencyType::None);
}

bool TutorialActive() {
  auto* tutorial = Tutorial::TutorialManager::Instance();
  return tutorial && tutorial->ActiveTutorial() != nullptr;
}

}  // namespace

void MissionManager::Awake() {
  if (!ClaimInstance()) {
    // Register checks this flag, so a second manager never reads the archive, listens to saves or
    // fills a board.
    duplicate_ = true;
    return;
  }
}

void MissionManager::OnDestroy() {
  ReleaseInstance();
  saveSubscription_.Reset();
  gameStartedSubscription_.Reset();
  tutorialLoadedSubscription_.Reset();
  tutorialFinishedSubscription_.Reset();
  firstCollectionSubscription_.Reset();
  missionSubscriptions_.clear();
  for (auto& m : _missions) m->Release();
  // Archive missions that never reached the board have items that may follow the bank too. A
  // mission taken from the archive is in both lists; its second Release finds the items already
  // gone and does nothing.
  for (auto& m : _missionArchive) m->Release();
}

void MissionManager::Register() {
  if (duplicate_) return;
  Init();
}

void MissionManager::Init() {
  ReadArchive();
  // The goods a random mission may ask for. Coin is left out, being the reward; Egg has no column
  // in the mission file, so among new missions only random ones ask for it.
  _availableCurrencyTypes = {CurrencyType::Apple,  CurrencyType::Lemon,     CurrencyType::Crop, CurrencyType::Peach,
                             CurrencyType::Tomato, CurrencyType::SunFlower, CurrencyType::Egg};
  // Saves may come before the missions are loaded; OnSave ignores them until the manager is
  // initialized.
  if (auto* save = Save::SaveManager::Instance())
    saveSubscription_ = save->OnBeforeSave.Subscribe([this](Save::SaveType t) { OnSave(t); });
  if (auto* game = Manager::Games::GameManager::Instance())
    gameStartedSubscription_ = game->OnGameStarted.Subscribe([this] { GameStarted(); });
  StartRoutine(InitWaitForBank());
}

void MissionManager::ReadArchive() {
  _missionArchive.clear();
  std::string text;
  std::string source = MissionFile;
  // A text set here takes the place of the file's content, while problems are still reported under
  // the file's name.
  if (MissionFileText) {
    text = *MissionFileText;
  } else {
    std::ifstream in(engine::Content::Path(MissionFile), std::ios::binary);
    if (!in) {
      // The archive stays empty, which sends GenerateNewMission straight to the random draw.
      engine::Log::Error("Missions: " + source + " cannot be read; only random missions will come");
      return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  MissionFileContent content = ParseMissionFile(text);
  for (const auto& p : content.problems)
    engine::ReportContentError(engine::ContentError(source, p.line, "", p.message,
                                                    source + ":" + std::to_string(p.line) + ": " + p.message));
  // Lines with problems have no row here, so the archive position counts readable missions, not
  // file lines. Repairing or inserting a line before a saved position shifts which mission comes
  // next for that save.
  for (const auto& row : content.rows) {
    Mission::Items items;
    for (const auto& target : row.Targets) items.push_back(std::make_shared<MissionItem>(target));
    _missionArchive.push_back(
        std::make_shared<Mission>(std::move(items), CurrencyAmount(CurrencyType::Coin, row.Reward), MissionState::InProgress));
  }
}

// Runs across frames until the bank is ready, because the missions made here read their starting
// balances from it.
engine::Routine MissionManager::InitWaitForBank() {
  while (!BankManager::Instance() || !BankManager::Instance()->IsInitialized()) co_await engine::NextFrame{};
  auto* save = Save::SaveManager::Instance();
  if (save && save->HasSaveData(SaveDataKey))
    LoadSavedMissions(save->GetSaveData<::Tillwright::Mission::MissionManagerSaveData>(SaveDataKey));
  else
    LoadDefaultMissions();
  // The board is filled before listeners hear of it, and SetInitialized comes last because it
  // opens the way for OnSave to replace the old record.
  init_.Invoke();
  SetInitialized(true);
  co_await engine::NextFrame{};
}

// Rebuilds each mission from its targets, reward and state. Progress is not in the record; the new
// items take it from the bank.
void MissionManager::LoadSavedMissions(const ::Tillwright::Mission::MissionManagerSaveData& record) {
  for (const auto& saved : record.MissionSaveDatas) {
    if (saved.MissionState == static_cast<int>(MissionState::Collected)) {
      // Shipped already: it would hold a place on the board for ever.
      engine::Log::Warning("Missions: a shipped mission in the save is dropped");
      continue;
    }
    // Any other number, even an unknown one, is read as in progress.
    MissionState state = saved.MissionState == static_cast<int>(MissionState::Finished) ? MissionState::Finished
                                                                                           : MissionState::InProgress;
    Mission::Items items;
    for (const auto& item : saved.MissionItemSaveDatas) {
      if (!IsHoldable(item.TargetCurrency)) {
        engine::Log::Warning("Missions: a saved item of unknown currency " + std::to_string(item.TargetCurrency) +
                             " is dropped");
        // Only this item is lost; the mission stays as long as one item is left.
        continue;
      }
      items.push_back(
          std::make_shared<MissionItem>(CurrencyAmount(static_cast<CurrencyType>(item.TargetCurrency), item.TargetAmount)));
    }
    if (items.empty()) {
      engine::Log::Warning("Missions: a saved mission without items is dropped");
      continue;
    }
    // An unknown reward type becomes Coin, with the saved amount unchanged.
    CurrencyType rewardType = IsHoldable(saved.Reward_Type) ? static_cast<CurrencyType>(saved.Reward_Type)
                                                            : CurrencyType::Coin;
    AddMission(std::make_shared<Mission>(std::move(items), CurrencyAmount(rewardType, saved.Reward_Amount), state));
  }
  // A negative saved position starts the archive from its first mission. One beyond the end is
  // kept and leads to random missions.
  _lastAddedMissionFromArchive = std::max(0, record.LastAddedMissionFromArchive);
}

void MissionManager::LoadDefaultMissions() {
  // Each call moves the archive position on, so a new game opens with the first missions of the
  // file.
  for (size_t i = 0; i < kNewGameMissions; ++i) AddMission(GenerateNewMission());
}

std::shared_ptr<Mission> MissionManager::GenerateNewMission() {
  // With 10 archive missions, position 9 hands out the last and moves to 10; from then on the test
  // fails, the position stays at 10 and missions are random.
  if (_lastAddedMissionFromArchive >= 0 &&
      static_cast<size_t>(_lastAddedMissionFromArchive) < _missionArchive.size())
    return _missionArchive[_lastAddedMissionFromArchive++];
  return GenerateRandomMission();
}

std::shared_ptr<Mission> MissionManager::GenerateRandomMission() {
  auto& random = engine::Runtime::Current().GetRandom();
  // The upper bound of Range is exclusive, as the index draw below needs: one or two items, 3 to 9
  // of each good, and a reward of 5 to 24 coins.
  int count = random.Range(1, 3);
  Mission::Items items;
  for (int i = 0; i < count; ++i) {
    CurrencyType currency =
        _availableCurrencyTypes[random.Range(0, static_cast<int>(_availableCurrencyTypes.size()))];
    items.push_back(std::make_shared<MissionItem>(CurrencyAmount(currency, random.Range(3, 10))));
  }
  return std::make_shared<Mission>(std::move(items), CurrencyAmount(CurrencyType::Coin, random.Range(5, 25)),
                                   MissionState::InProgress);
}

void MissionManager::AddMission(std::shared_ptr<Mission> mission) {
  if (!mission) return;
  // The raw pointer only serves to find this entry again; MissionCollected removes the entry
  // together with the mission.
  Listening l{mission.get(), {}, {}};
  l.finished = mission->OnFinished.Subscribe([this](Mission*) { ReevaluatePointer(); });
  l.collected = mission->OnCollected.Subscribe([this](Mission* m) { MissionCollected(m); });
  missionSubscriptions_.push_back(std::move(l));
  _missions.push_back(std::move(mission));
}

void MissionManager::MissionCollected(Mission* mission) {
  auto it = std::find_if(_missions.begin(), _missions.end(), [&](const auto& m) { return m.get() == mission; });
  if (it != _missions.end()) {
    // This copy keeps the mission alive past the erase, so that it can still be released below.
    std::shared_ptr<Mission> removed = *it;
    _missions.erase(it);
    std::erase_if(missionSubscriptions_, [&](const Listening& l) { return l.mission == mission; });
    removed->Release();
  }
  // Listeners run while the shipped mission is gone and the board not yet refilled. The refill may
  // move the archive position, which is why the pointer is decided after it.
  collected_.Invoke();
  while (_missions.size() < kBoardSize) AddMission(GenerateNewMission());
  // The pointer follows its rule after every shipment, not only the first one it watches.
  ReevaluatePointer();
}

::Tillwright::Mission::MissionManagerSaveData MissionManager::BuildSaveData() const {
  ::Tillwright::Mission::MissionManagerSaveData record;
  for (const auto& m : _missions) {
    ::Tillwright::Mission::MissionSaveData saved;
    // Only targets are written, not current amounts, which belong to the bank.
    for (const auto& item : m->MissionItems())
      saved.MissionItemSaveDatas.push_back(
          {static_cast<int>(item->TargetAmount().CurrencyType), item->TargetAmount().Amount});
    saved.Reward_Type = static_cast<int>(m->Reward().CurrencyType);
    saved.Reward_Amount = m->Reward().Amount;
    // Stored as a number, so the values of MissionState must not change, or old saves would be
    // misread.
    saved.MissionState = static_cast<int>(m->State());
    record.MissionSaveDatas.push_back(std::move(saved));
  }
  record.LastAddedMissionFromArchive = _lastAddedMissionFromArchive;
  return record;
}

void MissionManager::OnSave(Save::SaveType) {
  // Before the missions are loaded there is nothing of ours to write (and the old record stays).
  if (!IsInitialized()) return;
  if (auto* save = Save::SaveManager::Instance()) save->SetSaveData(SaveDataKey, BuildSaveData());
}

void MissionManager::GameStarted() {
  // The pointer depends on the tutorial, so the decision waits until the tutorial has loaded;
  // without a tutorial manager it is made at once.
  auto* tutorial = Tutorial::TutorialManager::Instance();
  if (!tutorial) {
    ReevaluatePointer();
    return;
  }
  if (tutorial->IsLoaded()) {
    TutorialLoaded();
    return;
  }
  tutorialLoadedSubscription_ = tutorial->OnLoaded.Subscribe([this] { TutorialLoaded(); });
}

void MissionManager::TutorialLoaded() {
  tutorialLoadedSubscription_.Reset();
  auto* tutorial = Tutorial::TutorialManager::Instance();
  // The first shipment is watched only if a tutorial is running and the archive position is at
  // most 2. Otherwise the pointer is just decided once here and again as missions finish or ship.
  if (tutorial && TutorialActive() && _lastAddedMissionFromArchive <= 2) {
    tutorialFinishedSubscription_ = tutorial->OnTutorialFinished.Subscribe([this] { ReevaluatePointer(); });
    firstCollectionSubscription_ = OnCollected.Subscribe([this] { FirstCollection(); });
  }
  ReevaluatePointer();
}

void MissionManager::FirstCollection() {
  // Shipments during the tutorial leave the subscription in place, so the one that counts is the
  // first after the tutorial has ended.
  if (TutorialActive()) return;
  firstCollectionSubscription_.Reset();
  SetPointer(false);
}

void MissionManager::ReevaluatePointer() {
  // The position does not go back during play, so once it reaches the limit the pointer stays off.
  SetPointer(!TutorialActive() && _lastAddedMissionFromArchive < kPointerArchiveLimit);
}

void MissionManager::SetPointer(bool shown) {
  // Remembered even when there is no board yet; AttachBlackBoard passes it on later.
  pointerShown_ = shown;
  if (auto* board = BlackBoard.Get()) board->SetPointer(shown);
}

void MissionManager::AttachBlackBoard(BlackBoardComponent* board) {
  BlackBoard = board;
  if (board) board->SetPointer(pointerShown_);
}

}  // namespace Tillwright::MissionSystem

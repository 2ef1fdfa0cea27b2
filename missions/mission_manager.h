#pragma once
// The mission manager: the first missions come from the mission file in its order, then random
// ones. The board holds up to three; a shipped mission leaves it and the board is refilled.
// It also decides when the pointer over the mission board shows (not while a tutorial runs).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/currency.h"
#include "core/manager.h"
#include "core/save_types.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"
#include "missions/mission.h"
#include "missions/mission_file.h"

namespace Tillwright::Mission {
struct MissionManagerSaveData;
}

namespace Tillwright::MissionSystem {

class BlackBoardComponent;

class MissionManager : public engine::Component, public Manager::ManagerBase, public engine::SingleInstance<MissionManager> {
 public:
  static constexpr const char* SaveDataKey = "MissionSaveData";
  static constexpr size_t kBoardSize = 3;
  static constexpr size_t kNewGameMissions = 2;
  // The pointer shows while fewer archive missions than this have been handed out.
  static constexpr int kPointerArchiveLimit = 3;

  using MissionList = std::vector<std::shared_ptr<Mission>>;

  // The mission file below the content folder, or its text itself (tests, tools).
  std::string MissionFile = kMissionFile;
  std::optional<std::string> MissionFileText;
  // The board on the farm; a board that appears later attaches itself.
  engine::Ref<BlackBoardComponent> BlackBoard;

  engine::EventView<> OnInit{init_};
  engine::EventView<> OnCollected{collected_};

  void Register() override;

  // The board's missions, in the order they were added: the live list, not a copy.
  MissionList& GetMissions() { return _missions; }
  const MissionList& GetMissions() const { return _missions; }
  const MissionList& MissionArchive() const { return _missionArchive; }
  int LastAddedMissionFromArchive() const { return _lastAddedMissionFromArchive; }
  const std::vector<BankSpace::CurrencyType>& AvailableCurrencyTypes() const { return _availableCurrencyTypes; }

  // The next archive mission, else a random one.
  std::shared_ptr<Mission> GenerateNewMission();
  std::shared_ptr<Mission> GenerateRandomMission();

  bool PointerShown() const { return pointerShown_; }
  // The board shows the pointer as the manager has decided so far.
  void AttachBlackBoard(BlackBoardComponent* board);

  // The record a save would write now.
  ::Tillwright::Mission::MissionManagerSaveData BuildSaveData() const;

  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "MissionManager"; }

 private:
  void Init();
  void ReadArchive();
  engine::Routine InitWaitForBank();
  void LoadSavedMissions(const ::Tillwright::Mission::MissionManagerSaveData& record);
  void LoadDefaultMissions();
  void AddMission(std::shared_ptr<Mission> mission);
  void MissionCollected(Mission* mission);
  void OnSave(Save::SaveType saveType);

  void GameStarted();
  void TutorialLoaded();
  void FirstCollection();
  void ReevaluatePointer();
  void SetPointer(bool shown);

  MissionList _missions;
  MissionList _missionArchive;
  int _lastAddedMissionFromArchive = 0;
  std::vector<BankSpace::CurrencyType> _availableCurrencyTypes;
  bool duplicate_ = false;
  bool pointerShown_ = false;

  struct Listening {
    Mission* mission;
    engine::Subscription finished, collected;
  };
  std::vector<Listening> missionSubscriptions_;
  engine::Subscription saveSubscription_;
  engine::Subscription gameStartedSubscription_;
  engine::Subscription tutorialLoadedSubscription_;
  engine::Subscription tutorialFinishedSubscription_;
  engine::Subscription firstCollectionSubscription_;
  // Fired only here; others subscribe through the views above.
  engine::Event<> init_;
  engine::Event<> collected_;
};

}  // namespace Tillwright::MissionSystem

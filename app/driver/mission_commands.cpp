/*
 * Reports the mission board as JSON and opens the missions popup on command. MissionsCommand
 * checks its words, opens the popup if asked and then answers with MissionsState, which reads
 * everything from the mission manager. No frames run here, so the answer to `open` shows the state
 * right after the call.
 */
#include "app/driver/mission_commands.h"

#include "app/driver/command_line.h"
#include "core/enum_names.h"
#include "engine/time.h"
#include "missions/black_board_component.h"
#include "missions/mission.h"
#include "missions/mission_manager.h"
#include "missions/mission_popup.h"
#include "ui/popup_manager.h"

namespace Tillwright::Driver {

using engine::Json;
using Tillwright::Core::EnumToString;

namespace {
// There is no default case, so compilers that check enum switches can point out a state added
// later. The "?" covers a value outside the named states.
const char* StateName(MissionSystem::MissionState s) {
  switch (s) {
    case MissionSystem::MissionState::InProgress: return "InProgress";
    case MissionSystem::MissionState::Finished: return "Finished";
    case MissionSystem::MissionState::Collected: return "Collected";
  }
  return "?";
}

}  // namespace

Json MissionsState() {
  Json m;
  auto* manager = MissionSystem::MissionManager::Instance();
  // Without a manager the members are still written, with false, zero or an empty board, so a
  // reader of the answer needn't test for missing keys.
  m["initialized"] = manager && manager->IsInitialized();
  Json board = Json::array();
  if (manager) {
    int index = 0;
    for (const auto& mission : manager->GetMissions()) {
      Json entry;
      // The position in the manager's list, counted from 0.
      entry["index"] = index++;
      Json items = Json::array();
      for (const auto& item : mission->MissionItems())
        items.push_back({{"currency", EnumToString(item->TargetAmount().CurrencyType)},
                         {"target", item->TargetAmount().Amount},
                         {"current", item->CurrentAmount().Amount},
                         {"finished", item->IsFinished()}});
      entry["items"] = items;
      entry["reward"] = {{"currency", EnumToString(mission->Reward().CurrencyType)},
                         {"amount", mission->Reward().Amount}};
      entry["state"] = StateName(mission->State());
      entry["progress"] = mission->GetAverageItemProgress();
      board.push_back(entry);
    }
  }
  m["board"] = board;
  m["lastAddedMissionFromArchive"] = manager ? manager->LastAddedMissionFromArchive() : 0;
  m["archiveSize"] = manager ? manager->MissionArchive().size() : 0;
  m["pointer"] = manager && manager->PointerShown();
  auto* blackBoard = manager ? manager->BlackBoard.Get() : nullptr;
  m["boardOnFarm"] = blackBoard != nullptr;
  return m;
}

std::string MissionsCommand(const std::vector<std::string>& args) {
  // Finds the one word that matters: {"missions", "open"} gives 1 and {"open"} gives 0. The size
  // check below then refuses a missing word as well as an extra one.
  size_t i = (!args.empty() && args[0] == "missions") ? 1 : 0;
  const std::string usage = "usage: missions open | state";
  if (i + 1 != args.size()) return FailAnswer(usage);
  const std::string& cmd = args[i];
  auto* manager = MissionSystem::MissionManager::Instance();
  if (!manager) return FailAnswer("missions: there is no mission manager");
  if (cmd == "open") {
    auto* popups = PopUpManager::Instance();
    if (!popups || !popups->IsInitialized()) return FailAnswer("missions: the popups are not ready");
    // An open popup is answered with an error, not opened a second time.
    if (popups->CheckPopupOpen<MissionSystem::MissionPopup>()) return FailAnswer("missions: the missions popup is open already");
    // With a board in the scene the popup opens through the board's own click handler; without one
    // it is asked for directly.
    if (auto* board = manager->BlackBoard.Get()) board->Clicked();
    else popups->OpenPopupOfAnyType(MissionSystem::kMissionPopup, nullptr);
  } else if (cmd != "state") {
    // An unknown word gets this far only when a manager exists; otherwise the missing manager is
    // reported first.
    return FailAnswer(usage);
  }
  Json j;
  j["ok"] = true;
  j["frame"] = engine::Time::frameCount;
  j["missions"] = MissionsState();
  return j.dump();
}

}  // namespace Tillwright::Driver

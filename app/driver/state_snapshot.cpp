/*
 * Builds one JSON object from the live managers, and judges whether the game can be played yet.
 * Both functions look the managers up through their static accessors on each call and keep nothing
 * between calls. For the members gathered here, a manager that does not exist gives a default such
 * as false or an empty list, not an error. The field, farm, story and similar members come whole
 * from the State functions of the other command files.
 */
#include "app/driver/state_snapshot.h"

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "analytics/statistic_service.h"
#include "app/driver/ads_commands.h"
#include "app/driver/farm_commands.h"
#include "app/driver/field_commands.h"
#include "app/driver/game_session.h"
#include "app/driver/mission_commands.h"
#include "app/driver/keyboard_commands.h"
#include "app/driver/story_commands.h"
#include "app/driver/tutorial_commands.h"
#include "core/bank_manager.h"
#include "core/enum_names.h"
#include "core/feature_manager.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "engine/time.h"
#include "field/field_manager.h"
#include "field/level_controller.h"
#include "field/level_finished_popup.h"
#include "ui/panel_manager.h"
#include "ui/popup_manager.h"

namespace Tillwright::Driver {

using engine::Json;
using Tillwright::Core::EnumToString;

std::string StateSnapshot(App::GameSession& session, const engine::Clock& clock) {
  Json s;
  s["frame"] = engine::Time::frameCount;
  s["utc"] = engine::FormatIso8601(clock.UtcNow());
  auto* game = Manager::Games::GameManager::Instance();
  // Without a game manager the state reads as Field, so only "started" tells a running field from
  // a game that is not there.
  s["gameState"] = GameStateName(game ? game->GetGameState() : GameState::Field);
  s["started"] = game && game->GameStarted();
  s["initialized"] = game ? game->GetManagerService().CheckForInitialized() : 0.0f;

  Json bank = Json::object();
  if (auto* b = BankSpace::BankManager::Instance())
    for (const auto& [type, amount] : b->Balance()) bank[EnumToString(type)] = amount;
  s["bank"] = bank;

  auto* save = Save::SaveManager::Instance();
  s["saveFile"] = session.Runtime().GetStorage().Exists("saveData.game");
  s["savingAllowed"] = save && save->SavingAllowed();

  Json stats = Json::object();
  if (auto* st = Statistics::StatisticService::Instance())
    for (const auto& [name, value] : st->Statistics()) stats[EnumToString(name)] = value;
  s["statistics"] = stats;

  Json features = Json::array();
  if (auto* f = Manager::Feature::FeatureManager::Current())
    for (auto type : f->UnlockedFeatures()) features.push_back(EnumToString(type));
  s["features"] = features;

  // Made an array before the manager is looked up, so the member is [] and not missing when there
  // is no manager or nothing is open.
  s["popups"] = Json::array();
  if (auto* popups = PopUpManager::Instance())
    for (const auto& address : popups->PopupAddresses()) s["popups"].push_back(address);
  s["panels"] = Json::array();
  if (auto* panels = Manager::Panel::PanelManager::Instance())
    for (const auto& address : panels->PanelAddresses()) s["panels"].push_back(address);
  s["field"] = FieldState();
  s["farm"] = FarmState();
  s["bucket"] = BucketState();
  s["ads"] = AdsState();
  s["tutorial"] = TutorialState();
  s["story"] = StoryState();
  s["keyboard"] = KeyboardState();
  s["loginBonus"] = LoginBonusState();
  s["missions"] = MissionsState();
  // An indent of -1 keeps the text on one line. The replace handler swaps invalid UTF-8 for
  // U+FFFD; the default handler would throw and lose the whole snapshot.
  return s.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

// Outside the Field state a started game is playable at once. In the Field state the level must be
// interactable or, once loaded, have its finished popup open. If there is no field manager, being
// started is enough.
bool IsPlayable(App::GameSession& session) {
  auto* game = Manager::Games::GameManager::Instance();
  if (!game || !game->GameStarted()) return false;
  // A restored level takes a few frames to load its objects; one restored already won shows
  // its reward popup, which is play too.
  if (game->GetGameState() == GameState::Field)
    if (auto* field = Manager::Games::FieldManager::Instance()) {
      // The field starts its level on the frame after it sees every manager ready, which can
      // be a frame after play has started.
      if (!field->CurrentLevel()) return false;
      if (field->IsLevelInteractable()) return true;
      Field::LevelController* level = field->LevelController();
      auto* popups = PopUpManager::Instance();
      // A loading level is turned down before the popups are searched, so a finished popup counts
      // only over a loaded level.
      if (!level || level->IsLoading() || !popups) return false;
      for (const auto& address : popups->PopupAddresses())
        if (address == ::Core::kLevelFinishedPopup) return true;
      return false;
    }
  return true;
}

}  // namespace Tillwright::Driver

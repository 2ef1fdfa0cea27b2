#pragma once
// The autoplay bot: plays the game through the driver's commands alone, as a sensible player
// would. It follows the tutorial's pointer and bubble, takes what popups offer, collects what
// lies on the field, opens boxes and unlocked chests, sends idle workers next to what they can
// harvest (chests and addon unlocks first, then the goal), buys a box when it can pay and has
// room, switches on and upgrades addons, merges workers when it runs out of room or work, and
// goes back to the field when a tutorial leads it to the farm. A finished mission on the board
// is shipped as soon as the bot sees it: over to the farm, a tap on the board, the popup's ship
// button, and back to the field.
//
// `tillwright-farm --headless --autoplay N [--start-level L] [--report FILE]` plays a new game
// (or the save in --data-dir) through N levels and writes one JSON line per level.
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "app/driver/headless_driver.h"

namespace Tillwright::Driver {

// One level as the bot played it.
struct AutoplayLevel {
  int levelID = -1;
  double seconds = 0;  // simulated, from the level's start to its finished popup
  int boxes = 0;       // bought with suns
  int merges = 0;
  long long sunsSpent = 0, sunsEarned = 0;
  long long coinsEarned = 0;  // the level's reward included
  int missionsShipped = 0;     // from the mission board, while the level ran
  long long missionCoins = 0;  // their rewards (part of coinsEarned)
  bool won = false;
  // The farm while the level ran: coins spent on buildings and skins, buildings bought, goods
  // collected.
  long long farmCoinsSpent = 0;
  int buildingsBought = 0;
  long long goodsProduced = 0;
};
engine::Json ToJson(const AutoplayLevel& level);

class AutoPlayer {
 public:
  using Json = engine::Json;
  // Runs one driver command and answers its parsed JSON reply.
  using Command = std::function<Json(const std::string& line)>;
  explicit AutoPlayer(Command run) : run_(std::move(run)) {}

  // One look at the game and one action (or a short wait). Plays at least one frame.
  void Step();
  // Plays until `levels` levels are finished or one takes longer than `levelCapSeconds`
  // (that one is reported as lost and play stops). `onLevel` hears of each level.
  std::vector<AutoplayLevel> Play(int levels, double levelCapSeconds,
                                  const std::function<void(const AutoplayLevel&)>& onLevel = {});
  // Plays until `done` holds for a fresh look at the state (true) or `maxSteps` steps went by.
  bool PlayUntil(const std::function<bool(const Json& state)>& done, int maxSteps);
  // Plays until no tutorial is left (true) or `maxSteps` steps went by.
  bool FinishTutorials(int maxSteps);

  // The farm so far: coins spent there, buildings bought, goods collected.
  long long FarmCoinsSpent() const;
  int BuildingsBought() const;
  long long GoodsProduced() const;

  // The last state looked at.
  const Json& LastState() const { return state_; }
  // Levels finished since the bot started, in order.
  const std::vector<AutoplayLevel>& Finished() const { return finished_; }
  // Missions shipped since the bot started, and the coins they paid.
  int MissionsShipped() const { return missionsShipped_; }
  long long MissionCoins() const { return missionCoins_; }

 private:
  using Cell = std::pair<int, int>;

  void Act();
  Json Ok(const std::string& line);
  void Wait(double seconds);
  void Look();
  const Json& Ui();
  Json Element(const std::string& tail, bool interactableOnly = false);
  bool ClickElement(const std::string& tail);
  void TapPoint(double x, double y);
  void DragPoints(const Json& from, const Json& to);

  // Level bookkeeping.
  void Track();
  void FinishLevel(bool won);
  long long Flow(const char* side, const char* currency) const;

  // The parts of a step; each answers whether it acted.
  bool ReadStory();
  bool FollowTutorial();
  bool HandlePopup();
  bool ShipMissions();
  bool HandleMissionPopup();
  bool TapLoose();
  bool RunAddons();
  bool BuyBox();
  bool SendIdleWorkers();
  bool MakeRoom();
  bool MergeIdle(bool onlyWithoutWork);
  // The farm: whether to go there now, and one action there (false: nothing left to do).
  bool WantsFarm(bool betweenLevels) const;
  bool PlayFarm();
  bool CleanLitter();
  bool ConfirmFarmPurchase();
  bool BringIntoView(const Json& building);

  // Field helpers over the last state.
  const Json& Field() const { return state_["field"]; }
  std::set<Cell> Taken() const;
  std::optional<Cell> FreeNeighbour(Cell target, Cell mover, bool avoidSpawn) const;
  bool CanWork(const Json& worker, const Json& object) const;
  bool Merge(const Json& dragged, const Json& onto);
  bool FreeSpawn() const;

  Command run_;
  Json state_;
  Json ui_;
  bool uiFresh_ = false;

  // The tutorial step being followed and how often the bot acted on it.
  Json stepKey_;
  int stepActs_ = 0;
  // Worker-to-target moves that did not make the worker work -> frame until which they rest.
  std::map<std::string, long long> tried_;
  int idleWaits_ = 0;
  std::map<Cell, long long> untappable_;  // cell -> frame until which taps there are not retried
  long long buyBlockedUntil_ = 0;   // frame
  long long nextUpgradeLook_ = 0;   // frame
  long long shipBlockedUntil_ = 0;  // frame

  // The level being played.
  std::optional<AutoplayLevel> level_;
  long long levelStartFrame_ = 0;
  int levelStartBox_ = 0;
  long long startSpent_ = 0, startEarned_ = 0, startCoins_ = 0;
  int merges_ = 0;
  int startShipped_ = 0;
  long long startMissionCoins_ = 0;
  long long startFarmCoins_ = 0, startGoods_ = 0;
  int startBought_ = 0;
  long long nextFarmVisit_ = 0;  // frame
  int farmActs_ = 0;             // actions in this visit
  bool levelTouched_ = false;    // the bot has acted on the current level's field
  bool farmBetweenLevels_ = false;  // the visit began before the level was touched
  int farmVisitedBefore_ = -1;      // the level whose untouched field already sent the bot to the farm
  // Buildings whose tap led nowhere (under fog not yet for sale, litter out of reach of the
  // coins) -> frame until which they are left alone.
  std::map<std::string, long long> farmResting_;
  std::vector<AutoplayLevel> finished_;
  // A won level until its reward is collected, the coins added before it and since when.
  std::optional<AutoplayLevel> rewarded_;
  long long rewardCoinsFrom_ = 0, rewardFrom_ = 0;

  int missionsShipped_ = 0;
  long long missionCoins_ = 0;
};

struct AutoplayOptions {
  DriverOptions game;  // an empty dataDir: a fresh folder, removed afterwards
  int levels = 1;
  std::string reportFile;  // empty: the level lines go to the output
  std::ostream* levelCopy = nullptr;  // also gets every level line (the chart is drawn from them)
  double levelCapSeconds = 1800;
  // -1: play on from where the game starts. N: start at level N; a new game started there has
  // every tutorial done and the coins the earlier levels pay as their rewards.
  int startLevel = -1;
};

// A new game that starts at a later level: before the boot, its save gets every tutorial done,
// so the game boots as it does for a player who came that far. A folder with a save is left
// alone.
void PrepareLaterStart(const std::string& dataDir);
// Starts `level` and runs until it can be played. A new game first gets the coins the earlier
// levels pay as their rewards, so the farm can be where a player at this level has it.
bool StartAtLevel(HeadlessDriver& driver, int level, bool newGame);

// Runs the bot; prints the level lines (unless a report file takes them) and a summary line.
// Returns 0 when every level was won.
int RunAutoplay(const AutoplayOptions& options, std::ostream& out);

}  // namespace Tillwright::Driver

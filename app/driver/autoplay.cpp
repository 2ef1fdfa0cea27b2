/*
 * Plays the game through the headless driver as a bot and reports each level it plays as a line of
 * JSON. A step reads the whole state with Look, whose Track keeps the level's books, and then Act
 * picks one thing to do in a fixed order of urgency: story, tutorial, popups, missions, farm,
 * field. Commands go out through Ok, which marks the cached UI listing as stale but leaves the
 * last state in place until the next Look. References into that state do not survive a Look, so
 * code that looks again in the middle works on copies. RunAutoplay prepares the save, the driver
 * and the bot, and turns the outcome into an exit code.
 */
#include "app/driver/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>

#include "app/driver/scratch_folder.h"
#include "core/bank_manager.h"
#include "core/save_manager.h"
#include "core/save_text.h"
#include "engine/log.h"
#include "field/field_data.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"
#include "field/level_loader.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_save_data.h"

namespace Tillwright::Driver {

using engine::Json;

namespace {

// Turns the state's frame numbers into seconds and the waiting times below into frames: a pause of
// 10 s is 10 * 60 = 600 frames.
constexpr double kFps = 60.0;

bool HasCell(const Json& o) { return o.contains("cell") && o["cell"].is_array() && o["cell"].size() == 2; }

// Without a cell the answer is (-1000, -1000), which stands for no place on the field. Two objects
// without a cell would compare equal, so callers that compare cells test HasCell first.
std::pair<int, int> CellOf(const Json& o) {
  return HasCell(o) ? std::pair<int, int>{o["cell"][0].get<int>(), o["cell"][1].get<int>()}
                    : std::pair<int, int>{-1000, -1000};
}

std::string Args(std::pair<int, int> c) { return std::to_string(c.first) + " " + std::to_string(c.second); }

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A missing key, null or a number gives an empty string, so a comparison with a kind or state name
// simply fails instead of throwing.
std::string Str(const Json& j, const char* key) {
  return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// A shown amount ("1,250", "3.4k", "12 ") as a number; -1 when it is none.
long long ShownAmount(const std::string& text) {
  std::string digits;
  // Only digits and points are collected, so a comma or a blank falls away: "1,250" gives 1250,
  // and "3.4k" gives 3.4 * 1000 = 3400. The 0.5 added at the end rounds to the nearest whole
  // amount before the cast cuts off the fraction.
  double scale = 1;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
    else if (c == 'k' || c == 'K') scale = 1e3;
    else if (c == 'M') scale = 1e6;
  }
  // A word such as "Max" sets the scale through its M but holds no digit, so it still ends here as
  // -1.
  if (digits.empty()) return -1;
  return static_cast<long long>(std::atof(digits.c_str()) * scale + 0.5);
}

bool IsPopupOpen(const Json& state, const std::string& address) {
  for (const auto& p : state["popups"])
    if (p == address) return true;
  return false;
}

// The board index of the first finished mission, or -1.
int FirstFinishedMission(const Json& state) {
  // The index matters beyond the search: HandleMissionPopup uses it both as the number in the
  // tile's path and to look up the reward.
  const Json& board = state["missions"]["board"];
  for (size_t i = 0; i < board.size(); ++i)
    if (board[i].value("state", "") == "Finished") return static_cast<int>(i);
  return -1;
}

constexpr const char* kMissionWindow = "MissionPopup(Clone)/Window/";

}  // namespace

engine::Json ToJson(const AutoplayLevel& l) {
  engine::Json j;
  j["level"] = l.levelID;
  // One decimal is kept: 93.47 becomes 934.7, rounds to 935 and is written as 93.5.
  j["seconds"] = std::round(l.seconds * 10) / 10;
  j["boxes"] = l.boxes;
  j["merges"] = l.merges;
  j["sunsSpent"] = l.sunsSpent;
  j["sunsEarned"] = l.sunsEarned;
  j["coinsEarned"] = l.coinsEarned;
  j["missionsShipped"] = l.missionsShipped;
  j["missionCoins"] = l.missionCoins;
  j["won"] = l.won;
  j["farmCoinsSpent"] = l.farmCoinsSpent;
  j["buildingsBought"] = l.buildingsBought;
  j["goodsProduced"] = l.goodsProduced;
  return j;
}

// ---- Driver access ---------------------------------------------------------------------

AutoPlayer::Json AutoPlayer::Ok(const std::string& line) {
  // Any command may change what is on screen, so the cached UI listing is dropped even when the
  // command fails. A refusal is logged and handed back, not thrown; callers that care read "ok"
  // from the answer.
  Json j = run_(line);
  uiFresh_ = false;
  if (!j.value("ok", false)) engine::Log::Debug("autoplay: " + line + " -> " + j.dump());
  return j;
}

void AutoPlayer::Wait(double seconds) {
  Ok("seconds " + std::to_string(seconds));
}

void AutoPlayer::Look() {
  // Without a field in the state no decision below can be made, so a bad answer ends the run with
  // an exception rather than leaving the bot to act on an old state.
  Json answer = Ok("state");
  if (!answer.contains("state") || !answer["state"].is_object() || !answer["state"].contains("field"))
    throw std::runtime_error("autoplay: the game gave no state: " + answer.dump());
  // Replaces the whole state: references taken from state_ or Field() before this line must not be
  // used after it. Track follows at once, so a level's start or end is noticed whichever method
  // did the looking.
  state_ = std::move(answer["state"]);
  Track();
}

const AutoPlayer::Json& AutoPlayer::Ui() {
  // The listing is fetched once and shared by lookups until the next Ok. It calls run_ directly
  // because Ok would mark the listing stale again.
  if (!uiFresh_) {
    ui_ = run_("ui")["ui"];
    uiFresh_ = true;
  }
  return ui_;
}

// Finds an element by the end of its path, so callers need not know its parents. The first match
// in listing order wins, and null means there is none; a full path also works, being its own tail.
AutoPlayer::Json AutoPlayer::Element(const std::string& tail, bool interactableOnly) {
  for (const auto& e : Ui())
    if (EndsWith(Str(e, "path"), tail) && (!interactableOnly || e.value("interactable", false))) return e;
  return nullptr;
}

bool AutoPlayer::ClickElement(const std::string& tail) {
  // Takes the first match that is interactable, then clicks by its full path. False means nothing
  // could be clicked or the driver refused, which callers use to try another button.
  Json e = Element(tail, true);
  if (e.is_null()) return false;
  return Ok("click " + e["path"].get<std::string>()).value("ok", false);
}

void AutoPlayer::TapPoint(double x, double y) { Ok("tap " + std::to_string(x) + " " + std::to_string(y)); }

void AutoPlayer::DragPoints(const Json& from, const Json& to) {
  // The point at fraction f of the straight way: from x 100 to x 300, the third move (f = 0.3)
  // lands on 160.
  auto at = [&](double f) {
    double x = from[0].get<double>() + (to[0].get<double>() - from[0].get<double>()) * f;
    double y = from[1].get<double>() + (to[1].get<double>() - from[1].get<double>()) * f;
    return std::to_string(x) + " " + std::to_string(y);
  };
  // The finger goes down, takes ten small moves with a frame after each, and is let go. The frames
  // let the game see the movement as a drag, where a single jump would show it just two positions.
  Ok("press " + at(0));
  Ok("frames 1");
  for (int i = 1; i <= 10; ++i) {
    Ok("move " + at(i / 10.0));
    Ok("frames 1");
  }
  Ok("release");
  Ok("frames 2");
}

// ---- Level bookkeeping -----------------------------------------------------------------

long long AutoPlayer::Flow(const char* side, const char* currency) const {
  // A currency without an entry on this side counts as 0, so differences between two readings work
  // from the first amount on. Callers subtract a level's starting reading to get its share.
  const Json& flow = state_["bankFlow"][side];
  return flow.contains(currency) ? flow[currency].get<long long>() : 0;
}

void AutoPlayer::Track() {
  const Json& field = Field();
  // Runs on each Look and moves a level through three stages: open in level_, won and waiting in
  // rewarded_, and closed in finished_, from which Play takes it.
  bool finishedPopup = IsPopupOpen(state_, "LevelFinishedPopup");
  // A won level's line waits for the reward its popup pays: those coins are the level's. A
  // popup that never lets go still ends the line after a minute.
  if (rewarded_ && (!finishedPopup || state_["frame"].get<long long>() - rewardFrom_ > 60 * kFps)) {
    // FinishLevel noted the coins at the moment of winning; what came in since then is added here.
    // With 500 coins noted and 620 now, the line gains 120.
    rewarded_->coinsEarned += Flow("added", "Coin") - rewardCoinsFrom_;
    finished_.push_back(*rewarded_);
    rewarded_.reset();
  }
  // FinishLevel clears level_, so the same popup seen again on the next Look does not end the
  // level twice.
  if (level_ && finishedPopup) {
    FinishLevel(true);
    return;
  }
  if (finishedPopup || !field.value("running", false) || !field["levelID"].is_number()) return;
  int id = field["levelID"].get<int>();
  // The same level goes on. A different number means a new level, and the lines below store the
  // running totals as its starting point so that FinishLevel can report differences.
  if (level_ && level_->levelID == id) return;
  level_ = AutoplayLevel{};
  level_->levelID = id;
  levelStartFrame_ = state_["frame"].get<long long>();
  levelStartBox_ = field["currentBoxID"].is_number() ? field["currentBoxID"].get<int>() : 0;
  startSpent_ = Flow("subtracted", "Sun");
  startEarned_ = Flow("added", "Sun");
  startCoins_ = Flow("added", "Coin");
  startShipped_ = missionsShipped_;
  startMissionCoins_ = missionCoins_;
  startFarmCoins_ = FarmCoinsSpent();
  startBought_ = BuildingsBought();
  startGoods_ = GoodsProduced();
  levelTouched_ = false;
  merges_ = 0;
  // The notes on failed moves name cells of the old field and would wrongly keep workers from the
  // new one.
  tried_.clear();
}

void AutoPlayer::FinishLevel(bool won) {
  if (!level_) return;
  AutoplayLevel r = *level_;
  // Game time, not wall time: 5400 frames since the start are 90 s however fast the driver runs.
  // Time on the farm before the first move is taken out by Act, which moves levelStartFrame_.
  r.seconds = static_cast<double>(state_["frame"].get<long long>() - levelStartFrame_) / kFps;
  const Json& box = Field()["currentBoxID"];
  // The count is the change in box number since the level began, held at 0 when the number is
  // lower now and 0 when there is none.
  r.boxes = box.is_number() ? std::max(0, box.get<int>() - levelStartBox_) : 0;
  r.merges = merges_;
  r.sunsSpent = Flow("subtracted", "Sun") - startSpent_;
  r.sunsEarned = Flow("added", "Sun") - startEarned_;
  r.coinsEarned = Flow("added", "Coin") - startCoins_;
  r.missionsShipped = missionsShipped_ - startShipped_;
  r.missionCoins = missionCoins_ - startMissionCoins_;
  r.won = won;
  r.farmCoinsSpent = FarmCoinsSpent() - startFarmCoins_;
  r.buildingsBought = BuildingsBought() - startBought_;
  r.goodsProduced = GoodsProduced() - startGoods_;
  level_.reset();
  // A level given up has no reward popup to wait for, so its line is closed at once; Play relies
  // on this when it takes finished_.back() right after the call.
  if (!won) {
    finished_.push_back(r);
    return;
  }
  rewarded_ = r;
  // From here on, added coins belong to the reward. Track adds them once the popup is gone or the
  // minute is over.
  rewardCoinsFrom_ = Flow("added", "Coin");
  rewardFrom_ = state_["frame"].get<long long>();
}

// ---- Field helpers ---------------------------------------------------------------------

std::set<AutoPlayer::Cell> AutoPlayer::Taken() const {
  std::set<Cell> taken;
  for (const auto& o : Field()["objects"])
    if (HasCell(o)) taken.insert(CellOf(o));
  return taken;
}

// Finds a cell beside the target for a worker to stand on. The mover's own cell counts as free,
// since the worker leaves it by moving. With avoidSpawn, cells where new workers appear are a
// fallback, used when no other neighbour is free; nullopt means the target is closed in.
std::optional<AutoPlayer::Cell> AutoPlayer::FreeNeighbour(Cell target, Cell mover, bool avoidSpawn) const {
  std::set<Cell> cells, spawns;
  for (const auto& c : Field()["cells"]) cells.insert({c[0].get<int>(), c[1].get<int>()});
  for (const auto& c : Field()["spawnCells"]) spawns.insert({c[0].get<int>(), c[1].get<int>()});
  std::set<Cell> taken = Taken();
  std::optional<Cell> spawn;
  // The order a worker looks around in: left, right, up, down.
  for (Cell d : {Cell{-1, 0}, Cell{1, 0}, Cell{0, 1}, Cell{0, -1}}) {
    Cell n{target.first + d.first, target.second + d.second};
    if (!cells.count(n) || (n != mover && taken.count(n))) continue;
    if (!avoidSpawn || !spawns.count(n)) return n;
    // The first free spawn cell is remembered while the search goes on for a better one.
    if (!spawn) spawn = n;
  }
  return spawn;
}

bool AutoPlayer::CanWork(const Json& worker, const Json& o) const {
  const std::string kind = Str(o, "kind");
  if (!HasCell(o)) return false;
  // An idle chest takes any worker, so the resource types further down are not asked about.
  if (kind == "chest") return Str(o, "state") == "Idle";
  if (kind != "resource" && kind != "goldSpawn" && kind != "lineBoost") return false;
  // A resource that is used up may still be listed. One whose health is not a number passes this
  // test and is judged by its type alone.
  if (o["health"].is_number() && o["health"].get<int>() <= 0) return false;
  for (const auto& t : worker["resourceTypes"])
    if (t == o["resourceType"]) return true;
  return false;
}

bool AutoPlayer::FreeSpawn() const {
  std::set<Cell> taken = Taken();
  for (const auto& c : Field()["spawnCells"])
    if (!taken.count({c[0].get<int>(), c[1].get<int>()})) return true;
  return false;
}

// Both arguments must live outside state_, because the Look in here replaces it and the dragged
// worker's old cell is needed afterwards. The merge counts as done when no worker stands on that
// cell any more.
bool AutoPlayer::Merge(const Json& dragged, const Json& onto) {
  Ok("drag-cell " + Args(CellOf(dragged)) + " " + Args(CellOf(onto)));
  Wait(0.5);
  Look();
  for (const auto& o : Field()["objects"])
    if (Str(o, "kind") == "worker" && HasCell(o) && CellOf(o) == CellOf(dragged)) return false;
  ++merges_;
  return true;
}

// ---- The parts of a step ---------------------------------------------------------------

bool AutoPlayer::FollowTutorial() {
  const Json& t = state_["tutorial"];
  if (!t.value("loaded", false) || t.value("finished", true) || t["stepId"].is_null()) return false;
  Json key = Json::array({t["tutorialId"], t["stepId"]});
  // Tries are counted per pair of tutorial and step, so a new step starts with a fresh count.
  if (key != stepKey_) {
    stepKey_ = key;
    stepActs_ = 0;
  }
  // A few tries per step; after that the step waits for the game, which plays on.
  if (++stepActs_ > 4) return false;
  // Targets and screen points run in parallel, and the last entry is the one to act on: for two
  // workers the drag ends there. A null screen point means no place to touch.
  const Json& targets = t["pointerTargets"];
  const Json& screen = t["pointerScreen"];
  const Json& field = Field();
  auto named = [&](const std::string& name) -> Json {
    for (const auto& o : field["objects"])
      if (o["name"] == name && HasCell(o)) return o;
    return nullptr;
  };
  if (t.value("pointer", false) && !targets.empty() && screen.size() == targets.size()) {
    Json last = named(targets.back().get<std::string>());
    if (targets.size() >= 2 && !last.is_null() && Str(last, "kind") == "worker" && !screen.front().is_null() &&
        !screen.back().is_null()) {
      // Two workers pointed at: drag the first onto the last.
      size_t before = 0;
      // The merge is judged by the number of workers before and after. The drag itself gives no
      // answer, and a step that refused it must not raise the merge count.
      for (const auto& o : field["objects"]) before += Str(o, "kind") == "worker";
      DragPoints(screen.front(), screen.back());
      Wait(0.5);
      Look();
      size_t after = 0;
      for (const auto& o : Field()["objects"]) after += Str(o, "kind") == "worker";
      if (after < before) ++merges_;
      return true;
    }
    if (!last.is_null() && Str(last, "kind") != "worker" && Str(last, "kind") != "box" &&
        (Str(last, "kind") != "chest" || Str(last, "state") == "Idle") && Str(last, "kind") != "collectable") {
      // A step that wants a worker at work on its target: the nearest idle one goes.
      Cell target = CellOf(last);
      Json chosen;
      for (const auto& w : field["objects"]) {
        if (Str(w, "kind") != "worker" || !HasCell(w) || !CanWork(w, last)) continue;
        // The target is a bare cell, so it is wrapped to let CellOf read it. With a worker already
        // there the step needs time, not another drag.
        if (!w["target"].is_null() && CellOf(Json{{"cell", w["target"]}}) == target) return false;  // already on it
        // The first able worker is kept, and a busy one gives way to the first idle one found
        // after it, so work in progress is interrupted only when nobody able is idle.
        if (chosen.is_null() || (w["target"].is_null() && !chosen["target"].is_null())) chosen = w;
      }
      if (chosen.is_null()) return false;
      // Spawn cells are allowed here: the step matters more than keeping them clear for boxes.
      auto spot = FreeNeighbour(target, CellOf(chosen), false);
      if (!spot) return false;
      Ok("drag-cell " + Args(CellOf(chosen)) + " " + Args(*spot));
      Wait(0.5);
      return true;
    }
    if (!screen.back().is_null()) {
      TapPoint(screen.back()[0].get<double>(), screen.back()[1].get<double>());
      Wait(0.5);
      return true;
    }
  }
  // The bubble is tapped up to the third try, and only if no pointer action was taken. The tap
  // goes to the rectangle's middle: x 100 with width 400 gives 300.
  if (t.value("bubble", false) && stepActs_ <= 3) {
    Json bubble = Element("TutorialSpeechBubble/Container/SpeechBubble");
    if (!bubble.is_null()) {
      const Json& r = bubble["rect"];
      TapPoint(r[0].get<double>() + r[2].get<double>() / 2, r[1].get<double>() + r[3].get<double>() / 2);
      Wait(0.3);
      return true;
    }
  }
  return false;
}

// A story chapter on show: read each message for a moment, then tap on.
bool AutoPlayer::ReadStory() {
  if (!state_.contains("story") || !state_["story"].contains("showing") || state_["story"]["showing"].is_null())
    return false;
  const Json& showing = state_["story"]["showing"];
  // While the text still scrolls or the screen closes, a tap could hit the wrong moment, so only a
  // little time passes.
  if (showing.value("closing", false) || showing.value("scrolling", false)) {
    Wait(0.2);
    return true;
  }
  Wait(1.0);
  Ok("click StoryScreen(Clone)/Background");
  return true;
}

// Deals with the last popup in the list. Returns true whenever one is open, even if nothing could
// be clicked, so that Act does not go on to the field behind it.
bool AutoPlayer::HandlePopup() {
  const Json& popups = state_["popups"];
  if (popups.empty()) return false;
  const std::string address = popups.back().get<std::string>();
  if (address == "MissionPopup") return HandleMissionPopup();
  const std::string prefix = address + "(Clone)/";
  // Take what a popup offers; a skin token's popup is closed (the farm can wait).
  std::vector<std::string> wanted = {"CollectButton", "CloseButton"};
  // The names form the outer loop, so a button to collect anywhere in the popup is found before
  // one to close it. Swapped loops would let listing order decide and could throw a reward away.
  for (const auto& name : wanted)
    for (const auto& e : Ui()) {
      std::string path = Str(e, "path");
      if (path.find(prefix) == std::string::npos || !EndsWith(path, "/" + name) || !e.value("interactable", false))
        continue;
      Ok("click " + path);
      Wait(address == "LevelFinishedPopup" ? 3.5 : 1.0);
      return true;
    }
  // Neither button is there: the first interactable element of this popup whose name ends in
  // "Button" is pressed, so that an unfamiliar popup does not stop the run.
  for (const auto& e : Ui()) {
    std::string path = Str(e, "path");
    if (path.find(prefix) != std::string::npos && EndsWith(path, "Button") && e.value("interactable", false)) {
      Ok("click " + path);
      Wait(1.0);
      return true;
    }
  }
  Wait(0.5);  // still opening
  return true;
}

// ---- Missions --------------------------------------------------------------------------

bool AutoPlayer::ShipMissions() {
  // Not while a tutorial leads: its steps want taps the popup would cover.
  if (FirstFinishedMission(state_) < 0 || !state_["tutorial"]["tutorialId"].is_null()) return false;
  const long long frame = state_["frame"].get<long long>();
  if (frame < shipBlockedUntil_) return false;
  const Json& missions = state_["missions"];
  if (!missions.value("boardOnFarm", false)) {
    // No farm to walk to: the board's popup all the same.
    if (!Ok("missions open").value("ok", false)) return false;
    Wait(0.5);
    return true;
  }
  if (state_["gameState"] != "Farm") {
    // Over to the farm, as a player would; the transition takes a few seconds.
    if (!ClickElement("FarmOpenButton")) return false;
    Wait(4.5);
    return true;
  }
  if (Ok("tap-object MissionBoard").value("ok", false)) {
    Wait(0.5);
    Look();
    if (IsPopupOpen(state_, "MissionPopup")) return true;
  }
  // The board did not answer (off screen, covered): try again later rather than ping-pong.
  shipBlockedUntil_ = frame + static_cast<long long>(30 * kFps);
  return false;
}

bool AutoPlayer::HandleMissionPopup() {
  int i = FirstFinishedMission(state_);
  // The ship button belongs to the chosen tile, so the tile is clicked first, and a failure there
  // skips the shipment.
  if (i >= 0 && ClickElement(std::string(kMissionWindow) + "MissionsGridLayout/MissionTile" + std::to_string(i) + "/Card") &&
      ClickElement(std::string(kMissionWindow) + "RewardParent/ShipButton")) {
    ++missionsShipped_;
    // No Look has happened since the index was found, so the board still lists the mission as it
    // was before shipping and its reward can be read.
    missionCoins_ += state_["missions"]["board"][i]["reward"].value("amount", 0);
    Wait(1.0);  // the coins fly
  }
  // The tiles are not rebuilt after a shipment: the popup opens afresh for the next one.
  if (!ClickElement(std::string(kMissionWindow) + "CloseButton")) Wait(0.5);
  Wait(0.5);
  return true;
}

// Taps things that need no worker: collectables, droppables, boxes and unlocked chests. One pass
// may tap many of them, because Ok leaves the state in place and the loop's list stays valid.
bool AutoPlayer::TapLoose() {
  const long long frame = state_["frame"].get<long long>();
  std::vector<std::pair<Cell, std::string>> tapped;
  for (const auto& o : Field()["objects"]) {
    const std::string kind = Str(o, "kind");
    bool loose = kind == "collectable" || kind == "droppable" || kind == "box" ||
                 (kind == "chest" && Str(o, "state") == "Unlocked");
    if (!loose || !HasCell(o)) continue;
    // Cells are skipped until the frame stored with them, which is 600 frames after a tap that had
    // no effect. Otherwise the same covered object would use up each step and nothing after
    // TapLoose would get a turn.
    auto skip = untappable_.find(CellOf(o));
    if (skip != untappable_.end() && frame < skip->second) continue;
    Ok("tap-cell " + Args(CellOf(o)));
    tapped.push_back({CellOf(o), kind});
    if (kind == "box" || kind == "chest") break;  // a box opens, a chest's popup comes up: look again
  }
  if (tapped.empty()) return false;
  Wait(0.3);
  // Only a fresh state shows which tapped objects remain. Both cell and kind must match, since
  // something new may lie there now, and with a popup open an object left in place proves nothing.
  Look();
  // Something that stays where it was tapped is covered (or held by a tutorial): leave it a while.
  for (const auto& [cell, kind] : tapped)
    for (const auto& o : Field()["objects"])
      if (HasCell(o) && CellOf(o) == cell && Str(o, "kind") == kind && state_["popups"].empty())
        untappable_[cell] = state_["frame"].get<long long>() + static_cast<long long>(10 * kFps);
  return true;
}

bool AutoPlayer::RunAddons() {
  // Switch on what a harvest unlocked.
  for (const auto& a : Field()["addons"])
    if (Str(a, "state") == "Unlocked" && ClickElement("ActivationButton")) {
      Wait(0.5);
      return true;
    }
  // Upgrades: only with suns to spare beyond the next box.
  long long suns = state_["bank"].value("Sun", 0LL);
  Json costText = Element("GeneratorButton/Cost/CostText");
  // The next box's price is held back. With 500 suns and a box at 120, an upgrade for 300 leaves
  // 200 and is bought; one for 400 would leave 100 and is not. Without a readable price nothing is
  // held back.
  long long boxCost = costText.is_null() ? -1 : ShownAmount(Str(costText, "text"));
  long long reserve = boxCost > 0 ? boxCost : 0;
  Json upgrade = Element("UpgradeButton");
  if (!upgrade.is_null()) {
    long long cost = ShownAmount(Str(upgrade, "text"));
    if (upgrade.value("interactable", false) && cost > 0 && suns - cost >= reserve) {
      Ok("click " + upgrade["path"].get<std::string>());
      Wait(0.5);
      return true;
    }
    // An upgrade is on show but too dear or not clickable. Tapping another addon would not change
    // that, so the turn passes on.
    return false;
  }
  long long frame = state_["frame"].get<long long>();
  // Looking at a price costs a tap and a step. Once per 600 frames is enough and leaves the steps
  // between to the workers.
  if (frame < nextUpgradeLook_) return false;
  for (const auto& o : Field()["objects"]) {
    if (Str(o, "kind") != "addon" || Str(o, "state") != "Running" || !HasCell(o)) continue;
    // Show its upgrade button; the next steps read the price.
    nextUpgradeLook_ = frame + static_cast<long long>(10 * kFps);
    Ok("tap-cell " + Args(CellOf(o)));
    return true;
  }
  return false;
}

bool AutoPlayer::BuyBox() {
  if (state_["frame"].get<long long>() < buyBlockedUntil_ || !FreeSpawn()) return false;
  Json button = Element("HUDCanvas/GeneratorButton", true);
  if (button.is_null()) return false;
  // A copy, because the Look below replaces the state. The box number is the proof of a purchase:
  // a click can be accepted and still buy nothing.
  const Json before = Field()["currentBoxID"];
  Ok("click " + button["path"].get<std::string>());
  Wait(0.5);
  Look();
  if (Field()["currentBoxID"] == before) {
    // The press did nothing (a tutorial holds it, or the box table ran out): not again soon.
    buyBlockedUntil_ = state_["frame"].get<long long>() + static_cast<long long>(5 * kFps);
    return false;
  }
  return true;
}

// Sends one idle worker per call to its best target and then returns, since a move changes which
// cells are free. Workers with no reachable target are passed over.
bool AutoPlayer::SendIdleWorkers() {
  const Json objects = Field()["objects"];  // a copy: a move looks at the game again
  std::set<Cell> unlockCells;
  for (const auto& o : objects)
    if (Str(o, "kind") == "addon" && Str(o, "state") == "Locked" && o["unlockCell"].is_array())
      unlockCells.insert({o["unlockCell"][0].get<int>(), o["unlockCell"][1].get<int>()});
  // Counts the workers already on each target, so that a job shared by several is seen as closer
  // to done.
  std::map<Cell, int> workersOn;
  for (const auto& w : objects)
    if (Str(w, "kind") == "worker" && w["target"].is_array())
      ++workersOn[{w["target"][0].get<int>(), w["target"][1].get<int>()}];
  for (const auto& w : objects) {
    if (Str(w, "kind") != "worker" || !HasCell(w) || !w["target"].is_null()) continue;
    // Suns first (chests, addon unlocks), then the goal and line boosts, then the rest; among
    // those the one closest to done.
    std::optional<std::pair<Cell, Cell>> best;  // target, stand
    double bestKey = 1e18;
    for (const auto& o : objects) {
      if (!CanWork(w, o)) continue;
      Cell at = CellOf(o);
      // The key is the worker's data and the target's cell, so workers with equal data share the
      // note. A pair that failed is left out until its frame has passed.
      std::string key = Str(w, "data") + ">" + Args(at);
      if (auto it = tried_.find(key); it != tried_.end() && state_["frame"].get<long long>() < it->second) continue;
      // Spawn cells come second here, because a worker parked on one blocks the next box.
      auto stand = FreeNeighbour(at, CellOf(w), true);
      if (!stand) continue;
      const std::string kind = Str(o, "kind");
      bool suns = kind == "chest" || unlockCells.count(at);
      bool goal = kind == "lineBoost" || (o.contains("pays") && Str(o["pays"], "currency") == "FieldGoal");
      int cls = suns ? 0 : goal ? 1 : 2;
      double health = o["health"].is_number() ? o["health"].get<double>() : 0;
      // The class outweighs health below a thousand million. Within a class the share per worker
      // decides: health 300 with two workers there counts as 300 / 3 = 100 and beats an untouched
      // one of 150. On equal keys the first found stays.
      double k = cls * 1e9 + health / (workersOn[at] + 1);
      if (k < bestKey) {
        bestKey = k;
        best = std::make_pair(at, *stand);
      }
    }
    if (!best) continue;
    std::string key = Str(w, "data") + ">" + Args(best->first);
    Ok("drag-cell " + Args(CellOf(w)) + " " + Args(best->second));
    Wait(0.3);
    Look();
    // The drop counts as work only if a worker now stands on the chosen cell with a target of its
    // own. Otherwise the pair rests for 15 * 60 = 900 frames, so the next call tries something
    // else.
    bool working = false;
    for (const auto& o : Field()["objects"])
      if (Str(o, "kind") == "worker" && HasCell(o) && CellOf(o) == best->second) working = o["target"].is_array();
    if (!working) tried_[key] = state_["frame"].get<long long>() + static_cast<long long>(15 * kFps);
    return true;
  }
  return false;
}

// Merges an idle worker into a partner, which may itself be busy. Act asks for workers without any
// work, so useful hands are kept; MakeRoom passes false, as there a free cell matters more.
bool AutoPlayer::MergeIdle(bool onlyWithoutWork) {
  const Json objects = Field()["objects"];  // a copy: a merge looks at the game again
  std::vector<Json> workers;
  for (const auto& w : objects)
    if (Str(w, "kind") == "worker" && HasCell(w)) workers.push_back(w);
  for (const auto& a : workers) {
    if (!a["target"].is_null()) continue;
    if (onlyWithoutWork) {
      bool work = false;
      // Any object the worker could work on counts, whether or not a cell beside it is free at the
      // moment.
      for (const auto& o : objects) work = work || CanWork(a, o);
      if (work) continue;
    }
    for (const auto& b : workers) {
      if (&a == &b || CellOf(a) == CellOf(b)) continue;
      bool partner = false;
      // A partner must be named in the first worker's list and have the same level. If a drag
      // fails, the search goes on with the next pair from the copy.
      for (const auto& p : a["mergesWith"]) partner = partner || p == b["data"];
      if (partner && a["level"] == b["level"] && Merge(a, b)) return true;
    }
  }
  return false;
}

bool AutoPlayer::MakeRoom() {
  // A box could be bought but every spawn cell is taken: move a worker off one, idle first.
  Json button = Element("HUDCanvas/GeneratorButton", true);
  if (button.is_null() || FreeSpawn() || state_["frame"].get<long long>() < buyBlockedUntil_) return false;
  std::set<Cell> cells, spawns, taken = Taken();
  for (const auto& c : Field()["cells"]) cells.insert({c[0].get<int>(), c[1].get<int>()});
  for (const auto& c : Field()["spawnCells"]) spawns.insert({c[0].get<int>(), c[1].get<int>()});
  std::optional<Cell> free;
  // The set is ordered by x, then y, so this is the leftmost free cell that is no spawn cell.
  for (Cell c : cells)
    if (!taken.count(c) && !spawns.count(c)) {
      free = c;
      break;
    }
  // The first pass takes only idle workers, the second also busy ones. Without a free cell
  // elsewhere both are skipped, and merging is the remaining way to empty a cell.
  for (int idleFirst = 1; idleFirst >= 0 && free; --idleFirst)
    for (const auto& w : Field()["objects"]) {
      if (Str(w, "kind") != "worker" || !HasCell(w) || !spawns.count(CellOf(w))) continue;
      if (idleFirst && !w["target"].is_null()) continue;
      Ok("drag-cell " + Args(CellOf(w)) + " " + Args(*free));
      Wait(0.3);
      return true;
    }
  return MergeIdle(false);
}

// ---- The farm --------------------------------------------------------------------------

namespace {
// Names under which the bank's flow counts farm goods. GoodsProduced sums just these, so a good
// not listed here is missing from the reports.
const char* const kGoods[] = {"Egg", "Apple", "Peach", "Lemon", "Tomato", "Crop", "SunFlower"};
}  // namespace

// Returns 0 before the first Look, when there is no state to read; BuildingsBought and
// GoodsProduced do the same.
long long AutoPlayer::FarmCoinsSpent() const { return state_.is_object() ? Flow("subtracted", "Coin") : 0; }

int AutoPlayer::BuildingsBought() const {
  int n = 0;
  if (state_.is_object() && state_["farm"].is_object())
    for (const auto& b : state_["farm"]["buildings"]) n += b["state"] == "Purchased";
  // Counts what is purchased now, including buildings that came with a loaded save. A level's own
  // purchases are the difference FinishLevel takes.
  return n;
}

long long AutoPlayer::GoodsProduced() const {
  long long n = 0;
  if (state_.is_object())
    for (const char* g : kGoods) n += Flow("added", g);
  return n;
}

// A sensible player looks in between levels to buy and collect, and during a level when the
// field leaves nothing to do and a building has come within the coins.
bool AutoPlayer::WantsFarm(bool betweenLevels) const {
  const Json& farm = state_["farm"];
  if (!farm.is_object() || !farm.value("initialized", false)) return false;
  // A building within reach is worth a visit between levels at once, but during a level only after
  // the pause set by the last visit. Goods alone are no reason to leave a level that is running.
  if (farm.value("hasBuildingsReady", false))
    return betweenLevels || state_["frame"].get<long long>() >= nextFarmVisit_;
  if (!betweenLevels) return false;
  for (const auto& b : farm["buildings"])
    if (b["production"] == "ProductReady") return true;
  return false;
}

// Drags the farm camera until the building's centre is well on screen; false when it cannot.
bool AutoPlayer::BringIntoView(const Json& building) {
  // A copy that is refreshed after each drag, since looking replaces the state and the camera has
  // moved.
  Json b = building;
  for (int i = 0; i < 5; ++i) {
    const Json at = b["screen"];
    if (at.is_null()) return false;
    double x = at[0].get<double>(), y = at[1].get<double>();
    if (x > 140 && x < 940 && y > 300 && y < 1500) return true;
    // The ground under the finger follows it: the finger moves from the building's side of the
    // screen towards the middle, at most half a screen at a time, low on the screen where no
    // panel stands.
    double dx = std::clamp(540 - x, -450.0, 450.0), dy = std::clamp(1000 - y, -600.0, 600.0);
    DragPoints(Json::array({540 - dx / 2, 1250 - dy / 2}), Json::array({540 + dx / 2, 1250 + dy / 2}));
    Look();
    Json moved;
    for (const auto& o : state_["farm"]["buildings"])
      if (o["id"] == b["id"]) moved = o;
    // The same screen position after a drag means the camera cannot go further, so more drags
    // would be wasted.
    if (moved.is_null() || moved["screen"] == at) return false;  // the camera is at its edge
    b = moved;
  }
  return false;
}

// The confirmation the bot's own tap asked for (fog, litter): pay, or leave it when the coins
// do not reach (the popup then stays open and shakes).
bool AutoPlayer::ConfirmFarmPurchase() {
  const std::string window = "ConfirmPurchasePopup(Clone)/Window/";
  if (ClickElement(window + "PurchaseButton")) {
    Wait(1.0);
    Look();
    // The popup closing is the sign that the purchase went through. In the other case it is
    // cancelled below, so it does not cover the farm; both ways count as an action.
    if (!IsPopupOpen(state_, "ConfirmPurchasePopup")) return true;
  }
  if (!ClickElement(window + "CancelButton")) ClickElement(window + "CloseButton");
  Wait(0.5);
  return true;
}

// The open litter panel: cleaned for its price when the coins reach, else the litter's
// building rests a while.
bool AutoPlayer::CleanLitter() {
  bool open = false;
  for (const auto& p : state_["panels"]) open = open || p == "LitterPanel";
  if (!open) return false;
  const Json& farm = state_["farm"];
  for (const auto& l : farm["litter"]) {
    if (!l.value("panel", false)) continue;
    long long coins = state_["bank"].value("Coin", 0LL);
    if (l["cost"].value("currency", "") == "Coin" && l["cost"].value("amount", 0LL) <= coins) {
      for (const auto& e : Ui()) {
        std::string path = Str(e, "path");
        if (path.find("LitterPanel") != std::string::npos && EndsWith(path, "/PurchaseButton") &&
            e.value("interactable", false)) {
          Ok("click " + path);
          Wait(0.8);
          return true;
        }
      }
    }
    // The building under the litter rests for 3600 frames. The method then returns false, so
    // PlayFarm can turn to another building in the same step.
    if (l["building"].is_string())
      farmResting_[l["building"].get<std::string>()] = state_["frame"].get<long long>() + static_cast<long long>(60 * kFps);
  }
  return false;
}

bool AutoPlayer::PlayFarm() {
  // Counts actions across steps and ends a visit after 40, whatever is left to do. Act resets the
  // count when this method reports that it is finished.
  if (++farmActs_ > 40) return false;  // a visit is short
  const Json& popups = state_["popups"];
  if (!popups.empty() && popups.back() == "ConfirmPurchasePopup") return ConfirmFarmPurchase();
  if (CleanLitter()) return true;
  if (!popups.empty() && popups.back() == "SkinSelectPopup") {
    // The cheapest skin for sale: its tile is picked, then bought (the first one buys the building).
    const std::string prefix = "SkinSelectPopup(Clone)/Window/Skins/";
    const std::string face = "/UnlockUnsel_Folder/SkinCostText";
    std::string best;
    long long bestCost = 0, coins = state_["bank"].value("Coin", 0LL);
    for (const auto& e : Ui()) {
      std::string path = Str(e, "path");
      size_t at = path.find(prefix);
      if (at == std::string::npos || !EndsWith(path, face)) continue;
      long long cost = ShownAmount(Str(e, "text"));
      // The price text lies inside its tile, so cutting its tail off the path gives the tile to
      // click. A text without a number yields -1 and is passed over; of equal prices the first is
      // kept.
      if (cost >= 0 && cost <= coins && (best.empty() || cost < bestCost))
        best = path.substr(0, path.size() - face.size()), bestCost = cost;
    }
    if (!best.empty()) {
      Ok("click " + best);
      // Two frames let the choice take effect before the UI is read again to find the tile's buy
      // button. If that button is not there, the popup is closed so it does not come round again.
      Ok("frames 2");
      if (!ClickElement(best + "/BuyButton")) ClickElement("SkinSelectPopup(Clone)/Window/CloseButton");
    } else {
      ClickElement("SkinSelectPopup(Clone)/Window/CloseButton");
    }
    Wait(1.0);
    return true;
  }
  // A copy: bringing a building into view looks at the game again.
  const Json farm = state_["farm"];
  if (!farm.is_object()) return false;
  const long long frame = state_["frame"].get<long long>();
  auto resting = [&](const Json& b) {
    auto it = farmResting_.find(b["id"].get<std::string>());
    return it != farmResting_.end() && frame < it->second;
  };
  auto tap = [&](const Json& b) {
    if (!BringIntoView(b)) return false;
    // Taken after the building is in view, because the dragging there looks at the game again.
    // Popups, panels and the building's own state together show whether the tap did anything.
    const Json before = Json::array({state_["popups"], state_["panels"], b["state"], b["production"]});
    if (!Ok("tap-object " + b["id"].get<std::string>()).value("ok", false)) return false;
    Wait(0.8);
    Look();
    // A tap that changed nothing (fog not yet for sale over it): leave the building a while.
    Json now;
    for (const auto& o : state_["farm"]["buildings"])
      if (o["id"] == b["id"]) now = Json::array({state_["popups"], state_["panels"], o["state"], o["production"]});
    // The tap still counts as an action. The rest of 3600 frames keeps the next step from choosing
    // the same building again.
    if (now == before) farmResting_[b["id"].get<std::string>()] = frame + static_cast<long long>(60 * kFps);
    return true;
  };
  // Finished goods come before purchases.
  for (const auto& b : farm["buildings"])
    if (b["production"] == "ProductReady" && !resting(b) && tap(b)) return true;
  // Buy the cheapest building the coins reach.
  Json best;
  for (const auto& b : farm["buildings"])
    if (b["state"] == "Available" && b.value("affordable", false) && !resting(b) &&
        (best.is_null() || b["target"]["amount"].get<long long>() < best["target"]["amount"].get<long long>()))
      best = b;
  if (!best.is_null() && tap(best)) return true;
  return false;
}

// ---- The step --------------------------------------------------------------------------

void AutoPlayer::Step() {
  Look();
  Act();
}

void AutoPlayer::Act() {
  if (ReadStory()) return;
  if (FollowTutorial()) return;
  // The skin popup is the farm's own business; every other popup is taken as it comes.
  const Json& popups = state_["popups"];
  // If PlayFarm declines, because the visit has used up its actions, the condition fails and
  // HandlePopup deals with the popup like any other.
  if (state_["gameState"] == "Farm" && !popups.empty() &&
      (popups.back() == "SkinSelectPopup" || popups.back() == "ConfirmPurchasePopup") && PlayFarm())
    return;
  if (HandlePopup()) return;
  if (ShipMissions()) return;
  if (state_["gameState"] == "Farm") {
    if (PlayFarm()) return;
    // The visit is over. The count starts again for the next one, and the next visit during a
    // level waits at least 3600 frames.
    farmActs_ = 0;
    nextFarmVisit_ = state_["frame"].get<long long>() + static_cast<long long>(60 * kFps);
    if (!ClickElement("FieldOpenButton")) {
      Wait(0.5);
      return;
    }
    Wait(4.5);
    if (farmBetweenLevels_) {
      // The level had not been touched: it starts now.
      farmBetweenLevels_ = false;
      Look();
      // The clock restarts, so time on the farm is not charged to the level. The other starting
      // values stay, so coins spent and buildings bought on this visit still appear in the level's
      // line.
      if (level_) levelStartFrame_ = state_["frame"].get<long long>();
    }
    return;
  }
  if (!Field().value("running", false)) {
    Wait(0.5);
    return;
  }
  // A new level not yet touched: the farm first, so that it costs the field nothing.
  if (level_ && !levelTouched_ && farmVisitedBefore_ != level_->levelID && WantsFarm(true) &&
      ClickElement("FarmOpenButton")) {
    farmBetweenLevels_ = true;
    // Remembers the level, so each gets one visit before it starts even if the farm still has
    // something to offer on return. The click comes last in the condition because it already
    // leaves the field.
    farmVisitedBefore_ = level_->levelID;
    Wait(4.5);
    return;
  }
  // The first part that acts ends the step, so the order is the priority. Loose things and
  // upgrades come before workers, workers before a new box, and merging is the last resort because
  // it costs a worker.
  if (TapLoose() || RunAddons() || SendIdleWorkers() || BuyBox() || MakeRoom() || MergeIdle(true)) {
    idleWaits_ = 0;
    levelTouched_ = true;
    return;
  }
  // Nothing to do while the workers work: a good moment for the farm.
  if (WantsFarm(false)) {
    // Set before the click, so a button that cannot be pressed also delays the next attempt
    // instead of being tried on each idle step.
    nextFarmVisit_ = state_["frame"].get<long long>() + static_cast<long long>(60 * kFps);
    if (ClickElement("FarmOpenButton")) {
      Wait(4.5);
      return;
    }
  }
  // Else let the workers work (a little longer each time, up to 2 s).
  idleWaits_ = std::min(idleWaits_ + 1, 4);
  Wait(0.5 * idleWaits_);
}

std::vector<AutoplayLevel> AutoPlayer::Play(int levels, double levelCapSeconds,
                                            const std::function<void(const AutoplayLevel&)>& onLevel) {
  std::vector<AutoplayLevel> played;
  // Lines finished before this call are not reported again.
  size_t seen = finished_.size();
  while (static_cast<int>(played.size()) < levels) {
    Step();
    while (seen < finished_.size()) {
      played.push_back(finished_[seen++]);
      if (onLevel) onLevel(played.back());
    }
    // A level over its time ends the whole run, not just itself: it is recorded as not won and the
    // loop stops. The result can therefore hold fewer levels than asked for.
    if (level_ && static_cast<double>(state_["frame"].get<long long>() - levelStartFrame_) / kFps > levelCapSeconds) {
      FinishLevel(false);
      played.push_back(finished_.back());
      seen = finished_.size();
      if (onLevel) onLevel(played.back());
      break;
    }
  }
  return played;
}

bool AutoPlayer::PlayUntil(const std::function<bool(const Json& state)>& done, int maxSteps) {
  for (int i = 0; i < maxSteps; ++i) {
    // The condition is tested on a fresh state before acting, so nothing is done if it already
    // holds. The last action is followed by one more Look and test after the loop.
    Look();
    if (done(state_)) return true;
    Act();
  }
  Look();
  return done(state_);
}

bool AutoPlayer::FinishTutorials(int maxSteps) {
  return PlayUntil([](const Json& s) { return s["tutorial"].value("loaded", false) && s["tutorial"].value("finished", false); },
                   maxSteps);
}

// ---- The command -----------------------------------------------------------------------

void PrepareLaterStart(const std::string& dataDir) {
  namespace fs = std::filesystem;
  const fs::path file = fs::path(dataDir) / Save::SaveManager::FileName;
  if (fs::exists(file)) return;  // a save of its own: played as it is
  Tutorial::TutorialSaveData done;
  // The new save holds just this mark, so a game that starts at a later level is not led through
  // the tutorials first.
  done.AllTutorialFinished = true;
  engine::Json table;
  table[Tutorial::TutorialManager::SaveDataKey] = done;
  std::string text, reason;
  if (!Save::WriteSaveText(table, &text, &reason)) throw std::runtime_error("--start-level: " + reason);
  fs::create_directories(dataDir);
  std::ofstream out(file, std::ios::binary);
  out << text;
  // Flushing brings out write errors now instead of in the destructor, where they would go
  // unnoticed. A file that could not be opened is caught here as well.
  if (!out.flush()) throw std::runtime_error("--start-level: cannot write " + file.string());
}

bool StartAtLevel(HeadlessDriver& driver, int level, bool newGame) {
  auto* field = Manager::Games::FieldManager::Instance();
  if (!field) return false;
  auto* bank = BankSpace::BankManager::Instance();
  if (newGame && bank) {
    long long coins = 0;
    // Adds up the coin rewards of the levels skipped, so the player starts about as rich as if
    // they had been won: level 3 brings the rewards of 0, 1 and 2. Levels beyond the list come
    // from a template.
    for (int id = 0; id < level; ++id) {
      const std::string address = id < static_cast<int>(field->LevelList.size())
                                      ? field->LevelList[static_cast<size_t>(id)].LevelData
                                      : Field::LoadLevelTemplate(id).LevelData;
      if (auto data = Field::LoadLevelData(address))
        if (auto reward = data->GetReward(BankSpace::CurrencyType::Coin)) coins += reward->Amount;
    }
    if (coins > 0)
      bank->Add({BankSpace::CurrencyType::Coin, static_cast<int32_t>(std::min<long long>(coins, INT32_MAX))});
  }
  // The level is started only if it is not the current one; then the game must report ready again
  // before the bot may look.
  if (field->CurrentLevelID() != level && !field->StartLevel(level)) return false;
  return Json::parse(driver.Execute("until-ready")).value("ok", false);
}


int RunAutoplay(const AutoplayOptions& options, std::ostream& out) {
  engine::LogLevel logLevel = engine::Log::Level();
  engine::Log::SetLevel(engine::LogLevel::Warning);
  DriverOptions game = options.game;
  if (game.seed == 0) game.seed = 1;
  // Declared outside the driver's block, so it is destroyed after the driver.
  ScratchFolder scratch(game.dataDir, "autoplay");
  std::ofstream report;
  if (!options.reportFile.empty()) {
    report.open(options.reportFile);
    if (!report) {
      // The log level is put back before the throw, since the end of the function is not reached.
      engine::Log::SetLevel(logLevel);
      throw std::runtime_error("--report: cannot write " + options.reportFile);
    }
  }
  std::ostream& lines = report.is_open() ? static_cast<std::ostream&>(report) : out;
  // Must be read before PrepareLaterStart, which creates this very file; afterwards a new game
  // would look like an old one and get no coins for the skipped levels.
  const bool newGame = !std::filesystem::exists(std::filesystem::path(game.dataDir) / Save::SaveManager::FileName);
  // Level 0 is left out here but accepted further down: a start at 0 keeps its tutorials.
  if (options.startLevel > 0) PrepareLaterStart(game.dataDir);
  int code = 0;
  {
    HeadlessDriver driver(game);
    // TW_AUTOPLAY_TRACE=1 prints every command the bot sends (not the state it reads).
    const bool trace = std::getenv("TW_AUTOPLAY_TRACE") != nullptr;
    AutoPlayer bot([&](const std::string& line) {
      std::string answer = driver.Execute(line);
      // Waiting and moving commands are left out as well as the reads, so the trace shows
      // decisions. Answers are cut to 120 characters.
      if (trace && line != "state" && line != "ui" && line.rfind("seconds", 0) != 0 && line.rfind("frames", 0) != 0 &&
          line.rfind("move", 0) != 0)
        std::fprintf(stderr, "autoplay: %s -> %s\n", line.c_str(), answer.substr(0, 120).c_str());
      return answer.empty() ? Json() : Json::parse(answer);
    });
    bool playable = Json::parse(driver.Execute("until-ready")).value("ok", false);
    if (playable && options.startLevel >= 0) playable = StartAtLevel(driver, options.startLevel, newGame);
    if (!playable) {
      out << engine::Json{{"ok", false}, {"error", "the game did not become playable"}}.dump() << "\n";
      code = 1;
    } else {
      int won = 0;
      double seconds = 0;
      auto played = bot.Play(options.levels, options.levelCapSeconds, [&](const AutoplayLevel& l) {
        // Flushed per level, so a long run can be followed while it plays.
        lines << ToJson(l).dump() << "\n" << std::flush;
        if (options.levelCopy) *options.levelCopy << ToJson(l).dump() << "\n";
        won += l.won;
        seconds += l.seconds;
      });
      // The last level's reward is taken too, so a run on a data folder can go on from there.
      bot.PlayUntil(
          [](const Json& s) {
            for (const auto& p : s["popups"])
              if (p == "LevelFinishedPopup") return false;
            return true;
          },
          10);
      engine::Json summary;
      // True only when the number of levels won equals the number asked for; a level cut off by
      // the time limit makes it false and the exit code 1.
      summary["ok"] = won == options.levels;
      summary["levels"] = played.size();
      summary["won"] = won;
      summary["seconds"] = std::round(seconds * 10) / 10;
      summary["tutorialsFinished"] = bot.LastState()["tutorial"].value("finished", false);
      summary["missionsShipped"] = bot.MissionsShipped();
      summary["coinsFromMissions"] = bot.MissionCoins();
      summary["farm"] = {{"coinsSpent", bot.FarmCoinsSpent()},
                         {"buildingsBought", bot.BuildingsBought()},
                         {"goodsProduced", bot.GoodsProduced()}};
      out << summary.dump() << "\n";
      code = won == options.levels ? 0 : 1;
    }
    // Reached after a failed start too, so the game is told to quit in both cases before the
    // driver is destroyed.
    driver.Execute("quit");
  }
  engine::Log::SetLevel(logLevel);
  return code;
}

}  // namespace Tillwright::Driver

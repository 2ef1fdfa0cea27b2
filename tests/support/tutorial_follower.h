#pragma once
// Plays a new game through every tutorial by the driver alone, doing what each step's pointer
// and bubble ask for, and playing the field on whenever a step only waits for the game.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/scenario.h"

namespace tw_test {

class TutorialFollower {
 public:
  using Json = nlohmann::json;
  using Cell = std::pair<int, int>;

  explicit TutorialFollower(Scenario& s);

  Json Run(const std::string& line) {
    std::string out = driver_->Execute(line);
    return out.empty() ? Json() : Json::parse(out);
  }
  Json Ok(const std::string& line) {
    Json j = Run(line);
    EXPECT_TRUE(j.value("ok", false)) << line << " -> " << j.dump();
    return j;
  }
  Json State() { return Ok("state")["state"]; }

  static Cell CellOf(const Json& o) { return {o["cell"][0].get<int>(), o["cell"][1].get<int>()}; }
  static std::string CellArgs(Cell c) { return std::to_string(c.first) + " " + std::to_string(c.second); }
  static bool IsWorkable(const Json& o) {
    static const std::set<std::string> kinds{"resource", "goldSpawn", "lineBoost"};
    if (kinds.count(o["kind"].get<std::string>())) return true;
    return o["kind"] == "chest" && o.value("state", "") == "Idle";
  }
  static Json ObjectOn(const Json& field, Cell cell) {
    for (const auto& o : field["objects"])
      if (!o["cell"].is_null() && CellOf(o) == cell) return o;
    return nullptr;
  }
  static std::vector<Json> Objects(const Json& field, const std::string& kind) {
    std::vector<Json> out;
    for (const auto& o : field["objects"])
      if (o["kind"] == kind) out.push_back(o);
    return out;
  }
  // The field object of that name (the first of several copies), or null.
  static Json Named(const Json& field, const std::string& name) {
    for (const auto& o : field["objects"])
      if (o["name"] == name && !o["cell"].is_null()) return o;
    return nullptr;
  }
  static bool PopupOpen(const Json& state, const std::string& address) {
    for (const auto& p : state["popups"])
      if (p == address) return true;
    return false;
  }
  // The active UI element whose path ends with `tail`, or null.
  Json Element(const std::string& tail) {
    const Json ui = Ok("ui");
    for (const auto& e : ui["ui"]) {
      std::string path = e["path"];
      if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) return e;
    }
    return nullptr;
  }
  // A free cell beside `target`, or none.
  static std::optional<Cell> FreeNeighbour(const Json& field, Cell target) {
    std::set<Cell> cells, taken;
    for (const auto& c : field["cells"]) cells.insert({c[0].get<int>(), c[1].get<int>()});
    for (const auto& o : field["objects"])
      if (!o["cell"].is_null()) taken.insert(CellOf(o));
    for (Cell d : {Cell{-1, 0}, Cell{1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      Cell n{target.first + d.first, target.second + d.second};
      if (cells.count(n) && !taken.count(n)) return n;
    }
    return std::nullopt;
  }

  void TapScreen(const Json& point) {
    Ok("tap " + std::to_string(point[0].get<double>()) + " " + std::to_string(point[1].get<double>()));
  }
  void DragScreen(const Json& from, const Json& to) {
    auto xy = [](const Json& p) { return std::to_string(p[0].get<double>()) + " " + std::to_string(p[1].get<double>()); };
    Ok("press " + xy(from));
    Ok("frames 1");
    for (int i = 1; i <= 10; ++i) {
      double f = i / 10.0;
      double x = from[0].get<double>() + (to[0].get<double>() - from[0].get<double>()) * f;
      double y = from[1].get<double>() + (to[1].get<double>() - from[1].get<double>()) * f;
      Ok("move " + std::to_string(x) + " " + std::to_string(y));
      Ok("frames 1");
    }
    Ok("release");
    Ok("frames 2");
  }
  // Puts a worker (an idle one first) next to the object on `target`. False if none can go.
  bool SendWorkerTo(const Json& field, Cell target) {
    auto spot = FreeNeighbour(field, target);
    if (!spot) return false;
    auto workers = Objects(field, "worker");
    if (workers.empty()) return false;
    Json chosen = workers.front();
    for (const auto& w : workers)
      if (w["target"].is_null()) {
        chosen = w;
        break;
      }
    Ok("drag-cell " + CellArgs(CellOf(chosen)) + " " + CellArgs(*spot));
    return true;
  }

  // One round of plain play: collect, open boxes, set idle workers to work, buy a box when
  // nobody can work. Used while a step only waits for the game to get somewhere.
  void PlayRound() {
    Json state = State();
    if (PopupOpen(state, "LevelFinishedPopup")) {
      Ok("click LevelFinishedPopup(Clone)/Window/CollectButton");
      Ok("seconds 3.5");
      tried_.clear();
      return;
    }
    if (PopupOpen(state, "LoginBonusPopUp")) {
      Ok("click LoginBonusPopUp(Clone)/Window/CollectButton");
      Ok("seconds 1");
      return;
    }
    if (!state["popups"].empty()) {
      // Any other popup (an opened chest's): take what it offers and go on.
      std::string popup = state["popups"].back().get<std::string>() + "(Clone)/";
      const Json ui = Ok("ui");
      for (const auto& e : ui["ui"]) {
        std::string path = e["path"];
        if (path.find(popup) != std::string::npos && e.value("interactable", false) &&
            path.size() >= 6 && path.compare(path.size() - 6, 6, "Button") == 0) {
          Ok("click " + path);
          Ok("seconds 1");
          return;
        }
      }
    }
    Json field = state["field"];
    for (const auto& c : Objects(field, "collectable")) Ok("tap-cell " + CellArgs(CellOf(c)));
    for (const auto& b : Objects(field, "box")) Ok("tap-cell " + CellArgs(CellOf(b)));
    for (const auto& c : Objects(field, "chest"))
      if (c.value("state", "") != "Idle") Ok("tap-cell " + CellArgs(CellOf(c)));
    field = State()["field"];
    auto workers = Objects(field, "worker");
    for (const auto& w : workers) {
      if (!w["target"].is_null()) continue;
      for (const auto& o : field["objects"]) {
        if (!IsWorkable(o)) continue;
        std::string key = w["data"].get<std::string>() + "@" + o["name"].get<std::string>() + o["cell"].dump();
        if (tried_.count(key)) continue;
        auto spot = FreeNeighbour(field, CellOf(o));
        if (!spot) continue;
        Ok("drag-cell " + CellArgs(CellOf(w)) + " " + CellArgs(*spot));
        Ok("seconds 0.5");
        field = State()["field"];
        Json moved = ObjectOn(field, *spot);
        if (moved.is_null() || moved["target"].is_null()) tried_.insert(key);
        break;
      }
    }
    bool busy = false;
    for (const auto& w : Objects(field, "worker"))
      if (!w["target"].is_null()) busy = true;
    if (!busy && Objects(field, "box").empty()) {
      Json button = Element("HUDCanvas/GeneratorButton");
      if (!button.is_null() && button["interactable"].get<bool>()) {
        Ok("click HUDCanvas/GeneratorButton");
        Ok("seconds 0.5");
      }
    }
    Ok("seconds 1");
  }

  // Does what the shown step wants once; false when the step only waits for the game.
  bool ActOnStep(const Json& state) {
    const Json& t = state["tutorial"];
    const Json& field = state["field"];
    const Json& targets = t["pointerTargets"];
    const Json& screen = t["pointerScreen"];
    if (t["pointer"].get<bool>() && !targets.empty()) {
      std::string last = targets.back();
      Json lastObject = Named(field, last);
      if (targets.size() >= 2 && !lastObject.is_null() && lastObject["kind"] == "worker") {
        // Merge: drag the first target onto the last.
        if (!screen.front().is_null() && !screen.back().is_null()) {
          DragScreen(screen.front(), screen.back());
          return true;
        }
      }
      if (!lastObject.is_null() && (IsWorkable(lastObject) || (lastObject["kind"] == "chest" && targets.size() >= 2))) {
        // A step that wants a worker at work on its target.
        Json stateBefore = lastObject;
        if (SendWorkerTo(field, CellOf(lastObject))) return true;
        return false;
      }
      if (!screen.back().is_null()) {
        TapScreen(screen.back());
        return true;
      }
    }
    if (t["bubble"].get<bool>()) {
      Json bubble = Element("TutorialSpeechBubble");
      if (!bubble.is_null() && bubbleTaps_ < 3) {
        ++bubbleTaps_;
        const Json& r = bubble["rect"];
        TapScreen(Json::array({r[0].get<double>() + r[2].get<double>() / 2, r[1].get<double>() + r[3].get<double>() / 2}));
        return true;
      }
    }
    return false;
  }

  // Follows every tutorial; true once none is left.
  bool FollowAll(int maxSteps) {
    std::pair<Json, Json> lastStep;
    int sameStep = 0;
    for (int i = 0; i < maxSteps; ++i) {
      Json state = State();
      const Json& t = state["tutorial"];
      if (t["finished"].get<bool>()) return true;
      std::pair<Json, Json> step{t["tutorialId"], t["stepId"]};
      if (step != lastStep) {
        lastStep = step;
        sameStep = 0;
        bubbleTaps_ = 0;
      }
      ++sameStep;
      if (std::getenv("TW_FOLLOW_TRACE"))
        std::fprintf(stderr, "follow %d level %s: %s\n", i, state["field"]["levelID"].dump().c_str(), (t.dump()).c_str());
      if (!t["loaded"].get<bool>() || t["stepId"].is_null()) {
        Ok("seconds 0.5");
        continue;
      }
      // Only act a few times on one step, then let the game play on (a worker at work, a
      // chest unlocking) until the step moves.
      if (sameStep <= 4 && ActOnStep(state)) {
        Ok("seconds 0.5");
        continue;
      }
      PlayRound();
    }
    return State()["tutorial"]["finished"].get<bool>();
  }

 private:
  struct Access : Scenario {
    static std::unique_ptr<Tillwright::Driver::HeadlessDriver> Scenario::*Driver() { return &Access::driver; }
  };

  std::unique_ptr<Tillwright::Driver::HeadlessDriver>& driver_;
  std::set<std::string> tried_;
  int bubbleTaps_ = 0;
};

inline TutorialFollower::TutorialFollower(Scenario& s) : driver_(s.*Access::Driver()) {}

// Drives a started game (after until-ready) through every tutorial; true when all finished.
inline bool FollowTutorials(Scenario& s, int maxSteps = 200) { return TutorialFollower(s).FollowAll(maxSteps); }

}  // namespace tw_test

// The game played with the keyboard alone: the autoplay bot plays the first level and buys a
// farm building, but every tap, drag and click it asks for is turned into the keys a player
// would press (arrows to the cell, Tab to the button, Enter, Space to pick up and drop). Only
// looking (state, ui) and waiting pass through; any other command fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/bank_manager.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_input.h"
#include "farm/farm_keyboard_cursor.h"
#include "tests/support/scenario.h"
#include "ui/keyboard_navigator.h"

using nlohmann::json;
using tw_test::Scenario;

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class KeyboardPlay : public Scenario {
 protected:
  // The bot's command, played with keys. Answers as the driver would.
  json Play(const std::string& line) {
    std::vector<std::string> w = Words(line);
    if (w.empty()) return Run(line);
    const std::string& cmd = w[0];
    static const std::vector<std::string> looking = {"state", "ui", "frames", "seconds", "until-ready", "key"};
    for (const auto& l : looking)
      if (cmd == l) return Run(line);
    auto number = [&](size_t i) { return std::stod(w.at(i)); };
    if (cmd == "tap") return TapAt({static_cast<float>(number(1)), static_cast<float>(number(2))});
    if (cmd == "tap-cell") return CellAction(static_cast<int>(number(1)), static_cast<int>(number(2)), "enter");
    if (cmd == "drag-cell") {
      json a = CellAction(static_cast<int>(number(1)), static_cast<int>(number(2)), "space");
      if (!a.value("ok", false)) return a;
      json b = CellAction(static_cast<int>(number(3)), static_cast<int>(number(4)), "space");
      Run("frames 2");
      return b;
    }
    if (cmd == "click") return Click(line.substr(6));
    if (cmd == "tap-object") return FarmObject(w.at(1));
    // A drag by points: a worker dragged over the field, or the farm's ground moved by a finger.
    if (cmd == "press") {
      pressAt_ = {static_cast<float>(number(1)), static_cast<float>(number(2))};
      moveTo_ = pressAt_;
      return Run("frames 0");
    }
    if (cmd == "move") {
      moveTo_ = {static_cast<float>(number(1)), static_cast<float>(number(2))};
      return Run("frames 0");
    }
    if (cmd == "release") return DragByPoints();
    refused_.push_back(line);
    return {{"ok", false}, {"error", "not played with keys: " + line}};
  }

  json Keyboard() { return State()["keyboard"]; }
  json Key(const std::string& names) { return Ok("key " + names); }

  // Tab until the button has the focus; false when the walk never reaches it.
  bool FocusOn(const engine::Selectable* target) {
    const size_t stops = Tillwright::UI::KeyboardNavigator::Focusables().size() + 2;
    for (size_t i = 0; i <= stops; ++i) {
      if (Tillwright::UI::KeyboardNavigator::Instance()->Focused() == target) return true;
      Key("tab");
    }
    return false;
  }
  // The focus back on the world's cursor (the walk's stop after the last button).
  bool FocusOnWorld() { return FocusOn(nullptr); }

  json TapAt(engine::Vec2 p) {
    engine::Selectable* s = engine::UiInput::SelectableAt(p);
    if (s) {
      if (!FocusOn(s)) return Refuse("tap: the button at the point is not in the Tab walk");
      return Key("enter");
    }
    if (engine::UiInput::IsOverUi(p)) {
      // A layer that takes a tap anywhere (the tutorial's bubble, the story): Enter on the world.
      FocusOnWorld();
      return Key("enter");
    }
    json s0 = State();
    if (s0["gameState"] == "Farm") {
      auto* cursor = Tillwright::UI::KeyboardNavigator::Instance()->ActiveCursor();
      if (!cursor) return Refuse("tap: no cursor on the farm");
      std::string best;
      float bestD = 1e9f;
      for (const auto& t : cursor->Targets())
        if (float d = (t.tap - p).Length(); d < bestD) bestD = d, best = t.name;
      return FarmObject(best);
    }
    // The cell whose middle is nearest the point.
    auto* cursor = Tillwright::UI::KeyboardNavigator::Instance()->ActiveCursor();
    if (!cursor) return Refuse("tap: no cursor on the field");
    std::string best;
    float bestD = 1e9f;
    for (const auto& t : cursor->Targets())
      if (float d = (t.tap - p).Length(); d < bestD) bestD = d, best = t.name;
    int x = 0, y = 0;
    if (std::sscanf(best.c_str(), "%d,%d", &x, &y) != 2) return Refuse("tap: no cell near the point");
    return CellAction(x, y, "enter");
  }

  // Arrows to the cell, then the key.
  json CellAction(int x, int y, const std::string& key) {
    if (!Tillwright::UI::KeyboardNavigator::Instance()->Holding() && !FocusOnWorld())
      return Refuse("the world cannot take the focus");
    for (int i = 0; i < 40; ++i) {
      json at = Keyboard()["cursor"];
      if (!at.is_array()) return Refuse("no field cursor");
      int cx = at[0].get<int>(), cy = at[1].get<int>();
      if (cx == x && cy == y) return Key(key);
      // Along x first; a row without the cell that way is passed along y.
      std::string step = cx < x ? "right" : cx > x ? "left" : cy < y ? "up" : "down";
      Key(step);
      if (Keyboard()["cursor"] == at) Key(cy < y ? "up" : cy > y ? "down" : cx < x ? "right" : "left");
    }
    return Refuse("the cursor did not reach the cell " + std::to_string(x) + "," + std::to_string(y));
  }

  json Click(const std::string& path) {
    for (engine::Selectable* s : Tillwright::UI::KeyboardNavigator::Focusables()) {
      std::string full;
      for (const engine::GameObject* g = s->gameObject(); g; g = g->parent())
        full = full.empty() ? g->name() : g->name() + "/" + full;
      if (full == path || EndsWith(full, "/" + path)) {
        if (FocusOn(s)) return Key("enter");
        break;  // covered meanwhile (a tutorial step began): the tap lands on what covers it

      }
    }
    // Not a button: a tap on its middle.
    const json ui = Ok("ui")["ui"];
    for (const auto& e : ui) {
      std::string p = e["path"];
      if (p == path || EndsWith(p, "/" + path)) {
        const json& r = e["rect"];
        return TapAt({r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2});
      }
    }
    return {{"ok", false}, {"error", "click: no UI element at " + path}};
  }

  // Arrows on the farm towards the object, then Enter.
  json FarmObject(const std::string& name) {
    if (!FocusOnWorld()) return Refuse("the farm cannot take the focus");
    auto* nav = Tillwright::UI::KeyboardNavigator::Instance();
    for (int i = 0; i < 30; ++i) {
      auto* cursor = nav->ActiveCursor();
      if (!cursor) return Refuse("no farm cursor");
      auto at = cursor->Current();
      if (!at) return Refuse("the farm cursor stands on nothing");
      if (at->name == name) return Key("enter");
      engine::Vec2 goal{};
      bool found = false;
      for (const auto& t : cursor->Targets())
        if (t.name == name) goal = t.tap, found = true;
      if (!found) return {{"ok", false}, {"error", "tap-object: no active object " + name}};
      engine::Vec2 d = goal - at->tap;
      Key(std::abs(d.x) > std::abs(d.y) ? (d.x > 0 ? "right" : "left") : (d.y > 0 ? "down" : "up"));
    }
    return Refuse("the farm cursor did not reach " + name);
  }

  json DragByPoints() {
    engine::Vec2 from = pressAt_, to = moveTo_;
    auto* cursor = Tillwright::UI::KeyboardNavigator::Instance()->ActiveCursor();
    if (State()["gameState"] == "Farm") {
      // The ground follows the finger: the cursor steps the other way, and the camera with it.
      engine::Vec2 d = from - to;
      if (d.Length() < 20) return Run("frames 0");
      return Key(std::abs(d.x) > std::abs(d.y) ? (d.x > 0 ? "right" : "left") : (d.y > 0 ? "down" : "up"));
    }
    if (!cursor) return Refuse("drag: no field cursor");
    auto cellAt = [&](engine::Vec2 p) {
      std::string best;
      float bestD = 1e9f;
      for (const auto& t : cursor->Targets())
        if (float d = (t.tap - p).Length(); d < bestD) bestD = d, best = t.name;
      return best;
    };
    int fx = 0, fy = 0, tx = 0, ty = 0;
    if (std::sscanf(cellAt(from).c_str(), "%d,%d", &fx, &fy) != 2 || std::sscanf(cellAt(to).c_str(), "%d,%d", &tx, &ty) != 2)
      return Refuse("drag: no cells under the points");
    json a = CellAction(fx, fy, "space");
    if (!a.value("ok", false)) return a;
    return CellAction(tx, ty, "space");
  }

  json Refuse(const std::string& why) {
    refused_.push_back(why);
    return {{"ok", false}, {"error", why}};
  }

  Tillwright::Driver::AutoPlayer KeyBot() {
    return Tillwright::Driver::AutoPlayer([this](const std::string& line) { return Play(line); });
  }

  engine::Vec2 pressAt_{}, moveTo_{};
  std::vector<std::string> refused_;
};

TEST_F(KeyboardPlay, TheFirstLevelAndAFarmPurchaseWithKeysAlone) {
  Start();
  Ok("until-ready");
  auto bot = KeyBot();
  ASSERT_TRUE(bot.PlayUntil([](const json& s) { return s["field"]["levelID"] == 1 && s["field"]["running"] == true; },
                            4000))
      << "the first level was not won with keys";
  ASSERT_FALSE(bot.Finished().empty());
  EXPECT_TRUE(bot.Finished().front().won);
  EXPECT_EQ(bot.Finished().front().levelID, 0);

  // Coins for the first building; the bot goes to the farm and buys it, with keys.
  json farm = State()["farm"];
  int price = 0;
  for (const auto& b : farm["buildings"])
    if (b["state"] == "Available") price = std::max(price, b["skins"][0]["cost"]["amount"].get<int>());
  ASSERT_GT(price, 0);
  BankSpace::BankManager::Instance()->Add(BankSpace::CurrencyAmount(BankSpace::CurrencyType::Coin, price));
  EXPECT_TRUE(bot.PlayUntil(
      [](const json& s) {
        for (const auto& b : s["farm"]["buildings"])
          if (b["state"] == "Purchased") return true;
        return false;
      },
      3000))
      << "no building was bought with keys";
  EXPECT_GE(bot.BuildingsBought(), 1);
  for (const auto& r : refused_) ADD_FAILURE() << "needed more than keys: " << r;
}

TEST_F(KeyboardPlay, TabWalksTheHudEnterOpensAPopupThatTakesTheFocusAndEscapeClosesIt) {
  json save;
  save["TutorialSaveData"] = {{"AllTutorialFinished", true}, {"CurrentTutorialTemplateId", -1}, {"CurrentTutorialStepId", -1}};
  save["FieldSaveData"] = {{"LevelSaveData", {{"LevelID", 0}, {"CurrentBoxID", 0}, {"Fresh", true}}}};
  std::ofstream(DataFile("saveData.game")) << save.dump();
  Start();
  Ok("until-ready");
  Ok("seconds 1");
  EXPECT_FALSE(Keyboard()["used"].get<bool>()) << "no ring before a key";

  // Shift+Tab from the world goes to the last button; Tab from the last one back to the world.
  json k = Key("shift-tab")["keyboard"];
  ASSERT_TRUE(k["focus"].is_string());
  EXPECT_TRUE(Key("tab")["keyboard"]["focus"].is_null());
  // Every HUD button is a stop of the walk, the settings button among them.
  std::vector<std::string> walk;
  for (int i = 0; i < 20; ++i) {
    json f = Key("tab")["keyboard"]["focus"];
    if (f.is_null()) break;
    walk.push_back(f);
  }
  EXPECT_NE(std::find(walk.begin(), walk.end(), "HUDCanvas/SettingsButton"), walk.end());
  EXPECT_NE(std::find(walk.begin(), walk.end(), "HUDCanvas/GeneratorButton"), walk.end());
  for (size_t i = 0; i < walk.size() && Keyboard()["focus"] != "HUDCanvas/SettingsButton"; ++i) Key("tab");
  ASSERT_EQ(Keyboard()["focus"], "HUDCanvas/SettingsButton");

  Key("enter");
  Ok("seconds 0.5");
  ASSERT_EQ(State()["popups"], json::array({"SettingsPopup"}));
  json focus = Keyboard()["focus"];
  ASSERT_TRUE(focus.is_string());
  EXPECT_NE(focus.get<std::string>().find("SettingsPopup(Clone)/"), std::string::npos) << focus;
  // The walk stays inside the popup: the HUD lies under its veil.
  for (int i = 0; i < 12; ++i) {
    std::string f = Key("tab")["keyboard"]["focus"];
    EXPECT_NE(f.find("SettingsPopup(Clone)/"), std::string::npos) << f;
  }
  Key("escape");
  Ok("seconds 0.5");
  EXPECT_TRUE(State()["popups"].empty());

  // A key the game does not know changes nothing.
  const int frame = State()["frame"];
  json bad = Run("key enter jump");
  EXPECT_FALSE(bad.value("ok", true));
  EXPECT_NE(bad.value("error", "").find("shift-tab"), std::string::npos) << bad;
  EXPECT_EQ(State()["frame"], frame);
}

}  // namespace

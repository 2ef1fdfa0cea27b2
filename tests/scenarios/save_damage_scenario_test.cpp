// Damaged save files as a crash, a bad disk or a curious player leave them: for each, the game
// starts and comes back with the backup's state (or at worst the backup's level started
// afresh), never a worse state than the backup's.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/scenario.h"

namespace {

using Json = nlohmann::ordered_json;

// The defaults mean "not found": a boot that ends without a field keeps level -1 and so can never
// equal the expected outcome.
struct Outcome {
  int level = -1;
  int coins = -1, diamonds = -1;
  int resources = 0;  // resources standing on the field: the level can still be won
};

// Reads only what a lost save would change. A state without a running level returns the defaults
// early, since the bank and the objects are compared only together with a level.
Outcome Look(const nlohmann::json& state) {
  Outcome o;
  if (!state.contains("field") || !state["field"].is_object() || state["field"]["levelID"].is_null()) return o;
  o.level = state["field"]["levelID"].get<int>();
  o.coins = state["bank"].value("Coin", -1);
  o.diamonds = state["bank"].value("Diamond", -1);
  for (const auto& obj : state["field"]["objects"]) o.resources += obj["kind"] == "resource";
  return o;
}

// The cases share good_, which is written once because playing two levels for each case would be
// slow. No case may change it: it is the source of the damaged files, and the backup beside them.
class SaveDamage : public tw_test::Scenario {
 protected:
  // A game saved on its third level with coins in the bank, written once for every case.
  static void SetUpTestSuite() {
    engine::Log::SetLevel(engine::LogLevel::Off);
    std::string dir = tw_test::FreshDataDir("save_damage_good");
    Tillwright::Driver::DriverOptions o;
    o.dataDir = dir;
    o.startTime = "2026-12-23T10:00:00Z";
    o.language = "en";
    o.seed = 7;
    Tillwright::Driver::HeadlessDriver driver(o);
    // The bot wants JSON for each command, but the driver may answer with an empty string, on
    // which parse would throw; that becomes null instead.
    Tillwright::Driver::AutoPlayer bot([&](const std::string& line) {
      std::string out = driver.Execute(line);
      return out.empty() ? nlohmann::json() : nlohmann::json::parse(out);
    });
    // Level IDs count from 0, so with two levels won the field stands on ID 2, the value the next
    // step waits for.
    bot.Play(2, 1800);
    // On into the third level, with work on the field.
    bot.PlayUntil([](const nlohmann::json& s) { return s["field"]["levelID"] == 2 && Look(s).resources > 0; }, 2000);
    driver.Execute("until-ready");
    driver.Execute("pause");
    driver.Execute("resume");
    // Copied before the quit, so nothing the quit does to the file gets into the good save.
    good_ = new std::string(tw_test::ReadFile(dir + "/saveData.game"));
    driver.Execute("quit");
  }
  static void TearDownTestSuite() {
    delete good_;
    good_ = nullptr;
  }
  static std::string* good_;

  // Starts from an emptied folder, so no case sees files of the one before. The streams are
  // temporaries and close at the end of their statements, so both files are complete before Start.
  // The fixed start time keeps the outcomes comparable, and the driver is gone before the next
  // call clears the folder.
  Outcome BootOn(const std::string& file, const std::string& backup) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::ofstream(DataFile("saveData.game"), std::ios::binary) << file;
    std::ofstream(DataFile("saveData.game.bak"), std::ios::binary) << backup;
    Start("2026-12-23T10:05:00Z");
    Ok("until-ready 3000");
    Outcome o = Look(State());
    Ok("quit");
    driver.reset();
    return o;
  }
};

std::string* SaveDamage::good_ = nullptr;

// The good save with one member changed (a JSON pointer; null erases it).
std::function<std::string(const Json&)> Member(std::string pointer, Json value, bool erase = false) {
  // Captures by value, because the returned function is called long after Member has returned. It
  // edits a copy, so the damage of one case never adds to another's.
  return [=](const Json& good) {
    Json j = good;
    Json::json_pointer p(pointer);
    // Only the flag erases; a null value without it is written as null. Erasing goes by key, so
    // the pointer must end in a member of an object, not in an index such as /BankSaveDatas/0.
    if (erase) j[p.parent_pointer()].erase(p.back());
    else j[p] = value;
    return j.dump();
  };
}

TEST_F(SaveDamage, EveryDamagedFileGivesTheBackupsStateOrBetter) {
  ASSERT_FALSE(good_->empty());
  const Json good = Json::parse(*good_);
  // The yardstick is a boot on the undamaged file, not the bot's last state, so whatever loading
  // itself changes is in both sides of the comparison.
  const Outcome expected = BootOn(*good_, *good_);
  // A fresh game starts on level 0, and a lost bank could read as 0 coins. With zeros expected,
  // such losses would pass unnoticed.
  ASSERT_GT(expected.level, 0);
  ASSERT_GT(expected.coins, 0);
  ASSERT_GT(expected.resources, 0);

  // Where the coins are kept in the bank's list.
  std::string coin;
  const auto& balances = good["BankSaveData"]["BankSaveDatas"];
  for (size_t i = 0; i < balances.size(); ++i)
    if (balances[i]["CurrencyType"] == 0) coin = "/BankSaveData/BankSaveDatas/" + std::to_string(i);
  ASSERT_FALSE(coin.empty());
  const std::string level = "/FieldSaveData/LevelSaveData", resources = "/FieldSaveData/ResourcesSaveDatas";

  // The name is more than a label: the loop at the end picks its exceptions by it. Cases that
  // damage raw bytes ignore the argument of make and work on their own copy of the text.
  struct Case {
    std::string name;
    std::function<std::string(const Json&)> make;
  };
  std::vector<Case> cases;
  const std::string& text = *good_;
  for (size_t cut : {size_t{1}, text.size() / 4, text.size() / 2, text.size() - 1})
    cases.push_back({"truncated at " + std::to_string(cut), [=](const Json&) { return text.substr(0, cut); }});
  // Bit flips in the names of the members the game cannot do without, and in the syntax.
  for (const char* key : {"\"LevelSaveData\"", "\"LevelID\"", "\"ResourcesSaveDatas\"", "\"BankSaveDatas\"",
                          "\"Amount\"", "\"CurrencyType\""}) {
    size_t at = text.find(key);
    if (at == std::string::npos) continue;
    // Offset 0 turns the opening quote into &, which breaks the syntax. Offset 2 hits the second
    // letter and leaves valid JSON with a strange name: e (0x65) ^ 0x04 is a (0x61), so
    // LevelSaveData becomes LavelSaveData.
    for (size_t k : {size_t{0}, size_t{2}})
      cases.push_back({std::string("bit flip in ") + key + " at " + std::to_string(k), [=](const Json&) {
                         std::string t = text;
                         t[at + k] = static_cast<char>(t[at + k] ^ 0x04);
                         return t;
                       }});
  }
  // 0x20 swaps the kind of bracket: { (0x7B) becomes [ (0x5B) and } becomes ], while the colon
  // turns into a control character. The search for { starts at 1 to get past the root's own brace.
  for (size_t at : {text.find('{', 1), text.find('['), text.find(':'), text.rfind('}')})
    cases.push_back({"bit flip at " + std::to_string(at), [=](const Json&) {
                       std::string t = text;
                       t[at] = static_cast<char>(t[at] ^ 0x20);
                       return t;
                     }});
  // Wrong types, member by member.
  const Json wrong[] = {"x", Json::object(), Json::array(), nullptr, 1.5, true};
  // Six values for each member. Some have the right type but are empty, such as {} for the level
  // record or [] for the resources, so a check of types alone does not catch them.
  for (const std::string& pointer :
       {level, level + "/LevelID", level + "/CurrentBoxID", resources, resources + "/0",
        resources + "/0/CurrentHealth", std::string("/FieldSaveData/WorkerSaveDatas"),
        std::string("/FieldSaveData/ChestSaveDatas"), std::string("/BankSaveData/BankSaveDatas"), coin,
        coin + "/Amount", coin + "/CurrencyType", std::string("/TimeManagerSaveData/LastLogout"),
        std::string("/TutorialSaveData"), std::string("/StatisticSaveData/LevelUps")})
    for (const Json& value : wrong)
      cases.push_back({pointer + " = " + value.dump(), Member(pointer, value)});
  for (const std::string& pointer : {level, level + "/LevelID", resources, std::string("/BankSaveData/BankSaveDatas"),
                                     coin + "/Amount", std::string("/FieldSaveData"), std::string("/BankSaveData")})
    cases.push_back({pointer + " missing", Member(pointer, nullptr, true)});
  // Valid JSON with the right types throughout; only the field's content shows that the level has
  // nothing left to win.
  cases.push_back({"no resources left", Member(resources, Json::array())});
  // Huge and negative numbers.
  for (const Json& n : {Json(1e19), Json(2147483648LL), Json(-1), Json(-2147483648LL)}) {
    cases.push_back({"LevelID " + n.dump(), Member(level + "/LevelID", n)});
    cases.push_back({"coins " + n.dump(), Member(coin + "/Amount", n)});
    cases.push_back({"health " + n.dump(), Member(resources + "/0/CurrentHealth", n)});
    cases.push_back({"position " + n.dump(), Member(resources + "/0/Position_X", n)});
  }
  // Nesting.
  cases.push_back({"deep level record", [=](const Json& g) {
                     // Both dumps are compact and keep the member order, so the record's text is
                     // found word for word in the whole. A parser that recurses once per bracket
                     // could run out of stack here.
                     std::string t = g.dump(), record = g[Json::json_pointer(level)].dump();
                     return t.replace(t.find(record), record.size(), std::string(100000, '[') + std::string(100000, ']'));
                   }});
  cases.push_back({"deep unknown record", [=](const Json& g) {
                     std::string deep = std::string(50, '[') + std::string(50, ']');
                     return g.dump().insert(1, "\"Unknown\":{\"x\":" + deep + "},");
                   }});
  // Duplicates.
  cases.push_back({"duplicate Amount", [=](const Json& g) {
                     // Drops the entry's closing brace and appends a second Amount. A reader that
                     // lets the last one win would get -5, and this case is not among those
                     // excused from the coin check.
                     std::string t = g.dump();
                     std::string entry = g[Json::json_pointer(coin)].dump();
                     std::string twice = entry.substr(0, entry.size() - 1) + ",\"Amount\":-5}";
                     return t.replace(t.find(entry), entry.size(), twice);
                   }});
  cases.push_back({"duplicate LevelID", [=](const Json& g) {
                     // The extra 0 goes in front, so here a reader that lets the first one win
                     // would fall back to level 0.
                     std::string t = g.dump();
                     return t.insert(t.find("\"LevelID\""), "\"LevelID\":0,");
                   }});
  cases.push_back({"duplicate record", [=](const Json& g) {
                     return g.dump().insert(1, "\"BankSaveData\":{\"BankSaveDatas\":[]},");
                   }});

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = BootOn(c.make(good), *good_);
    EXPECT_EQ(o.level, expected.level);
    // Balances below 0 are read as 0; nothing else may be lost.
    const bool negativeCoins = c.name == "coins -1" || c.name == "coins -2147483648";
    // In these two cases the coins are not compared at all; level and diamonds still are.
    if (!negativeCoins) { EXPECT_EQ(o.coins, expected.coins); }
    EXPECT_EQ(o.diamonds, expected.diamonds);
    // Not compared with the expected count, because a level started afresh may hold another number
    // of resources than the saved one.
    EXPECT_GT(o.resources, 0) << "the level cannot be won";
  }
}

}  // namespace

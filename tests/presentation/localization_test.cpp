/*
 * Checks the localization manager on a running scene, then the shipped string tables straight from
 * their files. The manager loads its tables on a later frame, at the start and again after a
 * change of language, so its tests tick before they read and fetch the table anew afterwards. A
 * lookup without usable text writes a placeholder into the table and returns it. The language is
 * shared static state, which is why it is set before and after each test of the fixture.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/csv.h"
#include "engine/runtime.h"
#include "engine/string_tables.h"
#include "presentation/localization_manager.h"

namespace {

using Tillwright::Manager::LocalizationManager;
using Tillwright::Manager::LocalizationTableNames;

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the manager is added, so that it loads the English tables even if another
    // test left a different language.
    engine::StringTables::SetLanguage("en");
    auto* go = rt.GetScene().CreateObject("GameManager");
    manager = go->AddComponent<LocalizationManager>();
    manager->Register();
  }
  // Two tests switch to German, and without this the setting would outlive them.
  void TearDown() override { engine::StringTables::SetLanguage("en"); }
  // Waits up to ten frames instead of a fixed one, so these tests do not depend on how fast the
  // tables arrive. The ASSERT ends this helper only, not the calling test.
  void Boot() {
    for (int i = 0; i < 10 && !manager->IsInitialized(); ++i) rt.Tick(1 / 60.f);
    ASSERT_TRUE(manager->IsInitialized());
  }

  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/localization", 1}};
  LocalizationManager* manager = nullptr;
};

TEST_F(LocalizationTest, InitializedOnceAllFourTablesArrived) {
  EXPECT_EQ(LocalizationManager::Instance(), manager);
  EXPECT_FALSE(manager->IsInitialized()) << "tables load on a later frame";
  rt.Tick(1 / 60.f);
  EXPECT_TRUE(manager->IsInitialized());
  for (auto t : {LocalizationTableNames::Story, LocalizationTableNames::BuildingNames,
                 LocalizationTableNames::General, LocalizationTableNames::Tutorial}) {
    ASSERT_NE(manager->GetTable(t), nullptr) << ToString(t);
    EXPECT_EQ(manager->GetTable(t)->TableCollectionName(), ToString(t));
  }
}

// The first lookup of an unknown key adds an entry with the placeholder as its text, so Count()
// rises by one. The second finds that entry and returns its text, which keeps the table from
// growing with repeated lookups.
TEST_F(LocalizationTest, MissingTextGivesPlaceholderAddedOnce) {
  Boot();
  auto table = manager->GetTable(LocalizationTableNames::Tutorial);
  const size_t before = table->Count();
  const std::string expected = "Translation missing for: title_tutorial_7_step_3";
  EXPECT_EQ(
      manager->GetLocalizedString(LocalizationTableNames::Tutorial, "title_tutorial_7_step_3"),
      expected);
  EXPECT_EQ(table->Count(), before + 1);
  ASSERT_NE(table->GetEntry("title_tutorial_7_step_3"), nullptr);
  EXPECT_EQ(table->GetEntry("title_tutorial_7_step_3")->LocalizedValue, expected);

  EXPECT_EQ(
      manager->GetLocalizedString(LocalizationTableNames::Tutorial, "title_tutorial_7_step_3"),
      expected);
  EXPECT_EQ(table->Count(), before + 1) << "the second lookup must not add again";
}

TEST_F(LocalizationTest, EmptyTextGivesPlaceholder) {
  Boot();
  auto table = manager->GetTable(LocalizationTableNames::General);
  table->AddEntry("blank_text", "");
  const size_t before = table->Count();
  EXPECT_EQ(manager->GetLocalizedString(LocalizationTableNames::General, "blank_text"),
            "Translation missing for: blank_text");
  // The key exists here, so the placeholder replaces its text in place and the count stays, unlike
  // the case of a missing key.
  EXPECT_EQ(table->Count(), before);
  EXPECT_EQ(table->GetEntry("blank_text")->LocalizedValue, "Translation missing for: blank_text");
}

TEST_F(LocalizationTest, ChangeOfLanguageReadsTheNewTables) {
  Boot();
  const std::string english = manager->GetLocalizedString(LocalizationTableNames::General, "Coin");
  // Reads the German file without the manager, which gives an independent value to compare with.
  auto german = engine::StringTables::ReadTable(engine::StringTables::TablePath("de", "General"),
                                                "General", "de");
  ASSERT_TRUE(engine::StringTables::SetLanguage("de"));
  rt.Tick(1 / 60.f);
  EXPECT_TRUE(manager->IsInitialized());
  // The table is asked for again because a pointer fetched before the switch could still belong to
  // English.
  EXPECT_EQ(manager->GetTable(LocalizationTableNames::General)->LocaleIdentifier(), "de");
  EXPECT_EQ(manager->GetLocalizedString(LocalizationTableNames::General, "Coin"),
            german->GetEntry("Coin")->LocalizedValue);
  // Rules out that both languages share one text, in which case the comparison above would prove
  // nothing.
  EXPECT_NE(manager->GetLocalizedString(LocalizationTableNames::General, "Coin"), english);
}

TEST_F(LocalizationTest, InstanceEndsWithItsObject) {
  Boot();
  rt.GetScene().Destroy(manager->gameObject());
  rt.Tick(1 / 60.f);
  EXPECT_EQ(LocalizationManager::Instance(), nullptr);
  // The static Get has to work without an instance too: it returns the same placeholder, so
  // callers need no check while the scene is torn down.
  EXPECT_EQ(LocalizationManager::Get(LocalizationTableNames::General, "Coin"),
            "Translation missing for: Coin");
  engine::StringTables::SetLanguage("de");  // no dead table may be reloaded
  rt.Tick(1 / 60.f);
}

// ---- the shipped string tables --------------------------------------------------------------

const char* const kTables[] = {"Story", "BuildingNames", "General", "Tutorial"};
// A language added here is covered by the tests below without further change.
const char* const kLanguages[] = {"en", "de"};

// Goes around the manager and the current language, so these tests need neither a scene nor a
// tick.
std::shared_ptr<engine::StringTable> Shipped(const std::string& lang, const std::string& table) {
  return engine::StringTables::ReadTable(engine::StringTables::TablePath(lang, table), table, lang);
}

// Builds a place that can be looked up from the test output, such as strings/de/General.csv:12.
std::string Where(const std::string& lang, const std::string& table, int line) {
  return "strings/" + lang + "/" + table + ".csv:" + std::to_string(line);
}

TEST(ShippedStringTables, EveryLanguageHasTheSameKeys) {
  for (const char* table : kTables) {
    for (const char* from : kLanguages) {
      for (const char* to : kLanguages) {
        // The pairs run both ways, en to de and de to en, because one direction alone would miss
        // keys that exist only in the second table.
        if (std::string(from) == to) continue;
        std::shared_ptr<engine::StringTable> a, b;
        try {
          a = Shipped(from, table);
          b = Shipped(to, table);
        } catch (const engine::CsvError& e) {
          // FAIL returns from the whole test, so the first file that cannot be parsed ends it and
          // the tables after it are not compared.
          FAIL() << e.what();
        }
        for (const auto& entry : a->Entries()) {
          if (!b->GetEntry(entry.Key)) {
            ADD_FAILURE() << Where(from, table, entry.Line) << ": key \"" << entry.Key
                          << "\" is missing in strings/" << to << "/" << table << ".csv";
            // One missing key is reported for each table and direction, which keeps the output
            // short when a whole block is absent; more may turn up after it is added.
            break;
          }
        }
      }
    }
  }
}

TEST(ShippedStringTables, TextsAreFilledAndKeepTheirPlaceholders) {
  // %amount%, %%MAX%% and the like are replaced by code: a translation must keep them all.
  const std::regex placeholder("%%?[A-Za-z]+%%?");
  // A multiset counts repeats but ignores order, so a translation may move its placeholders but
  // not drop or double one. The pattern wants letters alone between the percent signs: "%amount%
  // of %%MAX%%" gives two matches, "50% bonus" none.
  auto placeholders = [&](const std::string& text) {
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
         it != std::sregex_iterator(); ++it)
      out.insert(it->str());
    return out;
  };
  for (const char* table : kTables) {
    auto en = Shipped("en", table);
    // English is compared with itself as well, which is trivial for the placeholders but puts its
    // texts through the check for empty ones.
    for (const char* lang : kLanguages) {
      auto other = Shipped(lang, table);
      for (const auto& entry : other->Entries()) {
        EXPECT_FALSE(entry.LocalizedValue.empty())
            << Where(lang, table, entry.Line) << ": empty text for \"" << entry.Key << "\"";
        const auto* base = en->GetEntry(entry.Key);
        // A key that English lacks has nothing to compare with; the test of equal keys reports it.
        if (!base) continue;
        EXPECT_EQ(placeholders(entry.LocalizedValue), placeholders(base->LocalizedValue))
            << Where(lang, table, entry.Line) << ": placeholders of \"" << entry.Key
            << "\" differ from English";
      }
    }
  }
}

// Equal keys in both languages do not prove that a key exists, since it could be absent from both.
// This list names the keys themselves and has to grow with the code that asks for new ones.
TEST(ShippedStringTables, GeneralHasEveryKeyTheGameAsksFor) {
  const char* const keys[] = {"title_popup_finish_production",
                              "description_popup_finish_production",
                              "title_popup_remove_litter",
                              "description_popup_remove_litter",
                              "title_panel_addon_activation",
                              "panel_addon_maximum_reached",
                              "title_popup_login_bonus",
                              "subtitle_popup_login_bonus",
                              "description_popup_login_bonus",
                              "description_popup_login_bonus_maximum",
                              "button_popup_login_bonus_collect",
                              "Coin",
                              "Diamond",
                              "Sun",
                              "FieldGoal",
                              "Tomato",
                              "SunFlower",
                              "Crop",
                              "Egg",
                              "Apple",
                              "Peach",
                              "Lemon"};
  for (const char* lang : kLanguages) {
    auto general = Shipped(lang, "General");
    for (const char* key : keys)
      EXPECT_NE(general->GetEntry(key), nullptr)
          << "strings/" << lang << "/General.csv lacks " << key;
    // The sub-header is followed directly by the time away.
    auto* sub = general->GetEntry("subtitle_popup_login_bonus");
    // Stops before the pointer is used, as GetEntry gives null for an unknown key.
    ASSERT_NE(sub, nullptr);
    // The time is appended without a separator, so the text has to bring its own space at the end.
    EXPECT_EQ(sub->LocalizedValue.back(), ' ') << lang;
    // The comparison with English would also pass if both texts had lost %amount%, so its presence
    // is checked here for each language.
    EXPECT_NE(
        general->GetEntry("description_popup_finish_production")->LocalizedValue.find("%amount%"),
        std::string::npos);
  }
}

}  // namespace

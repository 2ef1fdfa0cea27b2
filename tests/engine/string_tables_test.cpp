/*
 * Checks localized string tables from request to delivery: a reference names a table, a later tick
 * delivers it through an event, and a change of language delivers it again. The current language
 * is static state shared by all tests, so the fixture sets it to English before and after each
 * one. The remaining tests cover how the starting language is chosen from a request and the
 * environment, and how a CSV file becomes a table or an error that names its place.
 */
#include "engine/string_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/csv.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace {

class StringTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::StringTables::SetLanguage("en"); }
  void TearDown() override { engine::StringTables::SetLanguage("en"); }

  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/string_tables", 1}};
};

TEST_F(StringTablesTest, TableArrivesOnALaterFrame) {
  engine::LocalizedStringTable ref("General");
  std::vector<std::shared_ptr<engine::StringTable>> arrived;
  auto sub = ref.TableChanged.Subscribe(
      [&](std::shared_ptr<engine::StringTable> t) { arrived.push_back(t); });
  // Subscribing delivers nothing by itself, so code that uses a reference must cope with a null
  // Table until a tick has passed.
  EXPECT_TRUE(arrived.empty());
  EXPECT_EQ(ref.Table(), nullptr);

  rt.Tick(1 / 60.f);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0], ref.Table());
  EXPECT_EQ(arrived[0]->TableCollectionName(), "General");
  EXPECT_EQ(arrived[0]->LocaleIdentifier(), "en");
  // Depends on the table's data: renaming the key Coin in the General table breaks this check.
  EXPECT_NE(arrived[0]->GetEntry("Coin"), nullptr);
  EXPECT_TRUE(ref.CurrentLoad().Succeeded());

  rt.Tick(1 / 60.f);
  EXPECT_EQ(arrived.size(), 1u) << "a table arrives once per language";
}

TEST_F(StringTablesTest, ChangeOfLanguageRaisesTheEventAgain) {
  engine::LocalizedStringTable ref("General");
  std::vector<std::string> locales;
  auto sub = ref.TableChanged.Subscribe(
      [&](std::shared_ptr<engine::StringTable> t) { locales.push_back(t->LocaleIdentifier()); });
  rt.Tick(1 / 60.f);
  ASSERT_TRUE(engine::StringTables::SetLanguage("de"));
  // The language changes at once, while the table for it arrives only with the next tick.
  EXPECT_EQ(engine::StringTables::CurrentLanguage(), "de");
  rt.Tick(1 / 60.f);
  EXPECT_EQ(locales, (std::vector<std::string>{"en", "de"}));

  // Switching back and forth before anything arrives ends in the last choice only.
  engine::StringTables::SetLanguage("en");
  engine::StringTables::SetLanguage("de");
  engine::StringTables::SetLanguage("en");
  rt.Tick(1 / 60.f);
  // Three calls add one entry, not three: the list grows from en, de to en, de, en. A load left
  // over from the middle choice would have added another de.
  EXPECT_EQ(locales, (std::vector<std::string>{"en", "de", "en"}));
  EXPECT_EQ(ref.Table()->LocaleIdentifier(), "en");
}

TEST_F(StringTablesTest, UnknownLanguageIsRefusedAtRunTime) {
  EXPECT_FALSE(engine::StringTables::SetLanguage("xx"));
  // Ending in a known code is not enough for a name to be accepted, and a refusal leaves the
  // current language as it was.
  EXPECT_FALSE(engine::StringTables::SetLanguage("../en"));
  EXPECT_EQ(engine::StringTables::CurrentLanguage(), "en");
}

TEST_F(StringTablesTest, MissingTableArrivesEmptyInsteadOfNever) {
  engine::LocalizedStringTable ref("NoSuchTable");
  int arrived = 0;
  // Listeners get a real table with no entries and not a null pointer; the failure shows only in
  // CurrentLoad.
  auto sub = ref.TableChanged.Subscribe([&](std::shared_ptr<engine::StringTable> t) {
    ++arrived;
    EXPECT_EQ(t->Count(), 0u);
    EXPECT_EQ(t->TableCollectionName(), "NoSuchTable");
  });
  rt.Tick(1 / 60.f);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(ref.CurrentLoad().Succeeded());
}

TEST_F(StringTablesTest, DestroyedReferenceIgnoresItsLateLoad) {
  // Held by pointer so that the reference can die before the tick while the runtime lives on.
  auto ref = std::make_unique<engine::LocalizedStringTable>("General");
  ref.reset();
  rt.Tick(1 / 60.f);  // must not touch the dead reference
  SUCCEED();
}

// Sets and restores the locale variables of the environment.
class LocaleEnv {
 public:
  LocaleEnv() {
    for (const char* v : kVars) {
      const char* old = std::getenv(v);
      // An empty optional marks a variable that was not set, so the destructor unsets it again and
      // does not leave it set to an empty text.
      saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
  }
  ~LocaleEnv() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i])
        setenv(kVars[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVars[i]);
    }
  }
  static constexpr const char* kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

 private:
  // One entry for each name in kVars, in the same order, since the destructor pairs them by index.
  std::vector<std::optional<std::string>> saved_;
};

TEST(StringTablesLanguage, ChoosesRequestedThenSystemThenEnglish) {
  struct Case {
    const char* requested;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  // A request wins if it names a known language once case and region are ignored, so "de_AT" gives
  // "de". Otherwise the first variable set among LC_ALL, LC_MESSAGES and LANG decides alone: with
  // LC_ALL at "C.UTF-8" the answer is "en", although LANG says "de_DE.UTF-8". An unknown system
  // language such as "fr_FR.UTF-8" also ends in "en".
  const Case cases[] = {
      {"de", nullptr, nullptr, nullptr, "de"},
      {"DE", nullptr, nullptr, "en_US.UTF-8", "de"},
      {"de_AT", nullptr, nullptr, nullptr, "de"},
      {"xx", nullptr, nullptr, nullptr, "en"},
      {"xx", nullptr, nullptr, "de_DE.UTF-8", "de"},
      {"", nullptr, nullptr, "de_DE.UTF-8", "de"},
      {"", nullptr, nullptr, "fr_FR.UTF-8", "en"},
      {"", "de_CH.UTF-8", nullptr, "en_GB.UTF-8", "de"},
      {"", nullptr, "de_DE", "en_GB.UTF-8", "de"},
      {"", "C.UTF-8", nullptr, "de_DE.UTF-8", "en"},
      {"", "POSIX", nullptr, nullptr, "en"},
      {"", nullptr, nullptr, nullptr, "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("requested '") + c.requested + "', LANG " + (c.lang ? c.lang : "-"));
    // Built anew for each case, before the variables are set, so nothing carries over from the
    // case before or from the machine's own locale.
    LocaleEnv env;
    if (c.lcAll) setenv("LC_ALL", c.lcAll, 1);
    if (c.lcMessages) setenv("LC_MESSAGES", c.lcMessages, 1);
    if (c.lang) setenv("LANG", c.lang, 1);
    EXPECT_EQ(engine::StringTables::ChooseLanguage(c.requested), c.expected);
  }
}

class StringTableFileTest : public ::testing::Test {
 protected:
  // Each call overwrites the same file, so only the latest text can be read back. The returned
  // path is also what the error's Source is compared with.
  std::string Write(const std::string& text) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "string_table_files";
    std::filesystem::create_directories(dir);
    auto path = (dir / "General.csv").string();
    // Binary mode keeps "\r\n" as given. The stream is a temporary, so the file is flushed and
    // closed before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(StringTableFileTest, ReadsKeysAndTexts) {
  auto path = Write("key,text\r\ngreeting,\"Hello, farmer\"\r\nempty,\r\n");
  auto table = engine::StringTables::ReadTable(path, "General", "en");
  ASSERT_EQ(table->Count(), 2u);
  EXPECT_EQ(table->GetEntry("greeting")->LocalizedValue, "Hello, farmer");
  EXPECT_EQ(table->GetEntry("greeting")->Line, 2);
  EXPECT_EQ(table->GetEntry("empty")->LocalizedValue, "");
  EXPECT_EQ(table->GetEntry("missing"), nullptr);
}

TEST_F(StringTableFileTest, BadRowsNameFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    int line;
  };
  const Case cases[] = {
      {"no header", "", 1},
      {"wrong header", "id,value\na,b\n", 1},
      {"unquoted comma", "key,text\nok,fine\nbad,one, two\n", 3},
      {"key only", "key,text\nlonely\n", 2},
      {"empty key", "key,text\n,orphan\n", 2},
      {"repeated key", "key,text\na,1\nb,2\na,3\n", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = Write(c.text);
    try {
      engine::StringTables::ReadTable(path, "General", "en");
      // Reached only when ReadTable returns normally. The failure does not stop the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const engine::CsvError& e) {
      EXPECT_EQ(e.Source(), path);
      EXPECT_EQ(e.Line(), c.line) << e.what();
    }
  }
}

}  // namespace

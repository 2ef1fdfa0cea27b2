/*
 * Runs the save store against real files in the fixture's data directory and checks what is
 * written, when, and what is loaded back. A test usually places files with Write, calls Boot to
 * load them, then looks at the balances, the log and the files left behind. Nothing reaches the
 * disk until AllowSaving has been called, so tests that expect a file call it first. A file that
 * cannot be read is renamed to .corrupt and the .bak file takes its place; if that fails too, a
 * new game starts.
 */
#include "core/save_manager.h"

#include <nlohmann/json.hpp>

#include "core/save_json.h"
#include "tests/core/core_fixture.h"

using Tillwright::Save::Json;
using Tillwright::Save::SaveLabel;
using Tillwright::Save::SaveType;

namespace {

class SaveStore : public tw_test::CoreFixture {
 protected:
  std::vector<SaveType> afterSaves;
  void WatchSaves() {
    // Subscribes to the store that exists now, so call it after Boot. The handle goes into subs,
    // which keeps the subscription beyond this method.
    subs += save->OnAfterSave.Subscribe([this](SaveType t) { afterSaves.push_back(t); });
  }
  Json File() const { return Json::parse(Read("saveData.game")); }
};

// Goes through every usual trigger, namely the timer, a pause, an explicit save and quitting,
// without AllowSaving.
TEST_F(SaveStore, NewGameWritesNothingBeforeSavingIsAllowed) {
  Boot();
  EXPECT_EQ(noSave, 1);
  EXPECT_EQ(saveReady, 0);
  StartPlay();
  save->saveIntervalInMinutes = 1;
  save->Initialize();
  Tick(61 * 60);  // past one automatic save
  rt->SetPaused(true);
  rt->SetPaused(false);
  save->ExternalSave();
  rt->Quit();
  // rfind with position 0 matches only at the start of the name, so this also rules out the .bak,
  // .tmp and .corrupt files.
  for (const auto& f : Files()) EXPECT_EQ(f.rfind("saveData", 0), std::string::npos) << f;
}

TEST_F(SaveStore, EachPauseWritesTheFileWithSaveTypePause) {
  Boot();
  save->AllowSaving();
  WatchSaves();
  std::vector<SaveType> beforeSaves;
  subs += save->OnBeforeSave.Subscribe([&](SaveType t) { beforeSaves.push_back(t); });
  // Three rounds must give exactly three events, which shows that the resume does not save as
  // well.
  for (int i = 0; i < 3; ++i) {
    rt->SetPaused(true);
    rt->SetPaused(false);
  }
  const std::vector<SaveType> three(3, SaveType::Pause);
  EXPECT_EQ(beforeSaves, three);
  EXPECT_EQ(afterSaves, three);
  EXPECT_TRUE(Exists("saveData.game"));
}

TEST_F(SaveStore, EveryLabelReadsBackAsWritten) {
  Boot();
  save->AllowSaving();
  // Records the core does not own are kept as they are; the core's own are rewritten.
  std::map<std::string, Json> written;
  // Walks the enum's own name table, so a new label is covered at once; the count of nine below
  // must then be raised.
  for (const auto& e : Tillwright::Core::EnumNameTable<SaveLabel>::entries) {
    Json record = {{"Label", e.name}, {"Number", static_cast<int>(e.value)},
                   {"List", {1, 2, 3}}, {"Nested", {{"Text", "grüße \"quoted\""}}}};
    if (e.value == SaveLabel::FieldSaveData)  // what a field record cannot do without
      record.update({{"LevelSaveData", {{"LevelID", 1}}}, {"ResourcesSaveDatas", Json::array()}});
    save->SetSaveDataJson(e.name, record);
  }
  rt->Quit();
  // The expected values come from the file and not from the records set above, because the core's
  // own records are rewritten during the save.
  const Json file = File();
  for (auto it = file.begin(); it != file.end(); ++it) written[it.key()] = it.value();
  ASSERT_EQ(written.size(), 9u);  // eight labels and the statistics

  Shutdown();
  // The second Boot starts from the disk alone, so a match below proves the full round trip.
  Boot();
  EXPECT_EQ(saveReady, 1);
  for (const auto& [label, record] : written) {
    const Json* read = save->FindSaveData(label);
    ASSERT_NE(read, nullptr) << label;
    EXPECT_EQ(*read, record) << label;
  }
  // Labels keep their first-added order.
  EXPECT_EQ(save->Labels()[0], "FieldSaveData");
  // The file is compact JSON.
  EXPECT_EQ(Read("saveData.game").find('\n'), std::string::npos);
}

struct BadFile {
  // Also becomes the test's name suffix, so it may hold only letters, digits and underscores.
  const char* what;
  std::string bytes;
};

class SaveStoreBadFile : public SaveStore, public ::testing::WithParamInterface<BadFile> {};

// The amount 42 for currency 0 is what the first test looks for under Coin to see that the backup
// was read.
const std::string kGoodBackup =
    R"({"BankSaveData":{"BankSaveDatas":[{"CurrencyType":0,"Amount":42},{"CurrencyType":2,"Amount":7}]}})";

TEST_P(SaveStoreBadFile, IsMovedAsideAndTheBackupLoaded) {
  Write("saveData.game", GetParam().bytes);
  Write("saveData.game.bak", kGoodBackup);
  Boot();
  EXPECT_EQ(saveReady, 1);
  EXPECT_EQ(noSave, 0);
  EXPECT_TRUE(save->IsInitialized());
  EXPECT_EQ(bank->GetBalance(BankSpace::CurrencyType::Coin).Amount, 42);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on failure, and one case
  // is over nine million bytes long. For duplicate_member this check matters most, as the bad file
  // itself also mentions the amount 42.
  EXPECT_TRUE(Read("saveData.game.corrupt") == GetParam().bytes);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, Path("saveData.game")));
}

TEST_P(SaveStoreBadFile, WithABadBackupStartsANewGameAndKeepsBoth) {
  Write("saveData.game", GetParam().bytes);
  // Cut off after the colon, so the backup does not parse either.
  Write("saveData.game.bak", "{\"BankSaveData\":");
  Boot();
  EXPECT_EQ(noSave, 1);
  EXPECT_EQ(saveReady, 0);
  EXPECT_EQ(bank->GetBalance(BankSpace::CurrencyType::Sun).Amount, 300);
  save->AllowSaving();
  // Saving twice pushes the first new file into .bak. The two .corrupt files must survive that, or
  // the player's old data would be lost.
  save->ExternalSave();
  save->ExternalSave();
  EXPECT_TRUE(Read("saveData.game.corrupt") == GetParam().bytes);
  EXPECT_EQ(Read("saveData.game.bak.corrupt"), "{\"BankSaveData\":");
  EXPECT_TRUE(File().contains("BankSaveData"));
}

// Some cases are valid JSON that the store still refuses: an array at the top, a record that is a
// plain number, 40 nested arrays in a record the core does not know, a repeated member, and a text
// of 9 * 2^20 bytes. 1e400 lies beyond the largest double, about 1.8e308, and the bytes ff and fe
// never occur in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveStoreBadFile,
    ::testing::Values(BadFile{"truncated", "{\"BankSaveData\":{\"BankSaveDatas\":["},
                      BadFile{"empty", ""},
                      BadFile{"array", "[1,2,3]"},
                      BadFile{"record_not_object", "{\"BankSaveData\":5}"},
                      BadFile{"invalid_utf8", "{\"BankSaveData\":{\"x\":\"\xff\xfe\"}}"},
                      // The parser recursed into it until the stack ran out, at every start.
                      BadFile{"nested_deep", "{\"BankSaveData\":{\"x\":" + std::string(200000, '[') +
                                                 std::string(200000, ']') + "}}"},
                      BadFile{"nested_in_unknown_record", "{\"Mine\":{\"x\":" + std::string(40, '[') +
                                                              std::string(40, ']') + "}}"},
                      BadFile{"duplicate_member",
                              "{\"BankSaveData\":{\"BankSaveDatas\":[{\"CurrencyType\":0,\"Amount\":42,"
                              "\"Amount\":-5}]}}"},
                      BadFile{"number_too_large", "{\"BankSaveData\":{\"x\":1e400}}"},
                      BadFile{"far_too_large", "{\"BankSaveData\":{\"x\":\"" + std::string(9 << 20, 'a') + "\"}}"}),
    [](const auto& info) { return std::string(info.param.what); });

// A file lacking a record its backup holds lost it; only a backup that reads counts, and only
// its own records (not members further down, nor texts that look like one).
struct BackupCase {
  const char* what;
  std::string backup;
  int coins;  // 42: the file was loaded; 4: it was set aside for the backup
};

class SaveStoreBackupRecords : public SaveStore, public ::testing::WithParamInterface<BackupCase> {};

// The file itself is readable in every case and holds 42 coins, while each backup holds 4, so the
// balance tells which of the two was loaded.
TEST_P(SaveStoreBackupRecords, AFileIsDamagedOnlyWhenItLacksARecordOfAReadableBackup) {
  Write("saveData.game", R"({"BankSaveData":{"BankSaveDatas":[{"CurrencyType":0,"Amount":42}]}})");
  Write("saveData.game.bak", GetParam().backup);
  Boot();
  EXPECT_EQ(saveReady, 1);
  EXPECT_EQ(bank->GetBalance(BankSpace::CurrencyType::Coin).Amount, GetParam().coins);
  // The file is set aside exactly when the backup wins; in the other cases no .corrupt file may
  // appear.
  EXPECT_EQ(Exists("saveData.game.corrupt"), GetParam().coins == 4);
  if (GetParam().coins == 4) {
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "lacks the record 'Mine'"));
  }
}

// One member without the outer braces, so that each case can put other records before or after it.
const std::string kBackupBank = R"("BankSaveData":{"BankSaveDatas":[{"CurrencyType":0,"Amount":4}]})";

INSTANTIATE_TEST_SUITE_P(
    Files, SaveStoreBackupRecords,
    ::testing::Values(BackupCase{"same_records", "{" + kBackupBank + "}", 42},
                      BackupCase{"one_more_record", "{" + kBackupBank + R"(,"Mine":{"x":[1,{"y":"}"}]}})", 4},
                      BackupCase{"one_more_record_first", R"( {"Mine" : {}, )" + kBackupBank + "}", 4},
                      BackupCase{"escaped_name", "{" + kBackupBank + R"(,"\u004dine":{}})", 4},
                      BackupCase{"name_further_down", R"({"BankSaveData":{"Mine":{},"BankSaveDatas":[{"CurrencyType":0,"Amount":4}]}})", 42},
                      BackupCase{"name_inside_a_text", R"({"BankSaveData":{"t":"\"},\"Mine\":{","BankSaveDatas":[{"CurrencyType":0,"Amount":4}]}})", 42},
                      BackupCase{"unreadable_backup", "{" + kBackupBank + R"(,"Mine":{})", 42},
                      BackupCase{"record_not_object", "{" + kBackupBank + R"(,"Mine":"\"Mine\":{}"})", 42}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SaveStore, NeverWritesWhatItCouldNotReadBack) {
  Boot();
  save->AllowSaving();
  bank->Add({BankSpace::CurrencyType::Coin, 5});
  ASSERT_TRUE(save->Save(SaveType::Default));
  const std::string good = Read("saveData.game");
  Json deep = 1;
  // Wraps the number 1 in 100 arrays, one inside the other.
  for (int i = 0; i < 100; ++i) deep = Json::array({deep});
  save->SetSaveDataJson("Mine", Json{{"x", deep}});
  // SetSaveDataJson accepts the record; the refusal comes at the save, before the existing file is
  // touched, so the last good file stays byte for byte.
  EXPECT_FALSE(save->Save(SaveType::Default));
  EXPECT_EQ(Read("saveData.game"), good);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "nested more than"));
}

TEST_F(SaveStore, ThousandsOfBadEntriesGiveAFewWarningLines) {
  std::string balances, statistics;
  for (int i = 0; i < 5000; ++i) {
    // Currency numbers from 100 to 5099, all unknown. The valid entry for currency 0 comes after
    // them, so loading has to skip bad entries and go on.
    balances += R"({"CurrencyType":)" + std::to_string(100 + i) + R"(,"Amount":1},)";
    statistics += "\"Made up " + std::to_string(i) + "\":1,";
  }
  Write("saveData.game", R"({"BankSaveData":{"BankSaveDatas":[)" + balances +
                             R"({"CurrencyType":0,"Amount":9}]},"StatisticSaveData":{)" + statistics +
                             R"("LevelUps":2}})");
  Boot();
  EXPECT_EQ(bank->GetBalance(BankSpace::CurrencyType::Coin).Amount, 9);
  size_t warnings = 0;
  for (const auto& [level, line] : logs) warnings += level == engine::LogLevel::Warning;
  // 10000 bad entries in two records may give ten warning lines at most; repeats are folded into
  // one line with a count.
  EXPECT_LE(warnings, 10u);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "(5000 times)"));
}

TEST_F(SaveStore, KeepsThePreviousFileAndLeavesNoTemporaryFile) {
  // A leftover from an interrupted write. It must not count as a save, hence noSave is 1, and it
  // must be gone once saving has worked.
  Write("saveData.game.tmp", "half a write");
  Boot();
  EXPECT_EQ(noSave, 1);
  save->AllowSaving();
  bank->Add({BankSpace::CurrencyType::Coin, 5});
  save->ExternalSave();
  const std::string first = Read("saveData.game");
  bank->Add({BankSpace::CurrencyType::Coin, 5});
  save->ExternalSave();
  // The second save turns the first file into the backup, so the backup is one save behind.
  EXPECT_EQ(Read("saveData.game.bak"), first);
  EXPECT_NE(Read("saveData.game"), first);
  EXPECT_EQ(Files(), (std::vector<std::string>{"saveData.game", "saveData.game.bak"}));
}

TEST_F(SaveStore, AutoSaveComesEveryIntervalWithSaveTypeDefault) {
  Boot();
  StartPlay();
  save->AllowSaving();
  save->saveIntervalInMinutes = 1;
  save->Initialize();  // restarts the timer with the new interval
  WatchSaves();
  // Ticks are frames: 3600 of them make the one-minute interval. 59 * 60 stays just short of it,
  // the next 2 * 60 cross it once, and a further 60 * 60 cross it a second time.
  Tick(59 * 60);
  EXPECT_TRUE(afterSaves.empty());
  Tick(2 * 60);
  EXPECT_EQ(afterSaves, std::vector<SaveType>{SaveType::Default});
  Tick(60 * 60);
  EXPECT_EQ(afterSaves, std::vector<SaveType>(2, SaveType::Default));
  // Automatic saves do not stamp a logout.
  EXPECT_EQ(File()["TimeManagerSaveData"]["LastLogout"], "0001-01-01T00:00:00Z");
}

TEST_F(SaveStore, RecordsMayBeReadAsTypedObjects) {
  Boot();
  save->SetSaveData("TimeManagerSaveData", Tillwright::Manager::Time::TimeManagerSaveData{
                                               tw_test::At("2026-12-23T09:00:00Z"),
                                               tw_test::At("2026-12-23T09:30:00.250Z")});
  // The fraction is written only when there is one: 09:00:00Z stays without it, 09:30:00.250Z
  // keeps its milliseconds.
  EXPECT_EQ(save->FindSaveData("TimeManagerSaveData")->dump(),
            R"({"LastLogin":"2026-12-23T09:00:00Z","LastLogout":"2026-12-23T09:30:00.250Z"})");
  // A damaged record keeps what reads and defaults the rest, with a warning.
  save->SetSaveDataJson("TimeManagerSaveData", Json{{"LastLogin", 12}, {"LastLogout", "2026-12-23T08:00:00Z"}});
  auto r = save->GetSaveData<Tillwright::Manager::Time::TimeManagerSaveData>("TimeManagerSaveData");
  EXPECT_EQ(r.LastLogout, tw_test::At("2026-12-23T08:00:00Z"));
  EXPECT_EQ(r.LastLogin, Tillwright::Manager::Time::MinDateTime());
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "'LastLogin'"));
}

}  // namespace

namespace {

TEST_F(SaveStore, ANewerStoreReplacesTheOlder) {
  Boot();
  auto* older = save;
  older->AllowSaving();
  // The new component becomes the instance as soon as it is added, before a frame has run.
  auto* newer = rt->GetScene().CreateObject("Store2")->AddComponent<Tillwright::Save::SaveManager>();
  EXPECT_EQ(Tillwright::Save::SaveManager::Instance(), newer);
  EXPECT_FALSE(older->Save(SaveType::Default));  // a replaced store never writes
  Tick();
  // The frame has removed the replaced component from its object, so older must not be used from
  // here on.
  EXPECT_EQ(root->GetComponent<Tillwright::Save::SaveManager>(), nullptr);
  EXPECT_EQ(Tillwright::Save::SaveManager::Instance(), newer);
  // Points the fixture at the live store, since its old pointer no longer leads to one.
  save = newer;
}

}  // namespace

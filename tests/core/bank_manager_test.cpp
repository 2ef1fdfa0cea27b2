/*
 * Checks the bank's balances, its events and its saved record, mostly on a full boot of the core
 * managers over a temporary data folder. A test that needs an existing save writes the file before
 * Boot, because the save store reads it as it is created. Events are watched from after the boot,
 * or through beforeRegister when the updates sent during registration matter. SavedRecord closes
 * the loop by writing the game out and parsing the bank's part of the file.
 */
#include "core/bank_manager.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "tests/core/core_fixture.h"

using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;
using Json = nlohmann::ordered_json;

namespace {

class Bank : public tw_test::CoreFixture {
 protected:
  // Every event as "Add Sun 5 (old 300)" / "Update Sun 305".
  std::vector<std::string> events;
  // Call it after Boot, which creates the bank; updates sent during registration are then not in
  // the list. The add and subtract handlers read the balance while the event is running, so "old"
  // shows whether the event came before the change.
  void Watch() {
    auto name = [](CurrencyType t) { return Tillwright::Core::EnumToString(t); };
    // The name helper is copied into each handler because the handlers outlive this call.
    subs += bank->OnAdd.Subscribe([=, this](const CurrencyAmount& a) {
      events.push_back("Add " + name(a.CurrencyType) + " " + std::to_string(a.Amount) + " (old " +
                       std::to_string(bank->GetBalance(a.CurrencyType).Amount) + ")");
    });
    subs += bank->OnSubtract.Subscribe([=, this](const CurrencyAmount& a) {
      events.push_back("Subtract " + name(a.CurrencyType) + " " + std::to_string(a.Amount) +
                       " (old " + std::to_string(bank->GetBalance(a.CurrencyType).Amount) + ")");
    });
    subs += bank->OnUpdateBalance.Subscribe([=, this](const CurrencyAmount& a) {
      events.push_back("Update " + name(a.CurrencyType) + " " + std::to_string(a.Amount));
    });
  }
  // Works on a booted bank and really writes the file. The ordered JSON type keeps members as they
  // stand in the file, so comparing dump() text checks their order too.
  Json SavedRecord() {
    save->AllowSaving();
    save->ExternalSave();
    return Json::parse(Read("saveData.game"))["BankSaveData"];
  }
};

TEST_F(Bank, NewGameHas300SunsAndSavesElevenCurrenciesDiamondFirst) {
  std::vector<std::string> early;
  // Boot creates and registers the bank in one go, so this hook is the only place from which the
  // test can hear the updates sent by registration.
  beforeRegister = [&] {
    subs += bank->OnUpdateBalance.Subscribe([&](const CurrencyAmount& a) {
      early.push_back(Tillwright::Core::EnumToString(a.CurrencyType));
    });
  };
  Boot();
  EXPECT_TRUE(bank->IsInitialized());
  EXPECT_EQ(early, (std::vector<std::string>{"Coin", "Diamond", "Sun"}));
  // The values 0 to 10 are the eleven currencies. All are held from the start, though only three
  // were announced above.
  for (int c = 0; c < 11; ++c)
    EXPECT_EQ(bank->GetBalance(CurrencyType(c)).Amount, CurrencyType(c) == CurrencyType::Sun ? 300 : 0);
  // The fixture turns the log level off, yet its sink still receives the line, debug level
  // included.
  EXPECT_TRUE(Logged(engine::LogLevel::Debug, "BANK Balance: 0"));

  Json record = SavedRecord();
  ASSERT_EQ(record["BankSaveDatas"].size(), 11u);
  EXPECT_EQ(record["BankSaveDatas"][0].dump(), R"({"CurrencyType":1,"Amount":0})");
  // The saved order is the bank's own, not the numeric one: 1 and 2 lead and 8 closes the list.
  EXPECT_EQ(record["BankSaveDatas"][1].dump(), R"({"CurrencyType":2,"Amount":300})");
  EXPECT_EQ(record["BankSaveDatas"][10].dump(), R"({"CurrencyType":8,"Amount":0})");  // Apple last
}

TEST_F(Bank, SubtractsTheExactBalanceButNotOneMore) {
  Boot();
  Watch();
  EXPECT_TRUE(bank->SubtractPossible({CurrencyType::Sun, 300}));
  bank->Subtract({CurrencyType::Sun, 300});
  EXPECT_EQ(bank->GetBalance(CurrencyType::Sun).Amount, 0);
  EXPECT_FALSE(bank->SubtractPossible({CurrencyType::Sun, 1}));
  bank->Subtract({CurrencyType::Sun, 1});
  EXPECT_EQ(bank->GetBalance(CurrencyType::Sun).Amount, 0);
  // The refused second subtraction leaves no trace here: neither event fires when the balance is
  // too small.
  EXPECT_EQ(events, (std::vector<std::string>{"Subtract Sun 300 (old 300)", "Update Sun 0"}));
}

TEST_F(Bank, AddAnnouncesBeforeAndAfterTheChange) {
  Boot();
  Watch();
  bank->Add({CurrencyType::Coin, 25});
  bank->Add({CurrencyType::Coin, -5});  // not checked: lowers the balance
  // For the -5 the add event still sees 25, and the update that follows carries the new balance,
  // 20.
  EXPECT_EQ(events, (std::vector<std::string>{"Add Coin 25 (old 0)", "Update Coin 25",
                                              "Add Coin -5 (old 25)", "Update Coin 20"}));
}

TEST_F(Bank, SetChangesTheBalanceAndAnnouncesOnlyWhenAsked) {
  Boot();
  Watch();
  bank->Set({CurrencyType::FieldGoal, 40}, false);
  EXPECT_EQ(bank->GetBalance(CurrencyType::FieldGoal).Amount, 40);
  EXPECT_TRUE(events.empty());
  // Even when announced, Set sends just the update, with no add or subtract event.
  bank->Set({CurrencyType::FieldGoal, 0}, true);
  EXPECT_EQ(events, std::vector<std::string>{"Update FieldGoal 0"});
}

TEST_F(Bank, ChangesNothingBeforeItIsRegistered) {
  // Built by hand instead of with Boot, so that the bank component exists but is never registered.
  // Keeping it in rt lets TearDown clean it up.
  rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{clock, dataDir, 1});
  auto* b = rt->GetScene().CreateObject("Bank")->AddComponent<BankSpace::BankManager>();
  b->Add({CurrencyType::Coin, 5});
  b->Set({CurrencyType::Coin, 5}, true);
  // Even an amount of 0 is refused, although a balance of 0 would cover it.
  EXPECT_FALSE(b->SubtractPossible({CurrencyType::Coin, 0}));
  EXPECT_EQ(b->GetBalance(CurrencyType::Coin).Amount, 0);
  EXPECT_TRUE(b->Balance().empty());
}

TEST_F(Bank, KeepsTheSavedOrderAndCountsAMissingCurrencyAsZero) {
  Write("saveData.game",
        R"({"BankSaveData":{"BankSaveDatas":[{"CurrencyType":0,"Amount":7},)"
        R"({"CurrencyType":10,"Amount":2},{"CurrencyType":2,"Amount":5}]}})");
  Boot();
  std::vector<CurrencyType> order;
  for (auto& [type, amount] : bank->Balance()) order.push_back(type);
  // Types 0, 10 and 2 come back in file order, not sorted by value.
  EXPECT_EQ(order, (std::vector<CurrencyType>{CurrencyType::Coin, CurrencyType::Lemon, CurrencyType::Sun}));

  EXPECT_EQ(bank->GetBalance(CurrencyType::Diamond).Amount, 0);
  EXPECT_FALSE(bank->SubtractPossible({CurrencyType::Diamond, 1}));
  // Subtracting from a currency that has no entry is refused and must not create one. The Add
  // below does create it, at the end of the list, so the saved order of the others stays put.
  bank->Subtract({CurrencyType::Diamond, 1});
  EXPECT_FALSE(bank->Balance().ContainsKey(CurrencyType::Diamond));
  bank->Add({CurrencyType::Diamond, 3});
  EXPECT_EQ(SavedRecord()["BankSaveDatas"].dump(),
            R"([{"CurrencyType":0,"Amount":7},{"CurrencyType":10,"Amount":2},)"
            R"({"CurrencyType":2,"Amount":5},{"CurrencyType":1,"Amount":3}])");
}

TEST_F(Bank, ADamagedRecordKeepsWhatReads) {
  // Entries of unknown currencies and repeats are dropped; the rest is kept.
  Write("saveData.game",
        R"({"BankSaveData":{"BankSaveDatas":[{"CurrencyType":2,"Amount":3},)"
        R"({"CurrencyType":0,"Amount":5},{"CurrencyType":11,"Amount":1},{"CurrencyType":0,"Amount":9}]}})");
  Boot();
  // Four entries leave two: type 11 is not a known currency, and the second Coin, with 9, loses to
  // the first, with 5.
  EXPECT_EQ(bank->Balance().size(), 2u);
  EXPECT_EQ(bank->GetBalance(CurrencyType::Sun).Amount, 3);
  EXPECT_EQ(bank->GetBalance(CurrencyType::Coin).Amount, 5);  // the first of two is kept
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "saved twice"));
}

TEST_F(Bank, ABalanceThatDoesNotReadIsDamage) {
  // It would be lost: the file is set aside and the previous one read instead.
  Write("saveData.game",
        R"({"BankSaveData":{"BankSaveDatas":[{"CurrencyType":2,"Amount":"many"},)"
        R"({"CurrencyType":0,"Amount":5},{"CurrencyType":1},"junk"]}})");
  // The backup holds 4 Coins against 5 in the damaged file, so the balance tells which of the two
  // was read.
  Write("saveData.game.bak", R"({"BankSaveData":{"BankSaveDatas":[{"CurrencyType":0,"Amount":4}]}})");
  Boot();
  EXPECT_EQ(bank->GetBalance(CurrencyType::Coin).Amount, 4);
  EXPECT_TRUE(Exists("saveData.game.corrupt"));
  // Index 3, counted from 0, is the "junk" string, the last of the three bad entries.
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "BankSaveData.BankSaveDatas[3] is not an object"));
}

// Unlike an unreadable amount, a negative one does not condemn the file: it becomes 0 with a
// warning, and the Diamond entry beside it keeps its 4. The first amount is the lowest 32-bit
// value, which has no positive counterpart in an int.
TEST_F(Bank, ABalanceBelowZeroIsReadAsZero) {
  Write("saveData.game",
        R"({"BankSaveData":{"BankSaveDatas":[{"CurrencyType":2,"Amount":-2147483648},)"
        R"({"CurrencyType":0,"Amount":-1},{"CurrencyType":1,"Amount":4}]}})");
  Boot();
  EXPECT_EQ(bank->GetBalance(CurrencyType::Sun).Amount, 0);
  EXPECT_EQ(bank->GetBalance(CurrencyType::Coin).Amount, 0);
  EXPECT_EQ(bank->GetBalance(CurrencyType::Diamond).Amount, 4);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "below 0"));
}

// With no list at all the bank starts as in a new game. A list that is there but lacks some
// currencies is not topped up this way.
TEST_F(Bank, ARecordWithoutBalancesStartsFromTheDefault) {
  Write("saveData.game", R"({"BankSaveData":{"Something":1}})");
  Boot();
  EXPECT_EQ(bank->GetBalance(CurrencyType::Sun).Amount, 300);
  EXPECT_EQ(bank->Balance().size(), 11u);
}

TEST_F(Bank, BalancesStopAtThe32BitLimitsAndNoneIsNeverHeld) {
  Boot();
  bank->Add({CurrencyType::Coin, INT_MAX});
  // INT_MAX + 10 does not fit an int, so the sum has to be held at 2147483647 rather than wrap
  // below zero.
  bank->Add({CurrencyType::Coin, 10});
  EXPECT_EQ(bank->GetBalance(CurrencyType::Coin).Amount, INT_MAX);
  bank->Add({CurrencyType::None, 10});
  bank->Set({CurrencyType::None, 10}, true);
  EXPECT_FALSE(bank->Balance().ContainsKey(CurrencyType::None));
}

// Here an amount too large takes what there is: 10 - 4 leaves 6, and 6 - 100 ends at 0. The bank's
// own Subtract refuses such a request whole.
TEST(CurrencyAmountTest, SubtractCurrencyStopsAtZero) {
  CurrencyAmount a(CurrencyType::Coin, 10);
  a.SubtractCurrency(4);
  EXPECT_EQ(a.Amount, 6);
  a.SubtractCurrency(100);
  EXPECT_EQ(a.Amount, 0);
}

TEST(CurrencyDataTest, FirstConfiguredEntryOrNull) {
  engine::Runtime rt({nullptr, ::testing::TempDir() + "/tw_core/currency_data", 1});
  auto* b = rt.GetScene().CreateObject("Bank")->AddComponent<BankSpace::BankManager>();
  // Sun is configured twice to show that the first entry wins. The lookup works without
  // registering the bank.
  b->CurrencieDatas = {{CurrencyType::Sun, {"sun", {}}}, {CurrencyType::Sun, {"sun2", {}}}};
  ASSERT_NE(b->GetCurrencyData(CurrencyType::Sun), nullptr);
  EXPECT_EQ(b->GetCurrencyData(CurrencyType::Sun)->Icon.name, "sun");
  EXPECT_EQ(b->GetCurrencyData(CurrencyType::Coin), nullptr);
}

}  // namespace

#pragma once
// The core managers (tests/core/core_fixture.h) with a mission manager on a small mission file,
// registered after the bank as in the game.
#include <string>

#include "../core/core_fixture.h"
#include "missions/mission.h"
#include "missions/mission_manager.h"

namespace tw_test {

class MissionsFixture : public CoreFixture {
 protected:
  // Five rows: Crop 3 (10 coins), Tomato 2 (12), Apple 1 (14), Lemon 1 (16), Peach 1 + Crop 2 (18).
  std::string missionFile =
      "ID,Customer,Made by,Note,Reward,Crop,Tomato,SunFlower,Apple,Peach,Lemon\n"
      "1,a,b,c,10,3,,,,,\n"
      "2,a,b,c,12,,2,,,,\n"
      "3,a,b,c,14,,,,1,,\n"
      "4,a,b,c,16,,,,,,1\n"
      "5,a,b,c,18,2,,,,1,\n";

  void BootMissions() {
    Boot();
    missions = root->AddComponent<Tillwright::MissionSystem::MissionManager>();
    missions->MissionFileText = missionFile;
    registry->RegisterManager(missions);
    Tick();
  }
  void RestartMissions() {
    rt->Quit();
    Shutdown();
    BootMissions();
  }

  using CurrencyType = BankSpace::CurrencyType;
  void Give(CurrencyType type, int amount) { bank->Add({type, amount}); }
  int Held(CurrencyType type) const { return bank->GetBalance(type).Amount; }
  Tillwright::MissionSystem::Mission& Board(size_t i) { return *missions->GetMissions().at(i); }

  Tillwright::MissionSystem::MissionManager* missions = nullptr;
};

}  // namespace tw_test

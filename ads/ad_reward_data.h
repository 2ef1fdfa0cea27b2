#pragma once
// The configured rewards a rewarded video can carry. They are data assets read from
// content/ads/*.json, one file per reward, at the address "ads/<file name without .json>":
//
//   {"Type": "AdTimeRewardData", "SecondsReward": 60}
//   {"Type": "AdMultiplierData", "Multiplier": 2}
//   {"Type": "AdCurrencyRewardData", "CurrencyReward": {"CurrencyType": "Diamond", "Amount": 5}}
//   {"Type": "CleanLitterRewardData"}   {"Type": "FinishProductionRewardData"}
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_mediation_types.h"
#include "core/currency.h"

namespace engine {
class Assets;
}

namespace Tillwright::AdRewards {

class AdRewardData : public AdMediation::IAdMediationReward {};

class AdCurrencyRewardData : public AdRewardData {
 public:
  BankSpace::CurrencyAmount CurrencyReward;
};

class AdMultiplierData : public AdRewardData {
 public:
  int Multiplier = 1;
};

// The multiplier of an AdMultiplierData; 1 for any other reward or none.
int RewardMultiplier(const std::shared_ptr<AdRewardData>& reward);

class AdTimeRewardData : public AdRewardData {
 public:
  float SecondsReward = 0;
};

class CleanLitterRewardData : public AdRewardData {};
class FinishProductionRewardData : public AdRewardData {};

// The shipped rewards.
inline constexpr const char* kFieldSpeedBoosterReward = "ads/field_speed_booster";
inline constexpr const char* kFarmSpeedBoosterReward = "ads/farm_speed_booster";
inline constexpr const char* kOpenChestMultiplierReward = "ads/open_chest_multiplier";
inline constexpr const char* kCleanLitterReward = "ads/clean_litter";
inline constexpr const char* kFinishProductionReward = "ads/finish_production";

// Reads one reward; throws engine::ContentError naming `source`, the member and what is wrong.
std::shared_ptr<AdRewardData> ParseAdRewardData(const std::string& jsonText, const std::string& source);
// Registers every content/ads/*.json under its address (skipping addresses already there). A
// file that can't be read fails when it is loaded, with its path and the reason.
void RegisterAdRewardAssets(engine::Assets& assets, const std::string& contentRoot);
// Every reward address registered, in name order.
std::vector<std::string> AdRewardAddresses(const engine::Assets& assets);
// Loads at once from the current runtime's assets (registering the shipped rewards on first
// use). Null, with the reason in `error` and the log, when it can't.
std::shared_ptr<AdRewardData> LoadAdRewardData(const std::string& address, std::string* error = nullptr);
template <typename T>
std::shared_ptr<T> LoadAdReward(const std::string& address, std::string* error = nullptr) {
  return std::dynamic_pointer_cast<T>(LoadAdRewardData(address, error));
}

}  // namespace Tillwright::AdRewards

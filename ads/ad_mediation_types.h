#pragma once
// The vocabulary of rewarded videos: which mediation network, the service's error codes, the
// reward and configuration markers, and the per-network configuration records.
#include <string>
#include <vector>

#include "core/enum_names.h"
#include "engine/error.h"

namespace Tillwright::AdMediation {

enum class AdMediationType {
  IronSource = 0,  // served here by the local video provider
  AdMob = 1,       // not part of this build
  DirectAds = 2,   // not part of this build
};

enum class AdMediationErrorCodes {
  NotInitialized = 0,
  NoRewardPending = 1,
  NotCorrectPlacementName = 2,
  NoAdReady = 3,
};

// Declared for completeness; nothing shows a video under it.
enum class AdMediationPlacementNames { DailyLogin = 0 };

// What a caller attaches to a video; handed back unchanged with the reward.
class IAdMediationReward {
 public:
  virtual ~IAdMediationReward() = default;
};

// The configuration of one adapter.
class IAdMediationData {
 public:
  virtual ~IAdMediationData() = default;
};

struct AdMediationIronSourceData : IAdMediationData {
  std::string AppKey = "tillwright-local";
  // Videos are loaded on request, so a failed load comes back as a failure the game sees.
  bool LoadRewardedVideosManual = true;
};

struct AdMediationAdMobData : IAdMediationData {
  bool Debug = false;
  std::string AdUnitIdIos;
  std::string AdUnitIdAndroid;
};

struct AdMediationDirectAdsData : IAdMediationData {
  std::string GameIdAndroid;
  std::string GameIdIos;
  bool IncludeDefaultPlacementNames = false;
  std::vector<std::string> PlacementIdsIos;
  std::vector<std::string> PlacementIdsAndroid;
  bool Debug = false;
};

// The error the service raises; its message is the code's name.
class AdMediationError : public engine::Error {
 public:
  explicit AdMediationError(AdMediationErrorCodes code);
  AdMediationErrorCodes Code() const { return code_; }

 private:
  AdMediationErrorCodes code_;
};

}  // namespace Tillwright::AdMediation

template <>
struct Tillwright::Core::EnumNameTable<Tillwright::AdMediation::AdMediationType> {
  using E = Tillwright::AdMediation::AdMediationType;
  static constexpr const char* typeName = "AdMediationType";
  static constexpr EnumName<E> entries[] = {
      {E::IronSource, "IronSource"}, {E::AdMob, "AdMob"}, {E::DirectAds, "DirectAds"}};
};

template <>
struct Tillwright::Core::EnumNameTable<Tillwright::AdMediation::AdMediationErrorCodes> {
  using E = Tillwright::AdMediation::AdMediationErrorCodes;
  static constexpr const char* typeName = "AdMediationErrorCodes";
  static constexpr EnumName<E> entries[] = {{E::NotInitialized, "NotInitialized"},
                                            {E::NoRewardPending, "NoRewardPending"},
                                            {E::NotCorrectPlacementName, "NotCorrectPlacementName"},
                                            {E::NoAdReady, "NoAdReady"}};
};

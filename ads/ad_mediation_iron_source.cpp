/*
 * Bridges a LocalVideoProvider to IAdMediation: the provider's events are raised again as adapter
 * events, and calls in the other direction are passed straight on. Init connects the events,
 * starts the provider and announces itself last. Without a provider Init throws, while the later
 * calls do nothing or answer false.
 */
#include "ads/ad_mediation_iron_source.h"

#include "engine/error.h"

namespace Tillwright::AdMediation {

void AdMediationIronSource::Init(const IAdMediationData& data) {
  const auto* config = dynamic_cast<const AdMediationIronSourceData*>(&data);
  if (!config) throw engine::Error("The IronSource adapter needs an AdMediationIronSourceData");
  LocalVideoProvider* sdk = sdk_.Get();
  if (!sdk) throw engine::Error("The IronSource adapter has no video provider");

  subscriptions_ += sdk->OnAvailabilityChanged.Subscribe([this](bool available) {
    if (available) OnRewardedVideoReady.Invoke("");
  });
  subscriptions_ += sdk->OnClosed.Subscribe([this] { OnRewardedVideoClosed.Invoke(); });
  subscriptions_ += sdk->OnShowFailed.Subscribe([this](const std::string& error) {
    OnRewardedVideoFailed.Invoke("Rewarded video show failed: " + error);
  });
  subscriptions_ += sdk->OnRewarded.Subscribe([this](const std::string& placement) {
    OnRewardedVideoReward.Invoke(placement);
  });

  // The main subscriptions come first, so whatever the provider raises during its own Init already
  // reaches the adapter's listeners.
  AdMediationData = *config;
  sdk->Init(AdMediationData.AppKey);
  sdk->ValidateIntegration();

  if (AdMediationData.LoadRewardedVideosManual) {
    _loadVideoManual = true;
    subscriptions_ += sdk->OnLoadFailed.Subscribe([this](const std::string& error) {
      // The next load is requested before the failure is reported, so one failed load doesn't end
      // the supply of videos. Manual mode is restored first if the provider has left it.
      if (auto* s = sdk_.Get()) {
        if (!s->ManualLoading()) s->SetManualLoading(true);
        s->RequestLoad();
      }
      OnRewardedVideoFailed.Invoke("Rewarded video load failed: " + error);
    });
    subscriptions_ += sdk->OnLoaded.Subscribe([this] { OnRewardedVideoReady.Invoke(""); });
    sdk->SetManualLoading(true);
    sdk->RequestLoad();
  }

  // Set before the event, so a listener asking IsInitialized() gets true.
  isInitialized_ = true;
  OnAdMediationInitialized.Invoke();
}

void AdMediationIronSource::LoadRewardedAd() {
  if (auto* s = sdk_.Get()) s->RequestLoad();
}

void AdMediationIronSource::ShowRewardedAd(const std::string& placement) {
  if (auto* s = sdk_.Get()) s->Show(placement);
}

void AdMediationIronSource::UpdatePauseStatus(bool pauseStatus) {
  if (auto* s = sdk_.Get()) s->SetPaused(pauseStatus);
}

bool AdMediationIronSource::CheckRewardedAdReady(const std::string&) const {
  auto* s = sdk_.Get();
  return s && s->IsAvailable();
}

}  // namespace Tillwright::AdMediation

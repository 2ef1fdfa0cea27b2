#pragma once
// The rewarded-video network of this build: local, no connection to anything. It loads a
// "video" a moment after it is asked to, plays it as a full-screen overlay with a countdown
// (or at once when videos are instant), then reports the reward for the placement it showed.
// Loads and shows can be made to fail once, so the game's failure paths can be tried and seen.
#include <string>

#include "engine/event.h"
#include "engine/object.h"

namespace Tillwright::AdMediation {

class LocalVideoProvider : public engine::Component {
 public:
  // Settings.
  bool instantVideos = false;  // videos end inside Show and loads take one frame
  float videoSeconds = 3;      // length of a video when not instant
  float loadSeconds = 1;       // time a load takes when not instant
  bool failNextLoad = false;   // the next load fails (then loads work again)
  bool failNextShow = false;   // the next show fails (the loaded video stays ready)
  int overlaySortingOrder = 1000;  // above every canvas of the game

  void Init(const std::string& appKey);
  bool IsInitialized() const { return initialized_; }
  // Writes what the provider is set up for to the log.
  void ValidateIntegration() const;
  // Manual: loads only on RequestLoad. Otherwise the provider keeps a video loaded by itself.
  void SetManualLoading(bool manual) { manual_ = manual; }
  bool ManualLoading() const { return manual_; }
  // Starts a load unless one runs, a video is loaded or one is playing (then after it ends).
  void RequestLoad();
  void Show(const std::string& placement);
  // The app's pause state: a playing video waits while the app is paused.
  void SetPaused(bool paused) { paused_ = paused; }

  bool IsAvailable() const { return available_; }
  bool IsLoading() const { return loading_; }
  bool IsPlaying() const { return playing_; }
  float SecondsLeft() const { return playing_ ? secondsLeft_ : 0.0f; }
  const std::string& PlayingPlacement() const { return placement_; }
  engine::GameObject* Overlay() const { return overlay_.Get(); }

  // Automatic loading announces availability; manual loading announces each load.
  engine::Event<bool> OnAvailabilityChanged;
  engine::Event<> OnLoaded;
  engine::Event<std::string> OnLoadFailed;  // error description
  engine::Event<std::string> OnShowFailed;  // error description
  engine::Event<> OnOpened;
  engine::Event<> OnClosed;
  engine::Event<std::string> OnRewarded;  // placement shown

  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void StartLoad();
  void CompleteLoad();
  void Finish();
  void BuildOverlay();
  void RefreshOverlay();
  void RemoveOverlay();

  bool initialized_ = false;
  bool manual_ = false;
  bool loadWanted_ = false;
  bool loading_ = false;
  bool available_ = false;
  bool playing_ = false;
  bool paused_ = false;
  float loadLeft_ = 0;
  float secondsLeft_ = 0;
  std::string placement_;
  engine::Ref<engine::GameObject> overlay_;
};

}  // namespace Tillwright::AdMediation

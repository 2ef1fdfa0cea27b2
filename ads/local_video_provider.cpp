/*
 * Runs pretend rewarded videos as a small state machine driven by Update. A load counts down in
 * loadLeft_ and ends in CompleteLoad, Show turns the ready video into a playing one, and Finish
 * reports closed, then rewarded, and starts the next load when one is due. StartLoad refuses to
 * begin while a video is loading, ready or playing. The overlay mirrors secondsLeft_ and has no
 * say in when a video ends.
 */
#include "ads/local_video_provider.h"

#include <cmath>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui/ui_builders.h"

namespace Tillwright::AdMediation {

namespace Style = Tillwright::UI::Style;
using Tillwright::UI::Place;

// The key is tested for being empty; it is neither kept nor written to the log. No load starts
// here: a later Update begins one when loading is automatic or a request came before Init.
void LocalVideoProvider::Init(const std::string& appKey) {
  initialized_ = true;
  engine::Log::Debug(appKey.empty() ? "Local video provider started without an app key"
                                    : "Local video provider started");
}

void LocalVideoProvider::ValidateIntegration() const {
  std::string videos = instantVideos ? "instant videos" : "videos of " + std::to_string(videoSeconds) + " s";
  engine::Log::Debug("Local video provider: " + videos + (manual_ ? ", manual loading" : ", automatic loading"));
}

void LocalVideoProvider::RequestLoad() {
  loadWanted_ = true;
  if (initialized_ && !playing_) StartLoad();
}

void LocalVideoProvider::StartLoad() {
  // An early return leaves loadWanted_ set, so a request made during playback survives until
  // Finish picks it up. The flag is cleared once a load really begins.
  if (loading_ || available_ || playing_) return;
  loadWanted_ = false;
  loading_ = true;
  loadLeft_ = instantVideos ? 0.0f : loadSeconds;
}

void LocalVideoProvider::CompleteLoad() {
  loading_ = false;
  // A failure raises OnLoadFailed in both modes and leaves nothing available. In automatic mode a
  // following Update starts another load; in manual mode a new one needs a request.
  if (failNextLoad) {
    failNextLoad = false;
    OnLoadFailed.Invoke("Local provider: no video could be loaded");
    return;
  }
  available_ = true;
  if (manual_) OnLoaded.Invoke();
  else OnAvailabilityChanged.Invoke(true);
}

void LocalVideoProvider::Show(const std::string& placement) {
  if (!initialized_) {
    OnShowFailed.Invoke("Local provider: not initialised");
    return;
  }
  if (playing_) {
    OnShowFailed.Invoke("Local provider: a video is playing already");
    return;
  }
  if (!available_) {
    OnShowFailed.Invoke("Local provider: no video is loaded");
    return;
  }
  if (failNextShow) {
    failNextShow = false;
    OnShowFailed.Invoke("Local provider: the video could not be played");
    return;
  }
  available_ = false;
  if (!manual_) OnAvailabilityChanged.Invoke(false);
  playing_ = true;
  placement_ = placement;
  secondsLeft_ = videoSeconds;
  OnOpened.Invoke();
  if (instantVideos || videoSeconds <= 0) {
    Finish();
    return;
  }
  BuildOverlay();
}

void LocalVideoProvider::Finish() {
  playing_ = false;
  secondsLeft_ = 0;
  RemoveOverlay();
  // Copied first, so the reward names the placement just shown whatever the OnClosed listeners do.
  std::string placement = placement_;
  // Closed before rewarded, as phones report it: widgets see "no video" first, then the reward.
  OnClosed.Invoke();
  OnRewarded.Invoke(placement);
  if (loadWanted_ || !manual_) StartLoad();
}

void LocalVideoProvider::Update(float) {
  if (!initialized_) return;
  // The frame's unscaled time is used instead of the parameter, so game speed does not stretch a
  // video or a load. Pausing holds back a playing video but not a running load.
  const float dt = engine::Time::unscaledDeltaTime;
  if (playing_) {
    if (paused_) return;
    secondsLeft_ -= dt;
    if (secondsLeft_ <= 0) Finish();
    else RefreshOverlay();
    return;
  }
  if (loading_) {
    loadLeft_ -= dt;
    if (loadLeft_ <= 0) CompleteLoad();
    return;
  }
  if (!available_ && (loadWanted_ || !manual_)) StartLoad();
}

// The overlay is created through the scene and not under this component's object, so it has to be
// removed explicitly.
void LocalVideoProvider::OnDestroy() { RemoveOverlay(); }

// ---- The overlay ----------------------------------------------------------------------------

void LocalVideoProvider::BuildOverlay() {
  RemoveOverlay();
  engine::Scene& scene = *gameObject()->scene();
  engine::GameObject* root = scene.CreateObject("RewardedVideoOverlay");
  root->SetLayer(engine::Scene::LayerNameToIndex("UI"));
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = overlaySortingOrder;
  root->AddComponent<engine::GraphicRaycaster>();

  // The veil takes every tap while the video plays and hides what it covers: opaque, nothing
  // of the popup underneath shows through.
  engine::Image* veil = UI::MakeImage(scene, root, "Veil", Place::Fill(0), engine::Color{0.03f, 0.03f, 0.04f, 1}, "");
  engine::GameObject* video =
      UI::MakeImage(scene, veil->gameObject(), "Video", Place::Center({0, 80}, {900, 560}),
                    engine::Color{0.08f, 0.08f, 0.1f, 1}, Style::kRounded40)
          ->gameObject();
  UI::MakeIcon(scene, video, "Icon", Place::Center({0, 60}, {260, 260}), "icon_video");
  UI::MakeText(scene, video, "Countdown", Place::Bottom({0, 40}, {400, 120}), "", Style::kFontHuge, Style::White(),
               true);
  UI::MakeProgressBar(scene, veil->gameObject(), "Progress", Place::Center({0, -280}, {900, 40}), Style::SunYellow());
  overlay_ = root;
  RefreshOverlay();
}

void LocalVideoProvider::RefreshOverlay() {
  engine::GameObject* root = overlay_.Get();
  if (!root) return;
  // Rounding up keeps the countdown from reading 0 while time remains: with 3 seconds in all and
  // 1.2 left it shows 2, and the bar below stands at 1 - 1.2 / 3 = 0.6.
  if (auto* t = root->Find("Veil/Video/Countdown")) {
    if (auto* text = t->GetComponent<engine::Text>())
      text->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, secondsLeft_))));
  }
  if (auto* p = root->Find("Veil/Progress"))
    if (auto* bar = p->GetComponent<engine::Slider>())
      bar->SetValueWithoutNotify(videoSeconds > 0 ? 1.0f - secondsLeft_ / videoSeconds : 1.0f);
}

void LocalVideoProvider::RemoveOverlay() {
  if (auto* root = overlay_.Get())
    if (root->scene()) root->scene()->Destroy(root);
  overlay_.Reset();
}

}  // namespace Tillwright::AdMediation

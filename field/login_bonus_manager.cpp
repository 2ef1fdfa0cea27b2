/*
 * Offers the player suns for the time spent away and pays them when they are collected. The time
 * manager reports the seconds passed; if they exceed the minimum, a routine waits for a running
 * level, adds up the income of its plain addons and opens the popup with the result. The count of
 * watched ads picks the tier, and the tier caps the time that earns. The popup pays the reward it
 * was handed, so the amount is settled before it opens.
 */
#include "field/login_bonus_manager.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "analytics/statistic_service.h"
#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "core/helpers.h"
#include "core/time_manager.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/addon_controller.h"
#include "field/field_manager.h"
#include "field/level_controller.h"
#include "field/resource_collect_spawner.h"
#include "presentation/localization_manager.h"
#include "presentation/sound_manager.h"
#include "ui/popup_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_template.h"

namespace Tillwright::Manager::LoginBonus {

using Tillwright::Core::SoundManager;
using Tillwright::Core::SoundTag;

namespace {

void Play(SoundTag tag) {
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(tag);
}

std::string Text(const std::string& key) { return LocalizationManager::Get(LocalizationTableNames::General, key); }

// The search goes on behind the inserted text, so a replacement that contains `what` isn't
// replaced again. `what` must not be empty: it would be found at every position and the loop would
// never end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

// ---- the manager ------------------------------------------------------------------------------

void LoginBonusManager::Awake() {
  // An object that can't claim the instance stops here and leaves its tiers unread.
  if (!ClaimInstance()) return;
  featureType_ = Feature::FeatureType::LoginBonus;
  LoadTiers();
}

void LoginBonusManager::OnDestroy() {
  // The callback holds a bare `this`, so the subscription has to end before the manager is gone.
  timeSubscription_.Reset();
  ReleaseInstance();
}

void LoginBonusManager::LoadTiers() {
  _offlineIncome.clear();
  for (const auto& tier : offlineIncome) {
    // The first tier for a key wins, which gives GetOfflineIncome one answer per key. The order of
    // offlineIncome is kept, and it matters: GetCurrentTierKey starts from the first entry.
    bool taken = std::any_of(_offlineIncome.begin(), _offlineIncome.end(),
                             [&](const auto& e) { return e.first == tier.NeededVideoAds; });
    if (taken) {
      engine::Log::Warning("Login bonus: a second tier for " + std::to_string(tier.NeededVideoAds) + " videos is ignored");
      continue;
    }
    _offlineIncome.emplace_back(tier.NeededVideoAds, tier.OfflineIncome);
  }
}

// Prefers the clock registered with the game manager and falls back to the clock's own instance.
// With neither, nothing is subscribed and no time is reported here.
void LoginBonusManager::AllRegistered() {
  Time::TimeManager* clock = nullptr;
  if (auto* game = Games::GameManager::Instance()) clock = game->GetManagerService().GetManager<Time::TimeManager>();
  if (!clock) clock = Time::TimeManager::Instance();
  if (clock) timeSubscription_ = clock->OnTimePassed.Subscribe([this](double t) { OnTimePassed(t); });
}

int LoginBonusManager::WatchedAds() const {
  auto* stats = Statistics::StatisticService::Instance();
  return stats ? stats->GetOrZero(Statistics::StatisticName::WatchedAds) : 0;
}

// With keys 0, 5 and 10, a count of 7 gives 5. The first entry is the floor: if its key is 5, a
// count of 2 still gives 5. The entries after it may come in any order, as the whole list is
// searched. Without tiers the key is 0.
int LoginBonusManager::GetCurrentTierKey(int watchedAds) const {
  if (_offlineIncome.empty()) return 0;
  // The largest key not above the count, but never below the first tier's.
  int key = _offlineIncome.front().first;
  for (const auto& [k, seconds] : _offlineIncome)
    if (k > key && k <= watchedAds) key = k;
  return key;
}

// Looks for the smallest key above the current tier's and returns the current key when there is
// none. With keys 0, 5 and 10, a count of 7 gives 10, and so does 12.
int LoginBonusManager::GetNextAdUnlock(int watchedAds) const {
  int current = GetCurrentTierKey(watchedAds);
  int next = current;
  for (const auto& [k, seconds] : _offlineIncome)
    if (k > current && (next == current || k < next)) next = k;
  return next;
}

// The seconds of absence a tier pays for. An unknown key gives 0, so without tiers no time is
// credited.
int LoginBonusManager::GetOfflineIncome(int tierKey) const {
  for (const auto& [k, seconds] : _offlineIncome)
    if (k == tierKey) return seconds;
  return 0;
}

void LoginBonusManager::OnTimePassed(double timePassed) {
  // A time equal to minTimePassed opens nothing, and the negated comparison turns NaN away as
  // well.
  if (!IsUnlocked() || !(timePassed > minTimePassed)) return;
  StartRoutine(OpenLoginBonus(timePassed));
}

std::shared_ptr<LoginBonusPopupData> LoginBonusManager::BuildPopupData(double timePassed) const {
  int watched = WatchedAds();
  int cap = GetOfflineIncome(GetCurrentTierKey(watched));
  // With a cap of 7200, 10000 seconds away credit 7200, while PassedTime keeps the full 10000 for
  // display. The cap must not be negative, because std::clamp needs its bounds in order.
  double credited = std::clamp(timePassed, 0.0, static_cast<double>(cap));
  int64_t amount = 0;
  // The sum stays 0 without a field manager or a level. The exact type match in the loop is also
  // what makes the static_cast valid.
  if (auto* fm = Games::FieldManager::Instance())
    if (Field::LevelController* level = fm->LevelController())
      for (Field::FieldObjectController* o : level->GetFieldObjects())
        // Only plain addons; kinds derived from them are not offline producers.
        if (typeid(*o) == typeid(Field::AddonController))
          amount += static_cast<Field::AddonController*>(o)->GetIncome(credited).Amount;
  auto data = std::make_shared<LoginBonusPopupData>();
  // Summed in 64 bits and narrowed only here, so a huge total stops at INT32_MAX instead of
  // wrapping, and a negative one becomes 0.
  data->SunReward = {BankSpace::CurrencyType::Sun, static_cast<int32_t>(std::clamp<int64_t>(amount, 0, INT32_MAX))};
  data->NextAdAmount = GetNextAdUnlock(watched);
  // At the top tier the next key is the current one, so this equals the cap.
  data->NextIncomeAmount = GetOfflineIncome(data->NextAdAmount);
  data->MaxPassedTime = cap;
  data->PassedTime = timePassed;
  return data;
}

// Takes the time by value, because the routine goes on after its caller has returned.
engine::Routine LoginBonusManager::OpenLoginBonus(double timePassed) {
  // The addons are there to ask once the level is loaded and playing.
  for (;;) {
    // Fetched anew each frame, since either pointer may be null at first or change while the
    // routine waits.
    auto* fm = Games::FieldManager::Instance();
    Field::LevelController* level = fm ? fm->LevelController() : nullptr;
    if (level && level->IsRunning) break;
    co_await engine::NextFrame{};
  }
  auto data = BuildPopupData(timePassed);
  try {
    auto* popups = PopUpManager::Instance();
    // Thrown into the catch below, so a missing manager is logged just like a failed opening.
    // Nothing is paid in either case, as payment waits for Collect.
    if (!popups) throw std::runtime_error("no popup manager");
    popups->OpenPopup<LoginBonusPopup>(kLoginBonusPopup, data);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Login bonus: the popup cannot open: ") + e.what());
  }
}

// ---- the popup --------------------------------------------------------------------------------

std::string LoginBonusDescription(const LoginBonusPopupData& data, int watchedAds) {
  // With 7 ads watched and the next tier at 10, the text asks for 3 more. At the top tier
  // NextAdAmount is no longer above the count, which leads to the maximum text.
  if (watchedAds < data.NextAdAmount) {
    std::string text = Text("description_popup_login_bonus");
    ReplaceAll(text, "%%MAX%%", IdleHelper::FormatSeconds(data.MaxPassedTime));
    ReplaceAll(text, "%%ADS%%", std::to_string(data.NextAdAmount - watchedAds));
    ReplaceAll(text, "%%INC%%", IdleHelper::FormatSeconds(data.NextIncomeAmount));
    return text;
  }
  std::string text = Text("description_popup_login_bonus_maximum");
  ReplaceAll(text, "%%MAX%%", IdleHelper::FormatSeconds(data.MaxPassedTime));
  return text;
}

void LoginBonusPopup::Open(std::shared_ptr<Popup::IPopupData> popupData) {
  BasePopup::Open(popupData);
  Play(SoundTag::Field_LevelWon);
  data_ = std::dynamic_pointer_cast<LoginBonusPopupData>(popupData);
  // Null data or data of another type leaves the cast null; a default object takes its place so
  // that the lines below can read data_ without a test.
  if (!data_) data_ = std::make_shared<LoginBonusPopupData>();
  if (auto* t = headerText.Get()) t->text = Text("title_popup_login_bonus");
  if (auto* t = headerSubText.Get()) t->text = Text("subtitle_popup_login_bonus") + IdleHelper::FormatSeconds(data_->PassedTime);
  if (auto* t = collectButtonText.Get()) t->text = Text("button_popup_login_bonus_collect");
  int watched = LoginBonusManager::Instance() ? LoginBonusManager::Instance()->WatchedAds() : 0;
  if (auto* t = descriptionText.Get()) t->text = LoginBonusDescription(*data_, watched);
  // Kept apart for Collect, which pays this amount and not the formatted text of the label.
  sunReward_ = data_->SunReward;
  if (auto* t = amountText.Get()) t->text = Utils::NiceNumber(sunReward_.Amount);
}

void LoginBonusPopup::Collect() {
  // The popup stays a second after the payment; a second tap in it must not pay again.
  if (collected_) return;
  // Set before the payment, so whatever the payment sets off already finds it taken. The flag does
  // the guarding; the button may be missing.
  collected_ = true;
  if (auto* b = collectButton.Get()) b->interactable = false;
  Play(SoundTag::UIClick);
  engine::RectTransform* from = amountText ? amountText->rectTransform() : nullptr;
  // Paid at the tap and not at closing, so the reward doesn't depend on CloseLater running to its
  // end.
  General::PayFromWidget(sunReward_, from);
  StartRoutine(CloseLater());
}

// A routine of its own, because Collect is a plain function and can't wait.
engine::Routine LoginBonusPopup::CloseLater() {
  co_await engine::Seconds{kCloseDelay};
  Close();
}

void RegisterLoginBonusPopup(engine::Scene& scene, engine::Assets& assets) {
  namespace Style = UI::Style;
  using UI::Place;
  // The builder creates the widgets and hands them to the popup's fields, through which Open and
  // Collect reach them. The empty texts and the "0" are placeholders until Open fills them in.
  UI::RegisterPopupTemplate(scene, assets, kLoginBonusPopup, [](engine::Scene& s, engine::GameObject* parent) {
    UI::PopupFrame f = UI::BuildPopupFrame(s, parent, kLoginBonusPopup, "title_popup_login_bonus", {900, 1180});
    auto* popup = f.root->AddComponent<LoginBonusPopup>();
    popup->_canvasGroup = f.root->GetComponent<engine::CanvasGroup>();
    popup->headerText = f.title;

    popup->headerSubText = UI::MakeText(s, f.window, "SubHeader", Place::Top({0, 170}, {780, 80}), "",
                                        Style::kFontBody, Style::Ink(), true);
    engine::Image* badge = UI::MakeImage(s, f.window, "Badge", Place::Center({0, 130}, {260, 260}),
                                         Style::SunYellow(), Style::kCircle);
    badge->raycastTarget = false;
    UI::MakeIcon(s, badge->gameObject(), "Sun", Place::Fill(46), "sun");
    popup->amountText = UI::MakeText(s, f.window, "Amount", Place::Center({0, -60}, {600, 110}), "0",
                                     Style::kFontTitle, Style::Ink(), true);
    engine::Text* description = UI::MakeText(s, f.window, "Description", Place::Bottom({0, 250}, {780, 230}), "",
                                             Style::kFontSmall, Style::Ink());
    description->wrapping = true;
    popup->descriptionText = description;

    engine::Button* collect =
        UI::MakeButton(s, f.window, "CollectButton", Place::Bottom({0, 70}, {560, 150}), Style::Leaf(), Style::kButton);
    popup->collectButtonText = UI::AddButtonLabel(collect, "", Style::kFontLarge);
    popup->collectButton = collect;
    // The callback keeps a bare pointer, so the button must not be pressed after the popup
    // component is gone.
    collect->Bind([popup] { popup->Collect(); });
    return f.root;
  });
}

LoginBonusManager* BuildLoginBonus(engine::Scene& scene, engine::GameObject* gameManagerObject) {
  // Registered before the manager is created, so none of its routines can ask for the popup too
  // early.
  RegisterLoginBonusPopup(scene, engine::Runtime::Current().GetAssets());
  return scene.CreateObject("LoginBonusManager", gameManagerObject)->AddComponent<LoginBonusManager>();
}

}  // namespace Tillwright::Manager::LoginBonus

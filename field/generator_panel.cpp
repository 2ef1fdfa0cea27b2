/*
 * Runs the HUD button that buys the next box. Refresh is the centre: it reads the level's current
 * box and the bank, then sets the text, colour, icons and whether the button can be pressed; level
 * updates, balance changes, presses and a timer all lead to it. An accepted press goes to OnClick,
 * which asks the generator for a box, and a refused one to OnRefusedClick, which tells the player
 * why. The builder at the end creates the widgets and connects them to the panel.
 */
#include "field/generator_panel.h"

#include "core/bank_manager.h"
#include "core/helpers.h"
#include "engine/animation.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "field/box_generator.h"
#include "field/field_scene.h"
#include "field/level_controller.h"
#include "presentation/localization_manager.h"
#include "ui/toast.h"
#include "ui/ui_builders.h"

namespace Field {

void GeneratorPanel::Awake() {
  UIPanelComponent::Awake();
  if (!ButtonImage) ButtonImage = gameObject()->GetComponent<engine::Button>();
  if (auto* b = ButtonImage.Get()) {
    // The handlers capture this, so the subscriptions must not outlive the panel; OnDestroy clears
    // them.
    buttonBinding_ += b->onClick.Subscribe([this] { OnClick(); });
    buttonBinding_ += b->onRefusedClick.Subscribe([this] { OnRefusedClick(); });
  }
}

void GeneratorPanel::OnDestroy() {
  bankSubscription_.Reset();
  buttonBinding_.Clear();
}

void GeneratorPanel::UpdatePanel() {
  engine::Scene& scene = *gameObject()->scene();
  GeneratorController = scene.FindObjectOfType<Field::GeneratorController>(true);
  LevelController = CurrentLevelController();
  // Dropped before a new one is made, so repeated calls do not pile up and a balance change
  // refreshes once. Without a bank the panel is left with no subscription.
  bankSubscription_.Reset();
  if (auto* bank = BankSpace::BankManager::Instance())
    bankSubscription_ = bank->OnUpdateBalance.Subscribe([this](const BankSpace::CurrencyAmount&) { Refresh(); });
  Init();
  Refresh();
}

bool GeneratorPanel::IsInteractable() const {
  auto* b = ButtonImage.Get();
  return b && b->interactable;
}

void GeneratorPanel::Refresh() {
  Field::LevelController* level = LevelController.Get();
  // The panel may be refreshed before a level exists, so a missing one is looked up again and
  // kept.
  if (!level) {
    level = CurrentLevelController();
    LevelController = level;
  }
  // No level ends in the same state as no box left: the sold-out text, no icons and a button that
  // refuses.
  _boxData = level ? level->GetCurrentBox() : std::nullopt;
  engine::Button* button = ButtonImage.Get();
  bool interactable = false;
  if (_boxData) {
    auto* bank = BankSpace::BankManager::Instance();
    // Without a bank nothing can be paid, so the price appears in red with the lock.
    interactable = bank && bank->SubtractPossible(_boxData->Cost);
    if (auto* t = CostText.Get()) {
      t->text = Utils::NiceNumber(_boxData->Cost.Amount);
      // A price the suns cannot pay is shown in red.
      t->color = interactable ? Tillwright::UI::Style::White() : Tillwright::UI::Style::AlertRed();
    }
  } else if (auto* t = CostText.Get()) {
    t->text = OutOfBoxesText();
    t->color = Tillwright::UI::Style::White();
  }
  // The icon belongs to the price and goes away with it when the sold-out text is shown.
  if (auto* icon = CostIcon.Get()) icon->SetActive(_boxData.has_value());
  // Out of reach is told by a lock as well as by the red, for eyes that do not tell red apart.
  if (auto* lock = LockIcon.Get()) lock->SetActive(_boxData.has_value() && !interactable);
  if (button) button->interactable = interactable;
  // The hop marks the change from too expensive to affordable. With a cost of 100 and balances of
  // 90, 110 and 130 it plays at 110 alone. A change that happens while the panel is hidden is
  // still remembered below, so the hop is not made up for later.
  if (interactable && !wasInteractable_)
    if (auto* a = Animation.Get(); a && a->gameObject()->activeInHierarchy()) a->Play();
  wasInteractable_ = interactable;
}

void GeneratorPanel::OnClick() {
  Field::LevelController* level = LevelController.Get();
  if (!level) level = CurrentLevelController();
  // Outside a running level a press does nothing and gives no message.
  if (!level || !level->IsRunning) return;
  Field::GeneratorController* generator = GeneratorController.Get();
  if (!generator) generator = gameObject()->scene()->FindObjectOfType<Field::GeneratorController>(true);
  // Checked before spawning, so a full field answers with a reason.
  if (generator && !generator->CheckFreeSpace()) {
    Tillwright::UI::RefuseKey("refuse_box_no_room", gameObject());
    return;
  }
  if (generator) generator->SpawnBox(false);
  // Brings the price and the button in line with whatever the spawn changed.
  Refresh();
}

void GeneratorPanel::OnRefusedClick() {
  // Comes first so that the reason given below rests on the current box, not on the one from the
  // last refresh. It also looks up a missing level, so the check below needs no search of its own.
  Refresh();
  Field::LevelController* level = LevelController.Get();
  if (!level || !level->IsRunning) return;
  if (!_boxData) {
    // The number of boxes in the level's list, or 0 when the level has no data; it goes into the
    // message.
    int boxes = level->LevelData ? static_cast<int>(level->LevelData->BoxDataList.size()) : 0;
    Tillwright::UI::RefuseKey("refuse_box_sold_out", gameObject(), std::to_string(boxes));
    return;
  }
  auto* bank = BankSpace::BankManager::Instance();
  int suns = bank ? bank->GetBalance(_boxData->Cost.CurrencyType).Amount : 0;
  auto number = [](int n) {
    // Spaces at the end are cut because the number goes into a message: "120 " becomes "120".
    std::string t = Utils::NiceNumber(n);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  // Price first, then balance; both are strings, so a swap would compile and tell the player the
  // wrong way round.
  Tillwright::UI::RefuseKey("refuse_box_too_few_suns", gameObject(), number(_boxData->Cost.Amount), number(suns));
}

std::string GeneratorPanel::OutOfBoxesText() {
  std::string text = Tillwright::Manager::LocalizationManager::Get(Tillwright::Manager::LocalizationTableNames::General,
                                                                  "panel_generator_out_of_boxes");
  // A missing translation is recognised by its prefix. Searching backwards from position 0 tests
  // just the start of the text, and kOutOfBoxes takes its place.
  return text.rfind(Tillwright::Manager::LocalizationManager::MissingPrefix, 0) == 0 ? kOutOfBoxes : text;
}

void GeneratorPanel::Update(float dt) {
  if (!_isActive) return;
  _updateTimer += dt;
  // With no box the timer runs on without refreshing, so a new box is noticed through UpdatePanel,
  // a balance change or a press. The timer is reset on a refresh alone.
  if (_updateTimer >= kUpdateInterval && _boxData) {
    _updateTimer = 0;
    Refresh();
  }
}

void GeneratorPanel::OnDisable() {
  if (auto* a = Animation.Get()) a->Stop();
  // Stopping can interrupt the hop halfway; without the reset the button could come back at the
  // wrong size or angle.
  transform().SetLocalScale({1, 1, 1});
  transform().SetLocalEulerAngles({0, 0, 0});
}

Tillwright::UI::HudWidgetBuilder GeneratorPanelBuilder() {
  // The lambda captures nothing, so it can be kept and run at any later time.
  return [](engine::Scene& scene, engine::GameObject* hud) -> Tillwright::Manager::Canvas::UIPanelComponent* {
    namespace UI = Tillwright::UI;
    namespace Style = Tillwright::UI::Style;
    using UI::Place;
    engine::Button* button =
        UI::MakeButton(scene, hud, "GeneratorButton", Place::Bottom({0, 70}, {300, 300}), Style::Leaf(), Style::kCircle);
    UI::AddButtonIcon(button, BoxIcon(BoxType::Normal), 150, {0, 34});
    engine::Image* pill = UI::MakeImage(scene, button->gameObject(), "Cost", Place::Bottom({0, 22}, {276, 76}),
                                        Style::LeafDark(), Style::kPill);
    // The pill lies on top of the button and would otherwise catch presses meant for it.
    pill->raycastTarget = false;
    engine::Image* sun = UI::MakeIcon(scene, pill->gameObject(), "CostIcon", Place::Left({8, 0}, {64, 64}), "sun");
    engine::Text* cost = UI::MakeText(scene, pill->gameObject(), "CostText", Place::Fill(6), "", Style::kFontSmall,
                                      Style::White(), true);
    cost->wrapping = false;
    engine::Image* lock = UI::MakeIcon(scene, pill->gameObject(), "LockIcon", Place::Right({10, 0}, {56, 56}), "icon_lock");
    lock->gameObject()->SetActive(false);
    // A little hop when a box becomes affordable.
    auto* hop = button->gameObject()->AddComponent<engine::Animation>();
    // Refresh decides when it plays; it must not run just because the button appears.
    hop->playAutomatically = false;
    engine::AnimationClip clip;
    clip.name = "Ready";
    clip.kind = engine::ClipKind::PunchScale;
    clip.duration = 0.35f;
    clip.values = {0.12f};
    hop->AddClip(clip);

    // Added to the button's own object, where Awake looks for the button, so ButtonImage is not
    // set here. The references below are assigned after AddComponent returns, so Awake must not
    // rely on them.
    auto* panel = button->gameObject()->AddComponent<GeneratorPanel>();
    panel->CostText = cost;
    panel->CostIcon = sun->gameObject();
    panel->LockIcon = lock->gameObject();
    panel->Animation = hop;
    // Not pressable until the first level start has looked at the level.
    button->interactable = false;
    return panel;
  };
}

// Stores the builder without running it; no widget exists until the shell calls it.
void SetFieldHudBuilders(Tillwright::UI::UiShellSettings& settings) { settings.generatorButton = GeneratorPanelBuilder(); }

}  // namespace Field

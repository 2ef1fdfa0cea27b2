#include "field/panels/field_panel_templates.h"

#include "engine/animation.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/panels/addon_panel.h"
#include "field/panels/count_down_circle_controller.h"
#include "field/panels/field_object_panels.h"
#include "field/panels/field_panel_data.h"
#include "ui/ui_builders.h"
#include "ui/ui_template.h"

namespace Field {

namespace {

// The lock a price out of reach wears beside its red (see SetPrice of the addon panel).
void AddLock(engine::Scene& scene, engine::Button* button) {
  engine::Image* lock = Tillwright::UI::MakeIcon(scene, button->gameObject(), "LockIcon",
                                                 Tillwright::UI::Place::TopRight({-14, -14}, {52, 52}), "icon_lock");
  lock->gameObject()->SetActive(false);
}

namespace UI = Tillwright::UI;
namespace Style = Tillwright::UI::Style;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using UI::Place;

// Panels stand on their anchor (bottom centre), above the object.
Place Standing(Vec2 size) { return {{0.5f, 0.5f}, {0, 0}, size, {0.5f, 0}}; }

GameObject* PanelRoot(Scene& scene, GameObject* parent, const char* name, Vec2 size) {
  GameObject* root = UI::MakeRect(scene, parent, name, Standing(size));
  root->AddComponent<engine::CanvasGroup>();
  return root;
}

// Shapes in panels let taps through to the world; only their buttons take taps.
engine::Image* Shape(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                     engine::Color color, const std::string& shape = Style::kCircle) {
  engine::Image* image = UI::MakeImage(scene, parent, name, place, color, shape);
  image->raycastTarget = false;
  return image;
}

engine::Image* RadialFill(Scene& scene, GameObject* parent, const std::string& name, const Place& place,
                          engine::Color color) {
  engine::Image* fill = Shape(scene, parent, name, place, color);
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Radial360;
  fill->fillOrigin = 2;  // from the top
  fill->fillClockwise = true;
  fill->SetFillAmount(0);
  return fill;
}

// The field's panels stand on the ground point of their own cell and keep inside it: a cell
// spans about 165 x 120 reference pixels on screen (less in the far rows), so pieces stay within
// 80 pixels sideways and 55 up or down of the anchor.
constexpr float kBadge = 54;           // a level badge, small: it marks, it does not cover
constexpr float kRing = 100;           // a count-down ring, over the object while it counts
constexpr Vec2 kResourceBadgeAt{-52, -60};  // bottom left of the cell (the badge's bottom centre)
constexpr Vec2 kWorkerBadgeAt{52, -60};     // bottom right, clear of what it works on

// The progress ring with the seconds left in its middle; hidden until workers come.
CountDownCircleController* CountDown(Scene& scene, GameObject* parent, float diameter) {
  GameObject* holder =
      UI::MakeRect(scene, parent, "CircleCountDown", Place::Bottom({0, -diameter * 0.42f}, {diameter, diameter}));
  auto* circle = holder->AddComponent<CountDownCircleController>();
  GameObject* folder = UI::MakeRect(scene, holder, "Folder", Place::Fill(0));
  Shape(scene, folder, "Track", Place::Fill(0), Style::WithAlpha(Style::Soil(), 0.92f));
  engine::Image* fill = RadialFill(scene, folder, "Circle", Place::Fill(0), Style::Leaf());
  Shape(scene, folder, "Inner", Place::Fill(diameter * 0.13f), Style::WoodDark());
  engine::Text* text = UI::MakeText(scene, folder, "CountDownText", Place::Fill(4), "", Style::kFontSmall,
                                    Style::White(), true);
  text->wrapping = false;
  circle->Circle = fill;
  circle->CountDownText = text;
  circle->Folder = folder;
  circle->Hide();
  return circle;
}

engine::Text* LevelBadge(Scene& scene, GameObject* parent, const Place& place, engine::Color color) {
  engine::Image* badge = Shape(scene, parent, "LevelBadge", place, color);
  engine::Text* text = UI::MakeText(scene, badge->gameObject(), "LevelText", Place::Fill(2), "", Style::kFontSmall,
                                    Style::White(), true);
  text->wrapping = false;
  return text;
}

GameObject* BuildResourcePanel(Scene& scene, GameObject* parent) {
  GameObject* root = PanelRoot(scene, parent, kResourcePanel, {kRing, kRing});
  auto* panel = root->AddComponent<ResourcePanel>();
  panel->levelText = LevelBadge(scene, root, Place::Bottom(kResourceBadgeAt, {kBadge, kBadge}),
                                Style::WithAlpha(Style::WoodDark(), 0.9f));
  panel->circleCountDown = CountDown(scene, root, kRing);
  return root;
}

GameObject* BuildWorkerPanel(Scene& scene, GameObject* parent) {
  GameObject* root = PanelRoot(scene, parent, kWorkerPanel, {kBadge, kBadge});
  auto* panel = root->AddComponent<WorkerPanel>();
  panel->levelText = LevelBadge(scene, root, Place::Bottom(kWorkerBadgeAt, {kBadge, kBadge}), Style::Leaf());
  return root;
}

GameObject* BuildChestPanel(Scene& scene, GameObject* parent) {
  GameObject* root = PanelRoot(scene, parent, kChestPanel, {kRing, kRing});
  auto* panel = root->AddComponent<ChestPanel>();
  panel->circleCountDown = CountDown(scene, root, kRing);
  return root;
}

GameObject* BuildAddonPanel(Scene& scene, GameObject* parent) {
  GameObject* root = PanelRoot(scene, parent, kAddonPanel, {360, 320});
  auto* panel = root->AddComponent<AddonPanel>();

  // Production: a ring filling towards the next tick, the income in its middle.
  GameObject* produced = UI::MakeRect(scene, root, "ProducedCircle", Place::Bottom({0, 0}, {180, 180}));
  Shape(scene, produced, "Track", Place::Fill(0), Style::WithAlpha(Style::Soil(), 0.92f));
  panel->producedCircleImage = RadialFill(scene, produced, "ProducedCircleImage", Place::Fill(0), Style::SunYellow());
  Shape(scene, produced, "Inner", Place::Fill(20), Style::Cream());
  panel->producedCurrencyIcon = UI::MakeIcon(scene, produced, "ProducedCurrencyIcon", Place::Center({0, 20}, {72, 72}), "sun");
  engine::Text* income = UI::MakeText(scene, produced, "ActualCoinText", Place::Center({0, -36}, {136, 48}), "",
                                      Style::kFontSmall, Style::Ink(), true);
  income->wrapping = false;
  panel->actualCoinText = income;
  auto* pop = produced->AddComponent<engine::Animation>();
  pop->playAutomatically = false;
  engine::AnimationClip clip;
  clip.name = "Produce";
  clip.kind = engine::ClipKind::PunchScale;
  clip.duration = 0.3f;
  clip.values = {0.15f};
  pop->AddClip(clip);
  panel->circleAnimation = pop;
  panel->producedCircleParent = produced;

  // The level, beside the ring.
  panel->levelText = LevelBadge(scene, produced, Place::Center({-84, 62}, {72, 72}), Style::Leaf());
  panel->levelBadge = panel->levelText->gameObject()->parent();

  // What the last tick brought, for a moment beside the ring.
  engine::Image* amountPill =
      Shape(scene, root, "ProducedAmount", Place::Bottom({118, 120}, {140, 60}), Style::SunOrange(), Style::kPill);
  UI::MakeIcon(scene, amountPill->gameObject(), "Icon", Place::Left({4, 0}, {52, 52}), "sun");
  engine::Text* amount = UI::MakeText(scene, amountPill->gameObject(), "ProducedAmountText",
                                      Place::Center({20, 0}, {90, 56}), "", Style::kFontSmall, Style::White(), true);
  amount->wrapping = false;
  panel->producedAmountText = amount;
  panel->producedPop = amountPill->gameObject();
  amountPill->gameObject()->SetActive(false);

  // Locked: a padlock.
  engine::Image* lock = Shape(scene, root, "LockedIcon", Place::Bottom({0, 10}, {120, 120}), Style::WithAlpha(Style::WoodDark(), 0.9f));
  UI::MakeIcon(scene, lock->gameObject(), "Lock", Place::Fill(24), "icon_lock");
  panel->lockedIcon = lock->gameObject();

  // Unlocked: the activation offer.
  engine::Image* activation =
      Shape(scene, root, "Activation", Place::Bottom({0, 0}, {340, 224}), Style::Cream(), Style::kPanel);
  engine::Text* title = UI::MakeText(scene, activation->gameObject(), "ActivationTitleText", Place::Top({0, 14}, {310, 60}),
                                     "", Style::kFontBody, Style::Ink(), true);
  title->wrapping = false;
  panel->activationTitleText = title;
  engine::Button* activate = UI::MakeButton(scene, activation->gameObject(), "ActivationButton",
                                            Place::Bottom({0, 20}, {290, 112}), Style::Leaf(), Style::kButton);
  UI::AddButtonIcon(activate, "sun", 64, {-92, 0});
  panel->activationCostText = UI::AddButtonLabel(activate, "", Style::kFontLarge);
  panel->activationCostText->rectTransform()->SetAnchoredPosition({32, 0});
  panel->activationCostText->wrapping = false;
  AddLock(scene, activate);
  panel->activationButton = activate;
  panel->activationParent = activation->gameObject();

  // Running: the upgrade button, shown by a tap on the addon.
  GameObject* upgrade = UI::MakeRect(scene, root, "Upgrade", Place::Bottom({0, 196}, {300, 112}));
  engine::Button* button = UI::MakeButton(scene, upgrade, "UpgradeButton", Place::Fill(0), Style::Leaf(), Style::kButton);
  UI::AddButtonIcon(button, "icon_arrow", 58, {-104, 0});
  panel->buttonText = UI::AddButtonLabel(button, "", Style::kFontBody);
  panel->buttonText->rectTransform()->SetAnchoredPosition({28, 0});
  panel->buttonText->wrapping = false;
  AddLock(scene, button);
  panel->button = button;
  panel->parentContent = upgrade;
  upgrade->SetActive(false);
  return root;
}

}  // namespace

void RegisterFieldPanelTemplates(Scene& scene, engine::Assets& assets) {
  UI::RegisterPanelTemplate(scene, assets, kResourcePanel, BuildResourcePanel);
  UI::RegisterPanelTemplate(scene, assets, kWorkerPanel, BuildWorkerPanel);
  UI::RegisterPanelTemplate(scene, assets, kChestPanel, BuildChestPanel);
  UI::RegisterPanelTemplate(scene, assets, kAddonPanel, BuildAddonPanel);
}

}  // namespace Field

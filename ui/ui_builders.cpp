/*
 * Builds UI objects in code from a Place and a few style values. MakeRect creates the child object
 * and Layout gives it its rectangle; images and texts are made on top of that, and buttons,
 * switches, progress bars and popup frames are put together from images and texts. What comes back
 * is a raw pointer to a component or object that belongs to the scene, so callers can go on
 * configuring it. A switch also gets a SwitchLook, which compares the toggle with what it last
 * showed and moves the parts when the two differ.
 */
#include "ui/ui_builders.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui/localized_text.h"

namespace Tillwright::UI {

engine::RectTransform* Layout(engine::GameObject* obj, const Place& place) {
  auto* rect = engine::RectTransform::Ensure(*obj);
  // With stretch the anchors span the parent and the size becomes a difference from the parent's
  // size. Fill(12) passes -24 by -24, which leaves 12 on each side; anchor, pivot and position of
  // the place are ignored.
  if (place.stretch)
    rect->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {-2 * place.size.x, -2 * place.size.y}, {0, 0});
  else
    rect->SetLayout(place.anchor, place.anchor, place.pivot, place.size, place.position);
  return rect;
}

engine::GameObject* MakeRect(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                             const Place& place) {
  engine::GameObject* obj = scene.CreateObject(name, parent);
  Layout(obj, place);
  return obj;
}

engine::Image* MakeImage(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                         const Place& place, engine::Color color, const std::string& sprite) {
  engine::GameObject* obj = MakeRect(scene, parent, name, place);
  auto* img = obj->AddComponent<engine::Image>();
  img->color = color;
  // Sliced keeps the rounded corners in shape when the rectangle is stretched. Without a sprite
  // the image keeps its default type.
  if (!sprite.empty()) {
    img->SetSprite(sprite);
    img->type = engine::Image::Type::Sliced;
  }
  return img;
}

engine::Image* MakeIcon(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                        const Place& place, const std::string& icon) {
  engine::Image* img = MakeImage(scene, parent, name, place, engine::Color::White(), "");
  // Set here and not through MakeImage, which would make the sprite Sliced; an icon has to scale
  // as one picture, with its proportions kept.
  img->SetSprite(icon);
  img->type = engine::Image::Type::Simple;
  img->preserveAspect = true;
  img->raycastTarget = false;
  return img;
}

engine::Text* MakeText(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                       const Place& place, const std::string& text, float fontSize, engine::Color color,
                       bool bold) {
  engine::GameObject* obj = MakeRect(scene, parent, name, place);
  auto* t = obj->AddComponent<engine::Text>();
  t->text = text;
  // Smaller requests are raised to kFontSmall, so no text made here starts below that size.
  t->fontSize = fontSize < Style::kFontSmall ? Style::kFontSmall : fontSize;
  t->color = color;
  t->bold = bold;
  t->raycastTarget = false;
  return t;
}

engine::Text* MakeLocalizedText(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                const Place& place, Manager::LocalizationTableNames table,
                                const std::string& key, float fontSize, engine::Color color, bool bold) {
  engine::Text* t = MakeText(scene, parent, name, place, "", fontSize, color, bold);
  // Target, Table and Key have to be in place before TryApply, which makes the first attempt to
  // fill the text. The component sits on the text's own object and goes with it.
  auto* loc = t->gameObject()->AddComponent<LocalizedText>();
  loc->Target = t;
  loc->Table = table;
  loc->Key = key;
  loc->TryApply();
  return t;
}

engine::Button* MakeButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const Place& place, engine::Color color, const std::string& shape) {
  engine::Image* bg = MakeImage(scene, parent, name, place, color, shape);
  auto* button = bg->gameObject()->AddComponent<engine::Button>();
  // The background takes the taps for the whole button: labels and icons added later have
  // raycastTarget off, so a tap on them lands here.
  button->targetGraphic = bg;
  return button;
}

engine::Text* AddButtonLabel(engine::Button* button, const std::string& text, float fontSize,
                             engine::Color color) {
  // The button must already belong to a scene. Each call adds another "Label" child; an earlier
  // one is not replaced.
  engine::Scene& scene = *button->gameObject()->scene();
  return MakeText(scene, button->gameObject(), "Label", Place::Fill(12), text, fontSize, color, true);
}

engine::Text* AddButtonLocalizedLabel(engine::Button* button, const std::string& key, float fontSize,
                                      engine::Color color) {
  engine::Scene& scene = *button->gameObject()->scene();
  return MakeLocalizedText(scene, button->gameObject(), "Label", Place::Fill(12),
                           Manager::LocalizationTableNames::General, key, fontSize, color, true);
}

engine::Image* AddButtonIcon(engine::Button* button, const std::string& icon, float size,
                             engine::Vec2 offset) {
  engine::Scene& scene = *button->gameObject()->scene();
  return MakeIcon(scene, button->gameObject(), "Icon", Place::Center(offset, {size, size}), icon);
}

namespace {

// Keeps a switch's face in line with its state, however the state was set.
class SwitchLook : public engine::Component {
 public:
  engine::Ref<engine::Toggle> toggle;
  engine::Ref<engine::Image> onFace;
  engine::Ref<engine::RectTransform> knob;
  engine::Ref<engine::Text> state;
  // How far the knob rests from the centre on either side.
  float travel = 0;

  void Apply() {
    auto* t = toggle.Get();
    // The component is added first and wired up afterwards, so an unset toggle has to be harmless
    // here.
    if (!t) return;
    bool on = t->isOn();
    // shown_ starts false, so without known_ a switch that is off at first would count as already
    // drawn and keep its face and knob unplaced.
    if (on == shown_ && known_) return;
    if (auto* f = onFace.Get()) f->SetEnabled(on);
    if (auto* k = knob.Get()) k->SetAnchoredPosition({on ? travel : -travel, 0});
    // The word sits on the side the knob has left.
    if (auto* s = state.Get()) s->rectTransform()->SetAnchoredPosition({on ? -travel * 0.6f : travel * 0.6f, 0});
    known_ = true;
    shown_ = on;
    // The word belongs to the old state now; Label writes the new one.
    labelled_ = false;
  }
  void Label() {
    auto* loc = Manager::LocalizationManager::Instance();
    auto* s = state.Get();
    // labelled_ stays false until a string has been written, so LateUpdate tries again each frame
    // while the texts are still loading.
    if (labelled_ || !s || !loc || !loc->IsInitialized()) return;
    s->text = loc->GetLocalizedString(Manager::LocalizationTableNames::General,
                                      shown_ ? "label_toggle_on" : "label_toggle_off");
    labelled_ = true;
  }
  void OnEnable() override {
    Apply();
    Label();
  }
  // Polls the state, which also catches changes made through SetIsOnWithoutNotify.
  void LateUpdate(float) override {
    Apply();
    Label();
  }

 private:
  bool known_ = false, shown_ = false, labelled_ = false;
};

}  // namespace

engine::Toggle* MakeToggle(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const Place& place) {
  engine::Image* track = MakeImage(scene, parent, name, place, Style::Grey(), Style::kPill);
  auto* toggle = track->gameObject()->AddComponent<engine::Toggle>();
  toggle->targetGraphic = track;
  // The parts are sized from the place, so it needs a real size and not a Fill margin. For 240 by
  // 100 the knob is 84 wide and travels 70 either way; its edge stops at 70 + 42 = 112, 8 short of
  // the track's end at 120. The word gets a box 140 wide.
  float w = place.size.x, h = place.size.y;
  // The green face covers the grey track while the switch is on; the knob slides across.
  engine::Image* on = MakeImage(scene, track->gameObject(), "On", Place::Fill(0), Style::Leaf(), Style::kPill);
  on->raycastTarget = false;
  toggle->graphic = on;
  engine::Text* state = MakeText(scene, track->gameObject(), "State", Place::Center({0, 0}, {w - h, h}), "",
                                 Style::kFontSmall, Style::White(), true);
  engine::Image* knob = MakeImage(scene, track->gameObject(), "Knob", Place::Center({0, 0}, {h - 16, h - 16}),
                                  Style::White(), Style::kCircle);
  knob->raycastTarget = false;
  auto* look = track->gameObject()->AddComponent<SwitchLook>();
  look->toggle = toggle;
  look->onFace = on;
  look->knob = knob->rectTransform();
  look->state = state;
  look->travel = (w - h) * 0.5f;
  // A new switch starts on, without telling listeners; an owner that sets another state later is
  // followed by SwitchLook.
  toggle->SetIsOnWithoutNotify(true);
  look->Apply();
  return toggle;
}

engine::Slider* MakeProgressBar(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                const Place& place, engine::Color fill) {
  engine::Image* track = MakeImage(scene, parent, name, place, Style::Soil(), Style::kPill);
  auto* slider = track->gameObject()->AddComponent<engine::Slider>();
  slider->interactable = false;  // shows progress; not for dragging
  // The inset of 6 leaves a rim of the track visible around the fill.
  engine::GameObject* area = MakeRect(scene, track->gameObject(), "FillArea", Place::Fill(6));
  engine::Image* fillImage = MakeImage(scene, area, "Fill", Place::Fill(0), fill, Style::kPill);
  fillImage->raycastTarget = false;
  slider->fillRect = fillImage->rectTransform();
  // Values are fractions of the whole: 3 of 12 is passed as 0.25.
  slider->SetMinValue(0);
  slider->SetMaxValue(1);
  slider->SetValueWithoutNotify(0);
  return slider;
}

PopupFrame BuildPopupFrame(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const std::string& titleKey, engine::Vec2 windowSize) {
  PopupFrame f;
  // The veil catches every tap around the window.
  engine::Image* veil = MakeImage(scene, parent, name, Place::Fill(0), Style::Dim(), "");
  f.root = veil->gameObject();
  // On the root, so that it covers the window and title below it too.
  f.root->AddComponent<engine::CanvasGroup>();
  f.window = MakeImage(scene, f.root, "Window", Place::Center({0, 0}, windowSize), Style::Cream(), Style::kPanel)
                 ->gameObject();
  // The title is 120 narrower than the window, 60 on each side: a window of 920 gives it 800.
  f.title = MakeLocalizedText(scene, f.window, "Title", Place::Top({0, 40}, {windowSize.x - 120, 120}),
                              Manager::LocalizationTableNames::General, titleKey, Style::kFontTitle,
                              Style::Ink(), true);
  return f;
}

}  // namespace Tillwright::UI

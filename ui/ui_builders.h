#pragma once
// Building blocks for UI templates in the game's look (see ui_style.h), and the registration of
// popup and panel templates. A popup template in a few lines:
//
//   RegisterPopupTemplate(scene, assets, "LevelFinishedPopup", [](engine::Scene& s, engine::GameObject* parent) {
//     UI::PopupFrame f = UI::BuildPopupFrame(s, parent, "LevelFinishedPopup", "title_popup_level_finished", {900, 1000});
//     auto* popup = f.root->AddComponent<LevelFinishedPopup>();
//     UI::MakeButton(s, f.window, "CollectButton", UI::Place::Bottom({0, 60}, {520, 140}), UI::Style::Leaf())
//         ->Bind([popup] { popup->Collect(); });
//     return f.root;
//   });
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "presentation/localization_manager.h"
#include "ui/ui_style.h"
#include "ui/ui_template.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace Tillwright::UI {

// Where a rectangle sits in its parent: an anchor point (fractions from the parent's bottom
// left), the offset of the rectangle's pivot from it (y up), its size and its pivot.
struct Place {
  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 position{};
  engine::Vec2 size{100, 100};
  engine::Vec2 pivot{0.5f, 0.5f};
  bool stretch = false;  // fill the parent (minus `size` as a margin on each side)

  static Place Center(engine::Vec2 position, engine::Vec2 size) { return {{0.5f, 0.5f}, position, size, {0.5f, 0.5f}}; }
  // Offsets measured inwards from the edge or corner: positive x right, positive y up.
  static Place Top(engine::Vec2 offset, engine::Vec2 size) { return {{0.5f, 1}, {offset.x, -offset.y}, size, {0.5f, 1}}; }
  static Place Bottom(engine::Vec2 offset, engine::Vec2 size) { return {{0.5f, 0}, offset, size, {0.5f, 0}}; }
  static Place TopLeft(engine::Vec2 offset, engine::Vec2 size) { return {{0, 1}, {offset.x, -offset.y}, size, {0, 1}}; }
  static Place TopRight(engine::Vec2 offset, engine::Vec2 size) { return {{1, 1}, {-offset.x, -offset.y}, size, {1, 1}}; }
  static Place BottomLeft(engine::Vec2 offset, engine::Vec2 size) { return {{0, 0}, offset, size, {0, 0}}; }
  static Place BottomRight(engine::Vec2 offset, engine::Vec2 size) { return {{1, 0}, {-offset.x, offset.y}, size, {1, 0}}; }
  static Place Left(engine::Vec2 offset, engine::Vec2 size) { return {{0, 0.5f}, offset, size, {0, 0.5f}}; }
  static Place Right(engine::Vec2 offset, engine::Vec2 size) { return {{1, 0.5f}, {-offset.x, offset.y}, size, {1, 0.5f}}; }
  static Place Fill(float margin = 0) {
    Place p;
    p.stretch = true;
    p.size = {margin, margin};
    return p;
  }
};

// An object with a rectangle laid out by `place`.
engine::GameObject* MakeRect(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                             const Place& place);
engine::RectTransform* Layout(engine::GameObject* obj, const Place& place);

// A plain or rounded coloured shape (sprite: a Style shape name or an icon name; empty: square).
engine::Image* MakeImage(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                         const Place& place, engine::Color color, const std::string& sprite = Style::kRounded24);
// An icon of content/ui/icons.json in its own colours; it lets taps through.
engine::Image* MakeIcon(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                        const Place& place, const std::string& icon);
// A text that lets taps through.
engine::Text* MakeText(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                       const Place& place, const std::string& text, float fontSize = Style::kFontBody,
                       engine::Color color = Style::Ink(), bool bold = false);
// A text filled from a string table once the texts have loaded (at once when they have).
engine::Text* MakeLocalizedText(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                const Place& place, Manager::LocalizationTableNames table,
                                const std::string& key, float fontSize = Style::kFontBody,
                                engine::Color color = Style::Ink(), bool bold = false);
// A button whose background is a shape of that colour; label and icon are optional children
// "Label" and "Icon".
engine::Button* MakeButton(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const Place& place, engine::Color color, const std::string& shape = Style::kPill);
engine::Text* AddButtonLabel(engine::Button* button, const std::string& text, float fontSize = Style::kFontBody,
                             engine::Color color = Style::White());
// The label from the General table, once the texts have loaded.
engine::Text* AddButtonLocalizedLabel(engine::Button* button, const std::string& key,
                                      float fontSize = Style::kFontBody, engine::Color color = Style::White());
engine::Image* AddButtonIcon(engine::Button* button, const std::string& icon, float size,
                             engine::Vec2 offset = {});
// An on/off switch: a pill track and a knob (the toggle's graphic, shown while on), with a
// "State" text that the owner may fill.
engine::Toggle* MakeToggle(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const Place& place);
// A 0..1 bar that the player cannot drag: a soil track and a coloured fill.
engine::Slider* MakeProgressBar(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                                const Place& place, engine::Color fill = Style::Leaf());

// The frame of a popup: a full-screen veil that swallows taps (root, with a CanvasGroup), a
// rounded window in the middle and a title at its top from the General table.
struct PopupFrame {
  engine::GameObject* root = nullptr;
  engine::GameObject* window = nullptr;
  engine::Text* title = nullptr;
};
PopupFrame BuildPopupFrame(engine::Scene& scene, engine::GameObject* parent, const std::string& name,
                           const std::string& titleKey, engine::Vec2 windowSize);

}  // namespace Tillwright::UI

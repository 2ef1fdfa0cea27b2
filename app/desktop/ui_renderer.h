#pragma once
// Draws the screen-space canvases of the current scene, bottom canvas first, each tree in
// hierarchy order (later siblings on top).
//
// Images: the sprite name picks the look.
//   ""                      a plain rectangle in the image's colour
//   "panel", "panel_N"      a rounded panel (corner radius N canvas units, default 40) with a
//                           soft drop shadow and a faint top-to-bottom gradient
//   "rounded", "rounded_N"  a rounded rectangle (default radius 24)
//   "button", "button_N"    a rounded button face (default radius 28) on a darker lip
//   "pill"                  fully rounded ends; "circle" an ellipse filling the rectangle
//   an icon of the UI atlas the icon, tinted by the colour
// Filled images clip horizontally or vertically, or sweep radially (all radial methods are
// drawn as a full-turn sweep from their origin). A pressed Selectable shrinks its subtree a
// little and darkens its target graphic; one that is not interactable dims it. Toggles and
// sliders without graphics of their own get a default switch and track.
#include <SDL.h>

#include <set>
#include <string>
#include <vector>

#include "app/desktop/scene_order.h"

namespace engine {
class Canvas;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Toggle;
class Selectable;
class Slider;
}  // namespace engine

namespace Tillwright::Desktop {

class GeometryBatch;
class IconCache;
class ShapeTextures;
class TextRenderer;

class UiRenderer {
 public:
  UiRenderer(IconCache& icons, TextRenderer& text, ShapeTextures& shapes)
      : icons_(icons), text_(text), shapes_(shapes) {}
  void Draw(GeometryBatch& batch, const engine::Scene& scene);

 private:
  // Screen transform of a subtree: p' = p * k + t (pressed buttons shrink about their centre).
  struct Xf {
    float k = 1;
    SDL_FPoint t{0, 0};
    SDL_FRect Apply(SDL_FRect r) const { return {r.x * k + t.x, r.y * k + t.y, r.w * k, r.h * k}; }
  };
  // What a node has from above it, handed down the walk instead of looked up from every
  // graphic: the nearest object above with a Selectable (which may tint it), and the canvas
  // groups on the way (groups_, with the depth of their object).
  void DrawNode(GeometryBatch& batch, engine::GameObject* go, Xf xf, engine::Selectable* above);
  // CanvasGroup::EffectiveAlpha of the object the walk is at: the same products in the same order.
  float GroupAlpha() const;
  void EnterGroups(const engine::GameObject* go);
  void DrawImage(GeometryBatch& batch, engine::Image& image, const Xf& xf, float shade, float groups);
  void DrawText(GeometryBatch& batch, engine::Text& text, const Xf& xf, float shade, float groups);
  void DrawToggle(GeometryBatch& batch, engine::Toggle& toggle, const Xf& xf, float groups);
  void DrawSlider(GeometryBatch& batch, engine::Slider& slider, const Xf& xf, float groups);

  IconCache& icons_;
  TextRenderer& text_;
  ShapeTextures& shapes_;
  std::set<std::string> warned_;
  InOrder<engine::Canvas> canvases_;
  struct Group {
    const engine::CanvasGroup* group;
    int depth;
  };
  std::vector<Group> groups_;
  int depth_ = 0;
};

}  // namespace Tillwright::Desktop

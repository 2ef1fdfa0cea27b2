/*
 * Draws a scene's UI from back to front. Draw takes the canvases in order and DrawNode walks the
 * objects of each: an object's own components first, then its children over them. The press
 * scaling and the nearest selectable are handed down as arguments, while the alpha groups sit on a
 * shared stack that each object must leave as it found it. DrawImage, DrawText, DrawToggle and
 * DrawSlider turn components into fills, shadows, icons and text in the batch, which Draw flushes
 * at the end.
 */
#include "app/desktop/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/desktop/geometry.h"
#include "app/desktop/icon_cache.h"
#include "app/desktop/shape_textures.h"
#include "app/desktop/text_renderer.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace Tillwright::Desktop {

namespace {

constexpr float kPressedScale = 0.96f;
// DrawImage recognises a pressed button by comparing its shade with exactly this value, so it has
// to differ from 1 and from kDisabledShade.
constexpr float kPressedShade = 0.85f;
constexpr float kDisabledShade = 0.72f;

enum class Frame { Plain, Panel, Rounded, Button, Pill, Circle, Icon };

struct FrameSpec {
  Frame frame = Frame::Plain;
  float radius = 0;  // canvas units
};

// "panel", "panel_24", "rounded", "button_16", "pill", "circle".
bool ParseFrame(const std::string& name, FrameSpec& out) {
  struct Named {
    const char* prefix;
    Frame frame;
    float radius;
  } table[] = {{"panel", Frame::Panel, 40}, {"rounded", Frame::Rounded, 24}, {"button", Frame::Button, 28},
               {"pill", Frame::Pill, 0},    {"circle", Frame::Circle, 0}};
  for (auto& n : table) {
    std::string p = n.prefix;
    if (name == p) {
      out = {n.frame, n.radius};
      return true;
    }
    // What follows the underscore must be a complete number, 0 or more: "panel_24" gives a radius
    // of 24, while "panel_" and "panel_24px" are refused. `out` is then left untouched, and
    // DrawImage goes on to look for an icon of that name.
    if (name.size() > p.size() + 1 && name.compare(0, p.size() + 1, p + "_") == 0) {
      char* end = nullptr;
      float r = std::strtof(name.c_str() + p.size() + 1, &end);
      if (end && *end == '\0' && r >= 0) {
        out = {n.frame, r};
        return true;
      }
    }
  }
  return false;
}

SDL_FRect RectOf(const engine::Rect& r) { return {r.x, r.y, r.width, r.height}; }

SDL_Color WithAlpha(engine::Color c, float alpha) {
  c.a = std::clamp(c.a * alpha, 0.0f, 1.0f);
  return ToSdl(c);
}

// The point where a ray from the centre of the shape at angle `a` (screen radians, y down)
// leaves it.
SDL_FPoint EdgeAt(Frame frame, SDL_FRect r, float radius, float a) {
  float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f, hw = r.w * 0.5f, hh = r.h * 0.5f;
  float dx = std::cos(a), dy = std::sin(a);
  if (frame == Frame::Circle) return {cx + hw * dx, cy + hh * dy};
  // The distance along the ray to the nearer pair of sides; 1e9 stands for a pair the ray runs
  // parallel to. With half sizes of 100 and 50, angle 0 gives min(100, 1e9) = 100, the middle of
  // the right side.
  float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
  SDL_FPoint p{cx + dx * t, cy + dy * t};
  radius = std::min({radius, hw, hh});
  if (radius > 0.5f && std::abs(p.x - cx) > hw - radius && std::abs(p.y - cy) > hh - radius) {
    float ccx = cx + (p.x > cx ? hw - radius : -(hw - radius));
    float ccy = cy + (p.y > cy ? hh - radius : -(hh - radius));
    // |c + t d - cc| = radius, the far root.
    float ox = cx - ccx, oy = cy - ccy;
    // The direction has length 1, so this solves t*t + 2*b*t + c = 0; the centre lies inside the
    // shape, so the larger root is the way out. A 100 by 100 square with radius 20 at 45 degrees
    // gives b = -42.4, c = 1400 and t = 62.4, against 70.7 to the sharp corner.
    float b = ox * dx + oy * dy, c = ox * ox + oy * oy - radius * radius;
    float disc = b * b - c;
    if (disc >= 0) {
      float tt = -b + std::sqrt(disc);
      p = {cx + dx * tt, cy + dy * tt};
    }
  }
  return p;
}

// Capped at half the shorter side so that neighbouring corners cannot overlap: a radius of 40 at
// scale 0.5 is 20 pixels, but 15 on a panel 30 pixels high.
float RadiusPixels(const FrameSpec& frameLook, SDL_FRect r, float scale) {
  switch (frameLook.frame) {
    case Frame::Pill: return std::min(r.w, r.h) * 0.5f;
    case Frame::Circle: return std::min(r.w, r.h) * 0.5f;
    case Frame::Plain:
    case Frame::Icon: return 0;
    default: return std::min(frameLook.radius * scale, std::min(r.w, r.h) * 0.5f);
  }
}

Outline ShapeOutline(Frame frame, SDL_FRect r, float radius) {
  if (frame == Frame::Circle) return EllipseOutline({r.x + r.w * 0.5f, r.y + r.h * 0.5f}, r.w * 0.5f, r.h * 0.5f);
  return RoundedRectOutline(r, radius);
}

// Which selectable (if any) tints this graphic: its target graphic, else the graphic on the
// selectable's own object. `own`: the graphic's object's Selectable; `above`: the one of the
// nearest object above that has one.
engine::Selectable* TintingSelectable(engine::Graphic& g, engine::Selectable* own, engine::Selectable* above) {
  // A selectable that names another graphic does not tint this one, even on the same object; the
  // one above is tried next. A button's label is thus left alone unless it is the target.
  if (own && (!own->targetGraphic || own->targetGraphic.Get() == &g)) return own;
  if (above && above->targetGraphic.Get() == &g) return above;
  return nullptr;
}

float ShadeFor(engine::Graphic& g, engine::Selectable* own, engine::Selectable* above) {
  engine::Selectable* s = TintingSelectable(g, own, above);
  if (!s) return 1;
  // Checked before the press, so a disabled control looks disabled even while it is held down.
  if (!s->IsInteractable()) return kDisabledShade;
  return s->isPressed() ? kPressedShade : 1;
}

}  // namespace

void UiRenderer::Draw(GeometryBatch& batch, const engine::Scene& scene) {
  auto canvases = engine::Canvas::TopmostFirst(canvases_.Active(scene));
  std::vector<const engine::GameObject*> line;
  // Walked in reverse, so the topmost canvas is drawn last and covers the others.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    engine::GameObject* root = (*it)->gameObject();
    // What lies above the canvas's own object, once.
    engine::Selectable* above = nullptr;
    line.clear();
    for (engine::GameObject* p = root->parent(); p; p = p->parent()) {
      if (!above) above = p->GetComponent<engine::Selectable>();
      line.push_back(p);
    }
    groups_.clear();
    depth_ = 0;
    // `line` runs upwards from the parent, so going through it backwards puts the outermost groups
    // at the bottom of the stack, where GroupAlpha reaches them last.
    for (auto p = line.rbegin(); p != line.rend(); ++p) EnterGroups(*p);
    DrawNode(batch, root, Xf{}, above);
  }
  groups_.clear();
  batch.Flush();
}

// The depth goes up even for an object without groups, which keeps the groups of different objects
// apart in GroupAlpha. The caller has to undo both changes, as DrawNode does at its end.
void UiRenderer::EnterGroups(const engine::GameObject* go) {
  ++depth_;
  go->EachComponent<engine::CanvasGroup>([&](const engine::CanvasGroup& g) {
    if (g.enabled()) groups_.push_back({&g, depth_});
  });
}

float UiRenderer::GroupAlpha() const {
  // Nearest object first, its groups in their order; one that ignores its parents' groups ends
  // the walk with its object.
  float a = 1;
  for (size_t end = groups_.size(); end > 0;) {
    size_t begin = end;
    while (begin > 0 && groups_[begin - 1].depth == groups_[end - 1].depth) --begin;
    bool stop = false;
    for (size_t i = begin; i < end; ++i) {
      // Groups of 0.5 on the object and 0.8 on its parent give 0.4; if the inner one ignores its
      // parents' groups, the result is 0.5.
      a *= engine::Clamp01(groups_[i].group->alpha);
      stop = stop || groups_[i].group->ignoreParentGroups;
    }
    if (stop) break;
    end = begin;
  }
  return a;
}

// An inactive object, or one with a disabled canvas, hides its whole subtree. These returns come
// before EnterGroups; one added after it would have to restore the stack first.
void UiRenderer::DrawNode(GeometryBatch& batch, engine::GameObject* go, Xf xf, engine::Selectable* above) {
  if (!go->activeSelf()) return;
  if (auto* canvas = go->GetComponent<engine::Canvas>(); canvas && !canvas->enabled()) return;
  engine::Selectable* own = go->GetComponent<engine::Selectable>();
  if (own && own->isPressed() && own->IsInteractable()) {
    if (auto* rt = go->GetComponent<engine::RectTransform>()) {
      engine::Rect r = rt->GetScreenRect();
      SDL_FPoint c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
      // p' = xf(c + (p - c) * s)
      Xf inner;
      // Folded into one scale and one offset, so presses can nest. With the centre at 200 and no
      // outer transform the offset is 8: x = 200 stays at 200, and x = 100 moves to 104.
      inner.k = xf.k * kPressedScale;
      inner.t = {c.x * (1 - kPressedScale) * xf.k + xf.t.x, c.y * (1 - kPressedScale) * xf.k + xf.t.y};
      xf = inner;
    }
  }
  const size_t outer = groups_.size();
  EnterGroups(go);
  // Worked out for an object that draws something, once.
  float fade = -1;
  auto groups = [&] { return fade < 0 ? fade = GroupAlpha() : fade; };
  for (auto& comp : go->components()) {
    engine::Component* c = comp.get();
    if (!c->enabled()) continue;
    if (auto* image = engine::detail::ComponentAs<engine::Image>(c)) {
      if (image->IsDrawn()) DrawImage(batch, *image, xf, ShadeFor(*image, own, above), groups());
    } else if (auto* text = engine::detail::ComponentAs<engine::Text>(c)) {
      if (text->IsDrawn()) DrawText(batch, *text, xf, ShadeFor(*text, own, above), groups());
    } else if (auto* toggle = engine::detail::ComponentAs<engine::Toggle>(c)) {
      DrawToggle(batch, *toggle, xf, groups());
    } else if (auto* slider = engine::detail::ComponentAs<engine::Slider>(c)) {
      DrawSlider(batch, *slider, xf, groups());
    }
  }
  for (auto& child : go->children()) DrawNode(batch, child.get(), xf, own ? own : above);
  groups_.resize(outer);
  --depth_;
}

// Draws in one of three ways: an icon, a radial fan, or a solid shape with whatever shadow its
// frame has. Horizontal and vertical fills draw the whole shape under a clip, so the part in view
// keeps its corners instead of being squeezed.
void UiRenderer::DrawImage(GeometryBatch& batch, engine::Image& image, const Xf& xf, float shade, float groups) {
  float alpha = engine::Clamp01(image.color.a) * groups;  // Graphic::EffectiveAlpha
  if (alpha <= 0.002f) return;
  engine::RectTransform* rt = image.rectTransform();
  engine::Canvas* canvas = image.canvas();
  float scale = canvas ? canvas->scaleFactor() : 1;
  SDL_FRect r = xf.Apply(RectOf(rt->GetScreenRect()));
  if (r.w <= 0.01f || r.h <= 0.01f) return;
  scale *= xf.k;
  const std::string& name = image.sprite ? image.sprite->name : image.spriteName;

  FrameSpec frameLook;
  if (!name.empty() && !ParseFrame(name, frameLook)) {
    if (icons_.Has(name)) frameLook.frame = Frame::Icon;
    else if (warned_.insert(name).second)
      engine::Log::Warning("UI sprite not found, drawn as a plain rectangle: " + name);
  }
  engine::Color color = Shade(image.color, shade);
  SDL_Color fillColor = WithAlpha(color, alpha);
  float radius = RadiusPixels(frameLook, r, scale);

  // Partial fills: bars clip, radial fills sweep a fan from the centre.
  bool filled = image.type == engine::Image::Type::Filled;
  float amount = filled ? image.fillAmount() : 1;
  if (filled && amount <= 0.0005f) return;
  bool radial = filled && amount < 0.9995f &&
                image.fillMethod != engine::Image::FillMethod::Horizontal &&
                image.fillMethod != engine::Image::FillMethod::Vertical;
  bool clipped = filled && amount < 0.9995f && !radial;
  SDL_Rect oldClip{};
  const bool hadClip = batch.Clip(&oldClip);
  if (clipped) {
    SDL_FRect c = r;
    if (image.fillMethod == engine::Image::FillMethod::Horizontal) {
      c.w = r.w * amount;
      if (image.fillOrigin == engine::Image::kRight) c.x = r.x + r.w - c.w;
    } else {
      c.h = r.h * amount;
      if (image.fillOrigin == engine::Image::kBottom) c.y = r.y + r.h - c.h;
    }
    batch.Flush();
    // The drop shadow and lip reach a little outside the rectangle.
    float pad = frameLook.frame == Frame::Panel || frameLook.frame == Frame::Button ? 40 * scale : 0;
    // Rounded outwards to keep pixels that are only partly covered: for a span from 10.4 to 60.4
    // the clip runs from 10 to 61.
    SDL_Rect clip{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y - (c.y > r.y ? 0 : pad))),
                  static_cast<int>(std::ceil(c.x + c.w)) - static_cast<int>(std::floor(c.x)),
                  static_cast<int>(std::ceil(c.y + c.h + pad)) - static_cast<int>(std::floor(c.y - (c.y > r.y ? 0 : pad)))};
    batch.SetClip(&clip);
  }

  if (frameLook.frame == Frame::Icon) {
    SDL_FRect d = r;
    if (image.preserveAspect) {
      float side = std::min(r.w, r.h);
      d = {r.x + (r.w - side) * 0.5f, r.y + (r.h - side) * 0.5f, side, side};
    }
    SDL_Texture* tex = icons_.Get(name, std::max(d.w, d.h));
    if (tex) {
      if (radial) {
        // Textured fan: the icon's square swept around its centre.
        float a0 = 0;
        // The angles have y pointing down, so a quarter turn is the bottom and a growing angle
        // goes clockwise on screen.
        switch (image.fillOrigin) {
          case 0: a0 = kPi / 2; break;   // bottom
          case 1: a0 = 0; break;         // right
          case 2: a0 = -kPi / 2; break;  // top
          default: a0 = kPi; break;      // left
        }
        float sweep = amount * 2 * kPi * (image.fillClockwise ? 1 : -1);
        // One triangle for about every 5 degrees, and at least 4: a quarter fill takes about 18.
        int steps = std::max(4, static_cast<int>(std::abs(sweep) / (kPi / 36)));
        SDL_FPoint c{d.x + d.w * 0.5f, d.y + d.h * 0.5f};
        auto uv = [&](SDL_FPoint p) { return SDL_FPoint{(p.x - d.x) / d.w, (p.y - d.y) / d.h}; };
        SDL_Color tint = fillColor;
        batch.SetTexture(tex);
        SDL_FPoint prev = EdgeAt(Frame::Plain, d, 0, a0);
        for (int i = 1; i <= steps; ++i) {
          SDL_FPoint p = EdgeAt(Frame::Plain, d, 0, a0 + sweep * i / steps);
          batch.Triangle(SDL_Vertex{c, tint, uv(c)}, SDL_Vertex{prev, tint, uv(prev)}, SDL_Vertex{p, tint, uv(p)});
          prev = p;
        }
        batch.SetTexture(nullptr);
      } else {
        float degrees = image.transform().eulerAngles().z;
        if (std::abs(std::sin(degrees * kPi / 180.0f)) > 0.004f) {
          // A rotated icon: its own size (the screen rectangle is the rotated bounding box).
          engine::Vec2 size = rt->size();
          // A 100 by 100 icon turned by 45 degrees has a bounding box about 141 wide, so drawing
          // it into `d` would enlarge it.
          engine::Vec3 ls = image.transform().lossyScale();
          float w = std::abs(size.x * ls.x) * scale, h = std::abs(size.y * ls.y) * scale;
          if (image.preserveAspect) w = h = std::min(w, h);
          SDL_FPoint c{d.x + d.w * 0.5f, d.y + d.h * 0.5f};
          d = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
        } else {
          degrees = 0;
        }
        // The UI turns counter-clockwise for positive angles; SDL turns clockwise.
        batch.Copy(tex, nullptr, d, fillColor, SDL_FLIP_NONE, -degrees);
      }
    }
  } else if (radial) {
    float a0 = 0;
    switch (image.fillOrigin) {
      case 0: a0 = kPi / 2; break;
      case 1: a0 = 0; break;
      case 2: a0 = -kPi / 2; break;
      default: a0 = kPi; break;
    }
    float sweep = amount * 2 * kPi * (image.fillClockwise ? 1 : -1);
    int steps = std::max(4, static_cast<int>(std::abs(sweep) / (kPi / 48)));
    SDL_FPoint c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    // Panels, buttons and pills share the rounded path, since EdgeAt needs only their radius. A
    // radial fill has no shadow or lip.
    Frame shape = frameLook.frame == Frame::Plain ? Frame::Plain : (frameLook.frame == Frame::Circle ? Frame::Circle : Frame::Rounded);
    SDL_FPoint prev = EdgeAt(shape, r, radius, a0);
    for (int i = 1; i <= steps; ++i) {
      SDL_FPoint p = EdgeAt(shape, r, radius, a0 + sweep * i / steps);
      batch.Triangle(c, prev, p, fillColor);
      prev = p;
    }
  } else {
    SDL_Color shadow{40, 54, 26, 0};
    switch (frameLook.frame) {
      case Frame::Plain:
        batch.Fill(r, fillColor);
        break;
      case Frame::Panel:
        shadow.a = static_cast<uint8_t>(70 * alpha);
        shapes_.SoftRect(batch, {r.x, r.y + 12 * scale, r.w, r.h}, radius, 40 * scale, shadow, fillColor.a == 255);
        shapes_.RoundedRect(batch, r, radius, fillColor);
        break;
      case Frame::Button: {
        // 12 canvas units, but at most 15% of the height: at scale 1 a button 60 pixels high gets
        // 9, and one 100 high gets 12.
        float lip = std::min(12 * scale, r.h * 0.15f);
        bool pressed = shade == kPressedShade;
        SDL_FRect face = r;
        // Only the face sinks; the lower copy stays put, so half of the lip remains in view.
        if (pressed) face.y += lip * 0.5f;
        SDL_FRect under{r.x, r.y + lip, r.w, r.h};
        shadow.a = static_cast<uint8_t>(55 * alpha);
        shapes_.SoftRect(batch, {under.x, under.y + 5 * scale, under.w, under.h}, radius, 18 * scale, shadow,
                         fillColor.a == 255);
        shapes_.RoundedRect(batch, under, radius, WithAlpha(Shade(color, 0.72f), alpha));
        shapes_.RoundedRect(batch, face, radius, fillColor);
        // A soft shine along the top of the face.
        SDL_FRect gloss{face.x + std::max(radius * 0.7f, 8 * scale), face.y + face.h * 0.07f,
                        face.w - 2 * std::max(radius * 0.7f, 8 * scale), std::min(face.h * 0.14f, 22 * scale)};
        if (gloss.w > 4 && gloss.h > 2)
          shapes_.RoundedRect(batch, gloss, gloss.h * 0.5f, SDL_Color{255, 255, 255, static_cast<uint8_t>(26 * alpha)});
        break;
      }
      case Frame::Rounded:
      case Frame::Pill:
        shapes_.RoundedRect(batch, r, radius, fillColor);
        break;
      case Frame::Circle:
        if (std::abs(r.w - r.h) < 1.5f) shapes_.RoundedRect(batch, r, r.w * 0.5f, fillColor);
        else FillConvex(batch, ShapeOutline(Frame::Circle, r, 0), fillColor, 1.2f);
        break;
      case Frame::Icon:
        break;
    }
  }
  if (clipped) {
    batch.SetClip(hadClip ? &oldClip : nullptr);
  }
}

// `scale` leaves out `xf.k`, unlike in DrawImage: the text is laid out at its unpressed size and
// the finished texture is shrunk into `r`, so a press changes neither the line breaks nor the font
// size.
void UiRenderer::DrawText(GeometryBatch& batch, engine::Text& text, const Xf& xf, float shade, float groups) {
  float alpha = engine::Clamp01(text.color.a) * groups;  // Graphic::EffectiveAlpha
  if (alpha <= 0.002f) return;
  engine::RectTransform* rt = text.rectTransform();
  engine::Canvas* canvas = text.canvas();
  float scale = canvas ? canvas->scaleFactor() : 1;
  SDL_FRect r = xf.Apply(RectOf(rt->GetScreenRect()));
  engine::Vec2 size = rt->size();
  text_.Draw(batch, text, r, {std::abs(size.x) * scale, std::abs(size.y) * scale}, scale, alpha, shade);
}

// Draws a plain switch for a toggle that has no graphics; as soon as a Graphic is found, the scene
// is taken to supply the look.
void UiRenderer::DrawToggle(GeometryBatch& batch, engine::Toggle& toggle, const Xf& xf, float groups) {
  if (!toggle.gameObject()->GetComponentsInChildren<engine::Graphic>().empty()) return;
  auto* rt = toggle.gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return;
  SDL_FRect r = xf.Apply(RectOf(rt->GetScreenRect()));
  const float alpha = groups;
  float dim = toggle.IsInteractable() ? 1 : kDisabledShade;
  // Limited by the width too, so that the track fits: a rectangle of 100 by 80 gives h = 55 and a
  // track 99 wide.
  float h = std::min(r.h, r.w * 0.55f);
  SDL_FRect track{r.x + (r.w - h * 1.8f) * 0.5f, r.y + (r.h - h) * 0.5f, h * 1.8f, h};
  engine::Color on{0.36f, 0.69f, 0.28f, 1}, off{0.62f, 0.63f, 0.6f, 1};
  shapes_.RoundedRect(batch, track, h * 0.5f, WithAlpha(Shade(toggle.isOn() ? on : off, dim), alpha));
  // The knob is centred half of h from the track's end, which leaves a margin of a tenth of h
  // around it: 5 pixels when h is 50.
  float knob = h * 0.8f;
  float kx = toggle.isOn() ? track.x + track.w - h * 0.5f : track.x + h * 0.5f;
  SDL_FRect k{kx - knob * 0.5f, track.y + (h - knob) * 0.5f, knob, knob};
  shapes_.SoftRect(batch, {k.x, k.y + h * 0.06f, k.w, k.h}, knob * 0.5f, h * 0.12f,
                   SDL_Color{0, 0, 0, static_cast<uint8_t>(45 * alpha)});
  shapes_.RoundedRect(batch, k, knob * 0.5f, WithAlpha(engine::Color::White(), alpha));
}

// A fallback look, drawn only for a slider with no fill, handle or graphics to show its value.
void UiRenderer::DrawSlider(GeometryBatch& batch, engine::Slider& slider, const Xf& xf, float groups) {
  if (slider.fillRect || slider.handleRect) return;
  if (!slider.gameObject()->GetComponentsInChildren<engine::Graphic>().empty()) return;
  auto* rt = slider.gameObject()->GetComponent<engine::RectTransform>();
  if (!rt) return;
  SDL_FRect r = xf.Apply(RectOf(rt->GetScreenRect()));
  const float alpha = groups;
  float v = slider.normalizedValue();
  bool vertical = slider.direction == engine::Slider::Direction::BottomToTop ||
                  slider.direction == engine::Slider::Direction::TopToBottom;
  bool reversed = slider.direction == engine::Slider::Direction::RightToLeft ||
                  slider.direction == engine::Slider::Direction::TopToBottom;
  // On a horizontal slider 50 pixels high the track is 20 thick and the knob, with a radius of 22,
  // is 44 across, so it stays within the height.
  float thick = (vertical ? r.w : r.h) * 0.4f;
  SDL_FRect track = vertical ? SDL_FRect{r.x + (r.w - thick) * 0.5f, r.y, thick, r.h}
                             : SDL_FRect{r.x, r.y + (r.h - thick) * 0.5f, r.w, thick};
  shapes_.RoundedRect(batch, track, thick * 0.5f, SDL_Color{120, 110, 95, static_cast<uint8_t>(110 * alpha)});
  SDL_FRect fill = track;
  SDL_FPoint knob;
  if (vertical) {
    // Screen y grows downwards, so filling from the bottom moves the top edge. A track from 100 to
    // 300 at 0.25 fills 250 to 300 with the knob at 250; reversed, it fills 100 to 150 with the
    // knob at 150.
    fill.h = track.h * v;
    fill.y = reversed ? track.y : track.y + track.h - fill.h;
    knob = {track.x + thick * 0.5f, reversed ? fill.y + fill.h : fill.y};
  } else {
    fill.w = track.w * v;
    fill.x = reversed ? track.x + track.w - fill.w : track.x;
    knob = {reversed ? fill.x : fill.x + fill.w, track.y + thick * 0.5f};
  }
  // Close to the start there is no fill worth drawing, but the knob below is still shown at the
  // track's end.
  if (fill.w > 0.5f && fill.h > 0.5f)
    shapes_.RoundedRect(batch, fill, thick * 0.5f, SDL_Color{93, 176, 72, static_cast<uint8_t>(255 * alpha)});
  float kr = thick * 1.1f;
  shapes_.SoftRect(batch, {knob.x - kr, knob.y - kr + thick * 0.15f, 2 * kr, 2 * kr}, kr, thick * 0.3f,
                   SDL_Color{0, 0, 0, static_cast<uint8_t>(45 * alpha)});
  shapes_.RoundedRect(batch, {knob.x - kr, knob.y - kr, 2 * kr, 2 * kr}, kr, WithAlpha(engine::Color::White(), alpha));
}

}  // namespace Tillwright::Desktop

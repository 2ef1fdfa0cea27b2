#pragma once
// Batched triangles for SDL_RenderGeometry and the shapes the renderers build from them, with
// a one-pixel feather on the edges so shapes look smooth on any renderer.
#include <SDL.h>

#include <algorithm>
#include <numbers>
#include <vector>

#include "engine/math.h"

namespace Tillwright::Desktop {

inline constexpr float kPi = std::numbers::pi_v<float>;

[[gnu::always_inline]] inline uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
// Inline: every face of the world is coloured with it.
[[gnu::always_inline]] inline SDL_Color ToSdl(engine::Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
engine::Color Shade(engine::Color c, float factor);  // rgb scaled, alpha kept

class DisplayList;

// Draws straight into the renderer, or (given a list) keeps the frame in the list.
class GeometryBatch {
 public:
  explicit GeometryBatch(SDL_Renderer* renderer, DisplayList* list = nullptr) : renderer_(renderer), list_(list) {}
  ~GeometryBatch() { Flush(); }
  GeometryBatch(const GeometryBatch&) = delete;
  GeometryBatch& operator=(const GeometryBatch&) = delete;

  // Later triangles use this texture (nullptr: flat colours); draws what is queued first.
  void SetTexture(SDL_Texture* texture);
  void Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
  void Triangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color);
  // `count` corners, three a triangle, as Triangle takes them one by one.
  void Triangles(const SDL_Vertex* vertices, size_t count);
  void Flush();
  // Axis-aligned pieces drawn directly (after what is queued): a texture tinted by `color`
  // (and rotated by `angle` degrees clockwise about its centre), or a flat rectangle.
  void Copy(SDL_Texture* texture, const SDL_Rect* source, SDL_FRect target, SDL_Color color,
            SDL_RendererFlip flip = SDL_FLIP_NONE, double angle = 0);
  void Fill(SDL_FRect target, SDL_Color color);
  // Later pieces are clipped to `clip` (nullptr: not clipped); Clip answers the current one.
  void SetClip(const SDL_Rect* clip);
  bool Clip(SDL_Rect* clip) const;
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  SDL_Renderer* renderer_;
  DisplayList* list_;
  SDL_Texture* texture_ = nullptr;
  bool opaque_ = false;  // flat, fully opaque triangles skip blending (much faster in software)
  std::vector<SDL_Vertex> vertices_;
};

using Outline = std::vector<SDL_FPoint>;

// Convex (or star-shaped around its centroid) outlines in screen pixels.
Outline RoundedRectOutline(SDL_FRect r, float radius);
Outline EllipseOutline(SDL_FPoint center, float rx, float ry, int segments = 0);

// A filled outline: solid inside, fading to nothing over `feather` pixels across the edge.
// Works for convex outlines; `feather` of a few dozen pixels makes a soft shadow.
void FillConvex(GeometryBatch& batch, const Outline& outline, SDL_Color color, float feather = 1.0f);
// Like FillConvex, but the colour runs from `top` to `bottom` (a gentle gradient).
void FillConvexGradient(GeometryBatch& batch, const Outline& outline, SDL_Color top, SDL_Color bottom,
                        float feather = 1.0f);
// A fan from `center` over the outline points (star shapes), no feather.
void FillFan(GeometryBatch& batch, SDL_FPoint center, const Outline& outline, SDL_Color color);

}  // namespace Tillwright::Desktop

/*
 * Collects triangles into batches that share a texture and a blend mode, and builds feathered
 * shapes out of them. Whatever would change that shared state, or draws by another route, flushes
 * the queue first, so pieces come out in the order they were given. With a DisplayList the same
 * calls record into the list; without one they go to the renderer, which is left in blend mode
 * after a flush or a fill. The shape functions work on outlines: Rings derives an inner and an
 * outer copy, and the strip between them fades out.
 */
#include "app/desktop/geometry.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/display_list.h"
#include "app/desktop/outline_points.h"

namespace Tillwright::Desktop {
namespace {

SDL_Vertex V(SDL_FPoint p, SDL_Color c, SDL_FPoint uv = {0, 0}) { return SDL_Vertex{p, c, uv}; }

// Keeps the colour and drops only the alpha, so a feathered edge fades out without darkening
// towards black.
SDL_Color Transparent(SDL_Color c) { return {c.r, c.g, c.b, 0}; }

// The channels are promoted to int, so y - x may be negative; 0.5 rounds to nearest. From 200 to
// 100 at t = 0.25 gives 175. t has to lie within 0 to 1, or the cast may leave the byte's range.
SDL_Color Mix(SDL_Color a, SDL_Color b, float t) {
  auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t + 0.5f); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Inner and outer rings of an outline, `half` pixels inside and outside its edge.
void Rings(const Outline& o, float half, Outline& inner, Outline& outer) {
  size_t n = o.size();
  // Sums up to twice the signed area. Just its sign is used, so outlines may run either way round.
  float area = 0;
  SDL_FPoint c{0, 0};
  for (size_t i = 0; i < n; ++i) {
    const SDL_FPoint& p = o[i];
    const SDL_FPoint& q = o[(i + 1) % n];
    area += p.x * q.y - q.x * p.y;
    c.x += p.x / n;
    c.y += p.y / n;
  }
  float sign = area >= 0 ? 1.0f : -1.0f;  // screen y is down: positive area turns clockwise
  inner.resize(n);
  outer.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const SDL_FPoint& prev = o[(i + n - 1) % n];
    const SDL_FPoint& p = o[i];
    const SDL_FPoint& next = o[(i + 1) % n];
    // Unit normal pointing out of the shape. For a square running clockwise on screen the top edge
    // has dx > 0 and dy = 0, which gives (0, -1), upwards. Repeated points give a zero normal, and
    // the neighbouring edge then decides.
    auto normal = [sign](SDL_FPoint a, SDL_FPoint b) {
      float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
      if (len < 1e-6f) return SDL_FPoint{0, 0};
      return SDL_FPoint{dy / len * sign, -dx / len * sign};
    };
    SDL_FPoint n0 = normal(prev, p), n1 = normal(p, next);
    SDL_FPoint m{n0.x + n1.x, n0.y + n1.y};
    float ml = std::sqrt(m.x * m.x + m.y * m.y);
    // The normals cancel out at a hairpin, or are both zero between repeated points; there is no
    // middle direction to normalise, so one edge's normal stands in.
    if (ml < 1e-6f) m = n1.x != 0 || n1.y != 0 ? n1 : n0;
    else {
      // Lengthens the corner's offset so that both edges move by the full `half`. At a right angle
      // cosHalf is 0.707 and k 1.414. The floor of 0.5 caps k at 2, so sharp corners do not shoot
      // out as spikes.
      float cosHalf = ml * 0.5f;  // |n0 + n1| / 2
      float k = 1.0f / std::max(cosHalf, 0.5f);
      m = {m.x / ml * k, m.y / ml * k};
    }
    outer[i] = {p.x + m.x * half, p.y + m.y * half};
    // Inside, never past the centre (a soft shadow on a small shape).
    float dx = p.x - c.x, dy = p.y - c.y, d = std::sqrt(dx * dx + dy * dy);
    float shrink = std::min(half, d * 0.9f);
    inner[i] = {p.x - m.x * shrink, p.y - m.y * shrink};
  }
}

}  // namespace

engine::Color Shade(engine::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

void GeometryBatch::SetTexture(SDL_Texture* texture) {
  if (texture == texture_) return;
  // Flush draws with texture_, so the queued triangles must go out before it changes.
  Flush();
  texture_ = texture;
}

void GeometryBatch::Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  // Some renderers draw a zero-area triangle as a line of pixels.
  float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
               (c.position.x - a.position.x) * (b.position.y - a.position.y);
  if (std::abs(area) < 1e-3f) return;
  // The blend mode holds for a whole batch, so a change between opaque and translucent closes it.
  // Textured triangles count as translucent whatever their vertex alpha, since the texture may
  // have alpha of its own.
  bool opaque = !texture_ && a.color.a == 255 && b.color.a == 255 && c.color.a == 255;
  if (opaque != opaque_) {
    Flush();
    opaque_ = opaque;
  }
  if (list_) {
    list_->AddTriangle(a, b, c);
    return;
  }
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
}

void GeometryBatch::Triangles(const SDL_Vertex* vertices, size_t count) {
  // An incomplete triangle at the end is dropped: with a count of 7, two triangles are drawn.
  for (size_t i = 0; i + 2 < count; i += 3) Triangle(vertices[i], vertices[i + 1], vertices[i + 2]);
}

void GeometryBatch::Triangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color) {
  Triangle(V(a, color), V(b, color), V(c, color));
}

void GeometryBatch::Flush() {
  const SDL_BlendMode blend = opaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (list_) {
    if (list_->GeometryOpen()) list_->EndGeometry(texture_, blend);
    return;
  }
  if (vertices_.empty()) return;
  SDL_SetRenderDrawBlendMode(renderer_, blend);
  SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  vertices_.clear();
}

void GeometryBatch::Copy(SDL_Texture* texture, const SDL_Rect* source, SDL_FRect target, SDL_Color color,
                         SDL_RendererFlip flip, double angle) {
  // Invisible pieces return before the flush, so they do not split the batch being collected.
  if (!texture || color.a == 0 || target.w <= 0 || target.h <= 0) return;
  Flush();
  if (list_) {
    list_->Copy(texture, source, target, color, flip, angle);
    return;
  }
  // Colour and alpha mods stay on the texture between draws, so they are set for every copy, white
  // included.
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  if (flip == SDL_FLIP_NONE && angle == 0) SDL_RenderCopyF(renderer_, texture, source, &target);
  else SDL_RenderCopyExF(renderer_, texture, source, &target, angle, nullptr, flip);
}

void GeometryBatch::Fill(SDL_FRect target, SDL_Color color) {
  if (color.a == 0 || target.w <= 0 || target.h <= 0) return;
  Flush();
  if (list_) {
    list_->Fill(target, color);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(renderer_, &target);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void GeometryBatch::SetClip(const SDL_Rect* clip) {
  // What is queued was meant for the old clip, so it is drawn before the new one applies.
  Flush();
  if (list_) list_->SetClip(clip);
  else SDL_RenderSetClipRect(renderer_, clip);
}

// On false, `clip` is left untouched.
bool GeometryBatch::Clip(SDL_Rect* clip) const {
  if (list_) {
    if (list_->Clip()) *clip = *list_->Clip();
    return list_->Clip() != nullptr;
  }
  if (!SDL_RenderIsClipEnabled(renderer_)) return false;
  SDL_RenderGetClipRect(renderer_, clip);
  return true;
}

Outline RoundedRectOutline(SDL_FRect r, float radius) {
  // Half the shorter side is the largest radius that fits: a 40 by 10 rectangle gets 5 at most.
  // Below half a pixel the corners are plain points.
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  if (radius < 0.5f) return {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  return RoundedRectPoints<SDL_FPoint>(r.x, r.y, r.w, r.h, radius, std::clamp(static_cast<int>(radius * 0.5f), 3, 16));
}

Outline EllipseOutline(SDL_FPoint c, float rx, float ry, int segments) {
  int n = segments > 0 ? segments : std::clamp(static_cast<int>(std::max(rx, ry) * 0.8f), 10, 72);
  return EllipsePoints<SDL_FPoint>(c.x, c.y, rx, ry, n);
}

// Colours follow a point's height in the outline. The outer ring reaches above minY and below
// maxY, so the fraction is clamped. Half the feather lies on either side of the edge.
void FillConvexGradient(GeometryBatch& batch, const Outline& o, SDL_Color top, SDL_Color bottom, float feather) {
  if (o.size() < 3) return;
  float minY = o[0].y, maxY = o[0].y;
  for (auto& p : o) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  float span = std::max(1e-3f, maxY - minY);
  auto at = [&](SDL_FPoint p) { return Mix(top, bottom, std::clamp((p.y - minY) / span, 0.0f, 1.0f)); };
  Outline inner, outer;
  Rings(o, feather * 0.5f, inner, outer);
  SDL_FPoint c{0, 0};
  for (auto& p : inner) c.x += p.x / inner.size(), c.y += p.y / inner.size();
  // Off the symmetry axes: a software rasteriser blends an exactly horizontal edge shared by
  // two translucent triangles twice, which shows as a line.
  c.x += 0.137f;
  c.y += 0.291f;
  size_t n = o.size();
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    batch.Triangle(V(c, at(c)), V(inner[i], at(inner[i])), V(inner[j], at(inner[j])));
    // Without a feather the inner ring is the outline itself, and the fan alone covers the shape.
    if (feather <= 0) continue;
    SDL_Color oi = Transparent(at(outer[i])), oj = Transparent(at(outer[j]));
    // The strip between the rings, one quad per edge split along inner[i] to outer[j]; alpha runs
    // from full on the inner ring to zero on the outer.
    batch.Triangle(V(inner[i], at(inner[i])), V(outer[i], oi), V(outer[j], oj));
    batch.Triangle(V(inner[i], at(inner[i])), V(outer[j], oj), V(inner[j], at(inner[j])));
  }
}

void FillConvex(GeometryBatch& batch, const Outline& o, SDL_Color color, float feather) {
  FillConvexGradient(batch, o, color, color, feather);
}

void FillFan(GeometryBatch& batch, SDL_FPoint c, const Outline& o, SDL_Color color) {
  for (size_t i = 0, n = o.size(); i < n; ++i) batch.Triangle(c, o[i], o[(i + 1) % n], color);
}

}  // namespace Tillwright::Desktop

#include "app/desktop/display_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tillwright::Desktop {
namespace {

uint64_t g_nextSerial = 1;

uint64_t Mix(uint64_t h, uint64_t v) {
  v *= 0x87c37b91114253d5ull;
  v = (v << 31) | (v >> 33);
  h ^= v * 0x4cf5ad432745937full;
  return ((h << 27) | (h >> 37)) * 5 + 0x52dce729;
}

uint64_t MixBytes(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (; size >= 8; size -= 8, p += 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    h = Mix(h, v);
  }
  if (size > 0) {
    uint64_t v = 0;
    std::memcpy(&v, p, size);
    h = Mix(h, v ^ (uint64_t{size} << 56));
  }
  return h;
}

// floor and ceil as whole numbers, asked several times for every triangle of a frame: below 2^24
// a float's whole part is its cut towards zero, one off when that cut moved it the other way
// (the library's floorf is a call on a plain x86-64). Beyond, the library's own.
constexpr float kWholeBeyond = 16777216.0f;
inline int FloorToInt(float v) {
  if (!(std::abs(v) < kWholeBeyond)) return static_cast<int>(std::floor(v));
  const int t = static_cast<int>(v);
  return t - (static_cast<float>(t) > v);
}
inline int CeilToInt(float v) {
  if (!(std::abs(v) < kWholeBeyond)) return static_cast<int>(std::ceil(v));
  const int t = static_cast<int>(v);
  return t + (static_cast<float>(t) < v);
}

// SDL_IntersectRect, inline (asked thousands of times a frame): the overlap of a and b in `out`
// (which may be either), and whether it has pixels; empty inputs give an empty answer.
inline bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) {
    out.w = out.h = 0;
    return false;
  }
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  out = {x0, y0, x1 - x0, y1 - y0};
  return out.w > 0 && out.h > 0;
}

// SDL_HasIntersection's answer, inline: both boxes have pixels and share some.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

// The pixels something within these bounds may touch: renderers round edges either way, so a
// pixel of margin all round.
SDL_Rect PixelBox(float x0, float y0, float x1, float y1) {
  const int bx0 = FloorToInt(x0) - 1, by0 = FloorToInt(y0) - 1;
  const int bx1 = CeilToInt(x1) + 1, by1 = CeilToInt(y1) + 1;
  return {bx0, by0, bx1 - bx0, by1 - by0};
}

}  // namespace

uint64_t TextureSerial(SDL_Texture* texture) {
  if (!texture) return 0;
  auto serial = reinterpret_cast<uintptr_t>(SDL_GetTextureUserData(texture));
  if (serial == 0) {
    serial = static_cast<uintptr_t>(g_nextSerial++);
    SDL_SetTextureUserData(texture, reinterpret_cast<void*>(serial));
  }
  return serial;
}

void TextureChanged(SDL_Texture* texture) {
  if (!texture) return;
  ForgetWhiteAlpha(texture);
  ForgetPixels(texture);
  SDL_SetTextureUserData(texture, reinterpret_cast<void*>(static_cast<uintptr_t>(g_nextSerial++)));
}

namespace {

struct WhiteAlpha {
  int w = 0, h = 0;
  std::vector<uint8_t> alpha;
};

// By texture serial: a freed texture's address may come back, its serial does not.
std::unordered_map<uint64_t, WhiteAlpha>& WhiteAlphas() {
  static std::unordered_map<uint64_t, WhiteAlpha> kept;
  return kept;
}

// The kept alpha of a copy BlendWhite draws: a white texture's, tinted or faded (an untinted,
// unfaded copy goes another way in SDL), blended, at its source's size and not turned.
const WhiteAlpha* WhiteSource(SDL_Texture* texture, const SDL_Rect& src, SDL_FRect target, SDL_Color color,
                              double angle) {
  if (color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255) return nullptr;
  if (static_cast<int>(target.w) != src.w || static_cast<int>(target.h) != src.h || angle != 0) return nullptr;
  SDL_BlendMode mode;
  if (!texture || SDL_GetTextureBlendMode(texture, &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return nullptr;
  const auto kept = WhiteAlphas().find(TextureSerial(texture));
  if (kept == WhiteAlphas().end()) return nullptr;
  const WhiteAlpha& white = kept->second;
  if (src.x < 0 || src.y < 0 || src.x + src.w > white.w || src.y + src.h > white.h) return nullptr;
  return &white;
}

}  // namespace

void KeepWhiteAlpha(SDL_Texture* texture, int w, int h, std::vector<uint8_t> alpha) {
  if (!texture || w <= 0 || h <= 0 || alpha.size() != static_cast<size_t>(w) * h) return;
  WhiteAlphas()[TextureSerial(texture)] = {w, h, std::move(alpha)};
}

void ForgetWhiteAlpha(SDL_Texture* texture) {
  if (texture && SDL_GetTextureUserData(texture)) WhiteAlphas().erase(TextureSerial(texture));
}

namespace {

struct KeptPixels {
  int w = 0, h = 0;
  Uint32 format = 0;
  std::vector<uint32_t> pixels;
};

std::unordered_map<uint64_t, KeptPixels>& Kept() {
  static std::unordered_map<uint64_t, KeptPixels> kept;
  return kept;
}

}  // namespace

void KeepPixels(SDL_Texture* texture, int w, int h, Uint32 format, std::vector<uint32_t> pixels) {
  if (!texture || w <= 0 || h <= 0 || pixels.size() != static_cast<size_t>(w) * h) return;
  Kept()[TextureSerial(texture)] = {w, h, format, std::move(pixels)};
}

void ForgetPixels(SDL_Texture* texture) {
  if (texture && SDL_GetTextureUserData(texture)) Kept().erase(TextureSerial(texture));
}

void DisplayList::Clear() {
  commands_.clear();
  vertices_.clear();
  open_ = 0;
  key_ = 0;
  clipped_ = false;
  bounded_ = false;
}

void DisplayList::SetBounds(SDL_Rect bounds) {
  bounded_ = true;
  bounds_ = bounds;
}

bool DisplayList::Outside(float x0, float y0, float x1, float y1) const {
  // A pixel of margin: renderers round edges either way.
  return bounded_ && (x1 < bounds_.x - 1 || y1 < bounds_.y - 1 || x0 > bounds_.x + bounds_.w + 1 ||
                      y0 > bounds_.y + bounds_.h + 1);
}

void DisplayList::SetClip(const SDL_Rect* clip) {
  clipped_ = clip != nullptr;
  if (clip) clip_ = *clip;
}

void DisplayList::Add(Command& c, float x0, float y0, float x1, float y1) {
  // Every value the command is drawn with, the texture by its serial (members one by one:
  // padding bytes hold anything).
  uint64_t h = Mix(0x9e3779b97f4a7c15ull, static_cast<uint64_t>(c.kind) + 1);
  h = Mix(h, TextureSerial(c.texture));
  h = Mix(h, (static_cast<uint64_t>(c.blend) << 8) | (static_cast<uint64_t>(c.flip) << 1) | (c.hasSource ? 1 : 0));
  if (c.clipped) h = MixBytes(h, &c.clip, sizeof c.clip);
  if (c.hasSource) h = MixBytes(h, &c.source, sizeof c.source);
  h = MixBytes(h, &c.target, sizeof c.target);
  h = MixBytes(h, &c.color, sizeof c.color);
  h = MixBytes(h, &c.angle, sizeof c.angle);
  if (c.kind == Command::Kind::Geometry) h = MixBytes(h, vertices_.data() + c.first, sizeof(SDL_Vertex) * c.count);
  c.key = h;
  key_ = Mix(key_, h);
  c.box = PixelBox(x0, y0, x1, y1);
  if (c.clipped && !Intersect(c.box, c.clip, c.box)) c.box = {0, 0, 0, 0};
  commands_.push_back(c);
}

void DisplayList::Geometry(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices, size_t count) {
  vertices_.insert(vertices_.end(), vertices, vertices + count / 3 * 3);
  EndGeometry(texture, blend);
}

void DisplayList::EndGeometry(SDL_Texture* texture, SDL_BlendMode blend) {
  const size_t first = open_, count = (vertices_.size() - open_) / 3 * 3;
  auto leaveOut = [&] { vertices_.resize(first); };
  if (count < 3) return leaveOut();
  const SDL_Vertex* v = vertices_.data() + first;
  // One pass for the box and for whether each triangle is of one colour; corners far beyond any
  // screen (or not numbers) are the renderer's.
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  bool oneColour = texture == nullptr;
  for (size_t t = 0; t < count; t += 3) {
    uint32_t firstColour;
    std::memcpy(&firstColour, &v[t].color, sizeof firstColour);
    for (size_t i = t; i < t + 3; ++i) {
      const SDL_FPoint& p = v[i].position;
      if (i > 0) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      uint32_t colour;
      std::memcpy(&colour, &v[i].color, sizeof colour);
      oneColour = oneColour && colour == firstColour && std::abs(p.x) < 1e7f && std::abs(p.y) < 1e7f;
    }
  }
  if (Outside(x0, y0, x1, y1)) return leaveOut();
  vertices_.resize(first + count);
  open_ = vertices_.size();
  Command c{};
  c.kind = Command::Kind::Geometry;
  c.texture = texture;
  c.blend = blend;
  c.clipped = clipped_;
  c.clip = clip_;
  c.first = static_cast<uint32_t>(first);
  c.count = static_cast<uint32_t>(count);
  c.exact = texture == nullptr;  // textured pairs may be drawn as stretched copies
  c.oneColour = oneColour;
  Add(c, x0, y0, x1, y1);
}

void DisplayList::Copy(SDL_Texture* texture, const SDL_Rect* source, SDL_FRect target, SDL_Color color,
                       SDL_RendererFlip flip, double angle) {
  // Turned about its centre, a copy stays within the circle through its corners.
  float spread = angle == 0 ? 0 : 0.5f * std::hypot(target.w, target.h) - 0.5f * std::min(target.w, target.h);
  if (Outside(target.x - spread, target.y - spread, target.x + target.w + spread, target.y + target.h + spread)) return;
  Command c{};
  c.kind = Command::Kind::Copy;
  c.texture = texture;
  c.clipped = clipped_;
  c.clip = clip_;
  c.hasSource = source != nullptr;
  if (source) c.source = *source;
  c.target = target;
  c.color = color;
  c.flip = flip;
  c.angle = angle;
  // Exact when the software renderer copies pixel for pixel (it cuts the target to whole
  // pixels): a stretched copy, clipped, samples its source from elsewhere. One stretched only
  // from a single row or column (a nine-slice's edge or middle) can still be drawn in parts,
  // each part a copy of its own.
  int w = 0, h = 0;
  if (source) w = source->w, h = source->h;
  else if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  if (!source) c.source = {0, 0, w, h};
  const int tw = static_cast<int>(target.w), th = static_cast<int>(target.h);
  const bool plain = angle == 0 && flip == SDL_FLIP_NONE && texture;
  c.exact = plain && tw == w && th == h;
  c.white = !c.exact && WhiteSource(texture, c.source, target, color, angle) != nullptr;
  c.sliced = !c.exact && plain && tw > 0 && th > 0 && target.x >= 0 && target.y >= 0 && (tw == w || w == 1) &&
             (th == h || h == 1);
  Add(c, target.x - spread, target.y - spread, target.x + target.w + spread, target.y + target.h + spread);
}

void DisplayList::Fill(SDL_FRect target, SDL_Color color) {
  if (Outside(target.x, target.y, target.x + target.w, target.y + target.h)) return;
  Command c{};
  c.kind = Command::Kind::Fill;
  c.clipped = clipped_;
  c.clip = clip_;
  c.target = target;
  c.color = color;
  c.exact = true;
  Add(c, target.x, target.y, target.x + target.w, target.y + target.h);
}

namespace {

// Where a software renderer may draw in the target: the viewport, within the surface and the clip.
bool DrawArea(const PixelTarget& pixels, const SDL_Rect* clip, SDL_Rect& area) {
  area = pixels.view;
  const SDL_Rect bounds{0, 0, pixels.surface->w, pixels.surface->h};
  if (!Intersect(area, bounds, area)) return false;
  if (!clip) return true;
  const SDL_Rect within{clip->x + pixels.view.x, clip->y + pixels.view.y, clip->w, clip->h};
  return Intersect(area, within, area);
}

// Where the software renderer puts a copy at its source's size: `dst`, the target cut to whole
// pixels in the surface; `out`, the part of it within the viewport, the clip and the surface.
// False when that is empty.
bool CopyArea(SDL_FRect target, const SDL_Rect& src, const PixelTarget& pixels, const SDL_Rect* clip, SDL_Rect& dst,
              SDL_Rect& out) {
  SDL_Rect area;
  if (!DrawArea(pixels, clip, area)) return false;
  dst = {pixels.view.x + static_cast<int>(target.x), pixels.view.y + static_cast<int>(target.y), src.w, src.h};
  return Intersect(dst, area, out);
}

// SDL_MapRGBA for a surface without a palette (those written to directly), inline: it is asked
// for every filled triangle, and a call into the library each time is not free.
uint32_t MapColour(const SDL_PixelFormat* f, SDL_Color c) {
  return static_cast<uint32_t>(c.r >> f->Rloss) << f->Rshift | static_cast<uint32_t>(c.g >> f->Gloss) << f->Gshift |
         static_cast<uint32_t>(c.b >> f->Bloss) << f->Bshift |
         (static_cast<uint32_t>(c.a >> f->Aloss) << f->Ashift & f->Amask);
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

#if defined(__SSE2__)
// Most of a field's triangles are a few pixels wide. Such a box is filled four pixels at a time:
// a pixel is inside where no edge's test is negative, and each row's four pixels are written
// back with the inside ones painted. There is no division and no branch for each row, whose
// pixels would otherwise be found edge by edge (a branch the CPU mostly guesses wrong on a
// triangle this small). False, having drawn nothing, when the box is wider than 16 pixels, its
// pixels run past the surface's row, or the tests do not fit in 32 bits.
bool FillSmallTriangle(SDL_Surface* s, const SDL_Rect& box, const int64_t row[3], const int64_t stepX[3],
                       const int64_t stepY[3], uint32_t color) {
  constexpr int kWidest = 16;
  const int groups = (box.w + 3) / 4;
  if (box.w > kWidest || box.x + 4 * groups > s->w) return false;
  // The tests stay below 2^31: each edge's is linear down the box, so its first and one past its
  // last row bound every row's, and a row adds at most 15 steps along it.
  constexpr int64_t kEnds = int64_t{1} << 29, kStep = int64_t{1} << 24;
  for (int i = 0; i < 3; ++i)
    if (std::abs(row[i]) >= kEnds || std::abs(row[i] + stepY[i] * box.h) >= kEnds || std::abs(stepX[i]) >= kStep)
      return false;
  const __m128i paint = _mm_set1_epi32(static_cast<int32_t>(color));
  const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
  __m128i down[3];
  for (int i = 0; i < 3; ++i) down[i] = _mm_set1_epi32(static_cast<int32_t>(stepY[i]));
  auto* top = reinterpret_cast<uint8_t*>(s->pixels) + static_cast<size_t>(box.y) * s->pitch + 4 * static_cast<size_t>(box.x);
  for (int g = 0; g < groups; ++g) {
    __m128i test[3];
    for (int i = 0; i < 3; ++i) {
      const int32_t at = static_cast<int32_t>(row[i] + 4 * g * stepX[i]), along = static_cast<int32_t>(stepX[i]);
      test[i] = _mm_setr_epi32(at, at + along, at + 2 * along, at + 3 * along);
    }
    // Pixels beyond the box's right edge are kept as they are.
    const __m128i beyond = _mm_cmpgt_epi32(_mm_add_epi32(lane, _mm_set1_epi32(4 * g)), _mm_set1_epi32(box.w - 1));
    uint8_t* to = top + 16 * static_cast<size_t>(g);
    for (int y = 0; y < box.h; ++y, to += s->pitch) {
      // All ones where a test is negative (its sign bit), or beyond the box.
      const __m128i keep =
          _mm_or_si128(_mm_srai_epi32(_mm_or_si128(_mm_or_si128(test[0], test[1]), test[2]), 31), beyond);
      const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                       _mm_or_si128(_mm_and_si128(keep, under), _mm_andnot_si128(keep, paint)));
      for (int i = 0; i < 3; ++i) test[i] = _mm_add_epi32(test[i], down[i]);
    }
  }
  return true;
}
#endif

// An opaque flat triangle as SDL's software renderer fills it: corners cut to whole pixels
// (towards zero) and put in the viewport, edges in half pixels, a pixel drawn where its centre
// lies inside or on a top or left edge. Row by row, the pixels that test passes are found at
// once instead of one by one.
void FillTriangle(const PixelTarget& pixels, const SDL_Rect& area, const SDL_Vertex* v, uint32_t color) {
  struct P {
    int64_t x, y;
  };
  P p[3];
  for (int i = 0; i < 3; ++i)
    p[i] = {(int64_t{static_cast<int>(v[i].position.x)} + pixels.view.x) * 2,
            (int64_t{static_cast<int>(v[i].position.y)} + pixels.view.y) * 2};
  auto cross = [](P a, P b, int64_t x, int64_t y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
  const int64_t twice = cross(p[0], p[1], p[2].x, p[2].y);
  if (twice == 0) return;
  const int64_t x0 = std::min({p[0].x, p[1].x, p[2].x}), x1 = std::max({p[0].x, p[1].x, p[2].x});
  const int64_t y0 = std::min({p[0].y, p[1].y, p[2].y}), y1 = std::max({p[0].y, p[1].y, p[2].y});
  SDL_Rect box{static_cast<int>(x0 >> 1), static_cast<int>(y0 >> 1), static_cast<int>((x1 - x0) >> 1),
               static_cast<int>((y1 - y0) >> 1)};
  if (!Intersect(box, area, box)) return;
  const bool clockwise = twice > 0;
  auto topLeft = [clockwise](P a, P b) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
  };
  // Each edge's test at the first pixel centre, and its steps along a row and down a column.
  const int64_t sx = int64_t{box.x} * 2 + 1, sy = int64_t{box.y} * 2 + 1;
  int64_t row[3], stepX[3], stepY[3];
  for (int i = 0; i < 3; ++i) {
    const P a = p[(i + 1) % 3], b = p[(i + 2) % 3];
    row[i] = cross(a, b, sx, sy);
    stepX[i] = (a.y - b.y) * 2;
    stepY[i] = (b.x - a.x) * 2;
    if (!clockwise) row[i] = -row[i], stepX[i] = -stepX[i], stepY[i] = -stepY[i];
    row[i] += topLeft(a, b) ? 0 : -1;
  }
  SDL_Surface* s = pixels.surface;
#if defined(__SSE2__)
  if (FillSmallTriangle(s, box, row, stepX, stepY, color)) return;
#endif
  for (int y = box.y; y < box.y + box.h; ++y) {
    int64_t first = 0, last = box.w - 1;  // pixels from the box's left
    for (int i = 0; i < 3 && first <= last; ++i) {
      if (stepX[i] > 0) first = std::max(first, -FloorDiv(row[i], stepX[i]));
      else if (stepX[i] < 0) last = std::min(last, FloorDiv(row[i], -stepX[i]));
      else if (row[i] < 0) last = -1;
    }
    if (first <= last) {
      auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
      std::fill(to + box.x + first, to + box.x + last + 1, color);
    }
    for (int i = 0; i < 3; ++i) row[i] += stepY[i];
  }
}

}  // namespace

bool DisplayList::Blendable(const SDL_Surface* surface) {
  return surface &&
         (surface->format->format == SDL_PIXELFORMAT_ARGB8888 || surface->format->format == SDL_PIXELFORMAT_RGB888) &&
         !SDL_MUSTLOCK(surface);
}

namespace {

// x / 255 for every x up to 255 * 255 (a product of two channels), without a division.
constexpr uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }
constexpr bool Div255Exact() {
  for (uint32_t x = 0; x <= 255 * 255; ++x)
    if (Div255(x) != x / 255) return false;
  return true;
}
static_assert(Div255Exact());

// Each texel alpha's source, one 16-bit lane a channel in the pixel's byte order (blue, green,
// red, alpha): its fade, and the tint premultiplied by it; and what is kept of the pixel under
// it. A surface without alpha keeps none there, so its fourth byte comes out 0.
struct BlendTables {
  uint32_t color = 0;
  bool argb = false, made = false;
  uint64_t sourceOf[256], keepOf[256];
};

// Most copies of a frame share a few tints (every shadow has the same): their tables are kept.
const BlendTables& BlendTablesFor(SDL_Color color, bool argb) {
  static thread_local BlendTables kept[4];
  static thread_local int next = 0;
  const uint32_t packed = uint32_t{color.r} | uint32_t{color.g} << 8 | uint32_t{color.b} << 16 | uint32_t{color.a} << 24;
  for (const BlendTables& t : kept)
    if (t.made && t.color == packed && t.argb == argb) return t;
  BlendTables& t = kept[next];
  next = (next + 1) % 4;
  t.color = packed, t.argb = argb, t.made = true;
  for (int v = 0; v < 256; ++v) {
    const uint64_t a = color.a == 255 ? v : v * color.a / 255;
    const uint64_t r = a < 255 ? color.r * a / 255 : color.r;
    const uint64_t g = a < 255 ? color.g * a / 255 : color.g;
    const uint64_t b = a < 255 ? color.b * a / 255 : color.b;
    const uint64_t keep = 255 - a;
    t.sourceOf[v] = b | g << 16 | r << 32 | (argb ? a : 0) << 48;
    t.keepOf[v] = keep | keep << 16 | keep << 32 | (argb ? keep : 0) << 48;
  }
  return t;
}

// One row of a white copy: each pixel becomes its texel's source plus the kept share of what
// was there, channel by channel (the sum stays within a byte: the source is at most its alpha).
void BlendRow(uint32_t* to, const uint8_t* from, int step, int count, const uint64_t* sourceOf,
              const uint64_t* keepOf) {
  int x = 0;
#if defined(__SSE2__)
  // Two pixels at a time, a 16-bit lane a channel: the same numbers as the single pixels below.
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  for (; x + 2 <= count; x += 2) {
    // Clear texels are blended too: their tables keep all of what is there, as passing over them
    // would, and there is no branch for the CPU to guess wrong at every edge of a disc.
    const uint8_t v0 = from[x * step], v1 = from[(x + 1) * step];
    const __m128i under = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(to + x)), zero);
    const __m128i kept = _mm_mullo_epi16(
        under, _mm_set_epi64x(static_cast<int64_t>(keepOf[v1]), static_cast<int64_t>(keepOf[v0])));
    const __m128i share = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(kept, one), _mm_srli_epi16(kept, 8)), 8);
    const __m128i sum =
        _mm_add_epi16(share, _mm_set_epi64x(static_cast<int64_t>(sourceOf[v1]), static_cast<int64_t>(sourceOf[v0])));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(sum, sum));
  }
#endif
  for (; x < count; ++x) {
    const uint8_t v = from[x * step];
    const uint32_t d = to[x];
    uint32_t p = 0;
    for (int k = 0; k < 4; ++k) {
      const uint32_t keep = (keepOf[v] >> (16 * k)) & 0xff, source = (sourceOf[v] >> (16 * k)) & 0xff;
      p |= (source + Div255(((d >> (8 * k)) & 0xff) * keep)) << (8 * k);
    }
    to[x] = p;
  }
}

}  // namespace

// SDL's blitter, for a tinted or faded copy of a white texture at its own size (flipped or not,
// not turned): the texel's alpha faded, the tint premultiplied by it, then blended over what is
// there; every product of two channels divided by 255 and cut. (An untinted, unfaded copy goes
// another way in SDL: not here.)
bool DisplayList::BlendWhite(SDL_Renderer* renderer, const Command& c, const SDL_Rect* clip, const PixelTarget& pixels) {
  SDL_Surface* s = pixels.surface;
  if (!Blendable(s)) return false;
  const bool argb = s->format->format == SDL_PIXELFORMAT_ARGB8888;
  const SDL_Rect& src = c.source;  // the target is the source's size
  const WhiteAlpha* kept = WhiteSource(c.texture, src, c.target, c.color, c.angle);
  if (!kept) return false;
  const WhiteAlpha& white = *kept;

  SDL_RenderFlush(renderer);  // what is queued lies under this copy
  SDL_Rect dst, out;
  if (!CopyArea(c.target, src, pixels, clip, dst, out)) return true;

  const BlendTables& tables = BlendTablesFor(c.color, argb);
  // A flipped copy reads its source mirrored (a panel's corners are one quarter, flipped).
  const bool mirrorX = (c.flip & SDL_FLIP_HORIZONTAL) != 0, mirrorY = (c.flip & SDL_FLIP_VERTICAL) != 0;
  const int step = mirrorX ? -1 : 1;
  for (int y = out.y; y < out.y + out.h; ++y) {
    const int row = mirrorY ? src.y + src.h - 1 - (y - dst.y) : src.y + (y - dst.y);
    const int col = mirrorX ? src.x + src.w - 1 - (out.x - dst.x) : src.x + (out.x - dst.x);
    const uint8_t* from = white.alpha.data() + static_cast<size_t>(row) * white.w + col;
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch) + out.x;
    BlendRow(to, from, step, out.w, tables.sourceOf, tables.keepOf);
  }
  return true;
}

// SDL's blitter, for a copy at its own size of an opaque texture into a surface of its format:
// the rows as they are.
bool DisplayList::CopyKept(SDL_Renderer* renderer, const Command& c, const SDL_Rect* clip, const PixelTarget& pixels) {
  SDL_Surface* s = pixels.surface;
  if (!c.exact || !Blendable(s) || c.color.r != 255 || c.color.g != 255 || c.color.b != 255 || c.color.a != 255)
    return false;
  if (Kept().empty()) return false;
  const auto found = Kept().find(TextureSerial(c.texture));
  if (found == Kept().end() || found->second.format != s->format->format) return false;
  const KeptPixels& kept = found->second;
  SDL_BlendMode mode;
  if (SDL_GetTextureBlendMode(c.texture, &mode) != 0 || mode != SDL_BLENDMODE_NONE) return false;
  const SDL_Rect& src = c.source;  // the target is the source's size
  if (src.x < 0 || src.y < 0 || src.x + src.w > kept.w || src.y + src.h > kept.h) return false;

  SDL_RenderFlush(renderer);  // what is queued lies under this copy
  SDL_Rect dst, out;
  if (!CopyArea(c.target, src, pixels, clip, dst, out)) return true;
  for (int y = out.y; y < out.y + out.h; ++y) {
    const uint32_t* from = kept.pixels.data() + static_cast<size_t>(src.y + y - dst.y) * kept.w + src.x + (out.x - dst.x);
    auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch) + out.x;
    std::memcpy(to, from, sizeof(uint32_t) * out.w);
  }
  return true;
}

// Opaque flat triangles of one colour each, as the renderer fills them without blending.
bool DisplayList::Fillable(const Command& c, const PixelTarget& pixels) {
  if (c.kind != Command::Kind::Geometry || c.texture || c.blend != SDL_BLENDMODE_NONE || !Blendable(pixels.surface))
    return false;
  return c.oneColour;
}

bool DisplayList::FillFlat(SDL_Renderer* renderer, const Command& c, const SDL_Rect* clip,
                           const std::vector<SDL_Vertex>& vertices, const PixelTarget& pixels) {
  if (!Fillable(c, pixels)) return false;
  SDL_Surface* s = pixels.surface;
  const SDL_Vertex* v = vertices.data() + c.first;
  SDL_RenderFlush(renderer);  // what is queued lies under these
  SDL_Rect area;
  if (!DrawArea(pixels, clip, area)) return true;
  for (uint32_t i = 0; i + 2 < c.count; i += 3)
    FillTriangle(pixels, area, v + i, MapColour(s->format, v[i].color));
  return true;
}

void DisplayList::Draw(SDL_Renderer* renderer, const Command& c, const SDL_Rect* clip,
                       const std::vector<SDL_Vertex>& vertices, const PixelTarget* pixels) {
  if (pixels && c.kind == Command::Kind::Copy && c.blend == SDL_BLENDMODE_BLEND &&
      (CopyKept(renderer, c, clip, *pixels) || BlendWhite(renderer, c, clip, *pixels)))
    return;
  if (pixels && c.kind == Command::Kind::Geometry && FillFlat(renderer, c, clip, vertices, *pixels)) return;
  SDL_RenderSetClipRect(renderer, clip);
  switch (c.kind) {
    case Command::Kind::Geometry:
      // Tinted by the vertices alone, whatever a copy of the same texture left set.
      if (c.texture) {
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
      }
      SDL_SetRenderDrawBlendMode(renderer, c.blend);
      SDL_RenderGeometry(renderer, c.texture, vertices.data() + c.first, static_cast<int>(c.count), nullptr, 0);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      break;
    case Command::Kind::Copy:
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      if (c.flip == SDL_FLIP_NONE && c.angle == 0)
        SDL_RenderCopyF(renderer, c.texture, c.hasSource ? &c.source : nullptr, &c.target);
      else
        SDL_RenderCopyExF(renderer, c.texture, c.hasSource ? &c.source : nullptr, &c.target, c.angle, nullptr, c.flip);
      break;
    case Command::Kind::Fill:
      SDL_SetRenderDrawBlendMode(renderer, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(renderer, &c.target);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      break;
  }
}

void DisplayList::Replay(SDL_Renderer* renderer, const PixelTarget* pixels) const {
  for (const Command& c : commands_) Draw(renderer, c, c.clipped ? &c.clip : nullptr, vertices_, pixels);
  SDL_RenderSetClipRect(renderer, nullptr);
}

namespace {

// The pixels a triangle may touch.
SDL_Rect TriangleBox(const SDL_Vertex* v) {
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (int i = 1; i < 3; ++i) {
    x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
    y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
  }
  return PixelBox(x0, y0, x1, y1);
}

// The software renderer puts a flat triangle's corners on whole pixels, cutting towards zero:
// a corner that moves within a pixel draws the same pixels. The same floor and ceiling keep
// that true under any whole-pixel viewport offset.
bool SamePixel(float a, float b) {
  if (a == b) return true;
  if (!(std::abs(a) < kWholeBeyond && std::abs(b) < kWholeBeyond))
    return std::floor(a) == std::floor(b) && std::ceil(a) == std::ceil(b);
  return FloorToInt(a) == FloorToInt(b) && CeilToInt(a) == CeilToInt(b);
}

bool SameTriangle(const SDL_Vertex* a, const SDL_Vertex* b) {
  if (std::memcmp(a, b, 3 * sizeof(SDL_Vertex)) == 0) return true;
  for (int i = 0; i < 3; ++i) {
    if (std::memcmp(&a[i].color, &b[i].color, sizeof a[i].color) != 0 ||
        std::memcmp(&a[i].tex_coord, &b[i].tex_coord, sizeof a[i].tex_coord) != 0 ||
        !SamePixel(a[i].position.x, b[i].position.x) || !SamePixel(a[i].position.y, b[i].position.y))
      return false;
  }
  return true;
}

}  // namespace

bool DisplayList::ChangedRegion(const DisplayList& before, const DisplayList& after, SDL_Point size,
                                std::vector<SDL_Rect>& rects, const SDL_Surface* into) {
  const bool direct = Blendable(into);
  constexpr int kTile = 16;
  const int cols = (size.x + kTile - 1) / kTile, rows = (size.y + kTile - 1) / kTile;
  if (cols <= 0 || rows <= 0) return false;
  std::vector<uint8_t> dirty(static_cast<size_t>(cols) * rows, 0);
  // The tiles a box covers within the view; false when none.
  auto span = [&](const SDL_Rect& b, int& c0, int& r0, int& c1, int& r1) {
    const int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
    const int x1 = std::min(b.x + b.w, size.x), y1 = std::min(b.y + b.h, size.y);
    if (x0 >= x1 || y0 >= y1) return false;
    c0 = x0 / kTile, r0 = y0 / kTile, c1 = (x1 - 1) / kTile, r1 = (y1 - 1) / kTile;
    return true;
  };
  auto mark = [&](const SDL_Rect& b) {
    int c0, r0, c1, r1;
    if (!span(b, c0, r0, c1, r1)) return;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) dirty[static_cast<size_t>(r) * cols + c] = 1;
  };
  // 0: touches no dirty tile, 1: some, 2: all of its tiles are dirty.
  auto cover = [&](const SDL_Rect& b) {
    int c0, r0, c1, r1;
    if (!span(b, c0, r0, c1, r1)) return 0;
    int set = 0, all = 0;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c, ++all) set += dirty[static_cast<size_t>(r) * cols + c];
    return set == 0 ? 0 : set == all ? 2 : 1;
  };
  // Flat triangles of one batch that differ: where a swaying crop was and is, not the whole
  // field its batch spans. Equal ends are matched, the triangles in between marked one by one.
  auto markTriangles = [&](const Command& a, const std::vector<SDL_Vertex>& av, const Command& z,
                           const std::vector<SDL_Vertex>& zv) {
    const SDL_Vertex* ta = av.data() + a.first;
    const SDL_Vertex* tz = zv.data() + z.first;
    const size_t n = a.count / 3, m = z.count / 3;
    size_t p = 0, q = 0;
    while (p < n && p < m && SameTriangle(ta + 3 * p, tz + 3 * p)) ++p;
    while (q < n - p && q < m - p && SameTriangle(ta + 3 * (n - 1 - q), tz + 3 * (m - 1 - q))) ++q;
    auto markClipped = [&](const Command& c, const SDL_Vertex* t) {
      SDL_Rect b = TriangleBox(t);
      if (!c.clipped || Intersect(b, c.clip, b)) mark(b);
    };
    if (n == m) {
      // Paired one by one: most of a swaying crop's triangles stay on their pixels.
      for (size_t k = p; k < n - q; ++k)
        if (!SameTriangle(ta + 3 * k, tz + 3 * k)) markClipped(a, ta + 3 * k), markClipped(z, tz + 3 * k);
      return;
    }
    for (size_t k = p; k < n - q; ++k) markClipped(a, ta + 3 * k);
    for (size_t k = p; k < m - q; ++k) markClipped(z, tz + 3 * k);
  };
  auto flatPair = [](const Command& a, const Command& z) {
    return a.kind == Command::Kind::Geometry && z.kind == Command::Kind::Geometry && !a.texture && !z.texture &&
           a.blend == z.blend && a.clipped == z.clipped &&
           (!a.clipped || (a.clip.x == z.clip.x && a.clip.y == z.clip.y && a.clip.w == z.clip.w && a.clip.h == z.clip.h));
  };

  // A pixel outside every changed command's box, old and new, sees the same commands in the
  // same order. Equal ends are matched first; an equal number in between pairs up one by one.
  const std::vector<Command>& a = before.commands_;
  const std::vector<Command>& z = after.commands_;
  const size_t n = a.size(), m = z.size();
  size_t p = 0, q = 0;
  while (p < n && p < m && a[p].key == z[p].key) ++p;
  while (q < n - p && q < m - p && a[n - 1 - q].key == z[m - 1 - q].key) ++q;
  if (n == m) {
    for (size_t k = p; k < n - q; ++k) {
      if (a[k].key == z[k].key) continue;
      if (flatPair(a[k], z[k])) {
        markTriangles(a[k], before.vertices_, z[k], after.vertices_);
      } else {
        mark(a[k].box);
        mark(z[k].box);
      }
    }
  } else {
    for (size_t k = p; k < n - q; ++k) mark(a[k].box);
    for (size_t k = p; k < m - q; ++k) mark(z[k].box);
  }
  // What cannot be clipped exactly is drawn whole, so the region grows to hold all of it.
  for (bool grew = true; grew;) {
    grew = false;
    for (const Command& c : z)
      if (!c.exact && !c.sliced && !(direct && c.white) && cover(c.box) == 1) mark(c.box), grew = true;
  }
  size_t count = 0;
  for (uint8_t d : dirty) count += d;
  if (count * 2 > dirty.size()) return false;

  // Runs of dirty tiles in each row; a run that continues one of the row above grows it.
  rects.clear();
  std::vector<size_t> open, next;  // rects that reached the row above, this row
  for (int r = 0; r < rows; ++r) {
    next.clear();
    for (int c = 0; c < cols;) {
      if (!dirty[static_cast<size_t>(r) * cols + c]) {
        ++c;
        continue;
      }
      int e = c;
      while (e < cols && dirty[static_cast<size_t>(r) * cols + e]) ++e;
      SDL_Rect run{c * kTile, r * kTile, std::min(e * kTile, size.x) - c * kTile,
                   std::min((r + 1) * kTile, size.y) - r * kTile};
      bool merged = false;
      for (size_t i : open) {
        SDL_Rect& o = rects[i];
        if (o.x == run.x && o.w == run.w) {
          o.h = run.y + run.h - o.y;
          next.push_back(i);
          merged = true;
          break;
        }
      }
      if (!merged) {
        next.push_back(rects.size());
        rects.push_back(run);
      }
      c = e;
    }
    open.swap(next);
  }
  return true;
}

void DisplayList::DrawSlice(SDL_Renderer* renderer, const Command& c, const SDL_Rect& part) {
  // The pixels the whole copy covers (the software renderer cuts to whole pixels), within the
  // part and the command's clip.
  const SDL_Rect whole{static_cast<int>(c.target.x), static_cast<int>(c.target.y), static_cast<int>(c.target.w),
                       static_cast<int>(c.target.h)};
  SDL_Rect clip = part, cut;
  if (c.clipped && !Intersect(part, c.clip, clip)) return;
  if (!Intersect(whole, clip, cut)) return;
  // A side copied one to one moves its source with the cut; a side stretched from one pixel
  // keeps it.
  SDL_Rect source = c.source;
  if (source.w == whole.w) source.x += cut.x - whole.x, source.w = cut.w;
  if (source.h == whole.h) source.y += cut.y - whole.y, source.h = cut.h;
  Command piece = c;
  piece.source = source;
  piece.hasSource = true;
  piece.target = {static_cast<float>(cut.x), static_cast<float>(cut.y), static_cast<float>(cut.w),
                  static_cast<float>(cut.h)};
  Draw(renderer, piece, &clip, {});
}

namespace {

// The region's rectangles by the tiles they touch: a triangle finds the few it reaches through
// the tiles under its box, not by asking every one. Kept from frame to frame: no allocation once
// it has grown to the region's size.
class RectGrid {
 public:
  void Reset(const std::vector<SDL_Rect>& rects) {
    rects_ = &rects;
    cols_ = rows_ = 0;
    if (rects.empty()) return;
    int x1 = rects[0].x, y1 = rects[0].y;
    x0_ = rects[0].x, y0_ = rects[0].y;
    for (const SDL_Rect& r : rects) {
      x0_ = std::min(x0_, r.x), y0_ = std::min(y0_, r.y);
      x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
    }
    cols_ = (x1 - x0_ + kTile - 1) / kTile, rows_ = (y1 - y0_ + kTile - 1) / kTile;
    // Counted first, then placed: each tile's rectangles lie together, in the rectangles' order.
    start_.assign(static_cast<size_t>(cols_) * rows_ + 1, 0);
    EachTile([&](size_t tile, uint32_t) { ++start_[tile + 1]; });
    for (size_t t = 1; t < start_.size(); ++t) start_[t] += start_[t - 1];
    list_.resize(start_.back());
    fill_.assign(start_.begin(), start_.end() - 1);
    EachTile([&](size_t tile, uint32_t k) { list_[fill_[tile]++] = k; });
    seen_.assign(rects.size(), 0);
    stamp_ = 0;
  }
  // Calls f(rect) once for every rectangle that overlaps `box`.
  template <typename F>
  void Overlapping(const SDL_Rect& box, F&& f) {
    Visit(box, [&](const SDL_Rect& r) {
      f(r);
      return false;
    });
  }
  // Whether any rectangle overlaps `box`.
  bool Touches(const SDL_Rect& box) {
    return Visit(box, [](const SDL_Rect&) { return true; });
  }

 private:
  static constexpr int kTile = 16;
  static int FloorTile(int v) { return v >= 0 ? v / kTile : -((-v + kTile - 1) / kTile); }
  template <typename F>
  void EachTile(F&& f) const {
    const std::vector<SDL_Rect>& rects = *rects_;
    for (uint32_t k = 0; k < rects.size(); ++k) {
      const SDL_Rect& r = rects[k];
      if (r.w <= 0 || r.h <= 0) continue;
      for (int ty = (r.y - y0_) / kTile; ty <= (r.y + r.h - 1 - y0_) / kTile; ++ty)
        for (int tx = (r.x - x0_) / kTile; tx <= (r.x + r.w - 1 - x0_) / kTile; ++tx)
          f(static_cast<size_t>(ty) * cols_ + tx, k);
    }
  }
  // f(rect) for each overlapping rectangle until it returns true; whether one did.
  template <typename F>
  bool Visit(const SDL_Rect& box, F&& f) {
    if (cols_ == 0 || box.w <= 0 || box.h <= 0) return false;
    const int tx0 = std::max(0, FloorTile(box.x - x0_)), tx1 = std::min(cols_ - 1, FloorTile(box.x + box.w - 1 - x0_));
    const int ty0 = std::max(0, FloorTile(box.y - y0_)), ty1 = std::min(rows_ - 1, FloorTile(box.y + box.h - 1 - y0_));
    if (++stamp_ == 0) std::fill(seen_.begin(), seen_.end(), 0), stamp_ = 1;
    const std::vector<SDL_Rect>& rects = *rects_;
    for (int ty = ty0; ty <= ty1; ++ty)
      for (int tx = tx0; tx <= tx1; ++tx) {
        const size_t tile = static_cast<size_t>(ty) * cols_ + tx;
        for (uint32_t i = start_[tile]; i < start_[tile + 1]; ++i) {
          const uint32_t k = list_[i];
          if (seen_[k] == stamp_) continue;
          seen_[k] = stamp_;
          if (Overlap(box, rects[k]) && f(rects[k])) return true;
        }
      }
    return false;
  }
  const std::vector<SDL_Rect>* rects_ = nullptr;
  int x0_ = 0, y0_ = 0, cols_ = 0, rows_ = 0;
  std::vector<uint32_t> start_, fill_, list_, seen_;
  uint32_t stamp_ = 0;
};

// What one replay of a region works with, kept so that a frame allocates nothing.
struct RegionScratch {
  RectGrid grid;
  std::vector<SDL_Rect> boxes;
  std::vector<SDL_Vertex> part;
};

}  // namespace

void DisplayList::ReplayRegion(SDL_Renderer* renderer, const std::vector<SDL_Rect>& rects,
                               const PixelTarget* pixels) const {
  static thread_local RegionScratch scratch;
  RectGrid& grid = scratch.grid;
  std::vector<SDL_Rect>& boxes = scratch.boxes;
  std::vector<SDL_Vertex>& part = scratch.part;
  grid.Reset(rects);
  const bool direct = pixels && Blendable(pixels->surface);
  for (const Command& c : commands_) {
    if (!grid.Touches(c.box)) continue;
    if (pixels && Fillable(c, *pixels)) {
      // Each triangle into the rectangles it reaches (they do not overlap: the order of what
      // covers a pixel stays the painter's).
      SDL_RenderFlush(renderer);
      SDL_Surface* s = pixels->surface;
      for (uint32_t t = 0; t + 2 < c.count; t += 3) {
        const SDL_Vertex* v = vertices_.data() + c.first + t;
        SDL_Rect box = TriangleBox(v);
        if (c.clipped && !Intersect(box, c.clip, box)) continue;
        const uint32_t color = MapColour(s->format, v[0].color);
        grid.Overlapping(box, [&](const SDL_Rect& r) {
          SDL_Rect clip = r, area;
          if (c.clipped && !Intersect(r, c.clip, clip)) return;
          if (!DrawArea(*pixels, &clip, area)) return;
          FillTriangle(*pixels, area, v, color);
        });
      }
      continue;
    }
    if (c.sliced) {
      grid.Overlapping(c.box, [&](const SDL_Rect& r) { DrawSlice(renderer, c, r); });
      continue;
    }
    if (!c.exact && !(direct && c.white)) {
      // Wholly inside the region (ChangedRegion made sure).
      Draw(renderer, c, c.clipped ? &c.clip : nullptr, vertices_, pixels);
      continue;
    }
    const bool flat = c.kind == Command::Kind::Geometry;
    if (flat) {
      boxes.resize(c.count / 3);
      for (size_t t = 0; t < boxes.size(); ++t) boxes[t] = TriangleBox(vertices_.data() + c.first + 3 * t);
    }
    grid.Overlapping(c.box, [&](const SDL_Rect& r) {
      SDL_Rect clip = r;
      if (c.clipped && !Intersect(r, c.clip, clip)) return;
      if (!flat) {
        Draw(renderer, c, &clip, vertices_, pixels);
        return;
      }
      // Only the triangles that reach into this part: the rest would be clipped away anyway.
      part.clear();
      for (size_t t = 0; t < boxes.size(); ++t)
        if (Overlap(boxes[t], clip)) {
          const SDL_Vertex* v = vertices_.data() + c.first + 3 * t;
          part.insert(part.end(), v, v + 3);
        }
      if (part.empty()) return;
      Command piece = c;
      piece.first = 0;
      piece.count = static_cast<uint32_t>(part.size());
      Draw(renderer, piece, &clip, part);
    });
  }
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace Tillwright::Desktop

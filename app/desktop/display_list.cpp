#include "app/desktop/display_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
  if (texture) SDL_SetTextureUserData(texture, reinterpret_cast<void*>(static_cast<uintptr_t>(g_nextSerial++)));
}

void DisplayList::Clear() {
  commands_.clear();
  vertices_.clear();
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

void DisplayList::Add(const Command& c) {
  // Every value the command is drawn with, the texture by its serial (members one by one:
  // padding bytes hold anything).
  uint64_t h = Mix(key_, static_cast<uint64_t>(c.kind) + 1);
  h = Mix(h, TextureSerial(c.texture));
  h = Mix(h, (static_cast<uint64_t>(c.blend) << 8) | (static_cast<uint64_t>(c.flip) << 1) | (c.hasSource ? 1 : 0));
  if (c.clipped) h = MixBytes(h, &c.clip, sizeof c.clip);
  if (c.hasSource) h = MixBytes(h, &c.source, sizeof c.source);
  h = MixBytes(h, &c.target, sizeof c.target);
  h = MixBytes(h, &c.color, sizeof c.color);
  h = MixBytes(h, &c.angle, sizeof c.angle);
  if (c.kind == Command::Kind::Geometry) h = MixBytes(h, vertices_.data() + c.first, sizeof(SDL_Vertex) * c.count);
  key_ = h;
  commands_.push_back(c);
}

void DisplayList::Geometry(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices, size_t count) {
  if (count < 3) return;
  count = count / 3 * 3;
  float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
  for (size_t i = 1; i < count; ++i) {
    const SDL_FPoint& p = vertices[i].position;
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  if (Outside(x0, y0, x1, y1)) return;
  Command c{};
  c.kind = Command::Kind::Geometry;
  c.texture = texture;
  c.blend = blend;
  c.clipped = clipped_;
  c.clip = clip_;
  c.first = static_cast<uint32_t>(vertices_.size());
  c.count = static_cast<uint32_t>(count);
  vertices_.insert(vertices_.end(), vertices, vertices + c.count);
  Add(c);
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
  Add(c);
}

void DisplayList::Fill(SDL_FRect target, SDL_Color color) {
  if (Outside(target.x, target.y, target.x + target.w, target.y + target.h)) return;
  Command c{};
  c.kind = Command::Kind::Fill;
  c.clipped = clipped_;
  c.clip = clip_;
  c.target = target;
  c.color = color;
  Add(c);
}

void DisplayList::Replay(SDL_Renderer* renderer) const {
  for (const Command& c : commands_) {
    SDL_RenderSetClipRect(renderer, c.clipped ? &c.clip : nullptr);
    switch (c.kind) {
      case Command::Kind::Geometry:
        // Tinted by the vertices alone, whatever a copy of the same texture left set.
        if (c.texture) {
          SDL_SetTextureColorMod(c.texture, 255, 255, 255);
          SDL_SetTextureAlphaMod(c.texture, 255);
        }
        SDL_SetRenderDrawBlendMode(renderer, c.blend);
        SDL_RenderGeometry(renderer, c.texture, vertices_.data() + c.first, static_cast<int>(c.count), nullptr, 0);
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
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace Tillwright::Desktop

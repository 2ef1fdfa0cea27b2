/*
 * Rasterises atlas icons on demand and keeps them by name and pixel size, as an image and, once
 * drawn, also as a texture made from it. Get and Image both go through Make, which marks the entry
 * as used in the current frame; EndFrame advances that frame and frees entries left unused too
 * long. Returned pointers belong to the cache and last no longer than their entry.
 */
#include "app/desktop/icon_cache.h"

#include <algorithm>
#include <cmath>

#include "presentation/sprite_manager.h"

namespace Tillwright::Desktop {

namespace {
constexpr long long kKeepIconFrames = 240;
}

IconCache::IconCache(SDL_Renderer* renderer, std::shared_ptr<const Manager::SpriteSheet> atlas, bool exactSizes)
    : renderer_(renderer), atlas_(std::move(atlas)), exact_(exactSizes) {}

IconCache::~IconCache() {
  for (auto& [key, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

bool IconCache::Has(const std::string& name) const { return atlas_ && atlas_->Has(name); }

int IconCache::Bucket(float pixels) const {
  // Subtracting 0.01 keeps float noise from adding a pixel: 32.005 stays 32.
  int p = std::clamp(static_cast<int>(std::ceil(pixels - 0.01f)), 2, 1024);
  if (exact_) return p;
  int step = p <= 64 ? 8 : (p <= 256 ? 16 : 32);
  // Rounds up to a multiple of the step, so nearby sizes share a texture: 70 falls in the step of
  // 16 and becomes 80.
  return (p + step - 1) / step * step;
}

IconCache::Entry* IconCache::Make(const std::string& name, int size, bool texture) {
  auto key = std::make_pair(name, size);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    auto sprite = atlas_ ? atlas_->GetSprite(name) : nullptr;
    // Unknown names leave no entry behind, so they are looked up again each time.
    if (!sprite) return nullptr;
    Entry e;
    e.image = std::make_unique<RgbaImage>(RasterizeIcon(*sprite, atlas_->Size(), size, size));
    it = entries_.emplace(key, std::move(e)).first;
  }
  Entry& e = it->second;
  e.lastUsed = frame_;
  // An entry first made for Image has no texture yet; it is built from the kept image, without
  // rasterising again.
  if (texture && !e.texture) {
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (e.texture) {
      SDL_UpdateTexture(e.texture, nullptr, e.image->pixels.data(), size * 4);
      SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    }
  }
  return &e;
}

SDL_Texture* IconCache::Get(const std::string& name, float pixels) {
  Entry* e = Make(name, Bucket(pixels), true);
  return e ? e->texture : nullptr;
}

const RgbaImage* IconCache::Image(const std::string& name, int pixels) {
  Entry* e = Make(name, std::clamp(pixels, 2, 1024), false);
  return e ? e->image.get() : nullptr;
}

void IconCache::Warm(int pixels) {
  if (!atlas_) return;
  for (auto& name : atlas_->Names()) Get(name, static_cast<float>(pixels));
}

void IconCache::EndFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An entry last used in frame 10 survives while frame_ is 250 and goes at 251.
    if (frame_ - it->second.lastUsed > kKeepIconFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace Tillwright::Desktop

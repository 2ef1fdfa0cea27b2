#pragma once
// Textures of the UI atlas's vector icons, rasterised at the sizes they are drawn at.
#include <SDL.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/desktop/icon_rasterizer.h"

namespace Tillwright::Manager {
class SpriteSheet;
}

namespace Tillwright::Desktop {

class IconCache {
 public:
  // `exactSizes`: rasterise at the very pixel size drawn (renderers that scale with nearest
  // pixels); otherwise sizes are rounded up in steps and the renderer scales smoothly.
  IconCache(SDL_Renderer* renderer, std::shared_ptr<const Manager::SpriteSheet> atlas, bool exactSizes);
  ~IconCache();
  IconCache(const IconCache&) = delete;
  IconCache& operator=(const IconCache&) = delete;

  bool Has(const std::string& name) const;
  // A square texture of about `pixels` on a side; nullptr for a name the atlas lacks.
  SDL_Texture* Get(const std::string& name, float pixels);
  // The same as pixels, for composing into other images (inline sprites of texts).
  const RgbaImage* Image(const std::string& name, int pixels);
  // Rasterises every icon once at this size, so the first frames stay smooth.
  void Warm(int pixels);
  // Frees what has not been drawn for a while.
  void EndFrame();

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::unique_ptr<RgbaImage> image;
    long long lastUsed = 0;
  };
  int Bucket(float pixels) const;
  Entry* Make(const std::string& name, int size, bool texture);

  SDL_Renderer* renderer_;
  std::shared_ptr<const Manager::SpriteSheet> atlas_;
  bool exact_;
  long long frame_ = 0;
  std::map<std::pair<std::string, int>, Entry> entries_;
};

}  // namespace Tillwright::Desktop

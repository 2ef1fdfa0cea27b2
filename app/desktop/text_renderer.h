#pragma once
// UI text through SDL2_ttf (DejaVu Sans and Sans Bold): rich-text runs with colours, bold and
// inline icons, wrapped and aligned in the widget's rectangle. Each distinct text is rendered
// once into a texture and kept while it is drawn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace engine {
class Text;
}

namespace Tillwright::Desktop {

class GeometryBatch;
class IconCache;

// The path of DejaVu Sans (or Sans Bold) where the system keeps it; empty when there is none.
std::string FontFile(bool bold);

class TextRenderer {
 public:
  TextRenderer(SDL_Renderer* renderer, IconCache& icons);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // False when no font could be opened; Problem() says why (texts are then not drawn).
  bool Ready() const { return !regular_.empty(); }
  const std::string& Problem() const { return problem_; }

  // Lays the text out in a box of `layoutSize` pixels (its rectangle before any scaling) with
  // `pixelsPerUnit` screen pixels per canvas unit, and draws that box mapped onto `screen`
  // (the rectangle as drawn, scaled by tweens or a pressed button). `shade` darkens the colours.
  void Draw(GeometryBatch& batch, const engine::Text& text, SDL_FRect screen, SDL_FPoint layoutSize,
            float pixelsPerUnit, float alpha, float shade);
  void EndFrame();

  // How the text sits in a box of `box` pixels, laid out as Draw lays it out: shrunk down to
  // the smallest size it may take, does it still spill out? Needs no renderer.
  struct Measure {
    bool measured = false;  // false: no font
    bool fits = false;
    float width = 0, height = 0;  // in canvas units, at the size it ends at
    float scale = 1;              // that size over its own
  };
  Measure MeasureFit(const engine::Text& text, SDL_FPoint box, float pixelsPerUnit);

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    long long lastUsed = 0;
  };
  struct Token;
  struct Line;
  TTF_Font* Font(bool bold, int pixels);
  bool Layout(const engine::Text& text, int pixels, float maxWidth, float shade, std::vector<Line>& lines,
              int& width, int& height);
  bool Fit(const engine::Text& text, SDL_FPoint box, int basePixels, float shade, std::vector<Line>& lines,
           int& width, int& height, int& pixels, bool& overflow);
  Entry* Render(const engine::Text& text, SDL_FPoint layoutSize, float pixelsPerUnit, float shade);

  SDL_Renderer* renderer_;
  IconCache& icons_;
  std::vector<unsigned char> regular_, bold_;  // font files, kept for the fonts opened on them
  std::string problem_;
  struct FontSlot {
    TTF_Font* font;
    long long lastUsed;
  };
  std::map<std::pair<bool, int>, FontSlot> fonts_;
  std::unordered_map<std::string, Entry> cache_;
  std::string key_;  // Render's, kept for its room
  long long frame_ = 0;
};

}  // namespace Tillwright::Desktop

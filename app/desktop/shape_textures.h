#pragma once
// Small textures that smooth shapes are stitched from: antialiased corners, soft shadow edges
// and discs. Rounded rectangles are drawn as nine axis-aligned pieces (corners and bands), so
// translucent panels have no seams on any renderer.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <utility>

namespace Tillwright::Desktop {

class GeometryBatch;

class ShapeTextures {
 public:
  explicit ShapeTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ShapeTextures();
  ShapeTextures(const ShapeTextures&) = delete;
  ShapeTextures& operator=(const ShapeTextures&) = delete;

  // A rounded rectangle (radius in pixels, clamped to half the shorter side) in one colour.
  void RoundedRect(GeometryBatch& batch, SDL_FRect r, float radius, SDL_Color color);
  // A soft shadow of a rounded rectangle: solid inside, fading out over `blur` pixels around
  // its edge. `hollow` leaves out the middle, for shadows under something opaque.
  void SoftRect(GeometryBatch& batch, SDL_FRect r, float radius, float blur, SDL_Color color, bool hollow = false);
  // White discs, 64 pixels across: hard-edged (antialiased) and soft (a radial fade).
  SDL_Texture* Disc();
  SDL_Texture* SoftDisc();
  // The soft disc stretched to w x h pixels as the renderer stretches it, for renderers that
  // copy pixel for pixel (the software one): a copy of it at that size, tinted or faded (not
  // opaque white), is drawn exactly as the stretched disc, and can be drawn in parts. nullptr
  // elsewhere, or where the renderer would stretch it otherwise: stretch the disc instead.
  SDL_Texture* SoftDiscAt(int w, int h);
  // After each frame: the stretched discs not used for a while are let go.
  void EndFrame();
  // Fills the rectangle with a vertical gradient (one stretched copy: quick on any renderer).
  void VerticalGradient(GeometryBatch& batch, SDL_FRect r, SDL_Color top, SDL_Color bottom);

 private:
  SDL_Texture* Corner(int radius);
  SDL_Texture* Soft(int radius, int blur);
  SDL_Texture* Make(int w, int h, const unsigned char* alpha);

  SDL_Renderer* renderer_;
  std::map<int, SDL_Texture*> corners_;
  std::map<std::pair<int, int>, SDL_Texture*> soft_;
  std::map<std::pair<uint32_t, uint32_t>, SDL_Texture*> gradients_;
  SDL_Texture* disc_ = nullptr;
  SDL_Texture* softDisc_ = nullptr;
  struct Sized {
    SDL_Texture* texture = nullptr;
    long long lastUsed = 0;
  };
  std::map<std::pair<int, int>, Sized> softDiscs_;
  long long frame_ = 0;
  int software_ = -1;  // unknown yet
};

}  // namespace Tillwright::Desktop

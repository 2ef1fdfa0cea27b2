#pragma once
// One frame's drawing kept as a list of commands instead of being drawn at once, with a key of
// everything it draws: a frame equal to the one on screen need not be drawn at all.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace Tillwright::Desktop {

// Textures are told apart by a serial kept with each texture, not by their address (a freed
// texture's address comes back for the next one). Redrawing a texture's pixels calls
// TextureChanged, so what shows it counts as changed.
uint64_t TextureSerial(SDL_Texture* texture);
void TextureChanged(SDL_Texture* texture);

// The pixels a software renderer draws into (a window's surface, or the surface it was made
// for), and where in them the view lies: exact copies of white textures are blended there
// directly, with the numbers the renderer's own blitter uses, at a fraction of its cost.
struct PixelTarget {
  SDL_Surface* surface = nullptr;
  SDL_Rect view{};  // the renderer's viewport in the surface
};

// A white texture's alpha (every texel white, as the shape textures are), kept for blending
// it into a PixelTarget. Forget it before the texture is destroyed.
void KeepWhiteAlpha(SDL_Texture* texture, int w, int h, std::vector<uint8_t> alpha);
void ForgetWhiteAlpha(SDL_Texture* texture);

// An opaque texture's pixels, in the format of the surface it is copied into (the world's
// ground layer: drawn now and then, copied every frame), kept for copying them into a
// PixelTarget row by row. SDL's own copy writes past the caches, so that everything drawn over
// it afterwards waits on memory. Forget them before the texture is destroyed.
void KeepPixels(SDL_Texture* texture, int w, int h, Uint32 format, std::vector<uint32_t> pixels);
void ForgetPixels(SDL_Texture* texture);

class DisplayList {
 public:
  void Clear();
  bool Empty() const { return commands_.empty(); }

  // What falls wholly outside `bounds` (view pixels) draws nothing and is left out, so that
  // motion off screen (a bird on its way in) does not count as a change.
  void SetBounds(SDL_Rect bounds);

  // Later commands are clipped to this rectangle (view pixels); nullptr: no clip.
  void SetClip(const SDL_Rect* clip);
  const SDL_Rect* Clip() const { return clipped_ ? &clip_ : nullptr; }

  void Geometry(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices, size_t count);
  // The same in steps, without a buffer of its own in between: triangles are added to the open
  // command, and EndGeometry keeps them as one (or leaves them out, as Geometry would). End it
  // before any other command or clip (GeometryBatch's Flush does).
  void AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    vertices_.insert(vertices_.end(), {a, b, c});
  }
  bool GeometryOpen() const { return vertices_.size() > open_; }
  void EndGeometry(SDL_Texture* texture, SDL_BlendMode blend);
  void Copy(SDL_Texture* texture, const SDL_Rect* source, SDL_FRect target, SDL_Color color, SDL_RendererFlip flip,
            double angle);
  void Fill(SDL_FRect target, SDL_Color color);

  // Draws the list into the renderer's current viewport (the renderer's own target, when
  // `pixels` names its pixels).
  void Replay(SDL_Renderer* renderer, const PixelTarget* pixels = nullptr) const;

  // Whether the two lists draw the same picture.
  bool SameAs(const DisplayList& other) const { return key_ == other.key_ && commands_.size() == other.commands_.size(); }

  // Where two pictures of the same view can differ, as rectangles (view pixels) that cover
  // every pixel a changed command touches, now or before. False when that is most of the view:
  // drawing everything costs about the same. `into`: the surface the region will be drawn
  // into (ReplayRegion's PixelTarget), if any: what is blended there directly clips exactly.
  static bool ChangedRegion(const DisplayList& before, const DisplayList& after, SDL_Point size,
                            std::vector<SDL_Rect>& rects, const SDL_Surface* into = nullptr);
  // Draws only within `rects` from ChangedRegion (given the same surface): there, pixel for
  // pixel what Replay draws.
  void ReplayRegion(SDL_Renderer* renderer, const std::vector<SDL_Rect>& rects,
                    const PixelTarget* pixels = nullptr) const;

 private:
  struct Command {
    enum class Kind : uint8_t { Geometry, Copy, Fill } kind;
    bool clipped = false;
    bool hasSource = false;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Texture* texture = nullptr;
    SDL_Rect clip{};
    SDL_Rect source{};
    SDL_FRect target{};
    SDL_Color color{};
    double angle = 0;
    uint32_t first = 0, count = 0;  // geometry: its vertices
    uint64_t key = 0;  // everything it is drawn with
    SDL_Rect box{};    // the pixels it may touch, within its clip
    // Drawn the same when clipped to any rectangle. A stretched or turned copy is not: the
    // software renderer samples a clipped one differently.
    bool exact = false;
    // A plain copy stretched only from one source row or column: exact in parts (DrawSlice).
    bool sliced = false;
    // Not exact, but BlendWhite draws it, and there it clips exactly (a flipped panel corner).
    bool white = false;
    // Geometry without a texture, each triangle of one colour and within reach: FillFlat's.
    bool oneColour = false;
  };
  void Add(Command& c, float x0, float y0, float x1, float y1);
  static void Draw(SDL_Renderer* renderer, const Command& c, const SDL_Rect* clip, const std::vector<SDL_Vertex>& vertices,
                   const PixelTarget* pixels = nullptr);
  static bool BlendWhite(SDL_Renderer* renderer, const Command& c, const SDL_Rect* clip, const PixelTarget& pixels);
  static bool CopyKept(SDL_Renderer* renderer, const Command& c, const SDL_Rect* clip, const PixelTarget& pixels);
  // Whether BlendWhite and FillFlat can write the surface's pixels themselves.
  static bool Blendable(const SDL_Surface* surface);
  static bool Fillable(const Command& c, const PixelTarget& pixels);
  static bool FillFlat(SDL_Renderer* renderer, const Command& c, const SDL_Rect* clip,
                       const std::vector<SDL_Vertex>& vertices, const PixelTarget& pixels);
  static void DrawSlice(SDL_Renderer* renderer, const Command& c, const SDL_Rect& part);
  bool Outside(float x0, float y0, float x1, float y1) const;

  std::vector<Command> commands_;
  std::vector<SDL_Vertex> vertices_;
  size_t open_ = 0;  // the open command's first vertex: those after it are not yet kept
  uint64_t key_ = 0;
  bool clipped_ = false;
  SDL_Rect clip_{};
  bool bounded_ = false;
  SDL_Rect bounds_{};
};

}  // namespace Tillwright::Desktop

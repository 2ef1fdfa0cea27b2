/*
 * Turns a text into a texture and draws it scaled onto the screen. Draw asks Render for the
 * texture; when it is not cached, Render has Fit run Layout at smaller and smaller sizes until the
 * lines suit the box, then paints the tokens onto a surface. MeasureFit runs the same Fit but
 * keeps only the numbers. Fonts and finished textures are stamped with a frame counter that
 * EndFrame moves on, so it has to be called once a frame for old ones to be let go.
 */
#include "app/desktop/text_renderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "app/desktop/geometry.h"
#include "app/desktop/icon_cache.h"
#include "engine/ui/text.h"

namespace Tillwright::Desktop {

namespace {

// About two seconds at 60 frames a second; EndFrame drops a texture that has gone unused for
// longer.
constexpr long long kKeepTextFrames = 120;
constexpr size_t kMaxFonts = 24;
constexpr float kMinShrink = 0.7f;  // long words shrink to fit their box, down to this

const char* const kFontDirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                                 "/usr/share/fonts/dejavu/", "/usr/local/share/fonts/"};

// An empty file counts as a failure, because Ready() takes an empty `regular_` to mean that there
// is no font.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

// Shade darkens the colour but not the alpha. The 0.5 rounds to the nearest step: 1.0 at shade
// 0.85 gives 217.
SDL_Color ToColor(engine::Color c, float shade) {
  auto b = [shade](float v) { return static_cast<uint8_t>(std::clamp(v * shade, 0.0f, 1.0f) * 255 + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), static_cast<uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f)};
}

}  // namespace

std::string FontFile(bool bold) {
  for (const char* dir : kFontDirs) {
    std::string path = std::string(dir) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    if (std::ifstream(path, std::ios::binary)) return path;
  }
  return {};
}

// One unbreakable piece of a text. Its width is measured for the piece alone, at the size being
// laid out, and stays 0 for a newline.
struct TextRenderer::Token {
  enum class Kind { Word, Space, Newline, Sprite } kind = Kind::Word;
  std::string text;
  bool bold = false;
  SDL_Color color{255, 255, 255, 255};
  std::string sprite;
  int width = 0;
};

struct TextRenderer::Line {
  std::vector<Token> tokens;
  int width = 0;
};

TextRenderer::TextRenderer(SDL_Renderer* renderer, IconCache& icons) : renderer_(renderer), icons_(icons) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    problem_ = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
    return;
  }
  std::string tried;
  for (const char* dir : kFontDirs) {
    std::string path = std::string(dir) + "DejaVuSans.ttf";
    if (ReadFile(path, regular_)) {
      // Without a bold file, bold runs use the regular face, so Font has bytes for both weights.
      if (!ReadFile(std::string(dir) + "DejaVuSans-Bold.ttf", bold_)) bold_ = regular_;
      return;
    }
    tried += (tried.empty() ? "" : ", ") + path;
  }
  problem_ = "no font found (tried " + tried + "); install the package fonts-dejavu-core";
}

// Open fonts read from `regular_` and `bold_`, so they are closed before those members go. The
// renderer must still exist, since SDL destroys a renderer's textures along with it.
TextRenderer::~TextRenderer() {
  for (auto& [key, e] : cache_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  for (auto& [key, slot] : fonts_) TTF_CloseFont(slot.font);
}

// Returns a font still owned by this class, or nullptr when it cannot be opened; a failure is not
// stored, so the next call tries again. Later calls in the same frame cannot evict the font,
// because its stamp equals `frame_`.
TTF_Font* TextRenderer::Font(bool bold, int pixels) {
  pixels = std::clamp(pixels, 4, 400);
  auto key = std::make_pair(bold, pixels);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUsed = frame_;
    return it->second.font;
  }
  if (fonts_.size() >= kMaxFonts) {
    // Only a font that no text of this frame has asked for: a caller may still hold those (a
    // text that shrinks to fit asks for many sizes in one frame). None such: the set grows
    // for this frame and shrinks again on later opens.
    auto oldest = fonts_.end();
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
      if (it->second.lastUsed < frame_ && (oldest == fonts_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    if (oldest != fonts_.end()) {
      TTF_CloseFont(oldest->second.font);
      fonts_.erase(oldest);
    }
  }
  auto& bytes = bold ? bold_ : regular_;
  // The memory is not copied, so the byte vectors must not change while a font is open on them.
  // The 1 passed below makes SDL_ttf close `rw` itself.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixels) : nullptr;
  if (!font) return nullptr;
  fonts_[key] = {font, frame_};
  return font;
}

// Cuts the runs into tokens, measures them and fills the lines. It draws nothing, so Fit can
// repeat it at several sizes.
bool TextRenderer::Layout(const engine::Text& text, int pixels, float maxWidth, float shade,
                          std::vector<Line>& lines, int& width, int& height) {
  TTF_Font* regular = Font(false, pixels);
  TTF_Font* boldFont = Font(true, pixels);
  if (!regular || !boldFont) return false;
  const int spriteSize = static_cast<int>(std::lround(TTF_FontAscent(regular) * 1.1f));

  // Runs into words, spaces, line breaks and sprites.
  std::vector<Token> tokens;
  for (const engine::TextRun& run : text.Runs()) {
    bool bold = run.bold || text.bold;
    SDL_Color color = ToColor(run.color.value_or(text.color), shade);
    if (!run.color) color.a = 255;  // the widget's own alpha is applied when drawn
    if (run.kind == engine::TextRun::Kind::Sprite) {
      Token t;
      t.kind = Token::Kind::Sprite;
      t.sprite = run.spriteName.empty() ? "default" : run.spriteName;
      t.width = spriteSize;
      tokens.push_back(t);
      continue;
    }
    size_t i = 0;
    const std::string& s = run.text;
    while (i < s.size()) {
      Token t;
      t.bold = bold;
      t.color = color;
      if (s[i] == '\n') {
        t.kind = Token::Kind::Newline;
        ++i;
      } else if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r') {
        t.kind = Token::Kind::Space;
        size_t j = i;
        while (j < s.size() && (s[j] == ' ' || s[j] == '\t' || s[j] == '\r')) ++j;
        // Tabs and carriage returns become one space each. The \r of a "\r\n" pair is thus a
        // trailing space, which the newline then drops.
        t.text = std::string(j - i, ' ');
        i = j;
      } else {
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r' && s[j] != '\n') ++j;
        t.text = s.substr(i, j - i);
        i = j;
      }
      if (!t.text.empty()) TTF_SizeUTF8(bold ? boldFont : regular, t.text.c_str(), &t.width, nullptr);
      tokens.push_back(std::move(t));
    }
  }

  // Greedy wrapping; a word longer than the line stands alone.
  lines.assign(1, Line{});
  // Spaces wait here until a word or sprite follows on the same line. Those before a line break or
  // at the end are dropped and add nothing to the width.
  std::vector<Token> pendingSpaces;
  int pendingWidth = 0;
  bool wrap = text.wrapping && maxWidth > 0;
  for (auto& t : tokens) {
    if (t.kind == Token::Kind::Newline) {
      lines.emplace_back();
      pendingSpaces.clear();
      pendingWidth = 0;
      continue;
    }
    if (t.kind == Token::Kind::Space) {
      pendingSpaces.push_back(t);
      pendingWidth += t.width;
      continue;
    }
    Line& line = lines.back();
    // With a limit of 100, a line at 60, a space of 5 and a word of 40 make 105, so the word
    // starts a new line and the space is dropped.
    if (wrap && !line.tokens.empty() && line.width + pendingWidth + t.width > maxWidth) {
      lines.emplace_back();
    } else if (!line.tokens.empty() || !pendingSpaces.empty()) {
      for (auto& sp : pendingSpaces) line.tokens.push_back(sp);
      line.width += pendingWidth;
    }
    pendingSpaces.clear();
    pendingWidth = 0;
    lines.back().tokens.push_back(t);
    lines.back().width += t.width;
  }
  width = 0;
  for (auto& l : lines) width = std::max(width, l.width);
  height = static_cast<int>(lines.size()) * TTF_FontLineSkip(regular);
  return true;
}

bool TextRenderer::Fit(const engine::Text& text, SDL_FPoint box, int basePixels, float shade,
                       std::vector<Line>& lines, int& width, int& height, int& pixels, bool& overflow) {
  pixels = basePixels;
  if (!Layout(text, pixels, box.x, shade, lines, width, height)) return false;
  // Too wide (an unbreakable word, or a line that may not wrap) or, wrapped, too tall: shrink
  // a little rather than spill out of the box.
  auto overflows = [&] {
    // A box 100 wide accepts a text of 102. A side of 0 or less sets no limit.
    if (box.x > 0 && width > box.x * 1.02f) return true;
    return text.wrapping && lines.size() > 1 && box.y > 0 && height > box.y * 1.08f;
  };
  // From 50 pixels the steps are 46, 42, 39, 36 and 33: 36 is still above 35, so the last step can
  // land a little under kMinShrink. Rounding down takes at least one pixel each time, which ends
  // the loop.
  while (overflows() && pixels > basePixels * kMinShrink && pixels > 6) {
    pixels = std::max(6, static_cast<int>(pixels * 0.93f));
    if (!Layout(text, pixels, box.x, shade, lines, width, height)) return false;
  }
  overflow = overflows();
  return true;
}

// Does not use the texture cache, so each call lays the text out afresh. `pixelsPerUnit` must not
// be 0, as the results are divided by it.
TextRenderer::Measure TextRenderer::MeasureFit(const engine::Text& text, SDL_FPoint box, float pixelsPerUnit) {
  const int basePixels = std::max(4, static_cast<int>(std::lround(text.fontSize * pixelsPerUnit)));
  std::vector<Line> lines;
  int width = 0, height = 0, pixels = basePixels;
  bool overflow = false;
  Measure m;
  if (!Fit(text, box, basePixels, 1, lines, width, height, pixels, overflow)) return m;
  m.measured = true;
  m.fits = !overflow;
  m.width = static_cast<float>(width) / pixelsPerUnit;
  m.height = static_cast<float>(height) / pixelsPerUnit;
  m.scale = static_cast<float>(pixels) / static_cast<float>(basePixels);
  return m;
}

// The result points into `cache_` and stays valid until EndFrame erases the entry; adding others
// does not move it. After a nullptr nothing is cached, so the next call tries again.
TextRenderer::Entry* TextRenderer::Render(const engine::Text& text, SDL_FPoint box, float pixelsPerUnit,
                                          float shade) {
  const int basePixels = std::max(4, static_cast<int>(std::lround(text.DisplayFontSize() * pixelsPerUnit)));
  const float maxWidth = box.x;
  // Asked for every text every frame: built in a kept string, not a stream.
  std::string& k = key_;
  // The key joins the text with the settings that shape its pixels. The widget's alpha is left out
  // because Draw applies it while copying, so a fading text reuses one texture.
  k.assign(text.text);
  auto number = [&k](char before, int v) {
    char digits[16];
    k += before;
    k.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
  };
  number('\x1f', basePixels);
  k += '\x1f';
  k += text.bold ? '1' : '0';
  k += text.wrapping ? '1' : '0';
  k += text.richText ? '1' : '0';
  number('\x1f', static_cast<int>(text.horizontalAlignment));
  number('\x1f', text.wrapping ? static_cast<int>(maxWidth) : -1);
  number('\x1f', static_cast<int>(box.x));
  number('x', static_cast<int>(box.y));
  number('\x1f', static_cast<int>(text.color.r * 255));
  number(',', static_cast<int>(text.color.g * 255));
  number(',', static_cast<int>(text.color.b * 255));
  number('\x1f', static_cast<int>(shade * 100));
  for (auto& s : text.spriteAsset) k.append(1, '\x1f').append(s);
  if (auto it = cache_.find(k); it != cache_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }

  std::vector<Line> lines;
  int width = 0, height = 0, pixels = basePixels;
  bool overflow = false;
  if (!Fit(text, box, basePixels, shade, lines, width, height, pixels, overflow)) return nullptr;

  Entry entry;
  entry.lastUsed = frame_;
  // A text with nothing to show skips this and is stored with a null texture: it is not laid out
  // again each frame, and Draw passes over it.
  if (width > 0 && height > 0) {
    TTF_Font* regular = Font(false, pixels);
    TTF_Font* boldFont = Font(true, pixels);
    const int skip = TTF_FontLineSkip(regular);
    const int ascent = TTF_FontAscent(regular);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
    for (size_t li = 0; li < lines.size(); ++li) {
      const Line& line = lines[li];
      int x = 0;
      if (text.horizontalAlignment == engine::HorizontalAlignment::Center) x = (width - line.width) / 2;
      else if (text.horizontalAlignment == engine::HorizontalAlignment::Right) x = width - line.width;
      const int top = static_cast<int>(li) * skip;
      size_t i = 0;
      while (i < line.tokens.size()) {
        const Token& t = line.tokens[i];
        if (t.kind == Token::Kind::Sprite) {
          if (const RgbaImage* img = icons_.Image(t.sprite, t.width)) {
            // Wraps the icon's own pixels without a copy, so they must stay alive until the blit;
            // freeing the surface leaves them alone.
            SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint8_t*>(img->pixels.data()), img->width, img->height, 32, img->width * 4,
                SDL_PIXELFORMAT_ABGR8888);
            if (icon) {
              SDL_SetSurfaceBlendMode(icon, SDL_BLENDMODE_NONE);
              SDL_Rect dst{x, top + (skip - t.width) / 2, t.width, t.width};
              SDL_BlitSurface(icon, nullptr, surface, &dst);
              SDL_FreeSurface(icon);
            }
          }
          x += t.width;
          ++i;
          continue;
        }
        // One texture per stretch of the same style keeps the font's kerning.
        std::string chunk;
        int chunkWidth = 0;
        size_t j = i;
        while (j < line.tokens.size() && line.tokens[j].kind != Token::Kind::Sprite &&
               line.tokens[j].bold == t.bold && line.tokens[j].color.r == t.color.r &&
               line.tokens[j].color.g == t.color.g && line.tokens[j].color.b == t.color.b &&
               line.tokens[j].color.a == t.color.a) {
          chunk += line.tokens[j].text;
          chunkWidth += line.tokens[j].width;
          ++j;
        }
        TTF_Font* font = t.bold ? boldFont : regular;
        if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, chunk.c_str(), t.color)) {
          // Copies the antialiased alpha as it stands. Blending here would mix the glyph edges
          // with the transparent black underneath, and they would look dark on screen.
          SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
          // Puts both weights on one baseline: with ascents of 20 and 22, the bold piece starts 2
          // pixels higher.
          SDL_Rect dst{x, top + ascent - TTF_FontAscent(font), glyphs->w, glyphs->h};
          SDL_BlitSurface(glyphs, nullptr, surface, &dst);
          SDL_FreeSurface(glyphs);
        }
        // Moves on by the widths Layout added up, not the rendered width, so the pieces stay where
        // wrapping and alignment put them.
        x += chunkWidth;
        i = j;
      }
    }
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    entry.width = width;
    entry.height = height;
  }
  return &(cache_[k] = entry);
}

void TextRenderer::Draw(GeometryBatch& batch, const engine::Text& text, SDL_FRect screen, SDL_FPoint box,
                        float pixelsPerUnit, float alpha, float shade) {
  if (!Ready() || text.text.empty() || alpha <= 0.002f) return;
  Entry* e = Render(text, box, pixelsPerUnit, shade);
  if (!e || !e->texture) return;
  // Place in the unscaled box, then map the box onto the rectangle as drawn.
  float x = 0, y = 0;
  if (text.horizontalAlignment == engine::HorizontalAlignment::Center) x = (box.x - e->width) * 0.5f;
  else if (text.horizontalAlignment == engine::HorizontalAlignment::Right) x = box.x - e->width;
  if (text.verticalAlignment == engine::VerticalAlignment::Middle) y = (box.y - e->height) * 0.5f;
  else if (text.verticalAlignment == engine::VerticalAlignment::Bottom) y = box.y - e->height;
  // A centred text 100 wide in a box of 200 starts at 50; with a screen width of 192, kx is 0.96,
  // so it starts at 48 and is 96 wide. A side without length borrows the other's factor, which
  // keeps the glyphs' proportions.
  float kx = box.x > 0 ? screen.w / box.x : 1, ky = box.y > 0 ? screen.h / box.y : 1;
  if (box.x <= 0 && box.y > 0) kx = ky;
  if (box.y <= 0 && box.x > 0) ky = kx;
  SDL_FRect r{screen.x + x * kx, screen.y + y * ky, e->width * kx, e->height * ky};
  // Unscaled text lands on whole pixels, so the glyphs stay sharp.
  if (std::abs(kx - 1) < 1e-3f && std::abs(ky - 1) < 1e-3f) {
    r.x = std::round(r.x);
    r.y = std::round(r.y);
  }
  uint8_t a = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255 + 0.5f);
  batch.Copy(e->texture, nullptr, r, SDL_Color{255, 255, 255, a});
}

// A text drawn in the frame just ended is one frame old here, so it is kept. Fonts are not closed
// here; Font evicts them when a new size needs room.
void TextRenderer::EndFrame() {
  ++frame_;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > kKeepTextFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace Tillwright::Desktop

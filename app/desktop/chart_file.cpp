/*
 * Turns a Chart::Drawing into an SVG or PNG file, chosen by the path's ending. SVG text goes
 * through WriteText; for a PNG, ChartPainter paints the shapes onto an off-screen surface, whose
 * pixels are packed to RGB for WritePng. WriteReportChart makes the drawing from the reports and
 * hands it to WriteChart. WriteChartPng starts SDL and SDL_ttf only when they are not running and
 * stops just what it started, so it can also be called while they are in use.
 */
#include "app/desktop/chart_file.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>

#include "app/chart/balance_chart.h"
#include "app/chart/balance_report.h"
#include "app/chart/drawing.h"
#include "app/chart/svg.h"
#include "app/desktop/geometry.h"
#include "app/desktop/png_writer.h"
#include "app/desktop/text_renderer.h"

namespace Tillwright::Desktop {
namespace {

// Only `s` is lowered, so `tail` must be lower case. The name must be longer than the tail:
// "A.PNG" matches ".png", but a bare ".png" does not.
bool EndsWith(std::string s, const char* tail) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string t = tail;
  return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Writes a temporary file beside the target and renames it at the end, so a failed write leaves an
// existing chart as it was.
bool WriteText(const std::string& path, const std::string& text, std::string* error) {
  auto fail = [&] {
    if (error) *error = path + ": cannot be written: " + std::strerror(errno);
    return false;
  };
  std::string tmp = path + ".tmp";
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(tmp.c_str(), "wb"), &std::fclose);
  if (!f) return fail();
  // The order matters: the rename runs only after a full write and a successful close, as buffered
  // data may fail only on closing. release() keeps the deleter from closing the file a second
  // time.
  if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size() || std::fclose(f.release()) != 0 ||
      std::rename(tmp.c_str(), path.c_str()) != 0) {
    // The message is made before the clean-up, since std::remove may change errno.
    bool r = fail();
    std::remove(tmp.c_str());
    return r;
  }
  return true;
}

SDL_Color Sdl(Chart::Rgb c) { return {c.r, c.g, c.b, 255}; }

// Paints shapes in the order given. Rectangles, lines and discs collect in batch_, while labels go
// straight to the renderer, so the batch is flushed before each label to keep the stacking order.
class ChartPainter {
 public:
  explicit ChartPainter(SDL_Renderer* renderer) : renderer_(renderer), batch_(renderer) {
    regular_ = FontFile(false);
    bold_ = FontFile(true);
    // Without a bold font file, bold labels use the regular one.
    if (bold_.empty()) bold_ = regular_;
  }
  // Draws what is still batched, so the renderer must outlive the painter.
  ~ChartPainter() {
    batch_.Flush();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  }
  ChartPainter(const ChartPainter&) = delete;
  ChartPainter& operator=(const ChartPainter&) = delete;

  bool HasFont() const { return !regular_.empty(); }

  void Paint(const Chart::Shape& shape) {
    if (const auto* r = std::get_if<Chart::Rect>(&shape)) {
      SDL_FRect box{float(r->x), float(r->y), float(r->w), float(r->h)};
      batch_.Fill(box, Sdl(r->fill));
      if (r->strokeWidth > 0) {
        float s = float(r->strokeWidth);
        SDL_Color c = Sdl(r->stroke);
        // The border is four bars inside the box, over the fill: for x = 10, w = 100 and a stroke
        // of 2, the right bar starts at 108.
        batch_.Fill({box.x, box.y, box.w, s}, c);
        batch_.Fill({box.x, box.y + box.h - s, box.w, s}, c);
        batch_.Fill({box.x, box.y, s, box.h}, c);
        batch_.Fill({box.x + box.w - s, box.y, s, box.h}, c);
      }
    } else if (const auto* l = std::get_if<Chart::Polyline>(&shape)) {
      PaintLine(*l);
    } else if (const auto* p = std::get_if<Chart::Polygon>(&shape)) {
      Outline outline;
      for (const auto& pt : p->points) outline.push_back({float(pt.x), float(pt.y)});
      FillConvex(batch_, outline, Sdl(p->fill));
    } else if (const auto* c = std::get_if<Chart::Circle>(&shape)) {
      FillConvex(batch_, EllipseOutline({float(c->cx), float(c->cy)}, float(c->r), float(c->r)), Sdl(c->fill));
    } else if (const auto* t = std::get_if<Chart::Label>(&shape)) {
      PaintLabel(*t);
    }
  }

 private:
  void Segment(SDL_FPoint a, SDL_FPoint b, float width, SDL_Color color) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::hypot(dx, dy);
    // Also keeps the division by `len` below away from zero.
    if (len < 0.01f) return;
    // Axis-aligned strokes stay crisp; slanted ones are feathered.
    if (std::fabs(dx) < 0.01f || std::fabs(dy) < 0.01f) {
      float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
      // The edge is rounded to a whole pixel and the stroke is at least one pixel thick: y = 20.3
      // with width 2 starts at row 19.
      if (std::fabs(dy) < 0.01f) batch_.Fill({x0, std::round(a.y - width / 2), std::fabs(dx), std::max(width, 1.0f)}, color);
      else batch_.Fill({std::round(a.x - width / 2), y0, std::max(width, 1.0f), std::fabs(dy)}, color);
      return;
    }
    // Half the width, at right angles to the line: dx = 30, dy = 40 and width 5 give (-2, 1.5),
    // which is 2.5 long. The four corners are the end points moved by this to either side.
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    FillConvex(batch_, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
               color, 0.8f);
  }

  void PaintLine(const Chart::Polyline& l) {
    SDL_Color color = Sdl(l.color);
    float w = float(l.width);
    // Dashes grow with the line: width 2 gives 8 on and 6 off.
    const float dash = w * 4, gap = w * 3;
    float phase = 0;  // along the dash pattern, carried over the corners
    for (size_t i = 1; i < l.points.size(); ++i) {
      SDL_FPoint a{float(l.points[i - 1].x), float(l.points[i - 1].y)};
      SDL_FPoint b{float(l.points[i].x), float(l.points[i].y)};
      if (!l.dashed) {
        Segment(a, b, w, color);
        // A disc at each inner corner fills the notch between two segments; on thin lines it is
        // left out.
        if (i + 1 < l.points.size() && w > 1.5f) FillConvex(batch_, EllipseOutline(b, w / 2, w / 2), color, 0.8f);
        continue;
      }
      float len = std::hypot(b.x - a.x, b.y - a.y);
      for (float at = 0; at < len;) {
        bool on = phase < dash;
        // Goes to the end of the segment or of the current dash or gap, whichever is nearer. With
        // width 2, a segment of 20 is cut into 8 on, 6 off and 6 on; the phase is then 6, so the
        // next segment begins with the 2 left of that dash.
        float step = std::min(len - at, on ? dash - phase : dash + gap - phase);
        if (on) {
          float t0 = at / len, t1 = (at + step) / len;
          Segment({a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0}, {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1},
                  w, color);
        }
        at += step;
        phase = std::fmod(phase + step, dash + gap);
      }
    }
  }

  // Opens each weight and size once and keeps it until the painter goes. A failed open is kept as
  // null, so it is not tried again for every label.
  TTF_Font* Font(bool bold, int pixels) {
    auto key = std::make_pair(bold, pixels);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixels);
    fonts_[key] = font;
    return font;
  }

  // The label's x and y are its anchor on the baseline, not a corner of the text. A label whose
  // font or text cannot be drawn is skipped without an error.
  void PaintLabel(const Chart::Label& t) {
    TTF_Font* font = HasFont() ? Font(t.bold, static_cast<int>(std::lround(t.size))) : nullptr;
    std::string text = Chart::CleanText(t.text);
    if (!font || text.empty()) return;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), Sdl(t.color));
    if (!surface) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    float w = float(surface->w), h = float(surface->h);
    SDL_FreeSurface(surface);
    if (!texture) return;
    float ascent = float(TTF_FontAscent(font));
    // Distance from the text's left edge to its anchor: a text 80 wide, anchored in the middle at
    // x = 100, starts at 60.
    float ax = t.anchor == Chart::Anchor::Start ? 0 : t.anchor == Chart::Anchor::Middle ? w / 2 : w;
    SDL_FRect dst{float(t.x) - ax, float(t.y) - ascent, w, h};
    batch_.Flush();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (t.vertical) {
      // Turned about the anchor on the baseline, reading upwards, as SVG's rotate(-90) does.
      SDL_FPoint pivot{ax, ascent};
      // The pivot counts from the corner of `dst`, so (ax, ascent) is the point (t.x, t.y) of the
      // drawing, and it stays in place.
      SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -90, &pivot, SDL_FLIP_NONE);
    } else {
      SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    }
    SDL_DestroyTexture(texture);
  }

  SDL_Renderer* renderer_;
  GeometryBatch batch_;
  std::string regular_, bold_;
  std::map<std::pair<bool, int>, TTF_Font*> fonts_;
};

}  // namespace

bool IsChartFile(const std::string& path) { return EndsWith(path, ".svg") || EndsWith(path, ".png"); }

bool WriteChartPng(const Chart::Drawing& d, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Checked before anything is started, so there is nothing to undo; it also bounds the pixel
  // buffers.
  if (d.width <= 0 || d.height <= 0 || d.width > 16384 || d.height > 16384) return fail("the chart has no size");
  // Like the screenshots: no display, the software renderer.
  bool startedSdl = false, startedTtf = false;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // SDL reads the driver name when video starts, so it is set before SDL_Init.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(std::string("cannot start SDL: ") + SDL_GetError());
    startedSdl = true;
  }
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) {
      // This return skips the clean-up at the end, so SDL is stopped here.
      if (startedSdl) SDL_Quit();
      return fail(std::string("cannot start SDL2_ttf: ") + TTF_GetError());
    }
    startedTtf = true;
  }
  bool ok = false;
  std::string why;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, d.width, d.height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    why = std::string("cannot make an off-screen picture: ") + SDL_GetError();
  } else {
    {
      // Lives in its own block, so that its destructor draws the last batch before the pixels are
      // read.
      ChartPainter painter(renderer);
      // Painting goes on without a font, but a non-empty `why` keeps the file from being written.
      if (!painter.HasFont()) why = "no font found; install the package fonts-dejavu-core";
      SDL_SetRenderDrawColor(renderer, d.background.r, d.background.g, d.background.b, 255);
      SDL_RenderClear(renderer);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      for (const Chart::Shape& shape : d.shapes) painter.Paint(shape);
    }
    // SDL may queue drawing commands; they must reach the surface before it is read.
    SDL_RenderFlush(renderer);
    if (why.empty()) {
      std::vector<uint8_t> rgb(static_cast<size_t>(d.width) * d.height * 3);
      SDL_LockSurface(surface);
      for (int y = 0; y < d.height; ++y) {
        // Rows are found by the pitch, which may be larger than width * 4.
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < d.width; ++x)
          for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * d.width + x) * 3 + k] = row[x * 4 + k];
      }
      SDL_UnlockSurface(surface);
      ok = WritePng(path, d.width, d.height, 3, rgb.data(), d.width * 3, &why);
    }
  }
  // The renderer goes before the surface it draws into.
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
  if (startedTtf) TTF_Quit();
  if (startedSdl) SDL_Quit();
  return ok || fail(why);
}

bool WriteChart(const Chart::Drawing& drawing, const std::string& path, std::string* error) {
  if (EndsWith(path, ".png")) return WriteChartPng(drawing, path, error);
  if (EndsWith(path, ".svg")) return WriteText(path, Chart::ToSvg(drawing), error);
  if (error) *error = path + ": a chart is written as .svg or .png";
  return false;
}

int WriteReportChart(const std::vector<Chart::BalanceReport>& reports, const std::string& path, std::ostream& err) {
  if (reports.empty() || reports.size() > 2) {
    err << "tillwright-farm: a chart shows one report, or two side by side\n";
    return 1;
  }
  // The check above leaves one or two reports, so reports[1] exists whenever it is used.
  Chart::Drawing drawing = reports.size() == 1 ? Chart::DrawBalanceChart(reports[0])
                                               : Chart::DrawComparisonChart(reports[0], reports[1]);
  std::string error;
  if (!WriteChart(drawing, path, &error)) {
    err << "tillwright-farm: --chart: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace Tillwright::Desktop

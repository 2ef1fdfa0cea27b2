#pragma once
// Where the window draws a text, estimated without its fonts: DejaVu Sans advances (a little on
// the wide side), lines 1.17 em apart and an em of ink on the last, wrapped at spaces in its box, and shrunk as the renderer
// shrinks a text too wide (or, wrapped, too tall) for its box: by steps of 7 %, to 70 % at most.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace tw_test {

inline float GlyphEm(unsigned char c, bool bold) {
  if (c == ' ') return 0.32f;
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0xC0) return bold ? 0.74f : 0.69f;
  if (c >= 'a' && c <= 'z') return bold ? 0.64f : 0.58f;
  return bold ? 0.5f : 0.45f;
}

// Width in em of a piece of text (UTF-8: one glyph per code point; inline icons are 1 em).
inline float TextEm(const std::string& s, bool bold) {
  float em = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) em += GlyphEm(c, bold);
  return em;
}

struct TextLayout {
  engine::Rect box;    // the text's own rectangle, screen pixels
  engine::Rect drawn;  // where its glyphs go
  float pixels = 0;    // the font size it is drawn at, screen pixels
};

inline TextLayout LayOutText(const engine::Text& t) {
  TextLayout out;
  out.box = t.rectTransform()->GetScreenRect();
  engine::Canvas* canvas = t.canvas();
  const float scale = canvas ? canvas->scaleFactor() : 1;
  const float base = t.DisplayFontSize() * scale;
  std::string plain = t.PlainText();
  int icons = 0;
  for (const auto& run : t.Runs()) icons += run.kind == engine::TextRun::Kind::Sprite;
  auto lay = [&](float px, float& width, int& lines) {
    width = 0;
    lines = 0;
    size_t from = 0;
    bool first = true;
    while (from <= plain.size()) {
      size_t nl = plain.find('\n', from);
      std::string para = plain.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
      float em = TextEm(para, t.bold) + (first ? icons : 0);
      first = false;
      if (!t.wrapping || out.box.width <= 0) {
        width = std::max(width, em * px);
        ++lines;
      } else {
        float line = 0;
        size_t i = 0;
        int count = 1;
        while (i <= para.size()) {
          size_t sp = para.find(' ', i);
          std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
          float w = TextEm(word, t.bold) * px;
          float gap = line > 0 ? GlyphEm(' ', t.bold) * px : 0;
          if (line > 0 && line + gap + w > out.box.width) {
            width = std::max(width, line);
            line = w;
            ++count;
          } else {
            line += gap + w;
          }
          if (sp == std::string::npos) break;
          i = sp + 1;
        }
        width = std::max(width, line);
        lines += count;
      }
      if (nl == std::string::npos) break;
      from = nl + 1;
    }
  };
  float px = base, width = 0;
  int lines = 0;
  lay(px, width, lines);
  auto overflows = [&] {
    if (out.box.width > 0 && width > out.box.width * 1.02f) return true;
    return t.wrapping && lines > 1 && out.box.height > 0 && lines * px * 1.17f > out.box.height * 1.08f;
  };
  while (overflows() && px > base * 0.7f && px > 6) {
    px = std::max(6.0f, px * 0.93f);
    lay(px, width, lines);
  }
  out.pixels = px;
  // The glyphs of the last line end about an em below its top (the rest of the line skip is air).
  const float height = ((lines - 1) * 1.17f + 1.0f) * px;
  float x = out.box.x, y = out.box.y;
  if (t.horizontalAlignment == engine::HorizontalAlignment::Center) x += (out.box.width - width) * 0.5f;
  else if (t.horizontalAlignment == engine::HorizontalAlignment::Right) x += out.box.width - width;
  if (t.verticalAlignment == engine::VerticalAlignment::Middle) y += (out.box.height - height) * 0.5f;
  else if (t.verticalAlignment == engine::VerticalAlignment::Bottom) y += out.box.height - height;
  out.drawn = {x, y, width, height};
  return out;
}

}  // namespace tw_test

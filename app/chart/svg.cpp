/*
 * Writes a Drawing as the text of one SVG document. ToSvg emits the header and background, then
 * the shapes in list order, so later ones cover earlier ones. Coordinates go through Num and
 * colours through Hex, while titles and label text go through EscapeXml, which runs CleanText
 * first so that stray bytes cannot make the XML ill-formed.
 */
#include "app/chart/svg.h"

#include <cmath>
#include <cstdio>

#include "app/chart/drawing.h"

namespace Tillwright::Chart {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string Num(double v) {
  char buf[32];
  // One decimal at most, with a trailing ".0" dropped: 12.34 gives "12.3" and 3 gives "3". A small
  // negative such as -0.04 rounds to "-0.0", is cut to "-0" and ends as "0".
  std::snprintf(buf, sizeof buf, "%.1f", std::round(v * 10) / 10);
  std::string s = buf;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  if (s == "-0") s = "0";
  return s;
}

std::string Hex(Rgb c) {
  // Seven characters and the terminating null fill the buffer exactly.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

// Length of the UTF-8 sequence at `s[i]`, or 0 when it is not a whole, shortest, allowed one.
size_t SequenceLength(std::string_view s, size_t i, uint32_t& cp) {
  // Smallest code point for each count of continuation bytes; a lower result was encoded longer
  // than needed, as C0 80 is for 0.
  static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  unsigned char c = static_cast<unsigned char>(s[i]);
  // Here n counts continuation bytes, and 9 marks a byte that cannot start a sequence. For E2 82
  // AC, n is 2, the lead gives 2, and the loop makes 0x82, then 0x20AC; the function returns 3.
  size_t n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
  if (n == 9 || s.size() - i - 1 < n) return 0;
  cp = n == 0 ? c : (c & (0x3Fu >> n));
  for (size_t k = 1; k <= n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d >> 6) != 0x2) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n + 1;
}

// `open` is a start tag without its closing bracket, and `title` is passed raw because it is
// escaped here.
std::string Titled(const std::string& open, const std::string& title, const char* tag) {
  if (title.empty()) return open + "/>\n";
  return open + "><title>" + EscapeXml(title) + "</title></" + tag + ">\n";
}

std::string Points(const std::vector<Point>& points) {
  std::string s;
  for (const Point& p : points) s += (s.empty() ? "" : " ") + Num(p.x) + "," + Num(p.y);
  return s;
}

}  // namespace

std::string CleanText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    size_t n = SequenceLength(s, i, cp);
    // XML 1.0 allows no other control characters, nor U+FFFE and U+FFFF.
    bool allowed = n > 0 && (cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp != 0xFFFE && cp != 0xFFFF));
    if (allowed) out.append(s.substr(i, n));
    else out += kReplacement;
    // A broken sequence advances one byte, so decoding picks up again at the next valid start. A
    // well-formed but disallowed character is skipped whole and leaves one replacement.
    i += n > 0 ? n : 1;
  }
  return out;
}

std::string EscapeXml(std::string_view text) {
  std::string s = CleanText(text);
  std::string out;
  out.reserve(s.size());
  // Going byte by byte is enough: the bytes of a multi-byte UTF-8 character are 0x80 or above and
  // never match these ASCII marks.
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else if (c == '\'') out += "&apos;";
    else out += c;
  }
  return out;
}

std::string ToSvg(const Drawing& d) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(d.width) + "\" height=\"" +
         std::to_string(d.height) + "\" viewBox=\"0 0 " + std::to_string(d.width) + " " +
         std::to_string(d.height) + "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"" + Hex(d.background) + "\"/>\n";
  for (const Shape& shape : d.shapes) {
    if (const auto* r = std::get_if<Rect>(&shape)) {
      std::string open = "<rect x=\"" + Num(r->x) + "\" y=\"" + Num(r->y) + "\" width=\"" + Num(r->w) +
                         "\" height=\"" + Num(r->h) + "\" fill=\"" + Hex(r->fill) + "\"";
      if (r->strokeWidth > 0) open += " stroke=\"" + Hex(r->stroke) + "\" stroke-width=\"" + Num(r->strokeWidth) + "\"";
      out += Titled(open, r->title, "rect");
    } else if (const auto* l = std::get_if<Polyline>(&shape)) {
      std::string open = "<polyline points=\"" + Points(l->points) + "\" fill=\"none\" stroke=\"" + Hex(l->color) +
                         "\" stroke-width=\"" + Num(l->width) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
      // Dashes scale with the line: width 2 gives "8,6". The round caps add half a width at each
      // end, so about 10 is drawn and 4 left open.
      if (l->dashed) open += " stroke-dasharray=\"" + Num(l->width * 4) + "," + Num(l->width * 3) + "\"";
      out += Titled(open, l->title, "polyline");
    } else if (const auto* p = std::get_if<Polygon>(&shape)) {
      out += Titled("<polygon points=\"" + Points(p->points) + "\" fill=\"" + Hex(p->fill) + "\"", p->title, "polygon");
    } else if (const auto* c = std::get_if<Circle>(&shape)) {
      out += Titled("<circle cx=\"" + Num(c->cx) + "\" cy=\"" + Num(c->cy) + "\" r=\"" + Num(c->r) + "\" fill=\"" +
                        Hex(c->fill) + "\"",
                    c->title, "circle");
    } else if (const auto* t = std::get_if<Label>(&shape)) {
      out += "<text x=\"" + Num(t->x) + "\" y=\"" + Num(t->y) + "\" font-size=\"" + Num(t->size) + "\" fill=\"" +
             Hex(t->color) + "\"";
      // Start is SVG's default, so it needs no attribute.
      if (t->anchor != Anchor::Start) out += t->anchor == Anchor::Middle ? " text-anchor=\"middle\"" : " text-anchor=\"end\"";
      if (t->bold) out += " font-weight=\"bold\"";
      // Turning by -90 about the label's own point makes it read upwards while its anchor stays
      // put.
      if (t->vertical) out += " transform=\"rotate(-90 " + Num(t->x) + " " + Num(t->y) + ")\"";
      out += ">" + EscapeXml(t->text) + "</text>\n";
    }
  }
  out += "</svg>\n";
  return out;
}

}  // namespace Tillwright::Chart

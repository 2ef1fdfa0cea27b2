/*
 * Turns text with bold, colour and sprite tags into runs of one style each, for drawing.
 * ParseRichText scans for tags and hands each candidate to ParseTag; whatever that rejects stays
 * in the text as written. Text::Runs caches the result and fills in sprite names from the asset
 * list, and PlainText reads the text back out of those runs. Opened styles are tracked by a bold
 * depth and a stack of colours, so tags may nest.
 */
#include "engine/ui/text.h"

#include <cctype>
#include <string>

#include "engine/ui/canvas.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which a plain char may hold, hence the cast through
  // unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsHexColor(std::string_view v) {
  // A hash with six or eight hex digits.
  if (v.size() != 7 && v.size() != 9) return false;
  if (v[0] != '#') return false;
  for (size_t i = 1; i < v.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
  return true;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool ParseIndex(std::string_view v, int& out) {
  v = Unquote(v);
  // Six digits at most keep the sum below from overflowing an int.
  if (v.empty() || v.size() > 6) return false;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  out = n;
  return true;
}

// key=value pairs separated by spaces; values may be quoted (and then hold spaces).
bool ParseAttributes(std::string_view s, std::vector<std::pair<std::string, std::string>>& out) {
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    size_t eq = s.find('=', i);
    if (eq == std::string_view::npos || eq == i) return false;
    std::string_view key = s.substr(i, eq - i);
    // A space in the key means a word without a value came before it, as in "big name=x", and the
    // whole tag is refused.
    if (key.find(' ') != std::string_view::npos) return false;
    size_t v = eq + 1, end;
    if (v < s.size() && (s[v] == '"' || s[v] == '\'')) {
      end = s.find(s[v], v + 1);
      if (end == std::string_view::npos) return false;
      // Step past the closing quote, so the slice holds both quotes and Unquote can strip them.
      ++end;
    } else {
      end = s.find(' ', v);
      if (end == std::string_view::npos) end = s.size();
    }
    // Keys match in any case, but values keep theirs.
    out.emplace_back(Lower(key), std::string(Unquote(s.substr(v, end - v))));
    i = end;
  }
  return true;
}

struct Tag {
  enum class Kind { BoldOpen, BoldClose, ColorOpen, ColorClose, Sprite } kind;
  Color color;
  int index = -1;
  std::string name;
};

bool ParseTag(std::string_view body, Tag& tag) {
  // The lowered copy only recognises the tag; values are cut from body, whose case is intact. Both
  // have the same length, so offsets agree.
  std::string low = Lower(body);
  if (low == "b") return tag.kind = Tag::Kind::BoldOpen, true;
  if (low == "/b") return tag.kind = Tag::Kind::BoldClose, true;
  if (low == "/color") return tag.kind = Tag::Kind::ColorClose, true;
  if (low.rfind("color=", 0) == 0) {
    std::string v(Unquote(body.substr(6)));
    if (!IsHexColor(v)) return false;
    tag.kind = Tag::Kind::ColorOpen;
    tag.color = Color::FromHex(v.c_str());
    return true;
  }
  if (low.rfind("sprite", 0) != 0) return false;
  std::string_view rest = body.substr(6);
  tag.kind = Tag::Kind::Sprite;
  if (!rest.empty() && rest[0] == '=') {  // <sprite=0>
    size_t end = rest.find(' ');
    // The count leaves out the equals sign: in "=12 x" the space is at 3, so two characters from
    // position 1 give "12". Whatever follows the space is ignored.
    return ParseIndex(rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1),
                      tag.index);
  }
  if (rest.empty() || rest[0] != ' ') return false;
  std::vector<std::pair<std::string, std::string>> attrs;
  if (!ParseAttributes(rest, attrs)) return false;
  bool any = false;
  // Unknown attributes are skipped, but a name or an index must be present.
  for (auto& [k, v] : attrs) {
    if (k == "name") {
      if (v.empty()) return false;
      tag.name = v;
      any = true;
    } else if (k == "index") {
      if (!ParseIndex(v, tag.index)) return false;
      any = true;
    }
  }
  return any;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view s, bool baseBold) {
  std::vector<TextRun> runs;
  int boldDepth = 0;
  std::vector<Color> colors;
  std::string pending;
  // Ends the pending text as a run in the current style. It joins the run before it when the
  // styles match, so a tag pair that changes nothing doesn't split the text.
  auto flush = [&] {
    if (pending.empty()) return;
    TextRun run;
    run.text = std::move(pending);
    run.bold = baseBold || boldDepth > 0;
    if (!colors.empty()) run.color = colors.back();
    if (!runs.empty() && runs.back().kind == TextRun::Kind::Text && runs.back().bold == run.bold &&
        runs.back().color == run.color)
      runs.back().text += run.text;
    else
      runs.push_back(std::move(run));
    pending.clear();
  };
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '<') {
      pending += s[i++];
      continue;
    }
    size_t close = s.find('>', i + 1);
    size_t reopen = s.find('<', i + 1);
    Tag tag;
    // Another '<' before the '>' means this one is plain text: in "a < b <b>c</b>" the first is
    // shown and the second opens bold.
    if (close == std::string_view::npos || (reopen != std::string_view::npos && reopen < close) ||
        !ParseTag(s.substr(i + 1, close - i - 1), tag)) {
      pending += s[i++];  // not a tag we can read: show it as written
      continue;
    }
    // The text so far belongs to the old style, so it must go out before the tag changes anything.
    flush();
    switch (tag.kind) {
      case Tag::Kind::BoldOpen: ++boldDepth; break;
      // A close without an open is swallowed and has no effect.
      case Tag::Kind::BoldClose: if (boldDepth > 0) --boldDepth; break;
      case Tag::Kind::ColorOpen: colors.push_back(tag.color); break;
      case Tag::Kind::ColorClose: if (!colors.empty()) colors.pop_back(); break;
      case Tag::Kind::Sprite: {
        TextRun run;
        run.kind = TextRun::Kind::Sprite;
        // A name wins over an index when the tag gives both.
        run.spriteIndex = tag.name.empty() ? tag.index : -1;
        run.spriteName = tag.name;
        run.bold = baseBold || boldDepth > 0;
        if (!colors.empty()) run.color = colors.back();
        runs.push_back(std::move(run));
        break;
      }
    }
    i = close + 1;
  }
  // Styles left open simply last to the end of the text.
  flush();
  return runs;
}

const std::vector<TextRun>& Text::Runs() const {
  // Compares the inputs themselves, so assigning to a field is enough to refresh the runs. The
  // returned reference shows the new runs after a rebuild, and pointers into the old ones must not
  // be kept.
  if (cacheValid_ && cachedText_ == text && cachedBold_ == bold && cachedRich_ == richText &&
      cachedSprites_ == spriteAsset)
    return runs_;
  if (richText) {
    runs_ = ParseRichText(text, bold);
  } else {
    runs_.clear();
    if (!text.empty()) runs_.push_back({TextRun::Kind::Text, text, bold, std::nullopt, -1, ""});
  }
  // An index outside the asset list leaves the name empty and the index in place.
  for (auto& r : runs_)
    if (r.kind == TextRun::Kind::Sprite && r.spriteName.empty() && r.spriteIndex >= 0 &&
        r.spriteIndex < static_cast<int>(spriteAsset.size()))
      r.spriteName = spriteAsset[r.spriteIndex];
  cachedText_ = text;
  cachedBold_ = bold;
  cachedRich_ = richText;
  cachedSprites_ = spriteAsset;
  cacheValid_ = true;
  return runs_;
}

std::string Text::PlainText() const {
  std::string out;
  for (auto& r : Runs())
    if (r.kind == TextRun::Kind::Text) out += r.text;
  return out;
}

float Text::DisplayFontSize() const {
  Canvas* c = canvas();
  if (c) c = c->rootCanvas();
  // A text scale of zero or less counts as 1, as does having no canvas.
  return fontSize * (c && c->textScale > 0 ? c->textScale : 1);
}

}  // namespace engine

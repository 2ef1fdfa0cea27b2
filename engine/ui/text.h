#pragma once
// A text label with light rich text: <b>...</b>, <color=#rrggbb[aa]>...</color>, and inline
// sprites <sprite index=0>, <sprite=0>, <sprite name=coin> (the name may be quoted). A tag
// that cannot be read, or one we do not know, is shown as it was written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

// One piece of a parsed text, in reading order: a text of one style, or an inline sprite.
struct TextRun {
  enum class Kind { Text, Sprite };
  Kind kind = Kind::Text;
  std::string text;            // Text: what to draw (may hold "\n")
  bool bold = false;
  std::optional<Color> color;  // none: the widget's colour
  int spriteIndex = -1;        // Sprite: the index in the text's sprite list, or -1
  std::string spriteName;      // Sprite: by name, or resolved from the index
  bool operator==(const TextRun&) const = default;
};

// Parses rich text. Adjacent text of the same style forms one run; closing tags without an
// opening one are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, bool bold = false);

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 36;  // canvas units
  bool bold = false;
  bool wrapping = true;
  bool richText = true;
  HorizontalAlignment horizontalAlignment = HorizontalAlignment::Center;
  VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
  // The sprites that <sprite index=N> refers to, by name (the text's sprite sheet).
  std::vector<std::string> spriteAsset;

  // The size it is drawn at: fontSize grown by its root canvas's text scale.
  float DisplayFontSize() const;

  // The runs to draw (sprite names resolved from spriteAsset where possible); recomputed
  // when the text or its settings change.
  const std::vector<TextRun>& Runs() const;
  // The text without markup; inline sprites are left out.
  std::string PlainText() const;

 private:
  mutable std::vector<TextRun> runs_;
  mutable std::string cachedText_;
  mutable bool cachedBold_ = false, cachedRich_ = true, cacheValid_ = false;
  mutable std::vector<std::string> cachedSprites_;
};

}  // namespace engine

#pragma once
// How a text sits in its widget, measured with the fonts the window draws with. The desktop
// binary installs it at start (SDL_ttf lives there); when it is not set, the content check
// cannot measure texts and says so.
#include <functional>
#include <optional>

namespace engine {
class Text;
}

namespace Tillwright::Driver {

struct TextFit {
  bool fits = false;          // shrunk as far as it may be, it stays inside its box
  float width = 0, height = 0;  // what it takes then, in canvas units
  float scale = 1;              // the size it ends at over its own
};

// The text laid out in a box of width x height canvas units at the reference size; nullopt
// when there is no font to measure with.
using TextFitFunction = std::function<std::optional<TextFit>(const engine::Text& text, float width, float height)>;

TextFitFunction& TextFitHook();

}  // namespace Tillwright::Driver

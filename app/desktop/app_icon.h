#pragma once
// The game's own icon, the content icon `app_icon`: the window's icon, and the menu icons a
// package installs (hicolor PNGs at the usual sizes and a scalable SVG), all from one drawing.
#include <iosfwd>
#include <string>
#include <vector>

struct SDL_Window;

namespace Tillwright::Manager {
struct VectorSprite;
}

namespace Tillwright::Desktop {

inline constexpr const char* kAppIconName = "app_icon";

// The pixel sizes of the hicolor PNGs.
const std::vector<int>& AppIconSizes();

// The sprite as an SVG document on its design canvas, shape for shape.
std::string SpriteSvg(const Manager::VectorSprite& sprite, float designSize);

// Gives the window the game's icon; a pack without it leaves the window's default.
void SetWindowIcon(SDL_Window* window);

// Writes DIR/<n>x<n>/apps/tillwright-farm.png for every size and
// DIR/scalable/apps/tillwright-farm.svg from the content pack's `app_icon`. Returns the exit code.
int WriteIconSet(const std::string& dir, std::ostream& err);

}  // namespace Tillwright::Desktop

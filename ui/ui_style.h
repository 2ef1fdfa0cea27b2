#pragma once
// The shared look of the game's screens: palette colours, rounded shapes and text sizes at the
// 1080x1920 reference screen. Popups and panels of every subsystem use these, so the game looks
// of one piece.
//
// Shapes are images whose sprite name the front end draws as a shape in the image's colour:
//   "panel_N"    a rounded panel (corner radius N canvas units) with a soft shadow
//   "rounded_N"  a rounded rectangle
//   "button_N"   a rounded button face on a darker lip
//   "pill"       fully rounded ends; "circle" an ellipse filling the rectangle
// Any other sprite name is an icon of content/ui/icons.json.
#include <string>

#include "engine/math.h"

namespace Tillwright::UI::Style {

// A named colour of content/ui/palette.json; `fallback` (hex) when the palette lacks it.
engine::Color PaletteColor(const std::string& name, const char* fallback);
// The same colour with another alpha.
engine::Color WithAlpha(engine::Color c, float alpha);

// Colours of the HUD and the popups.
engine::Color Ink();          // text on light backgrounds
engine::Color Cream();        // panels and popup windows
engine::Color Wood();         // frames and neutral buttons
engine::Color WoodDark();     // frame borders, counter pills
engine::Color Leaf();         // main buttons, progress fills
engine::Color LeafDark();     // pressed and shadow greens, loading screen
engine::Color Gold();         // coins, rewards
engine::Color SunYellow();    // suns, ad and booster buttons
engine::Color SunOrange();
engine::Color Soil();         // empty bar tracks
engine::Color White();
engine::Color Grey();         // switched-off toggles
engine::Color AlertRed();     // a price that cannot be paid
engine::Color Dim();          // the veil behind a popup

inline constexpr const char* kRounded24 = "rounded_24";
inline constexpr const char* kRounded40 = "rounded_40";
inline constexpr const char* kPanel = "panel_56";
inline constexpr const char* kButton = "button_40";
inline constexpr const char* kPill = "pill";
inline constexpr const char* kCircle = "circle";

// Text sizes; nothing is smaller than kFontSmall.
inline constexpr float kFontSmall = 36;
inline constexpr float kFontBody = 44;
inline constexpr float kFontLarge = 56;
inline constexpr float kFontTitle = 72;
inline constexpr float kFontHuge = 96;

// Control sizes.
inline constexpr float kRoundButton = 200;   // world and booster buttons
inline constexpr float kSmallRoundButton = 120;
inline constexpr float kWideButtonHeight = 120;
inline constexpr float kMargin = 40;

}  // namespace Tillwright::UI::Style

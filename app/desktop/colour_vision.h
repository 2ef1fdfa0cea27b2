#pragma once
// Pictures as a player with red-green colour blindness sees them, to check that nothing is told
// by colour alone: the full-strength simulations of deuteranopia (no green cones) and protanopia
// (no red cones), as matrices on linear RGB.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Tillwright::Desktop {

enum class ColourVision { Normal, Deuteranopia, Protanopia };

// "deuteranopia", "protanopia" (and "normal"); nullopt for anything else.
std::optional<ColourVision> ColourVisionFromName(const std::string& name);
// The names a player can ask for, for messages.
const char* ColourVisionNames();

// Rewrites `count` RGB pixels (3 bytes each, sRGB) in place.
void SimulateColourVision(ColourVision vision, uint8_t* rgb, size_t count);

}  // namespace Tillwright::Desktop

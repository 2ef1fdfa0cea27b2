#pragma once
// A small PNG encoder (8-bit RGB or RGBA, zlib-compressed) for screenshots.
#include <cstdint>
#include <string>

namespace Tillwright::Desktop {

// `pixels` holds `height` rows of `width` pixels with `channels` bytes each (3: RGB,
// 4: RGBA), `stride` bytes apart. False with a message when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
              int stride, std::string* error);

}  // namespace Tillwright::Desktop

/*
 * Recolours pixels in place to simulate a colour vision. Each channel goes through a table to
 * linear light, the pixel through a 3x3 matrix, and the result through a second table back to sRGB
 * bytes. Both tables are built once, on the first call that is not for Normal.
 */
#include "app/desktop/colour_vision.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Tillwright::Desktop {

namespace {

using Matrix = std::array<float, 9>;

// Full severity, from the physiologically based model of Machado, Oliveira and Fernandes (2009).
constexpr Matrix kDeuteranopia = {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f,
                                  0.047413f, -0.011820f, 0.042940f, 0.968881f};
constexpr Matrix kProtanopia = {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f,
                                0.099216f, -0.003882f, -0.048116f, 1.051998f};

// The sRGB curve: a straight piece near black and a power above it. ToSrgb is its inverse.
float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f; }

}  // namespace

// Names must match exactly, case included.
std::optional<ColourVision> ColourVisionFromName(const std::string& name) {
  if (name == "normal") return ColourVision::Normal;
  if (name == "deuteranopia") return ColourVision::Deuteranopia;
  if (name == "protanopia") return ColourVision::Protanopia;
  return std::nullopt;
}

const char* ColourVisionNames() { return "deuteranopia, protanopia"; }

void SimulateColourVision(ColourVision vision, uint8_t* rgb, size_t count) {
  if (vision == ColourVision::Normal) return;
  const Matrix& m = vision == ColourVision::Deuteranopia ? kDeuteranopia : kProtanopia;
  static const std::array<float, 256> linear = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = ToLinear(i / 255.0f);
    return t;
  }();
  constexpr int kSteps = 4096;
  // One entry more than the steps, so that 1.0 has its own index, 4096.
  static const std::array<uint8_t, kSteps + 1> srgb = [] {
    std::array<uint8_t, kSteps + 1> t{};
    for (int i = 0; i <= kSteps; ++i) t[i] = static_cast<uint8_t>(std::lround(ToSrgb(i / float(kSteps)) * 255));
    return t;
  }();
  // The matrices have negative terms, so results can leave 0..1 and must be clamped before
  // indexing: pure blue gives a deuteranopia red of -0.228, which becomes 0.
  auto out = [&](float v) { return srgb[static_cast<size_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * kSteps))]; };
  for (size_t i = 0; i < count; ++i) {
    uint8_t* p = rgb + i * 3;
    // All three channels are read before the first is overwritten.
    const float r = linear[p[0]], g = linear[p[1]], b = linear[p[2]];
    // Each matrix row sums to about 1, so greys stay grey.
    p[0] = out(m[0] * r + m[1] * g + m[2] * b);
    p[1] = out(m[3] * r + m[4] * g + m[5] * b);
    p[2] = out(m[6] * r + m[7] * g + m[8] * b);
  }
}

}  // namespace Tillwright::Desktop

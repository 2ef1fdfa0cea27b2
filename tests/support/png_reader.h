/*
 * Decodes a PNG file into plain pixel rows that a test can inspect. ReadPng walks the chunks and
 * checks their CRCs, takes the size and format from IHDR, joins the IDAT data, inflates it in one
 * go and undoes the row filters from the top down. On failure it returns false with the reason in
 * why, and png may already be partly filled.
 */
#pragma once
// Reads back the PNGs the game writes (screenshots, the icon set): 8-bit RGB or RGBA,
// non-interlaced.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tw_test {

struct Png {
  uint32_t width = 0, height = 0;
  int channels = 0;
  std::vector<uint8_t> pixels;  // rows without filter bytes
};

inline uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Reads 8-bit RGB or RGBA, non-interlaced: enough for the pictures the game writes.
inline bool ReadPng(const std::string& path, Png& png, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 33 bytes are the signature (8) plus a whole IHDR chunk (4 + 4 + 13 + 4).
  if (f.size() < 33 || !std::equal(signature, signature + 8, f.begin())) return why = "not a PNG", false;
  std::vector<uint8_t> packed;
  for (size_t at = 8; at + 12 <= f.size();) {
    uint32_t len = Be32(&f[at]);
    std::string type(f.begin() + at + 4, f.begin() + at + 8);
    if (at + 12 + len > f.size()) return why = "truncated chunk " + type, false;
    const uint8_t* data = &f[at + 8];
    // The CRC covers the type and the data but not the length field, hence the start at +4 and len
    // + 4 bytes.
    uLong crc = crc32(crc32(0L, Z_NULL, 0), &f[at + 4], len + 4);
    if (crc != Be32(data + len)) return why = "bad CRC in " + type, false;
    if (type == "IHDR") {
      png.width = Be32(data);
      png.height = Be32(data + 4);
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) return why = "unexpected format", false;
      png.channels = data[9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + len);
    }
    at += 12 + len;
  }
  size_t stride = size_t(png.width) * png.channels;
  // Each row has a filter byte in front: 2 RGB pixels by 3 rows inflate to (6 + 1) * 3 = 21 bytes.
  std::vector<uint8_t> raw((stride + 1) * png.height);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK || rawSize != raw.size())
    return why = "pixel data does not inflate to the image size", false;
  png.pixels.assign(stride * png.height, 0);
  for (uint32_t y = 0; y < png.height; ++y) {
    const uint8_t* src = &raw[y * (stride + 1)];
    uint8_t* row = &png.pixels[y * stride];
    const uint8_t* up = y ? &png.pixels[(y - 1) * stride] : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      // Left, above and above-left come from bytes already decoded, and count as 0 outside the
      // image.
      int a = i >= size_t(png.channels) ? row[i - png.channels] : 0;
      int b = up ? up[i] : 0;
      int c = up && i >= size_t(png.channels) ? up[i - png.channels] : 0;
      int pred = 0;
      switch (src[0]) {
        case 0: pred = 0; break;
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
          // Paeth: a=10, b=20, c=15 give p=15 and distances 5, 5, 0, so c is taken; ties prefer a,
          // then b.
          int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          pred = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
          break;
        }
        default: return why = "bad filter type", false;
      }
      // The sum wraps modulo 256, as the filters require: 200 + 100 gives 44.
      row[i] = uint8_t(src[1 + i] + pred);
    }
  }
  return true;
}

}  // namespace tw_test

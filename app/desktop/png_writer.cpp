/*
 * Encodes 8-bit RGB or RGBA pixels as a PNG in memory, then puts it on disk. Rows are filtered,
 * compressed as one zlib stream and wrapped in chunks; the file is written under a temporary name
 * and renamed once complete.
 */
#include "app/desktop/png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <zlib.h>

namespace Tillwright::Desktop {
namespace {

// PNG numbers are big-endian; shifting gives that on any host: 258 becomes 0, 0, 1, 2.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // The length counts the data alone, but the CRC covers type and data, so the start is taken
  // after the length.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
              int stride, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels)
    return fail("nothing to write");

  // Each row starts with its filter byte; "Sub" (1) suits flat colours and gradients.
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> raw((rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    // The stride may exceed the row's own bytes; such padding is skipped.
    const uint8_t* src = pixels + static_cast<size_t>(y) * stride;
    uint8_t* dst = &raw[y * (rowBytes + 1)];
    dst[0] = 1;
    // The first pixel has no left neighbour and subtracts 0. Differences wrap modulo 256: 10 after
    // 250 is stored as 16.
    for (size_t i = 0; i < rowBytes; ++i)
      dst[1 + i] = static_cast<uint8_t>(src[i] - (i >= static_cast<size_t>(channels) ? src[i - channels] : 0));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return fail("cannot compress the image");
  // compress2 has set packedSize to the real length; without the trim, unused bytes of the
  // worst-case buffer would land in IDAT.
  packed.resize(packedSize);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  header.push_back(8);                      // bits per channel
  header.push_back(channels == 4 ? 6 : 2);  // RGBA or RGB
  header.push_back(0);                      // deflate
  header.push_back(0);                      // adaptive filtering
  header.push_back(0);                      // not interlaced
  // IHDR has to come first and IEND last.
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});

  std::string tmp = path + ".tmp";
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(tmp.c_str(), "wb"), &std::fclose);
  if (!f) return fail(path + ": cannot be written: " + std::strerror(errno));
  if (std::fwrite(png.data(), 1, png.size(), f.get()) != png.size()) {
    std::remove(tmp.c_str());
    return fail(path + ": cannot be written: " + std::strerror(errno));
  }
  // release() keeps the unique_ptr from closing the file again. Buffered bytes may fail only at
  // fclose, so its result decides whether the rename happens.
  if (std::fclose(f.release()) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return fail(path + ": cannot be written: " + std::strerror(errno));
  }
  return true;
}

}  // namespace Tillwright::Desktop

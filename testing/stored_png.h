// Reads back the PNG files the port writes (png_write_rgba: 8-bit RGB, image data in stored deflate
// blocks, every row unfiltered) without an inflater, so that tests can check their pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace brc_test {

struct stored_png {
  uint32_t w = 0, h = 0;
  std::vector<uint8_t> rgb;  // w * h pixels, three bytes each, top row first
  const uint8_t* at(uint32_t x, uint32_t y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

// The picture, or an empty one (0 x 0, no pixels) when the file is not such a PNG.
stored_png read_stored_png(std::span<const uint8_t> file);
stored_png read_stored_png(const std::filesystem::path& path);

}  // namespace brc_test

// The drawing library tests' frames rendered on the test GPU device: a finished frame drawn at scale
// 1 and read back (640 x 448, RGBA), and pixels of it held against the colours a test worked out,
// the picture kept as a PNG file when one is wrong.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/app/png.h"
#include "host/gs/dl_stream.h"
#include "testing/gpu_renderer.h"

namespace draw_kit {

inline constexpr uint32_t kFrameW = 640, kFrameH = 448;

struct rgb {
  uint8_t r, g, b;
  bool operator==(const rgb&) const = default;
};

// One pixel to check, at game pixel (x, y): game row 16 is the frame's first.
struct pixel_probe {
  std::string what;
  int32_t x, y;
  rgb want;
};

// The frame drawn with the stream's texture cache and read back; empty (with a failure) when it
// could not be.
inline std::vector<uint8_t> render(SDL_GPUDevice* device, const dl_frame& f, dl_stream* s) {
  brc_test::gpu_renderer gpu(device, {1, 1}, &s->textures);
  if (gpu.get() == nullptr) {
    ADD_FAILURE() << gpu.why();
    return {};
  }
  int result = 0;
  std::vector<uint8_t> picture = gpu.read(f, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(picture.size(), size_t(kFrameW) * kFrameH * 4);
  if (result != 0 || picture.size() != size_t(kFrameW) * kFrameH * 4) return {};
  return picture;
}

// Each probe's pixel against its colour; the picture is kept as `png_name` in the test's temporary
// folder when any differs.
inline void expect_pixels(const std::vector<uint8_t>& picture, const std::vector<pixel_probe>& probes,
                          const std::string& png_name) {
  if (picture.empty()) return;
  bool all = true;
  for (const pixel_probe& p : probes) {
    const size_t at = (size_t(p.y - 16) * kFrameW + size_t(p.x)) * 4;
    const rgb got{picture[at], picture[at + 1], picture[at + 2]};
    const bool ok = got == p.want;
    all = all && ok;
    EXPECT_TRUE(ok) << p.what << " at game (" << p.x << ", " << p.y << "): got " << int(got.r) << ", "
                    << int(got.g) << ", " << int(got.b) << ", want " << int(p.want.r) << ", " << int(p.want.g)
                    << ", " << int(p.want.b);
  }
  if (!all) {
    const std::string path = testing::TempDir() + png_name;
    EXPECT_EQ(png_write_rgba(path.c_str(), picture.data(), kFrameW, kFrameH), 0);
    ADD_FAILURE() << "the frame is kept at " << path;
  }
}

}  // namespace draw_kit

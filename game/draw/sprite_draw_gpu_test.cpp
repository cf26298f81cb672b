// One field rendered for real (offscreen, on the test GPU device): a full-screen background of a
// two-colour texture, a four-quadrant sprite in front of it and the same picture turned a quarter
// turn about its centre. The frame is read back and pixels well inside each region are held against
// the colours the GS modulate rule gives (texel x vertex colour / 128, the vertex colour halved from
// the game's 255 scale), at the frame positions of the game's mapping (trunc(x) - 0.5,
// trunc(y) - 16.5). The picture is kept as a PNG file when a pixel is wrong.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/draw/bg_strip.h"
#include "game/draw/colour_state.h"
#include "game/draw/gs_kit.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/strip_tex.h"
#include "host/app/png.h"
#include "testing/gpu_device.h"
#include "testing/gpu_renderer.h"

namespace {

constexpr uint32_t kBgImage = 0xA00000, kQuadImage = 0xA10000;
constexpr int32_t kBgSlot = 40, kQuadSlot = 41;
constexpr uint32_t kVertex03 = 0x880000;
constexpr uint32_t kRecord = 0x900000, kPivot = 0x900100;

struct rgb {
  uint8_t r, g, b;
};
// Texels (alpha 0x80, the GS's 1.0): the background's halves and the sprite's quadrants.
constexpr rgb kLeft{0xC0, 0x40, 0x20}, kRight{0x20, 0x60, 0xE0};
constexpr rgb kTopLeft{0xF0, 0x10, 0x10}, kTopRight{0x10, 0xF0, 0x10}, kBottomLeft{0x10, 0x10, 0xF0},
    kBottomRight{0xF0, 0xF0, 0x10};

uint32_t texel(rgb t) { return 0x80000000u | uint32_t(t.b) << 16 | uint32_t(t.g) << 8 | t.r; }

// White at full alpha reaches the GS as 0x7F per channel (alpha 0x80): texel x 0x7F / 128.
rgb modulated(rgb t) {
  auto m = [](uint8_t x) { return uint8_t(uint32_t(x) * 0x7F >> 7); };
  return {m(t.r), m(t.g), m(t.b)};
}

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class SpriteDrawGpu : public brc_test::gpu_suite<> {};

TEST_F(SpriteDrawGpu, BackgroundAndSpritesOnTheFrame) {
  draw_kit::gs_rig rig;
  ASSERT_NE(rig.s, nullptr);
  Core& c = rig.c;
  draw_kit::place_textures(rig.t);
  const uint32_t colour_state = rig.t.place(brc_sym_ColorState, 0x5CDC58);
  rig.t.place(brc_sym_BgQuad, 0x5CE7C0);
  rig.t.place(brc_sym_nl_matrix, 0x5A74C0);
  rig.t.place(brc_sym_nl_sin, 0x5CE03C);
  rig.t.place(brc_sym_nl_cos, 0x5CE040);
  c.st_u32(brc_sym_Vertex03Work_ptr, kVertex03);
  const std::pair<uint32_t, int32_t> sines[] = {{0, 0}, {0x4000, 16384}, {0x8000, 0}, {0xC000, -16384}};
  for (auto [i, v] : sines) c.st_u32(brc_sym_SinTable + 4 * i, uint32_t(v));

  // An 8 x 8 background, left half and right half; a 64 x 32 sprite in four quadrants.
  draw_kit::plain_image(c, kBgImage, 3, 3);
  for (uint32_t i = 0; i < 64; ++i) c.st_u32(kBgImage + 16 + 4 * i, texel(i % 8 < 4 ? kLeft : kRight));
  draw_kit::plain_image(c, kQuadImage, 6, 5);
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      const rgb t = y < 16 ? (x < 32 ? kTopLeft : kTopRight) : (x < 32 ? kBottomLeft : kBottomRight);
      c.st_u32(kQuadImage + 16 + 4 * (64 * y + x), texel(t));
    }

  draw_kit::begin_field(c);
  PXF_Entry(c, kBgImage, kBgSlot, -1, 0);
  PXF_Entry(c, kQuadImage, kQuadSlot, -1, 0);
  gFadeValSet(c, ee_f32{0x3F800000});  // white
  c.st(colour_state, ColorState::offset_flag, 0);

  // The background over the whole game screen, far behind.
  gStripDraw_Init(c);
  gStripDraw_Set_z_transl(c, ee_f32{bits(1000)}, ee_f32{0x3F800000});
  auto put = [&](float x, float y, float z, float sx, float sy, float u0, float v0, float u1, float v1,
                 int32_t slot) {
    auto r = c.record<SpriteArg>(kRecord);
    r.st(SpriteArg::slot, slot);
    const std::pair<field<ee_f32>, float> words[] = {
        {SpriteArg::x, x},   {SpriteArg::y, y},   {SpriteArg::z, z},   {SpriteArg::size_x, sx},
        {SpriteArg::size_y, sy}, {SpriteArg::u0, u0}, {SpriteArg::v0, v0}, {SpriteArg::u1, u1},
        {SpriteArg::v1, v1}, {SpriteArg::alpha, 1.0f}};
    for (auto [f, v] : words) r.st(f, ee_f32{bits(v)});
    r.st(SpriteArg::flags, uint16_t(0));
  };
  put(0, 0, 1000, 640, 480, 0, 0, 0, 0, kBgSlot);
  gStripDraw_BGFast(c, kRecord);
  // The sprite at scale 1 with its bottom-left corner at (400, 300): (400, 268)-(464, 300).
  put(400, 300, 10, 1, 1, 0, 0, 0, 0, kQuadSlot);
  gSpriteDraw(c, kRecord);
  // 64 x 32 pixels from (150, 400) up to 368, turned by 0x4000 about its centre (182, 384): it stands
  // at (166, 352)-(198, 416), u growing down the screen and v growing to the left.
  put(150, 400, 5, 64, 32, 0, -1.0f, 1.0f, 0, kQuadSlot);
  c.st_u32(kPivot, bits(182));
  c.st_u32(kPivot + 4, bits(384));
  gSpriteDrawUVAngle(c, kRecord, kPivot, 0x4000);
  const dl_frame* f = draw_kit::end_field(c, rig.s.get());
  ASSERT_NE(f, nullptr);

  brc_test::gpu_renderer gpu(device_, {1, 1}, &rig.s->textures);
  ASSERT_NE(gpu.get(), nullptr) << gpu.why();
  int result = 0;
  const std::vector<uint8_t> picture = gpu.read(*f, &result);
  ASSERT_EQ(result, 0);
  constexpr uint32_t W = 640;
  ASSERT_EQ(picture.size(), size_t(W) * 448 * 4);

  struct probe {
    const char* what;
    int32_t x, y;  // game pixels, well inside their region
    rgb texel;
  } probes[] = {
      {"background, left half", 100, 200, kLeft},
      {"background, right half", 560, 100, kRight},
      {"background beside the sprite", 480, 284, kRight},
      {"sprite, top left", 416, 276, kTopLeft},
      {"sprite, top right", 448, 276, kTopRight},
      {"sprite, bottom left", 416, 292, kBottomLeft},
      {"sprite, bottom right", 448, 292, kBottomRight},
      {"turned, texture top left", 190, 368, kTopLeft},
      {"turned, texture top right", 190, 400, kTopRight},
      {"turned, texture bottom left", 174, 368, kBottomLeft},
      {"turned, texture bottom right", 174, 400, kBottomRight},
  };
  bool all = true;
  for (const probe& p : probes) {
    const size_t at = (size_t(p.y - 16) * W + size_t(p.x)) * 4;
    const rgb want = modulated(p.texel);
    const rgb got{picture[at], picture[at + 1], picture[at + 2]};
    const bool ok = got.r == want.r && got.g == want.g && got.b == want.b;
    all = all && ok;
    EXPECT_TRUE(ok) << p.what << " at game (" << p.x << ", " << p.y << "): got " << int(got.r) << ", "
                    << int(got.g) << ", " << int(got.b) << ", want " << int(want.r) << ", " << int(want.g)
                    << ", " << int(want.b);
  }
  if (!all) {
    const std::string path = testing::TempDir() + "sprite_draw_gpu.png";
    EXPECT_EQ(png_write_rgba(path.c_str(), picture.data(), W, 448), 0);
    ADD_FAILURE() << "the frame is kept at " << path;
  }
}

}  // namespace

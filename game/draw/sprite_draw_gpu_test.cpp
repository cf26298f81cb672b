// One field rendered for real (offscreen, on the test GPU device): a full-screen background of a
// two-colour texture, a four-quadrant sprite in front of it and the same picture turned a quarter
// turn about its centre, and a number printed by the debug text printer from cell (2, 2). The frame
// is read back and pixels well inside each region are held against the colours the GS modulate rule
// gives (texel x vertex colour / 128, the vertex colour halved from the game's 255 scale), at the
// frame positions of the game's mapping (trunc(x) - 0.5, trunc(y) - 16.5). The picture is kept as a
// PNG file when a pixel is wrong.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/draw/bg_strip.h"
#include "game/draw/colour_state.h"
#include "game/draw/debug_text.h"
#include "game/draw/gs_kit.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/strip_tex.h"
#include "game/draw/gpu_kit.h"
#include "testing/gpu_device.h"
#include "game/draw/rows/bg_strip.h"
#include "game/draw/rows/debug_text.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/draw/rows/sine.h"
#include "game/system/rows/heap.h"

namespace sprite_draw_gpu_test {

constexpr uint32_t kBgImage = 0xA00000, kQuadImage = 0xA10000;
constexpr int32_t kBgSlot = 40, kQuadSlot = 41;
constexpr uint32_t kVertex03 = 0x880000;
constexpr uint32_t kRecord = 0x900000, kPivot = 0x900100;

using draw_kit::rgb;
// Texels (alpha 0x80, the GS's 1.0): the background's halves and the sprite's quadrants.
constexpr rgb kLeft{0xC0, 0x40, 0x20}, kRight{0x20, 0x60, 0xE0};
constexpr rgb kTopLeft{0xF0, 0x10, 0x10}, kTopRight{0x10, 0xF0, 0x10}, kBottomLeft{0x10, 0x10, 0xF0},
    kBottomRight{0xF0, 0xF0, 0x10};

// The debug font list as the boot executable holds it: a 16-entry 16-bit palette (8 x 2 pixels at
// block 0x1E00), a 128 x 64 4-bit image of 16 x 8 glyphs of 8 x 8 texels (block 0x1E01), an empty
// record. The digits' glyph cells are fully lit, digit d with palette entry 1 + d; every other cell
// uses entry 0, which is clear (alpha 0: the blend keeps what lies behind).
const uint32_t kFonts = brc_test::row_addr(brc_sym_text_fonts), kTextColour = brc_test::row_addr(brc_sym_text_colour);
constexpr uint32_t kPaletteRecord = 16 + 32, kGlyphRecord = 16 + 128 * 64 / 2;
// Digit d's ink as a 16-bit colour: 5 bits a channel, the top bit for alpha 0x80 (the frame's TEXA).
uint16_t ink16(uint32_t d) { return uint16_t(0x8000 | (3 * d + 2) | (31 - 3 * d) << 5 | (8 + d) << 10); }
void write_font(Core& c) {
  auto header = [&](uint32_t at, uint32_t size, uint32_t dpsm, uint32_t block, uint16_t w, uint16_t h) {
    c.st_u32(at, size);
    c.st_u32(at + 4, dpsm);
    c.st_u32(at + 8, block);
    c.st_u16(at + 12, w);
    c.st_u16(at + 14, h);
  };
  header(kFonts, kPaletteRecord, 0x02, 0x1E00, 8, 2);
  c.st_u16(kFonts + 16, 0);
  for (uint32_t d = 0; d < 10; ++d) c.st_u16(kFonts + 16 + 2 * (1 + d), ink16(d));
  for (uint32_t k = 11; k < 16; ++k) c.st_u16(kFonts + 16 + 2 * k, 0);
  const uint32_t image = kFonts + kPaletteRecord;
  header(image, kGlyphRecord, 0x14, 0x1E01, 128, 64);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 128; x += 2) {
      // Glyph row 3, columns 0..9: '0'..'9'. Two texels a byte, the first in the low nibble.
      const uint32_t code = 16 * (y / 8) + x / 8;
      const uint8_t index = code >= '0' && code <= '9' ? uint8_t(1 + code - '0') : 0;
      c.st_u8(image + 16 + (128 * y + x) / 2, uint8_t(index | index << 4));
    }
  header(image + kGlyphRecord, 0, 0, 0, 0, 0);
}

uint32_t texel(rgb t) { return 0x80000000u | uint32_t(t.b) << 16 | uint32_t(t.g) << 8 | t.r; }

// The GS modulate rule, texel x vertex colour / 128; the game halves its 0..255 colours on the way,
// so white at full alpha reaches the GS as 0x7F per channel (alpha 0x80).
constexpr rgb kWhite{0x7F, 0x7F, 0x7F};
rgb modulated(rgb t, rgb v) {
  auto m = [](uint8_t x, uint8_t y) { return uint8_t(uint32_t(x) * y >> 7); };
  return {m(t.r, v.r), m(t.g, v.g), m(t.b, v.b)};
}

// The text colour 0xFF8040 halved, and digit d's ink as its texel reads (each channel shifted up by 3).
constexpr uint32_t kTextColourWord = 0xFF8040;
constexpr rgb kTextVertex{0x7F, 0x40, 0x20};
rgb ink(uint32_t d) { return {uint8_t((3 * d + 2) << 3), uint8_t((31 - 3 * d) << 3), uint8_t((8 + d) << 3)}; }

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class SpriteDrawGpu : public brc_test::gpu_suite<> {};

TEST_F(SpriteDrawGpu, BackgroundSpritesAndTextOnTheFrame) {
  draw_kit::gs_rig rig;
  ASSERT_NE(rig.s, nullptr);
  Core& c = rig.c;
  draw_kit::place_textures(rig.t);
  const uint32_t colour_state = rig.t.place(brc_sym_ColorState);
  rig.t.place(brc_sym_BgQuad);
  rig.t.place(brc_sym_nl_matrix);
  rig.t.place(brc_sym_nl_sin);
  rig.t.place(brc_sym_nl_cos);
  rig.t.place(brc_sym_text_fonts, kFonts);
  rig.t.place(brc_sym_text_colour, kTextColour);
  write_font(c);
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
    const std::pair<SpriteArg::field<ee_f32>, float> words[] = {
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
  // 42 in three cells from cell (2, 2): a space at (2, 2), '4' at (3, 2), '2' at (4, 2); cell (c, r)
  // covers game pixels (16c, 16r + 16) to (16c + 15, 16r + 31).
  TextRead(c);
  TextColor(c, kTextColourWord);
  TextPutD(c, 2, 2, 42, 3);
  const dl_frame* f = draw_kit::end_field(c, rig.s.get());
  ASSERT_NE(f, nullptr);

  const std::vector<uint8_t> picture = draw_kit::render(device_, *f, rig.s.get());
  ASSERT_FALSE(picture.empty());

  struct probe {
    const char* what;
    int32_t x, y;  // game pixels, well inside their region
    rgb texel;
    rgb vertex = kWhite;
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
      {"text, '4' at cell (3, 2)", 56, 56, ink(4), kTextVertex},
      {"text, '2' at cell (4, 2)", 72, 56, ink(2), kTextVertex},
      {"text, '4' near its cell's corner", 50, 61, ink(4), kTextVertex},
      {"text, the space at cell (2, 2): clear", 40, 56, kLeft},
      {"text, cell (5, 2) after the number", 88, 56, kLeft},
      {"text, cell (3, 1) above the number", 56, 40, kLeft},
      {"text, cell (3, 3) below the number", 56, 72, kLeft},
  };
  std::vector<draw_kit::pixel_probe> pixels;
  for (const probe& p : probes) pixels.push_back({p.what, p.x, p.y, modulated(p.texel, p.vertex)});
  draw_kit::expect_pixels(picture, pixels, "sprite_draw_gpu.png");
}

}  // namespace sprite_draw_gpu_test

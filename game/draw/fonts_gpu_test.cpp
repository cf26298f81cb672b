// Text on a frame rendered for real (offscreen, on the test GPU device): credit-font and DC-font text
// written over a plain box, sent by SpriteDisplay and GraphEnd through the GS emulation and drawn by
// the GPU renderer. Every glyph cell of the font pictures is one solid colour of its own, so a pixel
// inside a glyph's frame rectangle tells which cell was drawn there; where a space or a gap advanced,
// the box shows. The picture is kept as a PNG file when a pixel is wrong.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/fonts.h"
#include "game/draw/gs_kit.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/draw/gpu_kit.h"
#include "testing/gpu_device.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/system/rows/heap.h"

namespace fonts_gpu_test {

constexpr uint32_t kVertex03 = 0x880000;
constexpr uint32_t kText = 0x900000;
constexpr uint32_t kCreditImages = 0xA00000;  // three 64 x 64 pictures, 0x10000 apart
constexpr uint32_t kDcImage = 0xA40000;
constexpr int32_t kCreditSlot = 340;  // where CreditFontLoad(20) puts them over the cockpit's base 320
constexpr int32_t kDcSlot = 1;        // the first system sprite, as dcfont_set_spno hands it out

using draw_kit::rgb;

// Credit-font cell (texture t, row r, column h) and DC-font cell (column, row): solid colours, no two
// alike, none like the box.
rgb credit_cell(uint32_t t, uint32_t r, uint32_t h) {
  return {uint8_t(0x20 + 0x30 * h), uint8_t(0x20 + 0x40 * r), uint8_t(0x40 + 0x50 * t)};
}
rgb dc_cell(uint32_t column, uint32_t row) { return {uint8_t(0xF0 - 0x30 * column), 0x18, uint8_t(0x30 + 0x40 * row)}; }
constexpr rgb kBox{0x20, 0x48, 0x68};
constexpr uint32_t kBoxColour = 0xFF204868;

uint32_t texel(rgb t) { return 0x80000000u | uint32_t(t.b) << 16 | uint32_t(t.g) << 8 | t.r; }
// The GS modulate rule with white vertices, which the game sends as 0x7F.
rgb modulated(rgb t) {
  auto m = [](uint8_t x) { return uint8_t(uint32_t(x) * 0x7F >> 7); };
  return {m(t.r), m(t.g), m(t.b)};
}

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class FontsGpu : public brc_test::gpu_suite<> {};

TEST_F(FontsGpu, CreditAndDcTextReachTheFrame) {
  draw_kit::gs_rig rig;
  ASSERT_NE(rig.s, nullptr);
  Core& c = rig.c;
  draw_kit::place_textures(rig.t);
  const uint32_t colour_state = rig.t.place(brc_sym_ColorState);
  const uint32_t dc_slots = rig.t.place(brc_sym_DcFontSlots);
  c.st_u32(brc_sym_Vertex03Work_ptr, kVertex03);

  // The credit font: 4 rows of 5 cells of 12 x 16 in each picture.
  for (uint32_t t = 0; t < 3; ++t) {
    const uint32_t at = kCreditImages + 0x10000 * t;
    draw_kit::plain_image(c, at, 6, 6);
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x)
        c.st_u32(at + 16 + 4 * (64 * y + x), x < 60 ? texel(credit_cell(t, y / 16, x / 12)) : 0);
  }
  // DC font 0: cells of 16 x 16, four a row, digits from row 2, signs on row 3, a space of 10.5.
  draw_kit::plain_image(c, kDcImage, 6, 6);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) c.st_u32(kDcImage + 16 + 4 * (64 * y + x), texel(dc_cell(x / 16, y / 16)));
  const uint32_t info = brc_sym_DcFontInfo;
  c.st(info, DcFontInfo::width, ee_f32{bits(16)});
  c.st(info, DcFontInfo::height, ee_f32{bits(16)});
  c.st(info, DcFontInfo::space, ee_f32{bits(10.5f)});
  c.st(info, DcFontInfo::per_row, 4);
  c.st(info, DcFontInfo::digit_row, ee_f32{bits(2)});
  c.st(info, DcFontInfo::sign_row, ee_f32{bits(3)});
  c.st_u32(DcFontSlots::slot_at(dc_slots, 0), uint32_t(kDcSlot));

  draw_kit::begin_field(c);
  // Registered as CreditFontLoad registers the credit font, and the DC font's set as dcfont_init does.
  for (uint32_t t = 0; t < 3; ++t) {
    PXF_Entry(c, kCreditImages + 0x10000 * t, kCreditSlot + int32_t(t), -1, 0);
    c.st(brc_sym_CreditFontSlots, CreditFontSlots::slot.at(t), int16_t(kCreditSlot + int32_t(t)));
  }
  PXF_Entry(c, kDcImage, kDcSlot, -1, 0);
  gFadeValSet(c, ee_f32{0x3F800000});  // white
  c.st(colour_state, ColorState::offset_flag, 0);

  polydraw_FBox(c, kBoxColour, ee_f32{bits(0)}, ee_f32{bits(16)}, ee_f32{bits(640)}, ee_f32{bits(464)},
                ee_f32{bits(1000)});
  auto text = [&](const char* s) {
    for (uint32_t i = 0;; ++i) {
      c.st_u8(kText + i, uint8_t(s[i]));
      if (!s[i]) return kText;
    }
  };
  // "AZ e9" from (100, 100): glyphs at x 100, 112, (space) 136, 148, each 12 x 16.
  FontDraw(c, text("AZ e9"), 100, 100, 255, ee_f32{bits(2)});
  // "AB 1" in DC font 0 from (300, 200): A at 300, B at 331 (A's advance 31), the space from 361 to
  // 371.5, "1" from there (pixel 371), each 16 x 16.
  FontDrawDC(c, text("AB 1"), 1, 0, ee_f32{bits(300)}, ee_f32{bits(200)}, ee_f32{bits(3)});
  const dl_frame* f = draw_kit::end_field(c, rig.s.get());
  ASSERT_NE(f, nullptr);

  const std::vector<uint8_t> picture = draw_kit::render(device_, *f, rig.s.get());
  ASSERT_FALSE(picture.empty());

  const rgb box = kBox;
  std::vector<draw_kit::pixel_probe> probes;
  // Each glyph's frame rectangle: the cell's colour at its four inner corners and its centre.
  auto glyph = [&](const char* what, int32_t x, int32_t y, int32_t w, int32_t h, rgb cell) {
    const rgb m = modulated(cell);
    const int32_t xs[] = {x + 1, x + w / 2, x + w - 2}, ys[] = {y + 1, y + h / 2, y + h - 2};
    for (int32_t px : xs)
      for (int32_t py : ys) probes.push_back({what, px, py, m});
  };
  glyph("credit A", 100, 100, 12, 16, credit_cell(0, 2, 0));
  glyph("credit Z", 112, 100, 12, 16, credit_cell(1, 3, 0));
  glyph("credit e (the comma's cell)", 136, 100, 12, 16, credit_cell(2, 0, 4));
  glyph("credit 9", 148, 100, 12, 16, credit_cell(0, 1, 4));
  probes.push_back({"credit space", 130, 108, box});
  probes.push_back({"after the credit text", 166, 108, box});
  probes.push_back({"above the credit text", 106, 97, box});
  glyph("DC A", 300, 200, 16, 16, dc_cell(0, 0));
  glyph("DC B", 331, 200, 16, 16, dc_cell(1, 0));
  glyph("DC 1", 371, 200, 16, 16, dc_cell(1, 2));
  probes.push_back({"between DC A and B", 323, 208, box});
  probes.push_back({"DC space", 365, 208, box});
  probes.push_back({"below the DC text", 308, 218, box});
  draw_kit::expect_pixels(picture, probes, "fonts_gpu.png");
}

}  // namespace fonts_gpu_test

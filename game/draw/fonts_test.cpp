// The fonts, proved by the textured quads they leave in the draw list (where each glyph sits, which
// texels of which slot it shows, its alpha and depth), worked out by hand from the glyph grid, the
// cell sizes the tests give and the advance tables; and the loaders by the texture slots they fill.
#include "game/draw/fonts.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "game/records/rows/pools.h"
#include "game/draw/cells.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/fades.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/text_kit.h"
#include "game/draw/textures.h"
#include "game/system/archive.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/heap.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/draw/resident_blocks.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"

namespace fonts_test {

using brc_test::row_addr;

constexpr uint32_t kVertex03 = 0x880000;
constexpr uint32_t kText = 0x900000;
constexpr uint32_t kImages = 0xA00000;  // one 64 x 64 picture per texture slot the tests use
constexpr uint32_t kCurrent = 0x00336699;
constexpr int16_t kCreditSlots[3] = {40, 41, 42};
constexpr int32_t kDcSlots[5] = {50, 51, 52, 53, 54};

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
ee_f32 f32(float f) { return ee_f32{bits(f)}; }

// One expected glyph: slot, top-left corner and size on the screen, texel rectangle.
struct glyph {
  int32_t slot, x, y, w, h, u, v, uw, vh;
};

// The DC fonts' cells as the tests give them: font 0 of 32 x 32 cells, 8 a row, digits from row 4,
// signs on row 6, a space of 10.5; font 1 of 20 x 24 cells, 10 a row; font 2 of 16 x 16, 16 a row.
struct dc_font {
  float width, height, space;
  int32_t per_row;
  float digit_row, sign_row;
};
constexpr dc_font kDcFonts[3] = {
    {32, 32, 10.5f, 8, 4, 6},
    {20, 24, 7, 10, 2, 3},
    {16, 16, 8, 16, 1, 2},
};

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_kit::ready_list(t, c);
    colour_state = t.place(brc_sym_ColorState);
    dc_slots = t.place(brc_sym_DcFontSlots);
    c.st_u32(brc_sym_Vertex03Work_ptr, kVertex03);
    c.st(colour_state, ColorState::current, kCurrent);
    brc_test::boot_image img;
    std::vector<uint8_t> info;
    for (const dc_font& f : kDcFonts) {
      const uint32_t w[8] = {bits(f.width), bits(f.height), 0xEEEEEEEE, bits(f.space), 0xEEEEEEEE,
                             uint32_t(f.per_row), bits(f.digit_row), bits(f.sign_row)};
      for (uint32_t x : w)
        for (int i = 0; i < 4; ++i) info.push_back(uint8_t(x >> (8 * i)));
    }
    img.data("", brc_sym_DcFontInfo, info);
    img.words("", row_addr(brc_sym_DcFontSlots),
              {uint32_t(kDcSlots[0]), 0, uint32_t(kDcSlots[1]), 0, uint32_t(kDcSlots[2]), 0, uint32_t(kDcSlots[3]), 0,
               uint32_t(kDcSlots[4]), 0});
    img.write(c);
    for (uint32_t k = 0; k < 3; ++k) {
      c.st(brc_sym_CreditFontSlots, CreditFontSlots::slot.at(k), kCreditSlots[k]);
      picture(kCreditSlots[k]);
    }
    for (int32_t s : kDcSlots) picture(s);
  }
  void picture(int32_t slot) {
    const uint32_t at = kImages + 0x10000 * uint32_t(slot - 40);
    draw_kit::plain_image(c, at, 6, 6);
    PXF_Entry(c, at, slot, -1, 0);
  }
  uint32_t text(const std::string& s) {
    for (size_t i = 0; i <= s.size(); ++i) c.st_u8(kText + uint32_t(i), uint8_t(s.c_str()[i]));
    return kText;
  }
  // The field's quads against the expected glyphs, all with depth z and GS alpha a.
  void expect_glyphs(const std::vector<glyph>& want, float z, uint32_t gs_a, const std::string& what) {
    const std::vector<text_kit::quad> got = text_kit::quads(c);
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      const glyph& g = want[i];
      const text_kit::quad& q = got[i];
      const std::string where = what + ", glyph " + std::to_string(i);
      EXPECT_EQ(q.slot, g.slot) << where;
      EXPECT_EQ(q.x0, g.x) << where << " x";
      EXPECT_EQ(q.y0, g.y) << where << " y";
      EXPECT_EQ(q.x1, g.x + g.w) << where << " right";
      EXPECT_EQ(q.y1, g.y + g.h) << where << " bottom";
      EXPECT_EQ(q.u0, 16 * g.u) << where << " u";
      EXPECT_EQ(q.v0, 16 * g.v) << where << " v";
      EXPECT_EQ(q.u1, 16 * (g.u + g.uw)) << where << " u end";
      EXPECT_EQ(q.v1, 16 * (g.v + g.vh)) << where << " v end";
      EXPECT_EQ(q.key, bits(z)) << where << " depth";
      EXPECT_EQ(q.rgba, (rgb_conv(kCurrent | 0xFF000000) & 0xFFFFFF) | gs_a << 24) << where << " colour";
    }
  }
  void fresh_list() { SpriteInit(c); }

  brc_test::test_host t;
  Core& c = t.h.core;
  uint32_t colour_state = 0, dc_slots = 0;
};

// A credit glyph: texture l >> 2, row l & 3, column h, 12 x 16 at (x, y).
glyph credit(int32_t l, int32_t h, int32_t x, int32_t y) {
  return {kCreditSlots[l >> 2], x, y, 12, 16, 12 * h, 16 * (l & 3), 12, 16};
}

TEST_F(Fonts, CreditTextTakesItsGlyphsFromTheGridAndAdvancesTwelve) {
  struct row {
    const char* s;
    std::vector<glyph> want;
  };
  const row rows[] = {
      {"A B", {credit(2, 0, 100, 50), credit(2, 1, 124, 50)}},          // the space only advances
      {"e,", {credit(8, 4, 100, 50), credit(8, 4, 112, 50)}},           // "e" is drawn with ","
      {"0Z@>", {credit(0, 0, 100, 50), credit(7, 0, 112, 50), credit(9, 4, 124, 50), credit(11, 4, 136, 50)}},
      {"9wgT", {credit(1, 4, 100, 50), credit(7, 1, 112, 50), credit(10, 4, 124, 50), credit(5, 4, 136, 50)}},
      {"jA*!", {credit(2, 0, 112, 50), credit(8, 3, 136, 50)}},        // no glyphs for "j" and "*"
      {"", {}},
  };
  for (const row& r : rows) {
    fresh_list();
    FontDraw(c, text(r.s), 100, 50, 0x40, f32(7.0f));
    expect_glyphs(r.want, 7.0f, 0x20, std::string("\"") + r.s + "\"");
  }
}

TEST_F(Fonts, ColonsAreTwoDotsEightApartAtFullAlpha) {
  const glyph dot_0 = credit(8, 2, 0, 0);
  auto dot = [&](int32_t x, int32_t y) {
    glyph g = dot_0;
    g.x = x, g.y = y;
    return g;
  };
  fresh_list();
  disp_koron(c, 200, 300);
  expect_glyphs({dot(224, 300), dot(224, 292), dot(260, 300), dot(260, 292)}, 16.0f, 0x80, "disp_koron");
  fresh_list();
  disp_koron_one(c, -5, 10);
  expect_glyphs({dot(-5, 10), dot(-5, 2)}, 16.0f, 0x80, "disp_koron_one");
}

// A DC glyph of font b at cell (column, row).
glyph dc(int32_t b, float column, float row, int32_t x, int32_t y) {
  const dc_font& f = kDcFonts[b];
  return {kDcSlots[b], x, y, int32_t(f.width), int32_t(f.height), int32_t(column * f.width),
          int32_t(row * f.height), int32_t(f.width), int32_t(f.height)};
}

TEST_F(Fonts, DcTextPlacesGlyphsByTheAdvanceTables) {
  struct row {
    const char* what;
    int32_t font;
    const char* s;
    std::vector<glyph> want;
  };
  const row rows[] = {
      // Font 0: A advances 31, 1 advances 22; cells 8 a row from row 0 (letters), 4 (digits), 6 (signs).
      {"capitals", 0, "AB", {dc(0, 0, 0, 100, 40), dc(0, 1, 0, 131, 40)}},
      {"digits", 0, "12", {dc(0, 1, 4, 100, 40), dc(0, 2, 4, 122, 40)}},
      {"wrapped cells", 0, "K9", {dc(0, 2, 1, 100, 40), dc(0, 1, 5, 131, 40)}},
      // Signs: their columns from the sign table, each advancing by the digit table's entry 10 (30).
      {"signs", 0, "(-:)", {dc(0, 4, 6, 100, 40), dc(0, 0, 6, 130, 40), dc(0, 3, 6, 160, 40), dc(0, 5, 6, 190, 40)}},
      {"plus and slash", 1, "+/", {dc(1, 1, 3, 100, 40), dc(1, 2, 3, 124, 40)}},
      // A space advances 10.5: the next glyph's left edge is then 110.5 (drawn from pixel 110).
      {"space", 0, "A A", {dc(0, 0, 0, 100, 40), dc(0, 0, 0, 141, 40)}},
      {"space then space", 0, "  B", {dc(0, 1, 0, 121, 40)}},
      // Without a glyph, a character advances by the digit table at the last drawn glyph's index:
      // "*" after "1" by 22, "," after a sign by entry 10 (30).
      {"star after a digit", 0, "1*1", {dc(0, 1, 4, 100, 40), dc(0, 1, 4, 144, 40)}},
      {"comma after a sign", 0, "+,+", {dc(0, 1, 6, 100, 40), dc(0, 1, 6, 160, 40)}},
      // ... and before any glyph by entry 0 (25).
      {"lower case first", 0, "aB", {dc(0, 1, 0, 125, 40)}},
      // After "Z" (index 25) the digit table is read past its end: in font 0 into font 2's digits (20),
      // in font 1 into the zero words (0.0); in font 2, "X" (23) and "Y" (24) meet the sign columns of
      // "(" and ")", 4.0 and 5.0, and "Z" that of "*", 0.0.
      {"font 0 after Z", 0, "ZqA", {dc(0, 1, 3, 100, 40), dc(0, 0, 0, 150, 40)}},
      {"font 1 after Z", 1, "ZqA", {dc(1, 5, 2, 100, 40), dc(1, 0, 0, 119, 40)}},
      {"font 2 after X", 2, "XqA", {dc(2, 7, 1, 100, 40), dc(2, 0, 0, 124, 40)}},
      {"font 2 after Y", 2, "YqA", {dc(2, 8, 1, 100, 40), dc(2, 0, 0, 125, 40)}},
      {"font 2 after Z", 2, "ZqA", {dc(2, 9, 1, 100, 40), dc(2, 0, 0, 120, 40)}},
  };
  for (const row& r : rows) {
    fresh_list();
    FontDrawDC(c, text(r.s), 1, r.font, f32(100.0f), f32(40.0f), f32(3.0f));
    expect_glyphs(r.want, 3.0f, 0x80, r.what);
  }
}

TEST_F(Fonts, DcAlphaIsTheAlphaByteOfItsProductWith255) {
  // 160 x 255 = 40,800 = 0x9F60: byte 0x60, sent as (0x60 + 1) >> 1.
  const std::pair<int32_t, uint32_t> cases[] = {{1, 0x80}, {160, 0x30}, {0, 0x00}};
  for (const auto& [alpha, gs] : cases) {
    fresh_list();
    FontDrawDC(c, text("A"), alpha, 0, f32(10.0f), f32(20.0f), f32(5.0f));
    expect_glyphs({dc(0, 0, 0, 10, 20)}, 5.0f, gs, "alpha " + std::to_string(alpha));
  }
}

TEST_F(Fonts, CentredTextMeasuresInWholePixels) {
  struct row {
    int32_t font;
    const char* s;
    std::vector<glyph> want;
  };
  const row rows[] = {
      // 15 + 21 = 36: from 300 - 18.
      {1, "10", {dc(1, 1, 2, 282, 40), dc(1, 0, 2, 297, 40)}},
      // 31 + 22 = 53, halved toward zero: 26.
      {0, "A1", {dc(0, 0, 0, 274, 40), dc(0, 1, 4, 305, 40)}},
      // Each space's 10.5 is truncated as the sum goes: 10, 20, 50 -> from 275; B's edge at 296.0.
      {0, "  B", {dc(0, 1, 0, 296, 40)}},
      // The six signs measure by entry 10, a character without a glyph by the last index's entry.
      {0, "(*", {dc(0, 4, 6, 270, 40)}},
  };
  for (const row& r : rows) {
    fresh_list();
    FontDrawDCCenter(c, text(r.s), 1, r.font, f32(300.0f), f32(40.0f), f32(3.0f));
    expect_glyphs(r.want, 3.0f, 0x80, r.s);
  }
}

TEST_F(Fonts, AFontWithNoCellsARowTrapsInsteadOfLooping) {
  c.st(brc_sym_DcFontInfo, DcFontInfo::per_row, 0);
  EXPECT_EQ(brc_test::trap_what([&] { FontDrawDC(c, text("A"), 1, 0, f32(0), f32(0), f32(1)); }),
            "FontDrawDC: the DC font at " + draw_kit::hex(brc_sym_DcFontInfo) + " has 0 glyphs a row");
}

// ---- The loaders -------------------------------------------------------------------------------------

constexpr uint32_t kFile = 0xB00000;

class Loaders : public Fonts {
 protected:
  void SetUp() override {
    Fonts::SetUp();
    dc_file = t.place(brc_sym_DCFontFile);
    t.place(brc_sym_cell_top);
    t.place(brc_sym_cell_base);
    t.place(brc_sym_kind_palno);
    t.place(brc_sym_SlotCounter);
  }
  // A file as loaded: a table of offsets ended by -1, then one picture per set, 0x100 apart.
  std::vector<uint32_t> make_file(uint32_t at, uint32_t sets) {
    std::vector<uint32_t> pictures;
    for (uint32_t k = 0; k < sets; ++k) {
      const uint32_t off = 0x100 * (k + 1);
      c.st_u32(at + 4 * k, off);
      draw_kit::plain_image(c, at + off, 3, 3);
      pictures.push_back(at + off);
    }
    c.st_u32(at + 4 * sets, 0xFFFFFFFF);
    return pictures;
  }
  uint32_t source(int32_t slot) { return c.ld(pxf_slot_at(c, slot), PxfSlot::source); }
  int32_t table_slot(int32_t k) { return c.ld_s32(DcFontSlots::slot_at(dc_slots, k)); }
  uint32_t dc_file = 0;
};

TEST_F(Loaders, DcFontSetsGoToFreshSystemSlots) {
  PXF_Entry(c, kImages, 3, -1, 0);  // a system slot in use before: cleared
  const std::vector<uint32_t> pictures = make_file(kFile, 3);
  c.st_u32(dc_file, kFile);
  dcfont_init(c);
  // The first system slot handed out is 1.
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(table_slot(k), k + 1) << k;
  EXPECT_EQ(source(1), pictures[0]);
  EXPECT_EQ(source(2), pictures[1]);
  EXPECT_EQ(source(3), pictures[2]);
  EXPECT_EQ(source(4), PXF_SOURCE_RESERVED) << "handed out, nothing loaded";
  EXPECT_EQ(source(6), 0u);
  EXPECT_EQ(c.ld_u32(kFile + 12), 0u) << "the table linked";
}

TEST_F(Loaders, ASixthDcFontSetTrapsAfterFiveLoads) {
  const std::vector<uint32_t> pictures = make_file(kFile, 6);
  c.st_u32(dc_file, kFile);
  EXPECT_EQ(brc_test::trap_what([&] { dcfont_init(c); }),
            "dcfont_init: the DC font file at " + draw_kit::hex(kFile) + " lists 6 picture sets, its slot table has 5");
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(source(k + 1), pictures[size_t(k)]) << k;
  EXPECT_EQ(source(6), 0u);
}

TEST_F(Loaders, MessageSetsGoToConsecutiveSlotsFromAFreshSystemSprite) {
  const uint32_t file_slots = t.place(brc_sym_FileSlot);
  const uint32_t message_file = t.place(brc_sym_MessageFile);
  // Load buffer 1 holds the message file already: nothing is read, its buffer is the file.
  c.st(file_slots, FileSlot::buffer.at(1), kFile);
  c.st(file_slots, FileSlot::file.at(1), 184);
  const std::vector<uint32_t> pictures = make_file(kFile, 3);
  PXF_Entry(c, kImages, 1, -1, 0);  // system slot 1 in use: the first handed out is 2
  message_init(c);
  EXPECT_EQ(c.ld_u32(message_file), kFile);
  EXPECT_EQ(source(1), kImages);
  EXPECT_EQ(source(2), pictures[0]);
  EXPECT_EQ(source(3), pictures[1]);
  EXPECT_EQ(source(4), pictures[2]);
  EXPECT_EQ(source(5), 0u);
  EXPECT_EQ(c.ld_u32(kFile + 12), 0u) << "the table linked";
}

TEST_F(Loaders, ObjectPicturesTakeConsecutiveSlotsEachTime) {
  constexpr int32_t kObject = 77;
  constexpr uint32_t kTable = 0xC00000;
  const std::vector<uint32_t> pictures = make_file(kTable, 2);
  c.st_u32(row_addr(brc_sym_cell_top) + 4 * kObject, kTable);
  c.st_u16(row_addr(brc_sym_sprite_id_top), 300);
  LoadFrameBufferObject(c, kObject);
  EXPECT_EQ(c.ld_u32(kTable), pictures[0]);
  EXPECT_EQ(c.ld_u32(kTable + 4), pictures[1]);
  EXPECT_EQ(c.ld_u32(kTable + 8), 0u);
  EXPECT_EQ(source(300), pictures[0]);
  EXPECT_EQ(source(301), pictures[1]);
  EXPECT_EQ(c.ld_s16(row_addr(brc_sym_sprite_id_top)), 302);
  EXPECT_EQ(c.ld_s16(row_addr(brc_sym_cell_base) + 2 * kObject), 300);
  EXPECT_EQ(c.ld_u8(row_addr(brc_sym_kind_palno) + kObject), 0xFF);
  EXPECT_EQ(c.ld_u8(row_addr(brc_sym_kind_palno) + kObject + 1), 0) << "only its own marker";

  // Again: the table holds addresses now and stays as it is, but the pictures take new slots.
  LoadFrameBufferObject(c, kObject);
  EXPECT_EQ(c.ld_u32(kTable), pictures[0]);
  EXPECT_EQ(c.ld_u32(kTable + 4), pictures[1]);
  EXPECT_EQ(source(302), pictures[0]);
  EXPECT_EQ(source(303), pictures[1]);
  EXPECT_EQ(c.ld_s16(row_addr(brc_sym_sprite_id_top)), 304);
  EXPECT_EQ(c.ld_s16(row_addr(brc_sym_cell_base) + 2 * kObject), 302);
}

TEST_F(Loaders, FontLoadClearsTheSlotsAndFadeThenLoadsTheCockpitAndCreditFont) {
  const uint32_t fade = t.place(brc_sym_FadeState);
  const uint32_t cockpit = t.place(brc_sym_CockpitFile);
  const uint32_t first_slot = t.place(brc_sym_CockpitFirstSlot);
  PXF_Entry(c, kImages, 200, -1, 0);
  PXF_Entry(c, kImages, 7, -1, 0);  // a system slot: kept
  c.st(fade, FadeState::value, f32(0.25f));
  c.st(colour_state, ColorState::fade_value, f32(0.25f));
  // The cockpit block as loaded: 70 offsets and the end mark; entries 67-69 are the credit font.
  constexpr uint32_t kBlock = 0xB00000;
  for (uint32_t e = 0; e < 70; ++e) c.st_u32(kBlock + 4 * e, 0x1000 + 0x100 * (e >= 67 ? e - 67 : 0));
  c.st_u32(kBlock + 4 * 70, 0xFFFFFFFF);
  for (uint32_t k = 0; k < 3; ++k) draw_kit::plain_image(c, kBlock + 0x1000 + 0x100 * k, 2, 2);
  c.st_u32(cockpit, kBlock);
  c.st_u32(first_slot, 5);
  load_font(c);
  EXPECT_EQ(source(200), 0u) << "the slots cleared";
  EXPECT_EQ(source(kCreditSlots[0]), 0u);
  EXPECT_EQ(source(7), kImages);
  EXPECT_EQ(c.ld(colour_state, ColorState::fade_value).bits, bits(1.0f)) << "the fade reset";
  EXPECT_EQ(c.ld_u32(kBlock), kBlock + 0x1000) << "the cockpit's table linked";
  EXPECT_EQ(c.ld_s32(first_slot), 320);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(c.ld(brc_sym_CreditFontSlots, CreditFontSlots::slot.at(k)), int16_t(340 + k)) << k;
    EXPECT_EQ(source(int32_t(340 + k)), kBlock + 0x1000 + 0x100 * k) << "the credit font from base 320 + 20";
  }
}

}  // namespace fonts_test

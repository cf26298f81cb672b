// The mark, state-icon and banner drawers, proved by the sprites they leave on the draw list: the
// cell each character cuts out of its texture, the place and size, and the depth of each.
#include "game/menus/marks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/draw/fonts.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/textures.h"
#include "game/menus/menu_kit.h"
#include "game/runtime/soft_double.h"

namespace marks_test {

constexpr uint32_t kPictures = 0x1880000;  // the three textures' headers, 0x1000 apart
constexpr uint32_t kText = 0x18A0000;
constexpr int32_t kMarkSlot = 350, kStateSlot = 352, kBannerSlot = 360;

float host(ee_f32 v) { return draw_trace::as_float(v.bits); }
ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }

// menu_core with the DC font's slot table naming the mark texture (entry 1) and the state-icon
// texture (entry 3), and a picture entered in each of the three slots.
struct marks : menu_kit::menu_core {
  marks() {
    const uint32_t slots = core_addr(c, brc_sym_DcFontSlots);
    for (int32_t k = 0; k < DC_FONT_SLOTS; ++k) c.st_u32(DcFontSlots::slot_at(slots, k), uint32_t(340 + k));
    c.st_u32(DcFontSlots::slot_at(slots, 1), uint32_t(kMarkSlot));
    c.st_u32(DcFontSlots::slot_at(slots, 3), uint32_t(kStateSlot));
    const int32_t entered[] = {kMarkSlot, kStateSlot, kBannerSlot};
    for (uint32_t i = 0; i < 3; ++i) {
      draw_kit::plain_image(c, kPictures + 0x1000 * i, 8, 8);
      PXF_Entry(c, kPictures + 0x1000 * i, entered[i], -1, 0);
    }
  }
  uint32_t text(const std::string& s) {
    for (uint32_t i = 0; i <= s.size(); ++i) c.st_u8(kText + i, i < s.size() ? uint8_t(s[i]) : 0);
    return kText;
  }
};

// A drawn sprite as "slot x0,y0-x1,y1 u0,v0-u1,v1", its depth beside it.
struct drawn {
  std::string box;
  float depth;
  uint32_t alpha;
};
std::vector<drawn> sprites(const Core& c) {
  std::vector<drawn> out;
  for (const draw_trace::prim& p : draw_trace::trace(c)) {
    float u0 = p.v[0].u, u1 = u0, v0 = p.v[0].v, v1 = v0;
    for (const draw_trace::vertex& v : p.v) {
      u0 = std::min(u0, v.u), u1 = std::max(u1, v.u);
      v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
    }
    char b[128];
    std::snprintf(b, sizeof b, "%d %g,%g-%g,%g %g,%g-%g,%g", p.slot, double(p.x0()), double(p.y0()), double(p.x1()),
                  double(p.y1()), double(u0), double(v0), double(u1), double(v1));
    out.push_back({b, p.depth, p.v[0].rgba >> 24});
  }
  return out;
}

// A 32-pixel cell at (100, 200) from slot s.
std::string cell(int32_t s, int column, int row) {
  char b[96];
  std::snprintf(b, sizeof b, "%d 100,200-132,232 %d,%d-%d,%d", s, 32 * column, 32 * row, 32 * column + 32,
                32 * row + 32);
  return b;
}

// Every text byte alone: the mark characters draw their cell at the place, 32 x 32, at the depth given
// and opaque for colour 1; every other byte draws nothing.
TEST(Marks, EachMarkCharacterDrawsItsCell) {
  const std::map<char, std::pair<int, int>> cells = {
      {'1', {6, 7}}, {'2', {3, 7}}, {'3', {7, 7}}, {'4', {0, 7}}, {'5', {0, 7}}, {'6', {1, 7}}, {'7', {4, 7}},
      {'8', {2, 7}}, {'9', {5, 7}}, {'A', {2, 3}}, {'B', {0, 6}}, {'D', {1, 6}}, {'H', {2, 6}}, {'a', {5, 5}},
      {'b', {4, 5}}, {'c', {3, 3}}, {'d', {3, 5}}, {'e', {6, 6}}, {'f', {7, 6}}, {'g', {6, 3}}, {'h', {6, 5}},
      {'i', {4, 3}}, {'j', {5, 6}}, {'k', {5, 3}}, {'l', {7, 5}}, {'m', {4, 6}}, {'n', {7, 3}}, {'o', {2, 5}},
  };
  marks m;
  for (int ch = 1; ch < 256; ++ch) {
    m.clear_list();
    MarkDraw(m.c, m.text(std::string(1, char(ch))), 100, 200, 10, 1);
    const std::vector<drawn> got = sprites(m.c);
    const auto it = cells.find(char(ch));
    if (it == cells.end()) {
      EXPECT_TRUE(got.empty()) << "byte " << ch << " drew " << got[0].box;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << "'" << char(ch) << "'";
    EXPECT_EQ(got[0].box, cell(kMarkSlot, it->second.first, it->second.second)) << "'" << char(ch) << "'";
    EXPECT_EQ(got[0].depth, 10.0f) << "'" << char(ch) << "'";
    EXPECT_EQ(got[0].alpha, 0x80u) << "'" << char(ch) << "'";
  }
}

// Every character lowers the depth of the ones after it by 0.2 in single precision, drawn or not; all
// stand at the same place, and the colour is the alpha.
TEST(Marks, LaterCharactersStandNearerAtTheSamePlace) {
  const ee_f32 step{0x3E4CCCCDu};  // 0.2
  const ee_f32 z0 = f(10), z1 = z0 - step, z2 = z1 - step;
  struct row {
    const char* text;
    std::vector<std::pair<std::string, float>> want;
  } rows[] = {
      {"19", {{cell(kMarkSlot, 6, 7), host(z0)}, {cell(kMarkSlot, 5, 7), host(z1)}}},
      {"p1", {{cell(kMarkSlot, 6, 7), host(z1)}}},
      {" 1", {{cell(kMarkSlot, 6, 7), host(z1)}}},
      {"d D", {{cell(kMarkSlot, 3, 5), host(z0)}, {cell(kMarkSlot, 1, 6), host(z2)}}},
      {"", {}},
  };
  marks m;
  ASSERT_NE(z1.bits, 0x411CCCCDu) << "the depth must show single precision's truncation";
  for (const row& r : rows) {
    m.clear_list();
    MarkDraw(m.c, m.text(r.text), 100, 200, 10, 1);
    std::vector<std::pair<std::string, float>> got;
    for (const drawn& d : sprites(m.c)) got.push_back({d.box, d.depth});
    std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.second > b.second; });
    EXPECT_EQ(got, r.want) << '"' << r.text << '"';
  }
  m.clear_list();
  MarkDraw(m.c, m.text("2"), 100, 200, 10, 0);
  ASSERT_EQ(sprites(m.c).size(), 1u);
  EXPECT_EQ(sprites(m.c)[0].alpha, 0u) << "colour 0 draws clear";
}

// The nine state icons from the state-icon texture; 9 and -1 draw nothing.
TEST(Marks, StateIconsAndNothingPastTheLast) {
  const int columns[9] = {5, 5, 5, 5, 6, 6, 6, 6, 3};
  const int rows[9] = {0, 1, 2, 3, 0, 1, 2, 3, 3};
  marks m;
  for (int32_t n = -1; n <= 9; ++n) {
    m.clear_list();
    StateDraw(m.c, n, 100, 200, 7, 1);
    const std::vector<drawn> got = sprites(m.c);
    if (n < 0 || n > 8) {
      EXPECT_TRUE(got.empty()) << "icon " << n;
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << "icon " << n;
    EXPECT_EQ(got[0].box, cell(kStateSlot, columns[n], rows[n])) << "icon " << n;
    EXPECT_EQ(got[0].depth, 7.0f);
  }
}

// The banner letters' cells from the given slot, each from u 0; letters without one only lower the
// depth, which steps in double precision.
TEST(Marks, BannerLettersAndTheirWidths) {
  struct row {
    char ch;
    int width, height, top;
  } rows[] = {{'a', 608, 48, 0},   {'b', 608, 48, 48},  {'d', 608, 48, 96}, {'h', 640, 24, 144},
              {'o', 332, 24, 168}, {'c', 96, 24, 192},  {'e', 96, 24, 216}};
  marks m;
  for (const row& r : rows) {
    m.clear_list();
    MessDraw(m.c, m.text(std::string(1, r.ch)), 100, 200, 10, 1, kBannerSlot);
    const std::vector<drawn> got = sprites(m.c);
    ASSERT_EQ(got.size(), 1u) << r.ch;
    char b[96];
    std::snprintf(b, sizeof b, "%d 100,200-%d,%d 0,%d-%d,%d", kBannerSlot, 100 + r.width, 200 + r.height, r.top,
                  r.width, r.top + r.height);
    EXPECT_EQ(got[0].box, b) << r.ch;
  }
  for (int ch = 1; ch < 256; ++ch) {
    if (std::string("abdhoce").find(char(ch)) != std::string::npos) continue;
    m.clear_list();
    MessDraw(m.c, m.text(std::string(1, char(ch))), 100, 200, 10, 1, kBannerSlot);
    EXPECT_TRUE(sprites(m.c).empty()) << "byte " << ch;
  }
  // 10 - 0.2 in double precision, stored single: 9.8 rounded, where single precision truncates.
  const ee_f64 d = ee_soft_fptodp(m.c, f(10));
  const ee_f64 e = ee_soft_dpsub(m.c, d, ee_f64{0x3FC999999999999Au});
  const ee_f32 z1 = ee_soft_dptofp(m.c, e);
  const ee_f64 d1 = ee_soft_fptodp(m.c, z1);
  const ee_f64 e1 = ee_soft_dpsub(m.c, d1, ee_f64{0x3FC999999999999Au});
  const ee_f32 z2 = ee_soft_dptofp(m.c, e1);
  ASSERT_NE(z1.bits, (f(10) - ee_f32{0x3E4CCCCDu}).bits) << "the two precisions must differ here";
  m.clear_list();
  MessDraw(m.c, m.text("a-c"), 100, 200, 10, 1, kBannerSlot);
  std::vector<drawn> got = sprites(m.c);
  ASSERT_EQ(got.size(), 2u);
  std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.depth > b.depth; });
  EXPECT_EQ(got[0].depth, 10.0f);
  EXPECT_EQ(got[1].depth, host(z2)) << "two steps in double precision";
  EXPECT_EQ(got[1].box, std::to_string(kBannerSlot) + " 100,200-196,224 0,192-96,216");
}

}  // namespace marks_test

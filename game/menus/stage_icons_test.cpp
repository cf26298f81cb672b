// The opponents' icon column and the stage preview, read back from the sprites they draw.
#include "game/menus/stage_icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/draw/textures.h"
#include "game/menus/menu_kit.h"
#include "game/system/game_info.h"
#include "testing/draw_trace.h"

namespace stage_icons_test {

constexpr uint32_t kPictures = 0x1900000;  // 128 x 128 pictures, 0x10400 apart
constexpr uint32_t kPreview = 0x1B00000;   // a 512 x 512 preview
constexpr int32_t kComing = 20;

ee_f32 f(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return ee_f32{b};
}

// Pictures of 128 x 128 in slot 20 and the icon slots 38-55, the arcade's side and its opponents.
struct column {
  menu_kit::menu_core m;
  Core& c = m.c;
  column() {
    for (int32_t slot = kComing, n = 0; slot <= 55; slot = slot == kComing ? 38 : slot + 1, ++n) {
      draw_kit::plain_image(c, kPictures + 0x10400 * uint32_t(n), 7, 7);
      PXF_Entry(c, kPictures + 0x10400 * uint32_t(n), slot, -1, 0);
    }
  }
  void arcade(uint8_t side, int8_t stage, std::vector<uint8_t> opponents) {
    c.st(brc_sym_g_info, GameInfo::player_side, side);
    c.st(brc_sym_g_info, GameInfo::byte_66.at(side), uint8_t(stage));
    for (uint32_t k = 0; k < opponents.size(); ++k)
      c.st(brc_sym_g_info, GameInfo::side_block.at(16 * side + k), opponents[k]);
  }
};

struct icon_at {
  int32_t slot;
  float x, bottom;
  bool operator==(const icon_at&) const = default;
};
std::ostream& operator<<(std::ostream& o, const icon_at& i) {
  return o << "slot " << i.slot << " at " << i.x << "," << i.bottom;
}

// Every textured sprite drawn: its slot, left edge and bottom edge, each 72 x 54 texels of its
// picture's top-left corner (0.5625 x 0.421875 of 128).
std::vector<icon_at> icons(Core& c) {
  std::vector<icon_at> out;
  for (const draw_trace::prim& p : draw_trace::trace(c)) {
    if (p.slot < 0) continue;
    EXPECT_EQ(p.x1() - p.x0(), 72.0f);
    EXPECT_EQ(p.y1() - p.y0(), 54.0f);
    float u1 = 0, v1 = 0;
    for (const draw_trace::vertex& v : p.v) u1 = std::max(u1, v.u), v1 = std::max(v1, v.v);
    EXPECT_EQ(u1, 72.0f);
    EXPECT_EQ(v1, 54.0f);
    out.push_back({p.slot, p.x0(), p.y1()});
  }
  return out;
}

// Counter 0: the coming opponent's picture alone on the left strip; counter 9 (side 1's run): the
// nine beaten opponents' icons (slot 37 + id), five down the left strip from 142 in steps of 62 and
// four down the right, then the picture at 527, 390; the offset lifts them all.
TEST(IconColumn, BeatenOpponentsThenTheComingOneDownTheStrips) {
  column k;
  k.arcade(0, 0, {7});
  DrawIcon(k.c, 0);
  EXPECT_EQ(icons(k.c), (std::vector<icon_at>{{kComing, 40, 142}}));

  k.m.clear_list();
  k.arcade(1, 9, {3, 18, 1, 9, 12, 5, 14, 2, 17, 11});
  DrawIcon(k.c, 10);
  EXPECT_EQ(icons(k.c), (std::vector<icon_at>{{40, 40, 132},
                                               {55, 40, 194},
                                               {38, 40, 256},
                                               {46, 40, 318},
                                               {49, 40, 380},
                                               {42, 527, 132},
                                               {51, 527, 194},
                                               {39, 527, 256},
                                               {54, 527, 318},
                                               {kComing, 527, 380}}));
}

// The drop offset of 550 puts the first icon far above the screen; a negative counter draws none.
TEST(IconColumn, DropOffsetAndNoStage) {
  column k;
  k.arcade(0, 2, {4, 6, 8});
  DrawIcon(k.c, 550);
  EXPECT_EQ(icons(k.c), (std::vector<icon_at>{{41, 40, -408}, {43, 40, -346}, {kComing, 40, -284}}));

  k.m.clear_list();
  k.arcade(0, -1, {4});
  DrawIcon(k.c, 0);
  EXPECT_TRUE(draw_trace::trace(k.c).empty());
}

// One icon: the picture when current, else slot n + 38; bottom edge 74 above y.
TEST(IconColumn, OneIcon) {
  column k;
  DrawIconSub(k.c, 4, 100, 300, 0);
  DrawIconSub(k.c, 4, 200, 100, 1);
  EXPECT_EQ(icons(k.c), (std::vector<icon_at>{{42, 100, 226}, {kComing, 200, 26}}));
}

// The preview of a 512 x 512 texture: its left half from the top 200 rows at x, its right half from
// rows 256-455 at x + 320, both 320 x 200 with their top edge at y, at the given depth.
TEST(StagePreview, TwoHalvesSideBySide) {
  column k;
  draw_kit::plain_image(k.c, kPreview, 9, 9);
  PXF_Entry(k.c, kPreview, 1, -1, 0);
  DrawBG(k.c, 1, EE_F32_ZERO, f(140), f(27));
  const auto drawn = draw_trace::sprites(k.c, 1);
  ASSERT_EQ(drawn.size(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    const draw_trace::prim& p = drawn[i];
    EXPECT_EQ(p.x0(), 320.0f * float(i)) << i;
    EXPECT_EQ(p.x1(), 320.0f * float(i) + 320) << i;
    EXPECT_EQ(p.y0(), 140.0f) << i;
    EXPECT_EQ(p.y1(), 340.0f) << i;
    EXPECT_EQ(p.depth, 27.0f) << i;
    float u0 = 1e9f, v0 = 1e9f, u1 = 0, v1 = 0;
    for (const draw_trace::vertex& v : p.v)
      u0 = std::min(u0, v.u), v0 = std::min(v0, v.v), u1 = std::max(u1, v.u), v1 = std::max(v1, v.v);
    EXPECT_EQ(u0, 0.0f) << i;
    EXPECT_EQ(u1, 320.0f) << i;
    EXPECT_EQ(v0, i == 0 ? 0.0f : 256.0f) << i;
    EXPECT_EQ(v1, i == 0 ? 200.0f : 456.0f) << i;
  }
  // Away from the screen's corner the halves still meet.
  k.m.clear_list();
  DrawBG(k.c, 1, f(-100.25f), f(20), f(3));
  const auto moved = draw_trace::sprites(k.c, 1);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_TRUE(draw_trace::in_pixel(moved[0].x0(), -100.25));
  EXPECT_TRUE(draw_trace::in_pixel(moved[1].x0(), 219.75));
  EXPECT_EQ(moved[0].y0(), 20.0f);
}

}  // namespace stage_icons_test

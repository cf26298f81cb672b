// The move list page's drawing over the real drawers (name pictures, command icons, fonts): the
// title, each row's number, name picture, command icons and frame, the hidden variant's own list,
// title and pictures, and a row without its end.
#include "game/modes/move_list_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/menu_kit.h"
#include "game/menus/move_list.h"
#include "game/menus/rows/move_list.h"
#include "game/modes/modes_kit.h"
#include "game/modes/rows/move_list_page.h"
#include "game/records/rows/player.h"
#include "game/system/userinfo.h"

namespace move_list_page_test {

constexpr uint32_t kPictures = 0x1880000;  // the icon sheet's and the name pictures' headers
constexpr uint32_t kMoves = 0x18A0000;     // every character's moves
constexpr uint32_t kTin = 0x18A2000;       // the hidden variant's
constexpr uint32_t kBases = 0x18A4000;
constexpr uint32_t kDcPictures = 0x18C0000;
constexpr int32_t kIconSlot = 353, kNameSlots[2] = {370, 371}, kDcSlot = 380;
constexpr int32_t kBaseY = 96;

std::string box(int32_t slot, int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1) {
  return draw_trace::sprite_box(slot, float(x0), float(y0), float(x1), float(y1), float(u0), float(v0), float(u1),
                                float(v1));
}

// menu_core with the move list's pictures and fonts, sides 0 and 1 playing characters 5 and 2, and
// 16 moves for every character: move r's frame kind r % 4 and its command the code r % 30 (the
// hidden variant's: the code 29 - r).
struct page : menu_kit::menu_core {
  page() {
    menu_kit::move_list_data(c, kPictures, kIconSlot, kNameSlots);
    modes_kit::move_list_blocks(t, kMoves, kBases, kBaseY);
    t.place(brc_sym_MoveBlockTin, kTin);
    c.st_u32(brc_sym_MoveBlocks + 4 * 18, kTin);
    t.place(brc_sym_DcFontSlots);
    const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
    text_kit::dc_fonts(c, cells, kDcPictures, kDcSlot);
    for (uint32_t r = 0; r < 16; ++r) {
      row(kMoves, r, uint8_t(r % 4), {uint8_t(r % 30)});
      row(kTin, r, 0, {uint8_t(29 - r)});
    }
    c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), int16_t(5));
    c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), int16_t(2));
  }
  void row(uint32_t block, uint32_t r, uint8_t kind, std::vector<uint8_t> codes) {
    c.st_u8(block + 32 * r, kind);
    codes.push_back(255);
    for (uint32_t i = 0; i < codes.size(); ++i) c.st_u8(block + 32 * r + 1 + i, codes[i]);
  }
  void show(int32_t side, int32_t top, uint8_t variant = 0) {
    c.st_u32(core_addr(c, brc_sym_inst_side), uint32_t(side));
    c.st_u32(core_addr(c, brc_sym_movelist_top), uint32_t(top));
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(uint32_t(side)), variant);
  }
  std::vector<std::string> slot_boxes(int32_t slot) {
    std::vector<std::string> out;
    for (const draw_trace::drawn_sprite& s : draw_trace::drawn_sprites(c))
      if (s.box.rfind(std::to_string(slot) + " ", 0) == 0) out.push_back(s.box);
    return out;
  }
};

// The title in the DC font 24 pixels above the y base; per row i (move r = top + i) its number,
// its name picture row r for the shown side, its command's icon 32 pixels lower, and for frame kinds
// 0-2 a bright and a dark half (red, green, blue) from x 96 to 560; kind 3 no frame.
TEST(MoveListPage, TitleRowsAndFrames) {
  page p;
  p.show(0, 3);
  p.clear_list();
  skillref_disp(p.c, 5);
  const std::vector<draw_trace::dc_text> titles = draw_trace::dc_texts(p.c);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], (draw_trace::dc_text{"OBI FEN", 1, 96, kBaseY - 24, 0x80, 1.0f}));
  std::vector<draw_trace::text> numbers, want_numbers;
  for (const draw_trace::text& t : draw_trace::texts(p.c)) numbers.push_back(t);
  std::vector<std::string> names, icons;
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t r = 3 + i, y = kBaseY + 64 * i;
    const std::string n = std::to_string(r + 1);
    want_numbers.push_back({n, float(r + 1 < 10 ? 108 : 96), float(y + 12), 0x80, 1.0f});
    names.push_back(box(kNameSlots[0], 128, y, 640, y + 32, 0, 32 * r, 512, 32 * r + 32));
  }
  EXPECT_EQ(numbers, want_numbers);
  EXPECT_EQ(p.slot_boxes(kNameSlots[0]), names);
  // Rows 3..7's commands, the codes 3..7: the sheet's cells (4, 3), (3, 1), (2, 1), (3, 0), (2, 0).
  const int cells[5][2] = {{4, 3}, {3, 1}, {2, 1}, {3, 0}, {2, 0}};
  for (int32_t i = 0; i < 5; ++i) {
    const int y = kBaseY + 64 * i + 32, u = 32 * cells[i][0], v = 32 * cells[i][1];
    icons.push_back(box(kIconSlot, 96, y, 128, y + 32, u, v, u + 32, v + 32));
  }
  EXPECT_EQ(p.slot_boxes(kIconSlot), icons);
  // Rows 3..7 have frame kinds 3, 0, 1, 2, 3; the kinds' colour words 0x800000C0 / 0x80000040,
  // 0x8000C000 / 0x80004000, 0x80C00000 / 0x80400000 as every flat box converts them (halved alpha,
  // the outer bytes swapped).
  struct half {
    int y0;
    uint32_t rgba;
  };
  const std::vector<half> want = {{64 * 1, 0x40C00000u}, {64 * 1 + 32, 0x40400000u}, {64 * 2, 0x4000C000u},
                                  {64 * 2 + 32, 0x40004000u}, {64 * 3, 0x400000C0u}, {64 * 3 + 32, 0x40000040u}};
  const std::vector<draw_trace::prim> frames = draw_trace::boxes(p.c);
  ASSERT_EQ(frames.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(frames[k].x0(), 96) << k;
    EXPECT_EQ(frames[k].x1(), 560) << k;
    EXPECT_EQ(frames[k].y0(), float(kBaseY + want[k].y0)) << k;
    EXPECT_EQ(frames[k].y1(), float(kBaseY + want[k].y0 + 32)) << k;
    EXPECT_EQ(frames[k].v[0].rgba, want[k].rgba) << k;
    EXPECT_EQ(frames[k].depth, 2.0f) << k;
  }
}

// The second character's hidden variant (variant bit 1 while the side plays character 2) shows its
// own title and list, and five of its rows take other name pictures; plain, the same side shows its
// own rows and pictures; the bit on another character changes nothing.
TEST(MoveListPage, HiddenVariantHasItsOwnListTitleAndPictures) {
  const struct {
    const char* what;
    int32_t side;
    uint8_t variant;
    int32_t chara;
    std::string title;
    std::vector<int32_t> pictures;
    uint32_t block;
  } cases[] = {
      {"hidden", 1, 0x2, 2, "TIN VARNE", {9, 10, 7, 12, 8}, kTin},
      {"plain", 1, 0x1, 2, "TO VARNE", {5, 6, 7, 8, 9}, kMoves},
      {"the bit on character 5", 0, 0x2, 5, "OBI FEN", {5, 6, 7, 8, 9}, kMoves},
  };
  for (const auto& k : cases) {
    page p;
    p.show(k.side, 5, k.variant);
    p.clear_list();
    skillref_disp(p.c, k.chara);
    const std::vector<draw_trace::dc_text> titles = draw_trace::dc_texts(p.c);
    ASSERT_EQ(titles.size(), 1u) << k.what;
    EXPECT_EQ(titles[0].s, k.title) << k.what;
    std::vector<std::string> names;
    for (int32_t i = 0; i < 5; ++i) {
      const int32_t y = kBaseY + 64 * i, pic = k.pictures[size_t(i)];
      names.push_back(box(kNameSlots[k.side], 128, y, 640, y + 32, 0, 32 * pic, 512, 32 * pic + 32));
    }
    EXPECT_EQ(p.slot_boxes(kNameSlots[k.side]), names) << k.what;
    // Row 5's command: the hidden list's code 24 (the sheet's column 0 of row 6, 64 wide), the plain
    // one's code 5 (column 2 of row 1, 32 wide).
    const std::vector<std::string> icons = p.slot_boxes(kIconSlot);
    ASSERT_EQ(icons.size(), 5u) << k.what;
    EXPECT_EQ(icons[0], k.block == kTin ? box(kIconSlot, 96, kBaseY + 32, 160, kBaseY + 64, 0, 192, 64, 224)
                                        : box(kIconSlot, 96, kBaseY + 32, 128, kBaseY + 64, 64, 32, 96, 64))
        << k.what;
  }
}

// A row whose command has no end among its 31 code bytes would run past the text: it traps naming
// the character and the row, before drawing the row.
TEST(MoveListPage, ACommandWithoutItsEndTraps) {
  page p;
  p.show(0, 0);
  for (uint32_t i = 1; i < 32; ++i) p.c.st_u8(kMoves + 32 * 2 + i, 1);
  EXPECT_EQ(brc_test::trap_what([&] { skillref_disp(p.c, 5); }),
            "skillref_disp: character 5's move 2 has no end to its command codes");
  p.c.st_u8(kMoves + 32 * 2 + 31, 255);
  p.clear_list();
  skillref_disp(p.c, 5);
  EXPECT_EQ(p.slot_boxes(kIconSlot).size(), 5u + 29u) << "30 icons in row 2 once its last byte ends it";
}

}  // namespace move_list_page_test

// The move-list page and its two drawers, proved by the page's words, the sounds it asks for, the
// page drawer's title and the sprites the drawers leave on the draw list.
#include "game/menus/move_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/records/rows/player.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/textures.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/move_list.h"
#include "game/modes/modes_kit.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/system/pads.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/sound_requests.h"

namespace move_list_test {

constexpr uint32_t kPictures = 0x1880000;  // the icon sheet's and the name pictures' headers
constexpr uint32_t kMoves = 0x18A0000;     // the page drawer's moves, 32 bytes a row
constexpr uint32_t kBases = 0x18A1000;     // and its y bases by character
constexpr uint32_t kDcPictures = 0x18C0000;
constexpr int32_t kDcSlot = 380;
constexpr uint32_t kText = 0x18A8000;
constexpr uint32_t kTraining = 0x18B0000;  // a TrainingInfo
constexpr int32_t kIconSlot = 353, kNameSlots[2] = {370, 371};
constexpr int32_t kBaseY = 96;

using drawn = draw_trace::drawn_sprite;
std::vector<drawn> sprites(const Core& c) { return draw_trace::drawn_sprites(c); }
std::string box(int32_t slot, int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1) {
  return draw_trace::sprite_box(slot, float(x0), float(y0), float(x1), float(y1), float(u0), float(v0), float(u1),
                              float(v1));
}

// menu_core with the icon sheet (256 x 256) in the DC font's entry 3, the two name pictures (512 x
// 512) in the move-name slot table, the sound queue kept, sides 0 and 1 playing characters 5 and 2,
// move counts by id (id k has 3 + k, id 2 has 7, id 7 has 10), ten moves for the page drawer (move r's
// command the code r % 30) and the page drawer faked.
struct page : menu_kit::menu_core {
  std::unique_ptr<menu_kit::sound_ear> ear;
  page() {
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);
    ear = std::make_unique<menu_kit::sound_ear>(c);
    menu_kit::move_list_data(c, kPictures, kIconSlot, kNameSlots);
    characters(5, 2);
    count_of(2, 7);
    count_of(7, 10);
    for (uint32_t r = 0; r < 16; ++r) {
      c.st_u8(kMoves + 32 * r, 0);
      c.st_u8(kMoves + 32 * r + 1, uint8_t(r % 30));
      c.st_u8(kMoves + 32 * r + 2, 255);
    }
    c.st_u32(core_addr(c, brc_sym_tr_info), kTraining);
    modes_kit::move_list_blocks(t, kMoves, kBases, kBaseY);
    t.place(brc_sym_DcFontSlots);
    const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
    text_kit::dc_fonts(c, cells, kDcPictures, kDcSlot);
  }
  void characters(int16_t a, int16_t b) {
    c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), a);
    c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), b);
  }
  void count_of(uint32_t id, uint8_t n) { c.st_u8(core_addr(c, brc_sym_MoveCounts) + id - 1, n); }
  void variant(uint32_t side, uint8_t bits) { c.st(brc_sym_userinfo, UserInfo::character_kind.at(side), bits); }
  void pause_sub(uint8_t v) { c.st(brc_sym_sc, SystemControl::pause_menu, v); }
  uint8_t pause_sub() { return c.ld(brc_sym_sc, SystemControl::pause_menu); }
  template <class Row>
  int32_t word(Row row) {
    return c.ld_s32(core_addr(c, row));
  }
  int32_t top() { return word(brc_sym_movelist_top); }
  int32_t side() { return word(brc_sym_inst_side); }
  // The page opened from pad p (pause_sub p + 1), outside training.
  void open(int32_t p) {
    mode(0);
    pause_sub(uint8_t(p + 1));
    InstDisp(c, 0);
    ear->heard();
  }
  // One field of the page with the pads' words.
  void field(uint32_t held0 = 0, uint32_t pressed0 = 0, uint32_t held1 = 0, uint32_t pressed1 = 0) {
    menu_kit::set_pads(c, held0, pressed0, held1, pressed1);
    clear_list();
    InstDisp(c, 1);
  }
  uint32_t text(const std::string& s) {
    for (uint32_t i = 0; i <= s.size(); ++i) c.st_u8(kText + i, i < s.size() ? uint8_t(s[i]) : 0);
    return kText;
  }
};

// Each icon byte alone and followed by "0": the icon's cell, w texels wide and 32 high from the sheet,
// drawn w pixels wide and 32 high at the pen; the "0" after it where the icon's advance puts the pen.
TEST(MoveList, CommandIconsTheirCellsAndAdvances) {
  struct icon {
    int column, row, width, advance;
  } icons[30] = {
      {4, 0, 32, 32},   {4, 1, 32, 32},  {4, 2, 32, 32},   {4, 3, 32, 32},  {3, 1, 32, 32},   {2, 1, 32, 32},
      {3, 0, 32, 32},   {2, 0, 32, 32},  {3, 2, 32, 32},   {2, 2, 32, 32},  {1, 1, 32, 32},   {0, 0, 32, 32},
      {1, 0, 32, 32},   {1, 2, 32, 32},  {0, 1, 32, 32},   {1, 3, 32, 32},  {0, 2, 32, 32},   {0, 3, 32, 32},
      {0, 4, 32, 24},   {1, 4, 32, 32},  {1, 4, 128, 112}, {0, 5, 64, 48},  {1, 5, 64, 48},   {1, 5, 128, 96},
      {0, 6, 64, 64},   {1, 6, 64, 64},  {4, 6, 32, 16},   {3, 6, 64, 40},  {0, 7, 128, 120}, {1, 7, 128, 96},
  };
  page p;
  const std::string zero = box(kIconSlot, 0, 200, 32, 232, 128, 0, 160, 32);  // "0" at x 0
  for (int b = 0x30; b <= 0x4D; ++b) {
    const icon& i = icons[b - 0x30];
    p.clear_list();
    CommandDraw(p.c, p.text(std::string{char(b), '0'}), 100, 200, ee_f32{0x40400000u}, EE_F32_ONE);
    const std::vector<drawn> got = sprites(p.c);
    ASSERT_EQ(got.size(), 2u) << std::hex << b;
    EXPECT_EQ(got[0].box, box(kIconSlot, 100, 200, 100 + i.width, 232, i.column * i.width, 32 * i.row,
                              i.column * i.width + i.width, 32 * i.row + 32))
        << std::hex << b;
    EXPECT_EQ(got[1].box, box(kIconSlot, 100 + i.advance, 200, 132 + i.advance, 232, 128, 0, 160, 32)) << std::hex << b;
    EXPECT_EQ(got[0].depth, 3.0f);
    EXPECT_EQ(got[0].alpha, 0x80u);
  }
  // Any other byte leaves a 32-pixel gap; an empty string draws nothing.
  for (const std::string s : {" 0", "/0", "N0", "\x80" "0"}) {
    p.clear_list();
    CommandDraw(p.c, p.text(s), 100, 200, EE_F32_ONE, EE_F32_ONE);
    const std::vector<drawn> got = sprites(p.c);
    ASSERT_EQ(got.size(), 1u) << s;
    EXPECT_EQ(got[0].box, box(kIconSlot, 132, 200, 164, 232, 128, 0, 160, 32)) << s;
  }
  p.clear_list();
  CommandDraw(p.c, p.text(""), 100, 200, EE_F32_ONE, EE_F32_ONE);
  EXPECT_TRUE(sprites(p.c).empty());
}

// A move's name: its 32-pixel row of the list's 512 x 512 picture, the whole width, at (x, y).
TEST(MoveList, SkillDrawsTheListsRow) {
  page p;
  for (int32_t list = 0; list < 2; ++list)
    for (int32_t row : {0, 1, 9, 15}) {
      p.clear_list();
      SkillDraw(p.c, row, list, 128, 160, ee_f32{0x40A00000u}, EE_F32_ONE);
      const std::vector<drawn> got = sprites(p.c);
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].box, box(kNameSlots[list], 128, 160, 640, 192, 0, 32 * row, 512, 32 * row + 32))
          << "list " << list << " row " << row;
      EXPECT_EQ(got[0].depth, 5.0f);
      EXPECT_EQ(got[0].alpha, 0x80u);
    }
}

// Opening: the side is pause_sub - 1, or the trainee's in training; the first move on top.
TEST(MoveList, OpeningTakesTheSideThatAsked) {
  struct row {
    uint32_t mode;
    uint8_t pause_sub;
    int32_t trainee;
    int32_t side;
  } rows[] = {{0, 1, 1, 0}, {0, 2, 0, 1}, {GAME_MODE_TRAINING, 2, 0, 0}, {GAME_MODE_TRAINING, 0, 1, 1}};
  for (const row& r : rows) {
    page p;
    p.mode(r.mode);
    p.pause_sub(r.pause_sub);
    p.c.st(kTraining, TrainingInfo::side, r.trainee);
    p.c.st_u32(core_addr(p.c, brc_sym_movelist_top), 4);
    p.clear_list();
    InstDisp(p.c, 0);
    const int32_t want_chara = r.side == 0 ? 5 : 2;
    EXPECT_EQ(p.word(brc_sym_inst_chara), want_chara) << r.mode << " " << int(r.pause_sub);
    EXPECT_EQ(p.side(), r.side);
    EXPECT_EQ(p.word(brc_sym_inst_pad), r.side);
    EXPECT_EQ(p.word(brc_sym_inst_chara1), 5);
    EXPECT_EQ(p.word(brc_sym_inst_chara2), 2);
    EXPECT_EQ(p.top(), 0);
    EXPECT_TRUE(draw_trace::trace(p.c).empty()) << "opening draws nothing";
  }
}

// The count: the kept character's, or 10 for character 2 with the variant bit; the page drawer gets
// the kept character every field.
TEST(MoveList, TheShownListsCount) {
  struct row {
    const char* what;
    int32_t pad;
    uint8_t variant;
    int16_t later0, later1;  // the characters after the page opened
    int32_t count;
    std::string title;  // the list drawn
  } rows[] = {
      {"side 0's own count", 0, 0, 5, 2, 8, "OBI FEN"},
      {"side 1's own count", 1, 0, 5, 2, 7, "TO VARNE"},
      {"character 2's variant", 1, 0x2, 5, 2, 10, "TIN VARNE"},
      {"another variant bit", 1, 0x1, 5, 2, 7, "TO VARNE"},
      {"the variant of character 2 only", 0, 0x2, 5, 2, 8, "OBI FEN"},
      {"the count kept from the opening", 0, 0, 7, 2, 8, "OBI FEN"},
      {"the variant by the character now", 1, 0x2, 5, 3, 7, "TO VARNE"},
  };
  for (const row& r : rows) {
    page p;
    p.open(r.pad);
    p.variant(uint32_t(r.pad), r.variant);
    p.characters(r.later0, r.later1);
    p.field();
    EXPECT_EQ(p.word(brc_sym_inst_count), r.count) << r.what;
    const std::vector<draw_trace::dc_text> lines = draw_trace::dc_texts(p.c);
    ASSERT_FALSE(lines.empty()) << r.what;
    EXPECT_EQ(lines[0].s, r.title) << r.what;
  }
}

// Down held: the top moves on the repeat's fields (the first, then every fourth from the 21st) and stops
// where the last five moves show; a page of five never scrolls, a list of three stays at 0.
TEST(MoveList, DownScrollsToTheLastPage) {
  struct row {
    const char* what;
    int16_t chara;
    std::vector<int32_t> moves;  // the fields (from 1) after which the top grew
  } rows[] = {
      {"10 moves stop at 5", 7, {1, 21, 25, 29, 33}},
      {"6 moves stop at 1", 3, {1}},
      {"5 moves never scroll", 2, {}},
      {"3 moves stay at 0", 4, {}},
  };
  for (const row& r : rows) {
    page p;
    p.characters(r.chara, 2);
    p.count_of(2, 5);
    p.count_of(4, 3);
    p.count_of(3, 6);
    p.open(0);
    std::vector<int32_t> grew;
    int32_t sounds = 0;
    for (int32_t f = 1; f <= 60; ++f) {
      const int32_t before = p.top();
      p.field(PAD_DOWN);
      if (p.top() != before) grew.push_back(f);
      sounds += int32_t(p.ear->heard().size());
      ASSERT_GE(p.top(), 0) << r.what;
    }
    EXPECT_EQ(grew, r.moves) << r.what;
    EXPECT_EQ(sounds, int32_t(r.moves.size())) << r.what << ": one sound a step";
  }
  // Up from 5 after a field without a direction: at once, then on the 21st field.
  page p;
  p.characters(7, 2);
  p.open(0);
  for (int32_t f = 0; f < 40; ++f) p.field(PAD_DOWN);
  ASSERT_EQ(p.top(), 5);
  p.field();
  p.ear->heard();
  std::vector<int32_t> tops;
  for (int32_t f = 0; f < 21; ++f) {
    p.field(PAD_UP);
    tops.push_back(p.top());
  }
  EXPECT_EQ(tops.front(), 4);
  EXPECT_EQ(tops[19], 4);
  EXPECT_EQ(tops[20], 3);
  EXPECT_EQ(p.ear->heard(), (std::vector<int32_t>{55, 55}));
}

// Left or Right newly pressed on either pad switches the list while neither Up nor Down is held: the
// other side's count, its names and the first move on top.
TEST(MoveList, SidesSwitchOnlyWithoutUpOrDown) {
  page p;
  p.characters(7, 2);
  p.open(0);
  p.field(PAD_DOWN);
  ASSERT_EQ(p.top(), 1);
  p.ear->heard();
  p.field(PAD_UP, PAD_RIGHT);
  EXPECT_EQ(p.side(), 0) << "Up held";
  p.field(PAD_DOWN, 0, 0, PAD_LEFT);
  EXPECT_EQ(p.side(), 0) << "Down held";
  p.field(0, 0, PAD_UP, PAD_RIGHT);
  EXPECT_EQ(p.side(), 1) << "Up on the other pad does not steer the page";
  EXPECT_EQ(p.top(), 0);
  EXPECT_EQ(p.ear->heard().back(), 55);
  p.field();
  EXPECT_EQ(p.word(brc_sym_inst_count), 7);
  const std::vector<drawn> names = [&] {
    std::vector<drawn> out;
    for (const drawn& d : sprites(p.c))
      if (d.box.rfind(std::to_string(kNameSlots[1]) + " ", 0) == 0) out.push_back(d);
    return out;
  }();
  ASSERT_EQ(names.size(), 5u) << "side 2's names";
  p.field(0, PAD_LEFT);
  EXPECT_EQ(p.side(), 0);
  p.field(0, PAD_LEFT);
  EXPECT_EQ(p.side(), 1) << "each press switches";
}

// Cross newly pressed on either pad closes the page with sound 59; held, it does nothing.
TEST(MoveList, CrossClosesThePage) {
  for (const bool pad1 : {false, true}) {
    page p;
    p.open(1);
    p.field(BUTTON_CROSS, 0, BUTTON_CROSS, 0);
    EXPECT_EQ(p.pause_sub(), 2) << "held, not newly pressed";
    if (pad1)
      p.field(0, 0, 0, BUTTON_CROSS);
    else
      p.field(0, BUTTON_CROSS);
    EXPECT_EQ(p.pause_sub(), 0);
    EXPECT_EQ(p.ear->heard(), std::vector<int32_t>{59});
  }
}

}  // namespace move_list_test

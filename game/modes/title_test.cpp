// The title's hidden sequences over the menus' Core with the real sound layer (the sounds read back
// from the driver's queue), and the title's table-only operations by what they leave and draw.
#include "game/modes/title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_sound_kit.h"
#include "game/draw/fonts.h"
#include "game/draw/text_kit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/title_menu.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"
#include "game/menus/rows/title_menu.h"
#include "game/modes/rows/title.h"
#include "game/records/rows/scenes.h"
#include "game/system/rows/jobs.h"

namespace title_test {

constexpr uint32_t kU = 0x1000, kR = 0x2000, kD = 0x4000, kL = 0x8000, kStart = 0x800, kCircle = 0x20;

// The matcher's Core: the voice packs that answer its sounds, the unlock level and the event byte
// as given, no press held over.
struct matcher : menu_kit::menu_core {
  battle_kit::sound_rig sounds{t};
  matcher(uint8_t level, uint8_t event = 0, bool hidden_pack = false) {
    c.st(brc_sym_userinfo, UserInfo::phase, level);
    c.st(brc_sym_sc, SystemControl::event, event);
    c.st(brc_sym_sc, SystemControl::hidden_pack, uint8_t(hidden_pack ? 1 : 0));
    c.st_u32(brc_sym_LimitStatus, 0xEE);
  }
  // One field of the matcher with these presses on pad 0 and pad 1.
  void field(uint32_t pad0, uint32_t pad1 = 0) {
    press(0, pad0);
    press(1, pad1);
    chk_kakusicmd(c, 0);
  }
  void presses(std::initializer_list<uint32_t> keys) {
    for (uint32_t k : keys) field(k);
  }
  int32_t position(uint32_t table) { return c.ld_s32(core_addr(c, brc_sym_TitleHidden) + 4 * table); }
  uint8_t level() { return c.ld(brc_sym_userinfo, UserInfo::phase); }
  uint8_t event() { return c.ld(brc_sym_sc, SystemControl::event); }
  bool limits_applied() { return c.ld_u32(brc_sym_LimitStatus) != 0xEE; }
};

// Each sequence completed by Start at the levels that matter: what the level becomes, the event
// byte, the sound, and the positions (both back to the start on an accepted sequence).
TEST(Title, HiddenSequencesByLevel) {
  struct row {
    const char* what;
    bool second;  // LULR, else RLRD
    uint8_t level, event;
    bool hidden_pack;
    uint8_t level_after, event_after;
    std::vector<std::string> sound;
    int32_t first_after, second_after;
  };
  const row rows[] = {
      {"RLRD at level 0", false, 0, 0, false, 1, 1, {"v0:12"}, 0, 0},
      {"RLRD at level 1 does nothing", false, 1, 0, false, 1, 0, {}, 5, 0},
      {"RLRD at level 0 with the event byte 1 does nothing", false, 0, 1, false, 0, 1, {}, 5, 0},
      {"RLRD at level 2 refuses", false, 2, 0, false, 2, 0, {"v0:1"}, 5, 0},
      {"RLRD at level 2 refuses in the hidden pack", false, 2, 0, true, 2, 0, {"v0:31"}, 5, 0},
      {"LULR at level 0", true, 0, 0, false, 2, 2, {"v1:12"}, 0, 0},
      {"LULR at level 1", true, 1, 0, false, 2, 2, {"v1:12"}, 0, 0},
      {"LULR at level 4 keeps it", true, 4, 0, false, 4, 0, {"v1:19"}, 0, 5},
      {"LULR at level 2 refuses in the hidden pack", true, 2, 0, true, 2, 0, {"v0:31"}, 0, 5},
  };
  for (const row& r : rows) {
    matcher m(r.level, r.event, r.hidden_pack);
    if (r.second) {
      m.presses({kL, kU, kL, kR});
    } else {
      m.presses({kR, kL, kR, kD});
    }
    EXPECT_EQ(m.position(r.second ? 1 : 0), 4) << r.what;
    EXPECT_TRUE(m.sounds.sent().empty()) << r.what;
    m.field(kStart);
    EXPECT_EQ(m.level(), r.level_after) << r.what;
    EXPECT_EQ(m.event(), r.event_after) << r.what;
    EXPECT_EQ(m.sounds.sent(), r.sound) << r.what;
    EXPECT_EQ(m.position(0), r.first_after) << r.what;
    EXPECT_EQ(m.position(1), r.second_after) << r.what;
    EXPECT_EQ(m.limits_applied(), r.level_after != r.level || r.event_after != r.event) << r.what;
  }
}

// The presses of both pads count as one; a press that misses resets its own table only; Start with
// another button completes nothing; no press leaves everything; reset puts both back.
TEST(Title, HiddenSequencePresses) {
  matcher split(0);
  split.field(kR);
  split.field(0, kL);
  split.field(kR);
  split.field(0, kD);
  split.field(0, kStart);
  EXPECT_EQ(split.level(), 1) << "a sequence over both pads";

  matcher miss(0);
  miss.presses({kR, kL});  // RLRD at 2, LULR at 1 (its L)
  EXPECT_EQ(miss.position(0), 2);
  EXPECT_EQ(miss.position(1), 1);
  miss.field(kU);  // LULR's next, RLRD's miss
  EXPECT_EQ(miss.position(0), 0);
  EXPECT_EQ(miss.position(1), 2);
  miss.field(0);
  EXPECT_EQ(miss.position(1), 2) << "a field without presses changes nothing";

  matcher both(0);
  both.presses({kR, kL, kR, kD});
  both.field(kStart | kCircle);
  EXPECT_EQ(both.level(), 0);
  EXPECT_EQ(both.position(0), 5) << "the press shares Start's bit, so it moves on without completing";
  EXPECT_TRUE(both.sounds.sent().empty());
  both.field(kStart);
  EXPECT_EQ(both.level(), 0) << "past the end";
  EXPECT_EQ(both.position(0), 0);

  chk_kakusicmd(miss.c, 1);
  EXPECT_EQ(miss.position(1), 0);
}

// The table-only operations: the title block forgotten, the arcade's streak and stage flags cleared,
// the V S entry refused while a pad is not ready, and a menu table drawn with its cursor.
TEST(Title, TableOnlyOperations) {
  menu_kit::menu_core m;
  m.c.st_u32(core_addr(m.c, brc_sym_op_file), 0x1234560);
  TitleClose(m.c);
  EXPECT_EQ(m.c.ld_u32(core_addr(m.c, brc_sym_op_file)), 0u);

  m.c.st(brc_sym_g_info, GameInfo::arcade_streak, int8_t(5));
  m.c.st(brc_sym_g_info, GameInfo::entry_side.at(0), uint8_t(0x1F));
  m.c.st(brc_sym_g_info, GameInfo::entry_side.at(1), uint8_t(0x03));
  m.c.st(brc_sym_g_info, GameInfo::byte_66.at(0), uint8_t(4));
  VsCpuInit(m.c);
  EXPECT_EQ(m.c.ld(brc_sym_g_info, GameInfo::arcade_streak), 0);
  EXPECT_EQ(m.c.ld(brc_sym_g_info, GameInfo::entry_side.at(0)), 0);
  EXPECT_EQ(m.c.ld(brc_sym_g_info, GameInfo::entry_side.at(1)), 0);
  EXPECT_EQ(m.c.ld(brc_sym_g_info, GameInfo::byte_66.at(0)), 4) << "the stage count is not VsCpuInit's";

  for (const auto& [ready0, ready1, entry, answer] :
       std::vector<std::tuple<int, int, int32_t, int32_t>>{{1, 1, 1, 0}, {0, 1, 1, 1}, {1, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 2, 0}}) {
    m.c.st(brc_sym_sc, SystemControl::pad_ready.at(0), uint8_t(ready0));
    m.c.st(brc_sym_sc, SystemControl::pad_ready.at(1), uint8_t(ready1));
    EXPECT_EQ(vschk(m.c, entry), answer) << ready0 << ready1 << " entry " << entry;
  }
}

// select_disp draws the table it is given: each entry's text at its place in DC font 2 at depth 4,
// only the cursor's entry in the bright shade.
TEST(Title, SelectDispDrawsTheTableWithItsCursor) {
  constexpr text_kit::dc_cells kCells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
  constexpr uint32_t kTable = 0x1C30000, kTexts = kTable + 0x100;  // clear of the rows
  menu_kit::menu_core m;
  text_kit::dc_fonts(m.c, kCells, 0x1900000, 360);
  const char* const texts[MODE_ITEMS] = {"A", "BB", "C C", "D", "E", "F", "G", "H"};
  for (uint32_t i = 0; i < uint32_t(MODE_ITEMS); ++i) {
    const uint32_t text = kTexts + 0x10 * i;
    for (uint32_t k = 0; texts[i][k] != 0; ++k) m.c.st_u8(text + k, uint8_t(texts[i][k]));
    const uint32_t row = ModeItems::item.at(i).in(kTable);
    m.c.st(row, ModeItem::text, text);
    m.c.st(row, ModeItem::x, int32_t(100 + 10 * i));
    m.c.st(row, ModeItem::y, int32_t(50 + 30 * i));
  }
  select_disp(m.c, 2, kTable);
  std::vector<draw_trace::dc_text> want;
  for (uint32_t i = 0; i < uint32_t(MODE_ITEMS); ++i)
    want.push_back({texts[i], 2, float(100 + 10 * i), float(50 + 30 * i), i == 2 ? 0x80u : 0x30u, 4});
  EXPECT_EQ(draw_trace::dc_texts(m.c), want);
}

}  // namespace title_test

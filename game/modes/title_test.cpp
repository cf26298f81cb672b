// The title's hidden sequences over the menus' Core with the real sound layer (the sounds read back
// from the driver's queue), the title's table-only operations by what they leave and draw, and the
// title's jobs from the boot over the screens' kit.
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
#include "testing/screen_kit.h"
#include "game/system/rows/fight_jobs.h"
#include "game/records/rows/player.h"
#include "game/system/rows/game_info.h"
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

// ---- The title's jobs over the screens' kit: the boot, the title kit's title file, the real menu ----

class TitleJobs : public screen_kit::screen_test {
 protected:
  // Booted to job 6 with the title flags given; then the set-up and load to the main job's first field.
  void open_title(uint32_t flags) {
    ASSERT_NO_FATAL_FAILURE(open_screen());
    c().st_u32(core_addr(c(), brc_sym_TitleFlags), flags);
    watch("flags", core_addr(c(), brc_sym_TitleFlags));
    watch("idle", core_addr(c(), brc_sym_TitleIdle));
    watch("choice", core_addr(c(), brc_sym_TitleChoice));
    const auto loaded = run_until([](const screen_kit::field_record& r) { return r.job == 8; }, 20);
    ASSERT_FALSE(loaded.empty());
    ASSERT_EQ(loaded.back().job, 8);
  }
  uint32_t flags() { return c().ld_u32(core_addr(c(), brc_sym_TitleFlags)); }
  // The title pictures a field drew, by slot.
  static std::vector<int32_t> pictures(const screen_kit::field_record& r) {
    std::vector<int32_t> out;
    for (const draw_trace::prim& p : r.prims)
      if (p.slot >= 48 && p.slot <= 52) out.push_back(p.slot);
    return out;
  }
  const std::vector<int32_t> kAllPictures = {48, 49, 50, 51, 52};
};

// The first title after the boot shows nothing: its main job's first field sets flags 0x1 and 0x8,
// and SkipTitle takes 0x8 for the opening (job 4) at once.
TEST_F(TitleJobs, FirstTitleHandsOverToTheOpening) {
  ASSERT_NO_FATAL_FAILURE(open_title(0));
  const screen_kit::field_record first = step();
  EXPECT_EQ(first.job, 4);
  EXPECT_TRUE(first.logged("job 8 -> 4")) << ::testing::PrintToString(first.log);
  EXPECT_EQ(first.word("flags"), int64_t(TITLE_FLAG_STARTED));
  EXPECT_EQ(first.word("choice"), 2);
  EXPECT_TRUE(pictures(first).empty());
}

// The set-up's ways on by the flags, in the main job's first field and the next: 0x4 runs the set-up
// once more (its flag cleared), 0x2 the ranking (job 10, 0x2 and 0x4 cleared), else the menu in the
// same field with the title pictures and the idle count from 0.
TEST_F(TitleJobs, SetUpByFlags) {
  struct row {
    uint32_t flags;
    int32_t job, step;  // after the first field
    uint32_t flags_after;
    bool menu;  // the pictures drawn in the first field
  };
  const row rows[] = {
      {0x5, 8, 0, 0x1, false},
      {0x7, 8, 0, 0x3, false},
      {0x3, 10, 0, 0x1, false},
      {0x1, 8, 1, 0x1, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.flags);
    if (&r != rows) core_host_close(&host_);
    ASSERT_NO_FATAL_FAILURE(open_title(r.flags));
    const screen_kit::field_record first = step();
    EXPECT_EQ(first.job, r.job);
    if (r.job == 8) {
      EXPECT_EQ(first.step, r.step);
    }
    EXPECT_EQ(uint32_t(first.word("flags")), r.flags_after);
    EXPECT_EQ(pictures(first), r.menu ? kAllPictures : std::vector<int32_t>{});
    if (r.flags == 0x5) {
      const screen_kit::field_record again = step();
      EXPECT_EQ(again.step, 1) << "the repeated set-up goes on to the menu";
      EXPECT_EQ(pictures(again), kAllPictures);
    }
  }
}

// Nobody at the pads: the idle count rises by two a field once the 15-field fade-in has ended; the
// demo is chosen in the 601st such field; then twenty leaving fields with the pictures, the fade-out
// (15 fields and the one that finds it ended), and the hand-over: the fight-control word cleared,
// SkipTitle to this turn's opening (flag 0x8 taken, no demo fight set up).
TEST_F(TitleJobs, IdleTurnToTheAttract) {
  ASSERT_NO_FATAL_FAILURE(open_title(TITLE_FLAG_STARTED | TITLE_FLAG_OPENING));
  trace_draws = false;
  c().st_u32(core_addr(c(), brc_sym_SlowMotion), 7);
  const std::vector<screen_kit::field_record> fields =
      run_until([](const screen_kit::field_record& r) { return r.job != 8; }, 800);
  ASSERT_FALSE(fields.empty());
  int32_t still = 0, counted = 0, chosen = -1;
  for (size_t k = 0; k < fields.size(); ++k) {
    const int64_t before = k == 0 ? 0 : fields[k - 1].word("idle");
    if (chosen < 0 && fields[k].word("idle") == before) ++still;
    if (chosen < 0 && fields[k].word("idle") == before + 2) ++counted;
    if (chosen < 0 && fields[k].word("choice") == 2) chosen = int32_t(k);
  }
  EXPECT_EQ(still, 15) << "no count while the fade-in runs";
  EXPECT_EQ(counted, 601);
  ASSERT_GT(chosen, 0);
  EXPECT_EQ(fields[size_t(chosen) - 1].word("idle"), 1200) << "not in the 600th";
  EXPECT_EQ(fields[size_t(chosen)].step, 2);
  const size_t leaving = fields.size() - 1 - size_t(chosen);
  EXPECT_EQ(leaving, 20u + 15u + 1u + 1u);
  EXPECT_EQ(fields[size_t(chosen) + 20].step, 3) << "the fade-out asked in the twentieth";
  EXPECT_EQ(fields[fields.size() - 2].step, 4);
  EXPECT_EQ(fields.back().job, 4);
  EXPECT_EQ(flags(), TITLE_FLAG_STARTED);
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_SlowMotion)), 0u);
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_PlayerCharacterId)), 0u) << "no demo fight set up";
}

// The demo's moment with buttons held (KR): L1+R1 on either pad (port 0 first) turns it into the watch
// mode, and above unlock level 2 R2 (with L2: 4, else 2) and Triangle (1) or else Square (2) choose
// the opponents' versions. JP: always the demo.
TEST_F(TitleJobs, WatchButtonsAtTheDemo) {
  constexpr uint32_t kL2 = 0x1, kR2 = 0x2, kL1 = 0x4, kR1 = 0x8, kTri = 0x10, kSq = 0x80;
  struct row {
    uint32_t pad0, pad1;
    uint8_t level;
    bool watch;
    int32_t version, kind;
  };
  const row rows[] = {
      {kL1 | kR1, 0, 0, true, 0, 0},
      {kL1, kL1 | kR1 | kTri, 3, true, 1, 0},
      {kL1 | kR1 | kR2 | kTri, 0, 2, true, 0, 0},
      {kL1 | kR1 | kR2, 0, 3, true, 0, 2},
      {kL1 | kR1 | kR2 | kL2 | kSq, 0, 3, true, 2, 4},
      {kL1 | kR1 | kTri | kSq, 0, 4, true, 1, 0},
      {kL1 | kR2, kR1, 3, false, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.pad0 << " " << r.pad1 << " level " << int(r.level));
    if (&r != rows) core_host_close(&host_);
    ASSERT_NO_FATAL_FAILURE(open_title(TITLE_FLAG_STARTED));
    trace_draws = false;
    run(20);
    c().st(brc_sym_userinfo, UserInfo::phase, r.level);
    c().st(brc_sym_g_info, GameInfo::watch, 9);
    c().st(brc_sym_g_info, GameInfo::kind_mode, 9);
    c().st_u32(core_addr(c(), brc_sym_TitleIdle), uint32_t(TITLE_IDLE_LIMIT));
    const screen_kit::field_record f = step({r.pad0, r.pad1});
    const bool watch = BRC_KR && r.watch;
    EXPECT_EQ(f.word("choice"), watch ? 5 : 2);
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::mode) == GAME_MODE_WATCH, watch);
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::watch), watch ? r.version : 9);
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::kind_mode), watch ? r.kind : 9);
  }
}

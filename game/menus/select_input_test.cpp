#include "game/menus/select_input.h"
#include "game/menus/select_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/player.h"
#include "game/draw/draw_kit.h"
#include "game/draw/textures.h"
#include "game/menus/credit.h"
#include "game/menus/menu_common.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/select.h"
#include "game/menus/rows/select_draw.h"
#include "game/menus/rows/select_input.h"
#include "game/modes/modes_kit.h"
#include "game/modes/training.h"
#include "game/records/rows/info.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/userinfo.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/textures.h"
#include "game/records/rows/player.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "testing/draw_trace.h"

namespace select_input_test {

constexpr uint32_t kFile = 0x1900000;      // the linked select file: a bust-up set address per id
constexpr uint32_t kBusts = 0x1910000;     // id k's bust-up picture at kBusts + 0x1000 k
constexpr int16_t kIds = 19;

// A layout where Left, Up, Right and Down from id k lead to k - 1, k - 2, k + 1 and k + 2 (wrapping
// over 1..19), so the id reached names the direction read.
int8_t neighbour(int32_t id, int32_t k) {
  static constexpr int32_t step[4] = {-1, -2, 1, 2};
  return int8_t((id - 1 + step[k] + kIds) % kIds + 1);
}

// Step 4 of a select on a fight kit's memory: the select's words, the random box's tables, a layout,
// a select file of tiny bust-ups, the sound rig, the handicap fake; g_info's mode word and sel_mode
// both `mode`, both sides choosing with their cursors on `at0`, `at1`.
struct select_rig : battle_kit::fight {
  battle_kit::sound_rig sound{t};
  // The sides whose handicap display ran in a field: disp_hande copies the side's handicap into
  // g_info each time it runs, so a sentinel there tells.
  std::vector<int32_t> handicap_shown(uint32_t held0, uint32_t pressed0, uint32_t held1 = 0, uint32_t pressed1 = 0) {
    for (uint32_t s = 0; s < 2; ++s) c.st(brc_sym_g_info, GameInfo::handicap.at(s), kNoHandicap);
    sides(held0, pressed0, held1, pressed1);
    std::vector<int32_t> out;
    for (uint32_t s = 0; s < 2; ++s)
      if (c.ld(brc_sym_g_info, GameInfo::handicap.at(s)) != kNoHandicap) out.push_back(int32_t(s));
    return out;
  }
  static constexpr int32_t kNoHandicap = -5;

  explicit select_rig(uint32_t mode = 1, int16_t at0 = 1, int16_t at1 = 2) {
    for (auto row : {brc_sym_sel_chara, brc_sym_sel_state, brc_sym_sel_color, brc_sym_sel_hande, brc_sym_sel_time,
                     brc_sym_sel_lock, brc_sym_sel_reload, brc_sym_sel_zoom, brc_sym_sel_file, brc_sym_randsel_pos,
                     brc_sym_randsel_avail, brc_sym_randsel_hist, brc_sym_sel_layout_0, brc_sym_sel_rising_y})
      t.place(row);
    t.place(brc_sym_sel_mode);
    t.place(brc_sym_sel_layout);
    t.place(brc_sym_pal_pending);
    draw_kit::place_textures(t);
    const uint32_t layout = core_addr(c, brc_sym_sel_layout_0);
    for (int32_t id = 1; id <= kIds; ++id)
      for (uint32_t k = 0; k < 4; ++k)
        c.st(SelectLayout::id_from_1.at(uint32_t(id - 1)).in(layout), SelectMoves::to.at(k), neighbour(id, int32_t(k)));
    c.st_u32(core_addr(c, brc_sym_sel_layout), layout);
    for (uint32_t id = 1; id <= 18; ++id) {
      draw_kit::plain_image(c, kBusts + 0x1000 * id, 4, 4);
      c.st(kFile, SelectFile::bust_from_1.at(id - 1), kBusts + 0x1000 * id);
    }
    c.st_u32(core_addr(c, brc_sym_sel_file), kFile);
    for (uint32_t i = 0; i < 114; ++i) c.st(core_addr(c, brc_sym_randsel_avail), RandSelAvail::byte.at(i), uint8_t(1));
    for (uint32_t k = 0; k < 10; ++k) c.st(core_addr(c, brc_sym_randsel_hist), RandSelHist::pick.at(k), -1);
    c.st_u32(core_addr(c, brc_sym_sel_rising_y), 0x43200000);  // 160.0: no character index
    c.st(brc_sym_g_info, GameInfo::mode, mode);
    c.st_u32(core_addr(c, brc_sym_sel_mode), mode);
    set(brc_sym_sel_chara, 0, at0);
    set(brc_sym_sel_chara, 1, at1);
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(core_addr(c, brc_sym_sel_hande), SelectWords::side.at(s), 8);
      c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s), int16_t(0));
    }
    c.st(brc_sym_sc, SystemControl::stage_choice, uint8_t(0xFF));
  }
  template <class Row>
  void set(Row row, int32_t side, int16_t v) { c.st(core_addr(c, row), SelectHalves::side.at(uint32_t(side)), v); }
  template <class Row>
  int16_t get(Row row, int32_t side) { return c.ld(core_addr(c, row), SelectHalves::side.at(uint32_t(side))); }
  int16_t at(int32_t side) { return get(brc_sym_sel_chara, side); }
  int16_t state(int32_t side) { return get(brc_sym_sel_state, side); }
  int16_t colour(int32_t side) { return get(brc_sym_sel_color, side); }
  uint32_t sel_mode() { return c.ld_u32(core_addr(c, brc_sym_sel_mode)); }
  // One field of step 4's sides: side 1's pad, then side 2's; the sounds asked for.
  std::vector<std::string> sides(uint32_t held0, uint32_t pressed0, uint32_t held1 = 0, uint32_t pressed1 = 0) {
    pad(0, held0, pressed0);
    pad(1, held1, pressed1);
    SelectExecuteByPlayerSide(c, 0);
    SelectExecuteByPlayerSide(c, 1);
    return sound.sent();
  }
  uint32_t seed() { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  void history(std::initializer_list<int32_t> picks, int32_t pos) {
    uint32_t k = 0;
    for (int32_t p : picks) c.st(core_addr(c, brc_sym_randsel_hist), RandSelHist::pick.at(k++), p);
    c.st_u32(core_addr(c, brc_sym_randsel_pos), uint32_t(pos));
  }
  std::vector<int32_t> history() {
    std::vector<int32_t> out;
    for (uint32_t k = 0; k < 10; ++k) out.push_back(c.ld(core_addr(c, brc_sym_randsel_hist), RandSelHist::pick.at(k)));
    return out;
  }
  // Only the given character indexes of an availability row are offered.
  void offer(uint32_t row, std::initializer_list<uint32_t> indexes) {
    for (uint32_t i = 0; i < 19; ++i) c.st(core_addr(c, brc_sym_randsel_avail), RandSelAvail::byte.at(19 * row + i), uint8_t(0));
    for (uint32_t i : indexes) c.st(core_addr(c, brc_sym_randsel_avail), RandSelAvail::byte.at(19 * row + i), uint8_t(1));
  }
};

// A held direction moves the cursor in fields 1, 21, 25 and 29 of the hold, each move with sound 55,
// the side's icon highlight back to 0 and its bust-up reload count 2; the id reached is the layout's
// neighbour in that direction (Left before Up before Right before Down). A locked side does not
// move, and a released pad starts its count again.
TEST(SelectInput, CursorMovesWithTheMenuRepeat) {
  select_rig f(3, 5, 9);
  std::vector<int32_t> moved;
  for (int32_t field = 1; field <= 30; ++field) {
    f.c.st(core_addr(f.c, brc_sym_sel_zoom), SelectWords::side.at(0), 100);
    const int16_t was = f.at(0);
    const std::vector<std::string> sounds = f.sides(PAD_RIGHT | PAD_DOWN, 0);
    if (f.at(0) != was) {
      moved.push_back(field);
      EXPECT_EQ(f.at(0), neighbour(was, 2)) << "Right, not Down";
      EXPECT_EQ(sounds, std::vector<std::string>{"55"});
      EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_sel_zoom), SelectWords::side.at(0)), 0);
      EXPECT_EQ(f.get(brc_sym_sel_reload, 0), 2);
    } else {
      EXPECT_TRUE(sounds.empty()) << field;
    }
  }
  EXPECT_EQ(moved, (std::vector<int32_t>{1, 21, 25, 29}));
  EXPECT_EQ(f.at(1), 9) << "side 2's pad held nothing";
  struct Case {
    uint32_t held;
    int32_t k;
  };
  for (const Case& k : {Case{PAD_LEFT | PAD_UP, 0}, Case{PAD_UP | PAD_DOWN, 1}, Case{PAD_DOWN, 3}}) {
    f.sides(0, 0);  // released: the next hold moves at once
    const int16_t was = f.at(0);
    f.sides(k.held, 0);
    EXPECT_EQ(f.at(0), neighbour(was, k.k)) << k.held;
  }
  f.sides(0, 0);
  f.c.st(core_addr(f.c, brc_sym_sel_lock), SelectWords::side.at(0), 1);
  const int16_t was = f.at(0);
  EXPECT_TRUE(f.sides(PAD_LEFT, 0).empty());
  EXPECT_EQ(f.at(0), was) << "locked";
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 0) << "a locked side does not count";
}

// The decision buttons by priority (Circle, Cross, Square, Triangle, Start), the choice entered for
// the fight with sound 57; the same character in the same colour as the decided opponent takes 5.
TEST(SelectInput, DecisionButtonsPickTheColour) {
  struct Case {
    uint32_t pressed;
    int16_t colour;
  };
  const Case cases[] = {{BUTTON_CIRCLE | BUTTON_CROSS, 0}, {BUTTON_CROSS | BUTTON_START, 1},
                        {BUTTON_SQUARE | BUTTON_TRIANGLE, 2}, {BUTTON_TRIANGLE, 3}, {BUTTON_START, 4}};
  for (const Case& k : cases) {
    select_rig f(1, 7, 2);
    EXPECT_EQ(f.sides(PAD_LEFT | k.pressed, k.pressed), std::vector<std::string>{"57"}) << k.pressed;
    EXPECT_EQ(f.state(0), SELECT_DECIDED);
    EXPECT_EQ(f.colour(0), k.colour);
    EXPECT_EQ(f.at(0), 7) << "no move in the field of a decision";
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0)), 7);
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::side_state.at(0)), uint8_t(k.colour));
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::byte_34.at(0)), 1);
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::over_mark.at(0)), 7);
    EXPECT_EQ(f.state(1), 0) << "side 2 is not playing";
  }
  // A mirror: side 2 decides KY in colour 1, side 1 then KY in colour 1 too.
  select_rig f(3, 2, 2);
  f.sides(0, 0, 0, BUTTON_CROSS);
  EXPECT_EQ(f.colour(1), 1);
  f.sides(0, BUTTON_CROSS);
  EXPECT_EQ(f.colour(0), 5);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::side_state.at(0)), 5);
  // Same character, other colour: kept.
  select_rig g(3, 2, 2);
  g.sides(0, 0, 0, BUTTON_CROSS);
  g.sides(0, BUTTON_SQUARE);
  EXPECT_EQ(g.colour(0), 2);
}

// The variant byte by unlock level and R2/L2 held on the deciding pad: below level 3 untouched; from
// 3 normal without R2, 2 with R2, 4 (KY) or 6 (others) with R2 and L2.
TEST(SelectInput, VariantsByUnlockLevelAndShoulderButtons) {
  struct Case {
    uint8_t level;
    uint32_t held;
    int16_t id;
    uint8_t variant;
  };
  const Case cases[] = {{2, BUTTON_R2 | BUTTON_L2, 5, 7}, {3, 0, 5, 0},          {3, BUTTON_L2, 5, 0},
                        {3, BUTTON_R2, 5, 2},             {5, BUTTON_R2 | BUTTON_L2, 2, 4}, {4, BUTTON_R2 | BUTTON_L2, 5, 6}};
  for (const Case& k : cases) {
    select_rig f(3, 1, k.id);
    f.c.st(brc_sym_userinfo, UserInfo::phase, k.level);
    f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), uint8_t(7));
    f.sides(0, 0, k.held | BUTTON_CIRCLE, BUTTON_CIRCLE);
    EXPECT_EQ(f.c.ld(brc_sym_userinfo, UserInfo::character_kind.at(1)), k.variant)
        << "level " << int(k.level) << " held " << k.held << " id " << k.id;
  }
}

// R1 after deciding cancels (sound 59, the choice and g_info's entry bytes cleared); before deciding
// in versus it goes to the handicap, which disp_hande sees as (side, 0) in every field the side's
// state is not 1; outside versus there is no handicap.
TEST(SelectInput, R1CancelsAfterDecidingAndLowersTheHandicapBefore) {
  select_rig f(GAME_MODE_VERSUS | 3, 4, 6);
  EXPECT_EQ(f.handicap_shown(0, BUTTON_CIRCLE), (std::vector<int32_t>{0, 1}));
  for (uint32_t s = 0; s < 2; ++s) EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::handicap.at(s)), 8) << s;
  for (uint32_t s = 0; s < 2; ++s) f.c.st(brc_sym_g_info, GameInfo::handicap.at(s), select_rig::kNoHandicap);
  EXPECT_EQ(f.sides(BUTTON_R1, BUTTON_R1), std::vector<std::string>{"59"});
  EXPECT_EQ(f.state(0), 0);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::byte_34.at(0)), 0);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::over_mark.at(0)), 0);
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0)), 0);
  EXPECT_NE(f.c.ld(brc_sym_g_info, GameInfo::handicap.at(1)), select_rig::kNoHandicap);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::handicap.at(0)), select_rig::kNoHandicap) << "a decided side's field is its cancel";
  // Choosing again: R1 lowers side 2's handicap 8 -> 7 -> ... -> 1 -> 8.
  std::vector<int32_t> levels;
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(f.sides(0, 0, BUTTON_R1, BUTTON_R1), std::vector<std::string>{"55"});
    levels.push_back(f.c.ld(brc_sym_g_info, GameInfo::handicap.at(1)));
  }
  EXPECT_TRUE(f.sides(0, 0, BUTTON_R1 | BUTTON_L1, BUTTON_R1 | BUTTON_L1).empty()) << "R1 with L1 changes nothing";
  EXPECT_EQ(levels, (std::vector<int32_t>{7, 6, 5, 4, 3, 2, 1, 8, 7}));
  EXPECT_EQ(f.state(1), 0) << "R1 decides nothing";
  // A state of 1 (the choice flash over) shows no handicap.
  f.set(brc_sym_sel_state, 1, 1);
  f.c.st_u32(core_addr(f.c, brc_sym_sel_mode), uint32_t(GAME_MODE_VERSUS | 2));
  EXPECT_TRUE(f.handicap_shown(0, 0, 0, 0).empty());
  select_rig arcade(3);
  EXPECT_TRUE(arcade.handicap_shown(0, BUTTON_R1).empty());
}

// Start on an idle pad joins an arcade select (sel_mode 3 or less) whose credit waits for it: the
// credit starts playing, the side is no longer a computer, the countdown is back at 20 and the side's
// bit is in sel_mode. Above 3 (versus, training ...) nothing joins; the idle side is a computer
// except in training and replay mode, and the human-side byte follows the two computer bytes.
TEST(SelectInput, JoiningOnlyInAnArcadeSelect) {
  struct Case {
    uint32_t mode;
    int32_t credit;
    bool joins;
    uint8_t cpu;
  };
  const Case cases[] = {{1, CREDIT_WAITING, true, 0},
                        {1, CREDIT_CONTINUE, false, 1},
                        {GAME_MODE_VERSUS | 1, CREDIT_WAITING, false, 1},
                        {GAME_MODE_SURVIVAL | 1, CREDIT_WAITING, false, 1},
                        {GAME_MODE_STORY | 1, CREDIT_WAITING, false, 1},
                        {GAME_MODE_TRAINING | 1, CREDIT_WAITING, false, 0},
                        {GAME_MODE_REPLAY | 1, CREDIT_WAITING, false, 0}};
  for (const Case& k : cases) {
    select_rig f(k.mode);
    const uint32_t credits = f.t.place(brc_sym_CreditState);
    const uint32_t credit = CreditStates::side.at(1).in(credits);
    f.c.st(credit, CreditState::state, k.credit);
    f.c.st_u32(core_addr(f.c, brc_sym_sel_time), uint32_t(-1));
    f.c.st(brc_sym_g_info, GameInfo::over.at(0), uint8_t(0));
    f.c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(7));
    f.sides(0, 0, BUTTON_START, BUTTON_START);
    EXPECT_EQ(f.sel_mode(), k.joins ? (k.mode | 2) : k.mode) << k.mode;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::mode), k.joins ? (k.mode | 2) : k.mode) << "the credit's join";
    EXPECT_EQ(f.c.ld(credit, CreditState::state), k.joins ? CREDIT_PLAYING : k.credit) << k.mode;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::over.at(1)), k.cpu) << k.mode;
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_sel_time)), k.joins ? 20 : -1) << k.mode;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::player_side), k.cpu == 1 ? 0 : 7) << k.mode;
    EXPECT_EQ(f.c.ld(credit, CreditState::state), k.joins ? CREDIT_PLAYING : k.credit) << k.mode;
  }
}

// Training with side 1 alone: once side 1's choice has flashed (state 1), side 2 is chosen with side
// 1's pad: its cursor moves and decides, colour by the button. While side 1's state is 4 (the flash
// running) side 1's pad does not reach side 2. L1 on the trainee's pad picks the stage of the cursor
// it drives.
TEST(SelectInput, TheIdleSideIsHandedToThePlayingPad) {
  select_rig f(GAME_MODE_TRAINING | 1, 3, 8);
  f.c.st(battle_kit::fight::kTraining, TrainingInfo::side, 0);
  f.sides(0, BUTTON_CIRCLE);
  ASSERT_EQ(f.state(0), SELECT_DECIDED);
  f.sides(PAD_RIGHT, 0);
  EXPECT_EQ(f.at(1), 8) << "side 1 decided at 4: no hand-over yet";
  f.set(brc_sym_sel_state, 0, 1);
  f.sides(0, 0);
  f.sides(PAD_RIGHT, 0);
  EXPECT_EQ(f.at(1), neighbour(8, 2));
  f.sides(0, 0, BUTTON_SQUARE, BUTTON_SQUARE);
  EXPECT_EQ(f.state(1), 0) << "side 2's own pad does nothing";
  f.sides(0, BUTTON_L1);
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::stage_choice), uint8_t(neighbour(8, 2))) << "the dummy's cursor";
  f.sides(BUTTON_SQUARE, BUTTON_SQUARE);
  EXPECT_EQ(f.state(1), SELECT_DECIDED);
  EXPECT_EQ(f.colour(1), 2);
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1)), neighbour(8, 2));
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::over.at(1)), 0) << "the dummy is no computer";
  // Versus: each side's own L1 and cursor.
  select_rig v(GAME_MODE_VERSUS | 3, 12, 19);
  v.sides(0, 0, 0, BUTTON_L1);
  EXPECT_EQ(v.c.ld(brc_sym_sc, SystemControl::stage_choice), 19) << "a random stage";
  select_rig a(3, 12, 19);
  a.sides(0, BUTTON_L1);
  EXPECT_EQ(a.c.ld(brc_sym_sc, SystemControl::stage_choice), 0xFF) << "no stage choice in arcade";
}

// Deciding on the random box draws the character at once and loads its bust-up when the reload
// count was 1; the count drops either way.
TEST(SelectInput, TheRandomBoxDrawsAtOnce) {
  select_rig f(1, SELECT_RANDOM_BOX, 2);
  f.set(brc_sym_sel_reload, 0, 1);
  f.offer(0, {13});
  const uint32_t used = core_addr(f.c, brc_sym_pal_used);
  f.c.st_u32(used + 4 * 32, 0xAAAA);  // palette 32's word, past the 32 in-use words
  const uint32_t other = pxf_slot_at(f.c, SELECT_BUST_SLOT + 1);
  f.c.st(other, PxfSlot::area_offset, 9);
  const uint32_t seed = f.seed();
  ASSERT_EQ(brc_test::trap_what([&] { f.sides(0, BUTTON_TRIANGLE); }), "");
  EXPECT_EQ(f.at(0), 14);
  EXPECT_EQ(f.colour(0), 3);
  EXPECT_EQ(f.get(brc_sym_sel_reload, 0), 0);
  EXPECT_EQ(f.c.ld(pxf_slot_at(f.c, SELECT_BUST_SLOT), PxfSlot::source), kBusts + 0x1000 * 14) << "JY's bust-up";
  EXPECT_EQ(f.c.ld_u32(used + 4 * 32), 0u) << "side 1's palette entry released";
  EXPECT_EQ(f.c.ld(other, PxfSlot::area_offset), 9) << "side 2's slot untouched";
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0)), 14);
  EXPECT_GE(draw_trace::seed_steps(seed, f.seed()), 2) << "the pick, then the entry's intro variant";
  select_rig g(1, SELECT_RANDOM_BOX, 2);
  g.set(brc_sym_sel_reload, 0, 2);
  g.sides(0, BUTTON_CIRCLE);
  EXPECT_EQ(g.get(brc_sym_sel_reload, 0), 1);
  EXPECT_EQ(g.c.ld(pxf_slot_at(g.c, SELECT_BUST_SLOT), PxfSlot::source), 0u) << "not loaded";
}

// Twenty picks from twelve offered characters, as two selects' worth: each one offered, none among
// the ten picks before it (the history carried from one select to the next), the history the last
// ten, its slot wrapping after 9. The word after the history is refused like a pick.
TEST(SelectInput, RandSelAvoidsTheTenRecentPicks) {
  select_rig f;
  f.c.st_u32(brc_sym_LimitStatus, 4);
  const std::set<int32_t> offered = {0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 16};
  f.offer(4, {0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 16});
  f.offer(0, {3});  // other rows are not read
  f.history({2, 4, 5, 6, 7, 9, 10, 11, 12, 0}, 6);
  std::vector<int32_t> recent = {2, 4, 5, 6, 7, 9, 10, 11, 12, 0};
  std::rotate(recent.begin(), recent.begin() + 6, recent.end());  // oldest first: slots 6..9, 0..5
  for (int pick = 0; pick < 20; ++pick) {
    const uint32_t seed = f.seed();
    const int32_t i = RandSel(f.c) - 1;
    EXPECT_EQ(offered.count(i), 1u) << i;
    EXPECT_EQ(std::count(recent.begin(), recent.end(), i), 0) << "pick " << pick << " repeats " << i;
    EXPECT_GE(draw_trace::seed_steps(seed, f.seed()), 1);
    recent.erase(recent.begin());
    recent.push_back(i);
  }
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_randsel_pos)), 6) << "twenty slots on from 6";
  std::vector<int32_t> slots = f.history();
  std::rotate(slots.begin(), slots.begin() + 6, slots.end());
  EXPECT_EQ(slots, recent);
  // Only 1 and 16 are free of the history; the word after it takes 16 away too.
  f.history({0, 2, 4, 5, 6, 7, 9, 10, 11, 12}, 0);
  f.c.st_u32(core_addr(f.c, brc_sym_sel_rising_y), 16);
  for (int pick = 0; pick < 3; ++pick) {
    f.history({0, 2, 4, 5, 6, 7, 9, 10, 11, 12}, 0);
    EXPECT_EQ(RandSel(f.c), 2);
  }
}

// The row by unlock status and story mode: status 3 has a row of its own, story mode takes row 2 for
// 2 to 5 and row 1 for 1.
TEST(SelectInput, RandSelRowByStatusAndStory) {
  struct Case {
    uint32_t status, mode;
    int32_t id;
  };
  const Case cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {3, 1, 4}, {4, 1, 5}, {5, 1, 6}, {7, 1, 1},
                        {1, GAME_MODE_STORY | 1, 2}, {3, GAME_MODE_STORY | 1, 3}, {5, GAME_MODE_STORY | 1, 3}};
  for (const Case& k : cases) {
    select_rig f(k.mode);
    for (uint32_t row = 0; row < 6; ++row) f.offer(row, {row});
    f.c.st_u32(brc_sym_LimitStatus, k.status);
    EXPECT_EQ(RandSel(f.c), k.id) << "status " << k.status << " mode " << k.mode;
  }
}

// A row whose every offer is among the recent picks: after 65,536 refused draws the Core traps, naming
// the row and the unlock status.
TEST(SelectInput, RandSelTrapsOnARowThatRefusesAll) {
  select_rig f;
  f.c.st_u32(brc_sym_LimitStatus, 2);
  f.offer(2, {3, 8});
  f.history({3, 8, 3, 8, 3, 8, 3, 8, 3, 8}, 0);
  const uint32_t seed = f.seed();
  EXPECT_EQ(brc_test::trap_what([&] { RandSel(f.c); }),
            "RandSel: availability row 2 (LimitStatus 2) offers no character outside the recent picks");
  EXPECT_EQ(draw_trace::seed_steps(seed, f.seed()), 65536);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_randsel_pos)), 0) << "nothing stored";
}

// The two table-only key readers: the colour of the newly pressed button by priority, and the
// direction held with the menu repeat of the pad's own counter.
TEST(SelectInput, KeyReaders) {
  select_rig f;
  struct Case {
    uint32_t pressed;
    int32_t colour;
  };
  for (const Case& k : {Case{BUTTON_START | BUTTON_TRIANGLE, 3}, Case{BUTTON_SQUARE | BUTTON_CIRCLE, 0},
                        Case{BUTTON_START, 4}, Case{BUTTON_R1 | BUTTON_L1, -1}}) {
    f.pad(1, 0, k.pressed);
    EXPECT_EQ(GetSelectColorIndexByKey(f.c, 1), k.colour) << k.pressed;
  }
  std::vector<int32_t> got;
  for (int field = 0; field < 21; ++field) {
    f.pad(0, PAD_UP | PAD_RIGHT);
    got.push_back(GetCursorMoveIndexByKey(f.c, 0));
  }
  EXPECT_EQ(got.front(), 1);
  EXPECT_EQ(got.back(), 1) << "the 21st field";
  EXPECT_EQ(std::count(got.begin(), got.end(), -1), 19);
  f.pad(0, 0);
  EXPECT_EQ(GetCursorMoveIndexByKey(f.c, 0), -1);
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 0);
}

}  // namespace select_input_test

namespace select_input_test {

// The functions the game reaches only through its function table answer there with their own
// signatures: the key readers int32_t(int32_t pad), the empty reset void(int32_t side).
TEST(SelectInput, TableOnlyFunctionsAnswerThroughTheTable) {
  select_rig f;
  constexpr uint32_t kAt = 0x1FD000;
  for (uint32_t i = 0; i < brc_fns_select_input.size(); ++i) f.t.register_fn(brc_fns_select_input[i], kAt + 0x40 * i);
  f.pad(0, PAD_DOWN, BUTTON_SQUARE);
  EXPECT_EQ(call_indirect<int32_t(int32_t)>(f.c, core_fn_addr(f.c, GetSelectColorIndexByKey), 0), 2);
  EXPECT_EQ(call_indirect<int32_t(int32_t)>(f.c, core_fn_addr(f.c, GetCursorMoveIndexByKey), 0), 3);
  EXPECT_EQ(brc_test::trap_of([&] { call_indirect<void(int32_t)>(f.c, core_fn_addr(f.c, chk_select_reset), 1); }),
            WASM_RT_TRAP_NONE);
  EXPECT_NE(brc_test::trap_of([&] { call_indirect<void(int32_t)>(f.c, core_fn_addr(f.c, RandSel), 1); }),
            WASM_RT_TRAP_NONE)
      << "RandSel takes nothing and answers an id";
}

}  // namespace select_input_test

namespace select_input_test {

// ReLoadPalette does the random box's reload work on its own: a count of 1 loads the cursor's
// bust-up into the side's slot, any count drops by one.
TEST(SelectInput, ReLoadPaletteLoadsAtACountOfOne) {
  select_rig f(3, 6, 11);
  f.set(brc_sym_sel_reload, 1, 2);
  ReLoadPalette(f.c, 1);
  EXPECT_EQ(f.get(brc_sym_sel_reload, 1), 1);
  EXPECT_EQ(f.c.ld(pxf_slot_at(f.c, SELECT_BUST_SLOT + 1), PxfSlot::source), 0u);
  f.c.st_u32(core_addr(f.c, brc_sym_pal_used) + 4 * 48, 0x5555);
  ReLoadPalette(f.c, 1);
  EXPECT_EQ(f.get(brc_sym_sel_reload, 1), 0);
  EXPECT_EQ(f.c.ld(pxf_slot_at(f.c, SELECT_BUST_SLOT + 1), PxfSlot::source), kBusts + 0x1000 * 11);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_pal_used) + 4 * 48), 0u) << "side 2's palette entry 48";
  ReLoadPalette(f.c, 1);
  EXPECT_EQ(f.get(brc_sym_sel_reload, 1), -1);
}

// The module's table of the five cursor layouts, in unlock-status order 0, 1, 2, 4, 5.
TEST(SelectInput, LayoutTableNamesTheFiveLayouts) {
  select_rig f;
  for (auto row : {brc_sym_sel_layout_1, brc_sym_sel_layout_2, brc_sym_sel_layout_4, brc_sym_sel_layout_5}) f.t.place(row);
  const uint32_t want[5] = {core_addr(f.c, brc_sym_sel_layout_0), core_addr(f.c, brc_sym_sel_layout_1),
                            core_addr(f.c, brc_sym_sel_layout_2), core_addr(f.c, brc_sym_sel_layout_4),
                            core_addr(f.c, brc_sym_sel_layout_5)};
  // The rows as the host hands them over at load, in memory order.
  const core_addr_row rows[] = {{"sel_layout_5", want[4], -1}, {"sel_layout_4", want[3], -1},
                                {"sel_layout_2", want[2], -1}, {"sel_layout_1", want[1], -1},
                                {"sel_layout_0", want[0], -1}};
  core_bind_data_refs(f.c, brc_data_select_input, rows);
  for (uint32_t k = 0; k < 5; ++k)
    EXPECT_EQ(f.c.ld(brc_sym_SelectLayouts, SelectLayouts::layout.at(k)), want[k]) << k;
  EXPECT_EQ(want[0] - want[4], 4 * 80u) << "status 0's layout last in memory, 80 bytes each";
}

}  // namespace select_input_test

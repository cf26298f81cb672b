// The time-over display, the perfect display and the round end stepped field by field through the
// round flow over a decided round: the records and bands they draw, their waits, the bonus, the
// match's decision by mode and marks, the fade into the next round and the states the match leaves by.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/round_end_kit.h"
#include "game/battle/rows/score.h"
#include "game/battle/score.h"
#include "game/draw/rows/textures.h"
#include "game/draw/textures.h"
#include "game/draw/sprite_arg.h"
#include "game/menus/credit.h"
#include "game/modes/replay.h"
#include "game/modes/survival.h"
#include "game/records/rows/replay.h"
#include "game/system/userinfo.h"

namespace round_end_test {

using battle_kit::kTimelineCode;
using intro_kit::drawn;
using intro_kit::kFirstSlot;

// Gives the exact IEEE bit pattern of a float, so expected words can be compared with stored words
// bit for bit. For example, f32(0.25f) is 0x3E800000 and f32(1.0f) is 0x3F800000.
uint32_t f32(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}
// Does the reverse of f32: reads a stored word as a float so a test can compare it with a float
// literal.
float as_float(uint32_t b) {
  float v;
  std::memcpy(&v, &b, 4);
  return v;
}

// Adds helpers to round_end_kit::decided. They read the timeline counter, plant a timeline entry
// for one frame, and split the drawn items into boxes and sprite records.
struct display : round_end_kit::decided {
  // The tests read this word as the number of times the planted kTimelineCode entry has run.
  uint32_t frames_logged() { return c.ld_u32(battle_kit::kTimelineLog); }
  // The timeline's one entry runs on frame `frame` only.
  template <class Row>
  void mark_frame(Row row, uint16_t frame) {
    // FightControl_Execute runs an entry while counter >= first and counter < end. So first =
    // frame and end = frame + 1 match only that one frame; mark_frame(row, 10), for example, gives
    // first 10 and end 11.
    battle_kit::kit_timeline(c, core_addr(c, row), {{.func = kTimelineCode, .first = frame, .end = uint16_t(frame + 1)}});
  }
  // Items drawn with slot -1 are counted as boxes: the bands, the sweeps and the flash. Everything
  // else is a sprite record.
  std::vector<drawn> boxes() {
    std::vector<drawn> out;
    for (const drawn& d : intro_kit::drawn_list(c))
      if (d.slot == -1) out.push_back(d);
    return out;
  }
  // Sprites are counted as the total drawn minus the boxes, so the split depends on the slot -1
  // rule in boxes().
  size_t sprites_drawn() { return intro_kit::drawn_list(c).size() - boxes().size(); }
  // Reads a symbol's word as a float, for checks on positions such as 212.0f or 256.0f.
  template <class Row>
  float f(Row row) { return as_float(word(row)); }
};

// The four records' expected bytes: cleared, then slot, place, scale, rectangle, alpha, switch, flags.
struct record_row {
  float x, y, z, sx, sy, u0, v0, u1, v1, alpha;
  uint16_t flags;
};
// Turns the ten float fields into bits, in the order sprite_bytes takes them, and builds the full
// record image with the slot and flags. For example, sy 0.25f becomes 0x3E800000.
std::vector<uint8_t> expected(int32_t slot, const record_row& r) {
  const float v[10] = {r.x, r.y, r.z, r.sx, r.sy, r.u0, r.v0, r.u1, r.v1, r.alpha};
  std::array<uint32_t, 10> words{};
  for (uint32_t i = 0; i < 10; ++i) words[i] = f32(v[i]);
  return round_end_kit::sprite_bytes(slot, words, r.flags);
}

// ---- The time-over display.

TEST(TimeOver, SetsUpItsPictureRecordsAndBands) {
  display f;
  // The flag word is seeded with 0x100 so the check can show that the display sets 0x4 without
  // clearing other bits: 0x100 | 0x4 gives 0x104.
  f.c.st(brc_sym_g_info, GameInfo::flag_word, 0x100u);
  f.go(FLOW_TIME_OVER);
  // field() runs one field and reports state:step. The display moves to step 1 of state 25 within
  // its first field.
  EXPECT_EQ(f.field(), "25:1");
  EXPECT_EQ(intro_kit::loads(f.c), std::vector<std::string>{"load(47, 0)"});
  EXPECT_EQ(f.s32(brc_sym_TimeOverSlot), kFirstSlot);
  // Bit 0 of the referee flags is set by the time the display's first field ends.
  EXPECT_EQ(f.word(brc_sym_RefereeFlags) & 1, 1u);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flag_word), 0x104u) << "the round marked as timed out";
  // Each record shows one quarter of the picture's height: the v ranges are 0..0.25, 0.25..0.5,
  // 0.5..0.75 and 0.75..1. All four have scale 1 by 0.25, depth 3 and flags 5.
  const record_row rows[4] = {
      {-239, 212, 3, 1, 0.25f, 0, 0, 1, 0.25f, 1, 5},
      {853, 237, 3, 1, 0.25f, 0, 0.25f, 1, 0.5f, 1, 5},
      {838, 212, 3, 1, 0.25f, 0, 0.5f, 1, 0.75f, 1, 5},
      {-198, 237, 3, 1, 0.25f, 0, 0.75f, 1, 1, 1, 5},
  };
  // differ returns the offsets at which the bytes disagree, so an empty list means the whole
  // record matches.
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(battle_kit::differ(battle_kit::bytes(f.c, f.sprite(i), SpriteArg::bytes), expected(kFirstSlot, rows[i])),
              std::vector<uint32_t>{})
        << "record " << i;
  // The counter is 1, not 0, because the set-up field has already run frame 0.
  EXPECT_EQ(f.word(brc_sym_TimeOverCounter), 1u) << "frame 0 ran in the set-up's field";
}

TEST(TimeOver, BandsSlideInForTenFramesThenStandAtTheirLines) {
  display f;
  // With the entry on frame 10, the log shows exactly when the tenth frame comes.
  f.mark_frame(brc_sym_TimeOverTimeline, 10);
  f.go(FLOW_TIME_OVER);
  // The bands in double precision, stored as single, frame by frame.
  float upper = -15.0f, lower = 495.0f;
  // k counts the frames, starting at -15 and 495. Each pass runs one field, through the field()
  // call inside the first check.
  for (int k = 0; k <= 12; ++k) {
    if (k < 10) {
      // Each step is added in double precision and rounded back to single, so the bits can differ
      // from adding 22.7f. Ten steps take the upper band from -15 to about 212 (-15 + 227) and the
      // lower band from 495 to about 254 (495 - 241).
      upper = float(double(upper) + 22.7);
      lower = float(double(lower) - 24.1);
    } else {
      // From frame 10 the bands sit exactly on their lines at 212 and 254, whatever rounding drift
      // the slide left.
      upper = 212.0f;
      lower = 254.0f;
    }
    EXPECT_EQ(f.field(), "25:1");
    EXPECT_EQ(f.word(brc_sym_TimeOverUpper), f32(upper)) << k;
    EXPECT_EQ(f.word(brc_sym_TimeOverLower), f32(lower)) << k;
    // The log reads 0 up to frame 9 and 1 from frame 10 on, because the entry covers frame 10
    // alone.
    EXPECT_EQ(f.frames_logged(), k >= 10 ? 1u : 0u) << "the timeline's entry for frame 10 runs once, at " << k;
    EXPECT_EQ(f.sprites_drawn(), 4u) << k;
    // Eight lines 2 pixels apart from each band's truncated y, the upper band first, across 112..528.
    const std::vector<drawn> lines = f.boxes();
    // Sixteen boxes: eight for each band.
    ASSERT_EQ(lines.size(), 16u) << k;
    for (int i = 0; i < 16; ++i) {
      const float band = i < 8 ? upper : lower;
      // Each box's y0 is the band's y plus 2 * (i % 8), truncated. The upper band at 212 gives
      // lines at 212, 214, ..., 226; the lower band at 254 gives lines at 254 to 268.
      EXPECT_EQ(lines[i].y0, int32_t(band + float(2 * (i % 8)))) << k << " line " << i;
      EXPECT_EQ(lines[i].x0, 112) << k << " line " << i;
    }
  }
  EXPECT_EQ(f.f(brc_sym_TimeOverUpper), 212.0f);
}

TEST(TimeOver, WaitsHundredTwentyFramesThenBothActsThenHandsOver) {
  // next is the state the display is expected to hand over to for each combination of winner,
  // computer side and both-down flag.
  struct row {
    uint32_t winner;
    bool computer, both_down;
    int32_t next;
  };
  // A plain win by either side goes to FLOW_WINNER. Side 1 winning with computer set goes to
  // FLOW_LOSE. Both sides down with the result flag goes to FLOW_DRAW.
  for (const row& r : {row{0, false, false, FLOW_WINNER}, row{1, false, false, FLOW_WINNER},
                       row{1, true, false, FLOW_LOSE}, row{0, true, true, FLOW_DRAW}}) {
    display f;
    f.won(r.winner, r.computer);
    f.c.st(brc_sym_g_info, GameInfo::over.at(r.winner ^ 1), uint8_t(r.computer ? 0 : 1));  // not the loser's byte
    // The flag is written only for the both-down row, so the other rows keep whatever the fixture
    // holds.
    if (r.both_down) f.c.st_u32(core_addr(f.c, brc_sym_ResultFlag), RESULT_DECIDED | RESULT_BOTH_DOWN);
    // Side 0 is at rest and side 1 still acts, so the display must wait for side 1 as well as for
    // its frame count.
    f.rest(0, true);
    f.rest(1, false);
    f.go(FLOW_TIME_OVER);
    // 125 fields pass the 120-frame wait, yet the step stays at 1 while side 1 acts.
    for (int k = 0; k < 125; ++k) ASSERT_EQ(f.field(), "25:1") << k;
    // The counter keeps going during the wait: 125 after 125 fields.
    EXPECT_EQ(f.word(brc_sym_TimeOverCounter), 125u) << "counting on while side 1 acts";
    // Once side 1 rests, the next field moves to step 2 without advancing the counter.
    f.rest(1, true);
    EXPECT_EQ(f.field(), "25:2");
    EXPECT_EQ(f.word(brc_sym_TimeOverCounter), 125u);
    EXPECT_EQ(f.s32(brc_sym_RefereeState), 2);
    // At step 2 the picture slot is still held. It is freed only in the field that hands over to
    // the next state, where the referee state also becomes 4.
    EXPECT_FALSE(intro_kit::freed(f.c, kFirstSlot));
    EXPECT_EQ(f.field(), std::to_string(r.next) + ":0") << r.winner << r.computer << r.both_down;
    EXPECT_EQ(f.s32(brc_sym_RefereeState), 4);
    EXPECT_TRUE(intro_kit::freed(f.c, kFirstSlot));
  }
  // Both at rest from the start: the display still runs frames 0 to 120.
  display f;
  // With both sides at rest from the start, only the frame count decides the wait.
  f.rest(0, true);
  f.rest(1, true);
  f.go(FLOW_TIME_OVER);
  int fields = 0;
  // The loop stops at 200 fields so that a display that never reaches step 2 still ends the test.
  // The expected 121 fields are frames 0 to 120.
  while (f.step() != 2 && fields < 200) {
    f.field();
    ++fields;
  }
  EXPECT_EQ(fields, 121);
}

// ---- The perfect display.

TEST(Perfect, WaitsForTheCameraThenNineFieldsLoadsAndSetsUp) {
  display f;
  // The entry on frame 0 shows which field runs the first frame.
  f.mark_frame(brc_sym_PerfectTimeline, 0);
  // While the screen's settled byte is 0, the display stays at step 0 of state 18.
  f.c.st(display::kScreenWork, ScreenWork::settled, uint8_t(0));
  f.go(FLOW_PERFECT);
  EXPECT_EQ(f.field(), "18:0") << "the camera still moves";
  // The referee flag is set even while the display waits for the camera.
  EXPECT_EQ(f.word(brc_sym_RefereeFlags) & 1, 1u);
  f.c.st(display::kScreenWork, ScreenWork::settled, uint8_t(1));
  EXPECT_EQ(f.field(), "18:1");
  // Steps 2 to 10 are nine fields that only count, with no picture load.
  for (int s = 2; s <= 10; ++s) EXPECT_EQ(f.field(), "18:" + std::to_string(s));
  EXPECT_TRUE(intro_kit::loads(f.c).empty());
  EXPECT_EQ(f.field(), "18:11");
  // Step 11 asks for the one picture load.
  EXPECT_EQ(intro_kit::loads(f.c), std::vector<std::string>{"load(48, 0)"});
  EXPECT_EQ(f.s32(brc_sym_PerfectSlot), kFirstSlot);
  // Non-zero values are planted so the next field can be seen clearing them during set-up.
  f.c.st_u32(core_addr(f.c, brc_sym_PerfectSweep1), f32(9));
  f.c.st_u8(core_addr(f.c, brc_sym_PerfectAlpha), 7);
  EXPECT_EQ(f.frames_logged(), 0u);
  // One field takes the display from step 11 to step 13: it sets up the records and runs frame 0
  // together.
  EXPECT_EQ(f.field(), "18:13") << "set up, and frame 0 in the same field";
  EXPECT_EQ(f.frames_logged(), 1u);
  EXPECT_EQ(f.sprites_drawn(), 4u);
  EXPECT_EQ(f.word(brc_sym_PerfectSweep1), 0u);
  EXPECT_EQ(f.c.ld_u8(core_addr(f.c, brc_sym_PerfectAlpha)), 0);
  // The first two records start with an x scale of 0, at x 64 and 320. The last two share their
  // place and rectangle but differ in flags, 7 and 21.
  const record_row rows[4] = {
      {64, 186, 5, 0, 0.25f, 0, 0, 0, 0.25f, 1, 5},
      {320, 186, 5, 0, 0.25f, 0, 0.25f, 0, 0.5f, 1, 5},
      {320, 182, 7, 0, 0.25f, 1, 0.5f, 1, 0.75f, 1, 7},
      {320, 182, 7, 0, 0.25f, 1, 0.5f, 1, 0.75f, 1, 21},
  };
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(battle_kit::differ(battle_kit::bytes(f.c, f.sprite(i), SpriteArg::bytes), expected(kFirstSlot, rows[i])),
              std::vector<uint32_t>{})
        << "record " << i;
}

TEST(Perfect, SweepsAndFlashByFrame) {
  display f;
  // After the extra field at 265, each loop field is one frame, with step = frame + 13.
  f.go(FLOW_PERFECT, 10);
  f.field();
  std::vector<int> alphas;
  for (int frame = 0; frame <= 60; ++frame) {
    f.field();
    ASSERT_EQ(f.step(), frame + 13);
    const std::vector<drawn> b = f.boxes();
    // Frames 24 to 39 draw two sweep boxes, frames 41 to 51 draw one flash box, and the other
    // frames draw no boxes.
    const bool sweeping = (frame >= 24 && frame <= 39);
    const bool flashing = frame >= 41 && frame <= 51;
    EXPECT_EQ(b.size(), sweeping ? 2u : flashing ? 1u : 0u) << frame;
    if (flashing) alphas.push_back(f.c.ld_u8(core_addr(f.c, brc_sym_PerfectAlpha)));
    if (frame == 24 || frame == 32) {
      // The position is 32 after the first step: boxes from p + 32 (or 288) in 32-pixel steps.
      const int32_t base = frame == 24 ? 64 : 320;
      ASSERT_EQ(b.size(), 2u);
      EXPECT_EQ(b[0].x0, base) << frame;
      EXPECT_EQ(b[0].x1, base + 32) << frame;
      EXPECT_EQ(b[1].x0, base + 32) << frame;
      EXPECT_EQ(b[1].x1, base + 64) << frame;
      EXPECT_EQ(b[0].y0, 186);
      EXPECT_EQ(b[0].y1, 250);
    }
    if (flashing) {
      ASSERT_EQ(b.size(), 1u);
      // The flash box reaches 640 by 480, the whole screen.
      EXPECT_EQ(b[0].x1, 640);
      EXPECT_EQ(b[0].y1, 480);
    }
  }
  // The alpha rises by 64 over four frames to 255, then falls by 32 over seven frames to 31,
  // eleven values in all for frames 41 to 51.
  EXPECT_EQ(alphas, (std::vector<int>{63, 127, 191, 255, 223, 191, 159, 127, 95, 63, 31}));
  // Each sweep ends at 256, after eight steps of 32.
  EXPECT_EQ(f.f(brc_sym_PerfectSweep1), 256.0f) << "eight steps of 32";
  EXPECT_EQ(f.f(brc_sym_PerfectSweep2), 256.0f);
}

TEST(Perfect, EndsAfter121FramesWithTheBonus) {
  struct row {
    uint32_t winner;
    uint32_t mode;
    bool rate_on;
    int16_t rate;
    int32_t palette;  // the picture's palette word
    int32_t bonus;    // added to the winner's perfect bonus
    int32_t points;   // the survival run's points after frame 40
  };
  // With the rate on at 2500, the expected bonus is 240000 rather than 80000. In the survival row,
  // the points are given as 1000 + 12 + 200; the 12 matches the level set below. A palette of -1
  // matches none of the eight entries.
  const row rows[] = {
      {0, 0x1, false, 2500, -1, 80000, 1000},
      {1, 0x3, true, 2500, 3, 240000, 1000},
      {1, GAME_MODE_SURVIVAL | 0x2, false, 0, 5, 80000, 1000 + 12 + 200},
  };
  for (const row& r : rows) {
    display f;
    f.mode(r.mode);
    f.won(r.winner);
    f.c.st(brc_sym_g_info, GameInfo::rate_on.at(r.winner), uint8_t(r.rate_on ? 1 : 0));
    f.c.st(brc_sym_g_info, GameInfo::score_rate.at(r.winner), r.rate);
    f.c.st(display::kSurvival, SvInfo::points, 1000);
    f.c.st(display::kSurvival, SvInfo::level, int16_t(12));
    // The winner's perfect-bonus word is seeded with 7, so the checks show an addition and not a
    // store.
    const uint32_t bonus_at = TempScore::perfect.at(r.winner).in(core_addr(f.c, brc_sym_TempScore));
    f.c.st_u32(bonus_at, 7);
    f.go(FLOW_PERFECT, 10);
    f.field();
    f.c.st_u32(core_addr(f.c, brc_sym_PerfectBank), uint32_t(r.palette));
    // All eight palette-use words are set to 1 so the check can show which single one the end
    // clears.
    for (uint32_t p = 0; p < 8; ++p) f.c.st_u32(core_addr(f.c, brc_sym_pal_used) + 4 * p, 1);
    for (int frame = 0; frame <= 120; ++frame) {
      ASSERT_EQ(f.field(), "18:" + std::to_string(frame + 13));
      // At frame 39 the survival points are still untouched; they change from frame 40 on.
      if (frame == 39) {
        EXPECT_EQ(f.c.ld(display::kSurvival, SvInfo::points), 1000) << "not before frame 40";
      }
    }
    EXPECT_EQ(f.c.ld(display::kSurvival, SvInfo::points), r.points);
    // Through all 121 frames the bonus stays unpaid.
    EXPECT_EQ(f.c.ld_s32(bonus_at), 7);
    // The bonus is added only in the field that hands over to state 19. That field also frees the
    // picture slot and clears its source word.
    EXPECT_EQ(f.field(), "19:0");
    EXPECT_EQ(f.c.ld_s32(bonus_at), 7 + r.bonus);
    EXPECT_EQ(f.s32(brc_sym_RefereeState), 1);
    EXPECT_EQ(f.c.ld(pxf_slot_at(f.c, kFirstSlot), PxfSlot::source), 0u);
    EXPECT_TRUE(intro_kit::freed(f.c, kFirstSlot));
    // Only the entry whose index equals the palette word is cleared. The -1 row clears none.
    for (int32_t p = 0; p < 8; ++p)
      EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_pal_used) + 4 * uint32_t(p)), p == r.palette ? 0u : 1u) << p;
  }
}

// ---- The round end.

TEST(RoundEnd, WinsNeededByMode) {
  struct row {
    uint32_t mode;
    bool side1_computer;
    uint32_t wins0;
    bool over;
  };
  // rounds 3 for a fight with the computer, rounds_copy 2 between two humans.
  const row rows[] = {
      {0x1, true, 2, false},  {0x1, true, 3, true},  {0x3, false, 1, false}, {0x3, false, 2, true},
      {0x201, true, 1, true}, {0x400, true, 1, true}, {0x2001, true, 1, true}, {0x8001, true, 1, true},
      {0x4000, true, 1, true}, {0x1, true, 0, false},
  };
  // Mode 0x1 against the computer needs 3 marks (rounds). Mode 0x3 between two humans needs 2
  // (rounds_copy). Modes 0x201, 0x400, 0x2001, 0x8001 and 0x4000 end after one win, and no marks
  // never end the match.
  for (const row& r : rows) {
    display f;
    f.mode(r.mode);
    f.c.st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(r.side1_computer ? 1 : 0));
    f.c.st(brc_sym_g_info, GameInfo::rounds, uint8_t(3));
    f.c.st(brc_sym_g_info, GameInfo::rounds_copy, uint8_t(2));
    // The winner is preset to 1 so the check can show the round end writing 0 when side 0 takes
    // the match.
    f.c.st(brc_sym_g_info, GameInfo::winner, int8_t(1));
    f.marks(0, r.wins0);
    f.go(FLOW_ROUND_END);
    const std::string at = f.field();
    EXPECT_EQ(f.s32(brc_sym_MatchOver), r.over ? 1 : 0) << std::hex << r.mode << " " << r.wins0;
    // An ended match goes to 12:0. A match that goes on sits at 17:1.
    EXPECT_EQ(at, r.over ? "12:0" : "17:1") << std::hex << r.mode << " " << r.wins0;
    // Mode 0x4000 is left out of the winner check.
    if (r.over && r.mode != 0x4000) {
      EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::winner), 0);
    }
  }
}

TEST(RoundEnd, FadesFifteenFieldsIntoTheNextRound) {
  display f;
  // With two humans and one mark, the match is not over, so the round end fades into the next
  // round.
  f.c.st(brc_sym_g_info, GameInfo::rounds_copy, uint8_t(2));  // two humans
  f.marks(0, 1);
  const uint32_t fade = core_addr(f.c, brc_sym_FadeState);
  // The fade's fields and the match-over word are seeded with 1 so the checks can show the round
  // end resetting each of them.
  f.c.st(fade, FadeState::end_command, 1);
  f.c.st(fade, FadeState::cockpit, 1);
  f.c.st_u32(core_addr(f.c, brc_sym_MatchOver), 1);
  f.go(FLOW_ROUND_END);
  EXPECT_EQ(f.field(), "17:1");
  EXPECT_EQ(f.s32(brc_sym_MatchOver), 0);
  EXPECT_EQ(f.c.ld_s32(brc_sym_FadeMode), FADE_OUT);
  EXPECT_EQ(f.c.ld(fade, FadeState::length), 15);
  EXPECT_EQ(f.c.ld(fade, FadeState::end_command), 0);
  EXPECT_EQ(f.c.ld(fade, FadeState::cockpit), 0);
  EXPECT_EQ(f.c.ld(fade, FadeState::end_flag), 0);
  EXPECT_EQ(f.c.ld(fade, FadeState::value).bits, f32(1.0f));
  // The fade runs its 15 fields (its step is the fight's, not the round flow's).
  battle_kit::plant_message(f.c, 0, 0);
  // The fade is stepped by calling FadeExecute here, because it runs with the fight's step. For 15
  // fields the round flow stays at 17:1 and the planted message stays queued.
  for (int i = 0; i < 15; ++i) {
    FadeExecute(f.c);
    EXPECT_EQ(f.field(), "17:1") << i;
  }
  EXPECT_EQ(battle_kit::queued_messages(f.c), std::vector<std::string>{"0 X"}) << "kept while the fade runs";
  // After this sixteenth call, the next field goes to 13:0 and empties the battle messages.
  FadeExecute(f.c);
  EXPECT_EQ(f.field(), "13:0");
  EXPECT_TRUE(battle_kit::queued_messages(f.c).empty()) << "the battle messages emptied";
}

TEST(RoundEnd, TheMatchWinnerAndItsCharactersSideOneWinningTies) {
  struct row {
    uint32_t wins0, wins1;
    int8_t winner;
  };
  // Each row gives the winner that the round end writes for a pair of mark counts. Equal counts, 1
  // and 1, give side 1.
  for (const row& r : {row{1, 0, 0}, row{0, 1, 1}, row{1, 1, 1}, row{2, 1, 1}}) {
    display f;  // characters 1 and 2
    f.mode(GAME_MODE_SURVIVAL | 0x1);
    // Side 1's character is 0x10C, so the kind stored is its low byte, 0x0C. Side 0's kind is 1.
    f.c.st(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), int16_t(0x10C));
    f.marks(0, r.wins0);
    f.marks(1, r.wins1);
    f.go(FLOW_ROUND_END);
    EXPECT_EQ(f.field(), "12:0");
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::winner), r.winner) << r.wins0 << r.wins1;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::winner_kind), r.winner == 0 ? 1 : 0x0C) << "the character's low byte";
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::loser_kind), r.winner == 0 ? 0x0C : 1);
  }
}

TEST(RoundEnd, AFinalDrawEndsTheMatchKeepingTheLastWinner) {
  // A draw count of 2 ends the match (12:0) and a count of 1 goes on (17:1). Either way,
  // match-over stays 0 and the earlier winner 1 is kept.
  for (int32_t draw : {1, 2}) {
    display f;
    f.c.st(brc_sym_g_info, GameInfo::rounds_copy, uint8_t(2));
    f.c.st(brc_sym_g_info, GameInfo::winner, int8_t(1));
    f.c.st_u32(core_addr(f.c, brc_sym_AiuchiCount), uint32_t(draw));
    f.marks(0, 1);
    f.marks(1, 1);
    f.go(FLOW_ROUND_END);
    EXPECT_EQ(f.field(), draw == 2 ? "12:0" : "17:1") << draw;
    EXPECT_EQ(f.s32(brc_sym_MatchOver), 0);
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::winner), 1);
  }
}

TEST(RoundEnd, VersusCountsTheWinnersStreak) {
  // In versus, the winner's streak goes from 4 to 5 and the loser's goes from 9 to 0.
  for (uint32_t winner : {0u, 1u}) {
    display f;
    f.mode(GAME_MODE_VERSUS | 0x3);
    f.c.st(brc_sym_g_info, GameInfo::rounds_copy, uint8_t(1));
    f.c.st(brc_sym_g_info, GameInfo::streak.at(winner), uint16_t(4));
    f.c.st(brc_sym_g_info, GameInfo::streak.at(winner ^ 1), uint16_t(9));
    f.marks(winner, 1);
    f.go(FLOW_ROUND_END);
    EXPECT_EQ(f.field(), "12:0");
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::streak.at(winner)), 5) << winner;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::streak.at(winner ^ 1)), 0) << winner;
  }
  // Outside versus the round end leaves the streaks alone: 9 stays 9.
  display f;  // no streaks outside versus
  f.mode(0x3);
  f.c.st(brc_sym_g_info, GameInfo::rounds_copy, uint8_t(1));
  f.c.st(brc_sym_g_info, GameInfo::streak.at(1), uint16_t(9));
  f.marks(0, 1);
  f.go(FLOW_ROUND_END);
  f.field();
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::streak.at(1)), 9);
}

TEST(RoundEnd, TheMatchLeavesByModeWinnerAndCredit) {
  struct row {
    uint32_t mode;
    uint8_t quick;  // the system setting at userinfo +0x77
    uint32_t winner;
    int32_t credit;  // the winner's credit state
    int32_t retry;
    int32_t next;
  };
  // Each row gives the exit state for a mode, the quick-continue setting, the winner, the winner's
  // credit state and the scene's retry word. The loser's credit state is always 5.
  const row rows[] = {
      {0x1, 1, 1, 0, 0, FLOW_QUICK_CONTINUE},            // the computer won
      {0x1, 1, 0, 5, 0, FLOW_EXIT_FIGHT},                // one player: its name entry does not count
      {0x3, 1, 0, 5, 0, FLOW_QUICK_CONTINUE},            // both play, the winner enters its name
      {0x3, 1, 1, 0, 0, FLOW_EXIT_FIGHT},
      {0x803, 1, 1, 0, 0, FLOW_EXIT_FIGHT},
      {0x1, 0, 1, 0, 0, FLOW_EXIT_FIGHT},                // no quick continue
      {0x1001, 1, 1, 0, 0, FLOW_EXIT_FIGHT},             // another mode bit
      {0x2001, 0, 0, 0, 1, FLOW_EXIT_FIGHT},
      {0x2001, 0, 1, 0, 1, FLOW_QUICK_CONTINUE_2},      // the story side lost: the scene's retry word
      {0x2001, 0, 1, 0, 0, FLOW_EXIT_FIGHT},
      {0x2001, 1, 1, 0, 1, FLOW_QUICK_CONTINUE_2},
      {0x8001, 0, 0, 0, 0, FLOW_EXIT_FIGHT},
      {0x8001, 0, 1, 0, 0, FLOW_GALLERY_RETRY},
      {0x201, 1, 1, 0, 0, FLOW_EXIT_FIGHT},
  };
  for (const row& r : rows) {
    display f;
    f.mode(r.mode);
    // The fixture's retry word, read only by the rows for mode 0x2001.
    f.retry = r.retry;
    f.c.st(core_addr(f.c, brc_sym_userinfo), UserInfo::survival_direct, r.quick);
    f.c.st(brc_sym_g_info, GameInfo::rounds, uint8_t(1));
    f.c.st(brc_sym_g_info, GameInfo::rounds_copy, uint8_t(1));
    f.c.st(core_addr(f.c, brc_sym_CreditState) + r.winner * CreditState::bytes, CreditState::state, r.credit);
    f.c.st(core_addr(f.c, brc_sym_CreditState) + (r.winner ^ 1) * CreditState::bytes, CreditState::state, 5);
    f.marks(r.winner, 1);
    f.go(FLOW_ROUND_END);
    EXPECT_EQ(f.field(), std::to_string(r.next) + ":0") << std::hex << r.mode << " winner " << r.winner;
    // Only a story fight in mode 0x2001 won by side 1 moves the scene to 2. Every other row leaves
    // it at 1.
    const bool story_lost = r.mode == 0x2001 && r.winner == 1;
    EXPECT_EQ(f.c.ld(brc_sym_story, StoryProgress::scene), story_lost ? 2 : 1) << "a lost story fight takes the lose exit";
  }
}

TEST(RoundEnd, AReplayEndsTheMatchAfterOneRoundOrNone) {
  display f;
  f.mode(GAME_MODE_REPLAY);
  // Both replay words are seeded with 1 so the checks can show the round end clearing them.
  f.c.st(brc_sym_sc, SystemControl::replay_valid, uint8_t(1));
  f.c.st(core_addr(f.c, brc_sym_ReplayRecord), ReplayRecord::spare, uint8_t(1));
  f.go(FLOW_ROUND_END);
  // No marks are set, yet the replay match ends after this round.
  EXPECT_EQ(f.field(), "12:0") << "no side won";
  EXPECT_EQ(f.s32(brc_sym_MatchOver), 1);
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::replay_valid), 0) << "the recording in memory discarded";
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_ReplayRecord), ReplayRecord::spare), 0);
}

}  // namespace round_end_test

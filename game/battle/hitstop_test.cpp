// Hit stop, the forced stop, the hit display and the defence factor, over a fight's pools and player
// records; the score of a combo is a fake that logs its arguments.
#include "game/battle/hitstop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/score.h"
#include "game/draw/play_param.h"
#include "game/records/rows/screen_scale.h"

namespace hitstop_test {

using battle_kit::fight;
using battle_kit::kEffects;
using battle_kit::work;

constexpr uint32_t kAttr = 0x8E0000;  // an attacker's attribute copy
// Where the right-alignment test writes its texts, each followed by a 0 and one stray byte.
constexpr uint32_t kText = 0x8E0100;

uint32_t effect(uint32_t i) { return work(kEffects, i); }
uint8_t count(const Core& c, uint32_t w) { return c.ld(w, CharacterWork::hitstop); }
void set_count(Core& c, uint32_t w, uint8_t n) { c.st(w, CharacterWork::hitstop, n); }
// Writes both sides' forced-stop timers, which the next root step reads and then clears.
void timers(Core& c, uint16_t side0, uint16_t side1) {
  const uint32_t at = core_addr(c, brc_sym_ForceStopTime);
  c.st(at, ForceStopTimers::side.at(0), side0);
  c.st(at, ForceStopTimers::side.at(1), side1);
}

// Even counts end at 0; an odd one ends there too instead of wrapping; dead works keep theirs.
TEST(HitStop, CountsDownByTwoOnEveryLiveWork) {
  struct Case {
    uint8_t start;
    std::vector<uint8_t> after;  // after each step
  };
  // Counts after each root step: 6 goes 4, 2, 0 and stays there; 5 goes 3, 1, 0; 1 goes straight
  // to 0; 255 loses 2 a step like any count above 2.
  const Case cases[] = {{6, {4, 2, 0, 0}}, {5, {3, 1, 0, 0}}, {1, {0, 0}}, {0, {0}}, {255, {253, 251}}};
  for (const Case& k : cases) {
    fight f;
    Core& c = f.c;
    // The live works take one from each pool the root steps: both players, an object and a live
    // effect. The dead effect starts at 6 to show it is skipped.
    const uint32_t object = f.make_object(47, 30, 0);
    const uint32_t live_effect = effect(159), dead_effect = effect(3);
    battle_kit::put_kind(c, live_effect, 120, 0, 1, STATUS_ALIVE);
    battle_kit::put_kind(c, dead_effect, 120, 0, 1, 0);
    const uint32_t live[] = {fight::player(0), fight::player(1), object, live_effect};
    for (uint32_t w : live) set_count(c, w, k.start);
    set_count(c, dead_effect, 6);
    for (size_t step = 0; step < k.after.size(); ++step) {
      HitStopTimeExeRoot(c);
      for (uint32_t w : live) EXPECT_EQ(count(c, w), k.after[step]) << int(k.start) << " step " << step << " work " << w;
    }
    EXPECT_EQ(count(c, dead_effect), 6);
    // No timer was set, so no work picks up the forced-stop status.
    EXPECT_EQ(c.ld(fight::player(0), CharacterWork::status) & STATUS_FORCE_STOP, 0u) << "no forced stop set";
  }
}

TEST(HitStop, ForcedStopHoldsOneSidesWorksUpToIdno96) {
  fight f;
  Core& c = f.c;
  struct Work {
    const char* what;
    uint32_t w;
    uint8_t before, after;
    bool held;
  };
  // These are side 1 objects on either side of the idno limit: 96 is held and 97 runs on. The
  // stage object's idno is low, but its background flag keeps it out.
  const uint32_t kept = f.make_object(0, FORCE_STOP_LAST_IDNO, 1);
  const uint32_t above = f.make_object(1, FORCE_STOP_LAST_IDNO + 1, 1);
  const uint32_t stage = f.make_object(2, 40, 1);
  c.st(stage, CharacterWork::drawflags, DRAW_BG_OBJECT);
  // A count already at 30 is overwritten by the timer, not added to.
  const uint32_t busy = f.make_object(47, 12, 1);
  const uint32_t own_side = f.make_object(5, 12, 0);
  battle_kit::put_kind(c, effect(0), 70, 0, 1, STATUS_ALIVE);
  battle_kit::put_kind(c, effect(1), 70, 0, 1, 0);  // dead
  const Work works[] = {
      {"side 1's player", fight::player(1), 0, 8, true},
      {"side 0's player", fight::player(0), 6, 4, false},
      {"idno 96", kept, 0, 8, true},
      {"idno 97", above, 4, 2, false},
      {"stage object", stage, 0, 0, false},
      {"a count already running is replaced", busy, 30, 8, true},
      {"side 0's object", own_side, 0, 0, false},
      {"effect", effect(0), 0, 8, true},
      {"dead effect", effect(1), 0, 0, false},
  };
  for (const Work& k : works) set_count(c, k.w, k.before);
  // Side 1's timer of 10 becomes each held work's count and is stepped once in the same call,
  // hence 8. Side 0's works only count down, so 6 becomes 4.
  timers(c, 0, 10);
  HitStopTimeExeRoot(c);
  for (const Work& k : works) {
    EXPECT_EQ(count(c, k.w), k.after) << k.what;
    EXPECT_EQ(c.ld(k.w, CharacterWork::stopkind), k.held ? 255 : 0) << k.what;
    EXPECT_EQ((c.ld(k.w, CharacterWork::status) & STATUS_FORCE_STOP) != 0, k.held) << k.what;
  }
  const uint32_t at = core_addr(c, brc_sym_ForceStopTime);
  // Both timers are 0 after the call, so the next root step only counts down.
  EXPECT_EQ(c.ld(at, ForceStopTimers::side.at(0)), 0);
  EXPECT_EQ(c.ld(at, ForceStopTimers::side.at(1)), 0);
  HitStopTimeExeRoot(c);
  EXPECT_EQ(count(c, fight::player(1)), 6) << "applied once, then the work's own count runs";
}

// The timer's low byte becomes the count: 300 is 44; an odd timer ends like an odd count.
TEST(HitStop, ForcedStopTakesTheTimersLowByte) {
  struct Case {
    uint16_t timer;
    std::vector<uint8_t> after;
  };
  // 300 has the low byte 44, stepped to 42 at once and to 40 next, since the timer is gone by
  // then. 5 ends like an odd count. 256 has the low byte 0, so there is nothing to count.
  for (const Case& k : {Case{300, {42, 40}}, Case{5, {3, 1, 0}}, Case{256, {0, 0}}}) {
    fight f;
    Core& c = f.c;
    timers(c, k.timer, 0);
    for (size_t step = 0; step < k.after.size(); ++step) {
      HitStopTimeExeRoot(c);
      EXPECT_EQ(count(c, fight::player(0)), k.after[step]) << k.timer << " step " << step;
      // Side 1's timer is 0, so its player is never held.
      EXPECT_EQ(count(c, fight::player(1)), 0) << k.timer;
    }
    // With the timer set again, the single-work call applies the stop without a step and leaves
    // the timer for other works.
    timers(c, k.timer, 0);
    ForceStopTimeExe(c, fight::player(0));
    EXPECT_EQ(count(c, fight::player(0)), uint8_t(k.timer)) << "no count-down of its own";
    EXPECT_EQ(c.ld(core_addr(c, brc_sym_ForceStopTime), ForceStopTimers::side.at(0)), k.timer) << "timer kept";
  }
}

TEST(HitStop, OneStepOfOneWork) {
  fight f;
  Core& c = f.c;
  struct Case {
    uint8_t start, after;
    int32_t stopped;
  };
  // Each case gives the start count, the count after one step, and IsHitStop as read before the
  // step. Note that 2 and 1 both end at 0.
  for (const Case& k : {Case{6, 4, 1}, Case{2, 0, 1}, Case{1, 0, 1}, Case{0, 254, 0}}) {
    set_count(c, fight::player(1), k.start);
    EXPECT_EQ(IsHitStop(c, fight::player(1)), k.stopped) << int(k.start);
    HitStopTimeExe(c, fight::player(1));
    EXPECT_EQ(count(c, fight::player(1)), k.after) << int(k.start);
  }
}

// Reads a side's running score from the game info record.
int32_t score(Core& c, uint32_t side) { return c.ld(brc_sym_g_info, GameInfo::score.at(side)); }
// A hit of damage 23 (5 points, 500) with the overdrive flag: its combo bonus 200, 60, 20 (x 100) by
// the count of such hits before it in the combo.
int32_t combo_score(uint8_t combo) { return 500 + (combo == 1 ? 20000 : combo == 2 ? 6000 : 2000); }

TEST(HitDisplay, CombosCountWhileTheDefenderStaysDamaged) {
  fight f;
  Core& c = f.c;
  draw_kit::module_data(c);  // the score's table of points by damage
  c.st(kAttr, AttackAttr::animeflags, 0x4000004u);
  c.st(kAttr, AttackAttr::animeparam, 0x21170000u);  // damage byte 0x17
  const uint32_t pd = fight::data(1);
  struct Step {
    uint32_t status;
    int fields_between;
    uint8_t combo;
  };
  // A first hit, a second 30 fields later in the same damage state, then one after it ended.
  for (const Step& s : {Step{0, 0, 1}, Step{STATUS_DAMAGED, 30, 2}, Step{STATUS_DAMAGED, 1, 3}, Step{0, 5, 1}}) {
    // Sets the defender's damage state for this hit before the fields of display between hits run.
    f.status(1, s.status, STATUS_DAMAGED);
    // HitDisp runs between hits without touching the combo, so only the status decides whether the
    // count goes on.
    for (int i = 0; i < s.fields_between; ++i) HitDisp(c, fight::player(1));
    const int32_t before = score(c, 0);
    HitDispRequest(c, fight::player(1), kAttr);
    // The fourth hit comes after the damage state is gone, so the count of 3 falls back to 1.
    EXPECT_EQ(c.ld(pd, PlayerData::combo), s.combo);
    EXPECT_EQ(c.ld(pd, PlayerData::hitdisp), 1);
    // The attacker scores the damage byte's points and the combo bonus of the hit's count and flags.
    EXPECT_EQ(score(c, 0) - before, combo_score(s.combo)) << int(s.combo);
    // The score's combo record for the attacking side follows the count of this hit.
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::combo_overdrive.at(0)), int8_t(s.combo)) << int(s.combo);
  }
  // Side 1 never scored in the loop, and the attacker's own combo stays 0.
  EXPECT_EQ(score(c, 1), 0);
  EXPECT_EQ(c.ld(fight::data(0), PlayerData::combo), 0) << "the attacker's record";
  // A damaged defender whose count was cleared starts again at 1; side 0 hit scores for side 1.
  c.st(pd, PlayerData::combo, uint8_t(0));
  f.status(1, STATUS_DAMAGED);
  const int32_t before = score(c, 0);
  HitDispRequest(c, fight::player(1), kAttr);
  EXPECT_EQ(c.ld(pd, PlayerData::combo), 1);
  EXPECT_EQ(score(c, 0) - before, combo_score(1));
  f.status(0, STATUS_DAMAGED);
  HitDispRequest(c, fight::player(0), kAttr);
  // Side 1 had scored nothing before, so its total equals one first-hit score.
  EXPECT_EQ(score(c, 1), combo_score(1));
}

// The display restarts with a hit, grows by a sixteenth a field to 1.0 and holds there while its time runs.
TEST(HitDisplay, ScaleReachesOneAfterSixteenFields) {
  fight f;
  Core& c = f.c;
  const uint32_t pd = fight::data(0);
  // This scale is left over from an earlier display, and the request must reset it to 0.
  c.st(pd, PlayerData::hitdispscale, ee_f32{0x3F400000});
  c.st(pd, PlayerData::hitdisp, uint8_t(1));
  // This call only starts the display: the flag is cleared, the time is 120 and the scale is 0.
  HitDisp(c, fight::player(0));
  EXPECT_EQ(c.ld(pd, PlayerData::hitdisp), 0);
  EXPECT_EQ(c.ld(pd, PlayerData::hitdisptime), HIT_DISPLAY_FIELDS);
  EXPECT_EQ(c.ld(pd, PlayerData::hitdispscale).bits, 0u);
  for (uint32_t field = 1; field <= 120; ++field) {
    HitDisp(c, fight::player(0));
    EXPECT_EQ(c.ld(pd, PlayerData::hitdisptime), 120 - field);
    // Subtracting 4 << 23 from the bits of float(field) lowers its exponent by 4, giving field /
    // 16, so field 8 wants 0.5. From field 16 on, the scale is held at 1.0.
    const uint32_t want = field >= 16 ? 0x3F800000 : ee_fpu_cvt_s_w(int32_t(field)).bits - (4u << 23);
    ASSERT_EQ(c.ld(pd, PlayerData::hitdispscale).bits, want) << field;
  }
  // With the time at 0 after 120 fields, the scale written here is left alone.
  c.st(pd, PlayerData::hitdispscale, ee_f32{0x3F000000});
  HitDisp(c, fight::player(0));
  EXPECT_EQ(c.ld(pd, PlayerData::hitdisptime), 0) << "the time has run out";
  EXPECT_EQ(c.ld(pd, PlayerData::hitdispscale).bits, 0x3F000000u);
  // The sum is rounded as a double back to single, not truncated as a single add would.
  c.st(pd, PlayerData::hitdisptime, uint8_t(3));
  // At the exponent of 0.0625, one single-precision step is 2^-27. The added 1.75 steps therefore
  // round to 2, giving the low bits 2, where truncation would give 1.
  c.st(pd, PlayerData::hitdispscale, ee_f32{0x32600000});  // 1.75 x 2^-27
  HitDisp(c, fight::player(0));
  EXPECT_EQ(c.ld(pd, PlayerData::hitdispscale).bits, 0x3D800002u);
  // 0.95 plus 0.0625 passes 1.0, so the scale is clamped to it.
  c.st(pd, PlayerData::hitdispscale, ee_f32{0x3F733333});  // 0.95
  HitDisp(c, fight::player(0));
  EXPECT_EQ(c.ld(pd, PlayerData::hitdispscale).bits, 0x3F800000u);
}

TEST(HitDisplay, LaggingHealthAndFollowingTension) {
  struct Case {
    const char* what;
    uint32_t status;
    int16_t vital, lag, start;
    int16_t want_lag, want_start;
  };
  // Each case gives the status, health, lag and start health, then the wanted lag and start. A
  // decided round behaves as free despite the damage bit, so its start is reset to the health.
  // Guarding acts like damage.
  const Case cases[] = {
      {"free: runs down", 0, 300, 320, 350, 319, 300},
      {"free: at the health", 0, 300, 300, 300, 300, 300},
      {"free: health rose", 0, 300, 250, 250, 300, 300},
      {"damaged: runs down", STATUS_DAMAGED, 300, 320, 310, 319, 310},
      {"damaged: stops at the start", STATUS_DAMAGED, 300, 310, 310, 310, 310},
      {"damaged: raised to the start", STATUS_DAMAGED, 300, 305, 310, 310, 310},
      {"guarding", STATUS_GUARDING, 280, 400, 300, 399, 300},
      {"damaged, round decided", STATUS_DAMAGED | STATUS_DECIDED, 300, 320, 350, 319, 300},
      {"damaged, health above the start", STATUS_DAMAGED, 350, 300, 300, 350, 350},
  };
  for (const Case& k : cases) {
    fight f;
    Core& c = f.c;
    const uint32_t pd = fight::data(1);
    f.status(1, k.status);
    c.st(fight::player(1), CharacterWork::vital, k.vital);
    c.st(pd, PlayerData::lagvital, k.lag);
    c.st(pd, PlayerData::damagevital, k.start);
    HitDisp(c, fight::player(1));
    // The shown health always takes the health as it is.
    EXPECT_EQ(c.ld(pd, PlayerData::showvital), k.vital) << k.what;
    EXPECT_EQ(c.ld(pd, PlayerData::lagvital), k.want_lag) << k.what;
    EXPECT_EQ(c.ld(pd, PlayerData::damagevital), k.want_start) << k.what;
  }
  struct Follow {
    int16_t shown, tension, want;
  };
  fight f;
  Core& c = f.c;
  const uint32_t pd = fight::data(0);
  // Each step moves the shown tension 100 toward the tension without passing it: 500 to 600, 950
  // to 1000, 1000 down to 900 or 950, and -100 up to 0. The tension itself is never written.
  for (const Follow& k : {Follow{500, 1000, 600}, Follow{950, 1000, 1000}, Follow{1000, 1000, 1000},
                          Follow{1000, 850, 900}, Follow{1000, 950, 950}, Follow{-100, 0, 0}}) {
    c.st(pd, PlayerData::showtension, k.shown);
    c.st(pd, PlayerData::tension, k.tension);
    HitDisp(c, fight::player(0));
    EXPECT_EQ(c.ld(pd, PlayerData::showtension), k.want) << k.shown << " to " << k.tension;
    EXPECT_EQ(c.ld(pd, PlayerData::tension), k.tension);
  }
}

TEST(DefenceFactor, ByHealthClassGutsDefenceAndTheOpponentsAttack) {
  fight f;  // full health 420: the class bounds are 19, 39, 65, 91, 131, 177 and 236
  Core& c = f.c;
  const uint32_t guts = core_addr(c, brc_sym_GutsTable);
  // Rows 0 to 5 are filled with their row number plus 1, then row 2 gets a distinct byte per
  // class, so a wrong row or class shows in the result.
  for (uint32_t row = 0; row < 6; ++row)
    for (uint32_t k = 0; k < 8; ++k) c.st(guts + row * GutsRow::bytes, GutsRow::by_class.at(k), uint8_t(row + 1));
  const uint8_t row2[8] = {200, 210, 220, 230, 240, 250, 255, 128};
  for (uint32_t k = 0; k < 8; ++k) c.st(guts + 2 * GutsRow::bytes, GutsRow::by_class.at(k), row2[k]);
  // Side 1 is tested with guts row 2 and defence 20, against side 0's attack of 4. Side 0's guts
  // and defence, and side 1's own attack of 100, must not enter the result.
  f.set_param(PLAY_PARAM_GUTS, 1, 2);
  f.set_param(PLAY_PARAM_GUTS, 0, 4);
  f.set_param(PLAY_PARAM_DEFENCE, 1, 20);
  f.set_param(PLAY_PARAM_DEFENCE, 0, -50);
  f.set_param(PLAY_PARAM_ATTACK, 0, 4);
  f.set_param(PLAY_PARAM_ATTACK, 1, 100);
  struct Case {
    int16_t vital, defence;
    int32_t want;
  };
  // (4 + 16) x (20 + 256) / 16 = 345, then x guts / 256.
  const Case cases[] = {
      {10, 20, 345 * 128 / 256},  {18, 20, 345 * 128 / 256},  {19, 20, 345 * 255 / 256}, {60, 20, 345 * 250 / 256},
      {65, 20, 345 * 240 / 256},  {235, 20, 345 * 210 / 256}, {236, 20, 345 * 200 / 256}, {420, 20, 269},
      {10, -300, -27},  // (20 x -44) / 16 = -55; -55 x 128 / 256 truncates toward zero
  };
  // Health 10 and 18 are under 19, so class 7 reads 128. 19 is class 6 and reads 255. 60 and 65
  // straddle 65 (250, 240), 235 and 236 straddle 236 (210, 200), and 420 is class 0, giving 269.
  for (const Case& k : cases) {
    c.st(fight::player(1), CharacterWork::vital, k.vital);
    f.set_param(PLAY_PARAM_DEFENCE, 1, k.defence);
    EXPECT_EQ(GetDefDamage(c, fight::player(1)), k.want) << k.vital << " " << k.defence;
  }
}

TEST(ScreenScale, ToggleAndSet) {
  fight f;
  Core& c = f.c;
  const uint32_t mode = core_addr(c, brc_sym_ScreenScaleMode), flag = core_addr(c, brc_sym_ScreenScaleFlag);
  struct Case {
    int32_t arg, mode, flag;
  };
  // The mode toggles from 0 to 1 and back, then is set to 5. The next toggle gives 0 because 5 is
  // nonzero, and so does the toggle after -7. Setting 0 clears the flag, while -7 sets it.
  for (const Case& k : {Case{-1, 1, 1}, Case{-1, 0, 0}, Case{5, 5, 1}, Case{-1, 0, 0}, Case{0, 0, 0}, Case{-7, -7, 1},
                        Case{-1, 0, 0}}) {
    Change_ScreenScale(c, k.arg);
    EXPECT_EQ(c.ld_s32(mode), k.mode) << k.arg;
    EXPECT_EQ(c.ld_s32(flag), k.flag) << k.arg;
  }
}

TEST(ScreenScale, RightAlignedTextStartsAWidthPerByteToTheLeft) {
  fight f;
  Core& c = f.c;
  struct Case {
    std::vector<uint8_t> text;  // before its 0
    int32_t x, width, want;
  };
  // Five digits at width 12 from 300 give 240, and an empty text keeps 300. The bytes 0xFF and
  // 0x81 count like any others, so 10 - 16 = -6. A width of -3 moves 0 to 3.
  for (const Case& k : {Case{{'1', '2', '3', '4', '5'}, 300, 12, 240}, Case{{}, 300, 12, 300},
                        Case{{0xFF, 0x81}, 10, 8, -6}, Case{{'A'}, 0, -3, 3}}) {
    for (size_t i = 0; i < k.text.size(); ++i) c.st_u8(kText + uint32_t(i), k.text[i]);
    c.st_u8(kText + uint32_t(k.text.size()), 0);
    // A nonzero byte after the terminator shows that the scan stops at the first 0.
    c.st_u8(kText + uint32_t(k.text.size()) + 1, 'Z');
    EXPECT_EQ(SetRightPos(c, kText, k.x, k.width), k.want) << k.x;
  }
}

}  // namespace hitstop_test

// The round-end displays stepped field by field through the round flow's EnterFight_Main over a fight
// in progress: where each field leaves the flow, the images loaded and freed, the sprite records set
// up, the timelines' counters, the draw's bars and the lose band, the replay and training hand-overs,
// the two exits and the attract fight's watchdog.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/battle/act_timers.h"
#include "game/battle/recovery.h"
#include "game/chars/checks.h"
#include "game/chars/jm.h"
#include "game/battle/rows/recovery.h"
#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/objects.h"
#include "game/battle/pools.h"
#include "game/battle/relations.h"
#include "game/battle/result_displays.h"
#include "game/battle/results.h"
#include "game/battle/round.h"
#include "game/battle/rows/fight_commands.h"
#include "game/battle/rows/relations.h"
#include "game/battle/rows/result_displays.h"
#include "game/battle/rows/results.h"
#include "game/battle/rows/round_flow.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/textures.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/effects/cockpit_kit.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/modes/replay.h"
#include "game/modes/rows/title.h"
#include "game/modes/training.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/pads.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace result_displays_test {

// Where the tests place JM's win hook, which only the executable's symbol table places in one release.
constexpr uint32_t kWinHookCode = 0x1F2000;

using battle_kit::kit_timeline;
using battle_kit::kTimelineCode;
using battle_kit::recorded_entries;

// The after-fight object's work the fake hands out: a record of the cockpit pool, where the pause
// looks for it.
constexpr uint32_t kObjectWork = battle_kit::work(battle_kit::kCockpit, 0);  // the first free cockpit work
constexpr uint32_t kVertices = 0x884000;
constexpr uint32_t kPicture = 0x886000;
constexpr uint32_t kReent = 0x8E8000;       // the C library's re-entrancy record
constexpr uint32_t kBreak = 0x900000;       // the C library's heap from here
constexpr int32_t kFirstSlot = 40;          // the on-demand loads' first slot: index k loads into 40 + k

// A fight whose round flow the test steps from a display's state: the rows the displays read, a
// settled camera, an ended fade, loaded 256 x 256 images and the kit's cockpit file for the on-demand
// loads.
struct displays : battle_kit::fight {
  displays() {
    for (auto row : {brc_sym_EnterFightState, brc_sym_EnterFightStep, brc_sym_AiuchiCount, brc_sym_FadeState,
                     brc_sym_ColorState, brc_sym_BgmTrack, brc_sym_SoundDriver, brc_sym_IOPLockFlag,
                     brc_sym_SoundQueue, brc_sym_SoundRequest, brc_sym_SongControl, brc_sym_TimeLimits,
                     brc_sym_FreezeCount, brc_sym_FightWord824, brc_sym_TitleFlags, brc_sym_RefereeFlags})
      t.place(row);
    for (auto row : {brc_sym_DrawSlot, brc_sym_DrawBank, brc_sym_DrawCleared, brc_sym_DrawBarOffset, brc_sym_LoseSlot,
                     brc_sym_LoseBank, brc_sym_DkoSlot, brc_sym_DkoBank, brc_sym_AfterFightCounter,
                     brc_sym_DestroySlots, brc_sym_DestroyBank, brc_sym_DestroyCounter, brc_sym_DestroyZevSlots,
                     brc_sym_DestroyZevBank, brc_sym_DestroyZevCounter, brc_sym_LoseBandProgress,
                     brc_sym_AfterFightObject, brc_sym_DkoTimeline, brc_sym_DrawTimeline, brc_sym_LoseTimeline,
                     brc_sym_DestroyTimeline, brc_sym_DestroyZevTimeline})
      t.place(row);
    battle_kit::record_commands(t);
    // Settled zoom, so the double knock-out's step 0 passes at once; the double knock-out test
    // clears this byte to hold the flow at 24:0 until it is set again.
    c.st(kScreenWork, ScreenWork::settled, uint8_t(1));
    // An ended fade lets the displays and exits pass their fade waits; the exit and watchdog tests
    // clear this flag to hold them, then set it to release them.
    c.st(core_addr(c, brc_sym_FadeState), FadeState::end_flag, 1);
    c.st(core_addr(c, brc_sym_SoundDriver), SoundDriver::status, 1);
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);  // requests wait in the queue: no driver call
    // A 99-count limit with the 60-field time unit below gives 99 × 60 = 5940 fields of full time,
    // which the watchdog test counts BattleTime down from.
    c.st_u32(core_addr(c, brc_sym_TimeLimits), uint32_t(99));
    c.st(brc_sym_g_info, GameInfo::time_unit, int8_t(60));
    c.st(core_addr(c, brc_sym_userinfo), UserInfo::music_current, int8_t(12));  // above the mute's 5
    // Each display's timeline starts empty, so nothing is logged unless a test installs a counting
    // entry with count_timeline.
    for (auto row : {brc_sym_DkoTimeline, brc_sym_DrawTimeline, brc_sym_LoseTimeline, brc_sym_DestroyTimeline,
                     brc_sym_DestroyZevTimeline})
      kit_timeline(c, core_addr(c, row), {});
    // Every round mark starts as 0xFF, read back as -1; the lose tests look for 0 at byte 0 (side
    // 0) or byte 8 (side 1) once a round is marked.
    c.fill(core_addr(c, brc_sym_RoundMarks), 0xFF, 16);
    c.st_u32(brc_sym_Vertex03Work_ptr, kVertices);
    // Slots 40 and 41 are set up as 256 × 256 images, so the sprite coordinates come out as
    // fractions of 256: pixel 64 gives 0.25 and pixel 32 gives 0.125.
    for (int32_t s = kFirstSlot; s < kFirstSlot + 2; ++s) {
      const uint32_t r = pxf_slot_at(c, s);
      c.st(r, PxfSlot::source, kPicture);
      c.st(r, PxfSlot::width, uint16_t(256));
      c.st(r, PxfSlot::height, uint16_t(256));
      c.st(r, PxfSlot::palette, -1);
      c.st(r, PxfSlot::area_offset, 8);
    }
    // The kit's cockpit file serves the on-demand loads into slots from 40 on; loads() reads back
    // what went into the first two.
    cockpit_kit::place_file(t, kFirstSlot);
    // A zeroed cockpit pool makes record 0 the first free work, which is where the after-fight
    // pause's object is expected (kObjectWork).
    c.fill(battle_kit::kCockpit, 0, COCKPIT_WORKS * CharacterWork::bytes);
    // Only JMWinB_KeyHook is registered, at kWinHookCode, so a win pose that stores this hook has
    // a code address for the lose test to compare against.
    for (const core_fn_def& d : brc_fns_jm_checks)  // the hook a win pose may store
      if (std::string_view(d.name) == "JMWinB_KeyHook") t.register_fn(d, kWinHookCode);
    t.place(brc_sym_CreditState);  // no credits roll: both sides wait for START
  }

  // The flow's state and step are read back as signed words; where() joins them as "state:step",
  // for example "24:12".
  int32_t state() { return c.ld_s32(core_addr(c, brc_sym_EnterFightState)); }
  int32_t step() { return c.ld_s32(core_addr(c, brc_sym_EnterFightStep)); }
  std::string where() { return std::to_string(state()) + ":" + std::to_string(step()); }
  // Sets state and step directly, with no init function, so a test can start a display part-way
  // through, as the draw and lose tests do from steps 11 and 13.
  void go(int32_t s, int32_t st = 0) {
    c.st_u32(core_addr(c, brc_sym_EnterFightState), uint32_t(s));
    c.st_u32(core_addr(c, brc_sym_EnterFightStep), uint32_t(st));
  }
  // One field of the round flow from an empty draw list; where it left the flow.
  std::string field() {
    // Clearing the draw count and chunk use before each field makes DrawCount afterwards count
    // only what this one field drew, which the box and band counts depend on.
    c.st_u32(brc_sym_DrawCount, 0);
    c.st_u32(brc_sym_ChunkUsed, 0);
    // Any trap inside EnterFight_Main is caught and reported with the position it happened at; the
    // position is still returned so that the test's own checks go on.
    const std::string trap = brc_test::trap_what([&] { EnterFight_Main(c); });
    if (!trap.empty()) ADD_FAILURE() << "at " << where() << ": " << trap;
    return where();
  }
  // Fields until the flow leaves `state` (at most `limit`); how many ran.
  int run_while(int32_t s, int limit = 400) {
    int n = 0;
    while (state() == s && n < limit) {
      field();
      ++n;
    }
    return n;
  }
  // Both fighters at rest (decided, no damage, no key hook) or not.
  void rest(uint32_t s, bool at_rest) { status(s, at_rest ? STATUS_DECIDED : 0, at_rest ? 0 : STATUS_DECIDED); }
  // The result flag gets the decided bit and the winner's bit, and only the winner's over byte
  // records whether a computer won.
  void won(uint32_t side, bool computer) {
    c.st_u32(core_addr(c, brc_sym_ResultFlag), RESULT_DECIDED | (side == 1 ? RESULT_SIDE1_WON : RESULT_SIDE0_WON));
    c.st(brc_sym_g_info, GameInfo::over.at(side), uint8_t(computer ? 1 : 0));
  }
  void mode(uint32_t m) { c.st(brc_sym_g_info, GameInfo::mode, m); }
  // The i-th SpriteArg record counted from FightSprites; the lose band's vertex strip is read from
  // the address of record 5.
  uint32_t sprite(uint32_t i) { return core_addr(c, brc_sym_FightSprites) + i * SpriteArg::bytes; }
  // A slot counts as freed once its source word is 0; kPicture is non-zero, so a slot set up by
  // the constructor reads as loaded.
  bool freed(int32_t slot) { return c.ld(pxf_slot_at(c, slot), PxfSlot::source) == 0; }
  // The cockpit pictures loaded into the displays' two slots: "load(image, index)".
  std::vector<std::string> loads() { return cockpit_kit::loads(c, kFirstSlot, 2); }
  // Each run of a counting timeline entry adds one to this log, so its value is the number of
  // counters the timeline has seen.
  uint32_t counter_log() { return c.ld_u32(battle_kit::kTimelineLog); }
  uint8_t result_shown() { return c.ld(brc_sym_sc, SystemControl::result_shown); }
  uint8_t training_byte() { return c.ld(kTraining, TrainingInfo::byte_06); }
  // Every timeline entry runs on every counter below 200: the log's length counts the fields.
  template <class Row>
  void count_timeline(Row row) { kit_timeline(c, core_addr(c, row), {{.func = kTimelineCode, .first = 0, .end = 200}}); }

  // The after-fight objects in the cockpit pool: "object(parent, act)".
  std::vector<std::string> made() {
    // Only alive records of kind 127 are listed, so the kind-126 fillers from fill_cockpit never
    // show up.
    std::vector<std::string> out;
    for (work_addr w : pool_works(battle_kit::kCockpit, COCKPIT_WORKS))
      if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) && c.ld(w, CharacterWork::idno) == 127)
        out.push_back("object(" + std::to_string(c.ld(w, CharacterWork::parent)) + ", " +
                      std::to_string(c.ld(w, CharacterWork::actno)) + ")");
    return out;
  }
  // A full cockpit pool: no object can be made.
  void fill_cockpit() {
    // Every cockpit record becomes alive with kind 126, so no work is free and none matches the
    // pause's kind 127.
    for (work_addr w : pool_works(battle_kit::kCockpit, COCKPIT_WORKS)) battle_kit::put_kind(c, w, 126, 0, 0, STATUS_ALIVE);
  }
  // Side s's only win pose, as its character's win-pose row (no pair matches).
  void win_pose(uint32_t s, uint16_t pose) {
    // The row is picked by the side's idno, so a test has to set the fighter's idno before calling
    // this, as the lose test does.
    const uint32_t row = core_addr(c, brc_sym_WinActionTable) + c.ld(player(s), CharacterWork::idno) * WinActions::bytes;
    // The whole row is zeroed first, so no other pose is left in it from earlier.
    c.fill(row, 0, WinActions::bytes);
    c.st(row, WinActions::acts.at(0), pose);
    for (auto cond : {WinActions::enemy0, WinActions::enemy1, WinActions::own0, WinActions::own1}) c.st(row, cond, uint8_t(200));
  }
};

// The float's bit pattern, so that stored floats are compared exactly, with no tolerance.
uint32_t f32(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

// ---- The after-fight pause.

TEST(AfterFight, PausesAtLeast121FieldsWithItsObjectThenHandsOver) {
  displays f;
  // Only side 1 starts at rest; side 0's rest is what later lets the pause hand over.
  f.rest(0, false);
  f.rest(1, true);
  f.go(FLOW_AFTER_FIGHT);
  // The entry field moves to step 1, sets a 40-field freeze and the referee's bit 1, and sets the
  // no-challenger flag.
  EXPECT_EQ(f.field(), "10:1");
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_FreezeCount)), 40);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_RefereeFlags)) & 1, 1u);
  EXPECT_NE(f.c.ld(brc_sym_g_info, GameInfo::flags) & GAME_FLAG_NO_CHALLENGER, 0);
  // Counters 0 to 9 pass with no object.
  for (int i = 0; i < 10; ++i) f.field();
  EXPECT_TRUE(f.made().empty()) << "no object before counter 10";
  // The object is made on counter 10, into the first free cockpit work, with parent 0 and act 0.
  f.field();
  EXPECT_EQ(f.made(), std::vector<std::string>{"object(0, 0)"});
  EXPECT_EQ(f.c.ld(kObjectWork, CharacterWork::palno), 255);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_AfterFightObject)), kObjectWork);
  // Counters 11 to 119 count; from 120 on the pause waits for side 0 to rest.
  for (int i = 0; i < 109; ++i) EXPECT_EQ(f.field(), "10:1");
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_AfterFightCounter)), 120);
  EXPECT_EQ(f.field(), "10:1");
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_AfterFightCounter)), 121) << "not at rest: still counting";
  // Counter 121 has been reached; the next field sees the rest and hands over to step 2.
  f.rest(0, true);
  EXPECT_EQ(f.field(), "10:2");
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_AfterFightCounter)), 121) << "the resting field does not count";
  // Step 2 holds for as long as the pause's object stays alive.
  EXPECT_EQ(f.field(), "10:2");
  EXPECT_EQ(f.field(), "10:2");
  EXPECT_EQ(f.field(), "10:2") << "the object is still there";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 2);
  // An alive kind-127 cockpit record of the other side is not the pause's object.
  battle_kit::put_kind(f.c, battle_kit::work(battle_kit::kCockpit, 1), 127, 0, 1, STATUS_ALIVE);
  f.c.st(kObjectWork, CharacterWork::status, 0u);  // the object removes itself
  EXPECT_EQ(f.field(), "10:3") << "the object is gone";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 4);
  // ResultFlag was never set and both over bytes are 0, so a human win is read and the flow goes
  // to state 22.
  EXPECT_EQ(f.field(), "22:0") << "a human won";
  // Cockpit record 2 was never touched: across the whole pause exactly one object was made.
  EXPECT_EQ(f.c.ld(battle_kit::work(battle_kit::kCockpit, 2), CharacterWork::status), 0u) << "one object";
}

TEST(AfterFight, HandsOverByTheResult) {
  struct row {
    uint32_t winner;
    bool computer;
    bool both_down;
    int32_t next;
  };
  // A human winner goes to the winner's state and a computer winner to the lose display; the
  // both-down bit sends either case to the double knock-out.
  const row rows[] = {{0, false, false, FLOW_WINNER}, {1, false, false, FLOW_WINNER}, {1, true, false, FLOW_LOSE},
                      {0, true, false, FLOW_LOSE},    {1, true, true, FLOW_DOUBLE_KO}, {0, false, true, FLOW_DOUBLE_KO}};
  for (const row& r : rows) {
    displays f;
    f.rest(0, true);
    f.rest(1, true);
    // With the pool full the object is never made, and step 2 passes as if it had already gone.
    f.fill_cockpit();  // no object could be made: treated as gone
    f.won(r.winner, r.computer);
    // The other side's byte must not decide it.
    f.c.st(brc_sym_g_info, GameInfo::over.at(r.winner ^ 1), uint8_t(r.computer ? 0 : 1));
    // Both-down replaces the whole flag, decided bit included, and keeps a side-1 win bit, so the
    // both-down case decides ahead of the winner.
    if (r.both_down) f.c.st_u32(core_addr(f.c, brc_sym_ResultFlag), RESULT_BOTH_DOWN | RESULT_SIDE1_WON);
    f.go(FLOW_AFTER_FIGHT);
    // 124 fields: the entry field, 120 counting fields, then one field each to reach step 2, reach
    // step 3 and leave the state.
    EXPECT_EQ(f.run_while(FLOW_AFTER_FIGHT), 1 + 121 + 1 + 1) << r.winner << r.computer << r.both_down;
    EXPECT_EQ(f.where(), std::to_string(r.next) + ":0") << r.winner << r.computer << r.both_down;
  }
}

// ---- The double knock-out.

TEST(DoubleKnockOut, WaitsForTheZoomLoadsAndAnimates121Fields) {
  displays f;
  // A counting timeline, so counter_log shows how many counters the animation ran.
  f.count_timeline(brc_sym_DkoTimeline);
  // With the zoom not settled the display stays at step 0, but the referee's bit is set on this
  // first field already.
  f.c.st(displays::kScreenWork, ScreenWork::settled, uint8_t(0));
  f.go(FLOW_DOUBLE_KO);
  EXPECT_EQ(f.field(), "24:0") << "the zoom is moving";
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_RefereeFlags)) & 1, 1u);
  f.c.st(displays::kScreenWork, ScreenWork::settled, uint8_t(1));
  EXPECT_EQ(f.field(), "24:1");
  // Steps 2 to 10 each take one field and load nothing.
  for (int s = 2; s <= 10; ++s) EXPECT_EQ(f.field(), "24:" + std::to_string(s));
  EXPECT_TRUE(f.loads().empty());
  // Step 11 loads image 49 into index 0, that is slot 40, and DkoSlot records that slot.
  EXPECT_EQ(f.field(), "24:11");
  EXPECT_EQ(f.loads(), std::vector<std::string>{"load(49, 0)"});
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_DkoSlot)), kFirstSlot);
  EXPECT_EQ(f.counter_log(), 0u);
  // Step 12 marks the double knock-out in AiuchiCount and fills six sprite records.
  EXPECT_EQ(f.field(), "24:12");
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_AiuchiCount)), 1) << "the double knock-out is entered";
  // The six records.
  const int32_t x[6] = {-254, 895, 419, 219, -200, -400};
  const int32_t depth[6] = {3, 3, 5, 5, 7, 3};
  const uint16_t flags[6] = {5, 5, 10, 10, 5, 5};
  const float size[6] = {1, 1, 1.5f, 1.5f, 0.125f, 0.125f};
  const float u0[6] = {0, 0, 0, 0.5f, 0, 0};
  const float v1[6] = {0.125f, 0.25f, 0.75f, 0.75f, 0.875f, 0.875f};
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t r = f.sprite(i);
    EXPECT_EQ(f.c.ld(r, SpriteArg::slot), kFirstSlot) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::x).bits, f32(float(x[i]))) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::z).bits, f32(float(depth[i]))) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::size_x).bits, f32(size[i])) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::u0).bits, f32(u0[i])) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::v1).bits, f32(v1[i])) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::alpha).bits, f32(i == 2 || i == 3 ? 0.f : 1.f)) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::flags), flags[i]) << i;
  }
  EXPECT_EQ(f.c.ld(f.sprite(0), SpriteArg::size_y).bits, f32(0.125f));
  EXPECT_EQ(f.c.ld(f.sprite(1), SpriteArg::v0).bits, f32(0.125f));
  // 12 + 120 = step 132; the step-12 field already logged counter 0, so the log holds 121 entries,
  // counters 0 to 120.
  for (int i = 0; i < 120; ++i) f.field();
  EXPECT_EQ(f.where(), "24:132");
  EXPECT_EQ(f.counter_log(), 121u) << "counters 0 to 120";
  EXPECT_EQ(f.result_shown(), 0);
  EXPECT_FALSE(f.freed(kFirstSlot));
  // The leaving field runs no further counter; it sets result_shown, frees slot 40 and sets the
  // referee state to 1 on the way to state 17.
  EXPECT_EQ(f.field(), "17:0");
  EXPECT_EQ(f.counter_log(), 121u);
  EXPECT_EQ(f.result_shown(), 1);
  EXPECT_TRUE(f.freed(kFirstSlot));
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 1);
}

// Starting at step 10, training hands back to state 0 before step 11's load, so no image is loaded
// and no result is shown.
TEST(DoubleKnockOut, TrainingResumesTheFightWithoutAPicture) {
  displays f;
  f.mode(GAME_MODE_TRAINING);
  f.go(FLOW_DOUBLE_KO, 10);
  EXPECT_EQ(f.field(), "0:0");
  EXPECT_EQ(f.training_byte(), 5);
  EXPECT_TRUE(f.loads().empty()) << "no image";
  EXPECT_EQ(f.result_shown(), 0);
}

// ---- The draw.

TEST(DrawDisplay, BarsGrowSixStepsToThirtyTwo) {
  displays f;
  f.rest(0, true);
  f.rest(1, true);
  f.count_timeline(brc_sym_DrawTimeline);
  // A non-zero zoom delay shows the draw's entry clearing it through ClearReduceLimitTime.
  f.c.st(displays::kScreenWork, ScreenWork::zoom_delay, 9);
  f.go(FLOW_DRAW);
  EXPECT_EQ(f.field(), "21:1");
  EXPECT_EQ(f.c.ld(displays::kScreenWork, ScreenWork::zoom_delay), 0);
  // Steps 2 to 12 take one field each; step 13 loads image 46 into index 0.
  for (int s = 2; s <= 12; ++s) EXPECT_EQ(f.field(), "21:" + std::to_string(s));
  EXPECT_EQ(f.field(), "21:13");
  EXPECT_EQ(f.loads(), std::vector<std::string>{"load(46, 0)"});
  EXPECT_EQ(f.counter_log(), 0u);
  // A non-zero DrawCleared shows the bars' fields resetting it to 0.
  f.c.st_u32(core_addr(f.c, brc_sym_DrawCleared), 7);
  // b = 0 .. 30: the offset after each field.
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> boxes;
  // 31 fields, b = 0 to 30, each recording the bar offset and the draw count.
  for (int b = 0; b <= 30; ++b) {
    f.field();
    offsets.push_back(f.c.ld_f32(core_addr(f.c, brc_sym_DrawBarOffset)).bits);
    boxes.push_back(f.c.ld_u32(brc_sym_DrawCount));
  }
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_DrawCleared)), 0u);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_AiuchiCount)), 1);
  // Worked values: the offset stays 0 for b = 0 to 23, then grows by 5.333333 on b = 24 to 29,
  // summed in double and rounded to float each time; b = 30 stores exactly 32 rather than a
  // further step of about 37.3.
  std::vector<uint32_t> want(24, 0);
  float offset = 0;
  for (int b = 24; b < 30; ++b) {
    offset = float(double(offset) + 5.333333);
    want.push_back(f32(offset));
  }
  want.push_back(f32(32.0f));
  EXPECT_EQ(offsets, want);
  EXPECT_EQ(boxes.front(), 4u) << "two sprites and two bars";
  // 13 + 31 + 90 = step 134; the 121 fields after step 13 each log a counter.
  for (int i = 0; i < 90; ++i) f.field();
  EXPECT_EQ(f.where(), "21:134");
  EXPECT_EQ(f.counter_log(), 121u);
  EXPECT_EQ(f.field(), "17:0");
  EXPECT_EQ(f.result_shown(), 1);
  EXPECT_TRUE(f.freed(kFirstSlot));
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 1);
}

TEST(DrawDisplay, WaitsForRestThenTrainingAndReplayHandOver) {
  struct row {
    uint32_t mode;
    uint8_t replay_state;
    const char* where;
    bool header;
  };
  // Training resumes the fight at state 0 and sets training byte 5; a recording replay stores the
  // header and goes to state 20; playback goes to the fight exit, state 12; versus simply moves on
  // to step 12.
  const row rows[] = {
      {GAME_MODE_TRAINING, 0, "0:0", false},
      {GAME_MODE_REPLAY, REPLAY_RECORDING, "20:0", true},
      {GAME_MODE_REPLAY, REPLAY_PLAYBACK, "12:0", false},
      {GAME_MODE_VERSUS, REPLAY_RECORDING, "21:12", false},
  };
  for (const row& r : rows) {
    displays f;
    f.mode(r.mode);
    f.c.st(brc_sym_sc, SystemControl::replay_state, r.replay_state);
    f.rest(0, true);
    f.rest(1, false);
    // Step 11 holds while side 1 is not at rest.
    f.go(FLOW_DRAW, 11);
    EXPECT_EQ(f.field(), "21:11") << r.where;
    f.rest(1, true);
    EXPECT_EQ(f.field(), r.where);
      EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::replay_valid), r.header ? 1 : 0) << "the header stored: " << r.where;
    EXPECT_EQ(f.training_byte(), r.mode == GAME_MODE_TRAINING ? 5 : 0) << r.where;
    // AiuchiCount stays 0 in every row: no draw mark is made by step 11 whichever way it goes.
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_AiuchiCount)), 0) << "no mark: " << r.where;
  }
}

// ---- The lose display.

TEST(LoseDisplay, TurnsToTheWinnerPosesAndWaitsForItsRest) {
  // decide = 1 puts idno 12 with pose 93, the pose that brings JM's key hook; decide = 0 puts idno
  // 2 with pose 40, which brings no hook.
  for (int32_t decide : {0, 1}) {
    displays f;
    f.won(1, true);
    // JM's pose 93 comes with its key hook, and the display waits for the hook's pose.
    f.c.st(f.player(1), CharacterWork::idno, uint16_t(decide ? 12 : 2));
    f.win_pose(1, decide ? 93 : 40);
    f.status(0, STATUS_DEMO_END);  // the losing bit, the round not decided for it
    f.rest(1, false);
    f.go(FLOW_LOSE);
    // Step 1 sets the screen flags to 46 before any pose is chosen.
    EXPECT_EQ(f.field(), "23:1");
    EXPECT_EQ(f.c.ld(displays::kScreenWork, ScreenWork::flags), 46);
    // A pose with a key hook goes to step 2, which waits for the hook; a pose without one skips
    // straight to step 3.
    EXPECT_EQ(f.field(), decide ? "23:2" : "23:3");
    EXPECT_EQ(f.field(), decide ? "23:2" : "23:3") << "the winner is not at rest";
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::parentact), decide ? 93 : 40) << "the winner's pose chosen";
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::key_hook), decide ? int32_t(core_fn_addr(f.c, JMWinB_KeyHook)) : 0);
    f.rest(1, true);
    if (decide) {
      // The winner is at rest now, yet step 2 holds for as long as the hook word stays non-zero.
      EXPECT_EQ(f.field(), "23:2") << "the hook's pose still runs";
      f.c.st(f.data(1), PlayerData::key_hook, 0);  // as the pose's end leaves it
      EXPECT_EQ(f.field(), "23:3");
    }
    // Step 4 starts the chosen pose as the winner's next act and gives the loser the LoseActs
    // entry at index 1.
    EXPECT_EQ(f.field(), "23:4");
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::nextact), decide ? 93 : 40) << "the pose starts";
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::nextact), f.c.ld(core_addr(f.c, brc_sym_LoseActs), LoseActs::act.at(1)))
        << "the loser takes its losing act";
  }
}

TEST(LoseDisplay, BandGrowsFromTheCentreThenStaysFull) {
  displays f;
  f.won(0, true);
  f.rest(0, true);
  f.count_timeline(brc_sym_LoseTimeline);
  // Starting at step 13 skips the pose choice; side 0 won by computer, so its own round mark is
  // the one set.
  f.go(FLOW_LOSE, 13);
  EXPECT_EQ(f.field(), "23:14");
  EXPECT_EQ(f.loads(), std::vector<std::string>{"load(45, 0)"});
  EXPECT_EQ(f.result_shown(), 1);
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_RoundMarks), field<int8_t>{0}), 0) << "side 0's round is marked";
  // Step 15 fills the sprites: sprite 0 at x = 766, and sprite 1's v0 = 64 / 256 = 0.25.
  EXPECT_EQ(f.field(), "23:15");
  EXPECT_EQ(f.c.ld(f.sprite(0), SpriteArg::x).bits, f32(766.f));
  EXPECT_EQ(f.c.ld(f.sprite(1), SpriteArg::v0).bits, f32(0.25f)) << "pixels 0, 64 of a 256-pixel texture";
  const uint32_t band = f.sprite(5);
  auto vertex = [&](uint32_t i) {
    const uint32_t v = band + i * StripVertex::bytes;
    return std::vector<uint32_t>{f.c.ld(v, StripVertex::x).bits, f.c.ld(v, StripVertex::y).bits,
                                 f.c.ld(v, StripVertex::z).bits, f.c.ld(v, StripVertex::colour)};
  };
  std::vector<uint32_t> counts;
  float p = 0;
  // Fields e = 0 to 20 draw the two sprites only; from e = 21 the band is drawn and p gains 0.05
  // per field up to e = 40. At e = 21, p = 0 gives a zero-width band at 320 with its apex at 224.
  for (int e = 0; e <= 41; ++e) {
    f.field();
    counts.push_back(f.c.ld_u32(brc_sym_DrawCount));
    if (e == 21 || e == 40) {
      const float left = float(320.0 - 255.0 * double(p));
      const float right = float(320.0 + 255.0 * double(p));
      const float apex = float(224.0 + 32.0 * double(p));
      EXPECT_EQ(vertex(0), (std::vector<uint32_t>{f32(left), f32(224), f32(4), 0xFF830131u})) << e;
      EXPECT_EQ(vertex(1), (std::vector<uint32_t>{f32(right), f32(224), f32(4), 0xFF830131u})) << e;
      EXPECT_EQ(vertex(2), (std::vector<uint32_t>{f32(320), f32(apex), f32(4), 0xFF830131u})) << e;
    }
    // Once full, the band spans 320 ± 255 = 65 to 575, with its apex at 224 + 32 = 256, and stays
    // there.
    if (e == 41) {
      EXPECT_EQ(vertex(0)[0], f32(65));
      EXPECT_EQ(vertex(1)[0], f32(575));
      EXPECT_EQ(vertex(2)[1], f32(256));
    }
    if (e >= 21 && e <= 40) p = float(double(p) + 0.05);
  }
  EXPECT_EQ(f.c.ld_f32(core_addr(f.c, brc_sym_LoseBandProgress)).bits, f32(p));
  EXPECT_EQ(counts[20], 2u) << "the sprites alone";
  EXPECT_EQ(counts[21], 3u) << "the band and the sprites";
  EXPECT_EQ(counts[41], 3u);
  // 15 + 42 + 79 = step 136; those 121 fields after step 15 are the 121 logged counters.
  for (int i = 0; i < 79; ++i) f.field();
  EXPECT_EQ(f.where(), "23:136");
  EXPECT_EQ(f.counter_log(), 121u);
  EXPECT_EQ(f.field(), "17:0");
  EXPECT_TRUE(f.freed(kFirstSlot));
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 1);
}

TEST(LoseDisplay, ReplayKeepsTheImageAndStartsTheExitAtStep1TrainingResumes) {
  struct row {
    uint32_t mode;
    uint8_t replay_state;
    const char* where;
    bool loaded;
  };
  // In a replay the image is loaded and the round marked before the flow leaves for step 1 of the
  // exit (12) or of the recording hand-over (20); training leaves for state 0 with no image, no
  // mark and training byte 5.
  const row rows[] = {
      {GAME_MODE_REPLAY, REPLAY_PLAYBACK, "12:1", true},
      {GAME_MODE_REPLAY, REPLAY_RECORDING, "20:1", true},
      {GAME_MODE_TRAINING, 0, "0:0", false},
  };
  for (const row& r : rows) {
    displays f;
    f.mode(r.mode);
    f.c.st(brc_sym_sc, SystemControl::replay_state, r.replay_state);
    f.won(1, true);
    f.rest(1, true);
    f.go(FLOW_LOSE, 13);
    EXPECT_EQ(f.field(), r.where);
    EXPECT_EQ(f.result_shown(), 1) << r.where;
    std::vector<std::string> loaded;
    if (r.loaded) loaded.push_back("load(45, 0)");
    EXPECT_EQ(f.loads(), loaded) << r.where;
    EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::replay_valid), r.replay_state == REPLAY_RECORDING ? 1 : 0)
        << "the header stored: " << r.where;
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_RoundMarks), field<int8_t>{8}), r.loaded ? 0 : -1)
        << "side 1's round: " << r.where;
    EXPECT_EQ(f.training_byte(), r.loaded ? 0 : 5) << r.where;
  }
}

// ---- The instant kill.

TEST(Destroy, WaitsTheDelayThenLoadsAnimatesAndHandsOver) {
  struct row {
    bool zev;
    int32_t state;
    int32_t image;
    decltype(brc_sym_DestroyTimeline) timeline;
    uint32_t drawn;
    int counters;
  };
  // Per kind: the display's state, the first of its two images, its timeline, the draws per field
  // and the number of counting fields.
  const row rows[] = {{false, FLOW_DESTROY, 63, brc_sym_DestroyTimeline, 4, 120},
                      {true, FLOW_DESTROY_ZEV, 65, brc_sym_DestroyZevTimeline, 12, 121}};
  for (const row& r : rows) {
    displays f;
    // The C library's data and heap are set up, which the variant needs to allocate its block.
    clib_initial_data(f.c, kReent, kBreak);
    f.won(1, false);
    f.rest(1, false);
    // The winner's delay of 2 counts down one per field: 2, then 1, then 0, and the next field
    // moves on. Side 0's 9 does not hold the flow.
    f.c.st(brc_sym_g_info, GameInfo::delay.at(1), uint8_t(2));
    f.c.st(brc_sym_g_info, GameInfo::delay.at(0), uint8_t(9));
    f.count_timeline(r.timeline);
    f.go(r.state);
    const std::string s = std::to_string(r.state);
    EXPECT_EQ(f.field(), s + ":0");
    EXPECT_EQ(f.field(), s + ":0");
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::delay.at(1)), 0);
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_FreezeCount)), 0) << "still waiting";
    // Step 1 sets the 40-field freeze and the referee's bit; only the variant allocates MyDesBlock
    // here.
    EXPECT_EQ(f.field(), s + ":1");
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_FreezeCount)), 40);
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_RefereeFlags)) & 1, 1u);
    const uint32_t block = f.c.ld_u32(core_addr(f.c, brc_sym_MyDesBlock));
    EXPECT_EQ(block != 0, r.zev) << "only the variant allocates its block";
    // Step 2 loads the two images into indices 0 and 1, that is slots 40 and 41.
    EXPECT_EQ(f.field(), s + ":2");
    EXPECT_EQ(f.loads(), (std::vector<std::string>{"load(" + std::to_string(r.image) + ", 0)",
                                                  "load(" + std::to_string(r.image + 1) + ", 1)"}));
    EXPECT_EQ(f.field(), s + ":3");
    std::vector<uint32_t> drawn;
    // The plain display draws 4 items per field for 120 fields; the variant draws 12 per field for
    // 121 fields.
    for (int i = 0; i < r.counters; ++i) {
      f.field();
      drawn.push_back(f.c.ld_u32(brc_sym_DrawCount));
    }
    EXPECT_EQ(f.counter_log(), uint32_t(r.counters));
    EXPECT_EQ(drawn, std::vector<uint32_t>(size_t(r.counters), r.drawn));
    EXPECT_EQ(f.field(), s + ":4");
    // The variant frees at step 4 and sets referee state 4; the plain display sets state 2 and
    // frees both slots only at step 5, once the winner is at rest.
    EXPECT_EQ(f.freed(kFirstSlot), r.zev) << "the variant frees at once";
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), r.zev ? 4 : 2);
    if (!r.zev) {
      EXPECT_EQ(f.field(), s + ":4") << "the winner is not at rest";
      f.rest(1, true);
      EXPECT_EQ(f.field(), s + ":5");
      EXPECT_TRUE(f.freed(kFirstSlot));
      EXPECT_TRUE(f.freed(kFirstSlot + 1));
      EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 4);
    }
    EXPECT_EQ(f.field(), "22:0");
    // A second instant kill keeps the block.
    f.go(r.state);
    f.field();
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_MyDesBlock)), block);
  }
}

TEST(Destroy, BothDownGoesToTheDraw) {
  for (int32_t state : {FLOW_DESTROY_ZEV, FLOW_DESTROY}) {
    displays f;
    f.c.st_u32(core_addr(f.c, brc_sym_ResultFlag), RESULT_BOTH_DOWN);
    // The plain display tests both-down at step 5 and the variant at step 4; with both down, both
    // go to the draw.
    f.go(state, state == FLOW_DESTROY ? 5 : 4);
    EXPECT_EQ(f.field(), "21:0") << state;
  }
}

TEST(Destroy, VariantRecordsCutTheFirstImageIntoCells) {
  displays f;
  // The two slots are stored by hand, so step 2 can run without the load step.
  f.c.st_u32(core_addr(f.c, brc_sym_DestroyZevSlots), uint32_t(kFirstSlot));
  f.c.st_u32(core_addr(f.c, brc_sym_DestroyZevSlots) + 4, uint32_t(kFirstSlot + 1));
  f.go(FLOW_DESTROY_ZEV, 2);
  f.field();
  // Nine cells cut from the first image in a grid of 0.25 cells: cell i starts at u0 = (i % 4) ×
  // 0.25 and v0 = (i / 4) × 0.25, so cell 5 is at 0.25, 0.25. All nine sit at y = -64.
  const int32_t x[9] = {125, 140, 199, 217, 292, 358, 378, 439, 453};
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t r = f.sprite(i);
    EXPECT_EQ(f.c.ld(r, SpriteArg::x).bits, f32(float(x[i]))) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::y).bits, f32(-64.f)) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::u0).bits, f32(float(i % 4) * 0.25f)) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::v0).bits, f32(float(i / 4) * 0.25f)) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::size_x).bits, f32(0.25f)) << i;
  }
  // Record 10 uses the second image; record 11 has flags 21 and starts transparent; record 9's u0
  // of 0.5 does not follow the cell formula.
  EXPECT_EQ(f.c.ld(f.sprite(10), SpriteArg::slot), kFirstSlot + 1);
  EXPECT_EQ(f.c.ld(f.sprite(11), SpriteArg::flags), 21);
  EXPECT_EQ(f.c.ld(f.sprite(11), SpriteArg::alpha).bits, 0u);
  EXPECT_EQ(f.c.ld(f.sprite(9), SpriteArg::u0).bits, f32(0.5f));
}

// ---- The exits.

TEST(Exits, AttractExitFadesMutesWaitsThenAsksForTheTitle) {
  displays f;
  f.c.st(core_addr(f.c, brc_sym_FadeState), FadeState::end_flag, 0);
  // Job mode 32 is set first, to show that the exit keeps it until the field after the fade wait.
  JobChange(f.c, 32);
  f.go(FLOW_EXIT_DEMO);
  // The entry field starts a 20-field fade and moves the song toward volume 5, going up at 10 and
  // holding for 240.
  EXPECT_EQ(f.field(), "11:1");
  const uint32_t fade = core_addr(f.c, brc_sym_FadeState);
  EXPECT_EQ(f.c.ld(fade, FadeState::length), 20);
  EXPECT_EQ(f.c.ld(fade, FadeState::end_command), 0);
  const uint32_t song = core_addr(f.c, brc_sym_SongControl);
  EXPECT_EQ(f.c.ld(song, SongControl::up), 10);
  EXPECT_EQ(f.c.ld(song, SongControl::hold), 240);
  EXPECT_EQ(f.c.ld(song, SongControl::target), 5);
  EXPECT_EQ(f.field(), "11:1") << "the fade runs";
  f.c.st(fade, FadeState::end_flag, 1);
  EXPECT_EQ(f.field(), "11:2");
  EXPECT_EQ(f.c.ld(brc_sym_JobMode, JobState::mode), 32);
  // The field after step 2 asks for job mode 3 and returns the flow to state 0.
  EXPECT_EQ(f.field(), "0:0");
  EXPECT_EQ(f.c.ld(brc_sym_JobMode, JobState::mode), 3);
}

TEST(Exits, FightExitClearsTheScoreOnlyInVersus) {
  // Only versus clears side 0's score; mode 0x1 keeps its 1234.
  for (uint32_t mode : {GAME_MODE_VERSUS, 0x1u}) {
    displays f;
    f.mode(mode);
    f.c.st(brc_sym_g_info, GameInfo::score.at(0), 1234);
    f.c.st(core_addr(f.c, brc_sym_FadeState), FadeState::end_flag, 0);
    f.go(FLOW_EXIT_FIGHT);
    EXPECT_EQ(f.field(), "12:1");
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_FadeState), FadeState::length), 20);
    EXPECT_EQ(f.field(), "12:2");
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::score.at(0)), mode == GAME_MODE_VERSUS ? 0 : 1234) << mode;
    EXPECT_EQ(f.field(), "12:2") << "the fade runs";
    f.c.st(core_addr(f.c, brc_sym_FadeState), FadeState::end_flag, 1);
    EXPECT_EQ(f.field(), "12:3");
    // The fight exit asks for job mode 33, where the attract exit asks for 3.
    EXPECT_EQ(f.field(), "0:0");
    EXPECT_EQ(f.c.ld(brc_sym_JobMode, JobState::mode), 33);
  }
}

// ---- The attract fight's watchdog.

TEST(Watchdog, EndsOnTimeHealthOrStart) {
  struct row {
    const char* what;
    int32_t passed;
    int16_t vital0, vital1;
    uint32_t start0, start1;
    bool exits;
    bool ended_bit;
  };
  // q is a quarter of full health; a side below q ends the attract fight.
  constexpr int16_t q = displays::kFullHealth / 4;
  // 1800 fields passed is still within the limit and 1801 ends it. Low health and time set the
  // ended bit 2 in TitleFlags; Start (0x800) on either pad ends the fight without that bit; other
  // buttons do nothing.
  const row rows[] = {
      {"1800 fields", 1800, q, q, 0, 0, false, false},
      {"1801 fields", 1801, q, q, 0, 0, true, true},
      {"side 0 below a quarter", 10, q - 1, q, 0, 0, true, true},
      {"side 1 below a quarter", 10, q, q - 1, 0, 0, true, true},
      {"Start on pad 0", 10, q, q, 0x800, 0, true, false},
      {"Start on pad 1", 10, q, q, 0, 0x800, true, false},
      {"another button", 10, q, q, 0x8, 0x1000, false, false},
  };
  for (const row& r : rows) {
    displays f;
    f.c.st(f.player(0), CharacterWork::vital, r.vital0);
    f.c.st(f.player(1), CharacterWork::vital, r.vital1);
    // BattleTime counts down from 5940, so 5940 - passed is the time left after `passed` fields.
    f.c.st_u32(core_addr(f.c, brc_sym_BattleTime), uint32_t(99 * 60 - r.passed));
    f.pad(0, 0, r.start0);
    f.pad(1, 0, r.start1);
    f.c.st(core_addr(f.c, brc_sym_FadeState), FadeState::end_flag, 0);
    ExitDemo_Main(f.c);
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_FightWord824)), r.exits ? 1 : 0) << r.what;
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_TitleFlags)), r.ended_bit ? 2u : 0u) << r.what;
    // Every exit starts the same 20-field fade and the song hold of 240; a row that does not exit
    // leaves both at 0.
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_FadeState), FadeState::length), r.exits ? 20 : 0) << r.what;
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_SongControl), SongControl::hold), r.exits ? 240 : 0) << r.what;
  }
}

TEST(Watchdog, KillsTheFightOnceTheFadeHasEnded) {
  displays f;
  // What killing the fight releases: the fighters' blocks (none here), the music and the voices.
  for (auto row : {brc_sym_Player1Block, brc_sym_Player2Block, brc_sym_SkillRef1Block, brc_sym_SkillRef2Block,
                   brc_sym_se_voice, brc_sym_se_packs, brc_sym_se_pack_slots})
    f.t.place(row);
  JobChange(f.c, 32);
  // FightWord824 = 1 means the exit has already been asked for; the watchdog then only waits for
  // the fade.
  f.c.st_u32(core_addr(f.c, brc_sym_FightWord824), 1);
  f.c.st(core_addr(f.c, brc_sym_FadeState), FadeState::end_flag, 0);
  ExitDemo_Main(f.c);
  EXPECT_EQ(f.c.ld(brc_sym_JobMode, JobState::mode), 32) << "the fade runs";
  f.c.st(core_addr(f.c, brc_sym_FadeState), FadeState::end_flag, 1);
  // Once the fade has ended, the watchdog releases the fight without a trap, asks for job mode 3
  // and clears PlayerWork_ptr.
  EXPECT_EQ(brc_test::trap_what([&] { ExitDemo_Main(f.c); }), "");
  EXPECT_EQ(f.c.ld(brc_sym_JobMode, JobState::mode), 3);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_PlayerWork_ptr)), 0u) << "the fight's works released";
}

TEST(ResultDisplays, InitsEnterTheirStatesAtStep0) {
  const std::pair<void (*)(Core&), int32_t> rows[] = {
      {AfterFightInit, FLOW_AFTER_FIGHT}, {ExitDemo_Init, FLOW_EXIT_DEMO},
      {DestroyInit, FLOW_DESTROY},        {DestroyZevInit, FLOW_DESTROY_ZEV}};
  for (const auto& [fn, state] : rows) {
    displays f;
    // Each init starts from the round end at step 9, so landing on "state:0" shows that the init
    // sets both the state and the step.
    f.go(FLOW_ROUND_END, 9);
    fn(f.c);
    EXPECT_EQ(f.where(), std::to_string(state) + ":0");
  }
}

}  // namespace result_displays_test

// The round flow stepped field by field over a fight in progress: the state and step each field leaves,
// the fighters' entrance acts, the boxes and sprites it draws, the challenger screen, the round
// timer's initial value and the timeline runner.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/fight_commands.h"
#include "game/battle/intro_kit.h"
#include "game/battle/intros.h"
#include "game/battle/relations.h"
#include "game/battle/result_displays.h"
#include "game/battle/round.h"
#include "game/battle/results.h"
#include "game/battle/round_end.h"
#include "game/battle/score.h"
#include "game/battle/rows/intros.h"
#include "game/battle/rows/results.h"
#include "game/battle/rows/round_end.h"
#include "game/battle/rows/round_flow.h"
#include "game/battle/rows/score.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/textures.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/effects/airship_kit.h"
#include "game/effects/cockpit.h"
#include "game/effects/stage_bg.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/gallery_retry.h"
#include "game/menus/quick_continue.h"
#include "game/menus/rows/quick_continue.h"
#include "game/menus/rows/recording_menu.h"
#include "game/modes/replay.h"
#include "game/modes/replay_kit.h"
#include "game/modes/rows/replay.h"
#include "game/system/memory_card.h"
#include "game/system/rows/memory_card.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/battle/acts.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/modes/rows/survival_interval.h"
#include "game/modes/survival_interval.h"
#include "game/modes/survival_rows_kit.h"
#include "game/system/jobs.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace round_flow_test {

using battle_kit::fight;

// Bit patterns of the single-precision floats 1, 2 and 5, compared against the .bits of float
// fields and draw keys such as a sprite's z or a box's depth.
constexpr uint32_t kOne = 0x3F800000u;
constexpr uint32_t kTwo = 0x40000000u;
constexpr uint32_t kFive = 0x40A00000u;
constexpr uint32_t kSettingsList = 0x880000;  // a story scene's battle settings
using battle_kit::kit_timeline;
using battle_kit::kTimelineCode;
using battle_kit::kTimelines;
using battle_kit::recorded_entries;
// Pressed on pad port 1 in run_challenger while the flow sits at the entrance end, it takes the
// flow into state 28 in one field.
constexpr uint32_t kStartButton = 0x800;
// With the constructor's table, a pose-3 fighter's entrance act is kPoseEntry + 3 = 0x0126 before
// the test's kEntry bit is added.
constexpr int16_t kPoseEntry = 0x0123;        // the entry act the kit's table gives every pose

// The records argument of the recording command's i-th call.
uint32_t recorded_records(const Core& c, uint32_t i) { return c.ld_u32(battle_kit::kTimelineLog + 8 + 8 * i); }

using intro_kit::drawn;

// The story's current scene (chapter 1, scene 1 of the story side's character) with kSettingsList as
// its battle settings.
void plant_story_scene(fight& f) {
  // The scene is keyed by the character of the story side, so the side is read first and then that
  // side's character id.
  const uint32_t side = uint32_t(f.c.ld(brc_sym_story, StoryProgress::side));
  const int16_t id = f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
  // Chapter and scene are both set to 1 so the progress points at the scene plant_scene writes
  // below under the same 1, 1.
  f.c.st(brc_sym_story, StoryProgress::chapter, uint8_t(1));
  f.c.st(brc_sym_story, StoryProgress::scene, uint8_t(1));
  story_kit::plant_scene(f.c, id, 1, 1, {.kind = 3, .script = kSettingsList});
}

// A fight whose round flow the test steps: the kit's fight, the round flow's rows, a settled camera,
// an ended fade and the music already playing (so starting it sends nothing).
struct flow : fight {
  // Logs the intros' image loads: run() calls look() after every field, and tests compare the
  // collected seen strings such as "load(55, 0)".
  intro_kit::load_watch watch;
  // The rows are placed before any store, because the stores below reach them through core_addr.
  flow() {
    t.place(brc_sym_EnterFightState);
    t.place(brc_sym_EnterFightStep);
    t.place(brc_sym_AiuchiCount);
    t.place(brc_sym_FadeState);
    t.place(brc_sym_ColorState);
    t.place(brc_sym_BgmTrack);
    t.place(brc_sym_SoundDriver);
    t.place(brc_sym_IOPLockFlag);
    t.place(brc_sym_SoundQueue);
    t.place(brc_sym_SoundRequest);
    t.place(brc_sym_CharSelectRequest);
    t.place(brc_sym_FightSprites);
    t.place(brc_sym_IntIrqBank);
    t.place(brc_sym_IntIrqSlots);
    t.place(brc_sym_IntIrqAlpha);
    t.place(brc_sym_IntIrqCounter);
    t.place(brc_sym_TimeLimits);
    t.place(brc_sym_ChallengerTimeline);
    // Each call of the recording command is logged at kTimelineLog, 8 bytes apiece;
    // recorded_entries and recorded_records read that log.
    battle_kit::record_commands(t);
    // A settled camera lets the entrance wait leave state 1; the first test clears it to hold 1:0
    // for two fields.
    c.st(kScreenWork, ScreenWork::settled, uint8_t(1));
    // An ended fade lets states that wait on the fade go on at once; the next-round test clears
    // and sets it again itself.
    c.st(core_addr(c, brc_sym_FadeState), FadeState::end_flag, 1);
    c.st_u32(core_addr(c, brc_sym_BgmTrack), 13);  // the pair 1 and 2's music
    c.st(core_addr(c, brc_sym_SoundDriver), SoundDriver::status, 1);
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);  // requests wait in the queue: no driver call
    // With the time unit of 60 below, a round start gives BattleTime 60 × 99 = 5940, as the first
    // and next-round tests expect.
    c.st_u32(core_addr(c, brc_sym_TimeLimits), uint32_t(99));  // setting 0
    c.st(brc_sym_g_info, GameInfo::time_unit, int8_t(60));
    c.st_u32(core_addr(c, brc_sym_ChallengerTimeline), uint32_t(-1));
    // Every character's eight entry poses act kPoseEntry + pose.
    for (uint32_t i = 0; i < 19 * 8; ++i) c.st_u16(core_addr(c, brc_sym_EnterActTb) + 2 * i, uint16_t(kPoseEntry + i % 8));
    // A parentact of -1 gives a side no entrance act (the "without a pose" row of the entrance
    // test), so by default neither fighter gets one.
    for (uint32_t s = 0; s < 2; ++s) c.st(player(s), CharacterWork::parentact, int16_t(-1));
    survival_rows_kit::place(t);
    // The picture intros run as built, over empty timelines; their image loads are logged.
    intro_kit::place_intros(*this);
  }

  // State and step are read as signed words, so -1 shows as "-1" in where().
  int32_t state() { return c.ld_s32(core_addr(c, brc_sym_EnterFightState)); }
  int32_t step() { return c.ld_s32(core_addr(c, brc_sym_EnterFightStep)); }
  // Writes state and step straight into the flow's words, step 0 by default, so a test can start
  // anywhere in a state's script without running the states before it.
  void go(int32_t s, int32_t st = 0) {
    c.st_u32(core_addr(c, brc_sym_EnterFightState), uint32_t(s));
    c.st_u32(core_addr(c, brc_sym_EnterFightStep), uint32_t(st));
  }
  // Formats the position as "state:step", e.g. "2:30" for the entrance acts at step 30.
  std::string where() { return std::to_string(state()) + ":" + std::to_string(step()); }
  // Runs n fields, each from an empty draw list, and returns where each left the flow.
  std::vector<std::string> run(int n) {
    std::vector<std::string> out;
    // Each field starts from an empty draw list, so list() afterwards holds only what that field
    // drew.
    for (int i = 0; i < n; ++i) {
      clear_list();
      // A trap is caught and reported as a failure with the field's index and position, and the
      // loop keeps going, so the returned vector still has n entries.
      const std::string trap = brc_test::trap_what([&] { EnterFight_Main(c); });
      if (!trap.empty()) ADD_FAILURE() << "field " << i << " at " << where() << ": " << trap;
      // Looked at after every field, so a load is logged once in the order fields asked for it.
      watch.look(c);
      out.push_back(where());
    }
    return out;
  }
  void clear_list() { intro_kit::clear_list(c); }
  std::vector<drawn> list() { return intro_kit::drawn_list(c); }
  // Marks side s as decided; the flow holds at 3:1, and the survival entrance end waits, until
  // both sides carry this status.
  void round_over(uint32_t s) { status(s, STATUS_DECIDED); }
  void mode(uint32_t m) { c.st(brc_sym_g_info, GameInfo::mode, m); }
  // The result word read as unsigned; several tests plant a nonzero value to see it cleared.
  uint32_t result() { return c.ld_u32(core_addr(c, brc_sym_ResultFlag)); }
};

// n copies of one position, for runs of fields that all leave the flow at the same place.
std::vector<std::string> repeat(const std::string& s, int n) { return std::vector<std::string>(size_t(n), s); }
// Takes a by value and appends b, so "seen = seen + f.run(k)" gathers positions across runs.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- The state scripts.

TEST(RoundFlowScript, FirstRoundRunsFromTheEntranceToTheFight) {
  flow f;
  // A nonzero camera speed, to see the round start reset it to 0.
  f.c.st(f.kScreenWork, ScreenWork::speed1, 77);
  // One queued battle message, so the check after Init can show the queue emptied.
  battle_kit::plant_message(f.c, 1, 3);
  ASSERT_EQ(battle_kit::queued_messages(f.c), std::vector<std::string>{"1 X"});
  ASSERT_EQ(brc_test::trap_what([&] { EnterFight_Init(f.c); }), "");
  EXPECT_EQ(f.where(), "1:0");
  EXPECT_TRUE(battle_kit::queued_messages(f.c).empty()) << "the battle messages emptied";
  EXPECT_EQ(f.c.ld(f.kScreenWork, ScreenWork::speed1), 0) << "the round start resets the camera";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_BgmTrack)), -1) << "the music word forgets the track";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_BattleTime)), 60 * 99) << "f x the time limit of setting 0";
  // Init cleared the music word to -1; putting the track back means the field that starts the
  // music finds it playing and queues no request.
  f.c.st_u32(core_addr(f.c, brc_sym_BgmTrack), 13);  // the round's music already playing: no request
  // An unsettled camera keeps the flow at 1:0; the first two fields below run with it so.
  f.c.st(f.kScreenWork, ScreenWork::settled, uint8_t(0));
  // A nonzero result word, checked to be 0 once the intros start.
  f.c.st_u32(core_addr(f.c, brc_sym_ResultFlag), 0x30000);
  // Set here and expected clear after the intros, to show the flow drops the no-challenger flag.
  f.c.st(brc_sym_g_info, GameInfo::flags, GAME_FLAG_NO_CHALLENGER);
  // Two fields while the camera moves, then the entrance (32 fields), three fields waiting for the
  // fighters to stand, the field that starts the music, the choice falling into the opening, and the
  // scripted intros.
  std::vector<std::string> seen = f.run(2);
  f.c.st(f.kScreenWork, ScreenWork::settled, uint8_t(1));
  // 33 fields: 2:1 to 2:31, the 3:0 that ends the entrance, and the first 3:1.
  seen = seen + f.run(33);
  // Two more fields held at 3:1, since neither side is decided yet.
  seen = seen + f.run(2);
  // Both sides decided, so the next field leaves 3:1 for 4:0, the field that starts the music.
  f.round_over(0);
  f.round_over(1);
  // The opening's two loading fields (the first in the choice's field), 111 animated fields and its
  // hand-over; the round number's 6 + 51 and its hand-over; the go call's 2 + 51 and its hand-over.
  seen = seen + f.run(1 + 1 + 113 + 58 + 54 + 2);
  // The want list adds up to 2 + 31 + 1 + 3 + 1 = 38 positions up to 4:0 and 113 + 1 + 57 + 1 + 53
  // + 3 = 228 after it, 266 in all, matching the 2 + 33 + 2 + 229 fields run.
  std::vector<std::string> want = repeat("1:0", 2);
  for (int s = 1; s <= 31; ++s) want.push_back("2:" + std::to_string(s));
  want = want + std::vector<std::string>{"3:0"} + repeat("3:1", 3) + std::vector<std::string>{"4:0"};
  for (int s = 1; s <= 113; ++s) want.push_back("5:" + std::to_string(s));
  want.push_back("7:0");
  for (int s = 1; s <= 57; ++s) want.push_back("7:" + std::to_string(s));
  want.push_back("8:0");
  for (int s = 1; s <= 53; ++s) want.push_back("8:" + std::to_string(s));
  want = want + std::vector<std::string>{"9:0", "9:1", "0:0"};
  EXPECT_EQ(seen, want);
  // The intros' loads in the order their fields asked for them, one entry per load.
  EXPECT_EQ(f.watch.seen, (std::vector<std::string>{"load(53, 0)", "load(54, 1)", "load(55, 0)", "load(56, 1)",
                                                    "load(58, 2)", "load(59, 0)", "load(60, 1)"}));
  // Init left the round at 0 and the intros counted it to 1.
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::round), 1) << "the round number counted in its intro";
  EXPECT_EQ(f.result(), 0u) << "cleared when the intros start";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 2);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flags) & GAME_FLAG_NO_CHALLENGER, 0);
}

// Each row sets the two sides' poses, side 1's pending act and who enters first, then checks both
// nextact words after step 0 and after step 30.
TEST(RoundFlowScript, EntranceActsComeAtSteps0And30InTheEntryOrder) {
  struct row {
    const char* what;
    bool side1_first;
    int16_t pose0, pose1;
    int32_t preset1;  // side 1's nextact before the entrance
    int32_t want0_at0, want1_at0, want0_at30, want1_at30;
  };
  constexpr int32_t kEntry = 0x200000;
  // A fighter with pose p gets act kPoseEntry + p from the table plus kEntry: pose 3 gives 0x0126
  // + 0x200000 = 0x200126.
  const int32_t p3 = kPoseEntry + 3 + kEntry, p5 = kPoseEntry + 5 + kEntry;
  const row rows[] = {
      {"side 0 first", false, 3, 5, -1, p3, -1, p3, p5},
      {"side 1 first by the pair table", true, 3, 5, -1, -1, p5, p3, p5},
      {"a side without a pose gets none", false, 3, -1, -1, p3, -1, p3, -1},
      {"a pending act is kept", false, 3, 5, 77, p3, 77, p3, 77},
  };
  for (const row& r : rows) {
    flow f;
    if (r.side1_first) {
      // Writing 1 and 2 into the first entry pair's side bytes swaps the order, so side 1 acts at
      // step 0 and side 0 at step 30.
      const uint32_t pair = EntryPairs::pair.at(0).in(core_addr(f.c, brc_sym_EntryPairs));
      f.c.st(pair, EntryPair::side.at(0), int8_t(1));
      f.c.st(pair, EntryPair::side.at(1), int8_t(2));
    }
    f.c.st(fight::player(0), CharacterWork::parentact, r.pose0);
    f.c.st(fight::player(1), CharacterWork::parentact, r.pose1);
    // A pending act other than -1 is kept: the row with 77 still reads 77 after both steps.
    f.c.st(fight::player(1), CharacterWork::nextact, r.preset1);
    f.go(FLOW_ENTRANCE_ACTS);
    // One field: the first side's act at step 0.
    f.run(1);
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::nextact), r.want0_at0) << r.what;
    EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::nextact), r.want1_at0) << r.what;
    // 29 fields bring the flow to step 30 with the second side's word unchanged.
    f.run(29);
    EXPECT_EQ(f.where(), "2:30") << r.what;
    EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::nextact), r.want1_at0) << r.what << ": nothing before 30";
    // The field at step 30 gives the second side its act; the one after ends the entrance at 3:0.
    f.run(1);
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::nextact), r.want0_at30) << r.what;
    EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::nextact), r.want1_at30) << r.what;
    EXPECT_EQ(f.run(1), std::vector<std::string>{"3:0"}) << r.what;
  }
}

// kAct goes only to the computer's side, and only in survival mode with the opponent rule on and
// character 1 on that side; each row breaks one of these.
TEST(RoundFlowScript, EntranceEndGivesTheSurvivalOpponentOfCharacter1ItsAttack) {
  struct row {
    const char* what;
    uint32_t mode;
    uint8_t rule;
    // With survivor 1 the computer plays side 0: the first row puts character 1 there and expects
    // kAct on side 0 alone.
    int32_t survivor;     // SvInfo's side: the computer plays the other
    int16_t characters[2];
    int32_t want[2];      // each side's nextact after the entrance end
  };
  constexpr int32_t kAct = 0x408005F;
  const row rows[] = {
      {"the computer on side 0", GAME_MODE_SURVIVAL, 1, 1, {1, 2}, {kAct, -1}},
      {"the computer on side 1", GAME_MODE_SURVIVAL, 1, 0, {2, 1}, {-1, kAct}},
      {"another character", GAME_MODE_SURVIVAL, 1, 1, {2, 1}, {-1, -1}},
      {"the switch off", GAME_MODE_SURVIVAL, 0, 1, {1, 2}, {-1, -1}},
      {"not survival", 1, 1, 1, {1, 2}, {-1, -1}},
  };
  for (const row& r : rows) {
    flow f;
    f.mode(r.mode);
    f.c.st(fight::kSurvival, SvInfo::opponent_rule, r.rule);
    f.c.st(fight::kSurvival, SvInfo::side, r.survivor);
    for (uint32_t s = 0; s < 2; ++s) {
      f.c.st(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s), r.characters[s]);
      f.c.st(fight::player(s), CharacterWork::hitstop, uint8_t(1));  // the act waits in nextact
      // Both sides decided, so the entrance end leaves for 4:0 in its one field.
      f.round_over(s);
    }
    f.go(FLOW_ENTRANCE_END);
    EXPECT_EQ(f.run(1), std::vector<std::string>{"4:0"}) << r.what;
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::nextact), r.want[0]) << r.what;
    EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::nextact), r.want[1]) << r.what;
  }
}

// With the round already 1, the intro choice fades in from black for eight fields before the round
// number's state 7 starts.
TEST(RoundFlowScript, LaterRoundsFadeFromBlackBeforeTheRoundNumber) {
  flow f;
  f.c.st(brc_sym_g_info, GameInfo::round, uint8_t(1));
  f.go(FLOW_INTRO_CHOICE);
  std::vector<uint32_t> alphas;
  std::vector<std::string> seen;
  // Ten fields: 6:1 to 6:8, 7:0 and 7:1.
  for (int i = 0; i < 10; ++i) {
    seen = seen + f.run(1);
    // The tenth field is checked after the loop for the round number's cover, not for a black box.
    if (i == 9) break;  // the round number's own first field
    // Each black box must be full-screen, 640 × 480, at depth 5 with no slot; the eight alphas
    // expected show the field reaching 7:0 draws nothing.
    for (const drawn& d : f.list()) {
      EXPECT_EQ(d.slot, -1);
      EXPECT_EQ(d.key, kFive);
      EXPECT_EQ(std::vector<int32_t>({d.x0, d.y0, d.x1, d.y1}), std::vector<int32_t>({0, 0, 640, 480}));
      alphas.push_back(d.colour);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"6:1", "6:2", "6:3", "6:4", "6:5", "6:6", "6:7", "6:8", "7:0", "7:1"}));
  std::vector<uint32_t> want;
  // s << 28 puts 0, 0x10 … 0x70 in the top byte; for s = 3 it is 0x30000000.
  for (uint32_t s = 0; s < 8; ++s) want.push_back(rgb_conv2(s << 28));
  EXPECT_EQ(alphas, want) << "black at alpha 0x00, 0x10 .. 0x70, the first in the choice's own field";
  EXPECT_EQ(f.watch.seen, std::vector<std::string>{"load(55, 0)"}) << "the round number's first field";
  const std::vector<drawn> cover = f.list();
  ASSERT_EQ(cover.size(), 1u);
  // 0x41700000 is the single-precision bit pattern of 15.
  EXPECT_EQ(cover[0].key, 0x41700000u) << "its translucent cover at depth 15";
  EXPECT_EQ(cover[0].colour, rgb_conv2(0x99000000u));
}

// Training goes from the intro choice straight to 9:0, 9:1 and 0:0, with no opening or round
// number, and still clears the result.
TEST(RoundFlowScript, TrainingSkipsTheIntrosAndClearsTheResult) {
  flow f;
  f.mode(GAME_MODE_TRAINING);
  // A nonzero result planted so the clear can be seen.
  f.c.st_u32(core_addr(f.c, brc_sym_ResultFlag), 0x30002);
  f.go(FLOW_INTRO_CHOICE);
  EXPECT_EQ(f.run(3), (std::vector<std::string>{"9:0", "9:1", "0:0"}));
  EXPECT_EQ(f.result(), 0u);
}

// In gallery mode the entrance wait counts its step from 1 to 91, one a field, whatever the
// camera, and the 92nd field leaves for 2:1.
TEST(RoundFlowScript, GalleryEntranceWaits91Fields) {
  flow f;
  f.mode(GAME_MODE_GALLERY);
  f.c.st(f.kScreenWork, ScreenWork::settled, uint8_t(0));  // the camera does not matter
  f.go(FLOW_ENTRANCE_WAIT);
  const std::vector<std::string> seen = f.run(92);
  EXPECT_EQ(seen[0], "1:1");
  EXPECT_EQ(seen[90], "1:91");
  EXPECT_EQ(seen[91], "2:1") << "the 92nd field starts the entrance acts";
}

// In a story scene the entrance wait takes each side's place from the scene's start words (x, y):
// a side whose x and y are both 0 keeps where it stood.
TEST(RoundFlowScript, StoryScenePlacesTheFightersFromItsStartWords) {
  struct row {
    int32_t x0, y0, x1, y1;
    int32_t want_x0, want_y0, want_x1, want_y1;
  };
  const row rows[] = {
      {-5000, 0, 6000, -100, -5000, 0, 6000, -100},
      {0, 0, 7000, 0, 111, 222, 7000, 0},  // side 0's words are both 0: its place stays
      {0, 300, 0, 0, 0, 300, 333, 444},  // either word moves the side
  };
  for (const row& r : rows) {
    flow f;
    f.mode(GAME_MODE_STORY);
    plant_story_scene(f);
    // Places that the start words either replace or leave, so the rows can tell which happened.
    f.place(0, 111, 222);
    f.place(1, 333, 444);
    // The two sides' start records inside the story progress, written with each row's words.
    const uint32_t s0 = StoryProgress::start.at(0).in(brc_sym_story), s1 = StoryProgress::start.at(1).in(brc_sym_story);
    f.c.st(s0, StoryStart::x, r.x0);
    f.c.st(s0, StoryStart::y, r.y0);
    f.c.st(s1, StoryStart::x, r.x1);
    f.c.st(s1, StoryStart::y, r.y1);
    // An unsettled camera does not hold a story scene: one field still reaches 2:0.
    f.c.st(f.kScreenWork, ScreenWork::settled, uint8_t(0));
    f.go(FLOW_ENTRANCE_WAIT);
    EXPECT_EQ(f.run(1), std::vector<std::string>{"2:0"}) << "the scene goes on to the entrance at once";
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::posx), r.want_x0);
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::posy), r.want_y0);
    EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::posx), r.want_x1);
    EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::posy), r.want_y1);
  }
}

// The story entrance runs the scene's settings list side by side and ends the entrance only once
// both sides stand on a -1 entry.
TEST(RoundFlowScript, StoryEntranceRunsUntilBothSettingsEnd) {
  flow f;
  f.mode(GAME_MODE_STORY);
  // The story side is 1. Its script (the even entries) holds entry act 5 for two fields, the
  // opponent's (the odd ones) passes a start x; both then stand on a -1 entry.
  f.c.st(brc_sym_story, StoryProgress::side, 1);
  plant_story_scene(f);
  // Rows are {kind, value, value2}: entry 0 holds act 5 for 2 fields, entry 1 gives a start x of
  // 100, entries 2 and 3 are -1 ends.
  const int32_t script[4][3] = {{1, 5, 2}, {4, 100, 0}, {-1, 0, 0}, {-1, 0, 0}};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t e = kSettingsList + i * StorySetting::bytes;
    f.c.st(e, StorySetting::kind, script[i][0]);
    f.c.st(e, StorySetting::value, script[i][1]);
    f.c.st(e, StorySetting::value2, script[i][2]);
  }
  // Side 0 reads the list from entry 0 and side 1 from entry 1.
  f.c.st(brc_sym_story, StoryProgress::list_index.at(0), 0);
  f.c.st(brc_sym_story, StoryProgress::list_index.at(1), 1);
  f.c.st(brc_sym_story, StoryProgress::words_20.at(0), 5);
  f.c.st(brc_sym_story, StoryProgress::entry_running, 1);
  // Side 0 is planted as computer-played; the entrance clears the flag while it runs and sets it
  // back on the story side's opponent.
  f.c.st(fight::data(0), PlayerData::cpu, uint8_t(1));
  f.go(FLOW_ENTRANCE_ACTS);
  // The first field runs the story side's act and stays in the entrance at step 1.
  EXPECT_EQ(f.run(1), std::vector<std::string>{"2:1"});
  EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::nextact), 5 | ACT_ENTRY) << "the story side's entry act";
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::nextact), -1);
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::cpu), 0);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 2);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag)), 1u);
  EXPECT_EQ(f.c.ld(brc_sym_story, StoryProgress::words_20.at(0)), 0);
  // The second field finds both lists ended and moves to 3:0.
  EXPECT_EQ(f.run(1), std::vector<std::string>{"3:0"}) << "the act held its two fields";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 1);
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::cpu), 1) << "the opponent of story side 1 is side 0";
  EXPECT_EQ(f.c.ld(fight::data(1), PlayerData::cpu), 0);
  EXPECT_EQ(f.c.ld(brc_sym_story, StoryProgress::list_index.at(1)), 1);
  EXPECT_EQ(f.c.ld(brc_sym_story, StoryProgress::words_18.at(0)), 0);
  EXPECT_EQ(f.c.ld(brc_sym_story, StoryProgress::words_18.at(1)), 0);
  EXPECT_EQ(f.c.ld(brc_sym_story, StoryProgress::entry_running), 0);
}

// The survival interval advances its own step once a field and loads one picture in each of its
// first two fields.
TEST(RoundFlowScript, TheSurvivalIntervalStepsItsScreenEveryField) {
  flow f;
  f.go(FLOW_SURVIVAL_INTERVAL, 0);
  EXPECT_EQ(f.run(3), (std::vector<std::string>{"29:1", "29:2", "29:3"}));
  EXPECT_EQ(intro_kit::loads(f.c), (std::vector<std::string>{"load(50, 0)", "load(51, 1)"})) << "the screen's pictures, a field each";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 1);
}

// Each row starts a decided-round state at step 0 and checks the step it leaves and the one word
// its display changes.
TEST(RoundFlowScript, DecidedRoundStatesStepTheirDisplays) {
  // Each display's first field, seen by what it leaves: the round end's fade, the perfect display's
  // wait past a settled camera, the winner display's camera flags, the time-over display's picture.
  struct row {
    int32_t state;
    const char* after;
  };
  for (const row& r : {row{FLOW_ROUND_END, "17:1"}, row{FLOW_PERFECT, "18:1"}, row{FLOW_WINNER, "22:1"},
                       row{FLOW_TIME_OVER, "25:1"}}) {
    flow f;
    // The rows these displays read are placed for every row, so each state finds them whatever it
    // touches.
    for (auto place : {brc_sym_MatchOver, brc_sym_TimeOverSlot, brc_sym_TimeOverBank, brc_sym_TimeOverUpper,
                       brc_sym_TimeOverLower, brc_sym_TimeOverCounter, brc_sym_TimeOverTimeline, brc_sym_RoundMarks})
      f.t.place(place);
    // An empty timeline for the time-over display, so it runs nothing.
    battle_kit::kit_timeline(f.c, core_addr(f.c, brc_sym_TimeOverTimeline), {});
    // All 16 bytes of the round marks set to 0xFF before the displays run.
    f.c.fill(core_addr(f.c, brc_sym_RoundMarks), 0xFF, 16);
    f.c.st(brc_sym_g_info, GameInfo::rounds, uint8_t(2));
    f.c.st(brc_sym_g_info, GameInfo::rounds_copy, uint8_t(2));
    // A decided result with 1 in its low bits, read by the displays as the round's outcome.
    f.c.st_u32(core_addr(f.c, brc_sym_ResultFlag), RESULT_DECIDED | 1u);
    f.go(r.state);
    EXPECT_EQ(f.run(1), std::vector<std::string>{r.after}) << r.state;
    switch (r.state) {
      case FLOW_ROUND_END: EXPECT_EQ(f.c.ld_s32(brc_sym_FadeMode), FADE_OUT); break;
      case FLOW_WINNER: EXPECT_EQ(f.c.ld(f.kScreenWork, ScreenWork::flags), 0x2D); break;
      case FLOW_TIME_OVER:
        EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_TimeOverSlot)), 40) << "the picture loaded into slot 40";
        break;
      default: break;
    }
  }
}

// State 19 reaches the score tally: a full-health word of 0 makes the tally's first step trap, and
// the trap's text names ScoreMain.
TEST(RoundFlowScript, TheScoreStateRunsTheScoreTally) {
  // The tally is built: its first step's division by the full-health word shows it was reached.
  flow f;
  f.t.place(brc_sym_ScoreTally);  // a row the JP release leaves to its symbols
  // State 19 is the score state.
  f.go(19, 0);
  f.c.st_u32(core_addr(f.c, brc_sym_FullHealth), 0);
  EXPECT_EQ(brc_test::trap_what([&] { EnterFight_Main(f.c); }), "ScoreMain: the full-health word is 0");
}

TEST(RoundFlowScript, ScreensWithTheirOwnStepsFeedItBackAndEndAtZero) {
  // The gallery's retry menu: its darkening step stays 1 until the alpha reaches 208 and hands step 2
  // back; its last step changes the job and answers 0, which ends the state.
  flow f;
  // The retry darkening's alpha starts at 144, so it reaches 208 within the two fields run; the
  // next job to switch to is 27.
  f.c.st_u32(f.t.place(brc_sym_retry_dark), 144);
  f.c.st_u32(f.t.place(brc_sym_retry_next_job), 27);
  f.go(FLOW_GALLERY_RETRY, 1);
  const std::string s = std::to_string(FLOW_GALLERY_RETRY);
  EXPECT_EQ(f.run(2), (std::vector<std::string>{s + ":1", s + ":2"}));
  // Step 6 is the menu's last: it writes job mode 27 and answers 0, leaving the flow at 0:0, which
  // then stays idle.
  f.go(FLOW_GALLERY_RETRY, 6);
  EXPECT_EQ(f.run(2), (std::vector<std::string>{"0:0", "0:0"}));
  EXPECT_EQ(f.c.ld(brc_sym_JobMode, JobState::mode), 27);
  // Both quick-continue states run the quick continue itself: its darkening step stays 1 until the
  // alpha reaches 208, then hands its step 2 back.
  for (int32_t state : {FLOW_QUICK_CONTINUE, FLOW_QUICK_CONTINUE_2}) {
    flow q;
    // From alpha 144, two fields reach 208, where the darkening ends and hands back step 2.
    q.c.st_u32(q.t.place(brc_sym_QuickContiAlpha), 144);
    q.go(state, 1);
    const std::string k = std::to_string(state);
    EXPECT_EQ(q.run(2), (std::vector<std::string>{k + ":1", k + ":2"})) << state;
    EXPECT_EQ(q.c.ld_s32(core_addr(q.c, brc_sym_QuickContiAlpha)), 208) << state;
  }
}

// The replay-save state sets the dialog up once (the card layer's ports to be read anew, its polling
// on), then runs it each field until it ends: here on Cross to its question, once both slots are known.
TEST(RoundFlowScript, ReplaySaveStartsThenWaitsForItsScreen) {
  flow f;
  // The replay page work is placed at the kit's own address, so the replay kit's helpers and the
  // dialog read the same page.
  f.t.place(brc_sym_ReplayPageWork, replay_kit::kPageWork);
  f.t.place(brc_sym_ReplayFileCursor);
  const uint32_t card = core_addr(f.c, brc_sym_MemoryControl);
  f.go(FLOW_REPLAY_SAVE);
  // A stale answer of 7, which the save's set-up resets to 0.
  f.c.st(brc_sym_sc, SystemControl::autosave, uint8_t(7));
  // The first field sets the dialog up and the second runs it; both leave step 1.
  EXPECT_EQ(f.run(2), (std::vector<std::string>{"20:1", "20:1"}));
  EXPECT_EQ(f.c.ld(card, MemoryControl::poll), 1u);
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::autosave), 0) << "the answer reset";
  // Both card ports known as empty, so the dialog goes on to ask its question.
  for (uint32_t port = 0; port < 2; ++port)
    f.c.st(MemoryControl::status.at(port).in(card), MemoryPortStatus::type, MEMORY_TYPE_NONE);
  EXPECT_EQ(f.run(1), std::vector<std::string>{"20:1"}) << "the question asked";
  // Pad 0 presses and holds 0x40 (Cross, by the comment above the test): the question is declined,
  // autosave becomes 1 and the flow moves to 12:0.
  f.pad(0, 0x40, 0x40);
  EXPECT_EQ(f.run(1), std::vector<std::string>{"12:0"});
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::autosave), 1) << "declined";
}

TEST(RoundFlowScript, IdleAndUnknownStatesChangeNoRoundWord) {
  // State 0 is idle, 30 and -1 are unknown: none of them moves the step or writes the 20 bytes
  // from BattleTime.
  for (int32_t state : {0, 30, -1}) {
    flow f;
    f.go(state, 9);
    f.c.st_u32(core_addr(f.c, brc_sym_ResultFlag), 0x12);
    // A snapshot of the 20 bytes from BattleTime, compared after three fields.
    const auto before = battle_kit::bytes(f.c, core_addr(f.c, brc_sym_BattleTime), 20);
    f.run(3);
    EXPECT_EQ(f.where(), std::to_string(state) + ":9");
    EXPECT_EQ(battle_kit::bytes(f.c, core_addr(f.c, brc_sym_BattleTime), 20), before) << state;
  }
}

// The next round resets fighters, camera, timer and fade in its first field, waits while the fade
// runs, then counts steps 2 to 12 and joins 4:0.
TEST(RoundFlowScript, NextRoundResetsTheFightersThenStartsTheIntros) {
  flow f;
  // Stage 5 with the airship mid-fight, so the reset of its parts and crowd can be seen.
  f.c.st_u32(core_addr(f.c, brc_sym_StageNumber), uint32_t(5));
  // Camera flags, timer, fade cockpit word and camera speed all start dirty, to be cleared by the
  // reset.
  f.c.st(f.kScreenWork, ScreenWork::flags, 0x2D);
  f.c.st_u32(core_addr(f.c, brc_sym_BattleTime), 17);
  f.c.st(core_addr(f.c, brc_sym_FadeState), FadeState::cockpit, 1);
  f.c.st(f.kScreenWork, ScreenWork::speed1, 77);
  airship_kit::mid_fight(f);
  f.go(FLOW_NEXT_ROUND);
  EXPECT_EQ(f.run(1), std::vector<std::string>{"13:1"});
  EXPECT_TRUE(airship_kit::homed(f.c)) << "the airship's parts home and its crowd reset";
  EXPECT_EQ(f.c.ld(f.kScreenWork, ScreenWork::speed1), 0) << "the next round resets the camera";
  EXPECT_EQ(f.c.ld(f.kScreenWork, ScreenWork::flags), 0);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_BattleTime)), 60 * 99);
  const uint32_t fade = core_addr(f.c, brc_sym_FadeState);
  EXPECT_EQ(f.c.ld(fade, FadeState::length), 15);
  EXPECT_EQ(f.c.ld(fade, FadeState::end_command), 1);
  EXPECT_EQ(f.c.ld(fade, FadeState::cockpit), 0);
  EXPECT_EQ(f.c.ld(fade, FadeState::end_flag), 0);
  EXPECT_EQ(f.c.ld(fade, FadeState::value).bits, 0u);
  // With end_flag cleared by the reset, the flow holds at 13:1.
  EXPECT_EQ(f.run(2), (std::vector<std::string>{"13:1", "13:1"})) << "waiting for the fade";
  // The fade ends: eleven fields 13:2 to 13:12, then 4:0, fill the twelve run.
  f.c.st(fade, FadeState::end_flag, 1);
  std::vector<std::string> want;
  for (int s = 2; s <= 12; ++s) want.push_back("13:" + std::to_string(s));
  want.push_back("4:0");
  EXPECT_EQ(f.run(12), want);
}

// ---- The challenger screen.

struct challenger;
// Declared ahead so the test can run the whole sequence inside trap_what; a trap anywhere fails
// the ASSERT with its text.
void run_challenger(challenger& f);

struct challenger : flow {
  // The challenger screen needs the credit state's row and a cockpit file in slot 40, whose loads
  // fill slots 40 to 42.
  challenger() {
    t.place(brc_sym_CreditState);
    cockpit_kit::place_file(t, 40);
  }
  // The i-th SpriteArg record in the fight's sprite table, one SpriteArg::bytes apart.
  uint32_t sprite(uint32_t i) { return core_addr(c, brc_sym_FightSprites) + i * SpriteArg::bytes; }
  // The challenger mask's alpha, a single byte.
  uint8_t mask() { return c.ld_u8(core_addr(c, brc_sym_IntIrqAlpha)); }
};

TEST(Challenger, StartDuringTheEntranceEndOpensTheScreenAndEndsTheFight) {
  challenger f;
  ASSERT_EQ(brc_test::trap_what([&] { run_challenger(f); }), "");
}

void run_challenger(challenger& f) {
  f.go(FLOW_ENTRANCE_END, 1);
  const uint32_t pad1 = PadPorts::port.at(1).in(core_addr(f.c, brc_sym_PadWork));
  // Start held on port 1 at the entrance end: the join check itself sees it and opens the
  // challenger screen at 28:0.
  f.c.st(pad1, PadWork::pressed, kStartButton);
  EXPECT_EQ(f.run(1), std::vector<std::string>{"28:0"}) << "through the real join check";
  // Released, so later fields see no new press.
  f.c.st(pad1, PadWork::pressed, 0u);
  // Steps 1 to 5, one a field, loading the cockpit file's three pictures into slots 40 to 42.
  EXPECT_EQ(f.run(5), (std::vector<std::string>{"28:1", "28:2", "28:3", "28:4", "28:5"}));
  EXPECT_EQ(cockpit_kit::loads(f.c, 40, 3), (std::vector<std::string>{"load(50, 0)", "load(51, 1)", "load(52, 2)"}));
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_IntIrqBank)), -1) << "the loader's word";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 1);
  // The nine records: slot, position, depth and flags.
  const int32_t slot[9] = {40, 40, 41, 41, 42, 42, 42, 42, 42};
  const int32_t x[9] = {-320, -320, 960, 704, 64, 320, 64, 320, 0};
  const int32_t y[9] = {-16, -16, 240, 240, 183, 183, 183, 183, 0};
  const uint16_t flags[9] = {23, 0, 21, 0, 0, 0, 0, 0, 0};
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t r = f.sprite(i);
    EXPECT_EQ(f.c.ld(r, SpriteArg::slot), slot[i]) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::x).bits, ee_fpu_cvt_s_w(x[i]).bits) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::y).bits, ee_fpu_cvt_s_w(y[i]).bits) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::z).bits, i < 4 ? kTwo : kOne) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::flags), flags[i]) << i;
    EXPECT_EQ(f.c.ld(r, SpriteArg::alpha).bits, kOne) << i;
  }
  // The mask starts transparent and stays so until counter 110.
  EXPECT_EQ(f.mask(), 0);
  // Step 5: the mask fades in from counter 110 and is opaque from 118; the boxes follow the sprites.
  std::vector<uint32_t> masks;
  // 121 fields at step 5, counters 0 to 120, pushing the mask after each.
  for (int32_t counter = 0; counter <= 120; ++counter) {
    f.run(1);
    masks.push_back(f.mask());
    // Counter 0 draws five boxes before the nine sprites; the boxes share depth 2 and the sprites
    // keep their record's depth.
    if (counter == 0) {
      const std::vector<drawn> d = f.list();
      ASSERT_EQ(d.size(), 14u) << "five boxes and nine sprites";
      EXPECT_EQ(std::vector<int32_t>({d[0].x0, d[0].y0, d[0].x1, d[0].y1}), std::vector<int32_t>({0, 239, 640, 241}));
      EXPECT_EQ(d[0].colour, rgb_conv2(0));
      EXPECT_EQ(std::vector<int32_t>({d[1].x0, d[1].y0, d[1].x1, d[1].y1}), std::vector<int32_t>({-640, -16, -574, 240}));
      EXPECT_EQ(std::vector<int32_t>({d[3].x0, d[3].y0, d[3].x1, d[3].y1}), std::vector<int32_t>({1216, 240, 1280, 496}));
      EXPECT_EQ(std::vector<int32_t>({d[4].x0, d[4].y0, d[4].x1, d[4].y1}), std::vector<int32_t>({640, 240, 705, 496}));
      for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(d[i].key, kTwo) << "box " << i;
      for (uint32_t i = 5; i < 14; ++i) {
        EXPECT_EQ(d[i].slot, slot[i - 5]) << "sprite " << i - 5;
        EXPECT_EQ(d[i].key, i < 9 ? kTwo : kOne) << "sprite " << i - 5;
      }
      // By the end of counter 0 sprite 8 has moved from (0, 0) to (832, 314).
      EXPECT_EQ(f.c.ld(f.sprite(8), SpriteArg::x).bits, ee_fpu_cvt_s_w(832).bits);
      EXPECT_EQ(f.c.ld(f.sprite(8), SpriteArg::y).bits, ee_fpu_cvt_s_w(314).bits);
    }
  }
  EXPECT_EQ(f.where(), "28:5");
  // The mask rises 31 a field from counter 110: 31 × 8 = 248 at 117, and 31 × 9 = 279 caps at 255
  // from 118.
  EXPECT_EQ(std::vector<uint32_t>(masks.begin() + 109, masks.begin() + 119),
            (std::vector<uint32_t>{0, 31, 62, 93, 124, 155, 186, 217, 248, 255}));
  // One count per field of step 5: 121 after counters 0 to 120.
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_IntIrqCounter)), 121);
  // The next field leaves step 5 and draws a single black box.
  EXPECT_EQ(f.run(1), std::vector<std::string>{"28:6"});
  ASSERT_EQ(f.list().size(), 1u) << "the screen filled black";
  // Step 6: the slots freed, the fight's end job written directly.
  f.c.st(core_addr(f.c, brc_sym_SvLevelUp), SvLevelUp::counter, 140);
  EXPECT_EQ(f.run(1), std::vector<std::string>{"0:0"});
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_SvLevelUp), SvLevelUp::counter), 141) << "the announcement stepped";
  // Slots 40 to 42 freed: each area offset back at -1.
  for (int32_t s = 40; s < 43; ++s) EXPECT_EQ(f.c.ld(pxf_slot_at(f.c, s), PxfSlot::area_offset), -1) << s;
  // The fight ends on job mode 33 with a character-select request of 1, written by step 6 and not
  // by a job call.
  EXPECT_EQ(f.c.ld(brc_sym_JobMode, JobState::mode), 33);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_CharSelectRequest)), 1);
}

TEST(Challenger, TheScreenRunsItsTimelineOnTheFirstRecord) {
  challenger f;
  // A one-entry timeline live for counters 3 and 4, stored in the challenger's timeline word.
  const uint32_t timeline = kit_timeline(f.c, core_addr(f.c, brc_sym_ChallengerTimeline),
                                         {{.n = 0, .func = kTimelineCode, .first = 3, .end = 5}});
  // Starting at step 4, seven fields reach step 5 and run it with counters 0 onward; only counters
  // 3 and 4 call the entry.
  f.go(FLOW_CHALLENGER, 4);
  f.run(7);
  EXPECT_EQ(recorded_entries(f.c), (std::vector<uint32_t>{timeline, timeline})) << "counters 3 and 4";
  // The screen passes its first sprite record as the records argument.
  EXPECT_EQ(recorded_records(f.c, 0), f.sprite(0));
}

TEST(Challenger, IntIrqStartsTheScreen) {
  flow f;
  f.go(FLOW_FIGHT_START, 1);
  // IntIrq during the fight start's step 1 switches the flow to the challenger screen at 28:0.
  IntIrq(f.c);
  EXPECT_EQ(f.where(), "28:0");
}

// ---- The round timer.

TEST(BattleTime, InitialTimeByMode) {
  struct row {
    const char* what;
    uint32_t mode;
    uint8_t demo;
    int8_t setting;
    int32_t want;
  };
  // Combined mode bits show the order of the checks: survival over training, story over gallery,
  // training over gallery, gallery over replay.
  const row rows[] = {
      {"demo", GAME_MODE_VERSUS, 1, 0, 30 * 99},
      {"survival", GAME_MODE_SURVIVAL | GAME_MODE_TRAINING, 0, 0, 30 * 99},
      {"watch", GAME_MODE_WATCH, 0, 0, 30 * 99},
      {"story", GAME_MODE_STORY | GAME_MODE_GALLERY, 0, 0, 30 * 99},
      {"training", GAME_MODE_TRAINING | GAME_MODE_GALLERY, 0, 0, -30},
      {"gallery", GAME_MODE_GALLERY | GAME_MODE_REPLAY, 0, 0, 30 * 45},
      {"replay", GAME_MODE_REPLAY, 0, 2, 30 * 30},
      {"arcade, setting 2", 1, 0, 2, 30 * 60},
      {"arcade, setting 3", 1, 0, 3, 30 * -1},
      {"arcade, setting -1 reads the word before the table", 1, 0, -1, 30 * 7},
  };
  for (const row& r : rows) {
    flow f;
    const uint32_t table = core_addr(f.c, brc_sym_TimeLimits);
    // Table words 99, 40, 60 and -1 for settings 0 to 3; setting 2 gives 30 × 60 = 1800.
    const int32_t limits[4] = {99, 40, 60, -1};
    for (uint32_t i = 0; i < 4; ++i) f.c.st_u32(table + 4 * i, uint32_t(limits[i]));
    // The word just before the table, which setting -1 reads: 30 × 7 = 210.
    f.c.st_u32(table - 4, uint32_t(7));
    f.c.st(fight::kGallery, GalleryInfo::time_limit, 45);
    f.c.st(brc_sym_g_info, GameInfo::time_unit, int8_t(30));
    f.c.st(brc_sym_g_info, GameInfo::demo, r.demo);
    f.mode(r.mode);
    f.c.st(brc_sym_userinfo, UserInfo::rules.at(0), uint8_t(r.setting));
    BattleTimeInit(f.c);
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_BattleTime)), r.want) << r.what;
  }
}

// GetPassBattleTime returns time_unit × the setting's limit minus BattleTime: setting 1 gives 60 ×
// 40 = 2400, less 2000 left, 400.
TEST(BattleTime, PassedTimeIsTheSettingsTimeLessWhatIsLeft) {
  flow f;
  f.c.st_u32(core_addr(f.c, brc_sym_TimeLimits) + 4, uint32_t(40));
  f.c.st(brc_sym_userinfo, UserInfo::rules.at(0), uint8_t(1));
  f.c.st(brc_sym_g_info, GameInfo::time_unit, int8_t(60));
  f.c.st_u32(core_addr(f.c, brc_sym_BattleTime), uint32_t(2000));
  EXPECT_EQ(GetPassBattleTime(f.c), 400);
}

// ---- The timeline runner.

TEST(FightTimeline, EntriesRunInOrderInsideTheirWindow) {
  struct row {
    int32_t counter;
    std::vector<uint32_t> want;  // entries called, in order
  };
  // Entry 0 [2, 4), entry 1 without a function, entry 2 [0, 3), entry 3 [5, 0) never, entry 4 [3, 3)
  // never, entry 5 [0, 65535); the table ends at entry 6, and entry 7 after the end never runs.
  const row rows[] = {
      {-1, {}}, {0, {2, 5}}, {2, {0, 2, 5}}, {3, {0, 5}}, {4, {5}}, {5, {5}}, {65535, {}},
  };
  for (const row& r : rows) {
    flow f;
    // kit_timeline ends the table after its last entry, so entry 6 is the end word that stops the
    // runner.
    kit_timeline(f.c, kTimelines, {{.n = 0, .func = kTimelineCode, .first = 2, .end = 4},
                                   {.n = 1, .func = 0, .first = 0, .end = 9},
                                   {.n = 2, .func = kTimelineCode, .first = 0, .end = 3},
                                   {.n = 3, .func = kTimelineCode, .first = 5, .end = 0},
                                   {.n = 4, .func = kTimelineCode, .first = 3, .end = 3},
                                   {.n = 5, .func = kTimelineCode, .first = 0, .end = 65535}});
    // Entry 7 is written past the end, to show the runner stops there and never reaches it.
    kit_timeline(f.c, kTimelines + 7 * FightControlEntry::bytes,
                 {{.n = 7, .func = kTimelineCode, .first = 0, .end = 65535}});
    // 0x123450 is the records argument, passed unchanged to every entry called.
    FightControl_Execute(f.c, kTimelines, 0x123450, r.counter);
    std::vector<uint32_t> got;
    // Log addresses turned back into entry indices.
    for (uint32_t e : recorded_entries(f.c)) got.push_back((e - kTimelines) / FightControlEntry::bytes);
    EXPECT_EQ(got, r.want) << "counter " << r.counter;
    for (uint32_t i = 0; i < got.size(); ++i) EXPECT_EQ(recorded_records(f.c, i), 0x123450u);
  }
}

TEST(FightTimeline, AnEmptyTableCallsNothing) {
  flow f;
  kit_timeline(f.c, kTimelines, {});
  // A callable entry right after the end word: calling nothing shows the end is found at entry 0.
  kit_timeline(f.c, kTimelines + FightControlEntry::bytes, {{.n = 0, .func = kTimelineCode, .first = 0, .end = 9}});
  FightControl_Execute(f.c, kTimelines, 0, 1);
  EXPECT_TRUE(recorded_entries(f.c).empty());
}

// The runner looks for the end word within 4096 entries: 4096 entries put the end at index 4096
// and trap, 4095 put it at index 4095 and pass.
TEST(FightTimeline, ATableWithoutItsEndTraps) {
  flow f;
  // Entries of a function never called (end 0): 4,096 of them before the end traps, 4,095 pass.
  const std::vector<battle_kit::timeline_entry> many(4096, {.n = 0, .func = kTimelineCode, .first = 0, .end = 0});
  kit_timeline(f.c, kTimelines, many);
  const std::string what = brc_test::trap_what([&] { FightControl_Execute(f.c, kTimelines, 0, 0); });
  // Large enough for the trap text with the table's address in hex.
  char want[96];
  std::snprintf(want, sizeof want, "FightControl_Execute: the timeline at 0x%X has no end in 4096 entries", kTimelines);
  EXPECT_EQ(what, want);
  kit_timeline(f.c, kTimelines, std::vector<battle_kit::timeline_entry>(many.begin(), many.end() - 1));
  EXPECT_EQ(brc_test::trap_of([&] { FightControl_Execute(f.c, kTimelines, 0, 0); }), WASM_RT_TRAP_NONE)
      << "4,095 entries and the end pass";
}

}  // namespace round_flow_test

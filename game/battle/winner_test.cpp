// The winner display stepped field by field through the round flow over a decided round: the camera
// and poses, the training and replay ways out, the records of the win picture and the name, the
// perfect judgement, the referee's early end and the survival player's healing.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/recovery.h"
#include "game/battle/relations.h"
#include "game/battle/round_end_kit.h"
#include "game/battle/rows/recovery.h"
#include "game/battle/rows/relations.h"
#include "game/draw/textures.h"
#include "game/menus/gallery.h"
#include "game/modes/replay.h"
#include "game/modes/training.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"

namespace winner_test {

using intro_kit::kFirstSlot;

// The raw bits of a float, so that expected records compare word for word with what the display
// wrote.
uint32_t bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

struct winner : round_end_kit::decided {
  // The zoom delay is preset to 9 so a test can see start clear it. The two slot words get
  // kFirstSlot and kFirstSlot + 1, and the bank gets -1.
  explicit winner(int16_t character0 = 1, int16_t character1 = 2) : decided(character0, character1) {
    c.st(kScreenWork, ScreenWork::zoom_delay, 9);
    for (uint32_t k = 0; k < 2; ++k)
      c.st_u32(core_addr(c, brc_sym_WinnerSlots) + 4 * k, uint32_t(kFirstSlot) + k);
    c.st_u32(core_addr(c, brc_sym_WinnerBank), uint32_t(-1));
  }
  // Side s's only win pose (no pair of its row matches).
  void win_pose(uint32_t s, uint16_t pose) {
    // The character's row is found by its idno. The four conditions are set to 200 so no pair
    // matches, which leaves acts[0] as the row's only pose.
    const uint32_t row = core_addr(c, brc_sym_WinActionTable) + c.ld(player(s), CharacterWork::idno) * WinActions::bytes;
    c.fill(row, 0, WinActions::bytes);
    c.st(row, WinActions::acts.at(0), pose);
    for (auto cond : {WinActions::enemy0, WinActions::enemy1, WinActions::own0, WinActions::own1})
      c.st(row, cond, uint8_t(200));
  }
  // The count word of the recording command's log.
  uint32_t frames_logged() { return c.ld_u32(battle_kit::kTimelineLog); }
};

TEST(Winner, TurnsTheCameraOnTheWinner) {
  struct row {
    uint32_t side;
    uint32_t mode;
    int16_t level;
    int32_t flags;
    uint8_t top;  // SvInfo +54 afterwards
    int32_t wins;  // SvInfo's fights won afterwards: survival's healing counts the win
  };
  // The first two rows show the camera flag following the winner's side outside survival. Survival
  // then adds one to keep_health, and sets byte 54 only at level 99 (98 leaves it 0).
  const row rows[] = {
      {0, 0x1, 99, 0x2D, 0, 0},
      {1, 0x1, 99, 0x2E, 0, 0},
      {1, GAME_MODE_SURVIVAL | 0x2, 98, 0x2E, 0, 1},
      {0, GAME_MODE_SURVIVAL | 0x1, 99, 0x2D, 1, 1},
  };
  for (const row& r : rows) {
    winner f;
    f.mode(r.mode);
    f.won(r.side);
    f.c.st(winner::kSurvival, SvInfo::side, int32_t(r.side));
    f.c.st(brc_sym_g_info, GameInfo::time_unit, int8_t(60));
    f.c.st(winner::kSurvival, SvInfo::level, r.level);
    f.go(FLOW_WINNER);
    // One field runs step 0, which leaves step 1.
    EXPECT_EQ(f.field(), "22:1");
    EXPECT_EQ(f.c.ld(winner::kScreenWork, ScreenWork::flags), r.flags) << r.side;
    EXPECT_EQ(f.c.ld(winner::kScreenWork, ScreenWork::zoom_delay), 0);
    EXPECT_EQ(f.c.ld(winner::kSurvival, SvInfo::byte_54), r.top) << r.level;
    EXPECT_EQ(f.c.ld(winner::kSurvival, SvInfo::keep_health), r.wins);
  }
}

TEST(Winner, PlaysThePosesThenEntersTheMarkAndLoadsThePictures) {
  winner f;  // characters 1 and 2
  f.won(1);
  f.win_pose(1, 40);
  f.status(0, STATUS_DEMO_END);
  f.rest(1, false);
  f.c.st(f.kScreenWork, ScreenWork::settled, uint8_t(0));
  f.go(FLOW_WINNER, 1);
  EXPECT_EQ(f.field(), "22:1") << "the camera still moves";
  f.c.st(f.kScreenWork, ScreenWork::settled, uint8_t(1));
  // Once the camera has settled, a zero WinActionDecide skips step 2.
  EXPECT_EQ(f.field(), "22:3") << "a pose without a key hook";
  EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::parentact), 40);
  EXPECT_EQ(f.field(), "22:3") << "the winner still acts";
  f.rest(1, true);
  // Step 3 holds until the winner's act ends.
  EXPECT_EQ(f.field(), "22:4");
  f.c.st(f.player(1), CharacterWork::nextact, -1);
  EXPECT_EQ(f.field(), "22:5");
  EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::nextact), 40) << "the pose starts after the rest";
  // The loser is side 0 here, and it takes the losing act stored in LoseActs.
  EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::nextact), f.c.ld(core_addr(f.c, brc_sym_LoseActs), LoseActs::act.at(1)))
      << "the loser takes its losing act";
  // Steps 5 to 13 advance one a field, so step 14 is reached nine fields later.
  for (int s = 6; s <= 14; ++s) EXPECT_EQ(f.field(), "22:" + std::to_string(s));
  f.rest(1, false);
  EXPECT_EQ(f.field(), "22:14");
  f.rest(1, true);
  // Outside training, step 14 goes straight to step 16 once the act ends.
  EXPECT_EQ(f.field(), "22:16");
  EXPECT_EQ(f.field(), "22:17");
  EXPECT_EQ(intro_kit::loads(f.c), std::vector<std::string>{"load(44, 0)"});
  // Step 16 enters side 1's round mark and loads image 44 into slot word 0.
  EXPECT_EQ(f.c.ld_s8(core_addr(f.c, brc_sym_RoundMarks) + 8), 0) << "side 1's round is marked";
  EXPECT_EQ(f.c.ld_s8(core_addr(f.c, brc_sym_RoundMarks)), -1);
  EXPECT_EQ(f.field(), "22:18");
  EXPECT_EQ(intro_kit::loads(f.c), (std::vector<std::string>{"load(44, 0)", "load(1, 1)"})) << "character 2's name";
  EXPECT_EQ(f.s32(brc_sym_WinnerSlots), kFirstSlot);
}

TEST(Winner, TheStartedActWaitsForAFreeRequest) {
  // A pending act of -1 lets parentact 33 start. A pending 7 is kept, and parentact 0 never starts
  // anything.
  for (int32_t pending : {-1, 7}) {
    winner f;
    f.won(0);
    f.c.st(f.player(0), CharacterWork::parentact, int16_t(0));
    f.c.st(f.player(0), CharacterWork::nextact, pending);
    f.go(FLOW_WINNER, 4);
    EXPECT_EQ(f.field(), "22:5");
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::nextact), pending) << "no act to start";
    f.c.st(f.player(0), CharacterWork::parentact, int16_t(33));
    f.go(FLOW_WINNER, 4);
    f.field();
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::nextact), pending == -1 ? 33 : 7);
  }
}

TEST(Winner, TrainingStopsAtStep16WithoutAPicture) {
  struct row {
    int16_t character;
    std::vector<std::string> steps;
  };
  // Character 2 leaves at step 16. Characters 10 and 11 pass through step 15 and lose status bit
  // 0x40000000. Each then writes byte_06 = 5 and goes idle (0:0) with no picture or mark.
  for (const row& r : {row{2, {"22:16", "0:0"}}, row{10, {"22:15", "22:16", "0:0"}}, row{11, {"22:15", "22:16", "0:0"}}}) {
    winner f(1, r.character);
    f.mode(GAME_MODE_TRAINING | 0x1);
    f.won(1);
    f.rest(1, true);
    f.status(1, 0x40000000u);
    f.go(FLOW_WINNER, 14);
    std::vector<std::string> seen;
    for (size_t i = 0; i < r.steps.size(); ++i) seen.push_back(f.field());
    EXPECT_EQ(seen, r.steps) << r.character;
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::status) & 0x40000000u, r.character == 2 ? 0x40000000u : 0u);
    EXPECT_EQ(f.c.ld(winner::kTraining, TrainingInfo::byte_06), 5);
    EXPECT_TRUE(intro_kit::loads(f.c).empty()) << "no picture";
    EXPECT_EQ(f.c.ld_s8(core_addr(f.c, brc_sym_RoundMarks) + 8), -1) << "no round mark";
  }
}

TEST(Winner, AReplayLeavesBySaveOrExit) {
  for (uint8_t recording : {uint8_t(REPLAY_RECORDING), uint8_t(0)}) {
    winner f;
    f.mode(GAME_MODE_REPLAY);
    f.c.st(brc_sym_sc, SystemControl::replay_state, recording);
    f.go(FLOW_WINNER, 16);
    // Recording saves through flow 20 after set_replay_info marks the replay valid; otherwise the
    // flow exits to 12.
    EXPECT_EQ(f.field(), recording ? "20:0" : "12:0");
    EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::replay_valid), recording ? 1 : 0) << "the header stored";
  }
}

TEST(Winner, FillsItsElevenRecordsOverFourFields) {
  struct row {
    float x, y, z, sx, sy, u0, v0, u1, v1, alpha;
    uint16_t flags;
  };
  // The rows are the F constants of kWinSprites and kNameSprites written as floats. Records 9 and
  // 10 use the name's slot, kFirstSlot + 1.
  const row rows[11] = {
      {64, 176, 5, 1, 0.5f, 0, 0, 1, 0.5f, 0, 5},       {320, 176, 5, 1, 0.5f, 0, 0, 1, 0.5f, 0, 5},
      {192, 176, 5, 1, 0.5f, 0, 0, 1, 0.5f, 0, 5},      {320, 190, 9, 0, 0.25f, 1, 0.5f, 1, 0.75f, 1, 5},
      {320, 190, 9, 0, 0.25f, 1, 0.5f, 1, 0.75f, 1, 23}, {320, 225, 9, 0, 0.25f, 1, 0.5f, 1, 0.75f, 1, 37},
      {320, 225, 9, 0, 0.25f, 1, 0.5f, 1, 0.75f, 1, 55}, {320, 209, 7, 0, 0.25f, 1, 0.75f, 1, 1, 1, 5},
      {320, 209, 7, 0, 0.25f, 1, 0.75f, 1, 1, 1, 23},    {320, 261, 3, 1, 0.5f, 0, 0, 1, 0.5f, 0, 5},
      {64, 261, 3, 1, 0.5f, 0, 0.5f, 1, 1, 0, 5},
  };
  auto want = [&](uint32_t i) {
    const row& r = rows[i];
    const float v[10] = {r.x, r.y, r.z, r.sx, r.sy, r.u0, r.v0, r.u1, r.v1, r.alpha};
    std::array<uint32_t, 10> words{};
    for (uint32_t k = 0; k < 10; ++k) words[k] = bits(v[k]);
    return round_end_kit::sprite_bytes(kFirstSlot + (i >= 9 ? 1 : 0), words, r.flags);
  };
  winner f;
  f.won(0);
  // The 0xAB fill shows which records a field has not yet written.
  f.c.fill(f.sprite(0), 0xAB, 11 * SpriteArg::bytes);
  f.c.st_u32(core_addr(f.c, brc_sym_WinnerCleared), 9);
  f.go(FLOW_WINNER, 18);
  // The groups of 3, 4, 2 and 2 records add up field by field.
  const uint32_t filled_after[4] = {3, 7, 9, 11};
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(f.field(), "22:" + std::to_string(19 + k));
    for (uint32_t i = 0; i < 11; ++i) {
      const std::vector<uint8_t> got = battle_kit::bytes(f.c, f.sprite(i), SpriteArg::bytes);
      if (i < filled_after[k])
        EXPECT_EQ(battle_kit::differ(got, want(i)), std::vector<uint32_t>{}) << "field " << k << " record " << i;
      else
        EXPECT_EQ(got, std::vector<uint8_t>(SpriteArg::bytes, 0xAB)) << "field " << k << " record " << i;
    }
    // WinnerCleared keeps the test's 9 until step 21 zeroes it.
    EXPECT_EQ(f.word(brc_sym_WinnerCleared), k == 3 ? 0u : 9u) << k;
  }
  // Steps 18 to 21 run no timeline frame.
  EXPECT_EQ(f.frames_logged(), 0u) << "no frame before step 22";
}

TEST(Winner, AnimatesFrames0To119ThenJudgesThePerfect) {
  winner f;
  f.won(0);
  // A single entry for frames 0 to 200 makes every frame call the recorder once.
  battle_kit::kit_timeline(f.c, core_addr(f.c, brc_sym_WinnerTimeline),
                           {{.func = battle_kit::kTimelineCode, .first = 0, .end = 200}});
  f.go(FLOW_WINNER, 18);
  // Four fields take the display from step 18 to step 22.
  for (int i = 0; i < 4; ++i) f.field();
  // The field that shows step s ran frame s - 23, so 120 fields log frames 0 to 119.
  for (int s = 23; s <= 142; ++s) ASSERT_EQ(f.field(), "22:" + std::to_string(s));
  EXPECT_EQ(f.frames_logged(), 120u) << "frames 0 to 119";
  EXPECT_EQ(f.c.ld_u32(brc_sym_DrawCount), 11u) << "the eleven records each field";
  EXPECT_FALSE(intro_kit::freed(f.c, kFirstSlot));
  // At step 142 the winner is at full health with no time over, so the flow goes to the perfect
  // display, 18.
  EXPECT_EQ(f.field(), "18:0") << "full health, no time limit reached";
  // The judging field leaves the referee waiting, 1, and frees both slots.
  EXPECT_EQ(f.s32(brc_sym_RefereeState), 1);
  EXPECT_TRUE(intro_kit::freed(f.c, kFirstSlot));
  EXPECT_TRUE(intro_kit::freed(f.c, kFirstSlot + 1));
}

TEST(Winner, ThePerfectJudgement) {
  struct row {
    const char* name;
    uint32_t mode;
    int32_t missing;       // health below full
    int32_t time;          // the battle time left
    int8_t unit;           // g_info's time setting, -1 no limit
    uint8_t setting;       // the system's time setting
    int32_t survival_word;  // SvInfo +32 below full by this much
    int32_t gallery_limit;
    uint32_t gallery_rules;
    int32_t next;
  };
  // In the "time over, setting 3" row, time 0 with unit 60 is a time over, and setting 3 keeps the
  // perfect. In the gallery rows, SvInfo::word_32 and the user setting are ignored: a limit of 30
  // decides at time over, and only rule bit 0x2 (absent from 0x1D) denies the perfect.
  const row rows[] = {
      {"full health", 0x1, 0, 100, 60, 0, 0, -1, 0, FLOW_PERFECT},
      {"one point less", 0x1, 1, 100, 60, 0, 0, -1, 0, FLOW_SCORE},
      {"won at time over", 0x1, 0, 0, 60, 0, 0, -1, 0, FLOW_SCORE},
      {"time over, setting 3", 0x1, 0, 0, 60, 3, 0, -1, 0, FLOW_PERFECT},
      {"time over, no limit", 0x1, 0, 0, -1, 0, 0, -1, 0, FLOW_PERFECT},
      {"survival, word below full", GAME_MODE_SURVIVAL | 0x1, 0, 100, 60, 0, 1, -1, 0, FLOW_SCORE},
      {"survival, word full", GAME_MODE_SURVIVAL | 0x1, 0, 100, 60, 0, 0, -1, 0, FLOW_PERFECT},
      {"gallery", GAME_MODE_GALLERY | 0x1, 0, 100, 60, 0, 1, 30, 0, FLOW_PERFECT},
      {"gallery, one point less", GAME_MODE_GALLERY | 0x1, 1, 100, 60, 0, 0, -1, 0, FLOW_SCORE},
      {"gallery, time over without its limit", GAME_MODE_GALLERY | 0x1, 0, 0, 60, 0, 0, -1, 0, FLOW_PERFECT},
      {"gallery, time over with a limit", GAME_MODE_GALLERY | 0x1, 0, 0, 60, 3, 0, 30, 0, FLOW_SCORE},
      {"gallery, time over, no g_info limit", GAME_MODE_GALLERY | 0x1, 0, 0, -1, 0, 0, 30, 0, FLOW_PERFECT},
      {"gallery, rule 0x2", GAME_MODE_GALLERY | 0x1, 0, 100, 60, 0, 0, -1, 0x2, FLOW_SCORE},
      {"gallery, other rules", GAME_MODE_GALLERY | 0x1, 0, 100, 60, 0, 0, -1, 0x1D, FLOW_PERFECT},
  };
  for (const row& r : rows) {
    winner f;
    f.mode(r.mode);
    f.won(1);
    const int32_t full = winner::kFullHealth;
    f.c.st(f.player(1), CharacterWork::vital, int16_t(full - r.missing));
    f.c.st(f.player(0), CharacterWork::vital, int16_t(0));
    f.c.st_u32(core_addr(f.c, brc_sym_BattleTime), uint32_t(r.time));
    f.c.st(brc_sym_g_info, GameInfo::time_unit, r.unit);
    f.c.st(core_addr(f.c, brc_sym_userinfo), UserInfo::time_setting, r.setting);
    f.c.st(winner::kSurvival, SvInfo::word_32, full - r.survival_word);
    f.c.st(winner::kSurvival, SvInfo::kept_health, uint16_t(0));
    f.c.st(winner::kGallery, GalleryInfo::time_limit, r.gallery_limit);
    f.c.st(winner::kGallery, GalleryInfo::rules, r.gallery_rules);
    f.go(FLOW_WINNER, 142);
    EXPECT_EQ(f.field(), std::to_string(r.next) + ":0") << r.name;
  }
  // Story mode notes the judgement; the gallery's story bit is left alone.
  for (int32_t missing : {0, 1}) {
    winner f;
    f.mode(GAME_MODE_STORY | 0x1);
    f.won(0);
    f.c.st(brc_sym_story, StoryProgress::perfect, 7);
    f.c.st(f.player(0), CharacterWork::vital, int16_t(winner::kFullHealth - missing));
    f.go(FLOW_WINNER, 142);
    EXPECT_EQ(f.field(), missing ? "19:0" : "18:0");
    EXPECT_EQ(f.c.ld(brc_sym_story, StoryProgress::perfect), missing ? 0 : 1);
  }
  // Story together with gallery leaves the story flag untouched.
  winner f;
  f.mode(GAME_MODE_STORY | GAME_MODE_GALLERY | 0x1);
  f.won(0);
  f.c.st(brc_sym_story, StoryProgress::perfect, 7);
  f.go(FLOW_WINNER, 142);
  EXPECT_EQ(f.field(), "18:0");
  EXPECT_EQ(f.c.ld(brc_sym_story, StoryProgress::perfect), 7);
}

TEST(Winner, TheRefereeEndsTheDisplayWithoutFreeingItsPictures) {
  winner f;
  f.won(0);
  f.go(FLOW_WINNER, 18);
  for (int i = 0; i < 4; ++i) f.field();
  // Referee state 4 does not end the display; only the waiting state, 1, does.
  f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), 4);
  EXPECT_EQ(f.field(), "22:23");
  f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), 1);
  // The display ends at 0:0 after this field's eleven records are drawn, and neither slot is
  // freed.
  EXPECT_EQ(f.field(), "0:0");
  EXPECT_EQ(f.c.ld_u32(brc_sym_DrawCount), 11u) << "the field's drawing done first";
  EXPECT_FALSE(intro_kit::freed(f.c, kFirstSlot));
  EXPECT_FALSE(intro_kit::freed(f.c, kFirstSlot + 1));
}

TEST(Winner, TheSurvivalPlayerHealsAPointAFieldUpToItsTarget) {
  struct row {
    uint32_t mode;
    int32_t from_step;
    int fields;
    int16_t health;  // side 1's health afterwards
  };
  // Starting at step 17, the first field adds nothing. From step 18, three fields add three points
  // (395 to 398). From step 25, the points stop at kept_health 399. Without survival there is no
  // healing.
  for (const row& r : {row{GAME_MODE_SURVIVAL | 0x2, 17, 1, 395}, row{GAME_MODE_SURVIVAL | 0x2, 18, 3, 398},
                       row{GAME_MODE_SURVIVAL | 0x2, 25, 4, 399}, row{GAME_MODE_SURVIVAL | 0x2, 30, 9, 399},
                       row{0x2, 30, 3, 395}}) {
    winner f;
    f.mode(r.mode);
    f.won(1);
    f.c.st(winner::kSurvival, SvInfo::side, 1);
    f.c.st(winner::kSurvival, SvInfo::kept_health, uint16_t(399));
    f.c.st(f.player(1), CharacterWork::vital, int16_t(395));
    f.c.st(f.player(0), CharacterWork::vital, int16_t(100));
    f.go(FLOW_WINNER, r.from_step);
    for (int i = 0; i < r.fields; ++i) f.field();
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::vital), r.health) << r.mode << " from " << r.from_step;
    // Only the SvInfo side, 1, is healed.
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::vital), 100);
  }
  // The judging field ends the display: no point more.
  winner f;
  f.mode(GAME_MODE_SURVIVAL | 0x2);
  f.won(1);
  f.c.st(winner::kSurvival, SvInfo::side, 1);
  f.c.st(winner::kSurvival, SvInfo::kept_health, uint16_t(399));
  f.c.st(f.player(1), CharacterWork::vital, int16_t(395));
  // The judging field at step 142 hands the flow on, so no point is added.
  f.go(FLOW_WINNER, 142);
  f.field();
  EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::vital), 395);
}

}  // namespace winner_test

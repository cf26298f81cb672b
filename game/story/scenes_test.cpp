// Story scenes, branching and story battles: the move to the next scene by the scene's exits and the
// branch flags, the set-up of the fight that follows a scene (opponent, look, colour, stage, entry
// variants, faces), the way into it, and the scripted entry with its mirroring for a story played
// from the right.
#include "game/story/story.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/rows/round.h"
#include "game/menus/rows/select_draw.h"
#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story_kit.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_requests.h"
#include "testing/core_kit.h"

namespace scenes_test {

using story_kit::exit_def;
using story_kit::scene_def;

// A fresh guest memory with a story of character 6 on side `side` at chapter 2, scene 3.
struct plain {
  explicit plain(int32_t side = 0) {
    ids = t.place(brc_sym_PlayerCharacterId);
    c.st(ids, PlayerCharacterId::side.at(uint32_t(side)), int16_t(6));
    c.st(brc_sym_story, StoryProgress::side, side);
    c.st(brc_sym_story, StoryProgress::chapter, uint8_t(2));
    c.st(brc_sym_story, StoryProgress::scene, uint8_t(3));
  }
  uint8_t u8(decltype(StoryProgress::chapter) f) { return c.ld(brc_sym_story, f); }
  brc_test::test_core t;
  Core& c = t.c;
  uint32_t ids = 0;
};

// next_scene by the exits: (0, 1) the next scene, (0, 2) the same, any other pair the new place with
// its exit's kind and alternatives kept in +98..+100; a won fight's branch kind 1..4 takes the
// alternative pair when its flag is 1; a lost fight's exit is taken untested. Every move clears the
// four flags.
TEST(StoryScenes, NextSceneFollowsTheExitsAndTheBranchFlags) {
  struct row {
    const char* what;
    int32_t won;
    exit_def win, lose;
    int32_t flag;  // the branch flag set (1..4), 0 none
    uint8_t chapter, scene, kind, alt_chapter, alt_scene;
  };
  const row rows[] = {
      {"next scene", 1, {0, 1, 0, 0, 0}, {}, 0, 2, 4, 7, 8, 9},
      {"same scene", 1, {0, 2, 0, 5, 5}, {}, 3, 2, 3, 7, 8, 9},
      {"a jump", 1, {4, 1, 0, 5, 6}, {}, 0, 4, 1, 0, 5, 6},
      {"kind 3 with its flag", 1, {4, 1, 3, 5, 6}, {}, 3, 5, 6, 3, 5, 6},
      {"kind 3 without", 1, {4, 1, 3, 5, 6}, {}, 2, 4, 1, 3, 5, 6},
      {"kind 1 with its flag", 1, {4, 1, 1, 5, 6}, {}, 1, 5, 6, 1, 5, 6},
      {"kind 2 with its flag", 1, {4, 1, 2, 5, 6}, {}, 2, 5, 6, 2, 5, 6},
      {"kind 4 with its flag", 1, {4, 1, 4, 5, 6}, {}, 4, 5, 6, 4, 5, 6},
      {"kind 5 is no condition", 1, {4, 1, 5, 5, 6}, {}, 1, 4, 1, 5, 5, 6},
      {"the alternative to the next scene", 1, {4, 1, 3, 0, 1}, {}, 3, 2, 4, 7, 8, 9},
      {"a loss takes its exit untested", 0, {4, 1, 3, 5, 6}, {6, 2, 3, 7, 7}, 3, 6, 2, 3, 7, 7},
      {"a loss staying for the retry", 0, {4, 1}, {0, 2}, 0, 2, 3, 7, 8, 9},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    plain p;
    story_kit::plant_scene(p.c, 6, 2, 3, {.win = r.win, .lose = r.lose});
    p.c.st(brc_sym_story, StoryProgress::branch_kind, uint8_t(7));
    p.c.st(brc_sym_story, StoryProgress::alt_chapter, uint8_t(8));
    p.c.st(brc_sym_story, StoryProgress::alt_scene, uint8_t(9));
    for (uint32_t k = 0; k < 4; ++k)
      p.c.st(brc_sym_story, StoryProgress::branch_flag.at(k), r.flag == int32_t(k + 1) ? 1 : 0);
    next_scene(p.c, r.won);
    EXPECT_EQ(p.u8(StoryProgress::chapter), r.chapter);
    EXPECT_EQ(p.u8(StoryProgress::scene), r.scene);
    EXPECT_EQ(p.u8(StoryProgress::branch_kind), r.kind);
    EXPECT_EQ(p.u8(StoryProgress::alt_chapter), r.alt_chapter);
    EXPECT_EQ(p.u8(StoryProgress::alt_scene), r.alt_scene);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(p.c.ld(brc_sym_story, StoryProgress::branch_flag.at(k)), 0);
  }
}

// The scene's words as the fight reads them: its settings list and its retry word.
TEST(StoryScenes, TheFightReadsTheScenesListAndRetryWord) {
  plain p;
  story_kit::plant_scene(p.c, 6, 2, 3, {.script = 0x880000, .retry = 5});
  EXPECT_EQ(get_act(p.c), 0x880000u);
  EXPECT_EQ(is_retry(p.c), 5);
  story_kit::plant_scene(p.c, 6, 2, 3, {});
  EXPECT_EQ(get_act(p.c), 0u);
  EXPECT_EQ(is_retry(p.c), 0);
}

// Mirroring: played from the right, facings 0 and 1 swap (others pass), x is negated, and the entry
// actions 17..20 store a facing for their role and come back as 17 or 18; from the left they pass.
TEST(StoryScenes, AStoryFromTheRightMirrorsTheScript) {
  struct row {
    int32_t side, action, facing, result;
  };
  const row rows[] = {{0, 17, 0, 17}, {0, 18, 1, 18}, {0, 19, 0, 19}, {0, 20, 1, 20},
                      {1, 17, 1, 18}, {1, 18, 0, 17}, {1, 19, 1, 18}, {1, 20, 0, 17}};
  for (const row& r : rows) {
    plain p(r.side);
    for (int32_t role = 0; role < 2; ++role) {
      for (uint32_t k = 0; k < 2; ++k) p.c.st(brc_sym_story, StoryProgress::direction.at(k), 55);
      EXPECT_EQ(change_actLR(p.c, role, r.action), r.result) << r.side << " " << r.action;
      EXPECT_EQ(p.c.ld(brc_sym_story, StoryProgress::direction.at(uint32_t(role))), r.facing);
      EXPECT_EQ(p.c.ld(brc_sym_story, StoryProgress::direction.at(uint32_t(role ^ 1))), 55) << "the other role's";
    }
  }
  plain left(0), right(1);
  for (const int32_t a : {16, 21, 3}) {
    right.c.st(brc_sym_story, StoryProgress::direction.at(0), 55);
    EXPECT_EQ(change_actLR(right.c, 0, a), a);
    EXPECT_EQ(right.c.ld(brc_sym_story, StoryProgress::direction.at(0)), 55) << "other actions store nothing";
  }
  EXPECT_EQ(change_posLR(right.c, 200), -200);
  EXPECT_EQ(change_posLR(left.c, 200), 200);
  EXPECT_EQ(change_dirLR(right.c, 0), 1);
  EXPECT_EQ(change_dirLR(right.c, 1), 0);
  EXPECT_EQ(change_dirLR(right.c, 2), 2);
  EXPECT_EQ(change_dirLR(left.c, 0), 0);
}

// The scripted entry, one call per field and side: kinds 0, 4 and 5 step on at once; an action asks
// its (mirrored) act with the entry flag only on its first field and only when nothing is pending, and
// holds for its count; -1 and other kinds hold the side where it is. Without player works the act is
// only noted.
TEST(StoryScenes, TheEntryScriptWalksEachSidesEntries) {
  plain p(1);
  constexpr uint32_t kWorks = 0x900000;
  for (uint32_t s = 0; s < 2; ++s) p.c.st(pool_work(kWorks, s), CharacterWork::nextact, -1);
  const uint32_t list = story_kit::plant_settings(p.c, 0, {{0, 1, 0}, {4, 300, 0}, {1, 19, 3}, {1, 7, 1},
                                                           {-1}, {9}, {1, 5, 1}, {9}});
  story_kit::plant_scene(p.c, 6, 2, 3, {.script = list});
  p.c.st(brc_sym_story, StoryProgress::list_index.at(0), 0);
  p.c.st(brc_sym_story, StoryProgress::list_index.at(1), 1);
  auto field = [&] {
    EXPECT_EQ(EnterActionSet_story(p.c, kWorks, 1), 1);  // the story side
    EXPECT_EQ(EnterActionSet_story(p.c, kWorks, 0), 1);
  };
  auto index = [&](uint32_t role) { return p.c.ld(brc_sym_story, StoryProgress::list_index.at(role)); };
  auto count = [&](uint32_t role) { return p.c.ld(brc_sym_story, StoryProgress::script_step.at(role)); };
  auto act = [&](uint32_t side) { return p.c.ld(pool_work(kWorks, side), CharacterWork::nextact); };
  field();
  EXPECT_EQ(index(0), 2);
  EXPECT_EQ(index(1), 3);
  EXPECT_EQ(act(1), -1);
  p.c.st(pool_work(kWorks, 0), CharacterWork::nextact, 44);  // the opponent still has an act pending
  field();
  EXPECT_EQ(act(1), 18 | ACT_ENTRY) << "act 19 seen from the right";
  EXPECT_EQ(p.c.ld(brc_sym_story, StoryProgress::direction.at(0)), 1);
  EXPECT_EQ(act(0), 44) << "a pending act is not replaced";
  EXPECT_EQ(index(1), 5) << "a count of 1 steps on in its first field";
  EXPECT_EQ(count(0), 1);
  p.c.st(pool_work(kWorks, 1), CharacterWork::nextact, -1);
  field();
  EXPECT_EQ(act(1), -1) << "asked only on the action's first field";
  EXPECT_EQ(count(0), 2);
  field();
  EXPECT_EQ(index(0), 4);
  EXPECT_EQ(count(0), 0);
  for (int n = 0; n < 3; ++n) field();
  EXPECT_EQ(index(0), 4) << "-1 holds";
  EXPECT_EQ(index(1), 5) << "an unknown kind holds";

  std::vector<std::string> notes;
  p.t.link.note = [](void* user, const char* line) { static_cast<std::vector<std::string>*>(user)->push_back(line); };
  p.t.link.note_user = &notes;
  p.c.st(brc_sym_story, StoryProgress::list_index.at(1), 6);
  EXPECT_EQ(EnterActionSet_story(p.c, 0, 0), 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("no player work"), std::string::npos) << notes[0];
  EXPECT_EQ(index(1), 8);
}

// The fight after a scene, on a booted host: a won fight moves on first; the opponent (the scene's
// first byte) enters with the scene's look and colour, the stage is set, the list's first two entries
// of kind 5 choose the entry variants (0-2; 3 ignored), and the faces are the two fighters.
class StoryBattle : public story_kit::story_test {};

TEST_F(StoryBattle, SetsTheFightUpFromTheScene) {
  struct row {
    const char* what;
    int32_t me, side;
    uint8_t opponent, options;
    uint16_t high;
    int32_t colour, look;
  };
  const row rows[] = {
      {"an opponent", 5, 0, 9, 0x02, 0, 0, 2},        {"mirror of 7", 7, 0, 7, 0x03, 0, 8, 3},
      {"mirror of 2", 2, 1, 2, 0x01, 0, 7, 1},        {"mirror of 4", 4, 1, 4, 0, 0, 0, 0},
      {"colour 9 over the mirror", 7, 0, 7, 0x08, 0, 9, 0},
  };
  ASSERT_NO_FATAL_FAILURE(open_story(5));
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
    init_storymode(c(), r.side);
    c().st(ids, PlayerCharacterId::side.at(uint32_t(r.side)), int16_t(r.me));
    c().st(ids, PlayerCharacterId::side.at(uint32_t(r.side ^ 1)), int16_t(1));
    const uint32_t list = story_kit::plant_settings(c(), 1, {{5, 2}, {5, 1}, {-1}, {-1}});
    story_kit::plant_scene(c(), r.me, 1, 1, {.kind = 254});
    story_kit::plant_scene(c(), r.me, 1, 2,
                           {.kind = r.opponent, .options = r.options, .stage = 6, .script = list});
    const uint32_t g = brc_sym_g_info;
    c().st(g, GameInfo::side_state.at(uint32_t(r.side)), uint8_t(4));
    c().st(brc_sym_story, StoryProgress::direction_value.at(0), 3);
    c().st(brc_sym_story, StoryProgress::kind.at(uint32_t(r.side)), 3);
    EXPECT_EQ(init_story_battle(c()), 0);
    const uint32_t other = uint32_t(r.side ^ 1);
    EXPECT_EQ(c().ld(brc_sym_story, StoryProgress::scene), 2) << "the opening's win exit";
    EXPECT_EQ(c().ld(ids, PlayerCharacterId::side.at(other)), r.opponent);
    EXPECT_EQ(c().ld(g, GameInfo::side_state.at(other)), r.colour);
    EXPECT_EQ(c().ld(g, GameInfo::side_state.at(uint32_t(r.side))), 0);
    EXPECT_EQ(c().ld(brc_sym_story, StoryProgress::kind.at(other)), r.look);
    EXPECT_EQ(c().ld(brc_sym_story, StoryProgress::kind.at(uint32_t(r.side))), 0);
    EXPECT_EQ(c().ld(brc_sym_story, StoryProgress::direction_value.at(0)), 0);
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_StageNumber)), 6);
    EXPECT_EQ(c().ld(g, GameInfo::voice.at(uint32_t(r.side))), 2);
    EXPECT_EQ(c().ld(g, GameInfo::voice.at(other)), 1);
    const uint32_t faces = core_addr(c(), brc_sym_StoryFaceTable);
    EXPECT_EQ(c().ld_s32(faces), r.me);
    EXPECT_EQ(c().ld_s32(faces + 4), r.opponent);
  }
  // A variant value of 3 is ignored: the variants stay as the opponent's entry drew them.
  init_storymode(c(), 0);
  c().st(brc_sym_story, StoryProgress::won, 0);
  const uint32_t list = story_kit::plant_settings(c(), 2, {{5, 3}, {4, 1}, {-1}, {-1}});
  story_kit::plant_scene(c(), 5, 1, 1, {.kind = 8, .script = list});
  c().st(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), int16_t(5));
  c().st(brc_sym_g_info, GameInfo::voice.at(0), uint8_t(7));
  init_story_battle(c());
  EXPECT_EQ(c().ld(brc_sym_story, StoryProgress::scene), 1) << "a lost fight does not move on here";
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::voice.at(0)), 7);
}

// go_vs runs the step each field; on its fade-out's end the music stops and the VS screen follows.
TEST_F(StoryBattle, GoVsLeavesForTheVsScreenWhenTheFadeEnds) {
  ASSERT_NO_FATAL_FAILURE(open_story(5));
  use_probes();
  start(STORY_MAIN_JOB);
  c().st_u32(story_kit::row_at("scene"), core_fn_addr(c(), go_vs));
  fade_init(c(), probe_at(1), FADE_OUT_FAST);
  c().st_u32(core_addr(c(), brc_sym_BgmTrack), 24);
  const auto fields = run(33);
  for (size_t n = 0; n + 1 < fields.size(); ++n) ASSERT_EQ(fields[n].job, STORY_MAIN_JOB) << n;
  EXPECT_EQ(fields.back().job, 21);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), -1);
}

}  // namespace scenes_test

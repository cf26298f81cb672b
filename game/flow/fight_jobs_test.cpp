// The fight jobs, proved by the reads they queue and the words they leave: the set-up, the loading wait, the field step under pause, slow
// motion and freeze, the boss and mode checks, the routing of a finished fight and the tear-downs.
#include "game/flow/fight.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/battle/boss.h"
#include "game/battle/battle_kit.h"
#include "game/battle/pool_bases.h"
#include "game/battle/collision.h"
#include "game/battle/hitstop.h"
#include "game/battle/gcl.h"
#include "game/battle/key_data.h"
#include "game/battle/objects.h"
#include "game/battle/player.h"
#include "game/battle/referee.h"
#include "game/battle/result_displays.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/score.h"
#include "game/battle/screen.h"
#include "game/chars/js_tokoroten.h"
#include "game/chars/rows/js.h"
#include "game/draw/cells.h"
#include "game/draw/draw_list.h"
#include "game/draw/play_param.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/text_kit.h"
#include "game/draw/textures.h"
#include "game/draw/frame.h"
#include "game/effects/after_image.h"
#include "game/effects/chase.h"
#include "game/effects/cockpit.h"
#include "game/effects/poly_effects.h"
#include "game/effects/rows/poly_eff.h"
#include "game/records/rows/poly_vertex.h"
#include "game/effects/bg_routines.h"
#include "game/effects/stage_bg.h"
#include "game/effects/stage_kit.h"
#include "game/effects/rows/after_image.h"
#include "game/effects/rows/bg_routines.h"
#include "game/menus/credit.h"
#include "game/menus/gallery.h"
#include "game/menus/pause.h"
#include "game/modes/replay.h"
#include "game/modes/rows/survival.h"
#include "game/modes/rows/survival_interval.h"
#include "game/modes/survival.h"
#include "game/modes/survival_interval.h"
#include "game/modes/survival_rows_kit.h"
#include "game/modes/training.h"
#include "game/runtime/symbols.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/menus/rows/select_draw.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/battle/sound_effects.h"
#include "game/draw/resident_blocks.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"
#include "game/system/title_kit.h"
#include "testing/host_kit.h"
#include "game/battle/rows/gcl.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/system/rows/boot.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/frame.h"
#include "game/menus/rows/credit.h"
#include "game/records/rows/info.h"
#include "game/story/rows/story.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"

namespace fight_jobs_test {

// Fixed guest addresses for the C library's reentrancy area and break, and for the survival,
// gallery and camera records, which SetUp points the game's pointers at.
constexpr uint32_t kReent = 0x5B0000, kBreak = 0x640000;
constexpr uint32_t kSurvival = 0x700000, kGallery = 0x701000;
constexpr uint32_t kCamera = 0x702000;  // the battle camera's record (the scene set-up makes its own)

class FightJobs : public ::testing::Test {
 protected:
  // Places every row the fight jobs touch, points the survival, gallery and camera pointers at
  // fixed records, turns the HUD off, and leaves the job at GameMain's, so a field that keeps the
  // job shows the fight still running.
  void SetUp() override {
    c.link = &t.h.link;
    title_kit::place_kr_rows(t);
    battle_kit::place_rows(t);
    t.place(brc_sym_SkillRef1Block);
    t.place(brc_sym_AfterImages);
    t.place(brc_sym_CockpitWork_ptr);
    t.place(brc_sym_SkillRef2Block);
    t.place(brc_sym_FreezeCount);
    t.place(brc_sym_FightWord824);
    t.place(brc_sym_SlowCountdown);
    t.place(brc_sym_SlowMotion);
    t.place(brc_sym_BattleStepCount);
    t.place(brc_sym_CharSelectRequest);
    t.place(brc_sym_EffectCmnFile);
    t.place(brc_sym_SkillSprite1);
    t.place(brc_sym_SkillSprite2);
    t.place(brc_sym_Player1Block);
    t.place(brc_sym_Player2Block);
    t.place(brc_sym_BattleTime);
    t.place(brc_sym_RefereeState);
    t.place(brc_sym_StripEffectState);
    t.place(brc_sym_StripDirection);
    t.place(brc_sym_JSStreaks);
    t.place(brc_sym_FileRequest);
    t.place(brc_sym_FileSlot);
    t.place(brc_sym_se_packs);
    t.place(brc_sym_se_pack_slots);
    t.place(brc_sym_se_file_counts);
    t.place(brc_sym_se_voice);
    t.place(brc_sym_SoundDriver);
    t.place(brc_sym_SoundQueue);
    t.place(brc_sym_SoundRequest);
    t.place(brc_sym_BgmTrack);
    t.place(brc_sym_HeapState);
    t.place(brc_sym_Vertex03Work_ptr);
    t.place(brc_sym_FadeState);
    t.place(brc_sym_ColorState);
    t.place(brc_sym_PadWork);
    t.place(brc_sym_InstTbTop);
    t.place(brc_sym_InstTbNext);
    clib_initial_data(c, kReent, kBreak);
    // Survival's rows: its own places and the boot executable's tables.
    survival_rows_kit::place(t);
    t.place(brc_sym_SvBossMasks);
    t.place(brc_sym_SvSavedStatus);
    t.place(brc_sym_SvBossEntries);
    t.place(brc_sym_SvLevelDamage);
    // A survival level-up counter of -1, as the tests need it.
    c.st(core_addr(c, brc_sym_SvLevelUp), SvLevelUp::counter, -1);
    draw_kit::module_data(c);
    c.st_u32(core_addr(c, brc_sym_sv_info), kSurvival);
    c.st_u32(core_addr(c, brc_sym_gl_info), kGallery);
    c.st_u32(core_addr(c, brc_sym_ScreenWork_ptr), kCamera);
    battle_kit::place_pools(c);
    t.place(brc_sym_field_counter);
    // The real cockpit runs each field; off, it draws nothing and needs no pictures.
    c.st(brc_sym_g_info, GameInfo::flags, uint8_t(GAME_FLAG_NO_HUD));
    JobChange(c, uint32_t(JOB_GAME_MAIN));
  }

  // The round flow's step comes last in a field: the survival interval, at a step past its last,
  // where it does nothing.
  void idle_round_flow() {
    // Parks the round flow on a survival-interval step past its last, so EnterFight_Main does
    // nothing until a test moves the step.
    t.place(brc_sym_EnterFightState);
    t.place(brc_sym_EnterFightStep);
    c.st_u32(core_addr(c, brc_sym_EnterFightState), uint32_t(FLOW_SURVIVAL_INTERVAL));
    c.st_u32(core_addr(c, brc_sym_EnterFightStep), 8);
  }
  // A story of character 3 on both sides, whose fights follow one another through chapter 1.
  void story_of_three() {
    // Sets up a story for character 3 on both sides: chapter 1, scene 1, with scenes 1 to 14
    // planted as kind 4 on stage 2, so each story move finds a scene.
    t.place(brc_sym_StoryFaceTable);
    t.place(brc_sym_StageNumber);
    const uint32_t ids = t.place(brc_sym_PlayerCharacterId);
    for (uint32_t s = 0; s < 2; ++s) c.st(ids, PlayerCharacterId::side.at(s), int16_t(3));
    c.st(brc_sym_story, StoryProgress::chapter, uint8_t(1));
    c.st(brc_sym_story, StoryProgress::scene, uint8_t(1));
    for (uint32_t n = 1; n <= 14; ++n) story_kit::plant_scene(c, 3, 1, n, {.kind = 4, .stage = 2});
  }

  // Small readers and writers over the game's rows, so the tests read as words and modes.
  int32_t job() { return c.ld_s32(brc_sym_JobMode); }
  uint32_t word(uint32_t at) { return c.ld_u32(at); }
  void set_mode(uint32_t mode) { c.st(brc_sym_g_info, GameInfo::mode, mode); }
  void set_pause(int32_t p) { c.st_u32(core_addr(c, brc_sym_Pause), uint32_t(p)); }

  brc_test::test_host t;  // the music's stop goes to the sound driver through the host
  Core& c = t.h.core;
};

// A plain field steps the battle once, taking the step count from 41 to 42, and leaves the job
// alone.
TEST_F(FightJobs, AFieldRunsTheBattleStepThenDrawsThenJudges) {
  idle_round_flow();
  c.st_u32(core_addr(c, brc_sym_StripEffectState), 7);
  c.st_u32(core_addr(c, brc_sym_BattleStepCount), 41);
  GameMain(c);
  EXPECT_EQ(word(core_addr(c, brc_sym_BattleStepCount)), 42u);
  EXPECT_EQ(job(), JOB_GAME_MAIN);
}

TEST_F(FightJobs, APauseHoldsTheBattleStepAndCollisionButStillDrawsAndChecks) {
  idle_round_flow();
  // Every holding value, including the range ends 0x80 and 0x8F: the step count stays 0, the
  // queued message still runs, and word_20 is cleared.
  for (int32_t pause : {1, 2, 0x80, 0x81, 0x8F}) {
    set_pause(pause);
    // With the menu shown the pause runs its page: the normal page, a stale sub-screen on its TITLE row
    // (cleared, nothing else). Hidden, the training mode's check runs as in any paused field.
    const bool shown = pause == 1 || pause == 2;
    set_mode(shown ? 0 : GAME_MODE_TRAINING);
    c.st(brc_sym_sc, SystemControl::pause_menu, uint8_t(1));
    // Sets the pause routine's position to 3 for each held field.
    c.st_u32(brc_sym_Pause_Execute_pos, 3);
    // All ones, so that a 0 afterwards shows GameMain cleared it.
    c.st(brc_sym_sc, SystemControl::word_20, 0xFFFFFFFFu);
    // A message in its last leaving field; an empty queue afterwards shows the messages ran even
    // though the battle step was held.
    battle_kit::plant_message(c, 1, 0);  // in its last leaving field
    GameMain(c);
    EXPECT_TRUE(battle_kit::queued_messages(c).empty()) << "the messages ran in paused field " << pause;
    EXPECT_EQ(word(core_addr(c, brc_sym_BattleStepCount)), 0u) << "pause " << pause;
    EXPECT_EQ(c.ld(brc_sym_sc, SystemControl::word_20), 0u) << "pause " << pause;
  }
  // The values just outside the holding ranges let the step run.
  for (int32_t pause : {3, 0x7F, 0x90}) {
    set_pause(pause);
    const uint32_t steps = word(core_addr(c, brc_sym_BattleStepCount));
    GameMain(c);
    EXPECT_EQ(word(core_addr(c, brc_sym_BattleStepCount)), steps + 1) << "pause " << pause << " lets the step run";
  }
}

// Countdown 4 gives steps in the 4th and 8th fields, so the counts read 0,0,0,1,1,1,1,2,2; the 9th
// field reads 4 again and leaves 3.
TEST_F(FightJobs, SlowMotionStepsTheBattleOneFieldInFour) {
  idle_round_flow();
  c.st_u32(core_addr(c, brc_sym_SlowMotion), 1);
  c.st_u32(core_addr(c, brc_sym_SlowCountdown), 4);
  std::vector<uint32_t> counter;
  for (int field = 0; field < 9; ++field) {
    GameMain(c);
    counter.push_back(word(core_addr(c, brc_sym_BattleStepCount)));
  }
  EXPECT_EQ(counter, (std::vector<uint32_t>{0, 0, 0, 1, 1, 1, 1, 2, 2}));
  EXPECT_EQ(word(core_addr(c, brc_sym_SlowCountdown)), 3u);
  c.st_u32(core_addr(c, brc_sym_SlowMotion), 2);  // only bit 0 counts
  GameMain(c);
  // SlowMotion 2 has bit 0 clear, so the tenth field steps straight away and the count reaches 3.
  EXPECT_EQ(word(core_addr(c, brc_sym_BattleStepCount)), 3u);
}

// A freeze of 2 in playback spends one field without a step. Switched to recording, the next field
// spends the last frozen field, and only the field after that steps.
TEST_F(FightJobs, AFreezeHoldsTheStepButPlaysTheReplayBack) {
  idle_round_flow();
  set_mode(GAME_MODE_REPLAY);
  c.st(brc_sym_sc, SystemControl::replay_state, REPLAY_PLAYBACK);
  c.st_u32(core_addr(c, brc_sym_FreezeCount), 2);
  GameMain(c);
  EXPECT_EQ(word(core_addr(c, brc_sym_FreezeCount)), 1u);
  EXPECT_EQ(word(core_addr(c, brc_sym_BattleStepCount)), 0u);

  c.st(brc_sym_sc, SystemControl::replay_state, REPLAY_RECORDING);
  GameMain(c);
  EXPECT_EQ(word(core_addr(c, brc_sym_FreezeCount)), 0u);
  GameMain(c);
  EXPECT_EQ(word(core_addr(c, brc_sym_BattleStepCount)), 1u) << "the freeze is over";
}

// A demo whose exit flag is set keeps stepping while the fade runs, and only a finished fade ends
// it.
TEST_F(FightJobs, ADemoFightThatEndsReturnsAtOnce) {
  idle_round_flow();
  c.st(brc_sym_g_info, GameInfo::demo, 1);
  // The watchdog's exit flag is set: while the fade runs the demo goes on.
  t.place(brc_sym_FightWord824);
  c.st_u32(core_addr(c, brc_sym_FightWord824), 1);
  c.st(core_addr(c, brc_sym_FadeState), FadeState::end_flag, 0);
  GameMain(c);
  EXPECT_EQ(word(core_addr(c, brc_sym_BattleStepCount)), 1u) << "the demo goes on";
  EXPECT_EQ(job(), JOB_GAME_MAIN);
  // With the fade ended the fight is killed and the title job asked for.
  c.st(core_addr(c, brc_sym_FadeState), FadeState::end_flag, 1);
  // A nonzero block, so that its zeroing shows GameKill ran in the same field.
  c.st_u32(core_addr(c, brc_sym_Player1Block), 0x900000);
  GameMain(c);
  // The job that a demo fight's end sets.
  EXPECT_EQ(job(), 3);
  EXPECT_EQ(word(core_addr(c, brc_sym_Player1Block)), 0u) << "the fight was killed";
}

// Each case sets the mode, the side states, the story and gallery boss entries, and checks the
// flags GameMain leaves and which mode check ran.
TEST_F(FightJobs, TheBossFlagsFollowTheModeAndCallTheCheck) {
  struct Case {
    const char* name;
    uint32_t mode;
    uint8_t state0, state1;
    int32_t story0, story1;
    int32_t gallery_side, opponent;
    int32_t flag0, flag1;
    const char* check;  // the mode's check, "" none
  };
  const Case cases[] = {
      {"plain, nothing", 0, 0, 0, 0, 0, 0, -1, 0, 0, ""},
      {"plain, boss and tension", GAME_MODE_VERSUS, 9, 10, 0, 0, 0, -1, 1, 2, ""},
      {"plain, other states", 0, 8, 11, 0, 0, 0, -1, 0, 0, ""},
      {"story", GAME_MODE_STORY, 9, 9, 0, 5, 0, -1, 0, 1, ""},
      {"gallery, side 0 against a boss", GAME_MODE_GALLERY, 9, 9, 0, 0, 0, 3, 0, 1, "gallery_status_chk"},
      {"gallery, side 1 against a boss", GAME_MODE_GALLERY, 0, 0, 0, 0, 1, 0, 1, 0, "gallery_status_chk"},
      {"gallery without", GAME_MODE_GALLERY, 9, 9, 0, 0, 1, -1, 0, 0, "gallery_status_chk"},
      {"survival clears", GAME_MODE_SURVIVAL, 9, 9, 0, 0, 0, -1, 0, 0, "chk_survival_stat"},
      {"training", GAME_MODE_TRAINING | GAME_MODE_SURVIVAL, 0, 0, 0, 0, 0, -1, 0, 0, "TranningStat_chk"},
      {"replay before gallery", GAME_MODE_REPLAY | GAME_MODE_GALLERY, 0, 0, 0, 0, 0, -1, 0, 0, "replay_status_chk"},
  };
  // Every case runs under a held pause (0x80), so its field never steps; only the boss and mode
  // checks act.
  idle_round_flow();
  set_pause(0x80);  // held with the menu hidden: the pause draws nothing and runs no page
  for (const Case& k : cases) {
    set_mode(k.mode);
    c.st(brc_sym_g_info, GameInfo::side_state.at(0), k.state0);
    c.st(brc_sym_g_info, GameInfo::side_state.at(1), k.state1);
    // The value 77 is set first, so each case must write both flags itself.
    c.st(brc_sym_g_info, GameInfo::boss.at(0), 77);
    c.st(brc_sym_g_info, GameInfo::boss.at(1), 77);
    c.st(brc_sym_story, StoryProgress::boss.at(0), k.story0);
    c.st(brc_sym_story, StoryProgress::boss.at(1), k.story1);
    c.st(kGallery, GalleryInfo::side, k.gallery_side);
    c.st(kGallery, GalleryInfo::opponent, k.opponent);
    c.st(kGallery, GalleryInfo::command, -1);  // no command marks to show
    const uint32_t gallery = k.mode & GAME_MODE_GALLERY;
    // For gallery cases the player works are linked to their game-info players, and cpu is set to
    // 0x55, so the values gallery_status_chk writes can be seen.
    for (uint32_t s = 0; gallery != 0 && s < 2; ++s) {
      c.st(pool_work(player_works(c), s), CharacterWork::player, GameInfo::players.at(s).in(brc_sym_g_info));
      c.st(GameInfo::players.at(s).in(brc_sym_g_info), PlayerData::cpu, uint8_t(0x55));
    }
    // Both sides play character 10, whose boss rules fill its gauge, as word 2 does for any character:
    // a full gauge shows the boss check ran for that side.
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s), int16_t(10));
      c.st(GameInfo::players.at(s).in(brc_sym_g_info), PlayerData::tension, int16_t(0));
    }
    GameMain(c);
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::boss.at(0)), k.flag0) << k.name;
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::boss.at(1)), k.flag1) << k.name;
    // A side whose flag is nonzero gets a tension of 10000 from character 10's boss rules; that is
    // the sign chk_boss_stat ran for it.
    const int32_t flags[2] = {k.flag0, k.flag1};
    for (uint32_t s = 0; s < 2; ++s)
      EXPECT_EQ(c.ld(GameInfo::players.at(s).in(brc_sym_g_info), PlayerData::tension), flags[s] != 0 ? 10000 : 0)
          << k.name << " side " << s;
    // The gallery's check shows in the sides' control flags.
    if (std::string(k.check) == "gallery_status_chk") {
      for (uint32_t s = 0; s < 2; ++s)
        EXPECT_EQ(c.ld(GameInfo::players.at(s).in(brc_sym_g_info), PlayerData::cpu), s == uint32_t(k.gallery_side) ? 0u : 1u)
            << k.name << " side " << s;
    }
  }
}

// A field that leaves the round flow's last step moves the job to 37. GameMain then kills the
// fight: the blocks are zeroed, the music track reads -1, and the player works are released.
TEST_F(FightJobs, AFieldThatEndsTheFightReleasesItsBlocks) {
  idle_round_flow();
  c.st_u32(core_addr(c, brc_sym_Player1Block), 0x900000);
  c.st_u32(core_addr(c, brc_sym_SkillRef1Block), 0x910000);
  c.st_u32(core_addr(c, brc_sym_Player2Block), 0x900000);  // both sides play one character
  c.st_u32(core_addr(c, brc_sym_SkillRef2Block), 0x920000);
  // A playing track, so that -1 afterwards shows the music was freed.
  c.st_u32(core_addr(c, brc_sym_BgmTrack), 5);
  GameMain(c);
  EXPECT_EQ(word(core_addr(c, brc_sym_Player1Block)), 0x900000u) << "the fight goes on";
  c.st_u32(core_addr(c, brc_sym_EnterFightStep), 7);  // the survival interval's last step: job 37
  GameMain(c);
  EXPECT_EQ(job(), 37);
  for (auto row : {brc_sym_Player1Block, brc_sym_Player2Block, brc_sym_SkillRef1Block, brc_sym_SkillRef2Block})
    EXPECT_EQ(word(core_addr(c, row)), 0u);
  EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_BgmTrack)), -1) << "the music freed";
  EXPECT_EQ(word(core_addr(c, brc_sym_PlayerWork_ptr)), 0u) << "the works released";
}

TEST_F(FightJobs, TheEndOfAFightPicksTheNextScene) {
  struct Case {
    const char* name;
    uint32_t mode;
    int32_t request;
    uint8_t running;
    int8_t winner;
    int32_t survivor_side;
    uint8_t direct;
    int32_t over;
    int32_t job;
    bool credits_reset = false;  // both credit records back to waiting for START
  };
  // The cases with several mode bits check the order of the tests: survival before story, watch
  // before replay, replay before gallery, gallery before story. For "survival lost", side 0 loses
  // to winner 1.
  const Case cases[] = {
      {"character select asked", GAME_MODE_SURVIVAL, 1, 1, 0, 0, 0, 0, 12},
      {"no game running", GAME_MODE_STORY, 0, 0, 0, 0, 0, 0, 6},
      {"survival won, on to the select", GAME_MODE_SURVIVAL, 0, 1, 1, 1, 0, 0, 21},
      {"survival won, straight on", GAME_MODE_SURVIVAL, 0, 1, 0, 0, 1, 0, 30},
      {"survival won, the run is over", GAME_MODE_SURVIVAL, 0, 1, 0, 0, 0, 1, 38},
      {"survival lost", GAME_MODE_SURVIVAL | GAME_MODE_STORY, 0, 1, 1, 0, 1, 0, 38},
      {"watch", GAME_MODE_WATCH | GAME_MODE_REPLAY, 0, 1, 0, 0, 0, 0, 24},
      {"replay", GAME_MODE_REPLAY | GAME_MODE_GALLERY, 0, 1, 0, 0, 0, 0, 25, true},
      {"gallery", GAME_MODE_GALLERY | GAME_MODE_STORY, 0, 1, 0, 0, 0, 0, 27, true},
      {"story", GAME_MODE_STORY, 0, 1, 0, 0, 0, 0, 49},
      {"arcade", GAME_MODE_VERSUS | 3, 0, 1, 0, 0, 0, 0, 40},
  };
  story_of_three();
  c.st(brc_sym_g_info, GameInfo::time_unit, 60);
  // Both credit records are preset to playing, with 9 played and no rows, so only Credit_Init's
  // reset changes them.
  const uint32_t credits = t.place(brc_sym_CreditState);
  for (const Case& k : cases) {
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(CreditStates::side.at(s).in(credits), CreditState::state, CREDIT_PLAYING);
      c.st(CreditStates::side.at(s).in(credits), CreditState::played, 9);
      c.st(CreditStates::side.at(s).in(credits), CreditState::rows, 0);
    }
    // Each case starts from GameEnd's job, so the job read afterwards is the one next_scene set.
    JobChange(c, uint32_t(JOB_GAME_END));
    set_mode(k.mode);
    c.st_u32(core_addr(c, brc_sym_CharSelectRequest), uint32_t(k.request));
    c.st(brc_sym_g_info, GameInfo::running, k.running);
    c.st(brc_sym_g_info, GameInfo::winner, k.winner);
    c.st(kSurvival, SvInfo::side, k.survivor_side);
    c.st(brc_sym_userinfo, UserInfo::survival_direct, k.direct);
    // A run past the level-99 boss without L1 and R1 held is over.
    c.st(kSurvival, SvInfo::level, int16_t(k.over != 0 ? 100 : 1));
    c.st(kSurvival, SvInfo::bosses_met, uint8_t(k.over != 0 ? 9 : 0));
    // An earlier case may have moved the story on, or entered a survival opponent.
    c.st(brc_sym_story, StoryProgress::chapter, uint8_t(1));
    c.st(brc_sym_story, StoryProgress::scene, uint8_t(1));
    for (uint32_t s = 0; s < 2; ++s) c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s), int16_t(3));
    // A nonzero block, so that its zeroing shows GameEnd's GameKill ran for every route.
    c.st_u32(core_addr(c, brc_sym_Player1Block), 0x900000);
    GameEnd(c);
    EXPECT_EQ(job(), k.job) << k.name;
    // The character-select request reads 0 after every case, including the one that set it.
    EXPECT_EQ(word(core_addr(c, brc_sym_CharSelectRequest)), 0u) << k.name;
    EXPECT_EQ(word(core_addr(c, brc_sym_Player1Block)), 0u) << k.name << ": the fight's blocks released";
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t r = CreditStates::side.at(s).in(credits);
      EXPECT_EQ(c.ld(r, CreditState::state), k.credits_reset ? CREDIT_WAITING : CREDIT_PLAYING) << k.name << " " << s;
      EXPECT_EQ(c.ld(r, CreditState::played), k.credits_reset ? 0 : 9) << k.name << " " << s;
      EXPECT_EQ(c.ld(r, CreditState::row_total), k.credits_reset ? -1 : 0) << k.name << " " << s;
    }
  }
}

// A won story fight notes a remaining time of two equal last digits as branch flag 3, which the move
// to the next scene reads: a scene whose win exit branches on it goes to its alternative (chapter 2).
TEST_F(FightJobs, AStoryWinNotesARemainingTimeOfTwoEqualLastDigits) {
  struct Case {
    int32_t remaining;  // in the time unit's fields
    int32_t flag;
  };
  // Each pair is the remaining whole units and the expected flag. 33, 11, 22, 100, 111 and -22
  // repeat their last two digits; 30, 50, 34 and 101 do not, and 0 is left out on purpose.
  const Case cases[] = {{33, 1}, {11, 1}, {22, 1}, {100, 1}, {111, 1}, {30, 0}, {50, 0}, {0, 0}, {34, 0}, {-22, 1}, {101, 0}};
  story_of_three();
  // Chapter 1 scene 1 is the scene whose win exit reads the flag; chapter 2 scene 1 is where a set
  // flag leads.
  story_kit::plant_scene(c, 3, 1, 1, {.kind = 4, .win = {1, 2, 3, 2, 1}});
  story_kit::plant_scene(c, 3, 2, 1, {.kind = 5});
  set_mode(GAME_MODE_STORY);
  c.st(brc_sym_g_info, GameInfo::running, 1);
  c.st(brc_sym_g_info, GameInfo::winner, 1);
  // The story plays side 1, and winner 1 matches it, so every case in the loop is a win.
  c.st(brc_sym_story, StoryProgress::side, 1);
  c.st(brc_sym_g_info, GameInfo::time_unit, 60);
  for (const Case& k : cases) {
    c.st(brc_sym_story, StoryProgress::chapter, uint8_t(1));
    c.st(brc_sym_story, StoryProgress::scene, uint8_t(1));
    // A stale 7 in repeated_time, so the test can see that a win's scene move clears it.
    c.st(brc_sym_story, StoryProgress::repeated_time, 7);
    // 59 fields more than the whole units, away from zero: the division truncates toward zero.
    const int32_t fields = k.remaining * 60 + (k.remaining < 0 ? -59 : 59);
    c.st_u32(core_addr(c, brc_sym_BattleTime), uint32_t(fields));
    GameEnd(c);
    EXPECT_EQ(c.ld(brc_sym_story, StoryProgress::chapter), k.flag == 1 ? 2 : 1) << k.remaining;
    EXPECT_EQ(c.ld(brc_sym_story, StoryProgress::scene), k.flag == 1 ? 1 : 2) << k.remaining;
    EXPECT_EQ(c.ld(brc_sym_story, StoryProgress::repeated_time), 0) << k.remaining << ": the move clears the flags";
    EXPECT_EQ(c.ld(brc_sym_story, StoryProgress::won), 1) << k.remaining;
    EXPECT_EQ(c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0)), k.flag == 1 ? 5 : 4)
        << "the next fight's opponent";
  }
  // One loss: winner 0 differs from story side 1, so losses go from 2 to 3, repeated_time keeps
  // its 7, and the job is still the story's.
  c.st(brc_sym_story, StoryProgress::chapter, uint8_t(1));
  c.st(brc_sym_story, StoryProgress::scene, uint8_t(1));
  c.st(brc_sym_story, StoryProgress::losses, 2);
  c.st(brc_sym_story, StoryProgress::repeated_time, 7);
  c.st(brc_sym_g_info, GameInfo::winner, 0);
  GameEnd(c);
  EXPECT_EQ(c.ld(brc_sym_story, StoryProgress::won), 0);
  EXPECT_EQ(c.ld(brc_sym_story, StoryProgress::losses), 3);
  EXPECT_EQ(c.ld(brc_sym_story, StoryProgress::repeated_time), 7) << "a loss leaves the flag";
  EXPECT_EQ(c.ld(brc_sym_story, StoryProgress::scene), 1) << "the round end moved a lost fight's story";
  EXPECT_EQ(job(), 49);
}

// A win whose division cannot be done traps in core_div_s32: a unit of 0 gives divide-by-zero, and
// INT_MIN divided by -1 gives overflow.
TEST_F(FightJobs, AStoryWinTrapsOnATimeUnitThatCannotDivide) {
  story_of_three();
  set_mode(GAME_MODE_STORY);
  c.st(brc_sym_g_info, GameInfo::running, 1);
  c.st(brc_sym_g_info, GameInfo::time_unit, 0);
  c.st_u32(core_addr(c, brc_sym_BattleTime), 600);
  EXPECT_EQ(brc_test::trap_of([&] { GameEnd(c); }), WASM_RT_TRAP_DIV_BY_ZERO);
  c.st(brc_sym_g_info, GameInfo::time_unit, -1);
  c.st_u32(core_addr(c, brc_sym_BattleTime), 0x80000000u);
  EXPECT_EQ(brc_test::trap_of([&] { GameEnd(c); }), WASM_RT_TRAP_INT_OVERFLOW);
  // Winner 1 no longer matches the story side, so the loss branch runs and nothing is divided.
  c.st(brc_sym_g_info, GameInfo::winner, 1);  // a loss divides nothing
  EXPECT_EQ(brc_test::trap_of([&] { GameEnd(c); }), WASM_RT_TRAP_NONE);
}

// The common tear-down blanks the back colour and queues one box at depth 1000. It frees the music
// and clears every sound pack's address except the first two.
TEST_F(FightJobs, TheCommonTearDownBlanksTheScreenAndForgetsTheVoices) {
  story_of_three();
  SpriteInit(c);
  const uint32_t packs = core_addr(c, brc_sym_se_packs);
  // Gives each pack a distinct nonzero address, so the packs that were kept and those that were
  // cleared can be told apart.
  for (uint32_t k = 0; k < SE_PACK_KINDS; ++k) c.st(packs, SePacks::addr.at(k), 0x800000 + 0x1000 * k);
  c.st_u64(core_addr(c, brc_sym_graph_back_color), 0x123456);
  g_main_End(c);
  EXPECT_EQ(c.ld_u64(core_addr(c, brc_sym_graph_back_color)), 0u);
  ASSERT_EQ(c.ld_s32(brc_sym_DrawCount), 1) << "one box";
  EXPECT_EQ(c.ld(brc_sym_DrawList, DrawEntry::key).bits, 0x447A0000u) << "at depth 1000";
  EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_BgmTrack)), -1);
  for (uint32_t k = 0; k < SE_PACK_KINDS; ++k)
    EXPECT_EQ(c.ld(packs, SePacks::addr.at(k)), k < 2 ? 0x800000 + 0x1000 * k : 0u) << "pack " << k;
  EXPECT_EQ(FTO_Exe(c), 0);
}


// The loader's ring and slots as FileInit leaves them: slot k's buffer at kSlotBuffers + 0x10000 k.
constexpr uint32_t kSlotBuffers = 0xA00000;
// Leaves every slot without a file and with a buffer at its own 0x10000 step; the ring is empty
// (read equals write) and the loader is idle.
void empty_loader(Core& c) {
  const uint32_t slots = core_addr(c, brc_sym_FileSlot);
  for (uint32_t k = 0; k < FILE_SLOTS; ++k) {
    c.st(slots, FileSlot::file.at(k), -1);
    c.st(slots, FileSlot::buffer.at(k), kSlotBuffers + 0x10000 * k);
  }
  const uint32_t l = core_addr(c, brc_sym_FileLoader);
  c.st(l, FileLoader::read, 0);
  c.st(l, FileLoader::write, 0);
  c.st(l, FileLoader::state, FILE_IDLE);
  c.st(l, FileLoader::unpack, -1);
}
// The queued reads as "file->destination".
std::vector<std::string> queued(Core& c) {
  const uint32_t l = core_addr(c, brc_sym_FileLoader);
  std::vector<std::string> out;
  for (int32_t k = c.ld(l, FileLoader::read); k != c.ld(l, FileLoader::write); k = (k + 1) % int32_t(FILE_RING)) {
    const uint32_t e = FileRequestRing::entry.at(uint32_t(k)).in(core_addr(c, brc_sym_FileRequest));
    char line[32];
    std::snprintf(line, sizeof line, "%d->%06X", c.ld(e, FileRequest::file), c.ld(e, FileRequest::dest));
    out.push_back(line);
  }
  return out;
}

// ForeStellPlayer queues two files per side, ordered by file number. Player blocks always go to
// slots 0 and 1 and skill blocks to slots 5 and 6, whatever the order of the reads.
TEST_F(FightJobs, BothSidesFilesAreQueuedSmallerFileFirst) {
  struct Case {
    const char* name;
    int16_t a, b;          // side 0's and side 1's character
    uint8_t kind0, kind1;  // bit 1 picks the character's first file
    std::vector<std::string> reads;
  };
  const Case cases[] = {
      // f = 203 + 6 = 209 (side 1) below g = 203 + 10 + 1 = 214 (side 0): side 1's files first.
      {"side 1's file first", 5, 3, 0, 2, {"189->A60000", "191->A50000", "209->A10000", "214->A00000"}},
      // g = 210, f = 213.
      {"side 0's file first", 3, 5, 0, 2, {"189->A50000", "191->A60000", "210->A00000", "213->A10000"}},
      {"one character, one kind", 4, 4, 0, 0, {"190->A50000", "190->A60000", "212->A00000", "212->A10000"}},
      {"one character, two kinds", 4, 4, 2, 0, {"190->A50000", "190->A60000", "211->A00000", "212->A10000"}},
  };
  for (const Case& k : cases) {
    empty_loader(c);
    const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
    c.st(ids, PlayerCharacterId::side.at(0), k.a);
    c.st(ids, PlayerCharacterId::side.at(1), k.b);
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.kind0);
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), k.kind1);
    ForeStellPlayer(c);
    EXPECT_EQ(queued(c), k.reads) << k.name;
    EXPECT_EQ(word(core_addr(c, brc_sym_Player1Block)), kSlotBuffers) << k.name;
    EXPECT_EQ(word(core_addr(c, brc_sym_Player2Block)), kSlotBuffers + 0x10000) << k.name;
    EXPECT_EQ(word(core_addr(c, brc_sym_SkillRef1Block)), kSlotBuffers + 0x50000) << k.name;
    EXPECT_EQ(word(core_addr(c, brc_sym_SkillRef2Block)), kSlotBuffers + 0x60000) << k.name;
  }
}

// Runs the set-up for a versus and a replay fight from the same dirty state: a held pause, slow
// motion, a freeze and FightWord824 all set.
TEST_F(FightJobs, TheSetUpQueuesTheFightAndHandsOverToTheLoad) {
  for (bool replay : {false, true}) {
    const uint32_t heap = core_addr(c, brc_sym_HeapState);
    c.st(heap, HeapState::base, 0x680000u);
    c.st(heap, HeapState::end, 0x680000u + HEAP_ARENA_SIZE);
    empty_loader(c);
    const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
    c.st(ids, PlayerCharacterId::side.at(0), int16_t(2));
    c.st(ids, PlayerCharacterId::side.at(1), int16_t(7));
    c.st(brc_sym_g_info, GameInfo::voice.at(0), uint8_t(1));
    c.st(brc_sym_g_info, GameInfo::voice.at(1), uint8_t(2));
    const uint32_t pack_slots = core_addr(c, brc_sym_se_pack_slots);  // the boot executable's
    // The voice packs' slots 2 and 3 are read from this boot-executable row when the voices are
    // queued.
    c.st(pack_slots, SePackSlots::slot.at(SE_VOICE_0), 2);
    c.st(pack_slots, SePackSlots::slot.at(SE_VOICE_1), 3);
    set_mode(replay ? GAME_MODE_REPLAY : GAME_MODE_VERSUS);
    set_pause(0x81);
    c.st_u32(core_addr(c, brc_sym_SlowMotion), 1);
    c.st_u32(core_addr(c, brc_sym_FreezeCount), 5);
    c.st_u32(core_addr(c, brc_sym_FightWord824), 9);
    JobChange(c, uint32_t(JOB_GAME_INIT));
    GameInit(c);
    // JobNext moves the set-up on to the load job, 31.
    EXPECT_EQ(job(), JOB_GAME_INIT + 1);
    // The scene's own camera record, given its start values.
    const uint32_t camera = c.ld_u32(core_addr(c, brc_sym_ScreenWork_ptr));
    EXPECT_NE(camera, kCamera) << "replay " << replay;
    EXPECT_EQ(word(core_addr(c, brc_sym_PolyEffVertex)) + POLY_EFF_VERTEX_BYTES, camera)
        << "the heap's reset took the polygon vertex list just before it";
    EXPECT_EQ(c.ld(camera, ScreenWork::width), 80000) << "replay " << replay;
    EXPECT_EQ(word(core_addr(c, brc_sym_Pause)), 0u);
    EXPECT_EQ(word(core_addr(c, brc_sym_SlowMotion)), 0u);
    EXPECT_EQ(word(core_addr(c, brc_sym_FreezeCount)), 0u);
    EXPECT_EQ(word(core_addr(c, brc_sym_FightWord824)), 0u);
    // The characters' files, the stage's (no stage chosen: stage 5's, file 245, into the stage
    // slot) and both sides' voices: 253 + 4 c + v - 3 into the voice slots, then the private bank
    // 253 + 4 c to the driver's bank 0 or 1.
    EXPECT_EQ(queued(c), (std::vector<std::string>{"188->A50000", "193->A60000", "208->A00000", "218->A10000",
                                                   "245->A20000", "259->A20000", "261->000001", "280->A30000",
                                                   "281->000002"}));
    EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_StageNumber)), 5);
    // The instruction table starts empty: its next pointer equals its top.
    const uint32_t inst = word(core_addr(c, brc_sym_InstTbTop));
    EXPECT_NE(inst, 0u);
    EXPECT_EQ(word(core_addr(c, brc_sym_InstTbNext)), inst);
    EXPECT_NE(word(core_addr(c, brc_sym_PlayerWork_ptr)), 0u) << "the pools are taken";
  }
}

// While one read is still outstanding, the load only blinks NOW LOADING and keeps its job. Once
// reads finish, it links three object files and sets the fight's state.
TEST_F(FightJobs, TheLoadWaitsBlinkingThenLinksTheFight) {
  text_kit::credit_font(c, 0x1810000, 340);
  empty_loader(c);
  c.st(core_addr(c, brc_sym_FileLoader), FileLoader::write, 1);  // one read outstanding
  JobChange(c, 31);
  // Counters on both sides of bit 0x20: 0x1F and 0x40 show nothing, while 0x20 and 0x3F show the
  // text.
  for (uint32_t counter : {0x1Fu, 0x20u, 0x3Fu, 0x40u}) {
    // The sprites are reset before each field, so the text lines and quads seen are this field's
    // only.
    SpriteInit(c);
    c.st_u32(core_addr(c, brc_sym_field_counter), counter);
    GameLoad(c);
    const bool blink = (counter & 0x20) != 0;
    const std::vector<text_kit::line> shown = {{"NOW LOADING", 280, 240}};
    EXPECT_EQ(text_kit::credit_lines(c), blink ? shown : std::vector<text_kit::line>{}) << counter;
    for (const text_kit::quad& q : text_kit::quads(c)) {
      EXPECT_EQ(q.key, 0x43480000u) << "depth 200";
      EXPECT_EQ(q.rgba >> 24, 0x80u) << "opaque";
    }
    EXPECT_EQ(job(), 31);
  }

  // The work areas as the boot leaves them: each load takes the lightning's work from the scratchpad.
  const uint32_t heap = core_addr(c, brc_sym_HeapState);
  c.st(heap, HeapState::base, 0x680000u);
  c.st(heap, HeapState::current, 0x680000u);
  c.st(heap, HeapState::end, 0x680000u + HEAP_ARENA_SIZE);
  c.st(heap, HeapState::scratch, SCRATCHPAD_BASE);
  // Survivor -1 runs a plain fight; 0 and 1 run survival with each side as the survivor.
  for (int32_t survivor : {-1, 0, 1}) {
    c.st(heap, HeapState::scratch, SCRATCHPAD_BASE);  // each load is a scene of its own
    empty_loader(c);
    JobChange(c, 31);
    set_mode(survivor < 0 ? 0 : GAME_MODE_SURVIVAL);
    c.st(kSurvival, SvInfo::side, survivor);
    // The stage as the set-up requested it, over a stage-kit file in the stage slot: stage 12 (no
    // stage objects), one layer of three records; the pool as the set-up clears it.
    c.st_u32(core_addr(c, brc_sym_StageNumber), 12);
    const uint32_t stage_file = c.ld(core_addr(c, brc_sym_FileSlot), FileSlot::buffer.at(stage_kit::STAGE_SLOT));
    stage_kit::write_file(
        c, stage_file,
        {{{16, 16}}, stage_kit::script().group(4, 1, 0).record(0, 0, 0).record(0, 16, 0).record(0, 32, 0).end()});
    stage_kit::hold_in_slot(c, stage_file);
    ForeStellBG(c);
    AllBgWork_Clear(c);
    // Three object files of one sub-block each: its collision and cell tables and an animation stream
    // without animations. The id lists: side 0's character 1 (list 0) is id 11, side 1's character 2
    // (list 1) id 12, the default list's first id 35.
    const uint32_t blocks[] = {0x900000, 0x910000, 0x920000};
    const uint32_t lists = core_addr(c, brc_sym_ObjIdLists);
    c.st_u32(lists, 0x930000);
    c.st_u32(lists + 4, 0x930010);
    c.st_u32(0x930000, 11);
    c.st_u32(0x930010, 12);
    c.st_u32(core_addr(c, brc_sym_ObjIdListDefault), 35);
    c.st_u32(core_addr(c, brc_sym_InstTbNext), 0x940000);
    const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
    c.st(ids, PlayerCharacterId::side.at(0), int16_t(1));
    c.st(ids, PlayerCharacterId::side.at(1), int16_t(2));
    for (uint32_t b : blocks) {
      c.fill(b, 0, 0x100);
      c.st_u32(b, 0x10);
      c.st_u32(b + 4, 0xFFFFFFFF);
      for (uint32_t k = 0; k < 3; ++k) c.st_u32(b + 0x10 + 4 * k, 0x10 * (k + 1));
      c.st_u32(b + 0x1C, 0xFFFFFFFF);
      c.st_u16(b + 0x40, INST_STREAM_END);
    }
    c.st_u32(core_addr(c, brc_sym_Player1Block), blocks[0]);
    c.st_u32(core_addr(c, brc_sym_Player2Block), blocks[1]);
    c.st_u32(core_addr(c, brc_sym_EffectCmnFile), blocks[2]);
    // No skill blocks, so GameLoad_Skill takes the path that only prints the debug line.
    c.st_u32(core_addr(c, brc_sym_SkillRef1Block), 0);
    c.st_u32(core_addr(c, brc_sym_SkillRef2Block), 0);
    const uint32_t pool = core_addr(c, brc_sym_ExCollisionWork);
    // Every extra collision entry is marked used, with a marker in its next word; afterwards the
    // marker must remain and only the used word is cleared.
    for (uint32_t k = 0; k < EX_COLLISION_COUNT; ++k) {
      c.st_u32(pool + 16 * k, 1);
      c.st_u32(pool + 16 * k + 4, 0xB0C5);
    }
    // Stale values that GameLoad must reset: entry side and byte_05 to 0, the referee to 1.
    c.st(brc_sym_sc, SystemControl::entry_side, uint8_t(2));
    c.st(brc_sym_sc, SystemControl::byte_05, uint8_t(3));
    c.st_u32(core_addr(c, brc_sym_RefereeState), 7);
    // Each load finds the player works free, as the end of a fight leaves them.
    const uint32_t players = c.ld_u32(core_addr(c, brc_sym_PlayerWork_ptr));
    for (uint32_t s = 0; s < 2; ++s) c.st(pool_work(players, s), CharacterWork::status, 0u);
    battle_kit::plant_message(c, 0, 5);
    c.st_u32(core_addr(c, brc_sym_LightningWork_ptr), 0);
    // The scratchpad's free pointer before the load; the lightning work must lie between it and
    // the pointer afterwards.
    const uint32_t free_scratch = c.ld(core_addr(c, brc_sym_HeapState), HeapState::scratch);
    ASSERT_EQ(brc_test::trap_of([&] { GameLoad(c); }), WASM_RT_TRAP_NONE) << survivor;
    const uint32_t lightning = word(core_addr(c, brc_sym_LightningWork_ptr));
    EXPECT_GE(lightning, free_scratch) << "the lightning's work taken from the scratchpad";
    EXPECT_LE(lightning + LIGHTNING_WORK_BYTES, c.ld(core_addr(c, brc_sym_HeapState), HeapState::scratch));
    EXPECT_TRUE(battle_kit::queued_messages(c).empty()) << "the round start empties the battle messages";
    for (uint32_t s = 0; s < 2; ++s)
      EXPECT_EQ(c.ld(GameInfo::players.at(s).in(brc_sym_g_info), PlayerData::enemy), pool_work(players, 1 - s))
          << "the players made and linked";
    EXPECT_EQ(job(), JOB_GAME_MAIN);
    const uint32_t layers = c.ld_u32(core_addr(c, brc_sym_BgLayers_ptr));
    EXPECT_EQ(c.ld(layers, BgLayerWords::word.at(4)), BG_LAYER_SHOWN | 3) << "the stage set up: its layer shown";
    // Side 0 with id 11, side 1 with id 12, and the default list (side -2) with id 35, as the id
    // lists were set.
    const std::pair<int32_t, uint32_t> placed[] = {{0, 11}, {1, 12}, {-2, 35}};
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t entry = obj_table_index(c, placed[k].first, placed[k].second);
      EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_gcl_top) + 4 * entry), blocks[k] + 0x20) << "block " << k;
      EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_cell_top) + 4 * entry), blocks[k] + 0x30) << "block " << k;
    }
    for (uint32_t k = 0; k < EX_COLLISION_COUNT; ++k) {
      EXPECT_EQ(c.ld_u32(pool + 16 * k), 0u) << "extra box " << k << " free";
      EXPECT_EQ(c.ld_u32(pool + 16 * k + 4), 0xB0C5u) << "its box left";
    }
    EXPECT_EQ(c.ld(brc_sym_sc, SystemControl::entry_side), 0u);
    EXPECT_EQ(c.ld(brc_sym_sc, SystemControl::byte_05), 0u);
    EXPECT_EQ(word(core_addr(c, brc_sym_RefereeState)), 1u);
    EXPECT_EQ(word(core_addr(c, brc_sym_SkillSprite2)), word(core_addr(c, brc_sym_SkillSprite1)) + 1)
        << "two system sprites taken in turn";
  }
}


// A skill block present on side 0 and missing on side 1: both sprites are taken, but only the
// first gets a picture.
TEST_F(FightJobs, TheSkillBlocksRegisterTheirPicturesUnderTwoSystemSprites) {
  // Side 0's skill block: an offset table naming one picture; side 1 has none.
  constexpr uint32_t kSkill = 0x900000;
  c.st_u32(kSkill, 0x10);
  c.st_u32(kSkill + 4, 0xFFFFFFFF);
  // A 3 by 3 image just after the block's two-word offset table, so the linked first word points
  // at it.
  draw_kit::plain_image(c, kSkill + 0x10, 3, 3);
  c.st_u32(core_addr(c, brc_sym_SkillRef1Block), kSkill);
  c.st_u32(core_addr(c, brc_sym_SkillRef2Block), 0);
  GameLoad_Skill(c);
  const int32_t first = int32_t(word(core_addr(c, brc_sym_SkillSprite1)));
  const int32_t second = int32_t(word(core_addr(c, brc_sym_SkillSprite2)));
  EXPECT_EQ(first, 1) << "the first free system sprite";
  EXPECT_EQ(second, 2);
  EXPECT_EQ(c.ld_u32(kSkill), kSkill + 0x10) << "the table linked";
  EXPECT_EQ(c.ld(pxf_slot_at(c, first), PxfSlot::source), kSkill + 0x10);
  EXPECT_EQ(c.ld(pxf_slot_at(c, first), PxfSlot::tw), 3);
  // The second sprite is left reserved, because its missing block returned before PXF_Entry.
  EXPECT_EQ(c.ld(pxf_slot_at(c, second), PxfSlot::source), PXF_SOURCE_RESERVED) << "taken, nothing registered";
}

}  // namespace fight_jobs_test

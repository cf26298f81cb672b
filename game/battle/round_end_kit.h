// The round end's and the winner display's test set-up over a battle kit fight whose round is
// decided: the round-flow, fade, sound and display rows placed, a settled camera, an ended fade,
// empty display timelines, free round marks, the image loads of intro_kit (logged as "load(n, k)",
// slot 40 + k ready as a 256 x 256 texture), a story scene planted for side 0's character (its lose
// exit the next scene, its retry word `retry`), the round mark's object not made and no credits
// rolling; `field` steps the round flow once from an empty draw list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/intro_kit.h"
#include "game/battle/results.h"
#include "game/battle/round.h"
#include "game/battle/rows/results.h"
#include "game/battle/rows/round_end.h"
#include "game/battle/rows/round_flow.h"
#include "game/battle/rows/score.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/sprite_arg.h"
#include "game/effects/cockpit.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/modes/replay.h"
#include "game/modes/survival.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace round_end_kit {

// A display record's expected bytes: cleared, then the slot, the ten f32 words x, y, depth, the two
// scales, the rectangle u0, v0, u1, v1 and the alpha (as bits), the colour-offset switch on and the flags.
inline std::vector<uint8_t> sprite_bytes(int32_t slot, const std::array<uint32_t, 10>& words, uint16_t flags) {
  battle_kit::image im(SpriteArg::bytes, 0);
  im.put(SpriteArg::slot, slot);
  const decltype(SpriteArg::x) fields[10] = {SpriteArg::x,  SpriteArg::y,  SpriteArg::z,  SpriteArg::size_x,
                                             SpriteArg::size_y, SpriteArg::u0, SpriteArg::v0, SpriteArg::u1,
                                             SpriteArg::v1, SpriteArg::alpha};
  for (uint32_t i = 0; i < 10; ++i) im.put(fields[i], ee_f32{words[i]});
  im.put(SpriteArg::offset_switch, int16_t(1));
  im.put(SpriteArg::flags, flags);
  return im.b;
}

struct decided : battle_kit::fight {
  int32_t retry = 0;  // the planted scene's retry word, written at each field
  uint32_t scene = 0;  // the story's current scene (chapter 1, scene 1 of side 0's character)

  explicit decided(int16_t character0 = 1, int16_t character1 = 2) : fight(character0, character1) {
    for (auto row : {brc_sym_EnterFightState, brc_sym_EnterFightStep, brc_sym_AiuchiCount, brc_sym_FadeState,
                     brc_sym_ColorState, brc_sym_BgmTrack, brc_sym_SoundDriver, brc_sym_IOPLockFlag,
                     brc_sym_SoundQueue, brc_sym_SoundRequest, brc_sym_SongControl, brc_sym_RefereeFlags,
                     brc_sym_RoundMarks, brc_sym_TempScore, brc_sym_pal_used, brc_sym_CreditState})
      t.place(row);
    for (auto row : {brc_sym_MatchOver, brc_sym_WinnerSlots, brc_sym_WinnerBank, brc_sym_WinnerCleared,
                     brc_sym_PerfectSlot, brc_sym_PerfectBank, brc_sym_PerfectSweep1, brc_sym_PerfectSweep2,
                     brc_sym_PerfectAlpha, brc_sym_TimeOverSlot, brc_sym_TimeOverBank, brc_sym_TimeOverUpper,
                     brc_sym_TimeOverLower, brc_sym_TimeOverCounter})
      t.place(row);
    battle_kit::record_commands(t);
    for (auto row : {brc_sym_WinnerTimeline, brc_sym_PerfectTimeline, brc_sym_TimeOverTimeline})
      battle_kit::kit_timeline(c, t.place(row), {});
    c.st(kScreenWork, ScreenWork::settled, uint8_t(1));
    c.st(core_addr(c, brc_sym_FadeState), FadeState::end_flag, 1);
    c.st(core_addr(c, brc_sym_SoundDriver), SoundDriver::status, 1);
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);  // requests wait in the queue: no driver call
    c.st(core_addr(c, brc_sym_userinfo), UserInfo::music_current, int8_t(12));
    c.fill(core_addr(c, brc_sym_RoundMarks), 0xFF, 16);
    intro_kit::place_intros(*this);
    c.st(brc_sym_story, StoryProgress::chapter, uint8_t(1));
    c.st(brc_sym_story, StoryProgress::scene, uint8_t(1));
    scene = story_kit::plant_scene(c, character0, 1, 1, {.kind = uint8_t(character1), .lose = {0, 1}});
  }

  int32_t state() { return c.ld_s32(core_addr(c, brc_sym_EnterFightState)); }
  int32_t step() { return c.ld_s32(core_addr(c, brc_sym_EnterFightStep)); }
  std::string where() { return std::to_string(state()) + ":" + std::to_string(step()); }
  void go(int32_t s, int32_t st = 0) {
    c.st_u32(core_addr(c, brc_sym_EnterFightState), uint32_t(s));
    c.st_u32(core_addr(c, brc_sym_EnterFightStep), uint32_t(st));
  }
  std::string field() {
    intro_kit::clear_list(c);
    c.st(scene, StoryScene::retry, uint32_t(retry));
    const std::string trap = brc_test::trap_what([&] { EnterFight_Main(c); });
    if (!trap.empty()) ADD_FAILURE() << "at " << where() << ": " << trap;
    return where();
  }
  void won(uint32_t side, bool computer = false) {
    c.st_u32(core_addr(c, brc_sym_ResultFlag), RESULT_DECIDED | (side == 1 ? RESULT_SIDE1_WON : RESULT_SIDE0_WON));
    c.st(brc_sym_g_info, GameInfo::over.at(side), uint8_t(computer ? 1 : 0));
  }
  void mode(uint32_t m) { c.st(brc_sym_g_info, GameInfo::mode, m); }
  void rest(uint32_t s, bool at_rest) { status(s, at_rest ? STATUS_DECIDED : 0, at_rest ? 0 : STATUS_DECIDED); }
  // Side s's round marks: n wins.
  void marks(uint32_t s, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) c.st_u8(core_addr(c, brc_sym_RoundMarks) + 8 * s + i, 0);
  }
  uint32_t sprite(uint32_t i) { return core_addr(c, brc_sym_FightSprites) + i * SpriteArg::bytes; }
  template <class Row>
  uint32_t word(Row row) { return c.ld_u32(core_addr(c, row)); }
  template <class Row>
  int32_t s32(Row row) { return c.ld_s32(core_addr(c, row)); }
};

}  // namespace round_end_kit

// The game-information record's set-ups and the scenes' tests of the pads and the credits.
#include "game/modes/game_state.h"

#include "game/battle/referee.h"
#include "game/battle/round.h"
#include "game/draw/fades.h"
#include "game/draw/palettes.h"
#include "game/menus/credit.h"
#include "game/runtime/symbols.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/fades.h"
#include "game/menus/rows/entry.h"
#include "game/records/rows/player.h"
#include "game/story/rows/story.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"

namespace {

// kStart is the START bit inside this mask, so START both cancels and lets a side join.
constexpr uint32_t kCancelButtons = 0x822;  // START, circle, R2
constexpr uint32_t kStart = 0x800;
constexpr int32_t kCancelFade = 10;

// Reads the pressed-buttons word of pad port 0 or 1 from PadWork's per-port entries.
uint32_t pad_pressed(Core& c, uint32_t port) {
  return c.ld(PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork)), PadWork::pressed);
}

// Side s may join now: START newly pressed while its credit screen waits for it (not yet a
// player) or its continue countdown runs (a player whose game is over).
bool may_join(Core& c, int32_t side, uint32_t mode) {
  // Without a START press neither test is made. Otherwise bit 'side' of the mode picks between the
  // credit screen's start wait (clear) and the continue countdown (set).
  if ((pad_pressed(c, uint32_t(side)) & kStart) == 0) return false;
  if (((mode >> side) & 1) == 0) return Cr_IsStartWait(c, side) != 0;
  return Cr_IsContenue(c, side) != 0;
}

}  // namespace

// Resets the game-information record for a new game. It reads userinfo rules 1 (rounds), 2 (level)
// and 3 (health), and clears the score words, the menu repeat counters and the stage number.
void Init_Game_Info(Core& c) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t u = brc_sym_userinfo;
  c.st(g, GameInfo::byte_69, 0);
  c.st(g, GameInfo::flash, 0);
  c.st(g, GameInfo::started, 1);
  c.st(g, GameInfo::half_28, -1);
  // The health setting is kept because it is also the index into the health table below.
  const uint8_t health = c.ld(u, UserInfo::rules.at(3));
  c.st(g, GameInfo::health_setting, health);
  c.st(g, GameInfo::time_unit, int8_t(c.ld_u32(core_addr(c, brc_sym_GameTimeUnit))));
  c.st(g, GameInfo::level, c.ld(u, UserInfo::rules.at(2)));
  // A table of 32-bit words from offset 0, so setting n reads word n of GameRoundTable; the result
  // is truncated to a byte.
  const field_table<uint32_t> rounds_by_setting{0};
  const uint8_t rounds =
      uint8_t(c.ld(core_addr(c, brc_sym_GameRoundTable), rounds_by_setting.at(c.ld(u, UserInfo::rules.at(1)))));
  c.st(g, GameInfo::rounds_copy, rounds);
  c.st(g, GameInfo::rounds, rounds);
  const field_table<uint32_t> health_by_setting{0};
  // FullHealth is word 'health' of GameHealthTable, indexed by the same setting stored above.
  c.st_u32(core_addr(c, brc_sym_FullHealth), c.ld(core_addr(c, brc_sym_GameHealthTable), health_by_setting.at(health)));
  c.fill(core_addr(c, brc_sym_PlayerCharacterId), 0, 4);
  // The score words as InitScore leaves them (the rate's hold time stays).
  c.st(g, GameInfo::combo_total.at(0), 0);
  c.fill(GameInfo::combo_special.in(g), 0, 2);
  c.fill(GameInfo::combo_overdrive.in(g), 0, 4);
  c.fill(GameInfo::combo_total.at(1).in(g), 0, 8);
  c.fill(GameInfo::score.in(g), 0, 8);
  c.fill(GameInfo::bytes_80.in(g), 0, 8);
  c.st(g, GameInfo::mode, 0);
  c.fill(SystemControl::menu_repeat.in(brc_sym_sc), 0, 8);
  c.fill(SystemControl::half_06.in(brc_sym_sc), 0, 2);
  c.fill(SystemControl::half_0a.in(brc_sym_sc), 0, 2);
  c.st_u32(core_addr(c, brc_sym_StageNumber), 0);
  PXF_PaletteClear(c);
}

// Expects side 0 or 1. It clears that side's per-side fields and its score, and marks the side as
// over.
void InitGameinfo_ByGameOver(Core& c, int32_t side) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t s = uint32_t(side);
  c.st(g, GameInfo::byte_66.at(s), 0);
  c.st(g, GameInfo::entry.at(s), 0);
  c.st(g, GameInfo::byte_34.at(s), 0);
  // over_mark is 1 for side 0 and 2 for side 1.
  c.st(g, GameInfo::over_mark.at(s), uint8_t(s + 1));
  c.st(g, GameInfo::word_6c.at(s), 0);
  c.st(g, GameInfo::over.at(s), 1);
  c.st(g, GameInfo::rate_on.at(s), 0);
  // Reads both over bytes as one 16-bit value. 0x001 means only side 0 is over, so player_side
  // becomes 1; when both are over (0x101), player_side is left as it was.
  const uint16_t over = c.ld(g, GameInfo::over_both);
  if (over == 0x100) c.st(g, GameInfo::player_side, 0);  // only side 1 is over: side 0 plays on
  if (over == 0x001) c.st(g, GameInfo::player_side, 1);
  ClearScore(c, side);
  // Each side owns 16 bytes of side_block, starting at 16 * side.
  c.fill(GameInfo::side_block.at(16 * s).in(g), 0, 16);
  c.st(g, GameInfo::voice.at(s), uint8_t(s));
  c.st(g, GameInfo::side_state.at(s), 0);
}

int32_t IsCancel(Core& c) {
  const uint32_t flag_at = core_addr(c, brc_sym_CancelFlag);
  const uint32_t joining_at = core_addr(c, brc_sym_RannyuuFlag);
  // A press is accepted only while no cancel is latched and no challenger is joining. The flag
  // then stays set, so the fade-out is requested once.
  if (c.ld_u32(flag_at) == 0 && c.ld_u32(joining_at) == 0) {
    // Either pad can cancel.
    const uint32_t pressed = pad_pressed(c, 0) | pad_pressed(c, 1);
    if ((pressed & kCancelButtons) != 0) {
      c.st_u32(flag_at, 1);
      SetFadeSpeed(c, kCancelFade);
      Rq_Fadeout(c);
    }
  }
  const bool ended = c.ld(core_addr(c, brc_sym_FadeState), FadeState::end_flag) != 0;
  // Returns 1 only once the fade-out's end flag is set, and never while a challenger is joining.
  return c.ld_u32(flag_at) != 0 && c.ld_u32(joining_at) == 0 && ended ? 1 : 0;
}

int32_t IsCancelFlag(Core& c) { return int32_t(c.ld_u32(core_addr(c, brc_sym_CancelFlag))); }

int32_t IsRannyuu(Core& c) {
  const uint32_t g = brc_sym_g_info;
  constexpr uint32_t kNoJoinModes = GAME_MODE_GALLERY | GAME_MODE_STORY | GAME_MODE_VERSUS | GAME_MODE_WATCH |
                                    GAME_MODE_SURVIVAL | GAME_MODE_TRAINING;
  const uint32_t mode = c.ld(g, GameInfo::mode);
  // Demos, the listed modes and the no-challenger flag all return 0 before any pad is read.
  if (c.ld(g, GameInfo::demo) != 0 || (mode & kNoJoinModes) != 0 ||
      (c.ld(g, GameInfo::flags) & GAME_FLAG_NO_CHALLENGER) != 0)
    return 0;
  int32_t side = -1;
  // Side 0 is tested first, so if both sides press START in the same field, side 0 joins.
  if (may_join(c, 0, mode))
    side = 0;
  else if (may_join(c, 1, mode))
    side = 1;
  if (side < 0) return 0;
  Cr_Request_Start(c, side);
  // entry_side holds the same side + 1 (1 or 2) that is returned.
  c.st(brc_sym_sc, SystemControl::entry_side, uint8_t(side + 1));
  ClearScore(c, side);
  // The referee is set to waiting and stopped before the challenger screen is raised.
  c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(REFEREE_WAITING));
  RefereeWorkStop(c);
  c.st(g, GameInfo::byte_34.at(uint32_t(side)), 0);
  IntIrq(c);  // the round flow's challenger screen
  return side + 1;
}

// Returns the START bit itself (0x800 or 0), not 0 or 1, read from the pad of the story's side.
uint32_t IS_SKIP(Core& c) {
  const int32_t port = c.ld(brc_sym_story, StoryProgress::side);
  return pad_pressed(c, uint32_t(port)) & kStart;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(Init_Game_Info, 0), CORE_FN(InitGameinfo_ByGameOver, 0), CORE_FN(IsCancel, 0), CORE_FN(IsCancelFlag, 0), CORE_FN(IsRannyuu, 0), CORE_FN(IS_SKIP, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_game_state = kFunctions;

// The arcade from one fight to the next: a finished fight booked (the winning human's stage count,
// or the streak of a fight between two humans), the next job of the arcade chain with the opponent
// entered on the way, and a character's arcade clear with the unlock level it earns.
#include "game/modes/arcade_flow.h"

#include "game/battle/key_data.h"
#include "game/battle/results.h"
#include "game/effects/stage_bg.h"
#include "game/menus/arcade.h"
#include "game/menus/credit.h"
#include "game/menus/profile.h"
#include "game/menus/stage_select.h"
#include "game/modes/title.h"
#include "game/records/player.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/userinfo.h"
#include "game/modes/rows/title.h"
#include "game/records/rows/player.h"
#include "game/system/rows/game_info.h"

namespace {

// Job numbers VsCpuCtrl hands back for the arcade chain: the title, the profile, the stage
// display, the VS screen and the fight.
constexpr int32_t kTitleJob = 6, kProfileJob = 16, kStageJob = 18, kVsJob = 21, kFightJob = 30;
// Values compared with GetCPUCharacterFlag's result; WinnerNexstep counts a win over the computer
// only when the winner is side 0 with value 0, or side 1 with value 1.
constexpr int32_t kHumanBeatsCpu0 = 0, kHumanBeatsCpu1 = 1, kTwoHumans = 2;

// The side whose arcade run is followed, and its stage flags.
uint32_t arcade_side(Core& c) { return c.ld(brc_sym_g_info, GameInfo::player_side); }
// Each side keeps its own stage-flag byte, and these helpers touch only the arcade side's byte.
uint8_t stage_flags(Core& c) { return c.ld(brc_sym_g_info, GameInfo::entry.at(arcade_side(c))); }
void set_stage_flags(Core& c, uint8_t flags) { c.st(brc_sym_g_info, GameInfo::entry.at(arcade_side(c)), flags); }
int32_t stage_count(Core& c) {
  // The byte is read as signed, so a stored 0x80 or more gives a negative count.
  return int8_t(c.ld(brc_sym_g_info, GameInfo::byte_66.at(arcade_side(c))));
}

// The opponent the run listed for the stage the arcade side is at.
uint8_t listed_opponent(Core& c) {
  const uint32_t side = arcade_side(c);
  const uint32_t stage = uint32_t(stage_count(c));
  // Each side has 16 slots, indexed by stage: side 1 at stage 3 reads slot 19.
  return c.ld(brc_sym_g_info, GameInfo::side_block.at(16 * side + stage));
}

}  // namespace

void WinCountExe(Core& c) {
  const int8_t streak = c.ld(brc_sym_g_info, GameInfo::arcade_streak);
  const bool same = c.ld(brc_sym_g_info, GameInfo::winner) == int8_t(arcade_side(c));
  // A winner other than the arcade side starts the streak again at 1.
  c.st(brc_sym_g_info, GameInfo::arcade_streak, same ? int8_t(streak + 1) : int8_t(1));
}

int32_t WinnerNexstep(Core& c) {
  const int32_t k = GetCPUCharacterFlag(c);
  const int8_t winner = c.ld(brc_sym_g_info, GameInfo::winner);
  if ((k == kHumanBeatsCpu0 && winner == 0) || (k == kHumanBeatsCpu1 && winner == 1)) {
    // Clearing these bits makes the next VsCpuCtrl call draw a new opponent and show the stage
    // display and VS screen again; the profile and keep-enemy bits stay.
    set_stage_flags(c, uint8_t(stage_flags(c) & ~(ENTRY_VS | ENTRY_ENEMY | ENTRY_STAGE_DISP)));
    const auto count = GameInfo::byte_66.at(arcade_side(c));
    c.st(brc_sym_g_info, count, uint8_t(c.ld(brc_sym_g_info, count) + 1));
    // Copies 8 bytes from word_6c into bytes_80.
    c.copy(GameInfo::bytes_80.in(brc_sym_g_info), GameInfo::word_6c.in(brc_sym_g_info), 8);
    return 1;
  }
  // The computer won, or two computers fought: nothing is booked.
  if (k != kTwoHumans) return 0;
  // The streak is counted before player_side may change, so it compares the winner with the old
  // arcade side.
  WinCountExe(c);
  const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
  if ((mode & (GAME_MODE_VERSUS | GAME_MODE_GALLERY)) != 0) {
    c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(winner));
  } else {
    const int32_t loser = winner == 0 ? 1 : 0;
    Cr_SetContinue(c, loser);
    SetCPUCharacterFlag(c, loser, 1);
  }
  // Runs after any change of player_side, so in versus or the gallery it clears the new arcade
  // side's VS bit.
  set_stage_flags(c, uint8_t(stage_flags(c) & ~ENTRY_VS));
  return 1;
}

int32_t VsCpuCtrl(Core& c) {
  if (stage_count(c) >= ARCADE_STAGES) {
    const uint32_t flags = core_addr(c, brc_sym_TitleFlags);
    // Setting the repeat flag leaves the other title flags as they were.
    c.st_u32(flags, c.ld_u32(flags) | TITLE_FLAG_REPEAT);
    return kTitleJob;
  }
  if (GetCPUCharacterFlag(c) == kTwoHumans) {
    Enter_Stage_Bg(c);
    set_stage_flags(c, uint8_t(stage_flags(c) | ENTRY_VS | ENTRY_KEEP_ENEMY));
    // Versus goes straight to the fight; two humans in the arcade first see the VS screen.
    return (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_VERSUS) != 0 ? kFightJob : kVsJob;
  }
  if (c.ld(brc_sym_userinfo, UserInfo::survival_direct) != 0) {
    Enter_Stage_Bg(c);
    const uint8_t f = stage_flags(c);
    const uint32_t other = arcade_side(c) == 0 ? 1 : 0;
    const int16_t other_id = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(other));
    // A kept opponent is entered again only when the run lists one for this stage. Otherwise a
    // fresh one is drawn if none was entered or side 1 has no character. Any other case keeps the
    // entered opponent.
    if ((f & ENTRY_KEEP_ENEMY) != 0 && listed_opponent(c) != 0) {
      ResetEnemyEntryFlag(c);
    } else if ((f & ENTRY_ENEMY) == 0 || other_id == 0) {
      SetEnemyEntryFlag(c);
    }
    return kFightJob;
  }
  // The profile comes before any opponent entry, so the first call of a run enters no one.
  if ((stage_flags(c) & ENTRY_PR) == 0) {
    ProfileLoad(c);
    StgSelLoad(c);
    set_stage_flags(c, uint8_t(stage_flags(c) | ENTRY_PR));
    return kProfileJob;
  }
  const uint8_t before = stage_flags(c);
  if ((before & ENTRY_ENEMY) == 0) {
    // A continue leaves ENTRY_KEEP_ENEMY set, so the listed opponent is entered again and the bit
    // is cleared.
    SetEnemyEntryFlag(c);
  } else if ((before & ENTRY_KEEP_ENEMY) != 0) {
    ResetEnemyEntryFlag(c);
  }
  // The flags are read again because the entry calls above change them, and the stores below build
  // on these new values.
  const uint8_t f = stage_flags(c);
  if ((f & ENTRY_STAGE_DISP) == 0) {
    StgSelLoad(c);
    set_stage_flags(c, uint8_t(f | ENTRY_STAGE_DISP));
    return kStageJob;
  }
  if ((f & ENTRY_VS) == 0) {
    // ENTRY_KEEP_ENEMY makes the call after the VS screen enter the listed opponent again before
    // returning the title job.
    set_stage_flags(c, uint8_t(f | ENTRY_VS | ENTRY_KEEP_ENEMY));
    return kVsJob;
  }
  return kTitleJob;
}

void set_clearflg(Core& c, int32_t n) {
  // The EE's shift takes the count's low five bits: n = -1 (a winner id of 0) sets bit 31, which
  // the 16-bit word cannot hold.
  const uint32_t bit = 1u << (uint32_t(n) & 31);
  // With n = 4 and 0x0100 stored, the word becomes 0x0110; any bit from 16 up is lost.
  const uint16_t cleared = c.ld(brc_sym_userinfo, UserInfo::word_70);
  c.st(brc_sym_userinfo, UserInfo::word_70, uint16_t(cleared | bit));
  const int8_t level = int8_t(c.ld(brc_sym_userinfo, UserInfo::phase));
  // Level 3 or above returns before SetLimitStatus.
  if (level > 2) return;
  const uint32_t side = uint32_t(c.ld(brc_sym_g_info, GameInfo::winner));
  const int8_t continued_with = c.ld(brc_sym_sc, SystemControl::half_06.at(side));
  const uint8_t changed = c.ld(brc_sym_sc, SystemControl::half_0a.at(side));
  // Only the winner's continue history counts. Level 2 rises to 3 only at game level 1 or more
  // with no change of character.
  if (level == 2) {
    if (c.ld(brc_sym_g_info, GameInfo::level) >= 1 && changed == 0) c.st(brc_sym_userinfo, UserInfo::phase, uint8_t(3));
  } else if (continued_with == 0 && changed == 0) {
    c.st(brc_sym_userinfo, UserInfo::phase, uint8_t(2));
  } else if (level == 0 && changed == 0) {
    c.st(brc_sym_userinfo, UserInfo::phase, uint8_t(1));
  }
  // Called at every level up to 2, even when the level is unchanged.
  SetLimitStatus(c);
}

namespace {
// Registers the four functions with the runtime under their own names.
const core_fn_def kFunctions[] = {CORE_FN(WinnerNexstep, 0), CORE_FN(VsCpuCtrl, 0), CORE_FN(WinCountExe, 0),
                                  CORE_FN(set_clearflg, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_arcade_flow = kFunctions;

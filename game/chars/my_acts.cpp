// MY's acts of the common families: entries, wins and the loss, the long-hair taunts, the two
// Tokusyu acts, the throws and the missed command throw, the guard special, the instant-kill mode
// and MY's instant kill, which is a throw (the kill, its catch and its jump back to the middle).
#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/bounds.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/screen.h"
#include "game/battle/throw_damage_acts.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/my.h"

namespace {

constexpr int32_t kCommonLanding = 21;
constexpr uint32_t kTokusyuMark = 0x1;     // attackflags: a Tokusyu act runs
constexpr int16_t kWinBHold = 90;          // the first win pose's fields before the second
constexpr int32_t kKillJumpFields = 40;    // the jump reaches the middle in about this many fields
// The catch's reaction acts: one row of the throw victim acts, by the opponent's idno.
constexpr uint32_t kCatchReactionRow = 16;

void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}

int32_t catch_reaction(Core& c, uint32_t victim) {
  const uint32_t row = ThrowVictimActs::row.at(kCatchReactionRow).in(core_addr(c, brc_sym_ThrowVictimActs));
  return c.ld(row, ThrowVictimRow::by_id.at(c.ld(victim, CharacterWork::idno)));
}

// The Tokusyu acts: marked every field; the normal begin is offered only on their first two fields,
// and not while it is locked.
void tokusyu(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  uint32_t flags = c.ld(work, CharacterWork::attackflags) | kTokusyuMark;
  const bool open = c.ld(work, CharacterWork::acttime) <= 1 && (flags & ATTACK_LOCKED_BEGIN) == 0;
  flags = open ? flags | ATTACK_NORMAL_BEGIN : flags & ~ATTACK_NORMAL_BEGIN;
  c.st(work, CharacterWork::attackflags, flags);
}

void win_pose(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  act_win(c, work, anime);
}

}  // namespace

void MYAct_EntryC_1(Core& c, uint32_t work) { act_prelude(c, work, false); act_entry_pose(c, work, 90); }
void MYAct_EntryA_1(Core& c, uint32_t work) { act_prelude(c, work, false); act_entry_pose(c, work, 91); }
// The B entry's pose shows the A entry's animation.
void MYAct_EntryB_1(Core& c, uint32_t work) { act_prelude(c, work, false); act_entry_pose(c, work, 91); }
void MYAct_EntryC_2(Core& c, uint32_t work) { act_prelude(c, work, false); act_entry_end(c, work, 84); }
void MYAct_EntryA_2(Core& c, uint32_t work) { act_prelude(c, work, false); act_entry_end(c, work, 88); }
void MYAct_EntryB_2(Core& c, uint32_t work) { act_prelude(c, work, false); act_entry_end(c, work, 89); }

void MYAct_WinC(Core& c, uint32_t work) { win_pose(c, work, 82); }
void MYAct_WinB_2(Core& c, uint32_t work) { win_pose(c, work, 110); }
void MYAct_WinB_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetWinActFlag(c, work);
  SetChangeFrameAnime(c, work, 109);
  TimetoAction(c, work, 0x6E, kWinBHold);
}
void MYAct_Lose(Core& c, uint32_t work) { act_prelude(c, work, false); act_lose(c, work); }

void MYAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 80, taunt_kind::EXCITE); }
void MYAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 169, taunt_kind::EXCITE); }
void MYAct_LongHair5(Core& c, uint32_t work) { act_long_hair(c, work, 100, taunt_kind::EXCITE); }
void MYAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 81, taunt_kind::RESPECT); }
void MYAct_LongHair4(Core& c, uint32_t work) { act_long_hair(c, work, 83, taunt_kind::RESPECT); }

void MYAct_Tokusyu1(Core& c, uint32_t work) {
  tokusyu(c, work);
  SetChangeFrameAnime(c, work, 85);
  EndtoStand(c, work);
}
void MYAct_Tokusyu2(Core& c, uint32_t work) {
  tokusyu(c, work);
  SetChangeFrameAnime(c, work, 87);
  SetLandBreakActno(c, work, kCommonLanding);
}

void MYAct_Throw(Core& c, uint32_t work) { act_prelude(c, work, true); act_throw(c, work, 99); }
void MYAct_ThrowB(Core& c, uint32_t work) { act_prelude(c, work, true); act_throw(c, work, 123, 0x7C); }
void MYAct_ThrowB_Miss(Core& c, uint32_t work) { act_prelude(c, work, true); act_throw(c, work, 107); }
void MYAct_ThrowB_2(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  act_prelude(c, work, true);
  SetChangeFrameAnime(c, work, 124);
  SetLandBreakActno(c, work, kCommonLanding);
}

void MYAct_DA1(Core& c, uint32_t work) { act_prelude(c, work, true); act_guard_special(c, work, 106); }

void MYAct_OVERKILLMODE(Core& c, uint32_t work) { act_prelude(c, work, false); act_overkill_mode(c, work, 108, 0); }
void MYAct_ITIGEKI(Core& c, uint32_t work) { act_prelude(c, work, false); act_itigeki(c, work, 102, 0, ACT_STAND); }

void MYAct_ItigekiThrow(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  // The throw itself is the stored check's: it runs before the other checks while the grab window is open.
  c.st(player_data(c, work), PlayerData::ex_check, core_fn_addr(c, MY_ItigekiThrowCheck));
  act_itigeki(c, work, 162, -1, ACT_STAND);
}

void MYAct_ItigekiThrowCatch(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 163);
  or_status(c, work, STATUS_NO_PUSH);
  if (EndtoAction(c, work, MY_ACT_KILL_JUMP) != 1) return;
  const work_addr foe = enemy_player(c, work);
  const int32_t reaction = catch_reaction(c, foe);
  if (c.ld(foe, CharacterWork::nextact) == -1) c.st(foe, CharacterWork::nextact, reaction);
}

void MYAct_ItigekiThrowJump(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, 164)) {
    const int32_t x = c.ld(work, CharacterWork::posx);
    c.st(work, CharacterWork::xspeed, core_div_s32(-x, kKillJumpFields));
  }
  // The camera follows the opponent alone, zoomed as if the two stood together; once the animation
  // marks the work it stops scrolling smoothly and takes its height from the opponent.
  const bool side1 = c.ld(work, CharacterWork::side) != 0;
  const int32_t follow = side1 ? SCREEN_FOLLOW1 : SCREEN_FOLLOW2;
  const int32_t height = side1 ? SCREEN_Y_PLAYER1 : SCREEN_Y_PLAYER2;
  const bool marked = c.ld(work, CharacterWork::actflags) != 0;
  OrScreenFlag(c, marked ? height | SCREEN_TOGETHER : follow | SCREEN_TOGETHER | SCREEN_SMOOTH);
  or_status(c, work, STATUS_NO_PUSH);
  SetLandBreakActno(c, work, kCommonLanding);
}

void SetMYITThrowDamageActNoJump(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::nextact) != -1) return;
  const int32_t reaction = catch_reaction(c, work);
  c.st(work, CharacterWork::nextact, reaction);
}

namespace {
// MY's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_MY, {"MYActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, MYAct_EntryC_1, 0),          CORE_FN_AS(ActFn, MYAct_EntryA_1, 0),
    CORE_FN_AS(ActFn, MYAct_EntryB_1, 0),          CORE_FN_AS(ActFn, MYAct_EntryC_2, 0),
    CORE_FN_AS(ActFn, MYAct_EntryA_2, 0),          CORE_FN_AS(ActFn, MYAct_EntryB_2, 0),
    CORE_FN_AS(ActFn, MYAct_WinC, 0),              CORE_FN_AS(ActFn, MYAct_WinB_1, 0),
    CORE_FN_AS(ActFn, MYAct_WinB_2, 0),            CORE_FN_AS(ActFn, MYAct_Lose, 0),
    CORE_FN_AS(ActFn, MYAct_LongHair1, 0),         CORE_FN_AS(ActFn, MYAct_LongHair2, 0),
    CORE_FN_AS(ActFn, MYAct_LongHair3, 0),         CORE_FN_AS(ActFn, MYAct_LongHair4, 0),
    CORE_FN_AS(ActFn, MYAct_LongHair5, 0),         CORE_FN_AS(ActFn, MYAct_Tokusyu1, 0),
    CORE_FN_AS(ActFn, MYAct_Tokusyu2, 0),          CORE_FN_AS(ActFn, MYAct_Throw, 0),
    CORE_FN_AS(ActFn, MYAct_ThrowB, 0),            CORE_FN_AS(ActFn, MYAct_ThrowB_2, 0),
    CORE_FN_AS(ActFn, MYAct_ThrowB_Miss, 0),       CORE_FN_AS(ActFn, MYAct_DA1, 0),
    CORE_FN_AS(ActFn, MYAct_OVERKILLMODE, 0),      CORE_FN_AS(ActFn, MYAct_ITIGEKI, 0),
    CORE_FN_AS(ActFn, MYAct_ItigekiThrow, 0),      CORE_FN_AS(ActFn, MYAct_ItigekiThrowCatch, 0),
    CORE_FN_AS(ActFn, MYAct_ItigekiThrowJump, 0),  CORE_FN_AS(ActFn, SetMYITThrowDamageActNoJump, 0),
};
// The entries of MY's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits.
constexpr core_act kActs[] = {
    {0x50, MYAct_LongHair1}, {0x51, MYAct_LongHair2}, {0x52, MYAct_WinC}, {0x53, MYAct_LongHair4},
    {0x55, MYAct_Tokusyu1}, {0x57, MYAct_Tokusyu2}, {0x63, MYAct_Throw}, {0x64, MYAct_LongHair5},
    {0x66, MYAct_ITIGEKI}, {0x6A, MYAct_DA1}, {0x6B, MYAct_ThrowB_Miss}, {0x6C, MYAct_OVERKILLMODE},
    {0x6D, MYAct_WinB_1}, {0x6E, MYAct_WinB_2}, {0x7B, MYAct_ThrowB}, {0x7C, MYAct_ThrowB_2},
    {0xA2, MYAct_ItigekiThrow}, {0xA3, MYAct_ItigekiThrowCatch}, {0xA4, MYAct_ItigekiThrowJump},
    {0xA9, MYAct_LongHair3},
};
const core_act_table kActTables[] = {{"MYActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data()};
}  // namespace
const std::span<const core_fn_def> brc_fns_my_acts = kFunctions;
const std::span<const core_act_table> brc_acts_my_acts = kActTables;
const std::span<const core_data> brc_data_my_acts = kData;

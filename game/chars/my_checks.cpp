// MY's input checks (the specials, with the summon's button stored; the taunts with their answer to
// character 14; the two instant-kill commands and the missed command throw; the guard special; the
// command throw; the dive's redirection) and the procedures MY's acts plant: the instant kill's
// throw, the dolphin's contact and the charge move's landing.
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/effects.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/rows/throws.h"
#include "game/battle/special_checks.h"
#include "game/battle/throws.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/my.h"
#include "game/runtime/frame.h"

namespace {

// MY's two records among the instant-kill records: both start the kill act, both arm the mode.
constexpr uint32_t kItigekiRecords[] = {10, 11};
constexpr int32_t kThrowMiss = ACT_SPECIAL_MOVE | 0x6B;
constexpr int32_t kGuardSpecial = ACT_GUARD_SPECIAL | 0x6A;
constexpr int32_t kSummon = ACT_SPECIAL_MOVE | 0x72;
constexpr int32_t kCommandThrowNo = 4;
constexpr int32_t kKillThrowNo = 15;
constexpr uint16_t kTauntFoe = CHR_JY;  // the opponent MY's taunts answer with their own acts
constexpr uint32_t kDiveWindow = 0x02;  // actflags: the dive takes a redirection now
constexpr int32_t kIrukaReturn = ACT_PLAYER_ATTACK | MY_ACT_IRUKA_RETURN;
constexpr int16_t kLandingDolphinKind = 68;
constexpr uint16_t kLandingDolphinAct = 13;

constexpr special_row kRowsBeforeSummon[] = {
    {row_state::GROUND, IsHadoux2, IsTrgAndOffSlash, ACT_SUPER_MOVE | 0x87, {row_has_tension}},
    {row_state::GROUND, IsSyoryu, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x67},
    {row_state::GROUND, IsGyakuYoga, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x6F, {row_has_tension}, KIND_EX,
     ACT_SPECIAL_MOVE | 0xB3},
};
constexpr special_row kRowsAfterSummon[] = {
    {row_state::GROUND, IsDownTAMEUp, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x7E, {}, KIND_EX, ACT_SPECIAL_MOVE | 0xB9},
    {row_state::GROUND, IsDownTAMEUp, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x81, {}, KIND_EX,
     ACT_SPECIAL_MOVE | 0xBE},
    {row_state::GROUND, IsLeftTAMERight, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x83, {}, KIND_EX,
     ACT_SPECIAL_MOVE | 0xB7},
    {row_state::GROUND, IsLeftTAMERight, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x85, {}, KIND_EX,
     ACT_SPECIAL_MOVE | 0xBC},
};
constexpr special_row kAirRows[] = {
    {row_state::AIR, IsSyoryu, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x99},
};

// The summon: refused while a summoned figure lives; the first of the four buttons pressed or
// released is the summon's button (0-3), which the figure reads.
int32_t summon_check(Core& c, uint32_t work) {
  if (!row_no_object(c, work)) return 0;
  if (IsYoga(c, work) == 0) return 0;
  constexpr row_test kButtons[] = {IsTrgAndOffPunch, IsTrgAndOffKick, IsTrgAndOffSlash, IsTrgAndOffHighSlash};
  for (int16_t b = 0; b < int16_t(std::size(kButtons)); ++b) {
    if (kButtons[b](c, work) == 0) continue;
    c.st(player_data(c, work), PlayerData::chr_word2, b);
    SetAttackActNo(c, work, kSummon);
    return 1;
  }
  return 0;
}

bool command_throw_input(Core& c, uint32_t work) {
  return IsGyakuYoga(c, work) != 0 && IsTrgAndOffKick(c, work) != 0;
}

// The taunts' common start: the opponent is taken first, then a replay takes its seed again.
bool against_taunt_foe(Core& c, uint32_t work) {
  const work_addr foe = enemy_player(c, work);
  if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) set_random_seed_abs(c);
  return c.ld(foe, CharacterWork::idno) == kTauntFoe;
}

}  // namespace

int32_t my_direction_code(uint32_t held) {
  const bool up = held & KEY_UP, right = held & KEY_FORWARD, down = held & KEY_DOWN, left = held & KEY_BACK;
  if (up && right) return 5;
  if (up && left) return 6;
  if (right && down) return 7;
  if (!up && !right && !down && !left) return 0;
  if (left && !up && !right && !down) return 4;
  if (right && !up && !down) return 3;
  if (down && left) return 8;
  if (up) return 1;
  return 2;
}

int32_t MY_SpecialAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return special_rows(c, work, kAirRows);
  if (special_rows(c, work, kRowsBeforeSummon) != 0) return 1;
  if (summon_check(c, work) != 0) return 1;
  return special_rows(c, work, kRowsAfterSummon);
}

int32_t MY_ExciteCommnadCheck(Core& c, uint32_t work) {
  if (against_taunt_foe(c, work)) return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | 0x64);
  const int32_t value = (Random(c) & 1) ? 0x50 : 0xA9;
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | value);
}

int32_t MY_RespectCommnadCheck(Core& c, uint32_t work) {
  const uint32_t side = c.ld(work, CharacterWork::side);
  // Against character 14 MY's first colour starts its long taunt by hand, past the class rule.
  if (against_taunt_foe(c, work) && c.ld(brc_sym_g_info, GameInfo::voice.at(side)) == 0)
    return start_special(c, work, ACT_SPECIAL_MOVE | 0x53);
  const int32_t value = (Random(c) & 1) ? 0x51 : 0x53;
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | value);
}

int32_t MY_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  for (uint32_t k : kItigekiRecords) {
    const rec_addr<ItigekiCommand> record = ItigekiCommands::record.at(k).in(core_addr(c, brc_sym_ItigekiCommands));
    if (ItigekiCommandCheck(c, work, record, MY_ACT_KILL, MY_ACT_OVERKILL_MODE) != 0) return 1;
  }
  if (!command_throw_input(c, work)) return 0;
  start_special(c, work, kThrowMiss);  // the command throw's input with no throw taken
  return 1;
}

int32_t MY_CommandThrowCheck(Core& c, uint32_t work) {
  const uint16_t act = c.ld(work, CharacterWork::actno);
  // In the kill act the grab window (an animation mark) names the kill's throw; the catch names none,
  // so the kill cannot be thrown twice.
  if (act == MY_ACT_KILL) return c.ld(work, CharacterWork::actflags) != 0 ? kKillThrowNo : 0;
  if (act == MY_ACT_KILL_CATCH) return 0;
  if (airborne(c, work)) return 0;
  return command_throw_input(c, work) ? kCommandThrowNo : 0;
}

int32_t MY_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  if (GetTensionVal(c, work) < SUPER_TENSION) return 0;
  if (airborne(c, work)) return 0;
  if (IsDouji(c, work, DOUJI_PUNCH | DOUJI_KICK | DOUJI_SLASH | DOUJI_HIGH_SLASH, 2, 2) == 0) return 0;
  if (IsStdRight(c, work) == 0 && IsSitRight(c, work) == 0) return 0;
  // The guard special cannot be hit while it starts (the win acts' bit).
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_WIN);
  SetAttackActNo(c, work, kGuardSpecial);
  return 1;
}

int32_t MYHW2_ExCommandCheck(Core& c, uint32_t work) {
  const player_data_addr pd = player_data(c, work);
  if (c.ld(pd, PlayerData::chr_byte) == 0 || (c.ld(work, CharacterWork::actflags) & kDiveWindow) == 0) return 0;
  if (IsTrgAndOffSlash(c, work) == 0) return 0;
  const uint32_t side = c.ld(work, CharacterWork::side);
  const uint32_t held = c.ld(KeyStates::side.at(side).in(core_addr(c, brc_sym_KeyState)), KeyState::held);
  const int32_t code = my_direction_code(held);
  if (code == 0) return 0;
  c.st(pd, PlayerData::chr_word, int16_t(code));
  // The redirection is a plain act: it neither marks nor needs the special classes.
  if ((c.ld(work, CharacterWork::attackflags) & (ATTACK_SUPER_USED | ATTACK_SUPER_TOO_USED)) == 0) {
    if (c.ld(work, CharacterWork::hitstop) == 0) SetActNo(c, work, MY_ACT_DIVE_REDIRECT);
    else c.st(work, CharacterWork::nextact, MY_ACT_DIVE_REDIRECT);
  }
  return 1;
}

int32_t MY_ItigekiThrowCheck(Core& c, uint32_t work) {
  const uint32_t side = c.ld(work, CharacterWork::side);
  const uint32_t throws = c.ld_u32(core_addr(c, brc_sym_ThrowFlags));
  if ((throws & (THROW_FLAG_COMMAND << side)) == 0) return 0;
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) != REFEREE_FIGHTING) return 0;
  PlayerCommandThrowSet(c, work);
  const uint32_t stop = core_addr(c, brc_sym_BattleTimeStopFlag);
  c.st_u32(stop, c.ld_u32(stop) | (1u << side));
  return 1;
}

int32_t MY_InterruptProc(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::nextact) == -1) c.st(work, CharacterWork::nextact, kIrukaReturn);
  // MY's own hit stop ends at once, so the return starts at the next interrupt check.
  c.st(work, CharacterWork::hitstop, uint8_t(0));
  return 0;
}

int32_t MY_InterruptProcEX(Core& c, uint32_t work) {
  c.st(work, CharacterWork::hitstop, uint8_t(0));
  return 0;
}

int32_t MYHW5_LandInterruptProc(Core& c, uint32_t work) {
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_FIRST_POINT | EFFECT_ACT));
  c.st(param.addr(), EffectCreateParam::act, kLandingDolphinAct);
  EffectCreate(c, work, kLandingDolphinKind, param.addr());
  return 0;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, MY_SpecialAttackCheck, 0),      CORE_FN_AS(CheckFn, MY_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, MY_RespectCommnadCheck, 0),     CORE_FN_AS(CheckFn, MY_NoCancelAttackCheck, 0),
    CORE_FN_AS(CheckFn, MY_CommandThrowCheck, 0),       CORE_FN_AS(CheckFn, MY_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, MYHW2_ExCommandCheck, 0),       CORE_FN_AS(CheckFn, MY_ItigekiThrowCheck, 0),
    CORE_FN_AS(CheckFn, MY_InterruptProc, 0),           CORE_FN_AS(CheckFn, MY_InterruptProcEX, 0),
    CORE_FN_AS(CheckFn, MYHW5_LandInterruptProc, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_my_checks = kFunctions;

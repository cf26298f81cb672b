// JY's input checks: the specials (the stance started on the motion with the button it remembers,
// the coin throw while coins are left, the super, the mist move while no mist is out, the air slash
// while rising or high enough), the taunts (the respect taunt one of five by a draw), the common guard
// cancel, the instant kill, the iai level and the marker and bar the stance keeps alive, and the
// stance's follow-up checks that fire the remembered strike at the level reached.
#include <array>

#include "game/battle/acts.h"
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/effects.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/jy.h"
#include "game/chars/rows/jy.h"
#include "game/draw/packet.h"

namespace {

constexpr uint32_t kItigekiRecord = 7;
constexpr int32_t kKillAct = JY_ACT_KILL;
constexpr int32_t kModeAct = 0x7B;
constexpr int32_t kGuardSpecialAct = 0x8C;
constexpr int32_t kAirHeight = -7500;  // the air slash: rising, or higher than this
constexpr int32_t kStrikeFlags = ACT_PLAYER_ATTACK;

// The strikes by button code and level.
struct strike_row {
  int16_t code;
  std::array<int32_t, 3> act;
};
constexpr strike_row kStrikes[] = {
    {JY_CODE_PUNCH, {0x5C, 0x63, 0x64}},
    {JY_CODE_KICK, {0x62, 0x65, 0x66}},
    {JY_CODE_SLASH, {0x5D, 0x67, 0x68}},
};
const strike_row* strike_of(int16_t code) {
  for (const strike_row& s : kStrikes)
    if (s.code == code) return &s;
  return nullptr;
}

int16_t code_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::actwork); }
void set_code(Core& c, uint32_t work, int16_t code) { c.st(work, CharacterWork::actwork, code); }
int16_t raw_level(Core& c, uint32_t work) { return c.ld(player_data(c, work), JY_IAI_LEVEL); }
void set_level(Core& c, uint32_t work, int16_t level) { c.st(player_data(c, work), JY_IAI_LEVEL, level); }

int32_t start(Core& c, uint32_t work, int32_t value) {
  SetAttackActNo(c, work, value);
  return 1;
}
int32_t cancel(Core& c, uint32_t work) {
  set_code(c, work, JY_CODE_CANCEL);
  return start(c, work, JY_ACT_CANCEL);
}

// The walks while the stance waits: back, then forward; 0 without either.
int32_t walk(Core& c, uint32_t work) {
  if (IsLeft(c, work) != 0) return start(c, work, JY_ACT_WALK_BACK);
  if (IsRight(c, work) != 0) return start(c, work, JY_ACT_WALK_FORWARD);
  return 0;
}

// The EX kind's stance: a pressed button fires its own strike (the level-1 strike at any level above
// 0), each one using up a level.
int32_t ex_stance(Core& c, uint32_t work, bool walks) {
  if (IsTrgHighSlash(c, work) != 0) return cancel(c, work);
  if (strike_of(code_of(c, work)) == nullptr) return start(c, work, JY_ACT_CANCEL);
  int16_t code = 0;
  if (IsTrgSlash(c, work) != 0) code = JY_CODE_SLASH;
  else if (IsTrgKick(c, work) != 0) code = JY_CODE_KICK;
  else if (IsTrgPunch(c, work) != 0) code = JY_CODE_PUNCH;
  if (code == 0) return walks ? walk(c, work) : 0;
  const int16_t level = raw_level(c, work);
  const strike_row* s = strike_of(code);
  const int32_t act = level == 0 ? s->act[0] : s->act[1];
  if (level > 0) set_level(c, work, int16_t(level - 1));
  return start(c, work, kStrikeFlags | act);
}

}  // namespace

int32_t JY_SpecialAttackCheck(Core& c, uint32_t work) {
  const player_data_addr pd = player_data(c, work);
  if (airborne(c, work)) {
    const bool rising = c.ld(work, CharacterWork::yspeed) < 0 || c.ld(work, CharacterWork::posy) < kAirHeight;
    if (rising && IsHadou(c, work) != 0 && IsTrgAndOffSlash(c, work) != 0) return start(c, work, ACT_SPECIAL_MOVE | 0x58);
    return 0;
  }
  if (IsSyoryu(c, work) != 0 && IsTrgSlash(c, work) != 0) return start(c, work, ACT_SPECIAL_MOVE | 0xA6);
  if (IsHadou(c, work) != 0) {
    int16_t code = 0;
    if (IsTrgSlash(c, work) != 0) code = JY_CODE_SLASH;
    else if (IsTrgPunch(c, work) != 0) code = JY_CODE_PUNCH;
    else if (IsTrgKick(c, work) != 0) code = JY_CODE_KICK;
    if (code != 0) {
      set_code(c, work, code);
      return start(c, work, ACT_SPECIAL_MOVE | JY_ACT_STANCE_START);
    }
    if (int8_t(c.ld(pd, PlayerData::chr_byte5)) < JY_COINS && IsTrgHighSlash(c, work) != 0)
      return start(c, work, ACT_SPECIAL_MOVE | 0xB3);
  }
  if (IsFireWheel(c, work) != 0 && c.ld(pd, PlayerData::itigekimode) == 0 &&
      c.ld(pd, PlayerData::tension) >= SUPER_TENSION && IsTrgAndOffHighSlash(c, work) != 0)
    return start(c, work, ACT_SUPER_MOVE | 0x78);
  if (IsTatsumaki(c, work) != 0 && IsTrgPunch(c, work) != 0 && row_no_object(c, work))
    return start(c, work, ACT_SPECIAL_MOVE | 0x69);
  return 0;
}

int32_t JY_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct);
}

int32_t JY_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  const rec_addr<ItigekiCommand> record = ItigekiCommands::record.at(kItigekiRecord).in(core_addr(c, brc_sym_ItigekiCommands));
  return ItigekiCommandCheck(c, work, record, kKillAct, kModeAct);
}

int32_t JY_ExciteCommnadCheck(Core& c, uint32_t work) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, (ACT_SPECIAL_MOVE | 0x51) ^ bit);
}

// One of five: the generator's draw (0..65535) modulo 5.
int32_t JY_RespectCommnadCheck(Core& c, uint32_t work) {
  if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) set_random_seed_abs(c);
  const uint32_t pick = uint32_t(Random(c)) % 5;
  return SetAttackActNo(c, work, c.ld(brc_sym_JYRespectActs, JYRespectActs::act.at(pick)));
}

int32_t JYGetIaiLevel(Core& c, uint32_t work) {
  const int16_t level = raw_level(c, work);
  if (level == 0) return 0;
  return level == 1 ? 1 : 2;
}

// The marker of the level reached and the level bar, each made when none is out (a full pool makes
// nothing, and the next call tries again).
void HW1_LevelChk(Core& c, uint32_t work) {
  const int32_t level = JYGetIaiLevel(c, work);
  const int32_t marker = level == 1 ? JY_ACT_MARKER1 : level == 2 ? JY_ACT_MARKER2 : 0;
  if (marker != 0 && SearchEffectWorkActno(c, work, JY_KIND_EFFECT, marker) == 0)
    EffectCreate_ActNo(c, work, JY_KIND_EFFECT, 0, marker);
  if (SearchEffectWorkActno(c, work, JY_KIND_EFFECT, JY_ACT_BAR) == 0) EffectCreate_ActNo(c, work, JY_KIND_EFFECT, 0, JY_ACT_BAR);
}

int32_t JYSP2ExCommandCheck2(Core& c, uint32_t work) {
  if (IsTrgHighSlash(c, work) != 0) set_code(c, work, JY_CODE_CANCEL);
  return 0;
}

// The normal kind's stance: the remembered strike fires when its button is let go, at the level
// reached, and the level is used up.
int32_t JYSP2ExCommandCheck(Core& c, uint32_t work) {
  if (IsTrgHighSlash(c, work) != 0) return cancel(c, work);
  const int16_t code = code_of(c, work);
  const strike_row* s = strike_of(code);
  if (s == nullptr) return start(c, work, JY_ACT_CANCEL);
  const int32_t held = code == JY_CODE_PUNCH ? IsHoldPunch(c, work)
                       : code == JY_CODE_KICK ? IsHoldKick(c, work)
                                              : IsHoldSlash(c, work);
  if (held != 0) return walk(c, work);
  const int32_t level = JYGetIaiLevel(c, work);
  set_level(c, work, 0);
  return start(c, work, kStrikeFlags | s->act[size_t(level)]);
}

int32_t JYSP2ExCommandCheckEX(Core& c, uint32_t work) { return ex_stance(c, work, true); }
int32_t JYSP2ExCommandCheckEX2(Core& c, uint32_t work) { return ex_stance(c, work, false); }

// Slash turns the rise into its slash; the field's other checks still run.
int32_t JY_HW7_CmdChk(Core& c, uint32_t work) {
  if (IsTrgSlash(c, work) != 0) SetAttackActNo(c, work, ACT_KEEP_XSPEED | ACT_PLAYER_ATTACK | 0xA8);
  return 0;
}

namespace {
constexpr std::array<int32_t, 5> kRespectActs = {0x2080052, 0x2080053, 0x208009F, 0x20800A0, 0x20800A1};
constexpr auto kRespectActBytes = le_bytes(kRespectActs);
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, JY_SpecialAttackCheck, 0),  CORE_FN_AS(CheckFn, JY_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, JY_NoCancelAttackCheck, 0), CORE_FN_AS(CheckFn, JY_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, JY_RespectCommnadCheck, 0), CORE_FN_AS(CheckFn, JYSP2ExCommandCheck2, 0),
    CORE_FN_AS(CheckFn, JYSP2ExCommandCheck, 0),    CORE_FN_AS(CheckFn, JYSP2ExCommandCheckEX, 0),
    CORE_FN_AS(CheckFn, JYSP2ExCommandCheckEX2, 0), CORE_FN_AS(CheckFn, JY_HW7_CmdChk, 0),
    CORE_FN(JYGetIaiLevel, 0),                      CORE_FN(HW1_LevelChk, 0),
};
const core_data kData[] = {{brc_sym_JYRespectActs, kRespectActBytes.data(), uint32_t(kRespectActBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_jy_checks = kFunctions;
const std::span<const core_data> brc_data_jy_checks = kData;

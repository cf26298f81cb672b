// JM's input checks: the specials and supers (the kick kind noted for the kick that follows), the
// air kicks, the taunts, the instant kill (refused while the parry lock runs), the guard special, the
// throw super's command throw and grab, the follow-up checks its kicks and stance plant, and the win
// pose's key hook.
#include <array>

#include "game/battle/acts.h"
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/relations.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/rows/throws.h"
#include "game/battle/special_checks.h"
#include "game/battle/throws.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/jm.h"

namespace {

constexpr int32_t kKillAct = 0x65;
constexpr int32_t kModeAct = 0x64;
constexpr int32_t kGuardSpecialAct = 0x63;
constexpr int32_t kThrowReach = 10000;    // the EX grab needs a throwable opponent nearer than this
constexpr int32_t kAirKickHeight = -2000;  // the air kicks need more height than this
constexpr int32_t kWinHookReach = 14000;  // the win pose ends by itself once the fighters stand farther apart
constexpr int32_t kWinHookAct = ACT_NO_RESTART | 5;
constexpr int16_t kNoKind = -1;

// A button and what it starts (with the kick kind it notes, kNoKind none).
struct press {
  row_test button;
  int32_t value;
  int16_t kind = kNoKind;
};

// A motion and the kick kind it carries in the follow-ups and the air kicks.
struct kick_motion {
  row_test motion;
  int16_t kind;
  int32_t value;
};

// Notes the kick kind and asks for the act; the check has matched, whatever the act gate says.
int32_t start(Core& c, uint32_t work, int16_t kind, int32_t value) {
  if (kind != kNoKind) c.st(work, CharacterWork::actwork, kind);
  SetAttackActNo(c, work, value);
  return 1;
}

// The first of the buttons that is pressed or released starts its act: true then.
template <size_t N>
bool first_press(Core& c, uint32_t work, const std::array<press, N>& presses) {
  for (const press& p : presses) {
    if (p.button(c, work) == 0) continue;
    start(c, work, p.kind, p.value);
    return true;
  }
  return false;
}

constexpr std::array<press, 1> kSupersHeavy{{{IsTrgAndOffHighSlash, ACT_SUPER_MOVE | 0x5E}}};
constexpr std::array<press, 1> kGyakuSyoryuEx{{{IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x61}}};
constexpr std::array<press, 1> kSyoryu{{{IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0xBD, JM_KICK_TK}}};
constexpr std::array<press, 1> kHadouKick{{{IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x67, JM_KICK_DK}}};
constexpr std::array<press, 3> kHadouEx{{{IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x74},
                                         {IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x62},
                                         {IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x7A}}};
constexpr std::array<press, 1> kHadouNormal{{{IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x61}}};
constexpr std::array<press, 1> kTatsumakiEx{{{IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0xC6}}};
constexpr std::array<press, 2> kTatsumaki{{{IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0xB6, JM_KICK_FK},
                                           {IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x5C}}};
constexpr std::array<press, 3> kCharges{{{IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x56},
                                         {IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x71},
                                         {IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x72}}};

// The air kicks of the normal kind, then the dive both kinds have.
constexpr kick_motion kAirKicks[] = {
    {IsHadou, JM_KICK_DK, ACT_PLAYER_ATTACK | 0xCC},
    {IsTatsumaki, JM_KICK_FK, ACT_PLAYER_ATTACK | 0xCE},
    {IsSyoryu, JM_KICK_TK, ACT_PLAYER_ATTACK | 0xD0},
};
constexpr int32_t kAirDive = ACT_PLAYER_ATTACK | 0xB3;

// The follow-up kicks: with the boss word in this order, any kind; otherwise never the kick's own.
constexpr kick_motion kFollowUps[] = {
    {IsSyoryu, JM_KICK_TK, ACT_PLAYER_ATTACK | 0xC2},
    {IsHadou, JM_KICK_DK, ACT_PLAYER_ATTACK | 0x6C},
    {IsTatsumaki, JM_KICK_FK, ACT_PLAYER_ATTACK | 0xBB},
};
// The stance kick's follow-up tries them in another order.
constexpr kick_motion kStanceFollowUps[] = {
    {IsHadou, JM_KICK_DK, ACT_PLAYER_ATTACK | 0x6C},
    {IsTatsumaki, JM_KICK_FK, ACT_PLAYER_ATTACK | 0xBB},
    {IsSyoryu, JM_KICK_TK, ACT_PLAYER_ATTACK | 0xC2},
};

int32_t ground_check(Core& c, uint32_t work) {
  const bool ex = is_ex_kind(c, work);
  if (IsFireWheel(c, work) != 0 && row_has_tension(c, work)) {
    if (first_press(c, work, kSupersHeavy)) return 1;
    if (IsTrgAndOffSlash(c, work) != 0) return start(c, work, kNoKind, ACT_SUPER_MOVE | (ex ? 0xD5 : 0x85));
  }
  if (ex && IsGyakuSyoryu(c, work) != 0 && first_press(c, work, kGyakuSyoryuEx)) return 1;
  if (IsSyoryu(c, work) != 0) {
    if (first_press(c, work, kSyoryu)) return 1;
    if (ex && IsTrgAndOffPunch(c, work) != 0) {
      const bool out_of_reach = EnemyThrowCheck(c, enemy_player(c, work)) != 0 || GetThrowDist(c) >= kThrowReach;
      return start(c, work, kNoKind, ACT_SPECIAL_MOVE | (out_of_reach ? 0xDC : 0xDB));
    }
  }
  if (IsHadou(c, work) != 0) {
    if (first_press(c, work, kHadouKick)) return 1;
    if (ex ? first_press(c, work, kHadouEx) : first_press(c, work, kHadouNormal)) return 1;
  }
  if (IsTatsumaki(c, work) != 0) {
    if (ex && first_press(c, work, kTatsumakiEx)) return 1;
    if (first_press(c, work, kTatsumaki)) return 1;
  }
  if (IsSitaSita(c, work) != 0 && first_press(c, work, kCharges)) return 1;
  return 0;
}

int32_t air_check(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::posy) >= kAirKickHeight || IsTrgKick(c, work) == 0) return 0;
  if (!is_ex_kind(c, work))
    for (const kick_motion& k : kAirKicks)
      if (k.motion(c, work) != 0) return start(c, work, k.kind, k.value);
  if (IsSita(c, work) != 0) return start(c, work, kNoKind, kAirDive);
  return 0;
}

// A follow-up kick among `motions`, skipping the kind `skip` (kNoKind: none): the kind noted, one
// follow-up fewer (or `left` of them), the act asked for.
int32_t follow_up(Core& c, uint32_t work, std::span<const kick_motion> motions, int16_t skip, int32_t left) {
  const player_data_addr pd = player_data(c, work);
  for (const kick_motion& k : motions) {
    if (k.kind == skip || k.motion(c, work) == 0) continue;
    c.st(work, CharacterWork::actwork, k.kind);
    c.st(pd, JM_FOLLOW_UPS, uint8_t(left < 0 ? c.ld(pd, JM_FOLLOW_UPS) - 1 : left));
    SetAttackActNo(c, work, k.value);
    return 1;
  }
  return 0;
}

}  // namespace

int32_t JM_SpecialAttackCheck(Core& c, uint32_t work) {
  return airborne(c, work) ? air_check(c, work) : ground_check(c, work);
}

int32_t JM_ExciteCommnadCheck(Core& c, uint32_t work) { return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | 0x50); }
int32_t JM_RespectCommnadCheck(Core& c, uint32_t work) { return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | 0x51); }

int32_t JM_GuardSpecialAttackCheck(Core& c, uint32_t work) {
  return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct);
}

int32_t JM_NoCancelAttackCheck(Core& c, uint32_t work) {
  if (airborne(c, work)) return 0;
  if (c.ld(player_data(c, work), JM_PARRY_LOCK) != 0) return 0;
  const rec_addr<ItigekiCommand> record =
      ItigekiCommands::record.at(JM_ITIGEKI_RECORD).in(core_addr(c, brc_sym_ItigekiCommands));
  return ItigekiCommandCheck(c, work, record, kKillAct, kModeAct) != 0 ? 1 : 0;
}

int32_t JM_CommandThrowCheck(Core& c, uint32_t work) {
  const bool ready = c.ld(work, CharacterWork::actno) == ACT_JM_THROW_READY && c.ld(work, CharacterWork::actflags) != 0;
  return ready ? COMMAND_THROW_JM : 0;
}

int32_t JM_SHW1_ThrowCheck(Core& c, uint32_t work) {
  const uint32_t flags = c.ld_u32(core_addr(c, brc_sym_ThrowFlags));
  if (((flags >> c.ld(work, CharacterWork::side)) & THROW_FLAG_COMMAND) == 0) return 0;
  PlayerCommandThrowSet(c, work);
  return 1;
}

int32_t JMHW2ExCommandCheck(Core& c, uint32_t work) {
  const player_data_addr pd = player_data(c, work);
  // The EX kind's kicks have no follow-ups.
  if (is_ex_kind(c, work)) c.st(pd, JM_FOLLOW_UPS, uint8_t(0));
  if (c.ld(pd, JM_FOLLOW_UPS) == 0) return 0;
  if (c.ld(work, CharacterWork::nextact) != -1) return 0;
  if (IsTrgKick(c, work) == 0) return 0;
  const int16_t skip = boss_of(c, work) == 1 ? kNoKind : c.ld(work, CharacterWork::actwork);
  return follow_up(c, work, kFollowUps, skip, -1);
}

int32_t JMHW4CommandCheck(Core& c, uint32_t work) {
  struct stance_press {
    row_test button;
    int32_t value;
  };
  // A Slash counts only when pressed this field.
  static constexpr stance_press kPresses[] = {
      {IsTrgAndOffPunch, ACT_PLAYER_ATTACK | 0xC6},
      {IsTrgAndOffKick, ACT_PLAYER_ATTACK | 0xC7},
      {IsTrgSlash, ACT_PLAYER_ATTACK | 0xC8},
      {IsTrgAndOffHighSlash, ACT_PLAYER_ATTACK | 0x7A},
  };
  int32_t value = 0;
  if (is_ex_kind(c, work)) {
    value = ACT_PLAYER_ATTACK | 0xC7;
  } else {
    for (const stance_press& p : kPresses)
      if (p.button(c, work) != 0) {
        value = p.value;
        break;
      }
  }
  if (value == 0) return 0;
  SetActNoNext(c, work, value);
  return 1;
}

int32_t JMHW4KCommandCheck(Core& c, uint32_t work) {
  if (IsTrgKick(c, work) == 0) return 0;
  return follow_up(c, work, kStanceFollowUps, kNoKind, 1);
}

int32_t JMWinB_KeyHook(Core& c, uint32_t work) {
  const int32_t gap = c.ld(work, CharacterWork::posx) - c.ld(enemy_player(c, work), CharacterWork::posx);
  if (gap > kWinHookReach || gap < -kWinHookReach) {
    SetActNo(c, work, kWinHookAct);
    return 0;
  }
  return 1;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, JM_SpecialAttackCheck, 0),  CORE_FN_AS(CheckFn, JM_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, JM_RespectCommnadCheck, 0), CORE_FN_AS(CheckFn, JM_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, JM_NoCancelAttackCheck, 0), CORE_FN_AS(CheckFn, JM_CommandThrowCheck, 0),
    CORE_FN_AS(CheckFn, JM_SHW1_ThrowCheck, 0),     CORE_FN_AS(CheckFn, JMHW2ExCommandCheck, 0),
    CORE_FN_AS(CheckFn, JMHW4CommandCheck, 0),      CORE_FN_AS(CheckFn, JMHW4KCommandCheck, 0),
    CORE_FN_AS(CheckFn, JMWinB_KeyHook, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_jm_checks = kFunctions;

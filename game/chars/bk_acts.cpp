// BK's acts, one function per act of its ActionTable, each showing the animation of its own act
// number. Its own mechanisms: the guard windows of the guard dash and of the EX kind's HW3, which
// plant the guard procedures; the seal specials, which leave a seal procedure as their attack's
// damage interrupt; TTT, whose hit sends its pieces; and the instant kill, a dash that, once it
// connects, fades the screen, holds both fighters and puts BK beyond the opponent for the finish.
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/movement.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/battle/screen.h"
#include "game/chars/act_common.h"
#include "game/chars/bk.h"
#include "game/chars/char_contract.h"
#include "game/chars/rows/bk.h"
#include "game/draw/fades.h"
#include "game/draw/packet.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"

namespace {

constexpr uint16_t kGuardDashWindow = 0x201;   // guardflags: standing guard, no counter hit
constexpr uint16_t kHW3Window = GUARD_ALL;     // guardflags: every attack guarded
constexpr int16_t kHW3WindowEnd = 32;          // the window closes once acttime is past this
constexpr uint32_t kHW5Status = 0x100000;
constexpr int32_t kRZLand = 0x200015;          // what HW2 RZ asks to land in (the landing bit makes it 0x8F)
constexpr int32_t kSTatamiLand = 0x9F;
constexpr uint32_t kAttackHit = 0x80000;       // attackflags: the act's attack has hit
constexpr uint32_t kAttackContact = 0x1000;    // attackflags: the act's attack made contact
constexpr uint8_t kTTTPieces[] = {0x1, 0x2, 0x4};  // actflags bits, each sending piece act 2, 3, 4
constexpr uint32_t kAtWall = STATUS_EDGE | 0x2000;  // status: at a world wall or the screen's edge

// The kill: the fade, the hold, and the finish's stage limits.
constexpr int32_t kKillFadeFields = 30;
constexpr uint8_t kKillBKInvincible = 255, kKillFoeInvincible = 60;
constexpr uint8_t kKillHold = 60;
constexpr int32_t kFinishGap = 30000, kFinishLimit = 50000, kFinishFoeAtLimit = 20000;
constexpr int32_t kFinishCameraSnap = 0x41000, kFinishCameraHold = 0xC0;
constexpr uint32_t kRecoveryBit = 0x800;        // cancelflags: the recovery the finish takes away

// The victims' acts by character id (the module's data).
constexpr std::array<uint16_t, 19> kVictimActs = {0,    0xC6, 0xA5, 0xAB, 0xA5, 0xAB, 0xAA, 0xC0, 0x9C, 0x8D,
                                                  0xBC, 0x8D, 0xB2, 0xA6, 0xA5, 0xA4, 0x90, 0x95, 0x95};
constexpr auto kVictimActBytes = le_bytes(kVictimActs);

void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void clear_attack(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::attackflags, c.ld(work, CharacterWork::attackflags) & ~bits);
}

// A busy act that shows its animation, then `next` (stand, crouch or an act value).
void busy(Core& c, uint32_t work, int32_t anime, int32_t next = ACT_STAND) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, anime);
  if (next == ACT_STAND) EndtoStand(c, work);
  else if (next == ACT_SIT) EndtoSit(c, work);
  else EndtoAction(c, work, next);
}
// A busy act without an end of its own.
void busy_pose(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, anime);
}

// The seal specials: darkened, and while the act has a hit-parameter record its damage interrupt is
// the seal, written every field after the animation step (whose start clears the record).
void seal_act(Core& c, uint32_t work, int32_t anime, uint32_t procedure) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  SetChangeFrameAnime(c, work, anime);
  const uint32_t param = c.ld(work, CharacterWork::hitparam);
  if (param != 0) c.st(param, HitParam::damint, procedure);
  EndtoStand(c, work);
}

void win(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  act_win(c, work, anime);
}

// The opponent's x when the finish puts BK `gap` from it, kept inside the stage: BK at the limit and
// the opponent at its own mark instead.
void finish_places(Core& c, uint32_t work, uint32_t foe, bool forward) {
  const int32_t x = c.ld(foe, CharacterWork::posx);
  if (forward) {
    const int32_t at = x + kFinishGap;
    if (at > kFinishLimit) {
      c.st(work, CharacterWork::posx, kFinishLimit);
      c.st(foe, CharacterWork::posx, kFinishFoeAtLimit);
    } else {
      c.st(work, CharacterWork::posx, at);
    }
  } else {
    const int32_t at = x - kFinishGap;
    if (at < -kFinishLimit) {
      c.st(work, CharacterWork::posx, -kFinishLimit);
      c.st(foe, CharacterWork::posx, -kFinishFoeAtLimit);
    } else {
      c.st(work, CharacterWork::posx, at);
    }
  }
}

}  // namespace

void BKAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 0x50, taunt_kind::EXCITE); }
void BKAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 0x51, taunt_kind::EXCITE); }
void BKAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 0x52, taunt_kind::RESPECT); }
void BKAct_LongHair4(Core& c, uint32_t work) { act_long_hair(c, work, 0x53, taunt_kind::RESPECT); }
void BKAct_HW4_1(Core& c, uint32_t work) { busy(c, work, 0x54); }

// HW3: the EX kind guards everything from its first field until field 32, or until the window bit
// is taken away, through BKGuardHW3.
void BKAct_HW3(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  const bool ex = is_ex_kind(c, work);
  if (SetChangeFrameAnime(c, work, 0x56) && ex)
    c.st(work, CharacterWork::guardflags, uint16_t(c.ld(work, CharacterWork::guardflags) | kHW3Window));
  if (ex) {
    const player_data_addr pd = player_data(c, work);
    if (c.ld(work, CharacterWork::acttime) > kHW3WindowEnd || (c.ld(work, CharacterWork::guardflags) & kHW3Window) == 0) {
      c.st(work, CharacterWork::guardflags, uint16_t(0));
      c.st(pd, PlayerData::interruptcallback, 0u);
    } else {
      c.st(pd, PlayerData::interruptcallback, core_fn_addr(c, BKGuardHW3));
    }
  }
  EndtoStand(c, work);
}

void BKAct_WinA(Core& c, uint32_t work) { win(c, work, 0x57); }
void BKAct_WinB(Core& c, uint32_t work) { win(c, work, 0x58); }
void BKAct_WinC(Core& c, uint32_t work) { win(c, work, 0x92); }

// HW2 RZ: the landing bit every field before the landing is named, so it always lands stiff (0x8F).
void BKAct_HW2_RZ(Core& c, uint32_t work) {
  const player_data_addr pd = player_data(c, work);
  c.st(pd, PlayerData::jumpflags, uint8_t(c.ld(pd, PlayerData::jumpflags) | JUMP_SPECIAL_LANDING));
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 0x59);
  SetLandBreakActno(c, work, kRZLand);
}

// TTT: once its attack has hit, each piece bit the animation set sends its piece, in order, and is
// used up with the hit.
void BKAct_SHW1_TTT(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 0x5A);
  if ((c.ld(work, CharacterWork::attackflags) & kAttackHit) != 0) {
    int32_t act = 2;
    for (uint8_t bit : kTTTPieces) {
      if ((c.ld(work, CharacterWork::actflags) & bit) != 0) {
        EffectCreate_ActNo(c, work, BK_EFFECT_KIND, 0, act);
        c.st(work, CharacterWork::actflags, uint8_t(c.ld(work, CharacterWork::actflags) & ~bit));
        clear_attack(c, work, kAttackHit);
      }
      ++act;
    }
  }
  EndtoStand(c, work);
}

void BKAct_HW1_Tatami(Core& c, uint32_t work) { busy(c, work, 0x5B); }
void BKAct_HW5(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  or_status(c, work, kHW5Status);
  SetChangeFrameAnime(c, work, 0x5C);
  EndtoStand(c, work);
}
void BKAct_EntryA_2(Core& c, uint32_t work) { busy(c, work, 0x5D); }
void BKAct_EntryB_2(Core& c, uint32_t work) { busy(c, work, 0x5E); }
void BKAct_EntryC_2(Core& c, uint32_t work) { busy(c, work, 0x5F); }
void BKAct_EntryA_1(Core& c, uint32_t work) { busy_pose(c, work, 0x60); }
void BKAct_EntryB_1(Core& c, uint32_t work) { busy_pose(c, work, 0x61); }
void BKAct_EntryC_1(Core& c, uint32_t work) { busy_pose(c, work, 0x62); }
void BKAct_KakuseiNo2(Core& c, uint32_t work) { busy(c, work, 0x63); }
void BKAct_OVERKILLMODE(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_overkill_mode(c, work, 0x64, 0);
}

// The kill dash: on a hit, the fade and the hold, then the finish for BK and the victim's act for
// the opponent; before that, a dash into the wall ahead misses, and a contact without a hit too.
void BKAct_ITIGEKI_DASH(Core& c, uint32_t work) {
  const work_addr foe = enemy_player(c, work);
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  const player_data_addr pd = player_data(c, work);
  if (SetChangeFrameAnime(c, work, BK_ACT_ITIGEKI_DASH)) {
    c.st(pd, PlayerData::itigekimode, uint8_t(2));
    c.st(pd, PlayerData::chr_byte, c.ld(work, CharacterWork::direction));
    if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_TRAINING)
      c.st(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::byte_06, uint8_t(1));
  }
  if ((c.ld(work, CharacterWork::attackflags) & kAttackHit) != 0) {
    SetFadeSpeed(c, kKillFadeFields);
    SetFadeEndCommand(c, 0);
    Rq_Fadeout(c);
    SetFadeCockpitFlag(c, 1);
    c.st(pd, PlayerData::invincible, kKillBKInvincible);
    c.st(c.ld(foe, CharacterWork::player), PlayerData::invincible, kKillFoeInvincible);
    or_status(c, foe, STATUS_NO_HIT);
    c.st(work, CharacterWork::hitstop, kKillHold);
    c.st(work, CharacterWork::actflags, uint8_t(1));
    clear_attack(c, work, kAttackHit);
    c.st(foe, CharacterWork::hitstop, kKillHold);
    SetActNoNext(c, work, BK_ACT_ITIGEKI);
    const uint16_t victim = c.ld(brc_sym_BKVictimActs, BKVictimActs::act.at(c.ld(foe, CharacterWork::idno)));
    SetActNoNext(c, foe, victim);
  }
  if (c.ld(work, CharacterWork::actflags) == 0) {
    const bool right = c.ld(work, CharacterWork::direction) != 0;
    const int32_t x = c.ld(work, CharacterWork::posx);
    const bool wall_ahead = right ? x >= 1 : x < 0;
    if ((c.ld(work, CharacterWork::status) & kAtWall) != 0 && wall_ahead) SetAttackActNo(c, work, BK_ACT_ITIGEKI_MISS);
    if ((c.ld(work, CharacterWork::attackflags) & kAttackContact) != 0) SetActNoNext(c, work, BK_ACT_ITIGEKI_MISS);
  }
  EndtoStand(c, work);
}

void BKAct_ITIGEKI_MISS(Core& c, uint32_t work) { busy(c, work, BK_ACT_ITIGEKI_MISS); }

// The finish: on its first field the opponent's objects go, BK stands 30,000 beyond the opponent on
// the side it dashed from, both on the ground facing each other, the camera snapped; then the camera
// held.
void BKAct_ITIGEKI(Core& c, uint32_t work) {
  const work_addr foe = enemy_player(c, work);
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, BK_ACT_ITIGEKI)) {
    DeleteEffectByItigeki(c, work);
    const uint8_t facing = c.ld(player_data(c, work), PlayerData::chr_byte);
    finish_places(c, work, foe, facing != 0);
    c.st(work, CharacterWork::posy, 0);
    c.st(foe, CharacterWork::posy, 0);
    c.st(c.ld(foe, CharacterWork::player), PlayerData::downtime, int16_t(-1));
    c.st(foe, CharacterWork::status, c.ld(foe, CharacterWork::status) & ~STATUS_AIRBORNE);
    c.st(foe, CharacterWork::cancelflags, c.ld(foe, CharacterWork::cancelflags) & ~kRecoveryBit);
    OrScreenFlag(c, kFinishCameraSnap);
    c.st(work, CharacterWork::direction, facing);
    c.st(foe, CharacterWork::direction, uint8_t(facing == 0 ? 1 : 0));
  } else {
    OrScreenFlag(c, kFinishCameraHold);
  }
  EndtoStand(c, work);
}

void BKAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_guard_special(c, work, 0x80);
}
void BKAct_Throw(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_throw(c, work, 0x85);
}

// The guard dash: while the animation holds its window open, attacks are guarded through
// BKGuardDash and the dash keeps going forward; outside it, no guard.
void BKAct_HW6_GuardDash(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 0x8E);
  const bool open = c.ld(work, CharacterWork::actflags) != 0;
  if (act_interrupt_window(c, work, open, core_fn_addr(c, BKGuardDash), kGuardDashWindow)) {
    const int32_t xs = c.ld(work, CharacterWork::xspeed);
    const bool right = c.ld(work, CharacterWork::direction) != 0;
    if ((right && xs < 0) || (!right && xs > 0)) c.st(work, CharacterWork::xspeed, -xs);
  }
  EndtoStand(c, work);
}

void BKAct_StiffLand(Core& c, uint32_t work) { busy(c, work, BK_ACT_STIFF_LAND, ACT_SIT); }
void BKAct_SHW2_Jump(Core& c, uint32_t work) { seal_act(c, work, 0x95, core_fn_addr(c, BKDamInt_JumpSeal)); }
void BKAct_SHW2_Arts(Core& c, uint32_t work) { seal_act(c, work, 0x96, core_fn_addr(c, BKDamInt_ArtsSeal)); }
void BKAct_SHW2_Attack(Core& c, uint32_t work) { seal_act(c, work, 0x97, core_fn_addr(c, BKDamInt_AtkDown)); }
void BKAct_SHW2_Defense(Core& c, uint32_t work) { seal_act(c, work, 0x98, core_fn_addr(c, BKDamInt_DefDown)); }
void BKAct_HW1_STatami(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_phase_drop(c, work, 0x9E, kSTatamiLand);
}
void BKAct_HW1_STatamiLand(Core& c, uint32_t work) { busy(c, work, kSTatamiLand, ACT_SIT); }
void BKAct_HW1_Tatami2(Core& c, uint32_t work) { busy(c, work, 0xA3); }
void BKAct_Lose(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_lose(c, work);
}

namespace {
// BK's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_BK, {"BKActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, BKAct_LongHair1, 0),      CORE_FN_AS(ActFn, BKAct_LongHair2, 0),
    CORE_FN_AS(ActFn, BKAct_LongHair3, 0),      CORE_FN_AS(ActFn, BKAct_LongHair4, 0),
    CORE_FN_AS(ActFn, BKAct_HW4_1, 0),          CORE_FN_AS(ActFn, BKAct_HW3, 0),
    CORE_FN_AS(ActFn, BKAct_WinA, 0),           CORE_FN_AS(ActFn, BKAct_WinB, 0),
    CORE_FN_AS(ActFn, BKAct_WinC, 0),           CORE_FN_AS(ActFn, BKAct_HW2_RZ, 0),
    CORE_FN_AS(ActFn, BKAct_SHW1_TTT, 0),       CORE_FN_AS(ActFn, BKAct_HW1_Tatami, 0),
    CORE_FN_AS(ActFn, BKAct_HW5, 0),            CORE_FN_AS(ActFn, BKAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, BKAct_EntryB_2, 0),       CORE_FN_AS(ActFn, BKAct_EntryC_2, 0),
    CORE_FN_AS(ActFn, BKAct_EntryA_1, 0),       CORE_FN_AS(ActFn, BKAct_EntryB_1, 0),
    CORE_FN_AS(ActFn, BKAct_EntryC_1, 0),       CORE_FN_AS(ActFn, BKAct_KakuseiNo2, 0),
    CORE_FN_AS(ActFn, BKAct_OVERKILLMODE, 0),   CORE_FN_AS(ActFn, BKAct_ITIGEKI_DASH, 0),
    CORE_FN_AS(ActFn, BKAct_ITIGEKI_MISS, 0),   CORE_FN_AS(ActFn, BKAct_ITIGEKI, 0),
    CORE_FN_AS(ActFn, BKAct_DA1, 0),            CORE_FN_AS(ActFn, BKAct_Throw, 0),
    CORE_FN_AS(ActFn, BKAct_HW6_GuardDash, 0),  CORE_FN_AS(ActFn, BKAct_StiffLand, 0),
    CORE_FN_AS(ActFn, BKAct_SHW2_Jump, 0),      CORE_FN_AS(ActFn, BKAct_SHW2_Arts, 0),
    CORE_FN_AS(ActFn, BKAct_SHW2_Attack, 0),    CORE_FN_AS(ActFn, BKAct_SHW2_Defense, 0),
    CORE_FN_AS(ActFn, BKAct_HW1_STatami, 0),    CORE_FN_AS(ActFn, BKAct_HW1_STatamiLand, 0),
    CORE_FN_AS(ActFn, BKAct_HW1_Tatami2, 0),    CORE_FN_AS(ActFn, BKAct_Lose, 0),
};
const core_data kData[] = {{brc_sym_BKVictimActs, kVictimActBytes.data(), uint32_t(kVictimActBytes.size())},
                           kActDirectoryWord.data()};
}  // namespace
const std::span<const core_fn_def> brc_fns_bk_acts = kFunctions;
const std::span<const core_data> brc_data_bk_acts = kData;

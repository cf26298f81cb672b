// CH's acts, one function per act of its ActionTable, each showing the animation of its own act
// number: the common families, the specials with their phases, the teleports that reappear by the
// opponent, the leaf throw over the thrown opponent, Sanren's three parts and the EX kind's X acts,
// each of which can hand over to a chosen X follow-up when its own phase ends.
#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/movement.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/chars/act_common.h"
#include "game/chars/ch.h"
#include "game/chars/char_contract.h"
#include "game/runtime/frame.h"

namespace {

constexpr int32_t kCBWait = 60;           // the CB acts go back after this many fields at most
constexpr int32_t kSakuganLand = 21;      // what the dive kick asks to land in
constexpr uint32_t kSakuganAttack = 0x1;  // attackflags: set every field of the dive kick
constexpr uint16_t kDustKind = 97;        // the common dust effect
constexpr int32_t kDustAct = 1;
constexpr int16_t kDustEvery = 4;         // fields between two dust clouds of a dash
constexpr int32_t kTeleportNear = 8000;   // TS reappears this far short of the opponent
constexpr int32_t kTeleportHigh = 20000;  // and this far above the opponent's height
constexpr int32_t kTeleportSteps = 4;     // over four fields' worth of speed
constexpr int32_t kTS2XSpeed = 2000, kTS2YSpeed = -5000;
constexpr int32_t kLeafAbove = 12000;     // the leaf throw's place over the opponent
constexpr int32_t kLeafBehind = -3000;    // and toward its back

void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void clear_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~bits);
}
bool first_field(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work) != 0; }
bool window_open(Core& c, uint32_t work) { return c.ld(work, CharacterWork::actflags) != 0; }
void plant(Core& c, uint32_t work, uint32_t check) { c.st(player_data(c, work), PlayerData::ex_check, check); }
// A landing stored meanwhile becomes CH's stiff landing.
void special_landing(Core& c, uint32_t work) {
  const player_data_addr pd = player_data(c, work);
  c.st(pd, PlayerData::jumpflags, uint8_t(c.ld(pd, PlayerData::jumpflags) | JUMP_SPECIAL_LANDING));
}
work_addr enemy_of(Core& c, uint32_t work) { return c.ld(player_data(c, work), PlayerData::enemy); }

// A busy act that shows its animation, then `next` (stand, crouch or an act value).
void busy_then(Core& c, uint32_t work, int32_t next) {
  act_prelude(c, work, false);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoAction(c, work, next);
}
// A busy act that shows its animation and names nothing.
void busy_none(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnimeSameActno(c, work);
}
// A busy act in the air that lands in `land`.
void busy_drop(Core& c, uint32_t work, int32_t land) {
  act_prelude(c, work, false);
  SetChangeFrameAnimeSameActno(c, work);
  SetLandBreakActno(c, work, land);
}
// A busy air phase under jump control, then `next`.
void busy_sky(Core& c, uint32_t work, int32_t next) {
  act_prelude(c, work, false);
  SetJumpControl(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoAction(c, work, next);
}

// The common dust at CH's feet on the ground line, every fourth field of a dash while CH moves.
void dash_dust(Core& c, uint32_t work) {
  if (core_rem_s32(c.ld(work, CharacterWork::acttime), kDustEvery) != 0) return;
  if (c.ld(work, CharacterWork::xspeed) == 0 || c.ld(work, CharacterWork::hitstop) != 0) return;
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT));
  c.st(param.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::posx));
  c.st(param.addr(), EffectCreateParam::y, 0);
  c.st(param.addr(), EffectCreateParam::act, uint16_t(kDustAct));
  EffectCreate(c, work, kDustKind, param.addr());
}

// CH turned to the opponent; equal x keeps the facing.
void face_opponent(Core& c, uint32_t work) {
  const int32_t x = c.ld(work, CharacterWork::posx);
  const int32_t other = c.ld(enemy_of(c, work), CharacterWork::posx);
  const uint8_t dir = c.ld(work, CharacterWork::direction);
  if (dir == 0 && x < other) c.st(work, CharacterWork::direction, uint8_t(1));
  else if (dir == 1 && other < x) c.st(work, CharacterWork::direction, uint8_t(0));
}
// The X end: the selected follow-up, CH turned to the opponent; false when nothing was selected.
bool x_end(Core& c, uint32_t work) {
  const int32_t act = CHHWXEndCheck(c, work);
  if (act == 0) return false;
  SetActNoNext(c, work, act);
  face_opponent(c, work);
  return true;
}

// The first act of an X move and its follow-up acts: the selection cleared on the first field; the
// first act also hands out the chain's follow-ups.
void x_start(Core& c, uint32_t work, bool first_act) {
  c.st(work, CharacterWork::actwork, int16_t(0));
  if (first_act) c.st(player_data(c, work), PlayerData::chr_byte2, CH_FOLLOW_UPS);
}
// BB and SBB, first and follow-up: no selector; then their air phase.
void x_rise(Core& c, uint32_t work, bool first_act, int32_t next) {
  act_prelude(c, work, false);
  if (first_field(c, work)) x_start(c, work, first_act);
  EndtoAction(c, work, next);
}
// BB's and SBB's air phase: the selector; at its end the follow-up, else `drop`.
void x_sky(Core& c, uint32_t work, int32_t drop) {
  act_prelude(c, work, false);
  plant(c, work, core_fn_addr(c, CHHWXCommandCheck));
  SetJumpControl(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  if (IsActEnd(c, work) && !x_end(c, work)) SetActNoNext(c, work, drop);
}
// The CB acts: back after 60 fields whatever happens; on a field the CB opened the window, the
// follow-up (the follow-up act also gives up at once when nothing more can be chosen).
void x_cb(Core& c, uint32_t work, bool first_act) {
  act_prelude(c, work, false);
  plant(c, work, core_fn_addr(c, CHHWXCommandCheck));
  if (first_field(c, work)) x_start(c, work, first_act);
  TimetoAction(c, work, CH_ACT_CB_BACK, kCBWait);
  if (!window_open(c, work) || x_end(c, work)) return;
  if (!first_act && c.ld(player_data(c, work), PlayerData::chr_byte2) == 0) SetActNoNext(c, work, CH_ACT_CB_BACK);
}
// AB: the selector, the dash's dust; at its end the follow-up, else the way back.
void x_ab(Core& c, uint32_t work, bool first_act) {
  act_prelude(c, work, false);
  plant(c, work, core_fn_addr(c, CHHWXCommandCheck));
  if (first_field(c, work)) x_start(c, work, first_act);
  if (IsActEnd(c, work) && !x_end(c, work)) SetActNoNext(c, work, CH_ACT_AB_BACK);
  dash_dust(c, work);
}
// SAB: the selector and the stiff landing; at its end the follow-up, else the way back.
void x_sab(Core& c, uint32_t work, bool first_act) {
  act_prelude(c, work, false);
  plant(c, work, core_fn_addr(c, CHHWXCommandCheck));
  special_landing(c, work);
  if (first_field(c, work)) x_start(c, work, first_act);
  if (IsActEnd(c, work) && !x_end(c, work)) SetActNoNext(c, work, CH_ACT_SAB_BACK);
}

}  // namespace

void CHAct_FK_First(Core& c, uint32_t work) { busy_then(c, work, 0x6E); }
void CHAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 0x50, taunt_kind::EXCITE); }
void CHAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 0x51, taunt_kind::RESPECT); }
void CHAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 0x52, taunt_kind::EXCITE); }
void CHAct_LongHair4(Core& c, uint32_t work) { act_long_hair(c, work, 0x53, taunt_kind::RESPECT); }
void CHAct_HW2_BB(Core& c, uint32_t work) { busy_then(c, work, 0x55); }
void CHAct_HW2_BBSky(Core& c, uint32_t work) { busy_sky(c, work, ACT_KEEP_XSPEED | 0x56); }
void CHAct_HW2_BBDrop(Core& c, uint32_t work) { busy_drop(c, work, 0x57); }
void CHAct_HW2_BBLand(Core& c, uint32_t work) { busy_then(c, work, ACT_STAND); }
void CHAct_WinA(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetWinActFlag(c, work);
  SetJumpControl(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoDemo(c, work);
}
void CHAct_WinB(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_win(c, work, 0x59);
}
void CHAct_WinC(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_win(c, work, 0x5A);
}
void CHAct_EntryA_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 0x5B);
}
void CHAct_EntryA_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 0x5C);
}
void CHAct_EntryB_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 0x5D);
}
void CHAct_EntryB_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 0x5E);
}
void CHAct_HW3_CB(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnimeSameActno(c, work);
  TimetoAction(c, work, CH_ACT_CB_BACK, kCBWait);
  if (window_open(c, work)) SetActNoNext(c, work, CH_ACT_CB_BACK);
}
void CHAct_HW3_CBBack(Core& c, uint32_t work) { busy_then(c, work, ACT_STAND); }
void CHAct_HW2_SBB(Core& c, uint32_t work) { busy_then(c, work, 0x6B); }
void CHAct_HW2_SBBSky(Core& c, uint32_t work) { busy_sky(c, work, ACT_KEEP_XSPEED | 0x6C); }
void CHAct_HW2_SBBDrop(Core& c, uint32_t work) { busy_drop(c, work, 0x6D); }
void CHAct_HW2_SBBLand(Core& c, uint32_t work) { busy_then(c, work, ACT_STAND); }
void CHAct_FK_Sky(Core& c, uint32_t work) { busy_drop(c, work, 0x6F); }
void CHAct_FK_Land(Core& c, uint32_t work) { busy_then(c, work, ACT_SIT); }
void CHAct_Sakugan(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (first_field(c, work)) {
    c.st(player_data(c, work), PlayerData::inertia, 0);
    c.st(work, CharacterWork::xspeed, core_div_s32(c.ld(work, CharacterWork::xspeed), 2));
  }
  c.st(work, CharacterWork::attackflags, c.ld(work, CharacterWork::attackflags) | kSakuganAttack);
  SetNormalBegin(c, work);
  SetLandBreakActno(c, work, kSakuganLand);
}
void CHAct_HW1_AB(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  or_status(c, work, STATUS_AIRBORNE);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoAction(c, work, CH_ACT_AB_BACK);
  dash_dust(c, work);
}
void CHAct_HW1_ABBack(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  clear_status(c, work, STATUS_AIRBORNE);
  or_status(c, work, STATUS_CROUCH);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoSit(c, work);
}
void CHAct_HW5_TS(Core& c, uint32_t work) { busy_then(c, work, 0x74); }
void CHAct_HW5_TSAppear(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (first_field(c, work)) {
    const uint32_t enemy = enemy_of(c, work);
    const int32_t dx = c.ld(enemy, CharacterWork::posx) - c.ld(work, CharacterWork::posx);
    SetXSpeed(c, work, core_div_s32((dx < 0 ? -dx : dx) - kTeleportNear, kTeleportSteps));
    SetYSpeed(c, work, core_div_s32(c.ld(enemy, CharacterWork::posy) - kTeleportHigh, kTeleportSteps), 0);
    SetJumpControl(c, work);
  }
  EndtoDrop(c, work);
}
void CHAct_HW6_TL(Core& c, uint32_t work) { busy_then(c, work, 0x76); }
void CHAct_HW6_TLAppear(Core& c, uint32_t work) { busy_then(c, work, ACT_STAND); }
void CHAct_HW7_Meisai(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnimeSameActno(c, work);
  if (window_open(c, work)) c.st(player_data(c, work), PlayerData::chr_word2, CH_MEISAI_TIME);
  EndtoStand(c, work);
}
void CHAct_Throw(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_throw(c, work, 0x78);
}
void CHAct_HW1_SAB(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  special_landing(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoAction(c, work, CH_ACT_SAB_BACK);
}
void CHAct_HW1_SABBack(Core& c, uint32_t work) { busy_none(c, work); }
void CHAct_HW4_KONOHA(Core& c, uint32_t work) { busy_none(c, work); }
void CHAct_HW4_KONOHAJump(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnimeSameActno(c, work);
  if (window_open(c, work)) plant(c, work, core_fn_addr(c, CH_HW4_ThrowCheck));
  SetLandBreakActno(c, work, CH_ACT_KONOHA_LAND);
}
void CHAct_HW4_KONOHALand(Core& c, uint32_t work) { busy_none(c, work); }
void CHAct_HW4_KONOHAThrow(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  or_status(c, work, STATUS_NO_ATTACK);
  if (first_field(c, work)) {
    const uint32_t enemy = enemy_of(c, work);
    c.st(work, CharacterWork::direction, uint8_t(c.ld(enemy, CharacterWork::direction) == 0 ? 1 : 0));
    c.st(work, CharacterWork::posy, c.ld(enemy, CharacterWork::posy) - kLeafAbove);
    c.st(work, CharacterWork::posx, c.ld(enemy, CharacterWork::posx) + GetXMove(c, enemy, kLeafBehind));
  }
  EndtoAction(c, work, 0x92);
}
void CHAct_HW4_KONOHAThrowBack(Core& c, uint32_t work) { busy_drop(c, work, CH_ACT_KONOHA_LAND); }
void CHAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_guard_special(c, work, 0xA2);
}
void CHAct_StiffLand(Core& c, uint32_t work) { busy_then(c, work, ACT_SIT); }
void CHAct_HW8_Sanren_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  plant(c, work, core_fn_addr(c, CHHW8_1ExCommandCheck));
  SetChangeFrameAnimeSameActno(c, work);
  EndtoStand(c, work);
}
void CHAct_HW8_Sanren_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  plant(c, work, core_fn_addr(c, CHHW8_2ExCommandCheck));
  SetChangeFrameAnimeSameActno(c, work);
  EndtoStand(c, work);
}
void CHAct_HW8_Sanren_3(Core& c, uint32_t work) { busy_then(c, work, 0xB4); }
void CHAct_HW8_Sanren_3Jump(Core& c, uint32_t work) { busy_drop(c, work, 0xB5); }
void CHAct_HW8_Sanren_3Land(Core& c, uint32_t work) { busy_then(c, work, ACT_STAND); }
void CHAct_HW5_TS2(Core& c, uint32_t work) { busy_then(c, work, 0xB8); }
void CHAct_HW5_TS2Appear(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (first_field(c, work)) {
    SetXSpeed(c, work, kTS2XSpeed);
    SetYSpeed(c, work, kTS2YSpeed, 0);
    SetJumpControl(c, work);
  }
  EndtoDrop(c, work);
}
void CHAct_HW6_TL2(Core& c, uint32_t work) { busy_then(c, work, 0xBA); }
void CHAct_HW6_TL2Appear(Core& c, uint32_t work) { busy_then(c, work, ACT_STAND); }
void CHAct_Lose(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_lose(c, work);
}

void CHAct_HW2X_BB(Core& c, uint32_t work) { x_rise(c, work, true, 0xCA); }
void CHAct_HW2X_BB2(Core& c, uint32_t work) { x_rise(c, work, false, 0xCA); }
void CHAct_HW2X_BBSky(Core& c, uint32_t work) { x_sky(c, work, ACT_KEEP_XSPEED | 0x56); }
void CHAct_HW3X_CB(Core& c, uint32_t work) { x_cb(c, work, true); }
void CHAct_HW3X_CB2(Core& c, uint32_t work) { x_cb(c, work, false); }
void CHAct_HW2X_SBB(Core& c, uint32_t work) { x_rise(c, work, true, 0xCF); }
void CHAct_HW2X_SBB2(Core& c, uint32_t work) { x_rise(c, work, false, 0xCF); }
void CHAct_HW2X_SBBSky(Core& c, uint32_t work) { x_sky(c, work, ACT_KEEP_XSPEED | 0x6C); }
void CHAct_HW1X_AB(Core& c, uint32_t work) { x_ab(c, work, true); }
void CHAct_HW1X_AB2(Core& c, uint32_t work) { x_ab(c, work, false); }
void CHAct_HW1X_SAB(Core& c, uint32_t work) { x_sab(c, work, true); }
void CHAct_HW1X_SAB2(Core& c, uint32_t work) { x_sab(c, work, false); }

namespace {
// CH's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_CH, {"CHActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, CHAct_FK_First, 0),          CORE_FN_AS(ActFn, CHAct_LongHair1, 0),
    CORE_FN_AS(ActFn, CHAct_LongHair2, 0),         CORE_FN_AS(ActFn, CHAct_LongHair3, 0),
    CORE_FN_AS(ActFn, CHAct_LongHair4, 0),         CORE_FN_AS(ActFn, CHAct_HW2_BB, 0),
    CORE_FN_AS(ActFn, CHAct_HW2_BBSky, 0),         CORE_FN_AS(ActFn, CHAct_HW2_BBDrop, 0),
    CORE_FN_AS(ActFn, CHAct_HW2_BBLand, 0),        CORE_FN_AS(ActFn, CHAct_WinA, 0),
    CORE_FN_AS(ActFn, CHAct_WinB, 0),              CORE_FN_AS(ActFn, CHAct_WinC, 0),
    CORE_FN_AS(ActFn, CHAct_EntryA_1, 0),          CORE_FN_AS(ActFn, CHAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, CHAct_EntryB_1, 0),          CORE_FN_AS(ActFn, CHAct_EntryB_2, 0),
    CORE_FN_AS(ActFn, CHAct_HW3_CB, 0),            CORE_FN_AS(ActFn, CHAct_HW3_CBBack, 0),
    CORE_FN_AS(ActFn, CHAct_HW2_SBB, 0),           CORE_FN_AS(ActFn, CHAct_HW2_SBBSky, 0),
    CORE_FN_AS(ActFn, CHAct_HW2_SBBDrop, 0),       CORE_FN_AS(ActFn, CHAct_HW2_SBBLand, 0),
    CORE_FN_AS(ActFn, CHAct_FK_Sky, 0),            CORE_FN_AS(ActFn, CHAct_FK_Land, 0),
    CORE_FN_AS(ActFn, CHAct_Sakugan, 0),           CORE_FN_AS(ActFn, CHAct_HW1_AB, 0),
    CORE_FN_AS(ActFn, CHAct_HW1_ABBack, 0),        CORE_FN_AS(ActFn, CHAct_HW5_TS, 0),
    CORE_FN_AS(ActFn, CHAct_HW5_TSAppear, 0),      CORE_FN_AS(ActFn, CHAct_HW6_TL, 0),
    CORE_FN_AS(ActFn, CHAct_HW6_TLAppear, 0),      CORE_FN_AS(ActFn, CHAct_HW7_Meisai, 0),
    CORE_FN_AS(ActFn, CHAct_Throw, 0),             CORE_FN_AS(ActFn, CHAct_HW1_SAB, 0),
    CORE_FN_AS(ActFn, CHAct_HW1_SABBack, 0),       CORE_FN_AS(ActFn, CHAct_HW4_KONOHA, 0),
    CORE_FN_AS(ActFn, CHAct_HW4_KONOHAJump, 0),    CORE_FN_AS(ActFn, CHAct_HW4_KONOHALand, 0),
    CORE_FN_AS(ActFn, CHAct_HW4_KONOHAThrow, 0),   CORE_FN_AS(ActFn, CHAct_HW4_KONOHAThrowBack, 0),
    CORE_FN_AS(ActFn, CHAct_DA1, 0),               CORE_FN_AS(ActFn, CHAct_StiffLand, 0),
    CORE_FN_AS(ActFn, CHAct_HW8_Sanren_1, 0),      CORE_FN_AS(ActFn, CHAct_HW8_Sanren_2, 0),
    CORE_FN_AS(ActFn, CHAct_HW8_Sanren_3, 0),      CORE_FN_AS(ActFn, CHAct_HW8_Sanren_3Jump, 0),
    CORE_FN_AS(ActFn, CHAct_HW8_Sanren_3Land, 0),  CORE_FN_AS(ActFn, CHAct_HW5_TS2, 0),
    CORE_FN_AS(ActFn, CHAct_HW5_TS2Appear, 0),     CORE_FN_AS(ActFn, CHAct_HW6_TL2, 0),
    CORE_FN_AS(ActFn, CHAct_HW6_TL2Appear, 0),     CORE_FN_AS(ActFn, CHAct_Lose, 0),
    CORE_FN_AS(ActFn, CHAct_HW2X_BB, 0),           CORE_FN_AS(ActFn, CHAct_HW2X_BB2, 0),
    CORE_FN_AS(ActFn, CHAct_HW2X_BBSky, 0),        CORE_FN_AS(ActFn, CHAct_HW3X_CB, 0),
    CORE_FN_AS(ActFn, CHAct_HW3X_CB2, 0),          CORE_FN_AS(ActFn, CHAct_HW2X_SBB, 0),
    CORE_FN_AS(ActFn, CHAct_HW2X_SBB2, 0),         CORE_FN_AS(ActFn, CHAct_HW2X_SBBSky, 0),
    CORE_FN_AS(ActFn, CHAct_HW1X_AB, 0),           CORE_FN_AS(ActFn, CHAct_HW1X_AB2, 0),
    CORE_FN_AS(ActFn, CHAct_HW1X_SAB, 0),          CORE_FN_AS(ActFn, CHAct_HW1X_SAB2, 0),
};
// The entries of CH's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits.
constexpr core_act kActs[] = {
    {0x47, CHAct_FK_First}, {0x50, CHAct_LongHair1}, {0x51, CHAct_LongHair2}, {0x52, CHAct_LongHair3},
    {0x53, CHAct_LongHair4}, {0x54, CHAct_HW2_BB}, {0x55, CHAct_HW2_BBSky}, {0x56, CHAct_HW2_BBDrop},
    {0x57, CHAct_HW2_BBLand}, {0x68, CHAct_HW3_CB}, {0x69, CHAct_HW3_CBBack}, {0x6A, CHAct_HW2_SBB},
    {0x6B, CHAct_HW2_SBBSky}, {0x6C, CHAct_HW2_SBBDrop}, {0x6D, CHAct_HW2_SBBLand}, {0x70, CHAct_Sakugan},
    {0x71, CHAct_HW1_AB}, {0x72, CHAct_HW1_ABBack}, {0x73, CHAct_HW5_TS}, {0x74, CHAct_HW5_TSAppear},
    {0x75, CHAct_HW6_TL}, {0x76, CHAct_HW6_TLAppear}, {0x77, CHAct_HW7_Meisai}, {0x78, CHAct_Throw},
    {0x85, CHAct_HW1_SAB}, {0x86, CHAct_HW1_SABBack}, {0x8E, CHAct_HW4_KONOHA}, {0x8F, CHAct_HW4_KONOHAJump},
    {0x90, CHAct_HW4_KONOHALand}, {0x91, CHAct_HW4_KONOHAThrow}, {0x92, CHAct_HW4_KONOHAThrowBack},
    {0xA2, CHAct_DA1}, {0xAF, CHAct_StiffLand}, {0xB1, CHAct_HW8_Sanren_1}, {0xB2, CHAct_HW8_Sanren_2},
    {0xB3, CHAct_HW8_Sanren_3}, {0xC8, CHAct_HW2X_BB}, {0xC9, CHAct_HW2X_BB2}, {0xCA, CHAct_HW2X_BBSky},
    {0xCB, CHAct_HW3X_CB}, {0xCC, CHAct_HW3X_CB2}, {0xCD, CHAct_HW2X_SBB}, {0xCE, CHAct_HW2X_SBB2},
    {0xCF, CHAct_HW2X_SBBSky}, {0xD0, CHAct_HW1X_AB}, {0xD1, CHAct_HW1X_AB2}, {0xD2, CHAct_HW1X_SAB},
    {0xD3, CHAct_HW1X_SAB2},
};
const core_act_table kActTables[] = {{"CHActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data()};
}  // namespace
const std::span<const core_fn_def> brc_fns_ch_acts = kFunctions;
const std::span<const core_act_table> brc_acts_ch_acts = kActTables;
const std::span<const core_data> brc_data_ch_acts = kData;

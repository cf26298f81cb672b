// ZT's shadow (an object of kind 35) and its gauge: the command step the object pass runs before the
// shadow's act (its commands, its leaving, the gauge's drain, its turn, its attacks on a released
// button and its walk), the shadow's acts, its hit reaction, the gauge drain the animations ask for,
// and the gauge bar (an effect of kind 65 in acts 7 to 9) with its drawers.
#include "game/chars/zt_shadow.h"

#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/effects.h"
#include "game/battle/hits.h"
#include "game/battle/relations.h"
#include "game/battle/rows/round.h"
#include "game/chars/char_contract.h"
#include "game/chars/object_checks.h"
#include "game/chars/zt.h"
#include "game/draw/boxes.h"
#include "game/draw/draw_list.h"
#include "game/records/rows/info.h"
#include "game/modes/survival.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

constexpr int32_t kRefereeFighting = 2;
// Acts 0, 1, 2, 4, 5 and 6 OR this bit in on every field they run. Acts 3, 7, 8 and the two
// eliminating acts never set it.
constexpr uint32_t kStatusKeepInside = 0x1000000;  // kept inside the screen and the world
// Act 5 treats either this bit or STATUS_EDGE as touching a wall and switches to kWallAct.
constexpr uint32_t kStatusWallFar = 0x2000;         // the other wall-contact bit beside STATUS_EDGE
// Only this bit is cleared when the request is taken. The rest of actwork stays: 0x101 becomes
// 0x001.
constexpr int16_t kLeaveRequest = 0x100;            // actwork: the shadow is asked to leave
// From a full 600 the drain reaches 600 - 3600 = -3000, which settle_empty then clamps to 0. The
// ready byte is cleared as well.
constexpr int32_t kHitDrain = 3600;                 // more than a full gauge
// ZTED_Time_Dec(n) takes 6 x n from the gauge, so n = 5 drains 30.
constexpr int32_t kTimeDrainUnit = 6;
// The test is strict: an opponent exactly 8000 behind does not turn the shadow.
constexpr int32_t kTurnDistance = 8000;             // the opponent must be further behind to turn

// The shadow's acts and their interrupt masks (`cancelflags` is its movement state).
constexpr int32_t kStand = 0, kWalkForward = 1, kWalkBack = 2;
// These are written to cancelflags by the acts. walk() needs both bits of kMaskForward or
// kMaskBack to treat the shadow as already walking that way. kMaskBusy stops the command step
// before the referee check and before any drain.
constexpr uint32_t kMaskStand = 0x1, kMaskForward = 0x4002, kMaskBack = 0x8004, kMaskBusy = 0x40;
constexpr int32_t kPunchAct = 3, kKickAct = 4, kKickFollow = 5, kKickEnd = 6, kSlashAct = 7, kWallAct = 8;
constexpr int32_t kAttackAct = 10, kHighSlashAct = 11;
// In act 5, once acttime reaches 28 with no wall contact, act 6 is queued as the next act.
constexpr int16_t kKickFollowTime = 28;
constexpr uint8_t kBigFaceTexture = 9;  // 512 x 512 texels

// The gauge bar.
constexpr int32_t kBarAct = 7, kBarOverheat = 8, kBarReady = 9;
// These are positions in hundredths of a pixel, since the drawer divides them by 100. Side 0's bar
// is centred at x 90 and side 1's at x 550, both at y 100.
constexpr int32_t kBarY = 10000, kBarX0 = 9000, kBarX1 = 55000;
constexpr uint32_t kBarColour = 0xC000FFFF, kOverheatColour = 0xC0FF0000, kReadyColour = 0xFFFFFFFF;
constexpr uint32_t kFrameColour = 0xFF000000;
// The gauge box is gauge x 128 / ZT_GAUGE_FULL pixels long. A gauge of 300 out of 600 gives 64.
constexpr int32_t kBarLength = 128;  // pixels of a full gauge
// A margin of -22 moves the bar by -28, so its centre y goes from 100 to 72.
constexpr int32_t kOffsetRaise = 6;  // the bar sits this much higher than the display offset says

// The shadow and its bar both find ZT's player data through friend_player on their own work.
uint32_t side_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::side); }
work_addr side_player(Core& c, uint32_t work) { return friend_player(c, work); }
player_data_addr side_data(Core& c, uint32_t work) { return player_data(c, side_player(c, work)); }

// This is a read-modify-write, so the status bits already set are kept.
void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}

// A drain of the side's gauge unless waived; then an empty gauge is 0 and no longer ready.
void drain(Core& c, uint32_t work, int32_t amount) {
  // The drain does not clamp, and the gauge can go negative here; settle_empty is what brings it
  // back to 0.
  const uint32_t pd = side_data(c, work);
  if (!zt_gauge_exempt(c, side_of(c, work)))
    c.st(pd, PlayerData::chr_word2, int16_t(c.ld(pd, PlayerData::chr_word2) - amount));
}
// A gauge of 1 or more is left alone. At 0 or below the gauge is set to 0 and the ready byte is
// cleared: 29 - 30 = -1 becomes 0.
void settle_empty(Core& c, uint32_t pd) {
  if (c.ld(pd, PlayerData::chr_word2) >= 1) return;
  c.st(pd, PlayerData::chr_word2, int16_t(0));
  c.st(pd, PlayerData::chr_byte2, uint8_t(0));
}

// The shadow's command step, once the bar is made and the shadow may act (steps 4 on); false: stop.
bool take_command(Core& c, uint32_t work, uint32_t pd) {
  // A command that isn't one of the shadow's four returns false and stays in chr_byte untouched,
  // and the command step goes on.
  const uint8_t command = c.ld(pd, PlayerData::chr_byte);
  int32_t act = -1;
  switch (command) {
    case ZT_COMMAND_PUNCH: act = kPunchAct; break;
    case ZT_COMMAND_KICK: act = kKickAct; break;
    case ZT_COMMAND_SLASH: act = kSlashAct; break;
    case ZT_COMMAND_ATTACK: act = kAttackAct; break;
    default: return false;
  }
  // The attack command goes through SetAttackActNo, while punch, kick and slash use SetActNo.
  if (command == ZT_COMMAND_ATTACK) SetAttackActNo(c, work, act);
  else SetActNo(c, work, act);
  // The command byte is cleared only once a command has been taken, so each command starts one
  // act.
  c.st(pd, PlayerData::chr_byte, ZT_COMMAND_NONE);
  return true;
}

// Turns the shadow when the opponent is more than kTurnDistance behind it.
void turn(Core& c, uint32_t work) {
  const int32_t enemy_x = c.ld(enemy_player(c, work), CharacterWork::posx);
  const int32_t x = c.ld(work, CharacterWork::posx);
  const uint8_t dir = c.ld(work, CharacterWork::direction);
  // Direction 1 looks towards +x. With the shadow at 0 facing 1, an opponent at -8001 turns it to
  // 0, but one at -8000 does not.
  const bool behind = dir == 1 ? enemy_x < x - kTurnDistance : enemy_x > x + kTurnDistance;
  if (behind) c.st(work, CharacterWork::direction, uint8_t(dir == 1 ? 0 : 1));
}

// The attack of a released button: Punch, Kick, Slash, High Slash in that order of preference.
bool release_attack(Core& c, uint32_t work, uint32_t zt) {
  int32_t act;
  // The first released button found in this order wins. Kick and Slash released together give the
  // kick act.
  if (IsOffPunch(c, zt)) act = kPunchAct;
  else if (IsOffKick(c, zt)) act = kKickAct;
  else if (IsOffSlash(c, zt)) act = kSlashAct;
  else if (IsOffHighSlash(c, zt)) act = kHighSlashAct;
  else return false;
  SetActNo(c, work, act);
  return true;
}

// The walk by ZT's held directions, seen from the shadow's facing.
void walk(Core& c, uint32_t work, uint32_t zt) {
  // With the same facing as ZT, right is forward; with opposite facings, left is forward. In
  // order: a shadow that isn't standing and has nothing held stands; forward held starts a forward
  // walk unless one is already running; a back walk already running, or no back held, keeps the
  // act; otherwise a back walk starts.
  const bool same = c.ld(zt, CharacterWork::direction) == c.ld(work, CharacterWork::direction);
  const bool right = IsRight(c, zt) != 0;
  const bool left = IsLeft(c, zt) != 0;
  const bool forward = same ? right : left;
  const bool back = same ? left : right;
  const uint32_t b = c.ld(work, CharacterWork::cancelflags);
  if ((b & kMaskStand) == 0 && !forward && !back) SetActNo(c, work, kStand);
  else if ((b & kMaskForward) != kMaskForward && forward) SetActNo(c, work, kWalkForward);
  else if ((b & kMaskBack) == kMaskBack || !back) return;
  else SetActNo(c, work, kWalkBack);
}

// The shadow's acts: their mask, their animation (the act's own number), the keep-inside bit.
void shadow_act(Core& c, uint32_t work, uint32_t mask, bool keep_inside) {
  c.st(work, CharacterWork::cancelflags, mask);
  SetChangeFrameAnimeSameActno(c, work);
  if (keep_inside) or_status(c, work, kStatusKeepInside);
}

// The bar's acts: the drawer, the animation, the place on screen.
void bar_act(Core& c, uint32_t bar, void (*drawer)(Core&, uint32_t)) {
  // The drawer is stored as a core function address, so the draw pass reaches it through drawfunc.
  // The bar's place is rewritten on every field its act runs.
  c.st(bar, CharacterWork::drawfunc, core_fn_addr(c, drawer));
  SetChangeFrameAnimeSameActno(c, bar);
  SetZTEDBARPos(c, bar);
}

}  // namespace

bool zt_gauge_exempt(Core& c, uint32_t side) {
  if (c.ld(brc_sym_g_info, GameInfo::boss.at(side)) != 1) return false;
  if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_SURVIVAL) == 0) return true;
  // sv_info holds the address of the survival record, which is loaded first and then read.
  const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
  if (c.ld(sv, SvInfo::side) == int32_t(side)) return false;
  return c.ld(sv, SvInfo::opponent_rule) != 0;
}

void ZTED_Time_Dec(Core& c, uint32_t work, int32_t n) {
  // An n of 0 drains nothing but still clamps the gauge. The command step relies on this right
  // after its drain of 1.
  drain(c, work, kTimeDrainUnit * n);
  settle_empty(c, side_data(c, work));
}

int32_t ZTED_CommandCheck(Core& c, uint32_t work) {
  // The shadow flag is set in ZT's player data on every field, even in the leave and untouched
  // acts. The bar's acts read this flag to tell whether the shadow is out.
  SetObjFlag(c, work, ZT_OBJ_SHADOW);
  const uint16_t act = c.ld(work, CharacterWork::actno);
  // In these two acts the step does nothing more: no bar is made, no command is taken and nothing
  // is drained.
  if (act == ZT_SHADOW_LEAVE || act == ZT_SHADOW_UNTOUCHED) return 0;
  // A new act 7 bar is made only when this side has no bar in act 7 or act 8. A bar in its ready
  // act 9 doesn't count, so a second bar appears beside it.
  if (SearchEffectWorkActno(c, work, ZT_KIND_DRILL, kBarAct) == 0 &&
      SearchEffectWorkActno(c, work, ZT_KIND_DRILL, kBarOverheat) == 0)
    EffectCreate_ActNo(c, work, ZT_KIND_DRILL, 0, kBarAct);
  const uint32_t zt = side_player(c, work);
  const player_data_addr pd = player_data(c, zt);
  // Commands are taken before the busy check, so a pending command cuts into a running attack. A
  // taken command also skips the drain.
  if (take_command(c, work, pd)) return 0;
  const int16_t actwork = c.ld(work, CharacterWork::actwork);
  if (actwork & kLeaveRequest) {
    c.st(work, CharacterWork::actwork, int16_t(actwork & ~kLeaveRequest));
    SetAttackActNo(c, work, ZT_SHADOW_LEAVE);
    return 0;
  }
  // If ZT is struck or guarding, the shadow leaves through an attack act.
  if (c.ld(zt, CharacterWork::status) & (STATUS_DAMAGED | STATUS_GUARDING)) {
    SetAttackActNo(c, work, ZT_SHADOW_LEAVE);
    return 0;
  }
  // A busy shadow skips the referee check, the drain, the turn and the walk for this field.
  if (c.ld(work, CharacterWork::cancelflags) & kMaskBusy) return 0;
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) != kRefereeFighting) {
    SetActNo(c, work, ZT_SHADOW_LEAVE);
    return 0;
  }
  // The gauge drains 1 a field and is then clamped. A gauge of 1 reaches 0 and the shadow leaves;
  // a gauge of 2 reaches 1 and it stays.
  drain(c, work, 1);
  ZTED_Time_Dec(c, work, 0);
  if (c.ld(pd, PlayerData::chr_word2) == 0) {
    SetActNo(c, work, ZT_SHADOW_LEAVE);
    return 0;
  }
  // The turn comes before the attack and the walk, so the walk's forward and back already use the
  // new facing.
  turn(c, work);
  if (release_attack(c, work, zt)) return 0;
  walk(c, work, zt);
  return 0;
}

void ZTED_ColliCheck(Core& c, uint32_t work) {
  // The untouched act ignores hits, and a field without damage does nothing.
  if (c.ld(work, CharacterWork::actno) == ZT_SHADOW_UNTOUCHED || c.ld(work, CharacterWork::damageflag) == 0) return;
  const uint32_t flags = c.ld(work, CharacterWork::hitrec.at(0));
  // Only the low 16 bits of the second hit record word are passed on as the level.
  const int32_t level = int32_t(c.ld(work, CharacterWork::hitrec.at(1)) & 0xFFFF);
  RequestHit(c, work, flags, level, 0);
  SetAttackActNo(c, work, ZT_SHADOW_LEAVE);
  drain(c, work, kHitDrain);
  settle_empty(c, side_data(c, work));
}

// The standing act stops horizontal movement on every field.
void ZTEDAct_0(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, kMaskStand);
  SetChangeFrameAnimeSameActno(c, work);
  c.st(work, CharacterWork::xspeed, 0);
  or_status(c, work, kStatusKeepInside);
}
void ZTEDAct_1(Core& c, uint32_t work) { shadow_act(c, work, kMaskForward, true); }
void ZTEDAct_2(Core& c, uint32_t work) { shadow_act(c, work, kMaskBack, true); }
void ZTEDAct_3(Core& c, uint32_t work) {
  shadow_act(c, work, kMaskBusy, false);
  EndtoStand(c, work);
}
void ZTEDAct_4(Core& c, uint32_t work) {
  shadow_act(c, work, kMaskBusy, true);
  // When its animation ends, the kick hands over to the follow act, act 5.
  EndtoAction(c, work, kKickFollow);
}
void ZTEDAct_5(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, kMaskBusy);
  SetChangeFrameAnimeSameActno(c, work);
  if (c.ld(work, CharacterWork::status) & (STATUS_EDGE | kStatusWallFar)) SetAttackActNo(c, work, kWallAct);
  else if (c.ld(work, CharacterWork::acttime) >= kKickFollowTime) SetActNoNext(c, work, kKickEnd);
  or_status(c, work, kStatusKeepInside);
}
void ZTEDAct_6(Core& c, uint32_t work) {
  shadow_act(c, work, kMaskBusy, true);
  EndtoStand(c, work);
}
void ZTEDAct_7(Core& c, uint32_t work) {
  shadow_act(c, work, kMaskBusy, false);
  EndtoStand(c, work);
}
void ZTEDAct_8(Core& c, uint32_t work) {
  shadow_act(c, work, kMaskBusy, false);
  EndtoStand(c, work);
}
void ZTEDAct_Attack2Eliminate(Core& c, uint32_t work) {
  shadow_act(c, work, kMaskBusy, false);
  EndtoEliminate(c, work);
}
void ZTEDAct_BigFace(Core& c, uint32_t work) {
  shadow_act(c, work, kMaskBusy, false);
  // This sets the 512 x 512 texture size before the act's animation end eliminates the shadow.
  c.st(work, CharacterWork::texsize, kBigFaceTexture);
  EndtoEliminate(c, work);
}

void ZTEDBARDrawSub(Core& c, uint32_t bar, uint32_t colour) {
  SetBlendingMode(c, c.ld(bar, CharacterWork::blendmode));
  // s is +1 for side 0 and -1 for side 1, so side 1's gauge grows leftwards from its right end.
  // For side 1 at centre 550 with a gauge of 300, it runs from 614 to 550.
  const int32_t s = side_of(c, bar) == 0 ? 1 : -1;
  const int32_t cx = core_div_s32(c.ld(bar, CharacterWork::posx), 100);
  int32_t cy = core_div_s32(c.ld(bar, CharacterWork::posy), 100);
  // A margin of 0 means no display offset, and then the bar isn't raised at all.
  const int32_t offset = c.ld(brc_sym_userinfo, UserInfo::margin.at(0));
  if (offset != 0) cy += offset - kOffsetRaise;
  const int32_t gauge = c.ld(side_data(c, bar), PlayerData::chr_word2);
  // The division truncates: 599 gives 599 x 128 / 600 = 127 pixels.
  const int32_t length = core_div_s32(gauge * kBarLength, ZT_GAUGE_FULL);
  const int32_t prio = c.ld(bar, CharacterWork::priority);
  // For side 0 at centre 90 and y 100, the gauge box spans x 26 to 26 + length and y 90 to 92. The
  // black frame spans x 25 to 156 and y 89 to 93 at priority + 1.
  const int32_t left = cx - 64 * s;
  polydraw_FBox(c, colour, ee_fpu_cvt_s_w(left), ee_fpu_cvt_s_w(cy - 10), ee_fpu_cvt_s_w(left + s * length),
                ee_fpu_cvt_s_w(cy - 8), ee_fpu_cvt_s_w(prio));
  polydraw_FBox(c, kFrameColour, ee_fpu_cvt_s_w(cx - 65 * s), ee_fpu_cvt_s_w(cy - 11), ee_fpu_cvt_s_w(cx + 66 * s),
                ee_fpu_cvt_s_w(cy - 7), ee_fpu_cvt_s_w(prio + 1));
}
void ZTEDBARDraw(Core& c, uint32_t bar) { ZTEDBARDrawSub(c, bar, kBarColour); }
void ZTEDBARDrawOverheat(Core& c, uint32_t bar) { ZTEDBARDrawSub(c, bar, kOverheatColour); }
void ZTEDBARDrawReady(Core& c, uint32_t bar) { ZTEDBARDrawSub(c, bar, kReadyColour); }

void SetZTEDBARPos(Core& c, uint32_t bar) {
  c.st(bar, CharacterWork::posy, kBarY);
  c.st(bar, CharacterWork::drawflags, c.ld(bar, CharacterWork::drawflags) | DRAW_SCREEN);
  // The y and the screen-space flag are the same for both sides; only x depends on the side.
  c.st(bar, CharacterWork::posx, side_of(c, bar) == 0 ? kBarX0 : kBarX1);
}

void ZTEDBAR(Core& c, uint32_t bar) {
  bar_act(c, bar, ZTEDBARDraw);
  const uint32_t pd = side_data(c, bar);
  // Both moves are queued with SetActNoNext, so the bar stays in act 7 for the field in which the
  // gauge hits 0.
  if (c.ld(pd, PlayerData::chr_word2) == 0) SetActNoNext(c, bar, kBarOverheat);
  // Without the shadow flag from this field's command step, the bar heads for its ready act.
  if ((c.ld(pd, PlayerData::objflags) & ZT_OBJ_SHADOW) == 0) SetActNoNext(c, bar, kBarReady);
}
void ZTEDBAR_Overheat(Core& c, uint32_t bar) {
  bar_act(c, bar, ZTEDBARDrawOverheat);
  // The overheat bar waits for the ready byte, whatever the gauge is.
  if (c.ld(side_data(c, bar), PlayerData::chr_byte2) != 0) SetActNoNext(c, bar, kBarReady);
}
void ZTEDBAR_Ready(Core& c, uint32_t bar) {
  bar_act(c, bar, ZTEDBARDrawReady);
  const uint32_t pd = side_data(c, bar);
  // Once ZT is ready again, or the shadow is out, the ready bar ends. The command step then makes
  // a fresh act 7 bar.
  if (c.ld(pd, PlayerData::chr_byte2) != 0 || (c.ld(pd, PlayerData::objflags) & ZT_OBJ_SHADOW) != 0)
    EndtoEliminate(c, bar);
}

namespace {
// The time drain, the command step and the draw helper are registered with their own signatures;
// every other entry is registered as an ActFn.
const core_fn_def kFunctions[] = {
    CORE_FN(ZTED_Time_Dec, 0),                        CORE_FN(ZTED_CommandCheck, 0),
    CORE_FN(ZTEDBARDrawSub, 0),                       CORE_FN_AS(ActFn, ZTED_ColliCheck, 0),
    CORE_FN_AS(ActFn, ZTEDAct_0, 0),                  CORE_FN_AS(ActFn, ZTEDAct_1, 0),
    CORE_FN_AS(ActFn, ZTEDAct_2, 0),                  CORE_FN_AS(ActFn, ZTEDAct_3, 0),
    CORE_FN_AS(ActFn, ZTEDAct_4, 0),                  CORE_FN_AS(ActFn, ZTEDAct_5, 0),
    CORE_FN_AS(ActFn, ZTEDAct_6, 0),                  CORE_FN_AS(ActFn, ZTEDAct_7, 0),
    CORE_FN_AS(ActFn, ZTEDAct_8, 0),                  CORE_FN_AS(ActFn, ZTEDAct_Attack2Eliminate, 0),
    CORE_FN_AS(ActFn, ZTEDAct_BigFace, 0),            CORE_FN_AS(ActFn, ZTEDBAR, 0),
    CORE_FN_AS(ActFn, ZTEDBAR_Overheat, 0),           CORE_FN_AS(ActFn, ZTEDBAR_Ready, 0),
    CORE_FN_AS(ActFn, ZTEDBARDraw, 0),                CORE_FN_AS(ActFn, ZTEDBARDrawReady, 0),
    CORE_FN_AS(ActFn, ZTEDBARDrawOverheat, 0),        CORE_FN_AS(ActFn, SetZTEDBARPos, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_zt_shadow = kFunctions;

// VE's acts, one function per act of his ActionTable, each showing the animation of its own act
// number: the entries, wins, loss and taunts, the guard special and the throw, the four formations
// that set the balls' targets, the charge (held while the button is, counting into the ball charge)
// and its shot, the summersault, the warp, the dives, the two supers, and the instant kill: the
// attack, the hit callback that sends the victim into its reaction, the step back, the wait that names
// the point the victim flies to, the finishing shot, and the victim's damage callback.
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/damage.h"
#include "game/battle/hits.h"
#include "game/battle/objects.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/rows/ve.h"
#include "game/chars/ve.h"
#include "game/chars/ve_actions.h"
#include "game/draw/packet.h"

namespace {

constexpr uint32_t kHit = 0x80000;            // attackflags: the act's attack connected
constexpr uint32_t kVictimStatus = STATUS_NO_HIT;
constexpr uint8_t kVictimInvincible = 10;
constexpr uint8_t kSkyCharge = 48;            // the boss's air super charges its balls while rising
constexpr int32_t kTgReach = 17999;           // the TG strike's follow-up reach (throw distance)
constexpr int32_t kSummerTop = -899;          // the summersault's rise slows to this
constexpr int32_t kAppearLift = 30000;        // the warp without a ball: this far up
constexpr int32_t kFarOut = 32000;            // after the kill's hit, VE steps back from beyond this
constexpr int32_t kKillAhead = 40000, kKillUp = 15000, kUnitsPerPixel = 100;
constexpr int16_t kVictimWait = -1;           // the victim's down timer while VE waits

// The act numbers (and animations) the acts go on to.
constexpr int32_t kActSummer2 = 85, kActSummer3 = ACT_KEEP_XSPEED | 86, kActSummer4 = 87;
constexpr int32_t kActTg3 = 99, kActAppear = 104;
constexpr int32_t kActDiveLand = 116, kActDive2Land = 115;
constexpr int32_t kActShot = 109, kActShot2 = 152;
constexpr int32_t kActSkyLand = 0xA7;
constexpr int32_t kActKillHit = 0xA1, kActBackStep = 0x6A, kActWait = 0x6B, kActFinish = 0xA5;

// The victims' reaction acts of the instant kill by character id 0..18 (the module's data).
constexpr auto kKillActBytes = le_bytes(std::array<uint16_t, 19>{0, 0xC0, 0xA1, 0xA8, 0xA2, 0xA1, 0xA7, 0xBE, 0x9A, 0x9C,
                                                                 0xB8, 0x8B, 0xB0, 0xA4, 0xA3, 0xA2, 0x8E, 0x93, 0x93});

// The hit record's level word, read as the game reads it.
constexpr AttackAttr::view<int16_t> kHitLevel{4};

void clear_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~bits);
}
bool is_boss(Core& c, uint32_t work) { return boss_of(c, work) == 1; }
void set_charge(Core& c, uint32_t work, uint8_t n) { c.st(player_data(c, work), VE_BALL_CHARGE, n); }
work_addr victim_of(Core& c, uint32_t work) { return c.ld(player_data(c, work), PlayerData::enemy); }

// A busy act that shows its animation, then `next` (stand or an act).
void busy(Core& c, uint32_t work, int32_t anime, int32_t next = ACT_STAND) {
  act_prelude(c, work, false);
  act_phase_ground(c, work, anime, next);
}
void landing(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  act_phase_land(c, work, anime);
}
void dive(Core& c, uint32_t work, int32_t anime, int32_t land) {
  act_prelude(c, work, false);
  act_phase_drop(c, work, anime, land);
}
void win(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  act_win(c, work, anime);
}
// A formation: its balls' targets follow VE every field.
void formation(Core& c, uint32_t work, int32_t anime, uint32_t k) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, anime);
  SetVEBallTarget(c, work, VEFormations::formation.at(k).in(brc_sym_VEFormations));
  EndtoStand(c, work);
}

// The charge: after its animation, held while the button is and the charge (read signed) has not
// wrapped; the boss version keeps the charge it had and loses it at the release.
void charge(Core& c, uint32_t work, int32_t anime, row_test held, int32_t shot) {
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, anime) && !is_boss(c, work)) set_charge(c, work, 0);
  if (IsActEnd(c, work) == 0) return;
  const uint8_t n = c.ld(player_data(c, work), VE_BALL_CHARGE);
  if (held(c, work) != 0 && int8_t(n) >= 0) {
    set_charge(c, work, uint8_t(n + 1));
    return;
  }
  if (is_boss(c, work)) set_charge(c, work, 0);
  SetActNoNext(c, work, shot);
}
void charge_shot(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  if (is_boss(c, work)) set_charge(c, work, 0);
  SetChangeFrameAnime(c, work, anime);
  EndtoStand(c, work);
}

}  // namespace

void VEAct_EntryA_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 92);
}
void VEAct_EntryA_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 93);
}
void VEAct_EntryB_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 94);
}
void VEAct_EntryB_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 95);
}
void VEAct_EntryC_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 110);
}
void VEAct_EntryC_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 111);
}
void VEAct_WinA(Core& c, uint32_t work) { win(c, work, 100); }
void VEAct_WinB(Core& c, uint32_t work) { win(c, work, 82); }
void VEAct_Lose(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_lose(c, work);
}
void VEAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 80, taunt_kind::EXCITE); }
void VEAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 155, taunt_kind::EXCITE); }
void VEAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 81, taunt_kind::RESPECT); }
void VEAct_Throw(Core& c, uint32_t work) { act_throw(c, work, 117); }
void VEAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_guard_special(c, work, VE_ACT_GUARD_SPECIAL);
}

void VEAct_HW1_BALLTHROW(Core& c, uint32_t work) { formation(c, work, 90, 0); }
void VEAct_HW1_BALLTHROW2(Core& c, uint32_t work) { formation(c, work, 101, 1); }
void VEAct_HW1_BALLTHROW3(Core& c, uint32_t work) { formation(c, work, 102, 2); }
void VEAct_HW1_BALLTHROW4(Core& c, uint32_t work) { formation(c, work, 103, 3); }

void VEAct_HW2_TUKI(Core& c, uint32_t work) { charge(c, work, 96, IsHoldSlash, kActShot); }
void VEAct_HW2_TUKISHOOT(Core& c, uint32_t work) { charge_shot(c, work, kActShot); }
void VEAct_HW2_TUKI2(Core& c, uint32_t work) { charge(c, work, 151, IsHoldHighSlash, kActShot2); }
void VEAct_HW2_TUKISHOOT2(Core& c, uint32_t work) { charge_shot(c, work, kActShot2); }

void VEAct_HW3_MASSE(Core& c, uint32_t work) { busy(c, work, 83); }
void VEAct_HW3_MASSE2(Core& c, uint32_t work) { busy(c, work, 153); }

void VEAct_HW4_SUMMER_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 84);
  SetJumpControl(c, work);
  EndtoAction(c, work, kActSummer2);
}
void VEAct_HW4_SUMMER_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_phase_rise(c, work, kActSummer2, kActSummer3, kSummerTop);
}
void VEAct_HW4_SUMMER_3(Core& c, uint32_t work) { dive(c, work, 86, kActSummer4); }
void VEAct_HW4_SUMMER_4(Core& c, uint32_t work) { landing(c, work, kActSummer4); }

void VEAct_HW5_WARP(Core& c, uint32_t work) { busy(c, work, 91, kActAppear); }
// The warp's end: VE appears where his ball is, or high above where he was.
void VEAct_HW5_APPEAR(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, kActAppear)) {
    const uint32_t ball = SearchBall(c, work);
    if (ball != 0) {
      c.st(work, CharacterWork::posx, c.ld(ball, CharacterWork::posx));
      c.st(work, CharacterWork::posy, c.ld(ball, CharacterWork::posy));
    } else {
      c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) - kAppearLift);
    }
  }
  SetJumpControl(c, work);
  EndtoDrop(c, work);
}

void VEAct_HW6_TG_1(Core& c, uint32_t work) { busy(c, work, 97); }
// The TG strike: once the animation marks it, a near enough enemy takes the follow-up at once.
void VEAct_HW6_TG_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 98);
  if (IsActEnd(c, work) == 0 && c.ld(work, CharacterWork::actflags) != 0 && GetThrowDist(c) <= kTgReach)
    SetActNoNext(c, work, kActTg3);
  EndtoAction(c, work, kActTg3);
}
void VEAct_HW6_TG_3(Core& c, uint32_t work) { busy(c, work, kActTg3); }

void VEAct_HW7_DIVE(Core& c, uint32_t work) { dive(c, work, 88, kActDiveLand); }
void VEAct_HW7_DIVE_2(Core& c, uint32_t work) { dive(c, work, 89, kActDive2Land); }
void VEAct_HW7_DIVE2(Core& c, uint32_t work) { dive(c, work, 114, kActDive2Land); }
void VEAct_HW7_DIVE2_Land(Core& c, uint32_t work) { landing(c, work, kActDive2Land); }
void VEAct_HW7_DIVE_Land(Core& c, uint32_t work) { landing(c, work, kActDiveLand); }

void VEAct_SHW1_SHOOT(Core& c, uint32_t work) { busy(c, work, 112); }
// The air super: the boss version's balls charge to 48 while VE rises.
void VEAct_SHW2_SKYSHOT(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 1);
  const bool boss = is_boss(c, work);
  if (SetChangeFrameAnime(c, work, 166)) set_charge(c, work, boss ? kSkyCharge : 0);
  if (boss) set_charge(c, work, c.ld(work, CharacterWork::yspeed) < 0 ? kSkyCharge : 0);
  SetLandBreakActno(c, work, kActSkyLand);
}
void VEAct_SHW2_SKYSHOTLand(Core& c, uint32_t work) { busy(c, work, kActSkyLand); }

void VEAct_OVERKILLMODE(Core& c, uint32_t work) {
  clear_status(c, work, STATUS_CROUCH);
  act_overkill_mode(c, work, VE_ACT_MODE, 0);
}

// The instant kill: its hit goes to the callback; once it has connected (and the animation has not
// marked otherwise) VE goes on to the hit's act.
void VEAct_ITIGEKI(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  c.st(player_data(c, work), PlayerData::hitcallback, core_fn_addr(c, VE_ITIGEKI_InterruptProc));
  SetAnten(c, work, 0);
  if (act_itigeki_start(c, work, VE_ACT_KILL)) c.st(work, CharacterWork::stopkind, uint8_t(0));
  if ((c.ld(work, CharacterWork::attackflags) & kHit) != 0 && c.ld(work, CharacterWork::actflags) == 0)
    SetActNoNext(c, work, kActKillHit);
  EndtoStand(c, work);
}

int32_t VE_ITIGEKI_InterruptProc(Core& c, uint32_t work) {
  const work_addr victim = victim_of(c, work);
  const uint16_t act = c.ld(brc_sym_VEKillActs, VEKillActs::act.at(c.ld(victim, CharacterWork::idno)));
  SetActNoNext(c, victim, act);
  c.st(c.ld(victim, CharacterWork::player), PlayerData::invincible, kVictimInvincible);
  c.st(victim, CharacterWork::damageflag, uint8_t(0));
  c.st(victim, CharacterWork::actwork, int16_t(0));
  c.st(victim, CharacterWork::status, c.ld(victim, CharacterWork::status) | kVictimStatus);
  return 0;
}

// After the kill's hit: from far out VE steps back before he waits.
void VEAct_ITIGEKI2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  SetChangeFrameAnime(c, work, kActKillHit);
  if (IsActEnd(c, work) != 0) {
    const int32_t x = c.ld(work, CharacterWork::posx);
    const bool far = c.ld(work, CharacterWork::direction) == 1 ? x > kFarOut : x < -kFarOut;
    if (far) SetActNoNext(c, work, kActBackStep);
  }
  EndtoAction(c, work, kActWait);
}

void VEAct_ITIGEKI_BackStep(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  act_phase_drop(c, work, kActBackStep, kActWait);
}

// The wait: VE names the point 400 pixels ahead and 150 up that the victim flies to, and fires once
// the victim has arrived, stopped and surrounded itself with his balls.
void VEAct_ITIGEKI_Wait(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  const work_addr victim = victim_of(c, work);
  if (SetChangeFrameAnime(c, work, kActWait)) {
    c.st(c.ld(victim, CharacterWork::player), PlayerData::downtime, kVictimWait);
    const int32_t ahead = GetXMove(c, work, kKillAhead);
    const player_data_addr pd = player_data(c, work);
    c.st(pd, VE_KILL_X, int16_t(core_div_s32(c.ld(work, CharacterWork::posx) + ahead, kUnitsPerPixel)));
    c.st(pd, VE_KILL_Y, int16_t(core_div_s32(c.ld(work, CharacterWork::posy) - kKillUp, kUnitsPerPixel)));
  }
  if (IsActEnd(c, work) == 0) return;
  const bool still = c.ld(victim, CharacterWork::xspeed) == 0 && c.ld(victim, CharacterWork::yspeed) == 0;
  if (still && c.ld(victim, CharacterWork::actwork) != 0) SetActNoNext(c, work, kActFinish);
}

void VEAct_ITIGEKI_Shot(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  act_phase_ground(c, work, kActFinish, ACT_STAND);
}

// The victim struck while in its reaction: the hit's damage, and unless that ends the round the hit
// itself.
int32_t VEItigekiDamageInterrupt(Core& c, uint32_t work, uint32_t record, int32_t slot) {
  if (PlayerDamage(c, work, c.ld(record, AttackAttr::damage), record) != 0) return 0;
  const uint32_t flags = c.ld(record, AttackAttr::animeflags);
  const int16_t level = c.ld(record, kHitLevel);
  RequestHit(c, work, flags, level, slot);
  return 1;
}

namespace {
// VE's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_VE, {"VEActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, VEAct_EntryA_1, 0),         CORE_FN_AS(ActFn, VEAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, VEAct_EntryB_1, 0),         CORE_FN_AS(ActFn, VEAct_EntryB_2, 0),
    CORE_FN_AS(ActFn, VEAct_EntryC_1, 0),         CORE_FN_AS(ActFn, VEAct_EntryC_2, 0),
    CORE_FN_AS(ActFn, VEAct_WinA, 0),             CORE_FN_AS(ActFn, VEAct_WinB, 0),
    CORE_FN_AS(ActFn, VEAct_Lose, 0),             CORE_FN_AS(ActFn, VEAct_LongHair1, 0),
    CORE_FN_AS(ActFn, VEAct_LongHair2, 0),        CORE_FN_AS(ActFn, VEAct_LongHair3, 0),
    CORE_FN_AS(ActFn, VEAct_Throw, 0),            CORE_FN_AS(ActFn, VEAct_DA1, 0),
    CORE_FN_AS(ActFn, VEAct_HW1_BALLTHROW, 0),    CORE_FN_AS(ActFn, VEAct_HW1_BALLTHROW2, 0),
    CORE_FN_AS(ActFn, VEAct_HW1_BALLTHROW3, 0),   CORE_FN_AS(ActFn, VEAct_HW1_BALLTHROW4, 0),
    CORE_FN_AS(ActFn, VEAct_HW2_TUKI, 0),         CORE_FN_AS(ActFn, VEAct_HW2_TUKISHOOT, 0),
    CORE_FN_AS(ActFn, VEAct_HW2_TUKI2, 0),        CORE_FN_AS(ActFn, VEAct_HW2_TUKISHOOT2, 0),
    CORE_FN_AS(ActFn, VEAct_HW3_MASSE, 0),        CORE_FN_AS(ActFn, VEAct_HW3_MASSE2, 0),
    CORE_FN_AS(ActFn, VEAct_HW4_SUMMER_1, 0),     CORE_FN_AS(ActFn, VEAct_HW4_SUMMER_2, 0),
    CORE_FN_AS(ActFn, VEAct_HW4_SUMMER_3, 0),     CORE_FN_AS(ActFn, VEAct_HW4_SUMMER_4, 0),
    CORE_FN_AS(ActFn, VEAct_HW5_WARP, 0),         CORE_FN_AS(ActFn, VEAct_HW5_APPEAR, 0),
    CORE_FN_AS(ActFn, VEAct_HW6_TG_1, 0),         CORE_FN_AS(ActFn, VEAct_HW6_TG_2, 0),
    CORE_FN_AS(ActFn, VEAct_HW6_TG_3, 0),         CORE_FN_AS(ActFn, VEAct_HW7_DIVE, 0),
    CORE_FN_AS(ActFn, VEAct_HW7_DIVE_2, 0),       CORE_FN_AS(ActFn, VEAct_HW7_DIVE2, 0),
    CORE_FN_AS(ActFn, VEAct_HW7_DIVE2_Land, 0),   CORE_FN_AS(ActFn, VEAct_HW7_DIVE_Land, 0),
    CORE_FN_AS(ActFn, VEAct_SHW1_SHOOT, 0),       CORE_FN_AS(ActFn, VEAct_SHW2_SKYSHOT, 0),
    CORE_FN_AS(ActFn, VEAct_SHW2_SKYSHOTLand, 0), CORE_FN_AS(ActFn, VEAct_OVERKILLMODE, 0),
    CORE_FN_AS(ActFn, VEAct_ITIGEKI, 0),          CORE_FN_AS(ActFn, VEAct_ITIGEKI2, 0),
    CORE_FN_AS(ActFn, VEAct_ITIGEKI_BackStep, 0), CORE_FN_AS(ActFn, VEAct_ITIGEKI_Wait, 0),
    CORE_FN_AS(ActFn, VEAct_ITIGEKI_Shot, 0),     CORE_FN_AS(CheckFn, VE_ITIGEKI_InterruptProc, 0),
    CORE_FN_AS(OnDamageFn, VEItigekiDamageInterrupt, 0),
};
// The entries of VE's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits.
constexpr core_act kActs[] = {
    {0x50, VEAct_LongHair1},      {0x51, VEAct_LongHair2},       {0x52, VEAct_WinB},
    {0x53, VEAct_HW3_MASSE},      {0x54, VEAct_HW4_SUMMER_1},    {0x55, VEAct_HW4_SUMMER_2},
    {0x56, VEAct_HW4_SUMMER_3},   {0x57, VEAct_HW4_SUMMER_4},    {0x58, VEAct_HW7_DIVE},
    {0x59, VEAct_HW7_DIVE_2},     {0x5A, VEAct_HW1_BALLTHROW},   {0x5B, VEAct_HW5_WARP},
    {0x5C, VEAct_EntryA_1},       {0x5D, VEAct_EntryA_2},        {0x5E, VEAct_EntryB_1},
    {0x5F, VEAct_EntryB_2},       {0x60, VEAct_HW2_TUKI},        {0x61, VEAct_HW6_TG_1},
    {0x62, VEAct_HW6_TG_2},       {0x63, VEAct_HW6_TG_3},        {0x64, VEAct_WinA},
    {0x65, VEAct_HW1_BALLTHROW2}, {0x66, VEAct_HW1_BALLTHROW3},  {0x67, VEAct_HW1_BALLTHROW4},
    {0x68, VEAct_HW5_APPEAR},     {0x69, VEAct_OVERKILLMODE},    {0x6A, VEAct_ITIGEKI_BackStep},
    {0x6B, VEAct_ITIGEKI_Wait},   {0x6C, VEAct_ITIGEKI},         {0x6D, VEAct_HW2_TUKISHOOT},
    {0x6E, VEAct_EntryC_1},       {0x6F, VEAct_EntryC_2},        {0x70, VEAct_SHW1_SHOOT},
    {0x71, VEAct_DA1},            {0x72, VEAct_HW7_DIVE2},       {0x73, VEAct_HW7_DIVE2_Land},
    {0x74, VEAct_HW7_DIVE_Land},  {0x75, VEAct_Throw},           {0x97, VEAct_HW2_TUKI2},
    {0x98, VEAct_HW2_TUKISHOOT2}, {0x99, VEAct_HW3_MASSE2},      {0x9B, VEAct_LongHair3},
    {0xA1, VEAct_ITIGEKI2},       {0xA5, VEAct_ITIGEKI_Shot},    {0xA6, VEAct_SHW2_SKYSHOT},
    {0xA7, VEAct_SHW2_SKYSHOTLand},
};
const core_act_table kActTables[] = {{"VEActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data(), {brc_sym_VEKillActs, kKillActBytes.data(), uint32_t(kKillActBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_ve_acts = kFunctions;
const std::span<const core_act_table> brc_acts_ve_acts = kActTables;
const std::span<const core_data> brc_data_ve_acts = kData;

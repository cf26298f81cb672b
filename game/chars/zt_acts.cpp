// ZT's acts, one function per act of its ActionTable, each showing the animation of its own act
// number. Most are thin (the animation does the work); the dive ends at a wall it faces or after
// its time, the flight damps its speeds by height, the HW6 hold counts its fields, the command grab
// scatters pieces while its animation marks it, and the instant kill holds the opponent at ZT's hold
// point.
#include "game/battle/action_checks.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/movement.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/zt.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/runtime/frame.h"

namespace {

constexpr uint32_t kStatusWallFar = 0x2000;          // the other wall-contact bit beside STATUS_EDGE
constexpr uint32_t kStatusHold = 0x100000;          // kept by the HW6 hold acts every field
constexpr uint32_t kStatusHeld = 0x400000;          // the held opponent's
constexpr uint32_t kFlightMask = 0xC13F;            // the flight's interrupt mask
constexpr int16_t kDiveTurnBack = 50;               // the dive can turn back at a wall from here ...
constexpr int16_t kDiveLast = 240;                  // ... and turns back here at the latest
constexpr int32_t kDiveBack = 89;
constexpr int32_t kLandJump = ACT_ENTRY | 21;       // the common landing, busy at once
constexpr int32_t kFlightStartSpeed = -800;
constexpr int32_t kFlightGravity = 70;
constexpr int32_t kFlightPush = 70;                 // forward or back per field held
constexpr int32_t kFlightRise = 40;                 // up held
constexpr int32_t kFlightSink = 100;                // down held
constexpr int32_t kFlightHigh = -50000, kFlightMiddle = -40000;  // the height bands' edges
constexpr int32_t kFlightHighLift = -25, kFlightMiddleLift = -40, kFlightLowLift = -55;
constexpr int32_t kFlightYDamping = 25, kFlightXDamping = 15;  // a 25th and a 15th off every field
constexpr int16_t kFlightLast = 99;                 // after this many fields the flight drops
constexpr int32_t kFlightEnd = ACT_KEEP_XSPEED | ACT_DROP;
constexpr int16_t kHoldLimit = 120;                 // counted HW6 fields before the finish
constexpr int32_t kEntryX = -8000;                  // the third entry stands 80 pixels behind the centre
constexpr int32_t kHoldDrop = 12000;                // the held opponent hangs 120 pixels below the point
constexpr int32_t kUnitsPerPixel = 100;
constexpr int32_t kKillFace = 96;
constexpr uint32_t kAttackHit = 0x80000;           // attackflags: this act's attack has hit

void set_status(Core& c, uint32_t work, uint32_t bits, bool on) {
  const uint32_t s = c.ld(work, CharacterWork::status);
  c.st(work, CharacterWork::status, on ? s | bits : s & ~bits);
}

// A busy act that shows its animation, then `next` (stand or an act value).
void busy(Core& c, uint32_t work, int32_t anime, int32_t next) {
  act_prelude(c, work, false);
  act_phase_ground(c, work, anime, next);
}
// A busy act in the air that lands in `land`.
void drop(Core& c, uint32_t work, int32_t anime, int32_t land) {
  act_prelude(c, work, false);
  act_phase_drop(c, work, anime, land);
}
// The grab's acts: the attack spent, the animation decides the end.
void grab(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  set_status(c, work, STATUS_NO_ATTACK, true);
  SetChangeFrameAnime(c, work, anime);
}

// The HW6 hold acts: their follow-up check stored, the hold bit kept, one more counted field; past
// the limit the finish.
void hold_count(Core& c, uint32_t work) {
  const player_data_addr pd = player_data(c, work);
  const int16_t n = int16_t(c.ld(pd, PlayerData::chr_word) + 1);
  c.st(pd, PlayerData::chr_word, n);
  if (uint16_t(n) > uint16_t(kHoldLimit)) SetAttackActNo(c, work, ZT_ACT_HW6_END);
}
void hold_turn(Core& c, uint32_t work, int32_t anime, row_test lean) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, anime);
  c.st(player_data(c, work), PlayerData::ex_check, core_fn_addr(c, ZTHW6ExCommandCheck2));
  set_status(c, work, kStatusHold, true);
  if (!lean(c, work)) SetActNoNext(c, work, ZT_ACT_HW6_HOLD);
  hold_count(c, work);
}

// The flight's damping: a lift by height band, then a 25th of the y speed and a 15th of the x
// speed off (truncating toward zero), a slow x speed stopped.
void flight_damping(Core& c, uint32_t work) {
  const int32_t y = c.ld(work, CharacterWork::posy);
  const int32_t lift = y < kFlightHigh ? kFlightHighLift : y < kFlightMiddle ? kFlightMiddleLift : kFlightLowLift;
  const int32_t v = c.ld(work, CharacterWork::yspeed) + lift;
  c.st(work, CharacterWork::yspeed, v - core_div_s32(v, kFlightYDamping));
  const int32_t x = c.ld(work, CharacterWork::xspeed);
  int32_t slowed = x - core_div_s32(x, kFlightXDamping);
  if (slowed > -kFlightXDamping && slowed < kFlightXDamping) slowed = 0;
  c.st(work, CharacterWork::xspeed, slowed);
}

// The instant kill's hold (ZTItigeki_SetEnemyPos's body, which the kill acts also run inline).
uint32_t hold_enemy(Core& c, uint32_t work) {
  const uint32_t point = Get_GCLExNo(c, work, 0);
  if (point == 0) return 0;
  const work_addr enemy = c.ld(player_data(c, work), PlayerData::enemy);
  c.st(enemy, CharacterWork::xspeed, 0);
  c.st(enemy, CharacterWork::yspeed, 0);
  set_status(c, enemy, kStatusHeld, true);
  const int32_t step = c.ld(work, CharacterWork::direction) == 1 ? -kUnitsPerPixel : kUnitsPerPixel;
  const int32_t px = c.ld(point, GclEntry::x);
  const int32_t py = c.ld(point, GclEntry::y);
  c.st(enemy, CharacterWork::posx, c.ld(work, CharacterWork::posx) + step * px);
  c.st(enemy, CharacterWork::posy, c.ld(work, CharacterWork::posy) + kUnitsPerPixel * py + kHoldDrop);
  return point;
}

work_addr enemy_of(Core& c, uint32_t work) { return c.ld(player_data(c, work), PlayerData::enemy); }

}  // namespace

uint32_t ZTItigeki_SetEnemyPos(Core& c, uint32_t work) { return hold_enemy(c, work); }

void ZTAct_HW1_ED(Core& c, uint32_t work) { busy(c, work, 85, ACT_STAND); }
void ZTAct_HW1_EDBack(Core& c, uint32_t work) { busy(c, work, 86, ACT_STAND); }
void ZTAct_HW2_DR(Core& c, uint32_t work) { busy(c, work, 87, ACT_STAND); }
void ZTAct_HW2_DR2(Core& c, uint32_t work) { busy(c, work, 113, ACT_STAND); }
void ZTAct_SKY_DR(Core& c, uint32_t work) { drop(c, work, 161, 163); }
void ZTAct_SKY_DR2(Core& c, uint32_t work) { drop(c, work, 162, 163); }
void ZTAct_SKY_DRLand(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_phase_land(c, work, 163);
}
void ZTAct_HW4(Core& c, uint32_t work) { busy(c, work, 98, ACT_STAND); }

void ZTAct_HW3Fall(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  set_status(c, work, STATUS_CROUCH_TOO, false);
  SetChangeFrameAnime(c, work, 88);
  const int16_t t = c.ld(work, CharacterWork::acttime);
  if (t >= kDiveTurnBack) {
    const uint8_t dir = c.ld(work, CharacterWork::direction);
    const int32_t x = c.ld(work, CharacterWork::posx);
    const bool own_half = (dir == 0 && x < 0) || (dir == 1 && x > 0);
    const bool at_wall = (c.ld(work, CharacterWork::status) & (STATUS_EDGE | kStatusWallFar)) != 0;
    if (own_half && at_wall) SetAttackActNo(c, work, kDiveBack);
  }
  if (t >= kDiveLast) SetActNoNext(c, work, kDiveBack);
}
void ZTAct_HW3Back(Core& c, uint32_t work) { drop(c, work, 89, 21); }

void ZTAct_HW6_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, 101)) c.st(player_data(c, work), PlayerData::chr_word, int16_t(0));
  EndtoAction(c, work, ZT_ACT_HW6_HOLD);
}
void ZTAct_HW6_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, ZT_ACT_HW6_HOLD);
  c.st(player_data(c, work), PlayerData::ex_check, core_fn_addr(c, ZTHW6ExCommandCheck));
  set_status(c, work, kStatusHold, true);
  hold_count(c, work);
}
void ZTAct_HW6_F(Core& c, uint32_t work) { hold_turn(c, work, ZT_ACT_HW6_FORWARD, IsRight); }
void ZTAct_HW6_B(Core& c, uint32_t work) { hold_turn(c, work, ZT_ACT_HW6_BACK, IsLeft); }
void ZTAct_HW6_3(Core& c, uint32_t work) { busy(c, work, ZT_ACT_HW6_END, ACT_STAND); }
void ZTAct_SHW(Core& c, uint32_t work) { busy(c, work, 106, ACT_STAND); }
void ZTAct_SHW3_ED(Core& c, uint32_t work) { busy(c, work, 157, ACT_STAND); }

void ZTAct_Fly(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, kFlightMask);
  if (SetChangeFrameAnime(c, work, 97)) {
    c.st(work, CharacterWork::xspeed, 0);
    SetYSpeed(c, work, kFlightStartSpeed, kFlightGravity);
  }
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    if (IsRight(c, work)) AddXSpeed(c, work, kFlightPush);
    if (IsLeft(c, work)) AddXSpeed(c, work, -kFlightPush);
    if (IsUp(c, work)) c.st(work, CharacterWork::yspeed, c.ld(work, CharacterWork::yspeed) - kFlightRise);
    if (IsDown(c, work)) c.st(work, CharacterWork::yspeed, c.ld(work, CharacterWork::yspeed) + kFlightSink);
    flight_damping(c, work);
  }
  DirectionDirectChange(c, work);
  SetLandBreakActno(c, work, kLandJump);
  if (c.ld(work, CharacterWork::acttime) > kFlightLast) SetActNoNext(c, work, kFlightEnd);
}

void ZTAct_Throw(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_throw(c, work, 84);
}
void ZTAct_ThrowEX(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  set_status(c, work, STATUS_NO_ATTACK, true);
  SetChangeFrameAnime(c, work, 123);
  if (c.ld(work, CharacterWork::actflags) == 0) return;
  // The pieces: one that spreads about the grab and one that flies off, each from a block that asks
  // for the first link point.
  guest_frame block(c, EffectCreateParam::bytes, true);
  for (int32_t act : {1, 2}) {
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_FIRST_POINT));
    EffectCreate_ActNo(c, work, ZT_KIND_PIECES, block.addr(), act);
  }
}
void ZTAct_ThrowEXMiss(Core& c, uint32_t work) { grab(c, work, 124); }
void ZTAct_ThrowEXBack(Core& c, uint32_t work) { grab(c, work, 125); }

void ZTAct_EntryA_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 99);
}
void ZTAct_EntryA_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 100);
}
void ZTAct_EntryC_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, 127)) c.st(work, CharacterWork::posx, GetXMove(c, work, kEntryX));
  if (c.ld(enemy_of(c, work), CharacterWork::actflags) != 0) SetActNoNext(c, work, 128);
}
void ZTAct_EntryC_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 128);
  if (c.ld(enemy_of(c, work), CharacterWork::actflags) & 0x2) SetActNoNext(c, work, 148);
}
void ZTAct_EntryC_3(Core& c, uint32_t work) { busy(c, work, 148, ACT_STAND); }
void ZTAct_WinA(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_win(c, work, 90);
}
void ZTAct_WinB(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_win(c, work, 91);
}
void ZTAct_Lose(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_lose(c, work);
}
void ZTAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 80, taunt_kind::EXCITE); }
void ZTAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 81, taunt_kind::EXCITE); }
void ZTAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 82, taunt_kind::RESPECT); }
void ZTAct_LongHair4(Core& c, uint32_t work) { act_long_hair(c, work, 83, taunt_kind::RESPECT); }
void ZTAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_guard_special(c, work, 135);
}
void ZTAct_OVERKILLMODE(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_overkill_mode(c, work, 92, 0);
}
void ZTAct_ITIGEKI_L2(Core& c, uint32_t work) { busy(c, work, 93, 95); }
void ZTAct_ITIGEKI_L3(Core& c, uint32_t work) { busy(c, work, 94, 95); }
void ZTAct_ITIGEKI(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  if (SetChangeFrameAnime(c, work, 95)) {
    c.st(player_data(c, work), PlayerData::itigekimode, uint8_t(2));
    c.st(work, CharacterWork::stopkind, uint8_t(0));
    if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_TRAINING)
      c.st(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::byte_06, uint8_t(1));
  }
  if ((c.ld(work, CharacterWork::attackflags) & kAttackHit) == 0) {
    EndtoStand(c, work);
    return;
  }
  hold_enemy(c, work);
  SetActNoNext(c, work, kKillFace);
}
void ZTAct_ITIGEKI_Face(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  SetChangeFrameAnime(c, work, kKillFace);
  hold_enemy(c, work);
  EndtoStand(c, work);
}

namespace {
// ZT's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_ZT, {"ZTActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, ZTAct_HW1_ED, 0),       CORE_FN_AS(ActFn, ZTAct_HW1_EDBack, 0),
    CORE_FN_AS(ActFn, ZTAct_HW2_DR, 0),       CORE_FN_AS(ActFn, ZTAct_HW2_DR2, 0),
    CORE_FN_AS(ActFn, ZTAct_SKY_DR, 0),       CORE_FN_AS(ActFn, ZTAct_SKY_DR2, 0),
    CORE_FN_AS(ActFn, ZTAct_SKY_DRLand, 0),   CORE_FN_AS(ActFn, ZTAct_HW4, 0),
    CORE_FN_AS(ActFn, ZTAct_HW3Fall, 0),      CORE_FN_AS(ActFn, ZTAct_HW3Back, 0),
    CORE_FN_AS(ActFn, ZTAct_HW6_1, 0),        CORE_FN_AS(ActFn, ZTAct_HW6_2, 0),
    CORE_FN_AS(ActFn, ZTAct_HW6_F, 0),        CORE_FN_AS(ActFn, ZTAct_HW6_B, 0),
    CORE_FN_AS(ActFn, ZTAct_HW6_3, 0),        CORE_FN_AS(ActFn, ZTAct_SHW, 0),
    CORE_FN_AS(ActFn, ZTAct_SHW3_ED, 0),      CORE_FN_AS(ActFn, ZTAct_Fly, 0),
    CORE_FN_AS(ActFn, ZTAct_Throw, 0),        CORE_FN_AS(ActFn, ZTAct_ThrowEX, 0),
    CORE_FN_AS(ActFn, ZTAct_ThrowEXMiss, 0),  CORE_FN_AS(ActFn, ZTAct_ThrowEXBack, 0),
    CORE_FN_AS(ActFn, ZTAct_EntryA_1, 0),     CORE_FN_AS(ActFn, ZTAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, ZTAct_EntryC_1, 0),     CORE_FN_AS(ActFn, ZTAct_EntryC_2, 0),
    CORE_FN_AS(ActFn, ZTAct_EntryC_3, 0),     CORE_FN_AS(ActFn, ZTAct_WinA, 0),
    CORE_FN_AS(ActFn, ZTAct_WinB, 0),         CORE_FN_AS(ActFn, ZTAct_Lose, 0),
    CORE_FN_AS(ActFn, ZTAct_LongHair1, 0),    CORE_FN_AS(ActFn, ZTAct_LongHair2, 0),
    CORE_FN_AS(ActFn, ZTAct_LongHair3, 0),    CORE_FN_AS(ActFn, ZTAct_LongHair4, 0),
    CORE_FN_AS(ActFn, ZTAct_DA1, 0),          CORE_FN_AS(ActFn, ZTAct_OVERKILLMODE, 0),
    CORE_FN_AS(ActFn, ZTAct_ITIGEKI_L2, 0),   CORE_FN_AS(ActFn, ZTAct_ITIGEKI_L3, 0),
    CORE_FN_AS(ActFn, ZTAct_ITIGEKI, 0),      CORE_FN_AS(ActFn, ZTAct_ITIGEKI_Face, 0),
    CORE_FN(ZTItigeki_SetEnemyPos, 0),
};
// The entries of ZT's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits.
constexpr core_act kActs[] = {
    {80, ZTAct_LongHair1}, {81, ZTAct_LongHair2}, {82, ZTAct_LongHair3}, {83, ZTAct_LongHair4},
    {84, ZTAct_Throw}, {85, ZTAct_HW1_ED}, {86, ZTAct_HW1_EDBack}, {87, ZTAct_HW2_DR}, {88, ZTAct_HW3Fall},
    {89, ZTAct_HW3Back}, {90, ZTAct_WinA}, {91, ZTAct_WinB}, {92, ZTAct_OVERKILLMODE}, {93, ZTAct_ITIGEKI_L2},
    {94, ZTAct_ITIGEKI_L3}, {95, ZTAct_ITIGEKI}, {96, ZTAct_ITIGEKI_Face}, {97, ZTAct_Fly}, {98, ZTAct_HW4},
    {99, ZTAct_EntryA_1}, {100, ZTAct_EntryA_2}, {101, ZTAct_HW6_1}, {102, ZTAct_HW6_2}, {103, ZTAct_HW6_3},
    {104, ZTAct_HW6_F}, {105, ZTAct_HW6_B}, {106, ZTAct_SHW}, {113, ZTAct_HW2_DR2}, {123, ZTAct_ThrowEX},
    {124, ZTAct_ThrowEXMiss}, {125, ZTAct_ThrowEXBack}, {127, ZTAct_EntryC_1}, {128, ZTAct_EntryC_2},
    {135, ZTAct_DA1}, {148, ZTAct_EntryC_3}, {157, ZTAct_SHW3_ED}, {161, ZTAct_SKY_DR}, {162, ZTAct_SKY_DR2},
    {163, ZTAct_SKY_DRLand},
};
const core_act_table kActTables[] = {{"ZTActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data()};
}  // namespace
const std::span<const core_fn_def> brc_fns_zt_acts = kFunctions;
const std::span<const core_act_table> brc_acts_zt_acts = kActTables;
const std::span<const core_data> brc_data_zt_acts = kData;

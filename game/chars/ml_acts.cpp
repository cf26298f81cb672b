// ML's acts, one function per act of its ActionTable, each showing the animation of its own act
// number. Four carry their own logic: the mash charge, the direction recording the bowl flies by,
// the super jump that throws sparkles, and the instant kill that waits for its hitter object.
#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/effects.h"
#include "game/battle/hit_sounds.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/keys.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/ml.h"
#include "game/chars/my.h"
#include "game/runtime/frame.h"
#include "game/battle/sound_effects.h"

namespace {

constexpr int32_t kChargeFirst = 16;       // the mash move's length without presses
constexpr int32_t kChargePerPress = 10;    // each Slash press of the start act
constexpr int32_t kChargePerLoopPress = 5;
constexpr int32_t kChargeAhead = 30;       // the end never lies further ahead than this
constexpr int32_t kChargeMost = 120;
constexpr int32_t kRecordSound = 57;       // a stored direction
constexpr int32_t kSparkleSteps = 3;       // sparkles tried a field in the super jump
constexpr int16_t kKillWait = 89;          // the kill returns only after this many fields
constexpr uint8_t kKillHitInvincible = 255;
constexpr uint32_t kAttackConnected = 0x1000;  // attackflags: guarded or hit
constexpr uint32_t kAttackHit = 0x80000;
constexpr uint32_t kRideWall = STATUS_EDGE | 0x2000;  // status: at a world wall
constexpr int32_t kRideWallLeft = -19999, kRideWallRight = 20000;
constexpr uint8_t kRideTouchFields = 11;
constexpr int32_t kEntryX = 8000;
constexpr uint32_t kEntryGuardFlags = 0x2000;

void busy(Core& c, uint32_t work) { act_prelude(c, work, false); }
bool first_field(Core& c, uint32_t work, int32_t anime) { return SetChangeFrameAnime(c, work, anime) != 0; }

// A busy act that shows its animation, then `next` (stand or an act value).
void busy_ground(Core& c, uint32_t work, int32_t anime, int32_t next) {
  busy(c, work);
  act_phase_ground(c, work, anime, next);
}
// A busy act in the air that lands in `land`.
void busy_drop(Core& c, uint32_t work, int32_t anime, int32_t land) {
  busy(c, work);
  act_phase_drop(c, work, anime, land);
}
void win(Core& c, uint32_t work, int32_t anime) {
  busy(c, work);
  act_win(c, work, anime);
}
void entry_pose(Core& c, uint32_t work, int32_t anime) {
  busy(c, work);
  act_entry_pose(c, work, anime);
}
void entry_end(Core& c, uint32_t work, int32_t anime) {
  busy(c, work);
  act_entry_end(c, work, anime);
}
void dark_end(Core& c, uint32_t work, int32_t anime) {
  busy(c, work);
  act_overkill_mode(c, work, anime, 0);
}

// The recording acts: while the animation holds its window open, each press of `button` stores the
// code of the held directions in the first empty slot with a sound. A press with no direction, or
// with every slot filled, ends the field at once (nor is what follows the press named).
bool record_direction(Core& c, uint32_t work, int32_t anime, bool slash_too) {
  busy(c, work);
  const player_data_addr pd = player_data(c, work);
  if (first_field(c, work, anime))
    for (uint32_t k = 0; k < ML_SLOTS.count; ++k) c.st(pd, ML_SLOTS.at(k), uint8_t(0));
  if (c.ld(work, CharacterWork::actflags) == 0) return true;
  const bool pressed = (slash_too && IsTrgSlash(c, work) != 0) || IsTrgHighSlash(c, work) != 0;
  if (!pressed) return true;
  const uint32_t side = c.ld(work, CharacterWork::side);
  const int32_t code = my_direction_code(c.ld(KeyStates::side.at(side).in(core_addr(c, brc_sym_KeyState)), KeyState::held));
  if (code == 0) return false;
  for (uint32_t k = 0; k < ML_SLOTS.count; ++k) {
    if (c.ld(pd, ML_SLOTS.at(k)) != 0) continue;
    c.st(pd, ML_SLOTS.at(k), uint8_t(code));
    sound_request(c, kRecordSound);
    return true;
  }
  return false;
}

void sparkles(Core& c, uint32_t work) {
  for (int32_t k = 0; k < kSparkleSteps; ++k) ml_sparkle_step(c, work);
}

void charge_add(Core& c, uint32_t pd, int32_t n) { c.st(pd, ML_CHARGE, c.ld(pd, ML_CHARGE) + n); }

}  // namespace

void ml_sparkle_step(Core& c, uint32_t work) {
  if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) set_random_seed_abs(c);
  if (c.ld(work, CharacterWork::hitstop) != 0) return;
  const int32_t act = core_rem_s32(Random(c), 3) + 1;
  // The sparkle starts at a point of ML's image picked at random, facing as ML does.
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_RANDOM_POINT));
  EffectCreate_ActNo(c, work, ML_KIND_SPARKLE, block.addr(), act);
}

void MLAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 0x50, taunt_kind::EXCITE); }
void MLAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 0x51, taunt_kind::EXCITE); }
void MLAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 0x52, taunt_kind::RESPECT); }
void MLAct_LongHair4(Core& c, uint32_t work) { act_long_hair(c, work, 0x53, taunt_kind::RESPECT); }
void MLAct_Throw(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_throw(c, work, 0x54);
}
void MLAct_WinA(Core& c, uint32_t work) { win(c, work, 0x55); }
void MLAct_WinB(Core& c, uint32_t work) { win(c, work, 0x56); }
void MLAct_WinC(Core& c, uint32_t work) { win(c, work, 0x9B); }
void MLAct_WinD(Core& c, uint32_t work) { win(c, work, 0xA3); }

void MLAct_HW3_1(Core& c, uint32_t work) {
  busy(c, work);
  if (first_field(c, work, 0x57)) c.st(work, CharacterWork::stopkind, uint8_t(0));
  SetLandBreakActno(c, work, 0x58);
  // A guarded dive turns into its second half at once.
  if ((c.ld(work, CharacterWork::attackflags) & (kAttackConnected | kAttackHit)) == kAttackConnected)
    SetActNoNext(c, work, 0x58);
}
void MLAct_HW3_2(Core& c, uint32_t work) {
  busy(c, work);
  first_field(c, work, 0x58);
  c.st(work, CharacterWork::stopkind, uint8_t(0));
  SetLandBreakActno(c, work, 21);
}
void MLAct_HW1(Core& c, uint32_t work) { busy_ground(c, work, 0x59, ACT_STAND); }
void MLAct_HW4_IS(Core& c, uint32_t work) { busy_ground(c, work, 0x5A, 0x75); }
void MLAct_HW6(Core& c, uint32_t work) { busy_ground(c, work, 0x5B, ACT_STAND); }
void MLAct_HW5(Core& c, uint32_t work) { busy_drop(c, work, ML_ACT_HW5, 0x98); }
void MLAct_EntryA_1(Core& c, uint32_t work) { entry_pose(c, work, 0x5D); }
void MLAct_EntryA_2(Core& c, uint32_t work) { entry_end(c, work, 0x5E); }
void MLAct_EntryB_1(Core& c, uint32_t work) { entry_pose(c, work, 0x60); }
void MLAct_EntryB_2(Core& c, uint32_t work) { entry_end(c, work, 0x61); }

void MLAct_HW2(Core& c, uint32_t work) {
  busy(c, work);
  const player_data_addr pd = player_data(c, work);
  if (first_field(c, work, 0x5F)) {
    c.st(work, CharacterWork::actwork, int16_t(0));
    c.st(pd, ML_CHARGE, kChargeFirst);
  } else if (IsTrgSlash(c, work) != 0) {
    charge_add(c, pd, kChargePerPress);
  }
  EndtoAction(c, work, ML_ACT_HW2_LOOP);
}
void MLAct_HW2_LOOP(Core& c, uint32_t work) {
  busy(c, work);
  first_field(c, work, ML_ACT_HW2_LOOP);
  const player_data_addr pd = player_data(c, work);
  if (IsTrgSlash(c, work) != 0) charge_add(c, pd, kChargePerLoopPress);
  const int32_t ahead = c.ld(work, CharacterWork::acttime) + kChargeAhead;
  if (ahead < c.ld(pd, ML_CHARGE)) c.st(pd, ML_CHARGE, ahead);
  if (c.ld(pd, ML_CHARGE) > kChargeMost) c.st(pd, ML_CHARGE, kChargeMost);
  TimetoAction(c, work, 0x63, c.ld(pd, ML_CHARGE));
}
void MLAct_HW2_END(Core& c, uint32_t work) {
  busy(c, work);
  if (first_field(c, work, 0x63)) c.st(work, CharacterWork::actwork, int16_t(1));
  EndtoStand(c, work);
}

void MLAct_SHW1_FXFirst(Core& c, uint32_t work) { busy_ground(c, work, 0x64, 0x65); }
void MLAct_SHW1_FXJump(Core& c, uint32_t work) {
  busy(c, work);
  first_field(c, work, 0x65);
  SetJumpControl(c, work);
  EndtoAction(c, work, 0x66);
  sparkles(c, work);
}
void MLAct_SHW1_FXDrop(Core& c, uint32_t work) {
  busy_drop(c, work, 0x66, ACT_ENTRY | 0x67);
  sparkles(c, work);
}
void MLAct_SHW1_FXLand(Core& c, uint32_t work) { busy_ground(c, work, 0x67, ACT_STAND); }
void MLAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_guard_special(c, work, 0x68);
}
void MLAct_OVERKILLMODE(Core& c, uint32_t work) { dark_end(c, work, 0x6E); }
void MLAct_KILL_1_LV2(Core& c, uint32_t work) { dark_end(c, work, 0x6F); }
void MLAct_ITIGEKIHit(Core& c, uint32_t work) { dark_end(c, work, 0x70); }
void MLAct_ITIGEKIBack(Core& c, uint32_t work) { dark_end(c, work, 0x72); }

// The kill waits: the hitter object clears `actflags` every field it runs, so the return comes once
// the object is gone and 90 fields have passed; a kill that hit returns invincible.
void MLAct_ITIGEKI(Core& c, uint32_t work) {
  busy(c, work);
  SetAnten(c, work, 1);
  act_itigeki_start(c, work, ML_ACT_ITIGEKI);
  if (c.ld(work, CharacterWork::acttime) > kKillWait && c.ld(work, CharacterWork::actflags) != 0) {
    if (c.ld(work, CharacterWork::attackflags) & kAttackHit) {
      SetActNoNext(c, work, 0x70);
      c.st(player_data(c, work), PlayerData::invincible, kKillHitInvincible);
    } else {
      SetActNoNext(c, work, 0x72);
    }
  }
  c.st(work, CharacterWork::actflags, uint8_t(1));
}

void MLAct_HW1S(Core& c, uint32_t work) { busy_ground(c, work, 0x73, ACT_STAND); }

// The ride ends on contact, at a wall while the animation allows it (on the near side of the
// stage's edge by facing), or after 11 fields of pushing against the opponent.
void MLAct_HW4_ISRide(Core& c, uint32_t work) {
  busy(c, work);
  const player_data_addr pd = player_data(c, work);
  if (first_field(c, work, 0x75)) c.st(pd, PlayerData::touchtime, uint8_t(0));
  SetJumpControl(c, work);
  const int32_t x = c.ld(work, CharacterWork::posx);
  const bool inside = c.ld(work, CharacterWork::direction) == 1 ? x >= kRideWallLeft : x < kRideWallRight;
  const bool wall = (c.ld(work, CharacterWork::status) & kRideWall) != 0 && c.ld(work, CharacterWork::actflags) != 0;
  if ((c.ld(work, CharacterWork::attackflags) & kAttackConnected) != 0 || (wall && inside) ||
      c.ld(pd, PlayerData::touchtime) >= kRideTouchFields)
    SetActNoNext(c, work, 0x76);
}
void MLAct_HW4_ISDrop(Core& c, uint32_t work) { busy_drop(c, work, 0x76, 0x77); }
void MLAct_HW4_ISLand(Core& c, uint32_t work) { busy_ground(c, work, 0x77, ACT_STAND); }

void MLAct_EntryC_1(Core& c, uint32_t work) {
  busy(c, work);
  if (first_field(c, work, 0x82))
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::direction) != 0 ? -kEntryX : kEntryX);
}
void MLAct_EntryC_2(Core& c, uint32_t work) { busy_ground(c, work, 0x83, 0x84); }
void MLAct_EntryC_3(Core& c, uint32_t work) {
  busy(c, work);
  if (first_field(c, work, 0x84))
    c.st(player_data(c, work), PlayerData::damagecallback, core_fn_addr(c, MLAct_EntryC_Damage));
  SetJumpControl(c, work);
  if ((c.ld(work, CharacterWork::animestate) & (ANIME_FINISHED | ANIME_ENDS | ANIME_WRAPS)) != 0 && c.ld(work, CharacterWork::posy) == 0)
    SetActNoNext(c, work, ACT_STAND);
}
int32_t MLAct_EntryC_Damage(Core& c, uint32_t work, uint32_t, int32_t) {
  ReqGuardEffect(c, work, kEntryGuardFlags, 0, 0);
  return 1;
}

void MLAct_HW5H(Core& c, uint32_t work) {
  if (record_direction(c, work, 0x97, true)) SetLandBreakActno(c, work, 0x98);
}
void MLAct_HW5Land(Core& c, uint32_t work) {
  busy(c, work);
  act_phase_land(c, work, 0x98);
}
void MLAct_HW5PF(Core& c, uint32_t work) { busy_drop(c, work, 0x9F, 0xA0); }
void MLAct_HW5PFLand(Core& c, uint32_t work) { busy_ground(c, work, 0xA0, ACT_STAND); }
void MLAct_HW7BW(Core& c, uint32_t work) {
  if (record_direction(c, work, 0xA1, false)) EndtoStand(c, work);
}
void MLAct_SHW2_TT(Core& c, uint32_t work) { busy_ground(c, work, 0xA6, ACT_STAND); }
void MLAct_Lose(Core& c, uint32_t work) {
  busy(c, work);
  act_lose(c, work);
}

namespace {
// ML's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_ML, {"MLActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, MLAct_LongHair1, 0),     CORE_FN_AS(ActFn, MLAct_LongHair2, 0),
    CORE_FN_AS(ActFn, MLAct_LongHair3, 0),     CORE_FN_AS(ActFn, MLAct_LongHair4, 0),
    CORE_FN_AS(ActFn, MLAct_Throw, 0),         CORE_FN_AS(ActFn, MLAct_WinA, 0),
    CORE_FN_AS(ActFn, MLAct_WinB, 0),          CORE_FN_AS(ActFn, MLAct_WinC, 0),
    CORE_FN_AS(ActFn, MLAct_WinD, 0),          CORE_FN_AS(ActFn, MLAct_HW3_1, 0),
    CORE_FN_AS(ActFn, MLAct_HW3_2, 0),         CORE_FN_AS(ActFn, MLAct_HW1, 0),
    CORE_FN_AS(ActFn, MLAct_HW4_IS, 0),        CORE_FN_AS(ActFn, MLAct_HW6, 0),
    CORE_FN_AS(ActFn, MLAct_HW5, 0),           CORE_FN_AS(ActFn, MLAct_EntryA_1, 0),
    CORE_FN_AS(ActFn, MLAct_EntryA_2, 0),      CORE_FN_AS(ActFn, MLAct_EntryB_1, 0),
    CORE_FN_AS(ActFn, MLAct_EntryB_2, 0),      CORE_FN_AS(ActFn, MLAct_HW2, 0),
    CORE_FN_AS(ActFn, MLAct_HW2_LOOP, 0),      CORE_FN_AS(ActFn, MLAct_HW2_END, 0),
    CORE_FN_AS(ActFn, MLAct_SHW1_FXFirst, 0),  CORE_FN_AS(ActFn, MLAct_SHW1_FXJump, 0),
    CORE_FN_AS(ActFn, MLAct_SHW1_FXDrop, 0),   CORE_FN_AS(ActFn, MLAct_SHW1_FXLand, 0),
    CORE_FN_AS(ActFn, MLAct_DA1, 0),           CORE_FN_AS(ActFn, MLAct_OVERKILLMODE, 0),
    CORE_FN_AS(ActFn, MLAct_KILL_1_LV2, 0),    CORE_FN_AS(ActFn, MLAct_ITIGEKIHit, 0),
    CORE_FN_AS(ActFn, MLAct_ITIGEKI, 0),       CORE_FN_AS(ActFn, MLAct_ITIGEKIBack, 0),
    CORE_FN_AS(ActFn, MLAct_HW1S, 0),          CORE_FN_AS(ActFn, MLAct_HW4_ISRide, 0),
    CORE_FN_AS(ActFn, MLAct_HW4_ISDrop, 0),    CORE_FN_AS(ActFn, MLAct_HW4_ISLand, 0),
    CORE_FN_AS(ActFn, MLAct_EntryC_1, 0),      CORE_FN_AS(ActFn, MLAct_EntryC_2, 0),
    CORE_FN_AS(ActFn, MLAct_EntryC_3, 0),      CORE_FN_AS(OnDamageFn, MLAct_EntryC_Damage, 0),
    CORE_FN_AS(ActFn, MLAct_HW5H, 0),          CORE_FN_AS(ActFn, MLAct_HW5Land, 0),
    CORE_FN_AS(ActFn, MLAct_HW5PF, 0),         CORE_FN_AS(ActFn, MLAct_HW5PFLand, 0),
    CORE_FN_AS(ActFn, MLAct_HW7BW, 0),         CORE_FN_AS(ActFn, MLAct_SHW2_TT, 0),
    CORE_FN_AS(ActFn, MLAct_Lose, 0),
};
// The entries of ML's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits.
constexpr core_act kActs[] = {
    {0x50, MLAct_LongHair1}, {0x51, MLAct_LongHair2}, {0x52, MLAct_LongHair3}, {0x53, MLAct_LongHair4},
    {0x54, MLAct_Throw}, {0x55, MLAct_WinA}, {0x56, MLAct_WinB}, {0x57, MLAct_HW3_1}, {0x58, MLAct_HW3_2},
    {0x59, MLAct_HW1}, {0x5A, MLAct_HW4_IS}, {0x5B, MLAct_HW6}, {0x5C, MLAct_HW5}, {0x5D, MLAct_EntryA_1},
    {0x5E, MLAct_EntryA_2}, {0x5F, MLAct_HW2}, {0x60, MLAct_EntryB_1}, {0x61, MLAct_EntryB_2},
    {0x62, MLAct_HW2_LOOP}, {0x63, MLAct_HW2_END}, {0x64, MLAct_SHW1_FXFirst}, {0x65, MLAct_SHW1_FXJump},
    {0x66, MLAct_SHW1_FXDrop}, {0x67, MLAct_SHW1_FXLand}, {0x68, MLAct_DA1}, {0x6E, MLAct_OVERKILLMODE},
    {0x6F, MLAct_KILL_1_LV2}, {0x70, MLAct_ITIGEKIHit}, {0x71, MLAct_ITIGEKI}, {0x72, MLAct_ITIGEKIBack},
    {0x73, MLAct_HW1S}, {0x75, MLAct_HW4_ISRide}, {0x76, MLAct_HW4_ISDrop}, {0x77, MLAct_HW4_ISLand},
    {0x82, MLAct_EntryC_1}, {0x83, MLAct_EntryC_2}, {0x84, MLAct_EntryC_3}, {0x97, MLAct_HW5H},
    {0x98, MLAct_HW5Land}, {0x9B, MLAct_WinC}, {0x9F, MLAct_HW5PF}, {0xA0, MLAct_HW5PFLand},
    {0xA1, MLAct_HW7BW}, {0xA3, MLAct_WinD}, {0xA6, MLAct_SHW2_TT},
};
const core_act_table kActTables[] = {{"MLActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data()};
}  // namespace
const std::span<const core_fn_def> brc_fns_ml_acts = kFunctions;
const std::span<const core_act_table> brc_acts_ml_acts = kActTables;
const std::span<const core_data> brc_data_ml_acts = kData;

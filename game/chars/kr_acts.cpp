// KR's acts, one function per act of its ActionTable, each showing the animation of its own act
// number. The taunt throws its bouncing objects at four act times (none while the round's lock
// holds), the mash special keeps its loop going on Slash presses, the second super rains objects at
// places drawn from the generator (the same for each act time in a replay), and the instant kill's
// scene drops objects on the caught player.
#include <algorithm>

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/common_attacks.h"
#include "game/battle/effects.h"
#include "game/battle/objects.h"
#include "game/battle/player_main.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/sound_effects.h"
#include "game/battle/tension.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/kr.h"
#include "game/object_draw/draw_pass.h"
#include "game/runtime/frame.h"

namespace {

constexpr uint32_t kAttackHit = 0x80000;  // attackflags: the act's attack has hit
constexpr int32_t kTauntX = 6400, kTauntY = -8000;  // the taunt throws from 80 pixels up, in front
constexpr int32_t kTauntBaseFacing0 = 12, kTauntBaseFacing1 = 27;
constexpr int16_t kTauntThrows[] = {6, 18, 30, 42};  // a throw per act time, 3 acts on each time
constexpr int32_t kTauntRareStep = 12;  // the second throw's rare form (one draw in sixteen)
constexpr uint8_t kTauntLocked = 1;
constexpr int32_t kMashFirst = 16, kMashPress = 15, kMashAhead = 30, kMashLongest = 300;
constexpr int32_t kMashPairX = -6400, kMashPairAct = 3;
constexpr int16_t kMashPairEvery = 8;
constexpr int16_t kRainFirst = 61, kRainLast = 149, kRainEvery = 4;
constexpr int32_t kRainSpread = 320, kRainLeft = 9600, kRainLowAct = 4, kRainHighAct = 5;
constexpr int32_t kRainSureLow = 70, kRainSureHigh = 154;
constexpr int16_t kDrinkFirst = 9, kDrinkLast = 20;
constexpr int32_t kFailedEffect = 111, kFailedRise = -10000, kFailedSound = 29;
constexpr int16_t kDustFaint = 1024;
constexpr int16_t kSkyDustEvery = 4;
constexpr int32_t kSkyLand = 21;
constexpr int32_t kKillMiss = 0x58, kKillScene = 0x59, kKillEnd = 0x5A;
constexpr uint8_t kKillFoeInvincible = 8, kSceneInvincible = 255;
constexpr uint16_t kKillFlash = 0x0F01;
constexpr int16_t kFallHigh = 8, kFallLow = 68;
constexpr int32_t kFallHighY = -102400, kFallLowY = 51200, kFallHighAct = 6, kFallLowAct = 7;
constexpr int16_t kEntryMark = 12, kEntryDrop = 32;
constexpr int32_t kEntryDropY = -50000, kEntryPoseAct = 44, kEntryDropAct = 43;

void set_status(Core& c, uint32_t work, uint32_t bits, bool on) {
  const uint32_t s = c.ld(work, CharacterWork::status);
  c.st(work, CharacterWork::status, on ? s | bits : s & ~bits);
}
bool in_hit_stop(Core& c, uint32_t work) { return c.ld(work, CharacterWork::hitstop) != 0; }
bool replaying(Core& c) { return (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) != 0; }

// An object of kind 87 from a creation block of `flags` (with EFFECT_FROM_PARENT the x is KR's
// offset, mirrored by its facing).
void throw_object(Core& c, uint32_t work, uint32_t flags, int32_t x, int32_t y, int32_t act) {
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(flags));
  c.st(block.addr(), EffectCreateParam::x, x);
  c.st(block.addr(), EffectCreateParam::y, y);
  ObjectCreate_ActNo(c, work, KR_KIND, block.addr(), act);
}

// A busy act that shows its animation, then `next`.
void busy(Core& c, uint32_t work, int32_t anime, int32_t next = ACT_STAND) {
  act_prelude(c, work, false);
  act_phase_ground(c, work, anime, next);
}

}  // namespace

// The excite taunt: the first throw of a round sets the lock (the object does), and a taunt that
// started under the lock throws nothing.
void KRAct_LongHair1(Core& c, uint32_t work) {
  SetExciteCommnadFlag(c, work);
  const player_data_addr pd = player_data(c, work);
  if (SetChangeFrameAnime(c, work, 0x50)) {
    Tension_Add_ByLongHair(c, work);
    c.st(pd, PlayerData::chr_byte6, uint8_t(c.ld(pd, PlayerData::chr_byte5) != 0 ? kTauntLocked : 0));
  }
  if (c.ld(pd, PlayerData::chr_byte6) == 0) {
    const int32_t base = c.ld(work, CharacterWork::direction) == 1 ? kTauntBaseFacing1 : kTauntBaseFacing0;
    const int16_t t = c.ld(work, CharacterWork::acttime);
    for (int32_t k = 0; k < int32_t(std::size(kTauntThrows)); ++k) {
      if (t != kTauntThrows[k]) continue;
      if (in_hit_stop(c, work)) {
        // Caught in hit stop on the first throw's field: the pass ends there.
        if (k == 0) {
          EndtoStand(c, work);
          return;
        }
        break;
      }
      int32_t act = base + 3 * k;
      if (k == 1 && (Random(c) & 15) == 0) act = base + kTauntRareStep;
      throw_object(c, work, EFFECT_FROM_PARENT, kTauntX, kTauntY, act);
      break;
    }
  }
  EndtoStand(c, work);
}

void KRAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 0x51, taunt_kind::RESPECT); }

void KRAct_EntryA_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, 0x52)) throw_object(c, work, EFFECT_FROM_PARENT, 0, 0, kEntryPoseAct);
}

// The mark tells the entry's objects to move on.
void KRAct_EntryA_2(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 0x53);
  const int16_t t = c.ld(work, CharacterWork::acttime);
  if (t == kEntryMark) c.st(work, CharacterWork::actflags, uint8_t(1));
  if (t == kEntryDrop) throw_object(c, work, EFFECT_FROM_PARENT, 0, kEntryDropY, kEntryDropAct);
  c.st(work, CharacterWork::cancelflags, CANCEL_BUSY);
  EndtoStand(c, work);
}

void KRAct_EntryB_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 155);
}
void KRAct_EntryB_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 156);
}
void KRAct_EntryB_1x(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 158);
}
void KRAct_WinA(Core& c, uint32_t work) { act_win(c, work, 0x54); }
void KRAct_Lose(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_lose(c, work);
}
void KRAct_Throw(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_throw(c, work, 0x56);
}

// The drinking move: Punch pressed on act times 9 to 20 takes the follow-up attack.
void KRAct_SAKE(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, KR_ACT_DRINK);
  const int16_t t = c.ld(work, CharacterWork::acttime);
  if (t >= kDrinkFirst && t <= kDrinkLast && IsTrgPunch(c, work) != 0)
    SetAttackActNo(c, work, ACT_PLAYER_ATTACK | KR_ACT_DRINK_ATTACK);
  EndtoStand(c, work);
}
void KRAct_SAKE_Attack(Core& c, uint32_t work) { busy(c, work, KR_ACT_DRINK_ATTACK); }

void KRAct_SAKE_Failed(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, KR_ACT_DRINK_FAILED)) {
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT));
    c.st(block.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::posx));
    c.st(block.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::posy) + kFailedRise);
    c.st(block.addr(), EffectCreateParam::act, uint16_t(0));
    EffectCreate(c, work, kFailedEffect, block.addr());
    sound_request(c, kFailedSound);
  }
  EndtoStand(c, work);
}

void KRAct_DUST2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  c.st(work, CharacterWork::attackflags, c.ld(work, CharacterWork::attackflags) | ATTACK_DUST);
  SetJumpControl(c, work);
  if (SetChangeFrameAnime(c, work, 0x5B)) {
    const player_data_addr pd = player_data(c, work);
    c.st(pd, PlayerData::faintpoint, int16_t(c.ld(pd, PlayerData::faintpoint) + kDustFaint));
  }
  EndtoDrop(c, work);
}

// The first special's three levels differ only in their animations.
void KRAct_Hissatu1_Lv1(Core& c, uint32_t work) { busy(c, work, 0x5C); }
void KRAct_Hissatu1_Lv2(Core& c, uint32_t work) { busy(c, work, 0x5D); }
void KRAct_Hissatu1_Lv3(Core& c, uint32_t work) { busy(c, work, 0x5E); }
void KRAct_Hissatu2_Start(Core& c, uint32_t work) { busy(c, work, 0x5F, 0x60); }

void KRAct_Hissatu2_Sky(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  set_status(c, work, STATUS_AIRBORNE, true);
  if (SetChangeFrameAnime(c, work, 0x60)) RqJmpEff(c, work);
  EndtoAction(c, work, 0x61);
}

void KRAct_Hissatu2_Land(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  set_status(c, work, STATUS_AIRBORNE, false);
  if (SetChangeFrameAnime(c, work, 0x61)) {
    RqLndEff(c, work);
    ReqCmnSE_JumpLand(c, work);
  }
  EndtoStand(c, work);
}

void KRAct_Hissatu3_Start(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, 0x62)) RqJmpEff(c, work);
  EndtoAction(c, work, 0x63);
}

// In the air the jumping special leaves dust on the floor under KR every fourth field.
void KRAct_Hissatu3_Sky(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 0x63);
  if (c.ld(work, CharacterWork::acttime) % kSkyDustEvery == 0 && !in_hit_stop(c, work)) {
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT));
    c.st(block.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::posx));
    c.st(block.addr(), EffectCreateParam::y, 0);
    ObjectCreate_ActNo(c, work, EFFECT_DUST, block.addr(), 1);
  }
  SetLandBreakActno(c, work, kSkyLand);
}

// The mash special: each new Slash press buys 15 more fields, never more than 30 ahead of the act
// time and never past 300.
void KRAct_Hissatu4_Loop(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  const player_data_addr pd = player_data(c, work);
  if (SetChangeFrameAnime(c, work, KR_ACT_MASH)) c.st(pd, KR_MASH, kMashFirst);
  const int16_t t = c.ld(work, CharacterWork::acttime);
  if (t % kMashPairEvery == 0 && !in_hit_stop(c, work)) {
    throw_object(c, work, EFFECT_FROM_PARENT, kMashPairX, 0, kMashPairAct);
    throw_object(c, work, EFFECT_FROM_PARENT | EFFECT_FACE_AWAY, kMashPairX, 0, kMashPairAct);
  }
  int32_t length = c.ld(pd, KR_MASH);
  if (IsTrgSlash(c, work) != 0) length += kMashPress;
  length = std::min({length, t + kMashAhead, kMashLongest});
  c.st(pd, KR_MASH, length);
  TimetoAction(c, work, 0x65, length);
}
void KRAct_Hissatu4_End(Core& c, uint32_t work) { busy(c, work, 0x65); }

// The second super's rain: one drop every fourth act time from 64 to 148. In a replay the generator
// starts again from the recorded seed and skips as many draws as the act time's place, so the same
// act time always drops the same way.
void KRAct_Kakusei_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 0x66);
  const int16_t t = c.ld(work, CharacterWork::acttime);
  if (t % kRainEvery == 0 && t >= kRainFirst && t <= kRainLast && !in_hit_stop(c, work)) {
    if (replaying(c)) {
      set_random_seed_abs(c);
      for (int32_t k = (t - 60) / kRainEvery + 1; k > 0; --k) Random(c);
    }
    const int32_t r = Random(c) % kRainSpread;
    int32_t act;
    if (r <= kRainSureLow) act = kRainLowAct;
    else if (r >= kRainSureHigh) act = kRainHighAct;
    else act = (Random(c) & 4) != 0 ? kRainLowAct : kRainHighAct;
    throw_object(c, work, EFFECT_FROM_PARENT, r * 100 + kRainLeft, 0, act);
  }
  EndtoStand(c, work);
}

void KRAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_guard_special(c, work, 0x6A);
}

void KRAct_OVERKILLMODE(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_overkill_mode(c, work, 0x55, 0);
}

// The kill: a hit while the fight runs clears the other side's effects, flashes, turns KR to the
// caught player and goes on to the scene; anything else ends in the miss.
void KRAct_ITIGEKI(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 1);
  act_itigeki_start(c, work, 0x57);
  const bool hit = (c.ld(work, CharacterWork::attackflags) & kAttackHit) != 0;
  if (!hit || c.ld_s32(core_addr(c, brc_sym_RefereeState)) != REFEREE_FIGHTING) {
    EndtoAction(c, work, kKillMiss);
    return;
  }
  DeleteEffectByItigeki(c, work);
  SetFlash(c, 1, kKillFlash);
  const work_addr foe = other_player(c, work);
  const int32_t foe_x = c.ld(foe, CharacterWork::posx);
  const int32_t x = c.ld(work, CharacterWork::posx);
  if (foe_x > x) c.st(work, CharacterWork::direction, uint8_t(1));
  else if (foe_x < x) c.st(work, CharacterWork::direction, uint8_t(0));
  c.st(c.ld(foe, CharacterWork::player), PlayerData::invincible, kKillFoeInvincible);
  SetActNoNext(c, work, kKillScene);
}

void KRAct_ITIGEKI2(Core& c, uint32_t work) {
  const work_addr foe = other_player(c, work);
  if (SetChangeFrameAnime(c, work, kKillScene)) {
    if (c.ld(foe, CharacterWork::status) & STATUS_AIRBORNE) SetYSpeed(c, foe, -1, 0);
    c.st(foe, CharacterWork::hitstop, c.ld(work, CharacterWork::hitstop));
    c.st(player_data(c, work), PlayerData::invincible, kSceneInvincible);
    for (const uint32_t owner : {uint32_t(work), uint32_t(foe)}) {
      SearchCharacterExecute(c, owner, 0, 0, SEARCH_CHILD | SEARCH_DELETE);
      SearchCharacterExecute(c, owner, 0, 0, SEARCH_CHILD | SEARCH_DELETE | SEARCH_OBJECTS);
    }
  }
  const int16_t t = c.ld(work, CharacterWork::acttime);
  if (t == kFallHigh) throw_object(c, work, EFFECT_AT, c.ld(foe, CharacterWork::posx), kFallHighY, kFallHighAct);
  if (t == kFallLow) throw_object(c, work, EFFECT_AT, c.ld(foe, CharacterWork::posx), kFallLowY, kFallLowAct);
  c.st(work, CharacterWork::cancelflags, CANCEL_BUSY);
  SetAnten(c, work, 0);
  EndtoAction(c, work, kKillEnd);
}

void KRAct_ITIGEKI3(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  act_phase_ground(c, work, kKillEnd, ACT_STAND);
}
void KRAct_ITIGEKI_Back(Core& c, uint32_t work) { busy(c, work, kKillMiss); }

namespace {
// KR's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_KR, {"KRActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, KRAct_LongHair1, 0),      CORE_FN_AS(ActFn, KRAct_LongHair2, 0),
    CORE_FN_AS(ActFn, KRAct_EntryA_1, 0),       CORE_FN_AS(ActFn, KRAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, KRAct_EntryB_1, 0),       CORE_FN_AS(ActFn, KRAct_EntryB_2, 0),
    CORE_FN_AS(ActFn, KRAct_EntryB_1x, 0),      CORE_FN_AS(ActFn, KRAct_WinA, 0),
    CORE_FN_AS(ActFn, KRAct_Lose, 0),           CORE_FN_AS(ActFn, KRAct_Throw, 0),
    CORE_FN_AS(ActFn, KRAct_SAKE, 0),           CORE_FN_AS(ActFn, KRAct_SAKE_Attack, 0),
    CORE_FN_AS(ActFn, KRAct_SAKE_Failed, 0),    CORE_FN_AS(ActFn, KRAct_DUST2, 0),
    CORE_FN_AS(ActFn, KRAct_Hissatu1_Lv1, 0),   CORE_FN_AS(ActFn, KRAct_Hissatu1_Lv2, 0),
    CORE_FN_AS(ActFn, KRAct_Hissatu1_Lv3, 0),   CORE_FN_AS(ActFn, KRAct_Hissatu2_Start, 0),
    CORE_FN_AS(ActFn, KRAct_Hissatu2_Sky, 0),   CORE_FN_AS(ActFn, KRAct_Hissatu2_Land, 0),
    CORE_FN_AS(ActFn, KRAct_Hissatu3_Start, 0), CORE_FN_AS(ActFn, KRAct_Hissatu3_Sky, 0),
    CORE_FN_AS(ActFn, KRAct_Hissatu4_Loop, 0),  CORE_FN_AS(ActFn, KRAct_Hissatu4_End, 0),
    CORE_FN_AS(ActFn, KRAct_Kakusei_1, 0),      CORE_FN_AS(ActFn, KRAct_DA1, 0),
    CORE_FN_AS(ActFn, KRAct_OVERKILLMODE, 0),   CORE_FN_AS(ActFn, KRAct_ITIGEKI, 0),
    CORE_FN_AS(ActFn, KRAct_ITIGEKI2, 0),       CORE_FN_AS(ActFn, KRAct_ITIGEKI3, 0),
    CORE_FN_AS(ActFn, KRAct_ITIGEKI_Back, 0),
};
// The entries of KR's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits. Each
// act plays the animation of its number.
constexpr core_act kActs[] = {
    {0x50, KRAct_LongHair1},      {0x51, KRAct_LongHair2},      {0x52, KRAct_EntryA_1},
    {0x53, KRAct_EntryA_2},       {0x54, KRAct_WinA},           {0x55, KRAct_OVERKILLMODE},
    {0x56, KRAct_Throw},          {0x57, KRAct_ITIGEKI},        {0x58, KRAct_ITIGEKI_Back},
    {0x59, KRAct_ITIGEKI2},       {0x5A, KRAct_ITIGEKI3},       {0x5B, KRAct_DUST2},
    {0x5C, KRAct_Hissatu1_Lv1},   {0x5D, KRAct_Hissatu1_Lv2},   {0x5E, KRAct_Hissatu1_Lv3},
    {0x5F, KRAct_Hissatu2_Start}, {0x60, KRAct_Hissatu2_Sky},   {0x61, KRAct_Hissatu2_Land},
    {0x62, KRAct_Hissatu3_Start}, {0x63, KRAct_Hissatu3_Sky},   {0x64, KRAct_Hissatu4_Loop},
    {0x65, KRAct_Hissatu4_End},   {0x66, KRAct_Kakusei_1},      {0x67, KRAct_SAKE},
    {0x68, KRAct_SAKE_Attack},    {0x69, KRAct_SAKE_Failed},    {0x6A, KRAct_DA1},
    {0x9B, KRAct_EntryB_1},       {0x9C, KRAct_EntryB_2},       {0x9E, KRAct_EntryB_1x},
};
const core_act_table kActTables[] = {{"KRActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data()};
}  // namespace
const std::span<const core_fn_def> brc_fns_kr_acts = kFunctions;
const std::span<const core_act_table> brc_acts_kr_acts = kActTables;
const std::span<const core_data> brc_data_kr_acts = kData;

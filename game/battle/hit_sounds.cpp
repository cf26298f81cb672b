// The hit and guard sounds, the guard sparks and the down timer (hit_sounds.h).
#include "game/battle/hit_sounds.h"

#include "game/battle/effects.h"
#include "game/records/battle.h"
#include "game/battle/rows/hit_sounds.h"
#include "game/effects/common_effects.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/battle/sound_effects.h"

namespace {
// A default sound table: a sound id by the 2-bit level.
struct LevelSounds : brc_record<LevelSounds> {
  // Four sound ids, one for each 2-bit level, so level_bits and guard_level always index within
  // range.
  static constexpr field_array<uint8_t, 4> by_level{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(LevelSounds, by_level);

// Attack flags these sounds read.
constexpr uint32_t kKind1 = 0x1, kKind2 = 0x2, kSpecial = 0x4;
constexpr uint32_t kExtraA = 0x40000, kExtraB = 0x80000;
constexpr int32_t kExtraSoundA = 31, kExtraSoundB = 32, kSpecialHitSound = 27, kGuardSound = 24;
constexpr uint8_t kModeCommon = 0x1;  // else the attacking character's own sound

// The guard sparks.
constexpr int32_t kSparkIdno = 99, kSpecialSparkIdno = 100, kGuardIdno = 104, kGuardLightIdno = 105;
constexpr int32_t kGuardMarkIdno = 114;
constexpr int32_t kAt = 1, kAtWithAct = 5;
struct spark_run {
  int32_t count, flags, act;
};
// A perfect guard plays these runs in order: 6 plain sparks, then 4, 3 and 2 with act 1, 2 and 3,
// for 15 sparks in all.
constexpr spark_run kTensionGuardSparks[] = {{6, kAt, 0}, {4, kAtWithAct, 1}, {3, kAtWithAct, 2}, {2, kAtWithAct, 3}};

// The down timer's scale by the fields spent in the damaged state: from `from` on, `scale`.
struct timer_band {
  uint16_t from;
  ee_f32 scale;
};
// The bands run from the highest threshold down, so SetDownTimer's first match is the largest band
// reached.
constexpr timer_band kTimerBands[] = {{840, ee_f32{0x3ECCCCCDu}},  // 0.4
                                      {600, ee_f32{0x3F19999Au}},  // 0.6
                                      {420, ee_f32{0x3F4CCCCDu}},  // 0.8
                                      {300, ee_f32{0x3F666666u}}};  // 0.9

// level packs the hit level in bits 0–1 and the guard level in bits 2–3; for example, level 14
// gives level_bits 2 and guard_level 3.
uint32_t level_bits(uint32_t level) { return level & 3; }
uint32_t guard_level(uint32_t level) { return (level >> 2) & 3; }

// If bit 0 of mode is set, the sound goes through the common request; otherwise it goes through
// privatese_request for the enemy entry of this work's player data.
void play(Core& c, uint32_t work, uint8_t id, uint8_t mode) {
  if ((mode & kModeCommon) != 0) {
    sound_request(c, id);
    return;
  }
  privatese_request(c, c.ld(c.ld(work, CharacterWork::player), PlayerData::enemy), id);
}

// The damage record's own two sounds of `ids`/`modes`; false when it has none.
bool own_sounds(Core& c, uint32_t work, HitParam::field_array<uint8_t, 2> ids, HitParam::field_array<uint8_t, 2> modes) {
  const uint32_t param = c.ld(work, CharacterWork::damageparam);
  // With no damage record, or a zero first mode, the caller falls back to its default sounds.
  if (param == 0) return false;
  const uint8_t first = c.ld(param, modes.at(0));
  if (first == 0) return false;
  play(c, work, c.ld(param, ids.at(0)), first);
  const uint8_t second = c.ld(param, modes.at(1));
  // The second sound is optional, and true is returned even without it, so the defaults are
  // skipped.
  if (second != 0) play(c, work, c.ld(param, ids.at(1)), second);
  return true;
}

void table_sound(Core& c, uint32_t table, uint32_t level) { sound_request(c, c.ld(table, LevelSounds::by_level.at(level))); }

// One guard spark of kind `idno` at the contact point of the attacker's slot, while the slot holds one.
void spark(Core& c, uint32_t work, int32_t slot, uint32_t block, int32_t idno, int32_t flags, int32_t act) {
  const uint32_t k = uint32_t(slot);
  // An empty slot makes no spark; hitpos holds x,y pairs, so slot k reads entries 2k and 2k+1.
  if (c.ld(work, CharacterWork::damageworks.at(k)) == 0) return;
  // The shared block is zeroed before each spark, so fields from the previous spark never carry
  // over.
  c.fill(block, 0, EffectCreateParam::bytes);
  c.st(block, EffectCreateParam::flags, flags);
  c.st(block, EffectCreateParam::x, c.ld(work, CharacterWork::hitpos.at(2 * k)));
  c.st(block, EffectCreateParam::y, c.ld(work, CharacterWork::hitpos.at(2 * k + 1)));
  c.st(block, EffectCreateParam::act, uint16_t(act));
  EffectCreate(c, work, idno, block);
}
}  // namespace

void ReqHitSE(Core& c, uint32_t work, uint32_t flags, uint32_t level) {
  if (own_sounds(c, work, HitParam::hitse, HitParam::hitsemode)) return;
  // The two extra sounds add to the main sound rather than replace it, so up to three sounds can
  // play.
  if ((flags & kExtraA) != 0) sound_request(c, kExtraSoundA);
  if ((flags & kExtraB) != 0) sound_request(c, kExtraSoundB);
  // The special flag wins over the kind flags, and a hit with neither kind flag uses the other
  // table.
  if ((flags & kSpecial) != 0) sound_request(c, kSpecialHitSound);
  else if ((flags & kKind1) != 0) table_sound(c, core_addr(c, brc_sym_HitSounds1), level_bits(level));
  else if ((flags & kKind2) != 0) table_sound(c, core_addr(c, brc_sym_HitSounds2), level_bits(level));
  else table_sound(c, core_addr(c, brc_sym_HitSoundsOther), level_bits(level));
}

void ReqGuardSE(Core& c, uint32_t work, uint32_t flags, uint32_t level) {
  if (own_sounds(c, work, HitParam::guardse, HitParam::guardsemode)) return;
  // A special guard plays its sound and then still plays a table sound below.
  if ((flags & kSpecial) != 0) sound_request(c, kGuardSound);
  if ((flags & kKind1) != 0) table_sound(c, core_addr(c, brc_sym_GuardSounds1), guard_level(level));
  else table_sound(c, core_addr(c, brc_sym_GuardSoundsOther), guard_level(level));
}

void ReqGuardEffect(Core& c, uint32_t work, uint32_t flags, uint32_t level, int32_t slot) {
  // One scratch block of EffectCreateParam size is reused by every spark in this call.
  guest_frame block(c, EffectCreateParam::bytes, true);
  if ((c.ld(work, CharacterWork::guardflags) & GUARD_PERFECT) != 0) {
    sound_request(c, kGuardSound);
    for (const spark_run& run : kTensionGuardSparks)
      for (int32_t i = 0; i < run.count; ++i) spark(c, work, slot, block.addr(), kSparkIdno, run.flags, run.act);
  } else if ((flags & kSpecial) != 0) {
    spark(c, work, slot, block.addr(), kSpecialSparkIdno, kAt, 0);
  } else if ((flags & kKind1) == 0) {
    spark(c, work, slot, block.addr(), kGuardIdno, kAt, 0);
    // A guard without the first kind flag also puts a guard mark at the same slot.
    HitMarkPut(c, work, kGuardMarkIdno, 0, slot);
  } else {
    // A guard level of zero gives the light spark.
    spark(c, work, slot, block.addr(), guard_level(level) != 0 ? kGuardIdno : kGuardLightIdno, kAt, 0);
  }
}

void SetDownTimer(Core& c, uint32_t work, int32_t base, int32_t value) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  int32_t t = value == -1 ? base : value;
  // Example: with base 30 and value -1 on a counter hit, t becomes 60; with 700 fields spent, the
  // 600 band matches, and the stored time is 60 × 0.6 = 36.
  if ((c.ld(pd, PlayerData::downflags) & DOWN_COUNTER_HIT) != 0) t *= 2;
  const uint16_t spent = c.ld(pd, PlayerData::damagetime);
  // Below 300 fields spent, no band matches and the time is left unscaled.
  ee_f32 scale = EE_F32_ONE;
  for (const timer_band& band : kTimerBands) {
    if (spent >= band.from) {
      scale = band.scale;
      break;
    }
  }
  c.st(pd, PlayerData::downtime, int16_t(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(t) * scale)));
}

namespace {
// Each of the four entry points is registered with a 0 argument.
const core_fn_def kFunctions[] = {CORE_FN(ReqHitSE, 0), CORE_FN(ReqGuardSE, 0), CORE_FN(ReqGuardEffect, 0), CORE_FN(SetDownTimer, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_hit_sounds = kFunctions;

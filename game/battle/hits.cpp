// Hit stop, hit reactions and guard reactions (hits.h).
#include "game/battle/hits.h"

#include <iterator>
#include <string_view>

#include "game/battle/acts.h"
#include "game/battle/collision.h"
#include "game/battle/cpu.h"
#include "game/battle/effects.h"
#include "game/battle/guard.h"
#include "game/battle/hit_sounds.h"
#include "game/battle/hitstop.h"
#include "game/battle/movement.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/hits.h"
#include "game/battle/tension.h"
#include "game/object_draw/draw_pass.h"
#include "game/effects/cockpit.h"
#include "game/effects/hit_effects.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"
#include "game/system/rows/sound_effects.h"

namespace {
// The single message this module shows. kPool lays it out in the HitTexts data that kData
// registers, and kPool.off gives its offset there.
constexpr std::string_view kTexts[] = {"COUNTER HIT"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
constexpr uint32_t kTextCounterHit = 0;

// The boot executable's hit tables, one row each; the rows lie back to back in this order.
struct GuardTimes : brc_record<GuardTimes> {  // by guard level, 4 more in the air
  static constexpr field_array<uint8_t, 8> tension_guard{0};
  static constexpr field_array<uint8_t, 8> guard{8};
  static constexpr field_array<uint8_t, 8> just_guard{16};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(GuardTimes, tension_guard, guard, just_guard);

// HitBackTable is read by hit level (level bits 0-1), and GuardBackTable by guard level (bits
// 2-3).
struct LevelSpeeds : brc_record<LevelSpeeds> {  // guard hit-back by guard level, hit-back by hit level
  static constexpr field_array<int16_t, 4> by_level{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(LevelSpeeds, by_level);

struct LevelActs : brc_record<LevelActs> {  // a reaction's act number by hit level
  static constexpr field_array<uint16_t, 4> by_level{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(LevelActs, by_level);

// The reaction tables: four rows of LevelActs.
constexpr uint32_t kReactStandingHigh = 0;  // contact 100 pixels or more above the ground
constexpr uint32_t kReactStandingLow = 1;
constexpr uint32_t kReactCrouching = 2;
constexpr uint32_t kReactDown = 3;          // knocked down or hit in the air

// Read through stop_length with an index of level & 3, so only entries 0-3 are ever used.
struct StopLengths : brc_record<StopLengths> {  // hit-stop fields by hit level
  static constexpr field_array<int8_t, 4> by_level{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(StopLengths, by_level);

// A contact point of `hitpos`: x then y.
struct ContactPoint : brc_record<ContactPoint> {
  static constexpr field<int32_t> x{0};
  static constexpr field<int32_t> y{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(ContactPoint, x, y);

constexpr int32_t kCounterSound = 93;
// The counter sound is requested this many times in a row.
constexpr int32_t kCounterSoundRepeats = 5;
constexpr uint32_t kCounterBlocked = GUARD_ALL;  // a counter hit never lands through these guards
// Cleared from the hit player's downflags on every hit, throws included.
constexpr uint16_t kHitStateCleared = 0x213;
constexpr uint8_t kJumpflagCleared = 0x2;
constexpr uint8_t kReactionPush = 12;         // `pushtime` after every hit and guard
constexpr uint16_t kGuardReacted = 0x20;      // `guardflags`: this guard's reaction is set
constexpr uint16_t kGuardPushedBack = 0x10;   // `guardflags`: a tension guard pushed the attacker
constexpr uint8_t kJustGuardMark = 5;
// Written to jguard after a just guard. At 255 it lies outside the 1..8 window, so the next guard
// is a plain one until jguard is set back into range.
constexpr uint8_t kJustGuardUsed = 255;
constexpr uint8_t kJustGuardLast = 8;         // `jguard` 1..8: a guard now is a just guard
constexpr int32_t kLowContact = -10000;       // a contact y above this hits the standing-low table
// The down timer's base is 10 (20 when downkind is nonzero) plus 4 per hit level. At hit level 2
// that gives 18 or 28.
constexpr int32_t kDownTimerBase = 10, kDownTimerBaseOwn = 20, kDownTimerStep = 4;
// OR'd into every reaction act number passed to SetActNo.
constexpr int32_t kReactionAct = 0x400000;
constexpr uint16_t kResetsChrWord = 7;        // the character whose hit ends its own timer word
// The tension guard's push on the attacker is 900 when the players are under 22000 apart and 500
// otherwise, before any wall scaling.
constexpr int32_t kNearPush = 900, kFarPush = 500, kPushDistance = 22000;
// The medal is an effect of idno 98. It is refused once EffectCount98 exceeds 10, and without a
// contact point it is placed 15000 above the player's y.
constexpr int32_t kMedalIdno = 98, kMedalLimit = 10, kMedalHeight = 15000;
constexpr int32_t kCounterBonus = 20;
constexpr uint16_t kMaxPlayerIdno = IDNO_FIRST_OBJECT - 1;
constexpr uint8_t kVoiceNone = SE_NONE;

constexpr ee_f32 kOneAndHalf{0x3FC00000}, kHalf{0x3F000000}, kWallPush{0x3FA66666};  // 1.5 0.5 1.3
constexpr ee_f64 kQuarter{0x3FD0000000000000u}, kThreeQuarters{0x3FE8000000000000u};
constexpr ee_f64 kThree{0x4008000000000000u}, kTen{0x4024000000000000u}, kTwentyFive{0x4039000000000000u};

// The combo bonus of a medal by the hit player's combo (17 and more: 5).
constexpr uint8_t kComboBonus[] = {0, 0, 0, 10, 2, 2, 12, 3, 3, 3, 15, 4, 4, 4, 4, 4, 18};

bool is_player_idno(uint16_t idno) { return idno <= kMaxPlayerIdno; }

// The hit came from a player, or from an object acting for its parent player.
bool from_player(Core& c, uint32_t from) {
  if (is_player_idno(c.ld(from, CharacterWork::idno))) return true;
  const work_addr parent = c.ld(from, CharacterWork::parent);
  return parent != 0 && (c.ld(from, CharacterWork::linkflags) & LINK_FOLLOW) != 0 &&
         is_player_idno(c.ld(parent, CharacterWork::idno));
}

// A table length halved towards zero with its lowest bit cleared.
int32_t halved(int32_t length) { return (length / 2) & ~1; }

int32_t stop_length(Core& c, uint32_t table, int32_t level, uint32_t flags) {
  const int32_t length = c.ld(table, StopLengths::by_level.at(uint32_t(level)));
  return (flags & HIT_HALF_STOP) != 0 ? halved(length) : length;
}

// The new stop is combined with the one already running rather than replacing it. The cases show 5
// staying 5 against a length of 3, and 30 staying 30 against a counter length of 21. The result is
// stored as one byte.
void raise_hitstop(Core& c, uint32_t work, int32_t length) {
  const int32_t now = clib::g_roundmin(c, c.ld(work, CharacterWork::hitstop), length);
  c.st(work, CharacterWork::hitstop, uint8_t(now));
}

// Each check returns early. An attack flagged HIT_NEVER_COUNTER comes first, then any GUARD_ALL
// bit. Next is a standing or crouching stance together with GUARD_NO_CHECK (GUARD_NO_CHECK without
// a stance does not block). Only after these does the player's DOWN_COUNTER_HIT mark decide.
bool counter_hit(Core& c, uint32_t work, uint32_t flags) {
  if ((flags & HIT_NEVER_COUNTER) != 0) return false;
  const uint16_t guard = c.ld(work, CharacterWork::guardflags);
  if ((guard & kCounterBlocked) != 0) return false;
  if ((guard & (GUARD_STANDING | GUARD_CROUCHING)) != 0 && (guard & GUARD_NO_CHECK) != 0) return false;
  return (c.ld(c.ld(work, CharacterWork::player), PlayerData::downflags) & DOWN_COUNTER_HIT) != 0;
}

// A nonzero direction keeps the sign, and direction 0 negates it. For example, 1000 becomes -1000
// when facing -x.
int32_t signed_by_facing(Core& c, uint32_t work, int32_t speed) {
  return c.ld(work, CharacterWork::direction) != 0 ? speed : -speed;
}

int32_t truncated(ee_f32 v) { return ee_fpu_cvt_w_s(v); }

// A hit-back of `speed` scaled by the attack's hit-back bits; `half` is the scale of HIT_BACK_HALF
// alone (a hit halves by integer division, a guard in single precision).
int32_t scaled_back(uint32_t flags, int32_t speed, bool guard) {
  const uint32_t bits = flags & (HIT_BACK_HALF | HIT_BACK_NONE);
  if (bits == (HIT_BACK_HALF | HIT_BACK_NONE)) return truncated(ee_fpu_cvt_s_w(speed) * kOneAndHalf);
  if (bits == HIT_BACK_NONE) return 0;
  if (bits == HIT_BACK_HALF) return guard ? truncated(ee_fpu_cvt_s_w(speed) * kHalf) : speed / 2;
  return speed;
}

// Each slot takes two entries of these arrays, so slot s starts at entry 2s. For hitpos that is an
// x then a y, matching ContactPoint.
uint32_t contact_point(uint32_t work, int32_t slot) { return CharacterWork::hitpos.at(2 * uint32_t(slot)).in(work); }
uint32_t hit_record(uint32_t work, int32_t slot) { return CharacterWork::hitrec.at(2 * uint32_t(slot)).in(work); }

// The medal's base points from the hit's damage and the side's grade for the attack's kind.
int32_t medal_base(Core& c, int32_t side, uint32_t flags, int32_t damage) {
  const uint32_t s = uint32_t(side);
  if ((flags & HIT_OVERDRIVE) != 0) {
    const int32_t grade = c.ld(brc_sym_g_info, GameInfo::combo_overdrive.at(s));
    const ee_f64 x = ee_soft_litodp(c, damage / 4);
    if (grade >= 2) {
      const ee_f64 part = ee_soft_dpmul(c, x, kQuarter);
      return ee_soft_dptoli(c, ee_soft_dpadd(c, part, kThree));
    }
    if (grade == 1) {
      const ee_f64 part = ee_soft_dpmul(c, x, kThreeQuarters);
      return ee_soft_dptoli(c, ee_soft_dpadd(c, part, kTen));
    }
    return ee_soft_dptoli(c, ee_soft_dpadd(c, x, kTwentyFive));
  }
  if ((flags & HIT_SPECIAL) != 0) {
    const int32_t grade = c.ld(brc_sym_g_info, GameInfo::combo_special.at(s));
    const int32_t base = grade < 1 ? 10 : grade == 1 ? 5 : 3;
    return base + damage * 205 / 1024;
  }
  const int32_t grade = c.ld(brc_sym_g_info, GameInfo::combo_normal.at(s));
  int32_t base = 3;
  // Grades 0 and 1 (and any negative grade) give 0, grade 2 gives 5, grade 3 gives 10, grade 4
  // gives 5, and grade 5 and above keep 3.
  if (grade <= 1) base = 0;
  else if (grade == 2) base = 5;
  else if (grade == 3) base = 10;
  else if (grade == 4) base = 5;
  return base + damage * 171 / 1024;
}
}  // namespace

void SetHitStop(Core& c, uint32_t work, uint32_t flags, int32_t level, int32_t counter_check) {
  // HIT_NO_STOP passes a length of 0, so a running stop is kept and no counter check is made.
  if ((flags & HIT_NO_STOP) != 0) {
    raise_hitstop(c, work, 0);
    return;
  }
  // Only the hit level, bits 0-1, indexes the tables. Level 7 reads entry 3.
  const int32_t l = level & 3;
  if (counter_check != 0 && counter_hit(c, work, flags)) {
    raise_hitstop(c, work, stop_length(c, core_addr(c, brc_sym_CounterHitStopTable), l, flags));
    // A level-0 counter hit still takes the counter table's length but gets no sound or message.
    if (l == 0) return;
    for (int32_t i = 0; i < kCounterSoundRepeats; ++i) sound_request(c, kCounterSound);
    // The message goes to the other side's font entry. A hit on side 0 shows "COUNTER HIT" on side
    // 1.
    const int32_t side = c.ld(work, CharacterWork::side) == 0 ? 1 : 0;
    font_entry(c, side, brc_sym_HitTexts + kPool.off[kTextCounterHit]);
    return;
  }
  raise_hitstop(c, work, stop_length(c, core_addr(c, brc_sym_HitStopTable), l, flags));
}

void SetHitParam(Core& c, uint32_t work, int32_t type, uint32_t attr) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  // Any hit ends a tension guard first, so the guard-flag checks below never see GUARD_PERFECT.
  c.st(work, CharacterWork::guardflags, uint16_t(c.ld(work, CharacterWork::guardflags) & ~GUARD_PERFECT));
  HitDispRequest(c, work, attr);
  CPUEM_Damage(c, work);
  const uint32_t flags = c.ld(attr, AttackAttr::animeflags);
  // The level is the low 16 bits of animeparam. The hit level l is its bits 0-1, and DecGuardPoint
  // below receives the whole 16-bit level.
  const int32_t level = int32_t(c.ld(attr, AttackAttr::animeparam) & 0xFFFF);
  const uint32_t l = uint32_t(level & 3);
  // Throw damage skips the reaction act, push time, down timer and hit-back, but still applies
  // every mark from the enemy's tension onward.
  if (type != HIT_REACT_THROW) {
    const uint32_t tables = core_addr(c, brc_sym_HitReactTable);
    uint32_t row = kReactDown;
    if (type == HIT_REACT_STANDING) {
      // A contact y greater than kLowContact picks the low row. For example, -9999 reads row 1 and
      // -10000 reads row 0.
      row = c.ld(contact_point(work, 0), ContactPoint::y) > kLowContact ? kReactStandingLow : kReactStandingHigh;
    } else if (type == HIT_REACT_CROUCHING) {
      row = kReactCrouching;
    } else {
      const int32_t base = c.ld(pd, PlayerData::downkind) != 0 ? kDownTimerBaseOwn : kDownTimerBase;
      // The record's down_time overrides the computed base unless it is -1.
      const int32_t value = c.ld(c.ld(work, CharacterWork::damageparam), HitParam::down_time);
      SetDownTimer(c, work, base + kDownTimerStep * int32_t(l), value);
    }
    const uint32_t table = tables + row * LevelActs::bytes;
    c.st(pd, PlayerData::pushtime, kReactionPush);
    // SetActNo runs before the hit-back is stored, so its start of the act cannot clear the xspeed
    // and hit-back written next.
    SetActNo(c, work, int32_t(c.ld(table, LevelActs::by_level.at(l))) | kReactionAct);
    const int32_t back = c.ld(core_addr(c, brc_sym_HitBackTable), LevelSpeeds::by_level.at(l));
    const int32_t h = scaled_back(flags, back, false);
    c.st(work, CharacterWork::xspeed, signed_by_facing(c, work, h));
    // SetHitBackXSpeed gets the unsigned scaled speed, and only when the hit came from a player or
    // a following object.
    if (from_player(c, c.ld(work, CharacterWork::damageworks.at(0)))) SetHitBackXSpeed(c, work, h);
  }
  // The attacker is taken from the player's enemy link, not from the damage work. That work only
  // decides the from_player tests.
  const work_addr enemy = c.ld(pd, PlayerData::enemy);
  Add_TensionVal_atAttackHit(c, enemy, c.ld(attr, AttackAttr::damage));
  c.st(c.ld(enemy, CharacterWork::player), PlayerData::poison, uint8_t(0));
  c.st(pd, PlayerData::downflags, uint16_t(c.ld(pd, PlayerData::downflags) & ~kHitStateCleared));
  c.st(pd, PlayerData::bounddamage, uint8_t(0));
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DAMAGED);
  c.st(pd, PlayerData::jumpflags, uint8_t(c.ld(pd, PlayerData::jumpflags) & ~kJumpflagCleared));
  DecGuardPoint(c, work, level);
  // Only the character whose idno is 7 has chr_word2 cleared on a hit.
  if (c.ld(work, CharacterWork::idno) == kResetsChrWord) c.st(pd, PlayerData::chr_word2, int16_t(0));
}

void SetGuardParam(Core& c, uint32_t work, int32_t level, uint32_t attr) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  // The guard level is bits 2-3 of the level. For example, 0x9 gives 2, so the index is 2 on the
  // ground and 6 in the air.
  const uint32_t g_level = uint32_t(level >> 2) & 3;
  const uint32_t i = (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0 ? g_level + 4 : g_level;
  // The reaction flag is set before CPUEM_Guard runs.
  c.st(work, CharacterWork::guardflags, uint16_t(c.ld(work, CharacterWork::guardflags) | kGuardReacted));
  c.st(pd, PlayerData::pushtime, kReactionPush);
  CPUEM_Guard(c, work);
  const uint32_t times = core_addr(c, brc_sym_GuardTimeTable);
  const bool tension_guard = (c.ld(work, CharacterWork::guardflags) & GUARD_PERFECT) != 0;
  const uint8_t jguard = c.ld(pd, PlayerData::jguard);
  // A tension guard takes priority over the just-guard window: jguard and drawflags stay
  // untouched, and the window is not consumed.
  if (tension_guard) {
    c.st(work, CharacterWork::guardtime, c.ld(times, GuardTimes::tension_guard.at(i)));
  } else if (jguard >= 1 && jguard <= kJustGuardLast) {
    Tension_Add_JGuard(c, work);
    c.st(pd, PlayerData::jguard, kJustGuardUsed);
    c.st(work, CharacterWork::guardtime, c.ld(times, GuardTimes::just_guard.at(i)));
    c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | DRAW_JUST_GUARD);
    c.st(pd, PlayerData::jguardmark, kJustGuardMark);
  } else {
    // A plain guard clears any just-guard flash left from before.
    c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) & ~DRAW_JUST_GUARD);
    c.st(work, CharacterWork::guardtime, c.ld(times, GuardTimes::guard.at(i)));
  }
  const uint32_t flags = c.ld(attr, AttackAttr::animeflags);
  // The guard hit-back always comes from the guard level's entry. Level 0xC reads entry 3.
  const int32_t g = c.ld(core_addr(c, brc_sym_GuardBackTable), LevelSpeeds::by_level.at(g_level));
  const int32_t h = scaled_back(flags, g, true);
  c.st(work, CharacterWork::xspeed, signed_by_facing(c, work, h));
  const work_addr enemy = c.ld(pd, PlayerData::enemy);
  if (from_player(c, c.ld(work, CharacterWork::damageworks.at(0)))) {
    // A tension guard hands SetHitBackXSpeed the unscaled table speed even though xspeed got the
    // scaled one. It also pushes the attacker, signed by the attacker's own facing.
    if (tension_guard) {
      SetHitBackXSpeed(c, work, g);
      int32_t push = GetPlayerDist(c) < kPushDistance ? kNearPush : kFarPush;
      if ((c.ld(work, CharacterWork::status) & STATUS_EDGE) != 0)
        push = truncated(ee_fpu_cvt_s_w(push) * kWallPush);
      c.st(enemy, CharacterWork::slidex, signed_by_facing(c, enemy, push));
    } else {
      SetHitBackXSpeed(c, work, h);
    }
  }
  // The pushed-back flag is set for every tension guard, even one from an object whose push was
  // skipped.
  if (tension_guard)
    c.st(work, CharacterWork::guardflags, uint16_t(c.ld(work, CharacterWork::guardflags) | kGuardPushedBack));
  Add_TensionVal_atAttackGuard(c, enemy, c.ld(attr, AttackAttr::damage));
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_GUARDING);
  // A guard gives back the player's air dashes and air jumps.
  SetSkyDashCount(c, work);
  SetSkyJumpCount(c, work);
}

void RequestHit(Core& c, uint32_t work, uint32_t flags, int32_t level, int32_t slot) {
  // HIT_NO_PRESENTATION returns before anything is drawn from the random seed.
  if ((flags & HIT_NO_PRESENTATION) != 0) return;
  // The medal reads the slot's own contact point and hit record, not the caller's flags.
  MedalPut(c, work, contact_point(work, slot), hit_record(work, slot));
  ReqHitEffect(c, work, flags, level & 0xFF, slot);  // the sparks take the level word's low byte
  // The sound gets the whole level word. ReqHitSE itself reads only the bits it needs.
  ReqHitSE(c, work, flags, uint32_t(level));
  ReqCmnVoice_Damage(c, work);
}

void RequestGuard(Core& c, uint32_t work, uint32_t flags, int32_t level, int32_t slot) {
  ReqGuardEffect(c, work, flags, uint32_t(level), slot);
  ReqGuardSE(c, work, flags, uint32_t(level));
  // The voice's chance is drawn even when the attack has none.
  const int32_t r = Random(c) & 0xFF;
  // r is 0..255 and a voice plays when r <= chance. Chance 255 therefore always speaks, and 0
  // never does.
  const uint32_t param = c.ld(work, CharacterWork::damageparam);
  const int32_t chance = c.ld(param, HitParam::guardvoice_chance);
  if (chance == 0 || r > chance) return;
  const uint8_t kind = c.ld(param, HitParam::guardvoice);
  // The kind chooses one of three rows, with kinds 2 and above sharing row 2. Within that row the
  // character's idno picks the column.
  const uint32_t entry = (kind < 2 ? kind : 2u) * SE_TABLE_STRIDE + c.ld(work, CharacterWork::idno);
  const uint8_t voice = c.ld(core_addr(c, brc_sym_se_tables), SeTables::guard.at(entry));
  if (voice == kVoiceNone) return;
  // Whatever voice the work is playing is stopped before the guard voice is requested.
  voice_off(c, work);
  voice_request(c, work, voice);
}

void MedalPut(Core& c, uint32_t work, uint32_t point, uint32_t attr) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  // The refusals are checked in order. A medal needs player data and a non-demo battle. It also
  // needs the hit side's over byte (except in training) and the attacker's rate_on byte, and the
  // battle must not be decided.
  if (pd == 0 || IsDemoBattle(c) != 0) return;
  const uint32_t side = c.ld(work, CharacterWork::side);
  const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
  if ((mode & GAME_MODE_TRAINING) == 0 && c.ld(brc_sym_g_info, GameInfo::over.at(side)) == 0) return;
  if (c.ld(brc_sym_g_info, GameInfo::rate_on.at(1 - side)) == 0) return;
  if (IsBattleDecision(c) != 0) return;
  // Ten medals out still allows one more, and eleven refuses.
  if (c.ld_s32(core_addr(c, brc_sym_EffectCount98)) > kMedalLimit) return;
  int32_t total = medal_base(c, int32_t(side), c.ld(attr, AttackAttr::animeflags), c.ld(attr, AttackAttr::damage));
  if ((c.ld(pd, PlayerData::downflags) & DOWN_COUNTER_HIT) != 0) total += kCounterBonus;
  const uint8_t combo = c.ld(pd, PlayerData::combo);
  total += combo < std::size(kComboBonus) ? kComboBonus[combo] : 5;
  // total / 10 truncates and is then clamped to 0..5. For example, 46 gives rank 4, while 126
  // gives 12 and ends at 5. The rank becomes the medal's act number.
  const int32_t rank = clib::g_round(c, total / 10, 5, 0);
  // The create parameters live in a frame on the guest stack, released when p goes out of scope.
  guest_frame p(c, EffectCreateParam::bytes, true);
  c.st(p.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT));
  if (point != 0) {
    c.st(p.addr(), EffectCreateParam::x, c.ld(point, ContactPoint::x));
    c.st(p.addr(), EffectCreateParam::y, c.ld(point, ContactPoint::y));
  } else {
    c.st(p.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::posx));
    c.st(p.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::posy) - kMedalHeight);
  }
  // The medal is created with the attacker as its parent.
  EffectCreate_ActNo(c, c.ld(pd, PlayerData::enemy), kMedalIdno, p.addr(), rank);
}

int32_t SetHitBack(Core& c, uint32_t work, uint32_t from, int32_t speed) {
  if (!from_player(c, from)) return 0;
  // The speed is cut to 16 bits first. For example, 0x10000 + 300 becomes 300.
  SetHitBackXSpeed(c, work, int16_t(speed));
  return 1;
}

namespace {
// Every function here is registered with 0 in its second CORE_FN argument.
const core_fn_def kFunctions[] = {CORE_FN(SetHitStop, 0), CORE_FN(SetHitParam, 0), CORE_FN(SetGuardParam, 0), CORE_FN(RequestHit, 0), CORE_FN(RequestGuard, 0), CORE_FN(MedalPut, 0), CORE_FN(SetHitBack, 0)};
const core_data kData[] = {kPool.data(brc_sym_HitTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_hits = kFunctions;
const std::span<const core_data> brc_data_hits = kData;

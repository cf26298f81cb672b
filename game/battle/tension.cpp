// Tension: gain, balance, coefficients, spending and comparing the gauge.
#include "game/battle/tension.h"

#include <iterator>
#include <string_view>

#include "game/battle/anime.h"
#include "game/battle/bounds.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/tension.h"
#include "game/battle/score.h"
#include "game/effects/cockpit.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/module_text.h"
#include "game/system/rows/boot.h"

namespace {
constexpr std::string_view kTexts[] = {"NEGATIVE PENALTY"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);

constexpr int32_t kSpecialCost = 5000;  // what the long-penalty codes and code -6 take
constexpr int16_t kShortPenalty = 60;   // fields of reduced gain after a perfect guard
constexpr int16_t kLongPenalty = 240;
constexpr int32_t kPerfectGuardCost = 25;
constexpr int32_t kPerfectGuardAirCost = 70;

// Raises the side's reduced-gain time to at least `fields`.
void penalty_at_least(Core& c, uint32_t player, int16_t fields) {
  if (c.ld(player, PlayerData::tpenalty) < fields) c.st(player, PlayerData::tpenalty, fields);
}

// The common movement acts that gain or cost.
constexpr uint16_t kWalkForward = 5, kWalkBack = 6, kJumpForward = 9, kJumpBack = 10, kAirDashForward = 12,
                   kAirDashBack = 13, kDash = 14, kBackStep = 16;

constexpr int32_t kNear = 50000, kFar = 75000;   // gain bands by the players' distance
constexpr int32_t kClose = 25000;                // the penalty's closest band
constexpr int32_t kFarBehind = -10000;           // an air dash or dash past this gains nothing
// The opponent's states that cut the gain to a fifth.
constexpr uint32_t kOpponentDefends = STATUS_REVERSAL | STATUS_GUARDING | STATUS_DOWN | STATUS_DAMAGED;

constexpr ee_f32 kOne{0x3F800000}, kPointSix{0x3F19999A}, kPointFour{0x3ECCCCCD};
constexpr ee_f32 kHalf{0x3F000000}, kOneAndHalf{0x3FC00000}, kFifth{0x3E4CCCCD}, kLateRetreat{0x3E99999A};

constexpr ee_f64 kPenaltyScale{0x3FC999999999999Au};  // 0.2
constexpr ee_f64 kSixteen{0x4030000000000000u};
constexpr ee_f64 kDashLate{0x3FE0000000000000u};      // 0.5
constexpr ee_f64 kDashEarly{0x3FE3333333333333u};     // 0.6

// A balance band: below `below`, the factor (0 bits: unchanged).
struct band {
  int32_t below;
  uint64_t factor;
};
constexpr band kGainBands[] = {
    {-5000, 0x3FD0000000000000u}, {-3000, 0x3FE0000000000000u}, {-1500, 0x3FE8000000000000u},  // 0.25 0.5 0.75
    {-500, 0x3FECCCCCCCCCCCCDu},  {500, 0},                       {2000, 0x3FF4000000000000u},  // 0.9 1 1.25
};
constexpr uint64_t kGainTop = 0x3FF8000000000000u;  // 1.5
constexpr band kPenaltyBands[] = {
    {-5000, 0x4008000000000000u}, {-3000, 0x4000000000000000u}, {-1500, 0},  // 3 2 1
    {-500, 0x3FE999999999999Au},  {500, 0x3FE3333333333333u},                // 0.8 0.6
};
constexpr uint64_t kPenaltyTop = 0x3FD3333333333333u;  // 0.3

// v x factor in double precision, back to single.
ee_f32 scaled(Core& c, ee_f32 v, ee_f64 factor) {
  const ee_f64 wide = ee_soft_fptodp(c, v);
  const ee_f64 product = ee_soft_dpmul(c, wide, factor);
  return ee_soft_dptofp(c, product);
}

// v scaled by the band the balance falls in.
template <size_t N>
ee_f32 by_balance(Core& c, ee_f32 v, int16_t balance, const band (&bands)[N], uint64_t top) {
  uint64_t factor = top;
  for (const band& b : bands) {
    if (balance < b.below) {
      factor = b.factor;
      break;
    }
  }
  return factor == 0 ? v : scaled(c, v, ee_f64{factor});
}

// field + product, in single precision, the sum truncated into the 16-bit field.
int16_t plus(int16_t field, ee_f32 product) {
  return int16_t(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(field) + product));
}
int16_t minus(int16_t field, ee_f32 product) {
  return int16_t(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(field) - product));
}

}  // namespace

ee_f32 GetCoefficient(Core& c, uint32_t work) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  const int32_t d = GetPlayerDist(c);
  ee_f32 k = d < kNear ? kOne : d < kFar ? kPointSix : kPointFour;
  if (c.ld(player, PlayerData::tpenalty) != 0) k = scaled(c, k, kPenaltyScale);
  k = by_balance(c, k, c.ld(player, PlayerData::tbalance), kGainBands, kGainTop);
  const int16_t factor = play_value(c, PLAY_PARAM_TENSION_RATE, c.ld(work, CharacterWork::side));
  const ee_f32 sum = ee_fpu_cvt_s_w(factor + 16);
  const ee_f64 wide_sum = ee_soft_fptodp(c, sum);
  const ee_f64 rate = ee_soft_dpdiv(c, wide_sum, kSixteen);
  const ee_f64 wide_k = ee_soft_fptodp(c, k);
  const ee_f64 product = ee_soft_dpmul(c, wide_k, rate);
  return ee_soft_dptofp(c, product);
}

ee_f32 GetNegativeCoefficient(Core& c, uint32_t work) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  const int32_t d = GetPlayerDist(c);
  const ee_f32 r = d < kClose ? kHalf : d < kNear ? kOne : kOneAndHalf;
  return by_balance(c, r, c.ld(player, PlayerData::tbalance), kPenaltyBands, kPenaltyTop);
}

void Add_TensionVal_atMove(Core& c, uint32_t work) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  if (c.ld(player, PlayerData::itigekimode) != 0) return;
  const ee_f32 n = GetNegativeCoefficient(c, work);
  ee_f32 g = GetCoefficient(c, work);
  const work_addr opponent = enemy_player(c, work);
  const uint16_t act = c.ld(work, CharacterWork::actno);
  const int16_t time = c.ld(work, CharacterWork::acttime);
  const uint8_t side = c.ld(work, CharacterWork::side);

  uint32_t row = 0;
  int32_t step = 0;  // the balance gained per unit of coefficient
  bool forward = true;
  switch (act) {
    case kWalkForward:
      row = PLAY_PARAM_TENSION_WALK, step = 6;
      break;
    case kJumpForward:
      row = PLAY_PARAM_TENSION_JUMP, step = 5;
      if (time < 6) g = g + g;
      break;
    case kAirDashForward:
      if (GetPlayerDistOff(c, work) >= kFarBehind) row = PLAY_PARAM_TENSION_AIR_DASH, step = 5;
      break;
    case kDash:
      if (GetPlayerDistOff(c, work) >= kFarBehind) {
        if (time > 60) g = scaled(c, g, kDashLate);
        else if (time <= 7) g = scaled(c, g, kDashEarly);
        row = PLAY_PARAM_TENSION_DASH, step = 8;
      }
      break;
    default:
      forward = false;
      break;
  }
  auto p = c.record<PlayerData>(player);
  if (forward) {
    if (step != 0) {
      const ee_f32 m = (c.ld(opponent, CharacterWork::status) & kOpponentDefends) != 0 ? kFifth : kOne;
      const ee_f32 gain = ee_fpu_cvt_s_w(play_value(c, row, side)) * g * m;
      p.st(PlayerData::tension, plus(p.ld(PlayerData::tension), gain));
      p.st(PlayerData::tbalance, plus(p.ld(PlayerData::tbalance), g * ee_fpu_cvt_s_w(step)));
    }
    p.st(PlayerData::negtime, int16_t(p.ld(PlayerData::negtime) - 2));
    return;
  }

  int32_t penalty = 0;  // per unit of penalty coefficient
  uint8_t least = 30;   // the retreat count's floor before the step
  uint8_t more = 2;
  int32_t loss = 0;     // balance lost per unit of k
  switch (act) {
    case kWalkBack:
      penalty = 20, least = 12, more = 1;
      break;
    case kJumpBack:
      penalty = 30, loss = 36;
      break;
    case kAirDashBack:
      penalty = 40, loss = 40;
      break;
    case kBackStep:
      penalty = 60, loss = 40;
      break;
    default:
      return;
  }
  if (act == kWalkBack) {
    p.st(PlayerData::tbalance, int16_t(p.ld(PlayerData::tbalance) - 4));
  } else {
    const ee_f32 k = time < 6 ? kOne : kLateRetreat;
    p.st(PlayerData::tbalance, minus(p.ld(PlayerData::tbalance), k * ee_fpu_cvt_s_w(loss)));
  }
  p.st(PlayerData::negative, plus(p.ld(PlayerData::negative), n * ee_fpu_cvt_s_w(penalty)));
  const uint8_t count = p.ld(PlayerData::retreat);
  p.st(PlayerData::retreat, uint8_t((count > least ? count : least) + more));
}

void Add_TensionVal_atAttackHit(Core& c, uint32_t work, int32_t value) {
  auto p = c.record<PlayerData>(c.ld(work, CharacterWork::player));
  p.st(PlayerData::tbalance, int16_t(p.ld(PlayerData::tbalance) + value / 2));
  p.st(PlayerData::negtime, int16_t(p.ld(PlayerData::negtime) / 2 - 300));
}

void Add_TensionVal_atAttackGuard(Core& c, uint32_t work, int32_t value) {
  auto p = c.record<PlayerData>(c.ld(work, CharacterWork::player));
  p.st(PlayerData::negtime, int16_t(p.ld(PlayerData::negtime) - 60));
  p.st(PlayerData::tbalance, int16_t(p.ld(PlayerData::tbalance) + value / 4));
}

int32_t Tension_Cmp(Core& c, uint32_t work, int32_t amount) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  if (c.ld(player, PlayerData::itigekimode) != 0) return amount <= 0 ? 1 : 0;
  return c.ld(player, PlayerData::tension) >= amount ? 1 : 0;
}

void Tension_Dec(Core& c, uint32_t work, int32_t amount) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  auto p = c.record<PlayerData>(player);
  int32_t cost = amount;
  switch (amount) {
    case TENSION_EMPTY:
      // The gauge reads 1 until the per-field step sees the lock and empties it.
      p.st(PlayerData::tension, int16_t(0));
      p.st(PlayerData::moveflags, int16_t(p.ld(PlayerData::moveflags) | TENSION_LOCKED));
      p.st(PlayerData::tension, int16_t(1));
      return;
    case TENSION_PERFECT_GUARD:
      cost = kPerfectGuardCost;
      penalty_at_least(c, player, kShortPenalty);
      break;
    case TENSION_PERFECT_GUARD_AIR:
      cost = kPerfectGuardAirCost;
      penalty_at_least(c, player, kShortPenalty);
      break;
    case TENSION_BURST:
    case TENSION_RUSH_CANCEL:
      cost = kSpecialCost;
      penalty_at_least(c, player, kLongPenalty);
      break;
    case TENSION_HALF:
      cost = kSpecialCost;
      break;
    default:
      break;
  }
  // The gauge is a 16-bit word: the difference is stored, then read back for the floor.
  p.st(PlayerData::tension, int16_t(p.ld(PlayerData::tension) - cost));
  if (p.ld(PlayerData::tension) < 0) p.st(PlayerData::tension, int16_t(0));
}

namespace {

// The receiver's gauge += amount x its coefficient, in single precision: the amount as a single times
// the coefficient, plus the gauge as a single, truncated back into the 16-bit gauge. Gains are not
// clamped here; the per-field step clamps.
void gain(Core& c, uint32_t work, int32_t amount) {
  const ee_f32 k = GetCoefficient(c, work);
  auto p = c.record<PlayerData>(c.ld(work, CharacterWork::player));
  p.st(PlayerData::tension, plus(p.ld(PlayerData::tension), ee_fpu_cvt_s_w(amount) * k));
}

// A player in instant-kill mode neither gains tension nor balance.
bool in_instant_kill(Core& c, uint32_t work) {
  return c.ld(c.ld(work, CharacterWork::player), PlayerData::itigekimode) != 0;
}

constexpr uint8_t kComboCutOff = 15;  // past this many hits in the combo the attacker gains nothing
constexpr uint8_t kComboCutMost = 11;

// The hit player's gain factor by the attack: a special attack's, else by hit level.
constexpr ee_f64 kDamageSpecial{0x4018000000000000u};  // 6.0
constexpr ee_f64 kDamageByLevel[] = {{0x4018000000000000u}, {0x4012000000000000u},  // 6.0 4.5
                                     {0x400C000000000000u}, {0x400C000000000000u}}; // 3.5 3.5
constexpr uint32_t kHitLevel = 0x3;                    // bits 0-1 of the level word
constexpr uint32_t kAttackSpecial = ANIMEFLAG_MAX_TENSION;  // the special attacks' flag

constexpr int32_t kJustGuardBalance = 200;
constexpr int32_t kLongHairGain = 1000;
constexpr int32_t kMarkFactor = 5;  // the special-move mark gains five times its value
constexpr int16_t kMarkArmed = 0x2, kMarkBits = 0x3;

constexpr int16_t kTensionFull = 10000;
constexpr int32_t kRefereeFighting = 2;
constexpr uint32_t kIdleStatus = STATUS_DAMAGED | STATUS_GUARDING;
constexpr uint32_t kCornered = STATUS_EDGE | STATUS_SCREEN_EDGE;

// The instant-kill drain, every 16th field: the gauge first, then health in steps by its share left.
constexpr int16_t kDrainTension = 160;
constexpr uint32_t kDrainPeriod = 15;

// The passive-play counters and their thresholds.
// What a passive-play counter costs a field: past `late` the negative gauge gains `penalty` x the
// penalty coefficient and the balance loses `late_loss`; else past `early` the balance loses
// `early_loss`.
struct passive_toll {
  int16_t late, early;
  int32_t penalty;
  int16_t late_loss, early_loss;
};
constexpr passive_toll kCornerToll{480, 240, 20, 6, 3};
constexpr passive_toll kIdleToll{1080, 360, 15, 4, 4};
constexpr int16_t kCornerMost = 960, kIdleMost = 1800;
constexpr int16_t kNegativeFull = 10000;   // above this the negative penalty strikes
constexpr int16_t kNegativeKillMost = 6000;
constexpr int16_t kNegativeDrain = 10;
constexpr int16_t kPenaltyTime = 600;
constexpr uint8_t kFaintLimitLeast = 40;
constexpr int16_t kBalanceMost = 10000;
constexpr ee_f64 kFaintShare{0x3FECCCCCCCCCCCCDu};   // 0.9
constexpr ee_f64 kFaintScale{0x4059000000000000u};   // 100

static_assert(kPool.size <= 32, "the texts outgrow their row in game/battle/tension.rows");

// The drain's health step: larger while more of the full health is left.
int16_t drain_step(int32_t health, int32_t full) {
  if (health > full / 2) return -10;
  if (health > full / 4) return -5;
  if (health > full / 8) return -2;
  return -1;
}

// Every 16th field in instant-kill mode: the gauge loses 160, or once empty health goes down to 1.
void instant_kill_drain(Core& c, uint32_t work) {
  auto p = c.record<PlayerData>(c.ld(work, CharacterWork::player));
  if (p.ld(PlayerData::itigekimode) != 1) return;
  if ((c.ld_u32(core_addr(c, brc_sym_field_counter)) & kDrainPeriod) != 0) return;
  const int16_t tension = p.ld(PlayerData::tension);
  if (tension > 0) {
    p.st(PlayerData::tension, int16_t(tension < kDrainTension ? 0 : tension - kDrainTension));
    return;
  }
  const int16_t health = c.ld(work, CharacterWork::vital);
  if (health == 0) return;
  const int32_t full = int32_t(c.ld_u32(core_addr(c, brc_sym_FullHealth)));
  const int32_t next = health + drain_step(health, full);
  c.st(work, CharacterWork::vital, int16_t(next < 1 ? 1 : next));
}

void take_toll(Core& c, uint32_t work, int16_t count, const passive_toll& toll) {
  auto p = c.record<PlayerData>(c.ld(work, CharacterWork::player));
  if (count > toll.late) {
    const ee_f32 n = GetNegativeCoefficient(c, work);
    p.st(PlayerData::negative, plus(p.ld(PlayerData::negative), n * ee_fpu_cvt_s_w(toll.penalty)));
    p.st(PlayerData::tbalance, int16_t(p.ld(PlayerData::tbalance) - toll.late_loss));
  } else if (count > toll.early) {
    p.st(PlayerData::tbalance, int16_t(p.ld(PlayerData::tbalance) - toll.early_loss));
  }
}

// The two passive-play counters: standing cornered, and going without hitting or being hit.
void passive_play(Core& c, uint32_t work) {
  auto p = c.record<PlayerData>(c.ld(work, CharacterWork::player));
  const int16_t corner = p.ld(PlayerData::negcount);
  if (c.ld(work, CharacterWork::status) & kCornered) {
    const int16_t more = int16_t(corner + 1);
    take_toll(c, work, more, kCornerToll);
    p.st(PlayerData::negcount, more > kCornerMost ? kCornerMost : more);
  } else if (corner > 0) {
    p.st(PlayerData::negcount, int16_t(corner - 1));
  }

  const int16_t idle = int16_t(p.ld(PlayerData::negtime) + 1);
  p.st(PlayerData::negtime, idle);
  take_toll(c, work, idle, kIdleToll);
  const int16_t held = p.ld(PlayerData::negtime);
  p.st(PlayerData::negtime, held > kIdleMost ? kIdleMost : held < 0 ? int16_t(0) : held);
}

// A full negative gauge: the message, the gauge and counters emptied, the reduced-gain time, half the
// balance, and a lower faint limit that also caps the faint meter.
void negative_penalty(Core& c, uint32_t work) {
  auto p = c.record<PlayerData>(c.ld(work, CharacterWork::player));
  font_entry(c, c.ld(work, CharacterWork::side), brc_sym_TensionTexts + kPool.off[0]);
  p.st(PlayerData::negative, int16_t(0));
  p.st(PlayerData::tension, int16_t(0));
  p.st(PlayerData::tpenalty, kPenaltyTime);
  p.st(PlayerData::negcount, int16_t(0));
  p.st(PlayerData::negtime, int16_t(0));
  const int16_t balance = p.ld(PlayerData::tbalance);
  p.st(PlayerData::tbalance, int16_t(balance - balance / 2));
  const uint8_t limit = p.ld(PlayerData::faintlimit);
  const int32_t lowered = limit - limit / 8;
  p.st(PlayerData::faintlimit, uint8_t(lowered < kFaintLimitLeast ? kFaintLimitLeast : lowered));
  const ee_f64 wide = ee_soft_litodp(c, p.ld(PlayerData::faintlimit));
  const ee_f64 share = ee_soft_dpmul(c, wide, kFaintShare);
  const ee_f64 scaled_limit = ee_soft_dpmul(c, share, kFaintScale);
  const int32_t cap = ee_soft_dptoli(c, scaled_limit);
  const int16_t points = p.ld(PlayerData::faintpoint);
  p.st(PlayerData::faintpoint, int16_t(points < cap ? points : cap));
}

}  // namespace

void Tension_Add(Core& c, uint32_t work, int32_t amount) {
  if (in_instant_kill(c, work)) return;
  gain(c, work, amount);
}

void Tension_Add_Enemy(Core& c, uint32_t work, int32_t amount) {
  const work_addr enemy = enemy_player(c, work);
  if (in_instant_kill(c, enemy)) return;
  if (amount <= 0) return;
  if (c.ld(work, CharacterWork::status) & STATUS_DAMAGED) {
    // The longer the combo the hit player is caught in, the less the attacker gains from it.
    const uint8_t combo = c.ld(c.ld(work, CharacterWork::player), PlayerData::combo);
    if (combo > kComboCutOff) return;
    const int32_t m = combo < 1 ? 1 : combo > kComboCutMost ? kComboCutMost : combo;
    amount -= amount * (m + 4) / 16;
  }
  gain(c, enemy, amount);
}

void Tension_Add_Damage(Core& c, uint32_t work, int32_t damage, uint32_t record) {
  if (in_instant_kill(c, work)) return;
  if (record == 0) return;
  auto r = c.record<AttackAttr>(record);
  const ee_f64 k = (r.ld(AttackAttr::animeflags) & kAttackSpecial) != 0
                       ? kDamageSpecial
                       : kDamageByLevel[r.ld(AttackAttr::animeparam) & kHitLevel];
  const ee_f64 wide = ee_soft_litodp(c, damage);
  const ee_f64 product = ee_soft_dpmul(c, wide, k);
  gain(c, work, ee_soft_dptoli(c, product));
}

void Tension_Add_Guard(Core& c, uint32_t work, int32_t amount) {
  if (in_instant_kill(c, work)) return;
  gain(c, work, amount * 2);
}

void Tension_Add_JGuard(Core& c, uint32_t work) {
  if (in_instant_kill(c, work)) return;
  auto p = c.record<PlayerData>(c.ld(work, CharacterWork::player));
  p.st(PlayerData::tbalance, plus(p.ld(PlayerData::tbalance), ee_fpu_cvt_s_w(kJustGuardBalance)));
}

void Tension_Add_ByLongHair(Core& c, uint32_t work) {
  const work_addr enemy = enemy_player(c, work);
  if (in_instant_kill(c, enemy)) return;
  gain(c, enemy, kLongHairGain);
}

void TensionAddExecute(Core& c, uint32_t work) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  const int16_t flags = c.ld(player, PlayerData::moveflags);
  if ((flags & kMarkArmed) == 0) return;
  if (c.ld(player, PlayerData::itigekimode) == 0) gain(c, work, kMarkFactor * c.ld(player, PlayerData::tensionmark));
  c.st(player, PlayerData::moveflags, int16_t(c.ld(player, PlayerData::moveflags) & ~kMarkBits));
}

void TensionExecute(Core& c, uint32_t work) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  auto p = c.record<PlayerData>(player);
  if (p.ld(PlayerData::tension) > kTensionFull) p.st(PlayerData::tension, kTensionFull);
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) != kRefereeFighting) return;
  if (GetBattleTimeStopFlag(c, -1) != 0) return;
  Score_ExecuteScorerate(c, c.ld(work, CharacterWork::side));

  if ((c.ld(work, CharacterWork::status) & kIdleStatus) == 0) {
    instant_kill_drain(c, work);
    passive_play(c, work);
  }

  const int16_t negative = p.ld(PlayerData::negative);
  if (p.ld(PlayerData::itigekimode) != 0) {
    if (negative > kNegativeKillMost) p.st(PlayerData::negative, kNegativeKillMost);
  } else if (negative > kNegativeFull) {
    negative_penalty(c, work);
  }

  int16_t balance = p.ld(PlayerData::tbalance);
  if (balance < 0) ++balance;
  else if (balance > 0) --balance;
  p.st(PlayerData::tbalance, balance < -kBalanceMost ? int16_t(-kBalanceMost)
                             : balance > kBalanceMost ? kBalanceMost : balance);

  const int16_t drained = int16_t(p.ld(PlayerData::negative) - kNegativeDrain);
  p.st(PlayerData::negative, drained < 0 ? int16_t(0) : drained);

  if (p.ld(PlayerData::tension) < 0) p.st(PlayerData::tension, int16_t(0));
  if (p.ld(PlayerData::moveflags) & TENSION_LOCKED) p.st(PlayerData::tension, int16_t(0));
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(GetCoefficient, 0),
    CORE_FN(GetNegativeCoefficient, 0),
    CORE_FN(Add_TensionVal_atMove, 0),
    CORE_FN(Add_TensionVal_atAttackHit, 0),
    CORE_FN(Add_TensionVal_atAttackGuard, 0),
    CORE_FN(Tension_Cmp, 0),
    CORE_FN(Tension_Dec, 0),
    CORE_FN(Tension_Add, 0),
    CORE_FN(Tension_Add_Enemy, 0),
    CORE_FN(Tension_Add_Damage, 0),
    CORE_FN(Tension_Add_Guard, 0),
    CORE_FN(Tension_Add_JGuard, 0),
    CORE_FN(Tension_Add_ByLongHair, 0),
    CORE_FN(TensionAddExecute, 0),
    CORE_FN(TensionExecute, 0),
};
const core_data kData[] = {kPool.data(brc_sym_TensionTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_tension = kFunctions;
const std::span<const core_data> brc_data_tension = kData;

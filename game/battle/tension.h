// Tension: the gain from moving forward and the balance between pressing and retreating, the two
// coefficients every tension gain and penalty is scaled by, and spending and comparing the gauge.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// `PlayerData::moveflags` bit: the gauge is locked empty (the per-field step reads it as 0).
inline constexpr int16_t TENSION_LOCKED = 0x8;

// The codes `Tension_Dec` takes in place of an amount.
inline constexpr int32_t TENSION_EMPTY = -1;          // empty the gauge and lock it
inline constexpr int32_t TENSION_PERFECT_GUARD = -2;  // a perfect guard held through a hit
inline constexpr int32_t TENSION_PERFECT_GUARD_AIR = -3;
inline constexpr int32_t TENSION_BURST = -4;          // half the gauge, with the long penalty
inline constexpr int32_t TENSION_RUSH_CANCEL = -5;
inline constexpr int32_t TENSION_HALF = -6;           // half the gauge, no penalty

// The gain coefficient: the players' distance, the reduced-gain time, the balance and the side's
// gain factor scale every tension gain by it.
ee_f32 GetCoefficient(Core& c, uint32_t work);
// The penalty coefficient: distance and balance scale what moving away adds to the penalty.
ee_f32 GetNegativeCoefficient(Core& c, uint32_t work);
// Once a field from the common movement acts: tension and balance for moving forward, penalty,
// balance and the retreat count for moving away, and the pressure count.
void Add_TensionVal_atMove(Core& c, uint32_t work);
// An attack of tension value `value` hit, or was guarded: the attacker's balance and pressure count.
void Add_TensionVal_atAttackHit(Core& c, uint32_t work, int32_t value);
void Add_TensionVal_atAttackGuard(Core& c, uint32_t work, int32_t value);

// Answers 1 when the side's gauge holds at least `amount`; in instant-kill mode only for amounts of
// 0 or less.
int32_t Tension_Cmp(Core& c, uint32_t work, int32_t amount);
// Spends `amount` of the side's gauge, or what a negative code names; the gauge stops at 0. Spends
// in instant-kill mode too.
void Tension_Dec(Core& c, uint32_t work, int32_t amount);

// The gains. Each scales its amount by the receiver's coefficient and adds it to the receiver's gauge
// without a clamp (the per-field step clamps), and does nothing while the receiver is in instant-kill
// mode.
void Tension_Add(Core& c, uint32_t work, int32_t amount);
// The opponent of the work gains `amount`, less the longer the combo the work is caught in when it was
// hit this field (nothing past 15 hits).
void Tension_Add_Enemy(Core& c, uint32_t work, int32_t amount);
// The hit player's gain for `damage` by the attack `record` (an AttackAttr copy; 0: none).
void Tension_Add_Damage(Core& c, uint32_t work, int32_t damage, uint32_t record);
// The guarding player's gain: twice `amount`.
void Tension_Add_Guard(Core& c, uint32_t work, int32_t amount);
// A just guard moves the balance by 200, unscaled.
void Tension_Add_JGuard(Core& c, uint32_t work);
// The opponent gains 1,000.
void Tension_Add_ByLongHair(Core& c, uint32_t work);
// Once a field before TensionExecute: the armed special-move mark pays out and disarms.
void TensionAddExecute(Core& c, uint32_t work);
// Once a field per player: the clamp, and while the round is being fought the score rate, the
// instant-kill drain, the passive-play counters and their penalty, the balance's drift and the lock.
void TensionExecute(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_tension;
extern const std::span<const core_data> brc_data_tension;

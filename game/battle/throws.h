// Throws: binding a thrower and its victim into their pair of throw acts, the victim's per-field
// state while it is held, the damage callback that lets a throw's hit land without a reaction act,
// and the distance between the two fighters' bodies that the throw checks read.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The field's throw flags (the ThrowFlags row): side s's bit is the side-0 bit shifted by s.
inline constexpr uint32_t THROW_FLAG_THROWS = 0x1;         // a normal throw starts this field
inline constexpr uint32_t THROW_FLAG_MAY_COMMAND = 0x4;    // a command throw may be tried
inline constexpr uint32_t THROW_FLAG_COMMAND = 0x10;       // a command throw starts this field
inline constexpr uint32_t THROW_FLAGS_BOTH_THROW = 0x3;
inline constexpr uint32_t THROW_FLAGS_BOTH_COMMAND = 0x30;
// A side's throw-miss bits (the ThrowMiss row): set when a throw was entered out of range, never
// cleared by the throw code.
inline constexpr uint32_t THROW_MISS_NORMAL = 0x20;
inline constexpr uint32_t THROW_MISS_COMMAND = 0x40;

// Per-side words of the CommandThrowNo and ThrowMiss rows.
struct ThrowSides : brc_record<ThrowSides> {
  static constexpr field_array<int32_t, 2> side{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(ThrowSides, side);
// A boot-executable table of 16-bit entries by throw number or by idno (acts, tension, ranges).
struct ThrowWords : brc_record<ThrowWords> {
  static constexpr field_table<int16_t> value{0};
};

inline constexpr int32_t NORMAL_THROW_TENSION = 400;  // what a normal throw gives the thrower
inline constexpr int16_t THROW_GUARD_LOSS = 6;        // the victim's guard balance loses this
inline constexpr int16_t THROW_FAINT = 8;             // the victim's damage faint factor
inline constexpr uint32_t THROWER_STATUS = STATUS_LOCKED;
inline constexpr uint32_t THROWN_STATUS = STATUS_LOCKED | STATUS_DAMAGED;
inline constexpr int16_t THROW_STRUCK = 100;          // actwork after the throw's hit landed
inline constexpr uint16_t IDNO_CH = 7;                // its chr_word2 is cleared when it is thrown

// Starts the side's command throw (its CommandThrowNo) against the enemy; the result is that of
// PlayerThrowSetSub.
uint32_t PlayerCommandThrowSet(Core& c, uint32_t work);
// Binds the thrower (work) and its enemy into a throw: the enemy's chain pieces removed, both locked
// out of the action checks, the enemy put in a damage state with a throw's faint and guard loss.
// The result is the last pool search's.
uint32_t PlayerThrowSetSub(Core& c, uint32_t work);
void SetThrowDist(Core& c, int32_t distance);
// The held victim's state of the field (HELD_CANCEL, HELD_STATUS), with and without the camera's
// follow stopped (HELD_SCREEN_FLAG).
void SetThrowDamageStatus(Core& c, uint32_t work);
void SetThrowDamageStatusWithOutScreen(Core& c, uint32_t work);
// The damage callback of a held throw victim (an OnDamageFn): deals the hit's damage, requests the hit
// presentation, does the hit's bookkeeping without a reaction act and sets the victim's actwork to
// 100. Always 1.
int32_t ThrowDamageInterrupt(Core& c, uint32_t work, uint32_t record, int32_t slot);

extern const std::span<const core_fn_def> brc_fns_throws;

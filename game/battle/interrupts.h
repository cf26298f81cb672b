// The action interrupts: once a field each live fighter's action break decides whether it leaves its
// act for another, trying queued acts, the character's hooks and then the checks in a fixed order of
// priority, the first that starts an act ending the pass; and the throws, decided for both fighters
// before any pass runs (which side throws, which may command-throw and which does) and carried out
// from inside the pass.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// `attackflags` bits the pass reads (what the current act can be cancelled into).
inline constexpr uint32_t BREAK_CHAIN = 0x10;           // with BREAK_RUSH: chain by chainflags
inline constexpr uint32_t BREAK_SPECIALS = 0x20;        // homing-jump cancel and specials
inline constexpr uint32_t BREAK_HOMING = 0x100;         // homing-jump cancel
inline constexpr uint32_t BREAK_CANCELS = 0x200;        // without BREAK_NO_CANCEL: the special cancels
inline constexpr uint32_t BREAK_RUSH = 0x1000;          // Rush Cancel
inline constexpr uint32_t BREAK_NO_CANCEL = 0x2000;
inline constexpr uint32_t BREAK_FREE_JUMP = 0x40000;    // with BREAK_RUSH: jumps without the other rules
inline constexpr uint32_t BREAK_KILL_CANCELS = 0x400000;  // without BREAK_NO_CANCEL
inline constexpr uint32_t BREAK_OUTSIDE_FIGHT_OFF = 0x40030;  // what leaving the fight takes away
// `cancelflags` bits (a set bit forbids, unless said otherwise).
inline constexpr uint32_t CHECK_NO_STAND = 0x1;         // the stand check is skipped
inline constexpr uint32_t CHECK_NO_FORWARD = 0x2;       // dash and forward walk
inline constexpr uint32_t CHECK_NO_BACK = 0x4;          // back step, guard and back walk
inline constexpr uint32_t CHECK_NO_CROUCH = 0x8;        // guard and crouch
inline constexpr uint32_t CHECK_NO_JUMP = 0x10;         // ground jump
inline constexpr uint32_t CHECK_SKY_JUMP = 0x20;        // with CHECK_NO_JUMP: the sky jump is allowed
inline constexpr uint32_t CHECK_NO_ATTACK = 0x40;       // with CHECK_SPECIALS: specials still allowed
inline constexpr uint32_t CHECK_BACK_STEP = 0x200;      // an extra back-step check
inline constexpr uint32_t CHECK_SKY_DASH = 0x400;
inline constexpr uint32_t CHECK_RECOVERY = 0x800;
inline constexpr uint32_t CHECK_SPECIALS = 0x1000;
inline constexpr uint32_t CHECK_NO_THROW = 0x2000;
inline constexpr uint32_t CHECK_NO_SIT_FORWARD = 0x4000;
inline constexpr uint32_t CHECK_NO_SIT_BACK = 0x8000;
inline constexpr uint32_t CHECK_OUTSIDE_FIGHT_KEPT = ~0xE00u;  // outside the fight: these stay
inline constexpr uint32_t CHECK_OUTSIDE_FIGHT = 0xC056;        // and these are forced on
// `status` bits that end the pass right after the recovery check.
inline constexpr uint32_t STATUS_NO_BREAK = STATUS_DAMAGED | STATUS_GUARDING | STATUS_FORCE_STOP;
// Status bits of the defender that keep it from being thrown.
inline constexpr uint32_t STATUS_UNTHROWABLE = 0x808330;

inline constexpr uint16_t IDNO_SL = 1;
inline constexpr int32_t ACT_SL_INSTALL_END = 0xAF;     // SL's act when its counter word is 1

void PlayerActionBreak(Core& c, uint32_t work);
void PlayerThrowFlagSet(Core& c);
void PlayerCommandThrowFlagSet(Core& c);
int32_t PlayerThrowCheck(Core& c, uint32_t work);         // 1: a normal throw started
int32_t PlayerCommandThrowCheck(Core& c, uint32_t work);  // 1: a command throw started

extern const std::span<const core_fn_def> brc_fns_interrupts;

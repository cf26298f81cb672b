// The computer opponent's actions (declared in cpu.h): what a think entry makes a computer side do
// each field while it is the side's current action (the keys, the move command and how the action
// goes on), the guard decision, the attack key encoder and the search for a projectile to jump over.
#pragma once

#include <cstdint>
#include <span>

#include "game/battle/cpu.h"
#include "game/runtime/functions.h"

// The answer of a guard that runs on without counting against its limit (any answer above
// CPU_UNTIMED does).
inline constexpr int32_t CPU_UNCOUNTED = 4;

// Bits of the attack command word (CpuState::command) the key encoder turns into keys, in its order.
inline constexpr int32_t CPU_KEY_PUNCH = 0x1000;
inline constexpr int32_t CPU_KEY_KICK = 0x2000;
inline constexpr int32_t CPU_KEY_SLASH = 0x4000;
inline constexpr int32_t CPU_KEY_HIGH_SLASH = 0x8000;
inline constexpr int32_t CPU_KEY_UP = 0x100;
inline constexpr int32_t CPU_KEY_DOWN = 0x200;
inline constexpr int32_t CPU_KEY_BACK = 0x400;
inline constexpr int32_t CPU_KEY_FORWARD = 0x800;

extern const std::span<const core_fn_def> brc_fns_cpu_actions;

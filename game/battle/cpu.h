// The computer opponent: its per-side record (at brc_sym_CpuState, 44 bytes a side). Fields are
// added by the first module that needs them.
#pragma once

#include "game/runtime/record.h"

struct CpuState : brc_record<CpuState> {
  static constexpr field<uint32_t> status{8};  // CPU_* bits
  static constexpr uint32_t bytes = 44;
};
BRC_RECORD(CpuState, status);

inline constexpr uint32_t CPU_ATTACK_TAKEN = 0x4;  // an attack act was entered

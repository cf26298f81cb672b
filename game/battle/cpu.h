// The computer opponent: its per-side record (at brc_sym_CpuState, 44 bytes a side). Fields are
// added by the first module that needs them.
#pragma once

#include "game/runtime/record.h"

struct CpuState : brc_record<CpuState> {
  static constexpr field<int32_t> move{4};     // CPU_MOVE_*: what the side's movement does this field
  static constexpr field<uint32_t> status{8};  // CPU_* bits
  // The command word of the chosen think entry; its low byte is the command number the motion and
  // mash tests answer from.
  static constexpr field<int32_t> command{20};
  static constexpr view<uint8_t> command_number{20};
  static constexpr uint32_t bytes = 44;
};
BRC_RECORD(CpuState, move, status, command, command_number);

// Non-zero while the computer drives the work's side this field (not built yet).
int32_t GetCPUFlag(Core& c, uint32_t work);

inline constexpr uint32_t CPU_ATTACK_TAKEN = 0x4;  // an attack act was entered

inline constexpr int32_t CPU_MOVE_DASH = 4;
inline constexpr int32_t CPU_MOVE_BACK_STEP = 5;
inline constexpr uint8_t CPU_COMMAND_MASH = 22;  // the mash tests all answer 5

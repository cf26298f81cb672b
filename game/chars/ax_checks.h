// Character AX's checks: its special moves as rows, the instant kill, the taunts, the guard special,
// Benten H's follow-up and the catch of Tenhouseki (an interrupt procedure).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The act a fighter is put into when the catch takes it, by its character id (the Core's own data).
struct AXCaughtActs : brc_record<AXCaughtActs> {
  static constexpr field_table<uint16_t> act{0};
};

inline constexpr uint16_t AX_ACT_TENHOUSEKI_CATCH = 143;  // AX's act once Tenhouseki caught a fighter

int32_t AX_SpecialAttackCheck(Core& c, uint32_t work);
int32_t AX_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t AX_RespectCommnadCheck(Core& c, uint32_t work);
int32_t AXBenAXBCommandCheck(Core& c, uint32_t work);  // an ex_check: marks actwork, answers 0
// The catch: takes over a fighter's attack (1), lets an object's through with the window closed (0).
int32_t AX_InterruptProc(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);

extern const std::span<const core_fn_def> brc_fns_ax_checks;
extern const std::span<const core_data> brc_data_ax_checks;

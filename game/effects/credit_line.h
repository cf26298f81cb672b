// The credit and score line at the top of the fight screen: per side its score, its win streak,
// "CHALLENGER", the arcade's credit messages or the mode's own caption. It draws only while the fight
// job runs; the menus call it too and then it draws nothing. Two queries give the same figures.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// Draws the line for the current mode (nothing outside the fight job).
void DispCreditMsg(Core& c);
// Writes the side's continue count-down in units of 120 fields, rounded up, into the s32 at out.
void GetCreditInfo(Core& c, int32_t side, uint32_t out);
// Formats the side's score line as the fight shows it into the shared print buffer; its address.
uint32_t GetScoreInfo(Core& c, int32_t side);

extern const std::span<const core_fn_def> brc_fns_credit_line;
extern const std::span<const core_data> brc_data_credit_line;

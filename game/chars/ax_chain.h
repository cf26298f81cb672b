// Character AX's chain: the links (effects of kind 77) hung from the fighter one after another, and
// the tip (an object of kind 77) on the last link.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

inline constexpr int32_t AX_CHAIN_KIND = 77;

void AXCHCalc(Core& c, uint32_t prev, uint32_t link);     // places a link 16 px from the one before
void AXCHCalcHook(Core& c, uint32_t last, uint32_t tip);  // places the tip and makes its trail
void SetAXChainKill_id(Core& c, int32_t id);            // the id AXChainKill_Proc hands the links
void AXChainKill_Proc(Core& c, uint32_t link);          // an ActFn: ends one link of the chain

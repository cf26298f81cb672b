// Character AX's chain: the links (effects of kind 77) hung from the fighter one after another, and
// the tip (an object of kind 77) on the last link; the flying pieces' speeds and the cut.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

inline constexpr int32_t AX_CHAIN_KIND = 77;
inline constexpr int32_t AX_SHOT_KIND = 81;  // the trails, shots and satellites the chain throws off

// The chain's modes (the fighter's `ax_chain_mode`): they pick the geometry and the flying speeds.
inline constexpr uint8_t AX_CHAIN_HANG = 0, AX_CHAIN_SLOW = 1, AX_CHAIN_SPIN = 2, AX_CHAIN_DROP = 3,
                         AX_CHAIN_WAVE = 4;

void AXCHCalc(Core& c, uint32_t prev, uint32_t link);     // places a link 16 px from the one before
void AXCHCalcHook(Core& c, uint32_t last, uint32_t tip);  // places the tip and makes its trail
void AXCHCalc2(Core& c, uint32_t pos, uint32_t other);    // turns pos towards 900 px above other's x
void SetAXChainSpeed(Core& c, uint32_t piece);            // a flying piece's speeds by mode and index
void SetAXChainKill_id(Core& c, int32_t id);              // the id AXChainKill_Proc hands the links
void AXChainKill_Proc(Core& c, uint32_t link);            // an ActFn: ends one link of the chain

// Kind 77's acts: the flying chain, the lifting chain of Rasyousen and the instant kill's pieces.
void AXCHAct_1(Core& c, uint32_t piece);
void AXCHAct_2(Core& c, uint32_t piece);
void AXCHAct_RasyousenChain(Core& c, uint32_t piece);
void AXCHAct_RasyousenChainAX(Core& c, uint32_t piece);
void AXCHAct_ItigekiGroundChain(Core& c, uint32_t piece);
void AXCHAct_ItigekiAttackColli(Core& c, uint32_t piece);
void AXCHAct_ItigekiAttackColli2(Core& c, uint32_t piece);
void AXCHAct_ItigekiAttackColli3(Core& c, uint32_t piece);
void AXCHAct_LC_Itigeki(Core& c, uint32_t piece);   // crosses 150 px above the opponent
void AXCHAct_LC_Itigeki2(Core& c, uint32_t piece);  // crosses 200 px above the opponent

// Kind 81's acts: shots, the parasite, the turning sprays, satellites and fragments.
void AXVQAct_RSS_Shot(Core& c, uint32_t piece);
void AXVQAct_RSS_Parasite(Core& c, uint32_t piece);
void AXVQAct_B(Core& c, uint32_t piece);
void AXVQAct_D(Core& c, uint32_t piece);
void AXVQAct_11(Core& c, uint32_t piece);
void AXVQAct_ExplodeCreate(Core& c, uint32_t piece);
void AXVQAct_RSSSatellite(Core& c, uint32_t piece);
void AXVQAct_ITHahen(Core& c, uint32_t piece);

extern const std::span<const core_fn_def> brc_fns_ax_chain;

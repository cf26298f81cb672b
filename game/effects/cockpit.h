// The in-battle display: gauges and timer, its display objects and the attract fight's overlay (not
// built yet; the battle messages are in battle_messages.h, the tension gauge in tension_gauge.h).
// Code that queues a battle message includes battle_messages.h.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"
#include "game/runtime/record.h"
#include "game/effects/battle_messages.h"

// The cockpit pictures' texture slots, one u16 per picture of its file (0 side 0's tension frame, 1
// side 1's, 3 the instant-kill frame).
struct CockpitSlots : brc_record<CockpitSlots> {
  static constexpr field_array<uint16_t, 27> slot{0};
  static constexpr uint32_t bytes = 54;
};
BRC_RECORD(CockpitSlots, slot);
inline constexpr uint32_t COCKPIT_TENSION_FRAME = 0;  // + side
inline constexpr uint32_t COCKPIT_INSTANT_KILL_FRAME = 3;

// Each side's cockpit text anchor x.
struct CockpitTextX : brc_record<CockpitTextX> {
  static constexpr field_array<int32_t, 2> x{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(CockpitTextX, x);

void CockpitInit(Core& c);
void CockpitExecute(Core& c);
void CpObjExecute(Core& c);
void DrawDemoPlayandLogo(Core& c);
// Loads cockpit image n into the slot CockpitFirstSlot + k on demand, -1 into the word at out; the
// slot (not built yet).
int32_t CockpitImageLoad(Core& c, int32_t n, uint32_t out, int32_t k);
// A cockpit object of idno for parent (or 0) from the parameter block at param; 0 when the pool is
// full (not built yet).
uint32_t CpObjCreate(Core& c, uint32_t parent, int32_t idno, uint32_t param);
// The HUD's credit line of both sides: a playing side's score, else its name entry or credit message
// (not built yet).
void DispCreditMsg(Core& c);

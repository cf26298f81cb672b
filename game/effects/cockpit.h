// The in-battle display: gauges and timer, the attract fight's caption, its display objects and the
// credit line (credit_line.h); the battle messages are in battle_messages.h, the tension
// gauge in tension_gauge.h.
// Code that queues a battle message includes battle_messages.h.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"
#include "game/effects/battle_messages.h"
#include "game/effects/credit_line.h"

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

// Each cockpit picture's texture slot by its place in the cockpit file (128 places; 40-66 are
// CockpitSlots' pictures, 67-69 the credit font's).
struct CockpitImageSlots : brc_record<CockpitImageSlots> {
  static constexpr field_array<int16_t, 128> slot{0};
  static constexpr uint32_t bytes = 256;
};
BRC_RECORD(CockpitImageSlots, slot);

// Loads the fight-long cockpit pictures (the others load on demand) and shows the cockpit; traps on
// a file of more pictures than the slot table holds.
void CockpitInit(Core& c);
// Loads cockpit image n into the slot CockpitFirstSlot + k on demand, -1 into the word at out; the
// slot. The image's slot in CockpitImageSlots stays as it was: the caller keeps the one returned.
int32_t CockpitImageLoad(Core& c, int32_t n, uint32_t out, int32_t k);
// A cockpit picture's slot drawn at (x, y) at its texture's size, depth z, extending right or (mirror)
// left: the frames of the gauges and portraits.
void cockpit_picture(Core& c, int32_t slot, ee_f32 x, int32_t y, ee_f32 z, int32_t mirror);
// The display of a field: both sides' gauges, portraits and names, the credit line, the timer and the
// combo counters; nothing with the cockpit off or in an attract fight.
void CockpitExecute(Core& c);
void CockpitDraw1p2p(Core& c, int32_t side);  // one side's gauges, frames, portrait, tension and name
void DrawName(Core& c, int32_t side);         // one side's character name
void CockpitDrawCmn(Core& c);                 // the timer and both combo counters
// The attract fight's caption, blinking 32 fields on and 32 off.
void DrawDemoPlayandLogo(Core& c);
// A win mark's place from its index (0, 1 ... side 0's from the middle leftwards; -1, -2 ... side 1's).
void GetWinMrkPosition(Core& c, uint32_t work);
void CpObjExecute(Core& c);
// A cockpit object of idno for parent (or 0) from the parameter block at param; 0 when the pool is
// full.
uint32_t CpObjCreate(Core& c, uint32_t parent, int32_t idno, uint32_t param);

extern const std::span<const core_fn_def> brc_fns_cockpit;
extern const std::span<const core_data> brc_data_cockpit;

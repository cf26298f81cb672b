// Palettes: 32 palette slots, each owning two GS blocks of the CLUT area from 0x2320, staged through
// two 1 KB CLUT buffers in EE memory (one per fighter); the sub-palettes of a 256-entry palette; the
// palette override that selects a CLUT for the following draws; the white palette; the per-kind palette
// tables.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

inline constexpr int32_t PAL_SLOT_COUNT = 32;
inline constexpr uint32_t CLUT_BASE = 0x2320;     // GS block of palette slot 0
inline constexpr uint32_t CLUT_WHITE = 0x2360;    // GS block of the white palette

// pal_top: per kind id (characters and objects), the address of the kind's palette table, a list of
// u32 addresses of palette images.
inline constexpr int32_t KIND_LAST_FIGHTER = 18;  // kind ids 1..18 are the fighters
struct PalTop : brc_record<PalTop> {
  static constexpr field_array<uint32_t, KIND_ENTRIES> table{0};
  static constexpr uint32_t bytes = 4 * KIND_ENTRIES;
};
BRC_RECORD(PalTop, table);

void PXF_PaletteClear(Core& c);
int32_t PXF_GetFreePalette(Core& c);
int32_t PXF_GetFreePaletteNum(Core& c, int32_t n);
int32_t PXF_GetFreePaletteEnd(Core& c);
uint32_t PXF_SendPalette(Core& c, uint32_t image, int32_t slot);
void PXF_SetPaletteMain(Core& c);
void PXF_SetNextPalette(Core& c, uint32_t a);
void PXF_PalReset(Core& c);
void PXF_SetPalette(Core& c, uint32_t colours, int32_t a, int32_t n);
void SetCurrentPalette(Core& c, uint32_t image);
void CurrentPaletteLoad(Core& c, int32_t slot, uint32_t image);
void ColorPalette_Load(Core& c, uint32_t colour, int32_t k);
void FirePalette_Load(Core& c, int32_t a);
void RaiPalette_Load(Core& c, int32_t a);
void SetPaltbNo(Core& c);
void PXF_WhiteSet(Core& c);
uint32_t GetCommonPaletteAddr(Core& c, uint32_t work, int32_t i);
int32_t SetPalTop(Core& c, int32_t side, int32_t id, uint32_t table);

// The entry of a per-kind table (cells, collision lists, palettes, animations) that a record of kind
// `id` on `side` takes: KIND_TWIN_ENTRY for side 1's fighter when both sides play the same character
// and their colour kinds differ in bit 1, so that the two fighters load apart; else the id itself.
int32_t kind_table_entry(Core& c, int32_t side, int32_t id);

// A 16-bit colour (A1 R5 G5 B5) as a 32-bit CLUT entry.
uint32_t pal_colour32(uint32_t c16);

extern const std::span<const core_fn_def> brc_fns_palettes;

// Palettes: 32 palette slots, each owning two GS blocks of the CLUT area from 0x2320, staged through
// two 1 KB CLUT buffers in EE memory (one per fighter); the sub-palettes of a 256-entry palette; the
// palette override that selects a CLUT for the following draws; the white palette.
#pragma once

#include <cstdint>
#include <span>

#include "game/draw/addresses.h"
#include "game/runtime/functions.h"

inline constexpr int32_t PAL_SLOT_COUNT = 32;
inline constexpr uint32_t CLUT_BASE = 0x2320;     // GS block of palette slot 0
inline constexpr uint32_t CLUT_WHITE = 0x2360;    // GS block of the white palette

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

// A 16-bit colour (A1 R5 G5 B5) as a 32-bit CLUT entry.
uint32_t pal_colour32(uint32_t c16);

extern const std::span<const core_fn_def> brc_fns_palettes;

// The blocks the game loads once and keeps for the whole run (the cockpit's pictures, the DC font, the
// common effects) and the credit font's pictures from the cockpit block: the start-up loads them, the
// scenes that reset texture memory set them up again.
#pragma once

#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The archive files of the blocks the game keeps for the whole run.
inline constexpr int32_t COCKPIT_FILE = 153;
inline constexpr int32_t DC_FONT_FILE = 154;
inline constexpr int32_t EFFECT_COMMON_FILE = 157;

// The cockpit's first texture slot as the start-up and the reset leave it; the credit font's three
// textures go at this + 40.
inline constexpr int32_t COCKPIT_FIRST_SLOT = 320;
inline constexpr int32_t CREDIT_FONT_OFFSET = 40;
// The credit font's textures are the cockpit block's table entries 67, 68 and 69.
inline constexpr uint32_t CREDIT_FONT_ENTRY = 67;

void CockpitLoad(Core& c);  // file 153 into "CockpitFile", once
void DCFontLoad(Core& c);   // file 154 into "DCFontFile", once
void EffCmnLoad(Core& c);   // file 157 into "EffectCmnFile": the block once, the read every call
void CockpitLoadInit(Core& c);
// The credit font's three pictures into slots base + first .. base + first + 2, kept in
// CreditFontSlots (game/draw/fonts.h).
void CreditFontLoad(Core& c, int32_t first);

extern const std::span<const core_fn_def> brc_fns_resident_blocks;
extern const std::span<const core_data> brc_data_resident_blocks;

// The frame commands that change how a work is drawn: draw priority, transparency and blending,
// scale, rotation, visibility and drawing by the parent, palette, freed images, after-images,
// screen fades, flashes and ground shakes. Each is an AfHandlerFn the animation command table
// names.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// PlayerData::stateflags: the after-image command's kind 0 (kind 1 turns PLAYER_STATE_REFLECTS).
inline constexpr uint16_t PLAYER_STATE_AFTERIMAGE = 0x2;

void af_SET_PRIORITY(Core& c, uint32_t work, uint32_t command);
void af_SEMITRANS(Core& c, uint32_t work, uint32_t command);
void af_SCALE(Core& c, uint32_t work, uint32_t command);
void af_ROT(Core& c, uint32_t work, uint32_t command);
void af_VISUAL(Core& c, uint32_t work, uint32_t command);
void af_PALETTE(Core& c, uint32_t work, uint32_t command);
void af_FREEIMAGE(Core& c, uint32_t work, uint32_t command);
void af_AFTERIMAGE(Core& c, uint32_t work, uint32_t command);
void af_FADE(Core& c, uint32_t work, uint32_t command);
void af_FLASH(Core& c, uint32_t work, uint32_t command);
void af_GROUNDSHAKE(Core& c, uint32_t work, uint32_t command);

extern const std::span<const core_fn_def> brc_fns_af_drawing;

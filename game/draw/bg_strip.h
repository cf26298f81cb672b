// Background strips: whole textures drawn as one GS sprite between two screen corners. BgQuad, four
// textured strip vertices, keeps the depth, colour and alpha the stage sets once a field; the fast
// drawers only move its corners. The general drawer takes depth and alpha from its record and works in
// the shared strip vertex buffer. The background record is a SpriteArg read as: +0 slot, +4 left x,
// +8 top y, +12 z, +16 right x, +20 bottom y, +24..+36 the texture rectangle and +44 the alpha (only
// gStripDraw_BG reads those two).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"

void nlDispStripTexTrnslBG(Core& c, uint32_t vertices, int32_t slot);
void nlDispStripTexBG(Core& c, uint32_t vertices, int32_t slot);
void gStripDraw_Init(Core& c);
void gStripDraw_Set_z_transl(Core& c, ee_f32 z, ee_f32 alpha);
void gStripDraw_BGFast(Core& c, uint32_t record);
void gStripDraw_BGFastSkipY(Core& c, uint32_t record);
void gStripDraw_BGFastSkipY_TRS(Core& c, uint32_t record);
void gStripDraw_BGFastSkipY_OPQ(Core& c, uint32_t record);
void gStripDraw_BGFastReverse(Core& c, uint32_t record);
void gStripDraw_BG(Core& c, uint32_t record);
// The texture and palette entry points that have no effect.
void gStripSetPalette(Core& c);
void gStripSetPalTb(Core& c);
void set_garbage_texture(Core& c);
void nlFreeCommonTextureAll(Core& c);
void nlFreePaletteAll(Core& c);
uint32_t get_paladdr(Core& c);

extern const std::span<const core_fn_def> brc_fns_bg_strip;

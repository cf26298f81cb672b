// The general sprite drawer and its easy callers. gSpriteDraw_LibVersion turns one SpriteArg (scale of
// the slot's texture, rectangle as fractions, anchor, flips, alpha) into a quad in Vertex03Work and
// draws it as a textured strip; gStripDrawTop stretches a slot's whole picture over a given size (the
// cockpit gauges). The EasySpriteDraw family fills a SpriteArg in its own stack frame for the common
// cases and hands it to gSpriteDraw_LibVersion or to the pixel-unit gSpriteDrawPS.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// A position record {f32 x, y, z} and a size record {s16 width, height}, as gStripDrawTop reads them.
struct StripTopPos : brc_record<StripTopPos> {
  static constexpr field<ee_f32> x{0};
  static constexpr field<ee_f32> y{4};
  static constexpr field<ee_f32> z{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(StripTopPos, x, y, z);
struct StripTopSize : brc_record<StripTopSize> {
  static constexpr field<int16_t> width{0};
  static constexpr field<int16_t> height{2};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(StripTopSize, width, height);

void gSpriteDraw_LibVersion(Core& c, uint32_t arg);  // arg: a SpriteArg
// The slot's picture over width x height from (x, y) down; mirror non-zero extends it left, mirrored.
void gStripDrawTop(Core& c, uint32_t pos, uint32_t size, int32_t slot, int32_t mirror);
// The strip call alone, on four (S) or five (5) vertices the caller left in Vertex03Work.
void DrawStripSubS(Core& c, int32_t slot);
void DrawStripSub5(Core& c, int32_t slot);

// The easy drawers. Positions are integers; flags are SpriteArg's (bits 0-1 and 2-3 the anchors).
void EasySpriteDrawEX(Core& c, int32_t slot, int32_t x, int32_t y, uint16_t flags, ee_f32 z, ee_f32 alpha);
void EasySpriteDrawTR(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 z, ee_f32 scale_x);
void EasySpriteDrawM(Core& c, int32_t slot, int32_t x, int32_t y, uint16_t flags, ee_f32 z, ee_f32 ua);
// Two digits (a leading 0 below 10) from a strip of ten cells digit_width texels wide; nothing from 100.
void EasySpriteDrawNum(Core& c, int32_t slot, int32_t x, int32_t y, int32_t digit_width, uint32_t number,
                       ee_f32 z);
void EasySpriteDrawFullScreen(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 scale, ee_f32 alpha);
// In texels and pixels, centred on x with the bottom at y (through gSpriteDrawPS).
void EasySpriteDrawBustUp(Core& c, int32_t slot, int32_t x, int32_t y, int32_t ua, int32_t ub, int32_t va,
                          int32_t vb, ee_f32 z);
void EasySpriteDrawVS(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 z);
// The gallery viewer's picture: its background, then eight fading copies zooming in (gallery words).
void EasySpriteDrawFullScreenEX(Core& c);

extern const std::span<const core_fn_def> brc_fns_sprite_drawers;

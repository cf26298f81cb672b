// The sprite drawers: one sprite record becomes a four-vertex textured strip (a quad) in Vertex03Work,
// handed to a textured strip emitter. The members differ in how they read the record: texture
// rectangle as fractions or in texels, size as a scale of the texture or in pixels, the anchor, the
// flips, and a turn about a pivot. gWaveStripDraw builds a 32-vertex waving strip instead.
#pragma once

#include <span>

#include "game/draw/sprite_arg.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The record of gSpriteDrawWH: SpriteArg's first 40 bytes with the rectangle in whole texels, then
// the alpha and a flag word.
struct SpriteArgWH : brc_record<SpriteArgWH> {
  static constexpr field<int32_t> slot{0};
  static constexpr field<ee_f32> x{4};       // the top-left corner
  static constexpr field<ee_f32> y{8};
  static constexpr field<ee_f32> z{12};
  static constexpr field<ee_f32> size_x{16};  // screen pixels a texel
  static constexpr field<ee_f32> size_y{20};
  static constexpr field<int32_t> u0{24};     // the texture rectangle in texels
  static constexpr field<int32_t> v0{28};
  static constexpr field<int32_t> u1{32};
  static constexpr field<int32_t> v1{36};
  static constexpr field<int32_t> alpha{40};  // 0..255
  static constexpr field<uint32_t> flags{44};  // SPRITE_WH_FADE_TOP
  static constexpr uint32_t bytes = 48;
};
BRC_RECORD(SpriteArgWH, slot, x, y, z, size_x, size_y, u0, v0, u1, v1, alpha, flags);

inline constexpr uint32_t SPRITE_WH_FADE_TOP = 1;  // the top row clear: a vertical alpha ramp

void gSpriteDraw(Core& c, uint32_t arg);         // the whole texture scaled; (x, y) its bottom-left
void gSpriteDrawUV(Core& c, uint32_t arg);       // a rectangle of fractions, sizes in pixels
void gSpriteDrawUVSph(Core& c, uint32_t arg);
void gSpriteDrawUVAngle(Core& c, uint32_t arg, uint32_t pivot, uint32_t angle);  // turned about pivot
void gSpriteDrawWH(Core& c, uint32_t arg);       // a SpriteArgWH
void gSpriteDrawPS(Core& c, uint32_t arg);       // anchored, sizes in pixels, coordinates as given
void gSpriteDraw_Angle(Core& c, uint32_t arg);   // anchored, scaled, fractions
void gWaveStripDraw(Core& c, uint32_t arg);      // a picture waving between two x edges
void StripDebug(Core& c, int32_t on);

extern const std::span<const core_fn_def> brc_fns_sprite_draw;

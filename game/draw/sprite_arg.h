// The sprite record: which texture slot, where on the 640 x 480 game screen, how deep, how large,
// which part of the texture, how transparent and how anchored. Its users fill it; the sprite drawers
// only read it.
//
// Also here: the small record operations, the two draw entry points that skip a hidden record, the
// full-screen colour reversal and the texture-slot counters scenes hand slots out with. The builders
// that fill a record from a work are game/object_draw/work_sprites.h.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

struct SpriteArg : brc_record<SpriteArg> {
  static constexpr field<int32_t> slot{0};     // texture slot
  static constexpr field<ee_f32> x{4};         // the anchor point
  static constexpr field<ee_f32> y{8};
  static constexpr field<ee_f32> z{12};        // depth: the draw-list key
  static constexpr field<ee_f32> size_x{16};   // a scale of the texture width, or a width in pixels
  static constexpr field<ee_f32> size_y{20};
  static constexpr field<ee_f32> u0{24};       // the texture rectangle, as fractions of the texture
  static constexpr field<ee_f32> v0{28};
  static constexpr field<ee_f32> u1{32};
  static constexpr field<ee_f32> v1{36};
  static constexpr field<int32_t> angle{40};   // a turn is 65,536
  static constexpr field<ee_f32> alpha{44};    // 1.0 opaque
  static constexpr field<int16_t> offset_switch{48};  // non-zero lets the colour-offset pass draw
  static constexpr field<uint16_t> flags{50};  // SPRITE_* below; SPRITE_HIDDEN marks a record not drawn
  static constexpr field<uint32_t> colour{52};
  static constexpr field<uint32_t> colour_offset{56};
  static constexpr uint32_t bytes = 80;
};
BRC_RECORD(SpriteArg, slot, x, y, z, size_x, size_y, u0, v0, u1, v1, angle, alpha, offset_switch, flags, colour,
           colour_offset);

// SpriteArg::flags. The horizontal anchor is bits 0-1, the vertical one bits 2-3.
inline constexpr uint16_t SPRITE_FLIP_X = 0x10;
inline constexpr uint16_t SPRITE_FLIP_Y = 0x20;
inline constexpr uint16_t SPRITE_HIDDEN = 0xFFFF;

// The anchors the builders write: left edge and bottom on (x, y); right edge, mirrored (a work facing
// left); left edge and top, mirrored vertically (a shadow); right edge and top, mirrored both ways.
inline constexpr uint16_t SPRITE_LEFT_BOTTOM = 13;
inline constexpr uint16_t SPRITE_RIGHT_BOTTOM_FLIP_X = 31;
inline constexpr uint16_t SPRITE_LEFT_TOP_FLIP_Y = 37;
inline constexpr uint16_t SPRITE_RIGHT_TOP_FLIP_XY = 55;

// A point on the game screen (scr_pos, rect_anchor).
struct ScreenPoint : brc_record<ScreenPoint> {
  static constexpr field<ee_f32> x{0};
  static constexpr field<ee_f32> y{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(ScreenPoint, x, y);

// A texture slot's width and height as floats.
struct sprite_tex_size {
  ee_f32 w{0}, h{0};
};
sprite_tex_size sprite_slot_size(Core& c, int32_t slot);

// The texture rectangle and size factors from texels of the record's slot; a negative argument leaves
// the record as it is.
void SetUVZ(Core& c, uint32_t arg, int32_t x, int32_t y, int32_t w, int32_t h);
// Copies of a record's first 60 bytes: into element n of an array, or n elements array to array.
void SprArgSetOne(Core& c, int32_t n, uint32_t source, uint32_t array);
void SprArgSet(Core& c, int32_t n, uint32_t source, uint32_t target);

// The record drawn by nlSprPut or gSpriteDraw, unless its flags are SPRITE_HIDDEN.
void SpriteDraw(Core& c, uint32_t arg);
void SpriteDrawSph(Core& c, uint32_t arg);

// The whole picture inverted: a white full-screen box subtracted from it, at depth 1. Works hand
// them as their drawers (ActFn); the work is not read.
void ReversDraw(Core& c, uint32_t work);
void ReversColor(Core& c, uint32_t work);

// The slot counters: the next slot to hand out, then advanced by n (scene pictures; stage pictures).
int32_t GetSpriteIdTop(Core& c, int32_t n);
int32_t GetSpriteIdTopBG(Core& c, int32_t n);
void InitSpriteIdBG(Core& c);  // the stage pictures start again at slot 384
// The work's ring of slots stepped as the cell preparation steps it, without loading a picture.
void SpriteIDInc(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_sprite_arg;

// The sprite record: which texture slot, where on the 640 x 480 game screen, how deep, how large,
// which part of the texture, how transparent and how anchored. Its users fill it; the sprite drawers
// only read it.
#pragma once

#include "game/runtime/ee_float.h"
#include "game/runtime/record.h"

struct SpriteArg {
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

// A work's screen x and y and the camera's zoom into out[0..2]; the zoom is also the result.
ee_f32 ObjWorld2ScreenV(Core& c, uint32_t work, uint32_t out);

// The textured strips: the vertex every textured strip drawer reads, and the shared strip vertex
// buffer (Vertex03Work, 32 of them, whose address the work-area code keeps in Vertex03Work_ptr).
#pragma once

#include "game/runtime/ee_float.h"
#include "game/runtime/record.h"

inline constexpr uint32_t VERTEX03_VERTICES = 32;

struct TexStripVertex {
  static constexpr field<ee_f32> x{0};   // game screen pixels, 640 wide
  static constexpr field<ee_f32> y{4};   // game screen pixels, growing downwards
  static constexpr field<ee_f32> z{8};   // depth; the first vertex's is the entry's key
  static constexpr field<ee_f32> u{16};  // texels, or a fraction of the texture's width
  static constexpr field<ee_f32> v{20};
  static constexpr field<uint32_t> colour{24};         // 0xAARRGGBB
  static constexpr field<uint32_t> offset_colour{28};  // the flash pass's colour; its alpha is not used
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(TexStripVertex, x, y, z, u, v, colour, offset_colour);

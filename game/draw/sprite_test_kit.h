// The sprite drawer tests' kit: a SpriteArg written from plain numbers, and one Vertex03Work vertex
// compared with what a test worked out (the words +12 and +28 marked beforehand, 0xAAAA0000 + i and
// 0xBBBB0000 + i, must stay).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "game/draw/sprite_arg.h"
#include "game/draw/strip_tex.h"
#include "game/runtime/core.h"

namespace sprite_kit {

inline uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
inline ee_f32 f32(float f) { return ee_f32{bits(f)}; }

// One expected vertex: position, texture coordinates (texels) and colour.
struct vert {
  float x, y, u, v;
  uint32_t colour;
};

// A SpriteArg's words as a test gives them.
struct arg_words {
  float x, y, size_x, size_y, u0, v0, u1, v1, alpha;
  uint16_t flags;
  int16_t offset_switch = 0;
};

inline void write_arg(Core& c, uint32_t at, int32_t slot, float z, const arg_words& a) {
  auto r = c.record<SpriteArg>(at);
  r.st(SpriteArg::slot, slot);
  r.st(SpriteArg::x, f32(a.x));
  r.st(SpriteArg::y, f32(a.y));
  r.st(SpriteArg::z, f32(z));
  r.st(SpriteArg::size_x, f32(a.size_x));
  r.st(SpriteArg::size_y, f32(a.size_y));
  r.st(SpriteArg::u0, f32(a.u0));
  r.st(SpriteArg::v0, f32(a.v0));
  r.st(SpriteArg::u1, f32(a.u1));
  r.st(SpriteArg::v1, f32(a.v1));
  r.st(SpriteArg::alpha, f32(a.alpha));
  r.st(SpriteArg::offset_switch, a.offset_switch);
  r.st(SpriteArg::flags, a.flags);
}

// Marks the words of the 32 vertices at `vertices` that no drawer writes.
inline void mark_unwritten(Core& c, uint32_t vertices) {
  for (uint32_t i = 0; i < VERTEX03_VERTICES; ++i) {
    c.st_u32(vertices + 32 * i + 12, 0xAAAA0000 + i);
    c.st(vertices + 32 * i, TexStripVertex::offset_colour, 0xBBBB0000 + i);
  }
}

inline void expect_vertex(const Core& c, uint32_t vertices, uint32_t i, const vert& w, float z,
                          const std::string& what) {
  const uint32_t at = vertices + 32 * i;
  const std::string where = what + ", vertex " + std::to_string(i);
  EXPECT_EQ(c.ld(at, TexStripVertex::x).bits, bits(w.x)) << where << " x";
  EXPECT_EQ(c.ld(at, TexStripVertex::y).bits, bits(w.y)) << where << " y";
  EXPECT_EQ(c.ld(at, TexStripVertex::z).bits, bits(z)) << where << " z";
  EXPECT_EQ(c.ld(at, TexStripVertex::u).bits, bits(w.u)) << where << " u";
  EXPECT_EQ(c.ld(at, TexStripVertex::v).bits, bits(w.v)) << where << " v";
  EXPECT_EQ(c.ld(at, TexStripVertex::colour), w.colour) << where << " colour";
  EXPECT_EQ(c.ld_u32(at + 12), 0xAAAA0000 + i) << where;
  EXPECT_EQ(c.ld(at, TexStripVertex::offset_colour), 0xBBBB0000 + i) << where;
}

}  // namespace sprite_kit

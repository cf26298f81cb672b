// The sprite records the round-end displays fill from a table, animate with a boot-executable
// timeline and draw: the displays' share of the fight sprites (FightSprites), record k at 80 k.
#pragma once

#include <cstdint>

#include "game/battle/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/runtime/ee_float.h"

namespace round_end_sprites {

// A record's values: position and depth in whole pixels, then f32 bits for the scale, the texture
// rectangle (fractions) and the alpha, and the flags; the colour-offset switch is always on.
struct setup {
  int16_t x, y;
  int8_t depth;
  uint32_t size_x, size_y, u0, v0, u1, v1, alpha;
  uint16_t flags;
};

inline constexpr uint32_t F0 = 0x00000000u;
inline constexpr uint32_t F1 = 0x3F800000u;
inline constexpr uint32_t F1_4 = 0x3E800000u;  // 0.25
inline constexpr uint32_t F1_2 = 0x3F000000u;  // 0.5
inline constexpr uint32_t F3_4 = 0x3F400000u;  // 0.75

inline uint32_t sprite(Core& c, uint32_t i) { return core_addr(c, brc_sym_FightSprites) + i * SpriteArg::bytes; }

// Writes records first..first + n - 1 from rows, each cleared first and given the slot.
inline void set_up(Core& c, const setup* rows, uint32_t first, uint32_t n, int32_t slot) {
  for (uint32_t i = 0; i < n; ++i) {
    const setup& s = rows[i];
    const uint32_t r = sprite(c, first + i);
    c.fill(r, 0, SpriteArg::bytes);
    c.st(r, SpriteArg::slot, slot);
    c.st(r, SpriteArg::x, ee_fpu_cvt_s_w(s.x));
    c.st(r, SpriteArg::y, ee_fpu_cvt_s_w(s.y));
    c.st(r, SpriteArg::z, ee_fpu_cvt_s_w(s.depth));
    c.st(r, SpriteArg::size_x, ee_f32{s.size_x});
    c.st(r, SpriteArg::size_y, ee_f32{s.size_y});
    c.st(r, SpriteArg::u0, ee_f32{s.u0});
    c.st(r, SpriteArg::v0, ee_f32{s.v0});
    c.st(r, SpriteArg::u1, ee_f32{s.u1});
    c.st(r, SpriteArg::v1, ee_f32{s.v1});
    c.st(r, SpriteArg::alpha, ee_f32{s.alpha});
    c.st(r, SpriteArg::offset_switch, int16_t(1));
    c.st(r, SpriteArg::flags, s.flags);
  }
}

inline void run(Core& c, uint32_t timeline, int32_t frame) { FightControl_Execute(c, timeline, sprite(c, 0), frame); }

inline void draw(Core& c, uint32_t first, uint32_t end) {
  for (uint32_t i = first; i < end; ++i) gSpriteDraw_LibVersion(c, sprite(c, i));
}

}  // namespace round_end_sprites

// Tests only: one field's draw list read back as the GS would take it. Each entry's chunk is walked
// as GIF packets (PACKED A+D and REGLIST), keeping PRIM, RGBAQ and UV and making a vertex on each
// XYZ2, so every writer's chunk reads the same way: one primitive per entry with its kind, texture
// slot, depth key and vertices (x, y in pixels of the game screen, colour in GS order, u, v in
// texels). Runs of credit-font glyphs (`texts`) and of DC-font glyphs (`dc_texts`, through the DC
// fonts' own cell geometry and advance tables) read back as text with their place, alpha and depth. And
// `seed_steps`, the number of Random steps between two seeds. The effects, menus, modes and story
// tests use it to assert what a screen drew, never how it called the drawing library.
// `drawn_sprites` writes each textured primitive as one line: its box on the screen and in the texture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"

namespace draw_trace {

enum class kind { point, line, line_strip, triangle, strip, fan, sprite, unknown };

inline const char* kind_name(kind k) {
  static const char* const names[] = {"point", "line", "line_strip", "triangle", "strip", "fan", "sprite", "unknown"};
  return names[int(k)];
}

struct vertex {
  float x, y;     // game screen pixels (the XYZ2 word's origin taken off)
  uint32_t rgba;  // GS order: R in the low byte, alpha 0x80 opaque
  float u, v;     // texels (0 untextured)
  bool operator==(const vertex&) const = default;
};

struct prim {
  kind k = kind::unknown;
  int32_t slot = -1;  // the entry's texture slot, -1 untextured
  float depth = 0;    // the entry's key
  uint64_t alpha = 0; // the ALPHA_1 word the chunk sets (its blending), 0 when it sets none
  std::vector<vertex> v;
  // The box a four-vertex primitive covers: its least and greatest x and y.
  float x0() const { return fold(true, true); }
  float y0() const { return fold(false, true); }
  float x1() const { return fold(true, false); }
  float y1() const { return fold(false, false); }
  float fold(bool x, bool least) const {
    float r = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      const float a = x ? v[i].x : v[i].y;
      if (i == 0 || (least ? a < r : a > r)) r = a;
    }
    return r;
  }
};

inline float as_float(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// One chunk's primitive. A GIF tag of another form, or a register this reader does not know,
// fails the test (a new writer then extends the reader rather than being misread).
inline prim read_chunk(const Core& c, uint32_t at, uint32_t qwords) {
  prim p;
  p.v.reserve(4);  // most entries are a quad or less
  uint32_t rgba = 0;
  float u = 0, v = 0;
  auto reg = [&](uint64_t addr, uint64_t data) {
    switch (addr) {
      case 0x00: p.k = kind(data & 7); break;  // PRIM
      case 0x01: rgba = uint32_t(data); break;   // RGBAQ
      case 0x03:                                 // UV, in 1/16 texel
        u = float(data & 0x3FFF) / 16;
        v = float(data >> 16 & 0x3FFF) / 16;
        break;
      case 0x05:  // XYZ2: a vertex
      case 0x04: {
        const int32_t gx = int32_t(data & 0xFFFF) - 0x6BF8;
        const int32_t gy = int32_t(data >> 16 & 0xFFFF) - 0x77F8;
        p.v.push_back({float(gx) / 16, float(gy) / 16, rgba, u, v});
        break;
      }
      case 0x42: p.alpha = data; break;  // ALPHA_1
      default: break;  // TEX0, TEST and the like change no vertex
    }
  };
  uint32_t q = 0;
  while (q < qwords) {
    const uint64_t tag = c.ld_u64(at + 16 * q);
    const uint64_t regs = c.ld_u64(at + 16 * q + 8);
    ++q;
    const uint32_t nloop = uint32_t(tag & 0x7FFF);
    const uint32_t flg = uint32_t(tag >> 58 & 3);
    const uint32_t nreg = uint32_t(tag >> 60 & 15) == 0 ? 16 : uint32_t(tag >> 60 & 15);
    if (flg == 0) {
      for (uint32_t i = 0; i < nloop; ++i)
        for (uint32_t r = 0; r < nreg; ++r) {
          if ((regs >> (4 * r) & 15) != 0xE) {
            ADD_FAILURE() << "a PACKED register other than A+D at " << at;
            return p;
          }
          reg(c.ld_u64(at + 16 * q + 8) & 0xFF, c.ld_u64(at + 16 * q));
          ++q;
        }
    } else if (flg == 1) {
      uint32_t half = 0;
      for (uint32_t i = 0; i < nloop; ++i)
        for (uint32_t r = 0; r < nreg; ++r, ++half) reg(regs >> (4 * r) & 15, c.ld_u64(at + 16 * q + 8 * half));
      q += (half + 1) / 2;
    } else {
      ADD_FAILURE() << "an IMAGE GIF tag inside a draw chunk at " << at;
      return p;
    }
  }
  return p;
}

// The field's draw list, one primitive per entry, in list order.
inline std::vector<prim> trace(const Core& c) {
  std::vector<prim> out;
  const int32_t count = c.ld_s32(brc_sym_DrawCount);
  if (count > 0) out.reserve(size_t(count));
  for (int32_t e = 0; e < count; ++e) {
    const uint32_t at = brc_sym_DrawList + DrawEntry::bytes * uint32_t(e);
    const uint32_t chunk = brc_sym_ChunkBuffer + 16 * uint32_t(c.ld(at, DrawEntry::first));
    prim p = read_chunk(c, chunk, c.ld(at, DrawEntry::qwords));
    p.slot = c.ld(at, DrawEntry::slot);
    p.depth = as_float(c.ld(at, DrawEntry::key).bits);
    out.push_back(std::move(p));
  }
  return out;
}

// A primitive as one line: kind, slot, depth, then each vertex as x,y colour [u,v].
inline std::string line(const prim& p) {
  char b[96];
  std::snprintf(b, sizeof b, "%s slot %d z %g:", kind_name(p.k), p.slot, double(p.depth));
  std::string s = b;
  for (const vertex& v : p.v) {
    std::snprintf(b, sizeof b, " (%g,%g #%08x", double(v.x), double(v.y), v.rgba);
    s += b;
    if (p.slot >= 0) {
      std::snprintf(b, sizeof b, " %g,%g", double(v.u), double(v.v));
      s += b;
    }
    s += ")";
  }
  return s;
}
inline std::vector<std::string> lines(const Core& c) {
  std::vector<std::string> out;
  for (const prim& p : trace(c)) out.push_back(line(p));
  return out;
}

// The untextured four-vertex primitives (boxes) of the field, in list order.
inline std::vector<prim> boxes(const Core& c) {
  std::vector<prim> out;
  for (prim& p : trace(c))
    if (p.slot < 0 && p.v.size() == 4) out.push_back(std::move(p));
  return out;
}

// The textured primitives of one slot.
inline std::vector<prim> sprites(const Core& c, int32_t slot) {
  std::vector<prim> out;
  for (prim& p : trace(c))
    if (p.slot == slot) out.push_back(std::move(p));
  return out;
}

// A run of credit-font text: its characters (a space where the pen moved 12 pixels without a
// glyph), its first glyph's top-left corner, the glyphs' alpha byte (GS order, 0x80 opaque) and
// depth.
struct text {
  std::string s;
  float x, y;
  uint32_t alpha;
  float depth;
  bool operator==(const text&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const text& t) {
  return o << "\"" << t.s << "\" at " << t.x << "," << t.y << " alpha " << t.alpha << " z " << t.depth;
}

// The credit-font glyphs of the field joined into runs: a glyph continues the run before it when it
// stands on the same row, with the same alpha and depth, 12 pixels (or up to three blanks more) to
// the right. `traced` is the field's trace when the caller has it already.
inline std::vector<text> texts(const Core& c, const std::vector<prim>& traced) {
  int32_t slots[CREDIT_FONT_TEXTURES];
  for (uint32_t t = 0; t < CREDIT_FONT_TEXTURES; ++t)
    slots[t] = c.ld(brc_sym_CreditFontSlots, CreditFontSlots::slot.at(t));
  std::vector<text> out;
  float pen = 0;
  for (const prim& p : traced) {
    if (p.v.empty()) continue;
    int32_t t = 0;
    while (t < int32_t(CREDIT_FONT_TEXTURES) && slots[t] != p.slot) ++t;
    if (t == int32_t(CREDIT_FONT_TEXTURES)) continue;
    const vertex& v0 = p.v.front();
    const char ch = text_kit::credit_char(t, int32_t(v0.v) / 16, int32_t(v0.u) / 12);
    const uint32_t alpha = v0.rgba >> 24;
    const float x = p.x0(), y = p.y0();
    const float gap = x - pen;
    if (!out.empty() && out.back().y == y && out.back().alpha == alpha && out.back().depth == p.depth && gap >= 0 &&
        gap <= 36 && int32_t(gap) % 12 == 0 && float(int32_t(gap)) == gap) {
      out.back().s.append(size_t(gap / 12), ' ');
      out.back().s += ch;
    } else {
      out.push_back({std::string(1, ch), x, y, alpha, p.depth});
    }
    pen = x + 12;
  }
  return out;
}
inline std::vector<text> texts(const Core& c) { return texts(c, trace(c)); }

// A run of DC-font text: its characters (spaces where the pen moved a space's advance, or two or
// three, without a glyph), the font, its first glyph's top-left corner, the glyphs' alpha byte (GS
// order) and depth.
struct dc_text {
  std::string s;
  int32_t font;
  float x, y;
  uint32_t alpha;
  float depth;
  bool operator==(const dc_text&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const dc_text& t) {
  return o << "\"" << t.s << "\" font " << t.font << " at " << t.x << "," << t.y << " alpha " << t.alpha << " z "
           << t.depth;
}

// One DC font's cells as the boot executable's DcFontInfo gives them.
struct dc_font_cells {
  int32_t slot;
  float width, height, space, digit_row, sign_row;
  int32_t per_row;
};
inline dc_font_cells dc_cells_of(const Core& c, int32_t font) {
  const uint32_t info = brc_sym_DcFontInfo + DcFontInfo::bytes * uint32_t(font);
  return {c.ld_s32(DcFontSlots::slot_at(core_addr(c, brc_sym_DcFontSlots), font)),
          as_float(c.ld(info, DcFontInfo::width).bits),
          as_float(c.ld(info, DcFontInfo::height).bits),
          as_float(c.ld(info, DcFontInfo::space).bits),
          as_float(c.ld(info, DcFontInfo::digit_row).bits),
          as_float(c.ld(info, DcFontInfo::sign_row).bits),
          c.ld(info, DcFontInfo::per_row)};
}

// The character a DC glyph's cell shows: the sign row's first six cells are "-+/:()", the digits
// run from the digit row, the capitals from row 0, each `per_row` cells a row; '#' for another cell.
inline char dc_char(const dc_font_cells& f, float column, float row) {
  if (f.per_row <= 0) return '#';
  if (row == f.sign_row && column < 6) return "-+/:()"[int32_t(column)];
  const int32_t col = int32_t(column);
  if (row >= f.digit_row) {
    const int32_t i = int32_t(row - f.digit_row) * f.per_row + col;
    return i < 10 ? char('0' + i) : '#';
  }
  const int32_t i = int32_t(row) * f.per_row + col;
  return i < 26 ? char('A' + i) : '#';
}

// The pen's advance after a DC glyph, from the fonts' advance tables in module data.
inline float dc_advance(const Core& c, int32_t font, char ch) {
  uint32_t at = 0;
  if (ch >= 'A' && ch <= 'Z')
    at = DcAdvanceTable::letter(font, ch - 'A');
  else if (ch >= '0' && ch <= '9')
    at = DcAdvanceTable::digit(font, ch - '0');
  else
    at = DcAdvanceTable::digit(font, DcAdvanceTable::sign_entry);
  return as_float(c.ld_u32(brc_sym_DcFontTables + at));
}

// The DC-font glyphs of the field joined into runs. A glyph is a primitive of a DC font's slot whose
// size is the font's cell; it continues the run before it when it has the same font, row, alpha and
// depth and stands where the pen went after the glyph before (that glyph's advance from the tables),
// or one to three spaces further. Characters without a glyph (lower case, most signs) are not seen:
// they only move the pen, and a run they break goes on as a new run.
inline std::vector<dc_text> dc_texts(const Core& c, const std::vector<prim>& traced) {
  dc_font_cells fonts[DC_FONTS];
  for (int32_t b = 0; b < DC_FONTS; ++b) fonts[b] = dc_cells_of(c, b);
  std::vector<dc_text> out;
  // The trace keeps sixteenths of a pixel: within two of them is the same place.
  constexpr float kNear = 0.125f;
  auto near = [](float a, float b) { return a - b > -kNear && a - b < kNear; };
  float pen = 0;
  int32_t last_font = -1;
  for (const prim& p : traced) {
    if (p.v.empty()) continue;
    int32_t b = 0;
    while (b < DC_FONTS && !(fonts[b].slot == p.slot && near(p.x1() - p.x0(), fonts[b].width) &&
                             near(p.y1() - p.y0(), fonts[b].height)))
      ++b;
    if (b == DC_FONTS) continue;
    const dc_font_cells& f = fonts[b];
    const float u = p.v.front().u < p.v.back().u ? p.v.front().u : p.v.back().u;
    const float v = p.v.front().v < p.v.back().v ? p.v.front().v : p.v.back().v;
    const char ch = dc_char(f, u / f.width, v / f.height);
    const uint32_t alpha = p.v.front().rgba >> 24;
    const float x = p.x0(), y = p.y0();
    int32_t spaces = -1;
    if (!out.empty() && last_font == b && out.back().y == y && out.back().alpha == alpha && out.back().depth == p.depth)
      for (int32_t k = 0; k <= 3 && spaces < 0; ++k)
        if (near(x, pen + float(k) * f.space)) spaces = k;
    if (spaces >= 0) {
      out.back().s.append(size_t(spaces), ' ');
      out.back().s += ch;
    } else {
      out.push_back({std::string(1, ch), b, x, y, alpha, p.depth});
    }
    pen = x + dc_advance(c, b, ch);
    last_font = b;
  }
  return out;
}
inline std::vector<dc_text> dc_texts(const Core& c) { return dc_texts(c, trace(c)); }

// How many Random steps (seed * 5497 + 32681) lead from one seed to the other: 0 when equal, -1
// when none within 2^20 steps.
inline int32_t seed_steps(uint32_t before, uint32_t after) {
  uint32_t s = before;
  for (int32_t n = 0; n <= (1 << 20); ++n) {
    if (s == after) return n;
    s = s * 5497u + 32681u;
  }
  return -1;
}

// Positions are whole pixels, cut toward zero (the XYZ2 words): whether a traced coordinate is the
// pixel a position worked in doubles falls in (or either neighbour when it lies within a hair of the
// line between them).
inline ::testing::AssertionResult in_pixel(float got, double want) {
  const double near = std::round(want);
  if (got == std::trunc(want) || (std::abs(want - near) < 1e-2 && std::abs(got - near) <= 1))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " is not the pixel of " << want;
}

// A textured primitive of the draw list as "slot x0,y0-x1,y1 u0,v0-u1,v1" (its box on the screen and
// in texels) with its depth and GS alpha; sprite_box writes the same form.
struct drawn_sprite {
  std::string box;
  float depth;
  uint32_t alpha;
};
inline std::string sprite_box(int32_t slot, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                              float v1) {
  char b[128];
  std::snprintf(b, sizeof b, "%d %g,%g-%g,%g %g,%g-%g,%g", slot, double(x0), double(y0), double(x1), double(y1),
                double(u0), double(v0), double(u1), double(v1));
  return b;
}
inline std::vector<drawn_sprite> drawn_sprites(const Core& c) {
  std::vector<drawn_sprite> out;
  for (const prim& p : trace(c)) {
    if (p.slot < 0 || p.v.empty()) continue;
    float u0 = p.v[0].u, u1 = u0, v0 = p.v[0].v, v1 = v0;
    for (const vertex& v : p.v) {
      u0 = std::min(u0, v.u), u1 = std::max(u1, v.u);
      v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
    }
    out.push_back({sprite_box(p.slot, p.x0(), p.y0(), p.x1(), p.y1(), u0, v0, u1, v1), p.depth, p.v[0].rgba >> 24});
  }
  return out;
}

}  // namespace draw_trace

// Tests only: the textured quads of this field's draw list read back from their chunks (where each
// sits on the game screen, which texels of which slot it shows, its colour), and the credit font's
// text read back from them, so that a test sees what a screen wrote without faking the font; the
// credit font and the DC fonts set up on a test's Core as their loaders leave them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/textures.h"
#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/symbols.h"

namespace text_kit {

// One four-vertex textured entry: its corners' game position in whole pixels, its texel rectangle
// in sixteenths of a texel, and vertex 0's GS colour.
struct quad {
  int32_t slot;
  uint32_t key;  // the entry's key bits
  int32_t x0, y0, x1, y1;
  int32_t u0, v0, u1, v1;
  uint32_t rgba;
};

// The field's textured entries of four vertices (3 x 4 + 4 quadwords), in list order.
inline std::vector<quad> quads(const Core& c) {
  std::vector<quad> out;
  const int32_t count = c.ld_s32(brc_sym_DrawCount);
  for (int32_t e = 0; e < count; ++e) {
    const uint32_t at = brc_sym_DrawList + DrawEntry::bytes * uint32_t(e);
    if (c.ld(at, DrawEntry::slot) < 0 || c.ld(at, DrawEntry::qwords) != 16) continue;
    const uint32_t chunk = brc_sym_ChunkBuffer + 16 * uint32_t(c.ld(at, DrawEntry::first));
    auto word = [&](uint32_t q) { return c.ld_u64(chunk + 16 * q); };
    auto px = [](uint64_t xyz, int shift, int32_t origin) { return (int32_t(xyz >> shift & 0xFFFF) - origin) / 16; };
    const uint64_t first = word(6), last = word(15);  // XYZ2 of vertices 0 and 3
    const uint64_t uv0 = word(5), uv3 = word(14);
    out.push_back({c.ld(at, DrawEntry::slot), c.ld(at, DrawEntry::key).bits, px(first, 0, 0x6BF8),
                   px(first, 16, 0x77F8), px(last, 0, 0x6BF8), px(last, 16, 0x77F8), int32_t(uv0 & 0xFFFF),
                   int32_t(uv0 >> 16 & 0xFFFF), int32_t(uv3 & 0xFFFF), int32_t(uv3 >> 16 & 0xFFFF),
                   uint32_t(word(4))});
  }
  return out;
}

// A run of credit-font text: its characters (a space where the pen moved 12 pixels without a
// glyph) and its first glyph's top-left corner.
struct line {
  std::string text;
  int32_t x, y;
  bool operator==(const line&) const = default;
};

// The credit font's glyph at texture t, row r, column h ("," stands for the cell "e" shares).
inline char credit_char(int32_t t, int32_t r, int32_t h) {
  constexpr std::string_view rows[] = {"01234", "56789", "ABCDE", "FGHIJ", "KLMNO", "PQRST",
                                       "UVWXY", "Zwxyz", "-+.!,", "?/()@", "dfhbg", "iac&>"};
  const int32_t l = 4 * t + r;
  if (l < 0 || l >= 12 || h < 0 || h >= 5) return '#';
  return rows[l][size_t(h)];
}

// The credit-font text of this field: quads of the three credit slots, joined into lines while each
// glyph stands on the same row 12 pixels right of the one before, or up to three spaces further.
inline std::vector<line> credit_lines(const Core& c) {
  int32_t slots[3];
  for (uint32_t t = 0; t < 3; ++t) slots[t] = c.ld(brc_sym_CreditFontSlots, CreditFontSlots::slot.at(t));
  std::vector<line> out;
  int32_t pen = 0;
  for (const quad& q : quads(c)) {
    int32_t t = 0;
    while (t < 3 && slots[t] != q.slot) ++t;
    if (t == 3) continue;
    const char ch = credit_char(t, q.v0 / (16 * 16), q.u0 / (12 * 16));
    const int32_t gap = q.x0 - pen;  // three spaces at most: further on is another line
    if (!out.empty() && q.y0 == out.back().y && gap >= 0 && gap <= 36 && gap % 12 == 0) {
      out.back().text.append(size_t(gap / 12), ' ');
      out.back().text += ch;
    } else {
      out.push_back({std::string(1, ch), q.x0, q.y0});
    }
    pen = q.x0 + 12;
  }
  return out;
}

// The credit font as CreditFontLoad leaves it: three 64 x 64 pictures at `pictures` (64 KB apart) in
// slots first_slot .. + 2, so that FontDraw's text reads back from the draw list.
inline void credit_font(Core& c, uint32_t pictures, int16_t first_slot) {
  for (uint32_t k = 0; k < CREDIT_FONT_TEXTURES; ++k) {
    const uint32_t at = pictures + 0x10000 * k;
    draw_kit::plain_image(c, at, 6, 6);
    PXF_Entry(c, at, first_slot + int32_t(k), -1, 0);
    c.st(brc_sym_CreditFontSlots, CreditFontSlots::slot.at(k), int16_t(first_slot + int32_t(k)));
  }
}

// One DC font's cell geometry in whole pixels, written as the boot executable's DcFontInfo holds it
// (f32 words): cell width and height, the advance of a space, cells a texture row, the digit 0's
// row and the signs' row.
struct dc_cells {
  int32_t width, height, space, per_row, digit_row, sign_row;
};

// The 32 bytes of one font's DcFontInfo record (the words the font never reads left 0).
inline std::vector<uint8_t> dc_info_bytes(const dc_cells& f) {
  std::vector<uint8_t> b(DcFontInfo::bytes, 0);
  auto put = [&](uint32_t at, uint32_t w) {
    for (uint32_t i = 0; i < 4; ++i) b[at + i] = uint8_t(w >> (8 * i));
  };
  put(0, ee_fpu_cvt_s_w(f.width).bits);
  put(4, ee_fpu_cvt_s_w(f.height).bits);
  put(12, ee_fpu_cvt_s_w(f.space).bits);
  put(20, uint32_t(f.per_row));
  put(24, ee_fpu_cvt_s_w(f.digit_row).bits);
  put(28, ee_fpu_cvt_s_w(f.sign_row).bits);
  return b;
}

// The three DC fonts as dcfont_init leaves them on a test's Core: their cells in DcFontInfo, a
// 64 x 64 picture each at `pictures` (64 KB apart) entered in slots first_slot .. + 2, and those
// slots in the slot table (whose row the test has placed), so that FontDrawDC's text reads back.
inline void dc_fonts(Core& c, const dc_cells (&fonts)[DC_FONTS], uint32_t pictures, int32_t first_slot) {
  const uint32_t table = core_addr(c, brc_sym_DcFontSlots);
  for (int32_t b = 0; b < DC_FONTS; ++b) {
    const std::vector<uint8_t> info = dc_info_bytes(fonts[b]);
    for (uint32_t i = 0; i < info.size(); ++i) c.st_u8(brc_sym_DcFontInfo + DcFontInfo::bytes * uint32_t(b) + i, info[i]);
    const uint32_t at = pictures + 0x10000 * uint32_t(b);
    draw_kit::plain_image(c, at, 6, 6);
    PXF_Entry(c, at, first_slot + b, -1, 0);
    c.st_u32(DcFontSlots::slot_at(table, b), uint32_t(first_slot + b));
  }
}

}  // namespace text_kit

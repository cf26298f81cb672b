// Text drawn from pictures, and the loaders that register lists of pictures into texture slots.
//
// The credit font is a fixed grid of 12 x 16 glyphs over three textures (digits, capitals and a few
// signs), 12 pixels a character. The DC fonts are three proportional fonts, each a texture of equal
// cells, with per-character advances from the Core's own tables. The loaders put the DC font file's,
// the message file's and an object's pictures into texture slots.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr int32_t CREDIT_FONT_TEXTURES = 3;
inline constexpr int32_t DC_FONTS = 3;
inline constexpr int32_t DC_FONT_SLOTS = 5;  // the slot table's entries: the most sets the DC font file may list

// The credit font's three texture slots, in the boot executable's data.
struct CreditFontSlots : brc_record<CreditFontSlots> {
  static constexpr field_array<int16_t, CREDIT_FONT_TEXTURES> slot{0};
  static constexpr uint32_t bytes = 6;
};
BRC_RECORD(CreditFontSlots, slot);

// One DC font's cell geometry, three of them in the boot executable's data.
struct DcFontInfo : brc_record<DcFontInfo> {
  static constexpr field<ee_f32> width{0};       // a glyph cell in pixels (and texels)
  static constexpr field<ee_f32> height{4};
  static constexpr field<ee_f32> space{12};      // the advance of a space
  static constexpr field<int32_t> per_row{20};   // glyph cells in a texture row
  static constexpr field<ee_f32> digit_row{24};  // the row of the digit 0
  static constexpr field<ee_f32> sign_row{28};   // the row of the signs
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(DcFontInfo, width, height, space, per_row, digit_row, sign_row);

// The DC fonts' texture slots, one entry per picture set of the DC font file; font b draws from
// entry b.
struct DcFontSlots : brc_record<DcFontSlots> {
  static constexpr field_array<int32_t, 2 * DC_FONT_SLOTS> word{0};  // entry k's slot is word 2k
  static constexpr uint32_t bytes = 8 * DC_FONT_SLOTS;
  static uint32_t slot_at(uint32_t table, int32_t k) { return word.at(uint32_t(2 * k)).in(table); }
};
BRC_RECORD(DcFontSlots, word);

// Where a character's advance sits in the DC fonts' advance tables (module data, f32 words): the
// three fonts' 26 letters, two words, their 11 digit entries (the eleventh is the signs' advance),
// twelve words, then the sign glyphs' columns indexed by the character less "(" (0 for a character
// without a sign glyph). Each function gives a byte offset into the tables.
struct DcAdvanceTable {
  static constexpr int32_t letters = 26, digits = 11, sign_entry = 10;
  static constexpr uint8_t sign_base = '(', sign_last = ':';
  static constexpr int32_t digit_start = DC_FONTS * letters + 2;
  static constexpr int32_t sign_start = digit_start + DC_FONTS * digits + 3 + 9;
  static constexpr int32_t words = sign_start + (sign_last - sign_base + 1);
  static constexpr uint32_t letter(int32_t font, int32_t i) { return 4 * uint32_t(font * letters + i); }
  static constexpr uint32_t digit(int32_t font, int32_t l) { return 4 * uint32_t(digit_start + font * digits + l); }
  static constexpr uint32_t sign(uint8_t ch) { return 4 * uint32_t(sign_start + (ch - sign_base)); }
};

// Credit-font text with its left edge at x; characters without a glyph only advance.
void FontDraw(Core& c, uint32_t text, int32_t x, int32_t y, int32_t alpha, ee_f32 z);
void disp_koron(Core& c, int32_t x, int32_t y);      // two colons, at x + 24 and x + 60
void disp_koron_one(Core& c, int32_t x, int32_t y);  // one colon at x
// DC-font text with its left edge at x and its top at y; alpha 1 draws opaque.
void FontDrawDC(Core& c, uint32_t text, int32_t alpha, int32_t font, ee_f32 x, ee_f32 y, ee_f32 z);
// The same text centred on cx.
void FontDrawDCCenter(Core& c, uint32_t text, int32_t alpha, int32_t font, ee_f32 cx, ee_f32 y, ee_f32 z);
// The slot table from five fresh system sprites.
void dcfont_set_spno(Core& c);
// The slot table as dcfont_set_spno leaves it, then the DC font file's sets into its slots.
void dcfont_init(Core& c);
// Loads the message file (game file 184) and its sets into consecutive system sprites.
void message_init(Core& c);
void load_font(Core& c);
// Registers object n's pictures in the next free fixed texture slots.
void LoadFrameBufferObject(Core& c, int32_t n);

extern const std::span<const core_fn_def> brc_fns_fonts;
extern const std::span<const core_data> brc_data_fonts;

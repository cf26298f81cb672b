// Fonts and picture-set loading.
#include "game/draw/fonts.h"

#include <array>
#include <string_view>

#include "game/records/rows/pools.h"
#include "game/draw/cells.h"
#include "game/draw/fades.h"
#include "game/draw/packet.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/runtime/frame.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/draw/resident_blocks.h"

namespace {

// Indices into kTexts, used with kPool's offsets to find each string at brc_sym_FontTexts.
enum text : uint32_t { kDanger, kDot };
constexpr std::string_view kTexts[] = {"IST Load Danger\n", "."};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 32, "the texts outgrow their row in game/draw/fonts.rows");

// ---- The credit font ---------------------------------------------------------------------------------

constexpr int32_t kCreditW = 12, kCreditH = 16;
constexpr int32_t kOpaque = 255;
constexpr uint32_t kRamEnd = 0x2000000;  // the EE's 32 MB of RAM
constexpr ee_f32 kTwelve{0x41400000u};   // 12.0
constexpr ee_f32 kSixteen{0x41800000u};  // 16.0

// The credit font's rows: row l is texture l >> 2, texture row l & 3; "e" shares the "," cell.
constexpr std::string_view kCreditRows[] = {"01234", "56789", "ABCDE", "FGHIJ", "KLMNO", "PQRST",
                                            "UVWXY", "Zwxyz", "-+.!,", "?/()@", "dfhbg", "iac&>"};

// A row of -1 marks a character with no credit glyph; FontDraw then draws nothing but still
// advances 12 pixels.
struct glyph {
  int32_t row = -1, column = -1;
};

// A linear search over the rows, taking the first match; lower-case 'e' is drawn with the ','
// cell. Example: '@' is row 9, column 4, so it uses texture 2, texture row 1, u 48..60 and v
// 16..32.
constexpr glyph credit_glyph(uint8_t ch) {
  if (ch == 'e') ch = ',';
  for (int32_t l = 0; l < int32_t(std::size(kCreditRows)); ++l)
    for (int32_t h = 0; h < int32_t(kCreditRows[l].size()); ++h)
      if (uint8_t(kCreditRows[l][h]) == ch) return {l, h};
  return {};
}

// ---- The DC fonts' tables in module data ---------------------------------------------------------------
//
// The digit tables are read past their end (a lower-case letter after a late capital advances by the
// digit table's entry of the capital's index), so the words after them are part of the behaviour:
// the letter tables, two 0.0, the digit tables (the eleventh entry is the signs' advance), three 0.0,
// nine zero words, then the sign columns indexed by the character less "(".

constexpr int32_t kLetters = DcAdvanceTable::letters, kDigits = DcAdvanceTable::digits;
constexpr int32_t kSignEntry = DcAdvanceTable::sign_entry;
constexpr uint8_t kSignBase = DcAdvanceTable::sign_base, kSignLast = DcAdvanceTable::sign_last;
constexpr int32_t kDigitStart = DcAdvanceTable::digit_start;  // 80
constexpr int32_t kSignStart = DcAdvanceTable::sign_start;    // 125
constexpr int32_t kTableWords = DcAdvanceTable::words;        // 144

// The advance of each of the 26 capitals, A to Z, per DC font, in pixels; dc_table_words stores
// them as singles.
constexpr int8_t kLetterAdvance[DC_FONTS][kLetters] = {
    {31, 30, 30, 32, 28, 27, 31, 34, 12, 26, 31, 28, 34, 32, 33, 30, 33, 32, 29, 31, 31, 33, 32, 31, 30, 30},
    {20, 19, 18, 21, 17, 16, 26, 19, 8, 16, 20, 16, 26, 22, 26, 18, 26, 20, 17, 17, 20, 22, 28, 20, 17, 19},
    {22, 20, 19, 20, 19, 19, 20, 21, 9, 20, 20, 20, 23, 20, 20, 20, 20, 20, 20, 20, 21, 20, 22, 20, 20, 20},
};
// The advance of each digit, 0 to 9, per DC font, followed by the signs' shared advance at index
// kSignEntry.
constexpr int8_t kDigitAdvance[DC_FONTS][kDigits] = {
    {25, 22, 26, 27, 26, 27, 26, 25, 26, 30, 30},
    {21, 15, 19, 18, 21, 18, 19, 16, 20, 23, 24},
    {20, 21, 20, 20, 20, 20, 20, 20, 20, 22, 20},
};

// The six signs with glyphs and their columns.
constexpr bool is_sign(uint8_t ch) {
  return ch == '-' || ch == '+' || ch == '/' || ch == ':' || ch == '(' || ch == ')';
}
// The default case is never used when building the table, because dc_table_words calls this only
// when is_sign holds.
constexpr int8_t sign_column(uint8_t ch) {
  switch (ch) {
    case '-': return 0;
    case '+': return 1;
    case '/': return 2;
    case ':': return 3;
    case '(': return 4;
    case ')': return 5;
    default: return 0;
  }
}

// The array starts at zero, so every gap word is 0 (also 0.0 as a single). Letters sit at b x 26 +
// i, digits at kDigitStart + b x 11 + i, and sign columns at kSignStart + (ch - kSignBase).
// Characters in the sign range that are not signs get 0, and '(' gets column 4.0.
constexpr std::array<uint32_t, kTableWords> dc_table_words() {
  std::array<uint32_t, kTableWords> w{};
  for (int32_t b = 0; b < DC_FONTS; ++b) {
    for (int32_t i = 0; i < kLetters; ++i) w[b * kLetters + i] = ee_fpu_cvt_s_w(kLetterAdvance[b][i]).bits;
    for (int32_t i = 0; i < kDigits; ++i) w[kDigitStart + b * kDigits + i] = ee_fpu_cvt_s_w(kDigitAdvance[b][i]).bits;
  }
  for (uint8_t ch = kSignBase; ch <= kSignLast; ++ch)
    w[kSignStart + (ch - kSignBase)] = is_sign(ch) ? ee_fpu_cvt_s_w(sign_column(ch)).bits : 0;
  return w;
}
// The words as little-endian bytes, installed at brc_sym_DcFontTables through kData; 576 bytes is
// room for the 144 words.
constexpr auto kTableBytes = le_bytes(dc_table_words());
static_assert(kTableBytes.size() <= 576, "the tables outgrow their row in game/draw/fonts.rows");

uint32_t letter_entry(int32_t b, int32_t i) { return brc_sym_DcFontTables + DcAdvanceTable::letter(b, i); }
uint32_t digit_entry(int32_t b, int32_t l) { return brc_sym_DcFontTables + DcAdvanceTable::digit(b, l); }
uint32_t sign_entry(uint8_t ch) { return brc_sym_DcFontTables + DcAdvanceTable::sign(ch); }

bool is_digit(uint8_t ch) { return ch >= '0' && ch <= '9'; }
bool is_upper(uint8_t ch) { return ch >= 'A' && ch <= 'Z'; }

// One DcFontInfo record per font, laid out one after another and indexed by the font number.
uint32_t info_of(Core& c, int32_t b) { return core_addr(c, brc_sym_DcFontInfo) + DcFontInfo::bytes * uint32_t(b); }

// A character index wrapped into a column and a row by repeated float subtraction.
void wrap(Core& c, uint32_t info, int32_t i, ee_f32 start_row, ee_f32& column, ee_f32& row) {
  const int32_t per_row = c.ld(info, DcFontInfo::per_row);
  const ee_f32 n = ee_fpu_cvt_s_w(per_row);
  column = ee_fpu_cvt_s_w(i);
  row = start_row;
  if (column >= n && !(n > EE_F32_ZERO))
    core_raise_printf(WASM_RT_TRAP_OOB, "FontDrawDC: the DC font at 0x%08x has %d glyphs a row", info, per_row);
  while (column >= n) {
    column = column - n;
    row = row + EE_F32_ONE;
  }
}

// Every picture set a linked file's table lists (up to its 0 word) into texture slots: the DC font
// file's into its slot table's entries, the message file's into consecutive slots from first_slot.
void load_sets(Core& c, uint32_t file, int32_t first_slot, bool from_slot_table) {
  // Each set is named to IST_Load by the address of its list word, file + 4k. The walk stops at
  // the first 0 word; with a slot table, more than DC_FONT_SLOTS sets traps, after counting them
  // all for the message.
  const uint32_t slots = core_addr(c, brc_sym_DcFontSlots);
  for (int32_t k = 0; c.ld_u32(file + 4 * uint32_t(k)) != 0; ++k) {
    int32_t slot = first_slot + k;
    if (from_slot_table) {
      if (k == DC_FONT_SLOTS) {
        int32_t sets = k;
        while (c.ld_u32(file + 4 * uint32_t(sets)) != 0) ++sets;
        core_raise_printf(WASM_RT_TRAP_OOB,
                          "dcfont_init: the DC font file at 0x%08x lists %d picture sets, its slot table has %d",
                          file, sets, DC_FONT_SLOTS);
      }
      slot = c.ld_s32(DcFontSlots::slot_at(slots, k));
    }
    IST_Load(c, file + 4 * uint32_t(k), slot, -1);
  }
}

}  // namespace

// One stacked SpriteArgWH is reused for the whole string, with only the UVs, the slot and x
// rewritten per character. x moves 12 pixels per character, drawn or not. Example: 'Z' is row 7,
// column 0, so it uses texture 1, u 0..12 and v 48..64.
void FontDraw(Core& c, uint32_t text, int32_t x, int32_t y, int32_t alpha, ee_f32 z) {
  guest_frame frame(c, SpriteArgWH::bytes);
  auto r = c.record<SpriteArgWH>(frame.addr());
  ee_f32 fx = ee_fpu_cvt_s_w(x);
  r.st(SpriteArgWH::x, fx);
  r.st(SpriteArgWH::y, ee_fpu_cvt_s_w(y));
  r.st(SpriteArgWH::z, z);
  r.st(SpriteArgWH::size_x, EE_F32_ONE);
  r.st(SpriteArgWH::size_y, EE_F32_ONE);
  r.st(SpriteArgWH::alpha, alpha);
  r.st(SpriteArgWH::flags, EE_F32_ZERO.bits);
  const uint32_t slots = core_addr(c, brc_sym_CreditFontSlots);
  for (uint32_t p = text;; ++p) {
    const uint8_t ch = c.ld_u8(p);
    if (ch == 0) break;
    const glyph g = credit_glyph(ch);
    if (g.row >= 0) {
      r.st(SpriteArgWH::u0, kCreditW * g.column);
      r.st(SpriteArgWH::u1, kCreditW * g.column + kCreditW);
      r.st(SpriteArgWH::v0, kCreditH * (g.row & 3));
      r.st(SpriteArgWH::v1, kCreditH * (g.row & 3) + kCreditH);
      r.st(SpriteArgWH::slot, int32_t(c.ld(slots, CreditFontSlots::slot.at(uint32_t(g.row >> 2)))));
      gSpriteDrawWH(c, frame.addr());
    }
    fx = fx + kTwelve;
    r.st(SpriteArgWH::x, fx);
  }
}

// Two "." glyphs are drawn 8 pixels apart vertically, opaque, at depth 16.0.
void disp_koron_one(Core& c, int32_t x, int32_t y) {
  const uint32_t dot = brc_sym_FontTexts + kPool.off[kDot];
  FontDraw(c, dot, x, y, kOpaque, kSixteen);
  FontDraw(c, dot, x, y - 8, kOpaque, kSixteen);
}

// Two dot pairs are drawn, one at x + 24 and one at x + 60.
void disp_koron(Core& c, int32_t x, int32_t y) {
  disp_koron_one(c, x + 24, y);
  disp_koron_one(c, x + 60, y);
}

// Each glyph cell is width x height of its font, and its UVs are column x width and row x height.
// Digits wrap from the font's digit row and capitals from row 0. Signs take their column from the
// table and use the sign row.
void FontDrawDC(Core& c, uint32_t text, int32_t alpha, int32_t font, ee_f32 x, ee_f32 y, ee_f32 z) {
  guest_frame frame(c, SpriteArg::bytes, true);
  const uint32_t info = info_of(c, font);
  const ee_f32 width = c.ld(info, DcFontInfo::width);
  const ee_f32 height = c.ld(info, DcFontInfo::height);
  auto r = c.record<SpriteArg>(frame.addr());
  r.st(SpriteArg::x, x);
  r.st(SpriteArg::y, y);
  r.st(SpriteArg::z, z);
  r.st(SpriteArg::size_x, width);
  r.st(SpriteArg::size_y, height);
  r.st(SpriteArg::alpha, ee_fpu_cvt_s_w(alpha));
  r.st(SpriteArg::offset_switch, int16_t(1));
  r.st(SpriteArg::flags, uint16_t(0x205));  // anchored at the left edge and the top
  const uint32_t slot_at = DcFontSlots::slot_at(core_addr(c, brc_sym_DcFontSlots), font);
  // l carries over between characters: any other character except space advances by the digit
  // entry at the last l. It starts at 0, so it uses the '0' advance, and after a late capital it
  // reads past the digit table into the words that follow.
  int32_t l = 0;
  for (uint32_t p = text;; ++p) {
    const uint8_t ch = c.ld_u8(p);
    if (ch == 0) break;
    ee_f32 column = EE_F32_ZERO, row = EE_F32_ZERO;
    uint32_t advance = 0;
    bool drawn = true;
    if (is_digit(ch)) {
      l = ch - '0';
      wrap(c, info, l, c.ld(info, DcFontInfo::digit_row), column, row);
      advance = digit_entry(font, l);
    } else if (is_upper(ch)) {
      l = ch - 'A';
      wrap(c, info, l, EE_F32_ZERO, column, row);
      advance = letter_entry(font, l);
    } else if (is_sign(ch)) {
      column = c.ld_f32(sign_entry(ch));
      row = c.ld(info, DcFontInfo::sign_row);
      l = kSignEntry;
      advance = digit_entry(font, l);
    } else {
      drawn = false;
      advance = ch == ' ' ? DcFontInfo::space.in(info) : digit_entry(font, l);
    }
    if (drawn) {
      r.st(SpriteArg::slot, c.ld_s32(slot_at));
      const ee_f32 u0 = column * width, v0 = row * height;
      r.st(SpriteArg::u0, u0);
      r.st(SpriteArg::v0, v0);
      r.st(SpriteArg::u1, u0 + width);
      r.st(SpriteArg::v1, v0 + height);
      gSpriteDrawPS(c, frame.addr());
    }
    // The advance is a single read from the table address chosen above, added to x after the glyph
    // is drawn.
    const ee_f32 step = c.ld_f32(advance);
    r.st(SpriteArg::x, r.ld(SpriteArg::x) + step);
  }
}

// Advances are summed by the same rules as FontDrawDC, without wrap, so no trap is possible here.
// The sum goes back to an integer after each character, and half of it, with integer division, is
// subtracted from cx. In font 0, "AB" sums 31 + 30 = 61, so x = cx - 30.
void FontDrawDCCenter(Core& c, uint32_t text, int32_t alpha, int32_t font, ee_f32 cx, ee_f32 y, ee_f32 z) {
  const uint32_t info = info_of(c, font);
  int32_t o = 0, l = 0;
  for (uint32_t p = text;; ++p) {
    const uint8_t ch = c.ld_u8(p);
    if (ch == 0) break;
    uint32_t w = 0;
    if (is_upper(ch)) {
      l = ch - 'A';
      w = letter_entry(font, l);
    } else if (is_digit(ch)) {
      l = ch - '0';
      w = digit_entry(font, l);
    } else if (is_sign(ch)) {
      l = kSignEntry;
      w = digit_entry(font, l);
    } else {
      w = ch == ' ' ? DcFontInfo::space.in(info) : digit_entry(font, l);
    }
    o = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(o) + c.ld_f32(w));
  }
  const ee_f32 x = cx - ee_fpu_cvt_s_w(o / 2);
  FontDrawDC(c, text, alpha, font, x, y, z);
}

// The system sprites are cleared first, so the DC_FONT_SLOTS slots taken here are the first ones
// PXF_GetSysSprite gives out. load_sets reads them back, so this must run before it.
void dcfont_set_spno(Core& c) {
  PXF_SysSpriteClear(c);
  const uint32_t slots = core_addr(c, brc_sym_DcFontSlots);
  for (int32_t k = 0; k < DC_FONT_SLOTS; ++k) {
    const int32_t s = PXF_GetSysSprite(c);
    c.st_u32(DcFontSlots::slot_at(slots, k), uint32_t(s));
  }
}

// The file word is passed to LinkAddrTb before its set list is walked.
void dcfont_init(Core& c) {
  dcfont_set_spno(c);
  const uint32_t file = c.ld_u32(core_addr(c, brc_sym_DCFontFile));
  LinkAddrTb(c, file);
  load_sets(c, file, 0, true);
}

// The file address is kept at brc_sym_MessageFile. Its sets fill consecutive slots, starting from
// the one system sprite taken here.
void message_init(Core& c) {
  const uint32_t file = FileReadSelect(c, 184, 1);
  c.st_u32(core_addr(c, brc_sym_MessageFile), file);
  LinkAddrTb(c, file);
  const int32_t first = PXF_GetSysSprite(c);
  load_sets(c, file, first, false);
}

// FadeInit runs here as well, so loading the fonts also resets the fade to full brightness with no
// fade running.
void load_font(Core& c) {
  PXF_SpriteClear(c);
  FadeInit(c);
  CockpitLoadInit(c);
  CreditFontLoad(c, 20);
}

// The first word, compared with the table address, tells whether the entries are still offsets.
// Converting them rewrites each one as t + w and turns the all-ones end mark into a 0 word, so
// later calls skip the conversion and count up to that 0.
void LoadFrameBufferObject(Core& c, int32_t n) {
  const uint32_t id = uint32_t(n);
  const uint32_t t = c.ld(core_addr(c, brc_sym_cell_top), ObjTable::entry.at(id));
  if (c.ld_u32(t) < t) {  // still offsets from the table: made addresses once
    uint32_t p = t;
    for (uint32_t w; (w = c.ld_u32(p)) != 0xFFFFFFFFu; p += 4) {
      // A table with no end mark before the top of RAM traps instead of running past memory.
      if (p + 4 >= kRamEnd)
        core_raise_printf(WASM_RT_TRAP_OOB, "LoadFrameBufferObject: object %d's picture table at 0x%08x has no end mark",
                          n, t);
      c.st_u32(p, t + w);
    }
    c.st_u32(p, 0);
  }
  uint32_t j = 0;
  while (c.ld_u32(t + 4 * j) != 0) ++j;
  // The 16-bit slot counter reserves one slot per picture: with b = 40 and three pictures, they go
  // to slots 40, 41 and 42 and the counter becomes 43.
  const uint32_t counter = core_addr(c, brc_sym_SlotCounter);
  const int16_t b = c.ld_s16(counter);
  c.st_u16(counter, uint16_t(b + int32_t(j)));
  for (uint32_t k = 0; k < j; ++k) {
    const uint32_t q = t + 4 * k;
    if (q == 0) {
      guest_args ap(c, {});
      clib::debugf(c, brc_sym_FontTexts + kPool.off[kDanger], ap.addr());
    } else {
      PXF_Entry(c, c.ld_u32(q), b + int32_t(k), -1, 0);
    }
  }
  // The object's palette byte becomes 0xFF, and its cell base records b, the first slot reserved
  // for its pictures.
  c.st_u8(core_addr(c, brc_sym_kind_palno) + id, 0xFF);
  c.st_u16(core_addr(c, brc_sym_cell_base) + 2 * id, uint16_t(b));
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(FontDraw, 0),        CORE_FN(disp_koron, 0),      CORE_FN(disp_koron_one, 0),
    CORE_FN(FontDrawDC, 0),      CORE_FN(FontDrawDCCenter, 0), CORE_FN(dcfont_set_spno, 0),
    CORE_FN(dcfont_init, 0),     CORE_FN(message_init, 0),    CORE_FN(load_font, 0),
    CORE_FN(LoadFrameBufferObject, 0),
};
const core_data kData[] = {
    {brc_sym_DcFontTables, kTableBytes.data(), uint32_t(kTableBytes.size())},
    kPool.data(brc_sym_FontTexts),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_fonts = kFunctions;
const std::span<const core_data> brc_data_fonts = kData;

// The debug text printer and set_char2num.
#include "game/draw/debug_text.h"

#include <array>
#include <string_view>
#include <utility>

#include "game/draw/packet.h"
#include "game/draw/rows/debug_text.h"
#include "game/runtime/addresses.h"
#include "game/runtime/frame.h"
#include "game/system/module_text.h"

namespace {

constexpr int32_t kPacket = 3;
constexpr uint32_t kBlockBase = 1280;  // font images' blocks count from here

// GS registers and the values of the printing header.
constexpr uint64_t REG_PRIM = 0x00, REG_RGBAQ = 0x01, REG_TEX0_1 = 0x06, REG_ALPHA_1 = 0x42;
constexpr uint64_t REG_BITBLTBUF = 0x50, REG_TRXPOS = 0x51, REG_TRXREG = 0x52, REG_TRXDIR = 0x53;
constexpr uint64_t PRIM_TEXT = 0x156;                    // sprite, flat, textured, blended, UV
constexpr uint64_t ALPHA_NORMAL = 0x8000000044;          // (Cs - Cd) x As + Cd
constexpr uint64_t TEX0_FONT = 0x301460059D40A301;       // 128x64 4-bit texels, 16-bit palette
constexpr uint64_t GIF_IMAGE = 0x0800000000000000;       // IMAGE mode
constexpr uint64_t GIF_GLYPHS = 0x4400000000000000;      // REGLIST mode (FLG 1), 4 registers
constexpr uint64_t GLYPH_REGS = 0x5353;                  // UV, XYZ2, UV, XYZ2

// One glyph's loop of the REGLIST tag: the texel rectangle's and the cell's two corners.
struct GlyphWords : brc_record<GlyphWords> {
  static constexpr field<uint64_t> uv_first{0};
  static constexpr field<uint64_t> xyz_first{8};
  static constexpr field<uint64_t> uv_second{16};
  static constexpr field<uint64_t> xyz_second{24};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(GlyphWords, uv_first, xyz_first, uv_second, xyz_second);

// Cells in 1/16 pixels; their depth.
constexpr int32_t CELL = 256, CELL_X0 = 0x6C00, CELL_Y0 = 0x7900;
constexpr uint64_t CELL_Z = 0x09F0D17F;
constexpr uint32_t TEXELS = 128;  // one glyph's 8 texels in 1/16 texel units

// Module data: the hexadecimal digits, the character table and the powers of ten.
enum text : uint32_t { kHexDigits, kCharTable };
constexpr std::string_view kTexts[] = {"0123456789ABCDEF", " ABCDEFGHIJKLMNOPQRSTUVWXYZ,.0123456789!?&d>"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 64, "the texts outgrow their row in game/draw/debug_text.rows");
constexpr uint32_t POWERS = 10;
constexpr std::array<int32_t, POWERS> kPowers = {1000000000, 100000000, 10000000, 1000000, 100000,
                                                 10000,      1000,      100,      10,      1};
constexpr auto kPowerBytes = le_bytes(kPowers);

// The powers of ten as they lie at TextPowers.
struct PowerTable : brc_record<PowerTable> {
  static constexpr field_array<int32_t, POWERS> power{0};
  static constexpr uint32_t bytes = 4 * POWERS;
};
BRC_RECORD(PowerTable, power);
static_assert(PowerTable::bytes == kPowerBytes.size());

uint32_t colour(Core& c) { return core_addr(c, brc_sym_text_colour); }

// Writes pairs of (register, value) words in a frame and packs them with one A+D tag.
void pack_regs(Core& c, std::initializer_list<std::pair<uint64_t, uint64_t>> regs) {
  guest_frame pairs(c, RegPair::bytes * uint32_t(regs.size()));
  uint32_t at = pairs.addr();
  for (const auto& [reg, value] : regs) {
    c.st(at, RegPair::reg, reg);
    c.st(at, RegPair::value, value);
    at += RegPair::bytes;
  }
  PacketPackRegsWithTag(c, kPacket, pairs.addr(), int32_t(regs.size()));
}

// A cnt tag, the header with the current colour, and the tag for n glyphs.
void print_begin(Core& c, int32_t n) {
  PacketDmaTagCnt(c, kPacket);
  auto rgb = c.record<TextColour>(colour(c));
  const uint32_t r = uint32_t(rgb.ld(TextColour::red) / 2);
  const uint32_t g = uint32_t(rgb.ld(TextColour::green) / 2);
  const uint32_t b = uint32_t(rgb.ld(TextColour::blue) / 2);
  const uint64_t rgbaq = uint32_t(r | g << 8 | b << 16 | 0x80u << 24);
  pack_regs(c, {{REG_PRIM, PRIM_TEXT}, {REG_ALPHA_1, ALPHA_NORMAL}, {REG_TEX0_1, TEX0_FONT}, {REG_RGBAQ, rgbaq}});
  PacketGifTag(c, kPacket, uint64_t(int64_t(n)) | GIF_GLYPHS, GLYPH_REGS);
}

uint64_t xyz(int32_t x, int32_t y) { return uint64_t(uint16_t(x)) | uint64_t(uint16_t(y)) << 16 | CELL_Z << 32; }

// One glyph: its texel rectangle's corners and the cell's.
void glyph(Core& c, int32_t column, int32_t row, int32_t code) {
  const uint32_t p = PacketRoom(c, kPacket, GlyphWords::bytes);
  const uint64_t uv0 = uint64_t(uint32_t(code & 15) * TEXELS) | uint64_t(uint32_t((code >> 4) & 15) * TEXELS) << 16;
  const uint64_t uv1 = uv0 + TEXELS + (uint64_t(TEXELS) << 16);
  const int32_t x = column * CELL + CELL_X0;
  const int32_t y = row * CELL + CELL_Y0;
  c.st(p, GlyphWords::uv_first, uv0);
  c.st(p, GlyphWords::xyz_first, xyz(x, y));
  c.st(p, GlyphWords::uv_second, uv1);
  c.st(p, GlyphWords::xyz_second, xyz(x + CELL, y + CELL));
  PacketPointerSet(c, kPacket, p + GlyphWords::bytes);
}

}  // namespace

void TextRead(Core& c) {
  PacketBegin(c);
  PacketDmaTagCnt(c, kPacket);
  uint32_t rec = core_addr(c, brc_sym_text_fonts);
  for (;;) {
    auto f = c.record<FontImage>(rec);
    const uint32_t size = f.ld(FontImage::size);
    if (size == 0) break;
    // A size below the header would never advance (1) or copy a negative count (2..15).
    if (size < FontImage::bytes)
      core_raise_printf(WASM_RT_TRAP_OOB, "TextRead: the font record at 0x%08x gives size %u, less than its header",
                        rec, size);
    const int32_t width = f.ld(FontImage::width);
    const uint64_t dbw = width >= 64 ? uint64_t(width / 64) : 1;
    const uint64_t bitbltbuf = uint64_t(uint32_t(f.ld(FontImage::block) + kBlockBase)) << 32 | dbw << 48 |
                               uint64_t(f.ld(FontImage::dpsm)) << 56;
    const uint64_t trxreg = uint64_t(int64_t(width)) | uint64_t(int64_t(f.ld(FontImage::height))) << 32;
    pack_regs(c, {{REG_BITBLTBUF, bitbltbuf}, {REG_TRXPOS, 0}, {REG_TRXREG, trxreg}, {REG_TRXDIR, 0}});
    const uint32_t image = size - FontImage::bytes;
    PacketGifTag(c, kPacket, uint64_t(image / 16) | GIF_EOP | GIF_IMAGE, 0);
    // The image's whole words must fit the packet; from 2 GiB on the copy's count would read as
    // negative, copy nothing and send the walk far off.
    PacketRoom(c, kPacket, image & ~7u);
    PacketCopy(c, kPacket, rec + FontImage::bytes, int32_t(image));
    rec += size & ~1u;
  }
  PacketEnd(c, 1);
}

void TextColor(Core& c, uint32_t colour_word) {
  auto rgb = c.record<TextColour>(colour(c));
  rgb.st(TextColour::red, int32_t((colour_word >> 16) & 0xFF));
  rgb.st(TextColour::green, int32_t((colour_word >> 8) & 0xFF));
  rgb.st(TextColour::blue, int32_t(colour_word & 0xFF));
}

void TextOpen(Core& c, int32_t n) { print_begin(c, n); }

void TextPutC(Core& c, int32_t column, int32_t row, int32_t code) { glyph(c, column, row, code); }

void TextPutS(Core& c, int32_t column, int32_t row, uint32_t text) {
  int32_t n = 0;
  while (c.ld_u8(text + uint32_t(n)) != 0) ++n;
  print_begin(c, n);
  for (int32_t i = 0; i < n; ++i) glyph(c, column + i, row, c.ld_u8(text + uint32_t(i)));
}

void TextPutX(Core& c, int32_t column, int32_t row, uint32_t value, int32_t n) {
  print_begin(c, n);
  for (int32_t i = 0; i < n; ++i) {
    // The shift takes its low five bits, as the EE's does.
    const uint32_t digit = (value >> ((4 * uint32_t(i)) & 31)) & 15;
    glyph(c, column + n - 1 - i, row, c.ld_u8(brc_sym_DebugTextTexts + kPool.off[kHexDigits] + digit));
  }
}

void TextPutD(Core& c, int32_t column, int32_t row, int32_t value, int32_t n) {
  print_begin(c, n);
  const bool negative = value < 0;
  int32_t v = int32_t(negative ? 0u - uint32_t(value) : uint32_t(value));
  int32_t slots = negative ? n - 1 : n;
  int32_t cell = column + n - 1;
  // The lowest digits that fit, right to left; at least one when there is a slot.
  while (slots > 0) {
    glyph(c, cell, row, '0' + v % 10);
    slots -= 1;
    cell -= 1;
    if (v < 10) break;
    v /= 10;
  }
  if (negative) glyph(c, cell, row, '-');
  // The slots left are all written at the same cell.
  for (; slots > 0; --slots) glyph(c, cell, row, ' ');
}

void set_char2num(Core& c, int32_t value, uint32_t dest, int32_t mode) {
  uint32_t at = dest;
  if (mode == 1) c.st_u8(at++, value < 0 ? '-' : '+');
  int32_t v = int32_t(value < 0 ? 0u - uint32_t(value) : uint32_t(value));
  bool started = false;
  for (uint32_t i = 0; i + 1 < POWERS; ++i) {
    const int32_t p = c.ld(brc_sym_TextPowers, PowerTable::power.at(i));
    if (v >= p) {
      c.st_u8(at++, uint8_t('0' + core_div_s32(v, p)));
      v = core_rem_s32(v, p);
      started = true;
    } else if (started || (mode >= 2 && int32_t(i) >= int32_t(POWERS) - mode)) {
      // p <= 10^(mode - 1): the zeros that pad to `mode` digits.
      c.st_u8(at++, '0');
      started = true;
    }
  }
  c.st_u8(at++, uint8_t('0' + v));
  c.st_u8(at, 0);
}

int32_t getchardatabycode(Core& c, int32_t index) {
  return c.ld_u8(brc_sym_DebugTextTexts + kPool.off[kCharTable] + uint32_t(index));
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(TextRead, 0), CORE_FN(TextColor, 0), CORE_FN(TextOpen, 0),     CORE_FN(TextPutC, 0),
    CORE_FN(TextPutS, 0), CORE_FN(TextPutX, 0),  CORE_FN(TextPutD, 0),     CORE_FN(set_char2num, 0),
    CORE_FN(getchardatabycode, 0),
};
const core_data kData[] = {kPool.data(brc_sym_DebugTextTexts),
                           {brc_sym_TextPowers, kPowerBytes.data(), uint32_t(kPowerBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_debug_text = kFunctions;
const std::span<const core_data> brc_data_debug_text = kData;

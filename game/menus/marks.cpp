// The mark, state-icon and banner drawers: one sprite record in the caller's frame, its texture
// rectangle taken from a cell table per character, drawn at the same place for every character with
// the depth stepping towards the viewer.
#include "game/menus/marks.h"

#include <array>

#include "game/draw/fonts.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_draw.h"
#include "game/menus/rows/marks.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"

namespace {

constexpr ee_f32 kCell{0x42000000u};        // 32: a mark or an icon, in pixels and texels
constexpr ee_f32 kDepthStep{0x3E4CCCCDu};   // 0.2
constexpr ee_f64 kDepthStepD{0x3FC999999999999Au};
constexpr uint16_t kPixelsLeftTop = 0x205;  // pixel units, anchored at the left edge and the top
constexpr int32_t kMarkTexture = 1;         // the DC font's slot-table entries
constexpr int32_t kStateTexture = 3;

struct cell_entry {
  char ch;
  uint8_t column, row;
};
// The directions ("5", neutral, shares the cell of "4"), the button combinations "a" to "o" (0x60 +
// the button bits: High Slash 1, Kick 2, Punch 4, Slash 8) and the fifth button "D".
constexpr cell_entry kMarks[] = {
    {'1', 6, 7}, {'2', 3, 7}, {'3', 7, 7}, {'4', 0, 7}, {'5', 0, 7}, {'6', 1, 7}, {'7', 4, 7}, {'8', 2, 7},
    {'9', 5, 7}, {'A', 2, 3}, {'B', 0, 6}, {'D', 1, 6}, {'H', 2, 6}, {'a', 5, 5}, {'b', 4, 5}, {'c', 3, 3},
    {'d', 3, 5}, {'e', 6, 6}, {'f', 7, 6}, {'g', 6, 3}, {'h', 6, 5}, {'i', 4, 3}, {'j', 5, 6}, {'k', 5, 3},
    {'l', 7, 5}, {'m', 4, 6}, {'n', 7, 3}, {'o', 2, 5},
};
constexpr auto kMarkBytes = [] {
  std::array<uint8_t, MarkCells::bytes> b{};
  for (uint8_t& x : b) x = MARK_NO_CELL;
  for (const cell_entry& e : kMarks) {
    b[MarkCell::bytes * uint8_t(e.ch)] = e.column;
    b[MarkCell::bytes * uint8_t(e.ch) + 1] = e.row;
  }
  return b;
}();

constexpr uint8_t kStateColumns[STATE_ICONS] = {5, 5, 5, 5, 6, 6, 6, 6, 3};
constexpr uint8_t kStateRows[STATE_ICONS] = {0, 1, 2, 3, 0, 1, 2, 3, 3};
constexpr auto kStateBytes = [] {
  std::array<uint8_t, StateCells::bytes> b{};
  for (int32_t n = 0; n < STATE_ICONS; ++n) {
    b[MarkCell::bytes * n] = kStateColumns[n];
    b[MarkCell::bytes * n + 1] = kStateRows[n];
  }
  return b;
}();

struct banner_entry {
  char ch;
  int16_t width, height, top;
};
constexpr banner_entry kBanners[] = {
    {'a', 608, 48, 0},   {'b', 608, 48, 48},  {'d', 608, 48, 96}, {'h', 640, 24, 144},
    {'o', 332, 24, 168}, {'c', 96, 24, 192},  {'e', 96, 24, 216},
};
constexpr auto kBannerBytes = [] {
  std::array<uint8_t, BannerCells::bytes> b{};
  for (const banner_entry& e : kBanners) {
    const uint32_t at = BannerCell::bytes * uint32_t(e.ch - BANNER_FIRST);
    const int16_t words[3] = {e.width, e.height, e.top};
    for (uint32_t k = 0; k < 3; ++k) {
      b[at + 2 * k] = uint8_t(uint16_t(words[k]));
      b[at + 2 * k + 1] = uint8_t(uint16_t(words[k]) >> 8);
    }
  }
  return b;
}();

ee_f32 to_f32(int32_t i) { return ee_fpu_cvt_s_w(i); }

// The sprite record the three drawers fill in their frame: slot, place, depth, alpha, no turn, the
// pixel-unit flags with the colour-offset switch on. The cells fill in size and rectangle.
class cell_record {
 public:
  cell_record(Core& c, int32_t slot, int32_t x, int32_t y, int32_t z, int32_t colour)
      : c_(c), frame_(c, SpriteArg::bytes, false) {
    auto r = c.record<SpriteArg>(addr());
    r.st(SpriteArg::slot, slot);
    r.st(SpriteArg::x, to_f32(x));
    r.st(SpriteArg::y, to_f32(y));
    r.st(SpriteArg::z, to_f32(z));
    r.st(SpriteArg::angle, 0);
    r.st(SpriteArg::alpha, to_f32(colour));
    r.st(SpriteArg::offset_switch, int16_t(1));
    r.st(SpriteArg::flags, kPixelsLeftTop);
  }
  uint32_t addr() const { return frame_.addr(); }
  void size(ee_f32 w, ee_f32 h) {
    auto r = c_.record<SpriteArg>(addr());
    r.st(SpriteArg::size_x, w);
    r.st(SpriteArg::size_y, h);
  }
  // The texture rectangle in texels, and the draw.
  void draw(ee_f32 u0, ee_f32 v0, ee_f32 u1, ee_f32 v1) {
    auto r = c_.record<SpriteArg>(addr());
    r.st(SpriteArg::u0, u0);
    r.st(SpriteArg::v0, v0);
    r.st(SpriteArg::u1, u1);
    r.st(SpriteArg::v1, v1);
    gSpriteDrawPS(c_, addr());
  }
  // A 32-pixel cell of the grid.
  void draw_cell(uint8_t column, uint8_t row) {
    const ee_f32 u = to_f32(32 * column), v = to_f32(32 * row);
    draw(u, v, u + kCell, v + kCell);
  }
  ee_f32 z() { return c_.ld(addr(), SpriteArg::z); }
  void z(ee_f32 v) { c_.st(addr(), SpriteArg::z, v); }

 private:
  Core& c_;
  guest_frame frame_;
};

int32_t font_slot(Core& c, int32_t entry) {
  return c.ld_s32(DcFontSlots::slot_at(core_addr(c, brc_sym_DcFontSlots), entry));
}

}  // namespace

void MarkDraw(Core& c, uint32_t text, int32_t x, int32_t y, int32_t z, int32_t colour) {
  cell_record r(c, font_slot(c, kMarkTexture), x, y, z, colour);
  r.size(kCell, kCell);
  for (uint32_t p = text;; ++p) {
    const uint8_t ch = c.ld_u8(p);
    if (ch == 0) break;
    if (ch < MARK_CHARACTERS) {
      const uint32_t cell = MarkCells::cell.at(ch).in(brc_sym_MarkCells);
      const uint8_t column = c.ld(cell, MarkCell::column);
      if (column != MARK_NO_CELL) r.draw_cell(column, c.ld(cell, MarkCell::row));
    }
    r.z(r.z() - kDepthStep);
  }
}

void StateDraw(Core& c, int32_t n, int32_t x, int32_t y, int32_t z, int32_t colour) {
  cell_record r(c, font_slot(c, kStateTexture), x, y, z, colour);
  r.size(kCell, kCell);
  if (uint32_t(n) >= uint32_t(STATE_ICONS)) return;
  const uint32_t cell = StateCells::cell.at(uint32_t(n)).in(brc_sym_StateCells);
  r.draw_cell(c.ld(cell, MarkCell::column), c.ld(cell, MarkCell::row));
}

void MessDraw(Core& c, uint32_t text, int32_t x, int32_t y, int32_t z, int32_t colour, int32_t slot) {
  cell_record r(c, slot, x, y, z, colour);
  for (uint32_t p = text;; ++p) {
    const uint8_t ch = c.ld_u8(p);
    if (ch == 0) break;
    const uint32_t letter = uint32_t(ch) - BANNER_FIRST;
    if (letter < BANNER_LETTERS) {
      const uint32_t cell = BannerCells::cell.at(letter).in(brc_sym_BannerCells);
      const int16_t width = c.ld(cell, BannerCell::width);
      if (width != 0) {
        const ee_f32 w = to_f32(width);
        const ee_f32 h = to_f32(c.ld(cell, BannerCell::height));
        const ee_f32 top = to_f32(c.ld(cell, BannerCell::top));
        r.size(w, h);
        r.draw(EE_F32_ZERO, top, w, top + h);
      }
    }
    const ee_f64 depth = ee_soft_fptodp(c, r.z());
    const ee_f64 nearer = ee_soft_dpsub(c, depth, kDepthStepD);
    r.z(ee_soft_dptofp(c, nearer));
  }
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(MessDraw, 0)};
const core_data kData[] = {{brc_sym_MarkCells, kMarkBytes.data(), uint32_t(kMarkBytes.size())},
                           {brc_sym_StateCells, kStateBytes.data(), uint32_t(kStateBytes.size())},
                           {brc_sym_BannerCells, kBannerBytes.data(), uint32_t(kBannerBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_marks = kFunctions;
const std::span<const core_data> brc_data_marks = kData;

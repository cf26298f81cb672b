// The load meter. Each closed mark stores the timer count at its end and opens the next mark with a
// new colour; MeterDraw turns the marks into bars, 600 pixels for one field's 262 horizontal blanks,
// a new row 4 pixels lower for every further field.
#include "game/draw/meter.h"

#include "game/draw/packet.h"
#include "game/system/rows/meter.h"

namespace {

constexpr uint32_t T0_MODE_HBLANK_ON = 0x83;  // count horizontal blanks, counting on
constexpr uint32_t FIRST_COLOUR = 0xFF0000;
constexpr uint32_t FIELD_COUNTS = 262;
constexpr uint32_t BAR_WIDTH = 600;
constexpr uint32_t LEFT = 1748, TOP = 2012, ROW = 4, BOTTOM = 2384;

constexpr uint64_t PRIM_LINE = 1, PRIM_SPRITE = 6;
constexpr uint64_t REGLIST_4 = uint64_t(1) << 58 | uint64_t(4) << 60;  // PRIM, RGBAQ, XYZ2, XYZ2

uint64_t xyz(uint32_t x, uint32_t y) { return uint64_t(x) << 4 | uint64_t(y) << 20; }

// One primitive of two vertices in packet 3.
void prim(Core& c, uint64_t type, uint64_t rgbaq, uint64_t a, uint64_t b) {
  PacketGifTag(c, 3, REGLIST_4 | 1, PrimTwoVertices::regs);
  const uint32_t p = PacketRoom(c, 3, PrimTwoVertices::bytes);
  c.st(p, PrimTwoVertices::prim, type);
  c.st(p, PrimTwoVertices::rgbaq, rgbaq);
  c.st(p, PrimTwoVertices::xyz_first, a);
  c.st(p, PrimTwoVertices::xyz_second, b);
  PacketPointerSet(c, 3, p + PrimTwoVertices::bytes);
}

// The bar of one mark, from timer count `from` to `to`, split at the rows it crosses.
void bar(Core& c, uint64_t rgbaq, uint32_t from, uint32_t to) {
  while (from < to) {
    const uint32_t row = from / FIELD_COUNTS;
    const uint32_t y = TOP + ROW * row;
    if (row > (BOTTOM - TOP) / ROW) return;  // below the frame
    const uint32_t row_end = (row + 1) * FIELD_COUNTS;
    const uint32_t stop = to < row_end ? to : row_end;
    const uint32_t x0 = LEFT + (from - row * FIELD_COUNTS) * BAR_WIDTH / FIELD_COUNTS;
    const uint32_t x1 = LEFT + (stop - row * FIELD_COUNTS) * BAR_WIDTH / FIELD_COUNTS;
    prim(c, PRIM_SPRITE, rgbaq, xyz(x0, y), xyz(x1, y + ROW));
    from = stop;
  }
}

}  // namespace

void MeterInit(Core& c) { c.st_u32(brc_sym_T0_MODE, T0_MODE_HBLANK_ON); }

void MeterReset(Core& c) {
  c.st(core_addr(c, brc_sym_meter_marks), MeterMarks::colour.at(0), FIRST_COLOUR);
  c.st_u32(brc_sym_T0_COUNT, 0);
  c.st_u32(brc_sym_meter_count, 0);
}

uint32_t MeterColorChange(Core& c, uint32_t colour) {
  const int32_t n = c.ld_s32(brc_sym_meter_count);
  if (n > int32_t(METER_MARKS - 1)) return colour;
  const uint32_t marks = core_addr(c, brc_sym_meter_marks);
  const uint32_t closed = c.ld(marks, MeterMarks::colour.at(uint32_t(n)));
  c.st(marks, MeterMarks::end.at(uint32_t(n)), c.ld_u32(brc_sym_T0_COUNT));
  c.st_u32(brc_sym_meter_count, uint32_t(n + 1));
  // Mark 256 has no colour slot: its colour lands on the word after the table, mark 0's end count.
  c.st(marks, n + 1 < int32_t(METER_MARKS) ? MeterMarks::colour.at(uint32_t(n + 1)) : MeterMarks::end.at(0), colour);
  return closed;
}

void MeterDraw(Core& c) {
  const int32_t n = c.ld_s32(brc_sym_meter_count);
  const uint32_t marks = core_addr(c, brc_sym_meter_marks);
  const uint32_t last = n < 0 ? 0 : (n < int32_t(METER_MARKS) ? uint32_t(n) : METER_MARKS - 1);
  if (n >= 0 && n < int32_t(METER_MARKS)) c.st(marks, MeterMarks::end.at(uint32_t(n)), c.ld_u32(brc_sym_T0_COUNT));
  PacketDmaTagCnt(c, 3);
  const uint64_t white = 0x80FFFFFF;
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t x = LEFT + 75 * i;
    prim(c, PRIM_LINE, white, xyz(x, TOP), xyz(x, TOP + ROW));
  }
  uint32_t from = 0;
  for (uint32_t k = 0; k <= last; ++k) {
    const uint32_t colour = c.ld(marks, MeterMarks::colour.at(k));
    const uint32_t to = c.ld(marks, MeterMarks::end.at(k));
    if (int32_t(colour) >= 0) {
      // Red and blue change places: the GS takes red in the low byte.
      const uint64_t rgbaq = (colour >> 16 & 0xFF) | (colour & 0xFF00) | (colour & 0xFF) << 16 | 0x80000000u;
      bar(c, rgbaq, from, to);
    }
    from = to;
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(MeterInit, 0),
    CORE_FN(MeterReset, 0),
    CORE_FN(MeterColorChange, 0),
    CORE_FN(MeterDraw, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_meter = kFunctions;

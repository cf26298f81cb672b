// The load meter, proved by the marks it leaves and the bars it writes into packet 3.
#include "game/draw/meter.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw_kit.h"
#include "game/draw/packet.h"
#include "game/system/rows/meter.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"

namespace meter_test {

// The address the marks table is read at here; the draw test binds the meter_marks row to this
// same address, so MeterDraw and the checks see one table.
const uint32_t kMarks = brc_test::row_addr(brc_sym_meter_marks);

class Meter : public ::testing::Test {
 protected:
  void SetUp() override { t.place(brc_sym_meter_marks); }
  uint32_t colour(uint32_t k) { return c.ld(kMarks, MeterMarks::colour.at(k)); }
  uint32_t end(uint32_t k) { return c.ld(kMarks, MeterMarks::end.at(k)); }
  // Sets the timer count that the next MeterColorChange or MeterDraw stores as a mark's end.
  void at(uint32_t count) { c.st_u32(brc_sym_T0_COUNT, count); }

  brc_test::test_core t;
  Core& c = t.c;
};

// MeterReset must clear the leftovers (count 7, timer 500). Each change then returns the colour of
// the mark it closes: red, which mark 0 opened with, and then 255, which the first change gave
// mark 1.
TEST_F(Meter, AFieldsMarks) {
  MeterInit(c);
  EXPECT_EQ(c.ld_u32(brc_sym_T0_MODE), 0x83u);
  at(500);
  c.st_u32(brc_sym_meter_count, 7);
  MeterReset(c);
  EXPECT_EQ(c.ld_u32(brc_sym_T0_COUNT), 0u);
  EXPECT_EQ(c.ld_s32(brc_sym_meter_count), 0);
  EXPECT_EQ(colour(0), 0xFF0000u);
  at(10);
  EXPECT_EQ(MeterColorChange(c, 255), 0xFF0000u) << "the closed mark's colour";
  at(25);
  EXPECT_EQ(MeterColorChange(c, 0xFFFFFF), 255u);
  EXPECT_EQ(c.ld_s32(brc_sym_meter_count), 2);
  EXPECT_EQ(end(0), 10u);
  EXPECT_EQ(end(1), 25u);
  EXPECT_EQ(colour(1), 255u);
  EXPECT_EQ(colour(2), 0xFFFFFFu);
}

TEST_F(Meter, After256MarksTheArgumentComesBackAndNothingIsRecorded) {
  MeterReset(c);
  // Changes 0 to 254 close marks 0 to 254. Change k returns mark k's colour: red for k 0,
  // otherwise k, set by the change before. The count ends at 255.
  for (uint32_t k = 0; k < 255; ++k) {
    at(k + 100);
    EXPECT_EQ(MeterColorChange(c, k + 1), k == 0 ? 0xFF0000u : k);
  }
  at(1000);
  // With n 255, this change closes mark 255 with end 1000 and raises the count to 256. Since n + 1
  // is not below 256, the new colour is stored over end(0).
  EXPECT_EQ(MeterColorChange(c, 0xABCDEF), 255u) << "the 256th mark closes mark 255";
  EXPECT_EQ(end(255), 1000u);
  EXPECT_EQ(end(0), 0xABCDEFu) << "mark 256's colour lands on mark 0's end count";
  EXPECT_EQ(c.ld_s32(brc_sym_meter_count), 256);

  // The whole 0x800-byte table is copied, so the next change can be shown to write nothing.
  std::vector<uint8_t> before(MeterMarks::bytes);
  for (uint32_t i = 0; i < MeterMarks::bytes; ++i) before[i] = c.ld_u8(kMarks + i);
  at(2000);
  EXPECT_EQ(MeterColorChange(c, 0x123456), 0x123456u);
  for (uint32_t i = 0; i < MeterMarks::bytes; ++i) ASSERT_EQ(c.ld_u8(kMarks + i), before[i]) << "byte " << i;
  EXPECT_EQ(c.ld_s32(brc_sym_meter_count), 256);
}

// A row the release gives needs no binding; one bound at load is bound here.
[[maybe_unused]] void bind(core_link&, uint32_t, uint32_t) {}
[[maybe_unused]] void bind(core_link&, core_given, uint32_t) {}
// The overload is chosen by the type of the symbol; only a row bound at load needs core_bind.
[[maybe_unused]] void bind(core_link& link, core_bound row, uint32_t where) { core_bind(link, row.index(), where); }

// GS XYZ2 of a pixel position.
uint64_t xyz(uint64_t x, uint64_t y) { return x << 4 | y << 20; }

// Traced at 600 pixels per 262 counts. Red 0..131 gives x 1748 + 78600/262 = 2048. Mark 1's colour
// is negative as int32_t, so it is skipped, but `from` still moves to 200. Blue 200..262 gives x
// 1748 + 458 = 2206 to 2348. Then 262..300 falls on row 1 (y 2016), from 1748 to 1748 + 22800/262
// = 1835.
TEST(MeterDraw, DrawsTheScaleAndOneBarPerColouredMarkRowByRow) {
  brc_test::test_host t;
  Core& c = t.h.core;
  c.link = &t.h.link;
  bind(t.h.link, brc_sym_meter_marks, kMarks);
  draw_kit::prepare(c);
  PacketInit(c);
  PacketBegin(c);
  MeterReset(c);  // mark 0 red
  c.st_u32(brc_sym_T0_COUNT, 131);
  MeterColorChange(c, 0x80000000);  // mark 1: not drawn
  c.st_u32(brc_sym_T0_COUNT, 200);
  MeterColorChange(c, 0x0000FF);  // mark 2 blue, still open
  c.st_u32(brc_sym_T0_COUNT, 300);
  MeterDraw(c);
  EXPECT_EQ(c.ld(kMarks, MeterMarks::end.at(2)), 300u) << "the open mark ends now";
  const uint32_t b = draw_kit::buffer_of(c, 3, 0);
  PacketSendNow(c, 3);

  const uint64_t tag = uint64_t(1) << 58 | uint64_t(4) << 60 | 1;
  // 12 primitives (9 ticks and 3 bars), each a GIF tag plus 32 bytes, are 3 quadwords apiece: the
  // cnt tag closes with 36.
  std::vector<uint64_t> want = {0x10000000 | 12 * 3, 0};
  // Ticks every 75 pixels for i 0..8 span the full 600-pixel bar in eighths.
  for (uint64_t i = 0; i < 9; ++i)
    for (uint64_t w : {tag, uint64_t(0x5510), uint64_t(1), uint64_t(0x80FFFFFF), xyz(1748 + 75 * i, 2012),
                       xyz(1748 + 75 * i, 2016)})
      want.push_back(w);
  // 600 pixels for 262 counts: red 0..131; blue 200..262 to the row's end, then 262..300 a row lower.
  for (uint64_t w : {tag, uint64_t(0x5510), uint64_t(6), uint64_t(0x800000FF), xyz(1748, 2012), xyz(2048, 2016),
                     tag, uint64_t(0x5510), uint64_t(6), uint64_t(0x80FF0000), xyz(2206, 2012), xyz(2348, 2016),
                     tag, uint64_t(0x5510), uint64_t(6), uint64_t(0x80FF0000), xyz(1748, 2016), xyz(1835, 2020)})
    want.push_back(w);
  // PacketSendNow's closing end tag and the GIF tag carrying EOP.
  for (uint64_t w : {uint64_t(0x70000001), uint64_t(0), uint64_t(0x8000), uint64_t(0)}) want.push_back(w);
  EXPECT_EQ(draw_kit::words(c, b, b + 8 * uint32_t(want.size())), want);
}

}  // namespace meter_test

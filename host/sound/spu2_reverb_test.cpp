#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/sound/spu2.h"

namespace spu2_reverb_test {

constexpr uint32_t ESA = 0x80000, AREA = 0x10000;  // the work area the tests set up

// A core's reverb registers: address register index i (R0, R1, R10..R29) and coefficient index.
uint32_t addr_reg(int core, int index) {
  const int pair = index < 2 ? index : index - 8;
  return spu2_reverb_addr_reg(core, uint32_t(pair));
}
uint32_t coef_reg(int core, int index) {
  const int k = index < 10 ? index - 2 : index - 22;
  return spu2_reverb_coef_reg(core, uint32_t(k));
}

TEST(Spu2Fir, HalfBandFiltersGiveTheirGainsAndClamp) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int16_t>> samples;  // position, value; {-1, v} fills all 40
    const int16_t* h;
    int16_t expect;
  };
  const Case cases[] = {
      {"flat 1000, down", {{-1, 1000}}, SPU2_FIR_DOWN, 1002},
      {"flat 1000, up", {{-1, 1000}}, SPU2_FIR_UP, 1996},
      {"flat 30000, up, clamped", {{-1, 30000}}, SPU2_FIR_UP, 32767},
      {"flat -30000, up, clamped", {{-1, -30000}}, SPU2_FIR_UP, -32768},
      {"centre tap, down", {{19, 1000}}, SPU2_FIR_DOWN, 500},
      {"centre tap, up", {{19, 1000}}, SPU2_FIR_UP, 1000},
      {"tap 18 rounds (10246 x 1000 / 32768 = 312.7)", {{18, 1000}}, SPU2_FIR_DOWN, 313},
      {"the last tap is 0", {{39, 32767}}, SPU2_FIR_UP, 0},
      {"odd taps but the centre are 0", {{17, 32767}, {21, 32767}}, SPU2_FIR_DOWN, 0},
  };
  for (const Case& k : cases) {
    int16_t x[40] = {};
    for (auto [pos, v] : k.samples) {
      if (pos < 0)
        for (auto& s : x) s = v;
      else
        x[pos] = v;
    }
    EXPECT_EQ(spu2_fir(x, k.h), k.expect) << k.name;
  }
  // The up filter is twice the down one except at the centre.
  for (int i = 0; i < 40; ++i) {
    if (i == 19) continue;
    EXPECT_EQ(SPU2_FIR_UP[i], 2 * SPU2_FIR_DOWN[i]) << i;
  }
}

TEST(Spu2Reverb, RegistersMapToTheirIndicesWithCoreOnesSourcesSwapped) {
  spu2_ptr chip = spu2_new();
  ASSERT_TRUE(chip);
  spu2* c = chip.get();
  spu2_write(c, spu2_reverb_addr_reg(0, 16), 0x0001);      // core 0: R24 high
  spu2_write(c, spu2_reverb_addr_reg(0, 17) + 2, 0x0002);  // core 0: R25 low
  spu2_write(c, spu2_reverb_addr_reg(1, 16), 0x0003);      // core 1: pair 16 goes to R25
  spu2_write(c, spu2_reverb_addr_reg(1, 17) + 2, 0x0004);  // core 1: pair 17's low half goes to R24
  EXPECT_EQ(c->cores[0].rev[24], 0x10000);
  EXPECT_EQ(c->cores[0].rev[25], 2);
  EXPECT_EQ(c->cores[1].rev[25], 0x30000);
  EXPECT_EQ(c->cores[1].rev[24], 4);
  EXPECT_EQ(spu2_read(c, spu2_reverb_addr_reg(1, 16)), 3);
  spu2_write(c, spu2_reverb_addr_reg(0, 1), 0x1234);       // R1 high
  spu2_write(c, spu2_reverb_addr_reg(0, 21), 0x0005);      // R29 high
  spu2_write(c, spu2_reverb_addr_reg(0, 21) + 2, 0x8000);  // R29 low
  EXPECT_EQ(c->cores[0].rev[1], 0x12340000);
  EXPECT_EQ(c->cores[0].rev[29], 0x58000);
  // Coefficients 0..7 are R2..R9, 8 and 9 are R30 and R31, as s16.
  spu2_write(c, spu2_reverb_coef_reg(1, 0), 0x8000);
  spu2_write(c, spu2_reverb_coef_reg(1, 7), 0x0009);
  spu2_write(c, spu2_reverb_coef_reg(1, 9), 0x7FFF);
  EXPECT_EQ(c->cores[1].rev[2], -32768);
  EXPECT_EQ(c->cores[1].rev[9], 9);
  EXPECT_EQ(c->cores[1].rev[31], 0x7FFF);
  EXPECT_EQ(spu2_read(c, spu2_reverb_coef_reg(1, 0)), 0x8000);
}

// One step of each side with every register and every word it reads set to its own value; the words
// the other side would read hold 30000, so a read from a wrong register shows. Coefficients: reflection
// 0.5, wall 0.25, combs 0.125/0.25/0.375/0.5, all-passes 0.25/0.125, input 0.5 (left) / 0.75 (right).
// With c = 100 and the down filter giving 1000 (2000 at its centre tap):
//   in = 500 (750); y1 = 1000 + (0.5 x (in + 0.25 x 4000 - 1000)) = 1250 (1375);
//   y2 = -2000 + (0.5 x (in + 0.25 x 8000 + 2000)) = 250 (375);
//   combs = 375 + 1500 - 1125 + 6000 = 6750; y3 = 6750 - 0.25 x 5000 = 5500;
//   y4 = 5000 - 0.125 x -7000 + 0.25 x 5500 = 7250; out = -7000 + 0.125 x 7250 (906) = -6094.
TEST(Spu2Reverb, OneStepReadsAndWritesTheRegistersOfItsSide) {
  struct Side {
    uint32_t same, same_src, diff, diff_src, comb[4], apf1, apf2;
  };
  // Word offsets in the work area; the different-side source of the left side is R25's, of the
  // right side R24's.
  const Side left{0x100, 0x300, 0x500, 0x800, {0x900, 0xB00, 0xD00, 0xF00}, 0x1100, 0x1300};
  const Side right{0x200, 0x400, 0x600, 0x700, {0xA00, 0xC00, 0xE00, 0x1000}, 0x1200, 0x1400};
  struct Case {
    const char* name;
    uint32_t tick;
    const Side& side;
    const Side& other;
    int32_t in, y1, y2;
  };
  const Case cases[] = {{"left", 200, left, right, 500, 1250, 250}, {"right", 201, right, left, 750, 1375, 375}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    spu2_ptr chip = spu2_new();
    ASSERT_TRUE(chip);
    spu2* c = chip.get();
    spu2_core& core = c->cores[0];
    spu2_write(c, SPU2_ESA_HI, 0x0008);  // ESA 0x80000, EEA 0x8FFFF
    spu2_write(c, SPU2_ESA_LO, 0x0000);
    spu2_write(c, SPU2_EEA_HI, 0x0008);
    spu2_write(c, SPU2_ATTR, SPU2_ATTR_REVERB_WRITE);
    auto addr = [&](int index, uint32_t v) {
      spu2_write(c, addr_reg(0, index), uint16_t(v >> 16));
      spu2_write(c, addr_reg(0, index) + 2, uint16_t(v));
    };
    addr(0, 0x10);
    addr(1, 0x20);
    const int first[10] = {10, 16, 18, 24, 12, 14, 20, 22, 26, 28};
    const uint32_t l[10] = {left.same, left.same_src, left.diff, right.diff_src, left.comb[0], left.comb[1],
                            left.comb[2], left.comb[3], left.apf1, left.apf2};
    const uint32_t r[10] = {right.same, right.same_src, right.diff, left.diff_src, right.comb[0], right.comb[1],
                            right.comb[2], right.comb[3], right.apf1, right.apf2};
    for (int i = 0; i < 10; ++i) {
      addr(first[i], l[i]);
      addr(first[i] + 1, r[i]);
    }
    const uint16_t coefs[10] = {0x4000, 0x1000, 0x2000, 0x3000, 0x4000, 0x2000, 0x2000, 0x1000, 0x4000, 0x6000};
    for (uint32_t k2 = 0; k2 < SPU2_REVERB_COEFS; ++k2) spu2_write(c, spu2_reverb_coef_reg(0, k2), coefs[k2]);

    auto put = [&](uint32_t off, int16_t v) { c->ram[ESA + off] = uint16_t(v); };
    for (const Side* sd : {&k.other, &k.side}) {
      const bool mine = sd == &k.side;
      put(sd->same + 99, mine ? 1000 : 30000);
      put(sd->same_src + 100, mine ? 4000 : 30000);
      put(sd->diff + 99, mine ? -2000 : 30000);
      put(sd->diff_src + 100, mine ? 8000 : 30000);
      const int16_t combs[4] = {3000, 6000, -3000, 12000};
      for (int i = 0; i < 4; ++i) put(sd->comb[i] + 100, mine ? combs[i] : 30000);
      put(sd->apf1 + 100 - 0x10, mine ? 5000 : 30000);
      put(sd->apf2 + 100 - 0x20, mine ? -7000 : 30000);
    }
    core.rev_in[0][44] = core.rev_in[1][44] = 2000;  // the down filter's centre tap at position 0
    c->tick = k.tick;
    int32_t wl, wr;
    spu2_reverb(c, 0, 0, 0, &wl, &wr);

    const int32_t expect[6] = {k.in, k.y1, k.y2, 5500, 7250, -6094};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(core.rev_values[i], expect[i]) << "value " << i;
    EXPECT_EQ(int16_t(c->ram[ESA + k.side.same + 100]), k.y1);
    EXPECT_EQ(int16_t(c->ram[ESA + k.side.diff + 100]), k.y2);
    EXPECT_EQ(int16_t(c->ram[ESA + k.side.apf1 + 100]), 5500);
    EXPECT_EQ(int16_t(c->ram[ESA + k.side.apf2 + 100]), 7250);
    EXPECT_EQ(c->ram[ESA + k.other.same + 100], 0) << "the other side writes nothing";
    EXPECT_EQ(uint32_t(core.rev_values[6]), ESA + k.side.same + 99);
    EXPECT_EQ(uint32_t(core.rev_values[8]), ESA + k.side.same + 100);
  }
}

TEST(Spu2Reverb, WorkAreaSizeComesFromEsaAndEea) {
  struct Case {
    uint16_t esa_hi, esa_lo, eea;
    uint32_t size;
  };
  const Case cases[] = {
      {0x0000, 0x003F, 0x000F, 0xFFFC1},  // core 1 after the driver's init
      {0x0008, 0x0000, 0x0008, 0x10000},
      {0x0002, 0x8000, 0x0003, 0x18000},
  };
  for (const Case& k : cases) {
    spu2_ptr chip = spu2_new();
    ASSERT_TRUE(chip);
    spu2_write(chip.get(), spu2_core_reg(1, SPU2_ESA_HI), k.esa_hi);
    spu2_write(chip.get(), spu2_core_reg(1, SPU2_ESA_LO), k.esa_lo);
    spu2_write(chip.get(), spu2_core_reg(1, SPU2_EEA_HI), k.eea);
    EXPECT_EQ(spu2_reverb_size(&chip->cores[1]), k.size) << std::hex << k.esa_hi << ":" << k.esa_lo;
  }
}

// Core 1's reverb set up as a pure delay: the same-side reflection passes the input through, comb 1
// reads it D steps later, and the two all-passes (volumes 0) each delay it again by their offsets.
// The sound data input (RAM 0x2400/0x2600 through BVOL) is the only effect input.
constexpr int D = 10, A0 = 5, A1 = 7;

struct Trace {
  std::vector<int32_t> rev_l, rev_r;
};

class Spu2ReverbDelay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(chip);
    spu2* c = chip.get();
    spu2_write(c, spu2_core_reg(1, SPU2_ESA_HI), uint16_t(ESA >> 16));
    spu2_write(c, spu2_core_reg(1, SPU2_ESA_LO), uint16_t(ESA));
    spu2_write(c, spu2_core_reg(1, SPU2_EEA_HI), uint16_t(ESA >> 16));
    auto addr = [&](int index, uint32_t v) {
      spu2_write(c, addr_reg(1, index), uint16_t(v >> 16));
      spu2_write(c, addr_reg(1, index) + 2, uint16_t(v));
    };
    addr(0, A0);
    addr(1, A1);
    addr(10, 0x1000);
    addr(11, 0x2000);
    addr(12, 0x1000 - D);
    addr(13, 0x2000 - D);
    for (int i : {14, 15, 16, 17, 20, 21, 22, 23, 24, 25}) addr(i, 0x9000);
    addr(18, 0x7000);
    addr(19, 0x7800);
    addr(26, 0x3000);
    addr(27, 0x4000);
    addr(28, 0x5000);
    addr(29, 0x6000);
    spu2_write(c, coef_reg(1, 2), 0x7FFF);   // reflection
    spu2_write(c, coef_reg(1, 3), 0x7FFF);   // comb 1
    spu2_write(c, coef_reg(1, 30), 0x7FFF);  // input left
    spu2_write(c, coef_reg(1, 31), 0x7FFF);  // input right
    spu2_write(c, spu2_core_reg(1, SPU2_MMIX), 0x0030);  // sound data input to the reverb only
    c->hook_user = &trace;
    c->mix_hook = [](void* user, spu2*, int core, const spu2_mix_values* v) {
      if (core != 1) return;
      auto* t = static_cast<Trace*>(user);
      t->rev_l.push_back(v->rev_l);
      t->rev_r.push_back(v->rev_r);
    };
  }
  void run(int n) {
    int16_t out[2];
    for (int i = 0; i < n; ++i) spu2_tick(chip.get(), out);
  }
  std::vector<uint16_t> area() const { return {&chip->ram[ESA], &chip->ram[ESA] + AREA}; }

  spu2_ptr chip = spu2_new();
  Trace trace;
};

TEST_F(Spu2ReverbDelay, AnImpulseComesBackAfterTheDelaysOnItsOwnSideOnly) {
  // An impulse on tick t0 reaches the half-rate step 20 ticks later (the down filter's centre),
  // comes out D + A0 + A1 steps (two ticks each) after that, and leaves the up filter's centre 19
  // ticks later. Left steps run on even ticks, right steps on odd ones.
  struct Case {
    const char* name;
    uint32_t input;  // RAM word of the sound data input
    uint32_t t0;     // tick the impulse is read on (capture position t0 - 1)
    bool left;
  };
  const Case cases[] = {{"left", 0x2400, 100, true}, {"right", 0x2600, 101, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    spu2_reset(chip.get());
    trace = {};
    SetUp();
    spu2_write(chip.get(), spu2_core_reg(1, SPU2_ATTR), SPU2_ATTR_REVERB_WRITE);
    chip->ram[k.input + k.t0 - 1] = 20000;
    run(400);
    const auto& same = k.left ? trace.rev_l : trace.rev_r;
    const auto& other = k.left ? trace.rev_r : trace.rev_l;
    size_t peak = 0;
    for (size_t i = 0; i < same.size(); ++i)
      if (std::abs(same[i]) > std::abs(same[peak])) peak = i;
    EXPECT_EQ(peak + 1, k.t0 + 20 + 2 * (D + A0 + A1) + 19);  // trace[i] is tick i + 1
    EXPECT_NEAR(same[peak], 10000, 10);
    for (size_t i = 0; i < other.size(); ++i) ASSERT_EQ(other[i], 0) << "tick " << i + 1;
  }
}

TEST_F(Spu2ReverbDelay, WriteBackOffOnlyReadsTheWorkArea) {
  struct Case {
    const char* name;
    uint16_t attr;
    uint16_t fill;
    bool area_changes;
    bool audible;
  };
  const Case cases[] = {
      {"write-back on", 0x0080, 0, true, true},
      {"write-back off, empty area", 0x0000, 0, false, false},
      {"write-back off, the area's own contents come out", 0x0000, 1000, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    spu2_reset(chip.get());
    trace = {};
    SetUp();
    spu2_write(chip.get(), spu2_core_reg(1, SPU2_ATTR), k.attr);
    for (uint32_t i = 0; i < AREA; ++i) chip->ram[ESA + i] = k.fill;
    for (uint32_t p = 0; p < 512; ++p) chip->ram[0x2400 + p] = chip->ram[0x2600 + p] = uint16_t(p * 97 % 4000);
    const auto before = area();
    run(600);
    EXPECT_EQ(area() != before, k.area_changes);
    int32_t loudest = 0;
    for (size_t i = 0; i < trace.rev_l.size(); ++i)
      loudest = std::max({loudest, std::abs(trace.rev_l[i]), std::abs(trace.rev_r[i])});
    EXPECT_EQ(loudest > 100, k.audible) << loudest;
  }
}

TEST(Spu2Reverb, ReverbIsSkippedWhenEsaIsNotBelowEea) {
  spu2_ptr chip = spu2_new();
  ASSERT_TRUE(chip);
  spu2* c = chip.get();
  spu2_core& core = c->cores[1];
  spu2_write(c, spu2_core_reg(1, SPU2_ESA_HI), 0x000F);  // ESA 0xFFFF8 -> 0xFFFF8 with EEA 0xEFFFF
  spu2_write(c, spu2_core_reg(1, SPU2_EEA_HI), 0x000E);
  core.rev_pos = 5;
  core.rev_in[0][5] = 77;
  core.rev_out[1][70] = 66;
  core.rev_values[0] = 123;
  int16_t out[2];
  spu2_tick(c, out);
  EXPECT_EQ(core.rev_pos, 5u);
  EXPECT_EQ(core.rev_in[0][5], 77);
  EXPECT_EQ(core.rev_out[1][70], 66);
  EXPECT_EQ(core.rev_values[0], 0) << "the value record reads zero";
  // Core 0 after reset (0xEFFF8 below 0xEFFFF) runs its step.
  EXPECT_EQ(c->cores[0].rev_pos, 1u);
}

}  // namespace spu2_reverb_test

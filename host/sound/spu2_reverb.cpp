// Each SPU2 core's reverb: two reflection pairs, four combs and two all-pass stages in 16-bit fixed
// point over a work area of sound RAM (ESA to EEA). It runs at half rate, the left channel on even
// ticks and the right on odd ones, so its input is low-pass filtered and decimated by a 39-tap
// half-band filter and its output interpolated back to 48 kHz by the filter's twin.
#include <algorithm>

#include "host/sound/spu2.h"

const int16_t SPU2_FIR_DOWN[40] = {-1,    0, 2,     0, -10,   0, 35,    0, -103, 0, 266,   0, -616, 0,
                                   1332,  0, -2960, 0, 10246, 16384, 10246, 0, -2960, 0, 1332, 0, -616, 0,
                                   266,   0, -103,  0, 35,    0, -10,   0, 2,     0, -1,    0};
// Twice the down filter, with the centre tap at 32767 (32768 does not fit).
const int16_t SPU2_FIR_UP[40] = {-2,    0, 4,     0, -20,   0, 70,    0, -206, 0, 532,   0, -1232, 0,
                                 2664,  0, -5920, 0, 20492, 32767, 20492, 0, -5920, 0, 2664, 0, -1232, 0,
                                 532,   0, -206,  0, 70,    0, -20,   0, 4,     0, -2,    0};

namespace {

// Reverb register indices.
enum : int {
  APF1_OFFSET = 0, APF2_OFFSET = 1,
  REFLECT_VOL = 2, COMB_VOL1 = 3, COMB_VOL2 = 4, COMB_VOL3 = 5, COMB_VOL4 = 6, WALL_VOL = 7,
  APF1_VOL = 8, APF2_VOL = 9,
  SAME_DST = 10, COMB1 = 12, COMB2 = 14, SAME_SRC = 16, DIFF_DST = 18, COMB3 = 20, COMB4 = 22,
  DIFF_SRC = 24, APF1 = 26, APF2 = 28,
  IN_VOL = 30,
};

inline int32_t clamp16(int32_t v) { return std::clamp(v, -32768, 32767); }
inline int32_t mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// The register index an address register pair t (0..21) is stored in. Core 1 stores the two
// different-side reflection sources the other way round.
int addr_index(int core_index, uint32_t t) {
  int index = t < 2 ? int(t) : int(t) + 8;
  if (core_index == 1 && (index == DIFF_SRC || index == DIFF_SRC + 1)) index ^= 1;
  return index;
}

int coef_index(uint32_t k) { return k < 8 ? int(k) + 2 : int(k) + 22; }

}  // namespace

int16_t spu2_fir(const int16_t* x, const int16_t* h) {
  auto p = [&](int k) { return (int32_t(h[k]) * x[k] + 0x4000) >> 15; };
  int32_t a[8];
  for (int j = 0; j < 8; ++j)
    a[j] = clamp16(clamp16(clamp16(clamp16(p(j) + p(j + 8)) + p(j + 16)) + p(j + 24)) + p(j + 32));
  const int32_t lo = clamp16(clamp16(a[0] + a[1]) + clamp16(a[2] + a[3]));
  const int32_t hi = clamp16(clamp16(a[4] + a[5]) + clamp16(a[6] + a[7]));
  return int16_t(clamp16(lo + hi));
}

uint32_t spu2_reverb_size(const spu2_core* core) {
  return (core->eea & 0x3F0000u) - (core->esa & 0x3FFFFFu) + 0x10000u;
}

void spu2_reverb_write_addr(spu2_core* core, int core_index, uint32_t off, uint16_t value) {
  const uint32_t rel = off - SPU2_REVERB_ADDR;
  int32_t& r = core->rev[addr_index(core_index, rel >> 2)];
  const uint32_t u = uint32_t(r);
  r = int32_t((rel & 2) ? (u & 0xFFFF0000u) | value : (u & 0xFFFFu) | uint32_t(value) << 16);
}

uint16_t spu2_reverb_read_addr(const spu2_core* core, int core_index, uint32_t off) {
  const uint32_t rel = off - SPU2_REVERB_ADDR;
  const uint32_t u = uint32_t(core->rev[addr_index(core_index, rel >> 2)]);
  return uint16_t((rel & 2) ? u : u >> 16);
}

void spu2_reverb_write_coef(spu2_core* core, uint32_t off, uint16_t value) {
  core->rev[coef_index((off - SPU2_REVERB_COEF) >> 1)] = int16_t(value);
}

uint16_t spu2_reverb_read_coef(const spu2_core* core, uint32_t off) {
  return uint16_t(core->rev[coef_index((off - SPU2_REVERB_COEF) >> 1)]);
}

void spu2_reverb(spu2* chip, int core_index, int32_t el, int32_t er, int32_t* wl, int32_t* wr) {
  spu2_core& c = chip->cores[core_index];
  const int32_t* R = c.rev;
  const uint32_t t = chip->tick;
  const int s = int(t & 1);
  const uint32_t now = t >> 1;
  const uint32_t size = spu2_reverb_size(&c), esa = c.esa;
  auto addr = [&](uint32_t x) { return (esa + (size ? x % size : x)) & SPU2_RAM_MASK; };
  auto reg = [&](int index) { return uint32_t(R[index]); };
  auto rd = [&](uint32_t a) { return int32_t(int16_t(chip->ram[a])); };

  const uint32_t q = c.rev_pos;
  c.rev_in[0][q] = c.rev_in[0][q + 64] = int16_t(el);
  c.rev_in[1][q] = c.rev_in[1][q + 64] = int16_t(er);

  const int32_t x = spu2_fir(&c.rev_in[s][(q + 25) & 63], SPU2_FIR_DOWN);
  const int32_t in = mul(R[IN_VOL + s], x) >> 15;

  const uint32_t same_read = addr(reg(SAME_DST + s) + now - 1);
  const int32_t d = rd(same_read);
  const int32_t y1 = d + (mul(R[REFLECT_VOL], in + (mul(R[WALL_VOL], rd(addr(reg(SAME_SRC + s) + now))) >> 15) - d) >> 15);

  // The left side reflects the right's source and the right side the left's.
  const uint32_t diff_read = addr(reg(DIFF_DST + s) + now - 1);
  const int32_t d2 = rd(diff_read);
  const int32_t y2 =
      d2 + (mul(R[REFLECT_VOL], in + (mul(R[WALL_VOL], rd(addr(reg(DIFF_SRC + 1 - s) + now))) >> 15) - d2) >> 15);

  const int32_t acc = (mul(R[COMB_VOL1], rd(addr(reg(COMB1 + s) + now))) >> 15) +
                      (mul(R[COMB_VOL2], rd(addr(reg(COMB2 + s) + now))) >> 15) +
                      (mul(R[COMB_VOL3], rd(addr(reg(COMB3 + s) + now))) >> 15) +
                      (mul(R[COMB_VOL4], rd(addr(reg(COMB4 + s) + now))) >> 15);

  const int32_t a1 = rd(addr(reg(APF1 + s) + now - reg(APF1_OFFSET)));
  const int32_t y3 = acc - (mul(R[APF1_VOL], a1) >> 15);
  const int32_t a2 = rd(addr(reg(APF2 + s) + now - reg(APF2_OFFSET)));
  const int32_t y4 = a1 - (mul(R[APF2_VOL], a2) >> 15) + (mul(y3, R[APF1_VOL]) >> 15);
  const int32_t o = clamp16(a2 + (mul(y4, R[APF2_VOL]) >> 15));

  const uint32_t same_write = addr(reg(SAME_DST + s) + now), diff_write = addr(reg(DIFF_DST + s) + now);
  const uint32_t apf1_write = addr(reg(APF1 + s) + now), apf2_write = addr(reg(APF2 + s) + now);
  if (c.attr & SPU2_ATTR_REVERB_WRITE) {
    // Written behind the decode cache's back, as the chip's captures are.
    chip->ram[same_write] = uint16_t(clamp16(y1));
    chip->ram[diff_write] = uint16_t(clamp16(y2));
    chip->ram[apf1_write] = uint16_t(clamp16(y3));
    chip->ram[apf2_write] = uint16_t(clamp16(y4));
  }

  const int32_t values[12] = {in, y1, y2, y3, y4, o,
                              int32_t(same_read), int32_t(diff_read), int32_t(same_write),
                              int32_t(diff_write), int32_t(apf1_write), int32_t(apf2_write)};
  std::copy(values, values + 12, c.rev_values);

  c.rev_out[s][q] = c.rev_out[s][q + 64] = int16_t(o);
  c.rev_out[1 - s][q] = c.rev_out[1 - s][q + 64] = 0;
  c.rev_pos = (q + 1) & 63;

  *wl = spu2_fir(&c.rev_out[0][(q + 26) & 63], SPU2_FIR_UP);
  *wr = spu2_fir(&c.rev_out[1][(q + 26) & 63], SPU2_FIR_UP);
}

// The SPU2's registers, sound RAM, voices and per-core mixing. The reverb lives in spu2_reverb.cpp.
#include "host/sound/spu2.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "host/common/le.h"
#include "host/sound/spu2_gauss.h"

namespace {

constexpr uint32_t ADDR_REGS_END = SPU2_ADDR_REGS + SPU2_ADDR_STRIDE * SPU2_VOICES;
// The voice address registers must end at or before ESA_HI, so the range test in write_core_reg
// and read_core_reg catches only voice addresses and never swallows the ESA register.
static_assert(ADDR_REGS_END <= SPU2_ESA_HI);
// The two cores' volume blocks sit back to back from SPU2_VOL_BLOCK; spu2_write and spu2_read send
// any register below this end to the volume-block handlers.
constexpr uint32_t VOL_BLOCKS_END = SPU2_VOL_BLOCK + 2 * SPU2_VOL_BLOCK_SIZE;

// Consecutive shared registers are 2 apart in reg, so halving gives the slot: SPU2_SHARED + 6 maps
// to index 3.
constexpr uint32_t shared_index(uint32_t reg) { return (reg - SPU2_SHARED) / 2; }

// Sound-RAM areas the chip itself writes and reads every sample (word addresses).
constexpr uint32_t CAPTURE_VOICE[2][2] = {{0x400, 0x600}, {0xC00, 0xE00}};  // voices 1 and 3
// tick stores core 0's output here, after core 0's master volume, at capture_pos.
constexpr uint32_t CAPTURE_CORE0_OUT_L = 0x800, CAPTURE_CORE0_OUT_R = 0xA00;
// Core ci's sum k is stored at CAPTURE_MIX[ci] + k * SPU2_CAPTURE_LEN + capture_pos.
constexpr uint32_t CAPTURE_MIX[2] = {0x1000, 0x1800};  // dry L, dry R, wet L, wet R, one buffer apart
constexpr uint32_t INPUT_L[2] = {0x2000, 0x2400}, INPUT_R[2] = {0x2200, 0x2600};
// Blocks below this word address are decoded afresh every time: the captures write there.
constexpr uint32_t CACHE_FIRST_WORD = 0x2800;
// The words the captures write, all of them in one span for the write marks.
constexpr uint32_t CAPTURE_FIRST = 0x400, CAPTURE_END = 0x2000;
// The span starts at the first voice capture and ends right after core 1's last mix buffer, so
// marking it in spu2_mark_sample_areas covers every capture store made by voice_step, core_mix and
// tick.
static_assert(CAPTURE_VOICE[0][0] == CAPTURE_FIRST && CAPTURE_MIX[1] + 4 * SPU2_CAPTURE_LEN == CAPTURE_END);

// Bits of a block's header word (word 0 of each 8-word block): END makes the voice jump to its
// loop address, REPEAT keeps it sounding after that jump, START latches the loop address.
constexpr uint16_t FLAG_END = 0x100, FLAG_REPEAT = 0x200, FLAG_START = 0x400;

// Prediction weights for hist1 and hist2, in units of 1/64, chosen by the header's filter field;
// filters 5..15 are zero-initialised, so they predict nothing.
constexpr int32_t ADPCM_K[16][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

inline int32_t clamp16(int32_t v) { return std::clamp(v, -32768, 32767); }
// A product on 32 bits, wrapping as the chip's arithmetic does (and defined in C++).
inline int32_t mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
// Masking n keeps the shift defined for any n.
inline uint32_t bit(int n) { return uint32_t(1) << (n & 31); }
inline uint32_t set_lo(uint32_t word, uint16_t v) { return (word & 0xFFFF0000u) | v; }
inline uint32_t set_hi(uint32_t word, uint16_t v) { return (word & 0xFFFFu) | uint32_t(v) << 16; }
inline uint16_t half(uint32_t word, bool high) { return uint16_t(high ? word >> 16 : word); }

// Write marks over count sound-RAM words from word address addr on, wrapping at the end.
void mark_ram(spu2* chip, uint32_t addr, uint64_t count) {
  // A count of at least the whole RAM covers every word, so no split is needed.
  if (count >= SPU2_RAM_WORDS) {
    spu2_mark_bytes(chip, chip->ram, sizeof chip->ram);
    return;
  }
  addr &= SPU2_RAM_MASK;
  // The run is split at the end of RAM: with addr = SPU2_RAM_WORDS - 3 and count 5, three words
  // are marked at the end and two at the start; without a wrap the second call gets 0 bytes and
  // returns at once.
  const uint64_t before_end = std::min<uint64_t>(count, SPU2_RAM_WORDS - addr);
  spu2_mark_bytes(chip, &chip->ram[addr], 2 * before_end);
  spu2_mark_bytes(chip, chip->ram, 2 * (count - before_end));
}

// The same over count decode-cache entries from entry first on.
void mark_cache(spu2* chip, uint64_t first, uint64_t count) {
  // Same split as mark_ram; the count is capped so no entry is marked twice.
  first &= SPU2_BLOCKS - 1;
  count = std::min<uint64_t>(count, SPU2_BLOCKS);
  const uint64_t before_end = std::min<uint64_t>(count, SPU2_BLOCKS - first);
  spu2_mark_bytes(chip, &chip->cache[first], sizeof(spu2_cache_entry) * before_end);
  spu2_mark_bytes(chip, chip->cache, sizeof(spu2_cache_entry) * (count - before_end));
}

// The words a core's reverb writes while its registers stay as they are: it runs only when ESA is
// below EEA, and its addresses are ESA plus an offset reduced modulo the work area's size (not
// reduced at all when that size is 0).
void mark_reverb_area(spu2* chip, const spu2_core& c) {
  // When ESA is not below EEA, the reverb does not run, so nothing is written.
  if (!(c.esa < c.eea)) return;
  const uint32_t size = spu2_reverb_size(&c);
  // With a size of 0, the offsets can reach any word, so the whole RAM is marked.
  mark_ram(chip, c.esa, size == 0 ? SPU2_RAM_WORDS : size);
}

// Advances a volume whose register has bit 15 set (a sweep). Bit 13 means falling, bit 14
// exponential, bit 12 negative, bits 2..6 the shift s and bits 0..1 the step x. Shifts below 11
// enlarge the step; shifts above 11 shrink the counter increment instead. For example, s = 0, x =
// 0, rising: delta = 7 * 2048 and inc = 0x8000, so the level moves every call. With s = 15 and x =
// 3, delta = 4 and inc = 0x800, so the level moves once in 16 calls.
void sweep_step(spu2_vol& v) {
  const uint32_t r = v.reg;
  if (!(r & 0x8000)) return;
  const int s = int((r >> 2) & 0x1F), x = int(r & 3);
  const bool down = r & 0x2000, expo = r & 0x4000, negative = r & 0x1000;
  const int32_t scale = int32_t(1) << std::max(11 - s, 0);
  int32_t delta, inc = 0x8000;
  if (!down) {
    delta = (7 - x) * scale;
    // An exponential rise slows to a quarter of the rate once the level passes 0x6000.
    if (expo && v.level > 0x6000) inc = 0x2000;
  } else {
    delta = (x - 8) * scale;
    // An exponential fall scales the step by level / 32768, so the fall shrinks as the level
    // shrinks.
    if (expo) delta = int16_t(mul(delta, v.level) >> 15);
  }
  inc >>= std::max(s - 11, 0);
  // From s = 27 on, the shift empties inc; it is kept at 1 so the sweep still moves, except when s
  // is 31 or x is 3, where it stays frozen at 0.
  if (inc == 0 && s != 31 && x != 3) inc = 1;
  // Plain keeps the unnegated step for the linear fall without the negative bit.
  const int32_t plain = delta;
  if (negative && (!expo || !down)) delta = -delta;
  v.counter += inc;
  // The level changes only when the counter reaches 0x8000; the counter then restarts from 0.
  if (v.counter < 0x8000) return;
  v.counter = 0;
  // Each mode clamps to its own range: a rise may cross zero in either direction, an exponential
  // fall stops at 0, and a negative linear fall stays at or below 0.
  if (!down)
    v.level = std::clamp(v.level + delta, -0x8000, 0x7FFF);
  else if (expo)
    v.level = std::clamp(v.level + delta, 0, 0x7FFF);
  else if (negative)
    v.level = std::clamp(v.level + delta, -0x8000, 0);
  else
    v.level = std::clamp(v.level + plain, 0, 0x7FFF);
}

void voice_stop(spu2_voice& v) {
  // A stopped voice keeps its level at 0 until key-on restarts it.
  v.phase = SPU2_OFF;
  v.level = 0;
}

// Inlined by force, as gauss below: with the sample step built twice (tracked or not), the compiler
// would otherwise call them, which costs the step a few per cent.
[[gnu::always_inline]] inline void envelope_step(spu2_voice& v) {
  // env holds one entry per phase after OFF, so the current phase indexes it at phase - 1.
  const spu2_env_phase& e = v.env[v.phase - 1];
  const int s = e.shift;
  // The same scaling as sweep_step: shifts below 11 multiply the step by 2^(11 - s).
  int32_t delta = e.step * (int32_t(1) << std::max(11 - s, 0));
  int32_t inc = 0x8000;
  if (e.exponential && !e.down && v.level > 0x6000) inc = 0x2000;
  if (e.exponential && e.down) delta = int16_t(mul(v.level, delta) >> 15);
  // Unlike a sweep, the envelope's increment never drops below 1, so every phase keeps moving,
  // however slowly.
  inc = std::max(inc >> std::max(s - 11, 0), 1);
  v.env_counter += uint32_t(inc);
  if (v.env_counter >= 0x8000) {
    v.level = std::clamp(v.level + delta, 0, 0x7FFF);
    v.env_counter = 0;
  }
  // Sustain has no target: it holds until the level reaches 0, then stops the voice.
  if (v.phase == SPU2_SUSTAIN) {
    if (v.level == 0) voice_stop(v);
    return;
  }
  // Other phases advance once the level crosses their target; going past release stops the voice.
  if (e.down ? v.level <= e.target : v.level >= e.target) {
    if (++v.phase > SPU2_RELEASE) voice_stop(v);
  }
}

// Restarts a voice from its start address. ENDX is cleared, the envelope starts at attack from
// level 0, and lsa_set is cleared so a START flag may latch the loop address again. nax is the odd
// word after the block start, because word 0 holds the header. decoded = -1 and an empty ring
// force a fresh decode.
void key_on_voice(spu2_core& c, int n) {
  spu2_voice& v = c.voices[n];
  c.endx &= ~bit(n);
  v.phase = SPU2_ATTACK;
  v.level = 0;
  v.env_counter = 0;
  v.lsa_set = 0;
  v.fraction = 0;
  v.last_flags = 0;
  v.nax = (v.ssa | 1) & SPU2_RAM_MASK;
  v.hist1 = v.hist2 = 0;
  v.decoded = -1;
  v.ring_read = v.ring_write = 0;
}

// Fills voice.block with the samples of block b, from the cache when an entry decoded from the
// voice's own histories is there. A tracked chip (kTracked: it has write marks) marks the entry it
// fills; the sample step is built both ways so that a chip nobody tracks never tests for marks.
template <bool kTracked>
void decode_for_voice(spu2* chip, spu2_voice& v, uint32_t b) {
  // Decoding depends on the two previous samples, so a cached entry serves only when its stored
  // histories equal the voice's histories.
  spu2_cache_entry& e = chip->cache[b];
  if (e.valid && e.hist1 == v.hist1 && e.hist2 == v.hist2) {
    std::memcpy(v.block, e.samples, sizeof v.block);
    // After a block, the histories are its last two samples.
    v.hist1 = e.samples[27];
    v.hist2 = e.samples[26];
    return;
  }
  // Histories are kept from before the decode, as the key the next lookup compares against.
  const int16_t h1 = int16_t(v.hist1), h2 = int16_t(v.hist2);
  spu2_adpcm_decode(&chip->ram[8 * b], &v.hist1, &v.hist2, v.block);
  // The samples are always stored, but entries below CACHE_FIRST_WORD stay unmarked as valid, so
  // the next lookup decodes from RAM again.
  std::memcpy(e.samples, v.block, sizeof e.samples);
  if constexpr (kTracked) mark_cache(chip, b, 1);
  if (8 * b >= CACHE_FIRST_WORD) {
    e.valid = 1;
    e.hist1 = h1;
    e.hist2 = h2;
  }
}

[[gnu::always_inline]] inline int32_t gauss(const spu2_voice& v) {
  // This is a four-tap interpolation over ring[ring_read .. ring_read + 3]. The top 8 bits of the
  // 12-bit fraction pick the weights: fraction 0x800 gives i = 0x80. Each product is shifted by 15
  // before summing.
  const uint32_t i = (v.fraction >> 4) & 0xFF, r = v.ring_read;
  const int16_t* ring = v.ring;
  return (SPU2_GAUSS[0xFF - i] * ring[r & 31] >> 15) + (SPU2_GAUSS[0x1FF - i] * ring[(r + 1) & 31] >> 15) +
         (SPU2_GAUSS[0x100 + i] * ring[(r + 2) & 31] >> 15) + (SPU2_GAUSS[i] * ring[(r + 3) & 31] >> 15);
}

// One voice's sample; adds its stereo output to the core's sums (dry L, dry R, wet L, wet R).
template <bool kTracked>
void voice_step(spu2* chip, int ci, int n, int32_t sums[4]) {
  spu2_core& c = chip->cores[ci];
  spu2_voice& v = c.voices[n];
  sweep_step(v.voll);
  sweep_step(v.volr);

  const uint32_t a = v.nax;
  // The block holding the next data word wraps to the number of blocks.
  const uint32_t b = (a >> 3) & (SPU2_BLOCKS - 1);
  const uint16_t header = chip->ram[8 * b];
  v.last_flags = uint8_t(header >> 8);
  // A START flag latches the block's start as the loop address, unless software wrote LSAX since
  // key-on.
  if ((header & FLAG_START) && !v.lsa_set) v.lsa = a & 0xFFFF8;

  // The ring is refilled one data word, which is 4 samples, at a time while no more than 12
  // samples are queued ahead of the read position.
  if (int32_t(v.ring_write - v.ring_read) <= 12) {
    if (v.phase != SPU2_OFF) {
      // decoded is -1 when v.block does not yet hold the samples of the current block.
      if (v.decoded == -1) {
        decode_for_voice<kTracked>(chip, v, b);
        v.decoded = int32_t(b);
      }
      // This gives data word w = a & 7 its samples 4 * (w - 1) and up: w = 3 yields (12 + 28) & 28
      // = 8, so samples 8..11. The header word w = 0 would yield 28 and falls back to 0.
      uint32_t first = (a * 4 + 28) & 28;
      if (first == 28) first = 0;
      for (uint32_t k = 0; k < 4; ++k) v.ring[(v.ring_write + k) & (SPU2_RING - 1)] = v.block[first + k];
    }
    // The write position advances even for a stopped voice, so the read/write gap still governs
    // when nax moves.
    v.ring_write += 4;
    v.nax = (a + 1) & SPU2_RAM_MASK;
    // After word 7, the voice moves to the next block, skipping its header word. On END, the voice
    // sets its ENDX bit, jumps to the loop address, and stops unless REPEAT is also set.
    if (((a + 1) & 7) == 0) {
      uint32_t next = a + 1;
      if (header & FLAG_END) {
        c.endx |= bit(n);
        next = v.lsa;
        if (!(header & FLAG_REPEAT)) voice_stop(v);
      }
      v.nax = (next + 1) & SPU2_RAM_MASK;
      // This forces a decode when the next block is first needed.
      v.decoded = -1;
    }
  }

  int32_t pair[2] = {0, 0};
  const bool sounding = v.phase != SPU2_OFF;
  if (sounding) {
    // Noise voices take the core's noise register instead of the interpolated sample.
    const int32_t sample = v.non ? int32_t(int16_t(c.noise)) : gauss(v);
    envelope_step(v);
    // The output is the sample scaled by the envelope level / 32768.
    v.output = mul(v.level, sample) >> 15;
    // Muting clears only the stereo pair; v.output still feeds the capture, pitch modulation and
    // the hook.
    if (!(chip->mute[ci] & bit(n))) {
      pair[0] = mul(v.output, v.voll.level) >> 15;
      pair[1] = mul(v.output, v.volr.level) >> 15;
    }
  }

  // The pitch is a step in 4.12 fixed point: 0x1000 reads one sample per tick. With PMON, the step
  // is scaled by (previous voice's output + 0x8000) / 0x8000, which is 1 when that output is 0. A
  // negative product gives step 0.
  uint32_t step = v.pitch;
  if (n > 0 && v.pmon) {
    const int32_t product = mul(int32_t(v.pitch), c.voices[n - 1].output + 0x8000);
    step = product < 0 ? 0 : uint32_t(product >> 15);
  }
  step = std::min<uint32_t>(step, 0x3FFF);
  v.fraction += step;
  // Whole samples carry into ring_read: fraction 0xF00 plus step 0x200 gives 0x1100, so the read
  // position moves by 1 and the fraction becomes 0x100.
  v.ring_read += v.fraction >> 12;
  v.fraction &= 0xFFF;

  if (chip->voice_hook) chip->voice_hook(chip->hook_user, chip, ci, n, v.output, pair);
  // Voice 1 goes to the first capture buffer of its core and voice 3 to the second (n >> 1).
  if (n == 1 || n == 3) {
    chip->ram[CAPTURE_VOICE[ci][n >> 1] + chip->capture_pos] = uint16_t(sounding ? v.output : 0);
  }

  // The four mix masks route the pair to the dry and wet sums independently.
  const uint32_t m = bit(n);
  if (c.vmixl & m) sums[0] += pair[0];
  if (c.vmixr & m) sums[1] += pair[1];
  if (c.vmixel & m) sums[2] += pair[0];
  if (c.vmixer & m) sums[3] += pair[1];
}

// Steps the core's noise register. ATTR bits 8..9 pick a frequency added to the counter along with
// 0x10000, and bits 10..13 set the period (0x8000 >> k) << 16. Each time the counter reaches the
// period, it is reduced below it and the register shifts left, taking in the inverted XOR of its
// bits 10, 11, 12 and 15.
void noise_step(spu2_core& c) {
  const uint32_t n = (c.attr >> 8) & 3, k = (c.attr >> 10) & 0xF;
  const uint32_t t = c.noise_counter + SPU2_NOISE_FREQ[n] + 0x10000;
  if ((t & 0xFFFE) > 209)
    c.noise_counter += 0x20000;
  else
    c.noise_counter = t;
  const uint32_t period = (uint32_t(0x8000) >> k) << 16;
  if (c.noise_counter < period) return;
  while (c.noise_counter >= period) c.noise_counter -= period;
  const uint32_t r = c.noise;
  const uint32_t in = 1 ^ (r >> 10 & 1) ^ (r >> 11 & 1) ^ (r >> 12 & 1) ^ (r >> 15 & 1);
  c.noise = r << 1 | in;
}

// The core mix: returns the core's (L, R) before master volume.
void core_mix(spu2* chip, int ci, const int32_t sums[4], int32_t il, int32_t ir, int32_t el, int32_t er,
              int32_t* out_l, int32_t* out_r) {
  spu2_core& c = chip->cores[ci];
  sweep_step(c.mvoll);
  sweep_step(c.mvolr);
  noise_step(c);

  // The clamped sums are stored at capture_pos in the four mix buffers of this core.
  const uint32_t p = chip->capture_pos;
  for (uint32_t k = 0; k < 4; ++k)
    chip->ram[CAPTURE_MIX[ci] + SPU2_CAPTURE_LEN * k + p] = uint16_t(clamp16(sums[k]));

  // mix_mask bits 0x800, 0x80 and 0x8 send the dry sum, the input and el to the left output;
  // 0x200, 0x20 and 0x2 send the same to the left reverb input, and likewise for the right with
  // the next lower bits. Core 0's mask has its low four bits cleared at MMIX writes and reset.
  const uint16_t mm = c.mix_mask;
  int32_t l = ((mm & 0x800) ? clamp16(sums[0]) : 0) + ((mm & 0x80) ? il : 0) + ((mm & 0x8) ? el : 0);
  int32_t r = ((mm & 0x400) ? clamp16(sums[1]) : 0) + ((mm & 0x40) ? ir : 0) + ((mm & 0x4) ? er : 0);

  // rev_values is cleared each sample, so the mix hook sees zeros when the reverb does not run.
  std::memset(c.rev_values, 0, sizeof c.rev_values);
  int32_t wl = 0, wr = 0;
  // The reverb runs only while ESA is below EEA; otherwise the wet signal is 0.
  if (c.esa < c.eea) {
    const int32_t fl = clamp16(((mm & 0x200) ? clamp16(sums[2]) : 0) + ((mm & 0x20) ? il : 0) + ((mm & 0x2) ? el : 0));
    const int32_t fr = clamp16(((mm & 0x100) ? clamp16(sums[3]) : 0) + ((mm & 0x10) ? ir : 0) + ((mm & 0x1) ? er : 0));
    spu2_reverb(chip, ci, fl, fr, &wl, &wr);
  }
  // The wet signal is added after EVOL scaling; l and r are left unclamped for the caller to
  // clamp.
  l += mul(c.evoll, wl) >> 15;
  r += mul(c.evolr, wr) >> 15;
  *out_l = l;
  *out_r = r;
  if (chip->mix_hook) {
    const spu2_mix_values values{sums[0], sums[1], sums[2], sums[3], il, ir, el, er, wl, wr, l, r, c.rev_values};
    chip->mix_hook(chip->hook_user, chip, ci, &values);
  }
}

// Keeps the 32-bit mask and each voice's own flag in step for the 16 voices one half covers. Voice
// 0's PMON flag is held at 0, since it has no previous voice.
void set_pmon_non(spu2_core& c, bool high, uint16_t value, bool noise) {
  uint32_t& word = noise ? c.non : c.pmon;
  word = high ? set_hi(word, value) : set_lo(word, value);
  const int first = high ? 16 : 0, last = high ? SPU2_VOICES : 16;
  for (int n = first; n < last; ++n) {
    uint32_t on = (value >> (n - first)) & 1;
    if (!noise && n == 0) on = 0;
    (noise ? c.voices[n].non : c.voices[n].pmon) = on;
  }
}

// tick reads these bits: 2 skips core 0's input, 8 skips core 1's input and silences the output,
// and 4 zeroes core 0's output.
void update_output_mode(spu2* chip) {
  const uint16_t out = chip->shared_regs[shared_index(SPU2_SPDIF_OUT)];
  const uint16_t mode = chip->shared_regs[shared_index(SPU2_SPDIF_MODE)];
  if (out & 0x4)
    chip->output_mode = 8;
  else if (out & 0x100)
    chip->output_mode = (mode & 0x2) ? 2 : 4;
  else
    chip->output_mode = (out & 0x20) ? 1 : 0;
}

void write_volume_block(spu2* chip, int ci, uint32_t off, uint16_t value) {
  spu2_core& c = chip->cores[ci];
  switch (off) {
    // MVOL writes go through spu2_vol_set, so they may start a sweep; MVOLX is read-only and
    // writes to it are dropped.
    case SPU2_MVOLL: spu2_vol_set(&c.mvoll, value); return;
    case SPU2_MVOLR: spu2_vol_set(&c.mvolr, value); return;
    case SPU2_EVOLL: c.evoll = int16_t(value); return;
    case SPU2_EVOLR: c.evolr = int16_t(value); return;
    case SPU2_AVOLL: c.avoll = int16_t(value); return;
    case SPU2_AVOLR: c.avolr = int16_t(value); return;
    case SPU2_BVOLL: c.bvoll = int16_t(value); return;
    case SPU2_BVOLR: c.bvolr = int16_t(value); return;
    case SPU2_MVOLXL:
    case SPU2_MVOLXR: return;
    // All other offsets in the block are reverb coefficients.
    default: spu2_reverb_write_coef(&c, off, value); return;
  }
}

uint16_t read_volume_block(const spu2* chip, int ci, uint32_t off) {
  const spu2_core& c = chip->cores[ci];
  switch (off) {
    case SPU2_MVOLL: return c.mvoll.reg;
    case SPU2_MVOLR: return c.mvolr.reg;
    case SPU2_EVOLL: return uint16_t(c.evoll);
    case SPU2_EVOLR: return uint16_t(c.evolr);
    case SPU2_AVOLL: return uint16_t(c.avoll);
    case SPU2_AVOLR: return uint16_t(c.avolr);
    case SPU2_BVOLL: return uint16_t(c.bvoll);
    case SPU2_BVOLR: return uint16_t(c.bvolr);
    // MVOLX reads return the master volume's current, possibly sweeping, level.
    case SPU2_MVOLXL: return uint16_t(c.mvoll.level);
    case SPU2_MVOLXR: return uint16_t(c.mvolr.level);
    default: return spu2_reverb_read_coef(&c, off);
  }
}

void write_voice_reg(spu2_voice& v, uint32_t r, uint16_t value) {
  switch (r) {
    case SPU2_VOLL: spu2_vol_set(&v.voll, value); break;
    case SPU2_VOLR: spu2_vol_set(&v.volr, value); break;
    case SPU2_PITCH: v.pitch = value; break;
    case SPU2_ADSR1:
      v.adsr1 = value;
      // Any ADSR write rebuilds the four envelope phases from both registers.
      spu2_adsr_set(&v);
      break;
    case SPU2_ADSR2:
      v.adsr2 = value;
      spu2_adsr_set(&v);
      break;
    // ENVX writes set the envelope level directly, without changing the phase.
    case SPU2_ENVX: v.level = value; break;
    default: break;  // VOLXL, VOLXR are read-only
  }
}

uint16_t read_voice_reg(const spu2_voice& v, uint32_t r) {
  switch (r) {
    case SPU2_VOLL: return v.voll.reg;
    case SPU2_VOLR: return v.volr.reg;
    case SPU2_PITCH: return v.pitch;
    case SPU2_ADSR1: return v.adsr1;
    case SPU2_ADSR2: return v.adsr2;
    case SPU2_ENVX: return uint16_t(v.level);
    case SPU2_VOLXL: return uint16_t(v.voll.level);
    default: return uint16_t(v.volr.level);  // VOLXR
  }
}

// SSA, LSAX or NAX: high half (& 0xF) into bits 16..19, low half (& 0xFFF8) below.
uint32_t set_address(uint32_t addr, bool high, uint16_t value) {
  // For example, a high half of 0x3 with a low half of 0x1234 gives 0x31230; the low half always
  // loses bits 0..2.
  return high ? ((uint32_t(value) & 0xF) << 16) | (addr & 0xFFFF) : (addr & 0xF0000) | (value & 0xFFF8);
}

// r is one of SPU2_SSA_HI .. SPU2_NAX_LO; bit 1 picks the low half.
void write_address_reg(spu2_voice& v, uint32_t r, uint16_t value) {
  // Bit 1 clear means the high half is written, matching read_address_reg.
  const bool high = (r & 2) == 0;
  switch (r & ~2u) {
    case SPU2_SSA_HI: v.ssa = set_address(v.ssa, high, value); break;
    case SPU2_LSAX_HI:
      v.lsa = set_address(v.lsa, high, value) & SPU2_RAM_MASK;
      // After this, START flags no longer move the loop address, until the next key-on.
      v.lsa_set = 1;
      break;
    // NAX is kept on an odd word, as at key-on, so it never points at a header.
    default: v.nax = (set_address(v.nax, high, value) | 1) & SPU2_RAM_MASK; break;
  }
}

uint16_t read_address_reg(const spu2_voice& v, uint32_t r) {
  const uint32_t which = r & ~2u;
  const uint32_t addr = which == SPU2_SSA_HI ? v.ssa : which == SPU2_LSAX_HI ? v.lsa : v.nax;
  return half(addr, (r & 2) == 0);
}

void write_core_reg(spu2* chip, int ci, uint32_t off, uint16_t value) {
  spu2_core& c = chip->cores[ci];
  // Every offset below PMON_LO is a voice register, at SPU2_VOICE_STRIDE per voice.
  if (off < SPU2_PMON_LO) {
    write_voice_reg(c.voices[off / SPU2_VOICE_STRIDE], off % SPU2_VOICE_STRIDE, value);
    return;
  }
  if (off >= SPU2_ADDR_REGS && off < ADDR_REGS_END) {
    const uint32_t rel = off - SPU2_ADDR_REGS;
    write_address_reg(c.voices[rel / SPU2_ADDR_STRIDE], rel % SPU2_ADDR_STRIDE, value);
    return;
  }
  if (off >= SPU2_REVERB_ADDR && off < SPU2_REVERB_ADDR_END) {
    spu2_reverb_write_addr(&c, ci, off, value);
    return;
  }
  const bool high = off & 2;  // for the two-halves words whose low half comes first
  switch (off) {
    case SPU2_PMON_LO:
    case SPU2_PMON_HI: set_pmon_non(c, high, value, false); return;
    case SPU2_NON_LO:
    case SPU2_NON_HI: set_pmon_non(c, high, value, true); return;
    case SPU2_VMIXL_LO:
    case SPU2_VMIXL_HI: c.vmixl = high ? set_hi(c.vmixl, value) : set_lo(c.vmixl, value); return;
    case SPU2_VMIXEL_LO:
    case SPU2_VMIXEL_HI: c.vmixel = high ? set_hi(c.vmixel, value) : set_lo(c.vmixel, value); return;
    case SPU2_VMIXR_LO:
    case SPU2_VMIXR_HI: c.vmixr = high ? set_hi(c.vmixr, value) : set_lo(c.vmixr, value); return;
    case SPU2_VMIXER_LO:
    case SPU2_VMIXER_HI: c.vmixer = high ? set_hi(c.vmixer, value) : set_lo(c.vmixer, value); return;
    case SPU2_MMIX:
      c.mmix = value;
      // Core 0's mask drops the low four bits, so core 0 never mixes el or er.
      c.mix_mask = uint16_t(value & (ci == 0 ? 0x0FF0 : 0x0FFF));
      return;
    case SPU2_ATTR: c.attr = value; return;
    case SPU2_IRQA_HI: c.irqa = set_hi(c.irqa, value); return;
    case SPU2_IRQA_LO: c.irqa = set_lo(c.irqa, value); return;
    case SPU2_KON_LO:
    case SPU2_KON_HI: c.kon = high ? set_hi(c.kon, value) : set_lo(c.kon, value); return;
    case SPU2_KOFF_LO:
    case SPU2_KOFF_HI: c.koff = high ? set_hi(c.koff, value) : set_lo(c.koff, value); return;
    case SPU2_TSA_HI: c.tsa = set_hi(c.tsa, value); return;
    case SPU2_TSA_LO: c.tsa = set_lo(c.tsa, value); return;
    // Each DATA access advances TSA one word, wrapping within RAM.
    case SPU2_DATA: c.tsa = (c.tsa + 1) & SPU2_RAM_MASK; return;
    case SPU2_ADMAS: c.admas = value; return;
    // The reverb's work area moves: the sample step writes the new one from now on.
    case SPU2_ESA_HI: c.esa = set_hi(c.esa, value); break;
    case SPU2_ESA_LO: c.esa = set_lo(c.esa, value); break;
    case SPU2_EEA_HI: c.eea = set_hi(c.eea, value); break;
    // ENDX writes clear the whole half, whatever the value.
    case SPU2_ENDX_LO: c.endx &= 0xFFFF0000u; return;
    case SPU2_ENDX_HI: c.endx &= 0x0000FFFFu; return;
    case SPU2_EEA_LO:
    case SPU2_STATX: return;
    // Unhandled offsets are kept in mirror and read back there; the index is masked with the
    // mirror's size - 1.
    default: c.mirror[(off >> 1) & (std::size(c.mirror) - 1)] = value; return;
  }
  // Only the ESA and EEA cases reach this point; a tracked chip marks the area the reverb writes
  // under the new registers.
  if (chip->write_marks) mark_reverb_area(chip, c);
}

// Decodes the offset in the same order as write_core_reg; EEA_LO, STATX and the live levels are
// readable here even though writes to them are dropped.
uint16_t read_core_reg(const spu2* chip, int ci, uint32_t off) {
  const spu2_core& c = chip->cores[ci];
  if (off < SPU2_PMON_LO) return read_voice_reg(c.voices[off / SPU2_VOICE_STRIDE], off % SPU2_VOICE_STRIDE);
  if (off >= SPU2_ADDR_REGS && off < ADDR_REGS_END) {
    const uint32_t rel = off - SPU2_ADDR_REGS;
    return read_address_reg(c.voices[rel / SPU2_ADDR_STRIDE], rel % SPU2_ADDR_STRIDE);
  }
  if (off >= SPU2_REVERB_ADDR && off < SPU2_REVERB_ADDR_END) return spu2_reverb_read_addr(&c, ci, off);
  const bool high = off & 2;
  switch (off) {
    case SPU2_PMON_LO:
    case SPU2_PMON_HI: return half(c.pmon, high);
    case SPU2_NON_LO:
    case SPU2_NON_HI: return half(c.non, high);
    case SPU2_VMIXL_LO:
    case SPU2_VMIXL_HI: return half(c.vmixl, high);
    case SPU2_VMIXEL_LO:
    case SPU2_VMIXEL_HI: return half(c.vmixel, high);
    case SPU2_VMIXR_LO:
    case SPU2_VMIXR_HI: return half(c.vmixr, high);
    case SPU2_VMIXER_LO:
    case SPU2_VMIXER_HI: return half(c.vmixer, high);
    case SPU2_MMIX: return c.mmix;
    case SPU2_ATTR: return c.attr;
    case SPU2_IRQA_HI: return half(c.irqa, true);
    case SPU2_IRQA_LO: return half(c.irqa, false);
    case SPU2_KON_LO:
    case SPU2_KON_HI: return half(c.kon, high);
    case SPU2_KOFF_LO:
    case SPU2_KOFF_HI: return half(c.koff, high);
    case SPU2_TSA_HI: return half(c.tsa, true);
    case SPU2_TSA_LO: return half(c.tsa, false);
    case SPU2_ADMAS: return c.admas;
    case SPU2_ESA_HI: return half(c.esa, true);
    case SPU2_ESA_LO: return half(c.esa, false);
    case SPU2_EEA_HI: return half(c.eea, true);
    case SPU2_EEA_LO: return half(c.eea, false);
    case SPU2_ENDX_LO: return half(c.endx, false);
    case SPU2_ENDX_HI: return half(c.endx, true);
    case SPU2_STATX: return c.statx;
    default: return c.mirror[(off >> 1) & (std::size(c.mirror) - 1)];
  }
}

}  // namespace

// Matches the malloc in spu2_new.
void spu2_release::operator()(spu2* chip) const { std::free(chip); }

// Returns an empty pointer when allocation fails.
spu2_ptr spu2_new() {
  spu2* chip = static_cast<spu2*>(std::malloc(sizeof(spu2)));
  if (chip) spu2_reset(chip);
  return spu2_ptr(chip);
}

// Copies the whole state but keeps dst's own write-marks pointer, then marks all of dst, since any
// byte may have changed.
void spu2_copy(spu2* dst, const spu2* src) {
  if (dst == src) return;
  uint64_t* const marks = dst->write_marks;
  std::memcpy(dst, src, sizeof(spu2));
  dst->write_marks = marks;
  spu2_mark_bytes(dst, dst, sizeof(spu2));
}

// Pages are SPU2_MARK_PAGE bytes from the chip's base, with one bit per page in 64-bit words; a
// range crossing a page boundary sets both pages' bits.
void spu2_mark_bytes(spu2* chip, const void* at, size_t bytes) {
  uint64_t* const marks = chip->write_marks;
  if (!marks || bytes == 0) return;
  const uintptr_t offset = reinterpret_cast<uintptr_t>(at) - reinterpret_cast<uintptr_t>(chip);
  const uintptr_t last = (offset + bytes - 1) / SPU2_MARK_PAGE;
  for (uintptr_t page = offset / SPU2_MARK_PAGE; page <= last; ++page) marks[page / 64] |= uint64_t(1) << (page % 64);
}

// Marks every RAM word the sample step writes whatever the registers do: the capture span and each
// core's current reverb area.
void spu2_mark_sample_areas(spu2* chip) {
  if (!chip->write_marks) return;
  mark_ram(chip, CAPTURE_FIRST, CAPTURE_END - CAPTURE_FIRST);
  for (const spu2_core& c : chip->cores) mark_reverb_area(chip, c);
}

void spu2_vol_set(spu2_vol* vol, uint16_t value) {
  vol->reg = value;
  // A fixed volume is the register shifted left by 1 as a signed value: 0x3FFF gives 0x7FFE and
  // 0x4000 gives -0x8000. In sweep mode the level is left for sweep_step to move.
  if (!(value & 0x8000)) vol->level = int16_t(uint16_t(value << 1));
}

void spu2_adsr_set(spu2_voice* v) {
  const uint32_t a = v->adsr1, b = v->adsr2;
  // Attack rises, exponential by ADSR1 bit 15, with its shift in bits 10..14 and step 7 - bits
  // 8..9, up to 0x7FFF.
  v->env[0] = {0, uint8_t(a >> 15), int8_t((a >> 10) & 0x1F), int8_t(7 - int((a >> 8) & 3)), 0x7FFF};
  // Decay always falls exponentially, with its shift in bits 4..7, towards (low nibble + 1) *
  // 2048: nibble 0 gives 2048.
  v->env[1] = {1, 1, int8_t((a >> 4) & 0xF), -8, int32_t((a & 0xF) + 1) * 2048};
  const uint8_t sustain_down = uint8_t((b >> 14) & 1);
  const int x = int((b >> 6) & 3);
  // Sustain's direction is ADSR2 bit 14 and its exponential flag bit 15, with its shift in bits
  // 8..12 and step taken from bits 6..7 by direction; it has no target.
  v->env[2] = {sustain_down, uint8_t(b >> 15), int8_t((b >> 8) & 0x1F), int8_t(sustain_down ? -8 + x : 7 - x), 0};
  // Release falls to 0, exponential by ADSR2 bit 5, with its shift in bits 0..4.
  v->env[3] = {1, uint8_t((b >> 5) & 1), int8_t(b & 0x1F), -8, 0};
}

void spu2_adpcm_decode(const uint16_t block[8], int32_t* hist1, int32_t* hist2, int16_t out[SPU2_BLOCK_SAMPLES]) {
  const uint16_t header = block[0];
  const int shift = header & 0xF, filter = (header >> 4) & 0xF;
  const int32_t k0 = ADPCM_K[filter][0], k1 = ADPCM_K[filter][1];
  int32_t h1 = *hist1, h2 = *hist2;
  for (int k = 0; k < SPU2_BLOCK_SAMPLES; ++k) {
    const uint32_t nibble = (uint32_t(block[1 + k / 4]) >> (4 * (k % 4))) & 0xF;
    const int32_t raw = int32_t(nibble << 28) >> (16 + shift);
    const int32_t s = clamp16(raw + ((mul(h1, k0) + mul(h2, k1) + 32) >> 6));
    h2 = h1;
    h1 = s;
    out[k] = int16_t(s);
  }
  *hist1 = h1;
  *hist2 = h2;
}

void spu2_reset(spu2* chip) {
  // The write-marks pointer survives the zeroing, and the whole chip is then marked as changed.
  uint64_t* const marks = chip->write_marks;
  std::memset(static_cast<void*>(chip), 0, sizeof(spu2));
  chip->write_marks = marks;
  spu2_mark_bytes(chip, chip, sizeof(spu2));
  // Every voice starts at SPU2_LOOP_BLOCK, so that block is filled here.
  for (uint32_t w = SPU2_LOOP_BLOCK; w < SPU2_LOOP_BLOCK + 8; ++w) chip->ram[w] = 0x0707;
  for (uint32_t w = 0xE870; w < 0xE878; ++w) chip->ram[w] = 0x0707;  // bytes 0x1D0E0..0x1D0EF
  for (spu2_core& c : chip->cores) {
    for (spu2_voice& v : c.voices) {
      v.pitch = 0x3FFF;
      v.ssa = v.lsa = SPU2_LOOP_BLOCK;
      v.nax = SPU2_LOOP_BLOCK + 1;
      v.decoded = -1;
    }
    c.endx = c.vmixl = c.vmixr = c.vmixel = c.vmixer = 0xFFFFFF;
    c.avoll = c.avolr = c.bvoll = c.bvolr = 0x7FFF;
    c.irqa = 0x800;
    c.statx = 0x80;
  }
  chip->cores[0].mmix = 0x0FF0;
  chip->cores[0].mix_mask = 0x0FF0;
  // Both reverb areas start at the top of their core's range with ESA below EEA, so the reverb
  // runs from reset.
  chip->cores[0].esa = 0xEFFF8;
  chip->cores[0].eea = 0xEFFFF;
  chip->cores[1].mmix = 0x0FFC;
  chip->cores[1].mix_mask = 0x0FF3;
  chip->cores[1].esa = 0xFFFF8;
  chip->cores[1].eea = 0xFFFFF;
}

void spu2_write(spu2* chip, uint32_t reg, uint16_t value) {
  // The hook sees every write, including ones that land on no register.
  reg &= SPU2_REG_MASK;
  if (chip->reg_hook) chip->reg_hook(chip->hook_user, chip, reg, value);
  if (reg < SPU2_VOL_BLOCK) {
    write_core_reg(chip, int(reg / SPU2_CORE1), reg % SPU2_CORE1, value);
  } else if (reg < VOL_BLOCKS_END) {
    const int ci = reg < spu2_vol_reg(1, 0) ? 0 : 1;
    write_volume_block(chip, ci, reg - spu2_vol_reg(ci, 0), value);
  } else if (reg >= SPU2_SHARED && reg < SPU2_SHARED_END) {
    chip->shared_regs[shared_index(reg)] = value;
    // Any shared register write recomputes the output mode bits tick reads.
    update_output_mode(chip);
  }
}

uint16_t spu2_read(const spu2* chip, uint32_t reg) {
  reg &= SPU2_REG_MASK;
  if (reg < SPU2_VOL_BLOCK) return read_core_reg(chip, int(reg / SPU2_CORE1), reg % SPU2_CORE1);
  if (reg < VOL_BLOCKS_END) {
    const int ci = reg < spu2_vol_reg(1, 0) ? 0 : 1;
    return read_volume_block(chip, ci, reg - spu2_vol_reg(ci, 0));
  }
  if (reg >= SPU2_SHARED && reg < SPU2_SHARED_END) return chip->shared_regs[shared_index(reg)];
  // Unmapped registers read as 0.
  return 0;
}

void spu2_write_words(spu2* chip, uint32_t addr, const uint16_t* words, uint32_t count) {
  // The hook sees the address before it wraps.
  if (chip->ram_hook) chip->ram_hook(chip->hook_user, chip, addr, words, count);
  if (count == 0) return;
  addr &= SPU2_RAM_MASK;
  for (uint32_t i = 0; i < count; ++i) chip->ram[(addr + i) & SPU2_RAM_MASK] = words[i];
  // Every block the words touched, wrapping with the addresses; never more than the whole cache.
  const uint64_t first = addr >> 3, end = (uint64_t(addr) + count + 7) >> 3;
  const uint64_t blocks = std::min<uint64_t>(end - first, SPU2_BLOCKS);
  for (uint64_t i = 0; i < blocks; ++i) chip->cache[(first + i) & (SPU2_BLOCKS - 1)].valid = 0;
  if (chip->write_marks) {
    mark_ram(chip, addr, count);
    mark_cache(chip, first, blocks);
  }
}

void spu2_write_ram(spu2* chip, uint32_t byte_addr, const uint8_t* bytes, uint32_t count) {
  std::array<uint16_t, SPU2_RAM_PIECE> piece;
  // An odd trailing byte is dropped, and the byte address's low bit is ignored.
  uint32_t words = count / 2, addr = byte_addr >> 1;
  while (words > 0) {
    const uint32_t n = std::min(words, SPU2_RAM_PIECE);
    for (uint32_t i = 0; i < n; ++i) piece[i] = le_u16(bytes + 2 * size_t(i));
    spu2_write_words(chip, addr, piece.data(), n);
    bytes += 2 * size_t(n);
    addr = (addr + n) & SPU2_RAM_MASK;
    words -= n;
  }
}

void spu2_key_on(spu2* chip, int core, uint32_t mask) {
  spu2_core& c = chip->cores[core & 1];
  for (int n = 0; n < SPU2_VOICES; ++n)
    if (mask & bit(n)) key_on_voice(c, n);
}

void spu2_key_off(spu2* chip, int core, uint32_t mask) {
  spu2_core& c = chip->cores[core & 1];
  for (int n = 0; n < SPU2_VOICES; ++n) {
    spu2_voice& v = c.voices[n];
    // Only sounding voices enter release; the level is kept, so release falls from where the
    // envelope stands.
    if ((mask & bit(n)) && v.phase != SPU2_OFF) {
      v.phase = SPU2_RELEASE;
      v.env_counter = 0;
    }
  }
}

namespace {

template <bool kTracked>
void tick(spu2* chip, int16_t out[2]) {
  chip->tick += 1;
  for (int ci = 0; ci < 2; ++ci) {
    spu2_core& c = chip->cores[ci];
    // KOFF is applied before KON, so a voice set in both ends up keyed on. Each register is
    // cleared after use, so a write acts for one sample only.
    if (c.koff) {
      spu2_key_off(chip, ci, c.koff);
      c.koff = 0;
    }
    if (c.kon) {
      spu2_key_on(chip, ci, c.kon);
      c.kon = 0;
    }
  }

  const uint32_t p = chip->capture_pos;
  const int32_t mode = chip->output_mode;
  int32_t in[2][2] = {};
  for (int ci = 0; ci < 2; ++ci) {
    if (mode & (ci == 0 ? 2 : 8)) continue;
    const spu2_core& c = chip->cores[ci];
    // The input areas are read at capture_pos and scaled by BVOL.
    in[ci][0] = mul(int16_t(chip->ram[INPUT_L[ci] + p]), c.bvoll) >> 15;
    in[ci][1] = mul(int16_t(chip->ram[INPUT_R[ci] + p]), c.bvolr) >> 15;
  }

  int32_t sums[2][4] = {};
  // Voices are stepped in order within a core, so a PMON voice sees voice n - 1's output from this
  // same sample.
  for (int ci = 0; ci < 2; ++ci)
    for (int n = 0; n < SPU2_VOICES; ++n) voice_step<kTracked>(chip, ci, n, sums[ci]);

  int32_t l0, r0;
  // Core 0 has no external input; its scaled output becomes core 1's el and er.
  core_mix(chip, 0, sums[0], in[0][0], in[0][1], 0, 0, &l0, &r0);
  int32_t m = 0, n = 0;
  if (!(mode & 4)) {
    m = mul(clamp16(l0), chip->cores[0].mvoll.level) >> 15;
    n = mul(clamp16(r0), chip->cores[0].mvolr.level) >> 15;
  }
  // The captured core 0 output is 0 when mode bit 4 is set.
  chip->ram[CAPTURE_CORE0_OUT_L + p] = uint16_t(m);
  chip->ram[CAPTURE_CORE0_OUT_R + p] = uint16_t(n);

  const spu2_core& c1 = chip->cores[1];
  int32_t l1, r1;
  core_mix(chip, 1, sums[1], in[1][0], in[1][1], mul(m, c1.avoll) >> 15, mul(n, c1.avolr) >> 15, &l1, &r1);
  if (mode & 8) {
    out[0] = out[1] = 0;
  } else {
    out[0] = int16_t(clamp16(mul(clamp16(l1), c1.mvoll.level) >> 15));
    out[1] = int16_t(clamp16(mul(clamp16(r1), c1.mvolr.level) >> 15));
  }
  // The capture position wraps with a mask, shared by every capture and input buffer.
  chip->capture_pos = (p + 1) & (SPU2_CAPTURE_LEN - 1);
  if (chip->output_hook) chip->output_hook(chip->hook_user, chip, out);
}

}  // namespace

void spu2_tick(spu2* chip, int16_t out[2]) {
  // The instantiation is picked once per sample, so an untracked chip never tests for marks inside
  // the voice loop.
  if (chip->write_marks)
    tick<true>(chip, out);
  else
    tick<false>(chip, out);
}

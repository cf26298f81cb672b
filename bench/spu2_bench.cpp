// The SPU2 rendering one field (800.8 samples: 800 or 801, 4,004 every 5 fields) with all 48 voices
// sounding different looped sounds and both cores' reverb on with write-back, against the field's
// own 16.7 ms (goal: under 10% of it on one core). "field_share" is the time per field divided by
// 1001/60000 s. Two lighter loads show where the time goes: the voices without reverb, and an idle
// chip (every voice off; voices still walk their addresses each sample). A snapshot of the whole
// record (`spu2_copy`) is timed too, for the rollback follower that keeps one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "bench/bench_util.h"
#include "host/sound/spu2.h"

namespace {

constexpr uint32_t SOUND_BLOCKS = 64;  // 1,792 samples a voice, each voice its own sound

void reverb_on(spu2* c, int core) {
  const uint32_t esa = core == 0 ? 0x60000 : 0x70000;  // a 64 Ki-word area each
  spu2_write(c, spu2_core_reg(core, SPU2_ESA_HI), uint16_t(esa >> 16));
  spu2_write(c, spu2_core_reg(core, SPU2_ESA_LO), uint16_t(esa));
  spu2_write(c, spu2_core_reg(core, SPU2_EEA_HI), uint16_t(esa >> 16));
  // Address pairs R0, R1, R10..R29 (word offsets inside the area) and the ten coefficients.
  const uint32_t offsets[SPU2_REVERB_ADDR_PAIRS] = {0x0300, 0x0200, 0x2F00, 0x2700, 0x2A00, 0x2200, 0x2600, 0x1E00,
                                0x2F10, 0x2710, 0x1D00, 0x1500, 0x2300, 0x1B00, 0x2000, 0x1800,
                                0x2E00, 0x2610, 0x0F00, 0x0B00, 0x0500, 0x0200};
  for (uint32_t t = 0; t < SPU2_REVERB_ADDR_PAIRS; ++t) {
    spu2_write(c, spu2_reverb_addr_reg(core, t), uint16_t(offsets[t] >> 16));
    spu2_write(c, spu2_reverb_addr_reg(core, t) + 2, uint16_t(offsets[t]));
  }
  const uint16_t coefs[SPU2_REVERB_COEFS] = {0x7000, 0x4800, 0xC200, 0x3A00, 0xC800,
                                             0x5000, 0x6000, 0x5400, 0x6800, 0x6800};
  for (uint32_t k = 0; k < SPU2_REVERB_COEFS; ++k) spu2_write(c, spu2_reverb_coef_reg(core, k), coefs[k]);
  spu2_write(c, spu2_vol_reg(core, SPU2_EVOLL), 0x3000);
  spu2_write(c, spu2_vol_reg(core, SPU2_EVOLR), 0x3000);
  spu2_write(c, spu2_core_reg(core, SPU2_ATTR), 0x0080);
}

// Every voice keyed on to its own looping sound of random blocks (all five filters, varied shifts),
// at pitches between 0x0800 and 0x2000, routed dry and wet; core 0 feeds core 1.
spu2_ptr busy_chip(bool voices, bool reverb) {
  spu2_ptr chip = spu2_new();
  if (!chip) return chip;
  spu2* c = chip.get();
  std::mt19937 rng(7);
  for (int core = 0; core < 2; ++core) {
    for (int v = 0; v < SPU2_VOICES; ++v) {
      const uint32_t base = 0x10000 + uint32_t(core * SPU2_VOICES + v) * SOUND_BLOCKS * 8;
      for (uint32_t b = 0; b < SOUND_BLOCKS; ++b) {
        uint16_t blk[8];
        const uint16_t flags = (b == 0 ? 0x4 : 0) | (b == SOUND_BLOCKS - 1 ? 0x3 : 0);
        blk[0] = uint16_t((2 + rng() % 8) | (rng() % 5) << 4 | flags << 8);
        for (int w = 1; w < 8; ++w) blk[w] = uint16_t(rng());
        spu2_write_words(c, base + 8 * b, blk, 8);
      }
      spu2_write(c, spu2_addr_reg(core, v, SPU2_SSA_HI), uint16_t(base >> 16));
      spu2_write(c, spu2_addr_reg(core, v, SPU2_SSA_LO), uint16_t(base));
      spu2_write(c, spu2_voice_reg(core, v, SPU2_PITCH), uint16_t(0x0800 + rng() % 0x1800));
      spu2_write(c, spu2_voice_reg(core, v, SPU2_ADSR1), 0x00FF);
      spu2_write(c, spu2_voice_reg(core, v, SPU2_ADSR2), 0x1FC0);
      spu2_write(c, spu2_voice_reg(core, v, SPU2_VOLL), 0x0800);
      spu2_write(c, spu2_voice_reg(core, v, SPU2_VOLR), 0x0800);
    }
    spu2_write(c, spu2_vol_reg(core, SPU2_MVOLL), 0x3FFF);
    spu2_write(c, spu2_vol_reg(core, SPU2_MVOLR), 0x3FFF);
    if (reverb) {
      reverb_on(c, core);
    } else {  // ESA not below EEA: the step is skipped (reset leaves it running on both cores)
      spu2_write(c, spu2_core_reg(core, SPU2_ESA_HI), 0x000F);
      spu2_write(c, spu2_core_reg(core, SPU2_EEA_HI), 0x0000);
    }
  }
  spu2_write(c, spu2_core_reg(0, SPU2_MMIX), 0x0F00);
  spu2_write(c, spu2_core_reg(1, SPU2_MMIX), 0x0F0F);
  if (voices) {
    for (int core = 0; core < 2; ++core) {
      spu2_write(c, spu2_core_reg(core, SPU2_KON_LO), 0xFFFF);
      spu2_write(c, spu2_core_reg(core, SPU2_KON_HI), 0x00FF);
    }
  }
  int16_t out[2];
  for (int i = 0; i < 4800; ++i) spu2_tick(c, out);  // past the attacks, into the loops
  return chip;
}

// Arguments: voices sounding (0/1), reverb on (0/1).
void BM_Spu2Field(benchmark::State& state) {
  spu2_ptr chip = busy_chip(state.range(0) != 0, state.range(1) != 0);
  if (!chip) {
    state.SkipWithError("no memory for the chip");
    return;
  }
  uint64_t fields = 0, samples = 0;
  int32_t checksum = 0;
  int16_t out[2];
  for (auto _ : state) {
    const uint64_t end = brc_bench::samples_by_field_end(fields);
    for (; samples < end; ++samples) {
      spu2_tick(chip.get(), out);
      checksum += out[0] + out[1];
    }
    ++fields;
  }
  benchmark::DoNotOptimize(checksum);
  state.counters["field_share"] = brc_bench::field_share();
  state.counters["voices_on"] = 0;
  for (const spu2_core& core : chip->cores)
    for (const spu2_voice& v : core.voices) state.counters["voices_on"] += v.phase != SPU2_OFF;
}
BENCHMARK(BM_Spu2Field)->Args({1, 1})->Args({1, 0})->Args({0, 0})->Unit(benchmark::kMicrosecond);

void BM_Spu2Copy(benchmark::State& state) {
  spu2_ptr a = busy_chip(true, true), b = spu2_new();
  if (!a || !b) {
    state.SkipWithError("no memory for the chips");
    return;
  }
  for (auto _ : state) {
    spu2_copy(b.get(), a.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof(spu2)));
}
BENCHMARK(BM_Spu2Copy)->Unit(benchmark::kMicrosecond);

}  // namespace

// The sound driver rendering one field (800.8 samples: 800 or 801, 4,004 every 5 fields), against the
// field's own 16.7 ms ("field_share" = time per field / (1001/60000 s)) and against the bare chip it
// drives. Loads: the bare chip after the driver's boot and init (the baseline: the driver's
// per-sample step left out), the idle driver on the same chip (its step with nothing to do), and a
// busy driver streaming a looping disc track while a batch of three effects is uploaded and keyed
// on every field. A copy of the whole driver (`sndrv_copy`, the rollback follower's rebuild) is timed
// beside a plain copy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/bench_util.h"
#include "host/common/le.h"
#include "host/sound/sndrv.h"

namespace {

// Music sectors: ADPCM blocks of varied nibbles whose 16 KiB runs loop onto their start.
int music_reader(void*, uint32_t lsn, uint32_t sectors, uint8_t* dest) {
  for (uint32_t s = 0; s < sectors; ++s) {
    uint8_t* p = dest + size_t(s) * SNDRV_SECTOR;
    uint32_t x = (lsn + s) * 2654435761u;
    for (uint32_t b = 0; b < SNDRV_SECTOR / 16; ++b) {
      p[16 * b] = 0x14;  // filter 1, shift 4
      p[16 * b + 1] = ((lsn + s) % 8 == 7 && b == SNDRV_SECTOR / 16 - 1) ? 0x03 : 0x00;
      for (uint32_t k = 2; k < 16; ++k) {
        x = x * 1103515245u + 12345u;
        p[16 * b + k] = uint8_t(x >> 16);
      }
    }
  }
  return 0;
}

std::vector<uint8_t> effect(uint32_t channel, uint32_t bytes) {
  std::vector<uint8_t> p(64 + bytes);
  le_put_u32(p.data(), channel);
  le_put_u32(p.data() + 4, bytes);
  for (uint32_t i = 0; i < bytes; ++i) p[64 + i] = i % 16 == 1 ? 0 : uint8_t((i * 37 + channel) & 0x7F);
  return p;
}

void send(sndrv* d, uint32_t id, std::initializer_list<uint32_t> args) {
  std::vector<uint8_t> p(4 * args.size());
  size_t i = 0;
  for (uint32_t a : args) le_put_u32(p.data() + 4 * i++, a);
  sndrv_command(d, id, p.empty() ? nullptr : p.data(), uint32_t(p.size()));
}

sndrv_ptr booted(bool music) {
  sndrv_ptr d(sndrv_create(&music_reader, nullptr));
  if (!d) return d;
  send(d.get(), SND_INIT, {});
  if (music) {
    send(d.get(), SND_BGM_LOAD_CD, {0x4000, 160});
    send(d.get(), SND_BGM_START | SND_LAST, {1});
  }
  std::vector<int16_t> out(2 * 48000);
  sndrv_render(d.get(), out.data(), 48000);  // past the start-up into steady play
  return d;
}

// Argument: 0 bare chip, 1 idle driver, 2 busy driver.
void BM_SndrvField(benchmark::State& state) {
  const int load = int(state.range(0));
  sndrv_ptr d = booted(load == 2);
  if (!d) {
    state.SkipWithError("no memory for the driver");
    return;
  }
  const std::vector<uint8_t> fx[3] = {effect(1, 4096), effect(2, 2048), effect(3, 1024)};
  std::vector<int16_t> out(2 * 801);
  uint64_t fields = 0, samples = 0;
  int64_t checksum = 0;
  for (auto _ : state) {
    const uint32_t n = uint32_t(brc_bench::samples_by_field_end(fields) - samples);
    if (load == 0) {
      for (uint32_t i = 0; i < n; ++i) spu2_tick(sndrv_spu2(d.get()), out.data() + 2 * i);
    } else {
      if (load == 2) {
        for (int k = 0; k < 3; ++k)
          sndrv_command(d.get(), SND_SE_TRANS | (k == 2 ? uint32_t(SND_LAST) : 0u), fx[k].data(), uint32_t(fx[k].size()));
      }
      sndrv_render(d.get(), out.data(), n);
    }
    checksum += out[0] + out[2 * n - 1];
    samples += n;
    ++fields;
  }
  benchmark::DoNotOptimize(checksum);
  state.counters["field_share"] = brc_bench::field_share();
  state.counters["music_step"] = sndrv_block(d.get())->music.step;
}
BENCHMARK(BM_SndrvField)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Argument: 0 a plain copy of the block's bytes, 1 sndrv_copy with ten commands queued.
void BM_SndrvCopy(benchmark::State& state) {
  sndrv_ptr a = booted(true), b(sndrv_create(&music_reader, nullptr));
  if (!a || !b) {
    state.SkipWithError("no memory for the drivers");
    return;
  }
  const std::vector<uint8_t> fx = effect(4, 2048);
  for (int k = 0; k < 10; ++k) sndrv_command(a.get(), SND_SE_TRANS, fx.data(), uint32_t(fx.size()));
  for (auto _ : state) {
    if (state.range(0) == 0) {
      std::memcpy(sndrv_block(b.get()), sndrv_block(a.get()), sizeof(sndrv_state));
    } else if (sndrv_copy(b.get(), a.get()) != 0) {
      state.SkipWithError("copy failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof(sndrv_state)));
}
BENCHMARK(BM_SndrvCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

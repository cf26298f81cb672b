// The audio host's cost per field beside the bare driver it feeds. Each field the game sends effect
// volumes and a disc read, and every third field a batch of one effect; the baseline hands the same
// commands straight to the driver and renders the field's samples. Loads: 0 the bare driver (the
// baseline), 1 the host with live output, 2 the host with a field-hash watch (every field's traffic
// recorded and hashed), 3 the host with the rollback follower attached (traffic kept in the ring,
// the confirmed driver following 62 fields behind: two drivers rendering).
//
// BM_AudioRebuild times a field whose re-run differed, with the session confirming up to range(0)
// fields behind the live edge: the field heard live, the confirmation of one more field, a load,
// the re-run with other traffic, and the rebuild of the live driver from the confirmed one (a
// driver copy and range(0) fields rendered into scratch). The rebuild always starts at the
// confirmed field, so its cost follows how far confirmation lags, not where the traffic differed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_util.h"
#include "host/common/le.h"
#include "host/sound/audio_host.h"
#include "testing/host_kit.h"

namespace {

// The baseline driver reads the Core host's disc as the host's own driver does.
int core_disc(void* user, uint32_t lsn, uint32_t sectors, uint8_t* dest) {
  return core_host_disc_read(static_cast<core_host*>(user), lsn, sectors, dest);
}

struct game_traffic {
  std::vector<uint8_t> volume = std::vector<uint8_t>(8);
  std::vector<uint8_t> effect = std::vector<uint8_t>(64 + 1024);

  game_traffic() {
    le_put_u32(effect.data(), 1);
    le_put_u32(effect.data() + 4, 1024);
    for (uint32_t i = 0; i < 1024; ++i) effect[64 + i] = i % 16 == 1 ? 0 : uint8_t((i * 37 + 5) & 0x7F);
  }
  // One field's traffic through the host's callbacks (the Core host's path), or into a driver.
  template <class Cmd, class Read>
  void field(uint32_t f, uint32_t variant, Cmd cmd, Read read) {
    if (f == 0) cmd(SND_INIT, nullptr, 0);
    le_put_u32(volume.data(), 0x1000 + (f & 0xFF) + variant);
    le_put_u32(volume.data() + 4, 0x2000);
    cmd(SND_SE_VOLUME, volume.data(), uint32_t(volume.size()));
    read(100 + f % 64, 2);
    if (f % 3 == 0) cmd(SND_SE_TRANS | SND_LAST, effect.data(), uint32_t(effect.size()));
  }
};

void BM_AudioHostField(benchmark::State& state) {
  const int load = int(state.range(0));
  brc_test::test_host core;
  game_traffic t;
  uint64_t checksum = 0;
  std::vector<int16_t> out(2 * size_t(AUDIO_FIELD_MAX));
  uint32_t f = 0;
  if (load == 0) {
    sndrv_ptr d(sndrv_create(&core_disc, &core.h));
    uint64_t samples = 0;
    for (auto _ : state) {
      t.field(
          f, 0, [&](uint32_t id, const uint8_t* p, uint32_t n) { sndrv_command(d.get(), id, p, n); },
          [&](uint32_t lsn, uint32_t s) { sndrv_game_read(d.get(), lsn, s); });
      const uint32_t n = uint32_t(brc_bench::samples_by_field_end(f) - samples);
      sndrv_render(d.get(), out.data(), n);
      samples += n;
      checksum += uint16_t(out[0]);
      ++f;
    }
  } else {
    audio_host_options opt;
    opt.live = 1;
    audio_host* h = audio_host_open(&core.h, opt);
    session_hooks session;
    struct hashes {
      static void on(void* u, uint32_t, uint64_t hash) { *static_cast<uint64_t*>(u) += hash; }
    };
    if (load == 2) audio_host_watch(h, {&hashes::on, nullptr, nullptr, &checksum});
    if (load == 3) audio_host_follow(h, &session);
    for (auto _ : state) {
      core.h.field = f;
      t.field(
          f, 0, [&](uint32_t id, const uint8_t* p, uint32_t n) { on_rpc(h, f, id, p, n); },
          [&](uint32_t lsn, uint32_t s) { on_cd_read(h, f, lsn, s); });
      core.h.field = f + 1;
      if (load == 3)
        session.field_hook(session.hook_user, f);
      else
        audio_host_field(h, f, 1);
      uint32_t frames;
      const int16_t* s = audio_host_take(h, &frames);
      checksum += uint16_t(s[0]);
      ++f;
    }
    audio_host_close(h);
  }
  benchmark::DoNotOptimize(checksum);
  state.counters["field_share"] = brc_bench::field_share();
}
BENCHMARK(BM_AudioHostField)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_AudioRebuild(benchmark::State& state) {
  const uint32_t behind = uint32_t(state.range(0));
  brc_test::test_host core;
  game_traffic t;
  audio_host_options opt;
  opt.live = 1;
  audio_host* h = audio_host_open(&core.h, opt);
  session_hooks session;
  audio_host_follow(h, &session);
  auto run = [&](uint32_t field, uint32_t variant) {
    core.h.field = field;
    t.field(
        field, variant, [&](uint32_t id, const uint8_t* p, uint32_t n) { on_rpc(h, field, id, p, n); },
        [&](uint32_t lsn, uint32_t s) { on_cd_read(h, field, lsn, s); });
    core.h.field = field + 1;
    session.field_hook(session.hook_user, field);
  };
  uint32_t f = 0;
  for (; f < 100; ++f) run(f, 0);
  for (auto _ : state) {
    run(f, 0);
    session.confirm_hook(session.hook_user, f + 1 - behind);
    session.load_hook(session.hook_user, f);
    run(f, 1);
    ++f;
  }
  if (audio_host_rollback_stats(h)->mismatches != uint64_t(state.iterations())) state.SkipWithError("no rebuild ran");
  audio_host_close(h);
}
BENCHMARK(BM_AudioRebuild)->Arg(1)->Arg(8)->Arg(62)->Unit(benchmark::kMicrosecond);

}  // namespace

// The game's own Core from the boot to the title under the Core host, as a headless run drives it:
// the GIF hook feeding the GS emulation, the State Hash after every field, no renderer. One iteration
// is GameBoot and then 3,600 GameFields over the title kit's disc (both cards formatted and empty);
// after the start-up jobs (16 fields) the title's own jobs run until its attract turn hands over to
// the kit's idle opening, so most fields are the field step with a job that does little: the frame
// set-up, the pads, the sound pump, the draw list, the fades, the loader and the card layer, and the
// frame sent and copied.
//
// Counters: fields_per_second, realtime_x (its ratio to the PS2's 59.94 fields a second; goal at
// least 100), and the shares of the time: core_share (the Core's own work: the field but its GIF
// sends), gs_share (the GS emulation inside the sends) and hash_share (the State Hash). The first
// State Hash of a process's Core is apart: first_hash_ms is it alone, and steady_field_us is a field
// with its hash after the start-up jobs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/game_core/timed_gif.h"
#include "game/flow/startup_jobs.h"
#include "game/system/title_kit.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/gs/dl_stream.h"
#include "host/gs/gif_hook.h"
#include "testing/disc_kit.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr uint32_t kFields = 3600;
constexpr uint32_t kStartupFields = 16;  // the start-up jobs' fields, before the title
constexpr uint32_t kOpeningJob = 4;      // the kit's idle opening, where the title's attract turn goes
constexpr double kFieldRate = 59.94;

struct title_run {
  brc_test::temp_dir tmp;
  title_kit::host_run run;
  core_host& host = run.host;
  dl_stream* stream = nullptr;
  brc_bench::timed_gif gif;

  bool start(benchmark::State& state) {
    char msg[512] = "";
    if (run.open(tmp.file("disc.iso"), 1, 1, msg, sizeof msg) != 0) {
      state.SkipWithError(msg);
      return false;
    }
    stream = dl_stream_new();
    gif.attach(host, stream);
    return true;
  }
  ~title_run() { dl_stream_free(stream); }
};

void BM_GameBootToTitleFields(benchmark::State& state) {
  double field_s = 0, gs_s = 0, hash_s = 0, total_s = 0, first_hash_s = 0, steady_s = 0;
  uint64_t fields = 0, run_hash = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<title_run>();
    if (!run->start(state)) return;
    state.ResumeTiming();
    char msg[512] = "";
    const auto begin = clock_type::now();
    if (core_host_boot(&run->host, msg, sizeof msg) != 0) {
      state.SkipWithError(msg);
      return;
    }
    run->gif.spent = {};
    clock_type::duration in_fields{}, in_hash{}, first_hash{}, steady{};
    uint64_t hash = 0;
    for (uint32_t f = 0; f < kFields; ++f) {
      const auto t0 = clock_type::now();
      if (core_host_field(&run->host, msg, sizeof msg) != 0) {
        state.SkipWithError(msg);
        return;
      }
      const auto t1 = clock_type::now();
      hash ^= core_hash(&run->host);
      const auto t2 = clock_type::now();
      in_fields += t1 - t0;
      in_hash += t2 - t1;
      if (f == 0) first_hash = t2 - t1;
      if (f >= kStartupFields) steady += t2 - t0;
    }
    const auto end = clock_type::now();
    benchmark::DoNotOptimize(hash);
    run_hash = hash;
    if (core_host_job_mode(&run->host) != kOpeningJob) {
      state.SkipWithError("the run did not go through the title into the idle opening");
      return;
    }
    using secs = std::chrono::duration<double>;
    field_s += secs(in_fields).count();
    gs_s += secs(run->gif.spent).count();
    hash_s += secs(in_hash).count();
    total_s += secs(end - begin).count();
    first_hash_s += secs(first_hash).count();
    steady_s += secs(steady).count();
    fields += kFields;
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  const double per_second = double(fields) / (field_s + hash_s);
  state.counters["fields_per_second"] = per_second;
  state.counters["realtime_x"] = per_second / kFieldRate;
  const double measured = field_s + hash_s;
  state.counters["core_share"] = (field_s - gs_s) / measured;
  state.counters["gs_share"] = gs_s / measured;
  state.counters["hash_share"] = hash_s / measured;
  state.counters["boot_and_fields_s"] = total_s / double(state.iterations());
  // What the game left: every field's State Hash folded together, the same in every iteration and in
  // every build that changes nothing the game sees.
  char label[32];
  std::snprintf(label, sizeof label, "hash %016llx", static_cast<unsigned long long>(run_hash));
  state.SetLabel(label);
  state.counters["first_hash_ms"] = first_hash_s / double(state.iterations()) * 1e3;
  state.counters["steady_field_us"] = steady_s / double(fields - kStartupFields * state.iterations()) * 1e6;
}
BENCHMARK(BM_GameBootToTitleFields)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

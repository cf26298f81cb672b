// The title road's fight (game/menus/road_kit.h) under the Core host, standing in for a real fight
// until a disc of the game's own fight is there: two humans, neutral pads, the fight's jobs running.
// Each fixture host is booted and played along the road's course into the fight, then 60 fields on.
//
// BM_TitleRoadFightField: a headless field as `brc` runs it (the Core, the GIF hook feeding the GS
// emulation, the State Hash and the hash log's region hashes) beside the Core's field alone on a
// second host: goal at most 1.6 times. Counters: core_us, field_us, gs_us, hash_us (their shares of
// field_us), realtime_x (the whole field's rate over the PS2's 59.94 fields a second).
//
// BM_TitleRoadRollbackEight: a rollback of 8 frames in that fight (one load, 8 saves, the 8 fields
// and their history hashes; the remote pad differs from the prediction in buttons) beside the same
// 8 fields run plainly (session_field and core_hash) on a second host: goal at most 1.3 times.
#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/game_core/timed_gif.h"
#include "bench/rollback_eight.h"
#include "game/menus/road_kit.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/gs/dl_stream.h"
#include "host/gs/gif_hook.h"
#include "host/play/rollback.h"
#include "host/play/session.h"
#include "testing/disc_kit.h"

namespace {

using brc_bench::bench_clock;
using brc_bench::seconds;

constexpr uint32_t kCourseFields = 600;  // the road's course into the fight
constexpr uint32_t kFightFields = 60;    // and on into it before anything is timed
constexpr uint32_t kFightJob = 32;
constexpr double kFieldRate = 59.94;

// One host on the title road, in its fight; with the GS emulation behind its GIF sends or without.
struct fight_host {
  brc_test::temp_dir tmp;
  road_kit::road_host<road_kit::title_road> road;
  core_host& host = road.host;
  dl_stream* stream = nullptr;
  brc_bench::timed_gif gif;
  session s{};
  std::string error;

  explicit fight_host(bool with_gs) {
    char msg[512] = "";
    if (road.open(tmp.file("disc.iso"), msg, sizeof msg) != 0) {
      error = msg;
      return;
    }
    if (with_gs) {
      stream = dl_stream_new();
      gif.attach(host, stream);
    }
    if (core_host_boot(&host, msg, sizeof msg) != 0) {
      error = msg;
      return;
    }
    for (uint32_t f = 0; f < kCourseFields + kFightFields; ++f) {
      road.input(host.pads);
      if (core_host_field(&host, msg, sizeof msg) != 0) {
        error = msg;
        return;
      }
    }
    if (core_host_job_mode(&host) != kFightJob) {
      error = "the road did not reach its fight";
      return;
    }
    session_init(&s, &host, 0);
    session_detach_cards(&s);
    core_hash(&host);  // so that no iteration pays for hashing every page the road wrote
  }
  ~fight_host() {
    host.gif_cb = nullptr;
    dl_stream_free(stream);
  }
  int field(char* msg, std::size_t size) {
    road.input(host.pads);
    return core_host_field(&host, msg, size);
  }
};

// The hash log's line of a field (testing/game_runs), into a buffer.
void log_line(core_host* host, char* line, std::size_t size) {
  const uint64_t all = core_hash(host);
  uint64_t region[CORE_REGIONS];
  core_region_hashes(host, region);
  int n = std::snprintf(line, size, "f%06u %016" PRIx64, host->field, all);
  for (int r = 0; r < CORE_REGIONS && n > 0 && std::size_t(n) < size; ++r)
    n += std::snprintf(line + n, size - std::size_t(n), " %s %016" PRIx64, host->state->regions[r].name, region[r]);
}

struct field_fixture {
  fight_host whole{true}, core{false};
};

void BM_TitleRoadFightField(benchmark::State& state) {
  field_fixture& f = brc_bench::made_once<field_fixture>();
  for (const fight_host* h : {&f.whole, &f.core})
    if (!h->error.empty()) return state.SkipWithError(h->error.c_str());
  char msg[512] = "", line[512];
  brc_bench::versus v;
  double gs_s = 0, hash_s = 0;
  // The pages a field writes and those whose bytes it changes, counted outside the timed part.
  uint64_t written = 0, changed = 0;
  std::vector<uint64_t> hashes = f.whole.host.state->page_hash;
  for (auto _ : state) {
    f.whole.gif.spent = {};
    const auto t0 = bench_clock::now();
    if (f.whole.field(msg, sizeof msg) != 0) return state.SkipWithError(msg);
    const auto t1 = bench_clock::now();
    log_line(&f.whole.host, line, sizeof line);
    benchmark::DoNotOptimize(line);
    const auto t2 = bench_clock::now();
    if (f.core.field(msg, sizeof msg) != 0) return state.SkipWithError(msg);
    const auto t3 = bench_clock::now();
    v.add(seconds(t0, t2), seconds(t2, t3));
    const core_state* st = f.whole.host.state;
    for (uint32_t p = 0; p < st->total_pages; ++p) {
      written += st->page_epoch[p] == st->epoch;
      changed += st->page_hash[p] != hashes[p];
    }
    hashes = st->page_hash;
    core_state_next_epoch(f.whole.host.state);  // the next field's writes apart from this one's
    gs_s += std::chrono::duration<double>(f.whole.gif.spent).count();
    hash_s += seconds(t1, t2);
    state.SetIterationTime(seconds(t0, t2));
  }
  const double n = double(state.iterations());
  state.counters["core_us"] = v.base / n * 1e6;
  state.counters["field_us"] = v.ours / n * 1e6;
  state.counters["gs_us"] = gs_s / n * 1e6;
  state.counters["hash_us"] = hash_s / n * 1e6;
  state.counters["realtime_x"] = n / v.ours / kFieldRate;
  state.counters["pages_written"] = double(written) / n;
  state.counters["pages_changed"] = double(changed) / n;
  brc_bench::report_ratios(state, v);
}
BENCHMARK(BM_TitleRoadFightField)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

struct rollback_fixture {
  fight_host engine{false}, plain{false};
};

void BM_TitleRoadRollbackEight(benchmark::State& state) {
  rollback_fixture& f = brc_bench::made_once<rollback_fixture>();
  for (const fight_host* h : {&f.engine, &f.plain})
    if (!h->error.empty()) return state.SkipWithError(h->error.c_str());
  rollback* rb = rb_new(&f.engine.s, {0, 0, 8});
  if (!rb) return state.SkipWithError("no engine");
  session_input in{};
  brc_bench::rollback_eight(state, rb, [&](uint16_t round) {
    char msg[256];
    for (uint32_t i = 0; i < 8; ++i) {
      in.pads[1].buttons = uint16_t(round + i);
      session_field(&f.plain.s, in, msg, sizeof msg);
      core_hash(&f.plain.host);
    }
  });
  rb_free(rb);
}
BENCHMARK(BM_TitleRoadRollbackEight)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

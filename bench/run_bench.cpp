// The whole program's loop, in-process over the test Core module (host/app/run.h).
//
// BM_RunHeadlessField: one field of a --no-render run with --mash and a hash log (input, the session,
// the State Hash after every field written to the log, the --until check), beside the bare
// core_host_field on the same host in the same iterations. The counter ratio_vs_bare is our time over
// the bare loop's (goal: at most 1.3).
//
// BM_RunOffscreenField: one field of an --offscreen --render-all run at scale 1 whose every field
// draws a busy frame through the GIF hook (a full-screen clear and 1,200 flat sprites), waiting for
// the GPU each field so that its work is counted. Compare fields_per_s with BM_DlGpuBusyFrame, the
// renderer alone on a textured frame: what is left over is the GIF hook, the draw layer and the loop.
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "host/app/run.h"
#include "host/core/core_host.h"
#include "testing/core_module/test_module.h"
#include "testing/disc_kit.h"
#include "testing/pin_libraries.h"
#include "testing/program_kit.h"

namespace {

using namespace brc_test::program;

// A run started in-process over the extracted files and a boot executable, ended when the process is.
struct started_run {
  brc_test::temp_dir tmp;
  run_state* r = new run_state;
  std::vector<std::string> args;
  std::vector<char*> argv;
  bool ok = false;

  started_run(const brc_test::bytes& elf, std::vector<std::string> more) {
    make_extracted(tmp.file("data"));
    brc_test::write_file(tmp.file("boot.elf"), elf);
    args = {"brc", "--data-dir", tmp.file("data").string(), "--elf", tmp.file("boot.elf").string(), "--no-log"};
    // "tmp:" names a file in the run's own temporary folder, so the benchmark writes nothing where it runs.
    for (std::string& a : more)
      if (a.rfind("tmp:", 0) == 0) a = tmp.file(a.substr(4)).string();
    args.insert(args.end(), more.begin(), more.end());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ok = run_start(r, int(args.size()), argv.data()) == CLI_RUN && r->result == RUN_EXIT_OK;
  }
  ~started_run() {
    run_end(r);
    delete r;
  }
};

struct headless_run : started_run {
  headless_run() : started_run(test_elf(TM_READ_PADS), {"--no-render", "--mash", "9", "--hash-log", "tmp:hash.log"}) {}
};

struct offscreen_run : started_run {
  offscreen_run() : started_run(drawing_elf(1200), {"--offscreen", "--render-all", "--fields", "0"}) {
    brc_test::pin_loaded_libraries();
  }
};

void BM_RunHeadlessField(benchmark::State& state) {
  started_run& run = brc_bench::made_once<headless_run>();
  if (!run.ok) return state.SkipWithError("the run did not start");
  brc_bench::versus v;
  char msg[512];
  for (auto _ : state) {
    const auto t0 = brc_bench::bench_clock::now();
    const bool going = run_step(run.r);
    const auto t1 = brc_bench::bench_clock::now();
    const int bare = core_host_field(run.r->host, msg, sizeof msg);
    v.add(brc_bench::seconds(t0, t1), brc_bench::seconds_since(t1));
    if (!going || bare != 0) return state.SkipWithError("the run stopped");
  }
  const double n = double(state.iterations());
  state.counters["fields_per_s"] = n / v.ours;
  state.counters["bare_fields_per_s"] = n / v.base;
  state.counters["ratio_vs_bare"] = v.ratio();
}
BENCHMARK(BM_RunHeadlessField)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RunOffscreenField(benchmark::State& state) {
  started_run& run = brc_bench::made_once<offscreen_run>();
  if (!run.ok) return state.SkipWithError("the run did not start (no GPU device?)");
  for (auto _ : state) {
    if (!run_step(run.r)) return state.SkipWithError("the run stopped");
    SDL_WaitForGPUIdle(run.r->device);
  }
  state.counters["fields_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["field_share"] = brc_bench::field_share();
}
BENCHMARK(BM_RunOffscreenField)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The rollback engine: a rollback of 8 frames (rb_advance after a misprediction 8 frames back: one
// load, 8 saves, the 8 fields and their history hashes) beside the same 8 fields run plainly
// (session_field and core_hash) on a second host; goal below 1.5 times for fields that store 1 MB
// over 64 pages (arg 1). The light field (arg 0: 64 stores) has no goal; it shows the fixed costs.
//
// And session_save into a ring of ten states of the snapshot form, one frame at a time (each save
// copies the pages the last ten fields wrote; the engine's own ring, core_ring, copies those of the
// last field), beside memcpy of as many bytes as the save copied from the field's pages into a
// ring of ten buffers: goal within 2 times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/bench_util.h"
#include "bench/rollback_eight.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/play/rollback.h"
#include "host/play/play_kit.h"
#include "host/play/session.h"
#include "testing/booted_host.h"
#include "testing/core_module/test_module.h"

namespace {

using brc_bench::bench_clock;
using brc_bench::seconds;

constexpr uint32_t kPages = 64;
uint32_t stores(bool heavy) { return heavy ? (1u << 20) / 4 : 64; }

// A booted session whose fields fill 64 pages.
struct played : brc_test::played_session {
  explicit played(bool heavy) : played_session(TM_FILL, stores(heavy), kPages) {}
};

// Both hosts hashed once, so that no iteration pays for hashing every page of a fresh host.
template <bool Heavy>
struct fixture {
  played engine{Heavy}, plain{Heavy};
  fixture() {
    core_hash(&engine.b.h);
    core_hash(&plain.b.h);
  }
};

template <bool Heavy>
void rollback_eight(benchmark::State& state) {
  fixture<Heavy>& f = brc_bench::made_once<fixture<Heavy>>();
  rollback* rb = rb_new(&f.engine.s, {0, 0, 8});
  if (!rb) {
    state.SkipWithError("no engine");
    return;
  }
  session_input in{};
  brc_bench::rollback_eight(state, rb, [&](uint16_t round) {
    char msg[256];
    for (uint32_t i = 0; i < 8; ++i) {
      in.pads[0].buttons = uint16_t(round + i);
      session_field(&f.plain.s, in, msg, sizeof msg);
      core_hash(&f.plain.b.h);
    }
  });
  rb_free(rb);
}

void BM_RollbackEight(benchmark::State& state) {
  if (state.range(0))
    rollback_eight<true>(state);
  else
    rollback_eight<false>(state);
}
BENCHMARK(BM_RollbackEight)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SessionSaveRing(benchmark::State& state) {
  fixture<true>& f = brc_bench::made_once<fixture<true>>();
  session& s = f.engine.s;
  std::vector<session_state*> ring;
  for (int i = 0; i < 10; ++i) ring.push_back(session_state_new(&s));
  for (session_state* st : ring) session_save(&s, st);
  // The baseline copies the field's pages out of guest memory into a ring of ten buffers too, so
  // that its destinations are as cold as the saved states'.
  const uint32_t span = kPages * CORE_STATE_PAGE;
  std::vector<std::vector<uint8_t>> to(10, std::vector<uint8_t>(2 * span));
  brc_bench::versus r;
  char msg[256];
  const session_input in{};
  uint32_t slot = 0;
  for (auto _ : state) {
    session_field(&s, in, msg, sizeof msg);
    core_hash(&f.engine.b.h);  // as the history takes it after every frame
    const auto t0 = bench_clock::now();
    session_save(&s, ring[slot]);
    const auto t1 = bench_clock::now();
    const uint64_t bytes = std::min<uint64_t>(core_state_last_copy(&f.engine.b.h), 2 * span);
    std::memcpy(to[slot].data(), f.engine.b.h.mem + TM_FILL_BASE, bytes);
    benchmark::ClobberMemory();
    const auto t2 = bench_clock::now();
    r.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
    state.counters["copied_kb"] = double(bytes) / 1024;
    slot = (slot + 1) % 10;
  }
  state.counters["memcpy_us"] = r.base / double(state.iterations()) * 1e6;
  state.counters["ratio"] = r.ratio();
  state.counters["ratio_best"] = r.ratio_best();
  for (session_state* st : ring) session_state_free(st);
}
BENCHMARK(BM_SessionSaveRing)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

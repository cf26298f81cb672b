// The arcade road's first fight on the demo disc (testing/demo_disc) under the Core host, as `brc
// --no-render` runs it: the arcade host plays testing/demo_disc/arcade.bcs from the boot (the title,
// the select, the profile, the stage display, the VS screen, the fight's set-up and round intro), and
// the fields measured are the round's where both sides act: from the field pad 1 starts its walk in,
// kWindow fields of the script's own pads (it walks within its punch's reach and punches; the computer
// plays side 2 and takes the hits), all before side 2's last health goes. One run of the road without
// the GS emulation finds that field and keeps the script's pads from there (road_point); every
// repetition's hosts then run afresh from the boot to it.
//
// BM_RoadFightField: a field with the GS emulation behind the GIF hook (the session's field, then the
// State Hash and the hash log's line) beside core_host_field alone on a second host with the same
// inputs: goal at most 1.6 times. The floor beside it: the State Hash of the pages the field dirtied
// (each page's XXH3, then one XXH3 over those), which any design that hashes what a field changed
// must pay; where it passes 0.3 of the Core's field, the goal is the field within 1.1 of the Core's
// field and the floor. Counters: core_us, field_us, gs_us, hash_us (their parts of field_us),
// floor_us, ratio_floor (the field over the Core's field and the floor), pages_median and pages_max
// (pages dirtied a field), pages_changed (pages whose bytes changed, a mean) and pages_changed_10
// (those whose bytes changed in the last ten fields, what a save into the rollback's ring of ten
// copies), fields_per_s and realtime_x (the whole field's rate over 59.94).
//
// BM_RoadRollbackEight: a rollback of 8 frames in that window (one load, 8 saves, the 8 fields and
// their history hashes; pad 2, the remote side, differs from the prediction every 8 frames) beside the
// same 8 fields run plainly (session_field and core_hash) on a second host: goal at most 1.3 times.
// Pad 1 is the local side, with the script's pads. Its counter save_pages is the pages a save copied.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/game_core/timed_gif.h"
#include "bench/rollback_eight.h"
#include "game/battle/pool_bases.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/flow/fight.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "host/app/run_log.h"
#include "host/common/xxh.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/pad.h"
#include "host/gs/dl_stream.h"
#include "host/play/rollback.h"
#include "host/play/session.h"
#include "testing/demo_disc/demo_arcade.h"
#include "testing/demo_disc/demo_disc.h"
#include "testing/disc_kit.h"

namespace {

namespace fs = std::filesystem;
using brc_bench::bench_clock;
using brc_bench::seconds;

constexpr double kFieldRate = 59.94;
// The round's fields measured, from pad 1's first step in. The rollback runs a frame and 8 ahead of
// its first round, then 8 new frames a round: 9 + 8 x 28 = 233 of them.
constexpr uint32_t kWindow = 240;
constexpr uint32_t kRollbackRounds = (kWindow - 16) / 8;
constexpr uint32_t kRoadLimit = 4000;  // the walk begins well inside this many fields of the boot
constexpr uint16_t kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;

// Pad 2's pad for a round of 8 frames in the rollback: no two rounds in a row hold the same (the
// misprediction), the cycle's ends included. Directions only: the computer plays that side.
uint16_t side1_buttons(uint32_t round) {
  constexpr uint16_t kRounds[] = {kLeft, 0, kRight, kDown, kLeft, kRight, kDown, 0};
  return kRounds[round % 8];
}

// The demo folder, written once for every host of the program.
struct demo_folder {
  brc_test::temp_dir tmp;
  fs::path path = tmp.file("demo");
  std::string error;
  demo_folder() {
    if (demo_disc::make(path, &error) != 0 && error.empty()) error = "the demo disc could not be made";
  }
};

uint32_t player(Core& c, uint32_t side) { return pool_work(player_works(c), side); }

// The road once, without the GS emulation: the field pad 1 starts walking in the first round
// (`walk`), and the script's pads of the kWindow fields from there. The road must show what the
// window is for: each side leaves its act in it, and side 2 keeps some health to its end.
struct road_point {
  uint32_t walk = 0;
  std::vector<pad_state> pads[2];
  std::string error;

  road_point() {
    const demo_folder& folder = brc_bench::made_once<demo_folder>();
    if (!folder.error.empty()) {
      error = folder.error;
      return;
    }
    demo_disc::arcade_host h;
    char msg[512] = "";
    if (h.open(folder.path, msg, sizeof msg) != 0 || core_host_boot(&h.host, msg, sizeof msg) != 0) {
      error = msg;
      return;
    }
    Core& c = h.host.core;
    const uint32_t job = core_addr(c, brc_sym_JobMode), referee = core_addr(c, brc_sym_RefereeState);
    uint16_t acts[2] = {};
    bool moved[2] = {};
    for (;;) {
      if (h.host.field == kRoadLimit) {
        error = "the road did not reach pad 1's walk in the first round";
        return;
      }
      pad_state in[2];
      h.input(in);
      const bool fighting = c.ld(job, JobState::mode) == JOB_GAME_MAIN && c.ld_s32(referee) == REFEREE_FIGHTING;
      if (!walk && fighting && (in[0].buttons & kRight)) {
        walk = h.host.field;
        for (uint32_t side = 0; side < 2; ++side) acts[side] = c.ld(player(c, side), CharacterWork::actno);
      }
      if (walk) {
        if (!fighting) {
          error = "the round ended inside the window";
          return;
        }
        for (uint32_t side = 0; side < 2; ++side) {
          pads[side].push_back(in[side]);
          moved[side] |= c.ld(player(c, side), CharacterWork::actno) != acts[side];
        }
        if (pads[0].size() == kWindow) break;
      }
      h.host.pads[0] = in[0];
      h.host.pads[1] = in[1];
      if (core_host_field(&h.host, msg, sizeof msg) != 0) {
        error = msg;
        return;
      }
    }
    for (uint32_t side = 0; side < 2; ++side)
      if (!moved[side]) error = "side " + std::to_string(side) + " never left its act in the window";
    if (c.ld(player(c, 1), CharacterWork::vital) <= 0) error = "side 2 lost its last health inside the window";
  }
};

// One Core host over the demo disc, at pad 1's walk in the first round; with the GS emulation behind
// its GIF sends or not.
struct fight_host {
  demo_disc::arcade_host demo;
  core_host& host = demo.host;
  const road_point& road = brc_bench::made_once<road_point>();
  dl_stream* stream = nullptr;
  brc_bench::timed_gif gif;
  session s{};
  uint32_t frame = 0;  // fields of the window run
  std::string error;

  explicit fight_host(bool with_gs) {
    if (!road.error.empty()) {
      error = road.error;
      return;
    }
    char msg[512] = "";
    if (demo.open(brc_bench::made_once<demo_folder>().path, msg, sizeof msg) != 0) {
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
    // The script's pads up to the walk, as the road ran.
    while (host.field < road.walk) {
      demo.input(host.pads);
      if (core_host_field(&host, msg, sizeof msg) != 0) {
        error = msg;
        return;
      }
    }
    session_init(&s, &host, 0);
    session_detach_cards(&s);
    core_hash(&host);  // so that no iteration pays for hashing every page the way in wrote
  }
  ~fight_host() {
    host.gif_cb = nullptr;
    dl_stream_free(stream);
  }
  fight_host(const fight_host&) = delete;
  fight_host& operator=(const fight_host&) = delete;

  // The window's pads of frame n (pad 2's own, or the given one).
  pad_state pad(uint32_t side, uint32_t n) const { return road.pads[side].at(n); }

  // The window's next field through core_host_field alone.
  bool field() {
    for (uint32_t side = 0; side < 2; ++side) host.pads[side] = pad(side, frame);
    ++frame;
    char msg[512] = "";
    if (core_host_field(&host, msg, sizeof msg) == 0) return true;
    error = msg;
    return false;
  }

  // The same through the session, as the main program runs it.
  bool session_step() {
    session_input in{};
    for (uint32_t side = 0; side < 2; ++side) in.pads[side] = pad(side, frame);
    ++frame;
    char msg[512] = "";
    if (session_field(&s, in, msg, sizeof msg) == 0) return true;
    error = msg;
    return false;
  }

  // False, with the error, when the host is no longer in the round.
  bool in_fight() {
    Core& c = host.core;
    if (core_host_job_mode(&host) == uint32_t(JOB_GAME_MAIN) &&
        c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_FIGHTING)
      return true;
    error = "the round ended before the benchmark did";
    return false;
  }
};

// The floor's own work: each page's XXH3, then one XXH3 over those hashes, for the pages the last
// field dirtied (those stamped with the state's epoch, which the benchmark moves on every field).
struct field_floor {
  std::vector<uint32_t> pages;
  std::vector<uint64_t> hashes;

  // The dirtied pages (outside the timing).
  void gather(const core_state* st) {
    pages.clear();
    for (uint32_t r = 0; r + 1 < CORE_REGIONS; ++r)  // the host words are not guest memory
      for (uint32_t i = 0; i < st->page_count[r]; ++i)
        if (st->page_epoch[st->first_page[r] + i] == st->epoch) pages.push_back(st->regions[r].base + i * CORE_STATE_PAGE);
  }
  // Hashes them; their State Hash.
  uint64_t hash(const core_host& host) {
    hashes.clear();
    for (const uint32_t a : pages) hashes.push_back(xxh3_64(host.mem + a, CORE_STATE_PAGE));
    return xxh3_64(hashes.data(), hashes.size() * sizeof(uint64_t));
  }
};

struct field_fixture {
  fight_host whole{true}, core{false};
  FILE* log = std::tmpfile();
  ~field_fixture() {
    if (log) std::fclose(log);
  }
};

void BM_RoadFightField(benchmark::State& state) {
  field_fixture f;  // a fresh run from the boot for every repetition
  for (const fight_host* h : {&f.whole, &f.core})
    if (!h->error.empty()) return state.SkipWithError(h->error.c_str());
  if (!f.log) return state.SkipWithError("no file for the hash log");
  brc_bench::versus v;
  double gs_s = 0, hash_s = 0, floor_s = 0;
  uint64_t changed = 0, changed_in_ten = 0;
  std::vector<uint32_t> dirtied;
  field_floor floor;
  core_state* st = f.whole.host.state;
  std::vector<uint64_t> hashes = st->page_hash;
  core_state_next_epoch(st);
  bool core_first = false;
  for (auto _ : state) {
    // Each side runs first in every other iteration, so that neither meets the caches as the
    // counting below leaves them more often than the other.
    core_first = !core_first;
    double core_s = 0;
    auto core_field = [&] {
      const auto t = bench_clock::now();
      const bool ok = f.core.field();
      core_s = seconds(t, bench_clock::now());
      return ok;
    };
    if (core_first && !core_field()) return state.SkipWithError(f.core.error.c_str());
    f.whole.gif.spent = {};
    const auto t0 = bench_clock::now();
    if (!f.whole.session_step()) return state.SkipWithError(f.whole.error.c_str());
    const auto t1 = bench_clock::now();
    log_hashes(f.log, &f.whole.host);
    const auto t2 = bench_clock::now();
    if (!core_first && !core_field()) return state.SkipWithError(f.core.error.c_str());
    v.add(seconds(t0, t2), core_s);
    state.SetIterationTime(seconds(t0, t2));
    gs_s += std::chrono::duration<double>(f.whole.gif.spent).count();
    hash_s += seconds(t1, t2);
    // The floor and the counts, apart from the field.
    floor.gather(st);
    const auto t4 = bench_clock::now();
    benchmark::DoNotOptimize(floor.hash(f.whole.host));
    floor_s += seconds(t4, bench_clock::now());
    dirtied.push_back(uint32_t(floor.pages.size()));
    for (uint32_t p = 0; p < st->total_pages; ++p) {
      changed += st->page_hash[p] != hashes[p];
      changed_in_ten += st->page_changed[p] != 0 && st->page_changed[p] + 10 > st->epoch;
    }
    hashes = st->page_hash;
    core_state_next_epoch(st);  // the next field's writes apart from this one's
  }
  for (fight_host* h : {&f.whole, &f.core})
    if (!h->in_fight()) return state.SkipWithError(h->error.c_str());
  const double n = double(state.iterations());
  std::sort(dirtied.begin(), dirtied.end());
  state.counters["core_us"] = v.base / n * 1e6;
  state.counters["field_us"] = v.ours / n * 1e6;
  state.counters["gs_us"] = gs_s / n * 1e6;
  state.counters["hash_us"] = hash_s / n * 1e6;
  state.counters["floor_us"] = floor_s / n * 1e6;
  state.counters["ratio_floor"] = v.ours / (v.base + floor_s);
  // The field as a headless run makes it: `brc --no-render` creates no GS stream, so its field is
  // this one without the GS emulation's time.
  state.counters["headless_ratio"] = (v.ours - gs_s) / v.base;
  state.counters["pages_median"] = dirtied.empty() ? 0 : dirtied[dirtied.size() / 2];
  state.counters["pages_max"] = dirtied.empty() ? 0 : dirtied.back();
  state.counters["pages_changed"] = double(changed) / n;
  state.counters["pages_changed_10"] = double(changed_in_ten) / n;
  state.counters["fields_per_s"] = n / v.ours;
  state.counters["realtime_x"] = n / v.ours / kFieldRate;
  brc_bench::report_ratios(state, v);
}
BENCHMARK(BM_RoadFightField)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kWindow);

// The rollback measure's pads: the local side's (pad 1) the script's by frame, the remote side's (pad
// 2) by round.
struct window_inputs {
  const road_point* road;
  pad_state local(uint32_t frame) const { return road->pads[0].at(frame); }
  pad_state remote(uint16_t round) const { return brc_bench::pad_holding(side1_buttons(round)); }
};

void BM_RoadRollbackEight(benchmark::State& state) {
  fight_host engine{false}, plain{false};
  for (const fight_host* h : {&engine, &plain})
    if (!h->error.empty()) return state.SkipWithError(h->error.c_str());
  core_hash(&plain.host);
  rollback* rb = rb_new(&engine.s, {0, 0, 8});
  if (!rb) return state.SkipWithError("no engine");
  const window_inputs inputs{&engine.road};
  uint32_t plain_frame = 0;
  brc_bench::rollback_eight(
      state, rb,
      [&](uint16_t round) {
        char msg[256];
        session_input in{};
        for (uint32_t i = 0; i < 8; ++i) {
          in.pads[0] = inputs.local(plain_frame++);
          in.pads[1] = inputs.remote(round);
          session_field(&plain.s, in, msg, sizeof msg);
          core_hash(&plain.host);
        }
      },
      inputs, &engine.host);
  rb_free(rb);
  for (fight_host* h : {&engine, &plain})
    if (!h->in_fight()) return state.SkipWithError(h->error.c_str());
}
BENCHMARK(BM_RoadRollbackEight)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kRollbackRounds);

}  // namespace

// The demo disc's fight (testing/demo_disc) under the Core host, as `brc --no-render` runs it. Until
// the arcade road reaches its fight on that disc (being built now), each host plants the fight as the
// VS screen hands it over (as demo_fight_test does): the boot to the title, the versus mode's game
// words for two humans, the first and last characters the act directory names, the first stage, then
// the fight's set-up, load and round intro until the referee lets them fight, and 60 fields on. Both
// pads follow one fixed press pattern (fight_pads): toward each other, away, crouching, released, so
// that both sides change their act every few fields (the fixture checks each side leaves its standing
// act; on the demo's present play data the walks do not move them yet).
//
// BM_RoadFightField: a headless field as `brc --no-render --hash-log` runs it (the session's field
// with its GIF hook feeding the GS emulation, then the State Hash and the hash log's line) beside
// core_host_field alone on a second host with the same inputs: goal at most 1.6 times. The floor
// beside it: the State Hash of the pages the field dirtied (each page's XXH3, then one XXH3 over
// those), which any design that hashes what a field changed must pay; where it passes 0.3 of the
// Core's field, the goal is the field within 1.1 of the Core's field and the floor. Counters: core_us,
// field_us, gs_us, hash_us (their parts of field_us), floor_us, ratio_floor (the field over the Core's
// field and the floor), pages_median and pages_max (pages dirtied a field), pages_changed (pages whose
// bytes changed, a mean) and pages_changed_10 (those whose bytes changed in the last ten fields, what
// a save into the rollback's ring of ten copies), fields_per_s and realtime_x (the whole field's rate
// over 59.94).
//
// BM_RoadRollbackEight: a rollback of 8 frames in that fight (one load, 8 saves, the 8 fields and
// their history hashes; the remote side's pad differs from the prediction) beside the same 8 fields
// run plainly (session_field and core_hash) on a second host: goal at most 1.3 times. Its counter
// save_pages is the pages a save copied.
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
#include "game/battle/player_main.h"
#include "game/battle/pool_bases.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/flow/fight.h"
#include "game/modes/game_state.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/runtime/module.h"
#include "game/system/game_info.h"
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
#include "testing/demo_disc/demo_disc.h"
#include "testing/disc_kit.h"

namespace {

namespace fs = std::filesystem;
using brc_bench::bench_clock;
using brc_bench::seconds;

constexpr double kFieldRate = 59.94;
constexpr int32_t kTitleMain = 8;
constexpr uint32_t kVersusBothPlaying = 0x803;
constexpr uint32_t kFightFields = 60;  // into the fight before anything is timed
constexpr uint16_t kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;

// Side 0's pad in frame n: toward side 1 (it starts on the left), released, away, crouching.
uint16_t side0_buttons(uint32_t n) {
  const uint32_t k = n % 96;
  return k < 32 ? kRight : k < 40 ? 0 : k < 64 ? kLeft : k < 80 ? kDown : 0;
}
// Side 1's pad for a round of 8 frames: no two rounds in a row hold the same (the rollback's
// misprediction), the cycle's ends included.
uint16_t side1_buttons(uint32_t round) {
  constexpr uint16_t kRounds[] = {kLeft, 0, kRight, kDown, kLeft, kRight, kDown, 0};
  return kRounds[round % 8];
}
pad_state pad_of(uint16_t buttons) { return brc_bench::pad_holding(buttons); }

// The fixed press pattern of frame n, both pads.
void fight_pads(uint32_t n, pad_state pads[2]) {
  pads[0] = pad_of(side0_buttons(n));
  pads[1] = pad_of(side1_buttons(n / 8));
}
void fight_input(uint32_t n, session_input* in) {
  *in = session_input{};
  fight_pads(n, in->pads);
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

// One Core host over the demo disc, in its fight; with the GS emulation behind its GIF sends or not.
struct fight_host {
  demo_disc::demo_host demo;
  core_host& host = demo.host;
  dl_stream* stream = nullptr;
  brc_bench::timed_gif gif;
  session s{};
  uint32_t frame = 0;  // frames of the press pattern run
  std::string error;

  explicit fight_host(bool with_gs) {
    const demo_folder& folder = brc_bench::made_once<demo_folder>();
    if (!folder.error.empty()) {
      error = folder.error;
      return;
    }
    char msg[512] = "";
    if (demo.open(folder.path, msg, sizeof msg) != 0) {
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
    if (!plant_fight()) return;
    session_init(&s, &host, 0);
    session_detach_cards(&s);
    uint16_t at_start[2];
    for (uint32_t side = 0; side < 2; ++side) at_start[side] = c().ld(player(side), CharacterWork::actno);
    bool moved[2] = {};
    for (uint32_t n = 0; n < kFightFields; ++n) {
      if (!field()) return;
      for (uint32_t side = 0; side < 2; ++side) moved[side] |= c().ld(player(side), CharacterWork::actno) != at_start[side];
    }
    for (uint32_t side = 0; side < 2; ++side)
      if (!moved[side]) {
        error = "side " + std::to_string(side) + " never left its act on its presses";
        return;
      }
    core_hash(&host);  // so that no iteration pays for hashing every page the way in wrote
  }
  ~fight_host() {
    host.gif_cb = nullptr;
    dl_stream_free(stream);
  }
  fight_host(const fight_host&) = delete;
  fight_host& operator=(const fight_host&) = delete;

  Core& c() { return host.core; }
  uint32_t player(uint32_t side) { return pool_work(player_works(c()), side); }

  // A field with released pads (the way to the fight); false with the error when the Core trapped.
  bool idle_field() {
    pad_clear(&host.pads[0]);
    pad_clear(&host.pads[1]);
    char msg[512] = "";
    if (core_host_field(&host, msg, sizeof msg) == 0) return true;
    error = msg;
    return false;
  }

  // The fight's next field of the press pattern through core_host_field alone.
  bool field() {
    fight_pads(frame++, host.pads);
    char msg[512] = "";
    if (core_host_field(&host, msg, sizeof msg) == 0) return true;
    error = msg;
    return false;
  }

  // The same through the session, as the main program runs it.
  bool session_step() {
    session_input in;
    fight_input(frame++, &in);
    char msg[512] = "";
    if (session_field(&s, in, msg, sizeof msg) == 0) return true;
    error = msg;
    return false;
  }

  // The title, then what the title's versus choice, the select and the VS screen leave for two
  // humans, then the fight's set-up to its round.
  bool plant_fight() {
    for (uint32_t n = 0; core_host_job_mode(&host) != uint32_t(kTitleMain); ++n) {
      if (n == 600) return fail("the boot did not reach the title");
      if (!idle_field()) return false;
    }
    const uint32_t ids = ActDirectory::table.count;
    const std::vector<const char*> tables = core_data_ref_names(core_module_linked().data, brc_sym_ActDirectory, ids);
    std::vector<int16_t> named;
    for (uint32_t id = 0; id < ids; ++id)
      if (tables[id]) named.push_back(int16_t(id));
    if (named.size() < 2) return fail("the act directory names fewer than two characters");
    Init_Game_Info(c());
    c().st(brc_sym_g_info, GameInfo::mode, kVersusBothPlaying);
    for (uint32_t side = 0; side < 2; ++side) c().st(brc_sym_g_info, GameInfo::handicap.at(side), 8);
    const uint32_t chosen = core_addr(c(), brc_sym_PlayerCharacterId);
    c().st(chosen, PlayerCharacterId::side.at(0), named.front());
    c().st(chosen, PlayerCharacterId::side.at(1), named.back());
    c().st_u32(core_addr(c(), brc_sym_StageNumber), 0);
    const uint32_t job = core_addr(c(), brc_sym_JobMode);
    c().st(job, JobState::mode, JOB_GAME_INIT);
    c().st(job, JobState::step, 0);
    c().st(job, JobState::timer, 0);
    const uint32_t referee = core_addr(c(), brc_sym_RefereeState);
    for (uint32_t n = 0; c().ld_s32(referee) != REFEREE_FIGHTING; ++n) {
      if (n == 900) return fail("the round never began");
      if (!idle_field()) return false;
    }
    return true;
  }

  // False, with the error, when the host is no longer in the fight.
  bool in_fight() {
    if (core_host_job_mode(&host) == uint32_t(JOB_GAME_MAIN)) return true;
    return fail("the fight ended before the benchmark did");
  }

  bool fail(const char* why) {
    error = why;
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
  field_fixture f;  // a fresh fight for every repetition, so the round never runs out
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
  state.counters["pages_median"] = dirtied.empty() ? 0 : dirtied[dirtied.size() / 2];
  state.counters["pages_max"] = dirtied.empty() ? 0 : dirtied.back();
  state.counters["pages_changed"] = double(changed) / n;
  state.counters["pages_changed_10"] = double(changed_in_ten) / n;
  state.counters["fields_per_s"] = n / v.ours;
  state.counters["realtime_x"] = n / v.ours / kFieldRate;
  brc_bench::report_ratios(state, v);
}
BENCHMARK(BM_RoadFightField)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The press pattern as the rollback measure asks for it: the local side's pad by frame, the remote
// side's by round.
struct pattern_inputs {
  pad_state local(uint32_t frame) const { return pad_of(side0_buttons(frame)); }
  pad_state remote(uint16_t round) const { return pad_of(side1_buttons(round)); }
};

void BM_RoadRollbackEight(benchmark::State& state) {
  fight_host engine{false}, plain{false};
  for (const fight_host* h : {&engine, &plain})
    if (!h->error.empty()) return state.SkipWithError(h->error.c_str());
  core_hash(&plain.host);
  rollback* rb = rb_new(&engine.s, {0, 0, 8});
  if (!rb) return state.SkipWithError("no engine");
  const pattern_inputs inputs;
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
BENCHMARK(BM_RoadRollbackEight)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

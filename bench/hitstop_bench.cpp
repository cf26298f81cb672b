// One field's hit-stop step over a busy battle's 210 works (2 players, 48 objects, 160 effects): the
// forced stop of a side applied to the works it holds, every live work's count stepped down, both
// timers cleared, with the timers set anew each field. Beside it, in the same iterations, a plain host
// loop over the same records making the same tests and stores with direct calls. Goal: within 4
// times the plain loop (ratio_best).
//   BM_HitStopField  the 210 works' step
//   ratio       the Core's total time over the plain loop's
//   ratio_best  the fastest Core field over the fastest plain one
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "bench/bench_util.h"
#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/hitstop.h"

namespace {

using battle_kit::kEffects;
using battle_kit::kObjects;
using battle_kit::kPlayers;
using battle_kit::work;

constexpr uint32_t kPlayerCount = 2, kObjectCount = 48, kEffectCount = 160;
constexpr uint32_t kRecords = kPlayerCount + kObjectCount + kEffectCount;

// The works in the step's order: players, objects, effects.
uint32_t record_at(uint32_t i) {
  if (i < kPlayerCount) return work(kPlayers, i);
  if (i < kPlayerCount + kObjectCount) return work(kObjects, i - kPlayerCount);
  return work(kEffects, i - kPlayerCount - kObjectCount);
}

// The works' kinds, sides and counts, varied by index: a few dead, some above idno 96, some stage
// objects.
bool alive(uint32_t i) { return i % 11 != 5; }
uint16_t idno_of(uint32_t i) { return uint16_t(i * 7 % 120); }
bool stage_object(uint32_t i) { return i % 13 == 0; }
uint8_t side_of(uint32_t i) { return uint8_t(i % 2); }
uint8_t start_count(uint32_t i) { return uint8_t(i * 5 % 40); }
// The timers a field begins with: side 0 held every fourth field, side 1 (with a timer above a byte)
// two fields later.
uint16_t timer0(uint32_t field) { return field % 4 == 0 ? uint16_t(10 + 2 * (field % 7)) : 0; }
uint16_t timer1(uint32_t field) { return field % 4 == 2 ? uint16_t(300) : 0; }

struct core_field {
  brc_test::test_core t;
  Core& c = t.c;
  uint32_t field = 0;

  core_field() {
    battle_kit::place_rows(t);
    battle_kit::place_pools(c);
    for (uint32_t i = 0; i < kRecords; ++i) {
      const uint32_t w = record_at(i);
      battle_kit::put_kind(c, w, idno_of(i), 0, side_of(i), alive(i) ? STATUS_ALIVE : 0);
      c.st(w, CharacterWork::drawflags, stage_object(i) ? DRAW_BG_OBJECT : 0u);
      c.st(w, CharacterWork::hitstop, start_count(i));
    }
  }
  void step() {
    const uint32_t at = core_addr(c, brc_sym_ForceStopTime);
    c.st(at, ForceStopTimers::side.at(0), timer0(field));
    c.st(at, ForceStopTimers::side.at(1), timer1(field));
    HitStopTimeExeRoot(c);
    ++field;
  }
};

struct plain_record {
  uint32_t status;
  uint32_t drawflags;
  uint16_t idno;
  uint8_t side, hitstop, stopkind;
};

[[gnu::noinline]] void plain_force_stop(plain_record& r, const std::array<uint16_t, 2>& timers) {
  if (r.idno > FORCE_STOP_LAST_IDNO || (r.drawflags & DRAW_BG_OBJECT) != 0) return;
  const uint16_t t = timers[r.side == 0 ? 0 : 1];
  if (t == 0) return;
  r.hitstop = uint8_t(t);
  r.stopkind = 255;
  r.status |= STATUS_FORCE_STOP;
}

struct plain_field {
  std::array<plain_record, kRecords> r{};
  std::array<uint16_t, 2> timers{};
  uint32_t field = 0;

  plain_field() {
    for (uint32_t i = 0; i < kRecords; ++i)
      r[i] = plain_record{alive(i) ? STATUS_ALIVE : 0, stage_object(i) ? DRAW_BG_OBJECT : 0u, idno_of(i),
                          side_of(i), start_count(i), 0};
  }
  void step() {
    timers = {timer0(field), timer1(field)};
    for (plain_record& x : r) {
      if ((x.status & STATUS_ALIVE) == 0) continue;
      plain_force_stop(x, timers);
      if (x.hitstop != 0) x.hitstop = x.hitstop <= 2 ? 0 : uint8_t(x.hitstop - 2);
    }
    timers = {0, 0};
    ++field;
  }
};

// The first record whose count, stop kind or status differs between the fields, or -1.
int32_t first_mismatch(const Core& c, const plain_field& p) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t w = record_at(i);
    const plain_record& r = p.r[i];
    if (c.ld(w, CharacterWork::hitstop) != r.hitstop || c.ld(w, CharacterWork::stopkind) != r.stopkind ||
        c.ld(w, CharacterWork::status) != r.status)
      return int32_t(i);
  }
  return -1;
}

void BM_HitStopField(benchmark::State& state) {
  core_field core;
  plain_field plain;
  const brc_bench::versus v = brc_bench::time_fields(state, core, plain);
  if (!brc_bench::records_agree(state, first_mismatch(core.c, plain))) return;
  brc_bench::report_ratios(state, v);
}
BENCHMARK(BM_HitStopField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

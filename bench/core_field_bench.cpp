// Core accessors as game code uses them: one field's pass over 200 work records of 284 bytes, each
// position moved by its velocity and drag (three loads a store), a timer counted down, and the
// record's act called through call_indirect when it runs out (4 records a field). Beside it, the
// same loop on plain host memory in the same run, its acts called through host function pointers.
// The counter speed_vs_plain is plain time / Core time (goal: at least 0.6). Both sides must leave
// the same bytes, or the run fails.
//
// BM_CoreRecordField reads the records as game code does, through a record checked once
// (c.record<Mover>); BM_CoreRecordFieldEach through c.ld/c.st, which check every access.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/beside_plain.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"
#include "testing/core_kit.h"

namespace {

// The work record (284 bytes).
struct Mover : brc_record<Mover> {
  static constexpr field_array<uint32_t, 3> pos{0x20};  // x, y, z
  static constexpr field_array<uint32_t, 3> vel{0x30};
  static constexpr field_array<int16_t, 3> drag{0x40};
  static constexpr field<uint16_t> timer{0x48};  // fields until the act runs
  static constexpr field<uint32_t> act{0x4C};    // the act's EE address (plain memory: its index)
  static constexpr field<uint32_t> count{0x50};  // how often the act ran
  static constexpr uint32_t bytes = 284;
};
BRC_RECORD(Mover, pos, vel, drag, timer, act, count);

constexpr uint32_t kRecords = 200;
constexpr uint32_t kBase = 0x00400000;      // the records' EE address
constexpr uint32_t kActBounce = 0x00120000;  // the acts' EE addresses
constexpr uint32_t kActRest = 0x00120100;

uint32_t timer_of(uint32_t i) { return 1 + i % 50; }  // 4 of the 200 records run out each field

// ---- The Core side ---------------------------------------------------------------------------------

void MoverBounce(Core& c, uint32_t r) {
  auto w = c.record<Mover>(r);
  for (uint32_t k = 0; k < 3; ++k) w.st(Mover::vel.at(k), 0u - w.ld(Mover::vel.at(k)));
  w.st(Mover::timer, 50);
  w.st(Mover::count, w.ld(Mover::count) + 1);
}
void MoverRest(Core& c, uint32_t r) {
  auto w = c.record<Mover>(r);
  w.st(Mover::timer, 50);
  w.st(Mover::count, w.ld(Mover::count) + 1);
}
const core_fn_def kActs[] = {CORE_FN(MoverBounce, kActBounce), CORE_FN(MoverRest, kActRest)};

__attribute__((noinline)) void core_field(Core& c) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    auto w = c.record<Mover>(kBase + i * Mover::bytes);
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t p = w.ld(Mover::pos.at(k));
      const uint32_t v = w.ld(Mover::vel.at(k));
      const int32_t d = w.ld(Mover::drag.at(k));
      w.st(Mover::pos.at(k), p + v - uint32_t((int32_t(v) >> 4) * d >> 8));
    }
    const uint16_t t = w.ld(Mover::timer);
    w.st(Mover::timer, uint16_t(t - 1));
    if (t == 1) call_indirect<void(uint32_t)>(c, w.ld(Mover::act), w.addr());
  }
}

// The same with a check on every access.
__attribute__((noinline)) void core_field_each(Core& c) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t r = kBase + i * Mover::bytes;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t p = c.ld(r, Mover::pos.at(k));
      const uint32_t v = c.ld(r, Mover::vel.at(k));
      const int32_t d = c.ld(r, Mover::drag.at(k));
      c.st(r, Mover::pos.at(k), p + v - uint32_t((int32_t(v) >> 4) * d >> 8));
    }
    const uint16_t t = c.ld(r, Mover::timer);
    c.st(r, Mover::timer, uint16_t(t - 1));
    if (t == 1) call_indirect<void(uint32_t)>(c, c.ld(r, Mover::act), r);
  }
}

// ---- The same on plain host memory -----------------------------------------------------------------

template <class T>
T get(const uint8_t* m, uint32_t a) {
  T v;
  std::memcpy(&v, m + a, sizeof v);
  return v;
}
template <class T>
void put(uint8_t* m, uint32_t a, T v) {
  std::memcpy(m + a, &v, sizeof v);
}

void plain_bounce(uint8_t* m, uint32_t r) {
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t a = Mover::vel.at(k).in(r);
    put<uint32_t>(m, a, 0u - get<uint32_t>(m, a));
  }
  put<uint16_t>(m, Mover::timer.in(r), 50);
  put<uint32_t>(m, Mover::count.in(r), get<uint32_t>(m, Mover::count.in(r)) + 1);
}
void plain_rest(uint8_t* m, uint32_t r) {
  put<uint16_t>(m, Mover::timer.in(r), 50);
  put<uint32_t>(m, Mover::count.in(r), get<uint32_t>(m, Mover::count.in(r)) + 1);
}
void (*const kPlainActs[])(uint8_t*, uint32_t) = {plain_bounce, plain_rest};

__attribute__((noinline)) void plain_field(uint8_t* m) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t r = i * Mover::bytes;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t p = get<uint32_t>(m, Mover::pos.at(k).in(r));
      const uint32_t v = get<uint32_t>(m, Mover::vel.at(k).in(r));
      const int32_t d = get<int16_t>(m, Mover::drag.at(k).in(r));
      put<uint32_t>(m, Mover::pos.at(k).in(r), p + v - uint32_t((int32_t(v) >> 4) * d >> 8));
    }
    const uint16_t t = get<uint16_t>(m, Mover::timer.in(r));
    put<uint16_t>(m, Mover::timer.in(r), uint16_t(t - 1));
    if (t == 1) kPlainActs[get<uint32_t>(m, Mover::act.in(r))](m, r);
  }
}

// ---- The run ---------------------------------------------------------------------------------------

// The same records in both: varied positions, velocities and drags, timers spread over 50 fields,
// every other act a bounce.
void fill_records(Core& c, std::vector<uint8_t>& plain) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t r = i * Mover::bytes;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t p = i * 7919u + k * 104729u, v = (i * 31u + k * 17u) % 2000u - 1000u;
      const uint16_t d = uint16_t(i * 3 + k * 5);
      c.st(kBase + r, Mover::pos.at(k), p);
      c.st(kBase + r, Mover::vel.at(k), v);
      c.st(kBase + r, Mover::drag.at(k), int16_t(d));
      put<uint32_t>(plain.data(), Mover::pos.at(k).in(r), p);
      put<uint32_t>(plain.data(), Mover::vel.at(k).in(r), v);
      put<uint16_t>(plain.data(), Mover::drag.at(k).in(r), d);
    }
    c.st(kBase + r, Mover::timer, uint16_t(timer_of(i)));
    put<uint16_t>(plain.data(), Mover::timer.in(r), uint16_t(timer_of(i)));
    c.st(kBase + r, Mover::act, i % 2 ? kActRest : kActBounce);
    put<uint32_t>(plain.data(), Mover::act.in(r), i % 2);
  }
}

// Every field of every record but the act, which names the same act differently on each side.
bool same_records(const Core& c, const std::vector<uint8_t>& plain) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t r = i * Mover::bytes;
    if (std::memcmp(c.mem + kBase + r, plain.data() + r, Mover::act.off) != 0) return false;
    if (c.ld(kBase + r, Mover::count) != get<uint32_t>(plain.data(), Mover::count.in(r))) return false;
  }
  return true;
}

template <void (*CoreField)(Core&)>
void record_field_beside_plain(benchmark::State& state) {
  brc_test::test_core t;
  for (const core_fn_def& d : kActs) t.register_fn(d);
  Core& c = t.c;
  std::vector<uint8_t> plain(kRecords * Mover::bytes);
  fill_records(c, plain);
  time_beside_plain(
      state,
      [&] {
        CoreField(c);
        benchmark::DoNotOptimize(c.mem);
      },
      [&] {
        plain_field(plain.data());
        benchmark::DoNotOptimize(plain.data());
      });
  if (!same_records(c, plain)) {
    state.SkipWithError("the Core and plain loops left different records");
    return;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

void BM_CoreRecordField(benchmark::State& state) { record_field_beside_plain<core_field>(state); }
BENCHMARK(BM_CoreRecordField)->UseManualTime()->Unit(benchmark::kMicrosecond);
void BM_CoreRecordFieldEach(benchmark::State& state) { record_field_beside_plain<core_field_each>(state); }
BENCHMARK(BM_CoreRecordFieldEach)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

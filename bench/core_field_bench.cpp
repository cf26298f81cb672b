// Core accessors as game code uses them: one field's pass over 200 work records of 284 bytes, each
// position moved by its velocity and drag (three loads a store), a timer counted down, and the
// record's act called through call_indirect when it runs out (4 records a field). Beside it, the
// same loop on plain host memory in the same run, its acts called through host function pointers.
// The counter speed_vs_plain is plain time / Core time (goal: at least 0.6). Both sides must leave
// the same bytes, or the run fails.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/beside_plain.h"
#include "game/runtime/functions.h"
#include "testing/core_fixture.h"

namespace {

// The work record (284 bytes).
struct Mover {
  static constexpr uint32_t size = 284;
  static constexpr uint32_t pos = 0x20;    // s32 x, y, z
  static constexpr uint32_t vel = 0x30;    // s32 x, y, z
  static constexpr uint32_t drag = 0x40;   // s16 x, y, z
  static constexpr uint32_t timer = 0x48;  // u16, fields until the act runs
  static constexpr uint32_t act = 0x4C;    // u32, the act's EE address (plain memory: its index)
  static constexpr uint32_t count = 0x50;  // u32, how often the act ran
};

constexpr uint32_t kRecords = 200;
constexpr uint32_t kBase = 0x00400000;      // the records' EE address
constexpr uint32_t kActBounce = 0x00120000;  // the acts' EE addresses
constexpr uint32_t kActRest = 0x00120100;

uint32_t timer_of(uint32_t i) { return 1 + i % 50; }  // 4 of the 200 records run out each field

// ---- The Core side ---------------------------------------------------------------------------------

void MoverBounce(Core& c, uint32_t r) {
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t a = r + Mover::vel + 4 * k;
    c.st_u32(a, 0u - c.ld_u32(a));
  }
  c.st_u16(r + Mover::timer, 50);
  c.st_u32(r + Mover::count, c.ld_u32(r + Mover::count) + 1);
}
void MoverRest(Core& c, uint32_t r) {
  c.st_u16(r + Mover::timer, 50);
  c.st_u32(r + Mover::count, c.ld_u32(r + Mover::count) + 1);
}
const core_fn_def kActs[] = {CORE_FN(MoverBounce, kActBounce), CORE_FN(MoverRest, kActRest)};

__attribute__((noinline)) void core_field(Core& c) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t r = kBase + i * Mover::size;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t p = c.ld_u32(r + Mover::pos + 4 * k);
      const uint32_t v = c.ld_u32(r + Mover::vel + 4 * k);
      const int32_t d = c.ld_s16(r + Mover::drag + 2 * k);
      c.st_u32(r + Mover::pos + 4 * k, p + v - uint32_t((int32_t(v) >> 4) * d >> 8));
    }
    const uint16_t t = c.ld_u16(r + Mover::timer);
    c.st_u16(r + Mover::timer, uint16_t(t - 1));
    if (t == 1) call_indirect<void(uint32_t)>(c, c.ld_u32(r + Mover::act), r);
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
    const uint32_t a = r + Mover::vel + 4 * k;
    put<uint32_t>(m, a, 0u - get<uint32_t>(m, a));
  }
  put<uint16_t>(m, r + Mover::timer, 50);
  put<uint32_t>(m, r + Mover::count, get<uint32_t>(m, r + Mover::count) + 1);
}
void plain_rest(uint8_t* m, uint32_t r) {
  put<uint16_t>(m, r + Mover::timer, 50);
  put<uint32_t>(m, r + Mover::count, get<uint32_t>(m, r + Mover::count) + 1);
}
void (*const kPlainActs[])(uint8_t*, uint32_t) = {plain_bounce, plain_rest};

__attribute__((noinline)) void plain_field(uint8_t* m) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t r = i * Mover::size;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t p = get<uint32_t>(m, r + Mover::pos + 4 * k);
      const uint32_t v = get<uint32_t>(m, r + Mover::vel + 4 * k);
      const int32_t d = get<int16_t>(m, r + Mover::drag + 2 * k);
      put<uint32_t>(m, r + Mover::pos + 4 * k, p + v - uint32_t((int32_t(v) >> 4) * d >> 8));
    }
    const uint16_t t = get<uint16_t>(m, r + Mover::timer);
    put<uint16_t>(m, r + Mover::timer, uint16_t(t - 1));
    if (t == 1) kPlainActs[get<uint32_t>(m, r + Mover::act)](m, r);
  }
}

// ---- The run ---------------------------------------------------------------------------------------

// The same records in both: varied positions, velocities and drags, timers spread over 50 fields,
// every other act a bounce.
void fill_records(Core& c, std::vector<uint8_t>& plain) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t r = i * Mover::size;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t p = i * 7919u + k * 104729u, v = (i * 31u + k * 17u) % 2000u - 1000u;
      const uint16_t d = uint16_t(i * 3 + k * 5);
      c.st_u32(kBase + r + Mover::pos + 4 * k, p);
      c.st_u32(kBase + r + Mover::vel + 4 * k, v);
      c.st_u16(kBase + r + Mover::drag + 2 * k, d);
      put<uint32_t>(plain.data(), r + Mover::pos + 4 * k, p);
      put<uint32_t>(plain.data(), r + Mover::vel + 4 * k, v);
      put<uint16_t>(plain.data(), r + Mover::drag + 2 * k, d);
    }
    c.st_u16(kBase + r + Mover::timer, uint16_t(timer_of(i)));
    put<uint16_t>(plain.data(), r + Mover::timer, uint16_t(timer_of(i)));
    c.st_u32(kBase + r + Mover::act, i % 2 ? kActRest : kActBounce);
    put<uint32_t>(plain.data(), r + Mover::act, i % 2);
  }
}

// Every field of every record but the act, which names the same act differently on each side.
bool same_records(const Core& c, const std::vector<uint8_t>& plain) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t r = i * Mover::size;
    if (std::memcmp(c.mem + kBase + r, plain.data() + r, Mover::act) != 0) return false;
    if (c.ld_u32(kBase + r + Mover::count) != get<uint32_t>(plain.data(), r + Mover::count)) return false;
  }
  return true;
}

void BM_CoreRecordField(benchmark::State& state) {
  brc_test::test_core t;
  for (const core_fn_def& d : kActs) t.register_fn(d);
  Core& c = t.c;
  std::vector<uint8_t> plain(kRecords * Mover::size);
  fill_records(c, plain);
  time_beside_plain(
      state,
      [&] {
        core_field(c);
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
BENCHMARK(BM_CoreRecordField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

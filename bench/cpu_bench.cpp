// The computer opponent's field step at its most costly decision: two computer sides (characters 1
// and 2) each deciding every field (their action answers "finished quietly") over a 64-entry think
// table whose entries all carry the A5 and A4 factors and a selector's factor, so every weight takes
// the soft-double steps and three single products; the adjusters, levels and places change every
// field. Beside it, in the same iterations, the same step over plain host records with host doubles
// and floats. The picks can differ where the EE's truncating products and the host's rounding ones
// part, so only their agreement is reported. Goal: within 60 times the plain loop, and no host
// allocation a field.
//   BM_CpuDecideField  one field's step of both sides
//   ratio, ratio_best  the Core's total (fastest) time over the plain loop's
//   field_share        the Core step's share of a field's time
//   agree_share        the fields whose picks agree on both sides
//   allocs_per_field   host allocations a field while timed (must be 0)
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/bench_util.h"
#include "game/battle/battle_kit.h"
#include "game/battle/cpu.h"
#include "game/battle/rows/cpu.h"
#include "game/system/rows/jobs.h"

namespace cpu_bench {

using brc_bench::bench_clock;
using brc_bench::seconds;
using battle_kit::fight;

constexpr uint32_t kEntries = CPU_THINK_ENTRIES;
constexpr std::array<uint16_t, 2> kIds{1, 2};
constexpr std::array<uint8_t, 2> kLevels{12, 24};
constexpr uint32_t kCode = 0x1C8000;
constexpr uint32_t kSeed = 0x2468ACE1;

uint32_t hash(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  return v ^ (v >> 16);
}

// Entry i of side s's table: a weight, and flags with both factors and selector 1..4, factor 0..8.
struct entry_def {
  int16_t weight;
  uint16_t flags;
};
entry_def entry_for(uint32_t s, uint32_t i) {
  const uint32_t r = hash(s * 1000 + i + 1);
  const uint16_t selector = uint16_t(1 + (i & 3));
  const uint16_t k = uint16_t((i >> 2) % 9);
  return {int16_t(20 + r % 200), uint16_t(CPU_WEIGHT_A5 | CPU_WEIGHT_AGGRESSION | selector << 4 | k)};
}

// One side's input of a field: its adjusters and place.
struct side_input {
  std::array<int16_t, 6> a;
  int32_t posx;
};
side_input field_input(uint32_t field, uint32_t s) {
  side_input in{};
  for (uint32_t i = 0; i < 6; ++i) in.a[i] = int16_t(hash(field * 16 + s * 8 + i) % 10001);
  in.posx = int32_t(hash(field * 2 + s) & 0x7FFF) - 16000 + (s == 0 ? -8000 : 8000);
  return in;
}

// ---- The Core ----------------------------------------------------------------------------------

int32_t BenchQuiet(Core&, uint32_t, uint32_t) { return CPU_QUIET; }
const core_fn_def kQuiet = CORE_FN_AS(CpuActionFn, BenchQuiet, 0);

struct core_field {
  fight f{int16_t(kIds[0]), int16_t(kIds[1])};
  Core& c = f.c;

  core_field() {
    f.t.register_fn(kQuiet, kCode);
    f.computer_sides();
    brc_test::write_data(c, brc_data_cpu);
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(fight::data(s), PlayerData::cpu, CPU_RUNNING_SIDE);
      c.st(state(s), CpuState::cpulvl, kLevels[s]);
      std::vector<fight::think> table;
      for (uint32_t i = 0; i < kEntries; ++i) {
        const entry_def e = entry_for(s, i);
        table.push_back({e.weight, kCode, e.flags, int32_t(i)});
      }
      f.think_table(fight::table(s), table);
      f.directory(kIds[s], fight::table(s));
    }
    c.st_u32(core_addr(c, brc_sym_RandomSeed), kSeed);
  }
  uint32_t state(uint32_t s) const { return core_addr(c, brc_sym_CpuState) + s * CpuState::bytes; }
  void load(uint32_t s, const side_input& in) {
    for (uint32_t i = 0; i < 6; ++i) c.st(state(s), CpuState::adjust.at(i), in.a[i]);
    f.place(s, in.posx);
  }
  uint32_t step() {
    uint32_t sum = 0;
    for (uint32_t s = 0; s < 2; ++s) sum = sum * 31 + uint32_t(CPUExecute(c, fight::player(s)));
    return sum;
  }
  int32_t picked(uint32_t s) const { return c.ld(state(s), CpuState::command); }
};

// ---- Plain host code ---------------------------------------------------------------------------

struct plain_entry {
  int16_t weight;
  uint16_t flags;
  int16_t min_x, max_y, max_x, min_y;
  int32_t (*action)(struct plain_side&);
  uint16_t request;
  uint8_t options;
  int32_t command;
};

struct plain_side {
  std::array<int16_t, 6> a{};
  uint8_t level = 0;
  uint32_t status = 0, request = 0, held = 0, pressed = 0;
  int32_t posx = 0, posy = 0, yspeed = 0, random = 0, dist = 0, dist_off = 0;
  const plain_entry* think = nullptr;
  int32_t (*action)(plain_side&) = nullptr;
  uint8_t counter = 0, limit = 0;
  uint16_t clock = 0;
  int32_t command = 0;
};

[[gnu::noinline]] int32_t plain_quiet(plain_side&) { return CPU_QUIET; }

struct plain_field {
  std::array<plain_side, 2> side{};
  std::array<std::array<plain_entry, kEntries + 1>, 2> tables{};
  uint32_t seed = kSeed;

  plain_field() {
    for (uint32_t s = 0; s < 2; ++s) {
      side[s].level = kLevels[s];
      for (uint32_t i = 0; i < kEntries; ++i) {
        const entry_def e = entry_for(s, i);
        tables[s][i] = {e.weight, e.flags, 0, 0, 0, 0, plain_quiet, 0, 0, int32_t(i)};
      }
    }
  }
  void load(uint32_t s, const side_input& in) {
    side[s].a = in.a;
    side[s].posx = in.posx;
  }
  int32_t random() {
    seed = seed * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    return int32_t(seed & 0xFFFF);
  }
  [[gnu::noinline]] int16_t weight(const plain_side& p, const plain_entry& e) {
    int32_t w = e.weight;
    if ((e.flags & CPU_WEIGHT_A5) != 0) w = int32_t(w * (p.a[5] / 10000.0));
    float aggression = 0;
    if ((e.flags & CPU_WEIGHT_AGGRESSION) != 0) {
      int32_t above = int32_t(p.a[4] - 1000.0);
      if (above < 0) above = 0;
      aggression = float(above / 10000.0);
      w = int32_t(float(w) * aggression);
    }
    const uint32_t selector = (e.flags >> 4) & 0xF;
    const int32_t k = e.flags & 0xF;
    if (selector < 1 || selector > 4) return int16_t(w);
    const int32_t a = p.a[selector - 1];
    double f = 0;
    switch (k) {
      case 0: f = 1 + a * 0.5 / 10000; break;
      case 1: f = 1 + a * 0.25 / 10000; break;
      case 2: f = 1 + a / 10000.0; break;
      case 3: f = 1 + 2 * a / 10000.0; break;
      case 4: f = 1 + 3 * a / 10000.0; break;
      case 5: f = 1 + 4 * a / 10000.0; break;
      case 6: f = a / 10000.0; break;
      case 7: f = 0.5 + a * 0.5 / 10000; break;
      case 8: f = 0.25 + a * 0.75 / 10000; break;
      default: f = (e.flags & CPU_WEIGHT_AGGRESSION) != 0 ? aggression : 0; break;
    }
    return int16_t(int32_t(float(w) * float(f)));
  }
  [[gnu::noinline]] void decide(plain_side& p, const plain_entry* table) {
    std::array<std::pair<int16_t, const plain_entry*>, kEntries> list{};
    int32_t sum = 0;
    uint32_t n = 0;
    for (uint32_t i = 0; i < kEntries && table[i].weight != 0; ++i) {
      const plain_entry& e = table[i];
      if ((e.weight >> 8) < 0) continue;
      if (e.max_x != 0 && (p.dist_off < e.min_x || p.dist_off > e.max_x)) continue;
      const int16_t w = weight(p, e);
      list[n++] = {w, &e};
      sum += w;
    }
    if (sum == 0) return;
    int32_t r = random() % sum;
    uint32_t i = 0;
    for (; i < n && r >= list[i].first; ++i) r -= list[i].first;
    if (i == n) return;
    const plain_entry& e = *list[i].second;
    p.action = e.action;
    p.limit = (e.options & 1) != 0 ? uint8_t((p.random & 0xF) + 10) : 3;
    p.command = e.command;
    p.counter = 0;
    p.status &= ~CPU_ACTION_BITS;
    p.request = e.request;
  }
  [[gnu::noinline]] int32_t step_side(uint32_t s) {
    plain_side& p = side[s];
    const plain_side& other = side[1 - s];
    p.random = random();
    p.dist = p.posx > other.posx ? p.posx - other.posx : other.posx - p.posx;
    p.dist_off = (s == 0 ? other.posx - p.posx : p.posx - other.posx) / 100;
    for (int16_t& a : p.a) a = a < 0 ? 0 : a > 10000 ? 10000 : a;
    p.pressed = p.held = 0;
    p.status &= ~(CPU_TENSION_HALF | CPU_ENEMY_DAMAGED | CPU_TENSION_FULL | CPU_RISING | CPU_FALLING);
    if (p.posy < 0) p.status |= p.yspeed < 0 ? CPU_RISING : CPU_FALLING;
    p.a[3] = int16_t(p.a[3] - 6);
    p.a[2] = int16_t(p.a[2] - 4);
    p.a[1] = int16_t(p.a[1] - 6);
    p.a[5] = int16_t(p.a[5] + 16);
    p.a[0] = int16_t(p.a[0] + p.level / 4 + 2);
    p.a[4] = int16_t(p.a[4] + 3 * p.level + 10);
    if (p.action == nullptr) {
      if (p.think == nullptr || p.think->weight == 0) p.think = tables[s].data();
      decide(p, p.think);
      if (p.think->weight < 0) ++p.think;
      if (p.action == nullptr) return 1;
    }
    if (p.action(p) == CPU_QUIET) {
      p.clock = 0;
      p.action = nullptr;
    }
    p.held |= p.pressed;
    return 1;
  }
  uint32_t step() {
    uint32_t sum = 0;
    for (uint32_t s = 0; s < 2; ++s) sum = sum * 31 + uint32_t(step_side(s));
    return sum;
  }
};

void BM_CpuDecideField(benchmark::State& state) {
  core_field& core = brc_bench::made_once<core_field>();
  plain_field plain;
  core.c.st_u32(core_addr(core.c, brc_sym_RandomSeed), kSeed);
  brc_bench::versus v;
  uint32_t field = 0, agree = 0;
  uint64_t allocated = 0;
  for (auto _ : state) {
    for (uint32_t s = 0; s < 2; ++s) {
      const side_input in = field_input(field, s);
      core.load(s, in);
      plain.load(s, in);
    }
    const uint64_t before = brc_bench::allocations();
    const auto t0 = bench_clock::now();
    const uint32_t a = core.step();
    const auto t1 = bench_clock::now();
    const uint32_t b = plain.step();
    benchmark::DoNotOptimize(b);
    const auto t2 = bench_clock::now();
    allocated += brc_bench::allocations() - before;
    benchmark::DoNotOptimize(a);
    v.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
    agree += core.picked(0) == plain.side[0].command && core.picked(1) == plain.side[1].command ? 1 : 0;
    ++field;
  }
  if (core.c.ld_u32(core_addr(core.c, brc_sym_RandomSeed)) != plain.seed) {
    state.SkipWithError("the Core drew a different number of times than the plain loop");
    return;
  }
  if (agree == 0) {
    state.SkipWithError("the Core's picks never agree with the plain loop's: the walks differ");
    return;
  }
  brc_bench::report_ratios(state, v);
  state.counters["field_share"] = brc_bench::field_share();
  state.counters["agree_share"] = double(agree) / double(field);
  state.counters["allocs_per_field"] = double(allocated) / double(field);
}
BENCHMARK(BM_CpuDecideField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace cpu_bench

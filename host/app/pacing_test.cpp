#include "host/app/pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testing/capture.h"

namespace pacing_test {

using brc_test::captured_notes;

constexpr uint64_t P = FIELD_NS;
constexpr uint64_t kMs = 1'000'000;  // ns, and ticks at 1 GHz

// Time that moves only when a test says so; sleeping moves it by exactly the time asked for.
struct sim_clock {
  uint64_t ns = 5'000'000'000;  // well after the counter's start
  uint64_t freq;

  explicit sim_clock(uint64_t frequency) : freq(frequency) {}
  uint64_t counter() const { return ns_to_ticks(ns, freq); }
  app_clock clock() {
    app_clock c;
    c.ns = [](void* u) { return static_cast<sim_clock*>(u)->ns; };
    c.counter = [](void* u) { return static_cast<sim_clock*>(u)->counter(); };
    c.frequency = freq;
    c.sleep_ns = [](void* u, uint64_t d) { static_cast<sim_clock*>(u)->ns += d; };
    c.user = this;
    return c;
  }
};

// One field that ran, as the main loop saw it.
struct field_run {
  uint64_t start_ns;
  bool after_wait;  // the iteration before it slept
  pace_step step;
  present_kind present;
  uint64_t target = 0;        // paced: the vblank it was aimed at
  uint64_t presented_at = 0;  // paced: the counter when it was presented (after the hold)
};

// The pacing part of the main loop over a simulated clock: look, decide, sleep or run the field for
// a given time, present as told (holding paced frames, then the GPU work before the fence). What the
// field clock reports is kept in `notes`.
struct loop_sim {
  sim_clock clk;
  field_clock fc;
  pace p;
  vblank_source* src = nullptr;
  bool fast = false;
  uint32_t field_count = 0;
  uint64_t gpu_ns = 0;
  const msg_sink* log = nullptr;  // the pacing log's rows
  captured_notes notes;
  std::vector<field_run> runs;
  int waits_in_a_row = 0;
  bool waited = false;

  loop_sim(uint64_t freq, bool display, double rate, double fake_rate = 0) : clk(freq) {
    pace_init(&p, freq, display, rate);
    if (fake_rate > 0) src = vblank_fake(fake_rate, clk.clock());
    field_clock_begin(&fc, clk.ns);
  }
  ~loop_sim() { vblank_close(src); }

  pace_verdict iterate(uint64_t work_ns) {
    field_clock_look(&fc, clk.ns);
    const pace_step step = field_clock_decide(&fc, &p, &src, fast, clk.counter(), notes.sink());
    if (step.verdict == PACE_WAIT) {
      clk.ns += step.sleep_ns;
      waited = true;
      return step.verdict;
    }
    if (step.verdict == PACE_STOPPED) return step.verdict;
    field_run run{clk.ns, waited, step, PRESENT_NONE};
    waited = false;
    clk.ns += work_ns;
    ++field_count;
    run.present = field_clock_present(&fc, step, fast, field_count);
    if (run.present == PRESENT_PACED) {
      run.target = p.target;
      const uint64_t hold = pace_hold(&p, step, clk.counter());
      clk.ns += ticks_to_ns(hold, clk.freq);
      run.presented_at = clk.counter();
      clk.ns += gpu_ns;
      field_clock_presented(&fc, &p, step, clk.counter(), hold, log, field_count - 1);
    }
    runs.push_back(run);
    return step.verdict;
  }

  // Iterates until `fields` more fields have run, each taking work_ns.
  void run_fields(size_t fields, uint64_t work_ns) {
    const size_t goal = runs.size() + fields;
    for (int guard = 0; runs.size() < goal; ++guard) {
      ASSERT_LT(guard, 100'000) << "the loop stopped running fields";
      iterate(work_ns);
    }
  }
};

// ---- Setting up ----------------------------------------------------------------------------------

TEST(PaceInit, RefreshesPerFieldAndPeriodFollowTheRate) {
  struct Case {
    double rate;
    bool allowed;
    int n;
    uint64_t period;  // ticks at 1 GHz: 1e9 / rate rounded
  };
  const Case cases[] = {
      {59.94, true, 1, 16'683'350}, {60, true, 1, 16'666'667},  {59.7, true, 1, 16'750'419},
      {120, true, 2, 8'333'333},    {75, true, 0, 13'333'333},  {144, true, 0, 6'944'444},
      {30, true, 0, 33'333'333},    {60, false, 0, 16'666'667}, {0, true, 0, 0},
      {-60, true, 0, 0},            {NAN, true, 0, 0},          {INFINITY, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, allowed " << c.allowed);
    pace p;
    pace_init(&p, 1'000'000'000, c.allowed, c.rate);
    EXPECT_EQ(p.n, c.n);
    EXPECT_EQ(p.refresh_period, c.period);
    EXPECT_EQ(p.lead, 13 * kMs);
  }
}

TEST(PaceInit, SettingUpAgainKeepsOnlyTheLeadOverride) {
  pace p;
  p.lead_override = pace_lead_ticks(5.0, 24'000'000);
  EXPECT_EQ(p.lead_override, 120'000u);
  pace_init(&p, 24'000'000, true, 60);
  EXPECT_EQ(p.lead, 120'000u);
  p.late_total = 3;
  p.missed_total = 4;
  p.unshown_total = 5;
  p.target = 99;
  p.recorded = 7;
  pace_init(&p, 24'000'000, true, 120);
  EXPECT_EQ(p.n, 2);
  EXPECT_EQ(p.lead, 120'000u);
  EXPECT_EQ(p.late_total + p.missed_total + p.unshown_total + p.recorded, 0u);
  EXPECT_EQ(p.target, 0u);

  // Values that are not a positive lead mean "adapt".
  for (double ms : {0.0, -3.0, double(NAN)}) EXPECT_EQ(pace_lead_ticks(ms, 24'000'000), 0u);
}

// ---- Aiming at vblanks ---------------------------------------------------------------------------

TEST(PaceStart, AimsAtTheFirstVblankAfterTheLeadAndKeepsItsRhythm) {
  // Grid every 10 ms from B, lead 4 ms, one refresh a field. Times in the table are ms after B.
  constexpr uint64_t B = 1'000'000'000, E = 10 * kMs;
  struct Case {
    const char* what;
    double target, last_done, last_start, now;
    bool missed_last;
    double want;  // target
  };
  const Case cases[] = {
      {"first target: the grid time at or after now + lead", 0, 0, 0, 1, false, 10},
      {"a target still ahead stays", 10, 0, 0, 6, false, 10},
      {"a target off the grid moves to the nearest vblank", 10.3, 0, 0, 6, false, 10},
      {"too close to its target: aim at the next one", 10, 0, 0, 8.5, false, 20},
      {"after a missed vblank: aim again from now", 30, 0, 0, 11, true, 20},
      {"never the vblank of the last frame done", 0, 25, 0, 1, false, 40},
      {"fields no faster than 9/10 of a refresh apart", 0, 0, 5, 1, false, 20},
  };
  const auto at = [](double ms) { return ms ? B + uint64_t(std::llround(ms * 1e6)) : 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pace p;
    pace_init(&p, 1'000'000'000, true, 100);  // sets the counter; the fields below are the state
    p.n = 1;
    p.refresh_period = E;
    p.lead = 4 * kMs;
    p.target = at(c.target);
    p.last_done = at(c.last_done);
    p.last_start = at(c.last_start);
    p.missed_last = c.missed_last;
    const uint64_t start = pace_start(&p, at(c.now), B, E);
    EXPECT_EQ(p.target, at(c.want));
    EXPECT_EQ(start, at(c.want) - 4 * kMs);
    EXPECT_EQ(p.missed_last, 0u);
  }
}

TEST(PaceStart, PresentsASixteenthOfARefreshAfterTheVblankBeforeTheTarget) {
  pace p;
  p.target = 20 * kMs;
  EXPECT_EQ(pace_present_at(&p, 10 * kMs), 10 * kMs + 625'000);
  p.target = 10 * kMs;  // no vblank before it to speak of
  EXPECT_EQ(pace_present_at(&p, 10 * kMs), 0u);
}

// ---- Learning the lead ---------------------------------------------------------------------------

// Feeds paced frames with the given work times (and holds) at 1 GHz on a 60 Hz grid.
void feed_frames(pace* p, const std::vector<uint64_t>& work, uint64_t hold = 0, uint64_t period = 16'666'667) {
  uint64_t now = 10'000'000'000;
  for (uint64_t w : work) {
    if (!p->target) p->target = now + 2 * period;
    pace_done(p, now, now + w + hold, hold, period);
    now += period * uint64_t(p->n);
  }
}

TEST(PaceDone, LeadLearnsThe99thPercentileOfTheWorkAfter16Frames) {
  struct Case {
    const char* what;
    double rate;
    std::vector<uint64_t> work;
    uint64_t hold;
    uint64_t lead;
  };
  std::vector<uint64_t> mostly_11(16, 11 * kMs);
  mostly_11[7] = 12'500'000;
  const Case cases[] = {
      {"15 frames are not enough", 60, std::vector<uint64_t>(15, 20 * kMs), 0, 13 * kMs},
      {"quick work keeps the 13 ms floor", 60, std::vector<uint64_t>(16, 5 * kMs), 0, 13 * kMs},
      {"the slowest of 16 plus 2 ms", 60, mostly_11, 0, 14'500'000},
      {"the hold is not work", 60, std::vector<uint64_t>(16, 5 * kMs), 10 * kMs, 13 * kMs},
      // 7/8 of one 60 Hz refresh (16,666,667 x 7 / 8) and of two 120 Hz refreshes.
      {"never above 7/8 of the field's vblanks (60 Hz)", 60, std::vector<uint64_t>(16, 14 * kMs), 0, 14'583'333},
      {"never above 7/8 of the field's vblanks (120 Hz)", 120, std::vector<uint64_t>(16, 14 * kMs), 0, 14'583'332},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pace p;
    pace_init(&p, 1'000'000'000, true, c.rate);
    feed_frames(&p, c.work, c.hold, c.rate == 120 ? 8'333'333 : 16'666'667);
    EXPECT_EQ(p.lead, c.lead);
  }
}

TEST(PaceDone, AnOverrideLeadStays) {
  pace p;
  p.lead_override = 5 * kMs;
  pace_init(&p, 1'000'000'000, true, 60);
  feed_frames(&p, std::vector<uint64_t>(40, 12 * kMs));
  EXPECT_EQ(p.lead, 5 * kMs);
}

TEST(PaceDone, TheOldestSampleLeavesFirst) {
  // With 128 samples the 99th percentile is the second largest: the two slow frames that came
  // first raise the lead, and the next frame replaces the older of them.
  pace p;
  pace_init(&p, 1'000'000'000, true, 60);
  std::vector<uint64_t> work = {12 * kMs, 12 * kMs};
  work.resize(128, 3 * kMs);
  feed_frames(&p, work);
  EXPECT_EQ(p.lead, 14'000'000u);
  feed_frames(&p, {3 * kMs});
  EXPECT_EQ(p.lead, 13 * kMs);
}

// ---- When display pacing gives up ----------------------------------------------------------------

// Records one paced frame per flag pair at 1 GHz with a 10 ms lead: late ones start 1 ms before
// their target, missed ones finish 1 ms after it.
void judge(pace* p, const std::vector<std::pair<bool, bool>>& frames) {
  uint64_t now = 10'000'000'000;
  for (auto [late, missed] : frames) {
    p->target = now + 20 * kMs;
    const uint64_t start = late ? p->target - kMs : p->target - 15 * kMs;
    const uint64_t done = missed ? p->target + kMs : p->target - kMs;
    pace_done(p, start, done, 0, 16'666'667);
    now += 20 * kMs;
  }
}

TEST(PaceSane, StopsForAWrongPeriodOrTooManyLateOrMissedFields) {
  struct Case {
    const char* what;
    uint64_t period;
    int frames, late, missed;  // the last `late` and `missed` of `frames` frames
    const char* why;           // nullptr: carry on
  };
  const Case cases[] = {
      {"healthy", 16'666'667, 300, 0, 0, nullptr},
      {"1 % off is tolerated", 16'666'667 + 166'666, 0, 0, 0, nullptr},
      {"more than 1 % off", 16'666'667 + 166'667, 0, 0, 0,
       "the vblanks come every 16.833 ms, where the display mode says 16.667 ms"},
      {"a 59 Hz display that says 60", 16'949'153, 0, 0, 0,
       "the vblanks come every 16.949 ms, where the display mode says 16.667 ms"},
      {"6 late of 120", 16'666'667, 120, 6, 0, nullptr},
      {"7 late of 120", 16'666'667, 120, 7, 0, "7 of the last 120 fields started late"},
      {"7 late but fewer than 120 fields", 16'666'667, 119, 7, 0, nullptr},
      {"30 missed of 120", 16'666'667, 150, 0, 30, nullptr},
      {"31 missed of 120", 16'666'667, 150, 0, 31, "31 of the last 120 frames missed their vblank"},
      {"late counts first", 16'666'667, 120, 9, 40, "9 of the last 120 fields started late"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pace p;
    pace_init(&p, 1'000'000'000, true, 60);
    p.lead_override = 10 * kMs;
    p.lead = 10 * kMs;
    std::vector<std::pair<bool, bool>> frames(size_t(c.frames), {false, false});
    for (int i = 0; i < c.late; ++i) frames[size_t(c.frames - 1 - i)].first = true;
    for (int i = 0; i < c.missed; ++i) frames[size_t(c.frames - 1 - i)].second = true;
    judge(&p, frames);
    const char* why = pace_sane(&p, c.period);
    if (c.why)
      EXPECT_STREQ(why, c.why);
    else
      EXPECT_EQ(why, nullptr) << why;
  }
}

TEST(PaceSane, OnlyTheLast120FieldsCount) {
  pace p;
  pace_init(&p, 1'000'000'000, true, 60);
  p.lead_override = p.lead = 10 * kMs;
  std::vector<std::pair<bool, bool>> frames(10, {true, true});
  frames.resize(130, {false, false});
  judge(&p, frames);
  EXPECT_EQ(pace_sane(&p, 16'666'667), nullptr);
  EXPECT_EQ(p.late_total, 10u);
  EXPECT_EQ(p.missed_total, 10u);
  EXPECT_EQ(p.late_in_ring + p.missed_in_ring, 0u);
}

// ---- Vblank sources ------------------------------------------------------------------------------

TEST(VblankSource, AMadeUpDisplayTicksFromItsStart) {
  sim_clock clk(10'000'000);
  vblank_source* src = vblank_fake(60, clk.clock());
  ASSERT_NE(src, nullptr);
  const uint64_t start = clk.counter();
  constexpr uint64_t E = 166'667;  // 10 MHz / 60 Hz, rounded
  struct Case {
    uint64_t after;  // ticks after the start
    uint64_t vblank;
  };
  for (const Case& c : {Case{0, 0}, Case{E - 1, 0}, Case{E, E}, Case{5 * E / 2, 2 * E}}) {
    clk.ns = ticks_to_ns(start + c.after, clk.freq);
    uint64_t vblank = 0, period = 0;
    ASSERT_EQ(vblank_get(src, &vblank, &period), 1);
    EXPECT_EQ(period, E);
    EXPECT_EQ(vblank - start, c.vblank) << c.after << " ticks after the start";
  }
  EXPECT_EQ(vblank_why(src), nullptr);
  vblank_close(src);

  for (double rate : {0.0, -60.0, double(NAN), 1e12}) EXPECT_EQ(vblank_fake(rate, clk.clock()), nullptr) << rate;
  uint64_t v, e;
  EXPECT_EQ(vblank_get(nullptr, &v, &e), 0);
  EXPECT_EQ(vblank_why(nullptr), nullptr);
  EXPECT_EQ(vblank_open(nullptr, "auto", 60), nullptr);
  vblank_close(nullptr);
}

// Wakes of a vblank-waiting thread: vblank k of the grid origin + k x period, each woken `delay` after.
void wake_at(vblank_grid* g, uint64_t origin, uint64_t period, int k, uint64_t delay) {
  vgrid_seen(g, origin + uint64_t(k) * period + delay);
}

TEST(VblankGrid, FitsTheDisplaysPeriodAndPhaseFromItsWakes) {
  constexpr uint64_t O = 3'000'000'000, T = 16'666'667, D = 50'000;
  vblank_grid g;
  uint64_t v, e;
  for (int k = 0; k < 7; ++k) wake_at(&g, O, T, k, D);
  EXPECT_EQ(vgrid_at(&g, O + 7 * T, &v, &e), 0) << "seven wakes give no grid yet";
  for (int k = 7; k < 40; ++k) wake_at(&g, O, T, k, D);
  ASSERT_EQ(vgrid_at(&g, O + 39 * T + T / 2, &v, &e), 1);
  EXPECT_EQ(e, T);
  EXPECT_EQ(v, O + 39 * T + D);

  // A second wake 3 ms after a vblank is dropped when the minimum interval is longer than that.
  g.min_interval = 4'000'000;
  wake_at(&g, O, T, 39, D + 3'000'000);
  ASSERT_EQ(vgrid_at(&g, O + 39 * T + T / 2, &v, &e), 1);
  EXPECT_EQ(e, T);

  // The grid goes stale 8 periods after the last wake.
  const uint64_t last = O + 39 * T + D;
  EXPECT_EQ(vgrid_at(&g, last + 8 * T, &v, &e), 1);
  EXPECT_EQ(v, last + 8 * T);
  EXPECT_EQ(vgrid_at(&g, last + 8 * T + 1, &v, &e), 0);
}

TEST(VblankGrid, TheFirstGuessIsTheMedianWakeInterval) {
  // Without a minimum interval a double wake among the first eight gives one short and one long
  // interval; the median still finds the refresh period, close enough for the fit.
  constexpr uint64_t O = 3'000'000'000, T = 16'666'667, D = 50'000;
  vblank_grid g;
  for (int k = 0; k < 40; ++k) {
    wake_at(&g, O, T, k, D);
    if (k == 2) wake_at(&g, O, T, k, D + 1'000'000);
  }
  uint64_t v, e;
  ASSERT_EQ(vgrid_at(&g, O + 39 * T + T / 2, &v, &e), 1);
  EXPECT_NEAR(double(e), double(T), T / 1000.0);
}

TEST(VblankGrid, JitteredWakesGiveTheLeastDelayedPhase) {
  // Wakes 20 to 120 us after their vblanks, and a spurious second wake 1 ms after some; the
  // minimum interval drops those.
  constexpr uint64_t O = 3'000'000'000, T = 16'683'350;
  vblank_grid g;
  g.min_interval = 8'000'000;  // the first guess (twice this) is 4 % short; the fit must correct it
  std::mt19937 gen(7);
  std::uniform_int_distribution<uint64_t> delay(20'000, 120'000);
  constexpr int kWakes = 1000;
  for (int k = 0; k < kWakes; ++k) {
    wake_at(&g, O, T, k, k % 50 == 3 ? 20'000 : delay(gen));
    if (k % 37 == 0) wake_at(&g, O, T, k, 1'000'000);
  }
  // The first period guess is twice the minimum interval; the fit takes over from there.
  EXPECT_NEAR(double(g.period), double(T), 20.0);
  uint64_t v, e;
  const uint64_t now = O + uint64_t(kWakes - 1) * T + T / 2;
  ASSERT_EQ(vgrid_at(&g, now, &v, &e), 1);
  const uint64_t truth = O + uint64_t(kWakes - 1) * T;
  EXPECT_GE(v, truth);
  EXPECT_LE(v, truth + 25'000) << "the phase follows the least delayed wakes (20 us)";
}

TEST(VblankGrid, AWatchedSourceAnswersFromItsGridAndReportsItsStop) {
  sim_clock clk(1'000'000'000);
  vblank_source src;
  src.clock = clk.clock();
  constexpr uint64_t T = 8'333'333;
  const uint64_t O = clk.counter();
  for (int k = 0; k < 12; ++k) wake_at(&src.grid, O, T, k, 0);
  clk.ns = O + 11 * T + 100;
  uint64_t v, e;
  ASSERT_EQ(vblank_get(&src, &v, &e), 1);
  EXPECT_EQ(v, O + 11 * T);
  EXPECT_EQ(e, T);
  EXPECT_EQ(vblank_why(&src), nullptr);
  std::snprintf(src.stop_reason, sizeof src.stop_reason, "the display went away");
  src.stop.store(1);
  EXPECT_STREQ(vblank_why(&src), "the display went away");
}

// ---- The 59.94 Hz clock --------------------------------------------------------------------------

TEST(FieldClock, FieldsStartOnePeriodApart) {
  loop_sim sim(10'000'000, false, 60);
  const uint64_t t0 = sim.clk.ns;
  sim.run_fields(600, 3 * kMs);
  for (size_t i = 0; i < sim.runs.size(); ++i) {
    ASSERT_EQ(sim.runs[i].start_ns, t0 + i * P) << "field " << i;
    ASSERT_EQ(sim.runs[i].present, PRESENT_NOW);
    ASSERT_FALSE(sim.runs[i].step.by_display);
  }
  EXPECT_EQ(sim.fc.late, 0u);
}

TEST(FieldClock, AStallRunsTheBacklogOrDropsItBeyondSixPeriods) {
  struct Case {
    uint64_t stall;
    size_t burst;  // fields run back to back after the stall
    uint32_t late; // of them, those two periods or more behind
  };
  const Case cases[] = {
      {40'000'000, 2, 1},   // 40 ms: one late field, then one to catch up
      {90'000'000, 5, 4},   // 90 ms is 5.4 periods
      {6 * P, 6, 5},        // exactly six periods is kept; two periods (33,366,700 ns) is late
      {6 * P + 1, 1, 0},    // more is dropped: one field at once
      {200'000'000, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stall " << c.stall);
    loop_sim sim(1'000'000'000, false, 60);
    sim.run_fields(10, 0);
    sim.clk.ns += c.stall;  // the last field took this long
    const size_t first = sim.runs.size();
    sim.run_fields(c.burst + 3, 0);
    for (size_t i = first; i < first + c.burst; ++i) {
      EXPECT_EQ(sim.runs[i].after_wait, false) << "field " << i - first << " of the burst";
      EXPECT_EQ(sim.runs[i].present, i + 1 == first + c.burst ? PRESENT_NOW : PRESENT_NONE) << i - first;
    }
    EXPECT_EQ(sim.fc.late, c.late);
    // Then the rhythm is back: a wait before each field, which then come one period apart.
    for (size_t i = first + c.burst; i < sim.runs.size(); ++i) EXPECT_TRUE(sim.runs[i].after_wait);
    EXPECT_EQ(sim.runs.back().start_ns - sim.runs[sim.runs.size() - 2].start_ns, P);
  }
}

TEST(FieldClock, APauseLeavesNoBacklog) {
  loop_sim sim(1'000'000'000, false, 60);
  sim.run_fields(3, 2 * kMs);
  for (int i = 0; i < 5; ++i) {  // the remap prompt: look, pause, sleep a period
    field_clock_look(&sim.fc, sim.clk.ns);
    field_clock_pause(&sim.fc);
    sim.clk.ns += P;
  }
  sim.waited = false;
  sim.run_fields(2, 2 * kMs);
  EXPECT_FALSE(sim.runs[3].after_wait) << "the field after the pause runs at once";
  EXPECT_TRUE(sim.runs[4].after_wait) << "and the next one waits its turn";
}

TEST(FieldClock, AFastReplayRunsEveryFieldAtOnceAndShowsOneInEight) {
  loop_sim sim(1'000'000'000, true, 60, 60);
  sim.fast = true;
  sim.run_fields(64, kMs);
  for (size_t i = 0; i < sim.runs.size(); ++i) {
    ASSERT_FALSE(sim.runs[i].after_wait);
    ASSERT_FALSE(sim.runs[i].step.by_display) << "no display pacing while fast";
    ASSERT_EQ(sim.runs[i].present, (i + 1) % 8 == 0 ? PRESENT_NOW : PRESENT_NONE) << i;
  }
  EXPECT_EQ(sim.fc.late, 0u);
  EXPECT_EQ(sim.fc.lag, 0);
}

// ---- Pacing by a made-up display -----------------------------------------------------------------

TEST(DisplayPacing, FramesLandOnEveryNthVblankAndArePresentedJustAfterThePreviousOne) {
  struct Case {
    double rate;
    int n;
    uint64_t period;  // ticks at 10 MHz
  };
  for (const Case& c : {Case{59.94, 1, 166'834}, Case{60, 1, 166'667}, Case{120, 2, 83'333}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz");
    loop_sim sim(10'000'000, true, c.rate, c.rate);
    captured_notes log;
    sim.log = log.sink();
    sim.gpu_ns = kMs;
    ASSERT_EQ(sim.p.n, c.n);
    sim.run_fields(300, 4 * kMs);
    for (size_t i = 1; i < sim.runs.size(); ++i) {
      const field_run& r = sim.runs[i];
      ASSERT_EQ(r.present, PRESENT_PACED) << i;
      ASSERT_EQ(r.target - sim.runs[i - 1].target, c.n * c.period) << i;
      const uint64_t present_at = r.target - c.period + c.period / 16;
      const uint64_t work_done = ns_to_ticks(r.start_ns + 4 * kMs, 10'000'000);
      ASSERT_EQ(r.presented_at, std::max(present_at, work_done)) << i;
    }
    if (c.n == 2) {
      EXPECT_GT(sim.runs.back().presented_at, ns_to_ticks(sim.runs.back().start_ns + 4 * kMs, 10'000'000))
          << "at 120 Hz the frame waits for the vblank before its target";
    }
    EXPECT_EQ(sim.p.late_total + sim.p.missed_total + sim.p.unshown_total, 0u);
    EXPECT_EQ(sim.p.lead, 13 * 10'000u) << "4 ms of work keeps the 13 ms lead";

    // The log has one "frame" row per presented frame, with its target and hold.
    std::istringstream rows(log.text());
    std::string row, last;
    int frames = 0;
    while (std::getline(rows, row)) {
      ++frames;
      last = row;
    }
    EXPECT_EQ(frames, 300);
    const field_run& r = sim.runs.back();
    const uint64_t done = r.presented_at + 10'000;
    const uint64_t hold = r.presented_at - ns_to_ticks(r.start_ns + 4 * kMs, 10'000'000);
    EXPECT_EQ(last, "frame,299," + std::to_string(r.target) + "," + std::to_string(done) + "," + std::to_string(hold));
  }
}

TEST(DisplayPacing, TheFieldRowDescribesTheAim) {
  loop_sim sim(10'000'000, true, 120, 120);
  sim.run_fields(3, 4 * kMs);
  const pace_step& step = sim.runs.back().step;
  ASSERT_TRUE(step.by_display);
  // The pacer has since moved its target on by the field's two refreshes.
  const uint64_t target = sim.p.target - 2 * 83'333;
  pace aimed = sim.p;
  aimed.target = target;
  const vblank_field_row row = field_clock_row(&aimed, step, 7);
  EXPECT_EQ(row.field, 7u);
  EXPECT_EQ(row.now, step.counter);
  EXPECT_EQ(row.vblank, step.vblank);
  EXPECT_EQ(row.period, 83'333u);
  EXPECT_EQ(row.start_at, target - 130'000);
  EXPECT_EQ(row.lead, 130'000u);
  EXPECT_EQ(row.late, 0);
  EXPECT_EQ(row.paced, 2);

  // A field paced by the clock leaves the pacing columns empty.
  pace_step clock_step;
  clock_step.verdict = PACE_RUN;
  clock_step.counter = 42;
  const vblank_field_row plain = field_clock_row(&sim.p, clock_step, 8);
  EXPECT_EQ(plain.now, 42u);
  EXPECT_EQ(plain.vblank + plain.period + plain.target + plain.start_at + plain.lead, 0u);
  EXPECT_EQ(plain.late + plain.paced, 0);
}

TEST(DisplayPacing, ASlowDisplayRunsAFieldUnshownNowAndThenToKeepTime) {
  loop_sim sim(10'000'000, true, 59.7, 59.7);
  ASSERT_EQ(sim.p.n, 1);
  const uint64_t t0 = sim.clk.ns;
  sim.run_fields(3000, 4 * kMs);
  int unshown = 0;
  for (size_t i = 0; i < sim.runs.size(); ++i) {
    if (sim.runs[i].step.verdict != PACE_RUN_UNSHOWN) continue;
    ++unshown;
    EXPECT_EQ(sim.runs[i].present, PRESENT_NONE);
    ASSERT_LT(i + 1, sim.runs.size());
    EXPECT_NE(sim.runs[i + 1].step.verdict, PACE_RUN_UNSHOWN) << "two unshown in a row at " << i;
  }
  EXPECT_EQ(uint32_t(unshown), sim.p.unshown_total);
  // 3,000 fields at 59.7 Hz instead of 59.94 Hz would fall 12 fields behind; the unshown ones make
  // that up, so the fields keep to real time.
  EXPECT_GE(unshown, 8);
  const double fields_due = double(sim.clk.ns - t0) / double(P);
  EXPECT_NEAR(double(sim.runs.size()), fields_due, 2.0);
  EXPECT_EQ(sim.p.missed_total, 0u);
}

TEST(DisplayPacing, AFastDisplayShowsEveryFieldAndTheLagStaysBounded) {
  // 60 Hz refreshes come a little faster than 59.94 Hz fields: every field is shown, the clock's
  // lag bottoms out at minus one period instead of running away.
  loop_sim sim(10'000'000, true, 60, 60);
  sim.run_fields(2000, 4 * kMs);
  EXPECT_EQ(sim.p.unshown_total, 0u);
  EXPECT_EQ(sim.fc.lag, -int64_t(P));

  // When the clock takes over, being ahead counts for nothing: the next field comes within one
  // period, not two.
  std::snprintf(sim.src->stop_reason, sizeof sim.src->stop_reason, "test");
  sim.src->stop.store(1);
  const uint64_t stopped = sim.clk.ns;
  sim.run_fields(1, 4 * kMs);
  EXPECT_FALSE(sim.runs.back().step.by_display);
  EXPECT_LE(sim.runs.back().start_ns - stopped, P);
}

TEST(DisplayPacing, StopsForGoodWhenTheVblanksDoNotMatchTheDisplay) {
  // The display mode says 60 Hz but the vblanks come at 59 Hz.
  loop_sim sim(10'000'000, true, 60, 59);
  EXPECT_EQ(sim.iterate(kMs), PACE_STOPPED);
  EXPECT_EQ(sim.notes.text(),
            "brc: pacing by the display stopped: the vblanks come every 16.949 ms, where the display mode says "
            "16.667 ms; the 59.94 Hz clock from here\n");
  EXPECT_EQ(sim.src, nullptr);
  EXPECT_EQ(sim.p.n, 0);
  EXPECT_EQ(sim.p.rate, 60.0);
  sim.run_fields(5, kMs);
  for (const field_run& r : sim.runs) EXPECT_FALSE(r.step.by_display);
}

TEST(DisplayPacing, WorkLongerThanAFieldEndsDisplayPacingAfter120Frames) {
  // 20 ms of work per field can never make a 60 Hz vblank: every frame misses (and every other
  // field runs unshown to keep time).
  loop_sim sim(10'000'000, true, 60, 60);
  int stops = 0;
  for (int i = 0; i < 2000 && sim.runs.size() < 400; ++i)
    if (sim.iterate(20 * kMs) == PACE_STOPPED) ++stops;
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(sim.notes.text(),
            "brc: pacing by the display stopped: 120 of the last 120 frames missed their vblank; the 59.94 Hz "
            "clock from here\n");
  size_t paced = 0;
  for (const field_run& r : sim.runs) paced += r.present == PRESENT_PACED;
  EXPECT_EQ(paced, 120u);
  EXPECT_FALSE(sim.runs.back().step.by_display);
}

TEST(DisplayPacing, ASourceThatGivesUpStopsPacing) {
  sim_clock clk(1'000'000'000);
  field_clock fc;
  field_clock_begin(&fc, clk.ns);
  pace p;
  pace_init(&p, clk.freq, true, 60);
  vblank_source* src = vblank_fake(60, clk.clock());
  std::snprintf(src->stop_reason, sizeof src->stop_reason, "the window's display went to sleep");
  src->stop.store(1);
  captured_notes notes;
  const pace_step step = field_clock_decide(&fc, &p, &src, false, clk.counter(), notes.sink());
  EXPECT_EQ(step.verdict, PACE_STOPPED);
  EXPECT_STREQ(step.stop_reason, "the window's display went to sleep");
  EXPECT_EQ(notes.text(),
            "brc: pacing by the display stopped: the window's display went to sleep; the 59.94 Hz clock from here\n");
  EXPECT_EQ(src, nullptr);
}

}  // namespace pacing_test

// A Core loop timed beside the same loop on plain host memory, one after the other in every
// iteration, so both see the same machine. The iteration time is the Core loop's; the counters are
// plain_us (the plain loop's mean) and speed_vs_plain (plain time / Core time).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

template <class CoreLoop, class PlainLoop>
void time_beside_plain(benchmark::State& state, CoreLoop core_loop, PlainLoop plain_loop) {
  double ours = 0, base = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    core_loop();
    const auto t1 = std::chrono::steady_clock::now();
    plain_loop();
    const auto t2 = std::chrono::steady_clock::now();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(o);
    ours += o;
    base += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["plain_us"] = base / double(state.iterations()) * 1e6;
  state.counters["speed_vs_plain"] = base / ours;
}

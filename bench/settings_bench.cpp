// brc.cfg: loading a file of 100,000 distinct keys, and of as many lines that set the same 1,000 keys
// over and over (each line replaces a value in place). Both are a matter of milliseconds when the
// load is linear in the number of lines; a lookup that walks the keys makes the first one take
// seconds. The store is also saved whole, as every changed setting does.
#include <benchmark/benchmark.h>

#include <string>

#include "host/app/settings.h"
#include "testing/disc_kit.h"

namespace {

std::string lines(int count, int distinct) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "p1.key" + std::to_string(i % distinct) + " = value " + std::to_string(i) + "\n";
  return text;
}

void BM_SettingsLoad(benchmark::State& state) {
  const int count = int(state.range(0));
  const int distinct = int(state.range(1));
  brc_test::temp_dir tmp;
  const std::string path = (tmp.path() / "brc.cfg").string();
  brc_test::write_file(path, lines(count, distinct));
  for (auto _ : state) {
    config* c = config_load(path.c_str(), nullptr);
    benchmark::DoNotOptimize(config_get(c, "p1.key0"));
    config_free(c);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_SettingsLoad)->Args({100000, 100000})->Args({100000, 1000})->Unit(benchmark::kMillisecond);

void BM_SettingsSave(benchmark::State& state) {
  brc_test::temp_dir tmp;
  const std::string path = (tmp.path() / "brc.cfg").string();
  brc_test::write_file(path, lines(int(state.range(0)), int(state.range(0))));
  config* c = config_load(path.c_str(), nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(config_save(c));
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
  config_free(c);
}
BENCHMARK(BM_SettingsSave)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

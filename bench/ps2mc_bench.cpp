// PS2 memory-card images: what `brc-save card` does with a full card (open the 8.6 MB image, list its
// root, read all 16 save directories) beside a plain fread of the same file, timed one after the
// other in every iteration. Goal: within 1.5 times the plain read (ratio_vs_fread at most 1.5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "testing/disc_kit.h"
#include "testing/save_kit.h"
#include "tools/ps2mc.h"
#include "tools/ps2mc_kit.h"

namespace {

// A card holding 16 save directories of the game's sizes: release 1's eleven, and five of release 2.
struct full_card {
  brc_test::temp_dir dir;
  std::string path = (dir.path() / "full.ps2").string();
  full_card() {
    std::vector<std::unique_ptr<save_dir>> saves;
    std::vector<const save_dir*> dirs;
    for (int r : {1, 2})
      for (int i = -1; i <= 9 && saves.size() < 16; ++i) {
        std::string name = save_system_dir(r);
        if (i >= 0) name += "RP" + std::to_string(i);
        saves.push_back(brc_test::perfect_save(name, uint32_t(saves.size())));
        dirs.push_back(saves.back().get());
      }
    ps2mc* card = ps2mc_kit::card_with(dirs);
    char msg[256] = "";
    if (!card || ps2mc_save(card, path.c_str(), msg, sizeof msg) != 0) std::fprintf(stderr, "full card: %s\n", msg);
    ps2mc_close(card);
    for (auto& s : saves) save_dir_free(s.get());
  }
};

double plain_read(const std::string& path, std::vector<uint8_t>* buffer) {
  const auto t0 = brc_bench::bench_clock::now();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  buffer->resize(PS2MC_CARD_BYTES);
  const std::size_t n = std::fread(buffer->data(), 1, buffer->size(), f);
  std::fclose(f);
  benchmark::DoNotOptimize(buffer->data());
  return n == buffer->size() ? brc_bench::seconds_since(t0) : -1;
}

double card_path(const std::string& path, int* read) {
  const auto t0 = brc_bench::bench_clock::now();
  ps2mc* card = nullptr;
  char msg[256];
  if (ps2mc_open(&card, path.c_str(), msg, sizeof msg) != 0) return -1;
  static char names[512][32];
  const int count = ps2mc_list(card, names, 512);
  *read = 0;
  for (int i = 0; i < count; ++i) {
    save_dir dir;
    save_dir_init(&dir, nullptr);
    if (ps2mc_read_dir(card, names[i], &dir, msg, sizeof msg) == 0) ++*read;
    save_dir_free(&dir);
  }
  benchmark::DoNotOptimize(ps2mc_free_kb(card));
  ps2mc_close(card);
  return brc_bench::seconds_since(t0);
}

void BM_Ps2mcCardListing(benchmark::State& state) {
  const full_card& card = brc_bench::made_once<full_card>();
  std::vector<uint8_t> buffer;
  brc_bench::versus v;
  int read = 0;
  for (auto _ : state) {
    const double base = plain_read(card.path, &buffer);
    const double ours = card_path(card.path, &read);
    if (ours < 0 || base < 0 || read != 16) {
      state.SkipWithError("the full card did not read");
      return;
    }
    state.SetIterationTime(ours);
    v.add(ours, base);
  }
  state.SetBytesProcessed(int64_t(PS2MC_CARD_BYTES) * int64_t(state.iterations()));
  state.counters["fread_ms"] = v.base / double(state.iterations()) * 1e3;
  state.counters["ratio_vs_fread"] = v.ratio();
  state.counters["ratio_vs_fread_best"] = v.ratio_best();
}
BENCHMARK(BM_Ps2mcCardListing)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

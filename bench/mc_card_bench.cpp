// Memory cards: committing every directory of a full card (16 directories, each with the game's
// three files; the 11 that carry the release's names are written as save files, the other 5 are
// passed over as the game's own commit would) and hashing the card, as sessions do between fields.
#include <benchmark/benchmark.h>

#include <string>

#include "host/storage/mc_card.h"
#include "testing/disc_kit.h"

namespace {

const char* const kSystem = save_system_dir(1);  // the card below is release 1's

std::string dir_name(int i) {
  if (i == 0) return kSystem;
  if (i <= 10) return std::string(kSystem) + "RP" + std::to_string(i - 1);
  return "OTHER" + std::to_string(i);
}

mc_card* full_card(const char* folder) {
  mc_card* card = mc_card_open(folder, 1, nullptr);
  for (int i = 0; i < MC_MAX_DIRS; ++i) {
    const std::string name = dir_name(i);
    mc_card_mkdir(card, name.c_str());
    int d = mc_card_find(card, name.c_str());
    const std::pair<const char*, std::size_t> files[] = {{name.c_str(), i == 0 ? 5653u : 28821u},
                                                         {"icon.sys", 964},
                                                         {"icon.ico", 61912}};
    for (int f = 0; f < 3; ++f) {
      brc_test::bytes data = brc_test::pattern(files[f].second, uint32_t(i * 3 + f));
      mc_card_create(card, d, files[f].first);
      mc_card_write(card, d, f, 0, data.data(), uint32_t(data.size()));
    }
  }
  return card;
}

void BM_McCardCommitAll(benchmark::State& state) {
  brc_test::temp_dir tmp;
  mc_card* card = full_card((tmp.path() / "saves").c_str());
  for (auto _ : state)
    for (int i = 0; i < MC_MAX_DIRS; ++i) benchmark::DoNotOptimize(mc_card_commit(card, dir_name(i).c_str()));
  state.SetItemsProcessed(int64_t(state.iterations()) * MC_MAX_DIRS);
  mc_card_close(card);
}
BENCHMARK(BM_McCardCommitAll)->Unit(benchmark::kMillisecond);

void BM_McCardHash(benchmark::State& state) {
  mc_card* card = full_card(nullptr);
  int64_t bytes = 0;
  for (int d = 0; d < mc_card_count(card); ++d)
    for (int f = 0; f < mc_card_at(card, d)->file_count; ++f) bytes += int64_t(mc_card_at(card, d)->files[f].data.size());
  for (auto _ : state) benchmark::DoNotOptimize(mc_card_hash(card));
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
  mc_card_close(card);
}
BENCHMARK(BM_McCardHash)->Unit(benchmark::kMicrosecond);

void BM_McCardClone(benchmark::State& state) {
  mc_card* card = full_card(nullptr);
  for (auto _ : state) mc_card_close(mc_card_clone(card));
  mc_card_close(card);
}
BENCHMARK(BM_McCardClone)->Unit(benchmark::kMicrosecond);

}  // namespace

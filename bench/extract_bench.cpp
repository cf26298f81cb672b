// The first run over a 512 MB disc, timed beside `sha256sum` of the same image in the same iteration
// (the least any verified copy can cost: every byte read and hashed once) and beside our own hashing
// of the image ("vs_hash", the same floor with our hasher, which may be faster than sha256sum's):
//  - a first extraction into an empty data folder ("vs_sha256sum" is our time / its time; goal 1.3),
//  - a run over a complete folder, which only verifies ("vs_sha256sum" goal 1.1),
//  - opening the store over the complete folder, whose times all match the manifest, timed beside
//    one stat per extracted file.
//  - a first extraction of a disc shaped like the game's (58 files: one large archive, two dozen
//    movies of a few MB, the boot file and small modules; 555 MB) beside `xorriso -osirrox` of the
//    same image into an empty folder, alone and followed by `sync` (which puts its files on the
//    storage device, as our extraction does before it accepts them).
// The discs are synthetic releases made once per run in a temporary folder; every read comes from
// the page cache after the first, as on a user's machine that has just copied the image.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_util.h"
#include "host/storage/asset_store.h"
#include "host/storage/assets.h"
#include "host/storage/fs.h"
#include "host/storage/sha256.h"
#include "testing/disc_kit.h"
#include "testing/test_release.h"

namespace {

namespace fs = std::filesystem;
using brc_bench::bench_clock;
using brc_bench::seconds_since;
using brc_test::pattern;

constexpr std::size_t kBigFile = std::size_t(510) << 20;

struct disc {
  brc_test::temp_dir dir;
  std::unique_ptr<brc_test::test_release> tr;
  std::string iso, error;

  disc() {
    try {
      brc_test::test_release_options layout;
      layout.files = {{"MOVIE.PSS", pattern(kBigFile, 1)},
                    {"DATA.BIN", pattern(std::size_t(1) << 20, 2)},
                    {"SOUND.BIN", pattern(700000, 3)},
                    {"TEXT.BIN", pattern(40000, 4)}};
      tr = std::make_unique<brc_test::test_release>(dir.file("disc.iso"), std::move(layout));
      fs::remove_all(dir.file("disc.iso.tree"));
      iso = tr->iso().string();
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
};

// sha256sum of the image; its seconds, or a negative value when it could not be run or failed.
double sha256sum_of(const std::string& path) {
  const auto start = bench_clock::now();
  const bool ok = brc_bench::run_quiet("sha256sum " + brc_test::quote(path) + " 2>/dev/null");
  const double t = seconds_since(start);
  return ok ? t : -1;
}

// Our own hashing of the whole image (read in 512 KB pieces, SHA-256 with the block function this
// machine picks): the least a verified copy can cost with our hasher, where sha256sum may use a
// slower one. Its seconds, or a negative value on failure.
double hash_image(const std::string& path) {
  const auto start = bench_clock::now();
  char hex[65];
  const int rc = assets_hash_file(path.c_str(), hex);
  const double t = seconds_since(start);
  return rc == 0 ? t : -1;
}

// One extraction; its seconds, or a negative value when it failed.
double extract_into(const disc& d, const std::string& data) {
  const auto start = bench_clock::now();
  assets_result result;
  const int rc = assets_extract(d.iso.c_str(), data.c_str(), &result, nullptr, d.tr->table());
  const double t = seconds_since(start);
  return rc == 0 ? t : -1;
}

// Common set-up: the disc exists and sha256sum runs (which also brings the image into the cache).
bool ready(benchmark::State& state) {
  disc& d = brc_bench::made_once<disc>();
  if (!d.error.empty()) {
    state.SkipWithError(d.error.c_str());
    return false;
  }
  if (sha256sum_of(d.iso) < 0) {
    state.SkipWithError("sha256sum is not installed or failed");
    return false;
  }
  return true;
}

struct totals {
  double ours = 0, sha256sum = 0, hash = 0;
};

// One iteration: sha256sum, our hashing of the image, then the extraction, which is the time reported.
bool timed_run(benchmark::State& state, const disc& d, const std::string& data, totals& sum) {
  const double b = sha256sum_of(d.iso);
  const double h = hash_image(d.iso);
  const double t = extract_into(d, data);
  if (b < 0 || h < 0 || t < 0) {
    state.SkipWithError("sha256sum, the hashing or the extraction failed");
    return false;
  }
  state.SetIterationTime(t);
  sum.ours += t;
  sum.sha256sum += b;
  sum.hash += h;
  return true;
}

void report(benchmark::State& state, const totals& sum, const disc& d) {
  const double n = double(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(d.iso)));
  state.counters["sha256sum_s"] = sum.sha256sum / n;
  state.counters["vs_sha256sum"] = sum.ours / sum.sha256sum;
  state.counters["hash_s"] = sum.hash / n;
  state.counters["vs_hash"] = sum.ours / sum.hash;
  state.SetLabel(sha256_blocks_name());
}

void BM_ExtractFirstRun(benchmark::State& state) {
  if (!ready(state)) return;
  disc& d = brc_bench::made_once<disc>();
  const std::string data = d.dir.file("first").string();
  totals sum;
  for (auto _ : state) {
    std::error_code ec;
    fs::remove_all(data, ec);
    if (!timed_run(state, d, data, sum)) return;
  }
  report(state, sum, d);
  std::error_code ec;
  fs::remove_all(data, ec);
}
BENCHMARK(BM_ExtractFirstRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The complete folder the verifying run and the store work on, extracted on first use.
const std::string& complete_folder(disc& d) {
  static const std::string data = [&] {
    std::string path = d.dir.file("complete").string();
    return extract_into(d, path) >= 0 ? path : std::string();
  }();
  return data;
}

void BM_ExtractVerifyOnly(benchmark::State& state) {
  if (!ready(state)) return;
  disc& d = brc_bench::made_once<disc>();
  const std::string& data = complete_folder(d);
  if (data.empty()) {
    state.SkipWithError("the first extraction failed");
    return;
  }
  totals sum;
  for (auto _ : state)
    if (!timed_run(state, d, data, sum)) return;
  report(state, sum, d);
}
BENCHMARK(BM_ExtractVerifyOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The store over a folder whose files all carry the times the manifest recorded: it should cost
// about one stat per file (the counter "vs_stats" is its time / that of the stats alone).
void BM_StoreOpenMatchingTimes(benchmark::State& state) {
  disc& d = brc_bench::made_once<disc>();
  if (!d.error.empty()) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  const std::string& data = complete_folder(d);
  if (data.empty()) {
    state.SkipWithError("the first extraction failed");
    return;
  }
  const release* r = d.tr->get();
  char folder[1024];
  assets_dir(folder, sizeof folder, data.c_str(), r);
  brc_bench::versus v;
  for (auto _ : state) {
    auto start = bench_clock::now();
    asset_store* store = nullptr;
    const int rc = asset_store_open(&store, data.c_str(), r, nullptr);
    asset_store_close(store);
    const double t = seconds_since(start);
    if (rc != 0) {
      state.SkipWithError("the store did not open");
      return;
    }
    state.SetIterationTime(t);

    start = bench_clock::now();
    for (uint64_t i = 0; i < r->count; ++i) {
      uint64_t size = 0;
      int64_t mtime = 0;
      benchmark::DoNotOptimize(fs_stat((std::string(folder) + r->items[i].name).c_str(), &size, &mtime));
    }
    v.add(t, seconds_since(start));
  }
  state.counters["files"] = double(r->count);
  state.counters["stats_us"] = v.base / double(state.iterations()) * 1e6;
  state.counters["vs_stats"] = v.ratio();
}
BENCHMARK(BM_StoreOpenMatchingTimes)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// ---- Beside xorriso ------------------------------------------------------------------------------------

// A release laid out as the game's discs are: the large archive and its table, the boot file, the IOP
// image and modules, and movies and sound banks, 58 files in all (SYSTEM.CNF and the boot file are
// added by the fixture).
struct game_shaped_disc {
  brc_test::temp_dir dir;
  std::unique_ptr<brc_test::test_release> tr;
  std::string iso, error;
  uint64_t bytes = 0;

  game_shaped_disc() {
    try {
      brc_test::test_release_options layout;
      layout.boot_size = 7844099;
      uint32_t seed = 100;
      auto add = [&](const std::string& name, std::size_t size) {
        layout.files.push_back({name, pattern(size, ++seed)});
      };
      add("CDDATA.BIN", std::size_t(400) << 20);
      add("CDDATA.TBL", 14324);
      add("IOPRP250.IMG", 264897);
      const std::size_t modules[] = {35456, 90533, 43861, 7353, 6161, 25317};
      const char* const module_names[] = {"SNDRV.IRX", "MCMAN.IRX", "PADMAN.IRX", "MCSERV.IRX", "SIO2MAN.IRX",
                                          "LIBSD.IRX"};
      for (int i = 0; i < 6; ++i) add(module_names[i], modules[i]);
      char name[32];
      for (int i = 0; i < 24; ++i) {
        std::snprintf(name, sizeof name, "MOV_%02d.PSS", i);
        add(name, 5800000 + std::size_t(i) * 37000);
      }
      for (int i = 0; i < 23; ++i) {
        std::snprintf(name, sizeof name, "SE_%02d.BD", i);
        add(name, 20000 + std::size_t(i) * 8123);
      }
      tr = std::make_unique<brc_test::test_release>(dir.file("game.iso"), std::move(layout));
      fs::remove_all(dir.file("game.iso.tree"));
      iso = tr->iso().string();
      for (uint64_t i = 0; i < tr->get()->count; ++i) bytes += tr->get()->items[i].size;
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
};

// Seconds of a shell command, or a negative value when it failed.
double timed_command(const std::string& command) {
  const auto start = bench_clock::now();
  const bool ok = brc_bench::run_quiet(command);
  const double t = seconds_since(start);
  return ok ? t : -1;
}

// Every iteration starts from empty folders with nothing waiting to be written, then times our first
// extraction, `xorriso -osirrox` of the same image and the `sync` after it. Counters: xorriso_s and
// xorriso_sync_s (xorriso, and xorriso with the sync), speed_vs_xorriso_sync (their time over ours;
// goal at least 1.0) and speed_vs_xorriso (plain xorriso's time over ours). `sync` covers the whole
// system, so it also waits for what other programs wrote: the figure is kinder to us on a busy machine.
void BM_ExtractBesideXorriso(benchmark::State& state) {
  game_shaped_disc& d = brc_bench::made_once<game_shaped_disc>();
  if (!d.error.empty()) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  if (!brc_test::have_tool("xorriso")) {
    state.SkipWithError("xorriso is not installed");
    return;
  }
  const std::string ours = d.dir.file("ours").string(), theirs = d.dir.file("xorriso").string();
  const std::string xorriso = "xorriso -osirrox on -indev " + brc_test::quote(d.iso) + " -extract / " +
                              brc_test::quote(theirs) + " >/dev/null 2>&1";
  double ours_s = 0, plain_s = 0, synced_s = 0;
  for (auto _ : state) {
    std::error_code ec;
    fs::remove_all(ours, ec);
    fs::remove_all(theirs, ec);
    brc_bench::run_quiet("sync");
    const double t = [&] {
      const auto start = bench_clock::now();
      assets_result result;
      const int rc = assets_extract(d.iso.c_str(), ours.c_str(), &result, nullptr, d.tr->table());
      return rc == 0 ? seconds_since(start) : -1;
    }();
    brc_bench::run_quiet("sync");
    const double x = timed_command(xorriso);
    const double y = timed_command("sync");
    if (t < 0 || x < 0 || y < 0) {
      state.SkipWithError("our extraction, xorriso or sync failed");
      return;
    }
    state.SetIterationTime(t);
    ours_s += t;
    plain_s += x;
    synced_s += x + y;
  }
  const double n = double(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.bytes));
  state.counters["files"] = double(d.tr->get()->count);
  state.counters["xorriso_s"] = plain_s / n;
  state.counters["xorriso_sync_s"] = synced_s / n;
  state.counters["speed_vs_xorriso"] = plain_s / ours_s;
  state.counters["speed_vs_xorriso_sync"] = synced_s / ours_s;
  std::error_code ec;
  fs::remove_all(ours, ec);
  fs::remove_all(theirs, ec);
}
BENCHMARK(BM_ExtractBesideXorriso)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// The English text's substitution hook on the draw layer's texture-cache misses: a field of 300
// textures, each uploaded with new pixels and drawn as a sprite (so every one misses the cache),
// interpreted with the hook installed over 2,000 bound pictures of which none matches, beside the same
// field on a stream without a hook. The iteration time is the hooked field's; "slower_than_no_hook" is
// its total over the plain field's (the goal is at most 1.05), "best_ratio" the same for the fastest
// field of each, and "median_ratio" the median of the fields' own ratios, which bursts of other work
// on a shared machine disturb least.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/gif_writer.h"
#include "host/common/le.h"
#include "host/gs/dl_stream.h"
#include "host/gs/dl_tex.h"
#include "host/overlay/bind.h"
#include "host/overlay/draw_text.h"
#include "testing/disc_kit.h"

namespace {

using bytes = std::vector<uint8_t>;
using brc_bench::bench_clock;
using brc_bench::seconds;
using writer = brc_bench::gif_writer;
using brc_bench::xyz;

constexpr uint32_t MISSES = 300;   // textures a field
constexpr uint32_t ENTRIES = 2000;  // bound pictures of the English text
constexpr uint32_t SIDE = 32;       // each texture: 32 x 32 PSMT8
constexpr uint32_t TEX_BYTES = SIDE * SIDE;
constexpr uint32_t SETUP_AT = 0x0000, TEXT_AT = 0x1000, LIST_AT = 0x2000;
constexpr uint32_t TBP = 0x2400, CBP = 0x2800;

// The field's packets in a made-up EE memory, and where each texture's pixels lie in it so that a
// field can give every texture new pixels.
struct field {
  bytes ram = bytes(0x800000);
  std::vector<uint32_t> pixels_at;
  field() {
    brc_bench::setup_packet(ram, SETUP_AT);
    brc_bench::text_packet(ram, TEXT_AT);

    writer list{ram, LIST_AT + 16};
    bytes palette(256 * 4);
    for (uint32_t k = 0; k < 256; ++k) le_put_u32(&palette[4 * k], k * 0x10101 | 0x80000000);
    list.transfer(GS_PSMCT32, CBP, 1, 16, 16);
    list.image(palette);
    bytes texels(TEX_BYTES);
    const uint64_t tex0 = TBP | uint64_t(1) << 14 | uint64_t(GS_PSMT8) << 20 | uint64_t(5) << 26 |
                          uint64_t(5) << 30 | uint64_t(1) << 34 | uint64_t(1) << 35 | uint64_t(CBP) << 37 |
                          uint64_t(1) << 61;
    for (uint32_t t = 0; t < MISSES; ++t) {
      for (uint32_t i = 0; i < TEX_BYTES; ++i) texels[i] = uint8_t(i * 7 + t);
      le_put_u16(&texels[8], uint16_t(t));  // no two alike (the first eight bytes tell the field)
      list.transfer(GS_PSMT8, TBP, 1, SIDE, SIDE);
      pixels_at.push_back(list.at + 16);  // after the IMAGE tag
      list.image(texels);
      const uint32_t x = t * 37 % 600, y = t * 23 % 400;
      list.ad_tag(7);
      list.ad(GS_PRIM, 0x116);
      list.ad(GS_TEX0_1, tex0);
      list.ad(GS_RGBAQ, 0x80808080);
      list.ad(GS_UV, 0);
      list.ad(GS_XYZ2, xyz(x, y));
      list.ad(GS_UV, uint64_t(SIDE * 16) | uint64_t(SIDE * 16) << 16);
      list.ad(GS_XYZ2, xyz(x + SIDE, y + SIDE));
    }
    const uint32_t qwc = (list.at - LIST_AT - 16) / 16;
    writer head{ram, LIST_AT};
    head.qw(uint64_t(qwc) | uint64_t(DMA_END) << 28, 0);
  }
  // New pixels for every texture: the field number in its first eight bytes.
  void renew(uint64_t n) {
    for (uint32_t at : pixels_at) le_put_u64(&ram[at], n);
  }
  void send(dl_stream* s) const {
    const dma_view view{ram, {}, nullptr};
    dl_stream_send(s, view, SETUP_AT, DL_TAG_SETUP);
    dl_stream_send(s, view, LIST_AT, DL_TAG_LIST);
    dl_stream_send(s, view, TEXT_AT, DL_TAG_TEXT);
    // Keep the cache at one field's textures, as a run that renders nothing does.
    const dl_frame* f = dl_stream_frame(s);
    if (f) dl_tex_evict(dl_stream_textures(s), int32_t(f->number), 1);
  }
};

// An English text of ENTRIES entries bound to as many 16 x 16 pictures of game file 0 (paths
// 000-000 .. 001-999), none of them a texture of the field.
struct english {
  brc_test::temp_dir dir;
  bytes file;
  tl_text* text = nullptr;
  static int read(void* user, uint32_t lsn, uint32_t count, void* out) {
    const bytes& f = *static_cast<const bytes*>(user);
    const uint64_t at = uint64_t(lsn) * TL_SECTOR, n = uint64_t(count) * TL_SECTOR;
    if (at + n > f.size()) return -1;
    std::memcpy(out, f.data() + at, n);
    return 0;
  }
  english() {
    constexpr uint32_t HALF = ENTRIES / 2, PICTURE = TL_PICTURE_HEADER + 256;
    auto put32 = [](bytes& b, uint32_t v) {
      b.resize(b.size() + 4);
      le_put_u32(&b[b.size() - 4], v);
    };
    // Two tables of HALF offsets, each followed by its pictures.
    const uint32_t table = 4 * HALF + 4, half = table + HALF * PICTURE;
    put32(file, 12);
    put32(file, 12 + half);
    put32(file, 0xFFFFFFFFu);
    for (uint32_t h = 0; h < 2; ++h) {
      for (uint32_t k = 0; k < HALF; ++k) put32(file, table + k * PICTURE);
      put32(file, 0xFFFFFFFFu);
      for (uint32_t k = 0; k < HALF; ++k) {
        const bytes head = {uint8_t(TL_PSMT8), 0x0F, 16, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        file.insert(file.end(), head.begin(), head.end());
        put32(file, h * HALF + k);  // every picture differs from the others
        for (uint32_t i = 4; i < 256; ++i) file.push_back(uint8_t(i * 3));
      }
    }
    file.resize((file.size() / TL_SECTOR + 1) * TL_SECTOR);
    std::string main = "brc-lang 1\nlang en\n[all]\nreleases KR JP\nfile 0\n";
    char line[32];
    for (uint32_t e = 0; e < ENTRIES; ++e) {
      std::snprintf(line, sizeof line, "%03u-%03u Text\n", e / HALF, e % HALF);
      main += line;
    }
    brc_test::write_file(dir.file("main.lang"), main);
    char msg[512] = "";
    text = tl_open(BRC_RELEASE_VALUE, dir.file("main.lang").c_str(), nullptr, msg, sizeof msg);
    if (!text) return;
    std::vector<tl_file_row> rows(TL_TABLE_ROWS, tl_file_row{0, 0});
    rows[1] = {uint32_t(file.size() / TL_SECTOR), 0};
    if (tl_bind(text, &english::read, &file, 0, rows.data(), 1, nullptr) != int(ENTRIES)) {
      tl_free(text);
      text = nullptr;
    }
  }
  ~english() { tl_free(text); }
};

void BM_OverlayHookOnMisses(benchmark::State& state) {
  english& en = brc_bench::made_once<english>();
  if (!en.text) {
    state.SkipWithError("the English text did not bind its 2,000 pictures");
    return;
  }
  field& f = brc_bench::made_once<field>();
  dl_stream* hooked = dl_stream_new();
  dl_stream* plain = dl_stream_new();
  text_subst subst{nullptr, en.text, true};
  set_subst(hooked, &subst);
  uint64_t n = 0;
  for (int i = 0; i < 3; ++i) {  // both frames' arrays grown
    f.renew(++n);
    f.send(hooked);
    f.send(plain);
  }
  const uint64_t misses_before = dl_stream_stats(hooked)->tex_new;
  brc_bench::versus times;
  std::vector<double> ratios;
  ratios.reserve(1 << 16);
  for (auto _ : state) {
    f.renew(++n);
    // The two take turns going first, so neither always finds the caches warm.
    const bool hooked_first = n % 2 == 0;
    const auto t0 = bench_clock::now();
    f.send(hooked_first ? hooked : plain);
    const auto t1 = bench_clock::now();
    f.send(hooked_first ? plain : hooked);
    const auto t2 = bench_clock::now();
    const double a = seconds(t0, t1), b = seconds(t1, t2);
    times.add(hooked_first ? a : b, hooked_first ? b : a);
    if (ratios.size() < ratios.capacity()) ratios.push_back(hooked_first ? a / b : b / a);
    state.SetIterationTime(hooked_first ? a : b);
  }
  const uint64_t misses = dl_stream_stats(hooked)->tex_new - misses_before;
  if (misses != uint64_t(state.iterations()) * MISSES)
    state.SkipWithError("a texture of the field did not miss the cache");
  state.counters["misses_per_field"] = double(misses) / double(state.iterations());
  state.counters["slower_than_no_hook"] = times.ratio();
  state.counters["best_ratio"] = times.ratio_best();
  if (!ratios.empty()) {
    std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
  }
  dl_stream_free(hooked);
  dl_stream_free(plain);
}
BENCHMARK(BM_OverlayHookOnMisses)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

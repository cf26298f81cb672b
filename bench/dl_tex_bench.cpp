// Texture uploads, the texture cache and decoding, in a field shaped like the game's: the set-up
// packet's clear, a draw list that uploads 40 textures of 256x256 PSMT8 with their 256-entry
// palettes (four texture places in GS memory, used in turn, as the game reuses its texture memory)
// and draws each once, and the text packet's copy that ends the frame.
// - BM_DlTexField/warm:0 (first field): the cache is emptied before each field, so all 40 textures are decoded.
// - BM_DlTexField/warm:1 (next fields): the same field again: every texture is a cache hit on its upload's hash.
// - BM_DlTexHitVsDecode: one lookup of such a texture, taken from its upload, that decodes it into
//   a new cache entry, against lookups that find it (the memo of the last lookup cleared, as a
//   change of texture does), in the same iterations. hit_vs_decode is a hit's share of a decode.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/gif_writer.h"
#include "host/common/le.h"
#include "host/gs/dl_internal.h"
#include "host/gs/dl_stream.h"

namespace {

using bytes = std::vector<uint8_t>;

constexpr uint32_t TEXTURES = 40;
constexpr uint32_t SIDE = 256;
constexpr uint32_t PLACES = 4;
constexpr uint32_t TEX_AT = 0x2300;                    // past the two framebuffers
constexpr uint32_t TEX_BLOCKS = SIDE * SIDE / 256;     // 256 blocks a texture
constexpr uint32_t CLUT_AT = TEX_AT + PLACES * TEX_BLOCKS;
constexpr uint32_t SETUP_AT = 0x0000, TEXT_AT = 0x1000, LIST_AT = 0x2000;
constexpr uint32_t RAM_SIZE = 4u << 20;

using writer = brc_bench::gif_writer;
using brc_bench::xyz;

uint64_t tex0_of(uint32_t place) {
  const uint64_t cbp = CLUT_AT + place * 4;
  return (TEX_AT + place * TEX_BLOCKS) | uint64_t(SIDE / 64) << 14 | uint64_t(GS_PSMT8) << 20 |
         uint64_t(8) << 26 | uint64_t(8) << 30 | uint64_t(1) << 34 | cbp << 37 | uint64_t(1) << 61;
}

struct tex_field {
  bytes ram = bytes(RAM_SIZE);

  tex_field() {
    writer setup{ram, SETUP_AT};
    setup.qw(uint64_t(8) | uint64_t(DMA_END) << 28, 0);
    setup.ad_tag(7);
    setup.ad(GS_FRAME_1, 0xA008C);
    setup.ad(GS_SCISSOR_1, 0x01BF0000027F0000);
    setup.ad(GS_ALPHA_1, 0x80000000A8);
    setup.ad(GS_PRIM, 0x46);
    setup.ad(GS_RGBAQ, 0x80000000);
    setup.ad(GS_XYZ2, xyz(0, 0));
    setup.ad(GS_XYZ2, xyz(640, 448));

    writer text{ram, TEXT_AT};
    text.qw(uint64_t(5) | uint64_t(DMA_END) << 28, 0);
    text.ad_tag(4);
    text.ad(GS_BITBLTBUF, 0xA0000000A1180);
    text.ad(GS_TRXPOS, 0);
    text.ad(GS_TRXREG, uint64_t(448) << 32 | 640);
    text.ad(GS_TRXDIR, 2);

    // One cnt tag a texture: its upload, its palette's upload, TEX0 (loading the palette) and a sprite.
    writer list{ram, LIST_AT};
    bytes texels(SIDE * SIDE), palette(256 * 4);
    for (uint32_t t = 0; t < TEXTURES; ++t) {
      uint32_t v = t * 2654435761u + 1;
      for (uint8_t& b : texels) b = uint8_t((v = v * 1103515245u + 12345u) >> 16);
      for (uint32_t k = 0; k < 256; ++k) le_put_u32(&palette[4 * k], (k * 0x10101 + t) | 0x80000000);
      const uint32_t place = t % PLACES;
      const uint32_t tag_at = list.at;
      list.qw(0, 0);
      list.transfer(GS_PSMT8, TEX_AT + place * TEX_BLOCKS, SIDE / 64, SIDE, SIDE);
      list.image(texels);
      list.transfer(GS_PSMCT32, CLUT_AT + place * 4, 1, 16, 16);
      list.image(palette);
      list.ad_tag(7);
      list.ad(GS_TEX0_1, tex0_of(place));
      list.ad(GS_PRIM, 0x156);  // sprite, textured, blended, UV
      list.ad(GS_UV, 0);
      const uint32_t x = t * 37 % 384, y = t * 23 % 192;
      list.ad(GS_XYZ2, xyz(x, y));
      list.ad(GS_UV, uint64_t(SIDE * 16) | uint64_t(SIDE * 16) << 16);
      list.ad(GS_XYZ2, xyz(x + SIDE, y + SIDE));
      list.ad(GS_RGBAQ, 0x80808080);
      const uint32_t qwc = (list.at - tag_at) / 16 - 1;
      le_put_u64(&ram[tag_at], uint64_t(qwc) | uint64_t(DMA_CNT) << 28);
    }
    list.qw(uint64_t(DMA_END) << 28, 0);
  }

  void run(dl_stream* s) const {
    const dma_view view{ram, {}, nullptr};
    dl_stream_send(s, view, SETUP_AT, DL_TAG_SETUP);
    dl_stream_send(s, view, LIST_AT, DL_TAG_LIST);
    dl_stream_send(s, view, TEXT_AT, DL_TAG_TEXT);
  }
};

void empty_cache(dl_stream* s) {
  dl_tex_free(dl_stream_textures(s));
  dl_tex_init(dl_stream_textures(s));
}

void BM_DlTexField(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  const tex_field f;
  dl_stream* s = dl_stream_new();
  if (!s) {
    state.SkipWithError("dl_stream_new failed");
    return;
  }
  for (int i = 0; i < 3; ++i) f.run(s);  // lists, arrays and surfaces at their size
  const dl_stats before = *dl_stream_stats(s);
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      empty_cache(s);
      state.ResumeTiming();
    }
    f.run(s);
  }
  const dl_stats& after = *dl_stream_stats(s);
  const double fields = double(state.iterations());
  state.counters["decoded_per_field"] = double(after.tex_new - before.tex_new) / fields;
  state.counters["from_uploads_per_field"] = double(after.tex_from_uploads - before.tex_from_uploads) / fields;
  state.counters["upload_MB_per_field"] = double(after.upload_bytes - before.upload_bytes) / fields / 1e6;
  state.counters["blocks_written_per_field"] =
      double(after.blocks_written_on_read - before.blocks_written_on_read) / fields;
  if (after.tex_from_memory != before.tex_from_memory || after.unsupported != 0)
    state.SkipWithError("the field did not take its textures from its uploads");
  dl_stream_free(s);
}
BENCHMARK(BM_DlTexField)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Lookups of one texture whose upload arrived in the current frame: each iteration times one that
// decodes it into a new entry (the cache emptied first, untimed) and HITS that find it.
void BM_DlTexHitVsDecode(benchmark::State& state) {
  constexpr int HITS = 1000;
  using clock = std::chrono::steady_clock;
  const tex_field f;
  dl_stream* s = dl_stream_new();
  if (!s) {
    state.SkipWithError("dl_stream_new failed");
    return;
  }
  f.run(s);
  // A frame begun, and the field's first cnt tag made its last: the first texture's upload and use.
  const dma_view view{f.ram, {}, nullptr};
  dl_stream_send(s, view, SETUP_AT, DL_TAG_SETUP);
  bytes one(f.ram.begin(), f.ram.end());
  le_put_u64(&one[LIST_AT], (le_u64(&one[LIST_AT]) & ~(uint64_t(7) << 28)) | uint64_t(DMA_END) << 28);
  dl_stream_send(s, {one, {}, nullptr}, LIST_AT, DL_TAG_LIST);

  dl_detail::tex_ref ref{};
  const uint64_t from_uploads = s->stats.tex_from_uploads, decoded = s->stats.tex_new;
  double decode_s = 0, hit_s = 0;
  for (auto _ : state) {
    empty_cache(s);
    s->tex.entry = -1;  // the memo forgotten, as when the primitive before used another texture
    const auto t0 = clock::now();
    dl_detail::tex_lookup(*s, 0, 0x6C00, 0x7900, ref);
    benchmark::DoNotOptimize(ref);
    const auto t1 = clock::now();
    for (int i = 0; i < HITS; ++i) {
      s->tex.entry = -1;
      dl_detail::tex_lookup(*s, 0, 0x6C00, 0x7900, ref);
      benchmark::DoNotOptimize(ref);
    }
    const auto t2 = clock::now();
    decode_s += std::chrono::duration<double>(t1 - t0).count();
    hit_s += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  const double n = double(state.iterations());
  state.counters["decode_us"] = decode_s / n * 1e6;
  state.counters["hit_ns"] = hit_s / (n * HITS) * 1e9;
  state.counters["hit_vs_decode"] = hit_s / HITS / decode_s;
  const uint64_t n_iter = uint64_t(state.iterations());
  if (s->stats.tex_new - decoded != n_iter ||
      s->stats.tex_from_uploads - from_uploads != n_iter * (HITS + 1))
    state.SkipWithError("the lookups did not decode once and then hit, from the upload");
  dl_stream_free(s);
}
BENCHMARK(BM_DlTexHitVsDecode)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

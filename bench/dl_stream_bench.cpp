// The draw layer's interpretation of whole fields as the game sends them: the set-up packet with the
// full-screen clear, a draw list of 1,200 chunks (the game's maximum) sent as one refs tag per chunk,
// and the text packet's copy that ends the frame. Reported: fields per second, and the allocations
// made per field once the frame arrays, surfaces and textures exist (counted by replacing the global
// operator new for this program).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/bench_util.h"
#include "bench/gif_writer.h"
#include "host/common/le.h"
#include "host/gs/dl_stream.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

uint64_t brc_bench::allocations() { return g_allocations.load(std::memory_order_relaxed); }

// Every allocation of the program goes through here (plain, array and nothrow forms); every delete
// releases with free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // free() is the pair of the malloc() here
#endif
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using bytes = std::vector<uint8_t>;

// Where the field's packets lie in the fake guest RAM.
constexpr uint32_t SETUP_AT = 0x0000, TEXT_AT = 0x1000, LIST_AT = 0x2000, CHUNKS_AT = 0x10000;
constexpr uint32_t RAM_SIZE = 0x60000;
constexpr uint32_t CHUNKS = 1200;
constexpr uint32_t TEXTURES = 16;
constexpr uint32_t TEX_BASE = 0x2400;  // past the two framebuffers; 64 blocks a 64x64 texture

using writer = brc_bench::gif_writer;
using brc_bench::xyz;

// TEX0 of texture t: 64x64, 32-bit, or 8-bit with its palette loaded on every use (as the game does).
uint64_t tex0_of(uint32_t t) {
  const uint64_t base = TEX_BASE + t * 64;
  const uint64_t common =
      base | uint64_t(1) << 14 | uint64_t(6) << 26 | uint64_t(6) << 30 | uint64_t(1) << 34;
  if (t % 4 != 3) return common;
  const uint64_t cbp = TEX_BASE + TEXTURES * 64 + t * 4;
  return common | uint64_t(GS_PSMT8) << 20 | cbp << 37 | uint64_t(1) << 61;
}

// A field: `textured` false for untextured strips only; true for a third each of untextured strips,
// textured strips and textured sprites, the textured ones changing texture every `run` chunks (a
// quarter of the textures have palettes, loaded again by every chunk that uses them, as the game's
// TEX0 words ask).
struct field {
  bytes ram = bytes(RAM_SIZE);
  uint64_t prims = 0;

  field(bool textured, uint32_t run) {
    brc_bench::setup_packet(ram, SETUP_AT);
    brc_bench::text_packet(ram, TEXT_AT);

    writer list{ram, LIST_AT};
    writer chunk{ram, CHUNKS_AT};
    uint32_t seed = 12345;
    auto rnd = [&](uint32_t n) {
      seed = seed * 1103515245 + 12345;
      return (seed >> 8) % n;
    };
    for (uint32_t i = 0; i < CHUNKS; ++i) {
      const uint32_t first = chunk.at;
      const uint32_t x = rnd(560), y = rnd(380);
      const uint32_t kind = textured ? i % 3 : 0;
      const uint64_t blend = 0x8000000044;
      if (kind == 0) {  // untextured strip of four vertices
        chunk.qw(0x1000000000000002, GIF_AD);
        chunk.ad(GS_ALPHA_1, blend);
        chunk.ad(GS_PRIM, 0x14C);
        chunk.qw(4 | 0x2400000000000000, 0x51);
        for (uint32_t v = 0; v < 4; ++v) chunk.qw(0x80402010 + v, xyz(x + (v & 1) * 64, y + (v >> 1) * 48));
        prims += 2;
      } else {
        const uint64_t tex0 = tex0_of((i / run) % TEXTURES);
        if (kind == 1) {  // textured strip of four vertices
          chunk.qw(15 | 0x1000000000000000, GIF_AD);
          chunk.ad(GS_TEX0_1, tex0);
          chunk.ad(GS_ALPHA_1, blend);
          chunk.ad(GS_PRIM, 0x15C);
          for (uint32_t v = 0; v < 4; ++v) {
            chunk.ad(GS_RGBAQ, 0x80808080);
            chunk.ad(GS_UV, uint64_t((v & 1) * 1024) | uint64_t((v >> 1) * 1024) << 16);
            chunk.ad(GS_XYZ2, xyz(x + (v & 1) * 64, y + (v >> 1) * 64));
          }
          prims += 2;
        } else {  // textured sprite
          chunk.qw(8 | 0x1000000000000000, GIF_AD);
          chunk.ad(GS_TEX0_1, tex0);
          chunk.ad(GS_ALPHA_1, blend);
          chunk.ad(GS_PRIM, 0x156);
          chunk.ad(GS_RGBAQ, 0x80808080);
          chunk.ad(GS_UV, 0);
          chunk.ad(GS_XYZ2, xyz(x, y));
          chunk.ad(GS_UV, uint64_t(1024) | uint64_t(1024) << 16);
          chunk.ad(GS_XYZ2, xyz(x + 64, y + 64));
          prims += 1;
        }
      }
      const uint32_t qwc = (chunk.at - first) / 16;
      list.qw(uint64_t(qwc) | uint64_t(DMA_REFS) << 28 | uint64_t(first) << 32, 0);
    }
    list.qw(uint64_t(DMA_END) << 28, 0);
    prims += 1;  // the clear
  }
};

void put_textures(dl_stream* s) {
  gs_local* mem = dl_stream_gs_mem(s);
  bytes texels(64 * 64 * 4), palette(256 * 4);
  for (uint32_t t = 0; t < TEXTURES; ++t) {
    for (uint32_t i = 0; i < 64 * 64; ++i) le_put_u32(&texels[4 * i], (i * 2654435761u + t) | 0x40000000);
    const bool t8 = tex0_of(t) >> 20 & 0x3F;
    gs_write_rect(mem, t8 ? GS_PSMT8 : GS_PSMCT32, TEX_BASE + t * 64, 1, 0, 0, 64, 64, texels);
    if (t8) {
      for (uint32_t k = 0; k < 256; ++k) le_put_u32(&palette[4 * k], (k * 0x10101 + t) | 0x80000000);
      gs_write_rect(mem, GS_PSMCT32, uint32_t(tex0_of(t) >> 37 & 0x3FFF), 1, 0, 0, 16, 16, palette);
    }
  }
}

void BM_DlStreamField(benchmark::State& state) {
  const bool textured = state.range(0) != 0;
  const field f(textured, uint32_t(std::max<int64_t>(state.range(1), 1)));
  dl_stream* s = dl_stream_new();
  if (!s) {
    state.SkipWithError("dl_stream_new failed");
    return;
  }
  put_textures(s);
  const dma_view view{f.ram, {}, nullptr};
  auto run_field = [&] {
    dl_stream_send(s, view, SETUP_AT, DL_TAG_SETUP);
    dl_stream_send(s, view, LIST_AT, DL_TAG_LIST);
    dl_stream_send(s, view, TEXT_AT, DL_TAG_TEXT);
  };
  for (int i = 0; i < 4; ++i) run_field();  // both frames' arrays grown, surfaces and textures made
  const uint64_t allocations = g_allocations.load();
  for (auto _ : state) {
    run_field();
    benchmark::DoNotOptimize(dl_stream_frame(s));
  }
  const uint64_t allocated = g_allocations.load() - allocations;
  const double fields = double(state.iterations());
  state.counters["fields_per_s"] = benchmark::Counter(fields, benchmark::Counter::kIsRate);
  state.counters["allocs_per_field"] = double(allocated) / fields;
  const dl_frame* frame = dl_stream_frame(s);
  state.counters["prims_per_field"] = double(f.prims);
  state.counters["batches_per_field"] = frame ? double(frame->batches.count) : 0;
  if (frame == nullptr || dl_stream_stats(s)->prims != (uint64_t(state.iterations()) + 4) * f.prims)
    state.SkipWithError("the field did not draw as built");
  dl_stream_free(s);
}
BENCHMARK(BM_DlStreamField)
    ->ArgNames({"textured", "run"})
    ->Args({0, 0})
    ->Args({1, 30})
    ->Args({1, 300})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

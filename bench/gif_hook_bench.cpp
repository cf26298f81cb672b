// What the GIF hook and the GS-recording reader add to the draw layer's own work.
//
// BM_GifHookSend: one send of the game's frame set-up packet through the Core host's sceDmaSend and
// `on_gif` (the packet named from handle_list, the view made of guest memory); baseline
// BM_GifHookDirect: the same send handed straight to `dl_stream_send` with its tag already known.
// BM_ReplayRecords: a GS recording of 4 MiB of GS memory and 20,000 GIF records (no vsyncs, so no
// GPU) played by `replay`; baseline BM_ReplayFromMemory: the same records given to `dl_stream_gif`
// from memory after the same 4 MiB copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/draw/rows/packets.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "host/app/gs_replay.h"
#include "host/common/le.h"
#include "host/core/guest.h"
#include "host/gs/gif_hook.h"
#include "testing/disc_kit.h"
#include "testing/host_kit.h"

namespace {

using bytes = std::vector<uint8_t>;

constexpr uint32_t REC = 0x100000, BUF = 0x200000;

// The game's set-up packet: FRAME, SCISSOR and ALPHA, then the full-screen clear sprite.
bytes setup_packet() {
  bytes p(7 * 16);
  auto qw = [&](uint32_t i, uint64_t lo, uint64_t hi) {
    le_put_u64(&p[i * 16], lo);
    le_put_u64(&p[i * 16 + 8], hi);
  };
  qw(0, 3 | uint64_t(1) << 60, GIF_AD);
  qw(1, 0xA008C, GS_FRAME_1);
  qw(2, 0x01BF0000027F0000, GS_SCISSOR_1);
  qw(3, 0x80000000A8, GS_ALPHA_1);
  qw(4, 0x4400000000000001, 0x5510);
  qw(5, 0x146, 0x80000000);
  qw(6, 0x79006C00, 0x95009400);
  return p;
}

struct hooked {
  brc_test::test_host t;
  dl_stream* s = dl_stream_new();
  gif_hook hook{&t.h, s, nullptr};
  FILE* log = t.h.log;
  hooked() {
    t.h.log = nullptr;  // the import's log line is not what is measured
    t.h.gif_cb = on_gif;
    t.h.gif_user = &hook;
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t rec = REC + 32 * k;
      ee_w32(&t.h, HandleList::packet.at(k).in(brc_sym_handle_list), rec);
      ee_w32(&t.h, PacketBuffer::buffer.at(0).in(rec), BUF + 0x10000 * k);
      ee_w32(&t.h, PacketBuffer::buffer.at(1).in(rec), BUF + 0x10000 * k + 0x8000);
    }
    const bytes p = setup_packet();
    uint8_t* m = ee_ptr(&t.h, BUF, uint32_t(p.size() + 16));
    le_put_u64(m, uint64_t(p.size() / 16) | uint64_t(DMA_END) << 28);
    le_put_u64(m + 8, 0);
    std::memcpy(m + 16, p.data(), p.size());
  }
  ~hooked() {
    t.h.log = log;
    dl_stream_free(s);
  }
};

void BM_GifHookSend(benchmark::State& state) {
  hooked h;
  for (auto _ : state) w2c_env_sceDmaSend(h.t.env(), 0x1000A000, BUF);
  state.counters["sends_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  if (h.s->tag != 0) state.SkipWithError("the send was not named packet 0");
}
BENCHMARK(BM_GifHookSend);

void BM_GifHookDirect(benchmark::State& state) {
  hooked h;
  dma_view view;
  view.ram = {ee_rptr(&h.t.h, 0, uint32_t(DMA_RAM_SIZE)), size_t(DMA_RAM_SIZE)};
  view.spr = {ee_rptr(&h.t.h, GIF_HOOK_SPR, uint32_t(DMA_SPR_SIZE)), size_t(DMA_SPR_SIZE)};
  view.priv = h.t.h.mem + GIF_HOOK_PRIV;
  for (auto _ : state) dl_stream_send(h.s, view, BUF, 0);
  state.counters["sends_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GifHookDirect);

constexpr uint32_t RECORDS = 20000;

// The records: set-up packets, each cut into two records (the GIF path carries over).
bytes record_stream(std::vector<bytes>* chunks) {
  const bytes p = setup_packet();
  const bytes a(p.begin(), p.begin() + 64), b(p.begin() + 64, p.end());
  bytes out;
  for (uint32_t i = 0; i < RECORDS; ++i) {
    const bytes& d = i % 2 ? b : a;
    const uint8_t h[8] = {BRCR_GIF, BRCR_PATH3, 0, 0, uint8_t(d.size()), 0, 0, 0};
    out.insert(out.end(), h, h + 8);
    out.insert(out.end(), d.begin(), d.end());
    if (chunks) chunks->push_back(d);
  }
  return out;
}

void BM_ReplayRecords(benchmark::State& state) {
  brc_test::temp_dir dir;
  bytes file = {'B', 'R', 'C', 'R', 1, 0, 0, 0};
  file.resize(8 + GS_MEM_SIZE);
  const bytes records = record_stream(nullptr);
  file.insert(file.end(), records.begin(), records.end());
  const std::string path = dir.file("rec.brcr").string();
  brc_test::write_file(path, file);
  dl_stream* s = dl_stream_new();
  for (auto _ : state)
    if (replay(path.c_str(), s, nullptr, dir.path().string().c_str(), nullptr) != 0) state.SkipWithError("replay failed");
  state.counters["records_per_s"] =
      benchmark::Counter(double(state.iterations()) * RECORDS, benchmark::Counter::kIsRate);
  dl_stream_free(s);
}
BENCHMARK(BM_ReplayRecords)->Unit(benchmark::kMillisecond);

void BM_ReplayFromMemory(benchmark::State& state) {
  std::vector<bytes> chunks;
  record_stream(&chunks);
  const bytes mem(GS_MEM_SIZE);
  dl_stream* s = dl_stream_new();
  for (auto _ : state) {
    std::memcpy(dl_stream_gs_mem(s)->bytes.get(), mem.data(), GS_MEM_SIZE);
    for (const bytes& d : chunks) dl_stream_gif(s, d, uint32_t(d.size() / 16), DL_TAG_REPLAY);
  }
  state.counters["records_per_s"] =
      benchmark::Counter(double(state.iterations()) * RECORDS, benchmark::Counter::kIsRate);
  dl_stream_free(s);
}
BENCHMARK(BM_ReplayFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace

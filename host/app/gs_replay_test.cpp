// GS recordings: the file's checks without a GPU, then a small recording made here played for real
// (Vulkan; lavapipe on the build machine, offscreen) into PNG files whose pixels are checked.
#include "host/app/gs_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "host/gs/dl_kit.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/gpu_device.h"
#include "testing/gpu_renderer.h"
#include "testing/stored_png.h"


namespace gs_replay_test {

using brc_test::bytes;
using brc_test::pattern;
using namespace dl_detail;
using namespace dl_test;
namespace fs = std::filesystem;

// A GS recording as the tests write it.
struct brcr {
  bytes b;
  explicit brcr(const bytes& gs_memory, uint8_t version = 1) : b(BRCR_HEADER + gs_memory.size()) {
    const uint8_t head[BRCR_HEADER] = {'B', 'R', 'C', 'R', version, 0, 0, 0};
    std::copy(head, head + BRCR_HEADER, b.begin());
    std::copy(gs_memory.begin(), gs_memory.end(), b.begin() + BRCR_HEADER);
  }
  brcr& record(uint8_t type, uint8_t path, const bytes& data) {
    header(type, path, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return *this;
  }
  brcr& gif(const packet& p) { return record(BRCR_GIF, BRCR_PATH3, p.b); }
  brcr& header(uint8_t type, uint8_t path, uint32_t size) {
    const uint8_t h[8] = {type, path, 0xAB, 0xCD, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                          uint8_t(size >> 24)};
    b.insert(b.end(), h, h + 8);
    return *this;
  }
  // A vsync: any type but 1 and 3; its size field means nothing.
  brcr& vsync(uint8_t type = 0) { return header(type, 0, 0xFFFFFFFF); }
};

// The registers of a type-3 record: the stream's defaults with some changes.
bytes regs_record(const dl_stream* s, uint64_t pmode, uint64_t display1, uint64_t bgcolor) {
  bytes r = pattern(BRCR_REGS_SIZE, 4);
  std::memcpy(r.data(), s->priv, DMA_PRIV_SIZE);
  le_put_u64(&r[GS_PRIV_PMODE], pmode);
  le_put_u64(&r[GS_PRIV_DISPLAY1], display1);
  le_put_u64(&r[GS_PRIV_BGCOLOR], bgcolor);
  return r;
}

struct replay_run {
  int result;
  std::string err;
};

class GsReplay : public testing::Test {
 protected:
  brc_test::temp_dir dir;
  stream_ptr s{dl_stream_new()};
  std::string out = dir.file("out").string();
  std::string file = dir.file("rec.brcr").string();

  void SetUp() override {
    ASSERT_NE(s, nullptr);
    fs::create_directories(out);
  }
  replay_run play(const bytes& b, dl_gpu* gpu = nullptr, uint8_t* pixels = nullptr, const std::string& folder = {}) {
    brc_test::write_file(file, b);
    replay_run r{};
    r.err = brc_test::stderr_of(
        [&] { r.result = replay(file.c_str(), s.get(), gpu, (folder.empty() ? out : folder).c_str(), pixels); });
    return r;
  }
  size_t pictures() const { return size_t(std::distance(fs::directory_iterator(out), fs::directory_iterator{})); }
};

// ---- The file, without pictures ------------------------------------------------------------------

TEST_F(GsReplay, RecordsReachTheStream) {
  const bytes mem = pattern(GS_MEM_SIZE, 1);
  const bytes regs = regs_record(s.get(), 0xFF25, 0x1BF95F0183227C, 0x804020);
  packet ignored;
  ignored.ad({{GS_PRIM, PRIM_SPRITE}});
  packet drawn;
  sprite(drawn, PRIM_SPRITE, rgba(1, 2, 3, 0x80), xy(0, 0), xy(8, 8));
  brcr r(mem, 2);
  r.vsync(2)                                      // before any frame: nothing to write
      .record(BRCR_REGS, 0, regs)                 // the privileged registers
      .record(BRCR_REGS, 0, pattern(240, 9))      // another size: passed over
      .record(BRCR_GIF, 2, ignored.b)             // another path: passed over
      .gif(drawn);
  const replay_run run = play(r.b);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(std::memcmp(s->gs.bytes.get(), mem.data(), GS_MEM_SIZE), 0);
  EXPECT_EQ(std::memcmp(s->priv, regs.data(), DMA_PRIV_SIZE), 0);
  EXPECT_EQ(s->stats.sends, 1u);
  EXPECT_EQ(s->stats.prims, 1u);
  EXPECT_EQ(s->tag, DL_TAG_REPLAY);
  EXPECT_EQ(pictures(), 0u);
}

// Headers are checked; sizes are checked against the file before use, and a file cut short names
// where it stops.
TEST_F(GsReplay, BadAndTruncatedFiles) {
  const bytes mem(GS_MEM_SIZE, 0);
  const bytes good = brcr(mem).gif(clear_packet(0x80FFFFFF)).vsync().b;
  const size_t records = BRCR_HEADER + GS_MEM_SIZE;  // where the records start
  auto cut = [&](size_t n) { return bytes(good.begin(), good.begin() + ptrdiff_t(n)); };
  auto edit = [&](size_t at, uint8_t v) {
    bytes b = good;
    b[at] = v;
    return b;
  };
  const std::string not_replay = "brc: " + file + " is not a replay file\n";
  const struct {
    const char* name;
    bytes b;
    int result;
    std::string err;  // all of standard error
  } cases[] = {
      {"version 3", edit(4, 3), 1, not_replay},
      {"version 0", edit(4, 0), 1, not_replay},
      {"another magic", edit(0, 'b'), 1, not_replay},
      {"a padding byte not 0", edit(7, 1), 1, not_replay},
      {"an empty file", {}, 1,
       "brc: " + file + ": the recording stops inside its header (0 of 8 bytes)\n" + not_replay},
      {"cut in the header", cut(5), 1,
       "brc: " + file + ": the recording stops inside its header (5 of 8 bytes)\n" + not_replay},
      {"cut in the GS memory", cut(records - 1), 1,
       "brc: " + file + ": the recording stops inside its GS memory (4194303 of 4194304 bytes)\n" + not_replay},
      {"no records", cut(records), 0, ""},
      {"cut in a record header", cut(records + 3), 0,
       "brc: " + file + ": the recording stops inside a record header after vsync 0 (3 of 8 bytes)\n"},
      {"cut in a record's data", cut(good.size() - 9), 1,
       "brc: " + file + ": the recording stops inside the data of a type-1 record after vsync 0 (" +
           std::to_string(good.size() - 9 - records - 8) + " of " + std::to_string(good.size() - 8 - records - 8) +
           " bytes)\n"},
      {"a record's size beyond the file", brcr(mem).header(BRCR_REGS, 0, 0xFFFFFFF0).b, 1,
       "brc: " + file + ": the recording stops inside the data of a type-3 record after vsync 0 (0 of 4294967280 bytes)\n"},
      {"a vsync's size field is not a size", brcr(mem).vsync(2).vsync(0xFE).b, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const replay_run run = play(c.b);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.err, c.err);
    // Played by a stream that holds the GS memory: the same checks, messages and result.
    replay_run held{};
    held.err = brc_test::stderr_of([&] {
      held.result = replay_records_held(file.c_str(), s.get(), [](void*, dl_stream*, uint32_t) { return 0; }, nullptr);
    });
    EXPECT_EQ(held.result, c.result);
    EXPECT_EQ(held.err, c.err);
  }
}

// What each vsync of a play saw: its number, and the last finished frame's vertex and batch counts.
struct vsyncs_seen {
  std::vector<std::array<uint64_t, 3>> seen;
  static int note(void* user, dl_stream* s, uint32_t n) {
    const dl_frame* f = dl_stream_frame(s);
    static_cast<vsyncs_seen*>(user)->seen.push_back({n, f ? f->vertices.count : 0, f ? f->batches.count : 0});
    return 0;
  }
};

// A stream that already holds the recording's GS memory plays it as one that reads it does, and the
// blocks the play wrote into GS memory all lie where the stream says it wrote.
TEST_F(GsReplay, AStreamHoldingTheMemoryPlaysAlikeAndNamesWhatItWrote) {
  const bytes mem = pattern(GS_MEM_SIZE, 1);
  packet p;
  // Whole blocks (written into GS memory when read), then parts of blocks (written at once).
  upload(p, {.dbp = 0x2000, .dbw = 2, .w = 64, .h = 32}, pattern(packed_bytes(0, 64, 32), 2));
  upload(p, {.dbp = 0x3000, .dbw = 1, .x = 3, .y = 5, .w = 20, .h = 9}, pattern(packed_bytes(0, 20, 9), 3));
  sprite(p, PRIM_SPRITE, rgba(1, 2, 3, 0x80), xy(0, 0), xy(8, 8));
  const bytes rec = brcr(mem).gif(clear_packet(0x80102030)).gif(p).vsync().gif(clear_packet(0x80FFFFFF)).vsync().b;
  brc_test::write_file(file, rec);

  stream_ptr held{dl_stream_new()};
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(gs_mem_load(dl_stream_gs_mem(held.get()), mem), 0);
  vsyncs_seen read_seen, held_seen;
  int read_result = -1, held_result = -1;
  const std::string read_err =
      brc_test::stderr_of([&] { read_result = replay_records(file.c_str(), s.get(), &vsyncs_seen::note, &read_seen); });
  const std::string held_err = brc_test::stderr_of(
      [&] { held_result = replay_records_held(file.c_str(), held.get(), &vsyncs_seen::note, &held_seen); });
  EXPECT_EQ(read_result, 0);
  EXPECT_EQ(held_result, 0);
  EXPECT_EQ(read_err, held_err);
  ASSERT_EQ(read_seen.seen.size(), 2u);
  EXPECT_EQ(read_seen.seen, held_seen.seen);
  EXPECT_EQ(std::memcmp(&s->stats, &held->stats, sizeof s->stats), 0);
  EXPECT_EQ(s->stats.uploads, 2u);
  const uint8_t* read_mem = dl_stream_gs_mem(s.get())->bytes.get();
  EXPECT_EQ(std::memcmp(read_mem, dl_stream_gs_mem(held.get())->bytes.get(), GS_MEM_SIZE), 0);

  uint32_t first = 0, blocks = 0;
  dl_stream_gs_written(s.get(), &first, &blocks);
  uint32_t changed = 0;
  for (uint32_t b = 0; b < GS_BLOCKS; ++b) {
    if (std::memcmp(read_mem + size_t(b) * GS_BLOCK_SIZE, mem.data() + size_t(b) * GS_BLOCK_SIZE, GS_BLOCK_SIZE) == 0)
      continue;
    ++changed;
    EXPECT_TRUE(b >= first && b - first < blocks) << "block " << b << " outside " << first << " + " << blocks;
  }
  EXPECT_GE(changed, 8u + 2u);  // the whole 64 x 32 picture's blocks and the other's two or more
  // From the first upload's first block to within the second's page.
  EXPECT_EQ(first, 0x2000u);
  EXPECT_LE(first + blocks, 0x3000u + GS_PAGE_BLOCKS);
  // Made new again, the stream has written nothing.
  dl_stream_reset(s.get());
  dl_stream_gs_written(s.get(), &first, &blocks);
  EXPECT_EQ(blocks, 0u);
}

// ---- Pictures -------------------------------------------------------------------------------------

class GsReplayGpu : public brc_test::gpu_suite<GsReplay> {
 protected:
  void SetUp() override {
    gpu_suite::SetUp();
    if (HasFatalFailure()) return;
    renderer.emplace(device_, dl_gpu_options{1, 1}, dl_stream_textures(s.get()));
    ASSERT_NE(renderer->get(), nullptr) << renderer->why();
    uint32_t w = 0, h = 0;
    dl_gpu_output(renderer->get(), &w, &h);
    ASSERT_EQ(w, DL_SCREEN_W);
    ASSERT_EQ(h, DL_SCREEN_H);
    pixels = renderer->picture();
  }

  // Destroyed before the base fixture's stream, whose texture cache it draws from.
  std::optional<brc_test::gpu_renderer> renderer;
  bytes pixels;
};

// Two frames: the first drawn over part of the screen and copied over the left half of the displayed
// framebuffer, whose right half keeps the recording's GS memory; circuit 1 is 600 pixels wide, so
// the background colour shows on the right. Vsyncs number the pictures.
TEST_F(GsReplayGpu, PlaysARecordingIntoPictures) {
  constexpr uint32_t BACK = 0x80102030, BOX = 0x80C08040, BACK2 = 0x80406080;
  // The displayed framebuffer (block 0) holds a pattern at the start.
  gs_local gs;
  ASSERT_EQ(gs_mem_init(&gs), 0);
  const bytes shown = pattern(DL_SCREEN_W * DL_SCREEN_H * 4, 11);
  ASSERT_EQ(gs_write_rect(&gs, GS_PSMCT32, 0, DL_SURFACE_WIDTH, 0, 0, DL_SCREEN_W, DL_SCREEN_H, shown), 0);
  const bytes mem(gs.bytes.get(), gs.bytes.get() + GS_MEM_SIZE);
  gs_mem_free(&gs);

  packet frame1 = clear_packet(BACK);
  sprite(frame1, PRIM_SPRITE, BOX, xy(100, 50), xy(200, 150));
  copy(frame1, {.w = 320});
  packet frame2 = clear_packet(BACK2);
  copy(frame2, {});
  brcr r(mem);
  r.vsync(0)  // 1: no frame yet
      .record(BRCR_REGS, 0, regs_record(s.get(), 0xFF25, 0x1BF95F0183227C, 0x804020))
      .gif(frame1)
      .vsync(2)     // 2: frame 1
      .vsync(255)   // 3: no new frame: frame 1 again
      .gif(frame2)
      .vsync(4);    // 4: frame 2
  const replay_run run = play(r.b, renderer->get(), pixels.data());
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(pictures(), 3u);
  EXPECT_FALSE(fs::exists(fs::path(out) / "v000001.png"));

  auto rgb = [](uint32_t c) { return std::array<uint8_t, 3>{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)}; };
  auto expected = [&](int frame, uint32_t x, uint32_t y) {
    if (x >= 600) return rgb(0x804020);
    if (frame == 2) return rgb(BACK2);
    if (x >= 320) return rgb(le_u32(&shown[(size_t(y) * DL_SCREEN_W + x) * 4]));
    if (x >= 100 && x < 200 && y >= 50 && y < 150) return rgb(BOX);
    return rgb(BACK);
  };
  const struct {
    const char* name;
    int frame;
  } files[] = {{"v000002.png", 1}, {"v000003.png", 1}, {"v000004.png", 2}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const brc_test::stored_png p = brc_test::read_stored_png(fs::path(out) / f.name);
    ASSERT_EQ(p.w, DL_SCREEN_W);
    ASSERT_EQ(p.h, DL_SCREEN_H);
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < p.h; ++y)
      for (uint32_t x = 0; x < p.w; ++x) {
        const auto want = expected(f.frame, x, y);
        if (std::memcmp(p.at(x, y), want.data(), 3) != 0 && wrong++ < 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << int(p.at(x, y)[0]) << " " << int(p.at(x, y)[1])
                        << " " << int(p.at(x, y)[2]) << " where " << int(want[0]) << " " << int(want[1]) << " "
                        << int(want[2]) << " was expected";
      }
    EXPECT_EQ(wrong, 0u);
  }
}

TEST_F(GsReplayGpu, APictureThatCannotBeWrittenEndsThePlay) {
  const bytes mem(GS_MEM_SIZE, 0);
  packet frame = clear_packet(0x80FFFFFF);
  copy(frame, {});
  const bytes b = brcr(mem).gif(frame).vsync().vsync().b;
  const replay_run run = play(b, renderer->get(), pixels.data(), (fs::path(out) / "missing").string());
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.err, "brc: cannot write " + (fs::path(out) / "missing" / "v000001.png").string() +
                         ": No such file or directory\n");
}

}  // namespace gs_replay_test

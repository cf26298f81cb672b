// Image transfers, upload records, deferred block writes and copies within GS memory. GS memory is
// compared with a reference memory written directly by gs_mem's rectangle writes in the order the
// game's transfers arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "host/gs/dl_kit.h"

namespace dl_xfer_test {

using namespace dl_detail;
using namespace dl_test;

constexpr uint32_t BASE = 0x3000;  // clear of the framebuffers at 0 and 0x1180

// The first 256-byte block in which two GS memories differ, or -1.
int64_t first_diff_block(const gs_local& a, const gs_local& b) {
  const uint8_t* x = a.bytes.get();
  const uint8_t* y = b.bytes.get();
  const auto at = std::mismatch(x, x + GS_MEM_SIZE, y).first;
  return at == x + GS_MEM_SIZE ? -1 : int64_t(at - x) / GS_BLOCK_SIZE;
}

class Xfer : public DlStream {
 protected:
  gs_local ref;  // what direct rectangle writes leave in GS memory

  void SetUp() override {
    DlStream::SetUp();
    ASSERT_EQ(gs_mem_init(&ref), 0);
  }
  // One upload in the draw-list packet; the same rectangle written into the reference.
  void put(const upload_fields& u, const bytes& data) {
    send_upload(u, data);
    ref_write(u, data);
  }
  void ref_write(const upload_fields& u, const bytes& data) {
    ASSERT_EQ(gs_write_rect(&ref, u.psm, u.dbp, u.dbw, u.x, u.y, u.w, u.h, data), 0);
  }
  uint32_t pending_count() const { return uint32_t(std::count(s->pending, s->pending + GS_BLOCKS, 1)); }
  const upload_list& current() const { return s->uploads[s->upload_cur]; }
  const dl_upload& record(uint32_t i) const { return current().records.data[i]; }
  bytes data_of(const dl_upload& u) const {
    const uint8_t* d = current().data.get() + u.offset;
    return bytes(d, d + u.size);
  }
  std::vector<uint32_t> superseded() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < current().records.count; ++i) out.push_back(record(i).superseded);
    return out;
  }
};

TEST_F(Xfer, AnAlignedUploadIsRecordedAndWaitsUntilItsBlocksAreRead) {
  const upload_fields u{.psm = GS_PSMT8, .dbp = BASE, .dbw = 2, .w = 64, .h = 64};
  const bytes data = pattern(64 * 64, 1);
  const uint32_t gen = s->mem_gen;
  put(u, data);

  ASSERT_EQ(current().records.count, 1u);
  const dl_upload& r = record(0);
  EXPECT_EQ(std::vector<uint64_t>({r.psm, r.base, r.width, r.x, r.y, r.w, r.h, r.size, r.seq, r.superseded}),
            std::vector<uint64_t>({GS_PSMT8, BASE, 2, 0, 0, 64, 64, 4096, 1, 0}));
  EXPECT_EQ(data_of(r), data);
  // The content hash that substitution hooks look pictures up by.
  EXPECT_EQ(r.hash, dl_hash64(data, uint64_t(GS_PSMT8) << 32 | 64 << 16 | 64));
  EXPECT_EQ(s->upload_at_base[BASE], 1u);
  EXPECT_EQ(stats().uploads, 1u);
  EXPECT_EQ(stats().upload_bytes, 4096u);
  EXPECT_NE(s->mem_gen, gen);

  // All 16 blocks pending, GS memory not yet touched.
  EXPECT_EQ(pending_count(), 16u);
  gs_local blank;
  ASSERT_EQ(gs_mem_init(&blank), 0);
  EXPECT_EQ(first_diff_block(s->gs, blank), -1);

  // Reading one 16x16 block writes that block and no other.
  ensure(*s, GS_PSMT8, BASE, 2, 16, 32, 16, 16);
  EXPECT_EQ(stats().blocks_written_on_read, 1u);
  EXPECT_EQ(pending_count(), 15u);
  ASSERT_EQ(gs_write_sub(&blank, GS_PSMT8, BASE, 2, 16, 32, 16, 16, data, 64, 16, 32), 0);
  EXPECT_EQ(first_diff_block(s->gs, blank), -1);

  // Handing out GS memory writes the rest and retires the upload.
  EXPECT_EQ(dl_stream_gs_mem(s.get()), &s->gs);
  EXPECT_EQ(pending_count(), 0u);
  EXPECT_EQ(stats().blocks_written_on_read, 16u);
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);
  EXPECT_EQ(record(0).superseded, 1u);
}

// Uploads off the block grid are written at once; on it, when read. Either way memory ends up as
// direct writes leave it.
struct placement_case {
  const char* name;
  upload_fields u;
  bool aligned;
};

const placement_case PLACEMENTS[] = {
    {"t4_at_x16", {.psm = GS_PSMT4, .dbp = BASE, .dbw = 2, .x = 16, .w = 48, .h = 20}, false},
    {"t4_at_x32", {.psm = GS_PSMT4, .dbp = BASE, .dbw = 2, .x = 32, .w = 48, .h = 20}, true},
    {"t8_at_y8", {.psm = GS_PSMT8, .dbp = BASE, .dbw = 2, .y = 8, .w = 40, .h = 24}, false},
    {"t8_at_16_16", {.psm = GS_PSMT8, .dbp = BASE, .dbw = 2, .x = 16, .y = 16, .w = 40, .h = 24}, true},
    {"ct16_at_x8", {.psm = GS_PSMCT16, .dbp = BASE, .dbw = 1, .x = 8, .w = 20, .h = 12}, false},
    {"ct16_at_16_8", {.psm = GS_PSMCT16, .dbp = BASE, .dbw = 1, .x = 16, .y = 8, .w = 20, .h = 12}, true},
    {"ct24_at_3_5", {.psm = GS_PSMCT24, .dbp = BASE, .dbw = 1, .x = 3, .y = 5, .w = 13, .h = 9}, false},
    {"ct32_at_y4", {.psm = GS_PSMCT32, .dbp = BASE, .dbw = 1, .y = 4, .w = 12, .h = 12}, false},
    {"ct32_at_8_8", {.psm = GS_PSMCT32, .dbp = BASE, .dbw = 1, .x = 8, .y = 8, .w = 12, .h = 12}, true},
};

void PrintTo(const placement_case& c, std::ostream* os) { *os << c.name; }

class Placement : public Xfer, public testing::WithParamInterface<placement_case> {};

TEST_P(Placement, ReachesMemoryNowOrWhenRead) {
  const placement_case& c = GetParam();
  // Something in memory beforehand, so that PSMCT24 shows it keeps the alpha bytes.
  const bytes under = pattern(64 * 32 * 4, 9);
  ASSERT_EQ(gs_write_rect(dl_stream_gs_mem(s.get()), GS_PSMCT32, BASE, 1, 0, 0, 64, 32, under), 0);
  ASSERT_EQ(gs_write_rect(&ref, GS_PSMCT32, BASE, 1, 0, 0, 64, 32, under), 0);

  put(c.u, pattern(packed_bytes(c.u.psm, c.u.w, c.u.h), 2));
  EXPECT_EQ(pending_count() != 0, c.aligned);
  EXPECT_EQ(first_diff_block(s->gs, ref) == -1, !c.aligned);
  // Every block of the rectangle is owned by the upload, its first and last pixel's included.
  EXPECT_EQ(s->owner[gs_block_of(c.u.psm, BASE, c.u.dbw, c.u.x, c.u.y)], 1u);
  EXPECT_EQ(s->owner[gs_block_of(c.u.psm, BASE, c.u.dbw, c.u.x + c.u.w - 1, c.u.y + c.u.h - 1)], 1u);
  dl_stream_gs_mem(s.get());
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);
}

INSTANTIATE_TEST_SUITE_P(Xfer, Placement, testing::ValuesIn(PLACEMENTS), case_name{});

TEST_F(Xfer, AnUploadOverPartOfAPendingBlockWritesTheOldDataFirst) {
  const bytes a = pattern(16 * 16 * 4, 1);
  put({.dbp = BASE, .w = 16, .h = 16}, a);  // four 8x8 blocks, pending
  ASSERT_EQ(pending_count(), 4u);

  // Half of block 0: the first upload's data for it goes into memory now, and it is superseded.
  const bytes b = pattern(8 * 4 * 4, 2);
  put({.dbp = BASE, .w = 8, .h = 4}, b);
  EXPECT_EQ(stats().blocks_written_on_read, 1u);
  EXPECT_EQ(superseded(), (std::vector<uint32_t>{1, 0}));
  bytes got(8 * 8 * 4), want(8 * 8 * 4);
  ASSERT_EQ(gs_read_rect(&s->gs, GS_PSMCT32, BASE, 1, 0, 0, 8, 8, got), 0);
  for (uint32_t r = 0; r < 8; ++r) std::memcpy(&want[r * 32], &a[r * 64], 32);
  EXPECT_EQ(got, want);

  // The whole of block 1: the first upload's pending data for it is dropped, not written.
  put({.dbp = BASE, .x = 8, .w = 8, .h = 8}, pattern(8 * 8 * 4, 3));
  EXPECT_EQ(stats().blocks_written_on_read, 1u);
  EXPECT_EQ(s->owner[gs_block_of(GS_PSMCT32, BASE, 1, 8, 0)], 3u);

  dl_stream_gs_mem(s.get());
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);
  EXPECT_EQ(stats().blocks_written_on_read, 5u);  // blocks 0 and 1 of the later uploads, 2 and 3 of the first
}

TEST_F(Xfer, A24BitUploadOverAPendingBlockKeepsItsAlphaBytes) {
  put({.dbp = BASE, .w = 8, .h = 8}, pattern(8 * 8 * 4, 1));
  // The whole block in PSMCT24 still leaves the top byte of every word: the pending data goes first.
  put({.psm = GS_PSMCT24, .dbp = BASE, .w = 8, .h = 8}, pattern(8 * 8 * 3, 2));
  EXPECT_EQ(stats().blocks_written_on_read, 1u);
  dl_stream_gs_mem(s.get());
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);
}

TEST_F(Xfer, LaterUploadsWinInTheOrderTheyArrive) {
  put({.dbp = BASE, .w = 16, .h = 16}, pattern(16 * 16 * 4, 1));  // lazy
  // Off the grid, over parts of all four blocks: the pending data goes first, then this one.
  put({.dbp = BASE, .x = 4, .y = 4, .w = 8, .h = 8}, pattern(8 * 8 * 4, 2));
  EXPECT_EQ(pending_count(), 0u);
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);
  put({.dbp = BASE + 32, .w = 16, .h = 16}, pattern(16 * 16 * 4, 3));  // elsewhere
  put({.dbp = BASE, .w = 16, .h = 16}, pattern(16 * 16 * 4, 4));       // the first one's rectangle again
  EXPECT_EQ(superseded(), (std::vector<uint32_t>{1, 1, 0, 0}));
  EXPECT_EQ(pending_count(), 8u);
  dl_stream_gs_mem(s.get());
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);
  EXPECT_EQ(superseded(), (std::vector<uint32_t>{1, 1, 1, 1}));
}

// A register write after part of the data completes the upload from GS memory.
struct short_case {
  const char* name;
  uint32_t psm, w, h, qwords;
};

const short_case SHORTS[] = {
    {"ct32", GS_PSMCT32, 8, 8, 8}, {"ct24_mid_pixel", GS_PSMCT24, 8, 8, 5}, {"ct16", GS_PSMCT16, 16, 8, 3},
    {"t8", GS_PSMT8, 16, 16, 3},   {"t4", GS_PSMT4, 32, 16, 1},
};

void PrintTo(const short_case& c, std::ostream* os) { *os << c.name; }

class ShortUpload : public Xfer, public testing::WithParamInterface<short_case> {};

TEST_P(ShortUpload, TakesTheRestFromMemory) {
  const short_case& c = GetParam();
  const upload_fields u{.psm = c.psm, .dbp = BASE, .dbw = 1, .w = c.w, .h = c.h};
  const size_t size = packed_bytes(c.psm, c.w, c.h);
  // What is there is itself an upload still pending: the completion must write it before reading.
  const bytes before = pattern(size, 1);
  put(u, before);
  const bytes sent = pattern(c.qwords * DMA_QW, 2);
  packet p;
  open_transfer(p, u);
  image(p, sent);
  p.ad({{GS_PRIM, PRIM_SPRITE}});
  send(DL_TAG_LIST, p);

  bytes want = sent;
  want.insert(want.end(), before.begin() + ptrdiff_t(sent.size()), before.end());
  ASSERT_EQ(current().records.count, 2u);
  EXPECT_EQ(data_of(record(1)), want);
  EXPECT_EQ(record(1).hash, dl_hash64(want, uint64_t(c.psm) << 32 | c.w << 16 | c.h));
  EXPECT_EQ(stats().short_uploads, 1u);
  EXPECT_FALSE(s->transfer.active);
  ref_write(u, want);
  dl_stream_gs_mem(s.get());
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);
}

INSTANTIATE_TEST_SUITE_P(Xfer, ShortUpload, testing::ValuesIn(SHORTS), case_name{});

TEST_F(Xfer, TransferLifecycle) {
  const upload_fields forty{.dbp = BASE, .w = 5, .h = 2};  // 40 bytes
  const bytes three_qw = pattern(48, 1);
  {
    // Three quadwords complete a 40-byte transfer; the last 8 bytes and later IMAGE data are dropped.
    packet p;
    upload(p, forty, three_qw);
    image(p, pattern(32, 2));
    send(DL_TAG_LIST, p);
    ASSERT_EQ(current().records.count, 1u);
    EXPECT_EQ(data_of(record(0)), bytes(three_qw.begin(), three_qw.begin() + 40));
    EXPECT_EQ(current().data_size, 48u);  // the next upload's data starts on a quadword
    EXPECT_EQ(stats().short_uploads, 0u);
  }
  {
    // A register write before any data leaves the transfer open; data split over two IMAGE tags.
    packet p;
    open_transfer(p, {.dbp = BASE + 32, .w = 8, .h = 4});
    p.ad({{GS_PRIM, PRIM_SPRITE}});
    const bytes data = pattern(128, 3);
    image(p, bytes(data.begin(), data.begin() + 64));
    image(p, bytes(data.begin() + 64, data.end()));
    send(DL_TAG_LIST, p);
    ASSERT_EQ(current().records.count, 2u);
    EXPECT_EQ(record(1).offset, 48u);
    EXPECT_EQ(data_of(record(1)), data);
    EXPECT_EQ(stats().short_uploads, 0u);
  }
  {
    // TRXDIR again before any data: the first transfer is dropped without a record.
    packet p;
    open_transfer(p, {.dbp = BASE + 64, .w = 8, .h = 8});
    upload(p, {.dbp = BASE + 96, .w = 2, .h = 2}, pattern(16, 4));
    send(DL_TAG_LIST, p);
    ASSERT_EQ(current().records.count, 3u);
    EXPECT_EQ(record(2).base, BASE + 96);
  }
  {
    // An unsupported format opens nothing and its data is dropped; an empty rectangle is no upload.
    packet p;
    upload(p, {.psm = 0x30, .dbp = BASE}, pattern(256, 5));  // a depth format
    upload(p, {.dbp = BASE, .w = 0, .h = 8}, pattern(16, 6));
    send(DL_TAG_SETUP, p);
    EXPECT_EQ(current().records.count, 3u);
    EXPECT_EQ(stats().unsupported, 1u);
    EXPECT_EQ(stats().gs_unsupported, 1u);
  }
  EXPECT_EQ(stats().uploads, 3u);
  EXPECT_EQ(stats().upload_bytes, 40u + 128 + 16);
}

TEST_F(Xfer, AnUploadIntoAFramebufferIsCountedAndStillDone) {
  packet p;
  sprite(p, PRIM_SPRITE, 0x80808080, xy(0, 0), xy(1, 1));  // the drawn framebuffer at 0x1180 becomes a surface
  send(DL_TAG_LIST, p);
  const struct {
    uint32_t dbp;
    bool inside;
  } cases[] = {{0x1180 + 100, true}, {0x2300 - 32 + 4, true}, {0x2300, false}, {0x1180 - 32, false}};
  uint64_t counted = 0;
  for (const auto& c : cases) {
    put({.dbp = c.dbp, .x = 1}, pattern(256, c.dbp));
    counted += c.inside;
    EXPECT_EQ(stats().uploads_in_fb, counted) << std::hex << c.dbp;
  }
  EXPECT_EQ(stats().unsupported, 2u);
  EXPECT_EQ(stats().gs_unsupported, 0u);  // the draw-list packet
  EXPECT_EQ(stats().uploads, 4u);
  dl_stream_gs_mem(s.get());
  bytes got(256);
  ASSERT_EQ(gs_read_rect(&s->gs, GS_PSMCT32, 0x1180 + 100, 1, 1, 0, 8, 8, got), 0);
  EXPECT_EQ(got, pattern(256, 0x1180 + 100));
}

// Copies within GS memory are uploads made from memory: they read the source as it stands (pending
// data written first) and take over the destination's blocks.
TEST_F(Xfer, LocalCopies) {
  constexpr uint32_t SRC = BASE, DST = BASE + 64;
  put({.dbp = SRC, .w = 16, .h = 16}, pattern(16 * 16 * 4, 1));
  put({.dbp = DST, .w = 16, .h = 16}, pattern(16 * 16 * 4, 2));
  ASSERT_EQ(pending_count(), 8u);

  auto copy_in = [&](copy_fields c) {
    packet p;
    copy(p, c);
    send(DL_TAG_LIST, p);
    // The reference: the whole source read, then written.
    bytes px(size_t(c.w) * c.h * 4);
    EXPECT_EQ(gs_read_rect(&ref, c.spsm, c.sbp, c.sbw, c.sx, c.sy, c.w, c.h, px), 0);
    EXPECT_EQ(gs_write_rect(&ref, c.dpsm, c.dbp, c.dbw, c.dx, c.dy, c.w, c.h, px), 0);
    return px;
  };
  // Onto the grid, over the whole of one destination block: lazy, that block's old data dropped.
  const bytes first =
      copy_in({.sbp = SRC, .sbw = 1, .dbp = DST, .dbw = 1, .sx = 4, .sy = 2, .dx = 8, .dy = 8, .w = 8, .h = 8});
  ASSERT_EQ(current().records.count, 3u);
  const dl_upload& r = record(2);
  EXPECT_EQ(std::vector<uint64_t>({r.psm, r.base, r.width, r.x, r.y, r.w, r.h}),
            std::vector<uint64_t>({GS_PSMCT32, DST, 1, 8, 8, 8, 8}));
  EXPECT_EQ(data_of(r), first);
  EXPECT_EQ(superseded(), (std::vector<uint32_t>{0, 1, 0}));
  // Off the grid, and within one buffer with source and destination overlapping.
  copy_in({.sbp = SRC, .sbw = 1, .dbp = DST, .dbw = 1, .sx = 0, .sy = 0, .dx = 3, .dy = 1, .w = 8, .h = 8});
  copy_in({.sbp = SRC, .sbw = 1, .dbp = SRC, .dbw = 1, .sx = 0, .sy = 0, .dx = 4, .dy = 0, .w = 12, .h = 8});
  EXPECT_EQ(stats().local_copies, 3u);
  EXPECT_EQ(stats().uploads, 5u);
  EXPECT_EQ(stats().unsupported, 0u);
  dl_stream_gs_mem(s.get());
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);

  // Copies the layer cannot make change nothing and are counted.
  packet p;
  sprite(p, PRIM_SPRITE, 0x80808080, xy(0, 0), xy(1, 1));  // the framebuffer at 0x1180 becomes a surface
  send(DL_TAG_LIST, p);
  const copy_fields refused[] = {
      {.sbp = SRC, .sbw = 1, .spsm = GS_PSMCT32, .dbp = DST, .dbw = 1, .dpsm = GS_PSMCT16, .w = 8, .h = 8},
      {.sbp = SRC, .sbw = 1, .spsm = 0x30, .dbp = DST, .dbw = 1, .dpsm = 0x30, .w = 8, .h = 8},
      {.sbp = SRC, .sbw = 1, .dbp = 0x1180 + 64, .dbw = 1, .w = 8, .h = 8},
  };
  for (const copy_fields& c : refused) {
    packet q;
    copy(q, c);
    send(DL_TAG_LIST, q);
  }
  EXPECT_EQ(stats().unsupported, 3u);
  EXPECT_EQ(stats().local_copies, 3u);
  EXPECT_EQ(first_diff_block(*dl_stream_gs_mem(s.get()), ref), -1);
}

// An upload sent again takes the hash of the last upload over its first block only when rectangle,
// format and bytes all match: otherwise its hash is its own bytes' (the texture cache and the
// substituted pictures find textures by it).
struct resend_case {
  const char* name;
  upload_fields again;
  size_t flip;        // a byte of the resent data changed (SIZE_MAX: none)
  bool next_frame;    // the first upload's list is the previous frame's
  bool kept;
};
constexpr upload_fields kResent{.psm = GS_PSMT8, .dbp = BASE, .dbw = 2, .w = 64, .h = 64};
const resend_case RESENDS[] = {
    {"same", kResent, SIZE_MAX, false, true},
    {"same_next_frame", kResent, SIZE_MAX, true, true},
    {"last_byte_differs", kResent, 64 * 64 - 1, true, false},
    {"first_byte_differs", kResent, 0, false, false},
    // The same 4096 bytes as another shape: its own seed.
    {"wider_and_lower", {.psm = GS_PSMT8, .dbp = BASE, .dbw = 2, .w = 128, .h = 32}, SIZE_MAX, false, false},
    {"other_width", {.psm = GS_PSMT8, .dbp = BASE, .dbw = 4, .w = 64, .h = 64}, SIZE_MAX, false, false},
    {"four_bit", {.psm = GS_PSMT4, .dbp = BASE, .dbw = 2, .w = 128, .h = 64}, SIZE_MAX, false, false},
};

void PrintTo(const resend_case& c, std::ostream* os) { *os << c.name; }

class Resend : public Xfer, public testing::WithParamInterface<resend_case> {};

TEST_P(Resend, KeepsTheHashOnlyOfEqualBytesInTheSameRectangle) {
  const resend_case& c = GetParam();
  const bytes first = pattern(64 * 64, 1);
  put(kResent, first);
  if (c.next_frame) {
    packet kick;
    sprite(kick, PRIM_SPRITE, 0x80808080, xy(0, 0), xy(1, 1));
    send(DL_TAG_SETUP, kick);  // a set-up primitive begins a frame: the first upload is in the other list
  }
  bytes again = first;
  if (c.flip != SIZE_MAX) again[c.flip] ^= 0x10;
  put(c.again, again);

  const dl_upload& u = record(current().records.count - 1);
  EXPECT_EQ(u.hash, dl_hash64(again, uint64_t(c.again.psm) << 32 | c.again.w << 16 | c.again.h));
  EXPECT_EQ(stats().upload_hashes_kept, c.kept ? 1u : 0u);
  EXPECT_EQ(data_of(u), again);
  dl_stream_gs_mem(s.get());
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);
}

INSTANTIATE_TEST_SUITE_P(Xfer, Resend, testing::ValuesIn(RESENDS), case_name{});

TEST_F(Xfer, ListsAreRecycledAtTheSecondFrameBegin) {
  put({.psm = GS_PSMT8, .dbp = BASE, .dbw = 2, .w = 32, .h = 16}, pattern(32 * 16, 1));
  const uint32_t list = s->upload_cur;
  packet kick;
  sprite(kick, PRIM_SPRITE, 0x80808080, xy(0, 0), xy(1, 1));
  send(DL_TAG_SETUP, kick);  // every set-up primitive begins a frame
  EXPECT_NE(s->upload_cur, list);
  EXPECT_EQ(s->upload_at_base[BASE], 0u);  // the new list has no upload there
  EXPECT_EQ(s->uploads[list].records.count, 1u);
  EXPECT_EQ(pending_count(), 2u);  // its list lives one frame more

  send(DL_TAG_SETUP, kick);
  EXPECT_EQ(s->upload_cur, list);
  EXPECT_EQ(s->uploads[list].records.count, 0u);
  EXPECT_EQ(s->uploads[list].data_size, 0u);
  EXPECT_EQ(s->uploads[list].first, s->upload_seq + 1);
  EXPECT_EQ(pending_count(), 0u);
  EXPECT_EQ(stats().blocks_written_on_read, 2u);
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);

  // Sequence numbers run on in the recycled list.
  put({.dbp = BASE + 64}, pattern(256, 2));
  EXPECT_EQ(record(0).seq, 2u);
  EXPECT_EQ(s->uploads[list].first, 2u);
}

// Recycling writes what the old list's uploads still owe GS memory, and only that: a block a newer
// upload took over stays pending for its new owner, and the old list's bases leave the index.
TEST_F(Xfer, RecyclingWritesTheOldListsBlocksAndLeavesTheNewOwnersPending) {
  constexpr uint32_t BASE2 = BASE + 0x100;
  packet kick;
  sprite(kick, PRIM_SPRITE, 0x80808080, xy(0, 0), xy(1, 1));
  put({.psm = GS_PSMT8, .dbp = BASE, .dbw = 2, .w = 32, .h = 32}, pattern(32 * 32, 1));  // 4 blocks
  put({.dbp = BASE2, .w = 16, .h = 16}, pattern(16 * 16 * 4, 2));                       // 4 blocks
  const uint32_t old_list = s->upload_cur;
  send(DL_TAG_SETUP, kick);
  EXPECT_EQ(s->upload_at_base[BASE], 0u);
  EXPECT_EQ(s->upload_at_base[BASE2], 0u);
  // The left column of the first upload's blocks, taken over whole in the next frame.
  put({.psm = GS_PSMT8, .dbp = BASE, .dbw = 2, .w = 16, .h = 32}, pattern(16 * 32, 3));
  EXPECT_EQ(s->upload_at_base[BASE], 1u);
  EXPECT_EQ(s->uploads[old_list].records.data[0].owned, 2u) << "the right column";
  EXPECT_EQ(s->uploads[old_list].records.data[1].owned, 4u);
  EXPECT_EQ(record(0).owned, 2u);
  EXPECT_EQ(pending_count(), 8u);
  EXPECT_EQ(stats().blocks_written_on_read, 0u);

  send(DL_TAG_SETUP, kick);
  EXPECT_EQ(s->upload_cur, old_list);
  EXPECT_EQ(stats().blocks_written_on_read, 6u) << "the first upload's right column and the second upload";
  EXPECT_EQ(pending_count(), 2u) << "the newer upload's blocks";
  EXPECT_EQ(s->pending[gs_block_of(GS_PSMT8, BASE, 2, 0, 0)], 1u);
  EXPECT_EQ(s->pending[gs_block_of(GS_PSMT8, BASE, 2, 0, 16)], 1u);
  EXPECT_EQ(s->upload_at_base[BASE], 0u);
  dl_stream_gs_mem(s.get());
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);
}

TEST_F(Xfer, ATransferOpenWhenAFrameBeginsIsRecordedInTheNewList) {
  const upload_fields u{.dbp = BASE, .w = 8, .h = 8};
  const bytes data = pattern(256, 1);
  packet p;
  open_transfer(p, u);
  sprite(p, PRIM_SPRITE, 0x80808080, xy(0, 0), xy(1, 1));  // begins the frame: the lists switch
  image(p, data);
  const uint32_t before = s->upload_cur;
  send(DL_TAG_LIST, p);
  EXPECT_NE(s->upload_cur, before);
  ASSERT_EQ(current().records.count, 1u);
  EXPECT_EQ(data_of(record(0)), data);
  EXPECT_EQ(s->upload_at_base[BASE], 1u);
  ref_write(u, data);
  dl_stream_gs_mem(s.get());
  EXPECT_EQ(first_diff_block(s->gs, ref), -1);
}

}  // namespace dl_xfer_test

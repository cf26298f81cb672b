#include "host/gs/dl_dma.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "host/gs/dl_kit.h"

namespace dl_dma_test {

using bytes = std::vector<uint8_t>;
using dl_test::case_name;

// What reached the sink, in order. Blocks and images are recorded by size and the high half of their
// first quadword (chain tests put a marker there); register writes by number and value.
struct event {
  char kind;  // 'B' DMA block, 'R' register write, 'I' IMAGE data
  uint64_t a;
  uint64_t b;
  bool operator==(const event&) const = default;
};
void PrintTo(const event& e, std::ostream* os) {
  *os << e.kind << "(0x" << std::hex << e.a << ", 0x" << e.b << ")";
}
event B(uint64_t size, uint64_t mark) { return {'B', size, mark}; }
event R(uint64_t reg, uint64_t value) { return {'R', reg, value}; }
event I(uint64_t size, uint64_t first_hi) { return {'I', size, first_hi}; }

struct recorder final : dl_sink {
  std::vector<event> events;
  bool count_only = false;  // long chains: count blocks without keeping them
  uint64_t blocks = 0;
  void dma_block(std::span<const uint8_t> d) override {
    ++blocks;
    if (!count_only) events.push_back(B(d.size(), le_u64(d.data() + 8)));
  }
  void write_reg(uint32_t reg, uint64_t value) override { events.push_back(R(reg, value)); }
  void image(std::span<const uint8_t> d) override { events.push_back(I(d.size(), le_u64(d.data() + 8))); }
};

uint64_t dma_tag(uint32_t qwc, uint32_t id, uint32_t addr) {
  return uint64_t(qwc) | uint64_t(id) << 28 | uint64_t(addr) << 32;
}

struct memory {
  bytes b;
  explicit memory(size_t n) : b(n, 0) {}
  // Quadwords past the end are dropped: damaged chains name data that is not there.
  void qw(uint64_t off, uint64_t lo, uint64_t hi) {
    if (off + DMA_QW > b.size()) return;
    le_put_u64(&b[off], lo);
    le_put_u64(&b[off + 8], hi);
  }
  // A tag whose data (when it has any) are `qwc` marker quadwords right after it.
  void tag(uint64_t off, uint32_t qwc, uint32_t id, uint32_t addr = 0, uint64_t mark = 0) {
    qw(off, dma_tag(qwc, id, addr), 0);
    if (id != DMA_REFE && id != DMA_REF && id != DMA_REFS)
      for (uint32_t i = 0; i < qwc; ++i) mark_at(off + DMA_QW * (i + 1), mark);
  }
  // A quadword that is a GIF tag with NLOOP 0 (so interpreting it writes nothing) carrying `mark`.
  void mark_at(uint64_t off, uint64_t mark) { qw(off, 0, mark); }
};

constexpr uint32_t SPR = DMA_SPR_BIT;

struct chain_case {
  const char* name;
  void (*build)(memory& ram, memory& spr);
  uint32_t start;
  dma_end end;
  uint32_t tags;
  std::vector<event> blocks;
};

// Each chain's data blocks carry markers, so the list of blocks shows which data was read, in what
// order, and that nothing after the end was.
const chain_case CHAINS[] = {
    {"end with QWC 0 reads nothing", [](memory& r, memory&) { r.tag(0, 0, DMA_END); }, 0,
     dma_end::end_tag, 1, {}},
    {"cnt runs on after its data, end carries data",
     [](memory& r, memory&) {
       r.tag(0x00, 2, DMA_CNT, 0x300, 0xA1);  // ADDR of cnt means nothing
       r.tag(0x30, 1, DMA_END, 0, 0xA2);
       r.tag(0x50, 1, DMA_END, 0, 0xFF);
     },
     0, dma_end::end_tag, 2, {B(32, 0xA1), B(16, 0xA2)}},
    {"next goes to ADDR",
     [](memory& r, memory&) {
       r.tag(0x00, 1, DMA_NEXT, 0x100, 0xA1);
       r.tag(0x20, 1, DMA_END, 0, 0xFF);
       r.tag(0x100, 1, DMA_END, 0, 0xA2);
     },
     0, dma_end::end_tag, 2, {B(16, 0xA1), B(16, 0xA2)}},
    {"ref takes its data at ADDR and goes on after the tag",
     [](memory& r, memory&) {
       r.tag(0x00, 2, DMA_REF, 0x200);
       r.tag(0x10, 0, DMA_REF, 0x240);  // QWC 0: no block
       r.tag(0x20, 1, DMA_END, 0, 0xA2);
       r.mark_at(0x200, 0xA1);
     },
     0, dma_end::end_tag, 3, {B(32, 0xA1), B(16, 0xA2)}},
    {"refs acts as ref",
     [](memory& r, memory&) {
       r.tag(0x00, 1, DMA_REFS, 0x200);
       r.tag(0x10, 0, DMA_END);
       r.mark_at(0x200, 0xA1);
     },
     0, dma_end::end_tag, 2, {B(16, 0xA1)}},
    {"refe takes its data at ADDR and ends",
     [](memory& r, memory&) {
       r.tag(0x00, 1, DMA_REFE, 0x200);
       r.tag(0x10, 1, DMA_END, 0, 0xFF);
       r.mark_at(0x200, 0xA1);
     },
     0, dma_end::end_tag, 1, {B(16, 0xA1)}},
    {"call and ret return after the call's data",
     [](memory& r, memory&) {
       r.tag(0x00, 1, DMA_CALL, 0x100, 0xA1);
       r.tag(0x20, 1, DMA_END, 0, 0xA4);
       r.tag(0x100, 1, DMA_CNT, 0, 0xA2);
       r.tag(0x120, 1, DMA_RET, 0, 0xA3);
     },
     0, dma_end::end_tag, 4, {B(16, 0xA1), B(16, 0xA2), B(16, 0xA3), B(16, 0xA4)}},
    {"two nested calls unwind in order",
     [](memory& r, memory&) {
       r.tag(0x00, 0, DMA_CALL, 0x100);
       r.tag(0x10, 1, DMA_END, 0, 0xA4);
       r.tag(0x100, 0, DMA_CALL, 0x200);
       r.tag(0x110, 1, DMA_RET, 0, 0xA3);
       r.tag(0x200, 1, DMA_RET, 0, 0xA2);
     },
     0, dma_end::end_tag, 5, {B(16, 0xA2), B(16, 0xA3), B(16, 0xA4)}},
    {"a third nested call is an error after its data",
     [](memory& r, memory&) {
       r.tag(0x00, 0, DMA_CALL, 0x100);
       r.tag(0x100, 0, DMA_CALL, 0x200);
       r.tag(0x200, 1, DMA_CALL, 0x300, 0xA1);
       r.tag(0x300, 1, DMA_END, 0, 0xFF);
     },
     0, dma_end::call_depth, 3, {B(16, 0xA1)}},
    {"a call to itself stops at the third",
     [](memory& r, memory&) { r.tag(0x40, 0, DMA_CALL, 0x40); }, 0x40, dma_end::call_depth, 3, {}},
    {"ret with an empty stack ends after its data",
     [](memory& r, memory&) {
       r.tag(0x00, 1, DMA_RET, 0, 0xA1);
       r.tag(0x20, 1, DMA_END, 0, 0xFF);
     },
     0, dma_end::ret_empty, 1, {B(16, 0xA1)}},
    {"bit 31 of the start address reads tags from the scratchpad",
     [](memory& r, memory& s) {
       r.tag(0x100, 1, DMA_END, 0, 0xFF);
       s.tag(0x100, 1, DMA_END, 0, 0xA1);
     },
     SPR | 0x100, dma_end::end_tag, 1, {B(16, 0xA1)}},
    {"the start address is masked to the scratchpad",
     [](memory&, memory& s) { s.tag(0x100, 1, DMA_END, 0, 0xA1); }, SPR | 0x4108, dma_end::end_tag,
     1, {B(16, 0xA1)}},
    {"next switches memory by ADDR's bit 31, both ways",
     [](memory& r, memory& s) {
       r.tag(0x00, 1, DMA_NEXT, SPR | 0x40, 0xA1);
       s.tag(0x40, 1, DMA_NEXT, 0x80, 0xA2);
       s.tag(0x80, 0, DMA_END);
       r.tag(0x80, 1, DMA_END, 0, 0xA3);
     },
     0, dma_end::end_tag, 3, {B(16, 0xA1), B(16, 0xA2), B(16, 0xA3)}},
    {"refs in RAM with ADDR bit 31 reads the scratchpad at ADDR & 0x3FF0",
     [](memory& r, memory& s) {
       r.tag(0x00, 1, DMA_REFS, SPR | 0x4048);
       r.tag(0x10, 0, DMA_END);
       r.mark_at(0x40, 0xFF);
       s.mark_at(0x40, 0xA1);
     },
     0, dma_end::end_tag, 2, {B(16, 0xA1)}},
    {"ref in the scratchpad with ADDR bit 31 clear reads RAM",
     [](memory& r, memory& s) {
       s.tag(0x00, 1, DMA_REF, 0x40);
       s.tag(0x10, 0, DMA_END);
       r.mark_at(0x40, 0xA1);
       s.mark_at(0x40, 0xFF);
     },
     SPR, dma_end::end_tag, 2, {B(16, 0xA1)}},
    {"ret stays in the memory a call moved to",
     [](memory& r, memory& s) {
       r.tag(0x00, 0, DMA_CALL, SPR | 0x100);
       r.tag(0x10, 1, DMA_END, 0, 0xFF);
       s.tag(0x100, 0, DMA_RET);
       s.tag(0x10, 1, DMA_END, 0, 0xA1);
     },
     0, dma_end::end_tag, 3, {B(16, 0xA1)}},
    {"cnt at the end of the scratchpad wraps to its start",
     [](memory&, memory& s) {
       s.tag(0x3FF0, 0, DMA_CNT);
       s.tag(0x0, 1, DMA_END, 0, 0xA1);
     },
     SPR | 0x3FF0, dma_end::end_tag, 2, {B(16, 0xA1)}},
    // Damaged chains.
    {"a tag past the end of RAM", [](memory&, memory&) {}, 0x400, dma_end::out_of_range, 1, {}},
    {"cnt data past the end of RAM is not read",
     [](memory& r, memory&) { r.tag(0x3E0, 2, DMA_CNT, 0, 0xFF); }, 0x3E0, dma_end::out_of_range, 1,
     {}},
    {"end data reaching exactly the end of RAM is read",
     [](memory& r, memory&) { r.tag(0x3E0, 1, DMA_END, 0, 0xA1); }, 0x3E0, dma_end::end_tag, 1,
     {B(16, 0xA1)}},
    {"ref data past the end of RAM",
     [](memory& r, memory&) { r.tag(0x00, 2, DMA_REF, 0x3F0); }, 0, dma_end::out_of_range, 1, {}},
    {"ref of 0xFFFF quadwords in the scratchpad",
     [](memory& r, memory&) { r.tag(0x00, 0xFFFF, DMA_REF, 0xFFFFFFF0u); }, 0,
     dma_end::out_of_range, 1, {}},
    {"ref of 0xFFFF quadwords at the end of RAM",
     [](memory& r, memory&) { r.tag(0x00, 0xFFFF, DMA_REF, 0x1FFFFF0); }, 0, dma_end::out_of_range,
     1, {}},
    {"next into the void",
     [](memory& r, memory&) { r.tag(0x00, 1, DMA_NEXT, 0x7FFFFFF0, 0xA1); }, 0,
     dma_end::out_of_range, 2, {B(16, 0xA1)}},
    {"a next to itself runs into the tag limit",
     [](memory& r, memory&) { r.tag(0x40, 0, DMA_NEXT, 0x40); }, 0x40, dma_end::too_long,
     DMA_MAX_TAGS, {}},
    {"ret back into a call loops into the tag limit",
     [](memory& r, memory&) {
       r.tag(0x00, 0, DMA_CALL, 0x100);
       r.tag(0x10, 0, DMA_NEXT, 0x00);
       r.tag(0x100, 0, DMA_RET);
     },
     0, dma_end::too_long, DMA_MAX_TAGS, {}},
};

class Chain : public testing::TestWithParam<chain_case> {};

TEST_P(Chain, WalksTagsAndDeliversBlocks) {
  const chain_case& c = GetParam();
  memory ram(0x400), spr(DMA_SPR_SIZE);
  c.build(ram, spr);
  recorder rec;
  dl_gif gif;
  const dma_result r = dma_walk({ram.b, spr.b, nullptr}, c.start, gif, rec);
  EXPECT_EQ(r.end, c.end);
  EXPECT_EQ(r.tags, c.tags);
  EXPECT_EQ(rec.events, c.blocks);
}

INSTANTIATE_TEST_SUITE_P(Dma, Chain, testing::ValuesIn(CHAINS), case_name{});

TEST(Dma, MissingMemoryEndsTheWalk) {
  memory ram(0x100), spr(0x100);
  ram.tag(0x00, 1, DMA_REF, SPR | 0x40);
  ram.tag(0x10, 0, DMA_NEXT, SPR | 0x40);
  spr.tag(0x40, 0, DMA_END);
  recorder rec;
  dl_gif gif;
  // No scratchpad: a ref into it, a next into it, a chain starting in it.
  EXPECT_EQ(dma_walk({ram.b, {}, nullptr}, 0x00, gif, rec).end, dma_end::no_memory);
  EXPECT_EQ(dma_walk({ram.b, {}, nullptr}, 0x10, gif, rec).end, dma_end::no_memory);
  EXPECT_EQ(dma_walk({ram.b, {}, nullptr}, SPR | 0x40, gif, rec).end, dma_end::no_memory);
  EXPECT_EQ(dma_walk({{}, spr.b, nullptr}, 0x00, gif, rec).end, dma_end::no_memory);
  EXPECT_EQ(dma_walk({ram.b, spr.b, nullptr}, SPR | 0x40, gif, rec).end, dma_end::end_tag);
  EXPECT_TRUE(rec.events.empty());
}

TEST(Dma, ReadsNoMoreThanTheScratchpadEvenFromALongerSpan) {
  memory spr(2 * DMA_SPR_SIZE);
  spr.tag(0x3FF0, 1, DMA_END, 0, 0xFF);  // its data would lie beyond the scratchpad
  spr.tag(0x100, 1, DMA_REF, SPR | 0x3FF0);
  spr.tag(0x110, 2, DMA_REF, SPR | 0x3FF0);
  recorder rec;
  dl_gif gif;
  EXPECT_EQ(dma_walk({{}, spr.b, nullptr}, SPR | 0x3FF0, gif, rec).end, dma_end::out_of_range);
  EXPECT_EQ(dma_walk({{}, spr.b, nullptr}, SPR | 0x110, gif, rec).end, dma_end::out_of_range);
  EXPECT_TRUE(rec.events.empty());
  const dma_result ok = dma_walk({{}, spr.b, nullptr}, SPR | 0x100, gif, rec);
  EXPECT_EQ(ok.end, dma_end::out_of_range);  // the 1-quadword ref fits; the 2-quadword one not
  EXPECT_EQ(ok.tags, 2u);
  EXPECT_EQ(rec.blocks, 1u);
}

// The limit counts tags handled: a chain whose last tag is the limit-th ends normally, one more tag
// is an error.
TEST(Dma, TagLimitIsExact) {
  memory ram(uint64_t(DMA_MAX_TAGS + 1) * DMA_QW);
  for (uint64_t i = 0; i <= DMA_MAX_TAGS; ++i) le_put_u64(&ram.b[i * DMA_QW], dma_tag(0, DMA_CNT, 0));
  recorder rec;
  dl_gif gif;
  le_put_u64(&ram.b[uint64_t(DMA_MAX_TAGS - 1) * DMA_QW], dma_tag(0, DMA_END, 0));
  dma_result r = dma_walk({ram.b, {}, nullptr}, 0, gif, rec);
  EXPECT_EQ(r.end, dma_end::end_tag);
  EXPECT_EQ(r.tags, DMA_MAX_TAGS);

  le_put_u64(&ram.b[uint64_t(DMA_MAX_TAGS - 1) * DMA_QW], dma_tag(0, DMA_CNT, 0));
  le_put_u64(&ram.b[uint64_t(DMA_MAX_TAGS) * DMA_QW], dma_tag(0, DMA_END, 0));
  r = dma_walk({ram.b, {}, nullptr}, 0, gif, rec);
  EXPECT_EQ(r.end, dma_end::too_long);
  EXPECT_EQ(r.tags, DMA_MAX_TAGS);
}

TEST(Dma, LoopWithDataHandsOverOneBlockPerTagUpToTheLimit) {
  memory ram(0x100);
  ram.tag(0x00, 1, DMA_NEXT, 0x00, 0x1);
  recorder rec;
  rec.count_only = true;
  dl_gif gif;
  const dma_result r = dma_walk({ram.b, {}, nullptr}, 0, gif, rec);
  EXPECT_EQ(r.end, dma_end::too_long);
  EXPECT_EQ(rec.blocks, DMA_MAX_TAGS);
}

// ---- GIF packets ----

struct gif_tag_fields {
  uint32_t nloop;
  uint32_t flg;
  uint32_t nreg;  // as written: 0 means 16
  uint64_t regs;
  bool pre = false;
  uint32_t prim = 0;
  bool eop = false;
};

struct qw {
  uint64_t lo, hi;
};

qw gif_tag(const gif_tag_fields& t) {
  return {uint64_t(t.nloop) | uint64_t(t.eop) << 15 | uint64_t(t.pre) << 46 | uint64_t(t.prim) << 47 |
              uint64_t(t.flg) << 58 | uint64_t(t.nreg) << 60,
          t.regs};
}

bytes pack(const std::vector<qw>& q) {
  bytes b(q.size() * DMA_QW);
  for (size_t i = 0; i < q.size(); ++i) {
    le_put_u64(&b[i * DMA_QW], q[i].lo);
    le_put_u64(&b[i * DMA_QW + 8], q[i].hi);
  }
  return b;
}

std::vector<event> run_gif(const std::vector<qw>& q) {
  recorder rec;
  dl_gif gif;
  const bytes b = pack(q);
  gif_data(gif, b, rec);
  return rec.events;
}

// A+D write of `value` to `reg`: a one-quadword packet, used to show where a packet ended.
std::vector<qw> ad(uint32_t reg, uint64_t value) {
  return {gif_tag({1, GIF_PACKED, 1, GIF_AD}), {value, reg}};
}

std::vector<qw> cat(std::vector<qw> a, const std::vector<qw>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct packed_case {
  const char* name;
  uint32_t desc;
  qw data;
  std::vector<event> writes;
};

const packed_case PACKED_CASES[] = {
    {"prim", GIF_PRIM, {0x123456789ABCDEF0, 0x55}, {R(0x00, 0x123456789ABCDEF0)}},
    {"rgbaq takes a byte from each lane", GIF_RGBAQ, {0x0000FF22FFFFFF11, 0x3F80004400FFFF33},
     {R(0x01, 0x44332211)}},
    {"st", GIF_ST, {0x3F8000003F800000, 0x3F800000}, {}},
    {"uv", GIF_UV, {0xFFFFC123FFFFC456, 0}, {R(0x03, 0x01230456)}},
    {"xyzf2", GIF_XYZF2, {0xABCD790012346C00, 0x00000FF012345678}, {R(0x04, 0x79006C00)}},
    {"xyz2", GIF_XYZ2, {0x0000791000006C10, 0xFFFFFFFF}, {R(0x05, 0x79106C10)}},
    {"xyzf2 with ADC is xyzf3", GIF_XYZF2, {0x0000791000006C10, uint64_t(1) << 47},
     {R(0x0C, 0x79106C10)}},
    {"xyz2 with ADC is xyz3", GIF_XYZ2, {0x0000791000006C10, uint64_t(1) << 47}, {R(0x0D, 0x79106C10)}},
    {"fog", GIF_FOG, {1, 2}, {}},
    {"0xB", 0xB, {1, 2}, {}},
    {"nop", GIF_NOP, {1, 2}, {}},
    {"a+d", GIF_AD, {0x00000000000A008C, 0xFFFFFFFFFFFFFF4C}, {R(0x4C, 0xA008C)}},
    {"tex0_1 as is", 0x6, {0x2000000000123456, 0x99}, {R(0x06, 0x2000000000123456)}},
    {"xyz3 descriptor as is", 0xD, {0xABCD790012346C00, 0x99}, {R(0x0D, 0xABCD790012346C00)}},
};

class Packed : public testing::TestWithParam<packed_case> {};

TEST_P(Packed, DescriptorWritesWhatTheQuadwordCarries) {
  const packed_case& c = GetParam();
  std::vector<event> want = c.writes;
  want.push_back(R(0x3F, 7));  // the next quadword is a tag again
  EXPECT_EQ(run_gif(cat({gif_tag({1, GIF_PACKED, 1, c.desc}), c.data}, ad(0x3F, 7))), want);
}

INSTANTIATE_TEST_SUITE_P(Gif, Packed, testing::ValuesIn(PACKED_CASES), case_name{});

TEST(Gif, PackedLoopsOverItsDescriptors) {
  // NREG 3 (RGBAQ, UV, XYZ2), NLOOP 2: six quadwords, register order repeats per loop.
  const auto ev = run_gif(cat({gif_tag({2, GIF_PACKED, 3, 0x531}),
                               {0x11, 0},
                               {0x21, 0},
                               {0x31, 0},
                               {0x12, 0},
                               {0x22, 0},
                               {0x32, 0}},
                              ad(0x3F, 7)));
  EXPECT_EQ(ev, (std::vector<event>{R(1, 0x11), R(3, 0x21), R(5, 0x31), R(1, 0x12), R(3, 0x22),
                                    R(5, 0x32), R(0x3F, 7)}));
}

TEST(Gif, NregZeroMeansSixteen) {
  std::vector<qw> q = {gif_tag({1, GIF_PACKED, 0, 0xEEEEEEEEEEEEEEEE})};
  std::vector<event> want;
  for (uint32_t i = 0; i < 16; ++i) {
    q.push_back({100 + i, 0x40 + i});
    want.push_back(R(0x40 + i, 100 + i));
  }
  want.push_back(R(0x3F, 7));
  EXPECT_EQ(run_gif(cat(q, ad(0x3F, 7))), want);
}

TEST(Gif, PreWritesPrimOnlyForPacked) {
  const uint32_t prim = 0x5AB;  // all 11 bits used, so a wrong field boundary shows
  // PACKED with PRE writes PRIM before the data, also when NLOOP is 0.
  EXPECT_EQ(run_gif(cat({gif_tag({0, GIF_PACKED, 1, GIF_AD, true, prim})}, ad(0x3F, 7))),
            (std::vector<event>{R(0, prim), R(0x3F, 7)}));
  // REGLIST and IMAGE ignore PRE.
  EXPECT_EQ(run_gif(cat({gif_tag({1, GIF_REGLIST, 2, 0x10, true, prim}), {5, 6}}, ad(0x3F, 7))),
            (std::vector<event>{R(0, 5), R(1, 6), R(0x3F, 7)}));
  EXPECT_EQ(run_gif({gif_tag({1, GIF_IMAGE, 1, 0, true, prim}), {5, 6}}),
            (std::vector<event>{I(16, 6)}));
}

TEST(Gif, NloopZeroAndEopAreFollowedByAnotherTag) {
  const auto ev = run_gif(cat(cat({gif_tag({0, GIF_PACKED, 1, GIF_AD})}, ad(0x40, 1)),
                              cat({gif_tag({1, GIF_PACKED, 1, GIF_AD, false, 0, true}), {2, 0x41}},
                                  ad(0x42, 3))));
  EXPECT_EQ(ev, (std::vector<event>{R(0x40, 1), R(0x41, 2), R(0x42, 3)}));
}

struct reglist_case {
  uint32_t nreg_field;  // 0 means 16
  uint32_t nloop;
};

// A REGLIST packet of NREG x NLOOP values takes ceil(n / 2) quadwords; with an odd count the last
// high half is padding. A+D and NOP descriptors are skipped but still take their slot.
TEST(Gif, ReglistPacksTwoValuesAQuadword) {
  const reglist_case cases[] = {{1, 1}, {1, 2}, {3, 1}, {3, 3}, {2, 3}, {5, 2}, {0, 1}};
  for (const reglist_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "nreg " << c.nreg_field << " nloop " << c.nloop);
    const uint32_t nreg = c.nreg_field ? c.nreg_field : 16;
    uint64_t regs = 0;
    for (uint32_t i = 0; i < 16; ++i) regs |= uint64_t(i) << (4 * i);  // descriptor i at slot i
    const uint64_t n = uint64_t(nreg) * c.nloop;
    std::vector<qw> q = {gif_tag({c.nloop, GIF_REGLIST, c.nreg_field, regs})};
    std::vector<event> want;
    for (uint64_t k = 0; k < n; k += 2)
      q.push_back({1000 + k, k + 1 < n ? 1001 + k : 0xDEAD /* padding */});
    for (uint64_t k = 0; k < n; ++k)
      if (k % nreg < GIF_AD) want.push_back(R(k % nreg, 1000 + k));
    want.push_back(R(0x3F, 7));
    EXPECT_EQ(run_gif(cat(q, ad(0x3F, 7))), want);
  }
}

TEST(Gif, ImageHandsOverItsQuadwordsAtOnce) {
  // FLG 3 reads as IMAGE.
  for (uint32_t flg : {uint32_t(GIF_IMAGE), 3u}) {
    SCOPED_TRACE(flg);
    EXPECT_EQ(run_gif(cat({gif_tag({3, flg, 1, 0}), {0, 0xB1}, {0, 0xB2}, {0, 0xB3}}, ad(0x3F, 7))),
              (std::vector<event>{I(48, 0xB1), R(0x3F, 7)}));
  }
}

TEST(Gif, PacketsCarryOverFromBlockToBlockUntilReset) {
  recorder rec;
  dl_gif gif;
  // An IMAGE of 3 quadwords and a PACKED loop of 2 registers, each cut between two blocks.
  gif_data(gif, pack({gif_tag({3, GIF_IMAGE, 1, 0}), {0, 0xB1}}), rec);
  gif_data(gif, pack({{0, 0xB2}, {0, 0xB3}, gif_tag({1, GIF_PACKED, 2, 0x31}), {0x99, 0}}), rec);
  gif_data(gif, pack({{0x2A, 0}}), rec);
  // Cut a packet off and reset: the next quadword is read as a tag, not as data.
  gif_data(gif, pack({gif_tag({2, GIF_PACKED, 1, GIF_AD}), {1, 0x40}}), rec);
  gif_reset(gif);
  gif_data(gif, pack(ad(0x41, 2)), rec);
  EXPECT_EQ(rec.events, (std::vector<event>{I(16, 0xB1), I(32, 0xB2), R(1, 0x99), R(3, 0x2A),
                                            R(0x40, 1), R(0x41, 2)}));
}

TEST(Gif, AnAdRunCarriesOverFromBlockToBlock) {
  recorder rec;
  dl_gif gif;
  // Three A+D writes cut after the second, then a tag whose two descriptors are A+D and RGBAQ: a
  // loop of two registers, not a run of A+D writes.
  gif_data(gif, pack({gif_tag({3, GIF_PACKED, 1, GIF_AD}), {1, 0x40}, {2, 0x41}}), rec);
  gif_data(gif, pack({{3, 0x42}, gif_tag({1, GIF_PACKED, 2, GIF_AD | GIF_RGBAQ << 4}), {4, 0x43}, {0x11, 0}}),
           rec);
  gif_data(gif, pack(ad(0x3F, 7)), rec);
  EXPECT_EQ(rec.events, (std::vector<event>{R(0x40, 1), R(0x41, 2), R(0x42, 3), R(0x43, 4), R(0x01, 0x11),
                                            R(0x3F, 7)}));
}

TEST(Gif, BytesShortOfAQuadwordAreIgnored) {
  bytes b = pack(ad(0x40, 1));
  b.resize(b.size() + 15, 0xFF);  // a partial tag that would otherwise start an IMAGE
  recorder rec;
  dl_gif gif;
  gif_data(gif, b, rec);
  EXPECT_EQ(rec.events, (std::vector<event>{R(0x40, 1)}));
  EXPECT_EQ(gif.nloop, 0u);
}

// The walk hands every block to the sink before interpreting it, and one GIF path runs through all
// the blocks of a chain.
TEST(Dma, BlocksOfAChainFormOneGifStream) {
  memory ram(0x200);
  const bytes first = pack({gif_tag({2, GIF_IMAGE, 1, 0}), {0, 0xB1}});
  const bytes second = pack(cat({{0, 0xB2}}, ad(0x40, 5)));
  ram.qw(0x00, dma_tag(2, DMA_CNT, 0), 0);
  std::memcpy(&ram.b[0x10], first.data(), first.size());
  ram.qw(0x30, dma_tag(3, DMA_REF, 0x100), 0);
  std::memcpy(&ram.b[0x100], second.data(), second.size());
  ram.qw(0x40, dma_tag(0, DMA_END, 0), 0);
  recorder rec;
  dl_gif gif;
  EXPECT_EQ(dma_walk({ram.b, {}, nullptr}, 0, gif, rec).end, dma_end::end_tag);
  EXPECT_EQ(rec.events, (std::vector<event>{B(32, 0), I(16, 0xB1), B(48, 0xB2), I(16, 0xB2),
                                            R(0x40, 5)}));
}

}  // namespace dl_dma_test

#include "host/core/core_state.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/runtime/core.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"
#include "host/core/snapshot.h"

namespace core_state_test {

constexpr uint64_t kMemSize = 0x70200000;
constexpr uint32_t kSp = 0x70130A10;
constexpr uint32_t kOwnEnd = 0x70131000;

// The regions as the hashes see them, with the own area ending at kOwnEnd.
struct region_ref {
  uint32_t id;
  const char* name;
  uint32_t base, size, first_page, pages;
};
const region_ref kRegions[7] = {
    {1, "ram", 0x00000000, 0x2000000, 0, 8192},      {2, "spr", 0x70000000, 0x4000, 8192, 4},
    {3, "eeio", 0x10000000, 0x10000, 8196, 16},      {4, "vumem", 0x11000000, 0x10000, 8212, 16},
    {5, "gspriv", 0x12000000, 0x2000, 8228, 2},      {6, "own", 0x70010000, kOwnEnd - 0x70010000, 8230, 289},
    {7, "host", 0, 64, 8519, 1},
};

// Reference hashes, assembled byte by byte and hashed with the library directly.
using bytes = std::vector<uint8_t>;
void put32(bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put64(bytes& b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
uint64_t xxh(const bytes& b) { return XXH3_64bits(b.data(), b.size()); }

uint64_t ref_region_hash(const region_ref& r, const std::vector<uint64_t>& pages) {
  bytes b;
  put32(b, r.id);
  put32(b, r.base);
  put32(b, r.size);
  for (uint64_t p : pages) put64(b, p);
  return xxh(b);
}

uint64_t ref_state_hash(const std::vector<std::pair<uint32_t, uint64_t>>& regions) {
  bytes b = {'B', 'R', 'C', 'H'};
  put32(b, 1);
  b.push_back(uint8_t(regions.size()));
  b.insert(b.end(), 3, 0);
  for (auto [id, hash] : regions) {
    put32(b, id);
    put64(b, hash);
  }
  return xxh(b);
}

// The 16 host words as the host fields give them.
bytes ref_host_words(const core_host& h) {
  bytes b;
  for (uint32_t w : {h.core.sp, h.field, h.vblank, h.next_module, h.mc_pending, h.mc_cmd, uint32_t(h.mc_result),
                     h.card_present[0], h.card_present[1]})
    put32(b, w);
  b.resize(64, 0);
  return b;
}

class CoreState : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(brc_core_dirty, 0, sizeof brc_core_dirty);
    void* m = mmap(nullptr, kMemSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    mem = static_cast<uint8_t*>(m);
    h.mem = mem;
    h.mem_size = kMemSize;
    h.core.mem = mem;
    h.core.mem_size = kMemSize;
    h.core.sp = kSp;
  }
  void TearDown() override {
    core_state_free(&h);
    if (mem != nullptr) munmap(mem, kMemSize);
  }

  core_state* init() {
    char msg[256] = "";
    EXPECT_EQ(core_state_init(&h, msg, sizeof msg), 0) << msg;
    return h.state;
  }

  // Puts the page's global number and a salt in the page, so that every page's bytes differ.
  void stamp_every_page(uint32_t salt) {
    for (const region_ref& r : kRegions) {
      if (r.id == 7) continue;
      for (uint32_t i = 0; i < r.pages; ++i) {
        const uint32_t v = (r.first_page + i) * 2654435761u ^ salt;
        std::memcpy(mem + r.base + i * 4096 + (i * 52) % 4092, &v, 4);
      }
    }
  }

  std::vector<uint64_t> ref_page_hashes(const region_ref& r) {
    if (r.id == 7) return {xxh(ref_host_words(h))};
    std::vector<uint64_t> out;
    for (uint32_t i = 0; i < r.pages; ++i) out.push_back(XXH3_64bits(mem + r.base + i * 4096, 4096));
    return out;
  }
  uint64_t ref_region(uint32_t id) { return ref_region_hash(kRegions[id - 1], ref_page_hashes(kRegions[id - 1])); }

  // The global numbers of the pages marked dirty.
  std::vector<uint32_t> dirty_pages() const {
    std::vector<uint32_t> out;
    for (uint32_t p = 0; p < h.state->total_pages; ++p)
      if (h.state->page_dirty[p]) out.push_back(p);
    return out;
  }

  core_host h;
  uint8_t* mem = nullptr;
};

TEST_F(CoreState, InitLayout) {
  core_state* s = init();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(h.own_end, kOwnEnd);
  const uint32_t blob_offsets[7] = {0x12000, 0x2012000, 0x2016000, 0x2026000, 0x2036000, 0x2038000, 0x2159000};
  for (int r = 0; r < 7; ++r) {
    SCOPED_TRACE(kRegions[r].name);
    EXPECT_EQ(s->regions[r].id, kRegions[r].id);
    EXPECT_STREQ(s->regions[r].name, kRegions[r].name);
    EXPECT_EQ(s->regions[r].base, kRegions[r].base);
    EXPECT_EQ(s->regions[r].size, kRegions[r].size);
    EXPECT_EQ(s->first_page[r], kRegions[r].first_page);
    EXPECT_EQ(s->page_count[r], kRegions[r].pages);
    EXPECT_EQ(s->blob_offset[r], blob_offsets[r]);
  }
  EXPECT_EQ(s->total_pages, 8520u);
  EXPECT_EQ(s->hash_table_offset, 4096u);
  EXPECT_EQ(s->blob_size, 0x215A000u);
  EXPECT_EQ(core_state_size(&h), 0x215A000u);
  EXPECT_EQ(core_regions(&h), s);

  // A fresh state: nothing hashed yet, every page to be hashed, epoch 1 of generation 0.
  EXPECT_EQ(s->epoch, 1u);
  EXPECT_EQ(s->generation, 0u);
  EXPECT_EQ(s->last_copy, 0u);
  EXPECT_EQ(s->page_dirty, std::vector<uint8_t>(8520, 1));
  EXPECT_EQ(s->page_epoch, std::vector<uint32_t>(8520, 0));
  EXPECT_EQ(s->page_hash, std::vector<uint64_t>(8520, 0));

  const uint64_t first = s->instance;
  core_state* again = init();
  EXPECT_GT(again->instance, first) << "every state of the process has its own instance";
}

// The own area's size moves the host page and everything after the page-hash table, whose padding
// changes exactly when the table crosses a 4 KB boundary.
TEST_F(CoreState, LayoutFollowsTheStackPointer) {
  struct {
    uint32_t sp, own_end, total, ram_at, own_at, host_at, blob;
  } cases[] = {
      {0x70010001, 0x70011000, 8232, 0x12000, 0x2038000, 0x2039000, 0x203A000},  // one own page
      {0x701E8001, 0x701E9000, 8704, 0x12000, 0x2038000, 0x2211000, 0x2212000},  // table exactly 17 pages
      {0x701E9001, 0x701EA000, 8705, 0x13000, 0x2039000, 0x2213000, 0x2214000},  // one hash more: 18
      {0x70200000, 0x70200000, 8727, 0x13000, 0x2039000, 0x2229000, 0x222A000},  // up to the memory's end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "sp 0x" << c.sp);
    h.core.sp = c.sp;
    core_state* s = init();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(h.own_end, c.own_end);
    EXPECT_EQ(s->regions[5].size, c.own_end - 0x70010000);
    EXPECT_EQ(s->total_pages, c.total);
    EXPECT_EQ(s->first_page[6], c.total - 1);
    EXPECT_EQ(s->page_count[5], (c.own_end - 0x70010000) / 4096);
    EXPECT_EQ(s->blob_offset[0], c.ram_at);
    EXPECT_EQ(s->blob_offset[5], c.own_at);
    EXPECT_EQ(s->blob_offset[6], c.host_at);
    EXPECT_EQ(s->blob_size, c.blob);
  }
}

TEST_F(CoreState, StackPointerNotAboveTheOwnData) {
  for (uint32_t sp : {0u, 0x1000u, 0x70010000u, 0x70200001u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(sp);
    h.core.sp = sp;
    char msg[256] = "";
    EXPECT_EQ(core_state_init(&h, msg, sizeof msg), -1);
    char want[128];
    std::snprintf(want, sizeof want, "the Core's stack pointer 0x%08x is not above its own data at 0x70010000", sp);
    EXPECT_STREQ(msg, want);
    EXPECT_EQ(h.state, nullptr);
  }
}

TEST_F(CoreState, BuildIdCoversTheOwnDataAndTheStack) {
  for (uint32_t a = 0x70010000; a < kOwnEnd; a += 0x1234) mem[a] = uint8_t(a >> 4);
  mem[kOwnEnd - 1] = 0x5A;
  bytes b(mem + 0x70010000, mem + kOwnEnd);
  put32(b, kOwnEnd);
  put32(b, kSp);
  init();
  EXPECT_EQ(core_build_id(&h), xxh(b));
  // Taken once: later writes to the own area leave it alone.
  h.core.st_u32(0x70010000, 0xDEADBEEF);
  core_hash(&h);
  EXPECT_EQ(core_build_id(&h), xxh(b));
}

// The first hash covers every page of every region, each from its own bytes.
TEST_F(CoreState, FirstHashCoversEveryPage) {
  stamp_every_page(0);
  h.field = 17;
  h.vblank = 35;
  h.mc_result = -2;
  h.card_present[1] = 1;
  core_state* s = init();
  const uint64_t hash = core_hash(&h);

  EXPECT_EQ(s->page_dirty, std::vector<uint8_t>(8520, 0));
  std::vector<std::pair<uint32_t, uint64_t>> all;
  for (const region_ref& r : kRegions) {
    SCOPED_TRACE(r.name);
    const std::vector<uint64_t> want = ref_page_hashes(r);
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < r.pages; ++i) wrong += s->page_hash[r.first_page + i] != want[i];
    EXPECT_EQ(wrong, 0u) << "pages hashed from the wrong bytes";
    all.emplace_back(r.id, ref_region_hash(r, want));
    EXPECT_EQ(core_region_hash(&h, r.id), all.back().second);
  }
  EXPECT_EQ(hash, ref_state_hash(all));
  EXPECT_EQ(core_hash(&h), hash) << "nothing changed";
}

// Over fresh memory the first hash takes every page nobody marked as the zero page without reading
// it (the upper half of RAM is unreadable while the hashes run), and every hash is what reading all
// the pages gives, also for pages written and then zeroed again.
TEST_F(CoreState, FreshMemoryHashesUnmarkedPagesUnread) {
  constexpr uint32_t kLocked = 0x01000000, kLockedSize = 0x01000000;
  const uint64_t zero_read = XXH3_64bits(mem + 0x00007000, 4096);  // a page of zeros, read
  auto ref_all = [&] {
    std::vector<std::pair<uint32_t, uint64_t>> all;
    for (const region_ref& r : kRegions) all.emplace_back(r.id, ref_region(r.id));
    return ref_state_hash(all);
  };

  std::memcpy(mem + 0x70010100, "own data", 8);  // written before the state exists, marked after
  ASSERT_EQ(mprotect(mem + kLocked, kLockedSize, PROT_NONE), 0);
  char msg[256] = "";
  ASSERT_EQ(core_state_init(&h, msg, sizeof msg, core_memory::fresh), 0) << msg;
  core_state_touch(&h, 0x70010100, 8);
  h.core.st_u32(0x00005000, 0x12345678);
  h.core.st_u32(0x00006000, 0x9ABCDEF0);  // written, then zeroed again before the hash
  h.core.st_u32(0x00006000, 0);
  h.core.st_u32(0x70000FFC, 0x0BADF00D);
  const uint64_t first = core_hash(&h);
  EXPECT_EQ(h.state->page_dirty, std::vector<uint8_t>(8520, 0));
  EXPECT_EQ(h.state->page_hash[kLocked / 4096], zero_read) << "an untouched page's digest is the read one";
  EXPECT_EQ(h.state->page_hash[6], zero_read);
  EXPECT_NE(h.state->page_hash[5], zero_read);
  EXPECT_EQ(h.state->page_hash[8230], XXH3_64bits(mem + 0x70010000, 4096)) << "the page marked by a touch";

  // Zeroed in a later field: back to the zero page's digest.
  h.core.st_u32(0x00005000, 0);
  const uint64_t zeroed = core_hash(&h);
  EXPECT_EQ(h.state->page_hash[5], zero_read);
  EXPECT_NE(zeroed, first);

  ASSERT_EQ(mprotect(mem + kLocked, kLockedSize, PROT_READ | PROT_WRITE), 0);
  EXPECT_EQ(zeroed, ref_all());
  // And a state that reads every page agrees.
  ASSERT_EQ(core_state_init(&h, msg, sizeof msg), 0) << msg;
  EXPECT_EQ(core_hash(&h), zeroed);
  h.core.st_u32(0x00005000, 0x12345678);
  EXPECT_EQ(core_hash(&h), first);
  EXPECT_EQ(first, ref_all());
}

// A Core store and a host write report the same pages; collecting moves the store's marks over.
TEST_F(CoreState, WritesMarkTheirPages) {
  struct {
    const char* how;
    void (*write)(core_host&);
  } cases[] = {
      {"core store", [](core_host& h) { h.core.st_u64(0xFFC, 0x1122334455667788ull); }},
      {"host write",
       [](core_host& h) {
         const uint64_t v = 0x1122334455667788ull;
         std::memcpy(h.mem + 0xFFC, &v, 8);
         core_state_touch(&h, 0xFFC, 8);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    std::memset(mem, 0, 0x2000);
    core_state* s = init();
    core_hash(&h);
    ASSERT_EQ(core_state_next_epoch(s), 2u);
    c.write(h);
    core_state_collect(&h);
    EXPECT_EQ(dirty_pages(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(s->page_epoch[0], 2u);
    EXPECT_EQ(s->page_epoch[1], 2u);
    EXPECT_EQ(s->page_epoch[2], 0u);
    EXPECT_EQ(brc_core_dirty[0] | brc_core_dirty[1], 0) << "collected marks are cleared";
    const uint64_t hash = core_hash(&h);
    EXPECT_EQ(s->page_hash[0], XXH3_64bits(mem, 4096));
    EXPECT_EQ(s->page_hash[1], XXH3_64bits(mem + 4096, 4096));
    EXPECT_EQ(hash, ref_state_hash({{1, ref_region(1)}, {2, ref_region(2)}, {3, ref_region(3)}, {4, ref_region(4)},
                                    {5, ref_region(5)}, {6, ref_region(6)}, {7, ref_region(7)}}));
  }
}

// Collecting takes exactly the marks of region pages, also where a region begins or ends inside a
// group of eight map entries, and leaves every other mark in the map.
TEST_F(CoreState, CollectTakesOnlyRegionMarks) {
  init();
  core_hash(&h);
  const std::pair<uint32_t, uint32_t> inside[] = {
      {0x00000000, 0},    {0x01FFFFFF, 8191}, {0x70000000, 8192}, {0x70003FFF, 8195},
      {0x10000000, 8196}, {0x1000FFFF, 8211}, {0x11000000, 8212}, {0x1100FFFF, 8227},
      {0x12000000, 8228}, {0x12001FFF, 8229}, {0x70010000, 8230}, {0x70130FFF, 8518},
  };
  const uint32_t outside[] = {0x02000000, 0x0FFFFFFF, 0x10010000, 0x10FFFFFF, 0x12002000, 0x12007FFF,
                              0x13000000, 0x6FFFFFFF, 0x70004000, 0x70007FFF, 0x7000FFFF, 0x70131000,
                              0x70137FFF, 0x701FFFFF};
  for (auto [addr, page] : inside) h.core.st_u8(addr, 1);
  for (uint32_t addr : outside) h.core.st_u8(addr, 1);
  core_state_collect(&h);

  std::vector<uint32_t> want;
  for (auto [addr, page] : inside) want.push_back(page);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(dirty_pages(), want);
  for (auto [addr, page] : inside) EXPECT_EQ(brc_core_dirty[addr >> 12], 0) << std::hex << addr;
  uint32_t left = 0;
  for (uint8_t m : brc_core_dirty) left += m != 0;
  EXPECT_EQ(left, std::size(outside));
  for (uint32_t addr : outside) EXPECT_EQ(brc_core_dirty[addr >> 12], 1) << std::hex << addr;
}

// Marks that share 8-byte words of the map (neighbours, a whole word, the group's last entry), with
// any non-zero value: each one's page is taken once and its mark cleared.
TEST_F(CoreState, CollectTakesMarksThatShareAWord) {
  init();
  core_hash(&h);
  const struct {
    uint32_t page;
    uint8_t mark;
  } marks[] = {{64, 1},  {65, 0x80}, {71, 0xFF}, {72, 2},  {127, 1}, {128, 1},     {129, 1}, {130, 1},
               {131, 1}, {132, 1},   {133, 1},   {134, 1}, {135, 1}, {4095, 0x40}, {8191, 3}};
  std::vector<uint32_t> want;
  for (const auto& m : marks) {
    brc_core_dirty[m.page] = m.mark;
    want.push_back(m.page);
  }
  core_state_collect(&h);
  EXPECT_EQ(dirty_pages(), want);
  for (const auto& m : marks) EXPECT_EQ(brc_core_dirty[m.page], 0) << m.page;
}

TEST_F(CoreState, StoreOutsideEveryRegionChangesNoHash) {
  init();
  const uint64_t before = core_hash(&h);
  uint64_t regions[7];
  for (uint32_t id = 1; id <= 7; ++id) regions[id - 1] = core_region_hash(&h, id);
  h.core.st_u32(0x13000000, 0xCAFEF00D);
  EXPECT_EQ(core_hash(&h), before);
  for (uint32_t id = 1; id <= 7; ++id) EXPECT_EQ(core_region_hash(&h, id), regions[id - 1]) << id;
  EXPECT_EQ(brc_core_dirty[0x13000], 1);
}

// Only marked pages are rehashed: a write nobody reports is not seen until its page is touched.
TEST_F(CoreState, UnmarkedWritesAreNotSeen) {
  init();
  const uint64_t before = core_hash(&h);
  mem[0x70000010] = 0x77;
  EXPECT_EQ(core_hash(&h), before);
  core_state_touch(&h, 0x70000010, 1);
  const uint64_t after = core_hash(&h);
  EXPECT_NE(after, before);
  EXPECT_EQ(h.state->page_hash[8192], XXH3_64bits(mem + 0x70000000, 4096));
  EXPECT_EQ(core_region_hash(&h, 2), ref_region(2));
}

TEST_F(CoreState, TouchMarksEveryIntersectedPage) {
  struct range {
    uint32_t first, last;
  };
  struct {
    uint32_t addr, length;
    std::vector<range> pages;
  } cases[] = {
      {0x00000FFC, 8, {{0, 1}}},
      {0x00000000, 0, {}},
      {0x01FFFFF0, 0x100, {{8191, 8191}}},  // runs past the end of main RAM
      {0x6FFFFFF0, 0x20, {{8192, 8192}}},   // starts before the scratchpad
      {0x12001FFF, 2, {{8229, 8229}}},
      {0x70130FFF, 1, {{8518, 8518}}},
      {0x70131000, 0x1000, {}},                        // past the own area
      {0x70000000, 0xA0000000, {{8192, 8195}, {8230, 8518}}},  // ends above 4 GB
      {0x0FFFFFFF, 0x2000002, {{8196, 8228}}},  // eeio to the first byte of gspriv
      {0x00000000, 0xFFFFFFFF, {{0, 8518}}},
  };
  core_state* s = init();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.addr << "+0x" << c.length);
    std::fill(s->page_dirty.begin(), s->page_dirty.end(), 0);
    std::fill(s->page_epoch.begin(), s->page_epoch.end(), 0);
    const uint32_t epoch = core_state_next_epoch(s);
    core_state_touch(&h, c.addr, c.length);
    std::vector<uint32_t> want;
    for (range r : c.pages)
      for (uint32_t p = r.first; p <= r.last; ++p) want.push_back(p);
    EXPECT_EQ(dirty_pages(), want);
    uint32_t stamped = 0;
    for (uint32_t p : want) stamped += s->page_epoch[p] == epoch;
    EXPECT_EQ(stamped, want.size());
  }
}

TEST_F(CoreState, HostWordsInTheirPlaces) {
  struct {
    const char* field;
    void (*set)(core_host&, uint32_t);
  } cases[] = {
      {"sp", [](core_host& h, uint32_t v) { h.core.sp = v; }},
      {"field", [](core_host& h, uint32_t v) { h.field = v; }},
      {"vblank", [](core_host& h, uint32_t v) { h.vblank = v; }},
      {"next_module", [](core_host& h, uint32_t v) { h.next_module = v; }},
      {"mc_pending", [](core_host& h, uint32_t v) { h.mc_pending = v; }},
      {"mc_cmd", [](core_host& h, uint32_t v) { h.mc_cmd = v; }},
      {"mc_result", [](core_host& h, uint32_t v) { h.mc_result = int32_t(v); }},
      {"card_present[0]", [](core_host& h, uint32_t v) { h.card_present[0] = v; }},
      {"card_present[1]", [](core_host& h, uint32_t v) { h.card_present[1] = v; }},
  };
  init();
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].field);
    for (const auto& c : cases) c.set(h, 0);
    cases[i].set(h, 0xF0000000u + i);
    bytes words(64, 0);
    words[4 * i] = uint8_t(i);
    words[4 * i + 3] = 0xF0;
    EXPECT_EQ(core_region_hash(&h, 7), ref_region_hash(kRegions[6], {xxh(words)}));
    EXPECT_EQ(h.state->host_words[i], 0xF0000000u + i);
  }
}

TEST_F(CoreState, VblankChangesOnlyTheHostRegion) {
  init();
  const uint64_t before = core_hash(&h);
  uint64_t regions[7];
  for (uint32_t id = 1; id <= 7; ++id) regions[id - 1] = core_region_hash(&h, id);
  h.vblank = 1;
  const uint64_t after = core_hash(&h);
  EXPECT_NE(after, before);
  for (uint32_t id = 1; id <= 6; ++id) EXPECT_EQ(core_region_hash(&h, id), regions[id - 1]) << id;
  EXPECT_NE(core_region_hash(&h, 7), regions[6]);
  EXPECT_EQ(core_region_hash(&h, 7), ref_region(7));
}

TEST_F(CoreState, HashOfListedRegions) {
  stamp_every_page(9);
  init();
  const uint64_t r1 = ref_region(1), r2 = ref_region(2), r7 = ref_region(7);
  const uint64_t both = ref_state_hash({{1, r1}, {2, r2}});
  struct {
    std::vector<uint32_t> ids;
    uint64_t want;
  } cases[] = {
      {{1, 2}, both},
      {{0, 1, 2, 9}, both},
      {{2, 1, 1}, both},
      {{7}, ref_state_hash({{7, r7}})},
      {{0, 8, 0xFFFFFFFF}, ref_state_hash({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.ids));
    EXPECT_EQ(core_hash_regions(&h, c.ids.data(), uint32_t(c.ids.size())), c.want);
  }
  EXPECT_EQ(core_region_hash(&h, 0), 0u);
  EXPECT_EQ(core_region_hash(&h, 8), 0u);
}

// Each region's hash is kept from the last hash and reused only while none of its page hashes
// changed: after each change below, the State Hash, the hash of chosen regions and every region's
// hash are those of the bytes as they are.
TEST_F(CoreState, KeptStateHashNeverGoesStale) {
  stamp_every_page(3);
  init();
  auto ref_all = [&] {
    std::vector<std::pair<uint32_t, uint64_t>> regions;
    for (uint32_t id = 1; id <= 7; ++id) regions.push_back({id, ref_region(id)});
    return ref_state_hash(regions);
  };
  core_snapshot* snap = core_snapshot_new(&h);
  ASSERT_NE(snap, nullptr);
  ASSERT_EQ(core_hash(&h), ref_all());
  ASSERT_EQ(core_save(&h, snap), 0);
  uint64_t at_save = 0;
  const struct {
    const char* name;
    std::function<void()> change;
  } rows[] = {
      {"nothing", [] {}},
      {"a Core store", [&] { h.core.st_u32(0x123450, 0xCAFE); }},
      {"a Core store of the same bytes", [&] { h.core.st_u32(0x123450, 0xCAFE); }},
      {"a host write", [&] { ee_w32(&h, 0x70000010, 0xBEEF); }},
      {"a host word", [&] { ++h.field; }},
      {"the host word back", [&] { --h.field; }},
      {"a store to the scratchpad alone", [&] { h.core.st_u32(0x70000100, 0x5C); }},
      {"a store to main RAM alone", [&] { h.core.st_u32(0x1FFFFFC, 0x5D); }},
      // Between two refreshes more pages are marked than the list of marked pages holds (a load
      // cleans them, so main RAM's are marked twice), and the pages above main RAM come last.
      {"main RAM written, loaded back, written again, then everything above it",
       [&] {
         stamp_every_page(5);
         core_state_touch(&h, 0, 0x2000000);
         ASSERT_EQ(core_load(&h, snap), 0);
         stamp_every_page(6);
         core_state_touch(&h, 0, 0x2000000);
         core_state_touch(&h, 0x2000000, 0xFFFFFFFF - 0x2000000);
       }},
      {"a save",
       [&] {
         ASSERT_EQ(core_save(&h, snap), 0);
         at_save = core_hash(&h);
       }},
      {"a store after the save", [&] { h.core.st_u32(0x10, 0x5E); }},
      {"a load", [&] { ASSERT_EQ(core_load(&h, snap), 0); }},
  };
  for (const auto& r : rows) {
    r.change();
    EXPECT_EQ(core_hash(&h), ref_all()) << r.name;
    const uint32_t all[] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(core_hash_regions(&h, all, 7), ref_all()) << r.name;
    const uint32_t ram_spr[] = {1, 2};
    EXPECT_EQ(core_hash_regions(&h, ram_spr, 2), ref_state_hash({{1, ref_region(1)}, {2, ref_region(2)}})) << r.name;
    for (uint32_t id = 1; id <= 7; ++id) EXPECT_EQ(core_region_hash(&h, id), ref_region(id)) << r.name << " " << id;
  }
  EXPECT_EQ(core_hash(&h), at_save);  // loaded back to the last save
  h.core.st_u32(0x200000, 1);
  ASSERT_EQ(core_save(&h, snap), 0);
  EXPECT_EQ(core_snapshot_hash(snap), ref_all());
  core_snapshot_free(snap);
}

// The long regions' hashes are kept by block of their page-hash table and redone from the lowest
// changed block; after any pattern of written pages (block edges, a page hash straddling two blocks,
// the table's last pages, loads putting back part of the pages) they equal the hashes of the whole
// table in one call.
TEST_F(CoreState, KeptRegionHashesFollowRandomWrites) {
  stamp_every_page(9);
  core_state* s = init();
  core_snapshot* snap = core_snapshot_new(&h);
  ASSERT_NE(snap, nullptr);
  ASSERT_EQ(core_save(&h, snap), 0);
  auto check = [&](const std::string& what) {
    uint64_t regions[7];
    core_region_hashes(&h, regions);
    for (const region_ref& r : kRegions) {
      const std::vector<uint64_t> table(s->page_hash.begin() + r.first_page,
                                        s->page_hash.begin() + r.first_page + r.pages);
      EXPECT_EQ(regions[r.id - 1], ref_region_hash(r, table)) << what << " " << r.name;
    }
    EXPECT_EQ(core_hash(&h), state_hash_of(s, s->page_hash.data(), 0x7F)) << what;
  };
  check("first");
  // Page 126's hash is table bytes 1020-1027, across the first two 1 KB blocks.
  const uint32_t edges[] = {0, 125, 126, 127, 8063, 8064, 8190, 8191, 8230, 8230 + 288};
  for (const uint32_t page : edges) {
    const uint32_t addr = page < 8192 ? page * 4096 : 0x70010000 + (page - 8230) * 4096;
    h.core.st_u32(addr + 8, page * 77 + 1);
    check("page " + std::to_string(page));
  }
  uint32_t rng = 25;
  auto next = [&] { return rng = rng * 1664525u + 1013904223u; };
  for (int round = 0; round < 40; ++round) {
    const std::string what = "round " + std::to_string(round);
    if (round % 9 == 8) {
      ASSERT_EQ(core_load(&h, snap), 0);
    } else if (round % 9 == 4) {
      ASSERT_EQ(core_save(&h, snap), 0);
    }
    const uint32_t writes = 1 + next() % 6;
    for (uint32_t k = 0; k < writes; ++k) {
      const uint32_t v = next();
      const uint32_t addr = v % 4 == 0 ? 0x70010000 + (v >> 8) % (kOwnEnd - 0x70010000 - 4) : (v >> 4) % 0x1FFFFFC;
      // Every third write stores the bytes already there: its page is hashed, its hash is the same.
      h.core.st_u32(addr & ~3u, k % 3 == 2 ? ee_r32(&h, addr & ~3u) : next());
    }
    check(what);
  }
  core_snapshot_free(snap);
}

// The State Hash of a page-hash array other than the live one (a snapshot's); mask bits past the
// seventh region are ignored.
TEST_F(CoreState, StateHashOfGivenPageHashes) {
  core_state* s = init();
  core_hash(&h);
  std::vector<uint64_t> other = s->page_hash;
  other[8196 + 3] ^= 0x8000000000000001ull;
  std::vector<uint64_t> eeio(other.begin() + 8196, other.begin() + 8212);
  const uint64_t want = ref_state_hash({{3, ref_region_hash(kRegions[2], eeio)}});
  EXPECT_EQ(state_hash_of(s, other.data(), 0x4), want);
  EXPECT_EQ(state_hash_of(s, other.data(), 0xFF84), want);
  EXPECT_NE(state_hash_of(s, s->page_hash.data(), 0x4), want);
}

TEST_F(CoreState, PageEpochSlices) {
  core_state* s = init();
  for (uint32_t id : {0u, 8u}) {
    uint32_t epoch = 99;
    EXPECT_EQ(core_state_page_epochs(s, id, &epoch), nullptr) << id;
    EXPECT_EQ(epoch, 1u);
  }
  for (const region_ref& r : kRegions) {
    uint32_t epoch = 99;
    EXPECT_EQ(core_state_page_epochs(s, r.id, &epoch), s->page_epoch.data() + r.first_page) << r.name;
    EXPECT_EQ(epoch, 1u);
  }
}

TEST_F(CoreState, EpochWrapStartsANewGeneration) {
  core_state* s = init();
  s->epoch = 0xFFFFFFFD;
  EXPECT_EQ(core_state_next_epoch(s), 0xFFFFFFFEu);
  EXPECT_EQ(s->generation, 0u);
  h.core.st_u8(0x5000, 1);
  core_hash(&h);
  EXPECT_EQ(s->page_epoch[5], 0xFFFFFFFEu);
  EXPECT_EQ(s->page_epoch[8519], 0xFFFFFFFEu) << "the host page is stamped by every refresh";

  EXPECT_EQ(core_state_next_epoch(s), 1u);
  EXPECT_EQ(s->epoch, 1u);
  EXPECT_EQ(s->generation, 1u);
  EXPECT_EQ(s->page_epoch, std::vector<uint32_t>(8520, 0));
  EXPECT_EQ(core_state_next_epoch(s), 2u);
  EXPECT_EQ(s->generation, 1u);
}

}  // namespace core_state_test

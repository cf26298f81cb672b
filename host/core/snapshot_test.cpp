#include "host/core/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/runtime/core.h"
#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"
#include "testing/capture.h"
#include "testing/core_module/test_module.h"
#include "testing/disc_kit.h"
#include "testing/elf_builder.h"
#include "testing/host_kit.h"
#include "testing/test_release.h"

namespace snapshot_test {

using brc_test::bytes;

struct snapshot_deleter {
  void operator()(core_snapshot* s) const { core_snapshot_free(s); }
};
using snapshot_ptr = std::unique_ptr<core_snapshot, snapshot_deleter>;

snapshot_ptr new_snapshot(core_host& h) { return snapshot_ptr(core_snapshot_new(&h)); }

// XXH3 over the raw bytes of regions 1-6 in guest memory: sees writes whether or not any page was
// marked for them.
uint64_t guest_digest(const core_host& h) {
  xxh3_stream x;
  for (uint32_t r = 0; r < CORE_REGIONS - 1; ++r) x.update(h.mem + h.state->regions[r].base, h.state->regions[r].size);
  return x.digest();
}

std::vector<uint32_t> host_fields(const core_host& h) {
  return {h.core.sp,       h.field,  h.vblank,          h.next_module,     h.mc_pending,
          h.mc_cmd,        uint32_t(h.mc_result), h.card_present[0], h.card_present[1]};
}

// Bytes of every region but the host words, and of all seven.
uint64_t guest_bytes(const core_state* s) {
  uint64_t n = 0;
  for (uint32_t r = 0; r < CORE_REGIONS - 1; ++r) n += s->regions[r].size;
  return n;
}
uint64_t all_bytes(const core_state* s) { return guest_bytes(s) + s->regions[CORE_REGIONS - 1].size; }

// Core stores into every guest region, collected at once: two hosts share the Core's page map.
void scribble(core_host& h, uint32_t seed) {
  const uint32_t at[] = {0x00000010, 0x00123454, 0x01FFFFF8, 0x70000040, 0x70003FF0, 0x10000100,
                         0x1100FF00, 0x12001000, 0x70010000, 0x70100ABC};
  for (uint32_t i = 0; i < std::size(at); ++i) h.core.st_u32(at[i], seed * 0x01000193u + i);
  core_state_collect(&h);
}

// What a load must not change when it fails.
struct fingerprint {
  uint64_t memory, hash;
  uint32_t epoch, generation;
  std::vector<uint32_t> page_epoch, fields;
  bool operator==(const fingerprint&) const = default;
};
fingerprint fingerprint_of(core_host& h) {
  const uint64_t hash = core_hash(&h);
  return {guest_digest(h), hash, h.state->epoch, h.state->generation, h.state->page_epoch, host_fields(h)};
}

// ---- A running Core: rollback and replay ---------------------------------------------------------

// The test module over a synthetic disc; every field stores a u64 at an address the driver picks
// from the field number, so a replay from a loaded snapshot asks for the same stores.
class SnapshotRun : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes words(16, 0);
    le_put_u32(words.data(), TM_STORE64);
    brc_test::test_release_options options;
    options.boot_data = brc_test::make_elf({{TM_COMMAND, words}});
    release_ = std::make_unique<brc_test::test_release>(tmp_.file("disc.iso"), options);
    iso_ = release_->iso().string();
    core_host_config c;
    c.disc_path = iso_.c_str();
    c.card1_kind = 1;
    c.card2_kind = 0;
    c.release = release_->get();
    c.releases = release_->table();
    char msg[1024] = "";
    ASSERT_EQ(core_host_open(&host_, c, msg, sizeof msg), 0) << msg;
    ASSERT_EQ(core_host_boot(&host_, msg, sizeof msg), 0) << msg;
  }
  void TearDown() override { core_host_close(&host_); }

  // A page in every guest region in turn, one straddling two RAM pages; the next page in odd rounds.
  static uint32_t target(uint32_t field) {
    static constexpr uint32_t kTargets[] = {0x00400000, 0x00500FFC, 0x70001008, 0x10000100,
                                            0x11000200, 0x12000FF0, 0x70020000};
    const uint32_t n = std::size(kTargets);
    return kTargets[field % n] + (field / n % 2) * 0x1000;
  }
  void field() {
    ee_w32(&host_, TM_ARG, target(host_.field));
    host_.vblank = 2 * host_.field + 1;
    char msg[256] = "";
    ASSERT_EQ(core_host_field(&host_, msg, sizeof msg), 0) << msg;
  }
  uint64_t at(uint32_t addr) {
    uint64_t v;
    std::memcpy(&v, host_.mem + addr, 8);
    return v;
  }

  brc_test::temp_dir tmp_;
  std::unique_ptr<brc_test::test_release> release_;
  std::string iso_;
  core_host host_;
};

TEST_F(SnapshotRun, RollbackAfterTenFieldsReplaysTheSameFields) {
  snapshot_ptr snap = new_snapshot(host_);
  ASSERT_NE(snap, nullptr);
  ASSERT_EQ(core_save(&host_, snap.get()), 0);
  const uint64_t saved_hash = core_hash(&host_);
  EXPECT_EQ(core_snapshot_hash(snap.get()), saved_hash);
  const std::vector<uint64_t> saved_pages = host_.state->page_hash;
  const std::vector<uint32_t> saved_fields = host_fields(host_);
  const uint64_t saved_memory = guest_digest(host_);
  uint64_t before[10];
  for (uint32_t f = 0; f < 10; ++f) before[f] = at(target(f));

  uint64_t reference[20];
  for (uint64_t& h : reference) {
    field();
    h = core_hash(&host_);
  }
  for (uint32_t f = 0; f < 10; ++f) ASSERT_EQ(at(target(f)), 0x1122334455667788ull) << "field " << f << " stored";
  ASSERT_NE(before[3], at(target(3)));

  ASSERT_EQ(core_load(&host_, snap.get()), 0);
  for (uint32_t f = 0; f < 10; ++f) EXPECT_EQ(at(target(f)), before[f]) << "field " << f;
  EXPECT_EQ(guest_digest(host_), saved_memory);
  EXPECT_EQ(host_fields(host_), saved_fields);
  EXPECT_EQ(host_.state->page_hash, saved_pages) << "page hashes restored with their pages";
  EXPECT_EQ(core_hash(&host_), saved_hash);
  EXPECT_EQ(host_.state->page_hash, saved_pages) << "and they are the hashes of the bytes restored";

  // Ten fields as before, then ten that the first run also went on to.
  for (uint32_t i = 0; i < 20; ++i) {
    field();
    EXPECT_EQ(core_hash(&host_), reference[i]) << "field " << i;
  }
}

// ---- Two hosts of one build ----------------------------------------------------------------------

class Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(brc_core_dirty, 0, sizeof brc_core_dirty);
    std::memset(brc_core_read, 0, sizeof brc_core_read);
  }
  brc_test::test_host a_, b_;
  core_host& a = a_.h;
  core_host& b = b_.h;
};

TEST_F(Snapshot, LoadsIntoAnotherHostOfTheSameBuild) {
  scribble(a, 1);
  a.field = 7;
  a.vblank = 15;
  a.mc_result = -3;
  a.card_present[1] = 0;
  scribble(b, 2);
  snapshot_ptr snap = new_snapshot(a);
  ASSERT_EQ(core_save(&a, snap.get()), 0);
  EXPECT_EQ(a.state->last_copy, all_bytes(a.state));

  ASSERT_EQ(core_load(&b, snap.get()), 0);
  EXPECT_EQ(b.state->last_copy, guest_bytes(b.state)) << "a load from another state copies everything";
  EXPECT_EQ(guest_digest(b), guest_digest(a));
  EXPECT_EQ(host_fields(b), host_fields(a));
  EXPECT_EQ(core_hash(&b), core_hash(&a));
  EXPECT_EQ(b.state->page_hash, a.state->page_hash);
  EXPECT_EQ(snap->owner, b.state->instance);
  EXPECT_EQ(snap->epoch, b.state->epoch);

  // The snapshot now follows b: the next save from a copies everything again.
  ASSERT_EQ(core_save(&a, snap.get()), 0);
  EXPECT_EQ(a.state->last_copy, all_bytes(a.state));
}

TEST_F(Snapshot, RefusedLoadsChangeNothing) {
  scribble(a, 1);
  scribble(b, 2);
  snapshot_ptr snap = new_snapshot(a);
  ASSERT_EQ(core_save(&a, snap.get()), 0);
  const bytes good(snap->blob.begin(), snap->blob.end());
  const core_state* s = a.state;

  struct row {
    const char* what;
    uint64_t byte;             // flipped in the blob, unless ~0
    void (*host)(core_host&);  // or this changes the loading host (and is undone)
    int code;
  };
  const row rows[] = {
      {"main RAM byte", s->blob_offset[0] + 0x123456, nullptr, -4},
      {"own area byte", s->blob_offset[5] + 0x3000, nullptr, -4},
      {"host word", s->blob_offset[6] + 4, nullptr, -4},
      {"page-hash table", s->hash_table_offset + 8 * 100 + 3, nullptr, 0},
      {"State Hash", snapshot_at::state_hash, nullptr, -4},
      {"format", snapshot_at::format, nullptr, -1},
      {"State Hash version", snapshot_at::hash_version, nullptr, -1},
      {"region count", snapshot_at::region_count, nullptr, -1},
      {"release", snapshot_at::release, nullptr, -2},
      {"boot ELF digest", snapshot_at::elf_sha256 + 31, nullptr, -2},
      {"build id", snapshot_at::build + 7, nullptr, -3},
      {"total pages", snapshot_at::total_pages, nullptr, -3},
      {"a region's size", snapshot_at::regions + 16 * 2 + 8, nullptr, -3},
      {"the host region's blob offset", snapshot_at::regions + 16 * 6 + 13, nullptr, -3},
      {"host's boot ELF", ~0ull, [](core_host& h) { h.elf_sha256[0] ^= 1; }, -2},
      {"host's Core build", ~0ull, [](core_host& h) { h.state->build ^= 1; }, -3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    bytes blob = good;
    if (r.byte != ~0ull) blob[r.byte] ^= 0x10;
    ASSERT_EQ(core_snapshot_set_data(snap.get(), blob.data(), blob.size()), 0);
    EXPECT_EQ(snap->owner, 0u);
    if (r.host) r.host(b);
    const fingerprint was = fingerprint_of(b);
    EXPECT_EQ(core_load(&b, snap.get()), r.code);
    if (r.host) r.host(b);
    if (r.code != 0) {
      EXPECT_EQ(fingerprint_of(b), was);
      continue;
    }
    EXPECT_EQ(guest_digest(b), guest_digest(a));
    EXPECT_TRUE(std::equal(good.begin(), good.end(), snap->blob.begin())) << "the table was recomputed";
    scribble(b, 2);  // b differs from a again for the next row
  }

  // Bad magic gets no further than set_data; a blob with it is still refused by a load.
  bytes blob = good;
  blob[0] = 'X';
  EXPECT_EQ(core_snapshot_set_data(snap.get(), blob.data(), blob.size()), -1);
  snap->blob = blob;
  snap->owner = 0;
  fingerprint was = fingerprint_of(b);
  EXPECT_EQ(core_load(&b, snap.get()), -1);
  EXPECT_EQ(fingerprint_of(b), was);

  // The wrong size: set_data refuses it; a snapshot of another size neither loads nor saves.
  EXPECT_EQ(core_snapshot_set_data(snap.get(), good.data(), good.size() - 1), -1);
  ASSERT_EQ(core_snapshot_set_data(snap.get(), good.data(), good.size()), 0);
  snap->size -= CORE_STATE_PAGE;
  snap->blob.resize(snap->size);
  was = fingerprint_of(b);
  EXPECT_EQ(core_load(&b, snap.get()), -1);
  EXPECT_EQ(fingerprint_of(b), was);
  EXPECT_EQ(core_save(&b, snap.get()), -1);
  EXPECT_TRUE(std::equal(snap->blob.begin(), snap->blob.end(), good.begin())) << "nothing saved";
}

// ---- Incremental saves and loads -----------------------------------------------------------------

TEST_F(Snapshot, IncrementalCopiesTheChangedPages) {
  constexpr uint64_t kPage = CORE_STATE_PAGE;
  constexpr uint64_t kHostWords = 64;
  snapshot_ptr snap = new_snapshot(a);
  ASSERT_EQ(core_save(&a, snap.get()), 0);
  EXPECT_EQ(a.state->last_copy, all_bytes(a.state)) << "first save";
  EXPECT_EQ(snap->owner, a.state->instance);
  EXPECT_EQ(snap->epoch, 2u);
  EXPECT_EQ(a.state->epoch, 2u);

  ASSERT_EQ(core_save(&a, snap.get()), 0);
  EXPECT_EQ(a.state->last_copy, kHostWords) << "nothing written: only the host words";

  // Two neighbouring RAM pages (one run), a scratchpad page by a host write, the last own page.
  a.core.st_u32(0x00100FFC, 1);
  a.core.st_u32(0x00101000, 2);
  ee_w32(&a, 0x70002000, 3);
  a.core.st_u8(a.own_end - 1, 4);
  a.field = 99;
  ASSERT_EQ(core_save(&a, snap.get()), 0);
  EXPECT_EQ(a.state->last_copy, 4 * kPage + kHostWords);
  const uint64_t saved_memory = guest_digest(a);
  const uint64_t saved_hash = core_hash(&a);

  // What the incremental saves built is what a full save of this state writes.
  snapshot_ptr fresh = new_snapshot(a);
  ASSERT_EQ(core_save(&a, fresh.get()), 0);
  EXPECT_TRUE(snap->blob == fresh->blob);

  a.core.st_u32(0x00100FFC, 5);
  a.core.st_u32(0x12000000, 6);
  a.field = 100;
  ASSERT_EQ(core_load(&a, snap.get()), 0);
  EXPECT_EQ(a.state->last_copy, 2 * kPage) << "the two pages written since the save";
  const uint32_t guest_pages = a.state->first_page[CORE_REGIONS - 1];
  EXPECT_EQ(std::count(a.state->page_dirty.begin(), a.state->page_dirty.begin() + guest_pages, 0),
            int64_t(guest_pages))
      << "restored pages come with their hashes";
  EXPECT_EQ(guest_digest(a), saved_memory);
  EXPECT_EQ(a.field, 99u);
  EXPECT_EQ(core_hash(&a), saved_hash);

  // The epoch running out starts a new generation: the snapshot's page epochs mean nothing there.
  a.state->epoch = 0xFFFFFFFE;
  ASSERT_EQ(core_save(&a, snap.get()), 0);
  EXPECT_EQ(a.state->last_copy, kHostWords);
  EXPECT_EQ(a.state->epoch, 1u);
  EXPECT_EQ(snap->epoch, 1u);
  ASSERT_EQ(core_save(&a, snap.get()), 0);
  EXPECT_EQ(a.state->last_copy, all_bytes(a.state)) << "save after the wrap";
  a.state->epoch = 0xFFFFFFFE;
  ASSERT_EQ(core_save(&a, snap.get()), 0);
  a.core.st_u32(0x00100FFC, 7);
  ASSERT_EQ(core_load(&a, snap.get()), 0);
  EXPECT_EQ(a.state->last_copy, guest_bytes(a.state)) << "load after the wrap";
  EXPECT_EQ(core_hash(&a), saved_hash);
  ASSERT_EQ(core_save(&a, snap.get()), 0);
  EXPECT_EQ(a.state->last_copy, kHostWords) << "in step again";
}

// A page written anywhere is found: at each place in a block of pages, and at every region's ends.
TEST_F(Snapshot, EveryWrittenPageIsCopied) {
  std::vector<uint32_t> pages;
  for (uint32_t k = 0; k < 16; ++k) pages.push_back(0x40000 + k * CORE_STATE_PAGE);
  for (uint32_t r = 0; r < CORE_REGIONS - 1; ++r) {
    const core_region& reg = a.state->regions[r];
    pages.push_back(reg.base);
    pages.push_back(reg.base + reg.size - CORE_STATE_PAGE);
  }
  pages.push_back(a.own_end - 2 * CORE_STATE_PAGE);
  snapshot_ptr snap = new_snapshot(a);
  ASSERT_EQ(core_save(&a, snap.get()), 0);
  const uint64_t saved = core_hash(&a);
  for (uint32_t page : pages) {
    SCOPED_TRACE(testing::Message() << std::hex << page);
    const uint32_t addr = page + 0x7F0;
    a.core.st_u32(addr, 0xC0FFEE00u ^ page);
    ASSERT_EQ(core_save(&a, snap.get()), 0);
    EXPECT_EQ(a.state->last_copy, CORE_STATE_PAGE + 64u);
    const core_state* s = a.state;
    uint32_t r = 0;
    while (!(addr >= s->regions[r].base && addr - s->regions[r].base < s->regions[r].size)) ++r;
    EXPECT_EQ(le_u32(snap->blob.data() + s->blob_offset[r] + (addr - s->regions[r].base)), 0xC0FFEE00u ^ page);

    a.core.st_u32(addr, 0);
    ASSERT_EQ(core_load(&a, snap.get()), 0);
    EXPECT_EQ(a.state->last_copy, CORE_STATE_PAGE);
    EXPECT_EQ(le_u32(a.mem + addr), 0xC0FFEE00u ^ page);
    a.core.st_u32(addr, 0);
    ASSERT_EQ(core_save(&a, snap.get()), 0);
  }
  EXPECT_EQ(core_hash(&a), saved);
}

// Several snapshots of one state each copy what changed since their own save or load.
TEST_F(Snapshot, EachSnapshotKeepsItsOwnEpoch) {
  snapshot_ptr one = new_snapshot(a), two = new_snapshot(a);
  ASSERT_EQ(core_save(&a, one.get()), 0);
  const uint64_t hash_one = core_hash(&a);
  a.core.st_u32(0x1000, 1);
  ASSERT_EQ(core_save(&a, two.get()), 0);
  const uint64_t hash_two = core_hash(&a);
  a.core.st_u32(0x2000, 2);

  ASSERT_EQ(core_load(&a, one.get()), 0);
  EXPECT_EQ(a.state->last_copy, 2u * CORE_STATE_PAGE) << "pages 1 and 2 were written after one";
  EXPECT_EQ(core_hash(&a), hash_one);
  ASSERT_EQ(core_load(&a, two.get()), 0);
  EXPECT_EQ(a.state->last_copy, 2u * CORE_STATE_PAGE) << "pages 1 and 2 were loaded after two";
  EXPECT_EQ(core_hash(&a), hash_two);
  EXPECT_EQ(a.mem[0x1000], 1);
  EXPECT_EQ(a.mem[0x2000], 0);
}

// A save copies the pages whose bytes changed since its snapshot was last in step: a page written
// with what it held is not copied, and one that a load brought back is, though nothing wrote it. A
// load likewise restores only the pages whose bytes changed, not every page written.
TEST_F(Snapshot, SavesCopyThePagesWhoseBytesChanged) {
  snapshot_ptr one = new_snapshot(a), two = new_snapshot(a), whole = new_snapshot(a);
  a.core.st_u32(0x3000, 5);
  ASSERT_EQ(core_save(&a, one.get()), 0);
  ASSERT_EQ(core_save(&a, two.get()), 0);
  a.core.st_u32(0x3000, 5);  // the bytes it held
  a.core.st_u32(0x4000, 6);
  ASSERT_EQ(core_save(&a, two.get()), 0);
  EXPECT_EQ(a.state->last_copy, CORE_STATE_PAGE + 64u) << "page 4 and the host words";

  a.core.st_u32(0x1000, 1);
  ASSERT_EQ(core_save(&a, two.get()), 0);
  // Pages 1, 3 and 4 were written since one was saved; page 3 with the bytes it held.
  ASSERT_EQ(core_load(&a, one.get()), 0);
  EXPECT_EQ(a.state->last_copy, 2 * CORE_STATE_PAGE) << "pages 1 and 4 restored";
  EXPECT_EQ(core_hash(&a), core_snapshot_hash(one.get())) << "the state one holds";
  EXPECT_EQ(a.core.ld_u32(0x4000), 0u);
  EXPECT_EQ(a.core.ld_u32(0x3000), 5u);
  ASSERT_EQ(core_save(&a, two.get()), 0);
  EXPECT_EQ(a.state->last_copy, 2 * CORE_STATE_PAGE + 64u) << "the two pages the load brought back";
  ASSERT_EQ(core_save(&a, whole.get()), 0);
  EXPECT_TRUE(two->blob == whole->blob) << "what a save of the loaded state holds";

  a.core.st_u32(0x5000, 9);  // written and never hashed before the load
  ASSERT_EQ(core_load(&a, one.get()), 0);
  EXPECT_EQ(a.core.ld_u32(0x5000), 0u);
  EXPECT_EQ(core_hash(&a), core_snapshot_hash(one.get()));
}

TEST(SnapshotApi, LoadErrorTexts) {
  const char* format = "it is not a snapshot of this format and State Hash version";
  const std::pair<int, const char*> rows[] = {
      {0, "loaded"},
      {-1, format},
      {-2, "it is for the other release or another boot ELF"},
      {-3, "it is from another Core build (a different Core compiler lays out the Core's own area differently)"},
      {-4, "it is damaged: its pages do not hash to the State Hash it records"},
      {-5, format},
      {1, format},
  };
  for (auto [code, text] : rows) EXPECT_STREQ(core_load_error(code), text) << code;
}

// ---- The ring form ---------------------------------------------------------------------------------

struct ring_deleter {
  void operator()(core_ring* r) const { core_ring_free(r); }
};
using ring_ptr = std::unique_ptr<core_ring, ring_deleter>;

// Slots share the pages they hold alike: each save copies only the pages changed since the ring's
// last save or load, and every slot still loads back the words it was saved with.
TEST_F(Snapshot, RingSlotsShareTheirPagesAndLoadTheirOwnBytes) {
  constexpr uint64_t kPage = CORE_STATE_PAGE, kHostWords = 64;
  const uint64_t guest_pages = a.state->first_page[CORE_REGIONS - 1];
  // A RAM word, a RAM word a page further, a scratchpad word, the own area's last byte.
  const uint32_t at[] = {0x00101000, 0x00102000, 0x70000040};
  auto words = [&] {
    std::vector<uint32_t> w;
    for (uint32_t addr : at) w.push_back(a.core.ld_u32(addr));
    w.push_back(a.core.ld_u8(a.own_end - 1));
    return w;
  };
  ring_ptr ring(core_ring_new(&a, 3));
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(core_ring_pages(ring.get()), 0u);

  a.core.st_u32(at[0], 1);
  a.core.st_u32(at[1], 2);
  a.core.st_u32(at[2], 3);
  a.core.st_u8(a.own_end - 1, 4);
  ASSERT_EQ(core_ring_save(&a, ring.get(), 0), 0);
  EXPECT_EQ(a.state->last_copy, all_bytes(a.state)) << "the first save copies everything";
  EXPECT_EQ(core_ring_pages(ring.get()), guest_pages);
  EXPECT_EQ(core_ring_hash(ring.get(), 0), core_hash(&a));

  a.core.st_u32(at[0], 11);
  ASSERT_EQ(core_ring_save(&a, ring.get(), 1), 0);
  EXPECT_EQ(a.state->last_copy, kPage + kHostWords) << "slot 1 shares all but the page changed";
  a.core.st_u32(at[1], 22);
  ASSERT_EQ(core_ring_save(&a, ring.get(), 2), 0);
  EXPECT_EQ(a.state->last_copy, kPage + kHostWords) << "not the page changed before slot 1's save";
  EXPECT_EQ(core_ring_pages(ring.get()), guest_pages + 2);
  const uint64_t hash_two = core_hash(&a);

  // Changed since slot 0 was saved: two pages; since the ring's last save: one.
  a.core.st_u32(at[2], 33);
  ASSERT_EQ(core_ring_save(&a, ring.get(), 0), 0);
  EXPECT_EQ(a.state->last_copy, kPage + kHostWords);
  a.core.st_u32(at[0], 111);
  a.core.st_u8(a.own_end - 1, 44);
  a.field = 7;

  const struct {
    uint32_t slot;
    std::vector<uint32_t> words;
  } loads[] = {{1, {11, 2, 3, 4}}, {0, {11, 22, 33, 4}}, {2, {11, 22, 3, 4}}, {1, {11, 2, 3, 4}}};
  for (const auto& l : loads) {
    SCOPED_TRACE(l.slot);
    ASSERT_EQ(core_ring_load(&a, ring.get(), l.slot), 0);
    EXPECT_EQ(words(), l.words);
    EXPECT_EQ(core_hash(&a), core_ring_hash(ring.get(), l.slot));
    EXPECT_EQ(a.field, 0u);
  }
  EXPECT_EQ(core_ring_hash(ring.get(), 2), hash_two);
  // Since slot 1 was last loaded nothing changed.
  ASSERT_EQ(core_ring_load(&a, ring.get(), 1), 0);
  EXPECT_EQ(a.state->last_copy, 0u);

  // Another host of the same build takes a slot whole.
  ASSERT_EQ(core_ring_load(&b, ring.get(), 0), 0);
  EXPECT_EQ(b.state->last_copy, guest_bytes(b.state));
  EXPECT_EQ(b.core.ld_u32(at[2]), 33u);
  EXPECT_EQ(core_hash(&b), core_ring_hash(ring.get(), 0));

  // Saves over and over: a copy goes once no slot holds it. The three slots end with their own copy
  // of the first word's page and share every other.
  for (uint32_t i = 0; i < 30; ++i) {
    a.core.st_u32(at[0], 1000 + i);
    ASSERT_EQ(core_ring_save(&a, ring.get(), i % 3), 0);
  }
  EXPECT_EQ(core_ring_pages(ring.get()), guest_pages + 2);
  ASSERT_EQ(core_ring_load(&a, ring.get(), 0), 0);
  EXPECT_EQ(words(), (std::vector<uint32_t>{1027, 2, 3, 4}));
}

TEST_F(Snapshot, RingRefusals) {
  ring_ptr ring(core_ring_new(&a, 2));
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(core_ring_save(&a, ring.get(), 2), -1);
  EXPECT_EQ(core_ring_load(&a, ring.get(), 2), CORE_LOAD_FORMAT);
  EXPECT_EQ(core_ring_load(&a, ring.get(), 1), CORE_LOAD_FORMAT) << "never saved";
  EXPECT_EQ(core_ring_hash(ring.get(), 1), 0u);
  ASSERT_EQ(core_ring_save(&a, ring.get(), 1), 0);
  const fingerprint before = fingerprint_of(b);
  b.state->build ^= 1;
  EXPECT_EQ(core_ring_save(&b, ring.get(), 0), -1);
  EXPECT_EQ(core_ring_load(&b, ring.get(), 1), CORE_LOAD_BUILD);
  b.state->build ^= 1;
  EXPECT_TRUE(fingerprint_of(b) == before);
  EXPECT_EQ(core_ring_pages(ring.get()), a.state->first_page[CORE_REGIONS - 1]);
}

TEST_F(Snapshot, NewSnapshotIsZeroedAndOwnedByNone) {
  snapshot_ptr snap = new_snapshot(a);
  ASSERT_NE(snap, nullptr);
  EXPECT_EQ(core_snapshot_size(snap.get()), a.state->blob_size);
  EXPECT_EQ(snap->blob.size(), a.state->blob_size);
  EXPECT_EQ(snap->owner, 0u);
  EXPECT_EQ(std::count(snap->blob.begin(), snap->blob.end(), 0), int64_t(a.state->blob_size));
  core_snapshot_free(nullptr);

  core_host none;
  EXPECT_EQ(core_snapshot_new(&none), nullptr) << "no state";
}

// The header a save writes, field by field.
TEST_F(Snapshot, SavedHeader) {
  a.elf_sha256[0] = 0xE1;
  a.elf_sha256[31] = 0xE2;
  snapshot_ptr snap = new_snapshot(a);
  ASSERT_EQ(core_save(&a, snap.get()), 0);
  const uint8_t* p = core_snapshot_data(snap.get());
  const core_state* s = a.state;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 8), "BRCSTATE");
  EXPECT_EQ(le_u32(p + 8), 1u);
  EXPECT_EQ(le_u32(p + 12), 1u);
  EXPECT_EQ(le_u32(p + 16), uint32_t(BRC_RELEASE_VALUE));
  EXPECT_EQ(le_u32(p + 20), 7u);
  EXPECT_EQ(le_u64(p + 24), s->build);
  EXPECT_EQ(std::memcmp(p + 32, a.elf_sha256, 32), 0);
  EXPECT_EQ(le_u64(p + 64), core_hash(&a));
  EXPECT_EQ(core_snapshot_hash(snap.get()), core_hash(&a));
  EXPECT_EQ(le_u32(p + 72), 8520u);
  EXPECT_EQ(le_u32(p + 76), 4096u);
  const uint32_t regions[7][4] = {
      {1, 0x00000000, 0x2000000, 0x12000},  {2, 0x70000000, 0x4000, 0x2012000},   {3, 0x10000000, 0x10000, 0x2016000},
      {4, 0x11000000, 0x10000, 0x2026000},  {5, 0x12000000, 0x2000, 0x2036000},   {6, 0x70010000, 0x121000, 0x2038000},
      {7, 0, 64, 0x2159000},
  };
  for (int r = 0; r < 7; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(le_u32(p + 80 + 16 * r + 4 * k), regions[r][k]) << r << " " << k;
  EXPECT_EQ(std::count(p + 192, p + 4096, 0), 4096 - 192);
  // The table holds every page hash; the host words sit at the start of their page.
  EXPECT_EQ(std::memcmp(p + 4096, s->page_hash.data(), 8520 * 8), 0);
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(le_u32(p + 0x2159000 + 4 * k), s->host_words[k]) << k;
  EXPECT_EQ(le_u32(p + 0x2159000), a.core.sp);
}

// ---- Writes outside the state regions ------------------------------------------------------------

TEST_F(Snapshot, ScanReportsPagesOutsideEveryRegion) {
  struct row {
    const char* what;
    void (*mark)(core_host&);
    uint32_t count;
    std::string err;
    uint32_t collected = ~0u;  // a state page the scan's collect marks
  };
  const std::string tail = ", outside every state region\n";
  const row rows[] = {
      {"one Core store", [](core_host& h) { h.core.st_u32(0x13000000, 1); }, 1,
       "brc: L: the Core wrote 0x13000000-0x13001000" + tail},
      {"a store over two pages", [](core_host& h) { h.core.st_u64(0x13001FFC, 1); }, 2,
       "brc: L: the Core wrote 0x13001000-0x13003000" + tail},
      {"inside a region: collected, not reported", [](core_host& h) { h.core.st_u32(0x5000, 1); }, 0, "", 5},
      {"just past main RAM, next to its last page",
       [](core_host& h) {
         h.core.st_u32(0x01FFF000, 1);
         h.core.st_u32(0x02000000, 1);
       },
       1, "brc: L: the Core wrote 0x02000000-0x02001000" + tail, 0x1FFF},
      {"the last page of the address space", [](core_host&) { brc_core_dirty[0xFFFFF] = 1; }, 1,
       "brc: L: the Core wrote 0xfffff000-0x00000000" + tail},
      {"stores, then reads; a read inside a region is only cleared",
       [](core_host& h) {
         brc_core_read[0x70004] = 1;
         brc_core_read[0x70005] = 1;
         brc_core_read[0x00010] = 1;
         h.core.st_u32(0x10010000, 1);
         h.core.st_u32(0x10012000, 1);
       },
       4,
       "brc: L: the Core wrote 0x10010000-0x10011000" + tail + "brc: L: the Core wrote 0x10012000-0x10013000" + tail +
           "brc: L: the Core read 0x70004000-0x70006000" + tail},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    core_hash(&a);
    r.mark(a);
    brc_test::captured_notes notes;
    EXPECT_EQ(core_state_scan(&a, "L", notes.sink()), r.count);
    EXPECT_EQ(notes.text(), r.err);
    EXPECT_EQ(std::count(brc_core_dirty, std::end(brc_core_dirty), 0), int64_t(sizeof brc_core_dirty));
    EXPECT_EQ(std::count(brc_core_read, std::end(brc_core_read), 0), int64_t(sizeof brc_core_read));
    if (r.collected != ~0u) {
      EXPECT_EQ(a.state->page_dirty[r.collected], 1) << "the mark reached the state first";
    }
  }
}

TEST_F(Snapshot, PoisonFindsHostWritesBetweenRegions) {
  core_state_poison(&a);
  // Each gap's ends are poisoned; the middle of a long gap and every region byte are left alone.
  const std::pair<uint32_t, uint8_t> bytes_at[] = {
      {0x01FFFFFF, 0},    {0x02000000, 0xA5}, {0x02FFFFFF, 0xA5}, {0x03000000, 0},    {0x0EFFFFFF, 0},
      {0x0F000000, 0xA5}, {0x0FFFFFFF, 0xA5}, {0x10000000, 0},    {0x1000FFFF, 0},    {0x10010000, 0xA5},
      {0x10FFFFFF, 0xA5}, {0x11000000, 0},    {0x11010000, 0xA5}, {0x11FFFFFF, 0xA5}, {0x12001FFF, 0},
      {0x12002000, 0xA5}, {0x13001FFF, 0xA5}, {0x13002000, 0},    {0x6EFFFFFF, 0},    {0x6F000000, 0xA5},
      {0x6FFFFFFF, 0xA5}, {0x70000000, 0},    {0x70003FFF, 0},    {0x70004000, 0xA5}, {0x7000FFFF, 0xA5},
      {0x70010000, 0},    {a.own_end - 1, 0}, {a.own_end, 0xA5},  {0x701FFFFF, 0xA5},
  };
  for (auto [addr, want] : bytes_at) EXPECT_EQ(a.mem[addr], want) << std::hex << addr;

  brc_test::captured_notes clean;
  EXPECT_EQ(core_state_poison_check(&a, clean.sink()), 0u);
  EXPECT_EQ(clean.text(), "");

  std::memset(a.mem + 0x2000100, 0x11, 3);
  a.mem[0x8000000] = 1;    // not poisoned: not looked at
  a.mem[0x1FFFFFF] = 1;    // a region byte
  a.mem[0x701FFFFF] = 0;   // the last byte of memory
  brc_test::captured_notes changed;
  EXPECT_EQ(core_state_poison_check(&a, changed.sink()), 4u);
  EXPECT_EQ(changed.text(), "brc: poison changed at 0x02000100\n");
}

// Below the lowest region the poison reaches 16 MB down, or to 0 when the region starts within 32 MB.
TEST(SnapshotPoison, GapBelowTheLowestRegion) {
  struct row {
    uint32_t ram_base, poisoned_from;
  };
  for (row r : {row{0x01000000, 0}, row{0x02000000, 0}, row{0x06000000, 0x05000000}}) {
    SCOPED_TRACE(testing::Message() << std::hex << r.ram_base);
    brc_test::test_host t;
    t.h.state->regions[0].base = r.ram_base;
    core_state_poison(&t.h);
    if (r.poisoned_from) {
      EXPECT_EQ(t.h.mem[r.poisoned_from - 1], 0);
    }
    EXPECT_EQ(t.h.mem[r.poisoned_from], 0xA5);
    EXPECT_EQ(t.h.mem[r.ram_base - 1], 0xA5);
    EXPECT_EQ(t.h.mem[r.ram_base], 0);
    EXPECT_EQ(t.h.mem[r.ram_base + 0x2000000], 0xA5) << "the gap after it";
  }
}

}  // namespace snapshot_test

#include "host/core/snapshot.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "game/runtime/core.h"
#include "host/common/le.h"
#include "host/common/message.h"
#include "host/common/xxh.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"

// The page-hash table is copied between the state and the blob as it lies in memory.
static_assert(std::endian::native == std::endian::little, "the blob's page hashes are copied as stored");

namespace {

constexpr uint32_t kPage = CORE_STATE_PAGE;
constexpr uint32_t kHostRegion = CORE_REGIONS - 1;  // index of region 7, the host words
constexpr uint32_t kAllRegions = (1u << CORE_REGIONS) - 1;
constexpr uint32_t kMapPages = 1u << (32 - CORE_PAGE_SHIFT);
constexpr uint64_t kMB = 1u << 20;
constexpr uint8_t kPoison = 0xA5;

// The header this host writes for a State Hash, into the first CORE_SNAPSHOT_HEADER bytes of out.
void build_header(const core_host* host, const core_state* s, uint64_t state_hash, uint8_t* out) {
  std::memset(out, 0, CORE_SNAPSHOT_HEADER);
  std::memcpy(out + snapshot_at::magic, CORE_SNAPSHOT_MAGIC, sizeof CORE_SNAPSHOT_MAGIC);
  le_put_u32(out + snapshot_at::format, CORE_SNAPSHOT_FORMAT);
  le_put_u32(out + snapshot_at::hash_version, CORE_HASH_VERSION);
  le_put_u32(out + snapshot_at::release, BRC_RELEASE_VALUE);
  le_put_u32(out + snapshot_at::region_count, CORE_REGIONS);
  le_put_u64(out + snapshot_at::build, s->build);
  std::memcpy(out + snapshot_at::elf_sha256, host->elf_sha256, sizeof host->elf_sha256);
  le_put_u64(out + snapshot_at::state_hash, state_hash);
  le_put_u32(out + snapshot_at::total_pages, s->total_pages);
  le_put_u32(out + snapshot_at::hash_table, s->hash_table_offset);
  for (uint32_t r = 0; r < CORE_REGIONS; ++r) {
    uint8_t* e = out + snapshot_at::regions + 16 * r;
    le_put_u32(e, s->regions[r].id);
    le_put_u32(e + 4, s->regions[r].base);
    le_put_u32(e + 8, s->regions[r].size);
    le_put_u32(e + 12, s->blob_offset[r]);
  }
}

// The bytes behind a region in the running state: guest memory, or the host words.
uint8_t* live_bytes(core_host* host, core_state* s, uint32_t r) {
  if (r == kHostRegion) return reinterpret_cast<uint8_t*>(s->host_words);
  return host->mem + s->regions[r].base;
}

// Byte span [from, to) of a region's pages [c, d): the last page may be partial.
struct span {
  uint64_t from, to;
};
span run_span(const core_state* s, uint32_t r, uint32_t c, uint32_t d) {
  const uint64_t end = std::min<uint64_t>(uint64_t(d) * kPage, s->regions[r].size);
  return {uint64_t(c) * kPage, end};
}

// Whether any of 16 page epochs is at least `since`, four at a time in vector registers.
bool any_since(const uint32_t* epoch, uint32_t since) {
  using u32x4 = uint32_t __attribute__((vector_size(16)));
  u32x4 v[4];
  std::memcpy(v, epoch, sizeof v);
  const u32x4 s = {since, since, since, since};
  const u32x4 newer = (v[0] >= s) | (v[1] >= s) | (v[2] >= s) | (v[3] >= s);
  return (newer[0] | newer[1] | newer[2] | newer[3]) != 0;
}

// Calls f(c, d) for every run of region r: the whole region when full, else each maximal sequence of
// pages whose epoch in `epochs` (the state's page_epoch or page_changed) is at least `since`.
template <class F>
void for_each_run(const core_state* s, const std::vector<uint32_t>& epochs, uint32_t r, bool full, uint32_t since,
                  F&& f) {
  const uint32_t count = s->page_count[r];
  if (full) {
    if (count) f(0u, count);
    return;
  }
  const uint32_t* epoch = epochs.data() + s->first_page[r];
  uint32_t i = 0;
  while (i < count) {
    // Few pages change between snapshots: pass over blocks of 16 older pages at a time.
    if (i % 16 == 0 && i + 16 <= count) {
      if (!any_since(epoch + i, since)) {
        i += 16;
        continue;
      }
    }
    if (epoch[i] < since) {
      ++i;
      continue;
    }
    const uint32_t c = i;
    while (i < count && epoch[i] >= since) ++i;
    f(c, i);
  }
}

uint64_t* blob_table(core_snapshot* s, const core_state* st) {
  return reinterpret_cast<uint64_t*>(s->blob.data() + st->hash_table_offset);
}

// Checks a blob this state did not produce or last load; on success its page-hash table holds the
// hashes of its own region bytes. Touches neither guest memory nor the state.
int verify(core_host* host, core_snapshot* snap) {
  const core_state* s = host->state;
  const uint8_t* blob = snap->blob.data();
  uint8_t want[CORE_SNAPSHOT_HEADER];
  build_header(host, s, 0, want);
  auto same = [&](uint32_t at, uint32_t n) { return std::memcmp(blob + at, want + at, n) == 0; };
  // Magic, format and State Hash version, then the region count.
  if (!same(snapshot_at::magic, 16) || !same(snapshot_at::region_count, 4)) return CORE_LOAD_FORMAT;
  if (!same(snapshot_at::release, 4) || !same(snapshot_at::elf_sha256, 32)) return CORE_LOAD_RELEASE;
  if (!same(snapshot_at::build, 8) || !same(snapshot_at::total_pages, CORE_SNAPSHOT_HEADER - snapshot_at::total_pages))
    return CORE_LOAD_BUILD;

  std::vector<uint64_t> hashes;
  try {
    hashes.resize(s->total_pages);
  } catch (const std::bad_alloc&) {
    return CORE_LOAD_DAMAGED;  // it cannot be shown to be whole
  }
  for (uint32_t r = 0; r < CORE_REGIONS; ++r) {
    const uint8_t* bytes = blob + s->blob_offset[r];
    const uint32_t size = s->regions[r].size;
    for (uint32_t i = 0; i < s->page_count[r]; ++i) {
      const uint32_t off = i * kPage;
      hashes[s->first_page[r] + i] = xxh3_64(bytes + off, std::min(size - off, kPage));
    }
  }
  if (state_hash_of(s, hashes.data(), kAllRegions) != le_u64(blob + snapshot_at::state_hash)) return CORE_LOAD_DAMAGED;
  // The table is only an index of the pages; the pages themselves are what was checked.
  std::memcpy(snap->blob.data() + s->hash_table_offset, hashes.data(), hashes.size() * 8);
  return CORE_LOAD_OK;
}

// The epoch moves on after every save and load, so that the pages written from now on are exactly
// those the next incremental save or load has to copy.
void settle(core_state* st, core_snapshot* s) {
  s->owner = st->instance;
  s->generation = st->generation;
  s->epoch = core_state_next_epoch(st);
}

// Pages [c, d) of region r hold restored bytes, whose hashes are in page_hash already: clean, and
// stamped written and changed now.
void restored(core_state* st, uint32_t r, uint32_t c, uint32_t d) {
  const uint32_t first = st->first_page[r];
  core_state_page_hashes_changed(st, r, c, d - c);
  std::fill_n(st->page_dirty.data() + first + c, d - c, uint8_t(0));
  std::fill_n(st->page_epoch.data() + first + c, d - c, st->epoch);
  std::fill_n(st->page_changed.data() + first + c, d - c, st->epoch);
}

// The host words, into the host's fields and the state's copy of them, with their page hash.
void restore_host_words(core_host* host, core_state* st, const uint32_t w[16], uint64_t hash) {
  std::copy_n(w, 16, st->host_words);
  host->core.sp = w[0];
  host->field = w[1];
  host->vblank = w[2];
  host->next_module = w[3];
  host->mc_pending = w[4];
  host->mc_cmd = w[5];
  host->mc_result = int32_t(w[6]);
  host->card_present[0] = w[7];
  host->card_present[1] = w[8];
  st->page_hash[st->first_page[kHostRegion]] = hash;
  restored(st, kHostRegion, 0, 1);
}

// ---- Page maps and poison --------------------------------------------------------------------------

bool in_guest_region(const core_state* s, uint32_t page) {
  if (s == nullptr) return false;
  for (uint32_t r = 0; r < kHostRegion; ++r) {
    const uint32_t first = s->regions[r].base >> CORE_PAGE_SHIFT;
    if (page >= first && page - first < s->page_count[r]) return true;
  }
  return false;
}

// Counts, reports and clears the marks of one page map.
uint32_t scan_map(const core_state* s, uint8_t* map, const char* label, const char* word, const msg_sink* notes) {
  uint32_t count = 0;
  bool in_run = false;
  uint32_t start = 0;
  auto report = [&](uint32_t end_page) {
    msg_note(notes, "brc: %s: the Core %s 0x%08x-0x%08x, outside every state region\n", label, word,
             start << CORE_PAGE_SHIFT, uint32_t(uint64_t(end_page) << CORE_PAGE_SHIFT));
    in_run = false;
  };
  for (uint32_t p = 0; p < kMapPages; ++p) {
    // The map is nearly all zero: pass over eight unmarked pages at a time between runs.
    if (!in_run && (p & 7) == 0) {
      uint64_t group;
      std::memcpy(&group, map + p, 8);
      if (group == 0) {
        p += 7;
        continue;
      }
    }
    if (map[p] != 0 && !in_guest_region(s, p)) {
      ++count;
      if (!in_run) {
        in_run = true;
        start = p;
      }
    } else if (in_run) {
      report(p);
    }
  }
  if (in_run) report(kMapPages);
  std::memset(map, 0, kMapPages);
  return count;
}

struct range {
  uint64_t from, to;
};

// The guest address ranges between regions 1-6 that the poison covers: at most two per gap (the
// first and last 16 MB of a gap longer than 32 MB), seven gaps at most.
uint32_t poison_ranges(const core_host* host, range out[14]) {
  const core_state* s = host->state;
  if (s == nullptr) return 0;
  range regions[CORE_REGIONS - 1];
  for (uint32_t r = 0; r < kHostRegion; ++r)
    regions[r] = {s->regions[r].base, uint64_t(s->regions[r].base) + s->regions[r].size};
  std::sort(regions, regions + kHostRegion, [](const range& a, const range& b) { return a.from < b.from; });

  uint32_t n = 0;
  auto gap = [&](uint64_t a, uint64_t b) {
    b = std::min(b, host->mem_size);
    if (a >= b) return;
    if (b - a > 32 * kMB) {
      out[n++] = {a, a + 16 * kMB};
      out[n++] = {b - 16 * kMB, b};
    } else {
      out[n++] = {a, b};
    }
  };
  const uint64_t lowest = regions[0].from;
  gap(lowest <= 32 * kMB ? 0 : lowest - 16 * kMB, lowest);
  uint64_t end = regions[0].to;
  for (uint32_t r = 1; r < kHostRegion; ++r) {
    gap(end, regions[r].from);
    end = std::max(end, regions[r].to);
  }
  gap(end, host->mem_size);
  return n;
}

}  // namespace

core_snapshot* core_snapshot_new(core_host* host) {
  if (host == nullptr || host->state == nullptr) return nullptr;
  core_snapshot* s = new (std::nothrow) core_snapshot;
  if (s == nullptr) return nullptr;
  try {
    s->blob.assign(host->state->blob_size, 0);
  } catch (const std::bad_alloc&) {
    delete s;
    return nullptr;
  }
  s->size = host->state->blob_size;
  return s;
}

void core_snapshot_free(core_snapshot* s) { delete s; }

const uint8_t* core_snapshot_data(const core_snapshot* s) { return s->blob.data(); }

uint64_t core_snapshot_size(const core_snapshot* s) { return s->size; }

uint64_t core_snapshot_hash(const core_snapshot* s) {
  return s->size >= CORE_SNAPSHOT_HEADER ? le_u64(s->blob.data() + snapshot_at::state_hash) : 0;
}

int core_snapshot_set_data(core_snapshot* s, const uint8_t* bytes, uint64_t len) {
  if (len != s->size || len < sizeof CORE_SNAPSHOT_MAGIC ||
      std::memcmp(bytes, CORE_SNAPSHOT_MAGIC, sizeof CORE_SNAPSHOT_MAGIC) != 0)
    return -1;
  std::memcpy(s->blob.data(), bytes, len);
  s->owner = 0;
  return 0;
}

int core_save(core_host* host, core_snapshot* s) {
  core_state* st = host->state;
  if (st == nullptr || s->size != st->blob_size) return -1;
  const bool full = s->owner != st->instance || s->generation != st->generation;

  core_state_collect(host);
  core_state_refresh(host);
  st->last_copy = 0;
  uint8_t* blob = s->blob.data();
  uint64_t* table = blob_table(s, st);
  for (uint32_t r = 0; r < CORE_REGIONS; ++r) {
    const uint8_t* live = live_bytes(host, st, r);
    uint8_t* stored = blob + st->blob_offset[r];
    const uint32_t first = st->first_page[r];
    // The blob holds every page as it was when the snapshot was last in step: what has to be copied
    // is what changed since, not every page written (a field writes many a page with what it held).
    // The host words' 64 bytes go every time, as the refresh stamps them.
    const std::vector<uint32_t>& stamps = r == kHostRegion ? st->page_epoch : st->page_changed;
    for_each_run(st, stamps, r, full, s->epoch, [&](uint32_t c, uint32_t d) {
      const span sp = run_span(st, r, c, d);
      std::memcpy(stored + sp.from, live + sp.from, sp.to - sp.from);
      std::memcpy(table + first + c, st->page_hash.data() + first + c, std::size_t(d - c) * 8);
      st->last_copy += sp.to - sp.from;
    });
  }
  build_header(host, st, core_state_hash_refreshed(st), blob);
  settle(st, s);
  return 0;
}

int core_load(core_host* host, core_snapshot* s) {
  core_state* st = host->state;
  if (st == nullptr || s->size != st->blob_size) return CORE_LOAD_FORMAT;
  const bool full = s->owner != st->instance || s->generation != st->generation;
  if (full) {
    const int rc = verify(host, s);
    if (rc != CORE_LOAD_OK) return rc;
  }

  core_state_collect(host);
  // With every page hashed, a page whose bytes have not changed since the snapshot was last in step
  // still holds the snapshot's bytes: only the changed ones are restored (and so stamped changed,
  // which the ring's other snapshots then copy), not every page written since.
  if (!full) core_state_refresh(host);
  st->last_copy = 0;
  const uint8_t* blob = s->blob.data();
  const uint64_t* table = blob_table(s, st);
  for (uint32_t r = 0; r < kHostRegion; ++r) {
    uint8_t* live = live_bytes(host, st, r);
    const uint8_t* stored = blob + st->blob_offset[r];
    const uint32_t first = st->first_page[r];
    for_each_run(st, st->page_changed, r, full, s->epoch, [&](uint32_t c, uint32_t d) {
      const span sp = run_span(st, r, c, d);
      std::memcpy(live + sp.from, stored + sp.from, sp.to - sp.from);
      std::memcpy(st->page_hash.data() + first + c, table + first + c, std::size_t(d - c) * 8);
      restored(st, r, c, d);
      st->last_copy += sp.to - sp.from;
    });
  }

  const uint8_t* words = blob + st->blob_offset[kHostRegion];
  uint32_t w[16];
  for (uint32_t k = 0; k < 16; ++k) w[k] = le_u32(words + 4 * k);
  restore_host_words(host, st, w, table[st->first_page[kHostRegion]]);

  settle(st, s);
  return CORE_LOAD_OK;
}

const char* core_load_error(int code) {
  switch (code) {
    case CORE_LOAD_OK:
      return "loaded";
    case CORE_LOAD_RELEASE:
      return "it is for the other release or another boot ELF";
    case CORE_LOAD_BUILD:
      return "it is from another Core build (a different Core compiler lays out the Core's own area differently)";
    case CORE_LOAD_DAMAGED:
      return "it is damaged: its pages do not hash to the State Hash it records";
    default:
      return "it is not a snapshot of this format and State Hash version";
  }
}

// ---- The ring form ----------------------------------------------------------------------------------

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
// A slot's table holds one reference per kChunk guest pages: a save that shares a chunk with the slot
// in step takes one reference, and only a chunk with a changed page is copied (kChunk copy ids).
constexpr uint32_t kChunk = 16;
// Free copy ids keep up to this many page buffers for the next saves (a save frees about as many
// copies as it makes); the rest go back to the allocator.
constexpr uint32_t kSpareBytes = 512;

struct ring_slot {
  std::vector<uint32_t> chunks;  // chunk ids, one per kChunk guest pages; kNone before the first save
  uint32_t words[16] = {};       // the host words
  uint64_t words_hash = 0;
  uint64_t state_hash = 0;
  uint64_t owner = 0;  // as a snapshot's: the state it was last in step with, its generation and epoch
  uint32_t generation = 0;
  uint32_t epoch = 0;
  bool saved = false;
};

// Grows v's capacity to at least n, doubling, so that the pushes after it cannot throw.
template <class T>
void room_for(std::vector<T>& v, std::size_t n) {
  if (n > v.capacity()) v.reserve(std::max(n, 2 * v.capacity()));
}

}  // namespace

struct core_ring {
  uint64_t build = 0;
  uint32_t total_pages = 0;
  uint32_t guest_pages = 0;  // the pages of regions 1-6, which the tables hold; the host words apart
  uint32_t chunk_count = 0;
  // Page copies by id: bytes, page hash, the chunks that hold it. A copy's bytes never change while
  // any chunk holds it. Free ids are ready (holding bytes, up to kSpareBytes of them) or bare.
  std::vector<std::unique_ptr<uint8_t[]>> page_bytes;
  std::vector<uint64_t> page_hash;
  std::vector<uint32_t> page_refs;
  std::vector<uint32_t> ready, bare;
  // Chunks by id: kChunk copy ids (kNone past the last guest page), and the slots that hold it.
  std::vector<uint32_t> chunk_pages;
  std::vector<uint32_t> chunk_refs;
  std::vector<uint32_t> free_chunks;
  std::vector<ring_slot> slots;
  uint32_t last = kNone;  // the slot last saved or loaded
  uint64_t held = 0;      // page copies held
  // A save's scratch, reserved whole: the guest pages to copy (ascending) with their regions, and the
  // saving slot's new table.
  std::vector<uint32_t> changed;
  std::vector<uint8_t> changed_region;
  std::vector<uint32_t> table;
};

namespace {

bool same_build(const core_ring* ring, const core_state* st) {
  return st->build == ring->build && st->total_pages == ring->total_pages;
}

bool in_step(const ring_slot& slot, const core_state* st) {
  return slot.saved && slot.owner == st->instance && slot.generation == st->generation;
}

// Makes sure `pages` ready copy ids and `chunks` free chunk ids can be taken; throws std::bad_alloc,
// leaving the ring consistent (some ids made, some made ready). Free lists can then take every id
// without growing.
void reserve(core_ring* ring, std::size_t pages, std::size_t chunks) {
  if (ring->ready.size() < pages) {
    const std::size_t need = pages - ring->ready.size();
    if (ring->bare.size() < need) {
      const std::size_t n = ring->page_bytes.size() + (need - ring->bare.size());
      room_for(ring->page_bytes, n);
      room_for(ring->page_hash, n);
      room_for(ring->page_refs, n);
      room_for(ring->ready, n);
      room_for(ring->bare, n);
      while (ring->page_bytes.size() < n) {
        ring->bare.push_back(uint32_t(ring->page_bytes.size()));
        ring->page_bytes.emplace_back();
        ring->page_hash.push_back(0);
        ring->page_refs.push_back(0);
      }
    }
    while (ring->ready.size() < pages) {
      ring->page_bytes[ring->bare.back()].reset(new uint8_t[kPage]);
      ring->ready.push_back(ring->bare.back());
      ring->bare.pop_back();
    }
  }
  if (ring->free_chunks.size() < chunks) {
    const std::size_t n = ring->chunk_refs.size() + (chunks - ring->free_chunks.size());
    room_for(ring->chunk_pages, n * kChunk);
    room_for(ring->chunk_refs, n);
    room_for(ring->free_chunks, n);
    while (ring->chunk_refs.size() < n) {
      ring->free_chunks.push_back(uint32_t(ring->chunk_refs.size()));
      ring->chunk_pages.resize(ring->chunk_pages.size() + kChunk, kNone);
      ring->chunk_refs.push_back(0);
    }
  }
}

uint32_t take(std::vector<uint32_t>& free_ids) {
  const uint32_t id = free_ids.back();
  free_ids.pop_back();
  return id;
}

// One slot less holds the chunk: at none, it goes, and so does every copy no other chunk holds.
void drop_chunk(core_ring* ring, uint32_t chunk) {
  if (chunk == kNone || --ring->chunk_refs[chunk] != 0) return;
  for (uint32_t i = 0; i < kChunk; ++i) {
    const uint32_t page = ring->chunk_pages[std::size_t(chunk) * kChunk + i];
    if (page == kNone || --ring->page_refs[page] != 0) continue;
    if (ring->ready.size() < kSpareBytes) {
      ring->ready.push_back(page);
    } else {
      ring->page_bytes[page].reset();
      ring->bare.push_back(page);
    }
    --ring->held;
  }
  ring->free_chunks.push_back(chunk);
}

// The copy id a slot holds for guest page g.
uint32_t page_of(const core_ring* ring, const ring_slot& slot, uint32_t g) {
  return ring->chunk_pages[std::size_t(slot.chunks[g / kChunk]) * kChunk + g % kChunk];
}

// Copies the changed pages into new chunks over the table (a copy of the table in step, or none),
// each new chunk holding the rest of its pages from the chunk it replaces. Cannot fail: reserve made
// the ids and bytes ready.
void copy_changed(core_host* host, core_ring* ring) {
  core_state* st = host->state;
  std::size_t i = 0;
  while (i < ring->changed.size()) {
    const uint32_t c = ring->changed[i] / kChunk;
    const uint32_t chunk = take(ring->free_chunks);
    uint32_t* ids = ring->chunk_pages.data() + std::size_t(chunk) * kChunk;
    if (ring->table[c] == kNone)
      std::fill_n(ids, kChunk, kNone);
    else
      std::copy_n(ring->chunk_pages.data() + std::size_t(ring->table[c]) * kChunk, kChunk, ids);
    for (; i < ring->changed.size() && ring->changed[i] / kChunk == c; ++i) {
      const uint32_t g = ring->changed[i], r = ring->changed_region[i];
      const uint32_t local = g - st->first_page[r];
      const span sp = run_span(st, r, local, local + 1);
      const uint32_t page = take(ring->ready);
      std::memcpy(ring->page_bytes[page].get(), live_bytes(host, st, r) + sp.from, sp.to - sp.from);
      ring->page_hash[page] = st->page_hash[g];
      ring->page_refs[page] = 0;
      ++ring->held;
      ids[g % kChunk] = page;
      st->last_copy += sp.to - sp.from;
    }
    for (uint32_t k = 0; k < kChunk; ++k)
      if (ids[k] != kNone) ++ring->page_refs[ids[k]];
    ring->chunk_refs[chunk] = 0;
    ring->table[c] = chunk;
  }
}

}  // namespace

core_ring* core_ring_new(core_host* host, uint32_t slots) {
  if (host == nullptr || host->state == nullptr) return nullptr;
  const core_state* st = host->state;
  std::unique_ptr<core_ring> ring(new (std::nothrow) core_ring);
  if (!ring) return nullptr;
  ring->build = st->build;
  ring->total_pages = st->total_pages;
  ring->guest_pages = st->first_page[kHostRegion];
  ring->chunk_count = (ring->guest_pages + kChunk - 1) / kChunk;
  try {
    ring->slots.resize(slots);
    for (ring_slot& slot : ring->slots) slot.chunks.assign(ring->chunk_count, kNone);
    ring->changed.reserve(ring->guest_pages);
    ring->changed_region.reserve(ring->guest_pages);
    ring->table.reserve(ring->chunk_count);
    // The first save copies every page; as the slots come to differ, the ring holds a few hundred
    // copies more. Spare buffers made and written now spare the saves that take them the first touch
    // of memory (the first save takes the free ids from the back).
    reserve(ring.get(), std::size_t(ring->guest_pages) + kSpareBytes, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (uint32_t i = 0; i < kSpareBytes; ++i) std::memset(ring->page_bytes[ring->ready[i]].get(), 0, kPage);
  return ring.release();
}

void core_ring_free(core_ring* ring) { delete ring; }

int core_ring_save(core_host* host, core_ring* ring, uint32_t slot) {
  core_state* st = host->state;
  if (st == nullptr || slot >= ring->slots.size() || !same_build(ring, st)) return -1;
  core_state_collect(host);
  core_state_refresh(host);
  // What changed since the slot in step was saved or loaded; everything when none is.
  const ring_slot* from = ring->last != kNone && in_step(ring->slots[ring->last], st) ? &ring->slots[ring->last] : nullptr;
  ring->changed.clear();
  ring->changed_region.clear();
  std::size_t chunks = 0;
  for (uint32_t r = 0; r < kHostRegion; ++r) {
    for_each_run(st, st->page_changed, r, from == nullptr, from ? from->epoch : 0, [&](uint32_t c, uint32_t d) {
      for (uint32_t i = c; i < d; ++i) {
        const uint32_t g = st->first_page[r] + i;
        if (ring->changed.empty() || ring->changed.back() / kChunk != g / kChunk) ++chunks;
        ring->changed.push_back(g);
        ring->changed_region.push_back(uint8_t(r));
      }
    });
  }
  try {
    reserve(ring, ring->changed.size(), chunks);
  } catch (const std::bad_alloc&) {
    return -1;
  }

  st->last_copy = 0;
  if (from)
    ring->table.assign(from->chunks.begin(), from->chunks.end());
  else
    ring->table.assign(ring->chunk_count, kNone);
  copy_changed(host, ring);
  // The slot takes the new table: one more reference to each chunk it did not hold, one less to each
  // it held and no longer does (after the new ones were taken, so that shared copies stay).
  ring_slot& s = ring->slots[slot];
  for (uint32_t c = 0; c < ring->chunk_count; ++c) {
    // Most of the table is as the slot held it: pass over 16 equal entries at a time.
    if (c % 16 == 0 && c + 16 <= ring->chunk_count &&
        std::memcmp(ring->table.data() + c, s.chunks.data() + c, 16 * sizeof(uint32_t)) == 0) {
      c += 15;
      continue;
    }
    if (ring->table[c] == s.chunks[c]) continue;
    ++ring->chunk_refs[ring->table[c]];
    drop_chunk(ring, s.chunks[c]);
  }
  s.chunks.swap(ring->table);
  std::copy_n(st->host_words, 16, s.words);
  s.words_hash = st->page_hash[st->first_page[kHostRegion]];
  st->last_copy += sizeof s.words;
  s.state_hash = core_state_hash_refreshed(st);
  s.saved = true;
  s.owner = st->instance;
  s.generation = st->generation;
  s.epoch = core_state_next_epoch(st);
  ring->last = slot;
  return 0;
}

int core_ring_load(core_host* host, core_ring* ring, uint32_t slot) {
  core_state* st = host->state;
  if (st == nullptr || slot >= ring->slots.size() || !ring->slots[slot].saved) return CORE_LOAD_FORMAT;
  if (!same_build(ring, st)) return CORE_LOAD_BUILD;
  ring_slot& s = ring->slots[slot];
  const bool full = !in_step(s, st);
  core_state_collect(host);
  // As a snapshot's load: with every page hashed, only the pages whose bytes changed since the slot
  // was in step differ from it.
  if (!full) core_state_refresh(host);
  st->last_copy = 0;
  for (uint32_t r = 0; r < kHostRegion; ++r) {
    uint8_t* live = live_bytes(host, st, r);
    const uint32_t first = st->first_page[r];
    for_each_run(st, st->page_changed, r, full, s.epoch, [&](uint32_t c, uint32_t d) {
      for (uint32_t i = c; i < d; ++i) {
        const uint32_t page = page_of(ring, s, first + i);
        const span sp = run_span(st, r, i, i + 1);
        std::memcpy(live + sp.from, ring->page_bytes[page].get(), sp.to - sp.from);
        st->page_hash[first + i] = ring->page_hash[page];
        st->last_copy += sp.to - sp.from;
      }
      restored(st, r, c, d);
    });
  }
  restore_host_words(host, st, s.words, s.words_hash);
  s.owner = st->instance;
  s.generation = st->generation;
  s.epoch = core_state_next_epoch(st);
  ring->last = slot;
  return CORE_LOAD_OK;
}

uint64_t core_ring_hash(const core_ring* ring, uint32_t slot) {
  return slot < ring->slots.size() && ring->slots[slot].saved ? ring->slots[slot].state_hash : 0;
}

uint64_t core_ring_pages(const core_ring* ring) { return ring->held; }

uint32_t core_state_scan(core_host* host, const char* label, const msg_sink* notes) {
  core_state_collect(host);
  // The stores are reported before the reads.
  const uint32_t wrote = scan_map(host->state, brc_core_dirty, label, "wrote", notes);
  return wrote + scan_map(host->state, brc_core_read, label, "read", notes);
}

void core_state_poison(core_host* host) {
  range ranges[14];
  const uint32_t n = poison_ranges(host, ranges);
  for (uint32_t i = 0; i < n; ++i) std::memset(host->mem + ranges[i].from, kPoison, ranges[i].to - ranges[i].from);
}

uint64_t core_state_poison_check(core_host* host, const msg_sink* notes) {
  range ranges[14];
  const uint32_t n = poison_ranges(host, ranges);
  constexpr uint64_t kWord = 0x0101010101010101ull * kPoison;
  uint64_t changed = 0;
  uint64_t first = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* m = host->mem;
    uint64_t a = ranges[i].from;
    const uint64_t b = ranges[i].to;
    auto byte = [&](uint64_t at) {
      if (m[at] == kPoison) return;
      if (changed++ == 0) first = at;
    };
    for (; a < b && (a & 7) != 0; ++a) byte(a);
    for (; a + 8 <= b; a += 8) {
      uint64_t word;
      std::memcpy(&word, m + a, 8);
      if (word == kWord) continue;
      for (uint64_t k = 0; k < 8; ++k) byte(a + k);
    }
    for (; a < b; ++a) byte(a);
  }
  if (changed) msg_note(notes, "brc: poison changed at 0x%08llx\n", static_cast<unsigned long long>(first));
  return changed;
}

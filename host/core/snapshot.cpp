#include "host/core/snapshot.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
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
      core_state_page_hashes_changed(st, r, c, d - c);
      std::fill_n(st->page_dirty.data() + first + c, d - c, uint8_t(0));
      std::fill_n(st->page_epoch.data() + first + c, d - c, st->epoch);
      std::fill_n(st->page_changed.data() + first + c, d - c, st->epoch);
      st->last_copy += sp.to - sp.from;
    });
  }

  // The host words, into the host's fields and the state's copy of them.
  const uint8_t* words = blob + st->blob_offset[kHostRegion];
  for (uint32_t k = 0; k < 16; ++k) st->host_words[k] = le_u32(words + 4 * k);
  const uint32_t* w = st->host_words;
  host->core.sp = w[0];
  host->field = w[1];
  host->vblank = w[2];
  host->next_module = w[3];
  host->mc_pending = w[4];
  host->mc_cmd = w[5];
  host->mc_result = int32_t(w[6]);
  host->card_present[0] = w[7];
  host->card_present[1] = w[8];
  const uint32_t host_page = st->first_page[kHostRegion];
  st->page_hash[host_page] = table[host_page];
  core_state_page_hashes_changed(st, kHostRegion, 0, 1);
  st->page_dirty[host_page] = 0;
  st->page_epoch[host_page] = st->epoch;
  st->page_changed[host_page] = st->epoch;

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

#include "host/core/core_state.h"

#include <algorithm>
#include <atomic>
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

// Page hashes are kept in host order and hashed as one block of little-endian u64s.
static_assert(std::endian::native == std::endian::little, "page hashes are hashed as stored");

namespace {

constexpr uint32_t kPage = CORE_STATE_PAGE;
constexpr uint32_t kHostRegion = CORE_REGIONS - 1;  // index of region 7, the host words
constexpr uint32_t kAllRegions = (1u << CORE_REGIONS) - 1;

std::atomic<uint64_t> g_instances{0};

uint64_t round_up(uint64_t v, uint64_t to) { return (v + to - 1) / to * to; }

// The bytes a region's pages are hashed from: guest memory at its EE address, or the host words.
const uint8_t* region_bytes(const core_host* host, const core_state* s, uint32_t r) {
  if (r == kHostRegion) return reinterpret_cast<const uint8_t*>(s->host_words);
  return host->mem + s->regions[r].base;
}

void mark_page(core_state* s, uint32_t page) {
  s->page_epoch[page] = s->epoch;
  s->page_dirty[page] = 1;
  ++s->marks;
}

// Moves the marks of map pages [map_first, map_first + count) to state pages from state_first on.
// Whole groups of 8 marks are tested at once; the head and tail of a range that does not start or
// end on a group boundary are tested one by one, so marks next to a region stay where they are.
void collect_range(core_state* s, uint32_t map_first, uint32_t count, uint32_t state_first) {
  uint8_t* map = brc_core_dirty;
  const uint32_t end = map_first + count;
  auto take = [&](uint32_t p) {
    if (map[p] == 0) return;
    map[p] = 0;
    mark_page(s, state_first + (p - map_first));
  };
  uint32_t p = map_first;
  for (; p < end && (p & 7) != 0; ++p) take(p);
  for (; p + 8 <= end; p += 8) {
    uint64_t group;
    std::memcpy(&group, map + p, 8);
    if (group == 0) continue;
    for (uint32_t k = 0; k < 8; ++k) take(p + k);
  }
  for (; p < end; ++p) take(p);
}

uint64_t region_hash_of(const core_state* s, const uint64_t* page_hash, uint32_t r) {
  const core_region& reg = s->regions[r];
  xxh3_stream h;
  h.update_u32(reg.id);
  h.update_u32(reg.base);
  h.update_u32(reg.size);
  h.update(page_hash + s->first_page[r], std::size_t(s->page_count[r]) * 8);
  return h.digest();
}

uint32_t mask_of(const uint32_t* ids, uint32_t count) {
  uint32_t mask = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (ids[i] >= 1 && ids[i] <= CORE_REGIONS) mask |= 1u << (ids[i] - 1);
  return mask;
}

}  // namespace

int core_state_init(core_host* host, char* msg, std::size_t msg_size) {
  core_state_free(host);
  const uint32_t sp = host->core.sp;
  // The own area ends at the stack pointer's page; it has to hold at least one byte and lie inside
  // the linear memory, or every later hash would read outside it.
  const uint64_t own_end = round_up(sp, kPage);
  if (sp <= CORE_OWN_BASE || own_end > host->mem_size)
    return msg_fail(msg, msg_size, "the Core's stack pointer 0x%08x is not above its own data at 0x%08x", sp,
                    CORE_OWN_BASE);
  host->own_end = uint32_t(own_end);

  std::unique_ptr<core_state> s;
  try {
    s = std::make_unique<core_state>();
    const core_region regions[CORE_REGIONS] = {
        {1, "ram", 0x00000000u, 0x2000000u},
        {2, "spr", 0x70000000u, 0x4000u},
        {3, "eeio", 0x10000000u, 0x10000u},
        {4, "vumem", 0x11000000u, 0x10000u},
        {5, "gspriv", 0x12000000u, 0x2000u},
        {6, "own", CORE_OWN_BASE, host->own_end - CORE_OWN_BASE},
        {7, "host", 0, uint32_t(sizeof s->host_words)},
    };
    uint32_t page = 0;
    for (uint32_t r = 0; r < CORE_REGIONS; ++r) {
      s->regions[r] = regions[r];
      s->first_page[r] = page;
      s->page_count[r] = uint32_t(round_up(regions[r].size, kPage) / kPage);
      page += s->page_count[r];
    }
    s->total_pages = page;

    // Header page, the page-hash table, then each region on a page boundary.
    s->hash_table_offset = kPage;
    uint64_t at = kPage + round_up(uint64_t(s->total_pages) * 8, kPage);
    for (uint32_t r = 0; r < CORE_REGIONS; ++r) {
      s->blob_offset[r] = uint32_t(at);
      at += round_up(regions[r].size, kPage);
    }
    s->blob_size = at;

    s->page_epoch.assign(s->total_pages, 0);
    s->page_hash.assign(s->total_pages, 0);
    s->page_dirty.assign(s->total_pages, 1);
  } catch (const std::bad_alloc&) {
    return msg_fail(msg, msg_size, "out of memory for the Core's state");
  }

  s->epoch = 1;
  s->generation = 0;
  s->instance = g_instances.fetch_add(1) + 1;
  std::memset(s->host_words, 0, sizeof s->host_words);
  s->last_copy = 0;

  // The build id: the Core's own data as instantiated, where it ends and where its stack starts.
  xxh3_stream b;
  b.update(host->mem + CORE_OWN_BASE, host->own_end - CORE_OWN_BASE);
  b.update_u32(host->own_end);
  b.update_u32(sp);
  s->build = b.digest();

  host->state = s.release();
  return 0;
}

void core_state_free(core_host* host) {
  if (host == nullptr) return;
  delete host->state;
  host->state = nullptr;
}

void core_state_collect(core_host* host) {
  core_state* s = host->state;
  if (s == nullptr) return;
  for (uint32_t r = 0; r < kHostRegion; ++r)
    collect_range(s, s->regions[r].base >> CORE_PAGE_SHIFT, s->page_count[r], s->first_page[r]);
}

void core_state_touch(core_host* host, uint32_t addr, uint32_t length) {
  core_state* s = host->state;
  if (s == nullptr || length == 0) return;
  const uint64_t lo = addr, hi = uint64_t(addr) + length;
  for (uint32_t r = 0; r < kHostRegion; ++r) {
    const uint64_t base = s->regions[r].base, end = base + s->regions[r].size;
    const uint64_t a = lo > base ? lo : base, b = hi < end ? hi : end;
    if (a >= b) continue;
    const uint32_t first = s->first_page[r] + uint32_t((a - base) / kPage);
    const uint32_t last = s->first_page[r] + uint32_t((b - 1 - base) / kPage);
    for (uint32_t p = first; p <= last; ++p) mark_page(s, p);
  }
}

void core_state_refresh(core_host* host) {
  core_state* s = host->state;
  if (s == nullptr) return;
  uint32_t* w = s->host_words;
  std::memset(w, 0, sizeof s->host_words);
  w[0] = host->core.sp;
  w[1] = host->field;
  w[2] = host->vblank;
  w[3] = host->next_module;
  w[4] = host->mc_pending;
  w[5] = host->mc_cmd;
  w[6] = uint32_t(host->mc_result);
  w[7] = host->card_present[0];
  w[8] = host->card_present[1];
  // Rehashed every time; its bytes are compared with the kept State Hash's words instead of
  // counting as a mark.
  s->page_epoch[s->first_page[kHostRegion]] = s->epoch;
  s->page_dirty[s->first_page[kHostRegion]] = 1;

  for (uint32_t r = 0; r < CORE_REGIONS; ++r) {
    const uint8_t* bytes = region_bytes(host, s, r);
    const uint32_t size = s->regions[r].size;
    uint8_t* dirty = s->page_dirty.data() + s->first_page[r];
    uint64_t* hash = s->page_hash.data() + s->first_page[r];
    const uint32_t count = s->page_count[r];
    for (uint32_t i = 0; i < count; ++i) {
      // Most pages are clean after a field: pass over eight clean flags at a time.
      if ((i & 7) == 0 && i + 8 <= count) {
        uint64_t group;
        std::memcpy(&group, dirty + i, 8);
        if (group == 0) {
          i += 7;
          continue;
        }
      }
      if (dirty[i] == 0) continue;
      const uint32_t off = i * kPage;
      hash[i] = xxh3_64(bytes + off, size - off < kPage ? size - off : kPage);
      dirty[i] = 0;
    }
  }
}

uint64_t state_hash_of(const core_state* state, const uint64_t* page_hash, uint32_t mask) {
  mask &= kAllRegions;
  uint8_t head[12] = {'B', 'R', 'C', 'H'};
  le_put_u32(head + 4, CORE_HASH_VERSION);
  head[8] = uint8_t(std::popcount(mask));
  xxh3_stream h;
  h.update(head, sizeof head);
  for (uint32_t r = 0; r < CORE_REGIONS; ++r) {
    if ((mask & (1u << r)) == 0) continue;
    uint8_t entry[12];
    le_put_u32(entry, state->regions[r].id);
    le_put_u64(entry + 4, region_hash_of(state, page_hash, r));
    h.update(entry, sizeof entry);
  }
  return h.digest();
}

uint64_t core_state_hash_refreshed(core_state* s) {
  if (s->kept && s->kept_marks == s->marks && std::memcmp(s->kept_words, s->host_words, sizeof s->host_words) == 0)
    return s->kept_hash;
  s->kept_hash = state_hash_of(s, s->page_hash.data(), kAllRegions);
  s->kept_marks = s->marks;
  std::memcpy(s->kept_words, s->host_words, sizeof s->host_words);
  s->kept = 1;
  return s->kept_hash;
}

namespace {

uint64_t hash_now(core_host* host, uint32_t mask) {
  if (host->state == nullptr) return 0;
  core_state_collect(host);
  core_state_refresh(host);
  if ((mask & kAllRegions) == kAllRegions) return core_state_hash_refreshed(host->state);
  return state_hash_of(host->state, host->state->page_hash.data(), mask);
}

}  // namespace

uint64_t core_hash(core_host* host) { return hash_now(host, kAllRegions); }

uint64_t core_hash_regions(core_host* host, const uint32_t* ids, uint32_t count) {
  return hash_now(host, mask_of(ids, count));
}

uint64_t core_region_hash(core_host* host, uint32_t id) {
  if (id < 1 || id > CORE_REGIONS || host->state == nullptr) return 0;
  core_state_collect(host);
  core_state_refresh(host);
  return region_hash_of(host->state, host->state->page_hash.data(), id - 1);
}

uint32_t* core_state_page_epochs(core_state* state, uint32_t id, uint32_t* epoch) {
  if (epoch != nullptr) *epoch = state->epoch;
  if (id < 1 || id > CORE_REGIONS) return nullptr;
  return state->page_epoch.data() + state->first_page[id - 1];
}

uint32_t core_state_next_epoch(core_state* state) {
  // Epochs only grow within a generation, so a snapshot can take every page newer than its own
  // epoch; before the counter would run out, all pages start over at 0 in a new generation.
  if (state->epoch == 0xFFFFFFFEu) {
    std::fill(state->page_epoch.begin(), state->page_epoch.end(), 0u);
    ++state->generation;
    state->epoch = 1;
  } else {
    ++state->epoch;
  }
  return state->epoch;
}

uint64_t core_build_id(core_host* host) { return host->state ? host->state->build : 0; }

const core_state* core_regions(core_host* host) { return host->state; }

uint64_t core_state_size(core_host* host) { return host->state ? host->state->blob_size : 0; }

uint64_t core_state_last_copy(core_host* host) { return host->state ? host->state->last_copy : 0; }

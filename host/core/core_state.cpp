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
  if (s->page_dirty[page] != 0) return;
  s->page_dirty[page] = 1;
  if (s->dirty_all) return;
  if (s->dirty_list.size() < s->total_pages)
    s->dirty_list.push_back(page);
  else
    s->dirty_all = 1;
}

// Moves the marks of map pages [map_first, map_first + count) to state pages from state_first on.
// A field marks a few pages among thousands, so marks are tested 512 at a time (a loop the compiler
// turns into vector ORs), then 64 at a time inside a group that has one; what is left of the range
// is tested one by one, so marks next to a region stay where they are.
void collect_range(core_state* s, uint32_t map_first, uint32_t count, uint32_t state_first) {
  constexpr uint32_t kGroup = 64, kWide = 512;
  uint8_t* map = brc_core_dirty;
  const uint32_t end = map_first + count;
  auto take = [&](uint32_t p) {
    if (map[p] == 0) return;
    map[p] = 0;
    mark_page(s, state_first + (p - map_first));
  };
  // Four ORs side by side, so that the loads do not wait on one chain.
  auto any_of = [&](uint32_t p, uint32_t n) {
    uint64_t any[4] = {};
    for (uint32_t k = 0; k < n; k += 32) {
      for (uint32_t j = 0; j < 4; ++j) {
        uint64_t v;
        std::memcpy(&v, map + p + k + 8 * j, 8);
        any[j] |= v;
      }
    }
    return (any[0] | any[1] | any[2] | any[3]) != 0;
  };
  // Within a group, the marks are found 8 at a time, lowest page first: a field marks a page or
  // two of a group's 64, and testing each byte cost more than the scan that found the group.
  auto take_group = [&](uint32_t p) {
    if (!any_of(p, kGroup)) return;
    for (uint32_t k = 0; k < kGroup; k += 8) {
      uint64_t v;
      std::memcpy(&v, map + p + k, 8);
      while (v != 0) {
        const int bit = std::countr_zero(v) & ~7;  // the marked byte's lowest bit
        v &= ~(uint64_t(0xFF) << bit);
        take(p + k + uint32_t(bit / 8));
      }
    }
  };
  uint32_t p = map_first;
  for (; p + kWide <= end; p += kWide) {
    if (!any_of(p, kWide)) continue;
    for (uint32_t g = 0; g < kWide; g += kGroup) take_group(p + g);
  }
  for (; p + kGroup <= end; p += kGroup) take_group(p);
  for (; p < end; ++p) take(p);
}

// Hashes page i of region r again; the region's kept hash goes when the page's hash changed.
void rehash_page(const core_host* host, core_state* s, uint32_t r, uint32_t i) {
  const uint32_t page = s->first_page[r] + i;
  const uint32_t off = i * kPage;
  const uint32_t size = s->regions[r].size;
  const uint64_t h = xxh3_64(region_bytes(host, s, r) + off, size - off < kPage ? size - off : kPage);
  if (h != s->page_hash[page]) {
    s->page_hash[page] = h;
    s->page_changed[page] = s->epoch;
    core_state_page_hashes_changed(s, r, i, 1);
  }
  s->page_dirty[page] = 0;
}

uint32_t region_of_page(const core_state* s, uint32_t page) {
  uint32_t r = 0;
  while (r + 1 < CORE_REGIONS && page >= s->first_page[r + 1]) ++r;
  return r;
}

constexpr uint32_t kRegionHead = 12;  // id, base and size before the page hashes
// Regions with at most this many pages have their input (head and page hashes) hashed in one call
// from a buffer on the stack: a stream's state (some 600 bytes, reset, fed and digested piece by
// piece) costs more than such an input's hash. The digest is the same either way.
constexpr uint32_t kSmallRegionPages = 16;

uint64_t region_hash_of(const core_state* s, const uint64_t* page_hash, uint32_t r) {
  const core_region& reg = s->regions[r];
  const std::size_t table = std::size_t(s->page_count[r]) * 8;
  if (s->page_count[r] <= kSmallRegionPages) {
    uint8_t in[kRegionHead + kSmallRegionPages * 8];
    le_put_u32(in, reg.id);
    le_put_u32(in + 4, reg.base);
    le_put_u32(in + 8, reg.size);
    std::memcpy(in + kRegionHead, page_hash + s->first_page[r], table);
    return xxh3_64(in, kRegionHead + table);
  }
  xxh3_stream h;
  h.update_u32(reg.id);
  h.update_u32(reg.base);
  h.update_u32(reg.size);
  h.update(page_hash + s->first_page[r], table);
  return h.digest();
}

// Bytes of region r's hash input (its head, then its page hashes) for xxh3_sums.
struct region_input {
  const core_state* s;
  uint32_t r;
};

const uint8_t* read_region_input(const void* user, std::size_t offset, std::size_t size, uint8_t* scratch) {
  const auto* in = static_cast<const region_input*>(user);
  const core_state* s = in->s;
  const core_region& reg = s->regions[in->r];
  const auto* table = reinterpret_cast<const uint8_t*>(s->page_hash.data() + s->first_page[in->r]);
  // Past the head the input is the page-hash table itself, read where it lies.
  if (offset >= kRegionHead) return table + (offset - kRegionHead);
  uint8_t head[kRegionHead];
  le_put_u32(head, reg.id);
  le_put_u32(head + 4, reg.base);
  le_put_u32(head + 8, reg.size);
  const std::size_t n = std::min<std::size_t>(size, kRegionHead - offset);
  std::memcpy(scratch, head + offset, n);
  std::memcpy(scratch + n, table, size - n);
  return scratch;
}

uint64_t region_hash_kept(core_state* s, uint32_t r) {
  if ((s->region_kept & (1u << r)) == 0) {
    if (s->region_sums[r].size() != 0) {
      const region_input in{s, r};
      s->region_hash[r] = s->region_sums[r].digest(read_region_input, &in);
    } else {
      s->region_hash[r] = region_hash_of(s, s->page_hash.data(), r);
    }
    s->region_kept |= 1u << r;
  }
  return s->region_hash[r];
}

// The State Hash over the regions in mask, each region's hash from region_hash(r).
template <class RegionHash>
uint64_t state_hash_from(const core_state* state, uint32_t mask, RegionHash region_hash) {
  mask &= kAllRegions;
  // The head, then an entry of 12 bytes for each region: at most 96 bytes, hashed in one call.
  uint8_t in[12 + 12 * CORE_REGIONS] = {'B', 'R', 'C', 'H'};
  le_put_u32(in + 4, CORE_HASH_VERSION);
  in[8] = uint8_t(std::popcount(mask));
  uint8_t* entry = in + 12;
  for (uint32_t r = 0; r < CORE_REGIONS; ++r) {
    if ((mask & (1u << r)) == 0) continue;
    le_put_u32(entry, state->regions[r].id);
    le_put_u64(entry + 4, region_hash(r));
    entry += 12;
  }
  return xxh3_64(in, std::size_t(entry - in));
}

uint32_t mask_of(const uint32_t* ids, uint32_t count) {
  uint32_t mask = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (ids[i] >= 1 && ids[i] <= CORE_REGIONS) mask |= 1u << (ids[i] - 1);
  return mask;
}

}  // namespace

uint64_t core_state_zero_hash(uint32_t size) {
  static const uint8_t zeros[kPage] = {};
  static const uint64_t page = xxh3_64(zeros, kPage);
  if (size == kPage) return page;
  return xxh3_64(zeros, size < kPage ? size : kPage);
}

int core_state_init(core_host* host, char* msg, std::size_t msg_size, core_memory memory) {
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
    s->page_changed.assign(s->total_pages, 0);
    if (memory == core_memory::fresh) {
      // Every guest page holds zeros until a mark says otherwise; only the host words are made.
      for (uint32_t r = 0; r < kHostRegion; ++r) {
        const uint32_t first = s->first_page[r], count = s->page_count[r], size = regions[r].size;
        std::fill_n(s->page_hash.begin() + first, count, core_state_zero_hash(kPage));
        if (size % kPage != 0) s->page_hash[first + count - 1] = core_state_zero_hash(size % kPage);
        std::fill_n(s->page_dirty.begin() + first, count, uint8_t(0));
      }
    }
    s->dirty_list.reserve(s->total_pages);
    for (uint32_t r = 0; r < CORE_REGIONS; ++r) {
      const std::size_t input = kRegionHead + std::size_t(s->page_count[r]) * 8;
      if (input >= xxh3_sums::kMinSize) s->region_sums[r].reset(input);
    }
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
  // The host words are hashed again every time (64 bytes).
  const uint32_t host_page = s->first_page[kHostRegion];
  s->page_epoch[host_page] = s->epoch;
  rehash_page(host, s, kHostRegion, 0);

  if (s->dirty_all) {
    for (uint32_t r = 0; r < kHostRegion; ++r) {
      const uint8_t* dirty = s->page_dirty.data() + s->first_page[r];
      const uint32_t count = s->page_count[r];
      for (uint32_t i = 0; i < count; ++i) {
        // Pass over eight clean flags at a time.
        if ((i & 7) == 0 && i + 8 <= count) {
          uint64_t group;
          std::memcpy(&group, dirty + i, 8);
          if (group == 0) {
            i += 7;
            continue;
          }
        }
        if (dirty[i] != 0) rehash_page(host, s, r, i);
      }
    }
    s->dirty_all = 0;
  } else {
    for (const uint32_t page : s->dirty_list) {
      if (s->page_dirty[page] == 0) continue;  // listed twice, or cleaned by a load
      const uint32_t r = region_of_page(s, page);
      rehash_page(host, s, r, page - s->first_page[r]);
    }
  }
  s->dirty_list.clear();
}

void core_state_page_hashes_changed(core_state* s, uint32_t r, uint32_t first, uint32_t count) {
  s->region_kept &= ~(1u << r);
  if (s->region_sums[r].size() != 0)
    s->region_sums[r].changed(kRegionHead + std::size_t(first) * 8, kRegionHead + (std::size_t(first) + count) * 8);
}

uint64_t state_hash_of(const core_state* state, const uint64_t* page_hash, uint32_t mask) {
  return state_hash_from(state, mask, [&](uint32_t r) { return region_hash_of(state, page_hash, r); });
}

uint64_t core_state_hash_refreshed(core_state* s, uint32_t mask) {
  return state_hash_from(s, mask, [&](uint32_t r) { return region_hash_kept(s, r); });
}

namespace {

uint64_t hash_now(core_host* host, uint32_t mask) {
  if (host->state == nullptr) return 0;
  core_state_collect(host);
  core_state_refresh(host);
  return core_state_hash_refreshed(host->state, mask);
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
  return region_hash_kept(host->state, id - 1);
}

void core_region_hashes(core_host* host, uint64_t out[CORE_REGIONS]) {
  if (host->state == nullptr) {
    std::fill_n(out, CORE_REGIONS, uint64_t(0));
    return;
  }
  core_state_collect(host);
  core_state_refresh(host);
  for (uint32_t r = 0; r < CORE_REGIONS; ++r) out[r] = region_hash_kept(host->state, r);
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
    std::fill(state->page_changed.begin(), state->page_changed.end(), 0u);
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

// The seven state regions of a running Core, tracked by 4 KB page: each page's epoch (when it was
// last written), dirty flag (its hash is stale) and XXH3-64 hash. From the page hashes come a hash per
// region and the State Hash, which replays, traces and the main loop compare between runs; the
// epochs let snapshots copy only what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/common/xxh_sums.h"

struct core_host;

struct core_region {
  uint32_t id;  // 1..7
  const char* name;
  uint32_t base;  // EE address (region 7, the host words, is not guest memory)
  uint32_t size;
};

inline constexpr int CORE_REGIONS = 7;
inline constexpr uint32_t CORE_STATE_PAGE = 4096;
inline constexpr uint32_t CORE_HASH_VERSION = 1;

struct core_state {
  core_region regions[CORE_REGIONS];
  uint32_t first_page[CORE_REGIONS];
  uint32_t page_count[CORE_REGIONS];
  uint32_t blob_offset[CORE_REGIONS];  // where each region lies in a snapshot blob
  uint32_t total_pages;
  uint32_t hash_table_offset;  // 4096
  uint64_t blob_size;
  uint64_t build;     // the Core build id
  uint64_t instance;  // unique in the process
  uint32_t epoch;     // 1 after init
  uint32_t generation;
  std::vector<uint32_t> page_epoch;
  std::vector<uint64_t> page_hash;
  std::vector<uint8_t> page_dirty;
  // Per page, the epoch at which its bytes were last seen to change: a refresh that found its hash
  // moved, or a load that restored it. A page written with the bytes it held keeps its old value,
  // so a snapshot save copies, and a load (after hashing every written page) restores, only the
  // pages whose bytes changed since that snapshot was in step (page_epoch stamps every write).
  std::vector<uint32_t> page_changed;
  uint32_t host_words[16];
  uint64_t last_copy;
  // The pages marked since the last refresh, which rehashes only these (a page may be listed twice,
  // or no longer be dirty: a load cleans pages). While dirty_all is set (after init, or when the list
  // would outgrow total_pages) refresh looks at every page's flag instead. Reserved at init, so
  // marking never allocates.
  std::vector<uint32_t> dirty_list;
  uint32_t dirty_all = 1;
  // Each region's hash over its page hashes, kept while none of them changes: bit r of region_kept
  // says region_hash[r] holds. Whoever writes a page hash that may differ calls
  // core_state_page_hashes_changed, which clears the bit.
  uint64_t region_hash[CORE_REGIONS] = {};
  uint32_t region_kept = 0;
  // For regions whose hash input (12 bytes and 8 per page) is long, the input's XXH3 kept by 1 KB
  // block, so that a changed page hash costs its block and not the region's whole table (size 0
  // for the short regions, hashed in one call).
  xxh3_sums region_sums[CORE_REGIONS];
};

// What the host can vouch for about guest memory when the state is made.
enum class core_memory {
  // Anything may have been written: the first hash reads every page.
  unknown,
  // Mapped as zero pages just before, with every write since marked (core_state_touch for what the
  // host wrote before the state existed) and every later write going through the page marks: a
  // page never marked hashes as the zero page without being read, which spares the first hash the
  // first touch of some 8,500 pages. The hash is the same as reading them would give.
  fresh,
};

// Creates the state of a freshly instantiated Core (every page dirty, or with fresh memory every
// page but the host words' known to be zero; epoch 1) and sets own_end; -1 on failure, with the
// reason in msg (a wrong stack pointer, or memory running out).
int core_state_init(core_host* host, char* msg, std::size_t msg_size, core_memory memory = core_memory::unknown);
// The page hash of `size` zero bytes (a page, or a region's short last page), made once.
uint64_t core_state_zero_hash(uint32_t size);
void core_state_free(core_host* host);
// Moves the Core's page marks into the regions; marks outside every region stay in the map.
void core_state_collect(core_host* host);
// Marks the pages of a host write.
void core_state_touch(core_host* host, uint32_t addr, uint32_t length);
// Fills the host words and rehashes every dirty page.
void core_state_refresh(core_host* host);
// The State Hash over all seven regions, or over the listed region ids (others ignored).
uint64_t core_hash(core_host* host);
uint64_t core_hash_regions(core_host* host, const uint32_t* ids, uint32_t count);
// One region's hash; 0 for an id outside 1-7.
uint64_t core_region_hash(core_host* host, uint32_t id);
// The State Hash over all seven regions (or the regions in mask, bit id - 1) from the state's page
// hashes, which refresh has brought up to date; only regions whose page hashes changed since their
// last hash are hashed again.
uint64_t core_state_hash_refreshed(core_state* state, uint32_t mask = (1u << CORE_REGIONS) - 1);
// Pages [first, first + count) of region index r (id - 1) got page hashes that may differ.
void core_state_page_hashes_changed(core_state* state, uint32_t r, uint32_t first, uint32_t count);
// Every region's hash (ids 1-7 into out[0..6]) after one collect and refresh.
void core_region_hashes(core_host* host, uint64_t out[CORE_REGIONS]);
// The State Hash from a page-hash array, over the regions in mask (bit id - 1).
uint64_t state_hash_of(const core_state* state, const uint64_t* page_hash, uint32_t mask);
// The region's slice of page epochs (nullptr for an id outside 1-7); *epoch gets the current epoch.
uint32_t* core_state_page_epochs(core_state* state, uint32_t id, uint32_t* epoch);
// The next epoch; at 0xFFFFFFFE every page epoch is zeroed, the generation rises and it becomes 1.
uint32_t core_state_next_epoch(core_state* state);
uint64_t core_build_id(core_host* host);
const core_state* core_regions(core_host* host);
uint64_t core_state_size(core_host* host);
uint64_t core_state_last_copy(core_host* host);

// The seven state regions of a running Core, tracked by 4 KB page: each page's epoch (when it was
// last written), dirty flag (its hash is stale) and XXH3-64 hash. From the page hashes come a hash per
// region and the State Hash, which replays, traces and the main loop compare between runs; the
// epochs let snapshots copy only what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
  uint32_t host_words[16];
  uint64_t last_copy;
  // The last State Hash over all seven regions, kept for the next one: it holds while no page has
  // been marked (collected, touched) or loaded since and the host words are the same. `marks`
  // counts those events.
  uint64_t marks = 0;
  uint64_t kept_marks = 0;
  uint64_t kept_hash = 0;
  uint32_t kept_words[16] = {};
  uint32_t kept = 0;  // 1 when kept_hash was ever taken
};

// Creates the state of a freshly instantiated Core (every page dirty, epoch 1) and sets own_end;
// -1 on failure, with the reason in msg (a wrong stack pointer, or memory running out).
int core_state_init(core_host* host, char* msg, std::size_t msg_size);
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
// The State Hash over all seven regions from the state's page hashes, which refresh has brought up to
// date: the kept one when nothing changed since it was taken.
uint64_t core_state_hash_refreshed(core_state* state);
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

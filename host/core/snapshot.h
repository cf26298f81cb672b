// Snapshots of a running Core: the seven state regions as one blob that can be written to disk and
// loaded back, into the same host (rollback) or into another host of the same Core build.
//
// A snapshot remembers which state it was last saved from or loaded into and that state's epoch at
// the time. While it stays with that state, a save or load copies only the pages written since (the
// pages whose epoch is at least the snapshot's); anywhere else it copies everything, and a load then
// checks the blob first: its header against what this host would write, and its pages against the
// State Hash it records.
//
// Also here: the checks that keep the Core honest about where it writes (core_state_scan reports
// Core stores and reads outside every state region; the poison pair finds host-memory writes into
// the gaps between regions).
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/message.h"

struct core_host;

struct core_snapshot {
  std::vector<uint8_t> blob;  // size bytes, laid out as below
  uint64_t size = 0;          // the state's blob_size
  uint64_t owner = 0;         // the state instance it was last saved from or loaded into; 0 none
  uint32_t generation = 0;    // that state's generation then
  uint32_t epoch = 0;         // that state's epoch right after the save or load
};

// The blob, little-endian: a 4 KB header page, the page-hash table (one u64 per page of all seven
// regions, padded to 4 KB), then each region at its blob_offset (region 7's 64 bytes in a page).
inline constexpr char CORE_SNAPSHOT_MAGIC[8] = {'B', 'R', 'C', 'S', 'T', 'A', 'T', 'E'};
inline constexpr uint32_t CORE_SNAPSHOT_FORMAT = 1;
inline constexpr uint32_t CORE_SNAPSHOT_HEADER = 192;  // bytes of the header page in use
namespace snapshot_at {
inline constexpr uint32_t magic = 0;        // 8 bytes
inline constexpr uint32_t format = 8;       // u32
inline constexpr uint32_t hash_version = 12;
inline constexpr uint32_t release = 16;     // BRC_RELEASE_VALUE
inline constexpr uint32_t region_count = 20;
inline constexpr uint32_t build = 24;       // u64 Core build id
inline constexpr uint32_t elf_sha256 = 32;  // 32 bytes
inline constexpr uint32_t state_hash = 64;  // u64
inline constexpr uint32_t total_pages = 72;
inline constexpr uint32_t hash_table = 76;  // the page-hash table's offset
inline constexpr uint32_t regions = 80;     // per region: u32 id, base, size, blob offset
}  // namespace snapshot_at

// Load results; core_load_error gives each one's text.
inline constexpr int CORE_LOAD_OK = 0;
inline constexpr int CORE_LOAD_FORMAT = -1;   // not this format, or the wrong size
inline constexpr int CORE_LOAD_RELEASE = -2;  // another release or boot ELF
inline constexpr int CORE_LOAD_BUILD = -3;    // another Core build
inline constexpr int CORE_LOAD_DAMAGED = -4;  // pages disagree with the recorded State Hash

// A zeroed snapshot sized for the host's state, owned by no state; nullptr without a state or memory.
core_snapshot* core_snapshot_new(core_host* host);
void core_snapshot_free(core_snapshot* s);  // null is fine
const uint8_t* core_snapshot_data(const core_snapshot* s);
uint64_t core_snapshot_size(const core_snapshot* s);
// The State Hash the blob records.
uint64_t core_snapshot_hash(const core_snapshot* s);
// Replaces the blob (from a file, say): 0, or -1 unless len is the snapshot's size and the bytes
// begin with the magic. The snapshot is then owned by no state, so its next load checks everything.
int core_snapshot_set_data(core_snapshot* s, const uint8_t* bytes, uint64_t len);

// 0, or -1 when the snapshot's size is not this state's.
int core_save(core_host* host, core_snapshot* s);
// 0 or a CORE_LOAD_* code; a failed load changes neither guest memory nor the state.
int core_load(core_host* host, core_snapshot* s);
const char* core_load_error(int code);

// ---- The ring form --------------------------------------------------------------------------------
// Saved states of one running Core kept side by side, as a rollback's ring keeps them. Each slot is a
// table of references to immutable page copies, which the slots share wherever their bytes are alike:
// a save copies only the pages whose bytes changed since the ring's last save or load (the slot last
// in step with the state) and shares every other page with that slot; a load restores only the pages
// whose bytes changed since its slot was in step, as a snapshot's does. A page copy goes as soon as no
// slot holds one. The slots never leave the process, so there is no blob, header or check: a slot
// loads into any state of the same Core build (in full where it was not in step with that state).
struct core_ring;

// A ring of `slots` slots, none saved, for the host's state; nullptr without a state or memory.
core_ring* core_ring_new(core_host* host, uint32_t slots);
void core_ring_free(core_ring* ring);  // null is fine
// 0, or -1 for a slot out of range, a state of another Core build, or memory running out (the ring is
// then as it was, and so is the slot).
int core_ring_save(core_host* host, core_ring* ring, uint32_t slot);
// 0, CORE_LOAD_FORMAT for a slot out of range or never saved, CORE_LOAD_BUILD for a state of another
// Core build; a failed load changes neither guest memory nor the state.
int core_ring_load(core_host* host, core_ring* ring, uint32_t slot);
// The State Hash a slot holds; 0 for a slot out of range or never saved.
uint64_t core_ring_hash(const core_ring* ring, uint32_t slot);
// The page copies the ring holds, each counted once however many slots share it.
uint64_t core_ring_pages(const core_ring* ring);

// Reports to notes every run of pages outside regions 1-6 that the Core stored to or read since the
// last scan, clears both page maps and returns the number of such pages.
uint32_t core_state_scan(core_host* host, const char* label, const msg_sink* notes);
// Fills the gaps between regions 1-6 (up to 16 MB at either end of each) with 0xA5 in host memory;
// the check counts the bytes no longer 0xA5 there, naming the first to notes.
void core_state_poison(core_host* host);
uint64_t core_state_poison_check(core_host* host, const msg_sink* notes);

// The sound driver: the host's stand-in for the game's sound module on the I/O processor. The game
// sends it commands over SIF RPC (effects, voices, music, effect banks) and reads the disc itself;
// the driver queues both with the order they arrived in and carries each out at a definite sample of
// its own 48,000 Hz clock on the emulated SPU2 (spu2.h): register writes, sound-RAM transfers, key-on
// and key-off, exactly as a driver on the real machine would drive the chip.
//
// Its timing model charges one sample per 64 bytes moved into sound RAM, a busy time per command,
// and the time of a shared CD drive for the game's disc reads and the driver's own (effect banks and
// music). Music streams from the disc, or from the driver's data area, in 32 KiB chunks through two
// 16 KiB rings in sound RAM played by core 0 voices 18 to 21.
//
// All driver state, sound RAM and chip included, is one flat record without pointers
// (`sndrv_state`); only the queue of commands not yet run and the disc reader live in the handle.
// A copy of a driver is a copy of that queue and one block copy: the rollback follower keeps a
// second driver that way. A driver put back to the same state again and again (the fuzz target's
// booted one) can note the pages of its block it writes instead, and copy back only those
// (sndrv_track_writes, sndrv_restore). Nothing the driver computes flows back into the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

#include "host/sound/spu2.h"

// Reads `sectors` whole 2,048-byte sectors from disc sector lsn on into dest; 0 on success.
using sndrv_reader = int (*)(void* user, uint32_t lsn, uint32_t sectors, uint8_t* dest);

struct sndrv;
// Called once at creation, after the chip's reset and before the boot writes (it can install the
// chip's observer hooks).
using sndrv_attach = void (*)(sndrv* driver, void* value);

inline constexpr uint32_t SNDRV_RATE = 48000;
inline constexpr uint32_t SNDRV_SCRATCH = 0x40000;    // command arguments: most bytes copied in
inline constexpr uint32_t SNDRV_DATA = 0x80000;       // effect banks and music kept in memory
inline constexpr uint32_t SNDRV_BANK1 = 0x40000;      // offset of effect bank 1 in the data area
inline constexpr uint32_t SNDRV_STAGING = 0x8000;     // one music chunk
inline constexpr uint32_t SNDRV_RING_SIZE = 32;       // effect work ring entries
inline constexpr uint32_t SNDRV_SECTOR = 2048;
inline constexpr int32_t SNDRV_DISC_READ = -1;        // id of the game's own disc read in the queue

// Command ids (the RPC function number & 0x7F; bit 0x80 marks the last command of a batch).
enum : uint32_t {
  SND_INIT = 0,
  SND_MVOLUME = 1,
  SND_SE_STOP = 10,
  SND_SE_ALLSTOP = 11,
  SND_SE_VOLUME = 12,
  SND_SE_TRANS = 13,
  SND_SE_AGAIN = 15,
  SND_SE_LOAD_PC = 16,
  SND_SE_LOAD_CD = 17,
  SND_SE_BANK = 18,
  SND_KEY_FLUSH = 19,  // work-ring entry only: key on the voices the batch started
  SND_BGM_LOAD_CD = 20,
  SND_BGM_LOAD_PC = 21,
  SND_BGM_START = 22,
  SND_BGM_STOP = 23,
  SND_BGM_VOLUME = 24,
  SND_BGM_KEEP = 25,
  SND_BGM_STATUS = 31,
  SND_SE_STATUS = 32,
  SND_LAST = 0x80,
};

// One effect work-ring entry: a kind (a command id, or SND_KEY_FLUSH) and its argument words.
struct se_entry {
  int32_t kind;
  int32_t length;
  uint32_t d[16];
};
static_assert(sizeof(se_entry) == 72);

// The music stream (sndrv_music.cpp).
struct sndrv_music {
  int32_t step;           // 0 idle, 1 set up, 2 first fill, 3 upload, 4 wait for start, 5 playing
  int32_t requested;      // a load command waits for step 0
  int32_t source;         // 0 the game's memory (never plays), 1 the disc, 2 the data area
  int32_t req_source;
  int32_t start;          // first sector (disc)
  int32_t req_start;
  int32_t length;         // sectors (disc) or bytes (data area)
  int32_t req_length;
  int32_t read_pos;       // next sector or byte offset to fetch; -1 after creation
  int32_t loop;
  int32_t start_request;  // key the voices on once the first upload is done
  int32_t play_state;     // 0 stopped, 1 playing, 2 stalled by a failed read
  int32_t refill;         // refill machine state 0..6; -1 during a whole-ring upload
  int32_t last_left;      // highest position of voice 18 since the check was last reset
  int32_t last_right;     // the same for voice 19
  int32_t mono;
  int32_t volume;
  int32_t transfer_seen;  // a core 1 transfer completed
  uint64_t next_time;     // the stream does nothing before this sample
  int32_t pending_read;   // 0 none, 1 first fill, 2 start read, 3 refill read, 4 whole-ring upload
  int32_t read_ok;
};
static_assert(sizeof(sndrv_music) == 88);

// The whole driver. Zero at creation, then booted; a copy is a byte copy.
struct sndrv_state {
  spu2 chip;  // first: sound RAM, then the rest of the chip
  // Four words kept zero where the reader and the two ends of the command queue sit in the state
  // format; the handle holds those pointers, so the block has none and keeps the format's size.
  uint64_t handle_slots_a[2];
  uint8_t scratch[SNDRV_SCRATCH];  // the arguments of the command being run
  uint8_t data[SNDRV_DATA];        // effect banks 0 (offset 0) and 1 (SNDRV_BANK1), music in memory
  uint8_t staging[SNDRV_STAGING];  // the next music chunk: left ring's 16 KiB, then the right's
  uint64_t clock;                  // samples rendered
  uint64_t handle_slots_b[2];
  uint64_t busy_until;             // the next command may start at this sample
  uint64_t ring_next;              // the next ring entry may start at this sample
  int32_t extra_busy;              // transfer samples charged by the command being run
  uint32_t cd_head;                // the sector after the last read
  uint32_t cd_own;                 // the last read was the driver's own
  uint64_t cd_busy;                // the modelled drive is free at this sample
  int32_t status;                  // result of the two status commands
  se_entry ring[SNDRV_RING_SIZE];
  int32_t ring_read;
  int32_t ring_write;              // full when (write + 1) mod 32 == read
  uint32_t next_effect;            // sound-RAM byte address of the next uploaded effect
  uint32_t last_effect;            // byte address of the last upload
  uint32_t kon_mask;               // core 1 voices waiting for the batch's key-on
  int32_t effect_left, effect_right;  // volumes given to every effect voice that starts
  int32_t load_state;              // 1 bank load queued, 0 done, -1 failed
  sndrv_music music;
  uint32_t core1_pending;          // a music transfer through core 1 is under way
  uint64_t core1_pending_end;
  uint64_t transfer_end[2];        // per core: sample at which its transfer completes (0 = none)
};
static_assert(std::is_trivially_copyable_v<sndrv_state> && std::is_standard_layout_v<sndrv_state>);
static_assert(offsetof(sndrv_state, chip) == 0);
// The driver's own part of the block; with the chip's 10,238,200 bytes the block is 11,059,944.
static_assert(sizeof(sndrv_state) - sizeof(spu2) == 821744);

// A command or a game disc read waiting to run. A disc read carries {u32 lsn, u32 sectors}.
struct sndrv_node {
  int32_t id;  // the RPC function number (0x80 bit included) or SNDRV_DISC_READ
  std::vector<uint8_t> payload;
};

// The handle: the block, the reader, the queue, and the write marks when they are kept.
struct sndrv_block_free {
  void operator()(sndrv_state* s) const;
};
struct sndrv {
  std::unique_ptr<sndrv_state, sndrv_block_free> s;
  sndrv_reader reader = nullptr;
  void* user = nullptr;
  std::deque<sndrv_node> pending;
  // A bit per SPU2_MARK_PAGE bytes of the block (the chip's write_marks point here); empty when
  // writes are not tracked.
  std::vector<uint64_t> write_marks;
};

// A booted driver, or nullptr when memory runs out.
sndrv* sndrv_create(sndrv_reader reader, void* user);
sndrv* sndrv_create_attached(sndrv_reader reader, void* user, sndrv_attach attach, void* value);
// dst becomes an exact copy of src, queue, reader and chip hooks included; 0, or -1 with dst
// unchanged when memory runs out.
int sndrv_copy(sndrv* dst, const sndrv* src);
// From now on the driver notes the pages of its block it writes (every page at first, and after each
// sndrv_copy into it); 0, or -1 when memory runs out.
int sndrv_track_writes(sndrv* driver);
// dst becomes an exact copy of src, as by sndrv_copy, by copying the pages dst noted since its last
// restore (and the small parts every sample writes), then clears its notes. Correct only when dst was
// src's copy at its last restore and src has not changed since; a driver without notes is copied
// whole. 0, or -1 with dst unchanged when memory runs out.
int sndrv_restore(sndrv* dst, const sndrv* src);
// Accepts nullptr.
void sndrv_free(sndrv* driver);
// Queues a command (nullptr data gives length 0); the queued node, or nullptr when memory runs out
// and the command is lost.
sndrv_node* sndrv_command(sndrv* driver, uint32_t id, const void* data, uint32_t len);
// Queues one of the game's own disc reads: it costs CD time that the driver's reads wait for.
sndrv_node* sndrv_game_read(sndrv* driver, uint32_t lsn, uint32_t sectors);
// n samples into out (n interleaved stereo pairs), one driver step and one chip step each.
void sndrv_render(sndrv* driver, int16_t* out, uint32_t n);
spu2* sndrv_spu2(sndrv* driver);
sndrv_state* sndrv_block(sndrv* driver);

// The command's name (by id & 0x7F), or nullptr for ids without one.
const char* snd_cmd_name(uint32_t id);
// A one-line description of a command into buf (size bytes, as snprintf); returns what snprintf does.
int snd_cmd_describe(uint32_t id, const void* args, uint32_t len, char* buf, size_t size);

struct sndrv_deleter {
  void operator()(sndrv* driver) const { sndrv_free(driver); }
};
using sndrv_ptr = std::unique_ptr<sndrv, sndrv_deleter>;

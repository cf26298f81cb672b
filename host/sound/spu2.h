// The emulated SPU2: the PS2's sound chip as the sound driver drives it, through its 2 KiB register
// window and its 2 MiB sound RAM, rendering one stereo pair of signed 16-bit samples at 48,000 Hz per
// `spu2_tick`. Two cores of 24 voices each: ADPCM decoding through a decode cache, Gaussian
// interpolation, ADSR envelopes, volume sweeps, pitch modulation, noise, per-core mixing with
// captures into sound RAM, and each core's reverb (spu2_reverb.cpp).
//
// All arithmetic is integer and exact: the same writes give the same samples, bit for bit, on every
// run and every platform.
//
// The whole chip is one plain record without pointers into itself (`spu2`, about 10 MB): a snapshot
// is a copy of the record (`spu2_copy`, or assignment between two allocated records) and restoring is
// the copy back. The observer hooks and their user pointer are copied with it; the write marks
// (below) belong to the record's owner and stay with the destination of `spu2_copy`.
//
// Register numbers are byte offsets in the chip's register window, named in spu2_regs.h. Sound-RAM
// addresses are word addresses (0..0xFFFFF) unless named as byte addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "host/sound/spu2_regs.h"

inline constexpr uint32_t SPU2_RAM_WORDS = 0x100000;         // 2 MiB of 16-bit words
inline constexpr uint32_t SPU2_RAM_MASK = SPU2_RAM_WORDS - 1;
inline constexpr uint32_t SPU2_BLOCKS = SPU2_RAM_WORDS / 8;  // 16-byte ADPCM blocks
inline constexpr int SPU2_VOICES = 24;
inline constexpr int SPU2_BLOCK_SAMPLES = 28;
inline constexpr uint32_t SPU2_RING = 32;                    // voice sample ring, a power of two
inline constexpr uint32_t SPU2_CAPTURE_LEN = 512;            // words per capture buffer
inline constexpr uint32_t SPU2_RAM_PIECE = 0x8000;           // words per spu2_write_ram piece
// The silent looping block at this word address is where every voice starts after a reset.
inline constexpr uint32_t SPU2_LOOP_BLOCK = 0x2800;
// The voices' registers end where the core registers begin.
static_assert(SPU2_VOICE_STRIDE * SPU2_VOICES == SPU2_PMON_LO);

// Reverb coefficient tables of the half-band filters (40 taps; the last is 0).
extern const int16_t SPU2_FIR_DOWN[40];
extern const int16_t SPU2_FIR_UP[40];
// Noise clock steps by ATTR bits 8..9.
inline constexpr uint32_t SPU2_NOISE_FREQ[4] = {0, 84, 140, 180};

// One decode-cache entry per ADPCM block: the 28 samples decoded from the block with the two
// history values it was decoded from. Only a valid entry whose histories match is reused.
struct spu2_cache_entry {
  uint8_t valid;
  uint8_t spare;
  int16_t hist1;
  int16_t hist2;
  int16_t samples[SPU2_BLOCK_SAMPLES];
};
static_assert(sizeof(spu2_cache_entry) == 62);

// A volume register with its sweep: the raw register value, the current level and the sweep counter.
struct spu2_vol {
  uint16_t reg;
  int32_t level;
  int32_t counter;
};

// One envelope phase as ADSR1/ADSR2 describe it.
struct spu2_env_phase {
  uint8_t down;         // 0 up, 1 down
  uint8_t exponential;
  int8_t shift;         // 0..31
  int8_t step;
  int32_t target;
};

// Envelope phases of a voice.
enum : uint32_t { SPU2_OFF = 0, SPU2_ATTACK = 1, SPU2_DECAY = 2, SPU2_SUSTAIN = 3, SPU2_RELEASE = 4 };

struct spu2_voice {
  spu2_vol voll, volr;
  uint16_t pitch;
  uint16_t adsr1;
  uint16_t adsr2;
  uint32_t ssa;          // start address
  uint32_t lsa;          // loop address
  uint32_t nax;          // next address: the word being played
  uint32_t pmon;         // pitch modulation by the previous voice
  uint32_t non;          // plays the core's noise
  uint32_t lsa_set;      // 1 after LSAX was written since key-on
  uint8_t last_flags;    // flag byte of the last block header read
  int32_t decoded;       // block whose samples are in `block`, -1 for none
  int32_t hist1, hist2;  // ADPCM histories after the last decoded sample
  int16_t ring[SPU2_RING];
  uint32_t ring_read;
  uint32_t ring_write;
  uint32_t fraction;     // pitch fraction, 12 bits
  spu2_env_phase env[4]; // attack, decay, sustain, release
  uint32_t phase;        // SPU2_OFF .. SPU2_RELEASE
  int32_t level;         // envelope level, 0..0x7FFF
  uint32_t env_counter;
  int32_t output;        // last enveloped sample, read by the next voice's pitch modulation
  // The voice's own copy of the samples of block `decoded`: another voice entering the same block
  // with other histories re-decodes the shared cache entry, which must not change this voice's
  // samples halfway through its block.
  int16_t block[SPU2_BLOCK_SAMPLES];
};

struct spu2_core {
  spu2_voice voices[SPU2_VOICES];
  uint32_t pmon, non, endx;
  uint32_t vmixl, vmixr, vmixel, vmixer;
  uint32_t kon, koff;    // written since the last sample, acted on at the next
  uint16_t mmix;
  uint16_t mix_mask;     // MMIX & 0x0FF0 on core 0, & 0x0FFF on core 1
  uint16_t attr;         // bit 7 reverb writes; bits 8..13 noise clock; bits 4..5 transfer mode
  uint16_t admas;
  uint16_t statx;
  spu2_vol mvoll, mvolr;
  int32_t evoll, evolr, avoll, avolr, bvoll, bvolr;
  uint32_t esa;          // reverb work area start (word address)
  uint32_t eea;          // reverb work area end: register value in bits 16..31, 0xFFFF below
  uint32_t irqa;
  uint32_t tsa;          // transfer start address
  uint32_t noise_counter;
  uint32_t noise;        // shift register; its low 16 bits, as s16, are the noise sample
  int32_t rev[32];       // reverb registers R0..R31 (address registers and s16 coefficients)
  int16_t rev_in[2][128];   // reverb input rings, left and right, each entry stored twice
  int16_t rev_out[2][128];  // reverb output rings, likewise
  uint32_t rev_pos;         // 0..63
  // The last reverb step's values: in, y1, y2, y3, y4, out, then the word addresses of the two
  // reflection reads (same side, other side) and of the four write-backs (same-side reflection,
  // other-side reflection, all-pass 1, all-pass 2). All zero when the step was skipped.
  int32_t rev_values[12];
  uint16_t mirror[SPU2_CORE1 / 2];  // raw values of the core registers without a field of their own
};

struct spu2;

// What the mix hook sees of one core's mix.
struct spu2_mix_values {
  int32_t dry_l, dry_r, wet_l, wet_r;  // the voice sums
  int32_t in_l, in_r;                  // sound data input
  int32_t ext_l, ext_r;                // the other core's input (0 on core 0)
  int32_t rev_l, rev_r;                // reverb returns before EVOL
  int32_t out_l, out_r;                // the core's result
  const int32_t* rev_values;           // the core's rev_values
};

// Observer hooks for tools; nothing in the system installs them.
using spu2_reg_hook = void (*)(void* user, spu2* chip, uint32_t reg, uint16_t value);
using spu2_ram_hook = void (*)(void* user, spu2* chip, uint32_t addr, const uint16_t* words, uint32_t count);
using spu2_voice_hook = void (*)(void* user, spu2* chip, int core, int voice, int32_t output, const int32_t* pair);
using spu2_mix_hook = void (*)(void* user, spu2* chip, int core, const spu2_mix_values* values);
using spu2_output_hook = void (*)(void* user, spu2* chip, const int16_t* pair);

struct spu2 {
  uint16_t ram[SPU2_RAM_WORDS];
  spu2_cache_entry cache[SPU2_BLOCKS];
  spu2_core cores[2];
  uint32_t tick;         // samples produced; bit 0 picks the reverb side
  uint32_t capture_pos;  // 0..511
  uint16_t shared_regs[(SPU2_SHARED_END - SPU2_SHARED) / 2];  // the shared registers in order
  int32_t output_mode;   // bit 1: no core 0 input, bit 2: core 0 not passed on, bit 3: silent
  uint32_t mute[2];      // per core: voices whose output is not mixed
  spu2_reg_hook reg_hook;
  spu2_ram_hook ram_hook;
  spu2_voice_hook voice_hook;
  spu2_mix_hook mix_hook;
  spu2_output_hook output_hook;
  void* hook_user;
  // Write marks: one bit per SPU2_MARK_PAGE bytes of the record that holds the chip at its start
  // (the chip's own, or the sound driver's block), set for each page the chip writes other than its
  // own registers and voices, so that an owner that puts the record back to an earlier copy copies
  // only the pages marked (sndrv_restore). Null for a chip nobody tracks. Kept out of the sample
  // loop: transfers mark what they write, the places every sample writes (the captures and the
  // reverb work areas) are marked at once by spu2_mark_sample_areas, and only a second build of the
  // sample step, run for a tracked chip, marks the decode-cache entries it fills.
  uint64_t* write_marks;
};
static_assert(std::is_trivially_copyable_v<spu2> && std::is_standard_layout_v<spu2>);

struct spu2_release {
  void operator()(spu2* chip) const;
};
using spu2_ptr = std::unique_ptr<spu2, spu2_release>;

inline constexpr uint32_t SPU2_MARK_PAGE = 4096;

// A chip on the heap, already reset; null when the memory cannot be had.
spu2_ptr spu2_new();
// Snapshot and restore: dst becomes an exact copy of src (hooks included) but for its write marks,
// which note the whole record.
void spu2_copy(spu2* dst, const spu2* src);

// Zeroes the record (hooks included, write marks not: they note the whole record) and sets the
// chip's power-on state.
void spu2_reset(spu2* chip);
// Marks the pages of [at, at + bytes), an address inside the record that holds the chip at its
// start; nothing for a chip without write marks.
void spu2_mark_bytes(spu2* chip, const void* at, size_t bytes);
// Marks what the sample step writes at fixed places: the capture buffers, and each core's reverb
// work area as its registers set it now (a write to those registers marks the new area itself).
// Called by a tracked chip's owner before it runs samples; one call covers any number of them.
void spu2_mark_sample_areas(spu2* chip);
// A register write: the register hook, then its effect.
void spu2_write(spu2* chip, uint32_t reg, uint16_t value);
uint16_t spu2_read(const spu2* chip, uint32_t reg);
// Stores count words at word address addr onward (wrapping at the end of sound RAM) and
// invalidates the decode cache over them; the RAM hook sees the words first.
void spu2_write_words(spu2* chip, uint32_t addr, const uint16_t* words, uint32_t count);
// count bytes as count / 2 little-endian words from byte address byte_addr on (an odd last byte is
// ignored), in pieces of at most SPU2_RAM_PIECE words, each as spu2_write_words stores it.
void spu2_write_ram(spu2* chip, uint32_t byte_addr, const uint8_t* bytes, uint32_t count);
// One sample: out[0] left, out[1] right.
void spu2_tick(spu2* chip, int16_t out[2]);
// The key-on and key-off of a sample step, applied at once to the voices of mask (bits 0..23).
void spu2_key_on(spu2* chip, int core, uint32_t mask);
void spu2_key_off(spu2* chip, int core, uint32_t mask);
// A volume register write: fixed volumes (bit 15 clear) set the level to value << 1 as s16; sweep
// values only store the register.
void spu2_vol_set(spu2_vol* vol, uint16_t value);
// The four envelope phases from the voice's ADSR1 and ADSR2.
void spu2_adsr_set(spu2_voice* voice);

// Decodes the 16-byte ADPCM block at block[0..7] (header word first) from the histories *hist1 and
// *hist2, which are updated, into 28 samples.
void spu2_adpcm_decode(const uint16_t block[8], int32_t* hist1, int32_t* hist2, int16_t out[SPU2_BLOCK_SAMPLES]);

// The reverb's 40-tap filter over x[0..39] with coefficients h[0..39], in eight clamped lanes.
int16_t spu2_fir(const int16_t* x, const int16_t* h);
// The size in words of a core's reverb work area, as the reverb reduces its offsets.
uint32_t spu2_reverb_size(const spu2_core* core);
// One reverb step of core `core_index` for the effect inputs (el, er), returning the two returns
// before EVOL in *wl and *wr. The core mix runs it when ESA < EEA.
void spu2_reverb(spu2* chip, int core_index, int32_t el, int32_t er, int32_t* wl, int32_t* wr);
// A write to a reverb address register (`off` core-relative, from SPU2_REVERB_ADDR) or a coefficient
// register (`off` inside the volume block, from SPU2_REVERB_COEF), and their reads.
void spu2_reverb_write_addr(spu2_core* core, int core_index, uint32_t off, uint16_t value);
void spu2_reverb_write_coef(spu2_core* core, uint32_t off, uint16_t value);
uint16_t spu2_reverb_read_addr(const spu2_core* core, int core_index, uint32_t off);
uint16_t spu2_reverb_read_coef(const spu2_core* core, uint32_t off);

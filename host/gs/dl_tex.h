// The draw layer's texture cache: GPU-ready pictures of the textures the game draws with, keyed by
// a 64-bit content key so that a texture sent again every frame is decoded once.
//
// An entry holds RGBA8 texels (direct colour, mode 1) or 8-bit palette indices (mode 2) until the
// renderer has made a GPU texture of them; entries not used for a while are evicted, and their GPU
// textures queued for the renderer to release. The lookup that fills the cache for a primitive
// lives with the stream (it reads GS memory, uploads and the frame's palette rows).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct SDL_GPUTexture;  // made and released by the renderer; the cache only holds the pointer

inline constexpr uint32_t DL_TEX_DIRECT = 1;   // RGBA8 texels
inline constexpr uint32_t DL_TEX_PALETTE = 2;  // 8-bit indices into a palette row
inline constexpr uint32_t DL_TEX_MAX_SIDE = 1024;

struct dl_tex_entry {
  uint64_t key = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t mode = 0;       // DL_TEX_DIRECT or DL_TEX_PALETTE
  uint8_t max_alpha = 0;  // direct colour: the largest alpha among the texels
  // width * height * 4 bytes (direct) or width * height (palette); freed by the renderer once it
  // has made the GPU texture.
  std::unique_ptr<uint8_t[]> pixels;
  SDL_GPUTexture* gpu = nullptr;
  uint32_t last_frame = 0;  // number of the frame that last drew with it
  uint8_t used = 0;         // 0: a free slot that the next add reuses
};

struct dl_tex {
  std::vector<dl_tex_entry> entries;
  uint32_t used_count = 0;
  // Open-addressing index of entry numbers (DL_TEX_EMPTY for a free slot); its size is a power of
  // two, at least twice the number of used entries, so a probe always meets a free slot.
  std::vector<uint32_t> index;
  std::vector<SDL_GPUTexture*> release;  // GPU textures of evicted entries, for the renderer
};

inline constexpr uint32_t DL_TEX_EMPTY = 0xFFFFFFFFu;

// The 64-bit hash of the draw layer: texture keys, upload hashes and picture keys. Every 8-byte
// little-endian word is mixed in with a multiply-xor step; equal bytes and seed give equal hashes on
// every host.
uint64_t dl_hash64(std::span<const uint8_t> data, uint64_t seed);

void dl_tex_init(dl_tex* cache);  // empties it
void dl_tex_free(dl_tex* cache);  // frees every entry's pixels, the entries, index and release list
// The entry number holding `key`, or -1.
int32_t dl_tex_find(const dl_tex* cache, uint64_t key);
// A new entry for `key` (which must not be in the cache) with an allocated, unfilled pixel buffer
// for width x height texels of `mode`; its number. Running out of memory aborts the process.
int32_t dl_tex_add(dl_tex* cache, uint64_t key, uint32_t width, uint32_t height, uint8_t mode);
// Frees every used entry last drawn more than `max_age` frames before `now`; a freed entry's GPU
// texture goes on the release list.
void dl_tex_evict(dl_tex* cache, int32_t now, int32_t max_age);

// Fills an entry's texels from `data`, a picture `stride` texels a row in the format of `psm`:
// packed as uploads carry it (`from_upload`: PSMCT24 3 bytes a texel, PSMT4 two texels a byte) or
// as gs_read_rect gives it. Direct-colour entries take their alpha from TEXA (TA0 for PSMCT24 and
// for 16-bit texels without bit 15, TA1 with it) and record their largest alpha. 0, or -1 when the
// data is too short, the format unknown or not of the entry's mode (the texels are then zero).
int decode(uint64_t texa, dl_tex_entry& entry, uint32_t psm, std::span<const uint8_t> data, uint32_t stride,
           bool from_upload);

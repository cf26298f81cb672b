// XXH3-64: the one hash the host uses for save files, card contents, state hashes and logs.
#pragma once

#include <cstddef>
#include <cstdint>

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

// XXH3-64 of one buffer with seed 0.
uint64_t xxh3_64(const void* data, std::size_t size);

// The same hash fed in pieces: the digest equals xxh3_64 of all pieces joined.
class xxh3_stream {
 public:
  xxh3_stream();
  void update(const void* data, std::size_t size);
  void update_u32(uint32_t v);  // as 4 little-endian bytes
  uint64_t digest() const;

 private:
  XXH3_state_t state_;
};

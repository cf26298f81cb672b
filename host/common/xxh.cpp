/*
 * Sends each XXH3 call to the AVX-512 build, then the AVX2 build, then the library, whichever the
 * processor runs first. The processor check is made once and kept in a function-local static. All
 * paths share one XXH3_state_t, so a stream can be fed by any of them.
 */
#include "host/common/xxh.h"

#include "host/common/le.h"
#include "host/common/xxh_avx2.h"

bool xxh3_avx2_usable() {
#if BRC_XXH_AVX2
  static const bool usable = __builtin_cpu_supports("avx2");
  return usable;
#else
  return false;
#endif
}

bool xxh3_avx512_usable() {
#if BRC_XXH_AVX512
  static const bool usable = __builtin_cpu_supports("avx512f");
  return usable;
#else
  return false;
#endif
}

uint64_t xxh3_64(const void* data, std::size_t size) {
#if BRC_XXH_AVX512
  if (xxh3_avx512_usable()) return xxh3_64_avx512(data, size);
#endif
#if BRC_XXH_AVX2
  if (xxh3_avx2_usable()) return xxh3_64_avx2(data, size);
#endif
  return XXH3_64bits(data, size);
}

xxh3_stream::xxh3_stream() { XXH3_64bits_reset(&state_); }

void xxh3_stream::update(const void* data, std::size_t size) {
#if BRC_XXH_AVX512
  if (xxh3_avx512_usable()) return xxh3_update_avx512(&state_, data, size);
#endif
#if BRC_XXH_AVX2
  if (xxh3_avx2_usable()) return xxh3_update_avx2(&state_, data, size);
#endif
  XXH3_64bits_update(&state_, data, size);
}

// Bytes are fed in little-endian order, so the digest does not depend on the host's byte order.
void xxh3_stream::update_u32(uint32_t v) {
  uint8_t b[4];
  le_put_u32(b, v);
  update(b, 4);
}

uint64_t xxh3_stream::digest() const { return XXH3_64bits_digest(&state_); }

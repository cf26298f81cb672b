// XXH3 built for AVX-512, which xxh.cpp calls before the AVX2 build where the processor has it: the
// same hashes, about one and a half times as fast as the AVX2 build over a 4 KB page (the State
// Hash hashes every page a field wrote). Its own translation unit, built with -mavx512f, holding
// nothing but these entries and the header's static functions, as xxh_avx2.cpp is.
#include "host/common/xxh_avx2.h"

#if BRC_XXH_AVX512
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "host/common/xxh_sums_kernel.h"

static_assert(XXH_VECTOR == XXH_AVX512, "this file is built with -mavx512f");

uint64_t xxh3_64_avx512(const void* data, std::size_t size) { return XXH3_64bits(data, size); }

void xxh3_update_avx512(void* state, const void* data, std::size_t size) {
  XXH3_64bits_update(static_cast<XXH3_state_t*>(state), data, size);
}
// xxh3_sums' stripes, one 64-byte stripe a step: the State Hash's region sums take a 1 KB block of
// page hashes for each block that a field changed. The chain stays the AVX2 build's: its scrambles
// are one after another, and it holds its accumulators in registers.
void xxh3_blocks_sum_avx512(uint64_t* out, const uint8_t* in, std::size_t blocks) {
  xxh_sums_kernel::blocks_sum(out, in, blocks);
}

void xxh3_tail_sum_avx512(uint64_t* out, const uint8_t* in, std::size_t stripes, const uint8_t* last) {
  xxh_sums_kernel::tail_sum(out, in, stripes, last);
}
#endif

// XXH3 built for AVX2, which xxh.cpp calls instead of the library where the processor has it: the
// same hashes, about twice as fast over long inputs as the library's SSE2 build. Its own
// translation unit, built with -mavx2, holding nothing but these entries and the headers' static
// functions, so that no AVX2 code can stand in for a function other files share.
#include "host/common/xxh_avx2.h"

#if BRC_XXH_AVX2
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "host/common/xxh_sums_kernel.h"

static_assert(XXH_VECTOR == XXH_AVX2, "this file is built with -mavx2");

uint64_t xxh3_64_avx2(const void* data, std::size_t size) { return XXH3_64bits(data, size); }

void xxh3_update_avx2(void* state, const void* data, std::size_t size) {
  XXH3_64bits_update(static_cast<XXH3_state_t*>(state), data, size);
}

void xxh3_blocks_sum_avx2(uint64_t* out, const uint8_t* in, std::size_t blocks) {
  xxh_sums_kernel::blocks_sum(out, in, blocks);
}

void xxh3_tail_sum_avx2(uint64_t* out, const uint8_t* in, std::size_t stripes, const uint8_t* last) {
  xxh_sums_kernel::tail_sum(out, in, stripes, last);
}

void xxh3_chain_avx2(uint64_t* acc, const uint64_t* sums, std::size_t blocks, uint64_t* before) {
  xxh_sums_kernel::chain(acc, sums, blocks, before);
}
#endif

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

// The kernel's chain with the accumulators held in two registers from block to block: through
// memory, each scramble waited for the last one's stores.
void xxh3_chain_avx2(uint64_t* acc, const uint64_t* sums, std::size_t blocks, uint64_t* before) {
  const __m256i* key = reinterpret_cast<const __m256i*>(XXH3_kSecret + xxh_sums_kernel::kScrambleSecret);
  const __m256i key0 = _mm256_loadu_si256(key), key1 = _mm256_loadu_si256(key + 1);
  const __m256i prime = _mm256_set1_epi32(int(XXH_PRIME32_1));
  auto scramble = [&](__m256i a, __m256i k) {
    // (a ^ k) beside the shift: one step less between one block and the next.
    const __m256i x = _mm256_xor_si256(_mm256_xor_si256(a, k), _mm256_srli_epi64(a, 47));
    const __m256i lo = _mm256_mul_epu32(x, prime);
    const __m256i hi = _mm256_mul_epu32(_mm256_shuffle_epi32(x, _MM_SHUFFLE(0, 3, 0, 1)), prime);
    return _mm256_add_epi64(lo, _mm256_slli_epi64(hi, 32));
  };
  __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc));
  __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc) + 1);
  for (std::size_t b = 0; b < blocks; ++b) {
    auto* out = reinterpret_cast<__m256i*>(before + b * XXH_ACC_NB);
    const auto* sum = reinterpret_cast<const __m256i*>(sums + b * XXH_ACC_NB);
    _mm256_storeu_si256(out, a0);
    _mm256_storeu_si256(out + 1, a1);
    a0 = scramble(_mm256_add_epi64(a0, _mm256_loadu_si256(sum)), key0);
    a1 = scramble(_mm256_add_epi64(a1, _mm256_loadu_si256(sum + 1)), key1);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc), a0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc) + 1, a1);
}
#endif

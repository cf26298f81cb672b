// XXH3 built for AVX2 and for AVX-512 (x86-64 only: BRC_XXH_AVX2 and BRC_XXH_AVX512 are 1 where the
// build has these). Call them only where xxh3_avx2_usable() or xxh3_avx512_usable() says the
// processor runs them; xxh.cpp does.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef BRC_XXH_AVX2
#define BRC_XXH_AVX2 0
#endif
#ifndef BRC_XXH_AVX512
#define BRC_XXH_AVX512 0
#endif

#if BRC_XXH_AVX2
uint64_t xxh3_64_avx2(const void* data, std::size_t size);
// state is an XXH3_state_t of the same library version.
void xxh3_update_avx2(void* state, const void* data, std::size_t size);
// xxh3_sums' loops (host/common/xxh_sums_kernel.h).
void xxh3_blocks_sum_avx2(uint64_t* out, const uint8_t* in, std::size_t blocks);
void xxh3_tail_sum_avx2(uint64_t* out, const uint8_t* in, std::size_t stripes, const uint8_t* last);
void xxh3_chain_avx2(uint64_t* acc, const uint64_t* sums, std::size_t blocks, uint64_t* before);
#endif

#if BRC_XXH_AVX512
uint64_t xxh3_64_avx512(const void* data, std::size_t size);
void xxh3_update_avx512(void* state, const void* data, std::size_t size);
void xxh3_blocks_sum_avx512(uint64_t* out, const uint8_t* in, std::size_t blocks);
void xxh3_tail_sum_avx512(uint64_t* out, const uint8_t* in, std::size_t stripes, const uint8_t* last);
#endif

// Whether this processor runs the AVX2 build (false where the build has none).
bool xxh3_avx2_usable();
// Whether this processor runs the AVX-512 build (false where the build has none).
bool xxh3_avx512_usable();

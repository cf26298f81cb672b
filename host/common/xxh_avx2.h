// XXH3 built for AVX2 (x86-64 only: BRC_XXH_AVX2 is 1 where the build has these). Call them only
// where xxh3_avx2_usable() says the processor runs AVX2; xxh.cpp does.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef BRC_XXH_AVX2
#define BRC_XXH_AVX2 0
#endif

#if BRC_XXH_AVX2
uint64_t xxh3_64_avx2(const void* data, std::size_t size);
// state is an XXH3_state_t of the same library version.
void xxh3_update_avx2(void* state, const void* data, std::size_t size);
#endif

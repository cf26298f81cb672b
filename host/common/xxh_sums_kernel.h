// The loops of xxh3_sums, over the library's own stripe and scramble steps: included after
// <xxhash.h> with XXH_INLINE_ALL by each translation unit that builds them for its instruction set
// (xxh_sums.cpp for the baseline, xxh_avx2.cpp for AVX2, xxh_avx512.cpp for AVX-512), so each gives the
// same sums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace xxh_sums_kernel {

constexpr std::size_t kStripe = XXH_STRIPE_LEN;
constexpr std::size_t kStripesPerBlock = (XXH_SECRET_DEFAULT_SIZE - XXH_STRIPE_LEN) / XXH_SECRET_CONSUME_RATE;
constexpr std::size_t kScrambleSecret = XXH_SECRET_DEFAULT_SIZE - XXH_STRIPE_LEN;
constexpr std::size_t kLastSecret = XXH_SECRET_DEFAULT_SIZE - XXH_STRIPE_LEN - 7;  // the library's last-stripe offset

// The stripes' contributions to the accumulators from zero: what they add, whatever came before.
static inline void stripes_sum(uint64_t* out, const uint8_t* in, std::size_t stripes) {
  alignas(64) uint64_t acc[XXH_ACC_NB] = {};
  for (std::size_t s = 0; s < stripes; ++s)
    XXH3_accumulate_512(acc, in + s * kStripe, XXH3_kSecret + s * XXH_SECRET_CONSUME_RATE);
  std::memcpy(out, acc, sizeof acc);
}

static inline void blocks_sum(uint64_t* out, const uint8_t* in, std::size_t blocks) {
  for (std::size_t b = 0; b < blocks; ++b)
    stripes_sum(out + b * XXH_ACC_NB, in + b * kStripe * kStripesPerBlock, kStripesPerBlock);
}

// The partial last block's stripes and the input's last stripe, which overlaps them.
static inline void tail_sum(uint64_t* out, const uint8_t* in, std::size_t stripes, const uint8_t* last) {
  alignas(64) uint64_t acc[XXH_ACC_NB] = {};
  for (std::size_t s = 0; s < stripes; ++s)
    XXH3_accumulate_512(acc, in + s * kStripe, XXH3_kSecret + s * XXH_SECRET_CONSUME_RATE);
  XXH3_accumulate_512(acc, last, XXH3_kSecret + kLastSecret);
  std::memcpy(out, acc, sizeof acc);
}

// Adds each block's sum and scrambles, as the library does at each block's end; before[b] gets the
// accumulators as block b starts.
static inline void chain(uint64_t* acc_io, const uint64_t* sums, std::size_t blocks, uint64_t* before) {
  alignas(64) uint64_t acc[XXH_ACC_NB];
  std::memcpy(acc, acc_io, sizeof acc);
  for (std::size_t b = 0; b < blocks; ++b) {
    std::memcpy(before + b * XXH_ACC_NB, acc, sizeof acc);
    for (std::size_t i = 0; i < XXH_ACC_NB; ++i) acc[i] += sums[b * XXH_ACC_NB + i];
    XXH3_scrambleAcc(acc, XXH3_kSecret + kScrambleSecret);
  }
  std::memcpy(acc_io, acc, sizeof acc);
}

}  // namespace xxh_sums_kernel

/*
 * Keeps a buffer's XXH3-64 current as parts of it change. reset splits the size into full blocks
 * plus a last unit, changed marks the units a range touches, and digest rereads only the marked
 * units through the caller's reader. Since the scrambles between blocks run in sequence, digest
 * replays them from the lowest marked block using the accumulators saved before each block.
 */
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "host/common/xxh_sums.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "host/common/xxh_avx2.h"
#include "host/common/xxh_sums_kernel.h"

namespace {

namespace k = xxh_sums_kernel;
constexpr std::size_t kLanes = XXH_ACC_NB;
constexpr std::size_t kBlock = k::kStripe * k::kStripesPerBlock;

// The kernels of the build the processor runs: each gives the same sums.
void blocks_sum(uint64_t* out, const uint8_t* in, std::size_t blocks) {
#if BRC_XXH_AVX512
  if (xxh3_avx512_usable()) return xxh3_blocks_sum_avx512(out, in, blocks);
#endif
#if BRC_XXH_AVX2
  if (xxh3_avx2_usable()) return xxh3_blocks_sum_avx2(out, in, blocks);
#endif
  k::blocks_sum(out, in, blocks);
}

void tail_sum(uint64_t* out, const uint8_t* in, std::size_t stripes, const uint8_t* last) {
#if BRC_XXH_AVX512
  if (xxh3_avx512_usable()) return xxh3_tail_sum_avx512(out, in, stripes, last);
#endif
#if BRC_XXH_AVX2
  if (xxh3_avx2_usable()) return xxh3_tail_sum_avx2(out, in, stripes, last);
#endif
  k::tail_sum(out, in, stripes, last);
}

// There is no AVX-512 chain. The scrambles are sequential, so the AVX2 build, which holds the
// accumulators in registers, serves both.
void chain(uint64_t* acc, const uint64_t* sums, std::size_t blocks, uint64_t* before) {
#if BRC_XXH_AVX2
  if (xxh3_avx2_usable()) return xxh3_chain_avx2(acc, sums, blocks, before);
#endif
  k::chain(acc, sums, blocks, before);
}

}  // namespace

void xxh3_sums::reset(std::size_t size) {
  size_ = size;
  // The last unit is always the tail, even when it is a full block. With kBlock 1024, size 2048
  // gives blocks_ 1, and bytes 1024 to 2047 form the tail.
  blocks_ = (size_ - 1) / kBlock;
  // The tail always covers at least the last stripe and reaches back into the previous block when
  // shorter. With kBlock 1024, size 1050 gives tail_from_ 986.
  tail_from_ = std::min(blocks_ * kBlock, size_ - k::kStripe);
  sums_.assign((blocks_ + 1) * kLanes, 0);
  before_.assign((blocks_ + 1) * kLanes, 0);
  const uint64_t init[kLanes] = XXH3_INIT_ACC;
  std::memcpy(before_.data(), init, sizeof init);
  stale_.assign((blocks_ + 1 + 63) / 64, 0);
  // A value past the last unit means nothing is stale; each mark pulls it down.
  lowest_ = blocks_ + 1;
  for (std::size_t u = 0; u <= blocks_; ++u) mark(u);
}

void xxh3_sums::mark(std::size_t unit) {
  stale_[unit / 64] |= uint64_t(1) << (unit % 64);
  if (unit < lowest_) lowest_ = unit;
}

void xxh3_sums::changed(std::size_t from, std::size_t to) {
  if (to > size_) to = size_;
  if (from >= to) return;
  for (std::size_t b = from / kBlock; b < blocks_ && b * kBlock < to; ++b) mark(b);
  // The tail's bytes may start inside the previous block, so one write can mark both.
  if (to > tail_from_) mark(blocks_);
}

uint64_t xxh3_sums::digest(reader read, const void* user) {
  // Nothing has changed since the last digest, so the cached hash stands.
  if (lowest_ > blocks_) return hash_;
  alignas(64) uint8_t buf[kBlock + k::kStripe];
  for (std::size_t w = 0; w < stale_.size(); ++w) {
    for (uint64_t bits = stale_[w]; bits != 0; bits &= bits - 1) {
      const std::size_t u = w * 64 + std::size_t(std::countr_zero(bits));
      if (u < blocks_) {
        blocks_sum(sums_.data() + u * kLanes, read(user, u * kBlock, kBlock, buf), 1);
      } else {
        // The partial block's whole stripes, then the last 64 bytes (which may reach back into the
        // previous block).
        const uint8_t* tail = read(user, tail_from_, size_ - tail_from_, buf);
        // These are the whole stripes before the final one, which comes from the last 64 bytes. A
        // 65-byte tail gives 1 and a 64-byte tail gives 0.
        const std::size_t stripes = ((size_ - 1) - blocks_ * kBlock) / k::kStripe;
        tail_sum(sums_.data() + blocks_ * kLanes, tail + (blocks_ * kBlock - tail_from_), stripes,
                 tail + (size_ - k::kStripe - tail_from_));
      }
    }
    stale_[w] = 0;
  }
  alignas(64) uint64_t acc[kLanes];
  // Blocks below lowest_ are unchanged, so the accumulators saved on entry to lowest_ still hold.
  std::memcpy(acc, before_.data() + lowest_ * kLanes, sizeof acc);
  if (lowest_ < blocks_) {
    // Every block after a changed one must be rescrambled; this also refreshes each block's saved
    // entry state.
    chain(acc, sums_.data() + lowest_ * kLanes, blocks_ - lowest_, before_.data() + lowest_ * kLanes);
    std::memcpy(before_.data() + blocks_ * kLanes, acc, sizeof acc);
  }
  // The last block is not scrambled, so its stripe sums simply add to the lanes.
  for (std::size_t i = 0; i < kLanes; ++i) acc[i] += sums_[blocks_ * kLanes + i];
  lowest_ = blocks_ + 1;
  // The merged result is cached until the next change.
  hash_ = XXH3_mergeAccs(acc, XXH3_kSecret + XXH_SECRET_MERGEACCS_START, uint64_t(size_) * XXH_PRIME64_1);
  return hash_;
}

// XXH3-64 (seed 0) of an input of fixed length of which a few bytes change between hashes. The
// library's long-input hash adds each 64-byte stripe's share into eight accumulators and scrambles
// them at the end of every 1 KB block; a block's shares do not depend on the accumulators, so they
// are kept per block (its sum) with the accumulators as each block starts. A change then costs its
// blocks' stripes and the scrambles from the lowest changed block on, instead of the whole input, and
// the digest is the one xxh3_64 gives for the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class xxh3_sums {
 public:
  // Bytes [offset, offset + size) of the input: where they lie, when they lie in one piece, or
  // copied into scratch (room for size bytes). Reading them in place spares the digest a copy.
  using reader = const uint8_t* (*)(const void* user, std::size_t offset, std::size_t size, uint8_t* scratch);

  // Inputs of at most this many bytes are not hashed by blocks: use xxh3_64 for them.
  static constexpr std::size_t kMinSize = 241;

  // Starts over for an input of size bytes (at least kMinSize): every block is to be read.
  void reset(std::size_t size);
  std::size_t size() const { return size_; }
  // Bytes [from, to) of the input changed since the last digest.
  void changed(std::size_t from, std::size_t to);
  // The hash of the input, reading only the blocks changed since the last digest.
  uint64_t digest(reader read, const void* user);

 private:
  void mark(std::size_t unit);

  std::size_t size_ = 0;
  std::size_t blocks_ = 0;        // whole blocks before the tail
  std::size_t tail_from_ = 0;     // where the tail's bytes start (its stripes and the last stripe)
  std::vector<uint64_t> sums_;    // eight per block, then the tail's eight
  std::vector<uint64_t> before_;  // the accumulators as each block starts, then after the last one
  std::vector<uint64_t> stale_;   // one bit per block, then the tail's
  std::size_t lowest_ = 0;        // the lowest stale unit (blocks_ + 1 when none)
  uint64_t hash_ = 0;
};

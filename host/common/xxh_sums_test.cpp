#include "host/common/xxh_sums.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

namespace xxh_sums_test {

// Copies every read into the scratch, as a reader over pieces does.
const uint8_t* read_copied(const void* user, std::size_t offset, std::size_t size, uint8_t* scratch) {
  std::memcpy(scratch, static_cast<const uint8_t*>(user) + offset, size);
  return scratch;
}

// Hands out the bytes where they lie, at any alignment.
const uint8_t* read_in_place(const void* user, std::size_t offset, std::size_t, uint8_t*) {
  return static_cast<const uint8_t*>(user) + offset;
}

// After each round of changes (single bytes at block and tail edges, random short runs, runs across
// blocks) the digest is the library's one-call hash of the same bytes: sizes with no whole block, with
// a tail of one byte, of exactly a stripe or a block, and the size of the main-RAM region's input;
// read through copies and in place, the input lying 3 bytes past an aligned address (the State
// Hash's region inputs read their page-hash table 12 bytes into the input).
TEST(Xxh3Sums, DigestEqualsOneCallAfterEveryChange) {
  std::mt19937 rng(25);
  const struct {
    xxh3_sums::reader read;
    const char* how;
  } readers[] = {{read_copied, "copied"}, {read_in_place, "in place"}};
  for (const auto& [read_bytes, how] : readers)
    for (const std::size_t size : {241u, 1000u, 1024u, 1025u, 1087u, 1088u, 1089u, 2048u, 3100u, 65548u}) {
      SCOPED_TRACE(size);
      SCOPED_TRACE(how);
      std::vector<uint8_t> store(size + 3);
      uint8_t* in = store.data() + 3;
      for (std::size_t i = 0; i < size; ++i) in[i] = uint8_t(rng());
      xxh3_sums sums;
      sums.reset(size);
      ASSERT_EQ(sums.digest(read_bytes, in), XXH3_64bits(in, size));
      ASSERT_EQ(sums.digest(read_bytes, in), XXH3_64bits(in, size)) << "nothing changed";

      const std::size_t whole = (size - 1) / 1024 * 1024;
      std::vector<std::size_t> edges = {0, size - 1, size - 64, size - 65, whole, 1023, 1024, 2047};
      if (whole > 0) edges.push_back(whole - 1);
      for (const std::size_t at : edges) {
        if (at >= size) continue;
        in[at] ^= 0x5A;
        sums.changed(at, at + 1);
        ASSERT_EQ(sums.digest(read_bytes, in), XXH3_64bits(in, size)) << "byte " << at;
      }
      for (int round = 0; round < 40; ++round) {
        const int runs = 1 + int(rng() % 4);
        for (int k = 0; k < runs; ++k) {
          const std::size_t from = rng() % size;
          const std::size_t len = 1 + rng() % (round % 5 == 0 ? 3000 : 16);
          const std::size_t to = std::min(size, from + len);
          for (std::size_t i = from; i < to; ++i) in[i] = uint8_t(rng());
          sums.changed(from, to);
        }
        ASSERT_EQ(sums.digest(read_bytes, in), XXH3_64bits(in, size)) << "round " << round;
      }
    }
}

}  // namespace xxh_sums_test

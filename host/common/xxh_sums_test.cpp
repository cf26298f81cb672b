#include "host/common/xxh_sums.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

namespace xxh_sums_test {

void read_bytes(const void* user, std::size_t offset, std::size_t size, uint8_t* out) {
  std::memcpy(out, static_cast<const std::vector<uint8_t>*>(user)->data() + offset, size);
}

// After each round of changes (single bytes at block and tail edges, random short runs, runs across
// blocks) the digest is the library's one-call hash of the same bytes: sizes with no whole block, with
// a tail of one byte, of exactly a stripe or a block, and the size of the main-RAM region's input.
TEST(Xxh3Sums, DigestEqualsOneCallAfterEveryChange) {
  std::mt19937 rng(25);
  for (const std::size_t size : {241u, 1000u, 1024u, 1025u, 1087u, 1088u, 1089u, 2048u, 3100u, 65548u}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> in(size);
    for (uint8_t& b : in) b = uint8_t(rng());
    xxh3_sums sums;
    sums.reset(size);
    ASSERT_EQ(sums.digest(read_bytes, &in), XXH3_64bits(in.data(), size));
    ASSERT_EQ(sums.digest(read_bytes, &in), XXH3_64bits(in.data(), size)) << "nothing changed";

    const std::size_t whole = (size - 1) / 1024 * 1024;
    std::vector<std::size_t> edges = {0, size - 1, size - 64, size - 65, whole, 1023, 1024, 2047};
    if (whole > 0) edges.push_back(whole - 1);
    for (const std::size_t at : edges) {
      if (at >= size) continue;
      in[at] ^= 0x5A;
      sums.changed(at, at + 1);
      ASSERT_EQ(sums.digest(read_bytes, &in), XXH3_64bits(in.data(), size)) << "byte " << at;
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
      ASSERT_EQ(sums.digest(read_bytes, &in), XXH3_64bits(in.data(), size)) << "round " << round;
    }
  }
}

}  // namespace xxh_sums_test

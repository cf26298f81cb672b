#include "host/common/xxh.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/common/le.h"

TEST(Xxh3, StreamEqualsOneCall) {
  std::vector<uint8_t> data(5000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + i / 251);
  const uint64_t whole = xxh3_64(data.data(), data.size());
  for (std::size_t piece : {1u, 3u, 64u, 239u, 240u, 241u, 4999u}) {
    xxh3_stream s;
    for (std::size_t at = 0; at < data.size(); at += piece) s.update(data.data() + at, std::min(piece, data.size() - at));
    EXPECT_EQ(s.digest(), whole) << "pieces of " << piece;
  }
  // The library's own published value for no bytes with seed 0.
  EXPECT_EQ(xxh3_64(nullptr, 0), 0x2D06800538D394C2ull);
  xxh3_stream words;
  words.update_u32(0x04030201);
  const uint8_t le[4] = {1, 2, 3, 4};
  EXPECT_EQ(words.digest(), xxh3_64(le, 4));
}

// Where the processor runs it, the AVX2 build hashes instead of the library: every size class of
// XXH3 (up to 16, 128 and 240 bytes, a partial and whole blocks of 1 KB, long inputs), from odd
// addresses too, gives the library's own hash, in one call and fed in pieces.
TEST(Xxh3, SameHashesAsTheLibrary) {
  std::vector<uint8_t> data(100008);
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (uint8_t& b : data) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    b = uint8_t(x);
  }
  for (std::size_t size : {0u, 1u, 4u, 9u, 16u, 17u, 128u, 129u, 240u, 241u, 1023u, 1024u, 1025u, 4096u, 65548u,
                           100000u}) {
    for (std::size_t offset : {0u, 1u, 7u}) {
      SCOPED_TRACE(testing::Message() << size << " bytes from +" << offset);
      const uint8_t* p = data.data() + offset;
      const uint64_t want = XXH3_64bits(p, size);
      EXPECT_EQ(xxh3_64(p, size), want);
      xxh3_stream s;
      for (std::size_t at = 0; at < size; at += 1000) s.update(p + at, std::min<std::size_t>(1000, size - at));
      EXPECT_EQ(s.digest(), want);
    }
  }
}

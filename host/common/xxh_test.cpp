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

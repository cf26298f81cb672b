// The game's LZ over host buffers: the token rule's worked streams, the cuts at the output's end and
// the streams it refuses.
#include "game/system/game_lz.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace game_lz_test {

using bytes = std::vector<uint8_t>;

// Unpacks into `size` bytes prefilled with '.', so bytes a failed stream never wrote show.
std::string unpack(const bytes& in, std::size_t size, int* result) {
  std::string out(size, '.');
  *result = game_lz_unpack(in, std::span<uint8_t>(reinterpret_cast<uint8_t*>(out.data()), out.size()));
  return out;
}

struct lz_case {
  const char* name;
  bytes in;
  std::size_t size;
  int result;
  const char* out;
};

TEST(GameLz, Streams) {
  const lz_case cases[] = {
      {"literal run then a copy at distance 4", {0x03, 'A', 'B', 'C', 'D', 0x88, 0x03}, 8, 0, "ABCDABCD"},
      {"copy at distance 1 repeats the byte just written", {0x00, 'A', 0x80, 0x00}, 4, 0, "AAAA"},
      {"input left over once the output is full", {0x00, 'A', 0x80, 0x00, 0x7F, 'x', 'y'}, 4, 0, "AAAA"},
      {"literal run cut at the output's end", {0x05, 'a', 'b', 'c', 'd', 'e', 'f'}, 3, 0, "abc"},
      {"literal run cut needs only the bytes it copies", {0x05, 'a', 'b'}, 2, 0, "ab"},
      {"copy cut at the output's end", {0x01, 'x', 'y', 0xF8, 0x01}, 5, 0, "xyxyx"},
      {"longest copy, 18 bytes", {0x00, 'z', 0xF8, 0x00}, 19, 0, "zzzzzzzzzzzzzzzzzzz"},
      {"nothing to produce", {}, 0, 0, ""},
      {"stream one byte short", {0x03, 'A', 'B', 'C', 'D', 0x88}, 8, -1, "ABCD...."},
      {"literal run past the input", {0x03, 'A', 'B'}, 4, -1, "...."},
      {"input ends before the output is full", {0x01, 'A', 'B'}, 3, -1, "AB."},
      {"copy reaching before the start", {0x00, 'A', 0x80, 0x01}, 4, -1, "A..."},
      {"copy as the first token", {0x80, 0x00}, 3, -1, "..."},
      {"empty input", {}, 1, -1, "."},
  };
  for (const lz_case& c : cases) {
    int result = 0;
    const std::string out = unpack(c.in, c.size, &result);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(out, c.out) << c.name;
  }
}

TEST(GameLz, TokenFields) {
  // The control byte's length field and the distance's high bits are independent.
  EXPECT_EQ(game_lz_copy_length(0x80), 3u);
  EXPECT_EQ(game_lz_copy_length(0xFF), 18u);
  EXPECT_EQ(game_lz_copy_distance(0x80, 0x00), 1u);
  EXPECT_EQ(game_lz_copy_distance(0xFF, 0xFF), 2048u);
  EXPECT_EQ(game_lz_copy_distance(0x85, 0x10), 0x511u);
  EXPECT_EQ(game_lz_literal_count(0x00), 1u);
  EXPECT_EQ(game_lz_literal_count(0x7F), 128u);
  EXPECT_TRUE(game_lz_is_literal(0x7F));
  EXPECT_FALSE(game_lz_is_literal(0x80));
}

// The rule is usable where the game needs it at compile time.
constexpr bool unpacks_at_compile_time() {
  const std::array<uint8_t, 7> in = {0x03, 'A', 'B', 'C', 'D', 0x88, 0x03};
  std::array<uint8_t, 8> out{};
  return game_lz_unpack(in, out) == 0 && out[7] == 'D' && out[4] == 'A';
}
static_assert(unpacks_at_compile_time());

}  // namespace game_lz_test

// The game's LZ: the token rule of its packed archive files, once. The game unpacks in place over
// guest memory, a budget of bytes per field at a time; host readers unpack whole files from their own
// buffers. Both step through tokens with these functions, so the two loops cannot drift apart.
//
// A token is one control byte c:
// - c < 0x80: a literal run; c + 1 bytes follow and are copied to the output.
// - c >= 0x80: a back reference; one more byte b follows. Length ((c >> 3) & 15) + 3 (3..18),
//   distance ((c & 7) << 8 | b) + 1 (1..2,048) back from the next output byte. The bytes are copied
//   one at a time in increasing order, so a distance below the length repeats what was just written.
// Runs and copies are cut at the end of the output; the stream ends when the output is full, whatever
// input is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

constexpr bool game_lz_is_literal(uint8_t c) { return c < 0x80; }
// Bytes a literal run copies before cutting: 1..128.
constexpr uint32_t game_lz_literal_count(uint8_t c) { return uint32_t(c) + 1; }
// Bytes a back reference copies before cutting: 3..18.
constexpr uint32_t game_lz_copy_length(uint8_t c) { return ((uint32_t(c) >> 3) & 15) + 3; }
// How far back a back reference reads, from its control byte and the byte after it: 1..2,048.
constexpr uint32_t game_lz_copy_distance(uint8_t c, uint8_t b) { return ((uint32_t(c) & 7) << 8 | b) + 1; }

// Unpacks `in` into exactly out.size() bytes. 0 when the output was filled; -1 when the input ends
// first (a token, its second byte or a literal run cut short) or a copy reaches back before the start
// of the output. The output's bytes after the failing token are left as they were.
constexpr int game_lz_unpack(std::span<const uint8_t> in, std::span<uint8_t> out) {
  std::size_t ip = 0, op = 0;
  while (op < out.size()) {
    if (ip >= in.size()) return -1;
    const uint8_t c = in[ip];
    const std::size_t left = out.size() - op;
    if (game_lz_is_literal(c)) {
      std::size_t count = game_lz_literal_count(c);
      if (count > left) count = left;
      if (count > in.size() - ip - 1) return -1;
      for (std::size_t k = 0; k < count; ++k) out[op + k] = in[ip + 1 + k];
      ip += count + 1;
      op += count;
    } else {
      if (in.size() - ip < 2) return -1;
      const std::size_t distance = game_lz_copy_distance(c, in[ip + 1]);
      if (distance > op) return -1;
      std::size_t length = game_lz_copy_length(c);
      if (length > left) length = left;
      for (std::size_t k = 0; k < length; ++k, ++op) out[op] = out[op - distance];
      ip += 2;
    }
  }
  return 0;
}

// The game's in-place unpacking as a plain byte loop over a host copy of guest memory, for checking
// the Core's FileUncompress byte for byte: one token at a time, each byte copied in increasing order,
// the output checked against its input before every token. Header only, so that the fuzz targets can
// use it without the test library.
#pragma once

#include <cstdint>
#include <vector>

namespace brc_test {

// Guest bytes from `base` on, as a host copy; at() throws std::out_of_range outside the copy.
struct guest_copy {
  uint32_t base = 0;
  std::vector<uint8_t> bytes;
  uint8_t& at(uint32_t a) { return bytes.at(a - base); }
  // The n bytes from a, all inside the copy.
  uint8_t* span(uint32_t a, uint32_t n) {
    at(a + n - 1);
    return &at(a);
  }
};

// Unpacks `left` bytes from the token stream at `src` to `out`, inside the copy. True when the output
// is complete; false when, before a token, the output has caught up with its input (where the game
// gives up on the file), with every byte written until then.
inline bool game_lz_unpack_in_place(guest_copy& m, uint32_t out, uint32_t src, int32_t left) {
  if (left <= 0) return true;
  for (;;) {
    if (out >= src) return false;
    const uint8_t c = m.at(src);
    uint32_t n;
    if (c < 0x80) {
      n = (int32_t(c) < left - 1 ? c : uint32_t(left - 1)) + 1;
      uint8_t* to = m.span(out, n);
      const uint8_t* from = m.span(src + 1, n);
      for (uint32_t i = 0; i < n; ++i) to[i] = from[i];
      src += n + 1;
    } else {
      n = ((c >> 3) & 15u) + 3;
      if (int32_t(n) > left) n = uint32_t(left);
      const uint32_t back = (uint32_t(c & 7) << 8 | m.at(src + 1)) + 1;
      uint8_t* to = m.span(out, n);
      const uint8_t* from = m.span(out - back, n);
      for (uint32_t i = 0; i < n; ++i) to[i] = from[i];
      src += 2;
    }
    out += n;
    if (int32_t(n) >= left) return true;
    left -= int32_t(n);
  }
}

}  // namespace brc_test

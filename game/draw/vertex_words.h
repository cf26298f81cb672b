// The vertex words of the strip chunks, a whole call's vertices at once. On a processor with AVX2 every
// float-to-integer conversion of a vertex is done in one go, exactly as the EE converts (truncation,
// saturation at 2^31, 0 below 1; integer operations only), and the words go out in quadword stores.
// The strips use these only where vertex_words_fast() says so and the vertex array does not overlap
// the chunk being written (the vertex-by-vertex path reads each vertex after the previous one's words
// are stored); the bytes are the same as the vertex-by-vertex path's.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// Which colour a vertex's RGBAQ word takes.
enum class vertex_colour {
  halved,     // rgb_conv of the colour
  dimmed,     // rgb_conv_g of the colour
  flash,      // the offset colour's channels halved, the colour's alpha
  converted,  // rgb_conv2 of the colour
  ready,      // the colour word as it stands
};

// True when the processor runs the AVX2 kernels below (never on other processors). Asked once, at
// start-up; until then (no Core runs so early) it reads false.
extern const bool brc_vertex_words_avx2;
inline bool vertex_words_fast() { return brc_vertex_words_avx2; }
// True when the kernels can write a chunk at `chunk` (chunk_bytes long) from the vertex array at
// `vertices` (bytes long): the processor runs them, and the array lies in memory and apart from the
// chunk. Otherwise the caller writes vertex by vertex, which also traps where it always did.
inline bool vertex_words_take(const Core& c, uint32_t vertices, uint32_t bytes, uint32_t chunk, uint32_t chunk_bytes) {
  const uint64_t end = uint64_t(vertices) + bytes;
  return vertex_words_fast() && end <= c.mem_size && (end <= chunk || uint64_t(chunk) + chunk_bytes <= vertices);
}

// n StripVertex records at src to n quadwords at dst: RGBAQ data (converted or ready), XYZ2 data.
void strip_vertex_words(const uint8_t* src, uint32_t n, guest_byte* dst, vertex_colour colour);
// n TexStripVertex records at src (u and v in texels) to 3n quadwords at dst: RGBAQ, UV and XYZ2,
// each with its register's address word. The colour is halved, dimmed or flash.
void tex_vertex_words(const uint8_t* src, uint32_t n, guest_byte* dst, vertex_colour colour);

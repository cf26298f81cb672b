#include "game/draw/vertex_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/strip_tex.h"
#include "game/runtime/ee_float.h"

namespace vertex_words_test {

// Every sign and exponent (zeros, denormals, exponent 255, the saturation edges) with edge and
// middling fractions, plus the texel edge 1024 (a U of 0x4000) and -1 (a conversion of -1, which a
// lane test could take for a mask).
std::vector<uint32_t> edge_patterns() {
  std::vector<uint32_t> out;
  for (uint32_t sign : {0u, 0x80000000u})
    for (uint32_t e = 0; e < 256; ++e)
      for (uint32_t m : {0u, 1u, 0x400000u, 0x7FFFFFu, 0x2AAAAAu})
        out.push_back(sign | e << 23 | m);
  for (uint32_t w : {0x44800000u, 0xBF800000u, 0x4E000000u, 0xCF000000u, 0x4CFFFFFFu, 0x4D000000u}) out.push_back(w);
  return out;
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void put64(std::vector<uint8_t>& b, size_t at, uint64_t v) { std::memcpy(b.data() + at, &v, 8); }
guest_byte* out_bytes(std::vector<uint8_t>& b) { return reinterpret_cast<guest_byte*>(b.data()); }

// n vertices of `bytes` each whose coordinate words (at the offsets given) walk through the patterns,
// each place starting at a different pattern so that every place sees every pattern beside others.
std::vector<uint8_t> vertices(uint32_t n, uint32_t bytes, std::initializer_list<uint32_t> coords,
                              std::initializer_list<uint32_t> colours, const std::vector<uint32_t>& patterns) {
  std::vector<uint8_t> b(size_t(n) * bytes + 32, 0xEE);  // bytes past the array must not be read into words
  std::mt19937 rng(n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t place = 0;
    for (uint32_t off : coords) put32(b, size_t(i) * bytes + off, patterns[(i + 577 * place++) % patterns.size()]);
    for (uint32_t off : colours) put32(b, size_t(i) * bytes + off, uint32_t(rng()));
  }
  return b;
}

// The words the vertex-by-vertex writers store.
std::vector<uint8_t> strip_reference(const std::vector<uint8_t>& v, uint32_t n, vertex_colour colour) {
  std::vector<uint8_t> b(size_t(n) * 16);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t at = 16 * i, c = get32(v, at + 12);
    put64(b, at, colour == vertex_colour::ready ? c : rgb_conv2(c));
    put64(b, at + 8, draw_xyz2(ee_f32{get32(v, at)}, ee_f32{get32(v, at + 4)}));
  }
  return b;
}

std::vector<uint8_t> tex_reference(const std::vector<uint8_t>& v, uint32_t n, vertex_colour colour) {
  std::vector<uint8_t> b(size_t(n) * 48);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t at = 32 * i, c = get32(v, at + 24), o = get32(v, at + 28);
    const uint32_t gs = colour == vertex_colour::halved ? rgb_conv(c)
                        : colour == vertex_colour::dimmed ? rgb_conv_g(c)
                                                          : rgb_conv_ofs(c, o);
    const uint64_t words[6] = {gs,
                               GS_REG_RGBAQ,
                               draw_uv(ee_f32{get32(v, at + 16)}, ee_f32{get32(v, at + 20)}),
                               GS_REG_UV,
                               draw_xyz2(ee_f32{get32(v, at)}, ee_f32{get32(v, at + 4)}),
                               GS_REG_XYZ2};
    std::memcpy(b.data() + 48 * i, words, sizeof words);
  }
  return b;
}

// The first quadword where two outputs differ, for the failure message.
size_t first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  return i / 16;
}

TEST(VertexWords, StripWordsAreTheVertexByVertexWords) {
  if (!vertex_words_fast()) GTEST_SKIP() << "this processor has no AVX2: the strips write vertex by vertex";
  const std::vector<uint32_t> patterns = edge_patterns();
  const uint32_t all = uint32_t(patterns.size());
  for (vertex_colour colour : {vertex_colour::converted, vertex_colour::ready})
    for (uint32_t n : {0u, 1u, 2u, 3u, 4u, all, all + 1}) {  // odd counts end on a half step
      const std::vector<uint8_t> v = vertices(n, StripVertex::bytes, {0, 4, 8}, {12}, patterns);
      std::vector<uint8_t> got(size_t(n) * 16 + 16, 0x55);
      strip_vertex_words(v.data(), n, out_bytes(got), colour);
      const std::vector<uint8_t> want = strip_reference(v, n, colour);
      EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()))
          << "n " << n << ", quadword " << first_difference(want, got);
      EXPECT_EQ(got[n * 16], 0x55) << "a word past the chunk was stored (n " << n << ")";
    }
}

TEST(VertexWords, TexturedWordsAreTheVertexByVertexWords) {
  if (!vertex_words_fast()) GTEST_SKIP() << "this processor has no AVX2: the strips write vertex by vertex";
  const std::vector<uint32_t> patterns = edge_patterns();
  const uint32_t all = uint32_t(patterns.size());
  for (vertex_colour colour : {vertex_colour::halved, vertex_colour::dimmed, vertex_colour::flash})
    for (uint32_t n : {0u, 1u, 3u, all}) {
      const std::vector<uint8_t> v = vertices(n, TexStripVertex::bytes, {0, 4, 8, 12, 16, 20}, {24, 28}, patterns);
      std::vector<uint8_t> got(size_t(n) * 48 + 16, 0x55);
      tex_vertex_words(v.data(), n, out_bytes(got), colour);
      const std::vector<uint8_t> want = tex_reference(v, n, colour);
      EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()))
          << "n " << n << ", quadword " << first_difference(want, got);
      EXPECT_EQ(got[n * 48], 0x55) << "a word past the chunk was stored (n " << n << ")";
    }
}

// The kernels are taken only for an array wholly in memory and apart from the chunk it fills.
TEST(VertexWords, TakenOnlyForAnArrayApartFromItsChunk) {
  Core c;  // only its size is asked
  c.mem_size = CORE_MEM_SIZE;
  const uint32_t top = uint32_t(CORE_MEM_SIZE);
  struct row {
    const char* what;
    uint32_t vertices, bytes, chunk, chunk_bytes;
    bool take;
  } rows[] = {
      {"below the chunk, touching it", 0x1000, 0x40, 0x1040, 0x100, true},
      {"above the chunk, touching it", 0x1140, 0x40, 0x1040, 0x100, true},
      {"ending one byte into the chunk", 0x1001, 0x40, 0x1040, 0x100, false},
      {"starting in the chunk's last byte", 0x113F, 0x40, 0x1040, 0x100, false},
      {"inside the chunk", 0x1080, 0x20, 0x1040, 0x100, false},
      {"ending at the top of memory", top - 0x40, 0x40, 0x1040, 0x100, true},
      {"running past the top of memory", top - 0x20, 0x40, 0x1040, 0x100, false},
      {"wrapping the address space", 0xFFFFFFF0, 0x40, 0x1040, 0x100, false},
  };
  for (const row& r : rows)
    EXPECT_EQ(vertex_words_take(c, r.vertices, r.bytes, r.chunk, r.chunk_bytes), r.take && vertex_words_fast())
        << r.what;
}

}  // namespace vertex_words_test

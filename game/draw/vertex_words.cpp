#include "game/draw/vertex_words.h"

#include <cstring>

#include "game/draw/draw_list.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BRC_VERTEX_AVX2 1
#include <immintrin.h>
#else
#define BRC_VERTEX_AVX2 0
#endif

#if BRC_VERTEX_AVX2
namespace {

// Built for AVX2 whatever the build's baseline; reached only after the processor was asked.
#define AVX2 __attribute__((target("avx2")))

// cvt.w.s of every lane, whose exponent is first raised by the lane's `raise` (4 makes the U and V
// conversion of x * 16, as draw_cvt_times16). With k the exponent less 150, the significand with its
// hidden bit is shifted left by k and right by -k at once: a lane shifted by 32 or more (or by a
// "negative" count) gives 0, so exponents below 127 (zeros and denormals too) give 0 and the one
// shift that applies survives. Exponents of 158 and up (k of 8 or more) saturate by the sign.
// `raise_less_150` is each lane's raise less 150, so k costs one addition.
AVX2 inline __m256i cvt_w_s(__m256i w, __m256i raise_less_150) {
  const __m256i k = _mm256_add_epi32(_mm256_srli_epi32(_mm256_slli_epi32(w, 1), 24), raise_less_150);
  const __m256i m = _mm256_or_si256(_mm256_srli_epi32(_mm256_slli_epi32(w, 9), 9), _mm256_set1_epi32(0x800000));
  const __m256i down = _mm256_srlv_epi32(m, _mm256_sub_epi32(_mm256_setzero_si256(), k));
  const __m256i up = _mm256_sllv_epi32(m, k);
  const __m256i sign = _mm256_srai_epi32(w, 31);
  const __m256i v = _mm256_sub_epi32(_mm256_xor_si256(_mm256_or_si256(down, up), sign), sign);
  const __m256i big = _mm256_cmpgt_epi32(k, _mm256_set1_epi32(7));
  return _mm256_blendv_epi8(v, _mm256_xor_si256(sign, _mm256_set1_epi32(0x7FFFFFFF)), big);
}

// Lanes 0, 1, 4 and 5 of g as two 64-bit words: g0 | g1 << 16 and g4 | g5 << 16, each lane sign-extended
// first (a negative lane spills over the lanes above, as draw_xyz2 says). Both words are in each
// 64-bit half of their 128-bit lane: the low lane holds the first, the high lane the second.
AVX2 inline __m256i pair_words(__m256i g) {
  const __m128i four = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(g, _mm256_setr_epi32(0, 1, 4, 5, 0, 1, 4, 5)));
  const __m256i wide = _mm256_sllv_epi64(_mm256_cvtepi32_epi64(four), _mm256_setr_epi64x(0, 16, 0, 16));
  return _mm256_or_si256(wide, _mm256_shuffle_epi32(wide, _MM_SHUFFLE(1, 0, 3, 2)));
}

constexpr int64_t kZ = int64_t(1000) << 32;

AVX2 inline void store128(guest_byte* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Two StripVertex records ([x y z colour] [x y z colour]) to their two quadwords, colours converted
// to the GS's byte order with the alpha halved (rgb_conv2) unless `ready`.
template <bool ready>
AVX2 inline __m256i two_strip_vertices(__m256i v) {
  const __m256i g = _mm256_add_epi32(_mm256_slli_epi32(cvt_w_s(v, _mm256_set1_epi32(-150)), 4),
                                     _mm256_setr_epi32(0x6BF8, 0x77F8, 0, 0, 0x6BF8, 0x77F8, 0, 0));
  // The first vertex's XYZ2 word in both halves of the low 128 bits, the second's in the high ones.
  const __m256i words = _mm256_or_si256(pair_words(g), _mm256_set1_epi64x(kZ));
  __m256i colour = v;
  if constexpr (!ready) {
    const __m256i rgb = _mm256_shuffle_epi8(
        v, _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 14, 13, 12, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            14, 13, 12, -1));
    const __m256i alpha = _mm256_slli_epi32(
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_srli_epi32(v, 1), _mm256_set1_epi32(0x800000)), 24), 24);
    colour = _mm256_or_si256(rgb, alpha);
  }
  // Each colour (lane 3 of its half) moves to the half's first lane, zeros above it.
  return _mm256_blend_epi32(words, _mm256_srli_si256(colour, 12), 0x33);
}

template <bool ready>
AVX2 void strip_words(const uint8_t* src, uint32_t n, guest_byte* dst) {
  uint32_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 16 * i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 16 * i), two_strip_vertices<ready>(v));
  }
  if (i < n) {
    const __m256i v = _mm256_zextsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * i)));
    store128(dst + 16 * i, _mm256_castsi256_si128(two_strip_vertices<ready>(v)));
  }
}

template <vertex_colour mode>
uint32_t tex_colour(const uint8_t* vertex) {
  uint32_t colour, offset;
  std::memcpy(&colour, vertex + 24, 4);
  std::memcpy(&offset, vertex + 28, 4);
  if constexpr (mode == vertex_colour::halved) return rgb_conv(colour);
  if constexpr (mode == vertex_colour::dimmed) return rgb_conv_g(colour);
  return rgb_conv_ofs(colour, offset);
}

// One TexStripVertex ([x y z -] [u v colour offset]) a step: x, y, u and v converted together (u and
// v as x 16), then RGBAQ, UV and XYZ2.
template <vertex_colour mode>
AVX2 void tex_words(const uint8_t* src, uint32_t n, guest_byte* dst) {
  const __m256i raise = _mm256_setr_epi32(-150, -150, -150, -150, -146, -146, -150, -150);
  const __m256i scale = _mm256_setr_epi32(4, 4, 0, 0, 0, 0, 0, 0);
  const __m256i origin = _mm256_setr_epi32(0x6BF8, 0x77F8, 0, 0, 0, 0, 0, 0);
  const __m256i u_lane = _mm256_setr_epi32(0, 0, 0, 0, -1, 0, 0, 0);
  for (uint32_t i = 0; i < n; ++i, src += 32, dst += 48) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    const __m256i r = cvt_w_s(v, raise);
    // A U of exactly 0x4000 becomes 0x3FFF: adding the comparison's -1.
    const __m256i u_edge = _mm256_and_si256(_mm256_cmpeq_epi32(r, _mm256_set1_epi32(0x4000)), u_lane);
    const __m256i g = _mm256_add_epi32(_mm256_add_epi32(_mm256_sllv_epi32(r, scale), origin), u_edge);
    const __m256i w = pair_words(g);
    const __m128i xyz = _mm_or_si128(_mm256_castsi256_si128(w), _mm_cvtsi64_si128(kZ));
    const __m128i uv = _mm256_extracti128_si256(w, 1);
    store128(dst, _mm_set_epi64x(int64_t(GS_REG_RGBAQ), int64_t(tex_colour<mode>(src))));
    store128(dst + 16, _mm_unpacklo_epi64(uv, _mm_cvtsi64_si128(int64_t(GS_REG_UV))));
    store128(dst + 32, _mm_unpacklo_epi64(xyz, _mm_cvtsi64_si128(int64_t(GS_REG_XYZ2))));
  }
}

#undef AVX2

}  // namespace
#endif

#if BRC_VERTEX_AVX2
const bool brc_vertex_words_avx2 = [] {
  __builtin_cpu_init();  // this may run before the library's own start-up has asked the processor
  return __builtin_cpu_supports("avx2") != 0;
}();
#else
const bool brc_vertex_words_avx2 = false;
#endif

void strip_vertex_words([[maybe_unused]] const uint8_t* src, [[maybe_unused]] uint32_t n,
                        [[maybe_unused]] guest_byte* dst, [[maybe_unused]] vertex_colour colour) {
#if BRC_VERTEX_AVX2
  if (!vertex_words_fast()) core_raise_what(WASM_RT_TRAP_UNREACHABLE, "strip_vertex_words: no AVX2");
  if (colour == vertex_colour::ready) return strip_words<true>(src, n, dst);
  return strip_words<false>(src, n, dst);
#else
  core_raise_what(WASM_RT_TRAP_UNREACHABLE, "strip_vertex_words: no AVX2");
#endif
}

void tex_vertex_words([[maybe_unused]] const uint8_t* src, [[maybe_unused]] uint32_t n,
                      [[maybe_unused]] guest_byte* dst, [[maybe_unused]] vertex_colour colour) {
#if BRC_VERTEX_AVX2
  if (!vertex_words_fast()) core_raise_what(WASM_RT_TRAP_UNREACHABLE, "tex_vertex_words: no AVX2");
  switch (colour) {
    case vertex_colour::dimmed: return tex_words<vertex_colour::dimmed>(src, n, dst);
    case vertex_colour::flash: return tex_words<vertex_colour::flash>(src, n, dst);
    case vertex_colour::halved: return tex_words<vertex_colour::halved>(src, n, dst);
    default: core_raise_what(WASM_RT_TRAP_UNREACHABLE, "tex_vertex_words: a textured colour is halved, dimmed or flash");
  }
#else
  core_raise_what(WASM_RT_TRAP_UNREACHABLE, "tex_vertex_words: no AVX2");
#endif
}

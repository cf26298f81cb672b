#include "host/storage/sha256.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define BRC_SHA256_X86 1
#endif

#if defined(__aarch64__) && defined(__ARM_FEATURE_SHA2)
#include <arm_neon.h>
#define BRC_SHA256_ARMV8 1
#endif

namespace {

alignas(16) constexpr uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint32_t H0[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

inline uint32_t load_be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void store_be32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

inline uint32_t small_sigma0(uint32_t x) { return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3); }
inline uint32_t small_sigma1(uint32_t x) { return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10); }

// One round. The eight working variables are passed rotated by one position per round instead of
// being shifted, so only d and h change; callers unroll eight rounds so the names come back around.
[[gnu::always_inline]] inline void step(uint32_t a, uint32_t b, uint32_t c, uint32_t& d, uint32_t e,
                                         uint32_t f, uint32_t g, uint32_t& h, uint32_t kw) {
  uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + (g ^ (e & (f ^ g))) + kw;
  uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) | (c & (a | b)));
  d += t1;
  h = t1 + t2;
}

// The message schedule lives in a 16-word ring: word i (i >= 16) replaces word i - 16.
[[gnu::always_inline]] inline uint32_t schedule(uint32_t* w, int i) {
  w[i & 15] += small_sigma1(w[(i - 2) & 15]) + w[(i - 7) & 15] + small_sigma0(w[(i - 15) & 15]);
  return w[i & 15];
}

#if BRC_SHA256_X86
// Intel SHA extensions. The state is kept as ABEF and CDGH lane groups, the layout the round
// instruction works on; each sha256rnds2 does two rounds, the message vectors rotate through m[4].
__attribute__((target("sha,sse4.1"))) void blocks_x86(uint32_t state[8], const uint8_t* data,
                                                      size_t count) {
  const __m128i bswap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
  __m128i cdgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
  __m128i abef = _mm_alignr_epi8(tmp, cdgh, 8);
  cdgh = _mm_blend_epi16(cdgh, tmp, 0xF0);

  for (; count > 0; --count, data += 64) {
    const __m128i abef_in = abef;
    const __m128i cdgh_in = cdgh;
    __m128i m[4];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
      if (i < 4)
        m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), bswap);
      __m128i wk = _mm_add_epi32(m[i & 3], _mm_load_si128(reinterpret_cast<const __m128i*>(K + 4 * i)));
      // Four rounds. The first sha256rnds2 leaves the ABEF of two rounds on in cdgh, the second
      // the ABEF of four rounds on in abef; the former is by then the CDGH, so the names hold.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
      if (i >= 3 && i <= 14) {  // finish the words of the next group
        __m128i& next = m[(i + 1) & 3];
        next = _mm_add_epi32(next, _mm_alignr_epi8(m[i & 3], m[(i - 1) & 3], 4));
        next = _mm_sha256msg2_epu32(next, m[i & 3]);
      }
      abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));
      if (i >= 1 && i <= 12)  // start the words three groups ahead
        m[(i - 1) & 3] = _mm_sha256msg1_epu32(m[(i - 1) & 3], m[i & 3]);
    }
    abef = _mm_add_epi32(abef, abef_in);
    cdgh = _mm_add_epi32(cdgh, cdgh_in);
  }

  tmp = _mm_shuffle_epi32(abef, 0x1B);
  cdgh = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(tmp, cdgh, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(cdgh, tmp, 8));
}

bool x86_has_sha() {
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  const bool ssse3 = ecx & (1u << 9), sse41 = ecx & (1u << 19);
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  const bool sha = ebx & (1u << 29);
  return ssse3 && sse41 && sha;
}
#endif

#if BRC_SHA256_ARMV8
// ARMv8 SHA-2 instructions: four rounds per sha256h/sha256h2 pair on ABCD and EFGH.
void blocks_armv8(uint32_t state[8], const uint8_t* data, size_t count) {
  uint32x4_t abcd = vld1q_u32(state);
  uint32x4_t efgh = vld1q_u32(state + 4);
  for (; count > 0; --count, data += 64) {
    const uint32x4_t abcd_in = abcd;
    const uint32x4_t efgh_in = efgh;
    uint32x4_t m[4];
    for (int i = 0; i < 4; ++i) m[i] = vreinterpretq_u32_u8(vrev32q_u8(vld1q_u8(data + 16 * i)));
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
      const uint32x4_t wk = vaddq_u32(m[i & 3], vld1q_u32(K + 4 * i));
      if (i < 12)  // these words are used up: make them the ones four groups ahead
        m[i & 3] = vsha256su1q_u32(vsha256su0q_u32(m[i & 3], m[(i + 1) & 3]), m[(i + 2) & 3], m[(i + 3) & 3]);
      const uint32x4_t abcd_prev = abcd;
      abcd = vsha256hq_u32(abcd, efgh, wk);
      efgh = vsha256h2q_u32(efgh, abcd_prev, wk);
    }
    abcd = vaddq_u32(abcd, abcd_in);
    efgh = vaddq_u32(efgh, efgh_in);
  }
  vst1q_u32(state, abcd);
  vst1q_u32(state + 4, efgh);
}
#endif

sha256_blocks_fn choose_blocks() {
#if BRC_SHA256_X86
  if (x86_has_sha()) return blocks_x86;
#endif
#if BRC_SHA256_ARMV8
  return blocks_armv8;
#endif
  return sha256_blocks_portable;
}

// Chosen once, before main, so the hot path reads a plain pointer rather than a guarded static.
const sha256_blocks_fn best_blocks = choose_blocks();

sha256_blocks_fn blocks() {
  // A caller running during static initialisation in another file may come before best_blocks is set.
  return best_blocks ? best_blocks : sha256_blocks_portable;
}

}  // namespace

void sha256_blocks_portable(uint32_t state[8], const uint8_t* data, size_t count) {
  uint32_t w[16];
  for (; count > 0; --count, data += 64) {
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 16; ++i) w[i] = load_be32(data + 4 * i);
    for (int i = 0; i < 16; i += 8) {
      step(a, b, c, d, e, f, g, h, K[i + 0] + w[i + 0]);
      step(h, a, b, c, d, e, f, g, K[i + 1] + w[i + 1]);
      step(g, h, a, b, c, d, e, f, K[i + 2] + w[i + 2]);
      step(f, g, h, a, b, c, d, e, K[i + 3] + w[i + 3]);
      step(e, f, g, h, a, b, c, d, K[i + 4] + w[i + 4]);
      step(d, e, f, g, h, a, b, c, K[i + 5] + w[i + 5]);
      step(c, d, e, f, g, h, a, b, K[i + 6] + w[i + 6]);
      step(b, c, d, e, f, g, h, a, K[i + 7] + w[i + 7]);
    }
    // Unrolled whole so the ring indices are constants and the schedule can live in registers:
    // about a third faster than leaving the loop to the compiler.
#pragma GCC unroll 6
    for (int i = 16; i < 64; i += 8) {
      step(a, b, c, d, e, f, g, h, K[i + 0] + schedule(w, i + 0));
      step(h, a, b, c, d, e, f, g, K[i + 1] + schedule(w, i + 1));
      step(g, h, a, b, c, d, e, f, K[i + 2] + schedule(w, i + 2));
      step(f, g, h, a, b, c, d, e, K[i + 3] + schedule(w, i + 3));
      step(e, f, g, h, a, b, c, d, K[i + 4] + schedule(w, i + 4));
      step(d, e, f, g, h, a, b, c, K[i + 5] + schedule(w, i + 5));
      step(c, d, e, f, g, h, a, b, K[i + 6] + schedule(w, i + 6));
      step(b, c, d, e, f, g, h, a, K[i + 7] + schedule(w, i + 7));
    }
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
    state[4] += e; state[5] += f; state[6] += g; state[7] += h;
  }
}

sha256_blocks_fn sha256_blocks_best() { return blocks(); }

const char* sha256_blocks_name() {
#if BRC_SHA256_X86
  if (blocks() == blocks_x86) return "x86-sha";
#endif
#if BRC_SHA256_ARMV8
  if (blocks() == blocks_armv8) return "armv8-sha2";
#endif
  return "portable";
}

void sha256_init(sha256_ctx* ctx) {
  std::memcpy(ctx->h, H0, sizeof H0);
  std::memset(ctx->block, 0, sizeof ctx->block);
  ctx->pending = 0;
  ctx->total = 0;
}

void sha256_update(sha256_ctx* ctx, const void* bytes, size_t length) {
  if (length == 0) return;
  const sha256_blocks_fn compress = blocks();
  auto p = static_cast<const uint8_t*>(bytes);
  ctx->total += length;
  if (ctx->pending > 0) {
    const size_t take = std::min<size_t>(64 - ctx->pending, length);
    std::memcpy(ctx->block + ctx->pending, p, take);
    ctx->pending += take;
    p += take;
    length -= take;
    if (ctx->pending < 64) return;
    compress(ctx->h, ctx->block, 1);
    ctx->pending = 0;
  }
  if (const size_t whole = length / 64; whole > 0) {
    compress(ctx->h, p, whole);
    p += whole * 64;
    length -= whole * 64;
  }
  if (length > 0) {
    std::memcpy(ctx->block, p, length);
    ctx->pending = length;
  }
}

void sha256_final(sha256_ctx* ctx, uint8_t out[32]) {
  const sha256_blocks_fn compress = blocks();
  const uint64_t bits = ctx->total * 8;
  size_t n = ctx->pending;
  ctx->block[n++] = 0x80;
  if (n > 56) {  // no room for the length: it goes in a block of its own
    std::memset(ctx->block + n, 0, 64 - n);
    compress(ctx->h, ctx->block, 1);
    n = 0;
  }
  std::memset(ctx->block + n, 0, 56 - n);
  store_be32(ctx->block + 56, uint32_t(bits >> 32));
  store_be32(ctx->block + 60, uint32_t(bits));
  compress(ctx->h, ctx->block, 1);
  ctx->pending = 0;
  for (int i = 0; i < 8; ++i) store_be32(out + 4 * i, ctx->h[i]);
}

void sha256(const void* bytes, size_t length, uint8_t out[32]) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes, length);
  sha256_final(&ctx, out);
}

void sha256_hex(const uint8_t digest[32], char text[65]) {
  static constexpr char digits[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) {
    text[2 * i] = digits[digest[i] >> 4];
    text[2 * i + 1] = digits[digest[i] & 15];
  }
  text[64] = '\0';
}

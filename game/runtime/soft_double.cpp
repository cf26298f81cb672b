#include "game/runtime/soft_double.h"

#include <bit>
#include <cstring>
#include <utility>

#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"

namespace {

// An unpacked double: a number's significand has its leading one at bit 60 and 8 guard bits; after
// arithmetic, bit 0 is also the sticky bit of everything shifted out.
struct unpacked {
  uint32_t cls;
  uint32_t sign;
  int32_t exp;
  uint64_t sig;
};

constexpr int GUARD = 8;
constexpr int LEAD_BIT = 52 + GUARD;  // where a significand's leading one is kept
constexpr uint64_t HIDDEN = uint64_t(1) << 52;

bool is_nan(const unpacked& u) { return u.cls <= SOFT_FP_QNAN; }

unpacked unpack(ee_f64 x) {
  uint32_t sign = uint32_t(x.bits >> 63);
  uint32_t e = uint32_t(x.bits >> 52) & 0x7FF;
  uint64_t f = x.bits & EE_F64_FRAC;
  if (e == 0) return {SOFT_FP_ZERO, sign, 0, 0};
  if (e == 0x7FF) {
    if (f == 0) return {SOFT_FP_INF, sign, 0, 0};
    return {(f & EE_F64_QUIET) ? SOFT_FP_QNAN : SOFT_FP_SNAN, sign, 0, f << GUARD};
  }
  return {SOFT_FP_NUMBER, sign, int32_t(e) - 1023, (f | HIDDEN) << GUARD};
}

unpacked zero_of(uint32_t sign) { return {SOFT_FP_ZERO, sign, 0, 0}; }
unpacked inf_of(uint32_t sign) { return {SOFT_FP_INF, sign, 0, 0}; }
unpacked default_nan() { return {SOFT_FP_QNAN, 0, 0, EE_F64_QUIET << GUARD}; }
// A NaN operand as a result: quiet, its other fraction bits kept.
unpacked quieted(unpacked u) {
  u.cls = SOFT_FP_QNAN;
  u.sig |= EE_F64_QUIET << GUARD;
  return u;
}

// A number with the leading one of sig at bit 60, as the arithmetic hands it over. The normal range
// rounds to nearest, ties to even, on the guard bits (bit 0 carries the sticky bit, so guard bits of
// exactly 0x80 are a true tie); rounding may carry into the next binade, and beyond exponent 1023 the
// result is an infinity. Below the normal range the significand is shifted into a denormal and the
// bits shifted out are dropped, without rounding.
ee_f64 pack_number(uint32_t sign, int32_t exp, uint64_t sig) {
  uint64_t s = uint64_t(sign) << 63;
  if (exp > 1023) return {s | 0x7FF0000000000000u};
  if (exp < -1022) {
    int shift = -1022 - exp;
    if (shift > 64 - GUARD) return {s};
    return {s | ((sig >> shift) >> GUARD)};
  }
  uint64_t guard = sig & 0xFF;
  uint64_t m = sig >> GUARD;
  if (guard > 0x80 || (guard == 0x80 && (m & 1))) m += 1;
  if (m >> 53) {
    m >>= 1;
    exp += 1;
    if (exp > 1023) return {s | 0x7FF0000000000000u};
  }
  return {s | uint64_t(exp + 1023) << 52 | (m & EE_F64_FRAC)};
}

ee_f64 pack(const unpacked& u) {
  uint64_t s = uint64_t(u.sign) << 63;
  switch (u.cls) {
    case SOFT_FP_ZERO:
      return {s};
    case SOFT_FP_INF:
      return {s | 0x7FF0000000000000u};
    case SOFT_FP_NUMBER:
      return pack_number(u.sign, u.exp, u.sig);
    default:
      return {s | 0x7FF0000000000000u | EE_F64_QUIET | ((u.sig >> GUARD) & EE_F64_FRAC)};
  }
}

// Shifts right, ORing everything shifted out into bit 0.
uint64_t shift_sticky(uint64_t v, int n) {
  if (n <= 0) return v;
  if (n >= 64) return v != 0;
  return (v >> n) | uint64_t((v << (64 - n)) != 0);
}

// Brings a non-zero significand's leading one to bit 60.
unpacked normalised(uint32_t sign, int32_t exp, uint64_t sig) {
  int lead = 63 - std::countl_zero(sig);
  if (lead > LEAD_BIT) {
    sig = shift_sticky(sig, lead - LEAD_BIT);
    exp += lead - LEAD_BIT;
  } else {
    sig <<= LEAD_BIT - lead;
    exp -= LEAD_BIT - lead;
  }
  return {SOFT_FP_NUMBER, sign, exp, sig};
}

unpacked add_parts(const unpacked& a, const unpacked& b) {
  if (is_nan(a)) return quieted(a);
  if (is_nan(b)) return quieted(b);
  if (a.cls == SOFT_FP_INF) {
    if (b.cls == SOFT_FP_INF && a.sign != b.sign) return default_nan();
    return a;
  }
  if (b.cls == SOFT_FP_INF) return b;
  if (a.cls == SOFT_FP_ZERO) return b.cls == SOFT_FP_ZERO ? zero_of(a.sign & b.sign) : b;
  if (b.cls == SOFT_FP_ZERO) return a;

  // Align the smaller exponent with a sticky bit; 64 places or more apart, it contributes nothing.
  const unpacked& hi = a.exp >= b.exp ? a : b;
  const unpacked& lo = a.exp >= b.exp ? b : a;
  int diff = hi.exp - lo.exp;
  uint64_t small = diff >= 64 ? 0 : shift_sticky(lo.sig, diff);
  if (hi.sign == lo.sign) {
    uint64_t sum = hi.sig + small;  // below 2^62
    return normalised(hi.sign, hi.exp, sum);
  }
  if (hi.sig == small) return zero_of(0);
  if (hi.sig > small) return normalised(hi.sign, hi.exp, hi.sig - small);
  return normalised(lo.sign, hi.exp, small - hi.sig);
}

unpacked mul_parts(const unpacked& a, const unpacked& b) {
  uint32_t sign = a.sign ^ b.sign;
  if (is_nan(a) || is_nan(b)) {
    unpacked n = quieted(is_nan(a) ? a : b);
    n.sign = sign;
    return n;
  }
  if ((a.cls == SOFT_FP_INF && b.cls == SOFT_FP_ZERO) || (a.cls == SOFT_FP_ZERO && b.cls == SOFT_FP_INF))
    return default_nan();
  if (a.cls == SOFT_FP_INF || b.cls == SOFT_FP_INF) return inf_of(sign);
  if (a.cls == SOFT_FP_ZERO || b.cls == SOFT_FP_ZERO) return zero_of(sign);

  // The exact 106-bit product of the two 53-bit significands, leading one at bit 104 or 105.
  unsigned __int128 p = (unsigned __int128)(a.sig >> GUARD) * (b.sig >> GUARD);
  int32_t exp = a.exp + b.exp;
  int lead = (p >> 105) ? 105 : 104;
  exp += lead - 104;
  int drop = lead - 60;
  uint64_t sig = uint64_t(p >> drop) | uint64_t((p & ((((unsigned __int128)1) << drop) - 1)) != 0);
  return {SOFT_FP_NUMBER, sign, exp, sig};
}

// (n << 60) / d and its remainder, for significands with n < 2d and 2^52 <= d < 2^53: the quotient
// fits 64 bits, so on x86-64 one divide instruction does it, where the 128-bit division of the
// language calls the compiler runtime's general routine.
uint64_t quotient_60(uint64_t n, uint64_t d, uint64_t& rem) {
#if defined(__x86_64__)
  uint64_t q;
  asm("divq %[d]" : "=a"(q), "=d"(rem) : "a"(n << 60), "d"(n >> 4), [d] "rm"(d) : "cc");
  return q;
#else
  const unsigned __int128 num = (unsigned __int128)n << 60;
  rem = uint64_t(num % d);
  return uint64_t(num / d);
#endif
}

unpacked div_parts(const unpacked& a, const unpacked& b) {
  uint32_t sign = a.sign ^ b.sign;
  if (is_nan(a)) return quieted(a);
  if (is_nan(b)) return quieted(b);
  if ((a.cls == SOFT_FP_INF && b.cls == SOFT_FP_INF) || (a.cls == SOFT_FP_ZERO && b.cls == SOFT_FP_ZERO))
    return default_nan();
  if (a.cls == SOFT_FP_INF) return inf_of(sign);
  if (a.cls == SOFT_FP_ZERO) return zero_of(sign);
  if (b.cls == SOFT_FP_INF) return zero_of(sign);
  if (b.cls == SOFT_FP_ZERO) return inf_of(sign);

  // The quotient to 61 bits, leading one at bit 60, the remainder kept as the sticky bit.
  uint64_t na = a.sig >> GUARD, nb = b.sig >> GUARD;
  int32_t exp = a.exp - b.exp;
  if (na < nb) {
    na <<= 1;
    exp -= 1;
  }
  uint64_t rest;
  const uint64_t q = quotient_60(na, nb, rest);
  return {SOFT_FP_NUMBER, sign, exp, q | uint64_t(rest != 0)};
}

int32_t compare_parts(const unpacked& a, const unpacked& b) {
  if (is_nan(a) || is_nan(b)) return 1;
  // Infinities order as the largest magnitudes; a zero of either sign is 0.
  auto key = [](const unpacked& u) -> int64_t {
    if (u.cls == SOFT_FP_ZERO) return 0;
    int64_t mag = u.cls == SOFT_FP_INF ? int64_t(0x7FF) << 52 : int64_t(u.exp + 1023) << 52 | int64_t((u.sig >> GUARD) & EE_F64_FRAC);
    return u.sign ? -mag : mag;
  };
  int64_t ka = key(a), kb = key(b);
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// An entry's frame: the stack pointer goes down by its size (rounded to 16) while the entry runs and
// the frame's bytes are written straight into guest memory, zeros where the entry writes nothing. One
// bounds check and one page mark for the whole frame; a check that traps leaves the stack pointer
// lowered, as a guest frame does. Nothing after the constructor traps, and the destructor gives the
// room back.
template <uint32_t Size>
class frame_bytes {
  static_assert(Size % 16 == 0);

 public:
  explicit frame_bytes(Core& c) : c_(c) {
    if (c.sp - CORE_OWN_BASE < Size) core_raise(WASM_RT_TRAP_EXHAUSTION);
    c.sp -= Size;
    c.check(c.sp, Size);
    p_ = c.mem + c.sp;
    zero(p_, std::make_index_sequence<Size / 8>());
    Core::mark(c.sp, Size);
  }
  ~frame_bytes() { c_.sp += Size; }
  frame_bytes(const frame_bytes&) = delete;
  frame_bytes& operator=(const frame_bytes&) = delete;

  void u32(uint32_t at, uint32_t v) { std::memcpy(p_ + at, &v, 4); }
  void u64(uint32_t at, uint64_t v) { std::memcpy(p_ + at, &v, 8); }
  void record(uint32_t at, const unpacked& u) {
    u32(at + SoftFpRecord::cls, u.cls);
    u32(at + SoftFpRecord::sign, u.sign);
    u32(at + SoftFpRecord::exp, uint32_t(u.exp));
    u64(at + SoftFpRecord::frac, u.sig);
  }
  // A float record: the leading one of a number at bit 30, 7 guard bits.
  void single(uint32_t at, uint32_t cls, uint32_t sign, int32_t exp, uint32_t sig) {
    u32(at + SoftFpRecord::cls, cls);
    u32(at + SoftFpRecord::sign, sign);
    u32(at + SoftFpRecord::exp, uint32_t(exp));
    u32(at + SoftFpRecord::frac_single, sig);
  }
  void single(uint32_t at, ee_f32 f) {
    uint32_t sign = f.bits >> 31, e = (f.bits >> 23) & 0xFF, frac = f.bits & 0x7FFFFF;
    if (e == 0) return single(at, SOFT_FP_ZERO, sign, 0, 0);
    if (e == 0xFF) {
      if (frac == 0) return single(at, SOFT_FP_INF, sign, 0, 0);
      return single(at, (frac & 0x400000) ? SOFT_FP_QNAN : SOFT_FP_SNAN, sign, 0, frac << 7);
    }
    single(at, SOFT_FP_NUMBER, sign, int32_t(e) - 127, (frac | 0x800000) << 7);
  }

 private:
  // The frame cleared in word stores the compiler sees whole: a memset of a frame's size at an
  // address it cannot align becomes a string instruction whose start-up cost was a quarter of an
  // entry's time.
  template <std::size_t... I>
  static void zero(uint8_t* p, std::index_sequence<I...>) {
    const uint64_t z = 0;
    (std::memcpy(p + 8 * I, &z, 8), ...);
  }

  Core& c_;
  uint8_t* p_;
};

using binary_parts = unpacked (*)(const unpacked&, const unpacked&);

// One entry per operation (the operation a template argument), so that each calls its arithmetic
// directly: through a pointer, the four share one indirect call that mispredicts as they alternate.
template <binary_parts op>
ee_f64 binary(Core& c, ee_f64 a, ee_f64 b, bool flip_b) {
  frame_bytes<SoftFpFrame::binary_size> f(c);
  f.u64(SoftFpFrame::a, a.bits);
  f.u64(SoftFpFrame::b, b.bits);
  unpacked ua = unpack(a), ub = unpack(b);
  if (flip_b) ub.sign ^= 1;
  f.record(SoftFpFrame::rec_a, ua);
  f.record(SoftFpFrame::rec_b, ub);
  unpacked r = op(ua, ub);
  f.record(SoftFpFrame::rec_result, r);
  return pack(r);
}

unpacked from_magnitude(uint32_t sign, uint64_t mag) {
  if (mag == 0) return zero_of(0);
  return normalised(sign, LEAD_BIT, mag);
}

ee_f64 int_to_double(Core& c, uint32_t word, uint32_t sign, uint64_t mag) {
  frame_bytes<SoftFpFrame::convert_size> f(c);
  f.u32(SoftFpFrame::a, word);
  unpacked r = from_magnitude(sign, mag);
  f.record(SoftFpFrame::rec_single, r);
  return pack(r);
}

}  // namespace

ee_f64 ee_soft_dpadd(Core& c, ee_f64 a, ee_f64 b) { return binary<add_parts>(c, a, b, false); }
ee_f64 ee_soft_dpsub(Core& c, ee_f64 a, ee_f64 b) { return binary<add_parts>(c, a, b, true); }
ee_f64 ee_soft_dpmul(Core& c, ee_f64 a, ee_f64 b) { return binary<mul_parts>(c, a, b, false); }
ee_f64 ee_soft_dpdiv(Core& c, ee_f64 a, ee_f64 b) { return binary<div_parts>(c, a, b, false); }

int32_t ee_soft_dpcmp(Core& c, ee_f64 a, ee_f64 b) {
  frame_bytes<SoftFpFrame::compare_size> f(c);
  f.u64(SoftFpFrame::a, a.bits);
  f.u64(SoftFpFrame::b, b.bits);
  unpacked ua = unpack(a), ub = unpack(b);
  f.record(SoftFpFrame::rec_a, ua);
  f.record(SoftFpFrame::rec_b, ub);
  return compare_parts(ua, ub);
}

ee_f64 ee_soft_litodp(Core& c, int32_t i) {
  uint32_t u = uint32_t(i);
  bool neg = i < 0;
  return int_to_double(c, u, neg ? 1 : 0, neg ? uint64_t(0u - u) : u);
}

ee_f64 ee_soft_litodp_u(Core& c, uint32_t u) { return int_to_double(c, u, 0, u); }

int32_t ee_soft_dptoli(Core& c, ee_f64 a) {
  frame_bytes<SoftFpFrame::convert_size> f(c);
  f.u64(SoftFpFrame::a, a.bits);
  unpacked u = unpack(a);
  f.record(SoftFpFrame::rec_single, u);
  if (u.cls == SOFT_FP_ZERO || is_nan(u)) return 0;
  if (u.cls == SOFT_FP_INF || u.exp >= 31) return u.sign ? int32_t(0x80000000u) : 0x7FFFFFFF;
  if (u.exp < 0) return 0;
  uint32_t v = uint32_t(u.sig >> (60 - u.exp));
  return u.sign ? -int32_t(v) : int32_t(v);
}

uint32_t ee_soft_dptoul(Core& c, ee_f64 a) {
  frame_bytes<SoftFpFrame::convert_size> f(c);
  f.u64(SoftFpFrame::a, a.bits);
  unpacked u = unpack(a);
  f.record(SoftFpFrame::rec_single, u);
  if (u.cls == SOFT_FP_ZERO || is_nan(u) || u.sign) return 0;
  if (u.cls == SOFT_FP_INF || u.exp >= 32) return 0xFFFFFFFFu;
  if (u.exp < 0) return 0;
  return uint32_t(u.sig >> (60 - u.exp));
}

ee_f64 ee_soft_fptodp(Core& c, ee_f32 x) {
  frame_bytes<SoftFpFrame::convert_wide_size> f(c);
  f.u32(SoftFpFrame::a, x.bits);
  f.single(SoftFpFrame::rec_single, x);
  uint64_t sign = uint64_t(x.bits >> 31) << 63;
  uint32_t e = (x.bits >> 23) & 0xFF;
  uint64_t frac = x.bits & 0x7FFFFF;
  ee_f64 r;
  if (e == 0) {
    r = {sign};
  } else if (e == 0xFF) {
    r = frac == 0 ? ee_f64{sign | 0x7FF0000000000000u}
                  : ee_f64{sign | 0x7FF8000000000000u | ((frac << 30) & EE_F64_FRAC)};
  } else {
    r = {sign | uint64_t(e - 127 + 1023) << 52 | frac << 29};
  }
  f.record(SoftFpFrame::rec_after_single, unpack(r));
  return r;
}

ee_f32 ee_soft_dptofp(Core& c, ee_f64 a) {
  frame_bytes<SoftFpFrame::convert_wide_size> f(c);
  f.u64(SoftFpFrame::a, a.bits);
  unpacked u = unpack(a);
  f.record(SoftFpFrame::rec_single, u);
  const uint32_t out = SoftFpFrame::rec_after_double;
  uint32_t sign = u.sign << 31;
  switch (u.cls) {
    case SOFT_FP_ZERO:
      f.single(out, SOFT_FP_ZERO, u.sign, 0, 0);
          return {sign};
    case SOFT_FP_INF:
      f.single(out, SOFT_FP_INF, u.sign, 0, 0);
          return {sign | 0x7F800000u};
    case SOFT_FP_SNAN:
    case SOFT_FP_QNAN: {
      uint64_t frac = u.sig >> GUARD;
      uint32_t low = uint32_t((frac & 0x3FFFFFFFu) != 0);
      uint32_t bits = sign | 0x7F800000u | 0x100000u | uint32_t(frac >> 30) | low;
      f.single(out, SOFT_FP_QNAN, u.sign, 0, (bits & 0x7FFFFF) << 7);
          return {bits};
    }
    default:
      break;
  }
  // The float significand: 24 bits from the leading one at bit 60, the 37 bits below for rounding.
  uint64_t low = u.sig & ((uint64_t(1) << 37) - 1);
  uint32_t m = uint32_t(u.sig >> 37);
  f.single(out, SOFT_FP_NUMBER, u.sign, u.exp, (m << 7) | uint32_t(low != 0));
  int32_t e = u.exp;
  if (e < -126) {
    // A float denormal by truncation: the value in units of 2^-149.
    int shift = -149 - e + 23;  // from the 24-bit m
    if (shift >= 32) return {sign};
    return {sign | (m >> shift)};
  }
  uint64_t half = uint64_t(1) << 36;
  if (low > half || (low == half && (m & 1))) m += 1;
  if (m >> 24) {
    m >>= 1;
    e += 1;
  }
  if (e > 127) return {sign | 0x7F800000u};
  return {sign | uint32_t(e + 127) << 23 | (m & 0x7FFFFF)};
}

uint32_t ee_soft_fptoui(Core& c, ee_f32 x) {
  frame_bytes<SoftFpFrame::convert_size> f(c);
  f.u32(SoftFpFrame::a, x.bits);
  f.single(SoftFpFrame::rec_single, x);
  uint32_t e = (x.bits >> 23) & 0xFF, frac = x.bits & 0x7FFFFF;
  bool neg = x.bits >> 31;
  if (e == 0 || neg) return 0;
  if (e == 0xFF) return frac ? 0 : 0xFFFFFFFFu;
  int32_t exp = int32_t(e) - 127;
  if (exp < 0) return 0;
  if (exp >= 32) return 0xFFFFFFFFu;
  uint32_t m = frac | 0x800000;
  return exp <= 23 ? m >> (23 - exp) : m << (exp - 23);
}

ee_f32 ee_soft_floatdisf(Core& c, int64_t v) {
  guest_frame f(c, SoftFpFrame::int64_size, true);
  c.st_u64(f.addr(SoftFpFrame::a), uint64_t(v));
  const int64_t limit = int64_t(1) << 53;
  uint64_t u = uint64_t(v);
  // The low 11 bits would be rounded away by the double; one bit above them (the low bits cleared,
  // so that a negative value moves away from zero as a positive one does) keeps a value that lies
  // just off a float halfway point off it.
  if ((v <= -limit || v >= limit) && (u & 0x7FF)) u = (u & ~uint64_t(0x7FF)) | 0x800;
  const ee_f64 two16{0x40F0000000000000u};  // 65536.0
  ee_f64 d = ee_soft_litodp(c, int32_t(uint32_t(u >> 32)));
  d = ee_soft_dpmul(c, d, two16);
  d = ee_soft_dpmul(c, d, two16);
  ee_f64 low = ee_soft_litodp_u(c, uint32_t(u));
  d = ee_soft_dpadd(c, d, low);
  return ee_soft_dptofp(c, d);
}

ee_f32 ee_soft_floatdisf_u(Core& c, uint64_t v) {
  if (v < (uint64_t(1) << 63)) return ee_soft_floatdisf(c, int64_t(v));
  guest_frame f(c, SoftFpFrame::int64_size, true);
  c.st_u64(f.addr(SoftFpFrame::a), v);
  ee_f32 h = ee_fpu_normalize(ee_soft_floatdisf(c, int64_t((v >> 1) | (v & 1))));
  return add_core(h, h);
}

ee_f32 soft_step(Core& c, ee_f32 x, ee_f64 k) {
  const ee_f64 wide = ee_soft_fptodp(c, x);
  const ee_f64 sum = ee_soft_dpadd(c, wide, k);
  return ee_soft_dptofp(c, sum);
}

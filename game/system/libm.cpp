#include "game/system/libm.h"

#include "game/runtime/frame.h"
#include "game/runtime/symbols.h"
#include "game/system/libc.h"
#include "game/system/rows/libc.h"

// The routines follow the published fdlibm algorithms step by step; every double operation is one
// soft-double call. Where both operands of an operation are themselves computed, the left one is
// computed first, in a statement of its own: the calls leave their frames on the guest stack, and
// the last one's bytes must not depend on the compiler's choice of order.

namespace {

// A double inside the math routines: its word and the Core whose runtime computes with it.
struct D {
  Core* c;
  uint64_t b;
};

D operator+(D x, D y) { return {x.c, ee_soft_dpadd(*x.c, x.b, y.b).bits}; }
D operator-(D x, D y) { return {x.c, ee_soft_dpsub(*x.c, x.b, y.b).bits}; }
D operator*(D x, D y) { return {x.c, ee_soft_dpmul(*x.c, x.b, y.b).bits}; }
D operator/(D x, D y) { return {x.c, ee_soft_dpdiv(*x.c, x.b, y.b).bits}; }
bool operator<(D x, D y) { return ee_soft_dpcmp(*x.c, x.b, y.b) < 0; }
bool operator<=(D x, D y) { return ee_soft_dpcmp(*x.c, x.b, y.b) <= 0; }
bool operator>(D x, D y) { return ee_soft_dpcmp(*x.c, x.b, y.b) > 0; }
bool operator>=(D x, D y) { return ee_soft_dpcmp(*x.c, x.b, y.b) >= 0; }
bool operator==(D x, D y) { return ee_soft_dpcmp(*x.c, x.b, y.b) == 0; }
bool operator!=(D x, D y) { return ee_soft_dpcmp(*x.c, x.b, y.b) != 0; }

D neg(D x) { return D{x.c, 0} - x; }  // the library negates by subtracting from +0
int32_t to_int(D x) { return ee_soft_dptoli(*x.c, x.b); }
D from_int(Core& c, int32_t i) { return {&c, ee_soft_litodp(c, i).bits}; }

int32_t hi(D x) { return int32_t(x.b >> 32); }
uint32_t lo(D x) { return uint32_t(x.b); }
D with_hi(D x, uint32_t h) { return {x.c, uint64_t(h) << 32 | (x.b & 0xFFFFFFFFu)}; }
D with_lo(D x, uint32_t l) { return {x.c, (x.b & 0xFFFFFFFF00000000u) | l}; }
D words(Core& c, uint32_t h, uint32_t l) { return {&c, uint64_t(h) << 32 | l}; }

ee_f64 out(D x) { return {x.b}; }

// Constants shared by several routines.
constexpr uint64_t ZERO = 0x0000000000000000u;
constexpr uint64_t NEG_ZERO = 0x8000000000000000u;
constexpr uint64_t ONE = 0x3FF0000000000000u;       // 1.0
constexpr uint64_t NEG_ONE = 0xBFF0000000000000u;   // -1.0
constexpr uint64_t TWO = 0x4000000000000000u;       // 2.0
constexpr uint64_t HALF = 0x3FE0000000000000u;      // 0.5
constexpr uint64_t HUGE = 0x7E37E43C8800759Cu;      // 1.0e300
constexpr uint64_t TINY = 0x01A56E1FC2F8F359u;      // 1.0e-300
constexpr uint64_t TWO24 = 0x4170000000000000u;     // 2^24
constexpr uint64_t TWON24 = 0x3E70000000000000u;    // 2^-24
constexpr uint64_t TWO53 = 0x4340000000000000u;     // 2^53
constexpr uint64_t TWO54 = 0x4350000000000000u;     // 2^54
constexpr uint64_t TWOM54 = 0x3C90000000000000u;    // 2^-54
constexpr uint64_t PI = 0x400921FB54442D18u;        // 3.1415926535897931160e+00
constexpr uint64_t PI_O_2 = 0x3FF921FB54442D18u;    // 1.5707963267948965580e+00
constexpr uint64_t PI_O_4 = 0x3FE921FB54442D18u;    // 7.8539816339744827900e-01
constexpr uint64_t PI_LO = 0x3CA1A62633145C07u;     // 1.2246467991473531772e-16
// The largest finite single, as a binary64 value.
constexpr uint64_t HUGE_SVID = 0x47EFFFFFE0000000u;

// ---- sin ----------------------------------------------------------------------------------------

// sin(x) ~ x + S1 x^3 + ... + S6 x^13 on [-pi/4, pi/4].
constexpr uint64_t S1 = 0xBFC5555555555549u;  // -1.66666666666666324348e-01
constexpr uint64_t S2 = 0x3F8111111110F8A6u;  //  8.33333333332248946124e-03
constexpr uint64_t S3 = 0xBF2A01A019C161D5u;  // -1.98412698298579493134e-04
constexpr uint64_t S4 = 0x3EC71DE357B1FE7Du;  //  2.75573137070700676789e-06
constexpr uint64_t S5 = 0xBE5AE5E68A2B9CEBu;  // -2.50507602534068634195e-08
constexpr uint64_t S6 = 0x3DE5D93A5ACFD57Cu;  //  1.58969099521155010221e-10

// cos(x) ~ 1 - x^2/2 + C1 x^4 + ... + C6 x^14 on [-pi/4, pi/4].
constexpr uint64_t C1 = 0x3FA555555555554Cu;  //  4.16666666666666019037e-02
constexpr uint64_t C2 = 0xBF56C16C16C15177u;  // -1.38888888888741095749e-03
constexpr uint64_t C3 = 0x3EFA01A019CB1590u;  //  2.48015872894767294178e-05
constexpr uint64_t C4 = 0xBE927E4F809C52ADu;  // -2.75573143513906633035e-07
constexpr uint64_t C5 = 0x3E21EE9EBDB4B1C4u;  //  2.08757232129817482790e-09
constexpr uint64_t C6 = 0xBDA8FAE9BE8838D4u;  // -1.13596475577881948265e-11

// pi/2 in pieces for the reduction: the first 33 bits, then the tails (t) or the next 33 bits.
constexpr uint64_t INVPIO2 = 0x3FE45F306DC9C883u;  // 6.36619772367581382433e-01, 2/pi
constexpr uint64_t PIO2_1 = 0x3FF921FB54400000u;   // 1.57079632673412561417e+00
constexpr uint64_t PIO2_1T = 0x3DD0B4611A626331u;  // 6.07710050650619224932e-11
constexpr uint64_t PIO2_2 = 0x3DD0B4611A600000u;   // 6.07710050630396597660e-11
constexpr uint64_t PIO2_2T = 0x3BA3198A2E037073u;  // 2.02226624879595063154e-21
constexpr uint64_t PIO2_3 = 0x3BA3198A2E000000u;   // 2.02226624871116645580e-21
constexpr uint64_t PIO2_3T = 0x397B839A252049C1u;  // 8.47842766036889956997e-32

// The high words of n * pi/2 for n = 1..32: an argument with one of them may cancel badly.
constexpr int32_t NPIO2_HW[32] = {
    0x3FF921FB, 0x400921FB, 0x4012D97C, 0x401921FB, 0x401F6A7A, 0x4022D97C, 0x4025FDBB, 0x402921FB,
    0x402C463A, 0x402F6A7A, 0x4031475C, 0x4032D97C, 0x40346B9C, 0x4035FDBB, 0x40378FDB, 0x403921FB,
    0x403AB41B, 0x403C463A, 0x403DD85A, 0x403F6A7A, 0x40407E4C, 0x4041475C, 0x4042106C, 0x4042D97C,
    0x4043A28C, 0x40446B9C, 0x404534AC, 0x4045FDBB, 0x4046C6CB, 0x40478FDB, 0x404858EB, 0x404921FB,
};

// 2/pi in 24-bit chunks, for the reduction of large arguments.
constexpr int32_t TWO_OVER_PI[66] = {
    0xA2F983, 0x6E4E44, 0x1529FC, 0x2757D1, 0xF534DD, 0xC0DB62, 0x95993C, 0x439041, 0xFE5163, 0xABDEBB, 0xC561B7,
    0x246E3A, 0x424DD2, 0xE00649, 0x2EEA09, 0xD1921C, 0xFE1DEB, 0x1CB129, 0xA73EE8, 0x8235F5, 0x2EBB44, 0x84E99C,
    0x7026B4, 0x5F7E41, 0x3991D6, 0x398353, 0x39F49C, 0x845F8B, 0xBDF928, 0x3B1FF8, 0x97FFDE, 0x05980F, 0xEF2F11,
    0x8B5A0A, 0x6D1F6D, 0x367ECF, 0x27CB09, 0xB74F46, 0x3F669E, 0x5FEA2D, 0x7527BA, 0xC7EBE5, 0xF17B3D, 0x0739F7,
    0x8A5292, 0xEA6BFB, 0x5FB11F, 0x8D5D08, 0x560330, 0x46FC7B, 0x6BABF0, 0xCFBC20, 0x9AF436, 0x1DA9E3, 0x91615E,
    0xE61B08, 0x659985, 0x5F14A0, 0x68408D, 0xFFD880, 0x4D7327, 0x310606, 0x1556CA, 0x73A8C9, 0x60E27B, 0xC08C6B,
};

// pi/2 in 24-bit pieces.
constexpr uint64_t PIO2[8] = {
    0x3FF921FB40000000u,  // 1.57079625129699707031e+00
    0x3E74442D00000000u,  // 7.54978941586159635335e-08
    0x3CF8469880000000u,  // 5.39030252995776476554e-15
    0x3B78CC5160000000u,  // 3.28200341580791294123e-22
    0x39F01B8380000000u,  // 1.27065575308067607349e-29
    0x387A252040000000u,  // 1.22933308981111328932e-36
    0x36E3822280000000u,  // 2.73370053816464559624e-44
    0x3569F31D00000000u,  // 2.16741683877804819444e-51
};
constexpr int32_t INIT_JK[4] = {2, 3, 4, 6};  // terms of 2/pi needed per precision

// ---- atan ---------------------------------------------------------------------------------------

// atan(0.5), atan(1), atan(1.5), atan(inf) in high and low parts.
constexpr uint64_t ATANHI[4] = {0x3FDDAC670561BB4Fu, 0x3FE921FB54442D18u, 0x3FEF730BD281F69Bu,
                                0x3FF921FB54442D18u};
constexpr uint64_t ATANLO[4] = {0x3C7A2B7F222F65E2u, 0x3C81A62633145C07u, 0x3C7007887AF0CBBDu,
                                0x3C91A62633145C07u};
constexpr uint64_t AT[11] = {
    0x3FD555555555550Du,  //  3.33333333333329318027e-01
    0xBFC999999998EBC4u,  // -1.99999999998764832476e-01
    0x3FC24924920083FFu,  //  1.42857142725034663711e-01
    0xBFBC71C6FE231671u,  // -1.11111104054623557880e-01
    0x3FB745CDC54C206Eu,  //  9.09088713343650656196e-02
    0xBFB3B0F2AF749A6Du,  // -7.69187620504482999495e-02
    0x3FB10D66A0D03D51u,  //  6.66107313738753120669e-02
    0xBFADDE2D52DEFD9Au,  // -5.83357013379057348645e-02
    0x3FA97B4B24760DEBu,  //  4.97687799461593236017e-02
    0xBFA2B4442C6A6C2Fu,  // -3.65315727442169155270e-02
    0x3F90AD3AE322DA11u,  //  1.62858201153657823623e-02
};
constexpr uint64_t ONE_HALF = 0x3FF8000000000000u;  // 1.5

// ---- pow ----------------------------------------------------------------------------------------

constexpr uint64_t BP[2] = {ONE, ONE_HALF};
constexpr uint64_t DP_H[2] = {ZERO, 0x3FE2B80340000000u};  // 5.84962487220764160156e-01, log2(1.5) high
constexpr uint64_t DP_L[2] = {ZERO, 0x3E4CFDEB43CFD006u};  // 1.35003920212974897128e-08, its tail
constexpr uint64_t L1 = 0x3FE3333333333303u;       //  5.99999999999994648725e-01
constexpr uint64_t L2 = 0x3FDB6DB6DB6FABFFu;       //  4.28571428578550184252e-01
constexpr uint64_t L3 = 0x3FD55555518F264Du;       //  3.33333329818377432918e-01
constexpr uint64_t L4 = 0x3FD17460A91D4101u;       //  2.72728123808534006489e-01
constexpr uint64_t L5 = 0x3FCD864A93C9DB65u;       //  2.30660745775561754067e-01
constexpr uint64_t L6 = 0x3FCA7E284A454EEFu;       //  2.06975017800338417784e-01
constexpr uint64_t P1 = 0x3FC555555555553Eu;       //  1.66666666666666019037e-01
constexpr uint64_t P2 = 0xBF66C16C16BEBD93u;       // -2.77777777770155933842e-03
constexpr uint64_t P3 = 0x3F11566AAF25DE2Cu;       //  6.61375632143793436117e-05
constexpr uint64_t P4 = 0xBEBBBD41C5D26BF1u;       // -1.65339022054652515390e-06
constexpr uint64_t P5 = 0x3E66376972BEA4D0u;       //  4.13813679705723846039e-08
constexpr uint64_t LG2 = 0x3FE62E42FEFA39EFu;      //  6.93147180559945286227e-01
constexpr uint64_t LG2_H = 0x3FE62E4300000000u;    //  6.93147182464599609375e-01
constexpr uint64_t LG2_L = 0xBE205C610CA86C39u;    // -1.90465429995776804525e-09
constexpr uint64_t OVT = 0x3C971547652B82FEu;      //  8.0085662595372944372e-17, -(1024-log2(ovfl+.5ulp))
constexpr uint64_t CP = 0x3FEEC709DC3A03FDu;       //  9.61796693925975554329e-01, 2/(3 ln 2)
constexpr uint64_t CP_H = 0x3FEEC709E0000000u;     //  9.61796700954437255859e-01
constexpr uint64_t CP_L = 0xBE3E2FE0145B01F5u;     // -7.02846165095275826516e-09
constexpr uint64_t IVLN2 = 0x3FF71547652B82FEu;    //  1.44269504088896338700e+00, 1/ln 2
constexpr uint64_t IVLN2_H = 0x3FF7154760000000u;  //  1.44269502162933349609e+00
constexpr uint64_t IVLN2_L = 0x3E54AE0BF85DDF44u;  //  1.92596299112661746887e-08
constexpr uint64_t THIRD = 0x3FD5555555555555u;    //  0.3333333333333333333333
constexpr uint64_t QUARTER = 0x3FD0000000000000u;  //  0.25
constexpr uint64_t THREE = 0x4008000000000000u;    //  3.0

// rint's 2^52 of each sign.
constexpr uint64_t TWO52[2] = {0x4330000000000000u, 0xC330000000000000u};

// The error wrappers' common end: builds the record on the guest stack, lets matherr decline it and
// sets the C error number. The record's name field would point at the function's name in the game's
// read-only data; nothing here knows that address, so it stays 0 (matherr never reads it).
ee_f64 math_error(Core& c, int32_t mode, int32_t type, ee_f64 arg1, ee_f64 arg2, ee_f64 retval, uint32_t error) {
  guest_frame f(c, MathException::size, true);
  const uint32_t e = f.addr();
  c.st_u32(e + MathException::type, uint32_t(type));
  c.st_u32(e + MathException::name, 0);
  st_f64(c, e + MathException::arg1, arg1);
  st_f64(c, e + MathException::arg2, arg2);
  st_f64(c, e + MathException::retval, retval);
  c.st_u32(e + MathException::err, 0);
  if (mode == MATH_MODE_POSIX || !clib::matherr(c, e)) c.st(clib::errno_addr(c), ReentRecord::error, error);
  uint32_t asked = c.ld_u32(e + MathException::err);
  if (asked != 0) c.st(clib::errno_addr(c), ReentRecord::error, asked);
  return ld_f64(c, e + MathException::retval);
}

int32_t math_mode(const Core& c) { return c.ld_s32(brc_sym_fdlib_version); }

}  // namespace

namespace clib {

// ---- helpers --------------------------------------------------------------------------------------

ee_f64 fabs(Core&, ee_f64 x) { return {x.bits & ~EE_F64_SIGN}; }

ee_f64 copysign(Core&, ee_f64 x, ee_f64 y) { return {(x.bits & ~EE_F64_SIGN) | (y.bits & EE_F64_SIGN)}; }

int32_t finite(Core&, ee_f64 x) { return int32_t((uint32_t(ee_f64_hi(x) & 0x7FFFFFFF) - 0x7FF00000u) >> 31); }

int32_t isnan(Core&, ee_f64 x) {
  uint32_t h = ee_f64_hi(x) & 0x7FFFFFFF, l = ee_f64_lo(x);
  h |= (l | (0u - l)) >> 31;
  return int32_t((0x7FF00000u - h) >> 31);
}

int32_t isinf(Core&, ee_f64 x) {
  uint32_t h = ee_f64_hi(x) & 0x7FFFFFFF, l = ee_f64_lo(x);
  h |= (l | (0u - l)) >> 31;
  h = 0x7FF00000u - h;
  return 1 - int32_t((h | (0u - h)) >> 31);
}

int32_t matherr(Core&, uint32_t) { return 0; }

ee_f64 scalbn(Core& c, ee_f64 xw, int32_t n) {
  D x{&c, xw.bits};
  const D two54{&c, TWO54}, twom54{&c, TWOM54}, huge{&c, HUGE}, tiny{&c, TINY};
  int32_t hx = hi(x);
  uint32_t lx = lo(x);
  int32_t k = (hx & 0x7FF00000) >> 20;
  if (k == 0) {  // 0 or denormal (which the soft doubles read as 0)
    if ((lx | (uint32_t(hx) & 0x7FFFFFFF)) == 0) return xw;
    x = x * two54;
    hx = hi(x);
    k = ((hx & 0x7FF00000) >> 20) - 54;
    if (n < -50000) return out(tiny * x);
  }
  if (k == 0x7FF) return out(x + x);
  k = k + n;
  if (k > 0x7FE) return out(huge * D{&c, copysign(c, out(huge), out(x)).bits});
  if (k > 0) return out(with_hi(x, (uint32_t(hx) & 0x800FFFFF) | uint32_t(k) << 20));
  if (k <= -54) {
    if (n > 50000) return out(huge * D{&c, copysign(c, out(huge), out(x)).bits});
    return out(tiny * D{&c, copysign(c, out(tiny), out(x)).bits});
  }
  k += 54;
  x = with_hi(x, (uint32_t(hx) & 0x800FFFFF) | uint32_t(k) << 20);
  return out(x * twom54);
}

ee_f64 floor(Core& c, ee_f64 xw) {
  D x{&c, xw.bits};
  const D huge{&c, HUGE}, zero{&c, ZERO};
  int32_t i0 = hi(x);
  uint32_t i1 = lo(x);
  int32_t j0 = ((i0 >> 20) & 0x7FF) - 0x3FF;
  if (j0 < 20) {
    if (j0 < 0) {
      if (huge + x > zero) {  // |x| < 1: 0 with x's sign, or -1
        if (i0 >= 0) {
          i0 = 0;
          i1 = 0;
        } else if (((i0 & 0x7FFFFFFF) | int32_t(i1)) != 0) {
          i0 = int32_t(0xBFF00000u);
          i1 = 0;
        }
      }
    } else {
      uint32_t i = 0x000FFFFFu >> j0;
      if (((uint32_t(i0) & i) | i1) == 0) return xw;  // integral
      if (huge + x > zero) {
        if (i0 < 0) i0 += 0x00100000 >> j0;
        i0 &= int32_t(~i);
        i1 = 0;
      }
    }
  } else if (j0 > 51) {
    if (j0 == 0x400) return out(x + x);  // inf or NaN
    return xw;
  } else {
    uint32_t i = 0xFFFFFFFFu >> (j0 - 20);
    if ((i1 & i) == 0) return xw;
    if (huge + x > zero) {
      if (i0 < 0) {
        if (j0 == 20) {
          i0 += 1;
        } else {
          uint32_t j = i1 + (1u << (52 - j0));
          if (j < i1) i0 += 1;  // carry
          i1 = j;
        }
      }
      i1 &= ~i;
    }
  }
  return out(words(c, uint32_t(i0), i1));
}

ee_f64 rint(Core& c, ee_f64 xw) {
  D x{&c, xw.bits};
  int32_t i0 = hi(x);
  uint32_t i1 = lo(x);
  int32_t sx = (i0 >> 31) & 1;
  int32_t j0 = ((i0 >> 20) & 0x7FF) - 0x3FF;
  const D two52{&c, TWO52[sx]};
  if (j0 < 20) {
    if (j0 < 0) {
      if (((i0 & 0x7FFFFFFF) | int32_t(i1)) == 0) return xw;
      i1 |= uint32_t(i0 & 0x0FFFFF);
      i0 &= int32_t(0xFFFE0000u);
      i0 |= int32_t(((i1 | (0u - i1)) >> 12) & 0x80000);
      x = with_hi(x, uint32_t(i0));
      D w = two52 + x;
      D t = w - two52;
      i0 = hi(t);
      t = with_hi(t, (uint32_t(i0) & 0x7FFFFFFF) | uint32_t(sx) << 31);
      return out(t);
    }
    uint32_t i = 0x000FFFFFu >> j0;
    if (((uint32_t(i0) & i) | i1) == 0) return xw;  // integral
    i >>= 1;
    if (((uint32_t(i0) & i) | i1) != 0) {
      if (j0 == 19) {
        i1 = 0x40000000;
      } else {
        i0 = int32_t((uint32_t(i0) & ~i) | (0x20000u >> j0));
      }
    }
  } else if (j0 > 51) {
    if (j0 == 0x400) return out(x + x);  // inf or NaN
    return xw;
  } else {
    uint32_t i = 0xFFFFFFFFu >> (j0 - 20);
    if ((i1 & i) == 0) return xw;
    i >>= 1;
    if ((i1 & i) != 0) i1 = (i1 & ~i) | (0x40000000u >> (j0 - 20));
  }
  x = words(c, uint32_t(i0), i1);
  D w = two52 + x;
  return out(w - two52);
}

// ---- sqrt -----------------------------------------------------------------------------------------

// Bit by bit, correctly rounded; the rounding direction is found with a floating add, as the
// library does.
ee_f64 ieee754_sqrt(Core& c, ee_f64 xw) {
  D x{&c, xw.bits};
  const D one{&c, ONE}, tiny{&c, TINY};
  const uint32_t sign = 0x80000000u;
  int32_t ix0 = hi(x);
  uint32_t ix1 = lo(x);

  if ((ix0 & 0x7FF00000) == 0x7FF00000) {  // sqrt(NaN) = NaN, sqrt(+inf) = +inf, sqrt(-inf) = NaN
    D sq = x * x;
    return out(sq + x);
  }
  if (ix0 <= 0) {
    if (((uint32_t(ix0) & ~sign) | ix1) == 0) return xw;  // sqrt(+-0) = +-0
    if (ix0 < 0) {                                         // negative: NaN
      D a = x - x;
      D b = x - x;
      return out(a / b);
    }
  }
  // Normalise (a denormal argument is taken bit by bit as it is).
  int32_t m = ix0 >> 20;
  if (m == 0) {
    while (ix0 == 0) {
      m -= 21;
      ix0 |= int32_t(ix1 >> 11);
      ix1 <<= 21;
    }
    int32_t i = 0;
    for (; (ix0 & 0x00100000) == 0; i++) ix0 <<= 1;
    m -= i - 1;
    ix0 |= int32_t(ix1 >> ((32 - i) & 31));  // a shift by 32 is a shift by 0 on the EE
    ix1 <<= i;
  }
  m -= 1023;
  ix0 = (ix0 & 0x000FFFFF) | 0x00100000;
  if (m & 1) {  // odd exponent: twice x makes it even
    ix0 += ix0 + int32_t((ix1 & sign) >> 31);
    ix1 += ix1;
  }
  m >>= 1;

  // The root bit by bit.
  ix0 += ix0 + int32_t((ix1 & sign) >> 31);
  ix1 += ix1;
  int32_t q = 0, s0 = 0;
  uint32_t q1 = 0, s1 = 0;
  uint32_t r = 0x00200000;
  while (r != 0) {
    int32_t t = s0 + int32_t(r);
    if (t <= ix0) {
      s0 = t + int32_t(r);
      ix0 -= t;
      q += int32_t(r);
    }
    ix0 += ix0 + int32_t((ix1 & sign) >> 31);
    ix1 += ix1;
    r >>= 1;
  }
  r = sign;
  while (r != 0) {
    uint32_t t1 = s1 + r;
    int32_t t = s0;
    if ((t < ix0) || ((t == ix0) && (t1 <= ix1))) {
      s1 = t1 + r;
      if (((t1 & sign) == sign) && (s1 & sign) == 0) s0 += 1;
      ix0 -= t;
      if (ix1 < t1) ix0 -= 1;
      ix1 -= t1;
      q1 += r;
    }
    ix0 += ix0 + int32_t((ix1 & sign) >> 31);
    ix1 += ix1;
    r >>= 1;
  }

  // The rounding direction.
  if ((uint32_t(ix0) | ix1) != 0) {
    D z = one - tiny;
    if (z >= one) {
      z = one + tiny;
      if (q1 == 0xFFFFFFFFu) {
        q1 = 0;
        q += 1;
      } else if (z > one) {
        if (q1 == 0xFFFFFFFEu) q += 1;
        q1 += 2;
      } else {
        q1 += (q1 & 1);
      }
    }
  }
  uint32_t h = uint32_t((q >> 1) + 0x3FE00000);
  uint32_t l = q1 >> 1;
  if ((q & 1) == 1) l |= sign;
  h += uint32_t(m) << 20;
  return out(words(c, h, l));
}

ee_f64 sqrt(Core& c, ee_f64 x) {
  ee_f64 z = ieee754_sqrt(c, x);
  int32_t mode = math_mode(c);
  if (mode == MATH_MODE_IEEE || isnan(c, x)) return z;
  if (D{&c, x.bits} < D{&c, ZERO}) {
    ee_f64 retval = mode == MATH_MODE_SVID ? ee_f64{ZERO} : EE_F64_DEFAULT_NAN;
    return math_error(c, mode, MATH_DOMAIN, x, x, retval, CLIB_EDOM);
  }
  return z;
}

// ---- sin ------------------------------------------------------------------------------------------

ee_f64 kernel_sin(Core& c, ee_f64 xw, ee_f64 yw, int32_t iy) {
  D x{&c, xw.bits}, y{&c, yw.bits};
  const D half{&c, HALF};
  int32_t ix = hi(x) & 0x7FFFFFFF;
  if (ix < 0x3E400000) {  // |x| < 2^-27
    if (to_int(x) == 0) return xw;
  }
  D z = x * x;
  D v = z * x;
  D r = D{&c, S2} + z * (D{&c, S3} + z * (D{&c, S4} + z * (D{&c, S5} + z * D{&c, S6})));
  if (iy == 0) return out(x + v * (D{&c, S1} + z * r));
  D a = half * y;
  D b = v * r;
  D p = z * (a - b) - y;
  D s = v * D{&c, S1};
  return out(x - (p - s));
}

ee_f64 kernel_cos(Core& c, ee_f64 xw, ee_f64 yw) {
  D x{&c, xw.bits}, y{&c, yw.bits};
  const D one{&c, ONE}, half{&c, HALF};
  int32_t ix = hi(x) & 0x7FFFFFFF;
  if (ix < 0x3E400000) {  // |x| < 2^-27
    if (to_int(x) == 0) return out(one);
  }
  D z = x * x;
  D r = z * (D{&c, C1} +
             z * (D{&c, C2} + z * (D{&c, C3} + z * (D{&c, C4} + z * (D{&c, C5} + z * D{&c, C6})))));
  if (ix < 0x3FD33333) {  // |x| < 0.3
    D h = half * z;
    D zr = z * r;
    D m = zr - x * y;
    return out(one - (h - m));
  }
  D qx = ix > 0x3FE90000 ? D{&c, 0x3FD2000000000000u}  // 0.28125
                         : words(c, uint32_t(ix - 0x00200000), 0);
  D hz = half * z - qx;
  D a = one - qx;
  D zr = z * r;
  D m = zr - x * y;
  return out(a - (hz - m));
}

int32_t kernel_rem_pio2(Core& c, const ee_f64* xw, ee_f64* yw, int32_t e0, int32_t nx, int32_t prec) {
  const D zero{&c, ZERO}, one{&c, ONE}, two24{&c, TWO24}, twon24{&c, TWON24};
  const D eight{&c, 0x4020000000000000u}, eighth{&c, 0x3FC0000000000000u}, half{&c, HALF};
  D x[20], f[20], fq[20], q[20];
  int32_t iq[20];
  for (int32_t i = 0; i < nx; i++) x[i] = D{&c, xw[i].bits};

  int32_t jk = INIT_JK[prec];
  int32_t jp = jk;
  int32_t jx = nx - 1;
  int32_t jv = (e0 - 3) / 24;
  if (jv < 0) jv = 0;
  int32_t q0 = e0 - 24 * (jv + 1);

  // f[0..jx+jk], where f[jx+jk] = 2/pi chunk jv+jk.
  int32_t j = jv - jx, m = jx + jk;
  for (int32_t i = 0; i <= m; i++, j++) f[i] = j < 0 ? zero : from_int(c, TWO_OVER_PI[j]);
  // q[0..jk].
  for (int32_t i = 0; i <= jk; i++) {
    D fw = zero;
    for (j = 0; j <= jx; j++) fw = fw + x[j] * f[jx + i - j];
    q[i] = fw;
  }

  int32_t jz = jk;
  int32_t n, ih;
  D z = zero, fw = zero;
  for (;;) {
    // Distill q[] into iq[], most significant last.
    int32_t i = 0;
    z = q[jz];
    for (j = jz; j > 0; i++, j--) {
      fw = from_int(c, to_int(twon24 * z));
      iq[i] = to_int(z - two24 * fw);
      z = q[j - 1] + fw;
    }
    // n, the integer part, modulo 8.
    z = D{&c, scalbn(c, out(z), q0).bits};
    z = z - eight * D{&c, floor(c, out(z * eighth)).bits};
    n = to_int(z);
    z = z - from_int(c, n);
    ih = 0;
    if (q0 > 0) {  // iq[jz-1] is needed for n
      i = iq[jz - 1] >> (24 - q0);
      n += i;
      iq[jz - 1] -= i << (24 - q0);
      ih = iq[jz - 1] >> (23 - q0);
    } else if (q0 == 0) {
      ih = iq[jz - 1] >> 23;
    } else if (z >= half) {
      ih = 2;
    }

    if (ih > 0) {  // the fraction is above 0.5: take 1 - q
      n += 1;
      int32_t carry = 0;
      for (i = 0; i < jz; i++) {
        j = iq[i];
        if (carry == 0) {
          if (j != 0) {
            carry = 1;
            iq[i] = 0x1000000 - j;
          }
        } else {
          iq[i] = 0xFFFFFF - j;
        }
      }
      if (q0 > 0) {
        if (q0 == 1) iq[jz - 1] &= 0x7FFFFF;
        if (q0 == 2) iq[jz - 1] &= 0x3FFFFF;
      }
      if (ih == 2) {
        z = one - z;
        if (carry != 0) z = z - D{&c, scalbn(c, out(one), q0).bits};
      }
    }

    // Recompute with more terms when the fraction cancelled to zero.
    if (z == zero) {
      j = 0;
      for (i = jz - 1; i >= jk; i--) j |= iq[i];
      if (j == 0) {
        int32_t k = 1;
        while (k < jk && iq[jk - k] == 0) k++;  // terms needed
        for (i = jz + 1; i <= jz + k; i++) {
          f[jx + i] = from_int(c, TWO_OVER_PI[jv + i]);
          D sum = zero;
          for (j = 0; j <= jx; j++) sum = sum + x[j] * f[jx + i - j];
          q[i] = sum;
        }
        jz += k;
        continue;
      }
    }
    break;
  }

  // Chop off zero terms, or break z into 24-bit pieces.
  if (z == zero) {
    jz -= 1;
    q0 -= 24;
    while (iq[jz] == 0) {
      jz--;
      q0 -= 24;
    }
  } else {
    z = D{&c, scalbn(c, out(z), -q0).bits};
    if (z >= two24) {
      fw = from_int(c, to_int(twon24 * z));
      iq[jz] = to_int(z - two24 * fw);
      jz += 1;
      q0 += 24;
      iq[jz] = to_int(fw);
    } else {
      iq[jz] = to_int(z);
    }
  }

  // The chunks as doubles.
  fw = D{&c, scalbn(c, out(one), q0).bits};
  for (int32_t i = jz; i >= 0; i--) {
    q[i] = fw * from_int(c, iq[i]);
    fw = fw * twon24;
  }
  // PIO2[0..jp] * q[jz..0].
  for (int32_t i = jz; i >= 0; i--) {
    D sum = zero;
    for (int32_t k = 0; k <= jp && k <= jz - i; k++) sum = sum + D{&c, PIO2[k]} * q[i + k];
    fq[jz - i] = sum;
  }

  // Compress fq[] into y[]: one part (prec 0) or two (the double case).
  D sum = zero;
  for (int32_t i = jz; i >= 0; i--) sum = sum + fq[i];
  yw[0] = out(ih == 0 ? sum : neg(sum));
  if (prec > 0) {
    sum = fq[0] - sum;
    for (int32_t i = 1; i <= jz; i++) sum = sum + fq[i];
    yw[1] = out(ih == 0 ? sum : neg(sum));
  }
  return n & 7;
}

int32_t ieee754_rem_pio2(Core& c, ee_f64 xw, ee_f64 y[2]) {
  D x{&c, xw.bits};
  const D zero{&c, ZERO}, half{&c, HALF}, two24{&c, TWO24}, invpio2{&c, INVPIO2};
  const D pio2_1{&c, PIO2_1}, pio2_1t{&c, PIO2_1T}, pio2_2{&c, PIO2_2}, pio2_2t{&c, PIO2_2T};
  const D pio2_3{&c, PIO2_3}, pio2_3t{&c, PIO2_3T};
  int32_t hx = hi(x);
  int32_t ix = hx & 0x7FFFFFFF;

  if (ix <= 0x3FE921FB) {  // |x| <= pi/4: nothing to reduce
    y[0] = xw;
    y[1] = {ZERO};
    return 0;
  }
  if (ix < 0x4002D97C) {  // |x| < 3pi/4: n = +-1
    if (hx > 0) {
      D z = x - pio2_1;
      D y0, y1;
      if (ix != 0x3FF921FB) {  // 33 + 53 bits of pi are enough
        y0 = z - pio2_1t;
        y1 = (z - y0) - pio2_1t;
      } else {  // near pi/2: 33 + 33 + 53 bits
        z = z - pio2_2;
        y0 = z - pio2_2t;
        y1 = (z - y0) - pio2_2t;
      }
      y[0] = out(y0);
      y[1] = out(y1);
      return 1;
    }
    D z = x + pio2_1;
    D y0, y1;
    if (ix != 0x3FF921FB) {
      y0 = z + pio2_1t;
      y1 = (z - y0) + pio2_1t;
    } else {
      z = z + pio2_2;
      y0 = z + pio2_2t;
      y1 = (z - y0) + pio2_2t;
    }
    y[0] = out(y0);
    y[1] = out(y1);
    return -1;
  }
  if (ix <= 0x413921FB) {  // |x| <= 2^19 pi/2: medium size
    D t = D{&c, fabs(c, xw).bits};
    int32_t n = to_int(t * invpio2 + half);
    D fn = from_int(c, n);
    D r = t - fn * pio2_1;
    D w = fn * pio2_1t;  // the first round is good to 85 bits
    D y0;
    if (n < 32 && ix != NPIO2_HW[n - 1]) {
      y0 = r - w;  // no cancellation
    } else {
      int32_t j = ix >> 20;
      y0 = r - w;
      int32_t i = j - ((hi(y0) >> 20) & 0x7FF);
      if (i > 16) {  // a second iteration, good to 118 bits
        t = r;
        w = fn * pio2_2;
        r = t - w;
        D a = fn * pio2_2t;
        D b = (t - r) - w;
        w = a - b;
        y0 = r - w;
        i = j - ((hi(y0) >> 20) & 0x7FF);
        if (i > 49) {  // a third, 151 bits, covers every case
          t = r;
          w = fn * pio2_3;
          r = t - w;
          a = fn * pio2_3t;
          b = (t - r) - w;
          w = a - b;
          y0 = r - w;
        }
      }
    }
    D y1 = (r - y0) - w;
    if (hx < 0) {
      y[0] = out(neg(y0));
      y[1] = out(neg(y1));
      return -n;
    }
    y[0] = out(y0);
    y[1] = out(y1);
    return n;
  }
  if (ix >= 0x7FF00000) {  // inf or NaN
    D d = x - x;
    y[0] = y[1] = out(d);
    return 0;
  }
  // Large arguments: z = scalbn(|x|, ilogb(x) - 23) in three 24-bit chunks.
  int32_t e0 = (ix >> 20) - 1046;
  D z = words(c, uint32_t(ix - (e0 << 20)), lo(x));
  ee_f64 tx[3];
  for (int32_t i = 0; i < 2; i++) {
    D ti = from_int(c, to_int(z));
    tx[i] = out(ti);
    z = (z - ti) * two24;
  }
  tx[2] = out(z);
  int32_t nx = 3;
  while (D{&c, tx[nx - 1].bits} == zero) nx--;  // skip zero terms
  int32_t n = kernel_rem_pio2(c, tx, y, e0, nx, 2);
  if (hx < 0) {
    y[0] = out(neg(D{&c, y[0].bits}));
    y[1] = out(neg(D{&c, y[1].bits}));
    return -n;
  }
  return n;
}

ee_f64 sin(Core& c, ee_f64 xw) {
  D x{&c, xw.bits};
  int32_t ix = hi(x) & 0x7FFFFFFF;
  if (ix <= 0x3FE921FB) return kernel_sin(c, xw, {ZERO}, 0);  // |x| < pi/4
  if (ix >= 0x7FF00000) return out(x - x);                     // inf or NaN
  ee_f64 y[2];
  int32_t n = ieee754_rem_pio2(c, xw, y);
  switch (n & 3) {
    case 0:
      return kernel_sin(c, y[0], y[1], 1);
    case 1:
      return kernel_cos(c, y[0], y[1]);
    case 2:
      return out(neg(D{&c, kernel_sin(c, y[0], y[1], 1).bits}));
    default:
      return out(neg(D{&c, kernel_cos(c, y[0], y[1]).bits}));
  }
}

// ---- atan2 ----------------------------------------------------------------------------------------

ee_f64 atan(Core& c, ee_f64 xw) {
  D x{&c, xw.bits};
  const D one{&c, ONE}, two{&c, TWO}, huge{&c, HUGE}, one_half{&c, ONE_HALF};
  int32_t hx = hi(x);
  int32_t ix = hx & 0x7FFFFFFF;
  int32_t id;
  if (ix >= 0x44100000) {  // |x| >= 2^66
    if (ix > 0x7FF00000 || (ix == 0x7FF00000 && lo(x) != 0)) return out(x + x);  // NaN
    if (hx > 0) return out(D{&c, ATANHI[3]} + D{&c, ATANLO[3]});
    return out(D{&c, ATANHI[3] | EE_F64_SIGN} - D{&c, ATANLO[3]});
  }
  if (ix < 0x3FDC0000) {      // |x| < 0.4375
    if (ix < 0x3E200000) {    // |x| < 2^-29
      if (huge + x > one) return xw;
    }
    id = -1;
  } else {
    x = D{&c, fabs(c, xw).bits};
    if (ix < 0x3FF30000) {    // |x| < 1.1875
      if (ix < 0x3FE60000) {  // 7/16 <= |x| < 11/16
        id = 0;
        D a = two * x - one;
        D b = two + x;
        x = a / b;
      } else {                // 11/16 <= |x| < 19/16
        id = 1;
        D a = x - one;
        D b = x + one;
        x = a / b;
      }
    } else if (ix < 0x40038000) {  // |x| < 2.4375
      id = 2;
      D a = x - one_half;
      D b = one + one_half * x;
      x = a / b;
    } else {  // 2.4375 <= |x| < 2^66
      id = 3;
      x = D{&c, NEG_ONE} / x;
    }
  }
  D z = x * x;
  D w = z * z;
  // The sum of AT[i] z^(i+1), split into odd and even terms.
  D s1 = z * (D{&c, AT[0]} +
              w * (D{&c, AT[2]} + w * (D{&c, AT[4]} + w * (D{&c, AT[6]} + w * (D{&c, AT[8]} + w * D{&c, AT[10]})))));
  D s2 = w * (D{&c, AT[1]} + w * (D{&c, AT[3]} + w * (D{&c, AT[5]} + w * (D{&c, AT[7]} + w * D{&c, AT[9]}))));
  if (id < 0) return out(x - x * (s1 + s2));
  z = D{&c, ATANHI[id]} - ((x * (s1 + s2) - D{&c, ATANLO[id]}) - x);
  return out(hx < 0 ? neg(z) : z);
}

ee_f64 ieee754_atan2(Core& c, ee_f64 yw, ee_f64 xw) {
  D x{&c, xw.bits}, y{&c, yw.bits};
  const D tiny{&c, TINY}, zero{&c, ZERO}, pi{&c, PI}, pi_lo{&c, PI_LO}, half{&c, HALF};
  const D pi_o_2{&c, PI_O_2}, pi_o_4{&c, PI_O_4}, neg_pi{&c, PI | EE_F64_SIGN};
  const D neg_pi_o_2{&c, PI_O_2 | EE_F64_SIGN}, neg_pi_o_4{&c, PI_O_4 | EE_F64_SIGN};
  const D three{&c, THREE};
  int32_t hx = hi(x), hy = hi(y);
  uint32_t lx = lo(x), ly = lo(y);
  int32_t ix = hx & 0x7FFFFFFF, iy = hy & 0x7FFFFFFF;

  if ((uint32_t(ix) | ((lx | (0u - lx)) >> 31)) > 0x7FF00000u ||
      (uint32_t(iy) | ((ly | (0u - ly)) >> 31)) > 0x7FF00000u)  // x or y is NaN
    return out(x + y);
  if (((uint32_t(hx) - 0x3FF00000u) | lx) == 0) return atan(c, yw);  // x = 1.0
  int32_t m = ((hy >> 31) & 1) | ((hx >> 30) & 2);                   // 2 sign(x) + sign(y)

  if ((uint32_t(iy) | ly) == 0) {  // y = 0
    switch (m) {
      case 0:
      case 1:
        return yw;
      case 2:
        return out(pi + tiny);
      default:
        return out(neg_pi - tiny);
    }
  }
  if ((uint32_t(ix) | lx) == 0) return out(hy < 0 ? neg_pi_o_2 - tiny : pi_o_2 + tiny);  // x = 0
  if (ix == 0x7FF00000) {  // x is infinite
    if (iy == 0x7FF00000) {
      switch (m) {
        case 0:
          return out(pi_o_4 + tiny);
        case 1:
          return out(neg_pi_o_4 - tiny);
        case 2:
          return out(three * pi_o_4 + tiny);
        default:
          return out(D{&c, THREE | EE_F64_SIGN} * pi_o_4 - tiny);
      }
    }
    switch (m) {
      case 0:
        return {ZERO};
      case 1:
        return {NEG_ZERO};
      case 2:
        return out(pi + tiny);
      default:
        return out(neg_pi - tiny);
    }
  }
  if (iy == 0x7FF00000) return out(hy < 0 ? neg_pi_o_2 - tiny : pi_o_2 + tiny);  // y is infinite

  // y / x.
  int32_t k = (iy - ix) >> 20;
  D z;
  if (k > 60) {
    z = pi_o_2 + half * pi_lo;  // |y/x| > 2^60
  } else if (hx < 0 && k < -60) {
    z = zero;  // |y|/x < -2^60
  } else {
    z = D{&c, atan(c, fabs(c, out(y / x))).bits};
  }
  switch (m) {
    case 0:
      return out(z);
    case 1:
      return {z.b ^ EE_F64_SIGN};  // the sign bit flipped
    case 2:
      return out(pi - (z - pi_lo));
    default:
      return out((z - pi_lo) - pi);
  }
}

ee_f64 atan2(Core& c, ee_f64 y, ee_f64 x) {
  ee_f64 z = ieee754_atan2(c, y, x);
  int32_t mode = math_mode(c);
  if (mode == MATH_MODE_IEEE || isnan(c, x) || isnan(c, y)) return z;
  const D zero{&c, ZERO};
  if (D{&c, x.bits} == zero && D{&c, y.bits} == zero)  // atan2(+-0, +-0)
    return math_error(c, mode, MATH_DOMAIN, y, x, {ZERO}, CLIB_EDOM);
  return z;
}

// ---- pow ------------------------------------------------------------------------------------------

ee_f64 ieee754_pow(Core& c, ee_f64 xw, ee_f64 yw) {
  D x{&c, xw.bits}, y{&c, yw.bits};
  const D zero{&c, ZERO}, one{&c, ONE}, two{&c, TWO}, huge{&c, HUGE}, tiny{&c, TINY}, half{&c, HALF};
  int32_t hx = hi(x), hy = hi(y);
  uint32_t lx = lo(x), ly = lo(y);
  int32_t ix = hx & 0x7FFFFFFF, iy = hy & 0x7FFFFFFF;

  if ((uint32_t(iy) | ly) == 0) return out(one);  // x^0 = 1
  if (ix > 0x7FF00000 || (ix == 0x7FF00000 && lx != 0) || iy > 0x7FF00000 || (iy == 0x7FF00000 && ly != 0))
    return out(x + y);  // a NaN

  // yisint: 0 y is not an integer, 1 an odd one, 2 an even one (only worked out for x < 0).
  int32_t yisint = 0;
  if (hx < 0) {
    if (iy >= 0x43400000) {
      yisint = 2;
    } else if (iy >= 0x3FF00000) {
      int32_t k = (iy >> 20) - 0x3FF;
      if (k > 20) {
        uint32_t j = ly >> (52 - k);
        if ((j << (52 - k)) == ly) yisint = 2 - int32_t(j & 1);
      } else if (ly == 0) {
        int32_t j = iy >> (20 - k);
        if ((j << (20 - k)) == iy) yisint = 2 - (j & 1);
      }
    }
  }

  // Special y.
  if (ly == 0) {
    if (iy == 0x7FF00000) {  // y is +-inf
      if (((uint32_t(ix) - 0x3FF00000u) | lx) == 0) return out(y - y);  // (+-1)^+-inf is NaN
      if (ix >= 0x3FF00000) return hy >= 0 ? yw : out(zero);            // (|x|>1)^+-inf = inf, 0
      return hy < 0 ? out(neg(y)) : out(zero);                          // (|x|<1)^-+inf = inf, 0
    }
    if (iy == 0x3FF00000) return hy < 0 ? out(one / x) : xw;  // y is +-1
    if (hy == 0x40000000) return out(x * x);                  // y is 2
    if (hy == 0x3FE00000) {                                    // y is 0.5
      if (hx >= 0) return ieee754_sqrt(c, xw);
    }
  }

  D ax = D{&c, fabs(c, xw).bits};
  // Special x: +-0, +-inf, +-1.
  if (lx == 0) {
    if (ix == 0x7FF00000 || ix == 0 || ix == 0x3FF00000) {
      D z = ax;
      if (hy < 0) z = one / z;
      if (hx < 0) {
        if (((uint32_t(ix) - 0x3FF00000u) | uint32_t(yisint)) == 0) {  // (-1)^non-integer is NaN
          D a = z - z;
          D b = z - z;
          z = a / b;
        } else if (yisint == 1) {
          z = neg(z);  // (x<0)^odd = -(|x|^odd)
        }
      }
      return out(z);
    }
  }

  // (x<0)^non-integer is NaN.
  if ((((hx >> 31) + 1) | yisint) == 0) {
    D a = x - x;
    D b = x - x;
    return out(a / b);
  }

  D t1, t2;
  if (iy > 0x41E00000) {  // |y| > 2^31
    if (iy > 0x43F00000) {  // |y| > 2^64: must overflow or underflow
      if (ix <= 0x3FEFFFFF) return out(hy < 0 ? huge * huge : tiny * tiny);
      if (ix >= 0x3FF00000) return out(hy > 0 ? huge * huge : tiny * tiny);
    }
    // Overflow or underflow unless x is close to 1.
    if (ix < 0x3FEFFFFF) return out(hy < 0 ? huge * huge : tiny * tiny);
    if (ix > 0x3FF00000) return out(hy > 0 ? huge * huge : tiny * tiny);
    // |1-x| <= 2^-20: log(x) by x - x^2/2 + x^3/3 - x^4/4.
    D t = ax - one;
    D tt = t * t;
    D w = tt * (half - t * (D{&c, THIRD} - t * D{&c, QUARTER}));
    D u = D{&c, IVLN2_H} * t;
    D a = t * D{&c, IVLN2_L};
    D v = a - w * D{&c, IVLN2};
    t1 = with_lo(u + v, 0);
    t2 = v - (t1 - u);
  } else {
    int32_t n = 0;
    if (ix < 0x00100000) {  // denormal x
      ax = ax * D{&c, TWO53};
      n -= 53;
      ix = hi(ax);
    }
    n += (ix >> 20) - 0x3FF;
    int32_t j = ix & 0x000FFFFF;
    ix = j | 0x3FF00000;  // normalised
    int32_t k;
    if (j <= 0x3988E) {
      k = 0;  // |x| < sqrt(3/2)
    } else if (j < 0xBB67A) {
      k = 1;  // |x| < sqrt(3)
    } else {
      k = 0;
      n += 1;
      ix -= 0x00100000;
    }
    ax = with_hi(ax, uint32_t(ix));

    // ss = s_h + s_l = (x-1)/(x+1) or (x-1.5)/(x+1.5).
    const D bp{&c, BP[k]};
    D u = ax - bp;
    D v = one / (ax + bp);
    D ss = u * v;
    D s_h = with_lo(ss, 0);
    // t_h = ax + bp[k], high part.
    D t_h = words(c, uint32_t(((ix >> 1) | 0x20000000) + 0x00080000 + (k << 18)), 0);
    D t_l = ax - (t_h - bp);
    D a = u - s_h * t_h;
    D s_l = v * (a - s_h * t_l);
    // log(ax).
    D s2 = ss * ss;
    D s4 = s2 * s2;
    D r = s4 * (D{&c, L1} +
                s2 * (D{&c, L2} + s2 * (D{&c, L3} + s2 * (D{&c, L4} + s2 * (D{&c, L5} + s2 * D{&c, L6})))));
    r = r + s_l * (s_h + ss);
    s2 = s_h * s_h;
    t_h = with_lo((D{&c, THREE} + s2) + r, 0);
    t_l = r - ((t_h - D{&c, THREE}) - s2);
    // u + v = ss (1 + ...).
    u = s_h * t_h;
    a = s_l * t_h;
    v = a + t_l * ss;
    // 2/(3 log 2) (ss + ...).
    D p_h = with_lo(u + v, 0);
    D p_l = v - (p_h - u);
    D z_h = D{&c, CP_H} * p_h;
    a = D{&c, CP_L} * p_h;
    D z_l = (a + p_l * D{&c, CP}) + D{&c, DP_L[k]};
    // log2(ax) = (ss + ...) 2/(3 log 2) = n + dp_h + z_h + z_l.
    D t = from_int(c, n);
    t1 = with_lo(((z_h + z_l) + D{&c, DP_H[k]}) + t, 0);
    t2 = z_l - (((t1 - t) - D{&c, DP_H[k]}) - z_h);
  }

  // s: the sign of the result, -1 for a negative x to an odd power.
  D s = one;
  if ((((hx >> 31) + 1) | (yisint - 1)) == 0) s = D{&c, NEG_ONE};

  // (y1 + y2) (t1 + t2).
  D y1 = with_lo(y, 0);
  D a = (y - y1) * t1;
  D pl = a + y * t2;
  D pz = y1 * t1;
  D z = pl + pz;
  int32_t j = hi(z);
  uint32_t i = lo(z);
  if (j >= 0x40900000) {  // z >= 1024
    if (((uint32_t(j) - 0x40900000u) | i) != 0) return out((s * huge) * huge);  // overflow
    D b = pl + D{&c, OVT};
    if (b > z - pz) return out((s * huge) * huge);
  } else if ((j & 0x7FFFFFFF) >= 0x4090CC00) {  // z <= -1075
    if (((uint32_t(j) - 0xC090CC00u) | i) != 0) return out((s * tiny) * tiny);  // underflow
    if (pl <= z - pz) return out((s * tiny) * tiny);
  }

  // 2^(p_h + p_l).
  i = uint32_t(j) & 0x7FFFFFFF;
  int32_t k = int32_t(i >> 20) - 0x3FF;
  int32_t n = 0;
  if (i > 0x3FE00000) {  // |z| > 0.5: n = [z + 0.5]
    n = j + (0x00100000 >> (k + 1));
    k = ((n & 0x7FFFFFFF) >> 20) - 0x3FF;  // k for the new n
    D t = words(c, uint32_t(n) & ~(0x000FFFFFu >> k), 0);
    n = ((n & 0x000FFFFF) | 0x00100000) >> (20 - k);
    if (j < 0) n = -n;
    pz = pz - t;
  }
  D t = with_lo(pl + pz, 0);
  D u = t * D{&c, LG2_H};
  D b = (pl - (t - pz)) * D{&c, LG2};
  D v = b + t * D{&c, LG2_L};
  z = u + v;
  D w = v - (z - u);
  t = z * z;
  t1 = z - t * (D{&c, P1} + t * (D{&c, P2} + t * (D{&c, P3} + t * (D{&c, P4} + t * D{&c, P5}))));
  D zt = z * t1;
  D r = zt / (t1 - two);
  D zw = w + z * w;
  r = r - zw;
  z = one - (r - z);
  j = hi(z);
  j += n << 20;
  if ((j >> 20) <= 0) {
    z = D{&c, scalbn(c, out(z), n).bits};  // a denormal result
  } else {
    z = with_hi(z, uint32_t(j));
  }
  return out(s * z);
}

ee_f64 pow(Core& c, ee_f64 x, ee_f64 y) {
  ee_f64 z = ieee754_pow(c, x, y);
  int32_t mode = math_mode(c);
  if (mode == MATH_MODE_IEEE || isnan(c, x) || isnan(c, y)) return z;
  const D zero{&c, ZERO};
  const D dx{&c, x.bits}, dy{&c, y.bits};
  if (dx == zero) {
    if (finite(c, y) && dy < zero)  // 0^negative
      return math_error(c, mode, MATH_DOMAIN, x, y, mode == MATH_MODE_SVID ? ee_f64{ZERO} : ee_f64{0xFFF0000000000000u},
                        CLIB_EDOM);
    return z;
  }
  if (!finite(c, z)) {
    if (finite(c, x) && finite(c, y)) {
      if (isnan(c, z))  // negative^non-integer
        return math_error(c, mode, MATH_DOMAIN, x, y, mode == MATH_MODE_SVID ? ee_f64{ZERO} : EE_F64_DEFAULT_NAN,
                          CLIB_EDOM);
      // Overflow: the sign is negative for a negative x to an odd power.
      uint64_t big = mode == MATH_MODE_SVID ? HUGE_SVID : 0x7FF0000000000000u;
      D half_y = dy * D{&c, HALF};
      if (dx < zero && D{&c, rint(c, out(half_y)).bits} != half_y) big |= EE_F64_SIGN;
      return math_error(c, mode, MATH_OVERFLOW, x, y, {big}, CLIB_ERANGE);
    }
  }
  if (D{&c, z.bits} == zero && finite(c, x) && finite(c, y))  // underflow
    return math_error(c, mode, MATH_UNDERFLOW, x, y, {ZERO}, CLIB_ERANGE);
  return z;
}

}  // namespace clib

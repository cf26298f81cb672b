// The game's double-precision math functions: sin, atan2, pow and sqrt, the public fdlibm algorithms
// computed in the runtime's soft doubles (game/runtime/soft_double.h), so every result bit is the
// game's. Their decimal constants are written as bit patterns.
//
// Every operation on a double goes through an ee_soft_* entry and leaves its frame below the guest
// stack pointer, as the game's library does. A negation is a subtraction from +0 (0 - r), so a negated
// +0 stays +0. Comparisons go through the three-way compare, so a denormal compares equal to zero.
//
// atan2, pow and sqrt are wrapped by error handling steered by the math library's mode word
// (brc_sym_fdlib_version): MATH_MODE_IEEE returns the raw result; in every other mode a NaN argument
// also does, and the domain and range cases return a fixed value and set the C error number (EDOM or
// ERANGE). The record that describes the error is built on the guest stack and handed to matherr,
// which declines it. sin has no wrapper.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"
#include "game/runtime/soft_double.h"

// Values of the mode word.
inline constexpr int32_t MATH_MODE_IEEE = -1;
inline constexpr int32_t MATH_MODE_SVID = 0;
inline constexpr int32_t MATH_MODE_XOPEN = 1;
inline constexpr int32_t MATH_MODE_POSIX = 2;

// The record an error wrapper hands to matherr (40 bytes on the guest stack).
struct MathException {
  static constexpr uint32_t type = 0;    // s32 MATH_DOMAIN, MATH_OVERFLOW or MATH_UNDERFLOW
  static constexpr uint32_t name = 4;    // u32 address of the function's name (0: see libm.cpp)
  static constexpr uint32_t arg1 = 8;    // f64 the first argument
  static constexpr uint32_t arg2 = 16;   // f64 the second (sqrt: the first again)
  static constexpr uint32_t retval = 24; // f64 the value to return
  static constexpr uint32_t err = 32;    // s32 an error number matherr may ask for, else 0
  static constexpr uint32_t size = 40;
};
inline constexpr int32_t MATH_DOMAIN = 1;
inline constexpr int32_t MATH_OVERFLOW = 3;
inline constexpr int32_t MATH_UNDERFLOW = 4;

// In namespace clib with the rest of the game's C library, so the names never meet the host's. The
// library's internal routines whose names begin with underscores (__ieee754_sqrt, __kernel_sin ...)
// drop them here.
namespace clib {

// The four functions the game calls.
ee_f64 sin(Core& c, ee_f64 x);
ee_f64 atan2(Core& c, ee_f64 y, ee_f64 x);
ee_f64 pow(Core& c, ee_f64 x, ee_f64 y);
ee_f64 sqrt(Core& c, ee_f64 x);

// The unwrapped functions (__ieee754_*) and the kernels behind sin.
ee_f64 ieee754_atan2(Core& c, ee_f64 y, ee_f64 x);
ee_f64 ieee754_pow(Core& c, ee_f64 x, ee_f64 y);
ee_f64 ieee754_sqrt(Core& c, ee_f64 x);
// x reduced by multiples of pi/2: returns n (the quadrant is n AND 3) and the remainder as y[0] + y[1].
int32_t ieee754_rem_pio2(Core& c, ee_f64 x, ee_f64 y[2]);
// The reduction of large arguments: x[0..nx-1] are 24-bit chunks of the argument scaled by 2^-e0, y
// receives the remainder in one part (prec 0) or two (prec 1 and 2; 2, the double case, takes more
// terms of 2/pi); returns n AND 7.
int32_t kernel_rem_pio2(Core& c, const ee_f64* x, ee_f64* y, int32_t e0, int32_t nx, int32_t prec);
ee_f64 kernel_sin(Core& c, ee_f64 x, ee_f64 y, int32_t iy);  // iy 0: y is taken as 0
ee_f64 kernel_cos(Core& c, ee_f64 x, ee_f64 y);

// The helpers.
ee_f64 atan(Core& c, ee_f64 x);
ee_f64 fabs(Core& c, ee_f64 x);
ee_f64 scalbn(Core& c, ee_f64 x, int32_t n);
ee_f64 floor(Core& c, ee_f64 x);
ee_f64 rint(Core& c, ee_f64 x);
ee_f64 copysign(Core& c, ee_f64 x, ee_f64 y);
int32_t finite(Core& c, ee_f64 x);
int32_t isinf(Core& c, ee_f64 x);
int32_t isnan(Core& c, ee_f64 x);
int32_t matherr(Core& c, uint32_t exception);  // always 0: the error is not handled there

}  // namespace clib

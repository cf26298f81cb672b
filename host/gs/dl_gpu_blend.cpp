// The GS blend (A - B) * C + D as fixed-function blend factors.
//
// Written out per colour, the formula gives each of Cs and Cd a coefficient of 0, 1, C, -C or 1 - C
// (a colour that is both A and D gets 1 + C, which no factor gives). A negative coefficient is
// expressed by the subtracting operations: REVERSE_SUBTRACT when Cs is the one subtracted, SUBTRACT
// when Cd is. Both cannot be negative at once, since B is only one of them.
#include "host/gs/dl_gpu.h"

namespace {

struct c_factor {
  SDL_GPUBlendFactor plain, complement;
};

c_factor factor_of(uint8_t c) {
  switch (c) {
    case DL_BLEND_AS:
      return {SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA};
    case DL_BLEND_AD:
      return {SDL_GPU_BLENDFACTOR_DST_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_DST_ALPHA};
    default:  // FIX, and the reserved value 3 read as FIX as the shader does
      return {SDL_GPU_BLENDFACTOR_CONSTANT_COLOR, SDL_GPU_BLENDFACTOR_ONE_MINUS_CONSTANT_COLOR};
  }
}

// The factor for colour x (DL_BLEND_CS or DL_BLEND_CD); false when its coefficient is 1 + C. The
// factor is the coefficient's magnitude: a negative coefficient's sign comes from the operation.
bool factor_for(uint8_t x, uint8_t a, uint8_t b, uint8_t d, c_factor cf, SDL_GPUBlendFactor* out) {
  const bool in_a = a == x, in_b = b == x, in_d = d == x;
  if (in_a == in_b) {  // (x - x) * C, or x not in the product: only D can bring it
    *out = in_d ? SDL_GPU_BLENDFACTOR_ONE : SDL_GPU_BLENDFACTOR_ZERO;
    return true;
  }
  if (in_a) {  // +C, plus 1 when it is D too
    if (in_d) return false;
    *out = cf.plain;
    return true;
  }
  // -C: with D it is 1 - C, otherwise C under a subtracting operation
  *out = in_d ? cf.complement : cf.plain;
  return true;
}

}  // namespace

bool dl_blend_map(uint8_t a, uint8_t b, uint8_t c, uint8_t d, dl_blend_factors* out) {
  const c_factor cf = factor_of(c);
  dl_blend_factors f{};
  if (!factor_for(DL_BLEND_CS, a, b, d, cf, &f.src)) return false;
  if (!factor_for(DL_BLEND_CD, a, b, d, cf, &f.dst)) return false;
  if (a != DL_BLEND_CS && b == DL_BLEND_CS && d != DL_BLEND_CS)
    f.op = SDL_GPU_BLENDOP_REVERSE_SUBTRACT;  // Cd * dst - Cs * C
  else if (a != DL_BLEND_CD && b == DL_BLEND_CD && d != DL_BLEND_CD)
    f.op = SDL_GPU_BLENDOP_SUBTRACT;  // Cs * src - Cd * C
  else
    f.op = SDL_GPU_BLENDOP_ADD;
  *out = f;
  return true;
}

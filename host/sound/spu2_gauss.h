// The 512-entry Gaussian interpolation table of the SPU2's voices (spu2_gauss.cpp).
#pragma once

#include <cstdint>

// For a phase i (0..255) of the pitch fraction, the four taps SPU2_GAUSS[0xFF - i],
// SPU2_GAUSS[0x1FF - i], SPU2_GAUSS[0x100 + i] and SPU2_GAUSS[i] weigh the oldest to the newest of
// four consecutive samples; they sum to just under 0x8000.
extern const int16_t SPU2_GAUSS[512];

// The sine table and the integer-angle trigonometry: angles in 16-bit units (65,536 to a turn),
// sines as integers scaled by 16,384 or as EE singles.
#pragma once

#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// SinTable: entry i is sin(i x 2pi / 65,536) x 16,384, truncated toward zero.
inline constexpr uint32_t SIN_ENTRIES = 65536;
struct SinTable : brc_record<SinTable> {
  static constexpr field_table<int32_t> entry{0};  // Sin and the singles index it unreduced
};

void SinMake(Core& c);
int32_t Sin(Core& c, int32_t angle);
int32_t Cos(Core& c, int32_t angle);
ee_f32 G_Sin(Core& c, int32_t angle);
ee_f32 G_Cos(Core& c, int32_t angle);
ee_f32 nlSin(Core& c, int32_t angle);
ee_f32 nlCos(Core& c, int32_t angle);
int64_t Sqrt(Core& c, uint64_t a);  // the square root, truncated

extern const std::span<const core_fn_def> brc_fns_sine;

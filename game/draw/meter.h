// The processing-load meter: the parts of a field timestamped against EE timer 0 (counting horizontal
// blanks) as coloured marks, which MeterDraw could show as bars at the foot of the frame.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/record.h"

inline constexpr uint32_t METER_MARKS = 256;

// meter_marks: each mark's colour (red bits 16-23, green 8-15, blue 0-7; negative: not drawn) and
// the timer count at its end.
struct MeterMarks : brc_record<MeterMarks> {
  static constexpr field_array<uint32_t, METER_MARKS> colour{0};
  static constexpr field_array<uint32_t, METER_MARKS> end{0x400};
  static constexpr uint32_t bytes = 0x800;
};
BRC_RECORD(MeterMarks, colour, end);

void MeterInit(Core& c);
void MeterReset(Core& c);
uint32_t MeterColorChange(Core& c, uint32_t colour);
void MeterDraw(Core& c);

extern const std::span<const core_fn_def> brc_fns_meter;

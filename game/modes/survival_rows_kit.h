// Tests only: where the kits put survival's rows that neither release gives an address (the level-up
// announcement, the interval screen's work, the result page's work) and a survival record of the
// tests' own: placed on a test's Core (`place`), or named in a screen test's boot executable
// (`symbols`, for screen_test::extend_executable).
#pragma once

#include <cstdint>

#include "game/modes/rows/survival_interval.h"
#include "game/modes/rows/survival_result.h"
#include "game/records/rows/info.h"
#include "game/runtime/core.h"
#include "testing/boot_image.h"

namespace survival_rows_kit {

inline constexpr uint32_t kLevelUpAt = 0x1C28000;
inline constexpr uint32_t kIntervalAt = 0x1C28100;
inline constexpr uint32_t kRecordAt = 0x1C29000;  // a survival record (104 bytes) for the word at sv_info
inline constexpr uint32_t kResultAt = 0x1C28400;
inline constexpr uint32_t kLevelUpBytes = 20, kIntervalBytes = 752, kResultBytes = 76;

template <class Fixture>
void place(Fixture& t) {
  t.place(brc_sym_SvLevelUp, kLevelUpAt);
  t.place(brc_sym_SvIntervalWork, kIntervalAt);
  t.place(brc_sym_SvResultWork, kResultAt);
}

inline void symbols(brc_test::boot_image& img) {
  img.symbol("SvLevelUp", kLevelUpAt, kLevelUpBytes);
  img.symbol("SvIntervalWork", kIntervalAt, kIntervalBytes);
  img.symbol("SvResultWork", kResultAt, kResultBytes);
}

// The word at sv_info pointing at the kit's record, the announcement off.
inline void record(Core& c) {
  c.st_u32(core_addr(c, brc_sym_sv_info), kRecordAt);
  c.st_u32(core_addr(c, brc_sym_SvLevelUp), uint32_t(-1));
}

}  // namespace survival_rows_kit

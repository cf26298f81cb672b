// Survival's result and its records; so far the time formatter of the result page, the ranking's
// survival page and the fight's survival caption (declared in survival.h).
#include <array>
#include <cstdint>

#include "game/draw/debug_text.h"
#include "game/modes/survival.h"

namespace {

constexpr uint32_t kTextBytes = 16;
constexpr uint32_t kFieldsPerHour = 216000, kFieldsPerMinute = 3600, kFieldsPerSecond = 60;

}  // namespace

// With flag set a time of 0 is "00:00:00", which is also what the digits below give for it. The count
// divides unsigned: its largest value is 19884:06:28, inside the 16 bytes.
void time_convert(Core& c, uint32_t buf, int32_t t, int32_t) {
  c.fill(buf, 0, kTextBytes);
  const uint32_t u = uint32_t(t);
  const std::array<uint32_t, 3> parts = {u / kFieldsPerHour, u % kFieldsPerHour / kFieldsPerMinute,
                                         u % kFieldsPerMinute / kFieldsPerSecond};
  uint32_t at = buf;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) c.st_u8(at++, ':');
    set_char2num(c, int32_t(parts[i]), at, 2);
    while (c.ld_u8(at) != 0) ++at;
  }
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(time_convert, 0)};
}  // namespace

const std::span<const core_fn_def> brc_fns_survival_result = kFunctions;

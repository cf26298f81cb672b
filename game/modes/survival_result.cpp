// Survival's result and its records (declared in survival.h): so far the unlock level and colours a
// finished run earns, the run's entry in its character's record, and the time formatter of the result
// page, the ranking's survival page and the fight's survival caption.
#include <array>
#include <cstdint>

#include "game/draw/debug_text.h"
#include "game/modes/survival.h"
#include "game/records/player.h"
#include "game/records/rows/info.h"
#include "game/records/rows/player.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

constexpr uint32_t kTextBytes = 16;
constexpr uint32_t kFieldsPerHour = 216000, kFieldsPerMinute = 3600, kFieldsPerSecond = 60;
constexpr int16_t kTopLevel = 100;
constexpr uint16_t kAllColours = 0x7FF, kColour9 = 0x200;

uint32_t info(Core& c) { return c.ld_u32(core_addr(c, brc_sym_sv_info)); }
uint32_t userinfo(Core& c) { return core_addr(c, brc_sym_userinfo); }
uint8_t phase(Core& c) { return c.ld(userinfo(c), UserInfo::phase); }
void raise_phase(Core& c, uint8_t to) {
  if (phase(c) < to) c.st(userinfo(c), UserInfo::phase, to);
}

}  // namespace

void set_clearflg_sv(Core& c) {
  const uint32_t sv = info(c);
  const uint32_t b = c.ld(sv, SvInfo::bosses_met);
  const bool k = c.ld(sv, SvInfo::opponent_rule) != 0;  // the run ended in a boss fight
  const uint8_t before = phase(c);
  if (before <= 4) {
    if (b >= 13) raise_phase(c, 5);
    else if (b == 12) raise_phase(c, k ? 4 : 5);
    else if (b == 11 && before != 4 && !k) raise_phase(c, 4);
  }
  if (c.ld(sv, SvInfo::level) > 99) {
    if (phase(c) <= 2) raise_phase(c, 3);
    const bool fast = c.ld(sv, SvInfo::fast_100) != 0;
    for (uint32_t id = 0; id < USECOL_CHARACTERS; ++id) {
      const uint32_t at = UserInfo::usecol.at(id).in(userinfo(c));
      c.st_u16(at, fast ? kAllColours : uint16_t(c.ld_u16(at) | kColour9));
    }
  } else if (phase(c) <= 1) {
    if (b >= 3) raise_phase(c, 2);
    else if (b == 2) raise_phase(c, k ? 1 : 2);
    else if (b == 1 && !k && phase(c) == 0) raise_phase(c, 1);
  }
  SetLimitStatus(c);
}

void sv_save_result(Core& c) {
  const uint32_t sv = info(c);
  if (c.ld(sv, SvInfo::level) > 99) {
    c.st(sv, SvInfo::level, kTopLevel);
    int32_t sum = 0;
    for (uint32_t i = 0; i < SvInfo::fight_times.count; ++i) sum += c.ld(sv, SvInfo::fight_times.at(i));
    c.st(sv, SvInfo::time, sum);
  } else {
    c.st(sv, SvInfo::result_level, c.ld(sv, SvInfo::level));
    c.st(sv, SvInfo::result_wins, int16_t(c.ld(sv, SvInfo::keep_health)));
  }
  const uint32_t side = uint32_t(c.ld(sv, SvInfo::side));
  const int16_t character = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
  const uint32_t record = UserInfo::characters.at(uint32_t(character - 1)).in(userinfo(c));
  const int16_t m = c.ld(sv, SvInfo::level);
  const int16_t o = c.ld(record, CharacterSave::level);
  const uint32_t time = uint32_t(c.ld(sv, SvInfo::time));
  if (m < o || (m == o && time >= c.ld(record, CharacterSave::total_time))) return;
  c.st(record, CharacterSave::id, uint32_t(character));
  c.st(record, CharacterSave::level, c.ld(sv, SvInfo::result_level));
  c.st(record, CharacterSave::stage, int16_t(c.ld(sv, SvInfo::result_wins) + 1));
  for (uint32_t i = 0; i < SvInfo::fight_times.count; ++i)
    c.st(record, CharacterSave::sections.at(i), uint32_t(c.ld(sv, SvInfo::fight_times.at(i))));
  c.st(record, CharacterSave::total_time, time);
}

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
const core_fn_def kFunctions[] = {CORE_FN(set_clearflg_sv, 0), CORE_FN(sv_save_result, 0), CORE_FN(time_convert, 0)};
}  // namespace

const std::span<const core_fn_def> brc_fns_survival_result = kFunctions;

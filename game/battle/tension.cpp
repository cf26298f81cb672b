// Tension: gain, balance, coefficients, spending and comparing the gauge.
#include "game/battle/tension.h"

namespace {
constexpr int32_t kSpecialCost = 5000;  // what the long-penalty codes and code -6 take
constexpr int16_t kShortPenalty = 60;   // fields of reduced gain after a perfect guard
constexpr int16_t kLongPenalty = 240;
constexpr int32_t kPerfectGuardCost = 25;
constexpr int32_t kPerfectGuardAirCost = 70;

// Raises the side's reduced-gain time to at least `fields`.
void penalty_at_least(Core& c, uint32_t player, int16_t fields) {
  if (c.ld(player, PlayerData::tpenalty) < fields) c.st(player, PlayerData::tpenalty, fields);
}
}  // namespace

int32_t Tension_Cmp(Core& c, uint32_t work, int32_t amount) {
  const uint32_t player = c.ld(work, CharacterWork::player);
  if (c.ld(player, PlayerData::itigekimode) != 0) return amount <= 0 ? 1 : 0;
  return c.ld(player, PlayerData::tension) >= amount ? 1 : 0;
}

void Tension_Dec(Core& c, uint32_t work, int32_t amount) {
  const uint32_t player = c.ld(work, CharacterWork::player);
  auto p = c.record<PlayerData>(player);
  int32_t cost = amount;
  switch (amount) {
    case TENSION_EMPTY:
      // The gauge reads 1 until the per-field step sees the lock and empties it.
      p.st(PlayerData::tension, int16_t(0));
      p.st(PlayerData::moveflags, int16_t(p.ld(PlayerData::moveflags) | TENSION_LOCKED));
      p.st(PlayerData::tension, int16_t(1));
      return;
    case TENSION_PERFECT_GUARD:
      cost = kPerfectGuardCost;
      penalty_at_least(c, player, kShortPenalty);
      break;
    case TENSION_PERFECT_GUARD_AIR:
      cost = kPerfectGuardAirCost;
      penalty_at_least(c, player, kShortPenalty);
      break;
    case TENSION_BURST:
    case TENSION_RUSH_CANCEL:
      cost = kSpecialCost;
      penalty_at_least(c, player, kLongPenalty);
      break;
    case TENSION_HALF:
      cost = kSpecialCost;
      break;
    default:
      break;
  }
  // The gauge is a 16-bit word: the difference is stored, then read back for the floor.
  p.st(PlayerData::tension, int16_t(p.ld(PlayerData::tension) - cost));
  if (p.ld(PlayerData::tension) < 0) p.st(PlayerData::tension, int16_t(0));
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(Tension_Cmp, 0), CORE_FN(Tension_Dec, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_tension = kFunctions;

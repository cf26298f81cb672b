// Throw set-up and throw damage; see throws.h.
#include "game/battle/throws.h"

#include "game/battle/action_checks.h"
#include "game/battle/acts.h"
#include "game/battle/damage.h"
#include "game/battle/guard.h"
#include "game/battle/hits.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/relations.h"
#include "game/battle/screen.h"
#include "game/battle/tension.h"
#include "game/battle/throw_damage_acts.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/rows/throws.h"
#include "game/runtime/symbols.h"

namespace {

// ORs bits into the work's status word and keeps every bit already set, so a thrower that was
// alive and airborne stays so with the lock added on top.
void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}

// Clears only the given bits of the player's one-byte jumpflags and leaves the rest; the cast
// keeps the stored value to the byte's width.
void clear_jumpflags(Core& c, uint32_t player, uint8_t bits) {
  c.st(player, PlayerData::jumpflags, uint8_t(c.ld(player, PlayerData::jumpflags) & ~bits));
}

}  // namespace

// Reads the side's own command throw number n, then takes the thrower's act, the victim's act and
// the thrower's tension gain from three tables indexed by n before binding the pair.
uint32_t PlayerCommandThrowSet(Core& c, uint32_t work) {
  const work_addr enemy = enemy_player(c, work);
  const uint8_t side = c.ld(work, CharacterWork::side);
  const uint32_t n = uint32_t(c.ld(core_addr(c, brc_sym_CommandThrowNo), ThrowSides::side.at(side)));
  DirectionDirectChange(c, work);
  // Must come before the victim's SetActNo below: once the act is replaced, a fainted victim could
  // no longer be recognised and its faint would stay.
  if (c.ld(enemy, CharacterWork::actno) == ACT_FAINT) FaintClear(c, enemy);
  const uint16_t thrower_act = uint16_t(c.ld(core_addr(c, brc_sym_ThrowerActs), ThrowWords::value.at(n)));
  SetActNo(c, work, thrower_act);
  // The victim table has one row per throw number, and the column is picked by the victim's idno,
  // so the same throw gives each character its own reaction act.
  const uint32_t row = ThrowVictimActs::row.at(n).in(core_addr(c, brc_sym_ThrowVictimActs));
  const uint16_t victim_act = c.ld(row, ThrowVictimRow::by_id.at(c.ld(enemy, CharacterWork::idno)));
  SetActNo(c, enemy, victim_act);
  const uint16_t tension = uint16_t(c.ld(core_addr(c, brc_sym_ThrowerTension), ThrowWords::value.at(n)));
  Tension_Add(c, work, tension);
  // The binding runs after both acts are set, and its result is passed back unchanged.
  return PlayerThrowSetSub(c, work);
}

// Binds thrower and victim; the returned value is delete_side_chain's result for the victim's
// side.
uint32_t PlayerThrowSetSub(Core& c, uint32_t work) {
  const work_addr enemy = enemy_player(c, work);
  const uint32_t found = delete_side_chain(c, enemy);
  const player_data_addr mine = c.ld(work, CharacterWork::player);
  const player_data_addr theirs = c.ld(enemy, CharacterWork::player);
  // Only the thrower's poison is cleared; the victim's is left as it was.
  c.st(mine, PlayerData::poison, uint8_t(0));
  if (c.ld(enemy, CharacterWork::idno) == IDNO_CH) c.st(theirs, PlayerData::chr_word2, int16_t(0));
  c.st(mine, PlayerData::inertia, 0);
  c.st(theirs, PlayerData::inertia, 0);
  or_status(c, work, THROWER_STATUS);
  or_status(c, enemy, THROWN_STATUS);
  clear_jumpflags(c, mine, JUMP_FREEZE_X);
  clear_jumpflags(c, theirs, JUMP_FREEZE_X);
  // The victim's guard balance drops by THROW_GUARD_LOSS, for example 10 becomes 4.
  c.st(theirs, PlayerData::guardpoint, int16_t(c.ld(theirs, PlayerData::guardpoint) - THROW_GUARD_LOSS));
  const uint32_t param = c.ld(enemy, CharacterWork::damageparam);
  c.st(param, HitParam::faint, THROW_FAINT);
  // The victim's damage hosei is forced to -1, and its faint factor above to THROW_FAINT.
  c.st(param, HitParam::hosei, int16_t(-1));
  c.st(theirs, PlayerData::combo, uint8_t(0));
  c.st(theirs, PlayerData::invincible, uint8_t(0));
  c.st(work, CharacterWork::guardflags, uint16_t(0));
  c.st(enemy, CharacterWork::guardflags, uint16_t(0));
  return found;
}

// Stored as a raw 32-bit word, so negative distances read back intact with a signed load.
void SetThrowDist(Core& c, int32_t distance) { c.st_u32(core_addr(c, brc_sym_ThrowDist), uint32_t(distance)); }

void SetThrowDamageStatusWithOutScreen(Core& c, uint32_t work) {
  // Replaces the cancel flags rather than ORing them, so any cancel bits set earlier are lost.
  c.st(work, CharacterWork::cancelflags, HELD_CANCEL);
  or_status(c, work, HELD_STATUS);
  clear_jumpflags(c, c.ld(work, CharacterWork::player), JUMP_SPECIAL_LANDING);
}

void SetThrowDamageStatus(Core& c, uint32_t work) {
  // Identical to the variant without the screen, except that the camera's follow flag is ORed in
  // first.
  OrScreenFlag(c, HELD_SCREEN_FLAG);
  SetThrowDamageStatusWithOutScreen(c, work);
}

// Damage is dealt before SetHitParam's bookkeeping, so it is taken at the guard balance the hit
// found; the presentation request sits between the two.
int32_t ThrowDamageInterrupt(Core& c, uint32_t work, uint32_t record, int32_t slot) {
  PlayerDamage(c, work, c.ld(record, AttackAttr::damage), record);
  const uint32_t flags = c.ld(record, AttackAttr::animeflags);
  // Only the low half of animeparam is the level: (30 << 16) | 1 gives level 1.
  const int32_t level = int32_t(c.ld(record, AttackAttr::animeparam) & 0xFFFF);
  RequestHit(c, work, flags, level, slot);
  SetHitParam(c, work, HIT_REACT_THROW, record);
  c.st(work, CharacterWork::actwork, THROW_STRUCK);
  return 1;
}

namespace {
// ThrowDamageInterrupt is registered under the OnDamageFn type at a given symbol rather than under
// its own name like the others.
const core_fn_def kFunctions[] = {CORE_FN(PlayerCommandThrowSet, 0), CORE_FN(PlayerThrowSetSub, 0), CORE_FN(SetThrowDist, 0), CORE_FN(SetThrowDamageStatus, 0), CORE_FN(SetThrowDamageStatusWithOutScreen, 0), CORE_FN_AS(OnDamageFn, ThrowDamageInterrupt, sym(0x14A2D0, 0))};
}  // namespace
const std::span<const core_fn_def> brc_fns_throws = kFunctions;

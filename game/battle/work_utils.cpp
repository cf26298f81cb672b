// Small services of the player step and the action interrupts; see work_utils.h.
#include "game/battle/work_utils.h"

#include "game/battle/acts.h"
#include "game/battle/buttons.h"
#include "game/battle/objects.h"
#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/draw/cells.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/keys.h"
#include "game/records/rows/player.h"
#include "game/draw/rows/cells.h"
#include "game/system/rows/game_info.h"

namespace {

// WallBoundCheck queues this act with SetActNoNext; the test then reads `nextact` as 0x10030, and
// -1 when nothing is queued.
constexpr int32_t kActWallBounce = 0x10030;  // the wall bounce, keeping the x speed
// chk_douchar_ex answers 0 for any `a` above this; the test sees 18 accepted and 19 rejected.
constexpr int32_t kLastCharacter = 18;
constexpr uint16_t kLastCreature = 131;     // idno 128..131: the stage's creatures, which stay
// Example: kinds 0x0 and 0x2 differ in this bit, giving 1; kinds 0x3 and 0x2 both have it, giving
// 0.
constexpr uint8_t kKindBit = 0x2;            // the kind byte's bit that tells two copies apart

// `side` indexes the player pool directly, so 0 and 1 are the two players' works.
work_addr side_player(Core& c, int32_t side) { return pool_work(player_works(c), uint32_t(side)); }

}  // namespace

// The touch word is read once for both sides, so both counts move together: flags 1, 1, 0, 7 over
// four fields give 1, 2, 0, 1.
void TouchTimeExecute(Core& c) {
  const uint32_t touch = core_addr(c, brc_sym_TouchWord);
  const bool touching = c.ld_u32(touch) != 0;
  for (uint32_t side = 0; side < PLAYER_WORKS; ++side) {
    const player_data_addr pd = c.ld(side_player(c, int32_t(side)), CharacterWork::player);
    // The uint8_t cast makes the count wrap, so 255 plus a touching field gives 0.
    c.st(pd, PlayerData::touchtime, touching ? uint8_t(c.ld(pd, PlayerData::touchtime) + 1) : uint8_t(0));
  }
  // Cleared only after both sides have read it, so the next field counts as touching only if
  // something sets the word again.
  c.st_u32(touch, 0);
}

// The counters start from 0, 4, 8 and 12 rather than all from 0, as the game leaves them.
void clrl_commanddat(Core& c, int32_t side) {
  // Only this side's record inside the shared counter block is written; the other side's counters
  // keep their values.
  const rec_addr<KeyHoldCounter> counters = KeyHoldCounters::side.at(uint32_t(side)).in(core_addr(c, brc_sym_KeyHoldCounter));
  for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) c.st(counters, KeyHoldCounter::counts.at(b), int16_t(4 * b));
}

// Both gates must pass. A failure returns 0 and leaves `nextact` unchanged.
int32_t WallBoundCheck(Core& c, uint32_t work) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  if ((c.ld(pd, PlayerData::downflags) & DOWN_WALL_BOUNCE) == 0) return 0;
  // Either STATUS_EDGE or STATUS_WALL is enough; airborne or down bits alone are not.
  if ((c.ld(work, CharacterWork::status) & (STATUS_EDGE | STATUS_WALL)) == 0) return 0;
  SetActNoNext(c, work, kActWallBounce);
  return 1;
}

void object_killall(Core& c) {
  for (uint32_t i = 0; i < OBJECT_WORKS; ++i) {
    const work_addr w = pool_work(object_works(c), i);
    // Dead slots are skipped, so an unused slot keeps whatever `idno` it still holds.
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
    const uint16_t id = c.ld(w, CharacterWork::idno);
    // The range is inclusive at both ends: the test keeps 128, 129 and 131 and removes 127 and
    // 132.
    if (id >= IDNO_FIRST_STAGE && id <= kLastCreature) continue;
    ObjectKill(c, w);
  }
}

// Answers 1 only when `a` is at most 18, `b` is positive, both sides hold the same character id
// and the two kind bytes differ in kKindBit.
int32_t chk_douchar_ex(Core& c, int32_t a, int32_t b) {
  if (a > kLastCharacter || b <= 0) return 0;
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  // Different characters answer 0 before the kind bytes are read.
  if (c.ld(ids, PlayerCharacterId::side.at(0)) != c.ld(ids, PlayerCharacterId::side.at(1))) return 0;
  const uint32_t user = core_addr(c, brc_sym_userinfo);
  const uint8_t k0 = c.ld(user, UserInfo::character_kind.at(0));
  const uint8_t k1 = c.ld(user, UserInfo::character_kind.at(1));
  return ((k0 ^ k1) & kKindBit) != 0 ? 1 : 0;
}

void set_celltop(Core& c, int32_t side, int32_t n) {
  // Entry `n` of the table at cell_top goes into the side's player work alone.
  const uint32_t table = c.ld(core_addr(c, brc_sym_cell_top), ObjTable::entry.at(uint32_t(n)));
  c.st(side_player(c, side), CharacterWork::celltable, table);
}

void set_gcltop(Core& c, int32_t side, int32_t n) {
  const uint32_t table = c.ld(core_addr(c, brc_sym_gcl_top), ObjTable::entry.at(uint32_t(n)));
  c.st(side_player(c, side), CharacterWork::gcltable, table);
}

namespace {
// Each function is registered under its own name; WallBoundCheck is registered as a CheckFn.
const core_fn_def kFunctions[] = {CORE_FN(TouchTimeExecute, 0), CORE_FN(clrl_commanddat, 0), CORE_FN_AS(CheckFn, WallBoundCheck, 0), CORE_FN(object_killall, 0), CORE_FN(chk_douchar_ex, 0), CORE_FN(set_celltop, 0), CORE_FN(set_gcltop, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_work_utils = kFunctions;

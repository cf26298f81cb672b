// Parent links and positions. Offsets from a parent are pixels, positions 1/100 pixel; a work facing
// +x (`direction` 1) has its offsets mirrored.
#include "game/battle/links.h"

#include "game/battle/acts.h"
#include "game/battle/gcl.h"
#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/round.h"
#include "game/battle/rows/links.h"
#include "game/records/rows/player.h"
#include "game/records/rows/info.h"
#include "game/modes/survival.h"
#include "game/runtime/frame.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace {

// Offsets are multiplied by this to become position steps: a link offset of 12 moves the work 1200
// units.
constexpr int32_t kPixel = 100;
constexpr uint8_t kObjAlive = 0x2;  // PlayerData::objflags: a child object is alive

// Returns -1 when `work` faces +x and 1 for any other `direction` value. For example, with
// direction 1 an offset of x = 10 puts the work 1000 units to the left of its anchor.
int32_t mirror(Core& c, uint32_t work) { return c.ld(work, CharacterWork::direction) == 1 ? -1 : 1; }

// The work at point (x, y) of `from`, its offsets kept for following; `facing` mirrors x.
void place_at(Core& c, uint32_t work, uint32_t from, int32_t x, int32_t y, uint32_t facing) {
  c.st(work, CharacterWork::linkx, int16_t(x));
  // `facing` chooses whose `direction` mirrors x. place_at_point passes the parent and
  // ParentPosLink passes the moved work itself.
  c.st(work, CharacterWork::posx, c.ld(from, CharacterWork::posx) + x * kPixel * mirror(c, facing));
  c.st(work, CharacterWork::linky, int16_t(y));
  c.st(work, CharacterWork::posy, c.ld(from, CharacterWork::posy) + y * kPixel);
}

// The child at a GCL point of its parent's current image; nothing when there is none.
void place_at_point(Core& c, uint32_t child, uint32_t parent, uint32_t point) {
  // A zero point address means the image has no such point. The child then keeps both its position
  // and its stored link offsets.
  if (point == 0) return;
  place_at(c, child, parent, c.ld(point, GclEntry::x), c.ld(point, GclEntry::y), parent);
}

// One counter in core memory is shared by every child placed with LINKF_NEXT_POINT, not one
// counter per child.
uint32_t point_counter(Core& c) { return core_addr(c, brc_sym_LinkPointCounter); }

// Only the first flag set, in the order tested, takes effect. For LINKF_POINT_N the point number
// comes from bits 12–13: flags holding 0x2000 give (0x2000 >> 12) & 3 = 2.
void place_by_flags(Core& c, uint32_t child, uint32_t flags) {
  const work_addr parent = c.ld(child, CharacterWork::parent);
  if (flags & LINKF_FIRST_POINT) {
    place_at_point(c, child, parent, Get_GCLEx(c, parent));
    // Setting the counter to 1 makes the next LINKF_NEXT_POINT child ask for point 1, then 2, and
    // so on.
    c.st_u32(point_counter(c), 1u);
  } else if (flags & LINKF_POINT_N) {
    place_at_point(c, child, parent, Get_GCLExNo(c, parent, int32_t((flags >> 12) & 3)));
  } else if (flags & LINKF_NEXT_POINT) {
    const int32_t n = c.ld_s32(point_counter(c));
    place_at_point(c, child, parent, Get_GCLExNo(c, parent, n));
    // The counter advances even when the point is missing and nothing was placed.
    c.st_u32(point_counter(c), uint32_t(n + 1));
  } else if (flags & LINKF_RANDOM_POINT) {
    place_at_point(c, child, parent, Get_GCLExRand(c, parent));
  } else if (flags & LINKF_BOX_CENTRE) {
    // With no attack box nothing moves. When a box is found, only posx and posy are written, so a
    // following child keeps its old linkx and linky.
    const uint32_t box = Get_GCLColli(c, parent, GCL_ATTACK);
    if (box == 0) return;
    // This is an 8-byte scratch area for the box centre that GetColliCenter fills.
    guest_frame centre(c, 8, false);
    GetColliCenter(c, parent, box, centre.addr());
    c.st(child, CharacterWork::posx, c.ld(centre.addr(), ColliPoint::x));
    c.st(child, CharacterWork::posy, c.ld(centre.addr(), ColliPoint::y));
  }
}

// The survival opponent's children outlive its damage when the survival rules say so.
bool survives_damage(Core& c, uint32_t parent) {
  // True only in survival mode. The parent must not be on the sv_info side, the character on the
  // side opposite sv_info's must be SURVIVAL_LINK_CHARACTER, and the opponent rule must be
  // nonzero.
  if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_SURVIVAL) == 0) return false;
  const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
  const int32_t side = c.ld(sv, SvInfo::side);
  if (side == int32_t(c.ld(parent, CharacterWork::side))) return false;
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  if (c.ld(ids, PlayerCharacterId::side.at(side == 0 ? 1 : 0)) != SURVIVAL_LINK_CHARACTER) return false;
  return c.ld(sv, SvInfo::opponent_rule) != 0;
}

work_addr player_of_side(Core& c, uint32_t side) { return pool_work(player_works(c), side); }

}  // namespace

void ParentFlagSet(Core& c, uint32_t parent, uint32_t child, uint32_t block) {
  // The follow and hitstop bits are ORed in first. Later the low 3 bits of linkflags are replaced
  // by the block's childflags.
  const uint32_t flags = c.ld(block, LinkBlock::flags);
  auto k = c.record<CharacterWork>(child);
  uint16_t links = k.ld(CharacterWork::linkflags);
  if (flags & LINKF_FOLLOW) links |= LINK_FOLLOW;
  if (flags & LINKF_HITSTOP) links |= LINK_HITSTOP;
  k.st(CharacterWork::linkflags, links);
  if (flags & LINKF_ANGLE) k.st(CharacterWork::angle, c.ld(parent, CharacterWork::angle));
  const uint8_t direction = c.ld(parent, CharacterWork::direction);
  k.st(CharacterWork::direction, direction);
  place_by_flags(c, child, flags);
  // The parent's act at link time is stored so that ParentExe can notice when the parent changes
  // act.
  k.st(CharacterWork::parentact, int16_t(c.ld(parent, CharacterWork::actno)));
  const uint16_t own = uint16_t(c.ld(block, LinkBlock::childflags) & 7);
  k.st(CharacterWork::linkflags, uint16_t((k.ld(CharacterWork::linkflags) & ~7u) | own));
  // The flip comes after place_by_flags, so the point is placed by the parent's facing while the
  // child ends up facing the other way.
  k.st(CharacterWork::direction, (flags & LINKF_FACE_AWAY) ? uint8_t(direction == 0 ? 1 : 0) : direction);
}

void ParentExe(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  const work_addr parent = w.ld(CharacterWork::parent);
  uint16_t links = w.ld(CharacterWork::linkflags);
  // A child with no parent, or with linkflags 0, gets nothing from its parent, not even the damage
  // or act checks.
  if (parent == 0 || links == 0) return;
  auto p = c.record<CharacterWork>(parent);
  if (links & LINK_FOLLOW) {
    // LINK_NO_HITSTOP stops only this copy. LINK_HITSTOP below copies hitstop regardless of it.
    if ((links & LINK_NO_HITSTOP) == 0) w.st(CharacterWork::hitstop, p.ld(CharacterWork::hitstop));
    w.st(CharacterWork::stopkind, p.ld(CharacterWork::stopkind));
  }
  if (links & LINK_HITSTOP) w.st(CharacterWork::hitstop, p.ld(CharacterWork::hitstop));
  if ((p.ld(CharacterWork::status) & STATUS_DAMAGED) && !survives_damage(c, parent)) {
    if (links & LINK_KILL_ON_DAMAGE) w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_DELETE);
    // LINK_DAMAGED is set on every call while the parent stays damaged and is never cleared here.
    links |= LINK_DAMAGED;
    w.st(CharacterWork::linkflags, links);
  }
  // The stored act is compared as 16 bits. Once the acts differ, LINK_ACT_CHANGED stays set even
  // if the parent returns to the old act.
  if (uint16_t(w.ld(CharacterWork::parentact)) != p.ld(CharacterWork::actno)) {
    if (links & LINK_KILL_ON_ACT) w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_DELETE);
    w.st(CharacterWork::linkflags, uint16_t(links | LINK_ACT_CHANGED));
  }
}

void ParentExe_Position(Core& c, uint32_t work) {
  const work_addr parent = c.ld(work, CharacterWork::parent);
  // Only LINK_FOLLOW children move. ParentExe copies timing state but never moves a work.
  if (parent == 0 || (c.ld(work, CharacterWork::linkflags) & LINK_FOLLOW) == 0) return;
  ParentPosLink(c, work, parent);
}

void ParentPosLink(Core& c, uint32_t work, uint32_t other) {
  // The stored offsets are mirrored by the moved work's own `direction`.
  place_at(c, work, other, c.ld(work, CharacterWork::linkx), c.ld(work, CharacterWork::linky), work);
}

// Returns the point's address, or 0 when the parent's image has none and nothing moved.
uint32_t SetParentPosEx(Core& c, uint32_t work) {
  const work_addr parent = c.ld(work, CharacterWork::parent);
  const uint32_t point = Get_GCLEx(c, parent);
  place_at_point(c, work, parent, point);
  return point;
}

int32_t SetParentPosExNo(Core& c, uint32_t work, int32_t n) {
  const work_addr parent = c.ld(work, CharacterWork::parent);
  const uint32_t point = Get_GCLExNo(c, parent, n);
  place_at_point(c, work, parent, point);
  return point != 0 ? 1 : 0;
}

// Only x changes; the offset is mirrored by the parent's facing. For example, x = -5 with the
// parent's direction 1 gives parent posx + 500.
void SetParentPosX(Core& c, uint32_t work, int32_t x) {
  const work_addr parent = c.ld(work, CharacterWork::parent);
  c.st(work, CharacterWork::linkx, int16_t(x));
  c.st(work, CharacterWork::posx, c.ld(parent, CharacterWork::posx) + x * kPixel * mirror(c, parent));
}

void SetParentPosY(Core& c, uint32_t work, int32_t y) {
  const work_addr parent = c.ld(work, CharacterWork::parent);
  c.st(work, CharacterWork::linky, int16_t(y));
  c.st(work, CharacterWork::posy, c.ld(parent, CharacterWork::posy) + y * kPixel);
}

// parentact is not copied, so `other` keeps comparing the parent's act against its own stored act.
void ParentFlagSuccession(Core& c, uint32_t work, uint32_t other) {
  c.st(other, CharacterWork::parent, c.ld(work, CharacterWork::parent));
  c.st(other, CharacterWork::linkflags, c.ld(work, CharacterWork::linkflags));
}

void ObjIndependence(Core& c, uint32_t work) {
  // Only LINK_HITSTOP survives. Without it linkflags become 0, and ParentExe then skips the work
  // entirely.
  c.st(work, CharacterWork::linkflags, uint16_t(c.ld(work, CharacterWork::linkflags) & LINK_HITSTOP));
}

void ObjParentCutOff(Core& c, uint32_t work) {
  // The work stops following but keeps its offsets and its damage and act checks.
  c.st(work, CharacterWork::linkflags, uint16_t(c.ld(work, CharacterWork::linkflags) & ~LINK_FOLLOW));
}

void ExePosByEnemy(Core& c, uint32_t player) {
  auto w = c.record<CharacterWork>(player);
  const player_data_addr data = w.ld(CharacterWork::player);
  const uint32_t by = c.ld(data, PlayerData::posbyenemy);
  // A posbyenemy of 0 means no placement is pending.
  if (by == 0) return;
  auto e = c.record<CharacterWork>(player_of_side(c, w.ld(CharacterWork::side) ^ 1u));
  auto pos = c.record<PosByEnemy>(by);
  const int32_t x = pos.ld(PosByEnemy::x);
  const uint8_t flags = pos.ld(PosByEnemy::flags);
  const uint8_t facing = e.ld(CharacterWork::direction);
  // PosByEnemy x and y are added as positions, without the pixel scale. x is negated when the
  // enemy's direction is 0.
  w.st(CharacterWork::posx, e.ld(CharacterWork::posx) + (facing == 0 ? -x : x));
  w.st(CharacterWork::posy, e.ld(CharacterWork::posy) + pos.ld(PosByEnemy::y));
  w.st(CharacterWork::direction, uint8_t(facing ^ (flags & POSBYENEMY_FACE_AWAY)));
  // Without POSBYENEMY_KEEP the request is cleared, so it applies for one call only.
  if ((flags & POSBYENEMY_KEEP) == 0) c.st(data, PlayerData::posbyenemy, 0u);
}

int32_t DirectionDirectGet(Core& c, uint32_t work) {
  // A work with STATUS_SIDE0 is compared with side 1's player, and any other work with side 0's
  // player. For example, x 100 against the other player's x 300 returns 1, x 300 against 100
  // returns 0, and equal x returns 2.
  const uint32_t side = (c.ld(work, CharacterWork::status) & STATUS_SIDE0) ? 1 : 0;
  const int32_t x = c.ld(work, CharacterWork::posx);
  const int32_t other = c.ld(player_of_side(c, side), CharacterWork::posx);
  if (x < other) return 1;
  return x > other ? 0 : 2;
}

// An act function of a fighter's child object: keeps its parent's alive mark and ends with the
// fight's time stops or the parent's defeat.
void SetBitAlive(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  const work_addr parent = w.ld(CharacterWork::parent);
  const player_data_addr data = c.ld(parent, CharacterWork::player);
  // The alive mark is ORed into the parent's player data on every call, including in the end act.
  c.st(data, PlayerData::objflags, uint8_t(c.ld(data, PlayerData::objflags) | kObjAlive));
  w.st(CharacterWork::actwork, int16_t(w.ld(CharacterWork::actwork) + 1));
  // Once in ACT_BIT_ALIVE_END the object stops checking and only keeps counting.
  if (w.ld(CharacterWork::actno) == ACT_BIT_ALIVE_END) return;
  if (GetBattleTimeStopFlag(c, -1) != 0 || c.ld(parent, CharacterWork::vital) < 1)
    SetActNoNext(c, work, ACT_BIT_ALIVE_END);
}

namespace {
// CORE_FN_AS registers SetBitAlive as an ActFn, and the other entries are registered with CORE_FN.
const core_fn_def kFunctions[] = {
    CORE_FN(ParentFlagSet, 0),        CORE_FN(ParentExe, 0),         CORE_FN(ParentExe_Position, 0),
    CORE_FN(ParentPosLink, 0),        CORE_FN(SetParentPosEx, 0),    CORE_FN(SetParentPosExNo, 0),
    CORE_FN(SetParentPosX, 0),        CORE_FN(SetParentPosY, 0),     CORE_FN(ParentFlagSuccession, 0),
    CORE_FN(ObjIndependence, 0),      CORE_FN(ObjParentCutOff, 0),   CORE_FN(ExePosByEnemy, 0),
    CORE_FN(DirectionDirectGet, 0),   CORE_FN_AS(ActFn, SetBitAlive, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_links = kFunctions;

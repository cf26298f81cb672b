// Body collision and stage bounds.
#include "game/battle/bounds.h"

#include "game/battle/gcl.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/screen.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/round.h"
#include "game/battle/throws.h"

namespace {

// A fighter's body as pushing apart sees it: the extent toward the other fighter, and the vertical
// span (top, bottom) in world units.
struct body {
  int32_t extent;
  int32_t top;
  int32_t bottom;
};

// The body tables give the size by stance; the push box of the current image, when it has one, gives
// the extent instead. `left`: this is the left fighter, its extent reaching right.
body body_of(Core& c, uint32_t work, bool left) {
  auto w = c.record<CharacterWork>(work);
  const uint32_t status = w.ld(CharacterWork::status);
  const uint32_t i = w.ld(CharacterWork::idno);
  const uint32_t tables = core_addr(c, brc_sym_BodyTables);
  int32_t extent = c.ld(tables, BodyTables::stand_extent.at(i));
  int32_t height = c.ld(tables, BodyTables::stand_height.at(i));
  int32_t offset = 0;
  if ((status & STATUS_CROUCH) && !(status & STATUS_FULL_BODY)) {
    extent = c.ld(tables, BodyTables::crouch_extent.at(i));
    height = c.ld(tables, BodyTables::crouch_height.at(i));
  }
  if ((status & STATUS_AIRBORNE) && !(status & STATUS_FULL_BODY)) {
    extent = c.ld(tables, BodyTables::air_extent.at(i));
    height = c.ld(tables, BodyTables::air_height.at(i));
    offset = c.ld(tables, BodyTables::air_offset.at(i));
  }
  const uint32_t box = Get_GCLColli(c, work, GCL_PUSH);
  if (box != 0) {
    // The box is in cell pixels, mirrored with the facing: its far side faces the other fighter.
    const int32_t x = c.ld(box, GclEntry::x);
    const int32_t far = x + int32_t(c.ld(box, GclEntry::width));
    const uint8_t faces_other = left ? 0 : 1;
    extent = w.ld(CharacterWork::direction) == faces_other ? far * 100 : -x * 100;
  }
  const int32_t top = offset - w.ld(CharacterWork::posy);
  return {extent, top, top + height};
}

bool airborne(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0; }

// Whether the right fighter gives way when both stand at an edge.
bool right_moves(Core& c, uint32_t l, uint32_t r) {
  const uint8_t ldir = c.ld(l, CharacterWork::direction);
  if (ldir != c.ld(r, CharacterWork::direction)) {
    const int32_t lx = c.ld(l, CharacterWork::posx);
    return (lx < 0 && ldir == 1) || (lx >= 0 && ldir == 0);
  }
  const bool lair = airborne(c, l);
  if (lair != airborne(c, r)) return !lair;
  return c.ld(c.ld(l, CharacterWork::player), PlayerData::pushorder) < 0 ||
         c.ld(c.ld(r, CharacterWork::player), PlayerData::pushorder) != 0;
}

// Whether the bounds leave the work alone: the camera's flag, a work drawn on the screen itself, or
// a fighter whose state exempts it.
bool bounds_off(Core& c, uint32_t work, int32_t camera_flag) {
  const uint32_t camera = c.ld_u32(core_addr(c, brc_sym_ScreenWork_ptr));
  if (c.ld(camera, ScreenWork::flags) & camera_flag) return true;
  if (c.ld(work, CharacterWork::drawflags) & DRAW_SCREEN) return true;
  return (c.ld(c.ld(work, CharacterWork::player), PlayerData::stateflags) & PLAYER_STATE_NO_BOUNDS) != 0;
}

// Puts the work at x with the edge mark; a work that drags its opponent moves it by the same amount.
void hold_at(Core& c, uint32_t work, int32_t x, uint32_t mark) {
  auto w = c.record<CharacterWork>(work);
  const int32_t moved = x - w.ld(CharacterWork::posx);
  w.st(CharacterWork::posx, x);
  const uint32_t status = w.ld(CharacterWork::status) | mark;
  w.st(CharacterWork::status, status);
  if (status & STATUS_LOCKED) {
    const work_addr enemy = enemy_player(c, work);
    c.st(enemy, CharacterWork::posx, c.ld(enemy, CharacterWork::posx) + moved);
  }
}

}  // namespace

void CharPosCollisionExecute(Core& c) {
  const uint32_t works = player_works(c);
  const work_addr p0 = pool_work(works, 0);
  const work_addr p1 = pool_work(works, 1);
  const bool swapped = c.ld(p1, CharacterWork::posx) < c.ld(p0, CharacterWork::posx);
  const uint32_t l = swapped ? p1 : p0;
  const uint32_t r = swapped ? p0 : p1;
  const body lb = body_of(c, l, true);
  const body rb = body_of(c, r, false);
  const int32_t el = c.ld(l, CharacterWork::posx) + lb.extent;
  const int32_t er = c.ld(r, CharacterWork::posx) - rb.extent;
  SetThrowDist(c, er - el);
  const uint32_t ls = c.ld(l, CharacterWork::status);
  const uint32_t rs = c.ld(r, CharacterWork::status);
  if ((ls | rs) & (STATUS_NO_PUSH | STATUS_LOCKED)) return;
  if (lb.top > rb.bottom || rb.top > lb.bottom || el <= er) return;
  const uint32_t touch = core_addr(c, brc_sym_TouchWord);
  c.st_u32(touch, c.ld_u32(touch) | TOUCH_BODIES);
  const int32_t overlap = lb.extent + rb.extent;
  const bool ledge = (ls & STATUS_EDGE) != 0;
  const bool redge = (rs & STATUS_EDGE) != 0;
  if (!ledge && !redge) {
    const int32_t m = (el + er) / 2;
    c.st(r, CharacterWork::posx, m + rb.extent);
    c.st(l, CharacterWork::posx, m - lb.extent);
    return;
  }
  const bool move_r = ledge && redge ? right_moves(c, l, r) : ledge;
  const uint32_t mover = move_r ? r : l;
  const uint32_t other = move_r ? l : r;
  const int32_t ox = c.ld(other, CharacterWork::posx);
  c.st(mover, CharacterWork::posx, c.ld(mover, CharacterWork::posx) < 0 ? ox + overlap : ox - overlap);
}

void Char2WorldCollision(Core& c, uint32_t work) {
  if (bounds_off(c, work, SCREEN_NO_WORLD_BOUNDS)) return;
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~STATUS_EDGE);
  const int32_t x = c.ld(work, CharacterWork::posx);
  if (x <= -WORLD_EDGE) hold_at(c, work, -WORLD_EDGE, STATUS_EDGE);
  if (x >= WORLD_EDGE) hold_at(c, work, WORLD_EDGE, STATUS_EDGE);
  const int32_t y = c.ld(work, CharacterWork::posy);
  if (y > 0) c.st(work, CharacterWork::posy, 0);
  if (y <= WORLD_CEILING) c.st(work, CharacterWork::posy, WORLD_CEILING);
}

void Char2ScreenCollision(Core& c, uint32_t work) {
  if (bounds_off(c, work, SCREEN_NO_SCREEN_BOUNDS)) return;
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~STATUS_SCREEN_EDGE);
  const uint32_t rect = GetScreenRect(c);
  const int32_t left = c.ld(rect, ScreenRect::left) + SCREEN_MARGIN;
  const int32_t right = c.ld(rect, ScreenRect::left) + c.ld(rect, ScreenRect::width) - SCREEN_MARGIN;
  const int32_t x = c.ld(work, CharacterWork::posx);
  if (x <= left) hold_at(c, work, left, STATUS_SCREEN_EDGE);
  if (x >= right) hold_at(c, work, right, STATUS_SCREEN_EDGE);
}

void CheckHitBack(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  const uint32_t status = w.ld(CharacterWork::status);
  if (w.ld(CharacterWork::hitstop) != 0 || !(status & STATUS_EDGE) || !(status & (STATUS_DAMAGED | STATUS_GUARDING)))
    return;
  const work_addr other = pool_work(player_works(c), w.ld(CharacterWork::side) == 0 ? 1 : 0);
  c.st(other, CharacterWork::pushx, w.ld(CharacterWork::actvalue2));
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(CharPosCollisionExecute, 0), CORE_FN(Char2WorldCollision, 0),
                                  CORE_FN(Char2ScreenCollision, 0), CORE_FN(CheckHitBack, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_bounds = kFunctions;

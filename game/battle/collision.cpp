// The collision passes. Each pass visits the live works in a fixed order, walks their boxes with the
// GCL walk, turns every pair into two temporaries and takes the first pair that overlaps on screen: one
// registration per attacker and pass. Nothing is damaged here; the hit processing of the next field
// reads what the passes leave in the registration words.
#include "game/battle/collision.h"

#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/records/battle.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/draw/staging.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/system/rows/boot.h"

namespace {

constexpr ee_f32 kHundred{0x42C80000};  // 100.0
constexpr int32_t kBallSpin = 16;       // what a struck ball's act word moves by, its sign by the field

// A pass's room below the stack pointer: the two box walks' iterators, the two turned boxes and the
// point of impact.
struct PassScratch : brc_record<PassScratch> {
  static constexpr field<uint32_t> walk_a{0};
  static constexpr field<uint32_t> walk_b{4};
  static constexpr field<GclEntry> box_a{8};
  static constexpr field<GclEntry> box_b{20};
  static constexpr field<ColliPoint> point{32};
  static constexpr uint32_t bytes = 40;
};
BRC_RECORD(PassScratch, walk_a, walk_b, box_a, box_b, point);

// A pass's scratch frame, with the address of its first walk's iterator.
struct pass_room {
  guest_frame frame;
  uint32_t s, walk;
  explicit pass_room(Core& c)
      : frame(c, PassScratch::bytes, false), s(frame.addr()), walk(PassScratch::walk_a.in(frame.addr())) {}
};

// The visiting orders. Players first: the players (0, 1), then the objects in pool order; objects
// first: the objects, then the players (48, 49). On an odd field side 1's player comes before side 0's,
// so neither side wins every tie.
class visit_order {
 public:
  visit_order(Core& c, bool objects_first)
      : players_(player_works(c)),
        objects_(object_works(c)),
        odd_((c.ld_u32(core_addr(c, brc_sym_field_counter)) & 1) != 0),
        objects_first_(objects_first) {}
  uint32_t at(uint32_t i) const {
    uint32_t p = i;
    if (objects_first_) {
      if (i < OBJECT_WORKS) return pool_work(objects_, i);
      p = i - OBJECT_WORKS;
    } else if (i >= PLAYER_WORKS) {
      return pool_work(objects_, i - PLAYER_WORKS);
    }
    return pool_work(players_, odd_ ? p ^ 1 : p);
  }

 private:
  uint32_t players_, objects_;
  bool odd_, objects_first_;
};

bool alive(Core& c, uint32_t w) { return (c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0; }

// The iterators' step: the next live work from the word's index on, 0 after the last.
uint32_t next_live(Core& c, uint32_t iterator, bool objects_first) {
  const visit_order order(c, objects_first);
  for (;;) {
    const uint32_t i = c.ld_u32(iterator);
    if (i >= COLLISION_WORKS) return 0;
    c.st_u32(iterator, i + 1);
    const uint32_t w = order.at(i);
    if (alive(c, w)) return w;
  }
}

bool same_side(Core& c, uint32_t a, uint32_t b) {
  return (c.ld(a, CharacterWork::status) & c.ld(b, CharacterWork::status) & STATUS_SIDES) != 0;
}

bool is_player(Core& c, uint32_t w) { return c.ld(w, CharacterWork::player) != 0; }

attack_bits attack_of(Core& c, uint32_t w) {
  return attack_bits{c.ld(w, CharacterWork::animeflags), c.ld(w, CharacterWork::animeparam)};
}

// A work that follows its parent shares the parent's registrations.
uint32_t followed_parent(Core& c, uint32_t w) {
  if ((c.ld(w, CharacterWork::linkflags) & LINK_FOLLOW) == 0) return 0;
  return c.ld(w, CharacterWork::parent);
}

// Loads the work's current list and tells whether it has a box of the mask.
bool has_box(Core& c, uint32_t w, uint32_t walk, uint32_t mask) {
  GetCollisionTop(c, w);
  c.st_u32(walk, 0);
  return GetColli(c, w, walk, mask) != 0;
}

// The first pair of boxes that overlaps on screen, a's boxes the outer loop, turned into the scratch's
// temporaries; false when none does.
bool first_overlap(Core& c, uint32_t s, uint32_t a, uint32_t mask_a, uint32_t b, uint32_t mask_b) {
  const uint32_t walk_a = PassScratch::walk_a.in(s), walk_b = PassScratch::walk_b.in(s);
  const uint32_t box_a = PassScratch::box_a.in(s), box_b = PassScratch::box_b.in(s);
  c.st_u32(walk_a, 0);
  for (uint32_t ea = GetColli(c, a, walk_a, mask_a); ea != 0; ea = GetColli(c, a, walk_a, mask_a)) {
    CollisionDirectionFilp(c, a, ea, box_a);
    c.st_u32(walk_b, 0);
    for (uint32_t eb = GetColli(c, b, walk_b, mask_b); eb != 0; eb = GetColli(c, b, walk_b, mask_b)) {
      CollisionDirectionFilp(c, b, eb, box_b);
      if (JudgeColliRect(c, a, box_a, b, box_b) != 0) return true;
    }
  }
  return false;
}

// A work that may clash this field: a player neither hit nor hitting nor attacking with a class that
// never clashes; an object only while it follows a parent that is neither; and nothing with its attack
// off.
bool may_clash(Core& c, uint32_t w) {
  auto r = c.record<CharacterWork>(w);
  if (r.ld(CharacterWork::idno) < IDNO_FIRST_OBJECT) {
    if (r.ld(CharacterWork::hitflag) != 0 || r.ld(CharacterWork::damageflag) != 0) return false;
    const uint32_t cls = attack_class(r.ld(CharacterWork::animeflags));
    if (cls == ATTACK_CLASS_AIR || cls == ATTACK_CLASS_GROUND) return false;
  } else {
    if ((r.ld(CharacterWork::linkflags) & LINK_FOLLOW) == 0) return false;
    const work_addr parent = r.ld(CharacterWork::parent);
    if (c.ld(parent, CharacterWork::hitflag) != 0 || c.ld(parent, CharacterWork::damageflag) != 0) return false;
  }
  return (r.ld(CharacterWork::status) & STATUS_NO_ATTACK) == 0;
}

// The attacker's side of a registration: the first of a field clears the slots, then the defender
// takes the first free one and the guard test decides the result (with no slot free it stays a hit).
void register_attacker(Core& c, uint32_t w, uint32_t defender) {
  if (c.ld(w, CharacterWork::hitflag) == 0) HitColliAddrClear(c, w);
  c.st(w, CharacterWork::hitflag, HIT_LANDED);
  for (uint32_t k = 0; k < CharacterWork::hitworks.count; ++k) {
    if (c.ld(w, CharacterWork::hitworks.at(k)) != 0) continue;
    c.st(w, CharacterWork::hitworks.at(k), defender);
    const int32_t result = IsHit(c, w, defender);
    c.st(w, CharacterWork::hitflag, int8_t(result));
    return;
  }
}

// The defender's side: the damage mark, then slot k with the attacker, its attack words and the point
// of impact; the first slot of a field also takes the attacker's hit parameters.
void register_defender(Core& c, uint32_t d, uint32_t attacker, uint8_t mark, int32_t x, int32_t y) {
  c.st(d, CharacterWork::damageflag, mark);
  for (uint32_t k = 0; k < CharacterWork::damageworks.count; ++k) {
    if (c.ld(d, CharacterWork::damageworks.at(k)) != 0) continue;
    c.st(d, CharacterWork::damageworks.at(k), attacker);
    const uint32_t flags = c.ld(attacker, CharacterWork::animeflags);
    c.st(d, CharacterWork::hitrec.at(2 * k), flags);
    const uint32_t param = c.ld(attacker, CharacterWork::animeparam);
    c.st(d, CharacterWork::hitrec.at(2 * k + 1), param);
    c.st(d, CharacterWork::hitpos.at(2 * k), x);
    c.st(d, CharacterWork::hitpos.at(2 * k + 1), y);
    if (k == 0) c.copy(c.ld(d, CharacterWork::damageparam), c.ld(attacker, CharacterWork::hitparam), HitParam::bytes);
    return;
  }
}

// Whether the defender's state lets the attacker's class and restrictions reach it (the hit pass's
// rules before the boxes are compared).
bool may_reach(Core& c, uint32_t attacker, const attack_bits& atk, uint32_t defender) {
  auto d = c.record<CharacterWork>(defender);
  const uint32_t status = d.ld(CharacterWork::status);
  const uint32_t cls = atk.attack_class();
  if (cls == ATTACK_CLASS_NOT_DAMAGED) {
    const int32_t side = c.ld(attacker, CharacterWork::side);
    if (GetBattleTimeStopFlag(c, side) == 0 && (status & STATUS_DAMAGED) != 0) return false;
  } else if (cls == ATTACK_CLASS_GROUND) {
    if ((status & STATUS_AIRBORNE) != 0 || d.ld(CharacterWork::player) == 0) return false;
  }
  if (atk.has(ANIMEFLAG_PLAYER_ONLY)) {
    const player_data_addr data = d.ld(CharacterWork::player);
    if (data == 0) return false;
    if (!atk.has(ANIMEFLAG_ANY_STATE)) {
      if ((status & (STATUS_AIRBORNE | STATUS_NO_PLAYER_ONLY)) != 0) return false;
      if (c.ld(data, PlayerData::throwguard) != 0) return false;
    }
  }
  const bool attacker_is_player = is_player(c, attacker);
  if ((status & STATUS_LOCKED) != 0 && !attacker_is_player) return false;
  if (GetBattleTimeStopFlag(c, d.ld(CharacterWork::side)) != 0) {
    if (attacker_is_player || !atk.attr(ATTR_IN_TIME_STOP)) return false;
  } else if (attacker_is_player) {
    return true;
  }
  return !(atk.attr(ATTR_NO_TIME_STOP) && GetBattleTimeStopFlag(c, -1) != 0);
}

}  // namespace

uint32_t GetChar(Core& c, uint32_t iterator) { return next_live(c, iterator, false); }

uint32_t GetCharObjPriority(Core& c, uint32_t iterator) { return next_live(c, iterator, true); }

int32_t IsBattleDecision(Core& c) { return int32_t(c.ld_u32(core_addr(c, brc_sym_ResultFlag)) & RESULT_DECIDED); }

int32_t IsSpJudjeFlag(Core&, uint32_t animeflags, uint32_t value) { return (animeflags & ANIMEFLAG_CLASS) == value; }

void CollisionExecute(Core& c) {
  SousaiCollisionExecute(c, 1);  // clash-first attacks clash before anything can hit
  ObjCollisionExecute(c, 0);
  ObjCollisionExecute(c, 1);
  BallCollisionExecute(c);
  SousaiCollisionExecute(c, 0);  // what neither hit nor clashed may still clash
}

void SousaiCollisionExecute(Core& c, int32_t mode) {
  const pass_room room(c);
  const uint32_t s = room.s, walk = room.walk;
  const visit_order order(c, false);
  for (uint32_t i = 0; i < COLLISION_WORKS; ++i) {
    const uint32_t w1 = order.at(i);
    if (!alive(c, w1) || !may_clash(c, w1) || !has_box(c, w1, walk, GCL_ATTACK)) continue;
    for (uint32_t j = 0; j < COLLISION_WORKS; ++j) {
      const uint32_t w2 = order.at(j);
      if (w2 == w1 || !alive(c, w2) || same_side(c, w1, w2) || !may_clash(c, w2)) continue;
      if (!has_box(c, w2, walk, GCL_ATTACK)) continue;
      if (mode == 1 && !(attack_of(c, w1).clash_first() && attack_of(c, w2).clash_first())) continue;
      if (first_overlap(c, s, w1, GCL_ATTACK, w2, GCL_ATTACK)) {
        SetColliSousaiFlag(c, w1, PassScratch::box_a.in(s), w2, PassScratch::box_b.in(s));
        break;
      }
    }
  }
}

void SetColliSousaiFlag(Core& c, uint32_t a, uint32_t box_a, uint32_t b, uint32_t box_b) {
  const uint32_t parent_a = followed_parent(c, a);
  const uint32_t parent_b = followed_parent(c, b);
  HitColliAddrClear(c, a);
  if (parent_a != 0) HitColliAddrClear(c, parent_a);
  HitColliAddrClear(c, b);
  if (parent_b != 0) HitColliAddrClear(c, parent_b);
  c.st(a, CharacterWork::hitworks.at(0), b);
  c.st(a, CharacterWork::hitflag, HIT_CLASHED);
  c.st(b, CharacterWork::hitworks.at(0), a);
  c.st(b, CharacterWork::hitflag, HIT_CLASHED);
  if (parent_a != 0) c.st(parent_a, CharacterWork::hitflag, HIT_CLASHED);
  if (parent_b != 0) c.st(parent_b, CharacterWork::hitflag, HIT_CLASHED);

  guest_frame block(c, EffectCreateParam::bytes, true);
  guest_frame point(c, ColliPoint::bytes, false);
  GetHitPos(c, point.addr(), a, box_a, b, box_b);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT));
  c.st(block.addr(), EffectCreateParam::x, c.ld(point.addr(), ColliPoint::x));
  c.st(block.addr(), EffectCreateParam::y, c.ld(point.addr(), ColliPoint::y));
  EffectCreate(c, a, EFFECT_CLASH, block.addr());
  EffectCreate_ActNo(c, a, EFFECT_CLASH, block.addr(), 1);
}

void ObjCollisionExecute(Core& c, int32_t mode) {
  const pass_room room(c);
  const uint32_t s = room.s, walk = room.walk;
  const visit_order attackers(c, false);
  const visit_order defenders(c, true);
  for (uint32_t i = 0; i < COLLISION_WORKS; ++i) {
    const uint32_t w1 = attackers.at(i);
    if (!alive(c, w1)) continue;
    const attack_bits atk = attack_of(c, w1);
    const bool air_class = atk.attack_class() == ATTACK_CLASS_AIR;
    if (mode == 1 ? !air_class || c.ld(w1, CharacterWork::damageflag) != 0 : air_class) continue;
    if ((c.ld(w1, CharacterWork::status) & STATUS_NO_ATTACK) != 0) continue;
    const int8_t hitflag = c.ld(w1, CharacterWork::hitflag);
    if (hitflag == HIT_CLASHED || !has_box(c, w1, walk, GCL_ATTACK)) continue;
    const uint32_t h = atk.interplay();
    if (hitflag != 0 && h != 0) continue;
    for (uint32_t j = 0; j < COLLISION_WORKS; ++j) {
      const uint32_t w2 = defenders.at(j);
      if (w2 == w1 || !alive(c, w2) || same_side(c, w1, w2)) continue;
      if (CheckColliDamOverFlow(c, w2) != 0) continue;
      const uint32_t status = c.ld(w2, CharacterWork::status);
      if (mode == 1 && (status & STATUS_AIRBORNE) == 0) continue;
      if (!may_reach(c, w1, atk, w2)) continue;
      const uint32_t v = attack_of(c, w2).interplay();
      bool swapped = false;
      uint32_t mask = GCL_DAMAGE;
      if (h != 0 && v == 1) {
        if ((status & STATUS_NO_ATTACK) != 0) continue;
        mask = GCL_ATTACK;
        swapped = h >= 2;  // the defender's attack meets this one as the attacker
      } else if (h != 0 && v == 2) {
        continue;
      } else if ((status & (STATUS_NO_HIT | STATUS_WIN)) != 0) {
        continue;
      }
      GetCollisionTop(c, w2);
      if (swapped) {
        if (!first_overlap(c, s, w2, GCL_ATTACK, w1, GCL_ATTACK)) continue;
        SetColliHitFlag(c, w2, PassScratch::box_a.in(s), w1, PassScratch::box_b.in(s), 1);
      } else {
        if (!first_overlap(c, s, w1, GCL_ATTACK, w2, mask)) continue;
        SetColliHitFlag(c, w1, PassScratch::box_a.in(s), w2, PassScratch::box_b.in(s), 0);
      }
      break;
    }
  }
}

void SetColliHitFlag(Core& c, uint32_t attacker, uint32_t box_a, uint32_t defender, uint32_t box_d, int32_t swap) {
  const attack_bits atk = attack_of(c, attacker);
  const bool object = !is_player(c, attacker);
  const player_data_addr data = c.ld(defender, CharacterWork::player);
  // A defender that reflects turns a reflectable object to its own side and back the way it came.
  if (data != 0 && (c.ld(data, PlayerData::stateflags) & PLAYER_STATE_REFLECTS) != 0 && object &&
      atk.attr(ATTR_REFLECTABLE)) {
    auto a = c.record<CharacterWork>(attacker);
    const uint32_t sides = c.ld(defender, CharacterWork::status) & STATUS_SIDES;
    a.st(CharacterWork::status, (a.ld(CharacterWork::status) & ~STATUS_SIDES) | sides);
    a.st(CharacterWork::xspeed, -a.ld(CharacterWork::xspeed));
    a.st(CharacterWork::direction, uint8_t(a.ld(CharacterWork::direction) ^ 1));
    return;
  }
  if (object && atk.attr(ATTR_ABSORBABLE)) {
    if (data == 0) return;
    c.st(data, PlayerData::fxtime, ABSORB_MARK_TIME);
    c.st(attacker, CharacterWork::hitflag, HIT_LANDED);
    return;
  }

  // A parent the attacker follows shares its hits.
  register_attacker(c, attacker, defender);
  const uint32_t parent = followed_parent(c, attacker);
  if (parent != 0) register_attacker(c, parent, defender);
  if (swap != 0) return;

  const uint32_t d_parent = followed_parent(c, defender);
  if (c.ld(defender, CharacterWork::damageflag) == 0) DamColliAddrClear(c, defender);
  if (d_parent != 0 && c.ld(d_parent, CharacterWork::damageflag) == 0) DamColliAddrClear(c, d_parent);
  guest_frame point(c, ColliPoint::bytes, false);
  GetHitPos(c, point.addr(), attacker, box_a, defender, box_d);
  const int32_t x = c.ld(point.addr(), ColliPoint::x);
  const int32_t y = c.ld(point.addr(), ColliPoint::y);
  const uint8_t mark = atk.attack_class() == ATTACK_CLASS_AIR ? DAMAGE_HIT_AIR : DAMAGE_HIT;
  register_defender(c, defender, attacker, mark, x, y);
  if (d_parent != 0) register_defender(c, d_parent, attacker, mark, x, y);
}

int32_t IsHit(Core& c, uint32_t attacker, uint32_t defender) {
  const uint32_t w = c.ld(attacker, CharacterWork::animeflags);
  uint16_t f = c.ld(defender, CharacterWork::guardflags);
  if ((w & ANIMEFLAG_CLEARS_PERFECT) != 0) {
    f = uint16_t(f & ~GUARD_PERFECT);
    c.st(defender, CharacterWork::guardflags, f);
  }
  const player_data_addr data = c.ld(defender, CharacterWork::player);
  const bool breaks = attack_class(w) == ATTACK_CLASS_GUARD_BREAK;
  if ((f & (GUARD_NOT_OBJECTS | GUARD_KEEP_VS_BREAK)) == 0 && breaks) {
    if (data == 0) return HIT_BLOCKED;
    if (c.ld(data, PlayerData::fxtime) != 0) {
      f = uint16_t(f & GUARD_ABSORB_KEPT);
      c.st(defender, CharacterWork::guardflags, f);
    }
  }
  if (data == 0) return HIT_BLOCKED;
  if (!((f & GUARD_NOT_OBJECTS) != 0 && !is_player(c, attacker))) {
    if ((f & (GUARD_BLOCKS_TYPE12 | GUARD_PERFECT)) == (GUARD_BLOCKS_TYPE12 | GUARD_PERFECT)) return HIT_BLOCKED;
    if ((f & GUARD_ALL) != 0 && (w & ANIMEFLAG_PIERCE) == 0) return HIT_BLOCKED;
    if ((w & ANIMEFLAG_TYPE10) != 0 && (f & GUARD_BLOCKS_TYPE10) != 0) return HIT_BLOCKED;
    if ((w & ANIMEFLAG_TYPE11) != 0 && (f & GUARD_BLOCKS_TYPE11) != 0) return HIT_BLOCKED;
    if ((w & ANIMEFLAG_TYPE12) != 0 && (f & GUARD_BLOCKS_TYPE12) != 0) return HIT_BLOCKED;
  }
  if ((w & ANIMEFLAG_STOPS_TIME) != 0) {
    if (IsBattleDecision(c) != 0) return HIT_BLOCKED;
    SetBattleTimeStopFlag(c, c.ld(attacker, CharacterWork::side));
  }
  if (breaks) c.st(data, PlayerData::fxtime, uint8_t(0));
  return HIT_LANDED;
}

void BallCollisionExecute(Core& c) {
  const pass_room room(c);
  const uint32_t s = room.s, walk = room.walk;
  const visit_order order(c, false);
  for (uint32_t i = 0; i < COLLISION_WORKS; ++i) {
    const uint32_t w1 = order.at(i);
    if (!alive(c, w1) || (c.ld(w1, CharacterWork::attackflags) & ATTACK_BALL) == 0) continue;
    if (!has_box(c, w1, walk, GCL_ATTACK)) continue;
    const uint32_t ball_side = c.ld(w1, CharacterWork::status) & STATUS_SIDES;
    for (uint32_t j = 0; j < COLLISION_WORKS; ++j) {
      const uint32_t w2 = order.at(j);
      if (w2 == w1 || !alive(c, w2)) continue;
      // Only works of the ball's own side, or of none, strike it.
      const uint32_t side = c.ld(w2, CharacterWork::status) & STATUS_SIDES;
      if ((ball_side == STATUS_SIDE0 && side == STATUS_SIDE1) || (ball_side == STATUS_SIDE1 && side == STATUS_SIDE0))
        continue;
      if ((c.ld(w2, CharacterWork::attackflags) & ATTACK_STRIKES_BALLS) == 0) continue;
      if (!has_box(c, w2, walk, GCL_ATTACK)) continue;
      if (!first_overlap(c, s, w1, GCL_DAMAGE, w2, GCL_ATTACK)) continue;
      SetBallHitFlag(c, w1, PassScratch::box_a.in(s), w2, PassScratch::box_b.in(s));
      break;
    }
  }
}

void SetBallHitFlag(Core& c, uint32_t ball, uint32_t box_ball, uint32_t striker, uint32_t box_striker) {
  HitColliAddrClear(c, ball);
  c.st(ball, CharacterWork::damageflag, DAMAGE_BALL_STRUCK);
  if (c.ld(striker, CharacterWork::idno) == 34 && c.ld(striker, CharacterWork::actno) == 27)
    c.st(striker, CharacterWork::hitflag, HIT_BALL_STRIKER);
  guest_frame point(c, ColliPoint::bytes, false);
  GetHitPos(c, point.addr(), ball, box_ball, striker, box_striker);
  c.st(ball, CharacterWork::hitpos.at(4), c.ld(point.addr(), ColliPoint::x));
  c.st(ball, CharacterWork::hitpos.at(5), c.ld(point.addr(), ColliPoint::y));
  const player_data_addr data = c.ld(striker, CharacterWork::player);
  if (data == 0) {
    // An object's strike: the spin moves between the two act words, its sign by the field's parity,
    // and the ball takes the striker's speed in pixels.
    const bool odd = (c.ld_u32(core_addr(c, brc_sym_field_counter)) & 1) != 0;
    const int32_t d = odd ? kBallSpin : -kBallSpin;
    const int16_t spin = c.ld(striker, CharacterWork::actwork);
    c.st(ball, CharacterWork::actwork, int16_t(spin + d));
    c.st(striker, CharacterWork::actwork, int16_t(spin - d));
    const int32_t xs = c.ld(striker, CharacterWork::xspeed);
    const int32_t ys = c.ld(striker, CharacterWork::yspeed);
    const ee_f32 root = nlSqrt(c, ee_fpu_cvt_s_w(xs * xs + ys * ys));
    c.st(ball, CharacterWork::vital, int16_t(uint16_t(ee_fpu_cvt_w_s(root / kHundred))));
  } else {
    c.st(ball, CharacterWork::actwork, int16_t(c.ld(data, PlayerData::chr_byte)));
    c.st(ball, CharacterWork::vital, int16_t(c.ld(data, PlayerData::chr_byte3)));
    c.st(ball, CharacterWork::cancelflags, uint32_t(c.ld(data, PlayerData::chr_byte4)));
  }
  c.st(ball, CharacterWork::direction, c.ld(striker, CharacterWork::direction));
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(CollisionExecute, 0),      CORE_FN(SousaiCollisionExecute, 0), CORE_FN(ObjCollisionExecute, 0),
    CORE_FN(BallCollisionExecute, 0),  CORE_FN(SetColliSousaiFlag, 0),     CORE_FN(SetColliHitFlag, 0),
    CORE_FN(IsHit, 0),                 CORE_FN(SetBallHitFlag, 0),         CORE_FN(GetChar, 0),
    CORE_FN(GetCharObjPriority, 0),    CORE_FN(IsBattleDecision, 0),       CORE_FN(IsSpJudjeFlag, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_collision = kFunctions;

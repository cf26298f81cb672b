// The collision passes, proved by the registration words they leave in the works, the effects a
// clash makes and the round words a hit changes.
#include "game/battle/collision.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/records/battle.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/runtime/frame.h"
#include "game/system/rows/boot.h"

namespace collision_test {

using battle_kit::fight;
using box = fight::box;

// Both players' boxes cover 20 x 50 pixels from their position; the players stand 10 pixels apart,
// so any box of one overlaps any of the other's.
constexpr box kBody{0, -50, 20, 50, fight::kDamageBox};
// An attack box on the same rectangle as kBody, so a player carrying it overlaps the other
// player's body by the 10 pixels the two stand apart.
constexpr box kFist{0, -50, 20, 50, fight::kAttackBox};
// A body that meets nothing the tests place: a player given only this neither takes nor gives a
// hit, which leaves its objects to do the colliding.
constexpr box kFar{200, -50, 20, 50, fight::kDamageBox};  // 190 pixels away from the other player
// The middle of the overlap of two such boxes at posx 0 and 1,000: x 1,000..2,000, y -5,000..0.
constexpr int32_t kImpactX = 1500;
// Each expected impact point is the midpoint of the overlap rectangle, in hundredths of a pixel: x
// (1000 + 2000) / 2 = 1500, y (-5000 + 0) / 2 = -2500.
constexpr int32_t kImpactY = -2500;

// The players on their sides, 10 pixels apart, both facing left so that no box is mirrored.
void stand(fight& g) {
  for (uint32_t s = 0; s < 2; ++s) {
    // The side bits in status are what decide which works count as friend or foe in the passes.
    g.status(s, s == 0 ? STATUS_SIDE0 : STATUS_SIDE1);
    // The side byte is kept in step with the status bits, so both the status and the work's own
    // byte name the same side.
    g.c.st(fight::player(s), CharacterWork::side, uint8_t(s));
    // Positions are in hundredths of a pixel: 1000 puts side 1's player 10 pixels right of side
    // 0's.
    g.place(s, s == 0 ? 0 : 1000);
    // Facing 0 leaves every box as written, so the box offsets in the tests read directly as
    // positions.
    g.face(s, 0);
  }
  // An even field: GetChar visits side 0's player before side 1's.
  g.c.st_u32(core_addr(g.c, brc_sym_field_counter), 0);
}

// A ball: object i of side `side`, 10 pixels right of side 0's player, with a body and a fist.
uint32_t ball_at(fight& g, uint32_t i, uint8_t side) {
  // The second argument is the object's kind, the third its side.
  const uint32_t ball = g.make_object(i, 70, side);
  // The same spot as side 1's player, so with kBody and kFist it overlaps both players' boxes.
  g.at(ball, 1000);
  g.boxes(ball, {kBody, kFist});
  // The ATTACK_BALL bit is what makes BallCollisionExecute treat the work as a ball.
  g.c.st(ball, CharacterWork::attackflags, ATTACK_BALL);
  return ball;
}

class Collision : public ::testing::Test {
 protected:
  // Every test begins with both players placed, facing left and on field 0.
  void SetUp() override { stand(f); }
  // Only the field counter's parity is read by the tests: odd fields put side 1's player first.
  void field(uint32_t n) { c.st_u32(core_addr(c, brc_sym_field_counter), n); }
  int8_t hitflag(uint32_t w) { return c.ld(w, CharacterWork::hitflag); }
  uint8_t damageflag(uint32_t w) { return c.ld(w, CharacterWork::damageflag); }
  uint32_t hitwork(uint32_t w, uint32_t k) { return c.ld(w, CharacterWork::hitworks.at(k)); }
  uint32_t damagework(uint32_t w, uint32_t k) { return c.ld(w, CharacterWork::damageworks.at(k)); }
  // The points are (x, y) pairs: entries 0 and 1 hold a hit's impact, entries 4 and 5 a ball
  // strike's.
  int32_t hitpos(uint32_t w, uint32_t i) { return c.ld(w, CharacterWork::hitpos.at(i)); }
  // The attribute copies come in pairs as well: entry 0 takes the attacker's flags and entry 1 its
  // parameter word, both as given to fight::attack.
  uint32_t hitrec(uint32_t w, uint32_t i) { return c.ld(w, CharacterWork::hitrec.at(i)); }
  // The live effects of a kind, in pool order.
  std::vector<uint32_t> effects(uint16_t idno) {
    std::vector<uint32_t> out;
    for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS))
      if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && c.ld(w, CharacterWork::idno) == idno) out.push_back(w);
    return out;
  }

  fight f;
  // Declared after f, so it binds to a fight already constructed; members are initialised in
  // declaration order.
  Core& c = f.c;
  const uint32_t p0 = fight::player(0);
  const uint32_t p1 = fight::player(1);
};

TEST_F(Collision, TheIteratorsVisitLiveWorksWithThePlayersSwappedOnOddFields) {
  // Objects 0, 3 and 47, one of each side tag; the dead object 1 is never visited.
  f.make_object(0, 40, 0);
  f.make_object(3, 40, 1);
  f.make_object(47, 40, 2);
  c.st(fight::object(1), CharacterWork::status, 0u);  // dead
  const uint32_t o0 = fight::object(0), o3 = fight::object(3), o47 = fight::object(47);
  struct Case {
    uint32_t field;
    bool objects_first;
    std::vector<uint32_t> want;
  } cases[] = {
      {0, false, {p0, p1, o0, o3, o47}},
      {1, false, {p1, p0, o0, o3, o47}},
      {2, true, {o0, o3, o47, p0, p1}},
      {7, true, {o0, o3, o47, p1, p0}},
  };
  // A scratch guest word holding the iterator's index, which each call advances.
  const uint32_t it = 0x8F0000;
  for (const Case& k : cases) {
    field(k.field);
    c.st_u32(it, 0);
    std::vector<uint32_t> got;
    // The cap of 60 is above the 50 works, so an iterator that never returns 0 still ends the loop
    // and fails the comparison.
    for (int n = 0; n < 60; ++n) {
      const uint32_t w = k.objects_first ? GetCharObjPriority(c, it) : GetChar(c, it);
      if (w == 0) break;
      got.push_back(w);
    }
    EXPECT_EQ(got, k.want) << "field " << k.field;
    // The index is left equal to the number of works rather than wrapped, so further calls keep
    // returning 0.
    EXPECT_EQ(c.ld_u32(it), COLLISION_WORKS) << "the word stops after the last index";
    EXPECT_EQ(k.objects_first ? GetCharObjPriority(c, it) : GetChar(c, it), 0u) << "and stays at the end";
  }
  // From the last index: the last work, then nothing.
  c.st_u32(it, COLLISION_WORKS - 1);
  EXPECT_EQ(GetChar(c, it), o47);
  EXPECT_EQ(GetChar(c, it), 0u);
  c.st_u32(it, COLLISION_WORKS - 1);
  field(0);
  // In objects-first order the objects fill indices 0..47 and the players 48 and 49; on an even
  // field p0 is 48 and p1 is 49.
  EXPECT_EQ(GetCharObjPriority(c, it), p1);
}

TEST_F(Collision, AnObjectWithinReachOfBothPlayersIsTheFieldsFirstPlayers) {
  // A target of no side between the players, 5 pixels from each; each player's hit parameters are
  // bytes of their own.
  for (uint32_t parity : {0u, 1u}) {
    // A fresh fight for each parity, so nothing registered on one field carries into the other.
    fight g;
    Core& gc = g.c;
    stand(g);
    for (uint32_t s = 0; s < 2; ++s) {
      g.boxes(fight::player(s), {kFist});
      // The flags and parameter word differ per side, so the target's attribute copies show which
      // player registered.
      g.attack(fight::player(s), 0x100 + s, 0x200 + s);
      // Distinct hit parameter bytes per work, so the copied damage parameters can be traced to
      // their source.
      g.params(fight::player(s), s);
    }
    gc.st_u32(core_addr(gc, brc_sym_field_counter), parity);
    const uint32_t target = g.make_object(2, 40, 2);
    // At 5 pixels its body spans 5..25, meeting side 0's fist (0..20) and side 1's (10..30).
    g.at(target, 500);
    g.boxes(target, {kBody});
    g.params(target, 5);
    // A dead object in front of it in the pool, with the same box, takes nothing.
    const uint32_t dead = g.make_object(0, 40, 2);
    g.at(dead, 500);
    g.boxes(dead, {kBody});
    gc.st(dead, CharacterWork::status, 0u);

    CollisionExecute(gc);

    // The field's first player takes slot 0; once the target is damaged with a slot filled, the
    // second passes it by.
    const uint32_t first = fight::player(parity), second = fight::player(1 - parity);
    EXPECT_EQ(gc.ld(target, CharacterWork::damageflag), DAMAGE_HIT);
    EXPECT_EQ(gc.ld(target, CharacterWork::damageworks.at(0)), first) << parity;
    EXPECT_EQ(gc.ld(target, CharacterWork::damageworks.at(1)), 0u) << parity;
    // The second attacker records nothing at all, not even an empty hit.
    EXPECT_EQ(gc.ld(second, CharacterWork::hitworks.at(0)), 0u) << parity;
    // The impact of the first player's box against the target's: side 0's spans x 0..2,000, side
    // 1's 1,000..3,000, the target's 500..2,500.
    EXPECT_EQ(gc.ld(target, CharacterWork::hitpos.at(0)), parity == 0 ? 1250 : 1750);
    EXPECT_EQ(gc.ld(target, CharacterWork::hitpos.at(1)), kImpactY);
    EXPECT_EQ(gc.ld(target, CharacterWork::hitrec.at(0)), 0x100 + parity);
    EXPECT_EQ(gc.ld(target, CharacterWork::hitrec.at(1)), 0x200 + parity);
    EXPECT_EQ(battle_kit::bytes(gc, gc.ld(target, CharacterWork::damageparam), HitParam::bytes),
              battle_kit::bytes(gc, gc.ld(first, CharacterWork::hitparam), HitParam::bytes))
        << "the first attacker's parameters";
    EXPECT_EQ(gc.ld(first, CharacterWork::hitworks.at(0)), target);
    // The registration still happens: IsHit's verdict only goes into the attacker's hitflag.
    EXPECT_EQ(gc.ld(first, CharacterWork::hitflag), HIT_BLOCKED) << "an object is not a player";
    EXPECT_EQ(gc.ld(dead, CharacterWork::damageflag), 0);
  }
}

TEST_F(Collision, AttacksTakeAttackBoxesAndReachDamageBoxesOnly) {
  // Side 0's single box of one kind against side 1's single box of another; the extra box (when
  // given) comes after the image's entries.
  struct Case {
    uint32_t attack_kind, damage_kind;
    bool extra;
    bool hit;
  } cases[] = {
      {fight::kAttackBox, fight::kDamageBox, false, true},
      {fight::kZeroBox, fight::kDamageBox, false, true},
      {fight::kBothBox, fight::kBothBox, false, true},
      {0x301, fight::kDamageBox, false, true},  // a marker's byte above the low one counts for nothing
      {fight::kAttackBox, fight::kZeroBox, false, false},
      {fight::kAttackBox, fight::kAttackBox, false, false},
      {fight::kDamageBox, fight::kDamageBox, false, false},
      {fight::kMarker, fight::kDamageBox, false, false},
      {0x103, fight::kDamageBox, false, false},
      {fight::kAttackBox, fight::kMarkerSecond, false, false},
      {fight::kPushBox, fight::kDamageBox, false, false},
      {fight::kExtraPoint, fight::kDamageBox, false, false},
      {fight::kDamageBox, fight::kDamageBox, true, true},  // the extra attack box reaches
  };
  for (const Case& k : cases) {
    fight g;
    Core& gc = g.c;
    stand(g);
    // A box is {x, y, width, height, kind} in pixels from the work's position.
    g.boxes(p0, {{0, -50, 20, 50, k.attack_kind}});
    g.boxes(p1, {{0, -50, 20, 50, k.damage_kind}});
    // The extra box is added after the image's own entries, so it is met only after them.
    if (k.extra) g.extra_box(p0, 0, kFist);
    CollisionExecute(gc);
    EXPECT_EQ(gc.ld(p1, CharacterWork::damageworks.at(0)), k.hit ? p0 : 0u)
        << std::hex << k.attack_kind << " against " << k.damage_kind;
  }
}

// A single fist meets two damage boxes; only the first defender found takes the hit.
TEST_F(Collision, ObjectsComeBeforeThePlayersAsDefenders) {
  // Side 0's fist reaches side 1's body and a side-1 object's body at once: the object takes it.
  f.boxes(p0, {kFist});
  f.boxes(p1, {kBody});
  const uint32_t o = f.make_object(5, 40, 1);
  f.at(o, 1000);
  f.boxes(o, {kBody});
  CollisionExecute(c);
  EXPECT_EQ(damagework(o, 0), p0);
  EXPECT_EQ(damageflag(p1), 0);
  EXPECT_EQ(hitwork(p0, 0), o);
  // The attacker's second slot stays empty, showing the player's body was never reached.
  EXPECT_EQ(hitwork(p0, 1), 0u);
}

TEST_F(Collision, ClashFirstAttacksClashBeforeTheyCanHit) {
  // Both fists overlap each other and each other's bodies.
  struct Case {
    const char* what;
    uint32_t param0, param1;
    // Attack flags for side 0; the class sits in bits 27 and up.
    uint32_t flags0 = 0;
    bool clash;
  } cases[] = {
      {"both clash first", ANIMEPARAM_CLASH_FIRST, ANIMEPARAM_CLASH_FIRST, 0, true},
      {"one clashes first: the hits come first", ANIMEPARAM_CLASH_FIRST, 0, 0, false},
      {"neither", 0, 0, 0, false},
      {"an airborne-only attack never clashes", ANIMEPARAM_CLASH_FIRST, ANIMEPARAM_CLASH_FIRST,
       ATTACK_CLASS_AIR << 27, false},
      {"a ground-only attack never clashes", ANIMEPARAM_CLASH_FIRST, ANIMEPARAM_CLASH_FIRST,
       ATTACK_CLASS_GROUND << 27, false},
  };
  for (const Case& k : cases) {
    fight g;
    Core& gc = g.c;
    stand(g);
    for (uint32_t s = 0; s < 2; ++s) {
      // A fist and a body each, so every case can either clash or hit.
      g.boxes(fight::player(s), {kFist, kBody});
      g.params(fight::player(s), s);
    }
    g.attack(p0, k.flags0, k.param0);
    g.attack(p1, 0, k.param1);
    CollisionExecute(gc);
    // Every effect of the clash kind is counted, live or not, so no stray spark is missed.
    const std::vector<uint32_t> sparks = [&] {
      std::vector<uint32_t> out;
      for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS))
        if (gc.ld(w, CharacterWork::idno) == EFFECT_CLASH) out.push_back(w);
      return out;
    }();
    if (k.clash) {
      EXPECT_EQ(gc.ld(p0, CharacterWork::hitflag), HIT_CLASHED) << k.what;
      EXPECT_EQ(gc.ld(p1, CharacterWork::hitflag), HIT_CLASHED) << k.what;
      EXPECT_EQ(gc.ld(p0, CharacterWork::hitworks.at(0)), p1);
      EXPECT_EQ(gc.ld(p1, CharacterWork::hitworks.at(0)), p0);
      EXPECT_EQ(gc.ld(p0, CharacterWork::damageflag), 0) << k.what << ": no hit";
      EXPECT_EQ(gc.ld(p1, CharacterWork::damageflag), 0) << k.what << ": no hit";
      // Both sparks belong to side 0's player and sit at the impact point, created in act order 0
      // then 1.
      ASSERT_EQ(sparks.size(), 2u) << k.what;
      for (uint32_t w : sparks) {
        EXPECT_EQ(gc.ld(w, CharacterWork::parent), p0);
        EXPECT_EQ(gc.ld(w, CharacterWork::posx), kImpactX);
        EXPECT_EQ(gc.ld(w, CharacterWork::posy), kImpactY);
      }
      EXPECT_EQ(gc.ld(sparks[0], CharacterWork::actno), 0) << "its first act";
      EXPECT_EQ(gc.ld(sparks[1], CharacterWork::actno), 1);
    } else {
      EXPECT_NE(gc.ld(p0, CharacterWork::hitflag), HIT_CLASHED) << k.what;
      EXPECT_NE(gc.ld(p1, CharacterWork::hitflag), HIT_CLASHED) << k.what;
      EXPECT_TRUE(sparks.empty()) << k.what;
    }
  }
}

TEST_F(Collision, FollowingObjectsClashForTheirParents) {
  // Each player's clash-first object follows it; the players have only bodies, far from the fists.
  uint32_t objects[2];
  for (uint32_t s = 0; s < 2; ++s) {
    f.boxes(fight::player(s), {kFar});
    // Arguments after the side name the parent and the link; LINK_FOLLOW ties the object to its
    // player.
    objects[s] = f.make_object(s, 50, uint8_t(s), fight::player(s), LINK_FOLLOW);
    f.at(objects[s], s == 0 ? 0 : 1000);
    f.boxes(objects[s], {kFist});
    f.attack(objects[s], 0, ANIMEPARAM_CLASH_FIRST);
    // A stale value in the parent's second slot, to show the clash clears it.
    c.st(fight::player(s), CharacterWork::hitworks.at(1), 0xBAD0u);  // cleared by the clash
  }
  // An object that does not follow clashes with nothing.
  const uint32_t loose = f.make_object(7, 50, 1, p1, 0);
  f.at(loose, 500);
  f.boxes(loose, {kFist});
  f.attack(loose, 0, ANIMEPARAM_CLASH_FIRST);

  // Mode 1 runs only clash-first attacks.
  SousaiCollisionExecute(c, 1);
  EXPECT_EQ(hitflag(objects[0]), HIT_CLASHED);
  EXPECT_EQ(hitflag(objects[1]), HIT_CLASHED);
  EXPECT_EQ(hitwork(objects[0], 0), objects[1]);
  EXPECT_EQ(hitwork(objects[1], 0), objects[0]);
  for (uint32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(hitflag(fight::player(s)), HIT_CLASHED) << s;
    EXPECT_EQ(hitwork(fight::player(s), 0), 0u) << "a parent takes only the mark";
    EXPECT_EQ(hitwork(fight::player(s), 1), 0u);
  }
  EXPECT_EQ(hitflag(loose), 0);
  // One clash makes two sparks; the loose object added none.
  EXPECT_EQ(effects(uint16_t(EFFECT_CLASH)).size(), 2u);

  // With the parents marked, their objects clash no more.
  c.st(objects[0], CharacterWork::hitflag, int8_t(0));
  c.st(objects[1], CharacterWork::hitflag, int8_t(0));
  SousaiCollisionExecute(c, 0);
  EXPECT_EQ(hitflag(objects[0]), 0);
  EXPECT_EQ(effects(uint16_t(EFFECT_CLASH)).size(), 2u);
}

// One attacker (side 0's player or a side-0 object) against side 1's player; each case sets the
// words its rule reads and says what the defender is left with.
TEST_F(Collision, TheHitRules) {
  enum Who { kPlayer, kObject };
  // kSwapped means the defender's attack was registered in the attacker's place.
  enum Outcome { kNone, kHit, kHitAir, kSwapped };
  struct Case {
    const char* what;
    Who attacker;
    uint32_t flags, param;
    // Called after the defaults are set, so it can override any of them.
    std::function<void(fight&, uint32_t attacker)> set;
    Outcome want;
  };
  const auto defender_status = [](uint32_t bits) {
    return [bits](fight& g, uint32_t) { g.status(1, bits); };
  };
  const auto none = [](fight&, uint32_t) {};
  // The attack class occupies bits 27 and up of the attack flags.
  const uint32_t air = ATTACK_CLASS_AIR << 27, ground = ATTACK_CLASS_GROUND << 27;
  const uint32_t not_damaged = ATTACK_CLASS_NOT_DAMAGED << 27;
  const uint32_t only = ANIMEFLAG_PLAYER_ONLY, any = ANIMEFLAG_PLAYER_ONLY | ANIMEFLAG_ANY_STATE;
  // Attributes occupy bits 24 and up of the parameter word.
  const uint32_t in_stop = uint32_t(ATTR_IN_TIME_STOP) << 24, no_stop = uint32_t(ATTR_NO_TIME_STOP) << 24;
  // Sets the battle time stop for the given side, through the same call IsHit uses.
  const auto stop = [](int32_t side) { return [side](fight& g, uint32_t) { SetBattleTimeStopFlag(g.c, side); }; };
  // Gives the defender an attack box that meets the attacker's fist while its body stays out of
  // reach, with interplay value v in bits 4 and up.
  const auto interplay = [](uint32_t v, uint32_t extra_status = 0) {
    return [v, extra_status](fight& g, uint32_t) {
      g.boxes(fight::player(1), {kFar, kFist});  // only its attack box meets the attacker's
      // An air-only attack, so that the defender never attacks back on the ground.
      g.attack(fight::player(1), ATTACK_CLASS_AIR << 27, v << 4);
      g.status(1, extra_status);
    };
  };
  // Each case changes one rule input from the plain attack's setup.
  const Case cases[] = {
      {"a plain attack", kPlayer, 0, 0, none, kHit},
      {"class 1 against the ground", kPlayer, air, 0, none, kNone},
      {"class 1 against the air", kPlayer, air, 0, defender_status(STATUS_AIRBORNE), kHitAir},
      {"class 1 of an attacker already hit", kPlayer, air, 0,
       [](fight& g, uint32_t a) {
         g.status(1, STATUS_AIRBORNE);
         // An attacker already damaged loses its class 1 attack.
         g.c.st(a, CharacterWork::damageflag, DAMAGE_HIT);
       },
       kNone},
      {"class 2 against the air", kPlayer, ground, 0, defender_status(STATUS_AIRBORNE), kNone},
      {"class 2 on the ground", kPlayer, ground, 0, none, kHit},
      {"class 3 against a damaged player", kPlayer, not_damaged, 0, defender_status(STATUS_DAMAGED), kNone},
      {"class 3 in its own side's time stop", kPlayer, not_damaged, 0,
       [](fight& g, uint32_t) {
         g.status(1, STATUS_DAMAGED);
         // Side 0's own time stop lets its class 3 attack reach a damaged defender.
         SetBattleTimeStopFlag(g.c, 0);
       },
       kHit},
      {"player-only against the air", kPlayer, only, 0, defender_status(STATUS_AIRBORNE), kNone},
      {"player-only out of reach", kPlayer, only, 0, defender_status(STATUS_NO_PLAYER_ONLY), kNone},
      {"player-only against the throw guard", kPlayer, only, 0,
       [](fight& g, uint32_t) { g.c.st(fight::data(1), PlayerData::throwguard, int16_t(3)); }, kNone},
      {"player-only with bit 31 in the air", kPlayer, any, 0, defender_status(STATUS_AIRBORNE), kHit},
      {"player-only with bit 31 against the throw guard", kPlayer, any, 0,
       [](fight& g, uint32_t) { g.c.st(fight::data(1), PlayerData::throwguard, int16_t(3)); }, kHit},
      {"an object against 0x4000", kObject, 0, 0, defender_status(STATUS_LOCKED), kNone},
      {"a player against 0x4000", kPlayer, 0, 0, defender_status(STATUS_LOCKED), kHit},
      {"cannot be hit", kPlayer, 0, 0, defender_status(STATUS_NO_HIT), kNone},
      {"the win act", kPlayer, 0, 0, defender_status(STATUS_WIN), kNone},
      {"the attacker's attack is off", kPlayer, 0, 0,
       [](fight& g, uint32_t) { g.status(0, STATUS_NO_ATTACK); }, kNone},
      {"a defender already damaged with a slot filled", kPlayer, 0, 0,
       [](fight& g, uint32_t) {
         g.c.st(fight::player(1), CharacterWork::damageflag, DAMAGE_HIT);
         // With the mark set and a slot filled, a second attacker is refused.
         g.c.st(fight::player(1), CharacterWork::damageworks.at(0), 0x1234u);
       },
       kNone},
      {"a player into a stopped side", kPlayer, 0, 0, stop(1), kNone},
      {"an object into a stopped side", kObject, 0, 0, stop(1), kNone},
      {"an object for stopped sides", kObject, 0, in_stop, stop(1), kHit},
      {"an object held by any stop", kObject, 0, no_stop, stop(0), kNone},
      {"that object without a stop", kObject, 0, no_stop, none, kHit},
      {"a player held by no stop bit", kPlayer, 0, no_stop, stop(0), kHit},
      {"interplay 1 meets 1: the attack boxes", kPlayer, 0, 1u << 4, interplay(1), kHit},
      {"interplay 1 meets 1 whose attack is off", kPlayer, 0, 1u << 4, interplay(1, STATUS_NO_ATTACK), kNone},
      {"interplay 2 meets 1: the roles swap", kPlayer, 0, 2u << 4, interplay(1), kSwapped},
      {"interplay 3 meets 1: the roles swap", kPlayer, 0, 3u << 4, interplay(1), kSwapped},
      {"interplay 1 meets 2", kPlayer, 0, 1u << 4, interplay(2), kNone},
      {"interplay 0 meets 1: the body", kPlayer, 0, 0, interplay(1), kNone},
      {"hit already, interplay 0", kPlayer, 0, 0,
       [](fight& g, uint32_t a) { g.c.st(a, CharacterWork::hitflag, HIT_LANDED); }, kHit},
      {"hit already, interplay 1", kPlayer, 0, 1u << 4,
       [](fight& g, uint32_t a) { g.c.st(a, CharacterWork::hitflag, HIT_LANDED); }, kNone},
      {"clashed already, interplay 0", kPlayer, 0, 0,
       [](fight& g, uint32_t a) { g.c.st(a, CharacterWork::hitflag, HIT_CLASHED); }, kNone},
  };
  for (const Case& k : cases) {
    fight g;
    Core& gc = g.c;
    stand(g);
    g.boxes(p1, {kBody});
    g.params(p1, 1);
    // By default the attacker is side 0's player; an object attacker sits at the same position
    // with the same fist.
    uint32_t attacker = p0;
    if (k.attacker == kObject) {
      attacker = g.make_object(0, 40, 0);
      g.at(attacker, 0);
    }
    g.boxes(attacker, {kFist});
    g.attack(attacker, k.flags, k.param);
    // Parameters distinct from the defender's 1, so a registration from the wrong side is visible.
    g.params(attacker, 2);
    k.set(g, attacker);
    // The defender's first slot as it stood before the pass, so a kNone case can show it was left
    // untouched.
    const uint32_t before = gc.ld(p1, CharacterWork::damageworks.at(0));

    CollisionExecute(gc);

    const uint8_t mark = gc.ld(p1, CharacterWork::damageflag);
    switch (k.want) {
      case kNone:
        EXPECT_EQ(gc.ld(p1, CharacterWork::damageworks.at(0)), before) << k.what;
        // The attacker records no hit either, so no partial registration happened.
        EXPECT_TRUE(gc.ld(attacker, CharacterWork::hitworks.at(0)) == 0) << k.what;
        break;
      case kHit:
      case kHitAir:
        EXPECT_EQ(mark, k.want == kHit ? DAMAGE_HIT : DAMAGE_HIT_AIR) << k.what;
        EXPECT_EQ(gc.ld(p1, CharacterWork::damageworks.at(0)), attacker) << k.what;
        // The first attribute copy is the attacker's attack flags.
        EXPECT_EQ(gc.ld(p1, CharacterWork::hitrec.at(0)), k.flags) << k.what;
        EXPECT_EQ(gc.ld(attacker, CharacterWork::hitworks.at(0)), p1) << k.what;
        EXPECT_EQ(gc.ld(attacker, CharacterWork::hitflag), HIT_LANDED) << k.what;
        break;
      case kSwapped:
        // The defender's attack took the attacker's role: its hit is recorded, no damage.
        EXPECT_EQ(gc.ld(p1, CharacterWork::hitworks.at(0)), attacker) << k.what;
        EXPECT_EQ(gc.ld(p1, CharacterWork::hitflag), HIT_LANDED) << k.what;
        // The attacker takes no damage: a swap records a hit only.
        EXPECT_EQ(gc.ld(attacker, CharacterWork::damageflag), 0) << k.what;
        EXPECT_EQ(mark, 0) << k.what;
        break;
    }
  }
}

TEST_F(Collision, AReflectingPlayerTurnsAnObjectToItsSide) {
  // Side 1's reflectable object flies at side 0's player, who reflects; side 1's player stands in its
  // path too, on its own side.
  f.boxes(p0, {kBody});
  f.boxes(p1, {kBody});
  c.st(fight::data(0), PlayerData::stateflags, int16_t(PLAYER_STATE_REFLECTS));
  const uint32_t shot = f.make_object(0, 60, 1);
  f.at(shot, 500);
  // Spanning -30..30 from the object's position at 5 pixels, x -25..35, it covers both players
  // whichever way the object faces.
  f.boxes(shot, {{-30, -50, 60, 50, fight::kAttackBox}});  // reaches both players, either way it faces
  f.attack(shot, 0, uint32_t(ATTR_REFLECTABLE) << 24);
  // Moving left at 700 and facing 0; the reflection negates the speed and turns it to face 1.
  c.st(shot, CharacterWork::xspeed, -700);
  c.st(shot, CharacterWork::direction, uint8_t(0));
  CollisionExecute(c);
  EXPECT_EQ(c.ld(shot, CharacterWork::status) & STATUS_SIDES, STATUS_SIDE0);
  EXPECT_EQ(c.ld(shot, CharacterWork::xspeed), 700);
  EXPECT_EQ(c.ld(shot, CharacterWork::direction), 1);
  // A reflection registers nothing: no hit on the object and no damage on either player.
  EXPECT_EQ(hitflag(shot), 0) << "nothing recorded";
  EXPECT_EQ(damageflag(p0), 0);
  EXPECT_EQ(damageflag(p1), 0);
  // The next field it reaches side 1's player and never the one who reflected it.
  field(1);
  CollisionExecute(c);
  EXPECT_EQ(damagework(p1, 0), shot);
  EXPECT_EQ(damageflag(p0), 0);
}

TEST_F(Collision, AnAbsorbedObjectMarksOnlyThePlayerAndItself) {
  f.boxes(p0, {kBody});
  const uint32_t shot = f.make_object(0, 60, 1);
  f.at(shot, 500);
  f.boxes(shot, {kFist});
  f.attack(shot, 0, uint32_t(ATTR_ABSORBABLE) << 24);
  // A sentinel in the shot's slot, to show absorption writes no slot.
  c.st(shot, CharacterWork::hitworks.at(0), 0x4444u);
  CollisionExecute(c);
  // The absorb mark goes into the player's data as a timer.
  EXPECT_EQ(c.ld(fight::data(0), PlayerData::fxtime), ABSORB_MARK_TIME);
  EXPECT_EQ(hitflag(shot), HIT_LANDED);
  EXPECT_EQ(hitwork(shot, 0), 0x4444u) << "its slots untouched";
  EXPECT_EQ(damageflag(p0), 0);
  EXPECT_EQ(damagework(p0, 0), 0u);

  // Against an object it does nothing at all, and the pass moves on.
  fight g;
  // A new fight: the wall is a side-0 object at the shot's spot, standing where side 0's player
  // would take the shot.
  stand(g);
  const uint32_t wall = g.make_object(1, 40, 0);
  g.at(wall, 500);
  g.boxes(wall, {kBody});
  const uint32_t shot2 = g.make_object(0, 60, 1);
  g.at(shot2, 500);
  g.boxes(shot2, {kFist});
  g.attack(shot2, 0, uint32_t(ATTR_ABSORBABLE) << 24);
  CollisionExecute(g.c);
  EXPECT_EQ(g.c.ld(shot2, CharacterWork::hitflag), 0);
  EXPECT_EQ(g.c.ld(wall, CharacterWork::damageflag), 0);
}

TEST_F(Collision, AFourthAttackerSetsTheMarkButTakesNoSlot) {
  f.boxes(p0, {kFist});
  f.boxes(p1, {kBody});
  f.attack(p0, ATTACK_CLASS_AIR << 27, 0x55);
  f.params(p0, 0);
  f.params(p1, 1);
  // The defender is already damaged, with all three slots and their points and copies filled.
  c.st(p1, CharacterWork::damageflag, DAMAGE_HIT);
  for (uint32_t k = 0; k < 3; ++k) {
    c.st(p1, CharacterWork::damageworks.at(k), 0x100u + k);
    c.st(p1, CharacterWork::hitrec.at(2 * k), 0x200u + k);
    c.st(p1, CharacterWork::hitpos.at(2 * k), int32_t(k));
  }
  // The slots, the points and the attribute copies.
  const uint32_t first = p1 + CharacterWork::damageworks.off;
  // From the first slot to the end of the last attribute copy, four bytes per copy.
  const uint32_t size = CharacterWork::hitrec.off + 4 * CharacterWork::hitrec.count - CharacterWork::damageworks.off;
  const auto before = battle_kit::bytes(c, first, size);
  // Guest memory for the two box entries SetColliHitFlag takes, released when the frame goes out
  // of scope.
  guest_frame boxes(c, 2 * GclEntry::bytes, false);
  // Fills each entry from the work's box at GetCollisionTop, so the call below sees the same boxes
  // a pass would use.
  CollisionDirectionFilp(c, p0, GetCollisionTop(c, p0), boxes.addr());
  CollisionDirectionFilp(c, p1, GetCollisionTop(c, p1), boxes.addr() + GclEntry::bytes);
  // Called directly with swap 0, bypassing the pass's rules, so the class 1 mark appears even
  // though the defender is on the ground.
  SetColliHitFlag(c, p0, boxes.addr(), p1, boxes.addr() + GclEntry::bytes, 0);
  EXPECT_EQ(damageflag(p1), DAMAGE_HIT_AIR);
  // Every slot, point and copy is unchanged: a fourth attacker finds no free slot.
  EXPECT_EQ(battle_kit::bytes(c, first, size), before);
  EXPECT_EQ(hitflag(p0), HIT_LANDED) << "the attacker's side is recorded";
  // The attacker's side is registered in full.
  EXPECT_EQ(hitwork(p0, 0), p1);
}

TEST_F(Collision, AFollowingObjectRegistersWithItsParent) {
  // Side 0's object follows its player and hits side 1's object, which follows side 1's player.
  f.boxes(p0, {kFar});
  f.boxes(p1, {kFar});
  f.params(p0, 0);
  f.params(p1, 1);
  const uint32_t hand = f.make_object(0, 50, 0, p0, LINK_FOLLOW);
  f.at(hand, 0);
  f.boxes(hand, {kFist});
  f.attack(hand, 0x7000, 0x8000);
  f.params(hand, 2);
  const uint32_t shield = f.make_object(1, 50, 1, p1, LINK_FOLLOW);
  f.at(shield, 1000);
  f.boxes(shield, {kBody});
  f.params(shield, 3);
  // A stale slot on the parent, overwritten because its damage mark is 0.
  c.st(p1, CharacterWork::damageworks.at(0), 0x999u);  // cleared: its damage mark is 0
  // Mode 0 of the object pass, for attacks that are not airborne-only.
  ObjCollisionExecute(c, 0);
  EXPECT_EQ(hitflag(hand), HIT_BLOCKED) << "the shield is not a player";
  EXPECT_EQ(hitwork(hand, 0), shield);
  // The following object's parent takes the same hit mark and the same slot.
  EXPECT_EQ(hitflag(p0), HIT_BLOCKED);
  EXPECT_EQ(hitwork(p0, 0), shield);
  // The struck object and its parent both receive the complete damage registration.
  for (uint32_t d : {shield, p1}) {
    EXPECT_EQ(damageflag(d), DAMAGE_HIT);
    EXPECT_EQ(damagework(d, 0), hand);
    EXPECT_EQ(hitpos(d, 0), kImpactX);
    EXPECT_EQ(hitpos(d, 1), kImpactY);
    EXPECT_EQ(hitrec(d, 0), 0x7000u);
    EXPECT_EQ(hitrec(d, 1), 0x8000u);
    EXPECT_EQ(battle_kit::bytes(c, c.ld(d, CharacterWork::damageparam), HitParam::bytes),
              battle_kit::bytes(c, c.ld(hand, CharacterWork::hitparam), HitParam::bytes));
  }
}

TEST_F(Collision, IsHitByGuardBitsAndAttackBits) {
  // The three attack type bits, 10 to 12, each answered by one guard bit.
  const uint32_t type10 = ANIMEFLAG_TYPE10, type11 = ANIMEFLAG_TYPE11, type12 = ANIMEFLAG_TYPE12;
  const uint32_t brk = ATTACK_CLASS_GUARD_BREAK << 27;
  struct Case {
    const char* what;
    bool object;  // the attacker
    uint32_t w;
    uint16_t f;
    uint8_t absorb;
    int32_t want;
    uint16_t f_after;
    uint8_t absorb_after;
  } cases[] = {
      {"no guard", false, type10 | type11 | type12, 0, 0, HIT_LANDED, 0, 0},
      {"0x1 blocks bit 10", false, type10, 0x1, 0, HIT_BLOCKED, 0x1, 0},
      {"0x2 blocks bit 11", false, type11, 0x2, 0, HIT_BLOCKED, 0x2, 0},
      {"0x4 blocks bit 12", false, type12, 0x4, 0, HIT_BLOCKED, 0x4, 0},
      {"0x1 lets bit 11 through", false, type11, 0x1, 0, HIT_LANDED, 0x1, 0},
      {"0x4 with 0x8 blocks all", false, 0, 0xC, 0, HIT_BLOCKED, 0xC, 0},
      {"bit 14 clears 0x8 first", false, ANIMEFLAG_CLEARS_PERFECT, 0xC, 0, HIT_LANDED, 0x4, 0},
      {"0x400 blocks all", false, 0, 0x400, 0, HIT_BLOCKED, 0x400, 0},
      {"bit 26 pierces 0x400", false, ANIMEFLAG_PIERCE, 0x400, 0, HIT_LANDED, 0x400, 0},
      {"0x800: no block against objects", true, type10, 0x801, 0, HIT_LANDED, 0x801, 0},
      {"0x800: blocks against players", false, type10, 0x801, 0, HIT_BLOCKED, 0x801, 0},
      {"class 4 breaks what the absorb mark keeps", false, brk | type10, 0x31, 5, HIT_LANDED, 0x30, 0},
      {"class 4 without the mark", false, brk | type10, 0x1, 0, HIT_BLOCKED, 0x1, 0},
      {"class 4 against 0x1000", false, brk | type10, 0x1001, 5, HIT_BLOCKED, 0x1001, 5},
      {"class 4 hits and clears the mark", false, brk, 0, 5, HIT_LANDED, 0, 0},
  };
  // Made once and reused: IsHit only checks whether the attacker is an object.
  const uint32_t attacker_object = f.make_object(0, 40, 0);
  for (const Case& k : cases) {
    const uint32_t a = k.object ? attacker_object : p0;
    c.st(a, CharacterWork::animeflags, k.w);
    c.st(p1, CharacterWork::guardflags, k.f);
    // The defender's fxtime is the absorb mark that class 4 reads and clears.
    c.st(fight::data(1), PlayerData::fxtime, k.absorb);
    EXPECT_EQ(IsHit(c, a, p1), k.want) << k.what;
    // The guard flags after the call show which bits IsHit cleared on the way.
    EXPECT_EQ(c.ld(p1, CharacterWork::guardflags), k.f_after) << k.what;
    EXPECT_EQ(c.ld(fight::data(1), PlayerData::fxtime), k.absorb_after) << k.what;
  }
  // An object as the defender is never hit, class 4 or not.
  const uint32_t target = f.make_object(2, 40, 1);
  for (uint32_t w : {0u, brk}) {
    c.st(p0, CharacterWork::animeflags, w);
    // An object defender is blocked whether or not the attack is class 4.
    EXPECT_EQ(IsHit(c, p0, target), HIT_BLOCKED) << w;
  }
}

TEST_F(Collision, ATimeStoppingHitStopsItsSideUntilTheRoundIsDecided) {
  const uint32_t result = core_addr(c, brc_sym_ResultFlag);
  const uint32_t stop = core_addr(c, brc_sym_BattleTimeStopFlag);
  c.st(p1, CharacterWork::animeflags, ANIMEFLAG_STOPS_TIME);
  // A result bit that is not the decision leaves the fight undecided.
  c.st_u32(result, 0x20000);  // a result bit, not the decision
  EXPECT_EQ(IsBattleDecision(c), 0);
  EXPECT_EQ(IsHit(c, p1, p0), HIT_LANDED);
  // One stop bit per side: side 1 sets bit 1, value 0x2.
  EXPECT_EQ(c.ld_u32(stop), 0x2u) << "side 1's bit";
  // Cleared so the decided case can be seen to set no bit.
  c.st_u32(stop, 0);
  c.st_u32(result, RESULT_DECIDED);
  EXPECT_NE(IsBattleDecision(c), 0);
  // Once the result is decided, the time-stopping attack is blocked and stops nothing.
  EXPECT_EQ(IsHit(c, p1, p0), HIT_BLOCKED);
  EXPECT_EQ(c.ld_u32(stop), 0u);
}

TEST_F(Collision, BallsAreStruckByTheirOwnSideOrNone) {
  // A side-0 ball with a body and a fist; strikers overlapping it each in a fight of their own.
  struct Case {
    const char* what;
    int striker_side;  // 0, 1, or 2 for none
    bool player;
    bool struck;
  } cases[] = {
      {"an object of its side", 0, false, true},
      {"an object of no side", 2, false, true},
      {"an object of the other side", 1, false, false},
      {"its side's player", 0, true, true},
      {"the other side's player", 1, true, false},
  };
  for (const Case& k : cases) {
    fight g;
    Core& gc = g.c;
    stand(g);
    // The ball's body and fist both sit at 10..30 pixels.
    const uint32_t ball = ball_at(g, 3, 0);
    // A sentinel in the ball's second slot, cleared only when the ball is struck.
    gc.st(ball, CharacterWork::hitworks.at(1), 0x77u);
    uint32_t striker;
    if (k.player) {
      striker = fight::player(uint32_t(k.striker_side));
    } else {
      striker = g.make_object(1, 40, uint8_t(k.striker_side));
    }
    // Facing right, its box is mirrored: 20 pixels to the left of its position, 10..30 from the ball.
    g.at(striker, 3000);
    g.boxes(striker, {kFist});
    gc.st(striker, CharacterWork::attackflags, ATTACK_STRIKES_BALLS);
    gc.st(striker, CharacterWork::direction, uint8_t(1));
    BallCollisionExecute(gc);
    if (k.struck) {
      EXPECT_EQ(gc.ld(ball, CharacterWork::damageflag), DAMAGE_BALL_STRUCK) << k.what;
      EXPECT_EQ(gc.ld(ball, CharacterWork::hitworks.at(1)), 0u) << k.what;
      EXPECT_EQ(gc.ld(ball, CharacterWork::direction), 1) << k.what;
      EXPECT_EQ(gc.ld(ball, CharacterWork::hitpos.at(4)), 2000) << k.what;
      EXPECT_EQ(gc.ld(ball, CharacterWork::hitpos.at(5)), kImpactY) << k.what;
    } else {
      EXPECT_EQ(gc.ld(ball, CharacterWork::damageflag), 0) << k.what;
      EXPECT_EQ(gc.ld(ball, CharacterWork::hitworks.at(1)), 0x77u) << k.what;
    }
  }
}

TEST_F(Collision, AStrikeGivesTheBallTheStrikersSpeedAndSpin) {
  struct Case {
    int32_t xs, ys;
    uint32_t field;
    int16_t speed, ball_spin, striker_spin;
  } cases[] = {
      {3000, 4000, 0, 50, 84, 116},   // 5,000 / 100
      {3000, 4000, 1, 50, 116, 84},   // an odd field turns the spin
      {-150, 0, 0, 1, 84, 116},       // 1.5 truncated
      {99, 0, 0, 0, 84, 116},
  };
  for (const Case& k : cases) {
    fight g;
    Core& gc = g.c;
    stand(g);
    gc.st_u32(core_addr(gc, brc_sym_field_counter), k.field);
    // A ball with no side, so the side-2 bat may strike it.
    const uint32_t ball = ball_at(g, 0, 2);
    const uint32_t bat = g.make_object(1, 34, 2);
    g.at(bat, 0);
    g.boxes(bat, {kFist});
    gc.st(bat, CharacterWork::attackflags, ATTACK_STRIKES_BALLS);
    // The divisor of the strike speed.
    gc.st(bat, CharacterWork::actwork, int16_t(100));
    gc.st(bat, CharacterWork::xspeed, k.xs);
    gc.st(bat, CharacterWork::yspeed, k.ys);
    // Kind 34 in act 27 is the case that marks the striker with HIT_BALL_STRIKER.
    gc.st(bat, CharacterWork::actno, uint16_t(27));
    BallCollisionExecute(gc);
    EXPECT_EQ(gc.ld(ball, CharacterWork::vital), k.speed) << k.xs << "," << k.ys;
    EXPECT_EQ(gc.ld(ball, CharacterWork::actwork), k.ball_spin) << k.field;
    EXPECT_EQ(gc.ld(bat, CharacterWork::actwork), k.striker_spin) << k.field;
    EXPECT_EQ(gc.ld(bat, CharacterWork::hitflag), HIT_BALL_STRIKER) << "kind 34 in act 27";
    // Bat box 0..20 against the ball's 10..30: overlap 1,000..2,000, middle 1,500.
    EXPECT_EQ(gc.ld(ball, CharacterWork::hitpos.at(4)), kImpactX);
  }
  // A player's strike hands on its character bytes.
  fight g;
  Core& gc = g.c;
  stand(g);
  const uint32_t ball = ball_at(g, 0, 0);
  g.boxes(p0, {kFist});
  gc.st(p0, CharacterWork::attackflags, ATTACK_STRIKES_BALLS);
  // A player striker hands its character bytes to the ball in place of speed and spin: chr_byte to
  // actwork, chr_byte3 to vital, chr_byte4 to cancelflags.
  gc.st(fight::data(0), PlayerData::chr_byte, uint8_t(0x81));
  gc.st(fight::data(0), PlayerData::chr_byte3, uint8_t(0x92));
  gc.st(fight::data(0), PlayerData::chr_byte4, uint8_t(0xA3));
  BallCollisionExecute(gc);
  EXPECT_EQ(gc.ld(ball, CharacterWork::actwork), 0x81);
  EXPECT_EQ(gc.ld(ball, CharacterWork::vital), 0x92);
  EXPECT_EQ(gc.ld(ball, CharacterWork::cancelflags), 0xA3u);
  // The HIT_BALL_STRIKER mark is left to the kind-34 object; a player striker does not receive it.
  EXPECT_NE(gc.ld(p0, CharacterWork::hitflag), HIT_BALL_STRIKER);
}

}  // namespace collision_test

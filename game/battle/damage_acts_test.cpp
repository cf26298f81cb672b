// The damage reactions and downs on a fight: the momentum decays, the status marks, the wall bounce,
// the floor impact with its bounce and hop, lying and getting up, the falls' landings and wall
// bounces, the faint and the recovery. A fake logs the bound damage; the camera's shakes are read back.
#include "game/battle/damage_acts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/battle_kit.h"
#include "game/battle/bounds.h"
#include "game/battle/common_attacks.h"
#include "game/battle/damage.h"
#include "game/battle/effects.h"
#include "game/battle/screen.h"
#include "game/draw/play_param.h"

namespace damage_acts_test {

using battle_kit::fight;

class DamageActs : public ::testing::Test {
 protected:
  fight f;
  Core& c = f.c;
  static constexpr uint32_t p0 = fight::player(0);
  const uint32_t pd = fight::data(0);

  void SetUp() override { fresh(); }
  // A fresh fight for each case of a table, made anew in place so that `c` stays good.
  void fresh() {
    std::destroy_at(&f);
    std::construct_at(&f);
    f.plain_damage();
    f.status(0, STATUS_SIDE0);
    f.status(1, STATUS_SIDE1);
    begin_act();
  }
  void begin_act() {
    c.st(p0, CharacterWork::animestate, ANIME_NEW_ACT);
    c.st(p0, CharacterWork::nextact, -1);
    c.st(p0, CharacterWork::acttime, int16_t(1));  // clear of the status marks' times
  }
  // One field of the act: the call, then the act time on (a field that requests nothing).
  void field(void (*act)(Core&, uint32_t)) {
    act(c, p0);
    c.st(p0, CharacterWork::acttime, int16_t(c.ld(p0, CharacterWork::acttime) + 1));
  }
  // The shake started since the last look ("x" or "y", the pattern, "mirrored"), or "" for none; it is
  // stopped, so the next look sees only a new one.
  std::string shake() {
    std::string out;
    for (uint32_t axis : {SHAKE_X, SHAKE_Y}) {
      const uint32_t at = ScreenShakes::axis.at(axis).in(core_addr(c, brc_sym_ScreenShakes));
      if (c.ld(at, ScreenShake::position) != 1) continue;
      const int16_t type = c.ld(at, ScreenShake::type);
      out += std::string(axis == SHAKE_X ? "x " : "y ") + std::to_string(type & ~SHAKE_MIRROR) +
             ((type & SHAKE_MIRROR) ? " mirrored" : "");
      c.st(at, ScreenShake::position, int16_t(0));
    }
    return out;
  }
  int32_t get(CharacterWork::field<int32_t> fld) const { return c.ld(p0, fld); }
  uint32_t status() const { return c.ld(p0, CharacterWork::status); }
  // The alive effects of a kind, with their link bits.
  std::vector<uint16_t> effects(int32_t idno) const {
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) {
      const uint32_t e = battle_kit::work(battle_kit::kEffects, i);
      if ((c.ld(e, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
      if (c.ld(e, CharacterWork::idno) == idno) out.push_back(c.ld(e, CharacterWork::linkflags));
    }
    return out;
  }
  void clear_effects() { c.fill(battle_kit::kEffects, 0, EFFECT_WORKS * CharacterWork::bytes); }
  void airborne(int32_t yspeed, int32_t y = -20000) {
    f.status(0, STATUS_AIRBORNE);
    c.st(p0, CharacterWork::posy, y);
    c.st(p0, CharacterWork::yspeed, yspeed);
  }
};

// v - v x k, truncated toward zero, outside hit stop only: 0.12 standing, 0.15 crouching, 0.18 in the
// air (push-back only; the tumble keeps its xspeed).
TEST_F(DamageActs, MomentumDecaysTowardZero) {
  struct decay_case {
    const char* name;
    void (*act)(Core&, uint32_t);
    bool xspeed_too;
    int32_t start;
    std::vector<int32_t> want;
  };
  const decay_case cases[] = {
      {"stand", CmnAct_StandDamage, true, 1000, {880, 774, 681, 599}},
      {"stand", CmnAct_StandLowDamage3, true, -1000, {-880, -774, -681}},
      {"stand", CmnAct_StandDamage2, true, 1, {0, 0}},
      {"sit", CmnAct_SitDamage, true, 1000, {850, 722, 613, 521}},
      {"sit", CmnAct_SitDamage3, true, -1, {0}},
      {"air", CmnAct_SkyDamage, false, 1000, {820, 672, 551}},
      {"air", CmnAct_Down, false, 1000, {820, 672, 551}},
      {"air", CmnAct_VertDownDrop, false, -1000, {-820, -672, -551}},
      {"air", CmnAct_SkyDamage2, false, 1, {0}},
  };
  for (const decay_case& d : cases) {
    for (const uint8_t stop : {uint8_t(0), uint8_t(3)}) {
      SCOPED_TRACE(testing::Message() << d.name << " from " << d.start << (stop ? " in hit stop" : ""));
      fresh();
      airborne(-500);
      c.st(p0, CharacterWork::hitstop, stop);
      c.st(p0, CharacterWork::actvalue2, d.start);
      c.st(p0, CharacterWork::xspeed, d.start);
      for (int32_t want : d.want) {
        field(d.act);
        EXPECT_EQ(get(CharacterWork::actvalue2), stop ? d.start : want);
        EXPECT_EQ(get(CharacterWork::xspeed), stop || !d.xspeed_too ? d.start : want);
      }
    }
  }
}

// A standing stagger slides with dust only while its xspeed is still non-zero after the decay; a
// crouching one makes dust on every odd act time; neither in hit stop.
TEST_F(DamageActs, StaggerDustFollowsTheSlide) {
  struct dust_case {
    void (*act)(Core&, uint32_t);
    int32_t xspeed;
    uint8_t stop;
    size_t want;
  };
  const dust_case cases[] = {
      {CmnAct_StandDamage, 1000, 0, 1}, {CmnAct_StandDamage, 1, 0, 0}, {CmnAct_StandDamage, 0, 0, 0},
      {CmnAct_StandDamage, 1000, 2, 0}, {CmnAct_SitDamage, 0, 0, 1},   {CmnAct_SitDamage, 1000, 2, 0},
  };
  for (const dust_case& d : cases) {
    SCOPED_TRACE(testing::Message() << "xspeed " << d.xspeed << ", hit stop " << int(d.stop));
    fresh();
    c.st(p0, CharacterWork::xspeed, d.xspeed);
    c.st(p0, CharacterWork::hitstop, d.stop);
    c.st(p0, CharacterWork::acttime, int16_t(3));
    d.act(c, p0);
    EXPECT_EQ(effects(EFFECT_DUST).size(), d.want);
  }
}

// Marks at act times 0, 5 and 11 of every 16 (half the hit-stop count during hit stop), one for each
// mark bit, each following the player with its own hit stop.
TEST_F(DamageActs, StatusMarksComeAtTheirTimes) {
  for (int32_t t = 0; t < 40; ++t) {
    for (const bool stop : {false, true}) {
      SCOPED_TRACE(testing::Message() << "t " << t << (stop ? " as the hit stop" : " as the act time"));
      fresh();
      c.st(p0, CharacterWork::drawflags, DRAW_MARK_FIRE | DRAW_MARK_LIGHTNING);
      c.st(p0, CharacterWork::acttime, int16_t(stop ? 7 : t));
      c.st(p0, CharacterWork::hitstop, uint8_t(stop ? 2 * t + 1 : 0));
      CmnAct_StandDamage(c, p0);
      const bool due = (t & 15) == 0 || (t & 15) == 5 || (t & 15) == 11;
      // The creation makes the mark follow the player; the act gives it its own hit stop.
      const std::vector<uint16_t> want = due ? std::vector<uint16_t>{LINK_FOLLOW | LINK_NO_HITSTOP} : std::vector<uint16_t>{};
      EXPECT_EQ(effects(EFFECT_MARK_FIRE), want);
      EXPECT_EQ(effects(EFFECT_MARK_LIGHTNING), want);
    }
  }
  for (const uint32_t bits : {0u, DRAW_MARK_FIRE, DRAW_MARK_LIGHTNING}) {
    fresh();
    c.st(p0, CharacterWork::drawflags, bits);
    c.st(p0, CharacterWork::acttime, int16_t(5));
    CmnAct_SitDamage(c, p0);
    EXPECT_EQ(effects(EFFECT_MARK_FIRE).size(), (bits & DRAW_MARK_FIRE) ? 1u : 0u);
    EXPECT_EQ(effects(EFFECT_MARK_LIGHTNING).size(), (bits & DRAW_MARK_LIGHTNING) ? 1u : 0u);
  }
}

// With the effect pool full the mark's link bit is stored where the console stores it, at EE 0 plus
// the field's offset.
TEST_F(DamageActs, AMarkWithAFullPoolStoresFromZero) {
  for (uint32_t i = 0; i < EFFECT_WORKS; ++i) c.st(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status, STATUS_ALIVE);
  c.st(p0, CharacterWork::drawflags, DRAW_MARK_FIRE);
  c.st(p0, CharacterWork::acttime, int16_t(0));
  c.st_u16(CharacterWork::linkflags.in(0), 0x1);
  CmnAct_StandDamage(c, p0);
  EXPECT_EQ(c.ld(0u, CharacterWork::linkflags), uint16_t(0x1 | LINK_NO_HITSTOP));
}

// The wall bounce: the smaller (more upward) of the speed and -800, a third of the xspeed back, the
// default gravity, the bounce disarmed and a sideways shake, all on the first call only; it never
// moves the work itself.
TEST_F(DamageActs, WallBounceSetsItsSpeedsOnce) {
  struct bound_case {
    int32_t yspeed, xspeed, want_y, want_x;
  };
  const bound_case cases[] = {
      {-1200, 1000, -1200, -333}, {300, 1000, -800, -333}, {-800, -1000, -800, 333}, {0, 2, -800, 0},
  };
  for (const bound_case& b : cases) {
    SCOPED_TRACE(testing::Message() << b.yspeed << ", " << b.xspeed);
    fresh();
    f.face(0, 1);
    c.st(p0, CharacterWork::yspeed, b.yspeed);
    c.st(p0, CharacterWork::xspeed, b.xspeed);
    c.st(p0, CharacterWork::gravity, 5);
    c.st(pd, PlayerData::downflags, uint16_t(DOWN_WALL_BOUNCE | DOWN_LONG));
    CmnAct_WallBound(c, p0);
    EXPECT_EQ(get(CharacterWork::yspeed), b.want_y);
    EXPECT_EQ(get(CharacterWork::xspeed), b.want_x);
    EXPECT_EQ(get(CharacterWork::gravity), f.param(PLAY_PARAM_GRAVITY, 0));
    EXPECT_EQ(c.ld(pd, PlayerData::downflags), DOWN_LONG);
    EXPECT_NE(c.ld(pd, PlayerData::jumpflags) & JUMP_FREEZE_X, 0);
    EXPECT_EQ(shake(), "x 2 mirrored");
    c.st(p0, CharacterWork::xspeed, 600);
    CmnAct_WallBound(c, p0);
    EXPECT_EQ(get(CharacterWork::xspeed), 600) << "later calls leave the speeds";
    EXPECT_EQ(shake(), "") << "and shake no more";
    EXPECT_EQ(c.ld(p0, CharacterWork::nextact), -1);
    c.st(p0, CharacterWork::animestate, ANIME_FINISHED);
    CmnAct_WallBound(c, p0);
    EXPECT_EQ(c.ld(p0, CharacterWork::nextact), ACT_KEEP_XSPEED | 67);
  }
}

// The impact on the floor: the shake's strength, the lying bit and the quartered xspeed, or with a
// floor bounce pending the down timer and the bound damage dealt in full.
TEST_F(DamageActs, FloorImpactShakesAndLies) {
  for (const int32_t y : {1800, 1801}) {
    fresh();
    c.st(p0, CharacterWork::yspeed, y);
    c.st(p0, CharacterWork::xspeed, -1003);
    c.st(p0, CharacterWork::drawflags, DRAW_MARK_FIRE | DRAW_MARK_LIGHTNING);
    c.st(p0, CharacterWork::actvalue2, 77);
    CmnAct_DownBound(c, p0);
    EXPECT_EQ(shake(), y > 1800 ? "y 2" : "y 1");
    EXPECT_EQ(get(CharacterWork::xspeed), -250);
    EXPECT_EQ(get(CharacterWork::actvalue2), 0);
    EXPECT_NE(status() & STATUS_DOWN, 0u);
    EXPECT_EQ(c.ld(p0, CharacterWork::drawflags) & (DRAW_MARK_FIRE | DRAW_MARK_LIGHTNING), 0u) << "the marks end";
    EXPECT_EQ(effects(EFFECT_IMPACT_DUST).size(), 1u);
    EXPECT_NE(status() & STATUS_JUMP_CONTROL, 0u);
  }
  // No lying with the no-lying bit; no dust with its draw bit.
  c.st(pd, PlayerData::downflags, DOWN_NO_LYING);
  c.st(p0, CharacterWork::drawflags, DRAW_NO_IMPACT_DUST);
  clear_effects();
  begin_act();
  f.status(0, 0, STATUS_DOWN);
  CmnAct_ForwardDownBound(c, p0);
  EXPECT_EQ(status() & STATUS_DOWN, 0u);
  EXPECT_TRUE(effects(EFFECT_IMPACT_DUST).empty());
  EXPECT_EQ(c.ld(p0, CharacterWork::animeno), 77);
  // A pending floor bounce: the xspeed kept, the down timer +10, the bound damage at full strength.
  for (const uint8_t damage : {uint8_t(0), uint8_t(12)}) {
    fresh();
    f.status(0, STATUS_HALF_DAMAGE);
    c.st(p0, CharacterWork::xspeed, 1000);
    c.st(pd, PlayerData::downflags, DOWN_FLOOR_BOUNCE);
    c.st(pd, PlayerData::downtime, int16_t(5));
    c.st(pd, PlayerData::bounddamage, damage);
    CmnAct_VertDownBound(c, p0);
    EXPECT_EQ(get(CharacterWork::xspeed), 1000);
    EXPECT_EQ(c.ld(pd, PlayerData::downtime), 15);
    EXPECT_EQ(status() & STATUS_DOWN, 0u);
    EXPECT_NE(status() & STATUS_HALF_DAMAGE, 0u) << "restored after the damage";
    EXPECT_EQ(shake(), "y 1");
    EXPECT_EQ(f.damage_taken(0), damage ? 12 : fight::kNoDamage) << "the bound damage at full strength";
  }
}

// The bounce point of the animation: a pending floor bounce leaves in the knock-down with 0.9 of the
// impact speed upward; otherwise the small hop of a third of it, at least 800 up, with gravity 150.
TEST_F(DamageActs, BouncePointBouncesOrHops) {
  struct bounce_case {
    uint16_t down;
    int32_t impact, want_y, want_next;
  };
  const bounce_case cases[] = {
      {0, 1500, -800, -1}, {0, 3000, -1000, -1}, {0, 2401, -800, -1}, {0, 2403, -801, -1},
      {DOWN_FLOOR_BOUNCE, 2000, -1800, 0x30031}, {DOWN_FLOOR_BOUNCE, 1001, -900, 0x30031},
  };
  for (const bounce_case& b : cases) {
    SCOPED_TRACE(testing::Message() << "impact " << b.impact << ", downflags " << b.down);
    fresh();
    CmnAct_DownBound(c, p0);  // the impact
    shake();
    c.st(pd, PlayerData::downflags, b.down);
    f.status(0, STATUS_DOWN);
    c.st(p0, CharacterWork::yspeed, b.impact);
    c.st(p0, CharacterWork::gravity, 40);
    c.st(p0, CharacterWork::actflags, ACTFLAG_BOUNCE_POINT);
    CmnAct_DownBound(c, p0);
    EXPECT_EQ(get(CharacterWork::yspeed), b.want_y);
    EXPECT_EQ(c.ld(p0, CharacterWork::nextact), b.want_next);
    EXPECT_EQ(c.ld(pd, PlayerData::downflags), 0);
    if (b.down) {
      EXPECT_EQ(status() & STATUS_DOWN, 0u);
      EXPECT_EQ(get(CharacterWork::gravity), 40);
    } else {
      EXPECT_EQ(c.ld(p0, CharacterWork::actflags), ACTFLAG_BOUNCE_END);
      EXPECT_EQ(get(CharacterWork::gravity), 150);
    }
    EXPECT_EQ(shake(), "");
  }
}

// The end of the bounce: on the floor a light shake and the lying act; still in the air, nothing yet.
TEST_F(DamageActs, BounceEndLiesDownOnTheFloor) {
  CmnAct_DownBound(c, p0);
  shake();
  c.st(p0, CharacterWork::actflags, ACTFLAG_BOUNCE_END);
  airborne(300);
  CmnAct_DownBound(c, p0);
  EXPECT_EQ(c.ld(p0, CharacterWork::nextact), -1);
  EXPECT_EQ(shake(), "");
  f.status(0, 0, STATUS_AIRBORNE);
  CmnAct_DownBound(c, p0);
  EXPECT_EQ(c.ld(p0, CharacterWork::nextact), 0x20000 | 50);
  EXPECT_EQ(shake(), "y 1");
}

// Lying: without health the player stays down for good; with health the get-up comes after 15
// fields, or 60 with the long-down bit, and never in the special fall.
TEST_F(DamageActs, LyingGetsUpOnlyWithHealth) {
  struct lie_case {
    void (*act)(Core&, uint32_t);
    int16_t vital;
    uint16_t down;
    int16_t state;
    int16_t at;  // -1: never
    int32_t request;
  };
  const lie_case cases[] = {
      {CmnAct_DownLand, 1, 0, 0, 15, 0x20017},         {CmnAct_DownLand, 1, DOWN_LONG, 0, 60, 0x20017},
      {CmnAct_DownLand, 0, 0, 0, -1, 0},               {CmnAct_DownLand, -5, DOWN_LONG, 0, -1, 0},
      {CmnAct_ForwardDownLand, 1, 0, 0, 15, 0x20045},  {CmnAct_VertDownLand, 300, 0, 0, 15, 0x20045},
      {CmnAct_VertDownLand, 1, 0, PLAYER_STATE_SPECIAL_FALL, -1, 0},
  };
  for (const lie_case& l : cases) {
    SCOPED_TRACE(testing::Message() << "vital " << l.vital << ", downflags " << l.down);
    fresh();
    c.st(p0, CharacterWork::vital, l.vital);
    c.st(pd, PlayerData::downflags, l.down);
    c.st(pd, PlayerData::stateflags, l.state);
    c.st(p0, CharacterWork::acttime, int16_t(0));
    for (int16_t t = 0; t <= 70; ++t) {
      c.st(p0, CharacterWork::acttime, t);
      l.act(c, p0);
      EXPECT_NE(status() & STATUS_DOWN, 0u);
      EXPECT_EQ((status() & STATUS_DECIDED) != 0, l.vital <= 0);
      const int32_t next = c.ld(p0, CharacterWork::nextact);
      if (l.at >= 0 && t >= l.at) {
        EXPECT_EQ(next, l.request) << "at " << t;
        break;
      }
      ASSERT_EQ(next, -1) << "at " << t;
    }
  }
}

// The lying act runs its routine once for each animation it may take: the character's own, the
// special fall's, then the common one; only the first starts its animation, and every run makes the
// status marks.
TEST_F(DamageActs, DownLandRunsItsRoutineUpToThreeTimes) {
  struct land_case {
    int16_t character, state;
    int32_t animation;
    size_t runs;
  };
  const land_case cases[] = {
      {1, 0, 50, 1},
      {1, PLAYER_STATE_OWN_DOWN, 179, 2},
      {18, PLAYER_STATE_OWN_DOWN, 137, 2},
      {5, PLAYER_STATE_SPECIAL_FALL, 178, 2},
      {5, PLAYER_STATE_OWN_DOWN | PLAYER_STATE_SPECIAL_FALL, 123, 3},
  };
  for (const land_case& l : cases) {
    SCOPED_TRACE(testing::Message() << "character " << l.character << ", stateflags " << l.state);
    std::destroy_at(&f);
    std::construct_at(&f, l.character, int16_t(2));
    begin_act();
    c.st(p0, CharacterWork::vital, int16_t(100));
    c.st(p0, CharacterWork::acttime, int16_t(0));
    c.st(p0, CharacterWork::drawflags, DRAW_MARK_LIGHTNING);
    c.st(pd, PlayerData::stateflags, l.state);
    CmnAct_DownLand(c, p0);
    EXPECT_EQ(c.ld(p0, CharacterWork::animeno), l.animation);
    EXPECT_EQ((status() & STATUS_SPECIAL_FALL) != 0, (l.state & PLAYER_STATE_SPECIAL_FALL) != 0);
    EXPECT_EQ(effects(EFFECT_MARK_LIGHTNING).size(), l.runs);
  }
}

// A character's own lying animation needs a character id the table has.
TEST_F(DamageActs, OwnDownAnimationOfAnUnknownCharacterTraps) {
  for (const uint16_t idno : {uint16_t(0), uint16_t(19)}) {
    fresh();
    c.st(p0, CharacterWork::idno, idno);
    c.st(pd, PlayerData::stateflags, PLAYER_STATE_OWN_DOWN);
    EXPECT_EQ(brc_test::trap_what([&] { CmnAct_DownLand(c, p0); }),
              "CmnAct_DownLand: a character id " + std::to_string(idno) + " outside 1-18");
  }
}

// The falls with the wall bounce armed at an edge turn into the wall bounce at once and skip the
// status marks; a kind-1 drop never bounces itself, and no fall does in hit stop.
TEST_F(DamageActs, ArmedFallsBounceOffTheEdge) {
  struct wall_case {
    void (*act)(Core&, uint32_t);
    uint32_t edge;
    uint8_t stop;
    bool bounces;
  };
  const wall_case cases[] = {
      {CmnAct_Down, STATUS_EDGE, 0, true},         {CmnAct_Down, STATUS_SCREEN_EDGE, 0, true},
      {CmnAct_Down, 0, 0, false},                  {CmnAct_Down, STATUS_EDGE, 1, false},
      {CmnAct_Down2, STATUS_EDGE, 0, true},        {CmnAct_ForwardDown, STATUS_SCREEN_EDGE, 0, true},
      {CmnAct_VertDownDrop, STATUS_EDGE, 0, true}, {CmnAct_VertDown, STATUS_EDGE, 0, false},
  };
  for (const wall_case& w : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << w.edge << ", hit stop " << int(w.stop));
    fresh();
    airborne(-3000);
    f.status(0, w.edge);
    c.st(p0, CharacterWork::hitstop, w.stop);  // 1: the marks' time is 0 in hit stop too
    c.st(p0, CharacterWork::acttime, int16_t(0));
    c.st(p0, CharacterWork::drawflags, DRAW_MARK_FIRE);
    c.st(pd, PlayerData::downflags, DOWN_WALL_BOUNCE);
    w.act(c, p0);
    EXPECT_EQ(c.ld(p0, CharacterWork::nextact), w.bounces ? ACT_KEEP_XSPEED | 48 : -1);
    EXPECT_EQ(effects(EFFECT_MARK_FIRE).size(), w.bounces ? 0u : 1u);
  }
}

// When the falls turn: kind 0 once it descends, kind 1 ten fields before the top unless bit 0x400000
// holds it; the tumble once it descends (never in the special fall).
TEST_F(DamageActs, FallsTurnByTheirSpeed) {
  struct turn_case {
    void (*act)(Core&, uint32_t);
    int32_t yspeed;
    uint32_t status;
    int16_t state;
    int32_t want;
  };
  const turn_case cases[] = {
      {CmnAct_Down, 0, 0, 0, -1},         {CmnAct_Down, 1, 0, 0, 0x30033},
      {CmnAct_VertDown, -500, 0, 0, -1},  {CmnAct_VertDown, -499, 0, 0, 0x30049},
      {CmnAct_VertDown, -499, STATUS_SKIP_ANIME, 0, -1},
      {CmnAct_SkyDamage, -1, 0, 0, -1},   {CmnAct_SkyDamage, 0, 0, 0, 0x30033},
      {CmnAct_Kirimomi, 0, 0, PLAYER_STATE_SPECIAL_FALL, -1},
  };
  for (const turn_case& t : cases) {
    SCOPED_TRACE(testing::Message() << "yspeed " << t.yspeed);
    fresh();
    c.st(pd, PlayerData::downkind, uint8_t(1));  // the tumble keeps the gravity
    c.st(pd, PlayerData::downtime, int16_t(3));  // and so do the falls
    c.st(p0, CharacterWork::gravity, 50);
    c.st(pd, PlayerData::stateflags, t.state);
    airborne(t.yspeed - 50);  // JumpControl adds the gravity first
    f.status(0, t.status);
    t.act(c, p0);
    ASSERT_EQ(get(CharacterWork::yspeed), t.yspeed);
    EXPECT_EQ(c.ld(p0, CharacterWork::nextact), t.want);
  }
}

// The landings of the falls: the impact dust, the down timer, the lying bits by the down flags, and
// the bound act. A tumble lands in the bound act only in the special fall: otherwise its fall request
// (the speed is never negative at a landing) comes first.
TEST_F(DamageActs, FallsLandInTheirBoundAct) {
  struct land_case {
    void (*act)(Core&, uint32_t);
    uint16_t down;
    int16_t state;
    uint32_t status_before;
    int16_t want_timer;
    uint32_t want_bits;  // of STATUS_DOWN | STATUS_REVERSAL
    int32_t want;
    size_t dust;
  };
  const uint32_t lying = STATUS_DOWN | STATUS_REVERSAL;
  const int16_t special = PLAYER_STATE_SPECIAL_FALL;
  const land_case cases[] = {
      {CmnAct_Down2, 0, 0, 0, -1, STATUS_DOWN, 0x3004C, 1},
      {CmnAct_Down2, DOWN_FLOOR_BOUNCE, 0, 0, 7, STATUS_DOWN, 0x3004C, 1},
      {CmnAct_ForwardDown, DOWN_FLOOR_BOUNCE, 0, 0, -1, STATUS_DOWN, 0x3004D, 1},
      {CmnAct_VertDownDrop, 0, 0, STATUS_DOWN, -1, lying, 0x3004E, 1},
      {CmnAct_Down2, DOWN_GET_UP, 0, 0, -1, lying, 0x3004C, 1},
      {CmnAct_Down2, DOWN_NO_LYING | DOWN_GET_UP, 0, lying, -1, 0, 0x3004C, 1},
      {CmnAct_SkyDamage, 0, 0, 0, -1, 0, 0x30033, 0},
      {CmnAct_SkyDamage, 0, special, 0, -1, 0, 0x3004C, 0},
      {CmnAct_Kirimomi, 0, special, STATUS_DOWN, -1, lying, 0x3004C, 0},
  };
  for (const land_case& l : cases) {
    SCOPED_TRACE(testing::Message() << "downflags " << l.down << ", stateflags " << l.state << ", status "
                                    << l.status_before);
    fresh();
    c.st(pd, PlayerData::downtime, int16_t(7));
    c.st(pd, PlayerData::downflags, l.down);
    c.st(pd, PlayerData::stateflags, l.state);
    f.status(0, l.status_before);
    airborne(900, 0);  // at the floor and still falling: this call lands
    l.act(c, p0);
    ASSERT_EQ(status() & STATUS_AIRBORNE, 0u) << "landed";
    EXPECT_EQ(c.ld(pd, PlayerData::downtime), l.want_timer);
    EXPECT_EQ(status() & lying, l.want_bits);
    EXPECT_EQ(c.ld(p0, CharacterWork::nextact), l.want);
    EXPECT_EQ(effects(EFFECT_IMPACT_DUST).size(), l.dust);
  }
}

// A stand-in for the get-up act, which is not the damage acts' own: it only holds the player.
void Held(Core& c, uint32_t work) { c.st(work, CharacterWork::cancelflags, 0u); }

// The damage acts a fight gives its players, at their act numbers.
void damage_table(fight& f) {
  f.acts(0, {{46, CORE_FN_AS(ActFn, CmnAct_SkyDamage, 0)},
             {49, CORE_FN_AS(ActFn, CmnAct_Down, 0)},
             {50, CORE_FN_AS(ActFn, CmnAct_DownLand, 0)},
             {51, CORE_FN_AS(ActFn, CmnAct_Down2, 0)},
             {76, CORE_FN_AS(ActFn, CmnAct_DownBound, 0)},
             {23, CORE_FN_AS(ActFn, Held, 0)}});
}

// An air hit stepped through: the tumble falls into act 51, lands in the bound act, lies down once
// the bound animation marks its end, and gets up 15 fields later. A pending floor bounce sends the
// first impact back up in the knock-down (49) with 0.9 of its speed; the next impact lies down.
TEST_F(DamageActs, AnAirHitTumblesBouncesAndGetsUp) {
  for (const bool bounce : {false, true}) {
    SCOPED_TRACE(bounce ? "with a floor bounce" : "without");
    fresh();
    damage_table(f);
    c.st(p0, CharacterWork::vital, int16_t(100));
    f.set_param(PLAY_PARAM_GRAVITY, 0, 100);
    f.place(0, 0, -3000);
    f.status(0, STATUS_AIRBORNE);
    f.speed(0, 0, -600);
    c.st(pd, PlayerData::downflags, bounce ? DOWN_FLOOR_BOUNCE : uint16_t(0));
    f.enter(0, 46);
    std::vector<uint16_t> acts;
    std::vector<int32_t> rises;  // the upward speed each bound act's bounce leaves with
    for (int32_t k = 0; k < 200 && c.ld(p0, CharacterWork::actno) != 23; ++k) {
      // The bound animation's marks: its bounce point on its 3rd field, its end on its 6th.
      if (c.ld(p0, CharacterWork::actno) == 76 && c.ld(p0, CharacterWork::acttime) == 2)
        c.st(p0, CharacterWork::actflags, ACTFLAG_BOUNCE_POINT);
      if (c.ld(p0, CharacterWork::actno) == 76 && c.ld(p0, CharacterWork::acttime) == 5)
        c.st(p0, CharacterWork::actflags, ACTFLAG_BOUNCE_END);
      const int32_t before = c.ld(p0, CharacterWork::yspeed);
      const fight::step s = f.field()[0];
      if (acts.empty() || acts.back() != s.act) acts.push_back(s.act);
      if (s.act == 76 && s.nextact == (0x30000 | 49)) rises.push_back(before);
    }
    const std::vector<uint16_t> want =
        bounce ? std::vector<uint16_t>{46, 51, 76, 49, 51, 76, 50, 23} : std::vector<uint16_t>{46, 51, 76, 50, 23};
    EXPECT_EQ(acts, want);
    EXPECT_EQ(c.ld(pd, PlayerData::downflags), 0) << "the bounce is used up";
    EXPECT_NE(status() & STATUS_DOWN, 0u);
    EXPECT_EQ(c.ld(p0, CharacterWork::posy), 0);
  }
}

// The faint clears its point on every call, the ending one too, and stands up when the counter is
// below 1.
TEST_F(DamageActs, FaintEndsWhenTheCounterRunsOut) {
  for (const int16_t faint : {int16_t(3), int16_t(1), int16_t(0), int16_t(-2)}) {
    fresh();
    c.st(pd, PlayerData::faint, faint);
    c.st(pd, PlayerData::faintpoint, int16_t(40));
    CmnAct_Faint(c, p0);
    EXPECT_EQ(c.ld(pd, PlayerData::faintpoint), 0);
    EXPECT_EQ(c.ld(p0, CharacterWork::animeno), 70);
    EXPECT_EQ(c.ld(p0, CharacterWork::nextact), faint < 1 ? ACT_STAND : -1) << faint;
  }
}

// The recovery: the highlight on its first call, the landing act armed, the drop at the end.
TEST_F(DamageActs, RecoveryDropsAtTheEndOrLands) {
  CmnAct_Ukemi(c, p0);
  EXPECT_EQ(c.ld(pd, PlayerData::highlight), 8);
  EXPECT_EQ(c.ld(p0, CharacterWork::landact), ACT_JUMP_LAND);
  EXPECT_EQ(c.ld(p0, CharacterWork::nextact), -1);
  c.st(pd, PlayerData::highlight, uint8_t(0));
  c.st(p0, CharacterWork::animestate, ANIME_WRAPS);
  CmnAct_Ukemi(c, p0);
  EXPECT_EQ(c.ld(pd, PlayerData::highlight), 0) << "first call only";
  EXPECT_EQ(c.ld(p0, CharacterWork::nextact), ACT_KEEP_XSPEED | ACT_DROP);
}

}  // namespace damage_acts_test

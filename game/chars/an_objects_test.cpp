// AN's objects through the characters' kit: the projectile's end effects (touching wins over the
// ground on the same field), the flutterer's bob worked in the soft double and its giving up when its
// fighter is hurt, the flutterers' object flags, and the invisible box's 600 fields and extra box.
#include <gtest/gtest.h>

#include "game/battle/gcl.h"
#include "game/battle/objects.h"
#include "game/battle/rows/gcl.h"
#include "game/chars/an_kit.h"
#include "game/draw/sine.h"

namespace an_objects_test {

using an_kit::an_fight;

void run(an_fight& f, const char* act, uint32_t w) { call_indirect<ActFn>(f.c, f.addr(act), w); }
bool deleted(an_fight& f, uint32_t w) { return (f.c.ld(w, CharacterWork::status) & STATUS_DELETE) != 0; }
// The effects alive other than `except`, as (kind, act, x, y).
std::vector<std::array<int32_t, 4>> effects(an_fight& f, uint32_t except) {
  std::vector<std::array<int32_t, 4>> out;
  for (uint32_t w : f.alive())
    if (w != except)
      out.push_back({f.c.ld(w, CharacterWork::idno), f.c.ld(w, CharacterWork::actno), f.c.ld(w, CharacterWork::posx),
                     f.c.ld(w, CharacterWork::posy)});
  return out;
}

// The projectile ends in an effect of its own kind where it stands: act 7 once it touched (even on
// the field it reaches the ground), act 6 on the ground line; in the air it flies on.
TEST(ANObjects, TheProjectilesEndEffects) {
  struct end_case {
    const char* what;
    uint32_t attackflags;
    int32_t y;
    int32_t effect_act;  // 0: none, the projectile flies on
  };
  const end_case cases[] = {
      {"touching and grounded", AN_TOUCHED, 0, 7},
      {"touching in the air", AN_TOUCHED, -4000, 7},
      {"grounded", 0, 0, 6},
      {"below the ground line", 0, 300, 6},
      {"in the air", 0, -1, 0},
  };
  for (const end_case& k : cases) {
    an_fight f;
    const uint32_t w = f.object_of(0, 2, AN_KIND_NG, 1, 4000, k.y);
    f.c.st(w, CharacterWork::attackflags, k.attackflags);
    run(f, "ANNGAct_1", w);
    const auto made = effects(f, w);
    if (k.effect_act == 0) {
      EXPECT_TRUE(made.empty()) << k.what;
      EXPECT_FALSE(deleted(f, w)) << k.what;
    } else {
      ASSERT_EQ(made.size(), 1u) << k.what;
      EXPECT_EQ(made[0], (std::array<int32_t, 4>{AN_KIND_NG, k.effect_act, 4000, k.y})) << k.what;
      EXPECT_TRUE(deleted(f, w)) << k.what;
    }
  }
}

// From base -5,000 the first field's angle is 256: the sine's entry 402 over 16,384 times 1,500 is
// 36.80..., and the sum -4,963.19... is truncated once (adding a truncated 36 would give -4,964).
// The flutterer clears AN's mark, marks the object flags and bobs on; a hurt fighter ends it at once.
TEST(ANObjects, TheFluttererBobsAndGivesUp) {
  an_fight f;
  SinMake(f.c);
  f.c.st(f.data(0), PlayerData::chr_words.at(0), AN_MARKED | 0x10);
  const uint32_t w = f.object_of(0, 2, AN_KIND_BF, 0, 3000, -5000);
  run(f, "ANBFAct_1", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -4963);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), 256);
  EXPECT_EQ(f.c.ld(w, AN_BASE_Y), -5000);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_words.at(0)), 0x10u) << "the mark's bit alone is cleared";
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags), 0x1);
  // A quarter turn on: the bottom of the swing, 1,500 below the base (y grows downward).
  f.c.st(w, CharacterWork::actwork, int16_t(16384 - 256));
  run(f, "ANBFAct_1", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -5000 + 1500);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1);
  f.status(0, STATUS_DAMAGED);
  run(f, "ANBFAct_1", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 3) << "its fighter hurt";
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -3500) << "no bob that field";
}

TEST(ANObjects, TheFluttererEndsOnContact) {
  struct contact_case {
    uint32_t attackflags;
    int32_t next;
  };
  for (const contact_case k : {contact_case{AN_TOUCHED, 1}, contact_case{AN_TOUCHED | AN_HIT, 3},
                               contact_case{AN_STRUCK, 3}, contact_case{0, -1}}) {
    an_fight f;
    SinMake(f.c);
    const uint32_t w = f.object_of(0, 2, AN_KIND_BF, 0, 3000, -5000);
    f.c.st(w, CharacterWork::attackflags, k.attackflags);
    run(f, "ANBFAct_1", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.next) << std::hex << k.attackflags;
  }
  an_fight f;
  SinMake(f.c);
  const uint32_t w = f.object_of(0, 2, AN_KIND_BF, 0, 3000, -5000);
  run(f, "ANBFAct_1", w);
  f.c.st(w, CharacterWork::animestate, uint16_t(f.c.ld(w, CharacterWork::animestate) | ANIME_FINISHED));
  run(f, "ANBFAct_1", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 3) << "the animation's end";
}

// The falling flutterer keeps both object bits and ends on its fighter hurt, a touch or landing.
TEST(ANObjects, TheFallingFlutterer) {
  struct fall_case {
    const char* what;
    bool hurt;
    uint32_t attackflags;
    bool landed;
    int32_t next;
  };
  const fall_case cases[] = {
      {"falling", false, 0, false, -1},
      {"its fighter hurt", true, 0, false, 3},
      {"touched", false, AN_TOUCHED, false, 3},
      {"landed", false, 0, true, 3},
  };
  for (const fall_case& k : cases) {
    an_fight f;
    const uint32_t w = f.object_of(0, 2, AN_KIND_BF, 1, 3000, -5000);
    if (k.hurt) f.status(0, STATUS_DAMAGED);
    f.c.st(w, CharacterWork::attackflags, k.attackflags);
    f.c.st(w, CharacterWork::yspeed, k.landed ? 300 : 0);
    f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) & ~STATUS_AIRBORNE);
    if (!k.landed) f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) | STATUS_AIRBORNE);
    run(f, "ANBFAct_2", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.next) << k.what;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags), 0x3) << k.what;
  }
}

// The invisible box: an extra collision box on its first field, gone when its act time reaches 600.
TEST(ANObjects, TheInvisibleBoxLives600Fields) {
  an_fight f;
  f.t.place(brc_sym_ExCollisionWork);
  const uint32_t w = f.object_of(0, 2, AN_KIND_UNSEEN, 0, 2000, 0);
  ObjectExecute(f.c);
  const uint32_t box = f.c.ld(w, CharacterWork::excollision);
  ASSERT_NE(box, 0u);
  EXPECT_EQ(f.c.ld(box, GclEntry::x), -50);
  EXPECT_EQ(f.c.ld(box, GclEntry::y), -400);
  EXPECT_EQ(f.c.ld(box, GclEntry::width), 100);
  EXPECT_EQ(f.c.ld(box, GclEntry::height), 400);
  EXPECT_EQ(f.c.ld(box, GclEntry::kind), 1u);
  uint32_t fields = 1;
  while ((f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && fields < 700) {
    ObjectExecute(f.c);
    ++fields;
  }
  EXPECT_EQ(fields, 601u) << "the field on which its act time is 600 removes it";
}

}  // namespace an_objects_test

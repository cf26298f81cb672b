// PO's objects through the characters' kit: the spread piece's two draws, the debris' throws from two
// draws, its bounce and its end, the hit reaction of the flight act, the pieces that follow the
// parent's hold points until marked, and POGB's jump back and up into its landing act.
#include <gtest/gtest.h>

#include "game/battle/objects.h"
#include "game/battle/rows/objects.h"
#include "game/chars/object_checks.h"
#include "game/chars/po_kit.h"
#include "game/battle/sound_effects.h"

namespace po_objects_test {

using po_kit::po_fight;

constexpr uint16_t kPOBM = 61, kPOGB = 73;

void run(po_fight& f, const char* act, uint32_t w) { call_indirect<ActFn>(f.c, f.addr(act), w); }

// The generator's next draws from the seed word as it stands.
std::vector<int32_t> draws(po_fight& f, int n) {
  uint32_t seed = f.c.ld_u32(core_addr(f.c, brc_sym_RandomSeed));
  std::vector<int32_t> out;
  for (int k = 0; k < n; ++k) {
    seed = seed * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    out.push_back(int32_t(seed & 0xFFFF));
  }
  return out;
}
int64_t steps(po_fight& f, uint32_t before) {
  return char_kit::char_fight::seed_steps(before, f.c.ld_u32(core_addr(f.c, brc_sym_RandomSeed)));
}

TEST(POObjects, EveryActAndTheReactionAreRegisteredAsActs) {
  for (const char* name : {"POBMAct_1", "POBMAct_PBFire1", "POBMAct_PBFire2", "POBMAct_SHW2_Fire", "POBMAct_SHW2_Ice",
                           "POBMAct_POE2_1", "POBMAct_POE2_2", "POBMAct_POE2_3", "POBMAct_POED_1", "POBMAct_POED_2",
                           "POBMAct_POED_3", "POGBAct_0", "POGBAct_1", "POBM_ColliCheck"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_po_objects, name)) << name;
  EXPECT_EQ(brc_fns_po_objects.size(), 14u);
}

// The spread piece: x from the first draw, y from the second, each -64..+63 pixels; gone when its
// animation ends.
TEST(POObjects, TheSpreadPieceTakesTwoDrawsXFirst) {
  for (uint32_t seed : {0x0u, 0x12345678u, 0xFFFFFFFFu}) {
    po_fight f;
    const uint32_t w = f.object_of(0, 0, kPOBM, 2, 5000, -7000);
    f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), seed);
    const auto d = draws(f, 2);
    run(f, "POBMAct_1", w);
    EXPECT_EQ(steps(f, seed), 2);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 5000 + (d[0] & 0x7F) * 100 - 6400) << std::hex << seed;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -7000 + (d[1] & 0x7F) * 100 - 6400) << std::hex << seed;
    run(f, "POBMAct_1", w);
    EXPECT_EQ(steps(f, seed), 2) << "the first field only";
    EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u);
    f.c.st(w, CharacterWork::animestate, uint16_t(ANIME_FINISHED));
    run(f, "POBMAct_1", w);
    EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u);
  }
}

// The debris: thrown backwards and up by two draws with gravity 50, spinning an eighth of a turn a
// field, landing into act 13 with its speed kept.
TEST(POObjects, TheDebrisThrowsFromTwoDraws) {
  struct debris_case {
    const char* act;
    int32_t base, mask, up;
  };
  const debris_case cases[] = {{"POBMAct_POED_1", 400, 0x1FF, 600}, {"POBMAct_POED_3", 300, 0xFF, 0}};
  for (const debris_case& k : cases) {
    for (uint8_t dir : {uint8_t(1), uint8_t(0)}) {
      po_fight f;
      f.face(0, dir);
      const uint32_t w = f.object_of(0, 0, kPOBM, 5);
      const uint32_t seed = 0x00C0FFEE;
      f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), seed);
      const auto d = draws(f, 2);
      f.c.st(w, CharacterWork::angle, int16_t(0x7000));
      run(f, k.act, w);
      const int32_t x = k.base + (d[0] & k.mask);
      EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), dir != 0 ? -x : x) << k.act << " " << int(dir);
      EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -k.up - (d[1] & k.mask)) << k.act;
      EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 50);
      EXPECT_EQ(f.c.ld(w, CharacterWork::angle), int16_t(0x9000)) << "the turn wraps";
      EXPECT_EQ(f.c.ld(w, CharacterWork::landact), 0x1000D);
      EXPECT_EQ(steps(f, seed), 2);
    }
  }
}

// The bounce: half the speeds, truncated, the y speed turned up; sound 6 once; gone on landing.
TEST(POObjects, TheBounceHalvesAndEndsOnLanding) {
  po_fight f;
  battle_kit::sound_rig sounds(f.t);
  const uint32_t w = f.object_of(0, 0, kPOBM, 13, 0, -100);
  f.c.st(w, CharacterWork::xspeed, -301);
  f.c.st(w, CharacterWork::yspeed, 501);
  f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) | STATUS_AIRBORNE);
  run(f, "POBMAct_POED_2", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), -150);
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -250);
  EXPECT_EQ(sounds.sent(), std::vector<std::string>{"p0:6"}) << "side 0's own sound 6";
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u);
  run(f, "POBMAct_POED_2", w);
  EXPECT_TRUE(sounds.sent().empty()) << "once";
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u) << "rising";
  f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) & ~STATUS_AIRBORNE);
  f.c.st(w, CharacterWork::yspeed, 1);
  run(f, "POBMAct_POED_2", w);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u) << "landed";
}

// The reaction: a hit in act 9 turns the piece into act 10 keeping its speed; other acts ignore hits.
TEST(POObjects, AHitInTheFlightActBurstsIt) {
  struct hit_case {
    uint16_t act;
    int8_t hit;
    uint16_t want;
  };
  const hit_case cases[] = {{9, -1, 10}, {9, 1, 10}, {9, 0, 9}, {8, -1, 8}, {10, -1, 10}, {13, 1, 13}};
  for (const hit_case& k : cases) {
    po_fight f;
    const uint32_t w = f.object_of(0, 0, kPOBM, k.act);
    f.c.st(w, CharacterWork::xspeed, 700);
    f.c.st(w, CharacterWork::hitflag, k.hit);
    POBM_ColliCheck(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), k.want) << k.act << " " << int(k.hit);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 700) << k.act;
  }
}

// The followers sit on the parent's hold point 0 or 1 every field; the SHW2 pieces stop once marked.
TEST(POObjects, TheFollowersTrackTheParentsHoldPoints) {
  struct follow_case {
    const char* act;
    int32_t point;
    bool stops;
  };
  const follow_case cases[] = {{"POBMAct_PBFire1", 0, false}, {"POBMAct_PBFire2", 1, false},
                               {"POBMAct_SHW2_Fire", 0, true}, {"POBMAct_SHW2_Ice", 1, true}};
  for (const follow_case& k : cases) {
    po_fight f;
    f.face(0, 1);
    f.place(0, 1000, -2000);
    f.boxes(f.me(), {{5, -10, 0, 0, battle_kit::fight::kExtraPoint}, {20, -30, 0, 0, battle_kit::fight::kExtraPoint}});
    const uint32_t w = f.object_of(0, 0, kPOBM, 3);
    const int32_t px = k.point == 0 ? 5 : 20, py = k.point == 0 ? -10 : -30;
    run(f, k.act, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 1000 - 100 * px) << k.act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -2000 + 100 * py) << k.act;
    f.place(0, 3000, -2000);
    f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) | STATUS_DELETE);
    run(f, k.act, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), (k.stops ? 1000 : 3000) - 100 * px) << k.act;
  }
}

// POGB: 200 pixels back and 600 up on its first field, landing into act 1 (set every field).
TEST(POObjects, POGBJumpsBackAndUpAndLandsIntoItsSecondAct) {
  for (uint8_t dir : {uint8_t(1), uint8_t(0)}) {
    po_fight f;
    f.face(0, dir);
    const uint32_t w = f.object_of(0, 0, kPOGB, 0, 4000, 0);
    run(f, "POGBAct_0", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), dir != 0 ? 4000 - 20000 : 4000 + 20000) << int(dir);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -60000);
    EXPECT_EQ(f.c.ld(w, CharacterWork::landact), 1);
    f.c.st(w, CharacterWork::landact, -1);
    run(f, "POGBAct_0", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -60000) << "the first field only";
    EXPECT_EQ(f.c.ld(w, CharacterWork::landact), 1) << "every field";
  }
}

// Through the object step: a POGB's landing starts its act 1 from the kind's table.
TEST(POObjects, POGBThroughTheObjectStep) {
  po_fight f;
  f.kind_acts(brc_sym_ActTb_73, {{0, "POGBAct_0"}, {1, "POGBAct_1"}});
  f.kind_acts(brc_sym_ActTb_61, {{1, "POBMAct_1"}});
  const uint32_t w = f.object_of(0, 0, kPOGB, 0, 0, 0);
  f.c.st(w, CharacterWork::gravity, 5000);
  const auto tr = f.act_trace(w, 30, {"act", "y"});
  EXPECT_EQ(tr["y"][0], -60000);
  EXPECT_EQ(tr["act"].back(), 1) << "landed";
}

}  // namespace po_objects_test

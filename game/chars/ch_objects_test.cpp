// CH's objects through the real object pass and collision switch: the CB tells its thrower when it
// connects or is struck, and when it runs out only the plain CB; the kill's stars fly out in five
// directions from straight up, follow one another in the order 0, 2, 4, 1, 3 and fly back along
// their lines; the shards draw twice, x first, and slow down; the leaves keep to the ground line.
#include <gtest/gtest.h>

#include "game/battle/objects.h"
#include "game/chars/ch_kit.h"
#include "game/chars/object_checks.h"
#include "game/draw/sine.h"

namespace ch_objects_test {

using ch_kit::ch_fight;

constexpr uint16_t kKindCB = 40, kKindStar = 59, kKindBits = 60;
constexpr uint16_t kShardAct = 5, kLeafGroundAct = 2;

// CH on side 0 at x 1,000 facing +x, the opponent at 9,000; CH's object kinds' tables; two-field
// animations for the CB's three acts, the stars' and the shards'.
struct ch_objects : ch_fight {
  ch_objects() {
    SinMake(c);
    place(0, 1000);
    face(0, 1);
    place(1, 9000);
    kind_acts(brc_sym_ActTb_40, {{0, "CHCBAct_0"}, {1, "CHCBAct_1"}, {2, "CHCBAct_2"}});
    kind_acts(brc_sym_ActTb_59, {{7, "CHITAct_7"}, {8, "CHITAct_8"}, {13, "CHITAct_d"}});
    kind_acts(brc_sym_ActTb_60, {{kLeafGroundAct, "CHLFAct_2"}, {kShardAct, "CHBBAct_5"}});
    for (int16_t n : {0, 1, 2, 5, 7, 8, 13}) anime(0, n, {{2}});
  }
  bool gone(uint32_t w) const { return (c.ld(w, CharacterWork::status) & (STATUS_DELETE | STATUS_ALIVE)) != STATUS_ALIVE; }
};

TEST(CHObjects, EveryObjectActIsRegisteredAsAnAct) {
  for (const char* name : {"CHCBAct_0", "CHCBAct_1", "CHCBAct_2", "CHCB_ColliCheck", "CHITAct_7", "CHITAct_8",
                           "CHITAct_d", "CHITAct_Moji", "CHBBAct_1", "CHBBAct_2", "CHBBAct_5", "CHSRAct_1",
                           "CHLFAct_0", "CHLFAct_Circle", "CHLFAct_2", "CHLFAct_3", "CHKHAct_1", "CHTUAct_1",
                           "CHTUAct_2"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_ch_objects, name)) << name;
}

// A CB that hits or is struck goes to act 1 at once and tells a thrower in any CB act; one that runs
// out tells only the plain CB, so the X acts wait for their limit. Every CB is gone at its end.
TEST(CHObjects, TheCBTellsItsThrower) {
  enum class end { HIT, STRUCK, RUNS_OUT };
  struct cb_case {
    uint16_t thrower;
    end how;
    bool told;
  };
  const cb_case cases[] = {
      {0x68, end::HIT, true},       {0xCB, end::HIT, true},       {0xCC, end::HIT, true},
      {0x68, end::STRUCK, true},    {0xCB, end::STRUCK, true},    {0xCC, end::STRUCK, true},
      {0x68, end::RUNS_OUT, true},  {0xCB, end::RUNS_OUT, false}, {0xCC, end::RUNS_OUT, false},
      {0x47, end::HIT, false},      {0x47, end::RUNS_OUT, false},
  };
  for (const cb_case& k : cases) {
    ch_objects f;
    const uint32_t me = f.player(0);
    f.c.st(me, CharacterWork::actno, k.thrower);
    const uint32_t cb = f.object_of(0, 0, kKindCB, 0);
    ObjectExecute(f.c);  // its first field in flight
    f.c.st(me, CharacterWork::actflags, uint8_t(0));
    if (k.how == end::HIT) f.c.st(cb, CharacterWork::hitflag, int8_t(1));
    if (k.how == end::STRUCK) f.c.st(cb, CharacterWork::damageflag, uint8_t(1));
    ObjectColliCheck(f.c, cb);
    const std::string what = std::to_string(k.thrower) + " " + std::to_string(int(k.how));
    EXPECT_EQ(f.c.ld(cb, CharacterWork::actno), k.how == end::RUNS_OUT ? 0 : 1) << what << ": act 1 at once";
    for (int field = 0; field < 8 && !f.gone(cb); ++field) ObjectExecute(f.c);
    EXPECT_TRUE(f.gone(cb)) << what;
    EXPECT_EQ(f.c.ld(me, CharacterWork::actflags), k.told ? 1 : 0) << what;
  }
}

// The five stars fly out along (id x 0x3300) XOR 0x8000 at 1,000, id 0 straight up; a sixth id gets
// nothing. Act 13 flies the same lines back.
TEST(CHObjects, StarsLeaveInFiveDirectionsAndComeBackAlongThem) {
  ch_objects f;
  constexpr ee_f32 kThousand{0x447A0000u};
  std::vector<uint32_t> stars;
  for (int16_t id = 0; id <= 5; ++id) {
    const uint32_t w = f.object_of(0, uint32_t(id), kKindStar, 7);
    f.c.st(w, CharacterWork::actwork, id);
    f.c.st(w, CharacterWork::xspeed, 77);
    f.c.st(w, CharacterWork::yspeed, 88);
    stars.push_back(w);
  }
  ObjectExecute(f.c);
  EXPECT_EQ(f.c.ld(stars[0], CharacterWork::xspeed), 0) << "straight up: sine 0";
  EXPECT_EQ(f.c.ld(stars[0], CharacterWork::yspeed), -1000) << "cosine -1";
  for (int16_t id = 0; id <= 4; ++id) {
    const int32_t angle = ((id * 0x3300) ^ 0x8000) & 0xFFFF;
    const int32_t x = ee_fpu_cvt_w_s(G_Sin(f.c, angle) * kThousand);
    const int32_t y = ee_fpu_cvt_w_s(G_Cos(f.c, angle) * kThousand);
    EXPECT_EQ(f.c.ld(stars[id], CharacterWork::xspeed), x) << "star " << id << " (facing +x: forward is +)";
    EXPECT_EQ(f.c.ld(stars[id], CharacterWork::yspeed), y) << "star " << id;
    EXPECT_EQ(f.c.ld(stars[id], CharacterWork::gravity), 0) << "star " << id;
  }
  // Five lines, two to each side of the first.
  const auto x_of = [&](int id) { return f.c.ld(stars[size_t(id)], CharacterWork::xspeed); };
  EXPECT_TRUE(x_of(1) != 0 && x_of(2) != 0 && x_of(3) != 0 && x_of(4) != 0);
  EXPECT_EQ(x_of(1) < 0, x_of(2) < 0);
  EXPECT_EQ(x_of(3) < 0, x_of(4) < 0);
  EXPECT_NE(x_of(1) < 0, x_of(3) < 0);
  EXPECT_EQ(f.c.ld(stars[5], CharacterWork::xspeed), 77) << "id 5 gets no speed";
  EXPECT_EQ(f.c.ld(stars[5], CharacterWork::yspeed), 88);

  // Back: the same lines at -1,000.
  for (int16_t id = 0; id <= 4; ++id) {
    const int32_t out_x = f.c.ld(stars[id], CharacterWork::xspeed);
    const int32_t out_y = f.c.ld(stars[id], CharacterWork::yspeed);
    SetActNo(f.c, stars[id], 13);
    CHITAct_d(f.c, stars[id]);
    const int32_t angle = ((id * 0x3300) ^ 0x8000) & 0xFFFF;
    const ee_f32 back{0xC47A0000u};
    EXPECT_EQ(f.c.ld(stars[id], CharacterWork::xspeed), ee_fpu_cvt_w_s(G_Sin(f.c, angle) * back)) << id;
    EXPECT_EQ(f.c.ld(stars[id], CharacterWork::yspeed), ee_fpu_cvt_w_s(G_Cos(f.c, angle) * back)) << id;
    EXPECT_EQ(f.c.ld(stars[id], CharacterWork::xspeed), -out_x) << id << ": the line reversed";
    EXPECT_EQ(f.c.ld(stars[id], CharacterWork::yspeed), -out_y) << id;
  }
}

// A star that hits marks CH connected and turns to act 8 (with its angle from the table); each act-8
// star with its window open wakes the act-7 star two ids on: 0, 2, 4, 1, 3.
TEST(CHObjects, StarsFollowOneAnotherInOrder) {
  ch_objects f;
  std::vector<uint32_t> stars;
  for (int16_t id = 0; id <= 5; ++id) {
    const uint32_t w = f.object_of(0, uint32_t(id), kKindStar, 7);
    f.c.st(w, CharacterWork::actwork, id);
    stars.push_back(w);
  }
  ObjectExecute(f.c);
  f.c.st(stars[0], CharacterWork::attackflags, 0x80000u);
  ObjectExecute(f.c);
  EXPECT_NE(f.c.ld(f.player(0), CharacterWork::attackflags) & 0x80000u, 0u) << "CH's kill is connected";
  std::vector<int16_t> order;
  std::vector<bool> in8(6, false);
  for (int field = 0; field < 16; ++field) {
    // Every act-8 star's window is open after its first field.
    for (uint32_t w : stars)
      if (f.c.ld(w, CharacterWork::actno) == 8 && f.c.ld(w, CharacterWork::acttime) > 0)
        f.c.st(w, CharacterWork::actflags, uint8_t(1));
    ObjectExecute(f.c);
    for (int16_t id = 0; id <= 5; ++id)
      if (!in8[id] && f.c.ld(stars[id], CharacterWork::actno) == 8) {
        in8[id] = true;
        order.push_back(id);
      }
  }
  EXPECT_EQ(order, (std::vector<int16_t>{0, 2, 4, 1, 3}));
  const int16_t angles[] = {int16_t(0xB300), int16_t(0xE600), 0x1A00, 0x4D00, int16_t(0x8000)};
  for (int16_t id = 0; id <= 4; ++id) EXPECT_EQ(f.c.ld(stars[id], CharacterWork::angle), angles[id]) << id;
  EXPECT_EQ(f.c.ld(stars[5], CharacterWork::actno), 7) << "id 5 is never woken";
  // Id 5 in act 8 gets no angle.
  SetActNo(f.c, stars[5], 8);
  f.c.st(stars[5], CharacterWork::angle, int16_t(123));
  CHITAct_8(f.c, stars[5]);
  EXPECT_EQ(f.c.ld(stars[5], CharacterWork::angle), 123);
}

// The shard draws its x then its y on its first field only (the second draw follows from the first),
// and its x speed loses a tenth a field.
TEST(CHObjects, TheShardDrawsTwiceXFirstAndSlowsDown) {
  struct shard_case {
    uint32_t first;      // the first draw
    int32_t x0, y0;      // the speeds after the first field (x already a tenth less)
  };
  // 2 then 3: x -400 less a tenth, y -750 (the other order would give x -600, y -500); 0 then 1: no
  // x speed; 3 then 0: no y speed.
  const shard_case cases[] = {{2, -360, -750}, {0, 0, -250}, {3, -540, 0}};
  for (const shard_case& k : cases) {
    ch_objects f;
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    f.c.st_u32(seed, battle_kit::seed_before(k.first));
    f.anime(0, kShardAct, {{10}});
    const uint32_t w = f.object_of(0, 0, kKindBits, kShardAct);
    std::vector<int64_t> steps, xs;
    for (int field = 0; field < 3; ++field) {
      const uint32_t before = f.c.ld_u32(seed);
      ObjectExecute(f.c);
      steps.push_back(char_kit::char_fight::seed_steps(before, f.c.ld_u32(seed)));
      xs.push_back(f.c.ld(w, CharacterWork::xspeed));
      if (field == 0) {
        EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.y0) << k.first;
        EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 20) << k.first;
      }
    }
    EXPECT_EQ(steps, (std::vector<int64_t>{2, 0, 0})) << "two draws on the first field only";
    EXPECT_EQ(xs[0], k.x0) << k.first;
    EXPECT_EQ(xs[1], k.x0 + k.x0 / -10) << "a tenth less";
    EXPECT_EQ(xs[2], xs[1] + xs[1] / -10);
  }
}

TEST(CHObjects, TheGroundLeafStaysOnTheLine) {
  ch_objects f;
  const uint32_t w = f.object_of(0, 0, kKindBits, kLeafGroundAct, 3000, -4000);
  f.c.st(w, CharacterWork::yspeed, -300);
  for (int field = 0; field < 6; ++field) {
    ObjectExecute(f.c);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), 0) << field;
    EXPECT_FALSE(f.gone(w)) << field << ": never deleted, its animation long over";
  }
  EXPECT_NE(f.c.ld(w, CharacterWork::drawflags) & 0x8u, 0u);
}

}  // namespace ch_objects_test

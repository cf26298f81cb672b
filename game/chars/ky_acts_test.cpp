// KY's acts through the kit's step: the rising acts name nothing on their first field, then the drop
// or, after an EX-kind follow-up, the added attack; the air projectiles land in the stiff landing;
// the SDX stance follows the animation's `actvar` from the first field; the SDX hit turns KY to the
// opponent.
#include <gtest/gtest.h>

#include "game/chars/ky_kit.h"

namespace ky_acts_test {

using ky_kit::ky_fight;

constexpr int32_t kDropFromRise = 0x30064;
constexpr int32_t kAddFromRise = 0x20B00B0;

TEST(KYActs, RisingActsNameTheDropOrTheAddedAttackAtTheTop) {
  struct rise_case {
    uint16_t act;
    uint8_t kind;
    bool follow_up;  // the follow-up input comes between the first and the second field
    int32_t next;
  };
  const rise_case cases[] = {
      {0x63, 0, false, kDropFromRise},        {0x63, KIND_EX, false, kDropFromRise},
      {0x63, KIND_EX, true, kAddFromRise},    {0x63, 0, true, kDropFromRise},
      {0x63, KIND_BC, true, kDropFromRise},   {0x88, KIND_EX, true, kAddFromRise},
      {0x8A, KIND_EX, true, kAddFromRise},    {0xB6, KIND_EX, true, kAddFromRise},
      {0xB6, KIND_EX | KIND_BC, false, kDropFromRise},
  };
  for (const rise_case& k : cases) {
    ky_fight f(k.kind);
    const uint32_t w = f.player(0);
    f.place(0, 0, -20000);
    f.status(0, STATUS_AIRBORNE);
    f.c.st(w, CharacterWork::actwork, int16_t(1));  // left by an earlier act: the rise clears it
    f.enter(0, k.act);
    f.speed(0, 0, -400);  // already past the top: only the first field holds the act back
    const uint32_t tatsumaki = core_addr(f.c, brc_sym_CmdTb_Tatsumaki);
    const char_kit::trace tr = f.act_trace(w, 3, {"act", "next", "actwork", "excheck"}, [&](uint32_t field) {
      if (field != 1 || !k.follow_up) return;
      f.pad_motions(0, {tatsumaki});
      f.buttons(0, ky_kit::kKick);
      f.check(0, char_kit::via::EX_CHECK);
    });
    const std::string what = "act " + std::to_string(k.act) + " kind " + std::to_string(k.kind);
    EXPECT_EQ(tr["next"][0], -1) << what << ": nothing named on the first field";
    EXPECT_EQ(tr["actwork"][0], 0) << what;
    EXPECT_EQ(tr["excheck"][0], 1) << what << ": the follow-up check is stored";
    EXPECT_EQ(tr["next"][1], k.next) << what;
    EXPECT_EQ(tr["act"][2], k.next & 0xFFFF) << what;
  }
}

TEST(KYActs, AirProjectilesLandInTheStiffLanding) {
  for (uint16_t act : {uint16_t(0x55), uint16_t(0x5E)}) {
    ky_fight f;
    const uint32_t w = f.player(0);
    f.anime(0, int16_t(act), {{60}});  // still running when KY lands
    f.anime(0, KY_ACT_STIFF_LAND, {{60}});
    f.place(0, 0, -6000);
    f.status(0, STATUS_AIRBORNE);
    f.enter(0, act);
    f.speed(0, 0, 1000);
    const char_kit::trace tr = f.act_trace(w, 10, {"act", "land", "status"});
    EXPECT_EQ(tr["land"][0], KY_ACT_STIFF_LAND) << act << ": asked for 21, the landing bit makes it 0x8E";
    EXPECT_NE(f.c.ld(f.data(0), PlayerData::jumpflags) & JUMP_SPECIAL_LANDING, 0) << act;
    const auto acts = tr["act"];
    const auto landed = std::find(acts.begin(), acts.end(), KY_ACT_STIFF_LAND);
    ASSERT_NE(landed, acts.end()) << act;
    EXPECT_NE(tr["status"][size_t(landed - acts.begin())] & STATUS_CROUCH, 0) << act << ": a crouching landing";
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), 0) << act;
  }
}

// The SDX stance follows `actvar` as the animation leaves it: its start clears the byte, so the first
// field reads 0 whatever the act before left there; later fields follow the byte as it is.
TEST(KYActs, TheSdxStanceReadsActvarAfterTheAnimationStarts) {
  constexpr uint32_t kStance = 0x100000;
  ky_fight f;
  const uint32_t w = f.player(0);
  f.anime(0, 0xB4, {{60}});  // still running at the end
  f.c.st(w, CharacterWork::actflags, uint8_t(1));  // left by the act before: the act change keeps it
  f.enter(0, 0xB4);
  ASSERT_EQ(f.c.ld(w, CharacterWork::actflags), 1) << "the act change leaves the byte";
  const uint8_t actvar[] = {1, 0, 2};  // planted before fields 1 to 3
  const char_kit::trace tr = f.act_trace(w, 4, {"act", "actvar", "status"}, [&](uint32_t field) {
    if (field > 0) f.c.st(w, CharacterWork::actflags, actvar[field - 1]);
  });
  const int64_t want[] = {kStance, 0, kStance, 0};
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(tr["act"][k], 0xB4) << "field " << k;
    EXPECT_EQ(tr["status"][k] & kStance, want[k]) << "field " << k << ", actvar " << tr["actvar"][k];
  }
  EXPECT_EQ(tr["actvar"][0], 0) << "the animation's start cleared the byte";
}

TEST(KYActs, TheSdxHitTurnsKYToTheOpponent) {
  struct turn_case {
    int32_t ky, enemy;
    uint8_t before, after;
  };
  const turn_case cases[] = {{1000, 1000, 0, 1}, {1000, 999, 1, 0}, {1000, 1001, 0, 1}, {-5, -6, 1, 0}};
  for (const turn_case& k : cases) {
    ky_fight f;
    f.place(0, k.ky);
    f.place(1, k.enemy);
    f.face(0, k.before);
    f.c.st(f.player(0), CharacterWork::actwork, int16_t(3));
    f.enter(0, 0xB5);
    f.step();
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::direction), k.after) << k.ky << " against " << k.enemy;
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::actwork), 0);
  }
}

}  // namespace ky_acts_test

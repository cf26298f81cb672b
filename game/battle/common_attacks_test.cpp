// The common attack acts on a fight: each act's animation from its row (the second number under SL's
// Dragon Install), the mask and attack bits, the facing settled once, the crouching bit, the air
// normals' gravity and the act each attack ends in.
#include "game/battle/common_attacks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/battle_kit.h"
#include "game/battle/key_data.h"
#include "game/battle/rows/common_attacks.h"
#include "game/draw/play_param.h"

namespace common_attacks_test {

using battle_kit::fight;

constexpr uint16_t kRowNormal = 200;   // row r plays kRowNormal + r
constexpr uint16_t kRowInstall = 300;  // and kRowInstall + r under Dragon Install

enum class ends { stand, sit, jump, dust };

struct attack_case {
  const char* name;
  void (*act)(Core&, uint32_t);
  int32_t row;  // -1: a fixed animation
  int32_t fixed;
  ends kind;
};

const attack_case kAttacks[] = {
    {"StandPunch", CmnAct_StandPunch, 0, 0, ends::stand},
    {"RightPunch", CmnAct_RightPunch, 1, 0, ends::stand},
    {"StandKick", CmnAct_StandKick, 2, 0, ends::stand},
    {"RightKick", CmnAct_RightKick, -1, ACT_RIGHT_KICK, ends::stand},
    {"StandSlash", CmnAct_StandSlash, 4, 0, ends::stand},
    {"StandSlashNear", CmnAct_StandSlashNear, 5, 0, ends::stand},
    {"StandHighSlash", CmnAct_StandHighSlash, 6, 0, ends::stand},
    {"SuperHSlash", CmnAct_SuperHSlash, 7, 0, ends::stand},
    {"SitPunch", CmnAct_SitPunch, 8, 0, ends::sit},
    {"SitKick", CmnAct_SitKick, 9, 0, ends::sit},
    {"SitRightKick", CmnAct_SitRightKick, 10, 0, ends::sit},
    {"SitSlash", CmnAct_SitSlash, 11, 0, ends::sit},
    {"SitHighSlash", CmnAct_SitHighSlash, 12, 0, ends::sit},
    {"JumpPunch", CmnAct_JumpPunch, 13, 0, ends::jump},
    {"JumpKick", CmnAct_JumpKick, 14, 0, ends::jump},
    {"JumpSlash", CmnAct_JumpSlash, 15, 0, ends::jump},
    {"JumpHighSlash", CmnAct_JumpHighSlash, 16, 0, ends::jump},
    {"DustAttack", CmnAct_DustAttack, -1, ACT_DUST_ATTACK, ends::dust},
};

class CommonAttacks : public ::testing::Test {
 protected:
  fight f{1, 2};  // side 0 is SL, whose install time picks the second animation
  Core& c = f.c;
  // The pad's released word carries a mark the game keys never hold: SetLR copied the pad when the
  // keys have it, and the held word says for which facing (forward kept, or turned to back).
  static constexpr uint32_t kKeysCopied = 0x100000;
  std::vector<std::string> lr() const {
    const uint32_t keys = core_addr(c, brc_sym_KeyState);
    if (c.ld(keys, KeyState::released) != kKeysCopied) return {};
    return {"facing " + std::string(c.ld(keys, KeyState::pressed) == KEY_FORWARD ? "1" : "0")};
  }

  static constexpr uint32_t p0 = fight::player(0);

  void SetUp() override { fresh(1); }
  // A fresh fight for each case of a table, made anew in place so that `c` stays good.
  void fresh(int16_t character) {
    std::destroy_at(&f);
    std::construct_at(&f, character, int16_t(2));
    const uint32_t table = f.t.place(brc_sym_NormalAttackAnimes);
    for (uint32_t r = 0; r < NormalAttackAnimes::row.count; ++r) {
      c.st(NormalAttackAnimes::row.at(r).in(table), NormalAttackAnime::normal, uint16_t(kRowNormal + r));
      c.st(NormalAttackAnimes::row.at(r).in(table), NormalAttackAnime::install, uint16_t(kRowInstall + r));
    }
    f.pad(0, 0, KEY_FORWARD, kKeysCopied);
    f.status(0, STATUS_SIDE0);
    f.status(1, STATUS_SIDE1);
    f.place(0, -10000);
    f.place(1, 10000);
    f.face(0, 0);
    begin_act();
  }
  // The act's first call is the one that finds its animation not chosen yet.
  void begin_act() {
    c.st(p0, CharacterWork::animestate, ANIME_NEW_ACT);
    c.st(p0, CharacterWork::nextact, -1);
    c.st(p0, CharacterWork::acttime, int16_t(0));
  }
  void install(int16_t time) { c.st(fight::data(0), PlayerData::chr_timer, time); }
  void end_animation() { c.st(p0, CharacterWork::animestate, ANIME_ENDS); }
};

// Every act: its animation with and without the install, its mask and attack bit, nothing requested
// while the animation runs, and the act it ends in.
TEST_F(CommonAttacks, EachActPlaysItsRowAndEndsInItsAct) {
  for (const attack_case& a : kAttacks) {
    for (const int16_t time : {int16_t(0), int16_t(1)}) {
      SCOPED_TRACE(std::string(a.name) + (time > 0 ? " under the install" : ""));
      fresh(1);
      install(time);
      a.act(c, p0);
      const int32_t want = a.row < 0 ? a.fixed : (time > 0 ? kRowInstall : kRowNormal) + a.row;
      EXPECT_EQ(c.ld(p0, CharacterWork::animeno), want);
      EXPECT_EQ(c.ld(p0, CharacterWork::cancelflags), CANCEL_COMMON_ACT);
      const uint32_t bits = a.kind == ends::dust ? ATTACK_DUST : ATTACK_NORMAL;
      EXPECT_EQ(c.ld(p0, CharacterWork::attackflags) & (ATTACK_DUST | ATTACK_NORMAL), bits);
      EXPECT_EQ(c.ld(p0, CharacterWork::nextact), -1) << "the animation still runs";
      end_animation();
      a.act(c, p0);
      const int32_t next[] = {ACT_STAND, ACT_SIT, 0x30000 | ACT_DROP, ACT_STAND};
      EXPECT_EQ(c.ld(p0, CharacterWork::nextact), next[int(a.kind)]);
      EXPECT_EQ(c.ld(p0, CharacterWork::animeno), want) << "the animation is started once";
    }
  }
}

TEST_F(CommonAttacks, KRsDustAttackEndsInItsOwnAct) {
  for (const int16_t character : {int16_t(IDNO_KR), int16_t(16), int16_t(18)}) {
    SCOPED_TRACE(character);
    fresh(character);
    CmnAct_DustAttack(c, p0);
    end_animation();
    CmnAct_DustAttack(c, p0);
    EXPECT_EQ(c.ld(p0, CharacterWork::nextact), character == IDNO_KR ? ACT_KR_DUST_END : ACT_STAND);
  }
}

// A ground attack faces the opponent and turns its keys once, on its first call: an opponent that
// crosses over during the attack is faced only by the next act. Air attacks keep their facing.
TEST_F(CommonAttacks, GroundAttacksFaceTheOpponentOnlyOnTheFirstCall) {
  for (const attack_case& a : kAttacks) {
    SCOPED_TRACE(a.name);
    fresh(1);
    a.act(c, p0);
    if (a.kind == ends::jump) {
      EXPECT_EQ(c.ld(p0, CharacterWork::direction), 0);
      EXPECT_TRUE(lr().empty());
      continue;
    }
    EXPECT_EQ(c.ld(p0, CharacterWork::direction), 1) << "the opponent stands to the right";
    EXPECT_EQ(lr(), std::vector<std::string>{"facing 1"}) << "the keys follow the new facing";
    f.keys(0, 0);
    f.place(1, -20000);
    a.act(c, p0);
    EXPECT_EQ(c.ld(p0, CharacterWork::direction), 1);
    EXPECT_TRUE(lr().empty()) << "the keys are copied once";
  }
}

// Standing and crouching normals and the dust attack run with the crouching bit clear; the crouch act
// sets it again afterwards.
TEST_F(CommonAttacks, GroundAttacksClearTheCrouchingBit) {
  for (const attack_case& a : kAttacks) {
    if (a.kind == ends::jump) continue;
    SCOPED_TRACE(a.name);
    fresh(1);
    f.status(0, STATUS_CROUCH);
    a.act(c, p0);
    EXPECT_EQ(c.ld(p0, CharacterWork::status) & STATUS_CROUCH, 0u);
  }
}

// An air normal's gravity grows by 10 once, never past the side's jump gravity, and not at all after
// a homing jump (chase running).
TEST_F(CommonAttacks, AirNormalsGrowTheGravityOnceUpToTheJumpGravity) {
  struct gravity_case {
    int32_t gravity, jump_gravity, chase, want;
  };
  const gravity_case cases[] = {
      {100, 500, 0, 110}, {495, 500, 0, 500}, {490, 500, 0, 500},
      {700, 500, 0, 500}, {100, 500, 5, 100}, {100, 500, -1, 100},
  };
  for (const gravity_case& g : cases) {
    SCOPED_TRACE(testing::Message() << g.gravity << " with jump gravity " << g.jump_gravity << ", chase " << g.chase);
    fresh(1);
    f.set_param(PLAY_PARAM_JUMP_GRAVITY, 0, int16_t(g.jump_gravity));
    c.st(p0, CharacterWork::gravity, g.gravity);
    c.st(fight::data(0), PlayerData::chase, g.chase);
    CmnAct_JumpKick(c, p0);
    EXPECT_EQ(c.ld(p0, CharacterWork::gravity), g.want);
    CmnAct_JumpKick(c, p0);
    EXPECT_EQ(c.ld(p0, CharacterWork::gravity), g.want) << "only the first call";
  }
}

// A stand-in for the acts an attack hands over to: it only holds the player.
void Held(Core& c, uint32_t work) { c.st(work, CharacterWork::cancelflags, 0u); }

// An air normal stepped field by field from high up: with an animation longer than the fall it lands
// in the landing act at once, whatever the animation still had to show; with a short one it falls
// on in the vertical fall.
TEST_F(CommonAttacks, AirNormalsLandInTheLandingActOrFallOn) {
  struct air_case {
    uint8_t duration;
    int32_t want;
  };
  for (const air_case a : {air_case{60, ACT_JUMP_LAND}, air_case{4, ACT_DROP}}) {
    SCOPED_TRACE(testing::Message() << "an animation of " << int(a.duration) << " fields");
    fresh(2);
    f.acts(0, {{33, CORE_FN_AS(ActFn, CmnAct_JumpPunch, 0)},
               {uint16_t(ACT_DROP), CORE_FN_AS(ActFn, Held, 0)},
               {uint16_t(ACT_JUMP_LAND), CORE_FN_AS(ActFn, Held, 0)}});
    f.anime(0, int16_t(kRowNormal + 13), a.duration);
    f.set_param(PLAY_PARAM_JUMP_GRAVITY, 0, 100);
    f.place(0, -10000, -1200);
    f.status(0, STATUS_AIRBORNE);
    f.speed(0, 0, -200);
    c.st(p0, CharacterWork::gravity, 60);
    f.enter(0, 33);
    std::vector<uint16_t> acts;
    int32_t landed_at = -1;
    for (int32_t k = 0; k < 20; ++k) {
      const fight::step s = f.field()[0];
      if (acts.empty() || acts.back() != s.act) acts.push_back(s.act);
      if (landed_at < 0 && s.y == 0 && (s.status & STATUS_AIRBORNE) == 0) landed_at = k;
    }
    // Landed, the interrupts then turn the player to the opponent (act 18): the attack's part is the two.
    acts.resize(std::min<size_t>(acts.size(), 2));
    EXPECT_EQ(acts, (std::vector<uint16_t>{33, uint16_t(a.want)}));
    EXPECT_EQ(c.ld(p0, CharacterWork::gravity), 70) << "10 more, once";
    if (a.want == ACT_JUMP_LAND) {
      EXPECT_GE(landed_at, 0);
    }
  }
}

}  // namespace common_attacks_test

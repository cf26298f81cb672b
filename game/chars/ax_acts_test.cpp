// AX's acts, one field at a time on a fight: what each queues, stores and moves.
#include "game/chars/ax_acts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/screen.h"
#include "game/battle/throws.h"
#include "game/battle/sound_effects.h"
#include "game/chars/ax_chain.h"
#include "game/chars/ax_checks.h"
#include "game/chars/char_kit.h"

namespace ax_acts_test {

using char_kit::char_fight;

void AxActStand(Core& c, uint32_t w) { SetChangeFrameAnime(c, w, 0); }
void AxActNone(Core&, uint32_t) {}  // a common effect's act: it stays as it was made
const core_fn_def kStand[] = {CORE_FN_AS(ActFn, AxActStand, 0), CORE_FN_AS(ActFn, AxActNone, 0)};

using Act = void (*)(Core&, uint32_t);

// AX on side 0 (its acts, checks and chain registered), a plain fighter on side 1 at (20,000, 0).
struct ax_fight : char_fight {
  std::vector<core_fn_def> fns;
  ax_fight() : char_fight(CHR_AX, CHR_SL) {
    for (auto list : {brc_fns_ax_acts, brc_fns_ax_checks, brc_fns_ax_chain}) fns.insert(fns.end(), list.begin(), list.end());
    as_character(0, CHR_AX, 0, 0, {"AX", fns});
    as_character(1, CHR_SL, 0, 0, {"OT", kStand});
    acts(0, {{0, "AxActStand"}});
    acts(1, {{0, "AxActStand"}});
    place(1, 20000, 0);
    face(0, 1);
  }
  uint32_t ax() const { return player(0); }
  // The act started afresh (its first field next), nothing queued.
  void start(int32_t act) {
    enter(0, act);
    c.st(ax(), CharacterWork::nextact, -1);
  }
  void ended() { c.st(ax(), CharacterWork::animestate, uint16_t(c.ld(ax(), CharacterWork::animestate) | ANIME_FINISHED)); }
  int32_t next() const { return c.ld(ax(), CharacterWork::nextact); }
};

// Rensen's end reads the held directions: back wins over everything, up over down.
TEST(AxActs, RensenEndsByTheDirectionHeld) {
  const struct {
    uint32_t held;
    int32_t next;
  } cases[] = {{0, 137}, {KEY_BACK | KEY_UP, 137}, {KEY_UP, 0x8008A}, {KEY_DOWN, 0x8008B}, {KEY_UP | KEY_DOWN, 0x8008A}};
  for (const auto& k : cases) {
    ax_fight f;
    f.start(136);
    f.keys(0, k.held);
    AXAct_Rensen(f.c, f.ax());
    EXPECT_EQ(f.next(), -1) << "nothing before the end";
    f.ended();
    AXAct_Rensen(f.c, f.ax());
    EXPECT_EQ(f.next(), k.next) << std::hex << k.held;
  }
}

TEST(AxActs, RasyousenFollowsTheChainsHit) {
  for (uint32_t flags : {0u, 0x80000u}) {
    ax_fight f;
    f.start(140);
    AXAct_Rasyousen(f.c, f.ax());
    EXPECT_EQ(f.next(), -1) << "nothing before the end";
    f.c.st(f.ax(), CharacterWork::attackflags, flags);
    f.ended();
    AXAct_Rasyousen(f.c, f.ax());
    EXPECT_EQ(f.next(), flags ? 151 : 141);
  }
}

// The dash queues the jump as soon as AX is within 30 px of the opponent, on its first field too.
TEST(AxActs, RasyousenDashStopsWithinThirtyPixels) {
  for (int32_t gap : {2999, 3000, -2999, -3000}) {
    ax_fight f;
    f.start(151);
    f.place(0, 20000 - gap, 0);
    AXAct_Rasyousen_SD(f.c, f.ax());
    EXPECT_EQ(f.next(), (gap == 2999 || gap == -2999) ? 152 : -1) << gap;
    EXPECT_EQ(f.c.ld(ax_fight::kScreenWork, ScreenWork::flags) & 0x4004, 0x4004);
  }
}

TEST(AxActs, RasyousenJumpSteps) {
  ax_fight f;
  f.start(152);
  AXAct_Rasyousen_JumpReady(f.c, f.ax());
  EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::posx), 20000) << "takes the opponent's x";
  for (const auto& [y, yspeed, next] : {std::tuple{-5000, -100, 172}, std::tuple{-5000, 5000, -1}}) {
    f.start(153);
    f.place(0, 0, y);
    f.speed(0, 0, yspeed);
    f.place(1, 20000, -5050);
    AXAct_Rasyousen_Jump(f.c, f.ax());
    EXPECT_EQ(f.next(), next) << yspeed;
  }
  for (const auto& [y, next] : {std::pair{-70000, -1}, std::pair{-70001, 173}}) {
    f.start(172);
    f.place(0, 0, y);
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) f.c.st(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status, 0u);
    AXAct_Rasyousen_JumpHit(f.c, f.ax());
    EXPECT_EQ(f.next(), next) << y;
    const uint32_t piece = SearchEffectWorkActno(f.c, f.ax(), AX_CHAIN_KIND, 6);
    EXPECT_NE(piece, 0u) << "the chain piece of the first field";
  }
}

// Steering: forward adds the strength in the facing direction, back takes it off, both cancel;
// nothing in hit-stop or without a strength.
TEST(AxActs, RaieisagekiSteers) {
  const struct {
    uint8_t dir, strength, hitstop;
    uint32_t held;
    int32_t xspeed;
  } cases[] = {
      {1, 30, 0, KEY_FORWARD, 130},  {0, 30, 0, KEY_FORWARD, 70},  {1, 30, 0, KEY_BACK, 70},
      {1, 30, 0, KEY_FORWARD | KEY_BACK, 100}, {1, 30, 3, KEY_FORWARD, 100}, {1, 0, 0, KEY_FORWARD, 100},
  };
  for (const auto& k : cases) {
    ax_fight f;
    f.face(0, k.dir);
    f.start(146);
    AXAct_Raieisageki_L_Sky(f.c, f.ax());  // the first field starts the animation, which clears actvar
    f.c.st(f.ax(), CharacterWork::actflags, k.strength);
    f.c.st(f.ax(), CharacterWork::hitstop, k.hitstop);
    f.speed(0, 100, 0);
    f.keys(0, k.held);
    AXAct_Raieisageki_L_Sky(f.c, f.ax());
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::xspeed), k.xspeed) << int(k.dir) << " " << std::hex << k.held;
  }
}

// H's sky phase hovers while the animation gives a strength; without it the rise stops at 1,200 px.
TEST(AxActs, RaieisagekiHHoversOrIsCapped) {
  const struct {
    uint8_t hover;
    int32_t y, to_y, to_yspeed, to_gravity;
  } cases[] = {
      {5, -150000, -150000, 0, 0}, {0, -120001, -120000, 0, 0}, {0, -120000, -120000, -700, 90}, {0, -5000, -5000, -700, 90},
  };
  for (const auto& k : cases) {
    ax_fight f;
    f.start(149);
    AXAct_Raieisageki_H_Sky(f.c, f.ax());
    f.c.st(f.ax(), CharacterWork::actflags, k.hover);
    f.place(0, 0, k.y);
    f.speed(0, 0, -700);
    f.c.st(f.ax(), CharacterWork::gravity, 90);
    AXAct_Raieisageki_H_Sky(f.c, f.ax());
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::posy), k.to_y) << k.y;
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::yspeed), k.to_yspeed) << k.y;
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::gravity), k.to_gravity) << k.y;
    EXPECT_NE(f.c.ld(ax_fight::kScreenWork, ScreenWork::flags) & 0x20000, 0) << "side 0's dive flag";
  }
}

// Tenhouseki's window: open while the animation gives actvar, closed again on every other field.
TEST(AxActs, TenhousekiOpensAndClosesItsWindow) {
  ax_fight f;
  f.start(142);
  const uint32_t pd = f.data(0);
  for (uint8_t actvar : {uint8_t(1), uint8_t(0), uint8_t(4), uint8_t(0)}) {
    AXAct_Tenhouseki(f.c, f.ax());
    f.c.st(f.ax(), CharacterWork::actflags, actvar);
    AXAct_Tenhouseki(f.c, f.ax());
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::guardflags), actvar ? 0xA01 : 0) << int(actvar);
    EXPECT_EQ(f.c.ld(pd, PlayerData::interruptcallback), actvar ? f.addr("AX_InterruptProc") : 0u) << int(actvar);
  }
}

// Benten H queues the AXB follow-up only once it was entered (actwork) and the take bit 0x2 is set;
// else its end queues its own end.
TEST(AxActs, BentenHTakesTheFollowUpOnlyAtItsMoment) {
  const struct {
    uint8_t actvar;
    int16_t actwork;
    bool end;
    int32_t next;
  } cases[] = {{0x2, 1, false, 0x10085}, {0x2, 0, false, -1}, {0x1, 1, false, -1}, {0x1, 1, true, 0x10084}, {0x2, 0, true, 0x10084}};
  for (const auto& k : cases) {
    ax_fight f;
    f.start(131);
    f.c.st(f.ax(), CharacterWork::actwork, int16_t(7));
    AXAct_Benten_H(f.c, f.ax());
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::actwork), 0) << "cleared on the first field";
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), f.addr("AXBenAXBCommandCheck"));
    f.c.st(f.ax(), CharacterWork::actflags, k.actvar);
    f.c.st(f.ax(), CharacterWork::actwork, k.actwork);
    if (k.end) f.ended();
    AXAct_Benten_H(f.c, f.ax());
    EXPECT_EQ(f.next(), k.next) << int(k.actvar) << " " << k.actwork << " " << k.end;
  }
}

TEST(AxActs, TheKillTurnsIntoItsHitOnTheChainsHit) {
  ax_fight f;
  f.start(129);
  AXAct_ITIGEKI(f.c, f.ax());
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
  EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::actno), 129);
  f.c.st(f.ax(), CharacterWork::attackflags, 0x80000u);
  AXAct_ITIGEKI(f.c, f.ax());
  EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::actno), 128);
}

// Tenhouseki through the players' pass: the window follows actvar field by field (the callback
// stored and guardflags 0xA01, both cleared on every closed field); a fighter's attack in the open
// window is taken over by the collision check (no damage), both sides stop 60 fields, the throw
// set-up marks both, and once the stop is over AX plays 143 and the attacker its caught act; an
// object's attack goes on as a hit.
TEST(AxActs, TenhousekiCatchesThroughTheCollisionCheck) {
  auto setup = [](ax_fight& f) {
    f.acts(0, {{0, "AxActStand"}, {142, "AXAct_Tenhouseki"}, {143, "AXAct_Tenhouseki_Act"}});
    f.acts(1, {{0, "AxActStand"}, {0xB7, "AxActStand"}});
    f.anime(0, 142, {{60}});
    f.anime(0, 143, {{60}});
    f.pad_motions(0, {});
    f.pad_motions(1, {});
    f.plain_damage();
    for (uint32_t s = 0; s < 2; ++s) f.params(f.player(s), s);
    brc_test::write_data(f.c, brc_data_ax_checks);
    f.start(142);
    f.step();  // the first field starts the animation, which clears actvar: the window stays shut
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::guardflags), 0);
  };
  // Attack `from` reaches AX in slot 0 (standing- and crouching-guardable, no sparks or sounds, level
  // 0, damage 20).
  auto strike = [](ax_fight& f, uint32_t from) {
    f.c.st(f.ax(), CharacterWork::damageworks.at(0), from);
    f.c.st(f.ax(), CharacterWork::hitrec.at(0), 0xC40u);
    f.c.st(f.ax(), CharacterWork::hitrec.at(1), 20u << 16);
    f.c.st(f.ax(), CharacterWork::damageflag, uint8_t(1));
  };
  {
    ax_fight f;
    setup(f);
    for (uint8_t actvar : {uint8_t(1), uint8_t(1), uint8_t(0), uint8_t(2), uint8_t(0)}) {
      f.c.st(f.ax(), CharacterWork::actflags, actvar);
      f.step();
      EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::actno), 142);
      // The act writes 0xA01; the step's stance update that follows takes the one-field 0x200 and
      // leaves the stance bits, which the next field's collision check reads.
      EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::guardflags), actvar ? 0xA01 & ~GUARD_NO_CHECK : 0) << int(actvar);
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), actvar ? f.addr("AX_InterruptProc") : 0u) << int(actvar);
    }
  }
  {
    ax_fight f;
    setup(f);
    f.c.st(f.ax(), CharacterWork::actflags, uint8_t(1));
    f.step();
    const int16_t health = f.c.ld(f.ax(), CharacterWork::vital);
    strike(f, f.player(1));
    f.step();
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::vital), health) << "the hit taken over";
    EXPECT_EQ(f.damage_taken(0), ax_fight::kNoDamage);
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::nextact), 143);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::nextact), 0xB7) << "SL's caught act";
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::hitstop), 60);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::hitstop), 60);
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::actflags) & 0x1, 0) << "the window bit";
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::status) & THROWER_STATUS, THROWER_STATUS);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::status) & THROWN_STATUS, THROWN_STATUS);
    EXPECT_EQ(f.c.ld(f.c.ld(f.player(1), CharacterWork::damageparam), HitParam::faint), THROW_FAINT);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::guardflags), 0);
    for (uint32_t s = 0; s < 2; ++s) f.c.st(f.player(s), CharacterWork::hitstop, uint8_t(0));
    f.step();
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::actno), 143);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::actno), 0xB7);
    f.status(0, 0, 0x4000);
    f.step();
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::actno), 143);
    EXPECT_NE(f.c.ld(f.ax(), CharacterWork::status) & 0x4000u, 0u) << "no interrupt checks while the catch plays";
  }
  {
    ax_fight f;
    setup(f);
    f.c.st(f.ax(), CharacterWork::actflags, uint8_t(1));
    f.step();
    f.kind_acts(brc_sym_ActTb_81, {{0, "AxActNone"}});
    const uint32_t shot = f.make_object(3, AX_SHOT_KIND, 1, f.player(1));
    strike(f, shot);
    f.step();
    EXPECT_EQ(f.damage_taken(0), 20) << "the hit goes on";
    EXPECT_NE(f.c.ld(f.ax(), CharacterWork::actno), 142) << "a stagger, not the catch";
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::nextact), -1);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::nextact), -1);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::hitstop), 0);
  }
}

// The jump's hit phase through the pass: the chain piece (kind 77, act 6) on its first field only;
// the drop is asked for on the first field whose act sees y above 700 px (y < -70,000), not before.
TEST(AxActs, RasyousenJumpHitLeavesAbove700Pixels) {
  ax_fight f;
  f.acts(0, {{0, "AxActStand"}, {172, "AXAct_Rasyousen_JumpHit"}, {173, "AXAct_Rasyousen_Drop"}});
  f.anime(0, 172, {{60}});
  f.anime(0, 173, {{60}});
  f.kind_acts(brc_sym_ActTb_77, {{6, "AxActNone"}});
  f.start(172);
  f.place(0, 0, -69500);
  f.status(0, STATUS_AIRBORNE);
  f.speed(0, 0, -300);
  bool asked = false;
  for (uint32_t k = 0; k < 6 && !asked; ++k) {
    SCOPED_TRACE(k);
    const int32_t y = f.c.ld(f.ax(), CharacterWork::posy);
    const std::vector<char_kit::spawn> made = f.spawn_log(1);
    if (k == 0) {
      ASSERT_EQ(made.size(), 1u);
      EXPECT_TRUE(made[0].effect);
      EXPECT_EQ(made[0].kind, AX_CHAIN_KIND);
      EXPECT_EQ(made[0].act, 6);
    } else {
      EXPECT_TRUE(made.empty());
    }
    EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::actno), 172);
    asked = y < -70000;
    EXPECT_EQ(f.next(), asked ? 173 : -1) << y;
  }
  ASSERT_TRUE(asked) << "the rise passed 700 px";
  f.step();
  EXPECT_EQ(f.c.ld(f.ax(), CharacterWork::actno), 173);
}

// Raieisageki H's bound and landing through the pass: each first field makes an impact effect (kind
// 108), shakes the ground (pattern 2, then 1) and plays the landing sound; the bound lands into 89.
TEST(AxActs, RaieisagekiBoundThenLandShakeTheGround) {
  ax_fight f;
  battle_kit::sound_rig sounds{f.t};
  f.acts(0, {{0, "AxActStand"}, {88, "AXAct_Raieisageki_H_Bound"}, {89, "AXAct_Raieisageki_H_Land"}});
  f.anime(0, 88, {{60}});
  f.anime(0, 89, {{60}});
  f.kind_acts(brc_sym_ActTbCommon, {{0, "AxActNone"}});
  f.c.st(core_addr(f.c, brc_sym_se_tables), SeTables::down_land.at(CHR_AX), uint8_t(41));
  const uint32_t shake = ScreenShakes::axis.at(SHAKE_Y).in(core_addr(f.c, brc_sym_ScreenShakes));
  f.start(88);
  f.place(0, 0, -100);  // falling onto the floor: the first field lands
  f.status(0, STATUS_AIRBORNE);
  f.speed(0, 0, 400);
  f.c.st(f.ax(), CharacterWork::gravity, 50);
  sounds.sent();
  struct field_seen {
    int32_t act;
    size_t impacts;
    int16_t shake;
    std::vector<std::string> sounds;
  };
  std::vector<field_seen> seen;
  for (uint32_t k = 0; k < 3; ++k) {
    f.c.st(shake, ScreenShake::type, int16_t(0));
    size_t impacts = 0;
    for (const char_kit::spawn& m : f.spawn_log(1)) impacts += m.effect && m.kind == 108;
    seen.push_back({f.c.ld(f.ax(), CharacterWork::actno), impacts, f.c.ld(shake, ScreenShake::type), sounds.sent()});
  }
  const std::vector<std::string> land = {"41"}, none = {};
  EXPECT_EQ(seen[0].act, 88);
  EXPECT_EQ(seen[0].impacts, 1u);
  EXPECT_EQ(seen[0].shake, 2);
  EXPECT_EQ(seen[0].sounds, land);
  EXPECT_EQ(seen[1].act, 89) << "on the ground: the landing act";
  EXPECT_EQ(seen[1].impacts, 1u);
  EXPECT_EQ(seen[1].shake, 1);
  EXPECT_EQ(seen[1].sounds, land);
  EXPECT_EQ(seen[2].act, 89);
  EXPECT_EQ(seen[2].impacts, 0u) << "the first field only";
  EXPECT_EQ(seen[2].shake, 0);
  EXPECT_EQ(seen[2].sounds, none);
}

}  // namespace ax_acts_test

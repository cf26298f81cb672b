// AX's acts, one field at a time on a fight: what each queues, stores and moves.
#include "game/chars/ax_acts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/screen.h"
#include "game/chars/ax_chain.h"
#include "game/chars/ax_checks.h"
#include "game/chars/char_kit.h"

namespace ax_acts_test {

using char_kit::char_fight;

void AxActStand(Core& c, uint32_t w) { SetChangeFrameAnime(c, w, 0); }
const core_fn_def kStand[] = {CORE_FN_AS(ActFn, AxActStand, 0)};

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

}  // namespace ax_acts_test

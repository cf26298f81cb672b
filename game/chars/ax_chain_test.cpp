// AX's chain: the links' geometry by hand and as invariants over a whole chain, the tip and its trail,
// the flying pieces' speeds and the cut.
#include "game/chars/ax_chain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/relations.h"
#include "game/battle/rows/relations.h"
#include "game/chars/char_kit.h"
#include "game/battle/objects.h"
#include "game/draw/sine.h"
#include "game/chars/rows/ax.h"

namespace ax_chain_test {

using battle_kit::fight;

constexpr uint32_t kProcAt = fight::kCode + 0x3F00;  // where the symbol table would put the cut

// Registered in SetUp as the code address of AXChainKill_Proc, so that core_fn_addr in cut()
// resolves the procedure to this address.
class AxChain : public ::testing::Test {
 protected:
  void SetUp() override {
    // Built first, before any calculation that turns or places a piece by angle.
    SinMake(c);
    // Gives SetAXChainKill_id a cell to store into; ACutAboveEveryLinkLeavesTheTip reads the value
    // back from it.
    f.t.place(brc_sym_AXChainKillId);
    // Only the brc_fns_ax_chain entry whose function is AXChainKill_Proc gets an address; nothing
    // else in that table is registered here.
    for (const core_fn_def& d : brc_fns_ax_chain)
      if (d.fn == reinterpret_cast<void (*)()>(&AXChainKill_Proc)) f.t.register_fn(d, kProcAt);
  }
  // Writes ax_chain_mode into side s's player data. The tests show the link calculation, the tip
  // and SetAXChainSpeed each branching on this value.
  void mode(uint32_t s, uint8_t m) { c.st(fight::data(s), PlayerData::ax_chain_mode, m); }
  static uint32_t effect(uint32_t i) { return battle_kit::work(battle_kit::kEffects, i); }
  // Turns work w into a live AX_CHAIN_KIND piece of the given side. actwork holds its index along
  // the chain (0 for the first link, 30 for the tip) and parent holds the element it hangs from.
  // Returns w so calls can chain.
  uint32_t piece(uint32_t w, uint32_t parent, int16_t index, uint8_t side = 0) {
    battle_kit::put_kind(c, w, AX_CHAIN_KIND, 0, side, STATUS_ALIVE);
    c.st(w, CharacterWork::actwork, index);
    c.st(w, CharacterWork::parent, parent);
    return w;
  }
  // Side 0's chain of 30 links (effect records 0..29) from the fighter, lying scattered about it.
  std::vector<uint32_t> chain() {
    // Each link's parent is the link made just before it, so link 0 hangs from the fighter and
    // link 29 is last.
    std::vector<uint32_t> links;
    uint32_t parent = fight::player(0);
    for (uint32_t i = 0; i < 30; ++i) {
      parent = piece(effect(i), parent, int16_t(i));
      // Scatters the links pseudo-randomly, x in -4000..4999 and y in -6000..5999. For example,
      // link 1 lands at (7919 - 4000, 104729 % 12000 - 6000) = (3919, 2729).
      f.at(parent, int32_t(i * 7919 % 9000) - 4000, int32_t(i * 104729 % 12000) - 6000);
      links.push_back(parent);
    }
    return links;
  }
  // The walk the effect pass makes: each link from the one before, from the fighter on.
  void walk(const std::vector<uint32_t>& links) {
    // A deleted link is skipped without moving prev, so the next live link is placed from the last
    // live element. After a cut, this is how the surviving link is placed from the fighter.
    uint32_t prev = fight::player(0);
    for (uint32_t link : links) {
      if (c.ld(link, CharacterWork::status) & STATUS_DELETE) continue;
      AXCHCalc(c, prev, link);
      prev = link;
    }
  }
  // Checks that every live link lies 16 px (1600 units) from the live element before it. The walk
  // is the same as walk() but read-only.
  void expect_links_apart(const std::vector<uint32_t>& links, const char* what) {
    uint32_t prev = fight::player(0);
    for (uint32_t link : links) {
      if (c.ld(link, CharacterWork::status) & STATUS_DELETE) continue;
      // The squares are taken in 64 bits. With each axis off by at most one unit, (d±1)² differs
      // from d² by at most 2·1600+1 per axis, which gives the tolerance of 6402.
      const int64_t dx = c.ld(link, CharacterWork::posx) - c.ld(prev, CharacterWork::posx);
      const int64_t dy = c.ld(link, CharacterWork::posy) - c.ld(prev, CharacterWork::posy);
      // Each coordinate is truncated once: at most a unit off on each axis.
      EXPECT_LE(std::llabs(dx * dx + dy * dy - 1600 * 1600), 2 * 1600 + 2 * 1600 + 2) << what << " link " << link;
      prev = link;
    }
  }
  // The cut as the animation command runs it: the procedure over the side's links in act 0.
  void cut(int32_t k) {
    SetAXChainKill_id(c, k);
    SetSearchExecProcAddr(c, core_fn_addr(c, AXChainKill_Proc));
    SearchCharacterExecute(c, fight::player(0), AX_CHAIN_KIND, 0, SEARCH_IDNO | SEARCH_ACT | SEARCH_EXECUTE);
  }

  // c is shorthand for f.c; f is declared first, so it is built before c binds to it.
  fight f;
  Core& c = f.c;
};

// A rope link keeps its direction from the one before it and is pulled to 16 px; the one before
// takes the angle, mirrored when it faces left.
TEST_F(AxChain, ARopeLinkByHand) {
  // Each case puts the fighter at the origin facing dir and link 0 at (x, y), then runs one
  // calculation. "far below" shows the direction kept and the distance reset: (0, 9000) becomes
  // (0, 1600). The fighter's angle is -0x4000 to the right when facing right and +0x4000 when
  // facing left.
  const struct {
    const char* name;
    uint8_t dir;
    int32_t x, y;
    int16_t prev_angle;
    int32_t to_x, to_y;
  } cases[] = {
      {"straight below", 1, 0, 1600, int16_t(0x8000), 0, 1600},
      {"far below", 1, 0, 9000, int16_t(0x8000), 0, 1600},
      {"to the right", 1, 5000, 0, -0x4000, 1600, 0},
      {"to the right, facing left", 0, 5000, 0, 0x4000, 1600, 0},
      {"above", 1, 0, -3000, 0, 0, -1600},
  };
  mode(0, AX_CHAIN_HANG);
  // Each case reuses the same player and effect record, re-placing both so nothing carries over.
  for (const auto& k : cases) {
    const uint32_t p = fight::player(0);
    f.at(p, 0, 0);
    f.face(0, k.dir);
    const uint32_t link = piece(effect(0), p, 0);
    f.at(link, k.x, k.y);
    // The call writes the angle onto the element before the link and the position onto the link.
    AXCHCalc(c, p, link);
    EXPECT_EQ(c.ld(p, CharacterWork::angle), k.prev_angle) << k.name;
    EXPECT_EQ(c.ld(link, CharacterWork::posx), k.to_x) << k.name;
    EXPECT_EQ(c.ld(link, CharacterWork::posy), k.to_y) << k.name;
  }
}

// Holds for HANG, SPIN and WAVE on both facings. The second walk checks that a chain already at 16
// px stays there.
TEST_F(AxChain, EveryLinkSitsSixteenPixelsFromTheOneBefore) {
  for (uint8_t m : {AX_CHAIN_HANG, AX_CHAIN_SPIN, AX_CHAIN_WAVE})
    for (uint8_t dir : {0, 1}) {
      mode(0, m);
      f.face(0, dir);
      // The fighter sits off the origin so the check cannot lean on coordinates of zero.
      f.at(fight::player(0), 2500, -700);
      const std::vector<uint32_t> links = chain();
      walk(links);
      expect_links_apart(links, m == AX_CHAIN_SPIN ? "spin" : "rope");
      walk(links);
      expect_links_apart(links, "a second field");
    }
}

// The spin turns only at elements with index 0: the fighter and link 0; after a cut the new first
// link turns again and the others follow it.
TEST_F(AxChain, SpinTurnsAtEveryElementWithIndexZero) {
  mode(0, AX_CHAIN_SPIN);
  f.face(0, 1);
  const uint32_t p = fight::player(0);
  c.st(p, CharacterWork::angle, int16_t(100));
  const std::vector<uint32_t> links = chain();
  walk(links);
  // One walk turns the fighter by 1664 and link 0 by 1664 more. Every later link copies link 0's
  // angle, so all 30 read 100 + 3328.
  EXPECT_EQ(c.ld(p, CharacterWork::angle), 100 + 1664);
  for (uint32_t i = 0; i < 30; ++i) EXPECT_EQ(c.ld(links[i], CharacterWork::angle), 100 + 2 * 1664) << i;
  // After the cut, link 29 is the only live link; index 0 and the fighter as parent make it the
  // chain's new first link.
  cut(29);
  for (uint32_t i = 0; i < 29; ++i) EXPECT_NE(c.ld(links[i], CharacterWork::status) & STATUS_DELETE, 0u) << i;
  EXPECT_EQ(c.ld(links[29], CharacterWork::actwork), 0);
  EXPECT_EQ(c.ld(links[29], CharacterWork::parent), p) << "link 29 hangs from the fighter";
  // The tip, object record 0 at index 30, is not in links, so it is calculated separately after
  // the walk.
  const uint32_t tip = piece(fight::object(0), links[29], 30);
  // Walk order matters: the fighter turns first (to 100 + 2·1664), then link 29 adds its own turn
  // to that (100 + 3·1664), and the tip copies it without turning.
  walk(links);
  AXCHCalc(c, links[29], tip);
  EXPECT_EQ(c.ld(p, CharacterWork::angle), 100 + 2 * 1664);
  EXPECT_EQ(c.ld(links[29], CharacterWork::angle), 100 + 3 * 1664) << "the fighter's new angle, then its own turn";
  EXPECT_EQ(c.ld(tip, CharacterWork::angle), 100 + 3 * 1664);
  expect_links_apart(links, "after the cut");
}

TEST_F(AxChain, ACutAboveEveryLinkLeavesTheTip) {
  const std::vector<uint32_t> links = chain();
  const uint32_t tip = piece(fight::object(0), links.back(), 30);
  // 31 lies above every link's index and the tip's 30.
  cut(31);
  for (uint32_t i = 0; i < 30; ++i) EXPECT_NE(c.ld(links[i], CharacterWork::status) & STATUS_DELETE, 0u) << i;
  EXPECT_EQ(c.ld(tip, CharacterWork::status), STATUS_ALIVE);
  EXPECT_EQ(c.ld(tip, CharacterWork::actwork), 30);
  // The id cell still holds 31 after the procedure has run over every link.
  EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_AXChainKillId)), 31);
}

// The tip points down in modes 0 and 4 and along the last link otherwise; its trail is act 6 when the
// tip is thrown (act 3), else 2 while spinning and 1; none in hit-stop or under attack flag 0x800.
TEST_F(AxChain, TheTipAndItsTrail) {
  const struct {
    uint8_t mode;
    uint16_t tip_act;
    uint8_t hitstop;
    uint32_t flags;
    int16_t angle;
    int32_t trail;  // -1 none
  } cases[] = {
      {AX_CHAIN_HANG, 0, 0, 0, int16_t(0xC000), 1}, {AX_CHAIN_SLOW, 0, 0, 0, int16_t(0x8000), 1},
      {AX_CHAIN_SPIN, 0, 0, 0, int16_t(0x8000), 2}, {AX_CHAIN_DROP, 0, 0, 0, int16_t(0x8000), 1},
      {AX_CHAIN_WAVE, 0, 0, 0, int16_t(0xC000), 1}, {AX_CHAIN_SPIN, 3, 0, 0, int16_t(0x8000), 6},
      {AX_CHAIN_HANG, 3, 0, 0, int16_t(0xC000), 6}, {AX_CHAIN_SLOW, 0, 4, 0, int16_t(0x8000), -1},
      {AX_CHAIN_SLOW, 0, 0, 0x800, int16_t(0x8000), -1},
  };
  f.face(0, 1);
  for (const auto& k : cases) {
    // Clears every effect record so that the only trail the search can find is one made in this
    // case.
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) c.st(effect(i), CharacterWork::status, 0u);
    mode(0, k.mode);
    // The last link, index 29, sits at (10000, -5000) facing right with angle 0x8000. The expected
    // tip lies 1600 units below it, at (10000, -3400).
    const uint32_t last = piece(effect(0), fight::player(0), 29);
    f.at(last, 10000, -5000);
    c.st(last, CharacterWork::direction, uint8_t(1));
    c.st(last, CharacterWork::angle, int16_t(0x8000));
    const uint32_t tip = piece(fight::object(0), last, 30);
    c.st(tip, CharacterWork::actno, k.tip_act);
    c.st(tip, CharacterWork::hitstop, k.hitstop);
    c.st(tip, CharacterWork::attackflags, k.flags);
    AXCHCalcHook(c, last, tip);
    EXPECT_EQ(c.ld(tip, CharacterWork::angle), k.angle) << int(k.mode) << "/" << k.tip_act;
    EXPECT_EQ(c.ld(tip, CharacterWork::posx), 10000);
    EXPECT_EQ(c.ld(tip, CharacterWork::posy), -5000 + 1600) << "16 px along the last link";
    uint32_t trail = 0;
    // Record 0 is the last link itself, so the search starts at 1. If several trails were live,
    // the last one found would win.
    for (uint32_t i = 1; i < EFFECT_WORKS; ++i)
      if (c.ld(effect(i), CharacterWork::idno) == AX_SHOT_KIND && (c.ld(effect(i), CharacterWork::status) & STATUS_ALIVE))
        trail = effect(i);
    if (k.trail < 0) {
      EXPECT_EQ(trail, 0u) << int(k.mode) << "/" << k.tip_act;
      continue;
    }
    ASSERT_NE(trail, 0u) << int(k.mode) << "/" << k.tip_act;
    EXPECT_EQ(c.ld(trail, CharacterWork::actno), k.trail) << int(k.mode) << "/" << k.tip_act;
    EXPECT_EQ(c.ld(trail, CharacterWork::angle), k.angle);
    EXPECT_EQ(c.ld(trail, CharacterWork::parent), tip);
    // Cases ending at 0xC000 pin only the trail's act, angle and parent, not its position.
    if (k.angle == int16_t(0x8000)) {  // straight down: 64 px below the tip, on either facing
      EXPECT_EQ(c.ld(trail, CharacterWork::posx), 10000);
      EXPECT_EQ(c.ld(trail, CharacterWork::posy), -5000 + 1600 + 6400);
    }
  }
}

TEST_F(AxChain, FlyingSpeedsByModeAndIndex) {
  const struct {
    uint8_t mode;
    int16_t n;
    uint8_t dir, hitstop;
    int16_t angle;
    int32_t xs, ys, gravity;
  } cases[] = {
      {AX_CHAIN_HANG, 0, 1, 0, 0, 1400, -100, 0},      {AX_CHAIN_HANG, 10, 0, 0, 0, -2900, -100, 0},
      // 0.9 is a shade under: 1,000 x 0.9 truncates to 899.
      {AX_CHAIN_SLOW, 5, 1, 0, 0, 899, 77, 30},        {AX_CHAIN_SLOW, 5, 1, 2, 0, 1000, 77, 30},
      {AX_CHAIN_SLOW, 5, 0, 0, 0, 899, 77, 30},        {AX_CHAIN_SPIN, 20, 1, 0, 0, -4000, 0, 0},
      {AX_CHAIN_SPIN, 20, 0, 0, 0, 4000, 0, 0},        {AX_CHAIN_SPIN, 15, 1, 0, 0x4000, 0, 2000, 0},
      {AX_CHAIN_SPIN, 0, 1, 0, int16_t(0x8000), -4000, 0, 0},
      {AX_CHAIN_DROP, 9, 1, 0, 0, 0, 0, 10},            {AX_CHAIN_WAVE, 7, 1, 0, 0, 1850, -1000, 0},
      {AX_CHAIN_WAVE, 8, 0, 0, 0, -2000, 1000, 0},      {AX_CHAIN_WAVE, 15, 1, 0, 0, 3050, 1000, 0},
      {AX_CHAIN_WAVE, 16, 1, 0, 0, 3800, -100, 0},      {9, 3, 1, 0, 0, 1000, 77, 5},
  };
  // Every case reuses effect record 3 and resets xspeed 1000, yspeed 77 and gravity 5, so each
  // case starts from the same speeds. Hit-stop skips SLOW's scaling (1000 stays 1000). Mode 9
  // leaves all three values as they were.
  for (const auto& k : cases) {
    mode(0, k.mode);
    const uint32_t w = piece(effect(3), fight::player(0), k.n);
    c.st(w, CharacterWork::direction, k.dir);
    c.st(w, CharacterWork::hitstop, k.hitstop);
    c.st(w, CharacterWork::angle, k.angle);
    c.st(w, CharacterWork::xspeed, 1000);
    c.st(w, CharacterWork::yspeed, 77);
    c.st(w, CharacterWork::gravity, 5);
    SetAXChainSpeed(c, w);
    const std::string what = std::to_string(k.mode) + " n " + std::to_string(k.n) + " dir " + std::to_string(k.dir);
    EXPECT_EQ(c.ld(w, CharacterWork::xspeed), k.xs) << what;
    EXPECT_EQ(c.ld(w, CharacterWork::yspeed), k.ys) << what;
    EXPECT_EQ(c.ld(w, CharacterWork::gravity), k.gravity) << what;
  }
}

// The piece turns towards the point 900 px above the ground at the other work's x.
TEST_F(AxChain, Calc2AimsAboveTheOther) {
  const struct {
    uint8_t dir;
    int32_t x, y, other_x;
    int16_t angle;
  } cases[] = {
      {1, 0, 0, 0, 0},
      {1, 500, -90000, 90500, -0x4000},
      {0, 500, -90000, 90500, 0x4000},
      {1, 0, -180000, 0, int16_t(0x8000)},
  };
  for (const auto& k : cases) {
    const uint32_t pos = piece(effect(0), fight::player(0), 0);
    f.at(pos, k.x, k.y);
    c.st(pos, CharacterWork::direction, k.dir);
    // The opponent stands at y 0, so the aim point is at y -90000 (900 px above it).
    f.at(fight::player(1), k.other_x, 0);
    AXCHCalc2(c, pos, fight::player(1));
    EXPECT_EQ(c.ld(pos, CharacterWork::angle), k.angle) << k.x << "," << k.y << " -> " << k.other_x;
  }
}

}  // namespace ax_chain_test

namespace ax_chain_test {

using char_kit::char_fight;

// The only act given to either fighter, so neither runs a real act during these tests.
void AxTestStand(Core& c, uint32_t w) { SetChangeFrameAnime(c, w, 0); }
const core_fn_def kStand[] = {CORE_FN_AS(ActFn, AxTestStand, 0)};

constexpr uint16_t kAX = 5, kOther = 2;
// Written into CenterHeights for id kOther. The expected positions put pieces 100·75 = 7500 units
// above the opponent's y.
constexpr uint8_t kOtherHeight = 75;

// AX on side 0 with its pieces' acts at test act numbers; the opponent on side 1 at (20,000, 0).
class AxPieces : public ::testing::Test {
 protected:
  void SetUp() override {
    SinMake(c);
    f.as_character(0, kAX, 0, 0, {"AX", brc_fns_ax_chain});
    f.as_character(1, kOther, 0, 0, {"OT", kStand});
    f.acts(0, {{0, "AxTestStand"}});
    f.acts(1, {{0, "AxTestStand"}});
    f.face(0, 1);
    f.place(1, 20000, 0);
    c.st(core_addr(c, brc_sym_CenterHeights), CenterHeights::height.at(kOther), kOtherHeight);
  }
  // A piece of side 0 in a fresh act (its first field still to come).
  uint32_t piece(uint32_t i, uint16_t kind, int32_t x = 0, int32_t y = 0) {
    const uint32_t w = f.make_object(i, kind, 0, fight::player(0));
    f.give_animes(w, 0);
    f.at(w, x, y);
    c.st(w, CharacterWork::direction, uint8_t(1));
    SetActNo(c, w, 1);
    return w;
  }
  // Collects live AX_SHOT_KIND effects in the given act, in record order.
  std::vector<uint32_t> shots(uint16_t act) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) {
      const uint32_t e = battle_kit::work(battle_kit::kEffects, i);
      if ((c.ld(e, CharacterWork::status) & STATUS_ALIVE) && c.ld(e, CharacterWork::idno) == AX_SHOT_KIND &&
          c.ld(e, CharacterWork::actno) == act)
        out.push_back(e);
    }
    return out;
  }
  // Puts a live AX_SHOT_KIND effect in act 21 into record i. The shot and parasite acts delete
  // these along with themselves.
  uint32_t companion(uint32_t i) {
    const uint32_t e = battle_kit::work(battle_kit::kEffects, i);
    battle_kit::put_kind(c, e, AX_SHOT_KIND, 21, 0, STATUS_ALIVE);
    return e;
  }
  bool deleted(uint32_t w) { return (c.ld(w, CharacterWork::status) & STATUS_DELETE) != 0; }

  char_fight f;
  Core& c = f.c;
};

// The flying link bounces off the floor only after its first field, at a fall of 301 or more.
TEST_F(AxPieces, AFlyingLinkBouncesAtThreeHundredAndOne) {
  // The results fit halving and reversing the fall: 301 becomes -150 and 601 becomes -300, both
  // with gravity 50. A fall of 300, or being at y -1, leaves the speeds alone, and so does the
  // first field even at 400.
  const struct {
    int32_t y, yspeed;
    bool first;
    int32_t to_yspeed, to_gravity;
  } cases[] = {
      {0, 301, false, -150, 50}, {0, 300, false, 300, 5}, {-1, 400, false, 400, 5},
      {10, 601, false, -300, 50}, {0, 400, true, 400, 5},
  };
  c.st(fight::data(0), PlayerData::ax_chain_mode, uint8_t(9));  // a mode that leaves the speeds
  for (const auto& k : cases) {
    const uint32_t w = piece(0, AX_CHAIN_KIND, 0, k.y);
    c.st(w, CharacterWork::actwork, int16_t(4));
    // The first call consumes the piece's first field; the speeds set afterwards are the ones the
    // second call judges.
    if (!k.first) AXCHAct_1(c, w);
    c.st(w, CharacterWork::yspeed, k.yspeed);
    c.st(w, CharacterWork::gravity, 5);
    AXCHAct_1(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::yspeed), k.to_yspeed) << k.y << " " << k.yspeed << " " << k.first;
    EXPECT_EQ(c.ld(w, CharacterWork::gravity), k.to_gravity) << k.y << " " << k.yspeed << " " << k.first;
  }
}

// Rasyousen's chain lifts the opponent on its first field and, while AX rises from the floor, pulls it
// 20 px up a field, never above 160 px.
TEST_F(AxPieces, TheRasyousenChainLiftsAndHolds) {
  // An AX y of -199 pulls while -200 does not, and yspeed 0 does not. The 160 px cap sets -15000
  // to -16000 and also brings -17000 down to -16000.
  const struct {
    int32_t ax_y, ax_yspeed, other_y, to_y;
  } cases[] = {
      {0, 1, -5000, -7000}, {-199, 5, -15000, -16000}, {-199, 5, -17000, -16000},
      {-200, 5, -5000, -5000}, {0, 0, -5000, -5000},
  };
  for (const auto& k : cases) {
    const uint32_t w = piece(0, AX_CHAIN_KIND);
    f.place(0, 0, k.ax_y);
    f.speed(0, 0, k.ax_yspeed);
    f.place(1, 20000, k.other_y);
    // The opponent's own speeds make the outcome visible: a held opponent has its speed and
    // gravity zeroed, while an unheld one is set to -600 and 40.
    f.speed(1, 300, 900);
    AXCHAct_RasyousenChain(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::posx), 20000);
    EXPECT_EQ(c.ld(w, CharacterWork::posy), k.other_y - 100 * kOtherHeight) << "at the opponent's height";
    EXPECT_EQ(c.ld(fight::player(1), CharacterWork::posy), k.to_y) << k.ax_y << " " << k.ax_yspeed << " " << k.other_y;
    const bool held = k.to_y != k.other_y;
    EXPECT_EQ(c.ld(fight::player(1), CharacterWork::yspeed), held ? 0 : -600);
    EXPECT_EQ(c.ld(fight::player(1), CharacterWork::gravity), held ? 0 : 40);
  }
}

TEST_F(AxPieces, TheGroundChainsHitMarksAX) {
  for (uint32_t flags : {0u, 0x80000u}) {
    // AX's flags are reset each case, so a 0x80000 already on AX cannot pass for the copy.
    c.st(fight::player(0), CharacterWork::attackflags, 0u);
    const uint32_t w = piece(0, AX_CHAIN_KIND);
    c.st(w, CharacterWork::attackflags, flags);
    AXCHAct_ItigekiGroundChain(c, w);
    EXPECT_EQ(c.ld(fight::player(0), CharacterWork::attackflags), flags);
  }
}

// The instant kill's piece starts at the screen edge behind it at a random angle and flies straight
// through the point 150 (200) px above where the opponent stood at its launch.
TEST_F(AxPieces, TheInstantKillPieceCrossesAboveTheOpponent) {
  for (uint32_t seed : {1u, 77u, 4242u, 31337u})
    for (uint8_t dir : {0, 1})
      for (int32_t above : {15000, 20000}) {
        // Reseeding before each launch gives a different random angle, while the line must still
        // cross the same point.
        c.st_u32(core_addr(c, brc_sym_RandomSeed), seed);
        const uint32_t w = piece(0, AX_CHAIN_KIND);
        c.st(w, CharacterWork::direction, dir);
        // Placed before the launch: the aim uses where the opponent stands at that moment.
        f.place(1, 5000, -3000);
        if (above == 15000) AXCHAct_LC_Itigeki(c, w);
        else AXCHAct_LC_Itigeki2(c, w);
        const int64_t x0 = c.ld(w, CharacterWork::posx), y0 = c.ld(w, CharacterWork::posy);
        const int64_t vx = c.ld(w, CharacterWork::xspeed), vy = c.ld(w, CharacterWork::yspeed);
        EXPECT_EQ(x0, dir == 1 ? fight::kScreenLeft : fight::kScreenLeft + fight::kScreenWidth);
        ASSERT_NE(vx, 0);
        EXPECT_EQ(vx > 0, dir == 1) << "towards the far edge";
        // Each axis of a 48 px (4800 units) speed is truncated, so the squared speed may fall
        // short by up to about 2·2·4800.
        EXPECT_NEAR(double(vx * vx + vy * vy), 4800.0 * 4800.0, 2.0 * 2 * 4800) << "48 px a field";
        // Follows the straight line from the start to the opponent's x, 5000: y0 + vy·(5000 −
        // x0)/vx.
        const double y_at = double(y0) + double(vy) * double(5000 - x0) / double(vx);
        EXPECT_NEAR(y_at, -3000.0 - above, 60.0) << seed << " dir " << int(dir) << " above " << above;
      }
}

TEST_F(AxPieces, TheInstantKillPieceCarriesTheActNinePieceOnceAndStopsPastTheEdge) {
  const uint32_t w = piece(0, AX_CHAIN_KIND);
  AXCHAct_LC_Itigeki(c, w);
  // Record 5 in act 9, at (1, 1), so any carry shows as a changed position.
  const uint32_t carried = piece(5, AX_CHAIN_KIND, 1, 1);
  SetActNo(c, carried, 9);
  // 3200 units from the opponent's x (20000) does not count as near, while 3199 does; the first
  // carry sets actwork to 1.
  f.at(w, 20000 - 3200, -4000);
  AXCHAct_LC_Itigeki(c, w);
  EXPECT_EQ(c.ld(carried, CharacterWork::posx), 1) << "3,200 away is not near";
  EXPECT_EQ(c.ld(w, CharacterWork::actwork), 0);
  f.at(w, 20000 - 3199, -4000);
  AXCHAct_LC_Itigeki(c, w);
  EXPECT_EQ(c.ld(carried, CharacterWork::posx), 20000 - 3199);
  EXPECT_EQ(c.ld(carried, CharacterWork::posy), -4000);
  EXPECT_EQ(c.ld(w, CharacterWork::actwork), 1);
  // With actwork at 1, moving past the opponent again leaves the carried piece where it was.
  f.at(w, 20000, -2000);
  AXCHAct_LC_Itigeki(c, w);
  EXPECT_EQ(c.ld(carried, CharacterWork::posx), 20000 - 3199) << "carried once";
  // The piece still moves at 3200 past the screen's right edge and stops one unit further.
  const int32_t edge = fight::kScreenLeft + fight::kScreenWidth + 3200;
  for (const auto& [x, moving] : {std::pair{edge, true}, std::pair{edge + 1, false}}) {
    f.at(w, x, 0);
    AXCHAct_LC_Itigeki(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::xspeed) != 0, moving) << x;
  }
}

// The shot: a hit marks AX and makes act 8 unless AX is down (0x4000) or hit (0x20); a connection
// makes act 9; both delete the shot and its act-21 companions.
TEST_F(AxPieces, TheShotsPathsEachRemoveTheCompanions) {
  // 0x80000 is the hit and 0x1000 the connection. With both set, the hit path wins (act 8). AX's
  // status 0x4000 or 0x20 suppresses the mark and the act-8 effect, but the shot and its companion
  // are still deleted.
  const struct {
    uint32_t flags, ax_status;
    bool marked;
    int32_t made;  // the act of the effect made, -1 none
    bool gone;
  } cases[] = {
      {0x80000, 0, true, 8, true},     {0x80000, 0x4000, false, -1, true}, {0x80000, 0x20, false, -1, true},
      {0x1000, 0, false, 9, true},     {0x81000, 0, true, 8, true},        {0, 0, false, -1, false},
  };
  for (const auto& k : cases) {
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) c.st(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status, 0u);
    const uint32_t mate = companion(3);
    c.st(fight::player(0), CharacterWork::attackflags, 0u);
    c.st(fight::player(0), CharacterWork::status, STATUS_ALIVE | k.ax_status);
    const uint32_t w = piece(0, AX_SHOT_KIND);
    c.st(w, CharacterWork::attackflags, k.flags);
    AXVQAct_RSS_Shot(c, w);
    EXPECT_EQ((c.ld(fight::player(0), CharacterWork::attackflags) & 0x80000) != 0, k.marked) << k.flags;
    EXPECT_EQ(shots(8).size(), k.made == 8 ? 1u : 0u) << k.flags << " " << k.ax_status;
    EXPECT_EQ(shots(9).size(), k.made == 9 ? 1u : 0u) << k.flags << " " << k.ax_status;
    EXPECT_EQ(deleted(w), k.gone) << k.flags;
    EXPECT_EQ(deleted(mate), k.gone) << k.flags;
  }
}

TEST_F(AxPieces, TheParasiteHoldsTheOpponentForTwoHundredFortyFields) {
  const struct {
    int16_t acttime;
    uint32_t ax_status;
    bool gone;
  } cases[] = {{10, 0, false}, {239, 0, false}, {240, 0, true}, {10, 0x20, true}};
  for (const auto& k : cases) {
    const uint32_t mate = companion(3);
    c.st(fight::player(0), CharacterWork::status, STATUS_ALIVE | k.ax_status);
    const uint32_t other = fight::player(1);
    c.st(other, CharacterWork::status, STATUS_ALIVE);
    c.st(other, CharacterWork::cancelflags, 0xFFFFu);
    f.place(1, 20000, -9000);
    f.speed(1, 700, 300);
    const uint32_t w = piece(0, AX_SHOT_KIND);
    c.st(w, CharacterWork::acttime, k.acttime);
    AXVQAct_RSS_Parasite(c, w);
    // 9000 + 7500 puts the parasite at y -16500. Each case also checks that status bit 0x400000 is
    // set, downtime is 240, xspeed is 0, and only 0x0800 is cleared from the cancel flags.
    EXPECT_EQ(c.ld(w, CharacterWork::posy), -9000 - 100 * kOtherHeight) << "on the opponent, in the air too";
    EXPECT_NE(c.ld(other, CharacterWork::status) & 0x400000u, 0u);
    EXPECT_EQ(c.ld(fight::data(1), PlayerData::downtime), 240);
    EXPECT_EQ(c.ld(other, CharacterWork::xspeed), 0);
    EXPECT_EQ(c.ld(other, CharacterWork::cancelflags), 0xF7FFu);
    EXPECT_EQ(deleted(w), k.gone) << k.acttime << " " << k.ax_status;
    EXPECT_EQ(deleted(mate), k.gone) << k.acttime << " " << k.ax_status;
  }
}

// B turns forward and D back by 2,048 a field out of hit-stop, each turn spraying an effect 150 px
// out along the new angle, and a second one on odd act times.
TEST_F(AxPieces, TheSpraysTurnAndThrowOff) {
  const struct {
    void (*act)(Core&, uint32_t);
    int16_t angle;
    uint16_t spray;
  } cases[] = {{AXVQAct_B, int16_t(0xA000 + 2048), 10}, {AXVQAct_D, int16_t(0xA000 - 2048), 12}};
  for (const auto& k : cases) {
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) c.st(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status, 0u);
    const uint32_t w = piece(0, AX_SHOT_KIND);
    c.st(w, CharacterWork::hitstop, uint8_t(0));
    k.act(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::angle), k.angle);
    ASSERT_EQ(shots(k.spray).size(), 1u);
    EXPECT_EQ(c.ld(shots(k.spray)[0], CharacterWork::angle), k.angle);
    EXPECT_TRUE(shots(14).empty()) << "act time 0";
    c.st(w, CharacterWork::acttime, int16_t(1));
    k.act(c, w);
    EXPECT_EQ(shots(k.spray).size(), 2u);
    EXPECT_EQ(shots(14).size(), 1u);
    // The call under hit-stop leaves the angle at two turns from 0xA000 (for B, 0xA000 + 4096) and
    // makes no spray.
    c.st(w, CharacterWork::hitstop, uint8_t(3));
    k.act(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::angle), int16_t(k.angle + (k.angle - int16_t(0xA000))));
    EXPECT_EQ(shots(k.spray).size(), 2u) << "nothing in hit-stop";
  }
}

// actwork is a phase that advances 16 a field outside hit-stop. Phase 0 puts the satellite 30 px
// below its parent and phase 128 puts it 30 px above. Phase 64 puts it 30 px to the side, mirrored
// by facing.
TEST_F(AxPieces, TheSatelliteCirclesItsParent) {
  const uint32_t parent = piece(4, AX_SHOT_KIND, 1000, 2000);
  const struct {
    int16_t actwork;
    uint8_t dir, hitstop;
    int32_t x, y;
    int16_t next;
  } cases[] = {
      {64, 1, 0, 1000 + 3000, 2000, 80},  {64, 0, 0, 1000 - 3000, 2000, 80},
      {0, 1, 0, 1000, 2000 + 3000, 16},   {128, 1, 2, 1000, 2000 - 3000, 128},
  };
  for (const auto& k : cases) {
    const uint32_t w = piece(0, AX_SHOT_KIND);
    c.st(w, CharacterWork::parent, parent);
    c.st(w, CharacterWork::direction, k.dir);
    c.st(w, CharacterWork::hitstop, k.hitstop);
    c.st(w, CharacterWork::actwork, k.actwork);
    AXVQAct_RSSSatellite(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::posx), k.x) << k.actwork << " " << int(k.dir);
    EXPECT_EQ(c.ld(w, CharacterWork::posy), k.y) << k.actwork;
    EXPECT_EQ(c.ld(w, CharacterWork::actwork), k.next) << k.actwork;
  }
}

}  // namespace ax_chain_test

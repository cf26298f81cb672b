// ZT's shadow through the engine's object pass (the real ObjectMain runs its command step before its
// act): the gauge bar it makes, the commands it takes, when it leaves, its turn, its attacks on a
// released button and its walk; the gauge's drains and their exemptions; the bar's acts and the two
// boxes it draws.
#include <gtest/gtest.h>

#include "game/battle/af_flow.h"
#include "game/battle/af_kit.h"
#include "game/battle/hits.h"
#include "game/battle/rows/round.h"
#include "game/chars/object_checks.h"
#include "game/chars/zt_kit.h"
#include "game/chars/zt_shadow.h"
#include "game/records/rows/info.h"
#include "game/modes/survival.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "testing/draw_trace.h"

namespace zt_shadow_test {

using namespace zt_kit;  // the button and direction bits

// These are the bar's act numbers, the same as kBarAct, kBarOverheat and kBarReady in the shadow
// code.
constexpr uint16_t kBarAct = 7, kOverheat = 8, kReady = 9;

// A ZT fight with the shadow's and the bar's act tables (the game's own come with its data: slot 9
// leaves, 10 and 11 attack, 12 is untouched) and a shadow of side 0 standing at x 0.
struct shadow_fight : zt_kit::zt_fight {
  uint32_t shadow = 0;
  // boss goes to zt_fight; the exemption test uses it to make side 0 a boss.
  explicit shadow_fight(int32_t boss = 0) : zt_fight(0, boss) {
    // Slots 10 and 11 reuse ZTEDAct_8. Slot 9, the leave act, is the one the tests look for.
    kind_acts(brc_sym_ActTb_35, {{0, "ZTEDAct_0"}, {1, "ZTEDAct_1"}, {2, "ZTEDAct_2"}, {3, "ZTEDAct_3"},
                                 {4, "ZTEDAct_4"}, {5, "ZTEDAct_5"}, {6, "ZTEDAct_6"}, {7, "ZTEDAct_7"},
                                 {8, "ZTEDAct_8"}, {9, "ZTEDAct_Attack2Eliminate"}, {10, "ZTEDAct_8"},
                                 {11, "ZTEDAct_8"}, {12, "ZTEDAct_BigFace"}});
    kind_acts(brc_sym_ActTb_65, {{7, "ZTEDBAR"}, {8, "ZTEDBAR_Overheat"}, {9, "ZTEDBAR_Ready"}});
    // The 60-field animations keep act-end hand-overs such as EndtoStand and EndtoEliminate out of
    // the results.
    for (int16_t n = 0; n <= 12; ++n) anime(0, n, {{60}});  // none ends during a test
    // The gauge starts full (600) with the ready byte set, so a drain of 1 shows as 599.
    c.st(data(0), PlayerData::chr_word2, ZT_GAUGE_FULL);
    c.st(data(0), PlayerData::chr_byte2, uint8_t(1));
    c.st(data(0), PlayerData::enemy, player(1));
    c.st(data(1), PlayerData::enemy, player(0));
    face(0, 1);
    // The opponent stands 20000 ahead of the shadow at x 0, too far ahead for any turn.
    place(1, 20000);
    shadow = object_of(0, 0, ZT_KIND_SHADOW, 0);
    c.st(shadow, CharacterWork::cancelflags, 1u);  // standing, as its act 0 leaves it
  }
  int16_t gauge(uint32_t s = 0) const { return c.ld(data(s), PlayerData::chr_word2); }
  uint16_t act() const { return c.ld(shadow, CharacterWork::actno); }
  // The object pass alone (the players stay as the test left them).
  void objects() { ObjectExecute(c); }
  // The live effects of kind 65 of a side by act.
  std::vector<uint16_t> bars(uint32_t s = 0) const {
    std::vector<uint16_t> out;
    // The scan walks the effect slots in order, keeps only live kind-65 works of side s and
    // reports their acts.
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) {
      const uint32_t w = battle_kit::work(battle_kit::kEffects, i);
      if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0 || c.ld(w, CharacterWork::idno) != ZT_KIND_DRILL) continue;
      if (c.ld(w, CharacterWork::side) == s) out.push_back(c.ld(w, CharacterWork::actno));
    }
    return out;
  }
  uint32_t bar(uint32_t s, uint16_t act) {
    // The bar is made directly on the player's work, as if a command step had already run.
    return EffectCreate_ActNo(c, player(s), ZT_KIND_DRILL, 0, act);
  }
};

TEST(ZTShadow, EveryNameIsRegisteredWithItsType) {
  const auto fns = zt_kit::functions();
  for (const char* name : {"ZTED_ColliCheck", "ZTEDAct_0", "ZTEDAct_1", "ZTEDAct_2", "ZTEDAct_3", "ZTEDAct_4",
                           "ZTEDAct_5", "ZTEDAct_6", "ZTEDAct_7", "ZTEDAct_8", "ZTEDAct_Attack2Eliminate",
                           "ZTEDAct_BigFace", "ZTEDBAR", "ZTEDBAR_Overheat", "ZTEDBAR_Ready", "ZTEDBARDraw",
                           "ZTEDBARDrawReady", "ZTEDBARDrawOverheat", "SetZTEDBARPos"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, name)) << name;
  // These three are registered with their own signatures rather than as ActFn.
  EXPECT_TRUE((char_kit::registered_as<int32_t(uint32_t)>(fns, "ZTED_CommandCheck")));
  EXPECT_TRUE((char_kit::registered_as<void(uint32_t, int32_t)>(fns, "ZTED_Time_Dec")));
  EXPECT_TRUE((char_kit::registered_as<void(uint32_t, uint32_t)>(fns, "ZTEDBARDrawSub")));
}

TEST(ZTShadow, ItMakesABarWhenItsSideHasNoneInAct7Or8) {
  struct bar_case {
    const char* what;
    uint32_t side;
    uint16_t act;  // the bar already there
    std::vector<uint16_t> after;
  };
  const bar_case cases[] = {
      {"none", 2, 0, {kBarAct}},
      {"one in act 7", 0, kBarAct, {kBarAct}},
      {"one in act 8", 0, kOverheat, {kOverheat}},
      {"one in act 9", 0, kReady, {kReady, kBarAct}},
      {"the other side's in act 7", 1, kBarAct, {kBarAct}},
  };
  for (const bar_case& k : cases) {
    shadow_fight f;
    if (k.side < 2) f.bar(k.side, k.act);
    f.objects();
    EXPECT_EQ(f.bars(0), k.after) << k.what;
    // Whatever bar was there, the command step marks the shadow as out.
    EXPECT_NE(f.c.ld(f.data(0), PlayerData::objflags) & ZT_OBJ_SHADOW, 0) << k.what;
  }
}

TEST(ZTShadow, PendingCommandsAreTakenEvenDuringAnAttack) {
  struct command_case {
    uint8_t command;
    uint32_t mask;  // the shadow's cancelflags before the field
    uint16_t act;
    uint8_t left;   // chr_byte after it
  };
  // Each command is taken both from standing (mask 1) and from a busy attack (mask 0x40). Command
  // 4 goes through the attack path to act 10.
  const command_case cases[] = {
      {1, 1, 3, 0}, {2, 1, 4, 0}, {3, 1, 7, 0}, {4, 1, 10, 0},
      {1, 0x40, 3, 0}, {2, 0x40, 4, 0}, {4, 0x40, 10, 0},
      {5, 1, 0, 5},  // no command of the shadow's: the step goes on
  };
  for (const command_case& k : cases) {
    shadow_fight f;
    f.c.st(f.shadow, CharacterWork::cancelflags, k.mask);
    f.c.st(f.data(0), PlayerData::chr_byte, k.command);
    f.objects();
    EXPECT_EQ(f.act(), k.act) << int(k.command) << " mask " << k.mask;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte), k.left) << int(k.command);
    // Only command 5, which isn't taken, lets the step reach the drain of 1.
    EXPECT_EQ(f.gauge(), k.command == 5 ? ZT_GAUGE_FULL - 1 : ZT_GAUGE_FULL) << int(k.command) << ": drained only on";
  }
}

TEST(ZTShadow, ItLeavesOnRequestWhenZTIsHitOrGuardsOutsideTheFightAndOnAnEmptyGauge) {
  struct leave_case {
    const char* what;
    std::function<void(shadow_fight&)> set;
    uint16_t act;
    int16_t gauge;
  };
  // The nothing case drains 1 to 599. Every leave before the drain keeps 600. The
  // last-of-the-gauge case drains 1 to 0 and leaves, while two left drains to 1 and stays.
  const leave_case cases[] = {
      {"nothing", [](shadow_fight&) {}, 0, 599},
      {"a leave request", [](shadow_fight& f) { f.c.st(f.shadow, CharacterWork::actwork, int16_t(0x101)); }, 9, 600},
      {"ZT damaged", [](shadow_fight& f) { f.status(0, STATUS_DAMAGED); }, 9, 600},
      {"ZT guarding", [](shadow_fight& f) { f.status(0, STATUS_GUARDING); }, 9, 600},
      {"the referee not fighting", [](shadow_fight& f) { f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), 1); }, 9, 600},
      {"the last of the gauge", [](shadow_fight& f) { f.c.st(f.data(0), PlayerData::chr_word2, int16_t(1)); }, 9, 0},
      {"two left", [](shadow_fight& f) { f.c.st(f.data(0), PlayerData::chr_word2, int16_t(2)); }, 0, 1},
      // Busy: neither the referee nor the gauge is looked at.
      {"busy outside the fight",
       [](shadow_fight& f) {
         // A busy mask with the referee out of the fight keeps act 0 and a full gauge, because the
         // step stops before both checks.
         f.c.st(f.shadow, CharacterWork::cancelflags, 0x40u);
         f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), 1);
       },
       0, 600},
  };
  for (const leave_case& k : cases) {
    shadow_fight f;
    k.set(f);
    f.objects();
    EXPECT_EQ(f.act(), k.act) << k.what;
    EXPECT_EQ(f.gauge(), k.gauge) << k.what;
    if (k.gauge == 0) {
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte2), 0) << k.what << ": no longer ready";
    }
    if (k.act == 9) {
      // The leave request's bit 0x100 is cleared once taken.
      EXPECT_EQ(f.c.ld(f.shadow, CharacterWork::actwork) & 0x100, 0) << k.what;
    }
  }
}

TEST(ZTShadow, ItTurnsOnlyWhenTheOpponentIsMoreThan8000Behind) {
  struct turn_case {
    uint8_t dir;
    int32_t enemy_x;
    uint8_t after;
  };
  // Each pair sits on the edge of the strict test: 8001 behind turns the shadow, 8000 does not. An
  // opponent ahead never turns it, whichever way it faces.
  const turn_case cases[] = {{1, -8001, 0}, {1, -8000, 1}, {1, 9000, 1}, {0, 8001, 1}, {0, 8000, 0}, {0, -9000, 0}};
  for (const turn_case& k : cases) {
    shadow_fight f;
    f.c.st(f.shadow, CharacterWork::direction, k.dir);
    f.place(1, k.enemy_x);
    f.objects();
    EXPECT_EQ(f.c.ld(f.shadow, CharacterWork::direction), k.after) << int(k.dir) << " " << k.enemy_x;
  }
}

TEST(ZTShadow, ReleasedButtonsAttackOnlyFromStandingOrWalking) {
  struct release_case {
    uint32_t released;
    uint32_t mask;
    uint16_t act;
  };
  // A released button attacks from the standing and walking masks, and even from mask 0. Only the
  // busy mask 0x40 blocks it and keeps act 0.
  const release_case cases[] = {
      {kPunch, 1, 3},          {kKick | kSlash, 1, 4}, {kSlash | kHighSlash, 0x4002, 7},
      {kHighSlash, 0x8004, 11}, {kPunch, 0x40, 0},      {kPunch, 0, 3},
  };
  for (const release_case& k : cases) {
    shadow_fight f;
    f.c.st(f.shadow, CharacterWork::cancelflags, k.mask);
    f.keys(0, 0, 0, k.released);
    f.objects();
    EXPECT_EQ(f.act(), k.act) << k.released << " mask " << k.mask;
  }
}

TEST(ZTShadow, ItWalksByZTsDirectionsSeenFromItsOwnFacing) {
  struct walk_case {
    const char* what;
    uint8_t zt_dir, dir;
    uint32_t held;
    uint32_t mask;
    int16_t act;  // -1: the act kept (its time goes on)
  };
  const walk_case cases[] = {
      {"same facing, forward", 1, 1, kForward, 1, 1},
      {"same facing, back", 1, 1, kBack, 1, 2},
      {"opposite facings, forward", 1, 0, kForward, 1, 2},
      {"opposite facings, back", 1, 0, kBack, 1, 1},
      {"standing, nothing held", 1, 1, 0, 1, -1},
      {"walking forward, still held", 1, 1, kForward, 0x4002, -1},
      {"walking forward, let go", 1, 1, 0, 0x4002, 0},
      {"walking back, still held", 0, 0, kBack, 0x8004, -1},
      {"walking back, forward now", 0, 0, kForward, 0x8004, 1},
      {"walking forward, back now", 1, 1, kBack, 0x4002, 2},
  };
  for (const walk_case& k : cases) {
    shadow_fight f;
    f.face(0, k.zt_dir);
    f.c.st(f.shadow, CharacterWork::direction, k.dir);
    f.place(1, k.dir == 1 ? 5000 : -5000);  // ahead of the shadow: no turn
    f.c.st(f.shadow, CharacterWork::cancelflags, k.mask);
    // An act that is kept goes from 10 to 11; a new act starts again at 1.
    f.c.st(f.shadow, CharacterWork::acttime, int16_t(10));
    f.keys(0, k.held);
    f.objects();
    if (k.act < 0) {
      EXPECT_EQ(f.act(), 0) << k.what;
      EXPECT_EQ(f.c.ld(f.shadow, CharacterWork::acttime), 11) << k.what << ": kept";
    } else {
      EXPECT_EQ(f.act(), k.act) << k.what;
      EXPECT_EQ(f.c.ld(f.shadow, CharacterWork::acttime), 1) << k.what << ": started";
    }
  }
}

TEST(ZTShadow, AnimationsDrainSixAUnitThroughTheirCommand) {
  shadow_fight f;
  const uint32_t obj = f.shadow;
  struct who_case {
    uint8_t who;
    int16_t side0, side1;
  };
  // A communicate command whose second word is 0 or 1 drains side 0, and 2 drains side 1. With 5
  // units x 6, that is 600 - 30 = 570.
  for (const who_case& k : {who_case{0, 570, 600}, who_case{1, 570, 600}, who_case{2, 600, 570}}) {
    f.c.st(f.data(0), PlayerData::chr_word2, ZT_GAUGE_FULL);
    f.c.st(f.data(1), PlayerData::chr_word2, ZT_GAUGE_FULL);
    af_COMMUNICATE(f.c, obj, af_kit::loose(f.c, {0, k.who, 0, 5, 0, 0, 0, 0}));
    EXPECT_EQ(f.gauge(0), k.side0) << int(k.who);
    EXPECT_EQ(f.gauge(1), k.side1) << int(k.who);
  }
  // Past the bottom: 0 and no longer ready.
  f.c.st(f.data(0), PlayerData::chr_word2, int16_t(29));
  // 29 - 30 = -1 is clamped to 0 and the ready byte cleared.
  ZTED_Time_Dec(f.c, f.player(0), 5);
  EXPECT_EQ(f.gauge(0), 0);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte2), 0);
}

TEST(ZTShadow, DrainsAreWaivedForABossOutsideSurvivalOrTheSurvivalOpponent) {
  struct exempt_case {
    const char* what;
    int32_t boss;
    bool survival;
    int32_t sv_side;
    uint8_t sv_rule;
    bool drained;
  };
  const exempt_case cases[] = {
      {"no boss", 0, false, 0, 0, true},
      {"boss 1", 1, false, 0, 0, false},
      {"boss 2", 2, false, 0, 0, true},
      {"survival: the opponent of a rule-keeping run", 1, true, 1, 1, false},
      {"survival: the survival player's side", 1, true, 0, 1, true},
      {"survival: the opponent without its rules", 1, true, 1, 0, true},
      {"survival: no boss", 0, true, 1, 1, true},
  };
  for (const exempt_case& k : cases) {
    shadow_fight f(k.boss);
    if (k.survival) f.c.st(brc_sym_g_info, GameInfo::mode, f.c.ld(brc_sym_g_info, GameInfo::mode) | GAME_MODE_SURVIVAL);
    const uint32_t sv = f.c.ld_u32(core_addr(f.c, brc_sym_sv_info));
    f.c.st(sv, SvInfo::side, k.sv_side);
    f.c.st(sv, SvInfo::opponent_rule, k.sv_rule);
    // Each case checks the exemption itself, then three drains in turn. The animations' drain of 6
    // gives 594, the field's drain of 1 gives 593, and a hit empties the gauge.
    EXPECT_EQ(zt_gauge_exempt(f.c, 0), !k.drained) << k.what;
    ZTED_Time_Dec(f.c, f.player(0), 1);
    EXPECT_EQ(f.gauge(), k.drained ? 594 : 600) << k.what << ": the animations' drain";
    f.objects();
    EXPECT_EQ(f.gauge(), k.drained ? 593 : 600) << k.what << ": the field's drain";
    f.c.st(f.shadow, CharacterWork::damageflag, uint8_t(1));
    f.c.st(f.shadow, CharacterWork::hitrec.at(0), HIT_NO_PRESENTATION);
    f.objects();
    EXPECT_EQ(f.gauge(), k.drained ? 0 : 600) << k.what << ": a hit";
    // Exempt or not, a hit sends the shadow to slot 9.
    EXPECT_EQ(f.act(), 9) << k.what << ": struck, it leaves";
  }
}

TEST(ZTShadow, AHitEmptiesEvenAFullGaugeButNotInItsUntouchedAct) {
  for (uint16_t act : {uint16_t(0), uint16_t(3), uint16_t(12)}) {
    shadow_fight f;
    SetActNo(f.c, f.shadow, act);
    f.c.st(f.shadow, CharacterWork::damageflag, uint8_t(1));
    f.c.st(f.shadow, CharacterWork::hitrec.at(0), HIT_NO_PRESENTATION);
    f.objects();
    // Act 12 ignores the hit entirely: its act, its full gauge and its ready byte all stay. Acts 0
    // and 3 leave with the gauge at 0 and not ready.
    EXPECT_EQ(f.act(), act == 12 ? 12 : 9) << act;
    EXPECT_EQ(f.gauge(), act == 12 ? 600 : 0) << act;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte2), act == 12 ? 1 : 0) << act;
  }
}

TEST(ZTShadow, TheBarGoesToOverheatAtZeroAndToReadyWhenFull) {
  shadow_fight f;
  f.c.st(f.shadow, CharacterWork::status, 0u);  // the bar alone: the test says whether the shadow is out
  const uint32_t bar = f.bar(0, kBarAct);
  struct bar_step {
    int16_t gauge;
    uint8_t ready;
    bool out;
    uint16_t act;  // after the field
    int32_t x;
  };
  // Each queued move shows one field late. The gauge at 0 keeps act 7 for a field, then overheat
  // follows. 40 with no ready byte stays overheated. The ready byte sets up the ready act, which
  // shows the next field.
  const bar_step steps[] = {
      {300, 0, true, kBarAct, 9000}, {0, 0, true, kBarAct, 9000},   {0, 0, true, kOverheat, 9000},
      {40, 0, true, kOverheat, 9000}, {600, 1, true, kOverheat, 9000}, {600, 1, true, kReady, 9000},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const bar_step& k = steps[i];
    f.c.st(f.data(0), PlayerData::chr_word2, k.gauge);
    f.c.st(f.data(0), PlayerData::chr_byte2, k.ready);
    f.c.st(f.data(0), PlayerData::objflags, uint8_t(k.out ? ZT_OBJ_SHADOW : 0));
    EffectExecute(f.c);
    EXPECT_EQ(f.c.ld(bar, CharacterWork::actno), k.act) << "step " << i;
    EXPECT_EQ(f.c.ld(bar, CharacterWork::posx), k.x) << "step " << i;
    EXPECT_EQ(f.c.ld(bar, CharacterWork::posy), 10000) << "step " << i;
    EXPECT_NE(f.c.ld(bar, CharacterWork::drawflags) & DRAW_SCREEN, 0u) << "step " << i;
  }
  EXPECT_EQ(f.c.ld(bar, CharacterWork::drawfunc), f.addr("ZTEDBARDrawReady"));
  // Without the shadow out the first bar goes to its ready act at once; a side 1 bar stands at 55,000.
  shadow_fight g;
  // With no object pass, the shadow flag is clear, so the act 7 bar queues its ready act on the
  // first field and is in it on the second.
  const uint32_t other = g.bar(1, kBarAct);
  g.c.st(g.data(1), PlayerData::chr_word2, int16_t(300));
  EffectExecute(g.c);
  EXPECT_EQ(g.c.ld(other, CharacterWork::drawfunc), g.addr("ZTEDBARDraw"));
  EXPECT_EQ(g.c.ld(other, CharacterWork::posx), 55000);
  EffectExecute(g.c);
  EXPECT_EQ(g.c.ld(other, CharacterWork::actno), kReady);
}

// The bar's two boxes from the draw list: the gauge (128 pixels when full) in the act's colour at the
// bar's depth key, the frame in black one key deeper; side 1's run to the left; a display offset
// moves both by the offset less 6.
TEST(ZTShadow, TheBarDrawsTheGaugeAndItsFrame) {
  struct draw_case {
    uint32_t side;
    int16_t gauge;
    int32_t offset;
    uint16_t act;
    uint32_t colour;
    float gx0, gx1, gy;  // the gauge box's first and second x and its top
    float fx0, fx1, fy;  // the frame's
  };
  // Side 0 at 300 gives 64 pixels from 26. Full gives 128. Side 1 runs leftwards from 614. A gauge
  // of 599 gives 127. Offset -22 raises the boxes by 28, and offset 5 lowers them by -1. A gauge
  // of 0 gives a zero-width box.
  const draw_case cases[] = {
      {0, 300, 0, kBarAct, 0xC000FFFF, 26, 90, 90, 25, 156, 89},
      {0, 600, 0, kBarAct, 0xC000FFFF, 26, 154, 90, 25, 156, 89},
      {1, 300, 0, kBarAct, 0xC000FFFF, 614, 550, 90, 615, 484, 89},
      {0, 599, -22, kOverheat, 0xC0FF0000, 26, 153, 62, 25, 156, 61},
      {1, 0, 5, kReady, 0xFFFFFFFF, 614, 614, 89, 615, 484, 88},
  };
  for (const draw_case& k : cases) {
    shadow_fight f;
    draw_kit::module_data(f.c);
    f.c.st(f.data(k.side), PlayerData::chr_word2, k.gauge);
    f.c.st(f.data(k.side), PlayerData::chr_byte2, uint8_t(0));
    f.c.st(f.data(k.side), PlayerData::objflags, ZT_OBJ_SHADOW);
    f.c.st(brc_sym_userinfo, UserInfo::margin.at(0), k.offset);
    const uint32_t bar = f.bar(k.side, k.act);
    // Only after this step do drawfunc and the bar's place hold this act's drawer and its side's
    // position.
    EffectExecute(f.c);  // the act writes its drawer and its place
    SpriteInit(f.c);
    call_indirect<ActFn>(f.c, f.c.ld(bar, CharacterWork::drawfunc), bar);
    const float depth = float(f.c.ld(bar, CharacterWork::priority));
    const auto boxes = draw_trace::boxes(f.c);
    ASSERT_EQ(boxes.size(), 2u) << k.side << " " << k.gauge;
    for (const draw_trace::prim& p : boxes) {
      // The frame is told apart from the gauge box by its depth, which is the bar's priority plus
      // 1.
      const bool frame = p.depth == depth + 1;
      EXPECT_TRUE(frame || p.depth == depth) << p.depth;
      EXPECT_EQ(p.v[0].rgba, rgb_conv2(frame ? 0xFF000000u : k.colour)) << k.side << " " << k.gauge;
      EXPECT_EQ(p.v[0].x, frame ? k.fx0 : k.gx0) << k.side << " " << k.gauge << (frame ? " frame" : " gauge");
      EXPECT_EQ(p.v[1].x, frame ? k.fx1 : k.gx1) << k.side << " " << k.gauge << (frame ? " frame" : " gauge");
      EXPECT_EQ(p.y0(), frame ? k.fy : k.gy) << k.side << " " << k.gauge;
      // The gauge box is 2 pixels high and the frame 4, one pixel above and below it.
      EXPECT_EQ(p.y1(), frame ? k.fy + 4 : k.gy + 2) << k.side << " " << k.gauge;
    }
  }
}

}  // namespace zt_shadow_test

// PO's specials, supers and their callbacks through the characters' kit: the power armour through the
// real collision check (one hit absorbed, the next one reacting, a knock-out or a piercing attack not
// absorbed, the armour carried into the attack), the thrown opponent's setters and the grabs' landing
// and hit procedures, the TAIKU hold and the TAIKU grab's endings, the PB grab's screen, row and
// dust, and the SPB rise to the ceiling.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/player_colli.h"
#include "game/battle/rows/player_colli.h"
#include "game/battle/screen.h"
#include "game/battle/throws.h"
#include "game/chars/po_kit.h"
#include "game/effects/hit_effects.h"
#include "game/object_draw/draw_pass.h"
#include "game/system/rows/sound_effects.h"
#include "game/battle/sound_effects.h"

namespace po_specials_test {

using po_kit::po_fight;
using po_kit::victim_act;

constexpr uint32_t kBoth = 0x400 | 0x800;  // guardable standing and crouching
constexpr uint32_t kAttackHit = 0x80000;

void run(po_fight& f, const char* act) { call_indirect<ActFn>(f.c, f.addr(act), f.me()); }
int32_t screen_flags(po_fight& f) { return f.c.ld(battle_kit::fight::kScreenWork, ScreenWork::flags); }

TEST(POSpecials, TheCallbacksAndActsAreRegisteredWithTheirTypes) {
  const auto fns = brc_fns_po_specials;
  EXPECT_TRUE(char_kit::registered_as<InterruptFn>(fns, "POPowerArmor"));
  for (const char* name : {"PO_PB_LandInterruptProc", "PO_SPB_LandInterruptProc", "PO_SPB_HitInterruptProc"})
    EXPECT_TRUE(char_kit::registered_as<CheckFn>(fns, name)) << name;
  for (const char* name : {"SetPOEXThrowDamageActNoJump", "SetPOEXThrowDamageActNoLand", "SetPOEX2ThrowDamageActNo",
                           "SetPOEX2ThrowDamageActNoCeilingLand", "SetPOEX2ThrowDamageActNoDrop",
                           "SetPOEX2ThrowDamageActNoLand", "POAct_HW1_CHARGE", "POAct_SHW1_SPBHold",
                           "POAct_SHW2_Punch4", "POAct_HISSATU_6_c2"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, name)) << name;
  EXPECT_TRUE(char_kit::registered_as<uint32_t(uint32_t)>(fns, "POTAIKU_SetEnemyPos"));
  EXPECT_EQ(fns.size(), 43u) << "32 acts, 6 setters, 4 procedures and the hold";
}

// ---- The power armour --------------------------------------------------------------------------

// PO (side 0) in its charge with the armour set by the act's own first field, KY's attack reaching
// it in slot 0; damage as given, the real sparks.
struct armour_fight : po_fight {
  static constexpr int16_t kGravity = 90;
  battle_kit::sound_rig sounds{t};
  armour_fight() {
    brc_test::write_data(c, brc_data_player_colli);
    plain_damage();
    for (uint32_t s = 0; s < 2; ++s) {
      params(player(s), s);
      set_param(PLAY_PARAM_GRAVITY, s, kGravity);
    }
    // The knock-out voice's table: one voice for PO.
    c.st(core_addr(c, brc_sym_se_tables), SeTables::knock_out.at(CHR_PO * SE_KNOCK_OUT_ENTRY), uint8_t(1));
    acts_only = true;
    enter(0, 120);
    act_trace(me(), 1, {"act"});
  }
  uint32_t record() const { return CharacterWork::hitrec.in(player(0)); }
  void hit(uint32_t flags, uint8_t level, uint8_t damage) {
    c.st(me(), CharacterWork::damageworks.at(0), foe());
    c.st(me(), CharacterWork::hitrec.at(0), flags);
    c.st(me(), CharacterWork::hitrec.at(1), uint32_t(level) | uint32_t(damage) << 16);
    c.st(me(), CharacterWork::damageflag, uint8_t(1));
  }
  int16_t health() { return c.ld(me(), CharacterWork::vital); }
  uint16_t guard() { return c.ld(me(), CharacterWork::guardflags); }
  uint32_t sparks() {
    uint32_t n = 0;
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) {
      const uint32_t w = battle_kit::work(battle_kit::kEffects, i);
      n += (c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && c.ld(w, CharacterWork::idno) == EFFECT_HIT_SPARK;
    }
    return n;
  }
};

TEST(POSpecials, TheArmourAbsorbsOneHit) {
  for (uint32_t quiet : {0u, 0x40u}) {
    armour_fight f;
    ASSERT_EQ(f.guard() & GUARD_ALL, GUARD_ALL) << "the charge's first field";
    ASSERT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), f.addr("POPowerArmor"));
    const uint32_t param = f.c.ld(f.me(), CharacterWork::damageparam);
    f.c.st(param, HitParam::faint, int16_t(16));
    f.hit(kBoth | 0xC0000 | quiet, 0, 0xB7);  // damage 0xB7: (0xB7 >> 1) AND 0x7F = 0x5B
    PlayerColliCheck(f.c, f.me());
    EXPECT_EQ(f.health(), battle_kit::fight::kFullHealth - 0x5B) << quiet;
    EXPECT_EQ(f.c.ld(param, HitParam::faint), 0) << quiet;
    EXPECT_EQ(f.c.ld(f.record(), AttackAttr::animeflags), kBoth | quiet) << "the record loses 0xC0000";
    EXPECT_EQ(f.guard() & GUARD_ALL, 0) << "the armour is spent";
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actno), 120) << "the act goes on";
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::drawflags) & (DRAW_FIRE | DRAW_LIGHTNING), 0u)
        << "the dropped bits give no fire or lightning";
    if (quiet == 0) EXPECT_GT(f.sparks(), 0u) << "the hit's sparks";
    else EXPECT_EQ(f.sparks(), 0u) << "flag 0x40: no show";
  }
}

TEST(POSpecials, TheNextHitReactsAndAKnockOutOrAPiercingHitIsNotAbsorbed) {
  {
    armour_fight f;
    f.hit(kBoth, 0, 40);
    PlayerColliCheck(f.c, f.me());
    ASSERT_EQ(f.health(), battle_kit::fight::kFullHealth - 20);
    f.hit(kBoth, 0, 40);
    PlayerColliCheck(f.c, f.me());
    EXPECT_EQ(f.health(), battle_kit::fight::kFullHealth - 60) << "the whole damage";
    EXPECT_NE(f.c.ld(f.me(), CharacterWork::actno), 120) << "a reaction act";
  }
  {
    armour_fight f;
    f.c.st(f.me(), CharacterWork::vital, int16_t(5));
    f.hit(kBoth, 0, 20);
    PlayerColliCheck(f.c, f.me());
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actword), 0x410031) << "the knock-out's reaction";
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::vital), 0);
  }
  {
    armour_fight f;
    f.hit(kBoth | 0x4000000, 0, 20);
    PlayerColliCheck(f.c, f.me());
    EXPECT_EQ(f.health(), battle_kit::fight::kFullHealth - 20) << "a normal hit";
    EXPECT_NE(f.c.ld(f.me(), CharacterWork::actno), 120);
  }
}

TEST(POSpecials, AKnockOutUnderTheArmourKeepsTheBit) {
  armour_fight f;
  f.c.st(f.me(), CharacterWork::vital, int16_t(5));
  f.hit(kBoth, 0, 20);
  const uint32_t record = f.record();
  EXPECT_EQ(POPowerArmor(f.c, f.me(), record, f.foe(), 0), 0);
  EXPECT_EQ(f.guard() & GUARD_ALL, GUARD_ALL);
  f.c.st(f.me(), CharacterWork::vital, int16_t(300));
  f.hit(kBoth | 0x4000000, 0, 20);
  EXPECT_EQ(POPowerArmor(f.c, f.me(), record, f.foe(), 0), 0) << "pierced";
  EXPECT_EQ(f.health(), 300) << "nothing taken by the armour";
  EXPECT_EQ(f.guard() & GUARD_ALL, GUARD_ALL);
}

// The charge becomes its attack (0x8000079, keeping the armour) once its window is open with the
// opponent within 16,999, else at its animation's end.
TEST(POSpecials, TheChargeCarriesItsArmourIntoTheAttack) {
  for (int32_t distance : {16999, 17000}) {
    po_fight f;
    f.acts_only = true;
    f.anime(0, 120, {{4}, {20}});
    f.enter(0, 120);
    SetThrowDist(f.c, distance);
    const auto tr = f.act_trace(f.me(), 8, {"act", "next"}, [&](uint32_t k) {
      if (k == 2) f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
    });
    const int64_t attack = distance == 16999 ? PO_ACT_CHARGE_ATTACK : 120;
    EXPECT_EQ(tr["act"][1], 120) << distance;
    EXPECT_EQ(tr["act"][4], attack) << distance;
    if (distance == 16999) {
      EXPECT_EQ(tr["next"][2], 0x8000079);
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::guardflags) & GUARD_ALL, GUARD_ALL) << "kept over the change";
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), f.addr("POPowerArmor")) << "set again";
    }
  }
}

// ---- The callbacks -----------------------------------------------------------------------------

TEST(POSpecials, TheSettersQueueOrStartTheirRows) {
  struct setter_case {
    const char* name;
    uint32_t row;
    bool at_once;
  };
  const setter_case cases[] = {{"SetPOEXThrowDamageActNoJump", 7, false},
                               {"SetPOEXThrowDamageActNoLand", 8, false},
                               {"SetPOEX2ThrowDamageActNo", 9, true},
                               {"SetPOEX2ThrowDamageActNoCeilingLand", 10, false},
                               {"SetPOEX2ThrowDamageActNoDrop", 12, false},
                               {"SetPOEX2ThrowDamageActNoLand", 13, false}};
  for (const setter_case& k : cases) {
    for (int32_t pending : {-1, 0x2080050}) {
      po_fight f;
      f.c.st(f.foe(), CharacterWork::nextact, pending);
      call_indirect<ActFn>(f.c, f.addr(k.name), f.foe());
      const int32_t want = victim_act(k.row, CHR_KY);
      if (k.at_once) {
        EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::actno), uint16_t(want)) << k.name;
      } else {
        EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), pending == -1 ? want : pending) << k.name;
        EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::actno), 0) << k.name;
      }
    }
    po_fight f;
    const auto me = battle_kit::bytes(f.c, f.me(), CharacterWork::bytes);
    const auto foe = battle_kit::bytes(f.c, f.foe(), CharacterWork::bytes);
    call_indirect<ActFn>(f.c, f.addr(k.name), 0);
    EXPECT_EQ(battle_kit::bytes(f.c, f.me(), CharacterWork::bytes), me) << k.name << ": work 0";
    EXPECT_EQ(battle_kit::bytes(f.c, f.foe(), CharacterWork::bytes), foe) << k.name << ": work 0";
    // Reached only as acts: a caller that takes them for checks traps.
    EXPECT_NE(brc_test::trap_of([&] { call_indirect<CheckFn>(f.c, f.addr(k.name), f.foe()); }), WASM_RT_TRAP_NONE)
        << k.name;
  }
}

TEST(POSpecials, TheLandingProceduresQueueTheOpponentsRow) {
  for (const auto& [name, row] : {std::pair{"PO_PB_LandInterruptProc", 8u}, std::pair{"PO_SPB_LandInterruptProc", 13u}}) {
    po_fight f;
    EXPECT_EQ(call_indirect<CheckFn>(f.c, f.addr(name), f.me()), 0) << name;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), victim_act(row, CHR_KY)) << name;
    f.c.st(f.foe(), CharacterWork::nextact, 0x33);
    call_indirect<CheckFn>(f.c, f.addr(name), f.me());
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), 0x33) << name << ": a pending act wins";
  }
}

// The SPB's catch: the opponent at once into row 9, PO into its hold 134, both out of hit stop, bound
// as a throw; the answer is the binding's.
TEST(POSpecials, TheSPBCatchBindsBoth) {
  po_fight f;
  f.c.st(f.me(), CharacterWork::hitstop, uint8_t(9));
  f.c.st(f.foe(), CharacterWork::hitstop, uint8_t(9));
  f.c.st(f.data(1), PlayerData::combo, uint8_t(4));
  f.c.st(f.data(1), PlayerData::invincible, uint8_t(7));
  po_fight g;  // the same state bound by hand
  const int32_t bound = int32_t(PlayerThrowSetSub(g.c, g.me()));
  EXPECT_EQ(call_indirect<CheckFn>(f.c, f.addr("PO_SPB_HitInterruptProc"), f.me()), bound);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::actno), uint16_t(victim_act(9, CHR_KY)));
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actno), PO_ACT_SPB_HOLD);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::hitstop), 0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::hitstop), 0);
  EXPECT_EQ(f.c.ld(f.data(1), PlayerData::combo), 0) << "bound";
  EXPECT_EQ(f.c.ld(f.data(1), PlayerData::invincible), 0);
  EXPECT_NE(f.c.ld(f.foe(), CharacterWork::status) & 0x4020u, 0u);
}

// ---- The TAIKU grab ----------------------------------------------------------------------------

// PO's image 0 (the one the kit's animations show) with two hold points: the second (20, -30) holds
// the opponent.
void hold_points(po_fight& f, bool second) {
  using box = battle_kit::fight::box;
  f.c.st(f.me(), CharacterWork::imageno, uint16_t(0));
  std::vector<box> points = {{5, -10, 0, 0, battle_kit::fight::kExtraPoint}};
  if (second) points.push_back({20, -30, 0, 0, battle_kit::fight::kExtraPoint});
  f.boxes(f.me(), points);
}

TEST(POSpecials, TheTaikuHoldNeedsPointOneAndAShutWindow) {
  for (uint8_t dir : {uint8_t(1), uint8_t(0)}) {
    po_fight f;
    f.face(0, dir);
    f.place(0, -4000, -1000);
    hold_points(f, true);
    f.speed(1, 500, 600);
    const uint32_t point = POTAIKU_SetEnemyPos(f.c, f.me());
    EXPECT_NE(point, 0u);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), dir == 1 ? -4000 - 2000 : -4000 + 2000) << int(dir);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), -1000 - 3000 + 16000);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::xspeed), 0);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::yspeed), -250);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::gravity), 25);
    EXPECT_NE(f.c.ld(f.foe(), CharacterWork::status) & 0x400000u, 0u);
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), -1);
  }
  po_fight f;
  hold_points(f, false);
  EXPECT_EQ(POTAIKU_SetEnemyPos(f.c, f.me()), 0u) << "one point only";
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), 10000);
  hold_points(f, true);
  f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
  EXPECT_EQ(POTAIKU_SetEnemyPos(f.c, f.me()), 0u) << "window open";
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), 10000);
}

// The grab that never hits ends in 115 and holds nobody; a hit holds and ends in 116.
TEST(POSpecials, TheTaikuGrabMissesOrCatches) {
  for (bool caught : {false, true}) {
    po_fight f;
    f.acts_only = true;
    hold_points(f, true);
    f.enter(0, 114);
    const auto tr = f.act_trace(f.me(), 5, {"act"}, [&](uint32_t k) {
      if (caught && k == 1) f.c.st(f.me(), CharacterWork::attackflags, kAttackHit);
    });
    EXPECT_EQ(tr["act"][4], caught ? PO_ACT_TAIKU_1ST : PO_ACT_TAIKU_MISS) << caught;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx) != 10000, caught) << caught;
  }
}

// The first hold's end: the follow-up entered gives 118; else a boss side (word 1) with 5,000 tension
// turns into the SPB super; else 117.
TEST(POSpecials, TheTaikuFirstHoldsEnd) {
  struct end_case {
    int16_t actwork;
    int32_t boss;
    int16_t tension;
    uint8_t itigeki;
    int32_t want;
  };
  const end_case cases[] = {{1, 1, 5000, 0, 118}, {0, 1, 5000, 0, 0x4080082}, {0, 1, 4999, 0, 117},
                            {0, 2, 5000, 0, 117}, {0, 0, 10000, 0, 117},       {0, 1, 10000, 1, 117}};
  for (const end_case& k : cases) {
    po_fight f({false, k.tension, k.itigeki}, k.boss);
    hold_points(f, false);
    f.enter(0, PO_ACT_TAIKU_1ST);
    run(f, "POAct_HW2_TAIKU1ST");
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), f.addr("POHW2ExCommandCheck"));
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::nextact), -1) << "not before the end";
    f.c.st(f.me(), CharacterWork::actwork, k.actwork);
    f.c.st(f.me(), CharacterWork::animestate, uint16_t(ANIME_FINISHED));
    run(f, "POAct_HW2_TAIKU1ST");
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::nextact), k.want) << k.actwork << " " << k.boss << " " << k.tension;
  }
}

// ---- The PB grab and the SPB rise --------------------------------------------------------------

// The grab holds the screen by its side's flag and queues row 7 for the opponent in the field it
// ends; the landing makes dust every sixth field of its window.
TEST(POSpecials, ThePBGrabsScreenRowAndDust) {
  for (uint32_t side : {0u, 1u}) {
    po_fight f;
    if (side == 1) {
      f.as_character(1, CHR_PO, 0, 0, {"PO", po_kit::functions(), -1, 0});
      f.c.st(f.player(1), CharacterWork::idno, uint16_t(CHR_PO));
    }
    const uint32_t w = f.player(side);
    f.camera_flags(0);
    f.c.st(w, CharacterWork::nextact, -1);
    f.c.st(f.player(1 - side), CharacterWork::nextact, -1);
    SetActNo(f.c, w, 123);
    call_indirect<ActFn>(f.c, f.addr("POAct_HW3_PB"), w);
    EXPECT_EQ(screen_flags(f), side == 0 ? 13 : 14);
    EXPECT_NE(f.c.ld(w, CharacterWork::status) & 0x100000u, 0u);
    EXPECT_EQ(f.c.ld(f.player(1 - side), CharacterWork::nextact), -1) << "not before the end";
    f.c.st(w, CharacterWork::animestate, uint16_t(ANIME_FINISHED));
    call_indirect<ActFn>(f.c, f.addr("POAct_HW3_PB"), w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 124);
    const uint16_t foe_id = f.c.ld(f.player(1 - side), CharacterWork::idno);
    EXPECT_EQ(f.c.ld(f.player(1 - side), CharacterWork::nextact), victim_act(7, foe_id));
  }
  // The landing, field by field: its window opens after the first field.
  po_fight f;
  f.enter(0, 125);
  std::vector<int16_t> dusty;
  for (int16_t t = 0; t <= 13; ++t) {
    f.c.st(f.me(), CharacterWork::acttime, t);
    if (t > 0) f.c.st(f.me(), CharacterWork::actflags, uint8_t(t < 13 ? 1 : 0));
    const std::vector<uint32_t> was = f.alive();
    run(f, "POAct_HW3_PB_Land");
    for (uint32_t w : f.alive()) {
      if (std::find(was.begin(), was.end(), w) != was.end()) continue;
      EXPECT_EQ(f.c.ld(w, CharacterWork::idno), 112);
      EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 1);
      dusty.push_back(t);
    }
  }
  EXPECT_EQ(dusty, (std::vector<int16_t>{6, 12})) << "acttime 6 and 12 with the window open; not 0";
}

// The SPB hold rises until the first field above 650 pixels: then no gravity, no y speed, act 135
// queued for PO and row 10 for the opponent; a boss side's own screen flag every field.
TEST(POSpecials, TheSPBRiseStopsAtTheCeiling) {
  for (int32_t boss : {0, 1}) {
    po_fight f({}, boss);
    f.acts_only = true;
    f.anime(0, PO_ACT_SPB_HOLD, {{60}});
    f.place(0, 0, -60000);
    f.status(0, STATUS_AIRBORNE);
    f.enter(0, PO_ACT_SPB_HOLD);
    f.speed(0, 0, -2000);
    f.c.st(f.me(), CharacterWork::gravity, 0);
    f.camera_flags(0);
    int32_t queued = -1;  // the opponent's queued act, taken away before its side could start it
    const auto tr = f.act_trace(f.me(), 5, {"act", "y", "yspeed", "gravity"}, [&](uint32_t) {
      const int32_t next = f.c.ld(f.foe(), CharacterWork::nextact);
      if (next != -1) queued = next;
      f.c.st(f.foe(), CharacterWork::nextact, -1);
    });
    // y before each field: -60000, -62000, -64000, -66000 (above the ceiling): the fourth field stops.
    EXPECT_EQ(tr["y"][2], -66000);
    EXPECT_EQ(tr["yspeed"][2], -2000);
    EXPECT_EQ(tr["yspeed"][3], 0) << boss;
    EXPECT_EQ(tr["act"][4], PO_ACT_SPB_CEILING) << boss;
    EXPECT_EQ(queued, victim_act(10, CHR_KY)) << boss;
    EXPECT_EQ(screen_flags(f) & 0x7, boss == 1 ? 0x5 : 0x4) << boss;
  }
  // Side 1's boss flag is 6.
  for (int32_t boss : {0, 1}) {
    po_fight f;
    f.as_character(1, CHR_PO, 0, boss, {"PO", po_kit::functions(), -1, 0});
    f.camera_flags(0);
    SetActNo(f.c, f.player(1), PO_ACT_SPB_HOLD);
    call_indirect<ActFn>(f.c, f.addr("POAct_SHW1_SPBHold"), f.player(1));
    EXPECT_EQ(screen_flags(f) & 0x7, boss == 1 ? 0x6 : 0x4) << boss;
    EXPECT_NE(f.c.ld(f.player(1), CharacterWork::status) & 0x100000u, 0u);
  }
}

}  // namespace po_specials_test

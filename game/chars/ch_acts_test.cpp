// CH's acts through the kit's step: the EX kind's X chain (selections during a move, follow-ups at
// its end, at most three X moves, the turn to the opponent, the CB acts' waits), the dash's dust, the
// teleports' speeds, the dive kick, the stiff landing of the air dashes, the guard special's price,
// Meisai's word and the leaf throw's place over the opponent.
#include <gtest/gtest.h>

#include "game/battle/effects.h"
#include "game/chars/ch_kit.h"

namespace ch_acts_test {

using ch_kit::ch_fight;
using namespace ch_kit;  // the button bits

TEST(CHActs, EveryActIsRegisteredAsAnAct) {
  for (const char* name : {"CHAct_FK_First", "CHAct_LongHair1", "CHAct_HW2_BB", "CHAct_WinA", "CHAct_EntryB_2",
                           "CHAct_HW3_CB", "CHAct_Sakugan", "CHAct_HW1_AB", "CHAct_HW5_TSAppear", "CHAct_HW7_Meisai",
                           "CHAct_HW4_KONOHAJump", "CHAct_HW4_KONOHAThrow", "CHAct_DA1", "CHAct_StiffLand",
                           "CHAct_HW8_Sanren_1", "CHAct_HW5_TS2Appear", "CHAct_Lose", "CHAct_HW2X_BB",
                           "CHAct_HW2X_BBSky", "CHAct_HW3X_CB2", "CHAct_HW2X_SBBSky", "CHAct_HW1X_AB2",
                           "CHAct_HW1X_SAB2"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_ch_acts, name)) << name;
}

// An EX-kind CH facing away from the opponent, with short animations for the acts these tests run.
struct ch_acts : ch_fight {
  explicit ch_acts(uint8_t kind = KIND_EX) : ch_fight(kind) {
    place(0, 1000);
    face(0, 0);
    place(1, 9000);
    c.st(data(0), PlayerData::enemy, player(1));
    for (int16_t n : {0x56, 0x72, 0x86, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3})
      anime(0, n, {{4}});
  }
  uint8_t left() const { return c.ld(data(0), PlayerData::chr_byte2); }
};

// A chain: AB with Punch held for AB2, AB2 with Slash for BB2; BB2 plants no selector and its air phase
// has no follow-up left, so the third X move drops. Each X end turns CH to the opponent.
TEST(CHActs, AnXChainIsAtMostThreeMovesLong) {
  ch_acts f;
  const uint32_t w = f.player(0);
  f.enter(0, 0xD0);
  std::map<int, uint32_t> press = {{1, kPunch}, {6, kSlash}, {10, kPunch}, {14, kPunch}};
  const auto tr = f.act_trace(w, 22, {"act", "actwork", "excheck"}, [&](uint32_t k) {
    f.buttons(0, press.count(int(k)) ? press[int(k)] : 0);
  });
  std::vector<int64_t> acts;
  for (int64_t a : tr["act"])
    if (acts.empty() || acts.back() != a) acts.push_back(a);
  EXPECT_EQ(acts, (std::vector<int64_t>{0xD0, 0xD1, 0xC9, 0xCA, 0x56})) << "AB, AB2, BB2, its air phase, the drop";
  EXPECT_EQ(f.left(), 0);
  EXPECT_EQ(f.c.ld(w, CharacterWork::direction), 1) << "turned to the opponent at the first X end";
  // BB2 plants no selector: its fields show none stored.
  for (size_t k = 0; k < tr.rows.size(); ++k)
    if (tr["act"][k] == 0xC9) { EXPECT_EQ(tr["excheck"][k], 0) << k; }
}

// The selector: planted on every field of the X acts but the rising BB and SBB acts; the leaf jump
// plants its throw check only while its window is open.
TEST(CHActs, WhichActsPlantTheirChecks) {
  struct plant_case {
    uint16_t act;
    uint8_t window;
    const char* check;  // nullptr: none
  };
  const plant_case cases[] = {
      {0xC8, 0, nullptr},          {0xC9, 0, nullptr},          {0xCD, 0, nullptr},
      {0xCE, 0, nullptr},          {0xCA, 0, "CHHWXCommandCheck"}, {0xCF, 0, "CHHWXCommandCheck"},
      {0xCB, 0, "CHHWXCommandCheck"}, {0xD0, 0, "CHHWXCommandCheck"}, {0xD3, 0, "CHHWXCommandCheck"},
      {0x8F, 0, nullptr},          {0x8F, 1, "CH_HW4_ThrowCheck"},
      {0xB1, 0, "CHHW8_1ExCommandCheck"}, {0xB2, 0, "CHHW8_2ExCommandCheck"},
  };
  for (const plant_case& k : cases) {
    ch_acts f;
    const uint32_t w = f.player(0);
    SetActNo(f.c, w, k.act);
    call_indirect<ActFn>(f.c, f.c.ld_u32(core_addr(f.c, brc_sym_CHActionTable) + 4u * k.act), w);  // first field
    f.c.st(w, CharacterWork::actflags, k.window);
    call_indirect<ActFn>(f.c, f.c.ld_u32(core_addr(f.c, brc_sym_CHActionTable) + 4u * k.act), w);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), k.check ? f.addr(k.check) : 0u) << std::hex << k.act;
  }
}

TEST(CHActs, TheXEndTurnsToTheOpponentAndEqualXKeeps) {
  struct turn_case {
    int32_t me, foe;
    uint8_t before, after;
  };
  const turn_case cases[] = {{1000, 9000, 0, 1}, {1000, 9000, 1, 1}, {9000, 1000, 1, 0},
                             {9000, 1000, 0, 0}, {5000, 5000, 0, 0}, {5000, 5000, 1, 1}};
  for (const turn_case& k : cases) {
    ch_acts f;
    const uint32_t w = f.player(0);
    f.place(0, k.me);
    f.place(1, k.foe);
    f.face(0, k.before);
    f.c.st(w, CharacterWork::posy, -20000);
    f.status(0, STATUS_AIRBORNE);  // the air dash: Punch selects the air AB
    f.enter(0, 0xD2);
    f.c.st(f.data(0), PlayerData::chr_byte2, uint8_t(1));
    f.act_trace(w, 6, {"act"}, [&](uint32_t field) { f.buttons(0, field == 1 ? kPunch : 0); });
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 0xD3) << k.me << " " << k.foe;
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), k.after) << k.me << " against " << k.foe << " facing " << int(k.before);
  }
}

// With the CB's window open and nothing selected: the first X CB waits its 60 fields; CB2 goes back at
// once when no follow-up is left, else waits too. A selection starts the follow-up on the window's field.
TEST(CHActs, TheXCBActsWaitForTheWindow) {
  struct cb_case {
    uint16_t act;
    uint8_t left;
    uint32_t select;    // the button pressed on field 2, 0 none
    int32_t leaves_at;  // the field whose act is no longer the CB act
    uint16_t then;
  };
  const cb_case cases[] = {{0xCB, 2, 0, 61, 0x69},         {0xCC, 0, 0, 4, 0x69},      {0xCC, 1, 0, 61, 0x69},
                           {0xCB, 2, kHighSlash, 4, 0xCC}, {0xCC, 1, kPunch, 4, 0xD1}};
  for (const cb_case& k : cases) {
    ch_acts f;
    const uint32_t w = f.player(0);
    f.anime(0, int16_t(k.act), {{100}});
    f.enter(0, k.act);
    const auto tr = f.act_trace(w, 64, {"act"}, [&](uint32_t field) {
      if (field == 1) f.c.st(f.data(0), PlayerData::chr_byte2, k.left);
      f.buttons(0, field == 2 ? k.select : 0);
      if (field >= 3) f.c.st(w, CharacterWork::actflags, uint8_t(1));  // the CB hit: the window stays open
    });
    const auto acts = tr["act"];
    int32_t leaves = -1;
    for (size_t i = 0; i < acts.size() && leaves < 0; ++i)
      if (acts[i] != k.act) leaves = int32_t(i);
    EXPECT_EQ(leaves, k.leaves_at) << std::hex << k.act << " left " << int(k.left) << " button " << k.select;
    if (leaves >= 0) { EXPECT_EQ(acts[size_t(leaves)], k.then) << std::hex << k.act; }
  }
}

// The dust of the dashes: on fields 0, 4, 8 of the act, only while CH moves and not in hit stop; the
// common dust (kind 97, act 1) at CH's x on the ground line.
TEST(CHActs, TheDashesRaiseDustEveryFourthField) {
  for (uint16_t act : {uint16_t(0x71), uint16_t(0xD0), uint16_t(0xD1)}) {
    ch_acts f;
    const uint32_t w = f.player(0);
    SetActNo(f.c, w, act);
    f.c.st(w, CharacterWork::posy, -2500);
    std::vector<int32_t> dust_fields;
    for (int16_t t = 0; t <= 12; ++t) {
      f.c.st(w, CharacterWork::acttime, t);
      f.c.st(w, CharacterWork::posx, 1000 + t);
      f.c.st(w, CharacterWork::xspeed, t == 8 ? 0 : 500);
      f.c.st(w, CharacterWork::hitstop, uint8_t(t == 12 ? 2 : 0));
      const auto before = f.alive();
      call_indirect<ActFn>(f.c, f.addr(act == 0x71 ? "CHAct_HW1_AB" : act == 0xD0 ? "CHAct_HW1X_AB" : "CHAct_HW1X_AB2"), w);
      for (uint32_t e : f.alive()) {
        if (std::find(before.begin(), before.end(), e) != before.end()) continue;
        dust_fields.push_back(t);
        EXPECT_EQ(f.c.ld(e, CharacterWork::idno), 97);
        EXPECT_EQ(f.c.ld(e, CharacterWork::actno), 1);
        EXPECT_EQ(f.c.ld(e, CharacterWork::posx), 1000 + t);
        EXPECT_EQ(f.c.ld(e, CharacterWork::posy), 0);
      }
    }
    EXPECT_EQ(dust_fields, (std::vector<int32_t>{0, 4})) << std::hex << act << ": 8 stands still, 12 in hit stop";
  }
}

TEST(CHActs, TeleportsReappearByTheOpponent) {
  struct ts_case {
    int32_t me, foe, foe_y;
    uint8_t dir;
    int32_t xspeed, yspeed;
  };
  // (|dx| - 8,000) / 4 forward and (opponent y - 20,000) / 4, truncated toward zero.
  const ts_case cases[] = {{1000, 21000, -3000, 1, 3000, -5750},  {21000, 1000, 0, 0, -3000, -5000},
                           {1000, 3001, -1, 1, -1499, -5000},     {1000, 1000, -40000, 1, -2000, -15000}};
  for (const ts_case& k : cases) {
    ch_acts f;
    const uint32_t w = f.player(0);
    f.place(0, k.me);
    f.place(1, k.foe, k.foe_y);
    f.face(0, k.dir);
    SetActNo(f.c, w, 0x74);
    CHAct_HW5_TSAppear(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.xspeed) << k.me << " " << k.foe;
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.yspeed) << k.foe_y;
    EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 0);
    EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_JUMP_CONTROL, 0u);
    // Only on the first field.
    f.place(1, k.foe + 40000);
    CHAct_HW5_TSAppear(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.xspeed);
  }
  for (uint8_t dir : {uint8_t(0), uint8_t(1)}) {
    ch_acts f;
    const uint32_t w = f.player(0);
    f.face(0, dir);
    f.place(1, 60000, -30000);
    SetActNo(f.c, w, 0xB8);
    CHAct_HW5_TS2Appear(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), dir ? 2000 : -2000) << "TS2's speeds are fixed";
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -5000);
    EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 0);
  }
}

TEST(CHActs, TheDiveKickStopsTheDrift) {
  for (int32_t speed : {1001, -1001, 7}) {
    ch_acts f;
    const uint32_t w = f.player(0);
    f.c.st(f.data(0), PlayerData::inertia, 900);
    SetActNo(f.c, w, 0x70);
    f.c.st(w, CharacterWork::xspeed, speed);
    CHAct_Sakugan(f.c, w);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::inertia), 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), speed / 2) << "halved toward zero";
    EXPECT_EQ(f.c.ld(w, CharacterWork::landact), 21);
    EXPECT_NE(f.c.ld(w, CharacterWork::attackflags) & 0x1u, 0u);
    CHAct_Sakugan(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), speed / 2) << "once";
  }
}

// The air dashes set the landing bit, so whatever landing is asked becomes the stiff landing 0xAF.
TEST(CHActs, AirDashesLandInTheStiffLanding) {
  for (uint16_t act : {uint16_t(0x85), uint16_t(0xD2), uint16_t(0xD3)}) {
    ch_acts f;
    const uint32_t w = f.player(0);
    f.anime(0, int16_t(act), {{60}});
    f.anime(0, CH_ACT_STIFF_LAND, {{60}});
    f.place(0, 1000, -6000);
    f.status(0, STATUS_AIRBORNE);
    f.enter(0, act);
    f.speed(0, 0, 1000);
    const auto tr = f.act_trace(w, 12, {"act"}, [&](uint32_t field) {
      if (field == 1) SetLandBreakActno(f.c, w, 0x86);  // as the animation would ask
    });
    const auto acts = tr["act"];
    EXPECT_NE(std::find(acts.begin(), acts.end(), CH_ACT_STIFF_LAND), acts.end()) << std::hex << act;
    EXPECT_EQ(std::find(acts.begin(), acts.end(), 0x86), acts.end()) << std::hex << act;
  }
}

TEST(CHActs, TheGuardSpecialPaysOnce) {
  ch_acts f(0);
  const uint32_t w = f.player(0);
  f.c.st(f.data(0), PlayerData::tension, int16_t(10000));
  f.anime(0, 0xA2, {{30}});
  f.enter(0, 0xA2);
  f.acts_only = true;  // the act's own fade bit, before the upkeep's highlight counter takes it
  const auto tr = f.act_trace(w, 8, {"tension", "drawflags"});
  EXPECT_EQ(tr["tension"], (std::vector<int64_t>(8, 5000)));
  for (size_t k = 0; k < 8; ++k)
    EXPECT_EQ((tr["drawflags"][k] & DRAW_FADE_COLOUR) != 0, k < 5) << k;
}

// Meisai's word: 480 on each field the window is open; then the players' pass counts it down, so a
// second Meisai comes 480 fields after the window's last field.
TEST(CHActs, MeisaiHoldsItsWordWhileTheWindowIsOpen) {
  ch_acts f(0);
  const uint32_t w = f.player(0);
  f.anime(0, CH_ACT_MEISAI, {{6}});
  f.enter(0, CH_ACT_MEISAI);
  std::vector<int16_t> words;
  for (int field = 0; field < 6; ++field) {
    if (field >= 2 && field <= 3) f.c.st(w, CharacterWork::actflags, uint8_t(1));
    else if (field > 0) f.c.st(w, CharacterWork::actflags, uint8_t(0));
    f.step();
    words.push_back(f.c.ld(f.data(0), PlayerData::chr_word2));
  }
  // The act writes 480, the same field's upkeep takes one.
  EXPECT_EQ(words, (std::vector<int16_t>{0, 0, 479, 479, 478, 477}));
}

TEST(CHActs, TheLeafThrowPlacesCHOverTheOpponentsBack) {
  struct leaf_case {
    uint8_t foe_dir;
    uint8_t dir;
    int32_t x;
  };
  const leaf_case cases[] = {{1, 0, 6000}, {0, 1, 12000}};
  for (const leaf_case& k : cases) {
    ch_acts f;
    const uint32_t w = f.player(0);
    f.place(1, 9000, -2000);
    f.face(1, k.foe_dir);
    f.face(0, k.foe_dir);
    SetActNo(f.c, w, 0x91);
    CHAct_HW4_KONOHAThrow(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), k.dir);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x) << "3,000 toward the opponent's back";
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -14000) << "12,000 above it";
    EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_NO_ATTACK, 0u);
  }
}

}  // namespace ch_acts_test

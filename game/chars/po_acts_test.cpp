// PO's common acts through the characters' kit: the dash (its speed row, its sound and its landing
// into the braking), the braking's masks, sound and end, the first entry's leap, the instant kill's
// planted punch and the finishing punch's hold of the opponent, and the punch setter's rule.
#include <gtest/gtest.h>

#include "game/battle/screen.h"
#include "game/chars/po_kit.h"
#include "game/draw/play_param.h"
#include "game/system/rows/sound_effects.h"
#include "game/battle/sound_effects.h"

namespace po_acts_test {

using po_kit::po_fight;

void run(po_fight& f, const char* act) { call_indirect<ActFn>(f.c, f.addr(act), f.me()); }

TEST(POActs, EveryActIsRegisteredAsAnActAndTheSetterAsACheck) {
  for (const auto& [act, name] : po_kit::acts()) {
    if (std::string_view(name).find("Act_Hissatu") == std::string_view::npos && name.rfind("POAct_H", 0) != 0 &&
        name.rfind("POAct_S", 0) != 0) {
      EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_po_acts, name)) << name;
    }
  }
  EXPECT_TRUE(char_kit::registered_as<CheckFn>(brc_fns_po_acts, "SetPOITIGEKIPunch"));
  EXPECT_EQ(brc_fns_po_acts.size(), 21u) << "20 acts and the setter";
}

// The dash runs at the side's dash speed with its sound on the first field and goes into the braking
// (act 15) at the first field it is found on the ground; the braking's sound byte 0 asks for nothing.
TEST(POActs, TheDashLandsIntoTheBraking) {
  for (uint8_t brake : {uint8_t(0), uint8_t(9)}) {
    po_fight f;
    battle_kit::sound_rig sounds(f.t);
    const uint32_t tables = core_addr(f.c, brc_sym_se_tables);
    f.c.st(tables, SeTables::dash.at(CHR_PO), uint8_t(7));
    f.c.st(tables, SeTables::back_step.at(CHR_PO), brake);
    f.set_param(PLAY_PARAM_DASH, 0, 1200);
    f.set_param(PLAY_PARAM_DASH, 1, 3);  // the other side's row is not read
    f.enter(0, 14);
    f.c.st(f.me(), CharacterWork::gravity, 100);  // the dash lands at its first field with a y speed
    const auto tr = f.act_trace(f.me(), 3, {"act", "mask", "xspeed", "status", "land"});
    EXPECT_EQ(tr["act"], (std::vector<int64_t>{14, 14, 15}));
    EXPECT_EQ(tr["mask"], (std::vector<int64_t>{0xE04F, 0xE04F, 0xE00F}));
    EXPECT_EQ(tr["land"][0], PO_ACT_REDUCE);
    EXPECT_EQ(tr["xspeed"][0], 1200);
    EXPECT_EQ(tr["xspeed"][2], 0);
    EXPECT_NE(tr["status"][0] & STATUS_NO_ATTACK, 0);
    const std::vector<std::string> want = brake == 0 ? std::vector<std::string>{"7"} : std::vector<std::string>{"7", "9"};
    EXPECT_EQ(sounds.sent(), want);
  }
}

// The braking: the dash's mask for three fields, then 0xC00F, x speed 0; stand queued once acttime
// passes 9, unless an act is already pending.
TEST(POActs, TheBrakingsMasksAndEnd) {
  po_fight f;
  f.enter(0, PO_ACT_REDUCE);
  f.speed(0, 900);
  const auto tr = f.act_trace(f.me(), 12, {"act", "mask", "xspeed", "acttime"});
  const std::vector<int64_t> masks = {0xE00F, 0xE00F, 0xE00F, 0xC00F, 0xC00F, 0xC00F,
                                      0xC00F, 0xC00F, 0xC00F, 0xC00F, 0xC00F};
  const auto got = tr["mask"];
  EXPECT_EQ(std::vector<int64_t>(got.begin(), got.begin() + 11), masks);
  EXPECT_EQ(tr["xspeed"][0], 0);
  EXPECT_EQ(tr["act"][10], PO_ACT_REDUCE) << "acttime 10: stand queued";
  EXPECT_EQ(tr["act"][11], 0);
  // A pending act wins.
  po_fight g;
  g.enter(0, PO_ACT_REDUCE);
  g.c.st(g.me(), CharacterWork::acttime, int16_t(10));
  g.c.st(g.me(), CharacterWork::nextact, 0x2080050);
  run(g, "POAct_Reduce");
  EXPECT_EQ(g.c.ld(g.me(), CharacterWork::nextact), 0x2080050);
  g.c.st(g.me(), CharacterWork::nextact, -1);
  g.c.st(g.me(), CharacterWork::acttime, int16_t(9));
  run(g, "POAct_Reduce");
  EXPECT_EQ(g.c.ld(g.me(), CharacterWork::nextact), -1) << "not yet at 9";
}

// The first entry leaps 500 pixels back and up in one field and hangs there.
TEST(POActs, TheFirstEntryLeapsBackAndHangs) {
  for (uint8_t dir : {uint8_t(1), uint8_t(0)}) {
    po_fight f;
    f.face(0, dir);
    f.place(0, 0);
    f.enter(0, 81);
    const auto tr = f.act_trace(f.me(), 3, {"xspeed", "yspeed", "gravity", "x", "y", "mask"});
    const int64_t back = dir != 0 ? -50000 : 50000;
    EXPECT_EQ(tr["xspeed"], (std::vector<int64_t>{back, 0, 0})) << int(dir);
    EXPECT_EQ(tr["yspeed"], (std::vector<int64_t>{-50000, 0, 0})) << int(dir);
    EXPECT_EQ(tr["gravity"], (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(tr["y"], (std::vector<int64_t>{-50000, -50000, -50000}));
    EXPECT_EQ(tr["x"][2], tr["x"][0]);
    EXPECT_EQ(tr["mask"][2], CANCEL_BUSY);
    EXPECT_EQ(f.c.ld(battle_kit::fight::kScreenWork, ScreenWork::flags) & 0xE0, 0xE0);
  }
}

// The kill's first field plants the punch setter as the hit callback; the setter starts the punch
// (at once, or pending in hit stop) unless a special or super was started, and makes PO invincible.
TEST(POActs, TheKillPlantsThePunch) {
  po_fight f;
  f.enter(0, PO_ACT_ITIGEKI);
  f.act_trace(f.me(), 1, {"act"});
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::hitcallback), f.addr("SetPOITIGEKIPunch"));
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
  EXPECT_NE(f.c.ld(brc_sym_g_info, GameInfo::flag_word) & 0x10, 0u) << "darkened";
  struct punch_case {
    uint32_t attackflags;
    uint8_t hitstop;
    int32_t act, next;
  };
  const punch_case cases[] = {{0, 0, PO_ACT_ITIGEKI_PUNCH, -1},
                              {0, 4, PO_ACT_ITIGEKI, PO_ACT_ITIGEKI_PUNCH},
                              {ATTACK_SUPER_USED, 0, PO_ACT_ITIGEKI, -1},
                              {ATTACK_SUPER_TOO_USED, 0, PO_ACT_ITIGEKI, -1}};
  for (const punch_case& k : cases) {
    po_fight g;
    g.c.st(g.me(), CharacterWork::actno, uint16_t(PO_ACT_ITIGEKI));
    g.c.st(g.me(), CharacterWork::attackflags, k.attackflags);
    g.c.st(g.me(), CharacterWork::hitstop, k.hitstop);
    g.c.st(g.me(), CharacterWork::nextact, -1);
    g.c.st(g.data(0), PlayerData::invincible, uint8_t(0));
    EXPECT_EQ(call_indirect<CheckFn>(g.c, g.addr("SetPOITIGEKIPunch"), g.me()), 0);
    EXPECT_EQ(g.c.ld(g.me(), CharacterWork::actno), k.act) << k.attackflags << "/" << int(k.hitstop);
    EXPECT_EQ(g.c.ld(g.me(), CharacterWork::nextact), k.next) << k.attackflags << "/" << int(k.hitstop);
    EXPECT_EQ(g.c.ld(g.data(0), PlayerData::invincible), 255) << "in every case";
  }
}

// The finishing punch: while its window is open the opponent is held 400 pixels in front, 1,030 up,
// falling at 4,000 without gravity and unable to recover; the screen darkened until the animation ends.
TEST(POActs, TheFinishingPunchHoldsTheOpponent) {
  for (uint8_t dir : {uint8_t(1), uint8_t(0)}) {
    po_fight f;
    f.face(0, dir);
    f.place(0, -5000);
    f.enter(0, PO_ACT_ITIGEKI_PUNCH);
    run(f, "POAct_ITIGEKIPunch");
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), 10000) << "window shut: the opponent left alone";
    EXPECT_NE(f.c.ld(f.me(), CharacterWork::status) & 0x40000000u, 0u);
    EXPECT_EQ(f.c.ld(battle_kit::fight::kScreenWork, ScreenWork::flags) & 0x400C, 0x400C);
    f.c.st(f.me(), CharacterWork::status, f.c.ld(f.me(), CharacterWork::status) & ~0x40000000u);
    f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
    f.speed(1, 300, -700);
    f.c.st(f.foe(), CharacterWork::gravity, 90);
    run(f, "POAct_ITIGEKIPunch");
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), dir != 0 ? 35000 : -45000) << int(dir);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), -103000);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::xspeed), 0);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::yspeed), 4000);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::gravity), 0);
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), -1);
    EXPECT_NE(f.c.ld(f.me(), CharacterWork::status) & 0x40000000u, 0u) << "every field";
  }
}

}  // namespace po_acts_test

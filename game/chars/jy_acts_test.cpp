// JY's acts through the characters' kit: the stance's acts (their checks, ends and walks), the
// strikes' return by kind, the super's hit callback and the held cinematic with its release, the
// instant kill's hit and counted misses, and its two damage interrupts.
#include <gtest/gtest.h>

#include "game/battle/hits.h"
#include "game/battle/rows/round.h"
#include "game/chars/jy_kit.h"

namespace jy_acts_test {

using jy_kit::jy_fight;
using namespace jy_kit;  // the button bits

void run(jy_fight& f, const char* act, uint32_t w = 0) { call_indirect<ActFn>(f.c, f.addr(act), w == 0 ? f.jy() : w); }
void start(jy_fight& f, int32_t act, const char* name) {
  f.enter(0, act);
  run(f, name);
}
void ended(jy_fight& f, uint32_t w = 0) {
  w = w == 0 ? f.jy() : w;
  f.c.st(w, CharacterWork::animestate, uint16_t(f.c.ld(w, CharacterWork::animestate) | ANIME_FINISHED));
}
int32_t next(jy_fight& f, uint32_t w = 0) { return f.c.ld(w == 0 ? f.jy() : w, CharacterWork::nextact); }
uint32_t ex_check(jy_fight& f) { return f.c.ld(f.data(0), PlayerData::ex_check); }

TEST(JYActs, EveryNameIsRegisteredWithItsType) {
  for (const auto& [act, name] : jy_kit::acts()) {
    if (name == "JyKitPose") continue;
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_jy_acts, name)) << name;
  }
  for (const char* name : {"JYAct_Lose", "JYAct_HW6"}) EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_jy_acts, name));
  EXPECT_TRUE(char_kit::registered_as<CheckFn>(brc_fns_jy_acts, "JY_SHW_InterruptProc"));
  for (const char* name : {"JYDamInt_KILL2", "JYAct_KILL_Intrpt"})
    EXPECT_TRUE(char_kit::registered_as<InterruptFn>(brc_fns_jy_acts, name)) << name;
  EXPECT_EQ(brc_fns_jy_acts.size(), 59u) << "each name once";
}

// Each chain act, run to its animation's end: the act it names next and the act it lands into (-1:
// none); the acts that write no mask leave the one they found.
TEST(JYActs, TheChainsNameTheirNextActs) {
  struct chain_case {
    int32_t act;
    const char* name;
    int32_t next;
    int32_t land;
    bool masked;
  };
  const chain_case cases[] = {
      {0x69, "JYAct_HW4_1", 106, -1, false},       {0x6A, "JYAct_HW4_2", 107, -1, false},
      {0x6B, "JYAct_HW4_3", 0, -1, false},         {0x58, "JYAct_HW5_DB", -1, 0x2000B2, true},
      {0xB2, "JYAct_HW5_DBLand", 0, -1, false},    {0xA6, "JYAct_HW7_1", 167, -1, true},
      {0xA7, "JYAct_HW7_2", 0x100AD, 0x2000AC, true}, {0xA8, "JYAct_HW7_S", 0x100A9, -1, true},
      {0xA9, "JYAct_HW7_3a", -1, 0x2100AA, true},  {0xAA, "JYAct_HW7_4a", 0, -1, true},
      {0xAD, "JYAct_HW7_3b", -1, 0x2100AC, true},  {0xAC, "JYAct_HW7_4b", 0, -1, true},
      {0xB0, "JYAct_SHW4", 0, -1, true},           {0x7B, "JYAct_OVERKILLMODE", 0, -1, true},
      {0x7E, "JYAct_KILL_RTN", 0, -1, true},       {0x7F, "JYAct_KILL2", 0x7E, -1, true},
      {0x76, "JYAct_Throw", 0, -1, false},         {0x8C, "JYAct_DA1", 0, -1, true},
      {0x55, "JYAct_EntryA_2", 0, -1, true},       {0x5F, "JYAct_EntryB_2", 0, -1, true},
      {0x8E, "JYAct_EntryC_2", 0, -1, true},
  };
  for (const chain_case& k : cases) {
    jy_fight f;
    f.c.st(f.jy(), CharacterWork::landact, -1);
    start(f, k.act, k.name);
    EXPECT_EQ(next(f), -1) << k.name;
    if (k.masked) {
      EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::cancelflags), CANCEL_BUSY) << k.name;
    }
    ended(f);
    run(f, k.name);
    EXPECT_EQ(next(f), k.next) << k.name;
    EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::landact), k.land) << k.name;
  }
  jy_fight f;
  start(f, 0xA7, "JYAct_HW7_2");
  EXPECT_EQ(ex_check(f), f.addr("JY_HW7_CmdChk")) << "the rise's slash check";
}

// The stance's start goes on to the stance, or to the cancel when High Slash marked it.
TEST(JYActs, TheStanceStartAndTheStance) {
  for (int16_t code : {JY_CODE_KICK, JY_CODE_CANCEL}) {
    jy_fight f;
    f.c.st(f.jy(), CharacterWork::actwork, code);
    start(f, 0x59, "JYAct_SP2_KAM");
    EXPECT_EQ(ex_check(f), f.addr("JYSP2ExCommandCheck2"));
    ended(f);
    run(f, "JYAct_SP2_KAM");
    EXPECT_EQ(next(f), code == JY_CODE_CANCEL ? 0xAB : 0x5A) << code;
  }
  for (uint8_t kind : {uint8_t(0), KIND_EX}) {
    jy_fight f(kind);
    f.set_level(1);
    f.t.place(brc_sym_RefereeState);
    f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), 3);
    start(f, 0x5A, "JYAct_SP2_WAT");
    // The EX kind cancels once the round is decided, and the act change takes the check it planted.
    EXPECT_EQ(ex_check(f), kind == 0 ? f.addr("JYSP2ExCommandCheck") : 0u) << int(kind);
    EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actword), kind == 0 ? 0x5A : 0xAB) << int(kind);
    uint32_t made = 0;
    for (uint32_t w : f.alive()) made += f.c.ld(w, CharacterWork::idno) == JY_KIND_EFFECT;
    EXPECT_EQ(made, 2u) << "the level-1 marker and the bar";
  }
}

// The forward walk: back to the stance when forward is let go or (normal kind) every button is; High
// Slash asks for the cancel, but the first request of a field wins.
TEST(JYActs, TheStanceWalks) {
  struct walk_case {
    uint8_t kind;
    uint32_t held, pressed;
    int32_t next;
  };
  const walk_case cases[] = {
      {0, KEY_FORWARD | kPunch, 0, -1},     {0, kPunch, 0, 0x5A},   {0, KEY_FORWARD, 0, 0x5A},
      {0, KEY_FORWARD | kKick, kHighSlash, 0xAB}, {0, kKick, kHighSlash, 0x5A},
      {KIND_EX, KEY_FORWARD, 0, -1},        {KIND_EX, 0, 0, 0x5A},
  };
  for (const walk_case& k : cases) {
    jy_fight f(k.kind);
    f.enter(0, 0x5B);
    f.buttons(0, k.pressed, k.held);
    run(f, "JYAct_SP2_FWLK");
    EXPECT_EQ(next(f), k.next) << int(k.kind) << " " << k.held << " " << k.pressed;
    EXPECT_EQ(ex_check(f), k.kind == KIND_EX ? f.addr("JYSP2ExCommandCheckEX2") : 0u);
  }
  jy_fight f;
  f.enter(0, 0x61);
  f.buttons(0, 0, KEY_BACK | kSlash);
  run(f, "JYAct_SP2_BWLK");
  EXPECT_EQ(next(f), -1) << "the back walk holds back";
}

// A strike goes back into the stance in the EX kind, to the stance's return otherwise; the return
// and the cancel clear the stance's check.
TEST(JYActs, TheStrikesReturnByKind) {
  for (uint8_t kind : {uint8_t(0), KIND_EX}) {
    jy_fight f(kind);
    start(f, 0x65, "JYAct_HW2_MD1");
    EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::animeno), 101);
    ended(f);
    run(f, "JYAct_HW2_MD1");
    EXPECT_EQ(next(f), kind == 0 ? 0x60 : 0x5A) << int(kind);
  }
  for (const auto& [act, name] : {std::pair<int32_t, const char*>{0x60, "JYAct_SP2_RTN"}, {0xAB, "JYAct_SP2_Cancel"}}) {
    jy_fight f;
    f.c.st(f.data(0), PlayerData::ex_check, f.addr("JYSP2ExCommandCheck"));
    start(f, act, name);
    EXPECT_EQ(ex_check(f), 0u) << name;
  }
}

// The slowdown after the dash stops JY, its mask freer from its third field, and stands once its time
// is 10 or more.
TEST(JYActs, TheSlowdownStandsAtTen) {
  jy_fight f;
  f.speed(0, 900);
  start(f, 0x0F, "JYAct_Reduce");
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::xspeed), 0);
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::cancelflags), 0xE00Fu);
  f.c.st(f.jy(), CharacterWork::acttime, int16_t(3));
  run(f, "JYAct_Reduce");
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::cancelflags), 0xC00Fu);
  f.c.st(f.jy(), CharacterWork::acttime, int16_t(9));
  run(f, "JYAct_Reduce");
  EXPECT_EQ(next(f), -1) << "at 9";
  f.c.st(f.jy(), CharacterWork::acttime, int16_t(10));
  run(f, "JYAct_Reduce");
  EXPECT_EQ(next(f), 0) << "at 10";
}

TEST(JYActs, TheCoinThrowCountsACoin) {
  jy_fight f;
  f.c.st(f.data(0), PlayerData::chr_byte5, uint8_t(3));
  start(f, 0xB3, "JYAct_HW8_Coin");
  run(f, "JYAct_HW8_Coin");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte5), 4);
}

// The opening's hit pins an airborne opponent on the ground 140 pixels ahead of JY, hands it JY's hit
// stop and locks both into the cinematic.
TEST(JYActs, TheSupersHitPinsTheOpponent) {
  jy_fight f;
  start(f, 0x78, "JYAct_SHW1");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::hitcallback), f.addr("JY_SHW_InterruptProc"));
  f.place(1, 9000, -6000);
  f.status(1, STATUS_AIRBORNE);
  f.c.st(f.jy(), CharacterWork::hitstop, uint8_t(9));
  f.c.st(f.foe(), CharacterWork::hitstop, uint8_t(2));
  EXPECT_EQ(call_indirect<CheckFn>(f.c, f.addr("JY_SHW_InterruptProc"), f.jy()), 1);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), 0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), -10000 + 14000);
  // The act changes that follow the lock keep only the opponent's damaged bit; the cinematic locks
  // both again every field.
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::status) & (STATUS_AIRBORNE | STATUS_DAMAGED), STATUS_DAMAGED);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::hitstop), 9);
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::hitstop), 0);
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actno), 0x7A);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::actword), 0x400028);
  EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), 120);
}

// The cinematic turns JY to face right and the opponent left only when JY faced left; at its end the
// opponent is thrown up into its fall.
TEST(JYActs, TheCinematicsFacingsAndRelease) {
  for (uint8_t facing : {uint8_t(0), uint8_t(1)}) {
    jy_fight f;
    f.face(0, facing);
    f.face(1, 1);
    start(f, 0x7A, "JYAct_SHW3");
    EXPECT_NE(f.c.ld(f.jy(), CharacterWork::status) & STATUS_LOCKED, 0u);
    EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::direction), 1) << int(facing);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::direction), facing == 0 ? 0 : 1) << int(facing);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::status) & 0x404030u, 0x404020u);
    EXPECT_EQ(next(f, f.foe()), -1);
  }
  jy_fight f;
  start(f, 0x7A, "JYAct_SHW3");
  f.speed(1, 300, 400);
  ended(f);
  run(f, "JYAct_SHW3");
  EXPECT_EQ(next(f), 0xB0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::xspeed), 0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::yspeed), -1800);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::gravity), 210);
  EXPECT_EQ(next(f, f.foe()), 0x30031);
  EXPECT_NE(f.c.ld(f.foe(), CharacterWork::drawflags) & 0x1000u, 0u);
}

// The kill: its hit goes to the cinematic; without one, each field past the animation's end with no
// projectile out counts a miss, and the fifth gives up.
TEST(JYActs, TheInstantKillsHitAndMisses) {
  {
    jy_fight f;
    start(f, 0x7C, "JYAct_ITIGEKI");
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
    f.c.st(f.jy(), CharacterWork::attackflags, 0x80000u);
    run(f, "JYAct_ITIGEKI");
    EXPECT_EQ(next(f), 0x7F);
  }
  jy_fight f;
  start(f, 0x7C, "JYAct_ITIGEKI");
  ended(f);
  std::vector<int32_t> nexts;
  for (int k = 0; k < 5; ++k) {
    run(f, "JYAct_ITIGEKI");
    nexts.push_back(next(f));
  }
  EXPECT_EQ(nexts, (std::vector<int32_t>{-1, -1, -1, -1, 0x7E}));
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actflags), 5);
}

// The cinematic's blow: the defender's reaction by idno, no damage.
TEST(JYActs, TheCinematicsBlow) {
  jy_fight f({}, {}, CHR_CH);
  const uint32_t param = f.params(f.jy(), 0);
  start(f, 0x7F, "JYAct_KILL2");
  EXPECT_EQ(f.c.ld(param, HitParam::damint), f.addr("JYDamInt_KILL2"));
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::posx), -12000);
  f.c.st(f.foe(), CharacterWork::damageflag, uint8_t(1));
  EXPECT_EQ(call_indirect<InterruptFn>(f.c, f.addr("JYDamInt_KILL2"), f.foe(), 0u, f.jy(), 0), 1);
  EXPECT_EQ(next(f, f.foe()), 0xB6);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::damageflag), 0);
}

// The projectile's catch refuses once the round is decided, while JY is struck, for a JY that is not
// JY or not throwing; else it holds the defender in its caught act and shows the hit.
TEST(JYActs, TheProjectilesCatch) {
  for (int refusal = 0; refusal <= 4; ++refusal) {
    jy_fight f;
    const uint32_t caught = f.t.place(brc_sym_JYKillActs);
    f.c.st(caught, JYByIdActs::act.at(CHR_SL), 0x55u);
    f.t.place(brc_sym_ResultFlag);
    f.enter(0, 0x7C);
    if (refusal == 1) f.c.st_u32(core_addr(f.c, brc_sym_ResultFlag), 0x10000);
    if (refusal == 2) f.c.st(f.jy(), CharacterWork::damageflag, uint8_t(1));
    if (refusal == 3) f.c.st(f.jy(), CharacterWork::idno, uint16_t(CHR_KY));
    if (refusal == 4) f.c.st(f.jy(), CharacterWork::actno, uint16_t(0x7B));
    const uint32_t record = CharacterWork::hitrec.at(2).in(f.foe());
    f.c.st(record, AttackAttr::animeflags, HIT_NO_PRESENTATION);
    f.c.st(f.foe(), CharacterWork::hitpos.at(2), 12000);
    f.c.st(f.foe(), CharacterWork::damageflag, uint8_t(1));
    const int32_t got = call_indirect<InterruptFn>(f.c, f.addr("JYAct_KILL_Intrpt"), f.foe(), record, f.jy(), 1);
    if (refusal != 0) {
      EXPECT_EQ(got, 0) << refusal;
      EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::hitpos.at(2)), 12000) << refusal;
      EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::damageflag), 1) << refusal;
      continue;
    }
    EXPECT_EQ(got, 1);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::hitpos.at(2)), 12000 - 10000) << "taken from the defender's x";
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::actword), 0x400055);
    EXPECT_NE(f.c.ld(f.foe(), CharacterWork::status) & STATUS_DAMAGED, 0u) << "kept through the act change";
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::damageflag), 0);
  }
}

}  // namespace jy_acts_test

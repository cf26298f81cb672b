// FA's acts through the characters' kit: the grab's carry onto FA's point and its follow-ups, the
// loop move's passes, the teleport that turns once, the throw's lift and the second throw's victim,
// the waiting state, the super's outcome draw, catch, roulette and outcome effects, the instant kill
// with its damage interrupt, and the swaying entry.
#include <gtest/gtest.h>

#include "game/battle/gcl.h"
#include "game/battle/round.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/fa_kit.h"
#include "game/draw/sine.h"
#include "game/battle/hits.h"
#include "game/object_draw/draw_pass.h"
#include "game/records/rows/replay.h"
#include "game/system/rows/boot.h"

namespace fa_acts_test {

using fa_kit::fa_fight;
using namespace fa_kit;  // the button bits

constexpr uint32_t kHit = FA_HIT, kTouched = FA_TOUCHED;

void run(fa_fight& f, const char* act, uint32_t w = 0) {
  call_indirect<ActFn>(f.c, f.addr(act), w == 0 ? f.me() : w);
}
// Puts FA into `act` and runs its first field.
void start(fa_fight& f, int32_t act, const char* name) {
  f.enter(0, act);
  run(f, name);
}
void ended(fa_fight& f, bool yes = true) {
  const uint16_t s = f.c.ld(f.me(), CharacterWork::animestate);
  f.c.st(f.me(), CharacterWork::animestate, uint16_t(yes ? s | ANIME_FINISHED : s & ~ANIME_FINISHED));
}
void attack(fa_fight& f, uint32_t bits) { f.c.st(f.me(), CharacterWork::attackflags, bits); }
int32_t next(fa_fight& f, uint32_t w = 0) { return f.c.ld(w == 0 ? f.me() : w, CharacterWork::nextact); }
uint32_t ex_check(fa_fight& f) { return f.c.ld(f.data(0), PlayerData::ex_check); }

TEST(FAActs, EveryNameIsRegisteredWithItsType) {
  const auto& fns = brc_fns_fa_acts;
  for (const auto& [act, name] : fa_kit::acts()) EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, name)) << name;
  for (const char* name : {"FAActSHWCheck", "SetFAThrowNAMEDamageActNo", "FAAct_Lose", "FAAct_SitForwardWalk",
                           "FAAct_SitBackWalk"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, name)) << name;
  EXPECT_TRUE(char_kit::registered_as<CheckFn>(fns, "FA_SHW_InterruptProc"));
  EXPECT_TRUE(char_kit::registered_as<InterruptFn>(fns, "FADamInt_Die"));
  EXPECT_EQ(brc_fns_fa_acts.size(), 76u) << "each name once";
}

// The grab carries a grounded opponent onto FA's first point (mirrored facing 1) and plants its
// check, naming no act; against an airborne opponent it plants nothing and ends into 0x83.
TEST(FAActs, TheGrabCarriesOntoFAsPoint) {
  for (uint8_t dir : {uint8_t(0), uint8_t(1)}) {
    fa_fight f;
    f.face(0, dir);
    f.c.st(f.data(0), FA_FOLLOW_UP, uint8_t(1));
    start(f, 0x79, "FAAct_HW1");
    EXPECT_EQ(f.c.ld(f.data(0), FA_FOLLOW_UP), 0) << "cleared on the first field";
    // The act asks for point 1, which is the image's second extra point.
    f.boxes(f.me(), {{5, 5, 0, 0, battle_kit::fight::kExtraPoint}, {12, -34, 0, 0, battle_kit::fight::kExtraPoint}});
    f.speed(1, 700, 300);
    f.place(1, 10000, -500);
    attack(f, kHit);
    ended(f);
    run(f, "FAAct_HW1");
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), -10000 + (dir == 1 ? -1200 : 1200)) << int(dir);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), 0);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::xspeed), 0);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::yspeed), -1400);
    EXPECT_NE(f.c.ld(f.foe(), CharacterWork::status) & STATUS_SKIP_ANIME, 0u);
    EXPECT_EQ(ex_check(f), f.addr("FAHW1CommandCheck"));
    EXPECT_EQ(next(f), -1) << "a carrying field names nothing";
  }
  for (uint32_t foe_status : {STATUS_AIRBORNE, STATUS_DOWN}) {
    fa_fight f;
    start(f, 0x79, "FAAct_HW1");
    f.status(1, foe_status);
    f.speed(1, 700, 300);
    attack(f, kHit);
    ended(f);
    run(f, "FAAct_HW1");
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::yspeed), 300) << foe_status;
    EXPECT_EQ(ex_check(f), 0u) << foe_status;
    EXPECT_EQ(next(f), FA_ACT_HW1B) << foe_status;
  }
}

// The launch: a hit on an opponent not rising goes to 0x84 at once, flag or not; a rising one waits
// for the flag and a height of 20,000.
TEST(FAActs, TheLaunchFollowUp) {
  struct launch_case {
    const char* what;
    bool hit;
    int32_t foe_yspeed, foe_y;
    uint8_t flag;
    int32_t next;
    bool check;
  };
  const launch_case cases[] = {
      {"missed", false, -100, -30000, 1, -1, false},
      {"not rising", true, 0, -30000, 1, 0x84, false},
      {"rising, no flag", true, -100, -30000, 0, -1, true},
      {"rising at -19,999", true, -100, -19999, 1, -1, true},
      {"rising at -20,000", true, -100, -20000, 1, 0x80085, true},
  };
  for (const launch_case& k : cases) {
    fa_fight f;
    start(f, 0x82, "FAAct_HW1d");
    EXPECT_EQ(next(f), -1) << k.what;
    attack(f, k.hit ? kHit : 0);
    f.speed(1, 0, k.foe_yspeed);
    f.place(1, 10000, k.foe_y);
    f.c.st(f.data(0), FA_FOLLOW_UP, k.flag);
    run(f, "FAAct_HW1d");
    EXPECT_EQ(next(f), k.next) << k.what;
    EXPECT_EQ(ex_check(f), k.check ? f.addr("FAHW1dCommandCheck") : 0u) << k.what;
  }
}

// The loop move: the start gives a budget of 2 and counts Kick presses; an unmashed loop runs three
// passes, two Slash presses in a pass buy one more (counting from 0), three presses one more counting
// from 2, which buys another.
TEST(FAActs, TheLoopsPasses) {
  {
    fa_fight f;
    f.c.st(f.me(), CharacterWork::actwork, int16_t(9));
    start(f, 0x7A, "FAAct_HW9");
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), 0);
    EXPECT_EQ(f.c.ld(f.data(0), FA_LOOP_BUDGET), 2);
    f.buttons(0, kKick);
    run(f, "FAAct_HW9");
    f.buttons(0, 0, 0, kKick);
    run(f, "FAAct_HW9");
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), 1) << "a press, not a release";
  }
  struct loop_case {
    const char* what;
    int16_t presses;  // Slash presses in the first pass, one a field
    uint32_t passes;
  };
  const loop_case cases[] = {{"unmashed", 0, 3}, {"two presses", 2, 4}, {"three presses", 3, 5}};
  for (const loop_case& k : cases) {
    fa_fight f;
    f.anime(0, 128, {{6}});
    f.c.st(f.data(0), FA_LOOP_BUDGET, 2);
    f.c.st(f.me(), CharacterWork::actwork, int16_t(0));
    f.enter(0, 128);
    uint32_t starts = 0;
    int32_t last_act = -1;
    int16_t last_time = 0;
    for (uint32_t field = 0; field < 80; ++field) {
      const int16_t t = f.c.ld(f.me(), CharacterWork::acttime);
      const bool press = starts <= 1 && field < 6 && t < k.presses;
      f.keys(0, 0, press ? kSlash : 0);
      f.step();
      const int32_t act = f.c.ld(f.me(), CharacterWork::actno);
      const int16_t now = f.c.ld(f.me(), CharacterWork::acttime);
      if (act == 128 && (last_act != 128 || now <= last_time)) ++starts;
      last_act = act;
      last_time = now;
      if (act == 0) break;
    }
    EXPECT_EQ(last_act, 0) << k.what;
    EXPECT_EQ(starts, k.passes) << k.what;
  }
}

// The teleport to the other side turns FA round once, however often its animation ends.
TEST(FAActs, TheOtherSideTeleportTurnsOnce) {
  for (uint8_t dir : {uint8_t(0), uint8_t(1)}) {
    fa_fight f;
    f.face(0, dir);
    start(f, 0xA8, "FAAct_HW8b1");
    EXPECT_EQ(f.c.ld(f.data(0), FA_STORED_X), 10000);
    f.place(1, 30000);  // the stored x stands
    ended(f);
    run(f, "FAAct_HW8b1");
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::posx), dir == 0 ? -10000 : 30000) << int(dir);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::direction), dir ^ 1);
    EXPECT_EQ(next(f), 0x7C);
    run(f, "FAAct_HW8b1");
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::direction), dir ^ 1) << "not twice";
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::posx), dir == 0 ? 30000 : -10000) << "the gap by the facing it turned to";
  }
}

// The throw's lift: 20 x L a field while the mark is set, up to 100 x L (L = 10, FA's entry).
TEST(FAActs, TheThrowLifts) {
  fa_fight f;
  f.place(0, 0, 0);
  start(f, 0x8E, "FAAct_Throw");
  std::vector<int32_t> ys;
  for (uint8_t mark : {0, 1, 1, 1, 1, 1, 1, 0}) {
    f.c.st(f.me(), CharacterWork::actflags, mark);
    run(f, "FAAct_Throw");
    ys.push_back(f.c.ld(f.me(), CharacterWork::posy));
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{0, -200, -400, -600, -800, -1000, -1000, -1000}));
  EXPECT_NE(f.c.ld(f.me(), CharacterWork::status) & STATUS_NO_ATTACK, 0u);
}

// The second throw: on the mark the opponent's act from throw row 11 for its id (only into an empty
// request), and the mark cleared.
TEST(FAActs, TheSecondThrowsVictim) {
  fa_fight f;
  start(f, 0x8F, "FAAct_ThrowNAME");
  run(f, "FAAct_ThrowNAME");
  EXPECT_EQ(next(f, f.foe()), -1) << "no mark";
  f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
  run(f, "FAAct_ThrowNAME");
  EXPECT_EQ(next(f, f.foe()), second_throw_act(CHR_KY));
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actflags), 0);
  f.c.st(f.foe(), CharacterWork::nextact, 77);
  SetFAThrowNAMEDamageActNo(f.c, f.foe());
  EXPECT_EQ(next(f, f.foe()), 77) << "a pending act stands";
  SetFAThrowNAMEDamageActNo(f.c, 0);  // no work: nothing, no trap
}

// The waiting state: airborne to the checks, its own exits planted, down after 180 fields or at once
// once the round is decided.
TEST(FAActs, TheWaitingState) {
  fa_fight f;
  start(f, 0xA4, "FAAct_HW6_2");
  EXPECT_NE(f.c.ld(f.me(), CharacterWork::status) & STATUS_AIRBORNE, 0u);
  EXPECT_EQ(ex_check(f), f.addr("FAHW6CommandCheck"));
  f.c.st(f.me(), CharacterWork::acttime, int16_t(179));
  run(f, "FAAct_HW6_2");
  EXPECT_EQ(next(f), -1);
  f.c.st(f.me(), CharacterWork::acttime, int16_t(180));
  run(f, "FAAct_HW6_2");
  EXPECT_EQ(next(f), FA_ACT_HW6_DOWN);
  f.c.st(f.me(), CharacterWork::nextact, -1);
  f.c.st(f.me(), CharacterWork::acttime, int16_t(3));
  f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), 3u);
  run(f, "FAAct_HW6_2");
  EXPECT_EQ(next(f), FA_ACT_HW6_DOWN);
}

// The super's start draws the outcome once, on its first field, and plants the catch every field.
TEST(FAActs, TheSuperDrawsItsOutcomeFirst) {
  fa_fight f;
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  f.c.st_u32(seed, battle_kit::seed_before(0x1236));
  start(f, 0x69, "FAAct_SHW1_1");
  EXPECT_EQ(f.c.ld(f.data(0), FA_OUTCOME), 2);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::hitcallback), f.addr("FA_SHW_InterruptProc"));
  const uint32_t after = f.c.ld_u32(seed);
  f.c.st(f.data(0), PlayerData::hitcallback, 0u);
  attack(f, kTouched);
  run(f, "FAAct_SHW1_1");
  EXPECT_EQ(f.c.ld_u32(seed), after) << "one draw";
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::hitcallback), f.addr("FA_SHW_InterruptProc"));
  EXPECT_EQ(next(f), FA_ACT_SUPER_RETURN) << "touched";
}

// The catch: only while the fight runs and the opponent's round is not decided; the opponent's act by
// its id from the Core's table, the guard counter of a lying opponent down by 64 to no less than -128.
TEST(FAActs, TheCatch) {
  struct catch_case {
    const char* what;
    int32_t referee;
    uint16_t foe_id;
    uint32_t foe_status;
    int16_t guard;
    int32_t result;
    uint16_t foe_act;
    int16_t guard_after;
  };
  const catch_case cases[] = {
      {"AN", REFEREE_FIGHTING, CHR_AN, 0, -100, 1, 120, -100},
      {"KR lying", REFEREE_FIGHTING, CHR_KR, STATUS_DOWN, -20, 1, 128, -84},
      {"KY lying, floored", REFEREE_FIGHTING, CHR_KY, STATUS_DOWN, -100, 1, 139, -128},
      {"not fighting", 3, CHR_KY, 0, 0, 0, 0, 0},
      {"decided", REFEREE_FIGHTING, CHR_KY, STATUS_DECIDED, 0, 0, 0, 0},
  };
  for (const catch_case& k : cases) {
    fa_fight f;
    brc_test::write_data(f.c, brc_data_fa_acts);
    f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), uint32_t(k.referee));
    f.c.st(f.foe(), CharacterWork::idno, k.foe_id);
    f.c.st(f.foe(), CharacterWork::actno, uint16_t(0));
    f.status(1, k.foe_status);
    f.c.st(f.data(1), PlayerData::guardpoint, k.guard);
    f.speed(1, 300, -300);
    f.c.st(f.foe(), CharacterWork::hitstop, uint8_t(5));
    f.c.st(f.foe(), CharacterWork::damageflag, uint8_t(1));
    f.c.st(f.me(), CharacterWork::hitstop, uint8_t(5));
    f.c.st(f.me(), CharacterWork::actno, uint16_t(0x69));
    EXPECT_EQ(call_indirect<CheckFn>(f.c, f.addr("FA_SHW_InterruptProc"), f.me()), k.result) << k.what;
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::guardpoint), k.guard_after) << k.what;
    if (k.result == 0) {
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actno), 0x69) << k.what;
      EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::hitstop), 5) << k.what;
      continue;
    }
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::actno), k.foe_act) << k.what;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::status) & 0x4020u, 0x4020u) << k.what;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::xspeed), 0);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::yspeed), 0);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::hitstop), 0);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::damageflag), 0);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actno), FA_ACT_CATCH);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::hitstop), 0);
    EXPECT_NE(f.c.ld(f.me(), CharacterWork::status) & STATUS_LOCKED, 0u);
    EXPECT_NE(f.c.ld(battle_kit::fight::kScreenWork, ScreenWork::flags) & 0x1000, 0);
  }
}

// The roulette: four boxes on its first field; the opponent's buttons choose (the last in the order
// wins) and the drawn outcome stands; past 120 fields a draw every field chooses and forces outcome 1.
TEST(FAActs, TheRoulette) {
  fa_fight f;
  brc_test::write_data(f.c, brc_data_fa_acts);
  f.c.st_u32(core_addr(f.c, brc_sym_camera_x), 1000u);
  f.c.st(f.data(0), FA_BOX_CHOICE, uint8_t(3));
  f.c.st(f.data(0), FA_OUTCOME, uint8_t(2));
  const std::vector<uint32_t> before = f.alive();
  start(f, FA_ACT_CATCH, "FAAct_SHW1_2");
  EXPECT_EQ(f.c.ld(f.data(0), FA_BOX_CHOICE), 0);
  std::vector<std::tuple<uint16_t, uint16_t, int32_t, int32_t, int16_t>> boxes;
  for (uint32_t w : f.alive())
    if (std::find(before.begin(), before.end(), w) == before.end())
      boxes.emplace_back(f.c.ld(w, CharacterWork::idno), f.c.ld(w, CharacterWork::actno), f.c.ld(w, CharacterWork::posx),
                         f.c.ld(w, CharacterWork::posy), f.c.ld(w, CharacterWork::actwork));
  const std::vector<std::tuple<uint16_t, uint16_t, int32_t, int32_t, int16_t>> want = {
      {FA_KIND_BOX, 6, -21000, -20000, 0}, {FA_KIND_BOX, 6, -5000, -20000, 1},
      {FA_KIND_BOX, 6, 11000, -20000, 2}, {FA_KIND_BOX, 6, 27000, -20000, 3}};
  EXPECT_EQ(boxes, want);
  EXPECT_NE(f.c.ld(f.me(), CharacterWork::status) & STATUS_LOCKED, 0u);

  // The opponent presses Kick and High Slash: box 4.
  for (uint32_t b = 0; b < 4; ++b) f.c.st(f.data(1), PlayerData::keymask.at(b), battle_kit::fight::kButtonBits[b]);
  const auto kept = f.keep();
  f.keys(1, 0, kKick | kHighSlash);
  f.c.st(f.me(), CharacterWork::acttime, int16_t(120));
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  const uint32_t s0 = f.c.ld_u32(seed);
  run(f, "FAAct_SHW1_2");
  EXPECT_EQ(f.c.ld(f.data(0), FA_BOX_CHOICE), 4);
  EXPECT_EQ(f.c.ld_u32(seed), s0) << "no draw at 120";
  ended(f);
  run(f, "FAAct_SHW1_2");
  EXPECT_EQ(next(f), 0x99) << "outcome 2 kept";

  // Time out: from 121 a draw every field, outcome 1.
  f.restore(kept);
  f.c.st_u32(seed, battle_kit::seed_before(0x4442));
  f.c.st(f.me(), CharacterWork::acttime, int16_t(121));
  run(f, "FAAct_SHW1_2");
  EXPECT_EQ(f.c.ld(f.data(0), FA_BOX_CHOICE), 3);
  EXPECT_EQ(f.c.ld(f.data(0), FA_OUTCOME), 1);
  f.c.st_u32(seed, battle_kit::seed_before(0x4440));
  ended(f);
  run(f, "FAAct_SHW1_2");
  EXPECT_EQ(f.c.ld(f.data(0), FA_BOX_CHOICE), 1) << "drawn again";
  EXPECT_EQ(next(f), 0x98);
}

// Outcomes 0 to 2 make one effect of kind 74 per hit and hold both sides.
TEST(FAActs, AnOutcomeMakesOneEffectPerHit) {
  fa_fight f;
  start(f, 0x6A, "FAAct_SHW1_3a");
  const size_t before = f.alive().size();
  for (uint32_t flags : {kHit, 0u, kHit, kHit}) {
    attack(f, f.c.ld(f.me(), CharacterWork::attackflags) | flags);
    run(f, "FAAct_SHW1_3a");
  }
  const std::vector<uint32_t> now = f.alive();
  ASSERT_EQ(now.size(), before + 3);
  EXPECT_EQ(f.c.ld(now.back(), CharacterWork::idno), FA_KIND_EFFECT);
  EXPECT_EQ(f.c.ld(now.back(), CharacterWork::actno), 6);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::attackflags) & kHit, 0u);
  EXPECT_NE(f.c.ld(f.foe(), CharacterWork::status) & STATUS_LOCKED, 0u);
}

// The instant kill: its hit names 0x68 for FA and the opponent's act from the kill's table, FA
// invincible; the dive plants the damage interrupt, which gives the struck side its act by id.
TEST(FAActs, TheInstantKill) {
  fa_fight f;
  start(f, 0x66, "FAAct_ITIGEKI");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
  EXPECT_EQ(next(f), -1);
  attack(f, kHit);
  run(f, "FAAct_ITIGEKI");
  EXPECT_EQ(next(f), FA_ACT_KILL_HIT);
  EXPECT_EQ(next(f, f.foe()), kill_victim_act(CHR_KY));
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::invincible), 255);

  const uint32_t param = f.params(f.me(), 0);
  start(f, FA_ACT_KILL_HIT, "FAAct_ITIGEKI_1");
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::posy), -65000);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::posx), 10000) << "over the opponent";
  EXPECT_EQ(f.c.ld(param, HitParam::damint), f.addr("FADamInt_Die"));

  // The interrupt: the struck side's act by id (kept damaged), the hit's presentation from the record's
  // own words on slot 0 (a record whose flags ask for none shows none), the strike mark cleared.
  // The slots' contact points apart: slot 0's at (300, -4000), slot 2's at (900, -100).
  for (const uint32_t slot : {0u, 2u}) {
    f.c.st(f.foe(), CharacterWork::damageworks.at(slot), f.me());
    f.c.st(f.foe(), CharacterWork::hitpos.at(2 * slot), slot == 0 ? 300 : 900);
    f.c.st(f.foe(), CharacterWork::hitpos.at(2 * slot + 1), slot == 0 ? -4000 : -100);
  }
  // The slash marks (kind 103) the interrupt left, taken out of the pool as they are read.
  auto marks = [&f] {
    std::vector<std::string> out;
    for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS))
      if ((f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && f.c.ld(w, CharacterWork::idno) == 103) {
        EXPECT_EQ(f.c.ld(w, CharacterWork::parent), f.foe());
        out.push_back(std::to_string(f.c.ld(w, CharacterWork::actno)) + "@" +
                      std::to_string(f.c.ld(w, CharacterWork::posx)) + "," +
                      std::to_string(f.c.ld(w, CharacterWork::posy)));
        f.c.st(w, CharacterWork::status, 0u);
      }
    return out;
  };
  const uint32_t record = CharacterWork::hitrec.at(0).in(f.foe());
  for (uint32_t flags : {0u, HIT_NO_PRESENTATION}) {
    f.c.st(record, AttackAttr::animeflags, flags);
    f.c.st(record, AttackAttr::animeparam, 0x00000003u);
    f.c.st(f.foe(), CharacterWork::nextact, -1);
    f.c.st(f.foe(), CharacterWork::damageflag, uint8_t(1));
    EXPECT_EQ(call_indirect<InterruptFn>(f.c, f.addr("FADamInt_Die"), f.foe(), record, f.me(), 2), 1);
    EXPECT_EQ(next(f, f.foe()), kill_hit_act(CHR_KY) | 0x400000);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::status) & 0x4020u, 0x4020u);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::damageflag), 0);
    const std::vector<std::string> want =
        flags == 0 ? std::vector<std::string>{"3@300,-4000", "4@300,-4000", "5@300,-4000"} : std::vector<std::string>{};
    EXPECT_EQ(marks(), want) << "level 3's marks on slot 0, not the interrupt's slot 2";
  }
}

// The pin: its follow-up check every field; a grounded opponent held at the floor, unable to animate
// only while FA's mark is 0; at the end 0x80082 with the follow-up flag, else stand.
TEST(FAActs, ThePinHoldsAGroundedOpponent) {
  struct pin_case {
    const char* what;
    uint32_t foe_status;
    uint8_t mark;
    uint8_t flag;
    bool held, frozen;
    int32_t next;
  };
  const pin_case cases[] = {
      {"grounded", 0, 0, 0, true, true, 0},
      {"grounded, marked", 0, 1, 1, true, false, 0x80082},
      {"airborne", STATUS_AIRBORNE, 0, 1, false, false, 0x80082},
  };
  for (const pin_case& k : cases) {
    fa_fight f;
    start(f, 0x81, "FAAct_HW1c");
    f.status(1, k.foe_status, STATUS_SKIP_ANIME);
    f.speed(1, 300, -300);
    f.place(1, 10000, -700);
    f.c.st(f.me(), CharacterWork::actflags, k.mark);
    f.c.st(f.data(0), FA_FOLLOW_UP, k.flag);
    ended(f);
    run(f, "FAAct_HW1c");
    EXPECT_EQ(ex_check(f), f.addr("FAHW1cCommandCheck")) << k.what;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), k.held ? 0 : -700) << k.what;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::xspeed), k.held ? 0 : 300) << k.what;
    EXPECT_EQ((f.c.ld(f.foe(), CharacterWork::status) & STATUS_SKIP_ANIME) != 0, k.frozen) << k.what;
    EXPECT_EQ(next(f), k.next) << k.what;
  }
}

// Outcome 3: on every marked field an item (act 9) falls from FA's place onto the opponent, which is
// let go; unmarked fields keep FA locked.
TEST(FAActs, OutcomeThreeDropsAnItemOnEachMarkedField) {
  fa_fight f;
  start(f, 0x9B, "FAAct_SHW1_3d");
  EXPECT_NE(f.c.ld(f.me(), CharacterWork::status) & STATUS_LOCKED, 0u);
  f.place(0, -4000, -1000);
  f.status(1, STATUS_AIRBORNE | STATUS_LOCKED);
  const std::vector<uint32_t> before = f.alive();
  for (uint8_t mark : {1, 1, 0}) {
    f.c.st(f.me(), CharacterWork::actflags, mark);
    run(f, "FAAct_SHW1_3d");
    EXPECT_EQ((f.c.ld(f.me(), CharacterWork::status) & STATUS_LOCKED) != 0, mark == 0) << int(mark);
  }
  std::vector<uint32_t> made;
  for (uint32_t w : f.alive())
    if (std::find(before.begin(), before.end(), w) == before.end()) made.push_back(w);
  ASSERT_EQ(made.size(), 2u) << "one a marked field";
  for (uint32_t w : made) {
    EXPECT_EQ(f.c.ld(w, CharacterWork::idno), FA_KIND_ITEM);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 9);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), -4000);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -1000);
    EXPECT_EQ(f.c.ld(w, CharacterWork::parent), f.foe());
  }
  EXPECT_EQ(next(f, f.foe()), 0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::status) & STATUS_AIRBORNE, 0u);
}

// The kill's last act: when the mark arrives, one item on FA's place for the opponent (act 11) and one
// on the opponent's place for FA (act 10), once, and both sides free; before it both stay locked.
TEST(FAActs, TheKillsLastActDropsTwoItemsOnce) {
  fa_fight f;
  start(f, 0xA1, "FAAct_ITIGEKI_4");
  EXPECT_NE(f.c.ld(f.me(), CharacterWork::status) & STATUS_LOCKED, 0u);
  EXPECT_NE(f.c.ld(f.foe(), CharacterWork::status) & STATUS_LOCKED, 0u);
  f.place(1, 10000, -3000);
  const std::vector<uint32_t> before = f.alive();
  f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
  run(f, "FAAct_ITIGEKI_4");
  run(f, "FAAct_ITIGEKI_4");
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actflags), 2);
  std::vector<std::tuple<uint16_t, int32_t, int32_t, uint32_t>> made;
  for (uint32_t w : f.alive())
    if (std::find(before.begin(), before.end(), w) == before.end())
      made.emplace_back(f.c.ld(w, CharacterWork::actno), f.c.ld(w, CharacterWork::posx), f.c.ld(w, CharacterWork::posy),
                        f.c.ld(w, CharacterWork::parent));
  const std::vector<std::tuple<uint16_t, int32_t, int32_t, uint32_t>> want = {{11, -10000, 0, f.foe()},
                                                                              {10, 10000, -3000, f.me()}};
  EXPECT_EQ(made, want);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::status) & STATUS_LOCKED, 0u);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::status) & STATUS_LOCKED, 0u);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::yspeed), 0);
}

// The kill's spin: a quarter turn on the fields whose counter's low two bits are not 0.
TEST(FAActs, TheKillSpinsThreeFieldsInFour) {
  fa_fight f;
  f.t.place(brc_sym_field_counter);
  start(f, 0x64, "FAAct_ITIGEKI_2");
  f.c.st(f.me(), CharacterWork::angle, int16_t(0));
  std::vector<int16_t> angles;
  for (uint32_t field = 8; field < 13; ++field) {
    f.c.st_u32(core_addr(f.c, brc_sym_field_counter), field);
    run(f, "FAAct_ITIGEKI_2");
    angles.push_back(f.c.ld(f.me(), CharacterWork::angle));
  }
  EXPECT_EQ(angles, (std::vector<int16_t>{0, 0x4000, int16_t(-0x8000), -0x4000, -0x4000}));
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::landact), 0x65);
}

}  // namespace fa_acts_test

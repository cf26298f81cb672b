// JM's move acts: each kick's powered and plain forms by its kind's level, its landing and its
// follow-up count, the follow-up check planted only once the kick touched and the chains it allows,
// the sparkles on even fields outside hit stop, the parry catching a strike in the players' collision
// check and the lock it leaves on the instant kill, the charges' levels and icons, and the stance and
// its move.
#include <gtest/gtest.h>

#include "game/battle/player_colli.h"
#include "game/battle/rows/effects.h"
#include "game/effects/common_effects.h"
#include "game/chars/jm_kit.h"

namespace jm_kicks_test {

using char_kit::via;
using jm_kit::jm_fight;
using namespace jm_kit;  // the button bits

constexpr uint32_t kTouched = 0x1000, kHit = 0x80000;

void run(jm_fight& f, const char* act) { f.run(act); }
void start(jm_fight& f, int32_t act, const char* name) { f.start(act, name); }
void ended(jm_fight& f) { f.ended(); }
int32_t next(jm_fight& f) { return f.next(); }
uint8_t follow_ups(jm_fight& f) { return f.c.ld(f.data(0), JM_FOLLOW_UPS); }
uint32_t count_kind(jm_fight& f, uint16_t idno, uint16_t act) {
  uint32_t n = 0;
  for (uint32_t w : f.alive()) n += f.c.ld(w, CharacterWork::idno) == idno && f.c.ld(w, CharacterWork::actno) == act;
  return n;
}

TEST(JMKicks, EveryNameIsRegisteredWithItsType) {
  for (const core_act_table& table : brc_acts_jm_kicks)
    for (const core_act& a : table.acts) {
      const auto fn = reinterpret_cast<void (*)()>(a.fn);
      const auto def = std::find_if(brc_fns_jm_kicks.begin(), brc_fns_jm_kicks.end(),
                                    [&](const core_fn_def& d) { return d.fn == fn; });
      ASSERT_NE(def, brc_fns_jm_kicks.end()) << a.act;
      EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_jm_kicks, def->name)) << def->name;
    }
  for (const char* name : {"JMAct_HW4_HS", "JMAct_HW5_SAKE", "JMAct_HW6_TAMEHS", "JMAct_SuperHSlash_1"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_jm_kicks, name)) << name;
  EXPECT_TRUE(char_kit::registered_as<InterruptFn>(brc_fns_jm_kicks, "JMBlocking"));
  EXPECT_EQ(brc_fns_jm_kicks.size(), 43u) << "each name once";
}

// Each kick: with its kind's level the powered animation (the level used up), without it the plain;
// the landing by the animation played; a lead kick gives two follow-ups, a follow-up kick keeps its
// count.
TEST(JMKicks, PoweredAndPlainKicks) {
  struct kick_case {
    int32_t act;
    const char* name;
    PlayerData::view<uint8_t> level;
    int16_t powered, plain;
    int32_t land_powered, land_plain;
    bool lead;
  };
  const kick_case cases[] = {
      {0x69, "JMAct_HW2_DK", JM_LEVEL_DK, 104, 105, 110, 106, true},
      {0xCC, "JMAct_HW2_SDK", JM_LEVEL_DK, 203, 204, 110, 106, true},
      {0x6C, "JMAct_HW2_VDK", JM_LEVEL_DK, 107, 108, 111, 109, false},
      {0xB8, "JMAct_HW2_FK", JM_LEVEL_FK, 183, 184, 185, 185, true},
      {0xCE, "JMAct_HW2_SFK", JM_LEVEL_FK, 205, 206, 185, 185, true},
      {0xBB, "JMAct_HW2_VFK", JM_LEVEL_FK, 186, 187, 188, 188, false},
      {0xBF, "JMAct_HW2_TK", JM_LEVEL_TK, 190, 191, 192, 192, true},
      {0xD0, "JMAct_HW2_STK", JM_LEVEL_TK, 207, 208, 192, 192, true},
      {0xC2, "JMAct_HW2_VTK", JM_LEVEL_TK, 193, 194, 195, 195, false},
  };
  for (const kick_case& k : cases) {
    jm_fight f;
    f.c.st(f.data(0), k.level, uint8_t(1));
    f.c.st(f.data(0), JM_FOLLOW_UPS, uint8_t(1));
    start(f, k.act, k.name);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::animeno), k.powered) << k.name;
    EXPECT_EQ(f.c.ld(f.data(0), k.level), 0) << k.name;
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::landact), k.land_powered) << k.name;
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::cancelflags), CANCEL_BUSY) << k.name;
    EXPECT_EQ(follow_ups(f), k.lead ? 2 : 1) << k.name;
    run(f, k.name);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::animeno), k.powered) << k.name << ": chosen on the first field only";
    start(f, k.act, k.name);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::animeno), k.plain) << k.name;
    EXPECT_EQ(f.c.ld(f.data(0), k.level), 0) << k.name << ": never below 0";
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::landact), k.land_plain) << k.name;
  }
}

// The follow-up check stands only while the kick has touched; a lead kick then allows two follow-ups
// of other kinds, the stance kick one.
TEST(JMKicks, FollowUpChains) {
  jm_fight f;
  const uint32_t check = f.addr("JMHW2ExCommandCheck");
  start(f, 0x69, "JMAct_HW2_DK");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), 0u) << "no contact yet";
  f.c.st(f.me(), CharacterWork::attackflags, kTouched);
  run(f, "JMAct_HW2_DK");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), check);
  EXPECT_EQ(follow_ups(f), 2);
  // A follow-up by its motion and a Kick press: the act it asks for (-1 none) and the count it leaves;
  // then the kick entered and touching, which keeps the count.
  auto follow = [&](auto motion_row, int32_t act, const char* name, int32_t left) {
    f.pad_motions(0, {core_addr(f.c, motion_row)});
    f.buttons(0, kKick);
    const int32_t got = f.check(0, via::EX_CHECK).act;
    EXPECT_EQ(got == -1 ? -1 : got & 0xFFFF, act) << name;
    EXPECT_EQ(follow_ups(f), left) << name;
    if (act == -1) return;
    start(f, act, name);
    EXPECT_EQ(follow_ups(f), left) << name << " keeps the count";
    f.c.st(f.me(), CharacterWork::attackflags, kTouched);
    run(f, name);
  };
  follow(brc_sym_CmdTb_Syoryu, 0xC2, "JMAct_HW2_VTK", 1);
  follow(brc_sym_CmdTb_Tatsumaki, 0xBB, "JMAct_HW2_VFK", 0);
  follow(brc_sym_CmdTb_Hadou, -1, "two follow-ups used", 0);

  // The stance kick plants its own check, which leaves one follow-up.
  start(f, 0xC7, "JMAct_HW4_K");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), f.addr("JMHW4KCommandCheck"));
  follow(brc_sym_CmdTb_Hadou, 0x6C, "JMAct_HW2_VDK", 1);
  follow(brc_sym_CmdTb_Syoryu, 0xC2, "JMAct_HW2_VTK", 0);
  follow(brc_sym_CmdTb_Tatsumaki, -1, "one follow-up after the stance kick", 0);
}

// DK and TK kicks put out one sparkle (kind 38, act 4) on even act fields outside hit stop; FK none.
TEST(JMKicks, SparklesOnEvenFieldsOutsideHitStop) {
  struct sparkle_case {
    int32_t act;
    const char* name;
    int16_t acttime;
    uint8_t hitstop;
    uint32_t want;
  };
  const sparkle_case cases[] = {
      {0x69, "JMAct_HW2_DK", 0, 0, 1}, {0x69, "JMAct_HW2_DK", 1, 0, 0}, {0x69, "JMAct_HW2_DK", 4, 0, 1},
      {0x69, "JMAct_HW2_DK", 4, 3, 0}, {0xBF, "JMAct_HW2_TK", 2, 0, 1}, {0xC2, "JMAct_HW2_VTK", 3, 0, 0},
      {0xB8, "JMAct_HW2_FK", 2, 0, 0}, {0xBB, "JMAct_HW2_VFK", 0, 0, 0},
  };
  for (const sparkle_case& k : cases) {
    jm_fight f;
    f.enter(0, k.act);
    f.c.st(f.me(), CharacterWork::acttime, k.acttime);
    f.c.st(f.me(), CharacterWork::hitstop, k.hitstop);
    run(f, k.name);
    EXPECT_EQ(count_kind(f, JM_KIND_SPARKLE, JM_SPARKLE_ACT), k.want) << k.name << " at " << k.acttime;
    EXPECT_EQ(f.alive().size(), k.want) << k.name << ": nothing else";
  }
}

// The parry's window: open (its interrupt and guard bits) until the script marks the act.
TEST(JMKicks, TheParryWindowClosesAtTheMark) {
  jm_fight f;
  start(f, 0x5C, "JMAct_HW3_HARAI");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), f.addr("JMBlocking"));
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::guardflags), 0x1201);
  f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
  run(f, "JMAct_HW3_HARAI");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), 0u);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::guardflags), 0);
}

// A strike reaching the open parry in the players' collision check: no damage, the parry's mark
// (kind 47, act 11) at the strike's slot, the success act with its tension, the highlight, and the
// instant kill refused until the player pass has counted the lock's 30 fields down.
TEST(JMKicks, TheParryCatchesAStrike) {
  jm_fight f(0, 0, {false, 1000, 0});
  brc_test::write_data(f.c, brc_data_player_colli);
  f.plain_damage();
  for (uint32_t s = 0; s < 2; ++s) f.params(f.player(s), s);
  // The parry mark's act 11, which the effect pass runs once the mark is made.
  f.c.st_u32(f.t.place(brc_sym_ActTb_47) + 4 * 11, f.code(CORE_FN_AS(ActFn, CMNEFFActDef, 0)));
  start(f, 0x5C, "JMAct_HW3_HARAI");
  const int16_t health = f.c.ld(f.me(), CharacterWork::vital);
  // Side 1's strike reached JM in slot 0.
  f.c.st(f.me(), CharacterWork::damageworks.at(0), f.foe());
  f.c.st(f.me(), CharacterWork::hitrec.at(0), 0x400u | 0x800u);
  f.c.st(f.me(), CharacterWork::hitrec.at(1), 20u << 16);
  f.c.st(f.me(), CharacterWork::damageflag, uint8_t(1));
  PlayerColliCheck(f.c, f.me());
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::vital), health) << "no damage";
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actword), 0x20008F);
  EXPECT_NE(f.c.ld(f.me(), CharacterWork::drawflags) & DRAW_FADE_COLOUR, 0u);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::highlight), 5);
  EXPECT_EQ(f.c.ld(f.data(0), JM_PARRY_LOCK), 30);
  EXPECT_EQ(count_kind(f, 47, 11), 1u);

  run(f, "JMAct_HW3_HARAISuccess");
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::cancelflags), 0xC11Fu);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::tension), 1400);
  run(f, "JMAct_HW3_HARAISuccess");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::tension), 1400) << "once";

  // The lock against the instant kill, counted down by the players' pass.
  f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1));
  f.itigeki_answers(1, 1);
  f.enter(0, 0);
  for (int field = 1; field <= 30; ++field) {
    f.step();
    const auto got = f.check_rows(0, via::NO_CANCEL, {{}})[0];
    EXPECT_EQ(got.result, field == 30 ? 1 : 0) << "field " << field;
  }
}

// A charge raises its kind's level once its animation is over, with the icon of the new level; a
// fourth leaves the level at 3 without an icon. Only the DK charge clears JM's byte 128.
TEST(JMKicks, ChargesStoreLevelsWithIcons) {
  struct charge_case {
    int32_t act;
    const char* name;
    PlayerData::view<uint8_t> level;
    uint16_t first_icon;
    bool clears;
  };
  const charge_case cases[] = {
      {0x56, "JMAct_HW6_TAMEDK", JM_LEVEL_DK, 16, true},
      {0x71, "JMAct_HW6_TAMEFK", JM_LEVEL_FK, 19, false},
      {0x72, "JMAct_HW6_TAMETK", JM_LEVEL_TK, 22, false},
      {0x57, "JMAct_HW6_TAMEHS", JM_LEVEL_HS, 13, false},
  };
  for (const charge_case& k : cases) {
    jm_fight f;
    for (uint8_t n = 1; n <= 4; ++n) {
      f.c.st(f.data(0), PlayerData::chr_byte, uint8_t(9));
      f.enter(0, k.act);
      run(f, k.name);
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte), k.clears ? 0 : 9) << k.name;
      run(f, k.name);
      EXPECT_EQ(f.c.ld(f.data(0), k.level), n - 1) << k.name << ": not before the end";
      ended(f);
      run(f, k.name);
      EXPECT_EQ(f.c.ld(f.data(0), k.level), std::min<uint8_t>(n, 3)) << k.name;
      std::vector<uint16_t> icons;
      for (uint32_t w : f.alive()) icons.push_back(f.c.ld(w, CharacterWork::actno));
      std::vector<uint16_t> want;
      for (uint16_t i = 0; i < std::min<uint8_t>(n, 3); ++i) want.push_back(uint16_t(k.first_icon + i));
      std::sort(icons.begin(), icons.end());
      EXPECT_EQ(icons, want) << k.name << " after charge " << int(n);
      for (uint32_t w : f.alive()) EXPECT_EQ(f.c.ld(w, CharacterWork::idno), JM_KIND_ICON);
    }
  }
}

// The stance plants its follow-up check once the script marks the window.
TEST(JMKicks, TheStancePlantsItsFollowUpsInItsWindow) {
  jm_fight f;
  start(f, 0x61, "JMAct_HW4_WA");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), 0u);
  f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
  run(f, "JMAct_HW4_WA");
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), f.addr("JMHW4CommandCheck"));
}

// The stance move turns (act 123) once the opponent has passed behind JM on a marked field, or stands
// more than 80 pixels behind; level with JM nothing happens. The EX kind's first field makes JM
// invincible for 6 fields and out of reach.
TEST(JMKicks, TheStanceMoveTurnsWhenTheOpponentPassesBehind) {
  struct move_case {
    uint8_t facing;
    int32_t foe_x;  // JM stands at 0
    uint8_t mark;
    int32_t want;
  };
  const move_case cases[] = {
      {1, 0, 2, -1},       {1, -1, 2, 123},   {0, 1, 2, 123},      {1, -1, 1, -1},
      {1, -8000, 1, -1},   {1, -8001, 1, 123}, {0, 8001, 4, 123},  {1, -9000, 0, -1},
  };
  for (const move_case& k : cases) {
    jm_fight f;
    f.face(0, k.facing);
    f.place(0, 0);
    f.place(1, k.foe_x);
    start(f, 0x7A, "JMAct_HW4_WAV");
    f.c.st(f.me(), CharacterWork::nextact, -1);
    f.c.st(f.me(), CharacterWork::actflags, k.mark);
    run(f, "JMAct_HW4_WAV");
    EXPECT_EQ(next(f), k.want) << int(k.facing) << " " << k.foe_x << " " << int(k.mark);
  }
  for (uint8_t kind : {uint8_t(0), KIND_EX}) {
    jm_fight f(kind);
    start(f, 0x7A, "JMAct_HW4_WAV");
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::invincible), kind != 0 ? 6 : 0);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::stateflags) & 2, kind != 0 ? 2 : 0);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::status) & STATUS_NO_HIT, kind != 0 ? STATUS_NO_HIT : 0u);
  }
}

// The dive kick turns into its hit act (keeping its x speed) once it hit.
TEST(JMKicks, TheDiveKickHits) {
  jm_fight f;
  start(f, 0xB3, "JMAct_HW7_Kick");
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::landact), 181);
  f.c.st(f.me(), CharacterWork::attackflags, kTouched);
  run(f, "JMAct_HW7_Kick");
  EXPECT_EQ(next(f), -1) << "a guarded kick goes on";
  f.c.st(f.me(), CharacterWork::attackflags, kHit);
  run(f, "JMAct_HW7_Kick");
  EXPECT_EQ(next(f), 0x100B4);
}

}  // namespace jm_kicks_test

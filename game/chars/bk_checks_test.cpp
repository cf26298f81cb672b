// BK's checks through the real dispatchers (the special rows by kind, the instant kill, the taunts,
// the guard cancels) and its guard and seal procedures through the real collision check.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/battle/player_colli.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/hits.h"
#include "game/battle/rows/player_main.h"
#include "game/chars/bk_kit.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/system/rows/sound_effects.h"
#include "game/battle/sound_effects.h"

namespace bk_checks_test {

using bk_kit::bk_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace bk_kit;    // the button bits

constexpr uint8_t kKinds[] = {0, KIND_BC, KIND_EX, KIND_BC | KIND_EX};

TEST(BKChecks, EveryNameIsRegisteredWithItsType) {
  const auto fns = bk_kit::functions();
  check_kit::expect_registered_as<CheckFn>(
      fns, {"BK_SpecialAttackCheck", "BK_NoCancelAttackCheck", "BK_ExciteCommnadCheck", "BK_RespectCommnadCheck",
            "BK_GuardSpecialAttackCheck"});
  check_kit::expect_registered_as<InterruptFn>(fns, {"BKGuardDash", "BKGuardHW3", "BKDamInt_JumpSeal",
                                                     "BKDamInt_ArtsSeal", "BKDamInt_AtkDown", "BKDamInt_DefDown"});
}

// One input and the act each kind starts (0 none), kinds 0, BC, EX and both.
struct row_case {
  const char* what;
  std::vector<table_of> motions;
  uint32_t pressed, released = 0;
  int16_t tension = 5000;
  bool air = false;
  std::array<int32_t, 4> want = {};
};

TEST(BKChecks, SpecialRowsByKind) {
  const row_case cases[] = {
      {"jump seal", {GyakuHaouSyoko}, kPunch, 0, 5000, false, {0, 0, 0x2080095, 0x2080095}},
      {"arts seal on release", {GyakuHaouSyoko}, 0, kKick, 5000, false, {0, 0, 0x2080096, 0x2080096}},
      {"attack seal", {GyakuHaouSyoko}, kSlash, 0, 5000, false, {0, 0, 0x2080097, 0x2080097}},
      {"defence seal", {GyakuHaouSyoko}, kHighSlash, 0, 5000, false, {0, 0, 0x2080098, 0x2080098}},
      {"seal at 4,999", {GyakuHaouSyoko}, kPunch, 0, 4999, false, {}},
      // A refused seal lets the search go on to the next row whose motion holds.
      {"seal at 4,999 falls through", {GyakuHaouSyoko, GyakuYoga}, kKick, 0, 4999, false,
       {0x208008E, 0x208008E, 0x208008E, 0x208008E}},
      {"seal at 5,000 first", {GyakuHaouSyoko, GyakuYoga}, kKick, 0, 5000, false,
       {0x208008E, 0x208008E, 0x2080096, 0x2080096}},
      {"TTT", {Hadoux2}, kSlash, 0, 5000, false, {0x208005A, 0x208005A, 0x208005A, 0x208005A}},
      {"TTT at 4,999", {Hadoux2}, kSlash, 0, 4999, false, {}},
      {"guard dash", {GyakuYoga}, kKick, 0, 0, false, {0x208008E, 0x208008E, 0x208008E, 0x208008E}},
      {"tatami", {Hadou}, kKick, 0, 0, false, {0x208005B, 0x208005B, 0x208005B, 0x208005B}},
      {"tatami 2", {Hadou}, kHighSlash, 0, 0, false, {0, 0x20800A3, 0, 0x20800A3}},
      {"HW3", {GyakuSyoryu}, kPunch, 0, 0, false, {0, 0x2080056, 0x2080056, 0x2080056}},
      {"HW5", {GyakuSyoryu}, kKick, 0, 0, false, {0, 0, 0x208005C, 0x208005C}},
      {"HW4", {GyakuSyoryu}, kSlash, 0, 0, false, {0, 0, 0x2080054, 0x2080054}},
      {"HW2 RZ on the ground", {Syoryu}, kSlash, 0, 0, false, {}},
      {"HW2 RZ", {Syoryu}, kSlash, 0, 0, true, {0x2080059, 0x2080059, 0x2080059, 0x2080059}},
      {"air tatami keeps its x speed", {Hadou}, kKick, 0, 0, true, {0x209009E, 0x209009E, 0x209009E, 0x209009E}},
      {"no air seal", {GyakuHaouSyoko}, kPunch, 0, 5000, true, {}},
      {"no air tatami 2", {Hadou}, kHighSlash, 0, 0, true, {}},
  };
  for (size_t k = 0; k < std::size(kKinds); ++k) {
    bk_fight f(kKinds[k]);
    std::vector<std::function<void()>> states;
    for (const row_case& r : cases)
      states.push_back([&f, &r] {
        f.pad_motions(0, check_kit::tables(f.c, r.motions));
        f.buttons(0, r.pressed, 0, r.released);
        f.c.st(f.data(0), PlayerData::tension, r.tension);
        if (r.air) f.status(0, STATUS_AIRBORNE);
      });
    const std::vector<check_result> got = f.check_rows(0, via::SPECIAL, states);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const int32_t want = cases[i].want[k];
      const check_result expect = want == 0 ? kNothing : check_result{1, want, false, 0};
      EXPECT_EQ(got[i], expect) << cases[i].what << ", kind " << int(kKinds[k]);
    }
  }
}

// The instant kill: nothing in the air (the record is not asked); armed, the record's command starts
// the kill dash as a special.
TEST(BKChecks, NoCancelIsTheInstantKillOnly) {
  bk_fight f(0, {false, 0, 1});
  f.itigeki_answers(1, 1);
  const auto got = f.check_rows(0, via::NO_CANCEL, {
      [] {},
      [&] { f.status(0, STATUS_AIRBORNE); },
      [&] { f.itigeki_answers(0, 1); },
  });
  EXPECT_EQ(got, (std::vector<check_result>{{1, 0x2080065, false, 0}, kNothing, kNothing}));
  f.status(0, STATUS_AIRBORNE);
  const size_t asked = f.test_calls().size();
  f.check(0, via::NO_CANCEL);
  EXPECT_EQ(f.test_calls().size(), asked) << "the record is not asked in the air";
}

// Both taunts take bit 0 of the new seed: set gives the first act of the pair.
TEST(BKChecks, TauntsTakeTheNewSeedsBit) {
  bk_fight f;
  Core& c = f.c;
  const uint32_t seed = core_addr(c, brc_sym_RandomSeed);
  const auto got = f.check_rows(0, via::SPECIAL, {
      [&] { f.buttons(0, kTaunt); c.st_u32(seed, battle_kit::seed_before(0x11)); },
      [&] { f.buttons(0, kTaunt); c.st_u32(seed, battle_kit::seed_before(0x10)); },
  });
  EXPECT_EQ(got, (std::vector<check_result>{{1, 0x2080050, false, 0}, {1, 0x2080051, false, 0}}));
  const auto respect = f.check_rows(0, via::RESPECT, {
      [&] { f.pad_motions(0, {StdRight(c)}); f.buttons(0, kTaunt); c.st_u32(seed, battle_kit::seed_before(0x11)); },
      [&] { f.pad_motions(0, {StdRight(c)}); f.buttons(0, kTaunt); c.st_u32(seed, battle_kit::seed_before(0x10)); },
  });
  EXPECT_EQ(respect, (std::vector<check_result>{{1, 0x2080052, false, 0}, {1, 0x2080053, false, 0}}));
}

// The guard cancels, each tried in hit stop (5 fields): the seal and G-cancels zero it and start at
// once, the dead angle keeps it and waits.
struct guard_case {
  const char* what;
  std::vector<table_of> motions;
  uint32_t pressed;
  std::array<int16_t, 4> held = {};  // the buttons' hold counts
  int16_t tension = 5000;
  bool air = false;
  std::array<int32_t, 4> want = {};  // kinds 0, BC, EX, both
};

TEST(BKChecks, GuardCancelsByKind) {
  constexpr int32_t kDeadAngle = 0x3080080;
  const guard_case cases[] = {
      {"jump seal", {GyakuHaouSyoko}, kPunch, {}, 5000, false, {0x2080095, 0x2080095, 0, 0}},
      {"arts seal", {GyakuHaouSyoko}, kKick, {}, 5000, false, {0x2080096, 0x2080096, 0, 0}},
      {"attack seal", {GyakuHaouSyoko}, kSlash, {}, 5000, false, {0x2080097, 0x2080097, 0, 0}},
      {"defence seal", {GyakuHaouSyoko}, kHighSlash, {}, 5000, false, {0x2080098, 0x2080098, 0, 0}},
      {"seal at 4,999", {GyakuHaouSyoko}, kPunch, {}, 4999, false, {}},
      {"G-cancel Punch", {GCancel}, kPunch, {}, 0, false, {0x2080056, 0x2080056, 0x2080056, 0}},
      {"G-cancel Kick", {GCancel}, kKick, {}, 0, false, {0x208005C, 0x208005C, 0, 0}},
      {"G-cancel Slash", {GCancel}, kSlash, {}, 0, false, {0x2080054, 0x2080054, 0, 0}},
      {"G-cancel High Slash", {GCancel}, kHighSlash, {}, 0, false, {}},
      {"the seal before the G-cancel", {GyakuHaouSyoko, GCancel}, kPunch, {}, 5000, false,
       {0x2080095, 0x2080095, 0x2080056, 0}},
      {"G-cancel in the air", {GCancel}, kPunch, {}, 0, true, {}},
      {"dead angle", {StdRight}, 0, {1, 0, 0, 3}, 5000, false, {-kDeadAngle, -kDeadAngle, -kDeadAngle, -kDeadAngle}},
      {"dead angle down-forward", {SitRight}, 0, {0, 3, 2, 0}, 5000, false,
       {-kDeadAngle, -kDeadAngle, -kDeadAngle, -kDeadAngle}},
      {"dead angle, a press too old", {StdRight}, 0, {1, 0, 0, 4}, 5000, false, {}},
      {"dead angle without forward", {}, 0, {1, 1, 0, 0}, 5000, false, {}},
      {"dead angle at 4,999", {StdRight}, 0, {1, 1, 0, 0}, 4999, false, {}},
      {"dead angle in the air", {StdRight}, 0, {1, 1, 0, 0}, 5000, true, {}},
  };
  for (size_t k = 0; k < std::size(kKinds); ++k) {
    bk_fight f(kKinds[k]);
    battle_kit::sound_rig sounds(f.t);
    f.status(0, STATUS_GUARDING);
    std::vector<std::function<void()>> states;
    for (const guard_case& r : cases)
      states.push_back([&f, &r] {
        f.pad_motions(0, check_kit::tables(f.c, r.motions));
        f.buttons(0, r.pressed);
        f.hold(0, r.held);
        f.c.st(f.data(0), PlayerData::tension, r.tension);
        f.c.st(f.player(0), CharacterWork::hitstop, uint8_t(5));
        if (r.air) f.status(0, STATUS_AIRBORNE);
      });
    const std::vector<check_result> got = f.check_rows(0, via::GUARD, states);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const int32_t want = cases[i].want[k];
      check_result expect = kNothing;
      if (want > 0) expect = {1, want, false, 0};
      if (want < 0) expect = {1, -want, true, ATTACK_SUPER_USED};
      EXPECT_EQ(got[i], expect) << cases[i].what << ", kind " << int(kKinds[k]);
    }
    EXPECT_EQ(sounds.sent(), std::vector<std::string>{}) << "no sound, kind " << int(kKinds[k]);
  }
}

// A started cancel leaves BK's status to its act; a waiting one leaves the cannot-be-hit bit set. A
// sealed BK tries no cancel at all.
TEST(BKChecks, GuardCancelMarksAndTheArtsSeal) {
  bk_fight f;
  f.status(0, STATUS_GUARDING);
  f.pad_motions(0, {StdRight(f.c)});
  f.hold(0, {1, 1, 0, 0});
  f.c.st(f.data(0), PlayerData::tension, int16_t(5000));
  f.c.st(f.player(0), CharacterWork::hitstop, uint8_t(5));
  f.c.st(f.data(0), PlayerData::nocommand, uint8_t(1));
  EXPECT_EQ(f.check(0, via::GUARD), kNothing) << "sealed";
  EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::status) & STATUS_WIN, 0u);
  f.c.st(f.data(0), PlayerData::nocommand, uint8_t(0));
  EXPECT_EQ(f.check(0, via::GUARD), (check_result{1, 0x3080080, true, ATTACK_SUPER_USED}));
  EXPECT_NE(f.c.ld(f.player(0), CharacterWork::status) & STATUS_WIN, 0u);
}

// ---- The procedures, through the real collision check ---------------------------------------------

constexpr uint32_t kBoth = 0x400 | 0x800;  // guardable standing and crouching
constexpr uint32_t kChips = 0x4;           // a special: a guard of it takes health

// BK (side 0) and a second BK (side 1), the damage formula neutral, each side's damage record its own
// (chip factor 128: a guarded special's whole damage), the hit marks a fake that does nothing.
struct colli : bk_fight {
  colli() : bk_fight(0, {}, CHR_BK) {
    as_character(1, CHR_BK, 0, 0, {"BK", functions(), kItigekiRecord});
    acts(1, {{0, "BkKitPose"}});
    brc_test::write_data(c, brc_data_player_colli);
    plain_damage();
    for (uint32_t s = 0; s < 2; ++s) {
      params(player(s), s);
      c.st(c.ld(player(s), CharacterWork::damageparam), HitParam::kezuri, int16_t(128));
      set_param(PLAY_PARAM_GRAVITY, s, 90);
    }
    t.place(brc_sym_field_counter);
    // A knock-out voice for BK (the finishing knock-down picks one of the entry's voices).
    c.st(core_addr(c, brc_sym_se_tables), SeTables::knock_out.at(CHR_BK * SE_KNOCK_OUT_ENTRY), uint8_t(1));
  }
  // The other side's attack reached side s in slot 0.
  void hit(uint32_t s, uint32_t flags, uint8_t level, uint8_t damage) {
    const uint32_t w = player(s);
    c.st(w, CharacterWork::damageworks.at(0), player(1 - s));
    c.st(w, CharacterWork::hitrec.at(0), flags);
    c.st(w, CharacterWork::hitrec.at(1), uint32_t(level) | uint32_t(damage) << 16);
    c.st(w, CharacterWork::damageflag, uint8_t(1));
  }
  int16_t health(uint32_t s) { return c.ld(player(s), CharacterWork::vital); }
  uint32_t record(uint32_t s) { return c.ld(player(s), CharacterWork::damageparam); }
  void procedure(uint32_t s, const char* name) { c.st(data(s), PlayerData::interruptcallback, addr(name)); }
};

// The guard dash's procedure: a guard with its chip damage, no guard act; the chip of a BK left at 1
// is the finishing knock-down. Without the procedure the same guard is the common standing guard.
TEST(BKChecks, GuardDashGuardsWithChipDamage) {
  {
    colli f;
    f.enter(0, 0x8E);
    f.procedure(0, "BKGuardDash");
    f.c.st(f.player(0), CharacterWork::guardflags, uint16_t(0x201));
    f.hit(0, kBoth | kChips, 0, 20);
    const uint32_t seed = f.c.ld_u32(core_addr(f.c, brc_sym_RandomSeed));
    PlayerColliCheck(f.c, f.player(0));
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::actno), 0x8E) << "no guard act";
    EXPECT_EQ(f.health(0), bk_fight::kFullHealth - 20);
    EXPECT_EQ(char_kit::char_fight::seed_steps(seed, f.c.ld_u32(core_addr(f.c, brc_sym_RandomSeed))), 1)
        << "the guard's voice chance, drawn once";
  }
  {
    colli f;
    f.enter(0, 0x8E);
    f.c.st(f.player(0), CharacterWork::guardflags, uint16_t(0x201));
    f.hit(0, kBoth | kChips, 0, 20);
    PlayerColliCheck(f.c, f.player(0));
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::actno), 54) << "the common guard";
  }
  {
    colli f;
    f.enter(0, 0x8E);
    f.procedure(0, "BKGuardDash");
    f.c.st(f.player(0), CharacterWork::guardflags, uint16_t(0x201));
    f.c.st(f.player(0), CharacterWork::vital, int16_t(1));
    f.hit(0, kBoth | kChips, 0, 20);
    PlayerColliCheck(f.c, f.player(0));
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::actword), 0x410031) << "the finishing knock-down";
  }
}

// HW3's procedure (its window is guard bit 0x400): guarded for free, the faint value of BK's damage
// record 0, the attack's bits 0x40000 and 0x80000 gone, no hit stop.
TEST(BKChecks, HW3GuardsForFree) {
  colli f;
  f.enter(0, 0x56);
  f.procedure(0, "BKGuardHW3");
  f.c.st(f.player(0), CharacterWork::guardflags, uint16_t(0x400));
  f.c.st(f.record(0), HitParam::faint, int16_t(16));
  f.hit(0, kBoth | kChips | 0xC0000, 2, 20);
  PlayerColliCheck(f.c, f.player(0));
  EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::actno), 0x56);
  EXPECT_EQ(f.health(0), bk_fight::kFullHealth);
  EXPECT_EQ(f.c.ld(f.record(0), HitParam::faint), 0);
  EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::hitrec.at(0)), kBoth | kChips);
  EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::hitstop), 0);
}

// Each seal procedure, as the struck side's damage interrupt, sets its byte to 240 (again, not added,
// on a second hit) and lets the hit go on.
TEST(BKChecks, SealsSetTheirByteAndTheHitGoesOn) {
  const struct {
    const char* name;
    PlayerData::field<uint8_t> byte;
    int16_t damage;  // what the sealing hit itself took
  } seals[] = {
      {"BKDamInt_JumpSeal", PlayerData::nojump, 20},
      {"BKDamInt_ArtsSeal", PlayerData::nocommand, 20},
      {"BKDamInt_AtkDown", PlayerData::halfdamage, 20},
      {"BKDamInt_DefDown", PlayerData::dmgup, 30},  // sealed before its damage: already x1.5
  };
  for (const auto& [name, byte, damage] : seals) {
    colli f;
    f.c.st(f.record(1), HitParam::damint, f.addr(name));
    f.hit(1, kBoth, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.c.ld(f.data(1), byte), 240) << name;
    EXPECT_EQ(f.health(1), bk_fight::kFullHealth - damage) << name;
    f.c.st(f.data(1), byte, uint8_t(100));
    f.hit(1, kBoth, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.c.ld(f.data(1), byte), 240) << name << ": set again";
    for (auto other : {PlayerData::nojump, PlayerData::nocommand, PlayerData::halfdamage, PlayerData::dmgup})
      if (other.off != byte.off) {
        EXPECT_EQ(f.c.ld(f.data(1), other), 0) << name;
      }
  }
}

// The arts seal lasts 480 fields of the real count-down (odd fields only); meanwhile the sealed BK's
// specials are not tried.
TEST(BKChecks, TheArtsSealLasts480Fields) {
  colli f;
  f.c.st(f.record(1), HitParam::damint, f.addr("BKDamInt_ArtsSeal"));
  f.hit(1, kBoth, 0, 20);
  PlayerColliCheck(f.c, f.player(1));
  f.enter(1, 0);
  const auto dash = [&] {
    f.pad_motions(1, {GyakuYoga(f.c)});
    f.buttons(1, kKick);
  };
  EXPECT_EQ(f.check_rows(1, via::SPECIAL, {dash}), std::vector<check_result>{kNothing});
  f.keys(1, 0);
  f.pad_motions(1, {});
  uint32_t fields = 0;
  while (f.c.ld(f.data(1), PlayerData::nocommand) != 0 && fields < 1000) {
    f.c.st_u32(core_addr(f.c, brc_sym_field_counter), fields);
    f.field();
    ++fields;
  }
  EXPECT_EQ(fields, 480u);
  EXPECT_EQ(f.check_rows(1, via::SPECIAL, {dash}), (std::vector<check_result>{{1, 0x208008E, false, 0}}));
}

}  // namespace bk_checks_test

// The act families' shapes, played by a test character's named acts through the characters' kit.
#include "game/chars/act_common.h"

#include <gtest/gtest.h>

#include "game/chars/char_kit.h"
#include "game/modes/training.h"

namespace act_common_test {

using char_kit::char_fight;

constexpr uint16_t kId = 13;  // an id the players' pass keeps no per-character upkeep for

// Acts 0, 1, 0x77 and 127 map here, so a trace shows exactly when a shape hands over to stand or
// to its `next`.
void TCAct_Stand(Core& c, uint32_t w) { SetChangeFrameAnime(c, w, 0); }
// Each test act wraps one shape with fixed animation numbers; the tests register those animations
// with matching lengths.
void TCAct_EntryA_1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_pose(c, w, 119);
}
void TCAct_EntryA_2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_end(c, w, 120);
}
void TCAct_WinA(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_win(c, w, 195);
}
void TCAct_Lose(Core& c, uint32_t w) { act_lose(c, w); }
void TCAct_LongHair1(Core& c, uint32_t w) { act_long_hair(c, w, 80, taunt_kind::EXCITE); }
void TCAct_LongHair3(Core& c, uint32_t w) { act_long_hair(c, w, 82, taunt_kind::RESPECT); }
void TCAct_DA1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_guard_special(c, w, 99);
}
void TCAct_Throw(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_throw(c, w, 86, 0x77);
}
void TCAct_OVERKILLMODE(Core& c, uint32_t w) {
  act_prelude(c, w, true);
  act_overkill_mode(c, w, 123, 0);
}
void TCAct_ITIGEKI_L2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_itigeki_lead_in(c, w, 124, 126);
}
void TCAct_ITIGEKI(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_itigeki(c, w, 126, 1, 127);
}
void TCAct_HW2(Core& c, uint32_t w) {
  act_prelude(c, w, true);
  act_phase_ground(c, w, 100, 0x30065);
}
void TCAct_HW2_Jump(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_phase_rise(c, w, 101, 0x30066, -500);
}
void TCAct_HW2_Drop(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_phase_drop(c, w, 102, 0x30067);
}
void TCAct_HW2_Land(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_phase_land(c, w, 103);
}

// Registered as ActFn under their names; tc_fight's `acts` binds act numbers to these names.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, TCAct_Stand, 0),      CORE_FN_AS(ActFn, TCAct_EntryA_1, 0),   CORE_FN_AS(ActFn, TCAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, TCAct_WinA, 0),       CORE_FN_AS(ActFn, TCAct_Lose, 0),       CORE_FN_AS(ActFn, TCAct_LongHair1, 0),
    CORE_FN_AS(ActFn, TCAct_LongHair3, 0),  CORE_FN_AS(ActFn, TCAct_DA1, 0),        CORE_FN_AS(ActFn, TCAct_Throw, 0),
    CORE_FN_AS(ActFn, TCAct_OVERKILLMODE, 0), CORE_FN_AS(ActFn, TCAct_ITIGEKI_L2, 0), CORE_FN_AS(ActFn, TCAct_ITIGEKI, 0),
    CORE_FN_AS(ActFn, TCAct_HW2, 0),        CORE_FN_AS(ActFn, TCAct_HW2_Jump, 0),   CORE_FN_AS(ActFn, TCAct_HW2_Drop, 0),
    CORE_FN_AS(ActFn, TCAct_HW2_Land, 0),
};

// Side 0 becomes the test character kId, with this function table; `tension` is the starting gauge
// passed into its setup.
struct tc_fight : char_fight {
  // Initialised from the base's player(0), so it names side 0's player work.
  uint32_t w = player(0);
  explicit tc_fight(int16_t tension = 0) {
    as_character(0, kId, 0, 0, {"TC", kFunctions}, {false, tension, 0});
    // 0x77 and 127 are the `next` acts of the throw and the kill, mapped to stand so their arrival
    // shows in the act column.
    acts(0, {{0, "TCAct_Stand"}, {1, "TCAct_Stand"}, {0x40, "TCAct_EntryA_1"}, {0x41, "TCAct_EntryA_2"},
             {0x42, "TCAct_WinA"}, {0x43, "TCAct_Lose"}, {0x50, "TCAct_LongHair1"}, {0x52, "TCAct_LongHair3"},
             {99, "TCAct_DA1"}, {0x76, "TCAct_Throw"}, {0x77, "TCAct_Stand"}, {123, "TCAct_OVERKILLMODE"},
             {124, "TCAct_ITIGEKI_L2"}, {126, "TCAct_ITIGEKI"}, {127, "TCAct_Stand"}, {0x64, "TCAct_HW2"},
             {0x65, "TCAct_HW2_Jump"}, {0x66, "TCAct_HW2_Drop"}, {0x67, "TCAct_HW2_Land"}});
  }
  // The values of one column over n fields of side 0 from act `act`.
  std::vector<int64_t> run(int32_t act, uint32_t n, const std::string& column) {
    // Enters the act first, so the first row is the act's first field.
    enter(0, act);
    return act_trace(w, n, {column})[column];
  }
  // The darkening bits of SetAnten show up in this word.
  uint32_t flag_word() const { return c.ld(brc_sym_g_info, GameInfo::flag_word); }
};

// Masks each traced value, so a test compares only the bits it is about.
std::vector<int64_t> bits(const std::vector<int64_t>& v, int64_t mask) {
  std::vector<int64_t> out;
  for (int64_t x : v) out.push_back(x & mask);
  return out;
}

TEST(ActCommon, EntryPosesHoldAndTheSecondHalfStands) {
  tc_fight f;
  f.anime(0, 119, {{2}});
  f.anime(0, 120, {{2}});
  // The entry pose never ends by itself.
  EXPECT_EQ(f.run(0x40, 6, "act"), (std::vector<int64_t>{0x40, 0x40, 0x40, 0x40, 0x40, 0x40}));
  // The second half stands after its two fields: rows 2 and 3 read act 0.
  EXPECT_EQ(f.run(0x41, 4, "act"), (std::vector<int64_t>{0x41, 0x41, 0, 0}));
}

TEST(ActCommon, WinAndLoseEndInTheDemoEnd) {
  tc_fight f;
  f.anime(0, 195, {{3}});
  // Win drawing bits plus the fade: act_win must clear the former and keep the latter.
  f.c.st(f.w, CharacterWork::drawflags, DRAW_WIN_BITS | DRAW_FADE_COLOUR);
  f.c.st(f.data(0), PlayerData::highlight, uint8_t(10));  // the fade outlasts the trace
  f.c.st(f.data(0), PlayerData::faint, int16_t(40));
  const char_kit::trace tr = [&] {
    f.enter(0, 0x42);
    return f.act_trace(f.w, 4, {"status", "act", "mask"});
  }();
  // STATUS_WIN from the first field; the demo end from the third field of the three-field
  // animation.
  EXPECT_EQ(bits(tr["status"], STATUS_WIN | STATUS_DEMO_END),
            (std::vector<int64_t>{STATUS_WIN, STATUS_WIN, STATUS_WIN | STATUS_DEMO_END, STATUS_WIN | STATUS_DEMO_END}));
  EXPECT_EQ(tr["act"], (std::vector<int64_t>{0x42, 0x42, 0x42, 0x42})) << "a win pose never leaves by itself";
  EXPECT_EQ(tr["mask"][0], CANCEL_BUSY);
  // Only the fade bit is left of the drawing flags.
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::drawflags), DRAW_FADE_COLOUR);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::faint), 0);

  // The loss plays the animation of its own act number.
  f.anime(0, 0x43, {{2}});
  f.enter(0, 0x43);
  const char_kit::trace lose = f.act_trace(f.w, 3, {"anime", "status"});
  EXPECT_EQ(lose["anime"], (std::vector<int64_t>{0x43, 0x43, 0x43}));
  // The demo end from the second field of the two-field animation.
  EXPECT_EQ(bits(lose["status"], STATUS_DEMO_END), (std::vector<int64_t>{0, STATUS_DEMO_END, STATUS_DEMO_END}));
}

TEST(ActCommon, TauntsAreBusyForTheirFieldsAndOnlyTheExciteOnePaysTension) {
  struct taunt_case {
    int32_t act;
    int64_t busy_fields;
    bool tension;
  };
  // The excite form is busy for 60 fields and pays tension; the respect form is busy for 16 and
  // pays none.
  for (const taunt_case& k : {taunt_case{0x50, 60, true}, {0x52, 16, false}}) {
    SCOPED_TRACE(k.act);
    tc_fight f;
    // A 70-field animation outlasts both busy windows, so the mask change comes from the busy
    // count, not from the animation's end.
    f.anime(0, int16_t(k.act == 0x50 ? 80 : 82), {{70}});
    // Set beforehand so the test can check it is gone after the first field.
    f.status(0, STATUS_CROUCH_TOO);
    f.enter(0, k.act);
    // The taunt's tension goes to the other side.
    const int16_t before = f.c.ld(f.data(1), PlayerData::tension);
    const char_kit::trace first = f.act_trace(f.w, 1, {"mask", "status"});
    const int16_t paid = f.c.ld(f.data(1), PlayerData::tension);
    // `rest` starts one field after `first`, so rest[i] is field i+1 counted from 0.
    const char_kit::trace rest = f.act_trace(f.w, uint32_t(k.busy_fields), {"mask"});
    EXPECT_EQ(first["mask"][0], CANCEL_BUSY);
    EXPECT_EQ(first["status"][0] & STATUS_CROUCH_TOO, 0);
    const std::vector<int64_t> mask = rest["mask"];
    // For the excite form, mask[58] is field 59, still busy, and mask[59] is field 60, free.
    EXPECT_EQ(mask[size_t(k.busy_fields - 2)], CANCEL_BUSY) << "field " << k.busy_fields - 1;
    EXPECT_EQ(mask[size_t(k.busy_fields - 1)], CANCEL_FREE) << "field " << k.busy_fields;
    EXPECT_EQ(paid > before, k.tension) << "paid on the first field";
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::tension), paid) << "and only then";
  }
}

TEST(ActCommon, TheGuardSpecialFadesForFiveFieldsAndPaysHalfTheGauge) {
  // A full 10000 gauge; half of it, 5000, is paid.
  tc_fight f(10000);
  f.acts_only = true;  // the act's own marks: the field's upkeep clears the fade and counts the penalty down
  f.anime(0, 99, {{10}});
  f.status(0, STATUS_CROUCH);
  f.enter(0, 99);
  const char_kit::trace tr = f.act_trace(f.w, 7, {"tension", "status", "drawflags"});
  // Rows 0-4 have `acttime` 0..4, below kGuardSpecialFadeFields, so the fade is on; rows 5 and 6
  // are off.
  EXPECT_EQ(bits(tr["drawflags"], DRAW_FADE_COLOUR), (std::vector<int64_t>{DRAW_FADE_COLOUR, DRAW_FADE_COLOUR, DRAW_FADE_COLOUR,
                                                                      DRAW_FADE_COLOUR, DRAW_FADE_COLOUR, 0, 0}));
  EXPECT_EQ(tr["tension"][0], 5000);
  EXPECT_EQ(tr["tension"][6], 5000);
  EXPECT_EQ(tr["status"][0] & STATUS_CROUCH, 0);
  // The penalty charged with the payment still reads at least 240 after seven fields.
  EXPECT_GE(f.c.ld(f.data(0), PlayerData::tpenalty), 240);
}

TEST(ActCommon, AThrowCannotAttackAgainAndGoesOnToItsNext) {
  tc_fight f;
  f.anime(0, 86, {{2}});
  f.status(0, STATUS_CROUCH);
  f.enter(0, 0x76);
  const char_kit::trace tr = f.act_trace(f.w, 3, {"act", "status"});
  // Row 0 already has no-attack set and crouch cleared.
  EXPECT_EQ(bits(tr["status"], STATUS_NO_ATTACK | STATUS_CROUCH)[0], STATUS_NO_ATTACK);
  // The two-field animation ends, and the third row is `next`, 0x77.
  EXPECT_EQ(tr["act"], (std::vector<int64_t>{0x76, 0x76, 0x77}));
}

TEST(ActCommon, TheInstantKillsActs) {
  tc_fight f(3000);
  // Training mode, so the kill writes the training record's mark.
  f.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_TRAINING);
  for (int16_t a : {123, 124, 126}) f.anime(0, a, {{2}});

  f.enter(0, 123);
  // The mode act stands at its end: row 2 reads act 0.
  EXPECT_EQ(f.act_trace(f.w, 3, {"act"})["act"], (std::vector<int64_t>{123, 123, 0}));
  EXPECT_EQ(f.flag_word() & 0x11u, 0x10u) << "the mode act darkens with 0x10";

  // The flag word is cleared between acts, so each act's darkening is seen on its own.
  f.c.st(brc_sym_g_info, GameInfo::flag_word, 0u);
  f.enter(0, 124);
  const char_kit::trace lead = f.act_trace(f.w, 3, {"act", "tension"});
  EXPECT_EQ(lead["tension"][0], 0) << "the gauge emptied and locked on the first field (the field's tension step sees the lock)";
  EXPECT_NE(f.c.ld(f.data(0), PlayerData::moveflags) & TENSION_LOCKED, 0);
  // The lead-in goes on to its `next`, 126, once its two fields end.
  EXPECT_EQ(lead["act"][2], 126);
  EXPECT_EQ(f.flag_word() & 0x10u, 0x10u);

  f.c.st(brc_sym_g_info, GameInfo::flag_word, 0u);
  // Preset to 1 so the test can see the kill overwrite it with 2.
  f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1));
  f.enter(0, 126);
  const char_kit::trace kill = f.act_trace(f.w, 3, {"act"});
  // The kill goes on to its `next`, 127, after its two fields.
  EXPECT_EQ(kill["act"], (std::vector<int64_t>{126, 126, 127}));
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
  EXPECT_EQ(f.c.ld(char_fight::kTraining, TrainingInfo::byte_06), 1) << "training marks the kill";
  EXPECT_EQ(f.flag_word() & 0x11u, 0x1u) << "this kill darkens with 0x1";
}

TEST(ActCommon, AKillOutsideTrainingLeavesTheTrainingRecord) {
  // The default mode lacks GAME_MODE_TRAINING, so `byte_06` stays 0 while the mode still becomes 2
  // on the first field.
  tc_fight f;
  f.anime(0, 126, {{2}});
  f.enter(0, 126);
  f.act_trace(f.w, 1, {"act"});
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
  EXPECT_EQ(f.c.ld(char_fight::kTraining, TrainingInfo::byte_06), 0);
}

TEST(ActCommon, ThePhasesOfASpecialChainToTheCrouch) {
  tc_fight f;
  f.anime(0, 100, {{2}});
  // A 40-field rise, so the rise is left because of the y speed and not because its animation
  // ended.
  f.anime(0, 101, {{40}});
  f.anime(0, 103, {{2}});
  f.enter(0, 0x64);
  f.keys(0, KEY_DOWN);  // held, so the crouch the landing ends in is kept
  // The y speed starts at -900 and moves by a gravity of 100 per field, until the rise sees -500
  // or more.
  f.speed(0, 0, -900);
  f.c.st(f.w, CharacterWork::gravity, 100);
  const char_kit::trace tr = f.act_trace(f.w, 30, {"act", "yspeed", "y"});
  const std::vector<int64_t> acts = tr["act"];
  // The ground phase ends after its animation; the rise sees -500 and asks for the drop.
  std::vector<int64_t> order;
  // Consecutive repeats are collapsed, giving the order of acts: ground, rise, drop, landing, then
  // crouch (act 1).
  for (int64_t a : acts)
    if (order.empty() || order.back() != a) order.push_back(a);
  EXPECT_EQ(order, (std::vector<int64_t>{0x64, 0x65, 0x66, 0x67, 1}));
  const size_t drop = size_t(std::find(acts.begin(), acts.end(), 0x66) - acts.begin());
  // A row holds the speed after the field's move, which the next field's act sees.
  EXPECT_GE(tr["yspeed"][drop - 2], -500) << "asked for on the field the rise saw -500";
  EXPECT_LT(tr["yspeed"][drop - 3], -500) << "and not before";
  const size_t land = size_t(std::find(acts.begin(), acts.end(), 0x67) - acts.begin());
  // The landing's first row has y back at 0.
  EXPECT_EQ(tr["y"][land], 0);
}

}  // namespace act_common_test

// Screen fades, proved by the value each field hands to the colour state and the words they leave.
#include "game/draw/fades.h"

#include <gtest/gtest.h>

#include <bit>

#include "game/draw/colour_state.h"
#include "game/draw/rows/fades.h"
#include "game/runtime/symbols.h"
#include "testing/core_kit.h"

namespace fades_test {

constexpr uint32_t kOne = 0x3F800000u, kZero = 0;
constexpr uint32_t kNone = 0x7FC0DEADu;  // a word no fade hands over

class Fades : public ::testing::Test {
 protected:
  void SetUp() override {
    fade = t.place(brc_sym_FadeState);
    colour = t.place(brc_sym_ColorState);
    FadeInit(c);
    handed();
  }
  // The fade value last handed to the colour state, or kNone when none was since the last look.
  uint32_t handed() {
    const uint32_t v = c.ld(colour, ColorState::fade_value).bits;
    c.st(colour, ColorState::fade_value, ee_f32{kNone});
    return v;
  }
  int32_t state() { return c.ld_s32(brc_sym_FadeMode); }
  uint32_t value() { return c.ld(fade, FadeState::value).bits; }
  int32_t end_flag() { return c.ld(fade, FadeState::end_flag); }
  // One field: the value the step returns must be the one it gave the colour state.
  uint32_t step() {
    handed();
    const uint32_t v = FadeExecute(c).bits;
    EXPECT_EQ(handed(), v);
    return v;
  }

  brc_test::test_core t;
  Core& c = t.c;
  uint32_t fade = 0, colour = 0;
};

TEST_F(Fades, AfterInitEveryFieldIsFullBrightness) {
  EXPECT_EQ(state(), FADE_NONE);
  EXPECT_EQ(value(), kOne);
  EXPECT_EQ(c.ld(fade, FadeState::length), 60);
  EXPECT_EQ(c.ld(fade, FadeState::end_command), 1);
  EXPECT_EQ(c.ld(fade, FadeState::cockpit), 0);
  EXPECT_EQ(end_flag(), 1);
  for (int f = 0; f < 3; ++f) EXPECT_EQ(step(), kOne);
}

// A 60-field fade-out, the value falling by 1/60 a field (as a single widened to a double each
// time), with the end command on and off.
TEST_F(Fades, SixtyFieldFadeOut) {
  for (int32_t end_command : {1, 0}) {
    FadeInit(c);
    SetFadeEndCommand(c, end_command);
    c.st(fade, FadeState::cockpit, 1);
    Rq_Fadeout(c);
    EXPECT_EQ(c.ld(fade, FadeState::cockpit), 0);
    EXPECT_EQ(end_flag(), 0);
    float model = 1.0f;
    int field = 0;
    for (;;) {
      ++field;
      ASSERT_LE(field, 70);
      model = float(double(model) - 1.0 / 60.0);
      const uint32_t v = step();
      if (double(model) <= 0.0) break;
      ASSERT_EQ(v, std::bit_cast<uint32_t>(model)) << "field " << field;
      ASSERT_EQ(end_flag(), 0);
      ASSERT_EQ(state(), FADE_OUT);
    }
    EXPECT_GE(field, 60);
    EXPECT_LE(field, 61);
    EXPECT_EQ(end_flag(), 1);
    if (end_command) {
      EXPECT_EQ(state(), FADE_NONE);
      EXPECT_EQ(value(), kOne) << "full brightness in the field the fade ends";
      EXPECT_EQ(step(), kOne);
    } else {
      EXPECT_EQ(state(), FADE_OUT);
      EXPECT_EQ(value(), kZero);
      for (int f = 0; f < 3; ++f) {
        c.st(fade, FadeState::end_flag, 0);
        EXPECT_EQ(step(), kZero) << "held black";
        EXPECT_EQ(end_flag(), 1) << "and ended again";
        EXPECT_EQ(state(), FADE_OUT);
      }
    }
  }
}

TEST_F(Fades, AFadeInWithoutTheEndCommandStaysInAtFullBrightness) {
  SetFadeEndCommand(c, 0);
  SetFadeSpeed(c, 4);
  Rq_Fadein(c);
  EXPECT_EQ(handed(), kZero);
  const uint32_t want[] = {0x3E800000u, 0x3F000000u, 0x3F400000u, kOne, kOne};
  for (uint32_t w : want) EXPECT_EQ(step(), w);
  EXPECT_EQ(state(), FADE_IN);
  EXPECT_EQ(end_flag(), 1);
}

TEST_F(Fades, SetFadeValTakesEffectAtTheNextStep) {
  SetFadeVal(c, 50);
  EXPECT_EQ(value(), 0x3F000000u);
  EXPECT_EQ(GetFadeVal(c), 127);
  EXPECT_EQ(handed(), kNone);
  EXPECT_EQ(step(), kOne) << "no fade: full brightness";
  SetFadeVal(c, 50);
  SetFadeFlag(c);
  SetFadeSpeed(c, 60);
  EXPECT_EQ(step(), std::bit_cast<uint32_t>(float(0.5 + 1.0 / 60.0))) << "rising from 0.5";
  SetFadeVal(c, 100);
  EXPECT_EQ(GetFadeVal(c), 255);
  SetFadeVal(c, 33);
  EXPECT_EQ(value(), std::bit_cast<uint32_t>(float(33.0 / 100.0)));
}

TEST_F(Fades, FadeoutExecuteOnlyReappliesTheValue) {
  SetFadeVal(c, 50);
  EXPECT_EQ(FadeoutExecute(c).bits, kOne) << "no fade: full brightness";
  EXPECT_EQ(handed(), kOne);
  Rq_Fadeout(c);
  SetFadeVal(c, 25);
  handed();
  EXPECT_EQ(FadeoutExecute(c).bits, 0x3E800000u);
  EXPECT_EQ(handed(), 0x3E800000u);
  EXPECT_EQ(FadeoutExecute(c).bits, 0x3E800000u) << "no step";
  EXPECT_EQ(handed(), 0x3E800000u);
}

// A length of 0 divides by zero into an infinite step: the fade ends in its first field. A negative
// length steps the wrong way and never ends.
TEST_F(Fades, LengthsOfZeroAndBelow) {
  SetFadeSpeed(c, 0);
  Rq_Fadeout(c);
  EXPECT_EQ(step(), kOne);
  EXPECT_EQ(end_flag(), 1);
  EXPECT_EQ(state(), FADE_NONE);
  SetFadeSpeed(c, -1);
  Rq_Fadein(c);
  EXPECT_EQ(step(), 0xBF800000u);
  EXPECT_EQ(step(), 0xC0000000u);
  EXPECT_EQ(end_flag(), 0);
}

TEST_F(Fades, FadeColourScalesTheChannelsByTheCurrentGrey) {
  struct colour_case {
    uint32_t current, in, out;
  };
  const colour_case cases[] = {
      {0x00808080, 0x80FF8040, 0x80804020},
      {0x12345680, 0x80FF8040, 0x80804020},  // the grey is the low byte alone
      {0x000000FF, 0xFF123456, 0xFF123456},
      {0x00000000, 0x7FFFFFFF, 0x7F000000},
  };
  for (const colour_case& k : cases) {
    c.st(colour, ColorState::current, k.current);
    EXPECT_EQ(gStripGetFadeColor(c, k.in), k.out) << std::hex << k.current << " " << k.in;
  }
}

}  // namespace fades_test

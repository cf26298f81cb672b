// The banner line: the letters' flight, the blink and the gathering field by field, read from the
// letters' records and the common alpha, and the letters it draws.
#include "game/menus/banner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/draw/textures.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/banner.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace banner_test {

constexpr uint32_t kFontPicture = 0x1900000;  // the letter font: 128 x 64
constexpr int32_t kFontSlot = 60;

ee_f32 f(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return ee_f32{b};
}
float host(ee_f32 v) {
  float r;
  std::memcpy(&r, &v.bits, 4);
  return r;
}

struct banner {
  menu_kit::menu_core m;
  Core& c = m.c;
  banner() {
    draw_kit::plain_image(c, kFontPicture, 7, 6);
    PXF_Entry(c, kFontPicture, kFontSlot, -1, 0);
    c.st(brc_sym_userinfo, UserInfo::margin.at(0), 22);
    c.st(brc_sym_userinfo, UserInfo::margin.at(1), -22);
  }
  uint32_t letter(uint32_t k) { return StrLoopLetters::letter.at(k).in(core_addr(c, brc_sym_StrLoop)); }
  ee_f32 x(uint32_t k) { return c.ld(letter(k), StrLoopChr::x); }
  int32_t state(uint32_t k) { return c.ld(letter(k), StrLoopChr::state); }
  int32_t mode() { return c.ld_s32(core_addr(c, brc_sym_StrLoopMode)); }
  ee_f32 alpha() { return c.ld_f32(core_addr(c, brc_sym_StrLoopAlpha)); }
  void field(int32_t t) {
    m.clear_list();
    strloop(c, t);
  }
};

// One letter as the banner's table gives it.
struct letter_row {
  uint32_t k;
  int32_t side, target, start;
};
constexpr letter_row kWatched[] = {
    {0, 0, 146, 10}, {12, 0, 314, 56}, {13, 0, 326, 60}, {22, 1, 446, 0}, {25, 1, 494, 42}};

// Where a letter stands after field t's flight: n = t - start + 1 moves of its speed (target / 40,
// or (640 - target) / 40, rounded to single) by the EE adder from -16 or 640.
ee_f32 flown(const letter_row& l, int32_t n) {
  const float way = l.side == 0 ? float(l.target) : 640.0f - float(l.target);
  const ee_f32 speed = f(float(double(way) / 40.0));
  ee_f32 x = l.side == 0 ? f(-16) : f(640);
  for (int32_t i = 0; i < n; ++i) x = l.side == 0 ? x + speed : x - speed;
  return x;
}

// A gathering step towards 312: a twentieth of the distance, in double, rounded to single, by the EE
// adder.
ee_f32 gathered(ee_f32 x, int32_t target) {
  if (target <= 312) return x + f(float((312.0 - double(host(x))) / 20.0));
  return x - f(float((double(host(x)) - 312.0) / 20.0));
}

// Every field to 152: each watched letter waits at its side, flies 40 fields, lands on its place
// (the right ones' adds alone stop a hair short of it, the left ones' 16 short) and stays there
// through the blink; the mode turns to the blink after field 100, when the last E has landed.
TEST(Banner, LettersFlyInLandOnTheirPlacesAndTheModeFollows) {
  banner b;
  EXPECT_EQ(host(flown(kWatched[3], 40)), 445.99896f) << "the G's 40 adds stop short of 446";
  EXPECT_EQ(host(flown(kWatched[4], 40)), 493.99902f) << "the W's 40 adds stop short of 494";
  EXPECT_NEAR(host(flown(kWatched[0], 40)), 130.0f, 1e-3f) << "a left letter's 40 adds end 16 short";
  for (int32_t t = 0; t <= 152; ++t) {
    b.field(t);
    for (const letter_row& l : kWatched) {
      const int32_t n = t - l.start + 1;
      const bool landed = n > 40;
      const ee_f32 want = landed ? f(float(l.target)) : n <= 0 ? flown(l, 0) : flown(l, n);
      EXPECT_EQ(b.x(l.k).bits, want.bits) << "letter " << l.k << " field " << t << " x " << host(b.x(l.k));
      EXPECT_EQ(b.state(l.k), landed ? BANNER_PLACED : BANNER_FLYING) << "letter " << l.k << " field " << t;
    }
    EXPECT_EQ(b.mode(), t >= 100 ? BANNER_MODE_BLINK : BANNER_MODE_FLY_IN) << t;
    if (t <= 120) { EXPECT_EQ(b.alpha().bits, EE_F32_ONE.bits) << "before field 121 the alpha stays 1: " << t; }
  }
}

// The common alpha, 26 EE additions a field: down over 121-139, up over 140-151 through 1.0 to about
// 1.05, unchanged at 152, back to 1.0 at 153, when every letter starts gathering.
TEST(Banner, AlphaBlinksThroughOneAndTheLettersTurnToGather) {
  banner b;
  for (int32_t t = 0; t <= 120; ++t) b.field(t);
  ee_f32 want = EE_F32_ONE;
  std::vector<uint32_t> seen;
  for (int32_t t = 121; t <= 154; ++t) {
    for (int32_t k = 0; k < 26; ++k) {
      if (t >= 121 && t <= 139) want = want + ee_f32{0xBAFC0FC1u};
      if (t >= 140 && t <= 151) want = want + ee_f32{0x3B520D21u};
      if (t >= 153) want = EE_F32_ONE;
    }
    b.field(t);
    EXPECT_EQ(b.alpha().bits, want.bits) << t << ": " << host(b.alpha());
    if (t >= 148 && t <= 153) seen.push_back(b.alpha().bits);
    if (t == 139) { EXPECT_NEAR(host(b.alpha()), 0.0499964f, 1e-7f); }
    if (t == 151 || t == 152) { EXPECT_NEAR(host(b.alpha()), 1.0499933f, 1e-7f); }
    EXPECT_EQ(b.state(0), t >= 153 ? BANNER_GATHERING : BANNER_PLACED) << t;
    EXPECT_EQ(b.mode(), t >= 153 ? BANNER_MODE_GATHER : BANNER_MODE_BLINK) << t;
  }
  // Field 151 crosses 1.0.
  EXPECT_LT(host(ee_f32{seen[0]}), 1.0f);
  EXPECT_GT(host(ee_f32{seen[3]}), 1.0f);
  b.field(155);
  const auto drawn = draw_trace::sprites(b.c, kFontSlot);
  ASSERT_EQ(drawn.size(), 52u);
}

// From field 154 each letter closes a twentieth of its gap to 312, from the side its place lies on
// (the N and the E from the left land right of 312 and gather from above); none arrives before the
// stage screen stops calling at 299. Run on, the N arrives, the W settles at 311.99942 without
// arriving, so the whole line never gathers and the mode stays 2.
TEST(Banner, LettersGatherTowardsTheCentreAndTheLineNeverCompletes) {
  banner b;
  for (int32_t t = 0; t <= 153; ++t) b.field(t);
  ee_f32 want[5];
  for (uint32_t i = 0; i < 5; ++i) want[i] = f(float(kWatched[i].target));
  bool n_arrived = false;
  for (int32_t t = 154; t <= 700; ++t) {
    b.field(t);
    for (uint32_t i = 0; i < 5; ++i) {
      const letter_row& l = kWatched[i];
      if (want[i].bits == f(312).bits) continue;
      want[i] = gathered(want[i], l.target);
      const bool arrived = l.target <= 312 ? want[i] >= f(312) : want[i] <= f(312);
      if (arrived) want[i] = f(312);
      EXPECT_EQ(b.x(l.k).bits, want[i].bits) << "letter " << l.k << " field " << t << " x " << host(b.x(l.k));
      EXPECT_EQ(b.state(l.k), arrived ? BANNER_GATHERED : BANNER_GATHERING) << "letter " << l.k << " field " << t;
      if (t <= 299) { EXPECT_FALSE(arrived) << "letter " << l.k << " arrived at " << t; }
      if (arrived && l.k == 12) n_arrived = true;
    }
    EXPECT_EQ(b.mode(), BANNER_MODE_GATHER) << t;
  }
  EXPECT_TRUE(n_arrived);
  EXPECT_EQ(b.state(12), BANNER_GATHERED);
  EXPECT_EQ(host(b.x(0)), 311.99942f) << "the W from below settles short of 312";
  EXPECT_EQ(b.state(0), BANNER_GATHERING);
  // A call with t = 0 starts the whole line again.
  b.field(0);
  EXPECT_EQ(b.mode(), BANNER_MODE_FLY_IN);
  EXPECT_EQ(b.x(0).bits, f(-16).bits);
  EXPECT_EQ(b.x(22).bits, flown(kWatched[3], 1).bits) << "the G moves on the starting call";
  EXPECT_EQ(host(b.alpha()), 1.0f);
}

// A field draws each letter twice, in text order, top line then bottom line: the letter's cell of
// the 128 x 64 font (eight to a row), its left edge at the letter's x, its bottom edge 20 below the
// top margin and 476 below the bottom margin, 16 x 16 at the banner's alpha.
TEST(Banner, DrawsEveryLetterOnBothLines) {
  banner b;
  b.c.st(brc_sym_userinfo, UserInfo::margin.at(0), 30);
  b.c.st(brc_sym_userinfo, UserInfo::margin.at(1), -10);
  for (int32_t t = 0; t <= 100; ++t) b.field(t);
  const auto drawn = draw_trace::sprites(b.c, kFontSlot);
  ASSERT_EQ(drawn.size(), 52u);
  const char* text = "WHEELOFFORTUNEREVOLVINGNOW";
  constexpr int32_t kTargets[26] = {146, 158, 170, 182, 194, 218, 230, 254, 266, 278, 290, 302, 314,
                                    326, 350, 362, 374, 386, 398, 410, 422, 434, 446, 470, 482, 494};
  for (uint32_t k = 0; k < 26; ++k) {
    const int32_t cell = text[k] - 'A';
    for (uint32_t line = 0; line < 2; ++line) {
      const draw_trace::prim& p = drawn[2 * k + line];
      EXPECT_EQ(p.x0(), float(kTargets[k])) << k;
      EXPECT_EQ(p.x1(), float(kTargets[k] + 16)) << k;
      EXPECT_EQ(p.y1(), line == 0 ? 50.0f : 466.0f) << k;
      EXPECT_EQ(p.y0(), p.y1() - 16) << k;
      float u0 = 1e9f, v0 = 1e9f, u1 = 0, v1 = 0;
      for (const draw_trace::vertex& v : p.v) {
        u0 = std::min(u0, v.u), v0 = std::min(v0, v.v), u1 = std::max(u1, v.u), v1 = std::max(v1, v.v);
      }
      EXPECT_EQ(u0, float(16 * (cell % 8))) << text[k];
      EXPECT_EQ(v0, float(16 * (cell / 8))) << text[k];
      EXPECT_EQ(u1 - u0, 16.0f) << text[k];
      EXPECT_EQ(v1 - v0, 16.0f) << text[k];
    }
  }
  // Each letter's pair lies deeper than the one before: 17.1, then 0.01 more (in double) a letter.
  EXPECT_EQ(drawn[0].depth, 17.1f);
  EXPECT_EQ(drawn[1].depth, 17.1f);
  EXPECT_EQ(drawn[2].depth, float(double(17.1f) + 0.01));
  EXPECT_GT(drawn[51].depth, drawn[49].depth);
}

// A code outside A-Z draws the A's cell; Z sits in row 3, column 1.
TEST(Banner, ACodeOutsideTheLettersDrawsTheA) {
  banner b;
  struct one {
    int32_t code;
    float u, v;
  };
  for (const one& o : {one{'[', 0, 0}, one{'3', 0, 0}, one{'a', 0, 0}, one{'Z', 16, 48}, one{'I', 0, 16}}) {
    b.m.clear_list();
    DispChar_st(b.c, o.code, f(100), f(200), f(5), EE_F32_ONE);
    const auto drawn = draw_trace::sprites(b.c, kFontSlot);
    ASSERT_EQ(drawn.size(), 1u) << o.code;
    float u0 = 1e9f, v0 = 1e9f;
    for (const draw_trace::vertex& v : drawn[0].v) u0 = std::min(u0, v.u), v0 = std::min(v0, v.v);
    EXPECT_EQ(u0, o.u) << char(o.code);
    EXPECT_EQ(v0, o.v) << char(o.code);
    EXPECT_EQ(drawn[0].x0(), 100.0f);
    EXPECT_EQ(drawn[0].y1(), 200.0f);
  }
}

}  // namespace banner_test

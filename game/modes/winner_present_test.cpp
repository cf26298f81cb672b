// The winner screen's presentation, continue offer, dial and refused-continue scene over the
// screens' kit, and the outcome paths through the states.
#include "game/modes/winner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/rows/round.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/menus/arcade.h"
#include "game/menus/game_over.h"
#include "game/menus/menu_core_kit.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/game_over.h"
#include "game/modes/rows/title.h"
#include "game/modes/rows/winner.h"
#include "game/modes/winner_kit.h"
#include "game/records/credit.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/runtime/ee_float.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace winner_present_test {

using screen_kit::field_record;
using winner_kit::kWork;
using winner_kit::outcome;

constexpr uint32_t kCircle = 0x20, kStart = 0x800, kTriangle = 0x10;

uint32_t bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}
// x += k as the game steps a single by a double constant: widened, added, rounded back once.
void step_by(float& x, double k) { x = float(double(x) + k); }

class WinnerPresent : public winner_kit::winner_test {
 protected:
  void open(outcome o, uint32_t mode = 1) {
    ASSERT_NO_FATAL_FAILURE(open_fight(o, mode));
    watch("title", core_addr(c(), brc_sym_TitleFlags));
    watch("track", core_addr(c(), brc_sym_BgmTrack));
    watch("flag", core_addr(c(), brc_sym_WinnerFlag));
    watch("cancel", core_addr(c(), brc_sym_CancelFlag));
  }
  uint32_t word(WinnerWork::field<ee_f32> f) { return c().ld(kWork, f).bits; }
  uint32_t dial() { return core_addr(c(), brc_sym_KoCountdown); }
  // Fields until the job step differs from `from` or the job changes (that field included).
  std::vector<field_record> while_step(int32_t from, uint32_t limit) {
    return run_until([from](const field_record& r) { return r.step != from || r.job != 42; }, limit);
  }
  // After the flag word is booked: the arcade side's stages all played, so the arcade's stand-in
  // answers 6 without entering an opponent.
  void last_stage_won() { c().st(brc_sym_g_info, GameInfo::byte_66.at(0), uint8_t(ARCADE_STAGES)); }
  std::vector<field_record> to_next_job_untraced(uint32_t limit) {
    trace_draws = false;
    return run_until([](const field_record& r) { return r.job != 42; }, limit);
  }
  // The distinct job steps a run went through.
  static std::vector<int32_t> steps(const std::vector<field_record>& fields) {
    std::vector<int32_t> out;
    for (const field_record& r : fields)
      if (out.empty() || out.back() != r.step) out.push_back(r.step);
    return out;
  }
};

// ---- The presentation's time-line ------------------------------------------------------------------

// What the time-line leaves after the field of frame n, worked from the table with host singles
// stepped in double (the bars, the bands, the slide, the lines, the fade).
struct timeline_model {
  float z = 0, w = 0, y = 0, x = 0, v = 1;
  float alpha[WINNER_LINES] = {}, lx[WINNER_LINES] = {}, ly[WINNER_LINES] = {};
  float s7x = 320, s9y = 960;
  ee_f32 s8{0x3F800000u};
  bool won = true;
  timeline_model() {
    for (uint32_t i = 0; i < WINNER_LINES; ++i) {
      const winner_kit::line_init l = winner_kit::initial_line(i);
      lx[i] = float(l.x);
      ly[i] = float(l.y);
    }
  }
  void field(int32_t n) {
    if (n <= 29) {
      step_by(z, 16.0);
      step_by(w, 8.5);
    } else {
      z = 480;
      w = 255;
    }
    if (n >= 31 && n <= 51) {
      step_by(alpha[3], 11.5909);
      step_by(alpha[5], 11.5909);
    }
    if (n >= 41 && n <= 69) step_by(alpha[2], 8.5);
    if (n >= 61 && n <= 79) step_by(alpha[4], 12.75);
    if (n >= 81) alpha[4] = alpha[5] = 255;
    if (n >= 61 && n <= 68) {
      step_by(alpha[6], 25.5);
      step_by(alpha[7], 25.5);
      step_by(lx[6], -37.25);
      step_by(lx[7], 66.0);
    }
    if (n >= 69) {
      lx[6] = 566;
      lx[7] = 308;
      alpha[6] = alpha[7] = 255;
    }
    if (n >= 71 && n <= 89) {
      step_by(alpha[0], 12.75);
      step_by(alpha[1], 12.75);
    }
    if (n >= 71 && n <= 90) {
      step_by(alpha[8], 12.75);
      step_by(alpha[9], 12.75);
      step_by(ly[8], -14.4);
      step_by(ly[9], 24.45);
    }
    if (n >= 91) {
      ly[8] = 328;
      ly[9] = 249;
      alpha[8] = alpha[9] = 255;
    }
    if (n >= 108 && n <= 119) step_by(y, 1.0 / 12);
    if (n >= 121 && n <= 136) {
      step_by(x, 33.75);
      s7x = x;
      s8 = ee_f32{bits(x)} / ee_f32{bits(540)};
    }
    if (n >= 136) {
      x = 540;
      s8 = EE_F32_ONE;
    }
    if (n >= 151 && n <= 180) step_by(s9y, -16.0);
    if (n >= 181) s9y = 480;
    if (n >= 463 && n <= 470 && won) step_by(v, -0.1);
  }
};

// Each field of the presentation against the table, from n 0 to 470 (the values the issue names among
// them: 0, 29, 30, 51, 61, 68, 69, 90, 91, 121, 136, 151, 181, 232, 463, 470); the comment box opens at
// 232; after 470 the natural end walks the states 2, 3 and 4 (the page sets the title's ranking bit)
// to Skip and the arcade's next job.
TEST_F(WinnerPresent, TheWinTimelineAndItsNaturalEnd) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::won));
  timeline_model m;
  trace_draws = false;
  for (int32_t n = 0; n <= 470; ++n) {
    trace_draws = n == 100 || n == 232;
    const field_record r = step();
    ASSERT_TRUE(r.trap.empty()) << r.trap;
    ASSERT_EQ(r.step, 1) << n;
    if (n == 0) {
      EXPECT_EQ(r.word("track"), 28) << "the winner music";
      EXPECT_EQ(r.word("flag"), WINNER_GOES_ON);
      last_stage_won();
    }
    m.field(n);
    SCOPED_TRACE(n);
    ASSERT_EQ(this->n(), n + 1);
    ASSERT_EQ(word(WinnerWork::bar), bits(m.z));
    ASSERT_EQ(word(WinnerWork::bar_alpha), bits(m.w));
    ASSERT_EQ(word(WinnerWork::band), bits(m.y));
    ASSERT_EQ(word(WinnerWork::slide), bits(m.x));
    ASSERT_EQ(word(WinnerWork::fade), bits(m.v));
    for (uint32_t i = 0; i < WINNER_LINES; ++i) {
      ASSERT_EQ(c().ld(line(i), WinnerLine::alpha).bits, bits(m.alpha[i])) << "line " << i;
      ASSERT_EQ(c().ld(line(i), WinnerLine::x).bits, bits(m.lx[i])) << "line " << i;
      ASSERT_EQ(c().ld(line(i), WinnerLine::y).bits, bits(m.ly[i])) << "line " << i;
    }
    ASSERT_EQ(c().ld(sprite(7), SpriteArg::x).bits, bits(m.s7x));
    ASSERT_EQ(c().ld(sprite(8), SpriteArg::size_x).bits, m.s8.bits);
    ASSERT_EQ(c().ld(sprite(9), SpriteArg::y).bits, bits(m.s9y));
    if (n == 100) {
      // The bars at full length in (143, 19, 20) with alpha 255, and line 4 opaque white.
      int32_t bars = 0, white = 0;
      for (const draw_trace::prim& p : r.prims) {
        if (p.slot != -1 || p.v.empty()) continue;
        if (p.v[0].rgba == rgb_conv2(0xFF8F1314u) && p.y0() == 0 && p.y1() == 480) ++bars;
        if (p.v[0].rgba == rgb_conv2(0xFFFFFFFFu)) ++white;
      }
      EXPECT_EQ(bars, 2);
      EXPECT_GE(white, 6) << "the lines at 255 so far";
    }
    if (n == 232) {
      EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CommentStep)), 1) << "the comment box opened";
    }
  }
  const auto rest = to_next_job_untraced(20);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.front().step, 4) << "2 and 3 pass on in the field after 470";
  const field_record& last = rest.back();
  EXPECT_EQ(last.job, 6) << "the arcade's next job";
  EXPECT_EQ(last.step, 5);
  EXPECT_EQ(last.word("title") & 0x2, 0x2) << "the natural end walks through the game-over state";
}

// After a lost fight the fade does not run at the end.
TEST_F(WinnerPresent, TheFadeFallsOnlyAfterAWin) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::lost));
  trace_draws = false;
  step();
  c().st(kWork, WinnerWork::n, 462);
  run(9);
  EXPECT_EQ(n(), 471);
  EXPECT_EQ(word(WinnerWork::fade), bits(1.0f));
}

// A button before 232 jumps to the comment box, the moving parts at their ends; the next fades out
// over 10 fields only from 237 (233 without a jump), then leaves for Skip after a win and for the
// continue offer after a loss.
TEST_F(WinnerPresent, AButtonJumpsToTheCommentAndTheNextFadesOut) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::won));
  trace_draws = false;
  run(100);
  ASSERT_EQ(n(), 100);
  last_stage_won();
  for (const uint32_t i : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u}) c().st(sprite(i), SpriteArg::alpha, EE_F32_ONE);
  trace_draws = true;
  const field_record jump = step({kCircle});
  EXPECT_EQ(n(), 233);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CommentSkip)), 1);
  EXPECT_EQ(c().ld(sprite(9), SpriteArg::y).bits, bits(480));
  for (const uint32_t i : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u}) EXPECT_EQ(c().ld(sprite(i), SpriteArg::alpha).bits, 0u) << i;
  EXPECT_EQ(word(WinnerWork::bar), bits(480));
  EXPECT_EQ(c().ld_f32(core_addr(c(), brc_sym_CommentRight)).bits, bits(576)) << "the box at once in full";
  EXPECT_EQ(jump.step, 1);
  trace_draws = false;
  const auto early = run({{kCircle}, {}, {kCircle}, {}});  // n 233 .. 236
  for (const field_record& r : early) EXPECT_EQ(r.word("cancel"), 0);
  const field_record press = step({kCircle});  // n 237
  EXPECT_EQ(press.word("cancel"), 1);
  const auto fading = while_step(1, 40);
  EXPECT_GE(fading.size(), 10u);
  EXPECT_LE(fading.size(), 12u);
  EXPECT_EQ(fading.back().step, 5);
  EXPECT_EQ(fading.back().job, 6);
  EXPECT_EQ(fading.back().word("title") & 0x2, 0) << "a skip by button does not pass the game-over state";
}

TEST_F(WinnerPresent, WithoutAJumpTheFadeStartsAt233AndALossGoesToTheOffer) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::lost));
  trace_draws = false;
  run(232);
  const field_record at232 = step({kCircle});
  EXPECT_EQ(n(), 233);
  EXPECT_EQ(at232.word("cancel"), 0) << "232 neither jumps nor fades";
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CommentSkip)), 0);
  step();
  const field_record at233 = step({kCircle});
  EXPECT_EQ(at233.word("cancel"), 1);
  const auto fading = while_step(1, 40);
  EXPECT_EQ(fading.back().step, 2) << "a loss goes on to the continue offer";
}

// ---- The continue offer and its dial --------------------------------------------------------------

class WinnerOffer : public WinnerPresent {
 protected:
  // A lost fight's presentation skipped to its end: the offer's first field is the next one.
  void open_offer() {
    ASSERT_NO_FATAL_FAILURE(open(outcome::lost));
    trace_draws = false;
    step();
    c().st(kWork, WinnerWork::n, 471);
    ear = std::make_unique<menu_kit::sound_ear>(c(), SE_BANK_B);
  }
  std::unique_ptr<menu_kit::sound_ear> ear;
};

// The offer: the continue music, the loser into its countdown; each field the dial, whose digit
// voice plays for 9 at once; digit 9 lasts 130 fields and every later one 140; the last digit's voice
// (74) in field 1,250, and the next field ends the offer: the loser to game over, the continue bit
// gone, and the refused continue's scene.
TEST_F(WinnerOffer, TheDialRunsOut) {
  ASSERT_NO_FATAL_FAILURE(open_offer());
  std::vector<std::string> voices;
  for (int32_t f = 1; f <= 1250; ++f) {
    const field_record r = step();
    ASSERT_TRUE(r.trap.empty()) << r.trap;
    ASSERT_EQ(r.step, 2) << f;
    if (f == 1) {
      EXPECT_EQ(r.word("track"), 25) << "the continue music";
      EXPECT_EQ(c().ld(CreditStates::side.at(0).in(core_addr(c(), brc_sym_CreditState)), CreditState::state),
                CREDIT_CONTINUE);
    }
    for (const int32_t s : ear->heard()) voices.push_back(std::to_string(f) + ":" + std::to_string(s));
  }
  // Digit 9 is drawn in fields 1..130 and each later digit in 140; a digit's voice plays in the
  // field its predecessor is drawn the last time.
  EXPECT_EQ(voices, (std::vector<std::string>{"1:73", "130:72", "270:71", "410:70", "550:69", "690:68", "830:67",
                                              "970:66", "1110:65", "1250:74"}));
  const field_record out = step();
  EXPECT_EQ(out.word("flag") & WINNER_STOPS, 0);
  EXPECT_EQ(out.step, 2) << "the time-out's field";
  EXPECT_NE(c().ld(CreditStates::side.at(0).in(core_addr(c(), brc_sym_CreditState)), CreditState::state),
            CREDIT_CONTINUE);
  EXPECT_EQ(step().step, 3) << "the offer ended: the refused continue's scene";
}

// Start on the loser's pad takes the continue at any digit: the flag word 0x11, the play counters
// back from their copy, the loser's character booked; a face button ends the current digit; the
// winner's pad does nothing.
TEST_F(WinnerOffer, TheLoserContinuesOrHurriesTheDial) {
  ASSERT_NO_FATAL_FAILURE(open_offer());
  step();
  ASSERT_EQ(c().ld(dial(), KoCountdown::digit), 9);
  step({0, kTriangle});  // the winner's pad
  EXPECT_EQ(c().ld(dial(), KoCountdown::digit), 9);
  step();
  step({kTriangle});
  EXPECT_EQ(c().ld(dial(), KoCountdown::digit), 8) << "a face button ends the digit";
  EXPECT_EQ(c().ld(dial(), KoCountdown::lit), -1);
  for (int32_t d = 8; d > 3; --d) {
    step();
    step({kTriangle});
  }
  ASSERT_EQ(c().ld(dial(), KoCountdown::digit), 3);
  for (uint32_t i = 0; i < 8; ++i) c().st(brc_sym_g_info, GameInfo::bytes_80.at(i), uint8_t(0xB0 + i));
  step();
  const field_record taken = step({kStart});
  EXPECT_EQ(taken.word("flag"), WINNER_TO_SELECT | WINNER_GOES_ON);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(c().ld_u8(GameInfo::word_6c.in(brc_sym_g_info) + i), 0xB0 + i) << i;
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::half_06.at(0)), 3) << "the loser's character";
  const auto rest = run_until([](const field_record& r) { return r.job != 42; }, 20);
  EXPECT_EQ(steps(rest), (std::vector<int32_t>{4, 5})) << "3 passes on; the page sets the ranking bit";
  EXPECT_EQ(rest.back().job, 12);
}

// The random draws each field, in the game's order, against a model of the generator: the flicker
// draw while no flicker runs (and its mode from the next draw on a hit), then the jitter draw (and
// its size from the next, negative when odd, on a hit with no jitter running); the jitter falls by
// 15 on odd counts. Seeds are planted so that each pattern occurs.
TEST_F(WinnerOffer, TheDrawsFollowTheGenerator) {
  ASSERT_NO_FATAL_FAILURE(open_offer());
  step();
  const uint32_t seed_at = core_addr(c(), brc_sym_RandomSeed);
  auto next = [](uint32_t& s) {
    s = s * 5497u + 32681u;
    return int32_t(s & 0xFFFF);
  };
  // A seed whose next draws hit the pattern `want` (a bit per draw: whether its low five bits are 31).
  auto seed_for = [&](std::vector<bool> want) {
    for (uint32_t seed = 1;; ++seed) {
      uint32_t s = seed;
      bool ok = true;
      for (const bool w : want) ok = ok && (((next(s) & 0x1F) == 0x1F) == w);
      if (ok) return seed;
    }
  };
  // The low five bits of the generator's draws run through all 32 values in turn, so two hits never
  // come within four draws: a field takes 1 to 3 draws, never the 4 the code allows.
  const std::vector<std::vector<bool>> patterns = {{false, false}, {true, false, false}, {false, true, false}};
  int32_t seen_draws[5] = {};
  auto low_bits_period = [&] {
    uint32_t s = 12345;
    int32_t first = -1;
    for (int32_t k = 0; k < 64; ++k)
      if ((next(s) & 0x1F) == 0x1F) {
        if (first >= 0) return k - first;
        first = k;
      }
    return 0;
  };
  ASSERT_EQ(low_bits_period(), 32);
  for (size_t k = 0; k < 40; ++k) {
    const uint32_t w = kWork;
    if (k < patterns.size() * 2) {
      c().st(w, WinnerWork::flicker, 0);
      c().st(w, WinnerWork::jitter, 0);
      c().st_u32(seed_at, seed_for(patterns[k % patterns.size()]));
    } else if (k == patterns.size() * 2) {
      c().st(w, WinnerWork::flicker, 5);  // a flicker running: the jitter draw alone
      c().st(w, WinnerWork::bright, ee_f32{bits(0.6f)});
      c().st_u32(seed_at, seed_for({false}));
    }
    const uint32_t before = c().ld_u32(seed_at);
    const int32_t mode = c().ld(w, WinnerWork::flicker);
    const int32_t jitter = c().ld(w, WinnerWork::jitter);
    const int32_t count = c().ld(w, WinnerWork::count);
    uint32_t s = before;
    int32_t want_mode = mode, want_jitter = jitter, draws = 0;
    if (mode == 0) {
      ++draws;
      if ((next(s) & 0x1F) == 0x1F) {
        ++draws;
        want_mode = next(s) & 3;
      }
    }
    ++draws;
    if ((next(s) & 0x1F) == 0x1F && jitter == 0) {
      ++draws;
      const int32_t r = next(s);
      want_jitter = (r & 1) != 0 ? -(r & 0x1F) : (r & 0x1F);
    }
    if ((count & 1) != 0) want_jitter = want_jitter >= 15 ? want_jitter - 15 : want_jitter <= -15 ? want_jitter + 15 : 0;
    const field_record r = step();
    ASSERT_TRUE(r.trap.empty()) << r.trap;
    ASSERT_EQ(r.step, 2);
    SCOPED_TRACE(k);
    EXPECT_EQ(r.draws, draws);
    EXPECT_GE(r.draws, 1);
    EXPECT_LE(r.draws, 4);
    EXPECT_EQ(c().ld(w, WinnerWork::jitter), want_jitter);
    if (mode == 0 && want_mode == 0) {
      EXPECT_EQ(c().ld(w, WinnerWork::flicker), 0);
    }
    ++seen_draws[r.draws];
  }
  for (int32_t d = 1; d <= 3; ++d) EXPECT_GT(seen_draws[d], 0) << d << " draws";
}

// The flicker program through all seven modes: each mode's step and bound.
TEST_F(WinnerOffer, TheFlickerProgram) {
  ASSERT_NO_FATAL_FAILURE(open_offer());
  step();
  struct Case {
    int32_t mode;
    float b;
    double step;
    double bound;
    bool falling;
    int32_t next;
  };
  const Case cases[] = {
      {1, 0.45f, -0.0133333, 0.4, true, 2}, {1, 0.41f, -0.0133333, 0.4, true, 2},
      {2, 0.65f, 0.02, 0.7, false, 0},      {2, 0.69f, 0.02, 0.7, false, 0},
      {3, 0.45f, -0.03, 0.4, true, 4},      {3, 0.42f, -0.03, 0.4, true, 4},
      {4, 0.45f, 0.0166667, 0.5, false, 5}, {4, 0.49f, 0.0166667, 0.5, false, 5},
      {5, 0.25f, -0.015, 0.2, true, 6},     {5, 0.21f, -0.015, 0.2, true, 6},
      {6, 0.6f, 0.05, 0.7, false, 0},       {6, 0.68f, 0.05, 0.7, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.mode) + " from " + std::to_string(k.b));
    c().st(kWork, WinnerWork::flicker, k.mode);
    c().st(kWork, WinnerWork::bright, ee_f32{bits(k.b)});
    float want = k.b;
    step_by(want, k.step);
    const bool passes = k.falling ? double(want) < k.bound : double(want) >= k.bound;
    step();
    EXPECT_EQ(word(WinnerWork::bright), bits(want));
    EXPECT_EQ(c().ld(kWork, WinnerWork::flicker), passes ? k.next : k.mode);
  }
  // Mode 0 holds B at 0.7 (with a seed whose flicker draw misses).
  c().st(kWork, WinnerWork::flicker, 0);
  c().st(kWork, WinnerWork::bright, ee_f32{bits(0.3f)});
  c().st_u32(core_addr(c(), brc_sym_RandomSeed), 1);
  step();
  EXPECT_EQ(word(WinnerWork::bright), bits(0.7f));
}

// The dark bands move down by their steps and start again at 0 once past 480; the overlay picture
// takes alpha 0.7 - B and the attribute of the field count, OR 5.
TEST_F(WinnerOffer, TheBandsAndTheOverlay) {
  ASSERT_NO_FATAL_FAILURE(open_offer());
  step();
  c().st(kWork, WinnerWork::p1, ee_f32{bits(478.0f)});
  c().st(kWork, WinnerWork::p2, ee_f32{bits(300.0f)});
  c().st(kWork, WinnerWork::flicker, 1);
  c().st(kWork, WinnerWork::bright, ee_f32{bits(0.5f)});
  const int32_t count = c().ld(kWork, WinnerWork::count);
  trace_draws = true;
  const field_record r = step();
  EXPECT_EQ(word(WinnerWork::p1), 0u) << "478 + 4.138 passed 480";
  float p2 = 300;
  step_by(p2, 1.846);
  EXPECT_EQ(word(WinnerWork::p2), bits(p2));
  int32_t bands = 0;
  for (const draw_trace::prim& p : r.prims)
    if (p.slot == -1 && !p.v.empty() && p.v[0].rgba == rgb_conv2(0x66000000u) && p.x0() == 0 && p.x1() == 640) {
      ++bands;
      EXPECT_TRUE((p.y0() == 478 && p.y1() == 480) || (p.y0() == 300 && p.y1() == 428)) << p.y0() << ".." << p.y1();
    }
  EXPECT_EQ(bands, 2);
  float b = 0.5f;
  step_by(b, -0.0133333);
  EXPECT_EQ(c().ld(sprite(11), SpriteArg::alpha).bits, bits(float(0.7 - double(b))));
  EXPECT_EQ(c().ld(sprite(11), SpriteArg::flags), winner_kit::kAttributes[count & 3] | 5);
}

// The computer won and nobody continues: the whole path 0 -> 1 -> 2 -> 3 -> 4 -> 5 in field order
// (the presentation, the dial's ten seconds, the 60-field scene, the game-over page) to job 3, the
// title then showing the ranking first.
TEST_F(WinnerPresent, ALostFightWithoutAContinueEndsTheGame) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::lost));
  trace_draws = false;
  const auto fields = to_next_job_untraced(2500);
  ASSERT_FALSE(fields.empty());
  EXPECT_EQ(steps(fields), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  size_t offer = 0, scene = 0, page = 0;
  for (const field_record& r : fields) {
    offer += r.step == 2;
    scene += r.step == 3;
    page += r.step == 4;
  }
  EXPECT_EQ(offer, 1251u) << "the dial's fields, the time-out's included";
  EXPECT_EQ(scene, 60u);
  EXPECT_GE(page, size_t(GAME_OVER_FIELDS));
  EXPECT_EQ(fields.back().job, 3);
  EXPECT_EQ(fields.back().word("flag"), WINNER_TO_TITLE);
  EXPECT_EQ(fields.back().word("title") & 0x2, 0x2);
}

// In survival mode no continue is offered: the game-over state follows at once.
TEST_F(WinnerOffer, SurvivalOffersNoContinue) {
  ASSERT_NO_FATAL_FAILURE(open(outcome::lost, GAME_MODE_SURVIVAL | 1));
  trace_draws = false;
  step();
  c().st(kWork, WinnerWork::n, 471);
  const field_record r = step();
  EXPECT_EQ(r.step, 4);
  EXPECT_NE(r.word("track"), 25);
}

// ---- The refused continue's scene ----------------------------------------------------------------

// B by the field count (0.7 up by 0.05 to 1.0, held, down by 1/34, then 0), the white flash until
// c 19, the overlay's attribute from c 27; the game-over state after 60 fields.
TEST_F(WinnerOffer, TheRefusedContinuesScene) {
  ASSERT_NO_FATAL_FAILURE(open_offer());
  c().st_u32(core_addr(c(), brc_sym_WinnerFlag), uint32_t(WINNER_TO_TITLE));
  start(42, 3);
  float b = 0.7f, flash = 0;
  trace_draws = true;
  for (int32_t n = 0; n < 60; ++n) {
    SCOPED_TRACE(n);
    const field_record r = step();
    ASSERT_EQ(r.step, 3);
    if (n <= 5) step_by(b, 0.05);
    if (n >= 7 && n <= 25) b = 1;
    if (n >= 27 && n <= 51) step_by(b, -1.0 / 34);
    if (n > 52) b = 0;
    if (n <= 11) step_by(flash, 1.0 / 12);
    if (n >= 13 && n <= 17) step_by(flash, -1.0 / 6);
    const bool listed = n == 5 || n == 6 || n == 7 || n == 26 || n == 27 || n == 51 || n == 52 || n == 53;
    EXPECT_EQ(word(WinnerWork::bright), bits(b)) << (listed ? "a listed count" : "");
    EXPECT_EQ(word(WinnerWork::flash), bits(flash));
    int32_t white = 0;
    for (const draw_trace::prim& p : r.prims)
      if (p.slot == -1 && !p.v.empty() && (p.v[0].rgba & 0xFFFFFF) == 0xFFFFFF && p.x1() == 640 && p.y1() == 480 &&
          p.x0() == 0 && p.y0() == 0)
        ++white;
    EXPECT_EQ(white, n <= 19 ? 1 : 0);
    if (n >= 27) {
      EXPECT_EQ(c().ld(sprite(11), SpriteArg::flags), winner_kit::kAttributes[n & 3] | 0x205);
    }
    // Last, the overlay once more in half grey (its slot is record 1's too, drawn in the scene's grey).
    const int32_t overlay_slot = winner_kit::initial_sprite(11).slot;
    int32_t grey = 0;
    for (const draw_trace::prim& p : r.prims)
      if (p.slot == overlay_slot && !p.v.empty() && (p.v[0].rgba & 0xFFFFFF) == 0x3F3F3F) ++grey;  // 0x7F, halved for the GS
    EXPECT_GE(grey, 1);
  }
  const field_record after = step();
  EXPECT_EQ(after.step, 4);
}

}  // namespace winner_present_test

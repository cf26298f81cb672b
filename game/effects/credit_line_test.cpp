// The credit and score line by mode, proved by the texts it leaves on the draw list.
#include "game/effects/credit_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/text_kit.h"
#include "game/menus/credit.h"
#include "game/modes/survival.h"
#include "game/records/training.h"
#include "game/system/jobs.h"
#include "game/system/userinfo.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/credit.h"
#include "game/records/rows/info.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/draw/rows/fades.h"
#include "testing/draw_trace.h"

namespace credit_line_test {

// The guest address and slot where the credit font's pictures are installed.
constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;
constexpr int32_t kMargin = 22;
// This mirrors line_y: the margin plus 2.
constexpr float kY = kMargin + 2;
constexpr uint32_t kOpaque = 0x80;  // GS alpha of 255

// A fight job with the credit font, the HUD margin 22, both sides playing an arcade fight and the
// field counter at 0; `line` runs the credit line on an empty draw list and reads its texts back.
struct credit_line : battle_kit::fight {
  // The fixture places the records the line reads and sets job 32, which is the fight job the code
  // requires. It then sets both sides to CREDIT_PLAYING, so by default the line takes the wins
  // branch.
  credit_line() {
    draw_kit::module_data(c);
    text_kit::credit_font(c, kFontPictures, kFontSlot);
    t.place(brc_sym_CreditState);
    t.place(brc_sym_ColorState);
    t.place(brc_sym_WinnerFlag);
    t.place(brc_sym_field_counter);
    c.st(brc_sym_userinfo, UserInfo::margin.at(0), kMargin);
    job(32);
    mode(0x1);
    state(0, CREDIT_PLAYING);
    state(1, CREDIT_PLAYING);
  }
  void job(int32_t j) { c.st(brc_sym_JobMode, JobState::mode, j); }
  void mode(uint32_t m) { c.st(brc_sym_g_info, GameInfo::mode, m); }
  uint32_t credit(uint32_t s) { return CreditStates::side.at(s).in(core_addr(c, brc_sym_CreditState)); }
  // Sets a side's credit state and count-down together; the count-down is reset to 0 unless one is
  // given.
  void state(uint32_t s, int32_t st, int32_t countdown = 0) {
    c.st(credit(s), CreditState::state, st);
    c.st(credit(s), CreditState::countdown, countdown);
  }
  void counter(uint32_t n) { c.st_u32(core_addr(c, brc_sym_field_counter), n); }
  // SpriteInit empties the draw list first, so each call returns only that run's texts.
  std::vector<draw_trace::text> line() {
    SpriteInit(c);
    DispCreditMsg(c);
    return draw_trace::texts(c);
  }
};

// A credit-font run as the trace reads it: its first glyph's x (leading blanks are no glyphs).
draw_trace::text at(const std::string& s, float x, float depth = 4, float y = kY) { return {s, x, y, kOpaque, depth}; }
using texts = std::vector<draw_trace::text>;

// "  3WIN" is centred at 480, so it starts at 444. Its two leading blanks draw no glyph, so the
// first glyph is at 444 + 24 = 468.
TEST(CreditLine, BothPlayingShowWinsOrChallenger) {
  credit_line f;
  f.c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(1));
  f.c.st(brc_sym_g_info, GameInfo::arcade_streak, int8_t(3));
  EXPECT_EQ(f.line(), (texts{at("CHALLENGER", 160 - 60), at("3WIN", 480 - 36 + 24)}))
      << "the streak belongs to side 1: \"  3WIN\" is six characters about 480";
  // Moving player_side to 0 moves the streak to the left side and "CHALLENGER" to the right.
  f.c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(0));
  EXPECT_EQ(f.line(), (texts{at("3WIN", 160 - 36 + 24), at("CHALLENGER", 480 - 60)}));

  f.mode(GAME_MODE_VERSUS);
  f.c.st(brc_sym_g_info, GameInfo::streak.at(0), uint16_t(0));
  f.c.st(brc_sym_g_info, GameInfo::streak.at(1), uint16_t(12));
  // " 12WIN" also starts at 444, but with one blank, so its first glyph is at 456. Side 0's zero
  // streak gives "CHALLENGER" at 100.
  EXPECT_EQ(f.line(), (texts{at("CHALLENGER", 100), at("12WIN", 480 - 36 + 12)}))
      << "versus counts each side's own wins, not the arcade streak";

  // Job 31 is not the fight job, so nothing is drawn.
  f.job(31);
  EXPECT_TRUE(f.line().empty()) << "outside the fight job nothing";
}

TEST(CreditLine, WaitingAndContinuingSides) {
  credit_line f;
  // A count-down of 1000 fields truncates to 8 units, and a continuing side ignores the blink bit.
  f.state(0, CREDIT_CONTINUE, 1000);
  f.state(1, CREDIT_WAITING);
  f.c.st(brc_sym_g_info, GameInfo::score.at(0), 12345);
  for (const uint32_t counter : {0x00u, 0x40u}) {
    f.counter(counter);
    const texts got = f.line();
    ASSERT_FALSE(got.empty()) << counter;
    EXPECT_EQ(got.front(), at("CONTINUE?  8", 160 - 6 * 12))
        << "the count-down in 120ths, every field (" << counter << ")";
    // "FREE PLAY" is 9 characters, so it starts at 480 - 54. The 20-character coin message starts
    // at 480 - 120.
    EXPECT_EQ(got.back(), counter == 0 ? at("FREE PLAY", 480 - 54) : at("PRESS START 1P OR 2P", 480 - 120))
        << "an idle side alternates every 64 fields";
  }

  f.mode(GAME_MODE_WATCH);
  f.counter(0x40);
  EXPECT_EQ(f.line().back(), at("WATCH", 480 - 30));
  // 0x3F has bit 0x40 clear, so in watch mode side 1 draws nothing and only side 0's text remains.
  f.counter(0x3F);
  EXPECT_EQ(f.line().size(), 1u) << "in watch mode the second phase shows nothing";
}

// " 1P     %9d " is 18 characters, so about 160 it starts at 52. "1P" is at 64, and the score's
// first digit is 12 characters in, at 52 + 144 = 196.
TEST(CreditLine, ScoreLineOfAPlayingSide) {
  credit_line f;
  f.state(1, CREDIT_WAITING);
  f.c.st(brc_sym_g_info, GameInfo::score.at(0), 12345);
  // " 1P         12345 ": 18 characters about 160 from x 52; "1P" at 64, the score's digits from 196.
  EXPECT_EQ(f.line(), (texts{at("1P", 64), at("12345", 196), at("FREE PLAY", 426)}));
}

TEST(CreditLine, ReplayTrainingAndGalleryShowTheirSide) {
  credit_line f;
  f.state(1, CREDIT_WAITING);
  // Replay mode draws the caption on both sides. Replay state 0 draws nothing.
  f.mode(GAME_MODE_REPLAY);
  f.c.st(brc_sym_sc, SystemControl::replay_state, REPLAY_PLAYBACK);
  EXPECT_EQ(f.line(), (texts{at("PLAYBACK", 160 - 48), at("PLAYBACK", 480 - 48)}));
  f.c.st(brc_sym_sc, SystemControl::replay_state, REPLAY_RECORDING);
  EXPECT_EQ(f.line(), (texts{at("RECORDING", 160 - 54), at("RECORDING", 480 - 54)}));
  f.c.st(brc_sym_sc, SystemControl::replay_state, uint8_t(0));
  EXPECT_TRUE(f.line().empty());

  // With training or gallery set as well, only the side named in that record is drawn: side 1 on
  // the right, side 0 on the left.
  f.mode(GAME_MODE_TRAINING | GAME_MODE_REPLAY);
  f.c.st(f.kTraining, TrainingInfo::side, 1);
  f.c.st(brc_sym_sc, SystemControl::replay_state, REPLAY_PLAYBACK);
  EXPECT_EQ(f.line(), (texts{at("PLAYBACK", 480 - 48)})) << "training shows the trainee's side only";
  f.mode(GAME_MODE_GALLERY | GAME_MODE_REPLAY);
  f.c.st(f.kGallery, GalleryInfo::side, 0);
  EXPECT_EQ(f.line(), (texts{at("PLAYBACK", 160 - 48)}));
}

TEST(CreditLine, StoryAndSurvivalCaptions) {
  credit_line f;
  f.state(1, CREDIT_WAITING);
  // Both captions use kModeZ, depth 16. Side 1 is only waiting, so the line does not take the wins
  // branch.
  f.mode(GAME_MODE_STORY);
  EXPECT_EQ(f.line(), (texts{at("STORY MODE", 96, 16), at("STORY MODE", 416, 16)}));

  f.mode(GAME_MODE_SURVIVAL);
  f.c.st(f.kSurvival, SvInfo::side, 1);
  f.c.st(f.kSurvival, SvInfo::level, int16_t(42));
  // 3723 seconds at 60 fields a second is 1 hour, 2 minutes and 3 seconds. Side 1 selects the
  // right-hand columns, with the level at 432 and the time at 484.
  f.c.st(f.kSurvival, SvInfo::time, 3723 * 60);
  EXPECT_EQ(f.line(), (texts{at("LEVEL", 368, 16), at("42", 432, 16), at("01 02 03", 484, 16), at(".", 508, 16),
                             at(".", 508, 16, kY - 8), at(".", 544, 16), at(".", 544, 16, kY - 8)}))
      << "the right column, the time of 3,723 seconds (its colons have no glyph and only advance); the "
         "separators' dots stacked 8 apart";
  // Job 0 is not the fight job, so the survival caption is skipped.
  f.job(0);
  EXPECT_TRUE(f.line().empty());
}

// Count-downs on either side of a unit boundary: 121 rounds up to 2, 120 gives exactly 1, and 0
// stays 0.
TEST(CreditLine, CreditInfoRoundsTheCountDownUp) {
  credit_line f;
  const uint32_t out = battle_kit::kTestAnswers;
  for (const auto& [countdown, want] : {std::pair{121, 2}, {120, 1}, {0, 0}}) {
    f.state(1, CREDIT_CONTINUE, countdown);
    GetCreditInfo(f.c, 1, out);
    EXPECT_EQ(f.c.ld_s32(out), want) << countdown;
  }
}

}  // namespace credit_line_test

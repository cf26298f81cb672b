// The screens after an arcade fight on the demo disc: a fight's end planted as the fight job hands
// the winner screen its inputs, then pad 1's presses through the continue dial, a continue, a second
// loss, game over, the name entry and the auto-save to card 1, back to the title; a won round handing
// over to the next opponent's stage display; and the quick game over after the fight's own continue
// prompt ran out. The Core log's job changes at the fields the screens' own timings give from the
// change before; the save the card holds afterwards, as the save tool lists it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/battle/rows/round.h"
#include "game/menus/arcade.h"
#include "game/menus/credit.h"
#include "game/menus/name_entry.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/auto_save.h"
#include "game/menus/rows/credit.h"
#include "game/modes/game_state.h"
#include "game/modes/rows/title.h"
#include "game/records/credit.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "host/common/le.h"
#include "host/core/core_host.h"
#include "host/storage/save.h"
#include "testing/demo_disc/demo_run_kit.h"
#include "testing/disc_kit.h"
#include "testing/draw_trace.h"

namespace demo_ending_test {

namespace fs = std::filesystem;

constexpr uint32_t kStart = 0x800, kCircle = 0x20, kRight = 0x2000, kLeft = 0x8000;
constexpr int32_t kReset = 3, kTitleInit = 6, kTitleLoad = 7, kTitleMain = 8, kSelectInit = 12, kStgSelInit = 18;
constexpr int32_t kQuickGameOverInit = 34, kQuickGameOverLoad = 35, kQuickGameOverMain = 36;
constexpr int32_t kWinnerInit = 40, kWinnerLoad = 41, kWinnerMain = 42;
constexpr int16_t kPlayer = 1, kFirstOpponent = 5;  // SL, and a first opponent the draw could give him
// A score that takes row 1 of the default tables (50,000 above it, 40,000 below).
constexpr int32_t kScore = 45000;
constexpr uint32_t kScoreRow = 1;

// ---- The screens' timings, in fields ----------------------------------------------------------------
// The winner screen's main job runs its first state and the presentation in its first field; the
// presentation's frame counter is 0 in that field and passes 470 on the 472nd, where the continue
// offer (after a loss) or the pass through the offer, the scene and the game-over page (after a won
// round) begins in the same field.
constexpr uint32_t kOfferField = 472;
// A won round: the offer and the scene pass on at once, the game-over page's four timer steps take
// their field each, and the last of them leaves for the arcade's next job.
constexpr uint32_t kWonToNextJob = kOfferField + 3;
// Start on the dial: the next field finds the offer taken (the scene passes on, the game-over page's
// first step), two more steps, and the fourth field leaves for the select.
constexpr uint32_t kContinueToSelect = 4;
// A face button ends the dial's digit in its field: nine presses take 9 to 0, and the field after the
// ninth sees 0 and puts the side into game over.
constexpr uint32_t kDigits = 9;
// After game over: the refused scene's 60 fields, whose 61st is the game-over page's first. The page,
// counted from the field before its first: its first step, its music step, the display's 460 fields,
// the field that reports their end, the step that waits for the name entry, and the field that starts
// the auto-save.
constexpr uint32_t kSceneFields = 60, kDisplayFields = 460;
constexpr uint32_t kPageToAutoSave = 1 + 1 + kDisplayFields + 1 + 1 + 1;
constexpr uint32_t kGameOverToAutoSave = kSceneFields + kPageToAutoSave;
// The name entry counts its fields where the credit line is drawn: on the winner screen the scene's 60
// fields, then the display's from the page's third field (its first two steps draw none); in the quick
// game over only the display's: two fields behind the count from either anchor.
constexpr uint32_t kEntryPaused = 2;
// The auto-save shows "SAVE COMPLETED" for 180 fields after the field its result turns 0, and ends on
// the 181st, where the winner screen leaves for the reset (the quick game over's page on the field
// after); the reset leaves for the title at once.
constexpr uint32_t kSaveShown = 181, kQuickLeaves = 1;

// ---- Pad 1's presses ------------------------------------------------------------------------------
// Each a field after an anchor: the press is held for that field and released on the next. In the
// road's script (a frame a field; "wait N" frames without a press, "1 Start" one frame with it), from
// the field after the one where the winner screen's load hands over to its main job:
//   wait 670         the first loss: the presentation's 471 fields and the dial's first 199
//   1 Start          continue
//   ...              (the select, the VS screen and the second fight)
//   wait 490         the second loss: the presentation and the dial's first 19 fields
//   1 Circle         the dial's digit ends: 9 -> 8; then "wait 1" and "1 Circle" eight times, to 0
//   wait 100         the field after the ninth puts the side into game over; the display plays
//   1 Right          A -> B; then "wait 1" before each press that follows
//   1 Circle         B
//   1 Right          B -> R, sixteen times
//   1 Circle         R
//   1 Left           R -> C, fifteen times
//   1 Circle         C
//   1 Circle         the end mark: the name is decided
struct press {
  uint32_t at;
  uint32_t buttons;
  const char* what;
};
// From the continue offer's first field (the dial's first), the first loss: Start continues.
constexpr uint32_t kContinueAt = 200;
// From the dial's first field, the second loss: Circle ends a digit, nine times.
constexpr uint32_t kFirstDigitPress = 20;
// From the field the dial puts the side into game over (in the quick game over, the field its load
// hands over to its main job): the letters of "BRC" while the game-over display plays (the entry
// takes a letter only after its first 60 fields). The cursor starts on A;
// Circle confirms a letter and the next position starts on it; after the third, the cursor stands on
// the end mark, which Circle confirms.
std::vector<press> name_presses() {
  std::vector<press> p;
  uint32_t at = 100;
  const auto add = [&](uint32_t buttons, const char* what) {
    p.push_back({at, buttons, what});
    at += 2;
  };
  add(kRight, "A -> B");
  add(kCircle, "B confirmed");
  for (int i = 0; i < 16; ++i) add(kRight, "B -> R");
  add(kCircle, "R confirmed");
  for (int i = 0; i < 15; ++i) add(kLeft, "R -> C");
  add(kCircle, "C confirmed");
  add(kCircle, "the end mark: the name is decided");
  return p;
}
// The entry stores the decided name 60 fields after its decision, on the 61st.
constexpr uint32_t kStoredAfter = 61;

using demo_disc::job_change;

class DemoEnding : public demo_disc::demo_run {
 protected:
  uint32_t credit(uint32_t side) { return CreditStates::side.at(side).in(core_addr(c(), brc_sym_CreditState)); }
  uint32_t entry() { return CreditState::entry.in(credit(0)); }
  uint32_t table(uint32_t t) { return UserInfo::high_scores.at(t).in(core_addr(c(), brc_sym_userinfo)); }

  // Fields without a press up to the field numbered `f`, then that field with the press.
  void press_at(uint32_t f, uint32_t buttons) {
    ASSERT_LE(now(), f) << "the press is due at field " << f;
    while (now() < f) ASSERT_TRUE(field());
    ASSERT_TRUE(field(buttons));
  }

  // The arcade as the title, the select and the VS screen hand it to the first fight: side 0 playing
  // SL against the computer on side 1, the opponent entered and the profile, stage display and VS
  // screen shown.
  void arcade() {
    Init_Game_Info(c());
    Cr_Request_Start(c(), 0);
    const uint32_t g = brc_sym_g_info;
    c().st(g, GameInfo::player_side, uint8_t(0));
    c().st(g, GameInfo::over.at(0), uint8_t(0));
    c().st(g, GameInfo::over.at(1), uint8_t(1));
    c().st(g, GameInfo::over_mark.at(0), uint8_t(kPlayer));  // the sides' character ids
    c().st(g, GameInfo::over_mark.at(1), uint8_t(kFirstOpponent));
    c().st(g, GameInfo::side_block.at(0), uint8_t(kFirstOpponent));  // stage index 0's opponent
    const uint8_t shown = ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP | ENTRY_VS | ENTRY_KEEP_ENEMY;
    c().st(g, GameInfo::entry_side.at(0), shown);
    const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
    c().st(ids, PlayerCharacterId::side.at(0), kPlayer);
    c().st(ids, PlayerCharacterId::side.at(1), kFirstOpponent);
  }
  // What the fight leaves when it hands the winner screen over (the fight's end job, then job 40):
  // the side that won its round and both characters, no draw, pad 1's score; the winner screen's
  // first job next.
  void fight_ends(int8_t winner) {
    fight_result(winner);
    job_next(kWinnerInit);
  }
  void fight_result(int8_t winner) {
    const uint32_t g = brc_sym_g_info;
    c().st(g, GameInfo::winner, winner);
    c().st(g, GameInfo::winner_kind, uint8_t(winner == 0 ? kPlayer : kFirstOpponent));
    c().st(g, GameInfo::loser_kind, uint8_t(winner == 0 ? kFirstOpponent : kPlayer));
    c().st(g, GameInfo::score.at(0), kScore);
    c().st_u32(core_addr(c(), brc_sym_AiuchiCount), 0);
  }
  // The job the next field runs, from its first step.
  void job_next(int32_t next) {
    const uint32_t at = core_addr(c(), brc_sym_JobMode);
    c().st(at, JobState::mode, next);
    c().st(at, JobState::step, 0);
    c().st(at, JobState::timer, 0);
  }
  // The winner screen's loading: the field job 41 hands over to job 42 (the file reads, not worked out
  // here, follow the disc's read timing). Checks job 40's one field first.
  uint32_t loaded(uint32_t planted) {
    EXPECT_TRUE(field());
    EXPECT_EQ(job(), kWinnerLoad) << "job 40 asks for the files and hands over in its field";
    const uint32_t f = until_job(kWinnerMain, 120);
    expected_.push_back({planted, kWinnerInit, kWinnerLoad});
    expected_.push_back({f, kWinnerLoad, kWinnerMain});
    return f;
  }

  // Pad 1's "BRC" from the field the side went into game over (`over`: the entry's work was set up
  // there), each letter's index seen as the entry confirms it; the name stored in both tables on the
  // 61st field after its decision. The entry counts only the fields where the credit line is drawn:
  // the anchor's own pause of kEntryPaused fields.
  void enter_brc(uint32_t over) {
    const std::vector<press> presses = name_presses();
    const uint32_t e = entry();
    for (const press& p : presses) {
      if (&p == &presses.back()) {
        while (now() < over + p.at) ASSERT_TRUE(field());
        EXPECT_EQ(c().ld(e, NameEntryWork::timer), int32_t(p.at - 1 - kEntryPaused)) << "the entry's fields";
      }
      ASSERT_NO_FATAL_FAILURE(press_at(over + p.at, p.buttons)) << p.what;
    }
    EXPECT_EQ(c().ld(e, NameEntryWork::position), NAME_DECIDED);
    const int8_t letters[3] = {2, 18, 3};  // B, R, C in the entry's letter table
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(c().ld(e, NameEntryWork::letters.at(i)), letters[i]) << "letter " << i;
    EXPECT_EQ(c().ld(e, NameEntryWork::timer), 0) << "decided in the last press's field";
    // The credit line of that field shows the decided name.
    std::vector<std::string> shown;
    for (const draw_trace::text& t : draw_trace::texts(c())) shown.push_back(t.s);
    const auto decided = [](const std::string& t) { return t.rfind("RANK IN BRC", 0) == 0; };
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), decided)) << ::testing::PrintToString(shown);
    const uint32_t stored = over + presses.back().at + kStoredAfter;
    while (now() < stored) ASSERT_TRUE(field());
    EXPECT_EQ(c().ld(credit(0), CreditState::state), CREDIT_NAME_ENTRY) << "stored on the 61st field";
    ASSERT_TRUE(field());
    EXPECT_EQ(c().ld(credit(0), CreditState::state), CREDIT_WAITING);
    for (const uint32_t t : {0u, uint32_t(kPlayer)}) {
      const uint32_t row = HighScoreTable::rows.at(kScoreRow).in(table(t));
      EXPECT_EQ(c().ld(row, HighScoreRow::score), uint32_t(kScore)) << "table " << t;
      std::string name;
      for (uint32_t i = 0; i < 3; ++i) name += char(c().ld(row, HighScoreRow::name.at(i)));
      EXPECT_EQ(name, "BRC") << "table " << t;
    }
  }

  // The game-over page's auto-save, which starts (the page's timer 5) at field `from`: the card's
  // save, then the result shown until the page leaves for the reset `shown` fields after the field
  // the result turned 0.
  void auto_save(uint32_t from, uint32_t shown) {
    const int32_t page = job();
    const uint32_t result = core_addr(c(), brc_sym_AutoSaveResult);
    uint32_t saved = 0;
    bool saving = false;
    for (uint32_t n = 0; n < 900 && job() == page; ++n) {
      const uint32_t f = now();
      ASSERT_TRUE(field());
      // The result is 1 from the field the save starts, the card layer's state while it works.
      const int32_t r = c().ld_s32(result);
      if (r > 0) saving = true;
      if (saving && saved == 0 && r == 0) saved = f;
      if (f <= from) {
        EXPECT_EQ(c().ld(brc_sym_JobMode, JobState::timer) == 5, f == from) << "the auto-save starts at field " << from;
      }
    }
    ASSERT_NE(saved, 0u) << log_tail();
    ASSERT_EQ(job(), kReset);
    expected_.push_back({saved + shown, page, kReset});
  }

  // The reset after the page: the title at once, ranking first; the title's set-up asks for its
  // file and hands over in its field; its load waits for the file.
  void title_after_reset() {
    const uint32_t reset = now();
    ASSERT_TRUE(field());
    expected_.push_back({reset, kReset, kTitleInit});
    EXPECT_NE(c().ld_u32(core_addr(c(), brc_sym_TitleFlags)) & 0x2, 0u) << "the title shows the ranking first";
    const uint32_t title_init = now();
    ASSERT_TRUE(field());
    expected_.push_back({title_init, kTitleInit, kTitleLoad});
    const uint32_t title = until_job(kTitleMain, 300);
    ASSERT_NE(title, 0u);
    expected_.push_back({title, kTitleLoad, kTitleMain});
  }

  // Card 1 as the save tool lists it: the system save, whose data holds "BRC" with the score in the
  // row it took of the total table and of the character's.
  void card_holds_brc() {
    const fs::path saves = demo() / "saves";
    const brc_test::run_result listed = demo_disc::list_saves(saves);
    ASSERT_EQ(listed.code, 0) << listed.log;
    const std::string system = memory_system_dir_name();
    EXPECT_NE(listed.log.find("  " + system + "  "), std::string::npos) << listed.log;
    EXPECT_NE(listed.log.find("autosave on"), std::string::npos) << listed.log;
    save_dir dir;
    save_dir_init(&dir, nullptr);
    char msg[512] = "";
    const std::string path = (saves / (system + ".brcsave")).string();
    ASSERT_EQ(save_read(path.c_str(), &dir, nullptr, msg, sizeof msg), 0) << msg;
    const int data = save_dir_find(&dir, system.c_str());
    ASSERT_GE(data, 0);
    const std::vector<uint8_t>& bytes = dir.files[data].data;
    const uint32_t u = core_addr(c(), brc_sym_userinfo);
    for (const uint32_t t : {0u, uint32_t(kPlayer)}) {
      const uint32_t row = HighScoreTable::rows.at(kScoreRow).in(table(t)) - u;
      ASSERT_LE(row + HighScoreRow::bytes, bytes.size());
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[row]), 3), "BRC") << "table " << t;
      EXPECT_EQ(le_u32(&bytes[row + 4]), uint32_t(kScore)) << "table " << t;
    }
    save_dir_free(&dir);
  }

  // The Core log's job changes from the first planted field on.
  std::vector<job_change> from_plant() {
    std::vector<job_change> out;
    for (const job_change& j : demo_disc::job_changes(log_text()))
      if (j.field >= expected_.front().field) out.push_back(j);
    return out;
  }

  std::vector<job_change> expected_;
};

// Two lost rounds of the arcade: after the first, pad 1 takes the continue on the dial and the winner
// screen leaves for the select; after the second, pad 1's face button runs the dial down, the side
// goes into game over, enters "BRC" with the pad during the game-over display, the auto-save writes
// the system save to card 1, and the reset leaves for the title. Every job change of the Core log at
// its field; no trap.
TEST_F(DemoEnding, TwoLossesContinueThenGameOverNameEntryAutoSaveAndTitle) {
  const uint32_t u = core_addr(c(), brc_sym_userinfo);
  ASSERT_EQ(c().ld(u, UserInfo::rules_tail.at(0)), 1u) << "the demo's save has the auto-save on";
  const uint32_t flag_at = core_addr(c(), brc_sym_WinnerFlag);

  // The first loss: the presentation plays to its end without a press; Start on the dial continues.
  arcade();
  fight_ends(1);
  const uint32_t main1 = loaded(now());
  const uint32_t dial1 = main1 + kOfferField;
  ASSERT_NO_FATAL_FAILURE(press_at(dial1 + kContinueAt - 1, kStart));  // 1 Start: continue
  EXPECT_EQ(c().ld_s32(flag_at), WINNER_GOES_ON | WINNER_TO_SELECT) << "the offer taken";
  EXPECT_EQ(c().ld(credit(0), CreditState::state), CREDIT_PLAYING) << "pad 1 plays again";
  const uint32_t to_select = until_job(kSelectInit, 10);
  expected_.push_back({to_select, kWinnerMain, kSelectInit});
  EXPECT_EQ(to_select, dial1 + kContinueAt - 1 + kContinueToSelect);

  // The second loss, planted as the fight leaves it in place of the select's first field.
  fight_ends(1);
  const uint32_t main2 = loaded(now());
  const uint32_t dial2 = main2 + kOfferField;
  for (uint32_t k = 0; k < kDigits; ++k)
    ASSERT_NO_FATAL_FAILURE(press_at(dial2 + kFirstDigitPress - 1 + 2 * k, kCircle));  // 1 Circle: the digit ends
  const uint32_t over = now();
  ASSERT_TRUE(field());
  EXPECT_EQ(c().ld_s32(flag_at), WINNER_TO_TITLE) << "the offer ended";
  ASSERT_EQ(c().ld(credit(0), CreditState::state), CREDIT_NAME_ENTRY) << "the score ranks: the name entry";
  EXPECT_EQ(c().ld(credit(0), CreditState::row_total), int16_t(kScoreRow));
  EXPECT_EQ(c().ld(credit(0), CreditState::row_character), int16_t(kScoreRow));

  ASSERT_NO_FATAL_FAILURE(enter_brc(over));
  ASSERT_NO_FATAL_FAILURE(auto_save(over + kGameOverToAutoSave, kSaveShown));
  ASSERT_NO_FATAL_FAILURE(title_after_reset());
  EXPECT_EQ(from_plant(), expected_) << log_tail();
  card_holds_brc();
}

// A won round: the presentation plays to its end, passes through the offer, the scene and the
// game-over page without their work and leaves for the arcade's next step: the next opponent drawn
// for stage index 1 and the stage display (the demo's save keeps the short cut off).
TEST_F(DemoEnding, AWonRoundHandsOverToTheNextOpponent) {
  ASSERT_EQ(c().ld(brc_sym_userinfo, UserInfo::survival_direct), 0u) << "the demo's save has the short cut off";
  arcade();
  fight_ends(0);
  const uint32_t main = loaded(now());
  const uint32_t next = until_job(kStgSelInit, kWonToNextJob + 10);
  EXPECT_EQ(next, main + kWonToNextJob);
  expected_.push_back({next, kWinnerMain, kStgSelInit});
  EXPECT_EQ(from_plant(), expected_) << log_tail();

  const uint32_t g = brc_sym_g_info;
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_WinnerFlag)), WINNER_GOES_ON);
  EXPECT_EQ(c().ld(g, GameInfo::byte_66.at(0)), 1u) << "one stage cleared";
  EXPECT_EQ(c().ld(g, GameInfo::entry_side.at(0)), uint8_t(ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP))
      << "entered, the stage display next; the VS screen not yet";
  const uint8_t opponent = c().ld(g, GameInfo::side_block.at(1));
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1)), int16_t(opponent));
  EXPECT_GE(opponent, 1u);
  EXPECT_LE(opponent, 16u);
  EXPECT_NE(opponent, uint8_t(kFirstOpponent)) << "never one met in this run";
  const uint32_t fixed = uint32_t(kPlayer) * FixedOpponents::stages;
  for (uint32_t n = 0; n < FixedOpponents::stages; ++n)
    EXPECT_NE(opponent, c().ld(brc_sym_FixedOpponents, FixedOpponents::opponent.at(fixed + n)))
        << "stage index " << n;
  EXPECT_NE(c().ld_u32(core_addr(c(), brc_sym_TitleFlags)) & 0x2, 0u) << "the page passed through sets it too";
}

// The arcade's quick continue (the fight's own prompt, with the quick setting on) left to run out:
// it puts pad 1 into game over and hands over to the quick game over's jobs, which load the winner
// file and run the game-over page: pad 1's "BRC", the auto-save to card 1 and the reset to the title.
TEST_F(DemoEnding, TheQuickGameOverRunsTheGameOverPageToTheTitle) {
  arcade();
  fight_result(1);
  // What the prompt leaves when its countdown runs out: the winner screens' flag word booked and the
  // offer withdrawn, the loser in game over, both scores cleared, the join block lifted.
  SetWinnerFlag(c());
  const uint32_t flag_at = core_addr(c(), brc_sym_WinnerFlag);
  c().st_u32(flag_at, c().ld_u32(flag_at) & ~uint32_t(WINNER_STOPS));
  ASSERT_EQ(c().ld_s32(flag_at), WINNER_TO_TITLE);
  Cr_SetGameOver(c(), 0);
  ClearScore(c(), 0);
  ClearScore(c(), 1);
  const uint32_t g = brc_sym_g_info;
  c().st(g, GameInfo::flags, uint8_t(c().ld(g, GameInfo::flags) & ~GAME_FLAG_NO_CHALLENGER));
  ASSERT_EQ(c().ld(credit(0), CreditState::state), CREDIT_NAME_ENTRY) << "the score ranks: the name entry";
  job_next(kQuickGameOverInit);

  const uint32_t planted = now();
  ASSERT_TRUE(field());
  EXPECT_EQ(job(), kQuickGameOverLoad) << "job 34 asks for the winner file and hands over in its field";
  expected_.push_back({planted, kQuickGameOverInit, kQuickGameOverLoad});
  const uint32_t loaded = until_job(kQuickGameOverMain, 120);
  ASSERT_NE(loaded, 0u);
  expected_.push_back({loaded, kQuickGameOverLoad, kQuickGameOverMain});
  ASSERT_NO_FATAL_FAILURE(enter_brc(loaded));
  ASSERT_NO_FATAL_FAILURE(auto_save(loaded + kPageToAutoSave, kSaveShown + kQuickLeaves));
  ASSERT_NO_FATAL_FAILURE(title_after_reset());
  EXPECT_EQ(from_plant(), expected_) << log_tail();
  card_holds_brc();
}

}  // namespace demo_ending_test

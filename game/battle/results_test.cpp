// Round results and match judgement on a fresh memory: the result bits and the referee words a
// knock-out leaves, the round marks with the mark objects the displays create (the cockpit's
// pool read back), the double knock-out's cases and the judgement.
#include "game/battle/results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/player.h"
#include "game/battle/pools.h"
#include "game/battle/referee.h"
#include "game/battle/rows/results.h"
#include "game/battle/rows/round.h"
#include "game/records/rows/pools.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/palettes.h"
#include "game/battle/score.h"
#include "game/effects/cockpit.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/system/records.h"
#include "game/system/userinfo.h"

namespace results_test {

// SetUp stores each of these in its info pointer, so RequestWin and RequestAiuchi, which load that
// pointer first, read the TrainingInfo, SvInfo and GalleryInfo fields the tests write at these
// addresses.
constexpr uint32_t kTraining = 0x8A0000, kSurvival = 0x8A1000, kGallery = 0x8A2000;
// Stored as a byte it is 0xFF, the same value the fills of RoundMarks write, so marks() padding
// and a fresh row agree.
constexpr int8_t F = -1;  // a free mark
// made() reads this pool back, so it must be the address stored in CockpitWork_ptr for the mark
// objects to be seen.
constexpr uint32_t kCockpitPool = 0x8B0000;  // the cockpit's 16 works

class Results : public ::testing::Test {
 protected:
  // The table-driven tests call SetUp again before each row, so every row starts with ResultFlag
  // and AiuchiCount at 0, both mark rows free, and referee state 2 with timer 7; those last two
  // values differ from what RequestWin writes, so a refused call is visible.
  void SetUp() override {
    battle_kit::place_rows(t);
    battle_kit::place_pools(c);
    c.st_u32(core_addr(c, brc_sym_tr_info), kTraining);
    c.st_u32(core_addr(c, brc_sym_sv_info), kSurvival);
    c.st_u32(core_addr(c, brc_sym_gl_info), kGallery);
    // Sixteen bytes are both rows of ROUND_MARKS entries, as ResultInitial fills them.
    c.fill(core_addr(c, brc_sym_RoundMarks), 0xFF, 16);
    c.st_u32(core_addr(c, brc_sym_RefereeState), 2);
    c.st_u32(core_addr(c, brc_sym_RefereeTimer), 7);
    c.st_u32(core_addr(c, brc_sym_ResultFlag), 0);
    c.st_u32(core_addr(c, brc_sym_AiuchiCount), 0);
    c.st_u32(t.place(brc_sym_CockpitWork_ptr), kCockpitPool);
    for (auto row : {brc_sym_cell_top, brc_sym_gcl_top, brc_sym_inst_top, brc_sym_cell_base, brc_sym_kind_palno,
                     brc_sym_pal_top})
      t.place(row);  // the kind tables a new cockpit work is set up from
    // A zeroed pool has no work with STATUS_ALIVE, so made() starts empty.
    clear_pool();
    credits = t.place(brc_sym_CreditState);
  }
  void mode(uint32_t m) { c.st(brc_sym_g_info, GameInfo::mode, m); }
  // Side 0 goes to RoundMarks+0..7 and side 1 to +8..15, short vectors padded with F; marks({0,
  // 0}, {0}) gives side 0 two rounds and side 1 one.
  void marks(std::vector<int8_t> side0, std::vector<int8_t> side1) {
    const uint32_t r = core_addr(c, brc_sym_RoundMarks);
    for (uint32_t i = 0; i < 8; ++i) {
      c.st_u8(r + i, uint8_t(i < side0.size() ? side0[i] : F));
      c.st_u8(r + 8 + i, uint8_t(i < side1.size() ? side1[i] : F));
    }
  }
  std::vector<int8_t> marks_of(int32_t side) {
    std::vector<int8_t> v;
    // Read signed so a free entry compares equal to F.
    for (uint32_t i = 0; i < 8; ++i) v.push_back(c.ld_s8(core_addr(c, brc_sym_RoundMarks) + 8 * uint32_t(side) + i));
    return v;
  }
  uint32_t flag() { return c.ld_u32(core_addr(c, brc_sym_ResultFlag)); }
  int32_t count() { return c.ld_s32(core_addr(c, brc_sym_AiuchiCount)); }
  // Rounds to win: against the computer (+0x00) and between two humans (+0x3F).
  void rounds(int8_t cpu, int8_t human) {
    c.st(brc_sym_g_info, GameInfo::rounds, uint8_t(cpu));
    c.st(brc_sym_g_info, GameInfo::rounds_copy, uint8_t(human));
  }
  // These are the two bytes GetCPUCharacterFlag tests; any non-zero byte marks a computer side.
  void computer(bool side0, bool side1) {
    c.st(brc_sym_g_info, GameInfo::over.at(0), uint8_t(side0));
    c.st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(side1));
  }

  brc_test::test_core t;
  Core& c = t.c;
  // The cockpit objects made, in pool order: "parent idno mark".
  std::vector<std::string> made() {
    std::vector<std::string> out;
    // Only works with STATUS_ALIVE are listed, and the third number is the mark number mark_object
    // asks to be copied; side 1's second mark shows as -2 because the code stores ~1.
    for (work_addr w : pool_works(kCockpitPool, COCKPIT_WORKS))
      if (c.ld(w, CharacterWork::status) & STATUS_ALIVE)
        out.push_back(std::to_string(c.ld(w, CharacterWork::parent)) + " " + std::to_string(c.ld(w, CharacterWork::idno)) +
                      " " + std::to_string(c.ld(w, CharacterWork::actwork)));
    return out;
  }
  void clear_pool() { c.fill(kCockpitPool, 0, COCKPIT_WORKS * CharacterWork::bytes); }
  uint32_t credits = 0;
};

// One knock-out per row (two for "second"), from referee state 2 with a timer of 7.
TEST_F(Results, RequestWinMarksTheOtherSideAndStartsTheWait) {
  struct row {
    const char* what;
    uint32_t mode;
    // Stored in TrainingInfo::byte_06 and life_regain; in training mode RequestWin refuses only
    // when the first is 0 and the second is 3, so the other two training rows are accepted.
    uint8_t tr6, tr41;
    uint32_t before;
    int32_t side, second;  // second: -2 none
    int32_t answer;
    uint32_t after;
    int32_t state, timer;
  };
  // Worked case "after an instant kill": side 1 down makes side 0 the winner, bit 1 << 0 joins
  // 0x80000 to give 0x80001, and the timer is 0 because the instant-kill bit was set. In "two in
  // one field" the second call still passes, since only 0x10000 (the bit RefereeWorkStop sets)
  // refuses, giving 0x3.
  const row rows[] = {
      {"side 0 down: side 1 wins", 0, 0, 0, 0, 0, -2, 1, 0x2, 3, 90},
      {"side 1 down", 0, 0, 0, 0, 1, -2, 1, 0x1, 3, 90},
      {"after an instant kill: no wait", 0, 0, 0, 0x80000, 1, -2, 1, 0x80001, 3, 0},
      {"decided: refused", 0, 0, 0, 0x10001, 0, -2, 0, 0x10001, 2, 7},
      {"draw replaces every bit", 0, 0, 0, 0x90001, -1, -2, 1, 0x40000, 3, 0},
      {"draw while decided", 0, 0, 0, 0x10000, -1, -2, 1, 0x40000, 3, 0},
      {"two in one field", 0, 0, 0, 0, 0, 1, 1, 0x3, 3, 90},
      {"training refusal", GAME_MODE_TRAINING, 0, 3, 0, 0, -2, 0, 0, 2, 7},
      {"training refuses the draw too", GAME_MODE_TRAINING, 0, 3, 0, -1, -2, 0, 0, 2, 7},
      {"training restarting", GAME_MODE_TRAINING, 1, 3, 0, 0, -2, 1, 0x2, 3, 90},
      {"training, other dummy mode", GAME_MODE_TRAINING, 0, 2, 0, 0, -2, 1, 0x2, 3, 90},
  };
  for (const row& k : rows) {
    SetUp();
    mode(k.mode);
    c.st(kTraining, TrainingInfo::byte_06, k.tr6);
    c.st(kTraining, TrainingInfo::life_regain, k.tr41);
    c.st_u32(core_addr(c, brc_sym_ResultFlag), k.before);
    int32_t answer = RequestWin(c, k.side);
    // Only the second call's answer is checked when a row has one.
    if (k.second != -2) answer = RequestWin(c, k.second);
    EXPECT_EQ(answer, k.answer) << k.what;
    EXPECT_EQ(flag(), k.after) << k.what;
    EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_RefereeState)), k.state) << k.what;
    EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_RefereeTimer)), k.timer) << k.what;
  }
}

// The gallery notes a won challenge (its flag and the challenge's word of the gallery table) when
// the gallery player's side alone wins; otherwise its won flag is cleared.
TEST_F(Results, RequestWinInTheGallery) {
  struct row {
    const char* what;
    int32_t player, down, second;
    int32_t won;
    uint32_t check;  // the challenge's word of the gallery table
  };
  // In "both down" the first call (side 0 down, winner 1, the player's side) sets won and the word
  // for pict 5; the second sets both side bits, so won is cleared while the word stays 1.
  const row rows[] = {
      {"the player's side wins", 1, 0, -2, 1, 1},
      {"the computer wins", 0, 0, -2, 0, 0},
      {"both down: the flag cleared, the word kept from the first", 1, 0, 1, 0, 1},
      {"side 0 player wins", 0, 1, -2, 1, 1},
  };
  for (const row& k : rows) {
    SetUp();
    mode(GAME_MODE_GALLERY);
    c.st(kGallery, GalleryInfo::side, k.player);
    c.st(kGallery, GalleryInfo::pict, 5);
    c.st(kGallery, GalleryInfo::won, 7);
    // The neighbouring words are zeroed so the last check proves only the word at index pict was
    // written.
    for (uint32_t i = 4; i <= 6; ++i) c.st(brc_sym_userinfo, UserInfo::gcheck.at(i), 0u);
    RequestWin(c, k.down);
    if (k.second != -2) RequestWin(c, k.second);
    EXPECT_EQ(c.ld(kGallery, GalleryInfo::won), k.won) << k.what;
    EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::gcheck.at(5)), k.check) << k.what;
    EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::gcheck.at(4)) | c.ld(brc_sym_userinfo, UserInfo::gcheck.at(6)), 0u);
  }
}

// GetWinnerSide looks only at bit 1, shifted down: 0x90002 gives 1 and 0x1 gives 0.
TEST_F(Results, StopsAndInstantKillsAddTheirBits) {
  c.st_u32(core_addr(c, brc_sym_ResultFlag), 0x2);
  RequestItigeki(c);
  EXPECT_EQ(flag(), 0x80002u);
  RefereeWorkStop(c);
  EXPECT_EQ(flag(), 0x90002u);
  // The stop set the decided bit, so RequestWin returns 0 and leaves the flag at 0x90002.
  EXPECT_EQ(RequestWin(c, 1), 0) << "no win after the stop";
  EXPECT_EQ(GetWinnerSide(c), 1);
  c.st_u32(core_addr(c, brc_sym_ResultFlag), 0x1);
  EXPECT_EQ(GetWinnerSide(c), 0);
}

// The winner's first free mark gets the value and its object the mark number: n for side 0's n-th
// mark, -n for side 1's.
TEST_F(Results, RequestResultFillsTheFirstFreeMark) {
  struct row {
    const char* what;
    uint32_t mode;
    std::vector<int8_t> side0, side1;
    int32_t side, value;
    std::vector<int8_t> want0, want1;
    std::vector<std::string> objects;
  };
  const std::vector<int8_t> full = {0, 0, 0, 0, 0, 0, 0, 0};
  // "any other side is side 1": mark() picks the second row for any side other than 0, and the
  // object gets ~0, that is -1. "side 1's eighth": index 7 gives ~7 = -8 and fills the row. A full
  // row leaves first_free at ROUND_MARKS, so nothing is written or created.
  const row rows[] = {
      {"side 0's first", 0, {}, {0}, 0, 0, {0}, {0}, {"0 126 1"}},
      {"side 0's third", 0, {0, 0}, {}, 0, 0, {0, 0, 0}, {}, {"0 126 3"}},
      {"side 1's second", 0, {}, {0}, 1, 0, {}, {0, 0}, {"0 126 -2"}},
      {"any other side is side 1", 0, {}, {}, 5, 4, {}, {4}, {"0 126 -1"}},
      {"a full row: nothing", 0, full, {}, 0, 0, full, {}, {}},
      {"side 1's eighth", 0, {}, {0, 0, 0, 0, 0, 0, 0}, 1, 0, {}, full, {"0 126 -8"}},
      {"training: nothing", GAME_MODE_TRAINING, {}, {}, 0, 0, {}, {}, {}},
  };
  auto padded = [](std::vector<int8_t> v) {
    v.resize(8, F);
    return v;
  };
  for (const row& k : rows) {
    SetUp();
    clear_pool();
    mode(k.mode);
    marks(k.side0, k.side1);
    RequestResult(c, k.side, k.value);
    EXPECT_EQ(marks_of(0), padded(k.want0)) << k.what;
    EXPECT_EQ(marks_of(1), padded(k.want1)) << k.what;
    EXPECT_EQ(made(), k.objects) << k.what;
  }
}

// The versus diagram takes the pair only when both sides play on credits: (winner's idno, loser's).
TEST_F(Results, RequestResultRecordsTheVersusPairOnCredits) {
  const uint32_t area = UserInfo::versus.in(brc_sym_userinfo);
  const uint32_t area_bytes = VERSUS_PAIRS * VersusRecord::bytes;
  // The expected pairs below (3 then 5 for a side 0 win, 5 then 3 for side 1) are the idno values
  // these two works hold.
  battle_kit::put_kind(c, battle_kit::work(battle_kit::kPlayers, 0), 3, 0, 0, STATUS_ALIVE);
  battle_kit::put_kind(c, battle_kit::work(battle_kit::kPlayers, 1), 5, 0, 1, STATUS_ALIVE);
  // The low bit of both sets side 0's credit state and the high bit side 1's; only both == 3 has
  // both playing.
  for (int32_t both = 0; both < 4; ++both) {
    for (int32_t side : {0, 1}) {
      c.fill(area, 0, area_bytes);
      c.fill(core_addr(c, brc_sym_RoundMarks), 0xFF, 16);
      // Each side's credit record: playing, or waiting for START.
      c.st(CreditStates::side.at(0).in(credits), CreditState::state, (both & 1) != 0 ? CREDIT_PLAYING : CREDIT_WAITING);
      c.st(CreditStates::side.at(1).in(credits), CreditState::state, (both >> 1) != 0 ? CREDIT_PLAYING : CREDIT_WAITING);
      RequestResult(c, side, 0);
      // The same pair entered on a second memory by the diagram itself.
      brc_test::test_core ref;
      if (both == 3) Diagram_SetResult(ref.c, area, side == 0 ? 3 : 5, side == 0 ? 5 : 3);
      EXPECT_EQ(battle_kit::bytes(c, area, area_bytes), battle_kit::bytes(ref.c, area, area_bytes))
          << "playing " << both << ", side " << side;
    }
  }
  // If the two orders gave equal bytes, the loop above could not tell winner from loser.
  c.fill(area, 0, area_bytes);
  Diagram_SetResult(c, area, 3, 5);
  const std::vector<uint8_t> won3 = battle_kit::bytes(c, area, area_bytes);
  c.fill(area, 0, area_bytes);
  Diagram_SetResult(c, area, 5, 3);
  EXPECT_NE(battle_kit::bytes(c, area, area_bytes), won3) << "the two orders differ, so the check above sees the order";
}

// Double knock-outs with three rounds to win (two humans: +0x3F) unless a row says otherwise.
TEST_F(Results, RequestAiuchiCases) {
  struct row {
    const char* what;
    uint32_t mode;
    std::vector<int8_t> side0, side1;
    int32_t count_before;
    std::vector<int8_t> want0, want1;
    int32_t count;
    std::vector<std::string> objects;
  };
  const std::vector<int8_t> two = {0, 0};
  // With rounds(9, 3) and no computer side, three are needed. "both short": side 0 has 0 and 0 + 1
  // < 3 marks its index 0 (object 1); side 1 has 1 and 2 < 3 marks index 1 (object -2). "the
  // second": the count goes 1 to 2 and each side's object is shown at index 2, giving 3 and ~2 =
  // -3, rows unchanged. A full row counts 0 rounds, so side 0's index 0 is written again. In watch
  // one round is needed, so 0 + 1 < 1 fails for both and the count becomes 1.
  const row rows[] = {
      {"both short of game point: both marked", 0, {}, {0}, 0, {0}, {0, 0}, 0, {"0 126 1", "0 126 -2"}},
      {"only side 0 short", 0, {0}, two, 0, {0, 0}, two, 0, {"0 126 2"}},
      {"only side 1 short", 0, two, {}, 0, two, {0}, 0, {"0 126 -1"}},
      {"both at game point, the first", 0, two, two, 0, two, two, 1, {}},
      {"both at game point, the second: a mark each, rows kept", 0, two, two, 1, two, two, 2,
       {"0 126 3", "0 126 -3"}},
      {"training: no marks", GAME_MODE_TRAINING, {}, {}, 0, {}, {}, 0, {}},
      {"training at game point: the count stays 0", GAME_MODE_TRAINING, two, two, 1, two, two, 0, {}},
      {"watch: one round decides, count 1", GAME_MODE_WATCH, {}, {}, 0, {}, {}, 1, {}},
      {"a full row counts as none", 0, {0, 0, 0, 0, 0, 0, 0, 0}, two, 0, {0, 0, 0, 0, 0, 0, 0, 0}, two, 0,
       {"0 126 1"}},
  };
  auto padded = [](std::vector<int8_t> v) {
    v.resize(8, F);
    return v;
  };
  for (const row& k : rows) {
    SetUp();
    clear_pool();
    mode(k.mode);
    // Neither over byte set, so rounds_copy (3) is used and the 9 is ignored.
    rounds(9, 3);
    computer(false, false);
    marks(k.side0, k.side1);
    c.st_u32(core_addr(c, brc_sym_AiuchiCount), uint32_t(k.count_before));
    RequestAiuchi(c);
    EXPECT_EQ(marks_of(0), padded(k.want0)) << k.what;
    EXPECT_EQ(marks_of(1), padded(k.want1)) << k.what;
    EXPECT_EQ(count(), k.count) << k.what;
    EXPECT_EQ(made(), k.objects) << k.what;
  }
}

// Survival, gallery and story end the match at the first double knock-out at game point: the
// computer side wins (match winner side 1 when the player's side is 0).
TEST_F(Results, RequestAiuchiInSingleFightModesLetsTheComputerWin) {
  struct row {
    uint32_t mode;
    int32_t player;
    int8_t winner;
  };
  const row rows[] = {{GAME_MODE_SURVIVAL, 0, 1}, {GAME_MODE_SURVIVAL, 1, 0}, {GAME_MODE_GALLERY, 0, 1},
                      {GAME_MODE_GALLERY, 1, 0},  {GAME_MODE_STORY, 0, 1},    {GAME_MODE_STORY, 1, 0}};
  for (const row& k : rows) {
    SetUp();
    clear_pool();
    mode(k.mode);
    rounds(3, 3);
    // The single-round modes need one, so with empty rows both sides are at game point; the count
    // goes 0 to 1, then computer_wins stores 2, which is why a mark object appears for each side
    // at index 0.
    computer(false, true);
    // Only the active mode's info holds the player's side; the others hold the opposite, so
    // reading the wrong one would flip the winner.
    c.st(kSurvival, SvInfo::side, k.mode == GAME_MODE_SURVIVAL ? k.player : 1 - k.player);
    c.st(kGallery, GalleryInfo::side, k.mode == GAME_MODE_GALLERY ? k.player : 1 - k.player);
    c.st(brc_sym_story, StoryProgress::side, k.mode == GAME_MODE_STORY ? k.player : 1 - k.player);
    // A value neither side can be, so the check proves computer_wins wrote it.
    c.st(brc_sym_g_info, GameInfo::winner, int8_t(5));
    RequestAiuchi(c);
    EXPECT_EQ(count(), 2) << k.mode;
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::winner), k.winner) << k.mode << " " << k.player;
    EXPECT_EQ(made(), (std::vector<std::string>{"0 126 1", "0 126 -1"})) << k.mode;
    EXPECT_EQ(marks_of(0), std::vector<int8_t>(8, F));
  }
}

// Judgement: side 0 first; rounds by who plays the computer, one in the single-fight modes; a full
// row never wins; the result bytes written for the winner.
TEST_F(Results, IsRoundEndJudgesTheMatch) {
  struct row {
    const char* what;
    uint32_t mode;
    bool cpu0, cpu1;
    int8_t cpu_rounds, human_rounds;
    std::vector<int8_t> side0, side1;
    int32_t answer;
    int8_t winner;  // -1: the bytes stay
  };
  const std::vector<int8_t> full = {0, 0, 0, 0, 0, 0, 0, 0};
  // "against the computer": only side 1 is a computer, so rounds (2) is used; side 0's one round
  // fails and side 1's two win. "signed rounds: -1": rounds_copy 0xFF reads as -1, side 0's full
  // row still fails, and side 1's first free index 0 is at least -1, so it wins.
  const row rows[] = {
      {"humans: +0x3F", 0, false, false, 9, 2, {0, 0}, {0}, 1, 0},
      {"humans: short", 0, false, false, 1, 2, {0}, {0}, 0, -1},
      {"against the computer: +0x00", 0, false, true, 2, 9, {0}, {0, 0}, 1, 1},
      {"side 0 before side 1", 0, true, true, 1, 9, {0}, {0}, 1, 0},
      {"story forces one round", GAME_MODE_STORY, false, true, 3, 3, {}, {0}, 1, 1},
      {"replay forces one round", GAME_MODE_REPLAY, false, false, 3, 3, {0}, {}, 1, 0},
      {"a full row does not win", 0, false, false, 1, 2, full, {0}, 0, -1},
      {"a full row, the other wins", 0, false, false, 1, 2, full, {0, 0}, 1, 1},
      {"rounds of 0 decide at once", 0, false, false, 9, 0, {}, {}, 1, 0},
      {"signed rounds: -1", 0, false, false, 9, -1, full, {}, 1, 1},
  };
  for (const row& k : rows) {
    SetUp();
    mode(k.mode);
    computer(k.cpu0, k.cpu1);
    rounds(k.cpu_rounds, k.human_rounds);
    marks(k.side0, k.side1);
    const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
    // judge stores only the low byte of each id, so the winner and loser kinds read as 7 and 12.
    c.st(ids, PlayerCharacterId::side.at(0), int16_t(0x0107));
    c.st(ids, PlayerCharacterId::side.at(1), int16_t(0x020C));
    // These marker values show that a failing judge writes none of the three bytes.
    c.st(brc_sym_g_info, GameInfo::winner, int8_t(-1));
    c.st(brc_sym_g_info, GameInfo::winner_kind, uint8_t(0xAA));
    c.st(brc_sym_g_info, GameInfo::loser_kind, uint8_t(0xBB));
    EXPECT_EQ(IsRoundEnd(c), k.answer) << k.what;
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::winner), k.winner) << k.what;
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::winner_kind), k.winner < 0 ? 0xAA : k.winner == 0 ? 7 : 12) << k.what;
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::loser_kind), k.winner < 0 ? 0xBB : k.winner == 0 ? 12 : 7) << k.what;
    if (k.winner >= 0) {
      // IsGameJudge is checked on a reset memory so the winner byte it writes is not left over
      // from IsRoundEnd.
      SetUp();
      mode(k.mode);
      computer(k.cpu0, k.cpu1);
      rounds(k.cpu_rounds, k.human_rounds);
      marks(k.side0, k.side1);
      EXPECT_EQ(IsGameJudge(c, k.winner), 1) << k.what;
      EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::winner), k.winner) << k.what;
    }
  }
}

TEST_F(Results, GetCPUCharacterFlagNotesTheHumanSide) {
  struct row {
    bool cpu0, cpu1;
    int32_t answer;
    uint8_t human;  // g_info +0x3E afterwards (9 unchanged)
  };
  // Only a mixed pair writes player_side, with the human side: 0 when side 1 is the computer, 1
  // when side 0 is; both-set and both-clear leave the 9.
  const row rows[] = {{true, true, 3, 9}, {false, true, 0, 0}, {true, false, 1, 1}, {false, false, 2, 9}};
  for (const row& k : rows) {
    computer(k.cpu0, k.cpu1);
    c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(9));
    EXPECT_EQ(GetCPUCharacterFlag(c), k.answer);
    EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::player_side), k.human) << k.cpu0 << k.cpu1;
  }
  // over[0] is still 0 from the last row, so a value of 2 in over[1] alone must count as the
  // computer side.
  c.st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(2));
  EXPECT_EQ(GetCPUCharacterFlag(c), 0) << "any non-zero byte is a computer side";
}

TEST_F(Results, ResultInitialStartsAMatch) {
  const uint32_t temp = core_addr(c, brc_sym_TempScore);
  // 0xAB in every byte makes it visible that InitTempScore clears the whole record.
  c.fill(temp, 0xAB, TempScore::bytes);
  marks({0, 0}, {0});
  c.st(brc_sym_g_info, GameInfo::round, uint8_t(3));
  c.st(brc_sym_g_info, GameInfo::winner, int8_t(1));
  c.st_u32(core_addr(c, brc_sym_AiuchiCount), 2);
  // Both side bits, the decided bit and the instant-kill bit, so clearing the whole word is
  // checked.
  c.st_u32(core_addr(c, brc_sym_ResultFlag), 0x90003);
  c.st_u32(core_addr(c, brc_sym_BattleTimeStopFlag), 3);
  ResultInitial(c);
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::round), 0);
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::winner), 1) << "the last match's winner stays";
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(flag(), 0u);
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_BattleTimeStopFlag)), 0u);
  for (uint32_t i = 0; i < TempScore::bytes; ++i) EXPECT_EQ(c.ld_u8(temp + i), 0) << "round bonus byte " << i;
  EXPECT_EQ(marks_of(0), std::vector<int8_t>(8, F));
  EXPECT_EQ(marks_of(1), std::vector<int8_t>(8, F));
}

}  // namespace results_test

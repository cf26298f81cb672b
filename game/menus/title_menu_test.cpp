#include "game/menus/title_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/battle/rows/hitstop.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/draw/draw_list.h"
#include "game/draw/text_kit.h"
#include "game/menus/gallery.h"
#include "game/menus/menu_kit.h"
#include "game/records/rows/info.h"
#include "game/records/rows/scenes.h"
#include "game/records/rows/replay.h"
#include "game/records/replay.h"
#include "game/menus/rows/select_draw.h"
#include "game/menus/rows/select_input.h"
#include "game/menus/rows/title_menu.h"
#include "game/menus/select_input.h"
#include "game/modes/modes_kit.h"
#include "game/modes/survival.h"
#include "game/modes/survival_rows_kit.h"
#include "game/modes/rows/training_marks.h"
#include "game/modes/training_marks.h"
#include "game/records/rows/info.h"
#include "game/modes/rows/title.h"
#include "game/modes/training.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace title_menu_test {

constexpr uint32_t kDcPictures = 0x1900000;
constexpr int32_t kDcSlot = 360;
constexpr text_kit::dc_cells kCells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
constexpr uint32_t kGalleryRecord = 0x1C28000;
constexpr uint32_t kUp = PAD_UP, kDown = PAD_DOWN, kRight = PAD_RIGHT;
using menu_kit::kCircle;
using menu_kit::kCross;
using menu_kit::kL2;
using menu_kit::kR2;
using menu_kit::kSquare;
using menu_kit::kStart;
using menu_kit::kTriangle;

// The items as drawn: DC font 2 at depth 4, GS alpha 0x80 under the cursor and 0x30 otherwise.
const char* const kItemTexts[MODE_ITEMS] = {"ARCADE", "V S", "TRAINING", "SURVIVAL", "GALLERY", "STORY", "RECORDING",
                                            "OPTIONS"};
const float kItemX[MODE_ITEMS] = {264, 300, 256, 254, 260, 278, 246, 264};
std::vector<draw_trace::dc_text> items(int32_t cursor) {
  std::vector<draw_trace::dc_text> out;
  for (int32_t i = 0; i < MODE_ITEMS; ++i)
    out.push_back({kItemTexts[i], 2, kItemX[i], float(228 + 28 * i), i == cursor ? 0x80u : 0x30u, 4});
  return out;
}
constexpr uint32_t kMarkRecords = 0x1C28000;  // the training marks' records, clear of the rows
const draw_trace::dc_text kPrompt{"PRESS START BUTTON", 2, 152, 368, 0x80, 4};

// The menu under the title's call: the call type stored back each field, the pads' words as the pad
// reading leaves them (newly pressed: held now and not in the field before), both pads ready, the
// menu sounds heard.
struct rig : menu_kit::menu_core {
  std::unique_ptr<menu_kit::sound_ear> ear;
  int32_t page = MODE_SELECT_START;
  uint32_t before[2] = {};

  rig() {
    text_kit::dc_fonts(c, kCells, kDcPictures, kDcSlot);
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);  // the sound queue is kept, not sent
    ear = std::make_unique<menu_kit::sound_ear>(c);
    ready(true, true);
    survival_rows_kit::place(t);
    survival_rows_kit::record(c);
    t.place(brc_sym_FullHealth);
  }
  void ready(bool p0, bool p1) {
    c.st(brc_sym_sc, SystemControl::pad_ready.at(0), uint8_t(p0));
    c.st(brc_sym_sc, SystemControl::pad_ready.at(1), uint8_t(p1));
  }
  // One field of the menu with the pads holding these words; its answer.
  int32_t field(uint32_t held0 = 0, uint32_t held1 = 0) {
    hold(0, held0);
    press(0, held0 & ~before[0]);
    hold(1, held1);
    press(1, held1 & ~before[1]);
    before[0] = held0;
    before[1] = held1;
    clear_list();
    page = ModeSelect(c, page);
    return page;
  }
  // The menu opened by Start and run one field more, the cursor then set to the item.
  void open_at(int32_t item) {
    field();
    field(kStart);
    field();
    set(brc_sym_ModeSelectCursor, item);
    ear->heard();
  }
  template <class Row>
  int32_t word(Row row) {
    return c.ld_s32(core_addr(c, row));
  }
  template <class Row>
  void set(Row row, int32_t v) {
    c.st_u32(core_addr(c, row), uint32_t(v));
  }
  int32_t cursor() { return word(brc_sym_ModeSelectCursor); }
  int32_t state() { return word(brc_sym_ModeSelectState); }
  int32_t alpha() { return word(brc_sym_ModeSelectAlpha); }
  int32_t idle() { return word(brc_sym_TitleIdle); }
  uint8_t prompt_flag() { return c.ld(brc_sym_sc, SystemControl::prompt); }
  std::vector<draw_trace::dc_text> drawn() { return draw_trace::dc_texts(c); }
  uint8_t g8(GameInfo::field<uint8_t> f) { return c.ld(brc_sym_g_info, f); }
};

// The box behind the open menu: the whole screen in black at the alpha the menu keeps.
void expect_box(rig& r, int32_t alpha) {
  const std::vector<draw_trace::prim> boxes = r.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].x0(), 0);
  EXPECT_EQ(boxes[0].y0(), 0);
  EXPECT_EQ(boxes[0].x1(), 640);
  EXPECT_EQ(boxes[0].y1(), 480);
  EXPECT_EQ(boxes[0].depth, 8);
  EXPECT_EQ(boxes[0].v[0].rgba, rgb_conv2(uint32_t(alpha) << 24)) << "alpha " << alpha;
}

// The prompt with the hidden sequences' field each field; Start on either pad opens the menu with
// the decide sound and the idle count reset; the open menu shows the eight items over a box that
// darkens by 24 a field up to 192.
TEST(ModeSelect, ThePromptOpensOnStartAndTheBoxDarkens) {
  for (int32_t pad : {0, 1}) {
    SCOPED_TRACE(pad);
    rig r;
    r.set(brc_sym_TitleIdle, 700);
    r.set(brc_sym_TitleHidden, 3);
    r.c.st(brc_sym_g_info, GameInfo::watch, 2);
    r.c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), uint8_t(6));
    EXPECT_EQ(r.field(), MODE_SELECT_WAITING);
    EXPECT_EQ(r.word(brc_sym_TitleHidden), 0) << "a new visit starts both sequences again";
    EXPECT_EQ(r.c.ld(brc_sym_g_info, GameInfo::watch), 0);
    EXPECT_EQ(r.c.ld(brc_sym_userinfo, UserInfo::character_kind.at(1)), 0);
    EXPECT_EQ(r.drawn(), std::vector<draw_trace::dc_text>{kPrompt});
    EXPECT_TRUE(r.boxes().empty());
    EXPECT_EQ(r.prompt_flag(), 1);
    r.set(brc_sym_TitleHidden, 1);
    EXPECT_EQ(r.field(kCircle, kCross), MODE_SELECT_WAITING);
    EXPECT_EQ(r.state(), 0) << "only Start opens the menu";
    EXPECT_EQ(r.word(brc_sym_TitleHidden), 0) << "the hidden sequences read the prompt's presses";
    EXPECT_TRUE(r.ear->heard().empty());
    EXPECT_EQ(r.field(pad == 0 ? kStart : 0, pad == 1 ? kStart : 0), MODE_SELECT_WAITING);
    EXPECT_EQ(r.state(), 1);
    EXPECT_EQ(r.idle(), 0);
    EXPECT_EQ(r.ear->heard(), std::vector<int32_t>{57});
    r.set(brc_sym_TitleIdle, 900);
    for (int32_t alpha : {24, 48, 72, 96, 120, 144, 168, 192, 192}) {
      EXPECT_EQ(r.field(kRight), MODE_SELECT_WAITING);  // RLRD's first press, which the open menu ignores
      EXPECT_EQ(r.drawn(), items(0));
      expect_box(r, alpha);
      EXPECT_EQ(r.idle(), 0) << "the open menu keeps the title from idling";
      EXPECT_EQ(r.prompt_flag(), 0);
    }
    EXPECT_EQ(r.word(brc_sym_TitleHidden), 0) << "no hidden sequences while the menu is open";
  }
}

// The cursor by pad script from an item: the item after each field, and the move sounds.
TEST(ModeSelect, CursorMovesWrapsRepeatsAndSkipsVersusWithAPadMissing) {
  struct step {
    uint32_t pad0, pad1;
    int32_t cursor;
  };
  struct Case {
    const char* what;
    bool pad1_ready;
    int32_t from;
    std::vector<step> script;
    int32_t sounds;
  };
  std::vector<step> held_down;
  for (int32_t f = 1; f <= 30; ++f) held_down.push_back({kDown, 0, f < 21 ? 1 : f < 25 ? 2 : f < 29 ? 3 : 4});
  const Case cases[] = {
      {"up from ARCADE wraps to OPTIONS", true, 0, {{kUp, 0, 7}, {0, 0, 7}, {kUp, 0, 6}}, 2},
      {"down from OPTIONS wraps to ARCADE", true, 7, {{kDown, 0, 0}, {0, 0, 0}, {0, kDown, 1}}, 2},
      {"a held direction: fields 1, 21, 25, 29", true, 0, held_down, 4},
      {"letting go starts the count again", true, 0, {{kDown, 0, 1}, {kDown, 0, 1}, {0, 0, 1}, {kDown, 0, 2}}, 2},
      {"Up on one pad and Down on the other: up", true, 3, {{kUp, kDown, 2}, {kDown, kUp, 1}}, 2},
      {"the second pad's own counter", true, 3, {{0, kDown, 4}, {kDown, kDown, 5}, {0, kDown, 5}}, 2},
      {"pad 2 missing: down from ARCADE lands on TRAINING", false, 0, {{kDown, 0, 2}}, 1},
      {"pad 2 missing: up from TRAINING lands on ARCADE", false, 2, {{kUp, 0, 0}}, 1},
      {"pad 2 missing on V S: ARCADE without input", false, 1, {{0, 0, 0}}, 0},
      {"both pads: V S can be reached", true, 2, {{kUp, 0, 1}}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    rig r;
    r.open_at(k.from);
    r.ready(true, k.pad1_ready);
    int32_t shown = r.cursor();
    for (size_t f = 0; f < k.script.size(); ++f) {
      shown = r.cursor();
      EXPECT_EQ(r.field(k.script[f].pad0, k.script[f].pad1), MODE_SELECT_WAITING);
      EXPECT_EQ(r.cursor(), k.script[f].cursor) << "field " << f + 1;
    }
    EXPECT_EQ(r.drawn(), items(shown)) << "the items are drawn before the field's move";
    EXPECT_EQ(r.ear->heard(), std::vector<int32_t>(size_t(k.sounds), 55));
    EXPECT_EQ(r.state(), 1);
  }
}

// Each item decided with Circle or Start: the mode word, what the set-up leaves,
// and the job the title's hand-over goes to with the choice the title takes from that mode word.
TEST(ModeSelect, EachItemsModeWordSetUpAndJob) {
  struct Case {
    int32_t item, pad;
    uint32_t button;
    uint32_t mode;
    int32_t choice;  // the title's choice for that mode word
    int32_t job;
  };
  const Case cases[] = {
      {MODE_ARCADE, 1, kCircle, 2, 1, 12},
      {MODE_VS, 0, kStart, 0x803, 1, 12},
      {MODE_TRAINING, 1, kCircle, 0x102, 3, 12},
      {MODE_SURVIVAL, 0, kCircle, 0x201, 4, 12},
      {MODE_GALLERY, 1, kStart, 0x8002, 8, 27},
      {MODE_STORY, 1, kCircle, 0x2002, 9, 12},
      {MODE_RECORDING, 0, kCircle, 0x4001, 7, 25},
      {MODE_OPTIONS, 1, kCircle, 0x1000, 6, 47},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(kItemTexts[k.item]);
    rig r;
    const uint32_t g = brc_sym_g_info;
    r.c.st_u32(core_addr(r.c, brc_sym_gl_info), kGalleryRecord);
    r.c.st(kGalleryRecord, GalleryInfo::pict, 9);
    r.open_at(k.item);
    r.c.st(g, GameInfo::rate_on.at(0), uint8_t(1));
    r.c.st(g, GameInfo::rate_on.at(1), uint8_t(1));
    r.c.st(g, GameInfo::streak.at(0), uint16_t(3));
    r.c.st(g, GameInfo::streak.at(1), uint16_t(4));
    r.c.st(g, GameInfo::byte_34.at(0), uint8_t(1));
    r.c.st(g, GameInfo::byte_34.at(1), uint8_t(1));
    r.c.st(g, GameInfo::kind_mode, 4);
    r.c.st(brc_sym_sc, SystemControl::result_shown, uint8_t(1));
    r.c.st(brc_sym_sc, SystemControl::replay_valid, uint8_t(1));
    r.c.st(brc_sym_sc, SystemControl::byte_24, uint8_t(1));
    const uint32_t replay = r.t.place(brc_sym_ReplayRecord);
    r.c.st(replay, ReplayRecord::spare, uint8_t(1));
    r.set(brc_sym_TitleIdle, 55);
    // Training's records already made (a stay before): its set-up takes no room from the heap.
    r.c.st_u32(core_addr(r.c, brc_sym_tr_info), modes_kit::kTrainingRecord);
    r.c.st_u32(r.t.place(brc_sym_minfo), kMarkRecords);
    r.c.st_u32(r.t.place(brc_sym_mdata), kMarkRecords + MarkInfo::bytes);
    r.c.st(modes_kit::kTrainingRecord, TrainingInfo::record_state, uint8_t(3));
    EXPECT_EQ(r.field(k.pad == 0 ? k.button : 0, k.pad == 1 ? k.button : 0), MODE_SELECT_WAITING);
    EXPECT_EQ(r.state(), 2);
    EXPECT_EQ(r.idle(), 0);
    EXPECT_EQ(r.c.ld(g, GameInfo::mode), k.mode);
    EXPECT_EQ(r.ear->heard(), std::vector<int32_t>{57});
    EXPECT_EQ(r.g8(GameInfo::rate_on.at(0)), 0) << "the medal option is off";
    EXPECT_EQ(r.g8(GameInfo::rate_on.at(1)), 0);
    EXPECT_EQ(r.c.ld(brc_sym_sc, SystemControl::byte_24), 0);
    EXPECT_EQ(r.c.ld(g, GameInfo::kind_mode), k.item == MODE_ARCADE ? 0 : 4);
    EXPECT_EQ(r.c.ld(brc_sym_sc, SystemControl::result_shown), k.item == MODE_ARCADE ? 0 : 1);
    EXPECT_EQ(r.c.ld(brc_sym_sc, SystemControl::replay_valid), k.item == MODE_RECORDING ? 0 : 1);
    EXPECT_EQ(r.c.ld(replay, ReplayRecord::spare), k.item == MODE_RECORDING ? 0 : 1) << "the recording discarded";
    EXPECT_EQ(r.c.ld(g, GameInfo::streak.at(1)), k.item == MODE_VS ? 0 : 4);
    // Gallery's and training's set-ups are built: both sides' games over, the selections 255.
    const bool over = k.item == MODE_GALLERY || k.item == MODE_TRAINING;
    EXPECT_EQ(r.g8(GameInfo::over.at(0)), over ? 1 : 0);
    EXPECT_EQ(r.g8(GameInfo::byte_34.at(0)), k.item == MODE_VS || over ? 0 : 1);
    if (k.item == MODE_STORY) {  // a new story from its first scene, on the deciding pad's side
      EXPECT_EQ(r.c.ld(brc_sym_story, StoryProgress::side), 1);
      EXPECT_EQ(r.c.ld(brc_sym_story, StoryProgress::chapter), 1);
      EXPECT_EQ(r.c.ld(brc_sym_story, StoryProgress::scene), 1);
      EXPECT_EQ(r.c.ld(brc_sym_story, StoryProgress::won), 1);
    }
    if (k.item == MODE_SURVIVAL) {
      // The run's record emptied for side 0 at level 1.
      EXPECT_EQ(r.c.ld(survival_rows_kit::kRecordAt, SvInfo::side), 0);
      EXPECT_EQ(r.c.ld(survival_rows_kit::kRecordAt, SvInfo::level), 1);
    }
    if (k.item == MODE_TRAINING) {
      const uint32_t record = r.c.ld_u32(core_addr(r.c, brc_sym_tr_info));
      EXPECT_EQ(r.c.ld(record, TrainingInfo::side), k.pad);
      EXPECT_EQ(r.c.ld(record, TrainingInfo::prac_item), 0);
      EXPECT_EQ(r.c.ld(record, TrainingInfo::prac_count), -1);
      EXPECT_EQ(r.c.ld(record, TrainingInfo::prac_step), -1);
      EXPECT_EQ(r.c.ld(record, TrainingInfo::record_state), 0) << "Tranning_init ran";
      EXPECT_EQ(r.c.ld(record, TrainingInfo::rec_held.at(0)), 0xFFFFFFFFu) << "an empty recording";
    }
    // Decided: the menu answers 2 from the next field on, drawing the items and reading no input.
    EXPECT_EQ(r.field(kCross, kUp), MODE_SELECT_DONE);
    EXPECT_EQ(r.state(), 2);
    EXPECT_EQ(r.cursor(), k.item);
    EXPECT_EQ(r.drawn(), items(k.item));
    EXPECT_TRUE(r.ear->heard().empty());
    r.set(brc_sym_TitleChoice, k.choice);
    SkipTitle(r.c);
    EXPECT_EQ(r.c.ld(brc_sym_JobMode, JobState::mode), k.job);
    if (k.item == MODE_GALLERY) { EXPECT_EQ(r.c.ld(kGalleryRecord, GalleryInfo::pict), 0); }
  }
}

// Both pads deciding ARCADE in one field: pad 1's choice stays, and with the medal option only its
// side keeps the score rate.
TEST(ModeSelect, BothPadsDecidingLeavePadTwosChoice) {
  rig r;
  r.c.st(brc_sym_userinfo, UserInfo::rules_tail.at(1), uint8_t(1));
  r.open_at(MODE_ARCADE);
  r.field(kCircle, kCircle);
  EXPECT_EQ(r.c.ld(brc_sym_g_info, GameInfo::mode), 2u);
  EXPECT_EQ(r.g8(GameInfo::rate_on.at(0)), 0);
  EXPECT_EQ(r.g8(GameInfo::rate_on.at(1)), 1);
  EXPECT_EQ(r.ear->heard(), (std::vector<int32_t>{57, 57}));
}

// ARCADE's opponent versions from the buttons the deciding pad holds, only past unlock phase 2;
// the palette version only at game level MANIAC (5).
TEST(ModeSelect, ArcadeOpponentVersionsFromHeldButtons) {
  struct Case {
    uint8_t phase, level;
    uint32_t held;
    int32_t watch, kind;
  };
  const Case cases[] = {
      {3, 5, kSquare | kR2 | kL2, 2, 4}, {3, 5, kTriangle | kSquare | kR2, 1, 2}, {3, 4, kTriangle | kR2, 0, 2},
      {2, 5, kSquare | kR2 | kL2, 0, 0}, {0x80, 5, kSquare | kR2, 0, 0},  // a negative phase
      {5, 5, kL2, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << int(k.phase) << " level " << int(k.level) << " held " << k.held);
    rig r;
    r.c.st(brc_sym_userinfo, UserInfo::phase, k.phase);
    r.c.st(brc_sym_userinfo, UserInfo::rules.at(2), k.level);
    r.open_at(MODE_ARCADE);
    r.c.st(brc_sym_g_info, GameInfo::watch, 7);
    r.field(0, k.held);
    r.field(0, k.held | kCircle);
    EXPECT_EQ(r.c.ld(brc_sym_g_info, GameInfo::mode), 2u);
    EXPECT_EQ(r.c.ld(brc_sym_g_info, GameInfo::watch), k.watch);
    EXPECT_EQ(r.c.ld(brc_sym_g_info, GameInfo::kind_mode), k.kind);
  }
}

// Cross on the open menu goes back to the prompt, its sequences from the start; Cross in the field
// of a decision, and after it, does nothing.
TEST(ModeSelect, CrossReturnsToThePromptUntilADecision) {
  rig r;
  r.open_at(MODE_STORY);
  r.set(brc_sym_TitleHidden, 0x0202);
  r.field(0, kCross);
  EXPECT_EQ(r.state(), 0);
  EXPECT_EQ(r.word(brc_sym_TitleHidden), 0);
  EXPECT_EQ(r.ear->heard(), std::vector<int32_t>{59});
  EXPECT_EQ(r.field(), MODE_SELECT_WAITING);
  EXPECT_EQ(r.drawn(), std::vector<draw_trace::dc_text>{kPrompt});

  rig d;
  d.open_at(MODE_OPTIONS);
  d.field(kCircle, kCross);
  EXPECT_EQ(d.state(), 2);
  EXPECT_EQ(d.ear->heard(), std::vector<int32_t>{57});
}

// The idle count above 1,200 ends the prompt: the menu answers 2 with the prompt drawn (its flag
// off in watch mode); at 1,200 it still waits. A new visit past the time answers 2 at once. Type 2
// draws without input; another type comes back unchanged with nothing drawn.
TEST(ModeSelect, TheIdleTimeEndsThePromptAndTheOtherTypes) {
  rig r;
  r.field();
  r.set(brc_sym_TitleIdle, 1200);
  EXPECT_EQ(r.field(kCircle), MODE_SELECT_WAITING);
  r.set(brc_sym_TitleIdle, 1201);
  r.set(brc_sym_TitleHidden, 1);
  EXPECT_EQ(r.field(kStart), MODE_SELECT_DONE);
  EXPECT_EQ(r.state(), 0) << "Start is not read once the time is over";
  EXPECT_EQ(r.word(brc_sym_TitleHidden), 1) << "nor are the hidden sequences";
  EXPECT_EQ(r.drawn(), std::vector<draw_trace::dc_text>{kPrompt});
  EXPECT_EQ(r.prompt_flag(), 1);
  r.mode(GAME_MODE_WATCH);
  r.page = MODE_SELECT_RUN;
  EXPECT_EQ(r.field(), MODE_SELECT_DONE);
  EXPECT_EQ(r.prompt_flag(), 0);
  r.mode(0);
  r.page = MODE_SELECT_START;
  r.set(brc_sym_ModeSelectState, 1);
  EXPECT_EQ(r.field(), MODE_SELECT_DONE);
  EXPECT_EQ(r.state(), 0);
  EXPECT_EQ(r.prompt_flag(), 1);
  EXPECT_EQ(r.drawn(), std::vector<draw_trace::dc_text>{kPrompt});

  rig d;
  d.open_at(MODE_TRAINING);
  d.c.st(brc_sym_sc, SystemControl::prompt, uint8_t(7));
  d.page = MODE_SELECT_DRAW;
  EXPECT_EQ(d.field(kCircle), MODE_SELECT_DONE);
  EXPECT_EQ(d.state(), 1) << "no input read";
  EXPECT_EQ(d.drawn(), items(MODE_TRAINING));
  EXPECT_EQ(d.c.ld(brc_sym_sc, SystemControl::prompt), 7);
  d.page = 5;
  EXPECT_EQ(d.field(kCircle), 5);
  EXPECT_TRUE(d.drawn().empty());
}

// The hand-over by the title's choice and flag 0x8: the job, the title block freed or kept, the seed
// from the fields since boot or kept, g_info's running byte, the flag and the demo byte after.
TEST(SkipTitle, JobByChoiceAndDemoFlag) {
  struct Case {
    int32_t choice;
    uint32_t flags;
    int32_t job;
    bool freed, seeded;
    int32_t running;  // -1: kept
    uint32_t flags_after;
    uint8_t demo;
  };
  const Case cases[] = {
      {1, 0, 12, true, true, 1, 0, 0},    {3, 0x8, 12, true, true, 1, 0x8, 0}, {4, 0, 12, true, true, 1, 0, 0},
      {9, 0, 12, true, true, 1, 0, 0},    {2, 0x3, 21, true, false, 1, 0xB, 1}, {2, 0xB, 4, false, false, -1, 0x3, 0},
      {5, 0, 24, true, false, 1, 0, 0},   {6, 0, 47, false, true, 0, 0, 0},    {7, 0, 25, true, true, 0, 0, 0},
      {8, 0, 27, true, true, 0, 0, 0},    {0, 0, 6, false, false, 0, 0, 0},    {10, 0x8, 6, false, false, 0, 0x8, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "choice " << k.choice << " flags " << k.flags);
    rig r;
    const uint32_t g = brc_sym_g_info;
    r.set(brc_sym_TitleChoice, k.choice);
    r.set(brc_sym_TitleFlags, int32_t(k.flags));
    r.set(brc_sym_op_file, 0x1200000);
    r.set(brc_sym_field_counter, 4321);
    r.c.st_u32(brc_sym_RandomSeed, 99);
    r.c.st(g, GameInfo::running, uint8_t(7));
    r.c.st_u32(core_addr(r.c, brc_sym_gl_info), kGalleryRecord);
    r.c.st(kGalleryRecord, GalleryInfo::pict, 9);
    SkipTitle(r.c);
    EXPECT_EQ(r.c.ld(brc_sym_JobMode, JobState::mode), k.job);
    EXPECT_EQ(r.word(brc_sym_op_file), k.freed ? 0 : 0x1200000);
    EXPECT_EQ(r.c.ld_u32(brc_sym_RandomSeed), k.seeded ? 4321u : 99u);
    EXPECT_EQ(r.g8(GameInfo::running), k.running < 0 ? 7 : k.running);
    EXPECT_EQ(uint32_t(r.word(brc_sym_TitleFlags)), k.flags_after);
    EXPECT_EQ(r.g8(GameInfo::demo), k.demo);
    EXPECT_EQ(r.c.ld(kGalleryRecord, GalleryInfo::pict), k.choice == 8 ? 0 : 9);
  }
}

// The game's generator (seed x 5497 + 32681, the low 16 bits) walked as the demo fight's set-up draws:
// r, then each random pick (an index 0-17 drawn again while it is among the recent picks), then one
// voice variant per side.
struct draws {
  uint32_t seed;
  int32_t n = 0;
  int32_t next() {
    seed = seed * 5497u + 32681u;
    ++n;
    return int32_t(seed & 0xFFFF);
  }
  int32_t pick(std::vector<int32_t>& recent) {
    for (;;) {
      const int32_t i = next() % 18;
      bool seen = false;
      for (int32_t p : recent) seen = seen || p == i;
      if (seen) continue;
      recent.push_back(i);
      return i + 1;
    }
  }
};

struct demo_rig : rig {
  explicit demo_rig(uint32_t seed) {
    for (uint32_t i = 0; i < 114; ++i) c.st(core_addr(c, brc_sym_randsel_avail), RandSelAvail::byte.at(i), uint8_t(1));
    for (uint32_t k = 0; k < 10; ++k) c.st(core_addr(c, brc_sym_randsel_hist), RandSelHist::pick.at(k), -1);
    c.st_u32(core_addr(c, brc_sym_sel_rising_y), 0xFFFFFFFF);  // the word after the picks, compared too
    c.st_u32(brc_sym_RandomSeed, seed);
    c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(1));
    for (uint32_t k = 0; k < USECOL_CHARACTERS; ++k) c.st(brc_sym_userinfo, UserInfo::usecol.at(k), uint16_t(0x7FF));
  }
  int16_t chara(uint32_t s) { return c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s)); }
};

// Outside watch mode: two random characters (never the same: the second pick avoids the first),
// palettes 0, both sides computer-controlled, the stage the home stage of side r & 1's character,
// the arcade side's stage entry marked as shown; Random stepped exactly as often as the set-up draws.
TEST(InitDemoBattle, DrawsCharactersVoicesAndTheStageOfSideRAnd1) {
  const int32_t kHome[19] = {0, 8, 8, 5, 3, 1, 6, 2, 7, 2, 6, 9, 4, 2, 5, 7, 10, 11, 12};
  bool sides[2] = {};
  for (uint32_t seed : {1u, 2u, 3u, 77u, 4096u, 123457u}) {
    SCOPED_TRACE(seed);
    demo_rig r(seed);
    draws d{seed};
    std::vector<int32_t> recent;
    const int32_t rr = d.next();
    const int32_t c0 = d.pick(recent);
    const int32_t c1 = d.pick(recent);
    const int32_t v0 = d.next() % 3;
    const int32_t v1 = d.next() % 3;
    sides[rr & 1] = true;
    InitDemoBattle(r.c);
    EXPECT_EQ(r.chara(0), c0);
    EXPECT_EQ(r.chara(1), c1);
    EXPECT_EQ(r.g8(GameInfo::voice.at(0)), v0);
    EXPECT_EQ(r.g8(GameInfo::voice.at(1)), v1);
    EXPECT_EQ(r.g8(GameInfo::side_state.at(0)), 0);
    EXPECT_EQ(r.g8(GameInfo::side_state.at(1)), 0);
    EXPECT_EQ(draw_trace::seed_steps(seed, r.c.ld_u32(brc_sym_RandomSeed)), d.n);
    EXPECT_EQ(r.c.ld_s32(core_addr(r.c, brc_sym_StageNumber)), kHome[(rr & 1) ? c1 : c0]);
    EXPECT_EQ(r.g8(GameInfo::over.at(0)), 1);
    EXPECT_EQ(r.g8(GameInfo::over.at(1)), 1);
    EXPECT_EQ(r.g8(GameInfo::entry_side.at(1)), ENTRY_VS | ENTRY_KEEP_ENEMY);
    EXPECT_EQ(r.g8(GameInfo::entry_side.at(0)), 0);
    EXPECT_EQ(r.c.ld_s32(core_addr(r.c, brc_sym_ScreenScaleMode)), 1);
  }
  EXPECT_TRUE(sides[0] && sides[1]) << "the seeds reach both sides' stages";
}

// Watch mode: the palettes from the random colour pick (the second drawn again while it equals the
// first for the same character), overridden by the watch setting; the kind bytes by the kind mode.
TEST(InitDemoBattle, WatchModePalettesAndKinds) {
  struct Case {
    int32_t watch, kinds;
    uint8_t palette0, palette1;
    uint8_t kind0, kind1;  // side 1's byte was 9
  };
  const Case cases[] = {
      {0, 0, 3, 7, 0, 9}, {1, 0, 9, 9, 0, 9}, {2, 0x2, 10, 10, 2, 2}, {0, 0x4, 3, 7, 0, 0}, {0, 0x6, 3, 7, 2, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "watch " << k.watch << " kinds " << k.kinds);
    demo_rig r(5);
    r.mode(GAME_MODE_WATCH);
    r.c.st(brc_sym_g_info, GameInfo::watch, k.watch);
    r.c.st(brc_sym_g_info, GameInfo::kind_mode, k.kinds);
    r.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), uint8_t(9));
    r.c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), uint8_t(9));
    // The characters come before the colours: a first run of the same seed shows them, and each is
    // left one open colour, 3 for side 0's and 7 for side 1's.
    demo_rig probe(5);
    probe.mode(GAME_MODE_WATCH);
    probe.c.st(brc_sym_g_info, GameInfo::watch, k.watch);
    probe.c.st(brc_sym_g_info, GameInfo::kind_mode, k.kinds);
    InitDemoBattle(probe.c);
    ASSERT_NE(probe.chara(0), probe.chara(1));
    for (uint32_t k = 0; k < USECOL_CHARACTERS; ++k) r.c.st(brc_sym_userinfo, UserInfo::usecol.at(k), uint16_t(0));
    r.c.st(brc_sym_userinfo, UserInfo::usecol.at(uint32_t(probe.chara(0) - 1)), uint16_t(1u << 3));
    r.c.st(brc_sym_userinfo, UserInfo::usecol.at(uint32_t(probe.chara(1) - 1)), uint16_t(1u << 7));
    InitDemoBattle(r.c);
    EXPECT_EQ(r.chara(0), probe.chara(0));
    EXPECT_EQ(r.chara(1), probe.chara(1));
    EXPECT_EQ(r.g8(GameInfo::side_state.at(0)), k.palette0);
    EXPECT_EQ(r.g8(GameInfo::side_state.at(1)), k.palette1);
    const uint8_t ky0 = r.chara(0) == 2 ? 4 : 6, ky1 = r.chara(1) == 2 ? 4 : 6;
    EXPECT_EQ(r.c.ld(brc_sym_userinfo, UserInfo::character_kind.at(0)), k.kinds == 0x4 ? ky0 : k.kind0);
    EXPECT_EQ(r.c.ld(brc_sym_userinfo, UserInfo::character_kind.at(1)), k.kinds == 0x4 ? ky1 : k.kind1);
  }
}

// Watch mode's job enters the demo fight and goes to the VS screen; the versus restart resets both
// sides as a game over does but keeps their characters, and goes to the select; the training
// record's practice choice is cleared.
TEST(TitleJobs, WatchVersusRestartPracticeAndTheEmptyJob) {
  demo_rig w(11);
  w.mode(GAME_MODE_WATCH);
  for (uint32_t k = 0; k < USECOL_CHARACTERS; ++k) w.c.st(brc_sym_userinfo, UserInfo::usecol.at(k), uint16_t(0x14));
  WatchInit(w.c);
  EXPECT_EQ(w.c.ld(brc_sym_JobMode, JobState::mode), 21);
  EXPECT_NE(w.chara(0), 0);
  for (uint32_t s = 0; s < 2; ++s) {
    const uint8_t colour = w.g8(GameInfo::side_state.at(s));
    EXPECT_TRUE(colour == 2 || colour == 4) << "side " << s << ": a colour of the open two, " << int(colour);
  }
  const int32_t home[19] = {0, 8, 8, 5, 3, 1, 6, 2, 7, 2, 6, 9, 4, 2, 5, 7, 10, 11, 12};
  const int32_t stage = w.c.ld_s32(core_addr(w.c, brc_sym_StageNumber));
  EXPECT_TRUE(stage == home[w.chara(0)] || stage == home[w.chara(1)]) << "the stage: a fighter's home, " << stage;

  rig v;
  const uint32_t g = brc_sym_g_info;
  for (uint32_t s = 0; s < 2; ++s) {
    v.c.st(g, GameInfo::over_mark.at(s), uint8_t(5 + s));
    v.c.st(g, GameInfo::byte_34.at(s), uint8_t(1));
    v.c.st(g, GameInfo::over.at(s), uint8_t(0));
    v.c.st(g, GameInfo::voice.at(s), uint8_t(2));
    v.c.st(g, GameInfo::byte_66.at(s), uint8_t(4));
  }
  v.c.st(core_addr(v.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), int16_t(6));
  VsInit(v.c);
  for (uint32_t s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(v.g8(GameInfo::over_mark.at(s)), 5 + s) << "the character byte kept";
    EXPECT_EQ(v.g8(GameInfo::byte_34.at(s)), 0);
    EXPECT_EQ(v.g8(GameInfo::over.at(s)), 1);
    EXPECT_EQ(v.g8(GameInfo::voice.at(s)), s);
    EXPECT_EQ(v.g8(GameInfo::byte_66.at(s)), 0);
  }
  EXPECT_EQ(v.c.ld(g, GameInfo::half_28), -1);
  EXPECT_EQ(v.c.ld_u32(core_addr(v.c, brc_sym_PlayerCharacterId)), 0u);
  EXPECT_EQ(v.c.ld(brc_sym_JobMode, JobState::mode), 12);

  rig t;
  t.c.st_u32(core_addr(t.c, brc_sym_tr_info), modes_kit::kTrainingRecord);
  t.c.st(modes_kit::kTrainingRecord, TrainingInfo::prac_item, 4);
  t.c.st(modes_kit::kTrainingRecord, TrainingInfo::prac_count, 30);
  t.c.st(modes_kit::kTrainingRecord, TrainingInfo::prac_step, 2);
  t.c.st_u32(modes_kit::kTrainingRecord + 14468, 12);  // the character's item count stays
  Tranning_init_prac(t.c);
  EXPECT_EQ(t.c.ld(modes_kit::kTrainingRecord, TrainingInfo::prac_item), 0);
  EXPECT_EQ(t.c.ld(modes_kit::kTrainingRecord, TrainingInfo::prac_count), -1);
  EXPECT_EQ(t.c.ld(modes_kit::kTrainingRecord, TrainingInfo::prac_step), -1);
  EXPECT_EQ(t.c.ld_u32(modes_kit::kTrainingRecord + 14468), 12u);
}

}  // namespace title_menu_test

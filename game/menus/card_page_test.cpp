// The option screen's memory-card page over the real card layer and the host's cards, field by field
// before the layer's MemoryMain, the slot menu faked as the modes' services describe it (its slot
// choice runs the page's real save and load sequences): the menu's keys, the page's leaving, and the
// sequences' questions, texts (read back from the draw list), results and what they leave on the card
// and in userinfo.
#include "game/menus/card_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/menus/menu_kit.h"
#include "game/menus/options.h"
#include "game/menus/rows/card_page.h"
#include "game/modes/modes_kit.h"
#include "game/runtime/imports.h"
#include "game/system/game_info.h"
#include "game/system/memory_card.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/memory_card.h"
#include "game/system/userinfo.h"
#include "host/storage/mc_card.h"
#include "testing/import_recorder.h"

namespace card_page_test {

using draw_trace::text;
using menu_kit::kCircle;
using menu_kit::kCross;
using menu_kit::kStart;
constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
constexpr uint32_t kOpaque = 0x80, kDim = 0x28;

text at(const std::string& s, float x, float y, uint32_t alpha = kOpaque) { return {s, x, y, alpha, 2.0f}; }
const text kSlot1 = at("MEMORY CARD SLOT 1", 212, 216);
std::vector<text> yes_no(int32_t answer) {
  return {at("NO", 278, 288, answer == 0 ? kOpaque : kDim), at("YES", 332, 288, answer == 1 ? kOpaque : kDim)};
}
std::vector<text> join(std::vector<text> a, const std::vector<text>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

uint8_t pattern(uint32_t i, uint8_t seed) { return uint8_t(i * 13 + seed); }

class CardPage : public ::testing::Test {
 protected:
  // The host's cards (core_host_card_kind: 0 none, 1 formatted and empty), the page's rows as the
  // executable gives them (AUTO SAVE with two choices, the slot rows with one), userinfo filled with
  // a pattern; the page open.
  void open(int card0 = 1, int card1 = 1) {
    s = std::make_unique<menu_kit::card_screen>(card0, card1);
    const int32_t counts[6] = {0, 0, 2, 0, 1, 1};
    for (uint32_t i = 0; i < 6; ++i) c().st(row(i), OptionRow::count, counts[i]);
    fill_user(5);
    c().st(brc_sym_opt, OptionMenu::page, OPTION_MEMORY_CARD);
    Opt_MemAccess(c(), 0);
    s->ear->heard();
  }
  Core& c() { return s->c(); }
  uint32_t row(uint32_t i) { return OptionMenu::card_rows.at(i).in(brc_sym_opt); }
  void fill_user(uint8_t seed) {
    for (uint32_t i = 0; i < UserInfo::bytes; ++i) c().st_u8(brc_sym_userinfo + i, pattern(i, seed));
  }
  std::vector<uint8_t> user() {
    std::vector<uint8_t> d;
    for (uint32_t i = 0; i < UserInfo::bytes; ++i) d.push_back(c().ld_u8(brc_sym_userinfo + i));
    return d;
  }
  std::vector<uint8_t> saved() { return menu_kit::saved_userinfo(c()); }
  std::vector<uint8_t> data_file(uint32_t port) { return s->r->file(port, mc_rig::dir_name(), mc_rig::dir_name()); }

  // One field of the page with the pads' held words; the sounds and the texts it drew (the sequences'
  // in `shown`, the slot menu's in `page_lines`).
  void field(uint32_t held0 = 0, uint32_t held1 = 0) {
    s->field(
        [&] {
          Opt_MemAccess(c(), 1);
          return 0;
        },
        held0, held1);
    sounds = s->ear->heard();
    shown.clear();
    page_lines.clear();
    for (const text& t : s->texts()) (t.depth == kSlotMenuDepth ? page_lines : shown).push_back(t);
  }
  // Fields with nothing held until `done` holds after one (at most `most`): how many it took, -1 if
  // it never did.
  int until(const std::function<bool()>& done, int most = 600) {
    for (int f = 1; f <= most; ++f) {
      field();
      if (done()) return f;
    }
    return -1;
  }
  bool showing(const std::string& t) {
    for (const text& x : shown)
      if (x.s == t) return true;
    return false;
  }
  int32_t cursor() { return c().ld_s32(core_addr(c(), brc_sym_CardPageCursor)); }
  int32_t slot() { return c().ld_s32(core_addr(c(), brc_sym_CardPageSlot)); }
  int32_t run_state() { return c().ld_s32(core_addr(c(), brc_sym_CardSlotState)); }
  uint8_t setting() { return c().ld(brc_sym_userinfo, UserInfo::rules_tail.at(0)); }

  // From the menu: the row's Circle (the cursor moved there first), then Circle on slot 1 in the
  // slot choice.
  void start(uint32_t menu_row) {
    for (uint32_t i = 0; i < menu_row; ++i) {
      field(kDown);
      field();
    }
    field(kCircle);
    field();
    field(kCircle);
  }
  // The save's question: fields until the yes/no line shows.
  int to_question() {
    return until([&] { return showing("NO") && showing("YES"); });
  }
  // YES: Right flips the answer, then Circle confirms.
  void yes() {
    field(kRight);
    field();
    field(kCircle);
  }

  std::unique_ptr<menu_kit::card_screen> s;
  // The slot menu's lines (the mark beside the title and each slot's line at its free-room place),
  // kept apart from the sequences' texts by their depth.
  static constexpr float kSlotMenuDepth = 4.0f;
  bool page_drawn() {
    int mark = 0, slots = 0;
    for (const text& t : page_lines) {
      mark += t.s == "(PS2)";
      slots += t.x == kSlotLineX;  // each slot's problem or free room (the rows stand at 0, 0 here)
    }
    return mark == 1 && slots == 2;
  }
  static constexpr float kSlotLineX = 352 + 46;
  std::vector<text> page_lines;
  std::vector<int32_t> sounds;
  std::vector<text> shown;
};

// The opening: the layer on the system data and polling, the choice table given to AUTO SAVE and to
// the slot rows, AUTO SAVE's value from the setting, no slot, the cursor on DATA SAVE, the operation
// none and both repeat counters 0.
TEST_F(CardPage, OpeningSetsTheRowsAndTheLayer) {
  open();
  c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(1));
  c().st(brc_sym_MemoryControl, MemoryControl::poll, 0u);
  c().st(brc_sym_sc, SystemControl::menu_repeat.at(0), 7);
  c().st(brc_sym_sc, SystemControl::menu_repeat.at(1), 7);
  c().st_u32(core_addr(c(), brc_sym_CardPageSlot), 1);
  c().st_u32(core_addr(c(), brc_sym_CardPageCursor), 3);
  c().st_u32(core_addr(c(), brc_sym_CardPageKind), 1);
  Opt_MemAccess(c(), 0);
  const uint32_t b = brc_sym_MemoryControl;
  EXPECT_EQ(c().ld(b, MemoryControl::poll), 1u);
  EXPECT_EQ(c().ld(MemoryControl::files.at(0).in(b), MemoryFile::addr), brc_sym_userinfo);
  EXPECT_EQ(c().ld(MemoryControl::files.at(0).in(b), MemoryFile::size), 5652u);
  EXPECT_EQ(c().ld(row(2), OptionRow::value), 1);
  const uint32_t table = c().ld(row(2), OptionRow::choices);
  EXPECT_EQ(c().ld(row(4), OptionRow::choices), table + 32);
  EXPECT_EQ(c().ld(row(5), OptionRow::choices), 0u) << "slot 2's row keeps its own";
  EXPECT_EQ(c().ld_u8(c().ld(table, OptionChoice::text)), 'O') << "AUTO SAVE's choices are texts";
  EXPECT_EQ(slot(), -1);
  EXPECT_EQ(cursor(), 0);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CardPageKind)), -1);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 0);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(1)), 0);
  // MemAccess_Init on its own does the rows' part over any rows and table.
  const uint32_t rows = 0x1890000, other = 0x1891000;
  c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(0));
  c().st(rows + 2 * OptionRow::bytes, OptionRow::value, 5);
  MemAccess_Init(c(), rows, other);
  EXPECT_EQ(c().ld(rows + 2 * OptionRow::bytes, OptionRow::choices), other);
  EXPECT_EQ(c().ld(rows + 4 * OptionRow::bytes, OptionRow::choices), other + 32);
  EXPECT_EQ(c().ld(rows + 2 * OptionRow::bytes, OptionRow::value), 0);
}

// Up and Down move over the four rows, wrapping; Left and Right move between DATA SAVE and DATA LOAD
// (one line) as Up and Down do, and on AUTO SAVE toggle its value, which becomes the setting in the
// same field. Each move sounds 55; the page draws the slot menu every field and runs no slot choice.
TEST_F(CardPage, KeysMoveTheCursorAndToggleAutoSave) {
  open();
  struct key_case {
    const char* what;
    int32_t cursor, value;
    uint32_t held0, held1;
    int32_t cursor_after, value_after;
  };
  const key_case cases[] = {
      {"Right on DATA SAVE", 0, 0, kRight, 0, 1, 0},
      {"Left on DATA LOAD", 1, 0, kLeft, 0, 0, 0},
      {"Up on DATA SAVE wraps", 0, 0, kUp, 0, 3, 0},
      {"Down on EXIT wraps", 3, 0, 0, kDown, 0, 0},
      {"Left on DATA SAVE wraps", 0, 0, kLeft, 0, 3, 0},
      {"Right on AUTO SAVE", 2, 0, kRight, 0, 2, 1},
      {"Right on AUTO SAVE wraps", 2, 1, kRight, 0, 2, 0},
      {"Left on AUTO SAVE wraps", 2, 0, 0, kLeft, 2, 1},
      {"Down on AUTO SAVE", 2, 1, kDown, 0, 3, 1},
  };
  for (const key_case& k : cases) {
    field();
    c().st_u32(core_addr(c(), brc_sym_CardPageCursor), uint32_t(k.cursor));
    c().st(row(2), OptionRow::value, k.value);
    c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(7));
    field(k.held0, k.held1);
    EXPECT_EQ(cursor(), k.cursor_after) << k.what;
    EXPECT_EQ(c().ld(row(2), OptionRow::value), k.value_after) << k.what;
    EXPECT_EQ(setting(), k.cursor_after == 2 ? k.value_after : 7) << k.what << ": the setting";
    EXPECT_EQ(sounds, std::vector<int32_t>{55}) << k.what;
    EXPECT_TRUE(page_drawn()) << k.what;
    EXPECT_EQ(slot(), -1) << k.what << ": no slot offered";
  }
}

// Circle on DATA SAVE or DATA LOAD: sound 57, slot 1 offered, the operation set, the slot choice
// from its start, and from the next field the slot choice runs and AUTO SAVE's row follows the
// setting. Circle on EXIT or Cross anywhere: the cursor -2, and the page closes in the next field
// (page bit cleared, the layer's polling off) without another sound; Start closes it at once.
TEST_F(CardPage, CircleStartsAnOperationAndTheWaysOut) {
  for (uint32_t kind = 0; kind < 2; ++kind) {
    open();
    c().st_u32(core_addr(c(), brc_sym_CardSlotState), 2);
    if (kind) {
      field(kDown);
      field();
    }
    field(kCircle);
    EXPECT_EQ(sounds, std::vector<int32_t>{57}) << kind;
    EXPECT_EQ(slot(), 0) << kind;
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CardPageKind)), int32_t(kind));
    EXPECT_EQ(run_state(), 0) << kind;
    c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(1));
    field(kDown);
    EXPECT_TRUE(page_drawn()) << kind;
    EXPECT_EQ(slot(), 1) << kind << ": the slot choice runs";
    EXPECT_EQ(c().ld(row(2), OptionRow::value), 1) << kind;
    EXPECT_EQ(cursor(), int32_t(kind)) << kind << ": the menu does not move meanwhile";
  }
  struct leave_case {
    const char* what;
    int32_t cursor;
    uint32_t held0, held1;
    int32_t sound;
    bool at_once;
  };
  const leave_case cases[] = {
      {"Circle on EXIT", 3, kCircle, 0, 57, false},
      {"Cross on pad 1", 1, 0, kCross, 59, false},
      {"Start", 2, kStart, 0, 59, true},
      {"Start on pad 1", 0, 0, kStart, 59, true},
  };
  for (const leave_case& k : cases) {
    open();
    c().st(brc_sym_opt, OptionMenu::page, OPTION_MEMORY_CARD | OPTION_RANKING);
    c().st_u32(core_addr(c(), brc_sym_CardPageCursor), uint32_t(k.cursor));
    field(k.held0, k.held1);
    EXPECT_EQ(sounds, std::vector<int32_t>{k.sound}) << k.what;
    if (!k.at_once) {
      EXPECT_EQ(cursor(), -2) << k.what;
      EXPECT_EQ(c().ld(brc_sym_opt, OptionMenu::page), OPTION_MEMORY_CARD | OPTION_RANKING) << k.what;
      field();
      EXPECT_TRUE(sounds.empty()) << k.what;
    }
    EXPECT_TRUE(shown.empty()) << k.what << ": nothing drawn as it closes";
    EXPECT_EQ(c().ld(brc_sym_opt, OptionMenu::page), OPTION_RANKING) << k.what;
    EXPECT_EQ(c().ld(brc_sym_MemoryControl, MemoryControl::poll), 0u) << k.what;
  }
}

// Start while the layer works (the save's listing asked for) keeps the page: the slot menu and the
// save go on. Start in the slot choice with the layer idle closes it.
TEST_F(CardPage, StartLeavesExceptWhileTheLayerIsBusy) {
  open();
  start(0);
  ASSERT_EQ(run_state(), 1);
  field();  // the listing asked for, and started by the layer
  ASSERT_GT(c().ld(brc_sym_MemoryControl, MemoryControl::state), 0);
  field(kStart);
  EXPECT_TRUE(page_drawn());
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(c().ld(brc_sym_opt, OptionMenu::page), OPTION_MEMORY_CARD);
  EXPECT_EQ(run_state(), 1) << "the save goes on";
  ASSERT_GT(to_question(), 0);
  field(kCircle);  // NO: back to the slot choice
  ASSERT_EQ(run_state(), 0);
  ASSERT_EQ(slot(), 0);
  field(kStart);
  EXPECT_EQ(sounds, std::vector<int32_t>{59});
  EXPECT_EQ(c().ld(brc_sym_opt, OptionMenu::page), 0);
  EXPECT_EQ(data_file(0), std::vector<uint8_t>{}) << "nothing saved";
}

// A card without the save asks SAVE NOW?, one with it FILE EXIST / OVERWRITE?, over the darkened
// page and starting on NO. YES writes userinfo with its checksum; NO ends the save untouched; either
// way the slot choice comes back with the layer polling again.
TEST_F(CardPage, SaveAsksSaveNowOrOverwrite) {
  struct save_case {
    const char* what;
    bool exists;
    bool yes;
    std::vector<text> lines;
  };
  const save_case cases[] = {
      {"no save, YES", false, true, {at("SAVE NOW?", 266, 260)}},
      {"no save, NO", false, false, {at("SAVE NOW?", 266, 260)}},
      {"a save there, YES", true, true, {at("FILE EXIST", 260, 240), at("OVERWRITE?", 260, 260)}},
      {"a save there, NO", true, false, {at("FILE EXIST", 260, 240), at("OVERWRITE?", 260, 260)}},
  };
  for (const save_case& k : cases) {
    open();
    const std::vector<uint8_t> old(UserInfo::bytes + 1, 0x33);
    if (k.exists) s->r->put_save(0, old);
    start(0);
    ASSERT_GT(to_question(), 0) << k.what;
    EXPECT_EQ(shown, join(join({kSlot1}, k.lines), yes_no(0))) << k.what;
    const std::vector<draw_trace::prim> boxes = s->boxes();
    ASSERT_EQ(boxes.size(), 1u) << k.what;
    if (k.yes) {
      yes();
      EXPECT_EQ(sounds, std::vector<int32_t>{57}) << k.what;
      const int done = until([&] { return run_state() == 0; });
      ASSERT_GT(done, 0) << k.what;
      EXPECT_EQ(data_file(0), saved()) << k.what;
    } else {
      field(kCircle);
      EXPECT_EQ(run_state(), 0) << k.what << ": the save ended on NO";
      EXPECT_EQ(data_file(0), k.exists ? old : std::vector<uint8_t>{}) << k.what;
    }
    EXPECT_EQ(slot(), 0) << k.what << ": the slot choice again";
    EXPECT_EQ(c().ld(brc_sym_MemoryControl, MemoryControl::poll), 1u) << k.what;
  }
}

// An unformatted card (scripted: it reads formatted once sceMcFormat has run) asks FORMAT NOW?; YES
// formats slot 1's card and saves.
TEST_F(CardPage, UnformattedCardFormatNowFormatsAndSaves) {
  open();
  brc_test::import_recorder rec(&s->r->t.h);
  mc_rig::script card = menu_kit::unformatted_card(s->r.get());
  rec.answer_with(std::ref(card));
  start(0);
  ASSERT_GT(to_question(), 0);
  EXPECT_EQ(shown, join({kSlot1, at("MEMORY CARD (PS2) IS NOT FORMATTED", 116, 240), at("FORMAT NOW?", 254, 260)},
                        yes_no(0)));
  yes();
  ASSERT_GT(until([&] { return showing("SAVE COMPLETED"); }), 0);
  EXPECT_EQ(card.format, 1u);
  int formats = 0;
  for (const brc_test::import_call& k : rec.calls)
    if (k.id == IMPORT_sceMcFormat) formats += k.args[0] == 0 ? 1 : 100;
  EXPECT_EQ(formats, 1) << "slot 1's card, once";
}

// A save's result: -5 (72 KB free, no save) as SHORT OF MEMORY!! with the 73KB line; -8 (a refused
// call) as SAVE ERROR!!. A result stays 181 fields, or until Circle.
TEST_F(CardPage, SaveResultsAndHowLongTheyStay) {
  struct result_case {
    const char* what;
    bool refused;
    int circle_at;  // the result's field Circle is pressed in, 0 none
    std::vector<text> texts;
    int fields;
  };
  const result_case cases[] = {
      {"72 KB free", false, 0,
       {kSlot1, at("SHORT OF MEMORY!!", 218, 236), at("73KB IS NEEDED", 236, 276)}, 181},
      {"a refused call", true, 0, {kSlot1, at("SAVE ERROR!!", 248, 236)}, 181},
      {"a refused call, Circle", true, 5, {kSlot1, at("SAVE ERROR!!", 248, 236)}, 5},
  };
  for (const result_case& k : cases) {
    open();
    brc_test::import_recorder rec(&s->r->t.h);
    mc_rig::script card;
    card.r = s->r.get();
    card.results[MC_CMD_GET_DIR] = 1;  // the save is there
    card.refused[IMPORT_sceMcOpen] = uint32_t(-1);
    if (k.refused)
      rec.answer_with(std::ref(card));
    else
      s->r->fill_to(0, 72);
    start(0);
    ASSERT_GT(to_question(), 0) << k.what;
    yes();
    int shown_for = 0;
    while (run_state() == 1 && shown_for < 400) {
      const bool press = k.circle_at != 0 && shown_for + 1 == k.circle_at;
      field(press ? kCircle : 0);
      if (shown == k.texts) ++shown_for;
    }
    EXPECT_EQ(shown_for, k.fields) << k.what;
    EXPECT_EQ(run_state(), 0) << k.what;
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CardSaveResult)), k.refused ? -8 : -5) << k.what;
  }
}

// What one save writes, a load from the card gives back: userinfo's 5,652 bytes over a record filled
// with another pattern, "LOAD COMPLETED" for 181 fields, then the loaded unlock level applied and
// AUTO SAVE's row showing the loaded setting.
TEST_F(CardPage, SaveThenLoadRestoresTheRecord) {
  open();
  c().st(brc_sym_userinfo, UserInfo::phase, uint8_t(4));
  c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(1));
  const std::vector<uint8_t> record = user();
  start(0);
  ASSERT_GT(to_question(), 0);
  yes();
  ASSERT_GT(until([&] { return run_state() == 0; }), 0);
  field(kCross);  // back to the menu
  ASSERT_EQ(slot(), -1);
  fill_user(99);
  c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(0));
  c().st_u32(brc_sym_LimitStatus, 0x77);
  field();
  start(1);
  ASSERT_EQ(run_state(), 2);
  int completed = 0;
  bool limit_before_end = true;
  while (run_state() == 2 && completed < 400) {
    field();
    if (shown == std::vector<text>{kSlot1, at("LOAD COMPLETED", 236, 236)}) ++completed;
    if (run_state() == 2) limit_before_end = limit_before_end && c().ld_u32(brc_sym_LimitStatus) == 0x77;
  }
  EXPECT_EQ(completed, 181);
  EXPECT_TRUE(limit_before_end);
  EXPECT_EQ(user(), record);
  EXPECT_EQ(c().ld_u32(brc_sym_LimitStatus), 4u) << "unlock level 4's limit";
  field();
  EXPECT_EQ(c().ld(row(2), OptionRow::value), 1) << "AUTO SAVE's row from the loaded setting";
}

// A save whose checksum fails: LOAD ERROR!! and DATA IS CORRUPTED for 181 fields, userinfo as it
// was; Circle ends the result early.
TEST_F(CardPage, CorruptedLoadShowsTheError) {
  for (int circle_at : {0, 3}) {
    open();
    std::vector<uint8_t> bad(UserInfo::bytes + 1, 0x10);  // its bytes do not sum to 1
    s->r->put_save(0, bad);
    const std::vector<uint8_t> before = user();
    start(1);
    int shown_for = 0;
    while (run_state() == 2 && shown_for < 400) {
      field(circle_at != 0 && shown_for + 1 == circle_at ? kCircle : 0);
      if (shown == std::vector<text>{kSlot1, at("LOAD ERROR!!", 248, 240), at("DATA IS CORRUPTED", 218, 256)})
        ++shown_for;
    }
    EXPECT_EQ(shown_for, circle_at ? circle_at : 181) << circle_at;
    EXPECT_EQ(user(), before) << circle_at;
  }
}

}  // namespace card_page_test

// The replay pages over the real card layer and the host's cards (the menus' card screen): the
// existence scan, the load/delete list and its cursor, the recording menu's cursor, the replay-save
// dialog with its questions, the save itself and its failure, and the menu's background fade.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/menus/card_screen_kit.h"
#include "game/menus/recording_menu.h"
#include "game/menus/rows/recording_menu.h"
#include "game/modes/replay.h"
#include "game/modes/replay_kit.h"
#include "game/modes/rows/replay.h"
#include "game/records/rows/replay.h"
#include "game/system/game_info.h"
#include "game/system/memory_card.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/memory_card.h"
#include "host/storage/mc_card.h"
#include "host/storage/save.h"
#include "testing/draw_trace.h"
#include "testing/import_recorder.h"

namespace replay_pages_test {

constexpr uint32_t kCircle = 0x20, kCross = 0x40, kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000;

// The card screen with the replay pages' data: both cards formatted and empty unless said.
class Pages : public ::testing::Test {
 protected:
  void open(int card0 = 1, int card1 = 1) {
    s = std::make_unique<menu_kit::card_screen>(card0, card1);
    replay_kit::place(s->r->t);
    for (uint32_t i = 0; i < ReplayRecord::bytes; ++i) c().st_u8(rec() + i, uint8_t(i * 31 + 7));
  }
  Core& c() { return s->c(); }
  uint32_t rec() { return core_addr(c(), brc_sym_ReplayRecord); }
  uint32_t work() { return core_addr(c(), brc_sym_ReplayPageWork); }
  int32_t word(core_given row) { return c().ld_s32(core_addr(c(), row)); }
  int32_t word(core_bound row) { return c().ld_s32(core_addr(c(), row)); }
  void set(core_given row, int32_t v) { c().st_u32(core_addr(c(), row), uint32_t(v)); }
  void set(core_bound row, int32_t v) { c().st_u32(core_addr(c(), row), uint32_t(v)); }
  int32_t page(ReplayPageWork::field<int32_t> f) { return c().ld(work(), f); }
  int32_t exists(uint32_t port, uint32_t k) {
    return c().ld(core_addr(c(), brc_sym_ReplayPresence), ReplayPresence::word.at(10 * port + k));
  }
  int32_t card_type(uint32_t port) {
    return c().ld(MemoryControl::status.at(port).in(core_addr(c(), brc_sym_MemoryControl)), MemoryPortStatus::type);
  }
  // Replay k on a port's card as a save leaves it (the data file alone is enough for the scan).
  void put_replay(uint32_t port, uint32_t k) {
    mc_card* card = s->r->t.h.cards[port];
    const std::string name = replay_kit::dir_name(k);
    ASSERT_EQ(mc_card_mkdir(card, name.c_str()), MC_OK);
    const int d = mc_card_find(card, name.c_str());
    ASSERT_EQ(mc_card_create(card, d, name.c_str()), MC_OK);
    const std::vector<uint8_t> data(ReplayRecord::bytes + 1, 0x33);
    ASSERT_EQ(mc_card_write(card, d, 0, 0, data.data(), uint32_t(data.size())), MC_OK);
  }
  // The layer's polling on, and fields enough for it to read both ports.
  void settle() {
    MemoryOpen(c());
    for (int i = 0; i < 40; ++i) s->field([] {});
    ASSERT_NE(card_type(0), MEMORY_TYPE_UNKNOWN);
    ASSERT_NE(card_type(1), MEMORY_TYPE_UNKNOWN);
    s->ear->heard();
  }
  // One field of a page function, the texts it drew as "x,y:text" (a bright one marked "*").
  template <class Fn>
  std::vector<std::string> shown(Fn&& fn, uint32_t held0 = 0, uint32_t held1 = 0) {
    s->field(fn, held0, held1);
    return lines();
  }
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const draw_trace::text& t : s->texts())
      out.push_back(std::to_string(int(t.x)) + "," + std::to_string(int(t.y)) + ":" + t.s + (t.alpha > kDim ? "*" : ""));
    return out;
  }
  static bool has(const std::vector<std::string>& v, const std::string& l) {
    for (const std::string& x : v)
      if (x == l) return true;
    return false;
  }
  // The list's first pass over: fields of the function until the scan flag is 0 or below.
  template <class Fn>
  std::vector<std::string> scanned(Fn&& fn, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      const std::vector<std::string> l = shown(fn);
      if (word(brc_sym_ReplayListLoading) <= 0) return l;
    }
    ADD_FAILURE() << "the scan did not end";
    return {};
  }
  static constexpr uint32_t kDim = 0x40;  // between the GS alphas of 80 and 255

  std::unique_ptr<menu_kit::card_screen> s;
};

// The scan: one query per idle field of the layer, replay i mod 10, the flag falling to 0 with the
// eleventh query and the queries going on after it; none while a request runs; a slot change starts
// again at replay 0.
TEST_F(Pages, ScanAsksEachReplayInTurnAndNeverStops) {
  open();
  settle();
  put_replay(0, 2);
  put_replay(0, 7);
  set(brc_sym_ReplayListLoading, 1);
  std::vector<int32_t> asked, flags;
  for (int n = 0; n < 300 && asked.size() < 13; ++n) {
    const int32_t busy = MemoryCheck(c());
    const int32_t before = page(ReplayPageWork::scan_index);
    s->field([&] { rep_file_exist_job(c(), 0); });
    const int32_t after = page(ReplayPageWork::scan_index);
    if (after != before) {
      EXPECT_LE(busy, 0) << "a query only while the layer is idle";
      asked.push_back(after - 1);
      flags.push_back(word(brc_sym_ReplayListLoading));
    }
  }
  EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2}));
  EXPECT_EQ(flags, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
  for (uint32_t k = 0; k < 10; ++k) EXPECT_EQ(exists(0, k), k == 2 || k == 7 ? 1 : 0) << k;
  // Right on the list: slot 2, the scan from replay 0 again.
  set(brc_sym_ReplayOffered, 2);
  s->field([&] { replay_select_file(c()); }, kRight);
  EXPECT_EQ(word(brc_sym_ReplaySlot), 1);
  EXPECT_EQ(page(ReplayPageWork::scan_index), 0);
  EXPECT_EQ(word(brc_sym_ReplayListLoading), 1);
  EXPECT_EQ(s->ear->heard(), std::vector<int32_t>{55});
}

// The load/delete list: the labels of the replays on the card by row, the cursor's bright, the free
// room; NO DATA on an empty card; UNFORMATTED and NOT CONNECT without a usable card, the row count -1.
TEST_F(Pages, ListShowsTheReplaysOnTheSlotsCard) {
  open(1, 0);
  settle();
  put_replay(0, 3);
  put_replay(0, 8);
  set(brc_sym_ReplayListLoading, 1);
  set(brc_sym_ReplayFileCursor, 1);
  const int32_t free_kb = mc_card_free_kb(s->r->t.h.cards[0]) - 2;
  char free_line[32];
  std::snprintf(free_line, sizeof free_line, "%4dKB", free_kb);  // "%4dKB    FREE": the trace splits at the spaces
  std::vector<std::string> l = scanned([&] { disp_replayfile(c()); });
  EXPECT_EQ(l, (std::vector<std::string>{"368,144:SELECT REPLAY FILE*", "368,168:SLOT1*", "484,168:SLOT2",
                                          "384,192:" + replay_kit::label(3), "384,216:" + replay_kit::label(8) + "*",
                                          "424,432:" + std::string(free_line) + "*", "544,432:FREE*"}));
  EXPECT_EQ(word(brc_sym_ReplayOffered), 2);
  EXPECT_EQ(word(brc_sym_ReplaySelected), 8);
  EXPECT_EQ(rep_id_get(c(), 0, 0), 3);
  EXPECT_EQ(rep_id_get(c(), 0, 1), 8);
  EXPECT_EQ(rep_id_get(c(), 0, 2), 0) << "past the rows";
  const std::vector<draw_trace::prim> panel = s->boxes();
  ASSERT_EQ(panel.size(), 1u);
  EXPECT_EQ(panel[0].x0(), 368.0f);
  EXPECT_EQ(panel[0].y0(), 144.0f);
  EXPECT_EQ(panel[0].x1(), 600.0f);
  EXPECT_EQ(panel[0].y1(), 456.0f);

  // An empty card: NO DATA.
  for (uint32_t k : {3u, 8u}) {
    mc_card* card = s->r->t.h.cards[0];
    const int d = mc_card_find(card, replay_kit::dir_name(k).c_str());
    ASSERT_EQ(mc_card_unlink(card, d, 0), MC_OK);
    ASSERT_EQ(mc_card_rmdir(card, d), MC_OK);
  }
  set(brc_sym_ReplayListLoading, 1);
  l = scanned([&] { disp_replayfile(c()); });
  EXPECT_TRUE(has(l, "384,192:NO DATA")) << ::testing::PrintToString(l);
  EXPECT_EQ(word(brc_sym_ReplayOffered), 0);

  // Slot 2 holds no card.
  set(brc_sym_ReplaySlot, 1);
  l = shown([&] { disp_replayfile(c()); });
  EXPECT_EQ(l, (std::vector<std::string>{"368,144:SELECT REPLAY FILE*", "368,168:SLOT1", "484,168:SLOT2*",
                                          "384,192:NOT CONNECT"}));
  EXPECT_EQ(word(brc_sym_ReplayOffered), -1);
  EXPECT_EQ(word(brc_sym_ReplayListLoading), -1);
}

// An unformatted card: UNFORMATTED on the list.
TEST_F(Pages, ListOfAnUnformattedCard) {
  open();
  brc_test::import_recorder rec(&s->r->t.h);
  mc_rig::script card = menu_kit::unformatted_card(s->r.get());
  rec.answer_with(std::ref(card));
  MemoryOpen(c());
  settle();
  ASSERT_EQ(card_type(0), MEMORY_TYPE_UNFORMATTED);
  EXPECT_TRUE(has(shown([&] { disp_replayfile(c()); }), "384,192:UNFORMATTED"));
  EXPECT_EQ(word(brc_sym_ReplayOffered), -1);
  EXPECT_EQ(replay_chk_connect_all(c()), 2);
}

// Taking the card out while the list is shown: NOT CONNECT once the layer reads the slot empty; a card
// put back is scanned from replay 0.
TEST_F(Pages, ACardTakenOutAndBack) {
  open(1, 0);
  settle();
  put_replay(0, 0);
  set(brc_sym_ReplayListLoading, 1);
  scanned([&] { disp_replayfile(c()); });
  ASSERT_EQ(word(brc_sym_ReplayOffered), 1);
  s->r->t.h.card_present[0] = 0;
  std::vector<std::string> l;
  for (int i = 0; i < 200 && !has(l, "384,192:NOT CONNECT"); ++i) l = shown([&] { disp_replayfile(c()); });
  EXPECT_TRUE(has(l, "384,192:NOT CONNECT"));
  EXPECT_EQ(exists(0, 0), 0);
  s->r->t.h.card_present[0] = 1;
  std::vector<int32_t> asked;
  for (int i = 0; i < 200 && asked.empty(); ++i) {
    const int32_t before = page(ReplayPageWork::scan_index);
    s->field([&] { disp_replayfile(c()); });
    if (page(ReplayPageWork::scan_index) != before) asked.push_back(page(ReplayPageWork::scan_index) - 1);
  }
  EXPECT_EQ(asked, std::vector<int32_t>{0}) << "the scan starts again at replay 0";
  EXPECT_EQ(replay_chk_connect_all(c()), 1);
}

// A list of one replay: Up and Down keep the cursor on it without a sound; held Down on the save
// page moves at fields 0, 20, 24 and 28 of 30.
TEST_F(Pages, CursorsAndTheirRepeat) {
  open();
  settle();
  set(brc_sym_ReplayOffered, 1);
  for (uint32_t key : {kUp, kDown}) {
    s->field([&] { replay_select_file(c()); }, key);
    s->field([&] { replay_select_file(c()); });
    EXPECT_EQ(word(brc_sym_ReplayFileCursor), 0);
  }
  EXPECT_TRUE(s->ear->heard().empty());

  replay_save_operate(c(), 1);
  scanned([&] { replay_save_operate(c(), 0); });
  std::vector<int> moved;
  for (int f = 0; f < 30; ++f) {
    const int32_t before = word(brc_sym_ReplayFileCursor);
    s->field([&] { replay_save_operate(c(), 0); }, kDown);
    if (word(brc_sym_ReplayFileCursor) != before) moved.push_back(f);
  }
  EXPECT_EQ(moved, (std::vector<int>{0, 20, 24, 28}));
  EXPECT_EQ(word(brc_sym_ReplayFileCursor), 4);
  EXPECT_EQ(s->ear->heard(), (std::vector<int32_t>{55, 55, 55, 55}));
}

// The menu's cursor without a PS2 card in either slot: DATA DELETE never, REPLAY only with a finished
// recording in memory; with a card every item.
TEST_F(Pages, MenuSkipsWhatNeedsACard) {
  struct row {
    int card;
    uint8_t memory;
    uint32_t key;
    int32_t from, to;
  };
  const row rows[] = {
      {0, 0, kDown, 0, 3}, {0, 1, kDown, 0, 1}, {0, 1, kDown, 1, 3}, {0, 0, kUp, 3, 0},
      {0, 1, kUp, 3, 1},   {0, 0, kUp, 0, 3},   {1, 0, kDown, 1, 2}, {1, 0, kUp, 3, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.card) + " " + std::to_string(r.memory) + " " + std::to_string(r.from));
    open(r.card, r.card);
    settle();
    c().st(brc_sym_sc, SystemControl::replay_valid, r.memory);
    set(brc_sym_ReplayCursor, r.from);
    s->field([&] { rep_select_mode(c()); }, r.key);
    EXPECT_EQ(word(brc_sym_ReplayCursor), r.to);
    EXPECT_EQ(s->ear->heard(), std::vector<int32_t>{55});
  }
}

// The replay-save dialog, field by field with the pads the test holds.
class SaveDialog : public Pages {
 protected:
  void begin() {
    ReplaySaveInit(c());
    for (int i = 0; i < 60 && page(ReplayPageWork::page) == 0; ++i) step();
    ASSERT_EQ(page(ReplayPageWork::page), 1) << "both slots read";
    s->ear->heard();
  }
  int32_t step(uint32_t held0 = 0, uint32_t held1 = 0) {
    return s->field([&] { return ReplaySaveMain(c()); }, held0, held1);
  }
  // A press: one field held, one released.
  int32_t press(uint32_t key) {
    const int32_t r = step(key);
    return r != 0 ? r : step();
  }
  // The question answered YES, then the save page's list scanned.
  void to_list() {
    ASSERT_EQ(press(kCircle), 0);
    ASSERT_EQ(page(ReplayPageWork::page), 2);
    for (int i = 0; i < 400 && word(brc_sym_ReplayListLoading) > 0; ++i) step();
    ASSERT_EQ(word(brc_sym_ReplayListLoading), 0);
  }
  // Fields until the dialog ends; its result (0 when it did not end).
  int32_t finish(int limit = 600) {
    for (int i = 0; i < limit; ++i)
      if (step() != 0) return 1;
    return 0;
  }
  // The record as the card holds it: the data file's bytes.
  std::vector<uint8_t> saved(uint32_t port, uint32_t k) {
    return s->r->file(port, replay_kit::dir_name(k), replay_kit::dir_name(k));
  }
  int8_t answer() { return int8_t(c().ld(brc_sym_sc, SystemControl::autosave)); }
};

// NO, or Cross, on REPLAY SAVE? ends the dialog unsaved with the answer byte 1.
TEST_F(SaveDialog, NoOrCrossEndsUnsaved) {
  for (const bool cross : {false, true}) {
    SCOPED_TRACE(cross);
    open();
    settle();
    ASSERT_NO_FATAL_FAILURE(begin());
    const std::vector<std::string> q = lines();
    if (cross) {
      EXPECT_EQ(press(kCross), 1);
    } else {
      EXPECT_EQ(shown([&] { ReplaySaveMain(c()); }, 0, kRight),
                (std::vector<std::string>{"416,216:REPLAY SAVE?*", "432,288:YES*", "512,288:NO"}));
      step();
      EXPECT_EQ(lines(), (std::vector<std::string>{"416,216:REPLAY SAVE?*", "432,288:YES", "512,288:NO*"}));
      EXPECT_EQ(press(kCircle), 1);
    }
    EXPECT_EQ(answer(), 1);
    EXPECT_EQ(s->ear->heard(), (cross ? std::vector<int32_t>{59} : std::vector<int32_t>{55, 57}));
    EXPECT_EQ(mc_card_find(s->r->t.h.cards[0], replay_kit::dir_name(0).c_str()), -1);
  }
}

// A new replay on a card with 96 KB free: the record and its checksum byte written (the bytes sum to 1),
// with icon.sys; 95 KB: SHORT OF MEMORY!! until Circle.
TEST_F(SaveDialog, ANewReplayNeedsNinetySixKilobytes) {
  for (const int free_kb : {96, 95}) {
    SCOPED_TRACE(free_kb);
    open();
    s->r->fill_to(0, free_kb + 2);
    settle();
    ASSERT_NO_FATAL_FAILURE(begin());
    ASSERT_NO_FATAL_FAILURE(to_list());
    s->field([&] { ReplaySaveMain(c()); }, kDown);
    step();
    ASSERT_EQ(word(brc_sym_ReplaySelected), 1);
    if (free_kb == 95) {
      EXPECT_EQ(press(kCircle), 0);
      EXPECT_EQ(page(ReplayPageWork::operate), 1);
      const std::vector<std::string> l = lines();
      EXPECT_EQ(l, (std::vector<std::string>{"384,192:MEMORY CARD SLOT 1*", "384,216:SHORT OF MEMORY!!*",
                                              "384,336:96KB IS NEEDED*"}));
      EXPECT_EQ(press(kCircle), 0);
      EXPECT_EQ(page(ReplayPageWork::operate), 0) << "back to the list";
      EXPECT_TRUE(saved(0, 1).empty());
      continue;
    }
    EXPECT_EQ(press(kCircle), 0);
    EXPECT_EQ(page(ReplayPageWork::page), 3);
    EXPECT_EQ(answer(), 0);
    bool saving = false;
    int r = 0;
    for (int i = 0; i < 600 && r == 0; ++i) {
      r = step();
      saving = saving || has(lines(), "424,288:NOW SAVING*");
    }
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(saving);
    const std::vector<uint8_t> file = saved(0, 1);
    ASSERT_EQ(file.size(), ReplayRecord::bytes + 1u);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < ReplayRecord::bytes; ++i) {
      ASSERT_EQ(file[i], c().ld_u8(rec() + i)) << i;
      sum += file[i];
    }
    EXPECT_EQ((sum + file.back()) & 0xFF, 1u);
    EXPECT_EQ(s->r->file(0, replay_kit::dir_name(1), "icon.sys").size(), MEMORY_ICON_SYS_BYTES);
    EXPECT_EQ(c().ld(core_addr(c(), brc_sym_MemoryControl), MemoryControl::poll), 0u) << "polling off";
  }
}

// An existing replay asks FILE OVERWRITE? (even on a full card): NO goes back to the list, YES
// writes, Cross ends the dialog unsaved.
TEST_F(SaveDialog, AnExistingReplayAsksToOverwrite) {
  for (const char* choice : {"no", "yes", "cross"}) {
    SCOPED_TRACE(choice);
    open();
    put_replay(0, 0);
    s->r->fill_to(0, 3);
    settle();
    ASSERT_NO_FATAL_FAILURE(begin());
    ASSERT_NO_FATAL_FAILURE(to_list());
    EXPECT_TRUE(has(lines(), "384,192:@*"));
    EXPECT_EQ(press(kCircle), 0);
    EXPECT_EQ(page(ReplayPageWork::operate), 2);
    EXPECT_EQ(lines(), (std::vector<std::string>{"384,192:MEMORY CARD SLOT 1*", "400,216:FILE OVERWRITE?*",
                                                  "432,288:YES*", "512,288:NO"}));
    const std::string mine = choice;
    if (mine == "no") {
      s->field([&] { ReplaySaveMain(c()); }, kLeft);
      step();
      EXPECT_EQ(press(kCircle), 0);
      EXPECT_EQ(page(ReplayPageWork::operate), 0);
      EXPECT_EQ(page(ReplayPageWork::answer), -1);
      EXPECT_EQ(page(ReplayPageWork::page), 2) << "the list again";
      EXPECT_EQ(saved(0, 0), std::vector<uint8_t>(ReplayRecord::bytes + 1, 0x33));
    } else if (mine == "yes") {
      EXPECT_EQ(press(kCircle), 0);
      EXPECT_EQ(finish(), 1);
      EXPECT_EQ(answer(), 0);
      EXPECT_EQ(saved(0, 0).size(), ReplayRecord::bytes + 1u);
      EXPECT_EQ(saved(0, 0)[5], c().ld_u8(rec() + 5)) << "overwritten with the record";
    } else {
      EXPECT_EQ(step(kCross), 0);
      EXPECT_EQ(page(ReplayPageWork::answer), 1);
      EXPECT_EQ(step(), 1) << "the next field ends the dialog";
      EXPECT_EQ(answer(), 1);
      EXPECT_EQ(saved(0, 0), std::vector<uint8_t>(ReplayRecord::bytes + 1, 0x33));
    }
  }
}

// An unformatted card: Circle on the list asks FORMAT NOW?, NO first; NO goes back, YES formats and
// writes.
TEST_F(SaveDialog, AnUnformattedCardIsFormattedOnYes) {
  open();
  brc_test::import_recorder recorder(&s->r->t.h);
  mc_rig::script card = menu_kit::unformatted_card(s->r.get());
  recorder.answer_with(std::ref(card));
  MemoryOpen(c());
  settle();
  ASSERT_NO_FATAL_FAILURE(begin());
  ASSERT_NO_FATAL_FAILURE(to_list());
  EXPECT_TRUE(has(lines(), "424,432:UNFORMATTED*"));
  EXPECT_EQ(press(kCircle), 0);
  EXPECT_EQ(page(ReplayPageWork::operate), 3);
  EXPECT_EQ(lines(), (std::vector<std::string>{"384,192:MEMORY CARD SLOT 1*", "400,216:FORMAT NOW?*", "432,288:NO*",
                                                "512,288:YES"}));
  EXPECT_EQ(press(kCircle), 0);
  EXPECT_EQ(page(ReplayPageWork::operate), 0) << "NO: the list";
  EXPECT_EQ(card.format, 0u);
  EXPECT_EQ(press(kCircle), 0);
  s->field([&] { ReplaySaveMain(c()); }, kRight);
  step();
  EXPECT_EQ(press(kCircle), 0);
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(card.format, 1u) << "formatted";
  bool wrote = false;
  for (const brc_test::import_call& k : recorder.calls) wrote = wrote || k.id == IMPORT_sceMcWrite;
  EXPECT_TRUE(wrote);
  EXPECT_EQ(answer(), 0);
}

// A write that fails: SAVE ERROR for 178 fields, then the save page (not the question) with the
// card layer's port states read anew.
TEST_F(SaveDialog, AFailedSaveShowsItsErrorThenTheList) {
  open();
  settle();
  ASSERT_NO_FATAL_FAILURE(begin());
  ASSERT_NO_FATAL_FAILURE(to_list());
  brc_test::import_recorder recorder(&s->r->t.h);
  mc_rig::script card;
  card.r = s->r.get();
  card.type = 2;
  card.free = 8000;
  card.results[MC_CMD_WRITE] = -1;
  recorder.answer_with(std::ref(card));
  EXPECT_EQ(press(kCircle), 0);
  int errors = 0, first = -1;
  for (int i = 0; i < 600 && page(ReplayPageWork::page) == 3; ++i) {
    EXPECT_EQ(step(), 0);
    if (lines() == std::vector<std::string>{"384,264:MEMORY CARD SLOT 1*", "424,288:SAVE ERROR*"}) {
      if (first < 0) first = i;
      ++errors;
    }
  }
  EXPECT_EQ(errors, 178);
  EXPECT_EQ(page(ReplayPageWork::page), 2) << "the save page again";
  EXPECT_EQ(page(ReplayPageWork::operate), 0);
  EXPECT_EQ(page(ReplayPageWork::answer), -1);
  EXPECT_EQ(answer(), 0);
  EXPECT_EQ(card_type(0), MEMORY_TYPE_UNKNOWN) << "the ports to be read anew";
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_MemoryControl), MemoryControl::poll), 1u);
}

// The menu's background: red corners 64 - v, 32 - v twice and -v, none below 0, with v the fade's
// offset and counter; the counter runs 0, 1, 2 and the offset grows by 8 with each wrap.
TEST_F(Pages, BackgroundFadesByEightEveryThirdField) {
  open();
  struct row {
    int32_t pulse, count;
    uint32_t reds[4];  // top left, top right, bottom left, bottom right
    int32_t pulse_after, count_after;
  };
  const row rows[] = {
      {0, 0, {64, 32, 32, 0}, 0, 1}, {8, 0, {56, 24, 24, 0}, 8, 1}, {30, 2, {32, 0, 0, 0}, 38, 0},
      {64, 0, {0, 0, 0, 0}, 64, 1},  {72, 0, {0, 0, 0, 0}, 72, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.pulse + r.count);
    set(brc_sym_ReplayPulse, r.pulse);
    set(brc_sym_ReplayPulseCount, r.count);
    s->field([&] { replay_fade_bg(c()); });
    const std::vector<draw_trace::prim> b = s->boxes();
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].v.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(b[0].v[i].rgba & 0xFF, r.reds[i]) << i;
    EXPECT_EQ(b[0].x1(), 640.0f);
    EXPECT_EQ(b[0].y1(), 480.0f);
    EXPECT_EQ(word(brc_sym_ReplayPulse), r.pulse_after);
    EXPECT_EQ(word(brc_sym_ReplayPulseCount), r.count_after);
  }
}

}  // namespace replay_pages_test

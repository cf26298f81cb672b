// The option screen's auto-save over the real card layer and the host's cards, field by field: the
// texts it draws read back from the draw list, its questions answered by pad presses, the files it
// leaves on the cards and the calls the host's cards logged.
#include "game/menus/auto_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/menus/menu_kit.h"
#include "game/menus/rows/auto_save.h"
#include "game/system/game_info.h"
#include "game/system/memory_card.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/memory_card.h"
#include "game/system/rows/system_save.h"
#include "game/system/userinfo.h"
#include "host/storage/mc_card.h"
#include "testing/import_recorder.h"

namespace auto_save_test {

using draw_trace::text;
using menu_kit::kCircle;
constexpr uint32_t kRight = 0x2000;
constexpr uint32_t kOpaque = 0x80;

text at(const std::string& s, float x, float y) { return {s, x, y, kOpaque, 2.0f}; }
const text kSlot1 = at("MEMORY CARD SLOT 1", 212, 216);
const text kCompleted = at("SAVE COMPLETED", 236, 236);

class AutoSave : public ::testing::Test {
 protected:
  void open(int card0 = 1, int card1 = 1) {
    s = std::make_unique<menu_kit::card_screen>(card0, card1);
    for (uint32_t i = 0; i < UserInfo::bytes; ++i) c().st_u8(brc_sym_userinfo + i, uint8_t(i * 11 + 7));
    s->r->log();
  }
  Core& c() { return s->c(); }

  // One field of the auto-save: 1 once it has ended. A question it draws (its yes/no line) is
  // answered from `answers` in the fields after: NO by Circle, YES by Right (the answer flips from
  // NO) and then Circle; each question answered is kept as "question text" in `asked`.
  int32_t field() {
    uint32_t press = 0;
    if (!presses.empty()) {
      press = presses.front();
      presses.pop_front();
    }
    const int32_t done = s->field([&] { return MemAccess_AutoSave(c(), 1); }, press);
    shown = s->texts();
    std::string question, line;
    for (const text& t : shown) {
      if (t.y == 260) question = t.s;
      if (t.y == 240) line = t.s;
    }
    if (!question.empty() && press == 0 && presses.empty() && !answers.empty()) {
      asked.push_back(question + " " + line);
      presses = answers.front() ? std::deque<uint32_t>{kRight, kCircle} : std::deque<uint32_t>{kCircle};
      answers.pop_front();
    }
    return done;
  }
  // Fields until the auto-save ends: the field that ended it (1 the first), or -1 after `most`;
  // `each` sees every field before it returns.
  int run(int most, const std::function<void(int)>& each = [](int) {}) {
    for (int f = 1; f <= most; ++f) {
      const int32_t done = field();
      each(f);
      if (done) return f;
    }
    return -1;
  }
  std::vector<uint8_t> saved() { return menu_kit::saved_userinfo(c()); }
  std::vector<uint8_t> data_file(uint32_t port) { return s->r->file(port, mc_rig::dir_name(), mc_rig::dir_name()); }
  uint8_t done_flag() { return c().ld(brc_sym_sc, SystemControl::autosave); }
  int32_t state() { return c().ld_s32(core_addr(c(), brc_sym_AutoSaveState)); }

  std::unique_ptr<menu_kit::card_screen> s;
  std::vector<text> shown;
  std::deque<bool> answers;
  std::deque<uint32_t> presses;
  std::vector<std::string> asked;
};

// The start forgets the watch's words and the slots' status and sets the layer to the system data
// with its polling on.
TEST_F(AutoSave, StartSetsTheLayerToTheSystemData) {
  open();
  const uint32_t b = brc_sym_MemoryControl;
  for (auto row : {brc_sym_AutoSaveState, brc_sym_AutoSaveCursor, brc_sym_AutoSaveDeclined})
    c().st_u32(core_addr(c(), row), 3);
  c().st_u32(core_addr(c(), brc_sym_AutoSaveLastType), 4);
  for (uint32_t p = 0; p < 2; ++p) {
    c().st(MemoryControl::status.at(p).in(b), MemoryPortStatus::type, 4);
    c().st(MemoryControl::status.at(p).in(b), MemoryPortStatus::free, 900);
    c().st(MemoryControl::status.at(p).in(b), MemoryPortStatus::present, 1);
  }
  EXPECT_EQ(MemAccess_AutoSave(c(), 0), 0);
  for (auto row : {brc_sym_AutoSaveState, brc_sym_AutoSaveCursor, brc_sym_AutoSaveDeclined})
    EXPECT_EQ(c().ld_s32(core_addr(c(), row)), 0);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_AutoSaveLastType)), 0);
  EXPECT_EQ(c().ld(b, MemoryControl::poll), 1u);
  for (uint32_t p = 0; p < 2; ++p) {
    EXPECT_EQ(c().ld(MemoryControl::status.at(p).in(b), MemoryPortStatus::type), 0) << p;
    EXPECT_EQ(c().ld(MemoryControl::status.at(p).in(b), MemoryPortStatus::free), 0) << p;
    EXPECT_EQ(c().ld(MemoryControl::status.at(p).in(b), MemoryPortStatus::present), -1) << p;
  }
  const uint32_t data = MemoryControl::files.at(0).in(b);
  EXPECT_EQ(c().ld(data, MemoryFile::addr), brc_sym_userinfo);
  EXPECT_EQ(c().ld(data, MemoryFile::size), 5652u);
  EXPECT_EQ(s->r->file(0, mc_rig::dir_name(), mc_rig::dir_name()), std::vector<uint8_t>{}) << "nothing written yet";
}

// A card in slot 1 holding an older save: no question, the save written over it, "SAVE COMPLETED"
// for 180 fields and the end on the field after them, the done flag 1. Slot 2's card is only ever
// polled: every card call naming port 1 is a get-info or a listing, and it holds nothing.
TEST_F(AutoSave, OverwritesTheSaveInSlotOneWithoutAQuestion) {
  open();
  std::vector<uint8_t> old(UserInfo::bytes + 1, 0);
  old[0] = 1;
  s->r->put_save(0, old);
  MemAccess_AutoSave(c(), 0);
  int completed = 0, last_completed = 0, saving = 0;
  const int end = run(600, [&](int f) {
    if (shown == std::vector<text>{kSlot1, kCompleted}) {
      ++completed;
      last_completed = f;
    }
    if (shown == std::vector<text>{kSlot1, at("NOW SAVING...", 242, 236),
                                   at("PLEASE DO NOT REMOVE THE MEMORY CARD (PS2)", 68, 272)})
      ++saving;
  });
  ASSERT_GT(end, 0);
  EXPECT_TRUE(asked.empty());
  EXPECT_GT(saving, 0);
  EXPECT_EQ(completed, 180);
  EXPECT_EQ(end, last_completed + 1) << "the end on the 181st field of the result";
  EXPECT_TRUE(shown.empty()) << "the last field draws nothing";
  EXPECT_EQ(done_flag(), 1);
  EXPECT_EQ(data_file(0), saved());
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_AutoSaveResult)), 0);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_AutoSaveShown)), 180);

  // The calls that name a port first; each a port-1 call only when it is a poll's.
  const std::vector<std::string> by_port = {"sceMcGetInfo", "sceMcOpen", "sceMcMkdir", "sceMcChdir",
                                            "sceMcGetDir",  "sceMcDelete", "sceMcFormat"};
  std::istringstream log(s->r->log());
  int port0 = 0, port1 = 0;
  for (std::string line; std::getline(log, line);) {
    const size_t call = line.find("sceMc");
    if (call == std::string::npos) continue;
    const size_t open = line.find('(', call);
    const std::string name = line.substr(call, open - call);
    if (std::find(by_port.begin(), by_port.end(), name) == by_port.end()) continue;
    if (line.compare(open, 4, "(0, ") == 0) ++port0;
    if (line.compare(open, 4, "(1, ") != 0) continue;
    ++port1;
    EXPECT_TRUE(name == "sceMcGetInfo" || name == "sceMcGetDir") << line;
  }
  EXPECT_GT(port0, 0);
  EXPECT_GT(port1, 0) << "slot 2 polled";
  EXPECT_EQ(mc_card_find(s->r->t.h.cards[1], mc_rig::dir_name().c_str()), -1);
}

// An unformatted card (scripted: it reads formatted once sceMcFormat has run): FORMAT NOW? answered
// YES formats it and saves.
TEST_F(AutoSave, UnformattedCardYesFormatsAndSaves) {
  open();
  brc_test::import_recorder rec(&s->r->t.h);
  mc_rig::script card = menu_kit::unformatted_card(s->r.get());
  rec.answer_with(std::ref(card));
  MemAccess_AutoSave(c(), 0);
  answers = {true};
  int completed = 0;
  ASSERT_GT(run(600, [&](int) { completed += shown == std::vector<text>{kSlot1, kCompleted}; }), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"FORMAT NOW? UNFORMATTED MEMORY CARD (PS2)"});
  EXPECT_EQ(card.format, 1u) << "formatted";
  EXPECT_EQ(completed, 180);
  EXPECT_EQ(done_flag(), 1);
  bool formatted_port0 = false;
  for (const brc_test::import_call& k : rec.calls)
    if (k.id == IMPORT_sceMcFormat) formatted_port0 = k.args[0] == 0;
  EXPECT_TRUE(formatted_port0);
}

// NO to FORMAT NOW? asks SKIP AUTOSAVE?, whose NO brings FORMAT NOW? back; YES to SKIP AUTOSAVE? ends
// the auto-save unsaved, the layer's polling off and the done flag 1.
TEST_F(AutoSave, UnformattedCardNoAndNoAsksAgainThenSkipEndsUnsaved) {
  open();
  brc_test::import_recorder rec(&s->r->t.h);
  mc_rig::script card = menu_kit::unformatted_card(s->r.get());
  rec.answer_with(std::ref(card));
  MemAccess_AutoSave(c(), 0);
  answers = {false, false, false, true};
  ASSERT_GT(run(100), 0);
  const std::string format = "FORMAT NOW? UNFORMATTED MEMORY CARD (PS2)";
  const std::string skip = "SKIP AUTOSAVE? UNFORMATTED MEMORY CARD (PS2)";
  EXPECT_EQ(asked, (std::vector<std::string>{format, skip, format, skip}));
  EXPECT_EQ(card.format, 0u) << "not formatted";
  for (const brc_test::import_call& k : rec.calls) {
    EXPECT_NE(k.id, IMPORT_sceMcFormat);
    EXPECT_NE(k.id, IMPORT_sceMcOpen);
  }
  EXPECT_EQ(done_flag(), 1);
  EXPECT_EQ(c().ld(brc_sym_MemoryControl, MemoryControl::poll), 0u);
}

// No card in slot 1: NO MEMORY CARD (PS2) with SKIP AUTOSAVE?, whose NO keeps the question; a card
// put in between two fields is saved without any input, and the question is gone.
TEST_F(AutoSave, NoCardKeepsAskingUntilACardComes) {
  open();
  s->r->t.h.card_present[0] = 0;
  MemAccess_AutoSave(c(), 0);
  answers = {false, false};
  for (int f = 0; f < 30; ++f) ASSERT_EQ(field(), 0) << f;
  EXPECT_EQ(asked, std::vector<std::string>(2, "SKIP AUTOSAVE? NO MEMORY CARD (PS2)"));
  EXPECT_EQ(shown, (std::vector<text>{kSlot1, at("NO MEMORY CARD (PS2)", 200, 240), at("SKIP AUTOSAVE?", 236, 260),
                                      text{"NO", 278, 288, kOpaque, 2.0f}, text{"YES", 332, 288, 0x28, 2.0f}}))
      << "still asked after two NOs";
  // The question stays until the layer has read the card; then the save runs with nobody pressing.
  s->r->t.h.card_present[0] = 1;
  int last_question = 0, first_saving = 0;
  ASSERT_GT(run(600, [&](int f) {
              for (const text& t : shown) {
                if (t.s == "SKIP AUTOSAVE?") last_question = f;
                if (t.s == "NOW SAVING..." && first_saving == 0) first_saving = f;
              }
            }),
            0);
  EXPECT_EQ(asked.size(), 2u) << "no more answers";
  EXPECT_GT(first_saving, last_question);
  EXPECT_EQ(done_flag(), 1);
  EXPECT_EQ(data_file(0), saved());
}

// The card goes once the save has been asked for: the layer's error for 180 fields, then SAVE FAILED
// with SKIP AUTOSAVE?. NO starts the watch again (the layer polling, the done flag still 0), which now
// finds no card; YES then ends it.
TEST_F(AutoSave, FailedSaveAsksToSkipAndNoWatchesAgain) {
  open();
  MemAccess_AutoSave(c(), 0);
  int failed = 0;
  answers = {false};
  const auto each = [&](int) {
    if (state() == 3) s->r->t.h.card_present[0] = 0;
    if (shown == std::vector<text>{kSlot1, at("MEMORY CARD (PS2) NOT INSERTED!!", 128, 236)}) ++failed;
  };
  int f = 0;
  while (asked.empty() && f < 600) {
    ASSERT_EQ(field(), 0);
    each(++f);
  }
  ASSERT_EQ(asked, std::vector<std::string>{"SKIP AUTOSAVE? SAVE FAILED"});
  EXPECT_EQ(failed, 180);
  EXPECT_EQ(field(), 0) << "NO";
  EXPECT_EQ(state(), 0) << "watching again";
  EXPECT_EQ(c().ld(brc_sym_MemoryControl, MemoryControl::poll), 1u);
  EXPECT_EQ(done_flag(), 0);
  answers = {true};
  ASSERT_GT(run(60), 0);
  EXPECT_EQ(asked.back(), "SKIP AUTOSAVE? NO MEMORY CARD (PS2)");
  EXPECT_EQ(done_flag(), 1);
  EXPECT_EQ(data_file(0), std::vector<uint8_t>{}) << "nothing saved";
}

}  // namespace auto_save_test

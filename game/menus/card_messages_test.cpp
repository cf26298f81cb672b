// The memory-card messages and questions over the real card layer on the host's cards: the free room
// a slot reports, the error texts centred, the question routines field by field (their texts and
// alphas read back from the draw list, the sounds from the sound queue, the answer words they leave).
#include "game/menus/memcard_mes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/card_messages.h"
#include "game/system/game_info.h"
#include "game/system/memory_card.h"
#include "game/system/memory_card_kit.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/rows/system_save.h"
#include "host/storage/mc_card.h"
#include "testing/draw_trace.h"
#include "testing/import_recorder.h"

namespace card_messages_test {

using draw_trace::text;
using menu_kit::kCircle;
constexpr uint32_t kLeft = 0x8000, kRight = 0x2000;

constexpr uint32_t kLines = 0x1880000;  // the callers' texts
constexpr uint32_t kAnswer = 0x1881000;  // MessageSet's answer word

constexpr uint32_t kOpaque = 0x80, kDim = 0x28;  // alpha 255 and 80 in GS order
constexpr float kDepth = 2.0f;

class CardMessages : public ::testing::Test {
 protected:
  void open(int card0 = 1, int card1 = 1) {
    screen = std::make_unique<menu_kit::card_screen>(card0, card1);
    r = screen->r.get();
    ear = screen->ear.get();
  }
  Core& c() { return r->c(); }
  // A field's input: the pads' words, and a new draw list.
  void input(uint32_t held0, uint32_t pressed0, uint32_t held1 = 0, uint32_t pressed1 = 0) {
    menu_kit::set_pads(c(), held0, pressed0, held1, pressed1);
    SpriteInit(c());
  }
  uint32_t line(uint32_t k, const std::string& s) {
    const uint32_t at = kLines + 64 * k;
    for (size_t i = 0; i <= s.size(); ++i) c().st_u8(at + uint32_t(i), uint8_t(s.c_str()[i]));
    return at;
  }
  std::vector<text> texts() { return draw_trace::texts(c()); }
  int32_t word(uint32_t at) { return c().ld_s32(at); }
  uint32_t save_word() { return core_addr(c(), brc_sym_AutoSaveCursor); }
  uint32_t load_word() { return core_addr(c(), brc_sym_AutoLoadCursor); }
  uint32_t declined() { return core_addr(c(), brc_sym_AutoSaveDeclined); }

  std::unique_ptr<menu_kit::card_screen> screen;  // the card layer, the credit font, the sounds
  mc_rig::rig* r = nullptr;
  menu_kit::sound_ear* ear = nullptr;
};

text at(const std::string& s, float x, float y, uint32_t alpha = kOpaque) { return {s, x, y, alpha, kDepth}; }
// The yes/no line with NO (0) or YES (1) chosen.
std::vector<text> yes_no(int32_t answer) {
  return {at("NO", 278, 288, answer == 0 ? kOpaque : kDim), at("YES", 332, 288, answer == 1 ? kOpaque : kDim)};
}
std::vector<text> join(std::vector<text> a, const std::vector<text>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- Slots and errors ------------------------------------------------------------------------------

TEST_F(CardMessages, FreeBlockByTheSlotsStatus) {
  struct free_case {
    const char* what;
    int kind;          // the host's card in port 0: 0 none, 1 formatted and empty
    uint32_t type;     // a scripted card type (0: the host's card)
    uint32_t format;
    int polls;         // fields of the layer's idle polling before the look
    int32_t expected;  // 0 here: the host card's free KB less 2
  };
  const free_case cases[] = {
      {"no card", 0, 0, 1, 6, SLOT_NO_CARD},
      {"an empty card", 1, 0, 1, 6, 0},
      {"an empty card not read yet", 1, 0, 1, 0, SLOT_NO_CARD},
      {"an unformatted card", 1, 2, 0, 12, SLOT_UNFORMATTED},
      {"a card of another type", 1, 5, 1, 12, SLOT_ILLEGAL},
  };
  for (const free_case& k : cases) {
    open(k.kind, 0);
    brc_test::import_recorder rec(&r->t.h);
    mc_rig::script card;
    card.r = r;
    card.type = k.type;
    card.format = k.format;
    if (k.type) rec.answer_with(std::ref(card));
    MemoryInit(c());
    MemorySetNoDir(c());
    MemoryOpen(c());
    r->fields(k.polls);
    const int32_t want = k.expected == 0 ? mc_card_free_kb(r->t.h.cards[0]) - 2 : k.expected;
    EXPECT_EQ(vm_get_freeblock(c(), 0), want) << k.what;
    if (k.expected == 0) {
      EXPECT_GT(want, 73) << k.what << ": an empty card has room";
    }
  }
}

TEST_F(CardMessages, ErrorTextsCentredUnderTheSlotTitle) {
  open();
  const char* const errors[] = {"FATAL ERROR!!",
                                "MEMORY CARD (PS2) NOT INSERTED!!",
                                "ILLEGAL MEMORY CARD (PS2)!!",
                                "MEMORY CARD (PS2) IS NOT FORMATTED!!",
                                "SHORT OF MEMORY!!",
                                "FILE NOT FOUND",
                                "FORMAT ERROR!!",
                                "LOAD ERROR!!",
                                "SAVE ERROR!!"};
  for (int32_t result = -1; result >= -9; --result) {
    const std::string s = errors[-result - 1];
    input(0, 0);
    vm_error(c(), result, 77, 1);
    EXPECT_EQ(texts(), (std::vector<text>{at("MEMORY CARD SLOT 2", 212, 216), at(s, 320 - 6 * float(s.size()), 236)}))
        << result;
  }
  input(0, 0);
  vm_error(c(), -6, 0, 0);
  EXPECT_EQ(texts(), (std::vector<text>{at("MEMORY CARD SLOT 1", 212, 216), at("FILE NOT FOUND", 236, 236)}));
  input(0, 0);
  vm_error(c(), -9, 0, 0);
  EXPECT_EQ(texts().back(), at("SAVE ERROR!!", 248, 236));
}

TEST_F(CardMessages, SlotLinesOfTheAutoLoadsProblems) {
  open();
  const uint32_t problem = line(0, "NO MEMORY CARD (PS2)");
  input(0, 0);
  slot_display_ex(c(), 0, problem, 1);
  slot_display_ex(c(), 1, problem, 0);
  EXPECT_EQ(texts(), (std::vector<text>{at("MEMORY CARD SLOT 1", 212, 124), at("NO MEMORY CARD (PS2)", 200, 144),
                                        at("73KB IS NEEDED", 236, 164), at("MEMORY CARD SLOT 2", 212, 192),
                                        at("NO MEMORY CARD (PS2)", 200, 212)}));
  input(0, 0);
  slot_display_ex(c(), 1, problem, 1);
  EXPECT_EQ(texts().back(), at("73KB IS NEEDED", 236, 232));
}

// --- The two-line question -------------------------------------------------------------------------

// A held Left flips the answer on the first field, then every fourth from the 21st, without a sound;
// pad 1 counts on its own counter; letting go returns both counters to 0.
TEST_F(CardMessages, MessageSetHeldDirectionRepeats) {
  open();
  const uint32_t l1 = line(0, "OVERWRITE"), l2 = line(1, "DATA?");
  c().st_u32(kAnswer, 0);
  std::vector<int> flips;
  for (int f = 1; f <= 30; ++f) {
    const int32_t before = word(kAnswer);
    input(kLeft, f == 1 ? kLeft : 0);
    EXPECT_EQ(MessageSet(c(), l1, l2, kAnswer), 0) << f;
    if (word(kAnswer) != before) flips.push_back(f);
    if (f == 1) {
      EXPECT_EQ(texts(), join({at("OVERWRITE", 266, 240), at("DATA?", 290, 260)}, yes_no(0)))
          << "the lines, and the choice as it was before this field's flip";
    }
  }
  EXPECT_EQ(flips, (std::vector<int>{1, 21, 25, 29}));
  EXPECT_TRUE(ear->heard().empty()) << "the two-line question flips without a sound";
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 30);
  // Pad 1 holds Right while pad 0 lets go: pad 1's counter starts from 0.
  input(0, 0, kRight, kRight);
  MessageSet(c(), l1, l2, kAnswer);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(1)), 1);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 30) << "pad 0's counter is left alone";
  input(0, 0);
  MessageSet(c(), l1, l2, kAnswer);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 0);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(1)), 0);
}

TEST_F(CardMessages, MessageSetCircleOnEitherPadConfirms) {
  open();
  const uint32_t l1 = line(0, "A"), l2 = line(1, "B");
  for (int pad = 0; pad < 2; ++pad) {
    c().st_u32(kAnswer, 1);
    c().st(brc_sym_sc, SystemControl::menu_repeat.at(0), 0);
    if (pad == 0) input(kLeft | kCircle, kCircle);
    else input(kLeft, 0, kCircle, kCircle);
    EXPECT_EQ(MessageSet(c(), l1, l2, kAnswer), 1) << pad;
    EXPECT_EQ(word(kAnswer), 1) << pad << ": the confirmed field does not flip";
    EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 0) << pad;
    EXPECT_EQ(ear->heard(), std::vector<int32_t>{57}) << pad;
  }
}

// --- The auto-save's and auto-load's questions -----------------------------------------------------

// Each new press flips the answer once, with sound 55; holding does nothing more.
TEST_F(CardMessages, AutoQuestionsFlipOncePerPress) {
  open();
  const uint32_t problem = line(0, "NO MEMORY CARD (PS2)");
  c().st_u32(save_word(), 0);
  std::vector<int> flips;
  for (int f = 1; f <= 30; ++f) {
    const int32_t before = word(save_word());
    const bool press = f == 1 || f == 12;
    const bool both = f == 12;  // Left on pad 0 and Right on pad 1 in the same field
    input(kLeft, press ? kLeft : 0, both ? kRight : 0, both ? kRight : 0);
    EXPECT_EQ(save_err_mes(c(), problem), 0);
    if (word(save_word()) != before) flips.push_back(f);
  }
  EXPECT_EQ(flips, (std::vector<int>{1, 12})) << "Left and Right pressed together flip once";
  EXPECT_EQ(ear->heard(), (std::vector<int32_t>{55, 55}));
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 0) << "the auto questions keep no counters";
}

TEST_F(CardMessages, AutoQuestionsDrawTheirTextsAndQuestion) {
  open();
  const uint32_t problem = line(0, "SHORT OF MEMORY");
  struct form {
    const char* what;
    int32_t (*ask)(Core&, uint32_t);
    std::string question;
    float x;
    bool load;
  };
  const form forms[] = {
      {"save_err_mes", save_err_mes, "SKIP AUTOSAVE?", 236, false},
      {"save_format_mes", save_format_mes, "FORMAT NOW?", 254, false},
      {"save_err_mes_ex", save_err_mes_ex, "SKIP AUTOSAVE?", 236, false},
      {"load_err_mes_ex", load_err_mes_ex, "SKIP AUTOLOAD?", 236, true},
  };
  for (const form& k : forms) {
    c().st_u32(save_word(), k.load ? 0 : 1);
    c().st_u32(load_word(), k.load ? 1 : 0);
    input(0, 0);
    k.ask(c(), problem);
    EXPECT_EQ(texts(), join({at("SHORT OF MEMORY", 230, 240), at(k.question, k.x, 260)}, yes_no(1))) << k.what;
  }
  c().st_u32(load_word(), 0);
  input(0, 0);
  load_err_mes(c());
  EXPECT_EQ(texts(), join({at("CONTINUE?", 266, 260)}, yes_no(0)));
}

// FORMAT NOW?'s first NO sets the declined flag (the auto-save asks SKIP AUTOSAVE? next); SKIP
// AUTOSAVE?'s NO with the flag set clears it (back to FORMAT NOW?); a NO past that is no answer.
TEST_F(CardMessages, FormatAndSkipPingPongThroughTheDeclinedFlag) {
  open();
  const uint32_t problem = line(0, "UNFORMATTED MEMORY CARD (PS2)");
  c().st_u32(save_word(), 0);
  c().st_u32(declined(), 0);
  input(kCircle, kCircle);
  EXPECT_EQ(save_format_mes(c(), problem), 0);
  EXPECT_EQ(word(declined()), 1);
  input(kCircle, kCircle);
  EXPECT_EQ(save_err_mes(c(), problem), 0);
  EXPECT_EQ(word(declined()), 0);
  EXPECT_EQ(ear->heard(), (std::vector<int32_t>{57, 57}));
  // A NO that finds the flag the other way only sounds, then Left goes on to flip in the same field.
  c().st_u32(declined(), 1);
  input(kCircle | kLeft, kCircle | kLeft);
  EXPECT_EQ(save_format_mes(c(), problem), 0);
  EXPECT_EQ(word(declined()), 1);
  EXPECT_EQ(word(save_word()), 1);
  EXPECT_EQ(ear->heard(), (std::vector<int32_t>{57, 55}));
  // YES confirms either question whatever the flag.
  for (int32_t flag = 0; flag < 2; ++flag) {
    c().st_u32(declined(), uint32_t(flag));
    input(kCircle, kCircle);
    EXPECT_EQ(save_format_mes(c(), problem), 1) << flag;
    input(0, 0, kCircle, kCircle);
    EXPECT_EQ(save_err_mes(c(), problem), 1) << flag;
    EXPECT_EQ(word(declined()), flag) << flag;
  }
}

TEST_F(CardMessages, SkipQuestionsAnswerMinusOneZeroOrOne) {
  open();
  const uint32_t problem = line(0, "SAVE FAILED");
  struct skip_case {
    const char* what;
    int32_t start;
    uint32_t pressed;
    int32_t result, after;
    std::vector<int32_t> sounds;
  };
  const skip_case cases[] = {
      {"nothing pressed", 0, 0, -1, 0, {}},
      {"Right", 0, kRight, -1, 1, {55}},
      {"Circle on NO", 0, kCircle, 0, 0, {57}},
      {"Circle on YES", 1, kCircle, 1, 1, {57}},
      {"Circle and Left on YES", 1, kCircle | kLeft, 1, 1, {57}},
  };
  for (const skip_case& k : cases) {
    for (int load = 0; load < 2; ++load) {
      const uint32_t w = load ? load_word() : save_word();
      c().st_u32(w, uint32_t(k.start));
      input(0, 0, k.pressed, k.pressed);
      const int32_t got = load ? load_err_mes_ex(c(), problem) : save_err_mes_ex(c(), problem);
      EXPECT_EQ(got, k.result) << k.what << (load ? " (load)" : " (save)");
      EXPECT_EQ(word(w), k.after) << k.what;
      EXPECT_EQ(ear->heard(), k.sounds) << k.what;
    }
  }
}

// CONTINUE?: Circle on NO sounds 57 and answers nothing; a Left in the same field still flips with 55.
TEST_F(CardMessages, ContinueNoPlaysTheFlipsSound) {
  open();
  c().st_u32(load_word(), 0);
  input(kCircle, kCircle);
  EXPECT_EQ(load_err_mes(c()), 0);
  EXPECT_EQ(word(load_word()), 0);
  EXPECT_EQ(ear->heard(), std::vector<int32_t>{57});
  input(kCircle | kLeft, kCircle | kLeft);
  EXPECT_EQ(load_err_mes(c()), 0);
  EXPECT_EQ(word(load_word()), 1);
  EXPECT_EQ(ear->heard(), (std::vector<int32_t>{57, 55}));
  input(kCircle, kCircle);
  EXPECT_EQ(load_err_mes(c()), 1);
  EXPECT_EQ(ear->heard(), std::vector<int32_t>{57});
}

}  // namespace card_messages_test

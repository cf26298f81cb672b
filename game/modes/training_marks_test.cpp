// Training's input marks, practice judge and interval history on a fight's Core (battle_kit), a
// field being the pads' and key states' words as the field's input leaves them and then the function
// under test; the row read back from its linked records.
#include "game/modes/training_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/menus/practice_marks.h"
#include "game/modes/rows/training_marks.h"
#include "game/modes/training.h"
#include "game/records/rows/info.h"
#include "game/system/pads.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace training_marks_test {

constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
constexpr uint32_t kSquare = 0x80, kCross = 0x40, kR1 = 0x08;  // Punch, Kick and Respect by default
constexpr uint32_t kTr = battle_kit::fight::kTraining;
constexpr uint32_t kMarkRooms = 0xA20000;  // minfo, then mdata: clear of the kit's rooms
constexpr uint32_t kSteps = 0xA21000;      // a practice's step list
constexpr uint32_t kItems = 0xA22000;      // the trainee's practice items
constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;

class Marks : public ::testing::Test {
 protected:
  Marks() {
    Core& c = f.c;
    draw_kit::module_data(c);
    f.t.place(brc_sym_ColorState);
    f.t.place(brc_sym_DcFontSlots);
    f.t.place(brc_sym_PadWork);
    f.t.place(brc_sym_KeyState);
    text_kit::credit_font(c, kFontPictures, kFontSlot);
    c.st_u32(f.t.place(brc_sym_minfo), kMarkRooms);
    c.st_u32(f.t.place(brc_sym_mdata), kMarkRooms + 0x40);
    f.t.place(brc_sym_mark_free);
    f.t.place(brc_sym_mark_row);
    for (uint32_t i = 0; i < 10; ++i) c.st(battle_kit::fight::data(0), PlayerData::keymask.at(i), KEY_DEFAULTS[i]);
    c.st(kTr, TrainingInfo::side, 0);
    mark_init_main(c);
  }
  Core& c() { return f.c; }
  // One field of the trainee's pad (held now; newly pressed what was not held before), then the row.
  void field(uint32_t held) {
    const uint32_t pressed = held & ~last_;
    last_ = held;
    const uint32_t pad = PadPorts::port.at(0).in(core_addr(c(), brc_sym_PadWork));
    c().st(pad, PadWork::held, held);
    c().st(pad, PadWork::pressed, pressed);
    const uint32_t keys = KeyStates::side.at(0).in(core_addr(c(), brc_sym_KeyState));
    c().st(keys, KeyState::held, held);
    c().st(keys, KeyState::pressed, pressed);
    mark_execute(c());
  }
  void fields(uint32_t held, int n) {
    for (int k = 0; k < n; ++k) field(held);
  }
  // The shown row's codes, oldest first ("2", "3", "f" for 0x66 ...).
  std::vector<std::string> row() {
    std::vector<std::string> out;
    uint32_t r = c().ld_u32(core_addr(c(), brc_sym_mark_row));
    for (int n = 0; r != 0 && n < 30; ++n) {
      std::string s;
      for (uint32_t k = 0; k < 4; ++k) {
        const uint8_t b = c().ld(r, MarkData::code.at(k));
        if (b != 0) s += char(b);
      }
      out.push_back(s);
      r = c().ld(r, MarkData::next);
    }
    return out;
  }

  battle_kit::fight f;
  uint32_t last_ = 0;
};

// A held direction shows one mark; back to neutral and the same again shows another; down then
// down-right shows '2' then '3'.
TEST_F(Marks, DirectionsMarkTheirChanges) {
  fields(kDown, 5);
  EXPECT_EQ(row(), (std::vector<std::string>{"2"}));
  field(kDown | kRight);
  EXPECT_EQ(row(), (std::vector<std::string>{"2", "3"}));
  field(0);
  field(kDown | kRight);
  EXPECT_EQ(row(), (std::vector<std::string>{"2", "3", "3"})) << "neutral lets the same show again";
  field(kUp | kLeft);
  EXPECT_EQ(row().back(), "7");
}

// Punch, then Kick a field later: one mark 0x66 on the group's third field; the pair again without
// neutral gives none; Respect alone gives 'D' with no group byte.
TEST_F(Marks, ButtonsPressedTogetherMakeOneMark) {
  field(kSquare);
  field(kSquare | kCross);
  EXPECT_TRUE(row().empty()) << "the group is still open";
  field(kSquare | kCross);
  EXPECT_EQ(row(), (std::vector<std::string>{"f"}));  // 0x66: Punch 4 + Kick 2
  // The pair again while Down stays held (no neutral field between): no new button mark.
  field(kDown);
  field(kDown | kSquare);
  fields(kDown | kSquare | kCross, 3);
  EXPECT_EQ(row(), (std::vector<std::string>{"f", "2"}));
  fields(0, 1);
  fields(kR1, 3);
  EXPECT_EQ(row().back(), "D");
}

// 25 marks keep the newest 19; more than 60 quiet fields clear the row before the next mark; 240
// fields after the last new mark the row goes by itself.
TEST_F(Marks, TheRowKeeps19AndClears) {
  const uint32_t dirs[2] = {kDown, kUp};
  for (int n = 0; n < 25; ++n) {
    field(dirs[n % 2]);
    field(0);
  }
  std::vector<std::string> r = row();
  EXPECT_EQ(r.size(), 19u);
  fields(0, 61);
  field(kLeft);
  EXPECT_EQ(row(), (std::vector<std::string>{"4"})) << "a fresh row";
  fields(0, 239);
  EXPECT_EQ(row().size(), 1u);
  field(0);
  EXPECT_TRUE(row().empty()) << "gone in the 240th field after the mark";
}

// A shown row whose links run in a circle traps naming the list, where the game would loop.
TEST_F(Marks, ACycleInTheRowTraps) {
  field(kDown);
  field(kUp);
  const uint32_t first = c().ld_u32(core_addr(c(), brc_sym_mark_row));
  const uint32_t second = c().ld(first, MarkData::next);
  c().st(second, MarkData::next, first);
  try {
    field(kLeft);
    ADD_FAILURE() << "no trap";
  } catch (const core_trap& trap) {
    EXPECT_STREQ(trap.what, "the training marks' shown list runs in a circle");
  }
}

class Judge : public Marks {
 protected:
  // A practice of steps with these judge words (0 none), each 10 fields.
  void practice(std::initializer_list<int32_t> words) {
    uint32_t k = 0;
    for (int32_t w : words) {
      const uint32_t step = kSteps + PracticeStep::bytes * k++;
      c().st(step, PracticeStep::duration, 10);
      c().st(step, PracticeStep::input, 0u);
      c().st(step, PracticeStep::judge, w);
    }
    c().st(kSteps + PracticeStep::bytes * k, PracticeStep::duration, -1);
    const uint32_t item = kItems + PracticeItem::bytes;
    c().st(item, PracticeItem::steps, kSteps);
    c().st(kItems, PracticeItem::steps, kSteps);
    const uint32_t table = f.t.place(brc_sym_prac_table);
    const int16_t id = c().ld(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0));
    c().st(table + PracticeRow::bytes * uint32_t(id), PracticeRow::list, kItems);
    c().st(kTr, TrainingInfo::prac_item, 1);
    prac_judge_get_next(c(), 0);
  }
  void input(int32_t word) {
    c().st(battle_kit::fight::player(0), CharacterWork::actword, word);
    prac_judge_main(c());
  }
  int32_t next() { return c().ld(kTr, TrainingInfo::judge_next); }
  int32_t last() { return c().ld(kTr, TrainingInfo::judge_last); }
};

// A match needs the low 16 bits equal and every high bit of the judge word present; each word is
// judged once (the input word cleared).
TEST_F(Judge, AMatchNeedsTheLowBitsAndTheHighOnes) {
  practice({0, 0x30005, 0x22});
  EXPECT_EQ(next(), 1) << "the first judged step";
  input(0x10005);
  EXPECT_EQ(next(), 1) << "a high bit missing";
  input(0x30006);
  EXPECT_EQ(next(), 1) << "other low bits";
  input(0x70005);
  EXPECT_EQ(next(), 2) << "extra high bits are fine";
  EXPECT_EQ(last(), 1);
  EXPECT_EQ(c().ld(battle_kit::fight::player(0), CharacterWork::actword), 0);
}

// Halfway, the judge restarts after (next - last) x 32 + 128 fields; a finished practice restarts
// 128 fields after its last step.
TEST_F(Judge, WindowsAndRestarts) {
  practice({0x11, 0, 0x22});
  input(0x11);
  EXPECT_EQ(next(), 2);
  int fields = 0;
  while (next() == 2 && fields < 1000) {
    input(0);
    ++fields;
  }
  EXPECT_EQ(fields, (2 - 0) * 32 + 128);
  EXPECT_EQ(next(), 0) << "back to the first";
  input(0x11);
  input(0x22);
  EXPECT_EQ(next(), -1) << "complete";
  fields = 0;
  while (next() == -1 && fields < 1000) {
    input(0);
    ++fields;
  }
  EXPECT_EQ(fields, 128);
}

// The history: entry 0 counts up to 999; a button press shifts the entries up and starts again at 0;
// all 20 numbers are drawn.
TEST_F(Judge, TheIntervalHistory) {
  c().st(kTr, TrainingInfo::intervals.at(0), 998);
  c().st(kTr, TrainingInfo::intervals.at(19), 77);
  const uint32_t keys = KeyStates::side.at(0).in(core_addr(c(), brc_sym_KeyState));
  c().st(keys, KeyState::pressed, 0u);
  prac_input_main(c());
  prac_input_main(c());
  EXPECT_EQ(c().ld(kTr, TrainingInfo::intervals.at(0)), 999);
  c().st(keys, KeyState::pressed, kCross);
  prac_input_main(c());
  EXPECT_EQ(c().ld(kTr, TrainingInfo::intervals.at(0)), 0);
  EXPECT_EQ(c().ld(kTr, TrainingInfo::intervals.at(1)), 999);
  EXPECT_EQ(c().ld(kTr, TrainingInfo::intervals.at(19)), 0) << "the 20th lost";
  SpriteInit(c());
  prac_input_main(c());
  // Two lines of ten numbers each, at y 308 and 340.
  const std::vector<draw_trace::text> drawn = draw_trace::texts(c());
  ASSERT_EQ(drawn.size(), 2u);
  for (size_t line = 0; line < 2; ++line) {
    EXPECT_EQ(drawn[line].y, line == 0 ? 308 : 340);
    size_t numbers = 0;
    for (size_t k = 0; k < drawn[line].s.size(); ++k)
      if (drawn[line].s[k] != ' ' && (k == 0 || drawn[line].s[k - 1] == ' ')) ++numbers;
    EXPECT_EQ(numbers, 10u) << drawn[line].s;
  }
}

}  // namespace training_marks_test

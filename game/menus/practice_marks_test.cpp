// The command marks of a practice item, proved by the marks the builder leaves (each slot's text and
// the step that made it) for step lists entered as the player's configuration and facing turn them.
#include "game/menus/practice_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/rows/input_feed.h"

namespace practice_marks_test {

using battle_kit::fight;

constexpr uint32_t kItems = 0x1900000;  // the character's item list
constexpr uint32_t kSteps = 0x1910000;  // the step list of the item built
constexpr uint32_t kMarks = 0x1920000;  // the marks' buffer the builder fills
constexpr uint32_t P = PRACTICE_PUNCH, K = PRACTICE_KICK, S = PRACTICE_SLASH, HS = PRACTICE_HIGH_SLASH,
                   D = PRACTICE_FIFTH, F = PRACTICE_FORWARD, B = PRACTICE_BACK, U = PRACTICE_UP, Dn = PRACTICE_DOWN;
// A configuration unlike the default, so that a mark read from a fixed pad bit would show.
constexpr uint32_t kMasks[5] = {0x10, 0x80, 0x40, 0x20, 0x04};

struct marks_fixture {
  fight f{5, 2};
  marks_fixture() {
    f.t.place(brc_sym_prac_table);
    f.face(0, 0);
    for (uint32_t b = 0; b < 5; ++b) f.c.st(fight::data(0), PlayerData::keymask.at(b), kMasks[b]);
  }
  // The step list (each step lasting 1 field), ended by the -1 record.
  void steps(const std::vector<uint32_t>& inputs) {
    for (uint32_t k = 0; k <= inputs.size(); ++k) {
      const uint32_t at = kSteps + PracticeStep::bytes * k;
      f.c.st(at, PracticeStep::duration, k < inputs.size() ? 1 : -1);
      f.c.st(at, PracticeStep::input, k < inputs.size() ? inputs[k] : 0u);
      f.c.st(at, PracticeStep::judge, 0);
    }
  }
  // The marks as "text@step", in order.
  std::vector<std::string> build(const std::vector<uint32_t>& inputs, int32_t item = 0) {
    steps(inputs);
    const int32_t n = practice_marks_build(f.c, fight::player(0), kSteps, item, kMarks);
    std::vector<std::string> out;
    for (int32_t l = 0; l < n; ++l) {
      const uint32_t w = f.c.ld(kMarks, PracticeMarks::text.at(uint32_t(l)));
      std::string s;
      for (uint32_t i = 0; i < 4 && ((w >> (8 * i)) & 0xFF) != 0; ++i) s += char(w >> (8 * i));
      EXPECT_EQ(w >> (8 * s.size()), 0u) << "zeros after the mark " << s;
      out.push_back(s + "@" + std::to_string(f.c.ld(kMarks, PracticeMarks::step.at(uint32_t(l)))));
    }
    return out;
  }
};

using marks = std::vector<std::string>;

// Each step's marks: a direction repeated from the step before is dropped (it is compared with the
// step before as written, not as shown), directions become numpad digits by the facing, buttons one
// combined mark with the fifth button after.
TEST(PracticeMarks, StepsBecomeMarks) {
  struct row {
    const char* what;
    uint8_t facing;
    std::vector<uint32_t> steps;
    marks want;
  } rows[] = {
      {"forward, forward + Punch, forward + Kick", 0, {F, F | P, F | K}, {"6@0", "d@1", "b@2"}},
      {"the same turned", 1, {F, F | P, F | K}, {"4@0", "d@1", "b@2"}},
      {"forward then back", 0, {F, B}, {"6@0", "4@1"}},
      {"forward then back, turned", 1, {F, B}, {"4@0", "6@1"}},
      {"the eight directions", 0, {U | B, U, U | F, B, F, Dn | B, Dn, Dn | F},
       {"7@0", "8@1", "9@2", "4@3", "6@4", "1@5", "2@6", "3@7"}},
      {"diagonals turned", 1, {U | F, Dn | B}, {"7@0", "3@1"}},
      {"a changed direction is shown again", 0, {Dn, Dn | F, Dn | F | P}, {"2@0", "3@1", "d@2"}},
      {"the buttons alone", 0, {P, K, HS, S, P | K, P | K | S | HS}, {"d@0", "b@1", "a@2", "h@3", "f@4", "o@5"}},
      {"the fifth button after the others", 0, {P | D, D, K | S | D}, {"dD@0", "D@1", "jD@2"}},
      {"a direction and a button make two marks", 0, {Dn | F | S}, {"3@0", "h@0"}},
      {"a step without input makes none", 0, {Dn, 0, Dn}, {"2@0", "2@2"}},
      {"an empty list", 0, {}, {}},
  };
  marks_fixture m;
  for (const row& r : rows) {
    m.f.face(0, r.facing);
    EXPECT_EQ(m.build(r.steps), r.want) << r.what;
  }
}

// The buttons are the player's configuration: a button it has no key for shows nothing, and keys
// that share a pad bit show together.
TEST(PracticeMarks, ButtonsFollowThePlayersKeys) {
  marks_fixture m;
  m.f.c.st(fight::data(0), PlayerData::keymask.at(0), 0u);  // Punch has no key
  EXPECT_EQ(m.build({P, P | K, F | P}), (marks{"b@1", "6@2"}));
  m.f.c.st(fight::data(0), PlayerData::keymask.at(0), kMasks[1]);  // Punch on Kick's key
  EXPECT_EQ(m.build({P}), (marks{"f@0"}));
}

// The item of a character is its row's list entry; 64 marks fill the buffer, a 65th traps naming
// the character and the command.
TEST(PracticeMarks, ItemsAndTheMarksLimit) {
  marks_fixture m;
  const uint32_t table = core_addr(m.f.c, brc_sym_prac_table);
  m.f.c.st(table + PracticeRow::bytes * 5, PracticeRow::list, kItems);  // character 5's list
  EXPECT_EQ(practice_item(m.f.c, 5, 0), kItems);
  EXPECT_EQ(practice_item(m.f.c, 5, 3), kItems + 3 * PracticeItem::bytes);

  std::vector<uint32_t> steps;
  for (int i = 0; i < 32; ++i) steps.push_back((i % 2 == 0 ? Dn : F) | P);  // two marks a step
  EXPECT_EQ(m.build(steps).size(), 64u);
  EXPECT_EQ(m.build(steps).back(), "d@31");
  steps.push_back(P);
  EXPECT_EQ(brc_test::trap_what([&] { m.build(steps, 7); }),
            "practice marks: character 5, command 7 makes more than 64 marks");
  EXPECT_EQ(m.f.c.ld(kMarks, PracticeMarks::text.at(63)), uint32_t('d')) << "the 64 marks stay";
}

}  // namespace practice_marks_test

// Command input matching, proved over the sides' direction rings as the key-data save leaves them
// (newest entry first in the cases below), command tables written into guest memory, and the
// computer record's choices.
#include "game/battle/commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/cpu.h"
#include "game/records/battle.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/commands.h"
#include "game/battle/rows/keys.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace commands_test {

// Mirrors the two CommandStep fields a test writes; table() lays these records out
// CommandStep::bytes apart.
struct step {
  uint16_t flags;
  int16_t window;
};
using entry = battle_kit::fight::entry;

// The guest address where IsCommand cases write their own table; the named tests keep their table
// rows.
constexpr uint32_t kTable = 0x900000;  // a test's own command table
// These are the horizontal parts of a code as class_matches reads it. OR 1 for down or 2 for up: R
// | 1 is down-forward (0x11) and N | 1 is down (0x21).
constexpr uint8_t L = 0x00, R = 0x10, N = 0x20;  // horizontal parts; OR DIR_DOWN / DIR_UP

class Commands : public ::testing::Test {
 protected:
  // Both sides start with key facing and drawn facing 1, not airborne, and with rings reset, so
  // each case changes only what it tests.
  void SetUp() override {
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(player(s), CharacterWork::keydirection, uint8_t(1));
      c.st(player(s), CharacterWork::direction, uint8_t(1));
      f.status(s, 0, STATUS_AIRBORNE);
      f.ring(s, {});
    }
  }
  static uint32_t player(uint32_t s) { return battle_kit::fight::player(s); }

  // Writes entry i of side s straight into DirectionHistory (rings 64 bytes apart, entries 2
  // bytes) and leaves the DirectionIndex word as it is.
  void put_entry(uint32_t s, uint32_t i, entry e) {
    const uint32_t at = core_addr(c, brc_sym_DirectionHistory) + 64 * s + 2 * i;
    c.st(at, DirectionEntry::code, e.code);
    c.st(at, DirectionEntry::count, e.count);
  }
  // Every table ends with a CMD_END step, so an empty list gives a table that matches at once.
  // run() reads class 255 at the cursor and returns 1 before charging any field.
  void table(uint32_t at, const std::vector<step>& steps) {
    for (const step& st : steps) {
      c.st(at, CommandStep::flags, st.flags);
      c.st(at, CommandStep::window, st.window);
      at += CommandStep::bytes;
    }
    c.st(at, CommandStep::flags, uint16_t(CMD_END));
  }

  // Every named test with its computer command number (0: none) and its table's row.
  struct named_test {
    const char* name;
    int32_t (*test)(Core&, uint32_t);
    // The value a computer side's command number is compared with; 0 for the tests that answer
    // from held keys or have no computer answer.
    uint8_t number;
    uint32_t table;
  };
  std::vector<named_test> named() const {
    return {
        {"IsHadou", IsHadou, 1, core_addr(c, brc_sym_CmdTb_Hadou)},
        {"IsSyoryu", IsSyoryu, 2, core_addr(c, brc_sym_CmdTb_Syoryu)},
        {"IsTatsumaki", IsTatsumaki, 3, core_addr(c, brc_sym_CmdTb_Tatsumaki)},
        {"IsHadoux2", IsHadoux2, 4, core_addr(c, brc_sym_CmdTb_Hadoux2)},
        {"IsTatsumakix2", IsTatsumakix2, 6, core_addr(c, brc_sym_CmdTb_Tatsumakix2)},
        {"IsGyakuSyoryu", IsGyakuSyoryu, 7, core_addr(c, brc_sym_CmdTb_GyakuSyoryu)},
        {"IsYoga", IsYoga, 8, core_addr(c, brc_sym_CmdTb_Yoga)},
        {"IsGyakuYoga", IsGyakuYoga, 9, core_addr(c, brc_sym_CmdTb_GyakuYoga)},
        {"IsYogax2", IsYogax2, 10, core_addr(c, brc_sym_CmdTb_Yogax2)},
        {"IsGyakuYogax2", IsGyakuYogax2, 11, core_addr(c, brc_sym_CmdTb_GyakuYogax2)},
        {"IsFireWheel", IsFireWheel, 12, core_addr(c, brc_sym_CmdTb_FireWheel)},
        {"IsGeiza", IsGeiza, 14, core_addr(c, brc_sym_CmdTb_Geiza)},
        {"IsLeftTAMERight", IsLeftTAMERight, 15, core_addr(c, brc_sym_CmdTb_LeftTAMERight)},
        {"IsLeftRight", IsLeftRight, 15, core_addr(c, brc_sym_CmdTb_LeftRight)},
        {"IsLeftTAMERight45", IsLeftTAMERight45, 15, core_addr(c, brc_sym_CmdTb_LeftTAMERight45)},
        {"IsLeftTAMERight60", IsLeftTAMERight60, 15, core_addr(c, brc_sym_CmdTb_LeftTAMERight60)},
        {"IsDownTAMEUp", IsDownTAMEUp, 16, core_addr(c, brc_sym_CmdTb_DownTAMEUp)},
        {"IsDownTAMEUp45", IsDownTAMEUp45, 16, core_addr(c, brc_sym_CmdTb_DownTAMEUp45)},
        {"IsDownTAMEUp60", IsDownTAMEUp60, 16, core_addr(c, brc_sym_CmdTb_DownTAMEUp60)},
        {"IsSitaSita", IsSitaSita, 17, core_addr(c, brc_sym_CmdTb_SitaSita)},
        {"IsSita", IsSita, 17, core_addr(c, brc_sym_CmdTb_Sita)},
        {"IsKaen", IsKaen, 18, core_addr(c, brc_sym_CmdTb_Kaen)},
        {"IsGRAY", IsGRAY, 19, core_addr(c, brc_sym_CmdTb_GRAY)},
        {"IsHard1", IsHard1, 20, core_addr(c, brc_sym_CmdTb_Hard1)},
        {"IsGyakuHaouSyoko", IsGyakuHaouSyoko, 21, core_addr(c, brc_sym_CmdTb_GyakuHaouSyoko)},
        {"IsKRK", IsKRK, 24, core_addr(c, brc_sym_CmdTb_KRK)},
        {"IsStdRight", IsStdRight, 0, core_addr(c, brc_sym_CmdTb_StdRight)},
        {"IsSitRight", IsSitRight, 0, core_addr(c, brc_sym_CmdTb_SitRight)},
        {"IsStdLeft", IsStdLeft, 0, core_addr(c, brc_sym_CmdTb_StdLeft)},
        {"IsGCancel", IsGCancel, 0, core_addr(c, brc_sym_CmdTb_GCancel)},
        {"IsHighJump", IsHighJump, 0, core_addr(c, brc_sym_CmdTb_HighJump)},
    };
  }

  // f is declared before c, so c binds to a core that already exists.
  battle_kit::fight f;
  Core& c = f.c;
};

// The matcher over one table and one ring, for side 1 (key facing 1: screen right is forward, unless
// a case turns it).
TEST_F(Commands, IsCommandCases) {
  constexpr uint16_t I = CMD_INCLUSIVE, H = CMD_HOLD;
  // The fields after want default to facing 1 on the ground; a case lists them in the order
  // keydirection, direction, airborne.
  struct Case {
    const char* what;
    std::vector<step> steps;
    std::vector<entry> entries;
    int32_t want;
    uint8_t keydirection = 1, direction = 1;
    bool airborne = false;
  };
  // In "one field less passes", the forward step matches entry 0. The down step (window 6) tests
  // that entry again and charges R 2 and N 3, leaving 1. It then meets N | 1 at entry 2. With
  // window 5 the N charge leaves 0, which is below 1, and the walk fails.
  const Case cases[] = {
      {"an end-first table on an empty ring", {}, {}, 1},
      {"down, down-forward, forward facing right", {{6, 10}, {5, 10}, {4, 10}}, {{R, 1}, {R | 1, 2}, {N | 1, 3}}, 1},
      {"the same screen input facing left", {{6, 10}, {5, 10}, {4, 10}}, {{R, 1}, {R | 1, 2}, {N | 1, 3}}, 0, 0},
      {"down, down-back, back facing left", {{6, 10}, {5, 10}, {4, 10}}, {{L, 1}, {L | 1, 2}, {N | 1, 3}}, 1, 0},
      {"airborne: the facing drawn, not the key facing", {{6, 10}, {5, 10}, {4, 10}}, {{L, 1}, {L | 1, 2}, {N | 1, 3}},
       1, 1, 0, true},
      {"airborne facing right", {{6, 10}, {5, 10}, {4, 10}}, {{L, 1}, {L | 1, 2}, {N | 1, 3}}, 0, 0, 1, true},
      {"passed-over fields equal to the window fail", {{6, 10}, {4, 5}}, {{R, 2}, {N, 3}, {N | 1, 1}}, 0},
      {"one field less passes", {{6, 10}, {4, 6}}, {{R, 2}, {N, 3}, {N | 1, 1}}, 1},
      {"the first step's window counts from the newest entry", {{4, 3}}, {{N, 3}, {N | 1, 1}}, 0},
      {"the first step within its window", {{4, 4}}, {{N, 3}, {N | 1, 1}}, 1},
      {"a plain step matches in the previous step's entry", {{5, 1}, {10, 1}}, {{R | 1, 50}}, 1},
      {"hold 30 on 30 fields", {{2 | H, 30}}, {{L, 30}, {N, 5}}, 1},
      {"hold 30 on a longer entry", {{2 | H, 30}}, {{L, 200}}, 1},
      {"hold 30 on 29 fields", {{2 | H, 30}}, {{L, 29}, {N, 5}}, 0},
      {"a hold over a run of its class", {{13 | H, 30}}, {{L | 1, 15}, {L, 15}}, 1},
      {"a hold broken by neutral", {{13 | H, 30}}, {{L | 1, 15}, {N, 1}, {L, 15}}, 0},
      {"forward plain, back hold: never", {{6, 20}, {2 | H, 10}}, {{R, 3}, {L, 10}, {N, 5}}, 0},
      {"forward inclusive, back hold 10", {{6 | I, 20}, {2 | H, 10}}, {{R, 3}, {L, 10}, {N, 5}}, 1},
      {"forward inclusive, back hold 11", {{6 | I, 20}, {2 | H, 11}}, {{R, 3}, {L, 10}, {N, 5}}, 0},
      {"an inclusive first step charges the newest entry", {{6 | I, 2}, {2 | H, 10}}, {{R, 3}, {L, 10}}, 0},
      {"an inclusive run reaching its window exactly", {{10, 10}, {3 | I, 7}, {6, 10}},
       {{L | 1, 2}, {L | 1, 5}, {R, 1}}, 1},
      {"an inclusive run over its window", {{10, 10}, {3 | I, 6}, {6, 10}}, {{L | 1, 2}, {L | 1, 5}, {R, 1}}, 0},
      {"an inclusive first step's run", {{2 | I, 7}, {6, 10}}, {{L, 2}, {L, 5}, {R, 1}}, 1},
      {"an inclusive first step's run over its window", {{2 | I, 6}, {6, 10}}, {{L, 2}, {L, 5}, {R, 1}}, 0},
      {"an inclusive step passed over", {{5, 10}, {4 | I, 10}, {2, 10}}, {{R | 1, 1}, {L, 2}}, 1},
      {"an inclusive step of any direction fails", {{4, 10}, {0 | I, 30}, {6, 10}}, {{N | 1, 1}, {R, 2}, {N, 2}}, 0},
      {"an inclusive first step searching: the fields passed reach its window", {{2 | I, 5}, {6, 10}},
       {{N, 2}, {L, 3}, {R, 1}}, 1},
      {"an inclusive first step searching too long", {{2 | I, 4}, {6, 10}}, {{N, 2}, {L, 3}, {R, 1}}, 0},
      {"a class above 14 never matches", {{4, 10}, {15, 3}}, {{N | 1, 1}, {L, 1}, {R, 1}}, 0},
      {"a hold of a class above 14 fails at once", {{20 | H, 1}}, {{L, 40}}, 0},
      {"the wrap below index 0", {{6, 10}, {5, 10}, {4, 10}, {1, 10}, {2, 10}},
       {{R, 1}, {R | 1, 1}, {N | 1, 1}, {N, 1}, {L, 1}}, 1},
  };
  const uint32_t w = player(1);
  for (const Case& k : cases) {
    // Each case runs with the newest entry at index 5 and at 1. At 1, a ring of three or more
    // entries is read across the wrap below index 0.
    for (uint32_t newest : {5u, 1u}) {
      table(kTable, k.steps);
      f.ring(1, k.entries, newest);
      c.st(w, CharacterWork::keydirection, k.keydirection);
      c.st(w, CharacterWork::direction, k.direction);
      f.status(1, k.airborne ? STATUS_AIRBORNE : 0u, STATUS_AIRBORNE);
      EXPECT_EQ(IsCommand(c, w, kTable), k.want) << k.what << " (newest at " << newest << ")";
    }
  }
}

// A cleared ring's entries cost no fields; a walk that read past the ring's 32 entries would find the
// bytes planted around it (the other side's ring, the words before) and match them.
TEST_F(Commands, AClearedRingEndsTheWalk) {
  const uint32_t base = core_addr(c, brc_sym_DirectionHistory);
  // Side 1's ring lies right after side 0's, so a walk on side 0 that ran past its last entry
  // would read these neutral 40-field entries.
  for (uint32_t i = 0; i < DIRECTION_RING; ++i) put_entry(1, i, {N, 40});  // side 1's ring, after side 0's
  // The two entries planted just before side 0's ring catch a read below index 0 that did not
  // wrap.
  c.st(base - 2, DirectionEntry::code, L);
  c.st(base - 2, DirectionEntry::count, uint8_t(40));
  c.st(base - 4, DirectionEntry::code, N);
  c.st(base - 4, DirectionEntry::count, uint8_t(40));
  struct Case {
    const char* what;
    std::vector<step> steps;
  };
  // A hold on cleared entries never brings its budget below 1, and an inclusive run of any
  // direction keeps matching. Each walk here must end at the DIRECTION_RING bound, not on a spent
  // budget.
  const Case cases[] = {
      {"a plain step that never meets its direction", {{2, 5}}},
      {"a hold of a class every cleared entry matches", {{12 | CMD_HOLD, 5}}},
      {"an inclusive step of any direction", {{12, 10}, {0 | CMD_INCLUSIVE, 5}, {1, 5}}},
      {"an inclusive step passed over, then a plain one", {{12, 5}, {1 | CMD_INCLUSIVE, 5}, {2, 5}}},
  };
  // Side 0's ring stays cleared from SetUp, so each entry charges 0 fields and the budget alone
  // never ends a walk.
  const uint32_t w = player(0);
  for (const Case& k : cases)
    for (uint32_t newest : {0u, 17u, 31u}) {
      table(kTable, k.steps);
      c.st_u32(core_addr(c, brc_sym_DirectionIndex), newest);
      EXPECT_EQ(IsCommand(c, w, kTable), 0) << k.what << " (newest at " << newest << ")";
    }
  // Both taps fail at once, because the newest cleared entry's count is not 1.
  EXPECT_EQ(IsDash(c, w), 0);
  EXPECT_EQ(IsBackStep(c, w), 0);
}

// A ring that holds 32 matching entries of a long plain step: the 33rd read is refused even though
// the window would allow it.
TEST_F(Commands, AWalkDeeperThanTheRingFails) {
  // A window of 1000 outlasts 32 entries of 2 fields (64 fields), so only the ring bound can stop
  // the walk.
  table(kTable, {{4, 1000}});
  for (uint32_t i = 0; i < DIRECTION_RING; ++i) put_entry(0, i, {N, 2});
  // With the newest at 9, the entry 31 back is index 10 (9 - 31 + 32).
  c.st_u32(core_addr(c, brc_sym_DirectionIndex), 9);
  // The cursor charges all 32 entries, leaving 936, and is refused at k = 32.
  EXPECT_EQ(IsCommand(c, player(0), kTable), 0);
  put_entry(0, 10, {N | DIR_DOWN, 2});  // the oldest entry, 31 back
  EXPECT_EQ(IsCommand(c, player(0), kTable), 1);
}

// Double taps on side 0 (key facing 1: right is forward).
TEST_F(Commands, DashAndBackStepTaps) {
  struct Case {
    const char* what;
    std::vector<entry> entries;
    int32_t dash, back;
    uint8_t keydirection = 1, kind = 0;
  };
  // In the first case the fields add up to 1 + 5 + 6 = 12, not over TAP_FIELDS. Neutral sets
  // released, and R 6 is the first tap; 13 fields return 0. With the kind bit, up-forward counts
  // as a release before it is tested as a tap, so it cannot be the first tap.
  const Case cases[] = {
      {"tap, release, tap in 12 fields", {{R, 1}, {N, 5}, {R, 6}, {N, 30}}, 1, 0},
      {"13 fields", {{R, 1}, {N, 6}, {R, 6}, {N, 30}}, 0, 0},
      {"the second tap began earlier", {{R, 2}, {N, 4}, {R, 6}, {N, 30}}, 0, 0},
      {"no release between", {{R, 1}, {R | DIR_UP, 2}, {R, 3}, {N, 30}}, 0, 0},
      {"up-forward as the first tap", {{R, 1}, {N, 2}, {R | DIR_UP, 3}, {N, 30}}, 1, 0},
      {"with the kind bit up-forward is a release", {{R, 1}, {R | DIR_UP, 2}, {R, 3}, {N, 30}}, 1, 0, 1, 1},
      {"with the kind bit up is a release", {{R, 1}, {N | DIR_UP, 2}, {R, 3}, {N, 30}}, 1, 0, 1, 1},
      {"without it up is not", {{R, 1}, {N | DIR_UP, 2}, {R, 3}, {N, 30}}, 0, 0},
      {"with the kind bit up-forward is no first tap", {{R, 1}, {N, 2}, {R | DIR_UP, 3}, {N, 30}}, 0, 0, 1, 1},
      {"down inside the window", {{R, 1}, {N, 2}, {N | DIR_DOWN, 1}, {R, 3}, {N, 30}}, 0, 0},
      {"down-forward as the first tap", {{R, 1}, {N, 2}, {R | DIR_DOWN, 3}, {N, 30}}, 0, 0},
      {"back taps", {{L, 1}, {N, 5}, {L, 6}, {N, 30}}, 0, 1},
      {"up-back as the first back tap", {{L, 1}, {N, 5}, {L | DIR_UP, 6}, {N, 30}}, 0, 1},
      {"the kind bit makes no back release", {{L, 1}, {N | DIR_UP, 2}, {L, 3}, {N, 30}}, 0, 0, 1, 1},
      {"screen right taps facing left are back", {{R, 1}, {N, 5}, {R, 6}, {N, 30}}, 0, 1, 0},
      {"screen left taps facing left are forward", {{L, 1}, {N, 5}, {L, 6}, {N, 30}}, 1, 0, 0},
  };
  const uint32_t w = player(0);
  for (const Case& k : cases) {
    f.ring(0, k.entries, 3);
    c.st(w, CharacterWork::keydirection, k.keydirection);
    c.st_u8(UserInfo::character_kind.at(0).in(brc_sym_userinfo), k.kind);
    // Side 1 gets the opposite kind bit, so a result that followed the wrong side's bit would
    // show.
    c.st_u8(UserInfo::character_kind.at(1).in(brc_sym_userinfo), uint8_t(k.kind ^ 1));
    EXPECT_EQ(IsDash(c, w), k.dash) << k.what;
    EXPECT_EQ(IsBackStep(c, w), k.back) << k.what;
  }
}

// Each named test reads its own table: only the one whose table matches at once answers 1.
TEST_F(Commands, NamedTestsReadTheirTables) {
  const std::vector<named_test> all = named();
  f.ring(0, {{N, 3}});
  for (const named_test& on : all) {
    // A class above 14 fails once its window of 1 runs out.
    for (const named_test& n : all) table(n.table, {{15, 1}});
    table(on.table, {});
    // Tests are told apart by address, so only the one whose table was just emptied should answer
    // 1.
    for (const named_test& n : all) EXPECT_EQ(n.test(c, player(0)), &n == &on ? 1 : 0) << on.name << " asked " << n.name;
  }
}

// A computer side answers from its chosen command number (the low byte of the command word), never
// from a table, even one that matches at once.
TEST_F(Commands, AComputerSideAnswersFromItsChoice) {
  // Every table matches at once.
  for (uint32_t at = core_addr(c, brc_sym_CmdTb_Hadou); at < core_addr(c, brc_sym_KeyState); at += 4)
    c.st(at, CommandStep::flags, uint16_t(CMD_END));
  // On a human side this end-first table would answer 1, so the 0 expected below comes from the
  // computer check alone.
  table(kTable, {});
  f.ring(1, {{N, 3}});
  const uint32_t w = player(1);
  // Only the command number's low byte is compared. 0x7A0F answers as 15 and 0x12345610 as 16,
  // each passing every test that shares that number; 22 passes none.
  for (int32_t number : {1, 15, 16, 17, 22, 0x7A0F, 0x12345610}) {
    f.cpu(1, 0, number);
    for (const named_test& n : named()) {
      if (n.number != 0) {
        // A passing named test returns -1, not 1, which tells a computer's choice apart from a
        // table match.
        EXPECT_EQ(n.test(c, w), (number & 0xFF) == n.number ? -1 : 0) << n.name << " on " << number;
      }
    }
    EXPECT_EQ(IsCommand(c, w, kTable), 0);
    EXPECT_EQ(IsStdLeft(c, w), 0);
    EXPECT_EQ(IsGCancel(c, w), 0);
    EXPECT_EQ(IsHighJump(c, w), 0);
  }
}

TEST_F(Commands, AComputerSideTapsAndLeansByItsMoveAndKeys) {
  const uint32_t w = player(1);
  // The ring holds a tap, release, tap shape with the newest count 1, so only the computer check
  // can give the 0 answers.
  f.ring(1, {{R, 1}, {N, 2}, {R, 2}});  // a dash in the ring, which a computer side never reads
  for (int32_t move : {0, 1, 4, 5, 6}) {
    f.cpu(1, move, 0);
    EXPECT_EQ(IsDash(c, w), move == CPU_MOVE_DASH ? 1 : 0) << move;
    EXPECT_EQ(IsBackStep(c, w), move == CPU_MOVE_BACK_STEP ? 1 : 0) << move;
  }
  struct Lean {
    uint32_t held;
    int32_t std_right, sit_right;
  };
  // lean masks the held keys with down and forward and compares the result with the wanted pair.
  // Forward with up and bit 0x40 still masks to forward alone, so it passes IsStdRight; forward
  // with down passes only IsSitRight.
  for (const Lean& k : {Lean{KEY_FORWARD, 1, 0}, Lean{KEY_FORWARD | KEY_DOWN, 0, 1}, Lean{KEY_DOWN, 0, 0},
                        Lean{KEY_FORWARD | KEY_UP | 0x40, 1, 0}, Lean{KEY_BACK, 0, 0}, Lean{0, 0, 0}}) {
    f.keys(1, k.held);
    EXPECT_EQ(IsStdRight(c, w), k.std_right) << std::hex << k.held;
    EXPECT_EQ(IsSitRight(c, w), k.sit_right) << std::hex << k.held;
  }
}

TEST_F(Commands, DirectionHelpers) {
  struct Case {
    uint32_t code, flipped;
    int32_t right, left;
  };
  // Facing 1 leaves every code as it is. Facing 0 swaps the 0x0_ and 0x1_ codes and leaves 0x2_
  // and 0xFF, whose horizontal part is neither left nor right.
  const Case cases[] = {
      {0x00, 0x10, 0, 1}, {0x01, 0x11, 0, 1}, {0x02, 0x12, 0, 1}, {0x10, 0x00, 1, 0}, {0x11, 0x01, 1, 0},
      {0x12, 0x02, 1, 0}, {0x20, 0x20, 0, 0}, {0x21, 0x21, 0, 0}, {0x22, 0x22, 0, 0}, {0xFF, 0xFF, 0, 0},
      {0x110, 0x100, 1, 0},  // compared as a byte
  };
  // 0x110 shows the byte compare: KeyRight computes (0x110 - 0x10) & 0xFF = 0, below 3, and
  // answers 1, while KeyLeft sees 0x10.
  for (const Case& k : cases) {
    EXPECT_EQ(KeyDataLRFlip(c, k.code, 1), k.code) << std::hex << k.code;
    // The facing-0 flip is checked only for codes that fit in a byte.
    if (k.code < 0x100) {
      EXPECT_EQ(KeyDataLRFlip(c, k.code, 0), k.flipped) << std::hex << k.code;
    }
    EXPECT_EQ(KeyRight(c, k.code), k.right) << std::hex << k.code;
    EXPECT_EQ(KeyLeft(c, k.code), k.left) << std::hex << k.code;
  }
}

}  // namespace commands_test

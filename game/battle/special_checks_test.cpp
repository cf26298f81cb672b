// The special-move checks, proved in a fight whose dispatch tables name the test's own checks: each
// appends its tag to a log in guest memory and answers what the test put beside it. The characters'
// no-cancel table is the module's own data as the host writes it, an entry of which a case points at
// the test's own check.
#include "game/battle/special_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/battle_kit.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/special_checks.h"
#include "game/chars/ax_checks.h"
#include "game/chars/checks.h"
#include "game/effects/cockpit.h"
#include "game/folders.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"

namespace special_checks_test {

using battle_kit::fight;

constexpr uint32_t P = fight::kButtonBits[0], K = fight::kButtonBits[1], S = fight::kButtonBits[2];
constexpr uint32_t HS = fight::kButtonBits[3], FIFTH = fight::kButtonBits[4];
constexpr uint32_t kLog = 0x890000;      // count, then the tags the test's checks were called with
constexpr uint32_t kAnswers = 0x891000;  // the answer of each tag
constexpr uint32_t kRecord = 0x892000;   // an instant kill's record
constexpr uint32_t kPackA = 0x893000;    // bank A of the sounds: 64 small ones
constexpr uint32_t kCode = 0x1C0000;     // where the test's checks are placed
constexpr int32_t kUnset = 0x7777;

enum Tag : uint32_t { SPECIAL = 1, EXCITE, RESPECT, MOTION, BUTTON, OTHER };

int32_t logged(Core& c, Tag tag) {
  const uint32_t n = c.ld_u32(kLog);
  c.st_u32(kLog + 4 + 4 * n, tag);
  c.st_u32(kLog, n + 1);
  return c.ld_s32(kAnswers + 4 * tag);
}
int32_t KitSpecial(Core& c, uint32_t) { return logged(c, SPECIAL); }
int32_t KitExcite(Core& c, uint32_t) { return logged(c, EXCITE); }
int32_t KitRespect(Core& c, uint32_t) { return logged(c, RESPECT); }
int32_t KitMotion(Core& c, uint32_t) { return logged(c, MOTION); }
int32_t KitButton(Core& c, uint32_t) { return logged(c, BUTTON); }
int32_t KitOther(Core& c, uint32_t) { return logged(c, OTHER); }
// A character's no-cancel check: the works it is called with, apart from the tags' log.
constexpr uint32_t kNoCancelCalls = 0x894000;  // count, then the works
constexpr uint32_t kNoCancelAnswer = 0x894800;
int32_t KitNoCancel(Core& c, uint32_t work) {
  const uint32_t n = c.ld_u32(kNoCancelCalls);
  c.st_u32(kNoCancelCalls + 4 + 4 * n, work);
  c.st_u32(kNoCancelCalls, n + 1);
  return c.ld_s32(kNoCancelAnswer);
}

const core_fn_def kKit[] = {
    CORE_FN_AS(CheckFn, KitSpecial, 0), CORE_FN_AS(CheckFn, KitExcite, 0), CORE_FN_AS(CheckFn, KitRespect, 0),
    CORE_FN_AS(CheckFn, KitMotion, 0),  CORE_FN_AS(CheckFn, KitButton, 0), CORE_FN_AS(CheckFn, KitOther, 0),
    CORE_FN_AS(CheckFn, KitNoCancel, 0),
};

using Check = int32_t (*)(Core&, uint32_t);
constexpr std::array<Check, 18> kNoCancel{
    SL_NoCancelAttackCheck, KY_NoCancelAttackCheck, MY_NoCancelAttackCheck, ML_NoCancelAttackCheck,
    AX_NoCancelAttackCheck, PO_NoCancelAttackCheck, CH_NoCancelAttackCheck, ZT_NoCancelAttackCheck,
    BK_NoCancelAttackCheck, FA_NoCancelAttackCheck, TS_NoCancelAttackCheck, JM_NoCancelAttackCheck,
    AN_NoCancelAttackCheck, JY_NoCancelAttackCheck, VE_NoCancelAttackCheck, DZ_NoCancelAttackCheck,
    KR_NoCancelAttackCheck, JS_NoCancelAttackCheck,
};

class SpecialChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh fight for each case of a table, made anew in place so that the references stay good.
    std::destroy_at(&f);
    std::construct_at(&f);
    for (auto row : {brc_sym_ExciteChecks, brc_sym_RespectChecks, brc_sym_SpecialChecks}) t.place(row);
    for (auto row : {brc_sym_ItigekiCommands, brc_sym_CommandThrowTargets}) t.place(row);
    // The sound requests' rows, the queue held (the IOP lock) so that the requests stay readable.
    for (auto row : {brc_sym_se_packs, brc_sym_se_bank_a_map, brc_sym_se_channel_owner, brc_sym_SoundRequest}) t.place(row);
    for (auto row : {brc_sym_se_channel, brc_sym_IOPLockFlag, brc_sym_SoundDriver, brc_sym_SoundQueue}) t.place(row);
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);
    for (uint32_t i = 0; i < std::size(kKit); ++i) t.register_fn(kKit[i], kCode + 0x40 * i);
    // Every character's no-cancel check at an address of its own, then the module's data.
    uint32_t at = kCode + 0x1000;
    for (const core_fn_def& def : brc_game_lists_gathered().functions)
      if (std::string(def.name).ends_with("_NoCancelAttackCheck")) t.register_fn(def, at += 0x40);
    brc_test::write_data(c, brc_data_special_checks);
    // Every idno's entries name the check of another kind; a case names its own.
    for (uint32_t id = 0; id <= CHARACTER_LAST; ++id)
      for (auto row : {brc_sym_ExciteChecks, brc_sym_RespectChecks, brc_sym_SpecialChecks})
        c.st(core_addr(c, row), CheckTable::check.at(id), core_fn_addr(c, KitOther));
    f.computer_sides();
    for (uint32_t s = 0; s < 2; ++s) c.st(player(s), CharacterWork::actword, kUnset);
  }
  static uint32_t player(uint32_t s) { return fight::player(s); }
  static uint32_t pd(uint32_t s) { return fight::data(s); }
  void character(uint16_t id) { c.st(player(0), CharacterWork::idno, id); }
  // The idno's entry of a table names the test's check.
  void entry(uint32_t row, uint16_t id, int32_t (*fn)(Core&, uint32_t)) {
    c.st(row, CheckTable::check.at(id), core_fn_addr(c, fn));
  }
  void answer(Tag tag, int32_t v) { c.st_u32(kAnswers + 4 * tag, uint32_t(v)); }
  std::vector<uint32_t> log() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < c.ld_u32(kLog); ++i) out.push_back(c.ld_u32(kLog + 4 + 4 * i));
    return out;
  }
  // The no-cancel table's entry for the idno names the test's check, which answers `result` and
  // keeps the works it was called with.
  void fake_no_cancel(uint16_t id, int32_t result) {
    c.st(brc_sym_NoCancelChecks, CheckTable::check.at(id), core_fn_addr(c, KitNoCancel));
    c.st_u32(kNoCancelCalls, 0);
    c.st_u32(kNoCancelAnswer, uint32_t(result));
  }
  std::vector<uint32_t> no_cancel_calls() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < c.ld_u32(kNoCancelCalls); ++i) out.push_back(c.ld_u32(kNoCancelCalls + 4 + 4 * i));
    return out;
  }
  int32_t act() const { return c.ld(player(0), CharacterWork::actword); }
  std::string text_at(uint32_t a) const {
    std::string s;
    for (char ch; (ch = char(c.ld_u8(a))) != 0; ++a) s += ch;
    return s;
  }

  fight f;
  brc_test::test_core& t = f.t;
  Core& c = f.c;
};

// The module's no-cancel table names the eighteen characters' checks in idno order, after a 0.
TEST_F(SpecialChecks, TheNoCancelTableListsTheCharactersInIdOrder) {
  EXPECT_EQ(c.ld_u32(brc_sym_NoCancelChecks), 0u);
  for (uint32_t id = 1; id <= CHARACTER_LAST; ++id)
    EXPECT_EQ(c.ld(brc_sym_NoCancelChecks, CheckTable::check.at(id)), core_fn_addr(c, kNoCancel[id - 1])) << id;
}

// Each dispatch reaches the character's entry of its table, whatever the other entries name.
TEST_F(SpecialChecks, DispatchByIdno) {
  for (uint16_t id : {13, 15, 18}) {
    SCOPED_TRACE(id);
    SetUp();
    character(id);
    entry(core_addr(c, brc_sym_SpecialChecks), id, KitSpecial);
    answer(SPECIAL, 7);
    EXPECT_EQ(SpecialAttackCheck(c, player(0)), 7) << "the special check's answer, unchanged";
    fake_no_cancel(id, 3);
    EXPECT_EQ(NoCancelAttackCheck(c, player(0)), 1);
    entry(core_addr(c, brc_sym_ExciteChecks), id, KitExcite);
    entry(core_addr(c, brc_sym_RespectChecks), id, KitRespect);
    f.keys(0, KEY_FORWARD, FIFTH);
    EXPECT_EQ(ExciteCommnadCheck(c, player(0)), 1);
    EXPECT_EQ(RespectCommnadCheck(c, player(0)), 1);
    EXPECT_EQ(log(), (std::vector<uint32_t>{SPECIAL, EXCITE, RESPECT}));
    EXPECT_EQ(no_cancel_calls(), (std::vector<uint32_t>{player(0)})) << "the character's no-cancel check";
  }
}

TEST_F(SpecialChecks, ReversalShownOnlyForAMoveInTheWindow) {
  struct Case {
    const char* what;
    uint32_t status;
    int32_t special;
    bool shown;
  };
  const Case cases[] = {
      {"a move in the window", STATUS_REVERSAL, -1, true},
      {"a move outside it", 0, 1, false},
      {"nothing started in the window", STATUS_REVERSAL, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    c.st(player(1), CharacterWork::idno, uint16_t(4));
    entry(core_addr(c, brc_sym_SpecialChecks), 4, KitSpecial);
    answer(SPECIAL, k.special);
    f.status(1, k.status);
    EXPECT_EQ(SpecialAttackCheck(c, player(1)), k.special);
    EXPECT_EQ(battle_kit::queued_messages(c), k.shown ? std::vector<std::string>{"1 REVERSAL"} : std::vector<std::string>{});
  }
  EXPECT_EQ(text_at(brc_sym_SpecialCheckTexts), "REVERSAL");
}

// With nothing special started (or special moves locked), the fifth button still taunts on the
// ground and, with forward, still shows respect; in the air it does nothing.
// A character whose checks the test's own stand in for.
constexpr uint16_t kPlainId = 16;

TEST_F(SpecialChecks, TauntAndRespectAfterTheCharacterCheck) {
  struct Case {
    const char* what;
    uint8_t nocommand;
    bool airborne;
    uint32_t held, pressed;
    int32_t want;
    std::vector<uint32_t> special_log, no_cancel_log;
  };
  const Case cases[] = {
      {"the fifth button", 0, false, 0, FIFTH, 1, {SPECIAL, EXCITE}, {}},
      {"the fifth button with forward", 0, false, KEY_FORWARD, FIFTH, 1, {SPECIAL, EXCITE}, {RESPECT}},
      {"nocommand still taunts", 1, false, KEY_FORWARD, FIFTH, 1, {EXCITE}, {RESPECT}},
      {"in the air", 0, true, KEY_FORWARD, FIFTH, 0, {SPECIAL}, {}},
      {"no button", 0, false, KEY_FORWARD, 0, 0, {SPECIAL}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    character(kPlainId);
    entry(core_addr(c, brc_sym_SpecialChecks), kPlainId, KitSpecial);
    entry(core_addr(c, brc_sym_ExciteChecks), kPlainId, KitExcite);
    entry(core_addr(c, brc_sym_RespectChecks), kPlainId, KitRespect);
    fake_no_cancel(kPlainId, 0);
    c.st(pd(0), PlayerData::nocommand, k.nocommand);
    if (k.airborne) f.status(0, STATUS_AIRBORNE);
    f.keys(0, k.held, k.pressed);
    answer(EXCITE, 0);  // the taunt's own answer is not used
    EXPECT_EQ(SpecialAttackCheck(c, player(0)), k.want);
    EXPECT_EQ(log(), k.special_log);
    c.st_u32(kLog, 0);
    const int32_t respect = k.no_cancel_log.empty() ? 0 : 1;
    EXPECT_EQ(NoCancelAttackCheck(c, player(0)), respect);
    EXPECT_EQ(log(), k.no_cancel_log);
    EXPECT_EQ(no_cancel_calls().size(), k.nocommand ? 0u : 1u) << "the character's no-cancel check";
  }
}

TEST_F(SpecialChecks, GuardCancelsByCharacter) {
  // Every character's guard cancel takes its act on this input: SL's, AX's, CH's and ZT's are the
  // common one with their acts 99, 114, 0xA2 and 135 (PO's with 148, TS's normal kind with 0x75, AN's
  // with 0x7E, VE's with 0x71, DZ's with 0x7A, KR's with 0x6A, JS's with 0x60); MY's starts its act
  // 0x6A, BK's its dead angle 0x80 and FA's its act 0x9C like a common one, without the sound. An idno
  // outside the characters has none.
  const std::pair<uint16_t, int32_t> acts[] = {{1, 0x63}, {2, 0x8F}, {3, 0x6A}, {4, 0x68}, {5, 114}, {6, 148}, {7, 0xA2}, {8, 0x87}, {9, 0x80}, {10, 0x9C}, {11, 0x75}, {12, 0x63}, {13, 0x7E}, {14, 0x8C}, {15, 0x71}, {16, 0x7A}, {17, 0x6A}, {18, 0x60}};
  for (uint16_t id = 0; id <= 19; ++id) {
    SCOPED_TRACE(id);
    SetUp();
    character(id);
    c.st(pd(0), PlayerData::tension, int16_t(GUARD_CANCEL_TENSION));
    f.keys(0, KEY_FORWARD, P | HS);
    int32_t want = 0, act_word = kUnset;
    for (auto [cid, a] : acts)
      if (cid == id) want = 1, act_word = a | 0x3080000;
    EXPECT_EQ(GuardSpecialAttackCheck(c, player(0)), want);
    EXPECT_EQ(act(), act_word);
    if (id == 1) {
      c.st(pd(0), PlayerData::nocommand, uint8_t(1));
      EXPECT_EQ(GuardSpecialAttackCheck(c, player(0)), 0) << "nocommand";
    }
  }
}

// The common guard cancel: 5,000 tension needed and none spent, two buttons, forward or
// down-forward, on the ground; it marks the status and asks for sound 49.
TEST_F(SpecialChecks, CommonGuardCancel) {
  struct Case {
    const char* what;
    int16_t tension;
    bool airborne;
    uint32_t held, pressed;
    bool starts;
    uint8_t hitstop = 0;
  };
  // The status mark shows only while the act waits out a hit stop: entering the act clears it.
  const Case cases[] = {
      {"forward", 5000, false, KEY_FORWARD, K | S, true},
      {"down-forward in hit stop", 5000, false, KEY_FORWARD | KEY_DOWN, P | HS, true, 2},
      {"4,999 tension", 4999, false, KEY_FORWARD, K | S, false},
      {"airborne", 10000, true, KEY_FORWARD, K | S, false},
      {"one button", 10000, false, KEY_FORWARD, K, false},
      {"back", 10000, false, KEY_BACK, K | S, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    for (uint32_t n = 0; n <= 64; ++n) c.st(kPackA, SePack::offset.at(n), 4 * 65 + 16 * n);
    c.st(core_addr(c, brc_sym_se_packs), SePacks::addr.at(SE_BANK_A), kPackA);
    c.st(core_addr(c, brc_sym_se_packs), SePacks::count.at(SE_BANK_A), 64);
    c.st(core_addr(c, brc_sym_se_bank_a_map), SeBankAMap::sound.at(49), 33u);
    c.st(pd(0), PlayerData::tension, k.tension);
    if (k.airborne) f.status(0, STATUS_AIRBORNE);
    c.st(player(0), CharacterWork::hitstop, k.hitstop);
    f.keys(0, k.held, k.pressed);
    EXPECT_EQ(CmnGuardSpecialAttackCheck(c, player(0), 0x8F), k.starts ? 1 : 0);
    EXPECT_EQ(act(), k.starts && k.hitstop == 0 ? 0x308008F : kUnset);
    EXPECT_EQ(c.ld(player(0), CharacterWork::nextact), k.starts && k.hitstop != 0 ? 0x308008F : -1);
    EXPECT_EQ(c.ld(player(0), CharacterWork::status) & 0x80u, k.starts && k.hitstop != 0 ? 0x80u : 0u);
    EXPECT_EQ(c.ld(pd(0), PlayerData::tension), k.tension) << "spends none";
    const uint32_t q = core_addr(c, brc_sym_SoundQueue);
    const uint32_t first = SoundRequestQueue::entry.at(0).in(core_addr(c, brc_sym_SoundRequest));
    ASSERT_EQ(c.ld(q, SoundQueue::write), k.starts ? 2 : 0) << "the sound and the next channel's stop";
    if (k.starts) {
      EXPECT_EQ(c.ld(first, SoundRequest::command), SND_SE_TRANS);
      EXPECT_EQ(c.ld_u32(SoundRequest::payload.in(first) + 8), kPackA + 4 * 65 + 16 * 33) << "sound 49 of bank A";
    }
  }
}

TEST_F(SpecialChecks, InstantKill) {
  struct Case {
    const char* what;
    uint8_t mode;
    int32_t motion, button;
    uint32_t pressed;
    uint32_t attackflags;
    int32_t want;
    int32_t act;  // kUnset: none started
    std::vector<uint32_t> tests;
    bool fade;
  };
  constexpr uint32_t ALL = P | K | S | HS;
  constexpr int32_t kKill = 0x1000077, kMode = 0x66;
  const Case cases[] = {
      {"the kill", 1, 1, 1, 0, 0, 1, kKill | 0x2080000, {MOTION, BUTTON}, true},
      {"the button test fails: the mode act", 1, 1, 0, ALL, 0, 1, kMode | 0x2080000, {MOTION, BUTTON}, false},
      {"the motion fails: no button test", 1, 0, 1, ALL, 0, 1, kMode | 0x2080000, {MOTION}, false},
      {"kill mode, three buttons", 1, 0, 1, P | K | S, 0, 0, kUnset, {MOTION}, false},
      {"arming the mode", 0, 1, 1, ALL, 0, 1, kMode | 0x2080000, {}, false},
      {"arming needs all four", 0, 1, 1, K | S | HS, 0, 0, kUnset, {}, false},
      {"mode 2 reads nothing", 2, 1, 1, ALL, 0, 0, kUnset, {}, false},
      {"already used: 1, nothing started", 1, 1, 1, 0, 0x20000, 1, kUnset, {MOTION, BUTTON}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    c.st(kRecord, ItigekiCommand::motion, core_fn_addr(c, KitMotion));
    c.st(kRecord, ItigekiCommand::button, core_fn_addr(c, KitButton));
    answer(MOTION, k.motion);
    answer(BUTTON, k.button);
    c.st(pd(0), PlayerData::itigekimode, k.mode);
    c.st(player(0), CharacterWork::attackflags, k.attackflags);
    f.keys(0, 0, k.pressed);
    EXPECT_EQ(ItigekiCommandCheck(c, player(0), kRecord, kKill, kMode), k.want);
    EXPECT_EQ(act(), k.act);
    EXPECT_EQ(log(), k.tests);
    EXPECT_EQ(c.ld(player(0), CharacterWork::drawflags) & DRAW_FADE_COLOUR, k.fade ? DRAW_FADE_COLOUR : 0u);
    if (k.act == kUnset) {
      EXPECT_EQ(c.ld(player(0), CharacterWork::attackflags), k.attackflags);
    }
  }
  // In hit stop the act waits in nextact, the input marked.
  SetUp();
  c.st(player(0), CharacterWork::hitstop, uint8_t(3));
  f.keys(0, 0, ALL);
  EXPECT_EQ(ItigekiCommandCheck(c, player(0), kRecord, kKill, kMode), 1);
  EXPECT_EQ(c.ld(player(0), CharacterWork::nextact), kMode | 0x2080000);
  EXPECT_EQ(c.ld(player(0), CharacterWork::attackflags), ATTACK_SUPER_USED);
  EXPECT_EQ(act(), kUnset);
}

TEST_F(SpecialChecks, CommandThrows) {
  // The characters' own command-throw checks (1, 2, 3, 6, 7 and 8) answer 0 to this empty input, as
  // for a character without one; character 12's act mark is its throw 14.
  for (uint16_t id = 1; id <= CHARACTER_LAST; ++id) {
    SCOPED_TRACE(id);
    SetUp();
    character(id);
    c.st(player(0), CharacterWork::actno, uint16_t(94));
    c.st(player(0), CharacterWork::actflags, uint8_t(1));
    EXPECT_EQ(IsCommandThrow(c, player(0)), id == 12 ? 14 : 0);
  }
  SetUp();
  character(12);
  c.st(player(0), CharacterWork::actno, uint16_t(94));
  EXPECT_EQ(IsCommandThrow(c, player(0)), 0) << "character 12 without its act's mark";
  c.st(player(0), CharacterWork::actflags, uint8_t(1));
  c.st(pd(0), PlayerData::nocommand, uint8_t(1));
  EXPECT_EQ(IsCommandThrow(c, player(0)), 0) << "nocommand";

  c.st(core_addr(c, brc_sym_CommandThrowTargets), CommandThrowTargets::ids.at(3), 0x20001u);
  EXPECT_EQ(GetCommandThrowEnableFlag(c, 3, 1), 1);
  EXPECT_EQ(GetCommandThrowEnableFlag(c, 3, 2), 0);
  EXPECT_EQ(GetCommandThrowEnableFlag(c, 3, 18), 1);
  EXPECT_EQ(GetCommandThrowEnableFlag(c, 2, 1), 0);
}

TEST_F(SpecialChecks, DragonInstallIsCharacterOnesTimer) {
  struct Case {
    uint16_t id;
    int16_t timer;
    int32_t want;
  };
  for (const Case& k : {Case{1, 1, 1}, Case{1, 0, 0}, Case{1, -1, 0}, Case{2, 300, 0}}) {
    character(k.id);
    c.st(pd(0), PlayerData::chr_timer, k.timer);
    EXPECT_EQ(IsDragonInstall(c, player(0)), k.want) << k.id << " " << k.timer;
  }
}

// Only player works reach the checks; an entry naming no function (the no-cancel table's idno 0)
// traps at the call.
TEST_F(SpecialChecks, AnEmptyEntryTraps) {
  character(0);
  EXPECT_EQ(brc_test::trap_of([&] { NoCancelAttackCheck(c, player(0)); }), WASM_RT_TRAP_CALL_INDIRECT);
}

}  // namespace special_checks_test

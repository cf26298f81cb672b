// Animation scripts, proved by the record fields a script leaves field by field, the handler calls of
// its commands (a handler that logs into guest memory), and the records its create command makes.
#include "game/battle/anime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/links.h"
#include "game/battle/objects.h"
#include "game/battle/rows/anime.h"
#include "game/records/rows/anime_commands.h"
#include "game/battle/rows/gcl.h"
#include "game/battle/rows/links.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/cells.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "testing/boot_image.h"

namespace anime_test {

using brc_test::row_addr;

// The command table's address; SetUp writes the fixture's own table there, so ids 1 to 4 mean the
// handlers and lengths chosen below.
const uint32_t kCommands = row_addr(brc_sym_AfCommandTable);
constexpr uint32_t kInst = 0x900000;     // the kind's animation table
constexpr uint32_t kScripts = 0x901000;  // the animations
constexpr uint32_t kGcl = 0x910000;      // the kind's GCL table
constexpr uint32_t kLists = 0x911000;    // image i's GCL list at kLists + 0x40 i
constexpr uint32_t kHit = 0x920000;      // the work's HitParam
// Side 0's fighter data: player 0's record points here from SetUp. SetDamage reads `halfdamage`
// here and SetDefaultTension writes `tensionmark`. Some tests also point the test work's `player`
// here.
constexpr uint32_t kPlayerData = 0x930000;
constexpr uint32_t kLog = 0x940000;      // the logging handler's calls: count, then (work, command) pairs
// Guest addresses the two native handlers are registered at. The command table's handler words
// hold these values, so the interpreter's call for ids 1 and 2 lands in LogCommand and
// SpeedCommand.
constexpr uint32_t kLogFn = 0x140000;
constexpr uint32_t kSpeedFn = 0x140100;
// Where the interpreter leaves the id of the last command it dispatched;
// FramesFollowAsTheirDurationsRunOut expects kSpeedCmd after frame 0, then kNopCmd after frame 1.
const uint32_t kLastCommand = row_addr(brc_sym_LastAfCommand);
const uint32_t kForceStop = row_addr(brc_sym_ForceStopTime);
// The word the unique search of the create command leaves alone on a hit and clears on a miss.
const uint32_t kSearchProc = row_addr(brc_sym_SearchProc);
// SetUp stores 420 here; the falling-damage thresholds are fractions of this value.
const uint32_t kFullHealth = row_addr(brc_sym_FullHealth);
// Object pool record 0 is the work under test, so created objects go to record 1 onward.
constexpr uint32_t kWork = battle_kit::work(battle_kit::kObjects, 0);

// Command ids of the fixture's table: 1 logs, 2 sets `xspeed` (8 bytes), 3 does nothing, 4 has a
// length below 4.
constexpr uint8_t kLogCmd = 1, kSpeedCmd = 2, kNopCmd = 3, kBadCmd = 4;

// Appends one (work, command) pair: the count at kLog picks the slot, so pair n sits at kLog + 4 +
// 8n. For example, the first call writes kLog + 4 and kLog + 8 and sets the count to 1. Tests that
// need a fresh count store 0 at kLog themselves.
void LogCommand(Core& c, uint32_t work, uint32_t command) {
  const uint32_t n = c.ld_u32(kLog);
  c.st_u32(kLog + 4 + 8 * n, work);
  c.st_u32(kLog + 8 + 8 * n, command);
  c.st_u32(kLog, n + 1);
}

// Reads the signed 16-bit value that script::speed puts at +2 and widens it into `xspeed`, so -350
// arrives as -350, not 65186.
void SpeedCommand(Core& c, uint32_t work, uint32_t command) {
  c.st(work, CharacterWork::xspeed, int32_t(c.ld_s16(command + 2)));
}

// Binds each native function to its guest address with the handler signature; SetUp registers both
// so the interpreter can call them through the table.
const core_fn_def kHandlers[] = {CORE_FN_AS(AfHandlerFn, LogCommand, kLogFn), CORE_FN_AS(AfHandlerFn, SpeedCommand, kSpeedFn)};

// Writes animations one after another.
struct script {
  Core& c;
  // Write cursor: each helper advances it by the bytes it writes, so records lie back to back as
  // the interpreter reads them. Tests that rebuild an animation reset it to kScripts and overwrite
  // the old one.
  uint32_t at = kScripts;
  void u8(uint8_t v) { c.st_u8(at++, v); }
  void u16(uint16_t v) {
    c.st_u16(at, v);
    at += 2;
  }
  void u32(uint32_t v) {
    c.st_u32(at, v);
    at += 4;
  }
  // Starts animation n of the table.
  uint32_t begin(uint32_t n, uint32_t flags = 0, uint32_t param = 0) {
    // Stores the animation's address in slot n of the table (4 bytes a slot) before the 8-byte
    // header. The returned start is the header, and start + 8 is the first frame, which tests
    // compare with `frame`.
    c.st_u32(kInst + 4 * n, at);
    const uint32_t start = at;
    u32(flags);
    u32(param);
    return start;
  }
  // A 4-byte frame record with a start byte of 0, which the tests rely on being taken as a frame
  // start; the returned address is what `frame` holds while this frame runs.
  uint32_t frame(uint8_t duration, int16_t image) {
    const uint32_t here = at;
    u8(0);
    u8(duration);
    u16(uint16_t(image));
    return here;
  }
  // A generic 4-byte command: the id, then three argument bytes. For AF_JUMP these are mode,
  // variant and target frame.
  uint32_t cmd(uint8_t id, uint8_t a = 0, uint8_t b = 0, uint8_t d = 0) {
    const uint32_t here = at;
    u8(id);
    u8(a);
    u8(b);
    u8(d);
    return here;
  }
  // Eight bytes: the id, a pad, the value SpeedCommand reads at +2, and four zero bytes. The next
  // record is found only if the table's length 0x0B is read as 8.
  uint32_t speed(int16_t v) {
    const uint32_t here = at;
    u8(kSpeedCmd);
    u8(0);
    u16(uint16_t(v));
    u32(0);
    return here;
  }
  // Writes the 16 bytes in AfCreate's field order, so each argument lands where the record's field
  // says.
  uint32_t create(uint16_t act, uint16_t idno, int16_t actwork, uint32_t flags, int16_t child, int16_t pool) {
    const uint32_t here = at;
    u8(AF_CREATE);
    u8(0);
    u16(act);
    u16(idno);
    u16(uint16_t(actwork));
    u32(flags);
    u16(uint16_t(child));
    u16(uint16_t(pool));
    return here;
  }
  // The end code: mark 255, then the mode and the act the mode may request.
  uint32_t end(uint8_t mode, int16_t act = 0) {
    const uint32_t here = at;
    u8(255);
    u8(mode);
    u16(uint16_t(act));
    return here;
  }
};

class Anime : public ::testing::Test {
 protected:
  brc_test::test_core t;
  Core& c = t.c;
  script s{c};

  // Places the rows, then overwrites the command table with a zeroed one of 148 rows. Every id not
  // set by `row` therefore has handler 0 and length 0.
  void SetUp() override {
    battle_kit::place_rows(t);
    t.place(brc_sym_AfCommandTable);
    t.place(brc_sym_LastAfCommand);
    t.place(brc_sym_ForceStopTime);
    t.place(brc_sym_LinkPointCounter);
    battle_kit::place_pools(c);
    brc_test::bytes table(148 * AfCommand::bytes, 0);
    // A row is 8 bytes at 8 * id: the handler word, then the length word, each written byte by
    // byte, little end first.
    auto row = [&](uint8_t id, uint32_t handler, uint32_t length) {
      for (int i = 0; i < 4; ++i) {
        table[8 * id + i] = uint8_t(handler >> (8 * i));
        table[8 * id + 4 + i] = uint8_t(length >> (8 * i));
      }
    };
    row(0, 0, 4);
    row(kLogCmd, kLogFn, 4);
    row(kSpeedCmd, kSpeedFn, 0x0B);  // the low bits are not part of the length
    // Handler 0 and not a command the interpreter runs itself, so its 4 bytes are stepped over
    // without a call.
    row(kNopCmd, 0, 4);
    // A length of 2 is what ScriptFaultsTrap's short-command case relies on to trap.
    row(kBadCmd, 0, 2);
    // The interpreter runs ids 25 and 39 itself. Their lengths must equal the AfCreate and AfJump
    // sizes or the next record would be misread.
    row(AF_CREATE, 0, 16);
    row(AF_JUMP, 0, 4);
    brc_test::boot_image img;
    img.data("AfCommandTable", kCommands, table);
    img.write(c);
    // Without registration the handler addresses in the table would name no callable function.
    for (const core_fn_def& def : kHandlers) t.register_fn(def);

    // Image i's cell is 100 + i; image 1's list holds one entry, image 5 is missing.
    for (uint32_t i = 0; i < 4; ++i) {
      // Slot i of the GCL table points to its own list 0x40 bytes apart. The first word is 0, with
      // the cell at +12, except for image 1, whose first word is 1 with the cell at +24. So the
      // expected cells 100 to 103 come out only if SetImageNo follows that word.
      const uint32_t list = kLists + 0x40 * i;
      c.st_u32(kGcl + 4 * i, list);
      c.st_u32(list, i == 1 ? 1 : 0);
      c.st_u32(list + (i == 1 ? 24 : 12), 100 + i);
    }
    // Slot 5 holds 3 rather than a list address; TheImageGivesTheCellUnlessItIsMissing expects
    // image 5 to leave `cellno` as it was. Slot 4 is left unwritten.
    c.st_u32(kGcl + 4 * 5, 3);

    c.st_u32(kFullHealth, 420u);
    // Side 0's fighter points at kPlayerData, and player 1, the defender in the damage test,
    // starts at full health 420.
    c.st(battle_kit::work(battle_kit::kPlayers, 0), CharacterWork::player, kPlayerData);
    c.st(battle_kit::work(battle_kit::kPlayers, 1), CharacterWork::vital, int16_t(420));
    fresh_work();
  }

  // An object of side 0 whose act was just set, before its act function chose an animation.
  void fresh_work() {
    // Clears the whole record first, so no field from an earlier case can leak into the next.
    c.fill(kWork, 0, CharacterWork::bytes);
    auto w = c.record<CharacterWork>(kWork);
    w.st(CharacterWork::status, STATUS_ALIVE | STATUS_SIDE0);
    w.st(CharacterWork::idno, uint16_t(40));
    w.st(CharacterWork::actno, uint16_t(12));
    // -1 is "no act requested"; the end-mode tests expect it to stay so for modes that request
    // nothing.
    w.st(CharacterWork::nextact, -1);
    w.st(CharacterWork::insttb, kInst);
    w.st(CharacterWork::gcltable, kGcl);
    w.st(CharacterWork::hitparam, kHit);
    // ANIME_NEW_ACT lets exactly one SetChangeFrameAnime call start an animation.
    w.st(CharacterWork::animestate, ANIME_NEW_ACT);
  }

  uint16_t state() { return c.ld(kWork, CharacterWork::animestate); }
  uint32_t logged() { return c.ld_u32(kLog); }
};

// One act-function run and one animation step per field, as the passes do.
TEST_F(Anime, EndModesActAtTheEndOfTheLastFrame) {
  // Each case runs a one-frame, one-field animation whose end code requests act 0x123. ACT, DROP,
  // STAND and SIT only set `nextact` (0x123, 8, 0, 1) and never change `actno`. DELETE sets
  // STATUS_DELETE, and mode 0 and LOOP request nothing.
  struct Case {
    uint8_t mode;
    int32_t nextact;
    uint16_t state;  // after the first field
    bool deleted;
  };
  const Case cases[] = {
      {ANIME_MODE_ACT, 0x123, 0x207, false},    {ANIME_MODE_DELETE, -1, 0x2007, true},
      {ANIME_MODE_DROP, 8, 0x407, false},       {ANIME_MODE_STAND, 0, 0x1007, false},
      {ANIME_MODE_SIT, 1, 0x807, false},        {0, -1, 0xF, false},
      {ANIME_MODE_LOOP, -1, ANIME_FRAME_DUE, false},
  };
  for (const Case& k : cases) {
    // Rewinding the cursor makes every case overwrite animation 0 in place, so table slot 0 keeps
    // pointing at the same header.
    s.at = kScripts;
    s.begin(0);
    s.frame(1, 0);
    s.end(k.mode, 0x123);
    fresh_work();
    // Returns 1 because fresh_work left ANIME_NEW_ACT set.
    ASSERT_EQ(SetChangeFrameAnime(c, kWork, 0), 1);
    ExeAnime(c, kWork);
    EXPECT_EQ(state(), k.state) << "mode " << int(k.mode);
    EXPECT_EQ(c.ld(kWork, CharacterWork::nextact), k.nextact) << "mode " << int(k.mode);
    EXPECT_EQ(c.ld(kWork, CharacterWork::actno), 12) << "a request, not an act change";
    EXPECT_EQ((c.ld(kWork, CharacterWork::status) & STATUS_DELETE) != 0, k.deleted) << "mode " << int(k.mode);
  }
}

TEST_F(Anime, AnEndActRequestLosesToAnEarlierOne) {
  s.begin(0);
  s.frame(1, 0);
  s.end(ANIME_MODE_ACT, 0x123);
  ASSERT_EQ(SetChangeFrameAnime(c, kWork, 0), 1);
  // A request made before the step: the end code must not overwrite it, and its own act lands in
  // `endact` instead.
  c.st(kWork, CharacterWork::nextact, 7);
  ExeAnime(c, kWork);
  EXPECT_EQ(c.ld(kWork, CharacterWork::nextact), 7);
  EXPECT_EQ(c.ld(kWork, CharacterWork::endact), 0x123);
}

// A stopped animation holds its last image and runs no command again.
TEST_F(Anime, AFinishedAnimationStaysOnItsLastFrame) {
  s.begin(0);
  // One frame of three fields showing image 2, whose cell SetUp made 102.
  s.frame(3, 2);
  s.cmd(kLogCmd);
  s.end(0);
  SetChangeFrameAnime(c, kWork, 0);
  // 0x40 in the frame's last field, then finished with a frame due that never runs.
  const uint16_t states[] = {0x5, 0x41, 0xB, 0xF, 0xF};
  for (int field = 0; field < 5; ++field) {
    ExeAnime(c, kWork);
    EXPECT_EQ(state(), states[field]) << field;
  }
  // The command ran once, on the frame's first field, and never again after the stop.
  EXPECT_EQ(logged(), 1u);
  EXPECT_EQ(c.ld(kWork, CharacterWork::cellno), 102);
}

TEST_F(Anime, AOneFrameLoopOfTwoRunsItsCommandsEverySecondField) {
  const uint32_t anim = s.begin(0);
  // A loop of one two-field frame: the log grows on fields 1, 3 and 5, so the loop restarts at the
  // frame's first field, which runs its commands again.
  s.frame(2, 0);
  const uint32_t log = s.cmd(kLogCmd);
  s.end(ANIME_MODE_LOOP);
  SetChangeFrameAnime(c, kWork, 0);
  const uint16_t states[] = {0x95, 0x2, 0x95, 0x2, 0x95, 0x2};
  const uint32_t logs[] = {1, 1, 2, 2, 3, 3};
  for (int field = 0; field < 6; ++field) {
    ExeAnime(c, kWork);
    EXPECT_EQ(state(), states[field]) << field;
    EXPECT_EQ(logged(), logs[field]) << field;
  }
  // After three loops `frame` is back on the first frame record, 8 bytes past the header.
  EXPECT_EQ(c.ld(kWork, CharacterWork::frame), anim + 8);
  EXPECT_EQ(c.ld_u32(kLog + 4), kWork);
  // The handler gets the command's own address, not the frame's, so it can read its arguments.
  EXPECT_EQ(c.ld_u32(kLog + 8), log) << "the handler gets the command's address";
}

// Frame 0 (two fields, two handlers), frame 1 (one field, a command without a handler), then a stop.
TEST_F(Anime, FramesFollowAsTheirDurationsRunOut) {
  const uint32_t anim = s.begin(0);
  s.frame(2, 0);
  const uint32_t log = s.cmd(kLogCmd);
  s.speed(-350);
  const uint32_t second = s.frame(1, 1);
  s.cmd(kNopCmd);
  s.end(0);
  // Set before the choice; the expected `frametime` of 1 after the first field shows that starting
  // the animation resets the timer.
  c.st(kWork, CharacterWork::frametime, uint16_t(9));
  SetChangeFrameAnime(c, kWork, 0);
  ExeAnime(c, kWork);
  EXPECT_EQ(state(), 0x4);
  // After frame 0's commands the interpreter has already moved `frame` to the next frame record,
  // while the duration of 2 still belongs to frame 0.
  EXPECT_EQ(c.ld(kWork, CharacterWork::frame), second) << "the next frame is kept for its field";
  EXPECT_EQ(c.ld(kWork, CharacterWork::frametime), 1);
  EXPECT_EQ(c.ld(kWork, CharacterWork::frameduration), 2);
  EXPECT_EQ(c.ld(kWork, CharacterWork::cellno), 100);
  EXPECT_EQ(c.ld(kWork, CharacterWork::xspeed), -350);
  EXPECT_EQ(c.ld_u32(kLog + 8), log);
  // Frame 0's commands ran in order, log then speed, so the speed command's id is the last one
  // dispatched.
  EXPECT_EQ(c.ld_s32(kLastCommand), kSpeedCmd);
  // Second field of frame 0: no command runs, so the log stays at 1.
  ExeAnime(c, kWork);
  EXPECT_EQ(state(), ANIME_FRAME_DUE);
  EXPECT_EQ(logged(), 1u);
  // Third field: frame 1 runs its nop and meets the end code with mode 0. Its image 1 gives cell
  // 101, and `anime` still names the header.
  ExeAnime(c, kWork);
  EXPECT_EQ(state(), 0xF);
  EXPECT_EQ(c.ld(kWork, CharacterWork::imageno), 1);
  EXPECT_EQ(c.ld(kWork, CharacterWork::cellno), 101);
  EXPECT_EQ(c.ld(kWork, CharacterWork::frame), second) << "the end code leaves the frame where it is";
  EXPECT_EQ(c.ld_s32(kLastCommand), kNopCmd);
  EXPECT_EQ(c.ld(kWork, CharacterWork::anime), anim);
}

// A fighter's enemy-position data lasts until its next frame starts.
TEST_F(Anime, AFightersEnemyPositionIsDroppedAtEachNewFrame) {
  s.begin(0);
  s.frame(2, 0);
  s.frame(2, 1);
  s.end(0);
  c.st(kWork, CharacterWork::player, kPlayerData);
  SetChangeFrameAnime(c, kWork, 0);
  // posbyenemy is cleared on fields 0 and 2, where a frame starts, and kept on fields 1 and 3.
  const uint32_t kept[] = {0, 0xBEEF, 0, 0xBEEF};  // after each field, with the data set before it
  for (int field = 0; field < 4; ++field) {
    c.st(kPlayerData, PlayerData::posbyenemy, 0xBEEFu);
    ExeAnime(c, kWork);
    EXPECT_EQ(c.ld(kPlayerData, PlayerData::posbyenemy), kept[field]) << field;
  }
}

// Hit-stop stops the frame timer; a forced stop (stopkind bit 7) also the frame start, unless the
// animation was just set; status bit 22 skips one step.
TEST_F(Anime, StopsFreezeTheTimerOrTheWholeStep) {
  // Each case restarts animation 0, then forces the state, a timer of 1 of 2 fields, hitstop,
  // stopkind and status, and runs one step. The rows with 0x102 stand for the state SetAnimeNo
  // itself leaves, as SetAnimeNoResetsTheAttackStateOfTheRecord expects.
  struct Case {
    uint16_t before;
    uint8_t hitstop, stopkind;
    uint32_t status;
    uint32_t logs;
    uint16_t frametime, after;
  };
  const Case cases[] = {
      {0x2, 0, 0, 0, 1, 1, 0x95},
      {0x2, 3, 0, 0, 1, 0, 0x15},
      {0x2, 3, 255, 0, 0, 1, 0x2},
      {0x102, 3, 255, 0, 1, 0, 0x15},
      {0x2, 0, 255, 0, 1, 1, 0x95},
      {0x2, 0, 0, STATUS_SKIP_ANIME, 0, 1, 0x2},
      {0x102, 0, 0, STATUS_SKIP_ANIME, 1, 1, 0x95},
  };
  s.begin(0);
  s.frame(2, 0);
  s.cmd(kLogCmd);
  s.end(ANIME_MODE_LOOP);
  for (const Case& k : cases) {
    fresh_work();
    c.st_u32(kLog, 0);
    // SetAnimeNo sets the rest of the record; the fields the case needs are overwritten after it.
    SetAnimeNo(c, kWork, 0);
    c.st(kWork, CharacterWork::animestate, k.before);
    c.st(kWork, CharacterWork::frametime, uint16_t(1));
    c.st(kWork, CharacterWork::frameduration, uint8_t(2));
    c.st(kWork, CharacterWork::hitstop, k.hitstop);
    c.st(kWork, CharacterWork::stopkind, k.stopkind);
    c.st(kWork, CharacterWork::status, STATUS_ALIVE | k.status);
    ExeAnime(c, kWork);
    const std::string what = std::to_string(k.before) + " " + std::to_string(k.hitstop) + " " +
                             std::to_string(k.stopkind) + " " + std::to_string(k.status);
    EXPECT_EQ(logged(), k.logs) << what;
    EXPECT_EQ(c.ld(kWork, CharacterWork::frametime), k.frametime) << what;
    EXPECT_EQ(state(), k.after) << what;
    // STATUS_SKIP_ANIME is cleared by the step in every case, so it skips at most one step.
    EXPECT_EQ(c.ld(kWork, CharacterWork::status), STATUS_ALIVE) << what;
  }
}

TEST_F(Anime, OnlyTheFirstChoiceAfterAnActChangeStartsAnAnimation) {
  s.begin(1);
  const uint32_t first = s.frame(3, 0);
  s.end(0);
  s.begin(2);
  s.frame(1, 1);
  s.end(0);
  // The first choice after the act change returns 1 and starts animation 1.
  EXPECT_EQ(SetChangeFrameAnime(c, kWork, 1), 1);
  ExeAnime(c, kWork);
  const uint16_t before = state();
  // A second choice returns 0 and changes nothing: the number, the state and the frame stay those
  // of animation 1.
  EXPECT_EQ(SetChangeFrameAnime(c, kWork, 2), 0);
  EXPECT_EQ(c.ld(kWork, CharacterWork::animeno), 1);
  EXPECT_EQ(state(), before);
  EXPECT_EQ(c.ld(kWork, CharacterWork::frame), first) << "the end code leaves the frame on the last one";

  fresh_work();
  // SetChangeFrameAnimeSameActno takes the work's `actno`, here 2, as the animation number.
  c.st(kWork, CharacterWork::actno, uint16_t(2));
  EXPECT_EQ(SetChangeFrameAnimeSameActno(c, kWork), 1);
  EXPECT_EQ(c.ld(kWork, CharacterWork::animeno), 2);

  // Without an animation table only the number is kept, and the choice is used up.
  fresh_work();
  // With no table only `animeno` is set, ANIME_NEW_ACT is cleared while ANIME_LOOP stays, and
  // `anime` remains 0.
  c.st(kWork, CharacterWork::insttb, 0u);
  c.st(kWork, CharacterWork::animestate, uint16_t(ANIME_NEW_ACT | ANIME_LOOP));
  EXPECT_EQ(SetChangeFrameAnime(c, kWork, 7), 1);
  EXPECT_EQ(c.ld(kWork, CharacterWork::animeno), 7);
  EXPECT_EQ(state(), ANIME_LOOP);
  EXPECT_EQ(c.ld(kWork, CharacterWork::anime), 0u);
}

// The whole record after SetAnimeNo, from a record of 0x5A bytes.
TEST_F(Anime, SetAnimeNoResetsTheAttackStateOfTheRecord) {
  // Header flags are ANIMEFLAG_TENSION plus 0x40. By the header's layout the param gives hit-voice
  // classes 6 and base damage 0x17. Every byte of the record starts as 0x5A, so any field
  // SetAnimeNo writes shows up in the comparison.
  const uint32_t anim = s.begin(3, 0x2000 | 0x40, 0x51170006);
  s.frame(1, 0);
  s.end(0);
  // `excollision` points 4 bytes past a word set to 1; SetAnimeNo must zero both the pointer and
  // that word.
  const uint32_t ex = row_addr(brc_sym_ExCollisionWork);  // an extra box the record owns
  for (uint16_t old : {uint16_t(0x5A5A), uint16_t(0x1A5A)}) {
    c.fill(kWork, 0x5A, CharacterWork::bytes);
    c.fill(kHit, 0xAA, HitParam::bytes);
    c.st(kWork, CharacterWork::side, uint8_t(0));
    c.st(kWork, CharacterWork::insttb, kInst);
    c.st(kWork, CharacterWork::hitparam, kHit);
    c.st(kWork, CharacterWork::excollision, ex + 4);
    c.st(kWork, CharacterWork::animestate, old);
    c.st_u32(ex, 1);
    battle_kit::image want(CharacterWork::bytes, 0x5A);
    want.put(CharacterWork::side, uint8_t(0))
        .put(CharacterWork::insttb, kInst)
        .put(CharacterWork::hitparam, kHit)
        .put(CharacterWork::excollision, 0u)
        .put(CharacterWork::animeno, int16_t(3))
        .put(CharacterWork::anime, anim)
        .put(CharacterWork::animeflags, 0x2040u)
        .put(CharacterWork::animeparam, 0x51170006u)
        .put(CharacterWork::drawflags, 0x5A1A5A58u)
        .put(CharacterWork::frame, anim + 8)
        .put(CharacterWork::blendmode, uint8_t(0))
        .put(CharacterWork::blend2, uint8_t(0))
        .put(CharacterWork::alpha, uint8_t(255))
        .put(CharacterWork::alpha2, uint8_t(255))
        .put(CharacterWork::hitlimit, uint8_t(32))
        .put(CharacterWork::altpalon, uint8_t(0))
        .put(CharacterWork::actflags, uint8_t(0))
        .put(CharacterWork::hitcount, uint8_t(0))
        .put(CharacterWork::animestate, uint16_t(0x102))
        .put(CharacterWork::tensiongain, uint8_t(32));
    // The two old states differ in ANIME_KEEP_SCALE; the scale is reset to -1 only when the old
    // state lacks it.
    if ((old & ANIME_KEEP_SCALE) == 0) want.put(CharacterWork::scalex, int16_t(-1)).put(CharacterWork::scaley, int16_t(-1));
    SetAnimeNo(c, kWork, 3);
    const auto got = battle_kit::bytes(c, kWork, CharacterWork::bytes);
    EXPECT_EQ(battle_kit::differ(got, want.b), std::vector<uint32_t>{}) << "old state " << old;
    EXPECT_EQ(c.ld_u32(ex), 0u) << "the extra box is free again";
    // The hit parameters start as 0xAA everywhere and must come out as this image, zero outside
    // the listed fields.
    battle_kit::image hit(HitParam::bytes, 0);
    hit.put(HitParam::down_x, int16_t(-1))
        .put(HitParam::down_y, int16_t(-1))
        .put(HitParam::down_grav, int16_t(-1))
        .put(HitParam::down_time, int16_t(-1))
        .put(HitParam::faint, int16_t(16))
        .put(HitParam::kezuri, int16_t(16))
        .put(HitParam::hosei, int16_t(-1))
        .put(HitParam::dmgvoice, uint8_t(2))
        .put(HitParam::dmgvoice_chance, uint8_t(128))
        .put(HitParam::guardvoice, uint8_t(1))
        .put(HitParam::guardvoice_chance, uint8_t(96));
    EXPECT_EQ(battle_kit::differ(battle_kit::bytes(c, kHit, HitParam::bytes), hit.b), std::vector<uint32_t>{});
  }
}

// The loop form keeps the attack state: only the header, damage, state and frame change.
TEST_F(Anime, SetAnimeNoLoopKeepsTheAttackState) {
  // Unlike SetAnimeNo, every field not listed keeps its 0x5A, so the attack state survives a loop
  // restart.
  const uint32_t anim = s.begin(2, 0x2000, 0x00300001);
  s.frame(1, 0);
  s.end(0);
  c.fill(kWork, 0x5A, CharacterWork::bytes);
  c.st(kWork, CharacterWork::side, uint8_t(0));
  c.st(kWork, CharacterWork::insttb, kInst);
  battle_kit::image want(CharacterWork::bytes, 0x5A);
  want.put(CharacterWork::side, uint8_t(0))
      .put(CharacterWork::insttb, kInst)
      .put(CharacterWork::animeno, int16_t(2))
      .put(CharacterWork::anime, anim)
      .put(CharacterWork::animeflags, 0x2000u)
      .put(CharacterWork::animeparam, 0x00300001u)
      .put(CharacterWork::frame, anim + 8)
      .put(CharacterWork::animestate, ANIME_FRAME_DUE);
  SetAnimeNoLoop(c, kWork, 2);
  EXPECT_EQ(battle_kit::differ(battle_kit::bytes(c, kWork, CharacterWork::bytes), want.b), std::vector<uint32_t>{});
}

// Full health 420: an eighth is 52, a quarter 105, a half 210.
TEST_F(Anime, FallingDamageFollowsTheDefendersHealth) {
  struct Case {
    uint32_t flags;
    int16_t vital;
    uint8_t halfdamage;
    int32_t d;
    uint8_t damage;
  };
  // With full health 420: vital 210 or more keeps the full 23, 105 to 209 halves it to 11, 52 to
  // 104 quarters it to 5, and below 52 gives 0. halfdamage halves once more, e.g. 23 at vital 104
  // gives 5 then 2. Without the flag d is kept, but only its low byte: 0x1FF gives 0xFF.
  const Case cases[] = {
      {0x8000, 210, 0, 23, 23}, {0x8000, 209, 0, 23, 11}, {0x8000, 105, 0, 23, 11}, {0x8000, 104, 0, 23, 5},
      {0x8000, 52, 0, 23, 5},   {0x8000, 51, 0, 23, 0},   {0, 0, 0, 23, 23},        {0x8000, 210, 1, 23, 11},
      {0x8000, 104, 1, 23, 2},  {0, 0, 1, 1, 1},          {0x8000, 51, 1, 23, 0},   {0, 0, 0, 0x1FF, 0xFF},
  };
  const uint32_t defender = battle_kit::work(battle_kit::kPlayers, 1);
  for (const Case& k : cases) {
    c.st(kWork, CharacterWork::animeflags, k.flags);
    c.st(kWork, CharacterWork::animeparam, 0xEEEEEEEEu);
    c.st(defender, CharacterWork::vital, k.vital);
    c.st(kPlayerData, PlayerData::halfdamage, k.halfdamage);
    SetDamage(c, kWork, k.d);
    EXPECT_EQ(c.ld(kWork, CharacterWork::damage), k.damage) << k.flags << " " << k.vital << " " << int(k.halfdamage);
    // Only bits 16-23 of animeparam may change; the other three bytes must keep their 0xEE.
    EXPECT_EQ(c.ld(kWork, CharacterWork::animeparam) & 0xFF00FFFF, 0xEE00EEEEu);
  }
  // A side without a fighter's record leaves the damage as loaded.
  c.st(kWork, CharacterWork::animeparam, 0xEEEEEEEEu);
  // Side 1's fighter in SetUp has no `player` record, so `damage` takes the header's base-damage
  // byte 0xEE rather than 9.
  c.st(kWork, CharacterWork::side, uint8_t(1));
  SetDamage(c, kWork, 9);
  EXPECT_EQ(c.ld(kWork, CharacterWork::damage), 0xEE);
}

TEST_F(Anime, TensionAndHitVoicesComeFromTheHeader) {
  struct Case {
    uint32_t flags, param;
    bool fighter;
    uint8_t gain, mark;
  };
  // With ANIMEFLAG_TENSION alone, param 0, 1 and 2 give 12, 22 and 32, and 7 gives 32. With
  // ANIMEFLAG_MAX_TENSION and a fighter the gain is 60 and the fighter's mark becomes 255. Without
  // a fighter, param 1 gives 10. Without ANIMEFLAG_TENSION the gain keeps 0xEE.
  const Case cases[] = {
      {0x2000, 0, false, 12, 7},    {0x2000, 1, false, 22, 7}, {0x2000, 2, false, 32, 7},
      {0x2000, 0x7, false, 32, 7},  {0x2004, 0, true, 60, 255}, {0x2004, 1, false, 10, 7},
      {0x0004, 0, true, 0xEE, 7},   {0, 2, true, 0xEE, 7},
  };
  for (const Case& k : cases) {
    c.st(kWork, CharacterWork::animeflags, k.flags);
    c.st(kWork, CharacterWork::animeparam, k.param);
    c.st(kWork, CharacterWork::tensiongain, uint8_t(0xEE));
    c.st(kWork, CharacterWork::player, k.fighter ? kPlayerData : 0u);
    c.st(kPlayerData, PlayerData::tensionmark, uint8_t(7));
    SetDefaultTension(c, kWork);
    EXPECT_EQ(c.ld(kWork, CharacterWork::tensiongain), k.gain) << k.flags << " " << k.param;
    EXPECT_EQ(c.ld(kPlayerData, PlayerData::tensionmark), k.mark) << k.flags << " " << k.param;
  }
  struct Voice {
    uint32_t param;
    uint8_t c1, v1, c2, v2;
  };
  // Class and chance pairs by param. 0x131 gives the same pairs as 1, since only bits 0-3 name the
  // voice classes.
  const Voice voices[] = {{0x00, 0, 64, 0, 64}, {0x06, 2, 128, 1, 96}, {0x0F, 3, 128, 3, 128}, {0x131, 1, 96, 0, 64}};
  for (const Voice& k : voices) {
    c.st(kWork, CharacterWork::animeparam, k.param);
    SetDefaultHitVoice(c, kWork);
    EXPECT_EQ(c.ld(kHit, HitParam::dmgvoice), k.c1) << k.param;
    EXPECT_EQ(c.ld(kHit, HitParam::dmgvoice_chance), k.v1) << k.param;
    EXPECT_EQ(c.ld(kHit, HitParam::guardvoice), k.c2) << k.param;
    EXPECT_EQ(c.ld(kHit, HitParam::guardvoice_chance), k.v2) << k.param;
  }
}

TEST_F(Anime, TheImageGivesTheCellUnlessItIsMissing) {
  const struct {
    uint16_t image;
    int16_t cell;
  } cases[] = {{0, 100}, {1, 101}, {3, 103}, {5, -7}};
  for (const auto& k : cases) {
    c.st(kWork, CharacterWork::cellno, int16_t(-7));
    c.st(kWork, CharacterWork::imageno, k.image);
    SetImageNo(c, kWork);
    EXPECT_EQ(c.ld(kWork, CharacterWork::cellno), k.cell) << k.image;
  }
  // Passing 0 as the work must return without any load from address 0.
  SetImageNo(c, 0);  // a null work changes nothing (and reads nothing)
}

TEST_F(Anime, ForcedStopTimersOnlyGrow) {
  const struct {
    uint16_t t0, t1;
    int32_t a, b;
    uint16_t r0, r1;
  } cases[] = {{5, 5, -1, 9, 0, 0}, {5, 0x8000, 7, 3, 7, 0x8000}, {0x10, 0x10, 0x10005, 0xFFFF, 0x10, 0xFFFF},
               {9, 9, 0, 0, 9, 9}};
  for (const auto& k : cases) {
    c.st_u16(kForceStop, k.t0);
    c.st_u16(kForceStop + 2, k.t1);
    SetForceStopTime(c, k.a, k.b);
    EXPECT_EQ(c.ld_u16(kForceStop), k.r0) << k.a;
    EXPECT_EQ(c.ld_u16(kForceStop + 2), k.r1) << k.b;
  }
}

// Frame 0 jumps (or not) to frame 2; the commands after the jump in frame 0 run only without it.
TEST_F(Anime, TheJumpCommandGoesToItsFrameByVariant) {
  struct Case {
    uint8_t mode, variant, side;
    bool jumps;
  };
  // Mode 0 jumps whatever the variant. Mode 1 jumps only when `variant` equals the side's entry in
  // GameInfo::voice (2 for side 0, 1 for side 1). Mode 2 does not jump in these cases.
  const Case cases[] = {{0, 9, 0, true},  {1, 2, 0, true},  {1, 1, 0, false},
                        {2, 2, 0, false}, {1, 1, 1, true},  {1, 2, 1, false}};
  // The sides' variants: side 0 is 2, side 1 is 1.
  c.st(brc_sym_g_info, GameInfo::voice.at(0), uint8_t(2));
  c.st(brc_sym_g_info, GameInfo::voice.at(1), uint8_t(1));
  for (const Case& k : cases) {
    s.at = kScripts;
    s.begin(0);
    s.frame(1, 0);
    s.cmd(AF_JUMP, k.mode, k.variant, 2);
    s.cmd(kLogCmd);
    const uint32_t second = s.frame(1, 1);
    s.cmd(kNopCmd);
    const uint32_t third = s.frame(4, 2);
    s.speed(77);
    s.end(0);
    fresh_work();
    c.st_u32(kLog, 0);
    c.st(kWork, CharacterWork::side, k.side);
    SetChangeFrameAnime(c, kWork, 0);
    ExeAnime(c, kWork);
    const std::string what = std::to_string(k.mode) + " " + std::to_string(k.variant) + " " + std::to_string(k.side);
    if (k.jumps) {
      // A jump lands on frame 2 at once: its duration of 4, its cell 102 and its speed command all
      // take effect in the same call, while the log after the jump never runs.
      EXPECT_EQ(c.ld(kWork, CharacterWork::frame), third) << what;
      EXPECT_EQ(c.ld(kWork, CharacterWork::frameduration), 4) << what;
      EXPECT_EQ(c.ld(kWork, CharacterWork::cellno), 102) << what;
      EXPECT_EQ(c.ld(kWork, CharacterWork::xspeed), 77) << what << ": the target's commands run in the same call";
      EXPECT_EQ(logged(), 0u) << what;
      EXPECT_EQ(state(), 0x5) << what << ": the target is the last frame";
      EXPECT_EQ(c.ld(kWork, CharacterWork::frametime), 1) << what;
    } else {
      EXPECT_EQ(c.ld(kWork, CharacterWork::frame), second) << what;
      EXPECT_EQ(c.ld(kWork, CharacterWork::cellno), 100) << what;
      EXPECT_EQ(c.ld(kWork, CharacterWork::xspeed), 0) << what;
      EXPECT_EQ(logged(), 1u) << what;
    }
  }
}

// The create command: its conditions, the record it makes and the link it gives it. Effects are made
// in the effect pool's first free record, objects in the object pool's (record 1: the work is record 0).
class AnimeCreate : public Anime {
 protected:
  // Effects take the effect pool's first free record; objects take record 1, since record 0 is the
  // creator.
  uint32_t made_effect = battle_kit::work(battle_kit::kEffects, 0);
  uint32_t made_object = battle_kit::work(battle_kit::kObjects, 1);

  // Objects of kind 66 the work made, and frees them for the next case.
  size_t objects_made() {
    // Counts alive objects of idno 66 whose parent is the work, in records 1 up, and clears their
    // status so the next case starts with those records free.
    size_t n = 0;
    for (uint32_t i = 1; i < OBJECT_WORKS; ++i) {
      const uint32_t w = battle_kit::work(battle_kit::kObjects, i);
      if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0 || c.ld(w, CharacterWork::idno) != 66) continue;
      if (c.ld(w, CharacterWork::parent) != kWork) continue;
      ++n;
      c.st(w, CharacterWork::status, 0u);
    }
    return n;
  }

  void run(uint32_t flags, int16_t pool, int16_t actwork = 0) {
    s.at = kScripts;
    s.begin(0);
    s.frame(1, 0);
    // Act 0x31, idno 66 and child flags 0x15; only bits 0-2 of the child flags reach the new
    // record's link flags.
    s.create(0x31, 66, actwork, flags, 0x5 | 0x10, pool);
    s.end(0);
    SetChangeFrameAnime(c, kWork, 0);
    ExeAnime(c, kWork);
  }
  bool effect_made() { return (c.ld(made_effect, CharacterWork::status) & STATUS_ALIVE) != 0; }
};

TEST_F(AnimeCreate, MakesALinkedRecordInTheNamedPool) {
  // Direction 1, so the FACE_AWAY effect's expected 0 shows the flip.
  c.st(kWork, CharacterWork::direction, uint8_t(1));
  run(LINKF_FOLLOW | LINKF_FACE_AWAY, 1, -9);
  EXPECT_EQ(c.ld(made_object, CharacterWork::status) & STATUS_ALIVE, 0u) << "no object";
  auto e = c.record<CharacterWork>(made_effect);
  EXPECT_EQ(e.ld(CharacterWork::idno), 66);
  EXPECT_EQ(e.ld(CharacterWork::nextact), 0x31);
  EXPECT_EQ(e.ld(CharacterWork::parent), kWork);
  // parentact is the creator's `actno` of 12 from fresh_work.
  EXPECT_EQ(e.ld(CharacterWork::parentact), 12);
  EXPECT_EQ(e.ld(CharacterWork::linkflags), LINK_FOLLOW | 0x5) << "child flags bits 0-2 only";
  EXPECT_EQ(e.ld(CharacterWork::direction), 0) << "faces away from its parent";
  EXPECT_EQ(e.ld(CharacterWork::actwork), -9);

  // An object in the object pool's first free record: the new record has no act requested, so it takes
  // the command's; actwork 0 leaves the record's own; without a link it faces as its parent.
  fresh_work();
  // Pool 0 and actwork 0: an object is made, and its `actwork` stays the 0 of the free record.
  run(0, 0);
  auto o = c.record<CharacterWork>(made_object);
  EXPECT_NE(o.ld(CharacterWork::status) & STATUS_ALIVE, 0u);
  EXPECT_EQ(o.ld(CharacterWork::idno), 66);
  EXPECT_EQ(o.ld(CharacterWork::parent), kWork);
  EXPECT_EQ(o.ld(CharacterWork::nextact), 0x31);
  EXPECT_EQ(o.ld(CharacterWork::actwork), 0);
  EXPECT_EQ(o.ld(CharacterWork::direction), c.ld(kWork, CharacterWork::direction));
}

TEST_F(AnimeCreate, ConditionsOnTheCreatorsState) {
  struct Case {
    uint32_t flags;
    uint32_t status, attackflags;
    bool made;
  };
  const Case cases[] = {
      {CREATE_UNLESS_NO_ATTACK, STATUS_NO_ATTACK, 0, false},
      {CREATE_UNLESS_NO_ATTACK, 0, 0, true},
      {CREATE_IF_ATTACK_BIT19, 0, 0x7FFFF, false},
      {CREATE_IF_ATTACK_BIT19, 0, 0x80000, true},
      {CREATE_UNLESS_NO_ATTACK | CREATE_IF_ATTACK_BIT19, STATUS_NO_ATTACK, 0x80000, false},
      {0, STATUS_NO_ATTACK, 0, true},
  };
  for (const Case& k : cases) {
    // Clearing effect record 0 makes effect_made report only what this case's run created.
    c.fill(made_effect, 0, CharacterWork::bytes);
    fresh_work();
    c.st(kWork, CharacterWork::status, STATUS_ALIVE | k.status);
    c.st(kWork, CharacterWork::attackflags, k.attackflags);
    run(k.flags, 1);
    EXPECT_EQ(effect_made(), k.made) << k.flags << " " << k.status << " " << k.attackflags;
  }
}

// With 0x800 an alive record of the pool with the creator's side, the idno and the act blocks it; the
// search leaves the procedure word alone when it finds one and clears it when it does not.
TEST_F(AnimeCreate, TheUniqueFlagLooksForAnEqualRecord) {
  struct Case {
    uint8_t side;
    uint16_t idno, act;
    uint32_t status;
    size_t made;
    uint32_t proc;
  };
  // Any difference in side, idno, act or aliveness lets the create go ahead and clears the search
  // word; only a full match blocks it and keeps 0xABCD.
  const Case cases[] = {
      {0, 66, 0x31, STATUS_ALIVE, 0, 0xABCD},
      {1, 66, 0x31, STATUS_ALIVE, 1, 0},
      {0, 67, 0x31, STATUS_ALIVE, 1, 0},
      {0, 66, 0x30, STATUS_ALIVE, 1, 0},
      {0, 66, 0x31, 0, 1, 0},
  };
  // The candidate equal record, in object record 9, away from record 1 where a new object would
  // go.
  const uint32_t other = battle_kit::work(battle_kit::kObjects, 9);
  for (const Case& k : cases) {
    objects_made();
    fresh_work();
    c.st(other, CharacterWork::status, k.status);
    c.st(other, CharacterWork::side, k.side);
    c.st(other, CharacterWork::idno, k.idno);
    c.st(other, CharacterWork::actno, k.act);
    c.st_u32(kSearchProc, 0xABCD);
    run(CREATE_UNIQUE, 0);
    EXPECT_EQ(objects_made(), k.made) << int(k.side) << " " << k.idno << " " << k.act;
    EXPECT_EQ(c.ld_u32(kSearchProc), k.proc) << int(k.side) << " " << k.idno << " " << k.act;
  }
  // An equal effect does not block an object, and an equal object does not block an effect.
  const uint32_t effect = battle_kit::work(battle_kit::kEffects, 7);
  c.st(effect, CharacterWork::status, STATUS_ALIVE);
  c.st(effect, CharacterWork::idno, uint16_t(66));
  c.st(effect, CharacterWork::actno, uint16_t(0x31));
  c.st(other, CharacterWork::status, 0u);
  objects_made();
  fresh_work();
  run(CREATE_UNIQUE, 0);
  EXPECT_EQ(objects_made(), 1u);
  fresh_work();
  run(CREATE_UNIQUE, 1);
  EXPECT_FALSE(effect_made()) << "the equal effect blocks an effect";
}

// Bit 7 hands the act to the item rule; on a boss side the item is act 5 without a draw.
TEST_F(AnimeCreate, TheItemFlagLetsTheItemRulePickTheAct) {
  // Side 0 counts as a boss side, so the item rule picks act 5 with no random draw, which the
  // unchanged seed shows. The creator's own idno also becomes 10.
  c.st(brc_sym_g_info, GameInfo::boss.at(0), int32_t(1));
  const uint32_t seed = c.ld_u32(core_addr(c, brc_sym_RandomSeed));
  run(CREATE_FANG, 1);
  ASSERT_TRUE(effect_made());
  EXPECT_EQ(c.ld(made_effect, CharacterWork::nextact), 5);
  EXPECT_EQ(c.ld(kWork, CharacterWork::idno), 10);
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_RandomSeed)), seed);
}

TEST_F(AnimeCreate, AFullPoolMakesNothing) {
  // Every effect record is alive, so the create command finds no free one.
  for (uint32_t i = 0; i < EFFECT_WORKS; ++i)
    c.st(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status, STATUS_ALIVE);
  run(CREATE_FANG | LINKF_FOLLOW, 1, 5);
  EXPECT_EQ(c.ld(kWork, CharacterWork::idno), 40) << "the creator is left alone";
  // Effect record 0 keeps the link flags and actwork from before the run, and the step still
  // finishes with state 0xF.
  EXPECT_EQ(c.ld(made_effect, CharacterWork::linkflags), 0);
  EXPECT_EQ(c.ld(made_effect, CharacterWork::actwork), 0);
  EXPECT_EQ(state(), 0xF);
}

// Bad data traps with a line naming the work, its animation and the command.
TEST_F(Anime, ScriptFaultsTrap) {
  struct Case {
    const char* name;
    uint32_t command;  // offset of the faulty command from the animation
    const char* what;
  };
  // Offsets count from the header: 8 header bytes and a 4-byte frame put the nop at 12 and the
  // following command at 16. The runaway case reports the nop at 12.
  const Case cases[] = {{"short command", 16, "its length in the command table is below 4"},
                        {"jump past the end", 16, "its jump names a frame the animation does not have"},
                        {"frame jumping to itself", 12, "the frame runs over 4,096 commands"}};
  for (int i = 0; i < 3; ++i) {
    s.at = kScripts;
    const uint32_t anim = s.begin(6);
    s.frame(1, 0);
    s.cmd(kNopCmd);
    if (i == 0) s.cmd(kBadCmd);
    // The animation has only frame 0, so target 1 is past its end.
    if (i == 1) s.cmd(AF_JUMP, 0, 0, 1);  // the animation has one frame
    // A jump to frame 0 repeats the nop and the jump until the 4,096-command limit stops the call.
    if (i == 2) s.cmd(AF_JUMP, 0, 0, 0);
    s.end(0);
    fresh_work();
    SetChangeFrameAnime(c, kWork, 6);
    char want[160];
    // The message must match exactly: the work's and the command's addresses are in 8-digit hex.
    std::snprintf(want, sizeof want, "NextInstExecute: work 0x%08x animation 6, command at 0x%08x: %s", kWork,
                  anim + cases[i].command, cases[i].what);
    EXPECT_EQ(brc_test::trap_what([&] { ExeAnime(c, kWork); }), std::string(want)) << cases[i].name;
  }
}

}  // namespace anime_test

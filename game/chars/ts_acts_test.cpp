// TS's acts, one field at a time on a fight: the orders they give the companion, the win pose's hand
// over, the counter stance through the real collision check, the teleport strike's place and poison,
// the boss version's markers, and the instant kill with its hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/player_colli.h"
#include "game/battle/player_main.h"
#include "game/battle/round.h"
#include "game/battle/rows/player_colli.h"
#include "game/battle/rows/player_main.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/ts_kit.h"
#include "game/draw/rows/draw_pass.h"
#include "game/effects/hit_effects.h"
#include "game/modes/training.h"
#include "game/records/rows/info.h"

namespace ts_acts_test {

using ts_kit::ts_fight;

constexpr uint32_t kAttackHit = 0x80000;
constexpr uint32_t kBoth = 0x400 | 0x800;  // a strike guardable standing and crouching

// TS on side 0 at -10,000 facing +x with a hit-parameter record, the opponent of id `other` at
// 10,000; TS's acts started afresh by `start` (the first field next, nothing queued).
struct acts_fight : ts_fight {
  // Writes the acts file's data (the act-table directory word and the kill-act table) into the
  // core, so that reads of TSKillActs and of the directory return those values. It also gives both
  // sides a hit-parameter record, as the struct comment promises.
  explicit acts_fight(uint8_t kind = 0, int32_t boss = 0, int16_t other = CHR_SL) : ts_fight(kind, boss, {}, other) {
    brc_test::write_data(c, brc_data_ts_acts);
    params(ts(), 0);
    params(foe(), 1);
  }
  // After `enter`, nextact is set to -1 so that any other value seen after a run must have been
  // queued by the act itself. Every `next()` check below relies on -1 meaning "nothing queued".
  void start(int32_t act) {
    enter(0, act);
    c.st(ts(), CharacterWork::nextact, -1);
  }
  // One call is one field of the act, always with TS's work.
  void run(void (*act)(Core&, uint32_t)) { act(c, ts()); }
  // ORs ANIME_FINISHED into animestate so that the acts' end-of-animation checks pass.
  // TSAct_Stand2 reads ANIME_ENDS instead, so its test sets that bit directly rather than calling
  // this.
  void ended() { c.st(ts(), CharacterWork::animestate, uint16_t(c.ld(ts(), CharacterWork::animestate) | ANIME_FINISHED)); }
  int32_t next() const { return c.ld(ts(), CharacterWork::nextact); }
  // The order word in side 0's player data, which the acts write through their `order` helper and
  // the companion answers in.
  int32_t order() const { return c.ld(data(0), TS_ORDER); }
  int32_t x() const { return c.ld(ts(), CharacterWork::posx); }
  // The alive works of a kind, objects or effects, in pool order.
  std::vector<uint32_t> of_kind(uint16_t idno, bool effects) const {
    std::vector<uint32_t> out;
    // A work counts as an effect when its address is at or past battle_kit::kEffects, so objects
    // and effects are told apart by pool position alone.
    for (uint32_t w : alive())
      if (c.ld(w, CharacterWork::idno) == idno && (w >= battle_kit::kEffects) == effects) out.push_back(w);
    return out;
  }
};

TEST(TSActs, EveryActIsRegisteredAndTheDirectoryNamesTheTable) {
  for (const char* act : {"EntryA_1", "EntryA_2", "EntryB_1", "EntryB_2", "HW2", "HW6", "HW6H", "HW7a", "HW7b", "HW1b",
                          "SHW_1", "ITIGEKI_2", "LongHair1", "LongHair2", "LongHair3", "LongHair4", "WinA", "WinB2",
                          "Lose", "ITIGEKI_L1", "ITIGEKI_L2", "ITIGEKI_L3", "HW3", "Stand2", "DA1", "HW2Jump",
                          "HW2Land", "Throw", "HW1a", "HW1c", "WinB", "OVERKILLMODE", "ITIGEKI", "ITIGEKI_1"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_ts_acts, std::string("TSAct_") + act)) << act;
  for (const char* fn : {"TS_HW1InterruptProc", "TSDamInt_PoisonHit"})
    EXPECT_TRUE(char_kit::registered_as<InterruptFn>(brc_fns_ts_acts, fn)) << fn;
  // The directory word is read back as one name per character id; only TS's slot is checked, and
  // it must be present before it is compared.
  const auto names = core_data_ref_names(brc_data_ts_acts, brc_sym_ActDirectory, ActDirectory::table.count);
  ASSERT_NE(names[CHR_TS], nullptr);
  EXPECT_STREQ(names[CHR_TS], "TSActionTable");
  acts_fight f;
  // The kill table read through the core: both ends hold 0, and the checked ids give the same
  // values as the acts file's kKillActs entries.
  EXPECT_EQ(f.c.ld(brc_sym_TSKillActs, TSKillActs::act.at(0)), 0u);
  EXPECT_EQ(f.c.ld(brc_sym_TSKillActs, TSKillActs::act.at(CHR_SL)), 199u);
  EXPECT_EQ(f.c.ld(brc_sym_TSKillActs, TSKillActs::act.at(CHR_TS)), 152u);
  EXPECT_EQ(f.c.ld(brc_sym_TSKillActs, TSKillActs::act.at(CHR_JS)), 150u);
  EXPECT_EQ(f.c.ld(brc_sym_TSKillActs, TSKillActs::act.at(19)), 0u);
}

// The taunts, the idle variation and the first win pose give the companion its order on their first
// field only.
TEST(TSActs, OrdersForTheCompanion) {
  const struct {
    int32_t act;
    void (*fn)(Core&, uint32_t);
    int32_t order;
  } cases[] = {{0x50, TSAct_LongHair1, TS_ORDER_TAUNT}, {0x51, TSAct_LongHair2, TS_ORDER_TAUNT},
               {0x91, TSAct_Stand2, TS_ORDER_STAND2}, {0x93, TSAct_WinB, TS_ORDER_WIN}};
  // The order is preset to 12 so that a write shows. The first field of a fresh act gives the
  // order and sets animeno equal to the act number. The second field, run without restarting, must
  // leave 12, because the order sits behind SetChangeFrameAnime's first-field answer.
  for (const auto& k : cases) {
    acts_fight f;
    f.c.st(f.data(0), TS_ORDER, 12);
    f.start(k.act);
    f.run(k.fn);
    EXPECT_EQ(f.order(), k.order) << std::hex << k.act;
    EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::animeno), k.act) << std::hex << k.act;
    f.c.st(f.data(0), TS_ORDER, 12);
    f.run(k.fn);
    EXPECT_EQ(f.order(), 12) << std::hex << k.act << ": not again";
  }
  // The respect taunts leave the companion alone.
  acts_fight f;
  // LongHair3 goes through act_long_hair with the respect kind rather than `excite`, and this
  // check shows it leaves the order word alone.
  f.c.st(f.data(0), TS_ORDER, 12);
  f.start(0x52);
  f.run(TSAct_LongHair3);
  EXPECT_EQ(f.order(), 12);
}

TEST(TSActs, TheIdleVariation) {
  acts_fight f;
  f.start(0x91);
  // STATUS_CROUCH_TOO is set beforehand so that its clearing by the act can be seen.
  f.status(0, STATUS_CROUCH_TOO);
  f.run(TSAct_Stand2);
  // Every field of Stand2 writes the cancel flags 0x0101, clears STATUS_CROUCH_TOO and sets
  // STATUS_DEMO_END.
  EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::cancelflags), 0x0101u);
  EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::status) & (STATUS_CROUCH_TOO | STATUS_DEMO_END), STATUS_DEMO_END);
  EXPECT_EQ(f.next(), -1);
  f.c.st(f.ts(), CharacterWork::animestate, uint16_t(ANIME_ENDS));
  // With ANIME_ENDS set but 0x44 already queued, the act's request to stand does not replace the
  // pending act. Only once nextact is back at -1 does it become 0, the stand act.
  f.c.st(f.ts(), CharacterWork::nextact, 0x44);
  f.run(TSAct_Stand2);
  EXPECT_EQ(f.next(), 0x44) << "a pending act stays";
  f.c.st(f.ts(), CharacterWork::nextact, -1);
  f.run(TSAct_Stand2);
  EXPECT_EQ(f.next(), 0) << "stand once the animation says so";
}

// The first win pose waits for the companion's answer and its own animation's end, or 180 fields.
TEST(TSActs, TheWinPoseHandsOver) {
  // The cases write 9 as the companion's answer and 8 as some other order. The hand-over needs the
  // answer and a finished animation together, or an act time over 179. Worked through: 179 is not
  // over 179, so nothing is queued; 180 is, so 0x94 is queued without any answer.
  const struct {
    const char* what;
    int32_t order;
    bool ended;
    int16_t time;
    int32_t next;
  } cases[] = {
      {"answered, animation over", 9, true, 10, 0x94},
      {"answered, animation running", 9, false, 10, -1},
      {"not answered, animation over", 8, true, 10, -1},
      {"179 fields", 8, false, 179, -1},
      {"180 fields", 8, false, 180, 0x94},
  };
  for (const auto& k : cases) {
    acts_fight f;
    f.start(0x93);
    // The first field writes TS_ORDER_WIN. The test then overwrites the order to stand in for the
    // companion's reply before the second field.
    f.run(TSAct_WinB);
    f.c.st(f.data(0), TS_ORDER, k.order);
    if (k.ended) f.ended();
    f.c.st(f.ts(), CharacterWork::acttime, k.time);
    f.run(TSAct_WinB);
    EXPECT_EQ(f.next(), k.next) << k.what;
    // SetWinActFlag runs on every field, so STATUS_WIN is set in each case, whether or not the
    // hand-over happens.
    EXPECT_NE(f.c.ld(f.ts(), CharacterWork::status) & STATUS_WIN, 0u) << k.what;
  }
}

// ---- The counter stance ---------------------------------------------------------------------

// TS in the counter stance with its first field run, the opponent's strike reaching it in slot 0;
// damage as given.
struct counter_fight : acts_fight {
  battle_kit::sound_rig sounds{t};
  // Loads the collision data so that `strike` runs the real PlayerColliCheck. The first field of
  // 0x8E is run here, so later fields only toggle the window.
  explicit counter_fight(int32_t boss) : acts_fight(0, boss) {
    brc_test::write_data(c, brc_data_player_colli);
    plain_damage();
    start(0x8E);
    run(TSAct_HW1a);
  }
  // Bit 0 of actflags stands in for the animation opening the window. The following field makes
  // act_interrupt_window install or remove the callback and guard flags according to that bit.
  void window(bool open) {
    c.st(ts(), CharacterWork::actflags, uint8_t(open ? 1 : 0));
    run(TSAct_HW1a);
  }
  // Fakes the opponent's hit in damage slot 0. The attacker is the foe, hit record 0 holds the
  // guard bits, and hit record 1 carries 40 in its upper 16 bits, which is the 40 the next test
  // sees taken from health.
  void strike() {
    c.st(ts(), CharacterWork::damageworks.at(0), foe());
    c.st(ts(), CharacterWork::hitrec.at(0), kBoth);
    c.st(ts(), CharacterWork::hitrec.at(1), uint32_t(40) << 16);
    c.st(ts(), CharacterWork::damageflag, uint8_t(1));
    PlayerColliCheck(c, ts());
  }
  int16_t health() const { return c.ld(ts(), CharacterWork::vital); }
};

// The interrupt is run for both boss values.
TEST(TSActs, TheCounterTakesAStrikeInItsWindow) {
  for (int32_t boss : {0, 1}) {
    counter_fight f(boss);
    f.window(true);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), f.addr("TS_HW1InterruptProc"));
    EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::guardflags), 0x1203);
    // A hit stop of 3 is planted so that the interrupt's reset of TS's hit stop to 0 can be seen.
    f.c.st(f.ts(), CharacterWork::hitstop, uint8_t(3));
    f.strike();
    EXPECT_EQ(f.health(), battle_kit::fight::kFullHealth) << "no damage";
    EXPECT_EQ(f.next(), 0x8F) << "the teleport strike";
    EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::actflags) & 1, 0) << "the window closes";
    EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::hitstop), 0);
    // The attacker's hit stop is 26, doubled to 52 for the boss (boss word 1).
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::hitstop), boss == 1 ? 52 : 26);
    // The interrupt only queues 0x8F through nextact, so actno keeps 0x8E until the act actually
    // changes.
    EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::actno), 0x8E) << "the stance goes on until the act changes";
  }
}

TEST(TSActs, OutsideTheWindowTheStrikeLands) {
  counter_fight f(0);
  f.window(true);
  // Closing the window removes both the callback and the guard flags. The strike then lands in
  // full: full health minus 40, with no teleport queued.
  f.window(false);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), 0u);
  EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::guardflags), 0);
  f.strike();
  EXPECT_EQ(f.health(), battle_kit::fight::kFullHealth - 40);
  EXPECT_NE(f.next(), 0x8F);
}

TEST(TSActs, AnActChangeClearsTheCounter) {
  counter_fight f(0);
  f.window(true);
  // SetActNo drops the interrupt callback even though bit 0 of actflags is set again afterwards.
  // The bit staying 1 proves the interrupt never ran, since it clears that bit.
  SetActNo(f.c, f.ts(), 0);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), 0u);
  f.c.st(f.ts(), CharacterWork::actflags, uint8_t(1));
  f.c.st(f.ts(), CharacterWork::nextact, -1);
  f.strike();
  EXPECT_NE(f.next(), 0x8F) << "no counter";
  EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::actflags), 1) << "the interrupt never ran";
}

// ---- The teleport strike --------------------------------------------------------------------

TEST(TSActs, TheTeleportStrikesPlace) {
  // The enemy stands at 10000, and d is -7500 for EX or -10000 otherwise. Take the EX Slash case
  // facing +x (1): TS turns to 0, so x = 10000 - (-7500) = 17500. The EX High Slash case keeps
  // facing 1: x = 10000 + (-7500) = 2500. Only EX clears actwork and sets the hit stop of 16.
  const struct {
    const char* what;
    uint8_t kind;
    int16_t version;
    uint8_t facing;
    uint8_t want_facing;
    int32_t want_x;
    uint8_t want_hitstop;
    int16_t want_version;
  } cases[] = {
      {"EX, High Slash version: keeps its facing, in front", KIND_EX, 1, 1, 1, 10000 - 7500, 16, 0},
      {"EX, Slash version: turns, behind", KIND_EX, 0, 1, 0, 10000 + 7500, 16, 0},
      {"EX, Slash version facing -x", KIND_EX, 0, 0, 1, 10000 - 7500, 16, 0},
      {"normal: turns, 100 px", 0, 1, 1, 0, 10000 + 10000, 0, 1},
      {"normal facing -x", 0, 0, 0, 1, 10000 - 10000, 0, 0},
  };
  for (const auto& k : cases) {
    acts_fight f(k.kind);
    f.start(0x90);
    f.face(0, k.facing);
    f.c.st(f.ts(), CharacterWork::actwork, k.version);
    // actflags is preset to 1 to show that the first field clears it.
    f.c.st(f.ts(), CharacterWork::actflags, uint8_t(1));
    f.run(TSAct_HW1c);
    EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::direction), k.want_facing) << k.what;
    EXPECT_EQ(f.x(), k.want_x) << k.what;
    EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::hitstop), k.want_hitstop) << k.what;
    EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::actwork), k.want_version) << k.what;
    EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::actflags), 0) << k.what;
    // Later fields leave the place alone.
    f.place(0, 500);
    f.run(TSAct_HW1c);
    EXPECT_EQ(f.x(), 500) << k.what;
  }
}

TEST(TSActs, TheTeleportStrikesHitsPoison) {
  acts_fight f;
  const uint32_t param = f.c.ld(f.ts(), CharacterWork::hitparam);
  f.start(0x90);
  // damint is wiped before each field and must be rewritten each time. So the poison callback is
  // planted on every field, not just the first.
  for (int field = 0; field < 3; ++field) {
    f.c.st(param, HitParam::damint, 0u);
    f.run(TSAct_HW1c);
    EXPECT_EQ(f.c.ld(param, HitParam::damint), f.addr("TSDamInt_PoisonHit")) << "field " << field;
  }
  // The poison: the timer at 240 over what was left, and the hit goes on (0).
  f.c.st(f.data(1), PlayerData::poison, uint8_t(17));
  // The callback writes the poison to the player data of the work it is given. Here that is the
  // struck foe, whose 17 becomes 240, and the return value of 0 lets the hit go on.
  EXPECT_EQ(call_indirect<InterruptFn>(f.c, f.addr("TSDamInt_PoisonHit"), f.foe(), 0u, f.ts(), 0), 0);
  EXPECT_EQ(f.c.ld(f.data(1), PlayerData::poison), 240);
}

// ---- The boss version's markers ---------------------------------------------------------------

// TS's idno-79 objects before a refresh: side 0 in acts 2, 5, 9 and 13, side 1 in act 9.
struct marker_fight : acts_fight {
  // The old objects are side 0 in acts 2, 5, 9 and 13, and side 1 in act 9. Only acts 2 and 9 are
  // in kMarkerActs, so a refresh deletes entries 0 and 2 of `old`. The side-1 marker is kept,
  // showing that the search reaches only TS's own side.
  std::vector<uint32_t> old;
  explicit marker_fight(int32_t boss) : acts_fight(0, boss) {
    for (uint16_t act : {2, 5, 9, 13}) old.push_back(object_of(0, 10 + act, TS_MARKER, act));
    old.push_back(object_of(1, 30, TS_MARKER, 9));
  }
  // Which of the old ones are marked for deletion, and the new markers (act 9, side 0) with their x.
  std::vector<bool> deleted() const {
    std::vector<bool> out;
    for (uint32_t w : old) out.push_back((c.ld(w, CharacterWork::status) & STATUS_DELETE) != 0);
    return out;
  }
  // Every marker not in `old` must be act 9 on side 0; its x is collected for the checks.
  std::vector<int32_t> new_markers() const {
    std::vector<int32_t> out;
    for (uint32_t w : of_kind(TS_MARKER, false)) {
      if (std::find(old.begin(), old.end(), w) != old.end()) continue;
      EXPECT_EQ(c.ld(w, CharacterWork::actno), 9);
      EXPECT_EQ(c.ld(w, CharacterWork::side), 0);
      out.push_back(c.ld(w, CharacterWork::posx));
    }
    return out;
  }
};

// Follows `old`'s order: only the side-0 objects in acts 2 and 9 are deleted.
const std::vector<bool> kRefreshed = {true, false, true, false, false};
const std::vector<bool> kUntouched = {false, false, false, false, false};

// Only boss word 1 at act time exactly 56 with no hit stop refreshes the markers; 55, 57, hit stop
// 2 and boss words 0 and 2 all leave everything as it was. The new marker's expected x, -10000, is
// TS's starting x.
TEST(TSActs, TheBossThrowSetsAMarkerAtField56) {
  const struct {
    const char* what;
    int32_t boss;
    int16_t time;
    uint8_t hitstop;
    bool refresh;
  } cases[] = {
      {"boss at 56", 1, 56, 0, true},   {"boss at 55", 1, 55, 0, false}, {"boss at 57", 1, 57, 0, false},
      {"boss at 56 in hit stop", 1, 56, 2, false}, {"colour word 0", 0, 56, 0, false}, {"colour word 2", 2, 56, 0, false},
  };
  for (const auto& k : cases) {
    marker_fight f(k.boss);
    f.start(0x7E);
    f.run(TSAct_Throw);
    f.c.st(f.ts(), CharacterWork::acttime, k.time);
    f.c.st(f.ts(), CharacterWork::hitstop, k.hitstop);
    f.run(TSAct_Throw);
    EXPECT_EQ(f.deleted(), k.refresh ? kRefreshed : kUntouched) << k.what;
    EXPECT_EQ(f.new_markers(), k.refresh ? std::vector<int32_t>{-10000} : std::vector<int32_t>{}) << k.what;
    // A third field adds nothing: the first field of the act cleared actflags, and the marker set
    // it to 1.
    f.run(TSAct_Throw);
    EXPECT_EQ(f.new_markers().size(), k.refresh ? 1u : 0u) << k.what << ": once per act";
  }
}

TEST(TSActs, TheBossLandingAndTeleportSetAMarkerOnAHit) {
  const struct {
    int32_t act;
    void (*fn)(Core&, uint32_t);
  } acts[] = {{0x5D, TSAct_HW2Land}, {0x90, TSAct_HW1c}};
  for (const auto& a : acts)
    for (int32_t boss : {0, 1}) {
      marker_fight f(boss);
      f.start(a.act);
      f.run(a.fn);
      // x is taken after the first field because HW1c moves TS on that field, and the expected
      // marker x is TS's position.
      const int32_t x = f.x();
      EXPECT_TRUE(f.new_markers().empty()) << "no hit yet";
      f.c.st(f.ts(), CharacterWork::attackflags, kAttackHit);
      f.run(a.fn);
      EXPECT_EQ(f.deleted(), boss == 1 ? kRefreshed : kUntouched) << std::hex << a.act << " boss " << boss;
      EXPECT_EQ(f.new_markers(), boss == 1 ? std::vector<int32_t>{x} : std::vector<int32_t>{}) << std::hex << a.act;
      f.run(a.fn);
      EXPECT_EQ(f.new_markers().size(), boss == 1 ? 1u : 0u) << "once per act";
    }
}

TEST(TSActs, NoNewMarkerOnceTheRoundIsOver) {
  marker_fight f(1);
  // Once the referee is past fighting, the refresh still deletes the old markers but creates no
  // new one.
  f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), uint32_t(REFEREE_DECIDED));
  f.start(0x5D);
  f.run(TSAct_HW2Land);
  f.c.st(f.ts(), CharacterWork::attackflags, kAttackHit);
  f.run(TSAct_HW2Land);
  EXPECT_EQ(f.deleted(), kRefreshed) << "the old ones go all the same";
  EXPECT_TRUE(f.new_markers().empty());
}

// ---- The instant kill ---------------------------------------------------------------------------

TEST(TSActs, TheKillsFirstField) {
  acts_fight f;
  f.c.st(brc_sym_g_info, GameInfo::mode, f.c.ld(brc_sym_g_info, GameInfo::mode) | GAME_MODE_TRAINING);
  f.start(0x5E);
  f.c.st(f.ts(), CharacterWork::stopkind, uint8_t(9));
  f.run(TSAct_ITIGEKI);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
  EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::stopkind), 0);
  EXPECT_EQ(f.c.ld(acts_fight::kTraining, TrainingInfo::byte_06), 1);
  EXPECT_NE(f.c.ld(brc_sym_g_info, GameInfo::flag_word) & 0x10, 0u);
  // Without kAttackHit no victim act, hold or flash follows.
  EXPECT_EQ(f.next(), -1) << "no hit, no follow-up";
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flash), 0);
}

// kKillReach is 26000 and the edge is 72000. Facing -x at -46001: -46001 - 26000 = -72001 <=
// -72000, so TS moves to -46000. At -45999 the sum is -71999 and TS stays. Facing +x at 46001:
// 46001 + 26000 = 72001 > 71999, so TS moves to 46000, while 45999 gives 71999 and stays. The
// victim act is read from the kill table by the foe's id.
TEST(TSActs, TheKillConnects) {
  const struct {
    const char* what;
    uint8_t facing;
    int32_t x, want_x;
    int16_t foe;
    int32_t victim;
  } cases[] = {
      {"facing -x at -50,000", 0, -50000, -46000, CHR_SL, 199},
      {"facing -x at -46,001", 0, -46001, -46000, CHR_SL, 199},
      {"facing -x at -45,999", 0, -45999, -45999, CHR_JS, 150},
      {"facing +x at 40,000", 1, 40000, 40000, CHR_TS, 152},
      {"facing +x at 45,999", 1, 45999, 45999, CHR_KY, 166},
      {"facing +x at 46,001", 1, 46001, 46000, CHR_KY, 166},
  };
  for (const auto& k : cases) {
    acts_fight f(0, 0, k.foe);
    f.start(0x5E);
    f.run(TSAct_ITIGEKI);
    f.face(0, k.facing);
    f.place(0, k.x);
    f.c.st(f.ts(), CharacterWork::attackflags, kAttackHit);
    f.run(TSAct_ITIGEKI);
    EXPECT_EQ(f.x(), k.want_x) << k.what;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), k.victim) << k.what;
    EXPECT_EQ(f.next(), 0x96) << k.what;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flash), 6) << k.what;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flash_code), 0x0F01) << k.what;
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_flash_out)), 4u) << k.what;
  }
}

TEST(TSActs, TheKillAfterTheDecisionDoesNothingMore) {
  acts_fight f;
  f.start(0x5E);
  f.run(TSAct_ITIGEKI);
  f.face(0, 0);
  f.place(0, -50000);
  // A decided result skips the whole connect branch: no clamp, no victim act, no hold and no
  // flash. The act still stands once its animation ends.
  f.c.st_u32(core_addr(f.c, brc_sym_ResultFlag), RESULT_DECIDED);
  f.c.st(f.ts(), CharacterWork::attackflags, kAttackHit);
  f.run(TSAct_ITIGEKI);
  EXPECT_EQ(f.x(), -50000);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), -1);
  EXPECT_EQ(f.next(), -1);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flash), 0);
  f.ended();
  f.run(TSAct_ITIGEKI);
  EXPECT_EQ(f.next(), 0) << "it stands at its end";
}

// The hold: the effect that carries the victim 200 pixels ahead of TS in act 9, the companion
// ordered and sent to its kill act; then act 0x97 at the animation's end.
TEST(TSActs, TheKillsHold) {
  // TS is placed at 3000, -1200, and the hold effect is set 20000 ahead of it: 23000 facing +x,
  // -17000 facing -x. It keeps TS's y and starts in act 9.
  for (uint8_t facing : {uint8_t(0), uint8_t(1)}) {
    acts_fight f;
    // This object stands in for the companion that the hold finds by TS_KR. Its nextact is cleared
    // so that the queued 10 can be seen.
    const uint32_t kr = f.make_object(4, TS_KR, 0, f.ts());
    f.c.st(kr, CharacterWork::nextact, -1);
    f.face(0, facing);
    f.place(0, 3000, -1200);
    f.start(0x96);
    f.run(TSAct_ITIGEKI_1);
    const std::vector<uint32_t> held = f.of_kind(TS_THROWN, true);
    ASSERT_EQ(held.size(), 1u) << int(facing);
    EXPECT_EQ(f.c.ld(held[0], CharacterWork::actno), 9);
    EXPECT_EQ(f.c.ld(held[0], CharacterWork::posx), facing == 1 ? 23000 : -17000);
    EXPECT_EQ(f.c.ld(held[0], CharacterWork::posy), -1200);
    EXPECT_EQ(f.order(), TS_ORDER_KILL);
    EXPECT_EQ(f.c.ld(kr, CharacterWork::nextact), 10);
    const uint32_t screen = f.c.ld_u32(core_addr(f.c, brc_sym_ScreenWork_ptr));
    EXPECT_NE(f.c.ld(screen, ScreenWork::flags) & SCREEN_SNAP, 0);
    EXPECT_EQ(f.next(), -1);
    // A second field creates no further effect, because creation sits behind the first-field
    // check. Only after the animation ends is 0x97 queued.
    f.run(TSAct_ITIGEKI_1);
    EXPECT_EQ(f.of_kind(TS_THROWN, true).size(), 1u) << "one effect";
    f.ended();
    f.run(TSAct_ITIGEKI_1);
    EXPECT_EQ(f.next(), 0x97);
  }
  // With no TS_KR object present, the effect is still created and the order still given.
  acts_fight f;
  f.start(0x96);
  f.run(TSAct_ITIGEKI_1);
  EXPECT_EQ(f.of_kind(TS_THROWN, true).size(), 1u) << "no companion: the effect all the same";
  EXPECT_EQ(f.order(), TS_ORDER_KILL);
}

}  // namespace ts_acts_test

// The battle's fight for its tests: a round in progress on a fresh guest memory whose players a test
// steps field by field through act tables and animations it gives them, with the kit's logging
// think actions, test acts and checks, and the battle messages' queues read back. The motion
// commands' tables are planted as the game's but matching no input (battle_rows_kit.h), so a motion
// test answers at its table's end instead of walking on through guest memory.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/battle_rows_kit.h"
#include "game/battle/buttons.h"
#include "game/battle/cpu.h"
#include "game/battle/gcl.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "testing/core_kit.h"

namespace battle_kit {

// Think-table actions for the computer's tests: kit action K appends {K, work, state, counter} to
// the guest log at kActionLog (its first word counts the calls) and answers the word a test left at
// kActionAnswers + 4 K (0, running, until then). fight::think_actions registers them at
// kActionCode + 8 K.
inline constexpr uint32_t kKitActions = 4;
inline constexpr uint32_t kActionAnswers = 0x90F000;
inline constexpr uint32_t kActionLog = 0x910000;
inline constexpr uint32_t kActionLogEntry = 16;
inline constexpr uint32_t kActionCode = 0x1F8000;  // clear of the act functions at fight::kCode
template <uint32_t K>
int32_t kit_action(Core& c, uint32_t work, uint32_t state) {
  const uint32_t n = c.ld_u32(kActionLog);
  const uint32_t at = kActionLog + 4 + kActionLogEntry * n;
  c.st_u32(at, K);
  c.st_u32(at + 4, work);
  c.st_u32(at + 8, state);
  c.st_u32(at + 12, c.ld(state, CpuState::counter));
  c.st_u32(kActionLog, n + 1);
  return c.ld_s32(kActionAnswers + 4 * K);
}
constexpr uint32_t kit_action_addr(uint32_t k) { return kActionCode + 8 * k; }

// Test acts and checks for records that hold code addresses (act tables, callbacks, hooks): kit act
// K (an ActFn) and kit check K (a CheckFn) append {K, work} (a check: K + kTestChecks) to the guest
// log at kTestLog (its first word counts the calls); a check answers the word a test left at
// kTestAnswers + 4 K (0 until then). fight::test_fns registers them at test_act_addr(K) and
// test_check_addr(K), and fight::test_calls reads the log back.
inline constexpr uint32_t kTestFns = 4;
inline constexpr uint32_t kTestChecks = 100;  // what a check adds to its number in the log
inline constexpr uint32_t kTestAnswers = 0x940000;
inline constexpr uint32_t kTestLog = 0x941000;
inline constexpr uint32_t kTestLogEntries = 256;
inline constexpr uint32_t kTestCode = 0x1FA000;  // clear of the act functions, think actions and timelines
constexpr uint32_t test_act_addr(uint32_t k) { return kTestCode + 8 * k; }
constexpr uint32_t test_check_addr(uint32_t k) { return kTestCode + 0x100 + 8 * k; }
inline void test_log(Core& c, uint32_t k, uint32_t work) {
  const uint32_t n = c.ld_u32(kTestLog);
  if (n >= kTestLogEntries) throw std::runtime_error("battle_kit: the test functions' log is full");
  c.st_u32(kTestLog + 4 + 8 * n, k);
  c.st_u32(kTestLog + 8 + 8 * n, work);
  c.st_u32(kTestLog, n + 1);
}
template <uint32_t K>
void test_act(Core& c, uint32_t work) {
  test_log(c, K, work);
}
template <uint32_t K>
int32_t test_check(Core& c, uint32_t work) {
  test_log(c, K + kTestChecks, work);
  return c.ld_s32(kTestAnswers + 4 * K);
}

// The seed that makes the next Random step leave exactly `seed_after` in the seed word (so the draw is
// its low half): the multiplier is odd, so it has an inverse modulo 2^32 (Newton's steps).
constexpr uint32_t seed_before(uint32_t seed_after) {
  uint32_t inverse = RANDOM_MULTIPLIER;
  for (int i = 0; i < 5; ++i) inverse *= 2 - RANDOM_MULTIPLIER * inverse;
  return (seed_after - RANDOM_INCREMENT) * inverse;
}

// The battle messages queued and not yet gone, "side text" in queue order (side 0's slots first):
// what font_entry left for the messages' field step.
std::vector<std::string> queued_messages(Core& c);

// A message left leaving in a side's queue slot (its text "X"), for tests that see the queues emptied.
void plant_message(Core& c, uint32_t side, uint32_t i);

// A fight in progress on a fresh guest memory: the rows and pools placed, both fighters made alive
// and linked to their records in g_info with their character as idno, each side's play data handed
// to set_PlayDat, the round start run (PlayerParaInit, with the camera's real reset: tracks on the
// players, shakes still), the camera record and the screen rectangle, full health 420, the referee
// fighting (state 2), the battle time and the mode word, and the mode records behind their pointer
// words.
struct fight {
  // Where the kit puts what the fight points at.
  static constexpr uint32_t kScreenWork = 0x850000;
  static constexpr uint32_t kSurvival = 0x852000;
  static constexpr uint32_t kGallery = 0x853000;
  static constexpr uint32_t kTraining = 0x854000;  // 14,584 bytes: room up to the play data
  static constexpr uint32_t kPlayDat = 0x860000;  // side s's play data at kPlayDat + 0x100 s
  static constexpr uint32_t kGcl = 0x8C0000;      // the GCL tables and lists `boxes` writes
  static constexpr uint32_t kGclEnd = 0x8D0000;
  static constexpr uint32_t kParams = 0x8D0000;   // work i's HitParam at kParams + 0x40 i, its
                                                  // DamageParam 0x20 after it (`params`)
  static constexpr int32_t kScreenLeft = -32000;  // a 640-pixel screen about the stage centre
  static constexpr int32_t kScreenWidth = 64000;
  static constexpr int32_t kFullHealth = 420;
  static constexpr int32_t kBattleTime = 99 * 60;
  static constexpr uint32_t kMode = 0x1;  // an arcade fight of side 0's player

  brc_test::test_core t;
  Core& c = t.c;
  std::vector<std::string> notes;  // the lines the Core gave its log (core_note)
  uint32_t gcl_next = kGcl;        // where `boxes` writes its next table

  explicit fight(int16_t character0 = 1, int16_t character1 = 2);

  static constexpr uint32_t player(uint32_t s) { return work(kPlayers, s); }
  static constexpr uint32_t object(uint32_t i) { return work(kObjects, i); }
  static constexpr uint32_t data(uint32_t s) { return GameInfo::players.at(s).in(brc_sym_g_info); }
  static constexpr uint32_t play_dat(uint32_t s) { return kPlayDat + 0x100 * s; }

  // Setters by name.
  void place(uint32_t s, int32_t x, int32_t y = 0) {
    c.st(player(s), CharacterWork::posx, x);
    c.st(player(s), CharacterWork::posy, y);
  }
  void face(uint32_t s, uint8_t direction) { c.st(player(s), CharacterWork::direction, direction); }
  void status(uint32_t s, uint32_t set, uint32_t clear = 0) {
    c.st(player(s), CharacterWork::status, (c.ld(player(s), CharacterWork::status) & ~clear) | set);
  }
  void speed(uint32_t s, int32_t x, int32_t y = 0) {
    c.st(player(s), CharacterWork::xspeed, x);
    c.st(player(s), CharacterWork::yspeed, y);
  }
  // Object i made alive: its kind, its side (0, 1, or 2 for none), its parent and its link bits.
  uint32_t make_object(uint32_t i, uint16_t idno, uint8_t side, uint32_t parent = 0, uint16_t links = 0);
  void at(uint32_t w, int32_t x, int32_t y = 0) {
    c.st(w, CharacterWork::posx, x);
    c.st(w, CharacterWork::posy, y);
  }
  // A work's attack words (`animeflags`, `animeparam`).
  void attack(uint32_t w, uint32_t flags, uint32_t param = 0) {
    c.st(w, CharacterWork::animeflags, flags);
    c.st(w, CharacterWork::animeparam, param);
  }
  // One entry of a GCL list as authored (pixels, for a work facing left), and its kinds.
  struct box {
    int16_t x, y;
    uint16_t width, height;
    uint32_t kind;
  };
  static constexpr uint32_t kAttackBox = GCL_ATTACK;
  static constexpr uint32_t kDamageBox = GCL_DAMAGE;
  static constexpr uint32_t kBothBox = 0x107;  // bits 0 and 1, a low byte no marker has
  static constexpr uint32_t kZeroBox = 0;      // the word 0: an attack box only
  static constexpr uint32_t kMarker = GCL_VRECT;  // never tested, whatever its other bits
  static constexpr uint32_t kMarkerSecond = GCL_VRECT_SECOND;
  static constexpr uint32_t kPushBox = GCL_PUSH;
  static constexpr uint32_t kExtraPoint = GCL_EXTRA_POINT;
  // Gives work w a GCL table whose image `imageno` (the work's own) has these entries and the core
  // point (cx, cy); returns the list. Each call writes a new table after the last.
  uint32_t boxes(uint32_t w, const std::vector<box>& entries, int16_t cx = 0, int16_t cy = 0);
  // Gives work w extra box k of the pool (the pool's record taken).
  void extra_box(uint32_t w, uint32_t k, box b);
  // Binds a HitParam and a DamageParam to work w (slot i of the kit's area) and returns the HitParam;
  // its bytes are i * 32 + 1 .. i * 32 + 32, so a copy shows whose it is.
  uint32_t params(uint32_t w, uint32_t i);
  void camera_flags(int32_t flags);

  // Damage as the value given: the formula made neutral for both sides (guard balance 0, attack 16
  // against defence 0, guts 128 at every health class), and the last-damage words set to kNoDamage, so
  // `damage_taken` tells what a side took since the last look.
  static constexpr int16_t kNoDamage = -32768;
  void plain_damage();
  int16_t damage_taken(uint32_t s);
  // A side's game keys of the field (directions relative to its facing), and the pad words of its
  // port (absolute). The real pass's input step makes a human side's keys from its pad every field, so
  // `keys` also holds the words for the fields that follow: before each pass the side's pad is given
  // them as its facing then reads them (until `pad` sets the port itself).
  struct key_words {
    uint32_t held, pressed, released;
  };
  std::array<std::optional<key_words>, 2> held_keys;
  void keys(uint32_t s, uint32_t held, uint32_t pressed = 0, uint32_t released = 0);
  void keys_to_pads();
  void pad(uint32_t s, uint32_t held, uint32_t pressed = 0, uint32_t released = 0);
  // A side's direction ring: the entries newest first, the newest at ring index `newest`, the older
  // ones wrapping below index 0; the rest cleared ({0xFF, 0}).
  struct entry {
    uint8_t code, count;
  };
  void ring(uint32_t s, const std::vector<entry>& newest_first, uint32_t newest = 5);
  // A side's hold counters and press history (Punch, Kick, Slash, High Slash) with its slot counter.
  void hold(uint32_t s, std::array<int16_t, HISTORY_BUTTONS> counts);
  void mash(uint32_t s, std::array<uint32_t, HISTORY_BUTTONS> words, int32_t slot = 0);
  // Hands a side to the computer with its move and command words.
  void cpu(uint32_t s, int32_t move, int32_t command);
  // Both sides played by the computer with their move and command words 0 (the button, lean and tap
  // tests then read the KeyState words and the move word alone), each work's side set, and each
  // button's mask the bit kButtonBits gives it (Punch, Kick, Slash, High Slash, the fifth button).
  static constexpr std::array<uint32_t, 5> kButtonBits{0x1, 0x2, 0x4, 0x8, 0x10};
  void computer_sides();
  // The computer's think tables. An entry as the tables hold it; `think_table` writes the entries at
  // `at` followed by a weight-0 end (none after a 64th), `directory` names a table for a character.
  struct think {
    int16_t weight;
    uint32_t action = 0;  // a code address (kit_action_addr, or a registered action's)
    uint16_t flags = 0;
    int32_t command = 0;
    uint16_t request = 0;
    uint8_t options = 0;
    int16_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  };
  static constexpr uint32_t kThink = 0x900000;  // room for tables, 0x600 bytes each (`table(i)`)
  static constexpr uint32_t table(uint32_t i) { return kThink + 0x600 * i; }
  void think_table(uint32_t at, const std::vector<think>& entries);
  // The computer's evasion table: its rows from the first, then the end row (character id 0).
  struct evasion {
    int16_t chr, idno, actno, low, high, answer;
  };
  void evasion_rows(const std::vector<evasion>& rows);
  void directory(uint32_t idno, uint32_t table_at, bool air = false);
  // Registers the kit actions and clears their log and answers (the table keeps the definitions'
  // addresses, so they live as long as the program).
  void think_actions();
  // Registers kit functions that log into guest memory, with their answers cleared and their log
  // emptied (the table keeps the definitions' addresses: `defs` must outlive the fight).
  void register_logged(std::span<const core_fn_def> defs, uint32_t answers, uint32_t n, uint32_t log);
  void answer(uint32_t k, int32_t v) { c.st_u32(kActionAnswers + 4 * k, uint32_t(v)); }

  // Registers the kit's test acts and checks and clears their log and answers.
  void test_fns();
  void test_answer(uint32_t k, int32_t v) { c.st_u32(kTestAnswers + 4 * k, uint32_t(v)); }
  // The test functions' calls so far: "actK(work)" or "checkK(work)", the work as "p0", "p1" for a
  // player, else in hex.
  std::vector<std::string> test_calls() const;
  // The kit actions' calls so far: "K" for a call on side 0's state, "K@1" on side 1's, with the
  // counter the action saw after a colon when `counters` is set.
  std::vector<std::string> action_calls(bool counters = false) const;

  // A play-parameter row of a side, as set_PlayDat left it or as a test wants it.
  int16_t param(uint32_t row, uint32_t s) const;
  void set_param(uint32_t row, uint32_t s, int16_t v);

  // The players' step, field by field: side s's act table (kActTables + 0x1000 s, a code address per
  // act number) and animation table (kAnimes + 0x8000 s, a word per animation number, the animations
  // after it). `field` and `pass` run one field of the real players' pass (PlayerExecute) over the
  // act tables, named in the act directory by the sides' characters. A table holds the engine's
  // common acts at their numbers (`common_acts`: every act the interrupts, the hit reactions and the
  // common acts' own hand-overs start) under the test's own entries; other numbers stay 0, so a wrong
  // act traps.
  static constexpr uint32_t kActTables = 0x8A8000;
  static constexpr uint32_t kActNumbers = 1024;
  static constexpr uint32_t kAnimes = 0x8B0000;
  static constexpr uint32_t kAnimeNumbers = 256;
  static constexpr uint32_t kCode = 0x1F0000;  // where the kit registers the act functions, 0x40 apart
  static constexpr uint8_t kDefaultDuration = 4;  // the fields of an animation the test did not give
  std::map<void (*)(), uint32_t> registered;
  std::deque<core_fn_def> defs;  // the function table keeps pointers to what it was given
  std::array<uint32_t, 2> anime_next{};  // where side s's next animation goes

  static constexpr uint32_t act_table(uint32_t s) { return kActTables + 0x1000 * s; }
  static constexpr uint32_t anime_table(uint32_t s) { return kAnimes + 0x8000 * s; }

  // The code address of an act function (registered by the kit on first use).
  uint32_t code(const core_fn_def& def);
  // The engine's common acts at the numbers every character's act table gives them: standing,
  // crouching, turning, walking, jumping, falling, landing, dashing and getting up; the staggers, air
  // hits, falls, bounces and downs; the guards; the air recovery and the faint.
  static const std::vector<std::pair<uint16_t, core_fn_def>>& common_acts();
  // Gives side s an act table holding these functions at these act numbers over the common acts and an
  // animation table whose every animation is one frame of kDefaultDuration fields that stops (so
  // IsActEnd holds from its last field on); `anime` replaces single animations.
  void acts(uint32_t s, const std::vector<std::pair<uint16_t, core_fn_def>>& table);
  // Animation n of side s: one frame of `duration` fields, then the end code `mode` (ANIME_MODE_*,
  // 0 stops on the frame).
  void anime(uint32_t s, int16_t n, uint8_t duration, uint8_t mode = 0);
  uint32_t put_anime(uint32_t s, uint8_t duration, uint8_t mode);
  // Puts side s into act `act` as an act change does (the act's first call then starts its animation),
  // from a busy state: the mask every attack and damage act holds (CANCEL_COMMON_ACT), so the
  // interrupts of the next field start nothing before the act's first call sets its own.
  void enter(uint32_t s, int32_t act);

  // What one field left of a player.
  struct step {
    uint16_t act;
    uint32_t mask;  // cancelflags
    int16_t anime;
    uint32_t status;
    int32_t xspeed, yspeed, x, y;
    int32_t nextact;
    uint32_t seed;  // the random seed after the field
  };
  step record(uint32_t s) const;
  bool stepped(uint32_t s) const { return c.ld(player(s), CharacterWork::insttb) == anime_table(s); }

  // One field of both players through the real players' pass: both records after it.
  std::array<step, 2> field() { return pass(); }
  // The act step alone, for a test of one act function's own words where the pass's input,
  // interrupts and per-field upkeep would hide them: for each side with act tables, in side order, the
  // pending and landing acts (outside hit stop), the act through its table with the act timer,
  // ExeAnime, then outside hit stop the x move (unless JUMP_FREEZE_X), InertiaExe and JumpControlMain
  // while jump control is on. Not the game's order of a field: everything else steps with `field`.
  std::array<step, 2> acts_only_field();
  // One field of the real players' pass (PlayerExecute) over the act tables: both records after it.
  // A side the test gave no acts idles (every act a kit act that does nothing); the characters'
  // special and no-cancel checks the test left unset start nothing.
  std::array<step, 2> pass();
  // The characters' special and no-cancel checks the pass asks, where the test left none: a kit
  // check that starts nothing.
  void quiet_checks();
  static int32_t no_check(Core&, uint32_t);
  // A side with no acts of the test's: every act the kit's idle act, which keeps the side busy (the
  // mask every attack act holds), so no interrupt starts anything for it.
  std::array<bool, 2> idling{};  // the sides `pass` gave the idle act
  bool same_tables() const;
  void idle(uint32_t s);
  static void idle_act(Core& c, uint32_t work);
  // n fields; side s's record after each.
  std::vector<step> fields(uint32_t s, uint32_t n);

  // A plain character's play data: every value distinct (side s's value k is 100 (s + 1) + k), the
  // type 4 (a full character), and a chain table of distinct words.
  void play_data(uint32_t s);
};

}  // namespace battle_kit

// 10,000 fields of the players' pass, PlayerExecute, over two fighters (SL and KY) pacing the stage:
// every act number of both runs a registered act that walks the fighter to an edge and back, on a
// looping two-frame animation whose frames carry commands (frame 0 sets a mark bit and the attack
// level, frame 1 clears the bit and sets another level); every fourth field one fighter's hit slot
// holds the other's attack (sides taking turns), so the collision check walks the attacker's and the
// defender's sides and the slot. Beside it, in the same iterations, a plain host loop over host
// copies of the two records and the pools making the pass's loads, stores and tests with
// out-of-line direct calls and, where the pass calls through the function table (the act, the frame
// commands, the characters' checks), calls through a host table: the first side's choice, each
// side's speed, pad words into keys, the direction ring, hold counters and press history, the throw
// flags, the collision check with its pool walks and slot walk, the interrupts' checks (the button
// and command tests, the guard and turn checks with their attack scans over the 2 players and 48
// objects), the act and the upkeep's timers, the animation with its commands, the move and inertia,
// the bounds, the tension and passive-play steps, the shift and pushback, the push-apart and the
// touch count. After timing both sides' records must agree. Goal: within 5 times the plain loop
// (ratio_best).
//   BM_PlayerField  one field of the pass
//   ratio       the Core's total time over the plain loop's
//   ratio_best  the fastest Core field over the fastest plain one
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "bench/bench_util.h"
#include "bench/loop_anime.h"
#include "game/battle/af_attack.h"
#include "game/battle/af_command.h"
#include "game/battle/action_checks.h"
#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/bounds.h"
#include "game/battle/commands.h"
#include "game/battle/guard.h"
#include "game/battle/interrupts.h"
#include "game/battle/key_data.h"
#include "game/battle/player.h"
#include "game/battle/player_colli.h"
#include "game/battle/player_main.h"
#include "game/battle/pools.h"
#include "game/battle/rows/player_main.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/soft_double.h"
#include "game/system/rows/boot.h"
#include "game/records/rows/anime_commands.h"

namespace {

using battle_kit::fight;

constexpr int32_t kEdge = 20000;  // inside the screen, so the bounds never hold a fighter
constexpr int32_t kGap = 3000;    // each paces its own half: they never pass each other, so never turn
// Side 0 turns back at -20000 and -3000, side 1 at 3000 and 20000, so the two walking ranges never
// overlap and a 6000-wide middle always separates them.
int32_t low_turn(uint32_t side) { return side == 0 ? -kEdge : kGap; }
int32_t high_turn(uint32_t side) { return side == 0 ? -kGap : kEdge; }
// The walking speed per field; a side crosses its 17000-wide range in about 57 fields (17000 /
// 300).
constexpr int32_t kPace = 300;
// Fixed Core addresses the fixture writes its animation into: the word at kInst holds kScript,
// where the script itself starts.
constexpr uint32_t kInst = 0x900000;
constexpr uint32_t kScript = 0x900100;
// kGcl holds one list address per animation frame, and the lists themselves start at kLists, 0x40
// bytes apart.
constexpr uint32_t kGcl = 0x910000;
constexpr uint32_t kLists = 0x911000;
// The timed field count; BM_PlayerField's registration fixes its iterations to this, so both loops
// run exactly this many fields.
constexpr uint32_t kFields = 10000;

constexpr uint32_t kDirs = 0xA20000;  // each side's walking direction, +1 or -1 (an s32 by side)

// The frame commands: the fixture's ids for three real handlers, and what each frame runs.
constexpr uint8_t kCmdMark = 60, kCmdMask = 61, kCmdLevel = 62;
// Frame 0's SETMARK and frame 1's SETMASK both take this bit; on the host, plain_mark and
// plain_unmark apply it to actflags, which first_mismatch compares.
constexpr uint8_t kMarkBit = 0x4;
// SET_LEVEL's value on frame 0 and on frame 1; the loop restart then brings atklevel back to 0.
constexpr int16_t kLevels[2] = {3, 1};

// The hit every fourth field: an attack both guardable ways, of the air class, which the defender's
// slot walk stops at; the attacker's attack takes no hit stop.
constexpr uint32_t kHitFlags = 0xC00;
// ORed into the attacker's animeflags on each hit field; on the host, attacker_side reaches
// strayed if the bit is missing.
constexpr uint32_t kNoHitStop = 0x100000;
// With attacker_of: fields 1 to 3 have no hit, field 4 gives attacker 1 (4 / 4 % 2), field 8
// attacker 0, field 12 attacker 1 again.
constexpr uint32_t kHitEvery = 4;

// The pace: the walk turned at the ends of the side's half.
void ActPace(Core& c, uint32_t w) {
  // Every act number of both sides runs this, so it must find its own side and direction word from
  // the work alone.
  const uint32_t side = c.ld(w, CharacterWork::side);
  const uint32_t at = kDirs + 4 * side;
  // The direction is kept in Core memory between fields because between the turn points x alone
  // cannot tell which way the fighter is going.
  int32_t dir = c.ld_s32(at);
  const int32_t x = c.ld(w, CharacterWork::posx);
  // Past either turn point the direction flips; for example side 1 at x = 20100 gets dir -1 and
  // xspeed -300, and keeps -1 until it falls to 3000.
  if (x >= high_turn(side)) dir = -1;
  if (x <= low_turn(side)) dir = 1;
  c.st_u32(at, uint32_t(dir));
  // This speed is what the pass's move adds to posx later in the same field; plain_pace does the
  // same with p.walk in place of the kDirs word.
  c.st(w, CharacterWork::xspeed, dir * kPace);
}

// Each side starts inside its own range: side 0 at -15000 walking right, side 1 at 12000 walking
// left.
int32_t start_x(uint32_t s) { return s == 0 ? -15000 : 12000; }
int32_t start_dir(uint32_t s) { return s == 0 ? 1 : -1; }

// The attacker of field n's hit, or -1 for a field without one.
int32_t attacker_of(uint32_t n) { return n % kHitEvery == 0 ? int32_t(n / kHitEvery % 2) : -1; }

// The looping animation of loop_anime.h with two commands on each frame.
void write_commanded_anime(Core& c) {
  // The work's insttb is set to kInst, so the animation is found through this one pointer word.
  c.st_u32(kInst, kScript);
  // Zero header words; plain_field::anime writes these same zeros back into animeflags and
  // animeparam when the loop restarts.
  c.st(kScript, AnimeHeader::animeflags, 0u);
  c.st(kScript, AnimeHeader::animeparam, 0u);
  // The frames follow the header at once, each frame record followed by its two 4-byte commands.
  uint32_t at = kScript + AnimeHeader::bytes;
  for (uint32_t i = 0; i < brc_bench::kLoopFrames.size(); ++i) {
    c.st(at, AnimeFrame::start, INST_FRAME);
    c.st(at, AnimeFrame::duration, brc_bench::kLoopFrames[i][0]);
    c.st(at, AnimeFrame::imageno, int16_t(brc_bench::kLoopFrames[i][1]));
    at += AnimeFrame::bytes;
    // Both command slots are zeroed first so unused bytes of each 4-byte command read as 0.
    c.fill(at, 0, 8);
    // First command: the mark on frame 0 and the mask on every later frame, both taking kMarkBit
    // in byte 2.
    c.st(at, AfArgs::id, i == 0 ? kCmdMark : kCmdMask);
    c.st(at, AfArgs::byte2, kMarkBit);
    at += 4;
    // Second command: the attack level, 3 on frame 0 and 1 on frame 1.
    c.st(at, AfArgs::id, kCmdLevel);
    c.st(at, AfArgs::value, kLevels[i]);
    at += 4;
  }
  // The end record in loop mode sends the animation back to its first frame instead of stopping
  // it.
  c.st(at, AnimeEnd::mark, INST_END);
  c.st(at, AnimeEnd::mode, ANIME_MODE_LOOP);
  // Frame i's list lives at kLists + 0x40 * i; its word 0 is 0 and its word at +12 is 100 + i.
  // plain_field's cells array holds the same 100 and 101, and first_mismatch compares cellno.
  for (uint32_t i = 0; i < brc_bench::kLoopFrames.size(); ++i) {
    const uint32_t list = kLists + 0x40 * i;
    c.st_u32(kGcl + 4 * i, list);
    c.st_u32(list, 0);
    c.st_u32(list + 12, 100 + i);
  }
}

// The Core side of the benchmark: a fight whose fighters run ActPace on every act, animate with
// write_commanded_anime's script, and take a hit every fourth field.
struct player_field {
  fight f;
  // Declared after f, so it binds to f.c only once f is built.
  Core& c = f.c;
  // The number of the field most recently stepped, read back from the Core's own field counter.
  uint32_t n = 0;
  player_field() : f(1, 2) {
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) f.acts(s, {});
    // ActPace is registered as Core code and every act number of both sides' tables points at it,
    // so the pass runs it whatever actno it finds; plain_field fills its acts array with
    // plain_pace the same way.
    const uint32_t pace = f.code(CORE_FN(ActPace, 0));
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
      for (uint32_t act = 0; act < fight::kActNumbers; ++act) c.st_u32(fight::act_table(s) + 4 * act, pace);
    // For each fixture id, the matching handler is looked up in brc_fns_af_attack by its function
    // pointer, and that definition's code address goes into the id's row; an id whose handler is
    // not in that list keeps its row unwritten.
    const uint32_t table = core_addr(c, brc_sym_AfCommandTable);
    const std::pair<uint8_t, void (*)(Core&, uint32_t, uint32_t)> rows[] = {{kCmdMark, af_SETMARK}, {kCmdMask, af_SETMASK}, {kCmdLevel, af_SET_LEVEL}};
    for (const auto& [id, handler] : rows)
      for (const core_fn_def& def : brc_fns_af_attack)
        if (def.fn == reinterpret_cast<void (*)()>(handler)) {
          c.st(AfCommandTable::command.at(id).in(table), AfCommand::handler, f.code(def));
          // A length of 4 matches the 4 bytes write_commanded_anime advances for each command.
          c.st(AfCommandTable::command.at(id).in(table), AfCommand::length, 4u);
        }
    // The script is written before SetAnimeNoLoop below starts animation 0 on each fighter.
    write_commanded_anime(c);
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      const uint32_t w = fight::player(s);
      f.place(s, start_x(s));
      // The same starting direction plain_field gives p.walk through start_dir.
      c.st_u32(kDirs + 4 * s, uint32_t(start_dir(s)));
      c.st(w, CharacterWork::insttb, kInst);
      c.st(w, CharacterWork::gcltable, kGcl);
      SetAnimeNoLoop(c, w, 0);
      // As the standing act leaves a fighter: no stand check, the guard check's mark, no wake-up wait.
      c.st(w, CharacterWork::cancelflags, CHECK_NO_STAND | CANCEL_GUARD_CHECK);
      // With downtime -1 the wait never counts down to 0, so main_step's recovery test clears
      // CHECK_RECOVERY every field; for example wait = -1, so wait > 0 is false and wait == 0 is
      // false.
      c.st(fight::data(s), PlayerData::downtime, int16_t(-1));
    }
    // What the kit's `pass` does first, without its idle sides (these have their own acts and animation).
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
      c.st(brc_sym_ActDirectory, ActDirectory::table.at(c.ld(fight::player(s), CharacterWork::idno)), fight::act_table(s));
    // On the host, plain_field's checks array answers both slots with plain_quiet_check, which
    // returns 0.
    f.quiet_checks();
    // Every motion command's table: one step no neutral stick matches, as a real table would fail at
    // once (an empty table would walk on through the zeros after it).
    for (const brc_test::row_both& r : brc_test::rows_both()) {
      // Only rows whose name starts with "CmdTb_" are changed; every other row is left as loaded.
      if (std::string_view(r.name).substr(0, 6) != "CmdTb_") continue;
      // A first step of CMD_UP with window 0 matches no neutral stick; on the host, command()
      // returns 0 for window 0 unless the newest ring entry is the wanted code, for example 0 - 5
      // < 1 with count 5.
      c.st(r.at(), CommandStep::flags, uint16_t(CMD_UP));
      c.st(r.at(), CommandStep::window, int16_t(0));
    }
  }
  // One field on the Core: advance the counter, set up this field's hit, then run the whole pass;
  // plain_field::step does the same work in the same order of setup.
  void step() {
    // The hit schedule and the odd-field timers follow this number, as they follow plain_field's
    // counter on the host.
    const uint32_t counter = core_addr(c, brc_sym_field_counter);
    n = c.ld_u32(counter) + 1;
    c.st_u32(counter, n);
    // The walk back fills the negative gauge; its penalty's message has no font here.
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) c.st(fight::data(s), PlayerData::negative, int16_t(0));
    // On hit fields the attacker gets a HIT result plus kNoHitStop, and the defender gets the
    // air-class mark, the attacker's work address in slot 0 and kHitFlags as that slot's flags.
    const int32_t a = attacker_of(n);
    if (a >= 0) {
      const uint32_t attacker = fight::player(uint32_t(a));
      const uint32_t defender = fight::player(1 - uint32_t(a));
      c.st(attacker, CharacterWork::hitflag, int8_t(HIT_RESULT_HIT));
      c.st(attacker, CharacterWork::animeflags, c.ld(attacker, CharacterWork::animeflags) | kNoHitStop);
      c.st(defender, CharacterWork::damageflag, HIT_MARK_AIR_CLASS);
      c.st(defender, CharacterWork::damageworks.at(0), attacker);
      c.st(defender, CharacterWork::hitrec.at(0), kHitFlags);
    }
    // The pass itself; every effect of the field, including the collision check that clears these
    // hit marks, happens inside this call.
    PlayerExecute(c);
  }
};

// ---- The plain loop ----------------------------------------------------------------------------

// One fighter's record, player data, keys and command history on the host.
struct plain_player {
  // The work.
  uint32_t status = 0, attackflags = 0, cancelflags = 0, drawflags = 0, animeflags = 0, animeparam = 0;
  // Field widths follow the Core's work and player data, so the host values truncate and wrap the
  // same way before first_mismatch compares them.
  uint16_t idno = 0, actno = 0, guardflags = 0, hitrec = 0;
  uint8_t side = 0, direction = 0, keydirection = 0, hitstop = 0, stopkind = 0, hitcount = 0, damageflag = 0,
          actflags = 0;
  int8_t hitflag = 0;
  int16_t acttime = 0, cellno = 0, atklevel = 0, vital = 0;
  // Both -1 by default; started_before_jumps reaches strayed when hit stop is 0 and either of them
  // holds an act.
  int32_t posx = 0, posy = 0, xspeed = 0, yspeed = 0, pushx = 0, slidex = 0, nextact = -1, landact = -1;
  // The attacker set by step on hit fields; it takes the place of damageworks slot 0, and colli
  // clears it after each field.
  const plain_player* hitby = nullptr;
  int32_t walk = 0;  // the pace act's direction
  // The animation.
  uint16_t frametime = 0, imageno = 0;
  // frame is the index of the next frame to start, and due says a new frame starts on the next
  // anime call; due starts true so the first call loads frame 0.
  uint8_t frameduration = 0, frame = 0;
  bool due = true;
  // The player data.
  uint8_t cpu = 0, jumpflags = 0, inertiaflags = 0, inertialevel = 0, airkeep = 0, retreat = 0, downkind = 0,
          highlight = 0, invincible = 0, nobackstep = 0, pushtime = 0, poison = 0, fxtime = 0, jguard = 0,
          jguard_lock = 0, jguardmark = 0, halfdamage = 0, dmgup = 0, nojump = 0, nocommand = 0, itigekimode = 0,
          attack_lock = 0, hitdisp = 0, hitdisptime = 0, touchtime = 0, homingfacing = 0;
  int8_t atkwindow = 0, airjumps = 0, airactions = 0;
  int16_t speed = 0, tension = 0, negative = 0, tbalance = 0, negtime = 0, negcount = 0, tpenalty = 0,
          moveflags = 0, throwguard = 0, downtime = 0, faint = 0, faintpoint = 0, chr_timer = 0, stateflags = 0;
  uint16_t damagetime = 0, downflags = 0;
  int32_t inertia = 0, chase = 0, chainflags = 0, chainmask2 = 0;
  uint32_t ex_check = 0, key_hook = 0, landcallback = 0, posbyenemy = 0;
  std::array<uint32_t, 5> keymask{};
  // The keys and the command history.
  uint32_t pad_held = 0, pad_pressed = 0, pad_released = 0;
  uint32_t held = 0, pressed = 0, released = 0, inputs = 0;
  // DIRECTION_RING entries of [direction code, fields held]; ring_index points at the newest one.
  std::array<std::array<uint8_t, 2>, DIRECTION_RING> ring{};
  // renda_slot runs from 0 to 63 and wraps; each pair of slots owns one bit of the press history.
  uint32_t ring_index = 0, renda_slot = 0;
  // holds counts how many fields each button has been held in a row; presses keeps one bit per
  // recent slot pair in which that button was pressed.
  std::array<int16_t, HISTORY_BUTTONS> holds{};
  std::array<uint32_t, HISTORY_BUTTONS> presses{};
};

// A pool record as the pass's walks see it.
struct plain_record {
  // Only status is copied from the Core; the other fields stay 0, so every record is on side 0
  // with idno 0 and no tension flag.
  uint32_t status = 0;
  uint16_t idno = 0, actno = 0, linkflags = 0;
  uint8_t side = 0;
  uint32_t animeflags = 0;
  int32_t posx = 0;
};

// The tables the checks read, copied from the Core.
struct plain_tables {
  // The raw referee state, tested against REFEREE_FIGHTING and REFEREE_WAITING.
  int32_t referee = 0;
  uint32_t mode = 0;
  // Indexed by idno; the constructor fills only the two fighters' entries, and the same holds for
  // body below.
  std::array<uint32_t, 19> attack_mask{};
  std::array<std::array<int32_t, 16>, 2> chain_flags{};  // each side's chain-flag table
  int32_t screen_left = 0, screen_width = 0;
  std::array<std::array<int16_t, 2>, 19> body{};  // standing extent and height
};

using brc_bench::strayed;

using plain_act_fn = void (*)(plain_player&);
using plain_check_fn = int32_t (*)(const plain_player&);
using plain_command_fn = void (*)(plain_player&, int16_t);

// The same turn rule as ActPace, with p.walk playing the part of the kDirs word.
[[gnu::noinline]] void plain_pace(plain_player& p) {
  if (p.posx >= high_turn(p.side)) p.walk = -1;
  if (p.posx <= low_turn(p.side)) p.walk = 1;
  p.xspeed = p.walk * kPace;
}
// Every character check on the host answers 0, matching the quieted checks on the Core.
[[gnu::noinline]] int32_t plain_quiet_check(const plain_player&) { return 0; }
[[gnu::noinline]] void plain_hamon(plain_player&) {}
// The three host frame commands, in the order anime picks them: set the bit, clear the bit, set
// the level.
[[gnu::noinline]] void plain_mark(plain_player& p, int16_t v) { p.actflags = uint8_t(p.actflags | uint8_t(v)); }
[[gnu::noinline]] void plain_unmark(plain_player& p, int16_t v) { p.actflags = uint8_t(p.actflags & ~uint8_t(v)); }
[[gnu::noinline]] void plain_level(plain_player& p, int16_t v) { p.atklevel = v; }

// Left and right exchanged for a fighter facing the other way.
uint32_t mirrored(uint32_t k) {
  // Both horizontal bits are cleared, then each one set becomes the other; for example KEY_FORWARD
  // | KEY_UP becomes KEY_BACK | KEY_UP.
  uint32_t out = k & ~(KEY_FORWARD | KEY_BACK);
  if (k & KEY_FORWARD) out |= KEY_BACK;
  if (k & KEY_BACK) out |= KEY_FORWARD;
  return out;
}
uint8_t direction_code(uint32_t held) {
  // 0x20 when neither horizontal key is held; back wins over forward when both are held, and up
  // wins over down. For example forward with down gives 0x11, and nothing held gives 0x20.
  uint8_t code = 0x20;
  if (held & KEY_BACK) code = 0x00;
  else if (held & KEY_FORWARD) code = 0x10;
  if (held & KEY_UP) return uint8_t(code | 0x2);
  if (held & KEY_DOWN) return uint8_t(code | 0x1);
  return code;
}

// The plain host loop: copies of both fighters, the pools and the tables, stepped by step()
// through the same stages as the pass, so that first_mismatch can compare the records afterwards.
struct plain_field {
  Core& c;  // for the soft double, as the game's arithmetic
  std::array<plain_player, 2> r{};
  std::array<plain_record, OBJECT_WORKS> objects{};
  std::array<plain_record, EFFECT_WORKS> effects{};
  plain_tables t;
  // The cell number for each image number, the same 100 + i values write_commanded_anime puts into
  // the Core's frame lists.
  std::array<int16_t, 2> cells{100, 101};
  // Indexed by actno, so actno must stay below fight::kActNumbers; every entry is plain_pace.
  std::array<plain_act_fn, fight::kActNumbers> acts{};
  std::array<plain_check_fn, 2> checks{plain_quiet_check, plain_quiet_check};  // no-cancel, special
  // Index 0 runs on frame 0, index 1 on any later frame, and index 2 on every frame.
  std::array<plain_command_fn, 3> commands{plain_mark, plain_unmark, plain_level};
  // counter counts fields from 0; throw_flags is rebuilt each field; touch collects push_apart's
  // bits until touchtime takes them at the end of the field.
  uint32_t counter = 0, throw_flags = 0, touch = 0;
  // The gap between the two bodies' inner edges, kept from the latest push_apart even when it
  // pushes nothing.
  int32_t throw_dist = 0;

  // Must be built after the player_field, since it copies the Core's words after that
  // constructor's setup so both loops start from the same state.
  explicit plain_field(const player_field& core) : c(core.c) {
    acts.fill(plain_pace);
    t.referee = c.ld_s32(core_addr(c, brc_sym_RefereeState));
    t.mode = c.ld(brc_sym_g_info, GameInfo::mode);
    const uint32_t rect = core_addr(c, brc_sym_ScreenRect);
    t.screen_left = c.ld(rect, ScreenRect::left);
    t.screen_width = c.ld(rect, ScreenRect::width);
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t w = fight::player(s);
      const uint32_t pd = fight::data(s);
      plain_player& p = r[s];
      p.status = c.ld(w, CharacterWork::status);
      p.attackflags = c.ld(w, CharacterWork::attackflags);
      p.cancelflags = c.ld(w, CharacterWork::cancelflags);
      p.drawflags = c.ld(w, CharacterWork::drawflags);
      p.idno = c.ld(w, CharacterWork::idno);
      p.actno = c.ld(w, CharacterWork::actno);
      p.guardflags = c.ld(w, CharacterWork::guardflags);
      p.side = c.ld(w, CharacterWork::side);
      p.direction = c.ld(w, CharacterWork::direction);
      p.keydirection = c.ld(w, CharacterWork::keydirection);
      p.vital = c.ld(w, CharacterWork::vital);
      p.posx = c.ld(w, CharacterWork::posx);
      p.posy = c.ld(w, CharacterWork::posy);
      // Taken from start_dir rather than read back, as it is the same value player_field stored at
      // kDirs.
      p.walk = start_dir(s);
      p.inputs = c.ld(brc_sym_g_info, GameInfo::word_6c.at(s));
      p.downtime = c.ld(pd, PlayerData::downtime);
      p.cpu = c.ld(pd, PlayerData::cpu);
      p.jumpflags = c.ld(pd, PlayerData::jumpflags);
      p.tension = c.ld(pd, PlayerData::tension);
      p.tbalance = c.ld(pd, PlayerData::tbalance);
      p.negtime = c.ld(pd, PlayerData::negtime);
      p.throwguard = c.ld(pd, PlayerData::throwguard);
      p.faintpoint = c.ld(pd, PlayerData::faintpoint);
      p.chr_timer = c.ld(pd, PlayerData::chr_timer);
      p.nojump = c.ld(pd, PlayerData::nojump);
      p.nocommand = c.ld(pd, PlayerData::nocommand);
      for (uint32_t b = 0; b < 5; ++b) p.keymask[b] = c.ld(pd, PlayerData::keymask.at(b));
      // Each side has its own DIRECTION_RING entries of the direction history, laid out one after
      // the other.
      const uint32_t ring = core_addr(c, brc_sym_DirectionHistory) + s * DIRECTION_RING * DirectionEntry::bytes;
      for (uint32_t i = 0; i < DIRECTION_RING; ++i) {
        p.ring[i][0] = c.ld(ring + i * DirectionEntry::bytes, DirectionEntry::code);
        p.ring[i][1] = c.ld(ring + i * DirectionEntry::bytes, DirectionEntry::count);
      }
      p.ring_index = c.ld_u32(core_addr(c, brc_sym_DirectionIndex) + s * 4);
      p.renda_slot = c.ld_u32(core_addr(c, brc_sym_RendaSlot) + s * 4);
      // Each side's chain table is reached through its PlayParam pointer, and its flags are copied
      // into t.chain_flags.
      const uint32_t chain = c.ld(core_addr(c, brc_sym_PlayParam), PlayParam::chain.at(s));
      for (uint32_t k = 0; k < t.chain_flags[s].size(); ++k) t.chain_flags[s][k] = c.ld(chain, ChainTable::flags.at(k));
      p.chainflags = c.ld(pd, PlayerData::chainflags);
      t.attack_mask[p.idno] = c.ld(core_addr(c, brc_sym_AttackMasks), AttackMasks::mask.at(p.idno));
      const uint32_t bodies = core_addr(c, brc_sym_BodyTables);
      t.body[p.idno] = {c.ld(bodies, BodyTables::stand_extent.at(p.idno)), c.ld(bodies, BodyTables::stand_height.at(p.idno))};
    }
    // Only the pools' status words are copied; the records' animeflags stay 0, so attack_scan's
    // tension test rejects every pool record.
    for (uint32_t i = 0; i < OBJECT_WORKS; ++i) objects[i].status = c.ld(fight::object(i), CharacterWork::status);
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i)
      effects[i].status = c.ld(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status);
  }

  // Assumes side is 0 or 1.
  plain_player& other(const plain_player& p) { return r[1 - p.side]; }
  bool fighting() const { return t.referee == REFEREE_FIGHTING; }
  static bool airborne(const plain_player& p) { return (p.status & STATUS_AIRBORNE) != 0; }
  // A button test: the key word is masked with that button's keymask entry, for buttons 0 to 4.
  static bool key(const plain_player& p, uint32_t word, uint32_t b) { return (word & p.keymask[b]) != 0; }

  // ---- Input ----
  [[gnu::noinline]] static void speed_of(plain_player& p) {
    // The speed is |xspeed + inertia|, taken as sqrt(s*s + 0*0) in EE single precision; for
    // example xspeed 300 with inertia 0 gives 300. INERTIA_SKIP_ONE leaves the inertia out.
    int32_t x = p.xspeed;
    if ((p.inertiaflags & INERTIA_SKIP_ONE) == 0) x += p.inertia;
    const ee_f32 s = ee_fpu_cvt_s_w(x);
    const ee_f32 v = EE_F32_ZERO;
    if (airborne(p)) strayed(__LINE__);  // nobody jumps here
    p.speed = int16_t(ee_fpu_cvt_w_s(ee_fpu_sqrt(ee_fpu_add(ee_fpu_mul(s, s), ee_fpu_mul(v, v)))));
  }
  [[gnu::noinline]] static void set_lr(plain_player& p) {
    // A CPU fighter keeps its held, pressed and released words; a human fighter facing direction 0
    // gets its pad words mirrored.
    if (p.cpu != 0) return;
    const bool turned = p.direction == 0;
    p.held = turned ? mirrored(p.pad_held) : p.pad_held;
    p.pressed = turned ? mirrored(p.pad_pressed) : p.pad_pressed;
    p.released = turned ? mirrored(p.pad_released) : p.pad_released;
  }
  [[gnu::noinline]] void key_data_save(plain_player& p) {
    // The ring records the unmirrored pad direction, not the mirrored held word.
    const uint8_t code = direction_code(p.pad_held);
    auto* e = &p.ring[p.ring_index];
    // The same code as the newest entry adds a field to it, saturating at 255; any other code
    // opens the next entry, wrapping modulo DIRECTION_RING, with a count of 1.
    if ((*e)[0] == code) {
      if ((*e)[1] != 255) ++(*e)[1];
    } else {
      p.ring_index = (p.ring_index + 1) % DIRECTION_RING;
      e = &p.ring[p.ring_index];
      (*e)[0] = code;
      (*e)[1] = 1;
    }
    for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) p.holds[b] = key(p, p.held, b) ? int16_t(p.holds[b] + 1) : int16_t(0);
    // Slots 0 to 63 map to bits 0 to 31, two slots per bit.
    const uint32_t bit = 1u << (p.renda_slot / 2);
    for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b)
      if (key(p, p.pressed, b)) p.presses[b] |= bit;
    const uint32_t next = (p.renda_slot + 1) & 63;
    // After each odd slot, one old bit is cleared from every button's press history; for example
    // slot 3 gives next 4, so bit (5 / 2) & (DIRECTION_RING - 1) = 2 when DIRECTION_RING is at
    // least 4.
    if (p.renda_slot & 1) {
      const uint32_t oldest = 1u << (((next + 1) / 2) & (DIRECTION_RING - 1));
      for (uint32_t& h : p.presses) h &= ~oldest;
    }
    p.renda_slot = next;
    const plain_player& o = other(p);
    // keydirection is 1 when this fighter is left of the other and 0 when it is right of it; at
    // the same x it keeps its facing.
    p.keydirection = p.posx < o.posx ? 1 : p.posx > o.posx ? 0 : p.direction;
  }
  void input(plain_player& p) {
    // The speed is taken before the keys are read; the keys are saved to history first and only
    // then cleared while the referee waits.
    speed_of(p);
    if ((t.mode & GAME_MODE_STORY) != 0) strayed(__LINE__);
    set_lr(p);
    ++p.inputs;
    key_data_save(p);
    if (t.referee == REFEREE_WAITING) p.held = p.pressed = 0;
  }

  // ---- The command tests: a motion's first step against the newest ring entry, a double tap ----
  [[gnu::noinline]] static int32_t command(const plain_player& p, uint8_t want, int16_t window) {
    // A CPU fighter never matches. Otherwise the newest entry must equal the wanted code, or
    // window - count must be at least 1; for example window 0 with count 1 gives -1, so the result
    // is 0.
    if (p.cpu != 0) return 0;
    const auto& e = p.ring[p.ring_index];
    if (e[0] == want) return 1;
    return window - e[1] < 1 ? 0 : 1;
  }
  [[gnu::noinline]] static int32_t double_tap(const plain_player& p, uint8_t tap) {
    const auto& e = p.ring[p.ring_index];
    // A tap holds only in the one field where the tapped code has just become the newest entry,
    // its count still being 1.
    if (e[0] != tap || e[1] != 1) return 0;
    return 1;
  }

  // ---- Throw flags ----
  [[gnu::noinline]] void throw_flags_of(uint32_t s) {
    // The throw bit for side s (0x100 or 0x200) is set when neither fighter carries a damage mark
    // and the other has no throw guard left; this is where hit fields change the outcome.
    const plain_player& me = r[s];
    const plain_player& o = r[1 - s];
    if (me.damageflag != 0 || o.damageflag != 0) return;
    if (o.throwguard != 0) return;
    throw_flags |= 0x100u << s;
    if (!key(me, me.pressed, BUTTON_HIGH_SLASH)) return;
    strayed(__LINE__);  // nobody presses a button here
  }
  [[gnu::noinline]] void command_throw_flags_of(uint32_t s) {
    // Runs only for a side whose throw bit the first pass set; the motion it tests cannot match
    // the neutral ring here.
    if ((throw_flags & (0x100u << s)) == 0) return;
    const plain_player& me = r[s];
    if (me.nocommand != 0) return;
    if (command(me, 0x22, 0) != 0) strayed(__LINE__);  // the character's command throw: one motion
  }

  // ---- The collision check ----
  [[gnu::noinline]] static void attacker_side(plain_player& p) {
    // Marks the hit as taken: stopkind keeps the hit result, hitcount counts hits, and
    // STATUS_NO_ATTACK makes attack_scan skip this fighter when skip_spent is set.
    if (p.cpu != 0) strayed(__LINE__);
    p.stopkind = uint8_t(p.hitflag);
    ++p.hitcount;
    p.status |= STATUS_NO_ATTACK;
    if ((p.animeflags & kNoHitStop) == 0) strayed(__LINE__);
    p.attackflags |= 0x80000;
    // The old flags are read before 0x1000 is set, so the test sees that bit as it was before this
    // hit.
    const uint32_t old = p.attackflags;
    p.attackflags |= 0x1000;
    if ((old & 0x1) != 0 || (p.attackflags & 0x80) != 0) strayed(__LINE__);
  }
  [[gnu::noinline]] static bool defend_slot(plain_player& p, const plain_player& o, uint32_t flags) {
    // Guard bits 0x1 and 0x2 decide the crouch. With kHitFlags, `any` holds; when guard has no
    // 0x8, bits 0xC are cleared, and since both 0x400 and 0x800 are present, bits 0x1 and 0x2
    // stay.
    uint16_t guard = p.guardflags;
    if (guard & 0x1) p.status &= ~STATUS_CROUCH;
    if (guard & 0x2) p.status |= STATUS_CROUCH;
    const bool any = (flags & 0xC00) == 0xC00;
    if (!(((guard & 0x8) != 0 || (flags & 0x1000) != 0) && any)) {
      if ((guard & 0x8) == 0 && (flags & 0x1000) == 0) guard &= uint16_t(~0xC);
      if ((flags & 0x400) == 0) guard &= uint16_t(~0x1);
      if ((flags & 0x800) == 0) guard &= uint16_t(~0x2);
      p.guardflags = guard;
    }
    // The defender turns toward the attacker unless the two stand at the same x.
    if (p.posx != o.posx) p.direction = p.posx < o.posx ? 1 : 0;
    // An air-class mark with no 0x80 in the flags ends the slot walk here and reports false.
    if (p.damageflag == HIT_MARK_AIR_CLASS && (flags & 0x80) == 0) return false;
    strayed(__LINE__);  // every hit here stops at the mark
    return true;
  }
  [[gnu::noinline]] void defender_side(plain_player& p) {
    // The defender's own linked objects are marked for deletion first, then the effects pool and
    // then the objects pool are walked for this side's records with id 77; effects count only at
    // act 0.
    for (plain_record& w : objects)
      if ((w.status & STATUS_ALIVE) != 0 && w.side == p.side && (w.linkflags & 0x8000) != 0) w.status |= STATUS_DELETE;
    for (auto* pool : {&effects[0], &objects[0]}) {
      const size_t n = pool == &effects[0] ? effects.size() : objects.size();
      for (size_t i = 0; i < n; ++i) {
        plain_record& w = pool[i];
        if ((w.status & STATUS_ALIVE) == 0 || w.side != p.side || w.idno != 77) continue;
        if (pool == &effects[0] && w.actno != 0) continue;
        w.status |= STATUS_DELETE;
      }
    }
    if (p.actno == ACT_FAINT) strayed(__LINE__);
    // Being hit clears the defender's air keep, inertia and several guard, draw, cancel, state and
    // jump bits before the slot is walked.
    p.airkeep = 0;
    p.inertia = 0;
    p.inertiaflags = 0;
    p.guardflags &= uint16_t(~0x10);
    p.drawflags &= ~0x3200u;
    p.cancelflags &= ~0x800u;
    p.stateflags = int16_t(p.stateflags & ~3);
    p.jumpflags &= uint8_t(~4);
    if (p.hitby == nullptr) return;
    // The slot is read from hitby and hitrec, which step set from the attacker.
    defend_slot(p, *p.hitby, p.hitrec);
  }
  void colli(plain_player& p) {
    // Bit 0x20 of guardflags is cleared every field, hit or not.
    p.guardflags &= uint16_t(~0x20);
    // Attacker first, then defender; afterwards all three hit marks are cleared, so each hit lasts
    // one field and step sets them up again every fourth field.
    if (p.hitflag != 0) attacker_side(p);
    if (p.damageflag != 0) defender_side(p);
    p.hitflag = 0;
    p.damageflag = 0;
    p.hitby = nullptr;
  }

  // ---- The interrupts' checks ----
  // The guard's attack scan over the players and the objects.
  [[gnu::noinline]] int32_t attack_scan(const plain_player& p, bool bounded, int32_t far, bool skip_spent) const {
    // own holds this fighter's side bits; a fighter on both sides scans everyone.
    const uint32_t own = p.status & STATUS_SIDES;
    int32_t found = 0;
    // A target counts only if it is alive, not spent (when skip_spent is set), carries the tension
    // flag, is on the other side, and lies no further behind than SCAN_BEHIND and, when bounded,
    // no further ahead than far.
    const auto visit = [&](uint32_t status, uint32_t flags, int32_t ox) {
      if ((status & STATUS_ALIVE) == 0) return;
      if (skip_spent && (status & STATUS_NO_ATTACK) != 0) return;
      if ((flags & ANIMEFLAG_TENSION) == 0) return;
      if (own != STATUS_SIDES && (own & status & STATUS_SIDES) != 0) return;
      // Distance is measured along the facing; for example a fighter at -10000 facing 1 sees a
      // target at 5000 at d = 15000.
      const int32_t d = p.direction == 1 ? ox - p.posx : p.posx - ox;
      if (d < SCAN_BEHIND || (bounded && d > far)) return;
      // Flag bits 11 and 12 become bits 1 and 2 of the result, ORed over every target found.
      found |= int32_t((flags >> 10) & 0x6);
    };
    for (const plain_player& o : r)
      if (&o != &p) visit(o.status, o.animeflags, o.posx);
    for (const plain_record& o : objects) visit(o.status, o.animeflags, o.posx);
    return found;
  }
  [[gnu::noinline]] void guard_stance(plain_player& p, int32_t mode) {
    // Does nothing outside the fight, and nothing while force-stopped during hit stop.
    if (!fighting()) return;
    if ((p.status & STATUS_FORCE_STOP) != 0 && p.hitstop != 0) return;
    uint16_t flags = p.guardflags;
    // GUARD_NO_CHECK skips exactly one call: it is cleared and the call returns.
    if (flags & GUARD_NO_CHECK) {
      p.guardflags = uint16_t(flags & ~GUARD_NO_CHECK);
      return;
    }
    bool back = (p.held & KEY_BACK) != 0;
    // A human fighter also counts as holding back through the raw pad: back when keydirection is
    // nonzero, forward when it is 0.
    if (!back && p.cpu == 0) back = (p.pad_held & (p.keydirection != 0 ? KEY_BACK : KEY_FORWARD)) != 0;
    const bool guarding = (p.status & STATUS_GUARDING) != 0;
    const bool checking = (p.cancelflags & CANCEL_GUARD_CHECK) != 0;
    if (mode & GUARD_ST_STANCE) flags &= uint16_t(~(GUARD_STANDING | GUARD_CROUCHING | GUARD_AIR | GUARD_NO_CHECK));
    // DECIDE mode stores the flags with the stances cleared and ends there unless the fighter is
    // guarding or has the guard-check mark.
    if (mode & GUARD_ST_DECIDE) {
      flags &= uint16_t(~(GUARD_STANCES | GUARD_NO_CHECK));
      p.guardflags = flags;
      if (!guarding && !checking) return;
      if ((back || guarding) && (flags & GUARD_PERFECT_ON) != 0) strayed(__LINE__);
    }
    p.guardflags = flags;
    if ((mode & GUARD_ST_DECIDE) == 0 && !guarding && !checking) return;
    if ((mode & GUARD_ST_STANCE) != 0 && (back || guarding)) strayed(__LINE__);
  }
  [[gnu::noinline]] void perfect_guard(plain_player& p) {
    // Perfect guard is armed only with at least 1 tension, outside itigekimode and while fighting;
    // otherwise both perfect bits are cleared.
    const bool tension = p.itigekimode != 0 ? false : p.tension >= 1;
    if (tension && fighting()) p.guardflags |= GUARD_PERFECT_ON;
    else p.guardflags &= uint16_t(~(GUARD_PERFECT_ON | GUARD_PERFECT));
  }
  [[gnu::noinline]] int32_t guard_check(plain_player& p, int32_t flag) {
    // GUARD_NO_CHECK or air keep ends the check before any flag changes.
    if ((p.guardflags & GUARD_NO_CHECK) != 0 || p.airkeep != 0) return 0;
    // The caller's guard-check bit is saved; flag 1 sets it only for the calls below, and it is
    // put back as it was before any later return.
    const uint32_t kept = p.cancelflags & CANCEL_GUARD_CHECK;
    if (flag != 0) p.cancelflags |= CANCEL_GUARD_CHECK;
    if ((p.status & STATUS_FORCE_STOP) != 0 && p.hitstop != 0) return 0;
    perfect_guard(p);
    // Flag 1 asks only for the decision; flag 0 also sets the stance.
    guard_stance(p, flag != 0 ? GUARD_ST_DECIDE : GUARD_ST_STANCE | GUARD_ST_DECIDE);
    p.cancelflags = (p.cancelflags & ~CANCEL_GUARD_CHECK) | kept;
    if (p.status & STATUS_GUARDING) return 1;
    if (!fighting()) strayed(__LINE__);
    const uint16_t f = p.guardflags;
    // With no stance left the check fails; flag 1 fails here too, while flag 0 goes on to the
    // bounded attack scan.
    if ((f & GUARD_STANCES) == 0) return 0;
    if (f & GUARD_PERFECT) strayed(__LINE__);
    if (flag != 0) return 0;
    return attack_scan(p, true, SCAN_FAR, true) != 0 ? 1 : 0;
  }
  [[gnu::noinline]] int32_t turn_check(plain_player& p) {
    const plain_player& o = other(p);
    // The scan runs before the facing tests, so its cost comes on every call.
    const int32_t attacking = attack_scan(p, true, SCAN_FAR, true);
    if (p.direction == 1) {
      // A fighter facing 1 with the other at or to its right, or facing 0 with the other at or to
      // its left, is already facing the other and no turn is made.
      if (o.posx >= p.posx) return 0;
    } else if (p.direction == 0) {
      if (p.posx >= o.posx) return 0;
    } else {
      return 0;
    }
    if (attacking != 0) strayed(__LINE__);
    strayed(__LINE__);  // the fighters keep facing each other here
    return 0;
  }
  // A character's table check through the host table, then the tension command's buttons.
  [[gnu::noinline]] int32_t table_check(const plain_player& p, uint32_t k, int32_t tension_least) {
    // The character's table check through the host table, skipped under nocommand; the tension
    // command then needs tension_least and buttons 0 and 1 pressed together. For example tension 0
    // against 25000 gives 0.
    if (p.nocommand == 0 && checks[k](p) != 0) return 1;
    if (p.tension < tension_least) return 0;
    return key(p, p.pressed, 0) && key(p, p.pressed, 1) ? 1 : 0;
  }
  [[gnu::noinline]] int32_t dust(const plain_player& p, int32_t mask) {
    // Only on the ground; the character's attack mask limits which dust form is open: bit 0x200
    // while down is held, otherwise 0x40000.
    if (airborne(p)) return 0;
    const uint32_t m = uint32_t(mask) & t.attack_mask[p.idno];
    const bool dust_at = key(p, p.pressed, BUTTON_SLASH) && key(p, p.pressed, BUTTON_HIGH_SLASH);
    if (p.held & KEY_DOWN) return dust_at && (m & 0x200) != 0 ? 1 : 0;
    return dust_at && (m & 0x40000) != 0 ? 1 : 0;
  }
  [[gnu::noinline]] int32_t attack(const plain_player& p, int32_t mask) {
    const uint32_t m = uint32_t(mask) & t.attack_mask[p.idno];
    int32_t hit = 0;
    // Each of buttons 0 to 3 counts if it is pressed and its bit is set in the masked attack word.
    for (uint32_t b = 0; b < 4; ++b) hit |= key(p, p.pressed, b) && (m >> b & 1) != 0 ? 1 : 0;
    return hit;
  }
  [[gnu::noinline]] int32_t rush(const plain_player& p) {
    // A rush needs commands allowed, the fight running and at least RUSH_CANCEL_TENSION tension.
    if (p.nocommand != 0 || !fighting()) return 0;
    if (p.tension < RUSH_CANCEL_TENSION) return 0;
    strayed(__LINE__);
    return 0;
  }
  bool started_before_jumps(plain_player& p) {
    // The checks run in order and the first that holds returns true, so the later ones are
    // skipped; the throw tests below look at bits (0x1000 and 0x10 shifted by side) that
    // throw_flags_of never sets.
    if (p.hitstop == 0 && (p.nextact != -1 || p.landact != -1)) strayed(__LINE__);
    if (!fighting()) strayed(__LINE__);
    if ((p.cancelflags & CHECK_NO_ATTACK) == 0 && (p.status & STATUS_DAMAGED) == 0 && p.faintpoint == FAINTED) strayed(__LINE__);
    if (p.idno == 1 && p.chr_timer == 1) strayed(__LINE__);
    if (p.ex_check != 0 || (p.status & (STATUS_LOCKED | STATUS_GUARDING)) != 0) strayed(__LINE__);
    if ((p.cancelflags & CHECK_RECOVERY) != 0) strayed(__LINE__);
    if (p.key_hook != 0 || p.attack_lock != 0 || (p.cancelflags & CHECK_SKY_DASH) != 0) strayed(__LINE__);
    if ((p.attackflags & BREAK_RUSH) != 0 && rush(p) != 0) return true;
    if ((p.attackflags & (BREAK_HOMING | BREAK_CANCELS | BREAK_SPECIALS | BREAK_KILL_CANCELS)) != 0) strayed(__LINE__);
    if (p.atkwindow > 0 || p.chainmask2 != 0 || (p.cancelflags & CHECK_NO_ATTACK) != 0) strayed(__LINE__);
    if ((p.attackflags & (BREAK_RUSH | BREAK_CHAIN)) == (BREAK_RUSH | BREAK_CHAIN)) strayed(__LINE__);
    if (!airborne(p) && (throw_flags & (0x1000u << p.side)) != 0) strayed(__LINE__);  // a command throw
    // Slot 0 of the checks table, which holds the no-cancel check; slot 1 below holds the specials
    // check.
    if (table_check(p, 0, 25000) != 0) return true;                              // no-cancel, respect
    if (dust(p, ATTACK_FREE) != 0) return true;
    // Flag 1: decide only, with no attack scan.
    if (guard_check(p, 1) != 0) return true;
    if (table_check(p, 1, 25000) != 0) return true;  // specials, excite
    if (!airborne(p) && (throw_flags & (0x10u << p.side)) != 0) strayed(__LINE__);
    if (attack(p, ATTACK_FREE) != 0) return true;
    // Reaching the end with nothing started drops the reversal state.
    p.status &= ~STATUS_REVERSAL;
    return false;
  }
  [[gnu::noinline]] bool jumped(plain_player& p) {
    if ((p.cancelflags & CHECK_NO_JUMP) != 0) strayed(__LINE__);
    if (p.nojump == 0 && command(p, 0x22, 0) != 0 && (p.held & KEY_UP) != 0) strayed(__LINE__);  // homing jump
    // Air counters and the low jump flags are cleared before the replay and nojump test, so they
    // are reset even when no jump can follow.
    p.airactions = 0;
    p.airjumps = 0;
    p.jumpflags &= uint8_t(~JUMP_FLAGS_LOW);
    if ((t.mode & GAME_MODE_REPLAY) != 0 || p.nojump != 0) return false;
    // With neither the high jump's motion nor up held, no jump starts.
    if (command(p, 0x21, 0) == 0 && (p.held & KEY_UP) == 0) return false;  // the high jump's motion
    strayed(__LINE__);
    return false;
  }
  [[gnu::noinline]] bool moved_and_ended(plain_player& p) {
    // The walking and guarding tests below run only for moves whose cancel bits are clear;
    // guard_check may run twice, once in the back block and once in the crouch block.
    if ((p.cancelflags & CHECK_NO_STAND) == 0) strayed(__LINE__);
    if ((p.cancelflags & CHECK_NO_FORWARD) == 0) {
      if (double_tap(p, 0x10) != 0) strayed(__LINE__);
      if ((p.held & (KEY_FORWARD | KEY_DOWN)) == KEY_FORWARD) strayed(__LINE__);
    }
    if ((p.cancelflags & CHECK_NO_SIT_FORWARD) == 0 && p.idno == 10) strayed(__LINE__);
    if ((p.cancelflags & CHECK_NO_BACK) == 0) {
      if (p.nobackstep == 0 && double_tap(p, 0x00) != 0) strayed(__LINE__);
      if (guard_check(p, 0) != 0) return true;
      if ((p.pad_held & (KEY_BACK | KEY_DOWN)) == KEY_BACK) strayed(__LINE__);
    }
    if ((p.cancelflags & CHECK_NO_SIT_BACK) == 0 && p.idno == 10) strayed(__LINE__);
    if ((p.cancelflags & CHECK_NO_CROUCH) == 0) {
      if (guard_check(p, 0) != 0) return true;
      if (p.held & KEY_DOWN) strayed(__LINE__);
    }
    return false;
  }
  void action_break(plain_player& p) {
    // Short-circuit order: jumps are tried only if nothing started, and moves only if no jump did;
    // any success drops the reversal state unless the fighter is damaged.
    if (started_before_jumps(p) || jumped(p) || moved_and_ended(p)) {
      if ((p.status & STATUS_DAMAGED) == 0) p.status &= ~STATUS_REVERSAL;
      return;
    }
    // With nothing started, the turn and the final guard check follow, in that order.
    if (turn_check(p) != 0 || guard_check(p, 0) != 0)
      if ((p.status & STATUS_DAMAGED) == 0) p.status &= ~STATUS_REVERSAL;
  }

  // ---- The act and the upkeep ----
  [[gnu::noinline]] void chain_flag(plain_player& p) {
    // Act numbers in the order of the chain table's 16 flags; the flag at the index of the current
    // actno becomes chainflags, and an unlisted act gives 0.
    static constexpr uint16_t kChainActs[] = {24, 62, 25, 26, 27, 28, 65, 29, 30, 64, 31, 32, 33, 34, 35, 36};
    const auto& flags = t.chain_flags[p.side];
    int32_t f = 0;
    for (uint32_t k = 0; k < std::size(kChainActs); ++k)
      if (kChainActs[k] == p.actno) f = flags[k];
    p.chainflags = f;
    if (p.idno == 7) strayed(__LINE__);
  }
  [[gnu::noinline]] void homing(plain_player& p) {
    // dx is the other's x minus this fighter's x, in EE single precision; chase is dropped when dx
    // is positive with homingfacing 0 or negative with homingfacing 1.
    const ee_f32 dx = ee_fpu_cvt_s_w(other(p).posx - p.posx);
    const ee_f32 zero{0};
    if ((p.homingfacing == 0 && dx > zero) || (p.homingfacing == 1 && dx < zero)) p.chase = 0;
    if (p.chase > 0 && p.hitstop == 0) strayed(__LINE__);
  }
  [[gnu::noinline]] static void just_guard(plain_player& p) {
    const bool back = (p.held & KEY_BACK) != 0;
    // Letting go of back resets jguard; jguard_lock counts down to 0 and stays there.
    if (!back) p.jguard = 0;
    else strayed(__LINE__);
    if (p.jguard_lock != 0) --p.jguard_lock;
  }
  // Called only on odd fields. Each nonzero timer drops by one, and DRAW_SEALED is set if any was
  // nonzero at the start of the call; for example nojump 1 becomes 0 with the seal still shown,
  // and the seal goes on the next odd field.
  [[gnu::noinline]] static void odd_timers(plain_player& p) {
    bool sealed = false;
    for (uint8_t* f : {&p.halfdamage, &p.dmgup, &p.nojump, &p.nocommand}) {
      if (*f == 0) continue;
      --*f;
      sealed = true;
    }
    p.drawflags = sealed ? p.drawflags | DRAW_SEALED : p.drawflags & ~DRAW_SEALED;
    if (p.poison != 0) --p.poison;
    p.drawflags = p.poison != 0 ? p.drawflags | DRAW_DRAINED : p.drawflags & ~DRAW_DRAINED;
    if (p.fxtime != 0) strayed(__LINE__);
  }
  [[gnu::noinline]] static void sl_install(plain_player& p) {
    // The timer is zeroed at no vitality, and otherwise counts down but stops at 1; for example 3,
    // 2, 1, 1. So DRAW_SL_INSTALL stays set while the timer is at least 1.
    if (p.vital == 0) p.chr_timer = 0;
    if (p.chr_timer > 1) --p.chr_timer;
    p.drawflags = p.chr_timer >= 1 ? p.drawflags | DRAW_SL_INSTALL : p.drawflags & ~DRAW_SL_INSTALL;
  }
  void main_step(plain_player& p) {
    // The chain flag is taken from the actno as it stands before the act runs.
    chain_flag(p);
    // The act runs through the host table indexed by actno, just as the pass calls through its act
    // table.
    acts[p.actno](p);
    homing(p);
    guard_stance(p, GUARD_ST_STANCE);
    if (p.faint >= 1) strayed(__LINE__);
    just_guard(p);
    if (int8_t(p.jguardmark) >= 1) --p.jguardmark;
    else p.drawflags &= ~DRAW_JUST_GUARD;
    // The per-field timers advance only outside hit stop.
    if (p.hitstop == 0) {
      p.status &= ~STATUS_FORCE_STOP;
      ++p.acttime;
      if (p.tpenalty != 0) --p.tpenalty;
      if (p.retreat != 0) --p.retreat;
    }
    if (p.attackflags & ATTACK_GUARD_STANCE) strayed(__LINE__);
    if (!fighting()) strayed(__LINE__);
    if (p.hitstop == 0) {
      if ((p.status & STATUS_LOCKED) == 0) {
        // Without a lock, the down wait counts down to 0, and CHECK_RECOVERY is set exactly while
        // it reads 0.
        int16_t wait = p.downtime;
        if (wait > 0) p.downtime = --wait;
        p.cancelflags = wait == 0 ? p.cancelflags | CHECK_RECOVERY : p.cancelflags & ~CHECK_RECOVERY;
      }
      if (p.downkind != 0) --p.downkind;
    }
    if (counter & 1) odd_timers(p);
    if (p.drawflags & DRAW_FADE_COLOUR) strayed(__LINE__);
    p.highlight = 0;
    uint32_t status = p.status;
    // Later tests override earlier ones, so reversal (10) wins over guarding (6), which wins over
    // damaged (7); the guard then counts down outside hit stop.
    if (status & STATUS_DAMAGED) p.throwguard = 7;
    if (status & STATUS_GUARDING) p.throwguard = 6;
    if (status & STATUS_REVERSAL) p.throwguard = 10;
    if (p.hitstop == 0 && p.throwguard > 0) --p.throwguard;
    if (status & STATUS_DAMAGED) strayed(__LINE__);
    p.damagetime = 0;
    p.downflags = uint16_t(p.downflags & ~0x400);
    if (p.invincible != 0) strayed(__LINE__);
    // The status is changed in a local copy and stored once: the no-hit bit is dropped, and
    // reversal adds the win bit.
    status &= ~STATUS_NO_HIT;
    if (status & STATUS_REVERSAL) status |= STATUS_WIN;
    p.status = status;
    if (p.atkwindow > 0) --p.atkwindow;
    if (p.nobackstep != 0) --p.nobackstep;
    if (p.pushtime != 0) strayed(__LINE__);
    if (p.poison != 0) strayed(__LINE__);
    // Only idno 1 runs the install timer.
    if (p.idno == 1) sl_install(p);
    plain_hamon(p);
  }

  // ---- The animation with its commands ----
  [[gnu::noinline]] void anime(plain_player& p) {
    // A due frame loads its duration, image and cell, runs its commands (mark on frame 0, unmark
    // later, then the level), and advances frame to the next index.
    if (p.due) {
      p.posbyenemy = 0;
      p.frameduration = brc_bench::kLoopFrames[p.frame][0];
      p.imageno = brc_bench::kLoopFrames[p.frame][1];
      p.cellno = cells[p.imageno];
      p.frametime = 0;
      commands[p.frame == 0 ? 0 : 1](p, kMarkBit);
      commands[2](p, kLevels[p.frame]);
      p.frame = uint8_t((p.frame + 1) % brc_bench::kLoopFrames.size());
      p.due = false;
    }
    // Once frametime reaches the frame's duration, the next call starts a new frame; a frame index
    // of 0 at this point means the last frame just ran out.
    if (++p.frametime >= p.frameduration) {
      p.due = true;
      if (p.frame == 0) {  // the last frame ran out: the loop restarts the header's words
        p.animeflags = 0;
        p.animeparam = 0;
        p.atklevel = 0;
      }
    }
  }

  // ---- Movement, bounds, tension ----
  [[gnu::noinline]] static void inertia(plain_player& p) {
    int32_t v = p.inertia;
    // Inertia pointing against the walking speed is dropped first; for example xspeed 300 with
    // inertia -50 gives 0.
    if ((p.xspeed > 0 && v <= 0) || (p.xspeed < 0 && v >= 0)) p.inertia = v = 0;
    if (!airborne(p)) {
      if (p.jumpflags & JUMP_FREEZE_X) return;
      if (p.inertiaflags & INERTIA_SKIP_ONE) strayed(__LINE__);
      // On the ground inertia decays before it is applied: by a tenth, or a fifth when strong. For
      // example 1000 becomes 900, which moves posx by 900.
      v -= v / ((p.inertiaflags & INERTIA_STRONG) ? 5 : 10);
      p.inertialevel = 0;
    }
    p.posx += v;
    // What is left within ±49 is dropped; for example 50 decays to 45 and is then cleared.
    if (v >= -49 && v <= 49) v = 0;
    p.inertia = v;
  }
  [[gnu::noinline]] static void world(plain_player& p) {
    // The edge bit is cleared each call, and posy is held between WORLD_CEILING and 0.
    p.status &= ~STATUS_EDGE;
    if (p.posx <= -WORLD_EDGE || p.posx >= WORLD_EDGE) strayed(__LINE__);
    if (p.posy > 0) p.posy = 0;
    if (p.posy <= WORLD_CEILING) p.posy = WORLD_CEILING;
  }
  [[gnu::noinline]] void screen(plain_player& p) const {
    // Bit 0x2000 is cleared each call; the screen bounds are the screen's left and width with
    // SCREEN_MARGIN taken off each side.
    p.status &= ~0x2000u;
    const int32_t left = t.screen_left + SCREEN_MARGIN;
    const int32_t right = t.screen_left + t.screen_width - SCREEN_MARGIN;
    if (p.posx <= left || p.posx >= right) strayed(__LINE__);
  }
  // The penalty coefficient's balance band, the product in double precision as the game takes it
  // (the soft double on the Core, as the game's arithmetic).
  [[gnu::noinline]] ee_f32 by_balance(ee_f32 v, int16_t balance) const {
    // The first band whose bound is above the balance gives the factor; a balance of 500 or more
    // keeps the default, and a factor of 0 returns v unchanged.
    static constexpr std::pair<int32_t, uint64_t> kBands[] = {
        {-5000, 0x4008000000000000u}, {-3000, 0x4000000000000000u}, {-1500, 0},
        {-500, 0x3FE999999999999Au},  {500, 0x3FE3333333333333u}};
    uint64_t factor = 0x3FD3333333333333u;
    for (const auto& [below, f] : kBands)
      if (balance < below) {
        factor = f;
        break;
      }
    if (factor == 0) return v;
    // v is widened to double, multiplied and narrowed back using the Core's soft double, so the
    // host gets the same rounding as the Core.
    return ee_soft_dptofp(c, ee_soft_dpmul(c, ee_soft_fptodp(c, v), ee_f64{factor}));
  }
  // The passive-play toll: past `late` fields the negative gauge gains, else past `early` the balance
  // loses.
  [[gnu::noinline]] void toll(plain_player& p, int16_t count, int16_t late, int16_t early, int32_t penalty,
                              int16_t late_loss, int16_t early_loss) {
    // Past `late` fields the coefficient is picked by the fighters' distance (bands at 25000 and
    // 50000), scaled by the balance, times the penalty, and added to negative, truncated to an
    // int16.
    if (count > late) {
      const int32_t d = r[0].posx > r[1].posx ? r[0].posx - r[1].posx : r[1].posx - r[0].posx;
      const ee_f32 k = by_balance(ee_f32{d < 25000 ? 0x3F000000u : d < 50000 ? 0x3F800000u : 0x3FC00000u}, p.tbalance);
      const ee_f32 sum = ee_fpu_add(ee_fpu_cvt_s_w(p.negative), ee_fpu_mul(k, ee_fpu_cvt_s_w(penalty)));
      p.negative = int16_t(ee_fpu_cvt_w_s(sum));
      p.tbalance = int16_t(p.tbalance - late_loss);
    } else if (count > early) {
      p.tbalance = int16_t(p.tbalance - early_loss);
    }
  }
  // The passive-play steps. With no damage or guard, negtime grows by one each field, for example
  // field 361 passes early (360) and field 1081 passes late (1080), and it is capped at 1800.
  [[gnu::noinline]] void tension(plain_player& p) {
    if (p.moveflags & 0x1) strayed(__LINE__);  // a tension mark armed
    if (p.tension > 10000) p.tension = 10000;
    if (!fighting()) strayed(__LINE__);
    if ((p.status & (STATUS_DAMAGED | STATUS_GUARDING)) == 0) {
      if (p.itigekimode == 1) strayed(__LINE__);
      const int16_t corner = p.negcount;
      if (p.status & (STATUS_EDGE | 0x2000u)) strayed(__LINE__);
      if (corner > 0) p.negcount = int16_t(corner - 1);
      const int16_t idle = int16_t(p.negtime + 1);
      p.negtime = idle;
      toll(p, idle, 1080, 360, 15, 4, 4);
      p.negtime = p.negtime > 1800 ? int16_t(1800) : p.negtime < 0 ? int16_t(0) : p.negtime;
    }
    if (p.negative > 10000) strayed(__LINE__);
    int16_t balance = p.tbalance;
    // The balance drifts one step toward 0 each field, so after field 360 the toll's 4 less per
    // field plus this drift makes a net change of -3.
    if (balance < 0) ++balance;
    else if (balance > 0) --balance;
    p.tbalance = balance < -10000 ? int16_t(-10000) : balance > 10000 ? int16_t(10000) : balance;
    // negative drains 10 per field and stops at 0; step zeroes it each field anyway.
    const int16_t drained = int16_t(p.negative - 10);
    p.negative = drained < 0 ? int16_t(0) : drained;
    if (p.tension < 0) p.tension = 0;
  }
  [[gnu::noinline]] static void shift(plain_player& p) {
    // The push is taken back once; a slide of at least PUSHBACK_LEAST either way moves the fighter
    // and shrinks by a sixth. For example 600 moves posx by -600 and leaves 500.
    p.posx -= p.pushx;
    p.pushx = 0;
    const int32_t v = p.slidex;
    if (v >= PUSHBACK_LEAST || v <= -PUSHBACK_LEAST) {
      p.posx -= v;
      p.slidex = v + v / -6;
    } else {
      p.slidex = 0;
    }
  }
  [[gnu::noinline]] void push_apart() {
    // l is whichever fighter is further left; each body is its standing extent and its vertical
    // span from -posy up to -posy plus its height.
    const bool swapped = r[1].posx < r[0].posx;
    plain_player& l = swapped ? r[1] : r[0];
    plain_player& rr = swapped ? r[0] : r[1];
    const auto body = [&](const plain_player& p) {
      if (p.status & (STATUS_CROUCH | STATUS_AIRBORNE)) strayed(__LINE__);
      return std::array<int32_t, 3>{t.body[p.idno][0], -p.posy, -p.posy + t.body[p.idno][1]};
    };
    const auto lb = body(l);
    const auto rb = body(rr);
    const int32_t el = l.posx + lb[0];
    const int32_t er = rr.posx - rb[0];
    // The gap is recorded before any early return, so it is updated even when nobody is pushed.
    throw_dist = er - el;
    if (((l.status | rr.status) & (STATUS_LOCKED | 0x10000000u)) != 0) return;
    // Bodies that do not overlap in height, or whose inner edges do not cross, are left alone.
    if (lb[1] > rb[2] || rb[1] > lb[2] || el <= er) return;
    touch |= TOUCH_BODIES;
    if ((l.status & STATUS_EDGE) || (rr.status & STATUS_EDGE)) strayed(__LINE__);
    // Both move so their inner edges meet at the midpoint; for example el -500 and er -1500 give m
    // -1000.
    const int32_t m = (el + er) / 2;
    rr.posx = m + rb[0];
    l.posx = m - lb[0];
  }
  [[gnu::noinline]] static void hit_disp(plain_player& p) {
    if (p.hitdisp != 0 || p.hitdisptime != 0) strayed(__LINE__);
  }

  void step() {
    ++counter;
    for (plain_player& p : r) p.negative = 0;
    const int32_t a = attacker_of(counter);
    if (a >= 0) {
      plain_player& attacker = r[uint32_t(a)];
      plain_player& defender = r[1 - uint32_t(a)];
      attacker.hitflag = int8_t(HIT_RESULT_HIT);
      attacker.animeflags |= kNoHitStop;
      defender.damageflag = HIT_MARK_AIR_CLASS;
      defender.hitby = &attacker;
      defender.hitrec = kHitFlags;
    }
    // Odd fields start with side 1 and even fields with side 0, unless a fresh damage mark puts
    // the defender first.
    uint32_t first = counter & 1;
    if (r[0].damageflag) first = 0;
    else if (r[1].damageflag) first = 1;
    else if ((r[0].status & STATUS_DAMAGED) != 0 || (r[1].status & STATUS_DAMAGED) != 0) strayed(__LINE__);
    const uint32_t order[2] = {first, 1 - first};
    if (t.mode & (GAME_MODE_TRAINING | GAME_MODE_REPLAY | GAME_MODE_GALLERY)) strayed(__LINE__);
    // Both sides take their keys before either one's throws, collision or act runs.
    for (uint32_t s : order) input(r[s]);
    throw_flags = 0;
    throw_flags_of(0);
    throw_flags_of(1);
    command_throw_flags_of(0);
    command_throw_flags_of(1);
    // Each side's collision check comes directly before its own action break, in the field's
    // order.
    for (uint32_t s : order) {
      colli(r[s]);
      action_break(r[s]);
    }
    for (uint32_t s : order) main_step(r[s]);
    for (uint32_t s : order) {
      anime(r[s]);
      if (r[s].stateflags & PLAYER_STATE_EXTRA_ANIME) strayed(__LINE__);
    }
    // Outside hit stop the walking speed and then the inertia move the fighter; the bounds and
    // tension follow for every fighter.
    for (uint32_t s : order) {
      plain_player& p = r[s];
      if (p.hitstop == 0) {
        if ((p.jumpflags & JUMP_FREEZE_X) == 0) p.posx += p.xspeed;
        inertia(p);
        if (p.status & STATUS_JUMP_CONTROL) strayed(__LINE__);
      }
      world(p);
      screen(p);
      tension(p);
    }
    for (uint32_t s : order) {
      plain_player& p = r[s];
      if (p.posbyenemy != 0) strayed(__LINE__);
      if (p.hitstop == 0) shift(p);
    }
    // Pushing apart runs twice, with the bounds checked again between the two runs.
    push_apart();
    for (plain_player& p : r) {
      world(p);
      screen(p);
      hit_disp(p);
    }
    push_apart();
    // touchtime counts fields in a row with a touch and resets on a field without one; as a uint8
    // it wraps after 255.
    for (plain_player& p : r) p.touchtime = touch != 0 ? uint8_t(p.touchtime + 1) : uint8_t(0);
    touch = 0;
  }
};

// The first side whose words differ between the two loops, or -1.
int32_t first_mismatch(Core& c, const plain_field& plain) {
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
    const uint32_t w = fight::player(s);
    const uint32_t pd = fight::data(s);
    const plain_player& p = plain.r[s];
    // Core value against host value, both widened to int64 so signed and unsigned widths compare
    // by value; the printed word index is the position in this list.
    const std::pair<int64_t, int64_t> words[] = {
        {c.ld(w, CharacterWork::posx), p.posx},
        {c.ld(w, CharacterWork::direction), p.direction},
        {c.ld(w, CharacterWork::keydirection), p.keydirection},
        {c.ld(w, CharacterWork::status), p.status},
        {c.ld(w, CharacterWork::attackflags), p.attackflags},
        {c.ld(w, CharacterWork::cancelflags), p.cancelflags},
        {c.ld(w, CharacterWork::guardflags), p.guardflags},
        {c.ld(w, CharacterWork::drawflags), p.drawflags},
        {c.ld(w, CharacterWork::acttime), p.acttime},
        {c.ld(w, CharacterWork::hitcount), p.hitcount},
        {c.ld(w, CharacterWork::actflags), p.actflags},
        {c.ld(w, CharacterWork::atklevel), p.atklevel},
        {c.ld(w, CharacterWork::cellno), p.cellno},
        {c.ld(pd, PlayerData::speed), p.speed},
        {c.ld(pd, PlayerData::chainflags), p.chainflags},
        {c.ld(pd, PlayerData::tbalance), p.tbalance},
        {c.ld(pd, PlayerData::negtime), p.negtime},
        {c.ld(pd, PlayerData::negative), p.negative},
        {c.ld(pd, PlayerData::throwguard), p.throwguard},
        {c.ld(pd, PlayerData::touchtime), p.touchtime},
        {c.ld_u32(core_addr(c, brc_sym_DirectionIndex) + s * 4), p.ring_index},
        {c.ld_u32(core_addr(c, brc_sym_RendaSlot) + s * 4), p.renda_slot},
        {c.ld(brc_sym_g_info, GameInfo::word_6c.at(s)), p.inputs},
    };
    for (uint32_t i = 0; i < std::size(words); ++i)
      if (words[i].first != words[i].second) {
        fprintf(stderr, "side %u word %u: %lld, plain %lld\n", s, i, static_cast<long long>(words[i].first),
                static_cast<long long>(words[i].second));
        // Only the first differing word is printed, and the side it belongs to is returned.
        return int32_t(s);
      }
  }
  return -1;
}

void BM_PlayerField(benchmark::State& state) {
  // The Core side must be built first, since plain_field copies its starting state.
  player_field core;
  plain_field plain(core);
  brc_bench::strayed_line() = 0;
  // Both loops run here; time_fields returns the timings that report_ratios later turns into ratio
  // and ratio_best.
  const brc_bench::versus v = brc_bench::time_fields(state, core, plain);
  // The records after the timed fields and after each field of one more turn of the animation (its
  // commands leave words that the next loop restart clears).
  int32_t mismatch = first_mismatch(core.c, plain);
  // Up to five more untimed fields, stopping at the first mismatch.
  for (uint32_t k = 0; k < 5 && mismatch < 0; ++k) {
    core.step();
    plain.step();
    mismatch = first_mismatch(core.c, plain);
  }
  // A path that reached strayed, or records that disagree, ends the run before any ratio is
  // reported.
  if (!brc_bench::stayed_on_path(state)) return;
  if (!brc_bench::records_agree(state, mismatch)) return;
  brc_bench::report_ratios(state, v);
}
// A fixed kFields iterations, so both loops step exactly 10,000 fields; times use manual timing
// and are shown in microseconds.
BENCHMARK(BM_PlayerField)->UseManualTime()->Iterations(kFields)->Unit(benchmark::kMicrosecond);

}  // namespace

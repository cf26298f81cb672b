// The action break's checks of a battle field where almost nothing matches: both fighters
// (computer sides, characters 2 and 4) through the common and special checks in the action break's
// order, with keys, places, stances and tension that change every field, the characters' special
// tables naming a check that answers 0 and every other function they reach the game's own (the
// dummy test, the turn to the pad's sides, character 2's throw check, both no-cancel checks with
// their instant-kill input), both sides on the computer's neutral move, so the turn, reached only on
// a match, leaves the keys alone. The one match is the instant-kill input (all four buttons): it
// marks the attack flags, which each field's load clears so every field starts alike, and its act
// change ends a hover in the jump flags. Then for each fighter the guard's three attack scans over
// the 50 live works (both fighters and 48 objects, their attacks, sides and places changing every
// field). Beside it, in the same iterations, the same checks and scans over plain host records with
// the same loads and out-of-line direct calls; after timing, the answers and the jump flags must
// agree. Goal: within 3 times the plain loop.
//   BM_ActionChecksField  one field's checks of both fighters
//   ratio       the Core's total time over the plain loop's
//   ratio_best  the fastest Core field over the fastest plain one
//   checks_ratio_best, scans_ratio_best  the same for the checks and for the scans timed apart
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "game/battle/action_checks.h"
#include "game/battle/battle_kit.h"
#include "game/battle/cpu.h"
#include "game/battle/guard.h"
#include "game/battle/anime.h"
#include "game/battle/key_data.h"
#include "game/battle/movement.h"
#include "game/battle/rows/action_checks.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/folders.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace action_checks_bench {

using brc_bench::bench_clock;
using brc_bench::seconds;

constexpr std::array<uint32_t, 5> kMasks = battle_kit::fight::kButtonBits;
constexpr std::array<uint16_t, 2> kIds{2, 4};  // both take the common guard cancel; 2 has a throw check
constexpr uint32_t kObjects = 48;  // with both fighters, 50 live works
constexpr uint32_t kCode = 0x1C0000;

// The characters' special, taunt and respect checks: nothing to offer.
int32_t BenchNothing(Core&, uint32_t) { return 0; }
const core_fn_def kNothing = CORE_FN_AS(CheckFn, BenchNothing, 0);

uint32_t mix(uint32_t sum, int32_t answer) { return sum * 31u + uint32_t(answer); }

// One fighter's input of a field.
struct side_input {
  uint32_t pressed;
  bool airborne;
  int32_t posx, posy, yspeed;
  int16_t tension;
};

// One object's attack of a field.
struct object_input {
  uint32_t status, animeflags;
  int32_t posx;
};

uint32_t hash(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  return v ^ (v >> 16);
}

object_input object_for(uint32_t field, uint32_t i) {
  const uint32_t r = hash(field * 64 + i + 1);
  object_input o{};
  o.status = STATUS_ALIVE | ((r & 1) != 0 ? STATUS_SIDE0 : STATUS_SIDE1) | ((r >> 1 & 7) == 0 ? STATUS_NO_ATTACK : 0u);
  // Half of them in an attack; its type bits and the low bit vary.
  o.animeflags = ((r >> 4 & 1) != 0 ? ANIMEFLAG_TENSION : 0u) | (r >> 5 & 0x1C00) | (r >> 8 & ANIMEFLAG_LOW);
  o.posx = int32_t(r >> 12 & 0x1FFFF) - 65536;
  return o;
}

side_input field_input(uint32_t field, uint32_t s) {
  uint32_t r = (field * 2 + s) * 2654435761u + 0x9E3779B9u;
  r ^= r >> 13;
  r *= 0x5BD1E995u;
  r ^= r >> 15;
  side_input in{};
  in.pressed = r & (kMasks[0] | kMasks[1] | kMasks[2] | kMasks[3]);
  in.airborne = (r >> 4 & 3) == 0;
  in.posx = int32_t(r >> 8 & 0x7FFF) - 16000 + (s == 0 ? -8000 : 8000);
  in.posy = in.airborne ? -4000 - int32_t(r >> 12 & 0x1FFF) : 0;
  in.yspeed = in.airborne ? int32_t(r >> 20 & 0x3FF) - 512 : 0;
  in.tension = int16_t(r >> 16 & 0xFFF);  // below a Rush Cancel's 5,000
  return in;
}

// ---- The Core ----------------------------------------------------------------------------------

struct core_field {
  battle_kit::fight f{kIds[0], kIds[1]};
  Core& c = f.c;

  core_field() {
    f.t.place(brc_sym_AttackMasks);
    f.t.place(brc_sym_NearSlashDistances);
    f.t.place(brc_sym_ItigekiCommands);  // the no-cancel checks' instant-kill records
    for (auto row : {brc_sym_ExciteChecks, brc_sym_RespectChecks, brc_sym_SpecialChecks}) f.t.place(row);
    f.t.register_fn(kNothing, kCode);
    // Every character's no-cancel check at an address of its own, for the module's table.
    uint32_t at = kCode;
    for (const core_fn_def& def : brc_game_lists_gathered().functions)
      if (std::string(def.name).ends_with("_NoCancelAttackCheck")) f.t.register_fn(def, at += 0x40);
    brc_test::write_data(c, brc_data_special_checks);
    for (uint32_t id = 0; id <= CHARACTER_LAST; ++id) {
      c.st(core_addr(c, brc_sym_AttackMasks), AttackMasks::mask.at(id), 0u);
      c.st(core_addr(c, brc_sym_NearSlashDistances), NearSlashDistances::distance.at(id), int16_t(5000));
      for (auto row : {brc_sym_ExciteChecks, brc_sym_RespectChecks, brc_sym_SpecialChecks})
        c.st(core_addr(c, row), CheckTable::check.at(id), kCode);
    }
    f.computer_sides();
    for (uint32_t s = 0; s < 2; ++s) f.cpu(s, CPU_MOVE_NEUTRAL, 0);
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(battle_kit::fight::data(s), PlayerData::nojump, uint8_t(1));
      f.keys(s, KEY_UP);
    }
    for (uint32_t i = 0; i < kObjects; ++i)
      battle_kit::put_kind(c, battle_kit::work(battle_kit::kObjects, i), uint16_t(40 + i % 7), 0, uint8_t(i % 2), STATUS_ALIVE);
  }
  static uint32_t player(uint32_t s) { return battle_kit::fight::player(s); }

  void load(uint32_t s, const side_input& in) {
    const uint32_t w = player(s);
    c.st(w, CharacterWork::status, STATUS_ALIVE | (s == 0 ? STATUS_SIDE0 : STATUS_SIDE1) | (in.airborne ? STATUS_AIRBORNE : 0u));
    c.st(w, CharacterWork::posx, in.posx);
    c.st(w, CharacterWork::posy, in.posy);
    c.st(w, CharacterWork::yspeed, in.yspeed);
    c.st(battle_kit::fight::data(s), PlayerData::tension, in.tension);
    c.st(battle_kit::fight::data(s), PlayerData::jumpflags, uint8_t(0xFF));
    c.st(w, CharacterWork::attackflags, 0u);  // an instant-kill input marks it
    f.keys(s, KEY_UP, in.pressed);
    c.st(w, CharacterWork::direction, uint8_t(s == 0 ? 1 : 0));
    c.st(w, CharacterWork::animeflags, in.airborne ? ANIMEFLAG_TENSION | ANIMEFLAG_TYPE11 : 0u);
  }
  void load_object(uint32_t i, const object_input& o) {
    const uint32_t w = battle_kit::work(battle_kit::kObjects, i);
    c.st(w, CharacterWork::status, o.status);
    c.st(w, CharacterWork::animeflags, o.animeflags);
    c.st(w, CharacterWork::posx, o.posx);
  }

  uint32_t step() {
    uint32_t sum = 0;
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t w = player(s);
      sum = mix(sum, SkyDashCheck(c, w));
      sum = mix(sum, RUSHCANCELCheck(c, w));
      sum = mix(sum, HomingJumpCancelCheck(c, w));
      sum = mix(sum, IsCommandThrow(c, w));
      sum = mix(sum, NoCancelAttackCheck(c, w));
      sum = mix(sum, CmnDustAttackCheck(c, w, ATTACK_FREE));
      sum = mix(sum, GuardSpecialAttackCheck(c, w));
      sum = mix(sum, SpecialAttackCheck(c, w));
      sum = mix(sum, CmnAttackCheck(c, w, ATTACK_FREE));
      sum = mix(sum, HomingJumpCancelCheck(c, w));
      if (c.ld(w, CharacterWork::status) & STATUS_AIRBORNE) sum = mix(sum, SkyJumpCheck(c, w));
      else sum = mix(sum, JumpCheck(c, w));
      sum = mix(sum, StandCheck(c, w));
      sum = mix(sum, DashCheck(c, w));
      sum = mix(sum, ForwardWalkCheck(c, w));
      sum = mix(sum, SitForwardWalkCheck(c, w));
      sum = mix(sum, BackStepCheck(c, w));
      sum = mix(sum, BackWalkCheck(c, w));
      sum = mix(sum, SitBackWalkCheck(c, w));
      sum = mix(sum, SitCheck(c, w));
    }
    return sum;
  }
  uint32_t scans() {
    uint32_t sum = 0;
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t w = player(s);
      sum = mix(sum, GetOtherAttackFlag(c, w));
      sum = mix(sum, GetOtherAttackFlagNoDist(c, w));
      sum = mix(sum, GetOtherAttackGFlag(c, w));
    }
    return sum;
  }
  uint32_t jumpflags() const {
    return uint32_t(c.ld(battle_kit::fight::data(0), PlayerData::jumpflags)) << 8 |
           c.ld(battle_kit::fight::data(1), PlayerData::jumpflags);
  }
};

// ---- The plain loop ----------------------------------------------------------------------------

struct plain_side {
  uint16_t idno;
  uint8_t side;
  uint8_t direction;
  uint32_t animeflags;
  uint32_t status;
  int32_t posx, posy, yspeed;
  uint32_t attackflags;
  uint8_t hitstop;
  int16_t tension;
  uint8_t nobackstep, nojump, nocommand, itigekimode, cpu, jumpflags;
  int8_t airjumps, airactions;
  uint32_t held, pressed;
  std::array<uint32_t, 5> keymask;
  int32_t move;
};

struct plain_tables {
  std::array<uint32_t, 19> attack_mask{};
  std::array<int16_t, 19> near{};
  uint32_t mode = battle_kit::fight::kMode;
  int32_t referee = 2;
  std::array<uint8_t, 2> kind{};  // the sides' character kinds
};

// The computer flag, the functions the Core's checks reach, and the characters' checks.
[[gnu::noinline]] int32_t plain_cpu_flag(const plain_side& s) { return s.cpu != 0 ? s.move : 0; }
// The dummy test: outside training every fighter moves as it likes (the field is never training).
[[gnu::noinline]] int32_t plain_deku(const plain_tables& t, const plain_side&) {
  return (t.mode & GAME_MODE_TRAINING) == 0 ? 1 : 0;
}
[[gnu::noinline]] int32_t plain_nothing(const plain_side&) { return 0; }

[[gnu::noinline]] uint32_t plain_button(const plain_side& s, uint32_t word, uint32_t b) { return word & s.keymask[b]; }
[[gnu::noinline]] int32_t plain_tension(const plain_side& s) { return s.itigekimode != 0 ? 0 : s.tension; }
[[gnu::noinline]] bool plain_pair(const plain_side& s, uint32_t a, uint32_t b) {
  return plain_button(s, s.pressed, a) != 0 && plain_button(s, s.pressed, b) != 0;
}
[[gnu::noinline]] int32_t plain_douji(const plain_side& s, int32_t need) {
  int32_t n = 0;
  for (uint32_t b = 0; b < 4; ++b) n += plain_button(s, s.pressed, b) != 0 ? 1 : 0;
  return n >= need ? 1 : 0;
}
[[gnu::noinline]] bool plain_airborne(const plain_side& s) { return (s.status & STATUS_AIRBORNE) != 0; }

struct plain_object {
  uint32_t status, animeflags;
  int32_t posx;
};

struct plain_field {
  std::array<plain_side, 2> side{};
  std::array<plain_object, kObjects> objects{};
  plain_tables tables;

  plain_field() {
    for (uint32_t s = 0; s < 2; ++s) {
      plain_side& p = side[s];
      p.idno = kIds[s];
      p.side = uint8_t(s);
      p.keymask = kMasks;
      p.nojump = 1;
      p.cpu = 1;
      p.move = CPU_MOVE_NEUTRAL;
      p.held = KEY_UP;
    }
    tables.near.fill(5000);
  }
  void load(uint32_t s, const side_input& in) {
    plain_side& p = side[s];
    p.status = STATUS_ALIVE | (s == 0 ? STATUS_SIDE0 : STATUS_SIDE1) | (in.airborne ? STATUS_AIRBORNE : 0u);
    p.posx = in.posx;
    p.posy = in.posy;
    p.yspeed = in.yspeed;
    p.tension = in.tension;
    p.jumpflags = 0xFF;
    p.attackflags = 0;
    p.pressed = in.pressed;
    p.direction = uint8_t(s == 0 ? 1 : 0);
    p.animeflags = in.airborne ? ANIMEFLAG_TENSION | ANIMEFLAG_TYPE11 : 0u;
  }
  void load_object(uint32_t i, const object_input& o) { objects[i] = {o.status, o.animeflags, o.posx}; }
  // The guard's scan: one record's attack bits as seen from a fighter.
  [[gnu::noinline]] static int32_t visit(const plain_side& s, uint32_t status, uint32_t flags, int32_t ox, bool bounded,
                                         int32_t far, bool skip_spent) {
    if ((status & STATUS_ALIVE) == 0) return 0;
    if (skip_spent && (status & STATUS_NO_ATTACK) != 0) return 0;
    if ((flags & ANIMEFLAG_TENSION) == 0) return 0;
    const uint32_t own = s.status & STATUS_SIDES;
    if (own != STATUS_SIDES && (own & status & STATUS_SIDES) != 0) return 0;
    const int32_t d = s.direction == 1 ? ox - s.posx : s.posx - ox;
    if (d < SCAN_BEHIND || (bounded && d > far)) return 0;
    int32_t found = int32_t((flags >> 10) & 0x6);
    if ((flags & ANIMEFLAG_TYPE10) != 0) found |= (flags & ANIMEFLAG_LOW) != 0 ? SCAN_TYPE10 | SCAN_LOW : SCAN_TYPE10;
    return found;
  }
  [[gnu::noinline]] int32_t scan(const plain_side& s, bool bounded, int32_t far, bool skip_spent) const {
    int32_t found = 0;
    for (const plain_side& p : side)
      if (&p != &s) found |= visit(s, p.status, p.animeflags, p.posx, bounded, far, skip_spent);
    for (const plain_object& o : objects) found |= visit(s, o.status, o.animeflags, o.posx, bounded, far, skip_spent);
    return found;
  }
  [[gnu::noinline]] int32_t sky_dash(plain_side& s) {
    if ((tables.mode & GAME_MODE_REPLAY) != 0) return 0;
    if (s.idno == 6) return 0;
    if (s.airactions <= 0) return 0;
    return 1;
  }
  [[gnu::noinline]] int32_t rush(plain_side& s) {
    if (s.nocommand != 0 || tables.referee != 2) return 0;
    if (plain_tension(s) < RUSH_CANCEL_TENSION || plain_douji(s, 3) == 0) return 0;
    return 1;
  }
  [[gnu::noinline]] int32_t homing(plain_side& s) {
    if (s.nojump != 0) return 0;
    return 1;
  }
  // Character 2's command-throw input belongs to its EX kind alone; the field plays the plain kind,
  // so the load of the kind answers it (the motion behind it is not modelled).
  [[gnu::noinline]] bool throw_input(const plain_side& s) const { return (tables.kind[s.side] & KIND_EX) != 0; }
  [[gnu::noinline]] int32_t command_throw(plain_side& s) {
    if (s.nocommand != 0) return 0;
    return s.idno == 2 && throw_input(s) ? 2 : 0;
  }
  // The instant-kill input: out of the kill mode (the field's), all four buttons at once mark the
  // super used and take the mode's act, whose act change ends a hover.
  [[gnu::noinline]] static int32_t itigeki(plain_side& s) {
    if (s.itigekimode > 1) return 0;
    if (plain_douji(s, 4) == 0) return 0;
    if ((s.attackflags & ATTACK_SUPER_TOO_USED) != 0) return 1;
    s.attackflags |= ATTACK_SUPER_USED;
    if (s.hitstop == 0) s.jumpflags &= uint8_t(~JUMP_HOVER);
    return 1;
  }
  // Characters 2's and 4's no-cancel checks: on the ground, the instant kill, then 2's missed throw.
  [[gnu::noinline]] int32_t char_no_cancel(plain_side& s) {
    if (plain_airborne(s)) return 0;
    if (itigeki(s) != 0) return 1;
    return s.idno == 2 && throw_input(s) ? 1 : 0;
  }
  [[gnu::noinline]] int32_t no_cancel(plain_side& s) {
    if (s.nocommand == 0 && char_no_cancel(s) != 0) return 1;
    if (plain_airborne(s) || plain_button(s, s.pressed, 4) == 0) return 0;
    return 1;
  }
  [[gnu::noinline]] int32_t dust(plain_side& s) {
    if (plain_airborne(s)) return 0;
    const uint32_t m = tables.attack_mask[s.idno];
    if (s.held & KEY_DOWN) return plain_pair(s, 2, 3) && (m & 0x200) != 0 ? 1 : 0;
    return plain_pair(s, 2, 3) && (m & 0x40000) != 0 ? 1 : 0;
  }
  [[gnu::noinline]] int32_t guard_cancel(plain_side& s) {
    if (s.nocommand != 0 || s.idno < 1 || s.idno > 18) return 0;
    if (s.nocommand != 0 || plain_tension(s) < GUARD_CANCEL_TENSION || plain_airborne(s)) return 0;
    return plain_douji(s, 2);
  }
  [[gnu::noinline]] int32_t special(plain_side& s) {
    if (s.nocommand == 0 && plain_nothing(s) != 0) return 1;
    if (plain_airborne(s) || plain_button(s, s.pressed, 4) == 0) return 0;
    return 1;
  }
  // The attack lists: each entry's button, then the mask bit.
  [[gnu::noinline]] int32_t attack(plain_side& s) {
    static constexpr uint32_t kAir[] = {0, 1, 1, 1, 2, 3, 3};
    static constexpr uint32_t kDown[] = {0, 1, 1, 2, 3};
    static constexpr uint32_t kStand[] = {0, 0, 1, 1};
    static constexpr uint32_t kHigh[] = {3, 3};
    const uint32_t m = tables.attack_mask[s.idno];
    int32_t hits = 0;
    if (plain_airborne(s))
      for (uint32_t b : kAir) hits += plain_button(s, s.pressed, b) != 0 && m != 0 ? 1 : 0;
    if (s.held & KEY_DOWN) {
      for (uint32_t b : kDown) hits += plain_button(s, s.pressed, b) != 0 && m != 0 ? 1 : 0;
      return hits;
    }
    for (uint32_t b : kStand) hits += plain_button(s, s.pressed, b) != 0 && m != 0 ? 1 : 0;
    if (plain_button(s, s.pressed, 2) != 0) {
      const int32_t d = side[0].posx - side[1].posx;
      hits += (d < 0 ? -d : d) < tables.near[s.idno] && m != 0 ? 1 : 0;
    }
    for (uint32_t b : kHigh) hits += plain_button(s, s.pressed, b) != 0 && m != 0 ? 1 : 0;
    return hits;
  }
  [[gnu::noinline]] int32_t jump(plain_side& s) {
    s.jumpflags &= uint8_t(~JUMP_FLAGS_LOW);
    if ((tables.mode & GAME_MODE_REPLAY) != 0 || s.nojump != 0) return 0;
    return 1;
  }
  [[gnu::noinline]] int32_t sky_jump(plain_side& s) {
    if (s.airjumps < 1 || s.nojump != 0) return 0;
    return 1;
  }
  [[gnu::noinline]] int32_t stand(plain_side& s) {
    const uint32_t stops = plain_deku(tables, s) != 0 ? 0xF000u : 0x5000u;
    return (s.held & stops) != 0 ? 0 : 1;
  }
  [[gnu::noinline]] int32_t dash(plain_side& s) {
    if ((tables.mode & GAME_MODE_REPLAY) != 0 || s.idno == 6) return 0;
    return s.move == CPU_MOVE_DASH ? 1 : 0;
  }
  [[gnu::noinline]] int32_t forward_walk(plain_side& s) {
    if (s.cpu != 0 && s.move != 0 && s.move != 2) return 0;
    const uint32_t keys = plain_cpu_flag(s) != 0 ? s.held : 0;
    return (keys & (KEY_FORWARD | KEY_DOWN)) == KEY_FORWARD ? 1 : 0;
  }
  [[gnu::noinline]] int32_t sit_forward(plain_side& s) { return s.idno == 10 ? 1 : 0; }
  [[gnu::noinline]] int32_t back_step(plain_side& s) {
    if (s.nobackstep != 0) return 0;
    return s.move == CPU_MOVE_BACK_STEP ? 1 : 0;
  }
  [[gnu::noinline]] int32_t back_walk(plain_side& s) {
    const int32_t flag = plain_cpu_flag(s);
    const uint32_t keys = (flag != 0 ? s.held : 0) & 0xFF00;
    if (plain_deku(tables, s) == 0 || (flag != 0 && flag != 3)) return 0;
    return (keys & (KEY_BACK | KEY_DOWN)) == KEY_BACK ? 1 : 0;
  }
  [[gnu::noinline]] int32_t sit_back(plain_side& s) {
    if (plain_deku(tables, s) == 0) return 0;
    return s.idno == 10 ? 1 : 0;
  }
  [[gnu::noinline]] int32_t sit(plain_side& s) { return (s.held & KEY_DOWN) != 0 ? 1 : 0; }

  uint32_t step() {
    uint32_t sum = 0;
    for (plain_side& s : side) {
      sum = mix(sum, sky_dash(s));
      sum = mix(sum, rush(s));
      sum = mix(sum, homing(s));
      sum = mix(sum, command_throw(s));
      sum = mix(sum, no_cancel(s));
      sum = mix(sum, dust(s));
      sum = mix(sum, guard_cancel(s));
      sum = mix(sum, special(s));
      sum = mix(sum, attack(s));
      sum = mix(sum, homing(s));
      sum = mix(sum, plain_airborne(s) ? sky_jump(s) : jump(s));
      sum = mix(sum, stand(s));
      sum = mix(sum, dash(s));
      sum = mix(sum, forward_walk(s));
      sum = mix(sum, sit_forward(s));
      sum = mix(sum, back_step(s));
      sum = mix(sum, back_walk(s));
      sum = mix(sum, sit_back(s));
      sum = mix(sum, sit(s));
    }
    return sum;
  }
  uint32_t scans() {
    uint32_t sum = 0;
    for (const plain_side& s : side) {
      sum = mix(sum, scan(s, true, SCAN_FAR, true));
      sum = mix(sum, scan(s, false, 0, true));
      sum = mix(sum, scan(s, true, SCAN_FAR_G, false));
    }
    return sum;
  }
  uint32_t jumpflags() const { return uint32_t(side[0].jumpflags) << 8 | side[1].jumpflags; }
};

void BM_ActionChecksField(benchmark::State& state) {
  core_field core;
  plain_field plain;
  brc_bench::versus v, checks, scans;
  uint32_t field = 0, core_sum = 0, plain_sum = 0, found = 0;
  for (auto _ : state) {
    for (uint32_t s = 0; s < 2; ++s) {
      const side_input in = field_input(field, s);
      core.load(s, in);
      plain.load(s, in);
    }
    for (uint32_t i = 0; i < kObjects; ++i) {
      const object_input o = object_for(field, i);
      core.load_object(i, o);
      plain.load_object(i, o);
    }
    const auto t0 = bench_clock::now();
    const uint32_t a = mix(core.step(), int32_t(core.scans()));
    const auto t1 = bench_clock::now();
    const uint32_t b = mix(plain.step(), int32_t(plain.scans()));
    benchmark::DoNotOptimize(b);
    const auto t2 = bench_clock::now();
    v.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
    // The two halves apart, in the same order.
    const auto t3 = bench_clock::now();
    benchmark::DoNotOptimize(core.step());
    const auto t4 = bench_clock::now();
    benchmark::DoNotOptimize(plain.step());
    const auto t5 = bench_clock::now();
    benchmark::DoNotOptimize(core.scans());
    const auto t6 = bench_clock::now();
    benchmark::DoNotOptimize(plain.scans());
    const auto t7 = bench_clock::now();
    checks.add(seconds(t3, t4), seconds(t4, t5));
    scans.add(seconds(t5, t6), seconds(t6, t7));
    found += GetOtherAttackFlag(core.c, core_field::player(0)) != 0 ? 1 : 0;
    core_sum = mix(core_sum * 7 + a, int32_t(core.jumpflags()));
    plain_sum = mix(plain_sum * 7 + b, int32_t(plain.jumpflags()));
    ++field;
  }
  if (core_sum != plain_sum) {
    state.SkipWithError("the Core's answers differ from the plain loop's");
    return;
  }
  if (found == 0) {
    state.SkipWithError("the scans never found an attack: they test nothing");
    return;
  }
  state.counters["ratio"] = v.ratio();
  state.counters["ratio_best"] = v.ratio_best();
  state.counters["checks_ratio_best"] = checks.ratio_best();
  state.counters["scans_ratio_best"] = scans.ratio_best();
  state.counters["scan_found_share"] = double(found) / double(field);
}
BENCHMARK(BM_ActionChecksField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace action_checks_bench

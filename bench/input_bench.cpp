// The input tests and the fighters' movement of a battle field: for both sides, every named motion
// test and the other command tables (31 walks of the direction ring), both double taps, and 25 button
// tests, over rings cut from a long mixed stick history (motions, charges, taps, idle drift) and key
// words, hold counters and press histories that change every field (one side in four fields is the
// computer's); then both fighters' ground inertia, the jump step of an airborne fighter, both
// fighters' world and screen bounds and
// the push-apart of their bodies (one of them with a push box in its collision list), from places,
// speeds and stances that change every field. Beside it, in the same iterations, the same algorithm
// over plain host arrays with the same loads, stores and direct calls; after timing, the two answer
// checksums and the fighters' places, speeds, stances and throw distance must agree. Goal: within 3
// times the plain loop.
//   BM_InputField  one field's tests of both sides
//   ratio       the Core's total time over the plain loop's
//   ratio_best  the fastest Core field over the fastest plain one
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "bench/bench_util.h"
#include "game/battle/battle_kit.h"
#include "game/battle/bounds.h"
#include "game/battle/buttons.h"
#include "game/battle/gcl.h"
#include "game/battle/commands.h"
#include "game/battle/cpu.h"
#include "game/battle/movement.h"
#include "game/records/battle.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/commands.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/round.h"
#include "game/battle/round.h"
#include "game/battle/throws.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace input_bench {

using brc_bench::bench_clock;
using brc_bench::seconds;

// One command step: the low byte of flags is the class that plain_class tests (0 to 14) or
// CMD_END, and the CMD_INCLUSIVE and CMD_HOLD bits choose how plain_command walks the ring. The
// window is a budget that the counts of the walked entries are charged against.
struct step_def {
  uint16_t flags;
  int16_t window;
};
// One direction ring slot: a stick code and the number of fields it stayed. make_history caps the
// count at 255.
struct entry {
  uint8_t code, count;
};

// Short names for the two step bits, used by kShapes and by plain_command's tests on flags.
constexpr uint16_t I = CMD_INCLUSIVE, H = CMD_HOLD;

// Command tables by shape, newest step first; a table keeps as many steps as its row has room for.
const std::vector<std::vector<step_def>> kShapes = {
    {{6, 8}, {5, 8}, {4, 8}},                          // quarter circle forward
    {{5, 8}, {4, 8}, {6, 8}},                          // forward, down, down-forward
    {{2, 8}, {3, 8}, {4, 8}},                          // quarter circle back
    {{6 | I, 10}, {13 | H, 40}},                       // back charge, forward
    {{11 | I, 10}, {10 | H, 40}},                      // down charge, up
    {{4, 8}, {1, 8}, {4, 8}},                          // down, down
    {{6, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}},          // half circle
    {{14, 6}, {12 | I, 12}, {4, 8}, {2, 10}, {6, 12}},  // a long one that searches
};

using Named = int32_t (*)(Core&, uint32_t);
// Pairs a Core test with what a computer side answers. plain_named tries cpu_keys first, then a
// nonzero number, and only then the command table.
struct named_test {
  Named test;
  uint8_t number;  // the computer's command number, 0 for a test without one
  bool cpu_keys;   // IsStdRight, IsSitRight: a computer side answers from its held keys
};
const named_test kNamed[] = {
    {IsHadou, 1, false},         {IsSyoryu, 2, false},          {IsTatsumaki, 3, false},
    {IsHadoux2, 4, false},       {IsTatsumakix2, 6, false},     {IsGyakuSyoryu, 7, false},
    {IsYoga, 8, false},          {IsGyakuYoga, 9, false},       {IsYogax2, 10, false},
    {IsGyakuYogax2, 11, false},  {IsFireWheel, 12, false},      {IsGeiza, 14, false},
    {IsLeftTAMERight, 15, false}, {IsLeftRight, 15, false},     {IsLeftTAMERight45, 15, false},
    {IsLeftTAMERight60, 15, false}, {IsDownTAMEUp, 16, false},  {IsDownTAMEUp45, 16, false},
    {IsDownTAMEUp60, 16, false}, {IsSitaSita, 17, false},       {IsSita, 17, false},
    {IsKaen, 18, false},         {IsGRAY, 19, false},           {IsHard1, 20, false},
    {IsGyakuHaouSyoko, 21, false}, {IsKRK, 24, false},          {IsStdRight, 0, true},
    {IsSitRight, 0, true},       {IsStdLeft, 0, false},         {IsGCancel, 0, false},
    {IsHighJump, 0, false},
};
// The same count sizes table_rows' array and make_tables' output. Index i in all three means the
// same test.
constexpr uint32_t kNamedCount = sizeof kNamed / sizeof kNamed[0];

// The rows of the tables above, in the same order.
std::array<uint32_t, kNamedCount> table_rows(const Core& c) {
  // Must list the rows in kNamed's order, because make_tables, the core_field constructor and
  // plain_field::inputs all pair tables[i] with kNamed[i].
  return {core_addr(c, brc_sym_CmdTb_Hadou),           core_addr(c, brc_sym_CmdTb_Syoryu),
          core_addr(c, brc_sym_CmdTb_Tatsumaki),       core_addr(c, brc_sym_CmdTb_Hadoux2),
          core_addr(c, brc_sym_CmdTb_Tatsumakix2),     core_addr(c, brc_sym_CmdTb_GyakuSyoryu),
          core_addr(c, brc_sym_CmdTb_Yoga),            core_addr(c, brc_sym_CmdTb_GyakuYoga),
          core_addr(c, brc_sym_CmdTb_Yogax2),          core_addr(c, brc_sym_CmdTb_GyakuYogax2),
          core_addr(c, brc_sym_CmdTb_FireWheel),       core_addr(c, brc_sym_CmdTb_Geiza),
          core_addr(c, brc_sym_CmdTb_LeftTAMERight),   core_addr(c, brc_sym_CmdTb_LeftRight),
          core_addr(c, brc_sym_CmdTb_LeftTAMERight45), core_addr(c, brc_sym_CmdTb_LeftTAMERight60),
          core_addr(c, brc_sym_CmdTb_DownTAMEUp),      core_addr(c, brc_sym_CmdTb_DownTAMEUp45),
          core_addr(c, brc_sym_CmdTb_DownTAMEUp60),    core_addr(c, brc_sym_CmdTb_SitaSita),
          core_addr(c, brc_sym_CmdTb_Sita),            core_addr(c, brc_sym_CmdTb_Kaen),
          core_addr(c, brc_sym_CmdTb_GRAY),            core_addr(c, brc_sym_CmdTb_Hard1),
          core_addr(c, brc_sym_CmdTb_GyakuHaouSyoko),  core_addr(c, brc_sym_CmdTb_KRK),
          core_addr(c, brc_sym_CmdTb_StdRight),        core_addr(c, brc_sym_CmdTb_SitRight),
          core_addr(c, brc_sym_CmdTb_StdLeft),         core_addr(c, brc_sym_CmdTb_GCancel),
          core_addr(c, brc_sym_CmdTb_HighJump)};
}

// Table i: shape i mod 8, cut to the room between its row and the next (the end step included).
std::vector<std::vector<step_def>> make_tables(const std::array<uint32_t, kNamedCount>& rows) {
  // One table per named test. kShapes has 8 shapes, so test 13 gets shape 5 (13 mod 8).
  std::vector<std::vector<step_def>> out;
  for (uint32_t i = 0; i < kNamedCount; ++i) {
    // A row with no row above it keeps 8 bytes of room.
    uint32_t room = 8;  // the last row's
    uint32_t nearest = 0;
    // Finds the distance to the closest row at a higher address. Rows at the same address are
    // skipped by the strict greater-than test.
    for (uint32_t r : rows)
      if (r > rows[i] && (nearest == 0 || r - rows[i] < nearest)) nearest = r - rows[i];
    if (nearest != 0) room = nearest;
    std::vector<step_def> t = kShapes[i % kShapes.size()];
    // The code assumes 4 bytes per step, and the minus one keeps a slot for the CMD_END that the
    // core_field constructor writes. With 16 bytes of room, 3 steps fit, so the five-step half
    // circle keeps its newest 3. With 8 bytes, only 1 step fits.
    const uint32_t fits = room / 4 - 1;
    if (t.size() > fits) t.resize(fits);
    out.push_back(t);
  }
  return out;
}

// A small deterministic generator.
struct lcg {
  // The generator state. It wraps modulo 2^32, and a given seed always yields the same sequence.
  uint32_t s;
  uint32_t next() {
    s = s * 1103515245u + 12345u;
    // Returns only the upper 24 bits, dropping the weakest low bits of the state.
    return s >> 8;
  }
};

// A long stick history, oldest first, as the key-data save would leave it (a new entry on each
// change of code, counts up to 255).
std::vector<entry> make_history() {
  // Motion pieces written oldest first, in the same code values as the ring. plain_flip mirrors
  // them for a side whose facing is 0.
  const std::vector<std::vector<entry>> fragments = {
      {{0x21, 3}, {0x11, 2}, {0x10, 1}},             // quarter circle to the right
      {{0x21, 3}, {0x01, 2}, {0x00, 1}},             // and to the left
      {{0x10, 2}, {0x21, 2}, {0x11, 1}},             // right, down, down-right
      {{0x00, 48}, {0x10, 1}},                       // charge
      {{0x21, 50}, {0x22, 1}},                       // down charge, up
      {{0x10, 1}, {0x20, 3}, {0x10, 1}},             // dash
      {{0x00, 1}, {0x20, 2}, {0x00, 1}},             // back step
      {{0x10, 2}, {0x11, 2}, {0x21, 2}, {0x01, 2}, {0x00, 2}},  // half circle
      {{0x20, 6}},
  };
  // A fixed seed, so every run and both sides cut their rings from the same history.
  lcg r{7};
  std::vector<entry> h;
  // Merges a repeated code into the previous entry, as a key save keeps one entry per change. Two
  // charges in a row, 48 and 48, become one entry of 96, and the sum stops at 255.
  auto add = [&](entry e) {
    if (!h.empty() && h.back().code == e.code) {
      h.back().count = uint8_t(std::min(255, h.back().count + e.count));
    } else {
      h.push_back(e);
    }
  };
  // Counts distinct-code entries, not fields. The last fragment may overshoot 600 by a few
  // entries.
  while (h.size() < 600) {
    // Twelve outcomes: picks 0 to 8 add a fragment, and picks 9 to 11 add one random entry. About
    // a quarter of the history is therefore drift.
    const uint32_t pick = r.next() % (fragments.size() + 3);
    if (pick < fragments.size()) {
      for (const entry& e : fragments[pick]) add(e);
    } else {
      static constexpr uint8_t kCodes[9] = {0x00, 0x01, 0x02, 0x10, 0x11, 0x12, 0x20, 0x21, 0x22};
      // Any of the nine codes, held 1 to 20 fields.
      add({kCodes[r.next() % 9], uint8_t(1 + r.next() % 20)});
    }
  }
  return h;
}

// One field's inputs for a side.
struct side_input {
  // Stored by ring index rather than by age. newest says which slot is the latest.
  std::array<entry, DIRECTION_RING> ring;  // by ring index
  int32_t newest;
  uint8_t direction, keydirection;
  bool airborne, cpu;
  uint32_t held, pressed, released;
  std::array<int16_t, 4> hold;
  std::array<uint32_t, 4> mash;
  int32_t move, command;
  // The fighter's body: place, speed, stance and the words the jump step and the bounds read.
  int32_t posx, posy, xspeed, yspeed;
  uint32_t status;  // besides STATUS_ALIVE and the airborne bit
  int32_t pushorder;
  uint8_t airkeep, glide, jumpflags;
  int32_t inertia;
  uint8_t inertiaflags, inertialevel;
};

// The stage's constants: the body tables' rows of idno 1 and 2, the screen's left edge range.
constexpr int16_t kStandExtent[2] = {2400, 2700}, kStandHeight[2] = {9000, 9500};
constexpr int16_t kCrouchExtent[2] = {2600, 2900}, kCrouchHeight[2] = {6000, 6200};
constexpr int16_t kAirExtent[2] = {2000, 2300}, kAirHeight[2] = {7000, 7200}, kAirOffset[2] = {-500, -700};
constexpr int32_t kGravity = 60;
// Side 0's collision list: a damage box, the push box (cell pixels) and an extra point; side 1's has
// no push box.
constexpr int16_t kPushX = -18, kPushWidth = 42;

constexpr std::array<uint32_t, 5> kMasks{0x80, 0x20, 0x10, 0x40, 0x100};

// Inputs depend only on field and side, so the Core and the plain loop can each be loaded from the
// same value on every iteration.
side_input field_input(const std::vector<entry>& history, uint32_t field, uint32_t side) {
  // A distinct seed for each side and field: field 0 gives seeds 1 and 2, field 1 gives 3 and 4.
  lcg r{field * 2 + side + 1};
  side_input in{};
  // end is one past the newest history entry used. It is at least 32, so the 32 entries before it
  // exist. For field 3, side 1, with a 600-entry history: 32 + (21 + 131) % 568 = 184.
  const uint32_t end = 32 + (field * 7 + side * 131) % uint32_t(history.size() - 32);
  // Side 1's newest slot is 5 places on from side 0's, so the two rings wrap at different points.
  in.newest = int32_t((field + side * 5) % DIRECTION_RING);
  for (uint32_t k = 0; k < DIRECTION_RING; ++k) {
    // Walks back from the newest slot and wraps. With newest 2, k = 3 lands at index
    // DIRECTION_RING - 1.
    const uint32_t i = (uint32_t(in.newest) + DIRECTION_RING - k) % DIRECTION_RING;
    in.ring[i] = history[end - 1 - k];
  }
  // The newest entry is held 1 to 3 fields. A count of 1 is what plain_tap requires of the tap
  // that ends a double tap.
  in.ring[in.newest].count = uint8_t(1 + field % 3);  // some taps begin this field
  in.direction = uint8_t(side == 0 ? 1 : 0);
  // Every 11th field, the key facing differs from the body facing. plain_command and plain_tap
  // read keydirection on the ground and direction in the air, so those fields test mirrored
  // motions.
  in.keydirection = uint8_t(field % 11 == 0 ? in.direction ^ 1 : in.direction);
  in.airborne = field % 5 == 0;
  // Only side 1 is ever the computer, on fields 3, 7, 11 and so on.
  in.cpu = side == 1 && field % 4 == 3;
  in.held = r.next() & 0xF1FC;
  // pressed is a subset of held, and released is disjoint from held. All three stay inside the
  // same 0xF1FC mask.
  in.pressed = r.next() & in.held;
  in.released = r.next() & ~in.held & 0xF1FC;
  // Counters from 0 to 5. plain_within treats 0 as not held.
  for (auto& h : in.hold) h = int16_t(r.next() % 6);
  // The AND of two draws leaves about a quarter of the bits set. Only some words therefore reach
  // the five presses that plain_renda needs.
  for (auto& m : in.mash) m = r.next() & r.next();
  // move 0 to 6 covers the 4 and 5 read for a computer's dash and back step. command 0 to 25
  // covers the named numbers and the 22 that plain_renda checks.
  in.move = int32_t(r.next() % 7);
  in.command = int32_t(r.next() % 26);
  // Both fighters near each other, sometimes at an edge of the world or the screen.
  lcg place{field * 7 + 3};
  // The centre lies in -78000..77999, and gap in -4000..7999. A negative gap puts side 1 left of
  // side 0, which plain_push handles by swapping.
  const int32_t centre = int32_t(place.next() % 156000) - 78000;
  const int32_t gap = int32_t(place.next() % 12000) - 4000;
  in.posx = side == 0 ? centre : centre + gap;
  // Only an airborne side leaves the ground. Its posy is 0 or negative, because plain_world clamps
  // any positive y back to 0. A grounded side keeps the zeros from in{}.
  if (in.airborne) {
    in.posy = -int32_t(r.next() % 20000);
    in.yspeed = int32_t(r.next() % 1600) - 800;
  }
  in.xspeed = int32_t(r.next() % 600) - 300;
  const uint32_t bits = r.next();
  // Each stance bit is set when its slice of the draw is all zero. Crouch, edge and full body are
  // each set 1 time in 4, and locked and no-push are each set 1 time in 32.
  in.status = ((bits & 0x3) == 0 ? STATUS_CROUCH : 0u) | ((bits & 0xC) == 0 ? STATUS_EDGE : 0u) |
              ((bits & 0x1F0) == 0 ? STATUS_LOCKED : 0u) | ((bits & 0x3E00) == 0 ? STATUS_NO_PUSH : 0u) |
              ((bits & 0xC000) == 0 ? STATUS_FULL_BODY : 0u);
  // -1, 0 or 1. plain_push reads only its sign and whether it is zero.
  in.pushorder = int32_t(r.next() % 3) - 1;
  // The upper bits of the same draw feed airkeep (0 to 3), glide (0 to 2) and the jump and inertia
  // bits, so no further draws are spent.
  in.airkeep = uint8_t((bits >> 16) % 4);
  in.glide = uint8_t((bits >> 18) % 3);
  // Hover is set half the time and freeze-x one time in four.
  in.jumpflags = uint8_t(((bits & 0x100000) != 0 ? JUMP_HOVER : 0) | ((bits & 0x600000) == 0 ? JUMP_FREEZE_X : 0));
  in.inertia = int32_t(r.next() % 1400) - 700;
  in.inertiaflags = uint8_t((bits >> 24) & 3);
  // Levels 120 to 131 straddle the 128 cap that plain_inertia's skip-one branch keeps.
  in.inertialevel = uint8_t(120 + (bits >> 26) % 12);
  return in;
}

// The screen's left edge of the field: the camera follows the fighters, at times lagging enough that
// one of them stands at the screen's edge.
int32_t screen_left(uint32_t field) {
  // The same seed as field_input's place, so its first draw is that field's centre.
  lcg place{field * 7 + 3};
  // With a width of 64000, the screen is centred on the fighters when field % 9 is 4. Other fields
  // shift it by multiples of 7000, up to 28000. Field 0 gives a left edge of centre - 60000, so a
  // side standing up to 7999 right of the centre can pass the right bound.
  return int32_t(place.next() % 156000) - 78000 - 32000 + (int32_t(field % 9) - 4) * 7000;
}

// An order-sensitive fold that wraps modulo 2^32. Swapping two answers changes the sum.
uint32_t mix(uint32_t sum, int32_t answer) { return sum * 31u + uint32_t(answer); }

// ---- The Core ----------------------------------------------------------------------------------

struct core_field {
  brc_test::test_core t;
  Core& c = t.c;
  // The Core addresses of the command tables, in kNamed's order.
  std::array<uint32_t, kNamedCount> rows;

  // The work record of side s. pd gives that side's player data within the game info.
  static uint32_t player(uint32_t s) { return battle_kit::work(battle_kit::kPlayers, s); }
  static uint32_t pd(uint32_t s) { return GameInfo::players.at(s).in(brc_sym_g_info); }

  // The tables are already cut by make_tables, so each CMD_END written after them stays below the
  // next table's row.
  explicit core_field(const std::vector<std::vector<step_def>>& tables) {
    battle_kit::place_rows(t);
    battle_kit::place_pools(c);
    rows = table_rows(c);
    for (uint32_t i = 0; i < kNamedCount; ++i) {
      uint32_t at = rows[i];
      for (const step_def& s : tables[i]) {
        c.st(at, CommandStep::flags, s.flags);
        c.st(at, CommandStep::window, s.window);
        at += CommandStep::bytes;
      }
      c.st(at, CommandStep::flags, uint16_t(CMD_END));
    }
    for (uint32_t s = 0; s < 2; ++s) {
      // idno is s + 1, so BodyTables rows 1 and 2 hold sides 0 and 1. The plain loop indexes the
      // same constants by side.
      c.st(player(s), CharacterWork::side, uint8_t(s));
      c.st(player(s), CharacterWork::idno, uint16_t(s + 1));
      c.st(player(s), CharacterWork::player, pd(s));
      // The same five masks that plain_field copies into each keymask, so plain_masked and the
      // Core's button tests mask alike.
      for (uint32_t b = 0; b < kMasks.size(); ++b) c.st(pd(s), PlayerData::keymask.at(b), kMasks[b]);
    }
    // The body tables, the camera record, and each fighter's collision list.
    const uint32_t bodies = core_addr(c, brc_sym_BodyTables);
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(bodies, BodyTables::stand_extent.at(s + 1), kStandExtent[s]);
      c.st(bodies, BodyTables::stand_height.at(s + 1), kStandHeight[s]);
      c.st(bodies, BodyTables::crouch_extent.at(s + 1), kCrouchExtent[s]);
      c.st(bodies, BodyTables::crouch_height.at(s + 1), kCrouchHeight[s]);
      c.st(bodies, BodyTables::air_extent.at(s + 1), kAirExtent[s]);
      c.st(bodies, BodyTables::air_height.at(s + 1), kAirHeight[s]);
      c.st(bodies, BodyTables::air_offset.at(s + 1), kAirOffset[s]);
    }
    // The screen record sits at the fixed kCamera address. The plain stage keeps camera_flags at
    // 0, so both of its bounds steps always run.
    c.st_u32(core_addr(c, brc_sym_ScreenWork_ptr), kCamera);
    // Matches plain_stage's screen_width default of 64000.
    c.st(core_addr(c, brc_sym_ScreenRect), ScreenRect::width, 64000);
    // Side 0 has its push box in slot 1. Side 1 has two damage boxes and a count of 2, so its
    // third slot is written but lies past the count.
    const uint32_t kinds[2][3] = {{GCL_DAMAGE, GCL_PUSH, GCL_EXTRA_POINT}, {GCL_DAMAGE, GCL_DAMAGE, 0}};
    for (uint32_t s = 0; s < 2; ++s) {
      // Each side has its own 0x100-byte area. Its first word points at the list 0x10 bytes
      // further on.
      const uint32_t table = kGcl + 0x100 * s, list = table + 0x10;
      c.st(player(s), CharacterWork::gcltable, table);
      c.st_u32(table, list);
      c.st(list, GclList::count, s == 0 ? 3 : 2);
      for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t e = GclList::entry.at(i).in(list);
        c.st(e, GclEntry::kind, kinds[s][i]);
        // Only the push box carries kPushX and kPushWidth. Every other box is -30 wide 60, as in
        // plain_field::lists.
        c.st(e, GclEntry::x, int16_t(kinds[s][i] == GCL_PUSH ? kPushX : -30));
        c.st(e, GclEntry::width, uint16_t(kinds[s][i] == GCL_PUSH ? kPushWidth : 60));
      }
    }
  }
  // Fixed Core addresses for the camera record and the collision lists.
  static constexpr uint32_t kCamera = 0x850000, kGcl = 0x870000;

  void load(uint32_t s, const side_input& in) {
    const uint32_t w = player(s);
    // Each side has 64 bytes of ring with 2 bytes per entry. The index word is 4 bytes per side.
    const uint32_t ring = core_addr(c, brc_sym_DirectionHistory) + 64 * s;
    for (uint32_t i = 0; i < DIRECTION_RING; ++i) {
      c.st(ring + 2 * i, DirectionEntry::code, in.ring[i].code);
      c.st(ring + 2 * i, DirectionEntry::count, in.ring[i].count);
    }
    c.st_u32(core_addr(c, brc_sym_DirectionIndex) + 4 * s, uint32_t(in.newest));
    c.st(w, CharacterWork::direction, in.direction);
    c.st(w, CharacterWork::keydirection, in.keydirection);
    // Built the same way as plain_field::load: alive, plus airborne when chosen, plus the drawn
    // stance bits.
    c.st(w, CharacterWork::status, STATUS_ALIVE | (in.airborne ? STATUS_AIRBORNE : 0u) | in.status);
    c.st(w, CharacterWork::posx, in.posx);
    c.st(w, CharacterWork::posy, in.posy);
    c.st(w, CharacterWork::xspeed, in.xspeed);
    c.st(w, CharacterWork::yspeed, in.yspeed);
    // The same kGravity that plain_jump adds.
    c.st(w, CharacterWork::gravity, kGravity);
    c.st(pd(s), PlayerData::pushorder, in.pushorder);
    c.st(pd(s), PlayerData::airkeep, in.airkeep);
    c.st(pd(s), PlayerData::glide, in.glide);
    c.st(pd(s), PlayerData::jumpflags, in.jumpflags);
    c.st(pd(s), PlayerData::inertia, in.inertia);
    c.st(pd(s), PlayerData::inertiaflags, in.inertiaflags);
    c.st(pd(s), PlayerData::inertialevel, in.inertialevel);
    c.st(pd(s), PlayerData::cpu, uint8_t(in.cpu ? 1 : 0));
    const uint32_t keys = core_addr(c, brc_sym_KeyState) + s * KeyState::bytes;
    c.st(keys, KeyState::held, in.held);
    c.st(keys, KeyState::pressed, in.pressed);
    c.st(keys, KeyState::released, in.released);
    const uint32_t hold = core_addr(c, brc_sym_KeyHoldCounter) + s * KeyHoldCounter::bytes;
    const uint32_t mash = core_addr(c, brc_sym_RendaHistory) + s * RendaHistory::bytes;
    for (uint32_t b = 0; b < 4; ++b) {
      c.st(hold, KeyHoldCounter::counts.at(b), in.hold[b]);
      c.st(mash, RendaHistory::presses.at(b), in.mash[b]);
    }
    const uint32_t cpu = core_addr(c, brc_sym_CpuState) + s * CpuState::bytes;
    c.st(cpu, CpuState::move, in.move);
    c.st(cpu, CpuState::command, in.command);
  }

  void set_screen(int32_t left) { c.st(core_addr(c, brc_sym_ScreenRect), ScreenRect::left, left); }

  // The fighters' words the movement leaves, folded.
  uint32_t bodies() const {
    // The throw distance comes first, then each side's words in the order plain_field::bodies
    // folds them. The two sums can only agree if the orders match.
    uint32_t sum = c.ld_u32(core_addr(c, brc_sym_ThrowDist));
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t w = player(s);
      sum = mix(sum, c.ld(w, CharacterWork::posx));
      sum = mix(sum, c.ld(w, CharacterWork::posy));
      sum = mix(sum, c.ld(w, CharacterWork::xspeed));
      sum = mix(sum, c.ld(w, CharacterWork::yspeed));
      sum = mix(sum, int32_t(c.ld(w, CharacterWork::status)));
      sum = mix(sum, c.ld(pd(s), PlayerData::airkeep));
      sum = mix(sum, c.ld(pd(s), PlayerData::inertia));
      sum = mix(sum, c.ld(pd(s), PlayerData::inertiaflags) << 8 | c.ld(pd(s), PlayerData::inertialevel));
    }
    return sum;
  }

  // Tests first, then movement, as in plain_field::step. The airborne bit is read after
  // InertiaExe, and the push runs once for both sides after each side's bounds.
  uint32_t step() {
    const uint32_t sum = inputs();
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t w = player(s);
      InertiaExe(c, w);
      if ((c.ld(w, CharacterWork::status) & STATUS_AIRBORNE) != 0) JumpControlMain(c, w);
      Char2WorldCollision(c, w);
      Char2ScreenCollision(c, w);
    }
    CharPosCollisionExecute(c);
    return sum;
  }

  uint32_t inputs() {
    uint32_t sum = 0;
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t w = player(s);
      // Thirty-one named tests, then the dash and the back step, then 25 button tests.
      // plain_field::inputs folds the same number of answers in the same order, so the i-th answer
      // here meets the i-th there.
      for (const named_test& n : kNamed) sum = mix(sum, n.test(c, w));
      sum = mix(sum, IsDash(c, w));
      sum = mix(sum, IsBackStep(c, w));
      // Maps onto the plain side in order: four triggers, four holds, four trigger-or-release, the
      // throw, three answers matched by plain_douji with needs 2, 3 and 4, two matched by
      // plain_pair, four mashes, and the last three held-key bits.
      for (Named b : {IsTrgPunch, IsTrgKick, IsTrgSlash, IsTrgHighSlash, IsHoldPunch, IsHoldKick, IsHoldSlash,
                      IsHoldHighSlash, IsTrgAndOffPunch, IsTrgAndOffKick, IsTrgAndOffSlash, IsTrgAndOffHighSlash,
                      IsThrow, IsUkemi, IsRUSHCANCEL, IsITIGEKI, IsDustAt, IsPG, IsRendaPunch, IsRendaKick,
                      IsRendaSlash, IsRendaHighSlash, IsGuard, IsDown, IsUp})
        sum = mix(sum, b(c, w));
    }
    return sum;
  }
};

// ---- The plain loop ----------------------------------------------------------------------------

struct plain_side {
  std::array<entry, DIRECTION_RING> ring;
  int32_t newest;
  uint8_t direction, keydirection;
  uint32_t status;
  uint8_t cpu;
  std::array<uint32_t, 5> keymask;
  uint32_t held, pressed, released;
  std::array<int16_t, 4> hold;
  std::array<uint32_t, 4> mash;
  int32_t move, command;
  int32_t posx, posy, xspeed, yspeed;
  int32_t pushorder;
  uint8_t airkeep, glide, jumpflags;
  // Set by plain_jump on landing. It is not folded by bodies.
  uint32_t cancelflags;
  int32_t inertia;
  uint8_t inertiaflags, inertialevel;
};

// When facing is 0, mirrors the left-right nibble: 0x0x becomes 0x1x and the reverse. Codes 0x2x
// stay as they are. For example, 0x01 becomes 0x11. Kept out of line, as the other plain helpers
// are, so the plain loop makes real calls.
[[gnu::noinline]] uint8_t plain_flip(uint8_t code, uint8_t facing) {
  if (facing != 0) return code;
  if ((code & 0xF0) == 0x00) return uint8_t(code + 0x10);
  if ((code & 0xF0) == 0x10) return uint8_t(code - 0x10);
  return code;
}

// Class 0 matches any code, and 1 to 9 each match one code. 10 and 11 match low nibble 1 and 2, 12
// matches any code whose low nibble is not 1, 13 matches high nibble 0, and 14 matches high nibble
// 1. Any higher class never matches.
bool plain_class(uint32_t cls, uint8_t code) {
  switch (cls) {
    case 0: return true;
    case 1: return code == 0x20;
    case 2: return code == 0x00;
    case 3: return code == 0x01;
    case 4: return code == 0x21;
    case 5: return code == 0x11;
    case 6: return code == 0x10;
    case 7: return code == 0x12;
    case 8: return code == 0x22;
    case 9: return code == 0x02;
    case 10: return code == 0x01 || code == 0x11 || code == 0x21;
    case 11: return code == 0x02 || code == 0x12 || code == 0x22;
    case 12: return code != 0x01 && code != 0x11 && code != 0x21;
    case 13: return code == 0x00 || code == 0x01 || code == 0x02;
    case 14: return code == 0x10 || code == 0x11 || code == 0x12;
    default: return false;
  }
}

struct plain_ring {
  const plain_side& s;
  uint8_t facing;
  // k = 0 is the newest entry, and larger k is older, wrapping below 0. With newest 1, k = 3 gives
  // index -2 + 32 = 30.
  const entry& at(uint32_t k) const {
    int32_t i = s.newest - int32_t(k);
    if (i < 0) i += 32;
    return s.ring[uint32_t(i)];
  }
  // Only codes are mirrored. Counts are read as stored.
  uint8_t code(uint32_t k) const { return plain_flip(at(k).code, facing); }
  int32_t count(uint32_t k) const { return at(k).count; }
};

// Walks the table's steps against the ring, newest entry first, and returns 1 once every step has
// matched. A computer side always gets 0 here. plain_named answers numbered and cpu_keys tests for
// it before this point.
[[gnu::noinline]] int32_t plain_command(const plain_side& s, const std::vector<step_def>& table) {
  if (s.cpu != 0) return 0;
  // Airborne fighters read their body facing, and grounded ones their key facing.
  const plain_ring ring{s, (s.status & STATUS_AIRBORNE) != 0 ? s.direction : s.keydirection};
  const step_def end{CMD_END, 0};
  size_t step = 0;
  // Reading past the table acts as CMD_END with a window of 0.
  auto flags_of = [&](size_t i) { return i < table.size() ? table[i].flags : end.flags; };
  auto window_of = [&](size_t i) { return i < table.size() ? int32_t(table[i].window) : 0; };
  uint16_t flags = flags_of(0);
  int32_t budget = window_of(0);
  uint32_t k = 0;
  bool fresh = false;
  // An inclusive first step charges the newest entry's count up front. A window of 10 fails at
  // once if the newest entry has lasted 11 fields.
  if ((flags & I) != 0) {
    budget -= ring.count(0);
    if (budget < 0) return 0;
  }
  // Moves to the next step, starting from ring position p. It returns 1 at the end, 0 when an
  // inclusive step's budget is overspent, and -1 to go on scanning.
  auto advance = [&](uint32_t p) -> int32_t {
    ++step;
    flags = flags_of(step);
    if ((flags & 0xFF) == CMD_END) return 1;
    budget = window_of(step);
    fresh = false;
    if ((flags & I) != 0) {
      if (p >= 32) return 0;
      budget -= ring.count(p);
      if (budget < 0) return 0;
    }
    k = p;
    return -1;
  };
  for (;;) {
    // The ring runs out before the table ends, so there is no match.
    if (k >= 32) return 0;
    const uint32_t cls = flags & 0xFF;
    bool match = false;
    // CMD_END at the current step means success. An unknown class with the hold bit fails. One
    // without the hold bit falls through as a non-match.
    if (cls > 14) {
      if (cls == CMD_END) return 1;
      if ((flags & H) != 0) return 0;
    } else {
      match = plain_class(cls, ring.code(k));
    }
    // A hold step keeps charging matching entries until less than 1 field of window remains, then
    // answers 1 at once. A back charge of 48 fields against a window of 40 gives 40 - 48 < 1, so
    // it succeeds. A non-matching entry first ends it with 0.
    if ((flags & H) != 0) {
      if (!match) return 0;
      budget -= ring.count(k);
      if (budget < 1) return 1;
      ++k;
      fresh = true;
    } else if ((flags & I) == 0) {
      // On a match, the next step tests the same entry k, so one entry can satisfy two consecutive
      // steps.
      if (match) {
        ++step;
        flags = flags_of(step);
        if ((flags & 0xFF) == CMD_END) return 1;
        budget = window_of(step);
        fresh = true;
      } else {
        // A miss spends the entry's count. With a window of 8 and older entries of 3, 2 and 3
        // fields, the budget falls to 5, then 3, then 0, and fails.
        budget -= ring.count(k);
        if (budget < 1) return 0;
        ++k;
        fresh = false;
      }
    } else if (!match) {
      if (fresh) {
        if (const int32_t r = advance(k); r >= 0) return r;
      } else {
        if (k + 1 >= 32) return 0;
        budget -= ring.count(k + 1);
        if (budget < 0) return 0;
        ++k;
      }
    } else {
      // An inclusive step that matches takes in the whole run of matching entries, charging each
      // count. The next step then starts at the first entry that does not match.
      uint32_t j = k + 1;
      if (fresh) {
        budget -= ring.count(k);
        if (budget < 0) return 0;
      } else {
        if (j >= 32) return 0;
        if (plain_class(cls, ring.code(j))) {
          budget -= ring.count(j);
          if (budget < 0) return 0;
          ++j;
        } else {
          // When the entry after k already fails the class, the next step starts there and the
          // loop rechecks from the top.
          if (const int32_t r = advance(j); r >= 0) return r;
          continue;
        }
      }
      for (;;) {
        if (j >= 32) return 0;
        if (!plain_class(cls, ring.code(j))) break;
        budget -= ring.count(j);
        if (budget < 0) return 0;
        ++j;
      }
      if (const int32_t r = advance(j); r >= 0) return r;
    }
  }
}

// A double tap. The newest entry must be the tap held exactly one field. Older entries are then
// walked while the total stays at or below 12 fields. A release is seen, followed by an earlier
// tap. Newest first, 0x10 (1), 0x20 (3), 0x10 (1) totals 5 fields and answers 1.
[[gnu::noinline]] int32_t plain_tap(const plain_side& s, uint8_t tap, bool kind_bit) {
  const plain_ring ring{s, (s.status & STATUS_AIRBORNE) != 0 ? s.direction : s.keydirection};
  if (ring.code(0) != tap || ring.count(0) != 1) return 0;
  // plain_field sets kind_bit for side 1 only, and only the 0x10 tap uses it. For that tap, the
  // up-leaning codes 0x22 and 0x12 also count as a release.
  const bool up_releases = tap == 0x10 && kind_bit;
  int32_t fields = ring.count(0);
  bool released = false;
  for (uint32_t k = 1; k < 32; ++k) {
    fields += ring.count(k);
    if (fields > 12) return 0;
    // The unmirrored code is tested, so any entry with low bit 1 ends the search, whatever the
    // facing.
    if ((ring.at(k).code & 1) != 0) return 0;
    const uint8_t code = ring.code(k);
    if (code == 0x20 || (up_releases && (code == 0x22 || code == 0x12))) {
      released = true;
    } else if (released && (code == tap || code == uint8_t(tap | 2))) {
      return 1;
    }
  }
  return 0;
}

// Three paths. A cpu_keys test on a computer side reads the held keys. A numbered test on a
// computer side answers -1 when the low byte of command equals the number. Everything else,
// including a computer side's unnumbered tests, goes to plain_command.
[[gnu::noinline]] int32_t plain_named(const plain_side& s, const named_test& n, const std::vector<step_def>& t) {
  if (n.cpu_keys && s.cpu != 0) {
    const uint32_t lean = s.held & 0x6000;
    // Of the two 0x6000 bits, IsStdRight wants only 0x2000 set, and IsSitRight wants both.
    return n.test == IsStdRight ? (lean == 0x2000 ? 1 : 0) : (lean == 0x6000 ? 1 : 0);
  }
  if (n.number != 0 && s.cpu != 0) return (s.command & 0xFF) == n.number ? -1 : 0;
  return plain_command(s, t);
}

// Masks a key word with the side's b-th key mask, which is kMasks[b].
[[gnu::noinline]] int32_t plain_masked(const plain_side& s, uint32_t word, uint32_t b) { return int32_t(word & s.keymask[b]); }
// True for counters from 1 to most. A counter of 0 counts as not held.
[[gnu::noinline]] bool plain_within(const plain_side& s, uint32_t b, int32_t most) {
  return s.hold[b] >= 1 && s.hold[b] <= most;
}
// Counts how many of the first four buttons are down. A computer side uses its pressed word, and a
// human uses hold counters of 1 to 3. The answer is 1 when at least need buttons are down.
[[gnu::noinline]] int32_t plain_douji(const plain_side& s, int32_t need) {
  int32_t n = 0;
  for (uint32_t b = 0; b < 4; ++b)
    if (s.cpu != 0 ? plain_masked(s, s.pressed, b) != 0 : plain_within(s, b, 3)) ++n;
  return n >= need ? 1 : 0;
}
// Both buttons are needed. With counters from 0 to 5, most = 10001 accepts any held count.
[[gnu::noinline]] int32_t plain_pair(const plain_side& s, uint32_t a, uint32_t b, int32_t most) {
  if (s.cpu != 0) return plain_masked(s, s.pressed, a) != 0 && plain_masked(s, s.pressed, b) != 0 ? 1 : 0;
  return plain_within(s, a, most) && plain_within(s, b, most) ? 1 : 0;
}
// A human's answer is the number of presses in the history word when there are 5 or more,
// otherwise 0. A computer gives 5 when its command is 22.
[[gnu::noinline]] int32_t plain_renda(const plain_side& s, uint32_t b) {
  if (s.cpu != 0) return (s.command & 0xFF) == 22 ? 5 : 0;
  const int32_t n = std::popcount(s.mash[b]);
  return n >= 5 ? n : 0;
}
// Needs button 3 newly pressed, one of the 0xA000 bits held, and none of the 0x5000 bits.
[[gnu::noinline]] int32_t plain_throw(const plain_side& s) {
  if (plain_masked(s, s.pressed, 3) == 0) return 0;
  return (s.held & 0xA000) != 0 && (s.held & 0x5000) == 0 ? 1 : 0;
}


// The movement on the host: the jump step, the bounds and the push-apart, as the Core's.
struct plain_box {
  // Mirrors the fields that the core_field constructor writes to each GclEntry.
  uint32_t kind;
  int16_t x;
  uint16_t width;
};
struct plain_list {
  int32_t count;
  std::array<plain_box, 3> entry;
};

// Drops inertia that opposes the speed. On the ground, freeze-x leaves the place alone, and
// skip-one raises the level, capped at 128, and skips this field's decay. Otherwise inertia decays
// by a fifth (strong) or a tenth, and the result moves the fighter.
[[gnu::noinline]] void plain_inertia(plain_side& s) {
  int32_t inertia = s.inertia;
  if ((s.xspeed > 0 && inertia <= 0) || (s.xspeed < 0 && inertia >= 0)) {
    inertia = 0;
    s.inertia = inertia;
  }
  if ((s.status & STATUS_AIRBORNE) == 0) {
    if (s.jumpflags & JUMP_FREEZE_X) return;
    if (s.inertiaflags & INERTIA_SKIP_ONE) {
      if (s.inertialevel < 128) ++s.inertialevel;
      s.inertiaflags &= uint8_t(~INERTIA_SKIP_ONE);
      return;
    }
    // Integer division rounds toward zero: 300 becomes 270, and -45 under strong decay becomes
    // -36. Airborne fighters skip this and move by the full inertia.
    inertia -= inertia / ((s.inertiaflags & INERTIA_STRONG) ? 5 : 10);
    s.inertialevel = 0;
  }
  s.posx += inertia;
  // After moving, any amount inside -49..49 stops, and the flags are cleared. The -36 above moves
  // the fighter by -36 and then becomes 0.
  if (inertia >= -49 && inertia <= 49) {
    inertia = 0;
    s.inertiaflags = 0;
  }
  s.inertia = inertia;
}

[[gnu::noinline]] void plain_jump(plain_side& s) {
  s.status |= STATUS_AIRBORNE;
  s.posy += s.yspeed;
  // Lands only while falling: posy -100 with yspeed 150 reaches 50, which snaps to 0 and clears
  // airborne. A rising fighter passing 0 is left to plain_world's clamp.
  if (s.posy >= 0 && s.yspeed >= 1) {
    s.posy = 0;
    s.status &= ~STATUS_AIRBORNE;
    s.cancelflags |= CANCEL_LANDED;
    return;
  }
  const bool hover = (s.jumpflags & JUMP_HOVER) != 0;
  // With no air-keep, gravity applies unless hovering.
  if (s.airkeep == 0) {
    if (!hover) s.yspeed += kGravity;
    return;
  }
  uint8_t left = uint8_t(s.airkeep - 1);
  // Hover keeps the counter at 1 or more, so it never reaches 0. Without hover, reaching 0 halves
  // the horizontal speed once.
  if (hover && left < 1) left = 1;
  s.airkeep = left;
  if (left == 0) s.xspeed /= 2;
  if (s.glide != 0 && s.yspeed < 0) {
    --s.glide;
    // Each glide field cuts a rising speed by an eighth toward zero: -800 becomes -700. Once glide
    // runs out, or the fighter is not rising, vertical speed stops.
    s.yspeed -= s.yspeed / 8;
  } else {
    s.glide = 0;
    s.yspeed = 0;
  }
}

struct plain_stage {
  int32_t screen_left = 0, screen_width = 64000;
  int32_t camera_flags = 0;
  int32_t throw_dist = 0;
  // Collects TOUCH_BODIES when plain_push finds the bodies touching.
  uint32_t touch = 0;
};

// Pins s at x and marks it. A locked s drags the other fighter by the same amount: pinned 300
// inward, the other also moves 300.
[[gnu::noinline]] void plain_hold_at(plain_side& s, plain_side& other, int32_t x, uint32_t mark) {
  const int32_t moved = x - s.posx;
  s.posx = x;
  s.status |= mark;
  if ((s.status & STATUS_LOCKED) != 0) other.posx += moved;
}

[[gnu::noinline]] void plain_world(plain_side& s, plain_side& other, const plain_stage& st) {
  if ((st.camera_flags & SCREEN_NO_WORLD_BOUNDS) != 0) return;
  // The edge bit is cleared on every call and set again only while at or beyond a world edge.
  s.status &= ~STATUS_EDGE;
  const int32_t x = s.posx;
  // Both tests read the place from before either pin.
  if (x <= -WORLD_EDGE) plain_hold_at(s, other, -WORLD_EDGE, STATUS_EDGE);
  if (x >= WORLD_EDGE) plain_hold_at(s, other, WORLD_EDGE, STATUS_EDGE);
  const int32_t y = s.posy;
  // Positive y is below the ground and is clamped to 0. At or past WORLD_CEILING, y is held there.
  if (y > 0) s.posy = 0;
  if (y <= WORLD_CEILING) s.posy = WORLD_CEILING;
}

[[gnu::noinline]] void plain_screen(plain_side& s, plain_side& other, const plain_stage& st) {
  if ((st.camera_flags & SCREEN_NO_SCREEN_BOUNDS) != 0) return;
  s.status &= ~STATUS_SCREEN_EDGE;
  // The bounds lie SCREEN_MARGIN inside each edge of the screen.
  const int32_t left = st.screen_left + SCREEN_MARGIN;
  const int32_t right = st.screen_left + st.screen_width - SCREEN_MARGIN;
  const int32_t x = s.posx;
  if (x <= left) plain_hold_at(s, other, left, STATUS_SCREEN_EDGE);
  if (x >= right) plain_hold_at(s, other, right, STATUS_SCREEN_EDGE);
}

struct plain_body {
  int32_t extent, top, bottom;
};

// The first push box within the list's count. Side 1's list has none, so it yields nullptr.
[[gnu::noinline]] const plain_box* plain_push_box(const plain_list& l) {
  for (int32_t i = 0; i < l.count; ++i)
    if (l.entry[uint32_t(i)].kind == GCL_PUSH) return &l.entry[uint32_t(i)];
  return nullptr;
}

// The standing size is the default. Crouching and airborne shapes apply unless full body is set,
// and airborne overrides crouching. A push box then replaces the extent with cell pixels times
// 100.
[[gnu::noinline]] plain_body plain_body_of(const plain_side& s, uint32_t i, const plain_list& l, bool left) {
  int32_t extent = kStandExtent[i], height = kStandHeight[i], offset = 0;
  if ((s.status & STATUS_CROUCH) && !(s.status & STATUS_FULL_BODY)) {
    extent = kCrouchExtent[i];
    height = kCrouchHeight[i];
  }
  if ((s.status & STATUS_AIRBORNE) && !(s.status & STATUS_FULL_BODY)) {
    extent = kAirExtent[i];
    height = kAirHeight[i];
    offset = kAirOffset[i];
  }
  if (const plain_box* box = plain_push_box(l)) {
    const int32_t far = box->x + int32_t(box->width);
    // Side 0's box is -18 wide 42, so its far edge is 24. The left body facing 0, or the right
    // body facing 1, gets 2400. The other facing gets 1800.
    extent = s.direction == (left ? 0 : 1) ? far * 100 : -box->x * 100;
  }
  // In the air, posy is negative, so top grows. At posy -5000 with offset -500, top is 4500 and
  // bottom is 11500.
  const int32_t top = offset - s.posy;
  return {extent, top, top + height};
}

[[gnu::noinline]] void plain_push(std::array<plain_side, 2>& side, const std::array<plain_list, 2>& lists,
                                  plain_stage& st) {
  // The fighter with the lower x is taken as the left one. On equal places, side 0 stays left.
  const bool swapped = side[1].posx < side[0].posx;
  const uint32_t li = swapped ? 1 : 0, ri = 1 - li;
  plain_side& l = side[li];
  plain_side& r = side[ri];
  const plain_body lb = plain_body_of(l, li, lists[li], true);
  const plain_body rb = plain_body_of(r, ri, lists[ri], false);
  const int32_t el = l.posx + lb.extent;
  const int32_t er = r.posx - rb.extent;
  // The gap between the facing edges, negative when they cross. It is recorded even when no push
  // follows.
  st.throw_dist = er - el;
  if ((l.status | r.status) & (STATUS_NO_PUSH | STATUS_LOCKED)) return;
  // No push when the vertical ranges miss each other or the edges do not cross.
  if (lb.top > rb.bottom || rb.top > lb.bottom || el <= er) return;
  st.touch |= TOUCH_BODIES;
  // The distance between the two centres once they just touch.
  const int32_t overlap = lb.extent + rb.extent;
  const bool ledge = (l.status & STATUS_EDGE) != 0;
  const bool redge = (r.status & STATUS_EDGE) != 0;
  if (!ledge && !redge) {
    // Both fighters are moved to the midpoint of the crossing. Left at 0 with extent 2400 and
    // right at 4000 with extent 2700 give el 2400 and er 1300, so m is 1850. Right goes to 4550
    // and left to -550, and their edges meet at 1850.
    const int32_t m = (el + er) / 2;
    r.posx = m + rb.extent;
    l.posx = m - lb.extent;
    return;
  }
  // With one fighter at an edge, the other one moves.
  bool move_r = ledge;
  if (ledge && redge) {
    if (l.direction != r.direction) {
      // Both at edges and facing apart: the left fighter's side of 0 and its facing choose the
      // mover.
      move_r = (l.posx < 0 && l.direction == 1) || (l.posx >= 0 && l.direction == 0);
    } else {
      const bool lair = (l.status & STATUS_AIRBORNE) != 0;
      // Both at edges and facing alike: if only one is airborne, that one moves. Otherwise
      // pushorder decides.
      if (lair != ((r.status & STATUS_AIRBORNE) != 0)) move_r = !lair;
      else move_r = l.pushorder < 0 || r.pushorder != 0;
    }
  }
  plain_side& mover = move_r ? r : l;
  const int32_t ox = (move_r ? l : r).posx;
  // The mover is placed a full overlap from the other fighter. A mover at negative x goes to the
  // right of it, otherwise to the left.
  mover.posx = mover.posx < 0 ? ox + overlap : ox - overlap;
}

struct plain_field {
  std::array<plain_side, 2> side{};
  // The same boxes the core_field constructor writes, side 1's unused third slot included.
  std::array<plain_list, 2> lists{{{3, {{{GCL_DAMAGE, -30, 60}, {GCL_PUSH, kPushX, kPushWidth}, {GCL_EXTRA_POINT, -30, 60}}}},
                                   {2, {{{GCL_DAMAGE, -30, 60}, {GCL_DAMAGE, -30, 60}, {0, -30, 60}}}}}};
  plain_stage stage;
  const std::vector<std::vector<step_def>>& tables;
  // Side 1's kind bit matches the character kind 1 that BM_InputField stores for side 1 in the
  // Core.
  std::array<bool, 2> kind_bit{false, true};

  explicit plain_field(const std::vector<std::vector<step_def>>& t) : tables(t) {
    for (auto& s : side)
      for (uint32_t b = 0; b < kMasks.size(); ++b) s.keymask[b] = kMasks[b];
  }
  void load(uint32_t i, const side_input& in) {
    plain_side& s = side[i];
    s.ring = in.ring;
    s.newest = in.newest;
    s.direction = in.direction;
    s.keydirection = in.keydirection;
    // The same status the Core receives in core_field::load.
    s.status = STATUS_ALIVE | (in.airborne ? STATUS_AIRBORNE : 0u);
    s.cpu = in.cpu ? 1 : 0;
    s.held = in.held;
    s.pressed = in.pressed;
    s.released = in.released;
    s.hold = in.hold;
    s.mash = in.mash;
    s.move = in.move;
    s.command = in.command;
    s.status |= in.status;
    s.posx = in.posx;
    s.posy = in.posy;
    s.xspeed = in.xspeed;
    s.yspeed = in.yspeed;
    s.pushorder = in.pushorder;
    s.airkeep = in.airkeep;
    s.glide = in.glide;
    s.jumpflags = in.jumpflags;
    s.inertia = in.inertia;
    s.inertiaflags = in.inertiaflags;
    s.inertialevel = in.inertialevel;
  }
  uint32_t bodies() const {
    // The same fold as core_field::bodies, in the same order.
    uint32_t sum = uint32_t(stage.throw_dist);
    for (const plain_side& s : side) {
      sum = mix(sum, s.posx);
      sum = mix(sum, s.posy);
      sum = mix(sum, s.xspeed);
      sum = mix(sum, s.yspeed);
      sum = mix(sum, int32_t(s.status));
      sum = mix(sum, s.airkeep);
      sum = mix(sum, s.inertia);
      sum = mix(sum, s.inertiaflags << 8 | s.inertialevel);
    }
    return sum;
  }
  // Tests, then each side's inertia, jump, world and screen bounds, then one push: the order of
  // core_field::step.
  uint32_t step() {
    const uint32_t sum = inputs();
    for (uint32_t i = 0; i < 2; ++i) {
      plain_inertia(side[i]);
      if ((side[i].status & STATUS_AIRBORNE) != 0) plain_jump(side[i]);
      plain_world(side[i], side[1 - i], stage);
      plain_screen(side[i], side[1 - i], stage);
    }
    plain_push(side, lists, stage);
    return sum;
  }
  uint32_t inputs() {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 2; ++i) {
      const plain_side& s = side[i];
      // One answer per kNamed entry, in table order.
      for (uint32_t n = 0; n < kNamedCount; ++n) sum = mix(sum, plain_named(s, kNamed[n], tables[n]));
      // A computer side answers a dash from move 4 and a back step from move 5.
      sum = mix(sum, s.cpu != 0 ? (s.move == 4 ? 1 : 0) : plain_tap(s, 0x10, kind_bit[i]));
      sum = mix(sum, s.cpu != 0 ? (s.move == 5 ? 1 : 0) : plain_tap(s, 0x00, kind_bit[i]));
      for (uint32_t b = 0; b < 4; ++b) sum = mix(sum, plain_masked(s, s.pressed, b));
      for (uint32_t b = 0; b < 4; ++b) sum = mix(sum, plain_masked(s, s.held, b));
      for (uint32_t b = 0; b < 4; ++b) sum = mix(sum, plain_masked(s, s.pressed | s.released, b));
      sum = mix(sum, plain_throw(s));
      // Three answers for needs 2, 3 and 4, in that order.
      for (int32_t need : {2, 3, 4}) sum = mix(sum, plain_douji(s, need));
      sum = mix(sum, plain_pair(s, 2, 3, 3));
      sum = mix(sum, plain_pair(s, 0, 1, 10001));
      for (uint32_t b = 0; b < 4; ++b) sum = mix(sum, plain_renda(s, b));
      // The last three answers of the 25, read straight from held.
      sum = mix(sum, (s.held & 0x8000) != 0 ? 1 : 0);
      sum = mix(sum, int32_t(s.held & 0x4000));
      sum = mix(sum, int32_t(s.held & 0x1000));
    }
    return sum;
  }
};

void BM_InputField(benchmark::State& state) {
  // Both fields read the same history and the same tables.
  const std::vector<entry> history = make_history();
  // A separate Core used only to read the row addresses, so the tables are cut before core_field
  // writes them.
  brc_test::test_core probe;
  battle_kit::place_rows(probe);
  const auto tables = make_tables(table_rows(probe.c));
  core_field core(tables);
  plain_field plain(tables);
  // Matches plain_field's kind_bit for side 1.
  core.c.st_u8(UserInfo::character_kind.at(1).in(brc_sym_userinfo), 1);  // side 1 releases a dash by leaning up
  brc_bench::versus v;
  // field picks each iteration's inputs and counts iterations for the per-field counters.
  uint32_t field = 0, core_sum = 0, plain_sum = 0, matched = 0, pushed = 0;
  for (auto _ : state) {
    // Both fields get identical inputs on every iteration, so their answers can be compared.
    for (uint32_t s = 0; s < 2; ++s) {
      const side_input in = field_input(history, field, s);
      core.load(s, in);
      plain.load(s, in);
    }
    core.set_screen(screen_left(field));
    // Cleared so that pushed counts only this field's touch.
    core.c.st_u32(core_addr(core.c, brc_sym_TouchWord), 0);
    plain.stage.screen_left = screen_left(field);
    // Only the Core's step becomes the iteration time. The plain step is timed separately for the
    // ratios.
    const auto t0 = bench_clock::now();
    const uint32_t a = core.step();
    const auto t1 = bench_clock::now();
    const uint32_t b = plain.step();
    // Keeps the plain step from being optimized away.
    benchmark::DoNotOptimize(b);
    const auto t2 = bench_clock::now();
    v.add(seconds(t0, t1), seconds(t1, t2));
    state.SetIterationTime(seconds(t0, t1));
    // The step's answer and the bodies fold into a running sum. The factor of 7 makes the order of
    // fields matter.
    core_sum = mix(core_sum * 7 + a, int32_t(core.bodies()));
    plain_sum = mix(plain_sum * 7 + b, int32_t(plain.bodies()));
    // Outside the timing, the named tests run again on the state left after movement, counting
    // nonzero answers.
    for (uint32_t s = 0; s < 2; ++s)
      for (const named_test& n : kNamed) matched += n.test(core.c, core_field::player(s)) != 0 ? 1 : 0;
    pushed += core.c.ld_u32(core_addr(core.c, brc_sym_TouchWord)) & TOUCH_BODIES;
    ++field;
  }
  // On a mismatch, no ratios are reported.
  if (core_sum != plain_sum) {
    state.SkipWithError("the Core's answers differ from the plain loop's");
    return;
  }
  // Guards against rings that never exercise a command.
  if (matched == 0) {
    state.SkipWithError("no command ever matched: the rings test nothing");
    return;
  }
  state.counters["ratio"] = v.ratio();
  state.counters["ratio_best"] = v.ratio_best();
  state.counters["matches_per_field"] = double(matched) / double(field);
  state.counters["pushed_share"] = double(pushed) / double(field);
}
// Iteration time comes from SetIterationTime, so the timed figure is the Core's step alone.
BENCHMARK(BM_InputField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace input_bench

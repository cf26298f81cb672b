// The computer opponent (cpu.h): each side's state and level, the think tables it decides from, and
// the field step that runs its actions.
#include "game/battle/cpu.h"

#include <array>
#include <iterator>

#include "game/battle/boss.h"
#include "game/battle/buttons.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/cpu.h"
#include "game/battle/rows/round.h"
#include "game/draw/packet.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/link.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/system/rows/game_info.h"

namespace {

// The boot executable's tables, indexed by data without a bound.
struct CpuDirectory : brc_record<CpuDirectory> {
  // One word per character id: directory_entry reads the address of that character's think table
  // here, from either the air or the ground directory.
  static constexpr field_table<uint32_t> table{0};  // by character id
};
struct CpuLevelBytes : brc_record<CpuLevelBytes> {
  // One signed byte per difficulty; SetCPULevel reads a base and a pace from two tables of this
  // shape, indexed by the difficulty byte.
  static constexpr field_table<int8_t> by{0};  // by difficulty
};
// The module's key words a damaged side presses.
struct CpuKeyWords : brc_record<CpuKeyWords> {
  // CPUMain loads one of these four words by ((random / 16) & 3) from the key table it chose.
  static constexpr field_array<uint32_t, 4> keys{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(CpuKeyWords, keys);

// Top of every computer level. clamp_level, difficulty 5 and watch modes use it, and run_requests
// adds it to the level before the evade roll.
constexpr int32_t kLevelTop = 32;
// Every adjuster starts at kAdjustStart. Each CPUMain field clamps each one back into
// 0..kAdjustTop before anything reads it.
constexpr int16_t kAdjustStart = 5000;
constexpr int16_t kAdjustTop = 10000;
constexpr uint32_t kAdjusters = 6;
// Stored into CpuState::timing when an action ends.
constexpr uint32_t kEndedTiming = 0xFF000000u;  // clock 0, counter 0, limit 255
constexpr uint8_t kCounterTop = 255;
constexpr uint8_t kShortLimit = 3;
// A long limit is 10 plus the low four bits of the field's random, so 10..25. Entries without
// kLongLimitOption get kShortLimit.
constexpr int32_t kLongLimitBase = 10;  // a random limit: 10 + 0..15
constexpr uint8_t kLongLimitOption = 0x1;
// fill_info stores the signed offsets divided by this, so an offset of 1250 is kept as 12.
constexpr int32_t kDistUnit = 100;
// CPUMain only thinks and acts while the referee state equals this value.
constexpr int32_t kRefereeFighting = 2;
constexpr int16_t kIdnoDrops = 10;  // the character whose acts 164..166 drop the action on a request
constexpr uint16_t kDropActFirst = 164;
constexpr uint16_t kDropActLast = 166;
// Only the low 16 bits of nextact are compared. A next act of 0 or 1 releases kCancelHeld before
// the requests run.
constexpr uint32_t kNextActMask = 0xFFFF;

// Bits of the work's words the step reads.
constexpr uint32_t kAttackRush = 0x1000;
constexpr uint32_t kAttackForceStop = 0x80000;
constexpr uint32_t kCancelHeld = 0x40;    // the act holds the side's action checks back
constexpr uint32_t kCancelRecover = 0x800;
constexpr uint32_t kStatusWall = 0x2800;
// recompute_status clears these bits and sets them again from the current tension and enemy
// status, so none carries over from the last field.
constexpr uint32_t kStatusBits = CPU_TENSION_HALF | CPU_ENEMY_DAMAGED | CPU_TENSION_FULL;  // cleared first
constexpr int16_t kTensionHalf = 5000;
constexpr int16_t kTensionFull = 10000;

// The keys a damaged side presses one field in 16, by (random / 16) & 3: plain, and at a wall.
constexpr std::array<uint32_t, 4> kDamageKeys = {0, 0, KEY_BACK, KEY_FORWARD};
// The wall table is used when the side's status has a kStatusWall bit. Compared with the plain
// table, it has one zero fewer and a second KEY_FORWARD.
constexpr std::array<uint32_t, 4> kDamageKeysWall = {0, KEY_BACK, KEY_FORWARD, KEY_FORWARD};
// Little-endian bytes of the key tables. kData publishes them under brc_sym_CpuDamageKeys and
// brc_sym_CpuDamageKeysWall, and CPUMain reads them back through CpuKeyWords.
constexpr auto kDamageKeyBytes = le_bytes(kDamageKeys);
constexpr auto kDamageKeyWallBytes = le_bytes(kDamageKeysWall);
// The story computer level's factor by difficulty 0..5 (f32 words: 0.25, 0.5, 1.25, 2, 3, 6).
constexpr std::array<uint32_t, 6> kDifficultyFactors = {0x3E800000, 0x3F000000, 0x3FA00000,
                                                        0x40000000, 0x40400000, 0x40C00000};
// Published through kData under brc_sym_CpuDifficultyFactors.
constexpr auto kDifficultyFactorBytes = le_bytes(kDifficultyFactors);
// random & 15 == 0 happens for one value in 16, and that is the only field on which a damaged side
// presses keys.
constexpr uint32_t kDamageKeyPeriod = 0xF;
// Dividing by 16 drops the four bits the period test used, so bits 4..5 of the same random pick
// the key word.
constexpr int32_t kDamageKeyStep = 16;

// Doubles and singles of the weights and the level.
constexpr ee_f64 kTenThousand{0x40C3880000000000u};
constexpr ee_f64 kThousand{0x408F400000000000u};
constexpr ee_f64 kOne{0x3FF0000000000000u};
constexpr ee_f64 kHalf{0x3FE0000000000000u};
constexpr ee_f64 kQuarter{0x3FD0000000000000u};
constexpr ee_f64 kThreeQuarters{0x3FE8000000000000u};
constexpr ee_f64 kZero{0};
// Singles that SetCPULevel multiplies the level divisor by, chosen by the other side's byte_66
// band.
constexpr ee_f32 kLevel075{0x3F400000u};
constexpr ee_f32 kLevel070{0x3F333333u};
constexpr ee_f32 kLevel080{0x3F4CCCCDu};
constexpr ee_f32 kLevel090{0x3F666666u};
// What an attack taken leaves of A4, by level band (below 8, 16, 24, then the rest).
constexpr std::array<ee_f64, 4> kAttackCalm = {ee_f64{0x3FD3333333333333u}, ee_f64{0x3FE3333333333333u},
                                               ee_f64{0x3FE8000000000000u}, ee_f64{0x3FEB333333333333u}};

// The survival run's level to the computer's: pairs of (run level, computer level).
constexpr std::array<std::array<int16_t, 2>, 9> kSurvivalLevels = {
    {{20, 10}, {30, 15}, {40, 20}, {50, 22}, {60, 24}, {70, 26}, {80, 28}, {90, 30}, {99, 32}}};

// Each side has one CpuState record and one CpuInfo record, both indexed by side in their symbol's
// array.
rec_addr<CpuState> state_of_side(Core& c, uint32_t side) { return CpuStates::side.at(side).in(core_addr(c, brc_sym_CpuState)); }
rec_addr<CpuInfo> info_of_side(Core& c, uint32_t side) { return CpuInfos::side.at(side).in(core_addr(c, brc_sym_CpuInfo)); }
// Address of the CpuInfo that fill_info or init_side last stored. CPUTHINKTBExecute reads its
// distances and random through this.
uint32_t current_info(Core& c) { return c.ld_u32(core_addr(c, brc_sym_CpuInfo_ptr)); }
uint32_t side_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::side); }

// A computer side: its player record says so.
bool computer(Core& c, uint32_t work) {
  // A side with no player record is never treated as a computer side.
  const player_data_addr data = c.ld(work, CharacterWork::player);
  return data != 0 && c.ld(data, PlayerData::cpu) != 0;
}

// Clamps to 0..kLevelTop. For example, -3 becomes 0 and 40 becomes 32.
int32_t clamp_level(int32_t v) { return v < 0 ? 0 : v > kLevelTop ? kLevelTop : v; }

int16_t adjuster(Core& c, uint32_t state, uint32_t i) { return c.ld(state, CpuState::adjust.at(i)); }
// The sum is truncated to int16 here. Only CPUMain's per-field clamp brings the adjuster back into
// 0..10000.
void add_adjuster(Core& c, uint32_t state, uint32_t i, int32_t d) {
  c.st(state, CpuState::adjust.at(i), int16_t(adjuster(c, state, i) + d));
}

// air picks the air directory, otherwise the ground one. The result is a think table address.
uint32_t directory_entry(Core& c, bool air, uint32_t idno) {
  const uint32_t dir = core_addr(c, air ? brc_sym_CpuThinkAir : brc_sym_CpuThinkGround);
  return c.ld(dir, CpuDirectory::table.at(idno));
}

// With rethink, think is also cleared, so CPUMain's next decision calls SetDefaultThinkTb. Without
// it, the next decision reuses the current think pointer.
void drop_action(Core& c, uint32_t state, bool rethink) {
  if (rethink) c.st(state, CpuState::think, 0u);
  c.st(state, CpuState::action, 0u);
}

// CPUMain's step for a side the computer is asked to take: fresh adjusters, no table, its level.
void init_side(Core& c, uint32_t work) {
  const uint32_t side = side_of(c, work);
  const uint32_t state = state_of_side(c, side);
  // Marks the side as running, so later CPUMain calls skip this set-up and go on to thinking.
  c.st(c.ld(work, CharacterWork::player), PlayerData::cpu, CPU_RUNNING_SIDE);
  c.st(state, CpuState::action, 0u);
  for (uint32_t i = 0; i < kAdjusters; ++i) c.st(state, CpuState::adjust.at(i), kAdjustStart);
  c.st(state, CpuState::think, 0u);
  c.st(state, CpuState::status, 0u);
  // Runs after the state fields are reset, because SetCPULevel writes cpulvl into this same state.
  SetCPULevel(c, work, state);
  // Makes this side's info the current one before any think table runs for it.
  c.st_u32(core_addr(c, brc_sym_CpuInfo_ptr), info_of_side(c, side));
}

void fill_info(Core& c, uint32_t work, uint32_t info) {
  // Set first, so that current_info reads this side's info from here until the next side is
  // filled.
  c.st_u32(core_addr(c, brc_sym_CpuInfo_ptr), info);
  const int32_t r = Random(c);
  c.st(info, CpuInfo::random, r);
  const int32_t dist = GetPlayerDist(c);
  c.st(info, CpuInfo::dist, dist);
  const int32_t dist_off = GetPlayerDistOff(c, work);
  // The horizontal offset is stored in units of kDistUnit, matching the think entries' min_x/max_x
  // bounds that CPUTHINKTBExecute compares against.
  c.st(info, CpuInfo::dist_off, dist_off / kDistUnit);
  const int32_t disty = GetPlayerDisty(c);
  c.st(info, CpuInfo::disty, disty);
  const int32_t disty_off = GetPlayerDistyOff(c, work);
  c.st(info, CpuInfo::disty_off, disty_off / kDistUnit);
  c.st(info, CpuInfo::enemy, c.ld(c.ld(work, CharacterWork::player), PlayerData::enemy));
}

void recompute_status(Core& c, uint32_t work, uint32_t state, uint32_t info) {
  // Starts from the stored status with the tension and enemy-damaged bits cleared. Other bits,
  // such as CPU_KEYS_GIVEN and the guard bits, survive.
  uint32_t st = c.ld(state, CpuState::status) & ~kStatusBits;
  const uint32_t attack = c.ld(work, CharacterWork::attackflags);
  // Rush and force stop follow the work's attack flags each field, set or cleared.
  st = (attack & kAttackRush) != 0 ? st | CPU_RUSH : st & ~CPU_RUSH;
  const int16_t tension = c.ld(c.ld(work, CharacterWork::player), PlayerData::tension);
  if (tension >= kTensionHalf) st |= CPU_TENSION_HALF;
  if (tension >= kTensionFull) st |= CPU_TENSION_FULL;
  if ((c.ld(c.ld(info, CpuInfo::enemy), CharacterWork::status) & STATUS_DAMAGED) != 0) st |= CPU_ENEMY_DAMAGED;
  st = (attack & kAttackForceStop) != 0 ? st | CPU_FORCE_STOP : st & ~CPU_FORCE_STOP;
  st &= ~(CPU_RISING | CPU_FALLING);
  // Rising and falling are set only while posy is negative. A negative yspeed counts as rising,
  // anything else as falling.
  if (c.ld(work, CharacterWork::posy) < 0) st |= c.ld(work, CharacterWork::yspeed) < 0 ? CPU_RISING : CPU_FALLING;
  c.st(state, CpuState::status, st);
}

// The requests an action or think entry left: evasion, the guard decision, and the drops.
void run_requests(Core& c, uint32_t work, uint32_t state, uint32_t info) {
  // Evasion is considered only when SearchEvasionObject finds something.
  if ((c.ld(state, CpuState::request) & CPU_REQ_EVADE) != 0 && SearchEvasionObject(c, work) != 0) {
    // The roll is 0..127 and succeeds when level + 32 >= roll. Level 0 wins 33 rolls in 128, and
    // level 32 wins 65.
    const int32_t roll = c.ld(info, CpuInfo::random) & 0x7F;
    if (c.ld(state, CpuState::cpulvl) + kLevelTop >= roll) {
      // A won roll replaces the action with CPUFJump on a short limit and clears every request, so
      // no drop below applies this field.
      c.st(state, CpuState::action, core_fn_addr(c, CPUFJump));
      c.st(state, CpuState::command, 0);
      c.st(state, CpuState::counter, uint8_t(0));
      c.st(state, CpuState::limit, kShortLimit);
      c.st(state, CpuState::status, c.ld(state, CpuState::status) & ~CPU_ACTION_BITS);
      c.st(state, CpuState::request, 0u);
    } else {
      // A lost roll clears only the evade request; a pending guard request still runs next.
      c.st(state, CpuState::request, c.ld(state, CpuState::request) & ~CPU_REQ_EVADE);
    }
  }
  if ((c.ld(state, CpuState::request) & CPU_REQ_GUARD) != 0) CPUGuardCheck(c, work, state);

  const uint32_t req = c.ld(state, CpuState::request);
  const uint32_t st = c.ld(state, CpuState::status);
  // While the act holds kCancelHeld, each drop below either keeps the action or drops it without a
  // rethink, except that a stop request with rush still rethinks.
  const bool held = (c.ld(work, CharacterWork::cancelflags) & kCancelHeld) != 0;
  // A locked drop never clears think, so the same table is used again.
  if ((req & CPU_REQ_DROP_LOCKED) != 0 && !held) drop_action(c, state, false);
  if ((req & CPU_REQ_DROP_KEYS) != 0) {
    if (!held) drop_action(c, state, true);
    else if ((st & CPU_KEYS_GIVEN) != 0) drop_action(c, state, false);
  }
  // The rush and stop drops need CPU_KEYS_GIVEN whether or not the act is held.
  if ((req & CPU_REQ_DROP_RUSH) != 0 && (st & CPU_KEYS_GIVEN) != 0) {
    if (!held) drop_action(c, state, true);
    else if ((st & CPU_RUSH) != 0) drop_action(c, state, false);
  }
  if ((req & CPU_REQ_DROP_STOP) != 0 && (st & CPU_KEYS_GIVEN) != 0) {
    if (!held) drop_action(c, state, true);
    else if ((st & CPU_FORCE_STOP) != 0) drop_action(c, state, false);
    else if ((st & CPU_RUSH) != 0) drop_action(c, state, true);
  }
}

// Runs every field that reaches thinking. Adjusters 1 and 3 fall by 6, adjuster 2 falls by 4,
// adjuster 5 rises by 16, and adjusters 0 and 4 rise with the level.
void drift(Core& c, uint32_t work, uint32_t state) {
  const int32_t level = c.ld(state, CpuState::cpulvl);
  add_adjuster(c, state, 3, -6);
  add_adjuster(c, state, 2, -4);
  add_adjuster(c, state, 1, -6);
  add_adjuster(c, state, 5, 16);
  // At level 20, adjuster 0 rises by 7.
  add_adjuster(c, state, 0, level / 4 + 2);
  const bool held = (c.ld(work, CharacterWork::cancelflags) & kCancelHeld) != 0;
  // At level 20, adjuster 4 rises by 23 while held and by 70 otherwise.
  add_adjuster(c, state, 4, held ? level + 3 : 3 * level + 10);
}

// An action that ended: the next decision starts at the top of the stance's table.
void end_action(Core& c, uint32_t work, uint32_t state) {
  // Along with the cleared action and guard bits, this leaves the state ready for CPUMain's next
  // decision.
  c.st(state, CpuState::timing, kEndedTiming);
  c.st(state, CpuState::action, 0u);
  c.st(state, CpuState::status, c.ld(state, CpuState::status) & ~CPU_GUARD_BITS);
  // Points think at the top of the ground or air table for the side's current stance.
  SetDefaultThinkTb(c, work, state);
}

// Double-precision steps of the weights, each into a named local.
int32_t scale_by_quotient(Core& c, int32_t w, int32_t a) {
  const ee_f64 num = ee_soft_litodp(c, a);
  const ee_f64 q = ee_soft_dpdiv(c, num, kTenThousand);
  const ee_f64 wd = ee_soft_litodp(c, w);
  const ee_f64 p = ee_soft_dpmul(c, wd, q);
  return ee_soft_dptoli(c, p);
}

// base + a * mul / 10000, all doubles.
ee_f64 factor_of(Core& c, ee_f64 base, ee_f64 a, ee_f64 mul) {
  const ee_f64 scaled = ee_soft_dpmul(c, a, mul);
  const ee_f64 q = ee_soft_dpdiv(c, scaled, kTenThousand);
  return ee_soft_dpadd(c, base, q);
}

// The integer goes to a single, is multiplied by f, and is converted back with ee_fpu_cvt_w_s.
int32_t times_single(int32_t w, ee_f32 f) { return ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(w) * f); }

}  // namespace

void SetCPULevel(Core& c, uint32_t work, uint32_t state) {
  const uint32_t side = side_of(c, work);
  const uint32_t other = 1 - side;
  // The difficulty byte indexes both level tables and is tested for 0 and 5 below.
  const uint8_t d = c.ld(brc_sym_g_info, GameInfo::level);
  const int32_t base = c.ld(core_addr(c, brc_sym_CpuLevelBase), CpuLevelBytes::by.at(d));
  const int32_t pace = c.ld(core_addr(c, brc_sym_CpuLevelPace), CpuLevelBytes::by.at(d));
  // The divisor is rounds * pace * 60.
  int32_t v = int32_t(int8_t(c.ld(brc_sym_g_info, GameInfo::rounds))) * pace * 60;
  // The other side's byte_66 picks the band. 9 or more, 8, 7 and 4..6 raise the base two- or
  // threefold and shrink the divisor, 2..3 only shrink it, and below 2 the base is halved.
  const int32_t t = int8_t(c.ld(brc_sym_g_info, GameInfo::byte_66.at(other)));
  int32_t u = base;
  if (t >= 9) {
    u = 2 * base;
    v = times_single(v, kLevel075);
  } else if (t == 8) {
    u = 3 * base;
    v = times_single(v, kLevel075);
  } else if (t == 7) {
    u = 2 * base;
    v = times_single(v, kLevel070);
  } else if (t >= 4) {
    u = 2 * base;
    v = times_single(v, kLevel080);
  } else if (t >= 2) {
    v = times_single(v, kLevel090);
  } else {
    u = base / 2;
  }
  int32_t raw = u;
  if (v != 0) {
    // The level is the band's base plus the other side's word_6c divided by the divisor.
    raw = u + core_div_s32(int32_t(c.ld(brc_sym_g_info, GameInfo::word_6c.at(other))), v);
  } else {
    core_note(c, "cpu: level divisor 0 at difficulty %d; the level is the stage band's %d", int32_t(d), u);
  }
  // Only the low byte of raw is clamped. A raw of 300 keeps 44 and becomes 32, and -1 becomes 255
  // and then 32.
  int32_t level = clamp_level(uint8_t(raw));

  const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
  // From here each matching mode overrides the value before it. Story mode is the last override,
  // and cpulvl is stored only after it.
  if (d == 0) level = 0;
  if (d == 5) level = kLevelTop;
  if ((mode & GAME_MODE_TRAINING) != 0)
    level = clamp_level(c.ld(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::cpu_level));
  if ((mode & GAME_MODE_WATCH) != 0) {
    const int32_t watch = c.ld(brc_sym_g_info, GameInfo::watch);
    // Watch settings 1 and 2 play at the top level, and every other watch setting plays at 10.
    level = watch == 1 || watch == 2 ? kLevelTop : 10;
  }
  if ((mode & GAME_MODE_GALLERY) != 0)
    level = clamp_level(c.ld(c.ld_u32(core_addr(c, brc_sym_gl_info)), GalleryInfo::cpu_level));
  if ((mode & GAME_MODE_STORY) != 0) {
    const int32_t story = get_cpu_level(c);
    level = clamp_level(story);
  }
  c.st(state, CpuState::cpulvl, uint8_t(level));

  // Survival writes the opposite state from the side SvInfo names. A nonzero side writes state 0,
  // otherwise state 1.
  if ((mode & GAME_MODE_SURVIVAL) != 0) {
    const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
    const int16_t run = c.ld(sv, SvInfo::level);
    // Run levels not in the table use run / 4. A run level of 45 gives 11, and 50 matches the
    // table and gives 22.
    int32_t survival = run / 4;
    for (const auto& [from, to] : kSurvivalLevels)
      if (run == from) survival = to;
    const uint32_t target = state_of_side(c, c.ld(sv, SvInfo::side) != 0 ? 0 : 1);
    c.st(target, CpuState::cpulvl, uint8_t(clamp_level(survival)));
  }
  // "SetCPULevel %d\n" and the level go to the game's empty debug print.
}

// Returns an entry's weight after its flag gates and scalings. A gate that fails returns 0, which
// leaves the entry out of the weighted draw.
int16_t GetCPUprobability(Core& c, uint32_t state, uint32_t entry) {
  const uint16_t flags = c.ld(entry, CpuThinkEntry::flags);
  const uint32_t st = c.ld(state, CpuState::status);
  const int32_t level = c.ld(state, CpuState::cpulvl);
  int32_t w = c.ld(entry, CpuThinkEntry::weight);
  if ((flags & CPU_WEIGHT_RISING) != 0 && (st & CPU_RISING) == 0) return 0;
  if ((flags & CPU_WEIGHT_FALLING) != 0 && (st & CPU_FALLING) == 0) return 0;
  if ((flags & CPU_WEIGHT_A5) != 0) w = scale_by_quotient(c, w, adjuster(c, state, 5));
  if ((flags & CPU_WEIGHT_TENSION_HALF) != 0) {
    if ((st & CPU_TENSION_HALF) == 0) return 0;
    // Tension-gated weights are cut to an eighth below level 8 and to half below level 16.
    w = level < 8 ? w / 8 : level < 16 ? w / 2 : w;
  }
  if ((flags & CPU_WEIGHT_TENSION_FULL) != 0) {
    if ((st & CPU_TENSION_FULL) == 0) return 0;
    w = level < 8 ? w / 8 : level < 16 ? w / 2 : w;
  }
  // Aggression is max(A4 - 1000, 0) / 10000 as a single. An A4 of 6000 gives 0.5.
  ee_f32 aggression = EE_F32_ZERO;
  if ((flags & CPU_WEIGHT_AGGRESSION) != 0) {
    const ee_f64 a4 = ee_soft_litodp(c, adjuster(c, state, 4));
    const ee_f64 less = ee_soft_dpsub(c, a4, kThousand);
    int32_t above = ee_soft_dptoli(c, less);
    if (above < 0) above = 0;
    const ee_f64 ad = ee_soft_litodp(c, above);
    const ee_f64 q = ee_soft_dpdiv(c, ad, kTenThousand);
    aggression = ee_soft_dptofp(c, q);
    w = times_single(w, aggression);
  }
  // Bits 4..7 of the flags select a rule and bits 0..3 give its parameter k.
  const uint32_t selector = (flags >> 4) & 0xF;
  const int32_t k = flags & 0xF;
  if (selector == 5) {
    // Selector 5 compares k with half the level. At k 5 and level 14, e is -2 and a quarter of the
    // weight is kept, while e below -2 drops the entry.
    const int32_t e = k - level / 2;
    if (e < -2) return 0;
    if (e == -1) return int16_t(w / 2);
    if (e == -2) return int16_t(w / 4);
    return int16_t(w);
  }
  // Selectors 0 and 6..15 return the weight with only the scalings above.
  if (selector < 1 || selector > 4) return int16_t(w);
  // Selectors 1..4 read adjusters 0..3.
  const int32_t a = adjuster(c, state, selector - 1);
  ee_f64 f = kZero;
  ee_f32 single = EE_F32_ZERO;
  if (k >= 9) {
    // k of 9 or more multiplies by the aggression when that flag is set, and otherwise by zero, so
    // the weight becomes 0.
    single = (flags & CPU_WEIGHT_AGGRESSION) != 0 ? aggression : EE_F32_ZERO;
  } else {
    // The factors are 1 + a/20000 for k 0, 1 + a/40000 for k 1, 0.5 + a/20000 for k 7 and 0.25 +
    // 3a/40000 for k 8. With k 0 and a 5000 the factor is 1.25.
    if (k == 0 || k == 1 || k == 7 || k == 8) {
      const ee_f64 ad = ee_soft_litodp(c, a);
      const ee_f64 mul = k == 0 || k == 7 ? kHalf : k == 1 ? kQuarter : kThreeQuarters;
      const ee_f64 base = k <= 1 ? kOne : k == 7 ? kHalf : kQuarter;
      f = factor_of(c, base, ad, mul);
    } else if (k == 6) {
      const ee_f64 ad = ee_soft_litodp(c, a);
      // k 6 is a / 10000, so an adjuster of 0 zeroes the weight.
      f = ee_soft_dpdiv(c, ad, kTenThousand);
    } else {
      const int32_t times = k == 2 ? 1 : k - 1;  // k 2..5: 1, 2, 3, 4 times a
      const ee_f64 ad = ee_soft_litodp(c, times * a);
      // With k 3 and a 5000, the factor is 1 + 10000/10000 = 2.
      f = factor_of(c, kOne, ad, kOne);
    }
    single = ee_soft_dptofp(c, f);
  }
  return int16_t(times_single(w, single));
}

// Picks one entry of a think table and loads its action into the state. Nothing changes when no
// entry can be taken.
void CPUTHINKTBExecute(Core& c, uint32_t state, uint32_t table) {
  // Holds up to one candidate per table entry, as pairs of weight and entry address.
  guest_frame list(c, CPU_CANDIDATE_FRAME, true);
  const int16_t first = c.ld(table, CpuThinkEntry::weight);
  uint32_t taken = 0;
  // A first weight of -1 takes the first entry without a draw. CPUMain then moves think past it.
  if (first == -1) {
    taken = table;
  } else if (first != 0) {
    const uint32_t info = current_info(c);
    const int32_t dx = c.ld(info, CpuInfo::dist_off);
    const int32_t dy = c.ld(info, CpuInfo::disty_off);
    int32_t sum = 0;
    uint32_t n = 0;
    for (uint32_t i = 0; i < CPU_THINK_ENTRIES; ++i) {
      const uint32_t e = table + i * CpuThinkEntry::bytes;
      // A zero weight ends the table.
      if (c.ld(e, CpuThinkEntry::weight) == 0) break;
      if (c.ld(e, CpuThinkEntry::weight_high) < 0) continue;
      const int16_t max_x = c.ld(e, CpuThinkEntry::max_x);
      // The x range applies only when max_x is nonzero, and the y range only when min_y is
      // nonzero.
      if (max_x != 0 && (dx < c.ld(e, CpuThinkEntry::min_x) || dx > max_x)) continue;
      const int16_t min_y = c.ld(e, CpuThinkEntry::min_y);
      if (min_y != 0 && (dy < min_y || dy > c.ld(e, CpuThinkEntry::max_y))) continue;
      const int16_t w = GetCPUprobability(c, state, e);
      const uint32_t slot = list.addr() + n * CpuCandidate::bytes;
      c.st(slot, CpuCandidate::weight, w);
      c.st(slot, CpuCandidate::entry, e);
      sum += w;
      ++n;
    }
    // When every weight is 0, the state is left as it was and CPUMain returns without an action.
    if (sum == 0) return;
    const int32_t draw = Random(c);
    // With weights 30, 50 and 20 and a remainder of 65, the walk skips the first entry, leaving
    // 35, and takes the second.
    int32_t r = core_rem_s32(draw, sum);
    uint32_t i = 0;
    for (; i < n; ++i) {
      const int16_t w = c.ld(list.addr() + i * CpuCandidate::bytes, CpuCandidate::weight);
      if (r < w) break;
      r -= w;
    }
    if (i == n) {
      // A weight wrapped negative (a base weight times its factor above 32767) and shrank the sum
      // below the weights the walk passes; the draw then names no candidate.
      core_note(c, "cpu: think table %08x: weights out of range; nothing taken", table);
      return;
    }
    taken = c.ld(list.addr() + i * CpuCandidate::bytes, CpuCandidate::entry);
  } else {
    return;
  }
  const uint32_t info = current_info(c);
  c.st(state, CpuState::action, c.ld(taken, CpuThinkEntry::action));
  const bool long_limit = (c.ld(taken, CpuThinkEntry::options) & kLongLimitOption) != 0;
  // A long limit uses the random fill_info stored this field.
  const int32_t limit = long_limit ? (c.ld(info, CpuInfo::random) & 0xF) + kLongLimitBase : kShortLimit;
  c.st(state, CpuState::limit, uint8_t(limit));
  c.st(state, CpuState::command, c.ld(taken, CpuThinkEntry::command));
  c.st(state, CpuState::counter, uint8_t(0));
  c.st(state, CpuState::status, c.ld(state, CpuState::status) & ~CPU_ACTION_BITS);
  // The entry's requests take effect on run_requests in the following fields.
  c.st(state, CpuState::request, uint32_t(c.ld(taken, CpuThinkEntry::request)));
}

void SetDefaultThinkTb(Core& c, uint32_t work, uint32_t state) {
  // Records the stance used, so CPUMain can switch back to the ground table on landing.
  const bool air = (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0;
  c.st(state, CpuState::air, uint8_t(air ? 1 : 0));
  c.st(state, CpuState::think, directory_entry(c, air, c.ld(work, CharacterWork::idno)));
}

// An action that takes its command as the address of a new think table. Returning CPU_QUIET makes
// CPUMain clear the action, so the next field decides from that table.
int32_t CPUTableChange(Core& c, uint32_t, uint32_t state) {
  const uint32_t text = brc_sym_CpuTexts + kCpuTextPool.off[CPU_TEXT_TABLE_CHANGE];
  // The table-change text and the command go to the game's sprintf.
  clib::G_sprintf_arg1(c, text, uint32_t(c.ld(state, CpuState::command)));
  c.st(state, CpuState::air, uint8_t(0));
  c.st(state, CpuState::think, uint32_t(c.ld(state, CpuState::command)));
  c.st(state, CpuState::command, 0);
  return CPU_QUIET;
}

// Starts an action directly, with its counter at 0 and no requests.
void SetCPUFunc(Core& c, uint32_t state, uint32_t action, int32_t limit, int32_t command) {
  c.st(state, CpuState::limit, uint8_t(limit));
  c.st(state, CpuState::action, action);
  c.st(state, CpuState::command, command);
  c.st(state, CpuState::counter, uint8_t(0));
  c.st(state, CpuState::request, 0u);
  c.st(state, CpuState::status, c.ld(state, CpuState::status) & ~CPU_ACTION_BITS);
}

// Non-computer sides read 0.
int32_t GetCPUFlag(Core& c, uint32_t work) {
  if (!computer(c, work)) return 0;
  return c.ld(cpu_state_of(c, work), CpuState::move);
}

// Returns 1 only when the state's command number equals number.
int32_t GetCPUKey(Core& c, uint32_t work, int32_t number) {
  if (!computer(c, work)) return 0;
  return c.ld(cpu_state_of(c, work), CpuState::command_number) == number ? 1 : 0;
}

// Raises adjusters 0, 1, 3 and 4. Adjuster 4 grows by 40 per level plus 400, so 1200 at level 20.
void CPUEM_Damage(Core& c, uint32_t work) {
  if (!computer(c, work)) return;
  const uint32_t state = cpu_state_of(c, work);
  const int32_t level = c.ld(state, CpuState::cpulvl);
  add_adjuster(c, state, 0, 100);
  add_adjuster(c, state, 1, 200);
  add_adjuster(c, state, 3, 400);
  add_adjuster(c, state, 4, 40 * level + 400);
}

// Lowers adjuster 0 by 500 and raises adjusters 1..4. Adjuster 4 grows by 60 per level.
void CPUEM_Guard(Core& c, uint32_t work) {
  if (!computer(c, work)) return;
  const uint32_t state = cpu_state_of(c, work);
  const int32_t level = c.ld(state, CpuState::cpulvl);
  add_adjuster(c, state, 0, -500);
  add_adjuster(c, state, 1, 100);
  add_adjuster(c, state, 2, 1000);
  add_adjuster(c, state, 3, 400);
  add_adjuster(c, state, 4, 60 * level);
}

// Raises adjuster 1 and lowers adjusters 2 and 3, leaving adjusters 0, 4 and 5 alone.
void CPUEM_Hit(Core& c, uint32_t work) {
  if (!computer(c, work)) return;
  const uint32_t state = cpu_state_of(c, work);
  add_adjuster(c, state, 1, 800);
  add_adjuster(c, state, 2, -200);
  add_adjuster(c, state, 3, -400);
}

// Multiplies adjuster 4 by its level band's kAttackCalm double, with bands below 8, 16 and 24 and
// then the rest.
void CPUEM_Attack(Core& c, uint32_t work) {
  if (!computer(c, work)) return;
  const uint32_t state = cpu_state_of(c, work);
  const int32_t level = c.ld(state, CpuState::cpulvl);
  const uint32_t band = level < 8 ? 0 : level < 16 ? 1 : level < 24 ? 2 : 3;
  const ee_f64 a4 = ee_soft_litodp(c, adjuster(c, state, 4));
  const ee_f64 p = ee_soft_dpmul(c, a4, kAttackCalm[band]);
  c.st(state, CpuState::adjust.at(4), int16_t(ee_soft_dptoli(c, p)));
}

void CPUInit(Core& c, uint32_t work) {
  if (!computer(c, work)) return;
  init_side(c, work);
}

// Returns 0 when the side is not thinking this field, and 1 once thinking has run.
int32_t CPUMain(Core& c, uint32_t work) {
  const player_data_addr data = c.ld(work, CharacterWork::player);
  if (data == 0) return 0;
  const uint8_t cpu = c.ld(data, PlayerData::cpu);
  if (cpu == 0) return 0;
  // A requested side only gets set up on this call and thinks from the next one.
  if (cpu == CPU_REQUESTED) {
    init_side(c, work);
    return 0;
  }
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) != kRefereeFighting) return 0;

  const uint32_t side = side_of(c, work);
  const uint32_t state = state_of_side(c, side);
  const uint32_t info = info_of_side(c, side);
  fill_info(c, work, info);
  // The clamp runs before any reader this field, undoing wraps from add_adjuster.
  for (uint32_t i = 0; i < kAdjusters; ++i) {
    const int16_t a = adjuster(c, state, i);
    c.st(state, CpuState::adjust.at(i), a < 0 ? int16_t(0) : a > kAdjustTop ? kAdjustTop : a);
  }
  const uint32_t keys = key_state_of(c, work);
  // Keys are cleared each field, so only what this field presses reaches CPUExecute.
  c.st(keys, KeyState::pressed, 0u);
  c.st(keys, KeyState::held, 0u);
  recompute_status(c, work, state, info);
  const int32_t next = c.ld(work, CharacterWork::nextact) & int32_t(kNextActMask);
  if (next == 0 || next == 1) c.st(work, CharacterWork::cancelflags, c.ld(work, CharacterWork::cancelflags) & ~kCancelHeld);

  run_requests(c, work, state, info);

  const uint32_t status = c.ld(work, CharacterWork::status);
  if ((status & STATUS_DAMAGED) != 0) {
    const int32_t r = c.ld(info, CpuInfo::random);
    if ((c.ld(work, CharacterWork::cancelflags) & kCancelRecover) != 0 && (r & kDamageKeyPeriod) == 0) {
      const uint32_t table = (status & kStatusWall) != 0 ? brc_sym_CpuDamageKeysWall : brc_sym_CpuDamageKeys;
      // (r / 16) & 3 picks the word. The random stays nonnegative only if Random returns
      // nonnegative values.
      const uint32_t dir = c.ld(table, CpuKeyWords::keys.at(uint32_t(r / kDamageKeyStep) & 3));
      // The pressed word is the direction key combined with key masks 2 and 3 of the player
      // record.
      const uint32_t masks = c.ld(data, PlayerData::keymask.at(2)) | c.ld(data, PlayerData::keymask.at(3));
      c.st(keys, KeyState::pressed, masks | dir);
    }
    // A damaged or locked side drops its action and table every field, so thinking restarts from
    // the default table once it recovers.
    drop_action(c, state, true);
    return 1;
  }
  if ((status & STATUS_LOCKED) != 0) {
    drop_action(c, state, true);
    return 1;
  }
  // Only character kIdnoDrops with CPU_REQ_DROPS set drops in acts 164..166.
  if (c.ld(work, CharacterWork::idno) == kIdnoDrops && (c.ld(state, CpuState::request) & CPU_REQ_DROPS) != 0) {
    const uint16_t act = c.ld(work, CharacterWork::actno);
    if (act >= kDropActFirst && act <= kDropActLast) drop_action(c, state, true);
  }
  drift(c, work, state);

  if (c.ld(state, CpuState::action) == 0) {
    const uint32_t think = c.ld(state, CpuState::think);
    // No table, or a table whose first weight is 0, falls back to the stance's default table.
    if (think == 0 || c.ld(think, CpuThinkEntry::weight) == 0) SetDefaultThinkTb(c, work, state);
    // A side that was thinking from the air table and is now grounded switches to the ground
    // table.
    if (c.ld(state, CpuState::air) != 0 && (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) == 0) {
      c.st(state, CpuState::air, uint8_t(0));
      c.st(state, CpuState::think, directory_entry(c, false, c.ld(work, CharacterWork::idno)));
    }
    CPUTHINKTBExecute(c, state, c.ld(state, CpuState::think));
    const uint32_t at = c.ld(state, CpuState::think);
    // After a forced -1 entry, think moves to the next entry, so the following decision starts
    // there.
    if (c.ld(at, CpuThinkEntry::weight) < 0) c.st(state, CpuState::think, at + CpuThinkEntry::bytes);
    if (c.ld(state, CpuState::action) == 0) return 1;
  }

  // The action runs through the indirect call, and its answer decides how the counter and state
  // move on.
  const int32_t answer = call_indirect<CpuActionFn>(c, c.ld(state, CpuState::action), work, state);
  switch (answer) {
    case CPU_RUNNING: {
      const uint8_t counter = c.ld(state, CpuState::counter);
      // A running action ends once the counter reaches the limit, so a limit of 3 gives four
      // running fields.
      if (counter < c.ld(state, CpuState::limit)) c.st(state, CpuState::counter, uint8_t(counter + 1));
      else end_action(c, work, state);
      break;
    }
    case CPU_FINISHED:
      c.st(state, CpuState::think, 0u);
      // A finished action asks for evasion and guard checks next field and restarts from the
      // default table.
      c.st(state, CpuState::request, c.ld(state, CpuState::request) | CPU_REQ_EVADE | CPU_REQ_GUARD);
      end_action(c, work, state);
      break;
    case CPU_QUIET:
      c.st(state, CpuState::clock, uint16_t(0));
      c.st(state, CpuState::action, 0u);
      break;
    case CPU_UNTIMED: {
      const uint8_t counter = c.ld(state, CpuState::counter);
      // An untimed action only counts, stopping at 255, and never ends by limit.
      if (counter != kCounterTop) c.st(state, CpuState::counter, uint8_t(counter + 1));
      break;
    }
    default:
      break;
  }
  return 1;
}

// Runs CPUMain, then adds this field's pressed keys into held.
int32_t CPUExecute(Core& c, uint32_t work) {
  const int32_t answer = CPUMain(c, work);
  const uint32_t keys = key_state_of(c, work);
  c.st(keys, KeyState::held, c.ld(keys, KeyState::held) | c.ld(keys, KeyState::pressed));
  return answer;
}

namespace {
// Registers these routines, with CPUTableChange registered as a CpuActionFn.
const core_fn_def kFunctions[] = {CORE_FN(CPUExecute, 0), CORE_FN(CPUMain, 0), CORE_FN(CPUInit, 0), CORE_FN(SetCPULevel, 0), CORE_FN(CPUTHINKTBExecute, 0), CORE_FN(GetCPUprobability, 0), CORE_FN(SetDefaultThinkTb, 0), CORE_FN_AS(CpuActionFn, CPUTableChange, 0), CORE_FN(SetCPUFunc, 0), CORE_FN(GetCPUFlag, 0), CORE_FN(GetCPUKey, 0), CORE_FN(CPUEM_Damage, 0), CORE_FN(CPUEM_Guard, 0), CORE_FN(CPUEM_Hit, 0), CORE_FN(CPUEM_Attack, 0)};
// Publishes the byte tables and the text pool at their symbols.
const core_data kData[] = {{brc_sym_CpuDamageKeys, kDamageKeyBytes.data(), uint32_t(kDamageKeyBytes.size())}, {brc_sym_CpuDamageKeysWall, kDamageKeyWallBytes.data(), uint32_t(kDamageKeyWallBytes.size())}, kCpuTextPool.data(brc_sym_CpuTexts), {brc_sym_CpuDifficultyFactors, kDifficultyFactorBytes.data(), uint32_t(kDifficultyFactorBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_cpu = kFunctions;
const std::span<const core_data> brc_data_cpu = kData;

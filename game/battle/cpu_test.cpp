// The computer opponent: the think-table walk and its weights, the level, and the field step.
#include "game/battle/cpu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/boss.h"
#include "game/battle/action_checks.h"
#include "game/battle/battle_kit.h"
#include "game/battle/cpu_actions.h"
#include "game/battle/key_data.h"
#include "game/battle/rows/action_checks.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/battle/rows/boss.h"
#include "game/battle/rows/cpu.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/libc.h"

namespace cpu_test {

using battle_kit::fight;
using battle_kit::kit_action_addr;

using battle_kit::seed_before;

// The generator's next seed.
constexpr uint32_t lcg(uint32_t s) { return s * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }
static_assert(lcg(seed_before(0x1234)) == 0x1234);

class Cpu : public ::testing::Test {
 protected:
  void SetUp() override {
    std::destroy_at(&f);
    std::construct_at(&f);
    f.think_actions();
    f.computer_sides();
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(fight::data(s), PlayerData::cpu, CPU_RUNNING_SIDE);
      c.st(fight::player(s), CharacterWork::status, STATUS_ALIVE | (s == 0 ? STATUS_SIDE0 : STATUS_SIDE1));
    }
    f.place(0, -10000);
    f.place(1, 10000);
    f.face(0, 1);
    brc_test::write_data(c, brc_data_cpu);
    register_at(reinterpret_cast<void (*)()>(&CPUTableChange), kTableChangeAt);
    register_at(reinterpret_cast<void (*)()>(&CPUFJump), kJumpAt);
    register_at(reinterpret_cast<void (*)()>(&CPUFDash), kDashAt);
    register_at(reinterpret_cast<void (*)()>(&CPUAttack), kAttackAt);
    c.st_u32(core_addr(c, brc_sym_CpuInfo_ptr), info(0));
    seed(1);
  }
  // Code addresses for the functions the symbol table would place.
  static constexpr uint32_t kTableChangeAt = 0x1F1000;
  static constexpr uint32_t kJumpAt = 0x1F1008;
  static constexpr uint32_t kDashAt = 0x1F1010;
  static constexpr uint32_t kAttackAt = 0x1F1018;
  void register_at(void (*key)(), uint32_t addr) {
    for (const core_fn_def& d : brc_fns_cpu)
      if (d.fn == key) t.register_fn(d, addr);
    for (const core_fn_def& d : brc_fns_cpu_actions)
      if (d.fn == key) t.register_fn(d, addr);
  }
  uint32_t state(uint32_t s = 0) const { return core_addr(c, brc_sym_CpuState) + s * CpuState::bytes; }
  uint32_t info(uint32_t s = 0) const { return core_addr(c, brc_sym_CpuInfo) + s * CpuInfo::bytes; }
  void seed(uint32_t v) { c.st_u32(core_addr(c, brc_sym_RandomSeed), v); }
  uint32_t seed() const { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  void next_draw(uint32_t r) { seed(seed_before(r)); }
  void adjusters(std::array<int16_t, 6> a, uint32_t s = 0) {
    for (uint32_t i = 0; i < 6; ++i) c.st(state(s), CpuState::adjust.at(i), a[i]);
  }
  int16_t adjust(uint32_t i, uint32_t s = 0) const { return c.ld(state(s), CpuState::adjust.at(i)); }
  void level(uint8_t v, uint32_t s = 0) { c.st(state(s), CpuState::cpulvl, v); }
  void status(uint32_t v) { c.st(state(), CpuState::status, v); }
  // The candidates CPUTHINKTBExecute left in its frame below the stack pointer.
  std::vector<std::pair<int16_t, uint32_t>> candidates() const {
    std::vector<std::pair<int16_t, uint32_t>> out;
    const uint32_t at = c.sp - CPU_CANDIDATE_FRAME;
    for (uint32_t i = 0; i < CPU_THINK_ENTRIES; ++i) {
      const uint32_t slot = at + i * CpuCandidate::bytes;
      if (c.ld(slot, CpuCandidate::entry) == 0) break;
      out.push_back({c.ld(slot, CpuCandidate::weight), c.ld(slot, CpuCandidate::entry)});
    }
    return out;
  }
  static uint32_t entry(uint32_t table, uint32_t i) { return table + i * CpuThinkEntry::bytes; }

  fight f;
  brc_test::test_core& t = f.t;
  Core& c = f.c;
};

// ---- the walk ----

// Which entries become candidates: the x window when its top is set, the y window when its bottom is
// set, both inclusive; a negative high byte is never one; the list ends at weight 0.
TEST_F(Cpu, WalkKeepsEntriesByTheirWindows) {
  const uint32_t table = fight::table(0);
  f.think_table(table, {
                           {10, kit_action_addr(0), 0, 0, 0, 0, 5, 9, 0, 0},      // x in 5..9
                           {11, kit_action_addr(0), 0, 0, 0, 0, 0, 0, 3, 6},      // y in 3..6
                           {12, kit_action_addr(0), 0, 0, 0, 0, 50, 0, 0, 1},     // no window at all
                           {int16_t(0x80FF), kit_action_addr(0)},                 // high byte negative
                           {-1, kit_action_addr(0)},                              // a script step here
                           {0x00FF, kit_action_addr(0)},                          // low byte only
                       });
  c.st_u32(entry(table, 7), 0x7F);  // past the end: never read
  struct Case {
    const char* what;
    int32_t dx, dy;
    std::vector<uint32_t> kept;
  };
  const Case cases[] = {
      {"both windows at their lower bounds", 5, 3, {0, 1, 2, 5}},
      {"both at their upper bounds", 9, 6, {0, 1, 2, 5}},
      {"just outside both above", 10, 7, {2, 5}},
      {"just outside both below", 4, 2, {2, 5}},
      {"x in, y out", 7, -3, {0, 2, 5}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.st(info(), CpuInfo::dist_off, k.dx);
    c.st(info(), CpuInfo::disty_off, k.dy);
    CPUTHINKTBExecute(c, state(), table);
    std::vector<std::pair<int16_t, uint32_t>> want;
    for (uint32_t i : k.kept) want.push_back({c.ld(entry(table, i), CpuThinkEntry::weight), entry(table, i)});
    EXPECT_EQ(candidates(), want);
  }
}

// The draw picks by the running sum of the kept weights: r = draw mod sum, the first entry whose
// weight exceeds what is left of r; a zero weight is never taken.
TEST_F(Cpu, WalkTakesTheEntryTheDrawNames) {
  const uint32_t table = fight::table(0);
  f.think_table(table, {
                           {30, kit_action_addr(0), 0, 100},
                           {1, kit_action_addr(0), CPU_WEIGHT_RISING, 101},  // weighs 0: not rising
                           {20, kit_action_addr(0), 0, 102},
                           {50, kit_action_addr(0), 0, 103, 0, 0, 5, 9},  // out of its window
                           {10, kit_action_addr(0), 0, 104},
                       });
  c.st(info(), CpuInfo::dist_off, 20);
  const struct {
    uint32_t draw;
    int32_t command;
  } cases[] = {{0, 100}, {29, 100}, {30, 102}, {49, 102}, {50, 104}, {59, 104}, {60, 100}, {60 * 1000 + 35, 102}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.draw);
    c.st(state(), CpuState::command, -1);
    next_draw(k.draw);
    const uint32_t before = seed();
    CPUTHINKTBExecute(c, state(), table);
    EXPECT_EQ(c.ld(state(), CpuState::command), k.command);
    EXPECT_EQ(seed(), lcg(before)) << "one draw a decision";
  }
}

// The 64th entry is the last a table can have: an entry after it is not visited.
TEST_F(Cpu, WalkVisitsAtMostSixtyFourEntries) {
  const uint32_t table = fight::table(0);
  std::vector<fight::think> entries;
  for (int32_t i = 0; i < 64; ++i) entries.push_back({1, kit_action_addr(0), 0, i});
  f.think_table(table, entries);
  const uint32_t extra = entry(table, 64);
  c.st(extra, CpuThinkEntry::weight, int16_t(1000));
  c.st(extra, CpuThinkEntry::command, 64);
  next_draw(100);  // 100 mod 64 names entry 36; 100 mod 1064 would name the 65th
  CPUTHINKTBExecute(c, state(), table);
  EXPECT_EQ(c.ld(state(), CpuState::command), 36);
  EXPECT_EQ(candidates().size(), 64u);
}

// A script's first step and a table that weighs nothing take no draw.
TEST_F(Cpu, ScriptsAndWeightlessTablesDrawNothing) {
  const uint32_t script = fight::table(0), weightless = fight::table(1), empty = fight::table(2);
  f.think_table(script, {{-1, kit_action_addr(1), 0, 7}, {-1, kit_action_addr(2), 0, 8}});
  f.think_table(weightless, {{5, kit_action_addr(1), CPU_WEIGHT_RISING, 9}, {7, kit_action_addr(1), CPU_WEIGHT_FALLING, 9}});
  f.think_table(empty, {});
  const uint32_t before = seed();
  CPUTHINKTBExecute(c, state(), script);
  EXPECT_EQ(c.ld(state(), CpuState::action), kit_action_addr(1));
  EXPECT_EQ(c.ld(state(), CpuState::command), 7);
  for (uint32_t table : {weightless, empty}) {
    c.st(state(), CpuState::action, 0u);
    c.st(state(), CpuState::command, -1);
    CPUTHINKTBExecute(c, state(), table);
    EXPECT_EQ(c.ld(state(), CpuState::action), 0u) << std::hex << table;
    EXPECT_EQ(c.ld(state(), CpuState::command), -1);
  }
  EXPECT_EQ(seed(), before);
}

// Taking an entry loads the action, its command and requests, a fresh counter, and a limit of 3 or
// 10 plus the low nibble of the field's draw.
TEST_F(Cpu, TakingAnEntryLoadsItsWords) {
  const uint32_t table = fight::table(0);
  const struct {
    uint8_t options;
    int32_t random;
    uint8_t limit;
  } cases[] = {{0, 0xABCF, 3}, {1, 0xABC0, 10}, {1, 0xABCF, 25}, {3, 0x0007, 17}, {2, 0xFFFF, 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(int(k.options));
    f.think_table(table, {{-1, kit_action_addr(3), 0, 0x12345678, 0xFFC3, k.options}});
    c.st(info(), CpuInfo::random, k.random);
    c.st(state(), CpuState::counter, uint8_t(9));
    status(0xFFFFFFFFu);
    CPUTHINKTBExecute(c, state(), table);
    EXPECT_EQ(c.ld(state(), CpuState::action), kit_action_addr(3));
    EXPECT_EQ(c.ld(state(), CpuState::command), 0x12345678);
    EXPECT_EQ(c.ld(state(), CpuState::request), 0xFFC3u) << "the u16 unextended";
    EXPECT_EQ(c.ld(state(), CpuState::counter), 0);
    EXPECT_EQ(c.ld(state(), CpuState::limit), k.limit);
    EXPECT_EQ(c.ld(state(), CpuState::status), ~CPU_ACTION_BITS);
  }
}

// A weight that wraps negative can leave the draw past every candidate: nothing is taken (not a
// word beyond the list), the draw still counts, and the Core log says so.
TEST_F(Cpu, AWrappedWeightTakesNothing) {
  const uint32_t table = fight::table(0);
  f.think_table(table, {{20000, kit_action_addr(0), CPU_WEIGHT_A5, 1}, {100, kit_action_addr(0), 0, 2}});
  adjusters({0, 0, 0, 0, 0, 20000});
  EXPECT_EQ(GetCPUprobability(c, state(), table), -25536) << "20,000 x 2.0 wraps";
  // What a walk past the list would find: a heavy candidate naming a planted entry.
  const uint32_t planted = fight::table(1);
  f.think_table(planted, {{1, kit_action_addr(3), 0, 99}});
  c.st(c.sp, CpuCandidate::weight, int16_t(0x7FFF));
  c.st(c.sp, CpuCandidate::entry, planted);
  c.st(state(), CpuState::command, -1);
  for (uint32_t draw : {0u, 4000u, 25000u}) {
    SCOPED_TRACE(draw);
    next_draw(draw);
    const uint32_t before = seed();
    CPUTHINKTBExecute(c, state(), table);
    EXPECT_EQ(c.ld(state(), CpuState::action), 0u);
    EXPECT_EQ(c.ld(state(), CpuState::command), -1);
    EXPECT_EQ(seed(), lcg(before));
  }
  char line[96];
  std::snprintf(line, sizeof line, "cpu: think table %08x: weights out of range; nothing taken", table);
  EXPECT_EQ(f.notes, std::vector<std::string>(3, line));
}

// ---- the weights ----

TEST_F(Cpu, WeightsByFlagsAndSelectors) {
  struct Case {
    const char* what;
    int16_t weight;
    uint16_t flags;
    uint32_t status;
    uint8_t level;
    std::array<int16_t, 6> a;
    int16_t want;
  };
  constexpr std::array<int16_t, 6> kMid = {5000, 5000, 5000, 5000, 5000, 5000};
  const Case cases[] = {
      {"plain", 100, 0, 0, 0, kMid, 100},
      {"rising wanted, not rising", 100, 0x100, CPU_FALLING, 0, kMid, 0},
      {"rising wanted and rising", 100, 0x100, CPU_RISING, 0, kMid, 100},
      {"falling wanted and falling", 100, 0x200, CPU_FALLING, 0, kMid, 100},
      {"falling wanted, on the floor", 100, 0x200, 0, 0, kMid, 0},
      {"A5 at half", 100, 0x2000, 0, 0, kMid, 50},
      {"A5 a third, truncated", 100, 0x2000, 0, 0, {0, 0, 0, 0, 0, 3333}, 33},
      {"half tension missing", 100, 0x400, 0, 20, kMid, 0},
      {"half tension below level 8", 100, 0x400, CPU_TENSION_HALF, 7, kMid, 12},
      {"half tension at level 8", 100, 0x400, CPU_TENSION_HALF, 8, kMid, 50},
      {"half tension at level 16", 100, 0x400, CPU_TENSION_HALF, 16, kMid, 100},
      {"full tension missing", 100, 0x1000, CPU_TENSION_HALF, 0, kMid, 0},
      {"full tension below level 8", 100, 0x1000, CPU_TENSION_FULL, 0, kMid, 12},
      {"A4 at 1000 gives nothing", 100, 0x800, 0, 0, {0, 0, 0, 0, 1000, 0}, 0},
      {"A4 below 1000 is not negative", 100, 0x800, 0, 0, {0, 0, 0, 0, 500, 0}, 0},
      {"A4 at 6000: half", 100, 0x800, 0, 0, {0, 0, 0, 0, 6000, 0}, 50},
      // 0.7 as a single is 0.699999988; 10 times it truncates below 7 (a rounding product gives 7).
      {"A4 at 8000: a product just below 7", 10, 0x800, 0, 0, {0, 0, 0, 0, 8000, 0}, 6},
      {"level band, k - level / 2 = 0", 100, 0x55, 0, 10, kMid, 100},
      {"level band, one below", 100, 0x54, 0, 10, kMid, 50},
      {"level band, two below", 100, 0x53, 0, 10, kMid, 25},
      {"level band, three below", 100, 0x52, 0, 10, kMid, 0},
      {"level band, above", 100, 0x59, 0, 10, kMid, 100},
      {"A0, k 0: 1 + a/2", 100, 0x10, 0, 0, {2000, 0, 0, 0, 0, 0}, 110},
      {"A0, k 1: 1 + a/4", 100, 0x11, 0, 0, {4000, 0, 0, 0, 0, 0}, 110},
      {"A1, k 2: 1 + a", 100, 0x22, 0, 0, {0, 5000, 0, 0, 0, 0}, 150},
      {"A2, k 3: 1 + 2a", 100, 0x33, 0, 0, {0, 0, 2500, 0, 0, 0}, 150},
      // 1.3 as a single is 1.29999995: 129.999995, truncated.
      {"A3, k 4: 1 + 3a", 100, 0x44, 0, 0, {0, 0, 0, 1000, 0, 0}, 129},
      {"A0, k 5: 1 + 4a", 100, 0x15, 0, 0, {5000, 0, 0, 0, 0, 0}, 300},
      {"A0, k 6: a", 100, 0x16, 0, 0, {2500, 0, 0, 0, 0, 0}, 25},
      {"A0, k 7: 0.5 + a/2", 100, 0x17, 0, 0, {10000, 0, 0, 0, 0, 0}, 100},
      {"A0, k 8: 0.25 + 3a/4", 100, 0x18, 0, 0, {0, 0, 0, 0, 0, 0}, 25},
      {"k 9 without A4's factor", 100, 0x19, 0, 0, kMid, 0},
      {"k 9 with A4's factor, applied twice", 100, 0x819, 0, 0, {0, 0, 0, 0, 6000, 0}, 25},
      {"another selector", 100, 0x6F, 0, 0, kMid, 100},
      {"A2's factor past 32767 wraps", 20000, 0x32, 0, 0, {0, 0, 10000, 0, 0, 0}, -25536},
  };
  const uint32_t e = fight::table(0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    f.think_table(e, {{k.weight, 0, k.flags}});
    status(k.status);
    level(k.level);
    adjusters(k.a);
    EXPECT_EQ(GetCPUprobability(c, state(), e), k.want);
  }
}

// ---- the level ----

class CpuLevel : public Cpu {
 protected:
  void SetUp() override {
    Cpu::SetUp();
    c.st_u8(core_addr(c, brc_sym_CpuLevelBase), 3);  // difficulty 0
    c.st_u8(core_addr(c, brc_sym_CpuLevelPace), 1);
    for (uint8_t d = 1; d < 6; ++d) {
      c.st_u8(core_addr(c, brc_sym_CpuLevelBase) + d, 4);
      c.st_u8(core_addr(c, brc_sym_CpuLevelPace) + d, 2);
    }
    c.st(brc_sym_g_info, GameInfo::level, uint8_t(1));
    c.st(brc_sym_g_info, GameInfo::rounds, uint8_t(2));  // v = 2 x 2 x 60 = 240
    c.st(brc_sym_g_info, GameInfo::mode, 0u);
  }
  // Side 0's level, with side 1's stage counter and played fields.
  int32_t level_for(int8_t stage, uint32_t played) {
    c.st(brc_sym_g_info, GameInfo::byte_66.at(1), uint8_t(stage));
    c.st(brc_sym_g_info, GameInfo::word_6c.at(1), played);
    level(0xEE);
    SetCPULevel(c, fight::player(0), state());
    return c.ld(state(), CpuState::cpulvl);
  }
};

TEST_F(CpuLevel, StageBandsAndTheByteWrap) {
  const struct {
    int8_t stage;
    uint32_t played;
    int32_t want;
  } cases[] = {
      {9, 2505, 8 + 2505 / 180},    // u 2 base, v x 0.75
      {12, 2505, 8 + 2505 / 180},
      {8, 2505, 12 + 2505 / 180},   // u 3 base
      {7, 2505, 8 + 2505 / 167},    // 240 x 0.7 is 167.99999 as the EE multiplies
      {5, 2505, 8 + 2505 / 192},    // v x 0.8
      {3, 2505, 4 + 2505 / 215},    // 240 x 0.9: 215.99999
      {2, 2505, 4 + 2505 / 215},
      {1, 2505, 2 + 2505 / 240},    // u half the base, v unchanged
      {-1, 2505, 2 + 2505 / 240},
      {1, 0, 2},
      {1, 298 * 240, 32},  // 300 is 44 as a byte, then clamped
      {1, 258 * 240, 4},   // 260 is 4 as a byte
      {1, 30 * 240, 32},   // 32 exactly
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.stage) << " " << k.played);
    EXPECT_EQ(level_for(k.stage, k.played), k.want);
  }
  EXPECT_TRUE(f.notes.empty());
}

// A pace of 0 leaves the stage band's part alone, and the log says so.
TEST_F(CpuLevel, APaceOfZeroTakesTheBandAlone) {
  c.st_u8(core_addr(c, brc_sym_CpuLevelPace) + 1, 0);
  EXPECT_EQ(level_for(8, 5000), 12);
  EXPECT_EQ(f.notes, std::vector<std::string>{"cpu: level divisor 0 at difficulty 1; the level is the stage band's 12"});
}

TEST_F(CpuLevel, OverridesInOrder) {
  const uint32_t tr = fight::kTraining, gl = fight::kGallery;
  // The story level: the story side's (0) chapter 1, scene 1, whose level byte the difficulty scales
  // (x 0.25 at 0, x 0.5 at 1).
  constexpr uint32_t kChapters = 0x880000, kScenes = 0x880100;
  brc_test::write_data(c, brc_data_boss);
  c.st(brc_sym_story, StoryProgress::side, 0);
  c.st(brc_sym_story, StoryProgress::chapter, uint8_t(1));
  c.st(brc_sym_story, StoryProgress::scene, uint8_t(1));
  const int16_t id = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0));
  c.st_u32(core_addr(c, brc_sym_ChapterTables) + 4 * uint32_t(id), kChapters);
  c.st_u32(kChapters, kScenes);
  struct Case {
    const char* what;
    uint8_t difficulty;
    uint32_t mode;
    int8_t training;
    int32_t watch, gallery;
    uint8_t story;  // the scene's level byte
    int32_t want;
  };
  const Case cases[] = {
      {"difficulty 0", 0, 0, 0, 0, 0, 0, 0},
      {"difficulty 5", 5, 0, 0, 0, 0, 0, 32},
      {"training", 5, GAME_MODE_TRAINING, 17, 0, 0, 0, 17},
      {"training above the top", 1, GAME_MODE_TRAINING, 40, 0, 0, 0, 32},
      {"training below 0", 1, GAME_MODE_TRAINING, -3, 0, 0, 0, 0},
      {"watch with word 1", 1, GAME_MODE_WATCH, 0, 1, 0, 0, 32},
      {"watch with word 2", 1, GAME_MODE_WATCH, 0, 2, 0, 0, 32},
      {"watch with word 3", 1, GAME_MODE_WATCH, 0, 3, 0, 0, 10},
      {"watch over training", 1, GAME_MODE_WATCH | GAME_MODE_TRAINING, 20, 0, 0, 0, 10},
      {"gallery", 1, GAME_MODE_GALLERY, 0, 0, 7, 0, 7},
      {"gallery over watch", 1, GAME_MODE_GALLERY | GAME_MODE_WATCH, 0, 1, 40, 0, 32},
      {"story", 1, GAME_MODE_STORY, 0, 0, 0, 100, 32},
      {"story over gallery", 0, GAME_MODE_STORY | GAME_MODE_GALLERY, 0, 0, 3, 36, 9},
      {"story at 0", 1, GAME_MODE_STORY, 0, 0, 20, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.st(brc_sym_g_info, GameInfo::level, k.difficulty);
    c.st(brc_sym_g_info, GameInfo::mode, k.mode);
    c.st(tr, TrainingInfo::cpu_level, k.training);
    c.st(brc_sym_g_info, GameInfo::watch, k.watch);
    c.st(gl, GalleryInfo::cpu_level, k.gallery);
    c.st(kScenes, StoryScene::cpu_level, k.story);
    EXPECT_EQ(level_for(1, 0), k.want);
  }
}

// Survival sets the survival opponent's level from the run's, by its table, into the side the run's
// player does not play, whichever side asked.
TEST_F(CpuLevel, SurvivalTableAndTheSideWritten) {
  const uint32_t sv = fight::kSurvival;
  c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_SURVIVAL);
  const struct {
    int16_t run;
    int32_t want;
  } cases[] = {{20, 10}, {30, 15}, {40, 20}, {50, 22}, {60, 24}, {70, 26}, {80, 28}, {90, 30}, {99, 32},
               {21, 5},  {0, 0},   {98, 24}, {200, 32}, {-8, 0}};
  for (uint32_t player_side = 0; player_side < 2; ++player_side) {
    c.st(sv, SvInfo::side, int32_t(player_side));
    const uint32_t opponent = player_side == 0 ? 1 : 0;
    for (const auto& k : cases) {
      SCOPED_TRACE(testing::Message() << k.run << " player side " << player_side);
      c.st(sv, SvInfo::level, k.run);
      level(0xEE, 1);
      EXPECT_EQ(level_for(1, 0), opponent == 0 ? k.want : 2) << "side 0";
      EXPECT_EQ(c.ld(state(1), CpuState::cpulvl), opponent == 1 ? k.want : 0xEE) << "side 1";
    }
  }
}

// ---- the field step ----

// Fights where each side thinks from the kit's tables: side s's character's ground directory names
// `ground(s)`, its air directory `air(s)`.
class CpuMain : public Cpu {
 protected:
  void SetUp() override {
    Cpu::SetUp();
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t idno = c.ld(fight::player(s), CharacterWork::idno);
      f.directory(idno, ground(s));
      f.directory(idno, air(s), true);
      f.think_table(ground(s), {{-1, kit_action_addr(1)}});
      f.think_table(air(s), {{-1, kit_action_addr(3)}});
    }
  }
  static constexpr uint32_t ground(uint32_t s) { return fight::table(10 + 2 * s); }
  static constexpr uint32_t air(uint32_t s) { return fight::table(11 + 2 * s); }
  void running(uint32_t action_k, uint8_t counter = 0, uint8_t limit = 3) {
    c.st(state(), CpuState::action, kit_action_addr(action_k));
    c.st(state(), CpuState::counter, counter);
    c.st(state(), CpuState::limit, limit);
  }
  int32_t step(uint32_t s = 0) { return CPUMain(c, fight::player(s)); }
  void clear_log() { c.st_u32(battle_kit::kActionLog, 0); }
};

// A side the computer is asked to take is set up without a draw and without deciding.
TEST_F(CpuMain, ARequestedSideInitialisesWithoutADraw) {
  c.st(fight::data(1), PlayerData::cpu, CPU_REQUESTED);
  c.st(brc_sym_g_info, GameInfo::level, uint8_t(5));  // level 32
  const uint32_t st = state(1);
  c.st(st, CpuState::action, kit_action_addr(0));
  c.st(st, CpuState::think, 0x1234u);
  c.st(st, CpuState::status, 0xFFu);
  for (uint32_t i = 0; i < 6; ++i) c.st(st, CpuState::adjust.at(i), int16_t(i));
  c.st_u32(core_addr(c, brc_sym_CpuInfo_ptr), 0);
  const uint32_t before = seed();
  EXPECT_EQ(step(1), 0);
  EXPECT_EQ(c.ld(fight::data(1), PlayerData::cpu), CPU_RUNNING_SIDE);
  EXPECT_EQ(c.ld(st, CpuState::action), 0u);
  EXPECT_EQ(c.ld(st, CpuState::think), 0u);
  EXPECT_EQ(c.ld(st, CpuState::status), 0u);
  EXPECT_EQ(c.ld(st, CpuState::cpulvl), 32);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(c.ld(st, CpuState::adjust.at(i)), 5000) << i;
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_CpuInfo_ptr)), info(1));
  EXPECT_EQ(seed(), before);
  EXPECT_TRUE(f.action_calls().empty());

  // CPUInit does the same for any computer value, and nothing for a player's side.
  c.st(st, CpuState::think, 0x1234u);
  c.st(fight::data(1), PlayerData::cpu, uint8_t(7));
  CPUInit(c, fight::player(1));
  EXPECT_EQ(c.ld(fight::data(1), PlayerData::cpu), CPU_RUNNING_SIDE);
  EXPECT_EQ(c.ld(st, CpuState::think), 0u);
  c.st(st, CpuState::think, 0x1234u);
  c.st(fight::data(1), PlayerData::cpu, uint8_t(0));
  CPUInit(c, fight::player(1));
  EXPECT_EQ(c.ld(st, CpuState::think), 0x1234u);
}

// Outside the fight, for a player's side and for a work without player data, nothing happens.
TEST_F(CpuMain, OnlyAFightingComputerSideThinks) {
  running(0);
  const uint32_t before = seed();
  c.st_u32(core_addr(c, brc_sym_RefereeState), 3);
  EXPECT_EQ(step(), 0);
  c.st_u32(core_addr(c, brc_sym_RefereeState), 2);
  c.st(fight::data(0), PlayerData::cpu, uint8_t(0));
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(GetCPUFlag(c, fight::player(0)), 0);
  c.st(fight::data(0), PlayerData::cpu, CPU_RUNNING_SIDE);
  c.st(fight::player(0), CharacterWork::player, 0u);
  EXPECT_EQ(step(), 0);
  EXPECT_EQ(seed(), before);
  EXPECT_TRUE(f.action_calls().empty());
}

// The facts of the field, the keys cleared, and the status bits recomputed.
TEST_F(CpuMain, FillsTheFieldsFacts) {
  running(0);
  f.place(0, -10050, -300);
  f.place(1, 12000, -50);
  c.st(fight::player(0), CharacterWork::yspeed, -1);
  c.st(fight::player(0), CharacterWork::attackflags, 0x1000u | 0x80000u);
  c.st(fight::data(0), PlayerData::tension, int16_t(5000));
  f.status(1, STATUS_DAMAGED);
  f.keys(0, 0xFFFF, 0xFFFF, 0x77);
  status(CPU_TENSION_FULL | CPU_FALLING | CPU_KEYS_GIVEN);
  next_draw(0x4321);
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(c.ld(info(), CpuInfo::random), 0x4321);
  EXPECT_EQ(c.ld(info(), CpuInfo::dist), 22050);
  EXPECT_EQ(c.ld(info(), CpuInfo::dist_off), GetPlayerDistOff(c, fight::player(0)) / 100);
  EXPECT_EQ(c.ld(info(), CpuInfo::disty), 250);
  EXPECT_EQ(c.ld(info(), CpuInfo::disty_off), GetPlayerDistyOff(c, fight::player(0)) / 100);
  EXPECT_EQ(c.ld(info(), CpuInfo::enemy), fight::player(1));
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_CpuInfo_ptr)), info());
  const uint32_t keys = core_addr(c, brc_sym_KeyState);
  EXPECT_EQ(c.ld(keys, KeyState::held), 0u);
  EXPECT_EQ(c.ld(keys, KeyState::pressed), 0u);
  EXPECT_EQ(c.ld(keys, KeyState::released), 0x77u);
  EXPECT_EQ(c.ld(state(), CpuState::status),
            CPU_RUSH | CPU_TENSION_HALF | CPU_ENEMY_DAMAGED | CPU_FORCE_STOP | CPU_RISING | CPU_KEYS_GIVEN);
  c.st(fight::player(0), CharacterWork::yspeed, 0);
  c.st(fight::player(0), CharacterWork::attackflags, 0u);
  c.st(fight::data(0), PlayerData::tension, int16_t(10000));
  f.status(1, 0, STATUS_DAMAGED);
  step();
  EXPECT_EQ(c.ld(state(), CpuState::status), CPU_TENSION_HALF | CPU_TENSION_FULL | CPU_FALLING | CPU_KEYS_GIVEN);
  f.place(0, -10000, 0);
  step();
  EXPECT_EQ(c.ld(state(), CpuState::status), CPU_TENSION_HALF | CPU_TENSION_FULL | CPU_KEYS_GIVEN);
}

// The drop requests: which keep the running action (kit 0), drop it and decide again from the
// current table (kit 2), or drop the table too (the directory's kit 1).
TEST_F(CpuMain, RequestsDropTheAction) {
  struct Case {
    const char* what;
    uint32_t request, status, attack;
    bool held;
    std::string called;
  };
  const uint32_t rush = 0x1000, stop = 0x80000;
  const Case cases[] = {
      {"nothing asked", 0, CPU_KEYS_GIVEN, 0, false, "0"},
      {"0x4", 0x4, 0, 0, false, "2"},
      {"0x4 while held", 0x4, 0, 0, true, "0"},
      {"0x20", 0x20, 0, 0, false, "1"},
      {"0x20 held with keys given", 0x20, CPU_KEYS_GIVEN, 0, true, "2"},
      {"0x20 held", 0x20, 0, 0, true, "0"},
      {"0x8 without keys given", 0x8, 0, 0, false, "0"},
      {"0x8", 0x8, CPU_KEYS_GIVEN, 0, false, "1"},
      {"0x8 held in a rush", 0x8, CPU_KEYS_GIVEN, rush, true, "2"},
      {"0x8 held", 0x8, CPU_KEYS_GIVEN, stop, true, "0"},
      {"0x10 without keys given", 0x10, 0, 0, false, "0"},
      {"0x10", 0x10, CPU_KEYS_GIVEN, 0, false, "1"},
      {"0x10 held at a force stop", 0x10, CPU_KEYS_GIVEN, stop | rush, true, "2"},
      {"0x10 held in a rush", 0x10, CPU_KEYS_GIVEN, rush, true, "1"},
      {"0x10 held", 0x10, CPU_KEYS_GIVEN, 0, true, "0"},
  };
  const uint32_t current = fight::table(0);
  f.think_table(current, {{5, kit_action_addr(2)}});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    clear_log();
    running(0);
    c.st(state(), CpuState::think, current);
    c.st(state(), CpuState::request, k.request);
    status(k.status);
    c.st(fight::player(0), CharacterWork::attackflags, k.attack);
    c.st(fight::player(0), CharacterWork::cancelflags, k.held ? 0x40u : 0u);
    step();
    EXPECT_EQ(f.action_calls(), std::vector<std::string>{k.called});
  }
}

// A pending act of 0 or 1 lets the side's action checks go again.
TEST_F(CpuMain, APendingStandOrCrouchClearsTheHold) {
  for (int32_t next : {0, 1, 0x10000, 0x10001, 2, -1}) {
    c.st(fight::player(0), CharacterWork::nextact, next);
    c.st(fight::player(0), CharacterWork::cancelflags, 0x40u | 0x1u);
    running(0);
    step();
    const bool cleared = (next & 0xFFFF) <= 1;
    EXPECT_EQ(c.ld(fight::player(0), CharacterWork::cancelflags), cleared ? 0x1u : 0x41u) << next;
  }
}

// Evasion and the guard decision, in that order: a projectile found at a level that allows it makes
// the side jump forward (and clears the requests, so no guard decision); refused by the draw, the side
// only stops looking. The guard decision, with no attack out, takes its draw and clears its request.
TEST_F(CpuMain, EvasionThenTheGuardDecision) {
  constexpr int16_t kShot = 60, kShotAct = 3;
  f.evasion_rows({{int16_t(c.ld(fight::player(1), CharacterWork::idno)), kShot, kShotAct, 50, 150, 1}});
  struct Case {
    const char* what;
    uint32_t request;
    bool shot;
    uint8_t level;
    uint32_t draw;  // its low 7 bits against the level + 32
    uint32_t draws;
    uint32_t request_after;
    bool jumped;
  };
  const Case cases[] = {
      {"nothing found", 0x41, false, 0, 0, 2, 0x40, false},
      {"found within the level", 0x41, true, 10, 42, 1, 0, true},
      {"found beyond the level", 0x41, true, 10, 43, 2, 0, false},
      {"found, the draw's high bits aside", 0x40, true, 0, 0xFF80 | 32, 1, 0, true},
      {"the guard alone", 0x1, true, 0, 0, 2, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const uint32_t shot = f.make_object(0, uint16_t(kShot), 1);
    c.st(shot, CharacterWork::actno, uint16_t(kShotAct));
    f.at(shot, 0);  // 100 pixels in front of side 0
    if (!k.shot) c.st(shot, CharacterWork::status, 0u);
    clear_log();
    running(0);
    c.st(state(), CpuState::command, 77);
    c.st(state(), CpuState::move, 0);
    status(CPU_ACTION_BITS);
    c.st(state(), CpuState::request, k.request);
    level(k.level);
    next_draw(k.draw);
    const uint32_t before = seed();
    step();
    uint32_t want = before;
    for (uint32_t i = 0; i < k.draws; ++i) want = lcg(want);
    EXPECT_EQ(seed(), want) << "the guard decision draws";
    EXPECT_EQ(c.ld(state(), CpuState::request), k.request_after);
    EXPECT_EQ(c.ld(state(), CpuState::action), k.jumped ? kJumpAt : kit_action_addr(0));
    EXPECT_EQ(c.ld(state(), CpuState::move), k.jumped ? CPU_MOVE_JUMP_FORWARD : 0);
    EXPECT_EQ(c.ld(state(), CpuState::command), k.jumped ? 0 : 77);
    EXPECT_EQ(c.ld(state(), CpuState::status) & CPU_ACTION_BITS, k.jumped ? 0u : CPU_ACTION_BITS);
    EXPECT_EQ(f.action_calls(), k.jumped ? std::vector<std::string>{} : std::vector<std::string>{"0"});
  }
}

// A damaged side presses Slash and High Slash with a direction one field in 16, by (draw / 16) & 3
// from the table its wall bits pick; it keeps no action or table either way.
TEST_F(CpuMain, ADamagedSideMashesOutOneFieldInSixteen) {
  const uint32_t slash = fight::kButtonBits[2] | fight::kButtonBits[3];
  struct Case {
    uint32_t draw, status, cancel, pressed;
  };
  const Case cases[] = {
      {0x0000, 0, 0x800, slash},
      {0x0010, 0, 0x800, slash},
      {0x0020, 0, 0x800, slash | KEY_BACK},
      {0x0130, 0, 0x800, slash | KEY_FORWARD},
      {0x0010, STATUS_EDGE, 0x800, slash | KEY_BACK},
      {0x0020, 0x2000, 0x800, slash | KEY_FORWARD},
      {0x0030, STATUS_EDGE, 0x800, slash | KEY_FORWARD},
      {0x0031, 0, 0x800, 0},
      {0x0020, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.draw << " " << k.status);
    clear_log();
    running(0);
    c.st(state(), CpuState::think, fight::table(0));
    f.status(0, STATUS_DAMAGED | k.status, STATUS_EDGE | 0x2000);
    c.st(fight::player(0), CharacterWork::cancelflags, k.cancel);
    next_draw(k.draw);
    EXPECT_EQ(CPUExecute(c, fight::player(0)), 1);
    const uint32_t keys = core_addr(c, brc_sym_KeyState);
    EXPECT_EQ(c.ld(keys, KeyState::pressed), k.pressed);
    EXPECT_EQ(c.ld(keys, KeyState::held), k.pressed) << "CPUExecute holds what was pressed";
    EXPECT_EQ(c.ld(state(), CpuState::action), 0u);
    EXPECT_EQ(c.ld(state(), CpuState::think), 0u);
    EXPECT_TRUE(f.action_calls().empty());
  }
  // Locked the same, without keys.
  running(0);
  f.status(0, STATUS_LOCKED, STATUS_DAMAGED);
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(c.ld(state(), CpuState::action), 0u);
  EXPECT_TRUE(f.action_calls().empty());
}

// Each field the adjusters are clamped into 0..10000, then drift; A0 and A4 by the level.
TEST_F(CpuMain, AdjustersClampThenDrift) {
  c.st(fight::player(0), CharacterWork::idno, uint16_t(3));  // no directory: no action
  adjusters({-5, 10005, 5000, 3, 100, 9990});
  level(12);
  EXPECT_EQ(step(), 1);
  EXPECT_EQ((std::array<int16_t, 6>{adjust(0), adjust(1), adjust(2), adjust(3), adjust(4), adjust(5)}),
            (std::array<int16_t, 6>{5, 9994, 4996, -3, 146, 10006}));
  c.st(fight::player(0), CharacterWork::cancelflags, 0x40u);
  step();
  EXPECT_EQ((std::array<int16_t, 6>{adjust(0), adjust(1), adjust(2), adjust(3), adjust(4), adjust(5)}),
            (std::array<int16_t, 6>{10, 9988, 4992, -6, 161, 10016}));
}

// The action's answer: how the counter, the action and the table go on.
TEST_F(CpuMain, ActionAnswers) {
  struct Case {
    const char* what;
    int32_t answer;
    uint8_t counter, limit;
    uint32_t action;  // after: the kit action still current, or 0
    uint32_t timing;  // +16..+19 as one word, after
    uint32_t think;   // after
    uint32_t request;
  };
  const uint32_t script = fight::table(0) + CpuThinkEntry::bytes;
  const uint32_t start = 0x03020007;  // clock 7, counter 2, limit 3
  const Case cases[] = {
      {"running under the limit", 0, 2, 3, kit_action_addr(0), 0x03030007, script, 0x2},
      {"running at the limit: timed out", 0, 3, 3, 0, 0xFF000000, ground(0), 0x2},
      {"finished", 1, 2, 3, 0, 0xFF000000, ground(0), 0x43},
      {"finished quietly", 2, 2, 3, 0, 0x03020000, script, 0x2},
      {"untimed", 3, 2, 3, kit_action_addr(0), 0x03030007, script, 0x2},
      {"untimed at 255", 3, 255, 3, kit_action_addr(0), 0x03FF0007, script, 0x2},
      {"any other answer", 4, 2, 3, kit_action_addr(0), start, script, 0x2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    running(0);
    f.answer(0, k.answer);
    c.st(state(), CpuState::timing, (start & 0xFF00FFFFu) | uint32_t(k.counter) << 16);
    c.st(state(), CpuState::think, script);
    c.st(state(), CpuState::request, 0x2u);
    status(CPU_GUARD_BITS | CPU_KEYS_GIVEN);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(c.ld(state(), CpuState::action), k.action);
    EXPECT_EQ(c.ld(state(), CpuState::timing), k.timing);
    EXPECT_EQ(c.ld(state(), CpuState::think), k.think);
    EXPECT_EQ(c.ld(state(), CpuState::request), k.request);
    const bool ended = k.timing == 0xFF000000u;
    EXPECT_EQ(c.ld(state(), CpuState::status), ended ? CPU_KEYS_GIVEN : CPU_GUARD_BITS | CPU_KEYS_GIVEN);
    EXPECT_EQ(c.ld(state(), CpuState::air), 0);
  }
}

// A script runs one step a decision, without a draw beyond the field's, and starts again at its end;
// a timed-out action restarts it from the directory's top, not from where it stood.
TEST_F(CpuMain, ScriptsStepAndRestart) {
  f.think_table(ground(0), {{-1, kit_action_addr(0)}, {-1, kit_action_addr(1)}, {-1, kit_action_addr(2)}});
  for (uint32_t k = 0; k < 3; ++k) f.answer(k, CPU_QUIET);
  const uint32_t before = seed();
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(f.action_calls(), (std::vector<std::string>{"0", "1", "2", "0", "1"}));
  EXPECT_EQ(c.ld(state(), CpuState::think), ground(0) + 2 * CpuThinkEntry::bytes);
  uint32_t s = before;
  for (int i = 0; i < 5; ++i) s = lcg(s);
  EXPECT_EQ(seed(), s) << "the field's draw alone";

  clear_log();
  f.answer(3, CPU_RUNNING);
  running(3, 3, 3);  // at its limit: times out now
  step();
  EXPECT_EQ(c.ld(state(), CpuState::think), ground(0));
  step();
  EXPECT_EQ(f.action_calls(), (std::vector<std::string>{"3", "0"}));
}

// The stance picks the directory; a side that landed with the air table leaves it.
TEST_F(CpuMain, StanceTables) {
  f.status(0, STATUS_AIRBORNE);
  f.answer(3, CPU_QUIET);
  f.answer(1, CPU_QUIET);
  step();
  EXPECT_EQ(c.ld(state(), CpuState::air), 1);
  f.think_table(air(0), {{5, kit_action_addr(3)}, {-1, kit_action_addr(3)}});
  c.st(state(), CpuState::think, air(0));
  f.status(0, 0, STATUS_AIRBORNE);
  step();
  EXPECT_EQ(c.ld(state(), CpuState::air), 0);
  EXPECT_EQ(f.action_calls(), (std::vector<std::string>{"3", "1"}));
  // The table change action: the command word names the next table.
  const uint32_t next = fight::table(5);
  f.think_table(next, {{-1, kit_action_addr(2)}});
  c.st(state(), CpuState::action, core_fn_addr(c, CPUTableChange));
  c.st(state(), CpuState::command, int32_t(next));
  c.st(state(), CpuState::air, uint8_t(1));
  clear_log();
  step();
  EXPECT_EQ(c.ld(state(), CpuState::think), next);
  EXPECT_EQ(c.ld(state(), CpuState::air), 0);
  EXPECT_EQ(c.ld(state(), CpuState::command), 0);
  EXPECT_EQ(c.ld(state(), CpuState::action), 0u);
  char text[32];
  std::snprintf(text, sizeof text, "TableChange %8x\n", next);
  std::string printed;
  for (uint32_t a = brc_sym_print_buf; c.ld_u8(a) != 0; ++a) printed += char(c.ld_u8(a));
  EXPECT_EQ(printed, text);
  step();
  EXPECT_EQ(f.action_calls(), std::vector<std::string>{"2"});
}

// Character 10's acts 164..166 drop the action and table on any of the drop requests.
TEST_F(CpuMain, CharacterTenDropsInItsActs) {
  c.st(fight::player(0), CharacterWork::idno, uint16_t(10));
  f.directory(10, ground(0));
  const struct {
    uint32_t request;
    uint16_t act;
    const char* called;
  } cases[] = {{0x8, 164, "1"}, {0x10, 166, "1"}, {0x20, 165, "1"}, {0x8, 163, "0"}, {0x8, 167, "0"}, {0x2, 165, "0"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.request << " " << k.act);
    clear_log();
    running(0);
    c.st(state(), CpuState::request, k.request);
    c.st(fight::player(0), CharacterWork::actno, k.act);
    c.st(fight::player(0), CharacterWork::cancelflags, 0x40u);  // the drop requests themselves hold
    step();
    EXPECT_EQ(f.action_calls(), std::vector<std::string>{k.called});
  }
  c.st(fight::player(0), CharacterWork::idno, uint16_t(1));
  clear_log();
  running(0);
  step();
  EXPECT_EQ(f.action_calls(), std::vector<std::string>{"0"}) << "another character in act 165";
}

// Two computer sides over four fields, the first initialising both: side 0 decides from a weighted
// table each field (its field's draw and one a decision), side 1 steps a script (its field's draw
// alone). 0 + 3 + 3 + 3 draws.
TEST_F(CpuMain, DrawsOfTwoSidesOverThreeFields) {
  f.think_table(ground(0), {{10, kit_action_addr(0)}, {10, kit_action_addr(1)}});
  f.think_table(ground(1), {{-1, kit_action_addr(2)}, {-1, kit_action_addr(2)}});
  for (uint32_t k = 0; k < 3; ++k) f.answer(k, CPU_QUIET);
  for (uint32_t s = 0; s < 2; ++s) c.st(fight::data(s), PlayerData::cpu, CPU_REQUESTED);
  c.st_u8(core_addr(c, brc_sym_CpuLevelPace) + c.ld(brc_sym_g_info, GameInfo::level), 1);
  c.st(brc_sym_g_info, GameInfo::rounds, uint8_t(1));
  const uint32_t before = seed();
  for (int field = 0; field < 4; ++field)
    for (uint32_t s = 0; s < 2; ++s) CPUExecute(c, fight::player(s));
  uint32_t want = before;
  for (int i = 0; i < 9; ++i) want = lcg(want);
  EXPECT_EQ(seed(), want);
  EXPECT_EQ(f.action_calls().size(), 6u);
}

// The small getters and the adjuster events, for computer sides only.
TEST_F(Cpu, GettersAndAdjusterEvents) {
  c.st(state(), CpuState::move, CPU_MOVE_DASH);
  c.st(state(), CpuState::command, 0x1234516);
  EXPECT_EQ(GetCPUFlag(c, fight::player(0)), CPU_MOVE_DASH);
  EXPECT_EQ(GetCPUKey(c, fight::player(0), 0x16), 1);
  EXPECT_EQ(GetCPUKey(c, fight::player(0), 0x45), 0);
  SetCPUFunc(c, state(), 0xABCDu, 17, 99);
  EXPECT_EQ(c.ld(state(), CpuState::action), 0xABCDu);
  EXPECT_EQ(c.ld(state(), CpuState::limit), 17);
  EXPECT_EQ(c.ld(state(), CpuState::command), 99);

  struct Case {
    void (*event)(Core&, uint32_t);
    const char* what;
    uint8_t level;
    std::array<int16_t, 6> want;
  };
  const Case cases[] = {
      {CPUEM_Damage, "damage", 5, {5100, 5200, 5000, 5400, 5600, 5000}},
      {CPUEM_Guard, "guard", 5, {4500, 5100, 6000, 5400, 5300, 5000}},
      {CPUEM_Hit, "hit", 5, {5000, 5800, 4800, 4600, 5000, 5000}},
      {CPUEM_Attack, "attack below 8", 7, {5000, 5000, 5000, 5000, 1500, 5000}},
      {CPUEM_Attack, "attack 8..15", 15, {5000, 5000, 5000, 5000, 3000, 5000}},
      {CPUEM_Attack, "attack 16..23", 16, {5000, 5000, 5000, 5000, 3750, 5000}},
      {CPUEM_Attack, "attack 24 up", 32, {5000, 5000, 5000, 5000, 4250, 5000}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (uint8_t cpu : {uint8_t(0), CPU_RUNNING_SIDE}) {
      adjusters({5000, 5000, 5000, 5000, 5000, 5000});
      level(k.level);
      c.st(fight::data(0), PlayerData::cpu, cpu);
      k.event(c, fight::player(0));
      const std::array<int16_t, 6> got{adjust(0), adjust(1), adjust(2), adjust(3), adjust(4), adjust(5)};
      const std::array<int16_t, 6> untouched{5000, 5000, 5000, 5000, 5000, 5000};
      EXPECT_EQ(got, cpu != 0 ? k.want : untouched);
    }
  }
  c.st(fight::data(0), PlayerData::cpu, uint8_t(0));
  EXPECT_EQ(GetCPUFlag(c, fight::player(0)), 0);
  EXPECT_EQ(GetCPUKey(c, fight::player(0), 0x16), 0);
}

// With the built checks: a side whose only thought is the dash dashes, one whose only thought is a
// Slash attack slashes.
TEST_F(CpuMain, TheChecksActOnWhatTheSideThought) {
  f.think_table(ground(0), {{10, kDashAt}});
  EXPECT_EQ(CPUExecute(c, fight::player(0)), 1);
  EXPECT_EQ(GetCPUFlag(c, fight::player(0)), CPU_MOVE_DASH);
  EXPECT_EQ(DashCheck(c, fight::player(0)), 1);
  EXPECT_EQ(c.ld(fight::player(0), CharacterWork::actword), ACT_DASH);

  SetUp();
  t.place(brc_sym_AttackMasks);
  t.place(brc_sym_NearSlashDistances);
  c.st(core_addr(c, brc_sym_AttackMasks), AttackMasks::mask.at(1), 0xFFFFFFFFu);
  c.st(core_addr(c, brc_sym_NearSlashDistances), NearSlashDistances::distance.at(1), int16_t(5000));
  f.think_table(ground(0), {{10, kAttackAt, 0, CPU_KEY_SLASH}});
  EXPECT_EQ(CPUExecute(c, fight::player(0)), 1);
  EXPECT_EQ(CmnAttackCheck(c, fight::player(0), ATTACK_FREE), 1);
  EXPECT_EQ(c.ld(fight::player(0), CharacterWork::actword), 0x8001A) << "the far Slash";
}

}  // namespace cpu_test

// Collision boxes, proved by the boxes, points and words they leave in guest memory.
#include "game/battle/gcl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/rows/gcl.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/system/rows/jobs.h"

namespace gcl_test {

using battle_kit::work;

struct Box {
  int16_t x, y;
  uint16_t w, h;
  uint32_t kind;
};

constexpr uint32_t kTable = 0x600000;  // a GCL table: one list address per image
constexpr uint32_t kList = 0x601000;   // lists 0x1000 apart
constexpr uint32_t kScratch = 0x608000;

class Gcl : public ::testing::Test {
 protected:
  void SetUp() override {
    battle_kit::place_rows(t);
    screen(-32000, -38000);  // the rectangle the game starts a fight with
  }
  void screen(int32_t left, int32_t top) {
    c.st(core_addr(c, brc_sym_ScreenRect), ScreenRect::left, left);
    c.st(core_addr(c, brc_sym_ScreenRect), ScreenRect::top, top);
  }
  void put(uint32_t at, Box b) {
    c.st(at, GclEntry::x, b.x);
    c.st(at, GclEntry::y, b.y);
    c.st(at, GclEntry::width, b.w);
    c.st(at, GclEntry::height, b.h);
    c.st(at, GclEntry::kind, b.kind);
  }
  Box get(uint32_t at) const {
    return {c.ld(at, GclEntry::x), c.ld(at, GclEntry::y), c.ld(at, GclEntry::width), c.ld(at, GclEntry::height),
            c.ld(at, GclEntry::kind)};
  }
  static uint32_t entry(uint32_t list, uint32_t i) { return list + 4 + 12 * i; }
  // List n of the table, holding the boxes, shown by the work as its image n.
  uint32_t show(uint32_t w, uint16_t image, const std::vector<Box>& boxes, uint32_t count_word = ~0u) {
    const uint32_t list = kList + 0x1000u * image;
    c.st_u32(list, count_word == ~0u ? uint32_t(boxes.size()) : count_word);
    for (uint32_t i = 0; i < boxes.size(); ++i) put(entry(list, i), boxes[i]);
    c.st_u32(kTable + 4u * image, list);
    c.st(w, CharacterWork::gcltable, kTable);
    c.st(w, CharacterWork::imageno, image);
    return list;
  }
  void place(uint32_t w, int32_t x, int32_t y, uint8_t direction = 0) {
    c.st(w, CharacterWork::posx, x);
    c.st(w, CharacterWork::posy, y);
    c.st(w, CharacterWork::direction, direction);
  }
  Box turn(uint8_t direction, int16_t scalex, int16_t scaley, Box in) {
    c.st(a, CharacterWork::direction, direction);
    c.st(a, CharacterWork::scalex, scalex);
    c.st(a, CharacterWork::scaley, scaley);
    put(kScratch, in);
    c.fill(kScratch + 16, 0xA5, 16);
    CollisionDirectionFilp(c, a, kScratch, kScratch + 16);
    return get(kScratch + 16);
  }
  // A at (ax, ay) with box p, B at (bx, by) with box q, both already turned.
  int32_t overlap(int32_t ax, int32_t ay, Box p, int32_t bx, int32_t by, Box q) {
    place(a, ax, ay);
    place(b, bx, by);
    put(kScratch, p);
    put(kScratch + 12, q);
    return JudgeColliRect(c, a, kScratch, b, kScratch + 12);
  }
  std::pair<int32_t, int32_t> hit_pos(int32_t ax, int32_t ay, Box p, int32_t bx, int32_t by, Box q) {
    place(a, ax, ay);
    place(b, bx, by);
    put(kScratch, p);
    put(kScratch + 12, q);
    GetHitPos(c, kScratch + 32, a, kScratch, b, kScratch + 12);
    return {c.ld_s32(kScratch + 32), c.ld_s32(kScratch + 36)};
  }
  // The entries a walk of work w hands out over `calls` calls: their indices in the current list,
  // "x" for the extra box, "-" for 0.
  std::string walk(uint32_t w, uint32_t mask, int calls) {
    const uint32_t list = GetCollisionTop(c, w) - 4;
    const uint32_t iterator = kScratch + 0x100;
    c.st_u32(iterator, 0);
    std::string out;
    for (int i = 0; i < calls; ++i) {
      const uint32_t e = GetColli(c, w, iterator, mask);
      if (!out.empty()) out += ' ';
      if (e == 0) out += '-';
      else if (e == c.ld(w, CharacterWork::excollision)) out += 'x';
      else out += std::to_string((e - list - 4) / 12);
    }
    return out;
  }
  uint32_t iterator() const { return c.ld_u32(kScratch + 0x100); }
  void seed(uint32_t s) { c.st_u32(core_addr(c, brc_sym_RandomSeed), s); }

  brc_test::test_core t;
  Core& c = t.c;
  const uint32_t a = work(battle_kit::kObjects, 0);
  const uint32_t b = work(battle_kit::kObjects, 1);
};

TEST_F(Gcl, TheEdgeCasesHold) {
  const Box unit{0, -20, 10, 20, 1};  // 10 x 20 pixels standing on the work's position
  const std::vector<Box> twenty_points(20, Box{1, 2, 0, 0, GCL_EXTRA_POINT});
  struct Edge {
    const char* what;
    std::function<std::string()> got;
    std::string want;
  };
  auto n = [](int64_t v) { return std::to_string(v); };
  const Edge edges[] = {
      // A at screen x 320..330; B from 330 (world 1000) touches it, from 329 (world 900) overlaps.
      {"screen edges that coincide do not overlap", [&] { return n(overlap(0, 0, unit, 1000, 0, unit)); }, "0"},
      {"one pixel more overlaps", [&] { return n(overlap(0, 0, unit, 900, 0, unit)); }, "1"},
      {"x 10 width 20 facing right turns to x -30",
       [&] { return n(turn(1, 0, 0, {10, 0, 20, 10, 1}).x); }, "-30"},
      {"and keeps width 20", [&] { return n(turn(1, 0, 0, {10, 0, 20, 10, 1}).w); }, "20"},
      {"scalex 500 truncates width 21 to 10", [&] { return n(turn(0, 500, 0, {0, 0, 21, 11, 1}).w); }, "10"},
      {"scalex 0 leaves width 21", [&] { return n(turn(0, 0, 0, {0, 0, 21, 11, 1}).w); }, "21"},
      {"a negative scalex leaves width 21", [&] { return n(turn(0, -500, 0, {0, 0, 21, 11, 1}).w); }, "21"},
      {"scaley 0 with scalex 2000 doubles the width", [&] { return n(turn(0, 2000, 0, {0, 0, 21, 11, 1}).w); },
       "42"},
      {"and the height", [&] { return n(turn(0, 2000, 0, {0, 0, 21, 11, 1}).h); }, "22"},
      {"the word 0 is found by the attack search",
       [&] {
         show(a, 0, {{0, 0, 5, 5, 2}, {0, 0, 5, 5, 0}});
         return walk(a, GCL_ATTACK, 2);
       },
       "1 -"},
      {"and passed by the damage search",
       [&] {
         show(a, 0, {{0, 0, 5, 5, 0}, {0, 0, 5, 5, 2}});
         return walk(a, GCL_DAMAGE, 2);
       },
       "1 -"},
      // The low four bits of the seed run through all sixteen values in sixteen draws, so 64
      // draws meet every one of the first sixteen points at least once.
      {"of 20 extra points only the first 16 are chosen",
       [&] {
         const uint32_t list = show(a, 0, twenty_points);
         std::set<uint32_t> picked;
         for (int i = 0; i < 64; ++i) picked.insert((Get_GCLExRand(c, a) - list - 4) / 12);
         return n(picked.size()) + " up to " + n(*picked.rbegin());
       },
       "16 up to 15"},
      {"the walk visits the entries, then the extra box, then nothing",
       [&] {
         show(a, 0, {{0, 0, 5, 5, 1}, {0, 0, 5, 5, 1}});
         put(kScratch + 0x200, {0, 0, 5, 5, 1});
         c.st(a, CharacterWork::excollision, kScratch + 0x200);
         const std::string seen = walk(a, GCL_ATTACK, 5);
         c.st(a, CharacterWork::excollision, 0u);
         return seen;
       },
       "0 1 x - -"},
      // A over world x 1,000..2,000 and B over 501..1,501: the overlap is 1,000..1,501.
      {"the impact point of an overlap over 1,000..1,501 is 1,250",
       [&] { return n(hit_pos(1000, 0, unit, 501, 0, unit).first); }, "1250"},
  };
  for (const Edge& e : edges) EXPECT_EQ(e.got(), e.want) << e.what;
}

// Each factor is scalex / 1000 in EE single precision, truncated; each product is truncated toward
// zero and kept in 16 bits. 1100 / 1000 is 0x3F8CCCCC, a little below 1.1.
TEST_F(Gcl, TurningTruncatesAndMirrorsBeforeScaling) {
  struct Case {
    uint8_t direction;
    int16_t scalex, scaley;
    Box in, out;
  };
  const Case cases[] = {
      {0, 1100, 0, {10, -50, 20, 30, 0x1234}, {10, -54, 21, 32, 0x1234}},
      {1, 1100, 1000, {10, -50, 20, 30, 0x1234}, {-32, -50, 21, 30, 0x1234}},
      {1, 1500, 500, {10, -50, 20, 30, 7}, {-45, -25, 30, 15, 7}},
      {0, 0, 500, {7, -9, 21, 31, 2}, {7, -4, 21, 15, 2}},  // x unscaled, y by its own factor
      {2, 0, 0, {10, -50, 20, 30, 1}, {10, -50, 20, 30, 1}},  // only direction 1 mirrors
      {1, 0, 0, {-40, 0, 25, 1, 1}, {15, 0, 25, 1, 1}},     // a box behind the work comes in front
      {0, 30000, 0, {2000, 0, 3000, 1, 1}, {-5536, 0, 24464, 30, 1}},  // 60,000 and 90,000 in 16 bits
  };
  for (const Case& k : cases) {
    const Box o = turn(k.direction, k.scalex, k.scaley, k.in);
    const std::string where = std::to_string(k.scalex) + " " + std::to_string(k.scaley) + " dir " +
                              std::to_string(k.direction) + " x " + std::to_string(k.in.x);
    EXPECT_EQ(o.x, k.out.x) << where;
    EXPECT_EQ(o.y, k.out.y) << where;
    EXPECT_EQ(o.w, k.out.w) << where;
    EXPECT_EQ(o.h, k.out.h) << where;
    EXPECT_EQ(o.kind, k.out.kind) << where;
    EXPECT_EQ(c.ld_u32(kScratch + 28), 0xA5A5A5A5u) << "12 bytes written: " << where;
  }
}

// Screen pixels round toward minus infinity; widths are unsigned.
TEST_F(Gcl, OverlapComparesScreenPixels) {
  const Box unit{0, -20, 10, 20, 1};
  struct Case {
    const char* what;
    int32_t ax, ay;
    Box p;
    int32_t bx, by;
    Box q;
    int32_t want;
  };
  const Case cases[] = {
      {"B at world 999 is at pixel 329", 0, 0, unit, 999, 0, unit, 1},
      {"one unit left of the edge is pixel -1", -32001, 0, {0, -20, 1, 20, 1}, -32000, 0, {0, -20, 5, 20, 1}, 0},
      {"and 99 units right of it pixel 0", -31901, 0, {0, -20, 1, 20, 1}, -32000, 0, {0, -20, 5, 20, 1}, 1},
      {"B's top on A's bottom", 0, 0, unit, 0, 2000, unit, 0},
      {"B's top one pixel higher", 0, 0, unit, 0, 1999, unit, 1},
      {"B's right edge on A's left", 0, 0, unit, -1000, 0, unit, 0},
      {"B's right edge one pixel further", 0, 0, unit, -1000, 0, {1, -20, 10, 20, 1}, 1},
      {"B around A", 0, 0, unit, 0, 0, {-50, -100, 200, 200, 1}, 1},
      {"A below B's bottom", 0, 0, {0, 5, 10, 20, 1}, 0, 0, unit, 0},
      {"a width above 32,767 counts as unsigned", 0, 0, unit, -32000, 0, {-1000, -20, 40000, 20, 1}, 1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(overlap(k.ax, k.ay, k.p, k.bx, k.by, k.q), k.want) << k.what;
    EXPECT_EQ(overlap(k.bx, k.by, k.q, k.ax, k.ay, k.p), k.want) << k.what << ", A and B exchanged";
  }
}

// Moving the rectangle by half a pixel moves A (at world 0) across a pixel edge but not B: at left
// -32,000 A is at 320 and B (world 950) at 329; at -31,950 A is at 319 (319.5 rounded down) and B still
// at 329, where A's box ends. Vertically the same with the top and B at world y 1,950.
TEST_F(Gcl, OverlapFollowsTheScreenRectangle) {
  const Box unit{0, -20, 10, 20, 1};
  struct Case {
    int32_t left, top;
    int32_t bx, by;
    int32_t want;
  };
  const Case cases[] = {
      {-32000, -38000, 950, 0, 1},
      {-31950, -38000, 950, 0, 0},
      {-32000, -38000, 0, 1950, 1},
      {-32000, -37950, 0, 1950, 0},
  };
  for (const Case& k : cases) {
    screen(k.left, k.top);
    EXPECT_EQ(overlap(0, 0, unit, k.bx, k.by, unit), k.want) << k.left << " " << k.top;
  }
}

// The middle of the overlap on each axis, halved with truncation toward zero.
TEST_F(Gcl, ImpactPointIsTheMiddleOfTheOverlap) {
  struct Case {
    int32_t ax, ay;
    Box p;
    int32_t bx, by;
    Box q;
    int32_t x, y;
  };
  const Case cases[] = {
      // x: 1,000..2,000 and 501..1,501; y: -3,000..-1,000 and -1,501..-501: -2,501 / 2 is -1,250.
      {1000, 0, {0, -30, 10, 20, 1}, 501, -501, {0, -10, 10, 10, 2}, 1250, -1250},
      // B inside A: B's own middle.
      {0, 0, {-10, -10, 20, 20, 1}, 100, 100, {0, 0, 2, 2, 2}, 200, 200},
      // Turned boxes: -30..-10 pixels from 5,000 is 2,000..4,000; B 3,999..4,999.
      {5000, 0, {-30, -5, 20, 5, 1}, 3999, 0, {0, -5, 10, 5, 2}, 3999, -250},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(hit_pos(k.ax, k.ay, k.p, k.bx, k.by, k.q), std::make_pair(k.x, k.y)) << k.ax << " " << k.bx;
    EXPECT_EQ(hit_pos(k.bx, k.by, k.q, k.ax, k.ay, k.p), std::make_pair(k.x, k.y)) << "exchanged";
  }
}

TEST_F(Gcl, BoxCentreMirrorsItsOffsetByFacing) {
  struct Case {
    uint8_t direction;
    Box box;
    int32_t x, y;
  };
  // The work stands at (1,000, -500); halves of odd sizes are truncated.
  const Case cases[] = {
      {0, {10, -40, 21, 31, 1}, 3000, -3000},   // 10 + 10 px, -40 + 15 px
      {1, {10, -40, 21, 31, 1}, -1000, -3000},  // the x offset mirrored
      {0, {-25, 0, 5, 0, 1}, -1300, -500},      // -25 + 2 px
      {1, {-25, 0, 5, 0, 1}, 3300, -500},
  };
  for (const Case& k : cases) {
    place(a, 1000, -500, k.direction);
    put(kScratch, k.box);
    GetColliCenter(c, a, kScratch, kScratch + 16);
    EXPECT_EQ(c.ld_s32(kScratch + 16), k.x) << int(k.direction) << " " << k.box.x;
    EXPECT_EQ(c.ld_s32(kScratch + 20), k.y) << int(k.direction) << " " << k.box.x;
  }
}

// Entry kinds: 0x03 and 0x106 are marker rectangles, 4 the push box, 5 an extra point; 0x13 is both
// an attack and a damage box, 0x104 and 0x205 are neither marker nor point.
TEST_F(Gcl, TheWalkTakesEntriesByMaskThenTheExtraBox) {
  const uint32_t kinds[] = {0x03, 0x01, 0x00, 0x02, 0x04, 0x05, 0x13, 0x106, 0x104, 0x205};
  std::vector<Box> boxes;
  for (uint32_t k : kinds) boxes.push_back({0, 0, 5, 5, k});
  show(a, 3, boxes);
  put(kScratch + 0x200, {0, 0, 5, 5, GCL_DAMAGE});
  struct Case {
    uint32_t mask;
    bool extra;
    std::string seen;
    uint32_t iterator;
  };
  const Case cases[] = {
      {1, true, "1 2 6 9 - -", 11},  // the word 0 only with the attack mask
      {2, true, "3 6 x - -", 11},
      {3, true, "1 3 6 9 x -", 11},
      {4, true, "8 9 - -", 11},  // the word 4 never, 0x104 and 0x205 by their bit
      {2, false, "3 6 - -", 10},  // no extra box: the walk stops at the count
      {0x100, true, "8 -", 11},   // 0x106 is a marker whatever its other bits
  };
  for (const Case& k : cases) {
    c.st(a, CharacterWork::excollision, k.extra ? kScratch + 0x200 : 0u);
    EXPECT_EQ(walk(a, k.mask, int(std::count(k.seen.begin(), k.seen.end(), ' ') + 1)), k.seen) << k.mask;
    EXPECT_EQ(iterator(), k.iterator) << k.mask;
  }
}

TEST_F(Gcl, ACountAbove127HidesTheImageAndItsExtraBox) {
  show(a, 0, {{0, 0, 5, 5, 1}}, 0x180);
  put(kScratch + 0x200, {0, 0, 5, 5, 1});
  c.st(a, CharacterWork::excollision, kScratch + 0x200);
  EXPECT_EQ(walk(a, GCL_ATTACK, 2), "- -");
  EXPECT_EQ(iterator(), 0u);
  EXPECT_EQ(c.ld(a, CharacterWork::gclcount), 0x80);
  EXPECT_EQ(Get_GCLColli(c, a, 1), 0u);
}

TEST_F(Gcl, GetCollisionTopLoadsTheCurrentImagesList) {
  show(a, 0, {{0, 0, 1, 1, 1}});
  const uint32_t list = show(a, 2, {{0, 0, 1, 1, 1}, {0, 0, 1, 1, 2}, {0, 0, 1, 1, 4}}, 0x12345603);
  c.fill(a + 156, 0xA5, 8);
  EXPECT_EQ(GetCollisionTop(c, a), list + 4);
  EXPECT_EQ(c.ld(a, CharacterWork::vrect), list + 4);
  EXPECT_EQ(c.ld(a, CharacterWork::gclcount), 3) << "the count word's low byte";
  EXPECT_EQ(c.ld_u8(a + 161), 0xA5);
  EXPECT_EQ(c.ld_u8(a + 159), 0xA5);
}

// The lookups compare whole kind words and count from the current image's list, not from a stale
// `gclcount`; they leave `vrect` alone.
TEST_F(Gcl, ExtraPointLookupsFindEntriesByWholeKind) {
  const uint32_t list = show(a, 1, {{0, 0, 1, 1, 1}, {0, 0, 1, 1, 5}, {0, 0, 1, 1, 4}, {0, 0, 1, 1, 0x105},
                                    {0, 0, 1, 1, 5}, {0, 0, 1, 1, 2}, {0, 0, 1, 1, 5}});
  struct Case {
    const char* what;
    std::function<uint32_t()> call;
    int32_t index;  // -1: none
  };
  const Case cases[] = {
      {"push box", [&] { return Get_GCLColli(c, a, GCL_PUSH); }, 2},
      {"damage box", [&] { return Get_GCLColli(c, a, 2); }, 5},
      {"kind 0x105 by its whole word", [&] { return Get_GCLColli(c, a, 0x105); }, 3},
      {"no such kind", [&] { return Get_GCLColli(c, a, 9); }, -1},
      {"first point", [&] { return Get_GCLEx(c, a); }, 1},
      {"point 0", [&] { return Get_GCLExNo(c, a, 0); }, 1},
      {"point 1", [&] { return Get_GCLExNo(c, a, 1); }, 4},
      {"point 2", [&] { return Get_GCLExNo(c, a, 2); }, 6},
      {"point 3", [&] { return Get_GCLExNo(c, a, 3); }, -1},
      {"point -3 is the first", [&] { return Get_GCLExNo(c, a, -3); }, 1},
  };
  for (const Case& k : cases) {
    c.st(a, CharacterWork::gclcount, uint8_t(1));
    c.st(a, CharacterWork::vrect, 0xDEADBEEFu);
    EXPECT_EQ(k.call(), k.index < 0 ? 0u : entry(list, uint32_t(k.index))) << k.what;
    EXPECT_EQ(c.ld(a, CharacterWork::gclcount), 7) << k.what;
    EXPECT_EQ(c.ld(a, CharacterWork::vrect), 0xDEADBEEFu) << k.what;
  }
}

// From seed 0 the draw is 32,681: among three points the third (32,681 mod 3 = 2).
TEST_F(Gcl, ARandomExtraPointTakesOneDrawOnlyWhenThereIsOne) {
  const uint32_t list = show(a, 0, {{0, 0, 1, 1, 1}, {0, 0, 1, 1, 5}, {0, 0, 1, 1, 2}, {0, 0, 1, 1, 5},
                                    {0, 0, 1, 1, 5}});
  seed(0);
  EXPECT_EQ(Get_GCLExRand(c, a), entry(list, 4));
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_RandomSeed)), 32681u);

  show(a, 0, {{0, 0, 1, 1, 1}, {0, 0, 1, 1, 0x205}});
  seed(77);
  EXPECT_EQ(Get_GCLExRand(c, a), 0u);
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_RandomSeed)), 77u) << "no draw";
  EXPECT_EQ(c.ld(a, CharacterWork::gclcount), 2);
}

// The core point lies after the count word's full number of entries.
TEST_F(Gcl, CorePointFollowsTheLastEntry) {
  struct Case {
    uint32_t count;
    uint32_t at;  // from the list
  };
  const Case cases[] = {{0, 4}, {2, 28}, {0x102, 4 + 12 * 258}};
  for (const Case& k : cases) {
    c.st_u32(kList, k.count);
    c.st_u16(kList + k.at, uint16_t(-7));
    c.st_u16(kList + k.at + 2, 12);
    c.fill(kScratch, 0xA5, 8);
    GetGCLCoreXY(c, kList, kScratch);
    EXPECT_EQ(c.ld_s16(kScratch), -7) << k.count;
    EXPECT_EQ(c.ld_s16(kScratch + 2), 12) << k.count;
    EXPECT_EQ(c.ld_u32(kScratch + 4), 0xA5A5A5A5u) << k.count;
    c.fill(kList + k.at, 0, 4);
  }
}

TEST_F(Gcl, TheExtraBoxPoolHoldsEightAndFreesByTheWordBeforeTheBox) {
  const uint32_t pool = brc_test::row_addr(brc_sym_ExCollisionWork);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(GetExCollisionWork(c), pool + 16 * i + 4) << i;
    EXPECT_EQ(c.ld_u32(pool + 16 * i), 1u) << i;
  }
  const std::vector<uint8_t> full = battle_kit::bytes(c, pool, 128);
  EXPECT_EQ(GetExCollisionWork(c), 0u) << "the ninth";
  EXPECT_EQ(battle_kit::bytes(c, pool, 128), full);

  c.st(a, CharacterWork::excollision, pool + 16 * 2 + 4);
  ExCollisionClear(c, a);
  EXPECT_EQ(c.ld(a, CharacterWork::excollision), 0u);
  EXPECT_EQ(c.ld_u32(pool + 32), 0u);
  EXPECT_EQ(c.ld_u32(pool + 16), 1u);
  EXPECT_EQ(c.ld_u32(pool + 48), 1u);
  EXPECT_EQ(GetExCollisionWork(c), pool + 36) << "the freed record is taken again";

  const std::vector<uint8_t> before = battle_kit::bytes(c, pool, 128);
  ExCollisionClear(c, a);  // none owned
  EXPECT_EQ(battle_kit::bytes(c, pool, 128), before);
}

TEST_F(Gcl, HitRegistrationWords) {
  c.fill(a, 0xA5, CharacterWork::bytes);
  HitColliAddrClear(c, a);
  EXPECT_EQ(c.ld(a, CharacterWork::hitworks.at(0)), 0u);
  EXPECT_EQ(c.ld(a, CharacterWork::hitworks.at(1)), 0u);
  EXPECT_EQ(c.ld_u32(a + 84), 0xA5A5A5A5u);
  EXPECT_EQ(c.ld_u32(a + 96), 0xA5A5A5A5u);
  DamColliAddrClear(c, a);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(c.ld(a, CharacterWork::damageworks.at(k)), 0u) << k;
  EXPECT_EQ(c.ld_u32(a + 108), 0xA5A5A5A5u);

  struct Overflow {
    uint8_t damageflag;
    uint32_t first;
    int32_t want;
  };
  for (const Overflow& k : {Overflow{0, 0x800000, 0}, Overflow{1, 0, 0}, Overflow{1, 0x800000, 1},
                            Overflow{0xF4, 0x800000, 1}}) {
    c.st(a, CharacterWork::damageflag, k.damageflag);
    c.st(a, CharacterWork::damageworks.at(0), k.first);
    EXPECT_EQ(CheckColliDamOverFlow(c, a), k.want) << int(k.damageflag) << " " << k.first;
  }

  struct Renewal {
    uint8_t count, limit;
    uint32_t status;
  };
  for (const Renewal& k : {Renewal{0, 1, 0x80000009}, Renewal{31, 32, 0x80000009}, Renewal{1, 1, 0x80000049},
                           Renewal{3, 2, 0x80000049}}) {
    c.st(a, CharacterWork::status, 0x80000049u);
    c.st(a, CharacterWork::hitcount, k.count);
    c.st(a, CharacterWork::hitlimit, k.limit);
    RenewalCollision(c, a);
    EXPECT_EQ(c.ld(a, CharacterWork::status), k.status) << int(k.count) << " of " << int(k.limit);
  }
}

}  // namespace gcl_test

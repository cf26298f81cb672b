// The round intros stepped field by field through the real round flow: how many fields each runs and
// which timeline counters it hands its timelines, the images it loads and frees, the sprite records it
// sets up, the round figure it cuts out, the opening's panels and frame, the pictures cut against the
// panel edges, the round number's curtains and band, and a challenger's Start during each.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/intro_kit.h"
#include "game/battle/intros.h"
#include "game/battle/round.h"
#include "game/battle/rows/intros.h"
#include "game/battle/rows/round_flow.h"
#include "game/battle/score.h"
#include "game/draw/rows/fades.h"
#include "game/draw/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/modes/rows/survival_interval.h"
#include "game/modes/survival.h"
#include "game/modes/survival_interval.h"
#include "game/modes/survival_rows_kit.h"
#include "game/system/pads.h"
#include "game/system/rows/pads.h"

namespace intros_test {

using battle_kit::kTimelineCode;
using battle_kit::recorded_entries;
using intro_kit::drawn;
using intro_kit::kFirstSlot;

constexpr uint32_t kOne = 0x3F800000u;
constexpr uint32_t kShade = 0x99000000u;
constexpr uint32_t kStartButton = 0x800;

// A fight whose round flow is in an intro: the intros' kit, the round flow's rows, the challenger
// screen's, and the join check's calls logged.
struct intro : battle_kit::fight {
  intro_kit::load_watch watch;
  intro() {
    for (const auto row : {brc_sym_EnterFightState, brc_sym_EnterFightStep, brc_sym_AiuchiCount, brc_sym_FadeState,
                           brc_sym_ColorState, brc_sym_FightSprites, brc_sym_IntIrqBank, brc_sym_IntIrqSlots,
                           brc_sym_IntIrqAlpha, brc_sym_IntIrqCounter, brc_sym_ChallengerTimeline, brc_sym_CreditState})
      t.place(row);
    c.st_u32(core_addr(c, brc_sym_ChallengerTimeline), uint32_t(-1));
    battle_kit::record_commands(t);
    intro_kit::place_intros(*this);
    survival_rows_kit::place(t);
    c.st(core_addr(c, brc_sym_SvLevelUp), SvLevelUp::counter, -1);
  }

  int32_t state() { return c.ld_s32(core_addr(c, brc_sym_EnterFightState)); }
  int32_t step() { return c.ld_s32(core_addr(c, brc_sym_EnterFightStep)); }
  std::string where() { return std::to_string(state()) + ":" + std::to_string(step()); }
  void go(int32_t s, int32_t st = 0) {
    c.st_u32(core_addr(c, brc_sym_EnterFightState), uint32_t(s));
    c.st_u32(core_addr(c, brc_sym_EnterFightStep), uint32_t(st));
  }
  // One field of the round flow from an empty draw list; what it drew.
  std::vector<drawn> field() {
    intro_kit::clear_list(c);
    const std::string trap = brc_test::trap_what([&] { EnterFight_Main(c); });
    if (!trap.empty()) ADD_FAILURE() << "at " << where() << ": " << trap;
    watch.look(c);
    return intro_kit::drawn_list(c);
  }
  void fields(int n) {
    for (int i = 0; i < n; ++i) field();
  }
  uint32_t sprite(uint32_t i) { return core_addr(c, brc_sym_FightSprites) + i * SpriteArg::bytes; }
  ee_f32 f32_at(std::remove_cv_t<decltype(brc_sym_HeavenLeftEdge)> row) { return c.ld_f32(core_addr(c, row)); }
  void press_start(uint32_t pad) {
    c.st(PadPorts::port.at(pad).in(core_addr(c, brc_sym_PadWork)), PadWork::pressed, kStartButton);
  }
};

ee_f32 px(int32_t v) { return ee_fpu_cvt_s_w(v); }
// A pixel position in the kit's 256-pixel textures as the fraction SetUVZ stores.
uint32_t frac(int32_t v) { return (px(v) / px(intro_kit::kTexture)).bits; }

// ---- Fields, timelines, images.

struct sequence {
  const char* what;
  int32_t state;
  int32_t aiuchi;
  std::vector<std::string> loads;
  int32_t prep;    // fields before the first animated one
  int32_t frames;  // animated fields (timeline counters 0 .. frames - 1)
  std::vector<std::remove_cv_t<decltype(brc_sym_HeavenTimeline)>> timelines;  // run in this order every animated field
  int32_t slots;
  int32_t next;
};

// Each timeline gets one entry per counter, so the entries the recording command saw spell the
// counters it was run with.
TEST(IntroSequence, FieldsTimelineCountersAndImages) {
  const sequence rows[] = {
      {"opening", FLOW_OPENING, 0, {"load(53, 0)", "load(54, 1)"}, 2, 111, {brc_sym_HeavenTimeline}, 2,
       FLOW_ROUND_NUMBER},
      {"round number", FLOW_ROUND_NUMBER, 0, {"load(55, 0)", "load(56, 1)", "load(58, 2)"}, 6, 51,
       {brc_sym_DuelTimeline, brc_sym_DuelFigureTimeline}, 3, FLOW_GO_CALL},
      {"round number after a double knock-out", FLOW_ROUND_NUMBER, 1,
       {"load(55, 0)", "load(57, 1)", "load(58, 2)"}, 6, 51, {brc_sym_DuelTimeline, brc_sym_DuelDoubleKoTimeline}, 3,
       FLOW_GO_CALL},
      {"go", FLOW_GO_CALL, 0, {"load(59, 0)", "load(60, 1)"}, 2, 51, {brc_sym_RockTimeline}, 2, FLOW_FIGHT_START},
  };
  const std::remove_cv_t<decltype(brc_sym_HeavenTimeline)> all[] = {
      brc_sym_HeavenTimeline, brc_sym_DuelTimeline, brc_sym_DuelFigureTimeline, brc_sym_DuelDoubleKoTimeline,
      brc_sym_RockTimeline};
  for (const sequence& r : rows) {
    // One run per timeline, it alone with an entry per counter (the tables of the boot executable lie
    // close together, so the others stay empty), and one run with one entry over every counter in each.
    for (size_t only = 0; only <= r.timelines.size(); ++only) {
      intro f;
      f.c.st_u32(core_addr(f.c, brc_sym_AiuchiCount), uint32_t(r.aiuchi));
      for (const auto row : all) f.c.st_u32(core_addr(f.c, row), uint32_t(-1));
      std::vector<battle_kit::timeline_entry> entries;
      if (only < r.timelines.size()) {
        for (int32_t k = 0; k < r.frames; ++k)
          entries.push_back({.func = kTimelineCode, .first = uint16_t(k), .end = uint16_t(k + 1)});
        battle_kit::kit_timeline(f.c, core_addr(f.c, r.timelines[only]), entries);
      } else {
        for (const auto row : r.timelines)
          battle_kit::kit_timeline(f.c, core_addr(f.c, row), {{.func = kTimelineCode, .first = 0, .end = 1000}});
      }
      f.go(r.state);
      int n = 0;
      while (f.state() == r.state && n < 300) {
        f.field();
        ++n;
      }
      const std::string what = std::string(r.what) + " run " + std::to_string(only);
      EXPECT_EQ(n, r.prep + r.frames + 1) << what << ": the loading fields, the animated ones and the hand-over";
      EXPECT_EQ(f.where(), std::to_string(r.next) + ":0") << what;
      EXPECT_EQ(f.watch.seen, r.loads) << what;
      std::vector<std::string> want, got;
      for (const uint32_t e : recorded_entries(f.c)) {
        for (size_t i = 0; i < r.timelines.size(); ++i) {
          const uint32_t base = core_addr(f.c, r.timelines[i]);
          if (only < r.timelines.size() && i == only) {
            got.push_back(std::to_string((e - base) / FightControlEntry::bytes));
          } else if (only == r.timelines.size() && e == base) {
            got.push_back("table " + std::to_string(i));
          }
        }
      }
      for (int32_t k = 0; k < r.frames; ++k) {
        if (only < r.timelines.size()) {
          want.push_back(std::to_string(k));
        } else {
          for (size_t i = 0; i < r.timelines.size(); ++i) want.push_back("table " + std::to_string(i));
        }
      }
      EXPECT_EQ(got, want) << what;
      for (int32_t s = 0; s < r.slots; ++s) EXPECT_TRUE(intro_kit::freed(f.c, kFirstSlot + s)) << what << " slot " << s;
      EXPECT_FALSE(intro_kit::freed(f.c, kFirstSlot + r.slots)) << what << ": only its own";
    }
  }
}

// ---- The sprite records.

struct record_row {
  const char* what;
  uint32_t sprite;
  int32_t slot;
  int32_t x, y;
  uint32_t depth;
  int32_t u, v, w, h;  // w < 0: the rectangle left empty
  uint32_t alpha;
  uint16_t flags;
};

void expect_record(intro& f, const record_row& r) {
  const uint32_t s = f.sprite(r.sprite);
  EXPECT_EQ(f.c.ld(s, SpriteArg::offset_switch), 1) << r.what;
  EXPECT_EQ(f.c.ld(s, SpriteArg::slot), r.slot) << r.what;
  EXPECT_EQ(f.c.ld(s, SpriteArg::x).bits, px(r.x).bits) << r.what;
  EXPECT_EQ(f.c.ld(s, SpriteArg::y).bits, px(r.y).bits) << r.what;
  EXPECT_EQ(f.c.ld(s, SpriteArg::z).bits, r.depth) << r.what;
  EXPECT_EQ(f.c.ld(s, SpriteArg::alpha).bits, r.alpha) << r.what;
  EXPECT_EQ(f.c.ld(s, SpriteArg::flags), r.flags) << r.what;
  std::vector<uint32_t> rect;
  for (const auto fld : {SpriteArg::size_x, SpriteArg::size_y, SpriteArg::u0, SpriteArg::v0, SpriteArg::u1,
                         SpriteArg::v1})
    rect.push_back(f.c.ld(s, fld).bits);
  const std::vector<uint32_t> want =
      r.w < 0 ? std::vector<uint32_t>(6, 0)
              : std::vector<uint32_t>{frac(r.w), frac(r.h), frac(r.u), frac(r.v), frac(r.u + r.w), frac(r.v + r.h)};
  EXPECT_EQ(rect, want) << r.what << ": size and rectangle";
}

constexpr uint32_t kD3 = 0x40400000u, kD5 = 0x40A00000u, kD7 = 0x40E00000u, kD9 = 0x41100000u;

// The records start as garbage: the set-up writes every field the table names, zeroes the rest of
// the size and rectangle, and leaves the records it does not name alone.
TEST(IntroSetUp, RecordsOfTheOpening) {
  intro f;
  f.c.fill(f.sprite(0), 0xAB, 20 * SpriteArg::bytes);
  f.c.st_u32(core_addr(f.c, brc_sym_HeavenCleared), 0xABABABABu);
  f.go(FLOW_OPENING);
  f.fields(3);  // two loads, then the set-up and the first animated field
  const record_row rows[] = {
      {"0", 0, 40, 218, 176, kD3, 0, 0, -1, 0, kOne, 7},
      {"5", 5, 40, 306, 221, kD3, 0, 0, -1, 0, kOne, 5},
      {"6: a rectangle, transparent", 6, 41, 320, 263, kD3, 128, 0, 128, 64, 0, 6},
      {"10", 10, 41, 425, 329, kD3, 0, 0, -1, 0, kOne, 7},
      {"12: no height", 12, 41, 11, 240, kD3, 32, 0, 32, 0, 0, 5},
      {"14", 14, 41, 596, 240, kD3, 96, 0, 32, 0, 0, 5},
  };
  for (const record_row& r : rows) expect_record(f, r);
  // Sprites 11 and 13 take their texture's bottom row for both edges.
  for (uint32_t i : {11u, 13u}) {
    const uint32_t s = f.sprite(i);
    EXPECT_EQ(f.c.ld(s, SpriteArg::u0).bits, frac(i == 11 ? 0 : 64)) << i;
    EXPECT_EQ(f.c.ld(s, SpriteArg::u1).bits, frac(i == 11 ? 32 : 96)) << i;
    EXPECT_EQ(f.c.ld(s, SpriteArg::v0).bits, kOne) << i;
    EXPECT_EQ(f.c.ld(s, SpriteArg::v1).bits, kOne) << i;
    EXPECT_EQ(f.c.ld(s, SpriteArg::size_y).bits, 0u) << i;
  }
  EXPECT_EQ(f.c.ld_u32(f.sprite(15)), 0xABABABABu) << "a record the opening does not use";
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_HeavenCleared)), 0u);
  EXPECT_EQ(f.f32_at(brc_sym_HeavenFrameEdge).bits, px(16).bits);
  EXPECT_EQ(f.f32_at(brc_sym_HeavenLeftEdge).bits, px(80).bits) << "0, then the first field's step";
  EXPECT_EQ(f.f32_at(brc_sym_HeavenRightEdge).bits, px(560).bits) << "640, then the first field's step";
}

TEST(IntroSetUp, RecordsOfTheRoundNumberAndTheGoCall) {
  {
    intro f;
    f.c.fill(f.sprite(0), 0xAB, 20 * SpriteArg::bytes);
    // Sprite 8 is drawn with the slot an earlier display left in it.
    for (uint32_t i = 8; i < 15; ++i) f.c.st(f.sprite(i), SpriteArg::slot, kFirstSlot);
    f.go(FLOW_ROUND_NUMBER);
    f.fields(7);
    const record_row rows[] = {
        {"duel 0", 0, 40, 295, 87, kD3, 0, 0, 0, 64, 0, 7},
        {"duel 1", 1, 40, 294, 145, kD3, 64, 26, 32, 0, 0, 13},
        {"duel 2", 2, 40, 299, 203, kD3, 0, 0, -1, 0, 0, 13},
        {"duel 3", 3, 42, 73, 317, kD5, 0, 0, 128, 32, 0, 9},
        {"duel 5", 5, 42, 253, 317, kD5, 0, 0, 128, 32, 0, 9},
        {"duel 7", 7, 41, 320, 256, kD7, 0, 0, -1, 0, kOne, 7},
    };
    for (const record_row& r : rows) expect_record(f, r);
    // Sprites 8 to 14 only take the defaults: alpha 0, flags 5, depth 9.
    for (uint32_t i = 8; i < 15; ++i) {
      const uint32_t s = f.sprite(i);
      EXPECT_EQ(f.c.ld(s, SpriteArg::alpha).bits, 0u) << i;
      EXPECT_EQ(f.c.ld(s, SpriteArg::flags), 5) << i;
      EXPECT_EQ(f.c.ld(s, SpriteArg::z).bits, kD9) << i;
      EXPECT_EQ(f.c.ld(s, SpriteArg::x).bits, 0xABABABABu) << i;
      EXPECT_EQ(f.c.ld(s, SpriteArg::offset_switch), int16_t(0xABAB)) << i;
    }
    EXPECT_EQ(f.c.ld(f.sprite(15), SpriteArg::flags), 0xABAB);
  }
  {
    intro f;
    f.c.fill(f.sprite(0), 0xAB, 20 * SpriteArg::bytes);
    f.go(FLOW_GO_CALL);
    f.fields(3);
    const record_row rows[] = {
        {"go 0", 0, 40, -1, 204, kD5, 0, 0, 256, 64, 0, 14},
        {"go 1", 1, 40, 511, 172, kD5, 0, 0, 256, 64, 0, 9},
        {"go 9", 9, 40, 309, 266, kD7, 128, 128, 64, 64, 0, 22},
        {"go 15", 15, 40, 309, 214, kD7, 0, 64, 64, 64, 0, 30},
        {"go 16", 16, 41, -3, 213, kD5, 0, 0, 256, 128, 0, 7},
        {"go 19", 19, 41, 650, 216, kD5, 0, 128, 256, 128, 0, 5},
    };
    for (const record_row& r : rows) expect_record(f, r);
    EXPECT_EQ(f.f32_at(brc_sym_RockScale).bits, 0x42800000u) << "64.0";
    EXPECT_EQ(f.f32_at(brc_sym_RockAlpha).bits, kOne);
  }
}

// ---- The round figure.

TEST(IntroFigure, RoundsCutTheirFigureFromTheCells) {
  struct row {
    int32_t round;  // the round about to start (1 the first)
    int32_t aiuchi;
    int32_t index;
    int32_t cx, cy, cw;          // the cell on sprites 4 and 6
    int32_t rx, ry, rw, rh;      // the rectangle for the timeline
  };
  const row rows[] = {
      {1, 0, 0, 0, 32, 128, 0, 0, 64, 128},      {2, 0, 1, 0, 96, 192, 64, 0, 64, 128},
      {3, 0, 2, 0, 64, 128, 128, 0, 64, 128},    {4, 0, 3, 0, 128, 192, 192, 0, 64, 128},
      {5, 0, 4, 128, 0, 128, 0, 128, 64, 128},   {6, 0, 5, 128, 32, 128, 64, 128, 64, 128},
      {7, 0, 6, 0, 160, 192, 128, 128, 64, 128}, {8, 0, 7, 0, 192, 192, 192, 128, 64, 128},
      {9, 0, 8, 128, 64, 128, 256, 128, 64, 128},
      // Past the ninth the index reads on: y[0], w[0] and the zero byte; then y[1], w[1] and the
      // byte after the cells.
      {10, 0, 9, 32, 128, 0, 320, 128, 64, 128}, {11, 0, 10, 96, 192, 0x40, 384, 128, 64, 128},
      // Both at game point after a double knock-out: the final round's figure.
      {3, 1, 8, 128, 64, 128, 0, 0, 128, 128},
  };
  for (const row& r : rows) {
    intro f;
    const std::string what = "round " + std::to_string(r.round) + (r.aiuchi ? " after a double knock-out" : "");
    f.c.st_u8(brc_sym_RoundFigureCells + 28, 0x40);  // the byte after the cells
    f.c.st(brc_sym_g_info, GameInfo::round, uint8_t(r.round - 1));
    f.c.st_u32(core_addr(f.c, brc_sym_AiuchiCount), uint32_t(r.aiuchi));
    f.go(FLOW_ROUND_NUMBER);
    f.fields(7);
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::round), r.round) << what;
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_DuelFigure)), r.index) << what;
    for (uint32_t i : {4u, 6u}) {
      const uint32_t s = f.sprite(i);
      EXPECT_EQ(f.c.ld(s, SpriteArg::u0).bits, frac(r.cx)) << what << " sprite " << i;
      EXPECT_EQ(f.c.ld(s, SpriteArg::v0).bits, frac(r.cy)) << what << " sprite " << i;
      EXPECT_EQ(f.c.ld(s, SpriteArg::u1).bits, frac(r.cx + r.cw)) << what << " sprite " << i;
      EXPECT_EQ(f.c.ld(s, SpriteArg::v1).bits, frac(r.cy + 32)) << what << " sprite " << i;
    }
    const uint32_t rect = core_addr(f.c, brc_sym_FigureRect);
    EXPECT_EQ(std::vector<int32_t>({f.c.ld_s32(rect), f.c.ld_s32(rect + 4), f.c.ld_s32(rect + 8),
                                    f.c.ld_s32(rect + 12)}),
              std::vector<int32_t>({r.rx, r.ry, r.rw, r.rh}))
        << what;
    if (r.aiuchi == 0) {
      EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_DuelFigureX)), r.rx) << what;
      EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_DuelFigureY)), r.ry) << what;
      EXPECT_EQ(intro_kit::loads(f.c).at(1), "load(56, 1)") << what;
    } else {
      EXPECT_EQ(intro_kit::loads(f.c).at(1), "load(57, 1)") << what;
      expect_record(f, {"the double knock-out's sprite 8", 8, 41, 1152, 265, kD7, 0, 128, 256, 128, kOne, 7});
      EXPECT_EQ(f.c.ld(f.sprite(7), SpriteArg::x).bits, px(312).bits);
    }
  }
}

// ---- The opening's panels and frame.

struct box {
  uint32_t colour;
  int32_t x16[4], y16[4];  // corners in sixteenths of a pixel, in the order drawn
};
box rect(uint32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return {colour, {16 * x0, 16 * x1, 16 * x0, 16 * x1}, {16 * y0, 16 * y0, 16 * y1, 16 * y1}};
}
box slant(int32_t top, int32_t bottom, int32_t xc16, int32_t xd16) {
  return {kShade, {16 * 48, 16 * 592, xc16, xd16}, {16 * top, 16 * top, 16 * bottom, 16 * bottom}};
}

TEST(IntroOpening, PanelsAndFrameByField) {
  // The slanted corners: h = frame / 1.7320508 (closing: (448 - frame) / 1.7320508) in double,
  // 48 + h and 592 - h rounded to single: frame 72 gives 89.56922 and 550.43079, frame 408 283.5589
  // and 356.4411; closing at 72, 265.08371 and 374.91629. The strip lands them on whole pixels.
  struct row {
    int32_t e;
    std::vector<box> boxes;
    size_t sprites;
    int32_t left = -1, right = -1;  // the panel edges after the field (-1: not checked)
  };
  const std::vector<box> frame = {rect(kShade, 0, 464, 640, 480), rect(kShade, 0, 16, 48, 464),
                                  rect(kShade, 592, 16, 640, 464), slant(16, 464, 16 * 307, 16 * 333),
                                  rect(kShade, 0, 0, 640, 16)};
  const row rows[] = {
      {0, {rect(0x4C000000u, 0, 0, 80, 480), rect(0x4C000000u, 560, 0, 640, 480)}, 0},
      {7, {rect(0x4C000000u, 0, 0, 640, 480), rect(0x4C000000u, 0, 0, 640, 480)}, 0},
      {8, {rect(kShade, 0, 0, 640, 480)}, 0},
      {9,
       {rect(kShade, 0, 72, 640, 480), rect(kShade, 0, 16, 48, 72), rect(kShade, 592, 16, 640, 72),
        slant(16, 72, 16 * 89, 16 * 550), rect(kShade, 0, 0, 640, 16)},
       0},
      {15,
       {rect(kShade, 0, 408, 640, 480), rect(kShade, 0, 16, 48, 408), rect(kShade, 592, 16, 640, 408),
        slant(16, 408, 16 * 283, 16 * 356), rect(kShade, 0, 0, 640, 16)},
       0},
      {16, frame, 15},
      {89, frame, 15, 640, 0},
      {90, frame, 15, 152, 488},
      {91, frame, 15, 166, 474},
      {101, frame, 15, 306, 334},
      {103, frame, 15, 306, 334},
      {104,
       {rect(kShade, 0, 464, 640, 480), rect(kShade, 0, 72, 48, 464), rect(kShade, 592, 72, 640, 464),
        slant(72, 464, 16 * 265, 16 * 374), rect(kShade, 0, 0, 640, 72)},
       15},
      {110, {rect(kShade, 0, 0, 640, 480)}, 0},
  };
  intro f;
  f.go(FLOW_OPENING);
  f.fields(2);
  int32_t e = 0;
  for (const row& r : rows) {
    std::vector<drawn> d;
    for (; e <= r.e; ++e) d = f.field();
    std::vector<drawn> boxes;
    size_t sprites = 0;
    for (const drawn& x : d) {
      if (x.slot == -1) {
        boxes.push_back(x);
      } else {
        ++sprites;
      }
    }
    EXPECT_EQ(sprites, r.sprites) << "e " << r.e;
    ASSERT_EQ(boxes.size(), r.boxes.size()) << "e " << r.e;
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].key, 0x40A00000u) << "e " << r.e << " box " << i << ": depth 5";
      EXPECT_EQ(boxes[i].colour, rgb_conv2(r.boxes[i].colour)) << "e " << r.e << " box " << i;
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(boxes[i].x16[k], r.boxes[i].x16[k]) << "e " << r.e << " box " << i << " corner " << k;
        EXPECT_EQ(boxes[i].y16[k], r.boxes[i].y16[k]) << "e " << r.e << " box " << i << " corner " << k;
      }
    }
    if (r.e == 16) { EXPECT_EQ(f.f32_at(brc_sym_HeavenFrameEdge).bits, px(16).bits) << "the frame edge back at 16"; }
    if (r.left >= 0) {
      EXPECT_EQ(f.f32_at(brc_sym_HeavenLeftEdge).bits, px(r.left).bits) << "e " << r.e;
      EXPECT_EQ(f.f32_at(brc_sym_HeavenRightEdge).bits, px(r.right).bits) << "e " << r.e;
    }
  }
}

// ---- The pictures cut against the panel edges.

TEST(IntroOpening, PicturesAreCutAgainstTheEdges) {
  struct row {
    uint32_t sprite;
    int side;  // -1 left, 1 right, 0 both
    int32_t limit;
    int32_t u_at_limit, v, h;  // the rectangle at d = limit
  };
  const row cuts[] = {
      {0, -1, 64, 0, 0, 128},    {2, -1, 64, 64, 0, 128},    {4, -1, 64, 128, 0, 128},  {7, -1, 128, 128, 128, 64},
      {9, -1, 128, 128, 64, 64}, {1, 1, 64, 0, 128, 128},    {3, 1, 64, 64, 0, 128},    {5, 1, 64, 192, 0, 128},
      {8, 1, 128, 128, 192, 64}, {10, 1, 128, 128, 192, 64}, {6, 0, 128, 72, 0, 64},
  };
  constexpr uint32_t kMark = 0x40E00000u;  // 7.0: a rectangle no cut writes
  for (const row& r : cuts) {
    for (const int32_t e : {94, 103, 105, 106}) {
      for (const int32_t over : {0, 1}) {
        intro f;
        f.go(FLOW_OPENING);  // the records are set up at the opening's third field
        f.fields(3);
        f.go(FLOW_OPENING, 2 + e);
        const int32_t d = r.limit + over;
        const int32_t moved = e >= 91 && e <= 101 ? 14 : 0;  // the field's own step of the edges
        int32_t left = 200, right = 200 + 300;
        int32_t x = 0;
        if (r.side < 0) x = left + d;
        if (r.side > 0) x = right - d;
        if (r.side == 0) right = left + d;
        f.c.st_f32(core_addr(f.c, brc_sym_HeavenLeftEdge), px(left - moved));
        f.c.st_f32(core_addr(f.c, brc_sym_HeavenRightEdge), px(right + moved));
        const uint32_t s = f.sprite(r.sprite);
        if (r.side != 0) f.c.st(s, SpriteArg::x, px(x));
        f.c.st(s, SpriteArg::u0, ee_f32{kMark});
        f.field();
        const bool cut = over == 0 && e <= 105;
        const std::string what = "sprite " + std::to_string(r.sprite) + " e " + std::to_string(e) + " d " +
                                 std::to_string(d);
        if (!cut) {
          EXPECT_EQ(f.c.ld(s, SpriteArg::u0).bits, kMark) << what << ": unchanged";
          continue;
        }
        EXPECT_EQ(f.c.ld(s, SpriteArg::u0).bits, frac(r.u_at_limit)) << what;
        EXPECT_EQ(f.c.ld(s, SpriteArg::v0).bits, frac(r.v)) << what;
        EXPECT_EQ(f.c.ld(s, SpriteArg::u1).bits, frac(r.u_at_limit + d)) << what;
        EXPECT_EQ(f.c.ld(s, SpriteArg::v1).bits, frac(r.v + r.h)) << what;
      }
    }
  }
}

// A fractional reach is truncated, each value on its own: 64 - 9.75 gives 54, the width 9.
TEST(IntroOpening, FractionalCutsTruncate) {
  intro f;
  f.go(FLOW_OPENING);
  f.fields(3);
  f.go(FLOW_OPENING, 2 + 103);
  f.c.st_f32(core_addr(f.c, brc_sym_HeavenLeftEdge), px(200));
  f.c.st(f.sprite(0), SpriteArg::x, ee_f32{0x4351C000u});  // 209.75: d = 9.75
  f.field();
  EXPECT_EQ(f.c.ld(f.sprite(0), SpriteArg::u0).bits, frac(54)) << "64 - 9.75";
  EXPECT_EQ(f.c.ld(f.sprite(0), SpriteArg::u1).bits, frac(54 + 9));
}

// ---- The round number's curtains and band.

TEST(IntroRoundNumber, CurtainsAndBand) {
  struct row {
    int32_t u;
    int32_t left, right;   // the curtains' edges
    int32_t band_top, band_bottom, length;  // 0 length: no band
  };
  const row rows[] = {
      {0, 309, 331, 0, 0, 0},      {5, 254, 386, 0, 0, 0},      {6, 254, 386, 0, 0, 0},
      {18, 254, 386, 316, 318, 320}, {19, 254, 386, 316, 318, 640}, {20, 254, 386, 312, 322, 640},
      {23, 254, 386, 300, 334, 640}, {46, 190, 449, 304, 330, 640}, {47, 127, 513, 308, 326, 640}, {49, 0, 640, 316, 318, 640},
      {50, 0, 640, 0, 0, 0},
  };
  intro f;
  f.go(FLOW_ROUND_NUMBER);
  f.fields(6);
  int32_t u = 0;
  for (const row& r : rows) {
    std::vector<drawn> d;
    for (; u <= r.u; ++u) d = f.field();
    std::vector<drawn> boxes;
    for (const drawn& x : d)
      if (x.slot == -1) boxes.push_back(x);
    ASSERT_EQ(boxes.size(), r.length != 0 ? 4u : 2u) << "u " << r.u;
    EXPECT_EQ(std::vector<int32_t>({boxes[0].x0, boxes[0].x1, boxes[1].x0, boxes[1].x1}),
              std::vector<int32_t>({0, r.left, r.right, 640}))
        << "u " << r.u;
    EXPECT_EQ(boxes[0].key, 0x41500000u) << "the curtains at depth 13";
    if (r.length == 0) continue;
    EXPECT_EQ(boxes[2].colour, rgb_conv2(0xCC988830u));
    EXPECT_EQ(boxes[2].key, 0x41100000u) << "the band at depth 9";
    EXPECT_EQ(std::vector<int32_t>({boxes[2].y0, boxes[2].x1, boxes[2].y1, boxes[3].y0, boxes[3].y1}),
              std::vector<int32_t>({r.band_top, r.length, 317, 317, r.band_bottom}))
        << "u " << r.u;
  }
}

// ---- A challenger's Start.

TEST(IntroChallenger, StartStopsEachIntro) {
  struct row {
    const char* what;
    int32_t state;
    int32_t fields;       // before the Start
    int32_t slots;
    const char* after;    // where the Start's field leaves the flow
  };
  const row rows[] = {
      {"opening", FLOW_OPENING, 2 + 5, 2, "28:1"},
      {"round number", FLOW_ROUND_NUMBER, 6 + 3, 3, "28:1"},
      {"go, the screen starting with the next field", FLOW_GO_CALL, 2 + 5, 2, "28:0"},
  };
  for (const row& r : rows) {
    intro f;
    f.go(r.state);
    f.fields(r.fields);
    for (int32_t s = 0; s < r.slots; ++s) EXPECT_FALSE(intro_kit::freed(f.c, kFirstSlot + s)) << r.what;
    f.press_start(1);
    const std::vector<drawn> d = f.field();
    EXPECT_EQ(f.where(), r.after) << r.what;
    EXPECT_EQ(f.c.ld(CreditStates::side.at(1).in(core_addr(f.c, brc_sym_CreditState)), CreditState::state),
              CREDIT_PLAYING)
        << r.what << ": side 1 joined from waiting for START";
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::mode) & 2u, 2u) << r.what;
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 1) << r.what;
    for (int32_t s = 0; s < r.slots; ++s) EXPECT_TRUE(intro_kit::freed(f.c, kFirstSlot + s)) << r.what;
    f.c.st(PadPorts::port.at(1).in(core_addr(f.c, brc_sym_PadWork)), PadWork::pressed, 0u);
    f.field();
    EXPECT_EQ(f.where(), r.state == FLOW_GO_CALL ? "28:1" : "28:2") << r.what << ": the challenger screen goes on";
  }
}

}  // namespace intros_test

namespace intros_test {

// Which sprites each intro draws, told apart by a depth given to each record after its set-up.
TEST(IntroSprites, DrawnByField) {
  struct row {
    const char* what;
    int32_t state;
    int32_t prep;
    int32_t at;  // animated field
    std::vector<uint32_t> sprites;
  };
  auto span = [](uint32_t first, uint32_t last) {
    std::vector<uint32_t> v;
    for (uint32_t i = first; i <= last; ++i) v.push_back(i);
    return v;
  };
  std::vector<uint32_t> late = span(2, 17);
  late.insert(late.begin(), 0);
  const row rows[] = {
      {"go 17", FLOW_GO_CALL, 2, 17, span(0, 19)},   {"go 18", FLOW_GO_CALL, 2, 18, span(1, 19)},
      {"go 31", FLOW_GO_CALL, 2, 31, span(1, 19)},   {"go 32", FLOW_GO_CALL, 2, 32, late},
      {"go 50", FLOW_GO_CALL, 2, 50, late},          {"round number 1", FLOW_ROUND_NUMBER, 6, 1, span(0, 8)},
      {"opening 15", FLOW_OPENING, 2, 15, {}},       {"opening 16", FLOW_OPENING, 2, 16, span(0, 14)},
      {"opening 105", FLOW_OPENING, 2, 105, span(0, 14)}, {"opening 106", FLOW_OPENING, 2, 106, {}},
  };
  for (const row& r : rows) {
    intro f;
    for (uint32_t i = 8; i < 20; ++i) f.c.st(f.sprite(i), SpriteArg::slot, kFirstSlot);
    f.go(r.state);
    f.fields(r.prep + 1);
    for (uint32_t i = 0; i < 20; ++i) f.c.st(f.sprite(i), SpriteArg::z, px(int32_t(100 + i)));
    std::vector<drawn> d;
    for (int32_t k = 1; k <= r.at; ++k) d = f.field();
    std::vector<uint32_t> got;
    for (const drawn& x : d)
      if (x.slot != -1) got.push_back(uint32_t(ee_fpu_cvt_w_s(ee_f32{x.key})) - 100);
    EXPECT_EQ(got, r.sprites) << r.what;
  }
}

}  // namespace intros_test

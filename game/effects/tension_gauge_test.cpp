/*
 * Checks TensionDraw through a fight fixture that supplies the gauge's frames, font, bar bases,
 * text anchors and brightness. Each test sets one side's player fields with set, calls draw, and
 * reads back the boxes, sprites and texts through draw_trace, along with the stored shimmer phase.
 * The expected pixels follow the drawer's arithmetic: a length of showtension * 193 / 10000,
 * segments of 8 pixels, and tops that step every six segments.
 */
#include "game/effects/tension_gauge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/text_kit.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/system/userinfo.h"
#include "game/draw/rows/fades.h"
#include "game/effects/rows/cockpit.h"
#include "game/effects/rows/tension_gauge.h"
#include "game/system/rows/game_info.h"
#include "testing/draw_trace.h"

namespace tension_gauge_test {

constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;
constexpr uint32_t kFramePictures = 0x1850000;
constexpr int32_t kFrameSlot[4] = {350, 351, 352, 353};  // side 0, side 1, unused, instant kill
constexpr float kFrameW = 64, kFrameH = 16;
// Side 0's bar starts at x 40 and grows right, and side 1's starts at 600 and grows left. The
// warning lands 36 left of each anchor, so at 124 for side 0.
constexpr int16_t kBase[2] = {40, 600};
constexpr int32_t kAnchor[2] = {160, 480};

// A fight whose cockpit has its frames (64 x 16 pictures), the credit font, both bars' bases and
// text anchors, full brightness and the lower cockpit unmoved; `draw` runs one side's gauge on an
// empty draw list and reads it back.
struct gauge : battle_kit::fight {
  // Frame picture n goes to cockpit slot entry n, so the lookups by kFrameSlot[0], [1] and [3]
  // find the two side frames and the instant-kill frame.
  gauge() {
    draw_kit::module_data(c);
    t.place(brc_sym_ColorState);
    grey(255);
    text_kit::credit_font(c, kFontPictures, kFontSlot);
    const uint32_t slots = t.place(brc_sym_CockpitSlots);
    for (uint32_t n = 0; n < 4; ++n) {
      const uint32_t at = kFramePictures + 0x4000 * n;
      draw_kit::plain_image(c, at, 6, 4);
      PXF_Entry(c, at, kFrameSlot[n], -1, 0);
      c.st(slots, CockpitSlots::slot.at(n), uint16_t(kFrameSlot[n]));
    }
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(t.place(brc_sym_TensionBarX), TensionBarX::x.at(s), kBase[s]);
      c.st(t.place(brc_sym_CockpitTextX), CockpitTextX::x.at(s), kAnchor[s]);
    }
    t.place(brc_sym_TensionPhase);
    offset(0);
  }
  // The grey is written into all three colour bytes, but the drawer reads only the low one.
  void grey(uint32_t g) { c.st(core_addr(c, brc_sym_ColorState), ColorState::current, g * 0x010101u); }
  void offset(int32_t y) { c.st(brc_sym_userinfo, UserInfo::margin.at(1), y); }
  // Side s's player: tension, displayed tension, negative-penalty counter, balance and mode.
  void set(uint32_t s, int16_t tension, int16_t shown, int16_t negative = 0, int16_t balance = 0, uint8_t mode = 0) {
    c.st(data(s), PlayerData::tension, tension);
    c.st(data(s), PlayerData::showtension, shown);
    c.st(data(s), PlayerData::negative, negative);
    c.st(data(s), PlayerData::tbalance, balance);
    c.st(data(s), PlayerData::itigekimode, mode);
  }
  float phase(uint32_t s) { return draw_trace::as_float(c.ld(core_addr(c, brc_sym_TensionPhase), TensionPhase::phase.at(s)).bits); }
  // SpriteInit clears the draw list, so each read sees only this call's primitives.
  void draw(uint32_t s) {
    SpriteInit(c);
    TensionDraw(c, player(s), int32_t(s));
  }
};

// GS colour of an opaque 0xRRGGBB box.
uint32_t gs(uint32_t r, uint32_t g, uint32_t b) { return 0x80000000u | b << 16 | g << 8 | r; }

struct seg {
  float x0, x1, top;
  bool operator==(const seg&) const = default;
};
std::ostream& operator<<(std::ostream& o, const seg& s) { return o << s.x0 << "-" << s.x1 << " top " << s.top; }

// The bar's boxes as (first corner x, second corner x, top), checking each reaches y 472 at depth 50.
std::vector<seg> segments(const Core& c, float bottom = 472) {
  std::vector<seg> out;
  for (const draw_trace::prim& p : draw_trace::boxes(c)) {
    EXPECT_EQ(p.y1(), bottom);
    EXPECT_EQ(p.depth, 50);
    out.push_back({p.v[0].x, p.v[1].x, p.y0()});
  }
  return out;
}

TEST(TensionGauge, BarLengthAndTops) {
  gauge f;
  f.set(0, 100, 51);
  // A nonzero phase, to show that an empty bar writes 0.0 instead of stepping it.
  f.c.st(core_addr(f.c, brc_sym_TensionPhase), TensionPhase::phase.at(0), ee_f32{0x40400000});  // 3.0
  f.draw(0);
  EXPECT_TRUE(segments(f.c).empty()) << "51 is no pixel";
  EXPECT_EQ(f.phase(0), 0.0f) << "an empty bar resets the phase";
  f.set(0, 100, 52);
  f.draw(0);
  EXPECT_EQ(segments(f.c), (std::vector<seg>{{40, 41, 466}}));
  // Balance 0 is below the 3000 row's bound, so the step is -1.0.
  EXPECT_EQ(f.phase(0), -1.0f) << "stepped at balance 0";

  // 3000 * 193 / 10000 = 57 pixels. That makes seven boxes of 8, the seventh (index 6) on the
  // second top 464, then one box of 1 pixel at 96..97.
  f.set(0, 3000, 3000);  // 57 pixels
  f.draw(0);
  std::vector<seg> want;
  for (int i = 0; i < 7; ++i) want.push_back({40.0f + 8 * i, 48.0f + 8 * i, i < 6 ? 466.0f : 464.0f});
  want.push_back({96, 97, 464});
  EXPECT_EQ(segments(f.c), want);

  // 193 pixels make 24 boxes of 8 and a last one of 1 at 232, on the fourth top 460. The tops
  // change between segments 5/6, 11/12 and 17/18.
  f.set(0, 10000, 10000);  // 193 pixels
  f.draw(0);
  const std::vector<seg> full = segments(f.c);
  ASSERT_EQ(full.size(), 25u);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(full[size_t(i)].x1 - full[size_t(i)].x0, 8) << i;
  EXPECT_EQ(full[24], (seg{232, 233, 460}));
  for (int i : {5, 6, 11, 12, 17, 18}) EXPECT_EQ(full[size_t(i)].top, (466 - 2 * (i / 6))) << i;

  // Tension stays 10000 but shown is 3000, so the bar is again 57 pixels, now running left from
  // 600 with every y 22 higher.
  f.set(1, 10000, 3000);
  f.offset(-22);
  f.draw(1);
  want.clear();
  for (int i = 0; i < 7; ++i) want.push_back({600.0f - 8 * i, 592.0f - 8 * i, i < 6 ? 444.0f : 442.0f});
  want.push_back({544, 543, 442});
  EXPECT_EQ(segments(f.c, 450), want) << "side 1 runs left, the lower cockpit moved up 22";

  // Shown -3000 gives a length of -57, so the loop's first check fails. The length is still
  // nonzero, so the phase steps from 0 to -1.
  f.set(0, 0, -3000);
  f.c.st(core_addr(f.c, brc_sym_TensionPhase), TensionPhase::phase.at(0), EE_F32_ZERO);
  f.draw(0);
  EXPECT_TRUE(segments(f.c).empty()) << "a negative length draws nothing";
  EXPECT_EQ(f.phase(0), -1.0f) << "but the phase steps";
}

// The colour sets at the first segments (phase 0: segment i has wave i), faded by the grey and damped
// by the negative-penalty counter.
TEST(TensionGauge, ColoursByTensionGreyAndDamping) {
  struct Case {
    const char* what;
    int16_t tension, negative;
    uint32_t grey;
    uint32_t want[3];  // segments 0, 1 and 2
  };
  // Grey 128 turns 155 into 77 and 55 into 27. Counter 5000 gives damping 0.5, so segment 1's red
  // is 155 + 3.125 = 158. Counter 10000 leaves every segment at the base colour.
  const Case cases[] = {
      {"below half: blue", 4999, 0, 255, {gs(30, 30, 105), gs(33, 33, 112), gs(36, 36, 120)}},
      {"from half: red", 5000, 0, 255, {gs(155, 55, 55), gs(161, 60, 60), gs(167, 65, 65)}},
      {"full: orange", 10000, 0, 255, {gs(155, 120, 55), gs(161, 126, 58), gs(167, 132, 61)}},
      {"grey 128 halves, truncating", 5000, 0, 128, {gs(77, 27, 27), gs(80, 30, 30), gs(83, 32, 32)}},
      {"counter 5000 halves the wave", 5000, 5000, 255, {gs(155, 55, 55), gs(158, 57, 57), gs(161, 60, 60)}},
      {"counter 10000: flat", 4999, 10000, 255, {gs(30, 30, 105), gs(30, 30, 105), gs(30, 30, 105)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gauge f;
    f.grey(k.grey);
    // Shown 10000 draws all 25 segments, and balance -20000 takes the -0.05 step.
    f.set(0, k.tension, 10000, k.negative, -20000);
    // 0.05 plus the -0.05 step is exactly 0, so segment i is drawn at wave i.
    f.c.st(core_addr(f.c, brc_sym_TensionPhase), TensionPhase::phase.at(0), ee_f32{0x3D4CCCCD});  // +0.05 - 0.05
    f.draw(0);
    const std::vector<draw_trace::prim> boxes = draw_trace::boxes(f.c);
    ASSERT_EQ(boxes.size(), 25u);
    for (uint32_t i = 0; i < 3; ++i)
      for (const draw_trace::vertex& v : boxes[i].v) EXPECT_EQ(v.rgba, k.want[i]) << "segment " << i;
  }
}

// The wave: 16 - (t & 15) where t's bit 4 is set, so it falls back to 0 over segments 16..24 and
// below phase 0 rises again; the phase's step by the balance.
TEST(TensionGauge, WaveAndPhaseSteps) {
  {
    gauge f;
    f.set(0, 4999, 10000);
    // The drawer first steps -1.0 to -2.0, so segment i draws at t = i - 2. Segment 0 is at -2
    // (wave 2), segment 2 at 0, and segment 18 at 16, the wave's peak.
    f.c.st(core_addr(f.c, brc_sym_TensionPhase), TensionPhase::phase.at(0), ee_f32{0xBF800000});  // -1.0
    f.draw(0);
    EXPECT_EQ(f.phase(0), -2.0f);
    const std::vector<draw_trace::prim> boxes = draw_trace::boxes(f.c);
    ASSERT_EQ(boxes.size(), 25u);
    const int waves[25] = {2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 15, 14, 13, 12, 11, 10};
    for (uint32_t i = 0; i < 25; ++i) {
      // The blue set's scales are written as exact fractions, 3.125 = 3125 / 1000 and 7.8125 =
      // 78125 / 10000, and truncated in integers as the drawer truncates.
      const uint32_t r = 30 + 3125 * uint32_t(waves[i]) / 1000, b = 105 + 78125 * uint32_t(waves[i]) / 10000;
      EXPECT_EQ(boxes[i].v[0].rgba, gs(r, r, b)) << "segment " << i;
    }
  }
  struct Step {
    int16_t balance;
    float step;
  };
  // Each pair probes one side of a bound. The bound itself belongs to the next row, and 3000 or
  // more takes -2.0.
  const Step steps[] = {{-10001, -0.05f}, {-10000, -0.15f}, {-6001, -0.15f}, {-6000, -0.3f}, {-3001, -0.3f},
                        {-3000, -0.6f},   {-1501, -0.6f},   {-1500, -1.0f},  {2999, -1.0f},  {3000, -2.0f},
                        {10000, -2.0f}};
  for (const Step& k : steps) {
    gauge f;
    // Shown 5000 is nonzero, so side 1's phase steps once from 0 and ends equal to the step.
    f.set(1, 5000, 5000, 0, k.balance);
    f.draw(1);
    EXPECT_EQ(f.phase(1), k.step) << k.balance;
    EXPECT_EQ(f.phase(0), 0.0f) << "side 0's phase untouched";
  }
}

TEST(TensionGauge, FrameAndWarning) {
  // 6000 is not above the threshold and shows no warning, while 6001 does. With offset -10, the
  // frame and the text sit at y 438.
  for (const int16_t negative : {6000, 6001}) {
    gauge f;
    f.set(0, 5000, 5000, negative);
    f.offset(-10);
    f.draw(0);
    const std::vector<draw_trace::prim> frame = draw_trace::sprites(f.c, kFrameSlot[0]);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].x0(), 16);
    EXPECT_EQ(frame[0].x1(), 16 + kFrameW);
    EXPECT_EQ(frame[0].y0(), 438);
    EXPECT_EQ(frame[0].y1(), 438 + kFrameH);
    EXPECT_EQ(frame[0].depth, 60);
    const std::vector<draw_trace::text> texts = draw_trace::texts(f.c);
    if (negative == 6000) {
      EXPECT_TRUE(texts.empty());
    } else {
      EXPECT_EQ(texts, (std::vector<draw_trace::text>{{"DANGER", 124, 438, 0x80, 49}}));
    }
  }
  gauge f;
  f.set(1, 5000, 5000);
  f.draw(1);
  const std::vector<draw_trace::prim> frame = draw_trace::sprites(f.c, kFrameSlot[1]);
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(frame[0].x0(), 370) << "side 1's frame also extends right";
  EXPECT_EQ(frame[0].x1(), 370 + kFrameW);
}

TEST(TensionGauge, InstantKillModes) {
  gauge f;
  f.grey(128);
  f.offset(4);
  // Mode 1 on side 1, with shown 5000 (96 pixels), a high counter and grey 128.
  f.set(1, 7000, 5000, 9000, 5000, 1);
  f.draw(1);
  const std::vector<draw_trace::prim> frame = draw_trace::sprites(f.c, kFrameSlot[3]);
  ASSERT_EQ(frame.size(), 1u);
  // The mirrored picture ends at its anchor, with texture u 0 at x 614.
  EXPECT_EQ(frame[0].x1(), 614) << "mirrored, ending at 614";
  EXPECT_EQ(frame[0].x0(), 614 - kFrameW);
  EXPECT_EQ(frame[0].y0(), 452);
  EXPECT_EQ(frame[0].depth, 49);
  for (const draw_trace::vertex& v : frame[0].v) {
    if (v.x == 614) {
      EXPECT_EQ(v.u, 0) << "the picture's left edge at the anchor";
    }
  }
  const std::vector<draw_trace::prim> boxes = draw_trace::boxes(f.c);
  ASSERT_EQ(boxes.size(), 1u);
  // The box runs from the base 600 leftwards to 600 - 96 = 504, with y 460 and 472 each moved down
  // 4.
  EXPECT_EQ(boxes[0].v[0].x, 600);
  EXPECT_EQ(boxes[0].v[1].x, 504);
  EXPECT_EQ(boxes[0].y0(), 464);
  EXPECT_EQ(boxes[0].y1(), 476);
  EXPECT_EQ(boxes[0].depth, 50);
  for (const draw_trace::vertex& v : boxes[0].v) EXPECT_EQ(v.rgba, gs(128, 0, 0)) << "the grey as its red";
  EXPECT_TRUE(draw_trace::texts(f.c).empty()) << "no warning in this mode";
  EXPECT_TRUE(draw_trace::sprites(f.c, kFrameSlot[1]).empty());
  EXPECT_EQ(f.phase(1), 0.0f) << "no shimmer";

  // Any mode other than 0 and 1 returns before drawing anything or touching the phase.
  f.set(0, 7000, 5000, 9000, 5000, 2);
  f.draw(0);
  EXPECT_TRUE(draw_trace::trace(f.c).empty()) << "mode 2 draws nothing";
  EXPECT_EQ(f.phase(0), 0.0f);
}

}  // namespace tension_gauge_test

// The battle camera: the zoom by the players' distance, the follow, the vertical offset, the stage
// limits, the shakes and the screen flags, on a fight in progress.
#include "game/battle/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"

namespace screen_test {

using battle_kit::fight;

constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 k250{0x437A0000u};
constexpr uint32_t kPatterns = 0x8E0000;  // the kit's four shake patterns, 16 bytes apart

// zoom n / 250, as the camera quantises it.
ee_f32 steps(int32_t n) { return ee_fpu_cvt_s_w(n) / k250; }

// A fight whose camera was started and reset for the round, at zoom 1.0 (width 64,000 reached).
struct camera : fight {
  camera() {
    Screen_Init(c);
    ScreenClear(c);
    w(ScreenWork::width, 64000);
    w(ScreenWork::zoom_delay, 0);
    c.st(kScreenWork, ScreenWork::zoom, kOne);
    c.st(kScreenWork, ScreenWork::scale_y, kOne);
  }
  template <class F, class V>
  void w(F f, V v) { c.st(kScreenWork, f, v); }
  template <class F>
  auto w(F f) { return c.ld(kScreenWork, f); }
  int32_t rect(ScreenRect::field<int32_t> f) { return c.ld(core_addr(c, brc_sym_ScreenRect), f); }
  template <class Row>
  int32_t word(Row row) { return c.ld_s32(core_addr(c, row)); }
  template <class Row>
  ee_f32 f32(Row row) { return c.ld_f32(core_addr(c, row)); }
  // Pattern p's bytes from byte 1 on.
  void pattern(uint32_t p, const std::vector<int8_t>& bytes) {
    c.st_u32(core_addr(c, brc_sym_ShakePatterns) + 4 * p, kPatterns + 16 * p);
    for (uint32_t i = 0; i < bytes.size(); ++i) c.st_u8(kPatterns + 16 * p + 1 + i, uint8_t(bytes[i]));
  }
};

TEST(Screen, TheTargetWidthComesFromTheFartherAxisWithinItsBounds) {
  struct Case {
    int32_t dx, dy, clamp;
    int32_t width;
    int32_t zoom_steps;  // the zoom in 250ths
  };
  const Case cases[] = {
      {30000, 0, 1, 64000, 250},   // 46,000 raised to the narrowest view
      {70000, 0, 1, 80000, 199},   // 86,000 held to the widest; 1 / 1.25 truncates below 0.8
      {50000, 0, 1, 66000, 242},   // x alone
      {0, 30000, 1, 72000, 222},   // 4 / 3 of the height above 32,000
      {0, 30001, 1, 72001, 222},   // 40,001.33 truncated
      {50000, 30000, 1, 72000, 222},
      {0, 45000, 1, 80000, 199},
      {10000, 0, 0, 32000, 500},   // no bounds: 32,000 against 26,000
      {70000, 0, 0, 86000, 186},
  };
  for (const Case& k : cases) {
    camera f;
    f.camera_flags(SCREEN_WIDTH_JUMP);
    scaleset(f.c, k.dx, k.dy, k.clamp);
    EXPECT_EQ(f.w(ScreenWork::width), k.width) << k.dx << " " << k.dy;
    EXPECT_EQ(f.w(ScreenWork::settled), 1) << k.dx << " " << k.dy;
    EXPECT_EQ(f.w(ScreenWork::zoom).bits, steps(k.zoom_steps).bits) << k.dx << " " << k.dy;
    EXPECT_EQ(f.rect(ScreenRect::width), k.width);
    EXPECT_EQ(f.word(brc_sym_ScreenWidthCopy), k.width);
    EXPECT_EQ(f.word(brc_sym_ScreenWidthCopy2), k.width);
  }
}

TEST(Screen, ZoomAtTheWidestViewIsTheTruncatedStep) {
  camera f;
  f.camera_flags(SCREEN_WIDTH_JUMP);
  scaleset(f.c, 70000, 0, 1);
  EXPECT_EQ(f.w(ScreenWork::zoom).bits, 0x3F4BC6A7u) << "199 / 250";
  EXPECT_EQ(f.w(ScreenWork::scale_y).bits, 0x3F4BC6A7u);
  EXPECT_EQ(f.rect(ScreenRect::height), 60301) << "48,000 / 0.796";
  // At zoom 1.0 the adjust scales the drawing only.
  f.camera_flags(SCREEN_WIDTH_JUMP);
  Set_ScreenZoom(f.c, ee_f32{0x3F000000u});  // 0.5
  scaleset(f.c, 0, 0, 1);
  EXPECT_EQ(f.w(ScreenWork::zoom).bits, kOne.bits);
  EXPECT_EQ(f.w(ScreenWork::scale_x).bits, 0x3FC00000u) << "1.5";
  EXPECT_EQ(f.w(ScreenWork::scale_y).bits, 0x3FC00000u);
  EXPECT_EQ(f.rect(ScreenRect::height), 48000);
}

// 700 pixels apart: 2,000 a field from 64,000 to 80,000, then settled; 300 apart again: 45 fields
// of waiting, then narrowing by a fifteenth of the gap, at least 100, back to 64,000.
TEST(Screen, TheViewWidensAtOnceAndNarrowsAfterTheDelay) {
  camera f;
  f.place(0, -35000);
  f.place(1, 35000);
  std::vector<int32_t> widths;
  for (int field = 0; field < 9; ++field) {
    ScreenExecute(f.c);
    widths.push_back(f.w(ScreenWork::width));
    EXPECT_EQ(f.w(ScreenWork::zoom_delay), 45);
    EXPECT_EQ(f.w(ScreenWork::settled), field == 8 ? 1 : 0) << field;
  }
  EXPECT_EQ(widths, (std::vector<int32_t>{66000, 68000, 70000, 72000, 74000, 76000, 78000, 80000, 80000}));
  EXPECT_EQ(f.w(ScreenWork::scale_y).bits, 0x3F4BC6A7u);

  f.place(0, -15000);
  f.place(1, 15000);
  for (int field = 0; field < 45; ++field) {
    ScreenExecute(f.c);
    ASSERT_EQ(f.w(ScreenWork::width), 80000) << field;
  }
  EXPECT_EQ(f.w(ScreenWork::zoom_delay), 0);
  std::vector<int32_t> narrowing;
  int32_t last = 80000;
  for (int field = 0; field < 60 && f.w(ScreenWork::settled) == 0; ++field) {
    ScreenExecute(f.c);
    const int32_t now = f.w(ScreenWork::width);
    narrowing.push_back(now);
    if (f.w(ScreenWork::settled) == 0) {
      EXPECT_GE(last - now, 100) << field;
    }
    last = now;
  }
  ASSERT_GE(narrowing.size(), 3u);
  EXPECT_EQ(narrowing[0], 78934) << "16,000 / 15 = 1,066";
  EXPECT_EQ(narrowing[1], 77939) << "14,934 / 15 = 995";
  EXPECT_EQ(narrowing.back(), 64000);
  EXPECT_EQ(f.w(ScreenWork::settled), 1);
  EXPECT_EQ(f.w(ScreenWork::zoom).bits, kOne.bits);
}

TEST(Screen, AFollowedValueSnapsWithinItsSpeedAndAcceleratesFarOff) {
  struct Case {
    int32_t target, current, speed;
    int32_t value, new_speed;
  };
  const Case cases[] = {
      {1000, 950, 100, 1000, 90},        // within the speed: snap, a tenth off
      {1000, 990, 200, 1000, 180},
      {1000, 990, 65, 1000, 59},         // above 60: a tenth off even below it
      {1000, 990, 60, 1000, 60},
      {1000, 990, 30, 1000, 60},         // a slow follow is raised to 60
      {100, 0, 100, 100, 100},           // exactly the speed away: a step, no growth
      {10000, 0, 500, 500, 833},         // 20 speeds away: grows by 10,000 / 30
      {3000, 0, 500, 500, 500},          // 6 speeds away: a step only
      {1000, 0, 100, 100, 133},          // exactly 10 speeds away grows
      {999, 0, 100, 100, 100},
      {-10000, 0, 100, -100, 433},       // leftward the same
      {0, 0, 0, 0, 0},                   // a still follow at its target stays
  };
  fight f;
  const uint32_t speed = fight::kScreenWork + ScreenWork::speed1.off;
  for (const Case& k : cases) {
    f.c.st_u32(speed, uint32_t(k.speed));
    EXPECT_EQ(PosChaseExe(f.c, k.target, k.current, speed), k.value) << k.target << " " << k.current << " " << k.speed;
    EXPECT_EQ(f.c.ld_s32(speed), k.new_speed) << k.target << " " << k.current << " " << k.speed;
  }
}

TEST(Screen, TheVerticalOffsetRisesWhenBothPlayersAreHigh) {
  struct Case {
    int32_t y1, y2, flags, start;
    int32_t offset;
  };
  const Case cases[] = {
      {0, 0, 0, 15000, 15200},
      {0, 0, 0, 19200, 19200},
      {-14001, -14001, 0, 19200, 19000},
      {-14000, -30000, 0, 15000, 15200},   // -14,000 is not high
      {-14001, -14001, 0, 12100, 12000},   // not below 12,000
      {-15000, -34999, 0, 19200, 19000},   // 19,999 apart
      {-15000, -35000, 0, 15000, 15200},   // 20,000 apart
      {-20000, -20000, SCREEN_SNAP, 19200, 12000},  // snapped to 10,000, then held at 12,000
      {0, 0, SCREEN_SNAP, 12000, 19200},
  };
  for (const Case& k : cases) {
    camera f;
    f.place(0, 0, k.y1);
    f.place(1, 0, k.y2);
    f.camera_flags(k.flags);
    f.w(ScreenWork::yoffset, k.start);
    ScreenYOffsetExe(f.c);
    EXPECT_EQ(f.w(ScreenWork::yoffset), k.offset) << k.y1 << " " << k.y2 << " " << k.flags << " " << k.start;
  }
}

// The camera keeps inside the stage: x within 76,000 less half the view, y never below the ground
// and, unless switched off for the step, not above 40,000 / zoom - 87,600.
TEST(Screen, ThePlacementKeepsTheCameraInsideTheStage) {
  struct Case {
    int32_t width;  // 64,000 or 80,000
    int32_t x, y;
    bool clip_off;
    int32_t cx, cy;
  };
  const Case cases[] = {
      {64000, 60000, -10000, false, 44000, 0},
      {64000, -60000, -30000, false, -44000, -10800},
      {64000, 44001, -100000, false, 44000, -47600},
      {64000, 0, -100000, true, 0, -80800},
      {80000, 40000, 0, false, 35798, 0},  // 76,000 - 80,402 / 2
  };
  for (const Case& k : cases) {
    camera f;
    f.camera_flags(SCREEN_WIDTH_JUMP);
    scaleset(f.c, k.width - 16000, 0, 1);
    if (k.clip_off) SetYClipOff(f.c);
    scrxyset(f.c, k.x, k.y);
    EXPECT_EQ(f.rect(ScreenRect::centre_x), k.cx) << k.x << " " << k.y;
    EXPECT_EQ(f.rect(ScreenRect::camera_y), k.cy) << k.x << " " << k.y;
    EXPECT_EQ(f.rect(ScreenRect::left), k.cx - k.width / 2);
    EXPECT_EQ(f.rect(ScreenRect::top), k.cy - 40000);
    EXPECT_EQ(f.word(brc_sym_camera_x), k.cx) << "no shake";
    EXPECT_EQ(f.word(brc_sym_ScrollX), k.cx);
    EXPECT_EQ(f.word(brc_sym_camera_y), k.cy);
    EXPECT_EQ(f.word(brc_sym_ScrollY), k.cy);
  }
}

// A shake walks its pattern a byte a field, negated unless mirrored, and moves the drawing position
// by 100 units a pixel; 127 ends it.
TEST(Screen, ShakesMoveTheDrawingPositionAlongTheirPattern) {
  struct Case {
    bool x_axis;
    int32_t type, mirror;
    std::vector<int32_t> offsets;  // the drawing position's change, field by field
  };
  const Case cases[] = {
      {true, 1, 0, {-300, 200, 0, 0}},
      {true, 1, 1, {300, -200, 0, 0}},
      {true, 5, 0, {300, -200, 0, 0}},  // the type's own 0x4 mirrors as well
      {true, 2, 0, {0, 0, 0, 0}},     // a pattern that begins with 127
      {false, 1, 0, {-300, 200, 0, 0}},
      {false, 3 | SHAKE_MIRROR, 0, {-100, 0, 0, 0}},  // mirrored: the byte as it is
  };
  for (const Case& k : cases) {
    camera f;
    f.pattern(0, {9, 9, 127});
    f.pattern(1, {3, -2, 127});
    f.pattern(2, {127, 5, 127});
    f.pattern(3, {-1, 127});
    f.place(0, -15000);
    f.place(1, 15000);
    f.camera_flags(SCREEN_SNAP);
    ScreenExecute(f.c);
    const int32_t still_x = f.word(brc_sym_camera_x);
    const int32_t still_y = f.word(brc_sym_camera_y);
    if (k.x_axis)
      SetGroundShakeX(f.c, k.type, k.mirror);
    else
      SetGroundShake(f.c, k.type);
    std::vector<int32_t> got;
    for (size_t field = 0; field < k.offsets.size(); ++field) {
      ScreenExecute(f.c);
      got.push_back(k.x_axis ? f.word(brc_sym_camera_x) - still_x : f.word(brc_sym_camera_y) - still_y);
      EXPECT_EQ(f.word(k.x_axis ? brc_sym_camera_y : brc_sym_camera_x), k.x_axis ? still_y : still_x);
      EXPECT_EQ(f.word(k.x_axis ? brc_sym_ScrollX : brc_sym_ScrollY), k.x_axis ? f.word(brc_sym_camera_x)
                                                                              : f.word(brc_sym_camera_y));
    }
    EXPECT_EQ(got, k.offsets) << k.x_axis << " " << k.type << " " << k.mirror;
    const uint32_t axis = ScreenShakes::axis.at(k.x_axis ? SHAKE_X : SHAKE_Y).in(core_addr(f.c, brc_sym_ScreenShakes));
    EXPECT_EQ(f.c.ld(axis, ScreenShake::position), 0) << "ended";
    EXPECT_EQ(f.c.ld(axis, ScreenShake::offset).bits, 0u);
    EXPECT_EQ(f.rect(ScreenRect::centre_x), 0) << "the rectangle does not shake";
  }
}

// Each flag's choice of tracks and camera y, from tracks 0 and 4,000 at speed 1,000, player 1 at
// (-20,000, -30,000) and player 2 at (24,000, -10,000), zoom 1.0 settled.
TEST(Screen, TheFlagsChooseTracksAndCameraHeight) {
  struct Case {
    int32_t flags;
    int32_t track1, track2;
    int32_t camera_y;  // the chosen camera y (target_y, and the last step's y)
    int32_t cx, cy;    // the rectangle's centre and camera y
    uint8_t settled;
  };
  const Case cases[] = {
      {0, -1000, 5000, -30000, 2000, -10800, 1},  // both followed, the higher player's y
      {SCREEN_FOLLOW1, -1000, 3000, -30000, 1000, -10800, 1},
      {SCREEN_FOLLOW2, 1000, 5000, -10000, 3000, 0, 1},
      {SCREEN_FOLLOW1 | SCREEN_FOLLOW2, 0, 4000, -30000, 2000, -10800, 1},
      {SCREEN_FREEZE, 0, 4000, -30000, 2000, 0, 1},  // target_y kept (777)
      {SCREEN_GROUND, -1000, 5000, 0, 2000, 0, 1},
      {SCREEN_Y_PLAYER1, -1000, 5000, -30000, 2000, -10800, 1},
      {SCREEN_Y_PLAYER2, -1000, 5000, -10000, 2000, 0, 1},
      {SCREEN_Y_PLAYER1 | SCREEN_Y_PLAYER2, -1000, 5000, 0, 2000, 0, 1},
      {SCREEN_GROUND | SCREEN_Y_PLAYER2, -1000, 5000, -10000, 2000, 0, 1},
      {SCREEN_GROUND | SCREEN_Y_PLAYER1 | SCREEN_Y_PLAYER2, -1000, 5000, 0, 2000, 0, 1},
      {SCREEN_SNAP, -20000, 24000, -30000, 2000, -10800, 1},
      {SCREEN_HOLD_TRACK1, 0, 5000, -30000, 2500, -10800, 1},
      {SCREEN_HOLD_TRACK2, -1000, 4000, -30000, 1500, -10800, 1},
      {SCREEN_SMOOTH, -1000, 5000, -30000, 200, -1080, 0},  // a tenth of the way, not settled
      {SCREEN_FOLLOW1 | SCREEN_SNAP, -1000, 3000, -30000, 1000, -10800, 1},  // following one side never snaps
  };
  for (const Case& k : cases) {
    camera f;
    f.place(0, -20000, -30000);
    f.place(1, 24000, -10000);
    f.w(ScreenWork::track1, 0);
    f.w(ScreenWork::track2, 4000);
    f.w(ScreenWork::speed1, 1000);
    f.w(ScreenWork::speed2, 1000);
    f.w(ScreenWork::target_y, 777);
    f.camera_flags(k.flags);
    ScreenExecute(f.c);
    const std::string what = "flags " + std::to_string(k.flags);
    EXPECT_EQ(f.w(ScreenWork::track1), k.track1) << what;
    EXPECT_EQ(f.w(ScreenWork::track2), k.track2) << what;
    EXPECT_EQ(f.w(ScreenWork::target_y), k.flags == SCREEN_FREEZE ? 777 : k.camera_y) << what;
    EXPECT_EQ(f.f32(brc_sym_ScreenLastY).bits, ee_fpu_cvt_s_w(k.camera_y).bits) << what;
    EXPECT_EQ(f.f32(brc_sym_ScreenLastX).bits, ee_fpu_cvt_s_w((k.track1 + k.track2) / 2).bits) << what;
    EXPECT_EQ(f.rect(ScreenRect::centre_x), k.cx) << what;
    EXPECT_EQ(f.rect(ScreenRect::camera_y), k.cy) << what;
    EXPECT_EQ(f.w(ScreenWork::settled), k.settled) << what;
    EXPECT_EQ(f.w(ScreenWork::flags), 0) << what << ": cleared while fighting";
  }
}

// The zoom flags: the distances taken as 0, kept from the last step, or the width jumping.
TEST(Screen, TheZoomFlagsChooseTheDistances) {
  struct Case {
    int32_t flags;
    int32_t width;  // after one step from 70,000 (a last step 60,000 apart, as floats)
  };
  const Case cases[] = {
      {0, 72000},                    // 70,000 apart now: widening by 2,000
      {SCREEN_WIDTH_JUMP, 80000},
      {SCREEN_TOGETHER, 70000},      // waiting to narrow toward 64,000
      {SCREEN_KEEP_DISTANCE, 72000}, // 60,000 kept: the target 76,000
      {SCREEN_KEEP_DISTANCE | SCREEN_WIDTH_JUMP, 76000},
      {SCREEN_TOGETHER | SCREEN_WIDTH_JUMP, 64000},
  };
  for (const Case& k : cases) {
    camera f;
    f.w(ScreenWork::width, 70000);
    f.w(ScreenWork::zoom_delay, 10);
    f.c.st_f32(core_addr(f.c, brc_sym_ScreenLastDx), ee_fpu_cvt_s_w(60000));
    f.place(0, -35000);
    f.place(1, 35000);
    f.camera_flags(k.flags);
    ScreenExecute(f.c);
    EXPECT_EQ(f.w(ScreenWork::width), k.width) << k.flags;
    const int32_t kept = (k.flags & SCREEN_TOGETHER) ? 0 : (k.flags & SCREEN_KEEP_DISTANCE) ? 60000 : 70000;
    EXPECT_EQ(f.f32(brc_sym_ScreenLastDx).bits, ee_fpu_cvt_s_w(kept).bits) << k.flags;
  }
}

// While fighting the flags are cleared after every step; otherwise only the distance keep and the
// freeze go.
TEST(Screen, TheFlagsAreClearedByRefereeState) {
  for (int32_t referee : {1, 2, 3, 4}) {
    camera f;
    f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), uint32_t(referee));
    f.camera_flags(0x7FF00);
    OrScreenFlag(f.c, 0xFF);
    ASSERT_EQ(f.w(ScreenWork::flags), 0x7FFFF) << "ORed in";
    ScreenExecute(f.c);
    EXPECT_EQ(f.w(ScreenWork::flags), referee == 2 ? 0 : 0x7FF3F) << referee;
    EXPECT_EQ(f.w(ScreenWork::yclip_off), 0);
  }
}

// The zoom adjust scales the drawing and returns to 0 by 0.04 a field from either side.
TEST(Screen, TheZoomAdjustReturnsToZero) {
  for (uint32_t start : {0x3E800000u, 0xBE800000u}) {  // +0.25, -0.25
    camera f;
    f.place(0, -10000);
    f.place(1, 10000);
    Set_ScreenZoom(f.c, ee_f32{start});
    ScreenExecute(f.c);
    EXPECT_EQ(f.w(ScreenWork::scale_y).bits, start == 0x3E800000u ? 0x3FA00000u : 0x3F400000u)
        << "the step scales by the adjust it found";
    int fields = 1;
    ee_f32 last{start};
    for (; fields < 20 && f.f32(brc_sym_ScreenZoomAdjust).bits != 0; ++fields) {
      const ee_f32 now = f.f32(brc_sym_ScreenZoomAdjust);
      EXPECT_LT(ee_fpu_abs(now).bits, ee_fpu_abs(last).bits);
      EXPECT_EQ(now.bits & EE_F32_SIGN, start & EE_F32_SIGN) << "never past 0";
      last = now;
      ScreenExecute(f.c);
    }
    EXPECT_EQ(fields, 7) << "0.25 / 0.04 = 6.25";
    EXPECT_EQ(f.f32(brc_sym_ScreenZoomAdjust).bits, 0u);
  }
}

TEST(Screen, TheFightStartAndTheRoundStartGiveTheirValues) {
  fight f;
  f.c.fill(fight::kScreenWork, 0xEE, ScreenWork::bytes);
  const uint32_t shakes = core_addr(f.c, brc_sym_ScreenShakes);
  f.c.fill(shakes, 0xEE, ScreenShakes::bytes);
  f.c.st_u32(core_addr(f.c, brc_sym_ScreenZoomAdjust), 0xEEEEEEEEu);
  f.place(0, -5000);
  f.place(1, 7000);
  battle_kit::image want(ScreenWork::bytes, 0xEE);
  want.put(ScreenWork::width, 80000).put(ScreenWork::zoom, kOne).put(ScreenWork::flags, 0);
  want.put(ScreenWork::yclip_off, uint8_t(0)).put(ScreenWork::zoom_delay, 60);
  Screen_Init(f.c);
  const std::vector<uint8_t> got = battle_kit::bytes(f.c, fight::kScreenWork, ScreenWork::bytes);
  EXPECT_EQ(got, want.b) << ::testing::PrintToString(battle_kit::differ(got, want.b));
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_ScreenZoomAdjust)), 0u);
  const uint32_t rect = core_addr(f.c, brc_sym_ScreenRect);
  EXPECT_EQ(f.c.ld(rect, ScreenRect::left), -32000);
  EXPECT_EQ(f.c.ld(rect, ScreenRect::top), -38000);
  EXPECT_EQ(f.c.ld(rect, ScreenRect::width), 76000);
  EXPECT_EQ(f.c.ld(rect, ScreenRect::height), 48000);
  EXPECT_EQ(f.c.ld_u32(shakes), 0xEEEEEEEEu) << "the shakes wait for the round";

  want.put(ScreenWork::speed1, 0).put(ScreenWork::track1, -5000).put(ScreenWork::track2, 7000);
  want.put(ScreenWork::speed2, 0).put(ScreenWork::yoffset, 19200);
  ScreenClear(f.c);
  const std::vector<uint8_t> cleared = battle_kit::bytes(f.c, fight::kScreenWork, ScreenWork::bytes);
  EXPECT_EQ(cleared, want.b) << ::testing::PrintToString(battle_kit::differ(cleared, want.b));
  EXPECT_EQ(battle_kit::bytes(f.c, shakes, ScreenShakes::bytes), std::vector<uint8_t>(16, 0));

  // The training reset does both.
  f.c.fill(fight::kScreenWork, 0xEE, ScreenWork::bytes);
  f.c.fill(shakes, 0xEE, ScreenShakes::bytes);
  ResetScreen(f.c);
  const std::vector<uint8_t> reset = battle_kit::bytes(f.c, fight::kScreenWork, ScreenWork::bytes);
  EXPECT_EQ(reset, want.b) << ::testing::PrintToString(battle_kit::differ(reset, want.b));
  EXPECT_EQ(battle_kit::bytes(f.c, shakes, ScreenShakes::bytes), std::vector<uint8_t>(16, 0));
}

TEST(Screen, ScreenYBackToTheWorld) {
  struct Case {
    uint32_t sy, scale;  // float words
    int32_t camera_y;
    uint32_t world;
  };
  const Case cases[] = {
      {0x43DC0000u, 0x3F800000u, 1000, 0x447A0000u},   // 440: the centre line, at the camera
      {0x44070000u, 0x3F800000u, 1000, 0x462BE000u},   // 540: 10,000 below, 11,000
      {0x44070000u, 0x3F000000u, 1000, 0x46A41000u},   // at half scale twice as far: 21,000
      {0x43340000u, 0x3F800000u, -500, 0xC6CF0800u},   // 180: 26,000 above, -26,500
  };
  for (const Case& k : cases) {
    fight f;
    f.c.st(fight::kScreenWork, ScreenWork::scale_y, ee_f32{k.scale});
    f.c.st_u32(core_addr(f.c, brc_sym_camera_y), uint32_t(k.camera_y));
    EXPECT_EQ(ObjScreen2WorldY(f.c, ee_f32{k.sy}).bits, k.world) << std::hex << k.sy;
  }
}

// Pixels are floor((position - edge) / 100): a point left of or above the edge rounds down.
TEST(Screen, WorldToScreenRoundsTowardMinusInfinity) {
  brc_test::test_core t;
  battle_kit::place_rows(t);
  Core& c = t.c;
  c.st(core_addr(c, brc_sym_ScreenRect), ScreenRect::left, -32000);
  c.st(core_addr(c, brc_sym_ScreenRect), ScreenRect::top, 1000);
  struct Case {
    int32_t world;
    int32_t x, y;  // from the left edge -32,000 and from the top edge 1,000
  };
  const Case cases[] = {
      {-32000, 0, -330},  {-32001, -1, -331}, {-32100, -1, -331}, {-32101, -2, -332},
      {-31901, 0, -330},  {-31900, 1, -329},  {0, 320, -10},      {999, 329, -1},
      {1000, 330, 0},     {1099, 330, 0},     {901, 329, -1},     {-2147451647, -21474197, -21474527},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(World2ScreenX(c, k.world), k.x) << k.world;
    EXPECT_EQ(World2ScreenY(c, k.world), k.y) << k.world;
  }
}

}  // namespace screen_test

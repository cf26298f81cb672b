// The battle camera: the battle screen's work areas, made again at every scene change, the camera's
// start values and its reset before a round, its per-field step (zoom by the players' distance,
// follow, vertical offset, stage limits, ground shakes), and the conversion of world positions to
// screen pixels through the screen rectangle.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The battle camera's record (its address is the word at ScreenWork_ptr), 52 bytes.
struct ScreenWork : brc_record<ScreenWork> {
  static constexpr field<int32_t> width{0};       // visible world width: 64,000 at zoom 1.0, at most 80,000
  static constexpr field<int32_t> zoom_delay{4};  // fields to wait before narrowing
  static constexpr field<ee_f32> zoom{8};         // 64,000 / width in steps of 1/250
  static constexpr field<ee_f32> scale_x{12};     // the zoom times (1 + the zoom adjust)
  static constexpr field<ee_f32> scale_y{16};     // the works' drawing scale: the same value
  static constexpr field<uint8_t> yclip_off{20};  // non-zero: no upper limit for the next step
  static constexpr field<uint8_t> settled{21};    // non-zero once the zoom has reached its target
  static constexpr field<int32_t> flags{24};      // the screen flags (SCREEN_*)
  static constexpr field<int32_t> track1{28};     // followed x of the first target
  static constexpr field<int32_t> track2{32};     // followed x of the second target
  static constexpr field<int32_t> target_y{36};   // the camera y the placement is asked for
  static constexpr field<int32_t> speed1{40};     // follow speeds of the two tracks
  static constexpr field<int32_t> speed2{44};
  static constexpr field<int32_t> yoffset{48};  // vertical offset of the view
  static constexpr uint32_t bytes = 52;
};
BRC_RECORD(ScreenWork, width, zoom_delay, zoom, scale_x, scale_y, yclip_off, settled, flags, track1, track2,
           target_y, speed1, speed2, yoffset);

// The screen rectangle in world units (at ScreenRect).
struct ScreenRect : brc_record<ScreenRect> {
  static constexpr field<int32_t> left{0};
  static constexpr field<int32_t> top{4};  // the y origin of the world-to-screen conversion
  static constexpr field<int32_t> width{8};
  static constexpr field<int32_t> height{12};
  static constexpr field<int32_t> centre_x{16};  // where the camera stands
  static constexpr field<int32_t> camera_y{20};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(ScreenRect, left, top, width, height, centre_x, camera_y);

// One axis's ground shake (two at ScreenShakes: x, then y).
struct ScreenShake : brc_record<ScreenShake> {
  static constexpr field<ee_f32> offset{0};   // pixels
  static constexpr field<int16_t> type{4};    // the pattern in bits 0-1; SHAKE_MIRROR turns it round
  static constexpr field<int16_t> position{6};  // the pattern's next byte; 0 while still
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(ScreenShake, offset, type, position);

struct ScreenShakes : brc_record<ScreenShakes> {
  static constexpr field_array<ScreenShake, 2> axis{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(ScreenShakes, axis);

// The boot executable's four shake patterns (at ShakePatterns): signed pixel offsets from byte 1 on,
// ended by 127.
struct ShakePatternTable : brc_record<ShakePatternTable> {
  static constexpr field_array<uint32_t, 4> pattern{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(ShakePatternTable, pattern);

inline constexpr uint32_t SHAKE_X = 0;
inline constexpr uint32_t SHAKE_Y = 1;
inline constexpr int16_t SHAKE_MIRROR = 0x4;
inline constexpr int8_t SHAKE_END = 127;  // the byte that ends a pattern

// The screen flags (ScreenWork::flags).
inline constexpr int32_t SCREEN_FOLLOW1 = 0x1;         // follow player 1 alone
inline constexpr int32_t SCREEN_FOLLOW2 = 0x2;         // follow player 2 alone; with FOLLOW1: tracks frozen
inline constexpr int32_t SCREEN_TOGETHER = 0x4;        // zoom as if the players stood together
inline constexpr int32_t SCREEN_SMOOTH = 0x8;          // scroll a tenth of the way a field
inline constexpr int32_t SCREEN_KEEP_DISTANCE = 0x40;  // the last field's distances
inline constexpr int32_t SCREEN_FREEZE = 0x80;         // centre from the stored tracks, camera y left
inline constexpr int32_t SCREEN_HOLD_TRACK1 = 0x100;
inline constexpr int32_t SCREEN_HOLD_TRACK2 = 0x200;
inline constexpr int32_t SCREEN_SNAP = 0x1000;         // tracks jump; the vertical offset jumps
inline constexpr int32_t SCREEN_GROUND = 0x4000;       // camera y 0
inline constexpr int32_t SCREEN_Y_PLAYER1 = 0x10000;   // camera y player 1's; with Y_PLAYER2: 0
inline constexpr int32_t SCREEN_Y_PLAYER2 = 0x20000;
inline constexpr int32_t SCREEN_WIDTH_JUMP = 0x40000;  // the width takes its target at once

void Screen_MemKeep(Core& c);
void Screen_Init(Core& c);
void ScreenClear(Core& c);
void ResetScreen(Core& c);  // Screen_Init and ScreenClear together
void Set_ScreenZoom(Core& c, ee_f32 adjust);
void SetYClipOff(Core& c);
void OrScreenFlag(Core& c, int32_t bits);  // ORs the bits into ScreenWork::flags
// A vertical screen shake of the pattern; a sideways one (mirrored for a non-zero direction).
void SetGroundShake(Core& c, int32_t type);
void SetGroundShakeX(Core& c, int32_t type, int32_t mirror);
void ScreenExecute(Core& c);  // the camera's step of one battle field
void scaleset(Core& c, int32_t dx, int32_t dy, int32_t clamp);  // the zoom step for the distances
void scrxyset(Core& c, int32_t x, int32_t y);  // the camera at centre x and camera y, inside the stage
// One followed value toward the target; the speed word at `speed` grows or decays. Returns the value.
int32_t PosChaseExe(Core& c, int32_t target, int32_t current, uint32_t speed);
void ScreenYOffsetExe(Core& c);
void ScreenDebug(Core& c);
int32_t World2ScreenX(Core& c, int32_t x);  // floor((x - left) / 100)
int32_t World2ScreenY(Core& c, int32_t y);  // floor((y - top) / 100)
ee_f32 ObjScreen2WorldY(Core& c, ee_f32 sy);  // a screen y back to the world

extern const std::span<const core_fn_def> brc_fns_screen;

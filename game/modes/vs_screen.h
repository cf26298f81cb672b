// The VS screen before an arcade or demo fight (jobs 21 set-up, 22 load, 23 the screen): the two
// fighters' portraits, name plates and the VS emblem animated over 358 fields in three steps, then a
// closing picture held until a fade has ended and no challenger came in, and the fight (job 30). A
// second player's Start during the screen lets the round flow's challenger screen run on top of it.
#pragma once

#include <cstdint>
#include <span>

#include "game/draw/sprite_arg.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The screen's steps and their lengths in fields; the fourth step holds the closing picture.
inline constexpr int32_t VS_STEP_BANDS = 0, VS_STEP_BARS = 1, VS_STEP_PLATES = 2, VS_STEP_CLOSE = 3;
inline constexpr int32_t VS_BANDS_FIELDS = 108, VS_BARS_FIELDS = 60, VS_PLATES_FIELDS = 190;
inline constexpr int32_t VS_FIGHT_JOB = 30;

// The VS files on the disc archive: the common file (its entry 0 the list of shared texture sets,
// entry c character c's three sets), then one per character id.
inline constexpr int32_t VS_COMMON_FILE = 165;
inline constexpr int32_t VS_SOUND_FILE = 26;

// The emblem's three pictures.
inline constexpr uint32_t VS_EMBLEMS = 3;

// The screen's words (at brc_sym_VsScreenWork).
struct VsScreenWork : brc_record<VsScreenWork> {
  static constexpr field<uint32_t> common{0};  // the three loaded files
  static constexpr field<uint32_t> left{4};
  static constexpr field<uint32_t> right{8};   // the left file when both fighters are the same
  static constexpr field<int32_t> band{12};    // S: the black bands' and strips' position
  // The two light lines: each line's x (the other edge one pixel beside it), the top line's length
  // and the bottom line's start.
  static constexpr field<ee_f32> left_x0{16};
  static constexpr field<ee_f32> left_x1{20};
  static constexpr field<ee_f32> right_x0{24};
  static constexpr field<ee_f32> right_x1{28};
  static constexpr field<ee_f32> top{32};
  static constexpr field<ee_f32> bottom{36};
  // The two bars of the second step: shared left and right edges, each bar's top and bottom.
  static constexpr field<ee_f32> bar_x0{40};
  static constexpr field<ee_f32> bar_x1{44};
  static constexpr field_array<ee_f32, 2> bar_top{48};
  static constexpr field_array<ee_f32, 2> bar_bottom{56};
  // The third step: portraits (PL, PR), plates (QL, QR), the lines' sweep (A0, A1, B0, B1), the
  // flash level, the curtain's half-width and the emblem's angle (a turn is 65,536).
  static constexpr field<ee_f32> portrait_left{64};
  static constexpr field<ee_f32> portrait_right{68};
  static constexpr field<ee_f32> plate_left{72};
  static constexpr field<ee_f32> plate_right{76};
  static constexpr field<ee_f32> a0{80};
  static constexpr field<ee_f32> a1{84};
  static constexpr field<ee_f32> b0{88};
  static constexpr field<ee_f32> b1{92};
  static constexpr field<int32_t> flash{96};
  static constexpr field<int32_t> curtain{100};
  static constexpr field<uint16_t> angle{104};
  // The closing picture's own portrait and plate positions (PL, PR, QL, QR): nothing writes them.
  static constexpr field_array<ee_f32, 4> closing{108};
  static constexpr field_array<SpriteArg, VS_EMBLEMS> emblem{124};
  static constexpr uint32_t bytes = 364;
};
BRC_RECORD(VsScreenWork, common, left, right, band, left_x0, left_x1, right_x0, right_x1, top, bottom, bar_x0,
           bar_x1, bar_top, bar_bottom, portrait_left, portrait_right, plate_left, plate_right, a0, a1, b0, b1,
           flash, curtain, angle, closing, emblem);

// The right name picture's x offset by character id (at brc_sym_VsNameOffsets, boot data).
struct VsNameOffsets : brc_record<VsNameOffsets> {
  static constexpr field_array<int32_t, 19> offset{0};
  static constexpr uint32_t bytes = 76;
};
BRC_RECORD(VsNameOffsets, offset);

// Job 21: the common file and both fighters' VS files read (one when both are the same), the
// screen's sounds queued.
void VsScrInit(Core& c);
// Job 22: waits for the loader; the texture sets into their slots, the credit font, step 0.
void VsScrLoad(Core& c);
// Job 23: the step of the field, then the challenger screen once a challenger came in.
void VsScrMain(Core& c);
// The steps: the bands and light lines (108 fields), the bars (60), the portraits, plates and
// emblem (190), and the closing picture until the fight starts.
void VsScrSub0(Core& c);
void VsScrSub1(Core& c);
void VsScrSub2(Core& c);
void VsScrSkip(Core& c);
// Does nothing.
void VsScrEnd(Core& c);

extern const std::span<const core_fn_def> brc_fns_vs_screen;

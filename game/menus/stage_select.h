// The stage select screen between the profile and the VS screen of an arcade run: its jobs (18 waits
// for the screen's file, 19 plays the screen, 20 passes it by), the file request the arcade makes
// ahead of it, and the three work blocks its pictures live in while it runs (game/menus/
// stage_select_anim.h moves and draws them).
#pragma once

#include <cstdint>
#include <span>

#include "game/draw/sprite_arg.h"
#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A box the screen draws flat: its size and its top-left corner. The story's stage screen keeps its
// lines in the same records.
struct StgRect : brc_record<StgRect> {
  static constexpr field<int32_t> width{0};
  static constexpr field<int32_t> height{4};
  static constexpr field<ee_f32> x{8};
  static constexpr field<ee_f32> y{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(StgRect, width, height, x, y);

// The sprites block ("StgSpr"): nine records, STG_* below.
struct StgSprites : brc_record<StgSprites> {
  static constexpr field_array<SpriteArg, 9> rec{0};
  static constexpr uint32_t bytes = 720;
};
BRC_RECORD(StgSprites, rec);

// The boxes block ("StgPoly"): five upper rules, five lower rules, the top and bottom bars, the left
// and right red lines.
struct StgBoxes : brc_record<StgBoxes> {
  static constexpr field_array<StgRect, 14> box{0};
  static constexpr uint32_t bytes = 224;
};
BRC_RECORD(StgBoxes, box);

// The film block ("StgFilm"): the ten frame rows' positions on the strips.
struct StgFilm : brc_record<StgFilm> {
  static constexpr field_array<ee_f32, 10> frame{0};
  static constexpr uint32_t bytes = 40;
};
BRC_RECORD(StgFilm, frame);

// The sprite records by what they show.
inline constexpr uint32_t STG_NAME = 0;         // the stage's name
inline constexpr uint32_t STG_WHEEL_A = 1;
inline constexpr uint32_t STG_WHEEL_B = 2;
inline constexpr uint32_t STG_PANEL_UP = 3;     // the grain panels above and below the bands
inline constexpr uint32_t STG_PANEL_DOWN = 4;
inline constexpr uint32_t STG_BAND_UP = 5;      // each band and the copy that scrolls beside it
inline constexpr uint32_t STG_BAND_UP_COPY = 6;
inline constexpr uint32_t STG_BAND_DOWN = 7;
inline constexpr uint32_t STG_BAND_DOWN_COPY = 8;
// The boxes by what they show.
inline constexpr uint32_t STG_RULES = 10;       // 0..4 upper rules, 5..9 lower rules
inline constexpr uint32_t STG_TOP_BAR = 10;
inline constexpr uint32_t STG_BOTTOM_BAR = 11;
inline constexpr uint32_t STG_RED_LEFT = 12;
inline constexpr uint32_t STG_RED_RIGHT = 13;
inline constexpr uint32_t STG_FRAMES = 10;

inline constexpr int32_t STGSEL_FILE = 164;
inline constexpr int32_t STGSEL_INIT_JOB = 18;
inline constexpr int32_t STGSEL_MAIN_JOB = 19;
inline constexpr int32_t STGSEL_FREE_JOB = 20;

void StgSelLoad(Core& c);  // asks for the screen's file (the arcade does it before job 18)
void StgSelInit(Core& c);  // job 18
void StgSelMain(Core& c);  // job 19
void StgSelFree(Core& c);  // job 20
void StgSelDC(Core& c);    // a job that does nothing

extern const std::span<const core_fn_def> brc_fns_stage_select;
extern const std::span<const core_data> brc_data_stage_select;

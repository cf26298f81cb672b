// The character select screen's jobs: job 12 chooses between the full screen (its file requested)
// and the quick select (SHORT CUT on); job 13 waits for the file; job 14 runs the screen a field at a
// time: set-up, the grid's opening, the pictures sliding in, the choosing with its countdown line,
// the flash, the pictures sliding out, the fade, and the hand-over to the mode's next job.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The countdown's places: the frame's x (word 0) and the digits' x (word 2), and both again five
// words on for a select that side 2 plays alone.
struct SelectTimerPlaces : brc_record<SelectTimerPlaces> {
  static constexpr field_array<int32_t, 8> word{0};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(SelectTimerPlaces, word);

// The bust-ups' last drawing argument by character id (word 0 unused); the cursor's id indexes it
// without a bound.
struct SelectBustParams : brc_record<SelectBustParams> {
  static constexpr field_table<int32_t> by_id{0};
};

inline constexpr uint32_t SELECT_JOB_INIT = 12;
inline constexpr uint32_t SELECT_JOB_QUICK = 15;
inline constexpr int32_t SELECT_FILE = 162;
inline constexpr int32_t SELECT_SOUND = 86;  // the select's opening sound

void SelectInit(Core& c);  // job 12
void SelectLoad(Core& c);  // job 13
void SelectMain(Core& c);  // job 14
void SelectEnd(Core& c);   // the file word released
void Select_Main_Init(Core& c);
int32_t SelectGetSelfFlag(Core& c, int32_t side);   // the side's own bit of the mode word
int32_t SelectGetOtherFlag(Core& c, int32_t side);  // the other side's

// What both select screens share: the human-side byte from the two computer bytes ((0, 1) side 0,
// (1, 0) side 1, else unchanged), and the hand-over to the mode's next job once the choice is made
// (`survival_job` is where survival goes: the VS screen, or the fight from the quick select).
void select_human_side(Core& c);
void select_hand_over(Core& c, uint32_t survival_job);

extern const std::span<const core_fn_def> brc_fns_select;
extern const std::span<const core_data> brc_data_select;

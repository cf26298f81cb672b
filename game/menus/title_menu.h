// The title's mode menu ("PRESS START BUTTON", then the eight modes) with each mode's set-up, the
// hand-over from the title to the chosen mode's job, the attract cycle's and watch mode's fight of
// two computer sides, and three small jobs: watch mode's start, the versus restart and an empty one.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One row of the menu's item table (module data at brc_sym_ModeItems).
struct ModeItem : brc_record<ModeItem> {
  static constexpr field<uint32_t> text{0};
  static constexpr field<int32_t> x{4};
  static constexpr field<int32_t> y{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(ModeItem, text, x, y);

struct ModeItems : brc_record<ModeItems> {
  static constexpr field_array<ModeItem, 8> item{0};
  static constexpr uint32_t bytes = 96;
};
BRC_RECORD(ModeItems, item);

// The home stage of each character id (module data at brc_sym_HomeStages; id 0 has none).
struct HomeStages : brc_record<HomeStages> {
  static constexpr field_array<uint8_t, 19> stage{0};
  static constexpr uint32_t bytes = 19;
};
BRC_RECORD(HomeStages, stage);

inline constexpr int32_t MODE_ITEMS = 8;
inline constexpr int32_t MODE_ARCADE = 0, MODE_VS = 1, MODE_TRAINING = 2, MODE_SURVIVAL = 3, MODE_GALLERY = 4,
                         MODE_STORY = 5, MODE_RECORDING = 6, MODE_OPTIONS = 7;
// The menu's call types and its answers.
inline constexpr int32_t MODE_SELECT_START = 0;  // a new visit: back to the prompt
inline constexpr int32_t MODE_SELECT_RUN = 1;    // one field of input and drawing
inline constexpr int32_t MODE_SELECT_DRAW = 2;   // drawing only
inline constexpr int32_t MODE_SELECT_WAITING = 1;
inline constexpr int32_t MODE_SELECT_DONE = 2;   // a mode was chosen, or the prompt timed out
inline constexpr int32_t TITLE_IDLE_LIMIT = 1200;

// The menu for one field by call type: 1 while the title waits for the player, 2 once a mode is
// chosen or the prompt's idle time is over; another type comes back unchanged.
int32_t ModeSelect(Core& c, int32_t type);
// Leaves the title for the job of the title choice.
void SkipTitle(Core& c);
// Two random computer-controlled characters, their colours and the stage of a demo or watch fight.
void InitDemoBattle(Core& c);
void WatchInit(Core& c);    // watch mode's job: the demo fight's set-up, then the VS screen
void VsInit(Core& c);       // both sides' game information reset for a new versus, then the select
void KariEndInit(Core& c);  // nothing
// The training record's practice choice cleared: no item, no result.
void Tranning_init_prac(Core& c);

extern const std::span<const core_fn_def> brc_fns_title_menu;
extern const std::span<const core_data> brc_data_title_menu;

// The recording mode's menu (jobs 25 and 26): record a fight of one side's pad, play a replay back
// from memory or from a card, delete a replay from a card, or back to the title. The replay list, its
// cursor and the card-slot tests are the replay mode's; loads and deletes are requests to the
// memory-card layer.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The replay presence table (at ReplayPresence): per card slot ten words, above 0 where the slot
// holds that replay directory.
struct ReplayPresence : brc_record<ReplayPresence> {
  static constexpr field_array<int32_t, 20> word{0};
  static constexpr uint32_t bytes = 80;
};
BRC_RECORD(ReplayPresence, word);

// The menu's items, in the cursor word.
inline constexpr int32_t RECORDING_NEW = 0;
inline constexpr int32_t RECORDING_REPLAY = 1;
inline constexpr int32_t RECORDING_DELETE = 2;
inline constexpr int32_t RECORDING_TITLE = 3;

void ReplayInit(Core& c);  // job 25
void ReplayMain(Core& c);  // job 26

extern const std::span<const core_fn_def> brc_fns_recording_menu;
extern const std::span<const core_data> brc_data_recording_menu;

// Story mode: the story record (at brc_sym_story), the player's progress that survives job changes
// and fights. Fields are added by the first module that needs them.
#pragma once

#include "game/runtime/record.h"
#include "game/story/addresses.h"

struct StoryProgress {
  static constexpr field<int32_t> side{0};           // the pad side that plays the story
  static constexpr field<int32_t> entry_running{12};  // 1 while the scripted fight entry runs
  static constexpr uint32_t bytes = 616;
};
BRC_RECORD(StoryProgress, side, entry_running);

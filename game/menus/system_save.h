// The system save data (userinfo): its defaults, the signature that marks it as the game's, the
// auto-load the boot job runs and the auto-save job that writes it back.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

inline constexpr uint32_t AUTOSAVE_RUN = 255;  // the auto-save flag asking for a save

void userinfo_init(Core& c);
void BackupromInit(Core& c);
uint32_t BauckUpChkChank(Core& c);  // 0 when userinfo holds the game's signature, else 1
void AutoLoadInit(Core& c);
uint32_t AutoLoadMain(Core& c);  // 1 when the auto-load is over, 0 to be called again
void AutoSaveInit(Core& c);
void AutoSaveMain(Core& c);

// One field of the auto-save to slot 1, which the auto-save job and the option screen's auto-save
// share: the card watched and its problems put to the player, the save, its result shown for 180
// fields. The save's result and the fields it has been shown go in the caller's two words.
enum class autosave_step {
  going,  // call again next field
  done,   // saved, or skipped by the player: the auto-save flag is 1
  again,  // the save failed and the player chose not to skip it
};
autosave_step autosave_field(Core& c, uint32_t result, uint32_t shown);

extern const std::span<const core_fn_def> brc_fns_system_save;
extern const std::span<const core_data> brc_data_system_save;  // its texts

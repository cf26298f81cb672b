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

extern const std::span<const core_fn_def> brc_fns_system_save;
extern const std::span<const core_data> brc_data_system_save;  // its texts

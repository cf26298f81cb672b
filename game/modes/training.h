// Training mode: the TrainingInfo record, made once from the game heap when training first starts;
// its address is the word at tr_info. Fields are added by the first module that needs them.
#pragma once

#include "game/runtime/record.h"

struct TrainingInfo : brc_record<TrainingInfo> {
  static constexpr field<int32_t> side{0};  // the trainee's side: both fighters take its keys
  static constexpr field<uint8_t> page{4};  // the training pause menu's current page
  static constexpr field<uint8_t> byte_06{6};  // 0 while the round runs; set by the restarts
  static constexpr field<int16_t> guard_setting{32};     // the guard gauge's resting value (CONFIG page)
  static constexpr field<uint8_t> dummy_vibration{36};  // 2: the dummy's hits vibrate like a player's
  static constexpr field<int8_t> cpu_level{37};         // the computer's level chosen on the training page
  static constexpr field<uint8_t> byte_41{41};  // 3 with byte_06 0: a knock-out is refused
  static constexpr field<uint8_t> record_state{43};     // the recorder: 0 off, 1 standby, 2 recording,
                                                        // 3 playback
  static constexpr uint32_t bytes = 14584;
};
BRC_RECORD(TrainingInfo, side, page, byte_06, guard_setting, dummy_vibration, cpu_level, byte_41, record_state);

void TranningStat_chk(Core& c);             // training's per-field check (not built yet)
void set_activebtn(Core& c, int32_t side);  // the side's key configuration into its player data

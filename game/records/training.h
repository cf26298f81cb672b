// Training mode's working record, TrainingInfo, made once from the game heap when training first
// starts; its address is the word at tr_info. The fight, the pads and the training pages read it.
// Fields are added by the first module that needs them.
#pragma once

#include "game/runtime/record.h"

struct TrainingInfo : brc_record<TrainingInfo> {
  static constexpr field<int32_t> side{0};  // the trainee's side: both fighters take its keys
  static constexpr field<uint8_t> page{4};  // the training pause menu's current page
  static constexpr field<int8_t> request{5};  // 1 back to the select, 2 a position reset, 3 leave
  // The special state: 0 normal; the battle engine's 1 once the trainee's instant kill starts;
  // training's 2 while an instant kill runs, 3 while it runs with the battle time stopped, 5 once the
  // fight was decided (the knock-out displays). While it is 0 and life_regain is 3, the referee and
  // the win requests hold.
  static constexpr field<uint8_t> byte_06{6};
  static constexpr field<uint8_t> stop_ignored{7};  // the button wait: fields a record-button press is ignored
  static constexpr field<uint8_t> menu_loaded{8};  // 1 once the pause pages took the settings
  static constexpr field<int8_t> restart{9};  // the reset wait: fields the reset chord is ignored
  // The statistics: the dummy's vital when the combo began, the last hit's damage, the combo's
  // damage, the largest combo damage and combo count since they were cleared.
  static constexpr field<int32_t> combo_start{12};
  static constexpr field<int32_t> damage{16};
  static constexpr field<int32_t> total_damage{20};
  static constexpr field<int32_t> max_damage{24};
  static constexpr field<int32_t> max_combo{28};
  static constexpr field<int16_t> guard_setting{32};     // the guard gauge's resting value (CONFIG page)
  static constexpr field<uint8_t> tension_setting{34};  // whose tension stays full: 0 none, 1 the trainee,
                                                        // 2 the dummy, 3 both
  static constexpr field<uint8_t> damage_display{35};   // 1: the damage figures show
  // Who controls the dummy: 0 FREE (the dummy settings below, or the recording), 1 VSCPU (the
  // computer), 2 VSPLAYER (the second pad, whose hits also vibrate like a player's).
  static constexpr field<uint8_t> enemy_control{36};
  static constexpr field<int8_t> cpu_level{37};         // the computer's level chosen on the training page
  static constexpr field<uint8_t> stance{38};           // TRAINING_STANCE_*
  static constexpr field<uint8_t> dummy_guard{39};      // nonzero: the dummy guards while being hit
  static constexpr field<uint8_t> recovery{40};         // TRAINING_RECOVERY_*
  // Life regain: bit 0 the trainee, bit 1 the dummy. 3 with byte_06 0 holds the round (a knock-out is
  // refused); nonzero, no overdrive-finish mark.
  static constexpr field<uint8_t> life_regain{41};
  static constexpr field<uint8_t> record_state{43};     // the recorder: 0 off, 1 standby, 2 recording,
                                                        // 3 playback
  static constexpr field<int16_t> record_frame{44};     // the recorder's frame in its streams, 0..899
  static constexpr field<int16_t> hold_count{46};       // fields the record button was held alone
  // The dummy's recorded pad words by frame: previous, held, pressed and released; -1 in the held word
  // marks the end of a recording.
  static constexpr field_array<uint32_t, 900> rec_prev{48};
  static constexpr field_array<uint32_t, 900> rec_held{3648};
  static constexpr field_array<uint32_t, 900> rec_pressed{7248};
  static constexpr field_array<uint32_t, 900> rec_released{10848};
  // The trainee's pad words of the field (the trainee's input, or the practice demonstration's).
  static constexpr field<uint32_t> trainee_prev{14448};
  static constexpr field<uint32_t> trainee_held{14452};
  static constexpr field<uint32_t> trainee_pressed{14456};
  static constexpr field<uint32_t> trainee_released{14460};
  static constexpr field<int32_t> prac_item{14464};     // the practice demonstration's item
  // The practice directory's first word for the trainee's character, copied as a word each fighting
  // field (the practice pages read it as the number of items).
  static constexpr field<int32_t> prac_value{14468};
  // The demonstration: fields into its step and the step, -1 both while none runs.
  static constexpr field<int32_t> prac_count{14472};
  static constexpr field<int32_t> prac_step{14476};
  // The practice judge: the last step matched (-1 none), the step waited for (-1 none left), its judge
  // word, the trainee's input word of the field, the fields since the step began.
  static constexpr field<int32_t> judge_last{14480};
  static constexpr field<int32_t> judge_next{14484};
  static constexpr field<int32_t> judge_word{14488};
  static constexpr field<int32_t> judge_input{14492};
  static constexpr field<int32_t> judge_count{14496};
  static constexpr field<int32_t> idle_count{14500};    // the attack count: stance 3's idle fields
  // Entry 0 the fields since the last button press (up to 999), then the counts before the 19
  // presses before it.
  static constexpr field_array<int32_t, 20> intervals{14504};
  static constexpr uint32_t bytes = 14584;
};
BRC_RECORD(TrainingInfo, side, page, request, byte_06, stop_ignored, restart, guard_setting, enemy_control, cpu_level,
           stance, dummy_guard, recovery, life_regain, record_state, record_frame, rec_prev, rec_held, rec_pressed,
           rec_released, trainee_prev, trainee_held, trainee_pressed, trainee_released, prac_item, prac_count,
           prac_step, idle_count,
           menu_loaded, tension_setting, damage_display, hold_count, prac_value, judge_last, combo_start, damage,
           total_damage, max_damage, max_combo, judge_next, judge_word, judge_input, judge_count, intervals);

inline constexpr uint32_t TRAINING_FRAMES = 900;  // each recorder stream's length
inline constexpr uint8_t TRAINING_STANCE_STAND = 0;
inline constexpr uint8_t TRAINING_STANCE_CROUCH = 1;
inline constexpr uint8_t TRAINING_STANCE_JUMP = 2;
inline constexpr uint8_t TRAINING_STANCE_THROW = 3;  // stands and presses High Slash after 300 idle fields
inline constexpr uint8_t TRAINING_RECOVERY_NONE = 0;
inline constexpr uint8_t TRAINING_RECOVERY_FORWARD = 1;
inline constexpr uint8_t TRAINING_RECOVERY_IN_PLACE = 2;
inline constexpr uint8_t TRAINING_RECOVERY_BACK = 3;
inline constexpr uint8_t TRAINING_RECOVERY_RANDOM = 4;
inline constexpr uint8_t TRAINING_RECORDER_RECORDING = 2;
inline constexpr uint8_t TRAINING_RECORDER_PLAYBACK = 3;

// g_info, the game-information record (at brc_sym_g_info), its companion sc (at brc_sym_sc), and the
// job table (at brc_sym_jobfunc): the fields named so far. Fields are added by the first module that
// needs them.
#pragma once

#include "game/runtime/record.h"

struct GameInfo {
  // Bits 0 and 1: side 0 / side 1 is a human player; 0x100 training, 0x200 survival, 0x400 watch,
  // 0x800 versus, 0x1000 options, 0x2000 story, 0x4000 replay, 0x8000 gallery.
  static constexpr field<uint8_t> player_side{0x3E};  // the side the player entered on
  static constexpr field<uint32_t> mode{0x78};
  static constexpr uint32_t bytes = 0x88;
};
BRC_RECORD(GameInfo, player_side, mode);

inline constexpr uint32_t GAME_MODE_TRAINING = 0x100;
inline constexpr uint32_t GAME_MODE_STORY = 0x2000;
inline constexpr uint32_t GAME_MODE_REPLAY = 0x4000;
inline constexpr uint32_t GAME_MODE_GALLERY = 0x8000;

struct SystemControl {
  static constexpr field_array<uint8_t, 2> pad_ready{8};  // per port: recognised and its motors aligned
  static constexpr field<uint8_t> pause_menu{0x14};       // the pause menu's state
  static constexpr field<uint8_t> replay_state{0x19};     // REPLAY_RECORDING, REPLAY_PLAYBACK, else 0
  // Cleared with the system save's defaults (memory-card layer): the word at +0x14 is cleared whole,
  // the auto-save flag with the pause menu's state.
  static constexpr field<uint8_t> first{0};
  static constexpr view<uint32_t> word_14{0x14};
  static constexpr field<uint8_t> autosave{0x15};  // 0 none, 1-254 done, 255 to run
  static constexpr field<uint16_t> half_1a{0x1A};
  static constexpr field<uint8_t> byte_1e{0x1E};
  static constexpr field<uint8_t> byte_24{0x24};
  static constexpr field<uint16_t> half_26{0x26};
  static constexpr uint32_t bytes = 0x28;
};
BRC_RECORD(SystemControl, first, pad_ready, pause_menu, word_14, autosave, replay_state, half_1a, byte_1e, byte_24,
           half_26);

inline constexpr uint8_t REPLAY_RECORDING = 1;
inline constexpr uint8_t REPLAY_PLAYBACK = 2;

// jobfunc, the job table of the boot executable: the code address of a void() job function per job
// number. The game indexes it by JobMode and nothing bounds it.
struct JobTable {
  static constexpr field_table<uint32_t> job{0};
};

// g_info, the game-information record (at brc_sym_g_info), its companion sc (at brc_sym_sc), and the
// job table (at brc_sym_jobfunc): the fields named so far. Fields are added by the first module that
// needs them.
#pragma once

#include "game/records/battle.h"
#include "game/runtime/record.h"

struct GameInfo : brc_record<GameInfo> {
  static constexpr field<uint8_t> rounds{0x00};          // from the rounds setting's table
  static constexpr field<uint8_t> health_setting{0x01};  // copy of the userinfo setting
  static constexpr field<int8_t> time_unit{0x02};        // the remaining time is divided by it
  static constexpr field<uint8_t> level{0x03};
  static constexpr field<uint8_t> started{0x04};
  // The match's result: the winner's and the loser's character (low byte of each side's character word).
  static constexpr view<uint8_t> winner_kind{0x04};
  static constexpr field<uint8_t> loser_kind{0x05};
  static constexpr field<int8_t> winner{0x06};  // the side that won the last fight
  static constexpr field_array<uint8_t, 32> side_block{0x08};  // 16 bytes per side, cleared on game over
  static constexpr field<int16_t> half_28{0x28};
  static constexpr view_array<uint8_t, 2> byte_28{0x28};  // per side: 0xFF while the side has entered no fighter
  static constexpr field_array<uint8_t, 2> side_state{0x2A};  // the entered fighter's palette
  static constexpr field<uint8_t> round{0x2D};  // the match's round, 0 for the first (read signed by its call)
  // 1 = the side's game is over; the fighter of such a side is computer-controlled.
  static constexpr field_array<uint8_t, 2> over{0x2E};
  static constexpr view<uint16_t> over_both{0x2E};      // both sides' bytes as one little-endian value
  static constexpr field<uint8_t> flags{0x30};          // GAME_FLAG_NO_CHALLENGER
  static constexpr view<uint32_t> flag_word{0x30};      // the same flags as one word (GAME_FLAG_BLACKOUT)
  static constexpr field_array<uint8_t, 2> byte_34{0x34};  // 1 once the side entered a fighter
  // The entered character; side + 1 once the side's game is over.
  static constexpr field_array<uint8_t, 2> over_mark{0x36};
  static constexpr field<uint8_t> flash{0x38};    // the full-screen flash's fields left (signed)
  static constexpr field<uint8_t> running{0x39};  // a game that ends through the modes' routing
  static constexpr field<uint16_t> flash_code{0x3A};  // the flash's colour index << 8 | depth index
  static constexpr field_array<uint8_t, 2> voice{0x3C};  // the entry variant, 0..2: the voice set
  static constexpr field<uint8_t> player_side{0x3E};  // the side still playing (the entry index)
  static constexpr field<uint8_t> rounds_copy{0x3F};
  // Entry flags by the index at player_side (ENTRY_*): nothing bounds the index.
  static constexpr field_table<uint8_t> entry{0x40};
  static constexpr field_array<uint8_t, 2> entry_side{0x40};
  static constexpr field<int8_t> arcade_streak{0x42};  // the arcade side's wins in a row
  static constexpr field<uint8_t> hitflash{0x43};  // the hit flash's fields left, counted down by the flash step
  // The arcade score (game/battle/score.h), per side: the score (at most 1,000,000,000), the hits
  // counted for the combo bonus of attacks with flag 0x4, with flag 0x4000000 and of the others, the
  // bonus total of the current combo, the score rate (0..9,999; it multiplies by rate / 1000 + 1
  // while rate_on is set), its hold time in fields (0..1,200), and the fields the combo count stays
  // up (combo_shown), set to 60 by each combo hit after the first.
  static constexpr field_array<int32_t, 2> score{0x44};
  static constexpr field_array<int8_t, 2> combo_special{0x4C};
  static constexpr field_array<int8_t, 2> combo_overdrive{0x4E};
  static constexpr field_array<int8_t, 2> combo_normal{0x50};
  static constexpr field_array<int32_t, 2> combo_total{0x54};
  static constexpr field_array<int16_t, 2> score_rate{0x5C};
  static constexpr field_array<int16_t, 2> rate_hold{0x60};
  static constexpr field_array<uint8_t, 2> combo_shown{0x64};
  static constexpr field_array<uint8_t, 2> byte_66{0x66};  // the side's arcade stage number
  static constexpr field<uint8_t> demo{0x68};  // an attract fight
  static constexpr field<uint8_t> byte_69{0x69};
  // Per side: the fields a destroy display still waits before it starts; cleared together by the fight's start.
  static constexpr field_array<uint8_t, 2> delay{0x6A};
  static constexpr view<uint16_t> delay_both{0x6A};
  // Per side: the fields in which the side took its own input (a pad, a script or the recorder).
  static constexpr field_array<uint32_t, 2> word_6c{0x6C};
  static constexpr field_array<uint8_t, 2> rate_on{0x74};  // the score rate applies
  // Bits 0 and 1: side 0 / side 1 is a human player; 0x100 training, 0x200 survival, 0x400 watch,
  // 0x800 versus, 0x1000 options, 0x2000 story, 0x4000 replay, 0x8000 gallery.
  static constexpr field<uint32_t> mode{0x78};
  static constexpr field_array<uint8_t, 8> bytes_80{0x80};
  static constexpr field_array<uint16_t, 2> streak{0x88};  // versus: the side's wins in a row
  // The battle's part: the versus handicaps in eighths of full health, both fighters' records, and
  // what the round start leaves per side (its player work, its faint limit).
  static constexpr field_array<int32_t, 2> handicap{0x8C};
  // Watch mode's setting: 1 or 2 lets both computer sides play at the top level.
  static constexpr field<int32_t> watch{0x94};
  // The title's extra kind mode: 0x2 gives the arcade's opponents the BC kind, 0x4 the EX kind.
  static constexpr field<int32_t> kind_mode{0x98};
  // Per side, written by the fight's field step: 1 the side plays its character's boss version, 2 its
  // tension is kept full. Character 6's dash checks also read its side's word here (non-zero: the
  // boss version's dash).
  static constexpr field_array<int32_t, 2> boss{0x9C};
  static constexpr field_array<PlayerData, 2> players{0xF0};
  static constexpr field_array<uint32_t, 2> player_work{0x290};
  static constexpr field_array<int32_t, 2> faint_limit{0x2A0};
  static constexpr uint32_t bytes = 0x2A8;
};
BRC_RECORD(GameInfo, rounds, health_setting, time_unit, level, started, winner_kind, loser_kind, winner, side_block,
           half_28, byte_28, side_state, round, over, over_both, flags, byte_34, over_mark, flash, running, flash_code, voice, player_side, rounds_copy, entry_side,
           arcade_streak, hitflash, score, combo_special, combo_overdrive, combo_normal, combo_total, score_rate, rate_hold, combo_shown,
           byte_66, demo, byte_69, delay, delay_both, word_6c, rate_on, mode,
           bytes_80, streak, flag_word, handicap, watch, kind_mode, boss, players, player_work, faint_limit);

inline constexpr uint8_t GAME_FLAG_NO_CHALLENGER = 0x04;
inline constexpr uint8_t GAME_FLAG_NO_HUD = 0x02;     // the HUD objects are not drawn
inline constexpr uint32_t GAME_FLAG_BLACKOUT = 0x08;  // stage objects are not drawn
inline constexpr uint8_t ENTRY_PR = 0x01;
inline constexpr uint8_t ENTRY_ENEMY = 0x02;
inline constexpr uint8_t ENTRY_VS = 0x04;
inline constexpr uint8_t ENTRY_STAGE_DISP = 0x08;
inline constexpr uint8_t ENTRY_KEEP_ENEMY = 0x10;

inline constexpr uint32_t GAME_MODE_TRAINING = 0x100;
inline constexpr uint32_t GAME_MODE_SURVIVAL = 0x200;
inline constexpr uint32_t GAME_MODE_WATCH = 0x400;
inline constexpr uint32_t GAME_MODE_VERSUS = 0x800;
inline constexpr uint32_t GAME_MODE_STORY = 0x2000;
inline constexpr uint32_t GAME_MODE_REPLAY = 0x4000;
inline constexpr uint32_t GAME_MODE_GALLERY = 0x8000;

struct SystemControl : brc_record<SystemControl> {
  static constexpr field<uint8_t> entry_side{1};  // side + 1 of a challenger that joined
  static constexpr field<uint8_t> event{2};       // OR-ed with the unlock phase by IsEvent
  static constexpr field<uint8_t> soft_reset{3};  // 1: the last soft-reset check fired, 0: it did not
  static constexpr field<uint8_t> prompt{4};      // 1 while the title shows "PRESS START BUTTON"
  static constexpr field_array<int8_t, 2> half_06{6};   // per side: the character it played before
  static constexpr field_array<uint8_t, 2> half_0a{0xA};  // per side: 1 once it chose another character
  static constexpr field_array<int32_t, 2> menu_repeat{0xC};  // per pad: the menus' key-repeat counter
  static constexpr field_array<uint8_t, 2> pad_ready{8};  // per port: recognised and its motors aligned
  // The pause's sub-screen: 0 none, else 1 or 2 while the key configuration or a side's move list is
  // open (the move list's side + 1); the host's menu input reads it (host/core/pad.cpp).
  static constexpr field<uint8_t> pause_menu{0x14};
  static constexpr field<uint8_t> stage_choice{0x18};     // the select's L1: a character id's stage, 0xFF none
  static constexpr field<uint8_t> replay_state{0x19};     // REPLAY_RECORDING, REPLAY_PLAYBACK, else 0
  static constexpr field<uint8_t> byte_05{5};             // cleared when a fight has loaded
  static constexpr field<uint32_t> word_20{0x20};         // cleared every fight field
  static constexpr view_array<int16_t, 2> last_damage{0x20};  // per side: the damage its last hit dealt
  // Cleared with the system save's defaults (memory-card layer): the word at +0x14 is cleared whole,
  // the auto-save flag with the pause's sub-screen.
  static constexpr field<uint8_t> first{0};
  static constexpr view<uint32_t> word_14{0x14};
  static constexpr field<uint8_t> autosave{0x15};  // 0 none, 1-254 done, 255 to run
  static constexpr field<uint16_t> half_1a{0x1A};
  // Per side: fields the select's decide buttons were held after the choice (-1 once released).
  static constexpr view_array<int8_t, 2> hold{0x1A};
  static constexpr field<uint8_t> result_shown{0x1C};  // 1 once a both-down knock-out, draw or lose display ended
  static constexpr field<uint8_t> replay_valid{0x1D};  // the replay record's header holds a recorded fight
  static constexpr field<uint8_t> byte_1e{0x1E};
  static constexpr field<uint8_t> extra_colour{0x1F};  // per side a bit: the select's two-button hold
  static constexpr field<uint8_t> byte_24{0x24};
  static constexpr field<uint8_t> hidden_pack{0x25};  // 1 while the unlocked hidden voice pack is loaded
  static constexpr field<uint16_t> half_26{0x26};
  static constexpr field<uint8_t> byte_17{0x17};  // cleared when the profile screen starts
  static constexpr uint32_t bytes = 0x28;
};
BRC_RECORD(SystemControl, first, entry_side, event, soft_reset, byte_05, word_20, last_damage, half_06, half_0a, menu_repeat, pad_ready, pause_menu, word_14, autosave, stage_choice, replay_state, half_1a, hold, result_shown, byte_1e, extra_colour, byte_24,
           hidden_pack, half_26,
           prompt, replay_valid, byte_17);

inline constexpr uint8_t REPLAY_RECORDING = 1;
inline constexpr uint8_t REPLAY_PLAYBACK = 2;

// jobfunc, the job table of the boot executable: the code address of a void() job function per job
// number. The game indexes it by JobMode and nothing bounds it.
struct JobTable : brc_record<JobTable> {
  static constexpr field_table<uint32_t> job{0};
};

// The sound test page of the option menu (`Opt_SoundTest`, declared with the other pages in
// options.h): its frame. Six rows (sound mode, music volume, the music player, the sound-effect and
// voice pack players, exit), the cursor and its help line, and each field the cursor row's handler, the
// music player and the six rows' drawers, all game-mode functions reached through the page's tables;
// leaving waits for the music to stop, then restarts the option screen's music.
#pragma once

#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A row's handler or drawer (and the music player): the address of the page's work record for the
// cursor row (the player: the cursor row itself).
using RowFn = void(uint32_t row);

inline constexpr int32_t SOUND_TEST_ROWS = 6;

// The sound-test state the handlers share (eighteen words): the ones the page touches itself.
struct SoundTestWork : brc_record<SoundTestWork> {
  static constexpr field_array<int32_t, 18> word{0};
  static constexpr view<int32_t> bgm_base{0};       // cleared by a cursor move
  static constexpr view<int32_t> se_bank{4};        // the SE page's bank cursor, 0-18
  static constexpr view<int32_t> voice_set{8};      // the voice page's set cursor, 0-50
  static constexpr view<int32_t> bgm_cursor{0xC};   // the music page's cursor, 0-35
  static constexpr view<int32_t> se_number{0x10};   // -1 while no sound-effect pack is loaded
  static constexpr view<int32_t> voice_number{0x14};  // -1 while no voice pack is loaded
  static constexpr view<int32_t> repeat{0x18};      // 1: the medley's next step replays its entry
  static constexpr view<uint32_t> loaded_text{0x28};  // the loaded pack's caption
  static constexpr view<int32_t> pack_kind{0x2C};   // 1 an SE bank loaded, 0 a voice pack, -1 none
  static constexpr view<int32_t> loaded_number{0x30};
  static constexpr view<int32_t> sound_count{0x34};  // the loaded pack's highest sound number
  static constexpr view<int32_t> last_sound{0x38};
  static constexpr view<int32_t> request_kind{0x3C};  // 0 common, 3 character effect, 2 voice
  static constexpr view<int32_t> medley{0x40};      // 0 medley, 1 one track, -1 stopped
  static constexpr view<int32_t> load_wait{0x44};   // -1 idle, 0 or more while a pack loads
  static constexpr uint32_t bytes = 72;
};
BRC_RECORD(SoundTestWork, word, bgm_base, se_bank, voice_set, bgm_cursor, se_number, voice_number, repeat, loaded_text,
           pack_kind, loaded_number, sound_count, last_sound, request_kind, medley, load_wait);

extern const std::span<const core_fn_def> brc_fns_sound_test_page;
extern const std::span<const core_data> brc_data_sound_test_page;

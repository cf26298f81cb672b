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
  static constexpr view<int32_t> se_number{0x10};   // -1 while no sound-effect pack is loaded
  static constexpr view<int32_t> voice_number{0x14};  // -1 while no voice pack is loaded
  static constexpr view<int32_t> load_wait{0x44};   // -1 idle, 0 or more while a pack loads
  static constexpr uint32_t bytes = 72;
};
BRC_RECORD(SoundTestWork, word, bgm_base, se_number, voice_number, load_wait);

extern const std::span<const core_fn_def> brc_fns_sound_test_page;
extern const std::span<const core_data> brc_data_sound_test_page;

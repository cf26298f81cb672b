// The game's replay mode: its record of the fight being recorded or played back (at
// brc_sym_ReplayRecord). Fields are added by the first module that needs them.
#pragma once

#include "game/runtime/record.h"

struct ReplayRecord : brc_record<ReplayRecord> {
  static constexpr field<uint32_t> seed{0};  // the random seed the recorded fight began with
  static constexpr field<int8_t> side{8};  // the recorded side, -1 none
  static constexpr field<uint8_t> music_track{0x11};  // the fight's music, kept for the playback
  static constexpr uint32_t bytes = 20;
};
BRC_RECORD(ReplayRecord, seed, side, music_track);

int32_t get_player(Core& c);  // the recorded side
// The replay mode's seed, recorded kinds and per-field steps (not built yet).
void set_random_seed(Core& c);
int32_t get_bcmode(Core& c, int32_t side);
void replay_playback(Core& c);
void replay_status_chk(Core& c);
// The replay-save screen after a recorded fight: its reset, and one field of it (non-zero when done)
// (not built yet).
void ReplaySaveInit(Core& c);
int32_t ReplaySaveMain(Core& c);
// Stores the match set-up into the replay header and marks it valid before the replay-save screen
// (not built yet).
void set_replay_info(Core& c);

// The game's replay mode: its record of the fight being recorded or played back (at
// brc_sym_ReplayRecord), which is also the replay file on the memory card. Fields are added by the
// first module that needs them.
#pragma once

#include "game/runtime/record.h"

inline constexpr uint32_t REPLAY_FRAMES = 3600;

struct ReplayRecord : brc_record<ReplayRecord> {
  static constexpr field<uint32_t> seed{0};  // the random seed the recorded fight began with
  static constexpr field<int32_t> frame_count{4};  // frames recorded or played back so far
  static constexpr field<int8_t> side{8};  // the recorded side, -1 none
  static constexpr field<uint8_t> spare{9};
  // The match set-up: per side its character id (1-18), colour (0-10) and voice variant (0-2); the
  // stage (1-12) and the fight's music (1-36), kept for the playback; per side its variant byte (0-7).
  static constexpr field_array<uint8_t, 2> chara{0x0A};
  static constexpr field_array<uint8_t, 2> colour{0x0C};
  static constexpr field_array<uint8_t, 2> voice{0x0E};
  static constexpr field<uint8_t> stage{0x10};
  static constexpr field<uint8_t> music_track{0x11};
  static constexpr field_array<uint8_t, 2> variant{0x12};
  // The recorded side's pad words by frame: held, newly pressed, released, held in the field before
  // (0xFFFF in every frame of a cleared stream).
  static constexpr field_array<uint16_t, REPLAY_FRAMES> held{0x14};
  static constexpr field_array<uint16_t, REPLAY_FRAMES> pressed{0x1C34};
  static constexpr field_array<uint16_t, REPLAY_FRAMES> released{0x3854};
  static constexpr field_array<uint16_t, REPLAY_FRAMES> held_before{0x5474};
  static constexpr uint32_t bytes = 28820;
};
BRC_RECORD(ReplayRecord, seed, frame_count, side, spare, chara, colour, voice, stage, music_track, variant, held, pressed,
           released, held_before);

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
// The recording menu's services (not built yet): its cursor over the four items; which card slot
// holds a usable card (1 slot 1 formatted, 2 slot 1 unformatted, the same for slot 2, 0 none); the
// replay list of the current slot, read while the list-loading word is above 0, and its cursor; the
// directory number of the list's n-th replay (0 when there is none); both sides' game information
// reset for a replay; both sides and the stage set up from the header.
void rep_select_mode(Core& c);
int32_t replay_chk_connect_all(Core& c);
void disp_replayfile(Core& c);
void replay_select_file(Core& c);
int32_t rep_id_get(Core& c, int32_t cursor, int32_t row);
void replay_init(Core& c);
void get_replay_info(Core& c);

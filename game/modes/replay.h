// The game's replay mode: recording and playing back a fight, and the replay files on the memory card
// (its record, ReplayRecord, is in game/records/replay.h).
#pragma once

#include "game/records/replay.h"
#include "game/runtime/record.h"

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

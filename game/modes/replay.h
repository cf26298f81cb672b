// The game's replay mode: one side's pad words recorded for up to 3,600 frames and played back from
// the same seed, the match set-up kept in the replay header (its record, ReplayRecord, is in
// game/records/replay.h), and the replay pages over the memory card: the load/delete list and its
// cursor, the recording menu's cursor, and the replay-save dialog that follows a recorded fight.
#pragma once

#include <span>

#include "game/records/replay.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// ---- The record (replay.cpp) ----------------------------------------------------------------------

// The seed at fight start: recording draws and keeps a new one, playback reseeds from the kept one.
void set_random_seed(Core& c);
// One field of recording (from the fight's field step) and of playback (from the players' pass and
// the halt branch of the fight's field step).
void replay_status_chk(Core& c);
void replay_playback(Core& c);
// The current frame's four words of a side's PadWork coded into the streams, and decoded back.
void encode_replaydat(Core& c, int32_t side);
void decode_replaydat(Core& c, int32_t side);
// encode_replaydat for the recorded side and the frame count + 1, without the gates.
void replay_recording(Core& c);
// One pad word coded into a frame word with the side's key configuration, and back.
uint32_t make_replaydat(Core& c, uint32_t pad, int32_t side);
uint32_t make_inputdat(Core& c, uint32_t word, int32_t side);
// The match set-up into the header (the record then holds a finished recording), and the fight set
// up from it; 0 when the header's set-up bytes all lie in their ranges, else 1.
void set_replay_info(Core& c);
void get_replay_info(Core& c);
int32_t check_replay_info(Core& c);
void set_replay_sound(Core& c, int32_t bgm);
int32_t get_replay_sound(Core& c);
int32_t get_player(Core& c);  // the recorded side
int32_t get_bcmode(Core& c, int32_t side);  // the side's variant byte
// The finished recording discarded: sc's replay-valid byte and the header's spare byte cleared.
void clr_preaction(Core& c);
// Both sides' game information reset for a new replay-mode match.
void replay_init(Core& c);
// The frame count and the mode byte 0, the four streams cleared.
void replay_local_init(Core& c);

// ---- The pages (replay_pages.cpp) -----------------------------------------------------------------

// The pages' words (at ReplayPageWork).
struct ReplayPageWork : brc_record<ReplayPageWork> {
  static constexpr field<int32_t> scan_index{0};  // the next replay the existence scan asks for
  static constexpr field<int32_t> answer{4};      // the save page's decision: -1 none, 0 save, 1 cancel
  static constexpr field<int32_t> question{8};    // 0 or 1 on the overwrite and format questions
  static constexpr field<int32_t> page{12};       // ReplaySaveMain's state
  static constexpr field<int32_t> operate{16};    // replay_save_operate's state
  static constexpr field<int32_t> save{20};       // replay_datasave's state
  static constexpr field<int32_t> result{24};     // the save's card result
  static constexpr uint32_t bytes = 28;
};
BRC_RECORD(ReplayPageWork, scan_index, answer, question, page, operate, save, result);

// The replay-save dialog after a recorded fight: its reset, and one field of it (non-zero when done);
// ReplaySave the same as one round-flow state handler.
void ReplaySaveInit(Core& c);
int32_t ReplaySaveMain(Core& c);
void ReplaySave(Core& c);
int32_t replay_select_savechk(Core& c, int32_t reset);  // "REPLAY SAVE?": 1 once answered
int32_t replay_save_operate(Core& c, int32_t reset);    // the save page: 1 once saving or cancelled
void disp_save_selectfile(Core& c);
int32_t replay_datasave(Core& c, int32_t reset);  // 0 running, 1 saved, -1 after an error shown
// The recording menu's services: its cursor over the four items; which card slot holds a usable card
// (1 slot 1 formatted, 2 slot 1 unformatted, the same for slot 2, 0 none); the load/delete list of the
// current slot and its cursor; the directory number of the list's n-th replay (0 when there is none).
void rep_select_mode(Core& c);
int32_t replay_chk_connect_all(Core& c);
int32_t replay_chk_connect(Core& c, int32_t port);
void disp_replayfile(Core& c);
void replay_select_file(Core& c);
int32_t rep_id_get(Core& c, int32_t cursor, int32_t row);
// The existence table of a port: cleared, one step of its scan, one word of it.
void rep_file_exist_clr(Core& c, int32_t port);
void rep_file_exist_job(Core& c, int32_t port);
int32_t rep_file_exist_check(Core& c, int32_t port, int32_t replay);
// The menu's own drawing and set-up as functions of their own, and its background fade.
void replay_mode_disp(Core& c, uint32_t items, int32_t selected);
void replay_mode_init(Core& c);
void replay_mode_exit(Core& c);
void replay_fade_bg(Core& c);

extern const std::span<const core_fn_def> brc_fns_replay;
extern const std::span<const core_fn_def> brc_fns_replay_pages;
extern const std::span<const core_data> brc_data_replay_pages;

// Replays: a whole session recorded from the boot (the build it ran on, the unlocks and memory-card
// contents it started with, every field's input, and State Hash checks that playback compares with
// the Core's own), held in memory as a `replay_data` and stored as a ".brcreplay" file ("BRCRPLAY",
// format 1, little-endian, ending in an XXH3-64 of everything before it).
//
// This part is the record, its file format and the read side; it uses nothing of the Core but the
// pad record, so that the replay tool links without it. Recording and playback over a Core host are
// replay.h.
//
// Inputs are kept as runs of equal fields, both while recording and when read from a file, so that
// memory follows the file's size and not its number of fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/play/session.h"

inline constexpr uint32_t RP_FORMAT = 1;
inline constexpr uint32_t RP_STATE_HASH_VERSION = 1;
inline constexpr uint32_t RP_CHECK_INTERVAL = 60;  // a State Hash check before every 60th field
inline constexpr uint32_t RP_MAX_EXTENSIONS = 16;
inline constexpr uint32_t RP_MAX_DIRS = 16;
inline constexpr uint32_t RP_MAX_FILES = 16;
inline constexpr uint32_t RP_MARK_FIGHT = 1;  // the game entered GameMain
inline constexpr uint32_t RP_MARK_END = 2;    // it left it
inline constexpr const char* RP_EXTENSION = ".brcreplay";
// The largest replay file: two full 8 MB cards and, at 20 bytes a field for input that changes every
// field, over two days of play. Files above it are refused unread and never written.
inline constexpr uint64_t RP_MAX_FILE_BYTES = uint64_t(256) << 20;

// What a replay needs of the build that plays it.
struct replay_build {
  uint32_t release;             // 1 KR, 2 JP
  uint8_t boot_sha256[32];      // the boot executable the Core host loaded
  uint32_t state_hash_version;  // RP_STATE_HASH_VERSION
  uint64_t core_build;          // core_build_id
  uint32_t extension_count;     // 0..16
  char extensions[RP_MAX_EXTENSIONS][64];
};

struct replay_saved_file {
  char name[32];
  uint32_t attribute;  // 16 bits
  uint32_t size;
  uint8_t* data;       // owned, size bytes; null when only the name and size were recorded
};

struct replay_dir {
  char name[32];
  uint32_t attribute;  // 16 bits
  uint32_t file_count;  // 0..16
  replay_saved_file files[RP_MAX_FILES];
};

struct replay_card {
  uint32_t present;    // 0 or 1
  uint32_t dir_count;  // 0..16
  replay_dir dirs[RP_MAX_DIRS];
};

// The State Hash when `field` fields have run, that is before field `field` runs.
struct replay_check {
  uint32_t field;
  uint64_t hash;
};

struct replay_mark {
  uint32_t field;  // the number of fields recorded when the change was seen
  uint32_t kind;   // RP_MARK_FIGHT or RP_MARK_END
};

// `count` fields from `first` on, all with the same input.
struct replay_run {
  uint32_t first;
  uint32_t count;
  session_input input;
};

struct replay_data {
  replay_build build;
  uint32_t unlocks;  // the session's pending unlock bits when recording started
  replay_card cards[2];
  uint32_t fields;   // the number of fields recorded
  replay_run* runs;  // field order, each run's first field the previous run's end
  uint32_t run_count, run_capacity;
  replay_check* checks;  // field order
  uint32_t check_count, check_capacity;
  replay_mark* marks;    // field order
  uint32_t mark_count, mark_capacity;
  session* recorded;  // the session being recorded (not owned), null for a read replay
  uint32_t broken;    // 1 when the record is not a faithful copy of the session; never clears
  uint32_t in_fight;  // 1 while the game's current job is GameMain
  uint32_t cursor;    // the run rp_input found last
};

// A zeroed record with empty arrays; nullptr when memory runs out.
replay_data* rp_new();
// Frees the recorded files' data, the arrays and the record, first unhooking it from the session it
// records (when that session's input hook is still this replay's). Null is fine.
void rp_free(replay_data* r);

// Appending, for the recorder: 0, or -1 when memory runs out (nothing changed). An input equal by
// session_input_equal to the last run's extends that run.
int rp_push_input(replay_data* r, const session_input& input);
int rp_push_check(replay_data* r, uint32_t field, uint64_t hash);
// Appends the mark {fields recorded, kind}; a failed allocation sets broken. Nothing for null.
void rp_mark(replay_data* r, uint32_t kind);

// The file image without an extra check: 0 with a buffer from malloc (the caller frees it), or -1
// when memory runs out.
int rp_encode(const replay_data* r, uint8_t** out, std::size_t* out_size);
// Writes the file through "<path>.tmp" and a rename, adding the check {fields, final_hash} unless the
// last check is already for that field (no check added when final_hash is null): 0, or -1 with a
// message (the target stays as it was; also when the file would pass RP_MAX_FILE_BYTES). rp_write (replay.h) is this with the Core's State Hash.
int rp_save(const replay_data* r, const char* path, const uint64_t* final_hash, char* msg, std::size_t msg_size);
// A new record (attached to no session), or nullptr with the reason.
replay_data* rp_decode(const uint8_t* bytes, std::size_t size, char* msg, std::size_t msg_size);
// rp_decode of the whole file; nullptr with the reason when it is not a regular file, is larger than
// RP_MAX_FILE_BYTES, cannot be read ("cannot read <path>: <reason>") or does not start as a replay
// (checked before the rest is read).
replay_data* rp_open(const char* path, char* msg, std::size_t msg_size);

// The read side.
uint32_t rp_fields(const replay_data* r);
// The recorded input of a field; nullptr at or past the end. Fast for fields asked in order.
const session_input* rp_input(replay_data* r, uint32_t field);
uint32_t rp_marks(const replay_data* r);
void rp_mark_at(const replay_data* r, uint32_t index, uint32_t* field, uint32_t* kind);
const replay_build& rp_build(const replay_data* r);
uint32_t rp_unlocks(const replay_data* r);
// The card's present flag, and its number of directories in *dir_count.
uint32_t rp_card(const replay_data* r, int card, uint32_t* dir_count);
// The directory record (its name first), and its number of files in *file_count.
const replay_dir* rp_card_dir(const replay_data* r, int card, uint32_t dir, uint32_t* file_count);
// What the Core host must be opened with to play the replay: card kinds (1 an empty card where the
// replay's card is present, else 0), the extension names (pointers into the replay) and their count.
void rp_host_config(const replay_data* r, int kinds[2], const char* names[RP_MAX_EXTENSIONS], uint32_t* count);

// 0 when no check is recorded for the field or the hash equals it; -1 with the mismatch otherwise.
int rp_check(const replay_data* r, uint32_t field, uint64_t hash, char* msg, std::size_t msg_size);
// 0 when a replay recorded on `recorded` plays on `run`; -1 naming the first difference.
int rp_compatible(const replay_build& recorded, const replay_build& run, char* msg, std::size_t msg_size);
// A generated replay of n fields with the given build (a card with one save, inputs changing every
// 7th field, a check every 60th, one mark), for tests and fixtures; nullptr when memory runs out.
replay_data* rp_synthetic(const replay_build& build, uint32_t n);
// The replay folder: "replays" inside the data folder (the user data folder for nullptr). 0, or -1
// when there is no user data folder or the text does not fit.
int rp_dir(char* out, std::size_t size, const char* data_dir);
// 64 lower-case hex digits and a NUL.
void hex(const uint8_t bytes[32], char text[65]);
// "KR (SLPM-709.13)", "JP (SLPS-288.46)", else "an unknown release".
const char* rp_release_label(uint32_t release);

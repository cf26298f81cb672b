// Two builds of the program exist, one a release; each finds the other beside itself as "brc-kr" or
// "brc-jp" (the other release's id in lower case). At start-up the program decides whether its own
// release's files are extracted and ready, whether the first-run screen must run, or whether only the
// other release's files are there, in which case the run is handed over to the other build.
#pragma once

#include <cstddef>

#include "host/storage/release.h"

// Which releases the build knows, which one it plays and where its sibling lives. The build's own by
// default: the built-in table, BRC_RELEASE_ID and SDL's base path; tests bring their own.
struct fr_env {
  release_table table = release_builtin();
  const char* this_id = nullptr;    // null: the build's release
  const char* base_path = nullptr;  // the folder the programs live in, ending in a separator; null: SDL's
};

inline constexpr std::size_t FR_PATH_SIZE = 1100;

// The release this build plays and the other one of the table (null when the table lacks it).
const release* fr_this_release(const fr_env* env);
const release* fr_other_release(const fr_env* env);
// The folder the programs live in ("" when unknown).
const char* fr_base_path(const fr_env* env);
// "<base path>brc-<id in lower case>" for the release: 0 when it fits and the file exists, else -1
// with out empty.
int fr_build_of(const release* r, char* out, std::size_t size, const fr_env* env = nullptr);
// Whether the release's manifest is there and its extracted files open as a store.
bool fr_extracted(const char* data_dir, const release* r);

// 1 when the first-run screen is needed (out empty); 0 when it is not, with out empty when this
// release's files are ready, or holding the sibling build's path when only the other release's files
// are there and the sibling exists: the run is to be handed over. A program that was itself handed
// over (BRC_HANDED_OVER set) never hands over again. `out` takes FR_PATH_SIZE bytes.
int fr_needed(const char* data_dir, char* out, std::size_t size, const fr_env* env = nullptr);

// The sibling's argument vector: path first, then argv[1..] without "--first-run <image>" (a
// "--first-run" that ends the line is kept), null-terminated; null when memory runs out. Free with
// std::free (one block).
char** fr_handoff_args(const char* path, int argc, char* const argv[]);
// Replaces the process with the sibling, BRC_HANDED_OVER set to "1" and the standard streams flushed;
// BRC_COMMAND becomes the sibling release's run command when BRC_COMMAND_<its id> names one
// (msg_command_of; the id from the path's "brc-<id>"), so that its advice names its own command.
// Returns only on failure: -1 with "cannot start <path>: <reason>" (or nothing when memory ran out).
int fr_handoff(const char* path, int argc, char* const argv[], char* msg, std::size_t msg_size);

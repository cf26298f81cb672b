// Playing a GS recording ("BRCR" file) into PNG pictures, one per vsync.
//
// A recording holds the GS memory at its start and then the GS traffic as records:
//
//   header         "BRCR", u8 version (1 or 2, read alike), 3 zero bytes
//   GS memory      4,194,304 bytes, the GS's own layout
//   record header  u8 type, u8 path, 2 bytes not read, u32 size (little-endian)
//   record data    size bytes, for types 1 and 3 only
//
// Type 1 with path 3 is GIF packet data (size / 16 quadwords), type 3 of 8,192 bytes the privileged
// registers (the first 240 are used); other type-1 and type-3 records are read and passed over.
// Every other type is a vsync and has no data. The data goes through the draw layer as replayed data
// (tag -2: frames begin at the game's clear sprite and end at a copy within GS memory); at each vsync
// the last finished frame is rendered and written as "v%06u.png" (the vsync's number, from 1) in the
// output folder. A vsync before the first frame writes nothing; one with no new frame writes the
// last frame again.
#pragma once

#include <cstdint>

#include "host/gs/dl_gpu.h"
#include "host/gs/dl_stream.h"

inline constexpr uint8_t BRCR_GIF = 1;
inline constexpr uint8_t BRCR_REGS = 3;
inline constexpr uint8_t BRCR_PATH3 = 3;
inline constexpr uint32_t BRCR_REGS_SIZE = 8192;
inline constexpr uint32_t BRCR_HEADER = 8;
inline constexpr uint32_t BRCR_RECORD_HEADER = 8;

// Plays the recording at `path` through `stream` and `gpu` into `folder`; `pixels` holds the
// renderer's output (dl_gpu_output's width * height * 4 bytes). 0 when the end of the file is
// reached, 1 on failure. Everything is reported on standard error: "brc: <path> is not a replay file"
// (its header is wrong, or it or the GS memory is cut short); a file cut short inside a record
// ("the recording stops inside ...", naming the part and the vsync it followed; inside a record
// header the play still counts as complete); "brc: cannot write <name>". A frame that does not render
// completely is reported and written all the same. The size of every record is checked against what
// is left of the file before any memory is taken for it.
int replay(const char* path, dl_stream* stream, dl_gpu* gpu, const char* folder, uint8_t* pixels);

// What replay does at each vsync (the n-th, from 1): 0 to go on, non-zero to stop with failure.
using replay_vsync_fn = int (*)(void* user, dl_stream* stream, uint32_t n);
// replay with the vsyncs handed to `vsync` instead of being rendered: the same reading, checks and
// messages, and the same result.
int replay_records(const char* path, dl_stream* stream, replay_vsync_fn vsync, void* user);
// replay_records for a stream whose GS memory already holds the recording's: the file's GS memory is
// checked to be there and passed over unread. For a caller that plays recordings of one memory
// image again and again, putting back after each what the play wrote over it (dl_stream_gs_written)
// instead of reading 4 MiB each time.
int replay_records_held(const char* path, dl_stream* stream, replay_vsync_fn vsync, void* user);

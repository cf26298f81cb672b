// A PS2 state folder: guest RAM, scratchpad and GS memory captured elsewhere, loaded over the running
// Core (once, after the boot field) to start from a PS2's exact state.
//
//   ee.bin    33,554,432 bytes  guest RAM from EE 0
//   spr.bin       16,384 bytes  the scratchpad at EE 0x70000000
//   vram.bin   4,194,304 bytes  GS memory in the GS's own layout
//
// A longer file is read up to its size; a shorter one is refused before anything of it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/gs/dl_stream.h"

struct core_host;

inline constexpr uint32_t PS2_STATE_RAM = 0x2000000;
inline constexpr uint32_t PS2_STATE_SPR_ADDR = 0x70000000;
inline constexpr uint32_t PS2_STATE_SPR = 0x4000;

// Loads ee.bin and spr.bin into the host's guest memory and, when a stream is given, vram.bin into its
// GS memory. 0, or -1 at the first file that fails (the files before it stay loaded), with the
// reason on standard error.
int load_ps2_state(core_host* host, dl_stream* stream, const char* folder);

// Reads the first `length` bytes of <folder>/<name> into `buffer`. 0, or -1 after "brc: cannot read
// <folder>/<name>" (the path is too long or the file cannot be opened or read) or "brc: <folder>/<name>
// is not <length> bytes" (it is shorter; buffer untouched) on standard error.
int read_exact(const char* folder, const char* name, uint8_t* buffer, size_t length);

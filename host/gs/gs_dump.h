// GS dumps: the GS traffic of a range of fields written into a file that other GS tools replay.
//
// A dump starts from a template, a dump made elsewhere whose fixed layout gives it the place of the
// 4 MiB of GS memory and of the 8 KiB privileged-register block: u32 0xFFFFFFFF at 0, u32 h at 4,
// u32 9 at 8, u32 n at 12, h + n + 8,200 bytes in all, the last 8,192 of them the register block,
// and the GS memory ending 84 bytes before offset h + n + 8. The template is written out with its
// GS memory replaced by ours, then records follow as the events happen:
//   transfer   u8 0, u8 3, u32 size in bytes (little-endian), then the DMA data block;
//   frame      u8 3, the 8,192-byte register block; u8 1, u8 (frame count & 1).
// The draw layer's tap (`gsdump_tap`) writes a transfer for every DMA data block; the GIF hook writes
// a frame record after every send that finished a frame (`gsdump_frame`).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/gs/gs_mem.h"

inline constexpr uint32_t GSDUMP_PRIV_SIZE = 8192;   // the privileged-register block
inline constexpr uint32_t GSDUMP_CSR = 0x1000;       // CSR's offset in the block
inline constexpr uint64_t GSDUMP_MEM_END_GAP = 84;   // bytes between the GS memory's end and h + n + 8
inline constexpr uint32_t GSDUMP_VERSION = 9;

// The dump being written (main keeps one for the run).
struct gs_dump {
  FILE* file = nullptr;  // none while no dump is written
  uint32_t vsyncs = 0;   // frame records written
  bool failed = false;   // a write failed; gsdump_end reports it
  int err = 0;           // the first failed write's errno
  std::string path;      // the dump being written
  uint8_t priv[GSDUMP_PRIV_SIZE] = {};  // PMODE at 0, one register every 16 bytes, CSR at 0x1000
};

// Starts a dump at `out` from the template file `tmpl` and the current GS memory (take it from
// dl_stream_gs_mem, which completes it first). 0, or -1 after printing why and "brc: cannot start
// the GS dump <out> from <tmpl>" on standard error. Either way the frame count restarts at 0; a dump
// still open is closed first.
int gsdump_start(gs_dump* d, const char* out, const char* tmpl, const gs_local* gs);

// The draw layer's tap (dl_tap_fn): `user` is the gs_dump. Writes one transfer record of qwc
// quadwords; nothing while no dump is open.
void gsdump_tap(void* user, const uint8_t* data, uint32_t qwc);

// A frame was finished: takes PMODE (8 bytes) and DISPFB1, DISPLAY1, DISPFB2, DISPLAY2 (64 bytes at
// 0x70) from `guest_priv`, the guest's privileged registers (at least 0xB0 bytes), sets CSR.FIELD to
// the frame count's parity, writes the frame record and counts the frame. Nothing while no dump is
// open.
void gsdump_frame(gs_dump* d, const uint8_t* guest_priv);

// Closes the dump: 0, or -1 with errno (the first failed write's, or the close's) when a write or the
// close failed, and then the unfinished dump is deleted. Nothing to close gives 0.
int gsdump_end(gs_dump* d);

// The run logs that developers compare between runs: the hash log (one State Hash line after the
// boot and after every field), the per-field timing table and the pacing log. Each is a stream that
// main opens at start-up and writes as the run goes; write errors later on are not reported, so a
// run is never stopped by its logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "host/common/message.h"

struct core_host;

// ---- Hash log ------------------------------------------------------------------------------------

// "f<field> <State Hash> ram+spr <hash of the ram and spr regions>" for the host's field count,
// written through fs_write: 0, or -1 with errno when the write failed.
int log_hashes(FILE* file, core_host* host);
// The same line, newline included, as printf's "f%06u %016llx ram+spr %016llx\n" gives it, into out
// (HASH_LOG_LINE_MAX bytes); its length.
inline constexpr std::size_t HASH_LOG_LINE_MAX = 64;
std::size_t hash_log_line(char* out, uint32_t field, uint64_t all, uint64_t ram_spr);

// ---- Frame times (CSV) ---------------------------------------------------------------------------

// One field's row. Times are microseconds (nanoseconds / 1,000, truncated); the four GS counters are
// increases since the previous row.
struct frame_times_row {
  uint32_t field = 0;         // the field's index (host field count - 1 after it ran)
  const char* job = nullptr;  // the game's name of the current job after the field
  uint32_t vblanks = 0;       // vblanks the game waited for during the field
  uint64_t start_us = 0;      // from the loop's start to the field's start
  uint64_t wait_us = 0;       // slept waiting for the field's time since the previous row
  uint64_t core_us = 0;
  uint64_t sound_us = 0;
  uint64_t render_us = 0;
  uint64_t present_us = 0;
  uint64_t tex_new = 0;
  uint64_t tex_texels = 0;
  uint64_t batches = 0;
  uint64_t gs_blend = 0;
  uint64_t start_pc = 0;  // the performance counter at the field's start
  int paced = 0;          // refreshes per field when the display paced the field, else 0
  int frame = 0;          // 1 when the field produced a new frame
  uint32_t behind = 0;    // the pacer's total of frames that missed their vblank
};

// Opens path for writing and writes the header line; nullptr when it cannot be opened.
FILE* frame_times_open(const char* path);
void frame_times_header(FILE* file);
void frame_times_write(FILE* file, const frame_times_row& row);

// ---- Pacing log (CSV with "#" comment lines, times in performance-counter ticks) -----------------

// A field about to run in a window. For a field not paced by the display every value after now is 0.
struct vblank_field_row {
  uint32_t field = 0;     // the host's field count
  uint64_t now = 0;       // the counter when the clock looked
  uint64_t vblank = 0;    // the source's vblank time
  uint64_t period = 0;    // and its period
  uint64_t target = 0;    // the pacer's target
  uint64_t start_at = 0;  // target - lead
  uint64_t lead = 0;
  int late = 0;           // 1 when the target is before now + lead / 2
  int paced = 0;          // refreshes per field
};

// Opens path for writing and writes the four header lines with the counter's frequency (ticks a
// second); nullptr when it cannot be opened.
FILE* vblank_log_open(const char* path, uint64_t frequency);
void vblank_log_header(FILE* file, uint64_t frequency);
void vblank_log_field(FILE* file, const vblank_field_row& row);
// A frame the display pacer presented: its field, its target, the counter when its GPU work was
// done, and how long it was held before presenting.
void vblank_log_frame(FILE* file, uint32_t field, uint64_t target, uint64_t done, uint64_t hold);
// The same row handed to a sink (the pacer's way: it writes no file itself).
void vblank_note_frame(const msg_sink* sink, uint32_t field, uint64_t target, uint64_t done, uint64_t hold);

// A sink that writes every line it is handed to `file`: how main gives a log file to a module that
// hands its rows to a sink.
msg_sink log_file_sink(FILE* file);

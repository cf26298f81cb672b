// One run of the main program: start-up (the options, the folders, the settings, the logs, SDL with
// the GPU and the renderer, the Core host with its session and sound, the boot field), the per-field
// loop, and the end (the State Hash checks, the end line, the summaries, the closing of everything
// and the exit code). The program's main is run_main; tests drive the same three phases in-process
// through run_start, run_step and run_end.
//
// Everything runs on the calling thread. Lines for the user go to standard error with "brc: "; the
// Core log goes to the --log file or standard output.
#pragma once

#include <cstdint>
#include <cstdio>

#include "host/app/cli.h"
#include "host/app/pacing.h"
#include "host/core/pad.h"
#include "host/play/session.h"

struct audio_host;
struct audio_out;
struct bcs_script;
struct config;
struct core_host;
struct display_state;
struct dl_gpu;
struct input;
struct dl_stream;
struct gif_hook;
struct gs_dump;
struct lockstep_trace;
struct replay_data;
struct SDL_GPUDevice;
struct text_subst;
struct settings;

// The run's state: what start-up builds and the loop keeps across fields.
struct run_state {
  run_settings rs;
  int result = RUN_EXIT_OK;  // the exit code so far
  bool quit = false;         // the loop ends after this iteration
  bool started = false;      // the Core host is open: the end closes it
  bool booted = false;       // start-up reached the boot: the end writes the end line and summaries

  // Start-up.
  char data_buf[1024] = {};
  char save_buf[1100] = {};
  char config_buf[1100] = {};
  const char* data_dir = nullptr;
  const char* save_dir = nullptr;
  config* settings = nullptr;
  bcs_script* script = nullptr;
  FILE* frame_times = nullptr;
  FILE* hash_log = nullptr;
  int hash_log_err = 0;  // the errno of the hash log's first failed write
  FILE* log = nullptr;  // the Core log (standard output unless --log)
  bool log_owned = false;

  // Rendering (none with --no-render), and the window (none offscreen).
  bool sdl = false;
  bool window = false;
  display_state* ds = nullptr;
  input* in = nullptr;
  field_clock fc;
  pace_step step;     // the field clock's answer for the field being run
  bool tag_made = false;
  SDL_GPUDevice* device = nullptr;
  dl_stream* stream = nullptr;
  dl_gpu* gpu = nullptr;
  uint8_t* dump_buf = nullptr;
  gif_hook* gif = nullptr;
  gs_dump* gsdump = nullptr;
  bool gsdump_open = false;

  // The game.
  core_host* host = nullptr;
  session play;
  audio_host* audio = nullptr;
  audio_out* out = nullptr;
  uint32_t unlock_bits = 0;

  // The English text and the button prompts: the draw layer's hook record (run_text.h).
  text_subst* text = nullptr;

  // The first run (host/app/run_first.h).
  bool first_run = false;    // the first-run screen runs after the renderer is made
  char sibling[1100] = {};   // the other release's build when the run is handed over
  ::settings* panel = nullptr;  // the settings panel (none without the GS emulation or an input)

  // The loop.
  bool controllers_play = true;  // false while a script drives the pads
  uint8_t confirm_latch[2][2] = {};
  const char* until_cursor = nullptr;
  char until_name[JOB_NAME_SIZE] = {};
  bool until_flag = false;
  uint64_t last_frame = 0;  // sequence number of the last frame handled, 0 = none
  int64_t last_frame_field = -1;
  bool frame_shown = false;
  uint64_t start_ns = 0;   // the loop's start
  uint64_t wait_ns = 0;    // slept waiting since the last frame-times row
  uint64_t gs_prev[4] = {};  // the GS counters at the last frame-times row

  // Replays (run_replay.cpp) and the lockstep trace (run_trace.cpp).
  replay_data* played = nullptr;    // --play
  replay_data* recorder = nullptr;  // --record, or the fight replays
  bool fight_replays = false;       // a replay written whenever a fight ends
  uint32_t fast_end = 0;            // in a window a played replay runs fast below this field
  uint32_t replay_mismatches = 0;
  lockstep_trace* trace = nullptr;  // --trace
  uint32_t trace_fields_run = 0;    // the boot's included
  uint32_t trace_mismatches = 0;
};

// Reads the options and runs start-up. CLI_RUN when the loop is to follow; any other value is the
// exit code of a run that ended during start-up before the Core host opened (everything already
// closed). A start-up failure after the Core host opened (the boot trapped, the PS2 state did not
// load) sets the result and still returns CLI_RUN: the loop does nothing and run_end follows.
int run_start(run_state* r, int argc, char* const argv[]);
// One iteration of the per-field loop: false when the loop has ended.
bool run_step(run_state* r);
// The end of the run: checks, the end line, summaries, closing in order. Gives the exit code.
int run_end(run_state* r);

// The whole program.
int run_main(int argc, char* const argv[]);

// The pads of a --mash run at host field f: they change every six fields and depend only on the seed.
void mash_input(uint64_t seed, uint32_t field, pad_state pads[2]);
// FNV-1a 64 over guest RAM and then the scratchpad: the end line's value.
uint64_t run_ram_fnv(core_host* host);

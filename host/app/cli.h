// The main program's command line: the options read into the run settings, the rules that forbid
// combinations, the field limit, the usage text and the exit codes, plus the few start-up choices that
// follow straight from the settings (the data, save and settings-file paths, the unlock bits, the
// `--until` cursor and the `--forbid` match).
//
// Options are read left to right. A flag stands alone; a value option takes the next argument whatever
// it looks like, and given twice keeps the later value, except `--extension` and `--dump`, which add to
// their lists. Reading the options changes nothing outside the program except for `--vblank-log`,
// whose file is opened and given its header at the moment the option is read.
//
// Nothing here prints: cli_parse hands back what the program is to show and the code it exits with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "host/common/message.h"

struct config;

// Exit codes of the program.
inline constexpr int RUN_EXIT_OK = 0;
inline constexpr int RUN_EXIT_ERROR = 1;
inline constexpr int RUN_EXIT_TRAP = 2;         // the Core trapped in the boot or in a field
inline constexpr int RUN_EXIT_NOT_REACHED = 3;  // an --until job was not reached (or a guest access out of range)
inline constexpr int RUN_EXIT_FORBIDDEN = 5;    // a --forbid job ran
inline constexpr int RUN_EXIT_REPLAY = 6;       // a replay cannot be played
inline constexpr int RUN_EXIT_NO_DISC = 7;      // an offscreen first run found no usable disc image
inline constexpr int RUN_EXIT_USAGE = 64;

inline constexpr uint32_t RUN_MAX_EXTENSIONS = 16;
inline constexpr uint32_t RUN_MAX_DUMPS = 256;
// The field limit of an offscreen run that nothing else limits or ends.
inline constexpr uint64_t RUN_OFFSCREEN_FIELDS = 3600;

// What the options leave for start-up and the per-field loop. Every path and list is the argument
// string itself (argv must outlive the record); nullptr means "not given", and for the settings that
// brc.cfg also holds (display, pacing, audio, window, scaling, present, unlock) "take the setting".
struct run_settings {
  // The data and the game.
  const char* data_dir = nullptr;   // --data-dir; start-up falls back to the user data folder
  const char* disc = nullptr;       // --disc
  const char* first_run = nullptr;  // --first-run
  const char* elf = nullptr;        // --elf
  const char* save_dir = nullptr;   // --save-dir
  int32_t card_kinds[2] = {2, 0};   // core_host_card_kind values: store, none
  const char* extensions[RUN_MAX_EXTENSIONS] = {};
  uint32_t extension_count = 0;
  const char* config = nullptr;     // --config
  const char* unlock = nullptr;     // --unlock, accepted by the unlock parser

  // The run.
  uint64_t field_limit = 0;         // 0 = none; after cli_parse it holds the offscreen default
  const char* until = nullptr;      // comma-separated job names
  const char* forbid = nullptr;
  bool offscreen = false;           // --offscreen or --replay
  bool render = true;               // cleared by --no-render
  bool render_all = false;
  bool mash = false;                // --mash given
  uint64_t mash_seed = 0;
  const char* script = nullptr;
  const char* trace = nullptr;
  const char* play = nullptr;       // a replay to play
  const char* from = nullptr;       // "start" or "fight"; nullptr plays as "fight"
  const char* record = nullptr;
  const char* replay_dir = nullptr;
  const char* gs_recording = nullptr;  // --replay

  // Logs, checks and dumps.
  bool verbose = false;             // the libraries' own messages on the standard error too
  const char* log = nullptr;        // the Core log's file; nullptr = standard output
  bool no_log = false;
  const char* hash_log = nullptr;
  const char* frame_times = nullptr;
  FILE* vblank_log = nullptr;       // opened with its header while the options were read; owned
  bool stats = false;
  uint32_t dump_fields[RUN_MAX_DUMPS] = {};
  uint32_t dump_count = 0;
  const char* dump_dir = nullptr;
  const char* ps2_state = nullptr;
  const char* gs_dump = nullptr;
  const char* gs_dump_template = nullptr;
  uint64_t gs_dump_first = 0;       // the GS dump covers fields first .. end-1
  uint64_t gs_dump_end = 0;

  // The display.
  uint32_t scale = 1;               // 1..8
  uint32_t merge = 1;
  const char* gpu = nullptr;        // the SDL GPU driver's name, passed on unchanged
  const char* display = nullptr;    // a number, part of a name, or "list"
  const char* window = nullptr;     // "fullscreen" or "windowed"
  const char* scaling = nullptr;    // "fit" or "integer"
  const char* present = nullptr;    // "vsync", "mailbox" or "immediate"
  const char* pacing = nullptr;     // "display" or "clock"
  double fake_vblank = 0;           // Hz, 0 = none
  double pace_lead_ms = 0;          // 0 = adaptive
  uint32_t frames_in_flight = 0;    // 1..3; 0 = the GPU device's own default
  const char* vblank_source = nullptr;  // for vblank_prefer
  bool frame_tag = false;
  bool focus = true;                // cleared by --no-focus

  // Text, input and sound.
  bool text_en = false;             // --text en
  bool text_given = false;          // --text or --text-dir given
  const char* text_dir = nullptr;
  const char* prompts = nullptr;    // "auto" or a family name; nullptr = the setting
  int32_t confirm = -1;             // 1 Cross, 0 Circle, -1 not given
  bool open_settings = false;       // --settings
  const char* audio = nullptr;      // "on" or "off"
  const char* snd_log = nullptr;
  const char* audio_out = nullptr;
};

// The unlock parser (the content unlocks' `unlock_parse`): "all", "none", "" or a comma list of the
// four item names give their bits, anything else -1. The program passes the real one; cli_parse only
// needs to know whether a text is accepted. It must not be null.
using unlock_parser = int (*)(const char* text);

// What the program does after reading the options.
inline constexpr int CLI_RUN = -1;
struct cli_result {
  int exit_code = CLI_RUN;  // CLI_RUN: go on with start-up; else exit with this code
  bool usage = false;       // print the usage text (cli_usage) to standard error, after the message
  char message[512] = {};   // when not empty, print "brc: <message>\n" to standard error first
};

// Reads argv[1..argc-1] into `out` (reset first) and applies the combination rules and the field
// limit. A usage error (exit 64) comes with a message naming it: the unknown option ("unknown option
// '--bogus'"), the option without its value, the value an option refuses and what it takes, or the
// rule two options break ("--first-run needs a window or --offscreen; --no-render draws nothing to
// choose with"); the usage follows it. On any result but CLI_RUN, out's vblank log is closed again.
cli_result cli_parse(int argc, char* const argv[], run_settings* out, unlock_parser unlock_parse,
                     uint64_t counter_frequency);
// The usage text: fifteen lines, each with its line break.
const char* cli_usage();
// Closes what the settings own (the vblank log).
void run_settings_close(run_settings* rs);

// Whether `--display list` asked for the display list. The program checks it once SDL's video is up
// and before any window exists: display_named("", ...) fills the message with the list, which the
// program prints as "brc: <message>" before exiting with 0.
bool run_display_list(const run_settings& rs);

// A played replay's field count applied to the limit: the replay's count when no limit was given or
// the given one is larger.
uint64_t field_limit_for_replay(uint64_t limit, uint32_t replay_fields);

// ---- Start-up paths ----------------------------------------------------------------------------

// The data folder: --data-dir, nullptr with --disc, else the user data folder written into buf.
// 0, or -1 with "no user data directory: set HOME, or pass --data-dir" (exit 1).
int run_data_dir(const run_settings& rs, char* buf, std::size_t room, const char** data_dir, char* msg,
                 std::size_t msg_size);
// The save folder: --save-dir, else the data folder's save folder (the user data folder's when
// data_dir is nullptr) written into buf. 0, or -1 with "no user data directory for saves: set HOME,
// or pass --save-dir" (exit 1).
int run_save_dir(const run_settings& rs, const char* data_dir, char* buf, std::size_t room,
                 const char** save_dir, char* msg, std::size_t msg_size);
// The settings file: --config, else "brc.cfg" in the user data folder (also with --data-dir), and the
// bare "brc.cfg" of the working folder when that folder is unknown or the path does not fit.
const char* run_config_path(const run_settings& rs, char* buf, std::size_t room);

// The unlock bits of the run: --unlock, else the setting `unlock`. A setting the parser refuses is
// reported to `notes` ("brc: unlock = <value>: not all, none, or characters, colours, gallery,
// challenges; none") and gives 0.
uint32_t run_unlock_bits(const run_settings& rs, const config* settings, unlock_parser unlock_parse,
                         const msg_sink* notes);

// ---- Job lists -----------------------------------------------------------------------------------

inline constexpr std::size_t JOB_NAME_SIZE = 64;
// Cuts the next comma-separated name off *cursor into name (at most 63 characters: longer ones are
// cut) and moves the cursor past its comma. At the end of the list (or for a null cursor) name is left
// empty and the result is 0, else 1.
int until_next(const char** cursor, char name[JOB_NAME_SIZE]);
// Whether `name` is one whole item of the comma-separated list (not the start or end of an item).
bool job_listed(const char* list, const char* name);

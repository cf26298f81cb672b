/*
 * Parses the command line into run_settings, and after that resolves the run's paths, unlock bits
 * and job lists. cli_parse resets the settings, looks each argument up in the option table and
 * passes its value to that option's handler through a parse_ctx. The handler writes into the
 * settings and, for some errors, into the result's message. Once all arguments are read,
 * forbidden_combination checks the rules between options, and an offscreen run with no other end
 * gets a default field limit. Every failing return goes through one path that closes the vblank
 * log a handler may have opened.
 */
#include "host/app/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "host/app/input.h"
#include "host/app/run_log.h"
#include "host/app/settings.h"
#include "host/core/pad.h"
#include "host/storage/fs.h"
#include "host/storage/save.h"

namespace {

// The GPU drivers and vblank sources this platform has: Direct3D 12 and DXGI exist on Windows only,
// Metal on Apple systems only, so the usage does not offer them elsewhere.
#if defined(_WIN32)
#define BRC_USAGE_GPUS "vulkan|direct3d12"
#define BRC_USAGE_VBLANK_SOURCES "auto|kernel|dxgi|nowait"
#elif defined(__APPLE__)
#define BRC_USAGE_GPUS "metal|vulkan"
#define BRC_USAGE_VBLANK_SOURCES "auto|kernel|nowait"
#else
#define BRC_USAGE_GPUS "vulkan"
#define BRC_USAGE_VBLANK_SOURCES "auto|kernel|nowait"
#endif

// The platform macros are joined into the literal by string concatenation, so the usage lists only
// this platform's GPU drivers and vblank sources. The --vblank-source handler still accepts all
// four words.
constexpr const char kUsage[] =
    "usage: brc [--data-dir <dir> | --disc <image>] [--first-run <image>] [--elf <boot elf>] [--fields N] [--until <job>]\n"
    "           [--log <file> | --no-log] [--card1 store|empty|none] [--card2 empty|none] [--save-dir <dir>] [--extension <id>]...\n"
    "           [--scale N] [--merge on|off] [--offscreen] [--no-render] [--no-focus] [--render-all] [--gpu " BRC_USAGE_GPUS "]\n"
    "           [--dump <field>[,<field>...] --dump-dir <dir>] [--ps2-state <dir>] [--stats]\n"
    "           [--frame-times <file.csv>] [--display N|<name>|list] [--pacing display|clock]\n"
    "           [--frame-tag] [--fake-vblank <hz>] [--pace-lead-ms N] [--frames-in-flight N]\n"
    "           [--vblank-log <file.csv>] [--vblank-source " BRC_USAGE_VBLANK_SOURCES "]\n"
    "           [--hash-log <file>] [--mash SEED] [--trace <file.brct>] [--text en|off] [--text-dir <dir>] [--audio on|off] [--snd-log <file.brcs>] [--audio-out <file.wav>]\n"
    "           [--script <file>] [--until <job>[,<job>...]] [--forbid <job>[,<job>...]] [--config <file>] [--fullscreen | --windowed]\n"
    "           [--scaling fit|integer] [--present vsync|mailbox|immediate] [--prompts <family>|auto]\n"
    "           [--confirm x|circle] [--settings] [--unlock all|none|<item>,...]\n"
    "           [--gs-dump <file.gs> --gs-dump-template <file> --gs-dump-fields A,B --dump-dir <dir>]\n"
    "           [--record <file.brcreplay>] [--replay-dir <dir>] [--verbose]\n"
    "       brc --play <file.brcreplay> [--from start|fight] [the display and sound options]\n"
    "       brc --replay <file> --dump-dir <dir> [--scale N] [--merge on|off] [--gpu <driver>] [--stats]\n";

// What an option's handler works on. A handler returns 0 when it took the value, RUN_EXIT_USAGE when the
// value is not one the option accepts, or another exit code with the result's message filled.
struct parse_ctx {
  run_settings& s;
  cli_result& r;
  // Used only to check the --unlock value; run_unlock_bits parses the kept text again later.
  unlock_parser unlock_parse;
  // Counter frequency passed to vblank_log_open when --vblank-log opens its file.
  uint64_t frequency;
};
using apply_fn = int (*)(parse_ctx& c, const char* value);

// For an option with takes_value false, cli_parse calls apply with a null value.
struct option_def {
  const char* name;
  bool takes_value;
  apply_fn apply;
  const char* takes = nullptr;  // what a value option accepts, for the line that refuses a value
};

constexpr int kTaken = 0;
// kTaken is 0, so a handler's result can be compared with exit codes. A kUsageError result makes
// cli_parse add the "takes ..." line when the handler wrote no message.
constexpr int kUsageError = RUN_EXIT_USAGE;

int taken_if(bool ok) { return ok ? kTaken : kUsageError; }

// The index of value among words (exact, case-sensitive), or -1.
int word_index(const char* value, std::initializer_list<const char*> words) {
  // The position itself is used as the value by some options: "off" is 0 and "on" is 1 for
  // --merge, and the card words are 0 to 2.
  int i = 0;
  for (const char* w : words) {
    if (std::strcmp(value, w) == 0) return i;
    ++i;
  }
  return -1;
}

// A whole base-10 number of digits only, without sign or spaces, that fits in 64 bits; sets *end to the
// first character after the digits (which the caller checks).
bool decimal_prefix(const char* text, uint64_t* out, const char** end) {
  uint64_t v = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const uint64_t digit = uint64_t(*p - '0');
    // v * 10 + digit would pass UINT64_MAX exactly when v > (UINT64_MAX - digit) / 10. So
    // "18446744073709551615" is accepted, and "18446744073709551616" fails on its last digit.
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  // An empty text, or one that starts with a sign or a space, has no digit and fails.
  if (p == text) return false;
  *out = v;
  *end = p;
  return true;
}

bool decimal(const char* text, uint64_t* out) {
  const char* end = nullptr;
  // Only digits may make up the text; "12x" fails here even though decimal_prefix reads 12.
  return decimal_prefix(text, out, &end) && *end == 0;
}

int decimal_in(const char* text, uint64_t low, uint64_t high, uint32_t* out) {
  uint64_t v = 0;
  // The range is inclusive: for --scale, "9" is refused and "08" gives 8. Every high bound used is
  // small enough that the cast keeps the value.
  if (!decimal(text, &v) || v < low || v > high) return kUsageError;
  *out = uint32_t(v);
  return kTaken;
}

// strtoull's base 0 (decimal, 0x hexadecimal, 0 octal) over the whole text; no sign, no spaces.
bool seed_number(const char* text, uint64_t* out) {
  // A digit is required first because strtoull itself would skip leading spaces and accept a sign,
  // turning "-1" into a huge value. "0x10" gives 16 and "010" gives 8 (octal).
  if (!(*text >= '0' && *text <= '9')) return false;
  // Cleared first so an ERANGE left over from an earlier call is not mistaken for this one.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 0);
  if (errno == ERANGE || *end != 0) return false;
  *out = v;
  return true;
}

// Appends to the list, so repeated --dump options share one list of at most RUN_MAX_DUMPS fields.
// "10,20" adds 10 and 20, and "10," fails because no digit follows the comma.
int add_dump_fields(parse_ctx& c, const char* list) {
  const char* p = list;
  for (;;) {
    uint64_t field = 0;
    const char* end = nullptr;
    if (!decimal_prefix(p, &field, &end) || field > UINT32_MAX) return kUsageError;
    if (c.s.dump_count == RUN_MAX_DUMPS) {
      // The message is filled here so that cli_parse keeps it instead of the generic "takes ..."
      // line.
      msg_fail(c.r.message, sizeof c.r.message, "--dump names more than %u fields in all", unsigned(RUN_MAX_DUMPS));
      return kUsageError;
    }
    c.s.dump_fields[c.s.dump_count++] = uint32_t(field);
    if (*end == 0) return kTaken;
    if (*end != ',') return kUsageError;
    p = end + 1;
  }
}

// One number A covers the single field A, stored as first A and end A + 1. "A,B" stores B as the
// end, and B itself is not covered. For example "100" gives 100 to 101, and "100,105" covers
// fields 100 to 104. An end of 0 means the option was not given, which forbidden_combination
// checks.
int gs_dump_fields(parse_ctx& c, const char* text) {
  uint64_t first = 0;
  uint64_t end_field = 0;
  const char* end = nullptr;
  if (!decimal_prefix(text, &first, &end)) return kUsageError;
  if (*end == 0) {
    // A lone UINT64_MAX is refused because its end, first + 1, would wrap to 0.
    if (first == UINT64_MAX) return kUsageError;
    end_field = first + 1;
  } else if (*end != ',' || !decimal(end + 1, &end_field)) {
    return kUsageError;
  }
  c.s.gs_dump_first = first;
  c.s.gs_dump_end = end_field;
  return kTaken;
}

int open_vblank_log(parse_ctx& c, const char* path) {
  // A repeated --vblank-log closes the file opened by the earlier one before opening the new path.
  if (c.s.vblank_log) std::fclose(c.s.vblank_log);
  c.s.vblank_log = vblank_log_open(path, c.frequency);
  if (c.s.vblank_log) return kTaken;
  msg_fail(c.r.message, sizeof c.r.message, "cannot write %s", path);
  // RUN_EXIT_ERROR is not a usage error, so cli_parse stops without asking for the usage text.
  return RUN_EXIT_ERROR;
}

// A value kept as given when it is one of the words.
#define BRC_WORD_OPTION(field, ...) \
  [](parse_ctx& c, const char* v) { return word_index(v, {__VA_ARGS__}) >= 0 ? (c.s.field = v, kTaken) : kUsageError; }
#define BRC_PATH_OPTION(field) [](parse_ctx& c, const char* v) { return c.s.field = v, kTaken; }
#define BRC_FLAG_OPTION(field, value) [](parse_ctx& c, const char*) { return c.s.field = value, kTaken; }

// The card kinds by their value (core_host_card_kind's numbering: none 0, empty 1, store 2).
constexpr std::initializer_list<const char*> kCardKinds = {"none", "empty", "store"};

// Searched in a straight line by exact name. When an option is given twice, the later value
// replaces path and word values, while --dump and --extension add to their lists.
const option_def kOptions[] = {
    // The data and the game.
    {"--data-dir", true, BRC_PATH_OPTION(data_dir)},
    {"--disc", true, BRC_PATH_OPTION(disc)},
    {"--first-run", true, BRC_PATH_OPTION(first_run)},
    {"--elf", true, BRC_PATH_OPTION(elf)},
    {"--save-dir", true, BRC_PATH_OPTION(save_dir)},
    {"--card1", true,
     [](parse_ctx& c, const char* v) {
       const int kind = word_index(v, kCardKinds);
       // The word's index is the card kind, so "store" stores 2.
       return kind >= 0 ? (c.s.card_kinds[0] = kind, kTaken) : kUsageError;
     }, "store, empty or none"},
    {"--card2", true,
     [](parse_ctx& c, const char* v) {
       const int kind = word_index(v, kCardKinds);
       // Only none (0) and empty (1) pass for card 2; "store" is refused.
       return kind == 0 || kind == 1 ? (c.s.card_kinds[1] = kind, kTaken) : kUsageError;
     }, "empty or none"},
    {"--extension", true,
     [](parse_ctx& c, const char* v) {
       // Each --extension adds one entry, up to RUN_MAX_EXTENSIONS; one more fails with its own
       // message.
       if (c.s.extension_count == RUN_MAX_EXTENSIONS) {
         msg_fail(c.r.message, sizeof c.r.message, "--extension is given more than %u times",
                  unsigned(RUN_MAX_EXTENSIONS));
         return kUsageError;
       }
       c.s.extensions[c.s.extension_count++] = v;
       return kTaken;
     }},
    {"--config", true, BRC_PATH_OPTION(config)},
    {"--unlock", true,
     [](parse_ctx& c, const char* v) { return c.unlock_parse(v) >= 0 ? (c.s.unlock = v, kTaken) : kUsageError; },
     "all, none, or a list of characters, colours, gallery, challenges"},

    // The run.
    {"--fields", true, [](parse_ctx& c, const char* v) { return taken_if(decimal(v, &c.s.field_limit)); },
     "a whole number"},
    {"--until", true, BRC_PATH_OPTION(until)},
    {"--forbid", true, BRC_PATH_OPTION(forbid)},
    {"--offscreen", false, BRC_FLAG_OPTION(offscreen, true)},
    {"--no-render", false, BRC_FLAG_OPTION(render, false)},
    {"--render-all", false, BRC_FLAG_OPTION(render_all, true)},
    {"--mash", true,
     [](parse_ctx& c, const char* v) { return seed_number(v, &c.s.mash_seed) ? (c.s.mash = true, kTaken) : kUsageError; },
     "a whole number (0x for hexadecimal)"},
    {"--script", true, BRC_PATH_OPTION(script)},
    {"--trace", true, BRC_PATH_OPTION(trace)},
    {"--play", true, BRC_PATH_OPTION(play)},
    {"--from", true, BRC_WORD_OPTION(from, "start", "fight"), "start or fight"},
    {"--record", true, BRC_PATH_OPTION(record)},
    {"--replay-dir", true, BRC_PATH_OPTION(replay_dir)},
    {"--replay", true,
     [](parse_ctx& c, const char* v) { return c.s.gs_recording = v, c.s.offscreen = true, kTaken; }},

    // Logs, checks and dumps.
    {"--log", true, BRC_PATH_OPTION(log)},
    {"--no-log", false, BRC_FLAG_OPTION(no_log, true)},
    {"--hash-log", true, BRC_PATH_OPTION(hash_log)},
    {"--frame-times", true, BRC_PATH_OPTION(frame_times)},
    {"--vblank-log", true, open_vblank_log},
    {"--stats", false, BRC_FLAG_OPTION(stats, true)},
    {"--verbose", false, BRC_FLAG_OPTION(verbose, true)},
    {"--dump", true, add_dump_fields, "field numbers separated by commas"},
    {"--dump-dir", true, BRC_PATH_OPTION(dump_dir)},
    {"--ps2-state", true, BRC_PATH_OPTION(ps2_state)},
    {"--gs-dump", true, BRC_PATH_OPTION(gs_dump)},
    {"--gs-dump-template", true, BRC_PATH_OPTION(gs_dump_template)},
    {"--gs-dump-fields", true, gs_dump_fields, "a field, or the first and the end field as A,B"},

    // The display.
    {"--scale", true, [](parse_ctx& c, const char* v) { return decimal_in(v, 1, 8, &c.s.scale); },
     "a whole number 1 to 8"},
    {"--merge", true,
     [](parse_ctx& c, const char* v) {
       const int i = word_index(v, {"off", "on"});
       // The index is stored as the merge value: 0 for off, 1 for on.
       return i >= 0 ? (c.s.merge = uint32_t(i), kTaken) : kUsageError;
     }, "on or off"},
    {"--gpu", true, BRC_PATH_OPTION(gpu)},
    {"--display", true, BRC_PATH_OPTION(display)},
    {"--fullscreen", false, BRC_FLAG_OPTION(window, "fullscreen")},
    {"--windowed", false, BRC_FLAG_OPTION(window, "windowed")},
    {"--scaling", true, BRC_WORD_OPTION(scaling, "fit", "integer"), "fit or integer"},
    {"--present", true, BRC_WORD_OPTION(present, "vsync", "mailbox", "immediate"), "vsync, mailbox or immediate"},
    {"--pacing", true, BRC_WORD_OPTION(pacing, "display", "clock"), "display or clock"},
    {"--fake-vblank", true, [](parse_ctx& c, const char* v) { return c.s.fake_vblank = std::atof(v), kTaken; }},
    {"--pace-lead-ms", true, [](parse_ctx& c, const char* v) { return c.s.pace_lead_ms = std::atof(v), kTaken; }},
    {"--frames-in-flight", true,
     [](parse_ctx& c, const char* v) { return decimal_in(v, 1, 3, &c.s.frames_in_flight); }, "1, 2 or 3"},
    {"--vblank-source", true, BRC_WORD_OPTION(vblank_source, "auto", "kernel", "dxgi", "nowait"),
     "auto, kernel, dxgi or nowait"},
    {"--frame-tag", false, BRC_FLAG_OPTION(frame_tag, true)},
    {"--no-focus", false, BRC_FLAG_OPTION(focus, false)},

    // Text, input and sound.
    {"--text", true,
     [](parse_ctx& c, const char* v) {
       const int i = word_index(v, {"off", "en"});
       // text_given records that a text option appeared at all; --text-dir sets it as well.
       return i >= 0 ? (c.s.text_en = i == 1, c.s.text_given = true, kTaken) : kUsageError;
     }, "en or off"},
    {"--text-dir", true, [](parse_ctx& c, const char* v) { return c.s.text_dir = v, c.s.text_given = true, kTaken; }},
    {"--prompts", true,
     [](parse_ctx& c, const char* v) {
       // "auto" or any family that input_family_parse knows is kept as the given text.
       return std::strcmp(v, "auto") == 0 || input_family_parse(v) >= 0 ? (c.s.prompts = v, kTaken) : kUsageError;
     }, "auto, playstation, xbox, steam, nintendo, other or keyboard"},
    {"--confirm", true,
     [](parse_ctx& c, const char* v) {
       const int confirm = confirm_parse(v);
       // A negative result from confirm_parse means the word is not one it knows.
       return confirm >= 0 ? (c.s.confirm = confirm, kTaken) : kUsageError;
     }, "x or circle"},
    {"--settings", false, BRC_FLAG_OPTION(open_settings, true)},
    {"--audio", true, BRC_WORD_OPTION(audio, "on", "off"), "on or off"},
    {"--snd-log", true, BRC_PATH_OPTION(snd_log)},
    {"--audio-out", true, BRC_PATH_OPTION(audio_out)},
};

#undef BRC_WORD_OPTION
#undef BRC_PATH_OPTION
#undef BRC_FLAG_OPTION

const option_def* find_option(const char* arg) {
  for (const option_def& o : kOptions)
    if (std::strcmp(o.name, arg) == 0) return &o;
  return nullptr;
}

// The combination rules: the line naming the first rule the settings break, or nullptr.
const char* forbidden_combination(const run_settings& s, char* buf, std::size_t size) {
  // The rules are checked in order, and only the first one broken is reported.
  const bool no_render = !s.render;
  const auto fault = [&](const char* line) {
    // The line is copied into the caller's buffer, which cli_parse passes as the result's message.
    std::snprintf(buf, size, "%s", line);
    return buf;
  };
  // 1, 2
  if (s.no_log && s.log) return fault("--no-log and --log do not go together");
  if (s.disc && s.data_dir) return fault("--disc and --data-dir do not go together: a disc is read in place");
  // 3-5: pictures need rendering and a folder
  if (s.dump_count > 0 && !s.dump_dir) return fault("--dump needs --dump-dir, the folder for its pictures");
  if (s.dump_count > 0 && no_render) return fault("--dump needs rendering; --no-render draws nothing to dump");
  if (s.gs_recording && !s.dump_dir) return fault("--replay needs --dump-dir, the folder for its pictures");
  if (s.gs_recording && no_render) return fault("--replay needs rendering; --no-render draws nothing to dump");
  if (s.gs_dump) {
    if (!s.gs_dump_template) return fault("--gs-dump needs --gs-dump-template");
    if (!s.dump_dir) return fault("--gs-dump needs --dump-dir");
    if (no_render) return fault("--gs-dump needs rendering; --no-render draws nothing to dump");
    if (s.gs_dump_end == 0) return fault("--gs-dump needs --gs-dump-fields, the fields it covers");
    // Equal values are refused as well: "5,5" covers no field.
    if (s.gs_dump_first >= s.gs_dump_end) {
      std::snprintf(buf, size, "--gs-dump-fields A,B needs A below B, not %llu,%llu",
                    (unsigned long long)s.gs_dump_first, (unsigned long long)s.gs_dump_end);
      return buf;
    }
  }
  // 6
  if (s.text_en && no_render) return fault("--text en needs rendering; --no-render draws nothing to show it on");
  // 7: one source of input
  const char* drivers[4];
  // There are four possible drivers, so the array cannot overflow. Only the first two given are
  // named: --mash with --trace gives "--mash and --trace do not go together".
  int n = 0;
  if (s.mash) drivers[n++] = "--mash";
  if (s.play) drivers[n++] = "--play";
  if (s.script) drivers[n++] = "--script";
  if (s.trace) drivers[n++] = "--trace";
  if (n > 1) {
    std::snprintf(buf, size, "%s and %s do not go together: each drives the game's input", drivers[0], drivers[1]);
    return buf;
  }
  // 8-10: a replay plays as it was recorded
  if (s.record && s.play) return fault("--record does not go with --play: that run is recorded already");
  if (s.record && s.trace) return fault("--record does not go with --trace: that run is recorded already");
  if (s.from && !s.play) return fault("--from needs --play, the replay to play from there");
  if (s.play) {
    // Checked in this order, so only the first setting found is named: any extension, any unlock,
    // card 1 other than store (2), or card 2 other than none (0).
    const char* own = s.extension_count > 0 ? "--extension"
                      : s.unlock            ? "--unlock"
                      : s.card_kinds[0] != 2 ? "--card1"
                      : s.card_kinds[1] != 0 ? "--card2"
                                             : nullptr;
    if (own) {
      std::snprintf(buf, size, "--play does not go with %s: a replay plays with its own extensions, unlocks and cards",
                    own);
      return buf;
    }
  }
  // 11: the first run reads an image and offers the choice on screen
  if (s.first_run) {
    if (s.disc) return fault("--first-run and --disc do not go together: --first-run names the image");
    if (s.trace) return fault("--first-run does not go with --trace");
    if (s.gs_recording) return fault("--first-run does not go with --replay");
    if (no_render) return fault("--first-run needs a window or --offscreen; --no-render draws nothing to choose with");
  }
  return nullptr;
}

}  // namespace

const char* cli_usage() { return kUsage; }

cli_result cli_parse(int argc, char* const argv[], run_settings* out, unlock_parser unlock_parse,
                     uint64_t counter_frequency) {
  cli_result r;
  run_settings& s = *out;
  // Reset first, so nothing from an earlier use of *out carries over into this parse.
  s = run_settings{};
  parse_ctx ctx{s, r, unlock_parse, counter_frequency};

  // Every failing return goes through here, closing any vblank log a handler opened. usage is set
  // only for RUN_EXIT_USAGE, not for the RUN_EXIT_ERROR given when the log cannot be opened.
  auto stop = [&](int code) {
    run_settings_close(&s);
    r.exit_code = code;
    r.usage = code == RUN_EXIT_USAGE;
    return r;
  };
  // A usage error names what is wrong in one line, which the program prints before the usage.
  for (int i = 1; i < argc; ++i) {
    const option_def* o = find_option(argv[i]);
    if (!o) {
      // A leading '-' marks an option this table does not know; any other argument is taken as a
      // stray image path.
      if (argv[i][0] == '-')
        msg_fail(r.message, sizeof r.message, "unknown option '%s'", argv[i]);
      else
        msg_fail(r.message, sizeof r.message, "'%s' is not an option; an image goes after --disc or --first-run",
                 argv[i]);
      return stop(RUN_EXIT_USAGE);
    }
    // The option is the last argument, so there is no value to take.
    if (o->takes_value && i + 1 >= argc) {
      msg_fail(r.message, sizeof r.message, "%s needs a value", o->name);
      return stop(RUN_EXIT_USAGE);
    }
    const char* value = o->takes_value ? argv[++i] : nullptr;
    const int done = o->apply(ctx, value);
    // The generic line is added only when the handler left no message, so specific lines such as
    // the --dump limit are kept.
    if (done == kUsageError && r.message[0] == 0)
      msg_fail(r.message, sizeof r.message, "%s takes %s, not '%s'", o->name, o->takes ? o->takes : "another value",
               value ? value : "");
    if (done != kTaken) return stop(done);
  }
  // r.message is the buffer here, so a broken rule's line becomes the result's message.
  if (forbidden_combination(s, r.message, sizeof r.message)) return stop(RUN_EXIT_USAGE);

  // An offscreen run that nothing else limits or ends stops after a minute of fields.
  if (s.offscreen && s.field_limit == 0 && !s.until && !s.trace && !s.script && !s.play)
    s.field_limit = RUN_OFFSCREEN_FIELDS;
  // On success r keeps its default exit code, and any vblank log stays open in the settings for
  // the caller.
  return r;
}

void run_settings_close(run_settings* rs) {
  // Set to null afterwards, so a second call closes nothing.
  if (rs->vblank_log) std::fclose(rs->vblank_log);
  rs->vblank_log = nullptr;
}

// True only for the exact value "list" of --display.
bool run_display_list(const run_settings& rs) { return rs.display && std::strcmp(rs.display, "list") == 0; }

uint64_t field_limit_for_replay(uint64_t limit, uint32_t replay_fields) {
  // 0 means no limit, so the replay's field count is used. Otherwise the smaller value wins: limit
  // 500 with a 300-field replay gives 300, and limit 200 gives 200.
  return limit == 0 || limit > replay_fields ? replay_fields : limit;
}

int run_data_dir(const run_settings& rs, char* buf, std::size_t room, const char** data_dir, char* msg,
                 std::size_t msg_size) {
  *data_dir = rs.data_dir;
  // With --disc and no --data-dir, *data_dir stays null and no user directory is looked up.
  if (rs.data_dir || rs.disc) return 0;
  if (fs_pref_dir(buf, room) != 0) return msg_fail(msg, msg_size, "no user data directory: set HOME, or pass --data-dir");
  *data_dir = buf;
  return 0;
}

int run_save_dir(const run_settings& rs, const char* data_dir, char* buf, std::size_t room,
                 const char** save_dir, char* msg, std::size_t msg_size) {
  *save_dir = rs.save_dir;
  if (rs.save_dir) return 0;
  // The save folder is derived from data_dir, which may be the user directory chosen above.
  if (save_store_dir(buf, room, data_dir) != 0)
    return msg_fail(msg, msg_size, "no user data directory for saves: set HOME, or pass --save-dir");
  *save_dir = buf;
  return 0;
}

const char* run_config_path(const run_settings& rs, char* buf, std::size_t room) {
  // The order is --config, then brc.cfg in the user data directory, then "brc.cfg" relative to the
  // working directory when that directory cannot be found or the path cannot be joined.
  if (rs.config) return rs.config;
  char pref[1024];
  if (fs_pref_dir(pref, sizeof pref) == 0 && fs_join(buf, room, pref, "brc.cfg", nullptr) == 0) return buf;
  return "brc.cfg";
}

uint32_t run_unlock_bits(const run_settings& rs, const config* settings, unlock_parser unlock_parse,
                         const msg_sink* notes) {
  // The command line's --unlock takes priority over the config's unlock setting.
  const char* text = rs.unlock ? rs.unlock : config_unlock(settings);
  const int bits = unlock_parse(text);
  if (bits >= 0) return uint32_t(bits);
  // Unreadable text gets a note and 0 bits, so nothing is unlocked.
  msg_note(notes, "brc: unlock = %s: not all, none, or characters, colours, gallery, challenges; none\n", text);
  return 0;
}

// Gives one job name per call, moving *cursor past it. It returns 1 with the name, or 0 with an
// empty name at the end or on a null cursor. Empty items are skipped: ",a,,b" gives "a", then "b",
// then 0.
int until_next(const char** cursor, char name[JOB_NAME_SIZE]) {
  name[0] = 0;
  if (!*cursor) return 0;
  const char* p = *cursor;
  while (*p == ',') ++p;  // an empty item names no job
  if (*p == 0) {
    *cursor = p;
    return 0;
  }
  std::size_t len = std::strcspn(p, ",");
  // A name longer than JOB_NAME_SIZE - 1 is cut short, but the cursor still moves past the whole
  // item.
  const std::size_t kept = std::min(len, JOB_NAME_SIZE - 1);
  std::memcpy(name, p, kept);
  name[kept] = 0;
  p += len;
  if (*p == ',') ++p;
  *cursor = p;
  return 1;
}

bool job_listed(const char* list, const char* name) {
  // An empty or missing name never matches, and a null list lists nothing.
  if (!list || !name || !*name) return false;
  const std::size_t len = std::strlen(name);
  for (const char* p = list;;) {
    const std::size_t item = std::strcspn(p, ",");
    // The lengths are compared first so a prefix does not match: in "load,fight", "fight" is found
    // and "fig" is not.
    if (item == len && std::memcmp(p, name, len) == 0) return true;
    // The last item has no comma after it; reaching the terminator ends the search.
    if (p[item] == 0) return false;
    p += item + 1;
  }
}

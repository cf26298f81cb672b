// brc-game-runs: the game's own Core over a test kit's synthetic disc, headless, writing the State Hash
// after the boot and after every field with each region's hash beside it. The test command runs it in
// the gcc build and in the clang build and wants the same log from both: game code whose result hangs
// on the order in which a compiler evaluates a call's arguments differs there, even where no test
// asserts the value it changed.
//
//   brc-game-runs <run> <fields> <hash log>   one run ("-" writes the log to standard output)
//   brc-game-runs --list                       the runs, one a line: its name and its course's fields
//
// Exit 0; 1 when the run fails (the host does not open, the Core traps, the run ends in another job
// than its own, the log cannot be written); 64 on a usage error. A run is a row of kRuns: a kit's
// host, the pads' input (a fixed sequence, or the kit's own course), the job the run must be in at
// its end and the fields its course takes to get there, the least a test runs it for. A kit that
// reaches further (a fight) adds its row.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "game/flow/startup_jobs.h"
#include "game/menus/road_kit.h"
#include "game/system/title_kit.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/pad.h"
#include "host/storage/fs.h"
#include "testing/demo_disc/demo_arcade.h"
#include "testing/demo_disc/demo_disc.h"
#include "testing/disc_kit.h"

namespace {

constexpr int kUsage = 64;

// Both pads' input for a field: a new pair of button words every six fields from a fixed sequence,
// so that the pad layer's edges, repeats and shortcuts all see presses.
void sequence(uint32_t field, pad_state pads[2]) {
  uint32_t x = (field / 6 + 1) * 0x9E3779B9u;
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  for (int p = 0; p < 2; ++p) {
    pad_clear(&pads[p]);
    pads[p].buttons = uint16_t(x >> (16 * p));
  }
}

// A kit's host and whatever the kit keeps alive beside it; the pads' input for the next field.
struct run_host {
  virtual ~run_host() = default;
  virtual core_host& host() = 0;
  virtual void input(pad_state pads[2]) = 0;
};
// A kit record with a `core_host host` member; one with an `input(pad_state[2])` of its own plays
// its course's input, any other the fixed sequence.
template <class Kit>
struct kit_host : run_host {
  Kit kit;
  core_host& host() override { return kit.host; }
  void input(pad_state pads[2]) override {
    if constexpr (requires { kit.input(pads); }) kit.input(pads);
    else sequence(kit.host.field, pads);
  }
};

// One run: its kit's host opened over a disc made at `iso` (nullptr with the reason in msg), the job
// the run must be in at its end, and the fields its course takes to reach that job.
struct game_run {
  const char* name;
  const char* what;
  std::unique_ptr<run_host> (*open)(const std::filesystem::path& iso, char* msg, std::size_t msg_size);
  uint32_t end_job;
  uint32_t fields;
};

std::unique_ptr<run_host> open_title(const std::filesystem::path& iso, char* msg, std::size_t msg_size) {
  auto run = std::make_unique<kit_host<title_kit::host_run>>();
  if (run->kit.open(iso, 1, 1, msg, msg_size) != 0) return nullptr;
  return run;
}
template <class Road>
std::unique_ptr<run_host> open_road(const std::filesystem::path& iso, char* msg, std::size_t msg_size) {
  auto run = std::make_unique<kit_host<road_kit::road_host<Road>>>();
  if (run->kit.open(iso, msg, msg_size) != 0) return nullptr;
  return run;
}

// The demo disc as brc runs it (card 1 backed by its save folder), made beside the disc's path, with
// no pad pressed.
struct demo_run : demo_disc::demo_host {
  void input(pad_state pads[2]) {
    pad_clear(&pads[0]);
    pad_clear(&pads[1]);
  }
};
std::unique_ptr<run_host> open_demo(const std::filesystem::path& iso, char* msg, std::size_t msg_size) {
  const std::filesystem::path folder = iso.parent_path() / "demo";
  std::string why;
  if (demo_disc::make(folder, &why) != 0) {
    std::snprintf(msg, msg_size, "%s", why.c_str());
    return nullptr;
  }
  auto run = std::make_unique<kit_host<demo_run>>();
  if (run->kit.open(folder, msg, msg_size) != 0) return nullptr;
  return run;
}

// The demo disc's arcade road as `brc --script testing/demo_disc/arcade.bcs` runs it, made beside the
// disc's path.
std::unique_ptr<run_host> open_arcade(const std::filesystem::path& iso, char* msg, std::size_t msg_size) {
  const std::filesystem::path folder = iso.parent_path() / "demo";
  std::string why;
  if (demo_disc::make(folder, &why) != 0) {
    std::snprintf(msg, msg_size, "%s", why.c_str());
    return nullptr;
  }
  auto run = std::make_unique<kit_host<demo_disc::arcade_host>>();
  if (run->kit.open(folder, msg, msg_size) != 0) return nullptr;
  return run;
}

const game_run kRuns[] = {
    {"title", "the boot through the start-up jobs and the first title into the opening (idle), both cards formatted and empty",
     open_title, 4, 40},
    {"title-road", "the title road: the title, V S by pad, the character select, both sides deciding, the fight",
     open_road<road_kit::title_road>, 32, 600},
    {"opening", "the opening road: the title's attract turn, the opening film whole, the title again",
     open_road<road_kit::opening_road>, 8, 2800},
    {"vs-road", "the VS road: the title, a versus fight planted, the VS screen whole, the fight",
     open_road<road_kit::vs_road>, 32, 405},
    {"demo-boot", "the demo disc: the boot with the auto-load of card 1's system save, the first title into the opening film",
     open_demo, 5, 212},
    {"arcade-road", "the demo disc's arcade road by its script: the title, the select, the profile, the stage display, the VS screen, the first fight won by pad 1's punches, into the winner's screen",
     open_arcade, 42, 3161},
};

// "f<field> <State Hash>" and then each region's name and hash.
void log_line(FILE* out, core_host* host) {
  const uint64_t all = core_hash(host);
  uint64_t region[CORE_REGIONS];
  core_region_hashes(host, region);
  std::fprintf(out, "f%06u %016" PRIx64, host->field, all);
  for (int r = 0; r < CORE_REGIONS; ++r)
    std::fprintf(out, " %s %016" PRIx64, host->state->regions[r].name, region[r]);
  std::fputc('\n', out);
}

int usage(const char* why) {
  std::fprintf(stderr, "brc-game-runs: %s\nusage: brc-game-runs <run> <fields> <hash log> | --list\nruns:\n", why);
  for (const game_run& r : kRuns) std::fprintf(stderr, "  %-10s %s (%u fields)\n", r.name, r.what, r.fields);
  return kUsage;
}

int fail(const char* what) {
  std::fprintf(stderr, "brc-game-runs: %s\n", what);
  return 1;
}

int play(const game_run& run, uint32_t fields, const char* log_path) {
  brc_test::temp_dir tmp;
  char msg[512] = "";
  std::unique_ptr<run_host> kit = run.open(tmp.file("disc.iso"), msg, sizeof msg);
  if (!kit) return fail(msg);
  core_host* host = &kit->host();
  const bool to_stdout = std::strcmp(log_path, "-") == 0;
  FILE* out = to_stdout ? stdout : fs_open(log_path, "wb");
  if (!out) return fail((std::string("cannot write ") + log_path + ": " + fs_reason(errno)).c_str());
  int code = 0;
  if (core_host_boot(host, msg, sizeof msg) != 0) {
    code = fail(msg);
  } else {
    log_line(out, host);
    for (uint32_t f = 0; f < fields && code == 0; ++f) {
      kit->input(host->pads);
      if (core_host_field(host, msg, sizeof msg) != 0) code = fail(msg);
      else log_line(out, host);
    }
  }
  if (code == 0 && core_host_job_mode(host) != run.end_job) {
    std::snprintf(msg, sizeof msg, "the %s run is in job %u after %u fields, not in job %u", run.name,
                  core_host_job_mode(host), fields, run.end_job);
    code = fail(msg);
  }
  const bool written = !std::ferror(out) && (to_stdout ? std::fflush(out) == 0 : std::fclose(out) == 0);
  if (!written && code == 0) code = fail((std::string("cannot write ") + log_path + ": " + fs_reason(errno)).c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const game_run& r : kRuns) std::printf("%s %u\n", r.name, r.fields);
    return 0;
  }
  if (argc != 4) return usage("a run, a number of fields and a hash log are needed");
  const game_run* run = nullptr;
  for (const game_run& r : kRuns)
    if (std::strcmp(r.name, argv[1]) == 0) run = &r;
  if (!run) return usage((std::string("no run is called '") + argv[1] + "'").c_str());
  char* end = nullptr;
  errno = 0;
  const unsigned long fields = std::strtoul(argv[2], &end, 10);
  if (argv[2][0] < '0' || argv[2][0] > '9' || *end != '\0' || errno != 0 || fields > 1000000)
    return usage((std::string("the number of fields must be 0 to 1000000, not '") + argv[2] + "'").c_str());
  return play(*run, uint32_t(fields), argv[3]);
}

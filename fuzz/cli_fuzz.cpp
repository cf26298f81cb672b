// The command line: the input is the argument list, the arguments separated by NUL bytes. What is
// accepted must keep every limit the run relies on, and what is refused must say how.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "host/app/cli.h"

namespace {

// The content unlocks' parser is not linked into this target; two words stand in for it.
int unlock_words(const char* text) {
  if (std::strcmp(text, "all") == 0) return 15;
  return std::strcmp(text, "none") == 0 ? 0 : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string vblank_path = brc_fuzz::temp_path("vblank.csv");
  std::vector<std::string> args{"brc"};
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      arg += char(data[i]);
      continue;
    }
    args.push_back(arg);
    arg.clear();
  }
  if (!arg.empty()) args.push_back(arg);
  // The pacing log is opened while the options are read: only ever in the process's own folder.
  for (std::size_t i = 1; i + 1 < args.size(); ++i)
    if (args[i] == "--vblank-log") args[i + 1] = vblank_path;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());

  run_settings s;
  const cli_result r = cli_parse(int(argv.size()), argv.data(), &s, unlock_words, 1000);
  if (r.exit_code != CLI_RUN) {
    // Every refusal names its reason; a usage error shows the usage after it.
    const bool says_why = r.message[0] != 0 && r.usage == (r.exit_code == RUN_EXIT_USAGE);
    if (s.vblank_log || !says_why || (r.exit_code != RUN_EXIT_USAGE && r.exit_code != RUN_EXIT_ERROR))
      __builtin_trap();
    return 0;
  }
  // frames_in_flight 0 is the GPU device's own default.
  const bool limits = s.scale >= 1 && s.scale <= 8 && s.frames_in_flight <= 3 &&
                      s.dump_count <= RUN_MAX_DUMPS && s.extension_count <= RUN_MAX_EXTENSIONS &&
                      s.card_kinds[0] >= 0 && s.card_kinds[0] <= 2 && (s.card_kinds[1] == 0 || s.card_kinds[1] == 1);
  const bool rules = !(s.no_log && s.log) && !(s.disc && s.data_dir) && (!s.dump_count || (s.dump_dir && s.render)) &&
                     (!s.gs_dump || s.gs_dump_first < s.gs_dump_end) && int(s.mash) + int(s.script != nullptr) <= 1 &&
                     (!s.first_run || (!s.trace && !s.gs_recording && !s.disc && s.render));
  if (!limits || !rules || r.message[0] || r.usage) __builtin_trap();

  char name[JOB_NAME_SIZE];
  // Every --until name short enough not to be cut is a whole item of its list.
  for (const char* cursor = s.until; until_next(&cursor, name);)
    if (std::strlen(name) < JOB_NAME_SIZE - 1 && !job_listed(s.until, name)) __builtin_trap();
  run_settings_close(&s);
  return 0;
}

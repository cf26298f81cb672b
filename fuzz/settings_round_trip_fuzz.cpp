// brc.cfg read, saved and read again: the input is the settings file. It is loaded as at start-up and
// saved as the program saves it after a change; the saved file, loaded again, must hold the same
// value under every key the first load held, and no other key, and saving it again must write the
// same bytes. A difference stops the run.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_util.h"
#include "host/app/settings.h"

namespace {

// Every key a line of the text could have set: what stands before its first '=', with the blanks
// around it taken off (a superset of the keys the store holds: comments are not cut here).
std::set<std::string> candidate_keys(std::string_view text) {
  std::set<std::string> keys;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) key.remove_prefix(1);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    // The key up to a NUL, as the store's C strings are looked up.
    keys.emplace(key.substr(0, key.find('\0')));
  }
  return keys;
}

// Stops the run with what went wrong, for whoever replays the input.
[[noreturn]] void fault(const char* what, const std::string& key = "") {
  std::fprintf(stderr, "settings round trip: %s %s\n", what, key.c_str());
  __builtin_trap();
}

std::string read_back(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    std::fclose(f);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("brc.cfg");
  brc_fuzz::write_file(path, data, size);
  config* first = config_load(path.c_str(), nullptr);
  if (!first) return 0;
  if (config_save(first) != 0) fault("the settings were not saved");
  const std::string saved = read_back(path);
  config* second = config_load(path.c_str(), nullptr);
  if (!second) fault("the saved settings do not load");

  // Every key of the input's lines and of the saved file's: the same value, or absent from both.
  std::set<std::string> keys = candidate_keys({reinterpret_cast<const char*>(data), size});
  keys.merge(candidate_keys(saved));
  for (const std::string& key : keys) {
    const char* a = config_get(first, key.c_str());
    const char* b = config_get(second, key.c_str());
    if ((a == nullptr) != (b == nullptr) || (a && std::string_view(a) != b)) fault("a value reads back otherwise:", key);
  }
  if (config_save(second) != 0 || read_back(path) != saved) fault("saving the settings read back writes other bytes");
  config_free(second);
  config_free(first);
  return 0;
}

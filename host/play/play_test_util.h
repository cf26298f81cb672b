// What the play tests read back from the Core log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace brc_test {

// The log's lines that begin with the prefix, without their field prefix ("f000012 ").
inline std::vector<std::string> log_lines(const std::string& log, const std::string& prefix = "") {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    line = line.substr(line.find(' ') + 1);
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

// The line an unlock logs for a changed u8 or u32 variable.
inline std::string unlock_change(const std::string& name, uint32_t addr, uint32_t old, uint32_t now) {
  char line[160];
  std::snprintf(line, sizeof line, "unlock: %s @%08x %u -> %u", name.c_str(), addr, old, now);
  return line;
}

}  // namespace brc_test

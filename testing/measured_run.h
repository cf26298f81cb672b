// Runs a program as a child process and reports, besides its exit code and output, the most memory
// it held (its own peak resident size, from the system's account of the child) and, on request,
// with a cap on the size of every file it writes: the system then refuses its writes as a full disk
// would, through the real write calls, wherever the program writes (the output goes through pipes,
// which the cap does not touch).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace brc_test {

struct measured_options {
  std::filesystem::path folder;                              // the working folder; empty: this one
  std::vector<std::pair<std::string, std::string>> env;      // set in the child
  uint64_t file_cap = UINT64_MAX;                            // the most bytes any file may grow to
  double timeout_s = 60;                                     // then the child is killed (exit 128 + 9)
};

struct measured_result {
  int code = -1;       // the exit status; 128 + signal number when killed by a signal
  std::string out;     // standard output
  std::string err;     // standard error
  uint64_t peak = 0;   // the child's peak resident size in bytes
  bool timed_out = false;
};

// argv[0] is the program's path.
measured_result run_measured(const std::vector<std::string>& argv, const measured_options& options = {});

}  // namespace brc_test

// Records the SDK calls a Core function makes through a host, in order, with their argument words,
// at the imports' hand-over to a trace (host/core/imports_common.h), before any trace answers.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/core_host.h"

namespace brc_test {

struct import_call {
  uint32_t id;  // the import's number in the trace format
  uint32_t result;
  std::vector<uint32_t> args;
  bool operator==(const import_call&) const = default;
};

class import_recorder {
 public:
  explicit import_recorder(core_host* host);
  ~import_recorder();
  import_recorder(const import_recorder&) = delete;
  import_recorder& operator=(const import_recorder&) = delete;

  std::vector<import_call> calls;

 private:
  core_host* host_;
  core_import_observer saved_;
};

}  // namespace brc_test

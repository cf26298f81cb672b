// Records the SDK calls a Core function makes through a host, in order, with their argument words,
// at the imports' hand-over to a trace (host/core/imports_common.h), before any trace answers.
#pragma once

#include <cstdint>
#include <functional>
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

  // From now on the recorder answers every call the way an attached trace does: the host's imports
  // do no card or guest-memory work of their own (only sceMcSync hands out what was parked), and
  // `answer` gives the game's result for each call (with the host's in call.result), writing into
  // guest memory whatever the console would have written. For states the host never reports.
  using answer_fn = std::function<uint32_t(const import_call& call)>;
  void answer_with(answer_fn answer);

  std::vector<import_call> calls;

 private:
  core_host* host_;
  core_import_observer saved_;
  lockstep_trace* saved_trace_;
  core_trace_answer saved_answer_;
  answer_fn answer_;
};

}  // namespace brc_test

#include "testing/import_recorder.h"

#include <unordered_map>

namespace brc_test {

namespace {
// The answer callback names only the host: which recorder listens to which host (tests only).
std::unordered_map<core_host*, import_recorder*>& recorders() {
  static std::unordered_map<core_host*, import_recorder*> map;
  return map;
}
}  // namespace

import_recorder::import_recorder(core_host* host)
    : host_(host), saved_(host->observe_import), saved_trace_(host->trace), saved_answer_(host->trace_answer) {
  recorders()[host] = this;
  host->observe_import = [](core_host* h, uint32_t id, uint32_t result, const uint32_t* args, uint32_t count) {
    recorders().at(h)->calls.push_back({id, result, std::vector<uint32_t>(args, args + count)});
  };
}

void import_recorder::answer_with(answer_fn answer) {
  answer_ = std::move(answer);
  // The imports only test the trace pointer; nothing reads through it while this answers.
  host_->trace = reinterpret_cast<lockstep_trace*>(this);
  host_->trace_answer = [](core_host* h, uint32_t id, uint32_t result, const uint32_t* args, uint32_t count) {
    return recorders().at(h)->answer_(import_call{id, result, std::vector<uint32_t>(args, args + count)});
  };
}

import_recorder::~import_recorder() {
  host_->observe_import = saved_;
  host_->trace = saved_trace_;
  host_->trace_answer = saved_answer_;
  recorders().erase(host_);
}

}  // namespace brc_test

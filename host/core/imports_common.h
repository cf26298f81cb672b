// What every import does after its own work and its log line: hand the call to an attached lockstep
// trace, which answers with the PS2's recorded result (writing the PS2's outputs into guest memory)
// or leaves the host's result as it is. A test's observer sees every call first.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "host/core/core_host.h"

inline uint32_t import_answer(core_host* host, uint32_t id, uint32_t result, std::initializer_list<uint32_t> args) {
  if (host->observe_import) host->observe_import(host, id, result, args.begin(), uint32_t(args.size()));
  if (host->trace && host->trace_answer)
    return host->trace_answer(host, id, result, args.begin(), uint32_t(args.size()));
  return result;
}

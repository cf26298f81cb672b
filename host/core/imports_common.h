// How every import ends, after its own work: its line in the Core log, then the call handed to an
// attached lockstep trace, which answers with the PS2's recorded result (writing the PS2's outputs
// into guest memory) or leaves the host's result as it is. A test's observer sees every call
// first.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <initializer_list>

#include "game/runtime/imports.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"

// Logs the line, then returns the answer for the game: the trace's, else `result`. An import
// without a result drops it. The line's arguments are read before the trace writes anything.
[[gnu::format(printf, 5, 6)]] inline uint32_t import_done(core_host* host, core_import_id id, uint32_t result,
                                                          std::initializer_list<uint32_t> args, const char* fmt,
                                                          ...) {
  std::va_list ap;
  va_start(ap, fmt);
  shim_vlog(host, fmt, ap);
  va_end(ap);
  if (host->observe_import) host->observe_import(host, id, result, args.begin(), uint32_t(args.size()));
  if (host->trace && host->trace_answer)
    return host->trace_answer(host, id, result, args.begin(), uint32_t(args.size()));
  return result;
}

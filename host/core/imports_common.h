// How every import begins and ends. It first takes its host, trapping when the Core has none; after
// its own work comes its line in the Core log, then the call handed to an attached lockstep trace,
// which answers with the PS2's recorded result (writing the PS2's outputs into guest memory) or
// leaves the host's result as it is. A test's observer sees every call first.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <initializer_list>

#include "game/runtime/imports.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"

// The host behind an import's env. A Core made without a host (a plain test Core over fresh guest
// memory) has no env: its call of an import traps with a line naming the import, where reading the
// host through it would crash the program.
inline core_host* import_host(w2c_env* env, core_import_id id) {
  core_host* host = env ? core_host_of(env) : nullptr;
  if (!host) [[unlikely]]
    core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "%s needs a host: this Core has none", brc_imports[id - 1].name);
  return host;
}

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

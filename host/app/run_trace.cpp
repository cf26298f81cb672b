#include "host/app/run_trace.h"

#include <cstdio>
#include <cstring>

#include "host/app/run.h"
#include "host/app/run_text.h"
#include "host/core/core_host.h"
#include "host/play/trace.h"

namespace {

// The comparison of the trace field just run. A mismatch is counted, the first one shown when
// `shown` (the boot's counts silently); a trace that cannot go on (its calls diverged) ends the run
// after saying why.
void compare(run_state* r, bool shown) {
  ++r->trace_fields_run;
  if (trace_field_end(r->trace) == 0) return;
  if (shown && r->trace_mismatches == 0)
    std::fprintf(stderr, "brc: %s: the State Hash differs from the PS2's from field %u\n", r->rs.trace, r->host->field);
  ++r->trace_mismatches;
  if (trace_resume(r->trace) != 0) {
    std::fprintf(stderr, "brc: %s: %s\n", r->rs.trace, r->trace->divergence);
    r->result = RUN_EXIT_ERROR;
  }
}

}  // namespace

int run_trace_open(run_state* r) {
  run_settings& rs = r->rs;
  if (!rs.trace) return CLI_RUN;
  char msg[512];
  r->trace = trace_open(rs.trace, msg, sizeof msg);
  if (!r->trace) {
    std::fprintf(stderr, "brc: %s\n", msg);
    return RUN_EXIT_ERROR;
  }
  const lockstep_trace_header& header = trace_header(r->trace);
  if (header.release != BRC_RELEASE_VALUE ||
      std::memcmp(header.boot_sha256, r->host->elf_sha256, sizeof header.boot_sha256) != 0) {
    std::fprintf(stderr, "brc: %s is not a trace of this build's disc (%s)\n", rs.trace, BRC_RELEASE_ID);
    trace_free(r->trace);
    r->trace = nullptr;
    return RUN_EXIT_ERROR;
  }
  // The boot is the trace's field 0: the fields after it are the trace's others. A trace of the boot
  // alone (or of nothing) leaves no field to run.
  const uint32_t fields = trace_fields(r->trace);
  if (fields <= 1)
    r->quit = true;
  else if (rs.field_limit == 0 || rs.field_limit > fields - 1)
    rs.field_limit = fields - 1;
  trace_begin(r->trace, r->host);
  trace_keep_going(r->trace);
  return CLI_RUN;
}

void run_trace_boot_begin(run_state* r) {
  if (r->trace) trace_field_begin(r->trace, 0);
}

void run_trace_boot_end(run_state* r) {
  if (r->trace) compare(r, false);
}

int run_trace_field(run_state* r, char* msg, std::size_t msg_size) {
  trace_field_begin(r->trace, r->host->field + 1);
  return core_host_field(r->host, msg, msg_size);
}

void run_trace_check(run_state* r) {
  if (r->trace) compare(r, true);
}

void run_trace_end(run_state* r) {
  if (!r->trace) return;
  if (r->booted)
    std::fprintf(stderr, "brc: %s: %u fields, %u with a State Hash other than the PS2's (English text %s)\n",
                 r->rs.trace, r->trace_fields_run, r->trace_mismatches, r->rs.text_en || run_text_english(r) ? "on" : "off");
  trace_free(r->trace);
  r->trace = nullptr;
}

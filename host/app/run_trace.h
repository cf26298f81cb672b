// A lockstep trace in the main program (--trace): every SDK call of the Core is answered from the
// trace and every field, the boot's too, is compared with the PS2's. run.cpp calls these at their
// places in start-up, the per-field loop and the end; each prints its own lines.
#pragma once

#include <cstddef>

struct run_state;

// After the Core host opened: opens the trace, checks that it is one of this build's disc, lowers the
// field limit to its fields and attaches it. CLI_RUN, or RUN_EXIT_ERROR after its line.
int run_trace_open(run_state* r);
// Around the boot: the boot is trace field 0; its mismatch is counted without a line.
void run_trace_boot_begin(run_state* r);
void run_trace_boot_end(run_state* r);
// One field on the Core host itself, so that the trace answers its calls: core_host_field's result.
int run_trace_field(run_state* r, char* msg, std::size_t msg_size);
// After the field: the comparison; the first mismatch prints its line, and a trace that cannot go
// on ends the run with RUN_EXIT_ERROR.
void run_trace_check(run_state* r);
// The end: the summary line, and the trace freed (before the Core host closes).
void run_trace_end(run_state* r);

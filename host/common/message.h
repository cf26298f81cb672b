// How host modules report to the person running the port. Modules never print: the main program and
// the tools do.
// - A failure a user must read: one English sentence in the caller's message buffer, and the function
//   returns its failure (`return msg_fail(msg, size, "...")`). A message has neither the program's
//   prefix ("brc: ") nor a final line break (one that runs over several lines has breaks only between
//   them): the program that prints it adds both.
// - A line to show without failing (a save skipped, a fallback taken, what the display is): handed to
//   the caller's `msg_sink`, which prints it or keeps it. A null sink drops the line. The line comes
//   whole, as it is shown: with its "brc: " where it has one, and with its line break.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats into buf as vsnprintf does (cut to size, always terminated; nothing written when size is 0)
// and returns -1, so a failing function can end with `return msg_fail(msg, size, "...", ...)`.
int msg_fail(char* buf, std::size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int msg_vfail(char* buf, std::size_t size, const char* fmt, std::va_list ap) __attribute__((format(printf, 3, 0)));
// The same for a failure already written as a line to show: the line without its leading "brc: "
// and its final line break.
int msg_fail_line(char* buf, std::size_t size, const char* line);

// Where a module's lines go: `line` receives each one whole, with its own line breaks, and `user`.
struct msg_sink {
  void (*line)(void* user, const char* text) = nullptr;
  void* user = nullptr;
};

// Formats one line (however long) and hands it to the sink; does nothing when sink or sink->line is null.
void msg_note(const msg_sink* sink, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void msg_vnote(const msg_sink* sink, const char* fmt, std::va_list ap) __attribute__((format(printf, 2, 0)));

// The command that started the program, for advice lines that tell the user what to type next: the
// environment's BRC_COMMAND when set and not empty (a script that starts the program names itself
// there, e.g. "bash scripts/run.sh"), else program (the program's own name).
const char* msg_command(const char* program);
// The command that starts the given release's build, for advice that sends the user to the other
// release: the environment's BRC_COMMAND_<id> ("BRC_COMMAND_JP"), which the run script sets for
// both releases, or nullptr when it is not set or empty.
const char* msg_command_of(const char* release_id);

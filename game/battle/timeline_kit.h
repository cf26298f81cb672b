// Timelines for the round flow's tests: a display's timeline written entry by entry, and a recording
// command that logs the entries it runs.
#pragma once

#include <cstdint>
#include <vector>

#include "game/runtime/core.h"

namespace brc_test {
class test_core;
}  // namespace brc_test

namespace battle_kit {

// Timelines for the round flow's tests. kit_timeline writes FightControlEntry records and their -1
// end; the recording command (registered by record_commands at kTimelineCode) appends {entry,
// records} to the guest log at kTimelineLog, whose first word counts the calls, so a test reads which
// entries ran, in which order, with which records.
inline constexpr uint32_t kTimelines = 0x930000;
inline constexpr uint32_t kTimelineLog = 0x938000;
inline constexpr uint32_t kTimelineCode = 0x1F9000;  // clear of the kit actions at kActionCode

// Registers the recording command at kTimelineCode and empties its log; the command's address.
uint32_t record_commands(brc_test::test_core& t);

struct timeline_entry {
  int32_t n = 0;
  uint32_t func = 0;  // a code address: kTimelineCode, core_fn_addr of a command, or 0
  uint32_t a = 0;     // the float operand's bits
  int32_t b = 0;
  uint32_t rect = 0;
  uint16_t first = 0;
  uint16_t end = 0;
};

// Writes the entries at `at` and the -1 entry after them; the table's address.
uint32_t kit_timeline(Core& c, uint32_t at, const std::vector<timeline_entry>& entries);

// The entries the recording command saw, in call order.
std::vector<uint32_t> recorded_entries(const Core& c);

}  // namespace battle_kit

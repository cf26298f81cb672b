// Timelines for the round flow's tests (timeline_kit.h).
#include "game/battle/timeline_kit.h"

#include "game/battle/fight_commands.h"
#include "game/runtime/functions.h"
#include "testing/core_kit.h"

namespace battle_kit {

// The log is a count word followed by one 8-byte pair {entry, records} per call. Call n writes its
// pair at kTimelineLog + 4 + 8n. For example, the third call (n = 2) writes at +20 and +24, then
// stores 3 as the count.
void kit_record_command(Core& c, uint32_t entry, uint32_t records) {
  const uint32_t n = c.ld_u32(kTimelineLog);
  c.st_u32(kTimelineLog + 4 + 8 * n, entry);
  c.st_u32(kTimelineLog + 8 + 8 * n, records);
  c.st_u32(kTimelineLog, n + 1);
}

uint32_t record_commands(brc_test::test_core& t) {
  // The definition is static, so every call registers the same object at kTimelineCode.
  static const core_fn_def kRecorder = CORE_FN_NAMED("kit_record_command", kit_record_command, kTimelineCode);
  t.register_fn(kRecorder);  // the table keeps the definition's address
  // Zeroing the count word empties the log: older pairs stay in memory, but recorded_entries no
  // longer reads them.
  t.c.st_u32(kTimelineLog, 0);
  return kTimelineCode;
}

uint32_t kit_timeline(Core& c, uint32_t at, const std::vector<timeline_entry>& entries) {
  uint32_t e = at;
  for (const timeline_entry& x : entries) {
    c.st(e, FightControlEntry::n, x.n);
    c.st(e, FightControlEntry::func, x.func);
    c.st(e, FightControlEntry::a_word, x.a);
    c.st(e, FightControlEntry::b, x.b);
    c.st(e, FightControlEntry::rect, x.rect);
    c.st(e, FightControlEntry::first, x.first);
    c.st(e, FightControlEntry::end, x.end);
    e += FightControlEntry::bytes;
  }
  // The terminator is a whole zeroed entry with n set to -1, so it carries no leftover fields from
  // earlier writes at that address.
  c.fill(e, 0, FightControlEntry::bytes);
  c.st(e, FightControlEntry::n, -1);
  return at;
}

std::vector<uint32_t> recorded_entries(const Core& c) {
  std::vector<uint32_t> got;
  const uint32_t n = c.ld_u32(kTimelineLog);
  // Only the entry word of each pair is returned; the records word is skipped.
  for (uint32_t i = 0; i < n; ++i) got.push_back(c.ld_u32(kTimelineLog + 4 + 8 * i));
  return got;
}

}  // namespace battle_kit

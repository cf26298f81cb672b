// The replay pages' executable data (replay_kit.h).
#include "game/modes/replay_kit.h"

#include <cstring>
#include <span>
#include <vector>

#include "game/battle/rows/round.h"
#include "game/menus/rows/recording_menu.h"
#include "game/modes/replay.h"
#include "game/modes/rows/replay.h"
#include "game/records/rows/player.h"
#include "game/records/rows/replay.h"
#include "game/system/memory_card.h"
#include "game/system/rows/memory_card.h"
#include "testing/core_kit.h"

namespace replay_kit {

// For example, k = 3 gives the memory system's directory prefix followed by "RP3".
std::string dir_name(uint32_t k) { return std::string(memory_system_dir_name()) + "RP" + std::to_string(k); }
// Labels count from 1: k = 0 gives "REPLAY 1".
std::string label(uint32_t k) { return "REPLAY " + std::to_string(k + 1); }

namespace {

// One address per replay slot, k = 0 to MEMORY_REPLAY_SLOTS - 1, stride bytes apart.
std::vector<uint32_t> pointers(uint32_t base, uint32_t stride) {
  std::vector<uint32_t> out;
  for (uint32_t k = 0; k < MEMORY_REPLAY_SLOTS; ++k) out.push_back(base + stride * k);
  return out;
}
// Each word is stored low byte first, so 0x12345678 becomes 78 56 34 12.
brc_test::bytes word_bytes(const std::vector<uint32_t>& words) {
  brc_test::bytes b;
  for (uint32_t w : words)
    for (uint32_t i = 0; i < 4; ++i) b.push_back(uint8_t(w >> (8 * i)));
  return b;
}
// Names sit 32 bytes apart from the start and labels 16 bytes apart from kLabelTexts - kNameTexts.
// The buffer starts zeroed, so each string ends with a zero as long as it is shorter than its
// stride.
brc_test::bytes strings() {
  brc_test::bytes b(kLabelTexts - kNameTexts + 16 * MEMORY_REPLAY_SLOTS, 0);
  for (uint32_t k = 0; k < MEMORY_REPLAY_SLOTS; ++k) {
    const std::string n = dir_name(k), l = label(k);
    std::memcpy(b.data() + 32 * k, n.c_str(), n.size());
    std::memcpy(b.data() + (kLabelTexts - kNameTexts) + 16 * k, l.c_str(), l.size());
  }
  return b;
}

}  // namespace

// The strings go in at kNameTexts, and the two pointer tables point into them at the same strides
// that strides() used.
void executable(brc_test::boot_image& img) {
  img.data("", kNameTexts, strings());
  img.data("ReplayScanNames", brc_test::row_addr(brc_sym_ReplayScanNames), word_bytes(pointers(kNameTexts, 32)));
  img.data("ReplayLabels", brc_test::row_addr(brc_sym_ReplayLabels), word_bytes(pointers(kLabelTexts, 16)));
  img.symbol("ReplayPageWork", kPageWork, ReplayPageWork::bytes);
}

// Places the page rows, then writes the same strings and pointer tables straight into memory.
void place(brc_test::test_host& t) {
  Core& c = t.h.core;
  t.place(brc_sym_ReplayPageWork, kPageWork);
  for (auto row : {brc_sym_ReplayListLoading, brc_sym_ReplayCursor, brc_sym_ReplaySlot, brc_sym_ReplaySelected,
                   brc_sym_ReplayFileCursor, brc_sym_ReplayOffered, brc_sym_ReplayPresence, brc_sym_ReplayPulse,
                   brc_sym_ReplayPulseCount, brc_sym_ReplayWord, brc_sym_ReplayNextJob, brc_sym_ReplayFromMemory})
    t.place(row);
  for (auto row : {brc_sym_ReplayRecord, brc_sym_EnterFightState, brc_sym_EnterFightStep, brc_sym_StageNumber,
                   brc_sym_ReplayScanNames, brc_sym_ReplayLabels})
    t.place(row);
  t.place(brc_sym_PlayerCharacterId);
  const brc_test::bytes s = strings();
  for (uint32_t i = 0; i < s.size(); ++i) c.st_u8(kNameTexts + i, s[i]);
  const std::vector<uint32_t> names = pointers(kNameTexts, 32), labels = pointers(kLabelTexts, 16);
  for (uint32_t k = 0; k < MEMORY_REPLAY_SLOTS; ++k) {
    c.st_u32(core_addr(c, brc_sym_ReplayScanNames) + 4 * k, names[k]);
    c.st_u32(core_addr(c, brc_sym_ReplayLabels) + 4 * k, labels[k]);
  }
  // This copy runs last, so the module's data wins wherever it overlaps anything written above.
  for (const core_data& d : brc_data_replay_pages) std::memcpy(t.h.mem + d.addr, d.bytes, d.size);
}

}  // namespace replay_kit

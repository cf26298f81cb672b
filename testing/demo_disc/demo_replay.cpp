// The demo disc's replay-mode data (demo_replay.h).
#include "testing/demo_disc/demo_replay.h"

#include <stdexcept>
#include <string>

#include "game/modes/replay_kit.h"
#include "game/modes/rows/replay.h"
#include "game/system/memory_card.h"
#include "game/system/rows/memory_card.h"
#include "host/common/le.h"
#include "testing/core_kit.h"

namespace demo_disc {

namespace {

// Every row either release places lies clear of the block.
void check_block() {
  for (const brc_test::row_both& row : brc_test::rows_both())
    for (const uint32_t a : {row.kr, row.jp})
      if (a != CORE_ADDR_UNBOUND && a < kReplayDataEnd && a + row.size > kReplayDataAt)
        throw std::runtime_error(std::string("demo_disc: the row ") + row.name + " lies in the replay data's block");
}

}  // namespace

void replay(screen_kit::screen_disc& d) {
  d.extend_executable([](brc_test::boot_image& img) {
    check_block();
    // Names 32 bytes apart, then labels 16 bytes apart; the tables point into them by replay number.
    constexpr uint32_t kNames = kReplayDataAt, kLabels = kNames + 32 * MEMORY_REPLAY_SLOTS;
    constexpr uint32_t kSize = kLabels + 16 * MEMORY_REPLAY_SLOTS - kReplayDataAt;
    static_assert(kReplayDataAt + kSize <= kReplayDataEnd);
    brc_test::bytes strings(kSize, 0), names(4 * MEMORY_REPLAY_SLOTS, 0), labels(4 * MEMORY_REPLAY_SLOTS, 0);
    brc_test::bytes icon_sys(MEMORY_ICON_SYS_BYTES * MEMORY_REPLAY_SLOTS, 0x11);
    const std::string icon = kReplayIconName;
    for (uint32_t k = 0; k < MEMORY_REPLAY_SLOTS; ++k) {
      const std::string n = replay_kit::dir_name(k), l = replay_kit::label(k);
      std::copy(n.begin(), n.end(), strings.begin() + 32 * k);
      std::copy(l.begin(), l.end(), strings.begin() + (kLabels - kReplayDataAt) + 16 * k);
      le_put_u32(&names[4 * k], kNames + 32 * k);
      le_put_u32(&labels[4 * k], kLabels + 16 * k);
      const auto name_at = icon_sys.begin() + MEMORY_ICON_SYS_BYTES * k + MEMORY_ICON_NAME_AT;
      std::fill(name_at, name_at + 64, 0);
      std::copy(icon.begin(), icon.end(), name_at);
    }
    img.data("", kReplayDataAt, strings);
    // Named, so that a release which binds the tables by name finds them.
    img.data("ReplayScanNames", brc_test::row_addr(brc_sym_ReplayScanNames), names);
    img.data("replay_dir_names", brc_test::row_addr(brc_sym_replay_dir_names), names);
    img.data("ReplayLabels", brc_test::row_addr(brc_sym_ReplayLabels), labels);
    img.data("icon_sys_replay", brc_test::row_addr(brc_sym_icon_sys_replay), icon_sys);
  });
}

}  // namespace demo_disc

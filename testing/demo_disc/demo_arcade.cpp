// The demo disc's arcade fight past the stage display (demo_arcade.h).
#include "testing/demo_disc/demo_arcade.h"

#include "game/battle/rows/round_flow.h"
#include "game/modes/modes_kit.h"
#include "host/common/le.h"
#include "testing/core_kit.h"

namespace demo_disc {

void arcade_fight(screen_kit::screen_disc& d) {
  modes_kit::vs_disc(d);
  d.extend_executable([](brc_test::boot_image& img) {
    // The round times the options offer, in counts of the fight's timer, so the round's time runs.
    brc_test::bytes times(4 * std::size(kRoundTimes), 0);
    for (std::size_t k = 0; k < std::size(kRoundTimes); ++k) le_put_u32(&times[4 * k], uint32_t(kRoundTimes[k]));
    img.data("", brc_test::row_addr(brc_sym_TimeLimits), times);
  });
}

}  // namespace demo_disc

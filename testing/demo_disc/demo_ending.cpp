// The demo disc's data for the screens after a fight (demo_ending.h).
#include "testing/demo_disc/demo_ending.h"

#include "game/draw/sprite_arg.h"
#include "game/modes/winner_kit.h"
#include "game/runtime/ee_float.h"
#include "game/menus/rows/quick_continue.h"
#include "game/runtime/symbols.h"
#include "testing/core_kit.h"

namespace demo_disc {

void ending(screen_kit::screen_disc& d) {
  // The winner screen reads the winner's VS file for its common pictures: the arcade's fight data
  // (arcade_fight) puts the VS files on the disc already.
  winner_kit::winner_disc(d);
  // The winner's picture in place of the kit's first record, after the kit's template (the later
  // bytes win).
  d.extend_executable([](brc_test::boot_image& img) {
    const uint32_t record = brc_test::row_addr(brc_sym_WinnerTemplate) + kWinnerPictureRecord * SpriteArg::bytes;
    img.words("", record + SpriteArg::slot.off,
              {uint32_t(kWinnerPictureSlot), ee_fpu_cvt_s_w(kWinnerPictureX).bits, ee_fpu_cvt_s_w(kWinnerPictureY).bits});
  });
}

}  // namespace demo_disc

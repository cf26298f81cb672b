// The demo disc's data for the screens after a fight (demo_ending.h).
#include "testing/demo_disc/demo_ending.h"

#include "game/modes/winner_kit.h"

namespace demo_disc {

void ending(screen_kit::screen_disc& d) {
  // The winner screen reads the winner's VS file for its common pictures: the arcade's fight data
  // (arcade_fight) puts the VS files on the disc already.
  winner_kit::winner_disc(d);
}

}  // namespace demo_disc

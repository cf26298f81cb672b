// Tests only: the winner screen over the modes kit's screens. Its disc holds the winner file (184: a table
// naming one picture list of kSets small pictures for every entry the screen links, so the states'
// slots 0..29 and the winner's and comment pictures are filled) and the modes kit's VS disc (the
// winners' VS files 166 to 183, ChallengerFlag); its executable the six states' symbols and the
// winner screen's tables: the 13 sprite records' template, the 200 bytes of the ten lines, the four
// overlay attributes, an empty sprite script, and the rows neither release gives at the kit's
// places. `fight` plants a decided arcade
// fight by its outcome (the flag word the first state then books).
//
//   class Winner : public winner_kit::winner_test {};
//   TEST_F(Winner, ...) {
//     ASSERT_NO_FATAL_FAILURE(open_winner());
//     fight(winner_kit::outcome::lost);            // the computer won: 0x06
//     start(40);
//     const auto fields = run_until([](const screen_kit::field_record& r) { return r.job == 42; }, 20);
//   }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/modes/modes_kit.h"
#include "testing/screen_kit.h"

namespace winner_kit {

// The places the kit's executable gives the rows neither release gives (clear of the rows, the
// arenas and the other kits' data).
inline constexpr uint32_t kWork = 0x1CC0000;
inline constexpr uint32_t kDial = 0x1CC0100;
inline constexpr uint32_t kLinesInit = 0x1CC1000;
inline constexpr uint32_t kRestartCount = 0x1CC1100;
inline constexpr uint32_t kChallenger = modes_kit::kChallenger;  // the modes kit gives it
// The six states' code addresses in the executable's symbol table (state k at kStateCode + 16 k).
inline constexpr uint32_t kStateCode = 0x1F9000;
inline constexpr const char* kStateNames[] = {"WinnerMainFirst",    "WinnerMainWin",      "WinnerMainSkipWinner",
                                              "WinnerMainContinue", "WinnerMainGameOver", "WinnerMainSkip"};

inline constexpr uint32_t kSets = 30;           // the winner file's pictures: slots 0..29
inline constexpr uint32_t kTemplateSlot = 20;   // sprite record i shows slot 20 + i % 10
inline constexpr uint16_t kAttributes[4] = {0x10, 0x40, 0x80, 0xC0};  // the overlay's four attributes

// The ten lines' initial records: half-lengths (100, 0), centre x 320 (line 6 at 864 and line 7 at
// -220, so that their slides end at 566 and 308), y 40 i (line 8 at 616, line 9 at -240), alpha 0.
struct line_init {
  int32_t half_x, half_y, x, y, alpha;  // whole numbers, stored as singles
};
line_init initial_line(uint32_t i);
// The template's record i: slot 20 + i % 10 at (320, 240) (record 9 at y 960), depth 5, scale 1,
// the whole picture, alpha 1, anchored at its centre.
struct sprite_init {
  int32_t slot;
  int32_t x, y;  // stored as singles
};
sprite_init initial_sprite(uint32_t i);

// The disc the winner screen reads: the winner file, and in the executable the template, the lines'
// initial bytes, the four attributes, the empty sprite script and the rows neither release gives at
// the places above (a disc without the states' own symbols, whose addresses the executable's maker
// gives: the demo disc's).
void winner_disc(screen_kit::screen_disc& d);

enum class outcome {
  won,      // the human side 0 beat the computer, the arcade goes on: 0x01
  cleared,  // the same on the tenth stage: 0x20
  lost,     // the computer (side 1) beat the human: 0x06
  drawn,    // both fighters knocked out together: 0x0C
};

class winner_test : public modes_kit::modes_test {
 protected:
  // The winner file and the executable's tables, then the modes kit's boot to the title (with its
  // VS disc); the neighbours' stand-ins installed.
  void open_winner();
  // A decided arcade fight of character 3 (side 0, human) against character 7 (side 1, the
  // computer) by its outcome, in the mode word given (arcade side 0 by default).
  void fight(outcome o, uint32_t mode = 1);
  // open_winner, the fight, the auto-save setting off, and jobs 40 and 41 run to the hand-over to
  // job 42 (the driver's first field is the test's next).
  void open_fight(outcome o, uint32_t mode = 1);
  // Job 40 and 41's fields, up to the one that hands over to job 42 (whose driver runs from the next).
  std::vector<screen_kit::field_record> to_main(uint32_t limit = 40);

  int32_t flag();                   // WinnerFlag
  int32_t n();                      // the presentation's frame counter
  uint32_t sprite(uint32_t i);      // the sprite block's record i
  uint32_t line(uint32_t i);        // the line block's record i

};

}  // namespace winner_kit

// The data of the game modes' tables that the executable holds (the move list's, the sound test's)
// and the modes' hand-overs, grouped by the header that declares them, for the tests of the modes and
// of the menus that reach them; and the modes' screens' fixture over the screens' kit (`modes_test`):
// the VS files, the VS screen's sound file and name offsets, and the rows neither release gives at
// the kit's places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/runtime/core.h"
#include "game/runtime/record.h"
#include "game/modes/rows/sound_test_rows.h"
#include "testing/core_kit.h"
#include "testing/screen_kit.h"

namespace modes_kit {

// ---- game/modes/move_list_page.h ----------------------------------------------------------------
// The move list's data as the executable holds it, for the real page drawer: every character's move
// block and the hidden variant's at `moves` (32-byte rows the test writes: byte 0 the frame kind,
// then the codes up to a 255), the block table pointing there, the page's y base `base_y` for every
// character in a table placed at `bases`, and the drawer's own texts and frame colours.
void move_list_blocks(brc_test::test_core& t, uint32_t moves, uint32_t bases, int32_t base_y);

// ---- game/modes/sound_test_rows.h ---------------------------------------------------------------
// The sound test's data as the executable holds it: the option record's music list (36 entries: the
// game's music numbers and captions, the titles "NN-TRACK NN" with "XX" for the last two, written
// from `texts`), the five volume steps 0, 32, 64, 96, 127 in a table placed at `tables`, the used
// words placed after it, and the page rows' own tables and texts. `t` places the rows on `c` (a
// test_core or a test host).
void sound_test_tables(Core& c, uint32_t texts, uint32_t tables);
template <class Kit>
void sound_test_data(Kit& t, Core& c, uint32_t texts, uint32_t tables) {
  t.place(brc_sym_SoundTestVolumes, tables);
  t.place(brc_sym_SoundTestUsed, tables + 32);
  sound_test_tables(c, texts, tables);
}
inline constexpr int32_t kSoundTestVolumes[5] = {0, 32, 64, 96, 127};
inline constexpr int32_t kSoundTestMusic[36] = {1,  16, 2,  18, 3,  5,  17, 6,  19, 10, 7,  4,  8,  9,  11, 12, 13, 15,
                                                14, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};

// ---- game/modes/select_parts.h ------------------------------------------------------------------

// A hand-over by the mode word: the next job and whether it chooses the stage.
struct select_exit {
  uint32_t mode;
  int32_t job;
  bool stage;  // the exit chooses the fight's stage (StageNumber written)
};
// A stage number no choice makes: a test writes it before an exit and sees whether one was made.
inline constexpr int32_t kStageUnchosen = -7;
// Training and replay mode through the stage to the fight, survival to `survival_job` and then its
// set-up (which chooses the opponent's home stage), story to job 49, the arcade where VsCpuCtrl sends
// it (`arcade_job`, choosing the stage on the way when `arcade_stage`: the short cut's way to the
// fight).
std::vector<select_exit> select_exits(int32_t survival_job, int32_t arcade_job, bool arcade_stage = false);

// ---- game/modes/training.h ----------------------------------------------------------------------
inline constexpr uint32_t kTrainingRecord = 0x1C20000;  // a training record's place for the tests

// ---- The modes' screens --------------------------------------------------------------------------

// The places the kit's executable gives the rows neither release gives (clear of the rows, the
// arenas and the other kits' data).
inline constexpr uint32_t kVsWork = 0x1CC2000;
inline constexpr uint32_t kNameOffsets = 0x1CC2200;
inline constexpr uint32_t kChallenger = 0x1CC1110;
// The right name picture's x offset the executable gives character id k.
inline constexpr int32_t name_offset(uint32_t id) { return int32_t(3 * id + 1); }
// The VS common file's shared sets (slots 0..3) and each character's three (its portrait, name and
// strip), all of 4 x 4 texels; each character's own VS file holds one set.
inline constexpr uint32_t kVsCommonSets = 4;
inline constexpr uint32_t kVsCharacterSets = 3;
inline constexpr uint32_t kVsListAt = 0x100;  // the common file's first list, after its table
// Where character id k's list (0: the shared sets) starts in the common file.
uint32_t vs_list_offset(uint32_t id);
// Where set k of a list lies within it.
inline uint32_t vs_set_offset(uint32_t sets, uint32_t k) { return screen_kit::set_offset(sets, k, 2, 2); }

// The disc a run through the VS screen needs: the common VS file (165), one VS file per character
// (166 to 183), the screen's sound file (26), and in the executable the name offsets and the
// symbols of VsScreenWork, VsNameOffsets and ChallengerFlag at the places above.
void vs_disc(screen_kit::screen_disc& d);

// A screens' test with the VS disc; `open_modes` boots it to the title.
class modes_test : public screen_kit::screen_test {
 protected:
  void open_modes(int card1 = 1, int card2 = 1) {
    vs_disc(disc());
    ASSERT_NO_FATAL_FAILURE(open_screen(card1, card2));
  }
};

}  // namespace modes_kit

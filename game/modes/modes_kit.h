// The fakes of the game modes' functions not built yet (game/modes), for the tests of the code that
// calls them, the menus' above all: each written from what its function is documented to leave and
// grouped by the header that declares it, with the sets a screen needs (`fake_select_parts`,
// `fake_title_calls`). The issue that builds a mode deletes the fakes of the
// functions it builds here (a fake for a built function fails its test).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/runtime/core.h"
#include "game/runtime/record.h"
#include "game/modes/rows/sound_test_rows.h"
#include "testing/core_kit.h"

namespace modes_kit {

// ---- game/modes/key_config.h --------------------------------------------------------------------
// set_default as its line says: on row 11 with Circle or R2 newly pressed on the side's pad, sound 57
// and the side's defaults; outside the options into its fighter too. Each call is logged as
// "set_default(side, row)" where a log is given.
void fake_set_default(Core& core, std::vector<std::string>* log = nullptr);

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
// sc's per-side decide-button hold counters (s8) and the extra-colour bits they earn.
inline constexpr field_array<int8_t, 2> kSelectHold{0x1A};
inline constexpr uint32_t kSelectButtons[5] = {0x20, 0x40, 0x80, 0x10, 0x800};  // Circle .. Start: colours 0..4

// disp_hande without its drawing: R1 newly pressed without L1 on the side's pad lowers the side's
// handicap (sel_hande, below 1 back to 8, sound 55) and copies it into g_info. Each call is logged
// into `calls` as "disp_hande(side, screen)".
void fake_disp_hande(Core& c, std::vector<std::string>& calls);

// select_push_chk: per side with a character word, while its counter is neither -1 nor past 14, any
// decide button held on its pad counts it up (past 14 with two or more held, the side's bit in sc
// +0x1F); none held makes a counted one -1, else 0. A side without a character: counter 0, bit
// cleared. Logged as "select_push_chk".
void fake_select_push_chk(Core& c, std::vector<std::string>* calls = nullptr);

// change_extra_color: a side whose counter is past 14 with colour 0..4 takes colour + 6 where its
// character's usecol opens it (with g_info +0x94 set, 9 back to 3 and 10 to 4); with its extra bit
// and usecol bit 5, colour 5. Logged as "change_extra_color".
void fake_change_extra_color(Core& c, std::vector<std::string>* calls = nullptr);

// The full select's pictures, drawing nothing: disp_icon counts a decided side's state down to 1 (the
// choice's flash), disp_bust runs the side's bust-up reload first (not for the random box); each
// call is logged as "disp_icon(side)", "disp_tag(side)", "disp_bust(side, x)", "disp_bgtag".
void fake_select_pictures(Core& c, std::vector<std::string>* calls = nullptr);

// The quick select's parts. The list's rows by column: entry i of the left column is row 2i, of the
// right one row 2i + 1; the columns hold (sel_count + 1) / 2 and sel_count / 2 entries.
inline constexpr uint32_t kQuickCursorText = 0x1C80000;  // "1P" and "2P", clear of the rows

// qselect_init: handicaps outside 1..8 become 8 (into the select's words), sprites cleared, fades
// reset, the DC font set up; a side with its entry flag starts chosen on its character and colour,
// else chosen 0 (its character word 0, colour -1) with the cursor on its entry cursor's row; hold
// counters, extra bits 0, stage choice 255. Logged as "qselect_init".
void fake_qselect_init(Core& c, std::vector<std::string>* calls = nullptr);

// qsel_operate: the side's pad (in training and replay mode the idle side's is the other pad); while
// not chosen, Up and Down move over the column (wrapping) and Left and Right switch columns where the
// other has the entry, with the menu repeat and sound 55; in versus disp_hande(side, 1); a decide
// button (Circle 0, Cross 1, Square 2, Triangle 3, Start 4; 5 for the other side's character and
// colour) enters the row's character, clears the pad's pressed word, sound 57; chosen, R1 on its
// own pad cancels (sound 59); L1 takes the row's character as the stage. Logged as
// "qsel_operate(side)".
void fake_qsel_operate(Core& c, std::vector<std::string>* calls = nullptr);

// qsel_disp_cursol: with the side's bit or a training or replay bit in the mode word, "1P" or "2P" in
// DC font 2 (shade 160 once chosen, else 1) at y 112 + 32 row, x 82 or 338 by column; on the other
// side's entry side 1 moves to x 42 or 298 (side 0 in training or replay with side 1 playing).
// Logged as "qsel_disp_cursol(side)".
void fake_qsel_disp_cursol(Core& c, std::vector<std::string>* calls = nullptr);

// chk_selectplayer_quick by the mode word: 1 side 0 chose, 2 side 1 chose; both side bits, versus,
// training or replay both chose; survival the survival record's side chose, story the story side;
// else 0. Logged as "chk_selectplayer_quick".
void fake_chk_selectplayer_quick(Core& c, std::vector<std::string>* calls = nullptr);

// Every select part above on one Core, logging into `calls`.
void fake_select_parts(Core& c, std::vector<std::string>* calls = nullptr);


// A hand-over by the mode word: the next job and the calls it makes (the hold counters' left out).
struct select_exit {
  uint32_t mode;
  int32_t job;
  std::vector<std::string> calls;
  bool stage;  // the exit chooses the fight's stage (StageNumber written)
};
// A stage number no choice makes: a test writes it before an exit and sees whether one was made.
inline constexpr int32_t kStageUnchosen = -7;
// Training and replay mode through the stage to the fight, survival to `survival_job` and then its
// set-up (which chooses the opponent's home stage), story to job 49, the arcade where VsCpuCtrl sends
// it (`arcade_job`, choosing the stage on the way when `arcade_stage`: the short cut's way to the
// fight).
std::vector<select_exit> select_exits(int32_t survival_job, int32_t arcade_job, bool arcade_stage = false);

// ---- game/modes/title.h -------------------------------------------------------------------------
// Every call the title menu's items and the demo fight make into modules not built yet: the modes'
// above and the story's (game/story/story_kit.h).
void fake_title_calls(Core& c, std::vector<std::string>* calls = nullptr);

// The title's choice from the mode word as the title job takes it once a side has started: versus
// or a mode word below 4 is 1, then training 3, survival 4, watch 5, options 6, replay 7, gallery 8,
// story 9; none keeps the choice.
int32_t title_choice(uint32_t mode, int32_t choice);

// The title's three jobs as the title's services describe them, for runs through the title before it
// is built (and the title menu's calls above faked). Job 6 (TitleInit): the work heaps emptied, the
// game information set up, job 7. Job 7 (TitleLoad): the demo flag, choice and idle count cleared,
// the job's step and timer 0, job 8. Job 8 (TitleMain), by step: step 0 clears the menu's call type,
// the credits, the streak and the arcade progress bytes, the idle count, then step 1 in the same
// field; step 1 calls ModeSelect with the call type and stores its answer back, then for side 0
// and side 1 adds 1 to the idle count (choosing the demo when it was above 1,200 before) and, when
// the side's bit is in the mode word and it waits for Start (or options are chosen), starts the
// side (outside replay mode) and takes the choice from the mode word. A choice made: the demo fight
// set up when it is the demo and the title flag 0x8 is clear, then SkipTitle in the same field.
// The title's pictures, fade and its twenty leaving fields are left out: the hand-over comes in the
// field the choice is made.
void fake_title_jobs(Core& c);

// ---- game/modes/training.h ----------------------------------------------------------------------
inline constexpr uint32_t kTrainingRecord = 0x1C20000;  // where the fakes make the training record

// Tranning_init: the training record made once (at kTrainingRecord), its first word the side whose
// bit the mode word has (side 0 first), bytes 4 to 11 cleared, the settings block from userinfo
// (+0x7A s16 into +32, +0x7C..+0x83 into +34..+41). Logged as "Tranning_init".
void fake_Tranning_init(Core& c, std::vector<std::string>* calls = nullptr);

}  // namespace modes_kit

// The fakes of the game modes' functions not built yet (game/modes), for the tests of the code that
// calls them, the menus' above all: each written from what its function is documented to leave and
// grouped by the header that declares it, with the sets a screen needs (`fake_select_parts`,
// `fake_select_exits`, `fake_title_calls`). The issue that builds a mode deletes the fakes of the
// functions it builds here (a fake for a built function fails its test).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/runtime/core.h"
#include "game/runtime/record.h"

namespace modes_kit {

// ---- game/modes/card_slots.h --------------------------------------------------------------------
// The card page's slot menu as the modes' services describe it. vm_disp and disp_freeblock only log
// ("vm_disp", "disp_freeblock"); a field of slot_execute (logged "slot_execute(flag)"): with the
// flag 0 its run state 0. Otherwise by the run state: 0, the slot choice: Up or Down held on either
// pad (Up first, pad 0 first) moves the slot over the two with the menu repeat and sound 55; Cross
// newly pressed on either pad: sound 59 and no slot (-1); Circle: sound 57 and, for a load, the
// layer closed, MemoryLoad(slot), the load's timer -100, run state 2 and its step 0; for a save
// MemAccess_Save(0, slot), the busy flag 1 and run state 1. 1: MemAccess_Save(1, slot) and, once it
// ends, the layer reopened (MemoryOpen), the busy flag 0 and the slot choice again; 2:
// MemAccess_Load(1, slot) and, once it ends, SetLimitStatus, the layer reopened, the busy flag 0
// and the slot choice again.
void fake_card_slots(Core& c, std::vector<std::string>* calls = nullptr);

// ---- game/modes/key_config.h --------------------------------------------------------------------
// set_default as its line says: on row 11 with Circle or R2 newly pressed on the side's pad, sound 57
// and the side's defaults; outside the options into its fighter too. Each call is logged as
// "set_default(side, row)" where a log is given.
void fake_set_default(Core& core, std::vector<std::string>* log = nullptr);

// ---- game/modes/move_list_page.h ----------------------------------------------------------------
// skillref_disp as the move list expects it to draw: for each of the five lines i, the move r = the
// first shown + i: its name, SkillDraw(r, shown side != 0, 128, base_y + 64 i, 1, 64), and its input,
// CommandDraw of the move's command text (its codes + 48 up to the 255) at (96, base_y + 64 i + 32),
// depth 1, alpha 1. The moves are the test's: 32-byte rows at `moves` (byte 0 the frame kind, then the
// codes). Each call is logged as "skillref_disp(chara)".
void fake_skillref_disp(Core& c, uint32_t moves, int32_t base_y, std::vector<std::string>* calls = nullptr);

// ---- game/modes/replay.h ------------------------------------------------------------------------
// The recording menu's services as their lines say, each call logged into `calls` by its name:
// rep_select_mode, Up and Down with the menu repeat (sound 55) over the four items, DATA DELETE
// skipped when neither slot holds a PS2 card (types 3, 4) and REPLAY too unless a finished recording
// is in memory; replay_chk_connect_all, 1 or 2 for slot 1's formatted or unformatted card, else the
// same for slot 2, else 0; disp_replayfile, the list read in one field (the list-loading word back
// to 0: the test fills the presence table as the directory search would) and the offered-file word
// the number of rows; replay_select_file, Up and Down over the rows; rep_id_get, the directory of
// the row (0 past the last); replay_init, both sides' bytes 0xFF, both character words 0 with
// InitGameinfo_ByGameOver for each, the stage 0; get_replay_info, the frame count 0, both sides'
// characters, palettes and voices from the header with their entry bytes set, and the stage.
void fake_recording_services(Core& c, std::vector<std::string>& calls);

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

// get_select_color(id): c = Random() & 15 drawn until c is at most 10, unlocked in the id's usecol word
// and, for 9 and 10, a second Random() has bit 0 set. Logged as "get_select_color(id)".
void fake_get_select_color(Core& c, std::vector<std::string>* calls = nullptr);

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

// The select screens' way out into survival (the others run as built): InitSurvivalBattle logged with
// the job it finds ("InitSurvivalBattle in job 21").
void fake_select_exits(Core& c, std::vector<std::string>& calls);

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
// set-up, story to job 49, the arcade where VsCpuCtrl sends it (`arcade_job`, choosing the stage on
// the way when `arcade_stage`: the short cut's way to the fight).
std::vector<select_exit> select_exits(int32_t survival_job, int32_t arcade_job, bool arcade_stage = false);

// ---- game/modes/survival.h ----------------------------------------------------------------------
inline constexpr uint32_t kSurvivalRecord = 0x1C24000;  // where the fakes make the survival record

// init_survival(side): the run's record made once (at kSurvivalRecord) and emptied, its side, level 1.
// Logged as "init_survival(side)".
void fake_init_survival(Core& c, std::vector<std::string>* calls = nullptr);

// InitSurvivalBattle: the next survival fight's stage entry marked shown (SetVsFlag); answers 0, the
// run goes on. Logged as "InitSurvivalBattle".
void fake_InitSurvivalBattle(Core& c, std::vector<std::string>* calls = nullptr);

// ---- game/modes/title.h -------------------------------------------------------------------------
// Every call the title menu's items and the demo fight make into modules not built yet: the modes'
// above and the story's (game/story/story_kit.h).
void fake_title_calls(Core& c, std::vector<std::string>* calls = nullptr);

// ---- game/modes/training.h ----------------------------------------------------------------------
inline constexpr uint32_t kTrainingRecord = 0x1C20000;  // where the fakes make the training record

// Tranning_init: the training record made once (at kTrainingRecord), its first word the side whose
// bit the mode word has (side 0 first), bytes 4 to 11 cleared, the settings block from userinfo
// (+0x7A s16 into +32, +0x7C..+0x83 into +34..+41). Logged as "Tranning_init".
void fake_Tranning_init(Core& c, std::vector<std::string>* calls = nullptr);

// ---- game/modes/winner.h ------------------------------------------------------------------------
// operate_quickconti(countdown, cursor) on any Core: Up or Down held (pad 0 first, each with its own
// repeat counter in sc: the first field, then every fourth from the 21st) moves the cursor over the
// two items, wrapping, with the cursor sound; neither held clears both counters; in story mode the
// cursor stays and both counters are cleared. Cross newly pressed on either pad cuts a countdown
// below 960 to its whole seconds (a multiple of 120).
void fake_operate_quickconti(Core& c);

}  // namespace modes_kit

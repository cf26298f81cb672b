// The fakes of the game modes' functions not built yet (game/modes), for the tests of the code that
// calls them, the menus' above all: each written from what its function is documented to leave and
// grouped by the header that declares it, with the sets a screen needs
// (`fake_select_exits`, `fake_title_calls`). The issue that builds a mode deletes the fakes of the
// functions it builds here (a fake for a built function fails its test).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/runtime/core.h"
#include "game/runtime/record.h"

namespace modes_kit {

// ---- game/modes/arcade_flow.h -------------------------------------------------------------------
// WinnerNexstep: when the human side beat the computer, clears the arcade side's progress flags
// 0x2, 0x4 and 0x8, adds 1 to its stage index, saves the play counters (+0x6C) into +0x80 and
// answers 1; in a fight of two humans counts the winner's streak, puts the loser into its continue
// countdown and answers 1; otherwise 0. Each call is logged as "WinnerNexstep".
void fake_WinnerNexstep(Core& c, std::vector<std::string>& calls);

// VsCpuCtrl: the arcade's next job: 6 after the tenth stage; else by the arcade side's progress
// flags: 16 (the profile, flag 0x1 set) first, then the opponent entered (SetEnemyEntryFlag, or
// ResetEnemyEntryFlag while 0x10 asks for the same one again), 18 (the stage display, 0x8 set) and
// 21 (the VS screen, 0x4 and 0x10 set) once both are shown. Logged as "VsCpuCtrl", with the profile
// and stage loads it asks for ("ProfileLoad", "StgSelLoad").
void fake_VsCpuCtrl(Core& c, std::vector<std::string>& calls);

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
// get_select_color(id): c = Random() & 15 drawn until c is at most 10, unlocked in the id's usecol word
// and, for 9 and 10, a second Random() has bit 0 set. Logged as "get_select_color(id)".
void fake_get_select_color(Core& c, std::vector<std::string>* calls = nullptr);

// The select screens' ways out (the stage choice runs as built): VsCpuCtrl logged answering `arcade_job`,
// InitSurvivalBattle logged with the job it finds ("InitSurvivalBattle in job 21").
void fake_select_exits(Core& c, std::vector<std::string>& calls, int32_t arcade_job);

// A hand-over by the mode word: the next job and the calls into not-built functions it makes.
struct select_exit {
  uint32_t mode;
  int32_t job;
  std::vector<std::string> calls;
  bool stage;  // the exit chooses the fight's stage (StageNumber written)
};
// A stage number no choice makes: a test writes it before an exit and sees whether one was made.
inline constexpr int32_t kStageUnchosen = -7;
// Training and replay mode through the stage to the fight, survival to `survival_job` and then its
// set-up, story to job 49, the arcade where VsCpuCtrl says (`arcade_job`, the fake's answer).
std::vector<select_exit> select_exits(int32_t survival_job, int32_t arcade_job);

// ---- game/modes/sound_mode.h --------------------------------------------------------------------
// set_bgmvol as its line among the modes' services says: userinfo's current music volume takes the
// setting and goes to the driver as volume << 10. Each call is logged into `calls` as "set_bgmvol".
void fake_set_bgmvol(Core& c, std::vector<std::string>* calls = nullptr);

// ---- game/modes/survival.h ----------------------------------------------------------------------
inline constexpr uint32_t kSurvivalRecord = 0x1C24000;  // where the fakes make the survival record

// init_survival(side): the run's record made once (at kSurvivalRecord) and emptied, its side, level 1.
// Logged as "init_survival(side)".
void fake_init_survival(Core& c, std::vector<std::string>* calls = nullptr);

// InitSurvivalBattle: the next survival fight's stage entry marked shown (SetVsFlag); answers 0, the
// run goes on. Logged as "InitSurvivalBattle".
void fake_InitSurvivalBattle(Core& c, std::vector<std::string>* calls = nullptr);

// ---- game/modes/title.h -------------------------------------------------------------------------
// chk_kakusicmd(reset): reset non-zero puts both hidden sequences back to their start; 0 is a field
// of the matcher, which no sequence reaches here. Logged as "chk_kakusicmd(reset)".
void fake_chk_kakusicmd(Core& c, std::vector<std::string>* calls = nullptr);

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
inline constexpr uint32_t kTrainingRecord = 0x1C20000;  // room for a training record, clear of the rows

// ---- game/modes/winner.h ------------------------------------------------------------------------
// operate_quickconti(countdown, cursor) on any Core: Up or Down held (pad 0 first, each with its own
// repeat counter in sc: the first field, then every fourth from the 21st) moves the cursor over the
// two items, wrapping, with the cursor sound; neither held clears both counters; in story mode the
// cursor stays and both counters are cleared. Cross newly pressed on either pad cuts a countdown
// below 960 to its whole seconds (a multiple of 120).
void fake_operate_quickconti(Core& c);

}  // namespace modes_kit

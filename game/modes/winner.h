// The winner screen after a fight (jobs 40 to 42: a driver over six states, the presentation, the
// continue offer with its dial, the game-over page with name entry and auto-save, the next job) and
// the quick continue's helpers that the fight job's own continue prompt uses.
#pragma once

#include <cstdint>
#include <span>

#include "game/draw/sprite_arg.h"
#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One of the presentation's lines: drawn white from centre - half-length to centre + half-length.
struct WinnerLine : brc_record<WinnerLine> {
  static constexpr field<ee_f32> half_x{0};
  static constexpr field<ee_f32> half_y{4};
  static constexpr field<ee_f32> x{8};
  static constexpr field<ee_f32> y{12};
  static constexpr field<ee_f32> alpha{16};  // 0..255
  static constexpr uint32_t bytes = 20;
};
BRC_RECORD(WinnerLine, half_x, half_y, x, y, alpha);
inline constexpr uint32_t WINNER_LINES = 10;
inline constexpr uint32_t WINNER_LINE_BLOCK = 208;     // taken from the work arena
inline constexpr uint32_t WINNER_LINE_INIT_BYTES = 200;  // copied into it from the executable

// The winner screen's words (brc_sym_WinnerWork); the sprite block's word is WinnerSprites.
struct WinnerWork : brc_record<WinnerWork> {
  static constexpr field<uint32_t> lines{0};     // the line block
  static constexpr field<int32_t> n{4};          // the presentation's frame counter
  static constexpr field<ee_f32> slide{8};       // X: the name's slide, 0..540
  static constexpr field<ee_f32> band{12};       // Y: the bands' alpha, 0..1
  static constexpr field<ee_f32> bar{16};        // Z: the frame bars' length, 0..480
  static constexpr field<ee_f32> bar_alpha{20};  // W: 0..255
  static constexpr field<ee_f32> fade{24};       // V: the presentation's brightness
  static constexpr field<ee_f32> bright{28};     // B: the continue states' brightness
  static constexpr field<int32_t> flicker{32};   // the flicker program, 0..6
  static constexpr field<int32_t> count{36};     // the continue states' field count
  static constexpr field<int32_t> jitter{40};    // the sideways shake, -31..31
  static constexpr field<ee_f32> p1{44};         // the two dark bands' tops
  static constexpr field<ee_f32> p2{48};
  static constexpr field<ee_f32> flash{52};      // the refused continue's white flash, 0..1
  static constexpr uint32_t bytes = 56;
};
BRC_RECORD(WinnerWork, lines, n, slide, band, bar, bar_alpha, fade, bright, flicker, count, jitter, p1, p2, flash);

// The continue dial (brc_sym_KoCountdown): nine digits of twelve segments each.
inline constexpr uint32_t KO_SEGMENTS = 12;
struct KoCountdown : brc_record<KoCountdown> {
  static constexpr field<int32_t> digit{0};     // 9..0
  static constexpr field<int32_t> lit{4};       // segments lit, -1 while the digit is blank
  static constexpr field<int32_t> sub{8};       // fields into the segment, 0..9
  static constexpr field<int32_t> previous{12};  // the digit last announced
  static constexpr field<ee_f32> alpha{16};     // the dial's second picture
  static constexpr field_array<SpriteArg, 2 * KO_SEGMENTS> segments{20};  // inner ring, then outer
  static constexpr uint32_t bytes = 20 + 2 * KO_SEGMENTS * SpriteArg::bytes;
};
BRC_RECORD(KoCountdown, digit, lit, sub, previous, alpha, segments);

// The winner screen's states, called through the state table by the job step.
using WinnerStateFn = void();
inline constexpr uint32_t WINNER_STATES = 6;

void WinnerInit(Core& c);  // job 40: the winner file and the winner's VS file requested
void WinnerLoad(Core& c);  // job 41: waits for them
void WinnerMain(Core& c);  // job 42: the state of the job step, and those it hands over to
void WinnerMainFirst(Core& c);         // 0: the pictures and blocks, the music, the flag word
void WinnerMainWin(Core& c);           // 1: the winner's presentation
void WinnerMainSkipWinner(Core& c);    // 2: the continue offer with its dial
void WinnerMainContinue(Core& c);      // 3: the scene after a refused continue
// 4: the winner screen's game-over page, one field: it runs the game-over display and, when its
// page has ended, moves the job's step on.
void WinnerMainGameOver(Core& c);
void WinnerMainSkip(Core& c);          // 5: the next job
// The continue dial: 0 sets it up (answers 0); 1 runs a field, 1 once the time ran out.
int32_t ko(Core& c, int32_t mode);

// The quick continue's cursor over its two items (Up and Down with the menu repeat; none in story
// mode) and Cross cutting the countdown's second short: the words at `countdown` and `cursor`.
void operate_quickconti(Core& c, uint32_t countdown, uint32_t cursor);
// The quick continue's menu over the entry table (two QuickContiEntry records).
void disp_quickconti(Core& c, uint32_t entries, int32_t cursor);
// The countdown's digit, each new one announced once.
void quickconti_timer(Core& c, int32_t countdown);
// Both players and the battle display back to the round's start.
void quick_playerclr(Core& c);
// 0 starts the restart (answers 0); 1 runs a field of it, 1 once the new round has been started.
int32_t quick_restart(Core& c, int32_t mode);

// One item of the quick continue's menu.
struct QuickContiEntry : brc_record<QuickContiEntry> {
  static constexpr field<uint32_t> text{0};
  static constexpr field<ee_f32> x{4};
  static constexpr field<ee_f32> y{8};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(QuickContiEntry, text, x, y);

extern const std::span<const core_fn_def> brc_fns_winner_screen;
extern const std::span<const core_data> brc_data_winner_screen;
extern const std::span<const core_fn_def> brc_fns_winner_present;
extern const std::span<const core_data> brc_data_winner_present;
extern const std::span<const core_fn_def> brc_fns_quick_continue_steps;
extern const std::span<const core_data> brc_data_quick_continue_steps;

// The English text and the button prompts in a run of the main program: opened after the Core host
// (they read the disc's pictures), installed as the draw layer's substitution hooks, switched with
// F2, kept up to date with the players' controllers every field, and freed at the end.
#pragma once

#include <cstddef>

struct run_state;
struct text_subst;

// The text folder of a run: --text-dir, else "text" beside the program (SDL's base path, which ends
// in a separator), else "text". Returns `buf`.
const char* run_text_folder(const char* text_dir, const char* base_path, char* buf, std::size_t size);

// Opens the English text and the prompts when the run has a GS emulation and installs the hook. A
// text that does not open is fatal (false, the run's result set) only when --text en or --text-dir
// asked for it; otherwise the run goes on without it.
bool run_text_open(run_state* r);
// F2: English on or off, the hook installed again, and "brc: English text" / "brc: original text".
// Nothing without a loaded text.
void run_text_toggle(run_state* r);
// The prompts' letters from the input: after start-up and once every field.
void run_text_field(run_state* r);
// Whether the English is on now (false without a text).
bool run_text_english(const run_state* r);
// Takes the hooks off the GS emulation and frees the text and the prompts.
void run_text_close(run_state* r);

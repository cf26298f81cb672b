/*
 * Owns the run's text_subst: run_text_open allocates it, loads the text and the prompts, and
 * installs it on the stream with set_subst. run_text_toggle flips `english` and installs it again,
 * and run_text_field refreshes the prompts every field. run_text_close installs an empty
 * substitution before freeing, so the stream is never left pointing at freed data.
 */
#include "host/app/run_text.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <new>

#include "host/app/run.h"
#include "host/common/message.h"
#include "host/overlay/draw_text.h"
#include "host/overlay/overlay.h"

namespace {
void to_stderr(void*, const char* line) { std::fputs(line, stderr); }
const msg_sink kNotes{to_stderr, nullptr};
}  // namespace

const char* run_text_folder(const char* text_dir, const char* base_path, char* buf, std::size_t size) {
  // snprintf returns the length it needed. For example, the base path "/opt/brc/" gives
  // "/opt/brc/text", and a null base path gives "text".
  const int n = text_dir ? std::snprintf(buf, size, "%s", text_dir) : std::snprintf(buf, size, "%stext", base_path ? base_path : "");
  // An error or a cut-short folder leaves an empty string rather than a partial path.
  if (n < 0 || std::size_t(n) >= size) buf[0] = 0;
  return buf;
}

bool run_text_open(run_state* r) {
  if (!r->stream) return true;
  r->text = new (std::nothrow) text_subst;
  if (!r->text) {
    r->result = RUN_EXIT_ERROR;
    return false;
  }
  char folder[1100];
  run_text_folder(r->rs.text_dir, SDL_GetBasePath(), folder, sizeof folder);
  char msg[2048] = "";
  r->text->text = open_text(folder, r->host, &kNotes, msg, sizeof msg);
  if (!r->text->text) {
    if (msg[0]) std::fprintf(stderr, "brc: %s\n", msg);
    // A text that fails to open ends the run only when --text en or --text-dir asked for it;
    // otherwise the run continues with a null text and no English.
    if (r->rs.text_en || r->rs.text_dir) {
      r->result = RUN_EXIT_ERROR;
      return false;
    }
  }
  r->text->prompts = open_prompts(r->host, &kNotes);
  // English starts on only when the text actually loaded.
  r->text->english = r->text->text && r->rs.text_en;
  set_subst(r->stream, r->text);
  return true;
}

void run_text_toggle(run_state* r) {
  if (!r->text || !r->text->text) return;
  r->text->english = !r->text->english;
  set_subst(r->stream, r->text);
  std::fprintf(stderr, "brc: %s text\n", r->text->english ? "English" : "original");
}

void run_text_field(run_state* r) {
  if (r->text) update_prompts(r->text->prompts, r->in);
}

bool run_text_english(const run_state* r) { return r->text && r->text->english; }

void run_text_close(run_state* r) {
  if (!r->text) return;
  if (r->stream) {
    // The default text_subst is installed first so that the stream drops its hooks before the text
    // and prompts are freed.
    text_subst none;
    set_subst(r->stream, &none);
  }
  tl_free(r->text->text);
  pr_free(r->text->prompts);
  delete r->text;
  r->text = nullptr;
}

/*
 * Decides at start-up whether the first-run screen runs or the run goes to the other release's
 * build, runs that screen, and does the handing over; it also connects the settings panel to the
 * run's loop. The caller runs run_first_decide once the data folder is known, run_first_screen
 * once the renderer exists, and run_hand_over only after releasing what start-up made. The panel
 * is made by run_settings_start; the key, watch, pause, unlocks and show calls run during the
 * loop, and run_settings_free runs at the end. Notes from the screen and from the panel go to
 * standard error through kNotes.
 */
#include "host/app/run_first.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_scancode.h>

#include <cstdio>

#include "host/app/display.h"
#include "host/app/input.h"
#include "host/app/run.h"
#include "host/app/run_text.h"
#include "host/core/core_host.h"
#include "host/gs/dl_gpu.h"
#include "host/gs/dl_stream.h"
#include "host/gs/dl_tex.h"
#include "host/overlay/first_run.h"
#include "host/overlay/first_run_page.h"
#include "host/overlay/settings_overlay.h"

namespace {

// The sink's user pointer is ignored: every note goes to standard error as it is.
void to_stderr(void*, const char* line) { std::fputs(line, stderr); }
const msg_sink kNotes{to_stderr, nullptr};

}  // namespace

// Both outputs are cleared first, so a repeated call never keeps an earlier answer. The order of
// the checks matters: a disc, GS recording or trace run skips everything, even --first-run. An
// explicit --first-run always starts the screen. Without rendering, or while a replay plays,
// nothing is looked at on disk.
int run_first_decide(run_state* r) {
  const run_settings& rs = r->rs;
  r->first_run = false;
  r->sibling[0] = '\0';
  if (rs.disc || rs.gs_recording || rs.trace) return CLI_RUN;
  if (rs.first_run) {
    r->first_run = true;
    return CLI_RUN;
  }
  if (!rs.render || rs.play) return CLI_RUN;
  // A nonzero answer starts the screen. Otherwise a non-empty r->sibling, as fr_needed left it,
  // means the run is handed over.
  if (fr_needed(r->data_dir, r->sibling, sizeof r->sibling) != 0) {
    r->first_run = true;
    return CLI_RUN;
  }
  if (!r->sibling[0]) return CLI_RUN;
  std::fprintf(stderr, "brc: the other release's disc is extracted: handing over to %s\n", r->sibling);
  return RUN_FIRST_HAND_OVER;
}

// Without --text-dir the fonts are looked for under SDL's base path, which ends with a separator.
// A null base path leaves the relative "text/fonts".
int run_first_screen(run_state* r) {
  const run_settings& rs = r->rs;
  char fonts[1100];
  if (rs.text_dir) {
    std::snprintf(fonts, sizeof fonts, "%s/fonts", rs.text_dir);
  } else {
    const char* base = SDL_GetBasePath();
    std::snprintf(fonts, sizeof fonts, "%stext/fonts", base ? base : "");
  }
  fr_setup setup;
  setup.window = r->window && r->ds ? r->ds->window : nullptr;
  setup.data_dir = r->data_dir;
  setup.fonts_dir = fonts;
  setup.image = rs.first_run;
  setup.dump_dir = rs.dump_dir;
  // An offscreen run gives the screen no window and no show callback.
  if (setup.window) {
    setup.show = first_run_show;
    setup.show_user = r->ds;
  }
  setup.notes = &kNotes;
  const int result = fr_run(&setup);
  first_run_release();
  // Any answer not handled here, including an unknown one, becomes RUN_EXIT_NO_DISC.
  switch (result) {
    case FR_GO_ON:
      return CLI_RUN;
    case FR_HAND_OVER:
      // setup is local, so the sibling's path is copied into the run state, cut to its size,
      // before the caller uses it.
      std::snprintf(r->sibling, sizeof r->sibling, "%s", setup.sibling);
      std::fprintf(stderr, "brc: handing over to %s\n", r->sibling);
      return RUN_FIRST_HAND_OVER;
    case FR_QUIT:
      return RUN_EXIT_OK;
    default:
      return RUN_EXIT_NO_DISC;
  }
}

// The return is reached only when fr_handoff came back, so it always gives an error code, with
// fr_handoff's message if it wrote one.
int run_hand_over(run_state* r, int argc, char* const argv[]) {
  char msg[1300] = "";
  fr_handoff(r->sibling, argc, argv, msg, sizeof msg);
  if (msg[0]) std::fprintf(stderr, "brc: %s\n", msg);
  return RUN_EXIT_ERROR;
}

// ---- The settings panel ---------------------------------------------------------------------------

int run_settings_start(run_state* r, const pr_prompts* prompts) {
  // Without a stream or an input no panel is made, and this is not an error. The other panel calls
  // then see a null panel and do nothing.
  if (!r->stream || !r->in) return CLI_RUN;
  r->panel = settings_new(r->in, r->settings, prompts, r->host, &kNotes);
  if (!r->panel) return RUN_EXIT_ERROR;
  if (r->rs.open_settings) settings_open(r->panel);
  return CLI_RUN;
}

bool run_settings_key(run_state* r, int scancode) {
  if (!r->panel) return false;
  if (scancode == SDL_SCANCODE_F9) {
    if (settings_is_open(r->panel))
      settings_close(r->panel);
    else
      settings_open(r->panel);
    return true;
  }
  if (scancode == SDL_SCANCODE_ESCAPE && settings_is_open(r->panel)) {
    settings_close(r->panel);
    return true;
  }
  return false;
}

// Only an answer of exactly 1 counts. r->host must exist here, since its pads are read.
bool run_settings_watch(run_state* r) { return r->panel && settings_watch(r->panel, r->host->pads) == 1; }

void run_settings_pause(run_state* r) {
  pad_state pads[2];
  // Both players' menu flags are cleared before the pads are read for the panel.
  for (int p = 0; p < 2; ++p) input_set_menu(r->in, p, false);
  input_pads(r->in, pads);
  settings_update(r->panel, pads);
  const uint32_t bits = settings_take_unlocks(r->panel);
  // Unlocks from the panel are taken every time but dropped while a replay plays.
  if (bits && !r->rs.play) session_unlock(&r->play, bits, "the settings");
  show_settings(r->panel, r->gpu);
  run_text_field(r);
  const dl_frame* frame = r->stream ? dl_stream_frame(r->stream) : nullptr;
  // A frame numbered 0 counts as no frame, so nothing is submitted before the first frame exists.
  if (frame && frame->number != 0) dl_gpu_render_submit(r->gpu, frame, dl_stream_textures(r->stream));
}

// The bits are taken from the panel either way, and are given as 0 while --play runs.
uint32_t run_settings_unlocks(run_state* r) {
  if (!r->panel) return 0;
  const uint32_t bits = settings_take_unlocks(r->panel);
  return r->rs.play ? 0 : bits;
}

void run_settings_show(run_state* r) {
  if (r->panel && r->gpu) show_settings(r->panel, r->gpu);
}

void run_settings_free(run_state* r) {
  // settings_free is called even when no panel was made. Clearing the pointer makes every later
  // panel call do nothing.
  settings_free(r->panel);
  r->panel = nullptr;
}

#include "host/app/run_first.h"

#include <SDL3/SDL_filesystem.h>

#include <cstdio>

#include "host/app/display.h"
#include "host/app/run.h"
#include "host/overlay/first_run.h"
#include "host/overlay/first_run_page.h"

namespace {

void to_stderr(void*, const char* line) { std::fputs(line, stderr); }
const msg_sink kNotes{to_stderr, nullptr};

}  // namespace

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
  if (fr_needed(r->data_dir, r->sibling, sizeof r->sibling) != 0) {
    r->first_run = true;
    return CLI_RUN;
  }
  if (!r->sibling[0]) return CLI_RUN;
  std::fprintf(stderr, "brc: the other release's disc is extracted: handing over to %s\n", r->sibling);
  return RUN_FIRST_HAND_OVER;
}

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
  if (setup.window) {
    setup.show = first_run_show;
    setup.show_user = r->ds;
  }
  setup.notes = &kNotes;
  const int result = fr_run(&setup);
  first_run_release();
  switch (result) {
    case FR_GO_ON:
      return CLI_RUN;
    case FR_HAND_OVER:
      std::snprintf(r->sibling, sizeof r->sibling, "%s", setup.sibling);
      std::fprintf(stderr, "brc: handing over to %s\n", r->sibling);
      return RUN_FIRST_HAND_OVER;
    case FR_QUIT:
      return RUN_EXIT_OK;
    default:
      return RUN_EXIT_NO_DISC;
  }
}

int run_hand_over(run_state* r, int argc, char* const argv[]) {
  char msg[1300] = "";
  fr_handoff(r->sibling, argc, argv, msg, sizeof msg);
  if (msg[0]) std::fprintf(stderr, "brc: %s\n", msg);
  return RUN_EXIT_ERROR;
}

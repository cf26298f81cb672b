/*
 * Runs the first-run screen: it gets a disc image from a given path, the data folder's disc/
 * folder, a dropped file or a file dialog, and identifies its release. It then copies the
 * release's files on a background thread while drawing progress pages, and returns whether to go
 * on, hand over to a sibling build, quit or report that no image was given. fr_run allocates an
 * fr_work, whose strings, progress fields and atomic flags are shared by the loop, the extraction
 * thread and the dialog callback, plus a local fr_loop. It calls prepare once, then repeats pass
 * until that returns something other than kKeepGoing. Without a window no events are read, and a
 * screen left at the intro ends at once with FR_NO_IMAGE.
 */
#include "host/overlay/first_run.h"

#include <SDL3/SDL_atomic.h>
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_mutex.h>
#include <SDL3/SDL_thread.h>
#include <SDL3/SDL_timer.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/app/png.h"
#include "host/overlay/first_run_page.h"
#include "host/storage/asset_store.h"
#include "host/storage/assets.h"
#include "host/storage/disc_image.h"
#include "host/storage/fs.h"

namespace {

// A refusal holds a path (FR_PATH_SIZE), a reason cut to 1023 bytes, the release list (256) and its
// own words: room for all of them, so that none is cut.
constexpr std::size_t kMessage = 3072;

// The screen's working record, shared with the extraction thread and the file dialog's callback.
struct fr_work {
  // Caller's settings and outputs; fr_run fills sibling through it when handing over.
  fr_setup* setup = nullptr;
  tl_fonts* fonts = nullptr;
  // RGBA pixels of one page (FR_PAGE_BYTES), redrawn by every paint and written out by dump.
  uint8_t* page = nullptr;
  // Counter for dump file names, so each dumped page gets its own number.
  int dumps = 0;
  SDL_Mutex* mutex = nullptr;  // guards rel, file, done and total
  // Set by the loop to ask the extraction thread to end early; read through w_stop.
  SDL_AtomicInt stop{};
  // Set by the extraction thread only after result is written, so the loop reads result only once
  // this is 1.
  SDL_AtomicInt finished{};
  const release* rel = nullptr;
  const char* file = nullptr;
  uint64_t done = 0, total = 0;
  // Return value of assets_extract_watched; 0 means the extraction succeeded.
  int result = 0;
  // Refusal text shown on the refused page; the extraction thread also writes its error here.
  char message[kMessage] = {};
  char image_path[FR_PATH_SIZE] = {};
  SDL_AtomicInt chosen{};  // set last by the dialog's answer, after the strings
  char chosen_path[FR_PATH_SIZE] = {};
  char dialog_error[256] = {};
  bool too_long = false;  // the chosen path did not fit (written before chosen)
};

// What the loop keeps besides.
struct fr_loop {
  // The release this build plays; an identified image equal to it is extracted without handing
  // over.
  const release* self = nullptr;
  int state = FR_INTRO;
  // State drawn last; -1 forces the next draw_state to redraw and dump.
  int last_drawn = -1;
  // True while re-extracting damaged files, which changes the extracting page's title.
  bool repair = false;
  bool dialog_open = false;
  // Gamepad whose button labels are shown; 0 shows the keyboard's ENTER and ESC.
  SDL_JoystickID gamepad = 0;
  // Whether the halfway page of the current extraction has been dumped.
  bool mid_dump = false;
  SDL_Thread* thread = nullptr;
  char intro[1400] = {};
  char disc_folder[FR_PATH_SIZE] = {};
  // SDL_GetTicks value of the last draw, used to limit redraws of an unchanged page.
  uint64_t last_tick = 0;
  bool confirm = false, back = false, quit = false;
};

// Returned by each step that leaves the loop running; any other value ends fr_run with that
// result.
constexpr int kKeepGoing = -1;

void note(const fr_work* w, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Forwards a printf-style message to the setup's notes sink.
void note(const fr_work* w, const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  msg_vnote(w->setup->notes, fmt, ap);
  va_end(ap);
}

// Copies text into out, cut to fit size; a null text gives an empty string.
void copy(char* out, std::size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// Returns the part after the last '/' or '\\', so "C:\\d\\x.iso" gives "x.iso" and a path without
// separators is returned whole.
const char* base_name(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

// ---- The extraction thread ------------------------------------------------------------------------

void w_begin(void* user, const release* r, uint64_t total) {
  // Called by the extraction code once the release and total size are known; the mutex lets
  // draw_state read rel and total as a consistent pair.
  fr_work* w = static_cast<fr_work*>(user);
  SDL_LockMutex(w->mutex);
  w->rel = r;
  w->total = total;
  SDL_UnlockMutex(w->mutex);
}

// Progress callback: the name pointer is stored as given, and done and total are replaced together
// under the mutex.
void w_progress(void* user, const char* name, uint64_t done, uint64_t total) {
  fr_work* w = static_cast<fr_work*>(user);
  SDL_LockMutex(w->mutex);
  w->file = name;
  w->done = done;
  w->total = total;
  SDL_UnlockMutex(w->mutex);
}

// Polled by the extraction code; nonzero asks it to stop.
int w_stop(void* user) { return SDL_GetAtomicInt(&static_cast<fr_work*>(user)->stop); }

// Thread body: extracts the chosen image into the data folder, reporting through the three
// callbacks and writing any error text into message.
int extract_thread(void* user) {
  fr_work* w = static_cast<fr_work*>(user);
  assets_watch watch;
  watch.user = w;
  watch.begin = w_begin;
  watch.progress = w_progress;
  watch.stop = w_stop;
  watch.error = w->message;
  watch.error_size = sizeof w->message;
  assets_result out;
  const fr_env kBuild;
  // Without a caller-given environment, the build's default fr_env supplies the release table.
  const fr_env* env = w->setup->env ? w->setup->env : &kBuild;
  w->result = assets_extract_watched(w->image_path, w->setup->data_dir, &out, w->setup->notes, &watch, env->table);
  // Published last, after result, so the loop never sees finished without the result it belongs
  // to.
  SDL_SetAtomicInt(&w->finished, 1);
  return 0;
}

// ---- The file dialog ------------------------------------------------------------------------------

const SDL_DialogFileFilter kFilters[] = {{"Disc images (ISO, BIN/CUE, CHD)", "iso;bin;cue;chd"},
                                         {"All files", "*"}};

// Takes a path as the chosen one; one that does not fit is refused, never cut.
void choose(fr_work* w, const char* path) {
  // Equal to the buffer size also counts as too long, since the terminator would not fit.
  w->too_long = std::strlen(path) >= sizeof w->chosen_path;
  copy(w->chosen_path, sizeof w->chosen_path, w->too_long ? "" : path);
}

// File dialog callback: a null list means the dialog failed, and a list whose first entry is null
// means it was cancelled, which leaves an empty chosen path.
void dialog_done(void* user, const char* const* files, int) {
  fr_work* w = static_cast<fr_work*>(user);
  if (files) {
    choose(w, files[0] ? files[0] : "");
  } else {
    copy(w->dialog_error, sizeof w->dialog_error, SDL_GetError());
    // Clears the path so take_choice takes the error branch instead of checking a stale file.
    w->chosen_path[0] = '\0';
  }
  // Set after the strings are written so the loop never reads a half-written answer.
  SDL_SetAtomicInt(&w->chosen, 1);
}

// ---- Drawing --------------------------------------------------------------------------------------

void dump(fr_work* w) {
  // Dumping is only done when the caller gave a dump folder.
  const char* dir = w->setup->dump_dir;
  if (!dir) return;
  char name[32], path[FR_PATH_SIZE];
  // Names run first-run-0.png, first-run-1.png and so on, one per dumped page.
  std::snprintf(name, sizeof name, "first-run-%d.png", w->dumps++);
  if (fs_join(path, sizeof path, dir, "/", name) != 0 || png_write_rgba(path, w->page, FR_PAGE_W, FR_PAGE_H) != 0)
    note(w, "brc: cannot write %s/%s\n", dir, name);
}

void paint(fr_work* w, const fr_page& page) {
  // Draws into the shared pixel buffer, then passes it to the caller's show callback if one is
  // set.
  fr_draw(w->fonts, &page, w->page);
  if (w->setup->show) w->setup->show(w->setup->show_user, w->page);
}

// A page drawn outside the loop's own drawing (the intro before a given image is checked, the last
// page of an offscreen refusal): shown and dumped.
void paint_dump(fr_work* w, int state, const char* title, const char* body, const char* label_a,
                const char* label_b) {
  // Unlike draw_state, this fills a page with caller-given labels and does not touch the loop's
  // redraw bookkeeping.
  fr_page page;
  page.state = state;
  page.title = title;
  page.body = body;
  page.label_a = label_a;
  page.label_b = label_b;
  page.action_a = state == FR_INTRO ? "CHOOSE THE DISC IMAGE" : "CHOOSE ANOTHER";
  page.action_b = "QUIT";
  paint(w, page);
  dump(w);
}

// The page of the screen's state, drawn and shown when it is due, dumped when it is new.
void draw_state(fr_work* w, fr_loop* L) {
  // A redraw is skipped only when the state is unchanged, it is not extracting, and fewer than 251
  // ms have passed since the last draw.
  const uint64_t now = SDL_GetTicks();
  if (L->state == L->last_drawn && L->state != FR_EXTRACTING && now - L->last_tick < 251) return;
  fr_page page;
  page.state = L->state;
  page.label_a = "ENTER";
  page.label_b = "ESC";
  // After a gamepad press the labels come from that pad's south and east buttons, so a pad with
  // CROSS and CIRCLE labels shows those names.
  if (L->gamepad) {
    if (SDL_Gamepad* pad = SDL_GetGamepadFromID(L->gamepad)) {
      page.label_a = fr_button_label(SDL_GetGamepadButtonLabel(pad, SDL_GAMEPAD_BUTTON_SOUTH), true);
      page.label_b = fr_button_label(SDL_GetGamepadButtonLabel(pad, SDL_GAMEPAD_BUTTON_EAST), false);
    }
  }
  // The extracting page's body holds an image's name (up to a whole path) and its own words.
  char body[FR_PATH_SIZE + 256];
  bool mid = false;
  switch (L->state) {
    case FR_INTRO:
      page.title = "FIRST RUN";
      page.body = L->intro;
      page.action_a = "CHOOSE THE DISC IMAGE";
      page.action_b = "QUIT";
      break;
    case FR_CHOOSING:
      page.title = "FIRST RUN";
      page.body = "Choose the disc image in the window that opened.\n\nYou can also drop the image on this window.";
      break;
    case FR_EXTRACTING: {
      // Progress is copied under the mutex so the page shows one consistent snapshot while the
      // thread keeps updating.
      SDL_LockMutex(w->mutex);
      const release* r = w->rel;
      page.file = w->file;
      page.done = w->done;
      page.total = w->total;
      SDL_UnlockMutex(w->mutex);
      page.title = L->repair ? "REPAIRING THE EXTRACTED FILES" : "EXTRACTING";
      std::snprintf(body, sizeof body,
                    "%s (%s), from %s.\n\nEach file is checked against the release's own hashes as it is copied.",
                    r ? r->title : "", r ? r->product : "", base_name(w->image_path));
      page.body = body;
      // One extra dump at the halfway point: with total 1000 it fires once done reaches 500, and
      // only once per extraction.
      mid = !L->mid_dump && page.total != 0 && 2 * page.done >= page.total;
      break;
    }
    case FR_REFUSED:
      // A non-empty dialog error means the refusal came from a failed dialog, not from the image.
      page.title = w->dialog_error[0] ? "NO FILE DIALOG" : "THIS IMAGE CAN'T BE USED";
      page.body = w->message;
      page.action_a = "CHOOSE ANOTHER";
      page.action_b = "QUIT";
      break;
    default:
      page.title = "READY";
      // When the image's release is not this build's own, the page adds that the other build will
      // be started.
      std::snprintf(body, sizeof body, "%s (%s) is ready.%s", w->rel ? w->rel->title : "",
                    w->rel ? w->rel->product : "", w->rel != L->self ? "\n\nStarting the port's build for it." : "");
      page.body = body;
      break;
  }
  paint(w, page);
  // A page is dumped each time the state changes; the halfway dump is the only repeat.
  if (L->state != L->last_drawn) {
    dump(w);
  } else if (mid) {
    dump(w);
    L->mid_dump = true;
  }
  L->last_drawn = L->state;
  L->last_tick = now;
}

// Refuses the image: state 3 in a window; offscreen the refusal page is the screen's last.
int refuse(fr_work* w, fr_loop* L, bool before_extraction) {
  // Clears repair for refusals found before copying, while a failed extraction keeps it set.
  if (before_extraction) L->repair = false;
  if (w->setup->window) {
    L->state = FR_REFUSED;
    return kKeepGoing;
  }
  // Offscreen nobody can choose again, so the refusal is drawn, dumped and returned as the final
  // result.
  paint_dump(w, FR_REFUSED, "THIS IMAGE CAN'T BE USED", w->message, "X", "CIRCLE");
  return FR_NO_IMAGE;
}

// ---- Choosing and checking -----------------------------------------------------------------------

int start_extraction(fr_work* w, fr_loop* L, const release* r) {
  // Shared fields are reset before the thread is created, so the new page starts from zero
  // progress.
  note(w, "brc: first run: %s is %s (%s)\n", w->image_path, r->title, r->product);
  w->rel = r;
  SDL_SetAtomicInt(&w->stop, 0);
  SDL_SetAtomicInt(&w->finished, 0);
  w->message[0] = '\0';
  w->done = w->total = 0;
  w->file = nullptr;
  L->mid_dump = false;
  L->thread = SDL_CreateThread(extract_thread, "brc-extract", w);
  // If the thread cannot be made, the failure becomes a refusal with SDL's error text.
  if (!L->thread) {
    std::snprintf(w->message, sizeof w->message, "cannot start the extraction: %s", SDL_GetError());
    return refuse(w, L, true);
  }
  L->state = FR_EXTRACTING;
  return kKeepGoing;
}

// Opens and identifies the image, then either starts extracting or builds a refusal message; every
// refusal is also sent to the notes before its paths are shortened.
int check_image(fr_work* w, fr_loop* L, const char* path) {
  copy(w->image_path, sizeof w->image_path, path);
  const fr_env kBuild;
  const fr_env* env = w->setup->env ? w->setup->env : &kBuild;
  char list[256];
  release_list(list, sizeof list, env->table);
  char m[kMessage];
  disc_image* image = nullptr;
  // The reason is cut to 1023 bytes so the path and release list still fit in kMessage.
  if (disc_image_open(&image, w->image_path, m, sizeof m) != 0) {
    std::snprintf(w->message, sizeof w->message,
                  "%s is not a disc image the port can read: %.1023s\nThe port needs your own copy of one of these, "
                  "as an ISO, BIN/CUE or CHD image:\n%s",
                  w->image_path, m, list);
    note(w, "brc: %s\n", w->message);
    fr_tidy(w->message, sizeof w->message, w->image_path);
    return refuse(w, L, true);
  }
  const release* r = assets_identify(image, w->image_path, m, sizeof m, env->table);
  disc_image_close(image);
  if (!r) {
    note(w, "brc: %s\n", m);
    copy(w->message, sizeof w->message, m);
    fr_tidy(w->message, sizeof w->message, w->image_path);
    return refuse(w, L, true);
  }
  // This build's own release is extracted and then played directly.
  if (r == L->self) return start_extraction(w, L, r);
  char sibling[FR_PATH_SIZE];
  // Another supported release is still extracted when its sibling build is found and the program
  // was not itself handed over, so a hand-over happens at most once; pass hands over at the READY
  // state.
  if (!std::getenv("BRC_HANDED_OVER") && fr_build_of(r, sibling, sizeof sibling, w->setup->env) == 0)
    return start_extraction(w, L, r);
  const release* self = L->self;
  // Started by the run script, the other build is reached through the script's command for it.
  char other[600];
  // Without a run-script command, the fallback name is "brc-" followed by the first two characters
  // of the release id lowercased, like "brc-ab" for an id starting "AB".
  if (const char* command = msg_command_of(r->id))
    std::snprintf(other, sizeof other, "%s --first-run <image>", command);
  else
    std::snprintf(other, sizeof other, "brc-%c%c", r->id[0] | 0x20, r->id[1] | 0x20);
  std::snprintf(w->message, sizeof w->message,
                "%s is %s (%s), which the port supports, but this copy of it is the build for %s (%s).\nChoose an "
                "image of that disc, or play this one with the port's %s build (%s).",
                w->image_path, r->title, r->product, self ? self->title : "", self ? self->product : "", r->id, other);
  note(w, "brc: %s\n", w->message);
  fr_tidy(w->message, sizeof w->message, w->image_path);
  return refuse(w, L, true);
}

// The dialog's answer (or a dropped file): checked, refused, or back to the intro when cancelled.
int take_choice(fr_work* w, fr_loop* L) {
  // Cleared first so pass does not take the same answer again.
  SDL_SetAtomicInt(&w->chosen, 0);
  if (w->setup->window && L->dialog_open) {
    // Brings the screen back in front after the dialog closed.
    SDL_RaiseWindow(w->setup->window);
    L->dialog_open = false;
  }
  if (w->too_long) {
    w->too_long = false;
    copy(w->message, sizeof w->message, "The chosen file's path is too long for the port.");
    return refuse(w, L, true);
  }
  // A chosen path wins over an error; if neither is set the dialog was cancelled and the intro
  // returns.
  if (w->chosen_path[0]) return check_image(w, L, w->chosen_path);
  if (w->dialog_error[0]) {
    std::snprintf(w->message, sizeof w->message,
                  "The file dialog didn't open (%s).\nPut the disc image in %s and press the button again.",
                  w->dialog_error, L->disc_folder);
    return refuse(w, L, true);
  }
  L->state = FR_INTRO;
  return kKeepGoing;
}

// Before opening a dialog it looks for an image in the data folder's disc/ folder and takes it at
// once if one is there.
int start_choice(fr_work* w, fr_loop* L) {
  w->dialog_error[0] = '\0';
  w->chosen_path[0] = '\0';
  w->too_long = false;
  if (L->disc_folder[0] && fr_find_image(L->disc_folder, w->chosen_path, sizeof w->chosen_path) == 0) {
    SDL_SetAtomicInt(&w->chosen, 1);
    return take_choice(w, L);
  }
  SDL_SetAtomicInt(&w->chosen, 0);
  // A caller-given dialog function replaces SDL's, so the screen can run without a real dialog.
  fr_dialog_fn dialog = w->setup->dialog ? w->setup->dialog : SDL_ShowOpenFileDialog;
  L->dialog_open = true;
  dialog(dialog_done, w, w->setup->window, kFilters, 2, nullptr, false);
  // The callback may run before the dialog call returns; then the answer is handled now instead of
  // waiting in FR_CHOOSING.
  if (SDL_GetAtomicInt(&w->chosen)) return take_choice(w, L);
  L->state = FR_CHOOSING;
  return kKeepGoing;
}

// ---- Events --------------------------------------------------------------------------------------

void events(fr_work* w, fr_loop* L) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_EVENT_QUIT:
      case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
        L->quit = true;
        break;
      case SDL_EVENT_KEY_DOWN:
        if (e.key.repeat) break;
        // A key press switches the labels back to the keyboard and forces a redraw to show them.
        L->gamepad = 0;
        L->last_drawn = -1;
        // Space and keypad Enter also confirm, like Return.
        if (e.key.key == SDLK_RETURN || e.key.key == SDLK_SPACE || e.key.key == SDLK_KP_ENTER) L->confirm = true;
        if (e.key.key == SDLK_ESCAPE) L->back = true;
        break;
      case SDL_EVENT_MOUSE_BUTTON_DOWN:
        if (e.button.button == SDL_BUTTON_LEFT) L->confirm = true;
        break;
      case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        L->gamepad = e.gbutton.which;
        L->last_drawn = -1;
        if (e.gbutton.button == SDL_GAMEPAD_BUTTON_SOUTH || e.gbutton.button == SDL_GAMEPAD_BUTTON_START)
          L->confirm = true;
        if (e.gbutton.button == SDL_GAMEPAD_BUTTON_EAST) L->back = true;
        break;
      case SDL_EVENT_GAMEPAD_ADDED:
        // Opens each pad as it appears so its button events arrive.
        SDL_OpenGamepad(e.gdevice.which);
        break;
      case SDL_EVENT_DROP_FILE:
        // Drops only count where a choice is possible; the path is handled on the next pass
        // through FR_CHOOSING.
        if (e.drop.data && (L->state == FR_INTRO || L->state == FR_REFUSED)) {
          choose(w, e.drop.data);
          SDL_SetAtomicInt(&w->chosen, 1);
          L->state = FR_CHOOSING;
        }
        break;
      default:
        break;
    }
  }
}

// One pass of the loop: kKeepGoing, or the screen's result.
int pass(fr_work* w, fr_loop* L) {
  // Offscreen there are no events, so confirm, back and quit stay false and only set-up or
  // extraction moves the state.
  const bool window = w->setup->window != nullptr;
  L->confirm = L->back = false;
  if (window) events(w, L);
  if (L->quit) {
    // A running extraction is asked to stop and waited for before quitting, so the thread never
    // outlives fr_work.
    if (L->thread) {
      SDL_SetAtomicInt(&w->stop, 1);
      SDL_WaitThread(L->thread, nullptr);
      L->thread = nullptr;
    }
    return FR_QUIT;
  }
  if (!window && L->state == FR_INTRO) {
    note(w, "brc: first run: no disc image to extract; give one with %s --first-run <image>, or put it in %s\n",
         msg_command(BRC_PROGRAM), L->disc_folder[0] ? L->disc_folder : "the data folder's disc/");
    return FR_NO_IMAGE;
  }
  int go = kKeepGoing;
  if (L->state == FR_INTRO || L->state == FR_REFUSED) {
    // Back on the intro or refused page quits; confirm opens a new choice.
    if (L->back) return FR_QUIT;
    if (L->confirm) go = start_choice(w, L);
  } else if (L->state == FR_CHOOSING) {
    if (SDL_GetAtomicInt(&w->chosen)) go = take_choice(w, L);
  } else if (L->state == FR_EXTRACTING) {
    if (SDL_GetAtomicInt(&w->finished)) {
      // The thread has set finished, so the join returns promptly and result is final.
      SDL_WaitThread(L->thread, nullptr);
      L->thread = nullptr;
      if (w->result == 0) {
        L->state = FR_READY;
      } else {
        fr_tidy(w->message, sizeof w->message, w->image_path);
        // Passes false so a failed repair keeps its repair flag.
        go = refuse(w, L, false);
      }
    }
  }
  if (go != kKeepGoing) return go;
  draw_state(w, L);
  if (L->state == FR_READY) {
    // Holds the READY page on screen briefly before leaving.
    if (window) SDL_Delay(900);
    if (w->rel == L->self) return FR_GO_ON;
    // Writes the sibling build's path for the caller to start.
    fr_build_of(w->rel, w->setup->sibling, sizeof w->setup->sibling, w->setup->env);
    return FR_HAND_OVER;
  }
  // About 60 passes a second with a window, 20 without.
  SDL_Delay(window ? 16 : 50);
  return kKeepGoing;
}

// Everything before the loop: the intro, the repair decision and the first state.
void prepare(fr_work* w, fr_loop* L, const fr_env* env) {
  const char* data = w->setup->data_dir;
  // Builds the disc folder path with exactly one separator, so a data folder given with or without
  // a trailing slash gives the same disc/ path.
  const char* last = data[0] ? data + std::strlen(data) - 1 : data;
  const bool slash = data[0] && (*last == '/' || *last == '\\');
  if (fs_join(L->disc_folder, sizeof L->disc_folder, data, slash ? "disc" : "/disc", "/") != 0)
    L->disc_folder[0] = '\0';
  const char* prefix = "";
  char manifest_image[FR_PATH_SIZE] = "";
  bool this_checked = false;
  // Only a release with a recorded source image is checked; if its extracted files fail to open,
  // they are re-extracted from that same image.
  if (L->self && assets_manifest_image(data, L->self, manifest_image, sizeof manifest_image) == 0) {
    asset_store* store = nullptr;
    if (asset_store_open(&store, data, L->self, nullptr) == 0) {
      asset_store_close(store);
    } else {
      note(w, "brc: the extracted files in %s are damaged or incomplete\n", data);
      prefix = "The files extracted from your disc are damaged or incomplete, so they will be extracted again.\n\n";
      L->repair = true;
      this_checked = true;
    }
  }
  // When this release was not just found damaged, the intro notes that only the other release's
  // files are present.
  if (!this_checked && fr_extracted(data, fr_other_release(env)))
    prefix = "Your other disc's files are already extracted, but this copy of the port plays the other release.\n\n";
  char list[256];
  release_list(list, sizeof list, env->table);
  std::snprintf(L->intro, sizeof L->intro,
                "%sThe port plays your own copy of the game. Choose its disc image: an ISO, BIN/CUE or CHD of one of "
                "these:\n%s\nIts files are copied into %s, once.",
                prefix, list, data);
  // A given image skips the intro; with a dump folder the intro page is still drawn and dumped so
  // every run yields the same first page.
  if (w->setup->image) {
    choose(w, w->setup->image);
    SDL_SetAtomicInt(&w->chosen, 1);
    L->state = FR_CHOOSING;
    L->repair = false;
    if (w->setup->dump_dir) {
      paint_dump(w, FR_INTRO, "FIRST RUN", L->intro, "ENTER", "ESC");
    }
  } else if (L->repair && manifest_image[0]) {
    copy(w->chosen_path, sizeof w->chosen_path, manifest_image);
    SDL_SetAtomicInt(&w->chosen, 1);
    L->state = FR_CHOOSING;
  } else {
    L->state = FR_INTRO;
    L->repair = false;
  }
}

// State for one listing pass of fr_find_image: out gets the first match, and pass picks which
// extensions are taken.
struct look {
  char* out;
  std::size_t size;
  const char* folder;
  int pass;
};

// Called once per listed file name; it does nothing once a match is found, and skips names whose
// extension is longer than three characters.
void look_each(void* user, const char* name) {
  look* c = static_cast<look*>(user);
  if (c->out[0]) return;
  const char* dot = std::strrchr(name, '.');
  if (!dot || std::strlen(dot) > 4) return;
  char ext[4] = {};
  // Lowercases ASCII letters, so "GAME.ISO" matches "iso".
  for (std::size_t i = 0; dot[i + 1]; ++i) ext[i] = char(dot[i + 1] | 0x20);
  const bool take = c->pass == 0 ? std::strcmp(ext, "iso") == 0 || std::strcmp(ext, "chd") == 0 ||
                                       std::strcmp(ext, "cue") == 0
                                 : std::strcmp(ext, "bin") == 0;
  // A path that does not fit leaves out empty, so the search continues.
  if (take && fs_join(c->out, c->size, c->folder, name, nullptr) != 0) c->out[0] = '\0';
}

}  // namespace

// Two listing passes: the first takes ISO, CHD or CUE files and the second BIN files, so a CUE
// sheet is preferred over its BIN track; returns 0 with a path or -1 with an empty out.
int fr_find_image(const char* folder, char* out, std::size_t size) {
  if (!size) return -1;
  out[0] = '\0';
  for (int p = 0; p < 2 && !out[0]; ++p) {
    look c{out, size, folder, p};
    fs_list(folder, look_each, &c);
  }
  return out[0] ? 0 : -1;
}

// Replaces every copy of the full image path in msg with its base name, then trims trailing
// newlines; "/a/b/g.iso is bad\n" becomes "g.iso is bad".
void fr_tidy(char* msg, std::size_t size, const char* image_path) {
  if (image_path && image_path[0]) {
    const char* name = base_name(image_path);
    const std::size_t from = std::strlen(image_path), to = std::strlen(name);
    // Twice kMessage, so replacing a path with its shorter base name always fits.
    char out[kMessage * 2];
    std::size_t n = 0;
    for (const char* p = msg; *p && n + 1 < sizeof out;) {
      if (std::strncmp(p, image_path, from) == 0) {
        for (std::size_t i = 0; i < to && n + 1 < sizeof out; ++i) out[n++] = name[i];
        p += from;
      } else {
        out[n++] = *p++;
      }
    }
    out[n] = '\0';
    copy(msg, size, out);
  }
  std::size_t len = std::strlen(msg);
  while (len && msg[len - 1] == '\n') msg[--len] = '\0';
}

// Turns SDL's face label into the text shown; cross reads as "X", and an unknown label falls back
// by role to "X" for confirm and "CIRCLE" for back.
const char* fr_button_label(SDL_GamepadButtonLabel label, bool confirm) {
  switch (label) {
    case SDL_GAMEPAD_BUTTON_LABEL_A:
      return "A";
    case SDL_GAMEPAD_BUTTON_LABEL_B:
      return "B";
    case SDL_GAMEPAD_BUTTON_LABEL_X:
      return "X";
    case SDL_GAMEPAD_BUTTON_LABEL_Y:
      return "Y";
    case SDL_GAMEPAD_BUTTON_LABEL_CROSS:
      return "X";
    case SDL_GAMEPAD_BUTTON_LABEL_CIRCLE:
      return "CIRCLE";
    case SDL_GAMEPAD_BUTTON_LABEL_SQUARE:
      return "SQUARE";
    case SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE:
      return "TRIANGLE";
    default:
      return confirm ? "X" : "CIRCLE";
  }
}

int fr_run(fr_setup* setup) {
  // Cleared so a result other than FR_HAND_OVER never leaves an old sibling path.
  setup->sibling[0] = '\0';
  const fr_env kBuild;
  const fr_env* env = setup->env ? setup->env : &kBuild;
  // Allocated on the heap because its message and path buffers are large; a failed allocation
  // quits.
  fr_work* w = new (std::nothrow) fr_work;
  if (!w) return FR_QUIT;
  w->setup = setup;
  char msg[512] = "";
  w->fonts = tl_fonts_load(setup->fonts_dir ? setup->fonts_dir : "", msg, sizeof msg);
  w->page = static_cast<uint8_t*>(std::malloc(FR_PAGE_BYTES));
  w->mutex = SDL_CreateMutex();
  int result = kKeepGoing;
  // Missing fonts, pixels or mutex end the screen with FR_QUIT before any page is drawn.
  if (!w->fonts) {
    note(w, "brc: first run: %s\n", msg);
    result = FR_QUIT;
  } else if (!w->page || !w->mutex) {
    note(w, "brc: first run: out of memory\n");
    result = FR_QUIT;
  }
  if (result == kKeepGoing) {
    fr_loop L;
    L.self = fr_this_release(env);
    prepare(w, &L, env);
    while ((result = pass(w, &L)) == kKeepGoing) {
    }
  }
  // Every resource is freed whichever way the loop ended.
  tl_fonts_free(w->fonts);
  std::free(w->page);
  if (w->mutex) SDL_DestroyMutex(w->mutex);
  delete w;
  return result;
}

// The first-run screen: the port plays the user's own copy of the game, so before the first boot the
// game's files are copied out of the user's disc image. The screen names the discs the port plays,
// takes an image from the data folder's "disc" folder, the platform's file dialog or a file dropped on
// the window, checks it, extracts it on a thread of its own with a progress bar, and ends ready to
// play, or ready to hand the run to the other release's build when the image is that release's.
//
// Offscreen (no window) the screen runs only with an image given: it extracts it or refuses it, and
// can dump every page it draws.
#pragma once

#include <SDL3/SDL_dialog.h>
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_video.h>

#include <cstddef>
#include <cstdint>

#include "host/common/message.h"
#include "host/overlay/handover.h"

// What fr_run ends with.
enum : int { FR_GO_ON = 0, FR_HAND_OVER = 1, FR_QUIT = 2, FR_NO_IMAGE = 3 };

using fr_dialog_fn = void (*)(SDL_DialogFileCallback callback, void* userdata, SDL_Window* window,
                              const SDL_DialogFileFilter* filters, int nfilters, const char* default_location,
                              bool allow_many);

struct fr_setup {
  SDL_Window* window = nullptr;   // none offscreen
  const char* data_dir = nullptr;
  const char* fonts_dir = nullptr;  // the English text's fonts folder
  const char* image = nullptr;      // --first-run's image
  const char* dump_dir = nullptr;   // page dumps "first-run-<n>.png" go here when given
  void (*show)(void* user, const uint8_t* pixels) = nullptr;  // puts a finished page on the screen
  void* show_user = nullptr;
  fr_dialog_fn dialog = nullptr;   // null: SDL_ShowOpenFileDialog
  const fr_env* env = nullptr;     // null: the build's releases
  const msg_sink* notes = nullptr;  // the screen's lines for the user ("brc: ..."), the extraction's log
  char sibling[FR_PATH_SIZE] = {};  // on FR_HAND_OVER, the other build's path (empty when it went missing)
};

// Runs the screen until the files are ready (FR_GO_ON), the other release's files are extracted
// (FR_HAND_OVER, path in setup->sibling), the user quits or the screen cannot start (FR_QUIT), or an
// offscreen run has no usable image (FR_NO_IMAGE).
int fr_run(fr_setup* setup);

// The first disc image in `folder` (ending in a separator) in the folder's own order: ISO, CHD or CUE
// first, then BIN, extensions in any letter case. A name whose joined path does not fit `size` is
// passed over. 0 with the path, or -1 with out empty.
int fr_find_image(const char* folder, char* out, std::size_t size);
// The message as the page shows it: every occurrence of the image's path replaced by its file name,
// line feeds at the end removed.
void fr_tidy(char* msg, std::size_t size, const char* image_path);
// The name the page gives a gamepad's face button: "A", "X", "CIRCLE" ...; the fallback for an unknown
// label is "X" for confirm and "CIRCLE" for back.
const char* fr_button_label(SDL_GamepadButtonLabel label, bool confirm);

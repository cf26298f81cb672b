// The game window and presentation: one SDL window whose swapchain shows the renderer's output.
//
// The picture is the largest 4:3 rectangle that fits the window ("fit"), or a whole multiple of the
// PS2's 448 lines ("integer"), centred on black. An optional frame tag marks every presented frame with
// the index of the field it shows: 18 boxes of 16x16 pixels along the top-left edge (white, 16 bits of
// the field index from the highest, white for 1, black), so a camera or a capture can tell fields apart.
//
// The display the window is on decides the pacing (host/app/pacing.h): `display_update` runs after the
// window is made and on every display change, sets the pacer up, chooses the swapchain's present mode
// and reports to the record's `notes` how frames will be paced and why.
//
// Main thread only.
#pragma once

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_video.h>

#include <cstddef>
#include <cstdint>

#include "host/app/pacing.h"
#include "host/common/message.h"

struct config;
struct input;
struct dl_gpu;

// The window's title when nothing else is shown in it.
inline constexpr const char* DISPLAY_TITLE = "Bramble Circuit";
inline constexpr const char* DISPLAY_TITLE_FAST = "Bramble Circuit (fast)";
// The window's size in points when it is made.
inline constexpr int DISPLAY_WINDOW_W = 1280;
inline constexpr int DISPLAY_WINDOW_H = 960;

// Present modes in SDL's numbering.
inline constexpr int32_t PRESENT_VSYNC = SDL_GPU_PRESENTMODE_VSYNC;
inline constexpr int32_t PRESENT_IMMEDIATE = SDL_GPU_PRESENTMODE_IMMEDIATE;
inline constexpr int32_t PRESENT_MAILBOX = SDL_GPU_PRESENTMODE_MAILBOX;

// main's record of the window (one per run).
struct display_state {
  SDL_Window* window = nullptr;
  ::config* config = nullptr;         // the settings store, not owned
  ::input* input = nullptr;           // for the remap prompt in the title; may be null
  uint32_t fullscreen = 0;            // the window is fullscreen
  uint32_t integer = 0;               // integer scaling (else fit)
  uint32_t fast = 0;                  // a replay runs fast to its first fight
  uint32_t vsync_present = 1;         // the present mode in force after start-up is vsync
  uint32_t display_pacing_wanted = 0; // the pacing setting is "display"
  SDL_DisplayID display_id = 0;       // the display the window was last seen on (0 = none yet)
  float refresh = 0;                  // that display's refresh rate (Hz) when last seen
  vblank_source* vblank = nullptr;    // owned; closed by display_update and display_close
  ::pace pace;                        // the display pacer
  double fake_rate = 0;               // --fake-vblank (Hz), 0 when not given
  SDL_GPUDevice* device = nullptr;    // not owned
  int32_t requested_mode = PRESENT_VSYNC;
  int32_t current_mode = PRESENT_VSYNC;
  const char* vblank_preference = nullptr;  // --vblank-source (unused on this platform)
  const msg_sink* notes = nullptr;    // where the lines about the display and the pacing go; not owned
};

// ---- Geometry (pure) ---------------------------------------------------------------------------------

struct display_rect {
  uint32_t x, y, w, h;
  bool operator==(const display_rect&) const = default;
};

// Where the picture goes in a swapchain of width x height pixels: the largest 4:3 rectangle (fit), or
// with `integer` and at least 448 lines the largest n x 448-line picture (n x 1792 / 3 wide) that fits,
// else the fit one; centred.
display_rect picture_rect(uint32_t width, uint32_t height, bool integer);

// Whether a point (in pixels from the window's top-left corner) of a window of width x height pixels
// lies within a quarter of the picture's width and height from the window's centre, bounds included:
// a double click there toggles fullscreen.
bool picture_hit(uint32_t width, uint32_t height, bool integer, float x, float y);

inline constexpr int FRAME_TAG_BOXES = 18;
inline constexpr uint32_t FRAME_TAG_SIZE = 16;  // a box's side in pixels
// Texels of the tag texture.
inline constexpr uint32_t FRAME_TAG_WHITE = 0;
inline constexpr uint32_t FRAME_TAG_BLACK = 1;

struct tag_box {
  display_rect rect;  // in the swapchain texture
  uint32_t texel;     // FRAME_TAG_WHITE or FRAME_TAG_BLACK
};

// The frame tag's boxes for `tag` in a swapchain of width x height pixels: box 0 white, boxes 1-16
// bits 15 to 0 of the tag, box 17 black, at x = 16 i along the top. Boxes are cut to the swapchain;
// those wholly outside are left out. Returns how many were written (0 for a negative tag).
int frame_tag_boxes(int32_t tag, uint32_t width, uint32_t height, tag_box out[FRAME_TAG_BOXES]);

// ---- Names -------------------------------------------------------------------------------------------

// 1 for "immediate", 2 for "mailbox", 0 (vsync) for anything else, null included.
int32_t present_mode(const char* name);
const char* present_mode_name(int32_t mode);

// The display a `--display` text names: a whole decimal number N is the N-th display (from 1), other
// text the first display whose name contains it in any letter case. Without a match (always for ""),
// gives 0 with a message that lists the displays: `no display is "<text>"; the displays are:` (or
// `the displays are:` for ""), then a line a display, "\nbrc:   <n>  <name>, <w>x<h> at <rate> Hz",
// so that the caller's "brc: <message>" shows the list as one block.
SDL_DisplayID display_named(const char* text, char* msg, std::size_t msg_size);
// The display's 1-based place in SDL's list, 0 when it is not there.
int display_number(SDL_DisplayID id);

// ---- The window --------------------------------------------------------------------------------------

// Makes the window (title, 1280x960 points, resizable, high pixel density, fullscreen when the record
// says so, centred on `display` when that is not 0) and claims it for the record's device. 0, or -1
// with "window: <SDL's error>" (nothing is left made).
int display_open_window(display_state* ds, SDL_DisplayID display, char* msg, std::size_t msg_size);
// Asks for the present mode called `name`: a mode other than vsync that the window cannot do falls back
// to vsync, reported to the record's notes. Sets the requested and current modes and the vsync flag.
void display_set_present(display_state* ds, const char* name);
// Gives the window back to the device, closes the vblank source and destroys the window.
void display_close(display_state* ds);

// After the window is made and on every display change: follows the window to its display, sets the
// pacer up, opens the vblank source when display pacing was chosen, sets the swapchain's mode and
// reports where the window is and how frames will be paced.
void display_update(display_state* ds);
// Sets the present mode the pacing wants: mailbox while display pacing runs over a vsync request (when
// the window can), else the requested mode.
void swapchain_mode(display_state* ds);

// Handles the window's own events: display and display-mode changes (display_update), entering and
// leaving fullscreen (the settings follow and are saved), and a left double click on the middle of the
// picture (toggles fullscreen). 1 when the event was one of these, else 0 (the caller passes it on);
// -1 with save_settings' message when it was one of these but the settings could not be saved.
int display_event(display_state* ds, const SDL_Event* event, char* msg, std::size_t msg_size);

// Sets fullscreen on or off and saves the settings when the record has a store; 0, or -1 with
// save_settings' message (the window has changed all the same).
int set_fullscreen(display_state* ds, bool on, char* msg, std::size_t msg_size);
// Stores `window` ("fullscreen" or "windowed") and `scaling` ("integer" or "fit") and saves the store.
// 0, or -1 with "cannot save <path>: <reason>" (or "there is no settings store to save" without one).
int save_settings(display_state* ds, char* msg, std::size_t msg_size);
// The title for the record's state: the remap question while a remap runs, else the fast or plain title.
const char* window_title_text(const display_state* ds);
// Sets the window's title to window_title_text.
void window_title(display_state* ds);

// ---- Presenting --------------------------------------------------------------------------------------

// Creates the frame tag's 2x1 texture (texel 0 opaque white, texel 1 opaque black) on `device`. 0, or -1
// with SDL's error set. One per program; a second call for the same device does nothing.
int tag_init(SDL_GPUDevice* device);
// Releases the tag texture (before the device goes away).
void tag_free();

// Records one presentation into `cmd`: with a frame, clears `target` (width x height) to opaque black
// and blits `source` (source_w x source_h) into the picture's rectangle with nearest filtering; without
// one, only clears. Then, for a tag that is not negative and a tag texture made, the tag's boxes.
void present_record(SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* target, uint32_t width, uint32_t height,
                    SDL_GPUTexture* source, uint32_t source_w, uint32_t source_h, bool have_frame,
                    bool integer, int32_t tag);
// Presents the renderer's output in the window (see present_record); with `fence`, submits with a fence
// that the caller waits for and releases (nullptr when nothing was submitted). 1 when a swapchain texture
// was drawn, 0 when the window had none (hidden: only submitted), -1 when no command buffer could be had
// or the submission failed.
int present(SDL_GPUDevice* device, SDL_Window* window, dl_gpu* renderer, bool have_frame, bool integer,
            int32_t tag, SDL_GPUFence** fence);

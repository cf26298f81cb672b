/*
 * Places the emulated picture in the window and keeps the window matched to its display. present
 * acquires a swapchain texture, and present_record fills it with a black clear or a
 * nearest-filtered blit of the renderer's output into picture_rect's rectangle, then blits
 * frame_tag_boxes from a shared 2x1 texture. display_update rebuilds the pacer and vblank source
 * when the display or its rate changes; swapchain_mode, which reads the pacer, then picks the
 * present mode. The window functions share one display_state record. The tag texture is file state
 * that tag_init fills and tag_free empties before the device goes.
 */
#include "host/app/display.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/app/remap.h"
#include "host/app/settings.h"
#include "host/gs/dl_gpu.h"

namespace {

constexpr uint64_t kLines = 448;              // the PS2's picture height
constexpr uint64_t kFourThirdsWidth = 1792;   // 3 x the width of a 4:3 picture of 448 lines
constexpr float kJudder = 0.02f;              // refreshes a field this far from whole judder

struct sdl_free {
  void operator()(void* p) const { SDL_free(p); }
};

// The frame tag's texture and the device it lives on.
SDL_GPUDevice* tag_device = nullptr;
// The device is kept beside the texture so that tag_free releases the texture on the device that
// made it.
SDL_GPUTexture* tag_tex = nullptr;

// A render pass with a clear load op and no draws fills the target with opaque black.
void clear_target(SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* target) {
  SDL_GPUColorTargetInfo info{};
  info.texture = target;
  info.clear_color = {0, 0, 0, 1};
  info.load_op = SDL_GPU_LOADOP_CLEAR;
  info.store_op = SDL_GPU_STOREOP_STORE;
  if (SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &info, 1, nullptr)) SDL_EndGPURenderPass(pass);
}

// The `load` argument decides what becomes of the target's earlier contents: the picture passes
// CLEAR so the bars around it come out black, and the tag boxes pass LOAD so the picture under
// them stays.
void blit(SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* source, display_rect from, SDL_GPUTexture* target,
          display_rect to, SDL_GPULoadOp load) {
  SDL_GPUBlitInfo info{};
  info.source.texture = source;
  info.source.x = from.x;
  info.source.y = from.y;
  info.source.w = from.w;
  info.source.h = from.h;
  info.destination.texture = target;
  info.destination.x = to.x;
  info.destination.y = to.y;
  info.destination.w = to.w;
  info.destination.h = to.h;
  info.load_op = load;
  info.clear_color = {0, 0, 0, 1};
  info.flip_mode = SDL_FLIP_NONE;
  info.filter = SDL_GPU_FILTER_NEAREST;
  info.cycle = false;
  SDL_BlitGPUTexture(cmd, &info);
}

bool all_digits(const char* text) {
  if (!*text) return false;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

}  // namespace

// ---- Geometry ----------------------------------------------------------------------------------------

display_rect picture_rect(uint32_t width, uint32_t height, bool integer) {
  // Worked in 64 bits so that W * 3 and n * 1792 cannot overflow for any 32-bit size.
  const uint64_t W = width, H = height;
  uint64_t w, h;
  // Whichever side is short limits the picture: at 1920x1080, 3/4 of 1920 is 1440 > 1080, so the
  // picture is 1440x1080 at x = 240.
  if (H < W * 3 / 4) {
    h = H;
    w = H * 4 / 3;
  } else {
    w = W;
    h = W * 3 / 4;
  }
  if (integer && H >= kLines) {
    // Starts from the most 448-line steps the height allows and drops steps until the width fits
    // too. For 1920x1080, n = 2 and 2 x 1792 / 3 = 1194 <= 1920, so the picture is 1194x896 at
    // (363, 92).
    uint64_t n = H / kLines;
    while (n > 1 && W < n * kFourThirdsWidth / 3) --n;
    // Needed when even n = 1 is too wide: at 500x500, 597 > 500, so the fit rectangle of 500x375
    // stays.
    if (W >= n * kFourThirdsWidth / 3) {
      w = n * kFourThirdsWidth / 3;
      h = n * kLines;
    }
  }
  return {uint32_t((W - w) / 2), uint32_t((H - h) / 2), uint32_t(w), uint32_t(h)};
}

bool picture_hit(uint32_t width, uint32_t height, bool integer, float x, float y) {
  const display_rect r = picture_rect(width, height, integer);
  // Both the point and the picture are measured from the window's centre, where picture_rect
  // centres the picture, so a quarter of its size each way covers the middle half of the picture.
  const double dx = std::fabs(double(x) - width / 2.0), dy = std::fabs(double(y) - height / 2.0);
  return dx <= r.w / 4.0 && dy <= r.h / 4.0;
}

int frame_tag_boxes(int32_t tag, uint32_t width, uint32_t height, tag_box out[FRAME_TAG_BOXES]) {
  // A zero height would give zero-height boxes, so it gives none, like a negative tag.
  if (tag < 0 || height == 0) return 0;
  int count = 0;
  for (int i = 0; i < FRAME_TAG_BOXES; ++i) {
    const uint32_t x = FRAME_TAG_SIZE * uint32_t(i);
    // Boxes lie left to right, so the first one past the edge ends the loop: at width 20, box 0 is
    // 16 wide, box 1 is cut to 4, and no more are written.
    if (x >= width) break;
    uint32_t texel = FRAME_TAG_BLACK;
    if (i == 0) texel = FRAME_TAG_WHITE;
    else if (i <= 16 && (uint32_t(tag) >> (16 - i) & 1)) texel = FRAME_TAG_WHITE;
    const uint32_t w = width - x < FRAME_TAG_SIZE ? width - x : FRAME_TAG_SIZE;
    const uint32_t h = height < FRAME_TAG_SIZE ? height : FRAME_TAG_SIZE;
    out[count++] = {{x, 0, w, h}, texel};
  }
  return count;
}

// ---- Names -------------------------------------------------------------------------------------------

int32_t present_mode(const char* name) {
  if (!name) return PRESENT_VSYNC;
  if (std::strcmp(name, "immediate") == 0) return PRESENT_IMMEDIATE;
  if (std::strcmp(name, "mailbox") == 0) return PRESENT_MAILBOX;
  return PRESENT_VSYNC;
}

const char* present_mode_name(int32_t mode) {
  return mode == PRESENT_IMMEDIATE ? "immediate" : mode == PRESENT_MAILBOX ? "mailbox" : "vsync";
}

SDL_DisplayID display_named(const char* text, char* msg, std::size_t msg_size) {
  if (!text) text = "";
  int count = 0;
  std::unique_ptr<SDL_DisplayID, sdl_free> ids(SDL_GetDisplays(&count));
  if (!ids) count = 0;
  if (all_digits(text)) {
    const unsigned long long n = std::strtoull(text, nullptr, 10);
    if (n >= 1 && n <= uint64_t(count)) return ids.get()[n - 1];
  } else if (*text) {
    for (int i = 0; i < count; ++i) {
      const char* name = SDL_GetDisplayName(ids.get()[i]);
      if (name && SDL_strcasestr(name, text)) return ids.get()[i];
    }
  }
  if (*text) msg_fail(msg, msg_size, "no display is \"%s\"; the displays are:", text);
  else msg_fail(msg, msg_size, "the displays are:");
  // One line a display after the heading, cut where the buffer ends like any message.
  for (int i = 0; i < count && msg && msg_size > 0; ++i) {
    // Each line is appended after what msg already holds; a buffer with room only for its
    // terminator stops the list, and snprintf cuts a line that does not fit.
    const std::size_t used = std::strlen(msg);
    if (used + 1 >= msg_size) break;
    const SDL_DisplayID id = ids.get()[i];
    const char* name = SDL_GetDisplayName(id);
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(id);
    std::snprintf(msg + used, msg_size - used, "\nbrc:   %d  %s, %dx%d at %.2f Hz", i + 1, name ? name : "?",
                  mode ? mode->w : 0, mode ? mode->h : 0, mode ? double(mode->refresh_rate) : 0.0);
  }
  return 0;
}

int display_number(SDL_DisplayID id) {
  int count = 0;
  std::unique_ptr<SDL_DisplayID, sdl_free> ids(SDL_GetDisplays(&count));
  if (!ids || !id) return 0;
  for (int i = 0; i < count; ++i)
    if (ids.get()[i] == id) return i + 1;
  return 0;
}

// ---- The window --------------------------------------------------------------------------------------

int display_open_window(display_state* ds, SDL_DisplayID display, char* msg, std::size_t msg_size) {
  const SDL_PropertiesID props = SDL_CreateProperties();
  SDL_SetStringProperty(props, SDL_PROP_WINDOW_CREATE_TITLE_STRING, DISPLAY_TITLE);
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, DISPLAY_WINDOW_W);
  SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER, DISPLAY_WINDOW_H);
  SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_RESIZABLE_BOOLEAN, true);
  SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_HIGH_PIXEL_DENSITY_BOOLEAN, true);
  SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_FULLSCREEN_BOOLEAN, ds->fullscreen != 0);
  if (display) {
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_X_NUMBER, SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_Y_NUMBER, SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
  SDL_Window* window = SDL_CreateWindowWithProperties(props);
  SDL_DestroyProperties(props);
  // A window is claimed only when the record has a device; on failure it is destroyed after
  // SDL_GetError is read, so ds->window is left as it was.
  if (!window || (ds->device && !SDL_ClaimWindowForGPUDevice(ds->device, window))) {
    msg_fail(msg, msg_size, "window: %s", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    return -1;
  }
  ds->window = window;
  return 0;
}

void display_set_present(display_state* ds, const char* name) {
  ds->requested_mode = present_mode(name);
  // Reset before trying, so that a failed switch leaves the record matching the swapchain's actual
  // mode.
  ds->current_mode = PRESENT_VSYNC;  // what a freshly claimed window has
  if (ds->requested_mode != PRESENT_VSYNC) {
    const auto mode = SDL_GPUPresentMode(ds->requested_mode);
    if (ds->device && ds->window && SDL_WindowSupportsGPUPresentMode(ds->device, ds->window, mode) &&
        SDL_SetGPUSwapchainParameters(ds->device, ds->window, SDL_GPU_SWAPCHAINCOMPOSITION_SDR, mode)) {
      ds->current_mode = ds->requested_mode;
    } else {
      msg_note(ds->notes, "brc: present mode %s isn't available here: vsync\n", present_mode_name(ds->requested_mode));
      ds->requested_mode = PRESENT_VSYNC;
    }
  }
  // Derived after any fallback: only a vsync request leaves display pacing possible in
  // display_update.
  ds->vsync_present = ds->requested_mode == PRESENT_VSYNC;
}

void display_close(display_state* ds) {
  if (ds->window && ds->device) SDL_ReleaseWindowFromGPUDevice(ds->device, ds->window);
  vblank_close(ds->vblank);
  ds->vblank = nullptr;
  if (ds->window) SDL_DestroyWindow(ds->window);
  ds->window = nullptr;
  ds->display_id = 0;  // a window made later starts unseen
  // Clearing refresh along with display_id makes the next display_update see a change instead of
  // returning early.
  ds->refresh = 0;
}

void swapchain_mode(display_state* ds) {
  if (!ds->device || !ds->window) return;
  int32_t mode = ds->requested_mode;
  // A nonzero pace.n means display pacing is running; mailbox then replaces vsync when the window
  // supports it.
  if (ds->pace.n != 0 && mode == PRESENT_VSYNC &&
      SDL_WindowSupportsGPUPresentMode(ds->device, ds->window, SDL_GPU_PRESENTMODE_MAILBOX))
    mode = PRESENT_MAILBOX;
  // current_mode moves only when SDL accepts the change, so a failed switch is tried again on the
  // next call.
  if (mode != ds->current_mode &&
      SDL_SetGPUSwapchainParameters(ds->device, ds->window, SDL_GPU_SWAPCHAINCOMPOSITION_SDR, SDL_GPUPresentMode(mode)))
    ds->current_mode = mode;
}

void display_update(display_state* ds) {
  if (!ds->window) return;
  const SDL_DisplayID id = SDL_GetDisplayForWindow(ds->window);
  if (!id) return;
  const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(id);
  const float refresh = mode ? mode->refresh_rate : 0.0f;
  const char* name = SDL_GetDisplayName(id);
  // Nothing has changed, so the pacer and vblank source are kept rather than rebuilt on repeated
  // events.
  if (id == ds->display_id && refresh == ds->refresh) return;

  // Only for a move between two known displays while fullscreen; the first sighting just records
  // the display.
  if (ds->display_id && id != ds->display_id && ds->fullscreen) {
    // A fullscreen window dragged (or sent by the system) to another display: fill that one instead.
    ds->display_id = id;
    SDL_SetWindowFullscreen(ds->window, false);
    SDL_SetWindowPosition(ds->window, SDL_WINDOWPOS_CENTERED_DISPLAY(id), SDL_WINDOWPOS_CENTERED_DISPLAY(id));
    SDL_SetWindowFullscreen(ds->window, true);
    SDL_SyncWindow(ds->window);
    msg_note(ds->notes, "brc: fullscreen again on the display the window moved to\n");
  }
  ds->display_id = id;
  ds->refresh = refresh;
  vblank_close(ds->vblank);
  ds->vblank = nullptr;

  double rate = refresh;
  if (ds->fake_rate > 0) {
    rate = ds->fake_rate;
    msg_note(ds->notes, "brc: --fake-vblank: a made-up display at %.2f Hz, not the real one\n", rate);
  }
  const uint64_t freq = SDL_GetPerformanceFrequency();
  // Display pacing is asked for only with a vsync present; after this call, a nonzero pace.n is
  // treated as the pacer having taken it.
  pace_init(&ds->pace, freq, ds->display_pacing_wanted && ds->vsync_present, rate);
  const char* no_source = nullptr;
  if (ds->pace.n != 0) {
    ds->vblank = ds->fake_rate > 0 ? vblank_fake(ds->fake_rate) : vblank_open(ds->window, ds->vblank_preference, rate);
    if (!ds->vblank) {
      // With no vblank source, the pacer is set up again without display pacing, and the reason is
      // kept for the note below.
      pace_init(&ds->pace, freq, false, rate);
      no_source = "this system gives no vblanks to follow";
    }
  }
  // Comes after the pacer, because swapchain_mode reads pace.n to choose mailbox.
  swapchain_mode(ds);

  const float per_field = float(rate) / float(FIELD_RATE);
  msg_note(ds->notes, "brc: on display %d (%s), %.2f Hz: %.2f refreshes a field\n", display_number(id),
           name ? name : "?", rate, double(per_field));
  if (ds->pace.n != 0) {
    msg_note(ds->notes, "brc: paced by the display: a field every %d refresh%s, presented %s\n", ds->pace.n,
             ds->pace.n > 1 ? "es" : "",
             ds->current_mode == PRESENT_MAILBOX ? "mailbox (none queued behind another)" : "with vsync");
    return;
  }
  // The first matching cause is reported; the order matters because several can hold at once.
  const char* reason;
  if (no_source) reason = no_source;
  else if (!ds->vsync_present) reason = "the present mode doesn't wait for vblanks";
  else if (ds->display_pacing_wanted && rate <= 0) reason = "the display's rate is unknown";
  else if (ds->display_pacing_wanted) reason = "the rate isn't a whole multiple of the field rate";
  else reason = "the default (pacing = display follows the display's vblanks, on Windows)";
  msg_note(ds->notes, "brc: paced by the 59.94 Hz clock: %s\n", reason);
  // Warns when the refreshes per field are more than kJudder from a whole number; for example, 2.4
  // refreshes per field is 0.4 away. This applies only with a vsync present and a known rate.
  if (ds->vsync_present && rate > 0 && std::fabs(per_field - std::floor(per_field + 0.5f)) > kJudder)
    msg_note(ds->notes,
             "brc: frames can't all stay on screen equally long at this rate, so smooth scrolling judders: "
             "60 or 120 Hz does better, or --present immediate on a VRR display\n");
}

int display_event(display_state* ds, const SDL_Event* event, char* msg, std::size_t msg_size) {
  switch (event->type) {
    case SDL_EVENT_DISPLAY_CURRENT_MODE_CHANGED:
    case SDL_EVENT_WINDOW_DISPLAY_CHANGED:
      display_update(ds);
      return 1;
    case SDL_EVENT_WINDOW_ENTER_FULLSCREEN:
    case SDL_EVENT_WINDOW_LEAVE_FULLSCREEN: {
      const uint32_t on = event->type == SDL_EVENT_WINDOW_ENTER_FULLSCREEN;
      // Only a change against the record is saved. set_fullscreen records the new state before the
      // window changes, so the event it causes does not save a second time.
      if (on != ds->fullscreen) {
        ds->fullscreen = on;
        if (ds->config && save_settings(ds, msg, msg_size) != 0) return -1;
      }
      return 1;
    }
    case SDL_EVENT_MOUSE_BUTTON_DOWN: {
      // Single clicks and other buttons are not handled here and go back to the caller.
      if (event->button.button != SDL_BUTTON_LEFT || event->button.clicks != 2) return 0;
      int w = 0, h = 0;
      if (ds->window && SDL_GetWindowSizeInPixels(ds->window, &w, &h) && w > 0 && h > 0) {
        // Event coordinates are in points; multiplying by the pixel density puts them in the
        // pixels that picture_rect works in.
        const float density = SDL_GetWindowPixelDensity(ds->window);
        if (picture_hit(uint32_t(w), uint32_t(h), ds->integer != 0, event->button.x * density,
                        event->button.y * density) &&
            set_fullscreen(ds, !ds->fullscreen, msg, msg_size) != 0)
          return -1;
      }
      return 1;
    }
    default:
      return 0;
  }
}

int set_fullscreen(display_state* ds, bool on, char* msg, std::size_t msg_size) {
  ds->fullscreen = on;
  if (ds->window) SDL_SetWindowFullscreen(ds->window, on);
  // Without a store there are no settings to keep.
  return ds->config ? save_settings(ds, msg, msg_size) : 0;
}

int save_settings(display_state* ds, char* msg, std::size_t msg_size) {
  if (!ds->config) return msg_fail(msg, msg_size, "there is no settings store to save");
  // Both keys are set before the store is written, so one save holds the window mode and the
  // scaling together.
  if (config_set(ds->config, CONFIG_WINDOW, ds->fullscreen ? "fullscreen" : "windowed") != 0 ||
      config_set(ds->config, CONFIG_SCALING, ds->integer ? "integer" : "fit") != 0)
    return msg_fail(msg, msg_size, "cannot save %s", config_path(ds->config));
  return save_settings(ds->config, msg, msg_size);
}

const char* window_title_text(const display_state* ds) {
  if (ds->input)
    if (const char* prompt = input_remap_prompt(ds->input)) return prompt;
  return ds->fast ? DISPLAY_TITLE_FAST : DISPLAY_TITLE;
}

void window_title(display_state* ds) {
  if (ds->window) SDL_SetWindowTitle(ds->window, window_title_text(ds));
}

// ---- Presenting --------------------------------------------------------------------------------------

int tag_init(SDL_GPUDevice* device) {
  if (tag_tex && tag_device == device) return 0;
  tag_free();
  SDL_GPUTextureCreateInfo info{};
  info.type = SDL_GPU_TEXTURETYPE_2D;
  info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
  info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
  info.width = 2;
  info.height = 1;
  info.layer_count_or_depth = 1;
  info.num_levels = 1;
  SDL_GPUTexture* tex = SDL_CreateGPUTexture(device, &info);
  if (!tex) return -1;

  SDL_GPUTransferBufferCreateInfo tb_info{};
  tb_info.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
  tb_info.size = 8;
  SDL_GPUTransferBuffer* tb = SDL_CreateGPUTransferBuffer(device, &tb_info);
  bool ok = tb != nullptr;
  if (ok) {
    auto* bytes = static_cast<uint8_t*>(SDL_MapGPUTransferBuffer(device, tb, false));
    ok = bytes != nullptr;
    if (ok) {
      static constexpr uint8_t texels[8] = {255, 255, 255, 255, 0, 0, 0, 255};  // white, black
      std::memcpy(bytes, texels, sizeof texels);
      SDL_UnmapGPUTransferBuffer(device, tb);
    }
  }
  SDL_GPUCommandBuffer* cmd = ok ? SDL_AcquireGPUCommandBuffer(device) : nullptr;
  ok = cmd != nullptr;
  if (ok) {
    SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(cmd);
    SDL_GPUTextureTransferInfo from{};
    from.transfer_buffer = tb;
    from.pixels_per_row = 2;
    from.rows_per_layer = 1;
    SDL_GPUTextureRegion to{};
    to.texture = tex;
    to.w = 2;
    to.h = 1;
    to.d = 1;
    SDL_UploadToGPUTexture(pass, &from, &to, false);
    SDL_EndGPUCopyPass(pass);
    ok = SDL_SubmitGPUCommandBuffer(cmd);
  }
  // The transfer buffer is released whether or not the upload worked. Any failure also releases
  // the texture, so tag_tex stays null.
  if (tb) SDL_ReleaseGPUTransferBuffer(device, tb);
  if (!ok) {
    SDL_ReleaseGPUTexture(device, tex);
    return -1;
  }
  tag_device = device;
  tag_tex = tex;
  return 0;
}

void tag_free() {
  if (tag_tex) SDL_ReleaseGPUTexture(tag_device, tag_tex);
  tag_tex = nullptr;
  tag_device = nullptr;
}

void present_record(SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* target, uint32_t width, uint32_t height,
                    SDL_GPUTexture* source, uint32_t source_w, uint32_t source_h, bool have_frame,
                    bool integer, int32_t tag) {
  const display_rect picture = picture_rect(width, height, integer);
  // Any missing piece (no frame, no source, an empty source or an empty picture) leaves only the
  // black clear.
  if (have_frame && source && source_w && source_h && picture.w && picture.h)
    blit(cmd, source, {0, 0, source_w, source_h}, target, picture, SDL_GPU_LOADOP_CLEAR);
  else
    clear_target(cmd, target);  // a swapchain texture's contents are undefined until drawn
  // Without a tag texture, the frame is shown untagged; a negative tag gives no boxes.
  if (!tag_tex) return;
  tag_box boxes[FRAME_TAG_BOXES];
  const int count = frame_tag_boxes(tag, width, height, boxes);
  // Each box stretches one texel of the tag texture over up to 16x16 pixels, and LOAD keeps the
  // picture under it.
  for (int i = 0; i < count; ++i)
    blit(cmd, tag_tex, {boxes[i].texel, 0, 1, 1}, target, boxes[i].rect, SDL_GPU_LOADOP_LOAD);
}

int present(SDL_GPUDevice* device, SDL_Window* window, dl_gpu* renderer, bool have_frame, bool integer,
            int32_t tag, SDL_GPUFence** fence) {
  if (fence) *fence = nullptr;
  SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(device);
  if (!cmd) return -1;
  SDL_GPUTexture* swapchain = nullptr;
  Uint32 width = 0, height = 0;
  // A failed acquire is treated like a hidden window: nothing is drawn, but the command buffer is
  // still submitted.
  if (!SDL_WaitAndAcquireGPUSwapchainTexture(cmd, window, &swapchain, &width, &height)) swapchain = nullptr;
  int result = 0;
  if (swapchain) {
    uint32_t source_w = 0, source_h = 0;
    SDL_GPUTexture* source = renderer ? dl_gpu_output(renderer, &source_w, &source_h) : nullptr;
    present_record(cmd, swapchain, width, height, source, source_w, source_h, have_frame, integer, tag);
    result = 1;
  }
  if (fence) {
    *fence = SDL_SubmitGPUCommandBufferAndAcquireFence(cmd);
    return *fence ? result : -1;
  }
  return SDL_SubmitGPUCommandBuffer(cmd) ? result : -1;
}

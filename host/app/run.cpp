#include "host/app/run.h"

#include <SDL3/SDL.h>

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "host/app/clock.h"
#include "host/app/display.h"
#include "host/app/gs_replay.h"
#include "host/app/input.h"
#include "host/app/remap.h"
#include "host/app/png.h"
#include "host/app/run_first.h"
#include "host/app/run_log.h"
#include "host/app/run_replay.h"
#include "host/app/run_text.h"
#include "host/app/run_trace.h"
#include "host/app/settings.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"
#include "host/gs/dl_gpu.h"
#include "host/gs/dl_stream.h"
#include "host/gs/dl_tex.h"
#include "host/gs/gif_hook.h"
#include "host/gs/gs_dump.h"
#include "host/gs/ps2_state.h"
#include "host/overlay/draw_text.h"
#include "host/overlay/settings_overlay.h"
#include "host/play/script.h"
#include "host/play/unlocks.h"
#include "host/sound/audio_host.h"
#include "host/sound/audio_out.h"
#include "host/storage/fs.h"
#include "game/system/rows/game_info.h"

namespace {

constexpr uint32_t kPicWidth = 640;
constexpr uint32_t kPicHeight = 448;

void say(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void say(const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  std::fputs("brc: ", stderr);
  std::vfprintf(stderr, fmt, ap);
  std::fputc('\n', stderr);
  va_end(ap);
}

// Module notes arrive whole, prefix and line break included.
void to_stderr(void*, const char* line) { std::fputs(line, stderr); }
const msg_sink kNotes{to_stderr, nullptr};

int parse_unlocks(const char* text) { return int(unlock_parse(text)); }

uint64_t now_ns() { return clock_system_ns(nullptr); }

// The name of the game's current job: the function its job table gives for the job number.
const char* current_job(core_host* host) {
  const uint32_t job = core_host_job_mode(host);
  return core_host_func_name(ee_r32(host, JobTable::job.at(job).in(brc_sym_jobfunc)));
}

// Closes a file the run wrote line by line: a write that failed on the way, or the last flush or the
// close failing, is said with the file's name and the system's reason. true when all of it was
// written. Standard output is flushed, not closed.
bool close_output(FILE* file, const char* path, int err = 0) {
  if (!file) return true;
  const bool failed_before = std::ferror(file) != 0;
  errno = 0;
  if (std::fflush(file) != 0 && err == 0) err = errno ? errno : EIO;
  if (file != stdout && std::fclose(file) != 0 && err == 0) err = errno ? errno : EIO;
  if (err == 0 && failed_before) err = EIO;
  if (err == 0) return true;
  say("cannot write %s: %s", path, fs_reason(err));
  return false;
}

// Releases what start-up made before the Core host opened; the exit code passes through, or becomes
// an error when a log could not be written whole.
int abandon(run_state* r, int code) {
  run_replay_free(r);
  bcs_free(r->script);
  r->script = nullptr;
  bool written = close_output(r->frame_times, r->rs.frame_times);
  written = close_output(r->hash_log, r->rs.hash_log, r->hash_log_err) && written;
  if (r->log) written = close_output(r->log, r->log_owned ? r->rs.log : "the standard output") && written;
  if (!written && code == RUN_EXIT_OK) code = RUN_EXIT_ERROR;
  r->frame_times = r->hash_log = r->log = nullptr;
  std::free(r->dump_buf);
  r->dump_buf = nullptr;
  run_settings_free(r);
  input_free(r->in);
  r->in = nullptr;
  if (r->gpu && r->stream) dl_gpu_release_textures(r->gpu, dl_stream_textures(r->stream));
  dl_gpu_free(r->gpu);
  r->gpu = nullptr;
  dl_stream_free(r->stream);
  r->stream = nullptr;
  if (r->tag_made) tag_free();
  r->tag_made = false;
  if (r->ds) {
    display_close(r->ds);
    delete r->ds;
    r->ds = nullptr;
  }
  if (r->rs.vblank_log) std::fflush(r->rs.vblank_log);
  if (r->device) SDL_DestroyGPUDevice(r->device);
  r->device = nullptr;
  if (r->sdl) SDL_Quit();
  r->sdl = false;
  // SDL's log lines go where SDL sends them by default again: this run's log is closed.
  SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
  config_free(r->settings);
  r->settings = nullptr;
  run_settings_close(&r->rs);
  return code;
}

// The window, its present mode and pacing, the frame tag and the controllers (steps of a windowed
// run after the GPU device exists). CLI_RUN, or the exit code after its line.
int start_window(run_state* r) {
  const run_settings& rs = r->rs;
  char msg[2048] = "";
  r->ds = new (std::nothrow) display_state;
  if (!r->ds) return RUN_EXIT_ERROR;
  display_state* ds = r->ds;
  ds->config = r->settings;
  ds->device = r->device;
  ds->notes = &kNotes;
  ds->fullscreen = rs.window ? std::strcmp(rs.window, "fullscreen") == 0 : config_fullscreen(r->settings);
  ds->integer = rs.scaling ? std::strcmp(rs.scaling, "integer") == 0 : config_integer_scaling(r->settings);
  ds->fake_rate = rs.fake_vblank;
  ds->vblank_preference = rs.vblank_source;
  vblank_prefer(rs.vblank_source);
  const char* present_name = rs.present ? rs.present : config_present(r->settings);
  const char* display = rs.display ? rs.display : config_display(r->settings);
  SDL_DisplayID id = 0;
  if (display && *display) {
    id = display_named(display, msg, sizeof msg);
    if (!id) say("%s", msg);
  }
  if (display_open_window(ds, id, msg, sizeof msg) != 0) {
    say("%s", msg);
    return RUN_EXIT_ERROR;
  }
  display_set_present(ds, present_name);
  // The GPU device's own frames in flight unless the option asks for others.
  if (rs.frames_in_flight) SDL_SetGPUAllowedFramesInFlight(r->device, rs.frames_in_flight);
  ds->display_pacing_wanted = rs.pacing ? std::strcmp(rs.pacing, "display") == 0 : config_display_pacing(r->settings);
  ds->pace.lead_override = pace_lead_ticks(rs.pace_lead_ms, SDL_GetPerformanceFrequency());
  if (rs.frame_tag) {
    if (tag_init(r->device) != 0) {
      say("--frame-tag: %s", SDL_GetError());
      return RUN_EXIT_ERROR;
    }
    r->tag_made = true;
  }
  r->in = input_new(r->settings, &kNotes);
  if (!r->in) return RUN_EXIT_ERROR;
  ds->input = r->in;
  return CLI_RUN;
}

// SDL's own log lines. Trying the video drivers in turn makes SDL log what each lacked ("no
// available video device", a Vulkan without the headless surface), which is expected on the way to
// the offscreen driver and no error of the run: such lines go to the Core log when it is a file, and
// to the standard error only with --verbose.
void sdl_log(void* user, int, SDL_LogPriority, const char* message) {
  const run_state* r = static_cast<const run_state*>(user);
  if (r->rs.verbose) std::fprintf(stderr, "brc: SDL: %s\n", message);
  if (r->log && r->log_owned) std::fprintf(r->log, "brc: SDL: %s\n", message);
}

// SDL, the GPU device, the window with its controllers, the GS emulation, the renderer and the
// dump buffer. CLI_RUN, or the exit code after its line (RUN_EXIT_OK after the display list).
int start_rendering(run_state* r) {
  const run_settings& rs = r->rs;
  r->window = !rs.offscreen;
  if (!rs.focus) SDL_SetHint(SDL_HINT_WINDOW_ACTIVATE_WHEN_SHOWN, "0");
  SDL_SetLogOutputFunction(sdl_log, r);
  const SDL_GPUShaderFormat formats =
      SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_DXIL | SDL_GPU_SHADERFORMAT_MSL;
  r->sdl = SDL_Init(SDL_INIT_VIDEO | (r->window ? SDL_INIT_GAMEPAD : 0));
  if (!r->sdl && r->window) {
    say("no display to open a window on (SDL: %s); start it in a desktop session (an X11 display and a Vulkan "
        "driver), or add --offscreen or --no-render to run without a window",
        SDL_GetError());
    return RUN_EXIT_ERROR;
  }
  if (!r->sdl && rs.verbose) say("SDL: %s", SDL_GetError());
  if (r->sdl) r->device = SDL_CreateGPUDevice(formats, false, rs.gpu);
  if (!r->device && !r->window) {
    // No GPU device through the usual video driver: the offscreen driver needs no display.
    if (r->sdl) SDL_Quit();
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
    r->sdl = SDL_Init(SDL_INIT_VIDEO);
    if (r->sdl) r->device = SDL_CreateGPUDevice(formats, false, rs.gpu);
  }
  if (r->sdl && run_display_list(rs)) {
    // The display list, and no window.
    char list[2048] = "";
    display_named("", list, sizeof list);
    say("%s", list);
    return RUN_EXIT_OK;
  }
  if (!r->device) {
    say("no GPU device: %s; install a Vulkan driver (on Debian mesa-vulkan-drivers), or add --no-render to run "
        "without drawing",
        SDL_GetError());
    return RUN_EXIT_ERROR;
  }
  if (r->window) {
    const int code = start_window(r);
    if (code != CLI_RUN) return code;
  }
  r->stream = dl_stream_new();
  char msg[512] = "";
  dl_gpu_options options;
  options.scale = int32_t(rs.scale);
  options.merge = rs.merge;
  options.notes = &kNotes;
  if (r->stream) r->gpu = dl_gpu_new(r->device, options, msg, sizeof msg);
  if (!r->stream || !r->gpu) {
    if (msg[0]) say("%s", msg);
    say("cannot start the renderer");
    return RUN_EXIT_ERROR;
  }
  const int major = SDL_VERSIONNUM_MAJOR(SDL_GetVersion()), minor = SDL_VERSIONNUM_MINOR(SDL_GetVersion()),
            micro = SDL_VERSIONNUM_MICRO(SDL_GetVersion());
  const char* video = SDL_GetCurrentVideoDriver();
  say("rendering with %s at %ux%u (SDL %d.%d.%d, video %s)", SDL_GetGPUDeviceDriver(r->device), kPicWidth * rs.scale,
      kPicHeight * rs.scale, major, minor, micro, video ? video : "none");
  uint32_t w = 0, h = 0;
  dl_gpu_output(r->gpu, &w, &h);
  if (r->window) {
    say("%s, %s scaling, present %s; settings in %s", r->ds->fullscreen ? "fullscreen" : "windowed",
        r->ds->integer ? "integer" : "fit", r->ds->vsync_present ? "vsync" : present_mode_name(r->ds->requested_mode),
        config_path(r->settings));
    display_update(r->ds);
  }
  r->dump_buf = static_cast<uint8_t*>(std::malloc(std::size_t(w) * h * 4));
  if (!r->dump_buf) return RUN_EXIT_ERROR;
  return CLI_RUN;
}

bool dump_wanted_at(const run_settings& rs, uint32_t field) {
  for (uint32_t i = 0; i < rs.dump_count; ++i)
    if (rs.dump_fields[i] == field) return true;
  return false;
}

// Writes the frame as a PNG file in the dump folder; false after its line when that failed.
bool dump_frame(run_state* r, const dl_frame* frame, const char* shot) {
  uint32_t w = 0, h = 0;
  dl_gpu_output(r->gpu, &w, &h);
  if (dl_gpu_render_read(r->gpu, frame, dl_stream_textures(r->stream), r->dump_buf) != 0)
    say("field %u: the frame did not render completely", r->host->field);
  char name[160];
  if (r->gsdump_open)
    std::snprintf(name, sizeof name, "v%06u.png", r->gsdump->vsyncs);
  else if (shot && *shot)
    std::snprintf(name, sizeof name, "%s.png", shot);
  else
    std::snprintf(name, sizeof name, "%s_f%06u.png", BRC_RELEASE_ID, r->host->field);
  char path[1024];
  if (fs_join(path, sizeof path, r->rs.dump_dir, "/", name) != 0) {
    say("cannot write %s in %s: the path is too long", name, r->rs.dump_dir);
    return false;
  }
  if (png_write_rgba(path, r->dump_buf, w, h) != 0) {
    say("cannot write %s: %s", path, fs_reason(errno));
    return false;
  }
  return true;
}

// The GS emulation's new frame, if any: dumped, rendered, or left for the texture cache to age.
void handle_frame(run_state* r) {
  if (!r->stream) return;
  const dl_frame* frame = dl_stream_frame(r->stream);
  if (!frame || frame->number == 0 || frame->number == r->last_frame) return;
  const run_settings& rs = r->rs;
  const char* shot = r->script && !r->controllers_play ? bcs_shots(r->script) : "";
  const bool want = r->gsdump_open || dump_wanted_at(rs, r->host->field) || (shot[0] && rs.dump_dir);
  if (want) {
    if (!dump_frame(r, frame, shot)) r->result = RUN_EXIT_ERROR;
  } else if (r->window || rs.render_all) {
    dl_gpu_render_submit(r->gpu, frame, dl_stream_textures(r->stream));
  } else {
    dl_tex_evict(dl_stream_textures(r->stream), int32_t(frame->number), 120);
  }
  r->last_frame = frame->number;
  r->last_frame_field = int64_t(r->host->field) - 1;
  r->frame_shown = true;
}

// What the window's part of an iteration decided.
enum : int { kRunField, kNextIteration, kLeaveLoop };

void sleep_ns(uint64_t ns) { SDL_DelayNS(ns); }

void save_store(run_state* r) {
  char msg[512];
  if (save_settings(r->settings, msg, sizeof msg) != 0) say("%s", msg);
}

void toggle_fullscreen(run_state* r) {
  char msg[512];
  if (set_fullscreen(r->ds, !r->ds->fullscreen, msg, sizeof msg) != 0) say("%s", msg);
}

// One key press that is not a repeat.
void hot_key(run_state* r, const SDL_KeyboardEvent& key) {
  char msg[512];
  if (run_settings_key(r, key.scancode)) return;
  switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
      if (key.mod & SDL_KMOD_ALT) toggle_fullscreen(r);
      break;
    case SDL_SCANCODE_F11:
      toggle_fullscreen(r);
      break;
    case SDL_SCANCODE_F6:
      r->ds->integer = !r->ds->integer;
      say("%s scaling", r->ds->integer ? "integer" : "fit");
      if (save_settings(r->ds, msg, sizeof msg) != 0) say("%s", msg);
      break;
    case SDL_SCANCODE_F3:
    case SDL_SCANCODE_F4:
      input_remap_start(r->in, key.scancode == SDL_SCANCODE_F3 ? 0 : 1);
      window_title(r->ds);
      break;
    case SDL_SCANCODE_F5:
      input_swap_players(r->in);
      break;
    case SDL_SCANCODE_F7:
    case SDL_SCANCODE_F8:
      input_toggle_analog(r->in, key.scancode == SDL_SCANCODE_F7 ? 0 : 1);
      save_store(r);
      break;
    case SDL_SCANCODE_F2:
      run_text_toggle(r);
      break;
    default:
      break;
  }
}

// Presents the last frame handled (or black before the first), tagged as the options say.
void present_last(run_state* r, SDL_GPUFence** fence) {
  const int32_t tag = r->rs.frame_tag ? int32_t(r->last_frame_field) : -1;
  present(r->device, r->ds->window, r->gpu, r->frame_shown, r->ds->integer, tag, fence);
}

// The window's part of an iteration before a field: events and hot keys, the remapping pause, the
// field clock, the pacing log and the controllers.
int window_front(run_state* r) {
  char msg[512];
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_EVENT_QUIT) {
      r->quit = true;
      continue;
    }
    const int shown = display_event(r->ds, &e, msg, sizeof msg);
    if (shown < 0) say("%s", msg);
    if (shown != 0) continue;
    if (input_event(r->in, &e) == 1) {
      window_title(r->ds);
      continue;
    }
    if (e.type == SDL_EVENT_KEY_DOWN && !e.key.repeat) hot_key(r, e.key);
  }
  if (r->quit) return kLeaveLoop;
  field_clock_look(&r->fc, now_ns());
  if (r->in->remap_player >= 0) {
    // Remapping pauses the game: the last frame again, one field period at a time.
    present_last(r, nullptr);
    field_clock_pause(&r->fc);
    sleep_ns(FIELD_NS);
    return kNextIteration;
  }
  if (settings_is_open(r->panel)) {
    // The settings panel pauses the game too, its picture over the last frame.
    run_settings_pause(r);
    present(r->device, r->ds->window, r->gpu, r->frame_shown, r->ds->integer, -1, nullptr);
    field_clock_pause(&r->fc);
    sleep_ns(FIELD_NS);
    return kNextIteration;
  }
  r->step = field_clock_decide(&r->fc, &r->ds->pace, &r->ds->vblank, r->ds->fast != 0, SDL_GetPerformanceCounter(),
                               &kNotes);
  if (r->step.verdict == PACE_WAIT) {
    sleep_ns(r->step.sleep_ns);
    r->wait_ns += r->step.sleep_ns;
    return kNextIteration;
  }
  if (r->step.verdict == PACE_STOPPED) {
    swapchain_mode(r->ds);
    return kNextIteration;
  }
  if (r->rs.vblank_log) vblank_log_field(r->rs.vblank_log, field_clock_row(&r->ds->pace, r->step, r->host->field));
  if (r->controllers_play) {
    game_keys(r->in, r->host);
    for (int p = 0; p < 2; ++p) input_set_menu(r->in, p, menu_confirms(r->host, p));
    input_pads(r->in, r->host->pads);
    if (run_settings_watch(r)) return kNextIteration;
  }
  r->fc.presented_at_target = false;
  return kRunField;
}

// Presents the field that just ran as the field clock says.
void window_present(run_state* r) {
  const present_kind kind = field_clock_present(&r->fc, r->step, r->ds->fast != 0, r->host->field);
  if (kind == PRESENT_NOW) {
    present_last(r, nullptr);
  } else if (kind == PRESENT_PACED) {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t hold = pace_hold(&r->ds->pace, r->step, SDL_GetPerformanceCounter());
    if (hold) sleep_ns(uint64_t(double(hold) * 1e9 / double(freq)));
    SDL_GPUFence* fence = nullptr;
    present_last(r, &fence);
    if (fence) {
      SDL_WaitForGPUFences(r->device, true, &fence, 1);
      SDL_ReleaseGPUFence(r->device, fence);
    }
    const msg_sink log = log_file_sink(r->rs.vblank_log);
    field_clock_presented(&r->fc, &r->ds->pace, r->step, SDL_GetPerformanceCounter(), hold,
                          r->rs.vblank_log ? &log : nullptr, r->host->field - 1);
  }
}

}  // namespace

void mash_input(uint64_t seed, uint32_t field, pad_state pads[2]) {
  auto mix = [](uint64_t z) {
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z;
  };
  uint64_t z = mix(uint64_t(field / 6u) + 0x9E3779B97F4A7C15ull);
  z ^= seed;
  z = mix(z + 0x9E3779B97F4A7C15ull);
  pads[0].buttons = uint16_t(z & 0xF8FF);
  pads[1].buttons = uint16_t((z >> 16) & 0xF8FF);
  for (int p = 0; p < 2; ++p) std::memset(pads[p].sticks, 0x80, sizeof pads[p].sticks);
}

uint64_t run_ram_fnv(core_host* host) {
  uint64_t h = 0xCBF29CE484222325ull;
  auto feed = [&h](const uint8_t* p, uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 0x100000001B3ull;
    }
  };
  feed(ee_rptr(host, 0, EE_RAM_SIZE), EE_RAM_SIZE);
  feed(ee_rptr(host, 0x70000000, 0x4000), 0x4000);
  return h;
}

int run_start(run_state* r, int argc, char* const argv[]) {
  // 1. The options.
  const cli_result parsed = cli_parse(argc, argv, &r->rs, parse_unlocks, SDL_GetPerformanceFrequency());
  if (parsed.message[0]) say("%s", parsed.message);
  if (parsed.usage) std::fputs(cli_usage(), stderr);
  if (parsed.exit_code != CLI_RUN) return parsed.exit_code;
  const run_settings& rs = r->rs;
  char msg[512] = "";

  // 2. A replay to play.
  if (const int code = run_replay_open(r); code != CLI_RUN) return abandon(r, code);

  // 3. The data folder.
  if (run_data_dir(rs, r->data_buf, sizeof r->data_buf, &r->data_dir, msg, sizeof msg) != 0) {
    say("%s", msg);
    return abandon(r, RUN_EXIT_ERROR);
  }
  // 4. The first-run decision.
  if (run_first_decide(r) == RUN_FIRST_HAND_OVER) {
    abandon(r, RUN_EXIT_ERROR);
    return run_hand_over(r, argc, argv);
  }

  // 5. The save folder.
  if (run_save_dir(rs, r->data_dir, r->save_buf, sizeof r->save_buf, &r->save_dir, msg, sizeof msg) != 0) {
    say("%s", msg);
    return abandon(r, RUN_EXIT_ERROR);
  }
  // 6. is the Core host's config, filled where the host opens.
  // 7. The settings.
  r->settings = config_load(run_config_path(rs, r->config_buf, sizeof r->config_buf), &kNotes, msg, sizeof msg);
  if (!r->settings) {
    say("%s", msg);
    return abandon(r, RUN_EXIT_ERROR);
  }
  // 8. The script.
  if (rs.script) {
    r->script = bcs_load(rs.script, msg, sizeof msg);
    if (!r->script) {
      say("%s", msg);
      return abandon(r, RUN_EXIT_ERROR);
    }
  }
  r->controllers_play = !rs.script;
  // 9. The frame-times table and the hash log.
  if (rs.frame_times && !(r->frame_times = frame_times_open(rs.frame_times))) {
    say("cannot write %s: %s", rs.frame_times, fs_reason(errno));
    return abandon(r, RUN_EXIT_ERROR);
  }
  if (rs.hash_log && !(r->hash_log = fs_open(rs.hash_log, "w"))) {
    say("cannot write %s: %s", rs.hash_log, fs_reason(errno));
    return abandon(r, RUN_EXIT_ERROR);
  }
  // 10. The Core log.
  if (!rs.no_log) {
    if (rs.log) {
      r->log = fs_open(rs.log, "w");
      r->log_owned = r->log != nullptr;
      if (!r->log) {
        say("cannot write %s: %s", rs.log, fs_reason(errno));
        return abandon(r, RUN_EXIT_ERROR);
      }
    } else {
      r->log = stdout;
    }
  }
  // 11. SDL, the GPU and the renderer. A window of its own comes with the windowed run; until then
  // a rendering run is an offscreen one.
  if (rs.render) {
    const int code = start_rendering(r);
    if (code != CLI_RUN) return abandon(r, code);
  }
  // 12. A GS recording played into PNG files.
  if (rs.gs_recording) {
    const int code = replay(rs.gs_recording, r->stream, r->gpu, rs.dump_dir, r->dump_buf);
    if (rs.stats) dl_stream_print_stats(r->stream, stderr);
    return abandon(r, code);
  }
  // 13. The first-run screen.
  if (r->first_run) {
    const int code = run_first_screen(r);
    if (code == RUN_FIRST_HAND_OVER) {
      abandon(r, RUN_EXIT_ERROR);
      return run_hand_over(r, argc, argv);
    }
    if (code != CLI_RUN) return abandon(r, code);
  }

  // 14. The Core host.
  core_host_config hc;
  hc.data_dir = r->data_dir;
  hc.disc_path = rs.disc;
  hc.elf_path = rs.elf;
  hc.log = r->log;
  hc.notes = &kNotes;
  hc.card1_kind = rs.card_kinds[0];
  hc.card2_kind = rs.card_kinds[1];
  hc.save_folder = r->save_dir;
  hc.extensions = rs.extensions;
  hc.extension_count = rs.extension_count;
  r->host = new (std::nothrow) core_host;
  if (!r->host) return abandon(r, RUN_EXIT_ERROR);
  if (core_host_open(r->host, hc, msg, sizeof msg) != 0) {
    say("%s", msg);
    core_host_close(r->host);
    delete r->host;
    r->host = nullptr;
    return abandon(r, RUN_EXIT_ERROR);
  }
  r->started = true;
  // 15. The session.
  session_init(&r->play, r->host, 0);
  // 16. Whether the replay plays on this build.
  if (const int code = run_replay_prepare(r); code != CLI_RUN) {
    r->result = code;
    return CLI_RUN;
  }
  // 17. Sound: a live output in a window with sound on; a log or a WAV file needs only the audio host.
  if (r->window && (rs.audio ? std::strcmp(rs.audio, "on") == 0 : config_audio(r->settings)))
    r->out = audio_out_open();
  if (r->out || rs.snd_log || rs.audio_out) {
    audio_host_options ao;
    ao.log_path = rs.snd_log;
    ao.wav_path = rs.audio_out;
    ao.live = r->out ? 1 : 0;
    r->audio = audio_host_open(r->host, ao);
    if (!r->audio) {
      r->result = RUN_EXIT_ERROR;
      return CLI_RUN;
    }
  }
  // 18. The lockstep trace.
  if (const int code = run_trace_open(r); code != CLI_RUN) {
    r->result = code;
    return CLI_RUN;
  }
  // The settings overlay is a part of its own.
  // 19. The English text and the button prompts. A forced controller family needs the input even
  // without a window.
  if (!run_text_open(r)) return CLI_RUN;
  if (rs.prompts && r->stream) {
    if (!r->in && !(r->in = input_new(r->settings, &kNotes))) {
      r->result = RUN_EXIT_ERROR;
      return CLI_RUN;
    }
    input_force_family(r->in, input_family_parse(rs.prompts));
  }
  // 20. The script's confirm latches start released; --confirm for this run only.
  std::memset(r->confirm_latch, 0, sizeof r->confirm_latch);
  if (rs.confirm >= 0 && r->in)
    for (int p = 0; p < 2; ++p) input_set_confirm(r->in, p, rs.confirm, false);
  run_text_field(r);
  // 21. The settings panel, drawn with the button prompts' pictures.
  if (run_settings_start(r, r->text ? r->text->prompts : nullptr) != CLI_RUN) {
    r->result = RUN_EXIT_ERROR;
    return CLI_RUN;
  }
  // 22-24. Unlocks, recording, and what a played replay shows.
  r->unlock_bits = run_unlock_bits(rs, r->settings, parse_unlocks, &kNotes);
  if (const int code = run_replay_begin(r); code != CLI_RUN) {
    r->result = code;
    return CLI_RUN;
  }
  // 25. The pads, and the GIF hook into the GS emulation.
  pad_clear(&r->host->pads[0]);
  pad_clear(&r->host->pads[1]);
  if (r->stream) {
    r->gsdump = new (std::nothrow) gs_dump;
    r->gif = new (std::nothrow) gif_hook;
    if (!r->gsdump || !r->gif) {
      r->result = RUN_EXIT_ERROR;
      return CLI_RUN;
    }
    r->gif->host = r->host;
    r->gif->stream = r->stream;
    r->gif->dump = r->gsdump;
    r->host->gif_cb = on_gif;
    r->host->gif_user = r->gif;
  }
  // 26-27. The boot field (the trace's field 0). A start-up step failing before it ends the run
  // with its code alone; from here on the run goes to its end.
  r->booted = true;
  run_trace_boot_begin(r);
  if (core_host_boot(r->host, msg, sizeof msg) != 0) {
    say("%s", msg);
    r->result = RUN_EXIT_TRAP;
  }
  play_sound(r->audio, r->out, 0);
  if (r->result == RUN_EXIT_OK) run_trace_boot_end(r);
  // 28. A PS2 state over the booted game.
  if (r->result == RUN_EXIT_OK && rs.ps2_state && load_ps2_state(r->host, r->stream, rs.ps2_state) != 0)
    r->result = RUN_EXIT_ERROR;
  // 29. The first hash line, the first --until job, the start time.
  if (r->hash_log && log_hashes(r->hash_log, r->host) != 0) {
    r->hash_log_err = errno;
    r->result = RUN_EXIT_ERROR;
  }
  r->until_cursor = rs.until;
  until_next(&r->until_cursor, r->until_name);
  r->start_ns = now_ns();
  field_clock_begin(&r->fc, r->start_ns);
  return CLI_RUN;
}

bool run_step(run_state* r) {
  const run_settings& rs = r->rs;
  core_host* host = r->host;
  if (!host || r->result != RUN_EXIT_OK || r->quit) return false;
  if (rs.field_limit != 0 && host->field >= rs.field_limit) return false;

  char msg[512];
  if (r->window) {
    const int go = window_front(r);
    if (go != kRunField) return go == kNextIteration;
  }
  if (rs.mash) mash_input(rs.mash_seed, host->field, host->pads);
  if (r->script && !r->controllers_play) {
    const int state = bcs_play_to(r->script, uint64_t(host->vblank) + 1, &host->pads[0], &host->pads[1]);
    if (state == BCS_QUIT) {
      shim_log(host, "script quit at frame %llu", static_cast<unsigned long long>(bcs_frames(r->script)));
      r->quit = true;
      return false;
    }
    if (rs.confirm >= 0) {
      for (int p = 0; p < 2; ++p) {
        const bool swap = rs.confirm == 1 && menu_confirms(host, p);
        host->pads[p].buttons = confirm_apply(r->confirm_latch[p], host->pads[p].buttons, swap);
      }
    }
    if (state == BCS_ENDED && r->window) {
      say("the script ended at field %u; the controllers play on", host->field);
      r->controllers_play = true;
    }
    // Without a window the script keeps giving the pads after its end: released ones.
  }
  // The GS dump starts at its first field.
  if (rs.gs_dump && r->stream && !r->gsdump_open && host->field == rs.gs_dump_first) {
    if (gsdump_start(r->gsdump, rs.gs_dump, rs.gs_dump_template, dl_stream_gs_mem(r->stream)) != 0) {
      r->result = RUN_EXIT_ERROR;
      return false;
    }
    r->gsdump_open = true;
    dl_stream_set_tap(r->stream, gsdump_tap, r->gsdump);
  }

  const uint64_t field_start = now_ns();
  const uint32_t vblanks_before = host->vblank;
  session_input input;
  input.pads[0] = host->pads[0];
  input.pads[1] = host->pads[1];
  input.unlock_bits = uint16_t(run_settings_unlocks(r));
  if (r->played && !run_replay_input(r, &input)) {
    r->quit = true;  // the replay's inputs have all been played
    return false;
  }
  if ((r->trace ? run_trace_field(r, msg, sizeof msg) : session_field(&r->play, input, msg, sizeof msg)) != 0) {
    say("%s", msg);
    r->result = RUN_EXIT_TRAP;
    return false;
  }
  run_replay_after_field(r);
  const uint64_t core_done = now_ns();
  play_sound(r->audio, r->ds && r->ds->fast ? nullptr : r->out, host->field - 1);
  const uint64_t sound_done = now_ns();
  run_trace_check(r);
  // A full disk stops the run at once rather than after hours of fields with no record.
  if (r->hash_log && log_hashes(r->hash_log, host) != 0) {
    r->hash_log_err = errno;
    r->result = RUN_EXIT_ERROR;
  }

  const char* job = current_job(host);
  if (rs.forbid && job_listed(rs.forbid, job)) {
    shim_log(host, "forbidden job %s", job);
    say("field %u: %s ran, which --forbid lists", host->field, job);
    r->result = RUN_EXIT_FORBIDDEN;
  }
  if (r->result == RUN_EXIT_OK && r->until_name[0]) {
    const bool equal = std::strcmp(job, r->until_name) == 0;
    if (equal && r->until_flag) {
      shim_log(host, "reached %s", r->until_name);
      say("field %u: reached %s", host->field, r->until_name);
      r->until_flag = false;
      if (!until_next(&r->until_cursor, r->until_name)) r->quit = true;  // every job reached
    } else {
      r->until_flag = equal;
    }
  }

  const uint64_t frame_before = r->last_frame;
  run_settings_show(r);
  handle_frame(r);
  if (r->gsdump_open && host->field >= rs.gs_dump_end) {
    dl_stream_set_tap(r->stream, nullptr, nullptr);
    const uint32_t frames = r->gsdump->vsyncs;
    r->gsdump_open = false;
    if (gsdump_end(r->gsdump) != 0) {
      say("cannot write %s: %s", rs.gs_dump, fs_reason(errno));
      r->result = RUN_EXIT_ERROR;
    } else {
      say("wrote %s: fields %" PRIu64 "-%" PRIu64 ", %u frames", rs.gs_dump, rs.gs_dump_first, rs.gs_dump_end - 1,
          frames);
    }
  }
  run_text_field(r);
  const uint64_t render_done = now_ns();
  uint64_t present_done = render_done;
  if (r->window) {
    input_rumble(r->in, host->act);
    window_present(r);
    present_done = now_ns();
  }

  if (r->frame_times) {
    frame_times_row row;
    row.field = host->field - 1;
    row.job = job;
    row.vblanks = host->vblank - vblanks_before;
    row.start_us = (field_start - r->start_ns) / 1000;
    row.wait_us = r->wait_ns / 1000;
    row.core_us = (core_done - field_start) / 1000;
    row.sound_us = (sound_done - core_done) / 1000;
    row.render_us = (render_done - sound_done) / 1000;
    row.present_us = (present_done - render_done) / 1000;
    row.start_pc = r->step.counter;
    row.paced = r->step.by_display ? r->ds->pace.n : 0;
    row.behind = r->ds ? r->ds->pace.missed_total : 0;
    if (r->stream) {
      const dl_stats* st = dl_stream_stats(r->stream);
      const uint64_t now[4] = {st->tex_new, st->tex_texels, st->batches, st->gs_blend};
      row.tex_new = now[0] - r->gs_prev[0];
      row.tex_texels = now[1] - r->gs_prev[1];
      row.batches = now[2] - r->gs_prev[2];
      row.gs_blend = now[3] - r->gs_prev[3];
      std::memcpy(r->gs_prev, now, sizeof now);
    }
    row.frame = r->last_frame != frame_before;
    frame_times_write(r->frame_times, row);
    r->wait_ns = 0;
  }
  return r->result == RUN_EXIT_OK && !r->quit;
}

int run_end(run_state* r) {
  const run_settings& rs = r->rs;
  core_host* host = r->host;
  if (!r->started) return abandon(r, r->result);
  run_replay_end(r);

  if (r->booted) {
    const uint64_t fnv = run_ram_fnv(host);
    shim_log(host, "end fields=%u vsyncs=%u ram_fnv1a64=%016" PRIx64, host->field, host->vblank, fnv);
    shim_log_flush(host);
  }
  if (r->booted && (r->window || rs.render_all)) {
    const double seconds = double(now_ns() - r->start_ns) / 1e9;
    std::fprintf(stderr, "brc: %u fields in %.2f s (%.2f fields/s)", host->field, seconds,
                 seconds > 0 ? host->field / seconds : 0.0);
    if (r->window) {
      const pace& p = r->ds->pace;
      std::fprintf(stderr, ", %u started a field or more late", p.late_total + r->fc.late);
      if (p.missed_total) std::fprintf(stderr, ", %u frames missed their vblank", p.missed_total);
      if (p.unshown_total) std::fprintf(stderr, ", %u fields run unshown to keep time", p.unshown_total);
    }
    std::fputc('\n', stderr);
  }
  if (!close_output(r->frame_times, rs.frame_times) && r->result == RUN_EXIT_OK) r->result = RUN_EXIT_ERROR;
  r->frame_times = nullptr;
  if (r->booted && rs.stats && r->stream) dl_stream_print_stats(r->stream, stderr);
  run_trace_end(r);

  bcs_free(r->script);
  r->script = nullptr;
  if (char why[2400]; audio_host_close(r->audio, why, sizeof why) != 0) {
    say("%s", why);
    if (r->result == RUN_EXIT_OK) r->result = RUN_EXIT_ERROR;
  }
  r->audio = nullptr;
  audio_out_report(r->out);
  audio_out_close(r->out);
  r->out = nullptr;
  if (r->gsdump_open) {
    dl_stream_set_tap(r->stream, nullptr, nullptr);
    if (gsdump_end(r->gsdump) != 0) {
      say("cannot write %s: %s", rs.gs_dump, fs_reason(errno));
      if (r->result == RUN_EXIT_OK) r->result = RUN_EXIT_ERROR;
    }
    r->gsdump_open = false;
  }
  run_text_close(r);
  core_host_close(host);
  delete host;
  r->host = nullptr;
  delete r->gif;
  delete r->gsdump;
  r->gif = nullptr;
  r->gsdump = nullptr;
  r->started = false;
  if (r->gpu && r->stream) dl_gpu_release_textures(r->gpu, dl_stream_textures(r->stream));
  int code = abandon(r, r->result);
  if (code == RUN_EXIT_OK && r->until_name[0]) {
    say("%s not reached", r->until_name);
    code = RUN_EXIT_NOT_REACHED;
  }
  return code;
}

int run_main(int argc, char* const argv[]) {
  run_state* r = new (std::nothrow) run_state;
  if (!r) return RUN_EXIT_ERROR;
  int code = run_start(r, argc, argv);
  if (code == CLI_RUN) {
    while (run_step(r)) {
    }
    code = run_end(r);
  }
  delete r;
  return code;
}

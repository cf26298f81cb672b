// Test support for the input tests: SDL under the dummy video driver with virtual gamepads and
// joysticks standing in for hardware, keyboard events pushed through SDL's queue, a settings store
// in a temp folder and a clock the test moves by hand. What the input layer reports is kept in
// `notes`.
#pragma once

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/app/input.h"
#include "host/app/settings.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"

namespace brc_test {

// USB ids that SDL recognises as each family's pads.
struct pad_ids {
  uint16_t vendor, product;
};
inline constexpr pad_ids kXbox360Pad{0x045E, 0x028E};
inline constexpr pad_ids kPs4Pad{0x054C, 0x05C4};
inline constexpr pad_ids kSwitchProPad{0x057E, 0x2009};
inline constexpr pad_ids kPlainStick{0x1234, 0x5678};

// What the virtual device's rumble callback was asked for.
struct rumble_log {
  std::vector<std::pair<uint16_t, uint16_t>> calls;  // low, high frequency
};

// One virtual device and a handle of the test's own to move its controls.
struct virtual_device {
  SDL_JoystickID id = 0;
  SDL_Joystick* handle = nullptr;
  rumble_log rumble;
};

class input_test : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
    // Only our virtual devices: the machine's own controllers stay out of the tests.
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) << SDL_GetError();
    cfg_path = dir.file("brc.cfg").string();
    cfg = config_load(cfg_path.c_str(), notes.sink());
    ASSERT_NE(cfg, nullptr);
  }

  void TearDown() override {
    input_free(in);
    for (auto& d : devices) {
      if (d->handle) SDL_CloseJoystick(d->handle);
      SDL_DetachVirtualJoystick(d->id);
    }
    config_free(cfg);
    SDL_Quit();
  }

  // Creates the input record over the store as the test has set it, reporting to `notes`.
  void open_input() {
    in = input_new(cfg, notes.sink());
    ASSERT_NE(in, nullptr);
    input_set_clock(in, [](void* user) { return *static_cast<uint64_t*>(user); }, &now);
  }

  // Hands every pending SDL event to the input record (only our virtual devices' arrivals); the sum
  // of input_event's answers.
  int pump() {
    int changed = 0;
    SDL_UpdateJoysticks();
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      const bool arrival = e.type == SDL_EVENT_JOYSTICK_ADDED || e.type == SDL_EVENT_GAMEPAD_ADDED;
      if (arrival && !SDL_IsJoystickVirtual(e.jdevice.which)) continue;
      changed += input_event(in, &e);
    }
    return changed;
  }

  virtual_device& attach(pad_ids ids, const char* name, bool gamepad) {
    auto d = std::make_unique<virtual_device>();
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = gamepad ? SDL_JOYSTICK_TYPE_GAMEPAD : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.vendor_id = ids.vendor;
    desc.product_id = ids.product;
    desc.naxes = 6;
    desc.nbuttons = gamepad ? 21 : 12;
    desc.nhats = gamepad ? 0 : 1;
    desc.name = name;
    desc.userdata = &d->rumble;
    desc.Rumble = [](void* user, Uint16 low, Uint16 high) {
      static_cast<rumble_log*>(user)->calls.emplace_back(low, high);
      return true;
    };
    d->id = SDL_AttachVirtualJoystick(&desc);
    EXPECT_NE(d->id, 0u) << SDL_GetError();
    d->handle = SDL_OpenJoystick(d->id);
    EXPECT_NE(d->handle, nullptr) << SDL_GetError();
    devices.push_back(std::move(d));
    return *devices.back();
  }
  virtual_device& attach_pad(pad_ids ids, const char* name) { return attach(ids, name, true); }
  virtual_device& attach_stick(const char* name) { return attach(kPlainStick, name, false); }

  // SDL announces devices once; a record made later hears of them through this.
  void announce(const virtual_device& d) {
    SDL_Event e{};
    e.type = SDL_IsGamepad(d.id) ? SDL_EVENT_GAMEPAD_ADDED : SDL_EVENT_JOYSTICK_ADDED;
    e.jdevice.which = d.id;
    SDL_PushEvent(&e);
  }

  void detach(virtual_device& d) {
    SDL_CloseJoystick(d.handle);
    d.handle = nullptr;
    SDL_DetachVirtualJoystick(d.id);
  }

  // A gamepad control by its gamepad meaning. The virtual pad's axes are in gamepad axis order;
  // SDL scales a trigger's raw -32768..32767 onto 0..32767 (rounding down), so the raw value is the
  // smallest one that lands on `value`.
  void pad_button(virtual_device& d, SDL_GamepadButton b, bool down) {
    SDL_SetJoystickVirtualButton(d.handle, b, down);
  }
  void pad_axis(virtual_device& d, SDL_GamepadAxis a, int value) {
    const bool trigger = a == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || a == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
    const int raw = trigger ? int((int64_t(value) * 65535 + 32766) / 32767) - 32768 : value;
    SDL_SetJoystickVirtualAxis(d.handle, a, Sint16(raw));
  }

  // A key pressed or released through SDL's event queue.
  int key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.scancode = sc;
    e.key.down = down;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
    return pump();
  }
  int tap(SDL_Scancode sc) { return key(sc, true) + key(sc, false); }

  // The two pad records now.
  std::pair<pad_state, pad_state> pads() {
    pad_state p[2];
    input_pads(in, p);
    return {p[0], p[1]};
  }

  // A binding's sources as text.
  std::string sources(int player, int binding) {
    char buf[512];
    bind_join(in->bindings[player][binding], buf, sizeof buf - 1);
    return buf;
  }

  // Everything the input layer reported so far.
  const std::string& log() const { return notes.text(); }
  // What the input layer reported while `body` ran.
  std::string said(const std::function<void()>& body) {
    const size_t before = notes.text().size();
    body();
    return notes.text().substr(before);
  }

  captured_notes notes;  // before the record, which reports to it until it is freed
  temp_dir dir;
  std::string cfg_path;
  config* cfg = nullptr;
  input* in = nullptr;
  uint64_t now = 0;
  std::vector<std::unique_ptr<virtual_device>> devices;
};

}  // namespace brc_test

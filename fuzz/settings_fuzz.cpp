// brc.cfg: the input is the settings file, loaded as at start-up; every key the program reads is then
// read through its accessor, and every binding's text parsed as the controllers do.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_util.h"
#include "host/app/bindings.h"
#include "host/app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = brc_fuzz::temp_path("brc.cfg");
  brc_fuzz::write_file(path, data, size);
  config* c = config_load(path.c_str(), nullptr);
  if (!c) return 0;
  config_present(c);
  config_fullscreen(c);
  config_integer_scaling(c);
  config_display(c);
  config_display_pacing(c);
  config_audio(c);
  config_unlock(c);
  config_replays(c);
  config_socd(c);
  config_rumble(c);
  config_prompts(c);
  for (int player = 0; player < 2; ++player) {
    config_confirm(c, player);
    config_analog(c, player);
    config_device(c, player);
    for (int b = 0; b < CONFIG_BINDINGS; ++b) {
      const char* text = config_binding(c, player, b);
      bind_source list[BIND_SLOTS];
      if (text) bind_parse_list(text, config_binding_names[b], list, nullptr);
    }
  }
  config_free(c);
  return 0;
}

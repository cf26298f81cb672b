// What the play tests (and the play benchmarks) plant in guest memory and read back from the Core
// log, and the booted session they run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/menus/rows/password.h"
#include "game/system/rows/game_info.h"
#include "host/core/guest.h"
#include "host/core/pad.h"
#include "host/play/replay_file.h"
#include "host/play/session.h"
#include "testing/booted_host.h"
#include "testing/core_module/test_module.h"

namespace brc_test {

// A booted host under a session with detached cards, the test module doing `cmd` every field.
struct played_session {
  booted_host b;
  session s;
  explicit played_session(uint32_t cmd = TM_COUNT, uint32_t arg = 0, uint32_t arg2 = 0) {
    session_init(&s, &b.h, 0);
    session_detach_cards(&s);
    b.command(cmd, arg, arg2);
  }
};

// A neutral pad holding the buttons.
inline pad_state pad_with(uint16_t buttons) {
  pad_state p;
  pad_clear(&p);
  p.buttons = buttons;
  return p;
}

// The log's lines that begin with the prefix, without their field prefix ("f000012 ").
inline std::vector<std::string> log_lines(const std::string& log, const std::string& prefix = "") {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    line = line.substr(line.find(' ') + 1);
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

// The line an unlock logs for a changed u8 or u32 variable.
inline std::string unlock_change(const std::string& name, uint32_t addr, uint32_t old, uint32_t now) {
  char line[160];
  std::snprintf(line, sizeof line, "unlock: %s @%08x %u -> %u", name.c_str(), addr, old, now);
  return line;
}

// The options' password screen waiting to judge an entry: MIREK in the first five cells (the fifth
// letter given), the other three not looked at.
inline void plant_password_screen(core_host* h, uint32_t job, uint32_t opt, uint32_t mode, uint32_t state,
                                  uint32_t fifth_letter = 11) {
  ee_w32(h, brc_sym_JobMode, job);
  ee_w32(h, brc_sym_opt, opt);
  ee_w32(h, brc_sym_Opt_Password_passmode, mode);
  ee_w32(h, brc_sym_Opt_Password_passidx, state);
  const uint32_t cells[8] = {13, 9, 18, 5, fifth_letter, 0xFFFFFFFF, 7, 0x80000000};
  for (uint32_t i = 0; i < 8; ++i) ee_w32(h, brc_sym_Opt_Password_passbuf + 4 * i, cells[i]);
}

// A build identity with a recognisable digest (bytes 0..31) and Core build.
inline replay_build sample_build(uint32_t release = 1) {
  replay_build b{};
  b.release = release;
  for (uint8_t i = 0; i < 32; ++i) b.boot_sha256[i] = i;
  b.state_hash_version = RP_STATE_HASH_VERSION;
  b.core_build = 0x0123456789ABCDEFull;
  return b;
}

// The file image of a replay (no final check added); empty when memory runs out.
inline std::vector<uint8_t> replay_image(const replay_data* r) {
  uint8_t* data = nullptr;
  std::size_t size = 0;
  if (rp_encode(r, &data, &size) != 0) return {};
  std::vector<uint8_t> out(data, data + size);
  std::free(data);
  return out;
}

struct replay_deleter {
  void operator()(replay_data* r) const { rp_free(r); }
};
using replay_ptr = std::unique_ptr<replay_data, replay_deleter>;

}  // namespace brc_test

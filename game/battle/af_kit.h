// The frame commands' kit: over a battle kit fight, the animation command table with the kit's
// own command ids naming the real handlers (registered at kit addresses), and animations whose
// frames carry commands, started with the real SetAnimeNo and run with the real ExeAnime (so
// NextInstExecute walks them by the table's lengths and calls the handlers through the table).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/af_attack.h"
#include "game/battle/af_command.h"
#include "game/battle/af_drawing.h"
#include "game/battle/af_flow.h"
#include "game/battle/af_movement.h"
#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/random.h"
#include "game/records/rows/anime_commands.h"
#include "game/draw/cells.h"
#include "game/draw/rows/cells.h"
#include "game/system/rows/jobs.h"

namespace af_kit {

inline constexpr uint32_t kHandlerCode = 0x1FC000;  // the handlers' code addresses, 0x10 apart
inline constexpr uint32_t kScripts = 0x9A0000;      // animation tables and animations
inline constexpr uint32_t kScriptsEnd = 0x9C0000;
inline constexpr uint32_t kAnimeNumbers = 16;       // animations of one work's table
inline constexpr uint32_t kCommandIds = 148;        // rows of the command table
inline constexpr uint8_t kFrameDuration = 4;

// The modules whose handlers a test can name (each list's AfHandlerFn entries).
inline const std::span<const core_fn_def>* const kModules[] = {&brc_fns_af_movement, &brc_fns_af_drawing, &brc_fns_af_attack,
                                                              &brc_fns_af_flow};

// The bytes of one command: the id, the byte after it, the word at +2, then any further bytes.
inline std::vector<uint8_t> command(uint8_t id, uint8_t mode, int16_t value, std::vector<uint8_t> more = {}) {
  std::vector<uint8_t> b = {id, mode, uint8_t(uint16_t(value)), uint8_t(uint16_t(value) >> 8)};
  b.insert(b.end(), more.begin(), more.end());
  return b;
}

// A lone command for a handler a test calls directly: its eight bytes at kLoose, whose address the
// handler is given. `word_at_2` spells the usual four bytes (the id 0, a mode, a word) and four zeros.
inline constexpr uint32_t kLoose = 0x8F8000;
inline uint32_t loose(Core& c, const std::array<uint8_t, 8>& b) {
  for (uint32_t k = 0; k < b.size(); ++k) c.st_u8(kLoose + k, b[k]);
  return kLoose;
}
inline std::array<uint8_t, 8> word_at_2(uint8_t mode, int16_t v) {
  return {0, mode, uint8_t(uint16_t(v) & 0xFF), uint8_t(uint16_t(v) >> 8), 0, 0, 0, 0};
}

using frame_commands = std::vector<std::vector<uint8_t>>;  // the commands of one frame

struct frames {
  battle_kit::fight& f;
  Core& c;
  std::map<void (*)(), uint32_t> codes;        // registered handlers by function
  std::map<uint8_t, uint32_t> lengths;         // the ids the test named
  std::map<uint32_t, uint32_t> tables;         // the kit's animation table of each work
  uint32_t next = kScripts;
  uint32_t skew = 0;  // animations start this many bytes past a 16-byte boundary (0..15)

  explicit frames(battle_kit::fight& fight) : f(fight), c(fight.c) {
    f.t.place(brc_sym_AfCommandTable);
    f.t.place(brc_sym_LastAfCommand);
    // Every id the test does not name: no handler, 4 bytes (ids 0 and INST_FRAME/INST_END are
    // never looked up as commands).
    for (uint32_t id = 0; id < kCommandIds; ++id) row(uint8_t(id), 0, 4);
    row(AF_CREATE, 0, AfCreate::bytes);
    uint32_t code = kHandlerCode;
    for (const auto* module : kModules)
      for (const core_fn_def& def : *module) {
        f.t.register_fn(def, code);
        codes.emplace(def.fn, code);
        code += 0x10;
      }
  }

  uint32_t table_row(uint8_t id) const {
    return AfCommandTable::command.at(id).in(core_addr(c, brc_sym_AfCommandTable));
  }
  void row(uint8_t id, uint32_t handler, uint32_t length) {
    c.st(table_row(id), AfCommand::handler, handler);
    c.st(table_row(id), AfCommand::length, length);
  }

  // Command `id` runs `handler`, a command of `length` bytes.
  void name(uint8_t id, void (*handler)(Core&, uint32_t, uint32_t), uint32_t length = 4) {
    const auto it = codes.find(reinterpret_cast<void (*)()>(handler));
    if (it == codes.end()) throw std::runtime_error("af_kit: a handler no module of the kit lists");
    if (id == INST_FRAME || id == INST_END || id >= kCommandIds || id == AF_CREATE || id == AF_JUMP)
      throw std::runtime_error("af_kit: command id " + std::to_string(id) + " is not free");
    row(id, it->second, length);
    lengths[id] = length;
  }

  // Command `id` has no handler (the interpreter steps over its `length` bytes).
  void blank(uint8_t id, uint32_t length = 4) {
    row(id, 0, length);
    lengths[id] = length;
  }

  // Animation n of `work`: one frame of `duration` fields per entry of `frames`, each carrying its
  // commands, then the end code `mode`. The work gets the kit's animation table on first use (its
  // one image marked missing, so no cell is looked up).
  uint32_t animation(uint32_t work, int16_t n, const std::vector<frame_commands>& frames_of,
                     uint8_t duration = kFrameDuration, uint8_t mode = 0) {
    if (n < 0 || uint32_t(n) >= kAnimeNumbers) throw std::runtime_error("af_kit: an animation past the kit's table");
    if (!tables.count(work)) {
      const uint32_t table = take(4 * kAnimeNumbers + 16);
      const uint32_t gcl = table + 4 * kAnimeNumbers;
      c.fill(table, 0, 4 * kAnimeNumbers);
      c.st_u32(gcl, 3u);
      c.st(work, CharacterWork::insttb, table);
      c.st(work, CharacterWork::gcltable, gcl);
      tables[work] = table;
    }
    std::vector<uint8_t> b(AnimeHeader::bytes, 0);
    for (const frame_commands& commands : frames_of) {
      b.insert(b.end(), {INST_FRAME, duration, 0, 0});
      for (const auto& cmd : commands) {
        const auto it = lengths.find(cmd.at(0));
        if (it == lengths.end()) throw std::runtime_error("af_kit: command id " + std::to_string(cmd[0]) + " not named");
        if ((it->second & ~3u) != cmd.size())
          throw std::runtime_error("af_kit: command id " + std::to_string(cmd[0]) + " has " + std::to_string(cmd.size()) +
                                   " bytes, its row " + std::to_string(it->second & ~3u));
        b.insert(b.end(), cmd.begin(), cmd.end());
      }
    }
    b.insert(b.end(), {INST_END, mode, 0, 0});
    const uint32_t at = take(uint32_t(b.size()) + skew) + skew;
    for (uint32_t i = 0; i < b.size(); ++i) c.st_u8(at + i, b[i]);
    c.st_u32(tables[work] + 4u * uint32_t(n), at);
    return at;
  }

  // The random seed, and what the next Random gives with the seed after it (the seed left as it
  // was), to tell a handler's draws.
  uint32_t seed() const { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  std::pair<int32_t, uint32_t> peek_random() {
    const uint32_t before = seed();
    const int32_t r = Random(c);
    const uint32_t after = seed();
    c.st_u32(core_addr(c, brc_sym_RandomSeed), before);
    return {r, after};
  }

  // Starts animation n as an act's first call does and runs its first field.
  void run(uint32_t work, int16_t n) {
    SetAnimeNo(c, work, n);
    ExeAnime(c, work);
  }

  // One frame of these commands as animation 0 of `work`, started and run.
  void once(uint32_t work, const frame_commands& commands) {
    animation(work, 0, {commands});
    run(work, 0);
  }

 private:
  uint32_t take(uint32_t n) {
    const uint32_t at = next;
    next += (n + 15) & ~15u;
    if (next > kScriptsEnd) throw std::runtime_error("af_kit: the animation area is full");
    return at;
  }
};

}  // namespace af_kit

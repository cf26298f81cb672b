// The battle's rows and memory for its tests: every row the battle's functions read placed at its KR
// address (bound where this release leaves it to the symbol table), the pools laid out at fixed
// places without the heap, and a record's expected bytes built field by field.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/battle/commands.h"
#include "game/records/battle.h"
#include "game/runtime/core.h"
#include "game/runtime/record.h"

namespace brc_test {
class test_core;
class test_host;
}  // namespace brc_test

namespace battle_kit {

// The battle's rows, and the texture rows the drawing reads (draw_kit::place_textures).
void place_rows(brc_test::test_core& t);
void place_rows(brc_test::test_host& t);

// The motion commands' tables (every CmdTb_ row), in the order the characters' kit names them.
std::vector<uint32_t> command_tables(const Core& c);
// A motion command's table that no input matches, shaped as the game's: one step whose class no
// direction has (window 1), then the end step. A table left all zero would match any direction and
// walk on through the bytes after it (tens of thousands of steps a call) until a 0xFF happened to lie
// at a step's class, and answer as that happened.
inline constexpr uint16_t kNoDirectionClass = CMD_ANY_FORWARD + 1;
void quiet_command_table(Core& c, uint32_t at);
void quiet_command_tables(Core& c);

// Pools at fixed places, as AllCharacterWorkInitial would leave their pointers.
inline constexpr uint32_t kPlayers = 0x800000;
inline constexpr uint32_t kObjects = 0x801000;
inline constexpr uint32_t kEffects = 0x810000;
inline constexpr uint32_t kCockpit = 0x820000;
inline constexpr uint32_t kBg = 0x830000;
void place_pools(Core& c);

constexpr uint32_t work(uint32_t pool, uint32_t i) { return pool_work(pool, i); }

// A record of a pool as the searches see it: its kind, act, side and status.
void put_kind(Core& c, uint32_t at, uint16_t idno, uint16_t actno, uint8_t side, uint32_t status);

// Expected bytes of a record: start from a fill and put fields into it.
struct image {
  std::vector<uint8_t> b;
  image(uint32_t size, uint8_t fill) : b(size, fill) {}
  template <class T, bool V, class O>
  image& put(field<T, V, O> f, typename store_arg<T>::type v) {
    const typename field_word<T>::type w = field_word<T>::put(v);
    std::memcpy(b.data() + f.off, &w, sizeof w);
    return *this;
  }
};
std::vector<uint8_t> bytes(const Core& c, uint32_t at, uint32_t n);

// The offsets where two byte runs differ, for a readable failure.
std::vector<uint32_t> differ(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want);

}  // namespace battle_kit

// The memory-card state at mcPwd: each port's current directory and the open-file table. The host's
// card imports keep it there, in guest memory, so saved states, replays and rollback carry it.
#pragma once

#include "game/runtime/record.h"

// libmc's command numbers, as sceMcSync reports which request ended.
inline constexpr uint32_t MC_CMD_GET_INFO = 1;
inline constexpr uint32_t MC_CMD_OPEN = 2;
inline constexpr uint32_t MC_CMD_CLOSE = 3;
inline constexpr uint32_t MC_CMD_READ = 5;
inline constexpr uint32_t MC_CMD_WRITE = 6;
inline constexpr uint32_t MC_CMD_MKDIR = 11;
inline constexpr uint32_t MC_CMD_CHDIR = 12;
inline constexpr uint32_t MC_CMD_GET_DIR = 13;
inline constexpr uint32_t MC_CMD_DELETE = 15;
inline constexpr uint32_t MC_CMD_FORMAT = 16;

inline constexpr uint32_t MC_NAME_BYTES = 32;  // a card name field: at most 31 characters and a NUL
inline constexpr uint32_t MC_FILE_SLOTS = 8;

// A port's current directory: a save directory's name without slash, empty for the root.
struct McCurrentDir : brc_record<McCurrentDir> {
  static constexpr field_array<uint8_t, 64> name{0};
  static constexpr uint32_t bytes = 64;
};
BRC_RECORD(McCurrentDir, name);

// An open-file slot, all zero while free; its number is the descriptor sceMcOpen returned.
struct McFileSlot : brc_record<McFileSlot> {
  static constexpr field<uint32_t> in_use{0};
  static constexpr field<uint32_t> port{4};
  static constexpr field<uint32_t> mode{8};     // as the game passed it: 1 read, 2 write, 0x200 create
  static constexpr field<uint32_t> pos{12};
  static constexpr field<uint32_t> written{16};  // 1 once a write succeeded
  static constexpr field_array<uint8_t, MC_NAME_BYTES> dir{32};
  static constexpr field_array<uint8_t, MC_NAME_BYTES> file{64};
  static constexpr uint32_t bytes = 96;
};
BRC_RECORD(McFileSlot, in_use, port, mode, pos, written, dir, file);

struct McPwd : brc_record<McPwd> {
  static constexpr field_array<McCurrentDir, 2> cwd{0};  // by port
  static constexpr field_array<McFileSlot, MC_FILE_SLOTS> slot{128};
  static constexpr uint32_t bytes = 896;
};
BRC_RECORD(McPwd, cwd, slot);

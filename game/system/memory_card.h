// The game's memory-card layer: one control block (MemoryControl at brc_sym_MemoryControl) and one
// state machine, MemoryMain, that carries out the screens' requests one libmc call per field and,
// between requests, polls both ports so the screens can show each card's state.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr uint32_t MEMORY_NAME_BYTES = 24;     // a file name, a directory path
inline constexpr uint32_t MEMORY_BUFFER_BYTES = 30720;  // the data file with its checksum byte
inline constexpr uint32_t MEMORY_ICON_SYS_BYTES = 964;
inline constexpr uint32_t MEMORY_ICON_NAME_AT = 0x104;  // the list icon's name in an icon.sys image
inline constexpr uint32_t MEMORY_REPLAY_SLOTS = 10;

// The system save directory's name (and its data file's) in this build's release.
#if BRC_RELEASE_VALUE == 1
inline constexpr std::string_view MEMORY_SYSTEM_DIR = "BKSLPM-70913BRC";
#else
inline constexpr std::string_view MEMORY_SYSTEM_DIR = "BISLPS-28846BRC";
#endif

// Commands, in `active` and `request`.
inline constexpr uint32_t MEMORY_POLL = 1;
inline constexpr uint32_t MEMORY_LOAD = 2;
inline constexpr uint32_t MEMORY_SAVE = 3;
inline constexpr uint32_t MEMORY_FORMAT_SAVE = 4;
inline constexpr uint32_t MEMORY_DELETE = 5;
inline constexpr uint32_t MEMORY_CHECK = 6;

// Port types in MemoryPortStatus::type.
inline constexpr int32_t MEMORY_TYPE_UNKNOWN = 0;  // not polled yet
inline constexpr int32_t MEMORY_TYPE_NONE = 1;     // no card, or one of another kind
inline constexpr int32_t MEMORY_TYPE_ILLEGAL = 2;  // an unsupported type, or a failed check
inline constexpr int32_t MEMORY_TYPE_UNFORMATTED = 3;
inline constexpr int32_t MEMORY_TYPE_FORMATTED = 4;

// The error codes `state` ends with.
inline constexpr int32_t MEMORY_ERR_CHECKSUM = -1;  // three bad reads, or the reopen refused
inline constexpr int32_t MEMORY_ERR_NO_CARD = -2;
inline constexpr int32_t MEMORY_ERR_TYPE = -3;
inline constexpr int32_t MEMORY_ERR_UNFORMATTED = -4;
inline constexpr int32_t MEMORY_ERR_FULL = -5;
inline constexpr int32_t MEMORY_ERR_FILE = -6;
inline constexpr int32_t MEMORY_ERR_FORMAT = -7;
inline constexpr int32_t MEMORY_ERR_CALL = -8;

// One of the three files of a save directory: the data file, the list icon, "icon.sys".
struct MemoryFile : brc_record<MemoryFile> {
  static constexpr field_array<uint8_t, MEMORY_NAME_BYTES> name{0};
  static constexpr field<uint32_t> addr{24};
  static constexpr field<uint32_t> size{28};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(MemoryFile, name, addr, size);

// What the layer knows of a port.
struct MemoryPortStatus : brc_record<MemoryPortStatus> {
  static constexpr field<int32_t> type{0};
  static constexpr field<int32_t> free{4};     // KB, as the card reported
  static constexpr field<int32_t> present{8};  // the save's data file: -1 not learnt, 0 no, 1 yes
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(MemoryPortStatus, type, free, present);

struct MemoryControl : brc_record<MemoryControl> {
  static constexpr field<uint32_t> poll{0};  // 1: poll the ports while idle
  static constexpr field<int32_t> state{4};  // 0 idle or done, 1-7 working, negative an error
  static constexpr field<uint32_t> active{8};  // the command in progress
  static constexpr field<uint32_t> port{12};
  static constexpr field<uint32_t> retry{16};
  static constexpr field<uint32_t> fd{20};
  static constexpr field<uint32_t> request{24};  // requested, not started; 0 none
  static constexpr field<uint32_t> request_port{28};
  static constexpr field_array<uint8_t, MEMORY_NAME_BYTES> check_path{32};  // "/" + the name to look for
  static constexpr field<uint32_t> check_result{56};                        // where the answer goes
  static constexpr field<uint32_t> check_result_now{60};
  static constexpr field<uint32_t> file_index{64};  // the file the step handles; 3 the directory
  static constexpr field_array<MemoryFile, 3> files{68};
  static constexpr field<uint32_t> need_kb{164};  // what a new save needs
  static constexpr field_array<uint8_t, MEMORY_NAME_BYTES> dir_path{168};  // "/" + the save directory
  static constexpr field_array<MemoryPortStatus, 2> status{192};
  static constexpr field_array<uint8_t, MEMORY_BUFFER_BYTES> buffer{216};
  static constexpr uint32_t bytes = 216 + MEMORY_BUFFER_BYTES;
};
BRC_RECORD(MemoryControl, poll, state, active, port, retry, fd, request, request_port, check_path, check_result,
           check_result_now, file_index, files, need_kb, dir_path, status, buffer);

void MemoryInit(Core& c);
void MemoryOpen(Core& c);
void MemoryClose(Core& c);
void MemorySlotClear(Core& c, uint32_t port);
void MemorySetSystemDir(Core& c, uint32_t data, uint32_t size);
void MemorySetReplayDir(Core& c, uint32_t slot, uint32_t data, uint32_t size);
void MemorySetNoDir(Core& c);
void SetTotalSize(Core& c, uint32_t flag);
void MemoryLoad(Core& c, uint32_t port);
void MemorySave(Core& c, uint32_t port);
void MemoryFormatAndSave(Core& c, uint32_t port);
void MemoryDelete(Core& c, uint32_t port);
void MemoryDir(Core& c, uint32_t port, uint32_t name, uint32_t result);
int32_t MemoryCheck(Core& c);  // 16 while a request waits, else `state`
void MemoryErrClear(Core& c);
void MemoryType(Core& c, uint32_t port, uint32_t type, uint32_t free, uint32_t present);
void MemoryCheckSumSet(Core& c, uint32_t addr, int32_t count);
int32_t MemoryCheckSumCheck(Core& c, uint32_t addr, int32_t count);  // 0 when the bytes sum to 1
void MemoryMain(Core& c);

// The system save directory's name in this build's release.
const char* memory_system_dir_name();

extern const std::span<const core_fn_def> brc_fns_memory_card;
extern const std::span<const core_data> brc_data_memory_card;  // its texts

// The disc archive loader: almost all of the game's data is one archive file on the disc, addressed by
// file number through the boot executable's table of positions (seekpos). Requests wait in a ring of
// 10; a per-field step serves them one read at a time, unpacks packed files in place a budget of bytes
// per field, and sends sound-bank reads to the sound driver. It also loads the IOP modules and turns a
// loaded block's offset table into addresses.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One row of seekpos per archive file; a file's sectors run up to the next row's first sector.
struct SeekRow : brc_record<SeekRow> {
  static constexpr field<uint32_t> sector{0};  // relative to the archive's first sector
  static constexpr field<uint32_t> size{4};    // unpacked size in bytes; 0: stored as is
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(SeekRow, sector, size);

struct SeekTable : brc_record<SeekTable> {
  static constexpr field_table<SeekRow> row{0};
};

// One queued read. A destination of 1, 2 or 3 is sound bank 0, 1 or 2 of the sound driver.
struct FileRequest : brc_record<FileRequest> {
  static constexpr field<int32_t> file{0};
  static constexpr field<uint32_t> dest{4};
  static constexpr field<uint32_t> src{8};    // unpacking: the next packed byte
  static constexpr field<uint32_t> out{12};   // unpacking: the next output byte
  static constexpr field<int32_t> left{16};   // unpacking: bytes still to produce
  static constexpr uint32_t bytes = 20;
};
BRC_RECORD(FileRequest, file, dest, src, out, left);

inline constexpr uint32_t FILE_RING = 10;

struct FileRequestRing : brc_record<FileRequestRing> {
  static constexpr field_array<FileRequest, FILE_RING> entry{0};
  static constexpr uint32_t bytes = 200;
};
BRC_RECORD(FileRequestRing, entry);

// The loader's words. The ring is empty when read = write.
struct FileLoader : brc_record<FileLoader> {
  static constexpr field<int32_t> read{0};
  static constexpr field<int32_t> write{4};
  static constexpr field<int32_t> state{8};   // FILE_IDLE ...
  static constexpr field<int32_t> unpack{12}; // the ring entry being unpacked, -1 none
  static constexpr field<int32_t> fields{16}; // fields since the current read was issued
  static constexpr field<uint32_t> base{20};  // the archive's first sector on the disc
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(FileLoader, read, write, state, unpack, fields, base);

inline constexpr int32_t FILE_IDLE = 0;
inline constexpr int32_t FILE_READING = 2;
inline constexpr int32_t FILE_SOUND_BANK = 3;
inline constexpr int32_t FILE_RECOVERING = 4;

// The seven named load buffers of a fight, allocated once by FileInit.
inline constexpr uint32_t FILE_SLOTS = 7;
struct FileSlot : brc_record<FileSlot> {
  static constexpr field_array<int32_t, FILE_SLOTS> file{0};       // the file it holds, -1 none
  static constexpr field_array<uint32_t, FILE_SLOTS> buffer{0x20};
  static constexpr uint32_t bytes = 0x3C;
};
BRC_RECORD(FileSlot, file, buffer);

// The memory-card list icons, files 155 and 156, loaded once.
struct IconFiles : brc_record<IconFiles> {
  static constexpr field_array<uint32_t, 2> addr{0};
  static constexpr field_array<uint32_t, 2> size{12};
  static constexpr uint32_t bytes = 20;
};
BRC_RECORD(IconFiles, addr, size);

inline constexpr uint32_t SECTOR = 2048;
inline constexpr uint32_t UNPACK_BUDGET = 0x40000;  // output bytes a field, a little more at most
inline constexpr uint32_t READ_TIMEOUT = 1801;      // fields until a read counts as lost
inline constexpr uint32_t IRX_PATH = 60;
inline constexpr uint32_t LOAD_TMP_BYTES = 30720;
inline constexpr uint32_t ICON_FILE_SIZE = 61912;

void MakeFileTable(Core& c);
void FileInit(Core& c);
uint32_t GetFileTop(Core& c, int32_t n);
uint32_t GetFileSize(Core& c, int32_t n);
void FileRead(Core& c, int32_t n, uint32_t dest);
uint32_t FileReadMem(Core& c, int32_t n);
uint32_t FileReadSelect(Core& c, int32_t n, int32_t slot);
void FileReload(Core& c, int32_t k);
void FileReset(Core& c);
int32_t FileReadCheck(Core& c);
void FileReadMain(Core& c);
void FileUncompress(Core& c);
int32_t IOPLock(Core& c);
void IOPUnLock(Core& c);
void FileIRXLoad(Core& c, uint32_t name);
void LinkAddrTb(Core& c, uint32_t block);
void IconFileRead(Core& c);
void InitLoadTmp(Core& c);
// Forgets the blocks the scenes cached (their words to 0), so each loads its file again.
void FileHeapClear(Core& c);

// The module data: the archive's disc path and the buffers' names.
extern const std::span<const core_data> brc_data_archive;
extern const std::span<const core_fn_def> brc_fns_archive;

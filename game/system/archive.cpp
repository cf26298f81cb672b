// The disc archive loader. One read is in flight at a time, straight into place: a packed file is
// read to the end of its buffer and unpacked forward from the buffer's start, so output and input
// share the buffer with 2,048 bytes of slack and no copy is made.
#include "game/system/archive.h"

#include "game/records/rows/scenes.h"
#include "game/runtime/frame.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/heap.h"
#include "game/system/libc.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"

namespace {

// The module's strings, one after another: the archive's disc path, the label of FileReadMem's
// blocks and the seven load buffers' names.
constexpr char kNames[] = "\\CDDATA.BIN;1\0FileMem\0PLAYER1\0PLAYER2\0BG\0VOICE1\0VOICE2\0SKILLREF1\0SKILLREF2";
// The names are copied into the ArchiveNames row by kData below, so all of them, NULs included,
// must fit its 96 bytes.
static_assert(sizeof kNames <= 96, "the ArchiveNames row holds them");

// The offset of the k-th string of kNames.
constexpr uint32_t name_at(uint32_t k) {
  // Skips k strings by stepping past each NUL: name_at(0) is 0 and name_at(1) is 14, just past the
  // 13 characters of the disc path and its terminator.
  uint32_t at = 0;
  for (; k > 0; --k)
    while (kNames[at++] != 0) {
    }
  return at;
}
constexpr uint32_t kArchivePath = 0;
constexpr uint32_t kFileMem = 1;
constexpr uint32_t kFirstSlotName = 2;
// Checks the string layout at compile time: string 1 starts the FileMem label and string 8, the
// last slot name, has '2' at index 8.
static_assert(kNames[name_at(kFileMem)] == 'F' && kNames[name_at(kFirstSlotName + 6) + 8] == '2');

// The byte sizes of the FILE_SLOTS fixed load buffers, in slot order; FileInit allocates each one
// under the matching name from kFirstSlotName on.
constexpr uint32_t kSlotBytes[FILE_SLOTS] = {0x870000, 0x870000, 0x282000, 0xBE000, 0xBE000, 51200, 51200};

// The packed data's back reference: a token byte (bit 7 set, bits 3-6 the length less 3, bits 0-2 the
// distance's high bits) and the distance's low byte; the distance counts from 1.
struct BackReference : brc_record<BackReference> {
  // Example: token 0x9A gives length ((0x9A >> 3) & 15) + 3 = 6 and distance high bits 2, so with
  // distance_low 5 the copy starts (2 << 8 | 5) + 1 = 518 bytes behind the output.
  static constexpr field<uint8_t> token{0};
  static constexpr field<uint8_t> distance_low{1};
  static constexpr uint32_t bytes = 2;
};
BRC_RECORD(BackReference, token, distance_low);

// The upper bound for LinkAddrTb's scan; reaching it without an end mark traps.
constexpr uint32_t kRamEnd = 0x2000000;
constexpr uint32_t kLinked = 0xFFFFFFFFu;  // the end mark of an offset table
// IconFileRead loads this file and the next one, 155 and 156.
constexpr int32_t kIconFile = 155;

uint32_t loader(Core& c) { return core_addr(c, brc_sym_FileLoader); }
uint32_t entry(Core& c, int32_t k) {
  return FileRequestRing::entry.at(uint32_t(k)).in(core_addr(c, brc_sym_FileRequest));
}
// The Core argument is unused; the row address comes from the seek table symbol alone.
uint32_t seek_row(Core&, int32_t n) { return SeekTable::row.at(uint32_t(n)).in(brc_sym_seekpos); }

uint32_t sectors_of(Core& c, int32_t n) {
  // A file's sector count is the gap to the next row's start sector, so row n + 1 is always read.
  const uint32_t next = c.ld(seek_row(c, n + 1), SeekRow::sector);
  return next - c.ld(seek_row(c, n), SeekRow::sector);
}

// The write index moves on; reaching the read index would make nine waiting requests look served.
void advance_write(Core& c, int32_t n, const char* who) {
  const uint32_t l = loader(c);
  // Wraps to 0 after the last ring entry, so read == write always means an empty ring and the ring
  // holds at most FILE_RING - 1 requests.
  const int32_t next = (c.ld(l, FileLoader::write) + 1) % int32_t(FILE_RING);
  if (next == c.ld(l, FileLoader::read))
    core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "%s: a tenth outstanding request (file %d) would empty the ring", who,
                      n);
  c.st(l, FileLoader::write, next);
}

void next_request(Core& c, uint32_t l) {
  // Releasing the IOP lock here lets the next request's serve take it again, possibly on the same
  // field's successor.
  c.st(l, FileLoader::read, (c.ld(l, FileLoader::read) + 1) % int32_t(FILE_RING));
  IOPUnLock(c);
  c.st(l, FileLoader::state, FILE_IDLE);
}

// State 0: issue the request at the read index.
void serve(Core& c, uint32_t l) {
  // Returns with nothing done when the ring is empty, when IOPLock is still waiting for the music
  // to stop, or when the drive has not finished its last command.
  if (c.ld(l, FileLoader::read) == c.ld(l, FileLoader::write)) return;
  if (IOPLock(c) != 0) return;
  if (w2c_env_sceCdSync(c.env, 1) != 0) return;
  const uint32_t e = entry(c, c.ld(l, FileLoader::read));
  const int32_t n = c.ld(e, FileRequest::file);
  const uint32_t dest = c.ld(e, FileRequest::dest);
  // Destinations 1 to 3 are sound bank numbers, not addresses: the bank dest - 1 is loaded by the
  // sound driver, which reads the disc itself, so the IOP lock is released first.
  if (dest >= 1 && dest <= 3) {
    IOPUnLock(c);
    const uint32_t top = GetFileTop(c, n);
    SnDrvSeVLoadCD(c, int32_t(dest - 1), top, sectors_of(c, n));
    c.st(l, FileLoader::state, FILE_SOUND_BANK);
    return;
  }
  w2c_env_sceCdDiskReady(c.env, 0);
  const uint32_t unpacked = c.ld(seek_row(c, n), SeekRow::size);
  const uint32_t sectors = sectors_of(c, n);
  uint32_t buffer = dest;
  if (unpacked > 0) {
    // The packed data ends where the buffer of GetFileSize bytes ends.
    if (uint64_t(sectors) * SECTOR > uint64_t(unpacked) + SECTOR)
      core_raise_printf(WASM_RT_TRAP_OOB, "FileReadMain: packed file %d has %u sectors for %u bytes: it would be read below its buffer",
                        n, sectors, unpacked);
    // Example: unpacked 10000 and 5 sectors give dest + 10000 + 2048 - 10240 = dest + 1808, so the
    // packed data ends exactly at dest + 12048, the end of GetFileSize's buffer.
    buffer = dest + unpacked + SECTOR - sectors * SECTOR;
  }
  guest_frame mode(c, 4, true);  // try count 0, spindle control 1, data pattern 0
  c.st_u8(mode.addr(1), 1);
  const uint32_t top = GetFileTop(c, n);
  // A refused read leaves the state idle and the lock flag set; on the next field IOPLock returns
  // 0 at once and the same request is issued again.
  if (w2c_env_sceCdRead(c.env, top, sectors, buffer, mode.addr()) != 0) {
    c.st(l, FileLoader::state, FILE_READING);
    c.st(l, FileLoader::fields, 0);
  }
}

// State 2: wait for the read; a stop after a timeout or an error re-issues it.
void reading(Core& c, uint32_t l) {
  const int32_t fields = c.ld(l, FileLoader::fields) + 1;
  c.st(l, FileLoader::fields, fields);
  // After a timeout a refused stop leaves the state at reading, and since fields stays past
  // READ_TIMEOUT the stop is simply tried again on each following field.
  if (fields >= int32_t(READ_TIMEOUT)) {
    if (w2c_env_sceCdStop(c.env) != 0) c.st(l, FileLoader::state, FILE_RECOVERING);
    return;
  }
  if (w2c_env_sceCdSync(c.env, 1) != 0) return;
  if (w2c_env_sceCdGetError(c.env) != 0) {
    if (w2c_env_sceCdStop(c.env) != 0) c.st(l, FileLoader::state, FILE_RECOVERING);
    return;
  }
  const int32_t k = c.ld(l, FileLoader::read);
  const uint32_t e = entry(c, k);
  const int32_t n = c.ld(e, FileRequest::file);
  const uint32_t unpacked = c.ld(seek_row(c, n), SeekRow::size);
  if (unpacked > 0) {
    // While another file is still unpacking, the finished read stays in the reading state and is
    // rechecked next field, with fields still counting.
    if (c.ld(l, FileLoader::unpack) != -1) return;  // one file unpacks at a time
    const uint32_t dest = c.ld(e, FileRequest::dest);
    c.st(e, FileRequest::left, int32_t(unpacked));
    c.st(e, FileRequest::out, dest);
    // src is the same start of packed data that serve computed for the read, recomputed from the
    // seek rows.
    c.st(e, FileRequest::src, dest + unpacked + SECTOR - sectors_of(c, n) * SECTOR);
    c.st(l, FileLoader::unpack, k);
  }
  // The read index moves on before unpacking ends, so the entry at k keeps src, out and left for
  // FileUncompress across later fields.
  next_request(c, l);
}

void reinit_drive(Core& c, uint32_t l) {
  w2c_env_sceCdInit(c.env, 0);
  w2c_env_sceCdMmode(c.env, 1);
  // The read index is left alone, so the request that failed is served again from the idle state.
  c.st(l, FileLoader::state, FILE_IDLE);
}

}  // namespace

void MakeFileTable(Core& c) {
  guest_frame record(c, 24);  // the SDK's file record: LSN, size, name
  w2c_env_sceCdSearchFile(c.env, record.addr(), brc_sym_ArchiveNames + name_at(kArchivePath));
  // The base is the first word of the search record, the archive's starting LSN; GetFileTop adds
  // each file's sector offset to it.
  c.st(loader(c), FileLoader::base, c.ld_u32(record.addr()));
}

void FileInit(Core& c) {
  const uint32_t l = loader(c);
  c.st(l, FileLoader::read, 0);
  c.st(l, FileLoader::write, 0);
  c.st(l, FileLoader::state, FILE_IDLE);
  // -1 marks no file being unpacked, as FileUncompress and FileReadCheck expect.
  c.st(l, FileLoader::unpack, -1);
  const uint32_t slots = core_addr(c, brc_sym_FileSlot);
  for (uint32_t s = 0; s < FILE_SLOTS; ++s) {
    const uint32_t buffer = mmalloc(c, kSlotBytes[s], brc_sym_ArchiveNames + name_at(kFirstSlotName + s));
    c.st(slots, FileSlot::buffer.at(s), buffer);
    // -1 matches no file number, so the first FileReadSelect on each slot always queues a read.
    c.st(slots, FileSlot::file.at(s), -1);
  }
}

uint32_t GetFileTop(Core& c, int32_t n) {
  return c.ld(loader(c), FileLoader::base) + c.ld(seek_row(c, n), SeekRow::sector);
}

uint32_t GetFileSize(Core& c, int32_t n) {
  const uint32_t unpacked = c.ld(seek_row(c, n), SeekRow::size);
  // Packed files get SECTOR bytes of slack above their unpacked size, e.g. 10000 becomes 12048, so
  // the packed data can be read in beneath the output's end.
  if (unpacked > 0) return unpacked + SECTOR;
  return sectors_of(c, n) * SECTOR;
}

void FileRead(Core& c, int32_t n, uint32_t dest) {
  const uint32_t e = entry(c, c.ld(loader(c), FileLoader::write));
  c.st(e, FileRequest::file, n);
  c.st(e, FileRequest::dest, dest);
  // The entry is written before the check, so a full ring traps after overwriting the slot at the
  // write index.
  advance_write(c, n, "FileRead");
}

uint32_t FileReadMem(Core& c, int32_t n) {
  const uint32_t size = GetFileSize(c, n);
  const uint32_t block = dmalloc(c, size, brc_sym_ArchiveNames + name_at(kFileMem));
  // When dmalloc returns 0 nothing is queued and the 0 is passed back to the caller.
  if (block != 0) FileRead(c, n, block);
  return block;
}

uint32_t FileReadSelect(Core& c, int32_t n, int32_t slot) {
  const uint32_t slots = core_addr(c, brc_sym_FileSlot);
  const uint32_t buffer = c.ld(slots, FileSlot::buffer.at(uint32_t(slot)));
  // A slot already holding file n returns its buffer without a new read, even if that earlier read
  // has not finished yet.
  if (c.ld(slots, FileSlot::file.at(uint32_t(slot))) != n) {
    c.st(slots, FileSlot::file.at(uint32_t(slot)), n);
    FileRead(c, n, buffer);
  }
  return buffer;
}

void FileReload(Core& c, int32_t k) {
  const int32_t n = c.ld(entry(c, k), FileRequest::file);
  // Only the file number is written; the destination stays whatever the ring slot at the write
  // index held before.
  c.st(entry(c, c.ld(loader(c), FileLoader::write)), FileRequest::file, n);
  advance_write(c, n, "FileReload");
}

void FileReset(Core& c) {
  w2c_env_sceCdInit(c.env, 0);
  w2c_env_sceCdMmode(c.env, 1);
}

int32_t FileReadCheck(Core& c) {
  auto l = c.record<FileLoader>(loader(c));
  // Returns 1 only when the loader is idle, the ring is empty and no unpack is pending; any
  // queued, running or unpacking file gives 0.
  return l.ld(FileLoader::state) == FILE_IDLE && l.ld(FileLoader::read) == l.ld(FileLoader::write) &&
                 l.ld(FileLoader::unpack) == -1
             ? 1
             : 0;
}

void FileReadMain(Core& c) {
  // Unpacking runs first each field, so a file read to completion on this field starts unpacking
  // on the next one.
  FileUncompress(c);
  const uint32_t l = loader(c);
  switch (c.ld(l, FileLoader::state)) {
    case FILE_IDLE:
      serve(c, l);
      break;
    case FILE_READING:
      reading(c, l);
      break;
    case FILE_SOUND_BANK: {
      const int32_t wait = SnDrvSeVWait(c);
      // 0 means the sound bank has loaded and the request is done; a negative value resets the
      // drive and serves the same request again; any positive value keeps waiting.
      if (wait == 0)
        next_request(c, l);
      else if (wait < 0)
        reinit_drive(c, l);
      break;
    }
    case FILE_RECOVERING:
      if (w2c_env_sceCdSync(c.env, 1) == 0) reinit_drive(c, l);
      break;
    default:
      break;
  }
}

void FileUncompress(Core& c) {
  const uint32_t l = loader(c);
  const int32_t k = c.ld(l, FileLoader::unpack);
  if (k == -1) return;
  auto e = c.record<FileRequest>(entry(c, k));
  uint32_t src = e.ld(FileRequest::src);
  uint32_t out = e.ld(FileRequest::out);
  uint32_t left = uint32_t(e.ld(FileRequest::left));
  uint32_t produced = 0;
  if (e.ld(FileRequest::left) > 0) {
    for (;;) {
      // Stops once more than UNPACK_BUDGET bytes have been produced this call, saving the cursors
      // in the entry; the last token can carry the total past the budget.
      if (produced > UNPACK_BUDGET) {
        e.st(FileRequest::src, src);
        e.st(FileRequest::out, out);
        e.st(FileRequest::left, int32_t(left));
        return;
      }
      // The game re-queues the file here, into whatever destination that ring slot held last.
      if (out >= src)
        core_raise_printf(WASM_RT_TRAP_OOB, "FileUncompress: file %d overtook its own packed data (Uncompress Danger)",
                          e.ld(FileRequest::file));
      const uint8_t token = c.ld_u8(src);
      uint32_t n;
      if (token < 0x80) {
        // Literal run: token 4 with 100 bytes left copies 5 bytes and moves src by 6; the length
        // is clamped to left so the run never writes past the file's end.
        n = (token < left - 1 ? token : left - 1) + 1;
        c.copy_up(out, src + 1, n);  // the output lies below its input: a plain forward copy
        src += n + 1;
      } else {
        n = ((uint32_t(token) >> 3) & 15) + 3;
        // A back reference longer than what remains is cut to left, ending the file on this token.
        if (n > left) n = left;
        c.copy_up(out, out - (((uint32_t(token) & 7) << 8 | c.ld(src, BackReference::distance_low)) + 1), n);
        src += BackReference::bytes;
      }
      out += n;
      // n can only reach left on the final token, so the loop ends with the file complete.
      if (n >= left) break;
      left -= n;
      produced += n;
    }
  }
  // Also reached when left starts at 0 or below, which clears the unpack without writing.
  c.st(l, FileLoader::unpack, -1);
}

int32_t IOPLock(Core& c) {
  const uint32_t lock = core_addr(c, brc_sym_IOPLockFlag);
  // A set flag means this loader already holds the lock, so it returns 0 without checking the
  // music again.
  if (c.ld_s32(lock) != 0) return 0;
  if (SnDrvBgmCheck(c) == 0) {
    c.st_u32(lock, 1);
    return 0;
  }
  // The music streams from the disc: stop it and wait until a later field finds it stopped.
  SnDrvBgmStop(c);
  // 1 tells serve to return and retry on a later field; 0 means the lock is held.
  return 1;
}

void IOPUnLock(Core& c) { c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 0); }

void FileIRXLoad(Core& c, uint32_t name) {
  guest_frame path(c, IRX_PATH);
  const uint32_t prefix = core_addr(c, brc_sym_IrxPrefix);
  const uint32_t suffix = core_addr(c, brc_sym_IrxSuffix);
  // Nine prefix bytes are copied and the rest zeroed, so strlen finds the prefix's end within the
  // buffer.
  c.copy(path.addr(), prefix, 9);
  c.fill(path.addr(9), 0, IRX_PATH - 9);
  const uint32_t prefix_length = clib::strlen(c, path.addr());
  const uint32_t name_length = clib::strlen(c, name);
  const uint32_t suffix_length = clib::strlen(c, suffix);
  // The sum is taken in 64 bits so that very long strings cannot wrap round the check; length must
  // stay below IRX_PATH to leave room for the terminator.
  const uint64_t length = uint64_t(prefix_length) + name_length + suffix_length;
  if (length >= IRX_PATH)
    core_raise_what(WASM_RT_TRAP_OOB, "FileIRXLoad: the module's path is longer than its 60-byte buffer");
  clib::strcat(c, path.addr(), name);
  clib::strcat(c, path.addr(), suffix);
  w2c_env_sceSifLoadModule(c.env, path.addr(), 0, 0);
}

void LinkAddrTb(Core& c, uint32_t block) {
  // Linked entries are absolute addresses at or above block, so a first word that is not below
  // block is taken as already linked.
  if (c.ld_u32(block) >= block) return;  // linked already, or empty
  for (uint32_t at = block;; at += 4) {
    if (at >= kRamEnd || at < block)
      core_raise_printf(WASM_RT_TRAP_OOB, "LinkAddrTb: the offset table at 0x%08x has no end mark", block);
    const uint32_t w = c.ld_u32(at);
    if (w == kLinked) {
      c.st_u32(at, 0);
      return;
    }
    // Each offset becomes an address: with block 0x100000 the words 0x10 and 0x40 become 0x100010
    // and 0x100040, and the end mark becomes 0.
    c.st_u32(at, block + w);
  }
}

void IconFileRead(Core& c) {
  const uint32_t icons = core_addr(c, brc_sym_IconFiles);
  for (uint32_t i = 0; i < 2; ++i) {
    // An icon file already given a block is not read again.
    if (c.ld(icons, IconFiles::addr.at(i)) != 0) continue;
    const int32_t file = kIconFile + int32_t(i);
    c.st(icons, IconFiles::size.at(i), GetFileSize(c, file));
    const uint32_t block = clib::malloc(c, c.ld(icons, IconFiles::size.at(i)));
    c.st(icons, IconFiles::addr.at(i), block);
    // The file's size is used for the allocation, then replaced by ICON_FILE_SIZE.
    c.st(icons, IconFiles::size.at(i), ICON_FILE_SIZE);
    FileRead(c, file, block);
  }
}

void InitLoadTmp(Core& c) { c.fill(core_addr(c, brc_sym_LoadTmp), 0, LOAD_TMP_BYTES); }

void FileHeapClear(Core& c) {
  c.st_u32(core_addr(c, brc_sym_CachedBlock), 0);
  // CachedBlockPair holds two words, cleared with a single 8-byte store.
  c.st_u64(core_addr(c, brc_sym_CachedBlockPair), 0);
  c.st_u32(core_addr(c, brc_sym_EndingFontBlock), 0);
  c.st_u32(core_addr(c, brc_sym_EndingPictureBlock), 0);
  c.st_u32(core_addr(c, brc_sym_op_file), 0);
  c.st_u32(core_addr(c, brc_sym_Player1Block), 0);
  c.st_u32(core_addr(c, brc_sym_Player2Block), 0);
  c.st_u32(core_addr(c, brc_sym_WinnerFile), 0);
  c.st_u32(core_addr(c, brc_sym_WinnerCommonBlock), 0);
  c.st_u32(core_addr(c, brc_sym_ProfileFile), 0);
  c.st_u32(core_addr(c, brc_sym_StgSelFile), 0);
}

namespace {
// Gives the ArchiveNames row its contents; every name address above is brc_sym_ArchiveNames plus a
// name_at offset into this copy.
const core_data kData[] = {{brc_sym_ArchiveNames, reinterpret_cast<const uint8_t*>(kNames), sizeof kNames}};

// The 19 functions this module provides to the core, each made with CORE_FN and the argument 0.
const core_fn_def kFunctions[] = {
    CORE_FN(MakeFileTable, 0), CORE_FN(FileInit, 0),      CORE_FN(GetFileTop, 0),    CORE_FN(GetFileSize, 0),
    CORE_FN(FileRead, 0),      CORE_FN(FileReadMem, 0),   CORE_FN(FileReadSelect, 0), CORE_FN(FileReload, 0),
    CORE_FN(FileReset, 0),     CORE_FN(FileReadCheck, 0), CORE_FN(FileReadMain, 0),  CORE_FN(FileUncompress, 0),
    CORE_FN(IOPLock, 0),       CORE_FN(IOPUnLock, 0),     CORE_FN(FileIRXLoad, 0),   CORE_FN(LinkAddrTb, 0),
    CORE_FN(IconFileRead, 0),  CORE_FN(InitLoadTmp, 0),    CORE_FN(FileHeapClear, 0),
};
}  // namespace
const std::span<const core_data> brc_data_archive = kData;
const std::span<const core_fn_def> brc_fns_archive = kFunctions;

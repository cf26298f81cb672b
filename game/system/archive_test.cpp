// The disc archive loader, proved by what lands in guest memory and by the CD calls it makes on the
// host's real imports over an ISO holding a synthetic CDDATA.BIN.
#include "game/system/archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/records/rows/scenes.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/game_lz.h"
#include "game/system/libc.h"
#include "game/system/loader_kit.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "host/common/le.h"
#include "testing/core_kit.h"
#include "testing/game_lz_in_place.h"

namespace archive_test {

using brc_test::row_addr;

using brc_test::bytes;

// Guest address every test unpacks or reads into; stage() puts the packed sectors at the top of a
// buffer that starts here.
constexpr uint32_t kDest = 0x1000000;
// The file number stage() writes into ring entry 0; it is the number a failing unpack names in its
// trap text ("file 7").
constexpr int32_t kFile = 7;

// Data of every kind the game's LZ has: a run of one byte (a copy overlapping its own output), text
// repeating exactly 2,048 bytes back, noise (literal runs cut at 128 bytes) and repeated phrases.
bytes mixed(size_t n, uint32_t seed = 99) {
  // The four kinds cycle on k % 4, and k has already been incremented when a case runs, so the
  // single-byte runs are of bytes 1, 5, 9 and so on: the first pass gives 300 bytes of 0x01.
  bytes out;
  const bytes noise = brc_test::pattern(n, seed);
  const bytes block = brc_test::pattern(2048, 5);
  size_t k = 0;
  while (out.size() < n) {
    switch (k++ % 4) {
      case 0:
        out.insert(out.end(), 300, uint8_t(k));
        break;
      case 1:
        out.insert(out.end(), block.begin(), block.end());
        out.insert(out.end(), block.begin(), block.end());
        break;
      case 2:
        // The slice starts at k * 50 modulo n / 2 and takes 700 bytes, so it stays inside noise
        // only while n / 2 + 700 <= n, that is n >= 1400. For example, with k = 3 it is bytes 150
        // to 849.
        out.insert(out.end(), noise.begin() + ptrdiff_t(k * 50 % (n / 2)), noise.begin() + ptrdiff_t(k * 50 % (n / 2) + 700));
        break;
      default:
        for (int r = 0; r < 40; ++r) out.insert(out.end(), {'F', 'I', 'G', 'H', 'T', uint8_t('0' + r % 7)});
    }
  }
  // The last pattern usually overshoots, so the result is cut to exactly n bytes.
  out.resize(n);
  return out;
}

// The tokens of a packed stream: what a packer produced, to show the data above exercises them all.
struct token_kinds {
  bool far = false, longest = false, overlap = false, full_literal = false;
};
// Walks the stream token by token with the game_lz helpers: a literal token is its control byte
// plus its literal bytes, and a copy token is always two bytes. The result records whether any
// copy reached 2,048 back, had the longest length (18), or started closer than its own length.
token_kinds kinds_of(const bytes& packed) {
  token_kinds k;
  for (size_t i = 0; i < packed.size();) {
    const uint8_t c = packed[i];
    if (game_lz_is_literal(c)) {
      k.full_literal |= game_lz_literal_count(c) == 128;
      // Skips the control byte and the literals it announces.
      i += game_lz_literal_count(c) + 1;
    } else {
      // The distance needs the token's second byte, so the walk relies on the stream ending on a
      // whole token.
      const uint32_t d = game_lz_copy_distance(c, packed[i + 1]);
      const uint32_t n = game_lz_copy_length(c);
      k.far |= d == 2048;
      k.longest |= n == 18;
      k.overlap |= d < n;
      i += 2;
    }
  }
  return k;
}

// A fresh guest memory with the loader's rows, one packed file staged as a read leaves it: the
// packed bytes at the start of the last whole sectors of a buffer of unpacked + 2,048 bytes, and
// the ring's entry 0 set up for unpacking.
class Unpack : public ::testing::Test {
 protected:
  void SetUp() override { brc_test::place_loader_rows(t); }
  void stage(const bytes& packed, uint32_t unpacked) {
    // Whole sectors the packed bytes occupy, rounded up: 3,000 packed bytes take 2.
    const uint32_t sectors = uint32_t((packed.size() + 2047) / 2048);
    // The read fills the last whole sectors of a buffer of unpacked + 2,048 bytes. With 10,000
    // unpacked bytes in 2 sectors, src = kDest + 10000 + 2048 - 4096 = kDest + 7952, so the packed
    // data lies above the output it produces.
    src = kDest + unpacked + 2048 - sectors * 2048;
    // 0xEE marks every byte the unpacking has not written, including 16 past the buffer, so any
    // overrun shows.
    c.fill(kDest, 0xEE, unpacked + 2048 + 16);
    for (size_t i = 0; i < packed.size(); ++i) c.st_u8(src + uint32_t(i), packed[i]);
    const uint32_t e = FileRequestRing::entry.at(0).in(core_addr(c, brc_sym_FileRequest));
    c.st(e, FileRequest::file, kFile);
    c.st(e, FileRequest::dest, kDest);
    c.st(e, FileRequest::src, src);
    c.st(e, FileRequest::out, kDest);
    c.st(e, FileRequest::left, int32_t(unpacked));
    // unpack = 0 points FileUncompress at ring entry 0. Each call of stage() rewrites the entry
    // and the buffer, so cases do not leak into each other.
    c.st(loader(), FileLoader::unpack, 0);
  }
  uint32_t loader() { return core_addr(c, brc_sym_FileLoader); }
  // Bytes ring entry 0 still has to produce; data.size() - left() is the output so far.
  int32_t left() { return c.ld(FileRequestRing::entry.at(0).in(core_addr(c, brc_sym_FileRequest)), FileRequest::left); }
  bytes out(uint32_t n) {
    bytes b(n);
    for (uint32_t i = 0; i < n; ++i) b[i] = c.ld_u8(kDest + i);
    return b;
  }

  brc_test::test_core t;
  Core& c = t.c;
  uint32_t src = 0;
};

TEST_F(Unpack, TheTokenRuleOnSmallStreams) {
  struct Case {
    const char* what;
    bytes packed;
    std::string want;
  };
  const Case cases[] = {
      {"a literal run of 4, then 4 bytes from 4 back", {0x03, 'A', 'B', 'C', 'D', 0x88, 0x03}, "ABCDABCD"},
      {"one literal, then 3 bytes from 1 back repeat it", {0x00, 'A', 0x80, 0x00}, "AAAA"},
      {"a literal run longer than the output is cut and ends it", {0x05, 'A', 'B', 'C', 'D', 'E', 'F'}, "ABC"},
      {"a back reference cut to the bytes left", {0x01, 'X', 'Y', 0xF8, 0x01}, "XYXYX"},
  };
  // After each case the loader's unpack word must be back at -1, which shows the entry finished
  // within one step.
  for (const Case& k : cases) {
    stage(k.packed, uint32_t(k.want.size()));
    FileUncompress(c);
    EXPECT_EQ(out(uint32_t(k.want.size())), bytes(k.want.begin(), k.want.end())) << k.what;
    EXPECT_EQ(c.ld(loader(), FileLoader::unpack), -1) << k.what;
  }
}

// Three checks before the guest runs. The data must produce every token kind, the host's reference
// unpacker must round-trip it, and only then is the guest's stepped unpacking compared with it.
TEST_F(Unpack, MixedDataRoundTripsInBudgetedSteps) {
  const bytes data = mixed(1 << 20);
  const bytes packed = brc_test::game_lz_pack(data);
  const token_kinds k = kinds_of(packed);
  ASSERT_TRUE(k.far && k.longest && k.overlap && k.full_literal) << "the data exercises every token kind";
  bytes reference(data.size());
  ASSERT_EQ(game_lz_unpack(packed, reference), 0);
  ASSERT_EQ(reference, data);

  stage(packed, uint32_t(data.size()));
  FileUncompress(c);
  const uint32_t first = uint32_t(data.size()) - uint32_t(left());
  // A step stops once it has produced more than UNPACK_BUDGET. The token it is in may still
  // finish, so the overshoot is bounded by one token's output, here allowed up to 128 bytes.
  EXPECT_GT(first, UNPACK_BUDGET) << "a step goes just past the budget";
  EXPECT_LE(first, UNPACK_BUDGET + 128);
  EXPECT_EQ(c.ld(loader(), FileLoader::unpack), 0) << "still unpacking";
  EXPECT_EQ(out(first), bytes(data.begin(), data.begin() + first));
  // The packed input sits near the buffer's top, so the byte right after the first step's output
  // still holds the fill.
  EXPECT_EQ(c.ld_u8(kDest + first), 0xEE) << "nothing past the step's output changed yet";

  int steps = 1;
  // The cap of 10 keeps a loader that never clears unpack from looping forever.
  while (c.ld(loader(), FileLoader::unpack) != -1 && steps < 10) {
    FileUncompress(c);
    ++steps;
  }
  // Each step makes more than 0x40000 bytes, so four steps cover 0x100000. Three steps make at
  // most 3 * (0x40000 + 128), short of 0x100000, so four are needed.
  EXPECT_EQ(steps, 4) << "1 MiB at a little over 256 KiB a step";
  EXPECT_EQ(out(uint32_t(data.size())), reference);
}

TEST_F(Unpack, OutputOvertakingItsInputTrapsNamingTheFile) {
  // 64 KiB of zeros packs into a few copy tokens, so the output races ahead. The 300 KiB of noise
  // that follows packs to slightly more than its own size, which lets the output catch up with the
  // packed bytes still to be read.
  bytes data(64 * 1024, 0);
  const bytes noise = brc_test::pattern(300 * 1024, 3);
  data.insert(data.end(), noise.begin(), noise.end());
  const bytes packed = brc_test::game_lz_pack(data);
  // The packed stream still fits the buffer of unpacked + 2,048 bytes, so the failure comes from
  // the in-place overlap and not from the read.
  ASSERT_LE(packed.size(), data.size() + 2048) << "the buffer holds it: only the unpacking fails";
  stage(packed, uint32_t(data.size()));
  // A host copy of guest memory from 2,048 below kDest to 2,048 past the output's end. The
  // reference in-place unpacker runs over it to produce the bytes expected after the trap.
  brc_test::guest_copy game{kDest - 2048, {}};
  for (uint32_t a = game.base; a < kDest + uint32_t(data.size()) + 2048; ++a) game.bytes.push_back(c.ld_u8(a));
  // The reference must itself give up, so both sides reach the same failure point.
  ASSERT_FALSE(brc_test::game_lz_unpack_in_place(game, kDest, src, int32_t(data.size())));
  EXPECT_EQ(brc_test::trap_what([&] { FileUncompress(c); }),
            "FileUncompress: file 7 overtook its own packed data (Uncompress Danger)");
  // Every byte of the copied range must match, showing FileUncompress stops where the reference
  // stops and writes nothing more.
  for (uint32_t a = game.base; a < game.base + game.bytes.size(); ++a)
    ASSERT_EQ(c.ld_u8(a), game.at(a)) << "the bytes the game's loop leaves when it gives up, at " << a - kDest;
}

// The loader over the host's imports.
class Loader : public ::testing::Test {
 protected:
  // 0xA0000 bytes is 2.5 times UNPACK_BUDGET, which is why files 2 and 3 each take three steps.
  static std::vector<brc_test::archive_file> files() {
    return {
        {brc_test::pattern(5000, 1), false},      // 0: stored, 3 sectors
        {mixed(10000), true},                     // 1: packed
        {mixed(0xA0000), true},                   // 2, 3: packed, each three steps to unpack
        {mixed(0xA0000, 4), true},
    };
  }
  // MakeFileTable reads the archive's first sector from the disc. The ring is then emptied (read =
  // write = 0), idle, with nothing unpacking. SnDrvInit makes the sound driver's RPCs available
  // for the bank test.
  void SetUp() override {
    MakeFileTable(c());
    const uint32_t l = h.loader();
    c().st(l, FileLoader::read, 0);
    c().st(l, FileLoader::write, 0);
    c().st(l, FileLoader::state, FILE_IDLE);
    c().st(l, FileLoader::unpack, -1);
    SnDrvInit(c());
  }
  Core& c() { return h.c(); }

  brc_test::loader_host h{files()};
};

TEST_F(Loader, MakeFileTableFindsTheArchivesFirstSector) {
  uint32_t lsn = 0, size = 0;
  ASSERT_EQ(core_host_disc_find(&h.t.h, "\\CDDATA.BIN;1", &lsn, &size), 0);
  // The loader's base is the sector where the ISO's CDDATA.BIN starts. File 1 follows file 0's
  // three sectors (5,000 bytes rounded up to 3 * 2048).
  EXPECT_EQ(c().ld(h.loader(), FileLoader::base), lsn);
  EXPECT_EQ(GetFileTop(c(), 1), lsn + 3);
}

TEST_F(Loader, AStoredFileFillsItsWholeSectors) {
  c().fill(kDest, 0xEE, 4 * 2048);
  // A stored file's size is its whole sectors, 6,144 bytes and not 5,000, so the padding after the
  // data lands in the buffer too.
  EXPECT_EQ(GetFileSize(c(), 0), 3u * 2048);
  brc_test::import_recorder rec(&h.t.h);
  FileRead(c(), 0, kDest);
  ASSERT_TRUE(h.load_all());
  EXPECT_EQ(h.guest(kDest, 3 * 2048), h.sectors_of(0));
  EXPECT_EQ(c().ld_u8(kDest + 3 * 2048), 0xEE) << "nothing past the sectors";
  // One read is a sync, a disc-ready check, the read, a second sync and an error check, in that
  // order.
  const std::vector<uint32_t> want = {IMPORT_sceCdSync, IMPORT_sceCdDiskReady, IMPORT_sceCdRead, IMPORT_sceCdSync,
                                      IMPORT_sceCdGetError};
  EXPECT_EQ(brc_test::loader_host::cd_ids(rec.calls), want);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_IOPLockFlag)), 0) << "the lock is given back";
}

TEST_F(Loader, APackedFileGivesExactlyItsBytesAndKeepsThePackedTailAfterThem) {
  const uint32_t u = 10000;
  c().fill(kDest, 0xEE, u + 2048 + 16);
  // A packed file's size is its unpacked size plus one sector, the room the in-place unpacking
  // needs above its output.
  EXPECT_EQ(GetFileSize(c(), 1), u + 2048);
  FileRead(c(), 1, kDest);
  ASSERT_TRUE(h.load_all());
  EXPECT_EQ(h.guest(kDest, u), mixed(u));
  const bytes sectors = h.sectors_of(1);
  // The output covers kDest to kDest + u. The read's last sector at kDest + u is never
  // overwritten, so it still holds the packed tail.
  EXPECT_EQ(h.guest(kDest + u, 2048), bytes(sectors.end() - 2048, sectors.end()));
  EXPECT_EQ(c().ld_u8(kDest + u + 2048), 0xEE);
}

TEST_F(Loader, ASecondPackedFileWaitsInStateTwoUntilTheFirstIsUnpacked) {
  const uint32_t second = kDest + 0x100000;
  FileRead(c(), 2, kDest);
  FileRead(c(), 3, second);
  struct Seen {
    int32_t state, unpack, read;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  // Each h.field() is one field of the host's loop. The words are sampled after it, so entry k of
  // seen is the state at the end of field k + 1.
  for (int f = 0; f < 6; ++f) {
    h.field();
    seen.push_back({h.word(FileLoader::state), h.word(FileLoader::unpack), h.word(FileLoader::read)});
  }
  // Only one ring entry unpacks at a time. File 2 needs three steps (fields 3 to 5), so file 3's
  // finished read stays in FILE_READING until file 2 completes.
  const std::vector<Seen> want = {
      {FILE_READING, -1, 0},  // the first read goes out
      {FILE_IDLE, 0, 1},      // done: unpacking starts next field
      {FILE_READING, 0, 1},   // first step; the second read goes out
      {FILE_READING, 0, 1},   // second step; the second read is done but waits
      {FILE_IDLE, 1, 2},      // the first file is complete: the second's unpacking is set up
      {FILE_IDLE, 1, 2},      // the second's first step
  };
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(seen[i], want[i]) << "field " << i + 1 << ": " << seen[i].state << " " << seen[i].unpack << " "
                                << seen[i].read;
  ASSERT_TRUE(h.load_all());
  EXPECT_EQ(h.guest(kDest, 0xA0000), mixed(0xA0000));
  EXPECT_EQ(h.guest(second, 0xA0000), mixed(0xA0000, 4));
}

TEST_F(Loader, FileReadSelectQueuesOnlyWhatTheSlotDoesNotHold) {
  const uint32_t slots = core_addr(c(), brc_sym_FileSlot);
  // Slot 2 gets kDest as its buffer and no file, so the first request for file 1 must queue.
  c().st(slots, FileSlot::buffer.at(2), kDest);
  c().st(slots, FileSlot::file.at(2), -1);
  EXPECT_EQ(FileReadSelect(c(), 1, 2), kDest);
  // The slot now holds file 1, so a repeat returns the buffer without queuing; write stays 1.
  EXPECT_EQ(FileReadSelect(c(), 1, 2), kDest);
  EXPECT_EQ(h.word(FileLoader::write), 1);
  EXPECT_EQ(c().ld(slots, FileSlot::file.at(2)), 1);
  EXPECT_EQ(FileReadSelect(c(), 0, 2), kDest);
  EXPECT_EQ(h.word(FileLoader::write), 2) << "another file: queued";
}

TEST_F(Loader, ABankRequestDuringMusicStopsTheMusicThenLoadsTheBank) {
  // A status of 1 on the sound driver makes a bank request stop the music before loading.
  c().st(core_addr(c(), brc_sym_SoundDriver), SoundDriver::status, 1);  // music streams from the disc
  brc_test::import_recorder rec(&h.t.h);
  h.rpc.clear();
  // Destination 2 selects sound bank 1, not a guest address.
  FileRead(c(), 0, 2);  // sound bank 1
  FileReadMain(c());
  ASSERT_EQ(h.rpc.size(), 2u);
  EXPECT_EQ(h.rpc[0].fn, uint32_t(SND_BGM_STATUS));
  EXPECT_EQ(h.rpc[1].fn, uint32_t(SND_BGM_STOP) | SND_LAST);
  // The first step only asks for the music's status and sends the stop. It stays idle and serves
  // the bank on a later field.
  EXPECT_EQ(h.word(FileLoader::state), FILE_IDLE) << "waits for the music to stop";
  h.rpc.clear();
  h.field();
  EXPECT_EQ(h.word(FileLoader::state), FILE_SOUND_BANK);
  ASSERT_FALSE(h.rpc.empty());
  const brc_test::rpc_call& bank = h.rpc.back();
  EXPECT_EQ(bank.fn, uint32_t(SND_BANK_CD) | SND_LAST);
  // The bank RPC sends three little-endian words: the bank number (1), the file's first disc
  // sector, and its size in bytes (3 whole sectors).
  bytes want(12);
  le_put_u32(want.data(), 1);
  le_put_u32(want.data() + 4, GetFileTop(c(), 0));
  le_put_u32(want.data() + 8, 3 * 2048);
  EXPECT_EQ(bank.send, want);
  ASSERT_TRUE(h.load_all());
  EXPECT_TRUE(brc_test::loader_host::cd_ids(rec.calls).size() == 1 &&
              brc_test::loader_host::cd_ids(rec.calls)[0] == IMPORT_sceCdSync)
      << "no read of its own: the driver reads the bank";
}

TEST_F(Loader, ACdErrorStopsTheDriveAndIssuesTheSameReadAgain) {
  int errors = 1;
  // Only the first sceCdGetError reports an error: errors-- returns 1 and leaves 0, and every
  // later call keeps the import's own result.
  h.script([&](uint32_t id, uint32_t result) {
    if (id == IMPORT_sceCdGetError && errors > 0) return uint32_t(errors--);
    return result;
  });
  brc_test::import_recorder rec(&h.t.h);
  // Clearing the buffer first means a matching result proves the repeated read wrote it.
  c().fill(kDest, 0, 3 * 2048);
  FileRead(c(), 0, kDest);
  ASSERT_TRUE(h.load_all());
  // After an error the drive is stopped, reinitialised and given its mode while idle, and then the
  // same read is issued again.
  const std::vector<uint32_t> want = {
      IMPORT_sceCdSync, IMPORT_sceCdDiskReady, IMPORT_sceCdRead,  // the read
      IMPORT_sceCdSync, IMPORT_sceCdGetError,  IMPORT_sceCdStop,  // an error: stop
      IMPORT_sceCdSync, IMPORT_sceCdInit,      IMPORT_sceCdMmode, // idle: the drive again
      IMPORT_sceCdSync, IMPORT_sceCdDiskReady, IMPORT_sceCdRead,  // the same read
      IMPORT_sceCdSync, IMPORT_sceCdGetError,
  };
  EXPECT_EQ(brc_test::loader_host::cd_ids(rec.calls), want);
  EXPECT_EQ(h.guest(kDest, 3 * 2048), h.sectors_of(0));
}

TEST_F(Loader, AReadThatNeverEndsIsStoppedAfter1800Fields) {
  // sceCdSync always answers 1, so the read never completes.
  h.script([](uint32_t id, uint32_t result) { return id == IMPORT_sceCdSync ? 1u : result; });
  FileRead(c(), 0, kDest);
  // The lock flag and state are set as though this read were in flight, so FileReadMain waits on
  // it instead of issuing it.
  c().st_u32(core_addr(c(), brc_sym_IOPLockFlag), 1);  // the loader holds the CD
  c().st(h.loader(), FileLoader::state, FILE_READING);  // as after the read went out
  c().st(h.loader(), FileLoader::fields, 0);
  brc_test::import_recorder rec(&h.t.h);
  for (int f = 0; f < 1800; ++f) FileReadMain(c());
  EXPECT_EQ(h.word(FileLoader::state), FILE_READING);
  EXPECT_EQ(brc_test::loader_host::cd_ids(rec.calls).back(), uint32_t(IMPORT_sceCdSync));
  // With READ_TIMEOUT of 1801, the 1801st field after the read went out is the one that stops the
  // drive and enters FILE_RECOVERING.
  FileReadMain(c());
  EXPECT_EQ(brc_test::loader_host::cd_ids(rec.calls).back(), uint32_t(IMPORT_sceCdStop));
  EXPECT_EQ(h.word(FileLoader::state), FILE_RECOVERING);
}

TEST_F(Loader, ATenthOutstandingRequestTrapsNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void(Core&)> tenth;
    std::string line;
  };
  const Case cases[] = {
      {"FileRead", [](Core& c) { FileRead(c, 12, kDest); },
       "FileRead: a tenth outstanding request (file 12) would empty the ring"},
      {"FileReload", [](Core& c) { FileReload(c, 3); },
       "FileReload: a tenth outstanding request (file 3) would empty the ring"},
  };
  for (const Case& k : cases) {
    // read stays 0 from SetUp. Nine FileReads move write to 9, and a tenth would wrap write to 0 =
    // read, which marks the ring as empty.
    c().st(h.loader(), FileLoader::write, 0);
    for (int32_t n = 0; n < 9; ++n) FileRead(c(), n, kDest);
    EXPECT_EQ(h.word(FileLoader::write), 9) << k.what;
    EXPECT_EQ(brc_test::trap_what([&] { k.tenth(c()); }), k.line) << k.what;
    // The trapping request leaves write untouched.
    EXPECT_EQ(h.word(FileLoader::write), 9) << k.what;
  }
}

TEST_F(Loader, FileReloadQueuesTheEntrysFileKeepingTheSlotsDestination) {
  FileRead(c(), 1, kDest);        // entry 0
  FileRead(c(), 0, 0x1200000);    // entry 1
  // Moving write back to 1 makes the reload land in entry 1. That entry already holds a
  // destination, 0x1200000, from the second FileRead.
  c().st(h.loader(), FileLoader::write, 1);
  FileReload(c(), 0);
  const uint32_t e1 = FileRequestRing::entry.at(1).in(core_addr(c(), brc_sym_FileRequest));
  // Entry 1 now names entry 0's file but keeps its own destination.
  EXPECT_EQ(c().ld(e1, FileRequest::file), 1);
  EXPECT_EQ(c().ld(e1, FileRequest::dest), 0x1200000u);
  EXPECT_EQ(h.word(FileLoader::write), 2);
}

// Archive tables of the test's own, in a fresh guest memory.
class Archive : public ::testing::Test {
 protected:
  void SetUp() override { brc_test::place_loader_rows(t); }
  // Writes raw seekpos rows of (first sector, unpacked size), 8 bytes each, from the table's
  // start.
  void rows(std::initializer_list<std::pair<uint32_t, uint32_t>> r) {
    uint32_t at = brc_sym_seekpos;
    for (auto [sector, size] : r) {
      c.st_u32(at, sector);
      c.st_u32(at + 4, size);
      at += 8;
    }
  }
  brc_test::test_core t;
  Core& c = t.c;
};

TEST_F(Archive, PositionsAndSizesComeFromTheRowAndTheNext) {
  // With base 1000, each file's top is base plus its row's sector. A stored file's size is the
  // sector gap to the next row: row 0 gives 3 * 2048, row 1 gives 2048, and row 3 gives 0 because
  // the next row starts at the same sector. A packed file's size is its row's size plus 2048: 5000
  // becomes 7048. The fifth row only ends file 3.
  rows({{0, 0}, {3, 0}, {4, 5000}, {7, 0}, {7, 0}});
  c.st(core_addr(c, brc_sym_FileLoader), FileLoader::base, 1000);
  struct Case {
    int32_t n;
    uint32_t top, size;
  };
  const Case cases[] = {{0, 1000, 3 * 2048}, {1, 1003, 2048}, {2, 1004, 5000 + 2048}, {3, 1007, 0}};
  for (const Case& k : cases) {
    EXPECT_EQ(GetFileTop(c, k.n), k.top) << k.n;
    EXPECT_EQ(GetFileSize(c, k.n), k.size) << k.n;
  }
}

TEST_F(Archive, APackedFileWithMoreSectorsThanItsBufferTrapsBeforeTheRead) {
  // A full host is needed because the read would reach the CD imports; the check is that none is
  // called.
  brc_test::test_host host;
  brc_test::place_loader_rows(host);
  Core& hc = host.h.core;
  // 2 sectors of packed data for 100 bytes: the read would start 1,948 bytes below the buffer.
  for (auto [at, w] : std::initializer_list<std::pair<uint32_t, uint32_t>>{{0, 0}, {4, 100}, {8, 2}, {12, 0}})
    hc.st_u32(brc_sym_seekpos + at, w);
  const uint32_t l = core_addr(hc, brc_sym_FileLoader);
  hc.st(l, FileLoader::unpack, -1);
  // The buffer is 100 + 2048 = 2148 bytes and 2 sectors are 4096, so the read would start 2148 -
  // 4096 = -1948 bytes from kDest.
  FileRead(hc, 0, kDest);
  brc_test::import_recorder rec(&host.h);
  EXPECT_EQ(brc_test::trap_what([&] { FileReadMain(hc); }),
            "FileReadMain: packed file 0 has 2 sectors for 100 bytes: it would be read below its buffer");
  // The trap comes before any sector is read.
  for (const brc_test::import_call& k : rec.calls) EXPECT_NE(k.id, uint32_t(IMPORT_sceCdRead));
}

TEST_F(Archive, LinkAddrTbTurnsOffsetsIntoAddressesOnce) {
  const uint32_t block = 0x100000;
  // Two offsets, the 0xFFFFFFFF end mark, and a word after it that must stay untouched.
  const uint32_t table[] = {8, 0x10, 0xFFFFFFFF, 0x1234};
  for (uint32_t i = 0; i < 4; ++i) c.st_u32(block + 4 * i, table[i]);
  LinkAddrTb(c, block);
  const uint32_t want[] = {block + 8, block + 0x10, 0, 0x1234};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(c.ld_u32(block + 4 * i), want[i]) << i;
  // A second call over an already linked block leaves every word as the first call left it.
  LinkAddrTb(c, block);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(c.ld_u32(block + 4 * i), want[i]) << "linked already: " << i;
}

TEST_F(Archive, LinkAddrTbWithoutAnEndMarkTrapsAtTheEndOfRam) {
  const uint32_t block = 0x1FFFF00;
  // 64 words of 4 up to 0x2000000 with no end mark, so the scan runs into the end of guest RAM.
  for (uint32_t at = block; at < 0x2000000; at += 4) c.st_u32(at, 4);
  EXPECT_EQ(brc_test::trap_what([&] { LinkAddrTb(c, block); }),
            "LinkAddrTb: the offset table at 0x01ffff00 has no end mark");
}

TEST_F(Archive, IconFileReadLoadsEachIconOnce) {
  // The C library's data gives the allocator a heap for the icon block.
  clib_initial_data(c, 0x5B0000, 0x640000);
  for (uint32_t n = 0; n < 158; ++n) {
    // Rows for files 0 to 157, each stored in 2 sectors. Row 157 only bounds file 156.
    c.st_u32(brc_sym_seekpos + 8 * n, 2 * n);
    c.st_u32(brc_sym_seekpos + 8 * n + 4, 0);
  }
  const uint32_t icons = core_addr(c, brc_sym_IconFiles);
  // A nonzero address marks icon 1 as present, so it is neither allocated nor queued and its size
  // stays 0.
  c.st(icons, IconFiles::addr.at(1), 0x1234560);  // loaded already
  IconFileRead(c);
  const uint32_t block = c.ld(icons, IconFiles::addr.at(0));
  EXPECT_NE(block, 0u);
  EXPECT_EQ(c.ld(icons, IconFiles::size.at(0)), ICON_FILE_SIZE);
  EXPECT_EQ(c.ld(icons, IconFiles::addr.at(1)), 0x1234560u);
  EXPECT_EQ(c.ld(icons, IconFiles::size.at(1)), 0u);
  const uint32_t e0 = FileRequestRing::entry.at(0).in(core_addr(c, brc_sym_FileRequest));
  EXPECT_EQ(c.ld(e0, FileRequest::file), 155);
  EXPECT_EQ(c.ld(e0, FileRequest::dest), block);
  EXPECT_EQ(c.ld(core_addr(c, brc_sym_FileLoader), FileLoader::write), 1);
  // Both icons now have addresses, so a second call queues nothing.
  IconFileRead(c);
  EXPECT_EQ(c.ld(core_addr(c, brc_sym_FileLoader), FileLoader::write), 1) << "nothing more";
}

TEST(ArchiveModules, FileIRXLoadJoinsPrefixNameAndSuffix) {
  brc_test::test_host host;
  brc_test::place_loader_rows(host);
  Core& c = host.h.core;
  // An empty archive still writes the archive's tables into the executable. These hold the path
  // prefix and suffix FileIRXLoad joins.
  brc_test::game_archive none({});
  brc_test::boot_image img;
  none.tables(img);
  img.write(c);
  const std::string name = "MODULES\\SNDDRV.IRX";
  // Copies the name with its terminating NUL.
  for (size_t i = 0; i <= name.size(); ++i) c.st_u8(0x100000 + uint32_t(i), uint8_t(name.c_str()[i]));
  brc_test::import_recorder rec(&host.h);
  FileIRXLoad(c, 0x100000);
  ASSERT_EQ(rec.calls.size(), 1u);
  EXPECT_EQ(rec.calls[0].id, uint32_t(IMPORT_sceSifLoadModule));
  std::string path;
  for (uint32_t at = rec.calls[0].args[0]; c.ld_u8(at) != 0; ++at) path += char(c.ld_u8(at));
  EXPECT_EQ(path, "cdrom0:\\MODULES\\SNDDRV.IRX;1");
  // The second argument passed to sceSifLoadModule is 0.
  EXPECT_EQ(rec.calls[0].args[1], 0u);

  // "cdrom0:\" is 8 characters and ";1" is 2, so 50 characters need 8 + 50 + 2 + 1 = 61 bytes.
  const std::string long_name(50, 'A');  // 8 + 50 + 2 characters and the NUL do not fit 60 bytes
  for (size_t i = 0; i <= long_name.size(); ++i) c.st_u8(0x100000 + uint32_t(i), uint8_t(long_name.c_str()[i]));
  EXPECT_EQ(brc_test::trap_what([&] { FileIRXLoad(c, 0x100000); }),
            "FileIRXLoad: the module's path is longer than its 60-byte buffer");
  // 8 + 49 + 2 = 59 characters and the NUL fill exactly 60 bytes. An empty trap text means no
  // trap.
  c.st_u8(0x100000 + 49, 0);  // 49 characters: 59 and the NUL fit
  EXPECT_EQ(brc_test::trap_what([&] { FileIRXLoad(c, 0x100000); }), "");
}

TEST(ArchiveModules, FileInitAllocatesTheSevenNamedBuffers) {
  brc_test::test_core t;
  brc_test::place_loader_rows(t);
  clib_initial_data(t.c, 0x5B0000, 0x640000);
  FileInit(t.c);
  const uint32_t slots = core_addr(t.c, brc_sym_FileSlot);
  // The least size of each of the first six buffers, checked as the distance to the next buffer's
  // start; the last slot's size is not checked.
  const uint32_t sizes[] = {0x870000, 0x870000, 0x282000, 0xBE000, 0xBE000, 51200, 51200};
  for (uint32_t s = 0; s < FILE_SLOTS; ++s) {
    EXPECT_EQ(t.c.ld(slots, FileSlot::file.at(s)), -1) << s;
    if (s + 1 < FILE_SLOTS) {
      EXPECT_GE(t.c.ld(slots, FileSlot::buffer.at(s + 1)) - t.c.ld(slots, FileSlot::buffer.at(s)), sizes[s]) << s;
    }
  }
  EXPECT_NE(t.c.ld(slots, FileSlot::buffer.at(0)), 0u);
  // FileReadCheck returns 1 on the loader as FileInit leaves it.
  EXPECT_EQ(FileReadCheck(t.c), 1);
}

// FileHeapClear forgets the block each scene cached, so that the scene loads its file again. The
// words lie among other modules' variables, which keep their bytes.
TEST(ArchiveModules, FileHeapClearClearsExactlyTheCachedBlockWords) {
  brc_test::test_core t;
  Core& c = t.c;
  // Where the KR executable has them; the two in the range that lies 0x1680 lower in JP are given
  // there, the others are bound at the KR addresses as the JP executable's symbol table would bind them.
  brc_test::place_loader_rows(t);
  struct Span {
    uint32_t at, bytes;
  };
  // Each span is a cached word (or run of words) that must read 0 after the call.
  const Span cleared[] = {
      {row_addr(brc_sym_CachedBlockPair), 12},    // the pair and the word after it
      {brc_sym_op_file, 4},                                 // the opening's file
      {brc_sym_StgSelFile, 4},                              // the stage select's file
      {row_addr(brc_sym_Player1Block), 8},        // the PLAYER1 and PLAYER2 blocks
      {row_addr(brc_sym_ProfileFile), 4},         // the profile file
      {row_addr(brc_sym_WinnerFile), 8},          // the winner file and its common pictures
      {row_addr(brc_sym_EndingPictureBlock), 8},  // the ending's pictures and font
  };
  // Two ranges of guest memory that hold the cleared words among other variables.
  const Span around[] = {{0x259200, 0x100}, {0x5CAE00, 0x2800}};
  // ORing in 0x10 keeps every fill byte nonzero, so a byte left at the fill is never mistaken for
  // a cleared one.
  auto byte_at = [](uint32_t a) { return uint8_t(a * 13 + 7) | 0x10; };  // never 0
  for (const Span& s : around)
    for (uint32_t a = s.at; a < s.at + s.bytes; ++a) c.st_u8(a, byte_at(a));
  FileHeapClear(c);
  for (const Span& s : around) {
    for (uint32_t a = s.at; a < s.at + s.bytes; ++a) {
      bool zero = false;
      // A byte must be 0 only if it falls inside a cleared span; every other byte must keep its
      // fill.
      for (const Span& w : cleared) zero |= a >= w.at && a < w.at + w.bytes;
      ASSERT_EQ(c.ld_u8(a), zero ? 0 : byte_at(a)) << std::hex << "at 0x" << a;
    }
  }
}

}  // namespace archive_test

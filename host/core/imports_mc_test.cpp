/*
 * Tests the host's memory-card imports (open, close, read, write, mkdir, chdir, getdir, delete,
 * format, getinfo, sync) by calling the w2c_env_ entry points against a test host. The bench
 * fixture places paths and data in guest memory and calls an import. It checks that the import
 * returned 0 and parked a result under the expected command number, then returns that parked
 * result. Tests inspect the card directly through mc_card_* calls and inspect disk state by
 * reading the per-directory .brcsave files. The closing tests cover sceMcSync's one-time hand-over
 * of the parked result, forwarding to an attached trace, and the log line each call writes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/memcard.h"
#include "game/system/rows/imports.h"
#include "host/common/le.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"
#include "host/storage/mc_card.h"
#include "host/storage/save.h"
#include "testing/disc_kit.h"
#include "testing/host_kit.h"

namespace imports_mc_test {

using brc_test::bytes;
using brc_test::pattern;

// Guest scratch areas the tests hand to the calls.
constexpr uint32_t kPath = 0x00100000;
// kBuf holds data for reads and writes, kTable receives getdir records of 64 bytes each, and kOut
// receives the words that chdir, getinfo and sync write back.
constexpr uint32_t kBuf = 0x00110000;
constexpr uint32_t kTable = 0x00120000;
constexpr uint32_t kOut = 0x00130000;
// The game's card record: two current directories, then the open-file slots.
constexpr uint32_t kPwd = brc_sym_mcPwd;
constexpr uint32_t kRecordBytes = McPwd::bytes;
// Computes the guest address of one port's current-directory field inside the record at kPwd; the
// port goes through at(), so only record indices the layout defines are addressed.
constexpr uint32_t cwd(int port) { return McPwd::cwd.at(uint32_t(port)).in(kPwd); }
// Guest address of the open-file slot a descriptor names; slots lie after the two current
// directories in the same record.
constexpr uint32_t slot(uint32_t fd) { return McPwd::slot.at(fd).in(kPwd); }

// Open-mode bits as the tests combine them; for example kCreate | kWrite | kRead is 0x203, the
// mode the log and trace tests pass.
constexpr uint32_t kRead = 1, kWrite = 2, kCreate = 0x200;
// sceMcSync returns this both before any request and after the pending result has already been
// taken.
constexpr uint32_t kNone = 0xFFFFFFFFu;  // sceMcSync's "nothing pending"

const std::string kSys = save_system_dir(BRC_RELEASE_VALUE);  // the game's system directory
const std::string kRp0 = kSys + "RP0";                        // its first replay directory

using file_list = std::vector<std::pair<std::string, bytes>>;

// A host whose port 0 holds a real card (kind 2) over a fresh save folder; port 1 as asked.
struct bench {
  // Declared before t so it is constructed first, which lets t's initializer use tmp.path();
  // on_disk also looks here for .brcsave files, even when another save folder was passed.
  brc_test::temp_dir tmp;
  brc_test::test_host t;

  // A port1_kind of 0 leaves port 1 without a card; an empty folder argument selects tmp as the
  // save folder.
  explicit bench(int port1_kind = 0, const std::string& folder = {})
      : t({.card_kinds = {2, port1_kind},
           .save_folder = folder.empty() ? tmp.path().string() : folder,
           .release = BRC_RELEASE_VALUE}) {}

  core_host* h() { return &t.h; }
  w2c_env* env() { return t.env(); }
  mc_card* card(int port = 0) { return t.h.cards[port]; }

  void put(uint32_t addr, const std::string& text) {
    // Copies size+1 bytes so the guest sees the string with its terminating NUL.
    std::memcpy(ee_ptr(h(), addr, uint32_t(text.size() + 1)), text.c_str(), text.size() + 1);
  }
  void put(uint32_t addr, const bytes& data) {
    std::memcpy(ee_ptr(h(), addr, uint32_t(data.size())), data.data(), data.size());
  }
  void fill(uint32_t addr, uint32_t n, uint8_t value) { std::memset(ee_ptr(h(), addr, n), value, n); }
  // Returns a copy, so later guest writes do not alter a snapshot taken for comparison.
  bytes mem(uint32_t addr, uint32_t n) {
    const uint8_t* p = ee_rptr(h(), addr, n);
    return bytes(p, p + n);
  }
  // Reads a guest C string through a 128-byte host buffer.
  std::string str(uint32_t addr) {
    char buf[128];
    return ee_str(h(), addr, buf, sizeof buf);
  }
  // Zeroes the whole field before writing, so no old bytes remain after the new name's NUL; an
  // empty name makes the root current.
  void set_cwd(int port, const std::string& name) {
    fill(cwd(port), McCurrentDir::bytes, 0);
    put(cwd(port), name);
  }

  // The result the last call parked, after checking it parked one with this command number.
  int32_t parked(uint32_t cmd) {
    // Each import returns 0 at once and leaves its result pending for sceMcSync, so the outcome is
    // read from mc_result after confirming exactly one pending command with the expected number.
    EXPECT_EQ(t.h.mc_pending, 1u);
    EXPECT_EQ(t.h.mc_cmd, cmd);
    return t.h.mc_result;
  }

  // The command numbers these helpers expect (2 open, 3 close, 5 read, 6 write, 11 mkdir, 12
  // chdir, 13 getdir, 15 delete, 16 format) are the ones sceMcSync later reports in its first
  // output word.
  int32_t open(const std::string& path, uint32_t mode, uint32_t port = 0) {
    put(kPath, path);
    EXPECT_EQ(w2c_env_sceMcOpen(env(), port, 0, kPath, mode), 0u);
    return parked(2);
  }
  int32_t close(int32_t fd) {
    EXPECT_EQ(w2c_env_sceMcClose(env(), uint32_t(fd)), 0u);
    return parked(3);
  }
  int32_t read(int32_t fd, uint32_t buf, uint32_t count) {
    EXPECT_EQ(w2c_env_sceMcRead(env(), uint32_t(fd), buf, count), 0u);
    return parked(5);
  }
  int32_t write(int32_t fd, uint32_t buf, uint32_t count) {
    EXPECT_EQ(w2c_env_sceMcWrite(env(), uint32_t(fd), buf, count), 0u);
    return parked(6);
  }
  int32_t mkdir(const std::string& path, uint32_t port = 0) {
    put(kPath, path);
    EXPECT_EQ(w2c_env_sceMcMkdir(env(), port, 0, kPath), 0u);
    return parked(11);
  }
  int32_t chdir(const std::string& path, uint32_t old, uint32_t port = 0) {
    put(kPath, path);
    EXPECT_EQ(w2c_env_sceMcChdir(env(), port, 0, kPath, old), 0u);
    return parked(12);
  }
  int32_t getdir(const std::string& path, uint32_t max, uint32_t port = 0) {
    put(kPath, path);
    EXPECT_EQ(w2c_env_sceMcGetDir(env(), port, 0, kPath, 0, max, kTable), 0u);
    return parked(13);
  }
  int32_t del(const std::string& path, uint32_t port = 0) {
    put(kPath, path);
    EXPECT_EQ(w2c_env_sceMcDelete(env(), port, 0, kPath), 0u);
    return parked(15);
  }
  int32_t format(uint32_t port) {
    EXPECT_EQ(w2c_env_sceMcFormat(env(), port, 0), 0u);
    return parked(16);
  }

  // A directory straight on port 0's card, bypassing the imports: nothing reaches the disk.
  void seed(const std::string& dir, const file_list& files) {
    // Writes each file by its loop index, which relies on every file created in a fresh directory
    // taking the next index in creation order.
    ASSERT_EQ(mc_card_mkdir(card(), dir.c_str()), MC_OK);
    const int d = mc_card_find(card(), dir.c_str());
    for (int i = 0; i < int(files.size()); ++i) {
      ASSERT_EQ(mc_card_create(card(), d, files[i].first.c_str()), MC_OK);
      const bytes& data = files[i].second;
      ASSERT_EQ(mc_card_write(card(), d, i, 0, data.data(), uint32_t(data.size())), MC_OK);
    }
  }
  // A file's bytes on port 0's card.
  std::optional<bytes> card_file(const std::string& dir, const std::string& file) {
    // Returns nullopt when either the directory or the file is missing, which keeps "absent"
    // distinct from "present but empty".
    const int d = mc_card_find(card(), dir.c_str());
    if (d < 0) return std::nullopt;
    const save_dir* sd = mc_card_at(card(), d);
    const int f = save_dir_find(sd, file.c_str());
    if (f < 0) return std::nullopt;
    return sd->files[f].data;
  }
  // The save directory as it stands on disk, or nothing when its save file is absent.
  std::optional<file_list> on_disk(const std::string& dir) {
    // Each card directory is stored as "<dir>.brcsave", so nullopt means no save exists, while an
    // empty list means the directory was saved with no files.
    const auto path = tmp.file(dir + ".brcsave");
    if (!brc_test::fs::exists(path)) return std::nullopt;
    save_dir sd;
    char msg[256];
    EXPECT_EQ(save_read(path.c_str(), &sd, nullptr, msg, sizeof msg), 0) << msg;
    file_list files;
    for (int i = 0; i < sd.file_count; ++i) files.emplace_back(sd.files[i].name, sd.files[i].data);
    // The save's contents were already copied into files, so it can be released before returning.
    save_dir_free(&sd);
    return files;
  }
};

TEST(McImports, DiskChangesOnlyWhenTheGameFinishesAChange) {
  // Traces one directory's life: only mkdir, close after a write, and delete change the save file;
  // open with create and write touch the card alone.
  bench b;
  const bytes data = pattern(100, 7);
  b.put(kBuf, data);

  EXPECT_EQ(b.mkdir("/" + kSys), 0);
  ASSERT_EQ(b.on_disk(kSys), file_list{}) << "mkdir writes the new directory's save";

  // Descriptor 0, because all slots start free and open takes the lowest free one.
  const int32_t fd = b.open("/" + kSys + "/DATA", kCreate | kWrite);
  ASSERT_EQ(fd, 0);
  EXPECT_EQ(b.on_disk(kSys), file_list{}) << "creating on open";
  EXPECT_EQ(b.write(fd, kBuf, 100), 100);
  EXPECT_EQ(b.on_disk(kSys), file_list{}) << "writing";
  EXPECT_EQ(b.card_file(kSys, "DATA"), data) << "the card has it already";

  EXPECT_EQ(b.close(fd), 0);
  EXPECT_EQ(b.on_disk(kSys), (file_list{{"DATA", data}})) << "closing a written file";

  EXPECT_EQ(b.del("/" + kSys + "/DATA"), 0);
  EXPECT_EQ(b.on_disk(kSys), file_list{}) << "deleting the file";
  EXPECT_EQ(b.del("/" + kSys), 0);
  EXPECT_EQ(b.on_disk(kSys), std::nullopt) << "deleting the directory removes its save";
}

TEST(McImports, SaveThatCannotBeWrittenIsRefused) {
  // outer only supplies a temporary location; b gets a regular file as its save folder, so every
  // attempt to write a save fails.
  bench outer;
  const auto blocked = outer.tmp.file("blocked");
  brc_test::write_file(blocked, "a file where the save folder should be");
  bench b(0, blocked.string());

  // The refusal is reported as MC_NO_SPACE, yet the directory stays on the card.
  EXPECT_EQ(b.mkdir("/" + kSys), MC_NO_SPACE);
  EXPECT_GE(mc_card_find(b.card(), kSys.c_str()), 0) << "the card keeps the directory";
  const int32_t fd = b.open("/" + kSys + "/DATA", kCreate | kWrite);
  ASSERT_EQ(fd, 0);
  EXPECT_EQ(b.write(fd, kBuf, 8), 8);
  // Close is the step that commits the written file, so the failed save shows up here.
  EXPECT_EQ(b.close(fd), MC_NO_SPACE);
  EXPECT_EQ(b.mem(slot(0), McFileSlot::bytes), bytes(96, 0)) << "the slot is freed all the same";
  // The delete reports MC_NO_SPACE, and the next check finds the file gone from the card all the
  // same.
  EXPECT_EQ(b.del("/" + kSys + "/DATA"), MC_NO_SPACE);
  EXPECT_EQ(b.card_file(kSys, "DATA"), std::nullopt);
}

TEST(McImports, OpenFillsTheFirstFreeSlot) {
  bench b;
  b.seed(kSys, {{"DATA", pattern(10, 1)}});
  // A free slot's in-use word is zero; whatever else it holds is cleared by the open.
  b.fill(slot(0), MC_FILE_SLOTS * McFileSlot::bytes, 0xEE);
  for (uint32_t fd = 0; fd < MC_FILE_SLOTS; ++fd) b.fill(McFileSlot::in_use.in(slot(fd)), 4, 0);

  // "/./" is dropped during resolution, and the extra 0x40 mode bit is kept in the slot unchanged.
  ASSERT_EQ(b.open("/" + kSys + "/./DATA", kRead | 0x40), 0);
  // Layout as the test builds it: in-use word 1 at offset 0, the mode at 8, the directory name at
  // 32, the file name at 64, and zero everywhere else, including position and written flag.
  bytes image(96, 0);  // the slot's bytes as the game's card layer sees them
  le_put_u32(&image[0], 1);
  le_put_u32(&image[8], kRead | 0x40);
  std::memcpy(&image[32], kSys.c_str(), kSys.size());
  std::memcpy(&image[64], "DATA", 4);
  EXPECT_EQ(b.mem(slot(0), 96), image);

  // Descriptors 1 to 7 fill the remaining slots, so the next open has nowhere to go and returns
  // -7.
  for (int32_t fd = 1; fd < 8; ++fd) EXPECT_EQ(b.open("/" + kSys + "/DATA", kRead), fd);
  EXPECT_EQ(b.open("/" + kSys + "/DATA", kRead), -7) << "a ninth open file";
  // Closing a descriptor zeroes its slot, and the following open takes that slot because it is now
  // the lowest free one.
  EXPECT_EQ(b.close(3), 0);
  EXPECT_EQ(b.mem(slot(3), McFileSlot::bytes), bytes(96, 0));
  EXPECT_EQ(b.open("/" + kSys + "/DATA", kRead), 3);

  // 8 lies past the last slot and -1 before the first; both are refused rather than indexed.
  for (int32_t fd : {8, -1}) EXPECT_EQ(b.close(fd), MC_NOT_FOUND) << fd;
  EXPECT_EQ(b.close(5), 0);
  EXPECT_EQ(b.close(5), MC_NOT_FOUND) << "closed twice";
}

TEST(McImports, PathsResolveAgainstTheCurrentDirectory) {
  // n31 is the longest file name accepted; n32, one byte longer, is refused.
  const std::string n31(31, 'N');
  const std::string n32(32, 'N');
  // No card directory can be 40 characters long, so ".." from this cwd has nothing valid to step
  // back into, while an absolute path ignores the cwd entirely.
  const std::string long_cwd(40, 'C');
  struct path_case {
    std::string cwd;
    std::string path;
    uint32_t mode;
    const char* file;  // the file opened, or nullptr for -4
  };
  const std::string s = kSys;
  // A path must resolve to exactly a directory and a file: repeated, leading and trailing slashes
  // are ignored, "." is dropped and ".." removes the previous component. A relative path starts
  // from the cwd, so with the root as cwd a lone name is a directory. Any third component fails,
  // even when a later ".." removes it.
  const path_case cases[] = {
      {"", "/" + s + "/DATA", kRead, "DATA"},
      {"", s + "/DATA", kRead, "DATA"},
      {"", "//" + s + "///DATA/", kRead, "DATA"},
      {"", "/./" + s + "/./DATA", kRead, "DATA"},
      {"", "/" + s + "/../" + s + "/DATA", kRead, "DATA"},
      {"", "/" + s + "/X/../DATA", kRead, "DATA"},
      {"", "/../" + s + "/DATA", kRead, nullptr},       // ".." above the root
      {"", "/" + s + "/DATA/X", kRead, nullptr},        // three components
      {"", "/" + s + "/DATA/X/..", kRead, nullptr},     // a third one, even when taken back
      {"", "/" + s + "/X/DATA", kRead, nullptr},        // a third one, never a replacement
      {"", "/" + s, kRead, nullptr},                    // a directory
      {"", "DATA", kRead, nullptr},                     // relative to the root: a directory name
      {"", "/" + s + "/" + n31, kCreate, n31.c_str()},  // the longest name
      {"", "/" + s + "/" + n32, kCreate, nullptr},      // one too long
      {s, "DATA", kRead, "DATA"},
      {s, "./DATA", kRead, "DATA"},
      {s, "../" + s + "/DATA", kRead, "DATA"},
      {s, "/DATA", kRead, nullptr},
      {s, "../../" + s + "/DATA", kRead, nullptr},
      {long_cwd, "../" + s + "/DATA", kRead, nullptr},  // a current directory no card can have
      {long_cwd, "/" + s + "/DATA", kRead, "DATA"},
  };
  // A fresh bench per case keeps a file created by one case from satisfying another.
  for (const path_case& c : cases) {
    SCOPED_TRACE("cwd \"" + c.cwd + "\", path \"" + c.path + "\"");
    bench b;
    b.seed(kSys, {{"DATA", {}}});
    b.set_cwd(0, c.cwd);
    const int32_t fd = b.open(c.path, c.mode);
    if (!c.file) {
      EXPECT_EQ(fd, MC_NOT_FOUND);
      // The seeded directory still holds only DATA, so a refused path that carried kCreate did not
      // create anything.
      EXPECT_EQ(mc_card_at(b.card(), 0)->file_count, 1) << "nothing created";
      continue;
    }
    ASSERT_EQ(fd, 0);
    EXPECT_EQ(b.str(McFileSlot::dir.in(slot(0))), kSys);
    EXPECT_EQ(b.str(McFileSlot::file.in(slot(0))), c.file);
  }
}

TEST(McImports, OpenCreatesOnlyWhenAsked) {
  bench b;
  b.seed(kSys, {{"A", pattern(4, 1)}});
  file_list full;
  // Fills the replay directory to SAVE_MAX_FILES so that the card itself refuses one more file.
  for (int i = 0; i < SAVE_MAX_FILES; ++i) full.emplace_back("F" + std::to_string(i), bytes{});
  b.seed(kRp0, full);

  // Without kCreate a missing file is MC_NOT_FOUND, and the card is left as it was.
  EXPECT_EQ(b.open("/" + kSys + "/B", kRead | kWrite), MC_NOT_FOUND);
  EXPECT_EQ(b.card_file(kSys, "B"), std::nullopt);
  ASSERT_EQ(b.open("/" + kSys + "/A", kRead), 0);
  EXPECT_EQ(b.open("/" + kSys + "/B", kCreate | kWrite), 1) << "the first free slot";
  EXPECT_EQ(b.card_file(kSys, "B"), bytes{});
  // kCreate on an existing file opens it with its contents intact, as the next line checks against
  // the seeded four bytes.
  EXPECT_EQ(b.open("/" + kSys + "/A", kCreate | kRead), 2) << "an existing file is opened, not emptied";
  EXPECT_EQ(b.card_file(kSys, "A"), pattern(4, 1));

  // Create makes only the file, never a missing directory.
  EXPECT_EQ(b.open("/NOPE/B", kCreate | kWrite), MC_NOT_FOUND);
  EXPECT_LT(mc_card_find(b.card(), "NOPE"), 0);
  EXPECT_EQ(b.open("/" + kRp0 + "/G", kCreate | kWrite), MC_NO_SPACE) << "the card's own refusal";
}

TEST(McImports, ReadStopsAtTheEndOfTheFile) {
  bench b;
  const bytes data = pattern(80, 3);
  b.seed(kSys, {{"DATA", data}, {"OTHER", pattern(5, 4)}});
  const int32_t fd = b.open("/" + kSys + "/DATA", kRead);
  ASSERT_EQ(fd, 0);

  // 60 of the 80 bytes are read; the next request for 100 gets only the remaining 20, and position
  // reaches 80.
  EXPECT_EQ(b.read(fd, kBuf, 60), 60);
  EXPECT_EQ(b.mem(kBuf, 60), bytes(data.begin(), data.begin() + 60));
  b.fill(kBuf, 200, 0xCC);
  EXPECT_EQ(b.read(fd, kBuf, 100), 20);
  bytes expected(data.begin() + 60, data.end());
  expected.resize(200, 0xCC);
  EXPECT_EQ(b.mem(kBuf, 200), expected) << "only the 20 bytes left are copied";
  EXPECT_EQ(ee_r32(b.h(), McFileSlot::pos.in(slot(0))), 80u);
  // At the end of the file a read returns 0 and leaves the buffer exactly as it was.
  EXPECT_EQ(b.read(fd, kBuf, 100), 0);
  EXPECT_EQ(b.mem(kBuf, 200), expected);

  const int32_t write_only = b.open("/" + kSys + "/OTHER", kWrite);
  ASSERT_EQ(write_only, 1);
  // The write-only descriptor, the unused slot 2, and the out-of-range values 8 and -1 are all
  // refused without touching the buffer.
  for (int32_t bad : {write_only, 2, 8, -1}) EXPECT_EQ(b.read(bad, kBuf, 4), MC_NOT_FOUND) << bad;
  EXPECT_EQ(b.mem(kBuf, 200), expected);
}

TEST(McImports, WriteNeedsTheWriteModeAndAnExistingFile) {
  bench b;
  const bytes data = pattern(10, 5);
  b.seed(kSys, {{"DATA", data}});
  b.put(kBuf, pattern(16, 6));

  int32_t fd = b.open("/" + kSys + "/DATA", kRead);
  ASSERT_EQ(fd, 0);
  // A descriptor opened only for reading refuses the write, and neither the written flag nor the
  // position moves.
  EXPECT_EQ(b.write(fd, kBuf, 4), MC_NOT_FOUND);
  EXPECT_EQ(ee_r32(b.h(), McFileSlot::written.in(slot(0))), 0u) << "not written";
  EXPECT_EQ(ee_r32(b.h(), McFileSlot::pos.in(slot(0))), 0u);
  EXPECT_EQ(b.card_file(kSys, "DATA"), data);
  EXPECT_EQ(b.close(fd), 0);
  // The seed bypassed the disk and nothing was written, so close has nothing to commit and no save
  // appears.
  EXPECT_EQ(b.on_disk(kSys), std::nullopt) << "closing an unwritten file commits nothing";

  fd = b.open("/" + kSys + "/DATA", kWrite);
  ASSERT_EQ(fd, 0);
  EXPECT_EQ(b.write(fd, kBuf, 4), 4);
  // The second write starts at position 4 and runs past the 10-byte file's end, so the file grows
  // to 16 bytes and the written flag becomes 1.
  EXPECT_EQ(b.write(fd, kBuf + 4, 12), 12) << "continues where the last write ended, past the end";
  EXPECT_EQ(ee_r32(b.h(), McFileSlot::pos.in(slot(0))), 16u);
  EXPECT_EQ(ee_r32(b.h(), McFileSlot::written.in(slot(0))), 1u);
  EXPECT_EQ(b.card_file(kSys, "DATA"), pattern(16, 6));
  EXPECT_EQ(b.close(fd), 0);
  EXPECT_EQ(b.on_disk(kSys), (file_list{{"DATA", pattern(16, 6)}}));

  // A descriptor whose file was deleted under it.
  fd = b.open("/" + kSys + "/DATA", kRead | kWrite);
  ASSERT_EQ(fd, 0);
  EXPECT_EQ(b.write(fd, kBuf, 4), 4);
  // Deleting the file succeeds while a descriptor is still open on it; that descriptor then
  // refuses both read and write.
  EXPECT_EQ(b.del("/" + kSys + "/DATA"), 0);
  EXPECT_EQ(b.write(fd, kBuf, 4), MC_NOT_FOUND);
  EXPECT_EQ(b.read(fd, kBuf, 4), MC_NOT_FOUND);
  // Close still succeeds and frees the slot, and the disk now shows the directory without its file
  // because the delete committed.
  EXPECT_EQ(b.close(fd), 0);
  EXPECT_EQ(b.mem(slot(0), McFileSlot::bytes), bytes(96, 0));
  EXPECT_EQ(b.on_disk(kSys), file_list{});
}

TEST(McImports, MkdirAndDeleteRefusals) {
  bench outer;
  // An unusable save file keeps its directory name reserved on the card.
  brc_test::write_file(outer.tmp.file(kSys + "RP1.brcsave"), "not a save");
  // b uses outer's folder, so it sees the unreadable RP1 save written above.
  bench b(0, outer.tmp.path().string());
  b.seed(kSys, {{"DATA", {}}});
  struct refusal {
    bool mkdir;
    std::string path;
    int32_t expected;
  };
  // Creating an existing, nested, root, ".." or 32-character directory gives MC_NOT_FOUND, and a
  // name held by the unusable save gives MC_BAD_NAME. Deleting a non-empty directory gives
  // MC_NOT_EMPTY, and every missing target gives MC_NOT_FOUND.
  const refusal cases[] = {
      {true, "/" + kSys, MC_NOT_FOUND},  // exists
      {true, "/A/B", MC_NOT_FOUND},
      {true, "/", MC_NOT_FOUND},
      {true, "/..", MC_NOT_FOUND},
      {true, "/" + std::string(32, 'L'), MC_NOT_FOUND},
      {true, "/" + kSys + "RP1", MC_BAD_NAME},
      {false, "/" + kSys, MC_NOT_EMPTY},
      {false, "/NOPE", MC_NOT_FOUND},
      {false, "/" + kSys + "/NOPE", MC_NOT_FOUND},
      {false, "/NOPE/DATA", MC_NOT_FOUND},
      {false, "/", MC_NOT_FOUND},
  };
  // The card hash taken before and after the loop shows that no refusal changed the card.
  const uint64_t before = mc_card_hash(b.card());
  for (const refusal& c : cases) {
    SCOPED_TRACE((c.mkdir ? "mkdir " : "delete ") + c.path);
    EXPECT_EQ(c.mkdir ? b.mkdir(c.path) : b.del(c.path), c.expected);
  }
  EXPECT_EQ(mc_card_hash(b.card()), before);
  // The directory was only seeded, and no refused call wrote its save either.
  EXPECT_FALSE(brc_test::fs::exists(outer.tmp.file(kSys + ".brcsave")));

  // Relative names resolve from the root cwd, so this creates directories until the card holds
  // MC_MAX_DIRS, after which mkdir reports MC_NO_SPACE.
  for (int i = mc_card_count(b.card()); i < MC_MAX_DIRS; ++i) ASSERT_EQ(b.mkdir("D" + std::to_string(i)), 0);
  EXPECT_EQ(b.mkdir("/FULL"), MC_NO_SPACE);
}

TEST(McImports, GetDirListsMatchingEntries) {
  struct entry {
    std::string name;
    uint32_t size;
    uint16_t attribute;
  };
  // A directory's listed size is its file count plus 2, so kSys with five files lists 7 and the
  // replay directory with one file lists 3; "." and ".." list 0.
  const entry sys{kSys, 5 + 2, SAVE_DIR_ATTRIBUTE};
  const entry rp0{kRp0, 1 + 2, SAVE_DIR_ATTRIBUTE};
  const entry dot{".", 0, SAVE_DIR_ATTRIBUTE}, dotdot{"..", 0, SAVE_DIR_ATTRIBUTE};
  const entry a{"A.DAT", 10, SAVE_FILE_ATTRIBUTE}, bb{"B.DAT", 2000, SAVE_FILE_ATTRIBUTE};
  const entry c{"C.BIN", 3, SAVE_FILE_ATTRIBUTE}, d{"D.DAT", 0, SAVE_FILE_ATTRIBUTE};
  const entry e{"E.DAT", 5, SAVE_FILE_ATTRIBUTE};
  struct list_case {
    std::string cwd;
    std::string path;
    uint32_t max;
    int32_t result;
    std::vector<entry> written;
  };
  const std::string s = kSys;
  // "*" and "?" match with case sensitivity, "*RP?" picks kSys+"RP0" but not kSys, and entries
  // come in card order with "." and ".." first inside a directory but absent at the root. max caps
  // both the records written and the count returned, and a path naming no directory gives
  // MC_NOT_FOUND.
  const list_case cases[] = {
      {"", "*", 8, 2, {sys, rp0}},
      {"", "/*", 8, 2, {sys, rp0}},
      {s, "/*", 8, 2, {sys, rp0}},
      {"", "*RP?", 8, 1, {rp0}},
      {"", "/" + s + "/../*", 8, 2, {sys, rp0}},
      {"", "/" + s + "/*", 10, 7, {dot, dotdot, a, bb, c, d, e}},
      {s, "*", 10, 7, {dot, dotdot, a, bb, c, d, e}},
      {s, "./*", 10, 7, {dot, dotdot, a, bb, c, d, e}},
      {s, "*.DAT", 10, 4, {a, bb, d, e}},
      {s, "?.BIN", 10, 1, {c}},
      {s, "*.*", 10, 7, {dot, dotdot, a, bb, c, d, e}},  // "." and ".." have a point too
      {s, ".*", 10, 2, {dot, dotdot}},
      {s, "*.dat", 10, 0, {}},  // case matters
      {s, "*", 2, 2, {dot, dotdot}},
      {s, "*.DAT", 2, 2, {a, bb}},
      {s, "*", 0, 0, {}},
      {"", "../*", 8, MC_NOT_FOUND, {}},
      {"", "/NOPE/*", 8, MC_NOT_FOUND, {}},
      {"", "/" + s + "/A.DAT/*", 8, MC_NOT_FOUND, {}},
      {"", "/" + s + "/", 8, MC_NOT_FOUND, {}},
      {"", "/" + s + "/" + std::string(32, '*'), 8, MC_NOT_FOUND, {}},
  };
  bench b;
  b.seed(kSys, {{"A.DAT", pattern(10, 1)},
                {"B.DAT", pattern(2000, 2)},
                {"C.BIN", pattern(3, 3)},
                {"D.DAT", {}},
                {"E.DAT", pattern(5, 5)}});
  b.seed(kRp0, {{"X.DAT", pattern(1, 6)}});
  for (const list_case& lc : cases) {
    SCOPED_TRACE("cwd \"" + lc.cwd + "\", path \"" + lc.path + "\", max " + std::to_string(lc.max));
    b.set_cwd(0, lc.cwd);
    // Twelve records are prefilled with 0xAA so that any byte written past the expected records
    // shows up.
    b.fill(kTable, 12 * 64, 0xAA);
    EXPECT_EQ(b.getdir(lc.path, lc.max), lc.result);
    bytes expected(12 * 64, 0xAA);
    // Each expected 64-byte record is zero except the size word at 16, the attribute halfword at
    // 20 and the name at 32.
    for (std::size_t i = 0; i < lc.written.size(); ++i) {
      uint8_t* rec = &expected[i * 64];
      std::memset(rec, 0, 64);
      le_put_u32(rec + 16, lc.written[i].size);
      le_put_u16(rec + 20, lc.written[i].attribute);
      std::memcpy(rec + 32, lc.written[i].name.data(), lc.written[i].name.size());
    }
    EXPECT_EQ(b.mem(kTable, 12 * 64), expected);
  }
}

TEST(McImports, SyncHandsOverTheLastParkedResultOnce) {
  bench b;
  b.seed(kSys, {});
  b.fill(kOut, 8, 0x55);
  // With no request parked, sync returns kNone and leaves both outputs untouched.
  EXPECT_EQ(w2c_env_sceMcSync(b.env(), 0, kOut, kOut + 4), kNone) << "nothing asked yet";
  EXPECT_EQ(b.mem(kOut, 8), bytes(8, 0x55));

  EXPECT_EQ(b.format(0), 0);
  // The later mkdir replaces format's pending result, so the sync below reports command 11 with
  // MC_NOT_FOUND.
  EXPECT_EQ(b.mkdir("/" + kSys), MC_NOT_FOUND) << "a second request replaces the first";
  // Sync returns 1, writes the command and the result, clears mc_pending, and a second sync finds
  // nothing.
  EXPECT_EQ(w2c_env_sceMcSync(b.env(), 1, kOut, kOut + 4), 1u);
  EXPECT_EQ(ee_r32(b.h(), kOut), 11u);
  EXPECT_EQ(int32_t(ee_r32(b.h(), kOut + 4)), MC_NOT_FOUND);
  EXPECT_EQ(b.t.h.mc_pending, 0u);
  b.fill(kOut, 8, 0x55);
  EXPECT_EQ(w2c_env_sceMcSync(b.env(), 1, kOut, kOut + 4), kNone);
  EXPECT_EQ(b.mem(kOut, 8), bytes(8, 0x55));

  // Null outputs are skipped; the result is still taken.
  b.fill(0, 8, 0x66);
  EXPECT_EQ(b.format(1), -10);
  EXPECT_EQ(w2c_env_sceMcSync(b.env(), 0, 0, 0), 1u);
  EXPECT_EQ(b.mem(0, 8), bytes(8, 0x66));
  EXPECT_EQ(w2c_env_sceMcSync(b.env(), 0, 0, 0), kNone);
}

TEST(McImports, ChdirKeepsEachPortsCurrentDirectory) {
  // bench(1) gives port 1 a usable card, on which OTHER is then created.
  bench b(1);  // an empty card in port 1
  b.seed(kSys, {{"DATA", {}}});
  ASSERT_EQ(b.mkdir("/OTHER", 1), 0);
  // Garbage behind the terminating NUL must not survive a change.
  b.fill(cwd(0), 2 * McCurrentDir::bytes, 0x77);
  b.put(cwd(0), std::string());
  b.put(cwd(1), std::string());
  auto cwd_bytes = [&](int port) { return b.mem(cwd(port), McCurrentDir::bytes); };
  auto cwd_of = [](const std::string& name) {
    bytes v(64, 0);
    std::memcpy(v.data(), name.data(), name.size());
    return v;
  };

  b.fill(kOut, 80, 0xAA);
  // The old directory is written as "/" plus the previous cwd and a NUL, and nothing after it, as
  // the surviving 0xAA shows.
  EXPECT_EQ(b.chdir("/" + kSys, kOut), 0);
  EXPECT_EQ(b.mem(kOut, 3), (bytes{'/', 0, 0xAA})) << "the root as the old directory";
  EXPECT_EQ(cwd_bytes(0), cwd_of(kSys));

  b.fill(kOut, 80, 0xAA);
  // Port 3 acts on port 1's card and cwd, leaving port 0's cwd alone.
  EXPECT_EQ(b.chdir("OTHER", kOut, 3), 0) << "port 3 is port 1";
  EXPECT_EQ(cwd_bytes(1), cwd_of("OTHER"));
  EXPECT_EQ(cwd_bytes(0), cwd_of(kSys));
  EXPECT_EQ(b.mem(kOut, 2), (bytes{'/', 0}));

  // Refused: a missing directory, a file given as a directory, a full file path, climbing above
  // the root, and OTHER, which exists only on port 1's card.
  const std::vector<std::string> refused = {"/NOPE", "DATA", "/" + kSys + "/DATA", "../..", "/OTHER"};
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    b.fill(kOut, 80, 0xAA);
    EXPECT_EQ(b.chdir(path, kOut), MC_NOT_FOUND);
    EXPECT_EQ(cwd_bytes(0), cwd_of(kSys));
    EXPECT_EQ(b.mem(kOut, 80), bytes(80, 0xAA)) << "no old directory on failure";
  }

  // "." keeps the cwd and still reports the old directory.
  EXPECT_EQ(b.chdir(".", kOut), 0);
  EXPECT_EQ(b.str(kOut), "/" + kSys);
  EXPECT_EQ(b.mem(kOut + 1 + uint32_t(kSys.size()), 2), (bytes{0, 0xAA}));
  // An old pointer of 0 skips that output; ".." from kSys reaches the root, and kSys+"/.."
  // resolves to the root as well.
  EXPECT_EQ(b.chdir("..", 0), 0);
  EXPECT_EQ(cwd_bytes(0), bytes(64, 0));
  EXPECT_EQ(b.chdir("..", 0), MC_NOT_FOUND) << "above the root";
  EXPECT_EQ(b.chdir(kSys + "/..", 0), 0);
  EXPECT_EQ(cwd_bytes(0), bytes(64, 0));
}

TEST(McImports, PortWithoutACardAnswersNoCard) {
  bench b;  // port 1 has no card
  b.seed(kSys, {{"DATA", {}}});
  struct call {
    const char* name;
    std::function<int32_t(uint32_t port)> run;
  };
  // Each import, sent to a port with no card, must return -10, write no output, leave the card
  // record zeroed, and leave port 0's card unchanged.
  const call calls[] = {
      {"open", [&](uint32_t p) { return b.open("/" + kSys + "/DATA", kRead | kCreate, p); }},
      {"chdir", [&](uint32_t p) { return b.chdir("/" + kSys, kOut, p); }},
      {"mkdir", [&](uint32_t p) { return b.mkdir("/NEW", p); }},
      {"delete", [&](uint32_t p) { return b.del("/" + kSys + "/DATA", p); }},
      {"getdir", [&](uint32_t p) { return b.getdir("*", 8, p); }},
      {"format", [&](uint32_t p) { return b.format(p); }},
  };
  const uint64_t before = mc_card_hash(b.card());
  for (const call& c : calls) {
    // Port 3 is checked alongside port 1 because it addresses port 1.
    for (uint32_t port : {1u, 3u}) {
      SCOPED_TRACE(std::string(c.name) + " on port " + std::to_string(port));
      b.fill(kOut, 64, 0xAA);
      b.fill(kTable, 64, 0xAA);
      EXPECT_EQ(c.run(port), -10);
      EXPECT_EQ(b.mem(kOut, 64), bytes(64, 0xAA));
      EXPECT_EQ(b.mem(kTable, 64), bytes(64, 0xAA));
      EXPECT_EQ(b.mem(kPwd, kRecordBytes), bytes(kRecordBytes, 0));
    }
  }
  EXPECT_EQ(mc_card_hash(b.card()), before) << "port 0's card is not used instead";
  // Port 2 acts on port 0, whose card is present, so format succeeds there.
  EXPECT_EQ(b.format(2), 0) << "port 2 is port 0";

  b.fill(kOut, 12, 0xFF);
  // Drains the log so that the next take_log holds only the getinfo line.
  b.t.take_log();
  EXPECT_EQ(w2c_env_sceMcGetInfo(b.env(), 1, 0, kOut, kOut + 4, kOut + 8), 0u);
  EXPECT_EQ(b.parked(1), -10);
  // Unlike the other calls, getinfo on an empty port writes zeros to all three outputs.
  EXPECT_EQ(b.mem(kOut, 12), bytes(12, 0));
  EXPECT_EQ(b.t.take_log(), "f000000 sceMcGetInfo(1, 0) = 0 no card\n");
}

TEST(McImports, GetInfoDescribesTheCard) {
  bench b;
  b.fill(kOut, 12, 0xFF);
  EXPECT_EQ(w2c_env_sceMcGetInfo(b.env(), 0, 0, kOut, kOut + 4, kOut + 8), 0u);
  EXPECT_EQ(b.parked(1), 0);
  // The first word is 2, matching the kind the bench gives port 0; the second is MC_CARD_KB.
  EXPECT_EQ(ee_r32(b.h(), kOut), 2u);
  EXPECT_EQ(ee_r32(b.h(), kOut + 4), uint32_t(MC_CARD_KB));
  EXPECT_EQ(ee_r32(b.h(), kOut + 8), 1u);

  b.seed(kSys, {{"DATA", pattern(5000, 1)}});
  const int kb = mc_card_free_kb(b.card());
  ASSERT_LT(kb, MC_CARD_KB);
  // Port 2 reaches port 0's card, and a null third pointer is skipped; the free-KB word drops once
  // 5000 bytes are seeded.
  EXPECT_EQ(w2c_env_sceMcGetInfo(b.env(), 2, 0, kOut, kOut + 4, 0), 0u);
  EXPECT_EQ(b.parked(1), 0);
  EXPECT_EQ(ee_r32(b.h(), kOut + 4), uint32_t(kb));
}

// What an attached trace was handed.
struct handed {
  uint32_t id;
  uint32_t result;
  std::vector<uint32_t> args;
  bool operator==(const handed&) const = default;
};
// Global because record_trace is passed as a plain function pointer and has no other place to
// store what it receives.
std::vector<handed> g_handed;

uint32_t record_trace(core_host*, uint32_t id, uint32_t result, const uint32_t* args, uint32_t count) {
  g_handed.push_back({id, result, std::vector<uint32_t>(args, args + count)});
  // Offsetting the id lets each test confirm that an import returned the trace's answer rather
  // than its own.
  return 0x7000 + id;
}

TEST(McImports, AttachedTraceGetsEveryCallAndTheCardStaysAsItIs) {
  bench b;
  b.seed(kSys, {{"DATA", pattern(40, 1)}});
  // An open slot with a pending write means a close or delete would commit to disk if the card
  // were actually used.
  ASSERT_EQ(b.open("/" + kSys + "/DATA", kRead | kWrite), 0);
  ASSERT_EQ(b.write(0, kBuf, 4), 4);
  b.put(kPath, "/" + kSys + "/DATA");
  b.put(kPath + 0x100, "/" + kSys);
  b.put(kPath + 0x200, "/NEWDIR");
  b.put(kPath + 0x300, "*");
  b.fill(kOut, 64, 0xAA);
  b.fill(kTable, 256, 0xAA);
  b.fill(kBuf, 64, 0xBB);

  const uint64_t card_hash = mc_card_hash(b.card());
  const uint32_t card_changes = mc_card_changes(b.card());
  const bytes record = b.mem(kPwd, kRecordBytes);

  int dummy = 0;
  // The trace pointer is set to a local int only so that it is non-null; the calls below are
  // expected to go through trace_answer.
  b.t.h.trace = reinterpret_cast<lockstep_trace*>(&dummy);
  b.t.h.trace_answer = record_trace;
  g_handed.clear();

  struct traced {
    uint32_t id;
    std::function<uint32_t()> call;
    std::vector<uint32_t> args;
    uint32_t cmd;  // 0: nothing parked
    int32_t parked;
  };
  auto env = b.env();
  const uint32_t p = kPath, p1 = kPath + 0x100, p2 = kPath + 0x200, p3 = kPath + 0x300;
  // Each entry holds the import id, the arguments the trace should receive, and the command and
  // value expected to be parked. Most parked values are -4, while getinfo and getdir on port 0
  // park 0 and port 1 parks -10.
  const traced calls[] = {
      {32, [&] { return w2c_env_sceMcInit(env); }, {}, 0, 0},
      {33,
       [&] { return w2c_env_sceMcGetInfo(env, 0, 0, kOut, kOut + 4, kOut + 8); },
       {0, 0, kOut, kOut + 4, kOut + 8},
       1,
       0},
      {33,
       [&] { return w2c_env_sceMcGetInfo(env, 1, 0, kOut, kOut + 4, kOut + 8); },
       {1, 0, kOut, kOut + 4, kOut + 8},
       1,
       -10},
      {35, [&] { return w2c_env_sceMcOpen(env, 0, 0, p, 0x203); }, {0, 0, p, 0x203}, 2, -4},
      {36, [&] { return w2c_env_sceMcClose(env, 0); }, {0}, 3, -4},
      {37, [&] { return w2c_env_sceMcRead(env, 0, kBuf, 10); }, {0, kBuf, 10}, 5, -4},
      {38, [&] { return w2c_env_sceMcWrite(env, 0, kBuf, 10); }, {0, kBuf, 10}, 6, -4},
      {39, [&] { return w2c_env_sceMcMkdir(env, 0, 0, p2); }, {0, 0, p2}, 11, -4},
      {40, [&] { return w2c_env_sceMcChdir(env, 0, 0, p1, kOut); }, {0, 0, p1, kOut}, 12, -4},
      {41, [&] { return w2c_env_sceMcGetDir(env, 0, 0, p3, 0, 4, kTable); }, {0, 0, p3, 0, 4, kTable}, 13, 0},
      {41, [&] { return w2c_env_sceMcGetDir(env, 1, 0, p3, 0, 4, kTable); }, {1, 0, p3, 0, 4, kTable}, 13, -10},
      {42, [&] { return w2c_env_sceMcDelete(env, 0, 0, p); }, {0, 0, p}, 15, -4},
      {42, [&] { return w2c_env_sceMcDelete(env, 0, 0, p1); }, {0, 0, p1}, 15, -4},
      {43, [&] { return w2c_env_sceMcFormat(env, 0, 0); }, {0, 0}, 16, -4},
  };
  for (const traced& c : calls) {
    SCOPED_TRACE(brc_imports[c.id - 1].name);
    // Clearing mc_pending before each call makes the parked check apply to that call alone.
    b.t.h.mc_pending = 0;
    EXPECT_EQ(c.call(), 0x7000 + c.id) << "the trace's answer is the call's";
    ASSERT_EQ(g_handed.size(), 1u);
    EXPECT_EQ(g_handed[0], (handed{c.id, 0, c.args}));
    g_handed.clear();
    if (c.cmd)
      EXPECT_EQ(b.parked(c.cmd), c.parked);
    else
      EXPECT_EQ(b.t.h.mc_pending, 0u);
  }
  // Card contents, change counter, card record, outputs, disk and the new directory all match the
  // snapshot, so no traced call acted on the card.
  EXPECT_EQ(mc_card_hash(b.card()), card_hash);
  EXPECT_EQ(mc_card_changes(b.card()), card_changes);
  EXPECT_EQ(b.mem(kPwd, kRecordBytes), record);
  EXPECT_EQ(b.mem(kOut, 64), bytes(64, 0xAA));
  EXPECT_EQ(b.mem(kTable, 256), bytes(256, 0xAA));
  EXPECT_EQ(b.mem(kBuf, 64), bytes(64, 0xBB));
  EXPECT_EQ(b.on_disk(kSys), std::nullopt);
  EXPECT_LT(mc_card_find(b.card(), "NEWDIR"), 0);

  // sceMcSync still delivers the parked result, then hands the call over.
  EXPECT_EQ(w2c_env_sceMcSync(env, 0, kOut, kOut + 4), 0x7000u + 34);
  EXPECT_EQ(ee_r32(b.h(), kOut), 16u);
  EXPECT_EQ(int32_t(ee_r32(b.h(), kOut + 4)), -4);
  ASSERT_EQ(g_handed.size(), 1u);
  EXPECT_EQ(g_handed[0], (handed{34, 1, {0, kOut, kOut + 4}}));
  g_handed.clear();
  b.t.h.trace = nullptr;
}

TEST(McImports, LogLines) {
  bench b;
  b.put(kBuf, pattern(16, 1));
  const std::string s = kSys;
  struct logged {
    std::function<void()> call;
    std::string line;
  };
  auto env = b.env();
  // Log format: name(arguments) = return value, then "-> parked result" for calls that park one.
  // Strings are quoted, a null path prints NULL and addresses print as eight hex digits, except
  // 0x70100000, which prints as core. Getinfo appends a short card description, and sync appends
  // the command and result.
  const logged lines[] = {
      {[&] { w2c_env_sceMcInit(env); }, "sceMcInit() = 0"},
      {[&] { w2c_env_sceMcGetInfo(env, 0, 0, kOut, kOut + 4, kOut + 8); }, "sceMcGetInfo(0, 0) = 0 empty card"},
      {[&] { w2c_env_sceMcGetInfo(env, 1, 0, kOut, kOut + 4, kOut + 8); }, "sceMcGetInfo(1, 0) = 0 no card"},
      {[&] { b.mkdir("/" + s); }, "sceMcMkdir(0, 0, \"/" + s + "\") = 0 -> 0"},
      {[&] { w2c_env_sceMcGetInfo(env, 0, 1, kOut, kOut + 4, kOut + 8); }, "sceMcGetInfo(0, 1) = 0 card, 7999 KB free"},
      {[&] { b.open("/" + s + "/DATA", 0x203); }, "sceMcOpen(0, 0, \"/" + s + "/DATA\", 0x203) = 0 -> 0"},
      {[&] { b.write(0, kBuf, 16); }, "sceMcWrite(0, 0x00110000, 16) = 0 -> 16"},
      {[&] { b.close(0); }, "sceMcClose(0) = 0 -> 0"},
      {[&] { b.close(-1); }, "sceMcClose(-1) = 0 -> -4"},
      {[&] { b.read(0, 0x70100000, 4); }, "sceMcRead(0, core, 4) = 0 -> -4"},
      {[&] { b.chdir("/" + s, kOut); }, "sceMcChdir(0, 0, \"/" + s + "\", 0x00130000) = 0 -> 0"},
      {[&] { b.chdir("/NOPE", 0); }, "sceMcChdir(0, 0, \"/NOPE\", 0x00000000) = 0 -> -4"},
      {[&] { b.open("DATA", 1); }, "sceMcOpen(0, 0, \"DATA\", 0x1) = 0 -> 0"},
      {[&] { b.read(0, kBuf, 100); }, "sceMcRead(0, 0x00110000, 100) = 0 -> 16"},
      {[&] { b.getdir("*", 8); }, "sceMcGetDir(0, 0, \"*\", 0, 8, 0x00120000) = 0"},
      {[&] { w2c_env_sceMcGetDir(env, 1, 2, 0, 3, 0xFFFFFFFFu, 0x70100000); },
       "sceMcGetDir(1, 2, NULL, 3, -1, core) = 0"},
      {[&] { b.del("/" + s); }, "sceMcDelete(0, 0, \"/" + s + "\") = 0 -> -6"},
      {[&] { b.format(1); }, "sceMcFormat(1, 0) = 0 -> -10"},
      {[&] { w2c_env_sceMcSync(env, 0, kOut, kOut + 4); }, "sceMcSync(0) = 1 cmd=16 result=-10"},
      {[&] { w2c_env_sceMcSync(env, 1, kOut, kOut + 4); }, "sceMcSync(1) = -1"},
  };
  // Discards whatever setup logged, so each comparison sees exactly one call's line.
  b.t.take_log();
  for (const logged& l : lines) {
    l.call();
    EXPECT_EQ(b.t.take_log(), "f000000 " + l.line + "\n");
  }
}

}  // namespace imports_mc_test

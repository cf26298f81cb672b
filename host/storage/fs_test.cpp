/*
 * Google Test cases for the storage helpers, run against real files in a temp_dir. Tests that use
 * relative paths move the working folder in with in_dir, which moves back when it goes out of
 * scope. Environment variables are set per scope with scoped_env. Failures are checked by result,
 * errno and exact message text, and the write-through test steps through one fault per row, using
 * a full_disk from the test kit for the full-device rows.
 */
#include "host/storage/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/fs_fault.h"

namespace fs_test {

using brc_test::scoped_env;
using brc_test::temp_dir;

// stat follows links, so a link to a folder also counts as a folder.
bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Runs a test body with the working folder moved into a temporary folder, and moves back after.
class in_dir {
 public:
  explicit in_dir(const std::string& dir) {
    char buf[4096];
    // Falls back to "/" when the current folder cannot be read, so the destructor always has
    // somewhere to return to.
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  // The result is discarded because a destructor has no way to report it.
  ~in_dir() { (void)!chdir(old_.c_str()); }

 private:
  std::string old_;
};


TEST(FsJoin, FitsExactlyOrLeavesNothing) {
  struct row {
    std::size_t room;
    int rc;
    const char* want;
  };
  // "ab" + "/" + "cde" is 6 characters: it needs 7 bytes of room.
  for (const row& r : {row{7, 0, "ab/cde"}, row{8, 0, "ab/cde"}, row{6, -1, ""}, row{1, -1, ""}}) {
    char out[16];
    // out is filled with 'x' first, so a missing NUL or a partial copy would show up in the string
    // check.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(fs_join(out, r.room, "ab", "/", "cde"), r.rc) << "room " << r.room;
    EXPECT_STREQ(out, r.want) << "room " << r.room;
  }
  // With room 0 nothing may be written, not even the NUL, so the old text must remain.
  char untouched[4] = {'x', 'y', 'z', 0};
  EXPECT_EQ(fs_join(untouched, 0, "a", nullptr, nullptr), -1);
  EXPECT_STREQ(untouched, "xyz");
  char out[16];
  // A null piece is skipped wherever it stands, even in the first position.
  EXPECT_EQ(fs_join(out, sizeof out, nullptr, "mid", nullptr), 0);
  EXPECT_STREQ(out, "mid");
}

TEST(FsMkdirs, CreatesEveryMissingParent) {
  temp_dir tmp;
  in_dir here(tmp.path().string());
  EXPECT_EQ(fs_mkdirs("one/two/three"), 0);
  EXPECT_TRUE(is_dir("one") && is_dir("one/two") && is_dir("one/two/three"));
  // A second run over folders that already exist succeeds, because EEXIST from mkdir is passed
  // over.
  EXPECT_EQ(fs_mkdirs("one/two/three"), 0) << "existing folders are fine";
  // The trailing slash makes a final prefix equal to the folder just made, which must not count as
  // a failure.
  EXPECT_EQ(fs_mkdirs("a/b/c/"), 0);
  EXPECT_TRUE(is_dir("a/b/c"));
  // An absolute path gets its first prefix after the leading slash, so no empty name is tried.
  EXPECT_EQ(fs_mkdirs((tmp.path().string() + "/abs/path").c_str()), 0);
  EXPECT_TRUE(is_dir(tmp.path().string() + "/abs/path"));
}

TEST(FsMkdirs, SkipsADriveLetterAndTakesBackslashes) {
  temp_dir tmp;
  in_dir here(tmp.path().string());
  // On this system a backslash is an ordinary name character, so the folders made are named by the
  // whole prefix: what matters is that the drive prefix "C:" is never made.
  EXPECT_EQ(fs_mkdirs("C:\\games\\brc"), 0);
  // fs_mkdirs skips the prefix ending at index 2 when the second character is ':'.
  EXPECT_FALSE(is_dir("C:"));
  EXPECT_TRUE(is_dir("C:\\games"));
  EXPECT_TRUE(is_dir("C:\\games\\brc"));
}

TEST(FsMkdirs, RefusesBadPaths) {
  temp_dir tmp;
  in_dir here(tmp.path().string());
  EXPECT_EQ(fs_mkdirs(""), -1);
  // 1024 characters is one more than the 1023 that fs_mkdirs accepts.
  std::string long_path(1024, 'a');
  EXPECT_EQ(fs_mkdirs(long_path.c_str()), -1);
  // A file named plain makes any folder below it impossible to create.
  brc_test::write_file("plain", brc_test::bytes{1, 2, 3});
  EXPECT_EQ(fs_mkdirs("plain/below"), -1) << "a file stands where a folder must go";
}

TEST(FsPrefDir, FollowsHomeAndXdg) {
  char out[512];
  {
    // XDG_DATA_HOME is unset for this block, so only HOME decides the result.
    scoped_env xdg("XDG_DATA_HOME", nullptr);
    for (const char* home : {static_cast<const char*>(nullptr), ""}) {
      scoped_env h("HOME", home);
      // Both an unset HOME and an empty one must be refused.
      EXPECT_EQ(fs_pref_dir(out, sizeof out), -1) << (home ? "empty HOME" : "no HOME");
    }
    scoped_env h("HOME", "/home/player");
#if defined(__APPLE__)
    const char* want = "/home/player/Library/Application Support/brc-circuit/";
#else
    const char* want = "/home/player/.local/share/brc-circuit/";
#endif
    EXPECT_EQ(fs_pref_dir(out, sizeof out), 0);
    EXPECT_STREQ(out, want);
    // strlen(want) leaves no byte for the NUL, so fs_join refuses.
    EXPECT_EQ(fs_pref_dir(out, std::strlen(want)), -1) << "one byte short";
  }
#if !defined(__APPLE__)
  scoped_env h("HOME", "/home/player");
  {
    // An absolute XDG_DATA_HOME replaces the folder derived from HOME.
    scoped_env xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(fs_pref_dir(out, sizeof out), 0);
    EXPECT_STREQ(out, "/data/xdg/brc-circuit/");
  }
  scoped_env relative("XDG_DATA_HOME", "relative/xdg");
  EXPECT_EQ(fs_pref_dir(out, sizeof out), 0);
  EXPECT_STREQ(out, "/home/player/.local/share/brc-circuit/") << "a relative XDG_DATA_HOME is ignored";
#endif
}

TEST(FsList, ReportsRegularFilesOnly) {
  temp_dir tmp;
  const std::string d = tmp.path().string();
  brc_test::write_file(d + "/a.bin", brc_test::bytes{1});
  brc_test::write_file(d + "/b.txt", brc_test::bytes{});
  ASSERT_EQ(fs_mkdirs((d + "/sub").c_str()), 0);
  // Three links are made: one to a folder, one to a file and one to nothing; only the link to a
  // file should be listed.
  ASSERT_EQ(symlink((d + "/sub").c_str(), (d + "/link-to-dir").c_str()), 0);
  ASSERT_EQ(symlink((d + "/a.bin").c_str(), (d + "/link-to-file").c_str()), 0);
  ASSERT_EQ(symlink((d + "/missing").c_str(), (d + "/dangling").c_str()), 0);

  std::vector<std::string> names;
  // The callback's user pointer carries the vector through fs_list.
  auto collect = [](void* user, const char* name) { static_cast<std::vector<std::string>*>(user)->push_back(name); };
  ASSERT_EQ(fs_list(d.c_str(), collect, &names), 0);
  // The names are sorted because fs_list reports them in the system's order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.bin", "b.txt", "link-to-file"}));

  // A folder that cannot be opened returns -1 before any callback runs.
  EXPECT_EQ(fs_list((d + "/nope").c_str(), collect, &names), -1);
}

TEST(FsFiles, StatSizeReplaceRemove) {
  temp_dir tmp;
  const std::string a = tmp.path().string() + "/a";
  const std::string b = tmp.path().string() + "/b";
  // 5000 bytes of value 7, so after seeking to 4999 one byte of 7 is read and the next read hits
  // EOF.
  brc_test::write_file(a, std::vector<uint8_t>(5000, 7));
  brc_test::write_file(b, brc_test::bytes{1, 2});

  uint64_t size = 0;
  int64_t mtime = 0;
  ASSERT_EQ(fs_stat(a.c_str(), &size, &mtime), 0);
  EXPECT_EQ(size, 5000u);
  EXPECT_GT(mtime, 0);
  EXPECT_EQ(fs_stat(a.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(fs_stat((tmp.path().string() + "/none").c_str(), &size, nullptr), -1);

  FILE* f = fs_open(a.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // fs_size leaves the position at the end, and fs_seek then moves it back to a byte offset.
  EXPECT_EQ(fs_size(f), 5000);
  EXPECT_EQ(fs_seek(f, 4999), 0);
  EXPECT_EQ(std::fgetc(f), 7);
  EXPECT_EQ(std::fgetc(f), EOF);
  std::fclose(f);
  EXPECT_EQ(fs_open((tmp.path().string() + "/none").c_str(), "rb"), nullptr);

  // After the move the source is gone and the target holds its 5000 bytes.
  EXPECT_EQ(fs_replace(a.c_str(), b.c_str()), 0);
  EXPECT_EQ(brc_test::read_file(b).size(), 5000u);
  EXPECT_NE(fs_stat(a.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(fs_remove(b.c_str()), 0);
  // Removing the same file a second time fails.
  EXPECT_NE(fs_remove(b.c_str()), 0);
}

// ---- Writing through a temporary file --------------------------------------------------------------

TEST(FsWriteThrough, ReplacesWholeOrLeavesTheOldFile) {
  const std::string old_text = "the previous file";
  const std::string new_text(100000, 'n');
  // One fault per row, each tried in a fresh temp_dir.
  enum class fault { none, full_at_start, full_halfway, no_temp_folder, target_is_folder };
  struct row {
    fault what;
    int err;            // errno after a failure; 0 for success
    bool names_temp;    // the path to report is the temporary file's
  };
  for (const row& r : {row{fault::none, 0, false}, row{fault::full_at_start, ENOSPC, false},
                       row{fault::full_halfway, ENOSPC, false}, row{fault::no_temp_folder, ENOENT, true},
                       row{fault::target_is_folder, EISDIR, false}}) {
    SCOPED_TRACE(int(r.what));
    temp_dir tmp;
    std::string path = tmp.path().string() + "/file";
    std::string temp = path + ".tmp";
    // The temporary file's folder does not exist, so the open fails and failed must name temp.
    if (r.what == fault::no_temp_folder) temp = tmp.path().string() + "/missing/file.tmp";
    // A non-empty folder stands at the target, so the rename fails with EISDIR and the folder must
    // survive.
    if (r.what == fault::target_is_folder) {
      path = tmp.path().string() + "/folder";
      ASSERT_EQ(fs_mkdirs((path + "/inside").c_str()), 0);
    } else {
      brc_test::write_file(path, old_text);
    }
    std::optional<brc_test::full_disk> full;
    // full_disk is built with 0, or with half the new text's size, and was_full then checks that
    // it refused exactly once.
    if (r.what == fault::full_at_start) full.emplace(0);
    if (r.what == fault::full_halfway) full.emplace(new_text.size() / 2);

    const char* failed = nullptr;
    // errno is cleared so that the value read after the call comes from the helper itself.
    errno = 0;
    const int rc = fs_write_through(temp.c_str(), path.c_str(), new_text.data(), new_text.size(), &failed);
    const int err = errno;
    const bool was_full = full && full->refused() == 1;
    // The full_disk is ended only after its refusal count has been read, and before the checks
    // that follow.
    full.reset();
    // Every row, whether it succeeds or fails, must leave no temporary file behind.
    EXPECT_EQ(fs_stat(temp.c_str(), nullptr, nullptr), -1) << "the temporary file is never left behind";
    if (r.err == 0) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(brc_test::read_text(path), new_text);
      continue;
    }
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(err, r.err) << fs_reason(err);
    // Only the failed creation of temp names temp; the full-disk and folder rows name the target.
    EXPECT_STREQ(failed, r.names_temp ? temp.c_str() : path.c_str());
    if (r.what == fault::full_at_start || r.what == fault::full_halfway) {
      EXPECT_TRUE(was_full);
    }
    if (r.what == fault::target_is_folder) {
      EXPECT_TRUE(is_dir(path + "/inside"));
    } else {
      // In every failing row except the folder one, the old text must still be whole.
      EXPECT_EQ(brc_test::read_text(path), old_text);
    }
  }
}

TEST(FsWriteThrough, WritesIntoTheWorkingFolder) {
  temp_dir tmp;
  in_dir here(tmp.path().string());
  // Bare names contain no slash, so the folder synced after the move is ".".
  ASSERT_EQ(fs_write_through("bare.tmp", "bare", "abc", 3, nullptr), 0);
  EXPECT_EQ(brc_test::read_text(tmp.path().string() + "/bare"), "abc");
  // A missing source makes the rename itself fail, so the result is -1 with ENOENT.
  EXPECT_EQ(fs_replace_synced("none", "bare"), -1);
  EXPECT_EQ(errno, ENOENT);
}

#if defined(__linux__)
TEST(FsCloseSynced, ReportsWhatTheFlushFinds) {
  // /dev/full takes the bytes into the stream's buffer and refuses them when they are flushed: a
  // full disk that shows itself only at the close.
  FILE* f = fs_open("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  // The write lands in the stream's buffer and succeeds; the error appears only at the flush
  // inside fs_close_synced.
  EXPECT_EQ(fs_write(f, "0123456789", 10), 0);
  errno = 0;
  EXPECT_EQ(fs_close_synced(f), -1);
  EXPECT_EQ(errno, ENOSPC);
}
#endif

// What a reader is given before it reads: each kind of path with its errno and line, the size limit
// exact at its edge, and a named pipe refused without waiting for a writer.
TEST(FsOpenInput, ChecksTheKindAndTheSizeFirst) {
  temp_dir dir;
  const std::string file = dir.file("f").string(), pipe = dir.file("p").string(), folder = dir.path().string();
  brc_test::write_file(file, std::string(100, 'x'));
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string missing = dir.file("none").string();
  // Each row gives a path, its limit, the expected errno (0 when the file opens) and the exact
  // message. Since 100 and 99 are both under 1024, the size line reads "100 bytes" and "99 bytes".
  const struct {
    std::string path;
    uint64_t limit;
    int err;  // 0: opened
    std::string msg;
  } rows[] = {
      {file, 100, 0, ""},
      {file, 99, EFBIG, file + " is 100 bytes, more than the 99 bytes a test file may be"},
      {missing, 100, ENOENT, "cannot read " + missing + ": " + std::strerror(ENOENT)},
      {folder, 100, EISDIR, "cannot read " + folder + ": it is a folder, not a file"},
      {pipe, 100, ENODEV, "cannot read " + pipe + ": it is a named pipe, not a regular file"},
      {"/dev/null", 100, ENODEV, "cannot read /dev/null: it is a device, not a regular file"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    // msg starts empty, so a row whose file opens must leave it empty.
    char msg[512] = "";
    uint64_t size = 0;
    errno = 0;
    FILE* f = fs_open_input(r.path.c_str(), r.limit, "a test file", &size, msg, sizeof msg);
    // errno is compared only when the open failed.
    EXPECT_EQ(f == nullptr ? errno : 0, r.err);
    EXPECT_EQ(msg, r.msg);
    if (f) {
      EXPECT_EQ(size, 100u);
      char head[4] = {};
      EXPECT_EQ(std::fread(head, 1, 4, f), 4u) << "opened blocking, at offset 0";
      std::fclose(f);
    }
  }
  // bytes starts with other content, to show that fs_read_input replaces it with the whole file.
  std::vector<uint8_t> bytes = {1, 2, 3};
  char msg[512] = "";
  ASSERT_EQ(fs_read_input(file.c_str(), 100, "a test file", &bytes, msg, sizeof msg), 0) << msg;
  EXPECT_EQ(bytes, std::vector<uint8_t>(100, 'x'));
  // fs_read_input passes through fs_open_input's refusal and its message.
  EXPECT_EQ(fs_read_input(pipe.c_str(), 100, "a test file", &bytes, msg, sizeof msg), -1);
  EXPECT_EQ(std::string(msg), "cannot read " + pipe + ": it is a named pipe, not a regular file");
}

TEST(FsSizeText, WholeUnitsOneDecimalOrBytes) {
  // Traced through fs_size_text: 1536 stays at KiB with 15 tenths, giving one decimal. 16 MiB plus
  // one byte has 160 tenths, so the exact byte count is printed instead. Exact multiples print a
  // whole unit.
  const struct {
    uint64_t bytes;
    const char* text;
  } rows[] = {{0, "0 bytes"},           {1, "1 byte"},
              {1023, "1023 bytes"},     {1024, "1 KiB"},
              {1536, "1.5 KiB"},        {uint64_t(64) << 20, "64 MiB"},
              {(uint64_t(16) << 20) + 1, "16777217 bytes"},  // "16.0 MiB" would say nothing
              {uint64_t(3) << 30, "3 GiB"}, {uint64_t(5) << 40, "5 TiB"}};
  for (const auto& r : rows) {
    char out[32];
    EXPECT_STREQ(fs_size_text(r.bytes, out), r.text) << r.bytes;
  }
}

// A large file's writer hands its bytes to the device as it goes: what the stream still buffered is
// in the file afterwards (seen through another handle), and writing goes on after it.
TEST(FsWriteSoon, FlushesTheStreamAndWritingGoesOn) {
  temp_dir tmp;
  const std::string path = tmp.file("big").string();
  FILE* f = fs_open(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fs_write(f, "0123456789", 10), 0);
  // fs_write has only filled the stream's buffer, so reading through another handle finds nothing
  // yet.
  EXPECT_EQ(brc_test::read_text(path), "") << "still in the stream's buffer";
  fs_write_soon(f, 0, 10);
  // The flush inside fs_write_soon has put the ten bytes into the file.
  EXPECT_EQ(brc_test::read_text(path), "0123456789");
  // The stream stays usable after fs_write_soon, and later bytes follow the flushed ones.
  ASSERT_EQ(fs_write(f, "abc", 3), 0);
  EXPECT_EQ(fs_close_synced(f), 0);
  EXPECT_EQ(brc_test::read_text(path), "0123456789abc");
}

// The folder's sync that keeps many moves into it: done for a folder that exists, and refused with
// the system's reason for one that does not.
TEST(FsSyncFolderOf, SyncsTheFolderThatHoldsThePath) {
  temp_dir tmp;
  const std::string file = tmp.file("a").string();
  brc_test::write_file(file, "x");
  // The folder holding file is the temp_dir itself, which exists.
  EXPECT_EQ(fs_sync_folder_of(file.c_str()), 0);
  errno = 0;
  // folder_of gives the "missing" folder, which does not exist, so the sync fails with ENOENT.
  EXPECT_EQ(fs_sync_folder_of((tmp.path().string() + "/missing/a").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(FsReason, IsTheSystemsText) {
  for (int err : {ENOSPC, EACCES, ENOTDIR}) EXPECT_STREQ(fs_reason(err), std::strerror(err)) << err;
  // A number with no known meaning still gets some text, never an empty string.
  EXPECT_STRNE(fs_reason(987654), "");
}

}  // namespace fs_test

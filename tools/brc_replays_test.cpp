// brc-replays run as a program: its output and exit code for each form of its command line.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/play/play_kit.h"
#include "host/play/replay_file.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/measured_run.h"

namespace {

using brc_test::replay_ptr;
using brc_test::sample_build;

// The exit code stays -1 unless the child exits normally. A child killed by a signal, or a fork or
// wait that fails, therefore never matches the 0, 1 or 64 the tests expect.
struct outcome {
  int code = -1;
  std::string out, err;
};

// Runs the tool with the arguments, standard output and standard error kept apart.
outcome run_tool(const std::vector<std::string>& args) {
  // Both capture files sit in this temporary folder. They are read back before the function
  // returns, while tmp is still in scope.
  brc_test::temp_dir tmp;
  const std::string out = tmp.file("out").string(), err = tmp.file("err").string();
  const pid_t pid = fork();
  // In the child, file descriptors 1 and 2 are pointed at the two files before exec. The tool's
  // standard output and standard error then land in separate files and can be compared exactly.
  if (pid == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    dup2(e, 2);
    // argv[0] is the tool's own path, followed by each argument. execv needs a terminating null
    // pointer. The const_cast only fits the execv signature; the strings are not changed.
    std::vector<char*> argv{const_cast<char*>(BRC_REPLAYS_TOOL)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv returns only if it fails. _exit(127) then ends the forked copy at once, without
    // running exit handlers or flushing stdio that belongs to the test process.
    execv(BRC_REPLAYS_TOOL, argv.data());
    _exit(127);
  }
  outcome r;
  int status = 0;
  // Only a normal exit fills r.code. Both files are read whatever happened, so a failing
  // expectation can show what the tool printed.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
  r.out = brc_test::read_text(out);
  r.err = brc_test::read_text(err);
  return r;
}

// A listing row: the name padded to 40 columns, then the summary.
std::string row(const std::string& name, const std::string& summary) {
  // The name is padded to 40 columns, and names of 40 or more characters get no padding. For
  // example, "b.brcreplay" has 11 characters and gets 29 spaces, so its summary starts 44
  // characters into the line, after the two-space indent and the two-space gap.
  return "  " + name + std::string(name.size() < 40 ? 40 - name.size() : 0, ' ') + "  " + summary + "\n";
}

// Each test gets its own data folder. The tool is given that folder with --data-dir and looks for
// replays in its "replays" subfolder, which folder() names.
class ReplayTool : public ::testing::Test {
 protected:
  std::string folder() const { return data.path().string() + "/replays"; }
  // Writes a synthetic replay of n fields into the replay folder (or at path).
  std::string put(const std::string& name, uint32_t n, uint32_t release = 1, uint32_t unlocks = 0,
                  std::vector<std::string> extensions = {}) {
    // Each extension name is copied into a 64-byte slot, and snprintf cuts longer names short.
    // extension_count grows by one per name, so callers must pass no more names than the build has
    // slots.
    replay_build b = sample_build(release);
    for (const std::string& e : extensions) std::snprintf(b.extensions[b.extension_count++], 64, "%s", e.c_str());
    // unlocks is set after the replay is made but before it is turned into bytes, so the written
    // file carries the bits.
    replay_ptr r(rp_synthetic(b, n));
    r->unlocks = unlocks;
    const std::string path = folder() + "/" + name;
    brc_test::write_file(path, brc_test::replay_image(r.get()));
    return path;
  }
  brc_test::temp_dir data;
};

// Seven entries are written but four are listed. The .bak and .txt files are passed over by their
// extension. "a.brcreplay", holding "short", is listed as not a replay. The damaged file keeps its
// size but fails its hash. ".brcreplay" sorts first because '.' comes before letters in byte
// order, and a name that is only the extension still counts.
TEST_F(ReplayTool, ListsReplaysSortedWithDamagedOnesAndOnlyTheirExtension) {
  put("b.brcreplay", 100);
  put(".brcreplay", 7, 2);
  const std::string damaged = put("damaged.brcreplay", 30);
  brc_test::bytes bytes = brc_test::read_file(damaged);
  // Flipping one bit of byte 200, which lies inside a 30-field replay's image, leaves the file's
  // length alone. Only the hash check can then tell that it is damaged.
  bytes[200] ^= 1;
  brc_test::write_file(damaged, bytes);
  put("a.brcreplay.bak", 5);
  brc_test::write_file(folder() + "/notes.txt", "not a replay");
  brc_test::write_file(folder() + "/a.brcreplay", "short");

  // --data-dir names the parent of the replay folder. The header line shows the "replays"
  // subfolder the tool read.
  const outcome o = run_tool({"list", "--data-dir", data.path().string()});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.err, "");
  // Each synthetic replay lists one fight. Release 2 prints as JP and the default release 1 as KR.
  EXPECT_EQ(o.out, "4 replays in " + folder() + "\n" + row(".brcreplay", "JP, 7 fields, 1 fight") +
                       row("a.brcreplay", "it isn't a replay file") + row("b.brcreplay", "KR, 100 fields, 1 fight") +
                       row("damaged.brcreplay", "its hash doesn't match its contents (the file is damaged)"));
}

TEST_F(ReplayTool, ListsAnEmptyFolderAndOneReplay) {
  std::filesystem::create_directories(folder());
  // The trailing slash must not show up doubled in the header: the expected folder is the same
  // path without it.
  outcome o = run_tool({"list", "--data-dir", data.path().string() + "/"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, "0 replays in " + folder() + "\n");

  // Without --data-dir the user data folder's replays are listed.
  brc_test::scoped_env xdg("XDG_DATA_HOME", data.path().c_str());
  // With XDG_DATA_HOME set and no --data-dir, the tool looks in
  // <XDG_DATA_HOME>/brc-circuit/replays. The header then says "1 replay", in the singular.
  const std::string mine = data.path().string() + "/brc-circuit/replays";
  std::filesystem::create_directories(mine);
  replay_ptr r(rp_synthetic(sample_build(), 3));
  brc_test::write_file(mine + "/x.brcreplay", brc_test::replay_image(r.get()));
  o = run_tool({"list"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, "1 replay in " + mine + "\n" + row("x.brcreplay", "KR, 3 fields, 1 fight"));
}

// 35964 fields are shown as 10.0 minutes, because 35964 fields at 59.94 fields per second is 600
// seconds. The fight mark at 17982 is half the field count. The ELF hash, Core build and card save
// all come from sample_build.
TEST_F(ReplayTool, InfoOfATenMinuteReplay) {
  const std::string path = put("long.brcreplay", 35964);
  const outcome o = run_tool({"info", path});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, path +
                       "\n"
                       "  release      KR (SLPM-709.13)\n"
                       "  boot ELF     000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n"
                       "  Core build   0123456789abcdef (State Hash version 1)\n"
                       "  extensions   none\n"
                       "  unlocks      none, from the start\n"
                       "  card 1       1 save: BKSLPM-70913BRC\n"
                       "  card 2       none\n"
                       "  fields       35964 from the boot (10.0 minutes)\n"
                       "  marks        fight at 17982\n");
}

TEST_F(ReplayTool, InfoNamesUnlocksAndExtensions) {
  // The value 15 prints as "all" rather than a list of names. The other values list the names of
  // the bits they set, joined by commas.
  const struct {
    uint32_t bits;
    const char* text;
  } rows[] = {{0, "none"}, {6, "colours,gallery"}, {15, "all"}, {9, "characters,challenges"}};
  for (const auto& c : rows) {
    // Every replay here uses release 2 with two extensions. Each run therefore also checks the JP
    // release line and the ", "-joined extension list, whatever the unlock bits are.
    const std::string path = put("u" + std::to_string(c.bits) + ".brcreplay", 10, 2, c.bits, {"brc.fast", "brc.mirror"});
    const outcome o = run_tool({"info", path});
    ASSERT_EQ(o.code, 0) << o.err;
    // Only the lines concerned are searched for. Each has a leading newline and two-space indent,
    // so a match cannot start in the middle of another line.
    EXPECT_NE(o.out.find(std::string("\n  unlocks      ") + c.text + ", from the start\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\n  release      JP (SLPS-288.46)\n  "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\n  extensions   brc.fast, brc.mirror\n"), std::string::npos) << o.out;
  }
}

// For a missing file the tool exits with 1 and prints nothing on standard output. The path appears
// twice: once as the prefix and once inside the "cannot read" reason, which ends in the system's
// text for ENOENT.
TEST_F(ReplayTool, InfoOfADamagedOrMissingFileFails) {
  const std::string missing = folder() + "/none.brcreplay";
  outcome o = run_tool({"info", missing});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "brc-replays: " + missing + ": cannot read " + missing + ": No such file or directory\n");
}

// What is not a replay is refused before it is read: a file far larger than a replay can be, a large
// file of something else after its first bytes, a named pipe without waiting on it, a folder; each
// within a small memory bound above the tool refusing a missing file.
TEST_F(ReplayTool, InfoRefusesWhatIsNotAReplayAtOnce) {
  // The replay folder is made by hand because the four paths below are created directly rather
  // than through put.
  std::filesystem::create_directories(folder());
  const std::string huge = folder() + "/huge.brcreplay", large = folder() + "/large.brcreplay",
                    pipe = folder() + "/pipe.brcreplay";
  brc_test::write_file(huge, "");
  // resize_file only sets the length, so the 3 GiB file costs no writing. The tool must refuse it
  // by its size, shown in GiB against the 256 MiB limit.
  std::filesystem::resize_file(huge, uint64_t(3) << 30);
  brc_test::write_file(large, "not a replay");
  // 200 MiB is under the 256 MiB limit. This file must therefore be refused on its first bytes,
  // without the tool reading the whole of it.
  std::filesystem::resize_file(large, uint64_t(200) << 20);
  // Opening a FIFO for reading blocks until a writer appears. The 60-second timeout turns a tool
  // that opens it and waits into a failed expectation instead of a test that hangs.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::string path, err;
  } rows[] = {
      {huge, huge + " is 3 GiB, more than the 256 MiB a replay may be"},
      {large, "it isn't a replay file"},
      {pipe, "cannot read " + pipe + ": it is a named pipe, not a regular file"},
      {folder(), "cannot read " + folder() + ": it is a folder, not a file"},
  };
  // The baseline is the peak memory of the tool refusing a missing file. Each case may use at most
  // 64 MiB more, so reading the 200 MiB or 3 GiB file into memory would fail the check.
  const brc_test::measured_result baseline = brc_test::run_measured({BRC_REPLAYS_TOOL, "info", folder() + "/none"});
  ASSERT_EQ(baseline.code, 1) << baseline.err;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    brc_test::measured_options o;
    o.timeout_s = 60;
    const brc_test::measured_result got = brc_test::run_measured({BRC_REPLAYS_TOOL, "info", r.path}, o);
    EXPECT_FALSE(got.timed_out);
    EXPECT_EQ(got.code, 1);
    EXPECT_EQ(got.err, "brc-replays: " + r.path + ": " + r.err + "\n");
    EXPECT_LT(got.peak, baseline.peak + (uint64_t(64) << 20));
  }
}

TEST_F(ReplayTool, ExitCodes) {
  // Every usage error prints this two-line usage after its own line.
  const std::string usage = "usage: brc-replays list [--data-dir <dir>]\n       brc-replays info <file.brcreplay>\n";
  // Each usage error names what is wrong in its first line.
  const std::vector<std::pair<std::vector<std::string>, std::string>> wrong = {
      {{}, "no command given: list or info"},
      {{"list", "--data-dir"}, "--data-dir needs a folder"},
      {{"info"}, "info needs a replay file"},
      {{"list", "x"}, "unexpected argument 'x': list takes only --data-dir <dir>"},
      {{"info", "a", "b"}, "info takes one replay file, not 'b' too"},
      {{"help"}, "unknown command 'help'; the commands are list and info"},
      {{"list", "--data-dir", "a", "b"}, "unexpected argument 'b': list takes only --data-dir <dir>"},
      {{"list", "--data-dir", "a", "--data-dir", "b"}, "--data-dir is given twice"},
      {{"list", "--data", "a"}, "unknown option '--data'"}};
  // Usage errors exit with 64, the EX_USAGE code of sysexits.h. They write nothing to standard
  // output.
  for (const auto& [args, line] : wrong) {
    const outcome o = run_tool(args);
    EXPECT_EQ(o.code, 64) << ::testing::PrintToString(args);
    EXPECT_EQ(o.err, "brc-replays: " + line + "\n" + usage);
    EXPECT_EQ(o.out, "");
  }

  // A data folder that does not exist is no error: the tool exits with 0 and says there is no
  // replay folder yet.
  outcome o = run_tool({"list", "--data-dir", data.path().string() + "/absent"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, "no replays: " + data.path().string() + "/absent/replays doesn't exist yet\n");

  {
    // Passing nullptr unsets HOME and XDG_DATA_HOME. The braces end both settings before the test
    // goes on.
    brc_test::scoped_env home("HOME", nullptr), xdg("XDG_DATA_HOME", nullptr);
    o = run_tool({"list"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "brc-replays: no user data directory: set HOME, or pass --data-dir\n");
  }
}

// A regular file where the replay folder belongs is a listing failure with exit 1, not an empty
// listing.
TEST_F(ReplayTool, AReplayFolderThatIsAFileCannotBeListed) {
  brc_test::write_file(folder(), "a file where the folder should be");
  const outcome o = run_tool({"list", "--data-dir", data.path().string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "brc-replays: cannot list " + folder() + "\n");
}

TEST_F(ReplayTool, AFolderThatCannotBeListedFails) {
  // Permission bits do not stop root, so chmod 0 would not make the folder unreadable for root.
  if (geteuid() == 0) GTEST_SKIP() << "root lists any folder";
  std::filesystem::create_directories(folder());
  ASSERT_EQ(chmod(folder().c_str(), 0), 0);
  const outcome o = run_tool({"list", "--data-dir", data.path().string()});
  // Permissions are put back right after the run and before any check. The folder is then readable
  // again whatever the expectations find.
  chmod(folder().c_str(), 0700);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "brc-replays: cannot list " + folder() + "\n");
}

}  // namespace

// The program given files a new user might give it by mistake (a huge file that is not what it
// should be, a named pipe, a folder, a device) and run onto a full disk: each case ends at once with
// its exit code and a line that names the file and the reason, within a small memory bound measured
// from the process's own peak, and leaves no file that looks written but is not.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/core_module/test_module.h"
#include "testing/disc_kit.h"
#include "testing/measured_run.h"
#include "testing/program_kit.h"

namespace {

namespace fs = std::filesystem;
using namespace brc_test::program;

// What a refusal may hold above the same program refusing a missing file at once.
constexpr uint64_t kMemoryBound = uint64_t(64) << 20;

// A zstd frame of 19 bytes whose header claims 2 GiB of content: two 128 KiB blocks of one byte
// repeated, then the stream stops inside the third block's header.
const brc_test::bytes kTwoGiBFrame = {0x28, 0xB5, 0x2F, 0xFD, 0x80, 0x38, 0x00, 0x00, 0x00, 0x80,
                                      0x02, 0x00, 0x10, 'x',  0x02, 0x00, 0x10, 'x',  0x02};

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_.file("home"));
    ASSERT_NO_FATAL_FAILURE(make_extracted(tmp_.file("data")));
    brc_test::write_file(tmp_.file("boot.elf"), test_elf(TM_COUNT));
  }
  std::string file(const char* name) const { return tmp_.file(name).string(); }
  // A headless run over the extracted files with `more`, in the temporary folder.
  // (--disc takes the place of the extracted files.)
  brc_test::measured_result headless(const std::vector<std::string>& more, uint64_t file_cap = UINT64_MAX) {
    std::vector<std::string> argv = {BRC_TEST_PROGRAM, "--no-render"};
    if (more.empty() || more[0] != "--disc") argv.insert(argv.end(), {"--data-dir", file("data"), "--elf", file("boot.elf")});
    argv.insert(argv.end(), more.begin(), more.end());
    brc_test::measured_options o;
    o.folder = tmp_.path();
    o.env = {{"HOME", file("home")}};
    o.file_cap = file_cap;
    o.timeout_s = 120;
    return brc_test::run_measured(argv, o);
  }
  // A file of `size` bytes that takes no room on the disk.
  void sparse(const char* name, uint64_t size, const std::string& start = "") {
    brc_test::write_file(tmp_.file(name), start);
    fs::resize_file(tmp_.file(name), size);
  }
  void fifo(const char* name) { ASSERT_EQ(mkfifo(file(name).c_str(), 0600), 0) << std::strerror(errno); }

  brc_test::temp_dir tmp_;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(BadInput, EachReaderRefusesAtOnceWithinAMemoryBound) {
  brc_test::write_file(tmp_.file("claims.brct"), kTwoGiBFrame);
  sparse("huge.brcreplay", uint64_t(3) << 30);
  sparse("large.brcreplay", uint64_t(200) << 20, "not a replay");
  sparse("huge.cfg", uint64_t(1) << 30, "window = windowed\n");
  fs::create_directories(tmp_.file("folder"));
  for (const char* name : {"pipe.iso", "pipe.cue", "pipe.cfg", "pipe.brcreplay", "pipe.brct", "pipe.bin"})
    ASSERT_NO_FATAL_FAILURE(fifo(name));
  brc_test::write_file(tmp_.file("fifo-bin.cue"), "FILE \"pipe.bin\" BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n");
  const std::string pipe = ": it is a named pipe, not a regular file";
  const std::string folder = ": it is a folder, not a file";
  const std::string device = ": it is a device, not a regular file";
  const struct row {
    std::vector<std::string> args;
    int code;
    std::string err;
  } rows[] = {
      {{"--trace", "claims.brct"}, 1, "brc: claims.brct: damaged zstd stream\n"},
      {{"--play", "huge.brcreplay"}, 6,
       "brc: huge.brcreplay can't be played: huge.brcreplay is 3 GiB, more than the 256 MiB a replay may be\n"},
      {{"--play", "large.brcreplay"}, 6, "brc: large.brcreplay can't be played: it isn't a replay file\n"},
      {{"--config", "huge.cfg"}, 1, "brc: huge.cfg is 1 GiB, more than the 1 MiB a settings file may be\n"},
      {{"--disc", "pipe.iso"}, 1, "brc: cannot read pipe.iso" + pipe + "\n"},
      {{"--disc", "pipe.cue"}, 1, "brc: cannot read pipe.cue" + pipe + "\n"},
      {{"--disc", "fifo-bin.cue"}, 1, "pipe.bin" + pipe + "\n"},
      {{"--config", "pipe.cfg"}, 1, "brc: cannot read pipe.cfg" + pipe + "\n"},
      {{"--play", "pipe.brcreplay"}, 6, "brc: pipe.brcreplay can't be played: cannot read pipe.brcreplay" + pipe + "\n"},
      {{"--trace", "pipe.brct"}, 1, "brc: cannot read pipe.brct" + pipe + "\n"},
      {{"--disc", "folder"}, 1, "brc: cannot read folder" + folder + "\n"},
      {{"--config", "folder"}, 1, "brc: cannot read folder" + folder + "\n"},
      {{"--play", "folder"}, 6, "brc: folder can't be played: cannot read folder" + folder + "\n"},
      {{"--trace", "folder"}, 1, "brc: cannot read folder" + folder + "\n"},
      {{"--config", "/dev/zero"}, 1, "brc: cannot read /dev/zero" + device + "\n"},
      {{"--play", "/dev/zero"}, 6, "brc: /dev/zero can't be played: cannot read /dev/zero" + device + "\n"},
  };
  const brc_test::measured_result baseline = headless({"--play", "none.brcreplay"});
  ASSERT_EQ(baseline.code, 6) << baseline.err;
  ASSERT_GT(baseline.peak, 0u);
  for (const row& r : rows) {
    std::string joined;
    for (const std::string& a : r.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const brc_test::measured_result o = headless(r.args);
    EXPECT_FALSE(o.timed_out) << "it waited on the file";
    EXPECT_EQ(o.code, r.code) << o.err;
    EXPECT_TRUE(has(o.err, r.err)) << o.err;
    EXPECT_LT(o.peak, baseline.peak + kMemoryBound) << "peak " << (o.peak >> 20) << " MiB, baseline "
                                                    << (baseline.peak >> 20) << " MiB";
  }
}

// Every output of a headless run written onto a disk that takes no more bytes: the run ends with
// exit 1 and a line naming the file and the system's reason; an output written through a temporary
// file and a rename leaves neither.
TEST_F(BadInput, AFullDiskFailsEveryOutputByName) {
  const std::string too_large = std::strerror(EFBIG);
  const struct row {
    std::vector<std::string> args;
    const char* output;
    bool by_rename;
  } rows[] = {
      {{"--hash-log", "out.log"}, "out.log", false},
      {{"--log", "out.log"}, "out.log", false},
      {{"--snd-log", "out.snd"}, "out.snd", false},
      {{"--audio-out", "out.wav"}, "out.wav", false},
      {{"--record", "out.brcreplay"}, "out.brcreplay", true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.output);
    std::vector<std::string> args = {"--fields", "3"};
    args.insert(args.end(), r.args.begin(), r.args.end());
    const brc_test::measured_result o = headless(args, 0);
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_TRUE(has(o.err, "cannot write " + std::string(r.output)) && has(o.err, too_large)) << o.err;
    EXPECT_FALSE(has(o.err, "brc: wrote ")) << o.err;
    if (r.by_rename) {
      EXPECT_FALSE(fs::exists(tmp_.file(r.output)));
      EXPECT_FALSE(fs::exists(file(r.output) + ".tmp"));
    }
    for (const char* name : {"out.snd", "out.wav"})
      EXPECT_FALSE(fs::exists(tmp_.file(name))) << "a sound file that was not written whole is not left";
  }
  // The streamed outputs on a device that is always full, where the system has one.
  if (!fs::exists("/dev/full")) return;
  const std::string no_space = std::strerror(ENOSPC);
  for (const char* option : {"--hash-log", "--log", "--snd-log", "--audio-out"}) {
    SCOPED_TRACE(option);
    const brc_test::measured_result o = headless({"--fields", "3", option, "/dev/full"});
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_TRUE(has(o.err, "cannot write /dev/full: " + no_space)) << o.err;
  }
  EXPECT_TRUE(fs::exists("/dev/full")) << "a device is never deleted as an unfinished output";
}

}  // namespace

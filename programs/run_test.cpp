// The program as a user runs it: brc-test-core (the program over the test Core module) started as a
// process over an extracted-files folder made for the build's release, with a boot executable whose
// job plan and pad reads the test module carries out; and the same phases driven in-process.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "game/runtime/symbols.h"
#include "host/app/run.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"
#include "host/storage/assets.h"
#include "host/storage/fs.h"
#include "host/storage/release.h"
#include "testing/boot_image.h"
#include "testing/capture.h"
#include "testing/core_module/test_module.h"
#include "testing/disc_fixture.h"
#include "testing/program_fixture.h"
#include "testing/stored_png.h"

// Every operator new of the process is counted while `g_counting` is set.
namespace {
bool g_counting = false;
uint64_t g_news = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (g_counting) ++g_news;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_counting) ++g_news;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
using namespace brc_test::program;





struct outcome {
  int code = -1;
  std::string err;  // standard error
  std::string log;  // standard output: the Core log unless --log
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home());
    ASSERT_NO_FATAL_FAILURE(make_extracted(data()));
    use_elf(test_elf(TM_COUNT));
  }
  fs::path home() const { return tmp_.file("home"); }
  fs::path data() const { return tmp_.file("data"); }
  fs::path file(const char* name) const { return tmp_.file(name); }
  void use_elf(const brc_test::bytes& elf) { brc_test::write_file(file("boot.elf"), elf); }

  // Runs the program in the temporary folder with HOME there (`env` goes before it, as "env -u HOME").
  outcome run(const std::vector<std::string>& args, const std::string& env = "",
              const char* program = BRC_TEST_PROGRAM) {
    std::string cmd = "cd " + brc_test::quote(tmp_.path()) + " && HOME=" + brc_test::quote(home()) + " " + env +
                      " " + brc_test::quote(program);
    for (const std::string& a : args) cmd += " " + brc_test::quote(a);
    cmd += " >out.txt 2>err.txt";
    outcome o;
    o.code = brc_test::run(cmd).code;
    o.err = brc_test::read_text(file("err.txt"));
    o.log = brc_test::read_text(file("out.txt"));
    return o;
  }
  // A headless run over the extracted files with the test executable, plus `more`.
  outcome headless(std::vector<std::string> more, const std::string& env = "") {
    std::vector<std::string> args = {"--data-dir", data().string(), "--elf", file("boot.elf").string(), "--no-render"};
    args.insert(args.end(), more.begin(), more.end());
    return run(args, env);
  }

  brc_test::temp_dir tmp_;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(Program, RefusalsPrintTheirLineAndExitWithTheirCode) {
  const std::string usage = "usage: brc [--data-dir <dir> | --disc <image>]";
  struct row {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const std::vector<row> rows = {
      {{"--fields"}, 64, usage},
      {{"--scale", "9"}, 64, usage},
      {{"--no-log", "--log", "x.log"}, 64, usage},
      {{"--dump", "3", "--no-render"}, 64, usage},
      {{"--unlock", "everything"}, 64, usage},
      {{"--play", "a.brcreplay"}, 64, "brc: not available in this build yet: --play\n"},
      {{"--trace", "a.brct"}, 64, "brc: not available in this build yet: --trace\n"},
      {{"--no-render", "--script", "missing.bcs"}, 1, "brc: cannot read missing.bcs\n"},
      {{"--no-render", "--hash-log", "no/such/folder/h.log"}, 1, "brc: cannot write no/such/folder/h.log\n"},
  };
  for (const row& r : rows) {
    const outcome o = run(r.args);
    std::string joined;
    for (const std::string& a : r.args) joined += a + " ";
    EXPECT_EQ(o.code, r.code) << joined << o.err;
    EXPECT_TRUE(has(o.err, r.err)) << joined << "\n" << o.err;
  }
  EXPECT_EQ(lines_of(run({"--fields"}).err).size(), 15u) << "the usage text is fifteen lines";
}

TEST_F(Program, TheFoldersComeFromHomeUnlessGiven) {
  const outcome no_home = run({"--no-render"}, "env -u HOME");
  EXPECT_EQ(no_home.code, 1);
  EXPECT_EQ(no_home.err, "brc: no user data directory: set HOME, or pass --data-dir\n");
  const outcome disc_only = run({"--no-render", "--disc", "disc.iso"}, "env -u HOME");
  EXPECT_EQ(disc_only.code, 1);
  EXPECT_EQ(disc_only.err, "brc: no user data directory for saves: set HOME, or pass --save-dir\n");
  // With the data folder given, the saves live under it and the settings file is brc.cfg here.
  brc_test::write_file(file("brc.cfg"), "unlock = bogus\n");
  const outcome given = headless({"--fields", "1"}, "env -u HOME");
  EXPECT_EQ(given.code, 0) << given.err;
  EXPECT_TRUE(has(given.err, "brc: unlock = bogus: not all, none, or characters, colours, gallery, challenges; none\n"))
      << given.err;
}

TEST_F(Program, AHashLineAfterTheBootAndEveryFieldAndTheEndLine) {
  const outcome o = headless({"--fields", "3", "--hash-log", "hash.log"});
  ASSERT_EQ(o.code, 0) << o.err;
  const std::vector<std::string> hashes = lines_of(brc_test::read_text(file("hash.log")));
  ASSERT_EQ(hashes.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hashes[i].rfind("f00000" + std::to_string(i) + " ", 0), 0u) << hashes[i];
  EXPECT_TRUE(has(o.log, "end fields=3 vsyncs=")) << o.log;
}

TEST_F(Program, UntilNeedsEachJobOnTwoFieldsInARowInOrder) {
  // After field k (the host's count k + 1) the job is plan[k].
  use_elf(test_elf(TM_JOB_PLAN, {TITLE, TITLE, SELECT, SELECT, SELECT, FIGHT, FIGHT, TITLE}));
  const outcome both = headless({"--until", "TestSelect,TestFight", "--fields", "20"});
  EXPECT_EQ(both.code, 0) << both.err;
  EXPECT_TRUE(has(both.err, "brc: field 4: reached TestSelect\nbrc: field 7: reached TestFight\n")) << both.err;
  EXPECT_TRUE(has(both.log, "reached TestFight")) << both.log;
  EXPECT_TRUE(has(both.log, "end fields=7 ")) << both.log;

  use_elf(test_elf(TM_JOB_PLAN, {TITLE, SELECT, TITLE}));
  const outcome once = headless({"--until", "TestSelect", "--fields", "6"});
  EXPECT_EQ(once.code, 3) << once.err;
  EXPECT_TRUE(has(once.err, "brc: TestSelect not reached\n")) << once.err;
  EXPECT_TRUE(has(once.log, "end fields=6 ")) << once.log;
}

TEST_F(Program, ForbidMatchesOnlyAWholeJobName) {
  use_elf(test_elf(TM_JOB_PLAN, {TITLE, SELECT, SELECT, FIGHT}));
  const outcome parts = headless({"--forbid", "TestFigh,estFight,Test", "--fields", "6"});
  EXPECT_EQ(parts.code, 0) << parts.err;
  const outcome whole = headless({"--forbid", "Nope,TestFight", "--fields", "6"});
  EXPECT_EQ(whole.code, 5) << whole.err;
  EXPECT_TRUE(has(whole.err, "brc: field 4: TestFight ran, which --forbid lists\n")) << whole.err;
  EXPECT_TRUE(has(whole.log, "forbidden job TestFight")) << whole.log;
  EXPECT_TRUE(has(whole.log, "end fields=4 ")) << whole.log;
}

TEST_F(Program, MashIsTheSameForTheSameSeedAndReachesTheGame) {
  use_elf(test_elf(TM_READ_PADS));
  auto hashes = [&](const char* seed) {
    const outcome o = headless({"--mash", seed, "--fields", "30", "--hash-log", "hash.log"});
    EXPECT_EQ(o.code, 0) << o.err;
    return brc_test::read_text(file("hash.log"));
  };
  const std::string a = hashes("0x1234");
  EXPECT_EQ(hashes("4660"), a) << "the same seed in another base";
  EXPECT_NE(hashes("7"), a) << "the pads reach the game's memory";
}

// The same run built by the other compiler (scripts/test.sh builds brc-test-core with clang and names
// it in BRC_OTHER_TEST_PROGRAM): the hash logs agree byte for byte, so nothing the run computes
// depends on the order in which a compiler evaluates a call's arguments.
TEST_F(Program, TheOtherCompilersBuildWritesTheSameHashLog) {
  const char* other = std::getenv("BRC_OTHER_TEST_PROGRAM");
  if (!other || !*other) GTEST_SKIP() << "BRC_OTHER_TEST_PROGRAM names no other build (scripts/test.sh sets it)";
  use_elf(test_elf(TM_READ_PADS));
  const std::vector<std::string> args = {"--data-dir", data().string(), "--elf", file("boot.elf").string(),
                                         "--no-render", "--mash", "77", "--fields", "120", "--hash-log", "hash.log"};
  const outcome ours = run(args);
  ASSERT_EQ(ours.code, 0) << ours.err;
  const std::string want = brc_test::read_text(file("hash.log"));
  const outcome theirs = run(args, "", other);
  ASSERT_EQ(theirs.code, 0) << theirs.err;
  EXPECT_EQ(lines_of(want).size(), 121u);
  EXPECT_EQ(brc_test::read_text(file("hash.log")), want);
}

TEST(MashInput, ChangesEverySixFieldsAndKeepsSelectAndTheStickButtonsUp) {
  pad_state first[2] = {}, same[2] = {}, next[2] = {};
  mash_input(99, 6, first);
  mash_input(99, 11, same);
  mash_input(99, 12, next);
  EXPECT_EQ(first[0].buttons, same[0].buttons);
  EXPECT_EQ(first[1].buttons, same[1].buttons);
  EXPECT_NE(uint32_t(first[0].buttons) << 16 | first[1].buttons, uint32_t(next[0].buttons) << 16 | next[1].buttons);
  for (uint32_t f = 0; f < 600; f += 6) {
    pad_state p[2] = {};
    p[0].analog = 1;
    mash_input(f * 31, f, p);
    EXPECT_EQ(p[0].buttons & 0x0700, 0) << f;
    EXPECT_EQ(p[1].buttons & 0x0700, 0) << f;
    EXPECT_EQ(p[0].sticks[2], 0x80);
    EXPECT_EQ(p[0].analog, 1) << "the analog flag stays";
  }
}

TEST_F(Program, AScriptQuitEndsTheRunWithSuccess) {
  // The script's frames follow the game's vblanks, which the test module never waits for: the
  // first frame is played before every field.
  brc_test::write_file(file("run.bcs"), "quit\n");
  const outcome o = headless({"--script", "run.bcs", "--fields", "50"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(has(o.log, "script quit at frame 1")) << o.log;
  EXPECT_TRUE(has(o.log, "end fields=0 ")) << o.log;
}

TEST_F(Program, ABootTrapExitsTwoAfterTheEndLine) {
  use_elf(test_elf(TM_TRAP));
  const outcome o = headless({"--fields", "5", "--hash-log", "hash.log"});
  EXPECT_EQ(o.code, 2) << o.err;
  EXPECT_TRUE(has(o.err, "the Core trapped in GameBoot")) << o.err;
  EXPECT_TRUE(has(o.log, "end fields=0 vsyncs=0 ram_fnv1a64=")) << o.log;
  EXPECT_EQ(lines_of(brc_test::read_text(file("hash.log"))).size(), 1u);
}

TEST_F(Program, TheGameProgramStopsAtItsFirstFunctionNotBuilt) {
  const outcome o = run({"--data-dir", data().string(), "--elf", file("boot.elf").string(), "--no-render",
                         "--fields", "3"},
                        "", BRC_GAME_PROGRAM);
  EXPECT_EQ(o.code, 2) << o.err;
  EXPECT_TRUE(has(o.err, "is not built yet")) << o.err;
  EXPECT_TRUE(has(o.log, "end fields=0 ")) << o.log;
}


}  // namespace

void window_fixture(const fs::path& dir, fs::path* data, fs::path* elf) {
  *data = dir / "data";
  *elf = dir / "boot.elf";
  ASSERT_NO_FATAL_FAILURE(make_extracted(*data));
  brc_test::write_file(*elf, drawing_elf());
}

namespace {

TEST_F(Program, AnOffscreenRunDumpsTheListedFieldsAsPngFiles) {
  use_elf(drawing_elf());
  fs::create_directories(file("shots"));
  const outcome o = run({"--data-dir", data().string(), "--elf", file("boot.elf").string(), "--offscreen",
                         "--fields", "4", "--dump", "2", "--dump", "4", "--dump-dir", "shots", "--render-all"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(has(o.err, "brc: rendering with ")) << o.err;
  EXPECT_TRUE(has(o.err, "brc: 4 fields in ")) << o.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(file("shots"))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  const std::string id = BRC_RELEASE_ID;
  EXPECT_EQ(names, (std::vector<std::string>{id + "_f000002.png", id + "_f000004.png"}));
  const brc_test::stored_png png = brc_test::read_stored_png(file("shots") / (id + "_f000002.png"));
  EXPECT_EQ(png.w, 640u);
  EXPECT_EQ(png.h, 448u);
  // A reader that is not ours opens the file too: PIL decodes every pixel and gives the same size.
  const std::string python = brc_test::python_with_pil();
  if (python.empty()) {
    if (brc_test::tools_required()) FAIL() << "no python3 with PIL (python3-pil)";
    GTEST_SKIP() << "no python3 with PIL (python3-pil)";
  }
  const auto pil = brc_test::run(
      python + " -c 'import sys; from PIL import Image; i = Image.open(sys.argv[1]); i.load(); print(i.mode, *i.size)' " +
      brc_test::quote(file("shots") / (id + "_f000004.png")));
  ASSERT_TRUE(pil.ok()) << pil.log;
  EXPECT_EQ(pil.log, "RGB 640 448\n");
}

TEST_F(Program, DisplayListPrintsTheDisplaysAndExits) {
  const outcome o = run({"--offscreen", "--display", "list"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(has(o.err, "brc: ")) << o.err;
  EXPECT_FALSE(has(o.err, "rendering with")) << "nothing started after the list";
}

// ---- In-process runs --------------------------------------------------------------------------

class InProcess : public Program {
 protected:
  void start(std::vector<std::string> more) {
    args_ = {"brc", "--data-dir", data().string(), "--elf", file("boot.elf").string(), "--no-render",
             "--log", file("core.log").string()};
    args_.insert(args_.end(), more.begin(), more.end());
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    ASSERT_EQ(run_start(&r_, int(args_.size()), argv_.data()), CLI_RUN);
  }
  run_state& r_ = *new run_state;
  std::vector<std::string> args_;
  std::vector<char*> argv_;

 public:
  ~InProcess() override { delete &r_; }
};

TEST_F(InProcess, TheEndLineHoldsTheFnvOfRamAndScratchpad) {
  ASSERT_NO_FATAL_FAILURE(start({"--fields", "4"}));
  while (run_step(&r_)) {
  }
  // FNV-1a 64 computed here, byte by byte, over RAM from 0 and then the scratchpad.
  uint64_t h = 0xCBF29CE484222325ull;
  const uint8_t* ram = r_.host->mem;
  for (uint32_t i = 0; i < 0x2000000; ++i) h = (h ^ ram[i]) * 0x100000001B3ull;
  const uint8_t* spr = ee_rptr(r_.host, 0x70000000, 0x4000);
  for (uint32_t i = 0; i < 0x4000; ++i) h = (h ^ spr[i]) * 0x100000001B3ull;
  EXPECT_EQ(run_end(&r_), 0);
  char want[64];
  std::snprintf(want, sizeof want, "ram_fnv1a64=%016" PRIx64 "\n", h);
  const std::string log = brc_test::read_text(file("core.log"));
  EXPECT_TRUE(has(log, std::string("end fields=4 vsyncs=")) && has(log, want)) << log << "\nwant " << want;
}

TEST_F(InProcess, FieldsAfterTheFirstAllocateNothing) {
  // Everything a field touches: the job plan, the pads, mash, the hash log, frame times, --until.
  use_elf(test_elf(TM_JOB_PLAN, {TITLE, SELECT, TITLE, SELECT}));
  g_counting = true;
  ASSERT_NO_FATAL_FAILURE(start({"--mash", "5", "--hash-log", file("hash.log").string(), "--frame-times",
                                 file("times.csv").string(), "--until", "TestFight", "--fields", "200"}));
  g_counting = false;
  ASSERT_GT(g_news, 0u) << "start-up allocates, and the counter sees it";
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(run_step(&r_));
  g_news = 0;
  g_counting = true;
  int steps = 0;
  while (run_step(&r_)) ++steps;
  g_counting = false;
  EXPECT_EQ(steps, 190);
  EXPECT_EQ(g_news, 0u);
  EXPECT_EQ(run_end(&r_), 3) << "TestFight is never current";
}

}  // namespace

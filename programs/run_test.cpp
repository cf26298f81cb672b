// The program as a user runs it: brc-test-core (the program over the test Core module) started as a
// process over an extracted-files folder made for the build's release, with a boot executable whose
// job plan and pad reads the test module carries out; and the same phases driven in-process.
#include <gtest/gtest.h>

#include <cctype>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "game/runtime/symbols.h"
#include "host/app/run.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"
#include "host/core/pad.h"
#include "host/play/replay.h"
#include "host/play/unlocks.h"
#include "host/storage/assets.h"
#include "host/storage/fs.h"
#include "host/storage/release.h"
#include "testing/boot_image.h"
#include "testing/capture.h"
#include "testing/core_module/test_module.h"
#include "testing/disc_kit.h"
#include "testing/program_kit.h"
#include "testing/stored_png.h"
#include "testing/trace_recorder.h"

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
// These replace the global pair, so free matches the malloc of the operator new above; gcc, seeing a
// new-expression's pointer reach free once the two are inlined, would call them mismatched.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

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
  // A usage error names what is wrong in its first line, then shows the usage.
  const std::vector<row> rows = {
      {{"--fields"}, 64, "brc: --fields needs a value\n" + usage},
      {{"--bogus"}, 64, "brc: unknown option '--bogus'\n" + usage},
      {{"--no-render", "--first-run", "disc.iso"}, 64,
       "brc: --first-run needs a window or --offscreen; --no-render draws nothing to choose with\n" + usage},
      {{"--scale", "9"}, 64, "brc: --scale takes a whole number 1 to 8, not '9'\n" + usage},
      {{"--no-log", "--log", "x.log"}, 64, "brc: --no-log and --log do not go together\n" + usage},
      {{"--dump", "3", "--no-render"}, 64, "brc: --dump needs --dump-dir, the folder for its pictures\n" + usage},
      {{"--unlock", "everything"}, 64,
       "brc: --unlock takes all, none, or a list of characters, colours, gallery, challenges, not 'everything'\n" +
           usage},
      {{"--play", "a.brcreplay"}, 6, "brc: a.brcreplay can't be played: cannot read a.brcreplay: No such file or directory\n"},
      {{"--no-render", "--script", "missing.bcs"}, 1, "brc: cannot read missing.bcs\n"},
      {{"--no-render", "--hash-log", "no/such/folder/h.log"}, 1, "brc: cannot write no/such/folder/h.log: No such file or directory\n"},
  };
  for (const row& r : rows) {
    const outcome o = run(r.args);
    std::string joined;
    for (const std::string& a : r.args) joined += a + " ";
    EXPECT_EQ(o.code, r.code) << joined << o.err;
    if (r.code == 64) EXPECT_EQ(o.err.rfind(r.err, 0), 0u) << joined << "\n" << o.err;
    else EXPECT_TRUE(has(o.err, r.err)) << joined << "\n" << o.err;
  }
  EXPECT_EQ(lines_of(run({"--fields"}).err).size(), 16u) << "its line and the usage text's fifteen";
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

// Game code asks for the address of a registered function that neither the executable nor its
// registration places (the test module's TestUnplaced): the run stops there and says which.
TEST_F(Program, AFunctionWithNoAddressStopsTheRunNamingIt) {
  use_elf(test_elf(TM_FN_ADDR));
  const outcome o = headless({"--fields", "5"});
  EXPECT_EQ(o.code, 2) << o.err;
  EXPECT_TRUE(has(o.err, "the Core trapped in GameField")) << o.err;
  EXPECT_TRUE(has(o.err, "TestUnplaced has no address in this release")) << o.err;
}

// The game's own boot over the test module's executable, which lacks the C library's data: the Core
// stops in the boot with the reason, and the program ends as for any trap.
TEST_F(Program, TheGameProgramStopsWhereItsCoreTraps) {
  const outcome o = run({"--data-dir", data().string(), "--elf", file("boot.elf").string(), "--no-render",
                         "--fields", "3"},
                        "", BRC_GAME_PROGRAM);
  EXPECT_EQ(o.code, 2) << o.err;
  EXPECT_TRUE(has(o.err, "the Core trapped in GameBoot")) << o.err;
  EXPECT_TRUE(has(o.err, "the C library has no initial data")) << o.err;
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

// ---- Replays and lockstep traces ------------------------------------------------------------------

// Rewrites a replay file after `edit` changed its record: encoded again, so its own hash is right.
void edit_replay(const fs::path& path, const std::function<void(replay_data*)>& edit) {
  char msg[512] = "";
  replay_data* r = rp_open(path.c_str(), msg, sizeof msg);
  ASSERT_NE(r, nullptr) << msg;
  edit(r);
  ASSERT_EQ(rp_save(r, path.c_str(), nullptr, msg, sizeof msg), 0) << msg;
  rp_free(r);
}

std::string end_fnv(const std::string& log) {
  const std::size_t at = log.find("ram_fnv1a64=");
  return at == std::string::npos ? "(no end line)" : log.substr(at, 28);
}

// The pads reach the game's memory for good (TM_PADS), so a replay only agrees when every input
// plays as recorded.
TEST_F(Program, ARecordedRunPlaysBackAsRecorded) {
  use_elf(test_elf(TM_PADS));
  const outcome rec = headless({"--mash", "7", "--fields", "130", "--record", "run.brcreplay", "--hash-log", "rec.log"});
  ASSERT_EQ(rec.code, 0) << rec.err;
  EXPECT_TRUE(has(rec.err, "brc: wrote run.brcreplay: 130 fields from the boot\n")) << rec.err;

  const outcome all = headless({"--play", "run.brcreplay", "--hash-log", "play.log"});
  EXPECT_EQ(all.code, 0) << all.err;
  EXPECT_TRUE(has(all.err,
                  "brc: playing run.brcreplay: 130 fields\n"
                  "brc: run.brcreplay: 130 of its 130 fields played as recorded, every State Hash checked agrees\n"))
      << all.err;
  EXPECT_EQ(brc_test::read_text(file("play.log")), brc_test::read_text(file("rec.log"))) << "every field's hashes";
  EXPECT_EQ(end_fnv(all.log), end_fnv(rec.log));
  EXPECT_TRUE(has(all.log, "end fields=130 ")) << all.log;

  // A limit below the replay's count stops early and makes no final check.
  const outcome part = headless({"--play", "run.brcreplay", "--from", "start", "--fields", "70"});
  EXPECT_EQ(part.code, 0) << part.err;
  EXPECT_TRUE(has(part.err, "brc: run.brcreplay: 70 of its 130 fields played as recorded, every State Hash checked agrees\n"))
      << part.err;
}

TEST_F(Program, AReplayThatDoesNotPlayAsRecordedOrCannotPlayIsReported) {
  use_elf(test_elf(TM_PADS));
  ASSERT_EQ(headless({"--mash", "7", "--fields", "130", "--record", "base.brcreplay"}).code, 0);
  const brc_test::bytes base = brc_test::read_file(file("base.brcreplay"));
  const struct row {
    const char* name;
    std::function<void(replay_data*)> edit;  // or, when empty, one byte of the file flipped
    int code;
    std::string err;
  } rows[] = {
      {"the input of fields 96-101 changed",
       [](replay_data* r) {
         for (uint32_t i = 0; i < r->run_count; ++i)
           if (r->runs[i].first <= 100 && 100 < r->runs[i].first + r->runs[i].count) r->runs[i].input.pads[0].buttons ^= 0x10;
       },
       1, "brc: x.brcreplay doesn't play as recorded: before field 120, the State Hash is "},
      {"another release", [](replay_data* r) { r->build.release = 3 - BRC_RELEASE_VALUE; }, 6,
       "brc: x.brcreplay can't be played on this build: "},
      {"another boot executable", [](replay_data* r) { r->build.boot_sha256[5] ^= 1; }, 6,
       "brc: x.brcreplay can't be played on this build: it was recorded with another boot ELF"},
      {"a damaged byte", {}, 6, "brc: x.brcreplay can't be played: "},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    brc_test::bytes copy = base;
    if (!r.edit) copy[copy.size() / 2] ^= 0x40;
    brc_test::write_file(file("x.brcreplay"), copy);
    if (r.edit) {
      ASSERT_NO_FATAL_FAILURE(edit_replay(file("x.brcreplay"), r.edit));
    }
    const outcome o = headless({"--play", "x.brcreplay"});
    EXPECT_EQ(o.code, r.code) << o.err;
    EXPECT_TRUE(has(o.err, r.err)) << o.err;
    EXPECT_FALSE(has(o.err, "played as recorded, every State Hash")) << o.err;
    // A replay refused at start-up ends the program before the boot: no end line.
    EXPECT_EQ(has(o.log, "end fields="), r.code != 6) << o.log;
  }
}

// The program's run as the console's recorder would trace it: the same boot executable, folders and
// cards, every SDK call kept, and each field hashed at its end, the boot being field 0.
brc_test::trace_file trace_of_run(const fs::path& data, const fs::path& elf, const fs::path& saves, uint32_t fields) {
  core_host host;
  core_host_config hc;
  hc.data_dir = data.c_str();
  hc.elf_path = elf.c_str();
  hc.card2_kind = 0;
  hc.save_folder = saves.c_str();
  char msg[512] = "";
  brc_test::trace_file out;
  EXPECT_EQ(core_host_open(&host, hc, msg, sizeof msg), 0) << msg;
  {
    brc_test::trace_recorder rec(&host);
    pad_clear(&host.pads[0]);
    pad_clear(&host.pads[1]);
    EXPECT_EQ(core_host_boot(&host, msg, sizeof msg), 0) << msg;
    rec.end_field();
    for (uint32_t i = 0; i < fields; ++i) {
      EXPECT_EQ(core_host_field(&host, msg, sizeof msg), 0) << msg;
      rec.end_field();
    }
    out = rec.file;
  }
  out.release = BRC_RELEASE_VALUE;
  std::memcpy(out.boot_sha256, host.elf_sha256, sizeof out.boot_sha256);
  host.trace = nullptr;
  host.trace_answer = nullptr;
  core_host_close(&host);
  return out;
}

TEST_F(Program, ATraceOfTheRunAgreesAndItsFirstMismatchIsShown) {
  use_elf(test_elf(TM_READ_PADS));
  fs::create_directories(file("saves"));
  const brc_test::trace_file made = trace_of_run(data(), file("boot.elf"), file("saves"), 6);
  ASSERT_EQ(made.fields.size(), 7u);
  ASSERT_FALSE(made.fields[2].calls.empty()) << "the fields read the pads through the SDK";
  const std::string other = std::string("brc: t.brct is not a trace of this build's disc (") + BRC_RELEASE_ID + ")\n";
  const struct row {
    const char* name;
    std::function<void(brc_test::trace_file&)> edit;
    std::vector<std::string> more;
    int code;
    std::vector<std::string> err;  // in this order
    const char* absent;
  } rows[] = {
      {"as recorded", {}, {}, 0, {"brc: t.brct: 7 fields, 0 with a State Hash other than the PS2's (English text off)\n"}, "differs"},
      {"a limit below the trace's", {}, {"--fields", "3"}, 0, {"brc: t.brct: 4 fields, 0 with "}, "differs"},
      {"field 3's hash", [](brc_test::trace_file& f) { f.fields[3].state_hash ^= 1; }, {}, 0,
       {"brc: t.brct: the State Hash differs from the PS2's from field 3\n", "brc: t.brct: 7 fields, 1 with "}, nullptr},
      {"fields 2 and 5", [](brc_test::trace_file& f) { f.fields[2].state_hash ^= 1, f.fields[5].state_hash ^= 1; }, {}, 0,
       {"differs from the PS2's from field 2\n", "brc: t.brct: 7 fields, 2 with "}, "from field 5"},
      {"the boot's hash, counted silently", [](brc_test::trace_file& f) { f.fields[0].state_hash ^= 1; }, {"--fields", "4"}, 0,
       {"brc: t.brct: 5 fields, 1 with "}, "differs"},
      {"field 2's calls missing", [](brc_test::trace_file& f) { f.fields[2].calls.clear(); }, {}, 1,
       {"brc: t.brct: the State Hash differs from the PS2's from field 2\n",
        "brc: t.brct: call 1: the port called ", "brc: t.brct: 3 fields, 1 with "}, nullptr},
      {"another release", [](brc_test::trace_file& f) { f.release = 3 - BRC_RELEASE_VALUE; }, {}, 1, {other}, "fields, "},
      {"another boot executable", [](brc_test::trace_file& f) { f.boot_sha256[0] ^= 1; }, {}, 1, {other}, "fields, "},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    brc_test::trace_file f = made;
    if (r.edit) r.edit(f);
    brc_test::write_file(file("t.brct"), f.bytes());
    std::vector<std::string> args = {"--trace", "t.brct", "--save-dir", file("saves").string()};
    args.insert(args.end(), r.more.begin(), r.more.end());
    const outcome o = headless(args);
    EXPECT_EQ(o.code, r.code) << o.err;
    std::size_t at = 0;
    for (const std::string& part : r.err) {
      const std::size_t found = o.err.find(part, at);
      EXPECT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << o.err;
      if (found != std::string::npos) at = found + part.size();
    }
    if (r.absent) {
      EXPECT_FALSE(has(o.err, r.absent)) << o.err;
    }
  }
  const outcome missing = headless({"--trace", "none.brct"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_TRUE(has(missing.err, "none.brct")) << missing.err;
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

// Fight replays belong to a windowed run (its setting `replays`); here the run is told to write them.
TEST_F(InProcess, AFightsReplayIsWrittenWhenTheGameLeavesTheFight) {
  // After field k (the host's count k + 1) the job is plan[k]: the fight is current from count 2 to 3.
  use_elf(test_elf(TM_JOB_PLAN, {TITLE, GAME_MAIN, GAME_MAIN, TITLE, SELECT}));
  const fs::path folder = file("fights") / "new";
  ASSERT_NO_FATAL_FAILURE(start({"--record", file("all.brcreplay").string(), "--replay-dir", folder.string(), "--fields", "6"}));
  r_.fight_replays = true;
  const std::string err = brc_test::stderr_of([&] {
    while (run_step(&r_)) {
    }
    EXPECT_EQ(run_end(&r_), 0);
  });
  std::vector<fs::path> written;
  if (fs::is_directory(folder))
    for (const auto& e : fs::directory_iterator(folder)) written.push_back(e.path());
  ASSERT_EQ(written.size(), 1u) << err;
  const std::string name = written[0].filename().string();
  const std::string tail = std::string("-") + BRC_RELEASE_ID + ".brcreplay";
  ASSERT_EQ(name.size(), 15 + tail.size()) << name;
  EXPECT_EQ(name.substr(15), tail);
  for (std::size_t i = 0; i < 15; ++i) EXPECT_TRUE(i == 8 ? name[i] == '-' : std::isdigit(uint8_t(name[i]))) << name;
  EXPECT_TRUE(has(err, "brc: the fight's replay: " + written[0].string() + "\n")) << err;

  // The fight's file holds the run up to the fight's end, with its marks.
  char msg[512] = "";
  replay_data* fight = rp_open(written[0].c_str(), msg, sizeof msg);
  ASSERT_NE(fight, nullptr) << msg;
  EXPECT_EQ(rp_fields(fight), 4u);
  ASSERT_EQ(rp_marks(fight), 2u);
  uint32_t field = 0, kind = 0;
  rp_mark_at(fight, 0, &field, &kind);
  EXPECT_EQ(field, 2u);
  EXPECT_EQ(kind, RP_MARK_FIGHT);
  rp_mark_at(fight, 1, &field, &kind);
  EXPECT_EQ(field, 4u);
  EXPECT_EQ(kind, RP_MARK_END);
  rp_free(fight);
  const outcome played = headless({"--play", written[0].string()});
  EXPECT_EQ(played.code, 0) << played.err;
  EXPECT_TRUE(has(played.err, "4 of its 4 fields played as recorded")) << played.err;
}

TEST_F(InProcess, AFightsReplayThatCannotBeWrittenOnlySaysSo) {
  use_elf(test_elf(TM_JOB_PLAN, {TITLE, GAME_MAIN, TITLE}));
  brc_test::write_file(file("taken"), "a file, not a folder");
  ASSERT_NO_FATAL_FAILURE(start({"--record", file("all.brcreplay").string(), "--replay-dir", file("taken").string(), "--fields", "5"}));
  r_.fight_replays = true;
  const std::string err = brc_test::stderr_of([&] {
    while (run_step(&r_)) {
    }
    EXPECT_EQ(run_end(&r_), 0);
  });
  EXPECT_TRUE(has(err, "brc: could not write the fight's replay: cannot write " + file("taken").string() + "/"))
      << err;
  EXPECT_TRUE(has(err, ".brcreplay.tmp: Not a directory\n")) << err;
  EXPECT_TRUE(has(err, "brc: wrote " + file("all.brcreplay").string() + ": 5 fields from the boot\n")) << err;
}

// An unlock asked for between fields (the settings overlay does so) is written at once in a safe job,
// before the next field's State Hash is taken; playback asks for it at the same point, so the check
// of a field right after it agrees.
TEST_F(InProcess, AnUnlockAskedJustBeforeACheckPlaysBackAsRecorded) {
  constexpr uint32_t kTitleJob = 7;  // a job where unlocks are written at once
  use_elf(test_elf(TM_JOB_PLAN, {kTitleJob}));
  ASSERT_NO_FATAL_FAILURE(start({"--record", file("u.brcreplay").string(), "--fields", "62"}));
  while (r_.host->field < RP_CHECK_INTERVAL) ASSERT_TRUE(run_step(&r_));
  const uint32_t before = unlock_state(r_.host);
  session_unlock(&r_.play, UNLOCK_COLOURS, "the settings");
  ASSERT_NE(unlock_state(r_.host), before) << "written at once";
  while (run_step(&r_)) {
  }
  ASSERT_EQ(run_end(&r_), 0);
  const outcome played = headless({"--play", "u.brcreplay"});
  EXPECT_EQ(played.code, 0) << played.err;
  EXPECT_FALSE(has(played.err, "doesn't play as recorded")) << played.err;
  EXPECT_TRUE(has(played.err, "62 of its 62 fields played as recorded")) << played.err;
}

}  // namespace

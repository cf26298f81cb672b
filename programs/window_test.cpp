// The program in a window of a private X server, as a desktop user starts it: the window found by its
// title, the frame tag read back from the screen while the game runs, and a clean exit when the
// system asks the program to quit.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/core_module/test_module.h"
#include "testing/disc_kit.h"
#include "testing/program_kit.h"
#include "testing/stored_png.h"
#include "testing/xvfb.h"

// Last: Xlib's macros (None, Bool, Status ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The top-level window with this exact name, or 0.
Window find_window(Display* x, Window under, const char* name) {
  char* have = nullptr;
  if (XFetchName(x, under, &have) && have) {
    const bool same = std::strcmp(have, name) == 0;
    XFree(have);
    if (same) return under;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = find_window(x, children[i], name);
  if (children) XFree(children);
  return found;
}

// The frame tag at the window's top left: box 0 white, 16 bits from the highest, box 17 black; -1
// when the boxes are not there.
int read_tag(Display* x, Window w) {
  XImage* img = XGetImage(x, w, 0, 0, 18 * 16, 16, AllPlanes, ZPixmap);
  if (!img) return -1;
  auto white = [&](int box) { return (XGetPixel(img, box * 16 + 8, 8) & 0xFFFFFF) == 0xFFFFFF; };
  auto black = [&](int box) { return (XGetPixel(img, box * 16 + 8, 8) & 0xFFFFFF) == 0; };
  int tag = -1;
  if (white(0) && black(17)) {
    tag = 0;
    for (int box = 1; box <= 16; ++box) {
      if (!white(box) && !black(box)) {
        tag = -1;
        break;
      }
      tag = tag << 1 | (white(box) ? 1 : 0);
    }
  }
  XDestroyImage(img);
  return tag;
}

// Starts the program on the X server with HOME in `dir`, its output in dir's out.txt and err.txt: its
// process id, or -1.
pid_t spawn_program(const brc_test::xvfb_server& server, const fs::path& dir, std::vector<std::string> args) {
  const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
  const std::string home = "HOME=" + dir.string(), display = "DISPLAY=" + server.display();
  std::vector<std::string> env_text = {home, display};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0) env_text.push_back(*e);
  std::vector<char*> envp;
  for (std::string& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  args.insert(args.begin(), BRC_TEST_PROGRAM);
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  return spawned == 0 ? pid : -1;
}

}  // namespace

// Defined beside the headless tests: the test executable with a drawing job and the extracted files.
void window_fixture(const fs::path& dir, fs::path* data, fs::path* elf);

TEST(ProgramWindow, ShowsTitledTaggedFramesAndQuitsCleanly) {
  brc_test::temp_dir tmp;
  fs::path data, elf;
  ASSERT_NO_FATAL_FAILURE(window_fixture(tmp.path(), &data, &elf));
  brc_test::xvfb_server server;

  const std::string err = (tmp.path() / "err.txt").string();
  const pid_t pid = spawn_program(server, tmp.path(),
                                  {"--data-dir", data.string(), "--elf", elf.string(), "--windowed", "--frame-tag",
                                   "--log", (tmp.path() / "core.log").string()});
  ASSERT_GT(pid, 0);

  Display* x = XOpenDisplay(server.display().c_str());
  ASSERT_NE(x, nullptr);
  Window w = 0;
  std::vector<int> tags;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline && tags.size() < 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!w) w = find_window(x, DefaultRootWindow(x), "Bramble Circuit");
    if (!w) continue;
    const int tag = read_tag(x, w);
    if (tag > 0 && (tags.empty() || tag > tags.back())) tags.push_back(tag);
  }
  XCloseDisplay(x);
  kill(pid, SIGINT);  // SDL turns it into the quit event
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const std::string errors = brc_test::read_text(err);
  EXPECT_NE(w, 0u) << "a window titled Bramble Circuit\n" << errors;
  EXPECT_EQ(tags.size(), 2u) << "two presented fields, tagged with growing field numbers\n" << errors;
  ASSERT_TRUE(WIFEXITED(status)) << errors;
  EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
  EXPECT_NE(errors.find("brc: windowed, fit scaling, present vsync; settings in "), std::string::npos) << errors;
  EXPECT_NE(errors.find(" started a field or more late"), std::string::npos) << errors;
  EXPECT_NE(brc_test::read_text(tmp.path() / "core.log").find("end fields="), std::string::npos);
}

namespace {

struct windowed_run {
  int code = -1;
  std::string err;
};

// Runs the program on the X server until it exits by itself (at most a minute), with HOME in `dir`.
windowed_run run_windowed(const brc_test::xvfb_server& server, const fs::path& dir, std::vector<std::string> args) {
  windowed_run run;
  const pid_t pid = spawn_program(server, dir, std::move(args));
  if (pid <= 0) return run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = brc_test::read_text(dir / "err.txt");
  return run;
}

std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> names;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// In a window every fight is written as a replay (the setting replays is on by default); playing one
// runs fast to its first fight unless --from start asks to see everything.
TEST(ProgramWindow, FightReplaysAndPlayingFastToTheFirstFight) {
  using namespace brc_test::program;
  brc_test::temp_dir tmp;
  const fs::path data = tmp.path() / "data", elf = tmp.path() / "boot.elf", fights = tmp.path() / "fights";
  ASSERT_NO_FATAL_FAILURE(make_extracted(data));
  // After field k (the host's count k + 1) the job is plan[k]: the fight runs from count 4 to 5.
  brc_test::write_file(elf, test_elf(TM_JOB_PLAN, {TITLE, TITLE, TITLE, GAME_MAIN, GAME_MAIN, TITLE}));
  brc_test::xvfb_server server;
  const std::vector<std::string> common = {"--data-dir", data.string(), "--elf", elf.string(), "--windowed",
                                           "--audio", "off", "--no-log"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), common.begin(), common.end());
    return more;
  };
  const std::string recorded = (tmp.path() / "all.brcreplay").string();

  const windowed_run rec = run_windowed(server, tmp.path(),
                                        with({"--fields", "8", "--replay-dir", fights.string(), "--record", recorded}));
  ASSERT_EQ(rec.code, 0) << rec.err;
  const std::vector<std::string> written = files_in(fights);
  ASSERT_EQ(written.size(), 1u) << rec.err;
  EXPECT_NE(rec.err.find("brc: the fight's replay: " + (fights / written[0]).string() + "\n"), std::string::npos)
      << rec.err;

  const windowed_run fast = run_windowed(server, tmp.path(), with({"--play", recorded}));
  EXPECT_EQ(fast.code, 0) << fast.err;
  EXPECT_NE(fast.err.find("brc: playing " + recorded + ": 8 fields, fast to its first fight\n"), std::string::npos)
      << fast.err;
  EXPECT_NE(fast.err.find("8 of its 8 fields played as recorded, every State Hash checked agrees"), std::string::npos)
      << fast.err;
  EXPECT_EQ(files_in(fights), written) << "playing writes no fight replay";

  const windowed_run shown = run_windowed(server, tmp.path(), with({"--play", recorded, "--from", "start"}));
  EXPECT_EQ(shown.code, 0) << shown.err;
  EXPECT_NE(shown.err.find("brc: playing " + recorded + ": 8 fields\n"), std::string::npos) << shown.err;
}

namespace {

// Waits up to a minute for the condition.
template <class F>
bool wait_for(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline && !done()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return done();
}

// Asks the program to quit as the system does; its exit code, or -1.
int ask_to_quit(pid_t pid) {
  kill(pid, SIGTERM);  // SDL turns it into the quit event
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// With nothing extracted the window shows the first-run screen's intro.
TEST(ProgramWindow, FirstRunShowsTheIntroAndQuitsOnTerm) {
  brc_test::temp_dir tmp;
  fs::create_directories(tmp.file("data"));
  fs::create_directories(tmp.file("dumps"));
  brc_test::xvfb_server server;
  const pid_t pid = spawn_program(
      server, tmp.path(), {"--data-dir", tmp.file("data").string(), "--windowed", "--dump-dir", tmp.file("dumps").string()});
  ASSERT_GT(pid, 0);
  const fs::path intro = tmp.file("dumps") / "first-run-0.png";
  auto dumped = [&] { return fs::exists(intro) && brc_test::read_stored_png(intro).w == 640; };
  const bool shown = wait_for(dumped);
  const int code = ask_to_quit(pid);
  const std::string errors = brc_test::read_text(tmp.file("err.txt"));
  EXPECT_TRUE(shown) << "the intro page was dumped\n" << errors;
  EXPECT_EQ(code, 0) << errors;
}

// The first start stores the confirm button; --settings opens the panel, which pauses the game, and
// a quit while it is open ends the run normally.
TEST(ProgramWindow, SettingsOpenAtStartAndTheFirstConfirmIsStored) {
  brc_test::temp_dir tmp;
  fs::path data, elf;
  ASSERT_NO_FATAL_FAILURE(window_fixture(tmp.path(), &data, &elf));
  brc_test::xvfb_server server;
  const pid_t pid =
      spawn_program(server, tmp.path(), {"--data-dir", data.string(), "--elf", elf.string(), "--windowed", "--settings"});
  ASSERT_GT(pid, 0);
  const fs::path err = tmp.file("err.txt");
  const bool opened =
      wait_for([&] { return fs::exists(err) && brc_test::read_text(err).find("brc: settings\n") != std::string::npos; });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int code = ask_to_quit(pid);
  const std::string errors = brc_test::read_text(err);
  EXPECT_TRUE(opened) << errors;
  EXPECT_EQ(code, 0) << errors;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const fs::path data_home = xdg && *xdg ? fs::path(xdg) : tmp.path() / ".local/share";
  const std::string cfg = brc_test::read_text(data_home / "brc-circuit" / "brc.cfg");
  EXPECT_NE(cfg.find("confirm"), std::string::npos) << cfg;
}

}  // namespace

// The program on a machine where nothing is extracted yet: offscreen it has nothing to show and says
// so; in a window it opens the first-run screen and quits cleanly when the system asks it to.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "testing/disc_fixture.h"
#include "testing/stored_png.h"
#include "testing/xvfb.h"

#include <fcntl.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ran {
  int code;
  std::string err;
};

ran run_offscreen(const brc_test::temp_dir& tmp, const std::vector<std::string>& args) {
  std::string cmd = "cd " + brc_test::quote(tmp.path()) + " && HOME=" + brc_test::quote(tmp.path()) + " " +
                    brc_test::quote(BRC_TEST_PROGRAM);
  for (const std::string& a : args) cmd += " " + brc_test::quote(a);
  cmd += " 2>" + brc_test::quote(tmp.file("err.txt"));
  const int code = brc_test::run(cmd).code;
  return {code, brc_test::read_text(tmp.file("err.txt"))};
}

TEST(ProgramFirstRun, OffscreenWithoutAnImageExitsSeven) {
  brc_test::temp_dir tmp;
  fs::create_directories(tmp.file("data"));
  const ran r = run_offscreen(tmp, {"--data-dir", tmp.file("data").string(), "--offscreen"});
  EXPECT_EQ(r.code, 7) << r.err;
  EXPECT_NE(r.err.find("brc: first run: no disc image to extract\n"), std::string::npos) << r.err;
}

TEST(ProgramFirstRun, OffscreenRefusalIsDumped) {
  brc_test::temp_dir tmp;
  fs::create_directories(tmp.file("data"));
  fs::create_directories(tmp.file("dumps"));
  brc_test::write_file(tmp.file("notes.txt"), "not a disc\n");
  const ran r = run_offscreen(tmp, {"--data-dir", tmp.file("data").string(), "--offscreen", "--dump-dir",
                                    tmp.file("dumps").string(), "--first-run", tmp.file("notes.txt").string()});
  EXPECT_EQ(r.code, 7) << r.err;
  EXPECT_NE(r.err.find("brc: " + tmp.file("notes.txt").string() + " is not a disc this port supports"),
            std::string::npos)
      << r.err;
  for (const char* dump : {"first-run-0.png", "first-run-1.png"}) {
    const brc_test::stored_png png = brc_test::read_stored_png(tmp.file("dumps") / dump);
    EXPECT_EQ(png.w, 640u) << dump;
    EXPECT_EQ(png.h, 448u) << dump;
  }
}

// Starts the program in a window of the server, standard error into `err`.
pid_t spawn_windowed(const brc_test::xvfb_server& server, const brc_test::temp_dir& tmp, std::vector<std::string> args,
                     const std::string& err) {
  const std::string home = "HOME=" + tmp.path().string(), display = "DISPLAY=" + server.display();
  std::vector<std::string> env_text = {home, display};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0 &&
        std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0)
      env_text.push_back(*e);
  std::vector<char*> envp;
  for (std::string& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  args.insert(args.begin(), BRC_TEST_PROGRAM);
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Waits up to a minute for the condition.
template <class F>
bool wait_for(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline && !done()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return done();
}

int stop(pid_t pid) {
  kill(pid, SIGTERM);  // SDL turns it into the quit event
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(ProgramFirstRun, WindowShowsTheIntroAndQuitsOnTerm) {
  brc_test::temp_dir tmp;
  fs::create_directories(tmp.file("data"));
  fs::create_directories(tmp.file("dumps"));
  brc_test::xvfb_server server;
  const std::string err = tmp.file("err.txt").string();
  const pid_t pid = spawn_windowed(server, tmp,
                                   {"--data-dir", tmp.file("data").string(), "--windowed", "--dump-dir",
                                    tmp.file("dumps").string()},
                                   err);
  ASSERT_GT(pid, 0);
  const fs::path intro = tmp.file("dumps") / "first-run-0.png";
  auto dumped = [&] { return fs::exists(intro) && brc_test::read_stored_png(intro).w == 640; };
  const bool shown = wait_for(dumped);
  const int code = stop(pid);
  const std::string errors = brc_test::read_text(err);
  EXPECT_TRUE(shown) << "the intro page was dumped\n" << errors;
  EXPECT_EQ(code, 0) << errors;
}

}  // namespace

// Defined beside the headless tests: the test executable with a drawing job and the extracted files.
void window_fixture(const fs::path& dir, fs::path* data, fs::path* elf);

namespace {

// The first start stores the confirm button; --settings opens the panel, which pauses the game, and
// a quit while it is open ends the run normally.
TEST(ProgramSettings, OpensAtStartAndStoresTheFirstConfirm) {
  brc_test::temp_dir tmp;
  fs::path data, elf;
  ASSERT_NO_FATAL_FAILURE(window_fixture(tmp.path(), &data, &elf));
  brc_test::xvfb_server server;
  const std::string err = tmp.file("err.txt").string();
  const pid_t pid =
      spawn_windowed(server, tmp, {"--data-dir", data.string(), "--elf", elf.string(), "--windowed", "--settings"}, err);
  ASSERT_GT(pid, 0);
  const bool opened = wait_for([&] { return brc_test::read_text(err).find("brc: settings\n") != std::string::npos; });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int code = stop(pid);
  const std::string errors = brc_test::read_text(err);
  EXPECT_TRUE(opened) << errors;
  EXPECT_EQ(code, 0) << errors;
  const std::string cfg = brc_test::read_text(tmp.path() / ".local/share/brc-circuit/brc.cfg");
  EXPECT_NE(cfg.find("confirm"), std::string::npos) << cfg;
}

}  // namespace

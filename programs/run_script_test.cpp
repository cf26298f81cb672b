// scripts/run.sh as a player meets it on a machine without a display and with nothing extracted: the
// options reach the program unchanged, and the first line of advice says what to do next, naming the
// command the player ran. BRC_RUN_PROGRAM points the script at brc-test-core (the program's main over
// the test Core module), so the test runs the script itself without its set-up and build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/disc_kit.h"

namespace {

namespace fs = std::filesystem;

struct script_run {
  int code;
  std::vector<std::string> lines;  // the standard error's lines
};

// Runs `bash scripts/run.sh args` from the source folder, without DISPLAY or WAYLAND_DISPLAY, its data,
// settings and home in tmp; env is put before the command (NAME=value words).
script_run run_script(const brc_test::temp_dir& tmp, const std::string& env, const std::vector<std::string>& args) {
  const std::string home = tmp.path().string();
  std::string cmd = "cd " + brc_test::quote(BRC_SOURCE_DIR) + " && env -u DISPLAY -u WAYLAND_DISPLAY HOME=" +
                    brc_test::quote(home) + " XDG_DATA_HOME=" + brc_test::quote(home + "/data") +
                    " XDG_CONFIG_HOME=" + brc_test::quote(home + "/config") +
                    " BRC_RUN_PROGRAM=" + brc_test::quote(BRC_TEST_PROGRAM) + " " + env + " bash scripts/run.sh";
  for (const std::string& a : args) cmd += " " + brc_test::quote(a);
  cmd += " </dev/null >/dev/null 2>" + brc_test::quote(tmp.file("err.txt"));
  script_run r{brc_test::run(cmd).code, {}};
  const std::string err = brc_test::read_text(tmp.file("err.txt"));
  std::size_t at = 0;
  while (at < err.size()) {
    const std::size_t end = err.find('\n', at);
    r.lines.push_back(err.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? err.size() : end + 1;
  }
  return r;
}

// The first line that tells the user something: what the renderer started with is not advice.
std::string first_advice(const script_run& r) {
  for (const std::string& line : r.lines)
    if (line.rfind("brc: rendering with ", 0) != 0) return line;
  return "";
}

bool starts_with(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

TEST(RunScript, AdviceWithoutADisplayOrADisc) {
  brc_test::temp_dir tmp;
  const std::string data = tmp.path().string() + "/data/brc-circuit/";
  // An image whose path has a space and a quote: the script hands its arguments on word for word.
  const std::string odd = tmp.file("my 'disc' copy.iso").string();
  brc_test::write_file(odd, "not a disc\n");
  struct row {
    const char* what;
    std::string env;
    std::vector<std::string> args;
    int code;
    std::string head;  // the first advice line begins with this...
    std::string part;  // ...and holds this
  };
  const std::vector<row> rows = {
      {"a window without a display", "", {}, 1, "brc: no display to open a window on (SDL: ",
       "), or add --offscreen or --no-render to run without a window"},
      {"offscreen with no image", "", {"--offscreen"}, 7,
       "brc: first run: no disc image to extract; give one with bash scripts/run.sh --first-run <image>, or put "
       "it in " + data + "disc/",
       ""},
      {"the JP command is named as given", "BRC_VERSION=JP", {"--offscreen"}, 7,
       "brc: first run: no disc image to extract; give one with BRC_VERSION=JP bash scripts/run.sh --first-run "
       "<image>",
       ""},
      {"no rendering and nothing extracted", "", {"--no-render"}, 1, "brc: no extracted ",
       "; extract them from your disc first: bash scripts/run.sh --first-run <your " },
      {"an image the port cannot read", "", {"--offscreen", "--first-run", odd}, 7, "brc: " + odd + " is not a",
       ""},
      {"an option without its value", "", {"--gpu"}, 64, "brc: --gpu needs a value", ""},
      {"a release that does not exist", "BRC_VERSION=XX", {"--offscreen"}, 1,
       "run: BRC_VERSION is KR or JP, not XX", ""},
  };
  for (const row& c : rows) {
    const script_run r = run_script(tmp, c.env, c.args);
    const std::string advice = first_advice(r);
    EXPECT_EQ(r.code, c.code) << c.what << ": " << advice;
    EXPECT_TRUE(starts_with(advice, c.head)) << c.what << ": " << advice;
    EXPECT_NE(advice.find(c.part), std::string::npos) << c.what << ": " << advice;
    // SDL's messages while it looks for a video driver are not the run's errors.
    for (const std::string& line : r.lines) EXPECT_FALSE(starts_with(line, "brc: SDL:")) << c.what << ": " << line;
  }
}

// --verbose shows what SDL said while it looked for a video driver; the advice stays the same.
TEST(RunScript, VerboseShowsTheLibrariesMessages) {
  brc_test::temp_dir tmp;
  const script_run r = run_script(tmp, "", {"--offscreen", "--verbose"});
  EXPECT_EQ(r.code, 7);
  int sdl = 0;
  for (const std::string& line : r.lines) sdl += starts_with(line, "brc: SDL: ") ? 1 : 0;
  EXPECT_GE(sdl, 1);
  EXPECT_EQ(r.lines.back().rfind("brc: first run: no disc image to extract; give one with bash scripts/run.sh", 0),
            0u)
      << r.lines.back();
}

}  // namespace

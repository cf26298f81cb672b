// The program offscreen on a machine where nothing is extracted yet: it has nothing to show and says
// so, or refuses the image it was given, dumping the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/disc_kit.h"
#include "testing/stored_png.h"

namespace {

namespace fs = std::filesystem;

struct ran {
  int code;
  std::string err;
};

// Runs the program from inside tmp with HOME pointed at tmp as well, so a first run finds no
// earlier settings or extraction; each word is quoted for the shell, and standard error goes to
// err.txt, read back once the command returns.
ran run_offscreen(const brc_test::temp_dir& tmp, const std::vector<std::string>& args) {
  std::string cmd = "cd " + brc_test::quote(tmp.path()) + " && HOME=" + brc_test::quote(tmp.path()) + " " +
                    brc_test::quote(BRC_TEST_PROGRAM);
  for (const std::string& a : args) cmd += " " + brc_test::quote(a);
  // Only standard error is captured; standard output stays with the test's own.
  cmd += " 2>" + brc_test::quote(tmp.file("err.txt"));
  const int code = brc_test::run(cmd).code;
  return {code, brc_test::read_text(tmp.file("err.txt"))};
}

// An empty data folder and no --first-run image leave nothing to extract, so the program must stop
// with code 7 and name both ways to supply an image.
TEST(ProgramFirstRun, OffscreenWithoutAnImageExitsSeven) {
  brc_test::temp_dir tmp;
  fs::create_directories(tmp.file("data"));
  const ran r = run_offscreen(tmp, {"--data-dir", tmp.file("data").string(), "--offscreen"});
  EXPECT_EQ(r.code, 7) << r.err;
  EXPECT_NE(r.err.find("brc: first run: no disc image to extract; give one with " BRC_PROGRAM " --first-run <image>, or put it "
                       "in " + tmp.file("data").string() + "/disc/\n"),
            std::string::npos)
      << r.err;
}

// A plain text file given as the image is refused with code 7, and --dump-dir must still receive
// the pages shown.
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
  // Both first-run pages, numbered 0 and 1, are read back from the dump folder and each must be
  // 640 by 448.
  for (const char* dump : {"first-run-0.png", "first-run-1.png"}) {
    const brc_test::stored_png png = brc_test::read_stored_png(tmp.file("dumps") / dump);
    EXPECT_EQ(png.w, 640u) << dump;
    EXPECT_EQ(png.h, 448u) << dump;
  }
}

}  // namespace

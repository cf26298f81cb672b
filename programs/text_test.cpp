// The English text and the button prompts in runs of the program over the test Core module: which
// failures to open the text stop a run, what a run over a disc without the game's pictures says, and
// F2 switching the English and the draw layer's hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/app/run.h"
#include "host/app/run_text.h"
#include "host/gs/dl_stream.h"
#include "host/overlay/draw_text.h"
#include "testing/capture.h"
#include "testing/core_module/test_module.h"
#include "testing/disc_kit.h"
#include "testing/pin_libraries.h"
#include "testing/program_kit.h"

namespace {

namespace fs = std::filesystem;
using namespace brc_test::program;

// The text folder the build puts beside the program.
fs::path shipped_text() { return fs::path(BRC_TEST_PROGRAM).parent_path() / "text"; }

class ProgramText : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_.file("home"));
    ASSERT_NO_FATAL_FAILURE(make_extracted(tmp_.file("data")));
    brc_test::write_file(tmp_.file("boot.elf"), test_elf(TM_COUNT));
  }
  // A text folder of our own: `main` as en/main.lang, and the shipped faces unless `fonts` is false.
  std::string text_dir(const char* name, const std::string& main, bool fonts = true) {
    const fs::path dir = tmp_.file(name);
    fs::create_directories(dir / "en");
    brc_test::write_file(dir / "en" / "main.lang", main);
    if (fonts) fs::copy(shipped_text() / "fonts", dir / "fonts");
    return dir.string();
  }
  struct outcome {
    int code;
    std::string err;
  };
  outcome run(const std::vector<std::string>& more, const char* render = "--offscreen") {
    std::string cmd = "cd " + brc_test::quote(tmp_.path()) + " && HOME=" + brc_test::quote(tmp_.file("home")) + " " +
                      brc_test::quote(BRC_TEST_PROGRAM) + " --data-dir " + brc_test::quote(tmp_.file("data")) +
                      " --elf " + brc_test::quote(tmp_.file("boot.elf")) + " " + render + " --fields 3 --no-log";
    for (const std::string& a : more) cmd += " " + brc_test::quote(a);
    cmd += " 2>err.txt";
    outcome o{brc_test::run(cmd).code, ""};
    o.err = brc_test::read_text(tmp_.file("err.txt"));
    return o;
  }
  brc_test::temp_dir tmp_;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ProgramText, ATextThatDoesNotOpenStopsTheRunOnlyWhenAskedFor) {
  const std::string good = text_dir("good", "brc-lang 1\nlang en\n");
  const std::string no_lang = text_dir("nolang", "brc-lang 1\n");
  const std::string no_fonts = text_dir("nofonts", "brc-lang 1\nlang en\n", false);
  const std::string missing = tmp_.file("missing").string();
  const std::string opened = "brc: English text for 0 pictures\n";
  struct row {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const std::vector<row> rows = {
      {{"--text-dir", missing}, 1, "brc: the English text: cannot read " + missing + "/en/main.lang: No such file or directory\n"},
      {{"--text", "off", "--text-dir", no_lang}, 1, "brc: the English text: " + no_lang + "/en/main.lang: no `lang` statement\n"},
      {{"--text", "en", "--text-dir", no_fonts}, 1, "brc: the English text: cannot read the font " + no_fonts + "/fonts/DejaVuSerif.ttf\n"},
      {{"--text", "en", "--text-dir", good}, 0, opened},
      {{"--text", "en"}, 0, opened},  // the folder beside the program
      {{}, 0, opened},
  };
  for (const row& r : rows) {
    const outcome o = run(r.args);
    std::string joined;
    for (const std::string& a : r.args) joined += a + " ";
    EXPECT_EQ(o.code, r.code) << joined << "\n" << o.err;
    EXPECT_TRUE(has(o.err, r.err)) << joined << "\n" << o.err;
    // No disc pictures: the prompts keep the game's symbols and the run goes on.
    if (r.code == 0) {
      EXPECT_TRUE(has(o.err, "brc: button prompts: the HUD font isn't on this disc\n")) << o.err;
    }
  }
  // Without a GS emulation nothing of the text is opened, so a missing folder does not matter.
  const outcome headless = run({"--text-dir", missing}, "--no-render");
  EXPECT_EQ(headless.code, 0) << headless.err;
  EXPECT_FALSE(has(headless.err, "English text")) << headless.err;
}

TEST(RunTextFolder, GivenBesideTheProgramOrHere) {
  char buf[64];
  EXPECT_STREQ(run_text_folder("my/text", "/opt/brc/", buf, sizeof buf), "my/text");
  EXPECT_STREQ(run_text_folder(nullptr, "/opt/brc/", buf, sizeof buf), "/opt/brc/text");
  EXPECT_STREQ(run_text_folder(nullptr, nullptr, buf, sizeof buf), "text");
  EXPECT_STREQ(run_text_folder(nullptr, std::string(70, 'a').c_str(), buf, sizeof buf), "") << "does not fit";
}

// F2 in-process: the English flag flips, the hook comes and goes with it (no prompts on this disc),
// and each switch says which text shows.
TEST_F(ProgramText, F2SwitchesTheEnglishAndTheHook) {
  const std::string dir = text_dir("good", "brc-lang 1\nlang en\n");
  std::vector<std::string> args = {"brc",       "--data-dir", tmp_.file("data").string(), "--elf",
                                   tmp_.file("boot.elf").string(), "--offscreen", "--no-log", "--fields", "2",
                                   "--text-dir", dir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto* r = new run_state;
  std::string started = brc_test::stderr_of([&] { ASSERT_EQ(run_start(r, int(args.size()), argv.data()), CLI_RUN); });
  brc_test::pin_loaded_libraries();
  ASSERT_NE(r->text, nullptr) << started;
  ASSERT_NE(r->text->text, nullptr) << started;
  EXPECT_EQ(r->text->prompts, nullptr);
  EXPECT_FALSE(run_text_english(r));
  EXPECT_EQ(r->stream->subst, nullptr) << "neither prompts nor English: no hook";
  EXPECT_EQ(brc_test::stderr_of([&] { run_text_toggle(r); }), "brc: English text\n");
  EXPECT_TRUE(run_text_english(r));
  EXPECT_EQ(r->stream->subst, &subst_both);
  EXPECT_EQ(r->stream->subst_user, r->text);
  EXPECT_EQ(brc_test::stderr_of([&] { run_text_toggle(r); }), "brc: original text\n");
  EXPECT_EQ(r->stream->subst, nullptr);
  while (run_step(r)) {
  }
  EXPECT_EQ(run_end(r), 0);
  EXPECT_EQ(r->text, nullptr);
  delete r;
}

}  // namespace

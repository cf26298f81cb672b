// The first-run flow without a window: an image given on the command line is checked and extracted,
// or refused with its page dumped; damaged files are repaired from the image they came from.
#include "host/overlay/first_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/overlay/first_run_kit.h"
#include "host/overlay/first_run_page.h"
#include "testing/capture.h"
#include "testing/stored_png.h"

namespace first_run_test {

namespace fs = std::filesystem;
using brc_test::first_run_world;

// The rows of a page that hold its heading and nothing else.
constexpr uint32_t kHeadingTop = 104, kHeadingBottom = 150;

// Draws a page whose only set field is the title, then keeps the heading rows as RGB. It drops the
// fourth byte of each 4-byte pixel, so the result lines up byte for byte with heading_dumped's
// rows of a PNG dump.
std::vector<uint8_t> heading_drawn(const char* title) {
  char msg[256] = "";
  tl_fonts* fonts = tl_fonts_load(BRC_TEST_FONTS, msg, sizeof msg);
  EXPECT_NE(fonts, nullptr) << msg;
  std::vector<uint8_t> page(FR_PAGE_BYTES);
  fr_page p;
  p.title = title;
  fr_draw(fonts, &p, page.data());
  tl_fonts_free(fonts);
  std::vector<uint8_t> rgb;
  for (uint32_t y = kHeadingTop; y < kHeadingBottom; ++y)
    for (uint32_t x = 0; x < FR_PAGE_W; ++x)
      for (int c = 0; c < 3; ++c) rgb.push_back(page[(y * FR_PAGE_W + x) * 4 + c]);
  return rgb;
}

// A dump of another width fails the EXPECT and returns an empty vector, so the comparison that
// follows fails instead of reading rows of the wrong length.
std::vector<uint8_t> heading_dumped(const fs::path& png) {
  const brc_test::stored_png p = brc_test::read_stored_png(png);
  EXPECT_EQ(p.w, FR_PAGE_W) << png;
  std::vector<uint8_t> rgb;
  if (p.w != FR_PAGE_W) return rgb;
  // p.at(0, y) is the start of row y, and each row adds FR_PAGE_W pixels of three bytes, the same
  // layout heading_drawn builds.
  for (uint32_t y = kHeadingTop; y < kHeadingBottom; ++y) rgb.insert(rgb.end(), p.at(0, y), p.at(0, y) + FR_PAGE_W * 3);
  return rgb;
}

// Counts dumps numbered consecutively from first-run-0.png and stops at the first missing number,
// so the count is also one past the index of the last page dumped.
int dumps_in(const fs::path& dir) {
  int n = 0;
  while (fs::exists(dir / ("first-run-" + std::to_string(n) + ".png"))) ++n;
  return n;
}

fs::path dump(const fs::path& dir, int n) { return dir / ("first-run-" + std::to_string(n) + ".png"); }

// Builds the fr_setup for a run without a window: page images go to a fresh dumps folder and notes
// go to a capture. setup holds char pointers into data, image and dump_dir, so those strings must
// stay unchanged while run is called.
struct offscreen {
  first_run_world& world;
  brc_test::captured_notes notes;
  fs::path dumps;
  fr_setup setup;
  std::string data, image, dump_dir;

  explicit offscreen(first_run_world& w, const fs::path& image_path = {}) : world(w) {
    dumps = w.dir() / "dumps";
    fs::create_directories(dumps);
    data = w.data().string();
    image = image_path.string();
    dump_dir = dumps.string();
    setup.data_dir = data.c_str();
    setup.fonts_dir = BRC_TEST_FONTS;
    // An empty path gives nullptr, which is the run without an image on the command line.
    setup.image = image.empty() ? nullptr : image.c_str();
    setup.dump_dir = dump_dir.c_str();
    setup.env = w.env();
    setup.notes = notes.sink();
  }
  int run() { return fr_run(&setup); }
};

// With no image given and none in the data folder's disc folder, the run stops before drawing
// anything, so not even the intro is dumped.
TEST(FirstRunOffscreen, WithoutAnImageThereIsNothingToDo) {
  first_run_world world;
  offscreen o(world);
  EXPECT_EQ(o.run(), FR_NO_IMAGE);
  EXPECT_EQ(o.notes.text(), "brc: first run: no disc image to extract; give one with " BRC_PROGRAM
                            " --first-run <image>, or put it in " + o.data + "/disc/\n");
  EXPECT_EQ(dumps_in(o.dumps), 0);
}

TEST(FirstRunOffscreen, ExtractsThisReleasesImage) {
  first_run_world world;
  offscreen o(world, world.ts_iso());
  EXPECT_EQ(o.run(), FR_GO_ON);
  // An empty sibling means the run does not hand over to the other build.
  EXPECT_STREQ(o.setup.sibling, "");
  EXPECT_TRUE(fr_extracted(o.data.c_str(), world.ts()));
  EXPECT_NE(o.notes.text().find("brc: first run: " + o.image + " is Test Circuit (TS) (TEST-000.01)\n"),
            std::string::npos)
      << o.notes.text();
  const int n = dumps_in(o.dumps);
  // Pages between the second and the last may repeat the extraction's progress, so only the first
  // two and the last are checked by name.
  ASSERT_GE(n, 3) << "the intro, the extraction, READY";
  EXPECT_EQ(heading_dumped(dump(o.dumps, 0)), heading_drawn("FIRST RUN"));
  EXPECT_EQ(heading_dumped(dump(o.dumps, 1)), heading_drawn("EXTRACTING"));
  EXPECT_EQ(heading_dumped(dump(o.dumps, n - 1)), heading_drawn("READY"));
}

TEST(FirstRunOffscreen, RefusesWhatIsNotADiscImage) {
  first_run_world world;
  const fs::path notes = world.dir() / "notes.txt";
  brc_test::write_file(notes, "not a disc at all\n");
  offscreen o(world, notes);
  EXPECT_EQ(o.run(), FR_NO_IMAGE);
  EXPECT_NE(o.notes.text().find("brc: " + notes.string() + " is not a disc this port supports: "),
            std::string::npos)
      << o.notes.text();
  // There are exactly two pages: the refusal follows the intro, and the missing manifest shows
  // that nothing was extracted.
  ASSERT_EQ(dumps_in(o.dumps), 2) << "the intro and the refusal";
  EXPECT_EQ(heading_dumped(dump(o.dumps, 1)), heading_drawn("THIS IMAGE CAN'T BE USED"));
  EXPECT_FALSE(fs::exists(world.data() / "assets" / "ts" / "manifest.txt"));
}

// Each case gives this TS build the TJ image. With the other build beside it and no earlier
// hand-over, the run extracts for it and returns FR_HAND_OVER. Otherwise it refuses and names how
// to start the TJ build: "brc-tj" by default, or the value of BRC_COMMAND_TJ followed by "
// --first-run <image>" when that variable is set. BRC_HANDED_OVER set to "1" makes the run refuse
// even with the sibling present.
TEST(FirstRunOffscreen, TheOtherReleaseIsExtractedForItsSibling) {
  const struct {
    const char* what;
    bool sibling, handed_over;
    const char* command;  // BRC_COMMAND_TJ, as the run script sets it
    int want;
    const char* build;    // how the refusal names the other build
  } cases[] = {{"sibling present", true, false, nullptr, FR_HAND_OVER, ""},
               {"no sibling", false, false, nullptr, FR_NO_IMAGE, "brc-tj"},
               {"no sibling, started by the run script", false, false, "BRC_VERSION=TJ bash scripts/run.sh",
                FR_NO_IMAGE, "BRC_VERSION=TJ bash scripts/run.sh --first-run <image>"},
               {"already handed over", true, true, nullptr, FR_NO_IMAGE, "brc-tj"}};
  for (const auto& c : cases) {
    first_run_world world;
    if (c.sibling) world.add_sibling();
    brc_test::scoped_env handed("BRC_HANDED_OVER", c.handed_over ? "1" : nullptr);
    brc_test::scoped_env command("BRC_COMMAND_TJ", c.command);
    offscreen o(world, world.tj_iso());
    EXPECT_EQ(o.run(), c.want) << c.what;
    // The TJ files are extracted only in the hand-over case.
    EXPECT_EQ(fr_extracted(o.data.c_str(), world.tj()), c.want == FR_HAND_OVER) << c.what;
    if (c.want == FR_HAND_OVER) {
      // The sibling's path comes back to the caller through setup.sibling.
      EXPECT_EQ(std::string(o.setup.sibling), world.sibling());
      EXPECT_EQ(heading_dumped(dump(o.dumps, dumps_in(o.dumps) - 1)), heading_drawn("READY"));
    } else {
      EXPECT_STREQ(o.setup.sibling, "");
      const std::string refusal =
          "is Test Circuit (TJ) (TEST-000.02), which the port supports, but this copy of it is the build for Test "
          "Circuit (TS) (TEST-000.01).\nChoose an image of that disc, or play this one with the port's TJ build (" +
          std::string(c.build) + ").\n";
      EXPECT_NE(o.notes.text().find(refusal), std::string::npos)
          << c.what << ": " << o.notes.text();
    }
  }
}

// The data folder holds a damaged extraction and no image is given, yet the run extracts again.
// Its first page is the repair page, not the intro.
TEST(FirstRunOffscreen, DamagedFilesAreRepairedFromTheirImage) {
  first_run_world world;
  ASSERT_TRUE(world.extract(world.ts()));
  world.damage(world.ts());
  ASSERT_FALSE(fr_extracted(world.data().c_str(), world.ts()));
  offscreen o(world);
  EXPECT_EQ(o.run(), FR_GO_ON);
  EXPECT_TRUE(fr_extracted(o.data.c_str(), world.ts()));
  EXPECT_NE(o.notes.text().find("brc: the extracted files in " + o.data + " are damaged or incomplete\n"),
            std::string::npos);
  ASSERT_GE(dumps_in(o.dumps), 2);
  EXPECT_EQ(heading_dumped(dump(o.dumps, 0)), heading_drawn("REPAIRING THE EXTRACTED FILES")) << "no intro first";
}

TEST(FirstRunOffscreen, UnusableFontsEndTheScreen) {
  first_run_world world;
  offscreen o(world, world.ts_iso());
  const std::string nowhere = (world.dir() / "nowhere").string();
  o.setup.fonts_dir = nowhere.c_str();
  EXPECT_EQ(o.run(), FR_QUIT);
  // rfind from position 0 returns 0 only when the notes begin with this message, so the font
  // failure is the first thing noted.
  EXPECT_EQ(o.notes.text().rfind("brc: first run: cannot read the font " + nowhere, 0), 0u) << o.notes.text();
}

// Each case writes one-byte files into a fresh folder. Extensions match in any case but only as
// the whole suffix, and a .cue is taken before a .bin listed ahead of it. When size is 0 the
// buffer gets the folder's length plus 8 bytes: a folder "/tmp/d/" of 7 gives 15, too small for
// the long name but enough for "b.bin" and its terminator.
TEST(FirstRunImageSearch, TakesTheFirstImageByKind) {
  const struct {
    std::vector<std::string> files;
    std::size_t size;
    std::string want;
  } cases[] = {
      {{"game.bin", "game.cue"}, 1100, "game.cue"},
      {{"GAME.ISO"}, 1100, "GAME.ISO"},
      {{"game.Chd", "readme.txt"}, 1100, "game.Chd"},
      {{"game.iso.part", "game.isos", "game", "notes.bin.txt"}, 1100, ""},
      {{"track.BIN"}, 1100, "track.BIN"},
      // Passed over when the joined path does not fit, never cut.
      {{"a-rather-long-disc-image-name.iso", "b.bin"}, 0, "b.bin"},
  };
  for (const auto& c : cases) {
    brc_test::temp_dir dir;
    for (const auto& f : c.files) brc_test::write_file(dir.file(f), "x");
    const std::string folder = dir.path().string() + "/";
    const std::size_t size = c.size ? c.size : folder.size() + 8;
    // "junk" shows that the buffer is rewritten: an empty string is expected whenever no image is
    // found and -1 is returned.
    char out[FR_PATH_SIZE] = "junk";
    EXPECT_EQ(fr_find_image(folder.c_str(), out, size), c.want.empty() ? -1 : 0) << c.files[0];
    EXPECT_EQ(std::string(out), c.want.empty() ? "" : folder + c.want) << c.files[0];
  }
}

// fr_tidy rewrites the message in place. Each full occurrence of the path becomes its last
// component, cut after '/' or '\\'. Line feeds at the end are removed while those inside stay, and
// an empty path changes only the line endings.
TEST(FirstRunMessages, TidyShowsTheFileNameAndDropsFinalLineFeeds) {
  const struct {
    const char* msg;
    const char* path;
    const char* want;
  } cases[] = {
      {"/a/b/game.iso is bad: /a/b/game.iso\n\n", "/a/b/game.iso", "game.iso is bad: game.iso"},
      {"C:\\discs\\g.cue cannot be read\n", "C:\\discs\\g.cue", "g.cue cannot be read"},
      {"plain.iso is fine", "plain.iso", "plain.iso is fine"},
      {"text stays\n", "", "text stays"},
      {"line\nfeeds inside stay\n", "/x.iso", "line\nfeeds inside stay"},
  };
  for (const auto& c : cases) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s", c.msg);
    fr_tidy(buf, sizeof buf, c.path);
    EXPECT_STREQ(buf, c.want) << c.msg;
  }
}

// Known labels name themselves, with CROSS shown as "X". An unknown label falls back to "X" for
// confirm and "CIRCLE" for back.
TEST(FirstRunMessages, GamepadLabels) {
  const struct {
    SDL_GamepadButtonLabel label;
    const char* confirm;
    const char* back;
  } cases[] = {{SDL_GAMEPAD_BUTTON_LABEL_A, "A", "A"},
               {SDL_GAMEPAD_BUTTON_LABEL_B, "B", "B"},
               {SDL_GAMEPAD_BUTTON_LABEL_CROSS, "X", "X"},
               {SDL_GAMEPAD_BUTTON_LABEL_CIRCLE, "CIRCLE", "CIRCLE"},
               {SDL_GAMEPAD_BUTTON_LABEL_SQUARE, "SQUARE", "SQUARE"},
               {SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE, "TRIANGLE", "TRIANGLE"},
               {SDL_GAMEPAD_BUTTON_LABEL_Y, "Y", "Y"},
               {SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN, "X", "CIRCLE"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(fr_button_label(c.label, true), c.confirm) << int(c.label);
    EXPECT_STREQ(fr_button_label(c.label, false), c.back) << int(c.label);
  }
}

}  // namespace first_run_test

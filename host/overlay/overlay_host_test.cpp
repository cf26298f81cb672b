// The English text and the HUD font opened over a booted host whose disc holds a synthetic
// CDDATA.BIN, its file table in the boot executable's data where the game keeps it.
#include "host/overlay/overlay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/system/rows/archive.h"
#include "host/overlay/bind.h"
#include "host/overlay/draw_text.h"
#include "host/overlay/picture_kit.h"
#include "testing/booted_host.h"
#include "testing/capture.h"

namespace overlay_host_test {

using namespace overlay_test;

// Files 0..154, one sector each but file 153 (the HUD font, three sectors); file 0 holds one
// picture with a line of text in it.
brc_test::booted_host_options disc_with_archive(bool with_font) {
  bytes archive;
  // Files are laid back to back, each padded with zeros to whole sectors, so that the next file
  // starts on the sector its row gives.
  auto add = [&](const bytes& file, uint32_t sectors) {
    bytes f = file;
    f.resize(std::size_t(sectors) * TL_SECTOR, 0);
    archive.insert(archive.end(), f.begin(), f.end());
  };
  bytes rows;
  uint32_t sector = 0;
  // There is one row per file, holding its start sector and a zero word, plus a 156th row with the
  // sector past file 154; no file is added for that row.
  for (uint32_t n = 0; n <= 155; ++n) {
    put32(rows, sector);
    put32(rows, 0);
    if (n == 155) break;
    bytes file;
    uint32_t sectors = 1;
    if (n == 0) {
      bytes pixels(64 * 16, 0);
      for (uint32_t y = 5; y < 11; ++y)
        for (uint32_t x = 10; x < 50; ++x) pixels[y * 64 + x] = 3;
      // The table's one offset, 8, lies just past the offset and its 0xFFFFFFFF end, where the
      // picture starts. Index 3 fills a 40 x 6 block of the picture.
      file = offset_table({8});
      const bytes pic = picture(TL_PSMT8, 0x0F, 64, 16, {}, pixels);
      file.insert(file.end(), pic.begin(), pic.end());
    } else if (n == 153 && with_font) {
      // Pictures 067 and 068 after a table of 69 offsets (the first 67 lead to 067 as well).
      const uint32_t first = 70 * 4, second = first + 16 + 2048;
      // The table is 70 words long, so 067 starts at byte 280. 068 follows 067's header, taken as
      // 16 bytes, and 067's 2048 bytes of pixels, with no palette between them. Only entry 68
      // leads to 068.
      for (uint32_t k = 0; k < 69; ++k) put32(file, k == 68 ? second : first);
      put32(file, 0xFFFFFFFFu);
      for (int k = 0; k < 2; ++k) {
        // 067's bytes are all 0x21 and 068's are all 0x42, so the first byte of the opened font
        // shows which picture was taken.
        const bytes pic = picture(TL_PSMT4, 0x0F, 64, 64, {}, bytes(2048, uint8_t(0x21 * (k + 1))));
        file.insert(file.end(), pic.begin(), pic.end());
      }
      // The table and both pictures are given three sectors, and the rows count that much for file
      // 153.
      sectors = 3;
    }
    add(file, sectors);
    sector += sectors;
  }
  brc_test::booted_host_options o;
  o.files = {{"CDDATA.BIN", archive}};
  // The rows go into the boot image's data at the seekpos symbol, where the host reads the file
  // table from guest memory.
  o.image.data("seekpos", brc_sym_seekpos, rows);
  return o;
}

class OpenText : public ::testing::Test {
 protected:
  void SetUp() override {
    // open_text takes its faces from the fonts folder under the text folder, so the two test fonts
    // are copied there.
    std::filesystem::create_directories(dir.file("fonts"));
    for (const char* f : {"DejaVuSerif.ttf", "NotoSans-Regular.ttf"})
      std::filesystem::copy_file(std::string(BRC_TEST_FONTS) + "/" + f, dir.file("fonts") / f);
  }
  brc_test::temp_dir dir;
  brc_test::captured_notes notes;
  char msg[2048] = "";
};

TEST_F(OpenText, BindsAndSaysHowMany) {
  brc_test::booted_host b(disc_with_archive(true));
  // Both releases are listed so that the group applies to this build's release. File 0 has only
  // the picture 000, and there is no file 200, so 0/001 and 200/000 are noted without stopping the
  // binding.
  brc_test::write_file(dir.file("en/main.lang"),
                       std::string("brc-lang 1\nlang en\n[g]\nreleases KR JP\n0/000 Hello\n0/001 Gone\n200/000 Nowhere\n"));
  tl_text* t = open_text(dir.path().c_str(), &b.h, notes.sink(), msg, sizeof msg);
  ASSERT_NE(t, nullptr) << msg;
  EXPECT_EQ(notes.text(),
            "brc: the English text: some pictures are not on this disc:\n"
            "0/001: not an indexed picture\n"
            "200/000: no such file on this disc\n"
            "brc: English text for 1 pictures\n");
  ASSERT_NE(t->fonts, nullptr);
  const tl_entry& e = t->entries[0];
  // The bound entry substitutes for a 64 x 16 PSMT8 upload, which is the size of file 0's picture.
  EXPECT_NE(tl_subst(t, e.key, TL_PSMT8, 64, 16), nullptr);
  tl_free(t);

  pr_prompts* p = open_prompts(&b.h, notes.sink());
  ASSERT_NE(p, nullptr) << notes.text();
  // 0x42 is 068's fill, which shows the font was taken from offset 68 of file 153.
  EXPECT_EQ(p->font068[0], 0x42);
  pr_free(p);
}

TEST_F(OpenText, Refusals) {
  // Without the font, file 153 is a single sector of zeros.
  brc_test::booted_host b(disc_with_archive(false));
  EXPECT_EQ(open_text(dir.path().c_str(), &b.h, notes.sink(), msg, sizeof msg), nullptr);
  EXPECT_EQ(std::string(msg), "the English text: cannot read " + dir.file("en/main.lang").string() +
                                  ": No such file or directory");
  brc_test::write_file(dir.file("en/main.lang"), std::string("brc-lang 1\n"));
  EXPECT_EQ(open_text(dir.path().c_str(), &b.h, notes.sink(), msg, sizeof msg), nullptr);
  EXPECT_EQ(std::string(msg), "the English text: " + dir.file("en/main.lang").string() + ": no `lang` statement");
  // A folder name of 1100 characters gives a path that does not fit, which yields an empty message
  // and no notes.
  EXPECT_EQ(open_text(std::string(1100, 'x').c_str(), &b.h, notes.sink(), msg, sizeof msg), nullptr);
  EXPECT_STREQ(msg, "");
  EXPECT_EQ(notes.text(), "");
  EXPECT_EQ(open_prompts(&b.h, notes.sink()), nullptr);
  EXPECT_EQ(notes.text(), "brc: button prompts: the HUD font isn't on this disc\n");
}

TEST_F(OpenText, DiscWithoutTheArchive) {
  brc_test::booted_host b;
  brc_test::write_file(dir.file("en/main.lang"), std::string("brc-lang 1\nlang en\n"));
  EXPECT_EQ(open_text(dir.path().c_str(), &b.h, notes.sink(), msg, sizeof msg), nullptr);
  EXPECT_STREQ(msg, "the English text: the disc has no CDDATA.BIN");
  indexed_picture p;
  // A booted host without CDDATA.BIN also has no single pictures to hand out.
  EXPECT_EQ(tl_host_picture(&b.h, 0, "000", &p), -1);
}

}  // namespace overlay_host_test

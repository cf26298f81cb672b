/*
 * Checks that identifying a disc image against a release table gives back the matching release or
 * a null result with a refusal message. The identify helper opens the image, runs assets_identify
 * on it and closes it again, whether or not a release matched. The fixture builds one test release
 * in a temporary folder, and every case is compared with it. refusal() rebuilds the exact expected
 * message by putting the image path, kFrame, a reason and kTail together. The cases cover boot
 * path spellings, a table of refusal reasons, same sizes with different bytes, and a message cut
 * to a short buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "host/storage/assets.h"
#include "testing/disc_kit.h"
#include "testing/test_release.h"

namespace identify_test {

using brc_test::bytes;
using brc_test::pattern;
using brc_test::test_release;
using brc_test::test_release_options;

// Sits between the image path and the reason in every refusal, so refusal() can rebuild the whole
// message.
const char* const kFrame = " is not a disc this port supports: ";
// Ends every refusal. It names only the test release, so it matches only when identifying against
// release_.table().
const char* const kTail =
    "\nThe port needs your own copy of one of these, as an ISO, BIN/CUE or CHD image:\n"
    "  Test Circuit (Test), TEST-000.01";

// Either a matched release with an empty msg, or a null release with the text that explains why.
struct identified {
  const release* r;
  std::string msg;
};

identified identify(const brc_test::fs::path& image, release_table table) {
  disc_image* img = nullptr;
  // Starts empty so msg is a valid string even if no call writes to it.
  char msg[2048] = "";
  // A failed open gives a null release with "open: " in front of the message, so it can never
  // equal a refusal, which starts with the image path.
  if (disc_image_open(&img, image.c_str(), msg, sizeof msg) != 0) return {nullptr, std::string("open: ") + msg};
  // Closes img through disc_image_close on every return after this point.
  std::unique_ptr<disc_image, void (*)(disc_image*)> hold(img, &disc_image_close);
  const release* r = assets_identify(img, image.c_str(), msg, sizeof msg, table);
  return {r, r ? std::string() : std::string(msg)};
}

// The release every case is checked against: SYSTEM.CNF, the boot file and two data files.
class Identify : public ::testing::Test {
 protected:
  // tmp_ is declared before release_, so the folder exists before release_ writes its image into
  // it.
  Identify() : release_(tmp_.file("release.iso"), options({{"DATA.BIN", pattern(3000, 1)}, {"MORE.BIN", pattern(100, 2)}})) {}

  static test_release_options options(brc_test::disc_tree files) {
    test_release_options s;
    s.files = std::move(files);
    return s;
  }
  // The framed refusal of `image` with this reason.
  std::string refusal(const brc_test::fs::path& image, const std::string& reason) {
    // For example, "/t/zeros.iso" plus kFrame, the reason and kTail gives the full text, including
    // the listing of releases.
    return image.string() + kFrame + reason + kTail;
  }

  brc_test::temp_dir tmp_;
  test_release release_;
};

// The release is found in its own table but not among the built-in releases.
TEST_F(Identify, TheReleaseItself) {
  identified got = identify(release_.iso(), release_.table());
  EXPECT_EQ(got.r, release_.get()) << got.msg;
  // Not among the built-in releases.
  identified builtin = identify(release_.iso(), release_builtin());
  EXPECT_EQ(builtin.r, nullptr);
  // Only the reason is checked, as a substring. The boot file is still named even though this
  // table does not know it.
  EXPECT_NE(builtin.msg.find("which boots TEST_000.01: another game."), std::string::npos) << builtin.msg;
}

// The forms are backslash with CRLF, lower case with a slash and no spaces, a doubled backslash
// with a trailing blank and no ";1", and no separator after "cdrom0:". Each one must still
// identify the release.
TEST_F(Identify, BootPathForms) {
  for (const char* cnf : {"BOOT2 = cdrom0:\\TEST_000.01;1\r\nVER = 1.00\r\n", "BOOT2=cdrom0:/test_000.01;1\n",
                          "BOOT2 = cdrom0:\\\\TEST_000.01 \nVER = 1.00\n", "BOOT2 = cdrom0:TEST_000.01"}) {
    // Each form gets a fresh folder, so each image is built from scratch.
    brc_test::temp_dir dir;
    test_release_options s;
    s.system_cnf = cnf;
    test_release r(dir.file("cnf.iso"), s);
    identified got = identify(r.iso(), r.table());
    EXPECT_EQ(got.r, r.get()) << cnf << "\n" << got.msg;
  }
}

TEST_F(Identify, Refusals) {
  struct row {
    const char* what;
    std::function<brc_test::fs::path(const brc_test::fs::path&)> make;  // makes the image in a folder
    std::string reason;
  };
  // Builds a release image with the chosen files, volume name and boot file. The defaults match
  // the test release, so a row changes only what it tests. The lambda captures by copy because it
  // runs after other returns.
  auto other = [](brc_test::disc_tree files, std::string volume = "TEST_DISC", std::string boot = "TEST_000.01") {
    return [=](const brc_test::fs::path& dir) {
      test_release_options s;
      s.files = files;
      s.volume_id = volume;
      s.boot = boot;
      test_release r(dir / "image.iso", s);
      return r.iso();
    };
  };
  const row rows[] = {
      {"not ISO 9660",
       [](const brc_test::fs::path& dir) {
         // Forty zeroed sectors, so sector 16 holds no "CD001" volume descriptor.
         brc_test::write_file(dir / "zeros.iso", bytes(2048 * 40, 0));
         return dir / "zeros.iso";
       },
       "it has no ISO 9660 file system, so it is not a PS2 game disc."},
      {"unreadable tree",
       [&](const brc_test::fs::path& dir) {
         // Copies the fixture's image and sets MORE.BIN's record length to 20, below the 34-byte
         // minimum for a directory record.
         bytes image = brc_test::read_file(release_.iso());
         for (const auto& r : brc_test::iso_records(image))
           if (r.path == "MORE.BIN;1") image[r.record_offset] = 20;
         brc_test::write_file(dir / "damaged.iso", image);
         return dir / "damaged.iso";
       },
       "its file system can't be read; the image is damaged or cut short."},
      {"65 files",
       [](const brc_test::fs::path& dir) {
         brc_test::disc_tree files;
         // Together with the SYSTEM.CNF and boot file the release adds, 63 files make the 65 in
         // the row's name.
         for (int i = 0; i < 63; ++i) files.push_back({"F" + std::to_string(100 + i) + ".BIN", pattern(8, uint32_t(i))});
         test_release_options s;
         s.files = files;
         test_release r(dir / "many.iso", s);
         return r.iso();
       },
       "it has far more files than Bramble Circuit."},
      {"no SYSTEM.CNF",
       [](const brc_test::fs::path& dir) {
         // Built directly with make_iso, so the disc has no SYSTEM.CNF at all.
         brc_test::make_iso({{"DATA.BIN", pattern(3000, 1)}}, dir / "data.iso", {.volume_id = "PHOTOS 2004"});
         return dir / "data.iso";
       },
       "it is \"PHOTOS 2004\", which has no PS2 boot file (SYSTEM.CNF)."},
      {"SYSTEM.CNF without cdrom0:",
       [](const brc_test::fs::path& dir) {
         // A SYSTEM.CNF whose BOOT2 names no cdrom0: path gets the same reason as having no
         // SYSTEM.CNF.
         brc_test::make_iso({{"SYSTEM.CNF", bytes{'B', 'O', 'O', 'T', '2', '='}}}, dir / "cnf.iso",
                            {.volume_id = "ODD"});
         return dir / "cnf.iso";
       },
       "it is \"ODD\", which has no PS2 boot file (SYSTEM.CNF)."},
      {"another game", other({{"DATA.BIN", pattern(3000, 1)}}, "OTHER GAME", "SLUS_999.99"),
       "it is \"OTHER GAME\", which boots SLUS_999.99: another game."},
      {"another game, no volume name", other({{"DATA.BIN", pattern(3000, 1)}}, "", "SLUS_999.99"),
       "it boots SLUS_999.99: another game."},
      {"a file missing", other({{"DATA.BIN", pattern(3000, 1)}}),
       "it boots TEST_000.01, as Test Circuit (Test) does, but its files differ: MORE.BIN is missing. It is "
       "modified or another version."},
      {"a file longer", other({{"DATA.BIN", pattern(3001, 1)}, {"MORE.BIN", pattern(100, 2)}}),
       "it boots TEST_000.01, as Test Circuit (Test) does, but its files differ: DATA.BIN is 3001 bytes, not 3000. "
       "It is modified or another version."},
      {"an extra file",
       other({{"DATA.BIN", pattern(3000, 1)}, {"MORE.BIN", pattern(100, 2)}, {"EXTRA/NEW.BIN", pattern(5, 3)}}),
       "it boots TEST_000.01, as Test Circuit (Test) does, but its files differ: it has a file the release doesn't, "
       "EXTRA/NEW.BIN. It is modified or another version."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    brc_test::temp_dir dir;
    // Each row chooses its own image file name, so the expected message is built from the returned
    // path.
    brc_test::fs::path image = r.make(dir.path());
    identified got = identify(image, release_.table());
    EXPECT_EQ(got.r, nullptr);
    // The whole message is compared, so the framing must match byte for byte.
    EXPECT_EQ(got.msg, refusal(image, r.reason));
  }
}

TEST_F(Identify, SameSizesDifferentBytesIsStillTheRelease) {
  // Contents are the extraction's business: identification looks at names and sizes only.
  test_release_options s;
  // The sizes match the release but the contents differ, because the pattern seeds are changed.
  s.files = {{"DATA.BIN", pattern(3000, 99)}, {"MORE.BIN", pattern(100, 98)}};
  test_release changed(tmp_.file("changed.iso"), s);
  identified got = identify(changed.iso(), release_.table());
  EXPECT_EQ(got.r, release_.get()) << got.msg;
}

// Passes 20 as the buffer size although msg holds 64 bytes, to show the message is cut and nothing
// is written beyond the given size.
TEST_F(Identify, MessageIsCutToTheBuffer) {
  disc_image* img = nullptr;
  char msg[64];
  brc_test::write_file(tmp_.file("zeros.iso"), bytes(2048 * 40, 0));
  // The zeroed image opens but has no ISO 9660 file system, so identifying it must fail.
  ASSERT_EQ(disc_image_open(&img, tmp_.file("zeros.iso").c_str(), msg, sizeof msg), 0);
  // The 'x' fill shows any byte written past the given size.
  std::memset(msg, 'x', sizeof msg);
  EXPECT_EQ(assets_identify(img, "zeros.iso", msg, 20, release_.table()), nullptr);
  // "zeros.iso is not a " is 19 characters, and the terminating NUL is the 20th byte.
  EXPECT_STREQ(msg, "zeros.iso is not a ");
  // The byte just past the given size still holds the 'x' fill, so nothing was written there.
  EXPECT_EQ(msg[20], 'x');
  disc_image_close(img);
}

}  // namespace identify_test

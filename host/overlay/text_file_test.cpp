// The "brc-lang 1" reader: every message with its file and line, the state an include keeps and puts
// back, what an entry copies, and the entries of the other release.
#include "host/overlay/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "testing/disc_kit.h"

namespace text_file_test {

// Lets text_ptr release a text through tl_free when a case drops it.
struct text_deleter {
  void operator()(tl_text* t) const { tl_free(t); }
};
using text_ptr = std::unique_ptr<tl_text, text_deleter>;

// Header and `lang` together, so cases about something else pass both checks.
const char* const kHead = "brc-lang 1\nlang en\n";

// A text folder of files given by name; opens main.lang and keeps the message with the folder's
// path taken out, so cases read as "main.lang:3: ...".
class TextFile : public ::testing::Test {
 protected:
  // Writes each named file into the temp folder and opens main.lang with no fonts folder, so no
  // fonts are loaded.
  text_ptr open(const std::map<std::string, std::string>& files, uint32_t release = TL_RELEASE_KR) {
    for (const auto& [name, content] : files) brc_test::write_file(dir.file(name), content);
    // Cleared so that a successful open leaves message empty instead of an earlier case's text.
    msg[0] = 0;
    text_ptr t(tl_open(release, dir.file("main.lang").c_str(), nullptr, msg, sizeof msg));
    message = msg;
    const std::string prefix = dir.path().string() + "/";
    // Removes every occurrence of the folder prefix, including ones inside include paths.
    for (std::size_t at; (at = message.find(prefix)) != std::string::npos;) message.erase(at, prefix.size());
    return t;
  }
  text_ptr open_main(const std::string& main, uint32_t release = TL_RELEASE_KR) { return open({{"main.lang", main}}, release); }

  brc_test::temp_dir dir;
  char msg[2048];
  std::string message;
};

struct refusal {
  const char* main;
  const char* message;
};

// Every failing set must give exactly its message, located by file and line where a line is at
// fault.
TEST_F(TextFile, EveryMessageNamesItsLine) {
  const refusal cases[] = {
      {"# only a comment\n\nlang en\n", "main.lang:3: not a brc-lang 1 file"},
      {"brc-lang 2\n", "main.lang:1: not a brc-lang 1 file"},
      {"brc-lang 1\n[group\n", "main.lang:2: a group is `[name]`"},
      {"brc-lang 1\nfile 3\nreleases KR\n000\tWords\n", "main.lang:4: an entry with no English"},
      {"brc-lang 1\n[g]\nfile 3\n000 Words\n", "main.lang:4: an entry before any group's `releases`"},
      {"brc-lang 1\n[g]\nreleases\nfile 3\n000 Words\n", "main.lang:5: an entry before any group's `releases`"},
      {"brc-lang 1\n[g]\nreleases KR\n000 Words\n",
       "main.lang:4: no `file` for this group, so the id needs one (<fid>/<path>)"},
      {"brc-lang 1\n[g]\nreleases KR\nfile 1\n019-03 Words\n",
       "main.lang:5: `019-03` is not a picture path (like 000 or 019-003)"},
      {"brc-lang 1\nlang fr\n", "main.lang:2: only `lang en` is known"},
      {"brc-lang 1\nreleases KR US\n", "main.lang:2: releases are KR and JP"},
      {"brc-lang 1\nfont mono\n", "main.lang:2: fonts are serif, sans, serif-bold and sans-bold"},
      {"brc-lang 1\nlayout rows 0\n", "main.lang:2: layouts are `block` and `rows <pitch>`"},
      {"brc-lang 1\nlayout rows\n", "main.lang:2: layouts are `block` and `rows <pitch>`"},
      {"brc-lang 1\nlayout lines\n", "main.lang:2: layouts are `block` and `rows <pitch>`"},
      {"brc-lang 1\nalign right\n", "main.lang:2: align is auto, left or center"},
      {"brc-lang 1\narea 0 0 10\n", "main.lang:2: area is x0 y0 x1 y1, inclusive"},
      {"brc-lang 1\narea 5 0 4 10\n", "main.lang:2: area is x0 y0 x1 y1, inclusive"},
      {"brc-lang 1\narea 0 -1 4 10\n", "main.lang:2: area is x0 y0 x1 y1, inclusive"},
      {"brc-lang 1\narea 0 0 4 10 12\n", "main.lang:2: area is x0 y0 x1 y1, inclusive"},
      {"brc-lang 1\nsize big\n", "main.lang:2: size is a number, 0 = automatic"},
      {"brc-lang 1\nsize 99999999999\n", "main.lang:2: size is a number, 0 = automatic"},
      {"brc-lang 1\nfile 4294967296\n", "main.lang:2: file is a number"},
      {"brc-lang 1\nlang\ten\n", "main.lang:2: unknown statement `lang\ten`"},
      {"brc-lang 1\n  colour red\n", "main.lang:2: unknown statement `colour`"},
      {"brc-lang 1\n# lang en\n", "main.lang: no `lang` statement"},
      {"brc-lang 1\nlang en\ninclude missing.lang\n", "cannot read missing.lang: No such file or directory"},
      {"brc-lang 1\nlang en\ninclude\n", "cannot read : it is a folder, not a file"},
      {"brc-lang 1\nlang en\n[g]\nreleases KR\n4294967296/000 Words\n",
       "main.lang:5: `4294967296/000` is not a picture path (like 000 or 019-003)"},
  };
  // Each case writes main.lang again, replacing the previous case's file.
  for (const refusal& c : cases) {
    EXPECT_EQ(open_main(c.main), nullptr) << c.main;
    EXPECT_EQ(message, c.message) << c.main;
  }
  std::filesystem::remove(dir.file("main.lang"));
  EXPECT_EQ(open({}), nullptr);
  EXPECT_EQ(message, "cannot read main.lang: No such file or directory");
  // A folder in its place, or a file too large to be text, is refused before anything is read.
  std::filesystem::create_directory(dir.file("main.lang"));
  EXPECT_EQ(open({}), nullptr);
  EXPECT_EQ(message, "cannot read main.lang: it is a folder, not a file");
  std::filesystem::remove(dir.file("main.lang"));
  brc_test::write_file(dir.file("main.lang"), "brc-lang 1\n");
  // TL_MAX_FILE + 1 is 16777217 bytes, one past 16 MiB.
  std::filesystem::resize_file(dir.file("main.lang"), TL_MAX_FILE + 1);
  EXPECT_EQ(open({}), nullptr);
  EXPECT_EQ(message, "main.lang is 16777217 bytes, more than the 16 MiB a text file may be");
}

TEST_F(TextFile, PicturePaths) {
  const struct {
    const char* path;
    bool ok;
  } cases[] = {{"000", true},      {"019-003", true}, {"019-003-001-002-004-005", true},
               {"19", false},      {"0190", false},   {"019-03", false},
               {"019-", false},    {"019-003-001-002-004-005-006", false},
               {"01a", false},     {"019_003", false}};
  for (const auto& c : cases) {
    // Each path sits in a KR group with file 1, so the path is the only thing that can fail.
    auto t = open_main(std::string(kHead) + "[g]\nreleases KR\nfile 1\n" + c.path + " Words\n");
    EXPECT_EQ(t != nullptr, c.ok) << c.path << ": " << message;
    if (t) {
      EXPECT_STREQ(t->entries[0].path, c.path);
    }
  }
}

TEST_F(TextFile, EntryTakesTheStateWhereItStands) {
  // Exercises a BOM, CRLF, leading blanks, and a trailing tab and CR; the '#' inside the English
  // stays because only lines starting with '#' are comments. The `font serif` before the group is
  // wiped by the group head.
  auto t = open_main(
      "\xEF\xBB\xBF"
      "brc-lang 1\r\n"
      "lang en\n"
      "font serif\n"
      "[first]\n"
      "releases JP KR\n"
      "file 40\n"
      "font sans\n"
      "layout rows 20\n"
      "align center\n"
      "size 300\n"
      "area 1 2 30 40\n"
      "  ?12/000    \t Press # to start  \r\n"
      "001-002 Second\n"
      "[second]\n"
      "releases KR\n"
      "7/003 Third\n"
      "size -4\n"
      "layout block\n"
      "8/004 Fourth\n");
  ASSERT_NE(t, nullptr) << message;
  ASSERT_EQ(tl_count(t.get()), 4u);
  const tl_entry& a = t->entries[0];
  EXPECT_EQ(a.file_id, 12u);  // its own id beats the group's file 40
  EXPECT_STREQ(a.path, "000");
  EXPECT_STREQ(a.english, "Press # to start");
  EXPECT_EQ(a.optional, 1u);
  EXPECT_EQ(a.font, TL_FONT_SANS);
  EXPECT_EQ(a.layout, 20);
  EXPECT_EQ(a.align, TL_ALIGN_CENTER);
  // `size 300` clamps to TL_SIZE_MAX.
  EXPECT_EQ(a.size, TL_SIZE_MAX);
  EXPECT_EQ(a.x0, 1);
  EXPECT_EQ(a.y0, 2);
  EXPECT_EQ(a.x1, 30);
  EXPECT_EQ(a.y1, 40);
  EXPECT_EQ(a.format, 0u);
  // Without its own id, the second entry takes the group's `file 40`.
  EXPECT_EQ(t->entries[1].file_id, 40u);
  EXPECT_EQ(t->entries[1].optional, 0u);
  // A group head puts everything back to its start.
  const tl_entry& c = t->entries[2];
  EXPECT_EQ(c.file_id, 7u);
  EXPECT_EQ(c.font, TL_FONT_DEFAULT);
  EXPECT_EQ(c.layout, 0);
  EXPECT_EQ(c.align, TL_ALIGN_AUTO);
  EXPECT_EQ(c.size, 0);
  EXPECT_EQ(c.x1, -1);
  EXPECT_EQ(t->entries[3].size, 0);  // negative sizes clamp to automatic
  // A KR text makes TL_FONT_DEFAULT mean sans-bold.
  EXPECT_EQ(t->default_font, TL_FONT_SANS_BOLD);
}

TEST_F(TextFile, IncludeKeepsAndRestoresState) {
  // The inner file needs its own `releases KR` because an include starts without releases; its
  // later `font sans`, `file 9` and `releases JP` must not leak into main.lang.
  auto t = open({{"main.lang",
                  "brc-lang 1\n[g]\nreleases KR\nfile 5\nfont serif-bold\nsize 12\narea 0 0 9 9\n"
                  "include sub/inner.lang\n000 After\n"},
                 {"sub/inner.lang",
                  "# the include's own header\nbrc-lang 1\nlang en\nreleases KR\n6/001 Inside\n"
                  "font sans\nfile 9\nreleases JP\n"}});
  ASSERT_NE(t, nullptr) << message;  // `lang en` inside the include counts
  ASSERT_EQ(tl_count(t.get()), 2u);
  const tl_entry& inside = t->entries[0];
  EXPECT_EQ(inside.font, TL_FONT_SERIF_BOLD);
  EXPECT_EQ(inside.size, 12);
  EXPECT_EQ(inside.x1, -1);  // no area inside
  const tl_entry& after = t->entries[1];
  // After the include, main.lang's file, font and area are back.
  EXPECT_EQ(after.file_id, 5u);
  EXPECT_EQ(after.font, TL_FONT_SERIF_BOLD);
  EXPECT_EQ(after.x1, 9);
}

TEST_F(TextFile, IncludeNeedsReleasesAndFileOfItsOwn) {
  // releases KR and file 5 in main.lang do not reach in.lang, so its entry is refused.
  EXPECT_EQ(open({{"main.lang", "brc-lang 1\nlang en\n[g]\nreleases KR\nfile 5\ninclude in.lang\n"},
                  {"in.lang", "brc-lang 1\n\n000 Words\n"}}),
            nullptr);
  EXPECT_EQ(message, "in.lang:3: an entry before any group's `releases`");
  // An included file must begin with its own header.
  EXPECT_EQ(open({{"main.lang", "brc-lang 1\nlang en\ninclude in.lang\n"}, {"in.lang", "lang en\n"}}), nullptr);
  EXPECT_EQ(message, "in.lang:1: not a brc-lang 1 file");
}

TEST_F(TextFile, IncludesNestEightDeep) {
  std::map<std::string, std::string> files = {{"main.lang", std::string(kHead) + "include d1.lang\n"}};
  // main.lang is depth 0 and d1..d8 are depths 1..8, so d9.lang reaches depth 9.
  for (int d = 1; d <= 8; ++d)
    files["d" + std::to_string(d) + ".lang"] = "brc-lang 1\ninclude d" + std::to_string(d + 1) + ".lang\n";
  files["d9.lang"] = "brc-lang 1\n";
  EXPECT_EQ(open(files), nullptr);
  // The depth message names only the path, with no line.
  EXPECT_EQ(message, "d9.lang: includes nest too deep");
  // Ending the chain at d8.lang keeps the deepest file at depth 8, which is allowed.
  files["d8.lang"] = "brc-lang 1\n";
  EXPECT_NE(open(files), nullptr) << message;
}

TEST_F(TextFile, IncludePathTooLong) {
  EXPECT_EQ(open_main(std::string(kHead) + "include " + std::string(1100, 'x') + "\n"), nullptr);
  EXPECT_EQ(message, "main.lang:3: path too long");
}

TEST_F(TextFile, OtherReleaseEntriesAreNotExamined) {
  // The JP group's entries have bad paths and no file, but on a KR text they are skipped before
  // either is checked.
  const std::string main = std::string(kHead) +
                           "[jp]\nreleases JP\n0190 not a path\n40/zz nor this\n[kr]\nreleases KR\nfile 2\n000 Kept\n";
  auto kr = open_main(main, TL_RELEASE_KR);
  ASSERT_NE(kr, nullptr) << message;
  ASSERT_EQ(tl_count(kr.get()), 1u);
  EXPECT_STREQ(kr->entries[0].english, "Kept");
  // The two earlier messages still apply to them.
  EXPECT_EQ(open_main(std::string(kHead) + "[jp]\nreleases JP\n0190\n"), nullptr);
  // The missing-English check runs before the release filter, so a JP line fails on a KR text.
  EXPECT_EQ(message, "main.lang:5: an entry with no English");
  auto jp = open_main(std::string(kHead) + "[jp]\nreleases JP\nfile 3\n001 Jp\n", TL_RELEASE_JP);
  ASSERT_NE(jp, nullptr) << message;
  EXPECT_EQ(tl_count(jp.get()), 1u);
  // Any release other than KR defaults to serif.
  EXPECT_EQ(jp->default_font, TL_FONT_SERIF);
}

TEST_F(TextFile, EntriesGrowPastTheFirstPlaces) {
  std::string main = std::string(kHead) + "[g]\nreleases KR\nfile 1\n";
  // Paths 100..356 are all valid three-digit paths.
  for (int i = 0; i < 257; ++i) main += std::to_string(100 + i) + " Entry " + std::to_string(i) + "\n";
  auto t = open_main(main);
  ASSERT_NE(t, nullptr) << message;
  EXPECT_EQ(tl_count(t.get()), 257u);
  // The 257th entry doubles the first 256 places to 512.
  EXPECT_EQ(t->capacity, 512u);
  EXPECT_STREQ(t->entries[256].english, "Entry 256");
  EXPECT_STREQ(t->entries[0].path, "100");
}

// The main file that ships reads, with the fonts, and holds no entries of its own.
TEST(ShippedText, MainFileReads) {
  // Reads the shipped main file with real fonts, so fonts must be loaded.
  char msg[512] = "";
  tl_text* t = tl_open(TL_RELEASE_KR, BRC_SHIPPED_TEXT "/en/main.lang", BRC_TEST_FONTS, msg, sizeof msg);
  ASSERT_NE(t, nullptr) << msg;
  // tl_count counts kept entries from every file the set reads, includes too.
  EXPECT_EQ(tl_count(t), 0u);
  EXPECT_NE(t->fonts, nullptr);
  // Freed by hand because this case does not use text_ptr.
  tl_free(t);
}

}  // namespace text_file_test

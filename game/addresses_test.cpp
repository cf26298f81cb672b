// The address rows: the check (cmake/BrcAddresses.cmake run as a script) on row files of its own,
// what it generates from them, and the rule that a row one release lacks is read only through
// core_addr.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/runtime/addresses.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/memory_card.h"
#include "testing/core_kit.h"
#include "testing/disc_kit.h"

extern const core_addr_row brc_address_rows[];
extern const uint32_t brc_address_row_count;

namespace addresses_test {

using brc_test::row_addr;

// The check's output with every run of white space as one space: cmake wraps its error messages.
std::string one_line(const std::string& log) {
  std::string out;
  for (char ch : log) {
    const bool space = ch == ' ' || ch == '\n' || ch == '\t';
    if (!space) out += ch;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

// A check's run against its case: with a finding, it fails and says so (its log read as one line);
// without, it passes.
void expect_check(const brc_test::run_result& res, const char* finding, const char* what) {
  if (finding) {
    EXPECT_NE(res.code, 0) << what << ":\n" << res.log;
    EXPECT_NE(one_line(res.log).find(finding), std::string::npos) << what << ":\n" << res.log;
  } else {
    EXPECT_EQ(res.code, 0) << what << ":\n" << res.log;
  }
}

using row_files = std::vector<std::pair<std::string, std::string>>;  // a file below the game folder, its text

// Writes the row files under root and runs the check on them; with out, it generates too.
brc_test::run_result check(const brc_test::fs::path& root, const row_files& files, const brc_test::fs::path& out = {},
                           int release = 1) {
  for (const auto& [file, text] : files) brc_test::write_file(root / file, std::string_view(text));
  std::string command = std::string(BRC_CMAKE_COMMAND) + " -DROOT=" + brc_test::quote(root);
  if (!out.empty()) command += " -DOUT=" + brc_test::quote(out) + " -DRELEASE=" + std::to_string(release);
  return brc_test::run(command + " -P " + brc_test::quote(BRC_ADDRESS_CHECK));
}

TEST(GameAddressRows, TheCheckRefusesBadTables) {
  struct check_case {
    const char* what;
    row_files files;
    const char* finding;  // nullptr: the rows pass
  };
  const check_case cases[] = {
      {"distinct rows, an overlap declared a view, own rows in their sets' blocks",
       {{"system/own_block.txt", "# the folder's block\n[own 0x70020000 0x100]\n"},
        {"system/jobs.rows",
         "# name KR JP type\n[own 0x70020000 0x10]\n"
         "Alpha   0x1000  0x2000  u32\n"
         "Beta    0x1004  ?       16\n"
         "BetaLo  0x1004  0x2004  u8   view\n"
         "Gamma   own     own     8\n"},
        {"system/heap.rows", "[own 0x70020010 0x20]\nHeapTexts own own 0x10\nHeapNames own own 0x10\n"},
        {"draw/own_block.txt", "[own 0x70020100 0x100]\n"},
        {"draw/frame.rows", "[own 0x70020100 0x100]\nDelta own own 0x100\n"}},
       nullptr},
      {"a name twice in two sets",
       {{"system/jobs.rows", "# jobs\nAlpha 0x1000 0x2000 u32\n"},
        {"draw/frame.rows", "\n\nAlpha 0x3000 0x4000 u32\n"}},
       "game/system/jobs.rows:2: Alpha has two rows (the other at game/draw/frame.rows:3)"},
      {"two fixed rows overlapping in KR",
       {{"system/jobs.rows", "Alpha 0x1000 0x2000 16\n"}, {"draw/frame.rows", "Beta 0x100C 0x3000 u32\n"}},
       "game/draw/frame.rows:1: Beta and Alpha (game/system/jobs.rows:1) overlap in the KR release; mark one a view"},
      {"overlapping in JP only", {{"system/jobs.rows", "Alpha 0x1000 0x2000 u64\nBeta 0x3000 0x2004 u16\n"}},
       "Beta and Alpha (game/system/jobs.rows:1) overlap in the JP release"},
      {"a set's own block over a fixed own-area row",
       {{"draw/pass.rows", "FlashColours 0x70020010 0x70020010 64\n"},
        {"system/own_block.txt", "[own 0x70020000 0x4000]\n"},
        {"system/texts.rows", "[own 0x70020000 0x20]\nTexts own own 32\n"}},
       "game/draw/pass.rows:1: FlashColours and the own block of texts (game/system/texts.rows:1) overlap in the KR "
       "release; give the set's own block room"},
      {"two sets' own blocks overlapping, though the rows placed in them would not",
       {{"menus/own_block.txt", "[own 0x70034000 0x4000]\n"},
        {"menus/credit.rows", "[own 0x70034000 0x40]\nCreditTexts own own 16\n"},
        {"menus/entry.rows", "[own 0x70034030 0x10]\nEntryTexts own own 16\n"}},
       "game/menus/entry.rows:1: the own block of entry and the own block of credit (game/menus/credit.rows:1) "
       "overlap"},
      {"two folders' own blocks overlapping",
       {{"battle/own_block.txt", "[own 0x70020000 0x4000]\n"}, {"draw/own_block.txt", "[own 0x70020010 0x4000]\n"}},
       "game/draw/own_block.txt:1: the block overlaps game/battle's"},
      {"touching is not overlapping", {{"system/jobs.rows", "Alpha 0x1000 0x2000 u16\nBeta 0x1002 0x2002 s16\n"}},
       nullptr},
      {"an own row past its set's block",
       {{"system/own_block.txt", "[own 0x70020000 0x100]\n"},
        {"system/jobs.rows", "[own 0x70020000 0x20]\nA own own 16\nB own own 17\n"}},
       "game/system/jobs.rows:3: B does not fit in the own block of jobs"},
      {"an own row without its set's block, told where its folder's block is free",
       {{"menus/own_block.txt", "[own 0x70034000 0x4000]\n"},
        {"menus/credit.rows", "CreditTexts 0x70034000 0x70034000 0x24\n"},
        {"menus/entry.rows", "[own 0x70034100 0x10]\nEntryTexts own own 0x10\n"},
        {"menus/gallery.rows", "# texts\nA own own 16\n"}},
       "game/menus/gallery.rows:2: A is 'own' but game/menus/gallery.rows has no [own <base> <size>] line above it, "
       "the set's own block; game/menus's own block is free from 0x70034110"},
      {"an own row in a folder without an own block", {{"records/player.rows", "A own own 16\n"}},
       "game/records has no own block yet (game/records/own_block.txt)"},
      {"a set's block outside its folder's",
       {{"system/own_block.txt", "[own 0x70020000 0x100]\n"}, {"system/jobs.rows", "[own 0x70020080 0x100]\n"}},
       "game/system/jobs.rows:1: '[own 0x70020080 0x100]' is not room inside game/system's own block, 0x70020000 up "
       "to 0x70020100"},
      {"a set's block in a folder without one", {{"records/player.rows", "[own 0x70020000 0x10]\n"}},
       "game/records/player.rows:1: the set's own block needs game/records's"},
      {"a set with two blocks",
       {{"system/own_block.txt", "[own 0x70020000 0x100]\n"},
        {"system/jobs.rows", "[own 0x70020000 0x10]\nA own own 16\n[own 0x70020010 0x10]\n"}},
       "game/system/jobs.rows:3: a second [own <base> <size>] line"},
      {"own in one release only",
       {{"system/own_block.txt", "[own 0x70020000 0x20]\n"},
        {"system/jobs.rows", "[own 0x70020000 0x20]\nA own 0x1000 16\n"}},
       "A: an own row is 'own' in both releases"},
      {"a second set inside a set's file", {{"system/a.rows", "A 0x1000 0x1000 u8\n[set b]\nB 0x2000 0x2000 u8\n"}},
       "game/system/a.rows:2: '[set b]': a .rows file is one set, named after the file"},
      {"rows left in a folder's old single file", {{"menus/addresses.txt", "[set credit]\nCreditState 0x1000 ? 96\n"}},
       "game/menus/addresses.txt: a folder's rows now stand one set per file, game/menus/<set>.rows"},
      {"a row in the folder's block file",
       {{"system/own_block.txt", "[own 0x70020000 0x100]\nAlpha 0x1000 0x2000 u32\n"}},
       "game/system/own_block.txt:2: 'Alpha 0x1000 0x2000 u32': the file holds comments and one [own <base> <size>]"},
      {"a set named otherwise than a header can be", {{"system/Jobs.rows", "Alpha 0x1000 0x2000 u32\n"}},
       "game/system/Jobs.rows: a set's name, its file's, is lower case letters, digits and '_'"},
      {"a line in brackets that is not a block", {{"system/a.rows", "[sets a]\n"}},
       "'[sets a]' is not [own <base> <size>]"},
      {"a type that is neither", {{"system/a.rows", "Alpha 0x1000 0x2000 u31\n"}},
       "Alpha: 'u31' is neither a type nor a size"},
      {"an address that is not one", {{"system/a.rows", "Alpha 1000 0x2000 u32\n"}}, "Alpha: '1000' is not an address"},
      {"a column missing", {{"system/a.rows", "Alpha 0x1000 0x2000\n"}}, "a row needs name, KR, JP, type or size"},
      {"a word after the type", {{"system/a.rows", "Alpha 0x1000 0x2000 u32 alias\n"}},
       "'alias' after the type of Alpha: only 'view' may stand there"},
  };
  brc_test::temp_dir tmp;
  int n = 0;
  for (const check_case& k : cases) {
    const brc_test::run_result res = check(tmp.path() / std::to_string(n++), k.files);
    expect_check(res, k.finding, k.what);
  }
}

TEST(GameAddressRows, TheCheckCountsTheJpAddressesStillUnknownPerFolder) {
  brc_test::temp_dir tmp;
  const brc_test::run_result res =
      check(tmp.path(), {{"system/a.rows", "Alpha 0x1000 ? u32\nBeta 0x1004 0x2004 u32\n"},
                         {"system/b.rows", "Gamma 0x1008 ? 4\n"},
                         {"modes/c.rows", "Delta 0x1010 ? u8\n"},
                         {"story/d.rows", "Epsilon 0x1020 0x2020 u8\n"}});
  ASSERT_EQ(res.code, 0) << res.log;
  EXPECT_NE(one_line(res.log).find("5 rows, names unique, no overlaps; JP addresses still unknown: 3 "
                                   "(modes 1, system 2)"),
            std::string::npos)
      << res.log;
}

// One header per set; a row added to one set rewrites no other set's header, a bound row's index
// lives in the row table, and a set that is gone leaves no header behind.
TEST(GameAddressRows, EachSetHasAHeaderWrittenOnlyWhenItChanges) {
  brc_test::temp_dir tmp;
  const brc_test::fs::path out = tmp.path() / "out";
  const std::string jobs = "JobWord 0x1000 0x2000 u32\nJobTable 0x1010 ? 16\n";
  const row_files system = {
      {"system/own_block.txt", "[own 0x70020000 0x100]\n"},
      {"system/jobs.rows", jobs},
      {"system/timers.rows", "[own 0x70020000 0x40]\nTimerWord 0x1100 ? s32\nTimerTexts own own 32\n"}};
  ASSERT_TRUE(check(tmp.path(), system, out, 2).ok());
  const brc_test::fs::path jobs_h = out / "game/system/rows/jobs.h";
  const brc_test::fs::path timers_h = out / "game/system/rows/timers.h";
  const std::string jobs_text = brc_test::read_text(jobs_h);
  EXPECT_NE(jobs_text.find("inline constexpr uint32_t brc_sym_JobWord = 0x2000;"), std::string::npos) << jobs_text;
  EXPECT_NE(jobs_text.find("inline constexpr core_bound brc_sym_JobTable{&brc_bound_JobTable, "
                           "\"JobTable has no address in this release\"};"),
            std::string::npos)
      << jobs_text;
  EXPECT_NE(brc_test::read_text(timers_h).find("inline constexpr uint32_t brc_sym_TimerTexts = 0x70020000;"),
            std::string::npos);
  std::string table = brc_test::read_text(out / "game/addresses.cpp");
  EXPECT_NE(table.find("extern const uint32_t brc_bound_JobTable = 0;"), std::string::npos) << table;
  EXPECT_NE(table.find("extern const uint32_t brc_bound_TimerWord = 1;"), std::string::npos) << table;

  // A bound row added to the jobs set, which comes first: the timers' index moves in the table only.
  const auto timers_time = brc_test::fs::last_write_time(timers_h);
  const std::string timers_text = brc_test::read_text(timers_h);
  ASSERT_TRUE(check(tmp.path(), {{"system/jobs.rows", jobs + "JobMore 0x1020 ? u32\n"}}, out, 2).ok());
  EXPECT_EQ(brc_test::fs::last_write_time(timers_h), timers_time) << "the timers' header was rewritten";
  EXPECT_EQ(brc_test::read_text(timers_h), timers_text);
  EXPECT_NE(brc_test::read_text(jobs_h).find("brc_sym_JobMore{&brc_bound_JobMore"), std::string::npos);
  table = brc_test::read_text(out / "game/addresses.cpp");
  EXPECT_NE(table.find("extern const uint32_t brc_bound_TimerWord = 2;"), std::string::npos) << table;

  // In the KR build the rows JP lacks are given, not plain constants.
  ASSERT_TRUE(check(tmp.path(), {}, out, 1).ok());
  EXPECT_NE(brc_test::read_text(jobs_h).find("inline constexpr core_given brc_sym_JobTable{0x1010};"),
            std::string::npos);

  // The timers' set renamed: its old header goes.
  brc_test::fs::rename(tmp.path() / "system/timers.rows", tmp.path() / "system/clock.rows");
  ASSERT_TRUE(check(tmp.path(), {}, out, 1).ok());
  EXPECT_FALSE(brc_test::fs::exists(timers_h));
  EXPECT_TRUE(brc_test::fs::exists(out / "game/system/rows/clock.h"));
}

// A set's own rows are placed in its own block: a new set, whatever its name, and rows added below
// another set's own rows move no row of any other set, so the own area (part of the State Hash)
// keeps every placed row where it was.
TEST(GameAddressRows, ANewSetMovesNoOtherSetsOwnRows) {
  brc_test::temp_dir tmp;
  const brc_test::fs::path out = tmp.path() / "out";
  const row_files menus = {
      {"menus/own_block.txt", "[own 0x70034000 0x4000]\n"},
      {"menus/opening.rows", "OpeningTexts 0x70034000 0x70034000 48\n"},
      {"menus/title.rows", "[own 0x70034100 0x100]\nModeItems own own 0x21\nModeTexts own own 0x20\n"}};
  ASSERT_TRUE(check(tmp.path(), menus, out, 1).ok());
  const brc_test::fs::path title_h = out / "game/menus/rows/title.h";
  const std::string title = brc_test::read_text(title_h);
  EXPECT_NE(title.find("brc_sym_ModeItems = 0x70034100;"), std::string::npos) << title;
  EXPECT_NE(title.find("brc_sym_ModeTexts = 0x70034130;"), std::string::npos) << "16-byte aligned:\n" << title;

  // A set whose name sorts first, with own rows of its own block, and an own row added to another
  // set below its rows.
  const brc_test::run_result added =
      check(tmp.path(),
            {{"menus/banner.rows", "[own 0x70034200 0x40]\nBannerTable own own 0x30\n"},
             {"menus/opening.rows",
              "OpeningTexts 0x70034000 0x70034000 48\n[own 0x70034030 0x20]\nOpeningMore own own 4\n"}},
            out, 1);
  ASSERT_TRUE(added.ok()) << added.log;
  EXPECT_EQ(brc_test::read_text(title_h), title) << "the title's own rows moved";
  EXPECT_NE(brc_test::read_text(out / "game/menus/rows/banner.h").find("brc_sym_BannerTable = 0x70034200;"),
            std::string::npos);
  EXPECT_NE(one_line(added.log).find("Own blocks free from: menus 0x70034240"), std::string::npos) << added.log;
}

// The kits' table (testing/rows_both.cpp): every row with both releases' addresses, its size and its
// bound index in the generated release, own rows where they are placed.
TEST(GameAddressRows, TheKitsTableHoldsBothReleasesAddresses) {
  brc_test::temp_dir tmp;
  const brc_test::fs::path out = tmp.path() / "out";
  const row_files system = {
      {"system/own_block.txt", "[own 0x70020000 0x100]\n"},
      {"system/jobs.rows", "JobWord 0x1000 0x2000 u32\nJobTable 0x1010 ? 16\nJobHalf 0x1020 0x2020 s16\n"},
      {"system/heap.rows", "[own 0x70020000 0x20]\nHeapWord 0x1100 ? s32\nHeapTexts own own 32\n"}};
  const char* const jp_rows[] = {
      "{\"HeapWord\", 0x1100, CORE_ADDR_UNBOUND, 4, 0},",
      "{\"HeapTexts\", 0x70020000, 0x70020000, 32, -1},",
      "{\"JobWord\", 0x1000, 0x2000, 4, -1},",
      "{\"JobTable\", 0x1010, CORE_ADDR_UNBOUND, 16, 1},",
      "{\"JobHalf\", 0x1020, 0x2020, 2, -1},",
  };
  ASSERT_TRUE(check(tmp.path(), system, out, 2).ok());
  std::string table = brc_test::read_text(out / "testing/rows_both.cpp");
  std::size_t at = 0;
  for (const char* row : jp_rows) {
    const std::size_t found = table.find(row);
    EXPECT_NE(found, std::string::npos) << row << " in\n" << table;
    if (found == std::string::npos) continue;
    EXPECT_GT(found, at) << row << ": the sets stand in name order, their rows in file order";
    at = found;
  }
  // In KR nothing is bound: the same addresses, no index.
  ASSERT_TRUE(check(tmp.path(), system, out, 1).ok());
  table = brc_test::read_text(out / "testing/rows_both.cpp");
  EXPECT_NE(table.find("{\"JobTable\", 0x1010, CORE_ADDR_UNBOUND, 16, -1},"), std::string::npos) << table;
  EXPECT_NE(table.find("{\"HeapWord\", 0x1100, CORE_ADDR_UNBOUND, 4, -1},"), std::string::npos) << table;
}

// The build's own kits' table agrees with the release's row table, row by row: the same names in
// the same order, a given row at the address the host binds, a bound row at the same index.
TEST(GameAddressRows, TheKitsTableAgreesWithTheReleasesRowTable) {
  const std::span<const brc_test::row_both> both = brc_test::rows_both();
  ASSERT_EQ(both.size(), brc_address_row_count);
  for (uint32_t i = 0; i < brc_address_row_count; ++i) {
    const core_addr_row& r = brc_address_rows[i];
    const brc_test::row_both& b = both[i];
    ASSERT_STREQ(b.name, r.name) << "row " << i;
    EXPECT_EQ(b.bound, r.bound) << r.name;
    if (r.bound < 0) {
      EXPECT_EQ(b.here(), r.addr) << r.name;
    }
    else EXPECT_EQ(b.here(), CORE_ADDR_UNBOUND) << r.name << " is bound, yet the table gives it an address here";
    EXPECT_GT(b.size, 0u) << r.name;
  }
}

// A kit places a row from its row: where the release gives it, there; where the release binds it
// at load, at the other release's address, which core_addr then reads.
TEST(GameAddressRows, AKitPlacesARowFromItsRow) {
  brc_test::test_core t;
  EXPECT_EQ(t.place(brc_sym_JobMode), brc_sym_JobMode);
  EXPECT_EQ(row_addr(brc_sym_JobMode), brc_sym_JobMode);
  const brc_test::row_both& heap = brc_test::row_named("HeapState");
  EXPECT_EQ(heap.size, 16u);
  const uint32_t kr = heap.kr;
  EXPECT_EQ(row_addr(brc_sym_HeapState), kr) << "HeapState: KR gives it, JP leaves it to the symbols";
  EXPECT_EQ(t.place(brc_sym_HeapState), kr);
  EXPECT_EQ(core_addr(t.c, brc_sym_HeapState), kr);
  EXPECT_THROW((void)brc_test::row_named("NoSuchRow"), std::out_of_range);
  const uint32_t index = 1u << 30;
  const core_bound unknown{&index, "Row has no address in this release"};
  EXPECT_THROW((void)row_addr(unknown), std::out_of_range) << "no row has that index";
}

// The releases lay their data out apart: a row JP binds at load whose KR place lies inside a row JP
// gives (the replay directory names inside JP's memory-card record) goes to the kits' spare block, so
// a kit's places never overlap this release's own rows.
TEST(GameAddressRows, AKitsPlacesOverlapNoRowOfThisRelease) {
  for (const brc_test::row_both& r : brc_test::rows_both()) {
    if (r.here() != CORE_ADDR_UNBOUND || r.at() == CORE_ADDR_UNBOUND) continue;
    const uint64_t lo = r.at(), hi = lo + std::max<uint32_t>(r.size, 1);
    for (const brc_test::row_both& q : brc_test::rows_both()) {
      if (q.here() == CORE_ADDR_UNBOUND) continue;
      const uint64_t qlo = q.here(), qhi = qlo + std::max<uint32_t>(q.size, 1);
      EXPECT_FALSE(lo < qhi && qlo < hi) << r.name << " placed over " << q.name;
    }
  }
  const brc_test::row_both& names = brc_test::row_named("replay_dir_names");
  if (BRC_KR) {
    EXPECT_EQ(names.at(), names.kr);
  } else {
    ASSERT_EQ(names.here(), CORE_ADDR_UNBOUND) << "JP leaves the table to the symbols";
    EXPECT_GE(names.at(), brc_test::kSpareRows);
    EXPECT_LT(names.at(), brc_test::kSpareRowsEnd);
    EXPECT_EQ(row_addr(brc_sym_replay_dir_names), names.at());
  }
}

// Tests and kits take the game's addresses from the rows: the check finds an address a row holds,
// in either release, written out in a test or a kit, and leaves the rest alone.
TEST(GameAddressRows, TheKitCheckFindsAddressesWrittenOutAgain) {
  struct check_case {
    const char* what;
    const char* file;  // below the game folder
    const char* text;
    const char* finding;  // nullptr: the check passes
  };
  const check_case cases[] = {
      {"a kit placing a row at its KR address", "battle/moves_kit.h",
       "inline void place(T& t) {\n  t.place(brc_sym_Alpha, 0x7A5000);\n}\n",
       "battle/moves_kit.h:2: 0x7A5000 is where the row Alpha lies"},
      {"a test writing at a JP address, in lower case", "system/jobs_test.cpp", "c.st_u32(0x7a7000, 1);\n",
       "system/jobs_test.cpp:1: 0x7a7000 is where the row Beta lies"},
      {"an expected log line naming a row's address", "draw/frame_test.cpp",
       "const char* want = \"sceGsPutDispEnv(0x007A5000)\";\n", "draw/frame_test.cpp:1: 0x007A5000"},
      {"the row's own spelling", "battle/moves_test.cpp", "c.st_u32(brc_test::row_addr(brc_sym_Alpha), 1);\n",
       nullptr},
      {"an address inside a row, past its start", "battle/moves_test.cpp", "c.st_u32(0x7A5004, 1);\n", nullptr},
      {"room a test picks, no row's", "battle/moves_test.cpp", "constexpr uint32_t kPool = 0x800000;\n", nullptr},
      {"a hardware register's address, which is also a common value", "draw/packets_test.cpp",
       "const words_t want = {0x10000000, 0};\n", nullptr},
      {"a comment", "battle/moves_test.cpp", "// Alpha lies at 0x7A5000 in KR\n", nullptr},
      {"game code, which names rows through core_addr anyway", "battle/moves.cpp", "c.ld_u32(0x7A5000);\n",
       nullptr},
      {"a file left to mend", "battle/battle_kit.h", "t.place(brc_sym_Alpha, 0x7A5000);\n", nullptr},
  };
  brc_test::temp_dir tmp;
  int n = 0;
  for (const check_case& k : cases) {
    const brc_test::fs::path root = tmp.path() / std::to_string(n++);
    brc_test::write_file(root / "system/a.rows",
                         std::string_view("Alpha 0x7A5000 ? 16\nBeta 0x7A6000 0x7A7000 u32\n"
                                          "T0_COUNT 0x10000000 0x10000000 u32\n"));
    brc_test::write_file(root / k.file, std::string_view(k.text));
    const brc_test::run_result res =
        brc_test::run(std::string(BRC_CMAKE_COMMAND) + " -DROOT=" + brc_test::quote(root) +
                      " \"-DLEFT=^battle/battle_kit\\.h$\" -P " + brc_test::quote(BRC_KIT_ADDRESS_CHECK));
    expect_check(res, k.finding, k.what);
  }
}

// A row one release lacks does not convert to an address in either build; only core_addr reads it.
template <class Row>
constexpr bool bare_address = std::is_convertible_v<Row, uint32_t>;
static_assert(bare_address<decltype(brc_sym_JobMode)>, "a row both releases give is a plain constant");
static_assert(!bare_address<decltype(brc_sym_HeapState)>, "HeapState is '?' in JP: core_addr only");
static_assert(!bare_address<core_given> && !bare_address<core_bound>);

TEST(GameAddressRows, CoreAddrReadsEveryKindOfRow) {
  brc_test::test_core t;
  EXPECT_EQ(core_addr(t.c, brc_sym_JobMode), brc_sym_JobMode);
  const uint32_t index = 3;
  const core_bound unplaced{&index, "Row has no address in this release"};
  EXPECT_EQ(core_addr(t.c, core_given{0x123450}), 0x123450u);
  try {
    (void)core_addr(t.c, unplaced);
    ADD_FAILURE() << "an unplaced row was read";
  } catch (const core_trap& trap) {
    EXPECT_STREQ(trap.what, "Row has no address in this release");
  }
  EXPECT_EQ(t.place(unplaced, 0x123400), 0x123400u);
  EXPECT_EQ(core_addr(t.c, unplaced), 0x123400u);
  const uint32_t heap = t.place(brc_sym_HeapState);  // the KR address, or bound there in JP
  EXPECT_EQ(core_addr(t.c, brc_sym_HeapState), heap);
}

}  // namespace addresses_test

// The address-row check (cmake/BrcAddresses.cmake run as a script) on tables of its own: it refuses
// a repeated name, rows overlapping in either release without a view, and malformed rows, each with
// its line, and accepts overlaps declared as views.
#include <gtest/gtest.h>

#include <string>

#include "testing/disc_fixture.h"

namespace {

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

TEST(GameAddressRows, TheCheckRefusesBadTables) {
  struct check_case {
    const char* what;
    const char* rows;
    const char* finding;  // nullptr: the table passes
  };
  const check_case cases[] = {
      {"distinct rows, an overlap declared a view, one JP address unknown",
       "# name KR JP type folder\n"
       "Alpha   0x1000  0x2000  u32  system\n"
       "Beta    0x1004  ?       16   system\n"
       "BetaLo  0x1004  0x2004  u8   system  view\n"
       "Gamma   own     own     8    draw\n",
       nullptr},
      {"a name twice", "Alpha 0x1000 0x2000 u32 system\nAlpha 0x3000 0x4000 u32 system\n", "Alpha has two rows"},
      {"overlapping in KR", "Alpha 0x1000 0x2000 16 system\nBeta 0x100C 0x3000 u32 system\n",
       "Beta and Alpha overlap in the KR release"},
      {"overlapping in JP only", "Alpha 0x1000 0x2000 u64 system\nBeta 0x3000 0x2004 u16 system\n",
       "Beta and Alpha overlap in the JP release"},
      {"touching is not overlapping", "Alpha 0x1000 0x2000 u16 system\nBeta 0x1002 0x2002 s16 system\n", nullptr},
      {"a type that is neither", "Alpha 0x1000 0x2000 u31 system\n", "Alpha: 'u31' is neither a type nor a size"},
      {"an address that is not one", "Alpha 1000 0x2000 u32 system\n", "Alpha: '1000' is not an address"},
      {"a column missing", "Alpha 0x1000 0x2000 u32\n", "a row needs name, KR, JP, type or size, folder"},
      {"a word after the folder", "Alpha 0x1000 0x2000 u32 system alias\n",
       "'alias' after the folder of Alpha: only 'view' may stand there"},
  };
  brc_test::temp_dir tmp;
  int n = 0;
  for (const check_case& k : cases) {
    const brc_test::fs::path rows = tmp.path() / (std::to_string(n++) + ".txt");
    brc_test::write_file(rows, std::string_view(k.rows));
    const brc_test::run_result res = brc_test::run(std::string(BRC_CMAKE_COMMAND) + " -DROWS=" + brc_test::quote(rows) +
                                                   " -P " + brc_test::quote(BRC_ADDRESS_CHECK));
    if (k.finding) {
      EXPECT_NE(res.code, 0) << k.what << ":\n" << res.log;
      EXPECT_NE(one_line(res.log).find(k.finding), std::string::npos) << k.what << ":\n" << res.log;
    } else {
      EXPECT_EQ(res.code, 0) << k.what << ":\n" << res.log;
    }
  }
}

TEST(GameAddressRows, TheCheckListsTheJpAddressesStillUnknown) {
  brc_test::temp_dir tmp;
  const brc_test::fs::path rows = tmp.path() / "rows.txt";
  brc_test::write_file(rows, std::string_view("Alpha 0x1000 ? u32 system\nBeta 0x1004 0x2004 u32 system\n"
                                              "Gamma 0x1008 ? 4 modes\n"));
  const brc_test::run_result res = brc_test::run(std::string(BRC_CMAKE_COMMAND) + " -DROWS=" + brc_test::quote(rows) +
                                                 " -P " + brc_test::quote(BRC_ADDRESS_CHECK));
  ASSERT_EQ(res.code, 0) << res.log;
  EXPECT_NE(one_line(res.log).find("3 rows, names unique, no overlaps; JP addresses still unknown: 2 Alpha Gamma "),
            std::string::npos)
      << res.log;
}

}  // namespace

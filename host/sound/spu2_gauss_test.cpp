/*
 * Checks the built-in Gaussian table against the data file named by BRC_SPU2_GAUSS_FILE, and
 * checks that each phase's four taps sum to between 0x7F00 and 0x8000.
 */
#include "host/sound/spu2_gauss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace spu2_gauss_test {

TEST(Spu2Gauss, BuiltInTableEqualsTheDataFile) {
  std::ifstream in(BRC_SPU2_GAUSS_FILE);
  ASSERT_TRUE(in) << "cannot read " << BRC_SPU2_GAUSS_FILE;
  std::vector<int> values;
  for (std::string line; std::getline(in, line);) {
    // Blank lines and lines starting with '#' are skipped; any other line must hold one integer,
    // or std::stoi throws and the test fails.
    if (line.empty() || line[0] == '#') continue;
    values.push_back(std::stoi(line));
  }
  ASSERT_EQ(values.size(), 512u);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(SPU2_GAUSS[i], values[i]) << "entry " << i;
}

TEST(Spu2Gauss, EveryPhasesFourTapsSumToJustUnder0x8000) {
  int lo = 0x10000, hi = 0;
  for (int i = 0; i < 256; ++i) {
    // The same four taps the header names for phase i, from oldest to newest sample.
    const int sum = SPU2_GAUSS[0xFF - i] + SPU2_GAUSS[0x1FF - i] + SPU2_GAUSS[0x100 + i] + SPU2_GAUSS[i];
    EXPECT_GE(sum, 0x7F00) << "phase " << i;
    EXPECT_LE(sum, 0x8000) << "phase " << i;
    lo = std::min(lo, sum);
    hi = std::max(hi, sum);
  }
  // The published table is smooth enough that the sum hardly moves with the phase.
  EXPECT_LE(hi - lo, 4);
  // Spot checks at both ends of the table.
  EXPECT_EQ(SPU2_GAUSS[0], -1);
  EXPECT_EQ(SPU2_GAUSS[0x1FE], 0x59B2);
  EXPECT_EQ(SPU2_GAUSS[0x1FF], 0x59B3);
}

}  // namespace spu2_gauss_test

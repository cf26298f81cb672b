// A planted warning: an expectation under a bare `if` (GoogleTest's macros end in an `else` of their
// own). Compiled as test code by the CTest TestCodeWarningsAreErrors, which wants the build refused.
#include <gtest/gtest.h>

namespace dangling_else_test {

TEST(PlantedWarning, AnExpectationUnderABareIf) {
  const int x = 1;
  if (x > 0) EXPECT_EQ(x, 1);
}

}  // namespace dangling_else_test

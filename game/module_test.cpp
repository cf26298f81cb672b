// The game module as a whole: its gathered function table, and the functions not built yet.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/not_built.h"
#include "game/runtime/module.h"
#include "game/menus/credit.h"
#include "game/system/libc.h"
#include "testing/core_kit.h"
#include "testing/game_fakes.h"

namespace module_test {

TEST(GameModule, FunctionNamesAndAddressesAreUnique) {
  const core_module& m = core_module_linked();
  EXPECT_STREQ(m.name, "game");
  std::set<std::string> names;
  std::set<uint32_t> addrs;
  for (const core_fn_def& def : m.functions) {
    EXPECT_TRUE(names.insert(def.name).second) << def.name << " is registered twice";
    if (def.addr) {
      EXPECT_TRUE(addrs.insert(def.addr).second) << def.name << " shares its address";
    }
  }
  std::set<void (*)()> fns;
  for (const core_fn_def& def : m.functions) EXPECT_TRUE(fns.insert(def.fn).second) << def.name << " is listed twice";
  EXPECT_GT(names.count("memcpy"), 0u) << "the system folder's list is gathered";
  EXPECT_GT(names.count("CreditExecute"), 0u) << "the not-built listing is gathered";
}

TEST(GameModule, ANotBuiltFunctionTrapsNamingItself) {
  brc_test::test_core t;
  EXPECT_EQ(brc_test::trap_of([&] { CreditExecute(t.c); }), WASM_RT_TRAP_UNREACHABLE);
  EXPECT_EQ(brc_test::trap_what([&] { CreditExecute(t.c); }), "CreditExecute is not built yet");
}

TEST(GameModule, AFakeRunsInPlaceOfANotBuiltFunctionOnItsCoreOnly) {
  brc_test::test_core t, other;
  int calls = 0;
  brc_test::fake(t.c, &CreditExecute, [&](Core& c) {
    ++calls;
    c.st_u32(0x1000, 7);
  });
  CreditExecute(t.c);
  CreditExecute(t.c);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(t.c.ld_u32(0x1000), 7u);
  EXPECT_EQ(brc_test::trap_what([&] { CreditExecute(other.c); }), "CreditExecute is not built yet");
}

TEST(GameModule, ASecondFakeReplacesTheFirst) {
  brc_test::test_core t;
  int calls = 0;
  brc_test::fake(t.c, &CreditExecute, [](Core& c) { c.st_u32(0x1000, c.ld_u32(0x1000) + 1); });
  CreditExecute(t.c);
  brc_test::fake(t.c, &CreditExecute, [&](Core&) { ++calls; });
  CreditExecute(t.c);
  EXPECT_EQ(t.c.ld_u32(0x1000), 1u) << "the first fake no longer runs";
  EXPECT_EQ(calls, 1);
  brc_test::fake(t.c, &CreditExecute, [](Core& c) { c.st_u32(0x1000, 9); });
  CreditExecute(t.c);
  EXPECT_EQ(calls, 1) << "nor the second";
  EXPECT_EQ(t.c.ld_u32(0x1000), 9u);
  EXPECT_EQ(t.link.fakes.size(), 1u);
}

TEST(GameModule, FakingABuiltFunctionIsATestError) {
  brc_test::test_core t;
  EXPECT_NONFATAL_FAILURE(brc_test::fake(t.c, &clib::abs, [](Core&, int32_t v) { return v; }),
                          "a fake was given to a built function");
  EXPECT_TRUE(t.link.fakes.empty());
}

TEST(GameModule, ListedFunctionsAreTheNotBuiltOnes) {
  for (const core_fn_def& def : brc_not_built_list()) {
    brc_test::test_core t;
    EXPECT_TRUE(def.not_built) << def.name;
    if (def.sig == core_sig_of<void(Core&)>()) {
      EXPECT_EQ(brc_test::trap_what([&] { reinterpret_cast<void (*)(Core&)>(def.fn)(t.c); }),
                std::string(def.name) + " is not built yet");
    }
  }
}

}  // namespace module_test

// The product never includes test support: the check that guards it finds a kit or a testing/
// header included from a product source, and lets tests and kits include them.
#include <gtest/gtest.h>

#include <string>

#include "testing/disc_kit.h"

namespace {

TEST(KitIncludes, TheCheckFindsTestSupportInTheProductOnly) {
  // Each case is one source file in a tree of its own. finding is text the check must print:
  // path:line and the header, or only path:line when just the place matters.
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    const char* finding;  // nullptr: the check passes
  };
  // Among the cases are an indented `#  include` with angle brackets, which is still reported in
  // quotes, and includes that a comment, a bench, a test or a kit source may hold.
  const Case cases[] = {
      {"a game source including a kit", "game/battle/moves.cpp",
       "#include \"game/battle/moves.h\"\n#include \"game/battle/battle_kit.h\"\n",
       "game/battle/moves.cpp:2: includes test support \"game/battle/battle_kit.h\""},
      {"a host header including testing/", "host/gs/frame.h", "#pragma once\n  #  include <testing/core_kit.h>\n",
       "host/gs/frame.h:2: includes test support \"testing/core_kit.h\""},
      {"a program including a testing/ header that is no kit", "programs/main.cpp",
       "#include \"testing/measured_run.h\"\n", "programs/main.cpp:1: includes test support \"testing/measured_run.h\""},
      {"a tool", "tools/pack.cpp", "#include \"tools/ps2mc_kit.h\"\n", "tools/pack.cpp:1"},
      {"a test including kits", "game/battle/moves_test.cpp",
       "#include \"game/battle/battle_kit.h\"\n#include \"testing/core_kit.h\"\n", nullptr},
      {"a kit including another", "game/draw/draw_kit.h", "#include \"testing/host_kit.h\"\n", nullptr},
      {"a kit's own source", "testing/x_kit.cpp", "#include \"testing/x_kit.h\"\n", nullptr},
      {"a benchmark, which is not product", "bench/moves_bench.cpp", "#include \"game/battle/battle_kit.h\"\n", nullptr},
      {"a commented-out include", "game/a.cpp", "// #include \"game/battle/battle_kit.h\"\n", nullptr},
      {"a header whose name only ends like a folder", "game/a.cpp", "#include \"game/draw/kit.h\"\n", nullptr},
  };
  brc_test::temp_dir tmp;
  int n = 0;
  for (const Case& k : cases) {
    // A fresh numbered root for each case keeps one case's file out of the next case's scan.
    brc_test::fs::path root = tmp.path() / std::to_string(n++);
    brc_test::write_file(root / k.file, std::string_view(k.text));
    // Every root gets a game folder, whichever folder the case's file sits in.
    brc_test::fs::create_directories(root / "game");
    // The check is a CMake script run with -P and pointed at ROOT, and its exit code and output
    // decide the case.
    brc_test::run_result res = brc_test::run(std::string(BRC_CMAKE_COMMAND) + " -DROOT=" + brc_test::quote(root) +
                                             " -P " + brc_test::quote(BRC_KIT_INCLUDES_CHECK));
    if (k.finding) {
      // A finding must both fail the run and appear in its output, while a passing case only needs
      // exit code 0.
      EXPECT_NE(res.code, 0) << k.what << ":\n" << res.log;
      EXPECT_NE(res.log.find(k.finding), std::string::npos) << k.what << ":\n" << res.log;
    } else {
      EXPECT_EQ(res.code, 0) << k.what << ":\n" << res.log;
    }
  }
}

}  // namespace

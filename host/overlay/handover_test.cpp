// Deciding at start-up whether the first-run screen runs or the other build takes over, and the
// handover itself.
#include "host/overlay/handover.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "host/overlay/first_run_kit.h"
#include "testing/capture.h"

namespace handover_test {

using brc_test::first_run_world;

// The boolean fields choose which releases the world extracts or damages, whether the sibling
// program is added, and whether BRC_HANDED_OVER is set; want is fr_needed's result and path says
// whether out must hold the sibling's path.
TEST(FirstRunNeeded, DecidesFromWhatIsExtracted) {
  const struct {
    const char* what;
    bool ts, tj, damage_ts, sibling, handed_over;
    int want;
    bool path;
  } cases[] = {
      {"nothing extracted", false, false, false, true, false, 1, false},
      {"both extracted: this release wins", true, true, false, true, false, 0, false},
      {"this release damaged", true, true, true, true, false, 1, false},
      {"only the other, sibling present", false, true, false, true, false, 0, true},
      {"only the other, no sibling", false, true, false, false, false, 1, false},
      {"only the other, already handed over", false, true, false, true, true, 1, false},
  };
  for (const auto& c : cases) {
    // A fresh world per case, so nothing extracted in one case leaks into the next.
    first_run_world world;
    if (c.ts) {
      ASSERT_TRUE(world.extract(world.ts()));
    }
    if (c.tj) {
      ASSERT_TRUE(world.extract(world.tj()));
    }
    if (c.damage_ts) world.damage(world.ts());
    if (c.sibling) world.add_sibling();
    brc_test::scoped_env handed("BRC_HANDED_OVER", c.handed_over ? "1" : nullptr);
    // "junk" shows that fr_needed clears out on every path, including the ones that return 1.
    char out[FR_PATH_SIZE] = "junk";
    EXPECT_EQ(fr_needed(world.data().c_str(), out, sizeof out, world.env()), c.want) << c.what;
    // Only the handover case leaves out non-empty, so a returned 0 with an empty out means this
    // release's files are ready.
    EXPECT_EQ(std::string(out), c.path ? world.sibling() : "") << c.what;
  }
}

TEST(FirstRunNeeded, BuildOfNamesTheSiblingOnlyWhenItExists) {
  first_run_world world;
  char out[FR_PATH_SIZE] = "junk";
  // Before add_sibling the program is not there, so fr_build_of fails and the "junk" buffer is
  // emptied.
  EXPECT_EQ(fr_build_of(world.tj(), out, sizeof out, world.env()), -1);
  EXPECT_STREQ(out, "");
  world.add_sibling();
  EXPECT_EQ(fr_build_of(world.tj(), out, sizeof out, world.env()), 0);
  EXPECT_EQ(std::string(out), world.sibling());
  EXPECT_EQ(fr_build_of(world.tj(), out, 8, world.env()), -1) << "a path that does not fit";
  EXPECT_STREQ(out, "");
}

// The vector has no trailing null; fr_handoff_args reads only argc entries and adds its own
// terminator, which ends the loop below. One std::free releases the array, while the strings stay
// the caller's.
std::vector<std::string> args_of(const std::vector<const char*>& argv) {
  char** args = fr_handoff_args("/p/brc-jp", int(argv.size()), const_cast<char* const*>(argv.data()));
  std::vector<std::string> out;
  for (char** a = args; *a; ++a) out.push_back(*a);
  std::free(args);
  return out;
}

TEST(FirstRunHandoff, ArgumentsDropTheFirstRunImage) {
  using v = std::vector<std::string>;
  // argv[0] is replaced by the path, and only "--first-run" with its image drops out; the flags
  // around it keep their order.
  EXPECT_EQ(args_of({"brc", "--fields", "10", "--first-run", "a.iso", "--until", "X"}),
            (v{"/p/brc-jp", "--fields", "10", "--until", "X"}));
  // A "--first-run" that ends the line has no image to drop and is passed on as it is.
  EXPECT_EQ(args_of({"brc", "--fields", "10", "--first-run"}), (v{"/p/brc-jp", "--fields", "10", "--first-run"}));
  // Every pair is dropped, not just the first, leaving only the path.
  EXPECT_EQ(args_of({"brc", "--first-run", "a.iso", "--first-run", "b.iso"}), (v{"/p/brc-jp"}));
  EXPECT_EQ(args_of({"brc"}), (v{"/p/brc-jp"}));
}

// The sibling runs in the process's place with the arguments but the image; started by the run
// script, whose command names this release, its advice names the command of its own release.
TEST(FirstRunHandoff, StartsTheSiblingInPlaceOfTheProcess) {
  // With BRC_COMMAND_TJ set, the sibling's BRC_COMMAND becomes that command; unset, the sibling
  // inherits the outer BRC_COMMAND unchanged.
  const struct {
    const char* own;      // BRC_COMMAND_TJ, the sibling's release
    const char* command;  // what the sibling finds in BRC_COMMAND
  } cases[] = {{"BRC_VERSION=TJ bash scripts/run.sh", "BRC_VERSION=TJ bash scripts/run.sh"},
               {nullptr, "bash scripts/run.sh"}};
  for (const auto& c : cases) {
    first_run_world world;
    world.add_sibling();
    brc_test::scoped_env handed("BRC_HANDED_OVER", nullptr);
    brc_test::scoped_env command("BRC_COMMAND", "bash scripts/run.sh");
    brc_test::scoped_env own("BRC_COMMAND_TJ", c.own);
    // The handover runs in a forked child because execv replaces the calling process, which must
    // not be the test runner.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      const char* argv[] = {"brc", "--fields", "10", "--first-run", "a.iso", "--until", "X", nullptr};
      char msg[256];
      fr_handoff(world.sibling().c_str(), 7, const_cast<char* const*>(argv), msg, sizeof msg);
      _exit(42);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the sibling ran in the child's place";
    // The sibling records its arguments after argv[0], then handed= and command= from its
    // environment. The text shows "--first-run a.iso" was dropped and BRC_HANDED_OVER was 1.
    EXPECT_EQ(brc_test::read_text(world.sibling() + ".args"),
              std::string("--fields\n10\n--until\nX\nhanded=1\ncommand=") + c.command + "\n");
  }
}

TEST(FirstRunHandoff, MissingSiblingComesBackWithItsName) {
  // No add_sibling, so execv fails with ENOENT.
  first_run_world world;
  brc_test::scoped_env handed("BRC_HANDED_OVER", nullptr);
  const char* argv[] = {"brc", nullptr};
  char msg[256] = "";
  EXPECT_EQ(fr_handoff(world.sibling().c_str(), 1, const_cast<char* const*>(argv), msg, sizeof msg), -1);
  // fs_reason turns ENOENT into this text, and the message names the path that could not start.
  EXPECT_EQ(std::string(msg), "cannot start " + world.sibling() + ": No such file or directory");
}

}  // namespace handover_test

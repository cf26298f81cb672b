// brc-game-runs run as the test command runs it: each run's hash log, the same from two runs and, when
// scripts/test.sh names the clang build's program in BRC_OTHER_GAME_RUNS, the same from both builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/disc_kit.h"

namespace {

using brc_test::quote;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

brc_test::run_result run_program(const std::string& program, const std::string& args) {
  return brc_test::run(quote(program) + " " + args);
}

// A run the program knows and the fields its course takes (a line of its --list).
struct listed_run {
  std::string name;
  uint32_t fields = 0;
};
std::vector<listed_run> runs() {
  const brc_test::run_result r = run_program(BRC_GAME_RUNS, "--list");
  EXPECT_EQ(r.code, 0) << r.log;
  std::vector<listed_run> out;
  for (const std::string& line : lines_of(r.log)) {
    std::istringstream in(line);
    listed_run run;
    EXPECT_TRUE(in >> run.name >> run.fields && in.eof()) << "a name and a number of fields: " << line;
    out.push_back(run);
  }
  return out;
}

// The hash log of one run of `fields` fields by `program`; a failure when the run fails.
std::string hash_log(const std::string& program, const std::string& run, uint32_t fields, const brc_test::temp_dir& tmp) {
  const std::string log = tmp.file(run + ".log").string();
  const brc_test::run_result r = run_program(program, quote(run) + " " + std::to_string(fields) + " " + quote(log));
  EXPECT_EQ(r.code, 0) << program << " " << run << ": " << r.log;
  return r.code == 0 ? brc_test::read_text(log) : "";
}

// Each run for 40 fields or its course's, when longer.
TEST(GameRuns, EachRunWritesALineAfterTheBootAndEveryFieldTheSameTwice) {
  const std::vector<listed_run> listed = runs();
  ASSERT_GE(listed.size(), 3u) << "the title, the title road and the opening road";
  for (const listed_run& each : listed) {
    const std::string& run = each.name;
    SCOPED_TRACE(run);
    brc_test::temp_dir tmp, tmp_again;
    const uint32_t fields = std::max<uint32_t>(40, each.fields);
    // The second run goes beside the first: two processes, each writing its own log.
    std::string again;
    std::thread second([&] { again = hash_log(BRC_GAME_RUNS, run, fields, tmp_again); });
    const std::string log = hash_log(BRC_GAME_RUNS, run, fields, tmp);
    second.join();
    const std::vector<std::string> lines = lines_of(log);
    ASSERT_EQ(lines.size(), fields + 1) << log.substr(0, 2000);
    std::set<std::string> hashes;
    for (size_t f = 0; f < lines.size(); ++f) {
      char head[32];
      std::snprintf(head, sizeof head, "f%06zu ", f);
      EXPECT_EQ(lines[f].rfind(head, 0), 0u) << lines[f];
      EXPECT_NE(lines[f].find(" ram "), std::string::npos) << "each region named: " << lines[f];
      hashes.insert(lines[f].substr(8, 16));
    }
    EXPECT_GT(hashes.size(), 20u) << "the state changes from field to field";
    EXPECT_EQ(again, log) << "a second run writes the same log";
  }
}

// A run cut short of its course: still in the boot, a road still at its select or in its film.
TEST(GameRuns, ARunThatEndsBeforeItsJobFails) {
  const struct {
    std::string run;
    uint32_t fields;
    std::string end;
  } cases[] = {{"title", 3, " after 3 fields, not in job 4"},
               {"title-road", 40, " after 40 fields, not in job 32"},
               {"opening", 300, " after 300 fields, not in job 8"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.run);
    brc_test::temp_dir tmp;
    const brc_test::run_result r =
        run_program(BRC_GAME_RUNS, k.run + " " + std::to_string(k.fields) + " " + quote(tmp.file("run.log")));
    EXPECT_EQ(r.code, 1) << r.log;
    EXPECT_EQ(r.log.rfind("brc-game-runs: the " + k.run + " run is in job ", 0), 0u) << r.log;
    EXPECT_NE(r.log.find(k.end), std::string::npos) << r.log;
    EXPECT_EQ(lines_of(brc_test::read_text(tmp.file("run.log"))).size(), k.fields + 1) << "the fields it ran are logged";
  }
}

TEST(GameRuns, UsageErrorsAndAnUnwritableLogSayWhy) {
  brc_test::temp_dir tmp;
  const struct {
    std::string args;
    int code;
    std::string first_line;
  } cases[] = {
      {"", 64, "brc-game-runs: a run, a number of fields and a hash log are needed"},
      {"title 10", 64, "brc-game-runs: a run, a number of fields and a hash log are needed"},
      {"nosuch 10 x.log", 64, "brc-game-runs: no run is called 'nosuch'"},
      {"title -1 x.log", 64, "brc-game-runs: the number of fields must be 0 to 1000000, not '-1'"},
      {"title 10x x.log", 64, "brc-game-runs: the number of fields must be 0 to 1000000, not '10x'"},
      {"title 1000001 x.log", 64, "brc-game-runs: the number of fields must be 0 to 1000000, not '1000001'"},
      {"title 10 " + quote(tmp.file("no-such-folder") / "x.log"), 1,
       "brc-game-runs: cannot write " + (tmp.file("no-such-folder") / "x.log").string() + ": "},
  };
  for (const auto& k : cases) {
    const brc_test::run_result r = run_program(BRC_GAME_RUNS, k.args);
    EXPECT_EQ(r.code, k.code) << k.args << ": " << r.log;
    EXPECT_EQ(r.log.rfind(k.first_line, 0), 0u) << k.args << ": " << r.log;
    if (k.code == 64) {
      for (const char* run : {"\n  title ", "\n  title-road ", "\n  opening "})
        EXPECT_NE(r.log.find(run), std::string::npos) << "the runs are listed: " << r.log;
    }
  }
}

// The other compiler's build of the program writes the same log for every run, over 300 fields or
// the run's course, when longer: the test command builds it with clang and names it here.
TEST(GameRuns, TheOtherCompilersBuildWritesTheSameHashLogs) {
  const char* other = std::getenv("BRC_OTHER_GAME_RUNS");
  if (!other || !*other) GTEST_SKIP() << "BRC_OTHER_GAME_RUNS names no other build (scripts/test.sh sets it)";
  const std::vector<listed_run> listed = runs();
  ASSERT_FALSE(listed.empty());
  for (const listed_run& each : listed) {
    const std::string& run = each.name;
    SCOPED_TRACE(run);
    const uint32_t fields = std::max<uint32_t>(300, each.fields);
    brc_test::temp_dir ours_dir, theirs_dir;
    const std::vector<std::string> ours = lines_of(hash_log(BRC_GAME_RUNS, run, fields, ours_dir));
    const std::vector<std::string> theirs = lines_of(hash_log(other, run, fields, theirs_dir));
    ASSERT_EQ(ours.size(), fields + 1);
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t f = 0; f < ours.size(); ++f)
      ASSERT_EQ(theirs[f], ours[f]) << "the first field whose state differs between the two builds";
  }
}

}  // namespace

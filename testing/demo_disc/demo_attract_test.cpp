// The attract cycle over the demo disc (attract.bcs): left idle from the boot, the first title hands
// over to the opening film, which plays whole; the title after it picks the demo when its idle count
// passes 1,200; the VS screen and the computer-against-computer fight follow, whose normal end
// resets to the title, which shows the ranking first and then the title again. Run as a user runs it
// (brc as a subprocess: its lines, its exit code and the Core log's job changes). The KR build only
// (the arcade road covers JP).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/storage/release.h"
#include "testing/core_kit.h"
#include "testing/demo_disc/demo_attract.h"
#include "testing/demo_disc/demo_run_kit.h"
#include "testing/disc_kit.h"

namespace demo_disc_test {
// The demo run kit's helpers, under the names the arcade road's tests use.
using demo_disc::fade_fields;
using demo_disc::tail;
}  // namespace demo_disc_test

namespace demo_attract_test {

namespace fs = std::filesystem;
using brc_test::quote;
using demo_disc::job_change;
using demo_disc::change_at;
using demo_disc_test::tail;

constexpr int32_t kReset = 3, kOpeningInit = 4, kOpeningMain = 5, kTitleInit = 6, kTitleLoad = 7, kTitleMain = 8,
                  kRankingMain = 10, kVsScrInit = 21, kVsScrMain = 23, kGameMain = 32;
// The film's scenes, KR: from the first field of the opening's main job to the field its end runs.
constexpr uint32_t kFilmFields = 693 + 30 + 153 + 180 + 120 + 424 + 433 + 21 + 99 + 21 + 6 + 80 + 97 + 50 + 50 + 300;
// The title: its fades' length, the idle fields to the demo (the count rises by two a field past
// 1,200), the fields its leave countdown runs.
constexpr int32_t kTitleFade = 15;
constexpr uint32_t kIdleFields = 601, kLeaveCountdown = 20;
// The ranking with the demo's unlock level 0: pages 0 to 4 hold 180 fields and scroll 60; the last
// page is left 180 fields in.
constexpr uint32_t kRankingPages = 5, kPageFields = 180 + 60, kLastPageFields = 180;
constexpr const char* kJobs = "OpeningMain,TitleMain,VsScrMain,GameMain,RankingMain,TitleMain";
constexpr uint32_t kRoadFields = 11950;  // past the cycle, within the script's wait

class DemoAttract : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!BRC_KR) GTEST_SKIP() << "the roads run in the KR build; the arcade road covers JP";
    if (demo_disc::boot_digest_known())
      GTEST_SKIP() << "this build carries the genuine discs' digests and refuses the demo's boot ELF";
    const brc_test::run_result made = brc_test::run(quote(BRC_DEMO_DISC) + " " + quote(demo().string()));
    ASSERT_EQ(made.code, 0) << made.log;
    fs::create_directories(tmp_.file("home"));
  }
  fs::path demo() const { return tmp_.file("demo"); }
  fs::path file(const char* name) const { return tmp_.file(name); }
  // brc over the demo with `more`, HOME in the temporary folder: its exit code and standard error.
  demo_disc::brc_outcome brc(const std::vector<std::string>& more) const {
    return demo_disc::run_brc(tmp_.path(), demo_disc::brc_args(demo(), more));
  }

  brc_test::temp_dir tmp_;
};

// No pad ever pressed: every job of the cycle reached on its second field as current job, exit 0;
// each screen's hand-over at the field its timeline gives from the job change before it.
TEST_F(DemoAttract, TheIdleGameRunsTheWholeAttractCycleBackToTheTitle) {
  const fs::path log = file("attract.log");
  const auto [code, err] =
      brc({"--script", BRC_ATTRACT_SCRIPT, "--until", kJobs, "--fields", std::to_string(kRoadFields), "--log", log.string()});
  const std::string core_log = fs::exists(log) ? brc_test::read_text(log) : std::string();
  const std::string why = "exit " + std::to_string(code) + "; brc's last line: " + tail(err, 1) +
                          "the Core log ends:\n" + tail(core_log, 40);
  ASSERT_EQ(code, 0) << why;
  const std::vector<job_change> changes = demo_disc::job_changes(core_log);

  // The cycle's order: the first title into the film, the film back to the title, the demo's VS
  // screen, its fight ended by the demo's own end (the reset), the ranking, the title.
  const int64_t to_film = change_at(changes, kTitleMain, kOpeningInit), film = change_at(changes, kOpeningInit, kOpeningMain);
  const int64_t film_end = change_at(changes, kOpeningMain, kTitleInit);
  const int64_t title = change_at(changes, kTitleLoad, kTitleMain, 1), to_demo = change_at(changes, kTitleMain, kVsScrInit);
  const int64_t vs = change_at(changes, 22, kVsScrMain), fight = change_at(changes, 31, kGameMain);
  const int64_t fight_end = change_at(changes, kGameMain, kReset), ranking = change_at(changes, kTitleMain, kRankingMain);
  const int64_t back = change_at(changes, kRankingMain, kTitleInit), last_title = change_at(changes, kTitleLoad, kTitleMain, 3);
  for (const int64_t f : {to_film, film, film_end, title, to_demo, vs, fight, fight_end, ranking, back, last_title})
    ASSERT_GE(f, 0) << "a change of the cycle is missing:\n" << why;
  EXPECT_LT(to_film, film);
  EXPECT_LT(film_end, title);
  EXPECT_LT(to_demo, vs);
  EXPECT_LT(vs, fight);
  EXPECT_LT(fight, fight_end);
  EXPECT_LT(fight_end, ranking);
  EXPECT_LT(back, last_title);

  // brc reports each job on its second field as current job: the change's field + 2 fields run.
  const std::pair<const char*, int64_t> reached[] = {{"OpeningMain", film}, {"TitleMain", title},   {"VsScrMain", vs},
                                                     {"GameMain", fight},   {"RankingMain", ranking}, {"TitleMain", last_title}};
  for (const auto& [job, at] : reached)
    EXPECT_NE(err.find("brc: field " + std::to_string(at + 2) + ": reached " + std::string(job) + "\n"), std::string::npos)
        << job << " current from field " << at << ":\n" << err;

  brc_test::test_core core;
  Core& c = core.c;
  const uint32_t fade_in = demo_disc_test::fade_fields(c, kTitleFade, true);
  const uint32_t fade_out = demo_disc_test::fade_fields(c, kTitleFade, false);
  // The film: its main job's first field follows the change to it; its end runs kFilmFields later.
  EXPECT_EQ(film_end, film + 1 + kFilmFields);
  // The title: its first main field (after the change) starts the fade in; the idle count runs from
  // the field that sees the fade's end, its 601st field picks the demo and sets the countdown, whose
  // 20th field starts the fade out; the field that sees that fade's end steps on, and the next leaves
  // for the VS screen.
  EXPECT_EQ(to_demo, title + 1 + fade_in + (kIdleFields - 1) + kLeaveCountdown + fade_out + 1)
      << "fades " << fade_in << ", " << fade_out;
  // The ranking: set up within the title's field, its pages from the next field; the field the last
  // page's timer reaches 180 starts the fade out, and the field that sees its end leaves for the title.
  EXPECT_EQ(back, ranking + 1 + kRankingPages * kPageFields + kLastPageFields + fade_out);
  // The cycle within the road's limit.
  EXPECT_LT(last_title + 2, int64_t(kRoadFields));
}

}  // namespace demo_attract_test

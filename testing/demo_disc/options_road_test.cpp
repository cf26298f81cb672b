// The options road over the demo disc (options.bcs): the title's mode menu into the option menu, the
// output mode switched on the sound test, a key changed on the key configuration, the screen left
// through the auto-save to card 1 and back to the title; a second boot over the same save folder comes
// up with both. Run as a user runs it (brc as a subprocess: its lines, exit code and the save folder
// through brc-save) and in-process (the loop of host/app/run.h) where a check reads guest words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/menus/options.h"
#include "game/menus/rows/auto_save.h"
#include "game/menus/rows/options.h"
#include "game/runtime/symbols.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "host/app/run.h"
#include "host/core/core_host.h"
#include "host/storage/mc_card.h"
#include "host/storage/release.h"
#include "host/storage/save.h"
#include "testing/demo_disc/demo_run_kit.h"
#include "testing/disc_kit.h"

namespace options_road_test {

namespace fs = std::filesystem;
using brc_test::quote;

constexpr uint32_t kTriangle = 0x10, kCircle = 0x20, kCross = 0x40, kStart = 0x800, kRight = 0x2000;
constexpr int32_t kOptionMain = 48, kResetJob = 3, kTitleInit = 6;
// The option menu's steps: the menu, the leaving fade, the auto-save.
constexpr int32_t kMenuStep = 1, kAutoSaveStep = 4;
constexpr int32_t kExitItem = 7;
constexpr int32_t kLeaveFade = 15;   // the option screen's fade out
constexpr int32_t kResultShown = 180;  // the fields the auto-save shows its result
// The key configuration's defaults of side 1, its rows 0-9 (the attacks, then the combinations).
constexpr uint32_t kDefaultKeys[10] = {0x80, 0x40, 0x10, 0x20, 0x08, 0x04, 0, 0, 0, 0};
// The road's change: Triangle on the first attack's row, which gives the row that held Triangle
// (the third) the first attack's Square.
constexpr uint32_t kRoadKeys[10] = {0x10, 0x40, 0x80, 0x20, 0x08, 0x04, 0, 0, 0, 0};
constexpr uint8_t kMono = 1;
// Past the script's end, short of the title's attract turn (600 idle fields after the road's title).
constexpr const char* kRoadFields = "1000";

// The Core log's job changes to `to` (from `from`), by the index of the field that made them.
std::vector<int64_t> changes(const std::string& log, int32_t from, int32_t to) {
  std::vector<int64_t> out;
  const std::regex change("f(\\d{6}) job " + std::to_string(from) + " -> " + std::to_string(to) + " ");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), change); it != std::sregex_iterator(); ++it)
    out.push_back(std::stoll((*it)[1]));
  return out;
}

class OptionsRoad : public demo_disc::road_test {};

// In-process: the output mode and the key change land in userinfo on the fields of their presses;
// Cross closes the sound test on its own field and Start the key configuration on the next; pad 0's
// Circle on EXIT starts the 15-field fade, the auto-save starts on the field after the fade
// ends, and the option job hands back to the title (job 3, written directly) on the 181st field after
// the save's result came in, then job 3 to the title's first on the next. Not worked out here: the
// title's and the option file's waits and the card layer's polling and writing, which follow the
// disc's and the card's timing; the script presses with a margin around them, and the checks count
// from the fields this run measures.
TEST_F(OptionsRoad, TheRoadSwitchesTheSoundModeChangesAKeyAndAutoSavesBackToTheTitle) {
  const fs::path log = file("options.log");
  const auto r = start({"--script", BRC_OPTIONS_SCRIPT, "--fields", kRoadFields, "--log", log.string()});
  ASSERT_TRUE(r);
  Core& c = r->host->core;
  const uint32_t job_at = core_addr(c, brc_sym_JobMode);
  const uint32_t u = core_addr(c, brc_sym_userinfo);
  const uint32_t keys = UserInfo::keys.at(0).in(u);
  const uint32_t result_at = core_addr(c, brc_sym_AutoSaveResult);
  int64_t moded = -1, keyed = -1, exited = -1, saving = -1, saved = -1;
  uint32_t mode_pad = 0, key_pad = 0;
  int32_t mode_page = 0, key_page = 0;
  // Each page's leaving key and the field its bit of the page word cleared.
  int64_t sound_key = -1, sound_closed = -1, key_key = -1, key_closed = -1;
  for (bool more = true; more;) {
    const int32_t job = c.ld(job_at, JobState::mode), step = c.ld(job_at, JobState::step);
    const int32_t page = c.ld(brc_sym_opt, OptionMenu::page);
    const int32_t cursor = c.ld_s32(core_addr(c, brc_sym_OptionCursor));
    const uint8_t mode = c.ld(u, UserInfo::sound_mode);
    const uint32_t punch = c.ld(keys, KeyConfig::buttons.at(0));
    const int32_t result = c.ld_s32(result_at);
    const int64_t field = r->host->field;
    more = run_step(r.get());
    const uint32_t pad = r->host->pads[0].buttons;
    if (job != kOptionMain) continue;  // the boot writes the defaults and the auto-load the save
    if (moded < 0 && c.ld(u, UserInfo::sound_mode) != mode) moded = field, mode_pad = pad, mode_page = page;
    if (keyed < 0 && c.ld(keys, KeyConfig::buttons.at(0)) != punch) keyed = field, key_pad = pad, key_page = page;
    const int32_t now = c.ld(brc_sym_opt, OptionMenu::page);
    for (auto [bit, button, key, closed] : {std::tuple{OPTION_SOUND_TEST, kCross, &sound_key, &sound_closed},
                                            std::tuple{OPTION_KEY_CONFIG, kStart, &key_key, &key_closed}}) {
      if (*key < 0 && (page & bit) && (pad & button)) *key = field;
      if (*closed < 0 && (page & bit) && !(now & bit)) *closed = field;
    }
    if (exited < 0 && job == kOptionMain && step == kMenuStep && page == 0 && cursor == kExitItem && (pad & kCircle))
      exited = field;
    if (exited >= 0 && saving < 0 && c.ld(job_at, JobState::step) == kAutoSaveStep) saving = field;
    if (saving >= 0 && saved < 0 && result > 0 && c.ld_s32(result_at) == 0) saved = field;
  }
  const std::string core_log = brc_test::read_text(log);
  const std::string why = demo_disc::tail(core_log, 40);
  ASSERT_GE(moded, 0) << "the output mode never changed:\n" << why;
  EXPECT_TRUE(mode_pad & kRight) << "on the field of the press";
  EXPECT_EQ(mode_page, OPTION_SOUND_TEST) << "on the sound test";
  EXPECT_EQ(c.ld(u, UserInfo::sound_mode), kMono);
  ASSERT_GE(keyed, 0) << "no key changed:\n" << why;
  EXPECT_TRUE(key_pad & kTriangle) << "on the field of the press";
  EXPECT_EQ(key_page, OPTION_KEY_CONFIG) << "on the key configuration";
  for (uint32_t k = 0; k < 10; ++k) {
    EXPECT_EQ(c.ld(keys, KeyConfig::buttons.at(k)), kRoadKeys[k]) << "side 1, row " << k;
    EXPECT_EQ(c.ld(UserInfo::keys.at(1).in(u), KeyConfig::buttons.at(k)), kDefaultKeys[k]) << "side 2, row " << k;
  }
  // Cross leaves the sound test on its field (the option screen stopped its music when the page
  // opened, so no music waits to stop); Start leaves the key configuration on the field after.
  ASSERT_GE(sound_key, 0) << why;
  EXPECT_EQ(sound_closed, sound_key) << why;
  ASSERT_GE(key_key, 0) << why;
  EXPECT_EQ(key_closed, key_key + 1) << why;
  ASSERT_GE(exited, 0) << "pad 0's Circle never reached EXIT:\n" << why;
  const int64_t fade = demo_disc::fade_fields(c, kLeaveFade, false);
  EXPECT_EQ(run_end(r.get()), 0);
  EXPECT_EQ(saving, exited + 1 + fade) << "the auto-save starts on the field after the fade's last:\n" << why;
  ASSERT_GE(saved, 0) << "the auto-save's result never came in:\n" << why;
  const std::vector<int64_t> back = changes(core_log, kOptionMain, kResetJob);
  ASSERT_EQ(back.size(), 1u) << why;
  EXPECT_EQ(back[0], saved + 1 + kResultShown) << why;
  EXPECT_EQ(changes(core_log, kResetJob, kTitleInit), std::vector<int64_t>{back[0] + 1}) << why;
  // Card 1 holds what the Core held when it saved: both changes, with the auto-save still on.
  const std::vector<uint8_t> data = saved_system_data();
  ASSERT_EQ(data.size(), UserInfo::bytes + 1u);
  EXPECT_EQ(data[UserInfo::sound_mode.off], kMono);
  for (uint32_t k = 0; k < 10; ++k)
    EXPECT_EQ(data[UserInfo::keys.at(0).off + 4 * k], kRoadKeys[k]) << "side 1, row " << k;
}

// As a user runs it: brc reaches the title, the option menu and the title again, each on its second
// field as current job, and exits 0; brc-save lists card 1's one save, the system save with the
// auto-save on. A second boot over the same save folder loads it: once the start-up jobs hand over to
// the title, userinfo holds the changed key and the mono output.
TEST_F(OptionsRoad, AUsersRunSavesToCardOneAndTheNextBootLoadsIt) {
  const fs::path log = file("options.log");
  const auto [code, err] = brc({"--script", BRC_OPTIONS_SCRIPT, "--until", "TitleMain,OptionMenuMain,TitleMain",
                                "--fields", kRoadFields, "--log", log.string()});
  ASSERT_EQ(code, 0) << report(code, err, log);
  const std::string core_log = brc_test::read_text(log);
  const std::vector<int64_t> titles = changes(core_log, 7, 8), options = changes(core_log, 47, kOptionMain);
  ASSERT_EQ(titles.size(), 3u) << "the first title, the title after the film, the title after the options:\n"
                               << demo_disc::tail(core_log, 40);
  ASSERT_EQ(options.size(), 1u);
  for (const auto& [name, at] : std::vector<std::pair<std::string, int64_t>>{
           {"TitleMain", titles[1]}, {"OptionMenuMain", options[0]}, {"TitleMain", titles[2]}})
    EXPECT_NE(err.find("brc: field " + std::to_string(at + 2) + ": reached " + name + "\n"), std::string::npos)
        << name << ":\n" << err;

  const brc_test::run_result listed = demo_disc::list_saves(demo() / "saves");
  ASSERT_EQ(listed.code, 0) << listed.log;
  const std::string system = memory_system_dir_name();
  EXPECT_NE(listed.log.find("  " + system + "  KR"), std::string::npos) << listed.log;
  EXPECT_NE(listed.log.find("autosave on"), std::string::npos) << listed.log;
  EXPECT_EQ(std::count(listed.log.begin(), listed.log.end(), '\n'), 3) << "the folder, its one save, its progress:\n"
                                                                        << listed.log;

  const auto again = start({"--until", "TitleLoad", "--fields", "600", "--log", file("again.log").string()});
  ASSERT_TRUE(again);
  while (run_step(again.get())) {
  }
  Core& c = again->host->core;
  const uint32_t u = core_addr(c, brc_sym_userinfo);
  EXPECT_EQ(c.ld(u, UserInfo::sound_mode), kMono) << "the default is stereo";
  for (uint32_t k = 0; k < 10; ++k)
    EXPECT_EQ(c.ld(UserInfo::keys.at(0).in(u), KeyConfig::buttons.at(k)), kRoadKeys[k]) << "side 1, row " << k;
  EXPECT_EQ(run_end(again.get()), 0);
}

}  // namespace options_road_test

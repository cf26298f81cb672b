// The demo disc as a user has it: brc-demo-disc writes the folder, and the game's own program `brc`
// boots it headless to the title, as a subprocess for its lines and exit code and in-process (the
// loop of host/app/run.h) where a check reads guest words.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/battle/cpu.h"
#include "game/battle/pool_bases.h"
#include "game/battle/rows/results.h"
#include "game/battle/round.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/round.h"
#include "game/menus/arcade.h"
#include "game/menus/rows/arcade.h"
#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/module.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/memory_card.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/libc.h"
#include "game/system/libc.h"
#include "game/system/userinfo.h"
#include "host/app/run.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"
#include "host/core/pad.h"
#include "host/storage/assets.h"
#include "host/storage/mc_card.h"
#include "host/storage/release.h"
#include "host/storage/save.h"
#include "testing/capture.h"
#include "testing/demo_disc/demo_arcade.h"
#include "testing/demo_disc/demo_disc.h"
#include "testing/demo_disc/demo_run_kit.h"
#include "testing/disc_kit.h"

namespace demo_disc_test {

namespace fs = std::filesystem;
using brc_test::quote;
using demo_disc::fade_fields;
using demo_disc::tail;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using outcome = demo_disc::brc_outcome;

class DemoDisc : public ::testing::Test {
 protected:
  void SetUp() override {
    if (demo_disc::boot_digest_known())
      GTEST_SKIP() << "this build carries the genuine discs' digests and refuses the demo's boot ELF";
    const brc_test::run_result made = brc_test::run(quote(BRC_DEMO_DISC) + " " + quote(demo().string()));
    ASSERT_EQ(made.code, 0) << made.log;
    fs::create_directories(tmp_.file("home"));
  }
  fs::path demo() const { return tmp_.file("demo"); }
  fs::path file(const char* name) const { return tmp_.file(name); }
  // `brc` over the demo with `more` after its folders, HOME in the temporary folder.
  outcome brc(const std::vector<std::string>& more) const {
    return demo_disc::run_brc(tmp_.path(), demo_disc::brc_args(demo(), more));
  }
  // `brc --play` of `replay` over the demo's files as a user plays a replay back (it brings its own
  // card: no save folder), its hash log again.hash and its Core log play.log.
  outcome play(const std::string& replay) const {
    return demo_disc::run_brc(tmp_.path(), {"--no-render", "--data-dir", (demo() / "data").string(), "--elf",
                                            (demo() / "boot.elf").string(), "--play", replay, "--hash-log",
                                            file("again.hash").string(), "--log", file("play.log").string()});
  }
  std::string report(const outcome& o, const fs::path& log) const { return demo_disc::report(o, log); }

  brc_test::temp_dir tmp_;
};

// The data folder is this build's release as a finished extraction: every file at its release size
// and next to nothing on the disk, CDDATA.BIN holding the demo's archive from its first byte; the
// executable is the one the maker builds, and the same on every run.
TEST_F(DemoDisc, TheDataIsTheReleaseSparseWithTheArchiveAndTheExecutableIsTheMakers) {
  const release* r = release_by_id(BRC_RELEASE_ID);
  char folder[1024];
  ASSERT_EQ(assets_dir(folder, sizeof folder, (demo() / "data").c_str(), r), 0);
  uint64_t allocated = 0;
  for (uint64_t i = 0; i < r->count; ++i) {
    const fs::path p = fs::path(folder) / r->items[i].name;
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(fs::file_size(p), r->items[i].size) << p;
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    allocated += uint64_t(st.st_blocks) * 512;
  }
  EXPECT_LT(allocated, 16u << 20) << "sparse: the files' holes take no room";
  EXPECT_EQ(brc_test::read_text(fs::path(folder) / "manifest.txt").rfind("brc-assets 1\n", 0), 0u);

  screen_kit::screen_disc d;
  demo_disc::disc(d);
  const std::unique_ptr<brc_test::game_archive> archive = d.archive();
  std::ifstream cddata(fs::path(folder) / "CDDATA.BIN", std::ios::binary);
  std::vector<uint8_t> head(archive->cddata.size());
  cddata.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
  EXPECT_TRUE(head == archive->cddata) << "the archive from CDDATA.BIN's first sector";
  const std::string elf = brc_test::read_text(demo() / "boot.elf");
  const brc_test::bytes want = d.elf(*archive);
  EXPECT_TRUE(elf == std::string(want.begin(), want.end()));
}

// Card 1 holds one save directory, the system save: the data file with its checksum byte (the bytes
// sum to 1), the fewest rounds, the auto-save on; the list icon and icon.sys beside it.
TEST_F(DemoDisc, CardOneHoldsTheSystemSaveWithTheFewestRoundsAndTheAutoSaveOn) {
  mc_card* card = mc_card_open((demo() / "saves").c_str(), BRC_RELEASE_VALUE, nullptr);
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(mc_card_count(card), 1);
  const save_dir* dir = mc_card_at(card, 0);
  const std::string name = memory_system_dir_name();
  EXPECT_EQ(std::string(dir->name), name);
  const int data = save_dir_find(dir, name.c_str());
  ASSERT_GE(data, 0);
  const std::vector<uint8_t>& bytes = dir->files[data].data;
  ASSERT_EQ(bytes.size(), UserInfo::bytes + 1u);
  uint32_t sum = 0;
  for (uint8_t b : bytes) sum += b;
  EXPECT_EQ(sum & 0xFF, 1u);
  EXPECT_EQ(bytes[UserInfo::rules.at(1).off], demo_disc::kRoundsSetting);
  EXPECT_EQ(bytes[UserInfo::rules_tail.at(0).off], 1u) << "the auto-save on";
  EXPECT_GE(save_dir_find(dir, "icon.sys"), 0);
  EXPECT_GE(save_dir_find(dir, screen_kit::kListIconName), 0);
  mc_card_close(card);
}

// Over the demo's files every registered function has an address, every row this release leaves to
// the symbol table is bound (none named as unknown, none contradicting a given address), and the job
// table names the game's own jobs by their functions.
TEST_F(DemoDisc, EveryRegisteredFunctionRowAndJobIsPlaced) {
  demo_disc::demo_host h;
  brc_test::captured_log log;
  char msg[512] = "";
  ASSERT_EQ(h.open(demo(), msg, sizeof msg, log.file(), 1), 0) << msg;
  for (const core_fn_def& def : core_module_linked().functions)
    EXPECT_NE(h.host.functions.address_of(def.name), 0u) << def.name << " has no address";
  ASSERT_FALSE(h.host.link.bound.empty()) << "some rows neither release gives";
  for (std::size_t k = 0; k < h.host.link.bound.size(); ++k)
    EXPECT_NE(h.host.link.bound[k], CORE_ADDR_UNBOUND) << "bound row " << k;
  shim_log_flush(&h.host);
  EXPECT_FALSE(has(log.text(), "address of ")) << log.text();
  for (const auto& [job, name] : std::vector<std::pair<uint32_t, const char*>>{
           {1, "AllInitInit"}, {5, "OpeningMain"}, {8, "TitleMain"}, {14, "SelectMain"}, {32, "GameMain"}}) {
    const uint32_t at = h.host.core.ld_u32(brc_sym_jobfunc + 4 * job);
    EXPECT_EQ(std::string(core_host_func_name(at)), name) << "job " << job;
  }
}

// The maker wants one folder it can make: none is a usage error, one below a plain file a failure
// naming it.
TEST(DemoDiscMaker, WantsOneFolderItCanMake) {
  brc_test::temp_dir tmp;
  brc_test::write_file(tmp.file("plain"), std::string_view("x"));
  const std::string below_file = (tmp.file("plain") / "demo").string();
  const struct {
    std::string args;
    int code;
    std::string says;
  } cases[] = {
      {"", 64, "usage: brc-demo-disc <folder>"},
      {quote(below_file), 1, "brc-demo-disc: cannot make " + below_file + ": "},
  };
  for (const auto& k : cases) {
    const brc_test::run_result r = brc_test::run(quote(BRC_DEMO_DISC) + " " + k.args);
    EXPECT_EQ(r.code, k.code) << k.args << ": " << r.log;
    EXPECT_TRUE(has(r.log, k.says)) << k.args << ": " << r.log;
  }
}

// The game's program boots the demo to the title: the boot ELF is not verified (this build has no
// digest for it); the first title hands over to the opening film at once, and the title after the film
// counts as reached on its second field as current job. The Core log prefixes a job change with the
// index of the field that made it; brc counts the fields run, so TitleMain, current after field k,
// is reached when k + 2 fields have run.
TEST_F(DemoDisc, BrcBootsTheDemoToTheTitle) {
  const fs::path log = file("title.log");
  const outcome o = brc({"--until", "TitleMain", "--fields", "4000", "--log", log.string()});
  ASSERT_EQ(o.code, 0) << report(o, log);
  const release* r = release_by_id(BRC_RELEASE_ID);
  EXPECT_TRUE(has(o.err, std::string("brc: this build has no SHA-256 digest for ") + r->boot + "; it was not verified"))
      << o.err;
  const std::string core_log = brc_test::read_text(log);
  std::vector<int> changes;  // the fields whose job changed to TitleMain
  const std::regex change("f(\\d{6}) job 7 -> 8 TitleMain\n");
  for (auto it = std::sregex_iterator(core_log.begin(), core_log.end(), change); it != std::sregex_iterator(); ++it)
    changes.push_back(std::stoi((*it)[1]));
  ASSERT_EQ(changes.size(), 2u) << "the first title and the title after the film:\n" << tail(core_log, 40);
  EXPECT_TRUE(has(core_log, "job 8 -> 4 OpeningInit")) << "the first title's turn to the opening";
  EXPECT_TRUE(has(o.err, "brc: field " + std::to_string(changes[1] + 2) + ": reached TitleMain\n"))
      << "TitleMain current from field " << changes[1] << ":\n" << o.err;
  EXPECT_TRUE(has(core_log, "reached TitleMain")) << tail(core_log, 40);
}

// A replay recorded from the boot over the demo (through the auto-load of card 1's save, the first
// title and into the opening film) plays back with every State Hash check agreeing, and the played
// run's hash log is the recording run's byte for byte: the replay carries card 1 as it was at the boot.
TEST_F(DemoDisc, ARecordedRunPlaysBackAsRecorded) {
  const std::string replay = file("demo.brcreplay").string();
  const outcome recorded = brc({"--fields", "300", "--hash-log", file("rec.hash").string(), "--record", replay,
                                "--log", file("rec.log").string()});
  ASSERT_EQ(recorded.code, 0) << report(recorded, file("rec.log"));
  EXPECT_TRUE(has(recorded.err, "brc: wrote " + replay + ": 300 fields from the boot\n")) << recorded.err;
  const outcome played = play(replay);
  ASSERT_EQ(played.code, 0) << report(played, file("play.log"));
  EXPECT_TRUE(has(played.err, "brc: " + replay + ": 300 of its 300 fields played as recorded, every State Hash checked agrees\n"))
      << played.err;
  const std::string hashes = brc_test::read_text(file("rec.hash"));
  EXPECT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), 301) << "after the boot and after every field";
  EXPECT_TRUE(brc_test::read_text(file("again.hash")) == hashes) << "the played run's hash log is the recording's";
}

// The demo host is the product's Core host over the same files: with no pad pressed it reaches the
// same State Hash after the boot and after every field as brc's hash log gives, through the
// auto-load and the first title into the opening film.
TEST_F(DemoDisc, TheDemoHostRunsTheDemoAsBrcDoes) {
  constexpr uint32_t kFields = 212;
  const outcome o = brc({"--fields", std::to_string(kFields), "--hash-log", file("brc.hash").string(), "--log",
                         file("brc.log").string()});
  ASSERT_EQ(o.code, 0) << report(o, file("brc.log"));
  std::vector<std::string> from_brc;  // "f000000 <State Hash>" per line
  std::istringstream in(brc_test::read_text(file("brc.hash")));
  for (std::string line; std::getline(in, line);) from_brc.push_back(line.substr(0, 24));
  ASSERT_EQ(from_brc.size(), kFields + 1);

  demo_disc::demo_host h;
  char msg[512] = "";
  ASSERT_EQ(h.open(demo(), msg, sizeof msg), 0) << msg;
  ASSERT_EQ(core_host_boot(&h.host, msg, sizeof msg), 0) << msg;
  const auto line = [&] {
    char text[32];
    std::snprintf(text, sizeof text, "f%06u %016llx", h.host.field, static_cast<unsigned long long>(core_hash(&h.host)));
    return std::string(text);
  };
  ASSERT_EQ(line(), from_brc[0]) << "after the boot";
  for (uint32_t f = 1; f <= kFields; ++f) {
    pad_clear(&h.host.pads[0]);
    pad_clear(&h.host.pads[1]);
    ASSERT_EQ(core_host_field(&h.host, msg, sizeof msg), 0) << msg;
    ASSERT_EQ(line(), from_brc[f]) << "the first field whose state differs";
  }
  EXPECT_EQ(core_host_job_mode(&h.host), 5u) << "in the opening film";
}

// In-process, once the start-up jobs hand over to the title (TitleLoad, which lasts several fields),
// the boot's auto-load has read card 1's save: userinfo holds its rounds and auto-save.
TEST_F(DemoDisc, TheBootsAutoLoadReadsTheSave) {
  setenv("HOME", tmp_.file("home").c_str(), 1);
  const auto r = demo_disc::start_brc(demo(), {"--until", "TitleLoad", "--fields", "600", "--log", file("core.log").string()});
  ASSERT_TRUE(r);
  while (run_step(r.get())) {
  }
  Core& c = r->host->core;
  const uint32_t u = core_addr(c, brc_sym_userinfo);
  EXPECT_EQ(c.ld(u, UserInfo::rules.at(1)), demo_disc::kRoundsSetting) << "the default is 1";
  EXPECT_EQ(c.ld(u, UserInfo::rules_tail.at(0)), 1u) << "the default is off";
  // By the title the game has taken most of its heap: its first break lies past the maker's rows,
  // texts and computer tables, so no allocation lands on them.
  EXPECT_GE(c.ld(brc_sym_malloc_av, MallocState::sbrk_base), demo_disc::kCpuEnd);
  EXPECT_GT(c.ld_u32(brc_sym_heap_end), 0x1000000u) << "the game allocated little";
  EXPECT_EQ(run_end(r.get()), 0);
}

// ---- The arcade road ------------------------------------------------------------------------------


using demo_disc::job_change;
using demo_disc::job_changes;
using demo_disc::change_at;

// The select, the profile and the stage display in frames: with pad 0 deciding in the choosing step,
// the select ends its choosing the field after, flashes 11 fields, slides its pictures out in 20 and
// starts a fade of 20 on the field after, sees the fade's end on the field after the fade's last and
// hands over to the arcade's next step, the profile (16), on the next. The profile's main job plays 281 fields and closes
// its shutters in 18; the stage display's file was read during the profile, so job 18 hands over at
// once; the stage display plays 1 + 1 + 96 + 32 + 301 + 32 fields, then a fade-in of 20 fields from
// its first closing field, 20 fields after it ends and one more that starts a fade-out of 20; the
// field after that fade's end, it hands over to the VS screen (21).
constexpr int32_t kSelectMain = 14, kProfileInit = 16, kProfileMain = 17, kStgSelInit = 18, kStgSelMain = 19,
                  kVsScrInit = 21, kVsScrLoad = 22, kVsScrMain = 23, kGameInit = 30, kGameLoad = 31, kGameMain = 32,
                  kGameEnd = 33, kWinnerInit = 40, kWinnerLoad = 41, kWinnerMain = 42, kReset = 3, kTitleInit = 6,
                  kTitleLoad = 7, kTitleMain = 8, kRankingMain = 10, kSelectInit = 12;
constexpr uint32_t kFlash = 11, kSlideOut = 20 + 1, kProfileFields = 281 + 18, kStageDisplaySteps = 1 + 1 + 96 + 32 + 301 + 32,
                   kClosingHold = 20;
// The VS screen: its set-up queues its files and hands over at once; its load waits for them; its
// main job plays its bands (108 fields), its bars (60) and its plates (190), and on the first field
// of its closing step, the fade's end flag still set from the bands' first field, it hands over to
// the fight's set-up (30), which queues the fight's files and hands over at once to its load.
constexpr uint32_t kVsSteps = 108 + 60 + 190;
// The fields the road's fight runs once the referee lets the fighters fight.
constexpr uint32_t kFightFields = 60;
// The round's intro: the round number's display prepares for 6 fields, then runs its timeline for 51;
// the field after, it hands over to the go display, which loads for 2 fields and then runs its own.
// The go call thus comes kCallGap fields after the round's call.
constexpr int32_t kDuelPreparation = 6, kDuelFields = 51, kGoLoads = 2;
constexpr int32_t kCallGap = kDuelFields - demo_disc::kRoundCallAt + 1 + kGoLoads + demo_disc::kGoCallAt;
constexpr uint16_t kStandAct = 0;

// The road over the demo as a user runs it: the arcade script from the boot through the title, the
// select, the profile, the stage display and the VS screen into the fight, whose first round the run
// stops in, kFightFields after the referee lets the fighters fight. In-process (the loop of
// host/app/run.h) for the field pad 0's Circle reached the select's choosing step and the fight's
// words; each job change of the Core log at the field the jobs' timelines give from the one before;
// the run's sound log with the round's two calls at the fields the intros' timelines give.
// Not worked out here:
// the boot's and the title's field counts (the card reads, the film's cut, the mode menu) and the
// waits of the profile, the VS screen and the fight for their files, which follow the disc's read
// timing; the script presses with a margin around them.
TEST_F(DemoDisc, TheArcadeRoadRunsThroughTheScreensIntoTheFightsFirstRound) {
  setenv("HOME", tmp_.file("home").c_str(), 1);
  const fs::path log = file("arcade.log");
  const auto r = demo_disc::start_brc(
      demo(), {"--script", BRC_ARCADE_SCRIPT, "--fields", "4000", "--snd-log", file("arcade.brcsnd").string(), "--log", log.string()});
  ASSERT_TRUE(r);
  constexpr uint32_t kCircle = 0x20;
  Core& c = r->host->core;
  const uint32_t job_at = core_addr(c, brc_sym_JobMode);
  const uint32_t referee = core_addr(c, brc_sym_RefereeState), battle_time = core_addr(c, brc_sym_BattleTime);
  const uint32_t flow_at = core_addr(c, brc_sym_EnterFightState), flow_step_at = core_addr(c, brc_sym_EnterFightStep);
  int64_t decided = -1;  // the field pad 0's Circle reached the select's choosing step
  int64_t fighting = -1;  // the field after which the referee first let the fighters fight
  int64_t duel = -1, rock = -1;  // the fields the round number's and the go's timelines first run in
  int16_t player = 0, opponent = 0;
  int32_t stage = 0, time_at_start = 0;
  uint16_t acts_at_start[2] = {0xFFFF, 0xFFFF};
  int32_t health_at_start[2] = {0, 0};
  struct cpu_field {  // side 2's computer state after a fighting field
    uint32_t action;
    uint32_t think;
  };
  std::vector<cpu_field> cpu_fields;
  for (bool more = true; more;) {
    const int32_t job = c.ld(job_at, JobState::mode), step = c.ld(job_at, JobState::step);
    const uint32_t field = r->host->field;
    const int32_t flow = c.ld_s32(flow_at), flow_step = c.ld_s32(flow_step_at);
    if (duel < 0 && flow == FLOW_ROUND_NUMBER && flow_step == kDuelPreparation) duel = field;
    if (rock < 0 && flow == FLOW_GO_CALL && flow_step == kGoLoads) rock = field;
    more = run_step(r.get());
    if (decided < 0 && job == kSelectMain && step == 4 && (r->host->pads[0].buttons & kCircle) != 0) decided = field;
    const int32_t now = c.ld(job_at, JobState::mode);
    if (now == kVsScrInit && player == 0) {
      // What the select and the stage display leave for the fight, before the fight's set-up.
      const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
      player = c.ld(ids, PlayerCharacterId::side.at(0));
      opponent = c.ld(ids, PlayerCharacterId::side.at(1));
      stage = c.ld_s32(core_addr(c, brc_sym_StageNumber));
    }
    if (fighting < 0 && now == kGameMain && c.ld_s32(referee) == REFEREE_FIGHTING) {
      fighting = r->host->field;
      time_at_start = c.ld_s32(battle_time);
      for (uint32_t s = 0; s < 2; ++s) {
        const uint32_t w = pool_work(player_works(c), s);
        acts_at_start[s] = c.ld(w, CharacterWork::actno);
        health_at_start[s] = c.ld(w, CharacterWork::vital);
      }
    }
    if (fighting >= 0) {
      const uint32_t cpu = CpuStates::side.at(1).in(core_addr(c, brc_sym_CpuState));
      cpu_fields.push_back({c.ld(cpu, CpuState::action), c.ld(cpu, CpuState::think)});
    }
    if (fighting >= 0 && r->host->field == fighting + kFightFields) break;
  }
  const int32_t time_at_end = c.ld_s32(battle_time), job_at_end = c.ld(job_at, JobState::mode);
  const int32_t referee_at_end = c.ld_s32(referee);
  // What the sides do at the end: pad 1 left alone, side 2 the computer's.
  uint8_t cpu_byte[2];
  uint16_t act[2];
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t w = pool_work(player_works(c), s);
    cpu_byte[s] = c.ld(c.ld(w, CharacterWork::player), PlayerData::cpu);
    act[s] = c.ld(w, CharacterWork::actno);
  }
  const uint32_t distance = uint32_t(std::abs(c.ld(pool_work(player_works(c), 1), CharacterWork::posx) -
                                              c.ld(pool_work(player_works(c), 0), CharacterWork::posx))) / 100;
  // The arcade's first opponent, drawn by the Core from the demo's availability row: the draw keeps
  // four bits of the random word, so ids 1 to 16; never one of the player's fixed opponents; the stage
  // display leaves a stage of 1 or more for the fight.
  EXPECT_GE(player, 1);
  EXPECT_GE(opponent, 1);
  EXPECT_LE(opponent, 16);
  for (uint32_t n = 0; n < FixedOpponents::stages && player >= 1; ++n)
    EXPECT_NE(opponent, c.ld(brc_sym_FixedOpponents, FixedOpponents::opponent.at(uint32_t(player) * FixedOpponents::stages + n)))
        << "stage index " << n;
  EXPECT_GE(stage, 1);
  const uint32_t n_out = fade_fields(c, 20, false), n_in = fade_fields(c, 20, true);
  EXPECT_EQ(run_end(r.get()), 0);
  const std::string core_log = brc_test::read_text(log);
  const std::vector<job_change> changes = job_changes(core_log);
  const std::string why = tail(core_log, 40);
  ASSERT_GE(decided, 0) << "pad 0's Circle never reached the select's choosing step:\n" << why;
  ASSERT_GE(fighting, 0) << "the fight's round never began:\n" << why;

  const int64_t to_profile = change_at(changes, kSelectMain, kProfileInit);
  const int64_t profile_main = change_at(changes, kProfileInit, kProfileMain);
  const int64_t to_stage = change_at(changes, kProfileMain, kStgSelInit);
  const int64_t stage_main = change_at(changes, kStgSelInit, kStgSelMain);
  const int64_t to_vs = change_at(changes, kStgSelMain, kVsScrInit);
  const int64_t vs_load = change_at(changes, kVsScrInit, kVsScrLoad);
  const int64_t vs_main = change_at(changes, kVsScrLoad, kVsScrMain);
  const int64_t to_fight = change_at(changes, kVsScrMain, kGameInit);
  const int64_t fight_load = change_at(changes, kGameInit, kGameLoad);
  const int64_t fight_main = change_at(changes, kGameLoad, kGameMain);
  EXPECT_EQ(to_profile, decided + 1 + kFlash + kSlideOut + n_out + 1) << why;
  ASSERT_GE(profile_main, 0) << why;
  EXPECT_EQ(to_stage, profile_main + kProfileFields) << why;
  EXPECT_EQ(stage_main, to_stage + 1) << why;
  EXPECT_EQ(to_vs, stage_main + kStageDisplaySteps + n_in + kClosingHold + n_out + 1) << why;
  EXPECT_EQ(vs_load, to_vs + 1) << why;
  ASSERT_GT(vs_main, vs_load) << why;
  EXPECT_EQ(to_fight, vs_main + kVsSteps + 1) << why;
  EXPECT_EQ(fight_load, to_fight + 1) << why;
  ASSERT_GT(fight_main, fight_load) << why;
  EXPECT_EQ(std::count_if(changes.begin(), changes.end(), [&](const job_change& j) { return j.field > uint32_t(to_vs); }), 5)
      << "no job change in the fight's first round:\n" << why;
  EXPECT_FALSE(has(core_log, "TRAP")) << why;

  // The round under way: when the referee lets them fight, both fighters stand at the full health
  // the executable gives; from then on the round's time counts down a field at a time.
  for (uint32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(acts_at_start[s], kStandAct) << "side " << s;
    EXPECT_EQ(health_at_start[s], demo_disc::kFullHealth) << "side " << s;
  }
  EXPECT_GT(time_at_start, int32_t(kFightFields));
  EXPECT_EQ(time_at_end, time_at_start - int32_t(kFightFields));
  EXPECT_EQ(job_at_end, kGameMain);
  EXPECT_EQ(referee_at_end, REFEREE_FIGHTING);

  // The arcade's opponent is the computer's (running), pad 1's side a player's. Its one ground choice,
  // the punch, is a candidate only while side 1 stands within kCpuReach pixels in front, and the round
  // puts the fighters farther apart: after each fighting field the computer has no action, its think
  // position the ground table, and side 2 stands as side 1, never pressed, does. No fallback of the
  // computer's rules for data out of range was taken.
  EXPECT_EQ(cpu_byte[0], 0u);
  EXPECT_EQ(cpu_byte[1], 2u);
  EXPECT_GT(distance, uint32_t(demo_disc::kCpuReach));
  ASSERT_EQ(cpu_fields.size(), kFightFields + 1);
  for (std::size_t n = 1; n < cpu_fields.size(); ++n) {
    EXPECT_EQ(cpu_fields[n].action, 0u) << "fighting field " << n;
    EXPECT_EQ(cpu_fields[n].think, demo_disc::kGroundThink) << "fighting field " << n;
  }
  EXPECT_EQ(act[0], kStandAct);
  EXPECT_EQ(act[1], kStandAct);
  EXPECT_FALSE(has(core_log, "cpu: ")) << why;

  // The round's call in the sound log: the round-number display's timeline asks for sound 64 + 1 (the
  // first round) at its counter kRoundCallAt, the go display's for kGoCall at kGoCallAt, each sent to
  // the driver in its field with bank B's bytes; from the fight's main job on, no other sound of bank B
  // until the run stops (the screens before it play theirs).
  ASSERT_GE(duel, 0) << why;
  ASSERT_GT(rock, duel) << why;
  std::vector<std::pair<uint32_t, int32_t>> calls;
  for (const demo_disc::sound_command& cmd : demo_disc::read_sound_log(file("arcade.brcsnd")))
    if (const int32_t k = demo_disc::bank_b_sound_of(cmd); k >= 0 && cmd.field > fight_main) calls.emplace_back(cmd.field, k);
  const std::vector<std::pair<uint32_t, int32_t>> want = {
      {uint32_t(duel + demo_disc::kRoundCallAt), 1}, {uint32_t(rock + demo_disc::kGoCallAt), demo_disc::kGoCall - 64}};
  EXPECT_EQ(calls, want) << why;
  EXPECT_LT(rock + demo_disc::kGoCallAt, fighting);
}

// The road's two fights. In the first, pad 1 walks in to stand within its punch's reach (less than
// 100 pixels: the attack box ends 80 in front, the hurt box 20 beyond the centre) but beyond the
// computer's kCpuReach, and presses Square on every other frame (arcade.bcs): each hit takes the
// damage the demo's fight test works out from the damage tables (32) off side 2's health, the 14th
// the last 4, while side 1's stays whole to the fight's last field (the winner's set-up clears the
// fighters' works). At the first WinnerMain the fight's words name side 1 the winner with one round
// mark, side 2 none. The won stage hands over to the next opponent: its stage display, its VS screen
// and its fight at the fields the screens' timelines give. In the second, pad 1 walks into the
// computer's reach and stands: the computer's punches take side 1's health down by the same damage
// to 0, side 2's whole, and at the second WinnerMain side 2 is the winner. Each fight's end hands over
// to the winner's set-up and load a field apart, the load waiting for its files.
TEST_F(DemoDisc, PadOneWinsTheFirstFightAndLosesTheSecondStagesFight) {
  constexpr int16_t kHitDamage = 32;
  constexpr uint32_t kWonToNextJob = 472 + 3;  // the presentation, then the won path's states
  setenv("HOME", tmp_.file("home").c_str(), 1);
  const fs::path log = file("arcade.log");
  const auto r = demo_disc::start_brc(demo(), {"--script", BRC_ARCADE_SCRIPT, "--fields", "7000", "--log", log.string()});
  ASSERT_TRUE(r);
  Core& c = r->host->core;
  const uint32_t job_at = core_addr(c, brc_sym_JobMode), referee = core_addr(c, brc_sym_RefereeState);
  const uint32_t marks = core_addr(c, brc_sym_RoundMarks), ids = core_addr(c, brc_sym_PlayerCharacterId);
  struct fight {
    std::vector<int16_t> healths[2];  // each side's health from the round's start, one entry a change
    int16_t opponent = 0;
    int8_t winner = -1;
    uint8_t marks[3] = {};  // side 1's first two entries, side 2's first
  } fights[2];
  uint32_t n = 0;  // the fight under way
  bool fighting = false;
  for (int32_t was = 0; n < 2 && run_step(r.get());) {
    const int32_t job = c.ld(job_at, JobState::mode);
    fight& f = fights[n];
    if (job == kGameMain && c.ld_s32(referee) == REFEREE_FIGHTING && !fighting) {
      fighting = true;
      f.opponent = c.ld(ids, PlayerCharacterId::side.at(1));
    }
    if (fighting && job == kGameMain)
      for (uint32_t s = 0; s < 2; ++s) {
        const int16_t v = c.ld(pool_work(player_works(c), s), CharacterWork::vital);
        if (f.healths[s].empty() || f.healths[s].back() != v) f.healths[s].push_back(v);
      }
    if (job == kWinnerMain && was != kWinnerMain) {
      f.winner = c.ld(brc_sym_g_info, GameInfo::winner);
      for (const uint32_t k : {0u, 1u, 2u}) f.marks[k] = c.ld_u8(marks + (k < 2 ? k : 8));
      fighting = false;
      ++n;
    }
    was = job;
  }
  const uint32_t n_out = fade_fields(c, 20, false), n_in = fade_fields(c, 20, true);
  EXPECT_EQ(run_end(r.get()), 0);
  const std::string core_log = brc_test::read_text(log);
  const std::string why = tail(core_log, 40);
  ASSERT_EQ(n, 2u) << "the second WinnerMain never reached:\n" << why;
  EXPECT_FALSE(has(core_log, "TRAP")) << why;

  std::vector<int16_t> down = {int16_t(demo_disc::kFullHealth)};  // 14 hits from the full health
  for (int16_t h = demo_disc::kFullHealth - kHitDamage; h > 0; h -= kHitDamage) down.push_back(h);
  down.push_back(0);
  ASSERT_EQ(down.size(), 15u);
  const std::vector<int16_t> whole = {int16_t(demo_disc::kFullHealth)};
  EXPECT_EQ(fights[0].healths[1], down) << "the first fight: side 2's health";
  EXPECT_EQ(fights[0].healths[0], whole) << "the first fight: side 1's health";
  EXPECT_EQ(fights[0].winner, 0);
  EXPECT_EQ(fights[0].marks[0], 0u) << "side 1's first round";
  EXPECT_EQ(fights[0].marks[1], 0xFFu) << "side 1 won one round";
  EXPECT_EQ(fights[0].marks[2], 0xFFu) << "side 2 won none";
  EXPECT_EQ(fights[1].healths[0], down) << "the second fight: side 1's health";
  EXPECT_EQ(fights[1].healths[1], whole) << "the second fight: side 2's health";
  EXPECT_EQ(fights[1].winner, 1);
  EXPECT_EQ(fights[1].marks[0], 0xFFu) << "side 1 won none";
  EXPECT_EQ(fights[1].marks[2], 0u) << "side 2's first round";
  EXPECT_NE(fights[1].opponent, fights[0].opponent) << "the next opponent";

  // The job changes from the first fight's end: each fight's end to its winner's main job, and the
  // second stage's screens between them.
  const std::vector<job_change> changes = job_changes(core_log);
  std::vector<job_change> after;  // from the first fight's end on
  for (const job_change& j : changes)
    if (!after.empty() || (j.from == kGameMain && j.to == kGameEnd)) after.push_back(j);
  ASSERT_EQ(after.size(), 16u) << why;
  const auto at = [&after](std::size_t k) { return int64_t(after[k].field); };
  const std::vector<job_change> want = {
      {after[0].field, kGameMain, kGameEnd},
      {uint32_t(at(0) + 1), kGameEnd, kWinnerInit},
      {uint32_t(at(0) + 2), kWinnerInit, kWinnerLoad},
      {after[3].field, kWinnerLoad, kWinnerMain},
      {uint32_t(at(3) + kWonToNextJob), kWinnerMain, kStgSelInit},
      {after[5].field, kStgSelInit, kStgSelMain},
      {uint32_t(at(5) + kStageDisplaySteps + n_in + kClosingHold + n_out + 1), kStgSelMain, kVsScrInit},
      {uint32_t(at(6) + 1), kVsScrInit, kVsScrLoad},
      {after[8].field, kVsScrLoad, kVsScrMain},
      {uint32_t(at(8) + kVsSteps + 1), kVsScrMain, kGameInit},
      {uint32_t(at(9) + 1), kGameInit, kGameLoad},
      {after[11].field, kGameLoad, kGameMain},
      {after[12].field, kGameMain, kGameEnd},
      {uint32_t(at(12) + 1), kGameEnd, kWinnerInit},
      {uint32_t(at(12) + 2), kWinnerInit, kWinnerLoad},
      {after[15].field, kWinnerLoad, kWinnerMain},
  };
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(after[k], want[k]) << "change " << k << ":\n" << why;
}

// brc runs the same road as a user would with --until naming its jobs: each job is reached on its
// second field as current job (the Core log gives the field of each change), in order, and once the
// winner's screen after the first fight is reached the run ends there, having run no further.
TEST_F(DemoDisc, BrcReachesTheArcadeRoadsJobsInOrder) {
  const fs::path log = file("brc_arcade.log");
  const outcome o = brc({"--script", BRC_ARCADE_SCRIPT, "--until",
                         "TitleMain,SelectMain,ProfileMain,StgSelMain,VsScrMain,GameMain,WinnerMain", "--fields", "4000",
                         "--log", log.string()});
  ASSERT_EQ(o.code, 0) << report(o, log);
  const std::string core_log = brc_test::read_text(log);
  const std::vector<job_change> changes = job_changes(core_log);
  const int64_t to_profile = change_at(changes, kSelectMain, kProfileInit);
  const int64_t to_title = [&] {
    int64_t last = -1;  // the title after the cut film
    for (const job_change& j : changes)
      if (j.to == 8 && j.field < to_profile) last = j.field;
    return last;
  }();
  const int64_t fight_main = change_at(changes, kGameLoad, kGameMain);
  const int64_t winner_main = change_at(changes, kWinnerLoad, kWinnerMain);
  for (const auto& [name, at] : std::vector<std::pair<std::string, int64_t>>{
           {"TitleMain", to_title},
           {"SelectMain", change_at(changes, 13, kSelectMain)},
           {"ProfileMain", change_at(changes, kProfileInit, kProfileMain)},
           {"StgSelMain", change_at(changes, kStgSelInit, kStgSelMain)},
           {"VsScrMain", change_at(changes, kVsScrLoad, kVsScrMain)},
           {"GameMain", fight_main},
           {"WinnerMain", winner_main}}) {
    ASSERT_GE(at, 0) << name << " never current:\n" << tail(core_log, 40);
    EXPECT_TRUE(has(o.err, "brc: field " + std::to_string(at + 2) + ": reached " + name + "\n")) << name << ":\n" << o.err;
  }
  EXPECT_TRUE(has(core_log, "end fields=" + std::to_string(winner_main + 2) + " ")) << tail(core_log, 5);
}

// What the whole road's sound log holds, each at the field the screens' rules give from the Core log's job
// changes (a field's traffic carries the field's number in the Core log):
// - no music on the title: the title's jobs ask for none, and the film's music (after its first
//   scene's 693 fields) never starts as the road's Start cuts the film short; the first music asked for
//   is the select's (track 23), on the first field of its main job, whose set-up step asks for it;
// - in each of the three fights, the round's call (bank B's sound 1: each fight has one round) and the
//   go call kCallGap fields later, and no other sound of bank B;
// - on the first field of each WinnerMain the winner's music (track 28): its load from the disc, then
//   its start, in that field.
void check_road_sounds(const fs::path& path, const std::vector<job_change>& changes) {
  screen_kit::screen_disc disc;
  demo_disc::disc(disc);
  const std::unique_ptr<brc_test::game_archive> archive = disc.archive();
  const demo_disc::music_at select_track = demo_disc::track_on_disc(*archive, demo_disc::kSelectTrack);
  const demo_disc::music_at winner_track = demo_disc::track_on_disc(*archive, demo_disc::kWinnerTrack);
  const std::vector<demo_disc::sound_command> sounds = demo_disc::read_sound_log(path);
  std::vector<uint32_t> select_main, game_main, winner_main;
  for (const job_change& j : changes) {
    if (j.from == 13 && j.to == kSelectMain) select_main.push_back(j.field + 1);
    if (j.from == kGameLoad && j.to == kGameMain) game_main.push_back(j.field + 1);
    if (j.from == kWinnerLoad && j.to == kWinnerMain) winner_main.push_back(j.field + 1);
  }
  ASSERT_FALSE(select_main.empty());
  ASSERT_EQ(game_main.size(), 3u);
  ASSERT_EQ(winner_main.size(), 3u);

  const auto is_music = [](const demo_disc::sound_command& c) {
    return c.id == SND_BGM_LOAD_CD || c.id == SND_BGM_LOAD_PC || c.id == SND_BGM_START || c.id == SND_BGM_KEEP;
  };
  const auto first_music = std::find_if(sounds.begin(), sounds.end(), is_music);
  ASSERT_NE(first_music, sounds.end()) << "no music on the road";
  EXPECT_EQ(first_music->field, select_main[0]) << "the first music asked for";
  EXPECT_EQ(demo_disc::music_of(*first_music), select_track);

  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("fight " + std::to_string(i + 1));
    std::vector<std::pair<uint32_t, int32_t>> calls;
    for (const demo_disc::sound_command& c : sounds)
      if (c.field >= game_main[i] && c.field < winner_main[i])
        if (const int32_t k = demo_disc::bank_b_sound_of(c); k >= 0) calls.emplace_back(c.field, k);
    ASSERT_EQ(calls.size(), 2u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0].second, 1);
    EXPECT_EQ(calls[1], std::make_pair(calls[0].first + uint32_t(kCallGap), demo_disc::kGoCall - 64));

    std::vector<uint32_t> in_field;  // the music commands of WinnerMain's first field
    for (const demo_disc::sound_command& c : sounds)
      if (c.field == winner_main[i] && is_music(c)) in_field.push_back(c.id);
    EXPECT_EQ(in_field, (std::vector<uint32_t>{SND_BGM_LOAD_CD, SND_BGM_START}));
    const auto load = std::find_if(sounds.begin(), sounds.end(), [&](const demo_disc::sound_command& c) {
      return c.field == winner_main[i] && c.id == SND_BGM_LOAD_CD;
    });
    ASSERT_NE(load, sounds.end());
    EXPECT_EQ(demo_disc::music_of(*load), winner_track);
  }
}

// The whole road as a user runs it, --until naming its jobs in order: the first fight won, the second
// stage's fight lost, the continue, the third fight lost, the dial run down, game over, "BRC" in the
// name entry and the auto-save on the winner's screen, the reset and the title, which shows the
// ranking first. Each job reached on its second field as current job. On the dial, the field the Core
// reads pad 1's Start, the winner's screen leaves for the select on the fourth field after (the offer
// taken, the scene's and the game-over page's steps passing on); after the third fight it leaves for
// the reset (job 3), which leaves for the title's set-up at once, and the title's set-up for its load in
// its field; the title's first field turns to the ranking. Card 1's system save, as the save tool
// lists it, holds "BRC" in its total score table. The run's sound log: check_road_sounds. The same
// run records the road from the boot: the replay holds the fields the run took (to the field the
// ranking is reached), and `brc --play` plays all of them with every State Hash check agreeing, its
// hash log (a line after the boot and after every field) the recording run's byte for byte.
TEST_F(DemoDisc, BrcRunsTheWholeRoadToTheTitleAfterTheAutoSave) {
  const std::vector<std::string> road = {"TitleMain", "SelectMain", "ProfileMain", "StgSelMain", "VsScrMain",
                                         "GameMain",  "WinnerMain", "StgSelMain",  "VsScrMain",  "GameMain",
                                         "WinnerMain", "SelectMain", "VsScrMain",  "GameMain",   "WinnerMain",
                                         "TitleLoad", "RankingMain"};
  std::string until;
  for (const std::string& j : road) until += (until.empty() ? "" : ",") + j;
  const fs::path log = file("road.log");
  const fs::path sound_log = file("road.brcsnd");
  const fs::path hash_log = file("road.hash");
  const std::string replay = file("road.brcreplay").string();
  const outcome o = brc({"--script", BRC_ARCADE_SCRIPT, "--until", until, "--fields", "9600", "--snd-log",
                         sound_log.string(), "--hash-log", hash_log.string(), "--record", replay, "--log", log.string()});
  ASSERT_EQ(o.code, 0) << report(o, log);
  const std::string core_log = brc_test::read_text(log);
  const std::string why = tail(core_log, 40);
  EXPECT_FALSE(has(core_log, "TRAP")) << why;

  // Each "reached" line at the field two after the change that made its job current, none between.
  EXPECT_EQ(demo_disc::reached_jobs(o.err, core_log), road) << o.err;

  const std::vector<job_change> changes = job_changes(core_log);
  std::vector<uint32_t> winner_main;
  for (const job_change& j : changes)
    if (j.to == kWinnerMain) winner_main.push_back(j.field);
  ASSERT_EQ(winner_main.size(), 3u) << why;
  const std::size_t from = core_log.find(std::string("f") + std::string(6 - std::to_string(winner_main[1]).size(), '0') +
                                         std::to_string(winner_main[1]) + " job");
  const std::size_t start = core_log.find("scePadRead(0, 0) = 32 buttons=0x0800", from);
  ASSERT_NE(start, std::string::npos) << "pad 1's Start on the dial";
  const uint32_t start_field = uint32_t(std::stoul(core_log.substr(core_log.rfind('\n', start) + 2, 6)));
  EXPECT_EQ(change_at(changes, kWinnerMain, kSelectInit), int64_t(start_field) + 4) << why;
  const int64_t reset = change_at(changes, kWinnerMain, kReset);
  ASSERT_GT(reset, int64_t(winner_main[2])) << why;
  std::vector<job_change> last;  // from the reset on
  for (const job_change& j : changes)
    if (j.field >= reset) last.push_back(j);
  ASSERT_EQ(last.size(), 5u) << why;
  EXPECT_EQ(last[1], (job_change{uint32_t(reset + 1), kReset, kTitleInit}));
  EXPECT_EQ(last[2], (job_change{uint32_t(reset + 2), kTitleInit, kTitleLoad}));
  EXPECT_EQ(last[3].to, kTitleMain);
  EXPECT_EQ(last[4], (job_change{last[3].field + 1, kTitleMain, kRankingMain}));

  // Card 1's system save, listed by the save tool, with "BRC" in a row of the total table.
  const fs::path saves = demo() / "saves";
  const brc_test::run_result listed = demo_disc::list_saves(saves);
  ASSERT_EQ(listed.code, 0) << listed.log;
  const std::string system = memory_system_dir_name();
  EXPECT_TRUE(has(listed.log, "  " + system + "  ")) << listed.log;
  save_dir dir;
  save_dir_init(&dir, nullptr);
  char msg[512] = "";
  ASSERT_EQ(save_read((saves / (system + ".brcsave")).c_str(), &dir, nullptr, msg, sizeof msg), 0) << msg;
  const int data = save_dir_find(&dir, system.c_str());
  ASSERT_GE(data, 0);
  const std::vector<uint8_t>& bytes = dir.files[data].data;
  std::vector<std::string> names;
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t row = UserInfo::high_scores.at(0).off + HighScoreTable::rows.at(k).off;
    ASSERT_LE(row + HighScoreRow::bytes, bytes.size());
    names.emplace_back(reinterpret_cast<const char*>(&bytes[row]), 3);
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "BRC"), names.end()) << ::testing::PrintToString(names);
  save_dir_free(&dir);

  ASSERT_NO_FATAL_FAILURE(check_road_sounds(sound_log, changes));

  // The run ends where the ranking is reached, on its second field as current job.
  const std::string fields = std::to_string(last[4].field + 2);
  EXPECT_TRUE(has(core_log, "end fields=" + fields + " ")) << tail(core_log, 5);
  EXPECT_TRUE(has(o.err, "brc: wrote " + replay + ": " + fields + " fields from the boot\n")) << o.err;
  const std::string hashes = brc_test::read_text(hash_log);
  EXPECT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), int64_t(last[4].field) + 3) << "after the boot and after every field";
  const outcome played = play(replay);
  ASSERT_EQ(played.code, 0) << report(played, file("play.log"));
  EXPECT_TRUE(has(played.err, "brc: " + replay + ": " + fields + " of its " + fields +
                                  " fields played as recorded, every State Hash checked agrees\n"))
      << played.err;
  EXPECT_TRUE(brc_test::read_text(file("again.hash")) == hashes) << "the played run's hash log is the recording's";
}

// The arcade host (brc-game-runs' arcade-road row) runs the road as brc --script does: the same State
// Hash after the boot and after every field as brc's hash log gives, through the screens and the first
// fight, won, to the winner's screen, where the row stops. (Over the whole road the host would take as
// long again as the whole road's run; past this screen that road's replay checks brc against itself.)
TEST_F(DemoDisc, TheArcadeHostRunsTheRoadAsBrcDoes) {
  const outcome o = brc({"--script", BRC_ARCADE_SCRIPT, "--until", "WinnerMain", "--fields", "4000", "--hash-log",
                         file("brc.hash").string(), "--log", file("brc.log").string()});
  ASSERT_EQ(o.code, 0) << report(o, file("brc.log"));
  const int64_t winner_main = change_at(job_changes(brc_test::read_text(file("brc.log"))), kWinnerLoad, kWinnerMain);
  ASSERT_GE(winner_main, 0) << report(o, file("brc.log"));
  const uint32_t fields = uint32_t(winner_main) + 2;  // WinnerMain reached
  std::vector<std::string> from_brc;  // "f000000 <State Hash>" per line
  std::istringstream in(brc_test::read_text(file("brc.hash")));
  for (std::string line; std::getline(in, line);) from_brc.push_back(line.substr(0, 24));
  ASSERT_EQ(from_brc.size(), fields + 1);

  demo_disc::arcade_host h;
  char msg[512] = "";
  ASSERT_EQ(h.open(demo(), msg, sizeof msg), 0) << msg;
  ASSERT_EQ(core_host_boot(&h.host, msg, sizeof msg), 0) << msg;
  const auto line = [&] {
    char text[32];
    std::snprintf(text, sizeof text, "f%06u %016llx", h.host.field, static_cast<unsigned long long>(core_hash(&h.host)));
    return std::string(text);
  };
  ASSERT_EQ(line(), from_brc[0]) << "after the boot";
  for (uint32_t f = 1; f <= fields; ++f) {
    h.input(h.host.pads);
    ASSERT_EQ(core_host_field(&h.host, msg, sizeof msg), 0) << msg;
    ASSERT_EQ(line(), from_brc[f]) << "the first field whose state differs";
  }
  EXPECT_EQ(core_host_job_mode(&h.host), uint32_t(kWinnerMain)) << "on the winner's screen";
}

}  // namespace demo_disc_test

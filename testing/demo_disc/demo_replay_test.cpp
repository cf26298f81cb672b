// The game replay mode's road over the demo disc: the script from the boot through the title's
// recording mode, the select of both sides by pad 1, a recorded fight won by pad 1's punches, the
// replay saved to card 1 from the fight's REPLAY SAVE? dialog, and the replay loaded from the menu's
// list and played back. In-process (the loop of host/app/run.h) for the pad words, the record and the
// round's timing; the save folder read back; then brc as a subprocess reaches the road's jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/battle/rows/round.h"
#include "game/modes/replay_kit.h"
#include "game/records/replay.h"
#include "game/records/rows/replay.h"
#include "game/runtime/module.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "host/app/run.h"
#include "host/core/core_host.h"
#include "host/common/le.h"
#include "host/storage/release.h"
#include "host/storage/save.h"
#include "testing/capture.h"
#include "testing/demo_disc/demo_disc.h"
#include "testing/demo_disc/demo_run_kit.h"
#include "testing/disc_kit.h"

namespace demo_disc_test {
// The demo run kit's helpers, under the names the arcade road's tests use.
using demo_disc::fade_fields;
using demo_disc::tail;
}  // namespace demo_disc_test

namespace demo_replay_test {

namespace fs = std::filesystem;
using brc_test::quote;
using demo_disc_test::tail;

constexpr int32_t kReplayMain = 26, kSelectInit = 12, kSelectMain = 14, kGameMain = 32;
constexpr int32_t kRoundRuns = 2, kDecided = 3;  // referee states
constexpr int32_t kRoundFields = 30 * 60;        // a replay-mode round: 30 seconds of fields
constexpr int32_t kSaveDialog = 20;             // the round flow's state while the replay-save dialog runs
constexpr uint32_t kCircle = 0x0020, kRight = 0x2000, kSquare = 0x0080;
constexpr uint32_t kFields = 2800;

// The recorded side's pad words as a field left them: held, newly pressed, released, previous held.
struct keys {
  uint32_t held, pressed, released, prev;
  bool operator==(const keys&) const = default;
};
void PrintTo(const keys& k, std::ostream* os) {
  *os << std::hex << "{held " << k.held << ", pressed " << k.pressed << ", released " << k.released << ", prev "
      << k.prev << "}";
}

// What one fight field left.
struct field_state {
  uint32_t field;
  int32_t referee, flow;
  uint8_t replay;  // the replay mode byte: 1 recording, 2 playback
  int32_t frame;   // the record's frame count
  keys side1;
};

// A build carrying the genuine discs' digests refuses the demo's boot ELF; the roads run in the KR
// build only (the arcade road covers JP).
bool refuses_demo() {
  if (BRC_RELEASE_VALUE != 1) return true;
  return demo_disc::boot_digest_known();
}

fs::path script() { return fs::path(BRC_ARCADE_SCRIPT).parent_path() / "replay.bcs"; }

TEST(DemoReplay, AFightRecordedSavedToCardOneAndPlayedBackFeedsTheSameWordsFieldByField) {
  if (refuses_demo()) GTEST_SKIP() << "the KR build over the demo's boot ELF only";
  brc_test::temp_dir tmp;
  std::string why;
  ASSERT_EQ(demo_disc::make(tmp.file("demo"), &why), 0) << why;
  fs::create_directories(tmp.file("home"));
  setenv("HOME", tmp.file("home").c_str(), 1);
  const fs::path demo = tmp.file("demo"), log = tmp.file("replay.log"), saves = demo / "saves";
  const auto r = demo_disc::start_brc(demo, {"--script", script().string(), "--fields", std::to_string(kFields), "--log", log.string()});
  ASSERT_TRUE(r);
  Core& c = r->host->core;
  const uint32_t job_at = core_addr(c, brc_sym_JobMode), record = core_addr(c, brc_sym_ReplayRecord);
  const uint32_t pad = PadPorts::port.at(0).in(core_addr(c, brc_sym_PadWork));
  std::vector<field_state> recording, playback;
  uint32_t recording_mode = 0;
  // The recording menu's Circle on RECORDING, and the select's first field: fields of the run.
  int64_t recording_chosen = -1, select_at = -1;
  for (int64_t n = 0, more = 1; more; ++n) {
    more = run_step(r.get());
    const int32_t job = c.ld(job_at, JobState::mode);
    if (recording_chosen < 0 && job == kReplayMain && (r->host->pads[0].buttons & kCircle) != 0) recording_chosen = n;
    if (recording_chosen >= 0 && select_at < 0 && job == kSelectInit) select_at = n;
    if (job != kGameMain) continue;
    field_state f{r->host->field,
                  c.ld_s32(core_addr(c, brc_sym_RefereeState)),
                  c.ld_s32(core_addr(c, brc_sym_EnterFightState)),
                  c.ld(brc_sym_sc, SystemControl::replay_state),
                  c.ld(record, ReplayRecord::frame_count),
                  {c.ld(pad, PadWork::held), c.ld(pad, PadWork::pressed), c.ld(pad, PadWork::released),
                   c.ld(pad, PadWork::prev_held)}};
    if (f.replay == REPLAY_RECORDING) {
      recording.push_back(f);
      recording_mode = c.ld(brc_sym_g_info, GameInfo::mode);
    } else if (f.replay == REPLAY_PLAYBACK) {
      playback.push_back(f);
    }
  }
  // The record as the playback left it: loaded from the card, so the save's bytes.
  std::vector<uint8_t> in_memory(ReplayRecord::bytes);
  for (uint32_t i = 0; i < ReplayRecord::bytes; ++i) in_memory[i] = c.ld_u8(record + i);
  EXPECT_EQ(c.ld(record, ReplayRecord::side), 0) << "pad 1's side recorded";
  const uint32_t n_out = demo_disc_test::fade_fields(c, 20, false);
  EXPECT_EQ(run_end(r.get()), 0);
  const std::string core_log = brc_test::read_text(log), report = tail(core_log, 40);
  ASSERT_FALSE(recording.empty()) << "no recorded fight field:\n" << report;
  ASSERT_FALSE(playback.empty()) << "no played-back fight field:\n" << report;
  EXPECT_EQ(recording_mode, GAME_MODE_REPLAY | 1u) << "replay mode chosen by pad 1";
  // RECORDING leaves the menu the field after the Circle with its 20-field fade to black; the select
  // begins the field the fade ends.
  ASSERT_GE(recording_chosen, 0) << report;
  EXPECT_EQ(select_at, recording_chosen + 1 + int64_t(n_out)) << "the menu's fade into the select";

  // Each run's round: the playback's begins with the frame count where the recording's began (the
  // halted intro counts in both) and is decided on the same frame, by the knock-out, before the
  // 30-second timer runs out; the save dialog only follows the recording.
  const auto round = [&report](const std::vector<field_state>& run, const char* name) {
    std::size_t begins = run.size(), ends = run.size();
    for (std::size_t i = 0; i < run.size(); ++i) {
      if (begins == run.size() && run[i].referee == kRoundRuns) begins = i;
      if (ends == run.size() && run[i].referee == kDecided) ends = i;
    }
    EXPECT_LT(ends, run.size()) << name << ": the round was never decided:\n" << report;
    return std::pair{begins, ends};
  };
  const auto [rec_begins, rec_ends] = round(recording, "recording");
  const auto [play_begins, play_ends] = round(playback, "playback");
  ASSERT_LT(rec_ends, recording.size());
  ASSERT_LT(play_ends, playback.size());
  EXPECT_LT(recording[rec_ends].field - recording[rec_begins].field, uint32_t(kRoundFields)) << "a knock-out";
  EXPECT_EQ(playback[play_begins].frame, recording[rec_begins].frame) << "the playback keeps pace with the recording";
  EXPECT_EQ(playback[play_ends].frame, recording[rec_ends].frame) << "the played-back round is decided on its frame";
  bool saved_in_fight = false, asked_in_playback = false;
  for (const field_state& f : recording) saved_in_fight |= f.flow == kSaveDialog;
  for (const field_state& f : playback) asked_in_playback |= f.flow == kSaveDialog;
  EXPECT_TRUE(saved_in_fight) << "the recorded fight asks REPLAY SAVE?";
  EXPECT_FALSE(asked_in_playback) << "a played-back fight saves nothing";

  // Field by field, by the frame the field counted: the words playback decoded into side 1's pad
  // record are the words the recording read from pad 1. The round's fields carry pad 1's walk and
  // punches, so the match is of words that move and press.
  std::map<int32_t, keys> recorded;
  for (const field_state& f : recording) recorded.emplace(f.frame, f.side1);
  uint32_t compared = 0, walking = 0, punching = 0;
  for (std::size_t i = play_begins; i < play_ends; ++i) {
    const field_state& f = playback[i];
    const auto it = recorded.find(f.frame);
    ASSERT_NE(it, recorded.end()) << "frame " << f.frame << " was never recorded";
    EXPECT_EQ(f.side1, it->second) << "frame " << f.frame << ", field " << f.field;
    ++compared;
    walking += (f.side1.held & kRight) != 0;
    punching += (f.side1.pressed & kSquare) != 0;
  }
  EXPECT_EQ(compared, recording[rec_ends].field - recording[rec_begins].field);
  EXPECT_EQ(walking, 52u) << "the 52 frames of pad 1's walk";
  EXPECT_GT(punching, 14u) << "pad 1's presses of Square, the 14 hits among them";

  // Card 1 holds the replay in its first replay directory: the record byte for byte, but for the frame
  // count, which the playback counted again.
  const std::string dir_name = replay_kit::dir_name(0);
  const brc_test::run_result listed = demo_disc::list_saves(saves);
  ASSERT_EQ(listed.code, 0) << listed.log;
  EXPECT_NE(listed.log.find("  " + dir_name + "  "), std::string::npos) << listed.log;
  save_dir dir;
  save_dir_init(&dir, nullptr);
  char msg[512] = "";
  ASSERT_EQ(save_read((saves / (dir_name + ".brcsave")).c_str(), &dir, nullptr, msg, sizeof msg), 0) << msg;
  const int data = save_dir_find(&dir, dir_name.c_str());
  ASSERT_GE(data, 0);
  const std::vector<uint8_t>& bytes = dir.files[data].data;
  ASSERT_GE(bytes.size(), in_memory.size());
  const uint32_t count = ReplayRecord::frame_count.off;
  EXPECT_TRUE(std::equal(in_memory.begin(), in_memory.begin() + count, bytes.begin())) << "the seed";
  EXPECT_TRUE(std::equal(in_memory.begin() + count + 4, in_memory.end(), bytes.begin() + count + 4))
      << "the saved header and streams are the ones played";
  // The recording counts on through the dialog: the save took the count of its own field.
  EXPECT_GE(le_u32(&bytes[count]), uint32_t(recording[rec_ends].frame)) << "the frames recorded";
  EXPECT_LE(le_u32(&bytes[count]), uint32_t(recording.back().frame)) << "the frames recorded";
  save_dir_free(&dir);
}

// brc over the road's script as a user runs it: exit 0, and a line for each of the road's jobs on its
// second field as current job, in the order the road reaches them (the menu, the select, the recorded
// fight, the menu, the played fight, the menu).
TEST(DemoReplay, BrcRunsTheRoadToEachOfItsJobs) {
  if (refuses_demo()) GTEST_SKIP() << "the KR build over the demo's boot ELF only";
  brc_test::temp_dir tmp;
  std::string why;
  ASSERT_EQ(demo_disc::make(tmp.file("demo"), &why), 0) << why;
  fs::create_directories(tmp.file("home"));
  const fs::path demo = tmp.file("demo");
  const fs::path brc_log = tmp.file("brc_replay.log");
  const auto [code, err] = demo_disc::run_brc(
      tmp.path(), demo_disc::brc_args(demo, {"--script", script().string(), "--until",
                                             "ReplayMain,SelectMain,GameMain,ReplayMain,GameMain,ReplayMain", "--fields",
                                             std::to_string(kFields), "--log", brc_log.string()}));
  const std::string core_log = brc_test::read_text(brc_log);
  const std::string report = tail(core_log, 40);
  ASSERT_EQ(code, 0) << "exit " << code << "; brc's last line: " << tail(err, 1) << "the Core log ends:\n" << report;
  const std::vector<demo_disc::job_change> changes = demo_disc::job_changes(core_log);
  std::size_t next = 0;
  for (const auto& [name, job] : std::vector<std::pair<std::string, int32_t>>{{"ReplayMain", kReplayMain},
                                                                              {"SelectMain", kSelectMain},
                                                                              {"GameMain", kGameMain},
                                                                              {"ReplayMain", kReplayMain},
                                                                              {"GameMain", kGameMain},
                                                                              {"ReplayMain", kReplayMain}}) {
    while (next < changes.size() && changes[next].to != job) ++next;
    ASSERT_LT(next, changes.size()) << name << ":\n" << report;
    EXPECT_NE(err.find("brc: field " + std::to_string(changes[next].field + 2) + ": reached " + name + "\n"),
              std::string::npos)
        << name << ":\n" << err;
    ++next;
  }
}

}  // namespace demo_replay_test

// The training road over the demo disc: the script from the boot through the title's training, the
// select of both sides by pad 1, into the training fight, where the recorder takes 60 fields of
// pad-1-driven dummy input and plays them back. In-process (the loop of host/app/run.h) for the
// recorder's words; then brc as a subprocess reaches the road's jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "game/battle/rows/round.h"
#include "game/menus/rows/select.h"
#include "game/menus/select_input.h"
#include "game/modes/rows/training_marks.h"
#include "game/modes/training_marks.h"
#include "game/records/player.h"
#include "game/records/rows/info.h"
#include "game/records/training.h"
#include "game/runtime/module.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "host/app/run.h"
#include "host/core/core_host.h"
#include "host/storage/release.h"
#include "testing/capture.h"
#include "testing/demo_disc/demo_disc.h"
#include "testing/demo_disc/demo_run_kit.h"
#include "testing/demo_disc/demo_training.h"

namespace demo_disc_test {
// The demo run kit's helpers, under the names the arcade road's tests use.
using demo_disc::fade_fields;
using demo_disc::tail;
}  // namespace demo_disc_test

namespace demo_training_test {

namespace fs = std::filesystem;
using brc_test::quote;
using demo_disc_test::tail;

constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008, kCircle = 0x0020, kStart = 0x0800, kRight = 0x2000, kDown = 0x4000;
constexpr int32_t kSelectMain = 14, kGameInit = 30, kGameMain = 32;
constexpr uint8_t kStandby = 1;
constexpr uint32_t kRecorded = 60;          // the fields the script records
constexpr uint32_t kHoldToStandby = 61;     // the recorder stands by on the 61st field of L1 alone
constexpr uint32_t kFlash = 11, kSlideOut = 20 + 1;  // the select's end, as on the arcade road
constexpr int16_t kDummyId = 3;             // the dummy's cursor, one right of its start (2)
constexpr int32_t kQuietStage = 5;          // id 3's home stage
constexpr std::size_t kMarksShown = 240;

// The dummy's pad words of a field: previous held, held, pressed, released.
struct keys {
  uint32_t prev, held, pressed, released;
  bool operator==(const keys&) const = default;
};

// What one field left.
struct field_state {
  uint32_t field;  // the fields run after it
  int32_t job, sel_state1;
  uint32_t pad0;   // pad 1's buttons the script gave the field
  uint8_t record_state;
  int16_t record_frame;
  int32_t pause;  // the pause word
  uint8_t page, stance;
  keys dummy;
  std::string marks;  // the input marks' row, a code's first byte per mark, oldest first
};
void PrintTo(const keys& k, std::ostream* os) {
  *os << std::hex << "{prev " << k.prev << ", held " << k.held << ", pressed " << k.pressed << ", released " << k.released << "}";
}

TEST(DemoTraining, TheRecorderPlaysBackTheDummysRecordedKeysFieldByField) {
  if (demo_disc::boot_digest_known())
    GTEST_SKIP() << "this build carries the genuine discs' digests and refuses the demo's boot ELF";
  brc_test::temp_dir tmp;
  std::string why;
  ASSERT_EQ(demo_disc::make(tmp.file("demo"), &why), 0) << why;
  fs::create_directories(tmp.file("home"));
  setenv("HOME", tmp.file("home").c_str(), 1);
  const fs::path demo = tmp.file("demo"), log = tmp.file("training.log");
  const auto r = demo_disc::start_brc(demo, {"--script", BRC_TRAINING_SCRIPT, "--fields", "1200", "--log", log.string()});
  ASSERT_TRUE(r);
  Core& c = r->host->core;
  const uint32_t job_at = core_addr(c, brc_sym_JobMode);
  const uint32_t dummy_pad = PadPorts::port.at(1).in(core_addr(c, brc_sym_PadWork));
  std::vector<field_state> run;
  for (bool more = true; more;) {
    more = run_step(r.get());
    const uint32_t tr = c.ld_u32(core_addr(c, brc_sym_tr_info));
    field_state f{};
    f.field = r->host->field;
    f.job = c.ld(job_at, JobState::mode);
    f.sel_state1 = select_half(c, brc_sym_sel_state, 1);
    f.pad0 = r->host->pads[0].buttons;
    f.pause = c.ld_s32(core_addr(c, brc_sym_Pause));
    if (tr != 0) {
      f.record_state = c.ld(tr, TrainingInfo::record_state);
      f.record_frame = c.ld(tr, TrainingInfo::record_frame);
      f.page = c.ld(tr, TrainingInfo::page);
      f.stance = c.ld(tr, TrainingInfo::stance);
    }
    f.dummy = {c.ld(dummy_pad, PadWork::prev_held), c.ld(dummy_pad, PadWork::held), c.ld(dummy_pad, PadWork::pressed),
               c.ld(dummy_pad, PadWork::released)};
    for (uint32_t m = c.ld_u32(core_addr(c, brc_sym_mark_row)), n = 0; m != 0 && n < 20; m = c.ld(m, MarkData::next), ++n)
      f.marks += c.ld(m, MarkData::kind) == MARK_KIND_DIRECTION ? char(c.ld(m, MarkData::code.at(0))) : '?';
    run.push_back(f);
  }
  const uint32_t tr = c.ld_u32(core_addr(c, brc_sym_tr_info));
  ASSERT_NE(tr, 0u) << "training never made its record";
  // Training chosen by pad 1 on side 0; the dummy the character pad 1 walked to, on its home stage.
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::mode), GAME_MODE_TRAINING | 1u);
  EXPECT_EQ(c.ld(tr, TrainingInfo::side), 0);
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  EXPECT_EQ(c.ld(ids, PlayerCharacterId::side.at(1)), kDummyId);
  EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_StageNumber)), kQuietStage);
  // Each fighting field copies the trainee's row of the practice directory: its number of items.
  EXPECT_EQ(c.ld(tr, TrainingInfo::prac_value), int32_t(std::size(demo_disc::kPractices)));
  // The streams as the recording left them: 60 fields, the end mark after them in all four.
  std::vector<keys> streams;
  for (uint32_t k = 0; k < kRecorded; ++k)
    streams.push_back({c.ld(tr, TrainingInfo::rec_prev.at(k)), c.ld(tr, TrainingInfo::rec_held.at(k)),
                       c.ld(tr, TrainingInfo::rec_pressed.at(k)), c.ld(tr, TrainingInfo::rec_released.at(k))});
  const keys end{c.ld(tr, TrainingInfo::rec_prev.at(kRecorded)), c.ld(tr, TrainingInfo::rec_held.at(kRecorded)),
                 c.ld(tr, TrainingInfo::rec_pressed.at(kRecorded)), c.ld(tr, TrainingInfo::rec_released.at(kRecorded))};
  EXPECT_EQ(end, (keys{~0u, ~0u, ~0u, ~0u})) << "the end mark in all four streams";
  const uint32_t n_out = demo_disc_test::fade_fields(c, 20, false);
  EXPECT_EQ(run_end(r.get()), 0);
  const std::string core_log = brc_test::read_text(log), report = tail(core_log, 40);

  // The road's presses and states as indices into `run`, one a field.
  const auto first = [&run](std::size_t from, auto&& is) -> std::size_t {
    for (std::size_t i = from; i < run.size(); ++i)
      if (is(run[i])) return i;
    return run.size();
  };
  const std::size_t dummy_decided = first(0, [](const field_state& f) {
    return f.job == kSelectMain && f.sel_state1 == 4 && (f.pad0 & kCircle) != 0;
  });
  ASSERT_LT(dummy_decided, run.size()) << "pad 1's Circle never chose the dummy:\n" << report;
  const std::size_t to_fight = first(dummy_decided, [](const field_state& f) { return f.job == kGameInit; });
  EXPECT_EQ(to_fight, dummy_decided + 1 + kFlash + kSlideOut + n_out + 1) << "the select's end into the fight";
  // The pause: Start shows it over the fight; R1 turns to the ENEMY SETTING page, Down twice takes
  // the cursor past CONTROL to STATE (a row FREE control offers), Right moves its value, which the
  // page copies into the record the field after; Start resumes, and from then on the dummy crouches.
  const std::size_t paused = first(to_fight, [](const field_state& f) { return f.pad0 == kStart; });
  ASSERT_LT(paused, run.size()) << report;
  EXPECT_NE(run[paused].pause, 0) << "Start pauses the fight";
  const std::size_t page = first(paused, [](const field_state& f) { return f.pad0 == kR1; });
  ASSERT_LT(page, run.size()) << report;
  EXPECT_EQ(run[page - 1].page, 0u);
  EXPECT_EQ(run[page].page, 1u) << "R1 turns to the ENEMY SETTING page";
  const std::size_t crouch = first(page, [](const field_state& f) { return f.pad0 == kRight; });
  ASSERT_LT(crouch + 1, run.size()) << report;
  EXPECT_EQ(run[crouch].stance, TRAINING_STANCE_STAND);
  EXPECT_EQ(run[crouch + 1].stance, TRAINING_STANCE_CROUCH) << "Right on STATE: CROUCH";
  const std::size_t resumed = first(crouch, [](const field_state& f) { return f.pad0 == kStart; });
  ASSERT_LT(resumed, run.size()) << report;
  EXPECT_EQ(run[resumed].pause, 0) << "Start resumes";
  // The input marks: Left, then Down+Right, in keypad digits on the screen; the pause's presses made
  // none. Shown 240 fields after the last new mark (the recording's fields among them, where pad 1
  // drives the dummy and the trainee's keys are empty), then cleared.
  const std::size_t marked = first(resumed, [](const field_state& f) { return f.marks == "43"; });
  ASSERT_LT(marked + kMarksShown, run.size()) << report;
  EXPECT_EQ(run[marked - 1].marks, "4");
  EXPECT_EQ(run[marked].pad0, kRight | kDown) << "the mark of the field Down+Right began";
  EXPECT_EQ(run[marked + kMarksShown - 1].marks, "43");
  EXPECT_EQ(run[marked + kMarksShown].marks, "") << "cleared 240 fields after the last new mark";
  const std::size_t hold = first(resumed + 1, [](const field_state& f) { return f.pad0 == kL1; });
  ASSERT_LT(hold, run.size()) << report;
  ASSERT_LT(marked, hold) << "the marks come before the recorder's hold";
  const std::size_t standby = first(hold, [](const field_state& f) { return f.record_state == kStandby; });
  EXPECT_EQ(standby, hold + kHoldToStandby - 1) << "the 61st field of holding L1 alone";
  const std::size_t start = first(standby, [&run](const field_state& f) {
    return f.pad0 == kL1 && &f != &run.front() && (&f - 1)->pad0 == 0;
  });
  ASSERT_LT(start + 2 * (kRecorded + 2), run.size()) << report;
  for (std::size_t i = resumed; i < start; ++i) EXPECT_EQ(run[i].dummy.held, kDown) << "the dummy crouches: field " << run[i].field;
  EXPECT_EQ(run[start].record_state, TRAINING_RECORDER_RECORDING) << "L1 from standby starts the recording";
  // The recording: the field after the start's to the stop's, each field's words into the stream at
  // the recorder's frame, which steps once a field; the stop writes the end mark at the 60th step.
  const std::size_t stop = start + kRecorded + 1;
  EXPECT_EQ(run[stop].pad0, kL1) << "the script's stop";
  EXPECT_EQ(run[stop].record_state, 0) << "L1 stops the recording";
  EXPECT_EQ(run[stop].record_frame, int16_t(kRecorded));
  std::vector<keys> recorded;
  for (std::size_t i = start + 1; i < stop; ++i) {
    EXPECT_EQ(run[i].record_state, TRAINING_RECORDER_RECORDING) << "field " << run[i].field;
    EXPECT_EQ(run[i].dummy.held, run[i].pad0) << "pad 1 drives the dummy: field " << run[i].field;
    recorded.push_back(run[i].dummy);
  }
  EXPECT_TRUE(recorded == streams) << "the streams hold the dummy's words of the recorded fields";
  // Pad 1 pressed four directions in turn: the recording holds each.
  for (const uint32_t dir : {0x8000u, 0x2000u, 0x6000u, 0x1000u})
    EXPECT_NE(std::find_if(streams.begin(), streams.end(), [dir](const keys& k) { return k.held == dir; }), streams.end())
        << std::hex << dir;
  // The playback: L1 once the button's wait has run out; the dummy's words of the 60 fields after are
  // the recorded ones field by field; the field after them reads the end mark and stops.
  const std::size_t play = first(stop + 1, [](const field_state& f) { return f.pad0 == kL1; });
  ASSERT_LT(play + kRecorded + 1, run.size()) << report;
  EXPECT_EQ(run[play].record_state, TRAINING_RECORDER_PLAYBACK) << "L1 with a recording plays it";
  for (uint32_t k = 0; k < kRecorded; ++k) {
    const field_state& f = run[play + 1 + k];
    EXPECT_EQ(f.record_state, TRAINING_RECORDER_PLAYBACK) << "field " << f.field;
    EXPECT_EQ(f.pad0, 0u) << "pad 1 idle during the playback";
    EXPECT_EQ(f.dummy, recorded[k]) << "played field " << k;
  }
  EXPECT_EQ(run[play + kRecorded + 1].record_state, 0) << "the end mark stops the playback";
  EXPECT_EQ(run[play + kRecorded + 1].dummy.held, 0u) << "the end mark feeds no keys";
  EXPECT_EQ(run.back().dummy.held, kDown) << "the dummy crouches again";

  // brc over the same script reaches the road's jobs, each on its second field as current job.
  std::vector<std::pair<int32_t, uint32_t>> changes;  // (to, field) of each job change
  const std::regex change("f(\\d{6}) job \\d+ -> (\\d+) ");
  for (auto it = std::sregex_iterator(core_log.begin(), core_log.end(), change); it != std::sregex_iterator(); ++it)
    changes.emplace_back(std::stoi((*it)[2]), uint32_t(std::stoul((*it)[1])));
  const auto last_to = [&changes](int32_t job, uint32_t before) {
    int64_t at = -1;
    for (const auto& [to, field] : changes)
      if (to == job && field < before) at = field;
    return at;
  };
  const uint32_t fight_at = run[to_fight].field;
  const fs::path brc_log = tmp.file("brc_training.log");
  const auto [code, err] = demo_disc::run_brc(
      tmp.path(), demo_disc::brc_args(demo, {"--script", BRC_TRAINING_SCRIPT, "--until", "TitleMain,SelectMain,GameMain",
                                             "--fields", "1200", "--log", brc_log.string()}));
  ASSERT_EQ(code, 0) << "exit " << code << "; brc's last line: " << tail(err, 1) << "the Core log ends:\n"
                     << tail(brc_test::read_text(brc_log), 40);
  for (const auto& [name, job] : std::vector<std::pair<std::string, int32_t>>{
           {"TitleMain", 8}, {"SelectMain", kSelectMain}, {"GameMain", kGameMain}}) {
    const int64_t at = last_to(job, fight_at + 100);
    ASSERT_GE(at, 0) << name << ":\n" << report;
    EXPECT_TRUE(err.find("brc: field " + std::to_string(at + 2) + ": reached " + name + "\n") != std::string::npos)
        << name << ":\n" << err;
  }
}

}  // namespace demo_training_test

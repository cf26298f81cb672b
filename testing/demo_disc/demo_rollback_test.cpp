// The rollback engine on the game's own Core over the demo disc: the arcade road played through a
// session, pad 1 as the remote player whose inputs arrive late, pad 2 (never pressed on the road) as
// the local one. At each point of the road a remote input differs from the one the engine predicted
// for it, the engine runs eight frames ahead on its prediction, and once the input arrives it loads the
// state saved before that frame and runs them again: every confirmed frame's hashes are those of the
// same fields run straight. One run of the road from the boot finds every point and keeps the session
// kLead fields before each; each point's straight fields and its rollback start from there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/pool_bases.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/modes/vs_screen.h"
#include "game/records/battle.h"
#include "game/system/jobs.h"
#include "game/system/rows/jobs.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/pad.h"
#include "host/play/rollback.h"
#include "host/play/script.h"
#include "host/play/session.h"
#include "host/storage/release.h"
#include "testing/demo_disc/demo_arcade.h"
#include "testing/demo_disc/demo_disc.h"
#include "testing/demo_disc/demo_run_kit.h"
#include "testing/disc_kit.h"

namespace demo_rollback_test {

constexpr int32_t kTitleMain = 8, kSelectMain = 14, kVsScrMain = 23, kGameMain = 32, kWinnerMain = 42;
constexpr int32_t kTitleMenuStep = 1, kSelectChoosingStep = 4, kWinnerPresentationStep = 1;
constexpr uint16_t kStandAct = 0, kForwardWalkAct = 5;
// Each point's engine starts this many frames before the mispredicted one, the remote inputs of those
// arriving on time, and runs kFrames frames in all (the rollback of eight and what follows it).
constexpr uint32_t kLead = 4, kDepth = 8, kFrames = kLead + kDepth + 8;
static_assert(kFrames <= RB_HISTORY, "every frame's hashes still in the engine's history");
// The fight's point: this many fields after the referee lets the fighters fight, pad 1 begins its
// walks (kWalk fields right, two neutral, kWalk left, over again).
constexpr uint32_t kRoundPoint = 30, kWalk = 12;
// The road reaches the first winner's presentation well inside this many fields.
constexpr uint32_t kRoadLimit = 4500;

// The points of the road, each the field whose remote input the engine mispredicts:
// - the title: the mode menu the script's Start opened, waiting on its cursor (kLead fields into the
//   title's menu step, before the script's Circle); pad 1 presses Square there for one field, which the
//   menu does not take;
// - the select's choosing step: the script's own Circle that decides on the character;
// - the VS screen's plates (its third step, which reads no pad), kLead fields in: pad 1 presses Square
//   for one field;
// - mid-round: pad 1 walks right and left from kRoundPoint fields after the referee lets the fighters
//   fight, while the computer stands by its think table (pad 1 stays outside its punch's reach);
// - the winner's presentation after the first fight, kLead fields in (the script presses nothing
//   there): pad 1 presses Circle for one field, which skips the presentation to its comment.
enum class where { title, select, vs, round, winner };
struct point {
  const char* name;
  where at;
};
const point kPoints[] = {
    {"the title's mode menu", where::title},   {"the select's choosing step", where::select},
    {"the VS screen's plates", where::vs},     {"mid-round", where::round},
    {"the winner's presentation", where::winner},
};
constexpr std::size_t kPointCount = std::size(kPoints);

// A straight run's record of each field: its input, and the State Hash and session hash after it.
struct field_record {
  session_input input;
  uint64_t state_hash, session_hash;
};

struct state_deleter {
  void operator()(session_state* s) const { session_state_free(s); }
};
using state_ptr = std::unique_ptr<session_state, state_deleter>;
struct script_deleter {
  void operator()(bcs_script* s) const { bcs_free(s); }
};
struct rollback_deleter {
  void operator()(rollback* rb) const { rb_free(rb); }
};

class DemoRollback : public ::testing::Test {
 protected:
  void SetUp() override {
    if (demo_disc::boot_digest_known())
      GTEST_SKIP() << "this build carries the genuine discs' digests and refuses the demo's boot ELF";
    std::string why;
    ASSERT_EQ(demo_disc::make(tmp_.file("demo"), &why), 0) << why;
    char msg[512] = "";
    ASSERT_EQ(h_.open(tmp_.file("demo"), msg, sizeof msg), 0) << msg;
    ASSERT_EQ(core_host_boot(&h_.host, msg, sizeof msg), 0) << msg;
    session_init(&s_, &h_.host, 0);
    session_detach_cards(&s_);
  }

  // The road from the boot through the session with the script's pads alone, to the end of the last
  // point's fields: each field's input in road_, each point's field in at_ and the session kLead fields
  // before it in start_.
  void run_road() {
    Core& c = h_.host.core;
    const uint32_t job_at = core_addr(c, brc_sym_JobMode), referee = core_addr(c, brc_sym_RefereeState);
    const uint16_t circle = pad_button_by_name("Circle");
    // The script read kLead fields ahead (a field is one vblank here), for the select's Circle.
    char msg[512] = "";
    const std::unique_ptr<bcs_script, script_deleter> ahead(bcs_load(demo_disc::arcade_script(), msg, sizeof msg));
    ASSERT_NE(ahead, nullptr) << msg;
    int64_t fighting = -1;
    std::size_t next = 0;  // the next point to find, in the road's order
    for (;;) {
      const uint32_t field = h_.host.field;
      if (next == kPointCount && field == at_[next - 1] - kLead + kFrames) break;
      ASSERT_LT(field, kRoadLimit) << (next < kPointCount ? kPoints[next].name : "the last point's end") << " never reached";
      const int32_t job = c.ld(job_at, JobState::mode), step = c.ld(job_at, JobState::step);
      if (fighting < 0 && job == kGameMain && c.ld_s32(referee) == REFEREE_FIGHTING) fighting = field;
      pad_state later[2];
      bcs_play_to(ahead.get(), uint64_t(h_.host.vblank) + 1 + kLead, &later[0], &later[1]);
      bool start = false;
      switch (next < kPointCount ? kPoints[next].at : where::title) {
        case where::title:
          start = job == kTitleMain && step == kTitleMenuStep;
          break;
        case where::select:
          start = job == kSelectMain && step == kSelectChoosingStep && (later[0].buttons & circle) != 0;
          break;
        case where::vs:
          start = job == kVsScrMain && step == VS_STEP_PLATES;
          break;
        case where::round:
          start = fighting >= 0 && field == fighting + kRoundPoint - kLead;
          break;
        case where::winner:
          start = job == kWinnerMain && step == kWinnerPresentationStep;
          break;
      }
      if (start && next < kPointCount) {
        at_[next] = field + kLead;
        start_[next].reset(session_state_new(&s_));
        ASSERT_NE(start_[next], nullptr);
        ASSERT_EQ(session_save(&s_, start_[next].get()), 0);
        ++next;
      }
      ASSERT_EQ(road_.size(), field);
      session_input in{};
      h_.input(in.pads);
      ASSERT_EQ(session_field(&s_, in, msg, sizeof msg), 0) << msg;
      road_.push_back(in);
    }
  }

  // The point's kFrames fields run straight from the session kept before it: the road's inputs with
  // the point's presses added. Both sides' acts kDepth fields after the point in acts_.
  void run_straight(std::size_t k) {
    const point& p = kPoints[k];
    ASSERT_EQ(session_load(&s_, start_[k].get()), 0);
    const uint32_t first = at_[k] - kLead;
    ASSERT_EQ(h_.host.field, first);
    Core& c = h_.host.core;
    const uint16_t square = pad_button_by_name("Square"), circle = pad_button_by_name("Circle");
    const uint16_t right = pad_button_by_name("Right"), left = pad_button_by_name("Left");
    straight_.clear();
    char msg[512] = "";
    for (uint32_t field = first; field < first + kFrames; ++field) {
      field_record rec{};
      rec.input = road_.at(field);
      uint16_t& p1 = rec.input.pads[0].buttons;
      if (field == at_[k]) {
        if (p.at == where::title || p.at == where::vs) p1 |= square;
        if (p.at == where::winner) p1 |= circle;
        if (p.at == where::select) {
          EXPECT_NE(p1 & circle, 0) << "the script's Circle kLead fields after it was read ahead";
        }
      }
      if (p.at == where::round && field >= at_[k]) {
        const uint32_t n = (field - at_[k]) % (2 * kWalk + 4);
        if (n < kWalk) p1 |= right;
        if (n >= kWalk + 2 && n < 2 * kWalk + 2) p1 |= left;
      }
      ASSERT_EQ(session_field(&s_, rec.input, msg, sizeof msg), 0) << msg;
      rec.state_hash = core_hash(&h_.host);
      rec.session_hash = session_hash(&s_);
      straight_.push_back(rec);
      if (field == at_[k] + kDepth)
        for (uint32_t side = 0; side < 2; ++side)
          acts_[side] = c.ld(pool_work(player_works(c), side), CharacterWork::actno);
    }
  }

  // The engine over the session kept kLead fields before the point: those frames run with their
  // remote inputs on time, the eight from the point on a prediction (the last remote input), then the
  // late inputs arrive and the engine loads the state before the point and runs the eight again; every
  // frame's hashes and final input are the straight run's.
  void roll_back(std::size_t k) {
    ASSERT_EQ(session_load(&s_, start_[k].get()), 0);
    const std::unique_ptr<rollback, rollback_deleter> engine(rb_new(&s_, {1, 0, kDepth}));
    rollback* rb = engine.get();
    ASSERT_NE(rb, nullptr);
    const auto input = [&](uint32_t frame) { return straight_.at(frame).input; };
    for (uint32_t f = 0; f < kFrames; ++f) ASSERT_EQ(rb_add_local(rb, input(f).pads[1]), int64_t(f));
    for (uint32_t f = 0; f < kLead; ++f) {
      rb_add_remote(rb, f, input(f).pads[0]);
      ASSERT_EQ(rb_advance(rb), 1) << "frame " << f;
    }
    for (uint32_t f = kLead; f < kLead + kDepth; ++f) ASSERT_EQ(rb_advance(rb), 1) << "frame " << f;
    EXPECT_EQ(rb_advance(rb), 0) << "eight frames past the last remote input the window holds the engine";
    EXPECT_EQ(rb_confirmed(rb), kLead);
    const rb_history_entry& guessed = rb->history[kLead % RB_HISTORY];
    ASSERT_EQ(guessed.frame, kLead);
    EXPECT_NE(guessed.state_hash, straight_[kLead].state_hash)
        << "the point's frame run on the prediction left another state than on its true input";
    // The late inputs, and the next frame's on time.
    for (uint32_t f = kLead; f <= kLead + kDepth; ++f) rb_add_remote(rb, f, input(f).pads[0]);
    ASSERT_EQ(rb_advance(rb), 1) << "the rollback, then the next frame";
    const rb_statistics& st = rb_stats(rb);
    EXPECT_EQ(st.rollbacks, 1u);
    EXPECT_EQ(st.deepest, kDepth);
    EXPECT_EQ(st.by_depth[kDepth], 1u);
    EXPECT_EQ(st.frames_rerun, kDepth);
    EXPECT_GE(st.mispredictions, 1u);
    for (uint32_t f = kLead + kDepth + 1; f < kFrames; ++f) {
      rb_add_remote(rb, f, input(f).pads[0]);
      ASSERT_EQ(rb_advance(rb), 1) << "frame " << f;
    }
    EXPECT_EQ(rb_frame(rb), kFrames);
    EXPECT_EQ(rb_confirmed(rb), kFrames);
    EXPECT_EQ(st.rollbacks, 1u) << "none once the inputs came on time";
    const uint32_t first = at_[k] - kLead;
    for (uint32_t f = 0; f < kFrames; ++f) {
      uint64_t state = 0, whole = 0;
      ASSERT_EQ(rb_hashes(rb, f, &state, &whole, nullptr), 1) << "frame " << f;
      EXPECT_EQ(state, straight_[f].state_hash) << "frame " << f << ", field " << first + f;
      EXPECT_EQ(whole, straight_[f].session_hash) << "frame " << f << ", field " << first + f;
      session_input final_input;
      ASSERT_EQ(rb_input(rb, f, &final_input), 1);
      EXPECT_EQ(session_input_equal(final_input, input(f)), 1) << "frame " << f;
    }
  }

  brc_test::temp_dir tmp_;
  demo_disc::arcade_host h_;
  session s_{};
  std::vector<session_input> road_;  // the road's input of each field from the boot
  uint32_t at_[kPointCount] = {};
  state_ptr start_[kPointCount];
  std::vector<field_record> straight_;  // the current point's kFrames fields
  int32_t acts_[2] = {-1, -1};          // both sides' acts kDepth fields after the point
};

// Every point of the road in turn, from the one run of the road.
TEST_F(DemoRollback, AnEightFieldRollbackAtEachPointOfTheRoadConfirmsTheStraightRunsHashes) {
  ASSERT_NO_FATAL_FAILURE(run_road());
  for (std::size_t k = 0; k < kPointCount; ++k) {
    SCOPED_TRACE(kPoints[k].name);
    ASSERT_NO_FATAL_FAILURE(run_straight(k));
    ASSERT_NO_FATAL_FAILURE(roll_back(k));
    if (kPoints[k].at == where::round) {
      EXPECT_EQ(acts_[0], kForwardWalkAct) << "pad 1's side walks";
      EXPECT_EQ(acts_[1], kStandAct) << "the computer stands: pad 1 walks outside its punch's reach";
    }
  }
  EXPECT_LT(at_[3], at_[4]) << "the winner's presentation after the round";
}

}  // namespace demo_rollback_test

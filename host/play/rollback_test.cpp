#include "host/play/rollback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "host/core/core_host.h"
#include "host/common/xxh.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"
#include "host/play/play_kit.h"
#include "testing/booted_host.h"
#include "testing/core_module/test_module.h"

namespace rollback_test {

using played = brc_test::played_session;

pad_state pad(uint16_t buttons) { return brc_test::pad_with(buttons); }

class Rollback : public ::testing::Test {
 protected:
  played p{TM_PADS};
  rollback* rb = nullptr;
  void TearDown() override { rb_free(rb); }

  void make(uint32_t side, uint32_t delay, uint32_t window) {
    rb = rb_new(&p.s, {side, delay, window});
    ASSERT_NE(rb, nullptr);
  }
  void locals(uint32_t n, uint16_t buttons = 0) {
    for (uint32_t i = 0; i < n; ++i) ASSERT_GE(rb_add_local(rb, pad(buttons)), 0);
  }
};

TEST_F(Rollback, ConfigurationsOutOfRange) {
  const struct {
    rb_config config;
    bool made;
  } rows[] = {{{0, 0, 0}, false}, {{0, 0, 9}, false}, {{0, 9, 4}, false}, {{2, 0, 4}, false},
              {{1, 8, 8}, true},   {{0, 0, 1}, true}};
  for (const auto& r : rows) {
    rollback* made = rb_new(&p.s, r.config);
    EXPECT_EQ(made != nullptr, r.made) << r.config.local_side << " " << r.config.delay << " " << r.config.window;
    rb_free(made);
  }
}

TEST_F(Rollback, DelayedFramesRunKnownThenPredictedUpToTheWindow) {
  make(0, 2, 3);
  EXPECT_EQ(rb_local_next(rb), 2u);
  EXPECT_EQ(rb_add_local(rb, pad(PAD_CROSS)), 2);
  locals(7);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(rb_advance(rb), 1) << i;
  EXPECT_EQ(rb_advance(rb), 0);
  EXPECT_EQ(rb_frame(rb), 5u);
  EXPECT_EQ(rb_last_run(rb), 4u);
  EXPECT_EQ(rb_confirmed(rb), 2u);
  EXPECT_EQ(rb_stats(rb).frames_predicted, 3u);
  EXPECT_EQ(rb_stats(rb).refused, 1u);
  session_input in;
  ASSERT_EQ(rb_ran_with(rb, 2, &in), 1);
  EXPECT_EQ(in.pads[0].buttons, PAD_CROSS);
  EXPECT_EQ(rb_ran_with(rb, 5, &in), 0);
  EXPECT_EQ(rb_input(rb, 1, &in), 1);
  EXPECT_EQ(rb_input(rb, 2, &in), 0);  // its remote input has not come
}

struct timings {
  int saves = 0, loads = 0;
  static double clock() { return 1.0; }
  static void hook(void* user, int kind, double) { ++(kind ? static_cast<timings*>(user)->loads : static_cast<timings*>(user)->saves); }
};

TEST_F(Rollback, WrongPredictionRunsTheFramesAgain) {
  make(1, 0, 8);
  timings tm;
  rb_set_clock(rb, timings::clock, timings::hook, &tm);
  locals(10);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(rb_advance(rb), 1);
  for (uint32_t f = 0; f < 3; ++f) rb_add_remote(rb, f, pad(0));  // as predicted
  EXPECT_EQ(rb_stats(rb).mispredictions, 0u);
  rb_add_remote(rb, 3, pad(PAD_CIRCLE));
  EXPECT_EQ(rb_stats(rb).mispredictions, 1u);
  ASSERT_EQ(rb_advance(rb), 1);
  const rb_statistics& st = rb_stats(rb);
  EXPECT_EQ(st.rollbacks, 1u);
  EXPECT_EQ(st.frames_rerun, 3u);
  EXPECT_EQ(st.deepest, 3u);
  EXPECT_EQ(st.by_depth[3], 1u);
  EXPECT_EQ(tm.loads, 1);
  EXPECT_EQ(tm.saves, 6 + 3 + 1);
  session_input in;
  ASSERT_EQ(rb_ran_with(rb, 4, &in), 1);
  EXPECT_EQ(in.pads[0].buttons, PAD_CIRCLE);  // the remote player is player 1 here
  EXPECT_EQ(rb_confirmed(rb), 4u);
}

// Each frame's field stores to a page of its own, so the pages changed since the last save (the
// page the frame before stored to, the module's counter page, anything else the field changed) are
// few, and the ten frames back that each ring slot was last saved at hold many more. Every save is
// checked against a copy of guest memory taken at the save before (or the load): it copies the pages
// whose bytes differ from it and the host words, nothing more. A load restores the bytes its frame's
// save held, every page compared, though the slots share their pages with each other.
class RollbackSaves : public ::testing::Test {
 protected:
  static constexpr uint32_t kPage = CORE_STATE_PAGE, kHostWords = 64, kStores = 0x600000;
  played p{TM_STORE32};
  rollback* rb = nullptr;
  struct seen {
    core_host* host = nullptr;
    std::vector<uint8_t> before;  // regions 1-6 at the last save or load
    struct save {
      uint64_t copied, differing;  // bytes: the save's copy; the pages differing and the host words
      uint64_t digest;             // guest memory as the save found it
    };
    std::vector<save> saves;
    std::vector<uint64_t> loaded;  // guest memory's digest after each load
    static double clock() { return 0.0; }
    static void hook(void* user, int kind, double) {
      auto* t = static_cast<seen*>(user);
      const core_state* s = core_regions(t->host);
      const bool first = t->before.empty();
      std::size_t at = 0;
      for (uint32_t r = 0; r < CORE_REGIONS - 1; ++r) at += s->regions[r].size;
      t->before.resize(at);
      uint64_t differ = 0;
      at = 0;
      xxh3_stream digest;
      for (uint32_t r = 0; r < CORE_REGIONS - 1; ++r) {
        const uint8_t* live = t->host->mem + s->regions[r].base;
        const uint32_t size = s->regions[r].size;
        digest.update(live, size);
        for (uint32_t off = 0; off < size; off += kPage) {
          const uint32_t n = std::min(kPage, size - off);
          if (!first && std::memcmp(t->before.data() + at + off, live + off, n) != 0) differ += n;
        }
        std::memcpy(t->before.data() + at, live, size);
        at += size;
      }
      if (kind == 0)
        t->saves.push_back({core_state_last_copy(t->host), differ + kHostWords, digest.digest()});
      else
        t->loaded.push_back(digest.digest());
    }
  } watch;

  void TearDown() override { rb_free(rb); }
  // The frame's field stores its number + 1 at the first word of page `frame` from kStores.
  void advance(uint32_t frame) {
    ee_w32(&p.b.h, TM_ARG, kStores + frame * kPage);
    ee_w32(&p.b.h, TM_ARG2, frame + 1);
    const std::size_t saves = watch.saves.size();
    ASSERT_EQ(rb_advance(rb), 1);
    ASSERT_EQ(watch.saves.size(), saves + 1);
  }
};

TEST_F(RollbackSaves, ASaveCopiesOnlyThePagesChangedSinceTheLastSaveOrLoad) {
  rb = rb_new(&p.s, {0, 0, 8});
  ASSERT_NE(rb, nullptr);
  watch.host = &p.b.h;
  rb_set_clock(rb, seen::clock, seen::hook, &watch);
  for (uint32_t f = 0; f < 24; ++f) ASSERT_GE(rb_add_local(rb, pad(0)), 0);
  // Frames 0-15 run with their remote inputs known; 16-19 on a prediction. Save i is frame i's.
  for (uint32_t f = 0; f < 20; ++f) {
    if (f < 16) rb_add_remote(rb, f, pad(0));
    advance(f);
  }
  rb_add_remote(rb, 16, pad(PAD_CROSS));  // unlike the prediction: frames 16-19 run again
  const std::size_t saves = watch.saves.size();
  ASSERT_EQ(rb_advance(rb), 1);  // the load, the four frames again, then frame 20
  EXPECT_EQ(rb_stats(rb).rollbacks, 1u);
  ASSERT_EQ(watch.saves.size(), saves + 5);
  ASSERT_EQ(watch.loaded.size(), 1u);
  EXPECT_EQ(watch.loaded[0], watch.saves[16].digest) << "the load brought back what frame 16's save held";
  EXPECT_EQ(watch.saves[saves].copied, kHostWords) << "the save into the slot just loaded copies no page";

  ASSERT_EQ(watch.saves.size(), 25u);
  for (std::size_t i = 1; i < watch.saves.size(); ++i)
    EXPECT_EQ(watch.saves[i].copied, watch.saves[i].differing) << "save " << i;
  // The frames' own stores differ from page to page: a save ten frames after its slot's last would
  // copy ten of them.
  for (std::size_t i = 2; i < 16; ++i) {
    EXPECT_GE(watch.saves[i].copied, kPage + kHostWords) << "save " << i;
    EXPECT_LE(watch.saves[i].copied, 4 * kPage + kHostWords) << "save " << i;
  }
}

TEST_F(Rollback, RemoteInputsOutOfOrderAndTooFarAhead) {
  make(0, 0, 8);
  rb_add_remote(rb, 1, pad(1));
  rb_add_remote(rb, 0, pad(1));
  rb_add_remote(rb, 3, pad(1));
  EXPECT_EQ(rb->last_received, 1);
  rb_add_remote(rb, 2, pad(1));
  EXPECT_EQ(rb->last_received, 3);
  rb_add_remote(rb, 4097, pad(1));  // ignored: the arrays do not grow for it
  EXPECT_EQ(rb->capacity, 1024u);
  rb_add_remote(rb, 4096, pad(1));
  EXPECT_EQ(rb->capacity, 8192u);
  EXPECT_EQ(rb->received[4096], 1);
}

TEST_F(Rollback, WrongPredictionBeyondTheRingFails) {
  make(0, 0, 8);
  locals(12);
  for (uint32_t f = 0; f < 11; ++f) {
    rb_add_remote(rb, f, pad(0));
    ASSERT_EQ(rb_advance(rb), 1);
  }
  // The API cannot make a misprediction this deep (the window keeps it within the ring); the guard
  // still has to hold.
  rb->earliest_wrong = 0;
  EXPECT_EQ(rb_advance(rb), -1);
}

TEST_F(Rollback, HashesOfConfirmedFramesAndTheConfirmHook) {
  struct confirms {
    std::vector<uint32_t> fields;
    static int hook(void* user, uint32_t field) {
      static_cast<confirms*>(user)->fields.push_back(field);
      return 0;
    }
  } seen;
  p.s.hooks.confirm_hook = confirms::hook;
  p.s.hooks.hook_user = &seen;
  const uint32_t start = p.b.h.field;
  make(0, 0, 2);
  locals(40);
  ASSERT_EQ(rb_advance(rb), 1);
  ASSERT_EQ(rb_advance(rb), 1);
  EXPECT_TRUE(seen.fields.empty());
  rb_add_remote(rb, 0, pad(0));
  ASSERT_EQ(rb_advance(rb), 1);  // confirms frame 0, then runs frame 2
  EXPECT_EQ(seen.fields, (std::vector<uint32_t>{start + 1}));
  for (uint32_t f = 1; f < 40; ++f) {
    rb_add_remote(rb, f, pad(0));
    rb_advance(rb);
  }
  EXPECT_EQ(rb_confirmed(rb), 40u);
  EXPECT_EQ(seen.fields.back(), start + 40);
  uint64_t state = 0, sess = 0, regions[7] = {};
  EXPECT_EQ(rb_hashes(rb, 39, &state, &sess, regions), 1);
  EXPECT_EQ(state, core_hash(&p.b.h));
  EXPECT_EQ(regions[0], core_region_hash(&p.b.h, 1));
  EXPECT_EQ(rb_hashes(rb, 8, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(rb_hashes(rb, 7, nullptr, nullptr, nullptr), 0);  // 33 frames back: gone from the history
}

// Remote inputs arriving late, out of order and unlike their predictions: every confirmed frame's
// hashes and final input equal those of a straight run of the final inputs.
TEST_F(Rollback, ManyMispredictionsMatchAStraightRun) {
  constexpr uint32_t kFrames = 120;
  std::mt19937 rng(7);
  std::vector<pad_state> local(kFrames), remote(kFrames);
  for (uint32_t f = 0; f < kFrames; ++f) {
    local[f] = pad(uint16_t(rng() & 0xFFFF));
    remote[f] = pad(uint16_t(rng() % 3 == 0 ? rng() & 0xFFFF : 0));  // often as predicted, often not
  }
  make(1, 0, 6);
  for (uint32_t f = 0; f < kFrames; ++f) rb_add_local(rb, local[f]);
  struct confirmed_frame {
    uint64_t state, sess;
    session_input input;
  };
  std::vector<confirmed_frame> got(kFrames);
  std::vector<uint8_t> sent(kFrames, 0);
  uint32_t seen = 0, oldest = 0;
  int ran = 1;
  while (rb_confirmed(rb) < kFrames) {
    // Remote inputs come only for frames that ran already (at the end, for all), a few at a time
    // in any order; when the engine waits, the oldest one missing comes.
    const uint32_t upto = rb_frame(rb) < kFrames - 8 ? rb_frame(rb) : kFrames;
    while (oldest < kFrames && sent[oldest]) ++oldest;
    for (uint32_t k = rng() % 4; k > 0 && oldest < upto; --k) {
      const uint32_t f = oldest + rng() % (upto - oldest);
      rb_add_remote(rb, f, remote[f]);
      sent[f] = 1;
    }
    if (ran == 0 && oldest < kFrames) {
      rb_add_remote(rb, oldest, remote[oldest]);
      sent[oldest] = 1;
    }
    ran = rb_advance(rb);
    ASSERT_GE(ran, 0);
    for (; seen < rb_confirmed(rb); ++seen) {
      ASSERT_EQ(rb_hashes(rb, seen, &got[seen].state, &got[seen].sess, nullptr), 1) << seen;
      ASSERT_EQ(rb_input(rb, seen, &got[seen].input), 1);
    }
  }
  EXPECT_GT(rb_stats(rb).rollbacks, 10u);

  played straight{TM_PADS};
  for (uint32_t f = 0; f < kFrames; ++f) {
    session_input in{};
    in.pads[1] = local[f];
    in.pads[0] = remote[f];
    EXPECT_EQ(session_input_equal(got[f].input, in), 1) << f;
    ASSERT_EQ(session_field(&straight.s, in, straight.b.msg, sizeof straight.b.msg), 0);
    EXPECT_EQ(got[f].state, core_hash(&straight.b.h)) << f;
    EXPECT_EQ(got[f].sess, session_hash(&straight.s)) << f;
  }
}

}  // namespace rollback_test

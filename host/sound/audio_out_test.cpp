#include "host/sound/audio_out.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/capture.h"

namespace audio_out_test {

// SDL reads the environment once, so the driver is chosen through its hint (the same setting as
// SDL_AUDIO_DRIVER) for the length of a scope.
class audio_driver_hint {
 public:
  explicit audio_driver_hint(const char* name) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, name, SDL_HINT_OVERRIDE);
  }
  ~audio_driver_hint() { SDL_ResetHint(SDL_HINT_AUDIO_DRIVER); }
  audio_driver_hint(const audio_driver_hint&) = delete;
  audio_driver_hint& operator=(const audio_driver_hint&) = delete;
};

// The ratio the steering gives for a smoothed depth: 1 at 2,400 frames, 0.2% per 2,400 frames,
// clamped to half a percent either way.
TEST(AudioRate, RatioForDepth) {
  EXPECT_EQ(audio_rate_ratio(2400.0f), 1.0f);
  struct {
    float depth;
    float ratio;
  } cases[] = {{3600, 1.001f}, {6000, 1.003f}, {0, 0.998f}, {1200, 0.999f}, {8400, 1.005f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(audio_rate_ratio(c.depth), c.ratio) << "depth " << c.depth;
  // Beyond the clamps the ratio stays at the bounds exactly.
  EXPECT_EQ(audio_rate_ratio(8500.0f), 1.005f);
  EXPECT_EQ(audio_rate_ratio(100000.0f), 1.005f);
  EXPECT_EQ(audio_rate_ratio(-10000.0f), 0.995f);
}

// A queue held at the target never moves the ratio, so the stream is never asked to change it.
TEST(AudioRate, SteadyQueueMakesNoRatioCall) {
  audio_rate r;
  for (int i = 0; i < 1000; ++i) {
    const audio_rate_action a = audio_rate_step(r, 2400 * 4);
    ASSERT_FALSE(a.set_ratio) << "put " << i;
    ASSERT_FALSE(a.clear);
  }
  EXPECT_EQ(r.ratio, 1.0f);
  EXPECT_EQ(r.depth, 2400.0f);
}

// A queue that stays deeper pulls the smoothed depth up (one sixtieth of the gap a put) and the
// ratio with it, each change handed to the stream once.
TEST(AudioRate, DeeperQueueSpeedsUpGradually) {
  audio_rate r;
  const audio_rate_action first = audio_rate_step(r, 3600 * 4);
  EXPECT_TRUE(first.set_ratio);
  EXPECT_FLOAT_EQ(r.depth, 2420.0f);  // 2400 + 1200 / 60
  EXPECT_GT(r.ratio, 1.0f);
  float last = r.ratio;
  for (int i = 0; i < 3000; ++i) {
    const audio_rate_action a = audio_rate_step(r, 3600 * 4);
    EXPECT_EQ(a.set_ratio, r.ratio != last);
    EXPECT_GE(r.ratio, last);
    last = r.ratio;
  }
  EXPECT_NEAR(r.depth, 3600.0f, 1.0f);
  EXPECT_NEAR(r.ratio, 1.001f, 2e-6f);
}

// 24,001 queued frames (96,004 bytes) clear the stream and restart the smoothing from the target;
// one byte less does not.
TEST(AudioRate, OverflowClearsAtHalfASecond) {
  audio_rate below;
  EXPECT_FALSE(audio_rate_step(below, 96003).clear);
  EXPECT_EQ(below.overflows, 0u);

  audio_rate at;
  at.depth = 9000.0f;
  const audio_rate_action a = audio_rate_step(at, 96004);
  EXPECT_TRUE(a.clear);
  EXPECT_EQ(at.overflows, 1u);
  EXPECT_FLOAT_EQ(at.depth, 2360.0f);  // from 2400 towards an empty queue
  EXPECT_FLOAT_EQ(at.ratio, audio_rate_ratio(2360.0f));
}

// The first 301 puts are not measured; from the 302nd on the figures count, and the report line
// gives them.
TEST(AudioRate, ReportCountsFromThe302ndPut) {
  audio_rate r;
  char line[256];
  for (int i = 0; i < 301; ++i) audio_rate_step(r, 0);
  EXPECT_EQ(audio_rate_report(r, line, sizeof line), 0);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(r.ran_dry, 0u);

  // Queues of 3 bytes (dry: less than a frame), 4 bytes, 1,000 and 3,000 frames, then an overflow.
  for (uint64_t bytes : {3ull, 4ull, 4000ull, 12000ull, 100000ull}) audio_rate_step(r, bytes);
  ASSERT_GT(audio_rate_report(r, line, sizeof line), 0);
  unsigned dry, over;
  int lo, hi;
  double mean, rate;
  ASSERT_EQ(
      std::sscanf(line, "brc: sound: ran dry %u times, overflowed %u times; queue %d-%d frames, mean %lf; rate %lf",
                  &dry, &over, &lo, &hi, &mean, &rate),
      6)
      << line;
  EXPECT_EQ(dry, 1u);
  EXPECT_EQ(over, 1u);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 25000);
  EXPECT_EQ(mean, 5800.0);  // (0 + 1 + 1000 + 3000 + 25000) / 5, printed whole
  // After five seconds of an empty queue the ratio sits near its floor of 0.998.
  EXPECT_GT(rate, 0.998);
  EXPECT_LT(rate, 0.9985);
  EXPECT_EQ(line[std::string(line).size() - 1], '\n');
}

TEST(AudioOut, NothingWithoutAnOutput) {
  int16_t frames[4] = {};
  audio_out_put(nullptr, frames, 2);
  EXPECT_EQ(brc_test::stderr_of([] { audio_out_report(nullptr); }), "");
  audio_out_close(nullptr);
}

// An audio system that cannot be had leaves the run without sound and says why.
TEST(AudioOut, OpenFailureSaysNoSound) {
  audio_driver_hint driver("no-such-driver");
  audio_out* out = reinterpret_cast<audio_out*>(1);
  const std::string err = brc_test::stderr_of([&] { out = audio_out_open(); });
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(err.rfind("brc: no sound: ", 0), 0u) << err;
  EXPECT_GT(err.size(), std::string("brc: no sound: \n").size()) << "the reason is missing";
  EXPECT_EQ(err.back(), '\n');
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

// The real stream on SDL's dummy device: fields put faster than the device drains fill the queue
// until it is cleared, and the figures say so.
TEST(AudioOut, DummyDeviceSmoke) {
  audio_driver_hint driver("dummy");
  audio_out* out = audio_out_open();
  ASSERT_NE(out, nullptr) << SDL_GetError();
  std::vector<int16_t> field(2 * 801);
  for (size_t i = 0; i < field.size(); ++i) field[i] = int16_t(i * 37);
  audio_out_put(out, field.data(), 0);  // nothing: not even counted
  EXPECT_EQ(out->rate.puts, 0u);
  for (int i = 0; i < 320; ++i) audio_out_put(out, field.data(), 801);
  EXPECT_EQ(out->rate.puts, 320u);
  EXPECT_GE(out->rate.overflows, 1u);
  EXPECT_GT(SDL_GetAudioStreamQueued(out->stream), 0);
  const std::string report = brc_test::stderr_of([&] { audio_out_report(out); });
  EXPECT_EQ(report.rfind("brc: sound: ran dry ", 0), 0u) << report;
  audio_out_close(out);
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

}  // namespace audio_out_test

/*
 * Plays rendered 16-bit stereo samples on the default playback device through an SDL audio stream,
 * and steers the stream's frequency ratio from the queue depth seen at each put. audio_out_put
 * reads the queued byte count and hands it to audio_rate_step. That step updates the smoothed
 * depth and the measured figures, and returns whether to clear the stream before queueing and
 * whether to set a new ratio after. audio_rate_report formats those figures for audio_out_report.
 * A handle from audio_out_open is fed by puts and ended by audio_out_close, which destroys the
 * stream and releases the audio subsystem.
 */
#include "host/sound/audio_out.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

float audio_rate_ratio(float depth) {
  // Computes 1 + 0.002 × (depth − target) / target; for example, a depth of 3600 gives 1 + 0.002 ×
  // 0.5 = 1.001.
  const float r = std::fmaf((depth - AUDIO_OUT_TARGET) / AUDIO_OUT_TARGET, 0.002f, 1.0f);
  return std::clamp(r, AUDIO_OUT_RATIO_MIN, AUDIO_OUT_RATIO_MAX);
}

audio_rate_action audio_rate_step(audio_rate& rate, uint64_t queued_bytes) {
  audio_rate_action act;
  // Four bytes per frame (two 16-bit channels). The count is capped so it fits the int32 figures.
  const uint64_t frames = queued_bytes / 4;
  int32_t q = int32_t(std::min<uint64_t>(frames, INT32_MAX));
  rate.puts += 1;
  // Every call counts in puts, but only calls after the first AUDIO_OUT_UNMEASURED feed the
  // figures, so the 302nd put is the first one measured.
  if (rate.puts > AUDIO_OUT_UNMEASURED) {
    if (queued_bytes < 4) rate.ran_dry += 1;
    // smallest starts at 0, so the first measured put seeds it instead of taking a min with 0.
    rate.smallest = rate.measured == 0 ? q : std::min(rate.smallest, q);
    rate.largest = std::max(rate.largest, q);
    rate.depth_sum += q;
    rate.ratio_sum += rate.ratio;
    rate.measured += 1;
  }
  // On overflow the depth restarts from the target and the put is treated as an empty queue, so
  // the step below gives 2400 + (0 − 2400) / 60 = 2360.
  if (queued_bytes >= AUDIO_OUT_OVERFLOW) {
    rate.overflows += 1;
    act.clear = true;
    q = 0;
    rate.depth = AUDIO_OUT_TARGET;
  }
  // Exponential smoothing moves the depth one sixtieth of the way towards the current queue on
  // each put.
  rate.depth += (float(q) - rate.depth) / 60.0f;
  const float ratio = audio_rate_ratio(rate.depth);
  // A ratio that is unchanged is not reported, so a steady queue makes no SDL ratio call.
  if (ratio != rate.ratio) {
    rate.ratio = ratio;
    act.set_ratio = true;
  }
  return act;
}

int audio_rate_report(const audio_rate& rate, char* buf, std::size_t size) {
  if (rate.measured == 0) {
    if (size) buf[0] = 0;
    return 0;
  }
  return std::snprintf(buf, size,
                       "brc: sound: ran dry %u times, overflowed %u times; queue %d-%d frames, mean %.0f; rate %.5f\n",
                       rate.ran_dry, rate.overflows, rate.smallest, rate.largest, rate.depth_sum / rate.measured,
                       rate.ratio_sum / rate.measured);
}

audio_out* audio_out_open() {
  if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
    std::fprintf(stderr, "brc: no sound: %s\n", SDL_GetError());
    return nullptr;
  }
  auto out = std::make_unique<audio_out>();
  // This format gives the 4-byte frames that audio_rate_step assumes.
  const SDL_AudioSpec format{SDL_AUDIO_S16LE, 2, int(AUDIO_OUT_RATE)};
  out->stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &format, nullptr, nullptr);
  if (!out->stream) {
    std::fprintf(stderr, "brc: no sound: %s\n", SDL_GetError());
    // Releases the subsystem initialised above, so a failed open leaves audio uninitialised.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_ResumeAudioStreamDevice(out->stream);
  return out.release();
}

void audio_out_put(audio_out* out, const int16_t* samples, uint32_t frames) {
  if (!out || frames == 0) return;
  const int queued = SDL_GetAudioStreamQueued(out->stream);
  // A negative (error) count is taken as an empty queue.
  const audio_rate_action act = audio_rate_step(out->rate, queued > 0 ? uint64_t(queued) : 0);
  // The stream is cleared before the put, so the new field survives the clear.
  if (act.clear) SDL_ClearAudioStream(out->stream);
  // The byte count is capped to a multiple of 4 that fits in an int.
  SDL_PutAudioStreamData(out->stream, samples, int(std::min<uint64_t>(uint64_t(frames) * 4, INT32_MAX & ~3)));
  if (act.set_ratio) SDL_SetAudioStreamFrequencyRatio(out->stream, out->rate.ratio);
}

void audio_out_report(const audio_out* out) {
  if (!out) return;
  char line[256];
  if (audio_rate_report(out->rate, line, sizeof line) > 0) std::fputs(line, stderr);
}

void audio_out_close(audio_out* out) {
  if (!out) return;
  std::unique_ptr<audio_out> owned(out);
  SDL_DestroyAudioStream(out->stream);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

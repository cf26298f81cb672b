// Live sound output: the samples the audio host renders each field go to the default playback
// device through an SDL audio stream (signed 16-bit little-endian, stereo, 48,000 Hz).
//
// The fields are paced by the video, not by the sound card, so the two clocks drift apart. The
// output steers the device's queue towards 2,400 frames (50 ms) by letting the stream resample up
// to half a percent either way, and throws the queue away when it has grown past half a second.
// That control law is `audio_rate_step`, a pure function of the queue depth seen at each put, so
// it can be tested and measured without a sound card.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_AudioStream;

inline constexpr uint32_t AUDIO_OUT_RATE = 48000;
inline constexpr float AUDIO_OUT_TARGET = 2400.0f;        // frames the queue is steered towards
inline constexpr uint32_t AUDIO_OUT_OVERFLOW = 96004;     // queued bytes (24,001 frames) that clear the queue
inline constexpr uint32_t AUDIO_OUT_UNMEASURED = 301;     // first puts (about five seconds) left out of the figures
inline constexpr float AUDIO_OUT_RATIO_MIN = 0.995f;
inline constexpr float AUDIO_OUT_RATIO_MAX = 1.005f;

// The rate control's state and the figures of the report.
struct audio_rate {
  float ratio = 1.0f;                // the stream's current frequency ratio
  float depth = AUDIO_OUT_TARGET;    // smoothed queue depth in frames
  uint32_t puts = 0;
  uint32_t ran_dry = 0;              // measured puts that found less than one frame queued
  uint32_t overflows = 0;            // times the queue was cleared
  int32_t smallest = 0;              // smallest and largest queue seen by a measured put
  int32_t largest = 0;
  double depth_sum = 0;              // sums over the measured puts
  double ratio_sum = 0;
  uint32_t measured = 0;
};

// What a put must do with the stream around queueing its samples.
struct audio_rate_action {
  bool clear = false;      // clear the stream before putting the new samples
  bool set_ratio = false;  // give the stream the state's new ratio after putting them
};

// The ratio for a smoothed queue depth: 1 at the target, 0.2% faster per 2,400 frames above it,
// clamped to 0.995..1.005.
float audio_rate_ratio(float depth);
// One put's bookkeeping, given the bytes queued in the stream before the new samples.
audio_rate_action audio_rate_step(audio_rate& rate, uint64_t queued_bytes);
// The report line ("brc: sound: ...") into buf as snprintf does; 0 and an empty buf when no put
// was measured.
int audio_rate_report(const audio_rate& rate, char* buf, std::size_t size);

struct audio_out {
  SDL_AudioStream* stream = nullptr;
  audio_rate rate;
};

// The output, or nullptr after printing "brc: no sound: <reason>"; the run goes on without sound.
audio_out* audio_out_open();
// Queues frames interleaved stereo pairs and steers the rate. Does nothing without an output or
// with no frames.
void audio_out_put(audio_out* out, const int16_t* samples, uint32_t frames);
// Prints the figures on standard error when any put was measured. Accepts nullptr.
void audio_out_report(const audio_out* out);
// Accepts nullptr.
void audio_out_close(audio_out* out);

// The audio host: what connects the Core to the sound driver. It takes the Core host's SIF-RPC and
// CD-read callbacks, so every command the game sends its sound module becomes a driver command and
// every disc read of the game's costs the driver's modelled CD drive time; it writes the optional
// sound-command log and WAV file; and once per field it renders that field's share of samples into
// its sample buffer, from which the main program takes them for the live output.
//
// A field of 59.94 Hz holds 800.8 samples at 48,000 Hz. After v vblanks the host has rendered
// floor(v x 4004 / 5) samples in all, so one-vblank fields get 800 or 801 samples (one 800 in every
// five) and the count never drifts.
//
// The rollback follower: attached to a play session, the host keeps the last 64 fields' sound
// traffic and a second driver at the last confirmed field. When the session loads an earlier state
// and runs fields again, the re-run's traffic is compared with what was heard; if it differs, the
// live driver is rebuilt from the confirmed one by feeding it the new traffic and rendering into a
// scratch buffer, so the sound goes on from the right state without playing anything twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/play/session_hooks.h"
#include "host/sound/sndrv.h"

struct core_host;
struct audio_out;
struct snd_log;

inline constexpr uint32_t AUDIO_FIELD_MAX = 204255;  // the most frames one field may render
// The most frames a WAV file can hold: its RIFF size (36 + 4 x frames) is a u32.
inline constexpr uint64_t AUDIO_WAV_MAX_FRAMES = (0xFFFFFFFFull - 36) / 4;
inline constexpr uint32_t AUDIO_RING = 64;           // fields of traffic the follower keeps

struct audio_host_options {
  const char* log_path = nullptr;  // the sound-command log, or nullptr
  const char* wav_path = nullptr;  // the WAV file, or nullptr
  int32_t live = 0;                // 1 when a live output takes the samples every field
};

// Hooks for tools: a hash of each field's traffic (a field as it is rendered, or with the follower,
// as it is confirmed), every field's new samples, and each rebuild after a re-run that differed
// (the first differing field and the first field not yet rendered live).
using audio_hash_cb = void (*)(void* user, uint32_t field, uint64_t hash);
using audio_samples_cb = void (*)(void* user, uint32_t field, const int16_t* frames, uint32_t n);
using audio_mismatch_cb = void (*)(void* user, uint32_t first_mismatch, uint32_t next_live);
struct audio_watch {
  audio_hash_cb field_hash = nullptr;
  audio_samples_cb samples = nullptr;
  audio_mismatch_cb mismatch = nullptr;
  void* user = nullptr;
};

struct audio_rollback_stats {
  uint64_t live_fields = 0;        // fields rendered live
  uint64_t rerun_fields = 0;       // fields run again after a load
  uint64_t loads = 0;              // loads of an earlier field
  uint64_t mismatches = 0;         // re-runs whose traffic differed
  uint64_t rerendered_fields = 0;  // fields the rebuilds covered
  uint64_t dropped_fields = 0;     // fields outside the window, and rebuilds that could not copy
};

// One field's traffic, in arrival order: a command is {u8 1, u32 id, u32 length, payload}, a game
// disc read {u8 2, u32 lsn, u32 sectors}, little-endian and unaligned. In the follower's ring each
// list ends with the field's u32 vblank count.
struct field_record {
  std::vector<uint8_t> bytes;  // grows by doubling from 256 bytes
  uint32_t field = 0;
};

struct audio_host {
  core_host* core = nullptr;
  snd_log* log = nullptr;
  sndrv_ptr driver;              // none when only a log is written
  FILE* wav = nullptr;
  std::string wav_path;
  int32_t wav_error = 0;         // the errno of the WAV file's first failed write
  uint64_t wav_frames = 0;       // frames written to the WAV file
  uint64_t wav_limit = AUDIO_WAV_MAX_FRAMES;  // frames the WAV file may take; tests lower it
  uint64_t vblanks = 0;          // vblanks rendered so far
  uint64_t samples = 0;          // floor(vblanks x 4004 / 5)
  std::vector<int16_t> buffer;   // AUDIO_FIELD_MAX stereo frames
  uint32_t buffered = 0;         // frames not yet taken
  int32_t live = 0;              // keep samples until taken
  int32_t follower_on = 0;
  audio_watch watch;
  // The follower.
  sndrv_ptr confirmed;           // the driver at the confirmed field
  uint32_t confirmed_field = 0;  // first field not yet confirmed
  uint64_t confirmed_vblanks = 0;
  std::vector<field_record> ring;  // AUDIO_RING entries, by field mod 64
  uint32_t next_live = 0;        // first field not yet rendered live
  field_record current;          // the traffic of the field in progress
  uint32_t replaying = 0;        // the session is re-running fields after a load
  int64_t first_mismatch = -1;   // first re-run field whose traffic differed, -1 for none
  std::vector<int16_t> scratch;  // samples rendered and thrown away
  audio_rollback_stats stats;
  // How the follower copies one driver into another; tests put a failing one here.
  int (*copy_driver)(sndrv* dst, const sndrv* src) = sndrv_copy;
};

// Connects the Core host's sound callbacks to a new host; nullptr at once when there is nothing to
// do (no log, no WAV, not live), else nullptr after printing the reason on standard error. A driver
// is created only for a WAV file or live output.
audio_host* audio_host_open(core_host* core, const audio_host_options& options);
// Finishes the log and the WAV header, frees everything; -1 when writing either failed, with
// "cannot write <file>: <reason>" for each that failed in msg, and the unfinished files deleted.
// Accepts nullptr.
int audio_host_close(audio_host* host, char* msg = nullptr, std::size_t msg_size = 0);
// The driver's disc reader: the Core host's disc (user is the Core host).
int disc_reader(void* user, uint32_t lsn, uint32_t sectors, uint8_t* dest);
// The Core host's RPC and CD-read callbacks (user is the audio host).
void on_rpc(void* user, uint32_t field, uint32_t id, const uint8_t* data, uint32_t length);
void on_cd_read(void* user, uint32_t field, uint32_t lsn, uint32_t sectors);
// Renders a field of the given vblanks. Accepts nullptr.
void audio_host_field(audio_host* host, uint32_t field, uint32_t vblanks);
// The frames rendered and not yet taken; they stay valid until the next audio_host_field. With no
// host, 0 frames and nullptr.
const int16_t* audio_host_take(audio_host* host, uint32_t* frames);
// Renders a field of one vblank and queues its samples on the output, if any. Accepts no host.
void play_sound(audio_host* host, audio_out* out, uint32_t field);
void audio_host_watch(audio_host* host, const audio_watch& watch);
const audio_rollback_stats* audio_host_rollback_stats(const audio_host* host);
// Attaches the rollback follower to a session: sets the session's three hooks to the ones below.
// -1 without a host or a driver, when already following, or when memory runs out.
int audio_host_follow(audio_host* host, session_hooks* session);
void on_session_field(void* user, uint32_t field);
void on_session_load(void* user, uint32_t field);
int on_session_confirm(void* user, uint32_t field);
// XXH3-64 (seed 0) of a field's traffic; nullptr hashes as no bytes.
uint64_t log_hash(const void* data, std::size_t length);

/*
 * Connects the Core host's sound callbacks to a sound driver, a command log and a WAV file, and
 * renders each field's share of samples. During a field, on_rpc and on_cd_read log the traffic,
 * pass it to the live driver and, when hashing or following, append it as records to the current
 * field record. audio_host_field ends the field either through play_field directly or, with the
 * follower, through follow_field. follow_field stores each record in a 64-entry ring, compares
 * re-runs after a load, and rebuilds the live driver from the confirmed one when they differ.
 * audio_host_open comes first, audio_host_follow needs a host with a driver, and audio_host_close
 * unhooks the Core and finishes the files.
 */
#include "host/sound/audio_host.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/core/core_host.h"
#include "host/sound/audio_out.h"
#include "host/sound/snd_log.h"
#include "host/storage/fs.h"

namespace {

constexpr uint8_t kRecCommand = 1;
constexpr uint8_t kRecDiscRead = 2;
// One kind byte plus two u32 words, so 1 + 4 + 4 = 9.
constexpr std::size_t kRecHead = 9;  // kind and two words
constexpr std::size_t kFirstCapacity = 256;

// Samples rendered in all after v vblanks.
uint64_t samples_after(uint64_t vblanks) { return vblanks * 4004 / 5; }

// Frames from v vblanks on for c more vblanks, at most one field's buffer.
uint32_t frames_for(uint64_t v, uint64_t c) {
  // From v = 0 with c = 1 this gives 800 frames; from v = 1 it gives 1601 - 800 = 801. Long spans
  // are cut to the buffer.
  return uint32_t(std::min<uint64_t>(samples_after(v + c) - samples_after(v), AUDIO_FIELD_MAX));
}

// Room for extra more bytes, growing by doubling from 256; false when memory runs out.
bool make_room(field_record& rec, std::size_t extra) {
  std::vector<uint8_t>& b = rec.bytes;
  const uint64_t need = uint64_t(b.size()) + extra;
  if (need <= b.capacity()) return true;
  // The whole record is reserved ahead, so later inserts cannot reallocate or throw. For example,
  // capacity 300 and need 700 grows 300 to 600 to 1200.
  uint64_t cap = std::max<uint64_t>(b.capacity(), kFirstCapacity);
  while (cap < need) cap *= 2;
  // reserve throws length_error or bad_alloc, and both derive from std::exception.
  try {
    b.reserve(std::size_t(cap));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void push_u32(std::vector<uint8_t>& b, uint32_t v) {
  uint8_t w[4];
  le_put_u32(w, v);
  b.insert(b.end(), w, w + 4);
}

// A whole record or nothing.
void append_record(field_record& rec, uint8_t kind, uint32_t a, uint32_t b, const uint8_t* payload, uint32_t n) {
  // A record either fits completely or is skipped, so a record is never half-written.
  if (!make_room(rec, kRecHead + n)) return;
  rec.bytes.push_back(kind);
  push_u32(rec.bytes, a);
  push_u32(rec.bytes, b);
  if (n) rec.bytes.insert(rec.bytes.end(), payload, payload + n);
}

// Feeds a ring entry's records (the entry without its trailing vblank count) to a driver in order.
void feed(sndrv* driver, const uint8_t* p, std::size_t len) {
  std::size_t at = 0;
  // Feeding stops when fewer than 9 bytes remain, which leaves out the trailing vblank count.
  while (len - at >= kRecHead) {
    const uint8_t kind = p[at];
    const uint32_t a = le_u32(p + at + 1), b = le_u32(p + at + 5);
    at += kRecHead;
    if (kind == kRecCommand) {
      // A payload longer than the bytes left ends the feed instead of reading past the entry.
      if (b > len - at) return;
      // A zero length passes nullptr, as on_rpc does for absent data.
      sndrv_command(driver, a, b ? p + at : nullptr, b);
      at += b;
    } else if (kind == kRecDiscRead) {
      sndrv_game_read(driver, a, b);
    } else {
      return;
    }
  }
}

// An entry's records and its vblank count.
struct entry_view {
  const uint8_t* records;
  std::size_t length;
  uint32_t vblanks;
};
entry_view view(const field_record& rec) {
  const std::size_t n = rec.bytes.size();
  // A slot that was never filled has no records and 0 vblanks, so confirm renders 0 frames for it.
  if (n < 4) return {rec.bytes.data(), 0, 0};
  return {rec.bytes.data(), n - 4, le_u32(rec.bytes.data() + n - 4)};
}

void wav_header(uint8_t* h, uint64_t frames) {
  // Four bytes per stereo 16-bit frame; 1000 frames give 4000 data bytes and a RIFF size of 4036.
  // wav_limit keeps this within 32 bits.
  const uint32_t data = uint32_t(frames * 4);
  std::memcpy(h, "RIFF", 4);
  le_put_u32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  le_put_u32(h + 16, 16);
  le_put_u16(h + 20, 1);  // PCM
  le_put_u16(h + 22, 2);
  le_put_u32(h + 24, SNDRV_RATE);
  le_put_u32(h + 28, SNDRV_RATE * 4);
  le_put_u16(h + 32, 4);
  le_put_u16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  le_put_u32(h + 40, data);
}

void wav_write(audio_host* h, const int16_t* frames, uint32_t n) {
  // Once the limit is reached, later fields write nothing and the notice is not printed again.
  if (h->wav_frames >= h->wav_limit) return;
  const uint64_t room = h->wav_limit - h->wav_frames;
  // With a limit of 1000, a first field of 800 writes 800 and the next field writes only 200 of
  // its 801 frames.
  const uint32_t w = uint32_t(std::min<uint64_t>(n, room));
  const std::size_t bytes = std::size_t(w) * 4;
  int rc;
  // A little-endian host writes its samples as they are; otherwise each of the 2w samples is
  // converted first.
  if constexpr (std::endian::native == std::endian::little) {
    rc = fs_write(h->wav, frames, bytes);
  } else {
    std::vector<uint8_t> le(bytes);
    for (std::size_t i = 0; i < std::size_t(w) * 2; ++i) le_put_u16(le.data() + 2 * i, uint16_t(frames[i]));
    rc = fs_write(h->wav, le.data(), bytes);
  }
  // Only the first errno is kept; close then deletes the file.
  if (rc != 0 && h->wav_error == 0) h->wav_error = errno;
  // Frames are counted even after a failed write, so the header logic still stops at the limit.
  h->wav_frames += w;
  // The header's sizes are 32-bit: past this point they would wrap and describe a wrong length.
  if (w < n)
    std::fprintf(stderr,
                 "brc: %s has reached the largest size a WAV file can hold; the rest of the sound is not written\n",
                 h->wav_path.c_str());
}

// One field rendered live (or into the log only, without a driver).
void play_field(audio_host* h, uint32_t field, uint32_t vblanks) {
  // The log gets the end of the field even when there is no driver.
  if (h->log) snd_log_field(h->log, field, vblanks);
  if (!h->driver) return;
  h->vblanks += vblanks;
  const uint64_t total = samples_after(h->vblanks);
  const uint32_t n = std::min<uint32_t>(uint32_t(total - h->samples), AUDIO_FIELD_MAX);
  // The true total is kept even when n was cut, so the next field's count goes on from it.
  h->samples = total;
  // Without live output the buffer restarts every field, keeping only the last one. With live
  // output frames pile up until taken, and untaken frames are overwritten when the next field
  // would not fit.
  if (!h->live || h->buffered + n > AUDIO_FIELD_MAX) h->buffered = 0;
  int16_t* out = h->buffer.data() + 2 * std::size_t(h->buffered);
  sndrv_render(h->driver.get(), out, n);
  if (h->watch.samples) h->watch.samples(h->watch.user, field, out, n);
  if (h->wav) wav_write(h, out, n);
  h->buffered += n;
}

// The confirmed driver follows the ring up to (not including) field.
void confirm(audio_host* h, uint32_t field) {
  // The confirmed driver never passes next_live, so it only hears fields already heard live.
  while (h->confirmed_field < field && h->confirmed_field < h->next_live) {
    const entry_view e = view(h->ring[h->confirmed_field % AUDIO_RING]);
    feed(h->confirmed.get(), e.records, e.length);
    // The samples go to scratch and are thrown away. Counting from confirmed_vblanks gives the
    // same frame counts the live driver rendered.
    sndrv_render(h->confirmed.get(), h->scratch.data(), frames_for(h->confirmed_vblanks, e.vblanks));
    h->confirmed_vblanks += e.vblanks;
    if (h->watch.field_hash) h->watch.field_hash(h->watch.user, h->confirmed_field, log_hash(e.records, e.length));
    h->confirmed_field += 1;
  }
}

// After a re-run whose traffic differed: the live driver starts again from the confirmed one and
// hears the ring's (new) traffic up to the live edge; what it renders on the way is thrown away.
void rebuild(audio_host* h) {
  // Only reached with first_mismatch set, so it is non-negative here.
  const uint32_t first = uint32_t(h->first_mismatch);
  // On a failed copy the live driver keeps its old state and the field is counted as dropped.
  if (h->copy_driver(h->driver.get(), h->confirmed.get()) != 0) {
    h->stats.dropped_fields += 1;
  } else {
    uint64_t v = h->confirmed_vblanks;
    // The ring slots from confirmed_field up to next_live now hold the re-run's records, because
    // follow_field swaps them in.
    for (uint32_t f = h->confirmed_field; f < h->next_live; ++f) {
      const entry_view e = view(h->ring[f % AUDIO_RING]);
      feed(h->driver.get(), e.records, e.length);
      sndrv_render(h->driver.get(), h->scratch.data(), frames_for(v, e.vblanks));
      v += e.vblanks;
    }
    // The vblank and sample totals are reset to the rebuilt path, so the next live field continues
    // from them.
    h->vblanks = v;
    h->samples = samples_after(v);
  }
  h->stats.mismatches += 1;
  // For example, a first mismatch at 7 with next_live 10 counts 3 fields.
  h->stats.rerendered_fields += h->next_live - first;
  if (h->watch.mismatch) h->watch.mismatch(h->watch.user, first, h->next_live);
  h->first_mismatch = -1;
}

void follow_field(audio_host* h, uint32_t field, uint32_t vblanks) {
  // This keeps at most 62 fields unconfirmed behind a new live field. With field 69 and confirmed
  // 0, confirm runs up to 7.
  if (field >= h->next_live && field - h->confirmed_field >= AUDIO_RING - 1) confirm(h, field - (AUDIO_RING - 2));
  // A field below the confirmed one, or 64 or more beyond it, is dropped with its traffic. With
  // confirmed 70, field 134 is dropped, since confirm cannot pass next_live.
  if (field < h->confirmed_field || field - h->confirmed_field >= AUDIO_RING) {
    h->stats.dropped_fields += 1;
    h->current.bytes.clear();
    return;
  }
  // The vblank count goes last, so the comparison below also catches a changed field length.
  if (make_room(h->current, 4)) push_u32(h->current.bytes, vblanks);
  h->current.field = field;
  field_record& slot = h->ring[field % AUDIO_RING];
  if (field < h->next_live) {
    h->stats.rerun_fields += 1;
    // Only the first differing field is kept; later differences are still rebuilt over by the same
    // rebuild.
    if (h->first_mismatch == -1 && h->current.bytes != slot.bytes) h->first_mismatch = field;
  } else {
    // A live field's commands already reached the driver through on_rpc; only rendering is left.
    play_field(h, field, vblanks);
    h->next_live = field + 1;
    h->stats.live_fields += 1;
  }
  // The swap moves the record into the ring and reuses the old slot's storage for the next field.
  std::swap(h->current, slot);
  h->current.bytes.clear();
  // The rebuild waits until the re-run reaches the live edge, so the ring holds all of its new
  // traffic.
  if (h->replaying && field + 1 == h->next_live) {
    h->replaying = 0;
    if (h->first_mismatch != -1) rebuild(h);
  }
}

}  // namespace

// A null pointer hashes as no bytes.
uint64_t log_hash(const void* data, std::size_t length) { return data ? xxh3_64(data, length) : xxh3_64("", 0); }

int disc_reader(void* user, uint32_t lsn, uint32_t sectors, uint8_t* dest) {
  return core_host_disc_read(static_cast<core_host*>(user), lsn, sectors, dest);
}

audio_host* audio_host_open(core_host* core, const audio_host_options& options) {
  // When nothing is asked for, it returns nullptr without printing a message.
  if (!options.log_path && !options.wav_path && !options.live) return nullptr;
  std::unique_ptr<audio_host> h;
  try {
    h = std::make_unique<audio_host>();
    // Two int16 values per stereo frame.
    h->buffer.assign(2 * std::size_t(AUDIO_FIELD_MAX), 0);
  } catch (const std::exception&) {
    std::fprintf(stderr, "brc: not enough memory for the sound\n");
    return nullptr;
  }
  h->core = core;
  h->live = options.live;
  if (options.log_path) {
    h->log = snd_log_create(options.log_path, BRC_RELEASE_VALUE);
    if (!h->log) {
      std::fprintf(stderr, "brc: cannot write %s: %s\n", options.log_path, fs_reason(errno));
      // The Core is not hooked yet, so close leaves it untouched.
      audio_host_close(h.release());
      return nullptr;
    }
  }
  if (options.wav_path) {
    h->wav_path = options.wav_path;
    h->wav = fs_open(options.wav_path, "wb");
    if (!h->wav) {
      std::fprintf(stderr, "brc: cannot write %s: %s\n", options.wav_path, fs_reason(errno));
      audio_host_close(h.release());
      return nullptr;
    }
    uint8_t header[44];
    // A placeholder header with zero sizes; close writes the real sizes over it.
    wav_header(header, 0);
    if (fs_write(h->wav, header, sizeof header) != 0) h->wav_error = errno;
  }
  if (options.wav_path || options.live) {
    // A log-only host gets no driver, and play_field then only logs.
    h->driver.reset(sndrv_create(&disc_reader, core));
    if (!h->driver) {
      std::fprintf(stderr, "brc: not enough memory for the sound driver\n");
      audio_host_close(h.release());
      return nullptr;
    }
  }
  // The callbacks are installed last, so any failure above leaves the Core host as it was.
  core->rpc_cb = &on_rpc;
  core->cd_read_cb = &on_cd_read;
  core->snd_user = h.get();
  return h.release();
}

int audio_host_close(audio_host* host, char* msg, std::size_t msg_size) {
  if (!host) return 0;
  // Owning the host here frees it on every return path.
  std::unique_ptr<audio_host> h(host);
  // The Core is unhooked only if it still points at this host.
  if (h->core && h->core->snd_user == host) {
    h->core->snd_user = nullptr;
    h->core->rpc_cb = nullptr;
    h->core->cd_read_cb = nullptr;
  }
  if (msg_size) msg[0] = 0;
  std::size_t said = 0;
  auto failed = [&](const std::string& path, int err) {
    // The reasons are joined with "; ". snprintf returns the length it wanted, so once the buffer
    // is full said passes msg_size and nothing more is appended.
    if (said < msg_size) {
      const int n = std::snprintf(msg + said, msg_size - said, "%scannot write %s: %s", said ? "; " : "", path.c_str(),
                                  fs_reason(err));
      said += n > 0 ? std::size_t(n) : 0;
    }
  };
  int rc = 0;
  if (h->log) {
    // The path is copied first, since snd_log_close frees the log.
    const std::string path = h->log->path;
    if (snd_log_close(h->log) != 0) {
      failed(path, errno);
      rc = -1;
    }
  }
  h->log = nullptr;
  if (h->wav) {
    // The sizes go into the header last; a WAV that was not written whole is deleted, not left with a
    // header that describes sound it does not hold.
    uint8_t header[44];
    wav_header(header, h->wav_frames);
    int err = h->wav_error;
    // If errno is 0, EIO is used so that a failure is never recorded as success.
    if (err == 0 && (fs_seek(h->wav, 0) != 0 || fs_write(h->wav, header, sizeof header) != 0)) err = errno ? errno : EIO;
    // errno is cleared so fclose's result is not judged by an earlier value.
    errno = 0;
    if (std::fclose(h->wav) != 0 && err == 0) err = errno ? errno : EIO;
    h->wav = nullptr;
    if (err != 0) {
      fs_remove_unfinished(h->wav_path.c_str());
      failed(h->wav_path, err);
      rc = -1;
    }
  }
  return rc;
}

void on_rpc(void* user, uint32_t field, uint32_t id, const uint8_t* data, uint32_t length) {
  auto* h = static_cast<audio_host*>(user);
  // Absent data counts as zero length.
  if (!data) length = 0;
  // During a replay the traffic was already logged and heard, so it is only recorded for
  // comparison.
  if (!h->replaying && h->log) snd_log_cmd(h->log, field, id, data, length);
  if (h->follower_on || h->watch.field_hash) append_record(h->current, kRecCommand, id, length, data, length);
  if (!h->replaying && h->driver) sndrv_command(h->driver.get(), id, data, length);
}

void on_cd_read(void* user, uint32_t field, uint32_t lsn, uint32_t sectors) {
  auto* h = static_cast<audio_host*>(user);
  if (!h->replaying && h->log) snd_log_disc(h->log, field, lsn, sectors);
  if (h->follower_on || h->watch.field_hash) append_record(h->current, kRecDiscRead, lsn, sectors, nullptr, 0);
  if (!h->replaying && h->driver) sndrv_game_read(h->driver.get(), lsn, sectors);
}

void audio_host_field(audio_host* h, uint32_t field, uint32_t vblanks) {
  if (!h) return;
  // With the follower, hashes are reported when fields are confirmed rather than here.
  if (h->follower_on) {
    follow_field(h, field, vblanks);
    return;
  }
  play_field(h, field, vblanks);
  if (h->watch.field_hash)
    h->watch.field_hash(h->watch.user, field, log_hash(h->current.bytes.data(), h->current.bytes.size()));
  h->current.bytes.clear();
}

const int16_t* audio_host_take(audio_host* h, uint32_t* frames) {
  if (!h) {
    *frames = 0;
    return nullptr;
  }
  *frames = h->buffered;
  // The frames stay in the buffer until the next field may overwrite them.
  h->buffered = 0;
  return h->buffer.data();
}

void play_sound(audio_host* h, audio_out* out, uint32_t field) {
  if (!h) return;
  audio_host_field(h, field, 1);
  uint32_t frames;
  const int16_t* samples = audio_host_take(h, &frames);
  audio_out_put(out, samples, frames);
}

void audio_host_watch(audio_host* h, const audio_watch& watch) { h->watch = watch; }

const audio_rollback_stats* audio_host_rollback_stats(const audio_host* h) { return &h->stats; }

int audio_host_follow(audio_host* h, session_hooks* session) {
  if (!h || !h->driver || h->follower_on) return -1;
  sndrv_ptr confirmed(sndrv_create(&disc_reader, h->core));
  // The confirmed driver starts as an exact copy of the live one.
  if (!confirmed || h->copy_driver(confirmed.get(), h->driver.get()) != 0) return -1;
  try {
    // On failure, the unattached confirmed driver is freed by its unique_ptr.
    h->ring.assign(AUDIO_RING, field_record{});
    h->scratch.assign(2 * std::size_t(AUDIO_FIELD_MAX), 0);
  } catch (const std::exception&) {
    h->ring.clear();
    return -1;
  }
  h->confirmed = std::move(confirmed);
  h->follower_on = 1;
  // The window starts at the Core's current field, and the matching vblank total keeps frame
  // counts aligned.
  h->next_live = h->confirmed_field = h->core->field;
  h->confirmed_vblanks = h->vblanks;
  h->first_mismatch = -1;
  session->field_hook = &on_session_field;
  session->load_hook = &on_session_load;
  session->confirm_hook = &on_session_confirm;
  session->hook_user = h;
  return 0;
}

void on_session_field(void* user, uint32_t field) { audio_host_field(static_cast<audio_host*>(user), field, 1); }

void on_session_load(void* user, uint32_t field) {
  auto* h = static_cast<audio_host*>(user);
  // Partial traffic from before the load is discarded.
  h->current.bytes.clear();
  // A load at or past next_live is no re-run, so the live driver keeps hearing its traffic.
  if (field < h->next_live) {
    h->replaying = 1;
    h->first_mismatch = -1;
    h->stats.loads += 1;
  }
}

int on_session_confirm(void* user, uint32_t field) {
  // This always returns 0, and confirm stops at the live edge.
  confirm(static_cast<audio_host*>(user), field);
  return 0;
}

#include "host/sound/audio_host.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/runtime/imports.h"
#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/core/guest.h"
#include "host/sound/snd_log.h"
#include "host/sound/sndrv_kit.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/fs_fault.h"
#include "testing/host_kit.h"

namespace audio_host_test {

using brc_test::bytes;
using sndrv_test::trans_payload;
using sndrv_test::words;

// Samples in all after v vblanks: 4,004 every five 59.94 Hz fields at 48,000 Hz.
uint64_t samples_after(uint64_t v) { return v * 4004 / 5; }

// What the game sends in one field, as the Core host hands it on.
struct traffic_item {
  bool disc_read = false;
  uint32_t id = 0;  // or lsn
  bytes payload;    // or {sectors}
  uint32_t sectors = 0;
};
using traffic = std::vector<traffic_item>;

void deliver(core_host& core, const traffic& t) {
  for (const traffic_item& i : t) {
    if (i.disc_read) {
      if (core.cd_read_cb) core.cd_read_cb(core.snd_user, core.field, i.id, i.sectors);
    } else if (core.rpc_cb) {
      core.rpc_cb(core.snd_user, core.field, i.id, i.payload.empty() ? nullptr : i.payload.data(),
                  uint32_t(i.payload.size()));
    }
  }
}

// The same traffic in the follower's record form, encoded here by hand.
bytes encode(const traffic& t) {
  bytes b;
  auto u32 = [&](uint32_t v) {
    uint8_t w[4];
    le_put_u32(w, v);
    b.insert(b.end(), w, w + 4);
  };
  for (const traffic_item& i : t) {
    b.push_back(i.disc_read ? 2 : 1);
    u32(i.id);
    u32(i.disc_read ? i.sectors : uint32_t(i.payload.size()));
    b.insert(b.end(), i.payload.begin(), i.payload.end());
  }
  return b;
}

// A field's traffic: init first, then effect volumes, a disc read and every third field an effect.
// A variant changes the volumes and the effect's data.
traffic field_traffic(uint32_t f, uint32_t variant = 0) {
  traffic t;
  if (f == 0) t.push_back({false, SND_INIT, {}});
  t.push_back({false, SND_SE_VOLUME, words({0x1000 + 16 * f + variant, 0x2000 + f})});
  t.push_back({true, 100 + f, {}, 2});
  if (f % 3 == 0) t.push_back({false, SND_SE_TRANS | SND_LAST, trans_payload(1 + f % 4, 256, uint8_t(f + variant))});
  return t;
}

// What the watch callbacks saw.
struct watcher {
  std::vector<uint32_t> sample_fields;
  std::vector<uint32_t> counts;
  std::vector<int16_t> frames;
  bool keep_frames = false;
  xxh3_stream all;
  std::vector<std::pair<uint32_t, uint64_t>> hashes;
  std::vector<std::pair<uint32_t, uint32_t>> mismatches;

  static void on_hash(void* u, uint32_t field, uint64_t hash) {
    static_cast<watcher*>(u)->hashes.push_back({field, hash});
  }
  static void on_samples(void* u, uint32_t field, const int16_t* f, uint32_t n) {
    auto* w = static_cast<watcher*>(u);
    w->sample_fields.push_back(field);
    w->counts.push_back(n);
    w->all.update(f, size_t(n) * 4);
    if (w->keep_frames) w->frames.insert(w->frames.end(), f, f + 2 * size_t(n));
  }
  static void on_mismatch(void* u, uint32_t first, uint32_t next) {
    static_cast<watcher*>(u)->mismatches.push_back({first, next});
  }
  audio_watch watch() { return {&on_hash, &on_samples, &on_mismatch, this}; }
};

// Closes a host the test did not close itself (after a failed assertion).
struct host_closer {
  void operator()(audio_host* h) const { audio_host_close(h); }
};
using host_ptr = std::unique_ptr<audio_host, host_closer>;

bool all_zero(const std::vector<int16_t>& v) {
  for (int16_t s : v)
    if (s) return false;
  return true;
}

// 3,000 one-vblank fields into a WAV file: 800, 801, 801, 801, 801 samples again and again, exactly
// 2,402,400 in all, and the file holds every one of them under a header that real readers accept.
TEST(AudioHost, ThreeThousandFieldsIntoAWavFile) {
  brc_test::test_host core;
  brc_test::temp_dir dir;
  const std::string wav = dir.file("out.wav").string();
  audio_host_options opt;
  opt.wav_path = wav.c_str();
  host_ptr h(audio_host_open(&core.h, opt));
  ASSERT_NE(h, nullptr);
  watcher w;
  audio_host_watch(h.get(), w.watch());

  const uint32_t pattern[5] = {800, 801, 801, 801, 801};
  uint64_t taken = 0;  // frames rendered, as the samples callback saw them
  bool sound = false;
  for (uint32_t f = 0; f < 3000; ++f) {
    deliver(core.h, f == 0 ? field_traffic(0) : f == 1 ? field_traffic(3) : traffic{});
    play_sound(h.get(), nullptr, f);
    ASSERT_EQ(w.counts.back(), pattern[f % 5]) << "field " << f;
    const int16_t* s = h->buffer.data();  // what play_sound took
    for (uint32_t i = 0; i < 2 * w.counts.back() && !sound; ++i) sound = s[i] != 0;
    taken += w.counts.back();
  }
  EXPECT_TRUE(sound) << "the effect should be heard, or the file's contents prove little";
  EXPECT_EQ(taken, 2402400u);
  EXPECT_EQ(h->samples, 2402400u);
  EXPECT_EQ(h->wav_frames, 2402400u);
  ASSERT_EQ(audio_host_close(h.release()), 0);
  EXPECT_EQ(core.h.rpc_cb, nullptr);
  EXPECT_EQ(core.h.snd_user, nullptr);

  const bytes file = brc_test::read_file(wav);
  ASSERT_EQ(file.size(), 44u + 4u * 2402400u);
  EXPECT_EQ(le_u32(file.data() + 4), 36u + 4u * 2402400u);
  EXPECT_EQ(le_u32(file.data() + 40), 4u * 2402400u);
  EXPECT_EQ(xxh3_64(file.data() + 44, file.size() - 44), w.all.digest()) << "the file holds other samples";

  BRC_REQUIRE_TOOL("python3");
  const auto py = brc_test::run(
      "python3 -c 'import sys, wave; w = wave.open(sys.argv[1]); "
      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), w.getcomptype())' " +
      brc_test::quote(wav));
  ASSERT_TRUE(py.ok()) << py.log;
  EXPECT_EQ(py.log, "2 2 48000 2402400 NONE\n");
  BRC_REQUIRE_TOOL("sox");
  const auto sox = brc_test::run("sox --i -s " + brc_test::quote(wav) + " && sox --i -r " + brc_test::quote(wav) +
                                 " && sox --i -c " + brc_test::quote(wav) + " && sox --i -b " + brc_test::quote(wav));
  ASSERT_TRUE(sox.ok()) << sox.log;
  EXPECT_EQ(sox.log, "2402400\n48000\n2\n16\n");
}

// Fields of other lengths: none, the most a field can ask for, one beyond it (cut to the buffer,
// and the count goes on from the true total), and one again.
TEST(AudioHost, FieldLengths) {
  brc_test::test_host core;
  audio_host_options opt;
  opt.live = 1;
  host_ptr h(audio_host_open(&core.h, opt));
  ASSERT_NE(h, nullptr);
  struct {
    uint32_t vblanks, frames;
  } fields[] = {{0, 0}, {255, 204204}, {256, 204255}, {1, 801}, {2, 1602}};
  uint32_t f = 0;
  for (const auto& c : fields) {
    audio_host_field(h.get(), f++, c.vblanks);
    uint32_t frames = 1;
    audio_host_take(h.get(), &frames);
    EXPECT_EQ(frames, c.frames) << c.vblanks << " vblanks";
  }
  EXPECT_EQ(h->samples, samples_after(255 + 256 + 1 + 2));
  EXPECT_EQ(audio_host_close(h.release()), 0);

  uint32_t frames = 7;
  EXPECT_EQ(audio_host_take(nullptr, &frames), nullptr);
  EXPECT_EQ(frames, 0u);
  audio_host_field(nullptr, 0, 1);
  play_sound(nullptr, nullptr, 0);
  EXPECT_EQ(audio_host_close(nullptr), 0);
}

// Live output keeps every field's frames until they are taken; without it only the last field's.
TEST(AudioHost, LiveKeepsFramesUntilTaken) {
  brc_test::test_host core;
  brc_test::temp_dir dir;
  for (int live : {1, 0}) {
    const std::string wav = dir.file("live.wav").string();
    audio_host_options opt;
    opt.live = live;
    opt.wav_path = live ? nullptr : wav.c_str();
    host_ptr h(audio_host_open(&core.h, opt));
    ASSERT_NE(h, nullptr);
    watcher w;
    w.keep_frames = true;
    audio_host_watch(h.get(), w.watch());
    deliver(core.h, field_traffic(0));
    for (uint32_t f = 0; f < 3; ++f) audio_host_field(h.get(), f, 1);
    uint32_t frames = 0;
    const int16_t* s = audio_host_take(h.get(), &frames);
    ASSERT_FALSE(all_zero(w.frames));
    if (live) {
      ASSERT_EQ(frames, 800u + 801 + 801);
      EXPECT_EQ(std::vector<int16_t>(s, s + 2 * frames), w.frames);
    } else {
      ASSERT_EQ(frames, 801u);
      EXPECT_EQ(std::vector<int16_t>(s, s + 2 * frames),
                std::vector<int16_t>(w.frames.end() - 2 * 801, w.frames.end()));
    }
    audio_host_take(h.get(), &frames);
    EXPECT_EQ(frames, 0u);
    EXPECT_EQ(audio_host_close(h.release()), 0);
  }
}

// A log-only run has no driver, yet the log gets every command, disc read and field, here through
// the game's own import calls.
TEST(AudioHost, LogOnlyRunHasNoDriver) {
  brc_test::test_host core;
  brc_test::temp_dir dir;
  const std::string path = dir.file("run.brcs").string();
  audio_host_options opt;
  opt.log_path = path.c_str();
  host_ptr h(audio_host_open(&core.h, opt));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->driver, nullptr);
  EXPECT_EQ(core.h.snd_user, h.get());

  const uint32_t send = 0x100000, client = 0x101000;
  const bytes args = words({0x3FFF, 0x2000});
  std::memcpy(ee_ptr(&core.h, send, uint32_t(args.size())), args.data(), args.size());
  w2c_env* env = core.env();
  w2c_env_sceSifCallRpc(env, client, SND_INIT, 0, send, 0, 0, 0, 0, 0);
  w2c_env_sceSifCallRpc(env, client, SND_SE_VOLUME | SND_LAST, 0, send, uint32_t(args.size()), 0, 0, 0, 0);
  audio_host_field(h.get(), 0, 1);
  core.h.field = 1;
  w2c_env_sceCdRead(env, 150, 4, 0x200000, 0);
  audio_host_field(h.get(), 1, 2);
  uint32_t frames = 1;
  audio_host_take(h.get(), &frames);
  EXPECT_EQ(frames, 0u);
  ASSERT_EQ(audio_host_close(h.release()), 0);
  EXPECT_EQ(core.h.rpc_cb, nullptr);
  EXPECT_EQ(core.h.cd_read_cb, nullptr);

  uint32_t release = 0;
  char msg[256];
  snd_reader* r = snd_read_open(path.c_str(), &release, msg, sizeof msg);
  ASSERT_NE(r, nullptr) << msg;
  EXPECT_EQ(release, uint32_t(BRC_RELEASE_VALUE));
  std::vector<std::string> lines;
  snd_record rec;
  int rc;
  while ((rc = snd_read_next(r, &rec)) == 1) {
    char line[200];
    snd_record_describe(rec, line, sizeof line);
    lines.push_back(line);
    if (rec.kind == 'C' && rec.id == (SND_SE_VOLUME | SND_LAST)) {
      EXPECT_EQ(bytes(rec.payload, rec.payload + rec.length), args);
    }
  }
  snd_read_close(r);
  EXPECT_EQ(rc, 0);
  const std::vector<std::string> want = {
      "field 0: init",
      "field 0: se_volume 0x3fff 0x2000 (last)",
      "field 0: end of field, 1 vblanks",
      "field 1: disc read lsn 150, 4 sectors",
      "field 1: end of field, 2 vblanks",
  };
  EXPECT_EQ(lines, want);
}

// Nothing asked for gives no host and says nothing; a file that cannot be made says so and leaves
// the Core host as it was.
TEST(AudioHost, OpenFailures) {
  brc_test::test_host core;
  brc_test::temp_dir dir;
  std::string err = brc_test::stderr_of([&] { EXPECT_EQ(audio_host_open(&core.h, {}), nullptr); });
  EXPECT_EQ(err, "");
  const std::string bad = dir.file("missing/folder/x").string();
  for (int which = 0; which < 2; ++which) {
    audio_host_options opt;
    (which ? opt.wav_path : opt.log_path) = bad.c_str();
    err = brc_test::stderr_of([&] { EXPECT_EQ(audio_host_open(&core.h, opt), nullptr); });
    EXPECT_EQ(err, "brc: cannot write " + bad + ": No such file or directory\n");
    EXPECT_EQ(core.h.rpc_cb, nullptr);
    EXPECT_EQ(core.h.snd_user, nullptr);
  }
}

// A WAV file stops at the largest size its header can describe (here lowered), with one notice,
// and stays a valid file of exactly that many frames.
TEST(AudioHost, WavStopsAtItsSizeLimit) {
  brc_test::test_host core;
  brc_test::temp_dir dir;
  const std::string wav = dir.file("full.wav").string();
  audio_host_options opt;
  opt.wav_path = wav.c_str();
  host_ptr h(audio_host_open(&core.h, opt));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->wav_limit, 1073741814u);  // 36 + 4 x frames still fits 32 bits; one frame more does not
  h->wav_limit = 1000;
  const std::string err = brc_test::stderr_of([&] {
    for (uint32_t f = 0; f < 4; ++f) audio_host_field(h.get(), f, 1);
  });
  EXPECT_EQ(
      err, "brc: " + wav + " has reached the largest size a WAV file can hold; the rest of the sound is not written\n");
  EXPECT_EQ(h->samples, 3203u);  // rendering goes on
  ASSERT_EQ(audio_host_close(h.release()), 0);
  const bytes file = brc_test::read_file(wav);
  ASSERT_EQ(file.size(), 44u + 4000u);
  EXPECT_EQ(le_u32(file.data() + 4), 36u + 4000u);
  EXPECT_EQ(le_u32(file.data() + 40), 4000u);
}

// Twenty fields of traffic into the outputs `opt` names; audio_host_close's result and message.
std::pair<int, std::string> close_after_fields(const audio_host_options& opt) {
  brc_test::test_host core;
  host_ptr h(audio_host_open(&core.h, opt));
  if (!h) return {1, "not opened"};
  for (uint32_t f = 0; f < 20; ++f) {
    deliver(core.h, field_traffic(f));
    audio_host_field(h.get(), f, 1);
  }
  char msg[1024];
  const int rc = audio_host_close(h.release(), msg, sizeof msg);
  return {rc, msg};
}

// Writing that fails surfaces at close, naming each file with the reason, and a file that was not
// written whole is not left (a device stays).
TEST(AudioHost, WriteFailureAtClose) {
  const std::string no_space = std::strerror(ENOSPC);
  brc_test::temp_dir dir;
  const std::string log = dir.file("s.brcs").string(), wav = dir.file("s.wav").string();
  audio_host_options both;
  both.log_path = log.c_str();
  both.wav_path = wav.c_str();
  {
    brc_test::full_disk full(4000);
    EXPECT_EQ(close_after_fields(both),
              std::make_pair(-1, "cannot write " + log + ": " + no_space + "; cannot write " + wav + ": " + no_space));
  }
  EXPECT_FALSE(brc_test::fs::exists(log));
  EXPECT_FALSE(brc_test::fs::exists(wav));
  if (!brc_test::fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  for (int which = 0; which < 2; ++which) {
    audio_host_options opt;
    (which ? opt.wav_path : opt.log_path) = "/dev/full";
    EXPECT_EQ(close_after_fields(opt), std::make_pair(-1, "cannot write /dev/full: " + no_space)) << which;
  }
  EXPECT_TRUE(brc_test::fs::exists("/dev/full"));
}

// Without the follower, each field's traffic is hashed as it is rendered: the hash of the records
// in arrival order, and of no bytes for a quiet field.
TEST(AudioHost, FieldHashes) {
  brc_test::test_host core;
  audio_host_options opt;
  opt.live = 1;
  host_ptr h(audio_host_open(&core.h, opt));
  ASSERT_NE(h, nullptr);
  watcher w;
  audio_host_watch(h.get(), w.watch());
  for (uint32_t f = 0; f < 3; ++f) {
    if (f != 1) deliver(core.h, field_traffic(f));
    audio_host_field(h.get(), f, 1);
  }
  ASSERT_EQ(w.hashes.size(), 3u);
  for (uint32_t f = 0; f < 3; ++f) {
    const bytes b = f == 1 ? bytes{} : encode(field_traffic(f));
    EXPECT_EQ(w.hashes[f], std::make_pair(f, xxh3_64(b.data(), b.size()))) << f;
  }
  EXPECT_EQ(log_hash(nullptr, 0), xxh3_64("", 0));
  audio_host_close(h.release());
}

// ---- The rollback follower --------------------------------------------------------------------

// A stand-in for the play session: the Core host's field counter, the three hooks, and the game's
// traffic delivered during each field.
struct fake_session {
  brc_test::test_host core;
  session_hooks hooks;

  void run(uint32_t field, const traffic& t) {
    core.h.field = field;
    deliver(core.h, t);
    core.h.field = field + 1;
    if (hooks.field_hook) hooks.field_hook(hooks.hook_user, field);
  }
  void load(uint32_t field) {
    core.h.field = field;
    if (hooks.load_hook) hooks.load_hook(hooks.hook_user, field);
  }
  int confirm(uint32_t field) { return hooks.confirm_hook ? hooks.confirm_hook(hooks.hook_user, field) : 0; }
};

struct follower : ::testing::Test {
  fake_session s;
  audio_host* h = nullptr;
  watcher w;

  void SetUp() override {
    audio_host_options opt;
    opt.live = 1;
    h = audio_host_open(&s.core.h, opt);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(audio_host_follow(h, &s.hooks), 0);
    audio_host_watch(h, w.watch());
  }
  void TearDown() override { EXPECT_EQ(audio_host_close(h), 0); }

  // Fields [from, to) with the standard traffic, field `changed` with another variant.
  void run(uint32_t from, uint32_t to, uint32_t changed = UINT32_MAX) {
    for (uint32_t f = from; f < to; ++f) s.run(f, field_traffic(f, f == changed ? 1 : 0));
  }
  const audio_rollback_stats& stats() const { return *audio_host_rollback_stats(h); }
};

// A driver that heard the given fields straight, each field's traffic then its samples.
sndrv_ptr reference(core_host* core, uint32_t fields, uint32_t changed) {
  sndrv_ptr d(sndrv_create(&disc_reader, core));
  std::vector<int16_t> out(2 * size_t(AUDIO_FIELD_MAX));
  for (uint32_t f = 0; f < fields; ++f) {
    for (const traffic_item& i : field_traffic(f, f == changed ? 1 : 0)) {
      if (i.disc_read)
        sndrv_game_read(d.get(), i.id, i.sectors);
      else
        sndrv_command(d.get(), i.id, i.payload.empty() ? nullptr : i.payload.data(), uint32_t(i.payload.size()));
    }
    sndrv_render(d.get(), out.data(), uint32_t(samples_after(f + 1) - samples_after(f)));
  }
  return d;
}

bool same_driver(sndrv* a, sndrv* b) {
  return std::memcmp(sndrv_block(a), sndrv_block(b), sizeof(sndrv_state)) == 0 &&
         a->pending.size() == b->pending.size();
}

TEST_F(follower, AttachRefusals) {
  session_hooks other;
  EXPECT_EQ(audio_host_follow(h, &other), -1) << "already following";
  EXPECT_EQ(other.field_hook, nullptr);
  EXPECT_EQ(audio_host_follow(nullptr, &other), -1);
  brc_test::temp_dir dir;
  const std::string log = dir.file("x.brcs").string();
  audio_host_options opt;
  opt.log_path = log.c_str();
  brc_test::test_host core;
  host_ptr log_only(audio_host_open(&core.h, opt));
  ASSERT_NE(log_only, nullptr);
  EXPECT_EQ(audio_host_follow(log_only.get(), &other), -1) << "no driver to follow";
  EXPECT_EQ(audio_host_close(log_only.release()), 0);
  EXPECT_EQ(s.hooks.hook_user, h);
}

// A re-run that hears what was heard before renders nothing and calls nothing.
TEST_F(follower, IdenticalRerunRendersNothing) {
  run(0, 10);
  EXPECT_FALSE(all_zero(std::vector<int16_t>(h->buffer.begin(), h->buffer.begin() + 2 * h->buffered)));
  const uint64_t clock = sndrv_block(h->driver.get())->clock, samples = h->samples;
  const uint32_t buffered = h->buffered;
  const size_t calls = w.counts.size();
  ASSERT_EQ(clock, samples_after(10));

  s.load(5);
  run(5, 10);
  EXPECT_EQ(sndrv_block(h->driver.get())->clock, clock);
  EXPECT_TRUE(h->driver->pending.empty()) << "the re-run's commands went to the live driver";
  EXPECT_EQ(h->samples, samples);
  EXPECT_EQ(h->buffered, buffered);
  EXPECT_EQ(w.counts.size(), calls);
  EXPECT_TRUE(w.mismatches.empty());
  EXPECT_EQ(stats().rerun_fields, 5u);
  EXPECT_EQ(stats().loads, 1u);
  EXPECT_EQ(stats().mismatches, 0u);
  EXPECT_EQ(stats().live_fields, 10u);
  EXPECT_EQ(h->replaying, 0u);

  // Past the live edge the fields are heard again.
  run(10, 11);
  EXPECT_EQ(w.sample_fields.back(), 10u);
  EXPECT_EQ(stats().live_fields, 11u);
}

// A re-run that differs rebuilds the live driver from the confirmed one: it ends exactly as a
// driver that heard the new traffic straight, without a sample played twice; the mismatch callback
// names the first differing field once. Confirmed at the attach point, or four fields later.
struct rebuild : follower, ::testing::WithParamInterface<uint32_t> {};

TEST_P(rebuild, DifferentRerunRebuildsTheDriver) {
  const uint32_t confirm_at = GetParam();
  run(0, 10);
  if (confirm_at) {
    EXPECT_EQ(s.confirm(confirm_at), 0);
  }
  EXPECT_EQ(h->confirmed_field, confirm_at);
  const size_t calls = w.counts.size();
  s.load(5);
  run(5, 10, /*changed=*/7);
  EXPECT_EQ(w.counts.size(), calls) << "a rebuild plays nothing";
  ASSERT_EQ(w.mismatches.size(), 1u);
  EXPECT_EQ(w.mismatches[0], std::make_pair(7u, 10u));
  EXPECT_EQ(stats().mismatches, 1u);
  EXPECT_EQ(stats().rerendered_fields, 3u);
  EXPECT_EQ(stats().dropped_fields, 0u);
  EXPECT_EQ(h->samples, samples_after(10));
  sndrv_ptr want = reference(&s.core.h, 10, 7);
  EXPECT_TRUE(same_driver(h->driver.get(), want.get()));
  sndrv_ptr before = reference(&s.core.h, 10, UINT32_MAX);
  EXPECT_FALSE(same_driver(h->driver.get(), before.get())) << "the variant must change the driver";

  // The sound goes on from the rebuilt state.
  run(10, 11);
  sndrv_ptr next = reference(&s.core.h, 11, 7);
  EXPECT_TRUE(same_driver(h->driver.get(), next.get()));
  EXPECT_EQ(w.sample_fields.back(), 10u);
}

INSTANTIATE_TEST_SUITE_P(ConfirmedAt, rebuild, ::testing::Values(0u, 4u));

// A rebuild that cannot copy the confirmed driver counts as dropped; the mismatch is still told.
TEST_F(follower, CopyFailureCountsAsDropped) {
  run(0, 10);
  h->copy_driver = [](sndrv*, const sndrv*) { return -1; };
  s.load(6);
  run(6, 10, /*changed=*/8);
  EXPECT_EQ(stats().dropped_fields, 1u);
  EXPECT_EQ(stats().mismatches, 1u);
  ASSERT_EQ(w.mismatches.size(), 1u);
  EXPECT_EQ(w.mismatches[0], std::make_pair(8u, 10u));
  EXPECT_EQ(h->samples, samples_after(10));
  EXPECT_EQ(sndrv_block(h->driver.get())->clock, samples_after(10));
}

// Each field heard moves the confirmed driver up to 62 fields behind it, hashing each confirmed
// field's traffic as heard; fields outside the window of 64 are dropped without a sound.
TEST_F(follower, WindowAndConfirmedHashes) {
  run(0, 70);
  EXPECT_EQ(h->confirmed_field, 69u - 62u);
  ASSERT_EQ(w.hashes.size(), 7u);
  for (uint32_t f = 0; f < 7; ++f) {
    const bytes b = encode(field_traffic(f));
    EXPECT_EQ(w.hashes[f], std::make_pair(f, xxh3_64(b.data(), b.size()))) << f;
  }
  sndrv_ptr want = reference(&s.core.h, 7, UINT32_MAX);
  EXPECT_TRUE(same_driver(h->confirmed.get(), want.get())) << "the confirmed driver heard fields 0 to 6";

  const size_t calls = w.counts.size();
  s.load(3);
  run(3, 4);
  EXPECT_EQ(stats().dropped_fields, 1u) << "below the confirmed field";
  EXPECT_EQ(w.counts.size(), calls);

  // Confirming goes up to the live edge and no further.
  EXPECT_EQ(s.confirm(1000), 0);
  EXPECT_EQ(h->confirmed_field, 70u);
  EXPECT_EQ(w.hashes.size(), 70u);

  s.run(134, field_traffic(134));  // 64 fields beyond the confirmed one
  EXPECT_EQ(stats().dropped_fields, 2u);
  EXPECT_EQ(w.counts.size(), calls);
}

}  // namespace audio_host_test

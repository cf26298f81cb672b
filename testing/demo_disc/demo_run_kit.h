// Tests only: the demo disc run in-process field by field (`demo_run`): the demo made in a
// temporary folder, a demo_host over it with its Core log in a file, booted to the title's main job;
// one field with the pads' words, failing the test on a trap; the Core log's job changes ("job a ->
// b" lines) read back; and brc's sound log read back (`read_sound_log`), with the music track and the
// bank-B sound its records carry. `road_test`: a road as a user runs it, brc over the demo as a
// subprocess or as the loop of host/app/run.h in this process (the test program defines
// BRC_DEMO_DISC and BRC_GAME_PROGRAM), through `run_brc` and `start_brc`, which the fixtures that
// make their own demo folder use too.
//
//   class DemoX : public demo_disc::demo_run {};
//   TEST_F(DemoX, ...) {
//     ASSERT_TRUE(field(0x800));                        // pad 1 presses Start for a field
//     const uint32_t f = until_job(12, 100);            // the field that changed the job to 12
//     EXPECT_EQ(demo_disc::job_changes(log_text()).back(), (demo_disc::job_change{f, 8, 12}));
//   }
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "game/runtime/ee_float.h"
#include "game/system/memory_card.h"
#include "game/runtime/soft_double.h"
#include "host/app/run.h"
#include "host/common/le.h"
#include "host/core/core_host.h"
#include "host/core/pad.h"
#include "host/sound/snd_log.h"
#include "host/sound/sndrv.h"
#include "host/storage/mc_card.h"
#include "host/storage/release.h"
#include "host/storage/save.h"
#include "testing/demo_disc/demo_arcade.h"
#include "testing/demo_disc/demo_disc.h"
#include "testing/disc_kit.h"
#include "testing/game_archive.h"

namespace demo_disc {

// One "job a -> b" line of the Core log: its field and the two jobs.
struct job_change {
  uint32_t field;
  int32_t from, to;
  bool operator==(const job_change&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const job_change& j) {
  return o << "f" << j.field << " " << j.from << " -> " << j.to;
}
// Each "fNNNNNN job a -> b <name>" line of a Core log, in order, to `each(change, name)`. A scan for
// " job " rather than a regular expression: a road's Core log runs to megabytes.
template <typename Each>
void each_job_change(const std::string& log, Each each) {
  const auto number = [&log](std::size_t& at, int64_t& value) {
    const std::size_t from = at;
    for (value = 0; at < log.size() && log[at] >= '0' && log[at] <= '9'; ++at) value = 10 * value + (log[at] - '0');
    return at > from;
  };
  static constexpr std::string_view kJob = " job ", kTo = " -> ";
  for (std::size_t at = log.find(kJob); at != std::string::npos; at = log.find(kJob, at + 1)) {
    // "fNNNNNN job a -> b ": six digits of the field after the 'f'.
    if (at < 7 || log[at - 7] != 'f') continue;
    std::size_t p = at - 6;
    int64_t field = 0, from = 0, to = 0;
    if (!number(p, field) || p != at) continue;
    p = at + kJob.size();
    if (!number(p, from) || log.compare(p, kTo.size(), kTo) != 0) continue;
    p += kTo.size();
    if (!number(p, to) || p >= log.size() || log[p] != ' ') continue;
    const std::size_t name = p + 1, end = log.find('\n', name);
    each(job_change{uint32_t(field), int32_t(from), int32_t(to)},
         std::string_view(log).substr(name, end == std::string::npos ? std::string::npos : end - name));
  }
}
inline std::vector<job_change> job_changes(const std::string& log) {
  std::vector<job_change> out;
  each_job_change(log, [&out](const job_change& j, std::string_view) { out.push_back(j); });
  return out;
}

// The field of the n-th change from `from` to `to` (from 0), or -1.
inline int64_t change_at(const std::vector<job_change>& changes, int32_t from, int32_t to, int n = 0) {
  for (const job_change& j : changes)
    if (j.from == from && j.to == to && n-- == 0) return j.field;
  return -1;
}

// The jobs brc's "brc: field N: reached <job>" lines name, in order, each checked against the Core
// log's "job a -> b <name>" lines: reached on the second field after the change to that job.
inline std::vector<std::string> reached_jobs(const std::string& err, const std::string& core_log) {
  struct named_change {
    uint32_t field;
    std::string name;
  };
  std::vector<named_change> named;
  each_job_change(core_log, [&named](const job_change& j, std::string_view name) {
    named.push_back({j.field, std::string(name)});
  });
  std::vector<std::string> reached;
  const std::regex line("brc: field (\\d+): reached (\\w+)\n");
  for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it) {
    const uint32_t f = uint32_t(std::stoul((*it)[1]));
    reached.push_back((*it)[2]);
    const named_change* last = nullptr;
    for (const named_change& n : named)
      if (n.field + 2 <= f) last = &n;
    if (last == nullptr) {
      ADD_FAILURE() << "field " << f << ": no job change before it";
      continue;
    }
    EXPECT_EQ(last->name, reached.back()) << "field " << f;
    EXPECT_EQ(last->field + 2, f) << reached.back();
  }
  return reached;
}

// The last `n` lines of a text, for a failing run's report.
inline std::string tail(const std::string& text, std::size_t n) {
  if (n == 0) return "";
  // From the end: the start of the n-th line before it (a last line without its newline counts).
  std::size_t start = text.size();
  if (start > 0 && text[start - 1] == '\n') --start;
  for (std::size_t lines = 0; start > 0; --start)
    if (text[start - 1] == '\n' && ++lines == n) break;
  std::string out = text.substr(start);
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

// The fields a fade of `length` fields takes, counted from the field that requests it (the fade steps
// once a field after the job, in doubles through the soft-float library, stored as EE singles) to the
// field whose step ends it: in from 0.0 until the value is 1.0 or more, out from 1.0 until it is 0.0
// or less.
inline uint32_t fade_fields(Core& c, int32_t length, bool in) {
  const ee_f64 one{0x3FF0000000000000u}, zero{0};
  const ee_f64 step = ee_soft_dpdiv(c, one, ee_soft_fptodp(c, ee_fpu_cvt_s_w(length)));
  ee_f32 value = in ? EE_F32_ZERO : EE_F32_ONE;
  for (uint32_t n = 1; n <= 1000; ++n) {
    const ee_f64 was = ee_soft_fptodp(c, value);
    value = ee_soft_dptofp(c, in ? ee_soft_dpadd(c, was, step) : ee_soft_dpsub(c, was, step));
    const int32_t order = ee_soft_dpcmp(c, ee_soft_fptodp(c, value), in ? one : zero);
    if (in ? order >= 0 : order <= 0) return n;
  }
  ADD_FAILURE() << "a fade of " << length << " fields never ends";
  return 0;
}

// Whether this build carries the genuine discs' digest of the boot ELF: `brc` then refuses the demo's
// executable, and the roads skip, saying so.
inline bool boot_digest_known() {
  const release* r = release_by_id(BRC_RELEASE_ID);
  for (uint64_t i = 0; i < r->count; ++i)
    if (std::strcmp(r->items[i].name, r->boot) == 0 && r->items[i].sha256[0]) return true;
  return false;
}

// Card 1's system save data as a save folder holds it (empty when it cannot be read).
inline std::vector<uint8_t> saved_system_data(const std::filesystem::path& saves) {
  std::vector<uint8_t> out;
  mc_card* card = mc_card_open(saves.c_str(), BRC_RELEASE_VALUE, nullptr);
  if (!card) return out;
  const std::string name = memory_system_dir_name();
  const int dir = mc_card_find(card, name.c_str());
  if (dir >= 0) {
    const save_dir* d = mc_card_at(card, dir);
    const int data = save_dir_find(d, name.c_str());
    if (data >= 0) out = d->files[data].data;
  }
  mc_card_close(card);
  return out;
}

// One command record of a sound log (host/sound/snd_log.h): its field, its command (the batch's
// last-command bit taken off) and its payload.
struct sound_command {
  uint32_t field, id;
  std::vector<uint8_t> payload;
};
// The commands of the sound log at `path` in order; a failure when it cannot be read whole.
inline std::vector<sound_command> read_sound_log(const std::filesystem::path& path) {
  std::vector<sound_command> out;
  uint32_t release = 0;
  char msg[512] = "";
  snd_reader* r = snd_read_open(path.c_str(), &release, msg, sizeof msg);
  if (!r) {
    ADD_FAILURE() << msg;
    return out;
  }
  snd_record rec{};
  int rc;
  while ((rc = snd_read_next(r, &rec)) == 1)
    if (rec.kind == SND_REC_CMD)
      out.push_back({rec.field, rec.id & ~uint32_t(SND_LAST),
                     rec.payload ? std::vector<uint8_t>(rec.payload, rec.payload + rec.length) : std::vector<uint8_t>()});
  EXPECT_EQ(rc, 0) << path << " ends without its end record";
  snd_read_close(r);
  return out;
}

// A music track as the game asks the driver for it from the disc: its first sector on the disc (the
// archive's file track - 1 from CDDATA.BIN's first sector) and its sectors.
struct music_at {
  uint32_t lsn, sectors;
  bool operator==(const music_at&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const music_at& m) { return o << "lsn " << m.lsn << " x" << m.sectors; }
inline music_at track_on_disc(const brc_test::game_archive& archive, int32_t track) {
  const release* r = release_by_id(BRC_RELEASE_ID);
  uint32_t cddata = 0;
  for (uint64_t i = 0; i < r->count; ++i)
    if (std::strcmp(r->items[i].name, "CDDATA.BIN") == 0) cddata = r->items[i].lba;
  const std::size_t file = std::size_t(track - 1);
  return {cddata + archive.sector.at(file), archive.sector.at(file + 1) - archive.sector.at(file)};
}
// The track a music load from the disc names.
inline music_at music_of(const sound_command& c) {
  if (c.id != SND_BGM_LOAD_CD || c.payload.size() < 8) return {0, 0};
  return {le_u32(&c.payload[0]), le_u32(&c.payload[4])};
}
// The bank-B sound (0 to kBankBSounds - 1) whose bytes an effect upload carries (its three words, then
// the data from byte 64), or -1.
inline int32_t bank_b_sound_of(const sound_command& c) {
  constexpr std::size_t kData = 64;
  if (c.id != SND_SE_TRANS || c.payload.size() < kData + kBankBSoundBytes) return -1;
  if (le_u32(&c.payload[4]) != kBankBSoundBytes) return -1;
  for (uint32_t k = 0; k < kBankBSounds; ++k) {
    const brc_test::bytes s = bank_b_sound(k);
    if (std::equal(s.begin(), s.end(), c.payload.begin() + kData)) return int32_t(k);
  }
  return -1;
}

// brc's arguments over the demo made in `demo`, headless, then `more`.
inline std::vector<std::string> brc_args(const std::filesystem::path& demo, const std::vector<std::string>& more) {
  std::vector<std::string> a = {"--no-render", "--data-dir", (demo / "data").string(), "--elf",
                                (demo / "boot.elf").string(), "--save-dir", (demo / "saves").string()};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// brc as a user runs it: a subprocess in `dir` with HOME in dir/home and `args`, its standard output
// and error going to out.txt and err.txt there. Its exit code and standard error.
struct brc_outcome {
  int code = -1;
  std::string err;
};
inline brc_outcome run_brc(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::filesystem::create_directories(dir / "home");
  std::string cmd = "cd " + brc_test::quote(dir) + " && HOME=" + brc_test::quote(dir / "home") + " " +
                    brc_test::quote(BRC_GAME_PROGRAM);
  for (const std::string& a : args) cmd += " " + brc_test::quote(a);
  brc_outcome o;
  o.code = brc_test::run(cmd + " >out.txt 2>err.txt").code;
  o.err = brc_test::read_text(dir / "err.txt");
  return o;
}
// A failing run's report: its exit code, brc's last line and the Core log's last 40 lines.
inline std::string report(const brc_outcome& o, const std::filesystem::path& log) {
  return "exit " + std::to_string(o.code) + "; brc's last line: " + tail(o.err, 1) + "the Core log ends:\n" +
         (std::filesystem::exists(log) ? tail(brc_test::read_text(log), 40) : std::string("(none)\n"));
}

#ifdef BRC_SAVE_PROGRAM
// What the save tool lists of the save folder `saves` (`brc-save list`): its exit code and output.
inline brc_test::run_result list_saves(const std::filesystem::path& saves) {
  return brc_test::run(brc_test::quote(BRC_SAVE_PROGRAM) + " list --save-dir " + brc_test::quote(saves.string()));
}
#endif

// brc's loop (host/app/run.h) run in this process, with the arguments it started from: the run keeps
// pointers into them (an option's value is the argument itself), so they live as long as the run.
struct brc_loop : run_state {
  std::vector<std::string> args;
  std::vector<char*> argv;
};
// brc's loop over the demo made in `demo` with `more`, started as `brc` starts it (HOME is the
// caller's): null, and a failure with the exit code, when start-up ended the run.
inline std::unique_ptr<brc_loop> start_brc(const std::filesystem::path& demo, const std::vector<std::string>& more) {
  auto r = std::make_unique<brc_loop>();
  r->args = brc_args(demo, more);
  r->args.insert(r->args.begin(), "brc");
  for (std::string& a : r->args) r->argv.push_back(a.data());
  r->argv.push_back(nullptr);
  const int code = run_start(r.get(), int(r->args.size()), r->argv.data());
  if (code == CLI_RUN) return r;
  ADD_FAILURE() << "brc did not start: exit " << code;
  return nullptr;
}

class demo_run : public ::testing::Test {
 protected:
  static constexpr int32_t kTitleMainJob = 8;

  void SetUp() override {
    std::string why;
    ASSERT_EQ(make(demo(), &why), 0) << why;
    log_ = std::fopen(tmp_.file("core.log").c_str(), "w");
    ASSERT_NE(log_, nullptr);
    char msg[512] = "";
    ASSERT_EQ(h_.open(demo(), msg, sizeof msg, log_), 0) << msg;
    ASSERT_EQ(core_host_boot(&h_.host, msg, sizeof msg), 0) << msg;
    for (uint32_t n = 0; job() != kTitleMainJob; ++n) {
      ASSERT_LT(n, 600u) << "the boot did not reach the title";
      ASSERT_TRUE(field());
    }
  }
  void TearDown() override {
    if (log_) std::fclose(log_);
  }

  std::filesystem::path demo() const { return tmp_.file("demo"); }
  Core& c() { return h_.host.core; }
  int32_t job() { return int32_t(core_host_job_mode(&h_.host)); }
  // The next field's number in the Core log.
  uint32_t now() const { return h_.host.field; }

  // One field with these pads' words; false (and a failure naming the trap) when the Core trapped.
  bool field(uint32_t pad0 = 0, uint32_t pad1 = 0) {
    pad_clear(&h_.host.pads[0]);
    pad_clear(&h_.host.pads[1]);
    h_.host.pads[0].buttons = uint16_t(pad0);
    h_.host.pads[1].buttons = uint16_t(pad1);
    char msg[512] = "";
    if (core_host_field(&h_.host, msg, sizeof msg) == 0) return true;
    ADD_FAILURE() << "field " << h_.host.field << ": " << msg;
    return false;
  }
  // Fields without a press until the job is `to`: the field that changed it (0, and a failure, when
  // `limit` fields pass first).
  uint32_t until_job(int32_t to, uint32_t limit) {
    for (uint32_t n = 0; n < limit; ++n) {
      const uint32_t f = now();
      if (!field()) return 0;
      if (job() == to) return f;
    }
    ADD_FAILURE() << "job " << to << " not reached in " << limit << " fields";
    return 0;
  }

  // The Core log so far, and its last `bytes` bytes for a failure's report.
  std::string log_text() {
    std::fflush(log_);
    return brc_test::read_text(tmp_.file("core.log"));
  }
  std::string log_tail(std::size_t bytes = 4000) {
    const std::string text = log_text();
    return text.substr(text.size() > bytes ? text.size() - bytes : 0);
  }

  brc_test::temp_dir tmp_;
  FILE* log_ = nullptr;
  demo_host h_;
};

// A road over the demo disc as a user runs it: the demo made by brc-demo-disc in a temporary folder
// (HOME there too), then brc over it either as a subprocess (its exit code and standard error) or as
// the loop of host/app/run.h in this process, where a check reads guest words between fields. The
// KR build only (the arcade road covers JP), and not when the build refuses the demo's boot ELF.
class road_test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!BRC_KR) GTEST_SKIP() << "the roads run in the KR build; the arcade road covers JP";
    if (boot_digest_known()) GTEST_SKIP() << "this build carries the genuine discs' digests and refuses the demo's boot ELF";
    const brc_test::run_result made = brc_test::run(brc_test::quote(BRC_DEMO_DISC) + " " + brc_test::quote(demo().string()));
    ASSERT_EQ(made.code, 0) << made.log;
    std::filesystem::create_directories(tmp_.file("home"));
    setenv("HOME", tmp_.file("home").c_str(), 1);
  }
  std::filesystem::path demo() const { return tmp_.file("demo"); }
  std::filesystem::path file(const char* name) const { return tmp_.file(name); }
  std::vector<std::string> args(const std::vector<std::string>& more) const { return brc_args(demo(), more); }
  // brc as a subprocess: its exit code and standard error.
  brc_outcome brc(const std::vector<std::string>& more) const { return run_brc(tmp_.path(), args(more)); }
  std::string report(int code, const std::string& err, const std::filesystem::path& log) const {
    return demo_disc::report({code, err}, log);
  }
  // The loop of brc in this process over the demo with `more`, started (null when it did not start).
  std::unique_ptr<brc_loop> start(const std::vector<std::string>& more) const { return start_brc(demo(), more); }
  std::vector<uint8_t> saved_system_data() const { return demo_disc::saved_system_data(demo() / "saves"); }

  brc_test::temp_dir tmp_;
};

}  // namespace demo_disc

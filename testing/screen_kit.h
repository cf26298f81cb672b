// Tests only: the front-end screens' kit. A Core host (boot_kit::host_test) over title_kit's disc
// with the DC fonts' cells and the system save's icon.sys in the executable, the DC fonts' pictures
// in the DC font file, screen files of tiny PXF sets at any archive number, and a job table naming
// the built jobs (and the test's own); booted and run to the title, then started at a chosen job over
// the records the test plants. Each field is fed the pads' held words the test gives and captured:
// the job words, the Core log's new lines, the draw list read back (draw_trace: primitives,
// credit-font and DC-font text, and the order the field's send took them in), the random seed with
// the number of Random steps the field took, and the words the test names.
// The disc alone (`screen_disc`) and a host over it before its boot (`screen_host`) serve runs
// outside a test (brc-game-runs' roads, game/menus/road_kit.h).
//
//   class Title : public screen_kit::screen_test {};
//   TEST_F(Title, ...) {
//     name_job(8, "TitleMain");                    // before open: jobs, files, cards
//     add_file(161, screen_kit::screen_file(4));
//     ASSERT_NO_FATAL_FAILURE(open_screen());      // booted, at the title job
//     start(8);                                    // the job words, then plant records with c()
//     watch("cursor", core_addr(c(), brc_sym_X));
//     const auto fields = run({{PAD_CIRCLE}, {}});  // pad 0 holds Circle one field, then nothing
//     EXPECT_EQ(fields[0].pressed[0], PAD_CIRCLE);
//   }
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/text_kit.h"
#include "game/runtime/addresses.h"
#include "game/runtime/module.h"
#include "game/system/boot_kit.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/rows/memory_card.h"
#include "game/system/rows/jobs.h"
#include "game/flow/startup_jobs.h"
#include "game/system/title_kit.h"
#include "host/common/le.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"
#include "host/core/pad.h"
#include "testing/draw_trace.h"
#include "testing/game_archive.h"

namespace screen_kit {

// ---- Screen files ---------------------------------------------------------------------------------

// A screen file: title_kit's file of texture sets (sets, 2^tw x 2^th texels, texel bytes fill + k).
using title_kit::screen_file;
using title_kit::set_bytes;
using title_kit::set_offset;
using title_kit::table_bytes;

// ---- The disc and the executable ------------------------------------------------------------------

// The DC fonts' cells the kit's executable gives (DcFontInfo): font 0 of 32 x 32 cells, 8 a row,
// digits from row 4, signs on row 6, a space of 10; font 1 of 20 x 24, 10 a row; font 2 of 16 x 16,
// 16 a row. The DC font file (154) holds five sets, as the slot table has entries.
inline constexpr text_kit::dc_cells kDcCells[DC_FONTS] = {
    {32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
inline constexpr uint32_t kDcFontSets = DC_FONT_SLOTS;
// The system save's list icon as its icon.sys names it (the executable's icon.sys image).
inline constexpr const char* kListIconName = "LIST.ICO";

// Job k's code address in the kit's job table (title_kit's jobs keep theirs).
inline constexpr uint32_t kJobCount = 64;
inline constexpr uint32_t job_at(uint32_t k) { return title_kit::kJobAt + 0x10 * k; }
inline constexpr int32_t kOpeningJob = 4;

struct job_name {
  int32_t job;
  const char* name;
};
// The jobs the table names unless a test names others: every built function whose module registers
// it with its job number (core_fn_job: the start-up and resets, the fight, the auto-save), as the game
// module gathers them, and the opening's job (title_kit's idle opening while no built job stands
// there: the first title hands over to it).
inline std::vector<job_name> built_jobs() {
  std::vector<job_name> jobs;
  bool opening = false;
  for (const core_fn_def& def : core_module_linked().functions) {
    if (def.job < 0) continue;
    jobs.push_back({def.job, def.name});
    opening = opening || def.job == kOpeningJob;
  }
  if (!opening) jobs.push_back({kOpeningJob, "OpeningIdle"});
  return jobs;
}

// A field's held words, pad 0 and pad 1 (PadWork bits: Circle 0x20, Cross 0x40, Start 0x800 ...).
struct held {
  uint32_t pad0 = 0, pad1 = 0;
};

// ---- One field ------------------------------------------------------------------------------------

struct field_record {
  uint32_t field = 0;                 // the host's field number: the Core log's "f%06u" of its lines
  uint32_t held[2] = {}, pressed[2] = {};  // fed, and newly pressed: held now and not in the field before
  int32_t job = 0, step = 0, timer = 0;    // JobState after the field
  std::vector<std::string> log;       // the Core log's lines since the field before, without "fNNNNNN "
  // The field's draw list as the field left it: in list order, with each key the send cleared (a
  // sent primitive's depth reads 0; one never sent, at a key of 0 or below, keeps its own).
  std::vector<draw_trace::prim> prims;
  // For each of prims, its place in the order the field's sends gave the GS the chunks (0 first; later
  // ones are drawn over earlier ones), -1 for one not sent: with the keys spent, the depth order.
  std::vector<int32_t> sent;
  std::vector<draw_trace::text> texts;        // credit-font runs
  std::vector<draw_trace::dc_text> dc_texts;  // DC-font runs
  uint32_t seed = 0;                  // the Random seed after the field
  int32_t draws = 0;                  // Random steps the field took (-1: the seed was set anew)
  std::vector<std::pair<std::string, int64_t>> words;  // the watched words after the field
  std::string trap;                   // the Core's trap, when the field trapped

  int64_t word(const std::string& name) const {
    for (const auto& [n, v] : words)
      if (n == name) return v;
    ADD_FAILURE() << "no watched word " << name;
    return 0;
  }
  // A credit-font or DC-font run with this text.
  bool shows(const std::string& s) const {
    for (const draw_trace::text& t : texts)
      if (t.s == s) return true;
    for (const draw_trace::dc_text& t : dc_texts)
      if (t.s == s) return true;
    return false;
  }
  // A log line holding this text.
  bool logged(const std::string& part) const {
    for (const std::string& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// ---- w-roads: the disc, and a host over it for runs outside a test -------------------------------

// The disc a screen test or a headless run plays over: title_kit's files with the DC font file of five
// sets and the files added, and a boot executable whose job table names the built jobs and those
// named, with the DC fonts' cells, the system save's icon.sys and the executable's extras.
class screen_disc {
 public:
  // A job the table names (replacing the kit's name for it), an archive file, a step that adds the
  // test's own symbols and data to the executable (a screen's tables, the functions its module-data
  // lists name).
  void name_job(int32_t job, const char* name) {
    for (job_name& j : jobs_)
      if (j.job == job) {
        j.name = name;
        return;
      }
    jobs_.push_back({job, name});
  }
  void add_file(int32_t number, brc_test::bytes data, bool packed = false) {
    extra_.push_back({number, {std::move(data), packed}});
  }
  void extend_executable(std::function<void(brc_test::boot_image&)> extend) {
    image_extras_.push_back(std::move(extend));
  }

  std::unique_ptr<brc_test::game_archive> archive() const {
    std::vector<brc_test::archive_file> files;
    const brc_test::game_archive& base = title_kit::archive();
    for (const brc_test::bytes& b : base.stored) files.push_back({b, false});
    files[DC_FONT_FILE] = {screen_file(kDcFontSets), false};
    for (const auto& [n, f] : extra_) {
      if (size_t(n) >= files.size()) files.resize(size_t(n) + 1);
      files[size_t(n)] = f;
    }
    return std::make_unique<brc_test::game_archive>(files);
  }
  brc_test::bytes elf(const brc_test::game_archive& archive) const {
    brc_test::boot_image img = boot_kit::executable(archive, job_table());
    title_kit::kr_symbols(img);
    title_kit::title_data(img);
    std::vector<uint8_t> info;
    for (const text_kit::dc_cells& f : kDcCells)
      for (uint8_t b : text_kit::dc_info_bytes(f)) info.push_back(b);
    img.data("", brc_sym_DcFontInfo, info);
    // The system save's icon.sys image, naming its list icon: the auto-save writes both beside the data.
    brc_test::bytes icon_sys(MEMORY_ICON_SYS_BYTES, 0x11);
    std::fill(icon_sys.begin() + MEMORY_ICON_NAME_AT, icon_sys.begin() + MEMORY_ICON_NAME_AT + 64, 0);
    const std::string icon_name = kListIconName;
    std::copy(icon_name.begin(), icon_name.end(), icon_sys.begin() + MEMORY_ICON_NAME_AT);
    img.data("", brc_test::row_addr(brc_sym_icon_sys_system), icon_sys);
    for (const auto& extend : image_extras_) extend(img);
    return img.elf();
  }

 private:
  std::vector<boot_kit::job_entry> job_table() const {
    // A function named at several jobs has one symbol, at the first job's address, which the others
    // share.
    std::vector<job_name> by_number = jobs_;
    std::sort(by_number.begin(), by_number.end(), [](const job_name& a, const job_name& b) { return a.job < b.job; });
    std::vector<boot_kit::job_entry> table(kJobCount, boot_kit::job_entry{nullptr, 0});
    for (const job_name& j : by_number) {
      boot_kit::job_entry e{j.name, job_at(uint32_t(j.job))};
      for (const boot_kit::job_entry& o : table)
        if (o.name && j.name && std::string(o.name) == j.name) e = {nullptr, o.addr};
      table[size_t(j.job)] = e;
    }
    return table;
  }

  std::vector<job_name> jobs_ = built_jobs();
  std::vector<std::pair<int32_t, brc_test::archive_file>> extra_;
  std::vector<std::function<void(brc_test::boot_image&)>> image_extras_;
};

// A Core host over a screen disc made at `iso`, as a headless run has it before its boot: both cards
// formatted and empty, the idle opening where the disc names no other. Closed with the record.
class screen_host : public title_kit::host_run {
 public:
  // 0, or -1 with the reason in msg.
  int open(const screen_disc& disc, const std::filesystem::path& iso, char* msg, std::size_t msg_size) {
    archive_ = disc.archive();
    return title_kit::host_run::open(disc.elf(*archive_), {{"CDDATA.BIN", archive_->cddata}}, iso, 1, 1, msg, msg_size);
  }

 private:
  std::unique_ptr<brc_test::game_archive> archive_;
};
// ---- end w-roads ----

// ---- The fixture ----------------------------------------------------------------------------------

class screen_test : public boot_kit::host_test {
 protected:
  // Before open_screen: a job the table names (replacing the kit's name for it), an archive file.
  void name_job(int32_t job, const char* name) { disc_.name_job(job, name); }
  void add_file(int32_t number, brc_test::bytes data, bool packed = false) {
    disc_.add_file(number, std::move(data), packed);
  }
  // The disc being made, for a kit that adds a screen's jobs, files and executable data (w-roads).
  screen_disc& disc() { return disc_; }

  // The disc (title_kit's files, the DC font file, the test's files), the host over it with cards of
  // the given kinds (core_host_card_kind: 1 formatted and empty, 0 none) and the idle opening where
  // no opening is built; then the boot and the fields to the title's job.
  void open_screen(int card1 = 1, int card2 = 1) {
    archive_ = disc_.archive();
    ASSERT_NO_FATAL_FAILURE(open(disc_.elf(*archive_), {{"CDDATA.BIN", archive_->cddata}}, card1, card2));
    if (!host_.functions.find(title_kit::kOpeningAt)) host_.functions.add(title_kit::kOpeningAt, &title_kit::kIdleOpening);
    ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
    for (uint32_t n = 0; job() != int32_t(TITLE_JOB); ++n) {
      ASSERT_LT(n, 60u) << "the start-up did not reach the title";
      ASSERT_EQ(core_host_field(&host_, msg_, sizeof msg_), 0) << msg_;
    }
    mark();
  }

  // ---- w-79a: more of the executable ----
  // Before open_screen: a step that adds the test's own symbols and data to the boot executable the
  // kit builds (a screen's tables, the functions its module-data lists name).
  void extend_executable(std::function<void(brc_test::boot_image&)> extend) {
    disc_.extend_executable(std::move(extend));
  }
  // ---- end w-79a ----

  // The job that runs from the next field, with its step and timer words; what the test plants
  // after this is what the job finds.
  void start(int32_t job_number, int32_t step = 0, int32_t timer = 0) {
    const uint32_t at = core_addr(c(), brc_sym_JobMode);
    c().st(at, JobState::mode, job_number);
    c().st(at, JobState::step, step);
    c().st(at, JobState::timer, timer);
    mark();
  }

  // The DC fonts into their slots as a screen's set-up does (dcfont_init over the DC font file).
  void dc_fonts() { dcfont_init(c()); }

  // A word captured after every field, under a name: a record's field, or a plain s32.
  template <class Field>
  void watch(const std::string& name, uint32_t base, Field f) {
    watched_.push_back({name, [base, f](Core& c) { return int64_t(c.ld(base, f)); }});
  }
  void watch(const std::string& name, uint32_t addr) {
    watched_.push_back({name, [addr](Core& c) { return int64_t(c.ld_s32(addr)); }});
  }

  // Whether each field's record carries the field's draw list (prims, sent, texts, dc_texts). A long
  // run whose test reads only the jobs and watched words turns it off: tracing and keeping thousands
  // of draw lists would be most of its time.
  bool trace_draws = true;

  // One field with the given held words.
  field_record step(held h = {}) {
    field_record r;
    r.field = host_.field;
    const uint32_t now[2] = {h.pad0, h.pad1};
    for (int p = 0; p < 2; ++p) {
      pad_clear(&host_.pads[p]);
      host_.pads[p].buttons = uint16_t(now[p]);
      r.held[p] = now[p];
      r.pressed[p] = now[p] & ~held_[p];
      held_[p] = now[p];
    }
    const uint32_t seed_at = core_addr(c(), brc_sym_RandomSeed);
    const uint32_t before = c().ld_u32(seed_at);
    sent_chunks_.clear();
    host_.gif_cb = &screen_test::take_chain;
    host_.gif_user = this;
    if (core_host_field(&host_, msg_, sizeof msg_) != 0) r.trap = msg_;
    host_.gif_cb = nullptr;
    const uint32_t at = core_addr(c(), brc_sym_JobMode);
    r.job = c().ld(at, JobState::mode);
    r.step = c().ld(at, JobState::step);
    r.timer = c().ld(at, JobState::timer);
    r.log = new_log_lines();
    r.seed = c().ld_u32(seed_at);
    r.draws = draw_trace::seed_steps(before, r.seed);
    for (const auto& [name, read] : watched_) r.words.emplace_back(name, read(c()));
    if (!trace_draws) return r;
    r.prims = draw_trace::trace(c());
    // Each chunk's first place in the send order, looked up once per entry.
    std::unordered_map<uint32_t, int32_t> sent_at;
    for (std::size_t k = 0; k < sent_chunks_.size(); ++k) sent_at.emplace(sent_chunks_[k], int32_t(k));
    for (int32_t e = 0; e < int32_t(r.prims.size()); ++e) {
      const uint32_t at = brc_sym_DrawList + DrawEntry::bytes * uint32_t(e);
      const uint32_t chunk = brc_sym_ChunkBuffer + 16 * uint32_t(c().ld(at, DrawEntry::first));
      const auto hit = sent_at.find(chunk);
      r.sent.push_back(hit == sent_at.end() ? -1 : hit->second);
    }
    r.texts = draw_trace::texts(c(), r.prims);
    r.dc_texts = draw_trace::dc_texts(c(), r.prims);
    return r;
  }

  // A field per entry of the script; stops after a field that trapped (its record says so).
  std::vector<field_record> run(const std::vector<held>& script) {
    std::vector<field_record> out;
    for (const held& h : script) {
      out.push_back(step(h));
      if (!out.back().trap.empty()) {
        ADD_FAILURE() << "field " << out.back().field << " trapped: " << out.back().trap;
        break;
      }
    }
    return out;
  }
  // n fields holding the same words.
  std::vector<field_record> run(uint32_t n, held h = {}) { return run(std::vector<held>(n, h)); }
  // Fields holding the same words until `done` holds of a field's record (that field included), at
  // most `limit`; a run that hits the limit fails.
  std::vector<field_record> run_until(const std::function<bool(const field_record&)>& done, uint32_t limit,
                                      held h = {}) {
    std::vector<field_record> out;
    while (out.size() < limit) {
      out.push_back(step(h));
      if (!out.back().trap.empty()) {
        ADD_FAILURE() << "field " << out.back().field << " trapped: " << out.back().trap;
        return out;
      }
      if (done(out.back())) return out;
    }
    ADD_FAILURE() << "not done within " << limit << " fields";
    return out;
  }

  Core& c() { return host_.core; }
  int32_t job() { return c().ld(core_addr(c(), brc_sym_JobMode), JobState::mode); }
  const brc_test::game_archive& disc_archive() const { return *archive_; }

 private:
  // A chain sent to the GIF: its DMA tags walked from `tag` (cnt and end carry their data after them,
  // next jumps, ref and refs point at data elsewhere: the draw list's chunks), the referenced
  // addresses kept in order. A chain in the scratchpad or outside RAM is not followed.
  static void take_chain(void* user, uint32_t tag) {
    auto* self = static_cast<screen_test*>(user);
    constexpr uint32_t kRam = 0x2000000;
    uint32_t at = tag;
    for (int n = 0; n < 100000 && at < kRam - 16; ++n) {
      const uint64_t t = self->c().ld_u64(at);
      const uint32_t qwc = uint32_t(t & 0xFFFF), id = uint32_t(t >> 28 & 7), addr = uint32_t(t >> 32);
      if (id == 3 || id == 4) {  // ref, refs
        self->sent_chunks_.push_back(addr);
        at += 16;
      } else if (id == 1) {  // cnt
        at += 16 * (qwc + 1);
      } else if (id == 2) {  // next
        at = addr;
      } else {
        if (id == 0) self->sent_chunks_.push_back(addr);  // refe: the last
        break;                                             // end, call, ret
      }
    }
  }

  // Forgets the log and pads so far: the next field's record starts from here.
  void mark() {
    shim_log_flush(&host_);
    log_mark_ = log_.text().size();
    held_[0] = host_.pads[0].buttons;
    held_[1] = host_.pads[1].buttons;
  }
  // The lines the Core log gained since the last call (only those are read: the whole log of a long
  // run copied every field made the runs' cost grow with the square of their length).
  std::vector<std::string> new_log_lines() {
    shim_log_flush(&host_);
    const std::string_view text = log_.view();
    std::vector<std::string> out;
    for (std::size_t at = log_mark_; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(at, end - at);
      if (line.size() > 8 && line[0] == 'f' && line[7] == ' ') line = line.substr(8);
      out.emplace_back(line);
      at = end + 1;
    }
    log_mark_ = text.size();
    return out;
  }

  screen_disc disc_;
  std::unique_ptr<brc_test::game_archive> archive_;
  std::vector<std::pair<std::string, std::function<int64_t(Core&)>>> watched_;
  std::vector<uint32_t> sent_chunks_;  // this field's referenced addresses, in send order
  uint32_t held_[2] = {};
  std::size_t log_mark_ = 0;
};

}  // namespace screen_kit

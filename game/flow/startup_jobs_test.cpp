// The start-up jobs, the resets and the block loaders under the Core host over a disc with the files
// they load: the boot through jobs 1 and 2 to the title, with and without memory cards; the blocks'
// words; the credit font's slots; the title's first fields into the opening; the two resets' calls in
// order; the soft reset from the title.
#include "game/flow/startup_jobs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/effects/chase.h"
#include "game/records/rows/poly_vertex.h"
#include "game/effects/stage_bg.h"
#include "game/draw/draw_kit.h"
#include "game/draw/fonts.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/menus/options.h"
#include "game/system/sound_requests.h"
#include "game/system/rows/sound_requests.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/flow/boot.h"
#include "game/battle/fight_end.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/title_kit.h"
#include "game/modes/rows/title.h"
#include "game/modes/title.h"
#include "game/records/rows/scenes.h"
#include "game/system/userinfo.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"
#include "host/core/pad.h"
#include "testing/draw_trace.h"
#include "game/draw/rows/fonts.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"
#include "game/effects/rows/super_finish.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/draw/rows/resident_blocks.h"

namespace startup_jobs_test {

constexpr int32_t kSeed = 334576;

// The title's job for the runs that go on past it: counts its fields.
uint32_t g_title_fields = 0;
void TitleInit(Core&) { ++g_title_fields; }
const core_fn_def kTitle = CORE_FN_AS(JobFn, TitleInit, title_kit::kTitleAt);

class TitleUnderHost : public boot_kit::host_test {
 protected:
  // The title kit's disc with the given cards; the sound mode sent to the driver noted with the
  // field it came in ("15 set_soundmode 0", field() watching the driver's mode word).
  void open(int card1, int card2) {
    ASSERT_NO_FATAL_FAILURE(
        host_test::open(title_kit::executable().elf(), title_kit::disc_files(), card1, card2));
    g_title_fields = 0;
  }
  void boot(int card1 = 1, int card2 = 1) {
    ASSERT_NO_FATAL_FAILURE(open(card1, card2));
    ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
  }
  // One field; a sound mode the field sent to the driver is noted. The driver's mode word holds a mark
  // no mode has while the field runs, and gets its value back unless the field set one.
  int field() {
    const uint32_t mode_at = SoundDriver::mode.in(core_addr(c(), brc_sym_SoundDriver));
    const int32_t before = c().ld_s32(mode_at);
    c().st_u32(mode_at, kNoMode);
    const uint32_t at = host_.field;
    const int r = core_host_field(&host_, msg_, sizeof msg_);
    const int32_t mode = c().ld_s32(mode_at);
    if (mode == int32_t(kNoMode)) {
      c().st_u32(mode_at, uint32_t(before));
    } else {
      calls_.push_back(std::to_string(at) + " set_soundmode " + std::to_string(mode));
    }
    return r;
  }
  static constexpr uint32_t kNoMode = 0x5A5A;
  Core& c() { return host_.core; }
  int32_t job() { return c().ld(brc_sym_JobMode, JobState::mode); }
  // The Core log's job lines.
  std::vector<std::string> job_lines() {
    shim_log_flush(&host_);
    std::vector<std::string> out;
    const std::string text = log_.text();
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      if (line.find(" job ") != std::string::npos) out.push_back(line);
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
  }
  // Runs fields until the title's job, at most `limit`; the fields it took.
  uint32_t to_title(uint32_t limit) {
    uint32_t n = 0;
    while (job() != int32_t(TITLE_JOB) && n < limit) {
      EXPECT_EQ(field(), 0) << msg_;
      ++n;
    }
    return n;
  }
  uint32_t word(uint32_t row_addr) { return c().ld_u32(row_addr); }
  void take_log_mark() {
    shim_log_flush(&host_);
    log_mark_ = log_.text().size();
  }

  std::vector<std::string> calls_;
  std::size_t log_mark_ = 0;
};

// --- The boot to the title -------------------------------------------------------------------------

// Job 1 runs in field 0 and queues seven stored files (153, 154, the two icons 155 and 156, 157 and
// the two sound banks 158 and 160); the loader reads each in two fields (issued, then found done),
// so it is idle after field 13. Field 14 finds it idle: the cockpit block linked, the credit font
// loaded, the system save's defaults written, step 1. The cards' ports are polled from field 0, one
// libmc call a field, both known by field 5 (cards) or 3 (none); field 15's auto-load decides at
// once. With both cards formatted and empty there is room in slot 1: no load, on to the title in
// field 15. Without cards it shows both slots' problem and asks "CONTINUE?": Right held in field 15
// moves the answer to YES, Circle in field 16 confirms it.
struct title_row {
  const char* what;
  int card1, card2;
  uint32_t title_field;
};
const title_row kTitleRows[] = {
    {"BothCardsEmpty", 1, 1, 15},
    {"NoCards", 0, 0, 16},
};

class BootToTitle : public TitleUnderHost, public ::testing::WithParamInterface<title_row> {};

TEST_P(BootToTitle, RunsJobsOneAndTwoAndEndsAtTheTitle) {
  const title_row& r = GetParam();
  ASSERT_NO_FATAL_FAILURE(open(r.card1, r.card2));
  ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
  EXPECT_EQ(job(), 1);
  // Side 0 plays: the credits' step counts its play counter up once a field.
  const uint32_t side0 = CreditStates::side.at(0).in(core_addr(c(), brc_sym_CreditState));
  c().st(side0, CreditState::state, CREDIT_PLAYING);

  // The fields to the title, pad 0 holding the script's buttons; the credit-font texts of each field
  // that asked "CONTINUE?".
  const std::map<uint32_t, uint16_t> presses = {{15, 0x2000}, {16, 0x20}};  // Right, then Circle
  std::vector<std::string> problems;
  uint32_t fields = 0;
  while (job() != int32_t(TITLE_JOB) && fields < 40) {
    pad_clear(&host_.pads[0]);
    const auto press = presses.find(host_.field);
    if (press != presses.end()) host_.pads[0].buttons = press->second;
    const uint32_t number = host_.field;
    EXPECT_EQ(field(), 0) << msg_;
    ++fields;
    std::string shown;
    for (const draw_trace::text& t : draw_trace::texts(c())) shown += "|" + t.s;
    if (shown.find("CONTINUE?") != std::string::npos) problems.push_back(std::to_string(number) + " " + shown);
  }
  pad_clear(&host_.pads[0]);
  EXPECT_EQ(fields, r.title_field + 1);
  char title_line[64];
  std::snprintf(title_line, sizeof title_line, "f%06u job 2 -> 6 TitleInit", r.title_field);
  EXPECT_EQ(job_lines(), (std::vector<std::string>{"f000000 job 0 -> 1 AllInitInit",
                                                    "f000000 job 1 -> 2 AllInitMain", title_line}));
  const std::string t = std::to_string(r.title_field);
  EXPECT_EQ(calls_, (std::vector<std::string>{t + " set_soundmode 0"}));
  EXPECT_EQ(c().ld(side0, CreditState::played), int32_t(r.title_field + 1)) << "the credits run every field";
  if (r.card1 == 0) {
    const std::string asked = "|MEMORY CARD SLOT 1|NO MEMORY CARD (PS2)|MEMORY CARD SLOT 2|NO MEMORY CARD (PS2)|CONTINUE?|NO|YES";
    EXPECT_EQ(problems, (std::vector<std::string>{"15 " + asked, "16 " + asked}));
  } else {
    EXPECT_TRUE(problems.empty());
  }

  // What the start-up leaves: the seed, the blocks read and the cockpit's table linked, the credit
  // font in slots 360 to 362 with the cockpit's pictures, and the system save's defaults.
  EXPECT_EQ(c().ld_s32(brc_sym_RandomSeed), kSeed);
  const uint32_t cockpit = word(core_addr(c(), brc_sym_CockpitFile));
  ASSERT_NE(cockpit, 0u);
  EXPECT_EQ(c().ld_u32(cockpit), cockpit + title_kit::picture_offset(0)) << "the table linked";
  EXPECT_EQ(c().ld_u32(cockpit + 4 * title_kit::kCockpitEntries), 0u) << "the end mark made 0";
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CockpitFirstSlot)), 320);
  const uint32_t slots = core_addr(c(), brc_sym_CreditFontSlots);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(c().ld(slots, CreditFontSlots::slot.at(i)), int16_t(360 + i)) << i;
    EXPECT_EQ(c().ld(pxf_slot_at(c(), int32_t(360 + i)), PxfSlot::source), cockpit + title_kit::picture_offset(i)) << i;
    EXPECT_EQ(c().ld_u8(cockpit + title_kit::picture_offset(i) + 16), 0xC0 + i) << "picture " << i << " read";
  }
  const brc_test::game_archive& a = title_kit::archive();
  const struct {
    uint32_t word;
    int32_t file;
  } blocks[] = {{core_addr(c(), brc_sym_DCFontFile), 154}, {core_addr(c(), brc_sym_EffectCmnFile), 157}};
  for (const auto& b : blocks) {
    const uint32_t at = word(b.word);
    ASSERT_NE(at, 0u) << b.file;
    const brc_test::bytes& want = a.stored[std::size_t(b.file)];
    uint32_t differ = 0;
    for (uint32_t i = 0; i < want.size(); ++i) differ += c().ld_u8(at + i) != want[i];
    EXPECT_EQ(differ, 0u) << "file " << b.file << " read into its block";
  }
  EXPECT_EQ(c().ld_u8(UserInfo::signature.in(brc_sym_userinfo)), 'T') << "the system save's defaults";
  EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::gstart.at(97)), 1u);
  // The game settings' defaults: time index 2, rounds index 1, level 2, medal, short cut and BC off.
  const uint8_t rules[3] = {2, 1, 2};
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::rules.at(i)), rules[i]) << i;
  EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::rules_tail.at(1)), 0) << "medal mode";
  EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::survival_direct), 0) << "short cut";
  EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::kind_option.at(0)), 0);
  EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::kind_option.at(1)), 0);

  // The title's fields: its set-up reads the title file and the plain voice packs; its load waits for
  // the loader; the first title after the boot shows nothing and hands over to the opening in the
  // main job's first field, leaving only the first turn's flag.
  take_log_mark();
  const uint32_t title_from = host_.field;
  for (uint32_t n = 0; n < 20 && job() != 4; ++n) ASSERT_EQ(field(), 0) << msg_;
  const std::vector<std::string> after = job_lines();
  ASSERT_EQ(after.size(), 6u);
  const auto at = [&](uint32_t k) {
    char line[16];
    std::snprintf(line, sizeof line, "f%06u", title_from + k);
    return std::string(line);
  };
  EXPECT_EQ(after[3], at(0) + " job 6 -> 7 TitleLoad");
  EXPECT_EQ(after[4].substr(7), " job 7 -> 8 TitleMain");
  const uint32_t main_field = uint32_t(std::stoul(after[4].substr(1, 6))) + 1;
  EXPECT_EQ(after[5], at(main_field - title_from) + " job 8 -> 4 OpeningIdle") << "job 4 in the main job's first field";
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_TitleFlags)), TITLE_FLAG_STARTED);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_TitleChoice)), 2) << "the attract turn";
  const uint32_t block = word(core_addr(c(), brc_sym_op_file));
  ASSERT_NE(block, 0u) << "the opening keeps the title file";
  for (const uint32_t k : {0u, 135u, 138u})
    EXPECT_EQ(c().ld_u32(block + 4 * k), block + title_kit::set_offset(title_kit::kTitleSets, k, 2, 2))
        << "the title file's table linked: set " << k;
  // The plain voice packs in their buffer slots (the hand-over lets the voices go again).
  const uint32_t file_slots = core_addr(c(), brc_sym_FileSlot);
  const struct {
    uint32_t slot;
    int32_t file;
  } voices[] = {{3, title_kit::kVoicePacks[1]}, {4, title_kit::kVoicePacks[2]}};
  for (const auto& v : voices) {
    EXPECT_EQ(c().ld(file_slots, FileSlot::file.at(v.slot)), v.file);
    const uint32_t buffer = c().ld(file_slots, FileSlot::buffer.at(v.slot));
    const brc_test::bytes& want = a.stored[std::size_t(v.file)];
    uint32_t differ = 0;
    for (uint32_t i = 0; i < want.size(); ++i) differ += c().ld_u8(buffer + i) != want[i];
    EXPECT_EQ(differ, 0u) << "pack " << v.file << " read into its slot";
  }
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::hidden_pack), 0) << "the plain packs below unlock level 3";
}

INSTANTIATE_TEST_SUITE_P(Rows, BootToTitle, ::testing::ValuesIn(kTitleRows),
                         [](const ::testing::TestParamInfo<title_row>& info) { return info.param.what; });

// --- The block loaders -----------------------------------------------------------------------------

// The loader's queue as (file, destination) pairs, oldest first.
std::vector<std::pair<int32_t, uint32_t>> queued(Core& c) {
  const uint32_t loader = core_addr(c, brc_sym_FileLoader), ring = core_addr(c, brc_sym_FileRequest);
  std::vector<std::pair<int32_t, uint32_t>> out;
  for (int32_t k = c.ld(loader, FileLoader::read); k != c.ld(loader, FileLoader::write); k = (k + 1) % 10) {
    const uint32_t e = FileRequestRing::entry.at(uint32_t(k)).in(ring);
    out.emplace_back(c.ld(e, FileRequest::file), c.ld(e, FileRequest::dest));
  }
  return out;
}

// Each loader keeps its block in its word: the cockpit and DC-font loaders allocate the file's size
// and queue the read only while the word is 0; the common-effect loader allocates only then but
// queues the read on every call, into the block it has.
TEST_F(TitleUnderHost, BlockLoadersAllocateOnceAndQueueTheirFile) {
  ASSERT_NO_FATAL_FAILURE(boot());
  MakeFileTable(c());
  const struct {
    const char* what;
    void (*load)(Core&);
    uint32_t word;
    int32_t file;
    bool reads_again;
  } rows[] = {
      {"cockpit", CockpitLoad, core_addr(c(), brc_sym_CockpitFile), 153, false},
      {"DC font", DCFontLoad, core_addr(c(), brc_sym_DCFontFile), 154, false},
      {"common effects", EffCmnLoad, core_addr(c(), brc_sym_EffectCmnFile), 157, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(word(r.word), 0u);
    std::vector<std::pair<int32_t, uint32_t>> want = queued(c());
    // The block comes from the C library's heap: the next allocation there starts past it.
    r.load(c());
    const uint32_t block = word(r.word);
    ASSERT_NE(block, 0u);
    const uint32_t next = mmalloc(c(), 16, 0);
    EXPECT_GE(next, block + GetFileSize(c(), r.file)) << "room for the whole file";
    want.emplace_back(r.file, block);
    EXPECT_EQ(queued(c()), want);
    r.load(c());
    EXPECT_EQ(word(r.word), block);
    EXPECT_GT(mmalloc(c(), 16, 0), next) << "no second block";
    if (r.reads_again) want.emplace_back(r.file, block);
    EXPECT_EQ(queued(c()), want);
  }
}

// --- The credit font -------------------------------------------------------------------------------

// CreditFontLoad(n) puts the cockpit table's entries 67, 68 and 69 into slots base + n + 0..2, each
// with the minimum texture size 8 x 8, and keeps the three slot numbers; base is the cockpit's first
// slot word.
TEST_F(TitleUnderHost, CreditFontLoadsTheCockpitsEntriesFromItsBase) {
  ASSERT_NO_FATAL_FAILURE(boot());
  constexpr uint32_t kBlock = 0x300000;  // a linked cockpit block: its table holds addresses
  const uint32_t pictures[3] = {0x301000, 0x302000, 0x303000};
  for (uint32_t i = 0; i < 3; ++i) {
    draw_kit::plain_image(c(), pictures[i], 4, 4);
    c().st_u32(kBlock + 4 * (67 + i), pictures[i]);
  }
  c().st_u32(core_addr(c(), brc_sym_CockpitFile), kBlock);
  const struct {
    int32_t base, n;
  } rows[] = {{320, 40}, {100, 7}, {0, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.base);
    SetPVRMinSize(c(), 32, 16);
    c().st_u32(core_addr(c(), brc_sym_CockpitFirstSlot), uint32_t(r.base));
    CreditFontLoad(c(), r.n);
    const uint32_t slots = core_addr(c(), brc_sym_CreditFontSlots);
    for (uint32_t i = 0; i < 3; ++i) {
      const int32_t slot = r.base + r.n + int32_t(i);
      EXPECT_EQ(c().ld(slots, CreditFontSlots::slot.at(i)), int16_t(slot)) << i;
      EXPECT_EQ(c().ld(pxf_slot_at(c(), slot), PxfSlot::source), pictures[i]) << i;
    }
    EXPECT_EQ(GetDCTexSize(c(), 2, 2), 8u << 16 | 8u) << "the minimum size 8 x 8";
  }
}

// --- The resets ------------------------------------------------------------------------------------

// SoftReset releases the fight and the heaps, sets the seed, the cockpit and the credit font up again,
// applies the unlock level, then the common tear-down and the saved sound mode, and goes to the
// title.
TEST_F(TitleUnderHost, SoftResetTearsDownReloadsAndGoesToTheTitle) {
  ASSERT_NO_FATAL_FAILURE(boot());
  Core& g = c();
  const uint32_t heap = core_addr(g, brc_sym_HeapState);
  dmalloc(g, 0x100, 0);
  g.st_u32(core_addr(g, brc_sym_Player1Block), 0x400000);
  g.st_u32(brc_sym_RandomSeed, 1);
  // An unlinked cockpit block: offsets to 0x40 ended by the end mark.
  constexpr uint32_t kBlock = 0x300000;
  for (uint32_t e = 0; e < 70; ++e) g.st_u32(kBlock + 4 * e, 0x1000 + 0x100 * (e >= 67 ? e - 67 : 0));
  g.st_u32(kBlock + 4 * 70, 0xFFFFFFFF);
  for (uint32_t i = 0; i < 3; ++i) draw_kit::plain_image(g, kBlock + 0x1000 + 0x100 * i, 2, 2);
  g.st_u32(core_addr(g, brc_sym_CockpitFile), kBlock);
  g.st_u32(core_addr(g, brc_sym_CockpitFirstSlot), 5);
  g.st(brc_sym_userinfo, UserInfo::phase, uint8_t(4));
  g.st(brc_sym_userinfo, UserInfo::sound_mode, uint8_t(1));
  g.st_u32(brc_sym_LimitStatus, 0);
  g.st(brc_sym_JobMode, JobState::mode, 0);
  std::vector<std::string> seen;
  const uint32_t flow = core_addr(g, brc_sym_EnterFightState);
  g.st_u32(flow, 28);  // a challenger screen cut short
  const uint32_t poly = core_addr(g, brc_sym_PolyEffVertex);
  g.st_u32(poly, 0);
  const uint32_t held = core_addr(g, brc_sym_FinishBuffersHeld);
  g.st_u32(held, 1);
  // The common tear-down's last step lets the super finish's buffers go.
  auto tear_down = [&](Core& c) {
    if (c.ld_s32(held) != 0) return;
    const uint32_t slots = core_addr(c, brc_sym_CreditFontSlots);
    const bool heaps = c.ld(heap, HeapState::current) == c.ld(heap, HeapState::base);
    const bool files = c.ld_u32(core_addr(c, brc_sym_Player1Block)) == 0;
    seen.push_back("tear-down round flow " + std::to_string(c.ld_s32(flow)) + ", heaps " +
                   (heaps ? "clear" : "used") + ", files " + (files ? "forgotten" : "kept") + ", seed " + std::to_string(c.ld_s32(brc_sym_RandomSeed)) + ", limit " +
                   std::to_string(c.ld_u32(brc_sym_LimitStatus)) + ", font " +
                   std::to_string(c.ld(slots, CreditFontSlots::slot.at(0))) + ", table " +
                   (c.ld_u32(kBlock) == kBlock + 0x1000 ? "linked" : "not linked"));
  };
  const uint32_t driver_mode = SoundDriver::mode.in(core_addr(g, brc_sym_SoundDriver));
  g.st_u32(driver_mode, kNoMode);
  SoftReset(g);
  tear_down(g);
  seen.push_back("driver's sound mode " + std::to_string(g.ld_s32(driver_mode)));
  EXPECT_EQ(seen, (std::vector<std::string>{"tear-down round flow 0, heaps clear, files forgotten, seed 334576, limit 4, font 360, table linked",
                                            "driver's sound mode 1"}));
  EXPECT_EQ(g.ld(brc_sym_JobMode, JobState::mode), 6);
  EXPECT_EQ(g.ld_s32(core_addr(g, brc_sym_CockpitFirstSlot)), 320);
  EXPECT_EQ(g.ld_u32(poly), g.ld_u32(core_addr(g, brc_sym_Vertex03Work_ptr)) + VERTEX03_WORK_SIZE)
      << "the heap's reset made the scene's polygon vertex list again, after Vertex03Work";
}

// Reset is the tear-down and the sound mode only: the seed and the blocks stay.
TEST_F(TitleUnderHost, ResetTearsDownAndGoesToTheTitle) {
  ASSERT_NO_FATAL_FAILURE(boot());
  Core& g = c();
  g.st_u32(brc_sym_RandomSeed, 77);
  g.st(brc_sym_userinfo, UserInfo::sound_mode, uint8_t(2));
  g.st(brc_sym_JobMode, JobState::mode, 3);
  std::vector<std::string> seen;
  const uint32_t held = core_addr(g, brc_sym_FinishBuffersHeld);
  g.st_u32(held, 1);
  const uint32_t driver_mode = SoundDriver::mode.in(core_addr(g, brc_sym_SoundDriver));
  g.st_u32(driver_mode, kNoMode);
  Reset(g);
  if (g.ld_s32(held) == 0) seen.push_back("tear-down");
  seen.push_back("driver's sound mode " + std::to_string(g.ld_s32(driver_mode)));
  EXPECT_EQ(seen, (std::vector<std::string>{"tear-down", "driver's sound mode 2"}));
  EXPECT_EQ(g.ld(brc_sym_userinfo, UserInfo::sound_mode), 2);
  EXPECT_EQ(g.ld(brc_sym_JobMode, JobState::mode), 6);
  EXPECT_EQ(g.ld_s32(brc_sym_RandomSeed), 77);
}

// The soft reset from the title (KR): the combination held in a field of job 6 runs SoftReset in the
// same field, which ends at job 6 again, so the title runs on from the next field. The JP release has
// no soft reset: the title just runs on.
TEST_F(TitleUnderHost, SoftResetFromTheTitleComesBackToIt) {
  constexpr bool kHasReset = BRC_RELEASE_VALUE == 1;
  ASSERT_NO_FATAL_FAILURE(boot());
  host_.functions.add(kTitle.addr, &kTitle);
  ASSERT_EQ(to_title(40), 16u);
  for (int k = 0; k < 4; ++k) ASSERT_EQ(field(), 0) << msg_;
  EXPECT_EQ(g_title_fields, 4u);
  calls_.clear();
  c().st_u32(brc_sym_RandomSeed, 5);
  host_.pads[1].buttons = SOFT_RESET_BUTTONS;
  const uint32_t f = host_.field;
  ASSERT_EQ(field(), 0) << msg_;
  host_.pads[1].buttons = 0;
  ASSERT_EQ(field(), 0) << msg_;
  const std::string at = std::to_string(f);
  if (kHasReset) {
    EXPECT_EQ(calls_, (std::vector<std::string>{at + " set_soundmode 0"}));
    EXPECT_EQ(g_title_fields, 5u) << "the reset's field runs SoftReset instead of the title";
    EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::soft_reset), 0) << "checked again in the next field";
  } else {
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(g_title_fields, 6u);
  }
  EXPECT_EQ(job(), 6);
  EXPECT_EQ(job_lines().size(), 3u) << "job 6 throughout: no line";
  EXPECT_EQ(c().ld_s32(brc_sym_RandomSeed), kHasReset ? kSeed : 5);
}

}  // namespace startup_jobs_test

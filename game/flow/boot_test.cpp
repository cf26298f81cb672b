// The boot and the one-field step under the Core host: the boot's SDK calls as the Core log shows them,
// the place of the credits and of the job inside a field, the display registers, the field counter
// and history, and the soft reset.
#include "game/flow/boot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/frame.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/runtime/symbols.h"
#include "game/system/boot_kit.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/pad.h"
#include "game/system/pads.h"
#include "game/system/sound_requests.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/test_release.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/frame.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"

namespace boot_test {

// The kit's jobs: job k's function lies at kJobs + 16 k and leaves k + 1 in kRan.
using boot_kit::kJobs;
constexpr uint32_t kRan = 0x180000;
constexpr uint32_t kStripAt = 0x180100;  // the strip job's four vertices

void TestJob0(Core& c) { c.st_u32(kRan, 1); }
void TestJob2(Core& c) { c.st_u32(kRan, 3); }
void TestJob3(Core& c) { c.st_u32(kRan, 4); }

// Where in the Core log the job ran (the log's length then; -1 before), and side 0's credit play
// counter as the sound pump and the job saw it (the credits' step adds 1 a field while it plays).
struct log_marks {
  core_host* host = nullptr;
  brc_test::captured_log* log = nullptr;
  long job = -1;
  int32_t played_at_pump = -1, played_at_job = -1;
  int32_t played() {
    return host->core.ld(CreditStates::side.at(0).in(core_addr(host->core, brc_sym_CreditState)), CreditState::played);
  }
  long now() {
    shim_log_flush(host);
    return long(log->text().size());
  }
};
log_marks* g_marks = nullptr;  // the running test's, for the job below

// Job 1 draws one translucent strip of four vertices.
void TestStripJob(Core& c) {
  if (g_marks) {
    g_marks->job = g_marks->now();
    g_marks->played_at_job = g_marks->played();
  }
  const uint32_t xy[4][2] = {{0x43200000, 0x43480000}, {0x43480000, 0x43480000}, {0x43200000, 0x43700000},
                             {0x43480000, 0x43700000}};  // (160, 200), (200, 200), (160, 240), (200, 240)
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = kStripAt + i * StripVertex::bytes;
    c.st(v, StripVertex::x, ee_f32{xy[i][0]});
    c.st(v, StripVertex::y, ee_f32{xy[i][1]});
    c.st(v, StripVertex::z, ee_f32{0x43960000});  // 300
    c.st(v, StripVertex::colour, 0xFF00FF00u);
  }
  nlDispStripTrnsl(c, 4, kStripAt);
  c.st_u32(kRan, 2);
}

const core_fn_def kTestJobs[] = {CORE_FN_AS(JobFn, TestJob0, kJobs), CORE_FN_AS(JobFn, TestStripJob, kJobs + 0x10),
                                 CORE_FN_AS(JobFn, TestJob2, kJobs + 0x20), CORE_FN_AS(JobFn, TestJob3, kJobs + 0x30)};

class BootUnderHost : public boot_kit::host_test {
 protected:
  // The kit's executable with its jobs registered; each sound pump notes side 0's credit play counter.
  void open() {
    ASSERT_NO_FATAL_FAILURE(host_test::open(boot_kit::executable().elf()));
    for (const core_fn_def& def : kTestJobs) host_.functions.add(def.addr, &def);
    marks_.host = &host_;
    marks_.log = &log_;
    g_marks = &marks_;
    host_.rpc_cb = [](void* user, uint32_t, uint32_t, const uint8_t*, uint32_t) {
      auto* m = static_cast<log_marks*>(user);
      m->played_at_pump = m->played();
    };
    host_.snd_user = &marks_;
  }
  void boot() {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
  }
  void TearDown() override {
    g_marks = nullptr;
    host_test::TearDown();
  }

  // The Core log since the last call; the next line is written even when it repeats the last one.
  std::string take_log() {
    shim_log_flush(&host_);
    const std::string all = log_.text();
    std::string text = all.substr(taken_);
    taken_ = all.size();
    host_.log_last[0] = 0;
    return text;
  }
  int field() { return core_host_field(&host_, msg_, sizeof msg_); }
  Core& c() { return host_.core; }

  log_marks marks_;
  std::size_t taken_ = 0;
};

// A packet closed and sent (and waited for when `wait`): the lines its send leaves.
std::string sent(const char* buffer, bool wait) {
  const std::string sync = "f000000 sceDmaSync(GIF, 0, 0) = 0\n";
  return sync + "f000000 FlushCache(0)\nf000000 sceDmaSend(GIF, " + buffer + ")\n" + (wait ? sync : "");
}

// The first State Hash takes the pages nothing marked since the memory was mapped as zero pages
// without reading them: with the game's own data in place at the open, and after the boot and a few
// fields, it is what a state that reads every page gives.
TEST_F(BootUnderHost, FirstHashOfUnwrittenPagesIsWhatReadingThemGives) {
  ASSERT_NO_FATAL_FAILURE(open());
  for (const bool ran : {false, true}) {
    SCOPED_TRACE(ran ? "after the boot and three fields" : "right after the open");
    if (ran) {
      ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
      for (int i = 0; i < 3; ++i) ASSERT_EQ(field(), 0) << msg_;
    }
    const uint64_t first = core_hash(&host_);
    ASSERT_EQ(core_state_init(&host_, msg_, sizeof msg_), 0) << msg_;  // a state that reads every page
    EXPECT_EQ(core_hash(&host_), first);
    if (!ran) {
      // Open again, so that the boot runs over a state made as the open makes it.
      host_test::TearDown();
      ASSERT_NO_FATAL_FAILURE(open());
    }
  }
}

TEST_F(BootUnderHost, BootLogsTheStartUpCallsInOrderAndHandsOverToJobOne) {
  ASSERT_NO_FATAL_FAILURE(open());
  take_log();
  ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
  // The packet buffers come from the C library's heap at the kit's break 0x640000, each 16 bytes
  // past the end of the one before, in PacketInit's order: packet 0 buffer 0 at 0x640010, packet 1
  // buffer 1 at 0x660020, packet 2 buffer 1 at 0x670030, packet 3 buffer 0 at 0x6f0040, packet 0
  // buffer 1 at 0x700050, packet 1 buffer 0 at 0x720060, packet 2 buffer 0 at 0x730070, packet 3
  // buffer 1 at 0x7b0080.
  const std::string services =
      "f000000 sceSifInitRpc(0)\n"
      "f000000 sceCdInit(0) = 1\n"
      "f000000 sceCdMmode(1) = 1\n";
  std::string want = services +
                     "f000000 sceSifRebootIop(\"cdrom0:\\x5cIOPRP250.IMG;1\") = 1\n"
                     "f000000 sceSifSyncIop() = 1\n" +
                     services + "f000000 sceFsReset() = 0\n";
  const char* modules[] = {"SIO2MAN", "MCMAN", "MCSERV", "PADMAN", "LIBSD", "SNDRV"};
  for (int k = 0; k < 6; ++k)
    want += std::string("f000000 sceSifLoadModule(\"cdrom0:\\x5c") + modules[k] + ".IRX;1\", 0, 0x00000000) = " +
            std::to_string(k + 1) + "\n";
  // GraphInit: the devices, PacketInit, the DMA environment, the GS set-up, packet 0 sent at once.
  want +=
      "f000000 sceDevVif0Reset()\n"
      "f000000 sceDevVu0Reset()\n"
      "f000000 sceGsResetPath()\n"
      "f000000 sceDmaReset(1)\n"
      "f000000 sceDevGifPutImtMode(0)\n"
      "f000000 sceDmaGetChan(2) = 0x1000a000\n"
      "f000000 sceDmaGetEnv(core) = 0\n"
      "f000000 sceDmaPutEnv(core) = 0\n"
      "f000000 sceGsResetGraph(0, 1, 2, 0)\n"
      "f000000 sceGsSetDefDispEnv(" + draw_kit::hex(brc_sym_graph_disp_env) + ", 0, 640, 448, 0, 0)\n"
      "f000000 sceGsSetDefDrawEnv(" + draw_kit::hex(brc_sym_graph_draw_env) + ", 0, 640, 224, 0, 0)\n" +
      sent("0x00640010", false);
  // Its first frame: GraphBegin sends packet 0 from its other buffer; GraphEnd finds every packet
  // empty, waits for the vertical blank (the first: parity 1) and sends the copy in packet 3.
  want += sent("0x00700050", true) +
          "f000000 sceGsSyncPath(0, 0) = 0\n"
          "f000000 sceGsSyncV(0) = 1\n" +
          sent("0x006f0040", true) +
          "f000000 sceGsSyncPath(0, 0) = 0\n"
          "f000000 FlushCache(0)\n"
          // NTSC interlaced field mode, 640x448: DISPFB width 10; DISPLAY magnification 4, DX 636,
          // DY 50, DW 2559, DH 447.
          "f000000 sceGsPutDispEnv(" + draw_kit::hex(brc_sym_graph_disp_env) +
          ") pmode=0x66 smode2=0x1 dispfb=0x1400 display=0x1bf9ff0183227c "
          "bgcolor=0x0\n";
  // TextRead: the kit has no font, so packet 3 holds only its count tag, sent from buffer 1.
  want += sent("0x007b0080", true);
  // PadReadInit, then MemoryInit; FileInit, FadeInit, MeterInit and heap_alloc call no SDK.
  want +=
      "f000000 scePadInit(0) = 1\n"
      "f000000 scePadPortOpen(0, 0, " + draw_kit::hex(PadReadBuf::port.at(0).in(brc_sym_pad_read_buf)) + ") = 1\n"
      "f000000 scePadPortOpen(1, 0, " + draw_kit::hex(PadReadBuf::port.at(1).in(brc_sym_pad_read_buf)) + ") = 1\n"
      "f000000 sceMcInit() = 0\n";
  // The wait for a vertical blank: the second gives parity 0 and is asked again.
  want +=
      "f000000 sceGsSyncV(0) = 0\n"
      "f000000 sceGsSyncV(0) = 1\n"
      "f000000 job 0 -> 1 TestStripJob\n";
  EXPECT_EQ(take_log(), want);
  EXPECT_EQ(c().ld(brc_sym_JobMode, JobState::mode), 1);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_field_counter)), 0);
}

TEST_F(BootUnderHost, BootClearsItsWordsAndTheFieldHistory) {
  ASSERT_NO_FATAL_FAILURE(open());
  // What an earlier run might have left: the boot does not rely on the executable's zeros.
  c().st_u32(core_addr(c(), brc_sym_BootClearedWord), 0x11);
  c().st_u32(core_addr(c(), brc_sym_StripEffectState), 3);
  c().st_u32(core_addr(c(), brc_sym_field_counter), 77);
  c().fill(core_addr(c(), brc_sym_FieldHistoryWord), 0xAB, 80 + 1600);
  ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_BootClearedWord)), 0u);
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_StripEffectState)), 0u);
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_field_counter)), 0u);
  uint32_t left = 0;
  for (uint32_t a = 0; a < 80 + 1600; ++a) left += c().ld_u8(core_addr(c(), brc_sym_FieldHistoryWord) + a);
  EXPECT_EQ(left, 0u) << "every history word and record cleared";
}

TEST_F(BootUnderHost, CreditsAndTheJobRunAfterTheSoundPumpAndBeforeTheDrawListIsSent) {
  ASSERT_NO_FATAL_FAILURE(boot());
  SnDrvInit(c());     // the driver bound, as the start-up job leaves it
  SnDrvAllStop(c());  // a request for the field's sound pump
  c().st_u32(kRan, 0);
  // Side 0 plays: each field's credit step counts its play counter up.
  const uint32_t side0 = CreditStates::side.at(0).in(core_addr(c(), brc_sym_CreditState));
  c().st(side0, CreditState::state, CREDIT_PLAYING);
  c().st(side0, CreditState::played, 0);
  take_log();
  const long from = marks_.now();
  ASSERT_EQ(field(), 0) << msg_;
  const std::string log = take_log();
  ASSERT_GE(marks_.job, from);
  const std::size_t job = std::size_t(marks_.job - from);
  const std::size_t pump = log.rfind("sceSifCallRpc(");
  const std::size_t list = log.find("sceDmaSend(GIF, 0x00730070)");  // packet 2, buffer 0
  ASSERT_NE(pump, std::string::npos) << log;
  ASSERT_NE(list, std::string::npos) << log;
  EXPECT_EQ(marks_.played_at_pump, 0) << "the credits run after the sound pump";
  EXPECT_EQ(marks_.played_at_job, 1) << "the credits run before the job";
  EXPECT_EQ(c().ld(side0, CreditState::played), 1) << "once a field";
  EXPECT_GT(job, pump) << log;
  EXPECT_LT(job, list) << log;
  EXPECT_EQ(log.find("sceDmaSend(", job), list) << "the draw list's send is the first after the job";
  EXPECT_EQ(c().ld_u32(kRan), 2u) << "job 1 ran";
  EXPECT_GT(c().ld(brc_sym_DrawList, DrawEntry::qwords), 0) << "the strip's chunk";
  EXPECT_EQ(c().ld(brc_sym_DrawList, DrawEntry::key).bits, 0u) << "sent: its key cleared";
}

// DISPLAY1/2 from the display word D of the display environment and the display width W and height
// H of the screen offset, both rewritten each field with PMODE, DISPFB1/2 and EXTWRITE, whatever was
// poked between fields.
TEST_F(BootUnderHost, TheFieldRewritesTheDisplayRegisters) {
  ASSERT_NO_FATAL_FAILURE(boot());
  struct row {
    uint32_t d;
    int32_t w, h;
    uint64_t display1, display2;
  };
  const row rows[] = {
      // The boot's picture: DX 636, DY 50 (51), magnification 4, 2560 x 448.
      {0x00000000, 2559, 447, 0x001BF9FF0183227Cull, 0x001BF9FF0183327Cull},
      // Shifted 1 pixel right (DX + 4) and 5 lines down, the width and height reduced to match.
      {0x00005004, 2543, 442, 0x001BA9EF01837280ull, 0x001BA9EF01838280ull},
      // DX + 636 carries into bit 12, where the OR meets the DY part: both circuits the same.
      {0x00000E00, 0, 0, 0x000000000183307Cull, 0x000000000183307Cull},
      // A DY part of 0x7FF carries into the magnification bits; D's bits above 23 are dropped.
      {0xFF7FF000, 1, 1, 0x000010010183127Cull, 0x000010010183227Cull},
  };
  for (const row& r : rows) {
    c().st(brc_sym_graph_disp_env, DispEnv::display_low, r.d);
    c().st(brc_sym_graph_offset, ScreenOffset::dw, r.w);
    c().st(brc_sym_graph_offset, ScreenOffset::dh, r.h);
    c().st(brc_sym_GS_priv, GsPriv::pmode, uint64_t(0x66));
    c().st(brc_sym_GS_priv, GsPriv::dispfb1, uint64_t(0x2800));
    c().st(brc_sym_GS_priv, GsPriv::dispfb2, uint64_t(7));
    c().st(brc_sym_GS_priv, GsPriv::extwrite, uint64_t(1));
    // The field's own SpriteInit applies the screen offset again, after the registers are written.
    ASSERT_EQ(field(), 0) << msg_;
    EXPECT_EQ(c().ld(brc_sym_GS_priv, GsPriv::display1), r.display1) << std::hex << r.d;
    EXPECT_EQ(c().ld(brc_sym_GS_priv, GsPriv::display2), r.display2) << std::hex << r.d;
    EXPECT_EQ(c().ld(brc_sym_GS_priv, GsPriv::pmode), 0x7F27u);
    EXPECT_EQ(c().ld(brc_sym_GS_priv, GsPriv::dispfb1), 0x1400u);
    EXPECT_EQ(c().ld(brc_sym_GS_priv, GsPriv::dispfb2), 0x1400u);
    EXPECT_EQ(c().ld(brc_sym_GS_priv, GsPriv::extwrite), 0u);
  }
}

// Every field adds one to the counter, also one in which the job only waits, and shifts the history
// down one entry, the oldest dropped and entry 0 cleared.
TEST_F(BootUnderHost, EachFieldCountsOnceAndShiftsTheHistory) {
  ASSERT_NO_FATAL_FAILURE(boot());
  const uint32_t words = core_addr(c(), brc_sym_FieldHistoryWord), records = core_addr(c(), brc_sym_FieldHistory);
  const uint32_t counter = core_addr(c(), brc_sym_field_counter);
  ASSERT_EQ(field(), 0) << msg_;
  EXPECT_EQ(c().ld_u32(counter), 1u);
  c().st(brc_sym_JobMode, JobState::mode, 2);  // a job that draws nothing and changes nothing
  for (uint32_t k = 0; k < 20; ++k) {
    c().st_u32(words + 4 * k, 0x100 + k);
    c().fill(records + 80 * k, uint8_t(0x40 + k), 80);
  }
  ASSERT_EQ(field(), 0) << msg_;
  EXPECT_EQ(c().ld_u32(counter), 2u);
  EXPECT_EQ(c().ld_u32(words), 0u);
  EXPECT_EQ(c().ld_u8(records), 0u);
  EXPECT_EQ(c().ld_u8(records + 79), 0u);
  for (uint32_t k = 1; k < 20; ++k) {
    EXPECT_EQ(c().ld_u32(words + 4 * k), 0x100 + k - 1) << k;
    EXPECT_EQ(c().ld_u8(records + 80 * k), 0x40 + k - 1) << k;
    EXPECT_EQ(c().ld_u8(records + 80 * k + 79), 0x40 + k - 1) << k;
  }
  ASSERT_EQ(field(), 0) << msg_;
  EXPECT_EQ(c().ld_u32(counter), 3u);
  EXPECT_EQ(c().ld_u32(kRan), 3u) << "job 2 ran";
}

// The soft reset, as the release has it: the KR build turns jobs from 3 up into job 0 in the same
// field when a port holds exactly L2, R2, L1, R1, SELECT and START and the loader and the cards are
// idle; the JP build has no soft reset, and the same rows expect nothing there.
enum reset_busy { kIdle, kReadQueued, kCardBusy };
struct reset_row {
  const char* what;
  int32_t job;
  uint16_t port0, port1;
  reset_busy busy;
  bool checked, fires;  // in a build with the soft reset
};
const reset_row kResetRows[] = {
    {"Port0AtJob3", 3, 0x090F, 0, kIdle, true, true},
    {"Port1AtJob3", 3, 0, 0x090F, kIdle, true, true},
    {"Port0ExactPort1Other", 3, 0x090F, 0x0100, kIdle, true, true},
    {"OneButtonMore", 3, 0x190F, 0, kIdle, true, false},
    {"OneButtonLess", 3, 0x080F, 0, kIdle, true, false},
    {"Job2", 2, 0x090F, 0, kIdle, false, false},
    {"AQueuedRead", 3, 0x090F, 0, kReadQueued, false, false},
    {"ABusyCard", 3, 0x090F, 0, kCardBusy, false, false},
};

class SoftReset : public BootUnderHost, public ::testing::WithParamInterface<reset_row> {};

TEST_P(SoftReset, FollowsTheRelease) {
  constexpr bool kHasReset = BRC_RELEASE_VALUE == 1;
  const reset_row& r = GetParam();
  ASSERT_NO_FATAL_FAILURE(boot());
  // The first field reads no pads; the first read then aligns the motors, whose request blocks the
  // reads of the next few fields.
  for (int k = 0; k < 8; ++k) ASSERT_EQ(field(), 0) << msg_;
  c().st(brc_sym_JobMode, JobState::mode, r.job);
  c().st(brc_sym_sc, SystemControl::soft_reset, uint8_t(0xEE));
  c().st(brc_sym_sc, SystemControl::pause_menu, uint8_t(5));
  host_.pads[0].buttons = r.port0;
  host_.pads[1].buttons = r.port1;
  if (r.busy == kReadQueued) FileRead(c(), 0, 0x400000);
  if (r.busy == kCardBusy) {
    c().st_u32(0x181000, 0x54534554);  // "TEST"
    MemoryDir(c(), 0, 0x181000, 0x181010);
  }
  ASSERT_EQ(field(), 0) << msg_;
  const bool fired = kHasReset && r.fires;
  const bool checked = kHasReset && r.checked;
  EXPECT_EQ(c().ld(brc_sym_JobMode, JobState::mode), fired ? 0 : r.job);
  EXPECT_EQ(c().ld_u32(kRan), uint32_t(fired ? 1 : r.job + 1)) << "the job that ran in the field";
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::soft_reset), checked ? (fired ? 1 : 0) : 0xEE);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::pause_menu), fired ? 0 : 5);
}

INSTANTIATE_TEST_SUITE_P(Rows, SoftReset, ::testing::ValuesIn(kResetRows),
                         [](const ::testing::TestParamInfo<reset_row>& info) { return info.param.what; });

}  // namespace boot_test

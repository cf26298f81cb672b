/*
 * Drives the CD, GS and DMA imports through a test host and checks what each returns and logs.
 * Some tests check the guest records that calls fill in. Others check that GIF sends and disc
 * reads reach their callbacks, and that a lockstep trace's answer replaces the host's own result.
 * An oversized CD read is run in a forked child, which must exit with code 3.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/rows/imports.h"
#include "host/common/le.h"
#include "host/core/guest.h"
#include "testing/disc_kit.h"
#include "testing/host_kit.h"

namespace imports_cd_gs_test {

using brc_test::bytes;
using brc_test::test_host;

// A fake lockstep trace: records what each call hands over and answers with a chosen value.
struct fake_trace {
  // Holds the last call's id, host result and arguments; answer is what every handed-over call
  // then returns.
  uint32_t id = 0, result = 0, count = 0;
  uint32_t args[9] = {};
  uint32_t answer = 0x5EED;
};
// fake_answer has no user pointer of its own, so it reaches the record through this global.
fake_trace* g_trace = nullptr;
uint32_t fake_answer(core_host*, uint32_t id, uint32_t result, const uint32_t* args, uint32_t count) {
  g_trace->id = id;
  g_trace->result = result;
  g_trace->count = count;
  // count words are copied; the nine slots hold the eight that sceGsSetDefStoreImage hands over.
  std::memcpy(g_trace->args, args, count * 4);
  return g_trace->answer;
}

// Goes through ee_ptr, so the span, including the NUL, is range-checked and its pages marked.
void put_str(core_host* h, uint32_t addr, const char* s) { std::memcpy(ee_ptr(h, addr, uint32_t(std::strlen(s) + 1)), s, std::strlen(s) + 1); }

// Each row pairs a call with its exact log text after the "f000000 " prefix and its return value;
// calls with no result count as 0.
TEST(ImportsGs, GoldenLines) {
  test_host t;
  w2c_env* e = t.env();
  struct row {
    std::function<uint32_t()> call;
    const char* line;
    uint32_t result;
  };
  // The expected lines show how arguments are printed. 0x12345 shows as 9029, its low 16 bits
  // (0x2345). 0x70100000 shows as "core", and 0xFFFF in the last ResetGraph argument as -1. A DMA
  // tag with its top bit set shows as spr: followed by the low bits. An unknown channel address
  // prints "?".
  const row rows[] = {
      {[&] { return w2c_env_sceCdInit(e, 0); }, "sceCdInit(0) = 1", 1},
      {[&] { return w2c_env_sceCdMmode(e, 2); }, "sceCdMmode(2) = 1", 1},
      {[&] { return w2c_env_sceCdDiskReady(e, 0); }, "sceCdDiskReady(0) = 2", 2},
      {[&] { return w2c_env_sceCdSync(e, 1); }, "sceCdSync(1) = 0", 0},
      {[&] { return w2c_env_sceCdGetError(e); }, "sceCdGetError() = 0", 0},
      {[&] { return w2c_env_sceCdStop(e); }, "sceCdStop() = 1", 1},
      {[&] { return w2c_env_sceGsSyncPath(e, 0, 0x12345); }, "sceGsSyncPath(0, 9029) = 0", 0},
      {[&] { return w2c_env_sceGsExecStoreImage(e, 0x1000, 0x70100000); }, "sceGsExecStoreImage(0x00001000, core) = 0",
       0},
      {[&] { return w2c_env_sceDmaGetChan(e, 2); }, "sceDmaGetChan(2) = 0x1000a000", 0x1000A000},
      {[&] { return w2c_env_sceDmaGetChan(e, 9); }, "sceDmaGetChan(9) = 0x1000d400", 0x1000D400},
      {[&] { return w2c_env_sceDmaGetChan(e, 10); }, "sceDmaGetChan(10) = 0x00000000", 0},
      {[&] { return w2c_env_sceDmaSync(e, 0x10009000, 0, 0); }, "sceDmaSync(VIF1, 0, 0) = 0", 0},
      {[&] { return w2c_env_sceDmaSync(e, 0x12345678, 1, -1); }, "sceDmaSync(?, 1, -1) = 0", 0},
      {[&] { return w2c_env_sceDmaGetEnv(e, 0x2000); }, "sceDmaGetEnv(0x00002000) = 0", 0},
      {[&] { return w2c_env_sceDmaPutEnv(e, 0x2000); }, "sceDmaPutEnv(0x00002000) = 0", 0},
      {[&] { w2c_env_sceGsResetPath(e); return 0u; }, "sceGsResetPath()", 0},
      {[&] { w2c_env_sceDmaReset(e, 1); return 0u; }, "sceDmaReset(1)", 0},
      {[&] { w2c_env_sceDevVif0Reset(e); return 0u; }, "sceDevVif0Reset()", 0},
      {[&] { w2c_env_sceDevVu0Reset(e); return 0u; }, "sceDevVu0Reset()", 0},
      {[&] { w2c_env_sceDevGifPutImtMode(e, 0); return 0u; }, "sceDevGifPutImtMode(0)", 0},
      {[&] { w2c_env_FlushCache(e, 0); return 0u; }, "FlushCache(0)", 0},
      {[&] { w2c_env_sceDmaSend(e, 0x1000A000, 0x80001230); return 0u; }, "sceDmaSend(GIF, spr:0x00001230)", 0},
      {[&] { w2c_env_sceDmaSend(e, 0x10009000, 0x1D4950); return 0u; }, "sceDmaSend(VIF1, 0x001d4950)", 0},
      {[&] { w2c_env_sceGsResetGraph(e, 0, 1, 2, 0xFFFF); return 0u; }, "sceGsResetGraph(0, 1, 2, -1)", 0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(r.call(), r.result) << r.line;
    // Consecutive rows must log different lines, or the second would only raise the repeat count
    // and the expected text would be missing.
    EXPECT_EQ(t.take_log(), std::string("f000000 ") + r.line + "\n");
  }
}

TEST(ImportsGs, SyncVIsTheVblankClock) {
  test_host t;
  std::string want;
  for (int i = 0; i < 10; ++i) {
    // The result alternates 1, 0, 1, …, starting at 1 on the first call.
    EXPECT_EQ(w2c_env_sceGsSyncV(t.env(), 0), uint32_t((i + 1) & 1));
    want += "f000000 sceGsSyncV(0) = " + std::to_string((i + 1) & 1) + "\n";
  }
  // Each call advances the vblank counter once.
  EXPECT_EQ(t.h.vblank, 10u);
  EXPECT_EQ(t.take_log(), want) << "alternating lines are never folded";
}

TEST(ImportsGs, ResetGraphWritesTheParameterBlock) {
  test_host t;
  uint8_t* p = ee_ptr(&t.h, brc_sym_gsGParam, 16);
  // Filled with 0xAA so every byte the call leaves alone stays visible.
  std::memset(p, 0xAA, 16);
  w2c_env_sceGsResetGraph(t.env(), 1, 1, 2, 1);
  EXPECT_EQ(le_u32(p), 0xAAAAAAAAu) << "mode 1 changes nothing";
  w2c_env_sceGsResetGraph(t.env(), 5, 1, 2, 7);
  EXPECT_EQ(le_u16(p), 1);
  EXPECT_EQ(le_u16(p + 2), 2);
  EXPECT_EQ(le_u16(p + 4), 1) << "any non-zero field/frame mode is 1";
  EXPECT_EQ(le_u16(p + 6), 27);
  EXPECT_EQ(le_u32(p + 8), 0xAAAAAAAAu) << "mode 5 keeps the callback words";
  w2c_env_sceGsResetGraph(t.env(), 0, 1, 3, 0);
  EXPECT_EQ(le_u16(p + 2), 3);
  EXPECT_EQ(le_u16(p + 4), 0);
  // Mode 0, unlike 5, also zeroes the two words at offsets 8 and 12.
  EXPECT_EQ(le_u32(p + 8), 0u);
  EXPECT_EQ(le_u32(p + 12), 0u);
}

TEST(ImportsGs, DisplayEnvironment) {
  test_host t;
  w2c_env_sceGsResetGraph(t.env(), 0, 1, 2, 0);  // NTSC, interlaced, field mode
  const uint32_t rec = 0x3000;
  w2c_env_sceGsSetDefDispEnv(t.env(), rec, 0, 640, 224, 0, 0);
  // The display record is five 64-bit words: PMODE, SMODE2, DISPFB, DISPLAY and BGCOLOR.
  const uint8_t* r = ee_rptr(&t.h, rec, 40);
  EXPECT_EQ(le_u64(r), 0x66u);
  EXPECT_EQ(le_u64(r + 8), 1u) << "SMODE2: interlaced field mode";
  EXPECT_EQ(le_u64(r + 16), 10u << 9) << "DISPFB: FBW 10, PSMCT32";
  const uint64_t display = le_u64(r + 24);
  EXPECT_EQ(display & 0xFFF, 636u);
  EXPECT_EQ((display >> 12) & 0x7FF, 50u);
  EXPECT_EQ((display >> 23) & 0xF, 3u) << "MAGH = 4 - 1";
  EXPECT_EQ((display >> 32) & 0xFFF, 2559u);
  EXPECT_EQ((display >> 44) & 0x7FF, 223u);
  EXPECT_EQ(le_u64(r + 32), 0u);

  // Another video mode keeps DISPLAY; PAL moves the origin.
  w2c_env_sceGsResetGraph(t.env(), 0, 0, 0x50, 1);
  w2c_env_sceGsSetDefDispEnv(t.env(), rec, 2, 640, 448, 0, 0);
  EXPECT_EQ(le_u64(r + 24), display);
  EXPECT_EQ(le_u64(r + 8), 2u);
  w2c_env_sceGsResetGraph(t.env(), 0, 0, 3, 0);
  w2c_env_sceGsSetDefDispEnv(t.env(), rec, 0, 512, 256, 1, 2);
  const uint64_t pal = le_u64(r + 24);
  // The expected DX is the magnification times dx (1) plus 656, and DY is dy (2) plus 36.
  EXPECT_EQ(pal & 0xFFF, 5u * 1 + 656) << "M = (512 + 2559) / 512 = 5";
  EXPECT_EQ((pal >> 12) & 0x7FF, 2u + 36);
  // Earlier lines are dropped so that PutDispEnv's line is compared alone.
  t.take_log();
  w2c_env_sceGsPutDispEnv(t.env(), rec);
  char want[256];
  // dispfb=0x1000 follows from width 512: FBW 512 / 64 = 8, and 8 << 9 = 0x1000, just as 640 gave
  // 10 << 9 earlier.
  std::snprintf(want, sizeof want,
                "f000000 sceGsPutDispEnv(0x00003000) pmode=0x66 smode2=0x2 dispfb=0x1000 display=0x%llx bgcolor=0x0\n",
                static_cast<unsigned long long>(pal));
  EXPECT_EQ(t.take_log(), want);
}

TEST(ImportsGs, DrawEnvironmentAndStorePacket) {
  test_host t;
  w2c_env_sceGsResetGraph(t.env(), 0, 1, 2, 1);  // interlaced frame mode
  const uint32_t rec = 0x4000;
  // The draw record is eight 16-byte pairs: a 64-bit value, then the register number it goes to.
  uint8_t* r = ee_ptr(&t.h, rec, 128);
  le_put_u64(r + 96, 0xF0);  // DTHE's other bits stay
  w2c_env_sceGsSetDefDrawEnv(t.env(), rec, 0, 640, 448, 2, 1);
  struct pair {
    uint32_t at;
    uint64_t value, reg;
  };
  // The offset pair places the 640 x 448 area's centre at 2048, using half of each size (320, 224)
  // shifted left by 4. The scissor ends are width - 1 and height - 1.
  for (const pair& p : {pair{0, 10ull << 16, 0x4C}, pair{16, 280 | 1ull << 24, 0x4E},
                        pair{32, uint64_t((2048 - 320) << 4) | uint64_t((2048 - 224) << 4) << 32, 0x18},
                        pair{48, 639ull << 16 | 447ull << 48, 0x40}, pair{64, 1, 0x1A}, pair{80, 1, 0x46},
                        pair{96, 0xF0, 0x45}, pair{112, 0x10000 | 2u << 17, 0x47}}) {
    EXPECT_EQ(le_u64(r + p.at), p.value) << "register 0x" << std::hex << p.reg;
    EXPECT_EQ(le_u64(r + p.at + 8), p.reg);
  }
  // 16-bit colour dithers; no z test means no z write.
  w2c_env_sceGsSetDefDrawEnv(t.env(), rec, 2, 640, 448, 0, 1);
  EXPECT_EQ(le_u64(r + 96), 0xF1u);
  EXPECT_EQ(le_u64(r + 16), (2 * 10 * 7) | 1ull << 24 | 1ull << 32);
  EXPECT_EQ(le_u64(r + 112), 0x30000u);

  const uint32_t pkt = 0x5000;
  w2c_env_sceGsSetDefStoreImage(t.env(), pkt, 0x1180, 10, 0, 0, 0, 640, 448);
  // The store-image packet is 112 bytes. The checks show the base 0x1180 with width 10 in bits 16
  // and up, and the 640 x 448 size split into low and high halves.
  const uint8_t* p = ee_rptr(&t.h, pkt, 112);
  EXPECT_EQ(le_u32(p + 4), 0x06008000u);
  EXPECT_EQ(le_u32(p + 12), 0x50000006u);
  EXPECT_EQ(le_u64(p + 16), 0x1000000000008005ull);
  EXPECT_EQ(le_u64(p + 24), 14u);
  EXPECT_EQ(le_u64(p + 32), 0x1180u | 10u << 16);
  EXPECT_EQ(le_u64(p + 40), 0x50u);
  EXPECT_EQ(le_u64(p + 64), 640u | 448ull << 32);
  EXPECT_EQ(le_u64(p + 96), 1u);
  EXPECT_EQ(le_u64(p + 104), 0x53u);
}

TEST(ImportsGs, OnlyGifSendsReachTheCallback) {
  test_host t;
  std::vector<uint32_t> sent;
  t.h.gif_user = &sent;
  // With gif_cb still null the send is only logged, and nothing is pushed.
  w2c_env_sceDmaSend(t.env(), 0x1000A000, 0x1000);  // no callback yet: only logs
  t.h.gif_cb = [](void* user, uint32_t tag) { static_cast<std::vector<uint32_t>*>(user)->push_back(tag); };
  // The VIF1 channel does not reach the callback; the GIF send passes its tag unchanged, top bit
  // included.
  w2c_env_sceDmaSend(t.env(), 0x10009000, 0x2000);
  w2c_env_sceDmaSend(t.env(), 0x1000A000, 0x80000010);
  EXPECT_EQ(sent, std::vector<uint32_t>{0x80000010}) << "the tag as the game passed it";
}

TEST(ImportsCd, SearchAndRead) {
  brc_test::temp_dir tmp;
  // A 5000-byte file, plus one in a subdirectory whose name is longer than the record's 15
  // characters.
  const bytes data = brc_test::pattern(5000, 9);
  brc_test::make_iso({{"CDDATA.BIN", data}, {"DIR/ABCDEFGHIJKLMNOPQRS.BIN", brc_test::pattern(10, 1)}},
                     tmp.file("d.iso"));
  test_host t;
  char msg[256];
  ASSERT_EQ(disc_image_open(&t.h.image, tmp.file("d.iso").c_str(), msg, sizeof msg), 0) << msg;

  const uint32_t rec = 0x6000, name = 0x6100;
  uint8_t* r = ee_ptr(&t.h, rec, 32);
  // Filled with 0xEE so the byte at offset 24 shows that nothing past the 24-byte record was
  // written.
  std::memset(r, 0xEE, 32);
  put_str(&t.h, name, "\\CDDATA.BIN;1");
  EXPECT_EQ(w2c_env_sceCdSearchFile(t.env(), rec, name), 1u);
  const uint32_t lsn = le_u32(r);
  EXPECT_EQ(le_u32(r + 4), 5000u);
  // The record keeps the text after the last backslash: 12 characters, then zeros up to 16 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 8)), "CDDATA.BIN;1");
  EXPECT_EQ(std::memcmp(r + 20, "\0\0\0\0", 4), 0) << "the rest of the 16 name bytes is zero";
  EXPECT_EQ(r[24], 0xEE) << "nothing beyond the 24-byte record";
  EXPECT_EQ(t.take_log(), "f000000 sceCdSearchFile(0x00006000, \"\\x5cCDDATA.BIN;1\") = 1 lsn=" + std::to_string(lsn) +
                              " size=5000\n");

  put_str(&t.h, name, "\\DIR\\ABCDEFGHIJKLMNOPQRS.BIN;1");
  EXPECT_EQ(w2c_env_sceCdSearchFile(t.env(), rec, name), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 8), 15), "ABCDEFGHIJKLMNO") << "cut to 15";
  // Byte 23 is the last of the 16 name bytes, zeroed before the 15-character copy.
  EXPECT_EQ(r[23], 0);

  std::memset(r, 0x11, 24);
  put_str(&t.h, name, "\\NONE.BIN;1");
  EXPECT_EQ(w2c_env_sceCdSearchFile(t.env(), rec, name), 0u);
  EXPECT_EQ(r[0], 0x11) << "nothing written";
  const std::string log = t.take_log();
  const std::string missing = "f000000 sceCdSearchFile(0x00006000, \"\\x5cNONE.BIN;1\") = 0\n";
  // Only the log's tail is compared, since the log may hold other lines before the search line.
  ASSERT_GE(log.size(), missing.size()) << log;
  EXPECT_EQ(log.substr(log.size() - missing.size()), missing);

  std::vector<uint32_t> reads;
  t.h.snd_user = &reads;
  // The callback records each (lsn, sectors) pair it hears, using snd_user as the vector.
  t.h.cd_read_cb = [](void* user, uint32_t, uint32_t l, uint32_t n) {
    static_cast<std::vector<uint32_t>*>(user)->insert(static_cast<std::vector<uint32_t>*>(user)->end(), {l, n});
  };
  // Three sectors are 6144 bytes, enough for all 5000 bytes of the file.
  EXPECT_EQ(w2c_env_sceCdRead(t.env(), lsn, 3, 0x10000, 0x70100000), 1u);
  EXPECT_EQ(std::memcmp(ee_rptr(&t.h, 0x10000, 5000), data.data(), 5000), 0);
  EXPECT_EQ(t.take_log(), "f000000 sceCdRead(lsn=" + std::to_string(lsn) + ", sectors=3, 0x00010000, core) = 1\n");
  // The sector count is one past the last sector, so this read fails and returns 0.
  const uint32_t past = disc_image_sectors(t.h.image);
  EXPECT_EQ(w2c_env_sceCdRead(t.env(), past, 1, 0x10000, 0), 0u);
  EXPECT_EQ(t.take_log(), "f000000 sceCdRead(lsn=" + std::to_string(past) + ", sectors=1, 0x00010000, 0x00000000) = 0\n");
  EXPECT_EQ(reads, (std::vector<uint32_t>{lsn, 3, past, 1})) << "the callback hears failed reads too";
  disc_image_close(t.h.image);
  t.h.image = nullptr;
}

TEST(ImportsCd, TraceHandOver) {
  test_host t;
  fake_trace trace;
  g_trace = &trace;
  int dummy = 0;
  // Set so the host has a trace; fake_answer never reads through this pointer.
  t.h.trace = reinterpret_cast<lockstep_trace*>(&dummy);
  t.h.trace_answer = fake_answer;
  EXPECT_EQ(w2c_env_sceCdInit(t.env(), 3), 0x5EEDu) << "the trace's result";
  EXPECT_EQ(trace.id, 11u);
  // The host's own result goes to the trace as well; the call returns whatever the trace answers.
  EXPECT_EQ(trace.result, 1u) << "the host's own result handed over";
  ASSERT_EQ(trace.count, 1u);
  EXPECT_EQ(trace.args[0], 3u);
  w2c_env_sceGsSetDefStoreImage(t.env(), 0x5000, 1, 2, 3, 4, 5, 6, 7);
  EXPECT_EQ(trace.id, 17u);
  ASSERT_EQ(trace.count, 8u);
  EXPECT_EQ(trace.args[7], 7u);
  EXPECT_EQ(w2c_env_sceGsSyncV(t.env(), 0), 0x5EEDu);
  EXPECT_EQ(trace.id, 1u);
  // A huge read is an out-of-range access, never a wrapped one: checked in a child process.
  g_trace = nullptr;
}

TEST(ImportsCd, HugeReadIsOutOfRange) {
  test_host t;
  // Flushed before fork so buffered output is not written twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stderr);
    // 0x200000 sectors of 2048 bytes are 2^32 bytes, which is 0 in 32 bits. sceCdRead instead asks
    // for 0xFFFFFFFF bytes, which fails the range check.
    w2c_env_sceCdRead(t.env(), 0, 0x200000, 0x1000, 0);  // 4 GB: wraps to 0 in 32 bits
    std::_Exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  // Exit code 3 is the fatal out-of-range report; stderr went to /dev/null to keep the runner's
  // output clean.
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

}  // namespace imports_cd_gs_test

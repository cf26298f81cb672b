// The pad imports and the SIF, IOP and file imports.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/pad.h"
#include "game/system/rows/pads.h"
#include "host/core/guest.h"
#include "host/core/pad.h"
#include "testing/host_kit.h"

namespace imports_pad_test {

constexpr uint32_t kData = 0x100000;  // scratch guest addresses, clear of the game's variables
// LogLines writes path strings at kPath, kPath + 0x40 and kPath + 0x80, so each one stays clear of
// kClient.
constexpr uint32_t kPath = 0x100100;
constexpr uint32_t kClient = 0x100500;
constexpr uint32_t kSend = 0x100600;
constexpr uint32_t kReceive = 0x100700;
constexpr uint32_t kReply = 0x100800;  // scePadRead's 32 bytes

// Tests pass only ports 0 and 1, so unlike the import this does not mask the port to its low bit.
uint32_t pad_buffer(int port) { return PadReadBuf::port.at(uint32_t(port)).in(brc_sym_pad_read_buf); }
uint32_t window_start(core_host* h, int port) { return ee_r32(h, PadDmaBuffer::window_start.in(pad_buffer(port))); }
uint32_t window_end(core_host* h, int port) { return ee_r32(h, PadDmaBuffer::window_end.in(pad_buffer(port))); }

// Pre-fills guest memory so that bytes a call leaves alone stay visible afterwards.
void fill(core_host* h, uint32_t addr, uint8_t value, uint32_t n) { std::memset(ee_ptr(h, addr, n), value, n); }

std::vector<uint8_t> bytes(core_host* h, uint32_t addr, uint32_t n) {
  const uint8_t* p = ee_rptr(h, addr, n);
  return {p, p + n};
}

void put_str(core_host* h, uint32_t addr, const char* text) {
  std::memcpy(ee_ptr(h, addr, uint32_t(std::strlen(text) + 1)), text, std::strlen(text) + 1);
}

// Builds the expected reply with the same encoder the import uses, so the tests check which pad is
// read and when, not the encoding.
std::vector<uint8_t> reply_of(const pad_state& pad) {
  std::vector<uint8_t> r(32);
  pad_encode(pad, r.data());
  return r;
}

// What the pad library answers at each vblank of a request opened at vblank 100.
struct window_row {
  // The vblank the host is set to before the three calls.
  uint32_t vblank;
  // Expected scePadGetReqState answer.
  uint32_t req_state;
  // Whether scePadRead is allowed: 32 when true, 0 when false.
  bool read;
  // Expected scePadSetActDirect answer.
  uint32_t act;
};
// Opened at 100 with no earlier actuator command, the window is {100, 105}. The state is 2 only
// strictly inside it, at 101 to 104. Reads stop while 1 to 3 vblanks remain (102 to 104), and
// actuator commands only while 2 or 3 remain (102, 103). So at 104, with one vblank left, the
// command goes through but the read does not.
constexpr window_row kWindow[] = {
    {100, 0, true, 1}, {101, 2, true, 1},  {102, 2, false, 0}, {103, 2, false, 0},
    {104, 2, false, 1}, {105, 0, true, 1}, {106, 0, true, 1},
};

// Runs the whole table once for each port, so both pad buffers and both pad records are used.
TEST(PadImports, RequestWindow) {
  for (uint32_t port : {0u, 1u}) {
    SCOPED_TRACE("port " + std::to_string(port));
    brc_test::test_host t;
    core_host* h = &t.h;
    // Any nonzero field passes the read's first-field check.
    h->field = 3;
    h->pads[port].buttons = 0x1234;
    h->pads[port].analog = 1;
    // The other port's pad differs, so reading the wrong record would change the reply.
    h->pads[port ^ 1].buttons = 0xFFFF;
    const std::array<uint8_t, 6> align = {0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(ee_ptr(h, kData, 6), align.data(), 6);
    h->vblank = 100;
    // With act_set clear, the end is the start plus 5.
    EXPECT_EQ(w2c_env_scePadSetActAlign(t.env(), port, 0, kData), 1u);
    EXPECT_EQ(window_start(h, int(port)), 100u);
    EXPECT_EQ(window_end(h, int(port)), 105u);
    // The other port's buffer is not touched.
    EXPECT_EQ(window_end(h, int(port ^ 1)), 0u);
    for (const window_row& r : kWindow) {
      SCOPED_TRACE("vblank " + std::to_string(r.vblank));
      h->vblank = r.vblank;
      EXPECT_EQ(w2c_env_scePadGetReqState(t.env(), port, 0), r.req_state);
      // Fills 33 bytes: a refused read must leave all of them alone, and an allowed one writes
      // exactly 32.
      fill(h, kReply, 0xEE, 33);
      EXPECT_EQ(w2c_env_scePadRead(t.env(), port, 0, kReply), r.read ? 32u : 0u);
      if (r.read)
        EXPECT_EQ(bytes(h, kReply, 32), reply_of(h->pads[port]));
      else
        EXPECT_EQ(bytes(h, kReply, 32), std::vector<uint8_t>(32, 0xEE));
      EXPECT_EQ(bytes(h, kReply + 32, 1)[0], 0xEE);
      // The align bytes are reused as motor data. Each call sets act_set, but that only affects
      // later align requests, not this window.
      EXPECT_EQ(w2c_env_scePadSetActDirect(t.env(), port, 0, kData), r.act);
    }
  }
}

// With no request window (end 0), the state is 0 and neither reads nor actuator commands are held
// back.
TEST(PadImports, NoRequestYet) {
  brc_test::test_host t;
  t.h.field = 1;
  t.h.vblank = 2;
  EXPECT_EQ(w2c_env_scePadGetReqState(t.env(), 0, 0), 0u);
  EXPECT_EQ(w2c_env_scePadRead(t.env(), 0, 0, kData), 32u);
  EXPECT_EQ(w2c_env_scePadSetActDirect(t.env(), 0, 0, kData + 0x40), 1u);
}

// Worked case: the command at vblank 200 sets act_set[0], so port 0's window ends at 206, while
// port 1 still gets 200 + 5.
TEST(PadImports, AlignAfterActuatorCommandInTheSameField) {
  brc_test::test_host t;
  core_host* h = &t.h;
  h->field = 5;
  h->vblank = 200;
  w2c_env_scePadSetActDirect(t.env(), 0, 0, kData + 0x40);
  w2c_env_scePadSetActAlign(t.env(), 0, 0, kData);
  w2c_env_scePadSetActAlign(t.env(), 1, 0, kData);
  EXPECT_EQ(window_start(h, 0), 200u);
  EXPECT_EQ(window_end(h, 0), 206u);
  EXPECT_EQ(window_end(h, 1), 205u);  // the command went to the other port
  // Clearing act_set by hand stands for the start of a new field here; the end is back to start
  // plus 5.
  h->act_set[0] = 0;                  // a new field
  h->vblank = 210;
  w2c_env_scePadSetActAlign(t.env(), 0, 0, kData);
  EXPECT_EQ(window_start(h, 0), 210u);
  EXPECT_EQ(window_end(h, 0), 215u);
}

// Port 3 masks to 1, so port 1's buffer and pad record are used, and port 0's stay untouched.
TEST(PadImports, PortIsTheLowBit) {
  brc_test::test_host t;
  core_host* h = &t.h;
  h->field = 1;
  h->vblank = 40;
  h->pads[1].buttons = 0x0041;
  const uint8_t motor[2] = {0x01, 0xC8};
  std::memcpy(ee_ptr(h, kData + 0x40, 2), motor, 2);
  w2c_env_scePadSetActAlign(t.env(), 3, 2, kData);
  EXPECT_EQ(window_end(h, 1), 45u);
  EXPECT_EQ(window_end(h, 0), 0u);
  EXPECT_EQ(w2c_env_scePadRead(t.env(), 3, 2, kReply), 32u);
  EXPECT_EQ(bytes(h, kReply, 32), reply_of(h->pads[1]));
  // Window {40, 45} at vblank 42 leaves 3, which refuses both the actuator command and the read.
  h->vblank = 42;  // three vblanks left: the command is refused, the bytes kept
  EXPECT_EQ(w2c_env_scePadSetActDirect(t.env(), 3, 2, kData + 0x40), 0u);
  EXPECT_EQ(h->act[1][0], 0x01);
  EXPECT_EQ(h->act[1][1], 0xC8);
  EXPECT_EQ(h->act_set[1], 1);
  EXPECT_EQ(h->act_set[0], 0);
  // Port 1 with slot 0 is the same buffer as port 3, so it is refused at the same vblank.
  EXPECT_EQ(w2c_env_scePadRead(t.env(), 1, 0, kReply), 0u);
  // The align data at kData was never written, so its six bytes log as zeros. pads[1] is not
  // analog, so the read line has no analog suffix.
  EXPECT_EQ(t.take_log(),
            "f000001 scePadSetActAlign(3, 2, 00 00 00 00 00 00) = 1\n"
            "f000001 scePadRead(3, 2) = 32 buttons=0x0041\n"
            "f000001 scePadSetActDirect(3, 2, 01 c8) = 0\n"
            "f000001 scePadRead(1, 0) = 0\n");
}

// Field 0 refuses the read whatever the window, and the reply buffer keeps its fill.
TEST(PadImports, NoReadBeforeTheFirstField) {
  brc_test::test_host t;
  t.h.vblank = 50;
  t.h.pads[0].buttons = 0x0800;
  fill(&t.h, kData, 0xEE, 32);
  EXPECT_EQ(w2c_env_scePadRead(t.env(), 0, 0, kData), 0u);
  EXPECT_EQ(bytes(&t.h, kData, 32), std::vector<uint8_t>(32, 0xEE));
  EXPECT_EQ(t.take_log(), "f000000 scePadRead(0, 0) = 0\n");
}

// One call with its guest set-up done beforehand, and what it answers and logs.
struct golden_row {
  // Runs one import and returns its result; the set-up it relies on is done before the table.
  std::function<uint32_t(w2c_env*)> call;
  uint32_t result;
  // Expected log text, without the field prefix.
  const char* line;
};

TEST(PadSifImports, LogLines) {
  brc_test::test_host t;
  core_host* h = &t.h;
  h->field = 7;
  h->vblank = 10;
  // pads[0] has analog 1, so its read line ends in analog; pads[1] has 0.
  h->pads[0] = {0x0840, {0x80, 0x80, 0x10, 0xF0}, 1, 0};
  h->pads[1] = {0x0001, {0x80, 0x80, 0x80, 0x80}, 0, 0};
  const uint8_t align[6] = {0x00, 0x01, 0xFF, 0xFE, 0x7F, 0x80};
  std::memcpy(ee_ptr(h, kData, 6), align, 6);
  const uint8_t motor[2] = {0x00, 0x40};
  std::memcpy(ee_ptr(h, kData + 0x10, 2), motor, 2);
  // Backslashes and quotes in these paths check that the log writes them as \x5c and \x22.
  put_str(h, kPath, "cdrom0:\\IOP\\A.IRX;1");
  put_str(h, kPath + 0x40, "cdrom0:\\IOP\\RP.IMG;1");
  put_str(h, kPath + 0x80, "host0:log \"1\".txt");

  // Rows run in order on one host at vblank 10. After the align row, the window is {10, 15}, and
  // the next scePadGetReqState still answers 0 because the start must be below the vblank. The
  // actuator command then has 5 vblanks left, so it is accepted.
  const golden_row rows[] = {
      {[](w2c_env* e) { return w2c_env_scePadInit(e, 0); }, 1, "scePadInit(0) = 1"},
      {[](w2c_env* e) { return w2c_env_scePadPortOpen(e, 0, 0, brc_sym_pad_read_buf); }, 1,
       "scePadPortOpen(0, 0, 0x00218380) = 1"},
      {[](w2c_env* e) { return w2c_env_scePadPortOpen(e, 1, 0, 0x70140000); }, 1, "scePadPortOpen(1, 0, core) = 1"},
      {[](w2c_env* e) { return w2c_env_scePadGetReqState(e, 0, 0); }, 0, "scePadGetReqState(0, 0) = 0"},
      {[](w2c_env* e) { return w2c_env_scePadRead(e, 0, 0, kReply); }, 32,
       "scePadRead(0, 0) = 32 buttons=0x0840 analog"},
      {[](w2c_env* e) { return w2c_env_scePadRead(e, 1, 0, kReply); }, 32, "scePadRead(1, 0) = 32 buttons=0x0001"},
      {[](w2c_env* e) { return w2c_env_scePadSetActAlign(e, 0, 0, kData); }, 1,
       "scePadSetActAlign(0, 0, 00 01 ff fe 7f 80) = 1"},
      {[](w2c_env* e) { return w2c_env_scePadGetReqState(e, 0, 0); }, 0, "scePadGetReqState(0, 0) = 0"},
      {[](w2c_env* e) { return w2c_env_scePadSetActDirect(e, 0, 0, kData + 0x10); }, 1,
       "scePadSetActDirect(0, 0, 00 40) = 1"},
      {[](w2c_env* e) { return w2c_env_sceSifInitRpc(e, 0); }, 0, "sceSifInitRpc(0)"},
      {[](w2c_env* e) { return w2c_env_sceSifRebootIop(e, kPath + 0x40); }, 1,
       "sceSifRebootIop(\"cdrom0:\\x5cIOP\\x5cRP.IMG;1\") = 1"},
      {[](w2c_env* e) { return w2c_env_sceSifRebootIop(e, 0); }, 1, "sceSifRebootIop(NULL) = 1"},
      {[](w2c_env* e) { return w2c_env_sceSifSyncIop(e); }, 1, "sceSifSyncIop() = 1"},
      {[](w2c_env* e) { return w2c_env_sceFsReset(e); }, 0, "sceFsReset() = 0"},
      {[](w2c_env* e) { return w2c_env_sceSifLoadModule(e, kPath, 0, 0); }, 1,
       "sceSifLoadModule(\"cdrom0:\\x5cIOP\\x5cA.IRX;1\", 0, 0x00000000) = 1"},
      {[](w2c_env* e) { return w2c_env_sceSifLoadModule(e, kPath, 12, kPath + 0x20); }, 2,
       "sceSifLoadModule(\"cdrom0:\\x5cIOP\\x5cA.IRX;1\", 12, 0x00100120) = 2"},
      {[](w2c_env* e) { return w2c_env_sceSifBindRpc(e, kClient, 0x80000F01, 0); }, 0,
       "sceSifBindRpc(0x00100500, 0x80000f01, 0) = 0"},
      {[](w2c_env* e) { return w2c_env_sceSifCallRpc(e, kClient, 1, 0, kSend, 16, kReceive, 64, 0, 0); }, 0,
       "sceSifCallRpc(0x00100500, 0x01, 0, 0x00100600, 16, 0x00100700, 64, 0x0, 0x0) = 0"},
      {[](w2c_env* e) {
         // A receive address of 0x70140000 is logged as core, as in the second port-open row.
         return w2c_env_sceSifCallRpc(e, kClient, 0x123, 1, 0, 0, 0x70140000, 0, 0x1A2B3C, 0xFFFFFFFF);
       },
       0, "sceSifCallRpc(0x00100500, 0x123, 1, 0x00000000, 0, core, 0, 0x1a2b3c, 0xffffffff) = 0"},
      {[](w2c_env* e) { return w2c_env_sceSifCheckStatRpc(e, kClient); }, 0, "sceSifCheckStatRpc(0x00100500) = 0"},
      {[](w2c_env* e) { return w2c_env_sceOpen(e, kPath + 0x80, 0x601, 0x1FF); }, 0xFFFFFFFF,
       "sceOpen(\"host0:log \\x221\\x22.txt\", 0x601) = -1"},
      {[](w2c_env* e) { return w2c_env_sceOpen(e, 0, 1, 0); }, 0xFFFFFFFF, "sceOpen(NULL, 0x1) = -1"},
      {[](w2c_env* e) { return w2c_env_sceWrite(e, 3, kData, 5); }, 0xFFFFFFFF, "sceWrite(3, 0x00100000, 5) = -1"},
      {[](w2c_env* e) { return w2c_env_sceWrite(e, 0xFFFFFFFF, 0, 0); }, 0xFFFFFFFF,
       "sceWrite(-1, 0x00000000, 0) = -1"},
      {[](w2c_env* e) { return w2c_env_sceClose(e, 4); }, 0xFFFFFFFF, "sceClose(4) = -1"},
      {[](w2c_env* e) { return w2c_env_sceClose(e, 0xFFFFFFFE); }, 0xFFFFFFFF, "sceClose(-2) = -1"},
  };
  // take_log drains the log, so each row must produce exactly its own line, prefixed with field 7
  // as f000007.
  for (const golden_row& r : rows) {
    EXPECT_EQ(r.call(t.env()), r.result) << r.line;
    EXPECT_EQ(t.take_log(), std::string("f000007 ") + r.line + "\n");
  }
}

// A fresh host hands out module ids from 1, and next_module ends one past the last id.
TEST(SifImports, LoadModuleCounts) {
  brc_test::test_host t;
  put_str(&t.h, kPath, "a");
  for (uint32_t id : {1u, 2u, 3u}) EXPECT_EQ(w2c_env_sceSifLoadModule(t.env(), kPath, 0, 0), id);
  EXPECT_EQ(t.h.next_module, 4u);
  EXPECT_EQ(t.take_log(),
            "f000000 sceSifLoadModule(\"a\", 0, 0x00000000) = 1\n"
            "f000000 sceSifLoadModule(\"a\", 0, 0x00000000) = 2\n"
            "f000000 sceSifLoadModule(\"a\", 0, 0x00000000) = 3\n");
}

TEST(SifImports, BindRpcMarksTheClientBound) {
  brc_test::test_host t;
  fill(&t.h, kClient, 0xCC, 48);
  EXPECT_EQ(w2c_env_sceSifBindRpc(t.env(), kClient, 0x80000F01, 0), 0u);
  // Only the word at offset 36 is written; the words at 32 and 40 keep the 0xCC fill.
  EXPECT_EQ(ee_r32(&t.h, kClient + 36), 0x1F000u);
  EXPECT_EQ(ee_r32(&t.h, kClient + 32), 0xCCCCCCCCu);
  EXPECT_EQ(ee_r32(&t.h, kClient + 40), 0xCCCCCCCCu);
}

// What the sound driver's RPC callback saw, including the receive buffer at the time of the call.
struct rpc_seen {
  // Needed so the callback can read the receive buffer at the moment it runs.
  core_host* host = nullptr;
  int calls = 0;
  uint32_t field = 0, fn = 0, size = 0;
  bool had_data = false;
  std::vector<uint8_t> send, receive_then;
};

// Signature of rpc_cb; user is the host's snd_user.
void record_rpc(void* user, uint32_t field, uint32_t fn, const uint8_t* send, uint32_t size) {
  auto* s = static_cast<rpc_seen*>(user);
  ++s->calls;
  s->field = field;
  s->fn = fn;
  s->size = size;
  s->had_data = send != nullptr;
  // With no send pointer, the copy is empty rather than read from null.
  s->send.assign(send, send + (send ? size : 0));
  // Takes a snapshot of the receive buffer during the call. Comparing it with the bytes afterwards
  // shows the reply is cleared only after the callback returns.
  s->receive_then = bytes(s->host, kReceive, 8);
}

TEST(SifImports, CallRpcHandsOverTheSendDataThenClearsTheReply) {
  brc_test::test_host t;
  core_host* h = &t.h;
  h->field = 9;
  rpc_seen seen;
  seen.host = h;
  h->rpc_cb = record_rpc;
  h->snd_user = &seen;
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  std::memcpy(ee_ptr(h, kSend, 5), data.data(), 5);

  fill(h, kReceive, 0xAA, 16);
  // Receive size 8 clears exactly 8 bytes; the next 8 keep 0xAA.
  EXPECT_EQ(w2c_env_sceSifCallRpc(t.env(), kClient, 0x12, 0, kSend, 5, kReceive, 8, 0, 0), 0u);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.field, 9u);
  EXPECT_EQ(seen.fn, 0x12u);
  EXPECT_EQ(seen.size, 5u);
  EXPECT_TRUE(seen.had_data);
  EXPECT_EQ(seen.send, data);
  EXPECT_EQ(seen.receive_then, std::vector<uint8_t>(8, 0xAA));
  EXPECT_EQ(bytes(h, kReceive, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(bytes(h, kReceive + 8, 8), std::vector<uint8_t>(8, 0xAA));

  // No send data: no pointer, even with an address. No receive size: the buffer stays.
  fill(h, kReceive, 0xAA, 16);
  EXPECT_EQ(w2c_env_sceSifCallRpc(t.env(), kClient, 0x13, 0, kSend, 0, kReceive, 0, 0, 0), 0u);
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(seen.fn, 0x13u);
  EXPECT_FALSE(seen.had_data);
  EXPECT_EQ(seen.size, 0u);
  EXPECT_EQ(bytes(h, kReceive, 16), std::vector<uint8_t>(16, 0xAA));

  // Without a sound driver the reply is still cleared.
  h->rpc_cb = nullptr;
  // Receive size 4 clears only the first four bytes, and the callback count stays at 2.
  EXPECT_EQ(w2c_env_sceSifCallRpc(t.env(), kClient, 0x14, 0, kSend, 5, kReceive, 4, 0, 0), 0u);
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(bytes(h, kReceive, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA}));
}

// A lockstep trace stand-in that records every call it is handed and answers with kTraceAnswer.
struct traced_call {
  core_host* host;
  uint32_t id, result;
  std::vector<uint32_t> args;
};
// Collects what fake_trace is handed; each row clears it before its call.
std::vector<traced_call> g_traced;
constexpr uint32_t kTraceAnswer = 0x5EED0001;

// Answers every traced import with kTraceAnswer, so a result equal to it proves the import
// returned the trace's answer instead of its own.
uint32_t fake_trace(core_host* host, uint32_t id, uint32_t result, const uint32_t* args, uint32_t count) {
  g_traced.push_back({host, id, result, std::vector<uint32_t>(args, args + count)});
  return kTraceAnswer;
}

struct trace_row {
  // One-based index into brc_imports.
  uint32_t id;
  std::function<uint32_t(w2c_env*)> call;
  std::vector<uint32_t> args;
  // What the host would return by itself, which the trace must receive as result.
  uint32_t host_result;
};

TEST(PadSifImports, EveryCallGoesToTheTrace) {
  brc_test::test_host t;
  core_host* h = &t.h;
  h->field = 4;
  h->vblank = 10;
  h->next_module = 9;
  int dummy = 0;
  // The pointer is only set, never read by fake_trace, and turns tracing on for these calls.
  h->trace = reinterpret_cast<lockstep_trace*>(&dummy);
  h->trace_answer = fake_trace;
  // A request in flight: the state is 2, a read and an actuator command are allowed.
  ee_w32(h, PadDmaBuffer::window_start.in(pad_buffer(0)), 8);
  ee_w32(h, PadDmaBuffer::window_end.in(pad_buffer(0)), 20);
  put_str(h, kPath, "p");

  // The actuator command row runs before the align row, so it still sees the {8, 20} window. The
  // load-module row answers 9 because next_module was preset.
  const trace_row rows[] = {
      {2, [](w2c_env* e) { return w2c_env_scePadRead(e, 0, 1, kData); }, {0, 1, kData}, 32},
      {3, [](w2c_env* e) { return w2c_env_scePadGetReqState(e, 0, 1); }, {0, 1}, 2},
      {4, [](w2c_env* e) { return w2c_env_sceSifCheckStatRpc(e, kClient); }, {kClient}, 0},
      {5,
       [](w2c_env* e) { return w2c_env_sceSifCallRpc(e, kClient, 2, 3, kSend, 4, kReceive, 5, 6, 7); },
       {kClient, 2, 3, kSend, 4, kReceive, 5, 6, 7},
       0},
      {44, [](w2c_env* e) { return w2c_env_scePadInit(e, 6); }, {6}, 1},
      {45, [](w2c_env* e) { return w2c_env_scePadPortOpen(e, 1, 2, kData); }, {1, 2, kData}, 1},
      {47, [](w2c_env* e) { return w2c_env_scePadSetActDirect(e, 0, 1, kData); }, {0, 1, kData}, 1},
      {46, [](w2c_env* e) { return w2c_env_scePadSetActAlign(e, 0, 1, kData); }, {0, 1, kData}, 1},
      {48, [](w2c_env* e) { return w2c_env_sceSifInitRpc(e, 8); }, {8}, 0},
      {49, [](w2c_env* e) { return w2c_env_sceSifRebootIop(e, kPath); }, {kPath}, 1},
      {50, [](w2c_env* e) { return w2c_env_sceSifSyncIop(e); }, {}, 1},
      {51, [](w2c_env* e) { return w2c_env_sceFsReset(e); }, {}, 0},
      {52, [](w2c_env* e) { return w2c_env_sceSifLoadModule(e, kPath, 3, kData); }, {kPath, 3, kData}, 9},
      {53, [](w2c_env* e) { return w2c_env_sceSifBindRpc(e, kClient, 0xA, 0xB); }, {kClient, 0xA, 0xB}, 0},
      {54, [](w2c_env* e) { return w2c_env_sceOpen(e, kPath, 0xC, 0xD); }, {kPath, 0xC, 0xD}, 0xFFFFFFFF},
      {55, [](w2c_env* e) { return w2c_env_sceWrite(e, 0xE, kData, 0xF); }, {0xE, kData, 0xF}, 0xFFFFFFFF},
      {56, [](w2c_env* e) { return w2c_env_sceClose(e, 0x10); }, {0x10}, 0xFFFFFFFF},
  };
  std::set<uint32_t> ids;
  for (const trace_row& r : rows) {
    SCOPED_TRACE(brc_imports[r.id - 1].name);
    g_traced.clear();
    EXPECT_EQ(r.call(t.env()), kTraceAnswer);
    ASSERT_EQ(g_traced.size(), 1u);
    EXPECT_EQ(g_traced[0].host, h);
    EXPECT_EQ(g_traced[0].id, r.id);
    EXPECT_EQ(g_traced[0].result, r.host_result);
    EXPECT_EQ(g_traced[0].args, r.args);
    // Checks the argument count against the import table entry for this id.
    EXPECT_EQ(g_traced[0].args.size(), brc_imports[r.id - 1].args);
    ids.insert(r.id);
  }
  // Seventeen rows with seventeen distinct ids: no import is listed twice.
  EXPECT_EQ(ids, (std::set<uint32_t>{2, 3, 4, 5, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56}));

  // The answer function alone, without a trace, is not consulted.
  h->trace = nullptr;
  g_traced.clear();
  EXPECT_EQ(w2c_env_scePadInit(t.env(), 0), 1u);
  EXPECT_EQ(w2c_env_sceClose(t.env(), 1), 0xFFFFFFFFu);
  EXPECT_TRUE(g_traced.empty());
}

}  // namespace imports_pad_test

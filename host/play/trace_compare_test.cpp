// The comparison, recorded from one run of the test module and compared on a second: the recording
// side is a trace_answer of the test's own that keeps each call (answering some differently, as a
// console would) and hashes the pages at each field's end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/runtime/imports.h"
#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"
#include "host/play/trace.h"
#include "testing/booted_host.h"
#include "testing/core_module/test_module.h"
#include "testing/trace_file.h"
#include "testing/trace_recorder.h"

namespace trace_compare_test {

using brc_test::trace_file;
using brc_test::trace_file_call;
using brc_test::trace_file_field;

// TM_CALLS reads a count word at kList, then the rows. kResults is where the shared call list has
// the module store results.
constexpr uint32_t kList = 0x300000;  // where the tests put TM_CALLS's rows
constexpr uint32_t kResults = 0x301000;

void put_calls(core_host& h, const std::vector<tm_call>& calls) {
  ee_w32(&h, kList, uint32_t(calls.size()));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const tm_call& c = calls[i];
    // Row i starts at kList + 4 + i × TM_CALL_WORDS × 4. Its words are taken from tm_call's
    // consecutive words, starting at id.
    const uint32_t row = kList + 4 + uint32_t(i) * TM_CALL_WORDS * 4;
    for (uint32_t w = 0; w < TM_CALL_WORDS; ++w) ee_w32(&h, row + 4 * w, (&c.id)[w]);
  }
}

// One field's work: a command, and the call list when it makes calls.
struct step {
  // A default step keeps TM_COUNT as its command and has no list.
  uint32_t cmd = TM_COUNT, arg = 0, arg2 = 0;
  std::vector<tm_call> calls;
  step() = default;
  step(uint32_t c, uint32_t a = 0, uint32_t a2 = 0, std::vector<tm_call> list = {})
      : cmd(c), arg(a), arg2(a2), calls(std::move(list)) {}
};

// TM_CALLS is given the list's address, after put_calls has placed the list there. Every other
// command gets its two arguments directly.
void apply(brc_test::booted_host& b, const step& s) {
  if (s.cmd == TM_CALLS) {
    put_calls(b.h, s.calls);
    b.command(TM_CALLS, kList);
  } else {
    b.command(s.cmd, s.arg, s.arg2);
  }
}

using recorder = brc_test::trace_recorder;

class TraceCompare : public ::testing::Test {
 protected:
  brc_test::temp_dir tmp;
  char msg[512] = "";
  lockstep_trace* t = nullptr;
  std::unique_ptr<brc_test::booted_host> port;

  // Tests that attach more than once free t and null it first, because attach overwrites it.
  void TearDown() override { trace_free(t); }

  // Records the steps on a booted host; `setup` shapes the recording first.
  trace_file record(const std::vector<step>& steps, const std::function<void(recorder&)>& setup = {}) {
    // Each recording runs on its own booted host. end_field closes each field after the module has
    // run it.
    brc_test::booted_host b;
    recorder r(&b.h);
    if (setup) setup(r);
    for (const step& s : steps) {
      apply(b, s);
      EXPECT_EQ(b.field(), 0) << b.msg;
      r.end_field();
    }
    return r.file;
  }

  // Opens the file and attaches it to a fresh booted host.
  void attach(const trace_file& f) {
    // The file goes through trace_open, so every test also exercises reading the format. The port
    // is a fresh booted host.
    const std::string path = (tmp.path() / "t.brct").string();
    brc_test::write_bytes(path, f.bytes());
    t = trace_open(path.c_str(), msg, sizeof msg);
    ASSERT_NE(t, nullptr) << msg;
    port = std::make_unique<brc_test::booted_host>();
    trace_begin(t, &port->h);
  }

  // Runs field n of the trace with the step: trace_field_end's result.
  int run(uint32_t n, const step& s) {
    // The step is staged, then trace_field_begin decodes the record before the field runs. The
    // port's calls are matched against that record from its first call on.
    apply(*port, s);
    trace_field_begin(t, n);
    EXPECT_EQ(port->field(), 0) << port->msg;
    return trace_field_end(t);
  }

  std::vector<int> run_all(const std::vector<step>& steps) {
    std::vector<int> out;
    for (uint32_t n = 0; n < steps.size(); ++n) out.push_back(run(n, steps[n]));
    return out;
  }

  std::string report(const char* dump = nullptr, const char* syms = nullptr, const char* mem = nullptr) {
    char* buf = nullptr;
    std::size_t size = 0;
    // open_memstream collects the report as text for exact comparison.
    FILE* out = open_memstream(&buf, &size);
    trace_report(t, out, dump, syms, mem);
    std::fclose(out);
    std::string text(buf, size);
    std::free(buf);
    return text;
  }
};

// Three equal sceCdGetError calls store their results at kResults, +4 and +8. scePadRead passes
// 0x302000. The recording keeps the three as one entry with a repeat of 3.
const std::vector<tm_call> kCalls = {
    {IMPORT_sceCdGetError, 0, 0, 0, kResults},
    {IMPORT_sceCdGetError, 0, 0, 0, kResults + 4},
    {IMPORT_sceCdGetError, 0, 0, 0, kResults + 8},
    {IMPORT_scePadRead, 0, 0, 0x302000, kResults + 12},
};

TEST_F(TraceCompare, EqualRunsAgreeEveryField) {
  const std::vector<step> steps = {
      {TM_FILL, 5000, 16}, {TM_CALLS, 0, 0, kCalls}, {TM_STORE32, 0x70000100, 9}, {TM_FILL, 100, 3}, {}};
  const trace_file f = record(steps);
  attach(f);
  for (uint32_t n = 0; n < steps.size(); ++n) {
    ASSERT_EQ(run(n, steps[n]), 0) << "field " << n << ": " << t->divergence;
    // The comparison's State Hash must equal the one the Core forms itself for regions 1 and 2.
    const uint32_t ids[] = {1, 2};
    EXPECT_EQ(t->port_state, core_hash_regions(&port->h, ids, 2));
  }
}

// The console answers sceCdGetError with 40 and writes its own pad bytes: the port agrees only by
// taking both from the recording, the three equal calls recorded once with a repeat of 3.
TEST_F(TraceCompare, AnswersAndOutputsComeFromTheRecording) {
  const std::vector<step> steps = {{TM_CALLS, 0, 0, kCalls}, {TM_CALLS, 0, 0, kCalls}};
  // scePadRead's output 0 goes to its argument 2, which is 0x302000. The bytes 1–8 the console
  // writes there are read back as the word 0x08070605 at 0x302004, in little-endian order.
  const trace_file f = record(steps, [](recorder& r) {
    r.answer = [](uint32_t id, uint32_t own) { return id == IMPORT_sceCdGetError ? 40u : own; };
    r.file.rules = {{IMPORT_scePadRead, {{2, 0}}}};
    r.output_lengths[IMPORT_scePadRead] = {8};
    r.console_writes[IMPORT_scePadRead] = {1, 2, 3, 4, 5, 6, 7, 8};
  });
  ASSERT_EQ(f.fields[0].calls.size(), 2u);
  EXPECT_EQ(f.fields[0].calls[0].repeat, 3u);
  attach(f);
  EXPECT_EQ(run_all(steps), (std::vector<int>{0, 0})) << t->divergence;
  // The third of the repeated calls also received the console's 40, not the port's own result.
  EXPECT_EQ(ee_r32(&port->h, kResults + 8), 40u);
  EXPECT_EQ(ee_r32(&port->h, 0x302004), 0x08070605u);
}

TEST_F(TraceCompare, CallDivergences) {
  const trace_file f = record({{TM_CALLS, 0, 0, kCalls}});
  // The port makes one call fewer, one call more, or a different first call. The call numbers
  // count the port's calls, so a port that stops after 3 calls reports "call 4".
  std::vector<tm_call> fewer(kCalls.begin(), kCalls.end() - 1), more = kCalls, other = kCalls;
  more.push_back({IMPORT_sceGsSyncV, 0, 0, 0, 0});
  other[0].id = IMPORT_FlushCache;
  const struct {
    const char* name;
    std::vector<tm_call> calls;
    std::string text;
  } rows[] = {
      {"one fewer", fewer, "call 4: the PS2 called scePadRead; the port made no more calls in this field"},
      {"one more", more, "call 5: the port called sceGsSyncV; the PS2 made no more calls in this field"},
      {"another id", other, "call 1: the port called FlushCache, where the PS2 called sceCdGetError"},
  };
  for (const auto& r : rows) {
    attach(f);
    EXPECT_NE(run(0, {TM_CALLS, 0, 0, r.calls}), 0) << r.name;
    EXPECT_EQ(std::string(t->divergence), r.text) << r.name;
    EXPECT_EQ(t->state, 1);
    // A call divergence cannot be resumed, even when the hashes are never reached.
    EXPECT_EQ(trace_resume(t), -1);
    trace_free(t);
    t = nullptr;
  }
}

// Outputs addressed through an earlier call's arguments, from an earlier field; and the two ways an
// output has no place: its earlier call not made yet, an address outside the Core's memory.
TEST_F(TraceCompare, OutputsThroughEarlierCalls) {
  // The file is built by hand: FlushCache in field 0, then sceCdGetError, whose two output bytes
  // go to FlushCache's argument 0.
  trace_file f;
  f.rules = {{IMPORT_sceCdGetError, {{0, IMPORT_FlushCache}}}};
  trace_file_field flush, get;
  flush.calls = {{IMPORT_FlushCache, 1, 0, {}}};
  get.calls = {{IMPORT_sceCdGetError, 1, 5, {{0xAA, 0xBB}}}};
  f.fields = {flush, get};
  attach(f);
  trace_keep_going(t);  // the hashes are made up: only the calls are compared
  run(0, {TM_CALLS, 0, 0, {{IMPORT_FlushCache, 0x303000, 0, 0, 0}}});
  ASSERT_EQ(trace_resume(t), 0);
  run(1, {TM_CALLS, 0, 0, {{IMPORT_sceCdGetError, 0, 0, 0, kResults}}});
  // State 2 means the hash check was reached, which happens only after every call matched.
  EXPECT_EQ(t->state, 2);  // the calls agreed
  EXPECT_EQ(ee_r16(&port->h, 0x303000), 0xBBAAu);
  EXPECT_EQ(ee_r32(&port->h, kResults), 5u);
  trace_free(t);
  t = nullptr;

  // Without the FlushCache field, no earlier call exists to address the output.
  f.fields = {get};
  attach(f);
  run(0, {TM_CALLS, 0, 0, {{IMPORT_sceCdGetError, 0, 0, 0, 0}}});
  EXPECT_EQ(std::string(t->divergence), "call 1: sceCdGetError's output refers to FlushCache, not called yet");
  trace_free(t);
  t = nullptr;

  f.fields = {flush, get};
  attach(f);
  trace_keep_going(t);
  // A two-byte output at 0x01FFFFFF runs past RAM's end, so it is refused and the byte stays as it
  // was.
  run(0, {TM_CALLS, 0, 0, {{IMPORT_FlushCache, 0x1FFFFFF, 0, 0, 0}}});
  ASSERT_EQ(trace_resume(t), 0);
  const uint8_t before = ee_r8(&port->h, 0x1FFFFFF);
  run(1, {TM_CALLS, 0, 0, {{IMPORT_sceCdGetError, 0, 0, 0, 0}}});
  EXPECT_EQ(std::string(t->divergence), "call 1: sceCdGetError's output to 0x01ffffff is outside the Core's memory");
  EXPECT_EQ(ee_r8(&port->h, 0x1FFFFFF), before);
}

// The test module's command words differ between the runs below, so their recordings mask them.
const std::pair<uint32_t, uint32_t> kCommandWords = {TM_COMMAND, 12};

// The recording stored 1 at the address; the port stores 2.
TEST_F(TraceCompare, MasksHideDifferences) {
  const struct {
    const char* name;
    uint32_t addr;
    std::vector<std::pair<uint32_t, uint32_t>> header;
    std::vector<brc_test::trace_file_group> groups;
    int result;
  } rows[] = {
      {"unmasked", 0x300800, {kCommandWords}, {}, 1},
      {"header mask", 0x300800, {kCommandWords, {0x300800, 4}}, {}, 0},
      {"field mask", 0x70000800, {kCommandWords}, {{0x70000700, 4, 0x100, 2}}, 0},
      {"no wrap past 2^32", 0x800, {kCommandWords, {0xFFFFF000, 0x2000}}, {}, 1},
      {"65,536 ranges over all memory", 0x1234, {kCommandWords}, {{0, 512, 512, 65536}}, 0},
  };
  for (const auto& r : rows) {
    // Each row records one store of 1 and has the port store 2. The command words are masked in
    // every row. The last row's group of exactly 65,536 ranges of 512 bytes covers all 32 MiB of
    // RAM.
    const trace_file f = record({{TM_STORE32, r.addr, 1}}, [&](recorder& rec) {
      rec.file.masks = r.header;
      rec.cur.groups = r.groups;  // the one field's
    });
    attach(f);
    EXPECT_EQ(run(0, {TM_STORE32, r.addr, 2}), r.result) << r.name << ": " << t->divergence;
    trace_free(t);
    t = nullptr;
  }
}

TEST_F(TraceCompare, KeepGoingReportAndSurvey) {
  // The console stores 7 in field 1 while the port stores 0x55. Field 2 stores 3 on both sides, so
  // the page agrees again.
  const std::vector<step> steps = {{TM_STORE32, 0x300010, 1}, {TM_STORE32, 0x300010, 7}, {TM_STORE32, 0x300010, 3}};
  attach(record(steps, [](recorder& r) { r.file.masks = {kCommandWords}; }));
  trace_keep_going(t);
  EXPECT_EQ(run(0, steps[0]), 0);
  ASSERT_NE(run(1, {TM_STORE32, 0x300010, 0x55}), 0);
  EXPECT_EQ(std::string(t->divergence).substr(0, 11), "State Hash ");
  EXPECT_NE(std::string(t->divergence).find("(ram)"), std::string::npos) << t->divergence;

  const std::string mem = (tmp.path() / "ps2.bin").string();
  std::vector<uint8_t> ps2(uint64_t(TRACE_PAGES) * 4096);
  std::memcpy(ps2.data(), ee_rptr(&port->h, 0, 0x2000000), 0x2000000);
  // The console memory file copies the port's RAM, with 7 at 0x300010 and 0xEE at 0x300020. The
  // report therefore shows two one-byte runs on page 0x300000.
  le_put_u32(ps2.data() + 0x300010, 7);
  ps2[0x300020] = 0xEE;
  brc_test::write_bytes(mem, ps2);
  const std::string syms = (tmp.path() / "syms.txt").string();
  const std::string list = "work 00300000 D 0\n";
  brc_test::write_bytes(syms, std::vector<uint8_t>(list.begin(), list.end()));
  const std::string text = report(tmp.path().c_str(), syms.c_str(), mem.c_str());
  char page_line[160];
  std::snprintf(page_line, sizeof page_line, "  ram 00300000  work+0x0  port %08x  PS2 %08x\n",
                uint32_t(t->port_pages[0x300]), t->ps2_pages[0x300]);
  EXPECT_EQ(text, "field 1: " + std::string(t->divergence) + "\n  1 pages differ:\n" + page_line +
                      "      00300010 +1  work+0x10  port 55  PS2 07\n"
                      "      00300020 +1  work+0x20  port 00  PS2 ee\n");
  // The dump holds the port's masked copy of the page, named by field and page address.
  const std::vector<uint8_t> dump = brc_test::read_bytes((tmp.path() / "f1-00300000.bin").string());
  ASSERT_EQ(dump.size(), 4096u);
  EXPECT_EQ(dump[0x10], 0x55);

  // After resuming, field 2 agrees, and the survey counts one mismatched field out of three.
  EXPECT_EQ(trace_resume(t), 0);
  EXPECT_EQ(run(2, steps[2]), 0) << t->divergence;
  char* buf = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&buf, &size);
  trace_survey(t, out, syms.c_str());
  std::fclose(out);
  EXPECT_EQ(std::string(buf, size),
            "survey: 1 of 3 fields mismatched; 1 pages differed at some field:\n"
            "  00300000  work+0x0                                  fields 1-1, 1 times\n");
  std::free(buf);
}

TEST_F(TraceCompare, CallReportMarksThePosition) {
  attach(record({{TM_CALLS, 0, 0, kCalls}}));
  // The three sceCdGetError calls consume the first recorded entry. The fourth call meets the
  // scePadRead entry, so the marker sits at entry 2 while the message says call 4.
  run(0, {TM_CALLS, 0, 0, {kCalls[0], kCalls[1], kCalls[2], {IMPORT_sceGsSyncV, 0, 0, 0, 0}}});
  EXPECT_EQ(report(),
            "field 0: call 4: the port called sceGsSyncV, where the PS2 called scePadRead\n"
            "  the PS2's calls in field 0:\n"
            "      1 sceCdGetError = 0 x3\n"
            "    > 2 scePadRead = " +
                std::to_string(int32_t(t->calls[1].result)) + "\n");
}

}  // namespace trace_compare_test

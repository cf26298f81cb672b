/*
 * Tests for the trace reader. Each test builds a trace with trace_file, writes its bytes into the
 * fixture's temporary directory and opens it with trace_open. It then checks what the reader
 * decodes, or the exact message it refuses with. trace_field_calls fills the lockstep_trace's
 * per-field state (field number, masks, hashes, page table) from the record it is asked for, so
 * the page tests call it in record order and see pages carry over. Further tests cover zstd input
 * against plain input, the cap set by trace_set_max_bytes, and loading a symbol map and naming
 * addresses with it.
 */
#include "host/play/trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testing/disc_kit.h"
#include "testing/trace_file.h"

namespace trace_test {

using brc_test::trace_file;
using brc_test::trace_file_call;
using brc_test::trace_file_field;

// Each test gets its own temporary directory; msg receives trace_open's refusal text, and its size
// is passed along with it.
class TraceRead : public ::testing::Test {
 protected:
  brc_test::temp_dir tmp;
  char msg[512] = "";

  // The default name means repeated writes reuse one path, so each write replaces the file written
  // before it.
  std::string write(const std::vector<uint8_t>& bytes, const char* name = "t.brct") {
    const std::string path = tmp.path().string() + "/" + name;
    brc_test::write_bytes(path, bytes);
    return path;
  }
  // A null return leaves the reason in msg, which the tests stream out when an assertion fails.
  lockstep_trace* open(const std::vector<uint8_t>& bytes) { return trace_open(write(bytes).c_str(), msg, sizeof msg); }
  // The message trace_open gives for the bytes, the path replaced by "T".
  std::string refusal(const std::vector<uint8_t>& bytes) {
    const std::string path = write(bytes);
    // The trace is freed at once because only whether it opened matters here, and for refusals
    // that free receives null.
    lockstep_trace* t = trace_open(path.c_str(), msg, sizeof msg);
    trace_free(t);
    if (t) return "opened";
    std::string m = msg;
    // Every occurrence of the temporary path is replaced, so expected messages do not depend on
    // the directory: "/tmp/x/t.brct: damaged header" becomes "T: damaged header".
    for (std::size_t at; (at = m.find(path)) != std::string::npos;) m.replace(at, path.size(), "T");
    return m;
  }
};

// Two fields: field 7 carries calls, three mask groups and three pages, and field 8 lists one page
// only, so reading 8 after 7 shows which pages carry over.
trace_file sample() {
  trace_file f;
  f.masks = {{0x1000, 16}, {0x70000010, 4}};
  f.rules = {{2, {{2, 0}}}, {5, {{0, 0}, {1, 2}}}};
  f.note = "made by a test";
  trace_file_field a;
  a.number = 7;
  a.vblanks = 2;
  a.calls = {{1, 1, 0xFFFFFFFF, {}}, {2, 3, 1, {{1, 2, 3}}}};
  // The last two groups have counts 0 and 65537; HeaderRulesAndRecordsDecode expects neither to
  // add a range.
  a.groups = {{0x2000, 8, 16, 3}, {0, 4, 4, 0}, {0, 4, 4, 65537}};
  a.state_hash = 0x1111;
  a.ram_hash = 0x2222;
  a.spr_hash = 0x3333;
  a.pages = {{0, 0xA}, {1, 0xB}, {8192, 0xC}};
  trace_file_field b;
  b.number = 8;
  b.pages = {{1, 0xD}};
  f.fields = {a, b};
  return f;
}

// With both texts cleared and no fields, the trace still opens, holds zero fields and reports
// format 1.
TEST_F(TraceRead, EmptyTraceHasNoFields) {
  trace_file f;
  f.text1.clear();
  f.text2.clear();
  lockstep_trace* t = open(f.bytes());
  ASSERT_NE(t, nullptr) << msg;
  EXPECT_EQ(trace_fields(t), 0u);
  EXPECT_EQ(trace_header(t).format, 1u);
  trace_free(t);
}

// Header values set away from their defaults must come back unchanged, and rules are indexed by
// their id, so rules[5] is the second rule listed.
TEST_F(TraceRead, HeaderRulesAndRecordsDecode) {
  trace_file f = sample();
  f.release = 2;
  f.boot_sha256[0] = 0xAB;
  f.recorder_value = 0x123456789ull;
  lockstep_trace* t = open(f.bytes());
  ASSERT_NE(t, nullptr) << msg;
  const lockstep_trace_header& h = trace_header(t);
  EXPECT_EQ(h.release, 2u);
  EXPECT_EQ(h.boot_sha256[0], 0xAB);
  EXPECT_EQ(h.recorder_value, 0x123456789ull);
  EXPECT_STREQ(h.text1, "recorder");
  EXPECT_EQ(t->note, "made by a test");
  ASSERT_EQ(t->header_masks.size(), 2u);
  EXPECT_EQ(t->header_masks[1].addr, 0x70000010u);
  EXPECT_EQ(t->rules[5].count, 2);
  EXPECT_EQ(t->rules[5].arg[1], 1);
  EXPECT_EQ(t->rules[5].earlier[1], 2);
  ASSERT_EQ(trace_fields(t), 2u);

  // There is room for four calls, and the return is the number the field holds, 2 here.
  trace_call calls[4];
  ASSERT_EQ(trace_field_calls(t, 0, calls, 4), 2u);
  EXPECT_EQ(t->field_number, 7u);
  EXPECT_EQ(calls[0].result, 0xFFFFFFFFu);
  EXPECT_EQ(calls[1].repeat, 3u);
  EXPECT_EQ(calls[1].outputs, 1);
  // output_pos is an offset into the trace's shared data buffer, not into the call.
  EXPECT_EQ(t->data[calls[1].output_pos], 3);
  EXPECT_EQ(trace_field_vblanks(t, 0), 2u);
  // A field index past the end gives 0 vblanks rather than failing.
  EXPECT_EQ(trace_field_vblanks(t, 2), 0u);
  // Only the first group adds ranges: counts 0 and 65,537 add none.
  ASSERT_EQ(t->masks.size(), 3u);
  // The field's ranges follow the two header masks, so the one range the first group adds sits at
  // index 2.
  EXPECT_EQ(t->masks[2].addr, 0x2020u);
  EXPECT_EQ(t->masks[2].length, 8u);
  EXPECT_EQ(t->state_hash, 0x1111u);
  EXPECT_EQ(t->spr_hash, 0x3333u);
  // Gaps 0, 0 name pages 0 and 1; 8190 after page 1 names the first scratchpad page.
  EXPECT_EQ(t->ps2_pages[0], 0xAu);
  EXPECT_EQ(t->ps2_pages[1], 0xBu);
  EXPECT_EQ(t->ps2_pages[8192], 0xCu);
  // The next record overwrites only the pages it lists.
  trace_field_calls(t, 1, calls, 0);
  EXPECT_EQ(t->ps2_pages[0], 0xAu);
  EXPECT_EQ(t->ps2_pages[1], 0xDu);
  trace_free(t);
}

// A gap counts from the page before it, minus one: 8192 - 0 - 1 = 8191 here, while 8192 - 1 - 1 =
// 8190 reaches the same page in the sample.
TEST_F(TraceRead, GapAfterFirstPageReachesScratchpad) {
  trace_file f;
  trace_file_field a;
  a.pages = {{0, 1}, {8192, 2}};  // the second entry's gap is 8191
  f.fields = {a};
  lockstep_trace* t = open(f.bytes());
  ASSERT_NE(t, nullptr) << msg;
  trace_call none[1];
  // With zero room for calls, the call only loads the field's state.
  trace_field_calls(t, 0, none, 0);
  EXPECT_EQ(t->ps2_pages[8192], 2u);
  trace_free(t);
}

TEST_F(TraceRead, CompressedAndPlainGiveEqualRecords) {
  // Larger than the decoder's first buffer, so that it grows towards the size the frame claims.
  trace_file large = sample();
  // The note is 64 MiB plus 12345 bytes.
  large.note = std::string((uint64_t(64) << 20) + 12345, 'n');
  // The small sample and the large one go through the same checks, and SCOPED_TRACE tells them
  // apart by note size.
  for (const trace_file& f : {sample(), large}) {
    SCOPED_TRACE(f.note.size());
    const std::string plain = write(f.bytes());
    const std::string packed = tmp.path().string() + "/t.brct.zst";
    const std::string unsized = tmp.path().string() + "/u.brct.zst";
    // This packed copy is checked alongside the piped one below, whose frame gives no content
    // size, so both decoder paths are exercised.
    ASSERT_TRUE(brc_test::compress(plain, packed));
    // Piped through, the frame carries no content size: the decoder's buffer grows instead.
    ASSERT_EQ(std::system(("zstd -q -c < '" + plain + "' > '" + unsized + "'").c_str()), 0);
    for (const std::string& path : {packed, unsized}) {
      // The plain file is reopened for each packed path, so each comparison starts from freshly
      // read state.
      lockstep_trace* a = trace_open(plain.c_str(), msg, sizeof msg);
      lockstep_trace* b = trace_open(path.c_str(), msg, sizeof msg);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr) << msg;
      // Equal data and record lists mean the reader's output does not depend on whether the file
      // was compressed.
      EXPECT_EQ(a->data, b->data);
      EXPECT_EQ(a->records, b->records);
      trace_free(a);
      trace_free(b);
    }
  }
}

// Each row damages the sample in one way and pins the whole refusal message. The last check covers
// a missing file, where the system's error text follows the path.
TEST_F(TraceRead, OpenMessages) {
  std::vector<uint8_t> good = sample().bytes();
  trace_file wrong_format = sample();
  // Both the format and the State Hash number appear in the message, so both are changed.
  wrong_format.format = 2;
  wrong_format.hash_version = 3;
  trace_file cut = sample();
  // Without the end record, the reader's message counts the fields it read, 2 here.
  cut.end_record = false;
  trace_file far_page = sample();
  // The reader refuses page 8196, so field 1 fails and the message counts only the 1 field before
  // it.
  far_page.fields[1].pages = {{8196, 1}};
  trace_file long_note = sample();
  std::vector<uint8_t> note_past = long_note.bytes();
  // The note's length sits right before its text; claim more bytes than the file has.
  const std::size_t note_at = std::search(note_past.begin(), note_past.end(), long_note.note.begin(),
                                          long_note.note.end()) - note_past.begin() - 4;
  // 0x7FFFFFFF bytes of note cannot fit in the file, so the header is reported damaged instead of
  // being read past the end.
  le_put_u32(note_past.data() + note_at, 0x7FFFFFFF);
  std::vector<uint8_t> first_past = good;
  // Offset 20 holds the first record's offset, as the LEB128 case below also reads it; pointing
  // one byte past the file's end damages the header.
  le_put_u32(first_past.data() + 20, uint32_t(good.size() + 1));
  std::vector<uint8_t> bad_magic = good;
  bad_magic[0] = 'X';
  std::vector<uint8_t> long_leb = good;
  // The first record's field number as 11 LEB128 bytes.
  const uint32_t first = le_u32(good.data() + 20);
  // first + 1 skips the record's type byte. The one-byte field number there becomes 11 bytes, ten
  // with the continuation bit set, which is more than a 64-bit value can take, so no field is
  // counted.
  long_leb.erase(long_leb.begin() + first + 1);
  long_leb.insert(long_leb.begin() + first + 1, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
  // A zstd-looking start followed by junk must be called a damaged zstd stream, not an
  // unrecognised file.
  std::vector<uint8_t> bad_zstd = {0x28, 0xB5, 0x2F, 0xFD, 1, 2, 3, 4, 5};
  // 19 bytes whose frame claims 2 GiB: two 128 KiB blocks of one repeated byte, then it stops. Sizing
  // the output by the claim took 2 GiB and a minute before the stream was found short.
  std::vector<uint8_t> claims_2gib = {0x28, 0xB5, 0x2F, 0xFD, 0x80, 0x38, 0, 0, 0, 0x80, 2, 0, 0x10, 'x', 2, 0, 0x10, 'x', 2};

  // A 207-byte prefix of a good file is refused as not a trace at all, the same as a wrong first
  // byte.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
  } rows[] = {
      {"short", std::vector<uint8_t>(good.begin(), good.begin() + 207), "T is not a Lockstep Trace"},
      {"magic", bad_magic, "T is not a Lockstep Trace"},
      {"format", wrong_format.bytes(), "T is trace format 2, State Hash 3; this build reads format 1, State Hash 1"},
      {"note", note_past, "T: damaged header"},
      {"first record", first_past, "T: damaged header"},
      {"no end", cut.bytes(), "T: no end record after 2 fields (the recording was cut short)"},
      {"page 8196", far_page.bytes(), "T: no end record after 1 fields (the recording was cut short)"},
      {"long LEB128", long_leb, "T: no end record after 0 fields (the recording was cut short)"},
      {"zstd", bad_zstd, "T: damaged zstd stream"},
      {"a frame claiming 2 GiB", claims_2gib, "T: damaged zstd stream"},
  };
  // refusal returns "opened" for any row that opens, so such a row fails here as well.
  for (const auto& r : rows) EXPECT_EQ(refusal(r.bytes), r.message) << r.name;
  EXPECT_EQ(trace_open((tmp.path().string() + "/none.brct").c_str(), msg, sizeof msg), nullptr);
  // Opening fails before any parsing here, and the message carries the full path and the system's
  // error text.
  EXPECT_EQ(std::string(msg), "cannot read " + tmp.path().string() + "/none.brct: No such file or directory");
}

// Counts that claim more than the bytes left are refused before anything is sized from them.
TEST_F(TraceRead, HugeCountsFailWithoutLargeAllocation) {
  // A one-field trace whose first record is rebuilt by hand below.
  trace_file f;
  f.fields = {trace_file_field{}};
  std::vector<uint8_t> bytes = f.bytes();
  const uint32_t first = le_u32(bytes.data() + 20);
  // The record: 'F', number 0, vblanks, then the call count: make it 2^32 - 1 and cut the record to 20 bytes.
  std::vector<uint8_t> rec = {'F', 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  // Padding to 20 bytes leaves far fewer bytes than 2^32 - 1 calls need, so the count must be
  // weighed against what is left.
  rec.resize(20, 0);
  bytes.resize(first);
  bytes.insert(bytes.end(), rec.begin(), rec.end());
  // The end byte follows, yet the message still says there is no end record after 0 fields,
  // because the bad record stops the reading first.
  bytes.push_back('E');
  EXPECT_EQ(refusal(bytes), "T: no end record after 0 fields (the recording was cut short)");

  std::vector<uint8_t> header_count = f.bytes();
  // All ones claims 4,294,967,295 ranges, far more than the file's bytes can hold.
  le_put_u32(header_count.data() + 64, 0xFFFFFFFF);  // masked ranges
  EXPECT_EQ(refusal(header_count), "T: damaged header");
}

// With the cap at 4 KiB, a 5000-byte note puts the plain file and both compressed forms over it.
TEST_F(TraceRead, SizeCapRefusesLargeFilesAndFrames) {
  trace_file f = sample();
  f.note = std::string(5000, 'n');
  const std::string plain = write(f.bytes());
  const std::string packed = tmp.path().string() + "/big.zst";
  const std::string unsized = tmp.path().string() + "/big-unsized.zst";
  ASSERT_TRUE(brc_test::compress(plain, packed));
  ASSERT_EQ(std::system(("zstd -q -c < '" + plain + "' > '" + unsized + "'").c_str()), 0);
  // trace_set_max_bytes returns the previous cap, which is restored after the loop.
  const uint64_t old = trace_set_max_bytes(4096);
  for (const std::string& path : {plain, packed, unsized}) {
    EXPECT_EQ(trace_open(path.c_str(), msg, sizeof msg), nullptr) << path;
    const std::string why = std::string(msg);
    // rfind at 0 checks for a prefix: the plain file's message gives its size, while the
    // compressed ones only say they hold more.
    EXPECT_EQ(why.rfind(path + (path == plain ? " is 5.2 KiB, more" : " holds more"), 0), 0u) << why;
    EXPECT_TRUE(why.ends_with(" than the 4 KiB a trace may be")) << why;
  }
  trace_set_max_bytes(old);
  // With the old cap back, the unsized compressed file opens, so the refusals came from the cap
  // alone.
  lockstep_trace* t = trace_open(unsized.c_str(), msg, sizeof msg);
  EXPECT_NE(t, nullptr) << msg;
  trace_free(t);
}

// The map mixes lines the loader keeps with lines it drops: a comment, names ending _START or
// _SIZE, a negative address, a three-column line and a 600-character name. The extra words after x
// do not stop it being kept.
TEST_F(TraceRead, SymbolMap) {
  const std::string path = tmp.path().string() + "/syms.txt";
  std::string lines =
      "# comment 0 0 0\n"
      "main 00100000 T 0\n"
      "_gp_START 00100008 A 0\n"
      "a_END 00100010 A 0\n"
      "bss_SIZE 00100018 A 0\n"
      "neg -0010 A 0\n"
      "three 00100020 A\n"
      "g_info 00200000 D 0\n"
      "x 00300000 D 0 and more\n";
  lines += std::string(600, 'z') + " 00400000 D 0\n";
  brc_test::write_bytes(path, std::vector<uint8_t>(lines.begin(), lines.end()));
  trace_symbols syms;
  syms_load(&syms, path.c_str());
  ASSERT_EQ(syms.size(), 4u);  // main, a_END (short names keep their suffix), g_info, x
  EXPECT_EQ(syms[1].name, "a_END");
  char text[300];
  // An address below the first symbol prints as bare hex. Others print as the nearest symbol at or
  // below plus the offset, for example 0x00380000 - 0x00300000 gives x+0x80000, and addresses from
  // 0x70000000 print as spr.
  const struct {
    uint32_t addr;
    const char* name;
  } rows[] = {{0x000FFFFF, "000fffff"}, {0x00100004, "main+0x4"},     {0x00200010, "g_info+0x10"},
              {0x00380000, "x+0x80000"}, {0x70000010, "spr+0x10"}, {0x70010000, "spr+0x10000"}};
  for (const auto& r : rows) EXPECT_STREQ(syms_at(syms, r.addr, text), r.name);
  trace_symbols none;
  // With a null path nothing loads, and the address that was spr+0x10 above comes back as bare
  // hex.
  syms_load(&none, nullptr);
  EXPECT_STREQ(syms_at(none, 0x70000010, text), "70000010");
}

}  // namespace trace_test

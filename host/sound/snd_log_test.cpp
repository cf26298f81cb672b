/*
 * Tests for the sound-command log, which check the writer's bytes against streams built by hand
 * and the reader's handling of good, damaged and unreadable files. The small builders below
 * assemble streams byte by byte, so a test can also produce streams the writer never would.
 * `read_all` drains a reader into copies, because a record's payload pointer only lives until the
 * next read. Damage cases are written to a temporary file, or fed through a pipe, and opened with
 * the real reader.
 */
#include "host/sound/snd_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "host/sound/sndrv.h"
#include "testing/disc_kit.h"

namespace snd_log_test {

using brc_test::bytes;

// Byte-level pieces of a stream, written independently of the writer.
void u32(bytes& b, uint32_t v) {
  // Appends v as four little-endian bytes, the stream's only integer form.
  uint8_t w[4];
  le_put_u32(w, v);
  b.insert(b.end(), w, w + 4);
}
// Sixteen bytes: the eight-byte magic, then version and release; the damage offsets below count
// from this size.
bytes header(uint32_t version, uint32_t release) {
  bytes b = {'B', 'R', 'C', 'S', 'N', 'D', 0, 0};
  u32(b, version);
  u32(b, release);
  return b;
}
// Thirteen bytes of kind, field, id and length come before the payload, so the length field sits
// at offset 9 of a record.
void cmd(bytes& b, uint32_t field, uint32_t id, const bytes& payload) {
  b.push_back('C');
  u32(b, field);
  u32(b, id);
  u32(b, uint32_t(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
}
// Nine bytes: kind, field and vblanks.
void fld(bytes& b, uint32_t field, uint32_t vblanks) {
  b.push_back('F');
  u32(b, field);
  u32(b, vblanks);
}

// Reads every record until the stream ends or fails; the last result closes the list.
struct read_out {
  std::vector<snd_record> records;
  std::vector<bytes> payloads;
  int last = 0;
};
// The payload is copied at once; for a length-0 record it is nullptr, and the copy is an empty
// range.
read_out read_all(snd_reader* r) {
  read_out out;
  snd_record rec;
  while ((out.last = snd_read_next(r, &rec)) == 1) {
    out.records.push_back(rec);
    out.payloads.emplace_back(rec.payload, rec.payload + rec.length);
  }
  return out;
}

// A boot's traffic and two fields, written and read back; the file is exactly the format's bytes.
TEST(SndLog, RoundTrip) {
  brc_test::temp_dir dir;
  const std::string path = dir.file("run.brcs").string();
  const bytes init = brc_test::pattern(12, 1);
  const bytes big = brc_test::pattern(300000, 2);  // larger than any earlier payload: the buffer grows

  snd_log* log = snd_log_create(path.c_str(), 2);
  ASSERT_NE(log, nullptr);
  snd_log_cmd(log, 0, 0x00, init.data(), uint32_t(init.size()));
  snd_log_cmd(log, 0, 0x8A, nullptr, 5);  // sent without data: length 0, no payload
  snd_log_disc(log, 0, 1234, 16);
  snd_log_field(log, 0, 1);
  snd_log_cmd(log, 1, 0x8D, big.data(), uint32_t(big.size()));
  snd_log_field(log, 1, 2);
  ASSERT_EQ(snd_log_close(log), 0);

  // The expected file is assembled independently of the writer, so any byte the writer adds, drops
  // or reorders fails the comparison.
  bytes want = header(1, 2);
  cmd(want, 0, 0x00, init);
  cmd(want, 0, 0x8A, {});
  // A disc-read record has no builder: kind 'R', field 0, lsn, sectors.
  want.push_back('R');
  u32(want, 0);
  u32(want, 1234);
  u32(want, 16);
  fld(want, 0, 1);
  cmd(want, 1, 0x8D, big);
  fld(want, 1, 2);
  want.push_back('E');
  EXPECT_EQ(brc_test::read_file(path), want);

  uint32_t release = 0;
  char msg[256] = "";
  snd_reader* r = snd_read_open(path.c_str(), &release, msg, sizeof msg);
  ASSERT_NE(r, nullptr) << msg;
  EXPECT_EQ(release, 2u);
  const read_out got = read_all(r);
  snd_read_close(r);
  EXPECT_EQ(got.last, 0);
  // Two commands, one disc read and one field for field 0, then a command and a field for field 1;
  // the end record returns 0 and is not counted.
  ASSERT_EQ(got.records.size(), 6u);
  const snd_record& c0 = got.records[0];
  EXPECT_EQ(c0.kind, 'C');
  EXPECT_EQ(c0.field, 0u);
  EXPECT_EQ(c0.id, 0u);
  EXPECT_EQ(got.payloads[0], init);
  const snd_record& c1 = got.records[1];
  EXPECT_EQ(c1.id, 0x8Au);
  EXPECT_EQ(c1.length, 0u);
  EXPECT_EQ(c1.payload, nullptr);
  const snd_record& rd = got.records[2];
  EXPECT_EQ(rd.kind, 'R');
  EXPECT_EQ(rd.lsn, 1234u);
  EXPECT_EQ(rd.sectors, 16u);
  EXPECT_EQ(rd.id, 0u);  // members the kind does not carry are 0
  EXPECT_EQ(got.records[3].kind, 'F');
  EXPECT_EQ(got.records[3].vblanks, 1u);
  EXPECT_EQ(got.records[4].field, 1u);
  EXPECT_EQ(got.payloads[4], big);
  EXPECT_EQ(got.records[5].field, 1u);
  EXPECT_EQ(got.records[5].vblanks, 2u);
}

// Damaged streams: the good records before the damage are read, then -1.
TEST(SndLog, DamagedStreams) {
  bytes good = header(1, 1);
  cmd(good, 0, 0x0C, {1, 2, 3, 4, 5, 6, 7, 8});
  fld(good, 0, 1);
  // The length without the trailing 'E', used to cut the end record off.
  const size_t good_len = good.size();
  good.push_back('E');

  struct damage {
    const char* what;
    bytes stream;
    size_t records_before;
  };
  std::vector<damage> cases;
  cases.push_back({"cut after the header", header(1, 1), 0});
  cases.push_back({"no end record", bytes(good.begin(), good.begin() + good_len), 2});
  // 16 header bytes plus the 13-byte command head plus 5 of the 8 payload bytes, so the first
  // record is already incomplete.
  cases.push_back({"cut inside the payload", bytes(good.begin(), good.begin() + 16 + 13 + 5), 0});
  // Dropping four bytes removes the 'E' and three of the field record's vblanks bytes, leaving
  // only the command whole.
  cases.push_back({"cut inside a field record", bytes(good.begin(), good.end() - 4), 1});
  {
    bytes x(good.begin(), good.begin() + good_len);
    x.push_back('X');
    cases.push_back({"unknown kind X", x, 2});
  }
  {
    // A length far beyond the file: refused at once, nothing allocated for it.
    bytes x = header(1, 1);
    cmd(x, 0, 0x0D, {});
    // Offset 25 is the command's length field; 0xFFFFFFF0 claims far more than the 64 zero bytes
    // that follow.
    le_put_u32(x.data() + 16 + 9, 0xFFFFFFF0u);
    x.insert(x.end(), 64, 0);
    x.push_back('E');
    cases.push_back({"length beyond the file", x, 0});
  }

  brc_test::temp_dir dir;
  for (const damage& d : cases) {
    const auto path = dir.file("damaged.brcs");
    brc_test::write_file(path, d.stream);
    char msg[256] = "";
    snd_reader* r = snd_read_open(path.string().c_str(), nullptr, msg, sizeof msg);
    ASSERT_NE(r, nullptr) << d.what << ": " << msg;
    const read_out got = read_all(r);
    EXPECT_EQ(got.last, -1) << d.what;
    EXPECT_EQ(got.records.size(), d.records_before) << d.what;
    // The payload buffer never grows beyond the whole stream's size, whatever length a record
    // claims.
    EXPECT_LE(r->buf.size(), d.stream.size()) << d.what;
    snd_read_close(r);
  }
}

// Through a pipe the file's size is unknown: a damaged length still costs no more memory than the
// bytes that actually arrive.
TEST(SndLog, DamagedLengthInAPipe) {
  bytes x = header(1, 1);
  cmd(x, 3, 0x0D, {});
  // The same huge length, now followed by 1000 bytes and no end record.
  le_put_u32(x.data() + 16 + 9, 0xFFFFFFF0u);
  x.insert(x.end(), 1000, 0x55);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], x.data(), x.size()), ssize_t(x.size()));
  close(fds[1]);
  // Opening the /dev/fd path gives the reader its own descriptor on the pipe's read end.
  const std::string path = "/dev/fd/" + std::to_string(fds[0]);
  char msg[256] = "";
  snd_reader* r = snd_read_open(path.c_str(), nullptr, msg, sizeof msg);
  close(fds[0]);  // the reader has its own descriptor
  ASSERT_NE(r, nullptr) << msg;
  EXPECT_EQ(r->size, -1);
  snd_record rec;
  EXPECT_EQ(snd_read_next(r, &rec), -1);
  // 2 MiB is far below the 0xFFFFFFF0 claimed and comfortably above the roughly 1000 bytes that
  // arrive.
  EXPECT_LE(r->buf.size(), size_t(2) << 20);
  snd_read_close(r);
}

TEST(SndLog, OpenErrors) {
  brc_test::temp_dir dir;
  bytes bad_magic = header(1, 1);
  // Byte 5 is the magic's 'D'.
  bad_magic[5] = 'X';
  struct open_case {
    const char* name;
    std::optional<bytes> content;  // none: the file does not exist
    const char* message;           // after the path
    bool before_path;
  };
  const open_case cases[] = {
      {"missing.brcs", std::nullopt, "cannot read ", true},
      {"short.brcs", bytes{'B', 'R', 'C', 'S', 'N', 'D', 0, 0, 1, 0}, " is not a sound command stream", false},
      {"magic.brcs", bad_magic, " is not a sound command stream", false},
      {"v2.brcs", header(2, 2), " is stream version 2; this reads version 1", false},
  };
  for (const open_case& c : cases) {
    const std::string path = dir.file(c.name).string();
    if (c.content) brc_test::write_file(path, *c.content);
    uint32_t release = 0;
    char msg[512] = "";
    EXPECT_EQ(snd_read_open(path.c_str(), &release, msg, sizeof msg), nullptr) << c.name;
    // "cannot read " comes before the path; the other messages follow it.
    const std::string want = c.before_path ? c.message + path : path + c.message;
    EXPECT_EQ(std::string(msg), want);
    // Only the version case has a readable release to check.
    if (std::string(c.name) == "v2.brcs") {
      EXPECT_EQ(release, 2u) << "the release is stored before the version is judged";
    }
  }
}

// Write failures surface at close; a file that cannot be created gives no log.
TEST(SndLog, WriteFailures) {
  brc_test::temp_dir dir;
  // Missing parent folders make the open itself fail.
  EXPECT_EQ(snd_log_create(dir.file("no/such/folder/x.brcs").string().c_str(), 1), nullptr);
  // /dev/full opens but refuses every write, so at least one write, or the final flush, fails and
  // close must return -1.
  if (!brc_test::fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  snd_log* log = snd_log_create("/dev/full", 1);
  ASSERT_NE(log, nullptr);
  const bytes payload = brc_test::pattern(10000, 3);
  snd_log_cmd(log, 0, 0x8D, payload.data(), uint32_t(payload.size()));
  EXPECT_EQ(snd_log_close(log), -1);
}

// The expected text comes from the driver's own describer, so only the "field 12: " prefix and the
// delegation are checked here.
TEST(SndLog, DescribeUsesTheDriversWords) {
  uint8_t args[4];
  le_put_u32(args, 3);
  char want[128];
  snd_cmd_describe(0x8A, args, 4, want, sizeof want);
  snd_record rec{};
  rec.kind = 'C';
  rec.field = 12;
  rec.id = 0x8A;
  rec.length = 4;
  rec.payload = args;
  char line[128];
  const int n = snd_record_describe(rec, line, sizeof line);
  EXPECT_EQ(std::string(line), std::string("field 12: ") + want);
  EXPECT_EQ(n, int(std::strlen(line)));
  // Cut short like snprintf: terminated, and the full length returned.
  char small[8];
  EXPECT_EQ(snd_record_describe(rec, small, sizeof small), n);
  // Eight bytes hold seven characters and the terminator.
  EXPECT_EQ(std::string(small), std::string(line).substr(0, 7));

  // A field record describes its vblanks rather than a command.
  snd_record field{};
  field.kind = 'F';
  field.field = 4;
  field.vblanks = 2;
  snd_record_describe(field, line, sizeof line);
  EXPECT_EQ(std::string(line), "field 4: end of field, 2 vblanks");
}

}  // namespace snd_log_test

// The memory-card layer on the host's cards: each operation's calls, one a field, as the Core log
// shows them; what the cards hold afterwards; the errors; and the states the host never reports,
// answered by a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/runtime/imports.h"
#include "game/system/memory_card.h"
#include "game/system/memory_card_kit.h"
#include "game/system/rows/memory_card.h"
#include "testing/core_kit.h"
#include "testing/disc_kit.h"
#include "testing/import_recorder.h"

namespace memory_card_test {

using mc_rig::hex;
using mc_rig::kData;
using mc_rig::kDataSize;
using mc_rig::rig;

// The expected Core log of an operation, written call by call: each libmc call in the field it is
// made, each end sceMcSync reports in the next field. Port 0, slot 0 throughout.
class calls {
 public:
  // The field the first expected line falls in; a log taken after earlier work starts later, as
  // the delete test starts at 18 after a save's 18 fields.
  explicit calls(uint32_t first_field = 0) : field_(first_field) {}

  // Records a line in the current field without moving on, so a call and the sync before it can
  // share a field.
  calls& call(const std::string& line) {
    lines_.push_back({field_, line});
    return *this;
  }
  // The end of a command is seen one field after the call that started it, so the field moves
  // first. In a chain, each call after it then lands in that same field.
  calls& ended(uint32_t cmd, int32_t result) {
    ++field_;
    return call("sceMcSync(1) = 1 cmd=" + std::to_string(cmd) + " result=" + std::to_string(result));
  }
  // A field in which the layer logs nothing, such as the quiet field between two polls.
  calls& next() {
    ++field_;
    return *this;
  }
  // `what` is the host's own description of the card at the moment it is asked, such as "empty
  // card" or card_info's text. The end is command 1 with result 0.
  calls& info(const std::string& what) { return call("sceMcGetInfo(0, 0) = 0 " + what).ended(1, 0); }
  // The listing asks for at most one entry into the directory table. `found` is the count the end
  // reports (0 or 1), or an error such as -4.
  calls& list(const std::string& path, int32_t found) {
    return call("sceMcGetDir(0, 0, " + quoted(path) + ", 0, 1, " + table() + ") = 0").ended(13, found);
  }
  calls& mkdir(const std::string& path) { return call("sceMcMkdir(0, 0, " + quoted(path) + ") = 0 -> 0").ended(11, 0); }
  calls& chdir(const std::string& path) {
    return call("sceMcChdir(0, 0, " + quoted(path) + ", 0x00000000) = 0 -> 0").ended(12, 0);
  }
  // The result shows twice: after the call's arrow and as command 15's end. The tests pass -4
  // where the file is not there and 0 where it was deleted.
  calls& del(const std::string& path, int32_t result) {
    return call("sceMcDelete(0, 0, " + quoted(path) + ") = 0 -> " + std::to_string(result)).ended(15, result);
  }
  calls& format() { return call("sceMcFormat(0, 0) = 0 -> 0").ended(16, 0); }
  // The mode is written as the log prints it: the tests open with 0x1 to read and with 0x202 to
  // create and write.
  calls& open(const std::string& name, const char* mode) {
    return call("sceMcOpen(0, 0, " + quoted(name) + ", " + mode + ") = 0 -> 0").ended(2, 0);
  }
  // Reading and writing end with the byte count, which is both the call's result and its end
  // (commands 5 and 6).
  calls& read(uint32_t to, uint32_t n) { return moved("sceMcRead", to, n, 5); }
  calls& write(uint32_t from, uint32_t n) { return moved("sceMcWrite", from, n, 6); }
  calls& close() { return call("sceMcClose(0) = 0 -> 0").ended(3, 0); }
  // One file of a save written anew: created and written, then closed.
  calls& written(const std::string& name, uint32_t from, uint32_t n) { return open(name, "0x202").write(from, n).close(); }

  // Each line is prefixed with its field in six digits, so field 18 gives "f000018 ".
  std::string text() const {
    std::string out;
    char at[16];
    for (const auto& [field, line] : lines_) {
      std::snprintf(at, sizeof at, "f%06u ", field);
      out += at + line + "\n";
    }
    return out;
  }

 private:
  static std::string quoted(const std::string& s) { return "\"" + s + "\""; }
  // The table's address in this release: where the KR executable has it, moved by the same shift
  // the rig binds its rows with.
  static std::string table() { return hex(brc_test::row_named("mc_dir_table").kr + mc_rig::kShift); }
  // The count doubles as the call's own result and as the end's result, so a short transfer would
  // change both.
  calls& moved(const char* fn, uint32_t at, uint32_t n, uint32_t cmd) {
    const std::string count = std::to_string(n);
    return call(std::string(fn) + "(0, " + hex(at) + ", " + count + ") = 0 -> " + count).ended(cmd, int32_t(n));
  }

  // The field the next recorded line falls in. Only ended and next move it.
  uint32_t field_;
  // The lines in the order the chain made them, each with its field.
  std::vector<std::pair<uint32_t, std::string>> lines_;
};

// Reads port 0's free space at the moment it is called, so tests take it before the operation they
// log.
std::string card_info(rig& r) { return "card, " + std::to_string(mc_card_free_kb(r.t.h.cards[0])) + " KB free"; }

// Only the low byte counts. For example, bytes 0xFF and 0x02 sum to 0x101, which gives 1.
uint32_t sum(const std::vector<uint8_t>& bytes) {
  uint32_t s = 0;
  for (uint8_t b : bytes) s += b;
  return s & 0xFF;
}

// The bytes a save of the test's data writes: the data and its checksum byte.
std::vector<uint8_t> saved_bytes(rig& r) {
  std::vector<uint8_t> d(kDataSize + 1);
  for (uint32_t i = 0; i < kDataSize; ++i) d[i] = r.c().ld_u8(kData + i);
  // The last byte makes the whole block sum to 1 modulo 256. If the data sums to 0x05, the byte is
  // uint8_t(1 - 5) = 0xFC, and 0x05 + 0xFC = 0x101.
  d[kDataSize] = uint8_t(1 - sum(std::vector<uint8_t>(d.begin(), d.end() - 1)));
  return d;
}

brc_test::test_host_options folder_cards(const brc_test::temp_dir& tmp) {
  brc_test::test_host_options o;
  o.card_kinds[0] = 2;
  o.card_kinds[1] = 0;
  o.save_folder = tmp.path().string();
  o.release = BRC_RELEASE_VALUE;
  return o;
}

// The test's data saved to port 0, over as many fields as a save onto an empty card takes.
void save_all(rig& r) {
  r.start();
  MemorySave(r.c(), 0);
  // A save onto an empty card ends with its last sync in field 16. Running 18 fields leaves the
  // next operation starting in field 18.
  r.fields(18);
}

TEST(MemoryCardLog, LoadReadsTheDataFileAndCopiesItOut) {
  rig r;
  r.put_save(0, r.good_data());
  const std::string s = mc_rig::dir_name();
  const std::string info = card_info(r);
  r.start();
  MemoryLoad(r.c(), 0);
  // Six commands, from get-info to close, end by field 6, so 8 fields are enough.
  r.fields(8);
  // 101 bytes are read into the control block's buffer: the 100 data bytes plus the checksum byte.
  // Only then are they copied out to kData.
  EXPECT_EQ(r.log(), calls().info(info).list("/" + s, 1).chdir("/" + s).open(s, "0x1").read(r.buffer(), 101).close().text());
  EXPECT_EQ(r.state(), 0);
  const std::vector<uint8_t> good = r.good_data();
  for (uint32_t i = 0; i < kDataSize; ++i) ASSERT_EQ(r.c().ld_u8(kData + i), good[i]) << "byte " << i;
}

// A save onto a card without the directory: made, entered, then each file deleted (none is there),
// written anew and closed, which writes the save folder's file.
TEST(MemoryCardLog, SaveMakesTheDirectoryAndWritesThreeFiles) {
  brc_test::temp_dir tmp;
  rig r(folder_cards(tmp));
  const std::string s = mc_rig::dir_name();
  save_all(r);
  calls want;
  want.info("empty card").list("/" + s, 0).mkdir("/" + s).chdir("/" + s);
  // Each delete ends with -4 here, because the new directory holds nothing yet; the save goes on
  // writing anyway.
  want.del(s, -4).written(s, r.buffer(), 101);
  want.del("LIST.ICO", -4).written("LIST.ICO", mc_rig::kIcon, mc_rig::kIconSize);
  // icon.sys is written straight from the boot executable's system table, not from the buffer.
  want.del("icon.sys", -4).written("icon.sys", r.addr(brc_sym_icon_sys_system), 964);
  EXPECT_EQ(r.log(), want.text());
  EXPECT_EQ(r.state(), 0);
  const std::vector<uint8_t> data = r.file(0, s, s);
  EXPECT_EQ(data, saved_bytes(r));
  // Holds whatever the data was: the checksum byte always brings the file's sum to 1.
  EXPECT_EQ(sum(data), 1u) << "the data file sums to 1";
  EXPECT_EQ(r.file(0, s, "LIST.ICO").size(), mc_rig::kIconSize);
  EXPECT_EQ(r.file(0, s, "icon.sys").size(), MEMORY_ICON_SYS_BYTES);
  EXPECT_TRUE(brc_test::fs::exists(tmp.file(s + ".brcsave")));
}

TEST(MemoryCardLog, SaveOverASaveDeletesEachFileFirst) {
  rig r;
  r.put_save(0, std::vector<uint8_t>(40, 9));
  const std::string s = mc_rig::dir_name();
  const std::string info = card_info(r);
  r.start();
  MemorySave(r.c(), 0);
  r.fields(18);
  calls want;
  want.info(info).list("/" + s, 1).chdir("/" + s);
  // Over an existing save, each delete ends with 0 before the file is written again.
  want.del(s, 0).written(s, r.buffer(), 101);
  want.del("LIST.ICO", 0).written("LIST.ICO", mc_rig::kIcon, mc_rig::kIconSize);
  want.del("icon.sys", 0).written("icon.sys", r.addr(brc_sym_icon_sys_system), 964);
  EXPECT_EQ(r.log(), want.text());
  EXPECT_EQ(r.state(), 0);
  EXPECT_EQ(r.file(0, s, s), saved_bytes(r)) << "the old 40 bytes are replaced";
}

TEST(MemoryCardLog, FormatAndSaveFormatsThenWritesWithoutDeleting) {
  rig r;
  const std::string s = mc_rig::dir_name();
  r.start();
  MemoryFormatAndSave(r.c(), 0);
  r.fields(15);
  calls want;
  // Formatting replaces the listing, and the emptied card needs no deletes. Its last sync is in
  // field 13, so 15 fields are enough.
  want.info("empty card").format().mkdir("/" + s).chdir("/" + s).written(s, r.buffer(), 101);
  want.written("LIST.ICO", mc_rig::kIcon, mc_rig::kIconSize).written("icon.sys", r.addr(brc_sym_icon_sys_system), 964);
  EXPECT_EQ(r.log(), want.text());
  EXPECT_EQ(r.state(), 0);
  EXPECT_EQ(r.file(0, s, s), saved_bytes(r));
}

// The save folder's file goes with the directory: three files deleted, out to the root, then the
// directory.
TEST(MemoryCardLog, DeleteRemovesTheFilesThenTheDirectory) {
  brc_test::temp_dir tmp;
  rig r(folder_cards(tmp));
  const std::string s = mc_rig::dir_name();
  save_all(r);
  ASSERT_EQ(r.state(), 0);
  ASSERT_TRUE(brc_test::fs::exists(tmp.file(s + ".brcsave")));
  const std::string info = card_info(r);
  // Throws away the save's log, so only the delete's calls are compared.
  r.log();
  MemoryDelete(r.c(), 0);
  r.fields(10);
  calls want(18);
  want.info(info).list("/" + s, 1).chdir("/" + s);
  // The three files go first. The layer then changes to the root before it deletes the now empty
  // directory by its full path.
  want.del(s, 0).del("LIST.ICO", 0).del("icon.sys", 0).chdir("/").del("/" + s, 0);
  EXPECT_EQ(r.log(), want.text());
  EXPECT_EQ(r.state(), 0);
  EXPECT_LT(mc_card_find(r.t.h.cards[0], s.c_str()), 0);
  EXPECT_FALSE(brc_test::fs::exists(tmp.file(s + ".brcsave")));
}

TEST(MemoryCardLog, CheckListsTheDataFileAndAnswersInTheCallersWord) {
  struct check_case {
    bool save;
    int32_t listed;  // what the listing reports
    uint32_t answer;
  };
  // With a save, the listing finds the one file and the answer is 1. Without one, the listing ends
  // with -4 and the answer is 0.
  for (const check_case& k : {check_case{true, 1, 1}, check_case{false, -4, 0}}) {
    rig r;
    if (k.save) r.put_save(0, r.good_data());
    const std::string s = mc_rig::dir_name();
    const std::string info = k.save ? card_info(r) : "empty card";
    r.start();
    constexpr uint32_t kName = 0x270000, kAnswer = 0x270100;
    // Copies the name together with its NUL, which is why the bound is <= size.
    for (uint32_t i = 0; i <= s.size(); ++i) r.c().st_u8(kName + i, uint8_t(s.c_str()[i]));
    // A marker value, so the test shows that the answer word is actually written in both cases.
    r.c().st_u32(kAnswer, 0xDEAD);
    MemoryDir(r.c(), 0, kName, kAnswer);
    r.fields(3);
    // The data file is listed by its path inside the directory, not by the directory alone.
    EXPECT_EQ(r.log(), calls().info(info).list("/" + s + "/" + s, k.listed).text()) << "save " << k.save;
    EXPECT_EQ(r.state(), 0);
    EXPECT_EQ(r.c().ld_u32(kAnswer), k.answer);
  }
}

TEST(MemoryCard, SaveWithoutRoomEndsShortOfMemoryBeforeMakingTheDirectory) {
  rig r;
  // 72 KB free is too little for the save, so it stops after the listing and makes no directory.
  r.fill_to(0, 72);
  const std::string info = card_info(r);
  r.start();
  MemorySave(r.c(), 0);
  r.fields(4);
  EXPECT_EQ(r.state(), MEMORY_ERR_FULL);
  EXPECT_EQ(r.log(), calls().info(info).list("/" + mc_rig::dir_name(), 0).text());
}

TEST(MemoryCard, CorruptedDataIsReadThreeTimesAndLeavesTheDestination) {
  rig r;
  std::vector<uint8_t> bad = r.good_data();
  // Flipping one bit of byte 10 breaks the sum to 1.
  bad[10] ^= 0x40;
  r.put_save(0, bad);
  r.start();
  // The 0xEE fill shows that a failed load copies nothing out.
  for (uint32_t i = 0; i < kDataSize; ++i) r.c().st_u8(kData + i, 0xEE);
  MemoryLoad(r.c(), 0);
  r.fields(20);
  EXPECT_EQ(r.state(), MEMORY_ERR_CHECKSUM);
  const std::string log = r.log();
  size_t reads = 0;
  for (size_t at = log.find("sceMcRead"); at != std::string::npos; at = log.find("sceMcRead", at + 1)) ++reads;
  EXPECT_EQ(reads, 3u) << log;
  for (uint32_t i = 0; i < kDataSize; ++i) ASSERT_EQ(r.c().ld_u8(kData + i), 0xEE) << "byte " << i;
}

TEST(MemoryCard, DeleteWithoutASaveEndsAfterTheListing) {
  rig r;
  r.start();
  MemoryDelete(r.c(), 0);
  r.fields(4);
  // Finding no save is not an error: the state ends at 0 after the listing.
  EXPECT_EQ(r.log(), calls().info("empty card").list("/" + mc_rig::dir_name(), 0).text());
  EXPECT_EQ(r.state(), 0);
}

struct port_seen {
  int32_t type, free, present;
  bool operator==(const port_seen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const port_seen& p) {
  return o << "{" << p.type << ", " << p.free << ", " << p.present << "}";
}
port_seen seen(rig& r, uint32_t port) {
  constexpr uint32_t kOut = 0x280000;
  // MemoryType writes three words: the type at kOut, the free space at kOut + 4 and the present
  // flag at kOut + 8.
  MemoryType(r.c(), port, kOut, kOut + 4, kOut + 8);
  return {r.c().ld_s32(kOut), r.c().ld_s32(kOut + 4), r.c().ld_s32(kOut + 8)};
}

TEST(MemoryCard, IdlePollingAlternatesThePortsAndWithoutADirectoryNeverLists) {
  brc_test::test_host_options o;
  o.card_kinds[1] = 0;
  rig r(o);
  MemoryInit(r.c());
  MemorySetNoDir(r.c());
  MemoryOpen(r.c());
  r.log();
  // Before any field has polled a port, it reads as type 0, free 0 and present -1.
  EXPECT_EQ(seen(r, 0), (port_seen{0, 0, -1})) << "not polled yet";
  r.fields(5);
  const std::string none = "sceMcGetInfo(1, 0) = 0 no card", empty = "sceMcGetInfo(0, 0) = 0 empty card";
  // The poll starts on port 1: the call goes out in field 0 and ends with -10 in field 1. Field 2
  // starts port 0's poll and field 4 starts port 1's again, with quiet fields between.
  EXPECT_EQ(r.log(), calls().call(none).ended(1, -10).next().call(empty).ended(1, 0).next().call(none).text());
  EXPECT_EQ(seen(r, 0), (port_seen{MEMORY_TYPE_FORMATTED, 8000 - 2, -1})) << "free as reported less 2";
  EXPECT_EQ(seen(r, 1), (port_seen{MEMORY_TYPE_NONE, 0, -1}));
  MemoryClose(r.c());
  r.fields(4);
  // After MemoryClose, the sync of port 1's poll still arrives in field 5, and the next four
  // fields start nothing.
  EXPECT_EQ(r.log(), calls(4).ended(1, -10).text()) << "the poll in flight ends, no other starts";
}

TEST(MemoryCard, PollingWithTheSystemDirectoryLearnsWhetherTheSaveIsThere) {
  rig r;
  r.put_save(1, r.good_data());
  r.start();
  MemoryOpen(r.c());
  r.fields(6);
  // With the system directory set, each poll also learns whether the save is on the card: 1 on
  // port 1 here, and 0 on port 0's empty but formatted card.
  EXPECT_EQ(seen(r, 1).present, 1);
  EXPECT_EQ(seen(r, 0).present, 0);
  EXPECT_EQ(seen(r, 0).type, MEMORY_TYPE_FORMATTED);
}

TEST(MemoryCard, MemoryCheckIsSixteenUntilTheRequestStartsThenTheProgress) {
  rig r;
  r.put_save(0, r.good_data());
  r.start();
  MemoryLoad(r.c(), 0);
  // The first value is read before any field has run. Each later one is read after a field.
  std::vector<int32_t> checks{MemoryCheck(r.c())};
  for (int i = 0; i < 7; ++i) {
    r.field();
    checks.push_back(MemoryCheck(r.c()));
  }
  // The last value, 0, comes after the seventh field, once the close has ended.
  EXPECT_EQ(checks, (std::vector<int32_t>{16, 1, 2, 2, 4, 4, 4, 0}));
}

TEST(MemoryCard, AnErrorStaysUntilTheNextRequestStarts) {
  brc_test::test_host_options o;
  o.card_kinds[0] = 0;
  rig r(o);
  r.start();
  MemoryLoad(r.c(), 0);
  r.fields(6);
  EXPECT_EQ(r.state(), MEMORY_ERR_NO_CARD);
  size_t asks = 0;
  const std::string log = r.log();
  for (size_t at = log.find("sceMcGetInfo"); at != std::string::npos; at = log.find("sceMcGetInfo", at + 1)) ++asks;
  // A missing card counts only on the third get-info, within the six fields.
  EXPECT_EQ(asks, 3u) << "asked again twice before it counts\n" << log;
  EXPECT_EQ(seen(r, 0), (port_seen{MEMORY_TYPE_NONE, 0, -1}));
  MemoryDelete(r.c(), 0);
  // A new request reads 16 until a field starts it, while the old error stays in the state.
  EXPECT_EQ(MemoryCheck(r.c()), 16);
  EXPECT_EQ(r.state(), MEMORY_ERR_NO_CARD) << "visible until the request starts";
  r.field();
  EXPECT_EQ(MemoryCheck(r.c()), 1);
  // Clearing touches only an error, so a request that is under way keeps its progress value.
  MemoryErrClear(r.c());
  EXPECT_EQ(MemoryCheck(r.c()), 1) << "only an error is cleared";
}

TEST(MemoryCard, ChecksumBytesMakeTheSumOne) {
  brc_test::test_core t;
  constexpr uint32_t kAt = 0x100000;
  t.c.st_u8(kAt, 1);
  t.c.st_u8(kAt + 1, 2);
  t.c.st_u8(kAt + 2, 3);
  MemoryCheckSumSet(t.c, kAt, 3);
  // 1 + 2 + 3 = 6, so the byte is uint8_t(1 - 6) = 0xFB, and 6 + 0xFB = 0x101.
  EXPECT_EQ(t.c.ld_u8(kAt + 3), 0xFB);
  EXPECT_EQ(MemoryCheckSumCheck(t.c, kAt, 4), 0);
  t.c.st_u8(kAt + 1, 4);
  // Changing byte 1 from 2 to 4 moves the sum to 3, so the check fails.
  EXPECT_NE(MemoryCheckSumCheck(t.c, kAt, 4), 0);
  MemoryCheckSumSet(t.c, kAt + 8, 0);
  EXPECT_EQ(t.c.ld_u8(kAt + 8), 1) << "no bytes: the byte alone sums to 1";
  // A length of 0 is refused with -1, even though the byte alone sums to 1.
  EXPECT_EQ(MemoryCheckSumCheck(t.c, kAt + 8, 0), -1);
}

// The set-up of a replay slot: its name from the table, its icon.sys image, the replay icon.
TEST(MemoryCard, ReplayDirectoryComesFromTheBootTables) {
  rig r;
  MemoryInit(r.c());
  // Slot 4 takes the fifth name pointer and the fifth icon.sys image from the boot tables.
  MemorySetReplayDir(r.c(), 4, kData, 50);
  const uint32_t b = r.block();
  const auto str = [&](uint32_t a) {
    std::string s;
    for (char ch; (ch = char(r.c().ld_u8(a))) != 0; ++a) s += ch;
    return s;
  };
  const std::string name = mc_rig::dir_name() + "RP4";
  EXPECT_EQ(str(MemoryControl::dir_path.in(b)), "/" + name);
  EXPECT_EQ(str(MemoryFile::name.in(MemoryControl::files.at(0).in(b))), name);
  EXPECT_EQ(str(MemoryFile::name.in(MemoryControl::files.at(1).in(b))), mc_rig::kReplayIconName);
  EXPECT_EQ(r.c().ld(MemoryControl::files.at(1).in(b), MemoryFile::addr), mc_rig::kReplayIcon);
  EXPECT_EQ(r.c().ld(MemoryControl::files.at(1).in(b), MemoryFile::size), mc_rig::kReplayIconSize);
  EXPECT_EQ(str(MemoryFile::name.in(MemoryControl::files.at(2).in(b))), "icon.sys");
  EXPECT_EQ(r.c().ld(MemoryControl::files.at(2).in(b), MemoryFile::addr),
            r.addr(brc_sym_icon_sys_replay) + 4 * MEMORY_ICON_SYS_BYTES);
  EXPECT_EQ(r.c().ld(b, MemoryControl::need_kb), 96u);
  SetTotalSize(r.c(), 0);
  // The size needed drops from 96 to 73 KB once the total size is set to 0.
  EXPECT_EQ(r.c().ld(b, MemoryControl::need_kb), 73u);
}

// Names and sizes that would run past the block's fields stop the set-up before it writes.
TEST(MemoryCard, SetUpThatWouldOverrunTheBlockTrapsFirst) {
  rig r;
  MemoryInit(r.c());
  const uint32_t b = r.block();
  const uint32_t before = r.c().ld(b, MemoryControl::need_kb);
  // A data size of the whole buffer leaves no room for the checksum byte, so the set-up traps.
  EXPECT_NE(brc_test::trap_what([&] { MemorySetSystemDir(r.c(), kData, MEMORY_BUFFER_BYTES); }), "");
  const uint32_t icon_name = r.addr(brc_sym_icon_sys_system) + MEMORY_ICON_NAME_AT;
  // Thirty letters with no NUL in the icon name at its offset run past the file-name field.
  for (uint32_t i = 0; i < 30; ++i) r.c().st_u8(icon_name + i, 'N');
  EXPECT_NE(brc_test::trap_what([&] { MemorySetSystemDir(r.c(), kData, 10); }), "");
  // Both traps come before the set-up writes anything: need_kb and file 0's address keep their
  // values.
  EXPECT_EQ(r.c().ld(b, MemoryControl::need_kb), before) << "nothing written";
  EXPECT_EQ(r.c().ld(MemoryControl::files.at(0).in(b), MemoryFile::addr), 0u);
  constexpr uint32_t kName = 0x270000;
  for (uint32_t i = 0; i < 23; ++i) r.c().st_u8(kName + i, 'D');
  // A 23-letter directory name traps, and no request is left in the block.
  EXPECT_NE(brc_test::trap_what([&] { MemoryDir(r.c(), 0, kName, 0x270100); }), "");
  EXPECT_EQ(r.c().ld(b, MemoryControl::request), 0u);
  r.c().st_u8(kName + 22, 0);
  // Writing a NUL at index 22 leaves exactly 22 letters, which fit.
  EXPECT_EQ(brc_test::trap_what([&] { MemoryDir(r.c(), 0, kName, 0x270100); }), "") << "22 letters fit";
}

// --- States the host never reports: a script answers the calls. ------------------------------------

std::vector<uint32_t> ids(const brc_test::import_recorder& rec) {
  std::vector<uint32_t> out;
  for (const brc_test::import_call& c : rec.calls)
    if (c.id != IMPORT_sceMcSync) out.push_back(c.id);
  return out;
}

TEST(MemoryCardScripted, CardStatesTheHostNeverReports) {
  struct state_case {
    const char* what;
    uint32_t request;
    uint32_t type, format;
    std::map<uint32_t, int32_t> results;
    std::map<uint32_t, uint32_t> refused;
    int32_t state;
    std::vector<uint32_t> calls;
    int32_t port_type;
  };
  constexpr uint32_t I = IMPORT_sceMcGetInfo, D = IMPORT_sceMcGetDir, F = IMPORT_sceMcFormat, M = IMPORT_sceMcMkdir;
  const state_case cases[] = {
      {"an unformatted card, asked three times", MEMORY_LOAD, 2, 0, {}, {}, MEMORY_ERR_UNFORMATTED, {I, I, I}, 3},
      {"another type of card", MEMORY_SAVE, 5, 1, {}, {}, MEMORY_ERR_TYPE, {I, I, I}, 2},
      {"a card of the first console", MEMORY_LOAD, 1, 1, {}, {}, MEMORY_ERR_NO_CARD, {I, I, I}, 1},
      {"a refused listing", MEMORY_LOAD, 2, 1, {}, {{D, uint32_t(-1)}}, MEMORY_ERR_CALL, {I, D}, 4},
      {"a listing that fails", MEMORY_SAVE, 2, 1, {{13, -2}}, {}, MEMORY_ERR_CALL, {I, D}, 4},
      {"format and save on an unformatted card", MEMORY_FORMAT_SAVE, 2, 0, {}, {}, 0, {I, I, I, F, M}, 3},
      {"a failed format", MEMORY_FORMAT_SAVE, 2, 1, {{16, -1}}, {}, MEMORY_ERR_FORMAT, {I, F}, 4},
      {"a refused format", MEMORY_FORMAT_SAVE, 2, 1, {}, {{F, uint32_t(-1)}}, MEMORY_ERR_FORMAT, {I, F}, 4},
  };
  for (const state_case& k : cases) {
    rig r;
    r.start();
    brc_test::import_recorder rec(&r.t.h);
    mc_rig::script s;
    s.r = &r;
    s.type = k.type;
    s.format = k.format;
    s.results = k.results;
    s.refused = k.refused;
    // std::ref makes the recorder use this one script, so its pending command carries from a call
    // to the sync that follows it.
    rec.answer_with(std::ref(s));
    if (k.request == MEMORY_LOAD) MemoryLoad(r.c(), 0);
    if (k.request == MEMORY_SAVE) MemorySave(r.c(), 0);
    if (k.request == MEMORY_FORMAT_SAVE) MemoryFormatAndSave(r.c(), 0);
    // One field for each expected call, plus one so the last call's end is seen.
    r.fields(int(k.calls.size()) + 1);
    std::vector<uint32_t> made = ids(rec);
    if (k.state == 0) made.resize(std::min(made.size(), k.calls.size()));  // it goes on writing
    EXPECT_EQ(made, k.calls) << k.what;
    // A format-and-save that succeeds is still writing after these fields, so only the error cases
    // check the state.
    if (k.state != 0) {
      EXPECT_EQ(r.state(), k.state) << k.what;
    }
    EXPECT_EQ(seen(r, 0).type, k.port_type) << k.what;
  }
}

TEST(MemoryCardScripted, SyncWithNothingPendingIsAFailedCall) {
  rig r;
  r.start();
  brc_test::import_recorder rec(&r.t.h);
  rec.answer_with([&](const brc_test::import_call& call) -> uint32_t {
    // Every call starts, but no sync ever reports an end. Within two fields this is counted as a
    // failed call.
    return call.id == IMPORT_sceMcSync ? uint32_t(-1) : 0;
  });
  MemoryLoad(r.c(), 0);
  r.fields(2);
  EXPECT_EQ(r.state(), MEMORY_ERR_CALL);
}

}  // namespace memory_card_test

/*
 * Exercises mc_card through its C calls: KB accounting and entry limits, the result code of each
 * refused edit, time stamps, and loading and reserving save files from a temporary folder. It also
 * covers committing with extension stamps, failures reported through captured notes, and deep
 * copies with their hash. Cards opened without a folder stay purely in memory. Tests that touch
 * disk build save files with save_write and read them back with save_read. The last test checks
 * the kept hash against a fresh clone after each kind of edit.
 */
#include "host/storage/mc_card.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/fs_fault.h"

namespace mc_card_test {

using brc_test::bytes;
using brc_test::fs::path;
using brc_test::pattern;

// kKr serves as release 1's system directory name and kJp as release 2's, matching the release
// passed to mc_card_open.
const char* const kKr = "BKSLPM-70913BRC";
const char* const kJp = "BISLPS-28846BRC";

// Lets card_ptr close cards through mc_card_close, so an early ASSERT return still releases them.
struct card_deleter {
  void operator()(mc_card* c) const { mc_card_close(c); }
};
using card_ptr = std::unique_ptr<mc_card, card_deleter>;

using brc_test::captured_notes;

// Makes a directory holding one file with the given data; returns its index.
int add_dir(mc_card* card, const char* name, const char* file, const bytes& data) {
  // EXPECT rather than ASSERT lets the helper return a value; when no directory of that name
  // exists the index is -1, and the later calls report MC_NOT_FOUND.
  EXPECT_EQ(mc_card_mkdir(card, name), MC_OK) << name;
  int d = mc_card_find(card, name);
  EXPECT_EQ(mc_card_create(card, d, file), MC_OK);
  EXPECT_EQ(mc_card_write(card, d, 0, 0, data.data(), uint32_t(data.size())), MC_OK);
  return d;
}

// File name and content name are separate, so a test can store one directory under another's file
// name; the content is always a 100-byte DATA file.
void write_save(const path& folder, const char* name, int release_of_content, const char* content_name) {
  save_dir dir;
  save_dir_init(&dir, content_name);
  dir.release = release_of_content;
  bytes data = pattern(100, 5);
  ASSERT_EQ(save_dir_put(&dir, "DATA", SAVE_FILE_ATTRIBUTE, nullptr, nullptr, data.data(), 100), 0);
  char msg[256];
  brc_test::fs::create_directories(folder);
  // Stores the save as name plus .brcsave in the folder, after creating the folder.
  ASSERT_EQ(save_write((folder / (std::string(name) + ".brcsave")).c_str(), &dir, msg, sizeof msg), 0) << msg;
  save_dir_free(&dir);
}

TEST(McCard, SpaceRules) {
  card_ptr card(mc_card_open(nullptr, 1, nullptr));
  ASSERT_TRUE(card);
  EXPECT_EQ(mc_card_free_kb(card.get()), 8000);
  add_dir(card.get(), kKr, kKr, pattern(5653, 1));
  // 5653 bytes round up to 6 KB, and one file's entry plus "." and ".." take (512 + 2047) / 1024 =
  // 2 KB.
  EXPECT_EQ(mc_card_free_kb(card.get()), 7992) << "2 KB for the directory, 6 for the file";
  // A directory's entries: (files x 512 + 2,047) / 1,024 KB, "." and ".." included.
  int d = mc_card_find(card.get(), kKr);
  // New files are empty, so only entry space can move.
  EXPECT_EQ(mc_card_create(card.get(), d, "B"), MC_OK);
  EXPECT_EQ(mc_card_create(card.get(), d, "C"), MC_OK);
  EXPECT_EQ(mc_card_free_kb(card.get()), 7991) << "three entries take 3 KB";
}

TEST(McCard, DirectoryLimits) {
  card_ptr card(mc_card_open(nullptr, 1, nullptr));
  // Fills all 16 slots with D0 to D15.
  for (int i = 0; i < MC_MAX_DIRS; ++i) ASSERT_EQ(mc_card_mkdir(card.get(), ("D" + std::to_string(i)).c_str()), MC_OK);
  EXPECT_EQ(mc_card_mkdir(card.get(), "D3"), MC_NOT_FOUND) << "an existing name, even on a full card";
  // D16 is new and well formed, so only the slot limit can refuse it.
  EXPECT_EQ(mc_card_mkdir(card.get(), "D16"), MC_NO_SPACE) << "a seventeenth";
  EXPECT_EQ(mc_card_count(card.get()), 16);

  card_ptr other(mc_card_open(nullptr, 1, nullptr));
  // 32 characters fail the length check, while 31 fit with the terminator.
  EXPECT_EQ(mc_card_mkdir(other.get(), std::string(32, 'n').c_str()), MC_BAD_NAME);
  EXPECT_EQ(mc_card_mkdir(other.get(), std::string(31, 'n').c_str()), MC_OK);

  // A full card: no room for one more KB.
  card_ptr full(mc_card_open(nullptr, 1, nullptr));
  // 7998 × 1024 − 1 bytes round up to 7998 KB; adding 2 KB of entries leaves exactly 0 of 8000.
  int d = add_dir(full.get(), "BIG", "F", bytes(std::size_t(7998) * 1024 - 1));
  EXPECT_EQ(mc_card_free_kb(full.get()), 0);
  EXPECT_EQ(mc_card_mkdir(full.get(), "MORE"), MC_NO_SPACE);
  // Even an empty file is refused, since create demands 1 KB free.
  EXPECT_EQ(mc_card_create(full.get(), d, "G"), MC_NO_SPACE);
}

TEST(McCard, RmdirAndUnlink) {
  card_ptr card(mc_card_open(nullptr, 1, nullptr));
  add_dir(card.get(), "A", "F", pattern(10, 1));
  ASSERT_EQ(mc_card_mkdir(card.get(), "B"), MC_OK);
  ASSERT_EQ(mc_card_mkdir(card.get(), "C"), MC_OK);
  uint32_t changes = mc_card_changes(card.get());
  // Directory 0 holds F.
  EXPECT_EQ(mc_card_rmdir(card.get(), 0), MC_NOT_EMPTY);
  EXPECT_EQ(mc_card_changes(card.get()), changes) << "a refused operation changes nothing";
  // Only indices 0 to 2 exist.
  EXPECT_EQ(mc_card_rmdir(card.get(), 3), MC_NOT_FOUND);
  EXPECT_EQ(mc_card_rmdir(card.get(), -1), MC_NOT_FOUND);
  EXPECT_EQ(mc_card_rmdir(card.get(), 1), MC_OK);
  ASSERT_EQ(mc_card_count(card.get()), 2);
  // C moved down into index 1.
  EXPECT_STREQ(mc_card_at(card.get(), 1)->name, "C") << "order kept";
  EXPECT_EQ(mc_card_changes(card.get()), changes + 1);

  // Directory 0 has its only file at index 0.
  EXPECT_EQ(mc_card_unlink(card.get(), 0, 1), MC_NOT_FOUND);
  EXPECT_EQ(mc_card_unlink(card.get(), 5, 0), MC_NOT_FOUND);
  EXPECT_EQ(mc_card_unlink(card.get(), 0, 0), MC_OK);
  EXPECT_EQ(mc_card_at(card.get(), 0)->file_count, 0);
  // The directory is empty after the unlink, so it can go, leaving one directory.
  EXPECT_EQ(mc_card_rmdir(card.get(), 0), MC_OK);
  EXPECT_EQ(mc_card_at(card.get(), 2), nullptr);
}

TEST(McCard, Writes) {
  card_ptr card(mc_card_open(nullptr, 1, nullptr));
  ASSERT_EQ(mc_card_mkdir(card.get(), "A"), MC_OK);
  ASSERT_EQ(mc_card_create(card.get(), 0, "F"), MC_OK);
  const bytes ten = pattern(10, 2);
  // Writing 10 bytes at offset 100 into an empty file grows it to 110 bytes and zero-fills bytes 0
  // to 99.
  ASSERT_EQ(mc_card_write(card.get(), 0, 0, 100, ten.data(), 10), MC_OK);
  // Refers to the vector itself, so later checks see its current size and bytes.
  const std::vector<uint8_t>& data = mc_card_at(card.get(), 0)->files[0].data;
  ASSERT_EQ(data.size(), 110u);
  EXPECT_EQ(bytes(data.begin(), data.begin() + 100), bytes(100, 0)) << "the gap is zero";
  EXPECT_EQ(bytes(data.begin() + 100, data.end()), ten);
  // Ends at byte 5, inside the 110 bytes.
  ASSERT_EQ(mc_card_write(card.get(), 0, 0, 2, ten.data(), 3), MC_OK);
  EXPECT_EQ(data.size(), 110u) << "a write inside the file does not grow it";
  EXPECT_EQ(data[2], ten[0]);

  // 0xFFFFFFF0 + 0x20 passes 2^32, so the write is refused before any space check.
  EXPECT_EQ(mc_card_write(card.get(), 0, 0, 0xFFFFFFF0u, ten.data(), 0x20), MC_NO_SPACE) << "past 32 bits";
  EXPECT_EQ(mc_card_write(card.get(), 0, 1, 0, ten.data(), 1), MC_NOT_FOUND);
  EXPECT_EQ(mc_card_write(card.get(), 1, 0, 0, ten.data(), 1), MC_NOT_FOUND);
  // Growth beyond the free space is refused and leaves the file as it was.
  EXPECT_EQ(mc_card_write(card.get(), 0, 0, 8000u * 1024, ten.data(), 1), MC_NO_SPACE);
  EXPECT_EQ(data.size(), 110u);
}

TEST(McCard, CreateNames) {
  card_ptr card(mc_card_open(nullptr, 1, nullptr));
  ASSERT_EQ(mc_card_mkdir(card.get(), "A"), MC_OK);
  // Only directory 0 exists.
  EXPECT_EQ(mc_card_create(card.get(), 1, "F"), MC_NOT_FOUND);
  EXPECT_EQ(mc_card_create(card.get(), 0, std::string(32, 'f').c_str()), MC_BAD_NAME);
  const bytes five = pattern(5, 3);
  ASSERT_EQ(mc_card_create(card.get(), 0, "F"), MC_OK);
  ASSERT_EQ(mc_card_write(card.get(), 0, 0, 0, five.data(), 5), MC_OK);
  // Re-creating F empties its five bytes instead of failing.
  EXPECT_EQ(mc_card_create(card.get(), 0, "F"), MC_OK) << "creating an existing file empties it";
  EXPECT_EQ(mc_card_at(card.get(), 0)->files[0].data.size(), 0u);
  // Names 1 up to SAVE_MAX_FILES − 1 fill the directory alongside F.
  for (int i = 1; i < SAVE_MAX_FILES; ++i) ASSERT_EQ(mc_card_create(card.get(), 0, std::to_string(i).c_str()), MC_OK);
  // Refused for the file count, with free space still ample.
  EXPECT_EQ(mc_card_create(card.get(), 0, "X"), MC_NO_SPACE);
}

TEST(McCard, TimeStamps) {
  card_ptr card(mc_card_open(nullptr, 1, nullptr));
  card_time before{}, after{};
  save_ps2_time(int64_t(std::time(nullptr)), &before);
  ASSERT_EQ(mc_card_mkdir(card.get(), "A"), MC_OK);
  save_ps2_time(int64_t(std::time(nullptr)), &after);
  const card_time& made = mc_card_at(card.get(), 0)->created;
  // The creation time must equal a PS2 time taken just before or just after, which covers a second
  // ticking over in between.
  EXPECT_TRUE(std::memcmp(&made, &before, 8) == 0 || std::memcmp(&made, &after, 8) == 0);
  // A nonzero year shows a clock time rather than a zero stamp.
  EXPECT_NE(made.year, 0);

  // From here on, directory and file times are all zero.
  mc_card_detach(card.get());
  ASSERT_EQ(mc_card_mkdir(card.get(), "B"), MC_OK);
  ASSERT_EQ(mc_card_create(card.get(), 1, "F"), MC_OK);
  const card_time zero{};
  EXPECT_EQ(std::memcmp(&mc_card_at(card.get(), 1)->created, &zero, 8), 0);
  EXPECT_EQ(std::memcmp(&mc_card_at(card.get(), 1)->files[0].modified, &zero, 8), 0);
}

TEST(McCard, LoadsTheReleasesSavesAndReservesBadOnes) {
  brc_test::temp_dir tmp;
  const path saves = tmp.path() / "saves";
  // The KR file name holds the JP system directory for release 2, which a release 1 card must
  // refuse.
  write_save(saves, kKr, 2, kJp);  // the JP system directory under the KR file name
  write_save(saves, (std::string(kKr) + "RP3").c_str(), 1, (std::string(kKr) + "RP3").c_str());
  write_save(saves, (std::string(kKr) + "RP4").c_str(), 1, (std::string(kKr) + "RP4").c_str());
  write_save(saves, kJp, 2, kJp);         // another release's: not this card's
  write_save(saves, "OTHER", 1, "OTHER");  // not one of the game's names
  bytes damaged = brc_test::read_file(saves / (std::string(kKr) + "RP4.brcsave"));
  // Flipping one bit of byte 40 must break the file's hash check.
  damaged[40] ^= 1;
  brc_test::write_file(saves / (std::string(kKr) + "RP4.brcsave"), damaged);

  captured_notes log;
  card_ptr card(mc_card_open(saves.c_str(), 1, log.sink()));
  ASSERT_TRUE(card);
  // Only RP3 loads: kKr and RP4 are refused, while kJp and OTHER are never tried because they are
  // not release 1's names.
  ASSERT_EQ(mc_card_count(card.get()), 1);
  EXPECT_STREQ(mc_card_at(card.get(), 0)->name, (std::string(kKr) + "RP3").c_str());
  const std::string kr_path = (saves / (std::string(kKr) + ".brcsave")).string();
  const std::string rp4_path = (saves / (std::string(kKr) + "RP4.brcsave")).string();
  // Both refusals appear in load order, with the system name first.
  EXPECT_EQ(log.text(),
            "brc: the save " + kr_path + " can't be used: it holds " + kJp +
                " for JP (SLPS-288.46). The game won't see it, and won't overwrite it.\n"
                "brc: the save " + rp4_path +
                " can't be used: its hash doesn't match its contents (the file is damaged). The game won't see it, "
                "and won't overwrite it.\n");

  // Both refused names are reserved, so mkdir gives MC_BAD_NAME.
  EXPECT_EQ(mc_card_mkdir(card.get(), kKr), MC_BAD_NAME);
  EXPECT_EQ(mc_card_mkdir(card.get(), (std::string(kKr) + "RP4").c_str()), MC_BAD_NAME);
  // Committing a reserved name neither overwrites nor deletes the unusable file.
  EXPECT_EQ(mc_card_commit(card.get(), kKr), 0);
  EXPECT_EQ(mc_card_commit(card.get(), (std::string(kKr) + "RP4").c_str()), 0);
  EXPECT_EQ(brc_test::read_file(rp4_path), damaged);
  EXPECT_TRUE(brc_test::fs::exists(kr_path));

  // A card without a release's system directory, or without a folder, starts empty.
  card_ptr none(mc_card_open(saves.c_str(), 0, nullptr));
  EXPECT_EQ(mc_card_count(none.get()), 0);
  card_ptr jp(mc_card_open(saves.c_str(), 2, nullptr));
  // For release 2 the kJp file is its own, so it loads.
  EXPECT_EQ(mc_card_count(jp.get()), 1);
}

TEST(McCard, CommitWritesDeletesOrSkips) {
  brc_test::temp_dir tmp;
  // The folder does not exist yet; the first commit creates both levels.
  const path saves = tmp.path() / "new" / "saves";
  const std::string kr_file = (saves / (std::string(kKr) + ".brcsave")).string();
  card_ptr card(mc_card_open(saves.c_str(), 1, nullptr));
  const char* names[] = {"widescreen", "english"};
  const uint32_t flags[] = {1, 0};
  // Widescreen is flagged 1 and english 0.
  mc_card_set_extensions(card.get(), names, flags, 2);
  int d = add_dir(card.get(), kKr, kKr, pattern(5653, 4));
  ASSERT_EQ(mc_card_commit(card.get(), kKr), 0);

  save_dir read{};
  char msg[256];
  ASSERT_EQ(save_read(kr_file.c_str(), &read, nullptr, msg, sizeof msg), 0) << msg;
  EXPECT_EQ(read.files[0].data, pattern(5653, 4));
  // One stamp per extension, in the order given.
  ASSERT_EQ(read.stamp_count, 2u);
  EXPECT_STREQ(read.stamps[1].name, "english");
  EXPECT_EQ(read.stamps[0].flags, 1u);
  EXPECT_EQ(read.stamps[1].flags, 0u);
  save_dir_free(&read);

  // Names the card does not write for: nothing happens.
  ASSERT_EQ(mc_card_mkdir(card.get(), "OTHERGAME"), MC_OK);
  // OTHERGAME is not one of release 1's names, so commit writes nothing.
  EXPECT_EQ(mc_card_commit(card.get(), "OTHERGAME"), 0);
  EXPECT_FALSE(brc_test::fs::exists(saves / "OTHERGAME.brcsave"));

  // A removed directory's save file goes.
  ASSERT_EQ(mc_card_unlink(card.get(), d, 0), MC_OK);
  ASSERT_EQ(mc_card_rmdir(card.get(), d), MC_OK);
  // With the directory gone, commit deletes its save file.
  EXPECT_EQ(mc_card_commit(card.get(), kKr), 0);
  EXPECT_FALSE(brc_test::fs::exists(kr_file));
  EXPECT_EQ(mc_card_commit(card.get(), kKr), 0) << "nothing to delete";

  // Detached: never written.
  add_dir(card.get(), kKr, kKr, pattern(10, 4));
  // Commit is skipped even though the folder and directory are ready.
  mc_card_detach(card.get());
  EXPECT_EQ(mc_card_commit(card.get(), kKr), 0);
  EXPECT_FALSE(brc_test::fs::exists(kr_file));
}

TEST(McCard, FailedCommitIsReported) {
  brc_test::temp_dir tmp;
  // A plain file named blocker stands where folders are wanted.
  brc_test::write_file(tmp.file("blocker"), "a file where a folder must be");
  struct row {
    path folder;
    std::string reason;
  };
  const path below = tmp.file("blocker") / "saves";
  // Below that file, creating the folder fails with ENOTDIR; with the file itself as the folder,
  // the failure comes later, when the .tmp file is written inside it.
  const row rows[] = {
      {below, "cannot create the save folder " + below.string() + ": " + std::strerror(ENOTDIR)},
      {tmp.file("blocker"), "cannot write " + (tmp.file("blocker") / (std::string(kKr) + ".brcsave.tmp")).string() +
                                ": " + std::strerror(ENOTDIR)},
  };
  for (const row& r : rows) {
    captured_notes log;
    card_ptr card(mc_card_open(r.folder.c_str(), 1, log.sink()));
    add_dir(card.get(), kKr, kKr, pattern(10, 4));
    // Both cases fail with -1 and leave exactly one note line.
    EXPECT_EQ(mc_card_commit(card.get(), kKr), -1);
    EXPECT_EQ(log.text(), std::string("brc: could not save ") + kKr + ": " + r.reason + "\n");
    EXPECT_EQ(mc_card_count(card.get()), 1) << "the card keeps its contents";
  }
}

TEST(McCard, CommitOnAFullDiskKeepsTheSaveFile) {
  brc_test::temp_dir tmp;
  const path saves = tmp.file("saves");
  const path file = saves / (std::string(kKr) + ".brcsave");
  captured_notes log;
  card_ptr card(mc_card_open(saves.c_str(), 1, log.sink()));
  const int d = add_dir(card.get(), kKr, kKr, pattern(5000, 1));
  ASSERT_EQ(mc_card_commit(card.get(), kKr), 0);
  const bytes before = brc_test::read_file(file);

  const bytes changed = pattern(9000, 2);
  ASSERT_EQ(mc_card_write(card.get(), d, 0, 0, changed.data(), uint32_t(changed.size())), MC_OK);
  // With 0 or 4096 bytes of room the commit fails, and exactly one write is refused each time.
  for (uint64_t room : {uint64_t(0), uint64_t(4096)}) {
    brc_test::full_disk full(room);
    EXPECT_EQ(mc_card_commit(card.get(), kKr), -1) << room;
    EXPECT_EQ(full.refused(), 1);
    // The earlier 5000-byte save stays intact, and no temporary file is left behind.
    EXPECT_EQ(brc_test::read_file(file), before);
    EXPECT_FALSE(brc_test::fs::exists(file.string() + ".tmp"));
  }
  const std::string line = std::string("brc: could not save ") + kKr + ": cannot write " + file.string() + ": " +
                           std::strerror(ENOSPC) + "\n";
  // One note per failed commit.
  EXPECT_EQ(log.text(), line + line);
  // With room again the same commit goes through.
  ASSERT_EQ(mc_card_commit(card.get(), kKr), 0);
  EXPECT_NE(brc_test::read_file(file), before);
}

TEST(McCard, CloneAssignAndHash) {
  brc_test::temp_dir tmp;
  card_ptr card(mc_card_open(tmp.file("saves").c_str(), 1, nullptr));
  int d = add_dir(card.get(), kKr, kKr, pattern(5653, 6));
  add_dir(card.get(), (std::string(kKr) + "RP0").c_str(), "R", pattern(300, 7));

  // Taken before the rewrite, so its times differ from the later clone's but its contents do not.
  card_ptr first(mc_card_clone(card.get()));
  // Rewriting the same bytes moves times and the counter, not the contents.
  const bytes same = pattern(5653, 6);
  ASSERT_EQ(mc_card_write(card.get(), d, 0, 0, same.data(), uint32_t(same.size())), MC_OK);
  card_ptr second(mc_card_clone(card.get()));
  ASSERT_TRUE(first && second);
  // Equal because the hash reads no times or counters.
  EXPECT_EQ(mc_card_hash(first.get()), mc_card_hash(second.get()));
  EXPECT_EQ(mc_card_hash(first.get()), mc_card_hash(card.get()));
  EXPECT_EQ(mc_card_changes(first.get()), 1u);

  // A clone is detached: it writes nothing.
  EXPECT_EQ(mc_card_commit(second.get(), kKr), 0);
  // The clone has no folder, so not even the saves folder appears.
  EXPECT_FALSE(brc_test::fs::exists(tmp.file("saves")));

  const uint8_t flipped = same[77] ^ 1;
  // Flips one bit of byte 77, in the clone only.
  ASSERT_EQ(mc_card_write(second.get(), d, 0, 77, &flipped, 1), MC_OK);
  EXPECT_NE(mc_card_hash(second.get()), mc_card_hash(card.get())) << "one byte of one file";
  card_ptr renamed(mc_card_clone(card.get()));
  // Adds only an empty directory to a clone.
  ASSERT_EQ(mc_card_mkdir(renamed.get(), "X"), MC_OK);
  EXPECT_NE(mc_card_hash(renamed.get()), mc_card_hash(card.get()));

  // Assign: contents from the source, the counter one past the destination's own.
  uint32_t before = mc_card_changes(card.get());
  ASSERT_EQ(mc_card_assign(card.get(), second.get()), 0);
  EXPECT_EQ(mc_card_changes(card.get()), before + 1);
  EXPECT_EQ(mc_card_hash(card.get()), mc_card_hash(second.get()));
  EXPECT_EQ(mc_card_assign(card.get(), card.get()), 0);
  EXPECT_EQ(mc_card_changes(card.get()), before + 1) << "assigning a card to itself does nothing";
  // The destination keeps its own folder and stays attached.
  ASSERT_EQ(mc_card_commit(card.get(), kKr), 0);
  EXPECT_TRUE(brc_test::fs::exists(tmp.file("saves") / (std::string(kKr) + ".brcsave")));
}

// The hash is kept between changes: after each kind of change, taken when a hash was already known,
// it is the hash of a fresh clone of the changed card (one that never hashed before).
TEST(McCard, TheKeptHashFollowsEveryChange) {
  // SAVE holds these 900 bytes; flipped differs from them in one bit at offset 10.
  const bytes data = pattern(900, 3);
  const uint8_t flipped = data[10] ^ 1;
  card_ptr other(mc_card_open(nullptr, 1, nullptr));
  // The assign source: a single OTHER directory with a 40-byte file.
  add_dir(other.get(), "OTHER", "O", pattern(40, 9));
  // Each change must succeed on the loop's card, which has SAVE at index 0 holding F and EMPTY at
  // index 1 with no files.
  const struct {
    const char* name;
    std::function<int(mc_card*)> change;
  } kChanges[] = {
      {"mkdir", [](mc_card* c) { return mc_card_mkdir(c, "NEW"); }},
      {"create", [](mc_card* c) { return mc_card_create(c, 0, "F2"); }},
      {"write", [&](mc_card* c) { return mc_card_write(c, 0, 0, 10, &flipped, 1); }},
      {"unlink", [](mc_card* c) { return mc_card_unlink(c, 0, 0); }},
      {"rmdir", [](mc_card* c) { return mc_card_rmdir(c, 1); }},
      {"assign", [&](mc_card* c) { return mc_card_assign(c, other.get()); }},
  };
  for (const auto& k : kChanges) {
    // A new card per change, so each change starts from the same contents.
    card_ptr card(mc_card_open(nullptr, 1, nullptr));
    add_dir(card.get(), "SAVE", "F", data);
    add_dir(card.get(), "EMPTY", "E", {});
    // Emptying EMPTY lets rmdir at index 1 succeed.
    ASSERT_EQ(mc_card_unlink(card.get(), 1, 0), MC_OK);
    // Hashing here makes the hash known, so the checks below read the kept value.
    const uint64_t before = mc_card_hash(card.get());
    ASSERT_EQ(k.change(card.get()), MC_OK) << k.name;
    // A clone has never hashed, so its hash is computed from scratch.
    card_ptr fresh(mc_card_clone(card.get()));
    ASSERT_TRUE(fresh);
    // The change must move the hash, and the kept hash must match the fresh one.
    EXPECT_NE(mc_card_hash(card.get()), before) << k.name;
    EXPECT_EQ(mc_card_hash(card.get()), mc_card_hash(fresh.get())) << k.name;
  }
}

}  // namespace mc_card_test

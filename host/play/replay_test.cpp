/*
 * Checks recording and playback over a booted Core host. rp_record hooks the session's input and
 * adds a run per change and a State Hash check before every 60th field. rp_watch marks the game's
 * entry to and exit from GameMain through JobMode, and rp_start sets a session up from a replay.
 * The fixture's image gives the job table two entries with GameMain second, so JobMode 1 is the
 * fight. A broken record is refused by rp_write with a fixed message. A written file played with
 * one input altered shows the change at the next check and at the end.
 */
#include "host/play/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/system/rows/game_info.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"
#include "host/play/play_kit.h"
#include "host/play/unlocks.h"
#include "host/storage/save.h"
#include "testing/booted_host.h"
#include "testing/core_module/test_module.h"

namespace replay_test {

using brc_test::replay_ptr;
using brc_test::sample_build;

// A JobMode other than the fight's, set as the starting job in playback.
constexpr uint32_t kTitleJob = 7;
constexpr uint32_t kFightJob = 1;  // GameMain in the job table below
// GameMain's address, placed second in the jobfunc table and named as a function in the image.
constexpr uint32_t kGameMain = 0x100400;

// Field f's input: player 1's buttons change every 10 fields, player 2's stick every 25.
session_input input_at(uint32_t f) {
  // For example, field 25 gives buttons 2 and stick byte 1, and both values change together at
  // field 50.
  session_input in{};
  pad_clear(&in.pads[0]);
  pad_clear(&in.pads[1]);
  in.pads[0].buttons = uint16_t(f / 10);
  in.pads[1].sticks[2] = uint8_t(f / 25);
  in.pads[1].analog = 1;
  return in;
}

brc_test::booted_host_options with_jobs() {
  brc_test::booted_host_options o;
  o.image.words("jobfunc", brc_sym_jobfunc, {0x100300, kGameMain}).function("GameMain", kGameMain);
  return o;
}

class Replay : public ::testing::Test {
 protected:
  // s is initialised on the host after b is built; members are built in declaration order, tmp
  // first.
  Replay() : b(with_jobs()) { session_init(&s, &b.h, 0); }
  int field(const session_input& in) { return session_field(&s, in, b.msg, sizeof b.msg); }
  std::string path(const char* name) const { return tmp.file(name).string(); }

  brc_test::temp_dir tmp;
  brc_test::booted_host b;
  session s;
};

TEST_F(Replay, BuildIdentityOfThisRun) {
  const char* names[17] = {"brc.fast", nullptr};
  const std::string longer(70, 'e');
  names[1] = longer.c_str();
  for (int i = 2; i < 17; ++i) names[i] = "x";
  replay_build id;
  // Seventeen names are offered: only the first 16 are kept, and the 70-character name is cut to
  // 63 characters.
  rp_build_of(&b.h, names, 17, &id);
  EXPECT_EQ(id.release, uint32_t(BRC_RELEASE_VALUE));
  EXPECT_EQ(std::memcmp(id.boot_sha256, b.h.elf_sha256, 32), 0);
  EXPECT_EQ(id.state_hash_version, 1u);
  EXPECT_EQ(id.core_build, core_build_id(&b.h));
  EXPECT_EQ(id.extension_count, 16u);
  EXPECT_STREQ(id.extensions[0], "brc.fast");
  EXPECT_EQ(std::string(id.extensions[1]), std::string(63, 'e'));
}

TEST_F(Replay, RecordsEveryFieldAndAStateHashEverySixtieth) {
  // The 3 passed here comes back from the written file as rp_unlocks.
  replay_ptr r(rp_record(&s, 3, nullptr, 0));
  ASSERT_TRUE(r);
  EXPECT_EQ(s.input_hook_user, r.get());
  std::vector<uint64_t> before(62);
  for (uint32_t f = 0; f < 61; ++f) {
    // Each hash is read before its field runs, since a check for field f is the State Hash before
    // field f.
    before[f] = core_hash(&b.h);
    ASSERT_EQ(field(input_at(f)), 0) << b.msg;
  }
  EXPECT_EQ(rp_fields(r.get()), 61u);
  EXPECT_EQ(r->run_count, 8u);  // changes at 10, 20, 25, 30, 40, 50 and 60
  ASSERT_EQ(r->check_count, 2u);
  EXPECT_EQ(r->checks[0].field, 0u);
  EXPECT_EQ(r->checks[0].hash, before[0]);
  EXPECT_EQ(r->checks[1].field, 60u);
  EXPECT_EQ(r->checks[1].hash, before[60]);
  EXPECT_EQ(r->broken, 0u);

  char msg[256] = "";
  // rp_write appends the final check for field 61 to the file only. The record in memory keeps its
  // two checks, as the lines after the next field show.
  ASSERT_EQ(rp_write(r.get(), path("r.brcreplay").c_str(), msg, sizeof msg), 0) << msg;
  replay_ptr back(rp_open(path("r.brcreplay").c_str(), msg, sizeof msg));
  ASSERT_TRUE(back) << msg;
  ASSERT_EQ(back->check_count, 3u);
  EXPECT_EQ(back->checks[2].field, 61u);
  EXPECT_EQ(back->checks[2].hash, core_hash(&b.h));
  EXPECT_EQ(rp_unlocks(back.get()), 3u);
  for (uint32_t f = 0; f < 61; ++f) ASSERT_TRUE(session_input_equal(*rp_input(back.get(), f), input_at(f))) << f;

  // Recording goes on after a write, and the record is still whole.
  ASSERT_EQ(field(input_at(61)), 0) << b.msg;
  EXPECT_EQ(rp_fields(r.get()), 62u);
  EXPECT_EQ(r->check_count, 2u);

  // Freeing the record clears the session's hook and its user pointer.
  r.reset();
  EXPECT_EQ(s.input_hook, nullptr);
  EXPECT_EQ(s.input_hook_user, nullptr);
}

TEST_F(Replay, RecordsTheCardsMainSaveFilesWholeAndTheRestBySize) {
  mc_card* card = b.h.cards[1];
  ASSERT_EQ(mc_card_mkdir(card, "BKSLPM-70913BRC"), MC_OK);
  ASSERT_EQ(mc_card_create(card, 0, "icon.bin"), MC_OK);
  ASSERT_EQ(mc_card_create(card, 0, "BKSLPM-70913BRC"), MC_OK);
  ASSERT_EQ(mc_card_create(card, 0, "empty"), MC_OK);
  const uint8_t bytes[5] = {9, 8, 7, 6, 5};
  // Three bytes go into icon.bin and five into the file named like its directory.
  ASSERT_EQ(mc_card_write(card, 0, 0, 0, bytes, 3), MC_OK);
  ASSERT_EQ(mc_card_write(card, 0, 1, 0, bytes, 5), MC_OK);
  // Only the file named like its directory keeps its data; the others are kept by size alone, even
  // when written.
  replay_ptr r(rp_record(&s, 0, nullptr, 0));
  uint32_t dirs = 0, files = 0;
  // The first card is present with no directories.
  EXPECT_EQ(rp_card(r.get(), 0, &dirs), 1u);
  EXPECT_EQ(dirs, 0u);
  ASSERT_EQ(rp_card(r.get(), 1, &dirs), 1u);
  ASSERT_EQ(dirs, 1u);
  const replay_dir* d = rp_card_dir(r.get(), 1, 0, &files);
  EXPECT_STREQ(d->name, "BKSLPM-70913BRC");
  EXPECT_EQ(d->attribute, mc_card_at(card, 0)->attribute);
  ASSERT_EQ(files, 3u);
  EXPECT_STREQ(d->files[0].name, "icon.bin");
  EXPECT_EQ(d->files[0].size, 3u);
  EXPECT_EQ(d->files[0].data, nullptr);
  ASSERT_NE(d->files[1].data, nullptr);
  EXPECT_EQ(d->files[1].size, 5u);
  EXPECT_EQ(std::memcmp(d->files[1].data, bytes, 5), 0);
  EXPECT_EQ(d->files[2].size, 0u);
  EXPECT_EQ(d->files[2].data, nullptr);
}

TEST_F(Replay, FieldsOutOfOrderBreakTheRecord) {
  const std::string file = path("broken.brcreplay");
  const char* why = "the session's fields didn't run in order from the boot, so the record isn't the session";
  char msg[256] = "";
  {
    replay_ptr r(rp_record(&s, 0, nullptr, 0));
    // Calls the hook directly and skips field 3. The record breaks at 4 and keeps only fields 0 to
    // 2, whose inputs input_at(0), (10) and (20) make three runs.
    for (uint32_t f : {0u, 1u, 2u, 4u, 5u}) s.input_hook(s.input_hook_user, f, input_at(f * 10));
    EXPECT_EQ(r->broken, 1u);
    EXPECT_EQ(rp_fields(r.get()), 3u);
    EXPECT_EQ(r->run_count, 1u + 2u);
    EXPECT_EQ(rp_write(r.get(), file.c_str(), msg, sizeof msg), -1);
    EXPECT_STREQ(msg, why);
  }
  // Started after a field has run.
  ASSERT_EQ(b.field(), 0) << b.msg;
  replay_ptr late(rp_record(&s, 0, nullptr, 0));
  ASSERT_EQ(field(input_at(0)), 0) << b.msg;
  EXPECT_EQ(late->broken, 1u);
  EXPECT_EQ(rp_write(late.get(), file.c_str(), msg, sizeof msg), -1);
  EXPECT_STREQ(msg, why);
  // Neither refused write created the file.
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Replay, WatchMarksTheFightsStartsAndEnds) {
  // A null record yields 0.
  EXPECT_EQ(rp_watch(nullptr, &b.h), 0);
  replay_ptr r(rp_record(&s, 0, nullptr, 0));
  // Sets JobMode, runs the given number of fields, then lets rp_watch compare; it returns the kind
  // of mark added, or 0.
  const auto run = [&](uint32_t job, int fields) {
    ee_w32(&b.h, brc_sym_JobMode, job);
    for (int i = 0; i < fields; ++i) EXPECT_EQ(field(input_at(0)), 0) << b.msg;
    return rp_watch(r.get(), &b.h);
  };
  EXPECT_EQ(run(0, 3), 0);
  EXPECT_EQ(run(kFightJob, 1), RP_MARK_FIGHT);
  EXPECT_EQ(run(kFightJob, 0), 0) << "no change, no mark";
  EXPECT_EQ(run(0, 1), RP_MARK_END);
  EXPECT_EQ(run(kFightJob, 2), RP_MARK_FIGHT);
  ASSERT_EQ(rp_marks(r.get()), 3u);
  // A mark carries the fields recorded when it was seen: 3 + 1 = 4 on entering GameMain, 5 on
  // leaving, 7 on entering again.
  const uint32_t want[3][2] = {{4, 1}, {5, 2}, {7, 1}};
  for (uint32_t i = 0; i < 3; ++i) {
    uint32_t field = 0, kind = 0;
    rp_mark_at(r.get(), i, &field, &kind);
    EXPECT_EQ(field, want[i][0]) << i;
    EXPECT_EQ(kind, want[i][1]) << i;
  }
}

class ReplayOnDisk : public ::testing::Test {
 protected:
  static brc_test::booted_host_options on_disk(const std::string& folder) {
    brc_test::booted_host_options o;
    // Both cards get kind 2 and the temporary save folder; the tests check that the folder stays
    // empty.
    o.card_kinds[0] = o.card_kinds[1] = 2;
    o.save_folder = folder;
    return o;
  }
  ReplayOnDisk() : b(on_disk(saves.path().string())) { session_init(&s, &b.h, 0); }
  // Card 1 present with one directory holding one main file of the size given, recorded without data.
  static replay_ptr one_file(uint32_t size) {
    replay_ptr r(rp_new());
    // Built by hand with rp_new, with no build, inputs or checks.
    r->cards[0].present = 1;
    r->cards[0].dir_count = 1;
    replay_dir& d = r->cards[0].dirs[0];
    std::strcpy(d.name, "BKSLPM-70913BRC");
    d.file_count = 1;
    std::strcpy(d.files[0].name, d.name);
    d.files[0].size = size;
    return r;
  }

  brc_test::temp_dir saves;
  brc_test::booted_host b;
  session s;
};

TEST_F(ReplayOnDisk, StartRebuildsTheCardsWithoutTouchingTheSaveFolder) {
  replay_ptr r(rp_synthetic(sample_build(), 10));
  r->unlocks = UNLOCK_GALLERY;
  // rp_start hands the replay's unlocks to the session as pending and detaches its cards.
  ASSERT_EQ(rp_start(r.get(), &s), 0);
  EXPECT_EQ(s.pending_unlocks, UNLOCK_GALLERY);
  EXPECT_EQ(s.cards_detached, 1u);

  // The same saves made by hand on an empty card.
  mc_card* want = mc_card_open(nullptr, 0, nullptr);
  ASSERT_EQ(mc_card_mkdir(want, "BKSLPM-70913BRC"), MC_OK);
  ASSERT_EQ(mc_card_create(want, 0, "BKSLPM-70913BRC"), MC_OK);
  ASSERT_EQ(mc_card_create(want, 0, "icon.bin"), MC_OK);
  std::vector<uint8_t> main(5653), icon(61912, 0);
  for (uint32_t k = 0; k < main.size(); ++k) main[k] = uint8_t(7 * k);
  ASSERT_EQ(mc_card_write(want, 0, 0, 0, main.data(), uint32_t(main.size())), MC_OK);
  ASSERT_EQ(mc_card_write(want, 0, 1, 0, icon.data(), uint32_t(icon.size())), MC_OK);
  EXPECT_EQ(mc_card_hash(b.h.cards[0]), mc_card_hash(want));
  mc_card* empty = mc_card_open(nullptr, 0, nullptr);
  // The replay's second card was absent, so the host's second card is left empty.
  EXPECT_EQ(mc_card_hash(b.h.cards[1]), mc_card_hash(empty));
  mc_card_close(want);
  mc_card_close(empty);

  // Committing the rebuilt card writes nothing into the save folder.
  EXPECT_EQ(mc_card_commit(b.h.cards[0], "BKSLPM-70913BRC"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(saves.path()));
}

TEST_F(ReplayOnDisk, EmptyAndOversizedFiles) {
  replay_ptr empty = one_file(0);
  mc_card* scratch = mc_card_open(nullptr, 0, nullptr);
  // Counts the changes that mkdir and create make on a scratch card, to compare with what rp_start
  // does for an empty file.
  const uint32_t before = mc_card_changes(scratch);
  ASSERT_EQ(mc_card_mkdir(scratch, "BKSLPM-70913BRC"), MC_OK);
  ASSERT_EQ(mc_card_create(scratch, 0, "BKSLPM-70913BRC"), MC_OK);
  const uint32_t made = mc_card_changes(scratch) - before;
  mc_card_close(scratch);

  const uint32_t at_start = mc_card_changes(b.h.cards[0]);
  ASSERT_EQ(rp_start(empty.get(), &s), 0);
  EXPECT_EQ(mc_card_changes(b.h.cards[0]) - at_start, made) << "an empty file is created, never written";
  ASSERT_EQ(mc_card_count(b.h.cards[0]), 1);
  EXPECT_EQ(mc_card_at(b.h.cards[0], 0)->files[0].data.size(), 0u);

  // A size recorded without data that no card holds fails before anything is written for it.
  brc_test::booted_host fresh(on_disk(saves.path().string()));
  session_init(&s, &fresh.h, 0);
  replay_ptr huge = one_file(0xFFFFFF00u);
  // A size of 0xFFFFFF00 recorded without data can't be made, so rp_start fails. The directory and
  // an empty file are there, but no data was written to it.
  EXPECT_EQ(rp_start(huge.get(), &s), -1);
  ASSERT_EQ(mc_card_count(fresh.h.cards[0]), 1);
  EXPECT_EQ(mc_card_at(fresh.h.cards[0], 0)->files[0].data.size(), 0u);
}

// Records a session, writes it, and plays it on a fresh host: the checks agree, and one changed
// input shows at the next check.
TEST_F(Replay, PlaysBackAsRecorded) {
  // JobMode is set to the title value here and again after rp_start, so both runs start from the
  // same job.
  ee_w32(&b.h, brc_sym_JobMode, kTitleJob);
  replay_ptr rec(rp_record(&s, 0, nullptr, 0));
  for (uint32_t f = 0; f < 150; ++f) {
    // The unlock at field 30 shows in that field's recorded unlock_bits.
    if (f == 30) session_unlock(&s, UNLOCK_COLOURS, "the settings");
    ASSERT_EQ(field(input_at(f)), 0) << b.msg;
  }
  char msg[256] = "";
  const std::string file = path("play.brcreplay");
  ASSERT_EQ(rp_write(rec.get(), file.c_str(), msg, sizeof msg), 0) << msg;
  replay_ptr r(rp_open(file.c_str(), msg, sizeof msg));
  ASSERT_TRUE(r) << msg;
  EXPECT_EQ(rp_input(r.get(), 30)->unlock_bits, UNLOCK_COLOURS);

  for (int changed : {0, 1}) {
    SCOPED_TRACE(changed ? "one input changed" : "as recorded");
    brc_test::booted_host player(with_jobs());
    session ps;
    session_init(&ps, &player.h, 0);
    replay_build here;
    rp_build_of(&player.h, nullptr, 0, &here);
    // The player host's build, with no extensions, must match the recording host's.
    ASSERT_EQ(rp_compatible(rp_build(r.get()), here, msg, sizeof msg), 0) << msg;
    ASSERT_EQ(rp_start(r.get(), &ps), 0);
    ee_w32(&player.h, brc_sym_JobMode, kTitleJob);
    std::vector<std::string> mismatches;
    for (uint32_t f = 0;; ++f) {
      // A check is made before each field whose number is a multiple of 60; the loop ends when
      // rp_input returns null at field 150.
      if (f % RP_CHECK_INTERVAL == 0 && rp_check(r.get(), f, core_hash(&player.h), msg, sizeof msg) != 0)
        mismatches.push_back(msg);
      const session_input* in = rp_input(r.get(), f);
      if (!in) break;
      session_input fed = *in;
      // Changing field 70's unlock bits leaves the check at 60 matching. It shows first at 120 and
      // again at the final check for field 150.
      if (changed && f == 70) fed.unlock_bits |= UNLOCK_GALLERY;
      ASSERT_EQ(session_field(&ps, fed, player.msg, sizeof player.msg), 0) << player.msg;
    }
    if (rp_check(r.get(), rp_fields(r.get()), core_hash(&player.h), msg, sizeof msg) != 0) mismatches.push_back(msg);
    if (!changed) {
      EXPECT_EQ(mismatches, std::vector<std::string>{});
    } else {
      ASSERT_EQ(mismatches.size(), 2u);
      EXPECT_EQ(mismatches[0].rfind("before field 120, the State Hash is ", 0), 0u) << mismatches[0];
      EXPECT_EQ(mismatches[1].rfind("after the last field, field 150, the State Hash is ", 0), 0u) << mismatches[1];
    }
  }
}

}  // namespace replay_test

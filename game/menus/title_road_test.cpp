// The road from the boot through the title and the character select into the fight, headless:
// the real start-up jobs, the real title with its mode menu and hand-over, the real select jobs, the
// arcade's next step and the real fight jobs.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/menus/road_kit.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/game_info.h"
#include "host/core/core_state.h"
#include "host/core/snapshot.h"
#include "testing/screen_kit.h"

namespace title_road_test {

constexpr uint32_t kCircle = road_kit::kCircle;

class Road : public screen_kit::screen_test {
 protected:
  // The road's disc, booted to the title, with the road's own functions.
  void open_road() {
    road_kit::title_road::disc(disc());
    ASSERT_NO_FATAL_FAILURE(open_screen());
    road_kit::title_road::functions(host_);
  }

  // The fields of the road from the title: each field's job, and its State Hash.
  struct road {
    std::vector<screen_kit::field_record> fields;  // from the title's first field
    std::vector<std::string> hashes;  // "field job State-Hash" after each
    uint32_t queued = 0;               // the files the fight's set-up queued
  };
  // The road's course from the title's first field to the fight's main job: the title's prompt,
  // Start, the menu opened with Down held (to V S), Circle; the select to its choosing step, where
  // both sides decide with Circle, then on to the fight.
  road drive() {
    road r;
    road_kit::title_road::course course;
    const uint32_t loader = core_addr(c(), brc_sym_FileLoader);
    for (uint32_t n = 0; n < 600; ++n) {
      const int32_t was = job();
      const int32_t written = c().ld(loader, FileLoader::write);
      screen_kit::field_record f = step(course.next(c(), host_.field));
      if (!f.trap.empty()) {
        ADD_FAILURE() << "field " << f.field << " trapped: " << f.trap;
        return r;
      }
      // The fight's set-up queues its files: the loader's ring advanced by them.
      if (was == 30) r.queued = uint32_t((c().ld(loader, FileLoader::write) - written + 10) % 10);
      char line[64];
      std::snprintf(line, sizeof line, "%u %d %016llx", f.field, f.job,
                    static_cast<unsigned long long>(core_hash(&host_)));
      r.hashes.push_back(line);
      r.fields.push_back(std::move(f));
      if (r.fields.back().job == 32) return r;
    }
    ADD_FAILURE() << "the road did not reach the fight's main job";
    return r;
  }
};

std::vector<std::string> job_lines(const std::vector<screen_kit::field_record>& fields, uint32_t from) {
  std::vector<std::string> out;
  for (const screen_kit::field_record& f : fields)
    for (const std::string& l : f.log)
      if (l.rfind("job ", 0) == 0) out.push_back(std::to_string(f.field - from) + " " + l);
  return out;
}

// Fields counted from the title's first (0): its set-up queues the title file and two voice packs, which
// the loader reads in two fields each, so its load hands over in field 6; the main job from field 7,
// the title flag planted sending it to its menu (the fade-in of 15 fields begins): the prompt, Start
// (main field 3), Down (4), Circle choosing V S (6, field 13); then the twenty leaving fields (14 to 33,
// the fade-out asked in the last), the fade's 15 fields and the field that finds it ended (49), and
// the hand-over in field 50; the select's set-up (51), its file's read issued and found done (52, 53);
// job 14's step 0 in field 54, the grid's opening (40 fields) and its icons (45) from there, so it
// stands 85 fields on and step 2 sees it in the next; the slide-in's 21 fields reach step 4; both
// decide in the next, the screen is done in the one after; then the flash (11 fields), the slide-out
// (21), the fade of speed 20 (20) and the hand-over (1) to the job the arcade's next step gives (30);
// the fight's set-up in the field after, then two fields for each file it queued and one more for
// each side's voice bank until its load links the fight and goes on to job 32.
TEST_F(Road, BootTitleSelectFight) {
  ASSERT_NO_FATAL_FAILURE(open_road());
  const uint32_t title = host_.field;
  const road first = drive();
  constexpr uint32_t kTitleLoaded = 6;
  constexpr uint32_t kChosen = kTitleLoaded + 1 + 6;
  constexpr uint32_t kHandOver = kChosen + 20 + 15 + 1 + 1;
  constexpr uint32_t kDecide = kHandOver + 4 + 40 + 45 + 1 + 21 + 1;
  constexpr uint32_t kFight = kDecide + 1 + 11 + 21 + 20 + 1;
  const std::vector<std::string> lines = {"0 job 6 -> 7 TitleLoad",
                                          std::to_string(kTitleLoaded) + " job 7 -> 8 TitleMain",
                                          std::to_string(kHandOver) + " job 8 -> 12 SelectInit",
                                          std::to_string(kHandOver + 1) + " job 12 -> 13 SelectLoad",
                                          std::to_string(kHandOver + 3) + " job 13 -> 14 SelectMain",
                                          std::to_string(kFight) + " job 14 -> 30 GameInit",
                                          std::to_string(kFight + 1) + " job 30 -> 31 GameLoad"};
  std::vector<std::string> got = job_lines(first.fields, title);
  ASSERT_EQ(got.size(), lines.size() + 1) << testing::PrintToString(got);
  const std::string load = got.back();
  got.pop_back();
  EXPECT_EQ(got, lines);
  // The load links the fight once the loader has read every queued file, two fields each, and one
  // field more for each side's voice bank, which waits a field on the sound driver.
  const uint32_t loaded = uint32_t(std::stoul(load.substr(0, load.find(' '))));
  EXPECT_EQ(load.substr(load.find(' ') + 1), "job 31 -> 32 GameMain");
  EXPECT_EQ(loaded, kFight + 1 + 2 * first.queued + 2);
  EXPECT_GE(first.queued, 4u) << "both characters' files and skill pictures at least";
  ASSERT_GT(first.fields.size(), kDecide + 1);
  EXPECT_EQ(first.fields[kDecide].pressed[0], kCircle) << "the choosing step began in the field counted above";
  EXPECT_EQ(first.fields[kDecide].pressed[1], kCircle);
  EXPECT_EQ(first.fields[kDecide].step, 4);
  EXPECT_EQ(first.fields[kDecide + 1].step, 5) << "both sides decided with Circle";
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::mode), 0x803u) << "versus, both sides playing";
  // The next step marked the VS screen shown for the arcade side, as it does for two humans.
  const uint32_t arcade_side = c().ld(brc_sym_g_info, GameInfo::player_side);
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::entry_side.at(arcade_side)) & (ENTRY_VS | ENTRY_KEEP_ENEMY),
            ENTRY_VS | ENTRY_KEEP_ENEMY);
  for (uint32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::over.at(s)), 0) << "side " << s << " is a player";
    EXPECT_NE(c().ld(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s)), 0);
  }

  // The same road again from a fresh boot gives the same state field by field.
  core_host_close(&host_);
  ASSERT_NO_FATAL_FAILURE(open_road());
  const road second = drive();
  EXPECT_EQ(second.hashes, first.hashes);
}

// Saved states in the fight, one saved before every field into a ring as the rollback engine saves
// them: going back three fields and running them with other pads, then back again with the first
// pads, leaves each field where the straight run left it. A save copies only the pages whose bytes
// changed since its state was last in step (the fight writes many a page with the bytes it held),
// so every save must still hold what a whole save of that moment holds.
TEST_F(Road, StatesSavedInTheFightRunTheFieldsAgainAlike) {
  ASSERT_NO_FATAL_FAILURE(open_road());
  ASSERT_FALSE(drive().fields.empty());
  constexpr uint32_t kRing = 4, kBack = 3, kFields = 20;
  std::vector<std::unique_ptr<core_snapshot, void (*)(core_snapshot*)>> ring;
  for (uint32_t i = 0; i < kRing; ++i) ring.emplace_back(core_snapshot_new(&host_), core_snapshot_free);
  // Both sides' pads: none held on the straight run, so a field leaves the pads' page as it found
  // it; presses on the run that goes astray, which that page must forget again.
  const auto pads = [](uint32_t n, bool astray) -> screen_kit::held {
    const uint32_t words[] = {0x1000, 0x2000, 0x4000, 0x8000, 0x20, 0x40};
    if (!astray) return {};
    return {words[n % 6], words[(n + 2) % 6]};
  };
  // Every guest page hashed again from its bytes: what is in memory, not the hashes a load brought.
  const auto hash_from_bytes = [&] {
    for (uint32_t r = 0; r + 1 < CORE_REGIONS; ++r) core_state_touch(&host_, host_.state->regions[r].base, host_.state->regions[r].size);
    return core_hash(&host_);
  };
  std::unique_ptr<core_snapshot, void (*)(core_snapshot*)> whole(core_snapshot_new(&host_), core_snapshot_free);
  const auto save = [&](uint32_t n) {
    ASSERT_EQ(core_save(&host_, ring[n % kRing].get()), 0);
    whole->owner = 0;  // a state of no host: the save copies everything
    ASSERT_EQ(core_save(&host_, whole.get()), 0);
    EXPECT_TRUE(ring[n % kRing]->blob == whole->blob) << "the state saved before field " << n;
  };
  std::vector<uint64_t> straight;  // the State Hash after field n of the straight run
  for (uint32_t n = 0; n < kFields; ++n) {
    ASSERT_NO_FATAL_FAILURE(save(n));
    ASSERT_TRUE(step(pads(n, false)).trap.empty());
    straight.push_back(core_hash(&host_));
    if (n < kBack || n % 5 != 4) continue;
    const uint32_t from = n + 1 - kBack;
    ASSERT_EQ(core_load(&host_, ring[from % kRing].get()), 0);
    for (uint32_t m = from; m <= n; ++m) {
      ASSERT_NO_FATAL_FAILURE(save(m));
      ASSERT_TRUE(step(pads(m, true)).trap.empty());
    }
    EXPECT_NE(core_hash(&host_), straight[n]) << "the other pads took field " << n << " elsewhere";
    ASSERT_EQ(core_load(&host_, ring[from % kRing].get()), 0);
    for (uint32_t m = from; m <= n; ++m) {
      ASSERT_NO_FATAL_FAILURE(save(m));
      ASSERT_TRUE(step(pads(m, false)).trap.empty());
      EXPECT_EQ(core_hash(&host_), straight[m]) << "field " << m << " run again after field " << n;
    }
    EXPECT_EQ(hash_from_bytes(), straight[n]) << "field " << n;
  }
}

}  // namespace title_road_test

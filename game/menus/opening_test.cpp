#include "game/menus/opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/effects/rows/player_effects.h"
#include "game/menus/opening_bg.h"
#include "game/menus/opening_kit.h"
#include "game/menus/rows/opening.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "testing/draw_trace.h"
#include "testing/screen_kit.h"

namespace opening_test {

using screen_kit::field_record;

constexpr bool kKR = BRC_RELEASE_VALUE == 1;
constexpr int32_t kFirstScene = kKR ? 693 : 462;

class Opening : public opening_kit::film {
 protected:
  // The fields of job 5 out of a run from job 4: those that began in job 5.
  static std::vector<field_record> main_fields(const std::vector<field_record>& run) {
    std::vector<field_record> out;
    int32_t before = int32_t(opening_kit::kInitJob);
    for (const field_record& r : run) {
      if (before == int32_t(opening_kit::kMainJob)) out.push_back(r);
      before = r.job;
    }
    return out;
  }
  // Job 4's fields up to the first of job 5.
  std::vector<field_record> to_main() {
    return run_until([](const field_record& r) { return r.job == int32_t(opening_kit::kMainJob); }, 100);
  }
  uint32_t record(int32_t n) { return c().ld_u32(core_addr(c(), brc_sym_op_sprites)) + uint32_t(n) * SpriteArg::bytes; }
  // The textured sprites a field drew of a slot.
  static size_t drawn(const field_record& r, int32_t slot) {
    return size_t(std::count_if(r.prims.begin(), r.prims.end(), [slot](const draw_trace::prim& p) { return p.slot == slot; }));
  }
  // The field drew a white box over the whole screen (the flash).
  static bool flashed(const field_record& r) {
    for (const draw_trace::prim& p : r.prims)
      if (p.slot < 0 && p.v.size() == 4 && p.x0() == 0 && p.y0() == 0 && p.x1() == 640 && p.y1() == 480 &&
          (p.v[0].rgba & 0xFFFFFF) == 0xFFFFFF)
        return true;
    return false;
  }
};

// The whole film over the kit's disc: the step word per field of job 5 gives each scene's first
// field, the title's job follows the end's field, and the seed took one step a field, 98 for each of
// the 19 background resets (5 in the section pictures, 14 in the picture sequence) and 96 for each
// of the 340 streak fields (240 in the picture sequence, 50 each in the two streak scenes).
TEST_F(Opening, TheScenesStartAtTheirFieldsAndTheTitleFollows) {
  ASSERT_NO_FATAL_FAILURE(open_film());
  const std::vector<field_record> run = to_title(3200);
  const std::vector<field_record> main = main_fields(run);
  ASSERT_FALSE(main.empty());
  const int32_t lengths[] = {kFirstScene, 30, 153, 180, 120, 424, 433, 21, 99, 21, 6, 80, 97, 50, 50, 300};
  std::vector<int32_t> want = {0};
  for (int32_t l : lengths) want.push_back(want.back() + l);
  EXPECT_EQ(want[1], kKR ? 693 : 462);
  EXPECT_EQ(want[16], kKR ? 2757 : 2526) << "the film's length";
  std::vector<int32_t> starts;
  for (int32_t i = 0; i < int32_t(main.size()); ++i)
    if (starts.size() < OPENING_SCENES && main[size_t(i)].step == int32_t(starts.size())) starts.push_back(i);
  EXPECT_EQ(starts, want);
  ASSERT_EQ(int32_t(main.size()), want[16] + 1) << "the end's field is the last of job 5";
  EXPECT_EQ(main.back().job, int32_t(opening_kit::kTitleJob));
  EXPECT_EQ(main.back().step, OPENING_END_STEP);
  for (size_t i = 0; i + 1 < main.size(); ++i) ASSERT_EQ(main[i].job, int32_t(opening_kit::kMainJob)) << i;
  // Within a scene the step word holds and the timer counts the scene's frames.
  EXPECT_EQ(main[size_t(want[5] + 200)].step, 5);
  EXPECT_EQ(main[size_t(want[5] + 200)].timer, 201);

  const uint32_t seed_before = run[run.size() - main.size() - 1].seed;
  const int32_t steps = draw_trace::seed_steps(seed_before, main.back().seed);
  EXPECT_EQ(steps, (want[16] + 1) + 98 * 19 + 96 * 340);
  // Per field: a streak field takes 97, a background reset 98 more.
  EXPECT_EQ(main[size_t(want[6])].draws, 1 + 98 + 96) << "the sequence's first picture: reset and up-right streaks";
  EXPECT_EQ(main[size_t(want[6] + 1)].draws, 1 + 96);
  EXPECT_EQ(main[size_t(want[6] + 4 * 31 + 1)].draws, 1) << "picture 4: side lines";
  EXPECT_EQ(main[size_t(want[5] + 15)].draws, 1 + 98) << "a section picture's reset";
  EXPECT_EQ(main[size_t(want[13] + 49)].draws, 1 + 96);
  EXPECT_EQ(main[size_t(want[13] + 50)].draws, 1 + 96) << "the next streak scene's first field";
}

// During the flash scene nothing is drawn; the flash it asked for (5 fields, white at depth index 1)
// shows in the first five fields of the next scene. The last scene's flash at its frame 100 shows two
// fields, and its after-images of record 4 (slots 133 to 135) only in its frames 1 to 9, one more
// each odd frame.
TEST_F(Opening, FlashesAndAfterImagesShowInTheirFields) {
  ASSERT_NO_FATAL_FAILURE(open_film());
  to_main();
  start(int32_t(opening_kit::kMainJob), 9, 0);  // the last picture scene before the flash
  const std::vector<field_record> fields = run(21 + 6 + 80 + 97 + 50 + 50 + 120);
  int32_t at12 = -1, at16 = -1;
  for (int32_t i = 0; i < int32_t(fields.size()); ++i) {
    if (at12 < 0 && fields[size_t(i)].step == 11) at12 = i;
    if (at16 < 0 && fields[size_t(i)].step == 15) at16 = i;
  }
  ASSERT_EQ(at12, 21 + 6);
  ASSERT_EQ(at16, 21 + 6 + 80 + 97 + 50 + 50);
  for (int32_t i = 21; i < 27; ++i) {
    EXPECT_EQ(fields[size_t(i)].step, 10);
    EXPECT_TRUE(fields[size_t(i)].prims.empty()) << "flash scene field " << i - 21;
  }
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(flashed(fields[size_t(at12 + k)]), k < 5) << "Seen12 frame " << k;
  for (int32_t f = 0; f < 120; ++f) {
    const field_record& r = fields[size_t(at16 + f)];
    EXPECT_EQ(flashed(r), f == 100 || f == 101) << "Seen16 frame " << f;
    const size_t want133 = f >= 1 && f <= 9 ? 1 : 0, want134 = f >= 3 && f <= 9 ? 1 : 0,
                 want135 = f >= 5 && f <= 9 ? 1 : 0;
    EXPECT_EQ(drawn(r, 133), want133) << "Seen16 frame " << f;
    EXPECT_EQ(drawn(r, 134), want134) << "Seen16 frame " << f;
    EXPECT_EQ(drawn(r, 135), want135) << "Seen16 frame " << f;
    EXPECT_EQ(drawn(r, 132), 1u) << "record 4 itself, shown by the script";
  }
}

// The section pictures: each section's picture animation shows its 12, 20, 10 or 7 pictures in slot
// 134, two fields each, from the section's first entry on, starting 31 fields plus the section's
// delay (31, 14, 35, 39) into the section.
TEST_F(Opening, SectionPicturesAnimateTwoFieldsEach) {
  ASSERT_NO_FATAL_FAILURE(open_film());
  to_main();
  start(int32_t(opening_kit::kMainJob), 5, 0);
  std::vector<int32_t> shown;
  for (int32_t f = 0; f < 424; ++f) {
    const field_record r = step();
    ASSERT_TRUE(r.trap.empty()) << r.trap;
    shown.push_back(opening_kit::entry_in_slot(c(), 134));
  }
  const int32_t firsts[] = {19, 31, 51, 61}, counts[] = {12, 20, 10, 7}, delays[] = {31, 14, 35, 39};
  for (int32_t s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    const int32_t base = 106 * s;
    EXPECT_EQ(shown[size_t(base + 16)], firsts[s]) << "the section's picture at its 16th field";
    const int32_t from = base + 31 + delays[s];
    EXPECT_EQ(shown[size_t(from - 1)], firsts[s]) << "not yet animated";
    for (int32_t p = 0; p < counts[s]; ++p) {
      EXPECT_EQ(shown[size_t(from + 2 * p)], firsts[s] + p) << p;
      EXPECT_EQ(shown[size_t(from + 2 * p + 1)], firsts[s] + p) << p;
    }
    EXPECT_EQ(shown[size_t(base + 105)], firsts[s] + counts[s] - 1) << "the last picture stays";
  }
}

// Start in the first field of job 5: the fade starts there and runs its 20 fields while the scenes go
// on; in the field it ends the film leaves for the title.
TEST_F(Opening, StartInTheFirstFieldFadesToTheTitle) {
  ASSERT_NO_FATAL_FAILURE(open_film());
  to_main();
  watch("skip", core_addr(c(), brc_sym_op_skip));
  watch("fade", brc_sym_FadeMode);
  const field_record first = step(screen_kit::held{0x800, 0});
  EXPECT_EQ(first.word("skip"), OPENING_FADING);
  EXPECT_EQ(first.word("fade"), FADE_OUT);
  const std::vector<field_record> rest = to_title(40);
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest.size(), size_t(opening_kit::kFadeFields)) << "the fade's fields";
  for (size_t i = 0; i + 1 < rest.size(); ++i) {
    EXPECT_EQ(rest[i].job, int32_t(opening_kit::kMainJob));
    EXPECT_EQ(rest[i].timer, int32_t(i) + 2) << "the first scene goes on";
    EXPECT_EQ(rest[i].word("skip"), OPENING_FADING);
  }
  EXPECT_EQ(rest.back().word("skip"), OPENING_LEAVING);
  EXPECT_EQ(rest.back().job, int32_t(opening_kit::kTitleJob));
  EXPECT_TRUE(rest.back().prims.empty()) << "nothing drawn in the field it leaves";
}

// The set-up field: the file's table linked, the skip word cleared, 20 records from the executable's
// template, the four areas from the work heap in order (1,600 bytes, then three of 392), step and
// timer 0 and job 5 next.
TEST_F(Opening, TheSetUpTakesItsAreasAndRecords) {
  ASSERT_NO_FATAL_FAILURE(open_film());
  const uint32_t heap = core_addr(c(), brc_sym_HeapState);
  const std::vector<field_record> init = to_main();
  ASSERT_FALSE(init.empty());
  const field_record& last = init.back();
  EXPECT_EQ(last.step, 0);
  EXPECT_EQ(last.timer, 0);
  const uint32_t sprites = c().ld_u32(core_addr(c(), brc_sym_op_sprites));
  const uint32_t lines = c().ld_u32(core_addr(c(), brc_sym_op_bgwork));
  const uint32_t xs = c().ld_u32(core_addr(c(), brc_sym_op_bgworkx));
  const uint32_t ys = c().ld_u32(core_addr(c(), brc_sym_op_bgworky));
  EXPECT_EQ(lines, sprites + 1600);
  EXPECT_EQ(xs, lines + 400);
  EXPECT_EQ(ys, xs + 400);
  EXPECT_EQ(c().ld(heap, HeapState::current), ys + 400);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_op_skip)), OPENING_PLAYING);
  for (int32_t n = 0; n < int32_t(OPENING_SPRITES); ++n) {
    EXPECT_EQ(c().ld(record(n), SpriteArg::z).bits, 0x43C80000u) << n;
    EXPECT_EQ(c().ld(record(n), SpriteArg::flags), 525) << n;
  }
  EXPECT_EQ(c().ld_u32(c().ld_u32(brc_sym_op_file)),
            c().ld_u32(brc_sym_op_file) + screen_kit::set_offset(opening_kit::kSets, 0))
      << "the table's entries linked to addresses";
}

// A full work heap stops the set-up naming the area that did not fit.
TEST_F(Opening, AFullHeapTrapsNamingTheArea) {
  ASSERT_NO_FATAL_FAILURE(open_film());
  const uint32_t heap = core_addr(c(), brc_sym_HeapState);
  // Room for the sprite records and two areas, not the third.
  for (int n = 0; n < 100; ++n) {
    const uint32_t current = c().ld(heap, HeapState::current);
    c().st(heap, HeapState::end, current + 1600 + 400 + 400 + 100);
    field_record r = step();
    if (!r.trap.empty()) {
      EXPECT_NE(r.trap.find("OpBgWorkY"), std::string::npos) << r.trap;
      return;
    }
    ASSERT_EQ(r.job, int32_t(opening_kit::kInitJob)) << "the set-up went through";
  }
  ADD_FAILURE() << "no trap";
}

}  // namespace opening_test

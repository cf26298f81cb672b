// The road from the title into the opening film and back, headless: the real start-up jobs, the
// first title after the boot handing over to the film at once, then the real opening jobs to the
// title's menu.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/draw/fades.h"
#include "game/menus/menu_kit.h"
#include "game/menus/opening.h"
#include "game/menus/opening_kit.h"
#include "game/menus/road_kit.h"
#include "game/menus/rows/opening.h"
#include "game/menus/title_menu.h"
#include "game/modes/rows/title.h"
#include "game/modes/title.h"
#include "testing/screen_kit.h"

namespace opening_road_test {

using screen_kit::field_record;

constexpr uint32_t kTitleMainJob = road_kit::opening_road::kTitleMainJob;
constexpr int32_t kFilm = BRC_RELEASE_VALUE == 1 ? 2757 : 2526;

class OpeningRoad : public opening_kit::film {
 protected:
  // The disc of the film, booted to the title.
  void open_road() {
    road_kit::opening_road::disc(disc());
    ASSERT_NO_FATAL_FAILURE(open_screen());
    road_kit::opening_road::functions(host_);
  }
  // The course to the film's first job: nothing pressed.
  std::vector<field_record> to_film() {
    road_kit::opening_road::course course;
    std::vector<field_record> out;
    for (uint32_t n = 0; n < 60 && (out.empty() || out.back().job != int32_t(opening_kit::kInitJob)); ++n) {
      out.push_back(step(course.next(c(), host_.field)));
      if (!out.back().trap.empty()) ADD_FAILURE() << "field " << out.back().field << " trapped: " << out.back().trap;
    }
    return out;
  }
  // The fields of a run that began in job 5.
  static int32_t main_fields(const std::vector<field_record>& run) {
    int32_t n = 0, before = int32_t(opening_kit::kInitJob);
    for (const field_record& r : run) {
      n += before == int32_t(opening_kit::kMainJob) ? 1 : 0;
      before = r.job;
    }
    return n;
  }
};

// The first title goes through SkipTitle to job 4, its flags left at the first turn taken (the demo's
// turn next); the film plays whole and the title's menu follows its end.
TEST_F(OpeningRoad, TheTitlesAttractTurnPlaysTheFilmBackToTheTitle) {
  ASSERT_NO_FATAL_FAILURE(open_road());
  const std::vector<field_record> title = to_film();
  ASSERT_FALSE(title.empty());
  // The set-up, the load's six fields for the title file and the two voice packs (two each), the
  // main job's first field.
  EXPECT_EQ(title.size(), 8u) << "the title's set-up, its load and its first field";
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_TitleFlags)), TITLE_FLAG_STARTED) << "the demo's turn next";
  const std::vector<field_record> film = to_title(kFilm + 100);
  ASSERT_FALSE(film.empty());
  EXPECT_EQ(main_fields(film), kFilm + 1);
  EXPECT_EQ(film.back().step, OPENING_END_STEP);
  const std::vector<field_record> after = run(3);
  EXPECT_EQ(after.back().job, int32_t(kTitleMainJob)) << "the title's menu again";
}

// Start in the film's first field: the fade the title leaves in force (its speed set as the title's
// leaving sets it) runs 20 fields, then the title.
TEST_F(OpeningRoad, StartInTheFilmsFirstFieldReturnsAfterTheFade) {
  ASSERT_NO_FATAL_FAILURE(open_road());
  to_film();
  SetFadeSpeed(c(), opening_kit::kFadeFields);
  const std::vector<field_record> init = run_until([](const field_record& r) { return r.job == int32_t(opening_kit::kMainJob); }, 20);
  ASSERT_FALSE(init.empty());
  const field_record first = step(screen_kit::held{0, 0x800});
  EXPECT_EQ(first.job, int32_t(opening_kit::kMainJob));
  const std::vector<field_record> rest = to_title(40);
  EXPECT_EQ(rest.size(), size_t(opening_kit::kFadeFields));
}

}  // namespace opening_road_test

// The demo disc's survival data (demo_survival.h).
#include "testing/demo_disc/demo_survival.h"

#include <stdexcept>
#include <string>

#include "game/effects/stage_bg.h"
#include "host/common/le.h"
#include "testing/core_kit.h"

namespace demo_disc {

namespace {

// Stage 7's background objects: its lights take acts 0 to 11 (a pair per light, one between them).
constexpr uint32_t kStage7Acts = STAGE7_LIGHTS + 2;

// Where this release gives stage 7's act table, the common effects' act (which plays its animation and
// deletes the object) for each of its lights' acts. The maker names act 0 of every stage table; a
// row of either release inside the longer table stops the maker.
void stage_7_acts(brc_test::boot_image& img) {
  const brc_test::row_both& table = brc_test::row_named("StageActTb_128_7");
  if (table.here() == CORE_ADDR_UNBOUND) return;  // a release that binds it by name: the road runs in the other
  const uint32_t from = table.here(), to = from + 4 * kStage7Acts;
  for (const brc_test::row_both& row : brc_test::rows_both())
    for (const uint32_t a : {row.kr, row.jp})
      if (a != CORE_ADDR_UNBOUND && a > from && a < to)
        throw std::runtime_error(std::string("demo_disc: the row ") + row.name + " lies in stage 7's act table");
  const uint32_t vanish = img.function_at("CMNEFFActDef");
  brc_test::bytes acts(4 * kStage7Acts, 0);
  for (uint32_t k = 0; k < kStage7Acts; ++k) le_put_u32(&acts[4 * k], vanish);
  img.data("", from, acts);
}

}  // namespace

void survival(screen_kit::screen_disc& d) {
  // The result file is the option screen's (options() writes it): a second writer here would
  // replace the option screen's background colours with its own, the last added winning.
  d.extend_executable(stage_7_acts);  // after the maker's fight tables, which name CMNEFFActDef
}

}  // namespace demo_disc

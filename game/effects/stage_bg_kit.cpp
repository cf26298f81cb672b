// The fakes of the stage background's functions not built yet (stage_bg_kit.h).
#include "game/effects/stage_bg_kit.h"

#include "game/battle/rows/round.h"
#include "game/effects/stage_bg.h"
#include "testing/game_fakes.h"

namespace stage_bg_kit {

// Swaps SetStageNo for a lambda that records the stage in the StageNumber word, so tests can read
// it back; a null log skips only the logging.
void fake_SetStageNo(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &SetStageNo, [calls](Core& core, int32_t stage) {
    if (calls) calls->push_back("SetStageNo(" + std::to_string(stage) + ")");
    core.st_u32(core_addr(core, brc_sym_StageNumber), uint32_t(stage));
  });
}

void fake_Enter_Stage_Bg(Core& c, std::vector<std::string>* calls) {
  // Only logs: no stage is chosen, so StageNumber keeps whatever the test left there.
  brc_test::fake(c, &Enter_Stage_Bg, [calls](Core&) {
    if (calls) calls->push_back("Enter_Stage_Bg");
  });
}

}  // namespace stage_bg_kit

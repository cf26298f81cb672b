// The fakes of the story's functions not built yet (story_kit.h).
#include "game/story/story_kit.h"

#include "game/records/rows/replay.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "testing/game_fakes.h"

namespace story_kit {

void fake_init_storymode(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &init_storymode, [calls](Core& core, int32_t side) {
    if (calls) calls->push_back("init_storymode(" + std::to_string(side) + ")");
    core.st(core_addr(core, brc_sym_story), StoryProgress::side, side);
  });
}

void fake_clr_preaction(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &clr_preaction, [calls](Core& core) {
    if (calls) calls->push_back("clr_preaction");
    core.st(brc_sym_sc, SystemControl::replay_valid, uint8_t(0));
    core.st_u8(core_addr(core, brc_sym_ReplayRecord) + 9, 0);
  });
}

}  // namespace story_kit

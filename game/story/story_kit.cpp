// The fakes of the story's functions not built yet (story_kit.h).
#include "game/story/story_kit.h"

#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "testing/game_fakes.h"

namespace story_kit {

void fake_init_storymode(Core& c, std::vector<std::string>* calls) {
  brc_test::fake(c, &init_storymode, [calls](Core& core, int32_t side) {
    if (calls) calls->push_back("init_storymode(" + std::to_string(side) + ")");
    core.st(core_addr(core, brc_sym_story), StoryProgress::side, side);
  });
}

}  // namespace story_kit

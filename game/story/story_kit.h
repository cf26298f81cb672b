// The fakes of the story's functions not built yet (game/story), for the tests of the code that calls
// them: each written from what its function is documented to leave, logging its call where a log is
// given. The issue that builds one deletes its fake here.
#pragma once

#include <string>
#include <vector>

#include "game/runtime/core.h"

namespace story_kit {

// init_storymode(side): the story record's side. Logged as "init_storymode(side)".
void fake_init_storymode(Core& c, std::vector<std::string>* calls = nullptr);

}  // namespace story_kit

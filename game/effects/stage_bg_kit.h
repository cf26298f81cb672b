// The fakes of the stage background's functions not built yet (game/effects/stage_bg.h), for the
// tests of the code that calls them, each logging its call where a log is given. The issue that
// builds one deletes its fake here.
#pragma once

#include <string>
#include <vector>

#include "game/runtime/core.h"

namespace stage_bg_kit {

// SetStageNo(stage): the stage number word. Logged as "SetStageNo(stage)".
void fake_SetStageNo(Core& c, std::vector<std::string>* calls = nullptr);

// Enter_Stage_Bg: logged as "Enter_Stage_Bg".
void fake_Enter_Stage_Bg(Core& c, std::vector<std::string>* calls = nullptr);

}  // namespace stage_bg_kit

// The option menu's game settings.
#pragma once

#include "game/runtime/core.h"

// The default game settings into userinfo; with a page's rows address (not 0) into its values too.
void Setting_Default(Core& c, uint32_t page);

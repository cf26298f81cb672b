// The object drawing pass of a fight field, and the full-screen flash.
#pragma once

#include "game/runtime/core.h"

void GraphicExecuteRoot(Core& c);
void FlashExecute(Core& c);

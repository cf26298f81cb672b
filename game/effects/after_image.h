// The fighters' after-image history: 16 recent poses per side, and the save area the drawing pass
// parks a fighter's own pose in while it draws an older one.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void InitAfterImage(Core& c);                     // every entry of both sides empty
void SaveAfterImage(Core& c, uint32_t work);      // this field's pose into the side's ring
void PushAfterImage(Core& c, uint32_t work);      // the work's pose into the save area
void PopAfterImage(Core& c, uint32_t work);       // and back
int32_t SetAfterImage(Core& c, uint32_t work, int32_t k);  // 1: the pose k fields back loaded; 0: none

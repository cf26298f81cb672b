// The airship stage and the stage props: the airship's sky, cloud, propeller, swaying hull parts and
// crowd, stage 4's doors and blink and stage 6's sliding bar and blinking eye (not built yet; the
// crowd and the parts' return home are declared in stage_bg.h).
#pragma once

#include "game/runtime/core.h"

// Makes the three hull parts' state (the mybg block) and takes their homes from layers 1 to 3.
void ZevSHPInit(Core& c);
// Lets the hull parts' state go.
void ZevSHPEnd(Core& c);

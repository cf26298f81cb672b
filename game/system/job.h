// The job system: the current job number (JobMode) and the calls that change it.
#pragma once

#include "game/runtime/core.h"

void JobChange(Core& c, uint32_t job);  // the job that runs from the next field
void JobNext(Core& c);                  // JobMode + 1: an Init job hands over to the next

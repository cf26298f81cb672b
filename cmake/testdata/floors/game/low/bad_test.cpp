// Tests and kits may include any floor.
#include "game/high/top.h"

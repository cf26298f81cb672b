// A lower-floor module that reaches up.
#include "game/low/base.h"
#include "game/high/top.h"

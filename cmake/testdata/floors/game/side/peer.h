// A folder beside the higher one, on its floor.
#pragma once
#include "game/high/top.h"

// Tests and kits may include any floor.
#pragma once
#include "game/high/top.h"

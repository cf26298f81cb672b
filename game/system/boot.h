// The game's boot and its one-field step: the two entry points the host calls. GameBoot runs the start
// of the game's main up to its first wait for the vertical blank, GameField one pass of its loop.
#pragma once

#include "game/runtime/core.h"

void GameBoot(Core& c);
void GameField(Core& c);

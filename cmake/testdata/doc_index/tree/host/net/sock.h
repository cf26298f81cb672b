// The floor above the game: a socket [0, n) with; semicolons and brackets.
#pragma once

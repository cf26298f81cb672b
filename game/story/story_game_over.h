// The story's game over (jobs 52-54): entered when the continue page of a lost story fight runs out,
// it ends the fight, loads the story's common pictures and shows the game-over page on the old-film
// frame with its own music, then ends the story in the auto-save or the reset. Its scene functions run
// under the story's scene protocol (game/story/driver.h).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

inline constexpr int32_t STORY_GAME_OVER_JOB = 52;

void StoryGameOverInit(Core& c);  // job 52: the fight ended, the common file asked for
void StoryGameOverLoad(Core& c);  // job 53: waits for the loader, clears the sprite slots
void StoryGameOverMain(Core& c);  // job 54: the scene function in `scene`

void game_over_init(Core& c);  // a StorySceneFn: the page's set-up, one field
void game_over(Core& c);       // a StorySceneFn: the page
void draw_game_over(Core& c);  // a StoryDrawFn

extern const std::span<const core_fn_def> brc_fns_story_game_over;

// The story's pictures, endings and closing page. A talk that ends in a picture shows it with an
// entrance of sliding strips and leaves it by narrowing strips into the fight, or goes on to the
// closing page; an ending shows a chain of pictures, each with its lines in black boxes one after
// another; the closing page shows the last picture shrinking away over the old-film frame and waits
// for Start, after which the story ends in the auto-save or the reset. Every picture shown is marked
// seen in the gallery.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

void picture_scene(Core& c);         // a StorySceneFn: a talk's picture
void ending_scene(Core& c);          // a StorySceneFn: an ending's pictures and lines
void the_end(Core& c);               // a StorySceneFn: the closing page
void the_end_is_the_begin(Core& c);  // a StorySceneFn: the closing page fading out
void draw_picture_scene(Core& c);    // a StoryDrawFn: the entrance, then the whole picture
void fade_picture_scene(Core& c);    // a StoryDrawFn: the picture leaving
void draw_ed_message(Core& c);       // a StoryDrawFn: an ending picture with its lines
void draw_the_end(Core& c);          // a StoryDrawFn: the closing page
// The closing page's foreground: the picture shrinking away, then the closing mark appearing.
void end_picture_scene(Core& c);
// The story's end: the auto-save job when its switch is on (marked to run), else the reset job.
void story_finish(Core& c);

extern const std::span<const core_fn_def> brc_fns_story_pictures;

// Tests only: the demo disc's story data (story.bcs runs over it). Story mode's three files (the
// faces and frame pictures, the stage screen's sets, the story file with the lines and the pictures,
// each set one flat colour, the story kit's sizes) and, in the executable, one story that every
// character id 1-16 tells: chapter 1 opens with a caption, then a talk with the opponent
// kStoryOpponent that ends in story picture kTalkPicture before the fight on kStoryStage, then an
// ending scene on picture kEndingPicture with a line of its own, then the closing page. Every id's
// story header names the same story file, its pictures from kFirstPicture, kPicturesPerStory of them.
// `story` adds it to a demo disc being made; demo_disc.cpp's `disc()` calls it.
#pragma once

#include <cstdint>

#include "game/story/story_kit.h"
#include "testing/screen_kit.h"

namespace demo_disc {

// The story's data in the executable, clear of every row either release gives and of the other
// makers' blocks, below the heap.
inline constexpr uint32_t kStoryDataAt = 0x19A000, kStoryDataEnd = 0x19B000;

inline constexpr int32_t kStoryFile = story_kit::kStoryFile;
inline constexpr int32_t kPicturesPerStory = story_kit::kPicturesPerStory;
// The story file's sets: message id n at set n - 1 (ids 1-4 here), story picture p at set p, its
// frame version at set p + kPicturesPerStory.
inline constexpr int32_t kFirstPicture = 10;
// The fight's stage places no objects of its own (the maker's stage act tables name act 0 alone, and
// stage 1's objects take acts 1-5).
inline constexpr int32_t kStoryOpponent = 2, kStoryStage = 2;
inline constexpr int32_t kTalkPicture = 11;    // the talk's end entry: -(kTalkPicture + 1)
inline constexpr int32_t kEndingPicture = 13;  // the ending scene's word: kEndingPicture + 1
// The caption of the opening, the talk's two lines (the story character's, then the opponent's) and
// the ending's line.
inline constexpr int32_t kCaption = 1, kFirstLine = 2, kSecondLine = 3, kEndingLine = 4;
// The picture strips' sizes the game's data gives (as the story kit's): 80 x 80 in, 40 x 40 out.
inline constexpr int32_t kStripIn = 80, kStripOut = 40;

void story(screen_kit::screen_disc& d);

}  // namespace demo_disc

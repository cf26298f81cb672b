// Tests only: the gallery's part of the demo disc (demo_disc.h): the menu file (152) of tiny flat-colour
// sets, and in the executable the picture table (challenge pictures 0-31, user pictures 32-39, story
// pictures 40-81, ending pictures 82-97, as the gallery screens take the numbering), a challenge record
// per challenge picture and each picture's number text. Every challenge puts a character against
// kGalleryOpponent, whose home stage is the quiet one, and starts that opponent with one point of
// health, so the first punch that lands wins it. The gallery road (gallery.bcs) runs over it.
#pragma once

#include <cstdint>

#include "testing/screen_kit.h"

namespace demo_disc {

// The challenge records and the number texts, one after another in their own block, clear of every
// row either release gives and of the maker's other blocks.
inline constexpr uint32_t kGalleryDataAt = 0x192000, kGalleryDataEnd = 0x193000;
inline constexpr int32_t kGalleryMenuFile = 152;
inline constexpr uint32_t kGalleryMenuSets = 205;  // thumbnails, captions, the viewer's backgrounds
inline constexpr uint32_t kGalleryChallenges = 32;  // pictures 0-31 have a challenge
inline constexpr uint32_t kGalleryUserEnd = 40;     // pictures 32-39 are the user gallery's
inline constexpr uint32_t kGalleryStoryEnd = 82;    // 40-81 story pictures, 82-97 endings
// Challenge n's fighter (1 + n mod 18) and its opponent, the character whose home stage is the quiet one.
inline constexpr int32_t kGalleryOpponent = 3;
inline constexpr int32_t gallery_player(uint32_t n) { return int32_t(1 + n % 18); }
// Each challenge: the computer at level 0, the round's time in the game's seconds, no command shown,
// the player at full health (eighths) and the opponent's life 0 (one point of health).
inline constexpr int32_t kGalleryCpuLevel = 0, kGalleryTime = 99;
inline constexpr int16_t kGalleryPlayerLife = 8, kGalleryOpponentLife = 0;

void gallery(screen_kit::screen_disc& d);

}  // namespace demo_disc

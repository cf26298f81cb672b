// Button prompts: the game draws the four face-button symbols from cells of its HUD font (pictures
// 067 and 068 of game file 153, PSMT4, 64 x 64, cells of 12 x 16 pixels, five a row). For a player
// whose controller or keyboard carries other labels, the cells are redrawn per texture use with the
// letters of that player's bindings, so the prompts on screen match what is in the player's hands.
//
// A letters word holds four codes, one byte per face button (Circle, Cross, Square, Triangle; byte 0
// lowest); 0 keeps the game's symbol. Codes 1..4 are the game's own four symbols, '0'..'9' and 'A'..'Z'
// letters of the font.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/overlay/game_files.h"

inline constexpr uint32_t PR_FONT_FILE = 153;
inline constexpr uint32_t PR_SIDE = 64;                      // the HUD font's pictures are 64 x 64
inline constexpr uint32_t PR_BYTES = PR_SIDE * PR_SIDE / 2;  // PSMT4: two pixels a byte
inline constexpr uint32_t PR_CELL_W = 12;
inline constexpr uint32_t PR_CELL_H = 16;
inline constexpr uint32_t PR_OVERLAY_W = 640;  // pr_text's picture
inline constexpr uint32_t PR_OVERLAY_H = 448;

struct pr_prompts {
  uint8_t font067[PR_BYTES];
  uint8_t font068[PR_BYTES];
  uint8_t remap[16];  // for each palette index of 067, the nearest palette index of 068
  uint32_t palette068[16];
  uint64_t key068;  // the draw layer's key of the game's upload of picture 068
  uint32_t letters[2];
  uint32_t help[2];  // the help line's letters per player
  uint32_t shared;   // the player whose help letters are shown
  uint8_t output[PR_BYTES];
};

// Takes copies of both pictures: nullptr with "the HUD font's pictures are not 64x64 PSMT4" unless
// both are, or "out of memory".
pr_prompts* pr_open(const indexed_picture* p067, const indexed_picture* p068, char* msg, std::size_t msg_size);
void pr_free(pr_prompts* p);  // accepts nullptr

bool pr_has_letter(uint8_t code);
// Store a player's letters (player taken modulo 2) after cleaning each code: a code without a glyph,
// or the code of its own position's symbol (1 at byte 0, 2 at 1, 3 at 2, 4 at 3), becomes 0.
void pr_set(pr_prompts* p, int player, const uint8_t codes[4]);
void pr_set_help(pr_prompts* p, int player, const uint8_t codes[4]);
void pr_set_shared(pr_prompts* p, int player);
// The help line's codes from a player's codes: the same, except for a player who confirms with Cross
// (confirm 1), whose help line shows Cross's code at the Circle position (the Cross symbol when it has
// none) and Circle's at the Cross position (the Circle symbol when it has none).
void pr_help_codes(const uint8_t codes[4], int confirm, uint8_t out[4]);

// The draw layer's variant for a textured primitive at (x, y) in whole pixels: 0 unless the upload is
// picture 068; then the shared player's help letters below row 399, else player 1's letters left of
// column 384, else player 2's.
uint32_t pr_variant(const pr_prompts* p, uint64_t upload_key, int32_t x, int32_t y);
// Picture 068 with its four symbol cells redrawn for the letters word `variant`, or nullptr for any
// other upload or a variant of 0. The result lives in the record until the next call.
const uint8_t* pr_subst(pr_prompts* p, uint64_t upload_key, uint32_t psm, uint32_t width, uint32_t height,
                        const uint8_t* data, uint32_t variant);
// Draws upper-case text in the HUD font into a 640 x 448 RGBA picture (red first), each glyph its cell
// magnified `scale` times and advancing 12 x scale pixels, colours dimmed to brightness / 256 and
// written opaque (alpha 0x80); lower case is drawn as upper case, characters without a glyph only
// advance. Pixels outside the picture are not drawn: a magnified pixel reaching left of column 0 or
// above row 0 is left out whole, one reaching past the right or bottom edge is cut there. Returns the
// number of characters; a scale below 1 draws nothing.
int pr_text(const pr_prompts* p, uint8_t* rgba, int32_t x, int32_t y, const char* text, int32_t scale,
            uint32_t brightness);

// The arcade player's character profile between the select and the first fight: black bars slide in,
// the portrait and the name picture come in, two blocks of four text lines slide and rise into view,
// and the screen closes with shutters and hands over to the arcade's next step. A challenger can join
// while it runs; a cancel press fades it out early.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The profile file's head: the picture list's address, then character k's name picture set (k 1-18).
struct ProfileFileHead : brc_record<ProfileFileHead> {
  static constexpr field<uint32_t> pictures{0};
  static constexpr field_table<uint32_t> name{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(ProfileFileHead, pictures);

// A character's four text lines (addresses of NUL-ended texts) in one of the two blocks.
struct ProfileLines : brc_record<ProfileLines> {
  static constexpr field_array<uint32_t, 4> line{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(ProfileLines, line);

// The two blocks' tables from character id 1.
struct ProfileTexts : brc_record<ProfileTexts> {
  static constexpr field_table<ProfileLines> by_id{0};
};

inline constexpr int32_t PROFILE_FILE = 163;
inline constexpr int32_t PROFILE_FONT_SLOT = 52;

void ProfileLoad(Core& c);   // the profile file requested into buffer slot 1
void ProfileInit(Core& c);   // job 16: waits for the file, then the pictures, fonts and music
void ProfileMain(Core& c);   // job 17
void ProfileEnd(Core& c);    // frees the screen and goes on to the arcade's next job
// A text in the profile font (texture slot 52) from (x, y) (the cells' bottom edge), showing the lower
// `reveal` of each 24-pixel cell.
void Profile_FontDraw(Core& c, int32_t x, int32_t y, uint32_t text, ee_f32 depth, ee_f32 reveal);

extern const std::span<const core_fn_def> brc_fns_profile;

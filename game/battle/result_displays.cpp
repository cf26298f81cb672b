// The displays after a decided round: the after-fight pause, the double knock-out, draw and lose
// pictures, the two instant-kill pictures, the two exits from the fight scene and the attract fight's
// watchdog. Each display is one field's step of its round-flow state, counts in EnterFightStep and
// hands over by writing the next state.
#include "game/battle/result_displays.h"

#include "game/battle/act_timers.h"
#include "game/battle/recovery.h"
#include "game/battle/effects.h"
#include "game/battle/objects.h"
#include "game/records/battle.h"
#include "game/battle/relations.h"
#include "game/battle/results.h"
#include "game/battle/round.h"
#include "game/battle/score.h"
#include "game/battle/screen.h"
#include "game/battle/rows/fight_commands.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/result_displays.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/draw/boxes.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/modes/replay.h"
#include "game/modes/rows/title.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/battle/fight_end.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"

namespace {

// Written to FreezeCount when the after-fight pause and the instant kill begin.
constexpr int32_t kWorldFreeze = 40;
constexpr uint32_t kRefereeHold = 0x1;   // RefereeFlags: the referee starts no result branch again
// Written to RefereeState once a display's own work is over; the round-ending displays write
// REFEREE_WAITING instead.
constexpr int32_t kRefereeResultDone = 4;
constexpr int32_t kSongInFields = 10;
constexpr uint8_t kTrainingResume = 5;   // the training record's byte +6 when a round's display ends
// Counters 0 through 120 are drawn, and a display finishes on the field its counter reaches 121.
constexpr int32_t kDisplayFields = 121;  // the pictures' animated fields

// The after-fight pause.
constexpr int32_t kObjectAt = 10;  // the counter at which the pause's cockpit object starts
constexpr int32_t kRestFrom = 120;  // the counter from which the fighters' rest ends the pause
constexpr int32_t kPauseObject = 127;
constexpr int32_t kPauseObjectFlags = 4;
constexpr uint8_t kPauseObjectPalette = 255;

// The pictures' cockpit images.
constexpr int32_t kDkoImage = 49;
constexpr int32_t kDrawImage = 46;
constexpr int32_t kLoseImage = 45;
constexpr int32_t kDestroyImage = 63;
constexpr int32_t kDestroyZevImage = 65;
// Passed as both minimum sizes to SetPVRMinSize before every cockpit image load.
constexpr int32_t kMinTexture = 8;

// The draw's bars.
constexpr int32_t kBarsFirst = 24;
// The bars grow on counters 24 to 29, and their width is pinned at counter 30.
constexpr int32_t kBarsFull = 30;
constexpr ee_f64 kBarStep{0x401555553EF6B5D4};  // 5.333333
constexpr ee_f32 kBarFull{0x42000000u};         // 32.0
constexpr ee_f32 kBarDepth{0x41500000u};        // 13.0
constexpr uint32_t kBlack = 0xFF000000u;

// The lose band.
constexpr int32_t kBandFirst = 21;
// The band grows on counters 21 through 40 and is drawn at full size after 40.
constexpr int32_t kBandLast = 40;
constexpr ee_f64 kBandHalfWidth{0x406FE00000000000};  // 255.0
constexpr ee_f64 kBandRise{0x4040000000000000};       // 32.0
constexpr ee_f64 kBandCentre{0x4074000000000000};     // 320.0
constexpr ee_f64 kBandTop{0x406C000000000000};        // 224.0
constexpr ee_f64 kBandGrowth{0x3FA999999999999A};     // 0.05
constexpr ee_f32 kBandX{0x43A00000u};                 // 320.0
constexpr ee_f32 kBandY{0x43600000u};                 // 224.0
constexpr ee_f32 kBandFullLeft{0x42820000u};          // 65.0
constexpr ee_f32 kBandFullRight{0x440FC000u};         // 575.0
constexpr ee_f32 kBandFullApex{0x43800000u};          // 256.0
constexpr ee_f32 kBandDepth{0x40800000u};             // 4.0
constexpr uint32_t kBandColour = 0xFF830131u;
constexpr uint32_t kBandSprite = 5;  // the band's vertices are this sprite record's bytes
constexpr int32_t kBandVertices = 3;

// The instant kill.
constexpr int32_t kDestroySound = 53;
// The destroy sound is requested this many times within the same field.
constexpr int32_t kDestroySoundTimes = 5;
// The plain timeline runs on counters 0 through 119 (120 fields); the second variant's runs on 0
// through 120 (121 fields).
constexpr int32_t kDestroyLastCounter = 119;
constexpr int32_t kDestroyZevLastCounter = 120;
constexpr uint32_t kDestroySprites = 4;
constexpr uint32_t kDestroyZevSprites = 12;
// Size of the MyDesBlock allocation, which is made only while its word is still zero.
constexpr uint32_t kMyDesBytes = 144;
constexpr uint32_t kMyDesName = 0;  // the block's name is only a label

// The exits and the watchdog.
constexpr int32_t kExitFade = 20;
constexpr uint32_t kTitleJob = 3;
constexpr uint32_t kFightEndJob = 33;
// An attract fight ends once more than this many fields have passed.
constexpr int32_t kDemoFields = 1800;
constexpr uint32_t kStartButton = 0x800;
constexpr uint32_t kTitleDemoEnded = 0x2;  // TitleFlags: an attract fight ended by time or health

// Every display below keeps both its stage and its per-field counter in this one guest word, read
// as signed.
uint32_t step_at(Core& c) { return core_addr(c, brc_sym_EnterFightStep); }
int32_t step(Core& c) { return c.ld_s32(step_at(c)); }
void set_step(Core& c, int32_t s) { c.st_u32(step_at(c), uint32_t(s)); }
void next_step(Core& c) { set_step(c, step(c) + 1); }
uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
bool training(Core& c) { return (mode(c) & GAME_MODE_TRAINING) != 0; }
bool replay(Core& c) { return (mode(c) & GAME_MODE_REPLAY) != 0; }
void set_referee(Core& c, int32_t s) { c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(s)); }
// A fighter is the side'th work of the pool that the PlayerWork pointer holds.
work_addr player(Core& c, uint32_t side) { return pool_work(c.ld_u32(core_addr(c, brc_sym_PlayerWork_ptr)), side); }
// Fight sprite records lie back to back from FightSprites, SpriteArg::bytes apart.
uint32_t sprite_at(Core& c, uint32_t i) { return core_addr(c, brc_sym_FightSprites) + i * SpriteArg::bytes; }
ee_f32 px(int32_t v) { return ee_fpu_cvt_s_w(v); }
// Makes a single float whole by a round trip through a word, so the bars' edges fall on whole
// coordinates.
ee_f32 whole(ee_f32 v) { return ee_fpu_cvt_s_w(ee_fpu_cvt_w_s(v)); }

void hold_referee(Core& c) {
  const uint32_t flags = core_addr(c, brc_sym_RefereeFlags);
  // Only the hold bit is set; every other referee flag bit keeps its value.
  c.st_u32(flags, c.ld_u32(flags) | kRefereeHold);
}

void no_challenger(Core& c) {
  c.st(brc_sym_g_info, GameInfo::flags, uint8_t(c.ld(brc_sym_g_info, GameInfo::flags) | GAME_FLAG_NO_CHALLENGER));
}

// The side ResultFlag names as the winner, and whether a computer played it.
uint32_t winner_side(Core& c) { return (c.ld_u32(core_addr(c, brc_sym_ResultFlag)) & RESULT_SIDE1_WON) != 0 ? 1 : 0; }
bool computer_won(Core& c) { return c.ld(brc_sym_g_info, GameInfo::over.at(winner_side(c))) != 0; }

// Both down: `both_down`; the human lost: the lose display; else the winner display.
void hand_over(Core& c, int32_t both_down) {
  // Both-down is tested first, so the computer check is never reached for it.
  if ((c.ld_u32(core_addr(c, brc_sym_ResultFlag)) & RESULT_BOTH_DOWN) != 0) {
    round_flow_go(c, both_down);
    return;
  }
  round_flow_go(c, computer_won(c) ? FLOW_LOSE : FLOW_WINNER);
}

bool both_at_rest(Core& c) {
  const uint32_t w0 = player(c, 0);
  const uint32_t w1 = player(c, 1);
  // Side 0 is asked first, and side 1 is asked only when side 0 has ended.
  if (IsBattleEnd(c, w0) == 0) return false;
  return IsBattleEnd(c, w1) != 0;
}

// The training fight goes on: its record told, the flow back to the fight.
void resume_training(Core& c) {
  c.st(c.ld_u32(brc_sym_tr_info), TrainingInfo::byte_06, kTrainingResume);
  round_flow_go(c, FLOW_IDLE);
}

void mark_result_shown(Core& c) { c.st(brc_sym_sc, SystemControl::result_shown, uint8_t(1)); }

// In a replay: the replay-save screen when the fight was being recorded (its header set first), else
// the fight's exit.
int32_t replay_exit(Core& c) {
  if (c.ld(brc_sym_sc, SystemControl::replay_state) == REPLAY_RECORDING) {
    // The replay header is set before the save screen is chosen, and only while recording.
    set_replay_info(c);
    return FLOW_REPLAY_SAVE;
  }
  return FLOW_EXIT_FIGHT;
}

// Cockpit image n into the slot CockpitFirstSlot + k; the slot is stored at slot_at.
void load_image(Core& c, int32_t n, uint32_t bank_at, int32_t k, uint32_t slot_at) {
  SetPVRMinSize(c, kMinTexture, kMinTexture);
  const int32_t slot = CockpitImageLoad(c, n, bank_at, k);
  // The slot that CockpitImageLoad answers is kept in the guest word, where set_up and free_image
  // read it later.
  c.st_u32(slot_at, uint32_t(slot));
}

// Both words are read at free time, so they must still hold what load_image and the display
// stored.
void free_image(Core& c, uint32_t slot_at, uint32_t bank_at) { PXF_Free(c, c.ld_s32(slot_at), c.ld_s32(bank_at)); }

// A sprite record's set-up: position and depth, then either a size and a rectangle of fractions
// (pixels false) or a rectangle in pixels (which SetUVZ turns into both), alpha and flags.
struct sprite_setup {
  int16_t x, y;
  int8_t depth;
  uint8_t image;  // 0 or 1: the display's first or second slot
  bool pixels;
  uint32_t size_x, size_y;  // ee_f32 bits (fractions only)
  uint32_t u0, v0, u1, v1;  // ee_f32 bits (fractions only)
  int16_t px, py, pw, ph;   // pixels only
  uint32_t alpha;           // ee_f32 bits
  uint16_t flags;
};

constexpr uint32_t F0 = 0x00000000u;
constexpr uint32_t F1 = 0x3F800000u;
constexpr uint32_t F1_8 = 0x3E000000u;    // 0.125
constexpr uint32_t F1_4 = 0x3E800000u;    // 0.25
constexpr uint32_t F1_2 = 0x3F000000u;    // 0.5
constexpr uint32_t F3_4 = 0x3F400000u;    // 0.75
constexpr uint32_t F7_8 = 0x3F600000u;    // 0.875
constexpr uint32_t F3_2 = 0x3FC00000u;    // 1.5

constexpr sprite_setup fractions(int16_t x, int16_t y, int8_t z, uint32_t sx, uint32_t sy, uint32_t u0, uint32_t v0,
                                 uint32_t u1, uint32_t v1, uint32_t alpha, uint16_t flags) {
  // Fraction records always take the first slot, and their size and rectangle are given directly.
  return {x, y, z, 0, false, sx, sy, u0, v0, u1, v1, 0, 0, 0, 0, alpha, flags};
}
constexpr sprite_setup pixels(int16_t x, int16_t y, int8_t z, uint8_t image, int16_t u, int16_t v, int16_t w,
                              int16_t h, uint32_t alpha, uint16_t flags) {
  return {x, y, z, image, true, 0, 0, 0, 0, 0, 0, u, v, w, h, alpha, flags};
}

// Six records, the count DKODispMain draws; all of them take the one DKO slot.
constexpr sprite_setup kDkoSprites[] = {
    fractions(-254, 116, 3, F1, F1_8, F0, F0, F1, F1_8, F1, 5),
    fractions(895, 144, 3, F1, F1_8, F0, F1_8, F1, F1_4, F1, 5),
    fractions(419, 249, 5, F3_2, F3_2, F0, F1_4, F1_2, F3_4, F0, 10),
    fractions(219, 249, 5, F3_2, F3_2, F1_2, F1_4, F1, F3_4, F0, 10),
    fractions(-200, 273, 7, F1_8, F1_8, F0, F3_4, F1_8, F7_8, F1, 5),
    fractions(-400, 273, 3, F1_8, F1_8, F0, F3_4, F1_8, F7_8, F1, 5),
};
// Two records, the count DrawDispMain draws.
constexpr sprite_setup kDrawSprites[] = {
    fractions(320, 205, 3, F1, F1_2, F1, F0, F1, F1_2, F1, 7),
    fractions(320, 205, 3, F1, F1_2, F0, F1_2, F0, F1, F1, 5),
};
constexpr sprite_setup kLoseSprites[] = {
    pixels(766, 205, 3, 0, 0, 0, 128, 64, F1, 5),
    pixels(-126, 205, 3, 0, 0, 64, 128, 64, F1, 5),
};
// The first two records use the first image's slot and the last two use the second image's.
constexpr sprite_setup kDestroySpriteSetups[kDestroySprites] = {
    pixels(288, 256, 5, 0, 0, 0, 256, 256, F0, 21),
    pixels(288, 256, 5, 0, 0, 0, 256, 256, F0, 5),
    pixels(64, 176, 3, 1, 0, 0, 256, 128, F0, 5),
    pixels(320, 176, 3, 1, 0, 128, 256, 128, F0, 5),
};
// The first ten records use the first image and the last two use the second.
constexpr sprite_setup kDestroyZevSpriteSetups[kDestroyZevSprites] = {
    pixels(125, -64, 3, 0, 0, 0, 64, 64, F1, 5),     pixels(140, -64, 3, 0, 64, 0, 64, 64, F1, 5),
    pixels(199, -64, 3, 0, 128, 0, 64, 64, F1, 5),   pixels(217, -64, 3, 0, 192, 0, 64, 64, F1, 5),
    pixels(292, -64, 3, 0, 0, 64, 64, 64, F1, 5),    pixels(358, -64, 3, 0, 64, 64, 64, 64, F1, 5),
    pixels(378, -64, 3, 0, 128, 64, 64, 64, F1, 5),  pixels(439, -64, 3, 0, 192, 64, 64, 64, F1, 5),
    pixels(453, -64, 3, 0, 0, 128, 64, 64, F1, 5),   pixels(-256, -256, 3, 0, 128, 128, 128, 128, F1, 5),
    pixels(64, 64, 5, 1, 0, 0, 256, 256, F0, 5),     pixels(320, 64, 5, 1, 0, 0, 256, 256, F0, 21),
};

// A display's slot words: one s32 per loaded image.
constexpr field_table<int32_t> kSlotWords{0};
// Image i's slot word is the i'th s32 from slots_at, so image 1's word follows image 0's.
uint32_t slot_word(uint32_t slots_at, uint32_t image) { return kSlotWords.at(image).in(slots_at); }

// Writes the records from sprite 0 on; slots_at holds the display's slot words (one s32 per image).
template <std::size_t N>
void set_up(Core& c, const sprite_setup (&setups)[N], uint32_t slots_at) {
  // Each record's slot is copied from its slot word at set-up time, so all of a display's images
  // must be loaded before set_up runs. Each record is zeroed first, so any field this loop does
  // not write starts at 0.
  for (uint32_t i = 0; i < N; ++i) {
    const sprite_setup& s = setups[i];
    const uint32_t r = sprite_at(c, i);
    c.fill(r, 0, SpriteArg::bytes);
    c.st(r, SpriteArg::slot, c.ld_s32(slot_word(slots_at, s.image)));
    c.st(r, SpriteArg::x, px(s.x));
    c.st(r, SpriteArg::y, px(s.y));
    c.st(r, SpriteArg::z, px(s.depth));
    if (s.pixels) {
      // SetUVZ takes the pixel rectangle and writes the size and fractions from it.
      SetUVZ(c, r, s.px, s.py, s.pw, s.ph);
    } else {
      c.st(r, SpriteArg::size_x, ee_f32{s.size_x});
      c.st(r, SpriteArg::size_y, ee_f32{s.size_y});
      c.st(r, SpriteArg::u0, ee_f32{s.u0});
      c.st(r, SpriteArg::v0, ee_f32{s.v0});
      c.st(r, SpriteArg::u1, ee_f32{s.u1});
      c.st(r, SpriteArg::v1, ee_f32{s.v1});
    }
    c.st(r, SpriteArg::alpha, ee_f32{s.alpha});
    c.st(r, SpriteArg::flags, s.flags);
  }
}

void draw_sprites(Core& c, uint32_t n) {
  // Only records 0 to n-1 are drawn, so a display's count must match its set-up table.
  for (uint32_t i = 0; i < n; ++i) gSpriteDraw(c, sprite_at(c, i));
}

void run_timeline(Core& c, uint32_t timeline, int32_t counter) {
  // The timeline gets the record array starting at sprite 0, together with the display's counter
  // for this field.
  FightControl_Execute(c, timeline, sprite_at(c, 0), counter);
}

// ---- The draw's bars.

void step_bars(Core& c, int32_t b) {
  const uint32_t offset_at = core_addr(c, brc_sym_DrawBarOffset);
  // From counter 24 to 29 the offset grows by 5.333333 each field, added in double and stored back
  // as single. Six steps come to just under 32, so counter 30 writes 32.0 exactly, and later
  // fields keep that value.
  if (b >= kBarsFirst && b < kBarsFull) {
    const ee_f64 offset = ee_soft_fptodp(c, c.ld_f32(offset_at));
    const ee_f64 grown = ee_soft_dpadd(c, offset, kBarStep);
    c.st_f32(offset_at, ee_soft_dptofp(c, grown));
  } else if (b == kBarsFull) {
    c.st_f32(offset_at, kBarFull);
  }
}

void draw_bars(Core& c) {
  const ee_f32 offset = c.ld_f32(core_addr(c, brc_sym_DrawBarOffset));
  // The left bar runs from 192 - offset to 192 and the right bar from 448 to 448 + offset, both
  // between y 232 and 248 at depth 13. At the full offset of 32 they span 160 to 192 and 448 to
  // 480.
  polydraw_FBox(c, kBlack, whole(px(192) - offset), px(232), px(192), px(248), kBarDepth);
  polydraw_FBox(c, kBlack, px(448), px(232), whole(offset + px(448)), px(248), kBarDepth);
}

// ---- The lose band: three strip vertices over sprite 5's bytes.

uint32_t band_vertex(Core& c, uint32_t i) { return sprite_at(c, kBandSprite) + i * StripVertex::bytes; }

void set_up_band(Core& c) {
  // All three vertices start at the centre, 320 by 224, with progress at 0, so the first grown
  // field draws a point.
  for (uint32_t i = 0; i < uint32_t(kBandVertices); ++i) {
    const uint32_t v = band_vertex(c, i);
    c.st(v, StripVertex::x, kBandX);
    c.st(v, StripVertex::y, kBandY);
    c.st(v, StripVertex::z, kBandDepth);
    c.st(v, StripVertex::colour, kBandColour);
  }
  c.st_f32(core_addr(c, brc_sym_LoseBandProgress), EE_F32_ZERO);
}

void place_band(Core& c, ee_f32 left, ee_f32 right, ee_f32 apex) {
  // Only vertex 0's x, vertex 1's x and vertex 2's y move; every other coordinate stays at the
  // set-up centre.
  c.st(band_vertex(c, 0), StripVertex::x, left);
  c.st(band_vertex(c, 1), StripVertex::x, right);
  c.st(band_vertex(c, 2), StripVertex::y, apex);
}

// 320 -/+ 255p and 224 + 32p, each formed in double and stored as single; then p += 0.05.
void grow_band(Core& c) {
  const uint32_t progress_at = core_addr(c, brc_sym_LoseBandProgress);
  const ee_f64 p = ee_soft_fptodp(c, c.ld_f32(progress_at));
  const ee_f64 half = ee_soft_dpmul(c, kBandHalfWidth, p);
  const ee_f64 left = ee_soft_dpsub(c, kBandCentre, half);
  const ee_f64 right = ee_soft_dpadd(c, kBandCentre, half);
  const ee_f64 rise = ee_soft_dpmul(c, kBandRise, p);
  const ee_f64 apex = ee_soft_dpadd(c, kBandTop, rise);
  const ee_f32 left_f = ee_soft_dptofp(c, left);
  const ee_f32 right_f = ee_soft_dptofp(c, right);
  const ee_f32 apex_f = ee_soft_dptofp(c, apex);
  place_band(c, left_f, right_f, apex_f);
  // The band is drawn with the current progress before it grows. So counter 21 draws p = 0, and
  // counter 40 draws about p = 0.95: 320 -/+ 242.25 and 224 + 30.4.
  nlDispStripTrnsl(c, kBandVertices, band_vertex(c, 0));
  const ee_f64 next = ee_soft_dpadd(c, p, kBandGrowth);
  // Progress is rounded to single on each store, so its values come near multiples of 0.05 rather
  // than exactly on them.
  c.st_f32(progress_at, ee_soft_dptofp(c, next));
}

// ---- The instant kill, both variants: the second's images, timeline and words, its own sprite
// count, and the bobbing records' block its timeline moves.

struct destroy_kind {
  int32_t image;
  uint32_t slots, bank, counter, timeline;
  int32_t last_counter;
  uint32_t sprites;
  bool zev;
};

destroy_kind destroy_of(Core& c, bool zev) {
  // The second variant loads images 65 and 66 into its own slots and bank, keeps its own counter
  // and timeline, and sets zev so that MyDesBlock is allocated; the plain variant loads images 63
  // and 64.
  if (zev)
    return {kDestroyZevImage,          core_addr(c, brc_sym_DestroyZevSlots),   core_addr(c, brc_sym_DestroyZevBank),
            core_addr(c, brc_sym_DestroyZevCounter), core_addr(c, brc_sym_DestroyZevTimeline), kDestroyZevLastCounter,
            kDestroyZevSprites,        true};
  return {kDestroyImage,          core_addr(c, brc_sym_DestroySlots),   core_addr(c, brc_sym_DestroyBank),
          core_addr(c, brc_sym_DestroyCounter), core_addr(c, brc_sym_DestroyTimeline), kDestroyLastCounter,
          kDestroySprites,        false};
}

void free_destroy_images(Core& c, const destroy_kind& k) {
  // Both slots were loaded from the same bank, so both are freed with that bank.
  free_image(c, k.slots, k.bank);
  free_image(c, slot_word(k.slots, 1), k.bank);
}

void destroy_start(Core& c, const destroy_kind& k) {
  // The referee hold and the no-challenger flag are set again on every call, including the delay
  // fields.
  hold_referee(c);
  no_challenger(c);
  const field<uint8_t> delay = GameInfo::delay.at(winner_side(c));
  const uint8_t left = c.ld(brc_sym_g_info, delay);
  // The winner side's delay byte counts down by one per field, and the kill starts only once it
  // reaches 0, so a delay of 3 gives three waiting fields first.
  if (left != 0) {
    c.st(brc_sym_g_info, delay, uint8_t(left - 1));
    return;
  }
  c.st_u32(core_addr(c, brc_sym_FreezeCount), uint32_t(kWorldFreeze));
  for (int32_t i = 0; i < kDestroySoundTimes; ++i) sound_request(c, kDestroySound);
  if (k.zev) {
    const uint32_t block_at = core_addr(c, brc_sym_MyDesBlock);
    // The block is allocated only while its word is zero, so a later kill reuses the block already
    // there.
    if (c.ld_u32(block_at) == 0) {
      const uint32_t block = mmalloc(c, kMyDesBytes, kMyDesName);
      c.st_u32(block_at, block);
    }
  }
  load_image(c, k.image, k.bank, 0, k.slots);
  // One image is loaded per field; the second image follows on the next field.
  set_step(c, 1);
}

void destroy_main(Core& c, bool zev) {
  const destroy_kind k = destroy_of(c, zev);
  const int32_t s = step(c);
  switch (s) {
    case 0: return destroy_start(c, k);
    case 1:
      load_image(c, k.image + 1, k.bank, 1, slot_word(k.slots, 1));
      set_step(c, 2);
      return;
    case 2:
      // Both images are loaded by now, so set_up copies both slots.
      if (zev)
        set_up(c, kDestroyZevSpriteSetups, k.slots);
      else
        set_up(c, kDestroySpriteSetups, k.slots);
      c.st_u32(k.counter, 0);
      set_step(c, 3);
      return;
    case 3: {
      const int32_t counter = c.ld_s32(k.counter);
      // The counter runs from 0 through last_counter, with one draw per field. The field that
      // finds it past the last value draws nothing and moves on.
      if (counter <= k.last_counter) {
        run_timeline(c, k.timeline, counter);
        draw_sprites(c, k.sprites);
        c.st_u32(k.counter, uint32_t(counter + 1));
        return;
      }
      // The second variant releases its images and the referee at once; the plain one first waits
      // in stage 4 for the winner to rest.
      if (zev) {
        free_destroy_images(c, k);
        set_referee(c, kRefereeResultDone);
      }
      set_step(c, 4);
      return;
    }
    default: break;
  }
  // In stage 4 the plain kill waits on the winner's IsBattleEnd before freeing. Stage 5, and the
  // second variant's stage 4, go on to hand_over.
  if (!zev && s == 4) {
    if (IsBattleEnd(c, player(c, winner_side(c))) == 0) return;
    free_destroy_images(c, k);
    set_referee(c, kRefereeResultDone);
    set_step(c, 5);
    return;
  }
  // Both-down goes on to the draw display from here.
  hand_over(c, FLOW_DRAW);
}

// ---- The fade-outs of the exits and the watchdog.

void exit_fade(Core& c) {
  // The fade speed 20 and end command 0 are set before the fade-out is requested.
  SetFadeSpeed(c, kExitFade);
  SetFadeEndCommand(c, 0);
  Rq_Fadeout(c);
}

void demo_fade(Core& c) {
  SetFadeSpeed(c, kExitFade);
  Rq_Fadeout(c);
  // Unlike exit_fade, demo_fade sets no end command.
  ReqSongMute(c, 1, 10, 240, 5);
}

bool start_pressed(Core& c, uint32_t port) {
  const uint32_t pad = PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork));
  // Only the pressed word is read, and the 0x800 bit in it counts as start.
  return (c.ld(pad, PadWork::pressed) & kStartButton) != 0;
}

}  // namespace

// Each init only moves the round flow; it does not touch the stage word.
void AfterFightInit(Core& c) { round_flow_go(c, FLOW_AFTER_FIGHT); }
void ExitDemo_Init(Core& c) { round_flow_go(c, FLOW_EXIT_DEMO); }
void DestroyInit(Core& c) { round_flow_go(c, FLOW_DESTROY); }
void DestroyZevInit(Core& c) { round_flow_go(c, FLOW_DESTROY_ZEV); }

void ClearReduceLimitTime(Core& c) {
  // Zeroes the screen work's zoom delay; the draw and lose displays call this on their first
  // field.
  c.st(c.ld_u32(core_addr(c, brc_sym_ScreenWork_ptr)), ScreenWork::zoom_delay, 0);
}

void AfterFightMain(Core& c) {
  const uint32_t counter_at = core_addr(c, brc_sym_AfterFightCounter);
  const uint32_t object_at = core_addr(c, brc_sym_AfterFightObject);
  switch (step(c)) {
    case 0:
      // Stage 0 freezes the world, holds the referee, marks no challenger and zeroes the counter,
      // all in one field.
      c.st_u32(core_addr(c, brc_sym_FreezeCount), uint32_t(kWorldFreeze));
      set_step(c, 1);
      hold_referee(c);
      no_challenger(c);
      c.st_u32(counter_at, 0);
      return;
    case 1: {
      const int32_t counter = c.ld_s32(counter_at);
      // The pause object is made once, on the field where the counter equals 10. Its palette is
      // set only when creation answered nonzero, but the answer is stored for stage 2 even when it
      // is zero.
      if (counter == kObjectAt) {
        // The create parameters are a guest frame holding flags 4 and act 0, passed by address,
        // and the frame lasts to the end of this block.
        guest_frame param(c, EffectCreateParam::bytes, true);
        c.st(param.addr(), EffectCreateParam::flags, kPauseObjectFlags);
        c.st(param.addr(), EffectCreateParam::act, uint16_t(0));
        const uint32_t object = CpObjCreate(c, 0, kPauseObject, param.addr());
        if (object != 0) c.st(object, CharacterWork::palno, kPauseObjectPalette);
        c.st_u32(object_at, object);
      }
      // From counter 120 on, the pause ends as soon as both fighters are at rest. Until then the
      // counter keeps growing, so a long wait for rest only lengthens the pause.
      if (counter >= kRestFrom && both_at_rest(c)) {
        set_step(c, 2);
        return;
      }
      c.st_u32(counter_at, uint32_t(counter + 1));
      return;
    }
    case 2:
      // The display waits while the search still answers nonzero for the stored object, then
      // releases the referee.
      if (SearchCockpitObjectWork(c, c.ld_u32(object_at), kPauseObject) != 0) return;
      set_referee(c, kRefereeResultDone);
      set_step(c, 3);
      return;
    // Both-down goes on to the double knock-out display; any other result goes to the lose or
    // winner display.
    default: return hand_over(c, FLOW_DOUBLE_KO);
  }
}

void DKODispMain(Core& c) {
  const uint32_t slot_at = core_addr(c, brc_sym_DkoSlot);
  const uint32_t bank_at = core_addr(c, brc_sym_DkoBank);
  const int32_t s = step(c);
  if (s == 0) {
    hold_referee(c);
    // The referee is held again on each field until the scale settles.
    if (IsScaleSettle(c) != 0) set_step(c, 1);
    return;
  }
  // Stages 1 to 9 only count, giving nine fields between the scale settling and the image load at
  // stage 10.
  if (s < 10) return next_step(c);
  if (s == 10) {
    // In training no picture is loaded: the song comes back and the training fight resumes.
    if (training(c)) {
      ReqSongIn(c, kSongInFields);
      resume_training(c);
      return;
    }
    load_image(c, kDkoImage, bank_at, 0, slot_at);
    set_step(c, 11);
    return;
  }
  // Stage 11 sets up the records and then, in the same field, falls through to draw counter 0.
  if (s == 11) {
    RequestAiuchi(c);
    set_up(c, kDkoSprites, slot_at);
  }
  const int32_t f = s - 11;
  // f runs from 0 to 120. At stage 132, where f = 121, the picture ends, and the flow goes to the
  // round end before the referee is set to waiting.
  if (f >= kDisplayFields) {
    mark_result_shown(c);
    ReqSongIn(c, kSongInFields);
    free_image(c, slot_at, bank_at);
    round_flow_go(c, FLOW_ROUND_END);
    set_referee(c, REFEREE_WAITING);
    return;
  }
  // The stage is advanced before this field's timeline and draw, so the next call sees f + 1.
  set_step(c, s + 1);
  run_timeline(c, core_addr(c, brc_sym_DkoTimeline), f);
  draw_sprites(c, 6);
}

void DrawDispMain(Core& c) {
  const uint32_t slot_at = core_addr(c, brc_sym_DrawSlot);
  const uint32_t bank_at = core_addr(c, brc_sym_DrawBank);
  const int32_t s = step(c);
  // Stage 0 clears the zoom delay, stage 1 waits for the scale to settle, and stages 2 to 10 only
  // count.
  if (s == 0) {
    ClearReduceLimitTime(c);
    set_step(c, 1);
    return;
  }
  if (s == 1) {
    if (IsScaleSettle(c) != 0) set_step(c, 2);
    return;
  }
  if (s < 11) return next_step(c);
  if (s == 11) {
    // Stage 11 waits for both fighters to rest. Training and replay leave the display here, with
    // the stage already at 12 and no picture loaded.
    if (!both_at_rest(c)) return;
    set_step(c, 12);
    if (training(c)) {
      resume_training(c);
    } else if (replay(c)) {
      round_flow_go(c, replay_exit(c));
    }
    return;
  }
  if (s == 12) {
    load_image(c, kDrawImage, bank_at, 0, slot_at);
    set_step(c, 13);
    return;
  }
  // Stage 13 sets both fighters' lose acts, the records, the cleared word and the bar offset, then
  // falls through to draw counter 0.
  if (s == 13) {
    RequestAiuchi(c);
    const uint32_t w0 = player(c, 0);
    LoseActionSet(c, w0);
    const uint32_t w1 = player(c, 1);
    LoseActionSet(c, w1);
    set_up(c, kDrawSprites, slot_at);
    c.st_u32(core_addr(c, brc_sym_DrawCleared), 0);
    c.st_f32(core_addr(c, brc_sym_DrawBarOffset), EE_F32_ZERO);
  }
  const int32_t b = s - 13;
  // b runs from 0 to 120. At b = 121 (stage 134) the picture ends, and the flow goes to the
  // fight's exit in a replay and to the round end otherwise.
  if (b >= kDisplayFields) {
    mark_result_shown(c);
    ReqSongIn(c, kSongInFields);
    free_image(c, slot_at, bank_at);
    set_referee(c, REFEREE_WAITING);
    round_flow_go(c, replay(c) ? FLOW_EXIT_FIGHT : FLOW_ROUND_END);
    return;
  }
  set_step(c, s + 1);
  run_timeline(c, core_addr(c, brc_sym_DrawTimeline), b);
  step_bars(c, b);
  // The bars are drawn after the two sprites.
  draw_sprites(c, 2);
  draw_bars(c);
}

void LoseDispMain(Core& c) {
  const uint32_t slot_at = core_addr(c, brc_sym_LoseSlot);
  const uint32_t bank_at = core_addr(c, brc_sym_LoseBank);
  // The winner is read from ResultFlag on every call, and the loser is the other side, side ^ 1.
  const uint32_t side = winner_side(c);
  const uint32_t winner = player(c, side);
  const int32_t s = step(c);
  switch (s) {
    case 0:
      // The screen flag follows the winner side: 45 for side 0 and 46 for side 1.
      SetScreenFlag(c, side == 0 ? 45 : 46);
      ClearReduceLimitTime(c);
      set_step(c, 1);
      return;
    case 1:
      if (IsScaleSettle(c) == 0) return;
      // When WinActionDecide answers nonzero, stage 2 first waits for the winner to rest once.
      // Stage 3 then waits for rest again before setting the win and lose acts.
      set_step(c, WinActionDecide(c, winner) != 0 ? 2 : 3);
      return;
    case 2:
      if (IsBattleEnd(c, winner) != 0) set_step(c, 3);
      return;
    case 3:
      if (IsBattleEnd(c, winner) == 0) return;
      WinActionSet(c, winner);
      LoseActionSet(c, player(c, side ^ 1));
      set_step(c, 4);
      return;
    // Stages 4 to 12 fall through to the count below; stage 13 waits for the winner to rest after
    // its win act.
    case 13: {
      if (IsBattleEnd(c, winner) == 0) return;
      mark_result_shown(c);
      if (training(c)) {
        resume_training(c);
        ReqSongIn(c, kSongInFields);
        return;
      }
      // A replay moves the flow here and does not return, so the song, the result request and the
      // image load still follow in this field.
      if (replay(c)) round_flow_go(c, replay_exit(c));
      ReqSongIn(c, kSongInFields);
      RequestResult(c, int32_t(side), 0);
      load_image(c, kLoseImage, bank_at, 0, slot_at);
      next_step(c);
      return;
    }
    case 14:
      // Stage 14 sets up the two records and the band in a field of its own; drawing starts at
      // stage 15 with e = 0.
      set_up(c, kLoseSprites, slot_at);
      set_up_band(c);
      set_step(c, 15);
      return;
    default: break;
  }
  if (s < 13) return next_step(c);
  const int32_t e = s - 15;
  // e runs from 0 to 120, and at stage 136 the image is freed and the round ends.
  if (e >= kDisplayFields) {
    free_image(c, slot_at, bank_at);
    round_flow_go(c, FLOW_ROUND_END);
    set_referee(c, REFEREE_WAITING);
    return;
  }
  set_step(c, s + 1);
  run_timeline(c, core_addr(c, brc_sym_LoseTimeline), e);
  // Counters 21 to 40 grow the band one step each. From 41 on, it is placed at full size on every
  // field, 65 to 575 with its apex at 256.
  if (e >= kBandFirst && e <= kBandLast) {
    grow_band(c);
  } else if (e > kBandLast) {
    place_band(c, kBandFullLeft, kBandFullRight, kBandFullApex);
    nlDispStripTrnsl(c, kBandVertices, band_vertex(c, 0));
  }
  // The two sprites are drawn after the band.
  draw_sprites(c, 2);
}

void DestroyMain(Core& c) { destroy_main(c, false); }
void DestroyZevMain(Core& c) { destroy_main(c, true); }

void ExitDemoMain(Core& c) {
  switch (step(c)) {
    case 0:
      exit_fade(c);
      // The song mute is requested in the same field as the fade.
      ReqSongMute(c, 1, 10, 240, 5);
      set_step(c, 1);
      return;
    case 1:
      // Sound stops only once the fade has ended, and the title job is changed on the field after
      // that.
      if (IsFadeEnd(c) == 0) return;
      sound_alloff(c);
      set_step(c, 2);
      return;
    default:
      JobChange(c, kTitleJob);
      round_flow_go(c, FLOW_IDLE);
      return;
  }
}

void ExitFightMain(Core& c) {
  switch (step(c)) {
    case 0:
      exit_fade(c);
      set_step(c, 1);
      return;
    case 1:
      // Here sound stops on the field after the fade request, without waiting for the fade to end,
      // and a versus game's score is reset.
      sound_alloff(c);
      if ((mode(c) & GAME_MODE_VERSUS) != 0) InitScore(c);
      set_step(c, 2);
      return;
    case 2:
      // The job changes only on the field after the fade is seen to end.
      if (IsFadeEnd(c) != 0) set_step(c, 3);
      return;
    default:
      JobChange(c, kFightEndJob);
      round_flow_go(c, FLOW_IDLE);
      return;
  }
}

void ExitDemo_Main(Core& c) {
  // Once the word is set, the watchdog only waits for the fade, then ends the game and changes to
  // the title job.
  if (c.ld_s32(core_addr(c, brc_sym_FightWord824)) != 0) {
    if (IsFadeEnd(c) == 0) return;
    sound_alloff(c);
    GameKill(c);
    JobChange(c, kTitleJob);
    return;
  }
  const int32_t passed = GetPassBattleTime(c);
  // A quarter of full health by integer division: for example, 10000 gives 2500, so a fighter at
  // 2499 ends the attract fight.
  const int32_t quarter = core_div_s32(c.ld_s32(core_addr(c, brc_sym_FullHealth)), 4);
  const bool low0 = c.ld(player(c, 0), CharacterWork::vital) < quarter;
  const bool low1 = c.ld(player(c, 1), CharacterWork::vital) < quarter;
  // Time and health are tested before the start buttons, and only these endings set the title's
  // demo-ended flag.
  if (passed > kDemoFields || low0 || low1) {
    c.st_u32(core_addr(c, brc_sym_FightWord824), 1);
    const uint32_t flags_at = core_addr(c, brc_sym_TitleFlags);
    c.st_u32(flags_at, c.ld_u32(flags_at) | kTitleDemoEnded);
    demo_fade(c);
    return;
  }
  // A start press on either pad ends the attract fight the same way but leaves the title flag
  // unset.
  if (start_pressed(c, 0) || start_pressed(c, 1)) {
    c.st_u32(core_addr(c, brc_sym_FightWord824), 1);
    demo_fade(c);
  }
}

namespace {
// Only these entry points are listed; the helpers above are reached through them.
const core_fn_def kFunctions[] = {
    CORE_FN(AfterFightInit, 0), CORE_FN(AfterFightMain, 0), CORE_FN(ExitDemo_Init, 0),
    CORE_FN(ExitDemoMain, 0),   CORE_FN(ExitFightMain, 0),  CORE_FN(DrawDispMain, 0),
    CORE_FN(LoseDispMain, 0),   CORE_FN(DKODispMain, 0),    CORE_FN(DestroyInit, 0),
    CORE_FN(DestroyMain, 0),    CORE_FN(DestroyZevInit, 0), CORE_FN(DestroyZevMain, 0),
    CORE_FN(ExitDemo_Main, 0),  CORE_FN(ClearReduceLimitTime, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_result_displays = kFunctions;

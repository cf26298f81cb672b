// The player effects' acts, the slash banner's drawer, the negative mark and the opening's
// after-images; see player_effects.h.
#include "game/effects/player_effects.h"

#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/records/battle.h"
#include "game/battle/relations.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/effects/effect_drawers.h"
#include "game/effects/guard_shells.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/battle/sound_effects.h"
#include "game/battle/rows/relations.h"
#include "game/effects/rows/guard_shells.h"
#include "game/effects/rows/player_effects.h"

namespace {

// PLYEFF01Act deletes the ring once acttime passes this, so it is deleted from act time 20 on; the
// test sees it drawn in 20 fields.
constexpr int16_t kRecoveryLastField = 19;
// Lifetimes handed to TimetoEliminate; the tests see each effect drawn in exactly that many
// fields.
constexpr int16_t kRippleFields = 20;
constexpr int16_t kShellGoneFields = 16;
constexpr int16_t kLightningFields = 16;
constexpr int16_t kSparkFields = 20;

constexpr uint32_t ATTACK_HIT = 0x80000;  // `attackflags`: this act's attack has hit

// The perfect-guard shell: the owner's guard bit that makes it flash white, and for how many fields.
constexpr uint16_t GUARD_SHELL_FLASH = 0x20;
// Each field the owner's flash bit is set, the shell's timer in actwork is reloaded to this, then
// it loses one a field down to 0: a bit in field 2 gives 4, 3, 2, 1, 0.
constexpr int16_t kShellFlashFields = 4;
// Positions are in hundredths of a pixel: a shell height of 51 pixels lifts the shell by 5100.
constexpr int32_t kPixel = 100;

// The slash banner, in 1/100 pixel of the screen: where its two images start and how far each slides
// a field until they meet at the centre, and the sound it makes ten times at once.
constexpr int32_t kBannerLeft = -25500;
constexpr int32_t kBannerRight = 89500;
constexpr int32_t kBannerY = 24000;
// Eight slide fields move x from -25500 to 31996 and the second image from 89500 to 32004, so they
// meet 4 either side of kBannerCentre, where x is then put.
constexpr int32_t kBannerStep = 7187;
constexpr int32_t kBannerCentre = 32000;
constexpr int16_t kBannerSlideEnd = 9;   // the images slide while the act is younger
constexpr int16_t kBannerLastField = 69;
constexpr int16_t kBannerScale = 3000;   // 1/1000
// Over the eight slide fields the scale falls from 3000 to 1000 and alpha rises from 55 to 255 (55
// + 8 x 25), the values the standing banner then keeps.
constexpr int16_t kBannerScaleStep = 250;
constexpr int16_t kBannerScaleNormal = 1000;
constexpr uint8_t kBannerAlpha = 55;
constexpr uint8_t kBannerAlphaStep = 25;
constexpr int16_t kBannerPriority = 2;
constexpr int32_t kBannerSound = 76;
constexpr int32_t kBannerSoundRepeats = 10;

constexpr ee_f32 kTwo{0x40000000u};
constexpr ee_f32 kHundred{0x42C80000u};

// The opening's running figure and its three after-images among the opening's sprite records.
constexpr uint32_t kFigureRecord = 4;
constexpr uint32_t kFirstGhostRecord = 5;
constexpr int32_t kGhosts = 3;

// Each act calls this on every field, so drawfunc is rewritten each time, not only when the record
// is made.
void install(Core& c, uint32_t work, uint32_t drawer) { c.st(work, CharacterWork::drawfunc, drawer); }

// Only flags the record; the effect pass then frees it, and the tests see its status as 0
// afterwards.
void mark_deleted(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

// One of a spark's speeds: the unit vector's component times k, 2.0 and 100.0, truncated.
int32_t spark_speed(ee_f32 unit, int32_t k) {
  ee_f32 v = unit * ee_fpu_cvt_s_w(k);
  v = v * kTwo;
  v = v * kHundred;
  // Each product is rounded in singles, and only the conversion truncates: the test's eighth turn
  // with k 2 gives 289625 / 1024, about 282.8, cut to 282.
  return ee_fpu_cvt_w_s(v);
}

// The shell's size by its owner's kind.
int32_t shell_size(Core& c, uint32_t owner) {
  // The owner's idno picks the byte, so both the shell and its ring take the owner's size.
  return c.ld(core_addr(c, brc_sym_ShellSizes), ShellSizes::size.at(c.ld(owner, CharacterWork::idno)));
}

// How high above its owner's feet the shell stands, in pixels: by the owner's kind, airborne, crouching
// or standing.
int32_t shell_height(Core& c, uint32_t owner) {
  const uint16_t idno = c.ld(owner, CharacterWork::idno);
  const uint32_t status = c.ld(owner, CharacterWork::status);
  // Airborne is tested first, so an airborne crouch still takes the centre height, which is read
  // from CenterHeights rather than a shell table.
  if ((status & STATUS_AIRBORNE) != 0) return c.ld(core_addr(c, brc_sym_CenterHeights), CenterHeights::height.at(idno));
  if ((status & STATUS_CROUCH) != 0) return c.ld(core_addr(c, brc_sym_ShellCrouchHeights), ShellHeights::height.at(idno));
  return c.ld(core_addr(c, brc_sym_ShellHeights), ShellHeights::height.at(idno));
}

}  // namespace

// Unlike the other drawer acts, this one counts its life from acttime instead of calling
// TimetoEliminate.
void PLYEFF01Act(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, UkemiEffectDraw));
  if (c.ld(work, CharacterWork::acttime) > kRecoveryLastField) mark_deleted(c, work);
}

void PerfectGuard(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  install(c, work, core_fn_addr(c, PerfectGuardEffectDraw));
  const work_addr owner = w.ld(CharacterWork::parent);
  const int32_t height = shell_height(c, owner);
  w.st(CharacterWork::posx, c.ld(owner, CharacterWork::posx));
  // The shell follows its owner every field: a standing idno 1 with height 51 at y -3000 puts it
  // at -8100.
  w.st(CharacterWork::posy, c.ld(owner, CharacterWork::posy) - kPixel * height);
  const uint16_t guard = c.ld(owner, CharacterWork::guardflags);
  if ((guard & GUARD_PERFECT) != 0) {
    // The timer is decremented first and reloaded after, so a field with the flash bit set always
    // ends at 4, and the count never goes below 0.
    const int16_t flash = w.ld(CharacterWork::actwork);
    if (flash > 0) w.st(CharacterWork::actwork, int16_t(flash - 1));
    if ((guard & GUARD_SHELL_FLASH) != 0) w.st(CharacterWork::actwork, kShellFlashFields);
    // The size is read only on act time 0; after that, fields only increment the counter.
    if (w.ld(CharacterWork::acttime) == 0) {
      w.st(CharacterWork::attackflags, 0u);  // the shell's animation counter
      w.st(CharacterWork::actvalue2, shell_size(c, owner));
    } else {
      w.st(CharacterWork::attackflags, w.ld(CharacterWork::attackflags) + 1);
    }
    // While GUARD_PERFECT holds, the shell never deletes itself.
    return;
  }
  // The guard ended: the disappearing ring starts where the shell stands and belongs to its owner. With
  // the pool full there is no ring, and nothing is written for it.
  const uint32_t gone = EffectCreate(c, work, EFFECT_GUARD_SHELL_GONE, 0);
  if (gone != 0) {
    c.st(gone, CharacterWork::parent, owner);
    c.st(gone, CharacterWork::linkflags, w.ld(CharacterWork::linkflags));
  }
  // The shell is deleted even when no ring could be made.
  mark_deleted(c, work);
}

void PerfectGuard2(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, PerfectGuardDisaappearEffectDraw));
  // The size is read every field from the parent PerfectGuard wrote; the ring's position is never
  // touched, so it stays where EffectCreate put it.
  c.st(work, CharacterWork::actvalue2, shell_size(c, c.ld(work, CharacterWork::parent)));
  TimetoEliminate(c, work, kShellGoneFields);
}

void PLYEFFHamonAct(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, HamonEffectDraw));
  TimetoEliminate(c, work, kRippleFields);
}

void PLYLIGHTNING(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, LightningEffectDraw));
  TimetoEliminate(c, work, kLightningFields);
}

void PLYLIGHTNING_C(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, LightningCenterEffectDraw));
  TimetoEliminate(c, work, kLightningFields);
}

void SlashSpark(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  if (w.ld(CharacterWork::acttime) == 0) {
    const int32_t word = w.ld(CharacterWork::actwork);
    // The low byte times 256 is the angle G_Sin takes: for the test's word 0x0340 this is a
    // quarter turn, and k is 3 + 2 = 5.
    const int32_t angle = (word & 0xFF) * 256;
    const int32_t k = ((word >> 8) & 15) + 2;
    const ee_f32 sine = G_Sin(c, angle);
    const ee_f32 cosine = G_Cos(c, angle);
    // Sine feeds x and cosine feeds y, so the test's word 0x0F00 gives x speed 0 and y speed 3400.
    w.st(CharacterWork::xspeed, spark_speed(sine, k));
    w.st(CharacterWork::yspeed, spark_speed(cosine, k));
  }
  // Only y moves here; the tests see x move by xspeed through the effect pass after the act.
  w.st(CharacterWork::posy, w.ld(CharacterWork::posy) + w.ld(CharacterWork::yspeed));
  TimetoEliminate(c, work, kSparkFields);
}

void Slash_Act1(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  install(c, work, core_fn_addr(c, SlashDraw));
  w.st(CharacterWork::drawflags, w.ld(CharacterWork::drawflags) | DRAW_SCREEN);
  // Nonzero on the banner's first field, when the tests see ANIME_NEW_ACT taken, so this branch
  // sets the banner up once.
  if (SetChangeFrameAnime(c, work, 0) != 0) {
    w.st(CharacterWork::alpha, kBannerAlpha);
    w.st(CharacterWork::posx, kBannerLeft);
    w.st(CharacterWork::posy, kBannerY);
    w.st(CharacterWork::scalex, kBannerScale);
    w.st(CharacterWork::actvalue2, kBannerRight);
    w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_VISIBLE);
    for (int32_t i = 0; i < kBannerSoundRepeats; ++i) sound_request(c, kBannerSound);
    // The palette of the work's current cell, from its cell table.
    const uint32_t cells = w.ld(CharacterWork::celltable);
    // The cell table holds 4-byte words indexed by cellno; for cell 3 the word sits at table + 12.
    w.st(CharacterWork::paltable, c.ld_u32(cells + 4 * uint32_t(int32_t(w.ld(CharacterWork::cellno)))));
  } else {
    const int16_t t = w.ld(CharacterWork::acttime);
    // Act time 0 went to the first branch, so act times 1 to 8 make the eight slide steps.
    if (t < kBannerSlideEnd) {
      w.st(CharacterWork::alpha, uint8_t(w.ld(CharacterWork::alpha) + kBannerAlphaStep));
      w.st(CharacterWork::scalex, int16_t(w.ld(CharacterWork::scalex) - kBannerScaleStep));
      w.st(CharacterWork::posx, w.ld(CharacterWork::posx) + kBannerStep);
      w.st(CharacterWork::actvalue2, w.ld(CharacterWork::actvalue2) - kBannerStep);
    } else if (t <= kBannerLastField) {
      w.st(CharacterWork::posx, kBannerCentre);
      w.st(CharacterWork::scalex, kBannerScaleNormal);
      w.st(CharacterWork::alpha, uint8_t(255));
    } else {
      mark_deleted(c, work);
    }
  }
  // Rewritten on every field, whichever branch ran.
  w.st(CharacterWork::priority, kBannerPriority);
  // This deletes the banner whatever the timer says: an animation that stops after 30 fields ends
  // it in field 30.
  if ((w.ld(CharacterWork::animestate) & ANIME_FINISHED) != 0) mark_deleted(c, work);
}

void SlashDraw(Core& c, uint32_t work) {
  GraphicExecute(c, work);
  // From act time 9 the images have met, so only the first is drawn.
  if (c.ld(work, CharacterWork::acttime) >= kBannerSlideEnd) return;
  const int32_t x = c.ld(work, CharacterWork::posx);
  // x is swapped for the second image's x for this one draw and then restored, so the act's slide
  // arithmetic next field starts from the first image's x.
  c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::actvalue2));
  GraphicExecute(c, work);
  c.st(work, CharacterWork::posx, x);
}

uint32_t MakeNega(Core& c, uint32_t work) {
  // A guest-memory parameter block asking for the act and the parent's first point.
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_ACT | EFFECT_FIRST_POINT));
  c.st(block.addr(), EffectCreateParam::act, uint16_t(6));
  const uint32_t made = EffectCreate(c, work, EFFECT_NEGATIVE, block.addr());
  // The hit bit is cleared whether or not the mark was made, and the other bits are kept: 0x80201
  // becomes 0x201.
  c.st(work, CharacterWork::attackflags, c.ld(work, CharacterWork::attackflags) & ~ATTACK_HIT);
  return made;
}

void XEffectExe(Core& c) {
  const uint32_t records = c.ld_u32(core_addr(c, brc_sym_op_sprites));
  const uint32_t index_word = core_addr(c, brc_sym_op_ghost);
  const int32_t index = c.ld_s32(index_word);
  auto figure = c.record<SpriteArg>(records + SpriteArg::bytes * kFigureRecord);
  // The stored index must lie in 0 to kGhosts - 1; the wrap below keeps it there once it does.
  auto ghost = c.record<SpriteArg>(records + SpriteArg::bytes * uint32_t(int32_t(kFirstGhostRecord) + index));
  ghost.st(SpriteArg::x, figure.ld(SpriteArg::x));
  ghost.st(SpriteArg::flags, figure.ld(SpriteArg::flags));
  ghost.st(SpriteArg::y, figure.ld(SpriteArg::y));
  ghost.st(SpriteArg::size_x, figure.ld(SpriteArg::size_x));
  ghost.st(SpriteArg::size_y, figure.ld(SpriteArg::size_y));
  ghost.st(SpriteArg::alpha, figure.ld(SpriteArg::alpha));
  // After-image k gets the figure's depth plus k in singles, cut rather than rounded: the test's
  // 16777218.0 plus 1 stays 16777218.0.
  ghost.st(SpriteArg::z, figure.ld(SpriteArg::z) + ee_fpu_cvt_s_w(index));
  c.st_u32(index_word, uint32_t(index + 1 >= kGhosts ? 0 : index + 1));
}

namespace {
// SlashDraw is registered as an act function too, because it is installed as a drawfunc and needs
// a code address; MakeNega and XEffectExe are registered as plain functions.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, PLYEFF01Act, 0),    CORE_FN_AS(ActFn, PerfectGuard, 0), CORE_FN_AS(ActFn, PerfectGuard2, 0),
    CORE_FN_AS(ActFn, PLYEFFHamonAct, 0), CORE_FN_AS(ActFn, PLYLIGHTNING, 0), CORE_FN_AS(ActFn, PLYLIGHTNING_C, 0),
    CORE_FN_AS(ActFn, SlashSpark, 0),     CORE_FN_AS(ActFn, Slash_Act1, 0),   CORE_FN_AS(ActFn, SlashDraw, 0),
    CORE_FN(MakeNega, 0),                 CORE_FN(XEffectExe, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_player_effects = kFunctions;

// Drawing frame commands: how a work is drawn from this frame on, and the screen effects a frame
// starts (fades, flashes, ground shakes).
#include "game/battle/af_drawing.h"

#include "game/battle/acts.h"
#include "game/battle/af_command.h"
#include "game/battle/anime.h"
#include "game/battle/pool_bases.h"
#include "game/battle/random.h"
#include "game/battle/screen.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/fades.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace {

// The divisor percent_of uses, kept as raw 64-bit double bits for the soft-double routines.
constexpr ee_f64 kHundredD{0x4059000000000000u};  // 100.0
constexpr uint8_t kPriorityShadowOnly = 0x1;      // the priority command's flag byte: only the shadow
constexpr uint8_t kPriorityAbsolute = 0x2;        // the value is the priority itself, not a code
// The af_FADE mode bytes. Any mode other than these three starts a fade-in.
constexpr uint8_t kFadeBlackout = 2;
constexpr uint8_t kFadeBothSides = 3;
constexpr uint8_t kFadeOut = 1;

// The priority codes: offsets from the kind's base. Any other value is a priority of its own.
bool priority_code(int16_t v, int32_t& p) {
  // Maps each code to its offset and returns true. Any other value returns false and leaves p
  // untouched, so the caller's p keeps the raw value. For example, 250 yields 55, while 300 stays
  // 300.
  switch (v) {
    case 0: p = 0; return true;
    case 249: p = 65; return true;
    case 250: p = 55; return true;
    case 251: p = -30; return true;
    case 252: p = -10; return true;
    case 253: p = 10; return true;
    case 254: p = -15; return true;
    default: return false;
  }
}

// Read-modify-write of drawflags: ORs the bits in when on is true and masks them out when it is
// false.
void set_bits(Core& c, uint32_t work, uint32_t bits, bool on) {
  const uint32_t flags = c.ld(work, CharacterWork::drawflags);
  c.st(work, CharacterWork::drawflags, on ? flags | bits : flags & ~bits);
}

// scale x (u16 v) / 100, in doubles, truncated toward zero.
int16_t percent_of(Core& c, int16_t scale, uint16_t v) {
  const ee_f64 pv = ee_soft_litodp(c, v);
  const ee_f64 factor = ee_soft_dpdiv(c, pv, kHundredD);
  const ee_f64 s = ee_soft_litodp(c, scale);
  const ee_f64 product = ee_soft_dpmul(c, s, factor);
  return int16_t(ee_soft_dptoli(c, product));
}

}  // namespace

void af_SET_PRIORITY(Core& c, uint32_t work, uint32_t command) {
  const uint8_t f = c.ld(command, AfArgs::mode);
  const int16_t v = c.ld(command, AfArgs::value);
  // The shadow-only flag selects target 2, and every other command selects target 3.
  const int32_t which = (f & kPriorityShadowOnly) ? 2 : 3;
  int32_t p = v;
  // DRAW_ABS_PRIORITY is set only when the absolute flag is clear and the value is not a code. It
  // is never cleared here, so the bit persists into later priority commands.
  if ((f & kPriorityAbsolute) == 0 && !priority_code(v, p)) set_bits(c, work, DRAW_ABS_PRIORITY, true);
  SetPriorityMain(c, work, p, which);
}

// A negative word (+3 from 0x80) changes only the second blend, which the drawing uses for the
// work's second rectangles.
void af_SEMITRANS(Core& c, uint32_t work, uint32_t command) {
  const uint8_t a = c.ld(command, AfArgs::mode);
  const uint8_t b = c.ld(command, AfArgs::byte2);
  // The signed word's high byte is byte 3, so this test checks byte 3's top bit. The mode byte and
  // byte 2 always go to the second blend pair.
  if (c.ld(command, AfArgs::value) >= 0) {
    c.st(work, CharacterWork::alpha, a);
    c.st(work, CharacterWork::blendmode, b);
  }
  c.st(work, CharacterWork::alpha2, a);
  c.st(work, CharacterWork::blend2, b);
}

void af_SCALE(Core& c, uint32_t work, uint32_t command) {
  const uint8_t mode = c.ld(command, AfArgs::mode);
  const int16_t v = c.ld(command, AfArgs::value);
  // Odd modes change scaley and even modes change scalex. 0/1 set the scale, 2/3 add to it, 4/5
  // add a random amount, 6/7 scale by a percentage, and modes 8 and above do nothing. For example,
  // scalex 100 in mode 2 with 20 becomes 120.
  const auto axis = (mode & 1) ? CharacterWork::scaley : CharacterWork::scalex;
  const int16_t scale = c.ld(work, axis);
  switch (mode) {
    case 0:
    case 1: c.st(work, axis, v); return;
    case 2:
    case 3: c.st(work, axis, int16_t(scale + v)); return;
    case 4:
    case 5: {
      const int32_t r = Random(c);
      // For a nonnegative v, r & v keeps only bits of v, so the added amount lies between 0 and v.
      // For example, v 15 adds 0 to 15.
      c.st(work, axis, int16_t(scale + (r & v)));
      return;
    }
    case 6:
    case 7: c.st(work, axis, percent_of(c, scale, uint16_t(v))); return;
    default: return;
  }
}

void af_ROT(Core& c, uint32_t work, uint32_t command) {
  const uint8_t mode = c.ld(command, AfArgs::mode);
  const int16_t v = c.ld(command, AfArgs::value);
  switch (mode) {
    case 0: c.st(work, CharacterWork::angle, v); return;
    case 1: {
      const int32_t r = Random(c);
      // The 16-bit store keeps r's low byte as the angle's high byte, so a random angle is always
      // a multiple of 256.
      c.st(work, CharacterWork::angle, int16_t(r << 8));
      return;
    }
    case 2: c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::angle) + v)); return;
    case 3: c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::actwork) << 8)); return;
    default: return;
  }
}

void af_VISUAL(Core& c, uint32_t work, uint32_t command) {
  const uint8_t mode = c.ld(command, AfArgs::mode);
  // The signed word at +2 switches the setting, so any nonzero value turns it on.
  const bool on = c.ld(command, AfArgs::value) != 0;
  switch (mode) {
    case 0: {
      const uint32_t status = c.ld(work, CharacterWork::status);
      c.st(work, CharacterWork::status, on ? status | STATUS_VISIBLE : status & ~STATUS_VISIBLE);
      return;
    }
    // Mode 1 sets the flip bit whatever the word holds, and no mode here clears it.
    case 1: set_bits(c, work, DRAW_FLIP_SECOND_Y, true); return;
    // A nonzero word makes the work draw through DrawParent, and a zero word clears its draw
    // function to 0.
    case 2: c.st(work, CharacterWork::drawfunc, on ? core_fn_addr(c, DrawParent) : 0u); return;
    case 3: set_bits(c, work, DRAW_FADE_COLOUR, on); return;
    case 4: set_bits(c, work, DRAW_SHADOW, on); return;
    case 5: set_bits(c, work, DRAW_ANIME_CLEARED, on); return;
    default: return;
  }
}

void af_PALETTE(Core& c, uint32_t work, uint32_t command) {
  const uint8_t mode = c.ld(command, AfArgs::mode);
  // Mode 0 sets bit 0x1 and takes the palette number from byte 2; mode 1 sets bit 0x2. Neither
  // mode clears a bit, and any other mode does nothing.
  if (mode == 0) {
    c.st(work, CharacterWork::altpalon, uint8_t(c.ld(work, CharacterWork::altpalon) | 0x1));
    c.st(work, CharacterWork::altpalno, c.ld(command, AfArgs::byte2));
  } else if (mode == 1) {
    c.st(work, CharacterWork::altpalon, uint8_t(c.ld(work, CharacterWork::altpalon) | 0x2));
  }
}

// Sets DRAW_FREE_SLOTS unconditionally; nothing in this file clears it.
void af_FREEIMAGE(Core& c, uint32_t work, uint32_t) { set_bits(c, work, DRAW_FREE_SLOTS, true); }

// Only a fighter has the flags; a command on another record is left without effect.
void af_AFTERIMAGE(Core& c, uint32_t work, uint32_t command) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  if (player == 0) return;
  // The word at +2 picks the effect and the mode byte switches it, the reverse of af_VISUAL. Kind
  // 1 is reflections, kind 0 is afterimages, and any other kind returns without a store.
  const int16_t kind = c.ld(command, AfArgs::value);
  uint16_t bit = 0;
  if (kind == 1) bit = PLAYER_STATE_REFLECTS;
  else if (kind == 0) bit = PLAYER_STATE_AFTERIMAGE;
  else return;
  const uint16_t flags = uint16_t(c.ld(player, PlayerData::stateflags));
  const bool on = c.ld(command, AfArgs::mode) != 0;
  c.st(player, PlayerData::stateflags, int16_t(on ? flags | bit : flags & ~bit));
}

void af_FADE(Core& c, uint32_t work, uint32_t command) {
  const uint8_t mode = c.ld(command, AfArgs::mode);
  const uint16_t v = c.ld(command, AfArgs::uvalue);
  // Mode 2 only switches the global blackout flag in the game info, by whether the word is
  // nonzero.
  if (mode == kFadeBlackout) {
    const uint32_t flags = c.ld(brc_sym_g_info, GameInfo::flag_word);
    c.st(brc_sym_g_info, GameInfo::flag_word, v != 0 ? flags | GAME_FLAG_BLACKOUT : flags & ~GAME_FLAG_BLACKOUT);
    return;
  }
  if (mode == kFadeBothSides) {
    set_bits(c, work, DRAW_ROUND_CLEARED, v != 0);
    // side ^ 1 picks the other of the two player works, so mode 3 marks both fighters at once.
    const work_addr enemy = pool_work(player_works(c), c.ld(work, CharacterWork::side) ^ 1u);
    set_bits(c, enemy, DRAW_ROUND_CLEARED, v != 0);
    return;
  }
  // The fade speed and the end command are set before the request. Mode 1 fades out, and every
  // mode other than 1, 2 and 3 fades in.
  SetFadeSpeed(c, v);
  SetFadeEndCommand(c, 0);
  if (mode == kFadeOut) Rq_Fadeout(c);
  else Rq_Fadein(c);
  SetFadeCockpitFlag(c, 1);
}

void af_FLASH(Core& c, uint32_t, uint32_t command) {
  // The flash kind is the signed mode byte and its length is the unsigned word at +2.
  SetFlash(c, c.ld(command, AfArgs::smode), c.ld(command, AfArgs::uvalue));
}

void af_GROUNDSHAKE(Core& c, uint32_t, uint32_t command) { SetGroundShake(c, c.ld(command, AfArgs::uvalue)); }

namespace {
// Each drawing handler is registered with the AfHandlerFn signature, so the frame interpreter can
// call it by address.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(AfHandlerFn, af_SET_PRIORITY, 0), CORE_FN_AS(AfHandlerFn, af_SEMITRANS, 0),
    CORE_FN_AS(AfHandlerFn, af_SCALE, 0),        CORE_FN_AS(AfHandlerFn, af_ROT, 0),
    CORE_FN_AS(AfHandlerFn, af_VISUAL, 0),       CORE_FN_AS(AfHandlerFn, af_PALETTE, 0),
    CORE_FN_AS(AfHandlerFn, af_FREEIMAGE, 0),    CORE_FN_AS(AfHandlerFn, af_AFTERIMAGE, 0),
    CORE_FN_AS(AfHandlerFn, af_FADE, 0),         CORE_FN_AS(AfHandlerFn, af_FLASH, 0),
    CORE_FN_AS(AfHandlerFn, af_GROUNDSHAKE, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_af_drawing = kFunctions;

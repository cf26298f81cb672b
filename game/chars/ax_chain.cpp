// Character AX's chain: each link is placed 16 pixels from the one before it, spinning round the
// fighter or hanging like a rope towards where it already was; the tip follows the last link and
// leaves a trail. Flying pieces take their speeds from the chain's mode and their index; the cut
// deletes the links below an index and makes the link at it the new first one.

#include "game/chars/ax_chain.h"

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/act_timers.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/links.h"
#include "game/battle/objects.h"
#include "game/battle/player_colli.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/screen.h"
#include "game/battle/pool_bases.h"
#include "game/records/battle.h"
#include "game/draw/sine.h"
#include "game/draw/staging.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/chars/rows/ax.h"

namespace {

// Links are spaced this many pixels apart; along() scales it by kUnits, so each link sits 1,600
// units from the one before it.
constexpr ee_f32 kLinkPixels{0x41800000};  // 16.0: a link's length in pixels
constexpr ee_f32 kUnits{0x42C80000};       // 100.0: units to a pixel
// At 100 units to a pixel, this puts the trail 64 pixels from the tip.
constexpr ee_f32 kTrailReach{0x45C80000};  // 6,400.0: the trail's offset from the tip
constexpr ee_f32 kSlowDown{0x3F666666};    // 0.9: mode 1's x speed factor a field
constexpr ee_f32 kAimHeight{0x47AFC800};   // 90,000.0: 900 pixels above the ground

// AXCHCalc adds this to the angle each time it runs with a link of index 0 as `prev` in spin mode;
// the sum is stored as int16_t, so the angle wraps instead of growing without bound.
constexpr int32_t kSpinStep = 1664;
// The angle the tip takes in any mode other than slow, spin or drop.
constexpr int16_t kTipDown = int16_t(0xC000);
constexpr uint32_t kTrailFlags = 0x2;  // placed relative to the tip
// While the tip's actno is this value, its trail uses kTrailThrown whatever the mode.
constexpr uint16_t kTipThrown = 3;
// Trail act numbers: a thrown tip takes 6; otherwise spin mode takes 2 and every other mode takes
// 1.
constexpr int32_t kTrailThrown = 6, kTrailSpin = 2, kTrailHang = 1;
// Attack-flag bit on the tip that stops AXCHCalcHook from making a trail.
constexpr uint32_t kNoTrail = 0x800;

// The fighter is found by the piece's `side` field in the pool of player works, so every piece of
// a side reaches the same fighter.
work_addr side_fighter(Core& c, uint32_t work) { return pool_work(player_works(c), c.ld(work, CharacterWork::side)); }

// The mode is read from the fighter's player data, not from the piece, so every link, the tip and
// every flying piece of one side share one mode at any moment.
uint8_t chain_mode(Core& c, uint32_t work) {
  return c.ld(c.ld(side_fighter(c, work), CharacterWork::player), PlayerData::ax_chain_mode);
}

// One coordinate 16 pixels along direction `d` from `from`: the x side takes -sin, the y side -cos.
int32_t along(int32_t from, ee_f32 unit) {
  // length = -unit x 16 x 100: a unit of 0.5 gives -800, so a `from` of 5,000 becomes 4,200; a
  // unit of 0 leaves the coordinate as it is.
  const ee_f32 length = ee_fpu_mul(ee_fpu_mul(ee_fpu_neg(unit), kLinkPixels), kUnits);
  const ee_f32 at = ee_fpu_add(ee_fpu_cvt_s_w(from), length);
  return ee_fpu_cvt_w_s(at);
}

// Writes x = from.x - 1600 sin d and y = from.y - 1600 cos d, so the piece always lands 1,600
// units (16 px) from `from`, with d choosing only the direction.
void place(Core& c, uint32_t from, uint32_t piece, int32_t d) {
  // Masking to 16 bits lets a negated angle from facing_signed, such as -0x100, be read as 0xFF00.
  const ee_f32 s = G_Sin(c, d & 0xFFFF);
  const ee_f32 co = G_Cos(c, d & 0xFFFF);
  c.st(piece, CharacterWork::posx, along(c.ld(from, CharacterWork::posx), s));
  c.st(piece, CharacterWork::posy, along(c.ld(from, CharacterWork::posy), co));
}

// The negated difference of two coordinates, through singles and truncated: nlArcTan2's operand.
int32_t towards(int32_t to, int32_t from) {
  // Gives from - to: to = 3,000 and from = 1,000 yield -2,000.
  const ee_f32 diff = ee_fpu_sub(ee_fpu_cvt_s_w(to), ee_fpu_cvt_s_w(from));
  return ee_fpu_cvt_w_s(ee_fpu_neg(diff));
}

// Direction 1 keeps v; any other direction value negates it, mirroring angles for the other
// facing.
int32_t facing_signed(Core& c, uint32_t work, int32_t v) { return c.ld(work, CharacterWork::direction) == 1 ? v : -v; }

// int(v x f) for a truncated single product.
int32_t scaled(ee_f32 f, int32_t v) { return ee_fpu_cvt_w_s(ee_fpu_mul(f, ee_fpu_cvt_s_w(v))); }

}  // namespace

// Aims `link` from `prev` and moves it to 16 px from `prev`. It runs once per pair along the
// chain, so each call uses the position of `prev` that was just set.
void AXCHCalc(Core& c, uint32_t prev, uint32_t link) {
  int32_t d = 0;
  // Spin mode passes one angle down the chain: `prev`'s angle is copied to `link`, and the next
  // call copies it on again, so every link ends up with the same angle.
  if (chain_mode(c, prev) == AX_CHAIN_SPIN) {
    int32_t a = c.ld(prev, CharacterWork::angle);
    // Only a `prev` of index 0 advances the angle, so one pass along the chain turns it by
    // kSpinStep once, not once per link.
    if (c.ld(prev, CharacterWork::actwork) == 0) {
      a += kSpinStep;
      c.st(prev, CharacterWork::angle, int16_t(a));
    }
    c.st(link, CharacterWork::angle, int16_t(a));
    // The stored angle stays unmirrored; only the placing direction takes the facing sign.
    d = facing_signed(c, prev, a);
  } else {
    // Otherwise the link's current position relative to `prev` goes to nlArcTan2, and the link is
    // re-placed 16 px from `prev` along that angle instead of along a fixed one.
    const int32_t ax = towards(c.ld(link, CharacterWork::posx), c.ld(prev, CharacterWork::posx));
    const int32_t ay = towards(c.ld(link, CharacterWork::posy), c.ld(prev, CharacterWork::posy));
    const int32_t o = nlArcTan2(c, ax, ay);
    // In this branch `prev`'s stored angle is the mirrored one while `d` stays unmirrored, the
    // opposite of the spin branch. `link`'s own angle is not written here.
    c.st(prev, CharacterWork::angle, int16_t(facing_signed(c, prev, o)));
    d = o;
  }
  place(c, prev, link, d);
}

// Puts the tip 16 px from the last link along that link's mirrored angle, then on most fields adds
// a trail effect to it.
void AXCHCalcHook(Core& c, uint32_t last, uint32_t tip) {
  const uint8_t mode = chain_mode(c, last);
  // Slow, spin and drop let the tip copy the last link's angle; hang, wave and any unknown mode
  // point it at kTipDown.
  const bool follows = mode == AX_CHAIN_SLOW || mode == AX_CHAIN_SPIN || mode == AX_CHAIN_DROP;
  const int16_t tip_angle = follows ? c.ld(last, CharacterWork::angle) : kTipDown;
  c.st(tip, CharacterWork::angle, tip_angle);
  // The tip is placed along the last link's angle even when its stored angle is kTipDown, so its
  // position and its drawn angle can differ.
  place(c, last, tip, facing_signed(c, last, c.ld(last, CharacterWork::angle)));
  // No trail while the tip is in hitstop or carries kNoTrail.
  if (c.ld(tip, CharacterWork::hitstop) != 0 || (c.ld(tip, CharacterWork::attackflags) & kNoTrail)) return;
  const ee_f32 s = G_Sin(c, tip_angle & 0xFFFF);
  const ee_f32 co = G_Cos(c, tip_angle & 0xFFFF);
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(kTrailFlags));
  // The trail sits kTrailReach along tip_angle, not along the angle used to place the tip: x =
  // -sin x 6,400, y = -cos x 6,400.
  c.st(param.addr(), EffectCreateParam::x, ee_fpu_cvt_w_s(ee_fpu_mul(ee_fpu_neg(s), kTrailReach)));
  c.st(param.addr(), EffectCreateParam::y, ee_fpu_cvt_w_s(ee_fpu_mul(ee_fpu_neg(co), kTrailReach)));
  // A thrown tip is checked first, so it outranks spin mode.
  const int32_t act = c.ld(tip, CharacterWork::actno) == kTipThrown ? kTrailThrown
                      : mode == AX_CHAIN_SPIN                        ? kTrailSpin
                                                                     : kTrailHang;
  const uint32_t trail = EffectCreate_ActNo(c, tip, AX_SHOT_KIND, param.addr(), act);
  // EffectCreate_ActNo can return 0; the angle is set only on a trail that was made.
  if (trail != 0) c.st(trail, CharacterWork::angle, tip_angle);
}

// Both operands are pos minus the target point (other.x, -90,000): a pos.y of -20,000 gives ay =
// -20,000 + 90,000 = 70,000. The target's height comes from the constant, not from `other`.
void AXCHCalc2(Core& c, uint32_t pos, uint32_t other) {
  const int32_t ax = towards(c.ld(other, CharacterWork::posx), c.ld(pos, CharacterWork::posx));
  const int32_t up = -c.ld(pos, CharacterWork::posy);
  const ee_f32 rise = ee_fpu_sub(ee_fpu_cvt_s_w(up), kAimHeight);
  const int32_t ay = ee_fpu_cvt_w_s(ee_fpu_neg(rise));
  const int32_t r = nlArcTan2(c, ax, ay);
  // Stored with the facing sign, as AXCHCalc does in hang mode.
  c.st(pos, CharacterWork::angle, int16_t(facing_signed(c, pos, r)));
}

void SetAXChainSpeed(Core& c, uint32_t piece) {
  auto w = c.record<CharacterWork>(piece);
  // actwork holds the piece's index along the chain, which scales the speeds below.
  const int32_t n = w.ld(CharacterWork::actwork);
  // Any non-zero direction counts as +1 here, unlike facing_signed, which tests for exactly 1.
  const int32_t sign = w.ld(CharacterWork::direction) != 0 ? 1 : -1;
  const auto set = [&](int32_t xs, int32_t ys, int32_t gravity) {
    w.st(CharacterWork::xspeed, xs);
    w.st(CharacterWork::yspeed, ys);
    w.st(CharacterWork::gravity, gravity);
  };
  switch (chain_mode(c, piece)) {
    // Later links fly faster: index 0 gives 1,400, index 4 gives 2,000, with a slight rise and no
    // gravity.
    case AX_CHAIN_HANG:
      set(sign * (150 * n + 1400), -100, 0);
      return;
    case AX_CHAIN_SLOW:
      // x speed shrinks by 0.9 on each field outside hitstop (1,000, 900, 810); y speed is kept
      // and gravity is 30.
      if (w.ld(CharacterWork::hitstop) == 0) w.st(CharacterWork::xspeed, scaled(kSlowDown, w.ld(CharacterWork::xspeed)));
      w.st(CharacterWork::gravity, 30);
      return;
    case AX_CHAIN_SPIN: {
      const int32_t angle = w.ld(CharacterWork::angle) & 0xFFFF;
      const ee_f32 co = G_Cos(c, angle);
      const ee_f32 s = G_Sin(c, angle);
      // reach is negative below index 10, zero at 10 and positive above it, so index 5 (-2,000)
      // and index 15 (+2,000) fly in opposite directions along the spin angle, and index 10 stays
      // still.
      const int32_t reach = 400 * n - 4000;
      set(sign * scaled(ee_fpu_neg(co), reach), scaled(s, reach), 0);
      return;
    }
    case AX_CHAIN_DROP:
      set(0, 0, 10);
      return;
    case AX_CHAIN_WAVE:
      // Indexes 0-7 rise at -1,000 and 8-15 fall at 1,000, with x = 150n + 800 (index 7 gives
      // 1,850); index 16 and above move as in hang mode.
      if (n < 8) set(sign * (150 * n + 800), -1000, 0);
      else if (n < 16) set(sign * (150 * n + 800), 1000, 0);
      else set(sign * (150 * n + 1400), -100, 0);
      return;
    default:
      // Any other mode leaves the speeds as they were.
      return;
  }
}

// Stores the id in a shared core symbol; it must be set before AXChainKill_Proc runs over the
// links, because every link reads it.
void SetAXChainKill_id(Core& c, int32_t id) { c.st_u32(core_addr(c, brc_sym_AXChainKillId), uint32_t(id)); }

void AXChainKill_Proc(Core& c, uint32_t link) {
  const int32_t k = c.ld_s32(core_addr(c, brc_sym_AXChainKillId));
  const int32_t index = c.ld(link, CharacterWork::actwork);
  // Links below the id are deleted, the link at the id becomes index 0 and hangs from the fighter,
  // and links above it keep their indexes.
  if (k > index) {
    c.st(link, CharacterWork::status, c.ld(link, CharacterWork::status) | STATUS_DELETE);
  } else if (k == index) {
    c.st(link, CharacterWork::actwork, int16_t(0));
    c.st(link, CharacterWork::parent, side_fighter(c, link));
  }
}

// Kind 77's acts.

namespace {

constexpr uint32_t kHit = 0x80000;          // attack flag: the piece's attack hit
constexpr uint32_t kConnected = 0x1000;     // attack flag: the shot connected
constexpr uint32_t kHeld = 0x400000;        // status: the opponent is held in place
constexpr uint32_t kAXKnockedDown = 0x4000;  // status bits of AX that stop the shot's mark
constexpr uint32_t kAXHit = 0x20;
// Cleared from the opponent's cancel flags on every field of the parasite.
constexpr uint32_t kCancelBit = 0x800;
// The smallest downward speed at which AXCHAct_1 bounces a piece off the ground.
constexpr int32_t kBounceSpeed = 301;
// The opponent is raised 2,000 units per field and never above -16,000.
constexpr int32_t kLiftStep = 2000, kLiftTop = -16000;
constexpr int32_t kSeekPiece = 9;           // the act of the piece the instant kill carries
// Within 3,199 units of the opponent's x, the instant-kill piece drops off the one it carries.
constexpr int32_t kNear = 3199;
// A piece more than this far past the far edge of the screen stops moving.
constexpr int32_t kPastEdge = 3200;
constexpr ee_f32 kFlight{0x42400000};        // 48.0 pixels a field
constexpr ee_f32 kSprayReach{0x466A6000};    // 15,000.0: 150 px
constexpr ee_f32 kOrbit{0x41F00000};         // 30.0 pixels
// The parasite's lifetime, which is also the opponent's downtime.
constexpr int32_t kParasiteFields = 240;
constexpr int32_t kCompanionAct = 21;
constexpr int32_t kSprayTurn = 2048;
constexpr uint32_t kSprayFlags = 0x1002, kSparkFlags = 0x2;

work_addr fighter(Core& c, uint32_t piece) { return friend_player(c, piece); }
work_addr opponent(Core& c, uint32_t piece) { return enemy_player(c, piece); }

// Copies the piece's kHit to the fighter. It only ever sets the bit and never clears it.
void mark_hit(Core& c, uint32_t piece) {
  if ((c.ld(piece, CharacterWork::attackflags) & kHit) == 0) return;
  const uint32_t ax = fighter(c, piece);
  c.st(ax, CharacterWork::attackflags, c.ld(ax, CharacterWork::attackflags) | kHit);
}

void kill(Core& c, uint32_t w) { c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | STATUS_DELETE); }
bool dying(Core& c, uint32_t w) { return (c.ld(w, CharacterWork::status) & STATUS_DELETE) != 0; }

// int(-trig x scale) for the pieces' offsets and flights.
int32_t neg_scaled(ee_f32 trig, ee_f32 scale) { return ee_fpu_cvt_w_s(ee_fpu_mul(ee_fpu_neg(trig), scale)); }

// Sends a piece across the screen at a random angle so that its path crosses `above` units over
// the opponent, and drops the carried act-9 piece when it passes near the opponent.
void instant_kill_piece(Core& c, uint32_t piece, int32_t above) {
  auto w = c.record<CharacterWork>(piece);
  const uint32_t other = opponent(c, piece);
  const bool right = w.ld(CharacterWork::direction) == 1;
  const uint32_t rect = GetScreenRect(c);
  const int32_t left = c.ld(rect, ScreenRect::left);
  const int32_t width = c.ld(rect, ScreenRect::width);
  if (SetChangeFrameAnimeSameActno(c, piece)) {
    // r takes values 0 to 0x3F00 in steps of 0x100, which spreads both the stored angle and the
    // angle t of the path.
    const int32_t r = Random(c) & 0x3F00;
    w.st(CharacterWork::angle, int16_t(r - 0x6000));
    // The piece starts at the screen's left edge when facing right and at its right edge
    // otherwise.
    const int32_t x = right ? left : left + width;
    w.st(CharacterWork::posx, x);
    const int32_t t = right ? r + 0xA000 : 0x6000 - r;
    const ee_f32 cos_t = G_Cos(c, t & 0xFFFF);
    const ee_f32 sin_t = G_Sin(c, t & 0xFFFF);
    const ee_f32 run = ee_fpu_cvt_s_w(x - c.ld(other, CharacterWork::posx));
    // The start y puts the opponent's x on the line at angle t: y = opponent.y - above + cos t x
    // run / sin t. With a ratio of 0.5, a run of -40,000, an opponent y of 0 and above = 15,000, y
    // = -35,000.
    const ee_f32 rise = ee_fpu_div(ee_fpu_mul(cos_t, run), sin_t);
    const ee_f32 aim = ee_fpu_cvt_s_w(c.ld(other, CharacterWork::posy) - above);
    w.st(CharacterWork::posy, ee_fpu_cvt_w_s(ee_fpu_add(aim, rise)));
  }
  const int32_t f = facing_signed(c, piece, w.ld(CharacterWork::angle));
  const int32_t x = w.ld(CharacterWork::posx);
  // Once the piece is more than kPastEdge beyond the far edge it stops; until then it flies 4,800
  // units per field along the mirrored angle.
  const bool past = right ? x > left + width + kPastEdge : x < left - kPastEdge;
  if (past) {
    w.st(CharacterWork::xspeed, 0);
    w.st(CharacterWork::yspeed, 0);
  } else {
    const ee_f32 s = G_Sin(c, f & 0xFFFF);
    const ee_f32 co = G_Cos(c, f & 0xFFFF);
    w.st(CharacterWork::xspeed, ee_fpu_cvt_w_s(ee_fpu_mul(ee_fpu_mul(ee_fpu_neg(s), kFlight), kUnits)));
    w.st(CharacterWork::yspeed, ee_fpu_cvt_w_s(ee_fpu_mul(ee_fpu_mul(ee_fpu_neg(co), kFlight), kUnits)));
  }
  const int32_t dx = x - c.ld(other, CharacterWork::posx);
  // actwork marks the drop as done, so the carried piece is moved and has its collision renewed
  // only once, on the first field within kNear.
  if (w.ld(CharacterWork::actwork) == 0 && (dx < 0 ? -dx : dx) <= kNear) {
    const uint32_t carried = SearchObjectWorkActno(c, piece, AX_CHAIN_KIND, kSeekPiece);
    if (carried != 0) {
      c.st(carried, CharacterWork::posx, x);
      c.st(carried, CharacterWork::posy, w.ld(CharacterWork::posy));
      RenewalCollision(c, carried);
    }
    w.st(CharacterWork::actwork, int16_t(1));
  }
  EndtoEliminate(c, piece);
  SetJumpControl(c, piece);
}

// Removes the side's act-21 companions of a shot or parasite on its way out.
void companions_go(Core& c, uint32_t piece) {
  // Acts only once the piece has been flagged for deletion, and removes the side's act-21 kind-81
  // pieces with it.
  if (dying(c, piece)) SearchCharacterExecute(c, piece, AX_SHOT_KIND, kCompanionAct, SEARCH_IDNO | SEARCH_ACT | SEARCH_DELETE);
}

// A kind-81 effect from a block of its own: placed relative to the piece (and turned with EFFECT_ANGLE).
void throw_off(Core& c, uint32_t piece, uint32_t flags, int32_t ox, int32_t oy, int16_t angle, int32_t act) {
  // Each effect gets its own parameter block, so two calls in one field do not share settings.
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(flags));
  c.st(param.addr(), EffectCreateParam::x, ox);
  c.st(param.addr(), EffectCreateParam::y, oy);
  c.st(param.addr(), EffectCreateParam::angle, angle);
  EffectCreate_ActNo(c, piece, AX_SHOT_KIND, param.addr(), act);
}

// Each field outside hitstop turns the piece by `turn` and puts an effect 150 px out along the new
// angle. On odd acttime values it also adds an act-14 spark at the same offset with angle 0.
void spray(Core& c, uint32_t piece, int32_t turn, int32_t act) {
  if (SetChangeFrameAnimeSameActno(c, piece)) c.st(piece, CharacterWork::angle, int16_t(0xA000));
  if (c.ld(piece, CharacterWork::hitstop) == 0) {
    const int32_t angle = c.ld(piece, CharacterWork::angle) + turn;
    c.st(piece, CharacterWork::angle, int16_t(angle));
    const ee_f32 s = G_Sin(c, angle & 0xFFFF);
    const ee_f32 co = G_Cos(c, angle & 0xFFFF);
    const int32_t ox = neg_scaled(s, kSprayReach);
    const int32_t oy = neg_scaled(co, kSprayReach);
    throw_off(c, piece, kSprayFlags, ox, oy, int16_t(angle), act);
    if (c.ld(piece, CharacterWork::acttime) & 1) throw_off(c, piece, kSparkFlags, ox, oy, 0, 14);
  }
  EndtoEliminate(c, piece);
}

}  // namespace

void AXCHAct_1(Core& c, uint32_t piece) {
  const bool first = SetChangeFrameAnimeSameActno(c, piece) != 0;
  const int32_t ys = c.ld(piece, CharacterWork::yspeed);
  // Only after the act's changing field, on or below the ground and falling at 301 or faster: a
  // speed of 800 becomes -400.
  if (!first && c.ld(piece, CharacterWork::posy) >= 0 && ys >= kBounceSpeed) SetYSpeed(c, piece, -(ys / 2), 50);
  // A non-zero index flies free; index 0 stays on its parent with every speed at zero.
  if (c.ld(piece, CharacterWork::actwork) != 0) {
    SetAXChainSpeed(c, piece);
  } else {
    SetParentPosEx(c, piece);
    c.st(piece, CharacterWork::xspeed, 0);
    c.st(piece, CharacterWork::yspeed, 0);
    c.st(piece, CharacterWork::gravity, 0);
  }
  SetJumpControl(c, piece);
}

void AXCHAct_2(Core& c, uint32_t piece) {
  SetChangeFrameAnimeSameActno(c, piece);
  SetAXChainSpeed(c, piece);
  SetJumpControl(c, piece);
  // mark_hit runs after movement, so a hit in this field reaches the fighter at once.
  mark_hit(c, piece);
}

void AXCHAct_RasyousenChain(Core& c, uint32_t piece) {
  const uint32_t other = opponent(c, piece);
  // When the act changes, the opponent is thrown upward at -600.
  if (SetChangeFrameAnimeSameActno(c, piece)) SetYSpeed(c, other, -600, 40);
  LinkParentCenter(c, piece, other);
  SetJumpControl(c, piece);
  const uint32_t ax = fighter(c, piece);
  // While AX is within 199 units of the ground and moving down, the opponent is raised each field
  // and held still: -15,000 becomes -17,000, which is clamped to -16,000.
  if (c.ld(ax, CharacterWork::posy) >= -199 && c.ld(ax, CharacterWork::yspeed) >= 1) {
    const int32_t lifted = c.ld(other, CharacterWork::posy) - kLiftStep;
    c.st(other, CharacterWork::posy, lifted > kLiftTop ? lifted : kLiftTop);
    SetYSpeed(c, other, 0, 0);
  }
}

void AXCHAct_RasyousenChainAX(Core& c, uint32_t piece) {
  SetChangeFrameAnimeSameActno(c, piece);
  // When SetParentPosExNo returns 0, the piece is centred on the fighter instead.
  if (SetParentPosExNo(c, piece, 0) == 0) LinkParentCenter(c, piece, fighter(c, piece));
  AXCHCalc2(c, piece, opponent(c, piece));
}

void AXCHAct_ItigekiGroundChain(Core& c, uint32_t piece) {
  SetChangeFrameAnimeSameActno(c, piece);
  // A box 850 wide and 4 high, centred on the piece in x.
  SetExCollision(c, piece, -425, -2, 850, 4, 1);
  mark_hit(c, piece);
  EndtoEliminate(c, piece);
}

void AXCHAct_ItigekiAttackColli(Core& c, uint32_t piece) {
  SetChangeFrameAnimeSameActno(c, piece);
  SetExCollision(c, piece, -50, -100, 100, 200, 1);
}

// Freezes the opponent: gravity and speeds go to zero and kHeld is set, every field until the
// piece is eliminated.
void AXCHAct_ItigekiAttackColli2(Core& c, uint32_t piece) {
  SetChangeFrameAnimeSameActno(c, piece);
  const uint32_t other = opponent(c, piece);
  c.st(other, CharacterWork::gravity, 0);
  c.st(other, CharacterWork::xspeed, 0);
  c.st(other, CharacterWork::yspeed, 0);
  c.st(other, CharacterWork::status, c.ld(other, CharacterWork::status) | kHeld);
  EndtoEliminate(c, piece);
}

void AXCHAct_ItigekiAttackColli3(Core& c, uint32_t piece) {
  SetChangeFrameAnimeSameActno(c, piece);
  LinkParentCenter(c, piece, opponent(c, piece));
  SetExCollision(c, piece, -70, -70, 140, 140, 1);
  EndtoEliminate(c, piece);
}

// The only difference between the two pieces is the crossing height.
void AXCHAct_LC_Itigeki(Core& c, uint32_t piece) { instant_kill_piece(c, piece, 15000); }
void AXCHAct_LC_Itigeki2(Core& c, uint32_t piece) { instant_kill_piece(c, piece, 20000); }

// Kind 81's acts.

void AXVQAct_RSS_Shot(Core& c, uint32_t piece) {
  SetChangeFrameAnimeSameActno(c, piece);
  OutSideEliminate(c, piece);
  const uint32_t flags = c.ld(piece, CharacterWork::attackflags);
  // A hit removes the shot. The fighter gets kHit and an act-8 effect only if neither
  // kAXKnockedDown nor kAXHit is set on it.
  if (flags & kHit) {
    const uint32_t ax = fighter(c, piece);
    if ((c.ld(ax, CharacterWork::status) & (kAXKnockedDown | kAXHit)) == 0) {
      c.st(ax, CharacterWork::attackflags, c.ld(ax, CharacterWork::attackflags) | kHit);
      EffectCreate_ActNo(c, ax, AX_SHOT_KIND, 0, 8);
    }
    kill(c, piece);
  } else if (flags & kConnected) {
    EffectCreate_ActNo(c, piece, AX_SHOT_KIND, 0, 9);
    kill(c, piece);
  }
  EndtoEliminate(c, piece);
  // Runs last, so it sees a deletion flagged in this same field.
  companions_go(c, piece);
}

// For 240 fields the opponent is pinned again on every field; the parasite ends early once AX has
// kAXHit.
void AXVQAct_RSS_Parasite(Core& c, uint32_t piece) {
  SetChangeFrameAnimeSameActno(c, piece);
  TimetoEliminate(c, piece, kParasiteFields);
  const uint32_t other = opponent(c, piece);
  LinkParentCenter(c, piece, other);
  c.st(other, CharacterWork::status, c.ld(other, CharacterWork::status) | kHeld);
  c.st(c.ld(other, CharacterWork::player), PlayerData::downtime, int16_t(kParasiteFields));
  c.st(other, CharacterWork::xspeed, 0);
  c.st(other, CharacterWork::cancelflags, c.ld(other, CharacterWork::cancelflags) & ~kCancelBit);
  if (c.ld(fighter(c, piece), CharacterWork::status) & kAXHit) kill(c, piece);
  companions_go(c, piece);
}

void AXVQAct_B(Core& c, uint32_t piece) { spray(c, piece, kSprayTurn, 10); }
void AXVQAct_D(Core& c, uint32_t piece) { spray(c, piece, -kSprayTurn, 12); }

void AXVQAct_11(Core& c, uint32_t piece) {
  // Subtracts 0x8000 from the angle, only when SetChangeFrameAnimeSameActno returns non-zero.
  if (SetChangeFrameAnimeSameActno(c, piece))
    c.st(piece, CharacterWork::angle, int16_t(c.ld(piece, CharacterWork::angle) - 0x8000));
  EndtoEliminate(c, piece);
}

void AXVQAct_ExplodeCreate(Core& c, uint32_t piece) {
  SetChangeFrameAnimeSameActno(c, piece);
  LinkParentCenter(c, piece, opponent(c, piece));
  SetExCollision(c, piece, -10, -10, 20, 20, 1);
  EndtoEliminate(c, piece);
}

void AXVQAct_RSSSatellite(Core& c, uint32_t piece) {
  SetChangeFrameAnimeSameActno(c, piece);
  // A piece flagged for deletion keeps its last position.
  if (!dying(c, piece)) {
    const work_addr parent = c.ld(piece, CharacterWork::parent);
    // actwork x 256 is the phase. Adding 16 per field outside hitstop advances it by 4,096, so it
    // wraps after 16 fields.
    const int32_t phase = (c.ld(piece, CharacterWork::actwork) * 256) & 0xFFFF;
    const ee_f32 s = G_Sin(c, phase);
    const ee_f32 co = G_Cos(c, phase);
    // The orbit radius is 30 px, which is 3,000 units. The x offset passes through GetXMove, and
    // the y offset is added to the parent's y directly.
    const int32_t ahead = ee_fpu_cvt_w_s(ee_fpu_mul(ee_fpu_mul(s, kOrbit), kUnits));
    const int32_t forward = GetXMove(c, piece, ahead);
    c.st(piece, CharacterWork::posx, c.ld(parent, CharacterWork::posx) + forward);
    const ee_f32 below = ee_fpu_mul(ee_fpu_mul(co, kOrbit), kUnits);
    c.st(piece, CharacterWork::posy, ee_fpu_cvt_w_s(ee_fpu_add(ee_fpu_cvt_s_w(c.ld(parent, CharacterWork::posy)), below)));
    if (c.ld(piece, CharacterWork::hitstop) == 0)
      c.st(piece, CharacterWork::actwork, int16_t(c.ld(piece, CharacterWork::actwork) + 16));
  }
  EndtoEliminate(c, piece);
}

void AXVQAct_ITHahen(Core& c, uint32_t piece) {
  SetChangeFrameAnimeSameActno(c, piece);
  SetJumpControl(c, piece);
  // Fragments fall under jump control and are removed when they land.
  LandtoEliminate(c, piece);
}

namespace {
// Registers every function with the core by name; the CORE_FN_AS(ActFn, ...) entries are
// registered as act callbacks.
const core_fn_def kFunctions[] = {CORE_FN(AXCHCalc, 0), CORE_FN(AXCHCalcHook, 0), CORE_FN(AXCHCalc2, 0), CORE_FN_AS(ActFn, SetAXChainSpeed, 0), CORE_FN(SetAXChainKill_id, 0), CORE_FN_AS(ActFn, AXChainKill_Proc, 0), CORE_FN_AS(ActFn, AXCHAct_1, 0), CORE_FN_AS(ActFn, AXCHAct_2, 0), CORE_FN_AS(ActFn, AXCHAct_RasyousenChain, 0), CORE_FN_AS(ActFn, AXCHAct_RasyousenChainAX, 0), CORE_FN_AS(ActFn, AXCHAct_ItigekiGroundChain, 0), CORE_FN_AS(ActFn, AXCHAct_ItigekiAttackColli, 0), CORE_FN_AS(ActFn, AXCHAct_ItigekiAttackColli2, 0), CORE_FN_AS(ActFn, AXCHAct_ItigekiAttackColli3, 0), CORE_FN_AS(ActFn, AXCHAct_LC_Itigeki, 0), CORE_FN_AS(ActFn, AXCHAct_LC_Itigeki2, 0), CORE_FN_AS(ActFn, AXVQAct_RSS_Shot, 0), CORE_FN_AS(ActFn, AXVQAct_RSS_Parasite, 0), CORE_FN_AS(ActFn, AXVQAct_B, 0), CORE_FN_AS(ActFn, AXVQAct_D, 0), CORE_FN_AS(ActFn, AXVQAct_11, 0), CORE_FN_AS(ActFn, AXVQAct_ExplodeCreate, 0), CORE_FN_AS(ActFn, AXVQAct_RSSSatellite, 0), CORE_FN_AS(ActFn, AXVQAct_ITHahen, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_ax_chain = kFunctions;

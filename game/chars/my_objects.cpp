// MY's objects: the floating piece the dolphin brings along (kind 62), the walkers that cross the
// screen (kinds 55 and 75), the dolphin (68), the body that enters or falls and splashes (70), and the
// splash pieces and the summoned object (72). The object step runs each act once a field through its
// kind's act table; the collision pass has no reaction of its own for these kinds, so the acts read
// only what it leaves (the connection bit) and their own motion.
#include "game/chars/my.h"

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/char_contract.h"
#include "game/chars/rows/my.h"
#include "game/runtime/frame.h"

// The summon procedures by summon button: CheckFn code addresses.
struct MYSummonProcs : brc_record<MYSummonProcs> {
  static constexpr field_array<uint32_t, 4> proc{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(MYSummonProcs, proc);

namespace {

constexpr uint16_t IDNO_MY_EE = 62, IDNO_MY_FU = 72;
constexpr int16_t kMYSpin = 4096;                 // a turn every 16 fields
constexpr uint8_t kMYSummonFlag = 0x1;            // PlayerData::objflags: a summoned object lives
constexpr int32_t kMYSplashPieces = 10;
constexpr uint16_t kMYSplashAct = 2;
constexpr int32_t kMYWalkerMargin = 2000;         // outside the edge at the start, short of it at the end
constexpr uint16_t kMYWalkerDown = 0x210;         // HitParam::downflag bits the walkers' hits carry
constexpr int32_t kMYFloatRise = -1300, kMYFloatGravity = 70;
constexpr int16_t kMYDeparted = 0x1;              // the floating piece's actwork: leaving speeds set
constexpr int32_t kMYBounce = -800, kMYBounceGravity = 50;

// ---- Shared pieces -------------------------------------------------------------------------------

void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void delete_work(Core& c, uint32_t work) { or_status(c, work, STATUS_DELETE); }
bool first_field_same_act(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work) != 0; }
bool first_field(Core& c, uint32_t work, int32_t anime) { return SetChangeFrameAnime(c, work, anime) != 0; }
bool faces_left(Core& c, uint32_t work) { return c.ld(work, CharacterWork::direction) == 0; }
void spin(Core& c, uint32_t work) {
  c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::angle) + kMYSpin));
}
void move_x(Core& c, uint32_t work, int32_t dx) {
  c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + dx);
}
void move_y(Core& c, uint32_t work, int32_t dy) {
  c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + dy);
}
void set_fall(Core& c, uint32_t work, int32_t yspeed, int32_t gravity) {
  c.st(work, CharacterWork::yspeed, yspeed);
  c.st(work, CharacterWork::gravity, gravity);
}

// The owner's PlayerData (0 when the parent is no fighter).
player_data_addr owner_data(Core& c, uint32_t work) {
  const work_addr parent = c.ld(work, CharacterWork::parent);
  return parent != 0 ? c.ld(parent, CharacterWork::player) : player_data_addr{0};
}
// The object flag that refuses a second summon while a summoned object lives.
void keep_object_flag(Core& c, uint32_t work) {
  const player_data_addr pd = owner_data(c, work);
  if (pd != 0) c.st(pd, PlayerData::objflags, uint8_t(c.ld(pd, PlayerData::objflags) | kMYSummonFlag));
}

// A splash piece (kind 72) made by `work` from a zeroed creation block.
void splash_piece(Core& c, uint32_t work, uint32_t flags, uint16_t act) {
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(flags));
  c.st(block.addr(), EffectCreateParam::act, act);
  EffectCreate(c, work, IDNO_MY_FU, block.addr());
}
// The ten pieces a dolphin scatters when it meets the water, each at a random point of its own.
void splash_ring(Core& c, uint32_t work) {
  for (int32_t k = 0; k < kMYSplashPieces; ++k) splash_piece(c, work, EFFECT_RANDOM_POINT | EFFECT_ACT, kMYSplashAct);
}

// ---- The walkers -----------------------------------------------------------------------------------

uint32_t screen_rect(Core& c) { return GetScreenRect(c); }
int32_t rect_left(Core& c) { return c.ld(screen_rect(c), ScreenRect::left); }
int32_t rect_width(Core& c) { return c.ld(screen_rect(c), ScreenRect::width); }

// Placed `margin` outside the screen edge behind the figure's facing.
void enter_from_edge(Core& c, uint32_t work, int32_t margin) {
  const int32_t left = rect_left(c);
  const int32_t width = rect_width(c);
  const int32_t x = c.ld(work, CharacterWork::direction) == 1 ? left - margin : left + width + margin;
  c.st(work, CharacterWork::posx, x);
}
// Deleted once it comes within the margin of the screen edge it walks toward.
void leave_at_far_edge(Core& c, uint32_t work) {
  const int32_t left = rect_left(c);
  const int32_t width = rect_width(c);
  const int32_t x = c.ld(work, CharacterWork::posx);
  const bool gone = c.ld(work, CharacterWork::direction) == 1 ? x >= left + width - kMYWalkerMargin
                                                               : x <= left + kMYWalkerMargin;
  if (gone) delete_work(c, work);
}
// The walkers knock down whatever they hit.
void knock_down(Core& c, uint32_t work) {
  const uint32_t hp = c.ld(work, CharacterWork::hitparam);
  if (hp != 0) c.st(hp, HitParam::downflag, uint16_t(c.ld(hp, HitParam::downflag) | kMYWalkerDown));
}
void walker(Core& c, uint32_t work) {
  if (first_field_same_act(c, work)) enter_from_edge(c, work, kMYWalkerMargin);
  knock_down(c, work);
  leave_at_far_edge(c, work);
}
void pose(Core& c, uint32_t work) { first_field_same_act(c, work); }

// ---- The summoned object -----------------------------------------------------------------------------

// Where the summon appears, by its button: the owner or the opponent, and the offset (before facing).
struct summon_place {
  bool on_enemy;
  int32_t offset;
};
constexpr summon_place kSummonPlaces[4] = {{false, -5000}, {false, 20000}, {true, -30000}, {true, -20000}};
constexpr int32_t kSummonHeight = 32000;  // above the owner, whoever the anchor
constexpr int16_t kStayMax = 1440;
constexpr int32_t kLeaveNow = 5, kLeaveShort = 7, kLeaveMiddle = 8, kLeaveLong = 9, kLeaveLongest = 10;

int32_t leave_act(Core& c, uint32_t work) {
  const int16_t stay = c.ld(work, CharacterWork::actwork);
  if (boss_of(c, work) == 1 || stay >= kStayMax) return kLeaveLongest;
  if (stay >= 720) return kLeaveLong;
  if (stay >= 240) return kLeaveMiddle;
  return kLeaveShort;
}

}  // namespace

// ---- The floating piece (kind 62) ------------------------------------------------------------------

void MYEE_ColliCheck(Core&, uint32_t) {}

void MYEEAct_0(Core& c, uint32_t work) {
  if (first_field(c, work, 0)) move_y(c, work, -36000);
  SetLandBreakActno(c, work, 1);
}
void MYEEAct_1(Core& c, uint32_t work) {
  if (first_field(c, work, 1)) c.st(work, CharacterWork::posy, 0);
}
// Shows up beside its dolphin, bobs over the shared float line while drifting back, stops, then
// leaves the other way and is gone 180 fields after it came.
void MYEEAct_3(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  const uint32_t line = core_addr(c, brc_sym_MYFloatLine);
  if (first_field(c, work, 3)) {
    move_y(c, work, -10000);
    move_x(c, work, faces_left(c, work) ? 20000 : -20000);
    set_fall(c, work, kMYFloatRise, kMYFloatGravity);
    c.st(work, CharacterWork::xspeed, faces_left(c, work) ? -300 : 300);
    c.st(work, CharacterWork::actwork, int16_t(0));
    c.st_u32(line, uint32_t(c.ld(work, CharacterWork::posy) - 4000));
  }
  if (c.ld(work, CharacterWork::posy) > c.ld_s32(line)) set_fall(c, work, kMYFloatRise, kMYFloatGravity);
  const int16_t t = c.ld(work, CharacterWork::acttime);
  const bool departed = (c.ld(work, CharacterWork::actwork) & kMYDeparted) != 0;
  if (t >= 131 && !departed) c.st(work, CharacterWork::xspeed, 0);
  if (t >= 141 && !departed) {
    c.st(work, CharacterWork::xspeed, faces_left(c, work) ? 400 : -400);
    set_fall(c, work, kMYFloatRise, kMYFloatGravity);
    c.st(work, CharacterWork::actwork, int16_t(c.ld(work, CharacterWork::actwork) | kMYDeparted));
  }
  if (t >= 181) delete_work(c, work);
}

// ---- The walkers (kinds 55 and 75) -------------------------------------------------------------------

void MYIGAct_Def(Core& c, uint32_t work) { walker(c, work); }
void MYIBAct_TIN(Core& c, uint32_t work) { walker(c, work); }
void MYIGAct_GAKIWALK(Core& c, uint32_t work) {
  if (first_field_same_act(c, work)) enter_from_edge(c, work, kMYWalkerMargin);
  TimetoAction(c, work, 9, 20);
}
void MYIGAct_GAKIFALL(Core& c, uint32_t work) {
  pose(c, work);
  SetLandBreakActno(c, work, 10);
}
void MYIGAct_GAKILAND(Core& c, uint32_t work) {
  pose(c, work);
  TimetoAction(c, work, 11, 60);
}
void MYIGAct_GAKIWIN(Core& c, uint32_t work) { pose(c, work); }
void MYIGAct_april(Core& c, uint32_t work) { pose(c, work); }
void MYIGAct_PenginLand(Core& c, uint32_t work) { pose(c, work); }
void MYIBAct_BABAWin(Core& c, uint32_t work) { pose(c, work); }
void MYIGAct_Pengin(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  pose(c, work);
  SetLandBreakActno(c, work, 14);
}
void MYIBAct_BABA1(Core& c, uint32_t work) {
  if (first_field_same_act(c, work)) enter_from_edge(c, work, kMYWalkerMargin);
  knock_down(c, work);
  TimetoAction(c, work, 2, 48);
}
void MYIBAct_BABA2(Core& c, uint32_t work) {
  pose(c, work);
  EndtoAction(c, work, 5);
}
void MYIBAct_BABA3(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  pose(c, work);
  knock_down(c, work);
  EndtoAction(c, work, 4);
}
void MYIBAct_BABABackWalk(Core& c, uint32_t work) {
  if (first_field_same_act(c, work))
    c.st(work, CharacterWork::direction, uint8_t(c.ld(work, CharacterWork::direction) == 0 ? 1 : 0));
  EndtoAction(c, work, 3);
}

// ---- The dolphin (kind 68) -------------------------------------------------------------------------

// Bounces beside the floating piece it brings, stops after 125 fields and then spins away.
void MYIKAct_1(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  if (first_field(c, work, 1)) {
    EffectCreate_ActNo(c, work, IDNO_MY_EE, 0, 3);
    move_x(c, work, faces_left(c, work) ? 20000 : -20000);
    set_fall(c, work, kMYBounce, kMYBounceGravity);
  }
  if (IsLand(c, work)) set_fall(c, work, kMYBounce, kMYBounceGravity);
  if (c.ld(work, CharacterWork::acttime) >= 126) {
    c.st(work, CharacterWork::xspeed, 0);
    SetActNoNext(c, work, 0x1000B);
  }
}
void MYIKAct_a(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  first_field(c, work, 11);
  spin(c, work);
  if (IsLand(c, work)) SetActNoNext(c, work, 0x10002);
}
void MYIKAct_2(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  if (first_field(c, work, 2)) c.st(work, CharacterWork::angle, int16_t(0));
  if (c.ld(work, CharacterWork::acttime) >= 51) delete_work(c, work);
}
void MYIKAct_3(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  first_field(c, work, 3);
  EndtoAction(c, work, 7);
}
void MYIKAct_4(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  first_field(c, work, 4);
  EndtoAction(c, work, 7);
}
void MYIKAct_5(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  first_field(c, work, 5);
  EndtoAction(c, work, 7);
}
// Flies back along the arc MY's contact mark chose, spinning, until it lands or 50 fields passed.
void MYIKAct_7(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  if (first_field(c, work, 7)) {
    c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::direction) != 0 ? -2000 : 2000);
    const work_addr parent = c.ld(work, CharacterWork::parent);
    switch (c.ld(parent, CharacterWork::actwork)) {
      case 4: set_fall(c, work, -100, 0); break;
      case 3: set_fall(c, work, 2000, 50); break;
      default: set_fall(c, work, -2000, 10); break;  // 5 and every other mark
    }
  }
  spin(c, work);
  if (c.ld(work, CharacterWork::acttime) >= 51) delete_work(c, work);
  if (IsLand(c, work)) delete_work(c, work);
}
void MYIKAct_Entry(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  pose(c, work);
  LandtoEliminate(c, work);
}
void MYIKAct_ByHoop(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  pose(c, work);
  if (c.ld(work, CharacterWork::attackflags) & OBJECT_CONNECTED) {
    SetActNoNext(c, work, kLeaveNow);
  } else if (IsLand(c, work)) {
    splash_ring(c, work);
    delete_work(c, work);
  }
}
void MYIKAct_Leave(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  or_status(c, work, STATUS_NO_LANDING);
  pose(c, work);
  const int32_t y = c.ld(work, CharacterWork::posy);
  if (y >= -1999) {
    splash_ring(c, work);
    if (y > 2000) delete_work(c, work);
  }
}

// ---- The body (kind 70) ----------------------------------------------------------------------------

void MYKUAct_0(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  or_status(c, work, STATUS_NO_LANDING);
  if (first_field_same_act(c, work)) enter_from_edge(c, work, 30000);
  if (c.ld(work, CharacterWork::posy) > 40000) delete_work(c, work);
}
void MYKUAct_1(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  if (first_field(c, work, 1)) splash_piece(c, work, EFFECT_FIRST_POINT | EFFECT_ACT, 6);
  if (IsLand(c, work)) {
    splash_piece(c, work, EFFECT_FIRST_POINT | EFFECT_ACT, 1);
    c.st(work, CharacterWork::actflags, uint8_t(c.ld(work, CharacterWork::actflags) & ~1u));
    delete_work(c, work);
  }
}

// ---- The splash pieces and the summoned object (kind 72) --------------------------------------------

void MYFUAct_0(Core& c, uint32_t work) {
  first_field(c, work, 0);
  EndtoEliminate(c, work);
}
void MYFUAct_1(Core& c, uint32_t work) {
  if (first_field(c, work, 1)) {
    c.st(work, CharacterWork::posy, 0);
    move_x(c, work, 2000);
  }
  EndtoEliminate(c, work);
}
void MYFUAct_2(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  first_field(c, work, 2);
  LandtoEliminate(c, work);
  EndtoEliminate(c, work);
}
void MYFUAct_3(Core& c, uint32_t work) {
  first_field(c, work, 3);
  EndtoEliminate(c, work);
}
void MYFUAct_5(Core& c, uint32_t work) {
  keep_object_flag(c, work);
  c.st(work, CharacterWork::cancelflags, CANCEL_BUSY);
  pose(c, work);
  EndtoEliminate(c, work);
}
void MYFUAct_6(Core& c, uint32_t work) {
  if (first_field_same_act(c, work)) move_y(c, work, 3000);
  EndtoEliminate(c, work);
}
void MYFUAct_HoopShoot(Core& c, uint32_t work) {
  keep_object_flag(c, work);
  pose(c, work);
  EndtoAction(c, work, kLeaveNow);
}

// The summon: placed by its button, it stays while the button's procedure answers nonzero and then
// leaves by an act chosen by how long it stayed; a time stop or MY being hit sends it away at once.
void MYFUAct_4(Core& c, uint32_t work) {
  const work_addr owner = c.ld(work, CharacterWork::parent);
  const player_data_addr pd = c.ld(owner, CharacterWork::player);
  if (pd != 0) c.st(pd, PlayerData::objflags, uint8_t(c.ld(pd, PlayerData::objflags) | kMYSummonFlag));
  c.st(work, CharacterWork::cancelflags, CANCEL_BUSY);
  if (first_field(c, work, 4)) {
    const int16_t button = int16_t(c.ld(pd, PlayerData::chr_word2) & 3);
    c.st(pd, PlayerData::chr_word2, button);
    const summon_place& place = kSummonPlaces[button];
    const uint32_t anchor = place.on_enemy ? c.ld(pd, PlayerData::enemy) : owner;
    const int32_t offset = GetXMove(c, work, place.offset);
    c.st(work, CharacterWork::actwork, int16_t(0));
    c.st(work, CharacterWork::posx, c.ld(anchor, CharacterWork::posx) + offset);
    c.st(work, CharacterWork::posy, c.ld(owner, CharacterWork::posy) - kSummonHeight);
  }
  if (IsActEnd(c, work)) {
    const int16_t button = c.ld(pd, PlayerData::chr_word2);
    const uint32_t proc = c.ld(core_addr(c, brc_sym_MYSummonProcs), MYSummonProcs::proc.at(uint32_t(button)));
    if (call_indirect<CheckFn>(c, proc, owner) != 0) {
      const int16_t stay = c.ld(work, CharacterWork::actwork);
      c.st(work, CharacterWork::actwork, stay <= kStayMax ? int16_t(stay + 1) : kStayMax);
    } else {
      SetActNoNext(c, work, leave_act(c, work));
    }
  }
  if (c.ld(owner, CharacterWork::status) & STATUS_DAMAGED)
    SetActNoNext(c, work, boss_of(c, work) == 1 ? kLeaveLongest : kLeaveNow);
  if (GetBattleTimeStopFlag(c, -1) != 0) SetActNoNext(c, work, kLeaveNow);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, MYEEAct_0, 0),          CORE_FN_AS(ActFn, MYEEAct_1, 0),
    CORE_FN_AS(ActFn, MYEEAct_3, 0),          CORE_FN_AS(ActFn, MYEE_ColliCheck, 0),
    CORE_FN_AS(ActFn, MYIGAct_Def, 0),        CORE_FN_AS(ActFn, MYIGAct_GAKIWALK, 0),
    CORE_FN_AS(ActFn, MYIGAct_GAKIFALL, 0),   CORE_FN_AS(ActFn, MYIGAct_GAKILAND, 0),
    CORE_FN_AS(ActFn, MYIGAct_GAKIWIN, 0),    CORE_FN_AS(ActFn, MYIGAct_april, 0),
    CORE_FN_AS(ActFn, MYIGAct_Pengin, 0),     CORE_FN_AS(ActFn, MYIGAct_PenginLand, 0),
    CORE_FN_AS(ActFn, MYIBAct_TIN, 0),        CORE_FN_AS(ActFn, MYIBAct_BABA1, 0),
    CORE_FN_AS(ActFn, MYIBAct_BABA2, 0),      CORE_FN_AS(ActFn, MYIBAct_BABA3, 0),
    CORE_FN_AS(ActFn, MYIBAct_BABABackWalk, 0), CORE_FN_AS(ActFn, MYIBAct_BABAWin, 0),
    CORE_FN_AS(ActFn, MYIKAct_1, 0),          CORE_FN_AS(ActFn, MYIKAct_a, 0),
    CORE_FN_AS(ActFn, MYIKAct_2, 0),          CORE_FN_AS(ActFn, MYIKAct_3, 0),
    CORE_FN_AS(ActFn, MYIKAct_4, 0),          CORE_FN_AS(ActFn, MYIKAct_5, 0),
    CORE_FN_AS(ActFn, MYIKAct_7, 0),          CORE_FN_AS(ActFn, MYIKAct_Entry, 0),
    CORE_FN_AS(ActFn, MYIKAct_ByHoop, 0),     CORE_FN_AS(ActFn, MYIKAct_Leave, 0),
    CORE_FN_AS(ActFn, MYKUAct_0, 0),          CORE_FN_AS(ActFn, MYKUAct_1, 0),
    CORE_FN_AS(ActFn, MYFUAct_0, 0),          CORE_FN_AS(ActFn, MYFUAct_1, 0),
    CORE_FN_AS(ActFn, MYFUAct_2, 0),          CORE_FN_AS(ActFn, MYFUAct_3, 0),
    CORE_FN_AS(ActFn, MYFUAct_4, 0),          CORE_FN_AS(ActFn, MYFUAct_5, 0),
    CORE_FN_AS(ActFn, MYFUAct_6, 0),          CORE_FN_AS(ActFn, MYFUAct_HoopShoot, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_my_objects = kFunctions;

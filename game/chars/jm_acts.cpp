// JM's other acts: the three supers (the throw super, the rush super and the EX kind's repeated-hit
// super), the EX grab, the guard special, the throw, the instant kill with its scene, the taunts, the
// entries, the win poses and the loss. The acts module also gives the act-table directory JM's word.
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/battle/screen.h"
#include "game/battle/special_checks.h"
#include "game/battle/tension.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/jm.h"
#include "game/object_draw/draw_pass.h"

namespace {

constexpr uint32_t kHit = 0x80000;  // attackflags: the act's attack hit
constexpr int32_t kLandAct = 21;    // the common landing
constexpr int32_t kDarken = 1;      // SetAnten: darken the stage this field
// Screen flags for the rush acts: rush_screen sets the second one when the side field is 1 and the
// first one for any other value.
constexpr int32_t kRushFlagSide0 = 45, kRushFlagSide1 = 46;
// The kind and act of the single effect that JMAct_SHW2_RANBU_5 creates when its hit first lands.
constexpr int32_t kBurstKind = 47, kBurstAct = 5;
constexpr int32_t kExRepeats = 8;   // the EX super's repeated hits before its finish
// How far from the opponent's x the last EX repeat places JM. Facing right (direction 1), JM goes
// to other minus 5000, otherwise to other plus 5000. For example, an opponent at 3000 with JM
// facing left puts JM at 8000.
constexpr int32_t kExFinishGap = 5000;
constexpr uint32_t kGuardSpecialStatus = STATUS_CROUCH;  // set, unlike the shared guard special
constexpr int16_t kGuardSpecialFade = 5;
// JM's x and y during the kill scene, the y at which the opponent is held there, and the y that
// both fighters take when the finish starts.
constexpr int32_t kSceneX = 32000, kSceneY = 44000, kSceneFoeY = -10000, kFinishY = -40000;
constexpr int16_t kSceneDownTime = 20;
// The opponent gets this gravity and y speed at the scene's end, and again on the finish's first
// field, so it starts falling from the top.
constexpr int32_t kSceneFinishGravity = 10, kSceneFinishYSpeed = -200;
constexpr int32_t kSceneScreenFlag = 64, kFinishScreenFlag = 0x1000, kEntryScreenFlag = 0xE0;
// Codes passed to SetFlash: the white one on the kill's hit and at the finish, the dark one on
// every scene field.
constexpr uint16_t kFlashWhite = 0xF01, kFlashDark = 0xF00;
constexpr uint32_t kFinishStatus = 0x100000;
constexpr uint8_t kKillInvincible = 255;
constexpr int32_t kWinPoseLift = 48000;   // the win pose's objects start 480 pixels up
// The upward launch and gravity that JMAct_WinA_1 gives JM on its first field.
constexpr int32_t kWinJumpYSpeed = -1800, kWinJumpGravity = 100;
// The entry's first-field speeds; x goes through SetXSpeed, which the entry test shows negating it
// when JM faces left.
constexpr int32_t kEntryXSpeed = -50000, kEntryYSpeed = -46000;

// These four helpers read the word, change only the given bits and store it back, so the other
// status or draw bits survive.
void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void clear_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~bits);
}
void or_draw(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | bits);
}
void clear_draw(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) & ~bits);
}
// Stores CANCEL_BUSY over the whole cancel word rather than OR-ing it in; each act that calls it
// does so on every field it runs.
void busy(Core& c, uint32_t work) { c.st(work, CharacterWork::cancelflags, CANCEL_BUSY); }
bool hit(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::attackflags) & kHit) != 0; }

// JM turns to the other player.
void face_other(Core& c, uint32_t work) {
  // The comparison is strict, so two players at the same x leave JM facing left (0).
  const bool right = c.ld(work, CharacterWork::posx) < c.ld(enemy_player(c, work), CharacterWork::posx);
  c.st(work, CharacterWork::direction, uint8_t(right ? 1 : 0));
}
void rush_screen(Core& c, uint32_t work) {
  OrScreenFlag(c, c.ld(work, CharacterWork::side) == 1 ? kRushFlagSide1 : kRushFlagSide0);
  SetAnten(c, work, kDarken);
}

// The EX super's hits: the hit marks the act; unmarked, the end is the miss; marked, the end goes on
// to `next` with JM turned to the other player.
void ex_hit_end(Core& c, uint32_t work, int32_t next) {
  // The mark is only ever set here and is cleared by the callers on their first field, so one hit
  // field keeps the act marked until its end.
  if (hit(c, work)) c.st(work, CharacterWork::actflags, uint8_t(1));
  if (c.ld(work, CharacterWork::actflags) == 0) {
    EndtoAction(c, work, JM_ACT_EX_MISS);
    return;
  }
  // JM turns only when EndtoAction returns nonzero.
  if (EndtoAction(c, work, next) != 0) face_other(c, work);
}

// Point n of JM's current cell, as the win pose places its objects: an object made in `act` there,
// lifted by `lift`.
void place_at_point(Core& c, uint32_t work, uint32_t object, int32_t n, int32_t dy = 0) {
  const uint32_t point = Get_GCLExNo(c, work, n);  // 0 when the cell has fewer points: read as the game reads it
  // `dy` is added to the point's y before SetParentPosY, in the point's own units. The win test
  // shows a point y of -20 placed at -2000, and an extra -10 giving -3000.
  SetParentPosX(c, object, c.ld(point, GclEntry::x));
  SetParentPosY(c, object, c.ld(point, GclEntry::y) + dy);
}
uint32_t win_object(Core& c, uint32_t work, int32_t act) {
  return EffectCreate_ActNo(c, work, JM_KIND_ICON, 0, act);
}
void lift(Core& c, uint32_t object, int32_t by) {
  // Subtracting raises the object, since smaller y is higher.
  c.st(object, CharacterWork::posy, c.ld(object, CharacterWork::posy) - by);
}

}  // namespace

void JMAct_SHW1_HAKKEI_1(Core& c, uint32_t work) { jm_ground(c, work, ACT_JM_THROW_READY); }
void JMAct_SHW1_HAKKEI_2(Core& c, uint32_t work) { jm_ground(c, work, 95); }
void JMAct_SHW1_HAKKEI_3(Core& c, uint32_t work) { jm_ground(c, work, 96); }

// A hit asks for 135 on the field it lands, without waiting for the end; a miss plays 133 out into
// 134.
void JMAct_SHW2_RANBU_1(Core& c, uint32_t work) {
  busy(c, work);
  SetAnten(c, work, kDarken);
  SetChangeFrameAnime(c, work, 133);
  if (hit(c, work)) SetActNoNext(c, work, 135);
  else EndtoAction(c, work, 134);
}
void JMAct_SHW2_RANBU_2(Core& c, uint32_t work) { jm_ground(c, work, 134); }
void JMAct_SHW2_RANBU_3(Core& c, uint32_t work) {
  busy(c, work);
  rush_screen(c, work);
  SetChangeFrameAnime(c, work, 135);
  // 135 always ends into the rush act, hit or not.
  EndtoAction(c, work, JM_ACT_RUSH);
}
void JMAct_SHW2_RANBU_4(Core& c, uint32_t work) {
  busy(c, work);
  rush_screen(c, work);
  SetChangeFrameAnime(c, work, JM_ACT_RUSH);
  // A hit moves on to 169 at once; otherwise touching the ground goes to the common landing.
  if (hit(c, work)) SetActNoNext(c, work, 169);
  else SetLandBreakActno(c, work, kLandAct);
}
void JMAct_SHW2_RANBU_5(Core& c, uint32_t work) {
  busy(c, work);
  rush_screen(c, work);
  SetChangeFrameAnime(c, work, 169);
  SetLandBreakActno(c, work, kLandAct);
  // Bit 0 of actflags guards the burst. The hit flag stays set over several fields, but only the
  // first of them creates the effect: four hit fields give one burst.
  const uint8_t mark = c.ld(work, CharacterWork::actflags);
  if (!hit(c, work) || (mark & 1) != 0) return;
  EffectCreate_ActNo(c, work, kBurstKind, 0, kBurstAct);
  c.st(work, CharacterWork::actflags, uint8_t(mark | 1));
}

void JMAct_SHW3_Start(Core& c, uint32_t work) {
  busy(c, work);
  SetAnten(c, work, kDarken);
  // The mark is cleared only when SetChangeFrameAnime returns true, so a hit from an earlier field
  // of this act is kept.
  if (SetChangeFrameAnime(c, work, 213)) c.st(work, CharacterWork::actflags, uint8_t(0));
  ex_hit_end(c, work, 215);
}
// The EX super's miss; it ends into standing.
void JMAct_SHW3_Failed(Core& c, uint32_t work) {
  busy(c, work);
  SetAnten(c, work, kDarken);
  SetChangeFrameAnime(c, work, JM_ACT_EX_MISS);
  EndtoStand(c, work);
}
void JMAct_SHW3_First(Core& c, uint32_t work) {
  busy(c, work);
  SetAnten(c, work, kDarken);
  if (SetChangeFrameAnime(c, work, 215)) {
    // actwork counts the repeats; each entry into the repeat act adds one to it.
    c.st(work, CharacterWork::actwork, int16_t(0));
    c.st(work, CharacterWork::actflags, uint8_t(0));
    face_other(c, work);
  }
  ex_hit_end(c, work, JM_ACT_EX_REPEAT);
}
void JMAct_SHW3_Second(Core& c, uint32_t work) {
  busy(c, work);
  SetAnten(c, work, kDarken);
  if (SetChangeFrameAnime(c, work, JM_ACT_EX_REPEAT)) {
    c.st(work, CharacterWork::actflags, uint8_t(0));
    c.st(work, CharacterWork::actwork, int16_t(c.ld(work, CharacterWork::actwork) + 1));
    face_other(c, work);
  }
  // Worked trace: after First, the count is 0 and the entries raise it to 1 through 8. Under 8, or
  // unmarked with no hit, the end goes through ex_hit_end as before. At 8 with a hit, the finish
  // is taken on that hit field. The test sees exactly eight repeats, then JM_ACT_RUSH.
  if (c.ld(work, CharacterWork::actwork) < kExRepeats || (!hit(c, work) && c.ld(work, CharacterWork::actflags) == 0)) {
    ex_hit_end(c, work, JM_ACT_EX_REPEAT);
    return;
  }
  // The last repeat cuts its hit short: the rush super's finish, 50 pixels on JM's side.
  c.st(work, CharacterWork::actflags, uint8_t(1));
  SetActNoNext(c, work, JM_ACT_RUSH);
  // JM turns before the x is chosen, so the chosen side follows the direction just set.
  face_other(c, work);
  const int32_t other = c.ld(enemy_player(c, work), CharacterWork::posx);
  // Example: opponent at 3000; coming from the right, JM faces 0 and lands at 8000; from the left,
  // it faces 1 and lands at -2000.
  c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::direction) == 1 ? other - kExFinishGap : other + kExFinishGap);
}
void JMAct_SHW3_Third(Core& c, uint32_t work) {
  busy(c, work);
  rush_screen(c, work);
  // JM faces the opponent on this act's first field and again when it ends into the rush act.
  if (SetChangeFrameAnime(c, work, 217)) face_other(c, work);
  if (EndtoAction(c, work, JM_ACT_RUSH) != 0) face_other(c, work);
}

void JMAct_HWX_Start(Core& c, uint32_t work) { jm_ground(c, work, 218); }
void JMAct_HWX_Hit(Core& c, uint32_t work) { jm_ground(c, work, 219); }
void JMAct_HWX_Failed(Core& c, uint32_t work) { jm_ground(c, work, 220); }

void JMAct_DA1(Core& c, uint32_t work) {
  busy(c, work);
  // The crouch bit is set on every field of the guard special.
  or_status(c, work, kGuardSpecialStatus);
  // acttime 0 to 4 gives five highlighted fields; from 5 on, the fade bit is cleared again.
  if (c.ld(work, CharacterWork::acttime) < kGuardSpecialFade) or_draw(c, work, DRAW_FADE_COLOUR);
  else clear_draw(c, work, DRAW_FADE_COLOUR);
  // Burst tension is taken on the field where SetChangeFrameAnime returns true.
  if (SetChangeFrameAnime(c, work, 99)) Tension_Dec(c, work, TENSION_BURST);
  EndtoStand(c, work);
}

void JMAct_Throw(Core& c, uint32_t work) {
  busy(c, work);
  // The throw starts with the crouch bit cleared, then chains 124, 125, 126, 127 and the common
  // landing through the acts below.
  clear_status(c, work, STATUS_CROUCH);
  SetChangeFrameAnime(c, work, 124);
  EndtoAction(c, work, 125);
}
void JMAct_Throw2(Core& c, uint32_t work) { jm_drop(c, work, 125, 126); }
void JMAct_Throw3(Core& c, uint32_t work) { jm_ground(c, work, 126, 127); }
void JMAct_Throw4(Core& c, uint32_t work) { jm_drop(c, work, 127, kLandAct); }

void JMAct_OVERKILLMODE(Core& c, uint32_t work) {
  busy(c, work);
  act_overkill_mode(c, work, 100, kDarken);
}

void JMAct_ITIGEKI(Core& c, uint32_t work) {
  busy(c, work);
  act_itigeki_start(c, work, 101);
  // On the hit field, DeleteEffectByItigeki removes the other side's effects while JM's stay. The
  // white flash, invincibility set to 255 and the scene request follow at once; without a hit, the
  // act ends into the miss.
  if (hit(c, work)) {
    DeleteEffectByItigeki(c, work);
    SetFlash(c, 1, kFlashWhite);
    c.st(player_data(c, work), PlayerData::invincible, kKillInvincible);
    SetActNoNext(c, work, JM_ACT_KILL_SCENE);
    return;
  }
  EndtoAction(c, work, JM_ACT_KILL_MISS);
}

void JMAct_ITIGEKI2(Core& c, uint32_t work) {
  busy(c, work);
  OrScreenFlag(c, kSceneScreenFlag);
  SetFlash(c, 1, kFlashDark);
  SetAnten(c, work, kDarken);
  // Only on the first field: JM's x moves to the scene spot, the screen draw bit is set and the
  // scene effect with act 12 is created.
  if (SetChangeFrameAnime(c, work, JM_ACT_KILL_SCENE)) {
    c.st(work, CharacterWork::posx, kSceneX);
    or_draw(c, work, DRAW_SCREEN);
    EffectCreate_ActNo(c, work, JM_KIND_KILL_SCENE, 0, 12);
  }
  // JM's y, unlike its x, is stored again on every field.
  c.st(work, CharacterWork::posy, kSceneY);
  // The other player hangs in the scene.
  const work_addr other = enemy_player(c, work);
  // These holds are rewritten on every field, before the end check, so the end field's release
  // stores below are the last to land.
  c.st(other, CharacterWork::gravity, 0);
  c.st(other, CharacterWork::yspeed, 0);
  c.st(other, CharacterWork::posy, kSceneFoeY);
  c.st(other, CharacterWork::xspeed, 0);
  c.st(c.ld(other, CharacterWork::player), PlayerData::downtime, kSceneDownTime);
  clear_status(c, other, STATUS_VISIBLE);
  // On the end field, the opponent gets the finish's gravity and upward speed in place of the
  // hold.
  if (EndtoAction(c, work, JM_ACT_KILL_FINISH) != 0) {
    c.st(other, CharacterWork::gravity, kSceneFinishGravity);
    c.st(other, CharacterWork::yspeed, kSceneFinishYSpeed);
  }
}

void JMAct_ITIGEKI_DK(Core& c, uint32_t work) {
  busy(c, work);
  or_status(c, work, kFinishStatus);
  SetAnten(c, work, kDarken);
  // The landing break to 21 is set on every field; everything after the early return runs on the
  // first field only.
  const bool first = SetChangeFrameAnime(c, work, JM_ACT_KILL_FINISH) != 0;
  SetLandBreakActno(c, work, kLandAct);
  if (!first) return;
  OrScreenFlag(c, kFinishScreenFlag);
  clear_draw(c, work, DRAW_SCREEN);
  SetFlash(c, 10, kFlashWhite);
  const work_addr other = enemy_player(c, work);
  c.st(work, CharacterWork::posy, kFinishY);
  c.st(other, CharacterWork::posy, kFinishY);
  // Both fighters move to x 0 at the finish's y, the opponent with x speed 0, and both are made
  // visible again after the scene hid the opponent.
  c.st(work, CharacterWork::posx, 0);
  c.st(other, CharacterWork::gravity, kSceneFinishGravity);
  c.st(other, CharacterWork::xspeed, 0);
  c.st(other, CharacterWork::yspeed, kSceneFinishYSpeed);
  c.st(other, CharacterWork::posx, 0);
  or_status(c, work, STATUS_VISIBLE);
  or_status(c, other, STATUS_VISIBLE);
  // A second scene effect, act 11; the test shows it beside the act 12 one from the scene.
  EffectCreate_ActNo(c, work, JM_KIND_KILL_SCENE, 0, 11);
}

void JMAct_ITIGEKI_Back(Core& c, uint32_t work) {
  busy(c, work);
  // The miss clears the screen draw bit on its first field, then plays to standing.
  if (SetChangeFrameAnime(c, work, JM_ACT_KILL_MISS)) clear_draw(c, work, DRAW_SCREEN);
  EndtoStand(c, work);
}
void JMAct_ITIGEKI_LV2(Core& c, uint32_t work) { jm_ground(c, work, 120); }
void JMAct_ITIGEKI_LV3(Core& c, uint32_t work) { jm_ground(c, work, 121); }

// Taunt act numbers; the same 0x50 and 0x51 appear in kActs and in the taunt checks.
void JMAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 0x50, taunt_kind::EXCITE); }
void JMAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 0x51, taunt_kind::RESPECT); }

void JMAct_WinA_0(Core& c, uint32_t work) {
  busy(c, work);
  // The win pose clears STATUS_CROUCH_TOO before its own act chain.
  clear_status(c, work, STATUS_CROUCH_TOO);
  SetWinActFlag(c, work);
  SetChangeFrameAnime(c, work, 82);
  EndtoAction(c, work, 83);
  // The script's marks: bits 0, 2 and 4 make an object at points 0, 1 and 2 (480 pixels up, to fall
  // there); bits 1, 3 and 5 keep the fallen one at its point.
  for (int32_t n = 0; n < 3; ++n) {
    const uint8_t mark = c.ld(work, CharacterWork::actflags);
    // For n = 0, 1, 2: make bits 0x01, 0x04, 0x10 and keep bits 0x02, 0x08, 0x20. The test's 0x15
    // makes acts 0, 2 and 4 at points 0, 1 and 2.
    const uint8_t make = uint8_t(1 << (2 * n)), keep = uint8_t(2 << (2 * n));
    if (mark & make) {
      const uint32_t object = win_object(c, work, 2 * n);
      place_at_point(c, work, object, n);
      lift(c, object, kWinPoseLift);
      // Only the make bit is cleared, so each object is made once; the keep bits stay as the
      // script set them.
      c.st(work, CharacterWork::actflags, uint8_t(mark & ~make));
    }
    if (c.ld(work, CharacterWork::actflags) & keep) {
      // A fallen object carries its make act plus one; SearchEffectWorkActno gives 0 when none
      // exists, and nothing moves then.
      const uint32_t object = SearchEffectWorkActno(c, work, JM_KIND_ICON, 2 * n + 1);
      if (object != 0) place_at_point(c, work, object, n);
    }
  }
}

void JMAct_WinA_1(Core& c, uint32_t work) {
  busy(c, work);
  SetWinActFlag(c, work);
  if (SetChangeFrameAnime(c, work, 83)) {
    c.st(work, CharacterWork::xspeed, 0);
    c.st(work, CharacterWork::yspeed, kWinJumpYSpeed);
    c.st(work, CharacterWork::gravity, kWinJumpGravity);
    // On the jump's first field, every fallen object found (acts 1, 3 and 5) is sent to act 6.
    for (int32_t act : {1, 3, 5}) {
      const uint32_t object = SearchEffectWorkActno(c, work, JM_KIND_ICON, act);
      if (object != 0) SetActNo(c, object, 6);
    }
  }
  // Landing from the jump goes to 84, the next win pose act.
  SetLandBreakActno(c, work, 84);
}

void JMAct_WinA_2(Core& c, uint32_t work) {
  SetWinActFlag(c, work);
  SetChangeFrameAnime(c, work, 84);
  // Any nonzero mark makes the three objects; clearing the mark afterwards keeps them from being
  // made again on later fields.
  if (c.ld(work, CharacterWork::actflags) != 0) {
    struct pose {
      int32_t act, dy, lift;
    };
    // Each entry gives an object act, an offset added to point 0's y and a lift; the test places
    // them at -2000 - 48000, -3000 - 51200 and -4000 - 54400.
    static constexpr pose kPoses[] = {{7, 0, 48000}, {8, -10, 51200}, {9, -20, 54400}};
    for (const pose& p : kPoses) {
      const uint32_t object = win_object(c, work, p.act);
      place_at_point(c, work, object, 0, p.dy);
      lift(c, object, p.lift);
    }
    c.st(work, CharacterWork::actflags, uint8_t(0));
  }
  EndtoDemo(c, work);
}

void JMAct_WinB(Core& c, uint32_t work) { act_win(c, work, 93); }
void JMAct_Lose(Core& c, uint32_t work) {
  busy(c, work);
  act_lose(c, work);
}

void JMAct_EntryA_1(Core& c, uint32_t work) { act_entry_pose(c, work, 88); }
void JMAct_EntryA_2(Core& c, uint32_t work) {
  busy(c, work);
  act_entry_end(c, work, 89);
}

void JMAct_EntryB_1(Core& c, uint32_t work) {
  busy(c, work);
  OrScreenFlag(c, kEntryScreenFlag);
  SetJumpControl(c, work);
  // Speeds are set only on the first field; every later field zeroes both speeds. Gravity is
  // always 0, so JM moves by the first field's speeds alone.
  if (SetChangeFrameAnime(c, work, 117)) {
    SetXSpeed(c, work, kEntryXSpeed);
    c.st(work, CharacterWork::yspeed, kEntryYSpeed);
  } else {
    c.st(work, CharacterWork::xspeed, 0);
    c.st(work, CharacterWork::yspeed, 0);
  }
  c.st(work, CharacterWork::gravity, 0);
}
void JMAct_EntryB_2(Core& c, uint32_t work) {
  busy(c, work);
  // The entry screen flag is set on every field of each entry act.
  OrScreenFlag(c, kEntryScreenFlag);
  SetChangeFrameAnime(c, work, 118);
  // The fall in 118 ends on landing, which goes to 119 and then to standing.
  SetLandBreakActno(c, work, 119);
}
void JMAct_EntryB_3(Core& c, uint32_t work) {
  busy(c, work);
  OrScreenFlag(c, kEntryScreenFlag);
  SetChangeFrameAnime(c, work, 119);
  EndtoStand(c, work);
}

namespace {
// Gives CHR_JM's slot in the act-table directory the name of the table registered below.
constexpr act_directory_word kActDirectoryWord{CHR_JM, {"JMActionTable"}};
// Each act registered as an ActFn; the test expects 40 entries and checks each name's type.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, JMAct_SHW1_HAKKEI_1, 0), CORE_FN_AS(ActFn, JMAct_SHW1_HAKKEI_2, 0),
    CORE_FN_AS(ActFn, JMAct_SHW1_HAKKEI_3, 0), CORE_FN_AS(ActFn, JMAct_SHW2_RANBU_1, 0),
    CORE_FN_AS(ActFn, JMAct_SHW2_RANBU_2, 0),  CORE_FN_AS(ActFn, JMAct_SHW2_RANBU_3, 0),
    CORE_FN_AS(ActFn, JMAct_SHW2_RANBU_4, 0),  CORE_FN_AS(ActFn, JMAct_SHW2_RANBU_5, 0),
    CORE_FN_AS(ActFn, JMAct_SHW3_Start, 0),    CORE_FN_AS(ActFn, JMAct_SHW3_Failed, 0),
    CORE_FN_AS(ActFn, JMAct_SHW3_First, 0),    CORE_FN_AS(ActFn, JMAct_SHW3_Second, 0),
    CORE_FN_AS(ActFn, JMAct_SHW3_Third, 0),    CORE_FN_AS(ActFn, JMAct_HWX_Start, 0),
    CORE_FN_AS(ActFn, JMAct_HWX_Hit, 0),       CORE_FN_AS(ActFn, JMAct_HWX_Failed, 0),
    CORE_FN_AS(ActFn, JMAct_DA1, 0),           CORE_FN_AS(ActFn, JMAct_Throw, 0),
    CORE_FN_AS(ActFn, JMAct_Throw2, 0),        CORE_FN_AS(ActFn, JMAct_Throw3, 0),
    CORE_FN_AS(ActFn, JMAct_Throw4, 0),        CORE_FN_AS(ActFn, JMAct_OVERKILLMODE, 0),
    CORE_FN_AS(ActFn, JMAct_ITIGEKI, 0),       CORE_FN_AS(ActFn, JMAct_ITIGEKI2, 0),
    CORE_FN_AS(ActFn, JMAct_ITIGEKI_DK, 0),    CORE_FN_AS(ActFn, JMAct_ITIGEKI_Back, 0),
    CORE_FN_AS(ActFn, JMAct_ITIGEKI_LV2, 0),   CORE_FN_AS(ActFn, JMAct_ITIGEKI_LV3, 0),
    CORE_FN_AS(ActFn, JMAct_LongHair1, 0),     CORE_FN_AS(ActFn, JMAct_LongHair2, 0),
    CORE_FN_AS(ActFn, JMAct_WinA_0, 0),        CORE_FN_AS(ActFn, JMAct_WinA_1, 0),
    CORE_FN_AS(ActFn, JMAct_WinA_2, 0),        CORE_FN_AS(ActFn, JMAct_WinB, 0),
    CORE_FN_AS(ActFn, JMAct_Lose, 0),          CORE_FN_AS(ActFn, JMAct_EntryA_1, 0),
    CORE_FN_AS(ActFn, JMAct_EntryA_2, 0),      CORE_FN_AS(ActFn, JMAct_EntryB_1, 0),
    CORE_FN_AS(ActFn, JMAct_EntryB_2, 0),      CORE_FN_AS(ActFn, JMAct_EntryB_3, 0),
};
// The entries of JM's ActionTable that its checks and these acts' chains name: for the function index
// and the kits.
constexpr core_act kActs[] = {
    {0x50, JMAct_LongHair1},     {0x51, JMAct_LongHair2},     {0x53, JMAct_WinA_1},        {0x54, JMAct_WinA_2},
    {0x5E, JMAct_SHW1_HAKKEI_1}, {0x63, JMAct_DA1},           {0x64, JMAct_OVERKILLMODE},  {0x65, JMAct_ITIGEKI},
    {0x66, JMAct_ITIGEKI2},      {0x73, JMAct_ITIGEKI_Back},  {0x77, JMAct_EntryB_3},      {0x7D, JMAct_Throw2},
    {0x7E, JMAct_Throw3},        {0x7F, JMAct_Throw4},        {0x85, JMAct_SHW2_RANBU_1},  {0x86, JMAct_SHW2_RANBU_2},
    {0x87, JMAct_SHW2_RANBU_3},  {0x88, JMAct_SHW2_RANBU_4},  {0x89, JMAct_ITIGEKI_DK},    {0xA9, JMAct_SHW2_RANBU_5},
    {0xD5, JMAct_SHW3_Start},    {0xD6, JMAct_SHW3_Failed},   {0xD7, JMAct_SHW3_First},    {0xD8, JMAct_SHW3_Second},
    {0xDB, JMAct_HWX_Hit},       {0xDC, JMAct_HWX_Failed},
};
// The table's name must match the directory word's for CHR_JM to find kActs.
const core_act_table kActTables[] = {{"JMActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data()};
}  // namespace
// The spans through which these functions, tables and data words are exported.
const std::span<const core_fn_def> brc_fns_jm_acts = kFunctions;
const std::span<const core_act_table> brc_acts_jm_acts = kActTables;
const std::span<const core_data> brc_data_jm_acts = kData;

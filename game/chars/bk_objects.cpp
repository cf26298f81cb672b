// BK's objects and effects of kinds 57 and 58: the thrown pieces, the entry effects, the instant
// kill's backgrounds, blood, white board and final hit, and the white board's drawer. Their
// collision callbacks have nothing to do: the object collision switch has no case for these kinds.
#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/player_colli.h"
#include "game/battle/relations.h"
#include "game/chars/bk.h"
#include "game/chars/char_contract.h"
#include "game/draw/boxes.h"
#include "game/draw/cells.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/fades.h"

namespace {

constexpr int32_t kSkyLand = 4;           // the thrown piece's act on landing
constexpr int32_t kEntryBLand = 11;
constexpr uint8_t kParentEnds = 0x1;      // the parent's actflags bit that ends an entry effect
constexpr int32_t kSecondBackgroundX = 51200;  // 512 pixels right of the first
constexpr int32_t kMurderBox = 400;       // the final hit's extra box, pixels, centred on the work
constexpr uint32_t kMurderBoxKind = 1;
constexpr uint32_t kWhiteBoardColour = 0xFF808080;
constexpr ee_f32 kScreenWidth{0x44200000};   // 640.0
constexpr ee_f32 kScreenHeight{0x43F00000};  // 480.0

void or_drawflags(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | bits);
}
void delete_now(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}
// An entry effect ends only when its parent marks it (its own animation may end long before).
void end_with_parent(Core& c, uint32_t work) {
  if ((c.ld(c.ld(work, CharacterWork::parent), CharacterWork::actflags) & kParentEnds) != 0) delete_now(c, work);
}
void to_enemy(Core& c, uint32_t work, uint32_t enemy) {
  c.st(work, CharacterWork::posx, c.ld(enemy, CharacterWork::posx));
  c.st(work, CharacterWork::posy, c.ld(enemy, CharacterWork::posy));
}
// A kill background: drawn at scale 1.0, placed once.
void background(Core& c, uint32_t work, int32_t x) {
  or_drawflags(c, work, DRAW_SCREEN);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    c.st(work, CharacterWork::posx, x);
    c.st(work, CharacterWork::posy, 0);
  }
}

}  // namespace

void BKTAAct_Sky(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  SetLandBreakActno(c, work, kSkyLand);
}

void BKSA_Act(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  LandtoEliminate(c, work);
}

void BKEntryB_EF1(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 9);
  end_with_parent(c, work);
}

void BKEntryB_EF2(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  SetChangeFrameAnime(c, work, 10);
  SetLandBreakActno(c, work, kEntryBLand);
}

void BKEntryB_EF3(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 11);
  EndtoEliminate(c, work);
}

void BKEntryC_EF0(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 12);
  end_with_parent(c, work);
}

void BKEntryC_EF1(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  SetChangeFrameAnime(c, work, 13);
  EndtoEliminate(c, work);
  LandtoEliminate(c, work);
}

void BKITI_BG1(Core& c, uint32_t work) { background(c, work, 0); }
void BKITI_BG2(Core& c, uint32_t work) { background(c, work, kSecondBackgroundX); }

void BKItigeki_obj1(Core& c, uint32_t work) {
  or_drawflags(c, work, DRAW_WHITE | DRAW_SCREEN);
  SetChangeFrameAnimeSameActno(c, work);
  EndtoEliminate(c, work);
}

void BKItigeki_objDef(Core& c, uint32_t work) {
  or_drawflags(c, work, DRAW_SCREEN);
  SetChangeFrameAnimeSameActno(c, work);
}

// The blood starts on the opponent, facing away from it, and stays there.
void BKItigeki_Blood(Core& c, uint32_t work) {
  const work_addr enemy = enemy_player(c, work);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    to_enemy(c, work, enemy);
    c.st(work, CharacterWork::direction, uint8_t(c.ld(enemy, CharacterWork::direction) == 0 ? 1 : 0));
  }
}

void BKItigeki_WhiteBoard(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, BK_WhiteBoardDraw));
}

// The final hit follows the opponent every field with its extra box.
void BKItigeki_Murder(Core& c, uint32_t work) {
  const work_addr enemy = enemy_player(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  to_enemy(c, work, enemy);
  SetExCollision(c, work, -kMurderBox / 2, -kMurderBox / 2, kMurderBox, kMurderBox, kMurderBoxKind);
  EndtoEliminate(c, work);
}

void BKMJ_Def(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  SetAnten(c, work, 0);
  EndtoEliminate(c, work);
}

void BKTA_ColliCheck(Core&, uint32_t) {}
void BKSA_ColliCheck(Core&, uint32_t) {}

void BK_WhiteBoardDraw(Core& c, uint32_t work) {
  CellMain(c, work);
  const uint32_t colour = gStripGetFadeColor(c, kWhiteBoardColour);
  const ee_f32 depth = ee_fpu_cvt_s_w(c.ld(work, CharacterWork::priority));
  polydraw_FBox(c, colour, ee_f32{0}, ee_f32{0}, kScreenWidth, kScreenHeight, depth);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, BKTAAct_Sky, 0),          CORE_FN_AS(ActFn, BKSA_Act, 0),
    CORE_FN_AS(ActFn, BKEntryB_EF1, 0),         CORE_FN_AS(ActFn, BKEntryB_EF2, 0),
    CORE_FN_AS(ActFn, BKEntryB_EF3, 0),         CORE_FN_AS(ActFn, BKEntryC_EF0, 0),
    CORE_FN_AS(ActFn, BKEntryC_EF1, 0),         CORE_FN_AS(ActFn, BKITI_BG1, 0),
    CORE_FN_AS(ActFn, BKITI_BG2, 0),            CORE_FN_AS(ActFn, BKItigeki_obj1, 0),
    CORE_FN_AS(ActFn, BKItigeki_objDef, 0),     CORE_FN_AS(ActFn, BKItigeki_Blood, 0),
    CORE_FN_AS(ActFn, BKItigeki_WhiteBoard, 0), CORE_FN_AS(ActFn, BKItigeki_Murder, 0),
    CORE_FN_AS(ActFn, BKMJ_Def, 0),             CORE_FN_AS(ActFn, BKTA_ColliCheck, 0),
    CORE_FN_AS(ActFn, BKSA_ColliCheck, 0),      CORE_FN_AS(ActFn, BK_WhiteBoardDraw, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_bk_objects = kFunctions;

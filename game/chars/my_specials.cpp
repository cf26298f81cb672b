// MY's specials and supers: the dive with its redirections, the super with its hit and miss endings
// and the EX kind's counted form with the power shown on screen, the summon, the dolphin moves and the
// return, the awakening super and the EX kind's dives. Each act writes the busy interrupt mask first,
// starts its animation on its first field and then picks what follows; the animation data carries the
// hit boxes and most of the motion.
#include "game/chars/my.h"

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/effects.h"
#include "game/battle/rows/round.h"
#include "game/chars/char_contract.h"
#include "game/chars/rows/my.h"
#include "game/draw/fonts.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/system/libc.h"

// The dive's speeds by direction code (entry 0 is not used).
struct MYDiveSpeed : brc_record<MYDiveSpeed> {
  static constexpr field<int32_t> x{0};
  static constexpr field<int32_t> y{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(MYDiveSpeed, x, y);
struct MYDiveSpeeds : brc_record<MYDiveSpeeds> {
  static constexpr field_table<MYDiveSpeed> code{0};
};

namespace {

// The dive: redirections a dive starts with, and its acts.
constexpr uint8_t kDiveRedirections = 3;
constexpr int32_t kDiveFall = 0x69;
constexpr int32_t kDiveLand = 0x75;
constexpr uint8_t kRedirectWindow = 0x01;  // `actflags`: the redirection's speeds apply this field

// The supers: the act's attack has hit.
constexpr uint32_t kAttackHit = 0x80000;
constexpr int32_t kSuperHit = 0x70, kSuperMiss = 0x71;
constexpr int32_t kCountedHit = 0xB4, kCountedRepeat = 0xB5, kCountedEnd = 0xB6;
constexpr int16_t kCountMax = 24;  // High Slash presses and releases counted, power 9
constexpr int16_t kCountStep = 3;  // the count per power level and per finishing repeat

// The power display.
constexpr int32_t kPowerXSide0 = 42, kPowerXSide1 = 502, kPowerY = 420, kPowerAlpha = 255;
constexpr ee_f32 kPowerDepth{0x42820000};  // 65.0

// The dolphin moves.
constexpr int32_t kDolphinLand = 21;
constexpr int32_t kDolphinReturn = 0x80, kReturnLand = 0x73;
constexpr int32_t kDolphinKind = 68;
constexpr int16_t kNoDolphin = 4;  // the contact mark that returns MY without a dolphin

void busy(Core& c, uint32_t work) { c.st(work, CharacterWork::cancelflags, CANCEL_BUSY); }
void then_stand(Core& c, uint32_t work) { EndtoStand(c, work); }
bool first_field(Core& c, uint32_t work, int32_t anime) { return SetChangeFrameAnime(c, work, anime) != 0; }

// The dive's start: three redirections, no direction yet.
void dive_start(Core& c, uint32_t work) {
  const player_data_addr pd = player_data(c, work);
  c.st(pd, PlayerData::chr_byte, kDiveRedirections);
  c.st(pd, PlayerData::chr_word, int16_t(0));
}
void store_dive_check(Core& c, uint32_t work) {
  c.st(player_data(c, work), PlayerData::ex_check, core_fn_addr(c, MYHW2_ExCommandCheck));
}

// The supers' end: the hit or the miss continuation, unless an act is already pending.
void super_end(Core& c, uint32_t work, int32_t hit, int32_t miss) {
  if (!IsActEnd(c, work) || c.ld(work, CharacterWork::nextact) != -1) return;
  SetActNoNext(c, work, (c.ld(work, CharacterWork::attackflags) & kAttackHit) != 0 ? hit : miss);
}

// "POWER n" at the side's corner.
void power_text(Core& c, int32_t side, int32_t n) {
  const uint32_t text = clib::G_sprintf_arg1(c, brc_sym_MYTexts + MY_TEXT_POOL.off[MY_TEXT_POWER], uint32_t(n));
  FontDraw(c, text, side == 0 ? kPowerXSide0 : kPowerXSide1, kPowerY, kPowerAlpha, kPowerDepth);
}
void power_display(Core& c, uint32_t work) {
  const int16_t count = c.ld(player_data(c, work), PlayerData::chr_word);
  power_text(c, c.ld(work, CharacterWork::side), core_div_s32(count, kCountStep) + 1);
}
// A finishing act of the counted super: the count lowered, then the end once it ran out.
void counted_finish(Core& c, uint32_t work, int32_t anime) {
  busy(c, work);
  if (first_field(c, work, anime))
    c.st(work, CharacterWork::actwork, int16_t(c.ld(work, CharacterWork::actwork) - kCountStep));
  power_display(c, work);
  EndtoAction(c, work, c.ld(work, CharacterWork::actwork) < 0 ? kCountedEnd : kCountedRepeat);
}

// The dolphin moves' first act (`clear` the contact mark) and their flying act with its callbacks.
void dolphin_first(Core& c, uint32_t work, int32_t anime, int32_t next, bool jump, bool clear) {
  busy(c, work);
  if (jump) SetJumpControl(c, work);
  if (first_field(c, work, anime) && clear) c.st(work, CharacterWork::actwork, int16_t(0));
  EndtoAction(c, work, next);
}
void dolphin_flight(Core& c, uint32_t work, int32_t anime, bool landing_dolphin) {
  busy(c, work);
  const player_data_addr pd = player_data(c, work);
  const uint32_t proc = core_fn_addr(c, MY_InterruptProc);
  c.st(pd, PlayerData::hitcallback, proc);
  if (landing_dolphin) c.st(pd, PlayerData::landcallback, core_fn_addr(c, MYHW5_LandInterruptProc));
  c.st(pd, PlayerData::on_guard, proc);
  first_field(c, work, anime);
  SetLandBreakActno(c, work, kDolphinLand);
}

// The EX kind's dives: a start on the ground, then the flight that lands in the end act.
void ex_start(Core& c, uint32_t work, int32_t anime, int32_t next) {
  busy(c, work);
  first_field(c, work, anime);
  EndtoAction(c, work, next);
}
void ex_sky(Core& c, uint32_t work, int32_t anime, int32_t land) {
  SetJumpControl(c, work);
  busy(c, work);
  first_field(c, work, anime);
  SetLandBreakActno(c, work, land);
}
void pose_then_stand(Core& c, uint32_t work, int32_t anime) {
  busy(c, work);
  first_field(c, work, anime);
  then_stand(c, work);
}

bool in_water(Core& c, uint32_t work) {
  return c.ld_s32(core_addr(c, brc_sym_StageNumber)) == WATER_STAGE && c.ld(work, CharacterWork::posx) < WATER_EDGE;
}

}  // namespace

void MYHissatu3LevelDraw(Core& c, int32_t side, int32_t n) { power_text(c, side, n); }

// ---- The dive ----------------------------------------------------------------------------------

void MYAct_Hissatu2_1a(Core& c, uint32_t work) {
  busy(c, work);
  if (first_field(c, work, 103)) dive_start(c, work);
  EndtoAction(c, work, 0x68);
}
void MYAct_Hissatu2_2a(Core& c, uint32_t work) {
  busy(c, work);
  SetJumpControl(c, work);
  if (first_field(c, work, 153)) dive_start(c, work);
  EndtoAction(c, work, 0x68);
}
void MYAct_Hissatu2_1b(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  busy(c, work);
  store_dive_check(c, work);
  first_field(c, work, 104);
  EndtoAction(c, work, kDiveFall);
}
void MYAct_Hissatu2_1c(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  busy(c, work);
  if (first_field(c, work, 105)) {
    c.st(work, CharacterWork::xspeed, 0);
    c.st(work, CharacterWork::yspeed, 200);
    c.st(work, CharacterWork::gravity, 150);
    c.st(work, CharacterWork::actwork, int16_t(0));
  }
  SetLandBreakActno(c, work, kDiveLand);
}
void MYAct_Hissatu2_1d(Core& c, uint32_t work) {
  busy(c, work);
  const player_data_addr pd = player_data(c, work);
  if (first_field(c, work, 116)) c.st(pd, PlayerData::chr_byte, uint8_t(c.ld(pd, PlayerData::chr_byte) - 1));
  if (c.ld(work, CharacterWork::actflags) & kRedirectWindow) {
    const int32_t code = c.ld(pd, PlayerData::chr_word);
    const uint32_t entry = MYDiveSpeeds::code.at(uint32_t(code)).in(core_addr(c, brc_sym_MYDiveSpeeds));
    const int32_t x = c.ld(entry, MYDiveSpeed::x);
    c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::direction) == 0 ? -x : x);
    c.st(work, CharacterWork::yspeed, c.ld(entry, MYDiveSpeed::y));
    c.st(work, CharacterWork::gravity, 0);
  }
  store_dive_check(c, work);
  EndtoAction(c, work, kDiveFall);
  SetLandBreakActno(c, work, kDiveLand);
}
void MYAct_Hissatu2_Land(Core& c, uint32_t work) { pose_then_stand(c, work, 117); }

// ---- The supers --------------------------------------------------------------------------------

void MYAct_Hissatu3_1(Core& c, uint32_t work) {
  busy(c, work);
  first_field(c, work, 111);
  super_end(c, work, kSuperHit, kSuperMiss);
}
void MYAct_Hissatu3_2(Core& c, uint32_t work) { pose_then_stand(c, work, 112); }
void MYAct_Hissatu3_3(Core& c, uint32_t work) { pose_then_stand(c, work, 113); }

void MYAct_Hissatu3x_1(Core& c, uint32_t work) {
  busy(c, work);
  const player_data_addr pd = player_data(c, work);
  if (first_field(c, work, 179)) {
    c.st(pd, PlayerData::chr_word, int16_t(0));
    c.st(work, CharacterWork::actwork, int16_t(0));
  }
  if (IsTrgAndOffHighSlash(c, work)) {
    const int16_t count = c.ld(work, CharacterWork::actwork) + 1;
    c.st(work, CharacterWork::actwork, count < kCountMax ? count : kCountMax);
    c.st(pd, PlayerData::chr_word, c.ld(work, CharacterWork::actwork));
  }
  power_display(c, work);
  super_end(c, work, kCountedHit, kSuperMiss);
}
void MYAct_Hissatu3x_2(Core& c, uint32_t work) { counted_finish(c, work, 180); }
void MYAct_Hissatu3x_3(Core& c, uint32_t work) { counted_finish(c, work, 181); }
void MYAct_Hissatu3x_4(Core& c, uint32_t work) {
  busy(c, work);
  first_field(c, work, 182);
  power_display(c, work);
  then_stand(c, work);
}

void MYAct_Kakusei_1(Core& c, uint32_t work) { pose_then_stand(c, work, 135); }
void MYAct_Kakusei_2(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  busy(c, work);
  if (first_field(c, work, 136)) c.st(work, CharacterWork::actwork, int16_t(0));
  EndtoAction(c, work, kDolphinReturn);
}

// ---- The summon and the dolphin moves ----------------------------------------------------------

// The summoned object is made by the animation data; it reads the button the special check stored.
void MYAct_Hissatu4_1(Core& c, uint32_t work) {
  busy(c, work);
  first_field(c, work, 114);
  EndtoSit(c, work);
}

void MYAct_Hissatu5_1(Core& c, uint32_t work) { dolphin_first(c, work, 131, 0x84, true, true); }
void MYAct_Hissatu5_2(Core& c, uint32_t work) { dolphin_flight(c, work, 132, false); }
// Keeps `actwork`: the contact mark of an earlier act survives into this one.
void MYAct_Hissatu5H_1(Core& c, uint32_t work) { dolphin_first(c, work, 133, 0x86, true, false); }
void MYAct_Hissatu5H_2(Core& c, uint32_t work) { dolphin_flight(c, work, 134, false); }
void MYAct_Hissatu6_1(Core& c, uint32_t work) { dolphin_first(c, work, 126, 0x7F, false, true); }
void MYAct_Hissatu6_2(Core& c, uint32_t work) { dolphin_flight(c, work, 127, true); }
void MYAct_Hissatu6H_1(Core& c, uint32_t work) { dolphin_first(c, work, 129, 0x82, false, true); }
void MYAct_Hissatu6H_2(Core& c, uint32_t work) { dolphin_flight(c, work, 130, true); }

// The return after a contact: the dolphin left behind in the act the contact mark names (none for 4).
void MYAct_HissatuIruka_modori(Core& c, uint32_t work) {
  busy(c, work);
  guest_frame block(c, EffectCreateParam::bytes, true);
  if (first_field(c, work, 128)) {
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_FIRST_POINT | EFFECT_ACT));
    const int16_t mark = c.ld(work, CharacterWork::actwork);
    if (mark >= 1 && mark <= 3) {
      const int16_t act = int16_t(mark + 2);
      c.st(work, CharacterWork::actwork, act);
      c.st(block.addr(), EffectCreateParam::act, uint16_t(act));
    }
    if (mark != kNoDolphin) EffectCreate(c, work, kDolphinKind, block.addr());
  }
  SetLandBreakActno(c, work, kReturnLand);
}
void MYAct_HissatuIruka_modori2(Core& c, uint32_t work) {
  busy(c, work);
  if (first_field(c, work, 115)) {
    if (in_water(c, work)) {
      EffectCreate_ActNo(c, work, EFFECT_SPLASH, 0, 1);
      EffectCreate_ActNo(c, work, EFFECT_SPLASH, 0, 2);
    } else {
      EffectCreate_ActNo(c, work, EFFECT_DUST, 0, 2);
    }
  }
  EndtoSit(c, work);
}

// ---- The EX kind's dives -----------------------------------------------------------------------

void MYAct_HissatuEX1_Start(Core& c, uint32_t work) { ex_start(c, work, 183, 0xB8); }
void MYAct_HissatuEX1_Sky(Core& c, uint32_t work) { ex_sky(c, work, 184, 0xBB); }
void MYAct_HissatuEX2_Start(Core& c, uint32_t work) { ex_start(c, work, 185, 0xBA); }
void MYAct_HissatuEX2_Sky(Core& c, uint32_t work) { ex_sky(c, work, 186, 0xBB); }
void MYAct_HissatuEXx_End(Core& c, uint32_t work) { pose_then_stand(c, work, 187); }
void MYAct_HissatuEX1H_Start(Core& c, uint32_t work) { ex_start(c, work, 188, 0xBD); }
void MYAct_HissatuEX1H_Sky(Core& c, uint32_t work) { ex_sky(c, work, 189, 0xC0); }
void MYAct_HissatuEX2H_Start(Core& c, uint32_t work) { ex_start(c, work, 190, 0xBF); }
void MYAct_HissatuEX2H_Sky(Core& c, uint32_t work) { ex_sky(c, work, 191, 0xC0); }
void MYAct_HissatuEXxH_End(Core& c, uint32_t work) { pose_then_stand(c, work, 192); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(MYHissatu3LevelDraw, 0),
    CORE_FN_AS(ActFn, MYAct_Hissatu2_1a, 0),       CORE_FN_AS(ActFn, MYAct_Hissatu2_2a, 0),
    CORE_FN_AS(ActFn, MYAct_Hissatu2_1b, 0),       CORE_FN_AS(ActFn, MYAct_Hissatu2_1c, 0),
    CORE_FN_AS(ActFn, MYAct_Hissatu2_1d, 0),       CORE_FN_AS(ActFn, MYAct_Hissatu2_Land, 0),
    CORE_FN_AS(ActFn, MYAct_Hissatu3_1, 0),        CORE_FN_AS(ActFn, MYAct_Hissatu3_2, 0),
    CORE_FN_AS(ActFn, MYAct_Hissatu3_3, 0),        CORE_FN_AS(ActFn, MYAct_Hissatu3x_1, 0),
    CORE_FN_AS(ActFn, MYAct_Hissatu3x_2, 0),       CORE_FN_AS(ActFn, MYAct_Hissatu3x_3, 0),
    CORE_FN_AS(ActFn, MYAct_Hissatu3x_4, 0),       CORE_FN_AS(ActFn, MYAct_Kakusei_1, 0),
    CORE_FN_AS(ActFn, MYAct_Kakusei_2, 0),         CORE_FN_AS(ActFn, MYAct_Hissatu4_1, 0),
    CORE_FN_AS(ActFn, MYAct_Hissatu5_1, 0),        CORE_FN_AS(ActFn, MYAct_Hissatu5_2, 0),
    CORE_FN_AS(ActFn, MYAct_Hissatu5H_1, 0),       CORE_FN_AS(ActFn, MYAct_Hissatu5H_2, 0),
    CORE_FN_AS(ActFn, MYAct_Hissatu6_1, 0),        CORE_FN_AS(ActFn, MYAct_Hissatu6_2, 0),
    CORE_FN_AS(ActFn, MYAct_Hissatu6H_1, 0),       CORE_FN_AS(ActFn, MYAct_Hissatu6H_2, 0),
    CORE_FN_AS(ActFn, MYAct_HissatuIruka_modori, 0), CORE_FN_AS(ActFn, MYAct_HissatuIruka_modori2, 0),
    CORE_FN_AS(ActFn, MYAct_HissatuEX1_Start, 0),  CORE_FN_AS(ActFn, MYAct_HissatuEX1_Sky, 0),
    CORE_FN_AS(ActFn, MYAct_HissatuEX2_Start, 0),  CORE_FN_AS(ActFn, MYAct_HissatuEX2_Sky, 0),
    CORE_FN_AS(ActFn, MYAct_HissatuEXx_End, 0),    CORE_FN_AS(ActFn, MYAct_HissatuEX1H_Start, 0),
    CORE_FN_AS(ActFn, MYAct_HissatuEX1H_Sky, 0),   CORE_FN_AS(ActFn, MYAct_HissatuEX2H_Start, 0),
    CORE_FN_AS(ActFn, MYAct_HissatuEX2H_Sky, 0),   CORE_FN_AS(ActFn, MYAct_HissatuEXxH_End, 0),
};
const core_data kData[] = {MY_TEXT_POOL.data(brc_sym_MYTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_my_specials = kFunctions;
const std::span<const core_data> brc_data_my_specials = kData;

// AN's acts, one function per act of its ActionTable, each showing the animation of its own act
// number: the chains of its specials (most name the next act of the chain), the acts that plant the
// follow-up checks, the two grabs with the hit callbacks that hold the opponent, the instant kill's
// run across the screen and back, the win pose's fifteen effects, the guard special, the throw, the
// entries, the taunts and the idle variation.
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/act_common.h"
#include "game/chars/an.h"
#include "game/chars/char_contract.h"
#include "game/chars/rows/an.h"
#include "game/draw/packet.h"
#include "game/runtime/frame.h"

namespace {

constexpr int32_t kFarOff = 32000;       // the instant kill's runs start this far beyond a screen edge
constexpr int32_t kRunPast = 152000;     // ... and end this far beyond the other
constexpr uint8_t kDropWait = 5;         // the drop lands once its touch count passes this
constexpr int16_t kKillCondition = 0x1000;
constexpr int32_t kKillScreen0 = 0x140, kKillScreen1 = 0x240;
constexpr uint32_t kStand3Cancel = 0x0101;
constexpr uint8_t kHW1Mark = 0x1;
constexpr uint8_t kNoMoreJumps = 0x2;    // PlayerData::jumpflags bit the grabs clear
constexpr uint32_t kWinEffects = 15;
constexpr int32_t kWinFirstAct = 9;

constexpr int32_t kActKillRun = 0x63, kActKillDrop = 0x64, kActKillLand = 0x6E;

// The opponent each grab holds, by character id (the module's data).
constexpr std::array<uint32_t, 19> kGrabActs = {0,    0xBF, 0xA0, 0xA7, 0x9E, 0xA0, 0xA6, 0xBD, 0x99, 0x9B,
                                                0xB7, 0x8A, 0xAF, 0xA0, 0xA2, 0xA0, 0x8D, 0x92, 0x92};
constexpr auto kGrabActBytes = le_bytes(kGrabActs);

void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
void clear_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~bits);
}
void end_to(Core& c, uint32_t work, int32_t next) {
  if (next == ACT_STAND) EndtoStand(c, work);
  else EndtoAction(c, work, next);
}

// A busy act that plays its animation, then `next` at its end.
void plain(Core& c, uint32_t work, int32_t anime, int32_t next = ACT_STAND) {
  act_prelude(c, work, false);
  act_phase_ground(c, work, anime, next);
}
// The same under jump control (a phase in the air), the jump control first or after the end test.
void jumping(Core& c, uint32_t work, int32_t anime, int32_t next, bool control_first) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, anime);
  if (control_first) SetJumpControl(c, work);
  end_to(c, work, next);
  if (!control_first) SetJumpControl(c, work);
}
// A busy act that plays its animation and lands into `land`.
void landing(Core& c, uint32_t work, int32_t anime, int32_t land) {
  act_prelude(c, work, false);
  act_phase_drop(c, work, anime, land);
}
// An act that plants a follow-up check every field and clears the contact code when it starts.
void with_follow_ups(Core& c, uint32_t work, int32_t anime, uint32_t check) {
  act_prelude(c, work, false);
  c.st(player_data(c, work), PlayerData::ex_check, check);
  if (SetChangeFrameAnime(c, work, anime)) c.st(work, CharacterWork::stopkind, uint8_t(0));
  EndtoStand(c, work);
}
// A grab's jump: the hit callback every field, then the landing act.
void grab_jump(Core& c, uint32_t work, int32_t anime, uint32_t callback, int32_t land) {
  act_prelude(c, work, false);
  c.st(player_data(c, work), PlayerData::hitcallback, callback);
  act_phase_drop(c, work, anime, land);
}

// A grab's hit: AN into its hold, the opponent (unless something is pending) into the act its
// character takes held, both out of hit stop with their checks locked.
int32_t grab(Core& c, uint32_t work, int32_t hold) {
  SetActNo(c, work, hold);
  const work_addr foe = c.ld(player_data(c, work), PlayerData::enemy);
  const uint32_t act = c.ld(brc_sym_ANGrabActs, ANGrabActs::act.at(c.ld(foe, CharacterWork::idno)));
  SetActNoNext(c, foe, int32_t(act));
  for (const uint32_t w : {uint32_t(work), uint32_t(foe)}) {
    const player_data_addr pd = player_data(c, w);
    c.st(w, CharacterWork::hitstop, uint8_t(0));
    c.st(pd, PlayerData::inertia, 0);
    or_status(c, w, STATUS_LOCKED);
    c.st(pd, PlayerData::jumpflags, uint8_t(c.ld(pd, PlayerData::jumpflags) & ~kNoMoreJumps));
  }
  return 1;
}

// The instant kill's every field: the screen held on its side, AN's condition marked.
void kill_marks(Core& c, uint32_t work, bool screen) {
  if (screen) OrScreenFlag(c, c.ld(work, CharacterWork::side) == 0 ? kKillScreen0 : kKillScreen1);
  const player_data_addr pd = player_data(c, work);
  c.st(pd, PlayerData::stateflags, int16_t(c.ld(pd, PlayerData::stateflags) | kKillCondition));
}
int32_t screen_left(Core& c) { return c.ld(core_addr(c, brc_sym_ScreenRect), ScreenRect::left); }
int32_t screen_right(Core& c) {
  const uint32_t rect = core_addr(c, brc_sym_ScreenRect);
  return c.ld(rect, ScreenRect::left) + c.ld(rect, ScreenRect::width);
}

}  // namespace

// ---- Specials ------------------------------------------------------------------------------------

// On a field its animation marks, the move leaves AN's word marked for the next flutterer.
void ANAct_HW1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 91);
  const uint8_t mark = c.ld(work, CharacterWork::actflags);
  if (mark & kHW1Mark) {
    const player_data_addr pd = player_data(c, work);
    c.st(pd, PlayerData::chr_words.at(0), c.ld(pd, PlayerData::chr_words.at(0)) | AN_MARKED);
    c.st(work, CharacterWork::actflags, uint8_t(mark & ~kHW1Mark));
  }
  EndtoStand(c, work);
}
void ANAct_HW2(Core& c, uint32_t work) { plain(c, work, 90); }
void ANAct_HW5(Core& c, uint32_t work) { with_follow_ups(c, work, 92, core_fn_addr(c, ANHW5ExCommandCheck)); }
void ANAct_HW5b(Core& c, uint32_t work) { plain(c, work, 93); }
void ANAct_HW5c_0(Core& c, uint32_t work) { plain(c, work, 147, 0x30094); }
void ANAct_HW5c_1(Core& c, uint32_t work) { jumping(c, work, 148, 0x20095, false); }
void ANAct_HW5c_2(Core& c, uint32_t work) { jumping(c, work, 149, 0x30096, true); }
void ANAct_HW5c_3(Core& c, uint32_t work) { landing(c, work, 150, 0x200097); }
void ANAct_HW5c_4(Core& c, uint32_t work) { jumping(c, work, 151, ACT_STAND, true); }
void ANAct_HW5d_0(Core& c, uint32_t work) { plain(c, work, 152, 0x30099); }
void ANAct_HW5d_1(Core& c, uint32_t work) { jumping(c, work, 153, 0x2009A, false); }
void ANAct_HW5d_2(Core& c, uint32_t work) { jumping(c, work, 154, 0x3009B, true); }
void ANAct_HW5d_3(Core& c, uint32_t work) { landing(c, work, 155, 0x20009C); }
void ANAct_HW5d_4(Core& c, uint32_t work) { jumping(c, work, 156, ACT_STAND, true); }
void ANAct_HW5Xc_0(Core& c, uint32_t work) { plain(c, work, 180, 0x300B5); }
void ANAct_HW5Xc_1(Core& c, uint32_t work) { jumping(c, work, 181, 0x200B6, false); }
void ANAct_HW5Xc_2(Core& c, uint32_t work) { jumping(c, work, 182, 0x300B7, true); }
void ANAct_HW5Xc_3(Core& c, uint32_t work) { landing(c, work, 183, 0x2000B8); }
void ANAct_HW5Xc_4(Core& c, uint32_t work) { jumping(c, work, 184, ACT_STAND, true); }

void ANAct_HW3_Sub(Core& c, uint32_t work) { plain(c, work, 170, 0x21009D); }
void ANAct_HW3_Jump(Core& c, uint32_t work) {
  grab_jump(c, work, 157, core_fn_addr(c, AN_HW3_HitInterruptProc), 0x20009F);
}
void ANAct_HW3_Hold(Core& c, uint32_t work) { plain(c, work, 158, 0x2000A1); }
void ANAct_HW3_Vart(Core& c, uint32_t work) { landing(c, work, 161, 0x20009F); }
void ANAct_HW3_Land(Core& c, uint32_t work) { plain(c, work, 159); }
void ANAct_HW8Xc_Sub(Core& c, uint32_t work) { plain(c, work, 189, 0x2100BE); }
void ANAct_HW8Xc_Jump(Core& c, uint32_t work) {
  grab_jump(c, work, 190, core_fn_addr(c, AN_HW8Xc_HitInterruptProc), 0x2000C0);
}
void ANAct_HW8Xc_Hold(Core& c, uint32_t work) { plain(c, work, 191, 0x2000C1); }
void ANAct_HW8Xc_Vart(Core& c, uint32_t work) { landing(c, work, 193, 0x2000C0); }
void ANAct_HW8Xc_Land(Core& c, uint32_t work) { plain(c, work, 192); }

int32_t AN_HW3_HitInterruptProc(Core& c, uint32_t work) { return grab(c, work, AN_ACT_HW3_HOLD); }
int32_t AN_HW8Xc_HitInterruptProc(Core& c, uint32_t work) { return grab(c, work, AN_ACT_HW8XC_HOLD); }

void ANAct_HW4G(Core& c, uint32_t work) { plain(c, work, 94, 0x3005F); }
void ANAct_HW4S(Core& c, uint32_t work) { landing(c, work, 95, 0xA7); }
void ANAct_HW4Land(Core& c, uint32_t work) { plain(c, work, 167); }
void ANAct_HW6_0(Core& c, uint32_t work) { plain(c, work, 102, 0x30060); }
void ANAct_HW6G(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 96);
  SetJumpControl(c, work);
  SetLandBreakActno(c, work, 0x20008F);
}
void ANAct_HW6Land(Core& c, uint32_t work) { plain(c, work, 143); }
void ANAct_HW6Sky_Shot(Core& c, uint32_t work) {
  landing(c, work, 144, 0x200092);
  EndtoAction(c, work, 0x30091);
}
void ANAct_HW6Sky_Drop(Core& c, uint32_t work) { landing(c, work, 145, 0x200092); }
void ANAct_HW6Sky_Land(Core& c, uint32_t work) { jumping(c, work, 146, ACT_STAND, true); }
void ANAct_HW7(Core& c, uint32_t work) { plain(c, work, 172, 0x300AD); }
void ANAct_HW7_Jump(Core& c, uint32_t work) { landing(c, work, 173, 0x2000AE); }
void ANAct_HW7_Land(Core& c, uint32_t work) { plain(c, work, 174); }
void ANAct_HW8(Core& c, uint32_t work) { with_follow_ups(c, work, 175, core_fn_addr(c, ANHW5ExCommandCheck)); }
void ANAct_HW8X(Core& c, uint32_t work) { with_follow_ups(c, work, 185, core_fn_addr(c, ANHW8XExCommandCheck)); }
void ANAct_HW8Xa_0(Core& c, uint32_t work) { plain(c, work, 186, 0x300BB); }
void ANAct_HW8Xa_1(Core& c, uint32_t work) { landing(c, work, 187, 0xA7); }
void ANAct_HW8Xb_0(Core& c, uint32_t work) { plain(c, work, 188); }
void ANAct_SHW1(Core& c, uint32_t work) { plain(c, work, 89); }

void ANAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_guard_special(c, work, 126);
}
void ANAct_Throw(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_throw(c, work, 135);
}

// ---- The instant kill ----------------------------------------------------------------------------

void ANAct_OVERKILLMODE(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_overkill_mode(c, work, 98, 0);
}

void ANAct_ITIGEKI(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  kill_marks(c, work, true);
  act_itigeki_start(c, work, 101);
  EndtoAction(c, work, kActKillRun);
}

// AN runs across the whole screen from beyond the edge behind it, and on until it is far past the
// other: the run ends on distance, not on time.
void ANAct_ITIGEKI_Attack(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  kill_marks(c, work, true);
  const bool facing1 = c.ld(work, CharacterWork::direction) == 1;
  if (SetChangeFrameAnime(c, work, 99))
    c.st(work, CharacterWork::posx, facing1 ? screen_left(c) - kFarOff : screen_right(c) + kFarOff);
  const int32_t x = c.ld(work, CharacterWork::posx);
  if (facing1 ? x > screen_right(c) + kRunPast : x < screen_left(c) - kRunPast) SetActNoNext(c, work, kActKillDrop);
}

// AN turns and comes down beyond the edge it ran out of; it lands once its touches pass five, or at
// the end of the animation.
void ANAct_ITIGEKI_Drop(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  kill_marks(c, work, false);
  if (SetChangeFrameAnime(c, work, 100)) {
    const bool was1 = c.ld(work, CharacterWork::direction) == 1;
    c.st(work, CharacterWork::direction, uint8_t(was1 ? 0 : 1));
    c.st(work, CharacterWork::posx, was1 ? screen_right(c) + kFarOff : screen_left(c) - kFarOff);
  } else if (c.ld(player_data(c, work), PlayerData::touchtime) > kDropWait) {
    SetActNoNext(c, work, kActKillLand);
  }
  EndtoAction(c, work, kActKillLand);
}
void ANAct_ITIGEKI_Land(Core& c, uint32_t work) { plain(c, work, 110); }

// ---- Taunts, entries, wins, the loss -------------------------------------------------------------

void ANAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 80, taunt_kind::EXCITE); }
void ANAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 97, taunt_kind::EXCITE); }
void ANAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 81, taunt_kind::RESPECT); }

// The idle variation stands again on the animation's own end flag (0x40), not the usual end test.
void ANAct_Stand3(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, kStand3Cancel);
  clear_status(c, work, STATUS_CROUCH_TOO);
  SetChangeFrameAnime(c, work, 82);
  if (c.ld(work, CharacterWork::animestate) & ANIME_ENDS) SetActNoNext(c, work, ACT_STAND);
}

void ANAct_EntryA_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 87);
}
void ANAct_EntryA_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 88);
}
void ANAct_EntryB_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 85);
}
void ANAct_EntryB_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 86);
}

// On the field its animation marks, fifteen effects at the frame's point boxes 0..14, unmirrored,
// each in its own act with its index as act variable.
void ANAct_WinA(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetWinActFlag(c, work);
  SetChangeFrameAnime(c, work, 83);
  if (c.ld(work, CharacterWork::actflags) != 0) {
    for (uint32_t i = 0; i < kWinEffects; ++i) {
      const uint32_t point = Get_GCLExNo(c, work, int32_t(i));
      guest_frame param(c, EffectCreateParam::bytes, true);
      c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT | EFFECT_ACTWORK));
      c.st(param.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::posx) + 100 * c.ld(point, GclEntry::x));
      c.st(param.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::posy) + 100 * c.ld(point, GclEntry::y));
      c.st(param.addr(), EffectCreateParam::act, uint16_t(kWinFirstAct + int32_t(i)));
      c.st(param.addr(), EffectCreateParam::actwork, int16_t(i));
      EffectCreate(c, work, AN_KIND_BF, param.addr());
    }
    c.st(work, CharacterWork::actflags, uint8_t(0));
    or_status(c, work, STATUS_AIRBORNE);
  }
  EndtoDemo(c, work);
}
void ANAct_WinB(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_win(c, work, 84);
}
void ANAct_Lose(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_lose(c, work);
}

namespace {
// AN's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_AN, {"ANActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, ANAct_HW1, 0),          CORE_FN_AS(ActFn, ANAct_HW2, 0),
    CORE_FN_AS(ActFn, ANAct_HW5, 0),          CORE_FN_AS(ActFn, ANAct_HW5b, 0),
    CORE_FN_AS(ActFn, ANAct_HW5c_0, 0),       CORE_FN_AS(ActFn, ANAct_HW5c_1, 0),
    CORE_FN_AS(ActFn, ANAct_HW5c_2, 0),       CORE_FN_AS(ActFn, ANAct_HW5c_3, 0),
    CORE_FN_AS(ActFn, ANAct_HW5c_4, 0),       CORE_FN_AS(ActFn, ANAct_HW5d_0, 0),
    CORE_FN_AS(ActFn, ANAct_HW5d_1, 0),       CORE_FN_AS(ActFn, ANAct_HW5d_2, 0),
    CORE_FN_AS(ActFn, ANAct_HW5d_3, 0),       CORE_FN_AS(ActFn, ANAct_HW5d_4, 0),
    CORE_FN_AS(ActFn, ANAct_HW5Xc_0, 0),      CORE_FN_AS(ActFn, ANAct_HW5Xc_1, 0),
    CORE_FN_AS(ActFn, ANAct_HW5Xc_2, 0),      CORE_FN_AS(ActFn, ANAct_HW5Xc_3, 0),
    CORE_FN_AS(ActFn, ANAct_HW5Xc_4, 0),      CORE_FN_AS(ActFn, ANAct_HW3_Sub, 0),
    CORE_FN_AS(ActFn, ANAct_HW3_Jump, 0),     CORE_FN_AS(ActFn, ANAct_HW3_Hold, 0),
    CORE_FN_AS(ActFn, ANAct_HW3_Vart, 0),     CORE_FN_AS(ActFn, ANAct_HW3_Land, 0),
    CORE_FN_AS(ActFn, ANAct_HW8Xc_Sub, 0),    CORE_FN_AS(ActFn, ANAct_HW8Xc_Jump, 0),
    CORE_FN_AS(ActFn, ANAct_HW8Xc_Hold, 0),   CORE_FN_AS(ActFn, ANAct_HW8Xc_Vart, 0),
    CORE_FN_AS(ActFn, ANAct_HW8Xc_Land, 0),   CORE_FN_AS(CheckFn, AN_HW3_HitInterruptProc, 0),
    CORE_FN_AS(CheckFn, AN_HW8Xc_HitInterruptProc, 0), CORE_FN_AS(ActFn, ANAct_HW4G, 0),
    CORE_FN_AS(ActFn, ANAct_HW4S, 0),         CORE_FN_AS(ActFn, ANAct_HW4Land, 0),
    CORE_FN_AS(ActFn, ANAct_HW6_0, 0),        CORE_FN_AS(ActFn, ANAct_HW6G, 0),
    CORE_FN_AS(ActFn, ANAct_HW6Land, 0),      CORE_FN_AS(ActFn, ANAct_HW6Sky_Shot, 0),
    CORE_FN_AS(ActFn, ANAct_HW6Sky_Drop, 0),  CORE_FN_AS(ActFn, ANAct_HW6Sky_Land, 0),
    CORE_FN_AS(ActFn, ANAct_HW7, 0),          CORE_FN_AS(ActFn, ANAct_HW7_Jump, 0),
    CORE_FN_AS(ActFn, ANAct_HW7_Land, 0),     CORE_FN_AS(ActFn, ANAct_HW8, 0),
    CORE_FN_AS(ActFn, ANAct_HW8X, 0),         CORE_FN_AS(ActFn, ANAct_HW8Xa_0, 0),
    CORE_FN_AS(ActFn, ANAct_HW8Xa_1, 0),      CORE_FN_AS(ActFn, ANAct_HW8Xb_0, 0),
    CORE_FN_AS(ActFn, ANAct_SHW1, 0),         CORE_FN_AS(ActFn, ANAct_DA1, 0),
    CORE_FN_AS(ActFn, ANAct_Throw, 0),        CORE_FN_AS(ActFn, ANAct_OVERKILLMODE, 0),
    CORE_FN_AS(ActFn, ANAct_ITIGEKI, 0),      CORE_FN_AS(ActFn, ANAct_ITIGEKI_Attack, 0),
    CORE_FN_AS(ActFn, ANAct_ITIGEKI_Drop, 0), CORE_FN_AS(ActFn, ANAct_ITIGEKI_Land, 0),
    CORE_FN_AS(ActFn, ANAct_LongHair1, 0),    CORE_FN_AS(ActFn, ANAct_LongHair2, 0),
    CORE_FN_AS(ActFn, ANAct_LongHair3, 0),    CORE_FN_AS(ActFn, ANAct_Stand3, 0),
    CORE_FN_AS(ActFn, ANAct_EntryA_1, 0),     CORE_FN_AS(ActFn, ANAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, ANAct_EntryB_1, 0),     CORE_FN_AS(ActFn, ANAct_EntryB_2, 0),
    CORE_FN_AS(ActFn, ANAct_WinA, 0),         CORE_FN_AS(ActFn, ANAct_WinB, 0),
    CORE_FN_AS(ActFn, ANAct_Lose, 0),
};
// The entries of AN's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits. Each
// act plays the animation of its number; the loss's number is the table's alone.
constexpr core_act kActs[] = {
    {0x50, ANAct_LongHair1},   {0x51, ANAct_LongHair2},   {0x52, ANAct_Stand3},      {0x53, ANAct_WinA},
    {0x54, ANAct_WinB},        {0x55, ANAct_EntryB_1},    {0x56, ANAct_EntryB_2},    {0x57, ANAct_EntryA_1},
    {0x58, ANAct_EntryA_2},    {0x59, ANAct_SHW1},        {0x5A, ANAct_HW2},         {0x5B, ANAct_HW1},
    {0x5C, ANAct_HW5},         {0x5D, ANAct_HW5b},        {0x5E, ANAct_HW4G},        {0x5F, ANAct_HW4S},
    {0x60, ANAct_HW6G},        {0x61, ANAct_LongHair3},   {0x62, ANAct_OVERKILLMODE}, {0x63, ANAct_ITIGEKI_Attack},
    {0x64, ANAct_ITIGEKI_Drop}, {0x65, ANAct_ITIGEKI},    {0x66, ANAct_HW6_0},       {0x6E, ANAct_ITIGEKI_Land},
    {0x7E, ANAct_DA1},         {0x87, ANAct_Throw},       {0x8F, ANAct_HW6Land},     {0x90, ANAct_HW6Sky_Shot},
    {0x91, ANAct_HW6Sky_Drop}, {0x92, ANAct_HW6Sky_Land}, {0x93, ANAct_HW5c_0},      {0x94, ANAct_HW5c_1},
    {0x95, ANAct_HW5c_2},      {0x96, ANAct_HW5c_3},      {0x97, ANAct_HW5c_4},      {0x98, ANAct_HW5d_0},
    {0x99, ANAct_HW5d_1},      {0x9A, ANAct_HW5d_2},      {0x9B, ANAct_HW5d_3},      {0x9C, ANAct_HW5d_4},
    {0x9D, ANAct_HW3_Jump},    {0x9E, ANAct_HW3_Hold},    {0x9F, ANAct_HW3_Land},    {0xA1, ANAct_HW3_Vart},
    {0xA7, ANAct_HW4Land},     {0xAA, ANAct_HW3_Sub},     {0xAC, ANAct_HW7},         {0xAD, ANAct_HW7_Jump},
    {0xAE, ANAct_HW7_Land},    {0xAF, ANAct_HW8},         {0xB4, ANAct_HW5Xc_0},     {0xB5, ANAct_HW5Xc_1},
    {0xB6, ANAct_HW5Xc_2},     {0xB7, ANAct_HW5Xc_3},     {0xB8, ANAct_HW5Xc_4},     {0xB9, ANAct_HW8X},
    {0xBA, ANAct_HW8Xa_0},     {0xBB, ANAct_HW8Xa_1},     {0xBC, ANAct_HW8Xb_0},     {0xBD, ANAct_HW8Xc_Sub},
    {0xBE, ANAct_HW8Xc_Jump},  {0xBF, ANAct_HW8Xc_Hold},  {0xC0, ANAct_HW8Xc_Land},  {0xC1, ANAct_HW8Xc_Vart},
};
const core_act_table kActTables[] = {{"ANActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data(), {brc_sym_ANGrabActs, kGrabActBytes.data(), uint32_t(kGrabActBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_an_acts = kFunctions;
const std::span<const core_act_table> brc_acts_an_acts = kActTables;
const std::span<const core_data> brc_data_an_acts = kData;

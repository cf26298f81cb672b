// KY's acts, one function per act of its ActionTable, each showing the animation of its own act
// number. The rising specials meet in one drop and one landing; the rising acts carry the EX kind's
// follow-up, which turns the top of the rise into the added attack.
#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/common_attacks.h"
#include "game/battle/movement.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/ky.h"

namespace {

constexpr int32_t kRiseTop = -500;            // the rise ends once the y speed is this or more
constexpr int32_t kSkyseLand = 21;             // what the air projectiles ask to land in (the landing bit makes it 0x8E)
constexpr uint32_t kSdxStance = 0x100000;      // status: on while the SDX animation has not opened its window
constexpr int32_t kAddFromRise = ACT_SUPER | ACT_PLAYER_ATTACK | ACT_PHASE | KY_ACT_ADD;  // 0x20B00B0

void set_status(Core& c, uint32_t work, uint32_t bits, bool on) {
  const uint32_t s = c.ld(work, CharacterWork::status);
  c.st(work, CharacterWork::status, on ? s | bits : s & ~bits);
}
void crouching(Core& c, uint32_t work) { set_status(c, work, STATUS_CROUCH, true); }

// A busy act that shows its animation, then `next` (stand or an act value).
void busy_ground(Core& c, uint32_t work, int32_t anime, int32_t next, bool stand = true) {
  act_prelude(c, work, stand);
  act_phase_ground(c, work, anime, next);
}
// A busy act in the air that lands in `land`.
void busy_drop(Core& c, uint32_t work, int32_t anime, int32_t land, bool stand = false) {
  act_prelude(c, work, stand);
  act_phase_drop(c, work, anime, land);
}
// A landing in crouching posture, then crouch.
void crouching_land(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  crouching(c, work);
  act_phase_land(c, work, anime);
}

// The rising acts: the follow-up check stored every field; on the first field the follow-up mark is
// cleared and nothing is named; later, at the top of the rise, the added attack when an EX-kind KY
// entered the follow-up, else the drop.
void rise(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  c.st(player_data(c, work), PlayerData::ex_check, core_fn_addr(c, KYHW3ExCommandCheck));
  if (SetChangeFrameAnime(c, work, anime)) {
    c.st(work, CharacterWork::actwork, int16_t(0));
  } else {
    const bool add = c.ld(work, CharacterWork::actwork) != 0 && is_ex_kind(c, work);
    YSpeedtoAction(c, work, add ? kAddFromRise : ACT_PHASE | KY_ACT_DROP, kRiseTop);
  }
  SetJumpControl(c, work);
}

// The air projectiles: the landing bit, so whatever landing is asked becomes the stiff landing.
void skyse(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  const player_data_addr pd = player_data(c, work);
  c.st(pd, PlayerData::jumpflags, uint8_t(c.ld(pd, PlayerData::jumpflags) | JUMP_SPECIAL_LANDING));
  SetChangeFrameAnime(c, work, anime);
  SetLandBreakActno(c, work, kSkyseLand);
  EndtoDrop(c, work);
}

void win(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  act_win(c, work, anime);
}
void entry_pose(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, anime);
}
void entry_end(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  act_entry_end(c, work, anime);
}

}  // namespace

void KYAct_RightKick(Core& c, uint32_t work) { CmnAct_StdAtk_ToStand(c, work, 0x47); }
void KYAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 0x50, taunt_kind::EXCITE); }
void KYAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 0x51, taunt_kind::RESPECT); }
void KYAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 0xA2, taunt_kind::EXCITE); }
void KYAct_LongHair4(Core& c, uint32_t work) { act_long_hair(c, work, 0xA3, taunt_kind::RESPECT); }
void KYAct_WinA(Core& c, uint32_t work) { win(c, work, 0x52); }
void KYAct_WinB(Core& c, uint32_t work) { win(c, work, 0x53); }
void KYAct_WinC(Core& c, uint32_t work) { win(c, work, 0x54); }
void KYAct_HW2_SKYSE(Core& c, uint32_t work) { skyse(c, work, 0x55); }
void KYAct_HW2_SKYSE_HS(Core& c, uint32_t work) { skyse(c, work, 0x5E); }
void KYAct_EntryA_1(Core& c, uint32_t work) { entry_pose(c, work, 0x56); }
void KYAct_EntryB_1(Core& c, uint32_t work) { entry_pose(c, work, 0x58); }
void KYAct_EntryC_1(Core& c, uint32_t work) { entry_pose(c, work, 0x6A); }
void KYAct_EntryA_2(Core& c, uint32_t work) { entry_end(c, work, 0x57); }
void KYAct_EntryB_2(Core& c, uint32_t work) { entry_end(c, work, 0x59); }
void KYAct_EntryC_2(Core& c, uint32_t work) { entry_end(c, work, 0x6B); }
void KYAct_HW1_StunEdge(Core& c, uint32_t work) { busy_ground(c, work, 0x5A, ACT_STAND); }
void KYAct_HW4_SD_1(Core& c, uint32_t work) { busy_ground(c, work, 0x5B, ACT_KEEP_VALUE | 0x5C); }
void KYAct_HW4_SD_2(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  if (SetChangeFrameAnime(c, work, 0x5C)) c.st(work, CharacterWork::xspeed, 0);
  EndtoStand(c, work);
}
void KYAct_OVERKILLMODE(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_overkill_mode(c, work, 0x5D, 0);
}
void KYAct_ITIGEKI(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_itigeki(c, work, 0x60, 1, ACT_STAND);
}
void KYAct_HW7_GT(Core& c, uint32_t work) { busy_ground(c, work, 0x61, ACT_STAND); }
void KYAct_HW3_VS(Core& c, uint32_t work) { busy_ground(c, work, 0x62, ACT_PHASE | 0x63); }
void KYAct_HW3_VS_Jump(Core& c, uint32_t work) { rise(c, work, 0x63); }
void KYAct_HW3_VS_Drop(Core& c, uint32_t work) { busy_drop(c, work, KY_ACT_DROP, ACT_PHASE | 0x65); }
void KYAct_HW3_VS_Land(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_phase_land(c, work, 0x65);
}
void KYAct_SHW1_RL(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  SetAnten(c, work, 1);
  act_phase_ground(c, work, 0x66, ACT_STAND);
}
void KYAct_HW5_CS(Core& c, uint32_t work) { busy_ground(c, work, 0x67, 0x68); }
void KYAct_HW5_CS_Jump(Core& c, uint32_t work) { busy_drop(c, work, 0x68, 0x69); }
void KYAct_HW5_CS_Land(Core& c, uint32_t work) { crouching_land(c, work, 0x69); }
void KYAct_SHW2_LS(Core& c, uint32_t work) { busy_ground(c, work, 0x6C, ACT_KEEP_VALUE | 0x6D); }
void KYAct_SHW2_LSJump(Core& c, uint32_t work) { busy_drop(c, work, 0x6D, ACT_KEEP_VALUE | 0x6E, true); }
void KYAct_SHW2_LSLand(Core& c, uint32_t work) { busy_ground(c, work, 0x6E, ACT_STAND); }
void KYAct_HW1_StunEdgeLv2(Core& c, uint32_t work) { busy_ground(c, work, 0x6F, ACT_STAND); }
void KYAct_Throw(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_throw(c, work, 0x76, 0x77);
}
void KYAct_Throw2(Core& c, uint32_t work) { busy_drop(c, work, 0x77, 0x78); }
void KYAct_Throw3(Core& c, uint32_t work) { busy_ground(c, work, 0x78, ACT_STAND); }
void KYAct_HW3_HVS(Core& c, uint32_t work) { busy_ground(c, work, 0x87, ACT_PHASE | 0x88); }
void KYAct_HW3_HVS_Jump(Core& c, uint32_t work) { rise(c, work, 0x88); }
void KYAct_HW3_SVS(Core& c, uint32_t work) { busy_ground(c, work, 0x89, ACT_PHASE | 0x8A); }
void KYAct_HW3_SVS_Jump(Core& c, uint32_t work) { rise(c, work, 0x8A); }
void KYAct_StiffLand(Core& c, uint32_t work) { crouching_land(c, work, KY_ACT_STIFF_LAND); }
void KYAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_guard_special(c, work, 0x8F);
}
void KYAct_HW1_StunEdgeLv2Ex(Core& c, uint32_t work) { busy_ground(c, work, 0xA9, ACT_STAND); }
void KYAct_ThrowB(Core& c, uint32_t work) { busy_ground(c, work, 0xAE, ACT_STAND); }
void KYAct_ThrowB_Miss(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_throw(c, work, 0xAF, ACT_STAND);
}
void KYAct_HW3_Add(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, KY_ACT_ADD)) c.st(work, CharacterWork::actwork, int16_t(0));
  SetJumpControl(c, work);
  EndtoAction(c, work, ACT_PHASE | KY_ACT_DROP);
}
void KYAct_HW5_CSX(Core& c, uint32_t work) { busy_ground(c, work, 0xB1, 0xB2); }
void KYAct_HW5_CSX_Jump(Core& c, uint32_t work) { busy_drop(c, work, 0xB2, 0xB3); }
void KYAct_HW5_CSX_Land(Core& c, uint32_t work) { crouching_land(c, work, 0xB3); }
// The stance bit follows `actflags` once the animation has started: starting it clears the byte,
// while the act change leaves what the act before set, so the first field reads a clear byte.
void KYAct_HW4_SDX_S(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  SetChangeFrameAnime(c, work, 0xB4);
  set_status(c, work, kSdxStance, c.ld(work, CharacterWork::actflags) == 0);
  EndtoAction(c, work, ACT_KEEP_VALUE | 0xB5);
}
void KYAct_HW4_SDX_S_Hit(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  if (SetChangeFrameAnime(c, work, 0xB5)) {
    c.st(work, CharacterWork::actwork, int16_t(0));
    const work_addr enemy = enemy_player(c, work);
    const bool ahead = c.ld(enemy, CharacterWork::posx) >= c.ld(work, CharacterWork::posx);
    c.st(work, CharacterWork::direction, uint8_t(ahead ? 1 : 0));
  }
  EndtoAction(c, work, ACT_PHASE | 0xB6);
}
void KYAct_HW4_SDX_S_Jump(Core& c, uint32_t work) { rise(c, work, 0xB6); }
void KYAct_Lose(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_lose(c, work);
}

namespace {
// KY's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_KY, {"KYActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, KYAct_RightKick, 0),         CORE_FN_AS(ActFn, KYAct_LongHair1, 0),
    CORE_FN_AS(ActFn, KYAct_LongHair2, 0),         CORE_FN_AS(ActFn, KYAct_LongHair3, 0),
    CORE_FN_AS(ActFn, KYAct_LongHair4, 0),         CORE_FN_AS(ActFn, KYAct_WinA, 0),
    CORE_FN_AS(ActFn, KYAct_WinB, 0),              CORE_FN_AS(ActFn, KYAct_WinC, 0),
    CORE_FN_AS(ActFn, KYAct_HW2_SKYSE, 0),         CORE_FN_AS(ActFn, KYAct_HW2_SKYSE_HS, 0),
    CORE_FN_AS(ActFn, KYAct_EntryA_1, 0),          CORE_FN_AS(ActFn, KYAct_EntryB_1, 0),
    CORE_FN_AS(ActFn, KYAct_EntryC_1, 0),          CORE_FN_AS(ActFn, KYAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, KYAct_EntryB_2, 0),          CORE_FN_AS(ActFn, KYAct_EntryC_2, 0),
    CORE_FN_AS(ActFn, KYAct_HW1_StunEdge, 0),      CORE_FN_AS(ActFn, KYAct_HW4_SD_1, 0),
    CORE_FN_AS(ActFn, KYAct_HW4_SD_2, 0),          CORE_FN_AS(ActFn, KYAct_OVERKILLMODE, 0),
    CORE_FN_AS(ActFn, KYAct_ITIGEKI, 0),           CORE_FN_AS(ActFn, KYAct_HW7_GT, 0),
    CORE_FN_AS(ActFn, KYAct_HW3_VS, 0),            CORE_FN_AS(ActFn, KYAct_HW3_VS_Jump, 0),
    CORE_FN_AS(ActFn, KYAct_HW3_VS_Drop, 0),       CORE_FN_AS(ActFn, KYAct_HW3_VS_Land, 0),
    CORE_FN_AS(ActFn, KYAct_SHW1_RL, 0),           CORE_FN_AS(ActFn, KYAct_HW5_CS, 0),
    CORE_FN_AS(ActFn, KYAct_HW5_CS_Jump, 0),       CORE_FN_AS(ActFn, KYAct_HW5_CS_Land, 0),
    CORE_FN_AS(ActFn, KYAct_SHW2_LS, 0),           CORE_FN_AS(ActFn, KYAct_SHW2_LSJump, 0),
    CORE_FN_AS(ActFn, KYAct_SHW2_LSLand, 0),       CORE_FN_AS(ActFn, KYAct_HW1_StunEdgeLv2, 0),
    CORE_FN_AS(ActFn, KYAct_Throw, 0),             CORE_FN_AS(ActFn, KYAct_Throw2, 0),
    CORE_FN_AS(ActFn, KYAct_Throw3, 0),            CORE_FN_AS(ActFn, KYAct_HW3_HVS, 0),
    CORE_FN_AS(ActFn, KYAct_HW3_HVS_Jump, 0),      CORE_FN_AS(ActFn, KYAct_HW3_SVS, 0),
    CORE_FN_AS(ActFn, KYAct_HW3_SVS_Jump, 0),      CORE_FN_AS(ActFn, KYAct_StiffLand, 0),
    CORE_FN_AS(ActFn, KYAct_DA1, 0),               CORE_FN_AS(ActFn, KYAct_HW1_StunEdgeLv2Ex, 0),
    CORE_FN_AS(ActFn, KYAct_ThrowB, 0),            CORE_FN_AS(ActFn, KYAct_ThrowB_Miss, 0),
    CORE_FN_AS(ActFn, KYAct_HW3_Add, 0),           CORE_FN_AS(ActFn, KYAct_HW5_CSX, 0),
    CORE_FN_AS(ActFn, KYAct_HW5_CSX_Jump, 0),      CORE_FN_AS(ActFn, KYAct_HW5_CSX_Land, 0),
    CORE_FN_AS(ActFn, KYAct_HW4_SDX_S, 0),         CORE_FN_AS(ActFn, KYAct_HW4_SDX_S_Hit, 0),
    CORE_FN_AS(ActFn, KYAct_HW4_SDX_S_Jump, 0),    CORE_FN_AS(ActFn, KYAct_Lose, 0),
};
// The entries of KY's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits.
constexpr core_act kActs[] = {
    {0x55, KYAct_HW2_SKYSE}, {0x5E, KYAct_HW2_SKYSE_HS}, {0x63, KYAct_HW3_VS_Jump}, {0x64, KYAct_HW3_VS_Drop},
    {0x65, KYAct_HW3_VS_Land}, {0x88, KYAct_HW3_HVS_Jump}, {0x8A, KYAct_HW3_SVS_Jump},
    {0x8E, KYAct_StiffLand}, {0x8F, KYAct_DA1}, {0xB0, KYAct_HW3_Add}, {0xB4, KYAct_HW4_SDX_S},
    {0xB5, KYAct_HW4_SDX_S_Hit}, {0xB6, KYAct_HW4_SDX_S_Jump},
};
const core_act_table kActTables[] = {{"KYActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data()};
}  // namespace
const std::span<const core_fn_def> brc_fns_ky_acts = kFunctions;
const std::span<const core_act_table> brc_acts_ky_acts = kActTables;
const std::span<const core_data> brc_data_ky_acts = kData;

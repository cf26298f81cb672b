// The battle tests' kit: the battle's rows at their KR addresses (bound where this release leaves
// them to the symbol table), pools laid out at fixed places without the heap, and the expected bytes
// of a record built field by field.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/battle/pools.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/commands.h"
#include "game/battle/rows/gcl.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/player.h"
#include "game/battle/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/play_param.h"
#include "game/menus/rows/info.h"
#include "game/modes/rows/info.h"
#include "game/modes/rows/replay.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "testing/core_kit.h"

namespace battle_kit {

template <class Fixture>
void place_rows(Fixture& t) {
  draw_kit::place_textures(t);
  t.place(brc_sym_HeapState, 0x5CD768);
  t.place(brc_sym_PlayerWork_ptr, 0x5CC918);
  t.place(brc_sym_ObjectWork_ptr, 0x5CC91C);
  t.place(brc_sym_EffectWork_ptr, 0x5CC920);
  t.place(brc_sym_CockpitWork_ptr, 0x5CC924);
  t.place(brc_sym_BgWork_ptr, 0x5CC928);
  t.place(brc_sym_HitParamWork_ptr, 0x5CC92C);
  t.place(brc_sym_DamageParamWork_ptr, 0x5CC930);
  t.place(brc_sym_SearchProc, 0x5CC948);
  t.place(brc_sym_SlotCounter, 0x5CDC9C);
  t.place(brc_sym_SparkTrail, 0x570C80);
  t.place(brc_sym_BattleTimeStopFlag, 0x5CDDC8);
  t.place(brc_sym_ScreenWork_ptr, 0x5CC7F0);
  t.place(brc_sym_ScreenRect, 0x5E0040);
  t.place(brc_sym_cell_top, 0x55B5E0);
  t.place(brc_sym_gcl_top, 0x55B820);
  t.place(brc_sym_pal_top, 0x55BA60);
  t.place(brc_sym_inst_top, 0x55BCA0);
  t.place(brc_sym_cell_base, 0x55BEE0);
  t.place(brc_sym_kind_palno, 0x55C000);
  t.place(brc_sym_PlayParam, 0x5CCCF0);
  t.place(brc_sym_PlayerCharacterId, 0x5CC9A0);
  t.place(brc_sym_FullHealth, 0x5CC9AC);
  t.place(brc_sym_sv_info, 0x5CC954);
  t.place(brc_sym_gl_info, 0x5CC958);
  t.place(brc_sym_tr_info, 0x5CC950);
  t.place(brc_sym_RandomSeed, 0x5CC5C8);
  // Act control, movement and the faint.
  t.place(brc_sym_StageNumber, 0x5CC970);
  t.place(brc_sym_ReplayRecord, 0x55E288);
  t.place(brc_sym_EnterActTb, 0x565880);
  t.place(brc_sym_EnterChoiceTb, 0x5659B0);
  t.place(brc_sym_CpuState, 0x56F890);
  t.place(brc_sym_ExCollisionWork, 0x55B018);
  // The sides' keys, their histories and the command tables.
  t.place(brc_sym_KeyState, 0x565FE8);
  t.place(brc_sym_KeyHoldCounter, 0x5E0790);
  t.place(brc_sym_RendaHistory, 0x5E07A0);
  t.place(brc_sym_RendaSlot, 0x5CDE10);
  t.place(brc_sym_DirectionHistory, 0x5E0710);
  t.place(brc_sym_DirectionIndex, 0x5CDE08);
  t.place(brc_sym_CmdTb_Hadou, 0x565D38);
  t.place(brc_sym_CmdTb_Hadoux2, 0x565D48);
  t.place(brc_sym_CmdTb_Syoryu, 0x565D60);
  t.place(brc_sym_CmdTb_Tatsumaki, 0x565D70);
  t.place(brc_sym_CmdTb_Tatsumakix2, 0x565D80);
  t.place(brc_sym_CmdTb_GyakuSyoryu, 0x565D98);
  t.place(brc_sym_CmdTb_Yoga, 0x565DA8);
  t.place(brc_sym_CmdTb_GyakuYoga, 0x565DC0);
  t.place(brc_sym_CmdTb_Yogax2, 0x565DD8);
  t.place(brc_sym_CmdTb_GyakuYogax2, 0x565DF8);
  t.place(brc_sym_CmdTb_FireWheel, 0x565E18);
  t.place(brc_sym_CmdTb_GyakuHaouSyoko, 0x565E58);
  t.place(brc_sym_CmdTb_Geiza, 0x565E78);
  t.place(brc_sym_CmdTb_Kaen, 0x565E90);
  t.place(brc_sym_CmdTb_GRAY, 0x565EA8);
  t.place(brc_sym_CmdTb_Hard1, 0x565EC8);
  t.place(brc_sym_CmdTb_KRK, 0x565F08);
  t.place(brc_sym_CmdTb_SitaSita, 0x565F20);
  t.place(brc_sym_CmdTb_Sita, 0x565F30);
  t.place(brc_sym_CmdTb_LeftTAMERight, 0x565F40);
  t.place(brc_sym_CmdTb_DownTAMEUp, 0x565F50);
  t.place(brc_sym_CmdTb_LeftRight, 0x565F60);
  t.place(brc_sym_CmdTb_LeftTAMERight45, 0x565F70);
  t.place(brc_sym_CmdTb_DownTAMEUp45, 0x565F80);
  t.place(brc_sym_CmdTb_LeftTAMERight60, 0x565F90);
  t.place(brc_sym_CmdTb_DownTAMEUp60, 0x565FA0);
  t.place(brc_sym_CmdTb_GCancel, 0x565FB0);
  t.place(brc_sym_CmdTb_HighJump, 0x565FC0);
  t.place(brc_sym_CmdTb_StdRight, 0x565FD0);
  t.place(brc_sym_CmdTb_StdLeft, 0x565FD8);
  t.place(brc_sym_CmdTb_SitRight, 0x565FE0);
}

// Pools at fixed places, as AllCharacterWorkInitial would leave their pointers.
inline constexpr uint32_t kPlayers = 0x800000;
inline constexpr uint32_t kObjects = 0x801000;
inline constexpr uint32_t kEffects = 0x810000;
inline constexpr uint32_t kCockpit = 0x820000;
inline constexpr uint32_t kBg = 0x830000;

inline void place_pools(Core& c) {
  c.st_u32(core_addr(c, brc_sym_PlayerWork_ptr), kPlayers);
  c.st_u32(core_addr(c, brc_sym_ObjectWork_ptr), kObjects);
  c.st_u32(core_addr(c, brc_sym_EffectWork_ptr), kEffects);
  c.st_u32(core_addr(c, brc_sym_CockpitWork_ptr), kCockpit);
  c.st_u32(core_addr(c, brc_sym_BgWork_ptr), kBg);
}

constexpr uint32_t work(uint32_t pool, uint32_t i) { return pool_work(pool, i); }

// A record of a pool as the searches see it: its kind, act, side and status.
inline void put_kind(Core& c, uint32_t at, uint16_t idno, uint16_t actno, uint8_t side, uint32_t status) {
  c.st(at, CharacterWork::idno, idno);
  c.st(at, CharacterWork::actno, actno);
  c.st(at, CharacterWork::side, side);
  c.st(at, CharacterWork::status, status);
}

// Expected bytes of a record: start from a fill and put fields into it.
struct image {
  std::vector<uint8_t> b;
  image(uint32_t size, uint8_t fill) : b(size, fill) {}
  template <class T, bool V, class O>
  image& put(field<T, V, O> f, T v) {
    std::memcpy(b.data() + f.off, &v, sizeof v);
    return *this;
  }
};

inline std::vector<uint8_t> bytes(const Core& c, uint32_t at, uint32_t n) {
  std::vector<uint8_t> out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = c.ld_u8(at + i);
  return out;
}

// The offsets where two byte runs differ, for a readable failure.
inline std::vector<uint32_t> differ(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < got.size() && i < want.size(); ++i)
    if (got[i] != want[i]) out.push_back(i);
  return out;
}

}  // namespace battle_kit

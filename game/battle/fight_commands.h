// The sprite commands of the round flow's timelines: a timeline is an array of FightControlEntry
// records ending at one whose n is -1; for each step counter the runner (FightControl_Execute,
// round.h) calls every entry's command whose window holds the counter, with the entry and the
// display's SpriteArg array. Each command moves, scales, recolours or re-crops one record, plays a
// sound or steps a bob.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

struct FightControlEntry : brc_record<FightControlEntry> {
  static constexpr field<int32_t> n{0};        // the sprite record's number (records + 80 n); -1 ends the table
  static constexpr field<uint32_t> func{4};    // code address of a FightCmdFn, 0 for none
  static constexpr field<ee_f32> a{8};         // a float operand
  static constexpr view<uint32_t> a_word{8};   // the same word copied unchanged by the set commands
  static constexpr field<int32_t> b{12};       // an integer operand: a target, a colour, flags
  static constexpr field<uint32_t> rect{16};   // address of a CmdRect
  static constexpr field<uint16_t> first{20};  // the first step the command runs at
  static constexpr field<uint16_t> end{22};    // the step it no longer runs at
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(FightControlEntry, n, func, a, a_word, b, rect, first, end);

// A rectangle of texels, the commands' crop.
struct CmdRect : brc_record<CmdRect> {
  static constexpr field<int32_t> u{0};
  static constexpr field<int32_t> v{4};
  static constexpr field<int32_t> w{8};
  static constexpr field<int32_t> h{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(CmdRect, u, v, w, h);

// A bobbing record's state, one per sprite record number in the block whose address is the word at
// MyDesBlock: it moves half a pixel a field, turning at the end of each period.
struct MyDesState : brc_record<MyDesState> {
  static constexpr field<int32_t> period{0};   // 0..31 fields
  static constexpr field<int32_t> counter{4};
  static constexpr field<int32_t> phase{8};    // 0..3: up in 1 and 2, down in 0 and 3
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(MyDesState, period, counter, phase);
inline constexpr uint32_t MYDES_RECORDS = 12;  // the block holds 144 bytes

using FightCmdFn = void(uint32_t entry, uint32_t records);

void Cmd_AddX(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddY(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetX(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetY(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetZ(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetXY(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddTrnsl(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetTrnsl(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetZM(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetZMX(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetZMY(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddZM(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddZMX(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddZX(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddZMY(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddZY(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetU1(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetV1(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddU1(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddV1(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetU0(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetV0(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddU0(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddV0(Core& c, uint32_t entry, uint32_t records);
void Cmd_MoveU0(Core& c, uint32_t entry, uint32_t records);
void Cmd_MoveV0(Core& c, uint32_t entry, uint32_t records);
void Cmd_MoveU1(Core& c, uint32_t entry, uint32_t records);
void Cmd_MoveV1(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetUVZ(Core& c, uint32_t entry, uint32_t records);
void Cmd_MoveDes(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetB(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetO(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddB(Core& c, uint32_t entry, uint32_t records);
void Cmd_AddO(Core& c, uint32_t entry, uint32_t records);
void Cmd_SetAttr(Core& c, uint32_t entry, uint32_t records);
void Cmd_MyDesInit(Core& c, uint32_t entry, uint32_t records);
void Cmd_MyDesExe(Core& c, uint32_t entry, uint32_t records);
void Cmd_ReqSe(Core& c, uint32_t entry, uint32_t records);
void Cmd_ReqSeNum(Core& c, uint32_t entry, uint32_t records);
void Cmd_ReqName(Core& c, uint32_t entry, uint32_t records);
void Cmd_DebugNo(Core& c, uint32_t entry, uint32_t records);
void Cmd_Trap(Core& c, uint32_t entry, uint32_t records);

extern const std::span<const core_fn_def> brc_fns_fight_commands;
extern const std::span<const core_data> brc_data_fight_commands;

// The computer opponent: its per-side record (at brc_sym_CpuState, 44 bytes a side), the per-field
// facts it decides from (at brc_sym_CpuInfo, 24 bytes a side), the think tables of the boot
// executable, and the guard and evasion tables its actions read.
#pragma once

#include <span>
#include <string_view>

#include "game/runtime/functions.h"
#include "game/runtime/record.h"
#include "game/system/module_text.h"

struct CpuState : brc_record<CpuState> {
  static constexpr field<uint32_t> action{0};  // code address of a CpuActionFn, 0 none
  static constexpr field<int32_t> move{4};     // CPU_MOVE_*: what the side's movement does this field
  static constexpr field<uint32_t> status{8};  // CPU_* bits
  static constexpr field<uint32_t> request{12};  // CPU_REQ_* bits
  static constexpr field<uint16_t> clock{16};    // cleared with the counter
  static constexpr field<uint8_t> counter{18};   // fields the action has run
  static constexpr field<uint8_t> limit{19};     // the action's time limit in fields
  // +16..+19 as one word: what an ended action leaves (clock and counter 0, limit 255).
  static constexpr view<uint32_t> timing{16};
  // The command word of the chosen think entry; its low byte is the command number the motion and
  // mash tests answer from, attack actions read its key bits, and the table change reads it as a
  // think table's address.
  static constexpr field<int32_t> command{20};
  static constexpr view<uint8_t> command_number{20};
  // Adjusters A0..A5, drifting each field and jumping at hits and guards; meant to stay in 0..10000.
  static constexpr field_array<int16_t, 6> adjust{24};
  static constexpr field<uint32_t> think{36};  // the current think entry's address, 0 none
  static constexpr field<uint8_t> air{40};     // 1 while the table in use is the character's air table
  static constexpr field<uint8_t> cpulvl{41};  // level 0..32
  static constexpr uint32_t bytes = 44;
};
BRC_RECORD(CpuState, action, move, status, request, clock, counter, limit, timing, command, command_number, adjust,
           think, air, cpulvl);

// The CpuState row: side 0's, then side 1's.
struct CpuStates : brc_record<CpuStates> {
  static constexpr field_array<CpuState, 2> side{0};
  static constexpr uint32_t bytes = 88;
};
BRC_RECORD(CpuStates, side);

// The facts of the field for one side, refilled at the start of each fighting field; the
// brc_sym_CpuInfo_ptr word holds the record of the side being processed.
struct CpuInfo : brc_record<CpuInfo> {
  static constexpr field<int32_t> random{0};     // the side's Random draw this field
  static constexpr field<int32_t> dist{4};       // GetPlayerDist
  static constexpr field<int32_t> dist_off{8};   // GetPlayerDistOff / 100
  static constexpr field<int32_t> disty{12};     // GetPlayerDisty
  static constexpr field<int32_t> disty_off{16};  // GetPlayerDistyOff / 100
  static constexpr field<uint32_t> enemy{20};    // the opponent's player work
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(CpuInfo, random, dist, dist_off, disty, disty_off, enemy);

// The CpuInfo row: side 0's facts, then side 1's.
struct CpuInfos : brc_record<CpuInfos> {
  static constexpr field_array<CpuInfo, 2> side{0};
  static constexpr uint32_t bytes = 48;
};
BRC_RECORD(CpuInfos, side);

// One entry of a think table (at most 64 a table, ended by weight 0). A table whose first weight is
// -1 is a script: one entry a decision, in order.
struct CpuThinkEntry : brc_record<CpuThinkEntry> {
  static constexpr field<int16_t> weight{0};
  static constexpr view<int8_t> weight_high{1};  // negative: never a candidate
  static constexpr field<uint16_t> flags{2};     // CPU_WEIGHT_* bits, a selector in bits 4..7
  static constexpr field<int16_t> min_x{4};      // compared with CpuInfo::dist_off
  static constexpr field<int16_t> max_y{6};      // compared with CpuInfo::disty_off
  static constexpr field<int16_t> max_x{8};      // 0: no x condition
  static constexpr field<int16_t> min_y{10};     // 0: no y condition
  static constexpr field<uint32_t> action{12};
  static constexpr field<uint16_t> request{16};  // loaded into CpuState::request
  static constexpr field<uint8_t> options{18};   // bit 0: a random time limit (10..25) instead of 3
  static constexpr field<uint8_t> spare{19};
  static constexpr field<int32_t> command{20};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(CpuThinkEntry, weight, weight_high, flags, min_x, max_y, max_x, min_y, action, request, options, spare,
           command);

// One candidate of a decision: its weight and its entry, 64 of them in a zeroed frame.
struct CpuCandidate : brc_record<CpuCandidate> {
  static constexpr field<int16_t> weight{0};
  static constexpr field<uint32_t> entry{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(CpuCandidate, weight, entry);
inline constexpr uint32_t CPU_THINK_ENTRIES = 64;
inline constexpr uint32_t CPU_CANDIDATE_FRAME = CPU_THINK_ENTRIES * CpuCandidate::bytes;  // 512

// The guard table (16 rows by level / 2): the base chance of guarding and the divisor of A0's part.
struct CpuGuardRow : brc_record<CpuGuardRow> {
  static constexpr field<uint8_t> base{0};
  static constexpr field<uint8_t> divisor{1};
  static constexpr uint32_t bytes = 2;
};
BRC_RECORD(CpuGuardRow, base, divisor);
inline constexpr uint32_t CPU_GUARD_ROWS = 16;

// The evasion table: objects of an opponent's character worth jumping over, until a character id 0.
struct CpuEvasionRow : brc_record<CpuEvasionRow> {
  static constexpr field<int16_t> chr{0};     // the opponent's character id
  static constexpr field<int16_t> idno{2};    // the object's idno
  static constexpr field<int16_t> actno{4};   // the object's act
  static constexpr field<int16_t> low{6};     // x distance bounds in 1/100, both exclusive
  static constexpr field<int16_t> high{8};
  static constexpr field<int16_t> answer{10};  // non-zero
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(CpuEvasionRow, chr, idno, actno, low, high, answer);

// The think directories: a table address per character id, ground and air.
inline constexpr uint32_t CPU_DIRECTORY_ENTRIES = 19;

// An action of a think entry, called once a field with (work, CpuState address) while current. Its
// answer: CPU_RUNNING, CPU_FINISHED, CPU_QUIET, CPU_UNTIMED; any other keeps running uncounted.
using CpuActionFn = int32_t(uint32_t work, uint32_t state);
inline constexpr int32_t CPU_RUNNING = 0;
inline constexpr int32_t CPU_FINISHED = 1;  // think again, with the guard and evasion requests
inline constexpr int32_t CPU_QUIET = 2;
inline constexpr int32_t CPU_UNTIMED = 3;

// CpuState::status bits.
inline constexpr uint32_t CPU_RUSH = 0x1;            // the own attackflags has 0x1000
inline constexpr uint32_t CPU_ATTACK_TAKEN = 0x4;    // an attack act was entered (SetCPUStatus)
inline constexpr uint32_t CPU_KEYS_GIVEN = 0x8;      // the attack's keys were given
inline constexpr uint32_t CPU_TENSION_HALF = 0x10;   // tension at least 5000
inline constexpr uint32_t CPU_ENEMY_DAMAGED = 0x20;  // the opponent is in a damage state
inline constexpr uint32_t CPU_FORCE_STOP = 0x40;     // the own attackflags has 0x80000
inline constexpr uint32_t CPU_RISING = 0x80;         // above the floor and rising
inline constexpr uint32_t CPU_FALLING = 0x100;       // above the floor and not rising
inline constexpr uint32_t CPU_TENSION_FULL = 0x200;  // tension at least 10000
inline constexpr uint32_t CPU_GUARD_HELD = 0x400;    // guard progress, kept by the guard actions
inline constexpr uint32_t CPU_GUARD_DONE = 0x800;
inline constexpr uint32_t CPU_ACTION_BITS = CPU_ATTACK_TAKEN | CPU_KEYS_GIVEN;
inline constexpr uint32_t CPU_GUARD_BITS = CPU_GUARD_HELD | CPU_GUARD_DONE;

// CpuState::request bits.
inline constexpr uint32_t CPU_REQ_GUARD = 0x1;  // run CPUGuardCheck this field
inline constexpr uint32_t CPU_REQ_DROP_LOCKED = 0x4;
inline constexpr uint32_t CPU_REQ_DROP_RUSH = 0x8;
inline constexpr uint32_t CPU_REQ_DROP_STOP = 0x10;
inline constexpr uint32_t CPU_REQ_DROP_KEYS = 0x20;
inline constexpr uint32_t CPU_REQ_EVADE = 0x40;  // look for an object to jump over
inline constexpr uint32_t CPU_REQ_GUARDING = 0x80;
inline constexpr uint32_t CPU_REQ_DROPS = CPU_REQ_DROP_RUSH | CPU_REQ_DROP_STOP | CPU_REQ_DROP_KEYS;

// CpuThinkEntry::flags bits.
inline constexpr uint16_t CPU_WEIGHT_RISING = 0x100;
inline constexpr uint16_t CPU_WEIGHT_FALLING = 0x200;
inline constexpr uint16_t CPU_WEIGHT_TENSION_HALF = 0x400;
inline constexpr uint16_t CPU_WEIGHT_AGGRESSION = 0x800;  // scaled by A4
inline constexpr uint16_t CPU_WEIGHT_TENSION_FULL = 0x1000;
inline constexpr uint16_t CPU_WEIGHT_A5 = 0x2000;

inline constexpr int32_t CPU_MOVE_NEUTRAL = 1;
inline constexpr int32_t CPU_MOVE_FORWARD = 2;
inline constexpr int32_t CPU_MOVE_BACK = 3;
inline constexpr int32_t CPU_MOVE_DASH = 4;
inline constexpr int32_t CPU_MOVE_BACK_STEP = 5;
inline constexpr int32_t CPU_MOVE_ATTACK = 6;
inline constexpr int32_t CPU_MOVE_JUMP_FORWARD = 7;
inline constexpr int32_t CPU_MOVE_JUMP_BACK = 8;
inline constexpr int32_t CPU_MOVE_JUMP_UP = 9;
inline constexpr uint8_t CPU_COMMAND_MASH = 22;  // the mash tests all answer 5

inline constexpr uint8_t CPU_REQUESTED = 1;  // PlayerData::cpu: initialise at the next step
inline constexpr uint8_t CPU_RUNNING_SIDE = 2;

// The module's texts (at brc_sym_CpuTexts): the table change's and attack's lines for the shared
// text buffer, the level's for the empty debug print.
inline constexpr std::string_view kCpuTexts[] = {"TableChange %8x\n", "SetCPULevel %d\n", "At%8x\n"};
inline constexpr text_pool<std::size(kCpuTexts)> kCpuTextPool(kCpuTexts);
inline constexpr uint32_t CPU_TEXT_TABLE_CHANGE = 0;
inline constexpr uint32_t CPU_TEXT_LEVEL = 1;
inline constexpr uint32_t CPU_TEXT_ATTACK = 2;

// The field step and its parts.
int32_t CPUExecute(Core& c, uint32_t work);
int32_t CPUMain(Core& c, uint32_t work);
void CPUInit(Core& c, uint32_t work);
void SetCPULevel(Core& c, uint32_t work, uint32_t state);
void CPUTHINKTBExecute(Core& c, uint32_t state, uint32_t table);
int16_t GetCPUprobability(Core& c, uint32_t state, uint32_t entry);
void SetDefaultThinkTb(Core& c, uint32_t work, uint32_t state);
int32_t CPUTableChange(Core& c, uint32_t work, uint32_t state);
void SetCPUFunc(Core& c, uint32_t state, uint32_t action, int32_t limit, int32_t command);
int32_t GetCPUFlag(Core& c, uint32_t work);  // the move command of a computer side, else 0
int32_t GetCPUKey(Core& c, uint32_t work, int32_t number);
void CPUEM_Damage(Core& c, uint32_t work);
void CPUEM_Guard(Core& c, uint32_t work);
void CPUEM_Hit(Core& c, uint32_t work);
void CPUEM_Attack(Core& c, uint32_t work);

// The actions, the guard decision, the key encoder and the evasion search.
void SetCPUStatus(Core& c, uint32_t work, uint32_t bits);
int32_t CPUNeutral(Core& c, uint32_t work, uint32_t state);
int32_t CPUForward(Core& c, uint32_t work, uint32_t state);
int32_t CPUBack(Core& c, uint32_t work, uint32_t state);
int32_t CPUFDash(Core& c, uint32_t work, uint32_t state);
int32_t CPUBDash(Core& c, uint32_t work, uint32_t state);
int32_t CPUFJump(Core& c, uint32_t work, uint32_t state);
int32_t CPUBJump(Core& c, uint32_t work, uint32_t state);
int32_t CPUVJump(Core& c, uint32_t work, uint32_t state);
int32_t CPURandAttack(Core& c, uint32_t work, uint32_t state);
int32_t CPUSkyRandAttack(Core& c, uint32_t work, uint32_t state);
int32_t CPUAttack(Core& c, uint32_t work, uint32_t state);
int32_t CPUSitGuard(Core& c, uint32_t work, uint32_t state);
int32_t CPUStandGuard(Core& c, uint32_t work, uint32_t state);
int32_t CPUSkyGuard(Core& c, uint32_t work, uint32_t state);
void CPUGuardCheck(Core& c, uint32_t work, uint32_t state);
void CPUATTACKKEYSET(Core& c, uint32_t work, uint32_t state);
int32_t SearchEvasionObject(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_cpu;
extern const std::span<const core_data> brc_data_cpu;

// The timelines' sprite commands. Each takes its entry and the display's record array; the record is
// element n of the array. Sizes and windows are fractions of the record's texture, whose size in
// texels comes from its slot.
#include "game/battle/fight_commands.h"

#include <array>

#include "game/battle/pool_bases.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/battle/rows/fight_commands.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_quad.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"

namespace {

constexpr ee_f32 kHalf{0x3F000000u};     // 0.5
constexpr ee_f32 kQuarter{0x3E800000u};  // 0.25
constexpr ee_f32 kFour{0x40800000u};     // 4.0

// The name calls: a sound index of the character's private bank per character id 0-19.
constexpr std::array<uint8_t, 80> kNameCallBytes = [] {
  // Each id's call is widened into its own 4-byte slot: id i goes to bytes[4*i] and the other
  // three bytes stay zero. For example, id 2 puts 6 at bytes[8].
  constexpr std::array<uint8_t, 20> calls = {0, 7, 6, 6, 4, 5, 8, 7, 0, 6, 8, 8, 9, 7, 6, 7, 8, 5, 5, 0};
  std::array<uint8_t, 80> bytes{};
  for (size_t i = 0; i < calls.size(); ++i) bytes[4 * i] = calls[i];
  return bytes;
}();
// The word table at offset 0 of NameCalls, indexed by character id in Cmd_ReqName. Only ids 0-19
// have entries in the 80 bytes.
constexpr field_table<int32_t> kNameCall{0};

// The record address is records + SpriteArg::bytes * n, with the entry's signed n taken as
// unsigned. For example, n = 3 gives records + 3 * SpriteArg::bytes.
uint32_t record_of(Core& c, uint32_t entry, uint32_t records) {
  return records + SpriteArg::bytes * uint32_t(c.ld(entry, FightControlEntry::n));
}

// The b operand and the rectangle fields are stored as integers, so they pass through the emulated
// cvt.s.w before any float arithmetic.
ee_f32 f32_of(int32_t v) { return ee_fpu_cvt_s_w(v); }

// The entry's operand a, the record and its texture size.
struct operands {
  // r is the record's address, found the same way as in record_of.
  uint32_t r;
  // The float operand, added to or stored into float fields.
  ee_f32 a;
  // The integer operand: a target coordinate, a colour word or flags, depending on the command.
  int32_t b;
};
// One view of the entry gives n, a and b together, so callers that need more than the address use
// this instead of record_of.
operands read(Core& c, uint32_t entry, uint32_t records) {
  auto e = c.record<FightControlEntry>(entry);
  return {records + SpriteArg::bytes * uint32_t(e.ld(FightControlEntry::n)), e.ld(FightControlEntry::a),
          e.ld(FightControlEntry::b)};
}

// Stores the entry's word a unchanged into the record's field.
void set_word(Core& c, uint32_t entry, uint32_t records, SpriteArg::field<ee_f32> f) {
  // The word is wrapped as ee_f32 without conversion, so the field receives the entry's bits
  // exactly.
  const uint32_t r = record_of(c, entry, records);
  c.st(r, f, ee_f32{c.ld(entry, FightControlEntry::a_word)});
}

// Read-modify-write: the field becomes its old value plus the float a.
void add(Core& c, uint32_t entry, uint32_t records, SpriteArg::field<ee_f32> f) {
  const operands o = read(c, entry, records);
  c.st(o.r, f, c.ld(o.r, f) + o.a);
}

// a / W (or a / H) of the record's texture.
using sprite_quad::slot_size;
using sprite_quad::tex_size;

// The operand is a count of texels, turned into a fraction of the texture. For example, a = 64 on
// a slot 256 wide gives 0.25.
ee_f32 texels(Core& c, uint32_t r, ee_f32 a, bool vertical) {
  const tex_size tex = slot_size(c, c.ld(r, SpriteArg::slot));
  return a / (vertical ? tex.h : tex.w);
}

// The far edge and the size both := a / W (set), or far edge + a / W (add).
void far_edge(Core& c, uint32_t entry, uint32_t records, bool vertical, bool adding) {
  // For example, on a texture 128 wide with a = 32, a set makes u1 and size_x 0.25. A later add
  // then makes both 0.5.
  const operands o = read(c, entry, records);
  const SpriteArg::field<ee_f32> edge = vertical ? SpriteArg::v1 : SpriteArg::u1;
  const ee_f32 step = texels(c, o.r, o.a, vertical);
  const ee_f32 v = adding ? c.ld(o.r, edge) + step : step;
  c.st(o.r, edge, v);
  c.st(o.r, vertical ? SpriteArg::size_y : SpriteArg::size_x, v);
}

// The near edge := a / W (set) or += a / W (add); the size := 1.0 - the near edge.
void near_edge(Core& c, uint32_t entry, uint32_t records, bool vertical, bool adding) {
  // For example, on a texture 128 wide with a = 32, a set gives u0 = 0.25 and size_x = 0.75. An
  // add from there gives u0 = 0.5 and size_x = 0.5.
  const operands o = read(c, entry, records);
  const SpriteArg::field<ee_f32> edge = vertical ? SpriteArg::v0 : SpriteArg::u0;
  const ee_f32 step = texels(c, o.r, o.a, vertical);
  const ee_f32 v = adding ? c.ld(o.r, edge) + step : step;
  c.st(o.r, edge, v);
  c.st(o.r, vertical ? SpriteArg::size_y : SpriteArg::size_x, EE_F32_ONE - v);
}

// A window in texels, held as integers, as handed to SetUVZ.
struct rect {
  int32_t u, v, w, h;
};
rect rect_of(Core& c, uint32_t entry) {
  // The entry's rect field holds the address of a CmdRect record, not the rectangle itself.
  auto r = c.record<CmdRect>(c.ld(entry, FightControlEntry::rect));
  return {r.ld(CmdRect::u), r.ld(CmdRect::v), r.ld(CmdRect::w), r.ld(CmdRect::h)};
}

// The bobbing state of the entry's record: the block's element n, trapping where the console would
// write outside the block.
uint32_t mydes_state(Core& c, uint32_t entry, const char* name) {
  // The index is checked against MYDES_RECORDS before the block pointer is checked. Either failure
  // raises an out-of-bounds trap that names the calling command and the entry.
  const int32_t n = c.ld(entry, FightControlEntry::n);
  const uint32_t block = c.ld_u32(core_addr(c, brc_sym_MyDesBlock));
  if (n < 0 || n >= int32_t(MYDES_RECORDS))
    core_raise_printf(WASM_RT_TRAP_OOB, "%s: the entry at 0x%08x names record %d, outside the 12 bobbing records",
                      name, entry, n);
  if (block == 0)
    core_raise_printf(WASM_RT_TRAP_OOB, "%s: the entry at 0x%08x runs with no bobbing block", name, entry);
  return block + MyDesState::bytes * uint32_t(n);
}

}  // namespace

// The Add commands add the float a to one field, and the Set commands store a's word unchanged.
void Cmd_AddX(Core& c, uint32_t entry, uint32_t records) { add(c, entry, records, SpriteArg::x); }
void Cmd_AddY(Core& c, uint32_t entry, uint32_t records) { add(c, entry, records, SpriteArg::y); }
void Cmd_SetX(Core& c, uint32_t entry, uint32_t records) { set_word(c, entry, records, SpriteArg::x); }
void Cmd_SetY(Core& c, uint32_t entry, uint32_t records) { set_word(c, entry, records, SpriteArg::y); }
void Cmd_SetZ(Core& c, uint32_t entry, uint32_t records) { set_word(c, entry, records, SpriteArg::z); }

// x gets a's float word, while y gets b converted from an integer, so the two operands of one
// entry use different encodings.
void Cmd_SetXY(Core& c, uint32_t entry, uint32_t records) {
  set_word(c, entry, records, SpriteArg::x);
  const operands o = read(c, entry, records);
  c.st(o.r, SpriteArg::y, f32_of(o.b));
}

void Cmd_AddTrnsl(Core& c, uint32_t entry, uint32_t records) { add(c, entry, records, SpriteArg::alpha); }
void Cmd_SetTrnsl(Core& c, uint32_t entry, uint32_t records) { set_word(c, entry, records, SpriteArg::alpha); }

// Both sizes receive the same word, so the picture scales evenly.
void Cmd_SetZM(Core& c, uint32_t entry, uint32_t records) {
  set_word(c, entry, records, SpriteArg::size_x);
  set_word(c, entry, records, SpriteArg::size_y);
}
void Cmd_SetZMX(Core& c, uint32_t entry, uint32_t records) { set_word(c, entry, records, SpriteArg::size_x); }
void Cmd_SetZMY(Core& c, uint32_t entry, uint32_t records) { set_word(c, entry, records, SpriteArg::size_y); }
void Cmd_AddZM(Core& c, uint32_t entry, uint32_t records) {
  add(c, entry, records, SpriteArg::size_x);
  add(c, entry, records, SpriteArg::size_y);
}
void Cmd_AddZMX(Core& c, uint32_t entry, uint32_t records) { add(c, entry, records, SpriteArg::size_x); }
// AddZX behaves exactly like AddZMX, and AddZY like AddZMY. Each still has its own entry in
// kFunctions.
void Cmd_AddZX(Core& c, uint32_t entry, uint32_t records) { add(c, entry, records, SpriteArg::size_x); }
void Cmd_AddZMY(Core& c, uint32_t entry, uint32_t records) { add(c, entry, records, SpriteArg::size_y); }
void Cmd_AddZY(Core& c, uint32_t entry, uint32_t records) { add(c, entry, records, SpriteArg::size_y); }

// U commands work on the horizontal edge and size, V commands on the vertical ones.
void Cmd_SetU1(Core& c, uint32_t entry, uint32_t records) { far_edge(c, entry, records, false, false); }
void Cmd_SetV1(Core& c, uint32_t entry, uint32_t records) { far_edge(c, entry, records, true, false); }
void Cmd_AddU1(Core& c, uint32_t entry, uint32_t records) { far_edge(c, entry, records, false, true); }
void Cmd_AddV1(Core& c, uint32_t entry, uint32_t records) { far_edge(c, entry, records, true, true); }
void Cmd_SetU0(Core& c, uint32_t entry, uint32_t records) { near_edge(c, entry, records, false, false); }
void Cmd_SetV0(Core& c, uint32_t entry, uint32_t records) { near_edge(c, entry, records, true, false); }
void Cmd_AddU0(Core& c, uint32_t entry, uint32_t records) { near_edge(c, entry, records, false, true); }
void Cmd_AddV0(Core& c, uint32_t entry, uint32_t records) { near_edge(c, entry, records, true, true); }

// The picture slides in from an edge: past the target b a growing piece of the rectangle's far end
// shows (SetUVZ leaves the record alone while the piece's size is negative).
void Cmd_MoveU0(Core& c, uint32_t entry, uint32_t records) {
  // For example, with x at 110 after the move and b = 100, shown is 10. A rectangle with u = 0 and
  // w = 64 then gives SetUVZ a window from u 54, 10 texels wide: the last 10 texels of the
  // rectangle.
  const operands o = read(c, entry, records);
  const ee_f32 x = c.ld(o.r, SpriteArg::x) + o.a;
  c.st(o.r, SpriteArg::x, x);
  const ee_f32 shown = x - f32_of(o.b);
  const rect t = rect_of(c, entry);
  SetUVZ(c, o.r, ee_fpu_cvt_w_s(f32_of(t.u) + (f32_of(t.w) - shown)), t.v, ee_fpu_cvt_w_s(shown), t.h);
}

// This is the vertical form of Cmd_MoveU0: y, the rectangle's v and h, and the shown height take
// the place of x, u, w and width.
void Cmd_MoveV0(Core& c, uint32_t entry, uint32_t records) {
  const operands o = read(c, entry, records);
  const ee_f32 y = c.ld(o.r, SpriteArg::y) + o.a;
  c.st(o.r, SpriteArg::y, y);
  const ee_f32 shown = y - f32_of(o.b);
  const rect t = rect_of(c, entry);
  SetUVZ(c, o.r, t.u, ee_fpu_cvt_w_s(f32_of(t.v) + (f32_of(t.h) - shown)), t.w, ee_fpu_cvt_w_s(shown));
}

// The width is b - x from the rectangle's own u. For example, b = 200 and x = 150 give a width of
// 50, which shrinks as x nears b.
void Cmd_MoveU1(Core& c, uint32_t entry, uint32_t records) {
  const operands o = read(c, entry, records);
  const ee_f32 x = c.ld(o.r, SpriteArg::x) + o.a;
  c.st(o.r, SpriteArg::x, x);
  const rect t = rect_of(c, entry);
  SetUVZ(c, o.r, t.u, t.v, ee_fpu_cvt_w_s(f32_of(o.b) - x), t.h);
}

// This is the vertical form of Cmd_MoveU1: the height is b - y.
void Cmd_MoveV1(Core& c, uint32_t entry, uint32_t records) {
  const operands o = read(c, entry, records);
  const ee_f32 y = c.ld(o.r, SpriteArg::y) + o.a;
  c.st(o.r, SpriteArg::y, y);
  const rect t = rect_of(c, entry);
  SetUVZ(c, o.r, t.u, t.v, t.w, ee_fpu_cvt_w_s(f32_of(o.b) - y));
}

// This applies the entry's rectangle unchanged to the record, with no move.
void Cmd_SetUVZ(Core& c, uint32_t entry, uint32_t records) {
  const uint32_t r = record_of(c, entry, records);
  const rect t = rect_of(c, entry);
  SetUVZ(c, r, t.u, t.v, t.w, t.h);
}

// A picture unrolled downwards at a quarter of its width while y has not passed the target.
void Cmd_MoveDes(Core& c, uint32_t entry, uint32_t records) {
  // Once y is past the target, only the move happens. Otherwise v1 = 4 * (target - y) / H and the
  // vertical size is a quarter of that. For example, target 100, y 68 and H 128 give v1 = 1.0 and
  // size_y = 0.25.
  const operands o = read(c, entry, records);
  const ee_f32 y = c.ld(o.r, SpriteArg::y) + o.a;
  c.st(o.r, SpriteArg::y, y);
  const ee_f32 target = f32_of(o.b);
  if (target < y) return;
  c.st(o.r, SpriteArg::size_x, kQuarter);
  const ee_f32 bottom = texels(c, o.r, (target - y) * kFour, true);
  c.st(o.r, SpriteArg::v1, bottom);
  c.st(o.r, SpriteArg::size_y, bottom * kQuarter);
}

// b's bits become the colour word unchanged; Cmd_SetO does the same for the colour offset.
void Cmd_SetB(Core& c, uint32_t entry, uint32_t records) {
  const operands o = read(c, entry, records);
  c.st(o.r, SpriteArg::colour, uint32_t(o.b));
}

void Cmd_SetO(Core& c, uint32_t entry, uint32_t records) {
  const operands o = read(c, entry, records);
  c.st(o.r, SpriteArg::colour_offset, uint32_t(o.b));
}

// Each channel's sum is left unmasked: a carry spills into the next channel through the or.
void Cmd_AddB(Core& c, uint32_t entry, uint32_t records) {
  // The top byte is kept, and b is added to each of the low three channels. For example, colour
  // 0x80102030 with b = 0x10 becomes 0x80203040, while a low channel of 0xF8 gives 0x108, whose
  // ninth bit lands in the next channel.
  const operands o = read(c, entry, records);
  const uint32_t b = uint32_t(o.b);
  const uint32_t col = c.ld(o.r, SpriteArg::colour);
  c.st(o.r, SpriteArg::colour,
       (b + (col & 0xFF)) | (col & 0xFF000000u) | ((col & 0xFF0000) + (b << 16)) | ((col & 0xFF00) + (b << 8)));
}

void Cmd_AddO(Core& c, uint32_t entry, uint32_t records) {
  // Each of the low three bytes is taken out, added to b and shifted back. The old top byte is not
  // kept, unlike in AddB. For example, an offset of 0x00102030 with b = 0x10 becomes 0x00203040.
  const operands o = read(c, entry, records);
  const uint32_t b = uint32_t(o.b);
  const uint32_t off = c.ld(o.r, SpriteArg::colour_offset);
  c.st(o.r, SpriteArg::colour_offset,
       ((b + ((off >> 16) & 0xFF)) << 16) | ((b + ((off >> 8) & 0xFF)) << 8) | (b + (off & 0xFF)));
}

void Cmd_SetAttr(Core& c, uint32_t entry, uint32_t records) {
  const operands o = read(c, entry, records);
  // The flags field is 16 bits wide, so only b's low half is stored.
  c.st(o.r, SpriteArg::flags, uint16_t(uint32_t(o.b) & 0xFFFF));
}

void Cmd_MyDesInit(Core& c, uint32_t entry, uint32_t) {
  // The period is a random 0-31, and counter and phase restart at 0. This command ignores the
  // record array and touches only the bobbing state.
  const uint32_t s = mydes_state(c, entry, "Cmd_MyDesInit");
  const int32_t period = Random(c) & 0x1F;
  auto w = c.record<MyDesState>(s);
  w.st(MyDesState::period, period);
  w.st(MyDesState::counter, 0);
  w.st(MyDesState::phase, 0);
}

// Half a pixel a field, up in phases 1 and 2 and down in 0 and 3; a period of 0 never turns.
void Cmd_MyDesExe(Core& c, uint32_t entry, uint32_t records) {
  // Each call moves y by half a pixel and counts. When the count reaches the period, the phase
  // advances, and only after phase 3 is a new period drawn. For example, with period 4, y goes
  // +2.0, -2.0, -2.0, +2.0 over the four phases, ending where it began.
  const uint32_t s = mydes_state(c, entry, "Cmd_MyDesExe");
  const uint32_t r = record_of(c, entry, records);
  auto w = c.record<MyDesState>(s);
  const int32_t phase = w.ld(MyDesState::phase);
  const ee_f32 y = c.ld(r, SpriteArg::y);
  c.st(r, SpriteArg::y, phase == 1 || phase == 2 ? y - kHalf : y + kHalf);
  const int32_t counter = w.ld(MyDesState::counter) + 1;
  w.st(MyDesState::counter, counter);
  if (counter != w.ld(MyDesState::period)) return;
  w.st(MyDesState::counter, 0);
  if (phase == 3) {
    w.st(MyDesState::phase, 0);
    const int32_t period = Random(c) & 0x1F;
    w.st(MyDesState::period, period);
  } else {
    w.st(MyDesState::phase, phase + 1);
  }
}

// Here n is the sound index itself, not a record index.
void Cmd_ReqSe(Core& c, uint32_t entry, uint32_t) { sound_request(c, c.ld(entry, FightControlEntry::n)); }

// The round's call: sound 64 + the round number.
void Cmd_ReqSeNum(Core& c, uint32_t, uint32_t) {
  // The round byte is read as signed and sign-extended. For example, round 1 requests sound 65.
  sound_request(c, 64 + int32_t(int8_t(c.ld(brc_sym_g_info, GameInfo::round))));
}

// The winner's name, called in the winner's own voice: side 1's fighter when side 1 won.
void Cmd_ReqName(Core& c, uint32_t, uint32_t) {
  // Only bit 1 of ResultFlag is tested; any other bits are ignored.
  const uint32_t side = (c.ld_u32(core_addr(c, brc_sym_ResultFlag)) & 0x2) != 0 ? 1 : 0;
  const work_addr work = pool_work(player_works(c), side);
  // The id indexes NameCalls. For example, id 4 reads the word at byte 16, giving call 4, which is
  // then played through that fighter's work.
  const uint16_t id = c.ld(work, CharacterWork::idno);
  privatese_request(c, work, c.ld(brc_sym_NameCalls, kNameCall.at(id)));
}

// DebugNo is a command that does nothing.
void Cmd_DebugNo(Core&, uint32_t, uint32_t) {}
void Cmd_Trap(Core&, uint32_t, uint32_t) {}  // the console's trap call here does nothing

namespace {
// This table registers every command defined above under the FightCmdFn signature.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(FightCmdFn, Cmd_AddX, 0),     CORE_FN_AS(FightCmdFn, Cmd_AddY, 0),
    CORE_FN_AS(FightCmdFn, Cmd_SetX, 0),     CORE_FN_AS(FightCmdFn, Cmd_SetY, 0),
    CORE_FN_AS(FightCmdFn, Cmd_SetZ, 0),     CORE_FN_AS(FightCmdFn, Cmd_SetXY, 0),
    CORE_FN_AS(FightCmdFn, Cmd_AddTrnsl, 0), CORE_FN_AS(FightCmdFn, Cmd_SetTrnsl, 0),
    CORE_FN_AS(FightCmdFn, Cmd_SetZM, 0),    CORE_FN_AS(FightCmdFn, Cmd_SetZMX, 0),
    CORE_FN_AS(FightCmdFn, Cmd_SetZMY, 0),   CORE_FN_AS(FightCmdFn, Cmd_AddZM, 0),
    CORE_FN_AS(FightCmdFn, Cmd_AddZMX, 0),   CORE_FN_AS(FightCmdFn, Cmd_AddZX, 0),
    CORE_FN_AS(FightCmdFn, Cmd_AddZMY, 0),   CORE_FN_AS(FightCmdFn, Cmd_AddZY, 0),
    CORE_FN_AS(FightCmdFn, Cmd_SetU1, 0),    CORE_FN_AS(FightCmdFn, Cmd_SetV1, 0),
    CORE_FN_AS(FightCmdFn, Cmd_AddU1, 0),    CORE_FN_AS(FightCmdFn, Cmd_AddV1, 0),
    CORE_FN_AS(FightCmdFn, Cmd_SetU0, 0),    CORE_FN_AS(FightCmdFn, Cmd_SetV0, 0),
    CORE_FN_AS(FightCmdFn, Cmd_AddU0, 0),    CORE_FN_AS(FightCmdFn, Cmd_AddV0, 0),
    CORE_FN_AS(FightCmdFn, Cmd_MoveU0, 0),   CORE_FN_AS(FightCmdFn, Cmd_MoveV0, 0),
    CORE_FN_AS(FightCmdFn, Cmd_MoveU1, 0),   CORE_FN_AS(FightCmdFn, Cmd_MoveV1, 0),
    CORE_FN_AS(FightCmdFn, Cmd_SetUVZ, 0),   CORE_FN_AS(FightCmdFn, Cmd_MoveDes, 0),
    CORE_FN_AS(FightCmdFn, Cmd_SetB, 0),     CORE_FN_AS(FightCmdFn, Cmd_SetO, 0),
    CORE_FN_AS(FightCmdFn, Cmd_AddB, 0),     CORE_FN_AS(FightCmdFn, Cmd_AddO, 0),
    CORE_FN_AS(FightCmdFn, Cmd_SetAttr, 0),  CORE_FN_AS(FightCmdFn, Cmd_MyDesInit, 0),
    CORE_FN_AS(FightCmdFn, Cmd_MyDesExe, 0), CORE_FN_AS(FightCmdFn, Cmd_ReqSe, 0),
    CORE_FN_AS(FightCmdFn, Cmd_ReqSeNum, 0), CORE_FN_AS(FightCmdFn, Cmd_ReqName, 0),
    CORE_FN_AS(FightCmdFn, Cmd_DebugNo, 0),  CORE_FN_AS(FightCmdFn, Cmd_Trap, 0),
};
// The constexpr bytes reach the core at the NameCalls symbol, and Cmd_ReqName reads them from
// there, not from kNameCallBytes directly.
const core_data kData[] = {{brc_sym_NameCalls, kNameCallBytes.data(), uint32_t(kNameCallBytes.size())}};
}  // namespace
// These two spans expose this file's commands and data to the core for registration.
const std::span<const core_fn_def> brc_fns_fight_commands = kFunctions;
const std::span<const core_data> brc_data_fight_commands = kData;

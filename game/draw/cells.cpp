// Animation cells, cell geometry and animation tables.
#include "game/draw/cells.h"

#include <string_view>

#include "game/records/anime_commands.h"
#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/draw/fonts.h"
#include "game/draw/palettes.h"
#include "game/draw/play_param.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/runtime/frame.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/heap.h"
#include "game/system/module_text.h"
#include "game/system/userinfo.h"
#include "game/records/rows/anime_commands.h"
#include "game/records/rows/player.h"
#include "game/records/rows/screen_scale.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/palettes.h"
#include "game/system/rows/game_info.h"

namespace {

// Registers an object file's sub-files into four per-id tables, builds animation tables from
// instruction streams, and prepares a work's current cell each field. ObjFileLink walks the file's
// zero-ended list of sub-files and hands each to ObjLinkSub with the id at the same position of an
// id list chosen by kind. ObjLinkSub fills the cell and GCL entries through SetCellTopAndGclTop,
// then the palette entry, then the animation entry from GetInstTb, which appends to the table work
// InstTbInit allocates, so InstTbInit must run before any stream is linked. CellMain loads or
// reuses the cell's picture and sets size and anchor through Set_GCL; Set_GCLVRect and
// Set_GCLVRectNext then walk the GCL list for visible rectangles with vrectno as cursor.
constexpr std::string_view kTexts[] = {"InstTbWork"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 16, "the texts outgrow their row in game/draw/cells.rows");

constexpr uint32_t kCharacters = 18;
constexpr uint8_t kKindBit = 0x02;       // the colour-kind bit that sets two players of one character apart
constexpr int32_t kSidesBoth = -1;       // ObjLinkSub: play data for both sides
constexpr int32_t kSidesNone = -2;       // ObjLinkSub: no play data
constexpr uint8_t kPlayDataMark = 0xE5;  // a stream that starts with play data
constexpr uint32_t kPlayDataShort = 128, kPlayDataLong = 256;
constexpr int32_t kAnchorBias = 128;

enum Sub : uint32_t { SUB_GCL = 0, SUB_CELLS = 1, SUB_STREAM = 2, SUB_PALETTES = 3 };

template <class Row>
uint32_t table(Core& c, Row row) {
  return core_addr(c, row);
}
template <class Row>
void set_entry(Core& c, Row row, uint32_t index, uint32_t value) {
  c.st(table(c, row), ObjTable::entry.at(index), value);
}

// A sub-file starts with four address words indexed by Sub; a zero GCL word marks a sub-file with
// nothing to link.
uint32_t sub_entry(Core& c, uint32_t sub, Sub k) { return c.ld_u32(sub + 4 * k); }

// The objects whose pictures go to fixed slots when their file is linked.
bool has_fixed_pictures(uint32_t id) {
  // Ids 33..131 qualify except the seven listed and the ranges 87..95 and 112..125: 34 is true, 35
  // and 90 are false.
  if (id < 33 || id > 131) return false;
  if (id == 35 || id == 55 || id == 75 || id == 82 || id == 84 || id == 101 || id == 127) return false;
  if (id >= 87 && id <= 95) return false;
  if (id >= 112 && id <= 125) return false;
  return true;
}

// The length word of a command id in the boot executable's command table.
uint32_t command_length(Core& c, uint32_t id) {
  return c.ld(AfCommandTable::command.at(id).in(core_addr(c, brc_sym_AfCommandTable)), AfCommand::length);
}

uint32_t last_command(Core& c) { return core_addr(c, brc_sym_LastAfCommand); }

// The length of the command at `at` as the walks step over it; a length that would not move the walk
// on is a fault of the command table.
uint32_t step_length(Core& c, uint32_t at, const char* who) {
  const uint8_t id = c.ld_u8(at);
  if (id == INST_END) return 4;
  // The length is rounded down to a multiple of 4, so a length of 6 steps 4 bytes and a length of
  // 3 gives 0 and traps rather than looping forever.
  const uint32_t words = command_length(c, id) & ~3u;
  if (words == 0)
    core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "%s: command %u at 0x%08x has a length below 4", who, id, at);
  // Only non-end commands are recorded, so after a walk LastAfCommand holds the last command
  // stepped over before the end.
  c.st_u32(last_command(c), uint32_t(id));
  return words;
}

// The address after the end command of the animation that starts at `anim`.
uint32_t skip_animation(Core& c, uint32_t anim) {
  // The end command is stepped over too, so the result is where the next animation or the
  // stream-end u16 lies.
  uint32_t at = anim + INST_HEADER;
  for (;;) {
    const bool end = c.ld_u8(at) == INST_END;
    at += step_length(c, at, "GetInstTb");
    if (end) return at;
  }
}

// A work's GCL list: the entry of its image in its GCL table.
uint32_t gcl_list(Core& c, uint32_t work) {
  // gcltable is an array of list addresses indexed by the work's image number.
  return c.ld_u32(c.ld(work, CharacterWork::gcltable) + 4u * c.ld(work, CharacterWork::imageno));
}

bool is_vrect(Core& c, uint32_t entry) {
  const uint8_t type = c.ld(entry, GclEntry::type);
  return type == GCL_VRECT || type == GCL_VRECT_SECOND;
}

// PXF_GetSize through its two out words, below the stack pointer.
void slot_size(Core& c, int32_t slot, int32_t& width, int32_t& height) {
  // PXF_GetSize writes through guest addresses, so its two results need room on the guest stack
  // and are read back while the frame is live.
  guest_frame out(c, SlotSize::bytes, false);
  PXF_GetSize(c, slot, SlotSize::width.in(out.addr()), SlotSize::height.in(out.addr()));
  width = c.ld(out.addr(), SlotSize::width);
  height = c.ld(out.addr(), SlotSize::height);
}

// An instruction stream's extra-information block: its mark byte, then its kind.
struct InstExtInfo : brc_record<InstExtInfo> {
  static constexpr field<uint8_t> mark{0};
  static constexpr field<uint8_t> kind{1};
  static constexpr uint32_t bytes = 2;
};
BRC_RECORD(InstExtInfo, mark, kind);

// The minimum texture size of a work's size code: a square up to 15, else width and height apart.
void min_size(Core& c, uint8_t code) {
  // Code 5 gives 32 x 32; code 0x53 gives width 1 << 3 = 8 and height 1 << 5 = 32.
  if (code <= 15) {
    SetPVRMinSize(c, 1 << code, 1 << code);
  } else {
    SetPVRMinSize(c, 1 << (code & 15), 1 << (code >> 4));
  }
}

}  // namespace

uint32_t obj_table_index(Core& c, int32_t side, uint32_t id) {
  // Sides 0 and below (both and none included) and ids above 18 always keep their own entry; only
  // a character both sides play can be redirected.
  if (side <= 0 || id > kCharacters) return id;
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  if (c.ld(ids, PlayerCharacterId::side.at(0)) != c.ld(ids, PlayerCharacterId::side.at(1))) return id;
  const uint32_t user = core_addr(c, brc_sym_userinfo);
  const uint8_t a = c.ld(user, UserInfo::player_kind.at(2));
  const uint8_t b = c.ld(user, UserInfo::player_kind.at(3));
  // Kinds 0x00 and 0x02 differ in bit 1 and give entry 19; kinds 0x01 and 0x05 do not and keep the
  // id.
  return ((a ^ b) & kKindBit) != 0 ? OBJ_DUPLICATE : id;
}

void ObjFileLink(Core& c, uint32_t file, int32_t kind, int32_t side) {
  // A negative kind takes the default id list; any other kind indexes ObjIdLists, an array of list
  // addresses.
  const uint32_t list =
      kind < 0 ? core_addr(c, brc_sym_ObjIdListDefault) : c.ld_u32(core_addr(c, brc_sym_ObjIdLists) + 4 * uint32_t(kind));
  LinkAddrTb(c, file);
  for (uint32_t i = 0;; ++i) {
    const uint32_t sub = c.ld_u32(file + 4 * i);
    // A zero word ends the sub-files, so the id list needs at least one entry per sub-file.
    if (sub == 0) return;
    ObjLinkSub(c, sub, side, c.ld_u32(list + 4 * i));
  }
}

void ObjLinkSub(Core& c, uint32_t sub, int32_t side, uint32_t id) {
  LinkAddrTb(c, sub);
  // A sub-file without a GCL table links nothing, not palettes or animations either.
  if (sub_entry(c, sub, SUB_GCL) == 0) return;
  // The cell and GCL tables skip such an id, but the palette and animation tables would not: their
  // entry would be one of the next table's.
  if (id >= OBJ_IDS)
    core_raise_printf(WASM_RT_TRAP_OOB, "ObjLinkSub: id %u at 0x%08x is outside the 144 per-id entries", id, sub);
  const uint32_t cells = sub_entry(c, sub, SUB_CELLS);
  const uint32_t gcls = sub_entry(c, sub, SUB_GCL);
  SetCellTopAndGclTop(c, side, id & 0xFFFF, cells, gcls);
  const uint32_t palettes = sub_entry(c, sub, SUB_PALETTES);
  // A missing palette table, or one whose first word is zero, leaves the pal_top entry as it was.
  if (palettes != 0 && c.ld_u32(palettes) != 0) {
    LinkAddrTb(c, palettes);
    set_entry(c, brc_sym_pal_top, obj_table_index(c, side, id), palettes);
  }
  const uint32_t stream = sub_entry(c, sub, SUB_STREAM);
  const uint32_t anims = GetInstTb(c, stream);
  set_entry(c, brc_sym_inst_top, obj_table_index(c, side, id), anims);
  // Side -1 gives the stream's play data to both sides, -2 to neither, and any other side to that
  // side alone.
  if (side == kSidesBoth) {
    set_PlayDat(c, 0, stream);
    set_PlayDat(c, 1, stream);
  } else if (side != kSidesNone) {
    set_PlayDat(c, side, stream);
  }
  if (has_fixed_pictures(id)) LoadFrameBufferObject(c, int32_t(id));
}

int32_t SetCellTopAndGclTop(Core& c, int32_t side, uint32_t id, uint32_t cells, uint32_t gcls) {
  // An id past the tables writes nothing and still returns 0.
  if (id >= OBJ_IDS) return 0;  // the game only tells its debug print
  const uint32_t k = obj_table_index(c, side, id);
  set_entry(c, brc_sym_gcl_top, k, gcls);
  set_entry(c, brc_sym_cell_top, k, cells);
  return 0;
}

int32_t SetInstTb(Core& c, int32_t side, uint32_t id, uint32_t stream) {
  const uint32_t anims = GetInstTb(c, stream);
  set_entry(c, brc_sym_inst_top, obj_table_index(c, side, id), anims);
  return 0;
}

uint32_t GetInstTbAddr(Core& c, int32_t side, uint32_t id) {
  return c.ld(table(c, brc_sym_inst_top), ObjTable::entry.at(obj_table_index(c, side, id)));
}

void InstTbInit(Core& c) {
  // InstTbTop keeps the block's start for GetInstTb's bound check; InstTbNext is the append
  // cursor.
  const uint32_t work = dmalloc(c, INST_TB_WORK, brc_sym_CellTexts + kPool.off[0]);
  c.st_u32(core_addr(c, brc_sym_InstTbNext), work);
  c.st_u32(core_addr(c, brc_sym_InstTbTop), work);
}

uint32_t GetInstTb(Core& c, uint32_t stream) {
  const uint32_t next_at = core_addr(c, brc_sym_InstTbNext);
  const uint32_t next = c.ld_u32(next_at);
  uint32_t p = SkipInstExtInfo(c, stream);
  // A stream with no animations appends nothing and returns the cursor unchanged, so its entry
  // points at whatever the next stream appends.
  if (c.ld_u16(p) == INST_STREAM_END) return next;
  // Addresses are gathered on the guest stack first, so the table work is untouched until the
  // whole stream is walked and the bound checked.
  guest_frame list(c, INST_TB_MAX * 4, false);
  uint32_t n = 0;
  for (;;) {
    if (n == INST_TB_MAX)
      core_raise_printf(WASM_RT_TRAP_OOB, "GetInstTb: the stream at 0x%08x holds more than 512 animations", stream);
    // InstTbIndex and InstTbStart name the animation being walked.
    c.st_u32(core_addr(c, brc_sym_InstTbIndex), n);
    c.st_u32(core_addr(c, brc_sym_InstTbStart), p);
    c.st_u32(list.addr() + 4 * n, p);
    ++n;
    p = skip_animation(c, p);
    if (c.ld_u16(p) == INST_STREAM_END) break;
  }
  // Summed in 64 bits so the check cannot wrap: with next at top + 65528 and 3 animations, 65540
  // passes 65536 and traps.
  const uint64_t end = uint64_t(c.ld_u32(core_addr(c, brc_sym_InstTbTop))) + INST_TB_WORK;
  if (uint64_t(next) + 4 * n > end)
    core_raise_printf(WASM_RT_TRAP_OOB,
                      "GetInstTb: %u animations of the stream at 0x%08x pass the end of the 65,536-byte table work",
                      n, stream);
  c.copy(next, list.addr(), 4 * n);
  // The cursor moves 4 bytes per animation; the returned start is this stream's table.
  c.st_u32(next_at, next + 4 * n);
  return next;
}

uint32_t SkipInstExtInfo(Core& c, uint32_t stream) {
  if (c.ld(stream, InstExtInfo::mark) != kPlayDataMark) return stream;
  const uint8_t kind = c.ld(stream, InstExtInfo::kind);
  // Without the 0xE5 mark the stream is returned unchanged; kinds 3..128 skip 256 bytes, others
  // such as 2 or 200 skip 128.
  return stream + (kind >= 3 && kind <= 128 ? kPlayDataLong : kPlayDataShort);
}

int32_t GetInstSize(Core& c, int32_t id) {
  // Unlike step_length, the length is returned unrounded, and a zero length is returned without
  // recording the id.
  if (id == INST_END) return 4;
  const uint32_t length = command_length(c, uint32_t(id));
  if (length != 0) c.st_u32(last_command(c), uint32_t(id));
  return int32_t(length);
}

uint32_t GetCellBeginAddr(Core& c, uint32_t work, int32_t n) {
  int32_t frames = 0;
  for (uint32_t at = c.ld(work, CharacterWork::anime) + INST_HEADER;;) {
    const uint8_t id = c.ld_u8(at);
    // The count is compared before it grows, so n = 0 returns the first frame command; a negative
    // n never matches and the walk traps at the end.
    if (id == INST_FRAME && frames++ == n) return at;
    if (id == INST_END)
      core_raise_printf(WASM_RT_TRAP_OOB, "GetCellBeginAddr: the animation ends at 0x%08x before frame %d", at, n);
    at += step_length(c, at, "GetCellBeginAddr");
  }
}

void CellMain(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  const int16_t cell = w.ld(CharacterWork::cellno);
  int32_t width = 0, height = 0;
  // Three cases: the cell already loaded re-reads only the anchor; a nonzero cellbase maps the
  // cell to the fixed slot cell + base with no load; otherwise the picture is loaded into the next
  // ring slot.
  if (cell == w.ld(CharacterWork::loadedcell)) {
    Set_GCL(c, work);
    height = w.ld(CharacterWork::cellheight);
  } else if (const int16_t base = w.ld(CharacterWork::cellbase); base != 0) {
    w.st(CharacterWork::slotno, int16_t(cell + base));
    Set_GCL(c, work);
    slot_size(c, w.ld(CharacterWork::slotno), width, height);
    w.st(CharacterWork::cellwidth, int16_t(width));
    w.st(CharacterWork::cellheight, int16_t(height));
    w.st(CharacterWork::loadedcell, cell);
    // Set_GCL stored anchor y + 128, so this yields y + height - 128: y 10 and height 64 give 138
    // + 64 - 256 = -54. The early return skips the slot freeing below.
    w.st(CharacterWork::celloffsety, int16_t(height + w.ld(CharacterWork::celloffsety) - 2 * kAnchorBias));
    return;
  } else {
    const uint32_t cells = w.ld(CharacterWork::celltable);
    if (cells == 0) return;
    const uint8_t index = w.ld(CharacterWork::nextslot);
    w.st(CharacterWork::slotno, int16_t(index));
    const int32_t following = index + 1;
    // The ring wraps at slotcount: with 3 slots nextslot runs 0, 1, 2, 0, and slotno takes the
    // value before the step.
    w.st(CharacterWork::nextslot, uint8_t(following >= w.ld(CharacterWork::slotcount) ? 0 : following));
    min_size(c, w.ld(CharacterWork::texsize));
    const uint32_t entry = cells + 4 * uint32_t(int32_t(cell));
    // While ScreenScaleFlag is set the cell's own palette word is ignored; the work's palette
    // table is also used when that word is zero.
    uint32_t palette = c.ld_s32(core_addr(c, brc_sym_ScreenScaleFlag)) == 0 ? c.ld_u32(entry) : 0;
    if (palette == 0) palette = w.ld(CharacterWork::paltable);
    SetCurrentPalette(c, palette);
    const int32_t slot = w.ld(CharacterWork::slottop) + w.ld(CharacterWork::slotno);
    // Bit 0 of altpalon passes -1 as palette slot; otherwise palno is sign-extended from 8 bits.
    const int32_t pal_slot = (w.ld(CharacterWork::altpalon) & 1) != 0 ? -1 : int8_t(w.ld(CharacterWork::palno));
    IST_Load(c, entry, slot, pal_slot);
    w.st(CharacterWork::sphere, uint32_t(GetSphByIST(c, c.ld_u32(entry))));
    Set_GCL(c, work);
    slot_size(c, w.ld(CharacterWork::slottop) + w.ld(CharacterWork::slotno), width, height);
    w.st(CharacterWork::cellwidth, int16_t(width));
    w.st(CharacterWork::cellheight, int16_t(height));
    w.st(CharacterWork::loadedcell, cell);
  }
  w.st(CharacterWork::celloffsety, int16_t(height + w.ld(CharacterWork::celloffsety) - 2 * kAnchorBias));
  const uint32_t flags = w.ld(CharacterWork::drawflags);
  // The flag is one-shot: cleared, then every ring slot but the current one is freed.
  if ((flags & DRAW_FREE_SLOTS) == 0) return;
  w.st(CharacterWork::drawflags, flags & ~DRAW_FREE_SLOTS);
  for (int32_t i = 0; i < w.ld(CharacterWork::slotcount); ++i)
    if (i != w.ld(CharacterWork::slotno)) PXF_Free(c, w.ld(CharacterWork::slottop) + i, 0);
}

void Set_GCL(Core& c, uint32_t work) {
  if (work == 0) return;                                  // "Set_GCL Danger" to the debug print
  if (c.ld(work, CharacterWork::gcltable) == 0) return;  // "Set_GCL Danger2"
  const uint32_t list = gcl_list(c, work);
  // The anchor entry sits just past the count entries, at index count; x is stored less 128 and y
  // plus 128.
  const uint32_t anchor = GclList::entry.at(c.ld_u32(list + GclList::count.off)).in(list);
  c.st(work, CharacterWork::celloffsetx, int16_t(c.ld(anchor, GclTail::x) - kAnchorBias));
  c.st(work, CharacterWork::celloffsety, int16_t(c.ld(anchor, GclTail::y) + kAnchorBias));
}

int32_t Set_GCLVRect(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  const uint32_t list = gcl_list(c, work);
  // vrectno advances with each miss, so on return it equals the index found; a count of zero or
  // below returns -1.
  const int8_t count = int8_t(c.ld_u32(list + GclList::count.off));
  w.st(CharacterWork::gclcount, uint8_t(count));
  w.st(CharacterWork::vrectno, int8_t(0));
  w.st(CharacterWork::vrect, GclList::entry.in(list));
  for (int32_t i = 0; i < count; ++i) {
    if (is_vrect(c, GclList::entry.at(uint32_t(i)).in(list))) return i;
    w.st(CharacterWork::vrectno, int8_t(i + 1));
  }
  w.st(CharacterWork::vrectno, int8_t(-1));
  return -1;
}

int32_t Set_GCLVRectNext(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  // Needs Set_GCLVRect first for vrect and gclcount; after a -1 the next call starts again from
  // entry 0, since -1 + 1 is 0.
  const uint32_t first = w.ld(CharacterWork::vrect);
  for (int8_t i = int8_t(w.ld(CharacterWork::vrectno) + 1); i < int8_t(w.ld(CharacterWork::gclcount)); ++i) {
    w.st(CharacterWork::vrectno, i);
    if (is_vrect(c, GCL_ENTRIES.at(uint32_t(int32_t(i))).in(first))) return i;
  }
  w.st(CharacterWork::vrectno, int8_t(-1));
  return -1;
}

namespace {
// The text pool, placed at CellTexts, supplies the name InstTbInit gives its allocation.
const core_data kData[] = {kPool.data(brc_sym_CellTexts)};

const core_fn_def kFunctions[] = {
    CORE_FN(ObjFileLink, 0),     CORE_FN(ObjLinkSub, 0),       CORE_FN(SetCellTopAndGclTop, 0),
    CORE_FN(SetInstTb, 0),       CORE_FN(GetInstTbAddr, 0),    CORE_FN(InstTbInit, 0),
    CORE_FN(GetInstTb, 0),       CORE_FN(SkipInstExtInfo, 0),  CORE_FN(GetInstSize, 0),
    CORE_FN(GetCellBeginAddr, 0), CORE_FN(CellMain, 0),        CORE_FN(Set_GCL, 0),
    CORE_FN(Set_GCLVRect, 0),    CORE_FN(Set_GCLVRectNext, 0),
};
}  // namespace
const std::span<const core_data> brc_data_cells = kData;
const std::span<const core_fn_def> brc_fns_cells = kFunctions;

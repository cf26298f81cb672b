// The move list page's drawing; see move_list_page.h.
#include "game/modes/move_list_page.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/battle/player.h"
#include "game/draw/boxes.h"
#include "game/draw/fonts.h"
#include "game/menus/menu_common.h"
#include "game/menus/move_list.h"
#include "game/menus/rows/move_list.h"
#include "game/modes/rows/move_list_page.h"
#include "game/records/rows/player.h"
#include "game/runtime/frame.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

constexpr int32_t kCharacters = 18;
// The names are indexed by character id minus 1. After them come the hidden variant's title at 18
// and the row-number format at 19.
constexpr std::string_view kTexts[] = {"REN HOLLIS", "TO VARNE",  "ZEV",      "CORVIN LUSK",    "OBI FEN",   "GRANDOLF",
                                       "TEVIN MORASK", "VOSK ENA", "ORMEDA", "DORMA",          "LAMBRECHT", "LIN HARUTOMEKI",
                                       "REKO SANU",  "BARTEL",    "OSTER",    "NERIS",          "BORAN",     "MALKORA",
                                       "TIN VARNE",  "%2d"};
constexpr uint32_t kHiddenTitle = kCharacters, kNumber = kCharacters + 1;
static_assert(std::size(kTexts) == kNumber + 1, "a name per character, the hidden variant's and the number");
// Packs all texts into one pool. Text t is at `MoveListNames` plus its pool offset.
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 256, "the texts outgrow their row in move_list_page.rows");
constexpr uint32_t text_at(uint32_t t) { return brc_sym_MoveListNames + kPool.off[t]; }

// The symbol names are in id order, with the hidden variant's block last at index 18.
const char* const kBlocks[kCharacters + 1] = {
    "MoveBlock1",  "MoveBlock2",  "MoveBlock3",  "MoveBlock4",  "MoveBlock5",  "MoveBlock6",  "MoveBlock7",
    "MoveBlock8",  "MoveBlock9",  "MoveBlock10", "MoveBlock11", "MoveBlock12", "MoveBlock13", "MoveBlock14",
    "MoveBlock15", "MoveBlock16", "MoveBlock17", "MoveBlock18", "MoveBlockTin"};
constexpr uint32_t kHiddenBlock = kCharacters;

// Bright and dark halves of a row's frame by kind, translucent.
constexpr std::array<uint8_t, 24> kFrameColours = [] {
  // Each kind k takes words 2k (bright) and 2k + 1 (dark), stored little-endian, so each
  // `FrameColours` record is 8 bytes per kind. Kind 0's bright word, for example, becomes the
  // bytes C0 00 00 80.
  const uint32_t words[6] = {0x800000C0u, 0x80000040u, 0x8000C000u, 0x80004000u, 0x80C00000u, 0x80400000u};
  std::array<uint8_t, 24> out{};
  for (uint32_t w = 0; w < 6; ++w)
    for (uint32_t b = 0; b < 4; ++b) out[4 * w + b] = uint8_t(words[w] >> (8 * b));
  return out;
}();
// Kinds 0 to 2 have colours, and `command_waku_disp` returns early for any other kind.
constexpr int32_t kFrameKinds = 3;

struct MoveRow : brc_record<MoveRow> {
  static constexpr field<uint8_t> frame{0};
  static constexpr field_array<uint8_t, 31> codes{1};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(MoveRow, frame, codes);
constexpr uint8_t kCodesEnd = 255;
// Code c is drawn as the character '0' + c. Code 5 gives '5', and code 29 gives 'M'.
constexpr uint8_t kCodeBase = '0';

// The hidden list applies only when the shown side plays this character id and its variant has bit
// 0x2.
constexpr int32_t kHiddenCharacter = 2;  // this character's variant has a list of its own
constexpr uint8_t kHiddenBit = 0x2;
// The hidden variant's rows whose name pictures lie elsewhere in its picture.
constexpr struct {
  int32_t row, picture;
} kHiddenPictures[] = {{2, 11}, {5, 9}, {6, 10}, {8, 12}, {9, 8}};

constexpr int32_t kLeft = 96, kRight = 560, kNameX = 128;
constexpr int32_t kRowHeight = 64, kHalf = 32, kNumberDy = 12, kTitleDy = -24;
constexpr ee_f32 kOne = EE_F32_ONE;
// 2.0f, which every frame box gets as its depth.
constexpr ee_f32 kTwo{0x40000000u};
constexpr ee_f32 kNameWidth{0x42800000u};  // 64.0
constexpr int32_t kOpaque = 255;

// The tables by character id from id 1.
constexpr field_table<int32_t> kYBases{0};
constexpr field_table<uint32_t> kBlockTable{0};

struct FrameColours : brc_record<FrameColours> {
  static constexpr field<uint32_t> bright{0};
  static constexpr field<uint32_t> dark{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(FrameColours, bright, dark);
constexpr field_table<FrameColours> kFrames{0};

// This reads the word at MoveYBase + 4(chara - 1).
int32_t y_base(Core& c, int32_t chara) { return c.ld(core_addr(c, brc_sym_MoveYBase), kYBases.at(uint32_t(chara - 1))); }

int32_t picture_of(bool hidden, int32_t row) {
  if (hidden)
    for (const auto& p : kHiddenPictures)
      if (p.row == row) return p.picture;
  return row;
}

// The row's command codes as text ('0' for code 0), into `text`. A row without its end among its
// 31 code bytes would run past the buffer: it traps naming the character and row.
void command_text(Core& c, uint32_t move, uint32_t text, int32_t chara, int32_t row) {
  for (uint32_t i = 0; i < MoveRow::codes.count; ++i) {
    const uint8_t code = c.ld(move, MoveRow::codes.at(i));
    if (code == kCodesEnd) {
      c.st_u8(text + i, 0);
      return;
    }
    c.st_u8(text + i, uint8_t(code + kCodeBase));
  }
  // This is reached only when none of the 31 bytes is 255, and it is raised before the row's
  // number, name or frame is drawn.
  core_raise_printf(WASM_RT_TRAP_OOB, "skillref_disp: character %d's move %d has no end to its command codes",
                    chara, row);
}

}  // namespace

void command_waku_disp(Core& c, int32_t chara, int32_t kind, int32_t line) {
  if (kind < 0 || kind >= kFrameKinds) return;
  const uint32_t colours = kFrames.at(uint32_t(kind)).in(brc_sym_MoveFrameColours);
  // `skillref_disp` passes `line` 2i, so row i's frame starts at base + 64i. With base 96 and i =
  // 1, the bright half spans y 160 to 192 and the dark half 192 to 224.
  const int32_t top = y_base(c, chara) + kHalf * line;
  const ee_f32 x0 = ee_fpu_cvt_s_w(kLeft);
  const ee_f32 x1 = ee_fpu_cvt_s_w(kRight);
  polydraw_FBox(c, c.ld(colours, FrameColours::bright), x0, ee_fpu_cvt_s_w(top), x1, ee_fpu_cvt_s_w(top + kHalf), kTwo);
  polydraw_FBox(c, c.ld(colours, FrameColours::dark), x0, ee_fpu_cvt_s_w(top + kHalf), x1, ee_fpu_cvt_s_w(top + 2 * kHalf), kTwo);
}

void skillref_disp(Core& c, int32_t chara) {
  // The hidden check uses the shown side's variant byte and the character that side plays, not
  // `chara`. `chara` still picks the y base when the hidden list is shown.
  const int32_t side = c.ld_s32(core_addr(c, brc_sym_inst_side));
  const uint8_t variant = c.ld(brc_sym_userinfo, UserInfo::character_kind.at(uint32_t(side)));
  const int16_t playing =
      c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)));
  const bool hidden = (variant & kHiddenBit) != 0 && playing == kHiddenCharacter;
  // When the list is hidden, the title and block are fixed: text 18 and block 18.
  const uint32_t title = hidden ? text_at(kHiddenTitle) : text_at(uint32_t(chara - 1));
  const uint32_t block = c.ld(brc_sym_MoveBlocks, kBlockTable.at(hidden ? kHiddenBlock : uint32_t(chara - 1)));
  const int32_t base = y_base(c, chara);
  FontDrawDC(c, title, MENU_SHADE_CURSOR, 1, ee_fpu_cvt_s_w(kLeft), ee_fpu_cvt_s_w(base + kTitleDy), kOne);

  const int32_t first = c.ld_s32(core_addr(c, brc_sym_movelist_top));
  // One 32-byte guest buffer is reused for every row's command text.
  guest_frame text(c, MoveRow::bytes, true);
  for (int32_t i = 0; i < MOVE_LIST_ROWS; ++i) {
    // Rows first to first + MOVE_LIST_ROWS - 1 are shown. Row i is drawn 64 pixels below row i -
    // 1.
    const int32_t r = first + i;
    const uint32_t move = block + MoveRow::bytes * uint32_t(r);
    command_text(c, move, text.addr(), chara, r);
    const int32_t y = base + kRowHeight * i;
    // "%2d" pads one-digit numbers with a space; row 3, for example, shows " 4".
    const uint32_t number = clib::G_sprintf_arg1(c, text_at(kNumber), uint32_t(r + 1));
    FontDraw(c, number, kLeft, y + kNumberDy, kOpaque, kOne);
    // Side 0 uses name pictures 0, and any other side uses 1.
    SkillDraw(c, picture_of(hidden, r), side != 0 ? 1 : 0, kNameX, y, kOne, kNameWidth);
    CommandDraw(c, text.addr(), kLeft, y + kHalf, kOne, kOne);
    // Byte 0 of the row holds its frame kind.
    command_waku_disp(c, chara, c.ld(move, MoveRow::frame), 2 * i);
  }
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(skillref_disp, 0), CORE_FN(command_waku_disp, 0)};
// Places the packed names, the block table's references to each block symbol, and the 24 colour
// bytes.
const core_data kData[] = {kPool.data(brc_sym_MoveListNames), core_data_refs(brc_sym_MoveBlocks, kBlocks),
                           {brc_sym_MoveFrameColours, kFrameColours.data(), uint32_t(kFrameColours.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_move_list_page = kFunctions;
const std::span<const core_data> brc_data_move_list_page = kData;

// The battle display: loading the cockpit's pictures, and each field both sides' gauges, portraits
// and names, the timer, the combo counters and the credit line; see cockpit.h.
#include "game/effects/cockpit.h"

#include <iterator>
#include <string_view>

#include "game/battle/guard.h"
#include "game/battle/pool_bases.h"
#include "game/battle/round.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/effects/tension_gauge.h"
#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/runtime/frame.h"
#include "game/runtime/link.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/effects/rows/cockpit.h"
#include "game/menus/rows/ranking.h"
#include "game/records/rows/player.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"

namespace {

// The demo caption is the disc's text: its entry stays empty until one is planted there.
enum : uint32_t { kBeat, kHits, kCaption };
// The entries are indexed by the enum above; "%3d" pads a combo count to three characters, so
// BeatFontDraw always steps x over three cells, e.g. 5 hits become "  5" and the two spaces only
// advance x.
constexpr std::string_view kTexts[] = {"BEAT", "%3d", ""};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
// The pool's bytes, plus 32 bytes for a caption planted into the empty entry, must fit the row at
// CockpitTexts.
static_assert(kPool.size + 32 <= 48, "the texts and the caption's room outgrow their row in cockpit.rows");

// A text's guest address is the row's symbol plus that entry's pool offset; kData writes the
// pool's bytes there.
uint32_t text(uint32_t k) { return brc_sym_CockpitTexts + kPool.off[k]; }

// The table ends at its first zero word, which is where CockpitInit stops.
constexpr field_table<uint32_t> kFileEntries{0};  // the cockpit file's head: one address a picture
constexpr field_table<uint32_t> kNameTexts{0};    // by character id, from the unused entry 0
constexpr field_table<uint8_t> kNameLengths{0};   // by character id - 1

// For example, character id 3 uses picture 20.
constexpr int32_t kPortraitBase = 17;  // + character id
constexpr int32_t kSideFrame = 36, kTimerFrame = 37, kLowerFrame = 38, kTimerDigits = 42, kComboDigits = 70;
// CockpitInit traps for any picture index n >= 128 rather than write past CockpitImageSlots.
constexpr uint32_t kSlots = 128;       // CockpitImageSlots' entries; BattleMessages follows
// A gauge this long is full and takes kFullColour.
constexpr int32_t kFullBar = 240;

// Single-precision floats are given by their bit patterns so they match the guest FPU exactly.
constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 kTwo{0x40000000u};
constexpr ee_f32 kFullBarF{0x43700000u};  // 240.0
constexpr ee_f32 kEighty{0x42A00000u};
constexpr ee_f32 kCaptionZ{0x3F800000u};  // 1.0
constexpr ee_f32 kTextZ{0x43848000u};     // 265.0
constexpr ee_f32 kComboZ{0x43850000u};    // 266.0
constexpr ee_f32 kBarZ{0x43898000u};      // 275.0
constexpr ee_f32 kFrameZ{0x438C0000u};    // 280.0

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kFullColour = 0x780000FFu;
constexpr uint32_t kLowColour = 0x7880FF00u;
constexpr uint32_t kHealthColour = 0x7800FF00u;
constexpr uint32_t kTrailColour = 0x60FF0000u;
constexpr uint32_t kGuardColour = 0xC0FF0000u;
// Bit 1 of the field counter flips every 2 fields, so the white flash alternates in 2-field steps.
constexpr uint32_t kFlashBit = 0x2;      // the field counter's bit: the countered guard flashes white
// Bit 5 flips every 32 fields.
constexpr uint32_t kCaptionBit = 0x20;   // the field counter's bit: the demo caption shows
constexpr uint16_t kTimerSpriteFlags = 13;

// The integer is converted to single precision the way the guest FPU's cvt.s.w does.
ee_f32 f32(int32_t v) { return ee_fpu_cvt_s_w(v); }
// Every cockpit y is offset by the first margin entry in userinfo.
int32_t margin(Core& c) { return c.ld(brc_sym_userinfo, UserInfo::margin.at(0)); }
uint32_t field_counter(Core& c) { return c.ld_u32(core_addr(c, brc_sym_field_counter)); }

// n must lie in 0..127, the table's size. Pictures that CockpitInit skips keep whatever the table
// already held.
int32_t image_slot(Core& c, int32_t n) {
  return c.ld(core_addr(c, brc_sym_CockpitImageSlots), CockpitImageSlots::slot.at(uint32_t(n)));
}

// Cockpit picture n at (x, y) at its texture's size, extending right or (mirror) left.
void picture(Core& c, int32_t n, int32_t x, int32_t y, int32_t mirror) {
  cockpit_picture(c, image_slot(c, n), f32(x), y, kFrameZ, mirror);
}

// A gauge's length in pixels: value / full x 240, in single precision, truncated.
int32_t gauge_length(int16_t value, int32_t full) {
  // Worked example: value 600 of full 1200 gives a share of 0.5, times 240 gives 120. Truncation
  // happens only at the final conversion.
  const ee_f32 share = f32(value) / f32(full);
  return ee_fpu_cvt_w_s(share * kFullBarF);
}

// A bar white at the top and `colour` at the bottom, from x0 to x1.
void gradient_bar(Core& c, uint32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Both ends pass through the fade colour, so the bar follows the cockpit fade. The box's corners
  // are given top, top, bottom, bottom.
  const uint32_t top = gStripGetFadeColor(c, kWhite);
  const uint32_t bottom = gStripGetFadeColor(c, colour);
  polydraw_GBox(c, top, top, bottom, bottom, f32(x0), f32(y0), f32(x1), f32(y1), kBarZ);
}

// Side 0 or 1 indexes the player work pool.
work_addr side_work(Core& c, int32_t side) { return pool_work(player_works(c), uint32_t(side)); }

// The timer's two digits, or the wide cell of a count outside 0..99.
void CpTimeDraw(Core& c, int32_t x, int32_t y, uint32_t count, ee_f32 z) {
  // The sprite record lives on the guest stack for the frame's lifetime and is released when f
  // goes out of scope.
  guest_frame f(c, SpriteArg::bytes, true);
  const uint32_t r = f.addr();
  c.st(r, SpriteArg::slot, image_slot(c, kTimerDigits));
  c.st(r, SpriteArg::x, f32(x));
  c.st(r, SpriteArg::y, f32(y));
  c.st(r, SpriteArg::z, z);
  c.st(r, SpriteArg::alpha, kOne);
  c.st(r, SpriteArg::flags, kTimerSpriteFlags);
  // count is unsigned, so a negative time left becomes a huge count and also takes the wide cell.
  if (count < 100) {
    c.st(r, SpriteArg::size_x, f32(24));
    c.st(r, SpriteArg::size_y, f32(36));
    c.st(r, SpriteArg::v0, f32(0));
    c.st(r, SpriteArg::v1, f32(36));
    // Worked example: 47 gives tens 4 and units 7. The first digit uses u 96..120 and the second u
    // 168..192, in a strip of 24 x 36 cells.
    const int32_t tens = int32_t(count / 10);
    const int32_t units = int32_t(count) - 10 * tens;
    c.st(r, SpriteArg::u0, f32(24 * tens));
    c.st(r, SpriteArg::u1, f32(24 * (tens + 1)));
    SetBlendingMode(c, 0);
    gSpriteDrawPS(c, r);
    // The second digit reuses the record; only x and the u range change.
    c.st(r, SpriteArg::x, f32(x + 24));
    c.st(r, SpriteArg::u0, f32(24 * units));
    c.st(r, SpriteArg::u1, f32(24 * (units + 1)));
    gSpriteDrawPS(c, r);
    return;
  }
  // The wide cell lies under the digit strip at v 36..64 and is drawn 1 pixel right and 4 pixels
  // up.
  c.st(r, SpriteArg::x, f32(x + 1));
  c.st(r, SpriteArg::y, f32(y - 4));
  c.st(r, SpriteArg::size_x, f32(48));
  c.st(r, SpriteArg::size_y, f32(28));
  c.st(r, SpriteArg::u0, f32(0));
  c.st(r, SpriteArg::v0, f32(36));
  c.st(r, SpriteArg::u1, f32(48));
  c.st(r, SpriteArg::v1, f32(64));
  gSpriteDrawPS(c, r);
}

// The combo digits: each digit's lower part rises into view as the reveal goes to 1, the part not yet
// revealed stretched twice its height and fading in above it. Other characters keep their place.
void BeatFontDraw(Core& c, uint32_t at, int32_t x, int32_t y, int32_t alpha, ee_f32 z, ee_f32 reveal) {
  guest_frame f(c, SpriteArgWH::bytes, true);
  const uint32_t r = f.addr();
  c.st(r, SpriteArgWH::slot, image_slot(c, kComboDigits));
  c.st(r, SpriteArgWH::z, z);
  c.st(r, SpriteArgWH::size_x, kOne);
  c.st(r, SpriteArgWH::alpha, alpha);
  // The loop reads bytes until the terminating zero.
  for (uint32_t i = 0;; ++i) {
    const uint8_t ch = c.ld_u8(at + i);
    if (ch == 0) break;
    if (ch >= '0' && ch <= '9') {
      const int32_t d = ch - '0';
      // The digits lie four to a row in cells of 64 x 80. For example, 7 gives column 3 and
      // row_top 80, so u runs 192..256 and v runs 80..160.
      const int32_t column = d % 4;
      const int32_t row_top = 80 * (d / 4);
      // With reveal 0.25, hidden is 60. The visible part is drawn at y + 60 from v row_top + 60 to
      // row_top + 80, which is the digit's bottom 20 lines.
      const ee_f32 hidden = (kOne - reveal) * kEighty;
      const ee_f32 shown_y = f32(y) + hidden;
      const int32_t cut = ee_fpu_cvt_w_s(f32(row_top) + hidden);
      c.st(r, SpriteArgWH::x, f32(x));
      c.st(r, SpriteArgWH::u0, 64 * column);
      c.st(r, SpriteArgWH::u1, 64 * column + 64);
      c.st(r, SpriteArgWH::y, shown_y);
      c.st(r, SpriteArgWH::v0, cut);
      c.st(r, SpriteArgWH::v1, row_top + 80);
      c.st(r, SpriteArgWH::size_y, kOne);
      c.st(r, SpriteArgWH::flags, 0u);
      gSpriteDrawWH(c, r);
      // The hidden 60 lines are drawn doubled to 120 lines at y + 60 - 120 = y - 60, so they end
      // exactly where the visible part starts.
      if (reveal < kOne) {
        c.st(r, SpriteArgWH::y, shown_y - hidden * kTwo);
        c.st(r, SpriteArgWH::v0, row_top);
        c.st(r, SpriteArgWH::v1, cut);
        c.st(r, SpriteArgWH::size_y, kTwo);
        c.st(r, SpriteArgWH::flags, SPRITE_WH_FADE_TOP);
        gSpriteDrawWH(c, r);
      }
    }
    // Every character, digit or not, advances x by one 64-pixel cell.
    x += 64;
  }
}

}  // namespace

void cockpit_picture(Core& c, int32_t slot, ee_f32 x, int32_t y, ee_f32 z, int32_t mirror) {
  // The frame holds, in order, PXF_GetSize's output, the strip position, and the strip size 16
  // bytes after the position.
  guest_frame f(c, SlotSize::bytes + StripTopPos::bytes + StripTopSize::bytes + 8, false);
  const uint32_t size_out = f.addr();
  const uint32_t pos = size_out + SlotSize::bytes;
  const uint32_t size = pos + 16;
  // The slot's texture width and height are written into the frame and then narrowed to int16 for
  // the strip size.
  PXF_GetSize(c, slot, SlotSize::width.in(size_out), SlotSize::height.in(size_out));
  c.st(pos, StripTopPos::x, x);
  c.st(pos, StripTopPos::y, f32(y));
  c.st(pos, StripTopPos::z, z);
  c.st(size, StripTopSize::width, int16_t(c.ld(size_out, SlotSize::width)));
  c.st(size, StripTopSize::height, int16_t(c.ld(size_out, SlotSize::height)));
  gStripDrawTop(c, pos, size, slot, mirror);
}

void CockpitDrawCmn(Core& c) {
  const int32_t m = margin(c);
  picture(c, kTimerFrame, 288, m - 4, 0);
  const int32_t left = c.ld_s32(core_addr(c, brc_sym_BattleTime));
  const int32_t unit = c.ld(brc_sym_g_info, GameInfo::time_unit);
  // The timer shows BattleTime divided by the time unit; e.g. 5940 with unit 60 shows 99.
  CpTimeDraw(c, 295, m + 46, uint32_t(core_div_s32(left, unit)), kTextZ);
  const uint32_t anchors = core_addr(c, brc_sym_CockpitTextX);
  for (uint32_t s = 0; s < 2; ++s) {
    const player_data_addr pd = c.ld(side_work(c, int32_t(s)), CharacterWork::player);
    const uint8_t hits = c.ld(pd, PlayerData::combo);
    // A counter appears only while hitdisptime is nonzero and the combo is at least 2.
    if (c.ld(pd, PlayerData::hitdisptime) == 0 || hits < 2) continue;
    const int32_t anchor = c.ld(anchors, CockpitTextX::x.at(1 - s));  // shown over the other side
    FontDraw(c, text(kBeat), anchor - 94, 112, 255, kTextZ);
    // The count is formatted into a guest buffer whose address BeatFontDraw then reads.
    // hitdispscale drives the rise-in.
    const uint32_t count = clib::G_sprintf_arg1(c, text(kHits), hits);
    BeatFontDraw(c, count, anchor - 98, 88, 255, kComboZ, c.ld(pd, PlayerData::hitdispscale));
  }
}

void CockpitInit(Core& c) {
  const uint32_t file = c.ld_u32(core_addr(c, brc_sym_CockpitFile));
  LinkAddrTb(c, file);
  // The slot GetSpriteIdTop(c, 4) returns is stored as the base that CockpitImageLoad adds k to.
  c.st_u32(core_addr(c, brc_sym_CockpitFirstSlot), uint32_t(GetSpriteIdTop(c, 4)));
  for (uint32_t n = 0;; ++n) {
    if (c.ld(file, kFileEntries.at(n)) == 0) break;
    // The first pictures, the round displays' and the survival screen's load on demand.
    if (n <= 17 || (n >= 44 && n <= 66) || (n >= 71 && n <= 88)) continue;
    // The trap fires before the slot write would pass the 128-entry table.
    if (n >= kSlots)
      core_raise_printf(WASM_RT_TRAP_OOB, "CockpitInit: cockpit image %u has no slot (the table holds %u)", n, kSlots);
    // Each fight-long picture takes one slot, and the slot is recorded by its picture index.
    // Portraits from 18 upward load here, so character ids start at 1.
    const int32_t slot = GetSpriteIdTop(c, 1);
    IST_Load(c, kFileEntries.at(n).in(file), slot, -1);
    c.st(core_addr(c, brc_sym_CockpitImageSlots), CockpitImageSlots::slot.at(n), int16_t(slot));
  }
  // Clearing the no-HUD flag lets CockpitExecute draw.
  c.st(brc_sym_g_info, GameInfo::flags, uint8_t(c.ld(brc_sym_g_info, GameInfo::flags) & ~GAME_FLAG_NO_HUD));
}

int32_t CockpitImageLoad(Core& c, int32_t n, uint32_t out, int32_t k) {
  // The textures' least size is set before the load.
  SetPVRMinSize(c, 8, 8);
  const uint32_t file = c.ld_u32(core_addr(c, brc_sym_CockpitFile));
  const int32_t slot = c.ld_s32(core_addr(c, brc_sym_CockpitFirstSlot)) + k;
  IST_Load(c, kFileEntries.at(uint32_t(n)).in(file), slot, -1);
  // -1 goes to the word at out, and the slot is returned to the caller.
  c.st_u32(out, uint32_t(-1));
  return slot;
}

void CockpitDraw1p2p(Core& c, int32_t side) {
  const int32_t m = margin(c);
  const work_addr w = side_work(c, side);
  const player_data_addr pd = c.ld(w, CharacterWork::player);
  const int32_t full = c.ld_s32(core_addr(c, brc_sym_FullHealth));
  const int32_t h = gauge_length(c.ld(pd, PlayerData::showvital), full);
  const int32_t t = gauge_length(c.ld(pd, PlayerData::lagvital), full);
  // h of exactly 240 takes the full colour, 121..239 the health colour, and 120 or less the low
  // colour, so a gauge at exactly half already shows low.
  const uint32_t health = h == kFullBar ? kFullColour : h < 121 ? kLowColour : kHealthColour;
  const bool left = side == 0;
  // Side 0's gauges grow left from x 288, side 1's right from 352.
  const int32_t from = left ? 288 : 352;
  const int32_t toward = left ? -1 : 1;
  if (left) gradient_bar(c, health, from - h, m + 25, from, m + 37);
  else gradient_bar(c, health, from, m + 25, from + h, m + 37);
  const uint32_t trail = gStripGetFadeColor(c, kTrailColour);
  // The trail fills the span between the shown health and the lagging health. For example, side 0
  // with h 100 and t 150 spans x 188 to 138.
  polydraw_FBox(c, trail, f32(from + toward * h), f32(m + 25), f32(from + toward * t), f32(m + 37), kBarZ);

  // The guard length is guardpoint x 88 / 256 plus 44. For example, a guardpoint of 128 gives
  // (11264 + 11264) / 256 = 88.
  const int32_t g = core_div_s32(c.ld(pd, PlayerData::guardpoint) * 88 + 11264, 256);
  // The guard turns white on alternate 2-field steps while the guard counter check holds.
  const bool flash = (field_counter(c) & kFlashBit) != 0 && IsCounterHitByGuardCounter(c, w) != 0;
  const uint32_t guard = flash ? kWhite : kGuardColour;

  const int16_t character = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)));
  if (left) {
    // Side 1 mirrors the frame and portrait from x 608 and uses the next lower-frame picture.
    picture(c, kSideFrame, 32, m + 14, 0);
    picture(c, kPortraitBase + character, 32, m + 42, 0);
    picture(c, kLowerFrame, 160, m + 41, 0);
    gradient_bar(c, guard, from - g, m + 44, from, m + 48);
  } else {
    picture(c, kSideFrame, 608, m + 14, 1);
    picture(c, kPortraitBase + character, 608, m + 42, 1);
    picture(c, kLowerFrame + 1, 352, m + 41, 0);
    gradient_bar(c, guard, from, m + 44, from + g, m + 48);
  }
  // Tension and name are drawn after the frames.
  TensionDraw(c, w, side);
  DrawName(c, side);
}

void DrawName(Core& c, int32_t side) {
  const int16_t character = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)));
  // Name texts are indexed by character id, but lengths by id - 1.
  const uint32_t name = c.ld(core_addr(c, brc_sym_CharaNameTable), kNameTexts.at(uint32_t(character)));
  const uint8_t letters = c.ld(core_addr(c, brc_sym_NameLengths), kNameLengths.at(uint32_t(character - 1)));
  // Side 1's name is right-aligned at 12 pixels a letter; e.g. 5 letters start at x 548.
  const int32_t x = side == 0 ? 32 : 608 - 12 * letters;
  FontDraw(c, name, x, margin(c) + 64, 255, kTextZ);
}

void CockpitExecute(Core& c) {
  gCurrentColorClear(c);
  SetBlendingMode(c, 0);
  // The colour push happens before the HUD check, so it is made even on fields that draw nothing.
  if (GetFadeCockpitFlag(c) != 0) gColPush(c, 0xFFFFFF);
  if ((c.ld(brc_sym_g_info, GameInfo::flags) & GAME_FLAG_NO_HUD) != 0 || IsDemoBattle(c) != 0) return;
  // The draw order is side 0, side 1, the credit line, then the timer and combo counters.
  CockpitDraw1p2p(c, 0);
  CockpitDraw1p2p(c, 1);
  DispCreditMsg(c);
  CockpitDrawCmn(c);
  gCurrentColorClear(c);
}

void DrawDemoPlayandLogo(Core& c) {
  if ((field_counter(c) & kCaptionBit) == 0) return;
  // The caption is the pool's empty entry, so nothing visible shows until text is planted there.
  FontDraw(c, text(kCaption), 266, 288, 255, kCaptionZ);
}

void GetWinMrkPosition(Core& c, uint32_t work) {
  const int32_t k = c.ld(work, CharacterWork::actwork);
  // Side 0's marks step 3200 leftwards from 30400 (k 0 gives 30400, k 1 gives 27200). Side 1's
  // start at 36800 for k -1 and then 40000, leaving 6400 around 33600.
  c.st(work, CharacterWork::posx, k >= 0 ? 30400 - 3200 * k : 33600 - 3200 * k);
  // For example, margin 0 gives posy 6800.
  c.st(work, CharacterWork::posy, margin(c) * 100 + 6800);
}

namespace {
// Each function is registered at its guest address so guest calls reach these bodies.
const core_fn_def kFunctions[] = {CORE_FN(CockpitInit, 0x158928),      CORE_FN(CockpitImageLoad, 0x158848),
                                  CORE_FN(CockpitExecute, 0x1595A8),   CORE_FN(CockpitDraw1p2p, 0x1590E0),
                                  CORE_FN(DrawName, 0x159808),         CORE_FN(CockpitDrawCmn, 0x159638),
                                  CORE_FN(DrawDemoPlayandLogo, 0x1598F0), CORE_FN(GetWinMrkPosition, 0x176E70)};
// The text pool is written into the CockpitTexts row.
const core_data kData[] = {kPool.data(brc_sym_CockpitTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_cockpit = kFunctions;
const std::span<const core_data> brc_data_cockpit = kData;

// The ending credits; see ending_credits.h.
#include "game/menus/ending_credits.h"

#include <array>

#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/draw/rows/palettes.h"
#include "game/battle/rows/round.h"
#include "game/menus/credit.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/ending_credits.h"
#include "game/records/rows/scenes.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/sound_requests.h"
#include "game/draw/resident_blocks.h"
#include "game/system/userinfo.h"

namespace {

// Index of the list's final line. EndingCreditExe returns it only in a field where that line was
// drawn, and that return starts the picture's fade and lets the scroll stop.
constexpr int32_t kFinal = ENDING_LINES - 1;
// Both come from the release's bit patterns, so the step a field and the final line's offset hold
// the same single-precision bits as the header's values.
constexpr ee_f32 kStep{ENDING_STEP_BITS};
constexpr ee_f32 kLastLine{ENDING_LAST_LINE_BITS};

constexpr int32_t kScreenFile = 161, kPicturesFile = 185, kFontFile = 186;
constexpr int32_t kFontSlot = 48;         // the ending font's sheet; its other sets follow
constexpr int32_t kBackgroundSlot = 49;   // the option screen's background
// A byte offset into the option screen's address table of 4-byte words, so it selects entry 139.
constexpr uint32_t kBackgroundEntry = 4 * 139;
constexpr int32_t kPictureSlot = 0;
constexpr int32_t kCreditFontFirst = 40;
constexpr uint32_t kPictureFirstSeen = 81;  // the gallery's ending picture of character c is 81 + c
// Ids below 17 get a picture; 17 and 18 draw the background only. The picture block's entry for id
// who is who - 1, since there is no id 0.
constexpr int32_t kCharactersWithPictures = 17;
constexpr int32_t kWinnerJob = 40;
constexpr int32_t kResultEnded = 2;
// The end card's own timer must pass this before the job ends, and the fade-out is requested in
// the field where the timer equals it.
constexpr int32_t kEndCardFields = 240;
// The scroll stops in the field where the final line's next y (scroll + kLastLine, cut toward
// zero) falls under this.
constexpr int32_t kStopBelow = 193;

constexpr int32_t kLineHeight = 23;
constexpr int32_t kLeftX = 80, kCentreX = 320, kRightX = 560;
// A line is skipped when its y is outside -24..480; both ends are inclusive.
constexpr int32_t kTop = -24, kBottom = 480;
constexpr int32_t kShadowOffset = 6;
constexpr int32_t kTextDepth = 4, kShadowDepth = 5;
// The advance for a character with no cell, used alike by EndFontDraw (pen) and SetRightPosPr
// (width), so aligned lines stay consistent there.
constexpr int32_t kNoCellAdvance = 14;
constexpr uint8_t kFirstSign = 33;
// Characters kFirstSign up to kFirstSign + kSigns - 1 are looked up in the sign tables; any other
// byte that is not a digit or a letter has no cell.
constexpr uint32_t kSigns = 32;

constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kOne = EE_F32_ONE;
constexpr ee_f32 kShadowFactor{0x3F333333u};  // 0.7
constexpr ee_f32 kStartScroll{0x43F00000u};   // 480.0
constexpr ee_f32 kTwo{0x40000000u};
constexpr ee_f32 kSix{0x40C00000u};
constexpr ee_f32 kFourteen{0x41600000u};
constexpr ee_f32 kGlyphHeight{0x3DC00000u};   // 0.09375: 24 texels of 256
constexpr ee_f32 kWidth{0x44200000u};         // 640.0
constexpr ee_f32 kHeight{0x43F00000u};        // 480.0
constexpr ee_f32 kBandHeight{0x42800000u};    // 64.0
constexpr ee_f32 kBandTop{0x43D00000u};       // 416.0
constexpr ee_f32 kBandDepth{0x40400000u};     // 3.0
constexpr ee_f64 kSheet{0x4070000000000000ull};     // 256.0
constexpr ee_f64 kStopGap{0x4038000000000000ull};   // 24.0
constexpr ee_f64 kFactorStep{0x3FA999999999999Aull};  // 0.05
constexpr uint32_t kBlack = 0xFF000000u, kClear = 0;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kGrey = 0xFF777777u;
constexpr uint16_t kGlyphFlags = 0x205;  // anchored at the left edge and the top
constexpr uint16_t kLogoFlags = 0x206;   // centred on x, top on y
constexpr uint16_t kBottomLeft = 0x20D;

// The logo's place in the font sheet.
constexpr ee_f32 kLogoX{0x43A00000u};      // 320.0
constexpr ee_f32 kLogoDepth{0x40800000u};  // 4.0
constexpr ee_f32 kLogoU0{0x3EA40000u}, kLogoU1{0x3F620000u};  // 0.3203125 .. 0.8828125
constexpr ee_f32 kLogoV0{0x3F500000u};                        // 0.8125 .. 1.0
constexpr ee_f32 kLogoW{0x3F100000u}, kLogoH{0x3E400000u};    // 0.5625 x 0.1875

constexpr ee_f32 kPictureDepth{0x41A00000u};     // 20.0
constexpr ee_f32 kFrameDepth{0x41B00000u};       // 22.0
constexpr ee_f32 kPictureBoxDepth{0x41A80000u};  // 21.0
constexpr ee_f32 kBackgroundDepth{0x41B80000u};  // 23.0

// By cleared character id 0-18 (no id 0).
constexpr std::array<int32_t, 19> kMusic = {0, 31, 31, 31, 32, 31, 32, 31, 33, 32, 32, 33, 31, 31, 32, 33, 32, 34, 34};

// The sign cells of characters 33-64 (-1: none).
struct sign_cell {
  // The character and its cell in the ending font sheet.
  uint8_t ch;
  int32_t column, row;
};
constexpr sign_cell kSignCells[] = {{'-', 0, 4}, {'+', 1, 4}, {'.', 2, 4}, {'!', 3, 4}, {'?', 4, 4}, {'/', 5, 4}, {'(', 6, 4},
                                    {')', 7, 4}, {'@', 8, 4}, {'"', 9, 4}, {'&', 0, 8}, {'\'', 1, 8}, {',', 2, 8}};
// Builds one sign table's bytes for the Core: 32 little-endian 32-bit words, one per character
// from 33, holding the column (rows false) or the row. A character without a sign cell stores -1,
// i.e. four 0xFF bytes. Example: '-' is 45, index 12, so its column word is 0 and its row word is
// 4.
constexpr std::array<uint8_t, 4 * kSigns> cells(bool rows) {
  std::array<uint8_t, 4 * kSigns> out{};
  for (uint32_t i = 0; i < kSigns; ++i) {
    int32_t v = -1;
    for (const sign_cell& s : kSignCells)
      if (s.ch == kFirstSign + i) v = rows ? s.row : s.column;
    for (uint32_t b = 0; b < 4; ++b) out[4 * i + b] = uint8_t(uint32_t(v) >> (8 * b));
  }
  return out;
}
constexpr auto kColumnBytes = cells(false);
constexpr auto kRowBytes = cells(true);
// The music table in the same little-endian word layout, read back in set_up through
// EndingMusicTable at the cleared character's id.
constexpr auto kMusicBytes = [] {
  std::array<uint8_t, 4 * kMusic.size()> out{};
  for (uint32_t i = 0; i < kMusic.size(); ++i)
    for (uint32_t b = 0; b < 4; ++b) out[4 * i + b] = uint8_t(uint32_t(kMusic[i]) >> (8 * b));
  return out;
}();

// The drawing library's palette-use words, indexed as the game indexes them (past the table too).
constexpr field_table<uint32_t> kPaletteWords{0};

// The job's step word: EndingCreditInit writes kSetUp, set_up moves to kScroll, scroll_field to
// kEndCard or kEnd, end_card_field to kEnd, and end changes job.
enum step : int32_t { kSetUp, kScroll, kEndCard, kEnd };

uint32_t job(Core& c) { return core_addr(c, brc_sym_JobMode); }

// Rejects the -1 cell that GetEdFont_UV writes for unknown characters, and keeps glyph inside the
// 10 x 9 extents table.
bool has_cell(int32_t column, int32_t row) {
  return column >= 0 && column < ENDING_FONT_COLUMNS && row >= 0 && row < ENDING_FONT_ROWS;
}
// Extents records are row-major, ten cells a row: cell (3, 2) is record 23.
uint32_t glyph(Core& c, int32_t column, int32_t row) {
  return core_addr(c, brc_sym_EndingGlyphs) + EndingGlyph::bytes * uint32_t(ENDING_FONT_COLUMNS * row + column);
}
// A value over the 256-texel sheet, worked in doubles and stored back as a single.
ee_f32 over_sheet(Core& c, ee_f64 d) {
  const ee_f64 q = ee_soft_dpdiv(c, d, kSheet);
  return ee_soft_dptofp(c, q);
}

// The winner kind indexes the music table, the gallery flag and the picture entry.
int32_t cleared_character(Core& c) { return c.ld(brc_sym_g_info, GameInfo::winner_kind); }

// Start newly pressed on a pad whose side plays asks once for the fade-out and the music's fall.
void skip_test(Core& c) {
  // Each of the two sides is checked; a press counts only from a side whose credit state is
  // CREDIT_PLAYING.
  const uint32_t credits = core_addr(c, brc_sym_CreditState);
  bool asked = false;
  for (uint32_t side = 0; side < 2; ++side) {
    const bool playing = c.ld(CreditStates::side.at(side).in(credits), CreditState::state) == CREDIT_PLAYING;
    if (playing && (menu_pressed(c, int32_t(side)) & BUTTON_START) != 0) asked = true;
  }
  if (!asked) return;
  const uint32_t skip = core_addr(c, brc_sym_EndingSkip);
  // Once set, EndingSkip stays set, so the fade-out and the music mute are requested once; the
  // scroll and end card fields end the job when it is set and the fade has ended.
  if (c.ld_s32(skip) != 0) return;
  c.st_u32(skip, 1);
  Rq_Fadeout(c);
  ReqSongMute(c, 1, 10, 240, 5);
}

// Places the logo at the stop line left by the latest EndingCreditExe (480 until the final line is
// drawn), then draws it and its shadow.
void logo(Core& c) {
  const uint32_t sprite = core_addr(c, brc_sym_EndingLogo);
  c.st(sprite, SpriteArg::y, c.ld_f32(core_addr(c, brc_sym_EndingStopLine)));
  DrawTolen(c, sprite);
}

// Runs in the first field of job 44. The blocks' address tables go through LinkAddrTb before any
// of their entries are passed to IST_Load, and the scroll and factor are reset before the first
// scrolling field.
void set_up(Core& c) {
  c.st_f32(core_addr(c, brc_sym_EndingScroll), kStartScroll);
  c.st_f32(core_addr(c, brc_sym_EndingFactor), kOne);
  const uint32_t pictures = c.ld_u32(core_addr(c, brc_sym_EndingPictureBlock));
  const uint32_t screen = c.ld_u32(brc_sym_op_file);
  c.st_u32(core_addr(c, brc_sym_EndingPictures), pictures);
  c.st_u32(core_addr(c, brc_sym_EndingScreen), screen);
  // Cleared so that a skip from an earlier run cannot end this one at once.
  c.st_u32(core_addr(c, brc_sym_EndingSkip), 0);
  LinkAddrTb(c, pictures);
  LinkAddrTb(c, screen);

  const uint32_t sprite = core_addr(c, brc_sym_EndingLogo);
  // Zeroed first so every field not set below starts at 0; y is rewritten each field before the
  // logo is drawn.
  c.fill(sprite, 0, SpriteArg::bytes);
  auto s = c.record<SpriteArg>(sprite);
  s.st(SpriteArg::slot, kFontSlot);
  s.st(SpriteArg::x, kLogoX);
  s.st(SpriteArg::y, kZero);
  s.st(SpriteArg::z, kLogoDepth);
  s.st(SpriteArg::size_x, kLogoW);
  s.st(SpriteArg::size_y, kLogoH);
  s.st(SpriteArg::u0, kLogoU0);
  s.st(SpriteArg::v0, kLogoV0);
  s.st(SpriteArg::u1, kLogoU1);
  s.st(SpriteArg::v1, kOne);
  s.st(SpriteArg::alpha, kOne);
  s.st(SpriteArg::offset_switch, int16_t(1));
  s.st(SpriteArg::flags, kLogoFlags);

  const uint32_t font = c.ld_u32(core_addr(c, brc_sym_EndingFontBlock));
  LinkAddrTb(c, font);
  int32_t slot = kFontSlot;
  // Loads each word of the font block's zero-terminated list into consecutive slots from 48, so
  // the glyph sheet sits in kFontSlot.
  for (uint32_t entry = font; c.ld_u32(entry) != 0; entry += 4) IST_Load(c, entry, slot++, -1);
  // The game frees the background's slot naming its slot number as the palette too: the palette
  // word it clears lies past the 32-word palette table (in the texture work area), which the drawing
  // library's PXF_Free refuses, so the slot is freed alone and that word cleared here.
  PXF_Free(c, kBackgroundSlot, -1);
  c.st(core_addr(c, brc_sym_pal_used), kPaletteWords.at(uint32_t(kBackgroundSlot)), 0u);
  IST_Load(c, screen + kBackgroundEntry, kBackgroundSlot, -1);

  const int32_t who = cleared_character(c);
  // Only for a character with a picture: gallery flag 81 + who is marked and picture entry who - 1
  // goes into slot 0.
  if (who < kCharactersWithPictures) {
    c.st(brc_sym_userinfo, UserInfo::gcheck.at(kPictureFirstSeen + uint32_t(who)), 1u);
    IST_Load(c, pictures + 4 * uint32_t(who - 1), kPictureSlot, -1);
  }
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFontFirst);
  // Set for the whole of the credits; end clears it again.
  c.st(brc_sym_g_info, GameInfo::flags, uint8_t(c.ld(brc_sym_g_info, GameInfo::flags) | GAME_FLAG_NO_CHALLENGER));
  BGM_Request(c, c.ld(brc_sym_EndingMusic, EndingMusicTable::music.at(uint32_t(who))), 0);
  // FadeInit comes before the fade-in request.
  FadeInit(c);
  Rq_Fadein(c);
  c.st(job(c), JobState::step, int32_t(kScroll));
}

// One scrolling field. The skip test comes first, so a finished skip fade ends the job before
// anything is drawn. last_y is taken after EndingCreditExe has already subtracted kStep, so it is
// one step ahead of where the final line was just drawn.
void scroll_field(Core& c) {
  if (c.ld_s32(core_addr(c, brc_sym_EndingSkip)) != 0 && IsFadeEnd(c)) return c.st(job(c), JobState::step, int32_t(kEnd));
  const uint32_t scroll = core_addr(c, brc_sym_EndingScroll);
  const int32_t last = EndingCreditExe(c, core_addr(c, brc_sym_EndingList), scroll, 0);
  c.st_u32(core_addr(c, brc_sym_EndingLast), uint32_t(last));
  const int32_t last_y = ee_fpu_cvt_w_s(c.ld_f32(scroll) + kLastLine);
  c.st_u32(core_addr(c, brc_sym_EndingLastY), uint32_t(last_y));
  // Stopping field: the logo is placed and drawn and the step moves on; the winner credit,
  // picture, background and skip test are left out of this field.
  if (last == kFinal && last_y < kStopBelow) {
    const uint32_t sprite = core_addr(c, brc_sym_EndingLogo);
    c.st(sprite, SpriteArg::y, c.ld_f32(core_addr(c, brc_sym_EndingStopLine)));
    c.st(job(c), JobState::step, int32_t(kEndCard));
    return DrawTolen(c, sprite);
  }
  DispWinnerCredit(c);
  const uint32_t factor_at = core_addr(c, brc_sym_EndingFactor);
  // While the final line is on screen, the factor drops by kFactorStep each field, worked in
  // doubles and clamped at 0, so it never goes negative; the picture and background are drawn with
  // it.
  if (last == kFinal) {
    const ee_f64 now = ee_soft_fptodp(c, c.ld_f32(factor_at));
    ee_f64 next = ee_soft_dpsub(c, now, kFactorStep);
    const ee_f64 zero = ee_soft_litodp(c, 0);
    if (ee_soft_dpcmp(c, next, zero) < 0) next = zero;
    c.st_f32(factor_at, ee_soft_dptofp(c, next));
  }
  const ee_f32 factor = c.ld_f32(factor_at);
  const bool picture = cleared_character(c) < kCharactersWithPictures;
  // The picture at (10, 320) and the background at (0, 480), both anchored bottom-left, take the
  // shared colour factor.
  if (picture) EasySpriteDrawEX(c, kPictureSlot, 10, 320, kBottomLeft, kPictureDepth, factor);
  EasySpriteDrawEX(c, kBackgroundSlot, 0, 480, kBottomLeft, kBackgroundDepth, factor);
  if (picture) {
    // Two black boxes at depths 22 and 21, between the picture's and the background's: 30..350 x
    // 100..340, and the same size offset 20 up-left.
    polydraw_GBox(c, kBlack, kBlack, kBlack, kBlack, ee_fpu_cvt_s_w(30), ee_fpu_cvt_s_w(100), ee_fpu_cvt_s_w(350),
                  ee_fpu_cvt_s_w(340), kFrameDepth);
    polydraw_GBox(c, kBlack, kBlack, kBlack, kBlack, ee_fpu_cvt_s_w(10), ee_fpu_cvt_s_w(80), ee_fpu_cvt_s_w(330),
                  ee_fpu_cvt_s_w(320), kPictureBoxDepth);
  }
  logo(c);
  skip_test(c);
}

// The timer is zeroed in EndingCreditInit and advanced only here, so it counts end card fields
// from 0. The job ends after field 240 once the fade is done, or earlier on a skip once the fade
// is done. The list is drawn frozen, keeping the scroll and stop line still.
void end_card_field(Core& c) {
  const int32_t timer = c.ld(job(c), JobState::timer);
  if (timer > kEndCardFields && IsFadeEnd(c)) return c.st(job(c), JobState::step, int32_t(kEnd));
  skip_test(c);
  if (c.ld_s32(core_addr(c, brc_sym_EndingSkip)) != 0 && IsFadeEnd(c)) return c.st(job(c), JobState::step, int32_t(kEnd));
  EndingCreditExe(c, core_addr(c, brc_sym_EndingList), core_addr(c, brc_sym_EndingScroll), 1);
  DispWinnerCredit(c);
  if (timer == kEndCardFields) {
    ReqSongMute(c, 1, 10, 240, 5);
    Rq_Fadeout(c);
  }
  logo(c);
  c.st(job(c), JobState::timer, timer + 1);
}

// Result word 2 is stored, the flag cleared, and both blocks freed with their words zeroed so a
// later EndingCreditInit requests them again; then job 40 follows.
void end(Core& c) {
  c.st_u32(core_addr(c, brc_sym_AiuchiCount), uint32_t(kResultEnded));
  c.st(brc_sym_g_info, GameInfo::flags, uint8_t(c.ld(brc_sym_g_info, GameInfo::flags) & ~GAME_FLAG_NO_CHALLENGER));
  for (const auto row : {brc_sym_EndingPictureBlock, brc_sym_EndingFontBlock}) {
    const uint32_t at = core_addr(c, row);
    dfree(c, c.ld_u32(at));
    c.st_u32(at, 0);
  }
  JobChange(c, kWinnerJob);
}

}  // namespace

// Called every field until FileReadCheck succeeds. Each file is requested only while its word is
// 0, so repeated calls request nothing twice; then the timer and step are zeroed and JobNext moves
// on.
void EndingCreditInit(Core& c) {
  if (c.ld_u32(brc_sym_op_file) == 0) c.st_u32(brc_sym_op_file, FileReadSelect(c, kScreenFile, 0));
  const uint32_t pictures = core_addr(c, brc_sym_EndingPictureBlock);
  if (c.ld_u32(pictures) == 0) c.st_u32(pictures, FileReadSelect(c, kPicturesFile, 1));
  const uint32_t font = core_addr(c, brc_sym_EndingFontBlock);
  if (c.ld_u32(font) == 0) c.st_u32(font, FileReadSelect(c, kFontFile, 2));
  if (!FileReadCheck(c)) return;
  c.st(job(c), JobState::timer, 0);
  c.st(job(c), JobState::step, 0);
  JobNext(c);
}

// Any other step value does nothing.
void EndingCreditMain(Core& c) {
  switch (c.ld(job(c), JobState::step)) {
    case kSetUp: return set_up(c);
    case kScroll: return scroll_field(c);
    case kEndCard: return end_card_field(c);
    case kEnd: return end(c);
    default: return;
  }
}

int32_t EndingCreditExe(Core& c, uint32_t list, uint32_t scroll, int32_t freeze) {
  int32_t last = 0, last_y = 0;
  for (int32_t i = 0; i < ENDING_LINES; ++i) {
    const uint32_t line = list + EndingLine::bytes * uint32_t(i);
    const uint32_t text = c.ld(line, EndingLine::text);
    if (text == 0) continue;
    const int32_t y = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(kLineHeight * i) + c.ld_f32(scroll));
    if (y < kTop || y > kBottom) continue;
    int32_t x = kLeftX;
    const int32_t align = c.ld(line, EndingLine::align);
    if (align == ENDING_CENTRED) x = core_div_s32(SetRightPosPr(c, text, 0), 2) + kCentreX;
    if (align == ENDING_RIGHT) x = SetRightPosPr(c, text, kRightX);
    EndFontDraw(c, text, x, y, kTextDepth, kOne);
    // The shadow lies 6 pixels lower right, one depth further, with kShadowFactor, which makes it
    // grey and fainter.
    EndFontDraw(c, text, x + kShadowOffset, y + kShadowOffset, kShadowDepth, kShadowFactor);
    last = i;
    last_y = y;
  }
  // The end card passes freeze 1, so the scroll holds still.
  if (freeze == 0) c.st_f32(scroll, c.ld_f32(scroll) - kStep);
  // Bands at depth 3: black at the top edge fading to clear at y 64, and clear at 416 fading to
  // black at 480.
  polydraw_GBox(c, kBlack, kBlack, kClear, kClear, kZero, kZero, kWidth, kBandHeight, kBandDepth);
  polydraw_GBox(c, kClear, kClear, kBlack, kBlack, kZero, kBandTop, kWidth, kHeight, kBandDepth);
  const uint32_t stop = core_addr(c, brc_sym_EndingStopLine);
  // The stop line is 24 below the final line's drawn y, worked in doubles; otherwise it is 480,
  // reusing kStartScroll's value.
  if (last == kFinal) {
    const ee_f64 y = ee_soft_litodp(c, last_y);
    const ee_f64 below = ee_soft_dpadd(c, y, kStopGap);
    c.st_f32(stop, ee_soft_dptofp(c, below));
  } else {
    c.st_f32(stop, kStartScroll);
  }
  return last;
}

// The frame holds the sprite record plus two words for GetEdFont_UV's column and row. Slot, y,
// depth, height, alpha and flags are set once per text; each glyph sets x, u from its extents over
// 256, v from row times 24 over 256, and its width. The colour is white only when factor is
// exactly kOne, and it is cleared after every glyph.
void EndFontDraw(Core& c, uint32_t text, int32_t x, int32_t y, int32_t depth, ee_f32 factor) {
  guest_frame frame(c, SpriteArg::bytes + 16, true);
  const uint32_t column_at = frame.addr() + SpriteArg::bytes;
  const uint32_t row_at = column_at + 4;
  auto s = c.record<SpriteArg>(frame.addr());
  s.st(SpriteArg::slot, kFontSlot);
  s.st(SpriteArg::y, ee_fpu_cvt_s_w(y));
  s.st(SpriteArg::z, ee_fpu_cvt_s_w(depth));
  s.st(SpriteArg::size_y, kGlyphHeight);
  s.st(SpriteArg::alpha, factor);
  s.st(SpriteArg::offset_switch, int16_t(1));
  s.st(SpriteArg::flags, kGlyphFlags);
  ee_f32 pen = ee_fpu_cvt_s_w(x);
  for (uint32_t p = text; c.ld_u8(p) != 0; ++p) {
    GetEdFont_UV(c, p, column_at, row_at);
    const int32_t column = c.ld_s32(column_at), row = c.ld_s32(row_at);
    if (!has_cell(column, row)) {
      // No glyph is drawn for a character outside the font; the pen just moves on.
      pen = pen + kFourteen;
      continue;
    }
    const uint32_t g = glyph(c, column, row);
    const ee_f32 left = c.ld(g, EndingGlyph::left), right = c.ld(g, EndingGlyph::right);
    s.st(SpriteArg::x, pen);
    const ee_f64 left_d = ee_soft_fptodp(c, left);
    s.st(SpriteArg::u0, over_sheet(c, left_d));
    const ee_f64 right_d = ee_soft_fptodp(c, right);
    s.st(SpriteArg::u1, over_sheet(c, right_d));
    const ee_f64 top_d = ee_soft_litodp(c, 24 * row);
    s.st(SpriteArg::v0, over_sheet(c, top_d));
    const ee_f64 bottom_d = ee_soft_litodp(c, 24 * row + 24);
    s.st(SpriteArg::v1, over_sheet(c, bottom_d));
    const ee_f64 width_d = ee_soft_fptodp(c, right - left);
    s.st(SpriteArg::size_x, over_sheet(c, width_d));
    gCurrentColorSetARBG(c, factor == kOne ? kWhite : kGrey);
    gSpriteDraw_LibVersion(c, frame.addr());
    gCurrentColorClear(c);
    // The pen advances by width + kTwo in single precision, keeping the fraction: "B", 7.25 wide,
    // steps 9.25, giving x 100, 109, 118, 127, 137 once cut to pixels.
    pen = pen + ((right - left) + kTwo);
  }
}

// Each glyph adds its width + 2 cut to a whole number, so it can differ from EndFontDraw's
// fractional pen: "B" gives 9, so right 560 returns 551. An empty text returns right unchanged.
int32_t SetRightPosPr(Core& c, uint32_t text, int32_t right) {
  guest_frame frame(c, 16, true);
  const uint32_t column_at = frame.addr(), row_at = column_at + 4;
  int32_t width = 0;
  for (uint32_t p = text; c.ld_u8(p) != 0; ++p) {
    GetEdFont_UV(c, p, column_at, row_at);
    const int32_t column = c.ld_s32(column_at), row = c.ld_s32(row_at);
    if (!has_cell(column, row)) {
      width += kNoCellAdvance;
      continue;
    }
    const uint32_t g = glyph(c, column, row);
    const ee_f32 left = c.ld(g, EndingGlyph::left), right_edge = c.ld(g, EndingGlyph::right);
    width += ee_fpu_cvt_w_s((right_edge - left) + kTwo);
  }
  return right - width;
}

// Digits fill row 0; capitals rows 1-3, ten a row ('K' is (0, 2), 'Z' is (5, 3)); small letters
// rows 5-7; signs come from the Core's two tables. A space and bytes above 127 get -1, -1.
void GetEdFont_UV(Core& c, uint32_t ch, uint32_t column, uint32_t row) {
  const uint8_t k = c.ld_u8(ch);
  int32_t col = -1, r = -1;
  if (k >= '0' && k <= '9') {
    col = k - '0';
    r = 0;
  } else if (k >= 'A' && k <= 'Z') {
    col = (k - 'A') % 10;
    r = 1 + (k - 'A') / 10;
  } else if (k >= 'a' && k <= 'z') {
    col = (k - 'a') % 10;
    r = 5 + (k - 'a') / 10;
  } else if (k >= kFirstSign && k < kFirstSign + kSigns) {
    // These tables are the kColumnBytes and kRowBytes images installed through kData.
    col = c.ld(brc_sym_EndingCellColumns, EndingCellTable::cell.at(uint32_t(k - kFirstSign)));
    r = c.ld(brc_sym_EndingCellRows, EndingCellTable::cell.at(uint32_t(k - kFirstSign)));
  }
  c.st_u32(column, uint32_t(col));
  c.st_u32(row, uint32_t(r));
}

// Draws at x kLogoX with full alpha, then the grey shadow kSix right and down and one depth
// further. The record is left shifted, which is why x and z are reset here and callers rewrite y
// each field.
void DrawTolen(Core& c, uint32_t sprite) {
  auto s = c.record<SpriteArg>(sprite);
  s.st(SpriteArg::alpha, kOne);
  s.st(SpriteArg::x, kLogoX);
  s.st(SpriteArg::z, kLogoDepth);
  gSpriteDraw_LibVersion(c, sprite);
  s.st(SpriteArg::alpha, kShadowFactor);
  s.st(SpriteArg::x, s.ld(SpriteArg::x) + kSix);
  s.st(SpriteArg::y, s.ld(SpriteArg::y) + kSix);
  s.st(SpriteArg::z, s.ld(SpriteArg::z) + kOne);
  gCurrentColorSetARBG(c, kGrey);
  gSpriteDraw_LibVersion(c, sprite);
  gCurrentColorClear(c);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(EndingCreditInit, 0), CORE_FN(EndingCreditMain, 0), CORE_FN(EndingCreditExe, 0), CORE_FN(EndFontDraw, 0), CORE_FN(SetRightPosPr, 0), CORE_FN(GetEdFont_UV, 0), CORE_FN(DrawTolen, 0)};
// Data images written to the named Core symbols: the music table and the two sign-cell tables.
const core_data kData[] = {{brc_sym_EndingMusic, kMusicBytes.data(), uint32_t(kMusicBytes.size())}, {brc_sym_EndingCellColumns, kColumnBytes.data(), uint32_t(kColumnBytes.size())}, {brc_sym_EndingCellRows, kRowBytes.data(), uint32_t(kRowBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_ending_credits = kFunctions;
const std::span<const core_data> brc_data_ending_credits = kData;

// The opening film; see opening.h.
#include "game/menus/opening.h"

#include <array>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "game/battle/random.h"
#include "game/battle/round.h"
#include "game/draw/bg_strip.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/fades.h"
#include "game/draw/packet.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/effects/cockpit.h"
#include "game/effects/player_effects.h"
#include "game/effects/rows/player_effects.h"
#include "game/menus/menu_common.h"
#include "game/menus/opening_bg.h"
#include "game/menus/rows/opening.h"
#include "game/records/rows/scenes.h"
#include "game/modes/sound_mode.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/draw/resident_blocks.h"

namespace {

// Each enumerator indexes both kTexts and kPool.off, so the enumerators must stay in kTexts'
// order; area passes one to tag its heap block and to name the block if the heap is full.
enum text_id : uint32_t { kSprites, kLines, kStreakX, kStreakY };
constexpr std::string_view kTexts[] = {"opsp", "OpBgWork", "OpBgWorkX", "OpBgWorkY"};
// kPool packs the four tags into one text block, registered at brc_sym_OpeningTexts by kData; a
// tag's address is that symbol plus kPool.off of its index.
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 48, "the tags outgrow their row in game/menus/opening.rows");

// OpeningInit reads this file into this buffer; RegistSpr later takes picture entry n as the word
// at the loaded file's address plus 4 * n.
constexpr int32_t kFile = 161;
constexpr int32_t kFileBuffer = 0;
constexpr int32_t kCreditFontFirst = 40;
constexpr int32_t kMusic = 20;
constexpr uint32_t kTitleJob = 6;
// Opening_Flash is entry 10 of kScenes, and OpeningMain compares the step with this value, so the
// two must move together.
constexpr int32_t kFlashStep = 10;  // nothing is drawn while the flash scene runs
constexpr uint16_t kFlashCode = 0x0F01;  // white, depth index 1

// The first scene's pictures: three in the KR release, two in the JP one, 231 fields each.
constexpr int32_t kFirstPictures = BRC_RELEASE_VALUE == 1 ? 3 : 2;
// Opening_Seen1 runs one picture per 231 fields, so with 3 pictures the scene ends at field 693
// and with 2 at field 462.
constexpr int32_t kFirstPicture = 231;
constexpr int32_t kFirstScript = 221;  // its last 10 fields run no script

// Opening_Seen7 splits its frame into section s = f / 106 and field g = f % 106; frame 330 is
// section 3, field 12, and frame 424 (section 4) ends the scene.
constexpr int32_t kSection = 106;
constexpr int32_t kSections = 4;
// Opening_Seen9 runs frames 0..29 of each picture and moves on in the call where the frame reaches
// 30, so each picture takes 31 fields.
constexpr int32_t kPicture9 = 31;

// kWhite has a zero alpha byte; white() puts the alpha into the top byte.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kAll = 0xFFFFFFFF;
// These values go into the high half of a record's flags word, through attribute() or through
// full_screen's templates.
constexpr uint16_t kAttr266 = 266, kAttr269 = 269, kAttr270 = 270, kAttr517 = 517, kAttr522 = 522, kAttr525 = 525;

// These are raw bit patterns; arithmetic and comparison go through ee_f32 and the EE float
// helpers.
constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kOne = EE_F32_ONE;
constexpr ee_f32 k255{0x437F0000u};
constexpr ee_f32 kScreenW{0x44200000u};   // 640
constexpr ee_f32 kScreenH{0x43F00000u};   // 480
constexpr ee_f32 kBoxTop{0x42740000u};    // 61
constexpr ee_f32 kBoxBottom{0x43D20000u}; // 420
constexpr ee_f32 kBoxZ{0x43FA0000u};      // 500
// The letterbox and the bars are drawn one depth unit apart.
constexpr ee_f32 kLetterboxZ{0x42C80000u};  // 100
constexpr ee_f32 kBarZ{0x42C60000u};      // 99
// Both bars() and letterbox() offset a record's y by this height.
constexpr ee_f32 kBar{0x42000000u};       // 32: a bar's height
constexpr ee_f32 kDepth200{0x43480000u};
constexpr ee_f32 kDepth300{0x43960000u};
// The section picture's rectangle: texels 38..558 by 56..436 of 640 x 480, shown 0.8125 x 0.791667
// at (38, 88).
constexpr ee_f32 kPicU0{0x3D733333u}, kPicV0{0x3DEEEEEFu}, kPicU1{0x3F5F3333u}, kPicV1{0x3F688889u};
constexpr ee_f32 kPicW{0x3F500000u}, kPicH{0x3F4AAAABu};
constexpr ee_f32 kPicX{0x42180000u}, kPicY{0x42B00000u};  // 38, 88

// ---- The Core's own tables ---------------------------------------------------------------------------

constexpr std::array<int32_t, 4> kPictureCounts = {12, 20, 10, 7};
// Opening_Seen7 sets flag bit 2, which starts the picture run, at g = 31 + this word; in section 0
// that is g = 62.
constexpr std::array<int32_t, 4> kSectionWords = {31, 14, 35, 39};
// Both tables become little-endian bytes, registered by kData at brc_sym_OpeningPictureCounts and
// brc_sym_OpeningSectionWords, where picture_count and bar_delay read them back.
constexpr auto kPictureCountBytes = le_bytes(kPictureCounts);
constexpr auto kSectionWordBytes = le_bytes(kSectionWords);

// A full-screen picture record: the slot, at (0, 480) anchored at its bottom left, at a depth, scale
// 1.0, the whole texture, opaque.
constexpr std::array<uint32_t, SpriteArg::bytes / 4> full_screen(uint32_t slot, uint32_t depth) {
  // Words not set below stay zero, so a template's u0, v0 and colour are 0.
  std::array<uint32_t, SpriteArg::bytes / 4> w{};
  w[SpriteArg::slot.off / 4] = slot;
  w[SpriteArg::x.off / 4] = 0;
  w[SpriteArg::y.off / 4] = 0x43F00000;  // 480
  w[SpriteArg::z.off / 4] = depth;
  w[SpriteArg::size_x.off / 4] = 0x3F800000;
  w[SpriteArg::size_y.off / 4] = 0x3F800000;
  w[SpriteArg::u1.off / 4] = 0x3F800000;
  w[SpriteArg::v1.off / 4] = 0x3F800000;
  w[SpriteArg::alpha.off / 4] = 0x3F800000;
  w[SpriteArg::flags.off / 4] = uint32_t(kAttr525) << 16;  // the attribute is the word's high half
  return w;
}
// The shift by 16 in full_screen holds only while flags starts halfway through a word; this check
// stops the build if that layout changes.
static_assert(SpriteArg::flags.off % 4 == 2);
// These are the bit patterns of 300.0 and 200.0, the same values as kDepth300 and kDepth200.
constexpr uint32_t k300 = 0x43960000, k200 = 0x43480000;
// Each template is copied into one record by from_template in scenes 10 to 13; 10a and 11 share
// one content, and so do 12 and Back, but each has its own symbol.
constexpr auto kTemplate10a = le_bytes(full_screen(132, k300));
constexpr auto kTemplate10b = le_bytes(full_screen(133, k200));
constexpr auto kTemplate11 = le_bytes(full_screen(132, k300));
constexpr auto kTemplate12 = le_bytes(full_screen(128, k300));
constexpr auto kTemplateBack = le_bytes(full_screen(128, k300));
constexpr auto kTemplateFront = le_bytes(full_screen(132, k200));

// ---- Records and words -------------------------------------------------------------------------------

template <class Row>
uint32_t at(Core& c, Row row) {
  return core_addr(c, row);
}
// The sprite block's address is loaded from op_sprites on every call, so OpeningInit must have
// stored it first; record 4 is that address plus 4 * SpriteArg::bytes.
uint32_t record(Core& c, int32_t n) {
  return c.ld_u32(at(c, brc_sym_op_sprites)) + uint32_t(n) * SpriteArg::bytes;
}
template <class T>
void set(Core& c, int32_t n, SpriteArg::field<T> f, std::type_identity_t<T> v) {
  c.st(record(c, n), f, v);
}
template <class T>
T get(Core& c, int32_t n, SpriteArg::field<T> f) {
  return c.ld(record(c, n), f);
}
void attribute(Core& c, std::initializer_list<int32_t> records, uint16_t value) {
  for (int32_t n : records) set(c, n, SpriteArg::flags, value);
}
// A zero alpha is what Opening_Draw tests to skip a record, so this stops the records from being
// drawn.
void hide(Core& c, std::initializer_list<int32_t> records) {
  for (int32_t n : records) set(c, n, SpriteArg::alpha, kZero);
}
// The slot is read once before the loop, so listing `from` among the records leaves the result
// unchanged.
void same_slot(Core& c, std::initializer_list<int32_t> records, int32_t from) {
  const int32_t slot = get(c, from, SpriteArg::slot);
  for (int32_t n : records) set(c, n, SpriteArg::slot, slot);
}
template <class Row>
void from_template(Core& c, int32_t n, Row row) {
  const uint32_t record = at(c, row);
  const uint32_t sprites = c.ld_u32(at(c, brc_sym_op_sprites));
  SprArgSetOne(c, n, record, sprites);
}
template <class Row>
void script(Core& c, Row row, int32_t frame) {
  const uint32_t timeline = at(c, row);
  const uint32_t sprites = c.ld_u32(at(c, brc_sym_op_sprites));
  FightControl_Execute(c, timeline, sprites, frame);
}

// In Opening_Seen7, bit 1 turns on the Seen7Ex script and bit 2 turns on Opening_Seen7Anime; both
// bits are cleared at g 0 of each section and by Opening_Seen7_5.
int32_t flags(Core& c) { return c.ld_s32(at(c, brc_sym_op_flags)); }
void set_flags(Core& c, int32_t v) { c.st_u32(at(c, brc_sym_op_flags), uint32_t(v)); }

// The alpha of a white box: the fade's value while a fade runs, else the one given.
int32_t white_alpha(Core& c, int32_t alpha) { return GetFadeFlag(c) != 0 ? GetFadeVal(c) : alpha; }
// Only the low 8 bits of alpha land in the top byte; for alpha 0x33 the colour is 0x33FFFFFF.
uint32_t white(int32_t alpha) { return uint32_t(alpha) << 24 | kWhite; }
// The record's 0..1 alpha is scaled by 255 and converted to an integer, so an alpha of 1.0 gives
// 255.
int32_t alpha255(Core& c, int32_t n) { return ee_fpu_cvt_w_s(get(c, n, SpriteArg::alpha) * k255); }

// The white box over the middle of the screen.
void white_box(Core& c, int32_t alpha = 255) {
  // The box spans the full width from y 61 to y 420 at depth 500.
  polydraw_FBox(c, white(white_alpha(c, alpha)), kZero, kBoxTop, kScreenW, kBoxBottom, kBoxZ);
}

// The section pictures' bars: from record 7's y up 32 and from record 5's y down 32.
void bars(Core& c, uint32_t colour) {
  const ee_f32 y7 = get(c, 7, SpriteArg::y);
  const ee_f32 y5 = get(c, 5, SpriteArg::y);
  // The upper bar runs from record 7's y up to y - 32, and the lower bar from record 5's y + 32
  // down to y.
  polydraw_FBox(c, colour, kZero, y7, kScreenW, y7 - kBar, kBarZ);
  polydraw_FBox(c, colour, kZero, y5 + kBar, kScreenW, y5, kBarZ);
}
// The black letterbox above record 4's bar and below record 5's.
void letterbox(Core& c) {
  const ee_f32 y4 = get(c, 4, SpriteArg::y);
  const ee_f32 y5 = get(c, 5, SpriteArg::y);
  // Black covers 0 to record 4's y - 32, and record 5's y + 32 to 480, at depth 100.
  polydraw_FBox(c, kBlack, kZero, kZero, kScreenW, y4 - kBar, kLetterboxZ);
  polydraw_FBox(c, kBlack, kZero, y5 + kBar, kScreenW, kScreenH, kLetterboxZ);
}

// These three tables are indexed by section, so s must be 0..3, the range Opening_Seen7 passes
// while s < kSections.
int32_t picture_count(Core& c, int32_t s) {
  return c.ld(brc_sym_OpeningPictureCounts, OpeningSectionTable::section.at(uint32_t(s)));
}
int32_t bar_delay(Core& c, int32_t s) {
  return c.ld(brc_sym_OpeningSectionWords, OpeningSectionTable::section.at(uint32_t(s)));
}
int32_t first_picture(Core& c, int32_t s) {
  return c.ld(at(c, brc_sym_OpeningPictures7), OpeningSectionTable::section.at(uint32_t(s)));
}

// A work area from the heap; a full heap stops the Core naming the area.
uint32_t area(Core& c, uint32_t bytes, text_id tag) {
  // dmalloc gets the tag's address with the size; a zero address raises a trap that names the tag
  // and the byte count.
  const uint32_t a = dmalloc(c, bytes, brc_sym_OpeningTexts + kPool.off[tag]);
  if (a == 0)
    core_raise_printf(WASM_RT_TRAP_OOB, "OpeningInit: the work heap has no room for \"%.*s\" (%u bytes)",
                      int(kTexts[tag].size()), kTexts[tag].data(), bytes);
  return a;
}

// Sound off, textures and palettes freed, the four areas released, the title next.
void leave(Core& c) {
  // The steps run in this order: sound off, music freed, textures and palettes freed, the four
  // areas whose addresses OpeningInit stored freed, then the job changes to the title. Both the
  // skip in OpeningMain and OpeningEnd come here.
  sound_alloff(c);
  BGM_Free(c);
  nlFreeCommonTextureAll(c);
  nlFreePaletteAll(c);
  dfree(c, c.ld_u32(at(c, brc_sym_op_sprites)));
  dfree(c, c.ld_u32(at(c, brc_sym_op_bgwork)));
  dfree(c, c.ld_u32(at(c, brc_sym_op_bgworkx)));
  dfree(c, c.ld_u32(at(c, brc_sym_op_bgworky)));
  JobChange(c, kTitleJob);
}

// The skip test; true when the fade started in this call.
bool skip_test(Core& c) {
  // The skip moves from PLAYING to FADING on a START press, with the credit message shown while
  // playing, and from FADING to LEAVING once the fade ends. Only the call that starts the fade
  // returns true.
  const uint32_t skip_at = at(c, brc_sym_op_skip);
  const int32_t skip = c.ld_s32(skip_at);
  if (skip == OPENING_PLAYING) {
    DispCreditMsg(c);
    if (!menu_pressed_any(c, BUTTON_START)) return false;
    c.st_u32(skip_at, uint32_t(OPENING_FADING));
    menu_fade_out(c);
    return true;
  }
  if (skip == OPENING_FADING && IsFadeEnd(c) != 0) c.st_u32(skip_at, uint32_t(OPENING_LEAVING));
  return false;
}

}  // namespace

// ---- The jobs ----------------------------------------------------------------------------------------

void OpeningInit(Core& c) {
  // Until FileReadCheck reports the read done, the function returns before anything else,
  // including JobNext.
  c.st_u32(brc_sym_op_file, FileReadSelect(c, kFile, kFileBuffer));
  if (FileReadCheck(c) == 0) return;
  LinkAddrTb(c, c.ld_u32(brc_sym_op_file));
  c.st_u32(at(c, brc_sym_op_skip), uint32_t(OPENING_PLAYING));
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFontFirst);
  // The sprite block and the three background areas come from the heap; their addresses are kept
  // in the op_ symbols that leave() frees.
  const uint32_t sprites = area(c, OPENING_SPRITES * SpriteArg::bytes, kSprites);
  c.st_u32(at(c, brc_sym_op_sprites), sprites);
  const uint32_t lines = area(c, OpeningBgArea::bytes, kLines);
  c.st_u32(at(c, brc_sym_op_bgwork), lines);
  const uint32_t xs = area(c, OpeningBgArea::bytes, kStreakX);
  c.st_u32(at(c, brc_sym_op_bgworkx), xs);
  const uint32_t ys = area(c, OpeningBgArea::bytes, kStreakY);
  c.st_u32(at(c, brc_sym_op_bgworky), ys);
  // Every record starts from the same OpeningTemplate before any scene registers a picture.
  for (int32_t n = 0; n < int32_t(OPENING_SPRITES); ++n) from_template(c, n, brc_sym_OpeningTemplate);
  const uint32_t job = brc_sym_JobMode;
  // A zero step and timer make OpeningMain start at the first scene at frame 0.
  c.st(job, JobState::timer, 0);
  c.st(job, JobState::step, 0);
  JobNext(c);
}

void OpeningMain(Core& c) {
  Random(c);  // the seed moves on every field of the film
  const uint32_t job = brc_sym_JobMode;
  // A scene returning 1 moves the step on and resets the timer, and the next scene runs at frame 0
  // in the same call; for example Opening_Wait1 ends at frame 30 and Opening_Seen2 runs frame 0 in
  // that field.
  for (;;) {
    const int32_t step = c.ld(job, JobState::step);
    const uint32_t scene = c.ld(brc_sym_OpeningScenes, OpeningScenes::scene.at(uint32_t(step)));
    const int32_t frame = c.ld(job, JobState::timer);
    if (call_indirect<SceneFn>(c, scene, frame) != 1) break;
    c.st(job, JobState::step, step + 1);
    c.st(job, JobState::timer, 0);
  }
  const int32_t step = c.ld(job, JobState::step);
  // At OPENING_END_STEP the field stops here: no timer step, no skip test and no draw.
  if (step == OPENING_END_STEP) return;
  // The timer advances after the scene has run, so a scene sees frames 0, 1, 2 on successive
  // fields.
  c.st(job, JobState::timer, c.ld(job, JobState::timer) + 1);
  skip_test(c);
  // Until the skip reaches LEAVING the film is drawn, except during the flash scene; at LEAVING
  // the job is torn down instead.
  if (c.ld_s32(at(c, brc_sym_op_skip)) != OPENING_LEAVING) {
    if (step != kFlashStep) Opening_Draw(c);
    return;
  }
  leave(c);
}

void Opening_BlankFunc(Core& c) {
  // Only in the call where the skip fade starts, the colour state is set to a full fade value and
  // to white.
  if (!skip_test(c)) return;
  const uint32_t colour = at(c, brc_sym_ColorState);
  c.st(colour, ColorState::fade_value, kOne);
  c.st(colour, ColorState::current, kWhite);
}

void Opening_Draw(Core& c) {
  const bool playing = c.ld_s32(at(c, brc_sym_op_skip)) == OPENING_PLAYING;
  // A record with a zero alpha is skipped. Flag bit 0x100 sets the record's colour around its
  // draw. The colour offset is applied only while playing and reset to 0 after each record.
  for (int32_t n = 0; n < int32_t(OPENING_SPRITES); ++n) {
    const uint32_t r = record(c, n);
    if (c.ld(r, SpriteArg::alpha) == kZero) continue;
    const bool coloured = (c.ld(r, SpriteArg::flags) & 0x100) != 0;
    if (coloured) gCurrentColorSetARBG(c, c.ld(r, SpriteArg::colour));
    if (playing) gSetObjColorOffset(c, c.ld(r, SpriteArg::colour_offset));
    gSpriteDraw_LibVersion(c, r);
    if (playing) gSetObjColorOffset(c, 0);
    if (coloured) gCurrentColorClear(c);
  }
  FlashExecute(c);
}

void RegistSpr(Core& c, int32_t entry, int32_t n) {
  // Record n always gets slot OPENING_SPRITE_SLOT + n; entry 5 into record 4 loads the file's word
  // at offset 20 into that base + 4.
  const int32_t slot = OPENING_SPRITE_SLOT + n;
  IST_Load(c, c.ld_u32(brc_sym_op_file) + 4 * uint32_t(entry), slot, -1);
  set(c, n, SpriteArg::slot, slot);
}

// ---- The scenes --------------------------------------------------------------------------------------

int32_t Opening_Seen1(Core& c, int32_t f) {
  // Frame 231 gives r = 0 and loads entry 2 into record 4; frame 455 gives r = 224 and runs no
  // script.
  if (f >= kFirstPictures * kFirstPicture) return 1;
  const int32_t r = core_rem_s32(f, kFirstPicture);
  if (r == 0) RegistSpr(c, 1 + core_div_s32(f, kFirstPicture), 4);
  if (r < kFirstScript) script(c, brc_sym_OpeningScriptSeen1, r);
  return 0;
}

int32_t Opening_Wait1(Core& c, int32_t f) {
  // The scene waits 30 fields and requests the music at frame 0, after setting the music volume.
  if (f >= 30) return 1;
  if (f == 0) {
    set_bgmvol(c);
    BGM_Request(c, kMusic, 0);
  }
  return 0;
}

int32_t Opening_Seen2(Core& c, int32_t f) {
  // Frames 0..32 are idle. Entry 4 goes into record 4 at frame 33, and the script runs frames
  // 0..119 before the scene ends at 153.
  if (f >= 153) return 1;
  if (f < 33) return 0;
  if (f == 33) RegistSpr(c, 4, 4);
  script(c, brc_sym_OpeningScriptSeen2, f - 33);
  return 0;
}

int32_t Opening_Seen3(Core& c, int32_t f) {
  // Frames 120..179 run the Seen3b script alongside Opening_Seen4 at frames 0..59. At 180, record
  // 4's width and attribute are restored to 1.0 and kAttr525.
  if (f >= 180) {
    set(c, 4, SpriteArg::size_x, kOne);
    attribute(c, {4}, kAttr525);
    return 1;
  }
  if (f == 0) {
    RegistSpr(c, 5, 4);
    attribute(c, {4}, kAttr522);
  }
  if (f < 120) {
    script(c, brc_sym_OpeningScriptSeen3, f);
  } else {
    script(c, brc_sym_OpeningScriptSeen3b, f - 120);
    Opening_Seen4(c, f - 120);
  }
  return 0;
}

void Opening_Seen4(Core& c, int32_t g) {
  // Entry 6 is registered before the g >= 60 test. The white box follows record 0's alpha unless a
  // fade overrides it.
  if (g == 0) RegistSpr(c, 6, 0);
  if (g >= 60) return;
  script(c, brc_sym_OpeningScriptSeen4, g);
  white_box(c, alpha255(c, 0));
}

int32_t Opening_Seen5(Core& c, int32_t f) {
  // Entry 8 replaces entry 7 in record 0 at frame 30. Frames 60..119 drive Opening_Seen7_5 at
  // frames 0..59, and frame 120 runs that script's frame 60 directly and ends the scene.
  if (f == 0) RegistSpr(c, 7, 0);
  if (f == 30) RegistSpr(c, 8, 0);
  if (f == 60) attribute(c, {0}, kAttr269);
  white_box(c);
  if (f >= 120) {
    script(c, brc_sym_OpeningScriptSeen7_5, 60);
    return 1;
  }
  if (f >= 60) {
    script(c, brc_sym_OpeningScriptSeen5, f - 60);
    Opening_Seen7_5(c, f - 60);
  }
  return 0;
}

void Opening_Seen7_5(Core& c, int32_t g) {
  // Entries 15..18 go into records 12..15 for Opening_Seen7Sub's sections, and entry 14 goes into
  // record 1 for section 3. Records 5 and 7..10 share record 4's slot.
  if (g == 0) {
    RegistSpr(c, 10, 4);
    for (int32_t k = 0; k < 4; ++k) RegistSpr(c, 15 + k, 12 + k);
    RegistSpr(c, 14, 1);
    attribute(c, {4, 7, 8}, kAttr525);
    attribute(c, {5, 9, 10}, kAttr517);
    set(c, 0, SpriteArg::z, kDepth300);
    same_slot(c, {5, 7, 8, 9, 10}, 4);
    set_flags(c, 0);
  }
  if (g > 60) return;
  script(c, brc_sym_OpeningScriptSeen7_5, g);
  white_box(c);
}

int32_t Opening_Seen7(Core& c, int32_t f) {
  // op_section keeps the current section for other code to read.
  const int32_t s = core_div_s32(f, kSection);
  const int32_t g = core_rem_s32(f, kSection);
  c.st_u32(at(c, brc_sym_op_section), uint32_t(s));
  if (f == 0) {
    opening_bg_set(c, 0);
    opening_bg_phases(c);
  }
  if ((flags(c) & 1) != 0) script(c, brc_sym_OpeningScriptSeen7Ex, 0);
  OpeningBgSideDraw(c, 0, 255);
  // After the fourth section, every record the film used is hidden and record 0 is reset to the
  // full texture at unit scale at the origin.
  if (s >= kSections) {
    attribute(c, {8}, kAttr525);
    hide(c, {0, 4, 5, 6, 7, 8, 9, 10});
    set(c, 0, SpriteArg::u0, kZero);
    set(c, 0, SpriteArg::v0, kZero);
    set(c, 0, SpriteArg::u1, kOne);
    set(c, 0, SpriteArg::v1, kOne);
    set(c, 0, SpriteArg::size_x, kOne);
    set(c, 0, SpriteArg::size_y, kOne);
    set(c, 0, SpriteArg::x, kZero);
    set(c, 0, SpriteArg::y, kZero);
    return 1;
  }
  // Fields 0..14 raise the bar alpha as 0x11 * g, up to 0xEE. From field 15 it falls as 0xFF -
  // 0x11 * (g - 15), down to 0 at field 30.
  if (g <= 30) {
    uint32_t bar = 0;
    if (g == 0) set_flags(c, 0);
    if (g <= 14) {
      script(c, brc_sym_OpeningScriptSeen7In, g);
      bar = white(0x11 * g);
    }
    if (g == 15) Opening_Seen7Sub(c, s);
    if (g == 16) RegistSpr(c, first_picture(c, s), 6);
    if (g >= 15) {
      script(c, brc_sym_OpeningScriptSeen7Out, g - 15);
      bar = white(0xFF - 0x11 * (g - 15));
    }
    letterbox(c);
    bars(c, bar);
    ScrlString(c);
    return 0;
  }
  // Fields 31..105 draw the letterbox without bars; op_anim restarts at 31 so each section's
  // picture run begins at its first picture.
  letterbox(c);
  if (g == 51) set_flags(c, flags(c) | 1);
  if (g == 31 + bar_delay(c, s)) set_flags(c, flags(c) | 2);
  ScrlString(c);
  if (g == 31) c.st_u32(at(c, brc_sym_op_anim), 0);
  Opening_Seen7Anime(c, s);
  return 0;
}

void Opening_Seen7Sub(Core& c, int32_t s) {
  // Section s shows entry 11 + s in record 0, except section 3, which reuses record 1's entry 14.
  // The shared records take entry 15 + s through record 12 + s.
  if (s == 3) {
    same_slot(c, {0}, 1);
  } else {
    RegistSpr(c, 11 + s, 0);
  }
  same_slot(c, {4, 5, 7, 8, 9, 10}, 12 + s);
  opening_bg_set(c, s);
  opening_bg_phases(c);
  set(c, 0, SpriteArg::u0, kPicU0);
  set(c, 0, SpriteArg::v0, kPicV0);
  set(c, 0, SpriteArg::u1, kPicU1);
  set(c, 0, SpriteArg::v1, kPicV1);
  set(c, 0, SpriteArg::size_x, kPicW);
  set(c, 0, SpriteArg::size_y, kPicH);
  set(c, 0, SpriteArg::colour, kAll);
  set(c, 0, SpriteArg::x, kPicX);
  set(c, 0, SpriteArg::y, kPicY);
  set(c, 6, SpriteArg::alpha, kOne);
  set(c, 6, SpriteArg::z, kDepth200);
  // The bars are drawn at full alpha, or at the fade's value while a fade runs.
  bars(c, white(white_alpha(c, 255)));
}

void Opening_Seen7Anime(Core& c, int32_t s) {
  if ((flags(c) & 2) == 0) return;
  const uint32_t anim_at = at(c, brc_sym_op_anim);
  int32_t anim = c.ld_s32(anim_at);
  // Each picture is held two fields: anim 1 loads picture 0, anim 3 picture 1. With 12 pictures
  // the counter stops at 25.
  if (anim == 0) anim = 1;
  const int32_t shown = core_div_s32(anim - 1, 2);
  if (shown < picture_count(c, s)) {
    if ((anim & 1) != 0) RegistSpr(c, shown + first_picture(c, s), 6);
    ++anim;
  }
  c.st_u32(anim_at, uint32_t(anim));
}

int32_t Opening_Seen9(Core& c, int32_t f) {
  // Progress is kept in op_pic9 and op_frame9, not in f; f only resets them at 0.
  const uint32_t pic_at = at(c, brc_sym_op_pic9);
  const uint32_t frame_at = at(c, brc_sym_op_frame9);
  const uint32_t script_at = at(c, brc_sym_op_script9);
  if (f == 0) {
    c.st_u32(pic_at, 0);
    c.st_u32(frame_at, 0);
  }
  const int32_t k = c.ld_s32(pic_at);
  const int32_t g = c.ld_s32(frame_at);
  // A picture's first field loads entry 68 + k, keeps its script address and resets the background
  // and streaks.
  if (g == 0) {
    RegistSpr(c, 68 + k, 0);
    c.st_u32(script_at, c.ld(at(c, brc_sym_OpeningScripts9), OpeningPictureList::word.at(uint32_t(k))));
    opening_bg_set(c, 0);
    opening_bg_phases(c);
    opening_bg_streaks(c);
  }
  if (g < kPicture9 - 1) {
    const uint32_t effect = c.ld(brc_sym_OpeningBgEffects, OpeningPictureList::word.at(uint32_t(k)));
    // The effect for picture k is called with record 0's alpha scaled to 0..255.
    call_indirect<BgFxFn>(c, effect, alpha255(c, 0));
    FightControl_Execute(c, c.ld_u32(script_at), c.ld_u32(at(c, brc_sym_op_sprites)), g);
    c.st_u32(frame_at, uint32_t(g + 1));
    return 0;
  }
  // With 14 pictures of 31 fields each, the scene ends on its 434th call.
  if (k + 1 == int32_t(OPENING_PICTURES9)) return 1;
  c.st_u32(pic_at, uint32_t(k + 1));
  c.st_u32(frame_at, 0);
  return 0;
}

int32_t Opening_Seen10_00(Core& c, int32_t f) {
  if (f >= 21) {
    hide(c, {4, 5});
    return 1;
  }
  if (f == 0) {
    // Record 4 gets entry 82. Frames 1, 6, 11 and 16 load entries 83..86 into record 5.
    RegistSpr(c, 82, 4);
    from_template(c, 4, brc_sym_OpeningTemplate10a);
    from_template(c, 5, brc_sym_OpeningTemplate10b);
  }
  if (f >= 1 && f <= 16 && core_rem_s32(f - 1, 5) == 0) RegistSpr(c, 83 + core_div_s32(f - 1, 5), 5);
  return 0;
}

int32_t Opening_Seen10_01(Core& c, int32_t f) {
  if (f >= 99) {
    hide(c, {4, 0});
    return 1;
  }
  if (f == 0) {
    RegistSpr(c, 87, 0);
    from_template(c, 0, brc_sym_OpeningTemplateBack);
    from_template(c, 4, brc_sym_OpeningTemplateFront);
  }
  // Every third field loads entry 88 + (f / 3) % 11, so frame 33 wraps back to 88; the 99 frames
  // show the 11 pictures three times.
  if (core_rem_s32(f, 3) == 0) RegistSpr(c, 88 + core_rem_s32(core_div_s32(f, 3), 11), 4);
  return 0;
}

int32_t Opening_Seen11(Core& c, int32_t f) {
  if (f >= 21) {
    hide(c, {4});
    return 1;
  }
  if (f == 0) from_template(c, 4, brc_sym_OpeningTemplate11);
  // Frames 0, 3, ..., 18 load entries 99..105.
  if (core_rem_s32(f, 3) == 0) RegistSpr(c, 99 + core_div_s32(f, 3), 4);
  return 0;
}

int32_t Opening_Flash(Core& c, int32_t f) {
  // The flash is set at frames 0 and 1; OpeningMain draws nothing during these 6 fields.
  if (f >= 6) return 1;
  if (f == 0) SetFlash(c, 2, kFlashCode);
  if (f == 1) SetFlash(c, 5, kFlashCode);
  return 0;
}

int32_t Opening_Seen12(Core& c, int32_t f) {
  if (f >= 80) {
    hide(c, {0});
    return 1;
  }
  if (f == 0) {
    RegistSpr(c, 106, 0);
    from_template(c, 0, brc_sym_OpeningTemplate12);
  }
  return 0;
}

int32_t Opening_Seen13(Core& c, int32_t f) {
  if (f >= 97) {
    hide(c, {4, 0});
    return 1;
  }
  // Record 0 gets entry 132 at frame 0 but stays hidden until the templates arrive at frame 1.
  if (f == 0) {
    RegistSpr(c, 132, 0);
    hide(c, {0});
  }
  if (f == 1) {
    from_template(c, 0, brc_sym_OpeningTemplateBack);
    from_template(c, 4, brc_sym_OpeningTemplateFront);
  }
  // From frame 1, every fourth field loads entry 108 + (f - 1) / 4; frame 93 loads entry 131.
  if (f >= 1 && core_rem_s32(f - 1, 4) == 0) RegistSpr(c, 108 + core_div_s32(f - 1, 4), 4);
  return 0;
}

namespace {
// Seen14 and Seen15: a picture over the streaks for 50 fields.
template <class Row>
int32_t streak_scene(Core& c, int32_t f, int32_t entry, Row row, void (*streaks)(Core&, int32_t)) {
  // The background is set and the streaks reset at frame 0; the streak drawer then runs at full
  // alpha every field for 50 fields.
  if (f >= 50) return 1;
  if (f == 0) {
    RegistSpr(c, entry, 0);
    opening_bg_set(c, 0);
    opening_bg_streaks(c);
  }
  script(c, row, f);
  streaks(c, 255);
  return 0;
}
}  // namespace

int32_t Opening_Seen14(Core& c, int32_t f) {
  return streak_scene(c, f, 133, brc_sym_OpeningScriptSeen14, &OpeningBgDrawLU);
}
int32_t Opening_Seen15(Core& c, int32_t f) {
  return streak_scene(c, f, 134, brc_sym_OpeningScriptSeen15, &OpeningBgDrawRU);
}

int32_t Opening_Seen16(Core& c, int32_t f) {
  if (f >= 300) return 1;
  if (f == 0) {
    // Records 4..7 all take entry 136. Frame 0 runs script frame 0 and returns early.
    RegistSpr(c, 135, 0);
    RegistSpr(c, 0, 1);
    RegistSpr(c, 138, 9);
    RegistSpr(c, 137, 10);
    for (int32_t n = 4; n <= 7; ++n) RegistSpr(c, 136, n);
    attribute(c, {4, 9}, kAttr266);
    attribute(c, {0, 1}, kAttr269);
    attribute(c, {10}, kAttr270);
    c.st_u32(at(c, brc_sym_op_ghost), 0);
    script(c, brc_sym_OpeningScriptSeen16, 0);
    return 0;
  }
  script(c, brc_sym_OpeningScriptSeen16, f);
  // From frame 10, records 5..7 are hidden again each field after the script.
  if ((f & 1) != 0) XEffectExe(c);
  if (f >= 10) hide(c, {5, 6, 7});
  if (f == 100) SetFlash(c, 2, kFlashCode);
  return 0;
}

int32_t OpeningEnd(Core& c, int32_t) {
  // Returning 0 keeps OpeningMain's loop on this step.
  leave(c);
  return 0;
}

namespace {
// OpeningMain calls the scene at index `step`, so this order is the film's order. Opening_Seen4
// and Opening_Seen7_5 are called from inside other scenes.
const char* const kScenes[] = {
    "Opening_Seen1",  "Opening_Wait1",     "Opening_Seen2",     "Opening_Seen3",  "Opening_Seen5",  "Opening_Seen7",
    "Opening_Seen9",  "Opening_Seen10_00", "Opening_Seen10_01", "Opening_Seen11", "Opening_Flash",  "Opening_Seen12",
    "Opening_Seen13", "Opening_Seen14",    "Opening_Seen15",    "Opening_Seen16", "OpeningEnd",
};
static_assert(std::size(kScenes) == OPENING_SCENES);
// Opening_Seen9 indexes this table by picture number, one drawer per picture.
const char* const kBgEffects[] = {
    "OpeningBgDrawRU", "OpeningBgDrawLU", "OpeningBgDrawRU", "OpeningBgDrawLU", "OpeningBgSideL",
    "OpeningBgSideR",  "OpeningBgDrawRU", "OpeningBgDrawLU", "OpeningBgDrawRU", "OpeningBgDrawLU",
    "OpeningBgSideL",  "OpeningBgSideR",  "OpeningBgSideL",  "OpeningBgSideR",
};
static_assert(std::size(kBgEffects) == OPENING_PICTURES9);
// SceneFn and JobFn entries are reached through call_indirect; the rest are registered as plain
// functions.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(JobFn, OpeningInit, 0),          CORE_FN_AS(JobFn, OpeningMain, 0),
    CORE_FN_AS(SceneFn, Opening_Seen1, 0),      CORE_FN_AS(SceneFn, Opening_Wait1, 0),
    CORE_FN_AS(SceneFn, Opening_Seen2, 0),      CORE_FN_AS(SceneFn, Opening_Seen3, 0),
    CORE_FN_AS(SceneFn, Opening_Seen5, 0),      CORE_FN_AS(SceneFn, Opening_Seen7, 0),
    CORE_FN_AS(SceneFn, Opening_Seen9, 0),      CORE_FN_AS(SceneFn, Opening_Seen10_00, 0),
    CORE_FN_AS(SceneFn, Opening_Seen10_01, 0),  CORE_FN_AS(SceneFn, Opening_Seen11, 0),
    CORE_FN_AS(SceneFn, Opening_Flash, 0),      CORE_FN_AS(SceneFn, Opening_Seen12, 0),
    CORE_FN_AS(SceneFn, Opening_Seen13, 0),     CORE_FN_AS(SceneFn, Opening_Seen14, 0),
    CORE_FN_AS(SceneFn, Opening_Seen15, 0),     CORE_FN_AS(SceneFn, Opening_Seen16, 0),
    CORE_FN_AS(SceneFn, OpeningEnd, 0),         CORE_FN(Opening_Seen4, 0),
    CORE_FN(Opening_Seen7_5, 0),                CORE_FN(Opening_Seen7Sub, 0),
    CORE_FN(Opening_Seen7Anime, 0),             CORE_FN(Opening_Draw, 0),
    CORE_FN(Opening_BlankFunc, 0),              CORE_FN(RegistSpr, 0),
};
const core_data kData[] = {
    kPool.data(brc_sym_OpeningTexts),
    {brc_sym_OpeningPictureCounts, kPictureCountBytes.data(), uint32_t(kPictureCountBytes.size())},
    {brc_sym_OpeningSectionWords, kSectionWordBytes.data(), uint32_t(kSectionWordBytes.size())},
    {brc_sym_OpeningTemplate10a, kTemplate10a.data(), uint32_t(kTemplate10a.size())},
    {brc_sym_OpeningTemplate10b, kTemplate10b.data(), uint32_t(kTemplate10b.size())},
    {brc_sym_OpeningTemplate11, kTemplate11.data(), uint32_t(kTemplate11.size())},
    {brc_sym_OpeningTemplate12, kTemplate12.data(), uint32_t(kTemplate12.size())},
    {brc_sym_OpeningTemplateBack, kTemplateBack.data(), uint32_t(kTemplateBack.size())},
    {brc_sym_OpeningTemplateFront, kTemplateFront.data(), uint32_t(kTemplateFront.size())},
    core_data_refs(brc_sym_OpeningBgEffects, kBgEffects),
    core_data_refs(brc_sym_OpeningScenes, kScenes),
};
}  // namespace
// These spans hand the functions and data to the module registration.
const std::span<const core_fn_def> brc_fns_opening = kFunctions;
const std::span<const core_data> brc_data_opening = kData;

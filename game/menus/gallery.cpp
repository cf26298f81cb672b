// The gallery screen: its jobs (set-up, the menu file's wait, the screen's steps), the menu with its
// picture browsing, the sliding thumbnails, the information panel, the darkening background, and the
// start of a picture's challenge; see gallery.h.
#include <array>
#include <iterator>
#include <string_view>

#include "game/battle/hitstop.h"
#include "game/battle/key_data.h"
#include "game/battle/player.h"
#include "game/battle/relations.h"
#include "game/records/rows/player.h"
#include "game/draw/bg_strip.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/textures.h"
#include "game/effects/stage_bg.h"
#include "game/menus/arcade.h"
#include "game/menus/credit.h"
#include "game/menus/gallery.h"
#include "game/menus/menu_common.h"
#include "game/menus/ranking.h"
#include "game/records/rows/gallery.h"
#include "game/menus/rows/gallery_records.h"
#include "game/menus/rows/gallery_screen.h"
#include "game/records/rows/info.h"
#include "game/menus/rows/ranking.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/battle/scene_heap.h"
#include "game/system/heap.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/battle/sound_effects.h"
#include "game/draw/resident_blocks.h"
#include "game/system/userinfo.h"

namespace {

// Runs the gallery screen as a job whose stored step number chooses each field's work. GalleryInit
// resets fonts, sprites and textures, copies the saved picture flags and starts reading the menu
// file. GalleryLoad waits for that read, and GalleryMain then dispatches on the step: step 0
// registers the file's textures, step 1 draws the menu and reads the pad, steps 10 and 20 fade out
// and change job, 30 and 40 show pages, and 2 to 5 belong to the viewer. The texts and menu rows
// are built at compile time and exported as data beside the callable functions. The state shared
// between steps lives in emulated memory: the cursor, the slide counters, the fade counters and
// the next job.
enum text : uint32_t {
  kTitle, kChallenge, kView, kResult, kBonus, kBack, kLoading, kUser, kEnding, kStory, kNo, kPlayer, kEnemy,
  kLevel, kEasy, kNormal, kHard, kKesto, kUnknown,
};
// Kept in the same order as the text enum, so an enum value indexes its string. The BACK entry
// reads "TITLE" because it is the menu's last row.
constexpr std::string_view kTexts[] = {
    "GALLERY MODE", "CHALLENGE", "VIEW", "RESULT", "BONUS", "TITLE", "NOW LOADING", "USER GALLERY",
    "ENDING GALLERY", "STORY GALLERY", "    NO", "PLAYER", " ENEMY", " LEVEL", "EASY", "NORMAL", "HARD", "KESTO",
    "UNKNOWN",
};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 160, "the texts outgrow their row in game/menus/gallery_screen.rows");
// Returns the string's address in emulated memory: the texts' base symbol plus that string's
// offset inside the pool.
constexpr uint32_t text_at(uint32_t t) { return brc_sym_GalleryTexts + kPool.off[t]; }

// Packs each menu row as three little-endian words: the text address, x 80 and the row's y. For
// example, row 1 holds text_at(kView), 80 and 120, starting at byte GalleryTextRow::bytes.
constexpr std::array<uint8_t, GalleryMenuItems::bytes> kItems = [] {
  constexpr int32_t kY[GALLERY_ITEMS] = {88, 120, 152, 184, 216};
  std::array<uint8_t, GalleryMenuItems::bytes> out{};
  for (uint32_t i = 0; i < uint32_t(GALLERY_ITEMS); ++i) {
    const uint32_t words[3] = {text_at(kChallenge + i), 80, uint32_t(kY[i])};
    for (uint32_t w = 0; w < 3; ++w)
      for (uint32_t b = 0; b < 4; ++b) out[GalleryTextRow::bytes * i + 4 * w + b] = uint8_t(words[w] >> (8 * b));
  }
  return out;
}();

// Stored in JobState::step. Values 3 and 4 are not named here; GalleryMain's default case passes
// everything from kViewFadeOut to kViewEnd to the viewer.
enum step : int32_t {
  kPrepare = 0, kMenu = 1, kViewFadeOut = 2, kViewEnd = 5, kLeave = 10, kFight = 20, kResultPage = 30,
  kBonusPage = 40,
};

constexpr int32_t kMenuFile = 152;
constexpr int32_t kMenuBuffer = 1;
constexpr int32_t kMenuSlot = 32;       // thumbnails 32 + n, captions 130 + n, backgrounds from 228
constexpr int32_t kCaptionSlot = 130;
constexpr int32_t kCreditFontFirst = 20;
constexpr int32_t kFadeFields = 20;
constexpr int32_t kAutoSaveJob = 45;
constexpr int32_t kResetJob = 3;
constexpr int32_t kVsJob = 21;
constexpr int32_t kPictures = int32_t(GALLERY_PICTURES);
constexpr uint32_t kRamEnd = 0x2000000;
constexpr uint16_t kTopLeft = 5;
constexpr uint32_t kGalleryMode = 0x8000;  // the mode word's gallery bit
constexpr int32_t kSameColour = 5, kBossColour = 9;

constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kOne = EE_F32_ONE;
constexpr ee_f32 kEight{0x41000000u};      // 8.0
constexpr ee_f32 kCaptionAlpha{0x3F400000u};  // 0.75
constexpr ee_f32 kWidth{0x44200000u};      // 640.0
constexpr ee_f32 kHeight{0x43F00000u};     // 480.0
constexpr ee_f32 kTextDepth{0x40800000u};  // 4.0
constexpr ee_f32 kBoxDepth{0x42C80000u};   // 100.0
constexpr ee_f32 kLoadingDepth{0x43480000u};  // 200.0
constexpr ee_f32 kTitleX{0x42000000u};     // 32.0
constexpr ee_f32 kTitleY{0x42200000u};     // 40.0
constexpr uint32_t kShade[4] = {0xFF400000u, 0xFF200000u, 0xFF200000u, 0xFF000000u};

// job gives the address of the job state, and info loads the gallery info pointer stored at
// gl_info.
uint32_t job(Core& c) { return core_addr(c, brc_sym_JobMode); }
uint32_t info(Core& c) { return c.ld_u32(core_addr(c, brc_sym_gl_info)); }
int32_t pict_of(Core& c) { return c.ld(info(c), GalleryInfo::pict); }

// Clearing the timer means each step's first field sees timer 0, which gallery_fading uses to
// start its fade.
void set_step(Core& c, int32_t s) {
  c.st(job(c), JobState::step, s);
  c.st(job(c), JobState::timer, 0);
}

// A picture index outside the table raises a trap instead of reading past it.
uint32_t picture(Core& c, int32_t pict) {
  if (pict < 0 || pict >= kPictures)
    core_raise_printf(WASM_RT_TRAP_OOB, "gallery: picture %d is outside 0-97", pict);
  return core_addr(c, brc_sym_GalleryPictures) + GalleryPicture::bytes * uint32_t(pict);
}

void menu_texts(Core& c) {
  gallery_mode_disp(c, brc_sym_GalleryMenuItems, c.ld_s32(core_addr(c, brc_sym_gallery_sel)));
}

// Draws a full-screen 640 by 480 box at depth 100, giving each corner its own colour word from
// kShade.
void red_box(Core& c) {
  polydraw_GBox(c, kShade[0], kShade[1], kShade[2], kShade[3], kZero, kZero, kWidth, kHeight, kBoxDepth);
}

// Gives trail copy i a counter of 32 + 4 * i, so copy 0 starts at 32 and copy 1 at 36.
// put_thumbnail counts these down, so later copies arrive later.
void restart_slide(Core& c) {
  const uint32_t slide = core_addr(c, brc_sym_gallery_slide);
  for (uint32_t i = 0; i < uint32_t(GALLERY_TRAIL_COPIES); ++i) c.st_u32(slide + 4 * i, 32 + 4 * i);
}

// Where the gallery goes when it is left without a fight: the auto-save first when it is on.
int32_t leaving_job(Core& c) {
  return c.ld(brc_sym_userinfo, UserInfo::rules_tail.at(0)) != 0 ? kAutoSaveJob : kResetJob;
}

void set_cursor(Core& c, int32_t sel) { c.st_u32(core_addr(c, brc_sym_gallery_sel), uint32_t(sel)); }

// CHALLENGE on the menu: the mode word and the sides, the challenge's rules, both fighters entered (the
// player first: each entry draws random numbers), who the computer plays, the credit and the stage.
void start_challenge(Core& c, int32_t pad) {
  set_step(c, kFight);
  Credit_Init(c);
  // A pad value of 2 plays from side 1, and any other non-zero value from side 0.
  const int32_t side = pad == 2 ? 1 : 0;
  const int32_t other = side ^ 1;
  const uint32_t g = brc_sym_g_info;
  c.st(g, GameInfo::player_side, uint8_t(side));
  c.st(g, GameInfo::running, uint8_t(1));
  // Sets the bit for the player's side plus the gallery bit, so side 1 gives 0x8002.
  c.st(g, GameInfo::mode, (1u << side) | kGalleryMode);
  const int32_t pict = pict_of(c);
  // The picture's rules are set up before the characters are read back from the gallery info,
  // because these reads depend on them.
  gallery_game_init(c, pict, side, other);
  const uint32_t gi = info(c);
  const int32_t mine = c.ld(gi, GalleryInfo::chara.at(uint32_t(side)));
  const int32_t theirs = c.ld(gi, GalleryInfo::chara.at(uint32_t(other)));
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  c.st(ids, PlayerCharacterId::side.at(uint32_t(side)), int16_t(mine));
  c.st(ids, PlayerCharacterId::side.at(uint32_t(other)), int16_t(theirs));
  EntrySelectCharacter(c, side, mine, 0, 1);
  int32_t colour = kBossColour;
  // The opponent gets colour 9 unless the gallery info's opponent is -1. In that case it gets
  // colour 5 when it is the same character as the player, otherwise 0.
  if (c.ld(gi, GalleryInfo::opponent) == -1) colour = mine == theirs ? kSameColour : 0;
  EntrySelectCharacter(c, other, theirs, colour, 1);
  SetCPUCharacterFlag(c, side, 0);
  // A non-zero dummy_opponent leaves the other side without the CPU flag.
  SetCPUCharacterFlag(c, other, c.ld(gi, GalleryInfo::dummy_opponent) != 0 ? 0 : 1);
  c.st(g, GameInfo::byte_34.at(0), uint8_t(1));
  c.st(g, GameInfo::byte_34.at(1), uint8_t(1));
  Cr_Request_Start(c, side);
  Change_ScreenScale(c, 1);
  Enter_Stage_Bg(c);
  c.st(brc_sym_sc, SystemControl::entry_side, uint8_t(0));
}

// Draws the whole menu on every field before reading input, so it stays on screen while waiting.
// Circle is checked before Cross, so a field with both acts on Circle only.
void menu_step(Core& c) {
  menu_texts(c);
  red_box(c);
  gal_select_mode(c);
  put_thumbnail(c);
  gallery_info_disp(c, pict_of(c));
  const int32_t pad = iotrg_chk(c, BUTTON_CIRCLE);
  const uint32_t next = core_addr(c, brc_sym_gallery_next_job);
  if (pad != 0) {
    sound_request(c, SOUND_MENU_DECIDE);
    // A cursor value outside the five rows ignores Circle and also skips the Cross check for that
    // field.
    switch (c.ld_s32(core_addr(c, brc_sym_gallery_sel))) {
      case GALLERY_CHALLENGE: return start_challenge(c, pad);
      case GALLERY_VIEW: return set_step(c, kViewFadeOut);
      case GALLERY_RESULT: return set_step(c, kResultPage);
      case GALLERY_BONUS: return set_step(c, kBonusPage);
      case GALLERY_TITLE:
        // Both leaving paths store the next job before entering kLeave, because leave_step reads
        // it once the fade ends.
        c.st_u32(next, uint32_t(leaving_job(c)));
        return set_step(c, kLeave);
      default: return;
    }
  }
  if (!menu_pressed_any(c, BUTTON_CROSS)) return;
  sound_request(c, SOUND_MENU_CANCEL);
  c.st_u32(next, uint32_t(leaving_job(c)));
  set_step(c, kLeave);
}

// Steps 10 and 20: the menu fades out over 20 fields on the darkening background, then the gallery
// hands over.
void leave_step(Core& c, int32_t s) {
  // Returns early on every field until the fade has ended, so the job changes only once.
  if (gallery_fading(c, menu_texts)) return;
  if (s == kLeave) {
    const int32_t next = c.ld_s32(core_addr(c, brc_sym_gallery_next_job));
    // Marks the auto-save as requested before switching to the auto-save job.
    if (next == kAutoSaveJob) c.st(brc_sym_sc, SystemControl::autosave, uint8_t(255));
    JobChange(c, uint32_t(next));
    gallery_fade_bg(c);
    return;
  }
  if (BRC_KR) MemoryClose(c);  // the JP release leaves the card layer polling
  // The fight path goes to the versus job and leaves a black back colour with all common textures
  // and palettes freed.
  JobChange(c, uint32_t(kVsJob));
  nlSetBackColor(c, 0, 0, 0);
  nlFreeCommonTextureAll(c);
  nlFreePaletteAll(c);
}

// Steps 30 and 40: a page over the menu's background; Cross back to the menu.
void page_step(Core& c, int32_t s) {
  if (s == kResultPage)
    gallery_result_disp(c);
  else
    gallery_bonus_disp(c);
  red_box(c);
  if (!menu_pressed_any(c, BUTTON_CROSS)) return;
  set_step(c, kMenu);
  // Zeroing the slide counters makes put_thumbnail draw every copy at x 352 at once, so nothing
  // slides in when the menu returns.
  c.fill(core_addr(c, brc_sym_gallery_slide), 0, 4 * uint32_t(GALLERY_TRAIL_COPIES));
}

// The next available picture from `pict` in direction `dir`, wrapping at both ends.
int32_t browse(Core& c, int32_t pict, int32_t dir) {
  const uint32_t gi = info(c);
  for (int32_t n = 0; n < kPictures; ++n) {
    pict += dir;
    if (pict > kPictures - 1) pict = 0;
    if (pict < 0) pict = kPictures - 1;
    if (c.ld(gi, GalleryInfo::gstart.at(uint32_t(pict))) != 0) return pict;
  }
  // The game would search for ever: not one picture is on the browsing list.
  core_raise_what(WASM_RT_TRAP_UNREACHABLE, "gal_select_mode: no picture of the gallery is available");
}

// The end of the loaded file whose buffer starts at `table`, or of RAM for a table in no load buffer.
uint32_t block_end(Core& c, uint32_t table) {
  // Looks for a slot holding a file (a non-negative file number) whose buffer begins exactly at
  // table, and returns that buffer's start plus the file size.
  const uint32_t slots = core_addr(c, brc_sym_FileSlot);
  for (uint32_t s = 0; s < FILE_SLOTS; ++s) {
    const int32_t file = c.ld(slots, FileSlot::file.at(s));
    if (file >= 0 && c.ld(slots, FileSlot::buffer.at(s)) == table) return table + GetFileSize(c, file);
  }
  return kRamEnd;
}

}  // namespace

// A challenge field of -1 marks a picture without a challenge.
bool gallery_has_challenge(Core& c, int32_t pict) { return c.ld(picture(c, pict), GalleryPicture::challenge) != -1; }

// A picture can be viewed when its gcheck flag is set, or when it has neither a challenge nor a
// cpu level (both -1).
bool gallery_can_view(Core& c, int32_t pict) {
  const uint32_t p = picture(c, pict);
  if (c.ld(info(c), GalleryInfo::gcheck.at(uint32_t(pict))) != 0) return true;
  return c.ld(p, GalleryPicture::challenge) == -1 && c.ld(p, GalleryPicture::cpu_level) == -1;
}

// Called once per field. On the first call (timer 0) it draws, starts a 20-field fade-out, sets
// the timer to 1 and returns true. Later calls keep drawing and return true until IsFadeEnd, then
// return false without drawing.
bool gallery_fading(Core& c, void (*draw)(Core&)) {
  const uint32_t j = job(c);
  if (c.ld(j, JobState::timer) == 0) {
    draw(c);
    gallery_fade_bg(c);
    SetFadeSpeed(c, kFadeFields);
    Rq_Fadeout(c);
    c.st(j, JobState::timer, 1);
    return true;
  }
  if (IsFadeEnd(c)) return false;
  draw(c);
  gallery_fade_bg(c);
  return true;
}

// Registers each non-zero word of table as a texture in consecutive slots from slot, stopping at a
// zero word. A null table does nothing. Each scan traps if it reaches the end of the loaded file
// first.
void Gallery_Main_Init(Core& c, uint32_t table, int32_t slot) {
  if (table == 0) return;
  const uint32_t end = block_end(c, table);
  const auto past_end = [table](uint32_t at) {
    core_raise_printf(WASM_RT_TRAP_OOB, "Gallery_Main_Init: the table at 0x%08x runs past its file's end at 0x%08x",
                      table, at);
  };
  // A first word below the table's own address is taken as a list of offsets, and LinkAddrTb turns
  // it into addresses before any textures are registered.
  if (c.ld_u32(table) < table) {
    // The offsets end with -1: a table without it would be turned into addresses through whatever follows.
    uint32_t at = table;
    while (c.ld_u32(at) != 0xFFFFFFFFu) {
      at += 4;
      if (at >= end) past_end(end);
    }
    LinkAddrTb(c, table);
  }
  for (uint32_t at = table;; at += 4) {
    if (at >= end) past_end(end);
    const uint32_t texture = c.ld_u32(at);
    if (texture == 0) return;
    PXF_Entry(c, texture, slot++, -1, 0);
  }
}

// Draws the title, then each of the five rows read from the row data at items. The CHALLENGE and
// VIEW rows are enabled only when the current picture allows them, and the row equal to cursor is
// highlighted.
void gallery_mode_disp(Core& c, uint32_t items, int32_t cursor) {
  FontDrawDC(c, text_at(kTitle), MENU_SHADE_CURSOR, 0, kTitleX, kTitleY, kTextDepth);
  const int32_t pict = pict_of(c);
  for (int32_t i = 0; i < GALLERY_ITEMS; ++i) {
    const uint32_t row = GalleryMenuItems::item.at(uint32_t(i)).in(items);
    bool enabled = true;
    if (i == GALLERY_CHALLENGE) enabled = gallery_has_challenge(c, pict);
    if (i == GALLERY_VIEW) enabled = gallery_can_view(c, pict);
    // Row coordinates are stored as integers and converted to floats for menu_item.
    const ee_f32 x = ee_fpu_cvt_s_w(c.ld(row, GalleryTextRow::x));
    const ee_f32 y = ee_fpu_cvt_s_w(c.ld(row, GalleryTextRow::y));
    menu_item(c, c.ld(row, GalleryTextRow::text), i == cursor, x, y, kTextDepth, 1, enabled);
  }
  gallery_bonus_set(c);
}

// Of the four keys, the first two (up, down) move the cursor and skip disabled rows; the other two
// browse pictures, with the last one (right) going forward.
void gal_select_mode(Core& c) {
  const menu_key k = menu_repeat_both(c, {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT});
  if (!k.acts) return;
  const uint32_t sel_at = core_addr(c, brc_sym_gallery_sel);
  int32_t sel = c.ld_s32(sel_at);
  const uint32_t gi = info(c);
  if (k.key == 0 || k.key == 1) {
    sound_request(c, SOUND_MENU_MOVE);
    const int32_t pict = pict_of(c);
    const bool challenge = gallery_has_challenge(c, pict);
    const bool view = gallery_can_view(c, pict);
    if (k.key == 0) {
      // Going up, VIEW is checked before CHALLENGE, so two disabled rows can be skipped in a row.
      // From RESULT with both disabled, the cursor goes to VIEW, then CHALLENGE, then lands on
      // TITLE.
      sel = menu_wrap(sel, -1, GALLERY_ITEMS);
      if (sel == GALLERY_VIEW && !view) sel = GALLERY_CHALLENGE;
      if (sel == GALLERY_CHALLENGE && !challenge) sel = GALLERY_TITLE;
    } else {
      sel = menu_wrap(sel, 1, GALLERY_ITEMS);
      // Going down, the checks run in the opposite order: CHALLENGE falls to VIEW, and a disabled
      // VIEW falls to RESULT.
      if (sel == GALLERY_CHALLENGE && !challenge) sel = GALLERY_VIEW;
      if (sel == GALLERY_VIEW && !view) sel = GALLERY_RESULT;
    }
    set_cursor(c, sel);
    return;
  }
  // Restarting the slide makes the newly chosen picture's thumbnails slide in.
  restart_slide(c);
  sound_request(c, SOUND_MENU_MOVE);
  const int32_t pict = browse(c, pict_of(c), k.key == 3 ? 1 : -1);
  c.st(gi, GalleryInfo::pict, pict);
  // After browsing, the cursor moves off any row the new picture disables.
  if (sel == GALLERY_CHALLENGE && !gallery_has_challenge(c, pict)) sel = GALLERY_VIEW;
  if (sel == GALLERY_VIEW && !gallery_can_view(c, pict)) sel = GALLERY_RESULT;
  set_cursor(c, sel);
}

// Each trail copy with counter n is drawn at x = 352 + n(n+1)/2, which becomes 652 once that sum
// reaches 300. For example, n = 10 gives x 407, n = 23 gives 628 and n = 24 gives 652. Counters
// drop by one per field until 0 and change only while the picture can be viewed.
void put_thumbnail(Core& c) {
  const int32_t pict = pict_of(c);
  if (gallery_can_view(c, pict)) {
    const uint32_t slide = core_addr(c, brc_sym_gallery_slide);
    for (int32_t i = 0; i < GALLERY_TRAIL_COPIES; ++i) {
      const uint32_t at = slide + 4 * uint32_t(i);
      const int32_t n = c.ld_s32(at);
      int32_t x = 352;
      if (n > 0) {
        const int32_t sum = (n * (n + 1)) >> 1;
        x = sum < 300 ? 352 + sum : 652;
      }
      if (n != 0) c.st_u32(at, uint32_t(n - 1));
      // Copy i gets alpha (GALLERY_TRAIL_COPIES - i) / 8, so copy 0 is the most opaque.
      const ee_f32 alpha = ee_fpu_cvt_s_w(GALLERY_TRAIL_COPIES - i) / kEight;
      EasySpriteDrawEX(c, kMenuSlot + pict, x, 80, kTopLeft, kOne, alpha);
    }
  }
  // The caption is drawn even when the thumbnail is hidden.
  EasySpriteDrawEX(c, kCaptionSlot + pict, 70, 320, kTopLeft, kOne, kCaptionAlpha);
}

// A picture without a challenge shows its kind and number. With a challenge it shows the number,
// the player's and enemy's names from CharaNameTable, and a level. The picture's number field is
// drawn as a text address like the others.
void gallery_info_disp(Core& c, int32_t pict) {
  const uint32_t p = picture(c, pict);
  const auto line = [&c](uint32_t t, int32_t x, int32_t y) { FontDraw(c, t, x, y, 255, kOne); };
  const uint32_t number = c.ld(p, GalleryPicture::number);
  if (c.ld(p, GalleryPicture::challenge) == -1) {
    text kind = kStory;
    // USER when cpu_level is -1, otherwise ENDING when time is -1, otherwise STORY.
    if (c.ld(p, GalleryPicture::cpu_level) == -1)
      kind = kUser;
    else if (c.ld(p, GalleryPicture::time) == -1)
      kind = kEnding;
    line(text_at(kind), 96, 256);
    line(text_at(kNo), 96, 296);
    line(number, 192, 296);
    return;
  }
  const uint32_t rule = c.ld(p, GalleryPicture::rule);
  const uint32_t names = core_addr(c, brc_sym_CharaNameTable);
  // Only the low byte of each character id indexes the name table.
  const uint32_t player = c.ld(rule, GalleryChallenge::player) & 0xFF;
  const uint32_t enemy = c.ld(rule, GalleryChallenge::enemy) & 0xFF;
  line(text_at(kNo), 96, 256);
  line(number, 192, 256);
  line(text_at(kPlayer), 96, 276);
  line(c.ld(names, CharaNameTable::name.at(player)), 192, 276);
  line(text_at(kEnemy), 96, 296);
  line(c.ld(names, CharaNameTable::name.at(enemy)), 192, 296);
  line(text_at(kLevel), 96, 316);
  // Pictures 0 to 31 fall into groups of eight: 0 to 7 EASY, 8 to 15 NORMAL, 16 to 23 HARD and 24
  // to 31 KESTO. For example, picture 20 gives 20 >> 3 = 2, which is HARD. Any other picture shows
  // UNKNOWN.
  const text level = pict >= 0 && pict < 32 ? text(kEasy + uint32_t(pict >> 3)) : kUnknown;
  line(text_at(level), 192, 316);
}

// Uses v = cnt + sub, where sub cycles 0, 1, 2 and cnt grows by 8 after each 2. So v runs 0, 1, 2,
// 8, 9, 10, 16 and so on. On the tenth call v is 24, giving values 40 and 8.
void gallery_fade_bg(Core& c) {
  const uint32_t cnt = core_addr(c, brc_sym_gallery_fade_cnt);
  const uint32_t sub = core_addr(c, brc_sym_gallery_fade_step);
  const int32_t v = c.ld_s32(cnt) + c.ld_s32(sub);
  // Clamps at 0 and places the value in bits 16 to 23 of an opaque 0xFF000000 word.
  const auto red = [](int32_t r) { return 0xFF000000u | uint32_t(r > 0 ? r : 0) << 16; };
  nlSetBackColor(c, red(64 - v), red(32 - v), 0xFF000000u);
  if (c.ld_s32(sub) == 2) {
    c.st_u32(sub, 0);
    c.st_u32(cnt, uint32_t(c.ld_s32(cnt) + 8));
  } else {
    c.st_u32(sub, uint32_t(c.ld_s32(sub) + 1));
  }
}

// Repeats GalleryInit's reset of sprites, fades, fonts, cockpit loading, the credit font, cancel
// flags and character ids, without freeing textures or starting a file read.
void gallery_mode_init(Core& c) {
  PXF_SpriteClear(c);
  FadeInit(c);
  dcfont_init(c);
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFontFirst);
  InitCancelFlag(c);
  c.st(brc_sym_g_info, GameInfo::half_28, int16_t(-1));  // both sides' selection bytes 255
  c.fill(core_addr(c, brc_sym_PlayerCharacterId), 0, PlayerCharacterId::bytes);
}

void gallery_mode_exit(Core& c) { nlSetBackColor(c, 0, 0, 0); }

// Order matters here: the picture flags are copied from the user info before the current picture
// is checked against them. A current picture that is off the browsing list is reset to 0.
void GalleryInit(Core& c) {
  Init_Game_Info(c);
  nlFreeCommonTextureAll(c);
  nlFreePaletteAll(c);
  PXF_SpriteClear(c);
  FadeInit(c);
  gFadeValSet(c, kOne);
  dcfont_init(c);
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFontFirst);
  InitCancelFlag(c);
  c.st(brc_sym_g_info, GameInfo::half_28, int16_t(-1));
  c.fill(core_addr(c, brc_sym_PlayerCharacterId), 0, PlayerCharacterId::bytes);
  nlSetBackColor(c, 0, 0, 0);
  c.st_u32(core_addr(c, brc_sym_gallery_next_job), 0);
  set_cursor(c, GALLERY_CHALLENGE);
  set_step(c, kPrepare);
  const uint32_t gi = info(c);
  for (uint32_t i = 0; i < GalleryInfo::gstart.count; ++i) {
    c.st(gi, GalleryInfo::gstart.at(i), int32_t(c.ld(brc_sym_userinfo, UserInfo::gstart.at(i))));
    c.st(gi, GalleryInfo::gcheck.at(i), int32_t(c.ld(brc_sym_userinfo, UserInfo::gcheck.at(i))));
  }
  if (c.ld(gi, GalleryInfo::gstart.at(uint32_t(pict_of(c)))) == 0) c.st(gi, GalleryInfo::pict, 0);
  heap_clear(c);
  // The heap is cleared before the read starts. The handle FileReadSelect returns is kept for
  // Gallery_Main_Init in step 0.
  c.st_u32(core_addr(c, brc_sym_gallery_menu_file), FileReadSelect(c, kMenuFile, kMenuBuffer));
  JobNext(c);
}

// Advances the job once FileReadCheck reports non-zero. Until then it blinks the loading text,
// showing it while bit 5 of the field counter is set: 32 fields on, 32 off.
void GalleryLoad(Core& c) {
  if (FileReadCheck(c) != 0) return JobNext(c);
  if ((c.ld_u32(core_addr(c, brc_sym_field_counter)) & 0x20) != 0)
    FontDraw(c, text_at(kLoading), 280, 240, 255, kLoadingDepth);
}

void GalleryMain(Core& c) {
  const int32_t s = c.ld(job(c), JobState::step);
  switch (s) {
    case kPrepare:
      Gallery_Main_Init(c, c.ld_u32(core_addr(c, brc_sym_gallery_menu_file)), kMenuSlot);
      restart_slide(c);
      // Stores kMenu directly rather than through set_step, so the timer is left as it was.
      c.st(job(c), JobState::step, kMenu);
      return;
    case kMenu: return menu_step(c);
    case kLeave:
    case kFight: return leave_step(c, s);
    case kResultPage:
    case kBonusPage: return page_step(c, s);
    default:
      if (s >= kViewFadeOut && s <= kViewEnd) gallery_viewer_step(c, s);
      return;
  }
}

namespace {
// Exports these functions to the runtime by name, alongside the text pool and menu rows in kData
// placed at their symbols.
const core_fn_def kFunctions[] = {
    CORE_FN(GalleryInit, 0),       CORE_FN(GalleryLoad, 0),      CORE_FN(GalleryMain, 0),
    CORE_FN(Gallery_Main_Init, 0), CORE_FN(gallery_mode_disp, 0), CORE_FN(gal_select_mode, 0),
    CORE_FN(put_thumbnail, 0),     CORE_FN(gallery_info_disp, 0), CORE_FN(gallery_fade_bg, 0),
    CORE_FN(gallery_mode_init, 0), CORE_FN(gallery_mode_exit, 0),
};
const core_data kData[] = {kPool.data(brc_sym_GalleryTexts), {brc_sym_GalleryMenuItems, kItems.data(), uint32_t(kItems.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_gallery = kFunctions;
const std::span<const core_data> brc_data_gallery = kData;

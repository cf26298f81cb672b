// The title's three jobs (its set-up, its load and the title itself: the menu, the idle count towards
// the attract turns, the watch mode's buttons), the matcher of its two hidden button sequences, which
// raise the unlock level, and the small operations of the title's source that the game reaches only
// through its function table.
#include "game/modes/title.h"

#include <array>

#include "game/battle/scene_heap.h"
#include "game/battle/sound_effects.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/resident_blocks.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/effects/credit_line.h"
#include "game/menus/credit.h"
#include "game/menus/ranking.h"
#include "game/modes/game_state.h"
#include "game/system/archive.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/jobs.h"
#include "game/menus/menu_common.h"
#include "game/menus/title_menu.h"
#include "game/modes/sound_mode.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/userinfo.h"
#include "game/modes/rows/title.h"
#include "game/records/rows/scenes.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"

namespace {

// Pad bits in the pressed word: Start and the four directions the two sequences use.
constexpr uint32_t kStart = 0x0800, kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;

// The two sequences, each four directions, then Start, then zeros: RLRD and LULR.
constexpr std::array<uint8_t, HiddenCommands::bytes> kCommands = [] {
  // Each mask is written as four little-endian bytes at 4 * k inside its table's stretch, and the
  // rest stays zero. For example, table 1's fourth step (kRight, 0x2000) becomes 00 20 00 00.
  constexpr uint32_t kMasks[HIDDEN_TABLES][5] = {{kRight, kLeft, kRight, kDown, kStart}, {kLeft, kUp, kLeft, kRight, kStart}};
  std::array<uint8_t, HiddenCommands::bytes> out{};
  for (uint32_t t = 0; t < HIDDEN_TABLES; ++t)
    for (uint32_t k = 0; k < 5; ++k)
      for (uint32_t b = 0; b < 4; ++b) out[HiddenCommandTable::bytes * t + 4 * k + b] = uint8_t(kMasks[t][k] >> (8 * b));
  return out;
}();

// The sounds a completed sequence plays, by number in the voice packs (kinds 2 and 4).
constexpr int32_t kHiddenRefusal = 31, kRefusal = 1, kOtherRefusal = 19, kAccepted = 12;

// The address of one table's position word in TitleHidden; this word holds how many steps have
// matched so far.
uint32_t position_at(Core& c, uint32_t table) { return TitleHiddenPositions::table.at(table).in(core_addr(c, brc_sym_TitleHidden)); }

void reset_positions(Core& c) {
  for (uint32_t t = 0; t < HIDDEN_TABLES; ++t) c.st_u32(position_at(c, t), 0);
}

// One table's step for this field's presses: true when its sequence was just completed by Start.
bool advance(Core& c, uint32_t table, uint32_t pressed) {
  // The word is read as the index of the next step's mask in this table's row.
  const uint32_t at = position_at(c, table);
  const int32_t position = c.ld_s32(at);
  const uint32_t row = HiddenCommands::table.at(table).in(brc_sym_HiddenCommands);
  const uint32_t mask = c.ld(row, HiddenCommandTable::mask.at(uint32_t(position)));
  // Any press sharing no bit with the expected mask sends the table back to step 0. A press with
  // extra buttons still matches, for example Right + Up at table 0's first step.
  if ((pressed & mask) == 0) {
    c.st_u32(at, 0);
    return false;
  }
  c.st_u32(at, uint32_t(position + 1));
  // Only the fifth mask holds Start, so an exact Start press can succeed only at position 4. Past
  // that the masks are zero, so the next press resets.
  return pressed == kStart;
}

// The unlock level raised to at least `level`, the limits that follow it applied.
void unlock(Core& c, int32_t event, uint8_t level) {
  // Both positions restart, so neither sequence can complete again on the strength of earlier
  // presses.
  reset_positions(c);
  c.st(brc_sym_sc, SystemControl::event, uint8_t(event));
  // The phase is only ever raised: a stored 3 stays 3 when level 2 is asked for.
  if (c.ld(brc_sym_userinfo, UserInfo::phase) < level) c.st(brc_sym_userinfo, UserInfo::phase, level);
}

}  // namespace

void chk_kakusicmd(Core& c, int32_t reset) {
  // Any non-zero reset only clears both positions and reads no pads.
  if (reset != 0) {
    reset_positions(c);
    return;
  }
  const uint32_t pads = core_addr(c, brc_sym_PadWork);
  const uint32_t pressed0 = c.ld(PadPorts::port.at(0).in(pads), PadWork::pressed);
  const uint32_t pressed1 = c.ld(PadPorts::port.at(1).in(pads), PadWork::pressed);
  // Both ports are combined, so a sequence may be entered across the two pads.
  const uint32_t pressed = pressed0 | pressed1;
  // A field with no press leaves both positions as they are, so pauses between presses do not
  // break a sequence.
  if (pressed == 0) return;
  // The event byte is ORed in, so a sequence finished earlier counts even while the phase is still
  // lower.
  const uint8_t level = uint8_t(c.ld(brc_sym_userinfo, UserInfo::phase) | c.ld(brc_sym_sc, SystemControl::event));
  const bool hidden_pack = c.ld(brc_sym_sc, SystemControl::hidden_pack) != 0;
  // Table 0: at level 2 or more it plays a refusal, and at 0 it unlocks level 1. At level 1 it
  // falls through with no sound.
  if (advance(c, 0, pressed)) {
    if (level >= 2) {
      sound_request_main(c, hidden_pack ? kHiddenRefusal : kRefusal, SE_VOICE_0);
      return;
    }
    if (level == 0) {
      unlock(c, 1, 1);
      sound_request_main(c, kAccepted, SE_VOICE_0);
      SetLimitStatus(c);
      return;
    }
  }
  // Table 1 is advanced only when table 0 did not return first; below level 2 it unlocks level 2.
  if (advance(c, 1, pressed)) {
    if (level >= 2) {
      if (hidden_pack) {
        sound_request_main(c, kHiddenRefusal, SE_VOICE_0);
      } else {
        sound_request_main(c, kOtherRefusal, SE_VOICE_1);
      }
      return;
    }
    unlock(c, 2, 2);
    sound_request_main(c, kAccepted, SE_VOICE_1);
    SetLimitStatus(c);
  }
}

namespace {

constexpr int32_t kTitleFile = 161;
constexpr int32_t kTitleBufferSlot = 0;
constexpr int32_t kFirstFreeSlot = 32;  // the title's own sprites and up are freed on its load
constexpr int32_t kCreditFontFirst = 20;
constexpr int32_t kFadeFields = 15;
constexpr int32_t kLeaveFields = 20;
constexpr uint32_t kOptionsMode = 0x1000;
constexpr uint32_t kL2 = 0x0001, kR2 = 0x0002, kL1 = 0x0004, kR1 = 0x0008;

// kChoiceNone keeps the menu step running; any other value leads it into the leave step.
enum : int32_t { kChoiceNone = 0, kChoiceGame = 1, kChoiceDemo = 2, kChoiceWatch = 5 };
// The job step values that TitleMain switches on, in the order the title moves through them.
enum : int32_t { kStepSetUp = 0, kStepMenu = 1, kStepLeave = 2, kStepFadeOut = 3, kStepHandOver = 4 };

// The title's texture sets: the block's entry and the slot it fills.
constexpr int32_t kTitleSets[5][2] = {{0, 48}, {135, 49}, {136, 50}, {138, 51}, {137, 52}};

// The title pictures, in drawing order: slot, x, y, attribute, depth.
struct title_picture {
  int32_t slot, x, y;
  uint16_t attribute;
  ee_f32 depth;
};
// The slots are the ones kTitleSets fills in set_up, so set_up must run before any picture is
// drawn.
constexpr title_picture kPictures[] = {{48, 0, 480, 525, ee_f32{0x41980000u}},     // 19.0
                                       {49, 0, 480, 525, ee_f32{0x41A00000u}},     // 20.0
                                       {50, 320, 240, 522, ee_f32{0x41900000u}},   // 18.0
                                       {51, 320, 240, 522, ee_f32{0x41880000u}},   // 17.0
                                       {52, 320, 456, 526, ee_f32{0x41200000u}}};  // 10.0
constexpr ee_f32 kOpaque{0x3F800000u};

// The title's state words live at these symbols, so their values carry from one field to the next.
uint32_t job_at(Core& c) { return core_addr(c, brc_sym_JobMode); }
uint32_t page_at(Core& c) { return core_addr(c, brc_sym_TitlePage); }
uint32_t idle_at(Core& c) { return core_addr(c, brc_sym_TitleIdle); }
uint32_t choice_at(Core& c) { return core_addr(c, brc_sym_TitleChoice); }
uint32_t side_at(Core& c) { return core_addr(c, brc_sym_TitleSide); }
uint32_t leave_at(Core& c) { return core_addr(c, brc_sym_TitleLeave); }

void draw_pictures(Core& c) {
  for (const title_picture& p : kPictures) EasySpriteDrawEX(c, p.slot, p.x, p.y, p.attribute, p.depth, kOpaque);
}

void menu_field(Core& c) {
  // ModeSelect takes the current page and returns the one for the next field.
  const int32_t page = ModeSelect(c, c.ld_s32(page_at(c)));
  c.st_u32(page_at(c), uint32_t(page));
}

// The title's choice from the mode word once a side has started; none keeps the choice.
int32_t choice_of(uint32_t mode, int32_t choice) {
  // Versus is tested before the other bits, so a word with both versus and training gives 1; a
  // word below 4 also gives 1.
  if (mode < 4 || (mode & GAME_MODE_VERSUS) != 0) return 1;
  if (mode & GAME_MODE_TRAINING) return 3;
  if (mode & GAME_MODE_SURVIVAL) return 4;
  if (mode & GAME_MODE_WATCH) return 5;
  if (mode & kOptionsMode) return 6;
  if (mode & GAME_MODE_REPLAY) return 7;
  if (mode & GAME_MODE_GALLERY) return 8;
  if (mode & GAME_MODE_STORY) return 9;
  return choice;
}

// One side's pass of the menu step: the idle count (once the fade-in is over) and the start test.
void side_pass(Core& c, int32_t side) {
  // side_pass runs once for each side per field, so the idle count rises by 2 per field once the
  // fade has ended. The choice turns to demo once the count before the step exceeds
  // TITLE_IDLE_LIMIT.
  if (IsFadeEnd(c)) {
    const int32_t before = c.ld_s32(idle_at(c));
    c.st_u32(idle_at(c), uint32_t(before + 1));
    if (before > TITLE_IDLE_LIMIT) c.st_u32(choice_at(c), uint32_t(kChoiceDemo));
  }
  const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
  // The options bit starts either side at once. Otherwise the side's own bit of the mode (bit 0 or
  // 1) must be set, and Cr_IsStartWait must agree.
  bool start = (mode & kOptionsMode) != 0;
  if (!start && ((mode >> side) & 1) != 0) start = Cr_IsStartWait(c, side) != 0;
  if (!start) return;
  if ((mode & GAME_MODE_REPLAY) == 0) Cr_Request_Start(c, side);
  // The mode is read again after the request, so choice_of sees the word as it stands then.
  const uint32_t now = c.ld(brc_sym_g_info, GameInfo::mode);
  c.st_u32(choice_at(c), uint32_t(choice_of(now, c.ld_s32(choice_at(c)))));
}

// The demo's moment: in the KR release L1+R1 held on a pad (port 0 first) turns it into the watch
// mode, with the opponents' versions from the other buttons at unlock levels above 2.
void demo_or_watch(Core& c) {
  if (BRC_KR) {
    const uint32_t pads = core_addr(c, brc_sym_PadWork);
    uint32_t held = 0;
    // Port 0 is checked first, and the loop stops at the first pad holding both L1 and R1.
    for (uint32_t port = 0; port < 2 && held == 0; ++port) {
      const uint32_t h = c.ld(PadPorts::port.at(port).in(pads), PadWork::held);
      if ((h & (kL1 | kR1)) == (kL1 | kR1)) held = h;
    }
    if (held != 0) {
      c.st(brc_sym_g_info, GameInfo::watch, 0);
      c.st(brc_sym_g_info, GameInfo::kind_mode, 0);
      c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_WATCH);
      if (c.ld(brc_sym_userinfo, UserInfo::phase) > 2) {
        // R2 alone gives kind 2 and R2 with L2 gives 4; Triangle is tested before Square.
        if (held & kR2) c.st(brc_sym_g_info, GameInfo::kind_mode, (held & kL2) != 0 ? 4 : 2);
        if (held & BUTTON_TRIANGLE) {
          c.st(brc_sym_g_info, GameInfo::watch, 1);
        } else if (held & BUTTON_SQUARE) {
          c.st(brc_sym_g_info, GameInfo::watch, 2);
        }
      }
      c.st_u32(choice_at(c), uint32_t(kChoiceWatch));
      return;
    }
  }
  // Without the watch buttons, a demo battle starts unless the opening flag is set.
  if ((c.ld_u32(core_addr(c, brc_sym_TitleFlags)) & TITLE_FLAG_OPENING) == 0) InitDemoBattle(c);
}

// Step 0: the pictures loaded, the credits and the arcade's run reset, then the way on by the flags.
// True when the menu step runs in the same field.
bool set_up(Core& c) {
  c.st_u32(page_at(c), uint32_t(MODE_SELECT_START));
  // The block that TitleInit read and stored in op_file; its first words are the entries each
  // texture set is loaded from.
  const uint32_t block = c.ld_u32(core_addr(c, brc_sym_op_file));
  LinkAddrTb(c, block);
  const field_table<uint32_t> entries{0};
  for (const auto& set : kTitleSets) IST_Load(c, entries.at(uint32_t(set[0])).in(block), set[1], -1);
  dcfont_init(c);
  Credit_Init(c);
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFontFirst);
  VsCpuInit(c);
  FadeInit(c);
  SetFadeSpeed(c, kFadeFields);
  const uint32_t flags_at = core_addr(c, brc_sym_TitleFlags);
  const uint32_t flags = c.ld_u32(flags_at);
  // The repeat flag is cleared and the step stays 0, so set_up runs again in the next field
  // without it.
  if (flags & TITLE_FLAG_REPEAT) {
    c.st_u32(flags_at, flags & ~TITLE_FLAG_REPEAT);
    return false;
  }
  if (flags & TITLE_FLAG_RANKING) {
    c.st_u32(flags_at, flags & ~(TITLE_FLAG_RANKING | TITLE_FLAG_REPEAT));
    RankingInit(c);
    return false;
  }
  // On the first visit the title is skipped straight into the demo, and the opening flag set here
  // stops demo_or_watch from starting a second demo battle.
  if ((flags & TITLE_FLAG_STARTED) == 0) {
    c.st_u32(choice_at(c), uint32_t(kChoiceDemo));
    c.st_u32(flags_at, flags | TITLE_FLAG_STARTED | TITLE_FLAG_OPENING);
    SkipTitle(c);
    return false;
  }
  // This is the only path that reaches the menu, with the fade-in requested and the idle count at
  // 0.
  Rq_Fadein(c);
  c.st(job_at(c), JobState::step, kStepMenu);
  c.st_u32(idle_at(c), 0);
  SetLimitStatus(c);
  return true;
}

void menu_step(Core& c) {
  menu_field(c);
  draw_pictures(c);
  for (int32_t side = 0; side < 2; ++side) {
    // The side word names the side being passed, then is left at 2 once both are done.
    c.st_u32(side_at(c), uint32_t(side));
    side_pass(c, side);
  }
  c.st_u32(side_at(c), 2);
  const int32_t choice = c.ld_s32(choice_at(c));
  if (choice == kChoiceNone) {
    DispCreditMsg(c);
    return;
  }
  // The step changes before demo_or_watch runs, so a choice turned into watch still leaves through
  // the same countdown.
  c.st(job_at(c), JobState::step, kStepLeave);
  c.st(job_at(c), JobState::timer, 0);
  if (choice == kChoiceDemo) demo_or_watch(c);
  c.st_u32(leave_at(c), uint32_t(kLeaveFields));
}

}  // namespace

void TitleInit(Core& c) {
  heap_clear(c);
  Init_Game_Info(c);
  // File 161 is read into buffer slot 0, and op_file keeps its address for set_up and until
  // TitleClose clears it.
  const uint32_t block = FileReadSelect(c, kTitleFile, kTitleBufferSlot);
  c.st_u32(core_addr(c, brc_sym_op_file), block);
  kakusi_packload(c);
  JobNext(c);
}

void TitleLoad(Core& c) {
  // This returns until the read is done, so the load job repeats in each field until then.
  if (!FileReadCheck(c)) return;
  c.st(brc_sym_g_info, GameInfo::demo, uint8_t(0));
  c.st_u32(choice_at(c), 0);
  c.st_u32(idle_at(c), 0);
  PXF_SpriteClear(c);
  c.st(job_at(c), JobState::timer, 0);
  c.st(job_at(c), JobState::step, 0);
  JobNext(c);
}

void TitleMain(Core& c) {
  switch (c.ld(job_at(c), JobState::step)) {
    case kStepSetUp:
      // set_up returns true only on the path into the menu, so the first menu field runs in the
      // same field.
      if (set_up(c)) menu_step(c);
      return;
    case kStepMenu:
      return menu_step(c);
    case kStepLeave: {
      menu_field(c);
      // After the 20-field countdown reaches 0 the fade-out is requested; the menu and pictures
      // keep drawing all the while.
      const int32_t left = c.ld_s32(leave_at(c)) - 1;
      c.st_u32(leave_at(c), uint32_t(left));
      draw_pictures(c);
      if (left == 0) {
        Rq_Fadeout(c);
        c.st(job_at(c), JobState::step, kStepFadeOut);
      }
      return;
    }
    case kStepFadeOut:
      // The hand-over happens in the field after the fade ends, not in the same one.
      if (IsFadeEnd(c)) {
        c.st(job_at(c), JobState::step, kStepHandOver);
        return;
      }
      menu_field(c);
      draw_pictures(c);
      return;
    case kStepHandOver:
      c.st_u32(core_addr(c, brc_sym_SlowMotion), 0);
      SkipTitle(c);
      return;
    default:
      return;
  }
}

void TitleClose(Core& c) { c.st_u32(core_addr(c, brc_sym_op_file), 0); }

void VsCpuInit(Core& c) {
  c.st(brc_sym_g_info, GameInfo::arcade_streak, int8_t(0));
  c.st(brc_sym_g_info, GameInfo::entry_side.at(0), uint8_t(0));
  c.st(brc_sym_g_info, GameInfo::entry_side.at(1), uint8_t(0));
}

int32_t vschk(Core& c, int32_t entry) {
  // Returns 1 only for entry 1 when at least one pad is not ready; every other entry gives 0.
  if (entry != 1) return 0;
  const bool ready0 = c.ld(brc_sym_sc, SystemControl::pad_ready.at(0)) != 0;
  const bool ready1 = c.ld(brc_sym_sc, SystemControl::pad_ready.at(1)) != 0;
  return ready0 && ready1 ? 0 : 1;
}

void select_disp(Core& c, int32_t cursor, uint32_t table) {
  constexpr ee_f32 kDepth{0x40800000u};  // 4.0
  constexpr int32_t kFont = 2;
  // Each of the MODE_ITEMS rows is drawn at its integer x and y converted to float, and only the
  // row equal to cursor is highlighted.
  for (uint32_t i = 0; i < uint32_t(MODE_ITEMS); ++i) {
    const uint32_t row = ModeItems::item.at(i).in(table);
    const ee_f32 x = ee_fpu_cvt_s_w(c.ld(row, ModeItem::x));
    const ee_f32 y = ee_fpu_cvt_s_w(c.ld(row, ModeItem::y));
    menu_item(c, c.ld(row, ModeItem::text), int32_t(i) == cursor, x, y, kDepth, kFont);
  }
}

namespace {
// The three job functions are registered as jobs 6, 7 and 8; the rest are reached only through
// this table.
const core_fn_def kFunctions[] = {core_fn_job(6, CORE_FN_AS(JobFn, TitleInit, 0)),
                                  core_fn_job(7, CORE_FN_AS(JobFn, TitleLoad, 0)),
                                  core_fn_job(8, CORE_FN_AS(JobFn, TitleMain, 0)),
                                  CORE_FN(chk_kakusicmd, 0), CORE_FN(TitleClose, 0), CORE_FN(VsCpuInit, 0),
                                  CORE_FN(vschk, 0), CORE_FN(select_disp, 0)};
// The built bytes are published under HiddenCommands, the symbol advance reads its masks from.
const core_data kData[] = {{brc_sym_HiddenCommands, kCommands.data(), uint32_t(kCommands.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_title = kFunctions;
const std::span<const core_data> brc_data_title = kData;

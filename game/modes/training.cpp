// Training mode: its set-up, the per-field step with the statistics, the life regain, the instant-kill
// watch, the recorder and the demonstration toggle, the reset chord and the reset, the requests of the
// pause pages, the trainee's pad record and the key conversions the input feed uses.
#include "game/modes/training.h"

#include <array>
#include <string_view>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/fight_end.h"
#include "game/battle/objects.h"
#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/rows/input_feed.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/score.h"
#include "game/battle/screen.h"
#include "game/draw/boxes.h"
#include "game/draw/debug_text.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/frame.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/effects/battle_messages.h"
#include "game/effects/stage_bg.h"
#include "game/menus/practice.h"
#include "game/menus/practice_marks.h"
#include "game/modes/game_state.h"
#include "game/modes/rows/training.h"
#include "game/modes/training_marks.h"
#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/records/rows/info.h"
#include "game/records/rows/player.h"
#include "game/runtime/frame.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"

namespace {

// Each enumerator indexes kTexts in the same order, so text(k) addresses the matching string once
// the pool is placed in module data at brc_sym_TrainingTexts.
enum text_id : uint32_t { kEmpty, kStandby, kRecording, kPlayback, kPractice, kColon, kNumber, kDamage, kTotal, kMaxDamage, kMaxCombo, kInfoName };
constexpr std::string_view kTexts[] = {"",         "STANDBY",      "RECORDING",    "PLAYBACK", "PRACTICE", ":",
                                       "%3d",      "      DAMAGE", "TOTAL DAMAGE", "  MAX DAMAGE", "  MAX  COMBO", "tr_info"};
// The pool packs every string into one block, and off[k] gives each string's offset inside it;
// kData registers that block.
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
// The texts' row in the module data holds 128 bytes, so a longer pool would overrun whatever
// follows it.
static_assert(kPool.size <= 128, "the texts outgrow their row in game/modes/training.rows");
uint32_t text(text_id k) { return brc_sym_TrainingTexts + kPool.off[k]; }

// A caption of the recorder: its text, where it stands, three words the game leaves 0.
struct TrainingCaption : brc_record<TrainingCaption> {
  // Holds a module address of a pool string, read and drawn by TranningStat_chk; kCaptionBytes
  // fills it.
  static constexpr field<uint32_t> text{0};
  static constexpr field<ee_f32> x{4};
  static constexpr field<ee_f32> y{8};
  // kCaptionBytes leaves these three words zero and nothing here reads them.
  static constexpr field_array<uint32_t, 3> spare{12};
  // 4 + 4 + 4 + 12 = 24; kCaptionBytes places each caption at a multiple of this size.
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(TrainingCaption, text, x, y, spare);
// Indexed by record_state, from RECORD_OFF (0) to RECORD_PLAYBACK (3), so TranningStat_chk can
// pick a caption without branching.
struct TrainingCaptionTable : brc_record<TrainingCaptionTable> {
  static constexpr field_array<TrainingCaption, 4> by_state{0};
  // Four captions of 24 bytes each.
  static constexpr uint32_t bytes = 96;
};
BRC_RECORD(TrainingCaptionTable, by_state);

// The acts that count as a character's instant kill, six per id (-1 empty).
inline constexpr uint32_t kKillActs = 6;
// Laid out flat: the acts of character id n sit at act[n * 6] through act[n * 6 + 5], which is how
// chk_itigeki indexes them.
struct TrainingKillActTable : brc_record<TrainingKillActTable> {
  static constexpr field_array<int32_t, 19 * kKillActs> act{0};
  // 19 ids × 6 acts × 4 bytes = 456.
  static constexpr uint32_t bytes = 19 * kKillActs * 4;
};
BRC_RECORD(TrainingKillActTable, act);

// The length of the recording streams; Tranning_init marks its last index, and disp_memcnt counts
// down from it.
constexpr int32_t kFrames = int32_t(TRAINING_FRAMES);
// tranning's TranningStat_chk reads the trainee's row of prac_table through this, by character id.
constexpr field_table<PracticeRow> kPracticeOf{0};  // prac_table by character id
// tranning_reset reads each fighter's start gravity from this row of PlayParam, using the
// fighter's side as the slot.
constexpr uint32_t kStartRow = 27;
// A 16-bit word at offset 0 of brc_sym_TrainingFightWord, zeroed by Training_StatExecute before it
// hands over to another job.
constexpr field<int16_t> kFightWord{0};  // the fight's state word leaving clears  // the play parameters' row of the fighters' start values
// userinfo's copy of the settings block while training is not running: the guard setting's s16 in
// its first two display bytes, then the eight setting bytes (six display bytes, the two after them).
constexpr uint32_t kSettingBytes = 8;
// Maps setting k to its saved byte: k 0..5 go to display bytes 2..7 and k 6..7 to extra bytes
// 0..1, so k = 7 reads extra[1].
uint8_t saved_setting(Core& c, uint32_t k) {
  return k < 6 ? c.ld(brc_sym_userinfo, UserInfo::display.at(2 + k)) : c.ld(brc_sym_userinfo, UserInfo::extra.at(k - 6));
}
// Mirrors saved_setting's mapping, so a save followed by a load returns the same byte.
void save_setting(Core& c, uint32_t k, uint8_t v) {
  if (k < 6) c.st(brc_sym_userinfo, UserInfo::display.at(2 + k), v);
  else c.st(brc_sym_userinfo, UserInfo::extra.at(k - 6), v);
}
// Little-endian: display[0] is the low byte. For example, 0x34 then 0x12 gives 0x1234.
int16_t saved_guard(Core& c) {
  const uint8_t lo = c.ld(brc_sym_userinfo, UserInfo::display.at(0));
  const uint8_t hi = c.ld(brc_sym_userinfo, UserInfo::display.at(1));
  return int16_t(uint16_t(lo | hi << 8));
}
// Splits the value the way saved_guard joins it, low byte first.
void save_guard(Core& c, int16_t v) {
  c.st(brc_sym_userinfo, UserInfo::display.at(0), uint8_t(uint16_t(v) & 0xFF));
  c.st(brc_sym_userinfo, UserInfo::display.at(1), uint8_t(uint16_t(v) >> 8));
}
// The settings block's bytes 34..41 as the record's fields (37, the computer's level, is signed).
constexpr uint32_t kLevelSetting = 3;
// Setting k's byte in TrainingInfo. setting and set_setting send index 3 to cpu_level, so the
// entry at index 3 is never read.
constexpr TrainingInfo::field<uint8_t> kSettings[kSettingBytes] = {
    TrainingInfo::tension_setting, TrainingInfo::damage_display, TrainingInfo::enemy_control, TrainingInfo::tension_setting,
    TrainingInfo::stance,          TrainingInfo::dummy_guard,    TrainingInfo::recovery,      TrainingInfo::life_regain};
// cpu_level is signed, so its bit pattern comes back as a byte (-1 becomes 255); set_setting casts
// it back, so values survive the round trip through userinfo.
uint8_t setting(Core& c, rec_addr<TrainingInfo> tr, uint32_t k) {
  return k == kLevelSetting ? uint8_t(c.ld(tr, TrainingInfo::cpu_level)) : c.ld(tr, kSettings[k]);
}
void set_setting(Core& c, rec_addr<TrainingInfo> tr, uint32_t k, uint8_t v) {
  if (k == kLevelSetting) c.st(tr, TrainingInfo::cpu_level, int8_t(v));
  else c.st(tr, kSettings[k], v);
}
// The record button held alone counts hold_count up to this value; one more field held at this
// value moves the recorder to STANDBY.
constexpr int16_t kHoldFields = 60;
constexpr int32_t kMaxIndex = 898;  // an index above it ends a recording
// The tension written each field to the sides chosen by tension_setting.
constexpr int32_t kTensionFull = 10000;
// Life points regained per field by regain.
constexpr int32_t kRegain = 4;
// training_disp_attackcnt shows this value minus idle_count.
constexpr int32_t kAttackFields = 300;
// stop_ignored and restart are set to this and fall by one per field through dec, so the buttons
// are ignored for those fields.
constexpr uint8_t kWait = 2;
// The RefereeState value during a fight; the recorder, regain and reset chord run only while it
// holds.
constexpr int32_t kRefereeFighting = 2;
// The Start bit, taken out of the pressed words with the reset chord in tranning_reset.
constexpr uint32_t kStart = 0x800;
// The four direction bits; change_iodat_plytodeku passes them through unchanged.
constexpr uint32_t kDirections = 0xF000;
constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
constexpr uint32_t kJobSelect = 12, kJobReset = 3, kJobAutoSave = 45;
// When this stage is current, a reset also calls ZevBack.
constexpr int32_t kStageZev = 5;
constexpr int16_t kZtGauge = 600;
// On reset, fighters with this idno get chr_byte2 1 and their chr_word2 gauge set to kZtGauge.
constexpr uint32_t kZt = 8;
constexpr ee_f32 kDepth4{0x40800000u};
constexpr ee_f32 kLabelDepth{0x43848000u};  // 265
constexpr ee_f32 kValueDepth{0x43850000u};  // 266
constexpr ee_f32 kBackDepth{0x447A0000u};   // 1000
constexpr ee_f32 kCaptionX{0x437A0000u};    // 250
constexpr ee_f32 kCaptionY{0x42C00000u};    // 96

// The states of byte_06. chk_itigeki sets KILL and KILL_STOPPED. DECIDED makes TranningStat_chk
// request a reset. Any non-zero state stops regain and the damage statistics, and KILL_STOPPED
// also blocks the reset chord.
enum : uint8_t { SPECIAL_NONE = 0, SPECIAL_KILL = 2, SPECIAL_KILL_STOPPED = 3, SPECIAL_DECIDED = 5 };
// record_state's values, which also index TrainingCaptionTable.
enum : uint8_t { RECORD_OFF = 0, RECORD_STANDBY = 1, RECORD_RECORDING = 2, RECORD_PLAYBACK = 3 };
// enemy_control: FREE lets the trainee record, and VSCPU keeps the dummy's CPU flag set.
enum : uint8_t { CONTROL_FREE = 0, CONTROL_VSCPU = 1, CONTROL_VSPLAYER = 2 };
// The request byte that Training_StatExecute acts on at the start of each step.
enum : int8_t { REQUEST_SELECT = 1, REQUEST_RESET = 2, REQUEST_LEAVE = 3 };
// With this stance and free control, the attack countdown is shown.
constexpr uint8_t kEnemyAttack = 3;

// Converts an integer into the game's float type for the font and box calls.
ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
// Reads the TrainingInfo pointer word; it is valid only after Tranning_init has allocated the
// record.
rec_addr<TrainingInfo> info(Core& c) { return rec_addr<TrainingInfo>{c.ld_u32(core_addr(c, brc_sym_tr_info))}; }
// Any side other than 0 or 1 traps, so callers may take side ^ 1 as the dummy.
int32_t trainee(Core& c, rec_addr<TrainingInfo> tr) {
  const int32_t side = c.ld(tr, TrainingInfo::side);
  if (side != 0 && side != 1) core_raise_printf(WASM_RT_TRAP_OOB, "TranningStat_chk: the trainee's side %d is neither 0 nor 1", side);
  return side;
}
work_addr fighter(Core& c, int32_t side) { return pool_work(player_works(c), uint32_t(side)); }
player_data_addr data_of(Core& c, int32_t side) { return c.ld(fighter(c, side), CharacterWork::player); }
// The PadWork row of the given port inside the PadWork block.
uint32_t pad_of(Core& c, int32_t side) { return PadPorts::port.at(uint32_t(side)).in(core_addr(c, brc_sym_PadWork)); }
// 0 means running. 1 and 2 stop most of the step, and other non-zero values still run the judge,
// regain and kill watch.
uint32_t pause_word(Core& c) { return c.ld_u32(core_addr(c, brc_sym_Pause)); }
bool fighting(Core& c) { return c.ld_s32(core_addr(c, brc_sym_RefereeState)) == kRefereeFighting; }
// The side's KeyConfig in userinfo. Its mask 5 acts as the record button for the recorder and the
// hold count.
uint32_t keys(int32_t side) { return UserInfo::keys.at(uint32_t(side)).in(brc_sym_userinfo); }
// A decrement that saturates at 0, so counters such as stop_ignored and restart rest at 0.
uint8_t dec(uint8_t v) { return v == 0 ? 0 : uint8_t(v - 1); }

// The judge from the beginning of the practice's steps.
void judge_restart(Core& c) { prac_judge_get_next(c, 0); }

// A prac_count and prac_step of -1 mean no demonstration. The trainee's key record and actword are
// cleared so no demo input carries over.
void demo_stop(Core& c, rec_addr<TrainingInfo> tr) {
  c.st(tr, TrainingInfo::prac_count, -1);
  c.st(tr, TrainingInfo::prac_step, -1);
  tranning_bkup_clr(c);
  c.st(fighter(c, trainee(c, tr)), CharacterWork::actword, 0);
}
// The record button with a practice chosen: the demonstration starts or stops.
void demo_toggle(Core& c, rec_addr<TrainingInfo> tr) {
  // Set first, so the same press cannot toggle the demonstration back in the next two fields.
  c.st(tr, TrainingInfo::stop_ignored, kWait);
  // A prac_count of 0 or more means a demonstration is running.
  if (c.ld(tr, TrainingInfo::prac_count) >= 0) {
    demo_stop(c, tr);
  } else {
    c.st(tr, TrainingInfo::prac_count, 0);
    c.st(tr, TrainingInfo::prac_step, 0);
  }
}

// Writes the all-ones end marker at index `at` into all four streams. Playback stops when it reads
// the marker in rec_held, and RECORD_OFF starts playback only when rec_prev[0] is not the marker.
void end_streams(Core& c, rec_addr<TrainingInfo> tr, int32_t at) {
  const uint32_t k = uint32_t(at);
  c.st(tr, TrainingInfo::rec_prev.at(k), 0xFFFFFFFFu);
  c.st(tr, TrainingInfo::rec_held.at(k), 0xFFFFFFFFu);
  c.st(tr, TrainingInfo::rec_pressed.at(k), 0xFFFFFFFFu);
  c.st(tr, TrainingInfo::rec_released.at(k), 0xFFFFFFFFu);
}

// A time as minutes of seconds: the seconds (no leading zero) at x, ":" at 322, two digits of the
// fields from 334, all at y 136.
void draw_time(Core& c, int32_t v, int32_t x) {
  // A 16-byte guest buffer for the digit strings, reused for both numbers.
  guest_frame digits(c, 16, true);
  // For example, v = 125 draws "2" at x, ":" at 322, then 125 % 60 = 5 as two digits, "05", at
  // 334.
  set_char2num(c, v / 60, digits.addr(), 0);
  FontDrawDC(c, digits.addr(), 1, 2, f(x), f(136), kDepth4);
  FontDrawDC(c, text(kColon), 1, 2, f(322), f(136), kDepth4);
  set_char2num(c, v % 60, digits.addr(), 2);
  FontDrawDC(c, digits.addr(), 1, 2, f(334), f(136), kDepth4);
}

// One field of the record button's state machine for the trainee's side.
void recorder(Core& c, rec_addr<TrainingInfo> tr, int32_t side) {
  const bool practice = c.ld(tr, TrainingInfo::prac_item) != 0;
  const uint32_t button = c.ld(keys(side), KeyConfig::masks.at(5));
  // When the enemy is not under free control, the button is read straight from the pad and can
  // only toggle a chosen practice's demonstration; TranningStat_chk has already forced
  // record_state to OFF.
  if (c.ld(tr, TrainingInfo::enemy_control) != CONTROL_FREE) {
    const bool pressed = (c.ld(pad_of(c, side), PadWork::pressed) & button) != 0;
    if (pressed && c.ld(tr, TrainingInfo::stop_ignored) == 0 && practice) demo_toggle(c, tr);
    return;
  }
  // Under free control, the press comes from the edge that tranning_plykey_save derived, and it is
  // ignored while stop_ignored is counting down.
  const bool pressed = (c.ld(tr, TrainingInfo::trainee_pressed) & button) != 0 && c.ld(tr, TrainingInfo::stop_ignored) == 0;
  const int32_t index = c.ld(tr, TrainingInfo::record_frame);
  switch (c.ld(tr, TrainingInfo::record_state)) {
    // In RECORD_OFF, a field without a press keeps the frame at 0. A press starts or stops the
    // demonstration when a practice is chosen; otherwise it starts playback only if a recording
    // exists.
    case RECORD_OFF:
      if (!pressed) {
        c.st(tr, TrainingInfo::record_frame, int16_t(0));
      } else if (practice) {
        demo_toggle(c, tr);
      } else if (c.ld(tr, TrainingInfo::rec_prev.at(0)) != 0xFFFFFFFFu) {
        c.st(tr, TrainingInfo::record_frame, int16_t(0));
        c.st(tr, TrainingInfo::record_state, RECORD_PLAYBACK);
        c.st(tr, TrainingInfo::stop_ignored, kWait);
      }
      break;
    // TranningStat_chk sets hold_count to 0 in every STANDBY field before calling here, so a press
    // here always clears the key record and starts recording.
    case RECORD_STANDBY:
      disp_memcnt(c);
      if (!pressed) break;
      tranning_bkup_clr(c);
      c.st(tr, TrainingInfo::record_frame, int16_t(0));
      if (c.ld(tr, TrainingInfo::hold_count) == 0) {
        c.st(tr, TrainingInfo::stop_ignored, kWait);
        c.st(tr, TrainingInfo::record_state, RECORD_RECORDING);
      }
      break;
    // A press ends the recording at the current index. Otherwise the index advances until it
    // passes kMaxIndex or the fight stops; for example, at index 899 the end marker goes at 899
    // and the state returns to OFF.
    case RECORD_RECORDING:
      if (pressed) {
        c.st(tr, TrainingInfo::record_state, RECORD_OFF);
        end_streams(c, tr, index);
        c.st(tr, TrainingInfo::stop_ignored, kWait);
        break;
      }
      disp_memcnt(c);
      if (index > kMaxIndex || !fighting(c)) {
        end_streams(c, tr, index);
        c.st(tr, TrainingInfo::record_state, RECORD_OFF);
      } else {
        c.st(tr, TrainingInfo::record_frame, int16_t(index + 1));
      }
      break;
    // Playback runs until a press or the end marker in rec_held at the current index. On stopping,
    // the frame stays where it was.
    case RECORD_PLAYBACK:
      if (pressed || c.ld(tr, TrainingInfo::rec_held.at(uint32_t(index))) == 0xFFFFFFFFu)
        c.st(tr, TrainingInfo::record_state, RECORD_OFF);
      else
        c.st(tr, TrainingInfo::record_frame, int16_t(index + 1));
      break;
    default: break;
  }
}

// Life regain of one side while nothing special runs: a regaining side never stays at 0, and outside
// a hit it climbs by 4 to the full vital.
void regain(Core& c, rec_addr<TrainingInfo> tr, int32_t side) {
  // Bit 0 regains the trainee and bit 1 the dummy, so bits = 2 regain only the dummy.
  const uint8_t bits = c.ld(tr, TrainingInfo::life_regain);
  const bool mine = side == trainee(c, tr);
  if (!((bits & 1) != 0 && mine) && !((bits & 2) != 0 && !mine)) return;
  const work_addr w = fighter(c, side);
  // Raised to 1 before the hit check, so a side with regain on cannot stay at 0 life even in the
  // middle of a hit.
  if (c.ld(w, CharacterWork::vital) == 0) c.st(w, CharacterWork::vital, int16_t(1));
  const int32_t full = c.ld_s32(core_addr(c, brc_sym_FullHealth));
  const int32_t vital = c.ld(w, CharacterWork::vital);
  if ((c.ld(w, CharacterWork::status) & STATUS_DAMAGED) != 0 || vital >= full) return;
  // Clamped to full. For example, with full 100 and vital 98, 98 + 4 becomes 100.
  c.st(w, CharacterWork::vital, int16_t(vital + kRegain < full ? vital + kRegain : full));
}

// Setting 1 fills the given side, 2 the other side, 3 both, and any other value neither.
void tension(Core& c, rec_addr<TrainingInfo> tr, int32_t side) {
  const uint8_t setting = c.ld(tr, TrainingInfo::tension_setting);
  if (setting == 3 || setting == 1) c.st(data_of(c, side), PlayerData::tension, int16_t(kTensionFull));
  if (setting == 3 || setting == 2) c.st(data_of(c, side ^ 1), PlayerData::tension, int16_t(kTensionFull));
}

// Keeps the dummy's PlayerData cpu byte and GameInfo's over flag for that side equal.
void set_dummy_cpu(Core& c, int32_t dummy, uint8_t on) {
  c.st(data_of(c, dummy), PlayerData::cpu, on);
  c.st(brc_sym_g_info, GameInfo::over.at(uint32_t(dummy)), on);
}

}  // namespace

// Allocates TrainingInfo only while the tr_info word is 0, so later entries reuse the same record.
// A failed allocation traps.
void Tranning_init(Core& c) {
  const uint32_t word = core_addr(c, brc_sym_tr_info);
  if (c.ld_u32(word) == 0) {
    const uint32_t made = mmalloc(c, TrainingInfo::bytes, text(kInfoName));
    if (made == 0) core_raise_what(WASM_RT_TRAP_OOB, "Tranning_init: the game heap has no room for TrainingInfo");
    c.st_u32(word, made);
  }
  const rec_addr<TrainingInfo> tr = info(c);
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  // Both sides get byte_28 set to 0xFF, a character id of 0, and the game-over reset of their game
  // information.
  for (int32_t s = 0; s < 2; ++s) {
    c.st(brc_sym_g_info, GameInfo::byte_28.at(uint32_t(s)), uint8_t(0xFF));
    c.st(ids, PlayerCharacterId::side.at(uint32_t(s)), int16_t(0));
    InitGameinfo_ByGameOver(c, s);
  }
  c.fill(TrainingInfo::page.in(tr), 0, 28);  // offsets 4..31: the bytes, the statistics
  c.st(tr, TrainingInfo::record_frame, int16_t(0));
  c.st(tr, TrainingInfo::hold_count, int16_t(0));
  c.st(tr, TrainingInfo::record_state, RECORD_OFF);
  c.st(tr, TrainingInfo::byte_06, SPECIAL_NONE);
  // The markers at index 0 and at the last index leave no recording to play back, and the streams
  // end at the buffer's limit.
  end_streams(c, tr, 0);
  end_streams(c, tr, kFrames - 1);
  tranning_bkup_clr(c);
  c.st(tr, TrainingInfo::idle_count, 0);
  // Restores the settings that bkup_trainin_setting saved into userinfo the last time training was
  // left.
  c.st(tr, TrainingInfo::guard_setting, saved_guard(c));
  for (uint32_t k = 0; k < kSettingBytes; ++k) set_setting(c, tr, k, saved_setting(c, k));
  c.st_u32(core_addr(c, brc_sym_StageNumber), 0);
  mark_init_main(c);
}

// The statistics run first, then pending requests. When Training_StatExecute changes the job, the
// rest of the step is skipped.
void TranningStat_chk(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  Training_DamageChk(c);
  Training_DamageDIsp(c);
  // Turned into a reset request and carried out in this same call by Training_StatExecute.
  if (c.ld(tr, TrainingInfo::byte_06) == SPECIAL_DECIDED) c.st(tr, TrainingInfo::request, REQUEST_RESET);
  if (Training_StatExecute(c) != 0) return;
  const uint8_t control = c.ld(tr, TrainingInfo::enemy_control);
  // Recording and playback run only under free control, so any other control switches the recorder
  // off.
  if (control != CONTROL_FREE && c.ld(tr, TrainingInfo::record_state) != RECORD_OFF)
    c.st(tr, TrainingInfo::record_state, RECORD_OFF);
  const uint32_t paused = pause_word(c);
  // With pause 1 or 2, no marks are drawn. A chosen practice with the recorder off draws the
  // practice marks even under other pause values; otherwise the marks run only when unpaused.
  if (paused != 1 && paused != 2) {
    if (c.ld(tr, TrainingInfo::prac_item) == 0 || c.ld(tr, TrainingInfo::record_state) != RECORD_OFF) {
      if (paused == 0) mark_execute(c);
    } else {
      prac_mark_disp(c);
    }
  }
  // Outside the fight, the idle count is zeroed and nothing below runs.
  if (!fighting(c)) {
    c.st(tr, TrainingInfo::idle_count, 0);
    return;
  }
  const int32_t side = trainee(c, tr);
  const int32_t dummy = side ^ 1;
  const int16_t id = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)));
  const uint32_t row = kPracticeOf.at(uint32_t(id)).in(core_addr(c, brc_sym_prac_table));
  // The directory's first word is copied into prac_value every fighting field.
  c.st(tr, TrainingInfo::prac_value, c.ld(row, PracticeRow::items));  // the directory's first word, as it is
  // Free control gives the dummy the trainee's key masks, and VSPLAYER gives it its own side's
  // masks; under VSCPU the masks are left as they are.
  if (control != CONTROL_VSCPU) {
    const int32_t from = control == CONTROL_FREE ? side : dummy;
    for (uint32_t e = 0; e < 10; ++e) c.st(data_of(c, dummy), PlayerData::keymask.at(e), c.ld(keys(from), KeyConfig::masks.at(e)));
  }
  // Pause 1 or 2 only counts stop_ignored down. Otherwise the judge, regain and kill watch run,
  // and any non-zero pause still skips the recorder below; for example, pause 3 runs the judge but
  // not the captions.
  bool stopped = paused == 1 || paused == 2;
  if (stopped) {
    c.st(tr, TrainingInfo::stop_ignored, dec(c.ld(tr, TrainingInfo::stop_ignored)));
  } else {
    // The judge advances only while a practice is chosen and no demonstration runs; otherwise it
    // restarts from step 0 each field.
    if (c.ld(tr, TrainingInfo::prac_item) != 0 && c.ld(tr, TrainingInfo::prac_count) < 0) prac_judge_main(c);
    else judge_restart(c);
    for (int32_t s = 0; s < 2; ++s) {
      if (c.ld(tr, TrainingInfo::byte_06) == SPECIAL_NONE) regain(c, tr, s);
      chk_itigeki(c, s);
    }
    c.st(tr, TrainingInfo::stop_ignored, dec(c.ld(tr, TrainingInfo::stop_ignored)));
    stopped = paused != 0;
  }
  if (!stopped) {
    const bool demo = c.ld(tr, TrainingInfo::prac_count) >= 0;
    // A running demonstration shows PRACTICE; otherwise the caption comes from record_state, where
    // OFF's entry points at the empty text.
    const uint32_t caption = demo ? 0 : TrainingCaptionTable::by_state.at(c.ld(tr, TrainingInfo::record_state)).in(brc_sym_TrainingCaptions);
    if (demo) {
      FontDrawDC(c, text(kPractice), 1, 1, kCaptionX, kCaptionY, kDepth4);
    } else {
      const uint32_t t = c.ld(caption, TrainingCaption::text);
      const ee_f32 x = c.ld(caption, TrainingCaption::x);
      const ee_f32 y = c.ld(caption, TrainingCaption::y);
      FontDrawDC(c, t, 1, 1, x, y, kDepth4);
    }
    const uint32_t button = c.ld(keys(side), KeyConfig::masks.at(5));
    const int16_t held_count = c.ld(tr, TrainingInfo::hold_count);
    // The count rises only while the held word equals the record button exactly, with no other
    // button. It climbs 0 to 60 and then stays, switching to STANDBY each further field unless a
    // practice is chosen.
    if (c.ld(pad_of(c, side), PadWork::held) == button && c.ld(tr, TrainingInfo::record_state) != RECORD_STANDBY) {
      if (held_count == kHoldFields) {
        if (c.ld(tr, TrainingInfo::prac_item) == 0) {
          c.st(tr, TrainingInfo::record_state, RECORD_STANDBY);
          c.st(tr, TrainingInfo::record_frame, int16_t(0));
        }
      } else {
        c.st(tr, TrainingInfo::hold_count, int16_t(held_count + 1));
      }
    } else {
      c.st(tr, TrainingInfo::hold_count, int16_t(0));
    }
    // training_disp_attackcnt checks these conditions again itself; any other case zeroes
    // idle_count here.
    if (control == CONTROL_FREE && c.ld(tr, TrainingInfo::stance) == kEnemyAttack &&
        c.ld(tr, TrainingInfo::record_state) == RECORD_OFF)
      training_disp_attackcnt(c);
    else
      c.st(tr, TrainingInfo::idle_count, 0);
    // Runs after the hold check, so a switch to STANDBY in this field is seen by the recorder at
    // once.
    recorder(c, tr, side);
    tension(c, tr, side);
  } else {
    // While stopped, the demonstration ends, recording or playback is switched off, and the dummy
    // loses CPU control; the block below sets it again under VSCPU.
    judge_restart(c);
    c.st(tr, TrainingInfo::prac_count, -1);
    c.st(tr, TrainingInfo::prac_step, -1);
    c.st(fighter(c, side), CharacterWork::actword, 0);
    const uint8_t state = c.ld(tr, TrainingInfo::record_state);
    if (state == RECORD_RECORDING || state == RECORD_PLAYBACK) c.st(tr, TrainingInfo::record_state, RECORD_OFF);
    set_dummy_cpu(c, dummy, 0);
  }
  // Under VSCPU, the flag is written only when it is 0. Any other control clears it every field.
  if (control == CONTROL_VSCPU) {
    if (c.ld(data_of(c, dummy), PlayerData::cpu) == 0) set_dummy_cpu(c, dummy, 1);
  } else {
    set_dummy_cpu(c, dummy, 0);
  }
  // Runs last, so a reset it requests is carried out by Training_StatExecute at the start of the
  // next call.
  Training_ResetChk(c);
}

// Returns 1 when the job was changed, and the caller must then stop; a reset returns 0 so the
// field goes on.
int32_t Training_StatExecute(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  switch (c.ld(tr, TrainingInfo::request)) {
    // Saves the settings back to userinfo, where Tranning_init will read them, and covers the
    // 640×480 screen with a black box at the back depth.
    case REQUEST_LEAVE:
      g_main_End(c);
      bkup_trainin_setting(c);
      c.st(core_addr(c, brc_sym_TrainingFightWord), kFightWord, int16_t(0));
      BackColor(c, 0);
      polydraw_GBox(c, 0, 0, 0, 0, f(0), f(0), f(640), f(480), kBackDepth);
      // A non-zero first rules_tail byte goes to the autosave job with the autosave flag set;
      // otherwise to job 3.
      if (c.ld(brc_sym_userinfo, UserInfo::rules_tail.at(0)) != 0) {
        c.st(brc_sym_sc, SystemControl::autosave, uint8_t(0xFF));
        JobChange(c, kJobAutoSave);
      } else {
        JobChange(c, kJobReset);
      }
      return 1;
    case REQUEST_RESET:
      // The request is cleared after the reset, so it runs only once.
      tranning_reset(c);
      c.st(tr, TrainingInfo::request, int8_t(0));
      return 0;
    case REQUEST_SELECT:
      g_main_End(c);
      c.st(core_addr(c, brc_sym_TrainingFightWord), kFightWord, int16_t(0));
      JobChange(c, kJobSelect);
      return 1;
    default: return 0;
  }
}

void Training_DamageChk(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  // The four statistics are zeroed each field while the display is off and the game is unpaused,
  // and also when the select screen is requested.
  if ((c.ld(tr, TrainingInfo::damage_display) == 0 && pause_word(c) == 0) || c.ld(tr, TrainingInfo::request) == REQUEST_SELECT) {
    c.st(tr, TrainingInfo::damage, 0);
    c.st(tr, TrainingInfo::total_damage, 0);
    c.st(tr, TrainingInfo::max_damage, 0);
    c.st(tr, TrainingInfo::max_combo, 0);
  }
  // The statistics measure the dummy, the side that takes the trainee's hits.
  const int32_t dummy = trainee(c, tr) ^ 1;
  const work_addr w = fighter(c, dummy);
  const int16_t last = c.ld(brc_sym_sc, SystemControl::last_damage.at(uint32_t(dummy)));
  const int32_t vital = c.ld(w, CharacterWork::vital);
  // While the dummy is untouched or a special state runs, combo_start follows its life, so the
  // next combo's total counts from the life it had before the first hit.
  if (((c.ld(w, CharacterWork::status) & STATUS_DAMAGED) == 0 && last == 0) || c.ld(tr, TrainingInfo::byte_06) != 0) {
    c.st(tr, TrainingInfo::combo_start, vital);
    return;
  }
  if (last == 0) return;
  c.st(tr, TrainingInfo::damage, int32_t(last));
  // For example, combo_start 1000 and vital 820 give a total of 180.
  const int32_t total = c.ld(tr, TrainingInfo::combo_start) - vital;
  c.st(tr, TrainingInfo::total_damage, total);
  // The maxima only rise; they fall only through the clearing above.
  if (total > c.ld(tr, TrainingInfo::max_damage)) c.st(tr, TrainingInfo::max_damage, total);
  const int32_t combo = c.ld(data_of(c, dummy), PlayerData::combo);
  if (combo > c.ld(tr, TrainingInfo::max_combo)) c.st(tr, TrainingInfo::max_combo, combo);
}

void Training_DamageDIsp(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  if (c.ld(tr, TrainingInfo::damage_display) == 0 || pause_word(c) != 0) return;
  // Trainee 0 puts the panel on the right (362 and 538), and trainee 1 on the left (42 and 218).
  const bool right = trainee(c, tr) == 0;
  const int32_t label_x = right ? 362 : 42;
  const int32_t value_x = right ? 538 : 218;
  const text_id labels[4] = {kDamage, kTotal, kMaxDamage, kMaxCombo};
  const TrainingInfo::field<int32_t> values[4] = {TrainingInfo::damage, TrainingInfo::total_damage,
                                                  TrainingInfo::max_damage, TrainingInfo::max_combo};
  for (int32_t k = 0; k < 4; ++k) {
    // Four rows at y 112, 136, 160 and 184.
    const int32_t y = 112 + 24 * k;
    FontDraw(c, text(labels[k]), label_x, y, 255, kLabelDepth);
    // Formats the value with the "%3d" text and draws the string whose address comes back.
    const uint32_t number = clib::G_sprintf_arg1(c, text(kNumber), uint32_t(c.ld(tr, values[k])));
    FontDraw(c, number, value_x, y, 255, kValueDepth);
  }
}

// Acts only in itigekimode 2.
void chk_itigeki(Core& c, int32_t side) {
  const rec_addr<TrainingInfo> tr = info(c);
  const player_data_addr data = data_of(c, side);
  if (c.ld(data, PlayerData::itigekimode) != 2) return;
  const int16_t id = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)));
  const uint16_t act = c.ld(fighter(c, side), CharacterWork::actno);
  bool killing = false;
  // The -1 entries never match, because act is an unsigned 16-bit value.
  for (uint32_t k = 0; k < kKillActs; ++k)
    killing = killing || c.ld(brc_sym_TrainingKillActs, TrainingKillActTable::act.at(uint32_t(id) * kKillActs + k)) == int32_t(act);
  // Once the act leaves the id's list, the mode and the special state both go back to 0.
  if (!killing) {
    c.st(data, PlayerData::itigekimode, uint8_t(0));
    c.st(tr, TrainingInfo::byte_06, SPECIAL_NONE);
    return;
  }
  // A time stop gives KILL_STOPPED. Without one, KILL_STOPPED is kept rather than lowered to KILL,
  // so the stopped state lasts until the act leaves the list.
  if (GetBattleTimeStopFlag(c, side) != 0) c.st(tr, TrainingInfo::byte_06, SPECIAL_KILL_STOPPED);
  else if (c.ld(tr, TrainingInfo::byte_06) != SPECIAL_KILL_STOPPED) c.st(tr, TrainingInfo::byte_06, SPECIAL_KILL);
}

void training_disp_attackcnt(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  if (c.ld(tr, TrainingInfo::record_state) != RECORD_OFF || c.ld(tr, TrainingInfo::stance) != kEnemyAttack) {
    c.st(tr, TrainingInfo::idle_count, 0);
    return;
  }
  // For example, idle_count 0 gives 300, drawn as "5" at 296, then ":" and "00".
  const int32_t v = kAttackFields - c.ld(tr, TrainingInfo::idle_count);
  // Values of 600 or more give two leading digits, so they start 20 pixels further left.
  draw_time(c, v, v >= 600 ? 276 : 296);
}

void disp_memcnt(Core& c) {
  const int32_t index = c.ld(info(c), TrainingInfo::record_frame);
  // Shows the frames left; while the index is 300 or less, the larger count starts further left at
  // 276.
  draw_time(c, kFrames - index, index <= 300 ? 276 : 296);
}

void Training_ResetChk(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  // No reset while paused, while a time-stopped instant kill runs, or outside the fight.
  if (pause_word(c) != 0 || c.ld(tr, TrainingInfo::byte_06) == SPECIAL_KILL_STOPPED || !fighting(c)) return;
  bool chord = false;
  for (int32_t s = 0; s < 2 && !chord; ++s) {
    const player_data_addr data = data_of(c, s);
    const uint32_t a = c.ld(data, PlayerData::keymask.at(4));
    const uint32_t b = c.ld(data, PlayerData::keymask.at(5));
    const uint32_t pressed = c.ld(pad_of(c, s), PadWork::pressed);
    const uint32_t held = c.ld(pad_of(c, s), PadWork::held);
    // The chord is either side pressing its mask-4 button while holding mask 5, or the reverse.
    chord = ((pressed & a) != 0 && (held & b) != 0) || ((pressed & b) != 0 && (held & a) != 0);
  }
  if (!chord) {
    // A field without the chord counts restart down toward 0.
    c.st(tr, TrainingInfo::restart, int8_t(dec(uint8_t(c.ld(tr, TrainingInfo::restart)))));
    return;
  }
  // A chord while restart is non-zero neither resets nor counts down.
  if (c.ld(tr, TrainingInfo::restart) != 0) return;
  c.st(tr, TrainingInfo::request, REQUEST_RESET);
  // Both pads' pressed words are cleared so the chord's press is not acted on again in this field.
  c.st(pad_of(c, 0), PadWork::pressed, 0u);
  c.st(pad_of(c, 1), PadWork::pressed, 0u);
  c.st(tr, TrainingInfo::restart, int8_t(kWait));
  InitScore(c);
  if (c.ld_s32(core_addr(c, brc_sym_StageNumber)) == kStageZev) ZevBack(c, 1);
}

// Puts the fight back to its start without leaving the job; Training_StatExecute calls it for
// REQUEST_RESET.
void tranning_reset(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  EliminateRoundEnd(c);
  ResultInitial(c);
  FadeInit(c);
  font_entry(c, -1, 0);
  PlayerParaInit(c);
  const uint32_t starts = PlayParam::rows.at(kStartRow).in(core_addr(c, brc_sym_PlayParam));
  // Both fighters return to act and animation 0 with their links cleared and their jump states
  // off.
  for (work_addr w : pool_works(player_works(c), 2)) {
    c.st(w, CharacterWork::actword, -1);
    c.st(w, CharacterWork::linkx, int16_t(0));  // the word at linkx cleared whole
    c.st(w, CharacterWork::linky, int16_t(0));
    c.st(w, CharacterWork::actno, uint16_t(0));
    c.st(w, CharacterWork::nextact, -1);
    SetActNo(c, w, 0);
    SetAnimeNo(c, w, 0);
    const player_data_addr data = c.ld(w, CharacterWork::player);
    if (c.ld(w, CharacterWork::idno) == kZt) {
      c.st(data, PlayerData::chr_byte2, uint8_t(1));
      c.st(data, PlayerData::chr_word2, kZtGauge);
    }
    const uint8_t side = c.ld(w, CharacterWork::side);
    // The start gravity comes from row 27 of PlayParam, in the slot of the fighter's side.
    c.st(w, CharacterWork::gravity, int32_t(c.ld(starts, PlayParamRow::slot.at(side))));
    c.st(data, PlayerData::jumpflags, uint8_t(0));
    c.st(data, PlayerData::glide, uint8_t(0));
    c.st(data, PlayerData::airkeep, uint8_t(0));
  }
  ResetScreen(c);
  // Every live effect is removed; live objects are removed too, except ids 128 to 131.
  for (work_addr w : pool_works(effect_works(c), EFFECT_WORKS))
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0) ObjectKill(c, w);
  for (work_addr w : pool_works(object_works(c), OBJECT_WORKS)) {
    const uint16_t id = c.ld(w, CharacterWork::idno);
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && (id < 128 || id > 131)) ObjectKill(c, w);
  }
  c.st(tr, TrainingInfo::record_state, RECORD_OFF);
  c.st(tr, TrainingInfo::byte_06, SPECIAL_NONE);
  c.st(tr, TrainingInfo::judge_last, -1);
  c.st(tr, TrainingInfo::prac_count, -1);
  c.st(tr, TrainingInfo::prac_step, -1);
  c.st(brc_sym_g_info, GameInfo::flag_word, 0u);
  // Set back to fighting so that the next step's checks run at once.
  c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(kRefereeFighting));
  for (int32_t s = 0; s < 2; ++s) {
    const player_data_addr data = data_of(c, s);
    // Removes both reset buttons and Start from each pad's pressed word, so the chord cannot be
    // taken again right after the reset.
    const uint32_t chord = c.ld(data, PlayerData::keymask.at(4)) | c.ld(data, PlayerData::keymask.at(5)) | kStart;
    c.st(pad_of(c, s), PadWork::pressed, c.ld(pad_of(c, s), PadWork::pressed) & ~chord);
  }
  c.st_u32(core_addr(c, brc_sym_ResultFlag), 0);
}

// With these zeroed, the recorder and playback see no held or pressed buttons until
// tranning_plykey_save runs again.
void tranning_bkup_clr(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  c.st(tr, TrainingInfo::trainee_prev, 0u);
  c.st(tr, TrainingInfo::trainee_held, 0u);
  c.st(tr, TrainingInfo::trainee_pressed, 0u);
  c.st(tr, TrainingInfo::trainee_released, 0u);
}

// The inverse of Tranning_init's restore: the guard word and the eight setting bytes go to
// userinfo.
void bkup_trainin_setting(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  save_guard(c, c.ld(tr, TrainingInfo::guard_setting));
  for (uint32_t k = 0; k < kSettingBytes; ++k) save_setting(c, k, setting(c, tr, k));
}

// Edges come from the held word kept in TrainingInfo. For example, previous 0x0820 and held 0x0830
// give pressed 0x0010 and released 0.
void tranning_plykey_save(Core& c, int32_t side) {
  const rec_addr<TrainingInfo> tr = info(c);
  const uint32_t pad = pad_of(c, side);
  const uint32_t previous = c.ld(tr, TrainingInfo::trainee_held);
  const uint32_t held = c.ld(pad, PadWork::held);
  // Both TrainingInfo and the pad receive the same four words, so the pad's edges follow the
  // trainee record rather than the pad's own previous state.
  const uint32_t pressed = held & ~previous;
  const uint32_t released = previous & ~held;
  c.st(tr, TrainingInfo::trainee_prev, previous);
  c.st(tr, TrainingInfo::trainee_held, held);
  c.st(tr, TrainingInfo::trainee_pressed, pressed);
  c.st(tr, TrainingInfo::trainee_released, released);
  c.st(pad, PadWork::held, held);
  c.st(pad, PadWork::pressed, pressed);
  c.st(pad, PadWork::released, released);
  c.st(pad, PadWork::prev_held, previous);
}

// For each of the first five buttons, a word bit set in the other side's mask adds this side's
// mask. For example, other mask[0] 0x20, mine 0x40, and word 0x1020 give 0x1040.
uint32_t change_iodat_plytodeku(Core& c, int32_t side, uint32_t word) {
  const player_data_addr mine = data_of(c, side);
  const player_data_addr other = data_of(c, side ^ 1);
  uint32_t out = word & kDirections;
  for (uint32_t k = 0; k < 5; ++k)
    if ((word & c.ld(other, PlayerData::keymask.at(k))) != 0) out += c.ld(mine, PlayerData::keymask.at(k));
  return out;
}

namespace {
// A demonstration key word as the pad word of a side facing as its work does.
uint32_t key_to_pad(Core& c, int32_t side, uint32_t key) {
  const player_data_addr data = data_of(c, side);
  uint32_t out = 0;
  // Key bits 0 to 4 choose the side's first five button masks.
  for (uint32_t k = 0; k < 5; ++k)
    if ((key & (1u << k)) != 0) out |= c.ld(data, PlayerData::keymask.at(k));
  if ((key & PRACTICE_UP) != 0) out |= kUp;
  if ((key & PRACTICE_DOWN) != 0) out |= kDown;
  // Direction 0 maps forward to Right and back to Left; any other direction mirrors them.
  const bool left = c.ld(fighter(c, side), CharacterWork::direction) == 0;
  if ((key & PRACTICE_FORWARD) != 0) out |= left ? kRight : kLeft;
  if ((key & PRACTICE_BACK) != 0) out |= left ? kLeft : kRight;
  return out;
}
}  // namespace

// Converts a demonstration key word for the trainee's side.
uint32_t training_execute_prac_sub(Core& c, uint32_t key) { return key_to_pad(c, trainee(c, info(c)), key); }

uint32_t training_execute_prac_sub_gallery(Core& c, uint32_t key) {
  // The side comes from the first word of the record that gl_info points to, and it traps unless
  // it is 0 or 1.
  const int32_t side = c.ld_s32(c.ld_u32(core_addr(c, brc_sym_gl_info)));
  if (side != 0 && side != 1) core_raise_printf(WASM_RT_TRAP_OOB, "training_execute_prac_sub_gallery: side %d", side);
  return key_to_pad(c, side, key);
}

namespace {
// The instant kills' acts by character id (row 0 and DZ's empty).
constexpr int32_t kKills[19][kKillActs] = {
    {-1, -1, -1, -1, -1, -1},         {124, 125, 126, 127, -1, -1}, {96, -1, -1, -1, -1, -1},
    {162, 163, 164, -1, -1, -1},      {112, 113, 114, -1, -1, -1},  {127, 128, 129, -1, -1, -1},
    {150, 151, -1, -1, -1, -1},       {151, 152, 153, 154, 155, 156}, {93, 94, 95, 96, -1, -1},
    {101, 102, 103, -1, -1, -1},      {100, 101, 102, 104, -1, -1}, {150, 151, 94, -1, -1, -1},
    {101, 102, 120, 121, 115, 137},   {99, 100, 101, 110, -1, -1},  {124, 126, 127, -1, -1, -1},
    {106, 107, 108, -1, -1, -1},      {-1, -1, -1, -1, -1, -1},     {87, 88, 89, 90, -1, -1},
    {93, 94, 95, -1, -1, -1}};
// Writes a word little-endian into a byte image at offset `at`.
template <std::size_t N>
constexpr void put_word(std::array<uint8_t, N>& out, uint32_t at, uint32_t w) {
  for (uint32_t b = 0; b < 4; ++b) out[at + b] = uint8_t(w >> (8 * b));
}
// Each act becomes four bytes at 4 * (id * 6 + k), so -1 is stored as 0xFFFFFFFF.
constexpr auto kKillBytes = [] {
  std::array<uint8_t, TrainingKillActTable::bytes> out{};
  for (uint32_t id = 0; id < 19; ++id)
    for (uint32_t k = 0; k < kKillActs; ++k) put_word(out, 4 * (id * kKillActs + k), uint32_t(kKills[id][k]));
  return out;
}();
// The captions by record state: none, STANDBY at 257, RECORDING at 236, PLAYBACK at 250, all at y 96.
constexpr auto kCaptionBytes = [] {
  std::array<uint8_t, TrainingCaptionTable::bytes> out{};
  const text_id texts[4] = {kEmpty, kStandby, kRecording, kPlayback};
  const uint32_t xs[4] = {0, 0x43808000u, 0x436C0000u, 0x437A0000u};  // 0, 257, 236, 250
  for (uint32_t k = 0; k < 4; ++k) {
    // Each caption stores its pool string's address, so the OFF row points at the empty text.
    put_word(out, TrainingCaption::bytes * k, brc_sym_TrainingTexts + kPool.off[texts[k]]);
    put_word(out, TrainingCaption::bytes * k + 4, xs[k]);
    // Row 0 keeps y at 0, while the other rows all share one y.
    put_word(out, TrainingCaption::bytes * k + 8, k == 0 ? 0 : 0x42C00000u);
  }
  return out;
}();
// The operations reached through the game's function table.
const core_fn_def kFunctions[] = {
    CORE_FN(Tranning_init, 0),         CORE_FN(TranningStat_chk, 0),       CORE_FN(Training_StatExecute, 0),
    CORE_FN(Training_DamageChk, 0),    CORE_FN(Training_DamageDIsp, 0),    CORE_FN(chk_itigeki, 0),
    CORE_FN(training_disp_attackcnt, 0), CORE_FN(disp_memcnt, 0),          CORE_FN(Training_ResetChk, 0),
    CORE_FN(tranning_reset, 0),        CORE_FN(tranning_bkup_clr, 0),      CORE_FN(bkup_trainin_setting, 0),
    CORE_FN(tranning_plykey_save, 0),  CORE_FN(change_iodat_plytodeku, 0), CORE_FN(training_execute_prac_sub, 0),
    CORE_FN(training_execute_prac_sub_gallery, 0)};
// The texts, the kill-act table and the caption table, each placed at its symbol in module data.
const core_data kData[] = {kPool.data(brc_sym_TrainingTexts),
                           {brc_sym_TrainingKillActs, kKillBytes.data(), uint32_t(kKillBytes.size())},
                           {brc_sym_TrainingCaptions, kCaptionBytes.data(), uint32_t(kCaptionBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_training = kFunctions;
const std::span<const core_data> brc_data_training = kData;

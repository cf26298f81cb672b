// Each side's input of the field; see input_feed.h.
#include "game/battle/input_feed.h"

#include <array>

#include "game/battle/cpu.h"
#include "game/battle/guard.h"
#include "game/battle/interrupts.h"
#include "game/battle/key_data.h"
#include "game/battle/player.h"
#include "game/battle/player_main.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/battle/round.h"
#include "game/draw/packet.h"
#include "game/menus/gallery.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/boss.h"
#include "game/battle/rows/input_feed.h"
#include "game/battle/rows/keys.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/menus/practice_marks.h"
#include "game/records/rows/info.h"
#include "game/story/rows/story.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"

namespace {

// The practice tables (practice_marks.h) by character, item and step.
constexpr field_table<PracticeRow> kPracticeOf{0};
// The item and step tables are indexed from 0; training_execute_prac walks them as practice row,
// then item list, then step list.
constexpr field_table<PracticeItem> kItemAt{0};
constexpr field_table<PracticeStep> kStepAt{0};

// A story battle's pad script entry.
struct StoryScript : brc_record<StoryScript> {
  static constexpr field<int32_t> kind{0};      // 2 or 3 press the flags; others only face
  static constexpr field<uint32_t> flags{4};    // SCRIPT_* buttons, the rest pad bits as they are
  static constexpr field<int32_t> duration{8};  // fields the entry lasts
  static constexpr uint32_t bytes = 12;
};
// The three fields sit at byte offsets 0, 4 and 8, which makes up the 12 bytes of one entry.
BRC_RECORD(StoryScript, kind, flags, duration);
// Script entries are addressed by StoryProgress::list_index; script_word moves that index on by 2
// when an entry ends, not by 1.
constexpr field_table<StoryScript> kScriptAt{0};
constexpr field_table<uint32_t> kChaptersOf{0};
constexpr field_table<uint32_t> kChapterAt{0};
constexpr field_table<StoryScene> kSceneAt{0};

// The random recovery picks one of these three words: neutral, forward or back. The bytes are
// placed into core memory at brc_sym_RecoveryDirections through kData below, and dummy_word reads
// them from there, not from this array.
constexpr std::array<uint32_t, 3> kRecoveryDirections = {0, KEY_FORWARD, KEY_BACK};
constexpr auto kRecoveryDirectionBytes = le_bytes(kRecoveryDirections);
constexpr field_array<uint32_t, kRecoveryDirections.size()> kRecoveryAt{0};

// Indices into PlayerData::keymask, so mask(c, work, kButtonHS) gives the character's pad bit for
// High Slash.
constexpr uint32_t kButtonP = 0, kButtonK = 1, kButtonS = 2, kButtonHS = 3, kButtonFifth = 4, kButtonSixth = 5;
constexpr uint32_t kRecordButtons = 5;         // buttons the recorder translates, Punch to the fifth
constexpr uint32_t kStopButton = 5;            // the key-configuration word of the recorder's stop
constexpr uint32_t KEY_HORIZONTAL = KEY_FORWARD | KEY_BACK;
constexpr uint32_t kStreamEnd = 0xFFFFFFFF;    // a recording's end in the held stream
constexpr int32_t kIdlePress = 301;            // stance 3 presses High Slash on this idle field
constexpr uint8_t kGuardStand = 1, kGuardCrouch = 2;  // GetOtherAttackFlag & 3
constexpr int32_t kScriptPress = 2, kScriptHold = 3;  // script kinds that press their flags
constexpr uint32_t SCRIPT_SLASH = 0x10, SCRIPT_HIGH_SLASH = 0x20, SCRIPT_KICK = 0x40, SCRIPT_PUNCH = 0x80;
constexpr uint32_t SCRIPT_BUTTONS = 0xF0;
// A practice step's directions as the demonstration names them: 0x100 is the pad's Right while the
// facing byte is 0 (facing left), so back; practice_marks.h names the same bits from the pad's side.
constexpr uint32_t PRAC_BACK = 0x100, PRAC_FORWARD = 0x200, PRAC_UP = 0x400, PRAC_DOWN = 0x800, PRAC_FIFTH = 0x10;
// Entry b is tested against the step input and mapped through mask(c, t, b), so the order must
// match kButtonP to kButtonHS.
constexpr std::array<uint32_t, 4> kPracButtons = {0x1, 0x2, 0x4, 0x8};  // Punch, Kick, Slash, High Slash
// sv_timehosei rounds each fight time down to a multiple of this, for example 125 fields to 120.
constexpr int32_t kSurvivalSecond = 60;
// combo_correction gives 0 for 0 to 4 hits and combo - 5 above that, capped at
// kComboCorrectionMax.
constexpr int32_t kComboFree = 5;             // hits before the combo correction starts
constexpr int32_t kComboCorrectionMax = 30;
constexpr int16_t kSurvivalLevelKept = 99;  // above it the running time is left as it is

// The game mode word is tested as GAME_MODE_* bits; several modes can be checked against the same
// word.
uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
// Loads the training info pointer; its fields are reached through TrainingInfo offsets from the
// returned address.
uint32_t training(Core& c) { return c.ld_u32(core_addr(c, brc_sym_tr_info)); }
work_addr side_work(Core& c, uint32_t side) { return pool_work(player_works(c), side); }
uint32_t pad_of(Core& c, uint32_t side) { return PadPorts::port.at(side).in(core_addr(c, brc_sym_PadWork)); }
rec_addr<KeyState> keys_of(Core& c, uint32_t side) { return KeyStates::side.at(side).in(core_addr(c, brc_sym_KeyState)); }
// The pad bit the side's character assigns to the given button index, read from its player data.
uint32_t mask(Core& c, uint32_t work, uint32_t button) {
  return c.ld(c.ld(work, CharacterWork::player), PlayerData::keymask.at(button));
}
int32_t referee(Core& c) { return c.ld_s32(core_addr(c, brc_sym_RefereeState)); }
// Back and forward as pad bits: the facing 1 (towards +x) has its back to the left.
uint32_t pad_back(Core& c, uint32_t work) { return c.ld(work, CharacterWork::direction) == 1 ? KEY_BACK : KEY_FORWARD; }
// The mirror of pad_back: facing 1 gives KEY_FORWARD and any other facing gives KEY_BACK.
uint32_t pad_forward(Core& c, uint32_t work) {
  return c.ld(work, CharacterWork::direction) == 1 ? KEY_FORWARD : KEY_BACK;
}
// Called once per field in which CPUExecute returns 0 and the field's input goes through the
// normal path; it raises the side's counter by one.
void count_input(Core& c, uint32_t side) {
  c.st(brc_sym_g_info, GameInfo::word_6c.at(side), c.ld(brc_sym_g_info, GameInfo::word_6c.at(side)) + 1);
}

// The side's pad words from a new held word: the old held becomes the previous one.
void feed(Core& c, uint32_t side, uint32_t held) {
  const uint32_t w = pad_of(c, side);
  const uint32_t prev = c.ld(w, PadWork::held);
  c.st(w, PadWork::prev_held, prev);
  c.st(w, PadWork::held, held);
  c.st(w, PadWork::released, prev & ~held);
  c.st(w, PadWork::pressed, held & ~prev);
}

// Zeroes both the raw pad words and the key states, then runs command processing so the command
// reader also sees an empty field.
void clear_input(Core& c, uint32_t side, uint32_t work) {
  const uint32_t w = pad_of(c, side);
  c.st(w, PadWork::held, 0u);
  c.st(w, PadWork::pressed, 0u);
  c.st(w, PadWork::released, 0u);
  c.st(w, PadWork::prev_held, 0u);
  const uint32_t k = keys_of(c, side);
  c.st(k, KeyState::held, 0u);
  c.st(k, KeyState::pressed, 0u);
  c.st(k, KeyState::released, 0u);
  c.st(k, KeyState::prev_held, 0u);
  PlayerCommandKeyExecute(c, work);
}

// The dummy may recover now (a recovery break or the last field of its wait).
bool recoverable(Core& c, uint32_t work) {
  if ((c.ld(work, CharacterWork::cancelflags) & CHECK_RECOVERY) != 0) return true;
  return c.ld(c.ld(work, CharacterWork::player), PlayerData::downtime) == 1;
}

// The training recorder's frame, checked against its streams before anything is read or written.
uint32_t recorder_frame(Core& c, uint32_t tr, const char* who) {
  const int16_t frame = c.ld(tr, TrainingInfo::record_frame);
  if (frame < 0 || uint32_t(frame) >= TRAINING_FRAMES)
    core_raise_printf(WASM_RT_TRAP_OOB, "%s: the recorder frame %d lies outside its 900-frame streams", who, frame);
  return uint32_t(frame);
}

// Stance 3's act test: idle acts (standing, turning, the characters' own standing acts).
bool idle_act(uint16_t act, uint16_t idno) {
  return act == 0 || act == 17 || act == 18 || act == 61 || (idno == 11 && act == 145) || (idno == 13 && act == 82);
}

// The training dummy's held word from its settings.
uint32_t dummy_word(Core& c, uint32_t side, uint32_t work, uint32_t tr) {
  const uint8_t stance = c.ld(tr, TrainingInfo::stance);
  const uint32_t status = c.ld(work, CharacterWork::status);
  const bool airborne = (status & STATUS_AIRBORNE) != 0;
  uint32_t s = 0;
  if (stance == TRAINING_STANCE_CROUCH || stance == TRAINING_STANCE_THROW) s = KEY_DOWN;
  // The jump stance holds up on the ground and down in the air, so that the next check can remove
  // up once the dummy is airborne.
  if (stance == TRAINING_STANCE_JUMP) s = airborne ? KEY_DOWN : KEY_UP;
  // Guarding only happens while the dummy's hit display time is nonzero; it holds back according
  // to facing.
  if (c.ld(tr, TrainingInfo::dummy_guard) != 0 && c.ld(c.ld(work, CharacterWork::player), PlayerData::hitdisptime) != 0) {
    const int32_t g = GetOtherAttackFlag(c, work) & 3;
    s |= pad_back(c, work);
    // A crouch-guard attack against the jumping dummy swaps up for down, so it blocks low instead
    // of jumping.
    if (stance == TRAINING_STANCE_JUMP && g == kGuardCrouch) s = (s & ~KEY_UP) | KEY_DOWN;
    if (stance == TRAINING_STANCE_STAND && g == kGuardCrouch) s |= KEY_DOWN;
    if (stance == TRAINING_STANCE_CROUCH && g == kGuardStand) s &= ~KEY_DOWN;
    // When airborne and damaged together, both horizontal bits are dropped, so the dummy holds no
    // guard direction.
    if ((status & (STATUS_AIRBORNE | STATUS_DAMAGED)) == (STATUS_AIRBORNE | STATUS_DAMAGED)) s &= ~KEY_HORIZONTAL;
  }
  if (airborne) s &= ~KEY_UP;
  // The throw stance counts idle fields only while the recorder state is 0. Any non-idle act
  // resets the count. On the 301st idle field the word is replaced by High Slash alone, with no
  // direction.
  if (stance == TRAINING_STANCE_THROW && c.ld(tr, TrainingInfo::record_state) == 0) {
    const int32_t idle = c.ld(tr, TrainingInfo::idle_count) + 1;
    c.st(tr, TrainingInfo::idle_count, idle);
    s &= KEY_HORIZONTAL;
    if (!idle_act(c.ld(work, CharacterWork::actno), c.ld(work, CharacterWork::idno))) {
      c.st(tr, TrainingInfo::idle_count, 0);
    } else if (idle == kIdlePress) {
      c.st(tr, TrainingInfo::idle_count, 0);
      s = mask(c, work, kButtonHS);
    }
  }
  // Recovery applies only to the side that is not the trainee's, and only while enemy_control is
  // 0.
  if (recoverable(c, work) && int32_t(side) != c.ld(tr, TrainingInfo::side) && c.ld(tr, TrainingInfo::enemy_control) == 0) {
    const uint8_t recovery = c.ld(tr, TrainingInfo::recovery);
    if (recovery == TRAINING_RECOVERY_BACK) s |= pad_back(c, work);
    if (recovery == TRAINING_RECOVERY_FORWARD) s |= pad_forward(c, work);
    if (recovery == TRAINING_RECOVERY_RANDOM) {
      // Random's result is taken modulo 3, so pick is 0, 1 or 2, indexing the neutral, forward or
      // back word.
      const uint32_t pick = uint32_t(Random(c)) % kRecoveryDirections.size();
      s |= c.ld(core_addr(c, brc_sym_RecoveryDirections), kRecoveryAt.at(pick));
    }
    // Every recovery setting except none adds Punch and Kick to the chosen direction.
    if (recovery != TRAINING_RECOVERY_NONE) s |= mask(c, work, kButtonP) | mask(c, work, kButtonK);
    const uint32_t gl = c.ld_u32(core_addr(c, brc_sym_gl_info));
    // In gallery mode, a dummy opponent on the other side also presses Punch and Kick here.
    if ((mode(c) & GAME_MODE_GALLERY) != 0 && c.ld(gl, GalleryInfo::dummy_opponent) != 0 &&
        int32_t(side) != c.ld(gl, GalleryInfo::side))
      s |= mask(c, work, kButtonP) | mask(c, work, kButtonK);
  }
  return s;
}

// A scripted story battle's pad word for the side, stepping its script.
uint32_t script_word(Core& c, uint32_t side, uint32_t work) {
  const int32_t story_side = c.ld(brc_sym_story, StoryProgress::side);
  const uint32_t k = int32_t(side) == story_side ? 0 : 1;
  const int16_t id = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(story_side)));
  const uint32_t chapters = c.ld(core_addr(c, brc_sym_ChapterTables), kChaptersOf.at(uint32_t(id)));
  const uint32_t chapter = c.ld(chapters, kChapterAt.at(uint32_t(c.ld(brc_sym_story, StoryProgress::chapter)) - 1));
  const uint32_t scene = kSceneAt.at(uint32_t(c.ld(brc_sym_story, StoryProgress::scene)) - 1).in(chapter);
  const int32_t index = c.ld(brc_sym_story, StoryProgress::list_index.at(k));
  const uint32_t entry = kScriptAt.at(uint32_t(index)).in(c.ld(scene, StoryScene::script));
  const int32_t kind = c.ld(entry, StoryScript::kind);
  const uint8_t facing = uint8_t(c.ld(brc_sym_story, StoryProgress::direction.at(k)));
  // For other kinds, the entry only sets facing and presses nothing; step and index stay as they
  // are.
  if (kind != kScriptPress && kind != kScriptHold) {
    c.st(work, CharacterWork::direction, facing);
    return 0;
  }
  uint32_t flags = c.ld(entry, StoryScript::flags);
  // On story side 1, forward and back in the flags are swapped before use.
  if (story_side == 1) flags = change_keyLR(c, flags);
  const int32_t step = c.ld(brc_sym_story, StoryProgress::script_step.at(k));
  // A press entry carries its flags only on its first field, so the button is pressed once; a hold
  // entry repeats them every field.
  if (kind == kScriptPress && step != 0) flags = 0;
  // With duration 3, the steps run 0, 1, 2; on step 2, step + 1 equals 3, so the step resets and
  // the index moves on to the next entry.
  if (step + 1 == c.ld(entry, StoryScript::duration)) {
    c.st(brc_sym_story, StoryProgress::script_step.at(k), 0);
    c.st(brc_sym_story, StoryProgress::list_index.at(k), index + 2);
  } else {
    c.st(brc_sym_story, StoryProgress::script_step.at(k), step + 1);
  }
  c.st(work, CharacterWork::direction, facing);
  // Bits outside SCRIPT_BUTTONS pass through as pad bits; the four script buttons are mapped to
  // this character's own button bits.
  uint32_t pad = flags & ~SCRIPT_BUTTONS;
  if ((flags & SCRIPT_SLASH) != 0) pad |= mask(c, work, kButtonS);
  if ((flags & SCRIPT_HIGH_SLASH) != 0) pad |= mask(c, work, kButtonHS);
  if ((flags & SCRIPT_KICK) != 0) pad |= mask(c, work, kButtonK);
  if ((flags & SCRIPT_PUNCH) != 0) pad |= mask(c, work, kButtonP);
  return pad;
}

}  // namespace

// The swap applies only when the story side is 1. If both bits are set, the forward test runs
// first, so the result holds only back.
uint32_t change_keyLR(Core& c, uint32_t pad) {
  if (c.ld(brc_sym_story, StoryProgress::side) != 1) return pad;
  if ((pad & KEY_FORWARD) != 0) return (pad & ~KEY_FORWARD) | KEY_BACK;
  if ((pad & KEY_BACK) != 0) return (pad & ~KEY_BACK) | KEY_FORWARD;
  return pad;
}

// For example, 3 hits give 0, 20 hits give 15, and 40 hits give 30, because 35 or more hits reach
// the cap.
int32_t combo_correction(Core& c, uint32_t work) {
  const uint8_t combo = c.ld(c.ld(work, CharacterWork::player), PlayerData::combo);
  if (combo < kComboFree) return 0;
  return combo < kComboFree + kComboCorrectionMax ? combo - kComboFree : kComboCorrectionMax;
}

// For example, v = 600 at 20 hits gives k = 15 and 600 - 150 = 450. The most it can remove, at k =
// 30, is half of v. The result is truncated to 16 bits.
int32_t yspeedsub(Core& c, uint32_t work, int32_t v) {
  const int32_t k = combo_correction(c, work);
  return int16_t(v - v * k / 60);
}

void ioexe_play(Core& c, int32_t side) {
  const uint32_t s = uint32_t(side);
  const uint32_t work = side_work(c, s);
  // A dead side returns before anything else, so its key states are not cleared by the referee
  // test below either.
  if ((c.ld(work, CharacterWork::status) & STATUS_ALIVE) == 0) return;
  PlayerSpeedCalc(c, work);
  // A story battle with a running entry replaces the whole CPU path with the script.
  const bool scripted = (mode(c) & GAME_MODE_STORY) != 0 && c.ld(brc_sym_story, StoryProgress::entry_running) != 0;
  if (!scripted) {
    // The training practice demonstration, SetLR, the input count and survival timing run only on
    // fields where CPUExecute returns 0.
    if (CPUExecute(c, work) == 0) {
      if ((mode(c) & GAME_MODE_TRAINING) != 0) {
        const uint32_t tr = training(c);
        // The practice demonstration runs only for the trainee's side and only while prac_count is
        // not -1; it overwrites the pad words set so far.
        if (c.ld(tr, TrainingInfo::prac_count) != -1 && c.ld(tr, TrainingInfo::side) == side) training_execute_prac(c);
      }
      SetLR(c, work);
      count_input(c, s);
      // The survival time counts fields while the referee is fighting. In any other state,
      // sv_timehosei is called instead, which rounds it off.
      if ((mode(c) & GAME_MODE_SURVIVAL) != 0) {
        const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
        if (referee(c) == REFEREE_FIGHTING) {
          c.st(sv, SvInfo::time, c.ld(sv, SvInfo::time) + 1);
        } else {
          sv_timehosei(c);
        }
      }
    }
  } else {
    // Edges are computed against the previous script word kept in StoryProgress, not against the
    // pad's own held word.
    const uint32_t pad = script_word(c, s, work);
    const uint32_t w = pad_of(c, s);
    const uint32_t prev = c.ld(brc_sym_story, StoryProgress::last_pad.at(s));
    c.st(brc_sym_story, StoryProgress::last_pad.at(s), pad);
    c.st(w, PadWork::held, pad);
    c.st(w, PadWork::prev_held, prev);
    c.st(w, PadWork::released, prev & ~pad);
    c.st(w, PadWork::pressed, pad & ~prev);
    SetLR(c, work);
  }
  // Command processing runs on both paths, after the pad words for this field are final.
  PlayerCommandKeyExecute(c, work);
  const int32_t state = referee(c);
  // In these referee states, held and pressed are zeroed after command processing, so the side's
  // actions see no keys while the round is not live.
  if (state == REFEREE_WAITING || state == 4 ||
      (state == REFEREE_DECIDED && c.ld_s32(core_addr(c, brc_sym_RefereeTimer)) == 0)) {
    const uint32_t k = keys_of(c, s);
    c.st(k, KeyState::held, 0u);
    c.st(k, KeyState::pressed, 0u);
  }
}

// In training mode, the recorder state picks the source of input. A recorder state below recording
// uses the dummy's settings, whether or not the dummy is alive.
void ioexe_deku(Core& c, int32_t side) {
  const uint32_t s = uint32_t(side);
  const uint32_t work = side_work(c, s);
  const uint32_t m = mode(c);
  if ((m & GAME_MODE_TRAINING) != 0) {
    const uint32_t tr = training(c);
    const uint8_t recorder = c.ld(tr, TrainingInfo::record_state);
    if (recorder < TRAINING_RECORDER_RECORDING) {
      feed(c, s, dummy_word(c, s, work, tr));
      SetLR(c, work);
      PlayerCommandKeyExecute(c, work);
    } else if ((recorder == TRAINING_RECORDER_RECORDING || recorder == TRAINING_RECORDER_PLAYBACK) &&
               (c.ld(work, CharacterWork::status) & STATUS_ALIVE) != 0) {
      PlayerSpeedCalc(c, work);
      if (CPUExecute(c, work) == 0) {
        if (recorder == TRAINING_RECORDER_RECORDING) {
          // Recording copies the trainee's input onto the dummy's buttons first, so the stored
          // frame holds the dummy's own bits.
          tranning_keyset_deku(c, side);
          tranning_memorize_execute(c, side);
        } else {
          tranning_execute_execute(c, side);
        }
        SetLR(c, work);
        count_input(c, s);
      }
      PlayerCommandKeyExecute(c, work);
    }
    // Outside the fighting state, all input is cleared after the recorder or settings ran for the
    // field.
    if (referee(c) != REFEREE_FIGHTING) clear_input(c, s, work);
    return;
  }
  // Modes other than training and gallery leave this side's input untouched.
  if ((m & GAME_MODE_GALLERY) == 0) return;
  if (referee(c) != REFEREE_FIGHTING) {
    clear_input(c, s, work);
    return;
  }
  const uint32_t gl = c.ld_u32(core_addr(c, brc_sym_gl_info));
  if (c.ld(gl, GalleryInfo::dummy_opponent) == 0) return;
  uint32_t pad = 0;
  // The gallery dummy presses Punch and Kick only when it may recover and is not on the gallery's
  // side.
  if (recoverable(c, work) && side != c.ld(gl, GalleryInfo::side)) {
    const uint32_t punch = mask(c, work, kButtonP);
    const uint32_t kick = mask(c, work, kButtonK);
    pad = punch | kick;
  }
  feed(c, s, pad);
  SetLR(c, work);
  PlayerCommandKeyExecute(c, work);
}

// Returns 0 only for a training dummy that is driven by its settings. Every other case, including
// outside training, gives 1.
int32_t get_dekustat(Core& c, uint32_t work) {
  if ((mode(c) & GAME_MODE_TRAINING) == 0) return 1;
  const uint32_t tr = training(c);
  if (int32_t(c.ld(work, CharacterWork::side)) == c.ld(tr, TrainingInfo::side)) return 1;
  if (c.ld(tr, TrainingInfo::enemy_control) != 0) return 1;
  const uint8_t recorder = c.ld(tr, TrainingInfo::record_state);
  if (recorder == TRAINING_RECORDER_RECORDING || recorder == TRAINING_RECORDER_PLAYBACK) return 1;
  return 0;
}

// Directions are copied as they are; each of the five recorded buttons is found by index in the
// trainee's keymask and set with the dummy's bit for the same index.
void tranning_keyset_deku(Core& c, int32_t side) {
  const uint32_t tr = training(c);
  const uint32_t dummy = side_work(c, uint32_t(side));
  const uint32_t trainee = side_work(c, uint32_t(c.ld(tr, TrainingInfo::side)));
  const auto turn = [&](uint32_t word) {
    uint32_t out = word & PAD_DIRECTIONS;
    for (uint32_t b = 0; b < kRecordButtons; ++b)
      if ((word & mask(c, trainee, b)) != 0) out |= mask(c, dummy, b);
    return out;
  };
  const uint32_t w = pad_of(c, uint32_t(side));
  c.st(w, PadWork::prev_held, turn(c.ld(tr, TrainingInfo::trainee_prev)));
  c.st(w, PadWork::held, turn(c.ld(tr, TrainingInfo::trainee_held)));
  c.st(w, PadWork::pressed, turn(c.ld(tr, TrainingInfo::trainee_pressed)));
  c.st(w, PadWork::released, turn(c.ld(tr, TrainingInfo::trainee_released)));
}

// Stopping writes kStreamEnd into all four streams at the current frame, and the pad is not
// recorded on that field. The frame itself is not advanced here.
void tranning_memorize_execute(Core& c, int32_t side) {
  const uint32_t tr = training(c);
  const uint32_t frame = recorder_frame(c, tr, "tranning_memorize_execute");
  // The stop button is the trainee's: side 0's configuration while the dummy is side 1.
  const uint32_t trainee_keys = UserInfo::keys.at(side == 1 ? 0 : 1).in(core_addr(c, brc_sym_userinfo));
  const uint32_t stop = c.ld(trainee_keys, KeyConfig::masks.at(kStopButton));
  if ((c.ld(tr, TrainingInfo::trainee_pressed) & stop) != 0 && c.ld(tr, TrainingInfo::stop_ignored) == 0) {
    c.st(tr, TrainingInfo::rec_prev.at(frame), kStreamEnd);
    c.st(tr, TrainingInfo::rec_held.at(frame), kStreamEnd);
    c.st(tr, TrainingInfo::rec_pressed.at(frame), kStreamEnd);
    c.st(tr, TrainingInfo::rec_released.at(frame), kStreamEnd);
    return;
  }
  const uint32_t w = pad_of(c, uint32_t(side));
  c.st(tr, TrainingInfo::rec_prev.at(frame), c.ld(w, PadWork::prev_held));
  c.st(tr, TrainingInfo::rec_held.at(frame), c.ld(w, PadWork::held));
  c.st(tr, TrainingInfo::rec_pressed.at(frame), c.ld(w, PadWork::pressed));
  c.st(tr, TrainingInfo::rec_released.at(frame), c.ld(w, PadWork::released));
}

void tranning_execute_execute(Core& c, int32_t side) {
  const uint32_t tr = training(c);
  const uint32_t frame = recorder_frame(c, tr, "tranning_execute_execute");
  const uint32_t w = pad_of(c, uint32_t(side));
  // At the end marker, only held and pressed are zeroed; prev_held and released keep their last
  // values.
  if (c.ld(tr, TrainingInfo::rec_held.at(frame)) == kStreamEnd) {
    c.st(w, PadWork::held, 0u);
    c.st(w, PadWork::pressed, 0u);
    return;
  }
  c.st(w, PadWork::prev_held, c.ld(tr, TrainingInfo::rec_prev.at(frame)));
  c.st(w, PadWork::held, c.ld(tr, TrainingInfo::rec_held.at(frame)));
  c.st(w, PadWork::pressed, c.ld(tr, TrainingInfo::rec_pressed.at(frame)));
  c.st(w, PadWork::released, c.ld(tr, TrainingInfo::rec_released.at(frame)));
}

// Plays one field of a practice demonstration for the trainee. The practice row is chosen by the
// trainee's character, the item and step come from training info, and prac_count counts fields
// within the step.
void training_execute_prac(Core& c) {
  const uint32_t tr = training(c);
  const int32_t count = c.ld(tr, TrainingInfo::prac_count);
  if (count == -1) return;
  const uint32_t side = uint32_t(c.ld(tr, TrainingInfo::side));
  const uint32_t t = side_work(c, side);
  const uint16_t idno = c.ld(t, CharacterWork::idno);
  const uint32_t items = c.ld(kPracticeOf.at(idno).in(core_addr(c, brc_sym_prac_table)), PracticeRow::list);
  const uint32_t item = kItemAt.at(uint32_t(c.ld(tr, TrainingInfo::prac_item))).in(items);
  const uint32_t steps = c.ld(item, PracticeItem::steps);
  const int32_t step = c.ld(tr, TrainingInfo::prac_step);
  const uint32_t at = kStepAt.at(uint32_t(step)).in(steps);
  const uint32_t input = c.ld(at, PracticeStep::input);

  uint32_t held = 0;
  for (uint32_t b = 0; b < kPracButtons.size(); ++b)
    if ((input & kPracButtons[b]) != 0) held |= mask(c, t, b);
  const uint32_t fifth = mask(c, t, kButtonFifth);
  const uint32_t sixth = mask(c, t, kButtonSixth);
  // The previous word is the last demonstrated held word. On the very first field, fifth, sixth
  // and start are added to it, so this field reports them as released unless they are held.
  uint32_t e = c.ld(tr, TrainingInfo::trainee_held);
  if (count == 0 && step == 0) e |= fifth | sixth | KEY_START;
  const uint32_t w = pad_of(c, side);
  const uint32_t pad = c.ld(w, PadWork::held);
  // Fifth, sixth and start held on the real pad pass through into the demonstration's word.
  if ((pad & sixth) != 0) held |= sixth;
  if ((pad & fifth) != 0 || (input & PRAC_FIFTH) != 0) held |= fifth;
  held |= pad & KEY_START;
  if ((input & PRAC_BACK) != 0) held |= pad_back(c, t);
  if ((input & PRAC_FORWARD) != 0) held |= pad_forward(c, t);
  if ((input & PRAC_UP) != 0) held |= KEY_UP;
  if ((input & PRAC_DOWN) != 0) held |= KEY_DOWN;

  // The same word goes to both the trainee_* copies and the pad, so a recording dummy can copy the
  // demonstration through tranning_keyset_deku.
  c.st(tr, TrainingInfo::trainee_prev, e);
  c.st(tr, TrainingInfo::trainee_held, held);
  c.st(tr, TrainingInfo::trainee_pressed, held & ~e);
  c.st(tr, TrainingInfo::trainee_released, e & ~held);
  c.st(w, PadWork::prev_held, e);
  c.st(w, PadWork::held, held);
  c.st(w, PadWork::pressed, held & ~e);
  c.st(w, PadWork::released, e & ~held);

  // For example, duration 4 keeps the step for counts 0 to 3; at count 3, count + 1 equals 4 and
  // the step advances.
  if (count + 1 != c.ld(at, PracticeStep::duration)) {
    c.st(tr, TrainingInfo::prac_count, count + 1);
    return;
  }
  c.st(tr, TrainingInfo::prac_count, 0);
  c.st(tr, TrainingInfo::prac_step, step + 1);
  // A following step with duration -1 ends the demonstration: both count and step become -1, and
  // callers test the count for -1.
  if (c.ld(kStepAt.at(uint32_t(step) + 1).in(steps), PracticeStep::duration) == -1) {
    c.st(tr, TrainingInfo::prac_count, -1);
    c.st(tr, TrainingInfo::prac_step, -1);
  }
}

// Each stored fight time is rounded down to whole seconds and the total is written as the running
// time. For example, 125 and 61 become 120 and 60, giving 180. Above level 99, the time saved on
// entry is put back, but the rounded fight times remain.
void sv_timehosei(Core& c) {
  const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
  const int32_t saved = c.ld(sv, SvInfo::time);
  int32_t sum = 0;
  for (uint32_t i = 0; i < SvInfo::fight_times.count; ++i) {
    const int32_t t = c.ld(sv, SvInfo::fight_times.at(i)) / kSurvivalSecond * kSurvivalSecond;
    c.st(sv, SvInfo::fight_times.at(i), t);
    sum += t;
  }
  c.st(sv, SvInfo::time, sum);
  if (c.ld(sv, SvInfo::level) > kSurvivalLevelKept) c.st(sv, SvInfo::time, saved);
}

namespace {
// Registers each function under its own name for the core's calls.
const core_fn_def kFunctions[] = {CORE_FN(ioexe_play, 0), CORE_FN(ioexe_deku, 0), CORE_FN(get_dekustat, 0), CORE_FN(tranning_keyset_deku, 0), CORE_FN(tranning_memorize_execute, 0), CORE_FN(tranning_execute_execute, 0), CORE_FN(training_execute_prac, 0), CORE_FN(sv_timehosei, 0), CORE_FN(change_keyLR, 0), CORE_FN(combo_correction, 0), CORE_FN(yspeedsub, 0)};
// Places the little-endian recovery directions at the symbol that dummy_word reads.
const core_data kData[] = {{brc_sym_RecoveryDirections, kRecoveryDirectionBytes.data(), uint32_t(kRecoveryDirectionBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_input_feed = kFunctions;
const std::span<const core_data> brc_data_input_feed = kData;

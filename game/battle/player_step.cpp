// The players' pass of one battle field; see player.h.
#include "game/battle/player.h"

#include "game/battle/anime.h"
#include "game/battle/bounds.h"
#include "game/battle/hitstop.h"
#include "game/battle/input_feed.h"
#include "game/battle/interrupts.h"
#include "game/battle/key_data.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/player_colli.h"
#include "game/battle/player_main.h"
#include "game/battle/pool_bases.h"
#include "game/battle/tension.h"
#include "game/battle/work_utils.h"
#include "game/menus/gallery.h"
#include "game/modes/replay.h"
#include "game/modes/training.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/battle/rows/keys.h"
#include "game/records/rows/info.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"

namespace {

// The sides are walked in the order from first_side in every stage except the last collision loop.
constexpr uint32_t kSides = 2;
constexpr uint32_t kPlaying[kSides] = {0x1, 0x2};  // the mode word's bit of a side played
constexpr uint32_t kWallShift = STATUS_DAMAGED | STATUS_GUARDING;  // a pinned work passes its shift on

work_addr side_work(Core& c, uint32_t side) { return pool_work(player_works(c), side); }
bool live(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & STATUS_ALIVE) != 0; }
uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
uint32_t pad_of(Core& c, uint32_t port) { return PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork)); }
bool replay_playing(Core& c) { return c.ld(brc_sym_sc, SystemControl::replay_state) == REPLAY_PLAYBACK; }

// A player just hit goes first; then a side outside the damaged state; ties alternate by field.
uint32_t first_side(Core& c) {
  const uint32_t p1 = side_work(c, 0);
  const uint32_t p2 = side_work(c, 1);
  // Side 0's damageflag is checked first, so when both players were just hit, side 0 goes first.
  if (c.ld(p1, CharacterWork::damageflag) != 0) return 0;
  if (c.ld(p2, CharacterWork::damageflag) != 0) return 1;
  const uint32_t parity = uint32_t(c.ld_s32(core_addr(c, brc_sym_field_counter))) & 1;
  const bool damaged1 = (c.ld(p1, CharacterWork::status) & STATUS_DAMAGED) != 0;
  const bool damaged2 = (c.ld(p2, CharacterWork::status) & STATUS_DAMAGED) != 0;
  // If both sides or neither side are damaged, the field counter's low bit picks the first side.
  // For example, with both damaged and an odd counter, side 1 goes first. If only side 0 is
  // damaged, side 1 goes first.
  if (damaged1) return damaged2 ? parity : 1;
  return damaged2 ? 0 : parity;
}

// The held, pressed, released and previous-held words of a pad record.
void clear_pad(Core& c, uint32_t pad) {
  auto p = c.record<PadWork>(pad);
  p.st(PadWork::held, 0u);
  p.st(PadWork::pressed, 0u);
  p.st(PadWork::released, 0u);
  p.st(PadWork::prev_held, 0u);
}

// The side other than the replay's: neutral input, yet its facing and direction history advance.
void replay_neutral(Core& c, uint32_t side) {
  const uint32_t pad = pad_of(c, side);
  clear_pad(c, pad);
  // prev_pressed is cleared here only; clear_pad leaves it alone.
  c.st(pad, PadWork::prev_pressed, 0u);
  auto k = c.record<KeyState>(KeyStates::side.at(side).in(core_addr(c, brc_sym_KeyState)));
  for (auto f : {KeyState::held, KeyState::pressed, KeyState::released, KeyState::prev_held, KeyState::prev_pressed})
    k.st(f, 0u);
  const uint32_t work = side_work(c, side);
  // Even with cleared input, facing is recomputed and the key history is saved under the work's
  // side byte.
  SetLR(c, work);
  PlayerKeyDataSave(c, c.ld(work, CharacterWork::side));
}

// tr_info holds the address of the training record, which is loaded and used as an address.
uint32_t training(Core& c) { return c.ld_u32(core_addr(c, brc_sym_tr_info)); }

bool gallery_dummy(Core& c, uint32_t side) {
  const uint32_t gl = c.ld_u32(core_addr(c, brc_sym_gl_info));
  // Only the side that is not the gallery's own side becomes the dummy, and only while
  // dummy_opponent is nonzero.
  return c.ld(gl, GalleryInfo::side) != int32_t(side) && c.ld(gl, GalleryInfo::dummy_opponent) != 0;
}

// One side's input of the field; `pass` is 0 for the first side's, 1 for the second's.
void side_input(Core& c, uint32_t side, uint32_t pass) {
  const uint32_t m = mode(c);
  const uint32_t other = 1 - side;
  // The mode word must be exactly training plus the other side's played bit. Then, while
  // enemy_control is 0, this side runs as the dummy.
  if (m == (GAME_MODE_TRAINING | kPlaying[other]) && c.ld(training(c), TrainingInfo::enemy_control) == 0) {
    ioexe_deku(c, int32_t(side));
    return;
  }
  if ((m & GAME_MODE_GALLERY) && gallery_dummy(c, side)) {
    ioexe_deku(c, int32_t(side));
    return;
  }
  if (m & GAME_MODE_REPLAY) {
    const bool recorded = get_player(c) == int32_t(side);
    if (recorded && replay_playing(c)) {
      // The pass's own port, whichever side the pass serves: the recorded side is fed after both.
      clear_pad(c, pad_of(c, pass));
      return;
    }
    // A recorded side whose replay is not playing falls through to the training check and normal
    // play.
    if (!recorded) {
      replay_neutral(c, side);
      return;
    }
  }
  if (m & GAME_MODE_TRAINING) {
    const uint32_t tr = training(c);
    // While recording, the training side's port is cleared on every pass, whichever side the pass
    // serves.
    if (c.ld(tr, TrainingInfo::record_state) == TRAINING_RECORDER_RECORDING)
      clear_pad(c, pad_of(c, uint32_t(c.ld(tr, TrainingInfo::side))));
  }
  ioexe_play(c, int32_t(side));
}

void move_work(Core& c, uint32_t work) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  // JUMP_FREEZE_X stops only the speed step; inertia and jump control still run.
  if ((c.ld(pd, PlayerData::jumpflags) & JUMP_FREEZE_X) == 0)
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + c.ld(work, CharacterWork::xspeed));
  InertiaExe(c, work);
  if (c.ld(work, CharacterWork::status) & STATUS_JUMP_CONTROL) JumpControlMain(c, work);
}

void shift_work(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::posx, w.ld(CharacterWork::posx) - w.ld(CharacterWork::pushx));
  w.st(CharacterWork::pushx, 0);
  const int32_t v = w.ld(CharacterWork::slidex);
  if (v >= PUSHBACK_LEAST || v <= -PUSHBACK_LEAST) {
    w.st(CharacterWork::posx, w.ld(CharacterWork::posx) - v);
    // The slide decays by a sixth each field. For example, 12 moves posx by -12 and leaves slidex
    // at 12 + 12/-6 = 10. A slide below PUSHBACK_LEAST is dropped without moving the work.
    w.st(CharacterWork::slidex, v + core_div_s32(v, -6));
  } else {
    w.st(CharacterWork::slidex, 0);
  }
}

bool in_hitstop(Core& c, uint32_t work) { return c.ld(work, CharacterWork::hitstop) != 0; }

}  // namespace

void PlayerMove(Core& c, uint32_t work) {
  if (!in_hitstop(c, work)) move_work(c, work);
}

void PlayerMove2(Core& c, uint32_t work) {
  if (!in_hitstop(c, work)) shift_work(c, work);
}

void PlayerExecute(Core& c) {
  const uint32_t first = first_side(c);
  const uint32_t order[kSides] = {first, 1 - first};

  if (mode(c) & GAME_MODE_TRAINING) {
    const uint32_t tr = training(c);
    // The training side's keys are saved before any input pass, and only while the enemy is not
    // controlled and prac_count is -1.
    if (c.ld(tr, TrainingInfo::enemy_control) == 0 && c.ld(tr, TrainingInfo::prac_count) == -1)
      tranning_plykey_save(c, c.ld(tr, TrainingInfo::side));
  }
  // A work that is not alive gets no input call, not even a cleared pad.
  for (uint32_t pass = 0; pass < kSides; ++pass)
    if (live(c, side_work(c, order[pass]))) side_input(c, order[pass], pass);
  // The recorded side's input comes after both passes, so the port cleared in its pass is then
  // filled by the replay.
  if ((mode(c) & GAME_MODE_REPLAY) && replay_playing(c)) {
    replay_playback(c);
    const int32_t recorded = get_player(c);
    ioexe_play(c, recorded);
  }

  PlayerThrowFlagSet(c);
  PlayerCommandThrowFlagSet(c);
  for (uint32_t s : order) {
    const uint32_t w = side_work(c, s);
    if (!live(c, w)) continue;
    PlayerColliCheck(c, w);
    PlayerActionBreak(c, w);
  }
  for (uint32_t s : order) {
    const uint32_t w = side_work(c, s);
    if (live(c, w)) PlayerMain(c, w);
  }
  for (uint32_t s : order) {
    const uint32_t w = side_work(c, s);
    if (!live(c, w)) continue;
    ExeAnime(c, w);
    const player_data_addr pd = c.ld(w, CharacterWork::player);
    const int16_t flags = c.ld(pd, PlayerData::stateflags);
    // The flag is cleared before the two extra ExeAnime calls, so the work steps three times in
    // this field and once in the next.
    if (flags & PLAYER_STATE_EXTRA_ANIME) {
      c.st(pd, PlayerData::stateflags, int16_t(flags & ~PLAYER_STATE_EXTRA_ANIME));
      ExeAnime(c, w);
      ExeAnime(c, w);
    }
  }
  for (uint32_t s : order) {
    const uint32_t w = side_work(c, s);
    if (!live(c, w)) continue;
    if (!in_hitstop(c, w)) move_work(c, w);
    Char2WorldCollision(c, w);
    Char2ScreenCollision(c, w);
    const uint32_t status = c.ld(w, CharacterWork::status);
    if (!in_hitstop(c, w) && (status & STATUS_EDGE) != 0 && (status & kWallShift) != 0) {
      // With STATUS_SIDE0 set, side 1 receives the push; otherwise side 0 does. Here, the pinned
      // work's actvalue2 becomes the enemy's pushx, which the enemy's shift_work in the next loop
      // takes off.
      const uint32_t enemy = side_work(c, (status & STATUS_SIDE0) != 0 ? 1 : 0);
      c.st(enemy, CharacterWork::pushx, c.ld(w, CharacterWork::actvalue2));
    }
    TensionAddExecute(c, w);
    TensionExecute(c, w);
  }
  for (uint32_t s : order) {
    const uint32_t w = side_work(c, s);
    if (!live(c, w)) continue;
    ExePosByEnemy(c, w);
    if (!in_hitstop(c, w)) shift_work(c, w);
  }
  CharPosCollisionExecute(c);
  for (uint32_t s = 0; s < kSides; ++s) {
    const uint32_t w = side_work(c, s);
    if (!live(c, w)) continue;
    Char2WorldCollision(c, w);
    Char2ScreenCollision(c, w);
    HitDisp(c, w);
  }
  CharPosCollisionExecute(c);
  // Runs once per field, after all position passes.
  TouchTimeExecute(c);
}

namespace {
// PlayerMove and PlayerMove2 are registered as act functions; each skips a work in hitstop.
const core_fn_def kFunctions[] = {CORE_FN_AS(ActFn, PlayerMove, 0), CORE_FN_AS(ActFn, PlayerMove2, 0),
                                  CORE_FN(PlayerExecute, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_player_step = kFunctions;

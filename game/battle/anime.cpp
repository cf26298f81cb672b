// Animation scripts. An animation is a header and frame records; each frame names its image and
// duration and carries commands that run when it starts; the end code after the last frame loops the
// animation, requests an act, deletes the record or holds the last image.
#include "game/battle/anime.h"

#include "game/battle/acts.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/links.h"
#include "game/battle/objects.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/rows/anime.h"
#include "game/records/rows/anime_commands.h"
#include "game/battle/rows/round.h"
#include "game/draw/cells.h"
#include "game/draw/rows/cells.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace {

// Runs each work's animation script. SetAnimeNo and restart look up the animation in the work's
// insttb table, copy its header flags and parameters, point `frame` at the first frame record and
// set animestate so that the frame is due. On each tick ExeAnime calls NextInstExecute when a
// frame is due. That call loads the frame's duration and image, runs its commands through the
// command table's handlers plus the built-in create and jump, and then leaves `frame` at the next
// frame header or records the end mode. ExeAnime then counts frametime toward frameduration and,
// once the last frame runs out, acts on the end bits kept in animestate.
constexpr uint32_t kAttackBit19 = 0x80000;
constexpr uint16_t kFaNgIdno = 10;  // what a create command with CREATE_FANG makes of its creator
// A GCL table entry equal to this value means the image has none, and SetImageNo then leaves
// cellno unchanged.
constexpr uint32_t kMissingImage = 3;
constexpr uint8_t kHitLimit = 32;
// SetDefaultTension stores this in PlayerData::tensionmark when a max-tension animation starts on
// a work that has a PlayerData.
constexpr uint8_t kTensionMark = 255;

// The frame interpreter's bits of `animestate` for each end mode.
uint16_t end_bits(uint8_t mode) {
  // An unknown mode yields no bits, so ExeAnime takes its last branch and holds the last image.
  switch (mode) {
    case ANIME_MODE_LOOP: return ANIME_LOOP;
    case ANIME_MODE_ACT: return ANIME_END_ACT;
    case ANIME_MODE_DELETE: return ANIME_END_DELETE;
    case ANIME_MODE_DROP: return ANIME_END_DROP;
    case ANIME_MODE_STAND: return ANIME_END_STAND;
    case ANIME_MODE_SIT: return ANIME_END_SIT;
    default: return 0;
  }
}

uint32_t command_row(Core& c, uint8_t id) {
  return AfCommandTable::command.at(id).in(core_addr(c, brc_sym_AfCommandTable));
}

// A fault of the script or the command table: names the work, its animation and the command.
[[noreturn]] void script_fault(Core& c, uint32_t work, uint32_t at, const char* what) {
  core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "NextInstExecute: work 0x%08x animation %d, command at 0x%08x: %s", work,
                    int32_t(c.ld(work, CharacterWork::animeno)), at, what);
}

// The step over the command (or frame header) at `at`: its table length without the low bits, which
// the last-command word notes.
uint32_t step_over(Core& c, uint32_t work, uint32_t at) {
  const uint8_t id = c.ld_u8(at);
  // The low two bits are masked off, so a table length of 14 steps 12 bytes and a length of 0 to 3
  // faults rather than looping in place.
  const uint32_t length = c.ld(command_row(c, id), AfCommand::length) & ~3u;
  if (length == 0) script_fault(c, work, at, "its length in the command table is below 4");
  c.st_u32(core_addr(c, brc_sym_LastAfCommand), uint32_t(id));
  return length;
}

// Maps a two-bit voice class to its chance: class 0 gives 64, class 1 gives 96, and classes 2 and
// 3 give 128.
uint8_t voice_volume(uint32_t cls) { return cls == 0 ? 64 : cls == 1 ? 96 : 128; }

// The header of the work's animation `animeno` into its record, damage derived, frame 0 due.
void restart(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  // insttb holds 4-byte animation addresses indexed by animeno, so animeno 3 reads the word at
  // insttb + 12.
  const uint32_t anime = c.ld_u32(w.ld(CharacterWork::insttb) + 4u * uint32_t(int32_t(w.ld(CharacterWork::animeno))));
  w.st(CharacterWork::anime, anime);
  w.st(CharacterWork::animeflags, c.ld(anime, AnimeHeader::animeflags));
  w.st(CharacterWork::animeparam, c.ld(anime, AnimeHeader::animeparam));
  // Damage is bits 16 to 23 of animeparam, so 0x00120000 gives 18. animeflags is stored first
  // because SetDamage reads it to decide on falling damage.
  SetDamage(c, work, int32_t((w.ld(CharacterWork::animeparam) >> 16) & 0xFF));
}

// The HitParam of a new animation: nothing set, default faint and chip factors.
void reset_hit_param(Core& c, uint32_t param) {
  auto h = c.record<HitParam>(param);
  h.st(HitParam::down_x, int16_t(-1));
  h.st(HitParam::down_y, int16_t(-1));
  h.st(HitParam::down_grav, int16_t(-1));
  h.st(HitParam::down_time, int16_t(-1));
  h.st(HitParam::faint, int16_t(16));
  h.st(HitParam::downflag, uint16_t(0));
  h.st(HitParam::kezuri, int16_t(16));
  h.st(HitParam::hosei, int16_t(-1));
  for (uint32_t k = 0; k < 2; ++k) {
    h.st(HitParam::hitse.at(k), uint8_t(0));
    h.st(HitParam::hitsemode.at(k), uint8_t(0));
    h.st(HitParam::guardse.at(k), uint8_t(0));
    h.st(HitParam::guardsemode.at(k), uint8_t(0));
  }
  h.st(HitParam::damint, 0u);
}

// Command 25: an object or effect made by the work and linked to it.
void create_command(Core& c, uint32_t work, uint32_t at) {
  auto cmd = c.record<AfCreate>(at);
  const uint32_t flags = cmd.ld(AfCreate::flags);
  // Either gate stops the command before anything is searched or made.
  if ((flags & CREATE_UNLESS_NO_ATTACK) && (c.ld(work, CharacterWork::status) & STATUS_NO_ATTACK)) return;
  if ((flags & CREATE_IF_ATTACK_BIT19) && (c.ld(work, CharacterWork::attackflags) & kAttackBit19) == 0) return;
  const int32_t idno = cmd.ld(AfCreate::idno);
  const int32_t act = cmd.ld(AfCreate::act);
  const bool effect = cmd.ld(AfCreate::pool) != 0;
  // Any existing work with the same idno and act blocks the creation. Objects are searched only
  // when the command makes an object rather than an effect.
  if (flags & CREATE_UNIQUE) {
    const int32_t mode = SEARCH_IDNO | SEARCH_ACT | (effect ? 0 : SEARCH_OBJECTS);
    if (SearchCharacterExecute(c, work, idno, act, mode) != 0) return;
  }
  const uint32_t made = effect ? EffectCreate(c, work, idno, 0) : ObjectCreateA(c, work, idno, 0);
  // When the create call returns 0, no link, act or actwork is set.
  if (made == 0) return;
  if (flags & CREATE_FANG) {
    c.st(work, CharacterWork::idno, kFaNgIdno);
    SetActFANG(c, work, made);
  } else if (c.ld(made, CharacterWork::nextact) == -1) {
    c.st(made, CharacterWork::nextact, act);
  }
  c.st(made, CharacterWork::parent, work);
  ParentFlagSet(c, work, made, at);
  // An actwork of 0 leaves the made work's actwork as its creation set it.
  const int16_t value = cmd.ld(AfCreate::actwork);
  if (value != 0) c.st(made, CharacterWork::actwork, value);
}

// Command 39: the address of the frame it jumps to, or 0 when its condition fails.
uint32_t jump_target(Core& c, uint32_t work, uint32_t at) {
  auto cmd = c.record<AfJump>(at);
  const uint8_t mode = cmd.ld(AfJump::mode);
  // Mode 0 always jumps. Mode 1 jumps only when the side's voice entry in g_info matches the
  // command's variant. Every other mode never jumps.
  if (mode == 1) {
    const uint8_t variant = c.ld(brc_sym_g_info, GameInfo::voice.at(c.ld(work, CharacterWork::side)));
    if (variant != cmd.ld(AfJump::variant)) return 0;
  } else if (mode != 0) {
    return 0;
  }
  const uint8_t target = cmd.ld(AfJump::target);
  uint32_t frames = 0;
  // Frame headers are counted from the first one, so target 0 is the first frame and target 2 is
  // the third.
  for (uint32_t p = c.ld(work, CharacterWork::anime) + AnimeHeader::bytes;;) {
    const uint8_t id = c.ld_u8(p);
    if (id == INST_FRAME && frames++ == target) return p;
    if (id == INST_END) script_fault(c, work, at, "its jump names a frame the animation does not have");
    p += step_over(c, work, p);
  }
}

}  // namespace

void SetAnimeNo(Core& c, uint32_t work, int32_t n) {
  auto w = c.record<CharacterWork>(work);
  // animeno is stored even when there is no insttb, so a later restart picks it up.
  w.st(CharacterWork::animeno, int16_t(n));
  if (w.ld(CharacterWork::insttb) == 0) return;
  restart(c, work);
  w.st(CharacterWork::drawflags, w.ld(CharacterWork::drawflags) & ~(DRAW_ANIME_CLEARED | DRAW_ABS_PRIORITY));
  w.st(CharacterWork::frame, w.ld(CharacterWork::anime) + AnimeHeader::bytes);
  const uint32_t param = w.ld(CharacterWork::hitparam);
  if (param != 0) {
    reset_hit_param(c, param);
    SetDefaultHitVoice(c, work);
  }
  w.st(CharacterWork::blendmode, uint8_t(0));
  w.st(CharacterWork::blend2, uint8_t(0));
  w.st(CharacterWork::alpha, uint8_t(255));
  w.st(CharacterWork::alpha2, uint8_t(255));
  // ANIME_KEEP_SCALE is tested before animestate is replaced below, and that replacement clears
  // the bit.
  if ((w.ld(CharacterWork::animestate) & ANIME_KEEP_SCALE) == 0) c.st(work, CharacterWork::scales, 0xFFFFFFFFu);
  w.st(CharacterWork::hitlimit, kHitLimit);
  w.st(CharacterWork::altpalon, uint8_t(0));
  w.st(CharacterWork::actflags, uint8_t(0));
  w.st(CharacterWork::hitcount, uint8_t(0));
  // The old animation's loop, end and last-frame bits are dropped. ANIME_JUST_SET lets ExeAnime
  // run frame 0 despite hit stop or a skip request.
  w.st(CharacterWork::animestate, uint16_t(ANIME_JUST_SET | ANIME_FRAME_DUE));
  // This runs after restart because it reads the new animation's flags and parameter.
  SetDefaultTension(c, work);
  ExCollisionClear(c, work);
}

// Restarts the header and frame only, and keeps the hit parameters, blend, scales and counters.
// Without ANIME_JUST_SET, a hit stop with stopkind bit 0x80 delays the first frame.
void SetAnimeNoLoop(Core& c, uint32_t work, int32_t n) {
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::animeno, int16_t(n));
  if (w.ld(CharacterWork::insttb) == 0) return;
  restart(c, work);
  w.st(CharacterWork::animestate, ANIME_FRAME_DUE);
  w.st(CharacterWork::frame, w.ld(CharacterWork::anime) + AnimeHeader::bytes);
}

int32_t SetChangeFrameAnime(Core& c, uint32_t work, int32_t n) {
  // Returns 1 only while ANIME_NEW_ACT is set. Clearing the bit makes a second call in the same
  // act return 0.
  if ((c.ld(work, CharacterWork::animestate) & ANIME_NEW_ACT) == 0) return 0;
  SetAnimeNo(c, work, n);
  c.st(work, CharacterWork::animestate, uint16_t(c.ld(work, CharacterWork::animestate) & ~ANIME_NEW_ACT));
  return 1;
}

int32_t SetChangeFrameAnimeSameActno(Core& c, uint32_t work) {
  return SetChangeFrameAnime(c, work, c.ld(work, CharacterWork::actno));
}

void SetAnimeData(Core& c, uint32_t work, uint32_t frame) {
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::frametime, uint16_t(0));
  w.st(CharacterWork::frameduration, c.ld(frame, AnimeFrame::duration));
  w.st(CharacterWork::imageno, uint16_t(c.ld(frame, AnimeFrame::imageno)));
  SetImageNo(c, work);
}

// The image's cell number is the word after its GCL list's anchor point.
void SetImageNo(Core& c, uint32_t work) {
  if (work == 0) return;
  auto w = c.record<CharacterWork>(work);
  // gcltable holds one 4-byte list address per image. The list's first byte is its entry count,
  // and the tail record follows the last entry, so a list of 3 entries has its tail at entry 3.
  const uint32_t list = c.ld_u32(w.ld(CharacterWork::gcltable) + 4u * w.ld(CharacterWork::imageno));
  if (list == kMissingImage) return;
  const uint32_t entries = c.ld_u8(list);
  const uint32_t tail = GclList::entry.at(entries).in(list);
  w.st(CharacterWork::cellno, int16_t(c.ld(tail, GclTail::cellno)));
}

void ExeAnime(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  uint16_t state = w.ld(CharacterWork::animestate);
  // A hit stop whose stopkind has bit 0x80 freezes the animation entirely, unless the animation
  // was just set.
  if (w.ld(CharacterWork::hitstop) != 0 && (w.ld(CharacterWork::stopkind) & 0x80) && (state & ANIME_JUST_SET) == 0)
    return;
  const uint32_t status = w.ld(CharacterWork::status);
  if (status & STATUS_SKIP_ANIME) {
    // The skip request lasts for one tick and is cleared even when ANIME_JUST_SET runs the frame
    // anyway.
    w.st(CharacterWork::status, status & ~STATUS_SKIP_ANIME);
    if ((state & ANIME_JUST_SET) == 0) return;
  }
  if (state & ANIME_FRAME_DUE) {
    if ((state & ANIME_FINISHED) == 0) {
      const player_data_addr player = w.ld(CharacterWork::player);
      // posbyenemy is cleared before every frame's commands, so a placement set by af_POSBYENEMY
      // lasts only for the frame that ran it.
      if (player != 0) c.st(player, PlayerData::posbyenemy, 0u);
      NextInstExecute(c, work);
    }
    // animestate is reloaded because the commands, and the end record, may have changed it.
    // ANIME_FRAME_STARTED is set for this tick only, and the other branch clears it on the next
    // tick.
    state = uint16_t((w.ld(CharacterWork::animestate) & ~(ANIME_JUST_SET | ANIME_FRAME_STARTED | ANIME_FRAME_DUE)) |
                     ANIME_FRAME_STARTED);
  } else {
    state = uint16_t(state & ~(ANIME_FRAME_STARTED | ANIME_FRAME_DUE));
  }
  w.st(CharacterWork::animestate, state);
  // Any hit stop holds frametime, so the current frame lasts longer.
  if (w.ld(CharacterWork::hitstop) != 0) return;
  const uint16_t t = uint16_t(w.ld(CharacterWork::frametime) + 1);
  w.st(CharacterWork::frametime, t);
  const uint32_t d = w.ld(CharacterWork::frameduration);
  const bool last = (state & ANIME_LAST_FRAME) != 0;
  // With duration 3, the count reaching 2 flags ANIME_ENDS or ANIME_WRAPS on a last frame, and
  // reaching 3 marks the next frame due. Durations 0 and 1 are due after one tick.
  if (t >= d) {
    state = uint16_t((state & ~ANIME_ENDS) | ANIME_FRAME_DUE);
    w.st(CharacterWork::animestate, state);
    // On an earlier frame, marking it due is enough, because the next tick runs the frame that
    // `frame` already points to.
    if (!last) return;
    if (state & ANIME_LOOP) {
      if (w.ld(CharacterWork::insttb) == 0) return;
      restart(c, work);
      w.st(CharacterWork::animestate, ANIME_FRAME_DUE);
      w.st(CharacterWork::frame, w.ld(CharacterWork::anime) + AnimeHeader::bytes);
    } else if (state & ANIME_END_ACT) {
      // endact was copied from the end record by NextInstExecute.
      SetActNoNext(c, work, w.ld(CharacterWork::endact));
    } else if (state & ANIME_END_DELETE) {
      w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_DELETE);
    } else if (state & ANIME_END_DROP) {
      SetActNoNext(c, work, ACT_DROP);
    } else if (state & ANIME_END_SIT) {
      SetActNoNext(c, work, ACT_SIT);
    } else if (state & ANIME_END_STAND) {
      SetActNoNext(c, work, ACT_STAND);
    } else {
      // ANIME_FINISHED makes later ticks skip NextInstExecute, so the last image stays on screen.
      w.st(CharacterWork::animestate, uint16_t((state & 0xC1A5) | ANIME_FINISHED | ANIME_FRAME_DUE));
    }
  } else if (t + 1u == d) {
    if (last) w.st(CharacterWork::animestate, uint16_t(state | ((state & ANIME_LOOP) ? ANIME_WRAPS : ANIME_ENDS)));
  } else {
    w.st(CharacterWork::animestate, uint16_t(state & ~(ANIME_ENDS | ANIME_WRAPS)));
  }
}

void NextInstExecute(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  const uint32_t frame = w.ld(CharacterWork::frame);
  // `frame` pointing at an end record runs nothing and leaves the image as it is.
  if (c.ld(frame, AnimeFrame::start) == INST_END) return;
  SetAnimeData(c, work, frame);
  uint32_t at = frame + AnimeFrame::bytes;
  for (uint32_t commands = 0;; ++commands) {
    // The count is not reset by a jump, so a jump back to an earlier frame of the same pass
    // eventually faults here.
    if (commands == ANIME_COMMANDS_PER_FRAME) script_fault(c, work, at, "the frame runs over 4,096 commands");
    const uint8_t id = c.ld_u8(at);
    if (id == INST_FRAME) {
      // The next frame header becomes `frame`, and its commands wait until that frame is due.
      w.st(CharacterWork::frame, at);
      return;
    }
    if (id == INST_END) {
      const uint8_t mode = c.ld(at, AnimeEnd::mode);
      // `frame` stays on the last frame. ExeAnime applies these bits when that frame's time runs
      // out.
      w.st(CharacterWork::animestate, uint16_t(w.ld(CharacterWork::animestate) | ANIME_LAST_FRAME | end_bits(mode)));
      if (mode == ANIME_MODE_ACT) w.st(CharacterWork::endact, c.ld(at, AnimeEnd::act));
      return;
    }
    const uint32_t handler = c.ld(command_row(c, id), AfCommand::handler);
    // A handler of 0 means the command has no table handler. Create and jump then run after any
    // handler.
    if (handler != 0) call_indirect<AfHandlerFn>(c, handler, work, at);
    if (id == AF_CREATE) {
      create_command(c, work, at);
    } else if (id == AF_JUMP) {
      if (const uint32_t target = jump_target(c, work, at); target != 0) {
        w.st(CharacterWork::frametime, uint16_t(0));
        w.st(CharacterWork::frame, target);
        w.st(CharacterWork::frameduration, c.ld(target, AnimeFrame::duration));
        w.st(CharacterWork::imageno, uint16_t(c.ld(target, AnimeFrame::imageno)));
        SetImageNo(c, work);
        // Continuing from the target means the step below skips its header and the target's own
        // commands run in this same pass.
        at = target;
      }
    }
    at += c.ld_u8(at) == INST_END ? AnimeEnd::bytes : step_over(c, work, at);
  }
}

// Falling damage scales by the defender's health against the round's full health; a side's player
// with the half-damage mark halves it (never below 1).
void SetDamage(Core& c, uint32_t work, int32_t d) {
  auto w = c.record<CharacterWork>(work);
  const uint32_t side = w.ld(CharacterWork::side);
  if (w.ld(CharacterWork::animeflags) & ANIMEFLAG_FALLING_DAMAGE) {
    // The defender is the other side's player work. With full health 1000, a vital of 100 zeroes
    // the damage, 200 quarters it, 400 halves it and 600 leaves it unchanged.
    const int32_t v = c.ld(pool_work(player_works(c), side ^ 1u), CharacterWork::vital);
    const int32_t full = c.ld_s32(core_addr(c, brc_sym_FullHealth));
    if (v < full / 8) d = 0;
    else if (v < full / 4) d >>= 2;
    else if (v < full / 2) d >>= 1;
  }
  const player_data_addr player = c.ld(pool_work(player_works(c), side), CharacterWork::player);
  // Without a PlayerData for the side, the damage field keeps its old value.
  if (player == 0) return;
  // Halving takes 5 to 2 and keeps 1 at 1, while a damage of 0 stays 0.
  if (d != 0 && c.ld(player, PlayerData::halfdamage) != 0) d = d >> 1 > 1 ? d >> 1 : 1;
  w.st(CharacterWork::damage, uint8_t(d));
}

void SetDefaultHitVoice(Core& c, uint32_t work) {
  // Bits 0 and 1 pick the damage voice and bits 2 and 3 pick the guard voice. For example 0x06
  // gives damage voice 2 with chance 128 and guard voice 1 with chance 96. The caller must supply
  // a nonzero hitparam.
  const uint32_t low = c.ld(work, CharacterWork::animeparam) & 0xFF;
  auto h = c.record<HitParam>(c.ld(work, CharacterWork::hitparam));
  h.st(HitParam::dmgvoice, uint8_t(low & 3));
  h.st(HitParam::guardvoice, uint8_t((low >> 2) & 3));
  h.st(HitParam::dmgvoice_chance, voice_volume(low & 3));
  h.st(HitParam::guardvoice_chance, voice_volume((low >> 2) & 3));
}

void SetDefaultTension(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  const uint32_t flags = w.ld(CharacterWork::animeflags);
  if ((flags & ANIMEFLAG_TENSION) == 0) return;
  // A max-tension animation sets a gain of 60 and the mark on a work that has a PlayerData, and 10
  // otherwise. Without that flag, level 0 gives 12, level 1 gives 22, and levels 2 and 3 give 32.
  if (flags & ANIMEFLAG_MAX_TENSION) {
    const player_data_addr player = w.ld(CharacterWork::player);
    if (player != 0) {
      w.st(CharacterWork::tensiongain, uint8_t(60));
      c.st(player, PlayerData::tensionmark, kTensionMark);
    } else {
      w.st(CharacterWork::tensiongain, uint8_t(10));
    }
    return;
  }
  const uint32_t level = w.ld(CharacterWork::animeparam) & 3;
  w.st(CharacterWork::tensiongain, uint8_t(level == 0 ? 12 : level == 1 ? 22 : 32));
}

void SetSemiTrans(Core& c, uint32_t work, int32_t alpha, int32_t blend) {
  // Only the first blend and alpha pair is set, and blend2 and alpha2 are left unchanged.
  c.st(work, CharacterWork::blendmode, uint8_t(blend));
  c.st(work, CharacterWork::alpha, uint8_t(alpha));
}

void SetForceStopTime(Core& c, int32_t a, int32_t b) {
  auto t = c.record<ForceStopTimers>(core_addr(c, brc_sym_ForceStopTime));
  // A negative first argument clears both sides' timers. Otherwise each timer is only ever raised,
  // comparing values truncated to 16 bits.
  if (a < 0) {
    t.st(ForceStopTimers::side.at(0), uint16_t(0));
    t.st(ForceStopTimers::side.at(1), uint16_t(0));
    return;
  }
  if (uint16_t(a) > t.ld(ForceStopTimers::side.at(0))) t.st(ForceStopTimers::side.at(0), uint16_t(a));
  if (uint16_t(b) > t.ld(ForceStopTimers::side.at(1))) t.st(ForceStopTimers::side.at(1), uint16_t(b));
}

namespace {
// These entries form the table exported as brc_fns_anime below.
const core_fn_def kFunctions[] = {
    CORE_FN(SetAnimeNo, 0),         CORE_FN(SetAnimeNoLoop, 0),     CORE_FN(SetChangeFrameAnime, 0),
    CORE_FN(SetChangeFrameAnimeSameActno, 0), CORE_FN(SetAnimeData, 0), CORE_FN(SetImageNo, 0),
    CORE_FN(ExeAnime, 0),           CORE_FN(NextInstExecute, 0),    CORE_FN(SetDamage, 0),
    CORE_FN(SetDefaultHitVoice, 0), CORE_FN(SetDefaultTension, 0),  CORE_FN(SetSemiTrans, 0),
    CORE_FN(SetForceStopTime, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_anime = kFunctions;

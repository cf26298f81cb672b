// The replay record: its frame-word coding, recording and playback, the seed and the match set-up
// (replay.h).
#include "game/modes/replay.h"

#include "game/battle/key_data.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/battle/rows/round.h"
#include "game/effects/stage_bg.h"
#include "game/modes/game_state.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/records/rows/replay.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"

namespace {

// The frame word's bits: the first five key-configuration masks, then the four directions.
constexpr uint32_t kButtons = 5;
// make_replaydat and make_inputdat both index this table, so the order fixes which word bit stands
// for which direction; reordering it makes words that were already recorded decode as other
// directions.
constexpr uint32_t kDirections[4] = {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT};  // bits 5 to 8
// A recording starts only while the round is undecided: from this referee state on, frame 0 waits.
constexpr int32_t kRefereeLate = 4;
// replay_local_init fills from this offset to the record's end, so every header byte before the
// held stream survives a reset.
constexpr uint32_t kStreamsAt = ReplayRecord::held.off;

uint32_t record(Core& c) { return core_addr(c, brc_sym_ReplayRecord); }
// The side indexes PadPorts::port, so the recorded side byte that get_player returns decides whose
// PadWork is coded or overwritten.
uint32_t pad_work(Core& c, int32_t side) {
  return PadPorts::port.at(uint32_t(side)).in(core_addr(c, brc_sym_PadWork));
}
uint32_t key_config(int32_t side) { return UserInfo::keys.at(uint32_t(side)).in(brc_sym_userinfo); }

// Whether a recording or playback takes this field's frame: below the cap, and not a first frame
// after the round was decided.
bool frame_open(Core& c, int32_t frame) {
  // Frames 0 to REPLAY_FRAMES - 1 pass. At the cap both callers return before count_frame, so the
  // count stays at REPLAY_FRAMES and never grows past the streams.
  if (frame > int32_t(REPLAY_FRAMES) - 1) return false;
  // Only frame 0 is tested against the referee. Once frame 1 is reached, later referee states no
  // longer stop the record. The state is loaded signed, so a negative state counts as undecided.
  return !(frame == 0 && c.ld_s32(core_addr(c, brc_sym_RefereeState)) >= kRefereeLate);
}

// No cap of its own; the callers gate it through frame_open.
void count_frame(Core& c, uint32_t rec) {
  c.st(rec, ReplayRecord::frame_count, c.ld(rec, ReplayRecord::frame_count) + 1);
}

}  // namespace

// Button bit i is set when the pad shares any bit with the side's mask i. For example, a pad
// holding PAD_LEFT and a bit of mask 2 gives (1 << 2) | (1 << 7) = 0x84, since Left is direction 2
// and lands at bit 5 + 2.
uint32_t make_replaydat(Core& c, uint32_t pad, int32_t side) {
  const uint32_t keys = key_config(side);
  uint32_t word = 0;
  for (uint32_t i = 0; i < kButtons; ++i)
    if ((pad & c.ld(keys, KeyConfig::masks.at(i))) != 0) word |= 1u << i;
  for (uint32_t d = 0; d < 4; ++d)
    if ((pad & kDirections[d]) != 0) word |= 1u << (kButtons + d);
  return word & 0xFFFF;
}

// Each set button bit restores the side's whole mask i. Pad bits outside every mask and direction
// are lost, and the masks are read at decode time, so playback follows the side's current key
// configuration.
uint32_t make_inputdat(Core& c, uint32_t word, int32_t side) {
  const uint32_t keys = key_config(side);
  uint32_t pad = 0;
  for (uint32_t i = 0; i < kButtons; ++i)
    if ((word & (1u << i)) != 0) pad |= c.ld(keys, KeyConfig::masks.at(i));
  for (uint32_t d = 0; d < 4; ++d)
    if ((word & (1u << (kButtons + d))) != 0) pad |= kDirections[d];
  return pad;
}

// Writes the four words at index frame_count without advancing it; the caller counts the frame
// afterwards, so the index must already be below REPLAY_FRAMES.
void encode_replaydat(Core& c, int32_t side) {
  const uint32_t rec = record(c);
  const uint32_t pad = pad_work(c, side);
  const uint32_t n = uint32_t(c.ld(rec, ReplayRecord::frame_count));
  const uint32_t held = make_replaydat(c, c.ld(pad, PadWork::held), side);
  c.st(rec, ReplayRecord::held.at(n), uint16_t(held));
  const uint32_t pressed = make_replaydat(c, c.ld(pad, PadWork::pressed), side);
  c.st(rec, ReplayRecord::pressed.at(n), uint16_t(pressed));
  const uint32_t released = make_replaydat(c, c.ld(pad, PadWork::released), side);
  c.st(rec, ReplayRecord::released.at(n), uint16_t(released));
  const uint32_t before = make_replaydat(c, c.ld(pad, PadWork::prev_held), side);
  c.st(rec, ReplayRecord::held_before.at(n), uint16_t(before));
}

// Overwrites the side's live PadWork words with the recorded ones, so whatever the pad really did
// this field is replaced.
void decode_replaydat(Core& c, int32_t side) {
  const uint32_t rec = record(c);
  const uint32_t pad = pad_work(c, side);
  const uint32_t n = uint32_t(c.ld(rec, ReplayRecord::frame_count));
  c.st(pad, PadWork::held, make_inputdat(c, c.ld(rec, ReplayRecord::held.at(n)), side));
  c.st(pad, PadWork::pressed, make_inputdat(c, c.ld(rec, ReplayRecord::pressed.at(n)), side));
  c.st(pad, PadWork::released, make_inputdat(c, c.ld(rec, ReplayRecord::released.at(n)), side));
  c.st(pad, PadWork::prev_held, make_inputdat(c, c.ld(rec, ReplayRecord::held_before.at(n)), side));
}

// No gate of its own: the streams' bounds trap a frame count past the last frame, where the words
// would land past the record.
void replay_recording(Core& c) {
  encode_replaydat(c, get_player(c));
  count_frame(c, record(c));
}

void replay_status_chk(Core& c) {
  // Recording runs only in the REPLAY_RECORDING mode.
  if (c.ld(brc_sym_sc, SystemControl::replay_state) != REPLAY_RECORDING) return;
  const uint32_t rec = record(c);
  // A closed frame is neither coded nor counted, so a late frame 0 retries on the next field.
  if (!frame_open(c, c.ld(rec, ReplayRecord::frame_count))) return;
  encode_replaydat(c, get_player(c));
  count_frame(c, rec);
}

void replay_playback(Core& c) {
  // Any non-zero mode byte lets this pass; only a closed frame stops it.
  if (c.ld(brc_sym_sc, SystemControl::replay_state) == 0) return;
  const uint32_t rec = record(c);
  if (!frame_open(c, c.ld(rec, ReplayRecord::frame_count))) return;
  const int32_t side = get_player(c);
  // A count of 0 or below means no halt, and the recorded words are fed.
  if (c.ld_s32(core_addr(c, brc_sym_FreezeCount)) < 1) {
    decode_replaydat(c, side);
  } else {
    // A halted field feeds nothing but still takes its frame, as the recording counted it.
    const uint32_t pad = pad_work(c, side);
    c.st(pad, PadWork::held, 0u);
    c.st(pad, PadWork::pressed, 0u);
    c.st(pad, PadWork::released, 0u);
    c.st(pad, PadWork::prev_held, 0u);
  }
  // Both branches take a frame, so the index stays in step with the one the recording used.
  count_frame(c, rec);
}

// Recording draws a value, keeps it and reseeds with it, so the run from here is the one that
// playback rebuilds with RandomInit on the kept seed. Any other mode leaves the generator alone.
void set_random_seed(Core& c) {
  const uint8_t state = c.ld(brc_sym_sc, SystemControl::replay_state);
  const uint32_t rec = record(c);
  if (state == REPLAY_RECORDING) {
    const uint32_t seed = uint32_t(Random(c));
    c.st(rec, ReplayRecord::seed, seed);
    RandomInit(c, seed);
  } else if (state == REPLAY_PLAYBACK) {
    RandomInit(c, c.ld(rec, ReplayRecord::seed));
  }
}

// Marks sc's replay as valid and copies each side's character, colour, voice and variant plus the
// stage into the header; the music track is written separately by set_replay_sound.
void set_replay_info(Core& c) {
  const uint32_t rec = record(c);
  const uint32_t g = brc_sym_g_info;
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  c.st(brc_sym_sc, SystemControl::replay_valid, 1);
  // The int16 character id is cut to one byte; check_replay_info later accepts only 1 to 18.
  for (uint32_t s = 0; s < 2; ++s) c.st(rec, ReplayRecord::chara.at(s), uint8_t(c.ld(ids, PlayerCharacterId::side.at(s))));
  for (uint32_t s = 0; s < 2; ++s) c.st(rec, ReplayRecord::colour.at(s), c.ld(g, GameInfo::side_state.at(s)));
  // The stage number is loaded signed and cut to one byte; check_replay_info accepts 1 to 12.
  c.st(rec, ReplayRecord::stage, uint8_t(c.ld_s32(core_addr(c, brc_sym_StageNumber))));
  for (uint32_t s = 0; s < 2; ++s) c.st(rec, ReplayRecord::voice.at(s), c.ld(g, GameInfo::voice.at(s)));
  for (uint32_t s = 0; s < 2; ++s)
    c.st(rec, ReplayRecord::variant.at(s), c.ld(brc_sym_userinfo, UserInfo::character_kind.at(s)));
}

void get_replay_info(Core& c) {
  const uint32_t rec = record(c);
  const uint32_t g = brc_sym_g_info;
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  // Playback starts again at frame 0 of the streams.
  c.st(rec, ReplayRecord::frame_count, 0);
  for (uint32_t s = 0; s < 2; ++s) {
    const uint8_t chara = c.ld(rec, ReplayRecord::chara.at(s));
    c.st(ids, PlayerCharacterId::side.at(s), int16_t(chara));
    // Both sides are set up as players, not CPU, with the recorded character and colour.
    SetCPUCharacterFlag(c, int32_t(s), 0);
    EntrySelectCharacter(c, int32_t(s), chara, c.ld(rec, ReplayRecord::colour.at(s)), 0);
    c.st(g, GameInfo::byte_34.at(s), uint8_t(1));
    c.st(g, GameInfo::voice.at(s), c.ld(rec, ReplayRecord::voice.at(s)));  // the recorded one, not the drawn one
  }
  // The stage comes from the header byte that set_replay_info wrote.
  SetStageNo(c, c.ld(rec, ReplayRecord::stage));
}

// The recorded side is refused above 1 as well: it picks the side whose pad words the playback
// feeds, and the game's own files hold only 0 or 1 there.
int32_t check_replay_info(Core& c) {
  const uint32_t rec = record(c);
  // Both bounds are inclusive: for a character, 18 passes while 0 and 19 fail.
  const auto within = [&c, rec](ReplayRecord::field<uint8_t> f, uint8_t lo, uint8_t hi) {
    const uint8_t v = c.ld(rec, f);
    return v >= lo && v <= hi;
  };
  if (uint8_t(c.ld(rec, ReplayRecord::side)) > 1) return 1;
  // The first side byte out of its range ends the check with 1.
  for (uint32_t s = 0; s < 2; ++s) {
    if (!within(ReplayRecord::chara.at(s), 1, 18) || !within(ReplayRecord::colour.at(s), 0, 10) ||
        !within(ReplayRecord::voice.at(s), 0, 2) || !within(ReplayRecord::variant.at(s), 0, 7))
      return 1;
  }
  // Returns 0 only when the stage lies in 1 to 12 and the music track in 1 to 36.
  return within(ReplayRecord::stage, 1, 12) && within(ReplayRecord::music_track, 1, 36) ? 0 : 1;
}

// The track is cut to one byte, so only values up to 255 are kept as given.
void set_replay_sound(Core& c, int32_t bgm) { c.st(record(c), ReplayRecord::music_track, uint8_t(bgm)); }
int32_t get_replay_sound(Core& c) { return c.ld(record(c), ReplayRecord::music_track); }
int32_t get_player(Core& c) { return c.ld(record(c), ReplayRecord::side); }
int32_t get_bcmode(Core& c, int32_t side) { return c.ld(record(c), ReplayRecord::variant.at(uint32_t(side))); }

// Undoes the valid mark that set_replay_info sets, and clears the header's spare byte.
void clr_preaction(Core& c) {
  c.st(brc_sym_sc, SystemControl::replay_valid, 0);
  c.st(record(c), ReplayRecord::spare, 0);
}

// For each side, byte_28 is set to 0xFF and the character id to 0 before InitGameinfo_ByGameOver
// runs for it; the stage number then goes back to 0.
void replay_init(Core& c) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  c.st(g, GameInfo::byte_28.at(0), 0xFF);
  c.st(ids, PlayerCharacterId::side.at(0), int16_t(0));
  InitGameinfo_ByGameOver(c, 0);
  c.st(ids, PlayerCharacterId::side.at(1), int16_t(0));
  c.st(g, GameInfo::byte_28.at(1), 0xFF);
  InitGameinfo_ByGameOver(c, 1);
  c.st_u32(core_addr(c, brc_sym_StageNumber), 0);
}

// Mode byte 0 shuts both the recording gate and the playback gate. The streams are filled with
// 0xFF over the record's bytes minus the held stream's offset.
void replay_local_init(Core& c) {
  const uint32_t rec = record(c);
  c.st(rec, ReplayRecord::frame_count, 0);
  c.st(brc_sym_sc, SystemControl::replay_state, 0);
  c.fill(ReplayRecord::held.in(rec), 0xFF, ReplayRecord::bytes - kStreamsAt);
}

namespace {
// Each entry exposes one of this file's functions by name through brc_fns_replay.
const core_fn_def kFunctions[] = {
    CORE_FN(set_random_seed, 0),   CORE_FN(replay_status_chk, 0), CORE_FN(replay_playback, 0),
    CORE_FN(encode_replaydat, 0),  CORE_FN(decode_replaydat, 0),  CORE_FN(replay_recording, 0),
    CORE_FN(make_replaydat, 0),    CORE_FN(make_inputdat, 0),     CORE_FN(set_replay_info, 0),
    CORE_FN(get_replay_info, 0),   CORE_FN(check_replay_info, 0), CORE_FN(set_replay_sound, 0),
    CORE_FN(get_replay_sound, 0),  CORE_FN(get_player, 0),        CORE_FN(get_bcmode, 0),
    CORE_FN(clr_preaction, 0),     CORE_FN(replay_init, 0),       CORE_FN(replay_local_init, 0),
};
}  // namespace

const std::span<const core_fn_def> brc_fns_replay = kFunctions;

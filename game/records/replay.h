// The replay mode's record of the fight being recorded or played back (at brc_sym_ReplayRecord),
// which is also the replay file on the memory card: the fight, the random seed and the sound
// requests read it. Fields are added by the first module that needs them.
#pragma once

#include "game/runtime/record.h"

inline constexpr uint32_t REPLAY_FRAMES = 3600;

struct ReplayRecord : brc_record<ReplayRecord> {
  static constexpr field<uint32_t> seed{0};  // the random seed the recorded fight began with
  static constexpr field<int32_t> frame_count{4};  // frames recorded or played back so far
  static constexpr field<int8_t> side{8};  // the recorded side, -1 none
  static constexpr field<uint8_t> spare{9};
  // The match set-up: per side its character id (1-18), colour (0-10) and voice variant (0-2); the
  // stage (1-12) and the fight's music (1-36), kept for the playback; per side its variant byte (0-7).
  static constexpr field_array<uint8_t, 2> chara{0x0A};
  static constexpr field_array<uint8_t, 2> colour{0x0C};
  static constexpr field_array<uint8_t, 2> voice{0x0E};
  static constexpr field<uint8_t> stage{0x10};
  static constexpr field<uint8_t> music_track{0x11};
  static constexpr field_array<uint8_t, 2> variant{0x12};
  // The recorded side's pad words by frame: held, newly pressed, released, held in the field before
  // (0xFFFF in every frame of a cleared stream).
  static constexpr field_array<uint16_t, REPLAY_FRAMES> held{0x14};
  static constexpr field_array<uint16_t, REPLAY_FRAMES> pressed{0x1C34};
  static constexpr field_array<uint16_t, REPLAY_FRAMES> released{0x3854};
  static constexpr field_array<uint16_t, REPLAY_FRAMES> held_before{0x5474};
  static constexpr uint32_t bytes = 28820;
};
BRC_RECORD(ReplayRecord, seed, frame_count, side, spare, chara, colour, voice, stage, music_track, variant, held, pressed,
           released, held_before);

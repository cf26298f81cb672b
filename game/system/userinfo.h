// userinfo: the game's system save data, 5,652 bytes at brc_sym_userinfo. Fields are added by the
// first module that needs them.
#pragma once

#include "game/runtime/record.h"

// One high-score row: a 3-letter name with its NUL, and the score.
struct HighScoreRow : brc_record<HighScoreRow> {
  static constexpr field_array<uint8_t, 4> name{0};
  static constexpr field<uint32_t> score{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(HighScoreRow, name, score);

// One table: 5 rows, best first.
struct HighScoreTable : brc_record<HighScoreTable> {
  static constexpr field_array<HighScoreRow, 5> rows{0};
  static constexpr uint32_t bytes = 40;
};
BRC_RECORD(HighScoreTable, rows);

// One versus record: the last 128 results of a pair of characters, a 128-bit little-endian number
// whose top bit is the newest; a 1 is a win of the lower id.
struct VersusRecord : brc_record<VersusRecord> {
  static constexpr field_array<uint8_t, 16> history{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(VersusRecord, history);

inline constexpr uint32_t VERSUS_PAIRS = 153;      // every pair of the ids 1-18
inline constexpr uint32_t HIGH_SCORE_TABLES = 19;  // all play, then one per character

// A player's key configuration: the pad bits of the P, K, S and HS attacks, ..., the vibration setting.
struct KeyConfig : brc_record<KeyConfig> {
  static constexpr field_array<uint32_t, 4> attack{0};
  static constexpr field<uint32_t> vibration{40};  // pads.cpp: 0 = the pad never vibrates
  // The whole configuration as its 11 pad-button masks (the defaults are written this way).
  static constexpr view_array<uint32_t, 11> masks{0};
  // The key configuration page's rows 0-9: one pad-button bit each, or 0 for none (rows 0-5 the
  // buttons, 6-9 the combinations).
  static constexpr view_array<uint32_t, 10> buttons{0};
  static constexpr uint32_t bytes = 44;
};
BRC_RECORD(KeyConfig, attack, vibration, masks, buttons);
// A side's configuration as the system save's defaults and the page's DEFAULT row give it: Square
// Punch, Cross Kick, Triangle Slash, Circle High Slash, R1 Respect, L1 the training record button,
// no combination buttons, no vibration.
inline constexpr uint32_t KEY_DEFAULTS[11] = {0x80, 0x40, 0x10, 0x20, 0x08, 0x04, 0, 0, 0, 0, 0};

inline constexpr uint32_t USECOL_CHARACTERS = 18;  // one colour mask per character
inline constexpr uint32_t GALLERY_ENTRIES = 128;   // room for gallery and challenge flags

// The system save data's own fields (the defaults, the signature): one record per character id.
struct CharacterSave : brc_record<CharacterSave> {
  static constexpr field<uint32_t> id{0};
  static constexpr field_array<uint8_t, 48> data{4};
  // The character's survival record: the level reached (at most 100), the stage reached (fights won
  // + 1), the time in fields spent in levels 1-9, 10-19 ... 90-99, and the run's whole time.
  static constexpr view<int16_t> level{4};
  static constexpr view<int16_t> stage{6};
  static constexpr view_array<uint32_t, 10> sections{8};
  static constexpr view<uint32_t> total_time{48};
  static constexpr uint32_t bytes = 52;
};
BRC_RECORD(CharacterSave, id, data, level, stage, sections, total_time);
inline constexpr uint32_t SAVE_CHARACTERS = 18;
inline constexpr uint32_t USERINFO_CHECK_WORD = 0xE5E6E7E8;

struct UserInfo : brc_record<UserInfo> {
  static constexpr field_array<KeyConfig, 2> keys{0};
  // The system save data's settings (memory-card layer): picture offsets, screen margins (22, -22),
  // time limit, rounds, game level and two more rule bytes before the unlock level, the sound mode,
  // the music volume setting and current volume, and the option bytes that follow.
  static constexpr field_array<int32_t, 2> picture_offset{0x58};
  static constexpr field_array<int32_t, 2> margin{0x60};
  static constexpr field_array<uint8_t, 5> rules{0x68};
  static constexpr field<uint8_t> phase{0x6D};  // the unlock level the progress has reached
  static constexpr field_array<uint8_t, 2> rules_tail{0x6E};
  static constexpr field<uint16_t> word_70{0x70};
  // The sound settings (sound_requests.cpp, pads.cpp).
  static constexpr field<uint8_t> sound_mode{0x72};
  static constexpr field<int8_t> music_volume{0x73};   // the setting: where fades and dips end
  static constexpr field<int8_t> music_current{0x74};  // the volume playing now
  static constexpr field_array<uint8_t, 4> levels{0x75};
  static constexpr view<uint8_t> volume_index{0x78};  // the sound test's music volume step, 0-4
  // The time setting (3: a round that runs out of time can still be perfect).
  static constexpr view<uint8_t> time_setting{0x68};
  // Survival: nonzero, a won fight goes straight on to the next fight instead of the select screen.
  // Arcade: nonzero, a decided match goes to the quick continue prompt.
  static constexpr view<uint8_t> survival_direct{0x77};
  static constexpr field_array<uint8_t, 8> display{0x7A};
  static constexpr field_array<uint8_t, 2> extra{0x82};
  static constexpr field_array<CharacterSave, SAVE_CHARACTERS> characters{0x88};
  // Per character, the colours that can be picked: bit i open for colour i.
  static constexpr field_array<uint16_t, USECOL_CHARACTERS> usecol{0x430};
  static constexpr field_array<uint8_t, 4> player_kind{0x454};  // kind options and kinds of both sides
  // The sides' character-kind bytes: bit 1 tells two fighters of the same character apart.
  static constexpr view_array<uint8_t, 2> character_kind{0x456};
  // The sides' kind options: 0 off, 1..127 on, -1 at random (bit 0 of the kind byte).
  static constexpr view_array<int8_t, 2> kind_option{0x454};
  static constexpr field<uint32_t> check_word{0x45C};
  static constexpr field_array<uint8_t, 8> signature{0x460};  // "TOVARNE" and its NUL
  static constexpr field_array<VersusRecord, VERSUS_PAIRS> versus{0x572};
  static constexpr field_array<HighScoreTable, HIGH_SCORE_TABLES> high_scores{0xF08};
  static constexpr field_array<uint8_t, 9> name{0x1204};
  // Gallery and challenge flags, one word each: 0 locked, nonzero open (the challenges are
  // entries 0-31 of gcheck).
  static constexpr field_array<uint32_t, GALLERY_ENTRIES> gcheck{0x1214};
  static constexpr field_array<uint32_t, GALLERY_ENTRIES> gstart{0x1414};
  static constexpr uint32_t bytes = 5652;
};
BRC_RECORD(UserInfo, keys, picture_offset, margin, rules, phase, rules_tail, word_70, sound_mode, music_volume,
           music_current, levels, display, extra, characters, usecol, player_kind, check_word, signature, versus,
           high_scores, name, gcheck, gstart, character_kind, survival_direct, kind_option, time_setting, volume_index);
static_assert(UserInfo::gstart.off + UserInfo::gstart.count * 4 == UserInfo::bytes, "gstart ends the record");

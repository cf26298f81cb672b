// A player's act for the field and the upkeep that follows it: the act through the character's act
// table, homing, guard state and guard point, the just-guard window, the act timer, the player's
// countdown timers with the status and display bits they hold, throw protection, the time spent
// damaged, invincibility, pushing, the health drain and a few characters' own timers. Also the
// player's speed magnitude, computed before the player's input of the field is read.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/battle/rows/player_main.h"

// The Core's directory of the characters' act tables, by idno (word 0 unused): each word is the
// address of a character's ActionTable, 0 while the character's table is not declared.
struct ActDirectory : brc_record<ActDirectory> {
  static constexpr field_array<uint32_t, 19> table{0};
  static constexpr uint32_t bytes = 76;
};
BRC_RECORD(ActDirectory, table);

// A character's word of the directory, given by the character's own module (its acts) rather than by
// a list here: the name of its ActionTable row at its idno, a module-data reference bound at load.
//   constexpr act_directory_word kActDirectoryWord{CHR_SL, {"SLActionTable"}};
//   const core_data kData[] = {kActDirectoryWord.data()};
// A character no module gives a word keeps 0 there, and an act through it traps naming the character;
// two modules giving one idno a word overlap, which the module data's overlap check refuses.
struct act_directory_word {
  uint32_t idno;
  const char* const table[1];
  // An idno past the directory does not compile.
  consteval core_data data() const {
    return core_data_refs(ActDirectory::table.at(idno).in(brc_sym_ActDirectory), table);
  }
};

// A character's act table: a code address of an ActFn per act number.
struct ActionTable : brc_record<ActionTable> {
  static constexpr field_table<uint32_t> act{0};
};

inline constexpr uint8_t JGUARD_LONGEST = 20;        // `jguard` counts the back hold up to this
inline constexpr uint8_t JGUARD_DONE = 128;          // from here on: a just guard was made (255)
inline constexpr uint8_t JGUARD_LOCK = 30;           // fields before a new back hold starts the window
inline constexpr uint16_t DAMAGETIME_MOST = 960;
inline constexpr int16_t SHADOW_FULL = 600;          // ZT's shadow gauge (chr_word2)
inline constexpr int32_t SHADOW_OBJECT = 35;        // while ZT has one out, the gauge does not refill
inline constexpr int32_t TS_COMPANION = 82;         // the object TS keeps out beside him
inline constexpr int32_t JY_COMPANION = 85;         // the effect JY keeps in act 3
inline constexpr int32_t JY_COMPANION_ACT = 3;
inline constexpr int32_t DZ_TRAIL = 67;             // the effect DZ leaves every field on the ground
inline constexpr int32_t DZ_TRAIL_ACT = 18;
inline constexpr int32_t FX_EFFECT = 63;            // what `fxtime` scatters
inline constexpr int32_t FX_EFFECT_ACT = 12;

void PlayerMain(Core& c, uint32_t work);
void PlayerSpeedCalc(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_player_main;

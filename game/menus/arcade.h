// The arcade between fights: the opponent of each stage (drawn at random or fixed by the player's
// character), the stage progress flags, the winner screens' flag word with the next job it gives, and
// the screens' cancel flag with two cancel tests.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The fixed opponents: per character id 0..18, the opponent of each stage index (0 drawn at random).
struct FixedOpponents : brc_record<FixedOpponents> {
  static constexpr uint32_t stages = 10;
  static constexpr field_array<uint8_t, 19 * stages> opponent{0};
  static constexpr uint32_t bytes = 19 * stages;
};
BRC_RECORD(FixedOpponents, opponent);

// The winner screens' flag word (brc_sym_WinnerFlag).
inline constexpr int32_t WINNER_GOES_ON = 0x01;
inline constexpr int32_t WINNER_STOPS = 0x02;
inline constexpr int32_t WINNER_TO_TITLE = 0x04;
inline constexpr int32_t WINNER_DRAW = 0x08;
inline constexpr int32_t WINNER_TO_SELECT = 0x10;
inline constexpr int32_t WINNER_ALL_CLEAR = 0x20;

inline constexpr int32_t ARCADE_STAGES = 10;

void SetEnemyEntryFlag(Core& c);
void ResetEnemyEntryFlag(Core& c);
void SetPrFlag(Core& c);
void SetStageDispFlag(Core& c);
void SetVsFlag(Core& c);
void ClrPrFlag(Core& c);
void ClrEnemyEntryFlag(Core& c);
void ClrStageDispFlag(Core& c);
void ClrVSFlag(Core& c);
void DispVsCtrlFlag(Core& c);  // nothing: the game reaches it only through the function table
void InitCancelFlag(Core& c);
int32_t SetCancelFlag(Core& c, int32_t value);
// 1 when START, circle or R2 was newly pressed on either pad.
int32_t ChkCancel(Core& c);
// 1 when START was newly pressed on the pad of a side that plays.
int32_t ChkCancel_Start(Core& c);
void SetWinnerFlag(Core& c);
int32_t GetWinnerNextMode(Core& c);

extern const std::span<const core_fn_def> brc_fns_arcade;
extern const std::span<const core_data> brc_data_arcade;

// Survival's result page (jobs 38 and 39): the work its drawing keeps from field to field, the jobs
// and the page's drawers. The unlock level, the records and the time formatter it also holds are
// declared with the run's rules in survival.h.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr uint32_t SV_RESULT_LINES = 6;     // title, player, level, stage, section times, total
inline constexpr uint32_t SV_RESULT_SECTIONS = 10;  // levels 1-9, 10-19 ... 90-99

// The result page's work: the result file's address, the page counter, a shade per line (255 not yet
// shown, falling to 1), a brightness per section row (0 not yet shown, rising to 255) and the moving
// background mask (its alpha, the channel drawn last, the calls since its last step, and per channel
// a value 0..24 with its direction).
struct SvResultWork : brc_record<SvResultWork> {
  static constexpr field<uint32_t> file{0};
  static constexpr field<int32_t> counter{4};
  static constexpr field_array<int16_t, SV_RESULT_LINES> shade{8};
  static constexpr field_array<uint16_t, SV_RESULT_SECTIONS> bright{20};
  static constexpr field<int32_t> mask_alpha{40};
  static constexpr field<int32_t> mask_channel{44};
  static constexpr field<int32_t> mask_calls{48};
  static constexpr field_array<int32_t, 3> mask_value{52};
  static constexpr field_array<int32_t, 3> mask_step{64};
  static constexpr uint32_t bytes = 76;
};
BRC_RECORD(SvResultWork, file, counter, shade, bright, mask_alpha, mask_channel, mask_calls, mask_value, mask_step);

// Job 38: the result file loaded, then the page set up, the unlock level raised and the record kept.
void SvResultInit(Core& c);
// Job 39: the page, field by field, until Start (then the auto-save, or the reset job).
void SvResultMain(Core& c);
// The page's set-up: sprites, fades and fonts reset, the picture loaded, the music by how far the run got.
void sv_result_init(Core& c);
// Flag 0: the page from its first field; else the page drawn for its counter, which then advances.
void result_disp(Core& c, int32_t flag);
void result_bg_mask(Core& c);
// The page's lines, each shown from its own counter value.
void result_title(Core& c, int32_t counter);
void result_player(Core& c, int32_t counter);
void result_level(Core& c, int32_t counter);
void result_stage(Core& c, int32_t counter);
void result_time(Core& c, int32_t counter);

extern const std::span<const core_data> brc_data_survival_result;

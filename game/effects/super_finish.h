// The super finish: a round won by a super's hit hides the stage for 120 fields behind a tunnel (a
// pulsing orange backdrop, 24 glowing ribbons spiralling towards the viewer, 64 sparks with trails,
// four shock rings), then a white disc swells until the screen is white, and the stage returns under
// a white cover that fades out by field 160. It also owns the buffers the super darkening shares
// (super_darken.h). Its set-up and tear-down are declared in stage_bg.h.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One point of a ribbon's trail: a screen point and the half-width vector across the ribbon there.
struct TrailPoint : brc_record<TrailPoint> {
  static constexpr field<int16_t> x{0};
  static constexpr field<int16_t> y{2};
  static constexpr field<int16_t> dx{4};
  static constexpr field<int16_t> dy{6};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(TrailPoint, x, y, dx, dy);
inline constexpr uint32_t TRAIL_POINTS = 32;
struct TrailPoints : brc_record<TrailPoints> {
  static constexpr field_array<TrailPoint, TRAIL_POINTS> point{0};
  static constexpr uint32_t bytes = TrailPoint::bytes * TRAIL_POINTS;
};
BRC_RECORD(TrailPoints, point);

// One ribbon: its trail buffer, its angle (65,536 to a turn) and distance, the trail's newest point,
// its life (fields since its start, negative before), its radius, colour type 0..2 and spin index 0..3.
struct FinishRibbon : brc_record<FinishRibbon> {
  static constexpr field<uint32_t> trail{0};
  static constexpr field<uint16_t> angle{4};
  static constexpr field<int16_t> distance{6};
  static constexpr field<int16_t> trail_index{8};
  static constexpr field<int16_t> life{10};
  static constexpr field<uint16_t> radius{12};
  static constexpr field<uint8_t> colour_type{14};
  static constexpr field<uint8_t> spin{15};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(FinishRibbon, trail, angle, distance, trail_index, life, radius, colour_type, spin);
inline constexpr uint32_t FINISH_RIBBONS = 24;
struct FinishRibbons : brc_record<FinishRibbons> {
  static constexpr field_array<FinishRibbon, FINISH_RIBBONS> ribbon{0};
  static constexpr uint32_t bytes = FinishRibbon::bytes * FINISH_RIBBONS;
};
BRC_RECORD(FinishRibbons, ribbon);

// One spark: its place in the tunnel (the last two bytes nothing reads).
struct FinishSpark : brc_record<FinishSpark> {
  static constexpr field<int16_t> x{0};
  static constexpr field<int16_t> y{2};
  static constexpr field<int16_t> z{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(FinishSpark, x, y, z);
inline constexpr uint32_t FINISH_SPARKS = 64;
struct FinishSparks : brc_record<FinishSparks> {
  static constexpr field_array<FinishSpark, FINISH_SPARKS> spark{0};
  static constexpr uint32_t bytes = FinishSpark::bytes * FINISH_SPARKS;
};
BRC_RECORD(FinishSparks, spark);

// The four shock rings' steps (0: idle).
inline constexpr uint32_t FINISH_RINGS = 4;
struct FinishRings : brc_record<FinishRings> {
  static constexpr field_array<int32_t, FINISH_RINGS> step{0};
  static constexpr uint32_t bytes = 4 * FINISH_RINGS;
};
BRC_RECORD(FinishRings, step);

// The Core's own tables: the angle a spin index adds a field, and the ribbons' edge colours by type.
struct FinishSpinSteps : brc_record<FinishSpinSteps> {
  static constexpr field_array<int16_t, 4> step{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(FinishSpinSteps, step);
struct FinishEdgeColours : brc_record<FinishEdgeColours> {
  static constexpr field_array<uint32_t, 3> colour{0};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(FinishEdgeColours, colour);

// Fields from the start: the stage is replaced up to 119 and drawn again under the white cover from
// 120; at 160 the finish ends.
inline constexpr int32_t FINISH_COVER_FROM = 120;
inline constexpr int32_t FINISH_END = 160;

// One field of the finish: 1 while the stage is replaced, else 0.
int32_t KakuseiFinish(Core& c);
// The start: frame 0, five sounds, the ribbons (each moved once) and the sparks.
void KakuseiFinishFirstFrame(Core& c);
// Moves every ribbon and spark one field.
void KakuseiFinishCalcMain(Core& c);
// Moves one ribbon and writes its newest trail point.
void KakuseiFinishCalc(Core& c, uint32_t ribbon);
// Draws the ribbons, then the sparks, additively.
void KakuseiFinishDrawMain(Core& c);
void KakuseiFinishDrawSub(Core& c, uint32_t ribbon);
void KakuseiFinishParticleDrawSub(Core& c, uint32_t spark);
// One additive textured dot of size x 32 pixels from its centre.
void DrawParticle(Core& c, int32_t x, int32_t y, ee_f32 size, ee_f32 alpha);
// A ribbon's or a spark's start values (a spark far from the viewer, its depth from 10,000).
void KakuseiFinishPointClear(Core& c, uint32_t ribbon, int32_t life);
void KakuseiFinishParticlePointClear(Core& c, uint32_t spark);
// One spark's move: nearer by 400, born again past -2,000.
void KakuseiFinishParticleCalc(Core& c, uint32_t spark);

extern const std::span<const core_fn_def> brc_fns_super_finish;
extern const std::span<const core_data> brc_data_super_finish;

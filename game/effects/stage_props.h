// The airship stage and the stage props: the airship's sky, cloud quad, propeller, swaying hull parts and
// crowd, stage 4's doors and blink and stage 6's sliding bar and blinking eye, all switching or moving
// the stage's own layers (the crowd and the parts' return home are declared in stage_bg.h).
#pragma once

#include <cstdint>
#include <span>

#include "game/draw/strip_tex.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A cloud band's strip: up to 16 column pairs, near edge then far edge.
inline constexpr uint32_t SKY_BAND_VERTICES = 32;
struct SkyBandVertices : brc_record<SkyBandVertices> {
  static constexpr field_array<TexStripVertex, SKY_BAND_VERTICES> vertex{0};
  static constexpr uint32_t bytes = TexStripVertex::bytes * SKY_BAND_VERTICES;
};
BRC_RECORD(SkyBandVertices, vertex);

// One hull part's sway, by axis (0 x, 1 y): a state 0..3 (turn, speed up, cruise, slow down), the
// fields between moves, the fields since the last, the direction (non-zero: the origin grows), the
// moves left to cruise, and the origin it goes home to.
struct ShipPart : brc_record<ShipPart> {
  static constexpr field_array<uint8_t, 2> state{0};
  static constexpr field_array<uint8_t, 2> interval{2};
  static constexpr field_array<uint8_t, 2> timer{4};
  static constexpr field_array<uint8_t, 2> direction{6};
  static constexpr field_array<int16_t, 2> cruise{8};
  static constexpr field_array<int16_t, 2> home{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(ShipPart, state, interval, timer, direction, cruise, home);
inline constexpr uint32_t SHIP_PARTS = 3;
// The mybg block (its address is the word at mybg_ptr).
struct ShipParts : brc_record<ShipParts> {
  static constexpr field_array<ShipPart, SHIP_PARTS> part{0};
  static constexpr uint32_t bytes = ShipPart::bytes * SHIP_PARTS;
};
BRC_RECORD(ShipParts, part);
// A s16 per part: the layer it moves (boot data), the interval it cruises at (the Core's own data).
struct ShipPartTable : brc_record<ShipPartTable> {
  static constexpr field_array<int16_t, SHIP_PARTS> entry{0};
  static constexpr uint32_t bytes = 2 * SHIP_PARTS;
};
BRC_RECORD(ShipPartTable, entry);

// The crowd: its reaction 0..4, whether it is playing one through, its frame 0..3 and the fields it
// has shown the frame.
struct CrowdState : brc_record<CrowdState> {
  static constexpr field<uint8_t> mode{0};
  static constexpr field<uint8_t> busy{1};
  static constexpr field<int16_t> frame{2};
  static constexpr field<int16_t> timer{4};
  static constexpr uint32_t bytes = 6;
};
BRC_RECORD(CrowdState, mode, busy, frame, timer);
inline constexpr uint32_t CROWD_FRAMES = 4, CROWD_MODES = 5;
// The crowd's layer and its duration by mode x 4 + frame (boot data).
struct CrowdLayers : brc_record<CrowdLayers> {
  static constexpr field_array<uint8_t, CROWD_FRAMES * CROWD_MODES> layer{0};
  static constexpr uint32_t bytes = CROWD_FRAMES * CROWD_MODES;
};
BRC_RECORD(CrowdLayers, layer);
struct CrowdDurations : brc_record<CrowdDurations> {
  static constexpr field_array<uint16_t, CROWD_FRAMES * CROWD_MODES> fields{0};
  static constexpr uint32_t bytes = 2 * CROWD_FRAMES * CROWD_MODES;
};
BRC_RECORD(CrowdDurations, fields);

// Stage 4: the three door groups' states 0..3 (shut, opening, open, closing) and positions 0..2, the
// call counter and the blink state 0..4.
inline constexpr uint32_t JM_DOORS = 3;
struct JMBackState : brc_record<JMBackState> {
  static constexpr field_array<uint8_t, JM_DOORS> state{0};
  static constexpr field<uint8_t> calls{3};
  static constexpr field_array<uint8_t, JM_DOORS> position{8};
  static constexpr field<uint8_t> blink{11};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(JMBackState, state, calls, position, blink);
// A door group's layer by position (boot data, groups B and C).
struct DoorLayers : brc_record<DoorLayers> {
  static constexpr field_array<uint8_t, 3> layer{0};
  static constexpr uint32_t bytes = 3;
};
BRC_RECORD(DoorLayers, layer);

// The sky: a gradient from deep to pale blue, six cloud bands rushing towards the viewer (one band
// every 48 fields) and crowding towards the horizon at row 360, and the back colour of the horizon.
void ZevCloud_Execute(Core& c, uint32_t record);
// The cloud quad, scrolling its texture one turn every 48 fields.
void ZevCloudR_Execute(Core& c, uint32_t record);
// The propeller: a quad turning by 6,400 a field within a third of a turn.
void ZevPropeller_Execute(Core& c, uint32_t record);
// Makes the three hull parts' state (the mybg block) and takes their homes from layers 1 to 3.
void ZevSHPInit(Core& c);
// One field of the parts' sway on both axes.
void ZevSHPExe(Core& c);
// Lets the hull parts' state go.
void ZevSHPEnd(Core& c);
// Stage 4's doors and blink (every 8 fields).
void JMBack(Core& c);
// Stage 6's bar: one pixel left every 81 fields, back to the right past 759.
void PoBarExe(Core& c);
// Stage 6's eye: toggles with chance 1 in 4 every 16 fields.
void PoEyeExe(Core& c);

extern const std::span<const core_fn_def> brc_fns_stage_props;
extern const std::span<const core_data> brc_data_stage_props;

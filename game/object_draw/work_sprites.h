// The projection of a work's world position onto the screen under the fight camera, and the builders
// that fill a sprite record (game/draw/sprite_arg.h) from a CharacterWork: its picture, its shadow,
// and each visible rectangle of the current cell and of its shadow.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// What ObjWorld2ScreenV writes: the work's point on the game screen and the camera's zoom.
struct ProjectedPoint : brc_record<ProjectedPoint> {
  static constexpr field<ee_f32> x{0};
  static constexpr field<ee_f32> y{4};
  static constexpr field<ee_f32> zoom{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(ProjectedPoint, x, y, zoom);

// World position (1/100 pixel) to game screen pixels under the camera and its zoom.
ee_f32 ObjWorld2ScreenX(Core& c, ee_f32 x);
ee_f32 ObjWorld2ScreenY(Core& c, ee_f32 y);
// The work's projected point and the zoom into out (a ProjectedPoint); the result is the zoom.
ee_f32 ObjWorld2ScreenV(Core& c, uint32_t work, uint32_t out);
ee_f32 GetObjScale(Core& c);  // the camera zoom

// The record of a work's picture, of its shadow, and of the current visible rectangle of its cell and
// of that rectangle's shadow. The picture builders run first: they leave rect_anchor for the rectangle
// builders and scr_pos for the turned rectangles' drawers.
void SetSpriteStruct(Core& c, uint32_t work, uint32_t arg);
void SetSpriteStructShadow(Core& c, uint32_t work, uint32_t arg);
void SetSpriteStructByVRect(Core& c, uint32_t work, uint32_t arg);
void SetSpriteStructByVRectShadow(Core& c, uint32_t work, uint32_t arg);

extern const std::span<const core_fn_def> brc_fns_work_sprites;

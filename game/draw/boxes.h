// Untextured boxes, frames and lines for menus, result screens, fades and the training displays. Each
// shape builds four strip vertices in its own stack frame and hands them to one untextured strip
// primitive, so a box is one chunk and one draw-list entry; a frame or an outline box is four. All
// positions and depths are game screen pixels (640 x 480, y growing downwards); colours are 0xAARRGGBB.
// A full list or buffer refuses a side silently, so a frame or outline can stop after any side.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"

// One colour, translucent through the current blend word, alpha halved for the GS.
void polydraw_FBox(Core& c, uint32_t colour, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 z);
void polydraw_PBox(Core& c, uint32_t colour, ee_f32 xa, ee_f32 ya, ee_f32 xb, ee_f32 yb, ee_f32 xc, ee_f32 yc,
                   ee_f32 xd, ee_f32 yd, ee_f32 z);
// One pixel thick: the band from (x0, y0)..(x1, y1) to the same line moved by (1, 1); WLine by (2, 2).
void polydraw_FLine(Core& c, uint32_t colour, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 z);
void polydraw_WLine(Core& c, uint32_t colour, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 z);
// Four one-pixel lines round the rectangle: top (one pixel longer), right, bottom, left.
void polydraw_LBox(Core& c, uint32_t colour, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 z);
// The same box drawn opaque: the source alpha only, the frame below not mixed in.
void polydraw_FBoxOPQ(Core& c, uint32_t colour, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 z);
// Gouraud: c0..c3 are the top-left, top-right, bottom-left and bottom-right colours. OPQ draws with
// the source alpha only (the frame below is not mixed in).
void polydraw_GBox(Core& c, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, ee_f32 x0, ee_f32 y0, ee_f32 x1,
                   ee_f32 y1, ee_f32 z);
void polydraw_GBoxOPQ(Core& c, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, ee_f32 x0, ee_f32 y0,
                      ee_f32 x1, ee_f32 y1, ee_f32 z);
// A Gouraud quadrilateral; the four points take c0, c2, c1, c3 in that order.
void polydraw_EX(Core& c, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, ee_f32 xa, ee_f32 ya, ee_f32 xb,
                 ee_f32 yb, ee_f32 xc, ee_f32 yc, ee_f32 xd, ee_f32 yd, ee_f32 z);
// A frame `width` wide outside the rectangle, as four Gouraud strips (top, right, bottom, left): colour
// a at the top-left and bottom-right corners, b at the other two.
void polydraw_Frm(Core& c, uint32_t a, uint32_t b, ee_f32 x0, ee_f32 y0, ee_f32 x1, ee_f32 y1, ee_f32 width,
                  ee_f32 z);
// The clear colour of the next frame from c (alpha dropped), and a full-screen Gouraud box at depth
// 1000 with a at the top left, b at the top right and bottom left, c at the bottom right.
void nlSetBackColor(Core& c, uint32_t a, uint32_t b, uint32_t colour);

extern const std::span<const core_fn_def> brc_fns_boxes;

// The textured strips: the vertex every textured strip drawer reads, and the shared strip vertex
// buffer (Vertex03Work, 32 of them, whose address the work-area code keeps in Vertex03Work_ptr).
#pragma once

#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

inline constexpr uint32_t VERTEX03_VERTICES = 32;

struct TexStripVertex : brc_record<TexStripVertex> {
  static constexpr field<ee_f32> x{0};   // game screen pixels, 640 wide
  static constexpr field<ee_f32> y{4};   // game screen pixels, growing downwards
  static constexpr field<ee_f32> z{8};   // depth; the first vertex's is the entry's key
  static constexpr field<ee_f32> u{16};  // texels, or a fraction of the texture's width
  static constexpr field<ee_f32> v{20};
  static constexpr field<uint32_t> colour{24};         // 0xAARRGGBB
  static constexpr field<uint32_t> offset_colour{28};  // the flash pass's colour; its alpha is not used
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(TexStripVertex, x, y, z, u, v, colour, offset_colour);

// ---- What the textured strip writers share (with the two-pass and background calls of strip.h) -----
//
// A textured chunk of n vertices is 3n + 4 quadwords: an A+D tag, TEX0 (the palette part the slot
// knows now; SpriteDisplay adds the placement), ALPHA_1, PRIM, then RGBAQ, UV and XYZ2 a vertex.

inline constexpr uint64_t TEX0_WHITE_PALETTE = 0x30146C0000000000;  // CBP 0x2360, 16-bit, CSA 16, CLD 1
inline constexpr uint64_t ALPHA_ADDITIVE = 0x8000000048;           // Cs x As + Cd

// How the vertices' u and v are given: in texels, or as fractions of the slot's texture size.
enum class tex_coords { texels, fractions };

// False when the first vertex's x or y lies beyond -1700.0 .. +1700.0 (EE comparisons: the edges
// pass, a zero exponent reads as zero). Every textured call tests its first vertex so, and only it.
bool tex_first_in_range(Core& c, uint32_t vertices);
// The one-pass strip: range test, admission, the slot's texture, one chunk and entry, colours halved.
void tex_strip(Core& c, int32_t n, uint32_t vertices, int32_t slot, tex_coords coords);
// The two-pass strip: the dimmed picture with the current blend word, then the same strip again
// behind it, added in the offset colours through the white palette with the PRIM given (textured or
// not). Both entries are keyed by the first vertex's z; the call is refused unless the list has two
// entries free and the buffer room for both chunks.
void tex_strip_two_pass(Core& c, int32_t n, uint32_t vertices, int32_t slot, tex_coords coords,
                        uint64_t flash_prim);

// ---- The game's functions ----------------------------------------------------------------------------

void nlsDispStripTexTrnsl(Core& c, int32_t n, uint32_t vertices, int32_t slot);     // u, v in texels
void nlsDispStripTex(Core& c, int32_t n, uint32_t vertices, int32_t slot);          // the same
void nlDispStripTexTrnsl(Core& c, int32_t n, uint32_t vertices, int32_t slot);      // u, v fractions
void nlsDispStripTexOfsTrnsl(Core& c, int32_t n, uint32_t vertices, int32_t slot);  // two passes, texels
void g_strip_init(Core& c);  // Vertex03Work from the work areas (0 when they are full)

extern const std::span<const core_fn_def> brc_fns_strip_tex;

// The gallery's picture viewer through the gallery kit: VIEW chosen on the menu, the picture's file
// loaded through the real loader, then the picture field by field under the pads; zoom values worked
// with the EE float library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/draw/textures.h"
#include "game/menus/gallery.h"
#include "game/menus/gallery_kit.h"
#include "game/records/rows/gallery.h"
#include "game/menus/rows/gallery_screen.h"
#include "game/runtime/ee_float.h"
#include "game/system/archive.h"
#include "game/system/rows/archive.h"

namespace gallery_viewer_test {

using screen_kit::field_record;
using screen_kit::held;
using namespace gallery_kit;
// Held-pad bits for R1 and L1, as the kit's held masks take them.
constexpr uint32_t kR1 = 0x08, kL1 = 0x04;
// Same bit patterns as the viewer's constants, so expected values match bit for bit.
constexpr ee_f32 kStep{0x3CA3D70Au};  // 0.02
constexpr ee_f32 kHalf{0x3F000000u}, kTwo{0x40000000u}, k256{0x43800000u};
// The step number of kShow in the viewer.
constexpr int32_t kShowStep = 4;

class Viewer : public gallery_kit::gallery_screen {
 protected:
  // VIEW on picture `pict` (cleared first when it is a challenge), Circle, and the fields up to the
  // viewer's first field of step 4 (not run).
  std::vector<field_record> to_view(int32_t pict) {
    // Pictures below 32 are cleared first so VIEW is offered. Picture 32 is used later without
    // clearing.
    if (pict < 32) cleared(uint32_t(pict));
    to_menu(pict, GALLERY_VIEW);
    field();
    std::vector<field_record> out{field({kCircle, 0})};
    // The cap of 100 fields ends the loop if the load never reaches step 4.
    for (int n = 0; n < 100 && out.back().step != kShowStep; ++n) out.push_back(field());
    return out;
  }
  // These accessors read and write the viewer's state directly in core memory.
  ee_f32 zoom() { return c().ld_f32(core_addr(c(), brc_sym_gallery_zoom)); }
  int32_t x() { return c().ld_s32(core_addr(c(), brc_sym_gallery_pos_x)); }
  int32_t y() { return c().ld_s32(core_addr(c(), brc_sym_gallery_pos_y)); }
  void set_zoom(ee_f32 z) { c().st_f32(core_addr(c(), brc_sym_gallery_zoom), z); }
  void set_pos(int32_t px, int32_t py) {
    c().st_u32(core_addr(c(), brc_sym_gallery_pos_x), uint32_t(px));
    c().st_u32(core_addr(c(), brc_sym_gallery_pos_y), uint32_t(py));
  }
  // The comment layer's parts a field shows.
  struct layer {
    bool band = false, upper_band = false, comment = false, hints = false;
    std::string caption;
  };
  // Recognises comment_layer's draws by position. The slot-238 sprite at 70,304 is the comment.
  // Untextured four-vertex prims spanning 0..640 are the bands. The texts at the hint and caption
  // positions are matched last.
  static layer layer_of(const field_record& r) {
    layer l;
    for (const draw_trace::prim& p : r.prims) {
      if (p.slot == 238 && p.x0() == 70 && p.y0() == 304) l.comment = true;
      // Only prims with no slot and four vertices are tested as bands, so the picture's own
      // sprites never count.
      if (p.slot >= 0 || p.v.size() != 4) continue;
      if (p.x0() == 0 && p.x1() == 640 && p.y0() == 312 && p.y1() == 468) l.band = true;
      if (p.x0() == 0 && p.x1() == 640 && p.y0() == 16 && p.y1() == 56) l.upper_band = true;
    }
    bool keys = false, zooms = false;
    for (const draw_trace::text& t : r.texts) {
      if (t.x == 112 && t.y == 416 && t.s.find("COMMENT ON/OFF") != std::string::npos) keys = true;
      if (t.x == 112 && t.y == 434 && t.s == "R1-ZOOM IN  L1-ZOOM OUT") zooms = true;
      if (t.x == 136 && t.y == 32) l.caption = t.s;
    }
    // The hints count as shown only when both hint lines were drawn.
    l.hints = keys && zooms;
    return l;
  }
};

TEST_F(Viewer, VIEWFadesTheMenuOutThenLoadsThePicturesFileIntoSlots237On) {
  ASSERT_NO_FATAL_FAILURE(open());
  // Non-default zoom, position and a hidden comment are set first, so the checks below prove the
  // fade's first field resets all four.
  set_zoom(kTwo);
  set_pos(1, 2);
  c().st_u32(core_addr(c(), brc_sym_gallery_comment), 0);
  const auto fields = to_view(11);
  ASSERT_EQ(fields.back().step, kShowStep);
  EXPECT_EQ(fields[0].step, 2);
  EXPECT_EQ(sounds.size(), 0u);
  int32_t fading = 0;
  for (const field_record& r : fields) fading += r.step == 2 ? 1 : 0;
  EXPECT_EQ(fading, 21) << "the field Circle chose VIEW, then the 20 fields of the fade";
  EXPECT_TRUE(fields[1].shows("VIEW")) << "the menu stands behind the fade";
  EXPECT_EQ(zoom().bits, EE_F32_ONE.bits);
  EXPECT_EQ(x(), 320);
  EXPECT_EQ(y(), 240);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_gallery_comment)), 1);
  const uint32_t slots = core_addr(c(), brc_sym_FileSlot);
  EXPECT_EQ(c().ld(slots, FileSlot::file.at(0)), 54 + 11);
  const uint32_t file = c().ld_u32(core_addr(c(), brc_sym_gallery_pict_file));
  EXPECT_EQ(file, c().ld(slots, FileSlot::buffer.at(0)));
  // Slots 237 and 238 take two successive sets from the loaded file.
  EXPECT_EQ(slot_source(237), file + screen_kit::set_offset(2, 0, 8, 8));
  EXPECT_EQ(slot_source(238), file + screen_kit::set_offset(2, 1, 8, 8));
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(slide(i), int32_t(32 + 4 * i)) << i;
}

TEST_F(Viewer, HeldR1AndL1StepTheZoomInSinglePrecisionUpToItsLimits) {
  ASSERT_NO_FATAL_FAILURE(open());
  for (uint32_t button : {kR1, kL1}) {
    to_view(1);
    std::vector<ee_f32> want;
    ee_f32 z = EE_F32_ONE;
    // The expected zooms are worked out with the same float additions and clamps as the viewer.
    for (int f = 0; f < 60; ++f) {
      z = button == kR1 ? z + kStep : z - kStep;
      if (z < kHalf) z = kHalf;
      if (z > kTwo) z = kTwo;
      want.push_back(z);
    }
    for (int f = 0; f < 60; ++f) {
      // Alternating pad 0 and pad 1 shows that a button held on either pad steps the zoom.
      field(f % 2 == 0 ? held{button, 0} : held{0, button});
      ASSERT_EQ(zoom().bits, want[size_t(f)].bits) << "button " << button << " field " << f + 1;
    }
    if (button == kR1) {
      EXPECT_EQ(want[49].bits, 0x3FFFFFF8u) << "1.9999990 after 50 fields, under the limit";
      EXPECT_EQ(want[50].bits, kTwo.bits);
    } else {
      // Field 25's step falls just under the limit, which lifts it back to 0.5.
      const ee_f32 raw = want[23] - kStep;
      // Reads the raw float bits back as a host float to compare with a tolerance.
      float value;
      std::memcpy(&value, &raw.bits, 4);
      EXPECT_NEAR(value, 0.4999990, 5e-7) << "field 25 before the limit";
      EXPECT_GT(want[23].bits, kHalf.bits);
      EXPECT_EQ(want[24].bits, kHalf.bits);
    }
  }
}

TEST_F(Viewer, TheCentreStaysWithin256TimesTheZoomOfTheScreensCentre) {
  ASSERT_NO_FATAL_FAILURE(open());
  // Each case holds a diagonal for 160 fields, or 640 pixels, which is more than any reach, so the
  // centre ends on its bounds. At zoom 0.5 that is 320 ± 128 and 240 ± 128. At zoom 2 it is 320 ±
  // 512 and 240 ± 512.
  struct Case {
    ee_f32 z;
    uint32_t held;
    int32_t x, y;
  } cases[] = {
      {kHalf, kUp | kLeft, 192, 112},   {kHalf, kDown | kRight, 448, 368},
      {kTwo, kUp | kLeft, -192, -272},  {kTwo, kDown | kRight, 832, 752},
  };
  for (const Case& k : cases) {
    to_view(1);
    set_zoom(k.z);
    run(160, {k.held, 0});
    EXPECT_EQ(x(), k.x) << k.z.bits << " " << k.held;
    EXPECT_EQ(y(), k.y) << k.z.bits << " " << k.held;
  }
  // Zooming out at the far corner pulls the centre in within the same field.
  to_view(1);
  set_zoom(kTwo);
  set_pos(832, 752);
  field({kL1, 0});
  // One L1 field takes zoom 2 to 1.98, so the reach is 256 × 1.98 and the corner is clamped to
  // that.
  const ee_f32 z = kTwo - kStep;
  const ee_f32 reach = k256 * z;
  EXPECT_EQ(zoom().bits, z.bits);
  EXPECT_EQ(x(), ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(320) + reach));
  EXPECT_EQ(y(), ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(240) + reach));
  EXPECT_LT(x(), 832);
}

TEST_F(Viewer, CircleHidesAndShowsTheCommentTheHintsAndThePasswordTogether) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct Case {
    int32_t pict;
    std::string caption;
  } cases[] = {{3, "PASSWORD FOR BCK2 - TWERLINQ -"},
               {11, "PASSWORD FOR BCK2 - MOSSFLEX -"},
               {19, "PASSWORD FOR BCK2 - QUILBRAG -"},
               {1, ""},
               {32, ""}};
  for (const Case& k : cases) {
    to_view(k.pict);
    // The first step-4 field already shows the layer because the fade set the comment flag to 1.
    const layer shown = layer_of(field());
    EXPECT_TRUE(shown.band && shown.comment && shown.hints) << k.pict;
    EXPECT_EQ(shown.upper_band, !k.caption.empty()) << k.pict;
    EXPECT_EQ(shown.caption, k.caption) << k.pict;
    const layer hidden = layer_of(field({kCircle, 0}));
    EXPECT_FALSE(hidden.band || hidden.upper_band || hidden.comment || hidden.hints) << k.pict;
    EXPECT_EQ(hidden.caption, "") << k.pict;
    // A blank field between the two presses keeps the second Circle, on pad 1, a separate press
    // from the first.
    field();
    const layer again = layer_of(field({0, kCircle}));
    EXPECT_TRUE(again.band && again.comment && again.hints) << k.pict;
    EXPECT_EQ(again.caption, k.caption) << k.pict;
  }
}

TEST_F(Viewer, EachTrailCopySettlesAtTheZoomAfter32Plus4iFields) {
  ASSERT_NO_FATAL_FAILURE(open());
  to_view(1);
  std::vector<std::vector<float>> widths;
  // 62 fields cover copy 7 settling at field 60 with a field to spare. Every field must draw all 8
  // slot-237 copies.
  for (int f = 0; f < 62; ++f) {
    const field_record r = field();
    std::vector<float> w;
    for (const draw_trace::prim& p : r.prims)
      if (p.slot == 237) w.push_back(p.x1() - p.x0());
    ASSERT_EQ(w.size(), 8u) << f;
    widths.push_back(w);
  }
  EXPECT_GT(widths[0][0], 256.0f * 1.5f) << "copy 0 starts 1.528 times the size";
  EXPECT_GT(widths[0][7], 256.0f * 2.8f) << "copy 7 starts 2.83 times the size";
  for (size_t i = 0; i < 8; ++i) {
    // Copy i is still wider than 256 one field before 32 + 4i fields and exactly 256 from then on,
    // e.g. copy 3 settles at field 44.
    const size_t settles = 32 + 4 * i;
    EXPECT_GT(widths[settles - 1][i], 256.0f) << "copy " << i;
    EXPECT_EQ(widths[settles][i], 256.0f) << "copy " << i;
    EXPECT_EQ(widths[61][i], 256.0f) << "copy " << i;
  }
}

TEST_F(Viewer, CrossInTheFirstFieldLeavesAndTheMenuReturnsWithoutTheSlide) {
  ASSERT_NO_FATAL_FAILURE(open());
  to_view(1);
  // Cross on the very first step-4 field moves to step 5 with the timer reset.
  const field_record cross = field({kCross, 0});
  EXPECT_EQ(cross.step, 5);
  EXPECT_EQ(cross.timer, 0);
  int32_t n = 0;
  field_record r;
  // The cap of 40 fields ends the loop if the fade never returns to the menu.
  while (n < 40 && (r = field()).step == 5) {
    ++n;
    EXPECT_EQ(sprites(r, 237).size(), 8u) << "the picture stays behind the fade";
    EXPECT_FALSE(layer_of(r).band);
  }
  EXPECT_EQ(n, 20) << "the 20 fields of the fade (the first starts it), then the menu";
  EXPECT_EQ(r.step, 1);
  EXPECT_EQ(r.timer, 0);
  // Leaving clears every slide value, so the trail replays on the next VIEW.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(slide(i), 0) << i;
  const field_record menu = field();
  // Once back on the menu, its eight slot-33 sprites all stand at x 352.
  const auto thumbs = sprites(menu, 33);
  ASSERT_EQ(thumbs.size(), 8u);
  for (const auto* p : thumbs) EXPECT_EQ(p->x0(), 352.0f);
}

}  // namespace gallery_viewer_test

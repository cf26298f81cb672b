// The gallery's picture viewer: the menu fades out, the picture's file is loaded and the picture zooms
// in over its background with a trail of fading copies; the player pans and zooms it, hides or shows
// its comment, and leaves with Cross back to the menu; see gallery.h.
#include <iterator>
#include <string_view>

#include "game/draw/boxes.h"
#include "game/draw/fonts.h"
#include "game/draw/sprite_drawers.h"
#include "game/menus/gallery.h"
#include "game/menus/menu_common.h"
#include "game/records/rows/gallery.h"
#include "game/menus/rows/gallery_screen.h"
#include "game/menus/rows/gallery_viewer.h"
#include "game/records/rows/info.h"
#include "game/system/archive.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"

namespace {

enum text : uint32_t { kHintKeys, kHintZoom, kPassword3, kPassword11, kPassword19 };
// In the HUD font w is the Circle symbol, x the Cross symbol and h, b, d, f the directions.
constexpr std::string_view kTexts[] = {
    "w-COMMENT ON/OFF  x-END  hbdf-MOVE", "R1-ZOOM IN  L1-ZOOM OUT", "PASSWORD FOR BCK2 - TWERLINQ -",
    "PASSWORD FOR BCK2 - MOSSFLEX -",     "PASSWORD FOR BCK2 - QUILBRAG -",
};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 160, "the texts outgrow their row in game/menus/gallery_viewer.rows");
constexpr uint32_t text_at(uint32_t t) { return brc_sym_GalleryViewerTexts + kPool.off[t]; }

enum step : int32_t { kMenu = 1, kFadeOut = 2, kLoad = 3, kShow = 4, kBack = 5 };

// Picture n is read from file 54 + n, so picture 11 reads file 65.
constexpr int32_t kFirstPictureFile = 54;
constexpr int32_t kPictureBuffer = 0;
constexpr int32_t kPictureSlot = 237;  // the picture, then its comment
constexpr int32_t kCommentSlot = 238;
constexpr int32_t kCentreX = 320, kCentreY = 240;
// Pixels the centre moves per field for each held direction; opposite directions held together
// cancel.
constexpr int32_t kPan = 4;
constexpr uint16_t kTopLeft = 5;
constexpr uint32_t kShade = 0xA0000000u;

constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kOne = EE_F32_ONE;
constexpr ee_f32 kZoomStep{0x3CA3D70Au};  // 0.02
constexpr ee_f32 kZoomLeast{0x3F000000u};  // 0.5
constexpr ee_f32 kZoomMost{0x40000000u};   // 2.0
// With reach 256 × zoom, zoom 2 gives 512, so x may run from 320 − 512 = −192 to 320 + 512 = 832.
constexpr ee_f32 kReach{0x43800000u};      // 256.0: how far the centre may leave the screen's, at zoom 1
constexpr ee_f32 kCaptionAlpha{0x3F400000u};  // 0.75
constexpr ee_f32 kWidth{0x44200000u};      // 640.0
constexpr ee_f32 kBandTop{0x439C0000u};    // 312.0
constexpr ee_f32 kBandBottom{0x43EA0000u};  // 468.0
constexpr ee_f32 kUpperTop{0x41800000u};   // 16.0
constexpr ee_f32 kUpperBottom{0x42600000u};  // 56.0

// Address of the job row whose step and timer fields drive gallery_viewer_step.
uint32_t job(Core& c) { return core_addr(c, brc_sym_JobMode); }
// Follows the pointer stored at gl_info and reads that record's picture number.
int32_t pict_of(Core& c) { return c.ld(c.ld_u32(core_addr(c, brc_sym_gl_info)), GalleryInfo::pict); }

// The timer is cleared with every step change, so the new step's first field sees timer 0;
// kFadeOut relies on that to start its fade.
void set_step(Core& c, int32_t s) {
  c.st(job(c), JobState::step, s);
  c.st(job(c), JobState::timer, 0);
}

// Passed to gallery_fading so the menu and its thumbnail stay drawn behind the fade out.
void menu_behind(Core& c) {
  gallery_mode_disp(c, brc_sym_GalleryMenuItems, c.ld_s32(core_addr(c, brc_sym_gallery_sel)));
  put_thumbnail(c);
}

// The three pictures whose comment carries a password, by picture number; 0 for the others.
uint32_t password(int32_t pict) {
  switch (pict) {
    case 3: return text_at(kPassword3);
    case 11: return text_at(kPassword11);
    case 19: return text_at(kPassword19);
    default: return 0;
  }
}

// The lower band goes down first, so the comment sprite and both hint lines draw over it. Only
// password pictures also get the upper band and the caption at 136,32.
void comment_layer(Core& c) {
  const int32_t pict = pict_of(c);
  const uint32_t caption = password(pict);
  polydraw_FBox(c, kShade, kZero, kBandTop, kWidth, kBandBottom, kOne);
  if (caption != 0) polydraw_FBox(c, kShade, kZero, kUpperTop, kWidth, kUpperBottom, kOne);
  EasySpriteDrawEX(c, kCommentSlot, 70, 304, kTopLeft, kOne, kCaptionAlpha);
  FontDraw(c, text_at(kHintKeys), 112, 416, 255, kOne);
  FontDraw(c, text_at(kHintZoom), 112, 434, 255, kOne);
  if (caption != 0) FontDraw(c, caption, 136, 32, 255, kOne);
}

// A coordinate held within `reach` of `centre`: a bound taken is truncated toward zero.
int32_t held_within(int32_t v, int32_t centre, ee_f32 reach) {
  const ee_f32 mid = ee_fpu_cvt_s_w(centre);
  const ee_f32 lo = mid - reach;
  const ee_f32 hi = mid + reach;
  if (ee_fpu_cvt_s_w(v) < lo) v = ee_fpu_cvt_w_s(lo);
  if (ee_fpu_cvt_s_w(v) > hi) v = ee_fpu_cvt_w_s(hi);
  return v;
}

}  // namespace

// Called once per field in kShow. Both pads are ORed, so either pad steers. It pans first, then
// clamps the zoom to 0.5..2, then clamps the position with the new zoom's reach. Because of that
// order, zooming out at an edge pulls the centre in within the same field.
void gal_fullscreen_keycheck(Core& c) {
  const uint32_t held = menu_held(c, 0) | menu_held(c, 1);
  const uint32_t px = core_addr(c, brc_sym_gallery_pos_x);
  const uint32_t py = core_addr(c, brc_sym_gallery_pos_y);
  const uint32_t pz = core_addr(c, brc_sym_gallery_zoom);
  int32_t x = c.ld_s32(px);
  int32_t y = c.ld_s32(py);
  if ((held & PAD_UP) != 0) y -= kPan;
  if ((held & PAD_DOWN) != 0) y += kPan;
  if ((held & PAD_LEFT) != 0) x -= kPan;
  if ((held & PAD_RIGHT) != 0) x += kPan;
  ee_f32 zoom = c.ld_f32(pz);
  if ((held & BUTTON_R1) != 0) zoom = zoom + kZoomStep;
  if ((held & BUTTON_L1) != 0) zoom = zoom - kZoomStep;
  if (zoom < kZoomLeast) zoom = kZoomLeast;
  if (zoom > kZoomMost) zoom = kZoomMost;
  c.st_f32(pz, zoom);
  // The reach is taken from the clamped zoom of this field, not the zoom stored before it.
  const ee_f32 reach = kReach * zoom;
  c.st_u32(py, uint32_t(held_within(y, kCentreY, reach)));
  c.st_u32(px, uint32_t(held_within(x, kCentreX, reach)));
  if (menu_pressed_any(c, BUTTON_CIRCLE)) {
    const uint32_t shown = core_addr(c, brc_sym_gallery_comment);
    // Toggles the flag between 1 and 0; any other nonzero value also becomes 0.
    c.st_u32(shown, c.ld_s32(shown) == 0 ? 1u : 0u);
  }
  // Cross advances the step by one, which in kShow means kBack with its timer reset.
  if (menu_pressed_any(c, BUTTON_CROSS)) set_step(c, c.ld(job(c), JobState::step) + 1);
}

// Runs one field of the viewer for step s. kMenu and any unknown step fall to default and do
// nothing here.
void gallery_viewer_step(Core& c, int32_t s) {
  switch (s) {
    case kFadeOut:
      // On the fade's first field, it starts the fade and resets the view to the centre, zoom 1,
      // comment shown, so a previous visit's pan or zoom never carries over.
      if (c.ld(job(c), JobState::timer) == 0) {
        gallery_fading(c, menu_behind);
        c.st_u32(core_addr(c, brc_sym_gallery_pos_x), uint32_t(kCentreX));
        c.st_u32(core_addr(c, brc_sym_gallery_pos_y), uint32_t(kCentreY));
        c.st_f32(core_addr(c, brc_sym_gallery_zoom), kOne);
        c.st_u32(core_addr(c, brc_sym_gallery_comment), 1);
        return;
      }
      // While gallery_fading still reports a fade in progress, the load waits. The read is started
      // only after the fade ends, and its handle is kept for kLoad.
      if (gallery_fading(c, menu_behind)) return;
      {
        const uint32_t file = FileReadSelect(c, kFirstPictureFile + pict_of(c), kPictureBuffer);
        c.st_u32(core_addr(c, brc_sym_gallery_pict_file), file);
      }
      return set_step(c, kLoad);
    case kLoad: {
      // A zero from FileReadCheck means the read is unfinished, so the step is tried again next
      // field.
      if (FileReadCheck(c) == 0) return;
      Gallery_Main_Init(c, c.ld_u32(core_addr(c, brc_sym_gallery_pict_file)), kPictureSlot);
      const uint32_t slide = core_addr(c, brc_sym_gallery_slide);
      // Trail copy i gets the value 32 + 4i, from 32 for copy 0 to 60 for copy 7.
      for (uint32_t i = 0; i < uint32_t(GALLERY_TRAIL_COPIES); ++i) c.st_u32(slide + 4 * i, 32 + 4 * i);
      return set_step(c, kShow);
    }
    case kShow:
      gal_fullscreen_keycheck(c);
      EasySpriteDrawFullScreenEX(c);
      // The comment layer is drawn only when the flag is exactly 1, after the picture so it sits
      // on top.
      if (c.ld_s32(core_addr(c, brc_sym_gallery_comment)) == 1) comment_layer(c);
      return;
    case kBack:
      // The picture keeps drawing behind the fade back. Once the fade ends, the slide values are
      // zeroed so the trail restarts on the next visit.
      if (gallery_fading(c, EasySpriteDrawFullScreenEX)) return;
      set_step(c, kMenu);
      c.fill(core_addr(c, brc_sym_gallery_slide), 0, 4 * uint32_t(GALLERY_TRAIL_COPIES));
      return;
    default: return;
  }
}

namespace {
// Exposes gal_fullscreen_keycheck in the core's function table, and places the text pool at its
// row symbol.
const core_fn_def kFunctions[] = {CORE_FN(gal_fullscreen_keycheck, 0)};
const core_data kData[] = {kPool.data(brc_sym_GalleryViewerTexts)};
}  // namespace

const std::span<const core_fn_def> brc_fns_gallery_viewer = kFunctions;
const std::span<const core_data> brc_data_gallery_viewer = kData;

// Tests only: the gallery screen's kit. The screens' kit (testing/screen_kit.h) with the gallery's jobs
// 27-29 named, the menu file (152) of 205 tiny sets and the picture files (54 + n) of pictures 1, 3,
// 11, 19, 32 and 40 (two 256 x 256 sets: the picture and its comment); after the boot a synthetic
// picture table (challenge pictures 0-31, user pictures 32-39, story 40-81, endings 82-97) with a
// challenge record per challenge picture, number texts "P<n>" and character names "CH<id>", the
// record at a fixed place, the save's default flags (24-31 unlisted, nothing cleared), the auto-save
// off.
//
//   class Gallery : public gallery_kit::gallery_screen {};
//   TEST_F(Gallery, ...) {
//     ASSERT_NO_FATAL_FAILURE(open());
//     cleared(1);
//     to_menu(1, GALLERY_VIEW);          // job 29 at the menu, picture 1, the cursor on VIEW
//     const auto r = field({0, 0x20});   // pad 1 presses Circle
//   }
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/draw/textures.h"
#include "game/effects/stage_bg.h"
#include "game/menus/gallery.h"
#include "game/menus/menu_kit.h"
#include "game/menus/ranking.h"
#include "game/records/rows/gallery.h"
#include "game/menus/rows/gallery_records.h"
#include "game/menus/rows/gallery_screen.h"
#include "game/records/rows/info.h"
#include "game/menus/rows/ranking.h"
#include "game/system/userinfo.h"
#include "testing/screen_kit.h"

namespace gallery_kit {

using screen_kit::field_record;
using screen_kit::held;
inline constexpr uint32_t kCircle = 0x20, kCross = 0x40, kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
inline constexpr uint32_t kRecord = 0x1C28000;  // the gallery record
inline constexpr uint32_t kRules = 0x1C29000;   // the challenge records, one per challenge picture
inline constexpr uint32_t kNumbers = 0x1C2A000;  // the pictures' number texts, 8 bytes each
inline constexpr uint32_t kNames = 0x1C2A400;    // the character names, 8 bytes each
inline constexpr uint32_t kMenuSets = 205;

inline constexpr int32_t kChallengeJob = 21, kAutoSaveJob = 45, kResetJob = 3;

// The challenge pictures' characters: P 1 + n mod 18 against E 1 + (n + 5) mod 18, a normal opponent;
// picture 5 is a mirror match, picture 6 has the opponent's special version, picture 7 a dummy.
inline uint32_t player_of(uint32_t n) { return n == 5 ? 4 : 1 + n % 18; }
inline uint32_t enemy_of(uint32_t n) { return n == 5 ? 4 : 1 + (n + 5) % 18; }

inline void put_text(Core& c, uint32_t at, const std::string& s) {
  for (size_t i = 0; i <= s.size(); ++i) c.st_u8(at + uint32_t(i), uint8_t(s.c_str()[i]));
}
inline std::string number_text(uint32_t n) { return "P" + std::to_string(n); }
inline std::string name_text(uint32_t id) { return "CH" + std::to_string(id); }

class gallery_screen : public screen_kit::screen_test {
 protected:
  std::unique_ptr<menu_kit::sound_ear> ear;
  std::vector<int32_t> sounds;

  void open(brc_test::bytes menu_file = screen_kit::screen_file(kMenuSets)) {
    name_job(27, "GalleryInit");
    name_job(28, "GalleryLoad");
    name_job(29, "GalleryMain");
    add_file(152, std::move(menu_file));
    for (uint32_t n : {1u, 3u, 11u, 19u, 32u, 40u}) add_file(54 + int32_t(n), screen_kit::screen_file(2, 8, 8));
    ASSERT_NO_FATAL_FAILURE(open_screen());
    c().st_u32(core_addr(c(), brc_sym_gl_info), kRecord);
    pictures();
    const uint32_t u = brc_sym_userinfo;
    for (uint32_t i = 0; i < 128; ++i) {
      c().st(u, UserInfo::gstart.at(i), uint32_t(i < GALLERY_PICTURES && (i < 24 || i >= 32) ? 1 : 0));
      c().st(u, UserInfo::gcheck.at(i), 0u);
    }
    c().st(u, UserInfo::rules_tail.at(0), uint8_t(0));
    ear = std::make_unique<menu_kit::sound_ear>(c());
    watch("pict", kRecord, GalleryInfo::pict);
    watch("sel", core_addr(c(), brc_sym_gallery_sel));
  }
  // The picture table, its challenge records, the number texts and the character names.
  void pictures() {
    const uint32_t table = core_addr(c(), brc_sym_GalleryPictures);
    for (uint32_t n = 0; n < GALLERY_PICTURES; ++n) {
      const uint32_t row = table + GalleryPicture::bytes * n;
      const bool challenge = n < 32;
      c().st(row, GalleryPicture::number, kNumbers + 8 * n);
      put_text(c(), kNumbers + 8 * n, number_text(n));
      c().st(row, GalleryPicture::challenge, challenge ? 0 : -1);
      c().st(row, GalleryPicture::cpu_level, challenge ? 3 : n < 40 ? -1 : 0);
      c().st(row, GalleryPicture::time, challenge ? 99 : n >= 82 ? -1 : 0);
      c().st(row, GalleryPicture::command, -1);
      c().st(row, GalleryPicture::rule, challenge ? kRules + GalleryChallenge::bytes * n : 0u);
      if (!challenge) continue;
      const uint32_t rule = kRules + GalleryChallenge::bytes * n;
      c().fill(rule, 0, GalleryChallenge::bytes);
      c().st(rule, GalleryChallenge::player, player_of(n));
      c().st(rule, GalleryChallenge::enemy, enemy_of(n));
      c().st(rule, GalleryChallenge::flags, n == 7 ? 0x8000u : 0u);
      c().st(rule, GalleryChallenge::enemy_variant, n == 6 ? 0 : -1);
    }
    const uint32_t names = core_addr(c(), brc_sym_CharaNameTable);
    for (uint32_t id = 0; id < 19; ++id) {
      c().st(names, CharaNameTable::name.at(id), kNames + 8 * id);
      put_text(c(), kNames + 8 * id, name_text(id));
    }
  }
  // The stage the challenge chose (StageNumber), and a number no choice makes.
  int32_t stage_number() { return c().ld_s32(core_addr(c(), brc_sym_StageNumber)); }
  static constexpr int32_t kStageUnchosen = -7;
  void cleared(uint32_t n) { c().st(brc_sym_userinfo, UserInfo::gcheck.at(n), 1u); }
  void listed(uint32_t n, bool on) { c().st(brc_sym_userinfo, UserInfo::gstart.at(n), on ? 1u : 0u); }

  // From job 27 with the remembered picture to the menu (step 1), its first field not yet run.
  void to_menu(int32_t pict, int32_t sel = 0) {
    c().st(kRecord, GalleryInfo::pict, pict);
    start(27);
    run_until([](const field_record& r) { return r.job == 29 && r.step == 1; }, 200);
    c().st_u32(core_addr(c(), brc_sym_gallery_sel), uint32_t(sel));
    ear->heard();
  }
  field_record field(held h = {}) {
    field_record r = step(h);
    sounds = ear->heard();
    return r;
  }
  int32_t sel() { return c().ld_s32(core_addr(c(), brc_sym_gallery_sel)); }
  int32_t pict() { return c().ld(kRecord, GalleryInfo::pict); }
  int32_t slide(uint32_t i) { return c().ld_s32(core_addr(c(), brc_sym_gallery_slide) + 4 * i); }
  uint32_t slot_source(int32_t slot) { return c().ld(pxf_slot_at(c(), slot), PxfSlot::source); }
  static const draw_trace::dc_text* dc(const field_record& r, const std::string& s) {
    for (const draw_trace::dc_text& t : r.dc_texts)
      if (t.s == s) return &t;
    return nullptr;
  }
  static std::vector<const draw_trace::prim*> sprites(const field_record& r, int32_t slot) {
    std::vector<const draw_trace::prim*> out;
    for (const draw_trace::prim& p : r.prims)
      if (p.slot == slot) out.push_back(&p);
    return out;
  }
};

}  // namespace gallery_kit

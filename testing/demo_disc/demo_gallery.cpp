// The gallery's part of the demo disc (demo_gallery.h).
#include "testing/demo_disc/demo_gallery.h"

#include <stdexcept>
#include <string>

#include "game/menus/gallery.h"
#include "game/menus/rows/gallery_records.h"
#include "host/common/le.h"
#include "testing/core_kit.h"

namespace demo_disc {

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;  // -1 in the table's signed words

// Builds the gallery's block (challenge records, then the number texts) and the picture table,
// then writes both into the executable image; it throws before writing anything if a row of either
// release overlaps the block.
void gallery_data(brc_test::boot_image& img) {
  // A row collides when its address range [a, a + size) meets [kGalleryDataAt, kGalleryDataEnd);
  // an unbound address in a release is skipped.
  for (const brc_test::row_both& row : brc_test::rows_both())
    for (const uint32_t a : {row.kr, row.jp})
      if (a != CORE_ADDR_UNBOUND && a < kGalleryDataEnd && a + row.size > kGalleryDataAt)
        throw std::runtime_error(std::string("demo_disc: the row ") + row.name + " lies in the gallery's block");
  // The block: the challenge records, then the number texts ("00" to "97", a word each).
  const uint32_t rules = kGalleryDataAt;
  // The number texts start right after the last challenge record, at kGalleryDataAt + 32 records'
  // bytes.
  const uint32_t numbers = rules + GalleryChallenge::bytes * kGalleryChallenges;
  // Each text gets one zeroed word, so its two digits are always followed by zero bytes.
  brc_test::bytes block(numbers - kGalleryDataAt + 4 * GALLERY_PICTURES, 0);
  if (kGalleryDataAt + block.size() > kGalleryDataEnd) throw std::runtime_error("demo_disc: the gallery's data overruns its block");
  brc_test::bytes table(GalleryPicture::bytes * GALLERY_PICTURES, 0);
  for (uint32_t n = 0; n < GALLERY_PICTURES; ++n) {
    const uint32_t text = numbers + 4 * n;
    // Two digits only: picture 7 gets "07", picture 42 gets "42".
    block[text - kGalleryDataAt] = uint8_t('0' + n / 10);
    block[text - kGalleryDataAt + 1] = uint8_t('0' + n % 10);
    uint8_t* p = &table[GalleryPicture::bytes * n];
    le_put_u32(p + GalleryPicture::number.off, text);
    le_put_u32(p + GalleryPicture::command.off, kNone);
    // Pictures past the challenges get no record; e.g. 35 is cpu -1 and time 0 (user), 50 is 0 and
    // 0 (story), 90 is 0 and -1 (ending).
    if (n >= kGalleryChallenges) {
      // Without a challenge: cpu_level -1 marks a user picture, time -1 an ending picture.
      le_put_u32(p + GalleryPicture::challenge.off, kNone);
      le_put_u32(p + GalleryPicture::cpu_level.off, n < kGalleryUserEnd ? kNone : 0);
      le_put_u32(p + GalleryPicture::time.off, n >= kGalleryStoryEnd ? kNone : 0);
      continue;
    }
    const uint32_t rule = rules + GalleryChallenge::bytes * n;
    le_put_u32(p + GalleryPicture::challenge.off, n);
    le_put_u32(p + GalleryPicture::cpu_level.off, uint32_t(kGalleryCpuLevel));
    le_put_u32(p + GalleryPicture::time.off, uint32_t(kGalleryTime));
    le_put_u32(p + GalleryPicture::rule.off, rule);
    uint8_t* r = &block[rule - kGalleryDataAt];
    // Fighters cycle through 1 to 18, so challenge 20 gets character 3.
    le_put_u32(r + GalleryChallenge::player.off, uint32_t(gallery_player(n)));
    le_put_u32(r + GalleryChallenge::enemy.off, uint32_t(kGalleryOpponent));
    le_put_u16(r + GalleryChallenge::player_life.off, uint16_t(kGalleryPlayerLife));
    le_put_u16(r + GalleryChallenge::enemy_life.off, uint16_t(kGalleryOpponentLife));
    le_put_u32(r + GalleryChallenge::enemy_variant.off, kNone);  // a normal colour
  }
  img.data("", kGalleryDataAt, block);
  img.data("", brc_test::row_addr(brc_sym_GalleryPictures), table);
}

}  // namespace

void gallery(screen_kit::screen_disc& d) {
  // The menu file comes first; the picture table and block are only written when the executable is
  // extended.
  d.add_file(kGalleryMenuFile, screen_kit::screen_file(kGalleryMenuSets, 2, 2, 0x20));
  d.extend_executable(gallery_data);
}

}  // namespace demo_disc

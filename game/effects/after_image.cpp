// The fighters' after-image rings: each drawn, unfrozen field of a fighter records its pose, and the
// drawing pass borrows an older pose to draw a fading copy behind the fighter.
#include "game/effects/after_image.h"

#include "game/effects/rows/after_image.h"
#include "game/records/battle.h"

namespace {

// The ring size must be a power of two for this mask to wrap indices. Index arithmetic that
// underflows still lands in the ring, e.g. newest 2 minus 5 is 0xFFFFFFFD, and & 15 gives 13.
constexpr uint32_t kRingMask = AFTER_IMAGE_RING - 1;

// Any index is accepted, because only its low four bits choose the pose within the side's 512-byte
// ring.
rec_addr<AfterImage> entry(Core& c, uint32_t side, uint32_t index) {
  const rec_addr<AfterImageRing> ring = AfterImages::side.at(side).in(core_addr(c, brc_sym_AfterImages));
  return AfterImageRing::pose.at(index & kRingMask).in(ring);
}

}  // namespace

// Only each pose's slot is set; the other fields keep whatever they held, since an empty slot
// alone makes SetAfterImage ignore the pose.
void InitAfterImage(Core& c) {
  for (uint32_t side = 2; side-- > 0;)
    for (uint32_t i = AFTER_IMAGE_RING; i-- > 0;) c.st(entry(c, side, i), AfterImage::slot, AFTER_IMAGE_EMPTY);
}

// The side's newest index moves on by one before the write, so PlayerData::afterimage always names
// the pose just stored. For example, 15 becomes 0.
void SaveAfterImage(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  const uint32_t side = w.ld(CharacterWork::side);
  const player_data_addr player = w.ld(CharacterWork::player);
  // The index is kept in a byte, and the mask keeps it within 0 to 15.
  const uint32_t newest = (c.ld(player, PlayerData::afterimage) + 1u) & kRingMask;
  c.st(player, PlayerData::afterimage, uint8_t(newest));
  const int16_t slot = w.ld(CharacterWork::slotno);
  {
    auto r = c.record(entry(c, side, newest));
    r.st(AfterImage::x, w.ld(CharacterWork::posx));
    r.st(AfterImage::y, w.ld(CharacterWork::posy));
    r.st(AfterImage::offsetx, w.ld(CharacterWork::celloffsetx));
    r.st(AfterImage::offsety, w.ld(CharacterWork::celloffsety));
    r.st(AfterImage::width, w.ld(CharacterWork::cellwidth));
    r.st(AfterImage::height, w.ld(CharacterWork::cellheight));
    r.st(AfterImage::slot, slot);
    // Direction is widened to 16 bits here and narrowed back to a byte in SetAfterImage.
    r.st(AfterImage::facing, uint16_t(w.ld(CharacterWork::direction)));
    r.st(AfterImage::sprite, w.ld(CharacterWork::sphere));
    r.st(AfterImage::cell, int16_t(w.ld(CharacterWork::imageno)));
  }
  // Only the unbroken run of this cell right behind the newest pose stays: the same cell shown again
  // after another one would draw a copy the fighter has already left.
  bool run = true;
  // This walks the 15 older poses from newest-1 back to newest-15. The first pose whose slot
  // differs (an empty one included) ends the run, and any later match is emptied. Tracing A A B A
  // (oldest to newest): back 1 is B, which breaks the run, so back 2 and back 3 (both A) are
  // emptied.
  for (uint32_t back = 1; back < AFTER_IMAGE_RING; ++back) {
    const rec_addr<AfterImage> older = entry(c, side, newest - back);
    if (c.ld(older, AfterImage::slot) != slot) {
      run = false;
    } else if (!run) {
      c.st(older, AfterImage::slot, AFTER_IMAGE_EMPTY);
    }
  }
}

// Nothing is written unless the pose is recorded, so a 0 answer leaves the work as it was.
int32_t SetAfterImage(Core& c, uint32_t work, int32_t k) {
  auto w = c.record<CharacterWork>(work);
  const player_data_addr player = w.ld(CharacterWork::player);
  // k counts back from the newest pose: 0 is the newest, and 16 wraps round to the newest again.
  // The subtraction is done in int and then masked in entry.
  const uint32_t index = uint32_t(c.ld(player, PlayerData::afterimage) - k);
  auto r = c.record(entry(c, w.ld(CharacterWork::side), index));
  if (r.ld(AfterImage::slot) == AFTER_IMAGE_EMPTY) return 0;
  w.st(CharacterWork::posx, r.ld(AfterImage::x));
  w.st(CharacterWork::posy, r.ld(AfterImage::y));
  w.st(CharacterWork::celloffsetx, r.ld(AfterImage::offsetx));
  w.st(CharacterWork::celloffsety, r.ld(AfterImage::offsety));
  w.st(CharacterWork::cellwidth, r.ld(AfterImage::width));
  w.st(CharacterWork::cellheight, r.ld(AfterImage::height));
  w.st(CharacterWork::slotno, r.ld(AfterImage::slot));
  w.st(CharacterWork::direction, uint8_t(r.ld(AfterImage::facing)));
  w.st(CharacterWork::sphere, r.ld(AfterImage::sprite));
  w.st(CharacterWork::imageno, uint16_t(r.ld(AfterImage::cell)));
  return 1;
}

// There is a single save area, so a second push before the pop overwrites the first one.
void PushAfterImage(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  auto s = c.record(rec_addr<AfterImageState>{core_addr(c, brc_sym_AfterImageSave)});
  s.st(AfterImageState::x, w.ld(CharacterWork::posx));
  s.st(AfterImageState::y, w.ld(CharacterWork::posy));
  s.st(AfterImageState::offsetx, w.ld(CharacterWork::celloffsetx));
  s.st(AfterImageState::offsety, w.ld(CharacterWork::celloffsety));
  s.st(AfterImageState::width, w.ld(CharacterWork::cellwidth));
  s.st(AfterImageState::height, w.ld(CharacterWork::cellheight));
  s.st(AfterImageState::slot, w.ld(CharacterWork::slotno));
  // The save area keeps direction as a signed 16-bit value, while the ring keeps it unsigned.
  s.st(AfterImageState::facing, int16_t(w.ld(CharacterWork::direction)));
  s.st(AfterImageState::sprite, w.ld(CharacterWork::sphere));
  s.st(AfterImageState::alpha, w.ld(CharacterWork::alpha));
  s.st(AfterImageState::depth, w.ld(CharacterWork::priority));
  s.st(AfterImageState::cell, int16_t(w.ld(CharacterWork::imageno)));
  s.st(AfterImageState::scalex, w.ld(CharacterWork::scalex));
}

// This is the exact inverse of PushAfterImage field by field, so a push and then a pop restore all
// thirteen fields. Other fields of the work are not touched.
void PopAfterImage(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  auto s = c.record(rec_addr<AfterImageState>{core_addr(c, brc_sym_AfterImageSave)});
  w.st(CharacterWork::posx, s.ld(AfterImageState::x));
  w.st(CharacterWork::posy, s.ld(AfterImageState::y));
  w.st(CharacterWork::celloffsetx, s.ld(AfterImageState::offsetx));
  w.st(CharacterWork::celloffsety, s.ld(AfterImageState::offsety));
  w.st(CharacterWork::cellwidth, s.ld(AfterImageState::width));
  w.st(CharacterWork::cellheight, s.ld(AfterImageState::height));
  w.st(CharacterWork::slotno, s.ld(AfterImageState::slot));
  w.st(CharacterWork::direction, uint8_t(s.ld(AfterImageState::facing)));
  w.st(CharacterWork::sphere, s.ld(AfterImageState::sprite));
  w.st(CharacterWork::alpha, s.ld(AfterImageState::alpha));
  w.st(CharacterWork::priority, s.ld(AfterImageState::depth));
  w.st(CharacterWork::imageno, uint16_t(s.ld(AfterImageState::cell)));
  w.st(CharacterWork::scalex, s.ld(AfterImageState::scalex));
}

namespace {
// The five functions are registered through this table, which is exported as brc_fns_after_image.
const core_fn_def kFunctions[] = {CORE_FN(InitAfterImage, 0x15CB50), CORE_FN(SaveAfterImage, 0x15CA38),
                                  CORE_FN(SetAfterImage, 0x15C920), CORE_FN(PushAfterImage, 0x15C8A8),
                                  CORE_FN(PopAfterImage, 0x15C9C0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_after_image = kFunctions;

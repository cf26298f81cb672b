// The command marks of a practice item or a gallery move; see practice_marks.h.
#include "game/menus/practice_marks.h"

#include "game/records/battle.h"
#include "game/battle/rows/input_feed.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/rows/fades.h"
#include "game/menus/marks.h"
#include "game/system/pads.h"

namespace {

// Each of these tables indexes whole records from offset 0. For example, item 3 of a list lies 3 ×
// 16 bytes in.
constexpr field_table<PracticeRow> kRowOf{0};
constexpr field_table<PracticeItem> kItemAt{0};
constexpr field_table<PracticeStep> kStepAt{0};

// The player's button configuration: Punch, Kick, Slash, High Slash and the fifth button.
constexpr uint32_t kPunch = 0, kKick = 1, kSlash = 2, kHighSlash = 3, kFifth = 4;
constexpr uint32_t kStepButtons[5] = {PRACTICE_PUNCH, PRACTICE_KICK, PRACTICE_SLASH, PRACTICE_HIGH_SLASH,
                                      PRACTICE_FIFTH};
// A button mark's character is 'a' - 1 plus these for the buttons held.
constexpr uint8_t kMarkBase = 0x60;
// For example, Punch alone gives 0x60 + 4 = 'd', and Slash with High Slash gives 0x60 + 9 = 'i'.
constexpr uint8_t kMarkPunch = 4, kMarkKick = 2, kMarkHighSlash = 1, kMarkSlash = 8;

constexpr ee_f32 kBoxLeft{0x41000000u};    // 8
constexpr ee_f32 kBoxTop{0x43B60000u};     // 364
constexpr ee_f32 kBoxRight{0x44260000u};   // 664
constexpr ee_f32 kBoxBottom{0x43D70000u};  // 430
constexpr ee_f32 kBoxDepth{0x41400000u};   // 12
// The alpha sits in the top byte, and the red part is added at bit 16.
constexpr uint32_t kBoxAlpha = 0xC0000000u;
// With n icons the first stands at 624 − 32n, so the last always stands at 592. Three icons, for
// example, stand at 528, 560 and 592.
constexpr int32_t kIconY = 332, kIconsEnd = 624, kIconDepth = 2, kIconColour = 1;

// The red part the box takes from the grey, in the form the fight's practice display works it.
constexpr bool box_red_agrees() {
  for (uint32_t b = 0; b < 256; ++b)
    if (practice_box_red(b) != (b * 65808) >> 20) return false;
  return true;
}
static_assert(box_red_agrees(), "the box's red part differs between its two forms");

// The numpad digit of the pad's directions.
uint8_t direction_mark(uint32_t pad) {
  // Up takes priority over Down, and Left over Right. This is only called for a pad with a
  // direction bit, so the last case falls back to '6'.
  if ((pad & PAD_UP) != 0) return (pad & PAD_LEFT) != 0 ? '7' : (pad & PAD_RIGHT) != 0 ? '9' : '8';
  if ((pad & PAD_DOWN) != 0) return (pad & PAD_LEFT) != 0 ? '1' : (pad & PAD_RIGHT) != 0 ? '3' : '2';
  return (pad & PAD_LEFT) != 0 ? '4' : '6';
}

}  // namespace

uint32_t practice_item(Core& c, uint16_t character, int32_t item) {
  const uint32_t list = c.ld(kRowOf.at(character).in(core_addr(c, brc_sym_prac_table)), PracticeRow::list);
  // No bounds check is made against PracticeRow::items.
  return kItemAt.at(uint32_t(item)).in(list);
}

int32_t practice_marks_build(Core& c, uint32_t work, uint32_t steps, int32_t item, uint32_t marks) {
  const player_data_addr data = c.ld(work, CharacterWork::player);
  uint32_t masks[5];
  for (uint32_t b = 0; b < 5; ++b) masks[b] = c.ld(data, PlayerData::keymask.at(b));
  // A nonzero facing byte swaps forward and back between the pad's Left and Right.
  const bool turned = c.ld(work, CharacterWork::direction) != 0;
  const uint32_t forward = turned ? PAD_LEFT : PAD_RIGHT;
  const uint32_t back = turned ? PAD_RIGHT : PAD_LEFT;

  int32_t count = 0;
  const auto add = [&](uint32_t text, int32_t step) {
    // The check comes before the write, so the 64 marks already built stay in the buffer when the
    // next one traps.
    if (count == int32_t(PRACTICE_MARKS))
      core_raise_printf(WASM_RT_TRAP_OOB, "practice marks: character %u, command %d makes more than %u marks",
                        unsigned(c.ld(work, CharacterWork::idno)), item, unsigned(PRACTICE_MARKS));
    c.st(marks, PracticeMarks::text.at(uint32_t(count)), text);
    c.st(marks, PracticeMarks::step.at(uint32_t(count)), step);
    ++count;
  };

  uint32_t previous = 0;
  for (int32_t k = 0;; ++k) {
    const uint32_t at = kStepAt.at(uint32_t(k)).in(steps);
    if (c.ld(at, PracticeStep::duration) == -1) break;
    const uint32_t raw = c.ld(at, PracticeStep::input);
    uint32_t f = raw;
    // The comparison uses the previous step's raw input. For example, in Dn, Dn|F, Dn|F|P, the
    // third step's direction matches the second and is dropped.
    if (k > 0 && ((f ^ previous) & PRACTICE_DIRECTIONS) == 0) f &= ~PRACTICE_DIRECTIONS;
    previous = raw;

    uint32_t buttons = 0;
    // A button whose key mask is 0 contributes nothing, so a step holding only that button makes
    // no mark.
    for (uint32_t b = 0; b < 5; ++b)
      if ((f & kStepButtons[b]) != 0) buttons |= masks[b];
    uint32_t pad = buttons;
    if ((f & PRACTICE_UP) != 0) pad |= PAD_UP;
    if ((f & PRACTICE_DOWN) != 0) pad |= PAD_DOWN;
    if ((f & PRACTICE_FORWARD) != 0) pad |= forward;
    if ((f & PRACTICE_BACK) != 0) pad |= back;
    // A step with neither buttons nor directions adds no mark, but later marks keep their own step
    // indices.
    if (pad == 0) continue;

    // A direction and buttons in one step make two marks with the same step index.
    if ((pad & PAD_DIRECTIONS) != 0) add(direction_mark(pad), k);
    if ((pad & ~PAD_DIRECTIONS) != 0) {
      uint8_t sum = 0;
      // The sum is read back from pad bits, so buttons sharing a key show together. For example,
      // Punch on Kick's key gives 'f'.
      if ((pad & masks[kPunch]) != 0) sum += kMarkPunch;
      if ((pad & masks[kKick]) != 0) sum += kMarkKick;
      if ((pad & masks[kHighSlash]) != 0) sum += kMarkHighSlash;
      if ((pad & masks[kSlash]) != 0) sum += kMarkSlash;
      uint32_t text = 0, shift = 0;
      if (sum != 0) {
        text = uint32_t(kMarkBase + sum);
        // The fifth button's 'D' goes into the byte after the button mark, or into the low byte
        // when no other button is held.
        shift = 8;
      }
      // For example, Punch with the fifth button gives 'd' | 'D' << 8, which reads as "dD".
      if ((pad & masks[kFifth]) != 0) text |= uint32_t('D') << shift;
      add(text, k);
    }
  }
  return count;
}

void practice_marks_box(Core& c) {
  const uint32_t grey = c.ld(core_addr(c, brc_sym_ColorState), ColorState::current) & 0xFF;
  // The red part from the grey is added into bits 16 and up of the box's colour word, under the
  // fixed alpha.
  polydraw_FBox(c, kBoxAlpha + (practice_box_red(grey) << 16), kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, kBoxDepth);
}

void practice_conditions(Core& c, uint32_t conditions) {
  int32_t n = 0;
  // The icons are counted first so the row can be placed to end at 592 whatever their number.
  for (int32_t b = 0; b < 8; ++b)
    if ((conditions & (1u << b)) != 0) ++n;
  int32_t i = 0;
  for (int32_t b = 0; b < 8; ++b) {
    if ((conditions & (1u << b)) == 0) continue;
    StateDraw(c, b, kIconsEnd - 32 * n + 32 * i, kIconY, kIconDepth, kIconColour);
    ++i;
  }
}

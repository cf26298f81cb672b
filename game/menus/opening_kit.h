// Tests only: the opening film's kit, over the screens' kit (testing/screen_kit.h). The opening file
// (161) as 139 tiny sets; the executable's part of the film: the record every sprite record starts
// from (slot 0, hidden), the picture sequence's script table, the section pictures' first entries
// (19, 31, 51, 61: the animations' pictures follow each) and the scripts, every one an empty
// timeline but the last scene's, which shows record 4 (Cmd_SetTrnsl 1.0 over its 300 fields) so
// that its after-images have something to copy; symbols for the scenes and background effects the
// module's lists name and for that command. `film` is a screen test with all of it and jobs 4 and 5
// named, at the fade speed the title leaves (20 fields).
//
//   class Opening : public opening_kit::film {};
//   TEST_F(Opening, ...) {
//     ASSERT_NO_FATAL_FAILURE(open_film());
//     const auto fields = run_until([](const screen_kit::field_record& r) { return r.job == 6; }, 3000);
//   }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/fight_commands.h"
#include "game/draw/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/draw/rows/textures.h"
#include "game/effects/cockpit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/opening.h"
#include "game/menus/rows/opening.h"
#include "game/records/rows/scenes.h"
#include "game/modes/modes_kit.h"
#include "host/common/le.h"
#include "testing/boot_image.h"
#include "testing/screen_kit.h"

namespace opening_kit {

inline constexpr int32_t kFile = 161;
inline constexpr uint32_t kSets = 139;
inline constexpr uint32_t kInitJob = 4, kMainJob = 5, kTitleJob = 6;
inline constexpr int32_t kFadeFields = 20;

// The functions the module's lists name, at code addresses of the kit's (clear of the job table's).
inline constexpr uint32_t kCodeAt = 0x101000;
inline const char* const kNamed[] = {
    "Opening_Seen1",     "Opening_Wait1",  "Opening_Seen2",   "Opening_Seen3",   "Opening_Seen5",
    "Opening_Seen7",     "Opening_Seen9",  "Opening_Seen10_00", "Opening_Seen10_01", "Opening_Seen11",
    "Opening_Flash",     "Opening_Seen12", "Opening_Seen13",  "Opening_Seen14",  "Opening_Seen15",
    "Opening_Seen16",    "OpeningEnd",     "OpeningBgDrawRU", "OpeningBgDrawLU", "OpeningBgSideL",
    "OpeningBgSideR",    "Cmd_SetTrnsl",
};
inline uint32_t code_of(const std::string& name) {
  for (uint32_t k = 0; k < std::size(kNamed); ++k)
    if (name == kNamed[k]) return kCodeAt + 0x10 * k;
  ADD_FAILURE() << "the kit names no " << name;
  return 0;
}

// The record every sprite record starts from: slot 0 at (0, 480) anchored bottom left, depth 400,
// scale 1.0, the whole texture, hidden.
inline brc_test::bytes template_record() {
  brc_test::bytes b(SpriteArg::bytes, 0);
  le_put_u32(&b[SpriteArg::y.off], 0x43F00000);       // 480
  le_put_u32(&b[SpriteArg::z.off], 0x43C80000);       // 400
  le_put_u32(&b[SpriteArg::size_x.off], 0x3F800000);
  le_put_u32(&b[SpriteArg::size_y.off], 0x3F800000);
  le_put_u32(&b[SpriteArg::u1.off], 0x3F800000);
  le_put_u32(&b[SpriteArg::v1.off], 0x3F800000);
  le_put_u16(&b[SpriteArg::flags.off], 525);
  return b;
}

// A timeline: its entries (record, command, float operand bits, window) and the end mark.
struct entry {
  int32_t n;
  uint32_t func;
  uint32_t a;
  uint16_t first, end;
};
inline brc_test::bytes timeline(const std::vector<entry>& entries) {
  brc_test::bytes b(FightControlEntry::bytes * (entries.size() + 1), 0);
  for (size_t k = 0; k < entries.size(); ++k) {
    uint8_t* e = &b[FightControlEntry::bytes * k];
    le_put_u32(e + FightControlEntry::n.off, uint32_t(entries[k].n));
    le_put_u32(e + FightControlEntry::func.off, entries[k].func);
    le_put_u32(e + FightControlEntry::a.off, entries[k].a);
    le_put_u16(e + FightControlEntry::first.off, entries[k].first);
    le_put_u16(e + FightControlEntry::end.off, entries[k].end);
  }
  le_put_u32(&b[FightControlEntry::bytes * entries.size() + FightControlEntry::n.off], 0xFFFFFFFF);
  return b;
}

// The executable's part of the film.
inline void executable(brc_test::boot_image& img) {
  for (const char* name : kNamed) img.function(name, code_of(name));
  img.data("", brc_test::row_addr(brc_sym_OpeningTemplate), template_record());
  const brc_test::bytes empty = timeline({});
  for (auto row : {brc_sym_OpeningScriptSeen1, brc_sym_OpeningScriptSeen2, brc_sym_OpeningScriptSeen4,
                   brc_sym_OpeningScriptSeen3, brc_sym_OpeningScriptSeen3b, brc_sym_OpeningScriptSeen7_5,
                   brc_sym_OpeningScriptSeen5, brc_sym_OpeningScriptSeen7Ex, brc_sym_OpeningScriptSeen7In,
                   brc_sym_OpeningScriptSeen7Out, brc_sym_OpeningScriptSeen14, brc_sym_OpeningScriptSeen15})
    img.data("", brc_test::row_addr(row), empty);
  img.data("", brc_test::row_addr(brc_sym_OpeningScriptSeen16),
           timeline({{4, code_of("Cmd_SetTrnsl"), 0x3F800000, 0, 300}}));
  // Every picture of the sequence runs Seen1's (empty) script.
  brc_test::bytes scripts(4 * OPENING_PICTURES9);
  for (uint32_t k = 0; k < OPENING_PICTURES9; ++k)
    le_put_u32(&scripts[4 * k], brc_test::row_addr(brc_sym_OpeningScriptSeen1));
  img.data("", brc_test::row_addr(brc_sym_OpeningScripts9), scripts);
  brc_test::bytes firsts(16);
  const uint32_t first[4] = {19, 31, 51, 61};
  for (uint32_t s = 0; s < 4; ++s) le_put_u32(&firsts[4 * s], first[s]);
  img.data("", brc_test::row_addr(brc_sym_OpeningPictures7), firsts);
}

// The opening file's entry a texture slot shows (from the PXF header it took), -1 when it shows none
// of the file's.
inline int32_t entry_in_slot(Core& c, int32_t slot) {
  const uint32_t source = c.ld(core_addr(c, brc_sym_pxf_slots) + PxfSlot::bytes * uint32_t(slot), PxfSlot::source);
  const uint32_t file = c.ld_u32(brc_sym_op_file);
  for (uint32_t e = 0; e < kSets; ++e)
    if (source == file + screen_kit::set_offset(kSets, e)) return int32_t(e);
  return -1;
}

// ---- w-roads: the film's disc outside the fixture ----
// The film's jobs, file and executable on a disc being made.
inline void film_disc(screen_kit::screen_disc& d) {
  d.name_job(int32_t(kInitJob), "OpeningInit");
  d.name_job(int32_t(kMainJob), "OpeningMain");
  d.add_file(kFile, screen_kit::screen_file(kSets));
  d.extend_executable(executable);
}
// ---- end w-roads ----

// A screen test over the film's disc and executable, opened at the title and started at job 4.
class film : public screen_kit::screen_test {
 protected:
  // Before open_screen: the film's jobs, file and executable.
  void film_disc() { opening_kit::film_disc(disc()); }
  void open_film() {
    film_disc();
    ASSERT_NO_FATAL_FAILURE(open_screen());
    SetFadeSpeed(c(), kFadeFields);
    start(int32_t(kInitJob));
  }

  // Fields until the title's job, at most `limit`; the held words each field.
  std::vector<screen_kit::field_record> to_title(uint32_t limit, screen_kit::held h = {}) {
    return run_until([](const screen_kit::field_record& r) { return r.job == int32_t(kTitleJob); }, limit, h);
  }
};

}  // namespace opening_kit

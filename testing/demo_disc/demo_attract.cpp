// The demo disc's data for the attract cycle's demo fight (demo_attract.h).
#include "testing/demo_disc/demo_attract.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "game/battle/fight_files.h"
#include "game/draw/cells.h"
#include "game/effects/stage_kit.h"
#include "host/common/le.h"
#include "testing/core_kit.h"
#include "testing/demo_disc/demo_chars.h"

namespace demo_disc {

namespace {

using brc_test::bytes;

constexpr uint32_t kEndMark = 0xFFFFFFFF;

// Appends a piece at the next 16-byte boundary; gives its offset.
uint32_t append(bytes& f, const bytes& piece) {
  f.resize((f.size() + 15) & ~std::size_t(15), 0);
  const uint32_t at = uint32_t(f.size());
  f.insert(f.end(), piece.begin(), piece.end());
  return at;
}

// A stage object section as the loader leaves it (offsets from itself): a GCL table of one picture
// without boxes, one flat picture, and kCreatureAnimations animations of one still frame that then
// stop, so a creature shows for kCreatureFields and its act lets it go.
bytes creature_section() {
  bytes gcl(8, 0);
  bytes record(4 + 12, 0);  // no boxes; the anchor at the picture's middle
  le_put_u16(&record[4], 128);
  le_put_u16(&record[6], 128);
  const uint32_t record_at = append(gcl, record);  // before the store: appending can move the bytes
  le_put_u32(&gcl[0], record_at);
  le_put_u32(&gcl[4], kEndMark);
  bytes stream;
  for (uint32_t n = 0; n < kCreatureAnimations; ++n) {
    const std::size_t at = stream.size();
    stream.resize(at + INST_HEADER + 8, 0);
    stream[at + INST_HEADER] = INST_FRAME;
    stream[at + INST_HEADER + 1] = kCreatureFields;
    stream[at + INST_HEADER + 4] = INST_END;  // mode 0: stops on its frame
  }
  stream.resize(stream.size() + 2, 0);
  le_put_u16(&stream[stream.size() - 2], INST_STREAM_END);
  bytes sub(16, 0);
  le_put_u32(&sub[12], kEndMark);
  const uint32_t g = append(sub, gcl);
  const uint32_t cells = append(sub, screen_kit::screen_file(1, 4, 4, 0x90));
  const uint32_t anims = append(sub, stream);
  le_put_u32(&sub[0], g);
  le_put_u32(&sub[4], cells);
  le_put_u32(&sub[8], anims);
  return sub;
}

}  // namespace

bytes attract_stage_file(uint32_t sections) {
  std::vector<uint32_t> offsets;
  bytes f = stage_kit::file_bytes(
      {{{16, 16}}, stage_kit::script().group(1, 50, 0).record(0, 0, 0).end(), sections}, &offsets);
  // Each section of its own (the set-up links each in place), past the layer's textures; the file's
  // head names them in its entries 1 on.
  for (uint32_t k = 0; k < offsets.size(); ++k) {
    const uint32_t at = append(f, creature_section());
    le_put_u32(&f[4 * (k + 1)], at);
  }
  return f;
}

bytes ring_character_file(int32_t id) {
  bytes f = character_file(id);
  // The file's head names the fighter's sub-file at 16, then its end mark: the second sub-file takes
  // the end mark's place.
  const uint32_t section_at = append(f, creature_section());
  le_put_u32(&f[4], section_at);
  le_put_u32(&f[8], kEndMark);
  return f;
}

void attract(screen_kit::screen_disc& d) {
  for (int32_t st = 1; st <= 12; ++st)
    d.add_file(kFirstStageFile + st, attract_stage_file(kStageSections[st]));
  d.add_file(FIGHT_FILE_CHARACTER + 2 * kRingCharacter, ring_character_file(kRingCharacter));
  d.add_file(FIGHT_FILE_CHARACTER + 2 * kRingCharacter + 1, ring_character_file(kRingCharacter));
  d.extend_executable([](brc_test::boot_image& img) {
    // Every row either release places lies clear of the attract block.
    for (const brc_test::row_both& row : brc_test::rows_both())
      for (const uint32_t a : {row.kr, row.jp})
        if (a != CORE_ADDR_UNBOUND && a < kAttractDataEnd && a + row.size > kAttractDataAt)
          throw std::runtime_error(std::string("demo_disc: the row ") + row.name + " lies in the attract block");
    // The ring character's id list: the fighter, then the ring's kind.
    img.words("", kAttractDataAt, {uint32_t(kRingCharacter), kRingKind});
    img.words("", brc_test::row_named("ObjIdLists").at() + 4 * uint32_t(kRingCharacter - 1), {kAttractDataAt});
    for (const kind_acts& t : kKindActs) {
      bytes acts(4 * (t.first + t.acts.size()), 0);
      for (uint32_t k = 0; k < t.first; ++k) le_put_u32(&acts[4 * k], img.function_at(std::string(kLeaveAct)));
      uint32_t k = t.first;
      for (const std::string_view name : t.acts) le_put_u32(&acts[4 * k++], img.function_at(std::string(name)));
      img.data("", brc_test::row_named(t.row).at(), acts);
    }
  });
}

}  // namespace demo_disc

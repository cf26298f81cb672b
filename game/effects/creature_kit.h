// The stage creatures' kit: over a battle kit fight on a chosen stage, the stage act tables of the
// creature kinds filled with the test's act functions (at their act numbers; other numbers 0, so a
// wrong act traps), one animation table for every creature kind (each animation one frame of a given
// length that stops, unless the test makes it loop), creation through the real EffectCreate from a
// creation block, and the real effect pass (EffectExecute) stepped field by field, with the seed's
// Random steps of each field.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/links.h"
#include "game/battle/rows/round.h"
#include "game/draw/cells.h"
#include "game/draw/rows/cells.h"
#include "game/effects/creatures.h"
#include "game/system/rows/jobs.h"
#include "testing/draw_trace.h"

namespace creature_kit {

using act_list = std::vector<std::pair<uint16_t, core_fn_def>>;

struct stage : battle_kit::fight {
  static constexpr uint32_t kActSlots = 32;  // act numbers a test table holds

  explicit stage(int32_t number) {
    c.st_u32(core_addr(c, brc_sym_StageNumber), uint32_t(number));
    t.place(brc_sym_LinkPointCounter);  // a child made at its parent's first point counts the points
    acts(0, {});  // side 0's animation table serves the creatures; the players never step
    for (uint32_t idno = IDNO_CREATURE; idno <= IDNO_CREATURE_4; ++idno)
      c.st(core_addr(c, brc_sym_inst_top), ObjTable::entry.at(idno), anime_table(0));
    seed_at_field = seed();
  }

  // Writes a creature act table where the row lies in this release (placing it when the release
  // leaves it to the symbols): these functions at these act numbers, the rest 0.
  template <class Row>
  uint32_t table(Row row, const act_list& list) {
    const uint32_t at = t.place(row);
    c.fill(at, 0, 4 * kActSlots);
    for (const auto& [act, def] : list) c.st_u32(at + 4u * act, code(def));
    return at;
  }

  // Creature animation n: one frame of `duration` fields that stops (or loops, ANIME_MODE_LOOP).
  void creature_anime(int16_t n, uint8_t duration, uint8_t mode = 0) { anime(0, n, duration, mode); }

  // A creation block as the stage's creators fill it.
  struct made {
    uint32_t flags = EFFECT_AT;
    int32_t x = 0, y = 0;
    int32_t v216 = 0, v220 = 0;  // with EFFECT_VALUES
    uint16_t act = 0;             // with EFFECT_ACT
    int16_t v18 = 0;              // with EFFECT_ACTWORK
  };
  uint32_t create(uint16_t idno, const made& m, uint32_t parent = 0) {
    guest_frame block(c, EffectCreateParam::bytes, true);
    const uint32_t p = block.addr();
    c.st(p, EffectCreateParam::flags, int32_t(m.flags));
    c.st(p, EffectCreateParam::x, m.x);
    c.st(p, EffectCreateParam::y, m.y);
    c.st(p, EffectCreateParam::actvalue2, m.v216);
    c.st(p, EffectCreateParam::pushx, m.v220);
    c.st(p, EffectCreateParam::act, m.act);
    c.st(p, EffectCreateParam::actwork, m.v18);
    return EffectCreate(c, parent, idno, p);
  }

  uint32_t seed() const { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  void seed(uint32_t s) {
    c.st_u32(core_addr(c, brc_sym_RandomSeed), s);
    seed_at_field = s;
  }

  // One field of the effect pass; the Random steps it took.
  int32_t field() {
    const uint32_t before = seed();
    EffectExecute(c);
    seed_at_field = seed();
    return draw_trace::seed_steps(before, seed_at_field);
  }
  uint32_t seed_at_field = 0;

  // What one field left of a creature.
  struct look {
    uint16_t act;
    int16_t anime, acttime;
    int32_t x, y, xspeed, yspeed;
    uint8_t direction;
    int32_t steps;  // the field's Random steps
    bool alive;
  };
  look seen(uint32_t w, int32_t steps) const {
    return {c.ld(w, CharacterWork::actno),  c.ld(w, CharacterWork::animeno), c.ld(w, CharacterWork::acttime),
            c.ld(w, CharacterWork::posx),   c.ld(w, CharacterWork::posy),    c.ld(w, CharacterWork::xspeed),
            c.ld(w, CharacterWork::yspeed), c.ld(w, CharacterWork::direction), steps,
            (c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0};
  }
  // n fields, creature w after each.
  std::vector<look> run(uint32_t w, uint32_t n) {
    std::vector<look> out;
    for (uint32_t k = 0; k < n; ++k) {
      const int32_t steps = field();
      out.push_back(seen(w, steps));
    }
    return out;
  }
  // The act runs of a creature's fields: "act x fields" for each run of one act, in order.
  static std::vector<std::string> act_runs(const std::vector<look>& fields) {
    std::vector<std::string> out;
    uint32_t n = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
      ++n;
      if (i + 1 == fields.size() || fields[i + 1].act != fields[i].act) {
        out.push_back(std::to_string(fields[i].act) + " x" + std::to_string(n));
        n = 0;
      }
    }
    return out;
  }
};

}  // namespace creature_kit

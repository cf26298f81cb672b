// Tests only: the survival run's bodies; see survival_kit.h.
#include "game/modes/survival_kit.h"

#include "game/battle/rows/acts.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/menus/title_menu.h"
#include "game/modes/rows/survival.h"
#include "game/modes/rows/survival_interval.h"
#include "game/modes/survival_interval.h"
#include "game/modes/survival_rows_kit.h"
#include "game/records/rows/info.h"
#include "game/system/pads.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"

namespace survival_kit {

// Places the survival rows before write_data and the stores below, so that each store lands in
// memory already given to its row. Then every boot table is filled with values that point back to
// their own slot.
run::run(int16_t player, int16_t opponent) : battle_kit::fight(player, opponent) {
  t.place(brc_sym_SvBossEntries);
  t.place(brc_sym_SvSavedStatus);
  t.place(brc_sym_SvBossMasks);
  t.place(brc_sym_SvLevelDamage);
  survival_rows_kit::place(t);
  t.place(brc_sym_SvIntervalScript);
  t.place(brc_sym_FileSlot);
  t.place(brc_sym_TimeLimits);
  brc_test::write_data(c, brc_data_survival);
  brc_test::write_data(c, brc_data_survival_interval);
  brc_test::write_data(c, brc_data_title_menu);
  c.st(brc_sym_g_info, GameInfo::mode, uint32_t(0x201));
  // Example: entry 5's status 3 holds 5003. Its status_17 slot holds 4017, which is entry 4's
  // value, so each entry's value 17 sits one entry further on.
  for (uint32_t n = SV_FIRST_BOSS_ENTRY; n <= SV_BOSSES; ++n) {
    const uint32_t e = boss_entry(n);
    for (uint32_t i = 0; i < 17; ++i) c.st(e, SvBossEntry::status.at(i), int16_t(1000 * n + i));
    c.st(e, SvBossEntry::status_17, int16_t(1000 * (n - 1) + 17));
    c.st(e, SvBossEntry::player_damage, int16_t(10 + n));
    c.st(e, SvBossEntry::boss_damage, int16_t(20 + n));
  }
  // Entry SV_BOSSES's own value 17 goes one entry past the last, so boss_entry is called here with
  // SV_BOSSES + 1.
  c.st(boss_entry(SV_BOSSES + 1), SvBossEntry::status_17, int16_t(1000 * SV_BOSSES + 17));
  const uint32_t masks = core_addr(c, brc_sym_SvBossMasks);
  // SV_BOSSES + 1 words, covering bosses 0 through SV_BOSSES.
  for (uint32_t b = 0; b <= SV_BOSSES; ++b) c.st_u32(masks + 4 * b, 1u << b);
  const uint32_t damage = core_addr(c, brc_sym_SvLevelDamage);
  // 99 halfwords, with level L at offset 2(L - 1). Level 73 stores 23, and level 50 stores 0.
  for (uint32_t L = 1; L <= 99; ++L) c.st_u16(damage + 2 * (L - 1), uint16_t(L % 50));
  // The record is zeroed before the level, the health and the off announcement (-1) are set, so
  // every other field starts at 0.
  c.fill(kSv, 0, SvInfo::bytes);
  c.st(kSv, SvInfo::level, int16_t(1));
  c.st(kSv, SvInfo::kept_health, uint16_t(kFullHealth));
  c.st(core_addr(c, brc_sym_SvLevelUp), SvLevelUp::counter, -1);
  colours(0x3F);
}

// The boss flag becomes the record's opponent_rule byte: 1 for a boss fight, 0 otherwise.
void run::level(int32_t L, bool boss, uint8_t bosses) {
  c.st(kSv, SvInfo::level, int16_t(L));
  c.st(kSv, SvInfo::opponent_rule, uint8_t(boss ? 1 : 0));
  c.st(kSv, SvInfo::bosses_met, bosses);
}

void run::colours(uint16_t open) {
  for (uint32_t id = 0; id < USECOL_CHARACTERS; ++id) c.st(brc_sym_userinfo, UserInfo::usecol.at(id), open);
}

// id is 1-based and reads colour word id - 1.
uint16_t run::colour_word(int32_t id) { return c.ld(brc_sym_userinfo, UserInfo::usecol.at(uint32_t(id - 1))); }

void run::hold(uint32_t held) { c.st(PadPorts::port.at(0).in(core_addr(c, brc_sym_PadWork)), PadWork::held, held); }

// i is mapped to its PlayParam row through kParamRows. For example, status index 4 is row 6.
int16_t run::param(uint32_t side, uint32_t i) { return c.ld(core_addr(c, brc_sym_PlayParam), play_param(kParamRows[i], side)); }
void run::param(uint32_t side, uint32_t i, int16_t v) {
  c.st(core_addr(c, brc_sym_PlayParam), play_param(kParamRows[i], side), v);
}

// The unsigned subtraction gives the right offset only for n of SV_FIRST_BOSS_ENTRY or more.
uint32_t run::boss_entry(uint32_t n) {
  return core_addr(c, brc_sym_SvBossEntries) + (n - SV_FIRST_BOSS_ENTRY) * SvBossEntry::bytes;
}

}  // namespace survival_kit

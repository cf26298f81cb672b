// The fight's files and the queueing of both fighters' files; see fight_files.h.
#include "game/battle/fight_files.h"

#include "game/battle/build_label.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

// The loaded-file slots of a fight's blocks.
constexpr int32_t kSlotPlayer1 = 0, kSlotPlayer2 = 1, kSlotSkill1 = 5, kSlotSkill2 = 6;

int32_t character(Core& c, uint32_t side) {
  return c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
}

// A side's character file: one of two by bit 1 of its kind byte.
int32_t character_file(Core& c, uint32_t side) {
  const uint8_t kind = c.ld(brc_sym_userinfo, UserInfo::character_kind.at(side));
  return FIGHT_FILE_CHARACTER + 2 * character(c, side) + ((kind & 2) == 0 ? 1 : 0);
}

template <class Row>
void queue(Core& c, int32_t file, int32_t slot, Row into) {
  const uint32_t block = FileReadSelect(c, file, slot);
  c.st_u32(core_addr(c, into), block);
}

}  // namespace

void ForeStellPlayer(Core& c) {
  Read_Playdat(c);
  const int32_t skill_a = FIGHT_FILE_SKILL + character(c, 0);
  const int32_t skill_b = FIGHT_FILE_SKILL + character(c, 1);
  const int32_t f = character_file(c, 1);
  const int32_t g = character_file(c, 0);
  // The smaller file number first: the disc reads forwards.
  if (f < g) {
    queue(c, skill_b, kSlotSkill2, brc_sym_SkillRef2Block);
    queue(c, skill_a, kSlotSkill1, brc_sym_SkillRef1Block);
    queue(c, f, kSlotPlayer2, brc_sym_Player2Block);
    queue(c, g, kSlotPlayer1, brc_sym_Player1Block);
  } else {
    queue(c, skill_a, kSlotSkill1, brc_sym_SkillRef1Block);
    queue(c, skill_b, kSlotSkill2, brc_sym_SkillRef2Block);
    queue(c, g, kSlotPlayer1, brc_sym_Player1Block);
    queue(c, f, kSlotPlayer2, brc_sym_Player2Block);
  }
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(ForeStellPlayer, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_fight_files = kFunctions;

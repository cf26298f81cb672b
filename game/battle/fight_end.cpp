// The end of a fight's resources and the common tear-down.
#include "game/battle/fight_end.h"

#include "game/battle/pools.h"
#include "game/battle/sound_effects.h"
#include "game/draw/boxes.h"
#include "game/draw/frame.h"
#include "game/effects/chase.h"
#include "game/effects/stage_bg.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/symbols.h"
#include "game/system/heap.h"
#include "game/system/sound_requests.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/fight_jobs.h"

namespace {

// A word of a row given in one release and bound at load in the other.
template <class Row>
uint32_t word(Core& c, Row row) {
  return c.ld_u32(core_addr(c, row));
}
template <class Row>
void set_word(Core& c, Row row, uint32_t v) {
  c.st_u32(core_addr(c, row), v);
}

}  // namespace

void GameKill(Core& c) {
  AllCharacterWorkRelease(c);
  const uint32_t player1 = word(c, brc_sym_Player1Block);
  const uint32_t player2 = word(c, brc_sym_Player2Block);
  if (player2 != 0) {
    if (player2 != player1) {  // both sides of one character share the first side's block
      dfree(c, player2);
      dfree(c, word(c, brc_sym_SkillRef2Block));
    }
    set_word(c, brc_sym_Player2Block, 0);
    set_word(c, brc_sym_SkillRef2Block, 0);
  }
  if (player1 != 0) {
    dfree(c, player1);
    dfree(c, word(c, brc_sym_SkillRef1Block));
    set_word(c, brc_sym_Player1Block, 0);
    set_word(c, brc_sym_SkillRef1Block, 0);
  }
  BGM_Free(c);
  VoiceFree(c);
}

void g_main_End(Core& c) {
  BackColor(c, 0);
  const ee_f32 zero{0}, width{0x44200000}, height{0x43F00000}, depth{0x447A0000};  // 640, 480, 1000
  polydraw_GBox(c, 0, 0, 0, 0, zero, zero, width, height, depth);
  ChaseEnd(c);
  BG_End(c);
  FTO_Exe(c);
  BGM_Free(c);
  VoiceFree(c);  // the four voice and private packs forgotten
  KakuseiFinishEnd(c);
}

int32_t FTO_Exe(Core&) { return 0; }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(GameKill, 0), CORE_FN(g_main_End, 0), CORE_FN(FTO_Exe, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_fight_end = kFunctions;

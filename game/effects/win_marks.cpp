// The round-win marks and the clean-ups; see win_marks.h.
#include "game/effects/win_marks.h"

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/objects.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/records/battle.h"
#include "game/system/userinfo.h"
#include "game/system/rows/game_info.h"

namespace {

constexpr int32_t kCentreX = 30400;   // 1/100 pixel: the first marks stand 32 pixels either side of 320
constexpr int32_t kSpacing = 3200;
constexpr int32_t kTopY = 6800;       // below the upper cockpit's offset
constexpr uint32_t DRAW_SCREEN_SPACE = 0x1;
constexpr int32_t kActShown = 1;

// Every field: screen-space drawing and the place by the mark's index n.
void place(Core& c, uint32_t work) {
  // The OR keeps every other draw flag the record already has.
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | DRAW_SCREEN_SPACE);
  const int32_t n = c.ld(work, CharacterWork::actwork);
  // The index goes to a slot number: n = 1 gives 1 slot left of kCentreX (27200), and n = -1 gives
  // 1 + 1 = 2 slots right (36800), so the two sides stand apart.
  c.st(work, CharacterWork::posx, (int32_t(n < 0) - n) * kSpacing + kCentreX);
  // The cockpit margin is read again every field, so the marks follow a change to it. A margin of
  // 22 gives y = 2200 + 6800 = 9000.
  c.st(work, CharacterWork::posy, c.ld(brc_sym_userinfo, UserInfo::margin.at(0)) * 100 + kTopY);
}

// Every act calls this each field, so the place is rewritten every time and not just when the act
// starts.
void mark(Core& c, uint32_t work, int32_t animation) {
  place(c, work);
  SetChangeFrameAnime(c, work, animation);
}

}  // namespace

void WinMrk_ST(Core& c, uint32_t work) {
  mark(c, work, 0);
  // Ending or finishing asks for act 1 only through nextact, which takes effect on the following
  // field.
  if ((c.ld(work, CharacterWork::animestate) & (ANIME_ENDS | ANIME_FINISHED)) != 0) SetActNoNext(c, work, kActShown);
}
void WinMrk_V(Core& c, uint32_t work) { mark(c, work, 1); }
void WinMrk_P(Core& c, uint32_t work) { mark(c, work, 2); }
void WinMrk_D(Core& c, uint32_t work) { mark(c, work, 3); }
void WinMrk_T(Core& c, uint32_t work) { mark(c, work, 4); }
void WinMrk_C(Core& c, uint32_t work) { mark(c, work, 5); }
void WinMrk_S(Core& c, uint32_t work) { mark(c, work, 6); }
void WinMrk_R(Core& c, uint32_t work) { mark(c, work, 7); }

void objkill_winmrk(Core& c) {
  for (uint32_t i = 0; i < COCKPIT_WORKS; ++i) {
    const work_addr w = pool_work(cockpit_works(c), i);
    // The status is not checked here, so dead records with this idno are cleared as well.
    if (c.ld(w, CharacterWork::idno) == IDNO_WIN_MARK) ObjectKill(c, w);
  }
}

void effect_killall(Core& c) {
  for (uint32_t i = 0; i < EFFECT_WORKS; ++i) {
    const work_addr w = pool_work(effect_works(c), i);
    // Dead records are skipped and keep their contents.
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
    const uint16_t idno = c.ld(w, CharacterWork::idno);
    if (idno >= IDNO_FIRST_STAGE && idno <= IDNO_FIRST_STAGE + 3) continue;  // the stage creatures run on
    ObjectKill(c, w);
  }
}

namespace {
// The first eight entries are the marks' acts 0 to 7 in act order, and the test registers them by
// that position.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, WinMrk_ST, 0), CORE_FN_AS(ActFn, WinMrk_V, 0), CORE_FN_AS(ActFn, WinMrk_P, 0),
    CORE_FN_AS(ActFn, WinMrk_D, 0),  CORE_FN_AS(ActFn, WinMrk_T, 0), CORE_FN_AS(ActFn, WinMrk_C, 0),
    CORE_FN_AS(ActFn, WinMrk_S, 0),  CORE_FN_AS(ActFn, WinMrk_R, 0), CORE_FN(objkill_winmrk, 0),
    CORE_FN(effect_killall, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_win_marks = kFunctions;

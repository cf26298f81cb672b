// A round's result and the match's judgement. The result bits live in ResultFlag; the round marks in
// two rows of eight signed bytes, a row filling from its first entry, -1 free. A side's count of
// rounds is the index of its first free entry; a full row counts as none.
#include "game/battle/results.h"

#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/records/battle.h"
#include "game/battle/referee.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/results.h"
#include "game/battle/rows/round.h"
#include "game/battle/score.h"
#include "game/effects/cockpit.h"
#include "game/menus/credit.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/runtime/frame.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/records.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

// The two rows of round marks.
struct RoundMarkRows : brc_record<RoundMarkRows> {
  static constexpr field_array<int8_t, 2 * ROUND_MARKS> mark{0};
  static constexpr uint32_t bytes = 2 * ROUND_MARKS;
};
BRC_RECORD(RoundMarkRows, mark);

// The cockpit object's parameter block for a round mark: flag 0x20 copies the mark number.
struct MarkObjectParam : brc_record<MarkObjectParam> {
  static constexpr field<int32_t> flags{0};
  static constexpr field<int16_t> mark{22};
  static constexpr uint32_t bytes = 28;
};
BRC_RECORD(MarkObjectParam, flags, mark);
constexpr int32_t kCopyMarkNumber = 0x20;

constexpr uint32_t kModesOneRound = GAME_MODE_SURVIVAL | GAME_MODE_WATCH | GAME_MODE_STORY | GAME_MODE_REPLAY |
                                    GAME_MODE_GALLERY;
constexpr uint32_t kWinWait = 90;  // fields the referee waits after a knock-out

uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
bool training(Core& c) { return (mode(c) & GAME_MODE_TRAINING) != 0; }
uint32_t result_flag(Core& c) { return core_addr(c, brc_sym_ResultFlag); }

uint32_t rows(Core& c) { return core_addr(c, brc_sym_RoundMarks); }
RoundMarkRows::field<int8_t> mark(int32_t side, uint32_t i) { return RoundMarkRows::mark.at((side == 0 ? 0 : ROUND_MARKS) + i); }

// The index of the side's first free mark; ROUND_MARKS when the row is full.
uint32_t first_free(Core& c, int32_t side) {
  uint32_t i = 0;
  const uint32_t r = rows(c);
  while (i < ROUND_MARKS && c.ld(r, mark(side, i)) != -1) ++i;
  return i;
}

// The rounds a side counts, 0 for a full row.
int32_t rounds_of(Core& c, int32_t side) {
  const uint32_t i = first_free(c, side);
  return i == ROUND_MARKS ? 0 : int32_t(i);
}

// The rounds a side needs: by who plays the computer, one in the single-round modes.
int32_t rounds_to_win(Core& c) {
  const int32_t who = GetCPUCharacterFlag(c);
  if ((mode(c) & kModesOneRound) != 0) return 1;
  const uint8_t rounds = who == 2 ? c.ld(brc_sym_g_info, GameInfo::rounds_copy) : c.ld(brc_sym_g_info, GameInfo::rounds);
  return int8_t(rounds);  // signed: 0 or below decides at once
}

// Shows the side's mark for the row index i: i + 1 on side 0, -(i + 1) on side 1.
void mark_object(Core& c, int32_t side, uint32_t i) {
  guest_frame param(c, MarkObjectParam::bytes, true);
  c.st(param.addr(), MarkObjectParam::flags, kCopyMarkNumber);
  c.st(param.addr(), MarkObjectParam::mark, int16_t(side == 0 ? int32_t(i) + 1 : ~int32_t(i)));
  CpObjCreate(c, 0, MARK_OBJECT_IDNO, param.addr());
}

// A round of the double knock-out for one side: entered and shown.
void mark_round(Core& c, int32_t side, uint32_t i) {
  c.st(rows(c), mark(side, i), int8_t(0));
  mark_object(c, side, i);
}

// The computer side wins the match: the player's side is `player`.
void computer_wins(Core& c, int32_t player) {
  c.st_u32(core_addr(c, brc_sym_AiuchiCount), 2);
  c.st(brc_sym_g_info, GameInfo::winner, int8_t(player == 0 ? 1 : 0));
}

// The match's result bytes when `side` has won it.
bool judge(Core& c, int32_t side, int32_t needed) {
  const uint32_t i = first_free(c, side);
  if (i == ROUND_MARKS || int32_t(i) < needed) return false;
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  const int16_t own = c.ld(ids, PlayerCharacterId::side.at(uint32_t(side)));
  const int16_t other = c.ld(ids, PlayerCharacterId::side.at(side == 0 ? 1 : 0));
  c.st(brc_sym_g_info, GameInfo::winner, int8_t(side));
  c.st(brc_sym_g_info, GameInfo::winner_kind, uint8_t(own));
  c.st(brc_sym_g_info, GameInfo::loser_kind, uint8_t(other));
  return true;
}

}  // namespace

void ResultInitial(Core& c) {
  c.st(brc_sym_g_info, GameInfo::round, 0);
  c.st_u32(core_addr(c, brc_sym_AiuchiCount), 0);
  c.st_u32(result_flag(c), 0);
  c.st_u32(core_addr(c, brc_sym_BattleTimeStopFlag), 0);
  InitTempScore(c);
  c.fill(core_addr(c, brc_sym_RoundMarks), 0xFF, RoundMarkRows::bytes);
}

int32_t RequestWin(Core& c, int32_t side) {
  const uint32_t m = mode(c);
  if ((m & GAME_MODE_TRAINING) != 0) {
    const uint32_t tr = c.ld_u32(core_addr(c, brc_sym_tr_info));
    if (c.ld(tr, TrainingInfo::byte_06) == 0 && c.ld(tr, TrainingInfo::life_regain) == 3) return 0;
  }
  const uint32_t flag = result_flag(c);
  if (side == -1) {
    c.st_u32(flag, RESULT_DRAW);
    c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(REFEREE_DECIDED));
    c.st_u32(core_addr(c, brc_sym_RefereeTimer), 0);
    return 1;
  }
  const uint32_t bits = c.ld_u32(flag);
  if ((bits & RESULT_DECIDED) != 0) return 0;
  c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(REFEREE_DECIDED));
  c.st_u32(core_addr(c, brc_sym_RefereeTimer), (bits & RESULT_INSTANT_KILL) != 0 ? 0 : kWinWait);
  const int32_t winner = side == 0 ? 1 : 0;
  const uint32_t now = bits | (uint32_t(1) << winner);
  c.st_u32(flag, now);
  if ((m & GAME_MODE_GALLERY) != 0) {
    const uint32_t w = c.ld_u32(core_addr(c, brc_sym_gl_info));
    const bool both = (now & (RESULT_SIDE0_WON | RESULT_SIDE1_WON)) == (RESULT_SIDE0_WON | RESULT_SIDE1_WON);
    if (!both && c.ld(w, GalleryInfo::side) == winner) {
      c.st(w, GalleryInfo::won, 1);
      c.st(brc_sym_userinfo, UserInfo::gcheck.at(uint32_t(c.ld(w, GalleryInfo::pict))), 1u);
    } else {
      c.st(w, GalleryInfo::won, 0);
    }
  }
  return 1;
}

void RequestItigeki(Core& c) {
  const uint32_t flag = result_flag(c);
  c.st_u32(flag, c.ld_u32(flag) | RESULT_INSTANT_KILL);
}

void RefereeWorkStop(Core& c) {
  const uint32_t flag = result_flag(c);
  c.st_u32(flag, c.ld_u32(flag) | RESULT_DECIDED);
}

void RequestResult(Core& c, int32_t side, int32_t value) {
  if (training(c)) return;
  const uint32_t i = first_free(c, side);
  if (i == ROUND_MARKS) return;
  c.st(rows(c), mark(side, i), int8_t(value));
  const int32_t first_plays = Cr_IsPlaying(c, 0);
  const int32_t second_plays = first_plays != 0 ? Cr_IsPlaying(c, 1) : 0;
  if (second_plays != 0) {
    const uint32_t players = player_works(c);
    const uint16_t winner = c.ld(pool_work(players, side == 0 ? 0 : 1), CharacterWork::idno);
    const uint16_t loser = c.ld(pool_work(players, side == 0 ? 1 : 0), CharacterWork::idno);
    Diagram_SetResult(c, UserInfo::versus.in(brc_sym_userinfo), winner, loser);
  }
  mark_object(c, side, i);
}

// A double knock-out: each side short of game point gets its round; with both at game point the
// count of such knock-outs decides (the second, or the first in a single-fight mode, ends the match
// with a mark shown for each side and the rows as they were).
void RequestAiuchi(Core& c) {
  const int32_t needed = rounds_to_win(c);
  const int32_t k = rounds_of(c, 0);
  const int32_t m = rounds_of(c, 1);
  const bool marks = !training(c);
  const uint32_t count = core_addr(c, brc_sym_AiuchiCount);
  if (k + 1 < needed) {
    if (marks) {
      mark_round(c, 0, uint32_t(k));
      if (m + 1 < needed) mark_round(c, 1, uint32_t(m));
    }
  } else if (m + 1 < needed) {
    if (marks) mark_round(c, 1, uint32_t(m));
  } else {
    c.st_u32(count, training(c) ? 0 : c.ld_s32(count) != 0 ? 2 : 1);
    const uint32_t m_word = mode(c);
    if ((m_word & GAME_MODE_SURVIVAL) != 0) computer_wins(c, c.ld(c.ld_u32(core_addr(c, brc_sym_sv_info)), SvInfo::side));
    if ((m_word & GAME_MODE_GALLERY) != 0) computer_wins(c, c.ld(c.ld_u32(core_addr(c, brc_sym_gl_info)), GalleryInfo::side));
    if ((m_word & GAME_MODE_STORY) != 0) computer_wins(c, c.ld(core_addr(c, brc_sym_story), StoryProgress::side));
  }
  if (c.ld_s32(count) != 2) return;
  mark_object(c, 0, uint32_t(rounds_of(c, 0)));
  mark_object(c, 1, uint32_t(rounds_of(c, 1)));
}

int32_t IsRoundEnd(Core& c) {
  const int32_t needed = rounds_to_win(c);
  if (judge(c, 0, needed)) return 1;
  return judge(c, 1, needed) ? 1 : 0;
}

int32_t IsGameJudge(Core& c, int32_t side) { return judge(c, side, rounds_to_win(c)) ? 1 : 0; }

int32_t GetWinnerSide(Core& c) { return int32_t((c.ld_u32(result_flag(c)) & RESULT_SIDE1_WON) >> 1); }

int32_t GetCPUCharacterFlag(Core& c) {
  const bool first = c.ld(brc_sym_g_info, GameInfo::over.at(0)) != 0;
  const bool second = c.ld(brc_sym_g_info, GameInfo::over.at(1)) != 0;
  if (first && second) return 3;
  if (first == second) return 2;
  const uint8_t human = first ? 1 : 0;
  c.st(brc_sym_g_info, GameInfo::player_side, human);
  return human;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(ResultInitial, 0),   CORE_FN(RequestWin, 0),  CORE_FN(RequestItigeki, 0), CORE_FN(RefereeWorkStop, 0),
    CORE_FN(RequestResult, 0),   CORE_FN(RequestAiuchi, 0), CORE_FN(IsRoundEnd, 0),   CORE_FN(IsGameJudge, 0),
    CORE_FN(GetWinnerSide, 0),   CORE_FN(GetCPUCharacterFlag, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_results = kFunctions;

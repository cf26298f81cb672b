// Training's input marks, the practice judge and the input-interval history (training_marks.h).
#include "game/modes/training_marks.h"

#include <string_view>

#include "game/battle/buttons.h"
#include "game/battle/pool_bases.h"
#include "game/draw/fonts.h"
#include "game/menus/marks.h"
#include "game/menus/practice_marks.h"
#include "game/modes/rows/training_marks.h"
#include "game/modes/training.h"
#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/records/rows/info.h"
#include "game/records/rows/player.h"
#include "game/runtime/symbols.h"
#include "game/system/heap.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/pads.h"

namespace {

// Each name indexes kTexts in order, so text() finds that string's offset in the pooled text row.
enum text_id : uint32_t { kInfoName, kDataName, kNumber };
constexpr std::string_view kTexts[] = {"minfo", "mdata", "%3d"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
// The pool is stored in a single row of the rows file, so all the strings together must fit in its
// 16 bytes.
static_assert(kPool.size <= 16, "the texts outgrow their row in game/modes/training_marks.rows");
uint32_t text(text_id k) { return brc_sym_TrainingMarkTexts + kPool.off[k]; }

constexpr uint32_t kDirectionBits = 0xF800;  // Up, Right, Down, Left and Start, as the pad has them
constexpr uint32_t kNotDirection = 0x8FF;    // what a direction mark leaves out of the held word
constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
constexpr uint32_t kPunch = 0x80, kKick = 0x40, kSlash = 0x10, kHighSlash = 0x20, kRespect = 0x01;
// A shown row stays on screen for this many fields after its most recent new mark, then the whole
// row is cleared.
constexpr int32_t kShowFields = 240;
// The renewal window: once this many fields pass with no new mark, the next mark starts a fresh
// row. Each mark inside the window adds kRenewalStep, up to this cap.
constexpr int32_t kRenewalFields = 60;
constexpr int32_t kRenewalStep = 15;
constexpr int32_t kGroupFields = 2;  // a group closes on its third field
// The judge gives up and restarts from the first step after this base wait, plus kJudgeStep for
// each step skipped between the last match and the wanted step.
constexpr int32_t kJudgeRestart = 128;
constexpr int32_t kJudgeStep = 32;
constexpr int32_t kIntervalCap = 999;
// The interval history holds this many entries, drawn as two rows of ten.
constexpr uint32_t kIntervals = 20;
constexpr uint32_t kMaxSteps = 256;  // a step list longer than this has lost its end mark
constexpr ee_f32 kDepth1{0x3F800000u};

// The step list at a practice's steps address, read as a plain array of PracticeStep indexed from
// 0.
struct PracticeSteps : brc_record<PracticeSteps> {
  static constexpr field_table<PracticeStep> step{0};
};

// minfo and mdata hold heap addresses kept in symbol words, which mark_init_main fills on its
// first call. The two list heads are record addresses, and 0 means the list is empty.
rec_addr<MarkInfo> minfo(Core& c) { return rec_addr<MarkInfo>{c.ld_u32(core_addr(c, brc_sym_minfo))}; }
uint32_t mdata(Core& c) { return c.ld_u32(core_addr(c, brc_sym_mdata)); }
uint32_t free_head(Core& c) { return c.ld_u32(core_addr(c, brc_sym_mark_free)); }
uint32_t row_head(Core& c) { return c.ld_u32(core_addr(c, brc_sym_mark_row)); }
void set_free_head(Core& c, uint32_t r) { c.st_u32(core_addr(c, brc_sym_mark_free), r); }
void set_row_head(Core& c, uint32_t r) { c.st_u32(core_addr(c, brc_sym_mark_row), r); }
rec_addr<TrainingInfo> info(Core& c) { return rec_addr<TrainingInfo>{c.ld_u32(core_addr(c, brc_sym_tr_info))}; }
// The side is used as an index into the pad ports and the player works, so any value other than 0
// or 1 stops with a trap rather than reading outside them.
int32_t trainee(Core& c) {
  const int32_t side = c.ld(info(c), TrainingInfo::side);
  if (side != 0 && side != 1) core_raise_printf(WASM_RT_TRAP_OOB, "the training marks: the trainee's side %d is neither 0 nor 1", side);
  return side;
}
work_addr trainee_work(Core& c) { return pool_work(player_works(c), uint32_t(trainee(c))); }

// A walk over a list that stops at 19 records: a 20th means the links run in a circle.
template <class Visit>
void walk(Core& c, uint32_t head, const char* list, Visit visit) {
  // next is read before visit runs, so a visitor may clear or relink the record it is given. n is
  // its position counted from the head.
  uint32_t r = head;
  for (uint32_t n = 0; r != 0; ++n) {
    if (n == MARK_RECORDS) core_raise_printf(WASM_RT_TRAP_OOB, "the training marks' %s list runs in a circle", list);
    const uint32_t next = c.ld(r, MarkData::next);
    visit(r, n);
    r = next;
  }
}
// Returns the last record of the shown row, or 0 when the row is empty.
uint32_t row_tail(Core& c) {
  uint32_t last = 0;
  walk(c, row_head(c), "shown", [&last](uint32_t r, uint32_t) { last = r; });
  return last;
}

// The direction digit of a word in keypad order.
uint8_t direction_digit(uint32_t w) {
  // For example, Down|Right (0x6000) gives '3'. A word with no up, down or left bit falls through
  // to '6', even when it has no direction at all.
  if ((w & kUp) != 0) return (w & kLeft) != 0 ? '7' : (w & kRight) != 0 ? '9' : '8';
  if ((w & kDown) != 0) return (w & kLeft) != 0 ? '1' : (w & kRight) != 0 ? '3' : '2';
  return (w & kLeft) != 0 ? '4' : '6';
}
// The group byte and 'D' of a button word from `at` on; the bytes written.
uint32_t button_code(Core& c, uint32_t b, uint32_t at) {
  // Group bits are Slash 8, Punch 4, Kick 2 and HighSlash 1. For example, Punch|Kick (0xC0) sets
  // group 6 and writes byte 0x66, and adding Respect appends 'D'. The function returns 0, 1 or 2.
  uint32_t n = 0;
  uint32_t group = 0;
  if ((b & kSlash) != 0) group |= 8;
  if ((b & kPunch) != 0) group |= 4;
  if ((b & kKick) != 0) group |= 2;
  if ((b & kHighSlash) != 0) group |= 1;
  if (group != 0) c.st_u8(at + n++, uint8_t(0x60 + group));
  if ((b & kRespect) != 0) c.st_u8(at + n++, uint8_t('D'));
  return n;
}

// Steps 3 and 4 of a new mark: a fresh row after a quiet spell, room made by dropping the oldest.
void make_room(Core& c) {
  // When the renewal counter is 0, chk_renewal first returns every record to the free list. A full
  // free list then means the drop below never runs.
  chk_renewal(c);
  if (free_head(c) == 0) free_mark(c, row_head(c));
}

// The mark input word of the trainee: the pad's direction bits and the five buttons by the side's
// configuration, held or newly pressed.
uint32_t mark_word(Core& c, bool held) {
  // Directions come straight from the trainee's pad word. Buttons come through the fighter's
  // configuration, so the mark bits stay the same whatever layout the side uses.
  const work_addr w = trainee_work(c);
  const uint32_t pad = PadPorts::port.at(uint32_t(trainee(c))).in(core_addr(c, brc_sym_PadWork));
  uint32_t out = c.ld(pad, held ? PadWork::held : PadWork::pressed) & kDirectionBits;
  const int32_t punch = held ? IsHoldPunch(c, w) : IsTrgPunch(c, w);
  const int32_t kick = held ? IsHoldKick(c, w) : IsTrgKick(c, w);
  const int32_t slash = held ? IsHoldSlash(c, w) : IsTrgSlash(c, w);
  const int32_t high = held ? IsHoldHighSlash(c, w) : IsTrgHighSlash(c, w);
  const int32_t respect = held ? IsHoldFuckin(c, w) : IsTrgFuckin(c, w);
  if (punch != 0) out |= kPunch;
  if (kick != 0) out |= kKick;
  if (slash != 0) out |= kSlash;
  if (high != 0) out |= kHighSlash;
  if (respect != 0) out |= kRespect;
  return out;
}

// The judge's steps: the chosen practice's of the trainee's character (practice 0 when none).
uint32_t judge_steps(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  // The character id is read for the trainee's side and used to pick the practice item chosen in
  // prac_item.
  const int16_t id = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(trainee(c))));
  return c.ld(practice_item(c, uint16_t(id), c.ld(tr, TrainingInfo::prac_item)), PracticeItem::steps);
}

}  // namespace

void mark_init_info(Core& c) {
  // Clears only the counters and the gathered words. The record links are rebuilt separately by
  // mark_init_sort.
  const rec_addr<MarkInfo> m = minfo(c);
  c.st(m, MarkInfo::show, 0);
  c.st(m, MarkInfo::renewal, 0);
  c.st(m, MarkInfo::held, 0u);
  c.st(m, MarkInfo::gathered, 0u);
  c.st(m, MarkInfo::group, 0);
}

void mark_dataclear(Core& c, uint32_t record) { c.fill(record, 0, MarkData::bytes); }

void mark_init_clear(Core& c) {
  // Zeroes each of the MARK_RECORDS records in the table, including their links.
  for (uint32_t k = 0; k < MARK_RECORDS; ++k) mark_dataclear(c, MarkDataTable::record.at(k).in(mdata(c)));
}

void mark_init_sort(Core& c) {
  mark_init_clear(c);
  const uint32_t table = mdata(c);
  // Chains the records in table order: record 0 has prev 0, and the last record has next 0. All of
  // them go to the free list and the shown row starts empty.
  for (uint32_t k = 0; k < MARK_RECORDS; ++k) {
    const uint32_t r = MarkDataTable::record.at(k).in(table);
    c.st(r, MarkData::prev, k == 0 ? 0u : MarkDataTable::record.at(k - 1).in(table));
    c.st(r, MarkData::next, k + 1 == MARK_RECORDS ? 0u : MarkDataTable::record.at(k + 1).in(table));
  }
  set_free_head(c, MarkDataTable::record.at(0).in(table));
  set_row_head(c, 0);
}

void mark_init_main(Core& c) {
  const uint32_t info_word = core_addr(c, brc_sym_minfo);
  // Each block is allocated only while its symbol word is 0, so later calls reuse the same blocks
  // and only reset them. An allocation failure stops with a trap.
  if (c.ld_u32(info_word) == 0) {
    const uint32_t made = mmalloc(c, MarkInfo::bytes, text(kInfoName));
    if (made == 0) core_raise_what(WASM_RT_TRAP_OOB, "mark_init_main: the game heap has no room for minfo");
    c.st_u32(info_word, made);
  }
  const uint32_t data_word = core_addr(c, brc_sym_mdata);
  if (c.ld_u32(data_word) == 0) {
    const uint32_t made = mmalloc(c, MarkDataTable::bytes, text(kDataName));
    if (made == 0) core_raise_what(WASM_RT_TRAP_OOB, "mark_init_main: the game heap has no room for mdata");
    c.st_u32(data_word, made);
  }
  mark_init_info(c);
  mark_init_sort(c);
}

void link_mark_busy(Core& c, uint32_t record) {
  // Appending walks the whole row to find the tail, so the row keeps its oldest record at the head
  // and the newest at the tail.
  const uint32_t tail = row_tail(c);
  c.st(record, MarkData::next, 0u);
  c.st(record, MarkData::prev, tail);
  if (tail == 0) set_row_head(c, record);
  else c.st(tail, MarkData::next, record);
}

// The head word takes the record only when the free list was empty: linked onto a non-empty list it
// cannot be found from the head until the lists are rebuilt.
void link_mark_blank(Core& c, uint32_t record) {
  const uint32_t head = free_head(c);
  c.st(record, MarkData::next, head);
  if (head != 0) c.st(head, MarkData::prev, record);
  else set_free_head(c, record);
}

uint32_t get_mark(Core& c) {
  // Returns 0 when no record is free. Callers reach this only after make_room, which frees the
  // oldest shown record when the free list is empty.
  const uint32_t r = free_head(c);
  if (r == 0) return 0;
  set_free_head(c, c.ld(r, MarkData::next));
  // r's own next is still the old successor, and that record becomes the new free head, so its
  // prev link is cut.
  const uint32_t after = c.ld(r, MarkData::next);
  if (after != 0) c.st(after, MarkData::prev, 0u);
  mark_dataclear(c, r);
  link_mark_busy(c, r);
  return r;
}

void free_mark(Core& c, uint32_t record) {
  // Unlinks the record from whichever list it is in. Only the shown row's head is checked and
  // moved when the record was first.
  const uint32_t prev = c.ld(record, MarkData::prev);
  const uint32_t next = c.ld(record, MarkData::next);
  if (prev != 0) c.st(prev, MarkData::next, next);
  if (next != 0) c.st(next, MarkData::prev, prev);
  if (row_head(c) == record) set_row_head(c, next);
  mark_dataclear(c, record);
  link_mark_blank(c, record);
}

void chk_renewal(Core& c) {
  const rec_addr<MarkInfo> m = minfo(c);
  // Does nothing while the renewal window is still open. The counter is armed again at
  // kRenewalFields here, so a burst of marks keeps adding to one row.
  if (c.ld(m, MarkInfo::renewal) != 0) return;
  mark_init_sort(c);
  c.st(m, MarkInfo::renewal, kRenewalFields);
}

int32_t chk_oldkey(Core& c, uint32_t word, int32_t kind) {
  // Only the newest record of the same kind is compared. A held direction or button group
  // therefore makes one mark, not one per field.
  uint32_t newest = 0;
  walk(c, row_head(c), "shown", [&](uint32_t r, uint32_t) {
    if (c.ld(r, MarkData::kind) == kind) newest = r;
  });
  return newest != 0 && c.ld(newest, MarkData::source) == word ? 1 : 0;
}

void mark_oldkey_clr(Core& c, uint32_t held) {
  // Source words are wiped only on a field where nothing at all is held. After a full release, the
  // same input repeated makes a new mark.
  if (held != 0) return;
  walk(c, row_head(c), "shown", [&c](uint32_t r, uint32_t) { c.st(r, MarkData::source, 0u); });
}

int32_t mark_make_key(Core& c, uint32_t held) {
  // 0x8FF removes Start and the low button bits, leaving only up, right, down and left. For
  // example, held Down|Punch (0x4080) keeps 0x4000 and marks '2'.
  const uint32_t d = held & ~kNotDirection;
  if (d == 0 || chk_oldkey(c, d, MARK_KIND_DIRECTION) != 0) return 0;
  make_room(c);
  const uint32_t r = get_mark(c);
  c.st(r, MarkData::source, d);
  c.st(r, MarkData::kind, MARK_KIND_DIRECTION);
  c.st(r, MarkData::code.at(0), direction_digit(held));
  return 1;
}

int32_t mark_make_button(Core& c, uint32_t gathered) {
  const rec_addr<MarkInfo> m = minfo(c);
  // The gathered word and the group counter are cleared before the checks, so a new gathering
  // window begins even when no mark is made.
  c.st(m, MarkInfo::gathered, 0u);
  c.st(m, MarkInfo::group, 0);
  const uint32_t b = gathered & ~kDirectionBits;
  if (b == 0 || chk_oldkey(c, b, MARK_KIND_BUTTON) != 0) return 0;
  make_room(c);
  const uint32_t r = get_mark(c);
  c.st(r, MarkData::source, b);
  c.st(r, MarkData::kind, MARK_KIND_BUTTON);
  button_code(c, b, MarkData::code.in(r));
  return 1;
}

void trg_wait_frame(Core& c, uint32_t pressed) {
  const rec_addr<MarkInfo> m = minfo(c);
  const uint32_t buttons = pressed & ~kDirectionBits;
  // The group counter starts on the first field with a newly pressed button and then advances
  // every field. Presses in the following fields join the same gathered word.
  if (buttons != 0) {
    c.st(m, MarkInfo::gathered, c.ld(m, MarkInfo::gathered) | buttons);
    c.st(m, MarkInfo::group, c.ld(m, MarkInfo::group) + 1);
  } else if (c.ld(m, MarkInfo::group) != 0) {
    c.st(m, MarkInfo::group, c.ld(m, MarkInfo::group) + 1);
  }
}

int32_t mark_making(Core& c) {
  const rec_addr<MarkInfo> m = minfo(c);
  const int32_t key = mark_make_key(c, c.ld(m, MarkInfo::held));
  trg_wait_frame(c, c.ld(m, MarkInfo::pressed));
  int32_t button = 0;
  // For example, Punch pressed on field 1 (group 1) and Kick on field 2 (group 2) leave group 3 on
  // field 3. That passes kGroupFields and makes one mark for Punch|Kick.
  if (c.ld(m, MarkInfo::group) > kGroupFields) button = mark_make_button(c, c.ld(m, MarkInfo::gathered));
  const int32_t made = key != 0 || button != 0 ? 1 : 0;
  if (made != 0) {
    c.st(m, MarkInfo::show, kShowFields);
    const int32_t renewal = c.ld(m, MarkInfo::renewal);
    // The renewal counter is armed at 60 when it was 0, otherwise it grows by 15 up to 60. For
    // example, 30 becomes 45 and 50 becomes 60.
    c.st(m, MarkInfo::renewal, renewal == 0 ? kRenewalFields : renewal + kRenewalStep < kRenewalFields ? renewal + kRenewalStep : kRenewalFields);
  }
  return made;
}

void mark_disp(Core& c) {
  walk(c, row_head(c), "shown", [&c](uint32_t r, uint32_t k) {
    MarkDraw(c, MarkData::code.in(r), 16 + 32 * int32_t(k), 400, 4, 1);
  });
}

void mark_execute(Core& c) {
  const rec_addr<MarkInfo> m = minfo(c);
  // Both words are stored in minfo before any mark is made, because mark_making and trg_wait_frame
  // read them back from there.
  const uint32_t held = mark_word(c, true);
  const uint32_t pressed = mark_word(c, false);
  c.st(m, MarkInfo::held, held);
  c.st(m, MarkInfo::pressed, pressed);
  mark_oldkey_clr(c, held);
  const int32_t made = mark_making(c);
  mark_disp(c);
  // The renewal counter falls by one each field, stopping at 0. When it reaches 0, the next mark
  // starts a fresh row.
  const int32_t renewal = c.ld(m, MarkInfo::renewal);
  c.st(m, MarkInfo::renewal, renewal > 0 ? renewal - 1 : 0);
  if (made != 0) return;
  // The show countdown runs only on fields without a new mark. When it drops below 1, the whole
  // row is returned to the free list.
  const int32_t show = c.ld(m, MarkInfo::show) - 1;
  c.st(m, MarkInfo::show, show);
  if (show < 1) {
    mark_init_sort(c);
    c.st(m, MarkInfo::show, 0);
  }
}

void prac_judge_get_next(Core& c, int32_t from_current) {
  const rec_addr<TrainingInfo> tr = info(c);
  const int32_t current = c.ld(tr, TrainingInfo::judge_next);
  // judge_last records the step just matched, or -1 when the scan restarts from the first step.
  // The deadline in prac_judge_main depends on this value.
  c.st(tr, TrainingInfo::judge_last, from_current != 0 ? current : -1);
  const uint32_t steps = judge_steps(c);
  int32_t next = -1;
  int32_t word = 0;
  uint32_t k = from_current != 0 ? uint32_t(current + 1) : 0;
  // The scan looks for the first step after the start point whose judge word is nonzero. A
  // duration of -1 ends the list, leaving next at -1 and the word at 0.
  for (;; ++k) {
    if (k >= kMaxSteps) core_raise_what(WASM_RT_TRAP_OOB, "prac_judge_get_next: a practice's steps have no end mark");
    const uint32_t step = PracticeSteps::step.at(k).in(steps);
    if (c.ld(step, PracticeStep::duration) == -1) break;
    if (c.ld(step, PracticeStep::judge) != 0) {
      next = int32_t(k);
      word = c.ld(step, PracticeStep::judge);
      break;
    }
  }
  c.st(tr, TrainingInfo::judge_next, next);
  c.st(tr, TrainingInfo::judge_word, word);
  c.st(tr, TrainingInfo::judge_count, 0);
}

int32_t prac_judge_cmp_next(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  const uint32_t input = uint32_t(c.ld(tr, TrainingInfo::judge_input));
  const uint32_t want = uint32_t(c.ld(tr, TrainingInfo::judge_word));
  // The low 16 bits must match exactly. Every high bit of the wanted word must be present in the
  // input, and extra high bits are allowed. For example, wanting 0x00030010 accepts 0x00070010.
  if ((input & 0xFFFF) != (want & 0xFFFF)) return 0;
  return (input & want & 0xFFFF0000u) == (want & 0xFFFF0000u) ? 1 : 0;
}

void prac_judge_main(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  const work_addr w = trainee_work(c);
  // The trainee's actword is taken and then zeroed at the end, so each act is judged on one field
  // only.
  c.st(tr, TrainingInfo::judge_input, c.ld(w, CharacterWork::actword));
  const int32_t count = c.ld(tr, TrainingInfo::judge_count) + 1;
  c.st(tr, TrainingInfo::judge_count, count);
  const int32_t next = c.ld(tr, TrainingInfo::judge_next);
  if (next == -1) {
    if (count >= kJudgeRestart) prac_judge_get_next(c, 0);
  } else if (prac_judge_cmp_next(c) != 0) {
    prac_judge_get_next(c, 1);
  } else if (count >= (next - c.ld(tr, TrainingInfo::judge_last)) * kJudgeStep + kJudgeRestart) {
    prac_judge_get_next(c, 0);
  }
  c.st(w, CharacterWork::actword, 0);
}

// Clears the 4-byte code buffer that the next two functions write into.
void prac_mark_init_buf(Core& c, uint32_t code) { c.fill(code, 0, 4); }

int32_t prac_mark_make_key(Core& c, uint32_t word, uint32_t code) {
  // The digit is written even when no direction is set, as '6'. The return value tells the caller
  // whether any bit from Up upward is set in the low half.
  c.st_u8(code, direction_digit(word));
  return (word & 0xFFFF) >= kUp ? 1 : 0;
}

int32_t prac_mark_make_button(Core& c, uint32_t word, uint32_t code) {
  button_code(c, word, code);
  // 0xF1 covers the five buttons. The result reports whether any of them is set, whatever bytes
  // button_code wrote.
  return (word & 0xF1) != 0 ? 1 : 0;
}

void prac_input_main(Core& c) {
  const rec_addr<TrainingInfo> tr = info(c);
  const int32_t first = c.ld(tr, TrainingInfo::intervals.at(0));
  // Entry 0 counts fields since the last new press and stops at 999. It is incremented before a
  // press shifts it down, so the stored interval includes that field.
  c.st(tr, TrainingInfo::intervals.at(0), first + 1 < kIntervalCap ? first + 1 : kIntervalCap);
  const work_addr w = trainee_work(c);
  const int32_t punch = IsTrgPunch(c, w);
  const int32_t kick = IsTrgKick(c, w);
  const int32_t slash = IsTrgSlash(c, w);
  const int32_t high = IsTrgHighSlash(c, w);
  const int32_t respect = IsTrgFuckin(c, w);
  if (punch != 0 || kick != 0 || slash != 0 || high != 0 || respect != 0) {
    // A new press pushes the history down by one: entry 19 is dropped, and entry 0 restarts at 0.
    for (uint32_t k = kIntervals - 1; k > 0; --k) c.st(tr, TrainingInfo::intervals.at(k), c.ld(tr, TrainingInfo::intervals.at(k - 1)));
    c.st(tr, TrainingInfo::intervals.at(0), 0);
  }
  for (uint32_t k = 0; k < kIntervals; ++k) {
    const uint32_t number = clib::G_sprintf_arg1(c, text(kNumber), uint32_t(c.ld(tr, TrainingInfo::intervals.at(k))));
    const int32_t column = int32_t(k % 10);
    // Ten entries per line: k = 13 draws in column 3 at x = 176 on the second line, y = 340.
    FontDraw(c, number, 32 + 48 * column, k < 10 ? 308 : 340, 255, kDepth1);
  }
}

namespace {
// The exported functions are listed by name for the runtime's table. Each entry gives 0 as its
// second argument.
const core_fn_def kFunctions[] = {
    CORE_FN(mark_init_main, 0),   CORE_FN(mark_init_info, 0),       CORE_FN(mark_init_sort, 0),
    CORE_FN(mark_init_clear, 0),  CORE_FN(mark_execute, 0),         CORE_FN(mark_making, 0),
    CORE_FN(mark_disp, 0),        CORE_FN(mark_make_key, 0),        CORE_FN(mark_make_button, 0),
    CORE_FN(trg_wait_frame, 0),   CORE_FN(chk_oldkey, 0),           CORE_FN(mark_oldkey_clr, 0),
    CORE_FN(chk_renewal, 0),      CORE_FN(get_mark, 0),             CORE_FN(free_mark, 0),
    CORE_FN(link_mark_busy, 0),   CORE_FN(link_mark_blank, 0),      CORE_FN(mark_dataclear, 0),
    CORE_FN(prac_judge_main, 0),  CORE_FN(prac_judge_get_next, 0),  CORE_FN(prac_judge_cmp_next, 0),
    CORE_FN(prac_mark_init_buf, 0), CORE_FN(prac_mark_make_key, 0), CORE_FN(prac_mark_make_button, 0),
    CORE_FN(prac_input_main, 0)};
// The only data entry is the pooled text row, placed at the TrainingMarkTexts symbol that text()
// adds offsets to.
const core_data kData[] = {kPool.data(brc_sym_TrainingMarkTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_training_marks = kFunctions;
const std::span<const core_data> brc_data_training_marks = kData;

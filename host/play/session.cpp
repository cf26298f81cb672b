/*
 * Steps the Core host one field at a time, merging unlock requests into each field's input before
 * the step, and saves and restores session states. An unlock request goes into pending_unlocks and
 * is written into the game only when unlock_safe allows; otherwise it waits for a later field.
 * asked_unlocks carries bits asked for between fields into the next field's input, so the input
 * hook records them. A saved state pairs a Core snapshot or ring slot with clones of both memory
 * cards. Saves and loads copy a card only when its change counter moved, and mark the state stale
 * or unusable when a copy fails part way.
 */
#include "host/play/session.h"

#include <new>

#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"
#include "host/core/snapshot.h"
#include "host/play/unlocks.h"

namespace {

// Index 0 selects card 1; any other index selects card 2.
mc_card* clone_of(const session_state* st, int i) { return i == 0 ? st->card1 : st->card2; }
uint32_t& changes_of(session_state* st, int i) { return i == 0 ? st->card1_changes : st->card2_changes; }

}  // namespace

void session_init(session* s, core_host* host, uint32_t pending_unlocks) {
  *s = session{};
  s->host = host;
  s->pending_unlocks = pending_unlocks;
}

int session_field(session* s, const session_input& input, char* msg, std::size_t msg_size) {
  core_host* host = s->host;
  session_input copy = input;
  // Only the low byte of the asked bits is merged, matching the byte that is ever applied; this
  // makes the input the hook records carry requests made through session_unlock.
  copy.unlock_bits = uint16_t(copy.unlock_bits | (s->asked_unlocks & 0xFF));
  // Bits arriving in the input itself, as from a replayed field, become pending too.
  s->pending_unlocks |= copy.unlock_bits & 0xFFu;
  s->asked_unlocks = 0;
  // The hook sees the merged input before the pads are set or the field runs.
  if (s->input_hook) s->input_hook(s->input_hook_user, host->field, copy);
  host->pads[0] = copy.pads[0];
  host->pads[1] = copy.pads[1];
  // When the job is not safe the bits stay pending and are tried again at the next field or
  // request.
  if (s->pending_unlocks != 0 && unlock_safe(host)) {
    unlock_apply(host, s->pending_unlocks, "asked for");
    s->pending_unlocks = 0;
  }
  unlock_before(host);
  const int rc = core_host_field(host, msg, msg_size);
  // On a trap, unlock_after and the field hook are skipped and the Core's code is returned.
  if (rc != 0) return rc;
  unlock_after(host);
  if (s->hooks.field_hook) s->hooks.field_hook(s->hooks.hook_user, host->field - 1);
  return 0;
}

// Bits go into asked_unlocks even when written at once, so the next field's input still carries
// them; e.g. 0x4 asked while safe is applied now and recorded with the next field.
void session_unlock(session* s, uint32_t bits, const char* reason) {
  s->pending_unlocks |= bits;
  s->asked_unlocks |= bits;
  if (s->pending_unlocks != 0 && unlock_safe(s->host)) {
    unlock_apply(s->host, s->pending_unlocks, reason);
    s->pending_unlocks = 0;
  }
}

void session_detach_cards(session* s) {
  for (mc_card* card : s->host->cards) mc_card_detach(card);
  s->cards_detached = 1;
}

// Layout: 4-byte tag, Core hash at 4, the two card hashes at 12 and 20, pending bits at 28; bytes
// 32 to 35 stay zero.
uint64_t session_hash(session* s) {
  uint8_t record[36] = {'B', 'R', 'C', 'S'};
  le_put_u64(record + 4, core_hash(s->host));
  le_put_u64(record + 12, mc_card_hash(s->host->cards[0]));
  le_put_u64(record + 20, mc_card_hash(s->host->cards[1]));
  le_put_u32(record + 28, s->pending_unlocks);
  return xxh3_64(record, sizeof record);
}

int session_confirmed(session* s, uint32_t field) {
  return s->hooks.confirm_hook ? s->hooks.confirm_hook(s->hooks.hook_user, field) : 0;
}

namespace {

// A state with clones of both live cards and, without a ring, a snapshot of its own.
session_state* new_state(session* s, core_ring* ring, uint32_t slot) {
  // Allocation failure gives nullptr rather than an exception.
  session_state* st = new (std::nothrow) session_state;
  if (!st) return nullptr;
  core_host* host = s->host;
  st->ring = ring;
  st->slot = slot;
  if (!ring) st->snapshot = core_snapshot_new(host);
  st->card1 = mc_card_clone(host->cards[0]);
  st->card2 = mc_card_clone(host->cards[1]);
  if ((!ring && !st->snapshot) || !st->card1 || !st->card2) {
    session_state_free(st);
    return nullptr;
  }
  // The counters at cloning time let the first save skip cards unchanged since.
  st->card1_changes = mc_card_changes(host->cards[0]);
  st->card2_changes = mc_card_changes(host->cards[1]);
  return st;
}

}  // namespace

session_state* session_state_new(session* s) { return new_state(s, nullptr, 0); }

session_state* session_state_in_ring(session* s, core_ring* ring, uint32_t slot) { return new_state(s, ring, slot); }

void session_state_free(session_state* st) {
  if (!st) return;
  core_snapshot_free(st->snapshot);
  mc_card_close(st->card1);
  mc_card_close(st->card2);
  delete st;
}

int session_save(session* s, session_state* st) {
  core_host* host = s->host;
  // A failed Core save returns before field, pending bits or clones change.
  if ((st->ring ? core_ring_save(host, st->ring, st->slot) : core_save(host, st->snapshot)) != 0) return -1;
  st->field = host->field;
  st->pending_unlocks = s->pending_unlocks;
  for (int i = 0; i < 2; ++i) {
    const mc_card* live = host->cards[i];
    uint32_t& stored = changes_of(st, i);
    // Equal counters mean the clone already matches the live card.
    if (mc_card_changes(live) == stored) continue;
    if (s->copy_card(clone_of(st, i), live) != 0) {
      // The clone is half copied: the state must not be loaded until a save refreshes it.
      stored = SESSION_CARD_STALE;
      st->unusable = 1;
      return -1;
    }
    stored = mc_card_changes(live);
  }
  // Both clones now match, so a state left unusable by an earlier failed save becomes loadable
  // again.
  st->unusable = 0;
  return 0;
}

int session_load(session* s, session_state* st) {
  if (st->unusable) return -1;
  core_host* host = s->host;
  const int rc = st->ring ? core_ring_load(host, st->ring, st->slot) : core_load(host, st->snapshot);
  // A failed Core load returns before the unlock bits or cards are touched.
  if (rc != 0) return rc;
  s->pending_unlocks = st->pending_unlocks;
  // Requests made after the saved point are dropped along with that time line.
  s->asked_unlocks = 0;
  for (int i = 0; i < 2; ++i) {
    mc_card* live = host->cards[i];
    uint32_t& stored = changes_of(st, i);
    // Unchanged live cards are left alone, which is why card_restores counts only real copies.
    if (mc_card_changes(live) == stored) continue;
    if (s->copy_card(live, clone_of(st, i)) != 0) {
      // A half-restored card must never reach the user's save file through the game's next commit.
      session_detach_cards(s);
      stored = SESSION_CARD_STALE;
      shim_log(host, "session: a memory card could not be restored; the cards are detached");
      return -1;
    }
    stored = mc_card_changes(live);
    ++s->card_restores;
  }
  // The hook is given the restored field counter.
  if (s->hooks.load_hook) s->hooks.load_hook(s->hooks.hook_user, host->field);
  return 0;
}

int session_state_copy(session_state* dst, const session_state* src) {
  // Self-copy would assign the clones onto themselves; it is a no-op.
  if (dst == src) return 0;
  if (dst->ring || src->ring) return -1;
  if (core_snapshot_set_data(dst->snapshot, core_snapshot_data(src->snapshot), core_snapshot_size(src->snapshot)) != 0)
    return -1;
  dst->field = src->field;
  dst->pending_unlocks = src->pending_unlocks;
  // The stored counters described dst's old clones. Stale values make the next load copy both
  // clones over the live cards, and the next save refresh both.
  dst->card1_changes = dst->card2_changes = SESSION_CARD_STALE;
  dst->unusable = src->unusable;
  if (mc_card_assign(dst->card1, src->card1) != 0 || mc_card_assign(dst->card2, src->card2) != 0) {
    dst->unusable = 1;
    return -1;
  }
  return 0;
}

uint32_t session_state_field(const session_state* st) { return st->field; }

core_snapshot* session_state_snapshot(const session_state* st) { return st->snapshot; }

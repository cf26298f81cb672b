// The play session: the Core host with its two memory cards, stepped one video field at a time with
// that field's input. Around the bare Core step it adds the content unlocks (asked for at any time,
// written only in safe jobs, carried in each field's input so that recordings hold them), an input
// hook for the replay recorder, hooks for a follower (session_hooks.h), and saved session states with
// which fields can be run again.
//
// Main thread only, like the Core host it steps. The session owns nothing but its counters; the Core
// host outlives it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/core/pad.h"
#include "host/play/session_hooks.h"
#include "host/storage/mc_card.h"

struct core_host;
struct core_ring;
struct core_snapshot;

// One field's input, as replays store it: 18 bytes, little-endian, no padding.
struct session_input {
  pad_state pads[2];     // player 1, player 2
  uint16_t unlock_bits;  // unlocks.h bits; only the low byte is ever applied
};
static_assert(sizeof(session_input) == 18, "a field's input is stored as 18 bytes");

// Called before every field with the field's number and its input as the session runs it.
using session_input_hook = void (*)(void* user, uint32_t field, const session_input& input);

struct session {
  core_host* host = nullptr;         // not owned
  uint32_t pending_unlocks = 0;      // asked for, not yet written into the game
  uint32_t asked_unlocks = 0;        // asked for through session_unlock since the last field
  uint32_t cards_detached = 0;       // 1 after session_detach_cards
  uint64_t card_restores = 0;        // live cards session_load has replaced
  session_input_hook input_hook = nullptr;  // the replay recorder's
  void* input_hook_user = nullptr;
  session_hooks hooks;               // a follower's, set together
  // How saves and loads copy a card; tests put a failing one here after session_init.
  int (*copy_card)(mc_card* dst, const mc_card* src) = mc_card_assign;
};

// A saved session: the Core state and detached clones of both live cards, with the live card's
// change counter when each clone was last made equal to it (a save or load copies a card only when
// its counter moved; SESSION_CARD_STALE matches none). The Core state is a snapshot of its own, or a
// slot of a ring whose slots share the pages they hold alike (a rollback's states).
struct session_state {
  core_snapshot* snapshot = nullptr;  // owned; null for a state in a ring
  core_ring* ring = nullptr;          // not owned
  uint32_t slot = 0;                  // the state's slot in the ring
  uint32_t field = 0;                 // the Core host's field counter when saved
  uint32_t pending_unlocks = 0;       // the session's when saved
  mc_card* card1 = nullptr;           // owned
  mc_card* card2 = nullptr;
  uint32_t card1_changes = 0;
  uint32_t card2_changes = 0;
  // 1 after a save that failed part way (a clone half copied): loads refuse the state until a save
  // succeeds.
  uint32_t unusable = 0;
};
inline constexpr uint32_t SESSION_CARD_STALE = 0xFFFFFFFFu;

// Resets the whole record (hooks included, copy_card to mc_card_assign) and binds it to the host with the pending unlock bits.
void session_init(session* s, core_host* host, uint32_t pending_unlocks);
// Runs one field with the input (merging the bits asked for since the last field): 0, or the nonzero
// result of core_host_field when the Core trapped, with the trap in msg.
int session_field(session* s, const session_input& input, char* msg, std::size_t msg_size);
// Asks for unlocks between fields: written at once when the job is safe, and carried by the next
// field's input either way.
void session_unlock(session* s, uint32_t bits, const char* reason);
// The live cards never write a save file again.
void session_detach_cards(session* s);
// Both pads equal by pad_equal and the same unlock word: 1, else 0.
int session_input_equal(const session_input& a, const session_input& b);
// XXH3-64 of the Core's State Hash, both cards' hashes and the pending unlock bits.
uint64_t session_hash(session* s);
// Tells the confirm hook that the fields below `field` can no longer be rolled back; its result, or
// 0 without a hook.
int session_confirmed(session* s, uint32_t field);

// A state with a fresh snapshot and clones of both live cards; nullptr when memory runs out.
session_state* session_state_new(session* s);
// The same with the Core state kept in a slot of the ring (which outlives the state): its saves copy
// only the pages changed since the ring's last save or load.
session_state* session_state_in_ring(session* s, core_ring* ring, uint32_t slot);
void session_state_free(session_state* state);  // null is fine
// 0, or -1 when the snapshot cannot be written or a clone cannot be refreshed (the state is then
// unusable until its next successful save).
int session_save(session* s, session_state* state);
// 0; the nonzero code of core_load (nothing changed); -1 for an unusable state (nothing changed);
// -1 when a card cannot be restored: the Core state is loaded, both live cards are detached and the
// Core log says so.
int session_load(session* s, session_state* state);
// dst takes over src's snapshot bytes, field, pending bits and clones, and restores both cards at
// its next load; 0, or -1 (dst is then unusable). A state in a ring is neither copied nor copied
// into: -1, dst unchanged.
int session_state_copy(session_state* dst, const session_state* src);
uint32_t session_state_field(const session_state* state);
// The state's snapshot; null for a state in a ring.
core_snapshot* session_state_snapshot(const session_state* state);

// The shapes of the act families every character has (entry poses, wins, loss, the long-hair taunts,
// the guard special, throws, the instant kill and the phases of a special), each one field of the
// act: a character's named act calls its shape with its own animation and what follows. Each shape
// does only what the family shares; what a character adds (the busy interrupt mask, the stand
// posture) it does first with act_prelude.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The skeleton's first step: `cancelflags` := CANCEL_BUSY, and with `stand` the crouch bit 0x400
// cleared (the attack acts' stand posture).
void act_prelude(Core& c, uint32_t work, bool stand);

// The first half of an entry: its animation, no end (the round flow starts the second half).
void act_entry_pose(Core& c, uint32_t work, int32_t anime);
// The second half: its animation, then stand.
void act_entry_end(Core& c, uint32_t work, int32_t anime);
// A win pose: cannot be hit, the win drawing bits cleared, the faint cleared; its animation; the demo
// end when it is over.
void act_win(Core& c, uint32_t work, int32_t anime);
// The loss: the animation of the current act number; the demo end when it is over.
void act_lose(Core& c, uint32_t work);

// The long-hair taunts: the excite form (busy for 60 fields, the tension of a taunt on its first
// field) or the respect form (busy for 16), then stand.
enum class taunt_kind { EXCITE, RESPECT };
void act_long_hair(Core& c, uint32_t work, int32_t anime, taunt_kind kind);

// The guard special: crouch bit cleared, the fade colour (DRAW_FADE_COLOUR) on for fields 0-4 and off
// from 5, half the gauge paid on the first field (with its penalty), then stand.
void act_guard_special(Core& c, uint32_t work, int32_t anime);

// A window of an act's animation in which strikes go to an interrupt: while `open`, the player's
// interrupt callback is `procedure` (a code address) and its guard bits `guard`; outside it, neither.
// Answers `open`.
bool act_interrupt_window(Core& c, uint32_t work, bool open, uint32_t procedure, uint16_t guard);

// A throw: crouch bit cleared, no further attack (STATUS_NO_ATTACK); then `next` when the animation
// ends (stand by default).
void act_throw(Core& c, uint32_t work, int32_t anime, int32_t next = 0);

// The instant kill's acts. The mode act darkens the screen (SetAnten `anten`) and stands at its end.
// The lead-ins darken with 0x10, empty and lock the gauge on their first field and go on to `next`.
// The kill darkens by `anten` (-1: not at all), sets the instant-kill mode 2 on its first field (and,
// in training, marks the training record's kill), then goes on to `next` at its end.
void act_overkill_mode(Core& c, uint32_t work, int32_t anime, int32_t anten);
void act_itigeki_lead_in(Core& c, uint32_t work, int32_t anime, int32_t next);
void act_itigeki(Core& c, uint32_t work, int32_t anime, int32_t anten, int32_t next);
// The kill's first field alone (its animation, the mode 2, the training mark): true on that field.
bool act_itigeki_start(Core& c, uint32_t work, int32_t anime);

// The phases of one special. Ground: its animation, then `next`. Rise: after its first field `next`
// once the y speed reached `top`; jump control every field. Drop: the landing act `land` every field.
// Landing: its animation, then crouch.
void act_phase_ground(Core& c, uint32_t work, int32_t anime, int32_t next);
void act_phase_rise(Core& c, uint32_t work, int32_t anime, int32_t next, int32_t top);
void act_phase_drop(Core& c, uint32_t work, int32_t anime, int32_t land);
void act_phase_land(Core& c, uint32_t work, int32_t anime);

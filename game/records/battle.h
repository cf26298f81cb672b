// The battle's shared records, the ones several modules read: the work record of every fighter,
// object, effect, cockpit mark and stage creature (CharacterWork) with its pool walk, the fighter's own
// record (PlayerData), the hit and damage parameters bound to players and objects, the cells' GCL
// lists, with the bit words the engine shares. A record or a bit word one module owns lives in that
// module's header (the animation scripts' in anime.h, the links' in links.h, the effect creation
// block in effects.h, the camera's in screen.h, the drawing pass's bits in game/draw/draw_pass.h).
//
// Other parts of the game name some offsets differently; each field's comment gives those names
// ("elsewhere ...") so that a reader coming from them finds the field. The names here hold.
#pragma once

#include "game/runtime/record.h"

struct PlayerData;

// One work record, 284 bytes. Positions are s32 in 1/100 pixel (y grows downwards, the floor is 0);
// speeds are in the same unit per field.
struct CharacterWork : brc_record<CharacterWork> {
  static constexpr field<int32_t> actword{0};  // the whole act word last given to SetActNo (elsewhere
                                               // `act_value`; the practice judge reads and clears it)
  static constexpr field<uint16_t> idno{4};     // 1..18 fighter, 32..125 object/effect, 126-127 cockpit,
                                                // 128..135 stage objects
  static constexpr field<uint8_t> direction{6};     // 1: faces +x, drawn mirrored (elsewhere `dir`, facing)
  static constexpr field<uint8_t> keydirection{7};  // 1: the opponent is to the right (elsewhere `dirreq`)
  static constexpr field<uint32_t> status{8};       // STATUS_* bits
  static constexpr field<int32_t> nextact{12};      // pending act request, -1 none (elsewhere `next_act`)
  static constexpr field<uint16_t> actno{16};       // current act number
  static constexpr field<int16_t> actwork{18};      // free value of the act functions (the local id)
  static constexpr field<int16_t> acttime{20};      // fields since the act began
  static constexpr field<int16_t> vital{22};        // a fighter's health (elsewhere `health`)
  static constexpr field<rec_addr<CharacterWork>> parent{24};  // the record that made or owns this one, 0 none
  static constexpr field<int16_t> parentact{28};    // elsewhere `parent_act`
  static constexpr field<uint8_t> byte_30{30};      // reserved
  static constexpr field<uint8_t> side{31};         // 0 or 1 (elsewhere `padid`)
  static constexpr field<uint16_t> linkflags{32};   // LINK_* bits (elsewhere `parentlink`, parent flags)
  static constexpr field<uint16_t> guardflags{34};  // bit 3 perfect guard; the rest the guard code's
                                                    // (elsewhere `guardflag`)
  static constexpr field<rec_addr<PlayerData>> player{36};  // the side's PlayerData, 0 for a record not a fighter
  static constexpr field<uint32_t> drawfunc{40};    // code address of an ActFn drawing the work in place
                                                    // of the standard drawing, 0 none (elsewhere
                                                    // `actvalue`, a free act word)
  static constexpr field<uint32_t> attackflags{44};  // attack state of the act (elsewhere `actflag`)
  static constexpr field<uint32_t> cancelflags{48};  // each set bit skips one action check (elsewhere
                                                     // `breakflag`)
  static constexpr field<uint32_t> celltable{52};    // 0: the record is not drawn (elsewhere `celltop`)
  static constexpr field<uint16_t> imageno{56};      // image of the current frame (GCL cell number)
  static constexpr field<int16_t> half_58{58};       // -1 after initialisation
  static constexpr field<int16_t> cellno{60};        // sprite cell of the current image
  static constexpr field<int16_t> loadedcell{62};    // cell last loaded, -1 after initialisation
  static constexpr field<uint32_t> gcltable{64};     // elsewhere `gcltop`, the box table
  static constexpr field<int16_t> celloffsetx{68};
  static constexpr field<int16_t> celloffsety{70};
  static constexpr field<int16_t> scalex{72};        // 1/1000, 0 or below: none
  static constexpr field<int16_t> scaley{74};
  static constexpr view<uint32_t> scales{72};       // both scales as one word (cleared to "none" at once)
  static constexpr field<uint32_t> vrect{76};        // the current image's box list
  static constexpr field<uint32_t> excollision{80};  // entry in the extra collision list, 0 none; the word
                                                     // before the entry marks it used (elsewhere `excolli`)
  static constexpr field<uint8_t> stopkind{84};      // 255 while a forced stop holds the record; also the
                                                     // last collision result (elsewhere `lasthit`, hit code)
  static constexpr field<int8_t> hitflag{85};        // this record's attack this field (elsewhere `hitresult`)
  static constexpr field<uint8_t> damageflag{86};    // struck this field (elsewhere `ballhit`)
  static constexpr view<uint16_t> collimarks{85};    // `hitflag` and `damageflag`, cleared as one
  static constexpr field<uint8_t> tensiongain{87};   // elsewhere `hit_tension`
  static constexpr field_array<uint32_t, 2> hitworks{88};
  static constexpr field_array<uint32_t, 3> damageworks{96};  // elsewhere `hitby`, contact
  // The collision exchange area: three points of impact, then three copies of an attacker's
  // `animeflags` and `animeparam` (elsewhere `hitpos` and `hitrec`).
  static constexpr field_array<int32_t, 6> hitpos{108};
  static constexpr field_array<uint32_t, 6> hitrec{132};
  static constexpr field<int16_t> cellwidth{156};
  static constexpr field<int16_t> cellheight{158};
  static constexpr field<uint8_t> gclcount{160};
  static constexpr field<int8_t> vrectno{161};          // -1: one sprite
  static constexpr field<int16_t> shadowpriority{162};  // `priority` - 2 (elsewhere `prio2`)
  static constexpr field<uint32_t> hitparam{164};       // its HitParam, 0 none (elsewhere `hit_param`)
  static constexpr field<uint32_t> damageparam{168};    // its DamageParam, 0 none (elsewhere `damage_param`)
  static constexpr field<uint32_t> paltable{172};       // the kind's palette data
  static constexpr field<uint8_t> palno{176};           // palette number
  static constexpr field<uint8_t> altpalno{177};        // elsewhere `palno`, sub-palette
  static constexpr field<uint8_t> altpalon{178};        // bit 0: draw with altpalno (elsewhere `palflag`)
  static constexpr field<uint8_t> byte_179{179};        // reserved
  static constexpr field<int16_t> slottop{180};         // first owned PXF texture slot
  static constexpr field<int16_t> cellbase{182};        // the kind's shared cell base, 0 = own slots
  static constexpr field<int16_t> slotcount{184};       // owned slots: 2, or 0 for effects
  static constexpr field<int16_t> slotno{186};          // slot of the current cell, -1 after initialisation
  static constexpr field<uint32_t> sphere{188};         // the drawing's word (an address to the drawing code)
  static constexpr field<uint8_t> blendmode{192};       // elsewhere `blend`
  static constexpr field<uint8_t> blend2{193};
  static constexpr field<uint8_t> nextslot{194};
  static constexpr field<uint8_t> texsize{195};         // below 16: 2^n square; else 2^(n & 15) x 2^(n >> 4)
  static constexpr field<uint32_t> drawflags{196};      // DRAW_* bits (elsewhere `flag2`)
  static constexpr field<int32_t> posx{200};            // elsewhere `x`
  static constexpr field<int32_t> posy{204};            // elsewhere `y`
  static constexpr field<int32_t> xspeed{208};
  static constexpr field<int32_t> yspeed{212};
  static constexpr field<int32_t> actvalue2{216};       // a fighter's hit-back speed (elsewhere `xshift_give`)
  static constexpr field<int32_t> pushx{220};           // elsewhere `xshift`
  static constexpr field<int32_t> slidex{224};          // elsewhere `xback`
  static constexpr field<int32_t> gravity{228};
  static constexpr field<int16_t> linkx{232};           // offset from the parent in pixels
  static constexpr field<int16_t> linky{234};
  static constexpr field<int16_t> angle{236};           // elsewhere `rot`
  static constexpr field<int16_t> priority{238};        // draw priority (elsewhere `prio`, depth)
  static constexpr field<uint32_t> insttb{240};         // elsewhere `inst_tb`
  static constexpr field<uint32_t> animeflags{244};     // word 0 of the animation's header (elsewhere `atkflag`)
  static constexpr field<uint32_t> animeparam{248};     // word 1: byte 2 `damage`, byte 3 attack attributes
  static constexpr view<uint8_t> damage{250};           // inside `animeparam`
  static constexpr view<uint8_t> attackattr{251};       // inside `animeparam`: ATTR_* bits
  static constexpr view<uint16_t> atklevel{248};        // inside `animeparam`: an object's attack level
  static constexpr view<uint8_t> atkflag2{251};         // `attackattr` as an object's hit rules (0x1 hit stop)
  static constexpr field<uint32_t> anime{252};
  static constexpr field<uint32_t> frame{256};
  static constexpr field<uint16_t> animestate{260};     // ANIME_* bits (elsewhere `animeflag`)
  static constexpr field<int16_t> endact{262};
  static constexpr field<int16_t> animeno{264};
  static constexpr field<uint16_t> frametime{266};
  static constexpr field<uint8_t> frameduration{268};
  static constexpr field<uint8_t> hitstop{269};
  static constexpr field<uint8_t> guardtime{270};       // the guard code's byte
  static constexpr field<uint8_t> actflags{271};        // cleared by SetAnimeNo (elsewhere `actvar`, mark)
  static constexpr field<uint8_t> hitcount{272};
  static constexpr field<uint8_t> hitlimit{273};        // elsewhere `hitmax`
  static constexpr field<uint8_t> alpha{274};
  static constexpr field<uint8_t> alpha2{275};
  static constexpr field<int32_t> landact{276};         // -1 none (elsewhere `land_act`)
  static constexpr field<int32_t> workword{280};        // free word of the act functions
  static constexpr uint32_t bytes = 284;
};
BRC_RECORD(CharacterWork, actword, idno, direction, keydirection, status, nextact, actno, actwork, acttime, vital,
           parent, parentact, byte_30, side, linkflags, guardflags, player, drawfunc, attackflags, cancelflags,
           celltable, imageno, half_58, cellno, loadedcell, gcltable, celloffsetx, celloffsety, scalex, scaley, scales,
           vrect,
           excollision, stopkind, hitflag, damageflag, collimarks, tensiongain, hitworks, damageworks, hitpos, hitrec, cellwidth,
           cellheight, gclcount, vrectno, shadowpriority, hitparam, damageparam, paltable, palno, altpalno, altpalon,
           byte_179, slottop, cellbase, slotcount, slotno, sphere, blendmode, blend2, nextslot, texsize, drawflags,
           posx, posy, xspeed, yspeed, actvalue2, pushx, slidex, gravity, linkx, linky, angle, priority, insttb,
           animeflags, animeparam, damage, attackattr, atklevel, atkflag2, anime, frame, animestate, endact, animeno, frametime, frameduration,
           hitstop, guardtime, actflags, hitcount, hitlimit, alpha, alpha2, landact, workword);

// The per-kind tables (cells, palettes, animations) have an entry per work kind and idno.
inline constexpr uint32_t KIND_ENTRIES = 144;     // entries of each per-kind table
inline constexpr uint32_t KIND_TWIN_ENTRY = 19;   // side 1's tables when both fighters share a character

// A work's address and a fighter's record's, typed: they take their own record's fields only
// (game/runtime/record.h). A function of the game's signature takes a plain address and converts at
// its entry (`const work_addr w{work};`) where it wants the check.
using work_addr = rec_addr<CharacterWork>;
using player_data_addr = rec_addr<PlayerData>;

// Work i of a pool of character works (the player, object, effect and cockpit pools), in the
// 32-bit address arithmetic the game uses.
constexpr work_addr pool_work(uint32_t pool, uint32_t i) { return work_addr{pool + i * CharacterWork::bytes}; }

// The n works of a pool, in order: `for (work_addr w : pool_works(pool, n))`. It only computes
// addresses; each access through them is checked as usual.
class pool_works {
 public:
  class iterator {
   public:
    constexpr explicit iterator(uint32_t at) : at_(at) {}
    constexpr work_addr operator*() const { return work_addr{at_}; }
    constexpr iterator& operator++() {
      at_ += CharacterWork::bytes;
      return *this;
    }
    constexpr bool operator==(const iterator&) const = default;

   private:
    uint32_t at_;
  };
  constexpr pool_works(uint32_t pool, uint32_t n) : pool_(pool), n_(n) {}
  constexpr iterator begin() const { return iterator(pool_); }
  constexpr iterator end() const { return iterator(pool_work(pool_, n_)); }

 private:
  uint32_t pool_;
  uint32_t n_;
};

// `status` (the pool searches take bit 0 as the in-use mark).
inline constexpr uint32_t STATUS_ALIVE = 0x1;
inline constexpr uint32_t STATUS_SIDE0 = 0x2;
inline constexpr uint32_t STATUS_SIDE1 = 0x4;
inline constexpr uint32_t STATUS_VISIBLE = 0x8;  // drawn by the field's drawing pass
inline constexpr uint32_t STATUS_AIRBORNE = 0x10;
inline constexpr uint32_t STATUS_DAMAGED = 0x20;
inline constexpr uint32_t STATUS_NO_ATTACK = 0x40;
inline constexpr uint32_t STATUS_WIN = 0x80;           // the win act: cannot be hit
inline constexpr uint32_t STATUS_DOWN = 0x100;         // lying on the floor
inline constexpr uint32_t STATUS_GUARDING = 0x200;
inline constexpr uint32_t STATUS_CROUCH = 0x400;
inline constexpr uint32_t STATUS_EDGE = 0x800;
inline constexpr uint32_t STATUS_CROUCH_TOO = 0x1000;  // also counts as crouching
inline constexpr uint32_t STATUS_LOCKED = 0x4000;      // no action checks; only players can hit it
inline constexpr uint32_t STATUS_REVERSAL = 0x8000;    // the reversal window after getting up
inline constexpr uint32_t STATUS_DECIDED = 0x10000;    // the round is decided for this fighter
inline constexpr uint32_t STATUS_NO_HIT = 0x20000;     // cannot be hit at all
inline constexpr uint32_t STATUS_DEMO_END = 0x40000;
inline constexpr uint32_t STATUS_FORCE_STOP = 0x80000;
inline constexpr uint32_t STATUS_JUMP_CONTROL = 0x200000;
inline constexpr uint32_t STATUS_SKIP_ANIME = 0x400000;
inline constexpr uint32_t STATUS_NO_PLAYER_ONLY = 0x800000;  // out of reach of player-only attacks
inline constexpr uint32_t STATUS_HALF_DAMAGE = 0x2000000;
inline constexpr uint32_t STATUS_RUN = 0x40000000;     // already run this field
inline constexpr uint32_t STATUS_DELETE = 0x80000000;  // released at the end of its next run

inline constexpr uint32_t STATUS_SIDES = STATUS_SIDE0 | STATUS_SIDE1;  // two works sharing a bit: one side

// `attackflags` bits of the ball pass (the act gate's own are in acts.h).
inline constexpr uint32_t ATTACK_STRIKES_BALLS = 0x4000;
inline constexpr uint32_t ATTACK_BALL = 0x8000;

// `cancelflags`: set while the common guard check asks SetGuardSt for a guard decision.
inline constexpr uint32_t CANCEL_GUARD_CHECK = 0x100;

// `guardflags`: the guard bits the input sets, and the bits by which a guard stands against an
// attack's type bits (ANIMEFLAG_TYPE_*) in the hit test.
inline constexpr uint16_t GUARD_BLOCKS_TYPE10 = 0x1;    // blocks attacks with ANIMEFLAG_TYPE10
inline constexpr uint16_t GUARD_BLOCKS_TYPE11 = 0x2;    // blocks attacks with ANIMEFLAG_TYPE11
inline constexpr uint16_t GUARD_BLOCKS_TYPE12 = 0x4;    // blocks attacks with ANIMEFLAG_TYPE12
inline constexpr uint16_t GUARD_PERFECT = 0x8;          // with GUARD_BLOCKS_TYPE12: blocks every attack
// The stance each input guard bit stands for (the same bits, as the guard check reads them).
inline constexpr uint16_t GUARD_STANDING = GUARD_BLOCKS_TYPE10;
inline constexpr uint16_t GUARD_CROUCHING = GUARD_BLOCKS_TYPE11;
inline constexpr uint16_t GUARD_AIR = GUARD_BLOCKS_TYPE12;
inline constexpr uint16_t GUARD_STANCES = 0xF;          // the four bits the input sets
inline constexpr uint16_t GUARD_PERFECT_ON = 0x40;      // a perfect guard may be taken (tension, fighting)
inline constexpr uint16_t GUARD_NO_CHECK = 0x200;       // no guard this field (the stance update skips one)
inline constexpr uint16_t GUARD_ALL = 0x400;            // blocks every attack without ANIMEFLAG_PIERCE
inline constexpr uint16_t GUARD_NOT_OBJECTS = 0x800;    // the blocks do not hold against objects
inline constexpr uint16_t GUARD_KEEP_VS_BREAK = 0x1000; // with GUARD_NOT_OBJECTS: a guard-breaking
                                                        // attack leaves the guard bits alone
inline constexpr uint16_t GUARD_ABSORB_KEPT = 0xE7F0;   // what an absorb mark leaves of the guard
                                                        // bits when a guard-breaking attack meets it

// An attacker's attack attributes: its `animeflags` and `animeparam` words, as the collision passes
// copy them into a defender's `hitrec` slot (and the hit processing hands on that copy's address).
struct AttackAttr : brc_record<AttackAttr> {
  static constexpr field<uint32_t> animeflags{0};
  static constexpr field<uint32_t> animeparam{4};
  static constexpr view<uint8_t> damage{6};      // byte 2 of `animeparam`: damage and tension value
  static constexpr view<uint8_t> attackattr{7};  // byte 3 of `animeparam`: ATTR_* bits
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(AttackAttr, animeflags, animeparam, damage, attackattr);

// `animeflags` bits of the hit rules (the animation's own ANIMEFLAG_* are in anime.h; bit 13 there,
// ANIMEFLAG_TENSION, is also the one the guard code scans for an active attack).
inline constexpr uint32_t ANIMEFLAG_LOW = 0x20;               // with ANIMEFLAG_TYPE10: guarded low
inline constexpr uint32_t ANIMEFLAG_PLAYER_ONLY = 0x40;       // reaches only players
inline constexpr uint32_t ANIMEFLAG_TYPE10 = 0x400;           // type bits, against GUARD_BLOCKS_TYPE*
inline constexpr uint32_t ANIMEFLAG_TYPE11 = 0x800;
inline constexpr uint32_t ANIMEFLAG_TYPE12 = 0x1000;
inline constexpr uint32_t ANIMEFLAG_CLEARS_PERFECT = 0x4000;  // clears the defender's GUARD_PERFECT first
inline constexpr uint32_t ANIMEFLAG_STOPS_TIME = 0x400000;    // a hit stops the attacker's battle time
inline constexpr uint32_t ANIMEFLAG_PIERCE = 0x4000000;       // passes GUARD_ALL; the guard counter's
                                                              // second damage table
inline constexpr uint32_t ANIMEFLAG_CLASS = 0x38000000;       // the attack class, bits 27-29
inline constexpr uint32_t ANIMEFLAG_ANY_STATE = 0x80000000;   // a player-only attack that also reaches
                                                              // airborne and unthrowable players
// Attack classes (ANIMEFLAG_CLASS >> 27).
inline constexpr uint32_t ATTACK_CLASS_AIR = 1;         // second hit pass only, airborne defenders only
inline constexpr uint32_t ATTACK_CLASS_GROUND = 2;      // players on the ground only
inline constexpr uint32_t ATTACK_CLASS_NOT_DAMAGED = 3;  // not a damaged defender outside a time stop
inline constexpr uint32_t ATTACK_CLASS_GUARD_BREAK = 4;  // breaks the guard an absorb mark keeps
constexpr uint32_t attack_class(uint32_t animeflags) { return (animeflags & ANIMEFLAG_CLASS) >> 27; }

// `animeparam` bits: the interplay class (how an attack meets other attacks) and the clash-first mark.
inline constexpr uint32_t ANIMEPARAM_INTERPLAY = 0x30;  // bits 4-5
inline constexpr uint32_t ANIMEPARAM_CLASH_FIRST = 0x40;
constexpr uint32_t interplay_class(uint32_t animeparam) { return (animeparam & ANIMEPARAM_INTERPLAY) >> 4; }
// Byte 3 of `animeparam` (`attackattr`): what an object's attack does against reflection, absorption
// and battle time stops.
inline constexpr uint8_t ATTR_REFLECTABLE = 0x2;
inline constexpr uint8_t ATTR_ABSORBABLE = 0x4;
inline constexpr uint8_t ATTR_IN_TIME_STOP = 0x10;   // reaches a side whose battle time is stopped
inline constexpr uint8_t ATTR_NO_TIME_STOP = 0x20;   // reaches nothing while any battle time stop holds

// The two attack words of a work or an AttackAttr copy, read once, with the tests on them.
struct attack_bits {
  uint32_t flags = 0;  // animeflags
  uint32_t param = 0;  // animeparam
  constexpr uint32_t attack_class() const { return ::attack_class(flags); }
  constexpr uint32_t interplay() const { return interplay_class(param); }
  constexpr uint8_t attributes() const { return uint8_t(param >> 24); }
  constexpr bool has(uint32_t flag_bits) const { return (flags & flag_bits) != 0; }
  constexpr bool attr(uint8_t attr_bits) const { return (attributes() & attr_bits) != 0; }
  constexpr bool clash_first() const { return (param & ANIMEPARAM_CLASH_FIRST) != 0; }
};

// `linkflags`.
inline constexpr uint16_t LINK_KILL_ON_ACT = 0x1;     // deleted when the parent's act changes
inline constexpr uint16_t LINK_KILL_ON_DAMAGE = 0x2;  // deleted when the parent is damaged
inline constexpr uint16_t LINK_TRANSFA = 0x4;         // removed with its side's objects
inline constexpr uint16_t LINK_ACT_CHANGED = 0x20;
inline constexpr uint16_t LINK_DAMAGED = 0x40;
inline constexpr uint16_t LINK_FOLLOW = 0x80;
inline constexpr uint16_t LINK_HITSTOP = 0x200;
inline constexpr uint16_t LINK_NO_HITSTOP = 0x800;

// `animestate`.
inline constexpr uint16_t ANIME_LAST_FRAME = 0x1;
inline constexpr uint16_t ANIME_FRAME_DUE = 0x2;
inline constexpr uint16_t ANIME_FRAME_STARTED = 0x4;
inline constexpr uint16_t ANIME_FINISHED = 0x8;
inline constexpr uint16_t ANIME_LOOP = 0x10;
inline constexpr uint16_t ANIME_NEW_ACT = 0x20;
inline constexpr uint16_t ANIME_ENDS = 0x40;
inline constexpr uint16_t ANIME_WRAPS = 0x80;
inline constexpr uint16_t ANIME_JUST_SET = 0x100;
inline constexpr uint16_t ANIME_END_ACT = 0x200;
inline constexpr uint16_t ANIME_END_DROP = 0x400;
inline constexpr uint16_t ANIME_END_SIT = 0x800;
inline constexpr uint16_t ANIME_END_STAND = 0x1000;
inline constexpr uint16_t ANIME_END_DELETE = 0x2000;
inline constexpr uint16_t ANIME_KEEP_SCALE = 0x4000;

// `drawflags`, as far as the battle engine uses them.
inline constexpr uint32_t DRAW_SCREEN = 0x1;          // posx, posy / 100 without the camera
inline constexpr uint32_t DRAW_ABS_PRIORITY = 0x2;    // SetPriority adds no base
inline constexpr uint32_t DRAW_SCREEN_Y = 0x8;
inline constexpr uint32_t DRAW_FLIP_SECOND_Y = 0x10;  // the second rectangles drawn upside down
inline constexpr uint32_t DRAW_FREE_SLOTS = 0x100;
inline constexpr uint32_t DRAW_FADE_COLOUR = 0x200;
inline constexpr uint32_t DRAW_BG_OBJECT = 0x800;     // a stage object
inline constexpr uint32_t DRAW_WIN_BITS = 0x3000;
// A damaged fighter's status marks (the drawing pass's fire and lightning bits): while one is set the
// damage reactions make its mark effect (106 for the first, 107 for the second) every few fields.
inline constexpr uint32_t DRAW_MARK_FIRE = 0x1000;
inline constexpr uint32_t DRAW_MARK_LIGHTNING = 0x2000;
inline constexpr uint32_t DRAW_CAUGHT = 0x20000;
inline constexpr uint32_t DRAW_ROUND_CLEARED = 0x40000;  // cleared at round start
inline constexpr uint32_t DRAW_NO_IMPACT_DUST = 0x40000;  // the same bit: a fall makes no impact dust
inline constexpr uint32_t DRAW_SHADOW = 0x200000;
inline constexpr uint32_t DRAW_ANIME_CLEARED = 0x400000;
// What the fighter upkeep and the hit code keep in `drawflags` while one of PlayerData's timers runs
// (the drawing pass shows them as its colour cycles, pulse and grey offset, game/draw/draw_pass.h).
inline constexpr uint32_t DRAW_SL_INSTALL = 0x4000;    // SL's install time (PlayerData::chr_timer)
inline constexpr uint32_t DRAW_CH_TIMER = 0x10000;     // CH's timer (PlayerData::chr_word2)
inline constexpr uint32_t DRAW_SEALED = 0x80000;       // a seal timer runs
inline constexpr uint32_t DRAW_DRAINED = 0x100000;     // the health drain runs
inline constexpr uint32_t DRAW_JUST_GUARD = 0x800000;  // a just guard, while PlayerData::jguardmark runs

// An act function, a search procedure and a work's draw callback: called with the work.
using ActFn = void(uint32_t);
// A yes/no hook called with the work, non-zero meaning yes (or "started an act"): the action
// dispatch's checks, an instant kill's motion and button tests, the per-act check in
// PlayerData::ex_check, the key hook and the hit and landing callbacks.
using CheckFn = int32_t(uint32_t);
// A damage interrupt: the work struck, the record of the strike, the attacker's work and the slot of
// the attacker's attribute copy; non-zero when it handled the hit itself (PlayerData's
// interruptcallback, HitParam's damint, and the words a guard reaction stores for the player step).
using InterruptFn = int32_t(uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);
// A player's damage callback (PlayerData::damagecallback): the work struck, the record of the strike
// and the slot of the attacker's attribute copy; the hit processing calls it when the player is hit.
using OnDamageFn = int32_t(uint32_t work, uint32_t record, int32_t slot);

// A fighter's own record, 208 bytes; side 0's and side 1's lie in g_info (GameInfo::players).
struct PlayerData : brc_record<PlayerData> {
  static constexpr field<int16_t> tension{0};         // 0..10,000
  static constexpr field<uint8_t> tensionmark{2};     // elsewhere `sp_tension`
  static constexpr field<uint8_t> nobackstep{3};
  static constexpr field<int16_t> moveflags{4};       // elsewhere `tflag`
  static constexpr field<int16_t> negative{6};        // tension penalty accumulator
  static constexpr field<int16_t> half_8{8};
  static constexpr field<int16_t> stateflags{10};     // PLAYER_STATE_* (elsewhere `pflag`, display flags)
  static constexpr field<int32_t> chase{12};
  static constexpr field<int32_t> inertia{16};
  static constexpr field<int32_t> drawoffsetx{20};    // elsewhere `pushspeed`
  static constexpr field<int16_t> throwguard{24};     // non-zero: cannot be thrown
  static constexpr field<int16_t> guardpoint{26};     // elsewhere `guardcount`
  static constexpr field<int16_t> guardtimer{28};
  static constexpr field<int16_t> downtime{30};       // elsewhere `ukemi_wait`
  static constexpr field<uint8_t> homingfacing{32};
  static constexpr field<uint8_t> combo{33};          // hits taken in the current combo
  static constexpr field<uint8_t> hitdisp{34};        // hit-display request
  static constexpr field<uint8_t> hitdisptime{35};    // elsewhere the damage-display timer, combo shown
  static constexpr field<ee_f32> hitdispscale{36};
  static constexpr field<uint8_t> inertiaflags{40};
  static constexpr field<uint8_t> highlight{41};      // 5 after the Rush cancel, 8 after the recovery roll
  static constexpr field<uint8_t> invincible{42};     // elsewhere `muteki`
  static constexpr field<uint8_t> airkeep{43};
  static constexpr field<uint8_t> glide{44};
  static constexpr field<uint8_t> inertialevel{45};
  static constexpr field<uint8_t> bounddamage{46};    // health a floor bounce takes at its impact
  static constexpr field<int16_t> tpenalty{48};
  static constexpr field<uint8_t> retreat{50};
  static constexpr field<uint8_t> jguard{51};         // the just-guard window: 1..8 a guard now is a just guard
  static constexpr field<uint8_t> jguard_lock{52};    // fields before a new back hold counts for `jguard`
  static constexpr field<uint8_t> jguardmark{53};     // 5 after a just guard
  static constexpr field<rec_addr<CharacterWork>> enemy{56};  // the opponent's work
  // The key configuration in force: words 0..9 of a KeyConfig (P, K, S, HS, the fifth button, then
  // the other words; words 6..9 the shortcut buttons).
  static constexpr field_array<uint32_t, 10> keymask{60};
  static constexpr field<int16_t> showvital{100};
  static constexpr field<int16_t> lagvital{102};
  static constexpr field<int8_t> airjumps{104};
  static constexpr field<int8_t> airactions{105};
  static constexpr field<uint8_t> jumpflags{106};     // elsewhere `modeflag`
  static constexpr field<uint8_t> pushtime{107};
  static constexpr field<int32_t> chainflags{108};    // elsewhere `chainmask`
  static constexpr field<int32_t> chainmask2{112};    // 0 after each act change
  static constexpr field<int16_t> faintpoint{116};    // -1 while fainted
  static constexpr field<int16_t> faint{118};
  static constexpr field<uint32_t> ex_check{120};     // a CheckFn the player step calls, 0 after each
                                                      // act change
  static constexpr field<uint8_t> jumpkind{124};
  static constexpr field<uint8_t> cpu{125};           // non-zero: computer-controlled
  static constexpr field<int8_t> atkwindow{126};
  static constexpr field<uint8_t> faintlimit{127};
  // Character-specific words (each character names its own uses and widths).
  static constexpr field_array<uint32_t, 4> chr_words{128};
  static constexpr view<uint8_t> chr_byte{128};
  static constexpr view<int16_t> chr_timer{128};      // a character's own timer (SL's install time)
  static constexpr view<uint8_t> chr_byte2{129};
  static constexpr view<int16_t> chr_word{130};
  static constexpr view<uint8_t> chr_byte3{130};
  static constexpr view<uint8_t> ax_chain_mode{130};  // AX: the chain's mode (0..4), `chr_word`'s low byte
  static constexpr view<uint8_t> chr_byte4{131};
  static constexpr view<int16_t> chr_word2{132};
  static constexpr view<uint8_t> chr_byte5{132};
  static constexpr view<uint8_t> chr_byte6{133};
  static constexpr view<uint8_t> chr_byte7{134};
  static constexpr view<int16_t> chr_word3{134};
  static constexpr view<uint8_t> chr_byte8{135};      // a character's own timer (JM's)
  static constexpr view<int32_t> hold_x{136};
  static constexpr view<int32_t> hold_y{140};
  static constexpr field<int16_t> speed{144};
  static constexpr field<uint16_t> downflags{146};    // elsewhere `hitstate`
  static constexpr field<uint32_t> throwobject{148};  // an object following the fighter in a throw
  static constexpr field<uint32_t> hitcallback{152};  // elsewhere `on_hit`
  static constexpr field<uint32_t> on_guard{156};     // a flag word act changes clear (non-zero: the hit
                                                      // callback also runs for a guarded attack)
  static constexpr field<uint32_t> damagecallback{160};     // elsewhere `on_damage`
  static constexpr field<uint32_t> landcallback{164};       // elsewhere `on_land`
  static constexpr field<uint32_t> interruptcallback{168};  // elsewhere `on_interrupt`
  static constexpr field<uint32_t> posbyenemy{172};
  static constexpr field<uint8_t> itigekimode{176};   // instant-kill mode 0, 1, 2
  static constexpr field<uint8_t> objflags{177};
  static constexpr field<uint8_t> downkind{178};      // non-zero: a damage reaction keeps its own gravity
  static constexpr field<uint8_t> afterimage{179};    // the after-image ring index
  static constexpr field<int32_t> key_hook{180};
  static constexpr field<int16_t> damagevital{184};   // health when the current damage state began
  static constexpr field<int16_t> tbalance{186};
  static constexpr field<int16_t> negcount{188};
  static constexpr field<int16_t> negtime{190};
  static constexpr field<int32_t> pushorder{192};     // who gives way when both fighters stand at an edge
  static constexpr field<int16_t> showtension{196};
  static constexpr field<uint8_t> attack_lock{198};
  static constexpr field<uint8_t> touchtime{199};
  static constexpr field<uint8_t> halfdamage{200};    // elsewhere `atkdown`
  static constexpr field<uint8_t> dmgup{201};
  static constexpr field<uint8_t> nojump{202};        // elsewhere `jumpseal`
  static constexpr field<uint8_t> nocommand{203};     // elsewhere `no_command`
  static constexpr field<uint8_t> poison{204};        // elsewhere `drain`
  static constexpr field<uint8_t> fxtime{205};        // the absorb mark
  static constexpr field<uint16_t> damagetime{206};   // hit-back growth count
  static constexpr uint32_t bytes = 208;
};
BRC_RECORD(PlayerData, tension, tensionmark, nobackstep, moveflags, negative, half_8, stateflags, chase, inertia,
           drawoffsetx, throwguard, guardpoint, guardtimer, downtime, homingfacing, combo, hitdisp, hitdisptime,
           hitdispscale, inertiaflags, highlight, invincible, airkeep, glide, inertialevel, bounddamage, tpenalty, retreat, jguard, jguard_lock,
           jguardmark, enemy,
           keymask, showvital, lagvital, airjumps, airactions, jumpflags, pushtime, chainflags, chainmask2,
           faintpoint, faint, ex_check, jumpkind, cpu, atkwindow, faintlimit, chr_words, chr_byte, chr_timer, chr_byte2,
           chr_word, chr_byte3, ax_chain_mode, chr_byte4, chr_word2, chr_byte5, chr_byte6, chr_byte7, chr_word3, chr_byte8, hold_x, hold_y, speed, downflags, throwobject, hitcallback, on_guard,
           damagecallback, landcallback, interruptcallback, posbyenemy, itigekimode, objflags, downkind,
           afterimage, key_hook, damagevital, tbalance, negcount, negtime, pushorder, showtension, attack_lock, touchtime,
           halfdamage, dmgup, nojump, nocommand, poison, fxtime, damagetime);

inline constexpr uint16_t PLAYER_STATE_REFLECTS = 0x2000;  // `stateflags`: reflects objects that allow it
inline constexpr int16_t PLAYER_STATE_OWN_DOWN = 0x100;      // lies down with the character's own animation
inline constexpr int16_t PLAYER_STATE_SPECIAL_FALL = 0x200;  // no get-up, the special fall's animations
// `downflags`: what the hit that knocked the player down left for the damage acts.
inline constexpr uint16_t DOWN_WALL_BOUNCE = 0x1;   // armed: an edge turns the fall into a wall bounce
inline constexpr uint16_t DOWN_FLOOR_BOUNCE = 0x2;  // pending: the next impact bounces off the floor
inline constexpr uint16_t DOWN_COUNTER_HIT = 0x4;   // the collision check found a counter hit
inline constexpr uint16_t DOWN_LONG = 0x10;         // lies 60 fields, not 15
inline constexpr uint16_t DOWN_GET_UP = 0x20;       // cleared by the get-up acts
inline constexpr uint16_t DOWN_NO_LYING = 0x200;    // lands without the lying state
inline constexpr uint8_t ABSORB_MARK_TIME = 180;            // `fxtime` after an absorbed object

// A side's game keys of the field, 32 bytes a side at the KeyState row: the pad's words turned so
// that the directions are relative to the facing (KEY_FORWARD is towards the side's facing); the
// attack buttons are the bits of PlayerData::keymask. A computer side's are written by its thinking.
struct KeyState : brc_record<KeyState> {
  static constexpr field<uint32_t> held{0};
  static constexpr field<uint32_t> pressed{4};   // newly pressed this field
  static constexpr field<uint32_t> released{8};  // released this field
  static constexpr field<uint32_t> prev_held{20};
  static constexpr field<uint32_t> prev_pressed{24};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(KeyState, held, pressed, released, prev_held, prev_pressed);

// The KeyState row: side 0's, then side 1's.
struct KeyStates : brc_record<KeyStates> {
  static constexpr field_array<KeyState, 2> side{0};
  static constexpr uint32_t bytes = 64;
};
BRC_RECORD(KeyStates, side);

inline constexpr uint32_t KEY_L = 0x4;
inline constexpr uint32_t KEY_R = 0x8;
inline constexpr uint32_t KEY_START = 0x800;
inline constexpr uint32_t KEY_UP = 0x1000;
inline constexpr uint32_t KEY_FORWARD = 0x2000;
inline constexpr uint32_t KEY_DOWN = 0x4000;
inline constexpr uint32_t KEY_BACK = 0x8000;

// One entry of a side's ring of stick directions (the DirectionHistory row, 32 entries a side): the
// direction code, absolute (DIR_* horizontal part OR vertical part), and the fields it has lasted,
// 1..255. A cleared entry is {0xFF, 0}.
struct DirectionEntry : brc_record<DirectionEntry> {
  static constexpr field<uint8_t> code{0};
  static constexpr field<uint8_t> count{1};
  static constexpr uint32_t bytes = 2;
};
BRC_RECORD(DirectionEntry, code, count);

inline constexpr uint32_t DIRECTION_RING = 32;  // entries a side

// A side's ring, indexed by the ring index the game keeps beside it (DirectionIndex, an s32 a side);
// the arithmetic is the game's, unbounded, and each access through it is checked.
struct DirectionRing : brc_record<DirectionRing> {
  static constexpr field_table<DirectionEntry> entry{0};
  static constexpr uint32_t bytes = DIRECTION_RING * DirectionEntry::bytes;
};
// The DirectionHistory row: side 0's ring, then side 1's.
struct DirectionHistory : brc_record<DirectionHistory> {
  static constexpr field_array<DirectionRing, 2> side{0};
  static constexpr uint32_t bytes = 2 * DirectionRing::bytes;
};
BRC_RECORD(DirectionHistory, side);

inline constexpr uint8_t DIR_LEFT = 0x00;       // horizontal parts
inline constexpr uint8_t DIR_RIGHT = 0x10;
inline constexpr uint8_t DIR_NEITHER = 0x20;
inline constexpr uint8_t DIR_DOWN = 0x1;        // vertical parts (0: neither)
inline constexpr uint8_t DIR_UP = 0x2;

// The hit parameters of a record's own attack (its `hitparam`) and, in the same layout, the damage
// parameters of the attack that struck it (its `damageparam`), 32 bytes each.
struct HitParam : brc_record<HitParam> {
  static constexpr field<int16_t> down_x{0};
  static constexpr field<int16_t> down_y{2};
  static constexpr field<int16_t> down_grav{4};
  static constexpr field<int16_t> down_time{6};     // -1 none
  static constexpr field<int16_t> faint{8};         // 16 by default
  static constexpr field<uint16_t> downflag{10};
  static constexpr field<int16_t> kezuri{12};       // chip factor in 128ths, 16 by default
  static constexpr field<int16_t> hosei{14};        // -1: by hit level
  static constexpr field_array<uint8_t, 2> hitse{16};
  static constexpr field_array<uint8_t, 2> hitsemode{18};
  static constexpr field_array<uint8_t, 2> guardse{20};
  static constexpr field_array<uint8_t, 2> guardsemode{22};
  static constexpr field<uint8_t> dmgvoice{24};           // the damage voice's class (damage kind)
  static constexpr field<uint8_t> dmgvoice_chance{25};    // its volume (chance)
  static constexpr field<uint8_t> guardvoice{26};         // the guard voice's class (guard kind)
  static constexpr field<uint8_t> guardvoice_chance{27};  // its volume (chance)
  static constexpr field<uint32_t> damint{28};            // damage interrupt, code address, 0 none
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(HitParam, down_x, down_y, down_grav, down_time, faint, downflag, kezuri, hosei, hitse, hitsemode,
           guardse, guardsemode, dmgvoice, dmgvoice_chance, guardvoice, guardvoice_chance, damint);
using DamageParam = HitParam;

// The cells' GCL lists and their entries (the cells, the collision boxes, the animations and the
// links read them).

// One entry of a GCL list: a box or a point of a cell, in cell pixels.
struct GclEntry : brc_record<GclEntry> {
  static constexpr field<int16_t> x{0};
  static constexpr field<int16_t> y{2};
  static constexpr field<uint16_t> width{4};
  static constexpr field<uint16_t> height{6};
  static constexpr field<uint32_t> kind{8};
  // The drawing reads the kind's low byte (3 and 6: visible rectangles) and the rectangle's place on
  // screen in 8-pixel units from the kind's top two bytes.
  static constexpr view<uint8_t> type{8};
  static constexpr view<int8_t> column{10};
  static constexpr view<int8_t> row{11};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(GclEntry, x, y, width, height, kind, type, column, row);

// The entries a work's `vrect` points at: a GCL list's, from its first (GclList::entry at the count).
inline constexpr field_table<GclEntry> GCL_ENTRIES{0};

inline constexpr uint8_t GCL_VRECT = 3;
inline constexpr uint8_t GCL_VRECT_SECOND = 6;  // drawn with the work's second depth, alpha and blend

// A cell's GCL list: the count, the entries, then the anchor point (u16 x, u16 y) after the last one.
struct GclList : brc_record<GclList> {
  static constexpr field<int32_t> count{0};
  static constexpr field_table<GclEntry> entry{4};
  static constexpr uint32_t bytes = 4;  // the count; the entries run on from it
};
BRC_RECORD(GclList, count);

// What follows a GCL list's last entry: the anchor point the cell is drawn from, and the image's
// cell number.
struct GclTail : brc_record<GclTail> {
  static constexpr field<uint16_t> x{0};
  static constexpr field<uint16_t> y{2};
  static constexpr field<uint16_t> cellno{8};
  static constexpr uint32_t bytes = 10;
};
BRC_RECORD(GclTail, x, y, cellno);

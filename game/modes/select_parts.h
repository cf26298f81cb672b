// The select screens' per-side parts: the colour rules (the decide buttons' hold counters, the
// extra and special colours they earn), the full select's pictures of a side (enlarged icon, name
// tag, bust-up), the stage marker's tag, its countdown and completion test; the quick select's
// set-up, a side's input, its cursor text, the names, its completion test and its background fade;
// and the handicap setting with its "VITAL" display.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// R1 without L1 on the side's pad lowers its handicap (below 1 back to 8) into g_info, and draws
// "VITAL" with the value: screen 0 the full select, 1 the quick select.
void disp_hande(Core& c, int32_t side, int32_t screen);

// A random palette of the character among those its usecol opens (at least one Random draw; not
// built yet).
int32_t get_select_color(Core& c, int32_t character);
// The quick select's set-up over its two cursor records (16 bytes a side): handicaps, sprites, fades,
// the DC font, each side's record from its entry, the hold counters and the stage choice cleared.
void qselect_init(Core& c, uint32_t records);
// One field of one side of the quick select over the name list (28-byte rows): cursor, decision,
// cancel, the handicap in versus and the stage choice.
void qsel_operate(Core& c, int32_t side, uint32_t records, uint32_t list);
void qsel_disp_cursol(Core& c, int32_t side, uint32_t records);  // the side's "1P"/"2P" cursor
int32_t chk_selectplayer_quick(Core& c, uint32_t records);    // 1 when every needed side has chosen
// One field of both sides' decide-button hold counters, and the colour upgrade they earn at the end.
void select_push_chk(Core& c);
void change_extra_color(Core& c);
// The full select's pictures of one side: its enlarged icon (counting a decided side's state down),
// its name tag, its bust-up at x; and the stage marker's tag.
void disp_icon(Core& c, int32_t side);
void disp_tag(Core& c, int32_t side);
void disp_bust(Core& c, int32_t side, int32_t x);
void disp_bgtag(Core& c);

// Reached through the game's function tables only (the screens keep their own copies):
int32_t chk_select_color(Core& c, int32_t id, int32_t colour);  // usecol's bit `colour` of the id
void qsel_disp_name(Core& c, uint32_t list, int32_t count);     // the title and the first names
int32_t chk_selectplayer(Core& c);                // the full select: 1 when every needed side decided
void disp_player1p2p(Core& c, int32_t side, int32_t x);  // a side's icon, tag and bust-up when it shows
void disp_selecttimer(Core& c, int32_t time);     // the countdown in arcade and versus
void fade_bg(Core& c);                            // one field of the quick select's darkening green

extern const std::span<const core_fn_def> brc_fns_select_parts;
extern const std::span<const core_data> brc_data_select_parts;

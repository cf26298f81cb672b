// The select screens' per-side parts that the modes batch builds: the handicap setting and its
// "VITAL" display.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// R1 without L1 on the side's pad lowers its handicap (below 1 back to 8) into g_info, and draws
// "VITAL" with the value: screen 0 the full select, 1 the quick select (not built yet).
void disp_hande(Core& c, int32_t side, int32_t screen);

// ---- The select screens' colour rules, pictures and the quick select's parts (not built yet) ----

// A random palette of the character among those its usecol opens (at least one Random draw).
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

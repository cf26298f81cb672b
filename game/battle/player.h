// The fight's players as the system layer reads them. Fields are added by the first module that needs
// them.
#pragma once

#include "game/battle/addresses.h"
#include "game/runtime/record.h"

// The character id of each side's fighter (at brc_sym_PlayerCharacterId).
struct PlayerCharacterId {
  static constexpr field_array<int16_t, 2> side{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(PlayerCharacterId, side);

// One fighter's or object's work record; the two players' lie at the address in PlayerWork_ptr,
// side 0 first.
struct CharacterWork {
  static constexpr field<uint16_t> idno{4};     // character id of a player, else the object's kind
  static constexpr field<int16_t> vital{22};    // a player's health
  static constexpr field<uint8_t> side{31};     // 0 or 1: the side the record belongs to
  static constexpr field<uint32_t> player{36};  // the side's PlayerData; 0 for a record not a player
  // Drawing: the cell table (0: not drawn), the image whose GCL list is used, the cell shown and the
  // cell last prepared (-1 after set-up), the GCL table and the sprite origin offsets.
  static constexpr field<uint32_t> celltable{52};
  static constexpr field<uint16_t> imageno{56};
  static constexpr field<int16_t> cellno{60};
  static constexpr field<int16_t> loadedcell{62};
  static constexpr field<uint32_t> gcltable{64};
  static constexpr field<int16_t> celloffsetx{68};
  static constexpr field<int16_t> celloffsety{70};
  static constexpr field<uint32_t> vrect{76};  // the first entry of the image's GCL list
  static constexpr field<int16_t> cellwidth{156};
  static constexpr field<int16_t> cellheight{158};
  static constexpr field<uint8_t> gclcount{160};
  static constexpr field<int8_t> vrectno{161};  // the visible rectangle being drawn, -1 none
  static constexpr field<uint32_t> damageparam{168};
  static constexpr field<uint32_t> paltable{172};  // the default palette image
  static constexpr field<uint8_t> palno{176};      // palette slot the cells' palettes go to
  static constexpr field<uint8_t> altpalon{178};   // bit 0: no palette is loaded with the cells
  // The texture slots: the first of the ring, a fixed base (cell c in slot c + base), the ring's
  // length, the current cell's slot (ring index, or absolute with a base) and the next ring index.
  static constexpr field<int16_t> slottop{180};
  static constexpr field<int16_t> cellbase{182};
  static constexpr field<int16_t> slotcount{184};
  static constexpr field<int16_t> slotno{186};
  static constexpr field<int32_t> sphere{188};     // the cell picture's optional data block
  static constexpr field<uint8_t> nextslot{194};
  static constexpr field<uint8_t> texsize{195};    // minimum texture size code
  static constexpr field<uint32_t> drawflags{196};
  static constexpr field<uint32_t> anime{252};     // the current animation
  static constexpr uint32_t bytes = 284;
};
BRC_RECORD(CharacterWork, idno, vital, side, player, celltable, imageno, cellno, loadedcell, gcltable, celloffsetx,
           celloffsety, vrect, cellwidth, cellheight, gclcount, vrectno, damageparam, paltable, palno, altpalon,
           slottop, cellbase, slotcount, slotno, sphere, nextslot, texsize, drawflags, anime);

inline constexpr uint32_t DRAW_FREE_OTHER_SLOTS = 0x100;  // drawflags: free the ring's other slots

// A player's data: the key configuration in force, words 0..9 of a KeyConfig (the four attack
// buttons P, K, S, HS first; words 6..9 the shortcut buttons).
struct PlayerData {
  static constexpr field<uint32_t> enemy{56};  // the opponent's player work
  static constexpr field_array<uint32_t, 10> keymask{60};
  static constexpr field<uint8_t> jumpkind{124};
  static constexpr uint32_t bytes = 208;
};
BRC_RECORD(PlayerData, enemy, keymask, jumpkind);

// Tests only: the demo disc's data for the attract cycle's demo fight, whose two computer players
// and stage are drawn at random: what a fight of any pair on any stage reads beyond what the arcade
// road's fights need. Every stage file's creature sections (which the arcade road's leave empty) hold
// a picture and animations of one still frame: the stage set-up starts some creatures at once and
// makes others every few hundred fields, and each plays its act's animation number. TS's companion, which the player pass makes beside TS from the round's
// start, runs its acts through its kind's act table: the thirteen acts in their order (stand by,
// chase, stand aside, the two holds, the four attacks, the win hover, the instant kill's and leaving).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "testing/boot_image.h"
#include "testing/screen_kit.h"

namespace demo_disc {

// The act tables of the objects the player pass makes beside a fighter from the round's start, by
// act number from 0; an act below `first` (which the pass never starts) plays its animation and lets
// the object go.
struct kind_acts {
  const char* row;
  uint32_t first;
  std::initializer_list<std::string_view> acts;
};
inline constexpr std::string_view kLeaveAct = "CMNEFFActDef";
inline const kind_acts kKindActs[] = {
    // TS's companion (kind 82).
    {"ActTb_82", 0,
     {"TSKR_Act_Norm", "TSKR_Act_Chase", "TSKR_Act_Stand2", "TSKR_Act_LH1", "TSKR_Act_LH2", "TSKR_Act_Atack1",
      "TSKR_Act_Atack2", "TSKR_Act_Atack3", "TSKR_Act_Win", "TSKR_Act_Atack4a", "TSKR_Act_Itigeki",
      "TSKR_Act_Leave", "TSKR_Act_Atack4b"}},
    // DZ's ring (kind 67, acts 18 to 20): rising in, held above her, fading out.
    {"ActTb_67", 18, {"DZBTAct_MCCreate", "DZBTAct_MCWait", "DZBTAct_MCDelete"}},
};

// The stage files: file kFirstStageFile + stage; the creature sections each stage's set-up links.
inline constexpr int32_t kFirstStageFile = 240;
inline constexpr uint32_t kStageSections[13] = {0, 2, 1, 2, 1, 1, 2, 1, 4, 1, 3, 2, 0};
// A creature section's animations (every number a creature's act plays) and their frame's fields.
inline constexpr uint32_t kCreatureAnimations = 32;
inline constexpr uint8_t kCreatureFields = 60;

// The ring's character (DZ) and its kind; her object files give the ring a sub-file of its own
// (pictures and animations as a creature section's), which her id list links to the kind.
inline constexpr int32_t kRingCharacter = 16;
inline constexpr uint32_t kRingKind = 67;
// The attract data's block in the executable.
inline constexpr uint32_t kAttractDataAt = 0x198000, kAttractDataEnd = 0x19A000;

// DZ's object file with the ring's sub-file after her own.
brc_test::bytes ring_character_file(int32_t id);

// A stage's file with `sections` creature sections.
brc_test::bytes attract_stage_file(uint32_t sections);

// The attract fight's tables on the demo's disc being made; after the characters' tables, whose
// functions it names.
void attract(screen_kit::screen_disc& d);

}  // namespace demo_disc

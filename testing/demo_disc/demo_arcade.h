// Tests only: the demo disc's arcade fight past the stage display: the VS screen's files (the modes
// kit's VS disc: the common file, a file per character, the screen's sound file, each picture one flat
// colour), the round times, and the computer opponent's tables (think tables of one choice each, the
// level's and the guard chance's rows), so that the arcade road runs through the VS screen into the
// fight with the round's time running and the computer playing side 2 by the Core's own rules; and
// what the road hears: the common bank B, the round intros' calls, the select's and the winner's music.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "testing/demo_disc/demo_disc.h"
#include "testing/screen_kit.h"

struct bcs_script;
struct pad_state;

namespace demo_disc {

// The round times the executable's table gives the time settings, in the order the options offer them.
inline constexpr int32_t kRoundTimes[] = {30, 45, 60, 99};

// The computer's block in the executable: a code address for each action its tables name, then the
// tables. Every character's ground think table is one entry, the stand punch's key (Punch), a candidate
// only while the opponent stands at most kCpuReach pixels in front: farther away the computer takes
// nothing and stands. Its air table is one entry, standing neutral. Each entry weighs 1, with no
// request and the fixed time limit.
inline constexpr uint32_t kCpuAt = kTextsEnd, kCpuEnd = kCpuAt + 0x100;
inline constexpr const char* kGroundAction = "CPUAttack";
inline constexpr const char* kAirAction = "CPUNeutral";
inline constexpr int16_t kCpuReach = 60;
inline constexpr uint32_t kGroundThink = kCpuAt + 0x80, kAirThink = kCpuAt + 0xB0;
// The level's base by difficulty and its pace by difficulty: the level rises by one for each
// rounds x pace x 60 fields the opponent has played.
inline constexpr uint8_t kLevelBase[] = {0, 4, 8, 12, 16, 20, 24, 32};
inline constexpr uint8_t kLevelPace = 10;

// The VS screen's files and the computer's tables on the demo's disc being made.
void arcade_fight(screen_kit::screen_disc& d);

// What the arcade road hears. The common bank B (archive file 160, as long as the kits' filler, one
// sector): its offset table, then kBankBSounds sounds of two ADPCM blocks each, sound k's data bytes
// all 0x10 + k (bank_b_sound). The round-number display's timeline calls the round (sound 64 + the
// round number) at its counter kRoundCallAt; the go display's calls kGoCall at its counter kGoCallAt.
// The select's and the winner's music (tracks 23 and 28, archive files 22 and 27): kTrackSectors
// sectors of ADPCM blocks whose data bytes all read the track number (music_track).
inline constexpr int32_t kBankBFile = 160;
inline constexpr uint32_t kBankBSounds = 33, kBankBSoundBytes = 32;
inline constexpr int32_t kRoundCallAt = 8, kGoCallAt = 4;
inline constexpr int32_t kGoCall = 75;
inline constexpr int32_t kSelectTrack = 23, kWinnerTrack = 28;
inline constexpr uint32_t kTrackSectors = 16;
brc_test::bytes bank_b_sound(uint32_t k);
brc_test::bytes music_track(int32_t track);
// Those files and timelines on the demo's disc being made; after the executable names the functions.
void arcade_sound(screen_kit::screen_disc& d);

// testing/demo_disc/arcade.bcs, the arcade road's script.
const char* arcade_script();

// A demo host whose pads play the arcade script as `brc --script` plays it: before each field, the
// script's frames up to one more than the host's vblank count into both pads (pad 2 never pressed).
// The same fields from the boot give the same State Hashes as brc's run of the road.
class arcade_host : public demo_host {
 public:
  arcade_host() = default;
  ~arcade_host();

  // The demo host over `folder` and the script loaded: 0, or -1 with the reason in msg.
  int open(const std::filesystem::path& folder, char* msg, std::size_t msg_size, FILE* log = nullptr);
  // The pads of the next field.
  void input(pad_state pads[2]);

 private:
  bcs_script* script_ = nullptr;
};

}  // namespace demo_disc

// Sound effects and voices: short sounds on the driver's 16 channels taken in turn. Common effects and
// each player's voices are packs in EE memory whose sound data goes to the driver with each play;
// each player's private effects are a bank the driver holds. The channel after the one just used is
// always stopped ahead of its use, an owner table says whose sound a channel plays, and the last-sound
// key keeps the same data from being sent twice in a row.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A sound pack as loaded from the archive: u32 offsets from the pack's start, then the sound data.
// Sound k is the bytes from offset k (rounded down to a multiple of 4) up to offset k + 1; the number
// of sounds is kept outside the pack.
struct SePack : brc_record<SePack> {
  static constexpr field_table<uint32_t> offset{0};
};

// The six pack kinds: the common banks A and B, and per side its voices and its private bank (whose
// data the driver holds, so only its count is kept here).
inline constexpr uint32_t SE_PACK_KINDS = 6;
enum : int32_t {
  SE_BANK_A = 0,
  SE_BANK_B = 1,
  SE_VOICE_0 = 2,
  SE_PRIVATE_0 = 3,
  SE_VOICE_1 = 4,
  SE_PRIVATE_1 = 5,
};
inline constexpr int32_t SE_FREE = -1;  // a channel owner: nobody

// The packs' addresses and their numbers of sounds (at brc_sym_se_packs).
struct SePacks : brc_record<SePacks> {
  static constexpr field_array<uint32_t, SE_PACK_KINDS> addr{0};
  static constexpr field_array<int32_t, SE_PACK_KINDS> count{24};
  static constexpr uint32_t bytes = 48;
};
BRC_RECORD(SePacks, addr, count);

// The FileSlot number each pack kind loads into (at brc_sym_se_pack_slots).
struct SePackSlots : brc_record<SePackSlots> {
  static constexpr field_array<int32_t, SE_PACK_KINDS> slot{0};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(SePackSlots, slot);

inline constexpr uint32_t SE_CHANNELS = 16;  // played on 1..16
inline constexpr uint32_t SE_OWNERS = 24;

struct SeChannelOwner : brc_record<SeChannelOwner> {
  static constexpr field_array<int32_t, SE_OWNERS> owner{0};
  static constexpr uint32_t bytes = 96;
};
BRC_RECORD(SeChannelOwner, owner);

// Per side: the voice index 4 c + v - 3 and the private base 4 c (c the character, v the voice set).
struct SeVoice : brc_record<SeVoice> {
  static constexpr field_array<int32_t, 2> voice{0};
  static constexpr field_array<int32_t, 2> private_base{8};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(SeVoice, voice, private_base);

// The boot executable's sound numbers per archive file, indexed by file number (at
// brc_sym_se_file_counts).
struct SeFileCounts : brc_record<SeFileCounts> {
  static constexpr field_table<uint32_t> count{0};
};

// The bank-A sound of each common sound id (at brc_sym_se_bank_a_map).
struct SeBankAMap : brc_record<SeBankAMap> {
  static constexpr field_table<uint32_t> sound{0};
};

// The boot executable's effect and voice bytes (at brc_sym_se_tables), indexed by character id (255:
// none). A knock-out entry is 5 bytes: n, choice 0, choice 1, special voice, special opponent.
struct SeTables : brc_record<SeTables> {
  static constexpr field_table<uint8_t> jump{0x00};
  static constexpr field_table<uint8_t> jump_land{0x18};
  static constexpr field_table<uint8_t> dash{0x30};
  static constexpr field_table<uint8_t> back_step{0x48};
  static constexpr field_table<uint8_t> down_land{0x60};
  static constexpr field_table<uint8_t> damage{0x77};  // 24 bytes per damage kind 0, 1, other
  static constexpr field_table<uint8_t> knock_out{0xBB};
  static constexpr field_table<uint8_t> guard{0x11F};  // 24 bytes per guard kind 0, 1, other
  static constexpr field_table<uint8_t> bk_entry{0x168};  // by the opponent's character
  static constexpr field_table<uint8_t> ky_entry{0x180};  // by the opponent side's voice set
  static constexpr uint32_t bytes = 0x188;
};
inline constexpr uint32_t SE_TABLE_STRIDE = 24;
inline constexpr uint32_t SE_KNOCK_OUT_ENTRY = 5;
inline constexpr uint8_t SE_NONE = 255;

inline constexpr int32_t SE_BANK_A_SOUNDS = 60;
inline constexpr int32_t SE_BANK_B_SOUNDS = 33;
inline constexpr int32_t SE_FILE_BANK_A = 158;
inline constexpr int32_t SE_FILE_BANK_B = 160;
inline constexpr int32_t SE_FILE_VOICES = 253;  // + 4 c + v - 3 voices, + 4 c private effects
inline constexpr uint32_t SE_SEND_MAX = 0x40000;  // a sound this big or bigger is not sent

// Start-up and reset.
void sound_Init(Core& c);
void sound_Request_Init(Core& c);
// Loading.
void SnDrvReqClear(Core& c);
void sound_load_Common(Core& c);
void SEFileRead(Core& c, int32_t file, int32_t kind);
void kakusi_packload(Core& c);
void VoiceLoad(Core& c, int32_t side);
void VoiceFree(Core& c);
int32_t InitPlayerVoice(Core& c, int32_t side);
// The driver requests with the last-sound key.
void SnDrvSeTrans(Core& c, uint32_t address, uint32_t size, int32_t channel);
void SnDrvSeVReq(Core& c, int32_t channel, int32_t bank, int32_t index);
// The layer's two steps of every play: sound k of a pack sent on the current channel unless it is
// too big, and the next channel made current, freed and stopped.
void se_send(Core& c, uint32_t pack, int32_t k);
void se_channel_step(Core& c);
// Playing.
void sound_request(Core& c, int32_t id);
void voice_request(Core& c, uint32_t work, int32_t index);
void privatese_request(Core& c, uint32_t work, int32_t index);
void voice_off(Core& c, uint32_t work);
// The common choices for the battle engine.
void ReqCmnSE_Dash(Core& c, uint32_t work);
void ReqCmnSE_Reduce(Core& c, uint32_t work);
void ReqCmnSE_Jump(Core& c, uint32_t work);
void ReqCmnSE_JumpLand(Core& c, uint32_t work);
void ReqCmnSE_DownLand(Core& c, uint32_t work);
void ReqCmnSE_SkyDash(Core& c, uint32_t work);
void ReqCmnSE_Ukemi(Core& c, uint32_t work);
void ReqCmnSE_Sousai(Core& c, uint32_t work);
void ReqCmnSE_PerfectGuard(Core& c, uint32_t work);
void ReqCmnVoice_Damage(Core& c, uint32_t work);
void ReqCmnVoice_Guard(Core& c, uint32_t work);
void ReqBKVoice_EntryC(Core& c, uint32_t work);
void ReqKYVoice_EntryC(Core& c, uint32_t work);
// Stubs.
void sound_alloff(Core& c);
void pack_allfree(Core& c);
void sound_setforce(Core& c);
void set_sevol(Core& c);

extern const std::span<const core_data> brc_data_sound_effects;
extern const std::span<const core_fn_def> brc_fns_sound_effects;

// Requests to the sound driver on the IOP: every sound operation is a command with a small payload,
// queued in a ring of 64 and sent over the one RPC client by a pump that runs every field and after
// every new request; the music requests with their volume handling and the song-control fades.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr uint32_t SOUND_PAYLOAD = 256;
inline constexpr uint32_t SOUND_QUEUE = 64;

// One queued request.
struct SoundRequest : brc_record<SoundRequest> {
  static constexpr field<int32_t> command{0};
  static constexpr field_array<uint8_t, SOUND_PAYLOAD> payload{4};
  static constexpr field<int32_t> size{260};
  static constexpr uint32_t bytes = 268;
};
BRC_RECORD(SoundRequest, command, payload, size);

struct SoundRequestQueue : brc_record<SoundRequestQueue> {
  static constexpr field_array<SoundRequest, SOUND_QUEUE> entry{0};
  static constexpr uint32_t bytes = SOUND_QUEUE * SoundRequest::bytes;
};
BRC_RECORD(SoundRequestQueue, entry);

struct SoundQueue : brc_record<SoundQueue> {
  static constexpr field<int32_t> read{0};   // the next entry to send
  static constexpr field<int32_t> write{4};  // the next free entry
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(SoundQueue, read, write);

// The driver's words as the game keeps them.
struct SoundDriver : brc_record<SoundDriver> {
  static constexpr field<int32_t> polling{0};   // music-status polling on
  static constexpr field<int32_t> status{4};    // nonzero while music streams from the disc
  static constexpr field<int32_t> wait{8};      // bank-load wait count
  static constexpr field<int32_t> volume{12};   // music volume as sent (step x 1024)
  static constexpr field<int32_t> mode{16};     // music mode
  static constexpr field<int32_t> last_key{20}; // the last sound whose data the driver holds, -1 none
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(SoundDriver, polling, status, wait, volume, mode, last_key);

// The RPC client: the SDK's client data; its server word is nonzero once bound.
struct SnDrvClient : brc_record<SnDrvClient> {
  static constexpr field<uint32_t> server{36};
  static constexpr uint32_t bytes = 40;
};
BRC_RECORD(SnDrvClient, server);

// Command 13's arguments as its request carries them: the sound data's size and where it is.
struct SeTransArgs : brc_record<SeTransArgs> {
  static constexpr field<uint32_t> size{4};
  static constexpr field<uint32_t> from{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(SeTransArgs, size, from);

inline constexpr uint32_t SNDRV_DATA = 64;            // command 13's sound data starts here in the buffer
inline constexpr uint32_t SNDRV_DATA_MAX = 0x40000;   // command 13 carries no more
inline constexpr uint32_t SNDRV_ENTRY_MAX = 0x20000;  // SnDrvEntry queues no more
inline constexpr uint32_t SNDRV_SERVER = 0x01010101;
inline constexpr int32_t SNDRV_WAIT = 3;

// The music fades.
struct SongControl : brc_record<SongControl> {
  static constexpr field<int16_t> state{0};    // SONG_IDLE ...
  static constexpr field<uint16_t> down{2};    // fields per step down
  static constexpr field<uint16_t> up{4};      // fields per step up
  static constexpr field<int16_t> hold{6};     // fields held at the bottom of a dip
  static constexpr field<int16_t> counter{8};  // fields into the current step
  static constexpr field<int16_t> target{10};  // the bottom of a dip or fade out
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(SongControl, state, down, up, hold, counter, target);

inline constexpr int16_t SONG_IDLE = 0;
inline constexpr int16_t SONG_DIP = 1;
inline constexpr int16_t SONG_RISE = 2;
inline constexpr int16_t SONG_HOLD = 3;
inline constexpr int16_t SONG_FADE_OUT = 4;
inline constexpr int16_t SONG_FADE_IN = 5;
inline constexpr int16_t SONG_DONE = 6;

// The commands (and RPC function numbers).
enum : int32_t {
  SND_STOP = 10,
  SND_ALL_STOP = 11,
  SND_SE_TRANS = 13,
  SND_SE_AGAIN = 15,
  SND_BANK_PC = 16,
  SND_BANK_CD = 17,
  SND_BANK_PLAY = 18,
  SND_BGM_CD = 20,
  SND_BGM_PC = 21,
  SND_BGM_START = 22,
  SND_BGM_STOP = 23,
  SND_BGM_VOL = 24,
  SND_BGM_KEEP = 25,
  SND_BGM_STATUS = 31,
  SND_BANK_STATUS = 32,
};
inline constexpr uint32_t SND_LAST = 0x80;  // on the last command of a pump, and on 13 and 18

// Queue and pump.
void SnDrvInit(Core& c);
void SnDrvMain(Core& c);
void SnDrvEntry(Core& c, int32_t command, uint32_t source, int32_t size);
void SnDrvRequestClear(Core& c);
int32_t SnDrvRpcCheck(Core& c);
// A request whose payload is these words, queued and pumped as every request is.
void sndrv_queue_words(Core& c, int32_t command, std::initializer_list<uint32_t> words);

// Requests.
void SnDrvStop(Core& c, int32_t channel);
void SnDrvAllStop(Core& c);
void SnDrvBgmStop(Core& c);
void SnDrvBgmLoadCD(Core& c, uint32_t sector, uint32_t count);
void SnDrvBgmLoadPC(Core& c, uint32_t name);
void SnDrvSeVLoadCD(Core& c, int32_t bank, uint32_t sector, uint32_t sectors);
void SnDrvSeVLoadPC(Core& c, int32_t bank, uint32_t name);
void SnDrvBgmVol(Core& c, int32_t volume);
void SnDrvBgmMode(Core& c, int32_t mode);
void SnDrvBgmStart(Core& c, int32_t volume, uint32_t argument);
void SnDrvBgmKeep(Core& c, int32_t volume, uint32_t address, uint32_t size);
int32_t SnDrvSeVWait(Core& c);
int32_t SnDrvBgmCheck(Core& c);
int32_t SnDrvGetBgmMode(Core& c);

// Music.
void BGM_Request(Core& c, int32_t n, uint32_t argument);
void BGM_Free(Core& c);
void BGM_KeepRequest(Core& c, int32_t n, uint32_t address);
void init_davol(Core& c);
void brc_bgm_start(Core& c);

// Song control.
void SongContExe(Core& c);
int32_t ReqSongMute(Core& c, int32_t down, int32_t up, int32_t hold, int32_t target);
void ReqSongOut(Core& c, int32_t down, int32_t target);
void ReqSongIn(Core& c, int32_t up);
int32_t SongOut(Core& c);
int32_t SongIn(Core& c);
void InitSongCtrl(Core& c);
int32_t SetSoundVolume(Core& c);
int32_t GetSoundVolume(Core& c);

// The module data: the fight music of each character.
extern const std::span<const core_data> brc_data_sound_requests;
extern const std::span<const core_fn_def> brc_fns_sound_requests;

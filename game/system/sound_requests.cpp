// Requests to the sound driver. A request is queued and the pump runs at once, so a request made while
// nothing blocks goes out in the same call; while the file loader holds the IOP lock or a call is still
// running they wait, and the next pump sends them all, the last one marked.
#include "game/system/sound_requests.h"

#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/records/replay.h"
#include "game/records/rows/replay.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/userinfo.h"

namespace {

// The fight music of each character id 0..18.
constexpr uint8_t kTracks[] = {0, 1, 16, 2, 18, 4, 5, 17, 3, 19, 6, 11, 10, 8, 7, 9, 12, 35, 36};
// Nineteen entries, one per character id 0 to 18; brc_bgm_start traps on any opponent id at or
// past this count before it reads the table.
constexpr uint32_t kCharacters = sizeof kTracks;
// The driver takes the music volume as the volume step times this; a step of 10 goes out as 10240.
constexpr int32_t kVolumeStep = 1024;

uint32_t queue_words(Core& c) { return core_addr(c, brc_sym_SoundQueue); }
uint32_t driver(Core& c) { return core_addr(c, brc_sym_SoundDriver); }
uint32_t client(Core& c) { return core_addr(c, brc_sym_SnDrvClient); }
uint32_t buffer(Core& c) { return core_addr(c, brc_sym_SnDrvBuffer); }
// Entry i of the request ring. The index is cast to unsigned, so callers must pass a read or write
// index already reduced modulo SOUND_QUEUE.
uint32_t request(Core& c, int32_t i) {
  return SoundRequestQueue::entry.at(uint32_t(i)).in(core_addr(c, brc_sym_SoundRequest));
}
uint32_t song(Core& c) { return core_addr(c, brc_sym_SongControl); }

// The entry at the write index, its command and payload size written; the payload follows.
uint32_t begin(Core& c, int32_t command, int32_t size) {
  // Only the header is written here; the write index stays put until commit, so a begin without a
  // commit leaves the slot to be overwritten by the next request. Nothing checks for a full ring.
  const uint32_t e = request(c, c.ld(queue_words(c), SoundQueue::write));
  c.st(e, SoundRequest::size, size);
  c.st(e, SoundRequest::command, command);
  return e;
}

// The entry is complete: the write index moves on (a wrap onto the read index goes unnoticed, as in
// the game: the queue then looks empty) and the pump runs.
void commit(Core& c) {
  const uint32_t q = queue_words(c);
  // Wraps with the ring: a write index of 63 becomes 0.
  c.st(q, SoundQueue::write, (c.ld(q, SoundQueue::write) + 1) % int32_t(SOUND_QUEUE));
  SnDrvMain(c);
}

void send_words(Core& c, int32_t command, std::initializer_list<uint32_t> words) {
  sndrv_queue_words(c, command, words);
}

// The music volume and mode, as command 24 sends them.
void send_volume(Core& c) {
  const uint32_t d = driver(c);
  // Two words, volume then mode, so changing either one resends both.
  send_words(c, SND_BGM_VOL, {uint32_t(c.ld(d, SoundDriver::volume)), uint32_t(c.ld(d, SoundDriver::mode))});
}

uint32_t call(Core& c, uint32_t fn, uint32_t mode, uint32_t send_size, uint32_t receive_size) {
  const uint32_t b = buffer(c);
  // One buffer serves as both send and receive area, so a call's reply overwrites the request it
  // carried; the pump reads status replies from its first word.
  return w2c_env_sceSifCallRpc(c.env, client(c), fn, mode, b, send_size, b, receive_size, 0, 0);
}

int8_t current_volume(Core& c) { return c.ld(core_addr(c, brc_sym_userinfo), UserInfo::music_current); }
int8_t volume_setting(Core& c) { return c.ld(core_addr(c, brc_sym_userinfo), UserInfo::music_volume); }

// The current volume set and sent.
void set_volume(Core& c, int32_t v) {
  // The step is kept in userinfo and the driver gets it scaled by kVolumeStep.
  c.st(core_addr(c, brc_sym_userinfo), UserInfo::music_current, int8_t(v));
  SnDrvBgmVol(c, v * kVolumeStep);
}

// One step down: returns 1 when the target is reached.
int32_t step_down(Core& c) {
  auto s = c.record<SongControl>(song(c));
  // The counter counts fields within the current step; the volume drops only when it reaches the
  // down interval. With down 3, calls one and two keep the volume and call three lowers it by one
  // and resets the counter. A down of 0 or 1 steps on every call.
  const int16_t counter = int16_t(s.ld(SongControl::counter) + 1);
  int32_t v = current_volume(c);
  if (counter < int32_t(s.ld(SongControl::down))) {
    s.st(SongControl::counter, counter);
  } else {
    s.st(SongControl::counter, 0);
    --v;
  }
  // The volume is resent on every call, even when no step was taken.
  set_volume(c, v);
  // Done once the volume is at or below the target.
  return s.ld(SongControl::target) < v ? 0 : 1;
}

// One step up: returns 1 when the volume is back at the setting.
int32_t step_up(Core& c) {
  auto s = c.record<SongControl>(song(c));
  const int16_t counter = int16_t(s.ld(SongControl::counter) + 1);
  int32_t v = current_volume(c);
  // Mirrors step_down: an up interval of 3 raises the volume on every third call, and 0 or 1
  // raises it on each call.
  if (counter >= int32_t(s.ld(SongControl::up))) {
    s.st(SongControl::counter, 0);
    ++v;
  } else {
    s.st(SongControl::counter, counter);
  }
  set_volume(c, v);
  // Done only on an exact match with the user's setting, compared as int8.
  return int8_t(v) == volume_setting(c) ? 1 : 0;
}

}  // namespace

void sndrv_queue_words(Core& c, int32_t command, std::initializer_list<uint32_t> words) {
  // The payload size is four bytes per word; two words give 8.
  const uint32_t e = begin(c, command, int32_t(words.size() * 4));
  uint32_t at = SoundRequest::payload.in(e);
  for (uint32_t w : words) {
    c.st_u32(at, w);
    at += 4;
  }
  commit(c);
}

void SnDrvInit(Core& c) {
  w2c_env_sceSifInitRpc(c.env, 0);
  const uint32_t cl = client(c);
  // Binding repeats until the SDK fills the client's server word; a negative result from the bind
  // traps instead of retrying.
  do {
    if (int32_t(w2c_env_sceSifBindRpc(c.env, cl, SNDRV_SERVER, 0)) < 0)
      core_raise_what(WASM_RT_TRAP_UNREACHABLE, "SnDrvInit: the sound driver's RPC server could not be bound");
  } while (c.ld(cl, SnDrvClient::server) == 0);
  // A first call to function 0 with a 16-byte reply. It must follow the bind, because every later
  // call goes through the same client.
  call(c, 0, 0, 0, 16);
  // Music-status polling is turned on and the ring emptied, so each pump from now on asks for the
  // music status.
  c.st(driver(c), SoundDriver::polling, 1);
  SnDrvRequestClear(c);
}

void SnDrvMain(Core& c) {
  // While the file loader holds the IOP lock, or a previous call is still running, the pump sends
  // nothing and every request stays queued for a later pump.
  if (c.ld_s32(core_addr(c, brc_sym_IOPLockFlag)) != 0) return;
  if (SnDrvRpcCheck(c) != 0) return;
  const uint32_t d = driver(c);
  const uint32_t b = buffer(c);
  if (c.ld(d, SoundDriver::polling) != 0) {
    call(c, SND_BGM_STATUS, 0, 16, 16);
    c.st(d, SoundDriver::status, c.ld_s32(b));
  }
  // The wait count falls by one only in a pump whose bank-status reply reads 0; starting from
  // SNDRV_WAIT it needs three such pumps to reach zero.
  if (c.ld(d, SoundDriver::wait) > 0) {
    call(c, SND_BANK_STATUS, 0, 16, 16);
    if (c.ld_u32(b) == 0) c.st(d, SoundDriver::wait, c.ld(d, SoundDriver::wait) - 1);
  }
  const uint32_t q = queue_words(c);
  while (c.ld(q, SoundQueue::read) != c.ld(q, SoundQueue::write)) {
    const int32_t read = c.ld(q, SoundQueue::read);
    const int32_t next = (read + 1) % int32_t(SOUND_QUEUE);
    const uint32_t e = request(c, read);
    const int32_t size = c.ld(e, SoundRequest::size);
    const int32_t command = c.ld(e, SoundRequest::command);
    // The payload is copied into the RPC buffer before any kind of command is sent.
    c.copy(b, SoundRequest::payload.in(e), uint32_t(size));
    // For command 13 the read index moves first, so an oversized entry is skipped and the loop
    // goes on to the next one. Otherwise the data is copied in whole words after SNDRV_DATA (a
    // size of 10 copies 8 bytes), sent marked last with mode 1, and the pump stops; the rest waits
    // for a later pump, which returns early while SnDrvRpcCheck still reports the call.
    if (command == SND_SE_TRANS) {
      c.st(q, SoundQueue::read, next);
      const uint32_t bytes = c.ld(b, SeTransArgs::size);
      if (bytes > SNDRV_DATA_MAX) continue;  // too much sound data: dropped
      const uint32_t from = c.ld(b, SeTransArgs::from);
      for (uint32_t w = 0; w < bytes / 4; ++w) c.st_u32(b + SNDRV_DATA + 4 * w, c.ld_u32(from + 4 * w));
      call(c, uint32_t(command) | SND_LAST, 1, bytes + SNDRV_DATA + 16, 0);
      return;
    }
    // Command 18 is sent before its entry is consumed, also marked last and with mode 1, and it
    // also ends the pump.
    if (command == SND_BANK_PLAY) {
      call(c, uint32_t(command) | SND_LAST, 1, uint32_t(size), 0);
      c.st(q, SoundQueue::read, next);
      return;
    }
    // Other commands go out with mode 0, and only the one that empties the ring carries SND_LAST.
    // With entries 5, 6 and 7 queued and write at 8, entries 5 and 6 go plain and 7 goes marked.
    c.st(q, SoundQueue::read, next);
    const uint32_t fn = next == c.ld(q, SoundQueue::write) ? uint32_t(command) | SND_LAST : uint32_t(command);
    call(c, fn, 0, uint32_t(size), 0);
  }
}

void SnDrvEntry(Core& c, int32_t command, uint32_t source, int32_t size) {
  // The header is written before the size checks. A size above SNDRV_ENTRY_MAX returns without a
  // commit, so that slot is reused by the next request. Sizes from 257 up to SNDRV_ENTRY_MAX, and
  // negative sizes, trap.
  const uint32_t e = begin(c, command, size);
  if (size > int32_t(SNDRV_ENTRY_MAX)) return;  // the game leaves it unqueued
  if (size < 0 || size > int32_t(SOUND_PAYLOAD))
    core_raise_printf(WASM_RT_TRAP_OOB, "SnDrvEntry: command %d with a payload of %d bytes does not fit its 256 bytes",
                      command, size);
  c.copy(SoundRequest::payload.in(e), source, uint32_t(size));
  commit(c);
}

void SnDrvRequestClear(Core& c) {
  // Empties the ring by resetting both indices; the entries' contents stay as they were.
  const uint32_t q = queue_words(c);
  c.st(q, SoundQueue::read, 0);
  c.st(q, SoundQueue::write, 0);
}

int32_t SnDrvRpcCheck(Core& c) { return int32_t(w2c_env_sceSifCheckStatRpc(c.env, client(c))); }

void SnDrvStop(Core& c, int32_t channel) { send_words(c, SND_STOP, {uint32_t(channel)}); }
void SnDrvAllStop(Core& c) { send_words(c, SND_ALL_STOP, {}); }
void SnDrvBgmStop(Core& c) { send_words(c, SND_BGM_STOP, {}); }

// The status is zeroed after the request has been pumped, so a status read during that pump is
// overridden until SnDrvBgmStart sets it back to 1.
void SnDrvBgmLoadCD(Core& c, uint32_t sector, uint32_t count) {
  send_words(c, SND_BGM_CD, {sector, count});
  c.st(driver(c), SoundDriver::status, 0);
}

void SnDrvBgmLoadPC(Core& c, uint32_t name) {
  // The wait is armed before queueing, so a SnDrvSeVWait caller waits on this load; the payload is
  // the 64-byte name.
  c.st(driver(c), SoundDriver::wait, SNDRV_WAIT);
  const uint32_t e = begin(c, SND_BGM_PC, 64);
  c.copy(SoundRequest::payload.in(e), name, 64);
  commit(c);
  c.st(driver(c), SoundDriver::status, 0);
}

void SnDrvSeVLoadCD(Core& c, int32_t bank, uint32_t sector, uint32_t sectors) {
  c.st(driver(c), SoundDriver::wait, SNDRV_WAIT);
  // The third word is the size in bytes, the sector count times SECTOR.
  send_words(c, SND_BANK_CD, {uint32_t(bank), sector, sectors * SECTOR});
}

void SnDrvSeVLoadPC(Core& c, int32_t bank, uint32_t name) {
  c.st(driver(c), SoundDriver::wait, SNDRV_WAIT);
  const uint32_t e = begin(c, SND_BANK_PC, 64);
  c.st_u32(SoundRequest::payload.in(e), uint32_t(bank));
  // The bank number takes the first payload word, so only 60 bytes of the name fit after it.
  c.copy(SoundRequest::payload.in(e) + 4, name, 60);
  commit(c);
}

void SnDrvBgmVol(Core& c, int32_t volume) {
  c.st(driver(c), SoundDriver::volume, volume);
  send_volume(c);
}

void SnDrvBgmMode(Core& c, int32_t mode) {
  c.st(driver(c), SoundDriver::mode, mode);
  send_volume(c);
}

// The volume request is queued ahead of the start command, so the driver gets both in that order.
void SnDrvBgmStart(Core& c, int32_t volume, uint32_t argument) {
  c.st(driver(c), SoundDriver::volume, volume);
  send_volume(c);
  send_words(c, SND_BGM_START, {argument});
  c.st(driver(c), SoundDriver::status, 1);
}

void SnDrvBgmKeep(Core& c, int32_t volume, uint32_t address, uint32_t size) {
  c.st(driver(c), SoundDriver::volume, volume);
  send_volume(c);
  send_words(c, SND_BGM_KEEP, {address, size});
  c.st(driver(c), SoundDriver::status, 1);
}

// Any music load still waiting in the ring between read and write re-arms the wait to SNDRV_WAIT,
// so the count cannot reach zero while one is pending. Returns the wait count.
int32_t SnDrvSeVWait(Core& c) {
  const uint32_t q = queue_words(c);
  const int32_t write = c.ld(q, SoundQueue::write);
  for (int32_t i = c.ld(q, SoundQueue::read); i != write; i = (i + 1) % int32_t(SOUND_QUEUE)) {
    const int32_t command = c.ld(request(c, i), SoundRequest::command);
    if (command == SND_BGM_CD || command == SND_BGM_PC) c.st(driver(c), SoundDriver::wait, SNDRV_WAIT);
  }
  return c.ld(driver(c), SoundDriver::wait);
}

int32_t SnDrvBgmCheck(Core& c) { return c.ld(driver(c), SoundDriver::status); }
int32_t SnDrvGetBgmMode(Core& c) { return c.ld(driver(c), SoundDriver::mode); }

void BGM_Request(Core& c, int32_t n, uint32_t argument) {
  const uint32_t track = core_addr(c, brc_sym_BgmTrack);
  // Asking again for the track already streaming does nothing. Any other request, including the
  // same track after it stopped, reloads it.
  if (n == c.ld_s32(track) && SnDrvBgmCheck(c) != 0) return;
  c.st(core_addr(c, brc_sym_userinfo), UserInfo::music_current, volume_setting(c));
  c.st(song(c), SongControl::state, SONG_IDLE);
  SnDrvBgmVol(c, current_volume(c) * kVolumeStep);
  // Archive file numbers here are one less than the track number. The load's sector count is the
  // file size divided by SECTOR, truncated. The queue gets a volume, the load, a volume again and
  // the start.
  const uint32_t top = GetFileTop(c, n - 1);
  const uint32_t size = GetFileSize(c, n - 1);
  SnDrvBgmLoadCD(c, top, size / SECTOR);
  SnDrvBgmStart(c, current_volume(c) * kVolumeStep, argument);
  c.st_u32(track, uint32_t(n));
}

void BGM_Free(Core& c) {
  SnDrvBgmStop(c);
  // Clearing the remembered track means the next BGM_Request of any number reloads.
  c.st_u32(core_addr(c, brc_sym_BgmTrack), uint32_t(-1));
}

void BGM_KeepRequest(Core& c, int32_t n, uint32_t address) {
  // The track is forgotten, so a later BGM_Request reloads even the same number. The keep request
  // is given the size of file n-1.
  c.st_u32(core_addr(c, brc_sym_BgmTrack), uint32_t(-1));
  const uint32_t size = GetFileSize(c, n - 1);
  SnDrvBgmKeep(c, current_volume(c) * kVolumeStep, address, size);
}

// The volume part of BGM_Request: it restores the user's setting, cancels any fade and sends the
// volume.
void init_davol(Core& c) {
  c.st(core_addr(c, brc_sym_userinfo), UserInfo::music_current, volume_setting(c));
  c.st(song(c), SongControl::state, SONG_IDLE);
  SnDrvBgmVol(c, current_volume(c) * kVolumeStep);
}

void brc_bgm_start(Core& c) {
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  // a is side 1 and b is side 0. Two fixed pairings, matched in either order, and a mirror match
  // each get their own track. Otherwise the opponent's entry in the table is used: with
  // player_side 0 and side 1 holding id 5, entry 5 is read.
  const int32_t a = c.ld(ids, PlayerCharacterId::side.at(1));
  const int32_t b = c.ld(ids, PlayerCharacterId::side.at(0));
  const auto pair = [&](int32_t x, int32_t y) { return (a == x && b == y) || (a == y && b == x); };
  int32_t track;
  if (pair(1, 2)) {
    track = 13;
  } else if (pair(4, 8)) {
    track = 15;
  } else if (a == b) {
    track = 14;
  } else {
    const int32_t opponent = c.ld(brc_sym_g_info, GameInfo::player_side) == 0 ? a : b;
    if (uint32_t(opponent) >= kCharacters)
      core_raise_printf(WASM_RT_TRAP_OOB, "brc_bgm_start: character id %d outside 0-18", opponent);
    // The table is read from game memory, where kData places kTracks.
    track = c.ld_u8(brc_sym_BgmTracks + uint32_t(opponent));
  }
  // In a replay, playback takes the recorded track in place of the chosen one, and recording
  // stores the chosen one, so both runs play the same music.
  if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) != 0) {
    const uint32_t replay = core_addr(c, brc_sym_ReplayRecord);
    const uint8_t state = c.ld(brc_sym_sc, SystemControl::replay_state);
    if (state == REPLAY_PLAYBACK)
      track = c.ld(replay, ReplayRecord::music_track);
    else if (state == REPLAY_RECORDING)
      c.st(replay, ReplayRecord::music_track, uint8_t(track));
  }
  BGM_Request(c, track, 1);
}

// One step per call. A dip goes down, holds, rises and returns to idle; fades end in SONG_DONE,
// where nothing more happens.
void SongContExe(Core& c) {
  auto s = c.record<SongControl>(song(c));
  switch (s.ld(SongControl::state)) {
    case SONG_DIP:
      if (step_down(c)) s.st(SongControl::state, SONG_HOLD);
      break;
    case SONG_HOLD: {
      const int16_t hold = s.ld(SongControl::hold);
      s.st(SongControl::hold, int16_t(hold - 1));
      // The transition tests the hold value read before the decrement, so a hold of 2 stays in
      // SONG_HOLD for three calls (2, 1, 0).
      if (hold == 0) s.st(SongControl::state, SONG_RISE);
      break;
    }
    case SONG_RISE:
      if (step_up(c)) s.st(SongControl::state, SONG_IDLE);
      break;
    case SONG_FADE_OUT:
      if (step_down(c)) s.st(SongControl::state, SONG_DONE);
      break;
    case SONG_FADE_IN:
      if (step_up(c)) s.st(SongControl::state, SONG_DONE);
      break;
    default:
      break;
  }
}

int32_t ReqSongMute(Core& c, int32_t down, int32_t up, int32_t hold, int32_t target) {
  // A target not below the current volume leaves the song control untouched and returns 0.
  // Otherwise the return value is the state that was replaced.
  if (target >= current_volume(c)) return 0;
  auto s = c.record<SongControl>(song(c));
  const int16_t previous = s.ld(SongControl::state);
  s.st(SongControl::target, int16_t(target));
  s.st(SongControl::hold, int16_t(hold));
  s.st(SongControl::up, uint16_t(up));
  s.st(SongControl::down, uint16_t(down));
  s.st(SongControl::counter, 0);
  s.st(SongControl::state, SONG_DIP);
  return previous;
}

// No check against the current volume here; step_down ends at once if the target is already
// reached.
void ReqSongOut(Core& c, int32_t down, int32_t target) {
  auto s = c.record<SongControl>(song(c));
  s.st(SongControl::target, int16_t(target));
  s.st(SongControl::down, uint16_t(down));
  s.st(SongControl::state, SONG_FADE_OUT);
  s.st(SongControl::counter, 0);
  s.st(SongControl::up, 0);
}

void ReqSongIn(Core& c, int32_t up) {
  auto s = c.record<SongControl>(song(c));
  // The hold and target are left as they were; the fade ends when the volume equals the user's
  // setting.
  s.st(SongControl::up, uint16_t(up));
  // The state and the down interval in one store: the fade in ends any dip's way down.
  c.st_u32(song(c), uint32_t(uint16_t(SONG_FADE_IN)));
  s.st(SongControl::counter, 0);
}

// Single steps for callers that drive the fade themselves; they share the counter with
// SongContExe.
int32_t SongOut(Core& c) { return step_down(c); }
int32_t SongIn(Core& c) { return step_up(c); }

void InitSongCtrl(Core&) {}
int32_t SetSoundVolume(Core&) { return 0; }
int32_t GetSoundVolume(Core&) { return 0; }

namespace {
// Copies the track table into game memory at BgmTracks, where brc_bgm_start reads it.
const core_data kData[] = {{brc_sym_BgmTracks, kTracks, sizeof kTracks}};

const core_fn_def kFunctions[] = {
    CORE_FN(SnDrvInit, 0),      CORE_FN(SnDrvMain, 0),       CORE_FN(SnDrvEntry, 0),     CORE_FN(SnDrvRequestClear, 0),
    CORE_FN(SnDrvRpcCheck, 0),  CORE_FN(SnDrvStop, 0),       CORE_FN(SnDrvAllStop, 0),   CORE_FN(SnDrvBgmStop, 0),
    CORE_FN(SnDrvBgmLoadCD, 0), CORE_FN(SnDrvBgmLoadPC, 0),  CORE_FN(SnDrvSeVLoadCD, 0), CORE_FN(SnDrvSeVLoadPC, 0),
    CORE_FN(SnDrvBgmVol, 0),    CORE_FN(SnDrvBgmMode, 0),    CORE_FN(SnDrvBgmStart, 0),  CORE_FN(SnDrvBgmKeep, 0),
    CORE_FN(SnDrvSeVWait, 0),   CORE_FN(SnDrvBgmCheck, 0),   CORE_FN(SnDrvGetBgmMode, 0), CORE_FN(BGM_Request, 0),
    CORE_FN(BGM_Free, 0),       CORE_FN(BGM_KeepRequest, 0), CORE_FN(init_davol, 0),     CORE_FN(brc_bgm_start, 0),
    CORE_FN(SongContExe, 0),    CORE_FN(ReqSongMute, 0),     CORE_FN(ReqSongOut, 0),     CORE_FN(ReqSongIn, 0),
    CORE_FN(SongOut, 0),        CORE_FN(SongIn, 0),          CORE_FN(InitSongCtrl, 0),   CORE_FN(SetSoundVolume, 0),
    CORE_FN(GetSoundVolume, 0),
};
}  // namespace
// Exported through the header so the module can install the track table and these functions.
const std::span<const core_data> brc_data_sound_requests = kData;
const std::span<const core_fn_def> brc_fns_sound_requests = kFunctions;

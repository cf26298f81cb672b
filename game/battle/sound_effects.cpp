// Sound effects and voices. Every play, also one that sends nothing, moves the current channel on and
// stops the channel after it, so a channel is always silent before its next use.
#include "game/battle/sound_effects.h"

#include <string_view>

#include "game/records/battle.h"
#include "game/battle/collision.h"
#include "game/battle/player.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/module_text.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"
#include "game/records/rows/player.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"

namespace {

// Plays battle sound effects and character voices through a sound driver by rotating a ring of
// driver channels, recording which pack owns each channel, and queueing transfer or replay
// commands. Loading functions fill a shared pack table, holding an address and a count per kind,
// from files, heap buffers or select slots. Request functions check an index against that count,
// send the pack's data on the current channel and then step the channel. A last-key word in the
// driver state lets a repeated send of the same data queue a short replay instead, so each load
// here clears that key first. Per-character byte tables choose which common effect or voice a
// battle event plays.
constexpr std::string_view kTexts[] = {"SEFile"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 16, "the texts outgrow their row in game/system/sound_effects.rows");

constexpr int32_t kHiddenPhase = 2;  // from this unlock level on the hidden pack replaces the voices
// File numbers kakusi_packload reads into the voice pack kinds: the two plain ones below the
// hidden phase, the single hidden one from it on.
constexpr int32_t kFileVoicesPlain0 = 294, kFileVoicesPlain1 = 314, kFileVoicesHidden = 290;
constexpr uint8_t kJumpKindOwn = 0x24;  // PlayerData jumpkind bits that take jump sound 3

// Each accessor resolves its symbol through core_addr on every call rather than keeping an
// address.
uint32_t packs(Core& c) { return core_addr(c, brc_sym_se_packs); }
uint32_t owners(Core& c) { return core_addr(c, brc_sym_se_channel_owner); }
uint32_t channel_word(Core& c) { return core_addr(c, brc_sym_se_channel); }
uint32_t tables(Core& c) { return core_addr(c, brc_sym_se_tables); }
// The current channel, 1 to SE_CHANNELS after sound_Init or se_channel_step; requests send on it
// and then step past it.
int32_t current(Core& c) { return c.ld_s32(channel_word(c)); }
// A fixed offset from the text symbol, used as the tag of each heap buffer allocated for a pack,
// so no core lookup is needed.
uint32_t sefile(Core&) { return brc_sym_SoundEffectTexts + kPool.off[0]; }

// Channel numbers index the owner table directly; voice_off reads the same entries to find which
// channels to stop.
void set_owner(Core& c, int32_t channel, int32_t who) {
  c.st(owners(c), SeChannelOwner::owner.at(uint32_t(channel)), who);
}
void all_free(Core& c) {
  for (uint32_t n = 0; n < SE_OWNERS; ++n) c.st(owners(c), SeChannelOwner::owner.at(n), SE_FREE);
}

// Sound count of a file, indexed by file number; loads copy it into the pack's count, which then
// bounds every request index.
int32_t file_count(Core& c, int32_t file) {
  return int32_t(c.ld(core_addr(c, brc_sym_se_file_counts), SeFileCounts::count.at(uint32_t(file))));
}

uint32_t pack_addr(Core& c, int32_t kind) { return c.ld(packs(c), SePacks::addr.at(uint32_t(kind))); }
int32_t pack_count(Core& c, int32_t kind) { return c.ld(packs(c), SePacks::count.at(uint32_t(kind))); }
void set_pack(Core& c, int32_t kind, uint32_t addr) { c.st(packs(c), SePacks::addr.at(uint32_t(kind)), addr); }
void set_count(Core& c, int32_t kind, int32_t n) { c.st(packs(c), SePacks::count.at(uint32_t(kind)), n); }
// Banks A and B have fixed counts, so both are rewritten whenever either bank is loaded, whatever
// file was read.
void common_counts(Core& c) {
  set_count(c, SE_BANK_A, SE_BANK_A_SOUNDS);
  set_count(c, SE_BANK_B, SE_BANK_B_SOUNDS);
}
// The buffer slot FileReadSelect reads a kind's file into; the address it returns becomes the
// pack's address.
int32_t pack_slot(Core& c, int32_t kind) {
  return c.ld(core_addr(c, brc_sym_se_pack_slots), SePackSlots::slot.at(uint32_t(kind)));
}

void set_last_key(Core& c, int32_t key) { c.st(core_addr(c, brc_sym_SoundDriver), SoundDriver::last_key, key); }
int32_t last_key(Core& c) { return c.ld(core_addr(c, brc_sym_SoundDriver), SoundDriver::last_key); }
// The key a send leaves: none while a bank is still loading, since the driver may drop what it held.
void keep_key(Core& c, int32_t key) {
  set_last_key(c, c.ld(core_addr(c, brc_sym_SoundDriver), SoundDriver::wait) != 0 ? -1 : key);
}

int32_t character(Core& c, uint32_t work) { return c.ld(work, CharacterWork::idno); }
int32_t side_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::side); }

// A byte of one of the per-character tables.
uint8_t table_byte(Core& c, SeTables::field_table<uint8_t> table, uint32_t index) { return c.ld(tables(c), table.at(index)); }
// The table of a kind 0, 1 or other, 24 bytes apart.
uint8_t kind_byte(Core& c, SeTables::field_table<uint8_t> table, uint8_t kind, int32_t ch) {
  // Kinds 0 and 1 pick their own row and every other kind shares row 2; kind 5 with character 3
  // reads index 2 * SE_TABLE_STRIDE + 3.
  const uint32_t row = kind < 2 ? kind : 2;
  return table_byte(c, table, row * SE_TABLE_STRIDE + uint32_t(ch));
}

void play_voice(Core& c, uint32_t work, uint8_t voice) {
  // SE_NONE plays nothing and leaves running voices alone; any other voice first stops the side's
  // voice pack channels, so a new voice cuts off the earlier one.
  if (voice == SE_NONE) return;
  voice_off(c, work);
  voice_request(c, work, voice);
}

// The voice of a damage or guard record's chance byte: none unless the chance is set and the drawn
// byte does not pass it.
bool chance_holds(uint8_t chance, int32_t r) { return chance != 0 && r <= chance; }

}  // namespace

// Steps round the ring 1 to SE_CHANNELS, so SE_CHANNELS is followed by 1 and channel 0 is never
// chosen; the new channel is freed and stopped before a request uses it.
void se_channel_step(Core& c) {
  int32_t next = current(c) + 1;
  if (next > int32_t(SE_CHANNELS)) next = 1;
  c.st_u32(channel_word(c), uint32_t(next));
  set_owner(c, next, SE_FREE);
  SnDrvStop(c, next);
}

// Sound k spans pack offsets k to k+1, so the offset table needs one entry past the last sound.
// With offsets 0x42 and 0x1C2 the size is 0x180 and the address sent is pack + 0x40, the start
// being rounded down to four bytes. Sounds of SE_SEND_MAX bytes or more are not sent, yet the
// callers still step the channel.
void se_send(Core& c, uint32_t pack, int32_t k) {
  const uint32_t from = c.ld(pack, SePack::offset.at(uint32_t(k)));
  const uint32_t to = c.ld(pack, SePack::offset.at(uint32_t(k + 1)));
  const int32_t size = int32_t(to - from);
  if (size < int32_t(SE_SEND_MAX)) SnDrvSeTrans(c, pack + (from & ~3u), uint32_t(size), current(c));
}

void sound_Init(Core& c) {
  c.st_u32(channel_word(c), 1);
  all_free(c);
  SnDrvInit(c);
}

// Unlike sound_Init it does not restart the driver; it drops queued requests, stops the music and
// sets the music track word to all ones.
void sound_Request_Init(Core& c) {
  all_free(c);
  c.st_u32(channel_word(c), 1);
  SnDrvRequestClear(c);
  SnDrvBgmStop(c);
  c.st_u32(core_addr(c, brc_sym_BgmTrack), uint32_t(-1));
}

// Forgets the last sent key, so the next transfer or bank play is sent in full rather than as a
// replay; loads call it because new data may sit at an address already sent.
void SnDrvReqClear(Core& c) { set_last_key(c, -1); }

void sound_load_Common(Core& c) {
  const uint32_t loaded = core_addr(c, brc_sym_se_common_loaded);
  // The loaded flag is set only after both banks are read, and nothing here clears it, so later
  // calls return at once.
  if (c.ld_s32(loaded) != 0) return;
  SnDrvReqClear(c);
  const uint32_t size_a = GetFileSize(c, SE_FILE_BANK_A);
  const uint32_t bank_a = mmalloc(c, size_a, sefile(c));
  set_pack(c, SE_BANK_A, bank_a);
  common_counts(c);
  FileRead(c, SE_FILE_BANK_A, pack_addr(c, SE_BANK_A));
  SnDrvReqClear(c);
  const uint32_t size_b = GetFileSize(c, SE_FILE_BANK_B);
  const uint32_t bank_b = mmalloc(c, size_b, sefile(c));
  set_pack(c, SE_BANK_B, bank_b);
  common_counts(c);
  FileRead(c, SE_FILE_BANK_B, pack_addr(c, SE_BANK_B));
  c.st_u32(loaded, 1);
}

// Banks A and B get a fresh heap buffer, the private kinds are read into the driver and keep only
// a count, and any other kind is read into its select slot.
void SEFileRead(Core& c, int32_t file, int32_t kind) {
  set_last_key(c, -1);
  if (kind == SE_BANK_A || kind == SE_BANK_B) {
    const uint32_t size = GetFileSize(c, file);
    const uint32_t pack = mmalloc(c, size, sefile(c));
    set_pack(c, kind, pack);
    common_counts(c);
    FileRead(c, file, pack_addr(c, kind));
  } else if (kind == SE_PRIVATE_0 || kind == SE_PRIVATE_1) {
    // Private packs store no address, since privatese_request plays them by bank and index rather
    // than by transfer.
    set_count(c, kind, file_count(c, file));
    FileRead(c, file, kind == SE_PRIVATE_0 ? 1 : 2);  // the driver's bank 0 or 1
  } else {
    const int32_t slot = pack_slot(c, kind);
    const uint32_t pack = FileReadSelect(c, file, slot);
    set_pack(c, kind, pack);
    set_count(c, kind, file_count(c, file));
  }
}

// Below kHiddenPhase the flag is cleared and both voice kinds get plain files; from it on the flag
// is set and only SE_VOICE_0 is loaded, leaving SE_VOICE_1's address and count as they were.
void kakusi_packload(Core& c) {
  // The level is read as a signed byte, so stored values of 0x80 and above count as below the
  // hidden phase.
  const int8_t phase = int8_t(c.ld(core_addr(c, brc_sym_userinfo), UserInfo::phase));
  const auto load = [&](int32_t kind, int32_t file) {
    SnDrvReqClear(c);
    const int32_t slot = pack_slot(c, kind);
    const uint32_t pack = FileReadSelect(c, file, slot);
    set_pack(c, kind, pack);
    set_count(c, kind, file_count(c, file));
  };
  if (phase < kHiddenPhase) {
    c.st(brc_sym_sc, SystemControl::hidden_pack, uint8_t(0));
    load(SE_VOICE_0, kFileVoicesPlain0);
    load(SE_VOICE_1, kFileVoicesPlain1);
  } else {
    c.st(brc_sym_sc, SystemControl::hidden_pack, uint8_t(1));
    load(SE_VOICE_0, kFileVoicesHidden);
  }
}

// Both files are derived from the character and chosen set: for character 2 and set 1 the private
// file is SE_FILE_VOICES + 8 and the voice file SE_FILE_VOICES + 6, and the same offsets 8 and 6
// are stored for the side.
void VoiceLoad(Core& c, int32_t side) {
  const int32_t ch = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)));
  const int32_t set = c.ld(brc_sym_g_info, GameInfo::voice.at(uint32_t(side)));
  const uint32_t v = core_addr(c, brc_sym_se_voice);
  c.st(v, SeVoice::private_base.at(uint32_t(side)), 4 * ch);
  c.st(v, SeVoice::voice.at(uint32_t(side)), 4 * ch + set - 3);
  const int32_t voices = side == 0 ? SE_VOICE_0 : SE_VOICE_1;
  const int32_t bank = side == 0 ? SE_PRIVATE_0 : SE_PRIVATE_1;
  const int32_t voice_file = SE_FILE_VOICES + 4 * ch + set - 3;
  const int32_t private_file = SE_FILE_VOICES + 4 * ch;
  SnDrvReqClear(c);
  const int32_t voice_slot = pack_slot(c, voices);
  const uint32_t voice_pack = FileReadSelect(c, voice_file, voice_slot);
  set_pack(c, voices, voice_pack);
  set_count(c, voices, file_count(c, voice_file));
  SnDrvReqClear(c);
  set_count(c, bank, file_count(c, private_file));
  // Side 0 reads into driver bank 1 and side 1 into bank 2, the same targets SEFileRead uses for
  // SE_PRIVATE_0 and SE_PRIVATE_1.
  FileRead(c, private_file, uint32_t(1 + side));
}

void VoiceFree(Core& c) {
  // Clears only the addresses of the kinds from SE_VOICE_0 to SE_PRIVATE_1, relying on those
  // constants being consecutive; counts are left as they were.
  for (int32_t kind = SE_VOICE_0; kind <= SE_PRIVATE_1; ++kind) set_pack(c, kind, 0);
}

// Draws a voice set 0 to 2; when both sides use the same character and the draw equals the other
// side's set, a second draw picks one of the two remaining sets.
int32_t InitPlayerVoice(Core& c, int32_t side) {
  const int32_t r = core_rem_s32(Random(c), 3);
  const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
  const bool same = c.ld(ids, PlayerCharacterId::side.at(0)) == c.ld(ids, PlayerCharacterId::side.at(1));
  const int32_t other = c.ld(brc_sym_g_info, GameInfo::voice.at(uint32_t(1 - side)));
  if (!same || r != other) return r;
  const int32_t q = Random(c) & 1;
  // Both branches give r + 2 - q modulo 3: r 1 with q 0 makes up 3, so 0 is returned; r 0 with q 1
  // returns 1.
  const int32_t up = r - q + 2;
  return up < 3 ? up : r - q - 1;
}

void SnDrvSeTrans(Core& c, uint32_t address, uint32_t size, int32_t channel) {
  // A send of the address the driver last received queues a data-free replay on the channel;
  // otherwise the full transfer is queued and the address becomes the key.
  if (address == uint32_t(last_key(c))) {
    sndrv_queue_words(c, SND_SE_AGAIN, {uint32_t(channel), 0});
    return;
  }
  sndrv_queue_words(c, SND_SE_TRANS, {uint32_t(channel), size, address});
  keep_key(c, int32_t(address));
}

void SnDrvSeVReq(Core& c, int32_t channel, int32_t bank, int32_t index) {
  // Bank plays share the last-key word with transfers; bank 1 with index 5 gives key 21.
  const int32_t key = bank + 4 * index;
  if (key == last_key(c)) {
    sndrv_queue_words(c, SND_SE_AGAIN, {uint32_t(channel), 0});
    return;
  }
  sndrv_queue_words(c, SND_BANK_PLAY, {uint32_t(channel), uint32_t(bank), uint32_t(index)});
  keep_key(c, key);
}

void sound_request(Core& c, int32_t id) {
  uint32_t pack;
  int32_t k;
  // Bank A checks the id itself against the count before mapping it, bank B checks id - 64; any
  // other id, or one past the count, returns before the channel is marked or stepped. Id 70 plays
  // bank B sound 6 when the bank holds at least seven.
  if (id >= 1 && id <= 59) {
    if (id >= pack_count(c, SE_BANK_A)) return;
    // The owner goes on the channel used now; the step afterwards frees only the following
    // channel.
    set_owner(c, current(c), SE_BANK_A);
    k = int32_t(c.ld(core_addr(c, brc_sym_se_bank_a_map), SeBankAMap::sound.at(uint32_t(id))));
    pack = pack_addr(c, SE_BANK_A);
  } else if (id >= 64 && id <= 96) {
    k = id - 64;
    if (k >= pack_count(c, SE_BANK_B)) return;
    set_owner(c, current(c), SE_BANK_B);
    pack = pack_addr(c, SE_BANK_B);
  } else {
    return;
  }
  se_send(c, pack, k);
  se_channel_step(c);
}

void voice_request(Core& c, uint32_t work, int32_t index) {
  const int32_t kind = side_of(c, work) == 0 ? SE_VOICE_0 : SE_VOICE_1;
  if (index >= pack_count(c, kind)) return;
  // The owner mark is what lets voice_off find and stop this channel later.
  set_owner(c, current(c), kind);
  se_send(c, pack_addr(c, kind), index);
  se_channel_step(c);
}

void privatese_request(Core& c, uint32_t work, int32_t index) {
  const int32_t side = side_of(c, work);
  const int32_t kind = side == 0 ? SE_PRIVATE_0 : SE_PRIVATE_1;
  if (index >= pack_count(c, kind)) return;
  set_owner(c, current(c), kind);
  // Plays from the driver's own bank by index, so no pack data is transferred; voice_off does not
  // stop these channels, as it matches only the voice pack kinds.
  SnDrvSeVReq(c, current(c), side == 0 ? 0 : 1, index);
  se_channel_step(c);
}

void voice_off(Core& c, uint32_t work) {
  const int32_t code = side_of(c, work) == 0 ? SE_VOICE_0 : SE_VOICE_1;
  // Scans every owner entry from 0 and leaves the current channel where it is.
  for (uint32_t n = 0; n < SE_OWNERS; ++n) {
    if (c.ld(owners(c), SeChannelOwner::owner.at(n)) != code) continue;
    SnDrvStop(c, int32_t(n));
    c.st(owners(c), SeChannelOwner::owner.at(n), SE_FREE);
  }
}

void ReqCmnSE_Dash(Core& c, uint32_t work) {
  const int32_t kind = character(c, work);
  // The table holds a sound id that sound_request range-checks, so an id outside both ranges plays
  // nothing.
  const int32_t effect = table_byte(c, SeTables::dash, uint32_t(kind));
  sound_request(c, effect);
}
void ReqCmnSE_Reduce(Core& c, uint32_t work) {
  const int32_t kind = character(c, work);
  const int32_t effect = table_byte(c, SeTables::back_step, uint32_t(kind));
  sound_request(c, effect);
}
void ReqCmnSE_Jump(Core& c, uint32_t work) {
  const uint8_t jump = c.ld(c.ld(work, CharacterWork::player), PlayerData::jumpkind);
  // Any of the kJumpKindOwn bits overrides the character's jump table.
  if ((jump & kJumpKindOwn) != 0) {
    sound_request(c, 3);
    return;
  }
  const int32_t kind = character(c, work);
  const int32_t effect = table_byte(c, SeTables::jump, uint32_t(kind));
  sound_request(c, effect);
}
void ReqCmnSE_JumpLand(Core& c, uint32_t work) {
  const int32_t kind = character(c, work);
  const int32_t effect = table_byte(c, SeTables::jump_land, uint32_t(kind));
  sound_request(c, effect);
}
void ReqCmnSE_DownLand(Core& c, uint32_t work) {
  const int32_t kind = character(c, work);
  const int32_t effect = table_byte(c, SeTables::down_land, uint32_t(kind));
  sound_request(c, effect);
}
void ReqCmnSE_SkyDash(Core& c, uint32_t) { sound_request(c, 18); }
void ReqCmnSE_Ukemi(Core& c, uint32_t) { sound_request(c, 37); }
void ReqCmnSE_Sousai(Core& c, uint32_t) {
  // The two sounds go out on consecutive channels, since each request steps the channel.
  sound_request(c, 22);
  sound_request(c, 33);
}
void ReqCmnSE_PerfectGuard(Core& c, uint32_t) { sound_request(c, 24); }

void ReqCmnVoice_Damage(Core& c, uint32_t work) {
  // The byte is drawn before the null check, so the random sequence advances even when no voice
  // plays.
  const int32_t r = Random(c) & 0xFF;
  const player_data_addr player = c.ld(work, CharacterWork::player);
  if (player == 0) return;
  const int32_t ch = character(c, work);
  const uint32_t damage = c.ld(work, CharacterWork::damageparam);
  uint8_t voice;
  // At zero or below vitality the knock-out entry is used with no chance check, but nothing plays
  // once the battle is decided.
  if (c.ld(work, CharacterWork::vital) > 0) {
    if (!chance_holds(c.ld(damage, DamageParam::dmgvoice_chance), r)) return;
    voice = kind_byte(c, SeTables::damage, c.ld(damage, DamageParam::dmgvoice), ch);
  } else {
    if (IsBattleDecision(c) != 0) return;
    const work_addr enemy = c.ld(player, PlayerData::enemy);
    // Byte 0 of an entry counts the choices starting at byte 1, byte 4 holds a character id and
    // byte 3 the voice used against that character.
    const uint32_t entry = uint32_t(ch) * SE_KNOCK_OUT_ENTRY;
    if (character(c, enemy) == table_byte(c, SeTables::knock_out, entry + 4)) {
      voice = table_byte(c, SeTables::knock_out, entry + 3);
    } else {
      // n = 0 is a fault of the table: the remainder traps.
      const uint32_t n = table_byte(c, SeTables::knock_out, entry);
      // With n 2 and a draw of 201 the remainder is 1, so the byte at entry + 2 plays.
      voice = table_byte(c, SeTables::knock_out, entry + 1 + core_rem_u32(uint32_t(r), n));
    }
  }
  play_voice(c, work, voice);
}

// Same chance rule as a damage voice, applied whatever the vitality.
void ReqCmnVoice_Guard(Core& c, uint32_t work) {
  const int32_t r = Random(c) & 0xFF;
  if (c.ld(work, CharacterWork::player) == 0) return;
  const uint32_t damage = c.ld(work, CharacterWork::damageparam);
  if (!chance_holds(c.ld(damage, DamageParam::guardvoice_chance), r)) return;
  const uint8_t kind = c.ld(damage, DamageParam::guardvoice);
  const int32_t ch = character(c, work);
  play_voice(c, work, kind_byte(c, SeTables::guard, kind, ch));
}

void ReqBKVoice_EntryC(Core& c, uint32_t work) {
  const work_addr enemy = enemy_player(c, work);
  voice_off(c, work);
  const int32_t ch = character(c, enemy);
  // The index comes from the enemy's character and is bounded only by the pack count, not by
  // SE_NONE.
  voice_request(c, work, table_byte(c, SeTables::bk_entry, uint32_t(ch)));
}

void ReqKYVoice_EntryC(Core& c, uint32_t work) {
  const work_addr enemy = enemy_player(c, work);
  voice_off(c, work);
  // Indexed by the enemy side's voice set rather than its character.
  const uint8_t set = c.ld(brc_sym_g_info, GameInfo::voice.at(uint32_t(side_of(c, enemy))));
  voice_request(c, work, table_byte(c, SeTables::ky_entry, set));
}

// These four do nothing but are still registered below.
void sound_alloff(Core&) {}
void pack_allfree(Core&) {}
void sound_setforce(Core&) {}
void set_sevol(Core&) {}

namespace {
// Places the text pool at the text symbol that sefile's address points into.
const core_data kData[] = {kPool.data(brc_sym_SoundEffectTexts)};

const core_fn_def kFunctions[] = {
    CORE_FN(sound_Init, 0),          CORE_FN(sound_Request_Init, 0),   CORE_FN(SnDrvReqClear, 0),
    CORE_FN(sound_load_Common, 0),   CORE_FN(SEFileRead, 0),           CORE_FN(kakusi_packload, 0),
    CORE_FN(VoiceLoad, 0),           CORE_FN(VoiceFree, 0),            CORE_FN(InitPlayerVoice, 0),
    CORE_FN(SnDrvSeTrans, 0),        CORE_FN(SnDrvSeVReq, 0),          CORE_FN(sound_request, 0),
    CORE_FN(voice_request, 0),       CORE_FN(privatese_request, 0),    CORE_FN(voice_off, 0),
    CORE_FN(ReqCmnSE_Dash, 0),       CORE_FN(ReqCmnSE_Reduce, 0),      CORE_FN(ReqCmnSE_Jump, 0),
    CORE_FN(ReqCmnSE_JumpLand, 0),   CORE_FN(ReqCmnSE_DownLand, 0),    CORE_FN(ReqCmnSE_SkyDash, 0),
    CORE_FN(ReqCmnSE_Ukemi, 0),      CORE_FN(ReqCmnSE_Sousai, 0),      CORE_FN(ReqCmnSE_PerfectGuard, 0),
    CORE_FN(ReqCmnVoice_Damage, 0),  CORE_FN(ReqCmnVoice_Guard, 0),    CORE_FN(ReqBKVoice_EntryC, 0),
    CORE_FN(ReqKYVoice_EntryC, 0),   CORE_FN(sound_alloff, 0),         CORE_FN(pack_allfree, 0),
    CORE_FN(sound_setforce, 0),      CORE_FN(set_sevol, 0),
};
}  // namespace
const std::span<const core_data> brc_data_sound_effects = kData;
const std::span<const core_fn_def> brc_fns_sound_effects = kFunctions;

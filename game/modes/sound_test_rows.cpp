// The sound test page's rows; see sound_test_rows.h.
#include "game/modes/sound_test_rows.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/battle/sound_effects.h"
#include "game/draw/fonts.h"
#include "game/menus/menu_common.h"
#include "game/menus/options.h"
#include "game/menus/rows/sound_test_page.h"
#include "game/menus/sound_test_page.h"
#include "game/modes/rows/sound_test_rows.h"
#include "game/modes/sound_mode.h"
#include "game/system/archive.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace {

// The banks' names and the count table's captions; the voice sets' captions.
constexpr std::string_view kNames[] = {
   "REN HOLLIS", "TO VARNE", "ZEV", "CORVIN LUSK", "OBI FAN", "GRANDOLF", "TEVIN MORASK", "VOSK-ENA", "ORMEDA",
   "DORMA", "LAMBRECHT", "LIN HARUTOMEKI", "REKO SANU", "BARTEL", "OSTER", "NERIS", "BORAN", "MALKORA",
   "COMMON", "VOICE -- REN HOLLIS --", "VOICE -- TO VARNE --", "VOICE -- ZEV --", "VOICE -- CORVIN LUSK --",
   "VOICE -- OBI FAN --", "VOICE -- GRANDOLF --", "VOICE -- TEVIN MORASK --", "VOICE -- VOSK-ENA --",
   "VOICE -- ORMEDA --", "VOICE -- DORMA --", "VOICE -- LAMBRECHT --", "VOICE -- LIN HARUTOMEKI --",
   "VOICE -- REKO SANU --", "VOICE -- BARTEL --", "VOICE -- OSTER --", "VOICE -- NERIS --",
   "VOICE -- BORAN --", "VOICE -- MALKORA --", "SE -- REN HOLLIS --", "SE -- TO VARNE --", "SE -- ZEV --",
   "SE -- CORVIN LUSK --", "SE -- OBI FAN --", "SE -- GRANDOLF --", "SE -- TEVIN MORASK --",
   "SE -- VOSK-ENA --", "SE -- ORMEDA --", "SE -- DORMA --", "SE -- LAMBRECHT --", "SE -- LIN HARUTOMEKI --",
   "SE -- REKO SANU --", "SE -- BARTEL --", "SE -- OSTER --", "SE -- NERIS --", "SE -- BORAN --",
   "SE -- MALKORA --", "SE -- COMMON -- "
};
constexpr std::string_view kVoiceNames[] = {
   "REN HOLLIS TYPE-A", "REN HOLLIS TYPE-B", "REN HOLLIS TYPE-C", "TO VARNE TYPE-A", "TO VARNE TYPE-B",
   "TO VARNE TYPE-C", "ZEV TYPE-A", "ZEV TYPE-B", "ZEV TYPE-C", "CORVIN LUSK TYPE-A", "CORVIN LUSK TYPE-B",
   "CORVIN LUSK TYPE-C", "OBI FAN TYPE-A", "OBI FAN TYPE-B", "OBI FAN TYPE-C", "GRANDOLF TYPE-A",
   "GRANDOLF TYPE-B", "GRANDOLF TYPE-C", "TEVIN MORASK TYPE-A", "TEVIN MORASK TYPE-B", "TEVIN MORASK TYPE-C",
   "VOSK-ENA TYPE-A", "VOSK-ENA TYPE-B", "VOSK-ENA TYPE-C", "ORMEDA TYPE-A", "ORMEDA TYPE-B", "ORMEDA TYPE-C",
   "DORMA TYPE-A", "DORMA TYPE-B", "DORMA TYPE-C", "LAMBRECHT TYPE-A", "LAMBRECHT TYPE-B", "LAMBRECHT TYPE-C",
   "LIN HARUTOMEKI TYPE-A", "LIN HARUTOMEKI TYPE-B", "LIN HARUTOMEKI TYPE-C", "REKO SANU TYPE-A",
   "REKO SANU TYPE-B", "REKO SANU TYPE-C", "BARTEL TYPE-A", "BARTEL TYPE-B", "BARTEL TYPE-C", "OSTER TYPE-A",
   "OSTER TYPE-B", "OSTER TYPE-C", "NERIS TYPE-A", "NERIS TYPE-B", "NERIS TYPE-C", "BORAN TYPE-A",
   "BORAN TYPE-B", "BORAN TYPE-C", "MALKORA TYPE-A", "MALKORA TYPE-B", "MALKORA TYPE-C"
};
// Eighteen characters. Each has a voice count, an effects count, an effects bank and three voice
// sets. The COMMON bank comes as an extra nineteenth bank after them.
constexpr int32_t kCharacters = 18;
// Where each group starts in kNames: the bank names at 0 (0..18, COMMON last), the voice-count
// captions at 19 (19..36) and the effects-count captions at 37 (37..55).
constexpr uint32_t kBankName = 0, kVoiceCount = kCharacters + 1, kSeCount = kVoiceCount + kCharacters;
static_assert(std::size(kNames) == kSeCount + kCharacters + 1, "names and count captions by their tables");
static_assert(std::size(kVoiceNames) == 3 * kCharacters, "three voice sets a character");
// Packs the names into one block; off[t] is name t's byte offset. name_at and voice_caption add
// that offset to the block's symbol, so the tables can hold each string's final address at compile
// time.
constexpr text_pool<std::size(kNames)> kNamePool(kNames);
constexpr text_pool<std::size(kVoiceNames)> kVoicePool(kVoiceNames);
static_assert(kNamePool.size <= 1024 && kVoicePool.size <= 1024, "the names outgrow their rows in sound_test_rows.rows");
constexpr uint32_t name_at(uint32_t t) { return brc_sym_SoundTestNames + kNamePool.off[t]; }
constexpr uint32_t voice_caption(uint32_t s) { return brc_sym_SoundTestVoiceNames + kVoicePool.off[s]; }

// Indexes into kTexts. The five volume captions are kVolume0 .. kVolume0 + 4 (2..6), matching
// volume_index 0..4, so kNumber is 7 and kTextCount 14.
enum text : uint32_t {
  kStereo,
  kMono,
  kVolume0,
  kNumber = kVolume0 + 5,
  kPlaying,
  kNotPlaying,
  kMedleyOn,
  kMedleyOff,
  kSoundPlaying,
  kSoundNotPlaying,
  kTextCount
};
constexpr std::string_view kTexts[] = {"STEREO",    "MONO",       "SILENT",     "SMALL",
                                       "MEDIUM",    "STANDARD",   "MAX",        "%02d",
                                       "PLAYNO %02d", "PLAYNO 00", "MEDLEY ON",  "MEDLEY OFF",
                                       "   PLAYNO %02d", "   PLAYNO 00"};
static_assert(std::size(kTexts) == kTextCount, "the text list and its names agree");
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 192, "the texts outgrow their row in sound_test_rows.rows");
constexpr uint32_t text_at(uint32_t t) { return brc_sym_SoundTestModeTexts + kPool.off[t]; }

// One entry of the bank, voice-set and count tables: a number and a text.
struct SoundTestEntry : brc_record<SoundTestEntry> {
  // Number at byte 0 and text address at byte 4. put_entry writes the same layout.
  static constexpr field<int32_t> number{0};
  static constexpr field<uint32_t> text{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(SoundTestEntry, number, text);
// Row i of any entry table, or volume step i of the volume table, counted from the table's start.
constexpr field_table<SoundTestEntry> kEntries{0};
constexpr field_table<int32_t> kVolumes{0};  // the music volume of each volume step

constexpr int32_t kBanks = kCharacters + 1;   // the characters' and COMMON
constexpr int32_t kCommonBank = kCharacters;
constexpr int32_t kVoiceSets = 3 * kCharacters;
// The voice cursor stops at set 50, so the three sets of character 17 (51..53) stay in the table
// but are never chosen.
constexpr int32_t kShownSets = 51;            // the last character's three are never offered
// Rows 0..17 hold the characters' voice counts; rows 18..36 hold the banks' effects counts.
constexpr int32_t kCountRows = 2 * kCharacters + 1;
constexpr int32_t kVoices[kCharacters] = {30, 41, 43, 28, 41, 37, 40, 38, 44, 43, 32, 47, 34, 39, 31, 25, 28, 28};
constexpr int32_t kEffects[kBanks] = {7, 6, 6, 4, 5, 8, 7, 7, 6, 8, 8, 9, 7, 6, 7, 8, 5, 5, 96};

// Entry i takes bytes 8i .. 8i + 7, each word stored low byte first.
template <std::size_t N>
constexpr void put_entry(std::array<uint8_t, N>& out, uint32_t i, int32_t number, uint32_t text) {
  for (uint32_t b = 0; b < 4; ++b) {
    out[8 * i + b] = uint8_t(uint32_t(number) >> (8 * b));
    out[8 * i + 4 + b] = uint8_t(text >> (8 * b));
  }
}
// Bank b points at count row 18 + b. For example, bank 3 holds 21, and row 21 holds kEffects[3] =
// 4, which choose_pack takes as the bank's sound count.
constexpr auto kBankTable = [] {
  std::array<uint8_t, 8 * kBanks> out{};
  for (int32_t b = 0; b < kBanks; ++b) put_entry(out, uint32_t(b), kCharacters + b, name_at(kBankName + uint32_t(b)));
  return out;
}();
// Set s belongs to character s / 3 as variant s % 3. For example, set 7 is character 2, variant 1,
// and gets kVoices[2] = 43 sounds.
constexpr auto kVoiceSetTable = [] {
  std::array<uint8_t, 8 * kVoiceSets> out{};
  for (int32_t s = 0; s < kVoiceSets; ++s) put_entry(out, uint32_t(s), s / 3, voice_caption(uint32_t(s)));
  return out;
}();
// The first 18 rows give each character's voice count; the next 19 give each bank's effects count,
// with COMMON's 96 last.
constexpr auto kCountTable = [] {
  std::array<uint8_t, 8 * kCountRows> out{};
  for (int32_t c = 0; c < kCharacters; ++c) put_entry(out, uint32_t(c), kVoices[c], name_at(kVoiceCount + uint32_t(c)));
  for (int32_t b = 0; b < kBanks; ++b)
    put_entry(out, uint32_t(kCharacters + b), kEffects[b], name_at(kSeCount + uint32_t(b)));
  return out;
}();

constexpr int32_t kLastEntry = MUSIC_ROWS - 1;
constexpr int32_t kVolumeSteps = 5;
constexpr int32_t kLoadWait = 32;
// load_wait is -1 when no pack load is being waited on; 0 or more while a load is counting down.
constexpr int32_t kIdle = -1;
// Values of the work's medley word: 0 plays the following entries after each one, 1 replays the
// chosen entry, -1 plays nothing.
constexpr int32_t kMedley = 0, kSingle = 1, kStopped = -1;
// pack_kind values, kept with loaded_number so that choosing the pack already loaded skips its
// file read.
constexpr int32_t kPackVoice = 0, kPackEffects = 1;
// Request kinds used when a sound is played. Common sounds go through sound_request; voice (2) and
// effects (3) go through sound_request_main as that kind.
constexpr int32_t kKindCommon = 0, kKindVoice = 2, kKindEffects = 3;
constexpr int32_t kSeFileBase = 253, kVoiceFileBase = 250;  // + 4 x the character, + the variant
constexpr int32_t kSoundBankOne = 1;                        // the driver's sound bank 1
constexpr ee_f32 kDepth{0x40800000u};                       // 4.0

// The sound test's work block. get and set read and write one of its fields.
uint32_t work(Core& c) { return core_addr(c, brc_sym_SoundTestWork); }
template <class F>
int32_t get(Core& c, F f) {
  return c.ld(work(c), f);
}
template <class F>
void set(Core& c, F f, int32_t v) {
  c.st(work(c), f, v);
}
// The chosen music entry, or -1 when none is chosen.
int32_t current_entry(Core& c) { return c.ld(brc_sym_opt, OptionMenu::bgm); }
uint32_t music_row(int32_t e) { return OptionMenu::music.at(uint32_t(e)).in(brc_sym_opt); }
bool music_playing(Core& c) { return SnDrvBgmCheck(c) != 0; }

// Left (-1) or Right (1) when it acts this field, else 0: the first field of a hold, then every
// fourth from the 21st, by each pad's repeat counter; pad 0 before pad 1, Left before Right. Up or
// Down held on either pad belongs to the page's cursor.
int32_t sideways(Core& c) {
  const uint32_t h0 = menu_held(c, 0), h1 = menu_held(c, 1);
  if (((h0 | h1) & (PAD_UP | PAD_DOWN)) != 0) return 0;
  const int32_t k0 = menu_repeat_pad(c, 0, {PAD_LEFT, PAD_RIGHT});
  const int32_t k1 = menu_repeat_pad(c, 1, {PAD_LEFT, PAD_RIGHT});
  // The hold on pad 0 decides when it holds Left or Right; otherwise pad 1's repeat result is
  // used.
  const int32_t k = (h0 & (PAD_LEFT | PAD_RIGHT)) != 0 ? k0 : k1;
  // A negative repeat result means no step this field. Index 0 of the list (Left) gives -1, and
  // index 1 (Right) gives 1.
  return k < 0 ? 0 : k == 0 ? -1 : 1;
}

// Steps v inside 0..last, wrapping at both ends. For example, wrapped(0, -1, 18) = 18 and
// wrapped(18, 1, 18) = 0.
int32_t wrapped(int32_t v, int32_t step, int32_t last) {
  const int32_t n = v + step;
  return n < 0 ? last : n > last ? 0 : n;
}

// The sound test marked as used: a flag and the music entry at the time.
struct SoundTestUsedWords : brc_record<SoundTestUsedWords> {
  static constexpr field<int32_t> flag{0};
  static constexpr field<int32_t> entry{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(SoundTestUsedWords, flag, entry);

// The entry stored is the chosen music entry at that moment, -1 when none.
void mark_used(Core& c) {
  const uint32_t used = core_addr(c, brc_sym_SoundTestUsed);
  c.st(used, SoundTestUsedWords::flag, 1);
  c.st(used, SoundTestUsedWords::entry, current_entry(c));
}

// Frees the current music before requesting entry e's track with argument 0.
void play_entry(Core& c, int32_t e) {
  BGM_Free(c);
  BGM_Request(c, c.ld(music_row(e), MusicRow::number), 0);
}

// One field of the SE or voice page: the pack's wait, then choosing a bank or set, or playing its
// sounds.
struct pack_page {
  // cursor is the bank or set cursor field; number is the sound number field, which stays at -1
  // while a pack is being chosen.
  field<int32_t, true, SoundTestWork> cursor, number;
  int32_t last;  // the cursor's last value
  bool voices;
};

// Counts load_wait down by one on each field where FileReadCheck is nonzero. When it reaches 0,
// the page switches to sound 0 and the wait goes idle. From kLoadWait that takes 33 such fields.
void after_load(Core& c, const pack_page& p) {
  const int32_t wait = get(c, SoundTestWork::load_wait);
  if (wait < 0 || FileReadCheck(c) == 0) return;
  if (wait > 0) {
    set(c, SoundTestWork::load_wait, wait - 1);
    return;
  }
  set(c, p.number, 0);
  set(c, SoundTestWork::load_wait, kIdle);
}

// Circle loads the pack under the cursor unless it is already loaded, sets the count and caption,
// and then always starts the load wait.
void choose_pack(Core& c, const pack_page& p) {
  // While a load wait runs the cursor does not move, so the caption and count keep matching the
  // pack in use.
  const int32_t k = get(c, SoundTestWork::load_wait) >= 0 ? 0 : sideways(c);
  if (k != 0) {
    set(c, p.cursor, wrapped(get(c, p.cursor), k, p.last));
    sound_request(c, SOUND_MENU_STEP);
  }
  if (!menu_pressed_any(c, BUTTON_CIRCLE)) return;
  sound_request(c, SOUND_MENU_DECIDE);
  mark_used(c);
  // With music playing, repeat makes play_nextsnd's medley replay the current entry once instead
  // of moving on to the next.
  if (music_playing(c)) set(c, SoundTestWork::repeat, 1);
  const int32_t at = get(c, p.cursor);
  const int32_t kind = p.voices ? kPackVoice : kPackEffects;
  const bool loaded = get(c, SoundTestWork::pack_kind) == kind && get(c, SoundTestWork::loaded_number) == at;
  if (p.voices) {
    const uint32_t set_row = kEntries.at(uint32_t(at)).in(brc_sym_SoundTestVoiceSets);
    const int32_t character = c.ld(set_row, SoundTestEntry::number);
    // The voice file is chosen by character + 1 and the set's variant. For example, set 7 gives
    // stest_packload(c, 3, 1).
    if (!loaded) stest_packload(c, character + 1, at % 3);
    set(c, SoundTestWork::request_kind, kKindVoice);
    c.st(work(c), SoundTestWork::loaded_text, c.ld(set_row, SoundTestEntry::text));
    set(c, SoundTestWork::sound_count,
        c.ld(kEntries.at(uint32_t(character)).in(brc_sym_SoundTestCounts), SoundTestEntry::number));
  } else {
    const uint32_t bank_row = kEntries.at(uint32_t(at)).in(brc_sym_SoundTestBanks);
    // COMMON never reads a file; its sounds are played through sound_request.
    if (!loaded && at != kCommonBank) stest_packload(c, at + 1, -1);
    c.st(work(c), SoundTestWork::loaded_text, c.ld(bank_row, SoundTestEntry::text));
    // The bank row's number is the count row to read (18 + bank).
    const int32_t count_row = c.ld(bank_row, SoundTestEntry::number);
    set(c, SoundTestWork::sound_count,
        c.ld(kEntries.at(uint32_t(count_row)).in(brc_sym_SoundTestCounts), SoundTestEntry::number));
    set(c, SoundTestWork::request_kind, at == kCommonBank ? kKindCommon : kKindEffects);
  }
  set(c, SoundTestWork::pack_kind, kind);
  set(c, SoundTestWork::loaded_number, at);
  set(c, SoundTestWork::load_wait, kLoadWait);
}

// Left and Right step the sound number through 0..sound_count, Circle plays it, and Cross goes
// back to choosing a pack.
void play_sounds(Core& c, const pack_page& p) {
  const int32_t k = sideways(c);
  if (k != 0) {
    set(c, p.number, wrapped(get(c, p.number), k, get(c, SoundTestWork::sound_count)));
    sound_request(c, SOUND_MENU_STEP);
  }
  if (menu_pressed_any(c, BUTTON_CIRCLE)) {
    mark_used(c);
    // Clearing the driver's requests before each play makes a repeated number send its data again.
    SnDrvReqClear(c);
    const int32_t n = get(c, p.number);
    set(c, SoundTestWork::last_sound, n);
    // The voice page always plays voices. The effects page uses the kind chosen when its bank was
    // loaded.
    const int32_t kind = p.voices ? kKindVoice : get(c, SoundTestWork::request_kind);
    if (kind == kKindCommon)
      sound_request(c, n);
    else
      sound_request_main(c, n, kind);
  }
  if (menu_pressed_any(c, BUTTON_CROSS)) {
    sound_request(c, SOUND_MENU_CANCEL);
    set(c, p.number, -1);
  }
}

void pack_field(Core& c, const pack_page& p) {
  // after_load runs first, so on the field its wait ends, the page is already playing sound 0.
  after_load(c, p);
  if (get(c, p.number) < 0)
    choose_pack(c, p);
  else
    play_sounds(c, p);
}

// The effects cursor covers banks 0..18, COMMON included; the voice cursor covers sets 0..50.
constexpr pack_page kSePage{SoundTestWork::se_bank, SoundTestWork::se_number, kBanks - 1, false};
constexpr pack_page kVoicePage{SoundTestWork::voice_set, SoundTestWork::voice_number, kShownSets - 1, true};

void draw(Core& c, uint32_t text, int32_t x, int32_t y, int32_t alpha) { FontDraw(c, text, x, y, alpha, kDepth); }

// A pack page's caption line and its "PLAYNO" line.
void draw_pack(Core& c, const pack_page& p, uint32_t caption, int32_t y) {
  draw(c, caption, 288, y, MENU_CHOICE_ON);
  const int32_t n = get(c, p.number);
  if (n < 0)
    draw(c, text_at(kSoundNotPlaying), 288, y + 20, MENU_CHOICE_OTHER);
  else
    draw(c, clib::G_sprintf_arg1(c, text_at(kSoundPlaying), uint32_t(n)), 288, y + 20, MENU_CHOICE_ON);
}

}  // namespace

// Zeroes every work word, then sets to -1 those for which -1 means none. This leaves both pages
// choosing, no pack loaded, music stopped and no wait running, while the cursors start at 0.
void soundtest_init(Core& c) {
  c.st(brc_sym_opt, OptionMenu::bgm, -1);
  c.st_u32(core_addr(c, brc_sym_SoundTestLayer0), 0);
  c.st_u32(core_addr(c, brc_sym_SoundTestLayer1), uint32_t(-1));
  for (uint32_t i = 0; i < SoundTestWork::word.count; ++i) set(c, SoundTestWork::word.at(i), 0);
  for (auto f : {SoundTestWork::se_number, SoundTestWork::voice_number, SoundTestWork::pack_kind,
                 SoundTestWork::loaded_number, SoundTestWork::last_sound, SoundTestWork::request_kind,
                 SoundTestWork::medley, SoundTestWork::load_wait})
    set(c, f, -1);
}

// variant -1 reads the effects file 253 + 4n into the SE_PRIVATE_0 pack; otherwise it reads the
// voice file 250 + 4n + variant into SE_VOICE_0. For example, effects bank 0 (n = 1) reads file
// 257.
void stest_packload(Core& c, int32_t n, int32_t variant) {
  if (variant == -1)
    SEFileRead(c, kSeFileBase + 4 * n, SE_PRIVATE_0);
  else
    SEFileRead(c, kVoiceFileBase + 4 * n + variant, SE_VOICE_0);
}

void stst_mode(Core& c, uint32_t) {
  if (sideways(c) == 0) return;
  // Either direction flips the mode the driver reports between 0 and 1. set_soundmode then keeps
  // the new value in userinfo for the mode row's text.
  set_soundmode(c, SnDrvGetBgmMode(c) == 0 ? 1 : 0);
  sound_request(c, SOUND_MENU_STEP);
}

void stst_bgm_vol(Core& c, uint32_t) {
  const int32_t k = sideways(c);
  if (k == 0) return;
  // The volume step wraps over 0..4, so Right on step 4 goes to 0. The step's volume comes from
  // the page's volume table before set_bgmvol sends it.
  const int32_t index = wrapped(c.ld(brc_sym_userinfo, UserInfo::volume_index), k, kVolumeSteps - 1);
  c.st(brc_sym_userinfo, UserInfo::volume_index, uint8_t(index));
  const int32_t volume = c.ld(core_addr(c, brc_sym_SoundTestVolumes), kVolumes.at(uint32_t(index)));
  c.st(brc_sym_userinfo, UserInfo::music_volume, int8_t(volume));
  set_bgmvol(c);
  sound_request(c, SOUND_MENU_STEP);
}

void stst_bgm(Core& c, uint32_t) {
  const int32_t k = sideways(c);
  const int32_t cursor = get(c, SoundTestWork::bgm_cursor);
  // The music cursor stops at 0 and kLastEntry rather than wrapping. The chosen entry is bgm_base
  // plus the cursor.
  if ((k < 0 && cursor > 0) || (k > 0 && cursor < kLastEntry)) {
    set(c, SoundTestWork::bgm_cursor, cursor + k);
    sound_request(c, SOUND_MENU_STEP);
  }
  const bool start = menu_pressed_any(c, BUTTON_START);
  if (start || menu_pressed_any(c, BUTTON_CIRCLE)) {
    const int32_t e = get(c, SoundTestWork::bgm_base) + get(c, SoundTestWork::bgm_cursor);
    c.st(brc_sym_opt, OptionMenu::bgm, e);
    mark_used(c);
    const bool playing = music_playing(c);
    if (start) {
      set(c, SoundTestWork::medley, kMedley);
      // Playing music is freed instead of replaced, and play_nextsnd starts the chosen entry once
      // it has stopped. repeat keeps the medley from moving past that entry.
      if (playing) set(c, SoundTestWork::repeat, 1);
    } else {
      set(c, SoundTestWork::medley, kSingle);
    }
    if (playing)
      BGM_Free(c);
    else
      BGM_Request(c, c.ld(music_row(e), MusicRow::number), uint32_t(get(c, SoundTestWork::medley)));
  }
  // Cross only acts while an entry is chosen. It restores the state soundtest_init set for the
  // music and stops it.
  if (menu_pressed_any(c, BUTTON_CROSS) && current_entry(c) != -1) {
    sound_request(c, SOUND_MENU_CANCEL);
    set(c, SoundTestWork::medley, kStopped);
    c.st(brc_sym_opt, OptionMenu::bgm, -1);
    c.st_u32(core_addr(c, brc_sym_SoundTestLayer0), 0);
    c.st_u32(core_addr(c, brc_sym_SoundTestLayer1), uint32_t(-1));
    BGM_Free(c);
  }
}

void stst_se(Core& c, uint32_t) { pack_field(c, kSePage); }
void stst_voice(Core& c, uint32_t) { pack_field(c, kVoicePage); }
void stst_exit(Core&, uint32_t) {}

// Once each field, waits for the music to end, then picks what plays next: in a medley the
// following entry (wrapping after kLastEntry) or the entry it was told to repeat, and in single
// mode the same entry again.
void play_nextsnd(Core& c, uint32_t) {
  if (music_playing(c)) return;
  const int32_t wait = get(c, SoundTestWork::load_wait);
  // While a pack load wait runs, a track still held is freed and nothing new starts.
  if (c.ld_s32(core_addr(c, brc_sym_BgmTrack)) >= 0 && wait >= 0) {
    BGM_Free(c);
    return;
  }
  // Nothing starts until FileReadCheck is nonzero and no load wait runs.
  if (FileReadCheck(c) == 0 || wait != kIdle) return;
  const int32_t medley = get(c, SoundTestWork::medley);
  int32_t e = current_entry(c);
  if (medley == kMedley) {
    if (get(c, SoundTestWork::repeat) != 0)
      set(c, SoundTestWork::repeat, 0);
    else
      e = e >= kLastEntry ? 0 : e + 1;
    c.st(brc_sym_opt, OptionMenu::bgm, e);
    play_entry(c, e);
  } else if (medley == kSingle && e != -1) {
    play_entry(c, e);
  }
}

void stst_font_mode(Core& c, uint32_t) {
  // Reads the mode kept in userinfo; 0 shows STEREO, anything else MONO.
  const uint8_t mode = c.ld(brc_sym_userinfo, UserInfo::sound_mode);
  draw(c, text_at(mode == 0 ? kStereo : kMono), 288, 120, MENU_CHOICE_ON);
}

void stst_font_bgm_vol(Core& c, uint32_t) {
  const uint8_t index = c.ld(brc_sym_userinfo, UserInfo::volume_index);
  draw(c, text_at(kVolume0 + index), 288, 168, MENU_CHOICE_ON);
}

void stst_font_bgm(Core& c, uint32_t) {
  // Shows the cursor's entry, which may differ from the entry playing, shown by the lines at x
  // 112.
  const int32_t cursor = get(c, SoundTestWork::bgm_cursor);
  const uint32_t row = music_row(cursor);
  draw(c, clib::G_sprintf_arg1(c, text_at(kNumber), uint32_t(cursor)), 288, 216, MENU_CHOICE_ON);
  draw(c, c.ld(row, MusicRow::caption), 320, 216, MENU_CHOICE_ON);
  // The title's first line without its entry number and hyphen, which the number above replaces.
  guest_frame line(c, 64, true);
  const uint32_t title = c.ld(row, MusicRow::title1);
  // Copies up to the terminator and blanks the first three characters; a title longer than 63
  // bytes is cut, since byte 63 is always 0.
  for (uint32_t i = 0; i < 63; ++i) {
    const uint8_t ch = c.ld_u8(title + i);
    c.st_u8(line.addr(i), i < 3 && ch != 0 ? uint8_t(' ') : ch);
    if (ch == 0) break;
  }
  c.st_u8(line.addr(63), 0);
  draw(c, line.addr(), 288, 236, MENU_CHOICE_ON);
  draw(c, c.ld(row, MusicRow::title2), 288, 256, MENU_CHOICE_ON);
  const int32_t e = current_entry(c);
  if (e == -1)
    draw(c, text_at(kNotPlaying), 112, 236, MENU_CHOICE_OTHER);
  else
    draw(c, clib::G_sprintf_arg1(c, text_at(kPlaying), uint32_t(e)), 112, 236, MENU_CHOICE_ON);
  if (get(c, SoundTestWork::medley) == kMedley)
    draw(c, text_at(kMedleyOn), 112, 256, MENU_CHOICE_ON);
  else
    draw(c, text_at(kMedleyOff), 112, 256, MENU_CHOICE_OTHER);
}

void stst_font_se(Core& c, uint32_t) {
  // Shows the bank under the cursor, not necessarily the one loaded.
  const uint32_t bank = kEntries.at(uint32_t(get(c, SoundTestWork::se_bank))).in(brc_sym_SoundTestBanks);
  draw_pack(c, kSePage, c.ld(bank, SoundTestEntry::text), 290);
}

void stst_font_voice(Core& c, uint32_t) {
  const uint32_t set_row = kEntries.at(uint32_t(get(c, SoundTestWork::voice_set))).in(brc_sym_SoundTestVoiceSets);
  draw_pack(c, kVoicePage, c.ld(set_row, SoundTestEntry::text), 338);
}

void stst_font_exit(Core&, uint32_t) {}

namespace {
// The page's row and draw functions are registered as RowFn entries; soundtest_init and
// stest_packload are registered as plain functions.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(RowFn, stst_mode, 0),      CORE_FN_AS(RowFn, stst_bgm_vol, 0),      CORE_FN_AS(RowFn, stst_bgm, 0),
    CORE_FN_AS(RowFn, stst_se, 0),        CORE_FN_AS(RowFn, stst_voice, 0),        CORE_FN_AS(RowFn, stst_exit, 0),
    CORE_FN_AS(RowFn, stst_font_mode, 0), CORE_FN_AS(RowFn, stst_font_bgm_vol, 0), CORE_FN_AS(RowFn, stst_font_bgm, 0),
    CORE_FN_AS(RowFn, stst_font_se, 0),   CORE_FN_AS(RowFn, stst_font_voice, 0),   CORE_FN_AS(RowFn, stst_font_exit, 0),
    CORE_FN_AS(RowFn, play_nextsnd, 0),   CORE_FN(soundtest_init, 0),              CORE_FN(stest_packload, 0)};
// Places the three text pools and the three entry tables at their symbols. The addresses baked
// into the tables by name_at and voice_caption point into these pools.
const core_data kData[] = {kNamePool.data(brc_sym_SoundTestNames), kVoicePool.data(brc_sym_SoundTestVoiceNames),
                           kPool.data(brc_sym_SoundTestModeTexts),
                           {brc_sym_SoundTestBanks, kBankTable.data(), uint32_t(kBankTable.size())},
                           {brc_sym_SoundTestVoiceSets, kVoiceSetTable.data(), uint32_t(kVoiceSetTable.size())},
                           {brc_sym_SoundTestCounts, kCountTable.data(), uint32_t(kCountTable.size())}};
}  // namespace

const std::span<const core_fn_def> brc_fns_sound_test_rows = kFunctions;
const std::span<const core_data> brc_data_sound_test_rows = kData;

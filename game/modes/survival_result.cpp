// Survival's result: the unlock level and colours a finished run earns, the run's entry in its
// character's record, the result page (jobs 38 and 39; survival_result.h) and the time formatter of
// that page, the ranking's survival page and the fight's survival caption (survival.h).
#include "game/modes/survival_result.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "game/battle/random.h"
#include "game/battle/scene_heap.h"
#include "game/battle/sound_effects.h"
#include "game/draw/boxes.h"
#include "game/draw/debug_text.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/resident_blocks.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/menus/arcade.h"
#include "game/menus/menu_common.h"
#include "game/modes/rows/survival_result.h"
#include "game/modes/survival.h"
#include "game/records/player.h"
#include "game/records/rows/info.h"
#include "game/records/rows/player.h"
#include "game/runtime/frame.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace {

constexpr uint32_t kTextBytes = 16;
// At 60 fields a second, an hour is 60 * 60 * 60 = 216000 fields.
constexpr uint32_t kFieldsPerHour = 216000, kFieldsPerMinute = 3600, kFieldsPerSecond = 60;
constexpr int16_t kTopLevel = 100;
// kAllColours sets the 11 low bits. kColour9 is bit 9 alone.
constexpr uint16_t kAllColours = 0x7FF, kColour9 = 0x200;

// sv_info holds the record's address, so the record is reached through the loaded pointer.
uint32_t info(Core& c) { return c.ld_u32(core_addr(c, brc_sym_sv_info)); }
uint32_t userinfo(Core& c) { return core_addr(c, brc_sym_userinfo); }
uint8_t phase(Core& c) { return c.ld(userinfo(c), UserInfo::phase); }
// Only ever raises the phase and never lowers it.
void raise_phase(Core& c, uint8_t to) {
  if (phase(c) < to) c.st(userinfo(c), UserInfo::phase, to);
}

}  // namespace

// b is the number of bosses met. k is whether the run ended in a boss fight. Example: b = 12, k
// set and phase 3 give phase 4. A level of 100 then leaves it at 4, because phase 3 is only a
// floor.
void set_clearflg_sv(Core& c) {
  const uint32_t sv = info(c);
  const uint32_t b = c.ld(sv, SvInfo::bosses_met);
  const bool k = c.ld(sv, SvInfo::opponent_rule) != 0;  // the run ended in a boss fight
  const uint8_t before = phase(c);
  // The high phases 4 and 5 are decided before the level test, so the phase tested at 493 and 499
  // may already be raised.
  if (before <= 4) {
    if (b >= 13) raise_phase(c, 5);
    else if (b == 12) raise_phase(c, k ? 4 : 5);
    else if (b == 11 && before != 4 && !k) raise_phase(c, 4);
  }
  if (c.ld(sv, SvInfo::level) > 99) {
    if (phase(c) <= 2) raise_phase(c, 3);
    const bool fast = c.ld(sv, SvInfo::fast_100) != 0;
    // A fast run replaces every character's colour word with all 11 colours. Any other run past
    // level 99 only adds colour 9 to what is already open.
    for (uint32_t id = 0; id < USECOL_CHARACTERS; ++id) {
      const uint32_t at = UserInfo::usecol.at(id).in(userinfo(c));
      c.st_u16(at, fast ? kAllColours : uint16_t(c.ld_u16(at) | kColour9));
    }
  } else if (phase(c) <= 1) {
    if (b >= 3) raise_phase(c, 2);
    else if (b == 2) raise_phase(c, k ? 1 : 2);
    else if (b == 1 && !k && phase(c) == 0) raise_phase(c, 1);
  }
  SetLimitStatus(c);
}

void sv_save_result(Core& c) {
  const uint32_t sv = info(c);
  // A finished run is clamped to level 100, and its time becomes the sum of its section times.
  // This branch leaves result_level and result_wins as they already stand.
  if (c.ld(sv, SvInfo::level) > 99) {
    c.st(sv, SvInfo::level, kTopLevel);
    int32_t sum = 0;
    for (uint32_t i = 0; i < SvInfo::fight_times.count; ++i) sum += c.ld(sv, SvInfo::fight_times.at(i));
    c.st(sv, SvInfo::time, sum);
  } else {
    c.st(sv, SvInfo::result_level, c.ld(sv, SvInfo::level));
    c.st(sv, SvInfo::result_wins, int16_t(c.ld(sv, SvInfo::keep_health)));
  }
  const uint32_t side = uint32_t(c.ld(sv, SvInfo::side));
  const int16_t character = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
  // Character ids are 1-based, and the record array is indexed from 0.
  const uint32_t record = UserInfo::characters.at(uint32_t(character - 1)).in(userinfo(c));
  const int16_t m = c.ld(sv, SvInfo::level);
  const int16_t o = c.ld(record, CharacterSave::level);
  const uint32_t time = uint32_t(c.ld(sv, SvInfo::time));
  // The record is kept unless the run's level beats it, or ties it with a strictly shorter time. A
  // tie in time keeps the old entry.
  if (m < o || (m == o && time >= c.ld(record, CharacterSave::total_time))) return;
  c.st(record, CharacterSave::id, uint32_t(character));
  c.st(record, CharacterSave::level, c.ld(sv, SvInfo::result_level));
  // The saved stage is one more than result_wins.
  c.st(record, CharacterSave::stage, int16_t(c.ld(sv, SvInfo::result_wins) + 1));
  for (uint32_t i = 0; i < SvInfo::fight_times.count; ++i)
    c.st(record, CharacterSave::sections.at(i), uint32_t(c.ld(sv, SvInfo::fight_times.at(i))));
  c.st(record, CharacterSave::total_time, time);
}

// With flag set a time of 0 is "00:00:00", which is also what the digits below give for it. The count
// divides unsigned: its largest value is 19884:06:28, inside the 16 bytes.
void time_convert(Core& c, uint32_t buf, int32_t t, int32_t) {
  // Zeroing first matters: the loop below finds the end of each number by scanning for a zero
  // byte.
  c.fill(buf, 0, kTextBytes);
  const uint32_t u = uint32_t(t);
  // Sub-second fields are dropped. Example: 223385 fields is 1 hour, then 7385 % 216000 / 3600 = 2
  // minutes, then 185 / 60 = 3 seconds, which gives "01:02:03".
  const std::array<uint32_t, 3> parts = {u / kFieldsPerHour, u % kFieldsPerHour / kFieldsPerMinute,
                                         u % kFieldsPerMinute / kFieldsPerSecond};
  uint32_t at = buf;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) c.st_u8(at++, ':');
    // Each part is asked for two digits. The scan that follows steps over however many digits were
    // written, so an hour count above 99 still fits.
    set_char2num(c, int32_t(parts[i]), at, 2);
    while (c.ld_u8(at) != 0) ++at;
  }
}

// ---- The result page --------------------------------------------------------------------------------

namespace {

constexpr std::string_view kTexts[] = {
    "RESULT SURVIVAL", "PLAYER", "SURVIVAL LEVEL", "%3d", "(ALL)", "LAST STAGE", "SECTION TIME", "TOTAL TIME",
    "--------", ".",
    // The section rows' labels.
    " 1 - 10 : ", "10 - 20 :", "20 - 30 :", "30 - 40 :", "40 - 50 :", "50 - 60 : ", "60 - 70 :", "70 - 80 :",
    "80 - 90 :", "90 -100 :",
    // The characters' names by id - 1.
    "REN HOLLIS", "TO VARNE", "ZEV", "CORVIN LUSK", "OBI FEN", "GRANDOLF", "TEVIN MORASK", "VOSK-ENA", "ORMEDA",
    "DORMA", "LAMBRECHT", "LIN HARUTOMEKI", "REKO SANU", "BARTEL", "OSTER", "NERIS", "BORAN", "MALKORA"};
// The texts are packed into one pool. kPool.off gives each text's offset, indexed in kTexts order.
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 352, "the texts outgrow their row in game/modes/survival_result.rows");
// The enum must follow kTexts' order. kNames begins after the SV_RESULT_SECTIONS labels that start
// at kLabels.
enum text : uint32_t {
  kTitle, kPlayer, kLevel, kNumber, kAll, kStage, kSection, kTotal, kDashes, kDot, kLabels,
  kNames = kLabels + SV_RESULT_SECTIONS,
};
uint32_t text_at(uint32_t t) { return brc_sym_SvResultTexts + kPool.off[t]; }

constexpr int16_t kNameX[SAVE_CHARACTERS] = {397, 421, 481, 386, 432, 421, 374, 421, 445,
                                             457, 409, 350, 409, 446, 457, 457, 457, 432};
constexpr uint32_t kNameXBytes = 2 * SAVE_CHARACTERS;
// The x table is laid out as little-endian halfwords for the SvNameX row. Example: 397 = 0x018D
// becomes bytes 0x8D, 0x01.
constexpr std::array<uint8_t, kNameXBytes> kNameXImage = [] {
  std::array<uint8_t, kNameXBytes> out{};
  for (uint32_t i = 0; i < SAVE_CHARACTERS; ++i) {
    out[2 * i] = uint8_t(uint16_t(kNameX[i]) & 0xFF);
    out[2 * i + 1] = uint8_t(uint16_t(kNameX[i]) >> 8);
  }
  return out;
}();
constexpr int32_t kNoNameX = 480;  // an id outside 1..18 draws an empty name here

constexpr int32_t kResultFile = 161, kResultBuffer = 0;
constexpr uint32_t kPictureEntry = 556;  // the texture set's entry in the file's table
constexpr int32_t kPictureSlot = 48;
constexpr int32_t kCreditFont = 20;
constexpr int32_t kMusic = 30, kMusicAll = 31, kMusicAllOn = 34;
constexpr uint32_t kResultInit = 38, kResultMain = 39, kAutoSaveJob = 45, kResetJob = 3;
constexpr uint8_t kAutoSaveRun = 0xFF;
constexpr uint16_t kPictureMode = 525;

// A hidden line's shade is held at 255. A shown line's shade never falls below 1.
constexpr int16_t kHidden = 255, kShown = 1;
constexpr int16_t kShadeStep = 4;
constexpr uint16_t kBright = 255, kBrightStep = 4;
// The mask's alpha falls from 255 by 1 a field to 176. Each colour channel moves between 0 and 24,
// one step every 11 calls.
constexpr int32_t kMaskAlphaStart = 255, kMaskAlphaFloor = 176, kMaskTop = 24, kMaskEvery = 11;
// The first counter value at which every line is past its threshold. The total, the last line,
// shows from 450.
constexpr int32_t kEverything = 450;

constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 kTextDepth{0x40800000u};     // 4.0
constexpr ee_f32 kMarkDepth{0x41800000u};     // 16.0
constexpr ee_f32 kPictureDepth{0x41A00000u};  // 20.0
constexpr ee_f32 kScreenW{0x44200000u};       // 640.0
constexpr ee_f32 kScreenH{0x43F00000u};       // 480.0

enum line : uint32_t { kLineTitle, kLinePlayer, kLineLevel, kLineStage, kLineSection, kLineTotal };

uint32_t work(Core& c) { return core_addr(c, brc_sym_SvResultWork); }
uint32_t job_at(Core& c) { return core_addr(c, brc_sym_JobMode); }
ee_f32 px(int32_t v) { return ee_fpu_cvt_s_w(v); }

// A line's shade this field: held at 255 until it shows, then falling by 4 a field to 1; -1 hidden.
int32_t shade(Core& c, line l, bool shown) {
  // The value before the step is returned, so the first shown field draws at 255. The 64th field
  // draws at 3, and every later field draws at 1. Hiding a line resets it to 255, so a line shown
  // again starts over.
  const uint32_t at = SvResultWork::shade.at(l).in(work(c));
  if (!shown) {
    c.st_u16(at, uint16_t(kHidden));
    return -1;
  }
  const int16_t now = c.ld_s16(at);
  c.st_u16(at, uint16_t(now - kShadeStep < kShown ? kShown : now - kShadeStep));
  return now;
}

// Draws DC-font text at whole-pixel coordinates converted to floats, at the text depth.
void dc(Core& c, uint32_t text, int32_t shade, int32_t font, int32_t x, int32_t y) {
  FontDrawDC(c, text, shade, font, px(x), px(y), kTextDepth);
}

// The text of a time of `t` fields: "--------" for a 0 the run never reached, else the time in `buf`.
uint32_t time_text(Core& c, uint32_t buf, uint32_t t, bool reached) {
  // The dashes are returned only when the time is 0 and the level never reached it. A reached 0
  // prints as a time.
  if (t == 0 && !reached) return text_at(kDashes);
  time_convert(c, buf, int32_t(t), 1);
  return buf;
}

int16_t sv_level(Core& c) { return c.ld(info(c), SvInfo::level); }

}  // namespace

void result_bg_mask(Core& c) {
  const uint32_t w = work(c);
  // The alpha is lowered once per call and clamped at the floor.
  const int32_t alpha = c.ld(w, SvResultWork::mask_alpha) - 1;
  c.st(w, SvResultWork::mask_alpha, alpha < kMaskAlphaFloor ? kMaskAlphaFloor : alpha);
  // A draw of 3 is thrown again, so the channel is 0, 1 or 2. Random is called on every call,
  // whether or not a step follows.
  int32_t channel = Random(c) & 3;
  while (channel == 3) channel = Random(c) & 3;
  c.st(w, SvResultWork::mask_channel, channel);
  const int32_t calls = c.ld(w, SvResultWork::mask_calls) + 1;
  c.st(w, SvResultWork::mask_calls, calls >= kMaskEvery ? 0 : calls);
  // mask_calls goes back to 0 once it reaches 11, so the chosen channel steps only on every 11th
  // call.
  if (calls >= kMaskEvery) {
    const uint32_t ch = uint32_t(channel);
    int32_t dir = c.ld(w, SvResultWork::mask_step.at(ch));
    int32_t v = c.ld(w, SvResultWork::mask_value.at(ch)) + dir;
    // A value at or below 0 is pinned to 0 and turns upward. A value that reaches 24 turns
    // downward. With steps of 1, it stays within 0..24.
    if (v <= 0) v = 0, dir = 1;
    if (v >= kMaskTop) dir = -1;
    c.st(w, SvResultWork::mask_value.at(ch), v);
    c.st(w, SvResultWork::mask_step.at(ch), dir);
  }
  const uint32_t fade = uint32_t(GetFadeVal(c));
  const auto scaled = [&](uint32_t ch) { return uint32_t(c.ld(w, SvResultWork::mask_value.at(ch))) * fade / 255; };
  // Channel values are scaled by the fade: 24 at fade 128 gives 24 * 128 / 255 = 12. Channel 0
  // goes in bits 16-23, channel 2 in bits 8-15 and channel 1 in the low byte, under the alpha in
  // the top byte.
  const uint32_t colour = uint32_t(c.ld(w, SvResultWork::mask_alpha)) << 24 | scaled(0) << 16 | scaled(2) << 8 | scaled(1);
  polydraw_FBox(c, colour, EE_F32_ZERO, EE_F32_ZERO, kScreenW, kScreenH, kMarkDepth);
}

void result_title(Core& c, int32_t counter) {
  // The title shows from counter 10.
  const int32_t s = shade(c, kLineTitle, counter > 9);
  if (s >= 0) dc(c, text_at(kTitle), s, 0, 32, 40);
}

void result_player(Core& c, int32_t counter) {
  const int32_t s = shade(c, kLinePlayer, counter >= 120);
  if (s < 0) return;
  dc(c, text_at(kPlayer), s, 1, 64, 96);
  const uint32_t side = uint32_t(c.ld(info(c), SvInfo::side));
  const int32_t id = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
  // The 16-byte frame holds the name copied from the pool. An id outside 1..18 copies nothing and
  // is drawn at kNoNameX.
  guest_frame name(c, kTextBytes, true);
  int32_t x = kNoNameX;
  if (id >= 1 && id <= int32_t(SAVE_CHARACTERS)) {
    const field_table<int16_t> xs{0};
    // The x position is read from the SvNameX row that kData writes into Core memory.
    x = c.ld(brc_sym_SvNameX, xs.at(uint32_t(id - 1)));
    clib::strcpy(c, name.addr(), text_at(kNames + uint32_t(id - 1)));
  }
  dc(c, name.addr(), s, 2, x, 96);
}

void result_level(Core& c, int32_t counter) {
  const int32_t s = shade(c, kLineLevel, counter >= 150);
  if (s < 0) return;
  dc(c, text_at(kLevel), s, 1, 64, 128);
  // The "(ALL)" mark follows the number whenever byte_54 is nonzero.
  const uint32_t level = uint32_t(sv_level(c));
  const uint32_t number = clib::G_sprintf_arg1(c, text_at(kNumber), level);
  dc(c, number, s, 2, 466, 128);
  if (c.ld(info(c), SvInfo::byte_54) != 0) dc(c, text_at(kAll), s, 2, 534, 128);
}

void result_stage(Core& c, int32_t counter) {
  const int32_t s = shade(c, kLineStage, counter >= 180);
  if (s < 0) return;
  dc(c, text_at(kStage), s, 1, 64, 160);
  // The stage shown is keep_health + 1, the same value sv_save_result adds 1 to for the record.
  const int32_t stage = c.ld(info(c), SvInfo::keep_health) + 1;
  dc(c, clib::G_sprintf_arg1(c, text_at(kNumber), uint32_t(stage)), s, 2, 464, 160);
}

void result_time(Core& c, int32_t counter) {
  const int32_t s = shade(c, kLineSection, counter > 239);
  if (s >= 0) dc(c, text_at(kSection), s, 1, 64, 208);
  const uint32_t sv = info(c);
  guest_frame buf(c, kTextBytes);
  // Ten sections in two columns of five. Example: k = 7 gives row i = 2 in the right column. It
  // shows from counter 370 at y = 320, with the label at x 352 and the time at x 480.
  for (uint32_t k = 0; k < SV_RESULT_SECTIONS; ++k) {
    const uint32_t i = k % 5;
    const bool right = k >= 5;
    const uint32_t at = SvResultWork::bright.at(k).in(work(c));
    // A section not yet due has its brightness reset to 0, so it fades in from black when it
    // appears.
    if (counter < int32_t((right ? 350 : 300) + 10 * i)) {
      c.st_u16(at, 0);
      continue;
    }
    // Draws at the brightness before this field's step of 4, which is capped at 255.
    const int32_t level = c.ld_u16(at);
    c.st_u16(at, uint16_t(level + kBrightStep > kBright ? kBright : level + kBrightStep));
    const int32_t y = 256 + 32 * int32_t(i);
    const int32_t tx = right ? 480 : 224;
    FontDraw(c, text_at(kLabels + k), right ? 352 : 96, y, level, kTextDepth);
    const uint32_t t = uint32_t(c.ld(sv, SvInfo::fight_times.at(k)));
    // Section k counts as reached once the level is above 10k. For example, section 0 is reached
    // at any level above 0.
    const uint32_t text = time_text(c, buf.addr(), t, c.ld(sv, SvInfo::level) > int16_t(10 * k));
    FontDraw(c, text, tx, y, level, kTextDepth);
    if (text == text_at(kDashes)) continue;
    // Each printed time gets four dots: at x + 24 and x + 60, each on the text's line and 8 above
    // it, one depth further back.
    for (const int32_t dx : {24, 60})
      for (const int32_t dy : {0, -8}) FontDraw(c, text_at(kDot), tx + dx, y + dy, level, kMarkDepth);
  }
}

void result_disp(Core& c, int32_t flag) {
  const uint32_t w = work(c);
  // Flag 0 only rewinds the counter and draws nothing.
  if (flag == 0) {
    c.st(w, SvResultWork::counter, 0);
    return;
  }
  const int32_t counter = c.ld(w, SvResultWork::counter);
  result_bg_mask(c);
  result_title(c, counter);
  result_player(c, counter);
  result_level(c, counter);
  result_stage(c, counter);
  result_time(c, counter);
  const int32_t s = shade(c, kLineTotal, counter > 449);
  if (s >= 0) {
    guest_frame buf(c, kTextBytes);
    dc(c, text_at(kTotal), s, 1, 64, 428);
    const uint32_t t = uint32_t(c.ld(info(c), SvInfo::time));
    // Any level other than 0 counts as reached, so a zero total time prints as a time.
    const bool reached = sv_level(c) != 0;
    const uint32_t text = time_text(c, buf.addr(), t, reached);
    dc(c, text, s, 2, 384, 428);
  }
  // Circle jumps the counter to 450, so every line shows at once. Otherwise the counter rises by 1
  // a field with no upper stop.
  c.st(w, SvResultWork::counter, menu_pressed_any(c, BUTTON_CIRCLE) ? kEverything : counter + 1);
}

void sv_result_init(Core& c) {
  PXF_SpriteClear(c);
  FadeInit(c);
  dcfont_init(c);
  const uint32_t w = work(c);
  const uint32_t file = c.ld(w, SvResultWork::file);
  // The handle stored by SvResultInit's file read is linked first, because the picture's address
  // is taken from it.
  LinkAddrTb(c, file);
  IST_Load(c, file + kPictureEntry, kPictureSlot, -1);
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFont);
  InitCancelFlag(c);
  // The page starts with every line hidden and the mask opaque, however the last page left them.
  for (uint32_t l = 0; l < SV_RESULT_LINES; ++l) c.st(w, SvResultWork::shade.at(l), kHidden);
  for (uint32_t k = 0; k < SV_RESULT_SECTIONS; ++k) c.st(w, SvResultWork::bright.at(k), uint16_t(0));
  c.st(w, SvResultWork::mask_alpha, kMaskAlphaStart);
  c.st(w, SvResultWork::mask_calls, 0);
  for (uint32_t ch = 0; ch < 3; ++ch) {
    c.st(w, SvResultWork::mask_value.at(ch), 0);
    c.st(w, SvResultWork::mask_step.at(ch), 1);
  }
  const uint32_t sv = info(c);
  int32_t music = kMusic;
  // The music is 31 or 34 (by byte_54) only for a run past level 99 that met more than 8 bosses.
  // Every other run gets 30.
  if (c.ld(sv, SvInfo::bosses_met) > 8 && c.ld(sv, SvInfo::level) > 99)
    music = c.ld(sv, SvInfo::byte_54) < 2 ? kMusicAll : kMusicAllOn;
  BGM_Request(c, music, 0);
}

void SvResultInit(Core& c) {
  const uint32_t job = job_at(c);
  const uint32_t w = work(c);
  // Step 0 starts the file read and stores its handle. Step 1 polls the read each field until it
  // finishes.
  if (c.ld(job, JobState::step) == 0) {
    c.st(w, SvResultWork::file, FileReadSelect(c, kResultFile, kResultBuffer));
    c.st(job, JobState::step, 1);
    return;
  }
  if (FileReadCheck(c) == 0) return;
  // set_clearflg_sv reads the level before sv_save_result clamps it to 100. Either order gives the
  // same test, since 100 is still above 99.
  heap_clear(c);
  sv_result_init(c);
  set_clearflg_sv(c);
  sv_save_result(c);
  // The step is set back to 0 so the next job starts in its step 0, which SvResultMain needs.
  c.st(job, JobState::step, 0);
  c.st(w, SvResultWork::counter, 0);
  JobNext(c);
}

namespace {

void page(Core& c) {
  result_disp(c, 1);
  // The picture is drawn after the text, at (0, 480) with the result's sprite mode.
  EasySpriteDrawEX(c, kPictureSlot, 0, 480, kPictureMode, kPictureDepth, kOne);
}

void leave(Core& c) {
  sound_alloff(c);
  // A nonzero auto-save setting sends the page to the auto-save job. Otherwise it goes to job 3.
  if (c.ld(brc_sym_userinfo, UserInfo::rules_tail.at(0)) != 0) {  // the auto-save setting
    c.st(brc_sym_sc, SystemControl::autosave, kAutoSaveRun);
    JobChange(c, kAutoSaveJob);
  } else {
    JobChange(c, kResetJob);
  }
}

}  // namespace

// Start sets step 1, whose test of the fade runs in the same field: with no fade running the page
// leaves in the field Start is pressed. The page is drawn once a field either way.
void SvResultMain(Core& c) {
  const uint32_t job = job_at(c);
  // drawn keeps the page from being drawn twice in the field in which Start is pressed.
  bool drawn = false;
  if (c.ld(job, JobState::step) == 0) {
    if (menu_pressed_any(c, BUTTON_START)) c.st(job, JobState::step, 1);
    page(c);
    drawn = true;
  }
  if (c.ld(job, JobState::step) != 1) return;
  if (IsFadeEnd(c)) {
    // Step 2 matches neither test, so later calls return without drawing.
    c.st(job, JobState::step, 2);
    leave(c);
    return;
  }
  if (!drawn) page(c);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(set_clearflg_sv, 0), CORE_FN(sv_save_result, 0), CORE_FN(time_convert, 0), CORE_FN(sv_result_init, 0),
    CORE_FN(result_disp, 0), CORE_FN(result_bg_mask, 0), CORE_FN(result_title, 0), CORE_FN(result_player, 0),
    CORE_FN(result_level, 0), CORE_FN(result_stage, 0), CORE_FN(result_time, 0),
    core_fn_job(kResultInit, CORE_FN_AS(JobFn, SvResultInit, 0)), core_fn_job(kResultMain, CORE_FN_AS(JobFn, SvResultMain, 0))};
// Writes the text pool at SvResultTexts and the name x table at SvNameX. text_at and result_player
// read them from there.
const core_data kData[] = {kPool.data(brc_sym_SvResultTexts), {brc_sym_SvNameX, kNameXImage.data(), kNameXBytes}};
}  // namespace

const std::span<const core_fn_def> brc_fns_survival_result = kFunctions;
const std::span<const core_data> brc_data_survival_result = kData;

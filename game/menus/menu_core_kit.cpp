// The menus tests' Core (menu_core_kit.h).
#include "game/menus/menu_core_kit.h"

#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/draw/textures.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/title_kit.h"
#include "game/system/userinfo.h"

namespace menu_kit {

// Bank A's ids start at 0, any other bank's at 64. An address already loaded for the bank is
// reused, else kEarPack is used. The offset table has kSounds + 1 words, so sound k starts at 260
// + 16k bytes into the pack (sound 2 at 292). Bank A's map sends ids 0 to 59 to the sound of the
// same number. A zero se_channel is set to 1. seen starts at the queue's current write index, so
// requests queued before the ear existed are never reported.
sound_ear::sound_ear(Core& core, int32_t bank) : c(core), first_id(bank == SE_BANK_A ? 0 : 64) {
  const uint32_t packs = core_addr(c, brc_sym_se_packs);
  const uint32_t loaded = c.ld(packs, SePacks::addr.at(uint32_t(bank)));
  if (loaded != 0) pack = loaded;
  c.st(packs, SePacks::addr.at(uint32_t(bank)), pack);
  c.st(packs, SePacks::count.at(uint32_t(bank)), int32_t(kSounds));
  for (uint32_t k = 0; k <= kSounds; ++k) c.st(pack, SePack::offset.at(k), 4 * (kSounds + 1) + kSoundBytes * k);
  if (bank == SE_BANK_A)
    for (uint32_t id = 0; id < 60; ++id) c.st(core_addr(c, brc_sym_se_bank_a_map), SeBankAMap::sound.at(id), id);
  if (c.ld_s32(core_addr(c, brc_sym_se_channel)) == 0) c.st_u32(core_addr(c, brc_sym_se_channel), 1);
  seen = c.ld(core_addr(c, brc_sym_SoundQueue), SoundQueue::write);
}

// Walks the ring from seen to write, wrapping modulo SOUND_QUEUE. A transfer's payload word at +8
// is an address inside the pack, and its offset past the 260-byte table divided by 16 gives the
// sound. For example, pack + 292 is sound 2, id 2 on bank A or 66 on bank B. An "again" request
// repeats `last`, which carries over between calls and is -1 before any transfer. Other commands
// are skipped.
std::vector<int32_t> sound_ear::heard() {
  std::vector<int32_t> out;
  const int32_t write = c.ld(core_addr(c, brc_sym_SoundQueue), SoundQueue::write);
  const uint32_t base = core_addr(c, brc_sym_SoundRequest);
  for (int32_t i = seen; i != write; i = (i + 1) % int32_t(SOUND_QUEUE)) {
    const uint32_t e = SoundRequestQueue::entry.at(uint32_t(i)).in(base);
    const int32_t command = c.ld(e, SoundRequest::command);
    if (command == SND_SE_TRANS) {
      const uint32_t addr = c.ld_u32(SoundRequest::payload.in(e) + 8);
      last = first_id + int32_t((addr - pack - 4 * (kSounds + 1)) / kSoundBytes);
    } else if (command != SND_SE_AGAIN) {
      continue;
    }
    out.push_back(last);
  }
  seen = write;
  return out;
}

void set_pads(Core& c, uint32_t held0, uint32_t pressed0, uint32_t held1, uint32_t pressed1) {
  const uint32_t pads = core_addr(c, brc_sym_PadWork);
  c.st(PadPorts::port.at(0).in(pads), PadWork::held, held0);
  c.st(PadPorts::port.at(0).in(pads), PadWork::pressed, pressed0);
  c.st(PadPorts::port.at(1).in(pads), PadWork::held, held1);
  c.st(PadPorts::port.at(1).in(pads), PadWork::pressed, pressed1);
}

// The old held word must be read before the new one is stored. For example, held 0x20 before and
// 0x60 now gives pressed 0x40.
void next_pads(Core& c, uint32_t held0, uint32_t held1) {
  const uint32_t at = core_addr(c, brc_sym_PadWork);
  for (uint32_t p = 0; p < 2; ++p) {
    const uint32_t w = PadPorts::port.at(p).in(at);
    const uint32_t now = p == 0 ? held0 : held1;
    c.st(w, PadWork::pressed, now & ~c.ld(w, PadWork::held));
    c.st(w, PadWork::held, now);
  }
}

// The rows are placed before draw_kit::prepare and the textures. SpriteInit starts an empty draw
// list, and the colour state is placed before its brightness is written. The credit font goes into
// its slot last.
menu_core::menu_core() {
  title_kit::place_kr_rows(t);
  draw_kit::prepare(c);  // the C library's data, the module data, the packet records
  draw_kit::place_textures(t);
  SpriteInit(c);
  t.place(brc_sym_ColorState);
  c.st(core_addr(c, brc_sym_ColorState), ColorState::current, 0x00FFFFFFu);  // full brightness
  text_kit::credit_font(c, kFontPictures, kFontSlot);
}

uint32_t menu_core::credit(uint32_t s) { return CreditStates::side.at(s).in(core_addr(c, brc_sym_CreditState)); }

uint32_t menu_core::pad(uint32_t p) { return PadPorts::port.at(p).in(core_addr(c, brc_sym_PadWork)); }

void menu_core::hold(uint32_t p, uint32_t buttons) { c.st(pad(p), PadWork::held, buttons); }

void menu_core::press(uint32_t p, uint32_t buttons) { c.st(pad(p), PadWork::pressed, buttons); }

void menu_core::release() {
  for (uint32_t p = 0; p < 2; ++p) {
    hold(p, 0);
    press(p, 0);
  }
}

// The whole KeyConfig is zeroed first, then the four masks are written to attack entries 0 to 3 in
// the order p, k, sl, hs.
void menu_core::keys(uint32_t s, uint32_t p, uint32_t k, uint32_t sl, uint32_t hs) {
  const uint32_t at = UserInfo::keys.at(s).in(brc_sym_userinfo);
  c.fill(at, 0, KeyConfig::bytes);
  const uint32_t masks[4] = {p, k, sl, hs};
  for (uint32_t i = 0; i < 4; ++i) c.st(at, KeyConfig::attack.at(i), masks[i]);
}

void menu_core::mode(uint32_t m) { c.st(brc_sym_g_info, GameInfo::mode, m); }

uint32_t menu_core::mode() { return c.ld(brc_sym_g_info, GameInfo::mode); }

// Reads guest bytes up to the first zero, with no length limit.
std::string menu_core::text_at(uint32_t at) {
  std::string s;
  for (uint8_t b; (b = c.ld_u8(at + uint32_t(s.size()))) != 0;) s += char(b);
  return s;
}

// SpriteInit empties the draw list, so texts and boxes report only what is drawn after this call.
void menu_core::clear_list() { SpriteInit(c); }

std::vector<draw_trace::text> menu_core::texts() { return draw_trace::texts(c); }

std::vector<draw_trace::prim> menu_core::boxes() { return draw_trace::boxes(c); }

}  // namespace menu_kit

// The memory-card page's and the auto-save's kit (card_screen_kit.h).
#include "game/menus/card_screen_kit.h"

#include <cstring>
#include <span>

#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/draw/textures.h"
#include "game/menus/card_page.h"
#include "game/modes/card_slots.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/userinfo.h"

namespace menu_kit {

// Builds the rig with each port's card kind. It then places the textures, colour and fade state
// and both font sets, and binds the sound rows. It copies the modules' data and finally runs
// MemoryInit and SpriteInit, so the layer and the draw list start from these placed rows.
card_screen::card_screen(int card0, int card1) {
  brc_test::test_host_options o;
  o.card_kinds[0] = card0;
  o.card_kinds[1] = card1;
  r = std::make_unique<mc_rig::rig>(o);
  Core& core = c();
  draw_kit::place_textures(r->t);
  r->t.place(brc_sym_ColorState);
  r->t.place(brc_sym_FadeState);
  core.st_u32(brc_sym_Vertex03Work_ptr, kVertex03);
  text_kit::credit_font(core, kFontPictures, kFontSlot);
  r->t.place(brc_sym_DcFontSlots);
  const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
  text_kit::dc_fonts(core, cells, kDcPictures, kDcSlot);
  core_link& l = *core.link;
  for (auto row : {brc_sym_SoundDriver, brc_sym_SoundQueue, brc_sym_SoundRequest, brc_sym_IOPLockFlag})
    mc_rig::bind(l, row);
  for (auto row : {brc_sym_se_packs, brc_sym_se_bank_a_map, brc_sym_se_channel, brc_sym_se_channel_owner})
    mc_rig::bind(l, row);
  core.st_u32(core_addr(core, brc_sym_IOPLockFlag), 1);  // the queue is kept, not sent
  // Writes each listed module's data bytes at their addresses in host memory, so the card page's,
  // the card slots' and the jobs' tables hold their values before any screen runs.
  for (std::span<const core_data> list : {brc_data_card_page, brc_data_card_slots, brc_data_jobs})
    for (const core_data& d : list) std::memcpy(r->t.h.mem + d.addr, d.bytes, d.size);
  // The ear is made only after the sound rows above are bound.
  ear = std::make_unique<sound_ear>(core);
  MemoryInit(core);
  SpriteInit(core);
}

std::vector<draw_trace::text> card_screen::texts() { return draw_trace::texts(c()); }

std::vector<draw_trace::dc_text> card_screen::dc_texts() { return draw_trace::dc_texts(c()); }

std::vector<draw_trace::prim> card_screen::boxes() { return draw_trace::boxes(c()); }

bool card_screen::shows(const std::string& s) {
  for (const draw_trace::text& t : texts())
    if (t.s == s) return true;
  return false;
}

int32_t card_screen::word(uint32_t at) { return c().ld_s32(at); }

// Builds the bytes a save of userinfo holds. The checksum byte is 1 minus the byte sum, truncated
// to 8 bits, so all 5,653 bytes then sum to 1 modulo 256. For example, bytes summing to 0x1FF give
// uint8(1 - 0x1FF) = 2, and 0xFF + 2 ends in 0x01.
std::vector<uint8_t> saved_userinfo(Core& c) {
  std::vector<uint8_t> d;
  uint32_t sum = 0;
  for (uint32_t i = 0; i < UserInfo::bytes; ++i) {
    d.push_back(c.ld_u8(brc_sym_userinfo + i));
    sum += d.back();
  }
  d.push_back(uint8_t(1 - sum));
  return d;
}

// A script whose card starts with format 0 and format_formats set. Through an import_recorder it
// then answers as an unformatted card until sceMcFormat has run; the formatting test reads format
// as 1 afterwards.
mc_rig::script unformatted_card(mc_rig::rig* r) {
  mc_rig::script s;
  s.r = r;
  s.format = 0;
  s.format_formats = true;
  return s;
}

}  // namespace menu_kit

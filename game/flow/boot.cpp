// The game's boot and its one-field step. The game's main starts the PS2 services once and then loops,
// one pass per video field; the host calls the start (GameBoot) once and the pass (GameField) every
// field, so every store, SDK call and job change comes in the order main makes them.
#include "game/flow/boot.h"

#include <iterator>
#include <string_view>

#include "game/draw/debug_text.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/frame.h"
#include "game/menus/credit.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/memory_card.h"
#include "game/draw/meter.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/sound_requests.h"

namespace {

enum text : uint32_t { kIopImage, kIopName, kLine, kCdOver, kIrxOver, kInitOver, kFirstModule };
constexpr std::string_view kTexts[] = {
    "cdrom0:\\IOPRP250.IMG;1", "IOPRP250.IMG", "%s\n", "CD Init Over\n", "IRX Init Over\n", "Initialize Over\n",
    // The IOP modules, in the order they are loaded.
    "SIO2MAN.IRX", "MCMAN.IRX", "MCSERV.IRX", "PADMAN.IRX", "LIBSD.IRX", "SNDRV.IRX"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 160, "the texts outgrow their row in game/system/boot.rows");

uint32_t text_at(uint32_t t) { return brc_sym_BootTexts + kPool.off[t]; }

// The game's debug print, which prints nothing.
void say(Core& c, text t) {
  guest_args ap(c, {});
  clib::debugf(c, text_at(t), ap.addr());
}

void start_services(Core& c) {
  w2c_env_sceSifInitRpc(c.env, 0);
  w2c_env_sceCdInit(c.env, 0);
  w2c_env_sceCdMmode(c.env, 1);
}

uint32_t history_record(Core& c, uint32_t k) { return core_addr(c, brc_sym_FieldHistory) + k * FIELD_RECORD_BYTES; }
uint32_t history_word(Core& c, uint32_t k) {
  return FieldHistoryWords::word.at(k).in(core_addr(c, brc_sym_FieldHistoryWord));
}

void clear_history_entry(Core& c, uint32_t k) {
  c.st_u32(history_word(c, k), 0);
  c.fill(history_record(c, k), 0, FIELD_RECORD_BYTES);
}

uint32_t pad_work(Core& c, uint32_t port) { return PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork)); }

}  // namespace

void GameBoot(Core& c) {
  c.st_u32(core_addr(c, brc_sym_BootClearedWord), 0);
  for (uint32_t k = 0; k < FIELD_HISTORY; ++k) clear_history_entry(c, k);
  start_services(c);
  {
    guest_args ap(c, {text_at(kIopName)});
    clib::debugf(c, text_at(kLine), ap.addr());
  }
  // The IOP restarts with the disc's replacement modules; both calls are retried until they succeed.
  while (w2c_env_sceSifRebootIop(c.env, text_at(kIopImage)) == 0) {
  }
  while (w2c_env_sceSifSyncIop(c.env) == 0) {
  }
  start_services(c);
  w2c_env_sceFsReset(c.env);
  say(c, kCdOver);
  for (uint32_t m = kFirstModule; m < std::size(kTexts); ++m) FileIRXLoad(c, text_at(m));
  say(c, kIrxOver);
  GraphInit(c);
  TextRead(c);
  PadReadInit(c);
  FileInit(c);
  FadeInit(c);
  MemoryInit(c);
  MeterInit(c);
  JobInit(c);
  c.st_u32(core_addr(c, brc_sym_StripEffectState), 0);
  c.st_u32(core_addr(c, brc_sym_field_counter), 0);
  heap_alloc(c);
  say(c, kInitOver);
  while (w2c_env_sceGsSyncV(c.env, 0) == 0) {
  }
}

void GameField(Core& c) {
  for (uint32_t k = FIELD_HISTORY - 1; k-- > 0;) {
    c.copy(history_record(c, k + 1), history_record(c, k), FIELD_RECORD_BYTES);
    c.st_u32(history_word(c, k + 1), c.ld_u32(history_word(c, k)));
  }
  clear_history_entry(c, 0);
  GS_runtime_preset(c);
  MeterReset(c);
  GraphBegin(c);
  PadReadMain(c);
#if BRC_RELEASE_VALUE == 1
  soft_reset_check(c);
#endif
  SnDrvMain(c);
  SpriteInit(c);
  TextColor(c, 0xFFFFFF);
  // The job number as four digits right of the visible frame, where the scissor keeps them off it.
  const int32_t job = c.ld(brc_sym_JobMode, JobState::mode);
  TextPutD(c, 40, 5, job, 4);
  MeterColorChange(c, 255);
  CreditExecute(c);
  JobMain(c);
  SpriteDisplay(c);
  FadeExecute(c);
  SongContExe(c);
  FileReadMain(c);
  MemoryMain(c);
  MeterColorChange(c, 0xFFFFFF);
  GraphEnd(c);
  const uint32_t counter = core_addr(c, brc_sym_field_counter);
  c.st_u32(counter, c.ld_u32(counter) + 1);
}

void soft_reset_check(Core& c) {
  if (c.ld(brc_sym_JobMode, JobState::mode) < 3) return;
  if (FileReadCheck(c) != 1) return;
  if (MemoryCheck(c) > 0) return;
  const bool held = c.ld(pad_work(c, 0), PadWork::held) == SOFT_RESET_BUTTONS ||
                    c.ld(pad_work(c, 1), PadWork::held) == SOFT_RESET_BUTTONS;
  if (held) {
    c.st(brc_sym_sc, SystemControl::pause_menu, 0);
    JobChange(c, 0);
  }
  c.st(brc_sym_sc, SystemControl::soft_reset, uint8_t(held ? 1 : 0));
}

namespace {
const core_data kData[] = {kPool.data(brc_sym_BootTexts)};
}  // namespace
const std::span<const core_data> brc_data_boot = kData;

// The system save data: userinfo's defaults and signature, the auto-load that the boot job runs
// until the record is loaded from slot 1 or the player goes on without it, and the auto-save job.
#include "game/menus/system_save.h"

#include <iterator>
#include <string_view>

#include "game/draw/fonts.h"
#include "game/menus/memcard_mes.h"
#include "game/runtime/frame.h"
#include "game/battle/fight_end.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/module_text.h"
#include "game/system/records.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/system_save.h"
#include "game/system/userinfo.h"

namespace {

// Indexes into kTexts, so each name's position must match its string's place in that array;
// text_at turns a name into the guest address of its string.
enum text : uint32_t {
  kSlot1,
  kSlot2,
  kLoading,
  kLoadComplete,
  kLoadError,
  kCorrupted,
  kLoadFailed,
  kNoCard,
  kUnformatted,
  kIllegal,
  kShort,
  kNeeded,
  kSaving,
  kDoNotRemove,
  kSaveCompleted,
  kSaveFailed,
  kSignature,
  kDefaultName,
};
// Kept in the same order as the text enum. The pool below is laid out from these and registered at
// brc_sym_SystemSaveTexts through kData.
constexpr std::string_view kTexts[] = {
    "MEMORY CARD SLOT 1",
    "MEMORY CARD SLOT 2",
    "LOADING.....",
    "LOAD COMPLETE",
    "LOAD ERROR!!",
    "DATA IS CORRUPTED",
    "LOAD FAILED",
    "NO MEMORY CARD (PS2)",
    "UNFORMATTED MEMORY CARD (PS2)",
    "ILLEGAL MEMORY CARD (PS2)",
    "SHORT OF MEMORY",
    "73KB IS NEEDED",
    "NOW SAVING...",
    "PLEASE DO NOT REMOVE THE MEMORY CARD (PS2)",
    "SAVE COMPLETED",
    "SAVE FAILED",
    "TOVARNE",
    "AAAAAAAA",
};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 640, "the texts outgrow their row in game/system/system_save.rows");
// Adds the string's offset within the pool to the pool's registered base symbol, so the result is
// only valid once kData has been loaded.
uint32_t text_at(text t) { return brc_sym_SystemSaveTexts + kPool.off[t]; }

// Size of the userinfo record handed to MemorySetSystemDir for every load and save.
constexpr uint32_t kUserInfoBytes = 5652;
// In AutoLoadMain the step word doubles as this count and starts at 2, so a load result shows for
// 178 fields. The auto-save counter starts at 0, so a save result shows for 180 fields.
constexpr uint32_t kShown = 180;           // a result stays on screen until this count
// For integer KB, "free > 70" here and "free >= 71" for saving pick the same cards.
constexpr int32_t kLoadRoomKb = 70;        // more than this (as MemoryType reports) holds a new save
constexpr int32_t kSaveRoomKb = 71;
constexpr ee_f32 kDepth{0x40000000u};      // 2.0, as the memory-card messages on the same screens
constexpr int32_t kOpaque = 255;
constexpr int32_t kResetJob = 3;
// The same number that kFunctions gives the AutoSaveInit job, so a retry runs the init again.
constexpr int32_t kAutoSaveRetryJob = 45;

// The defaults userinfo_init copies in. Each loop there runs to its row's count, so each array
// needs at least that many entries.
constexpr uint8_t kRules[5] = {2, 1, 2, 1, 1};
constexpr uint8_t kLevels[4] = {0x7F, 0x7F, 0, 3};
constexpr uint8_t kDisplay[8] = {0, 0, 0, 0, 0, 10, 0, 0};
constexpr uint8_t kExtra[2] = {0, 3};
constexpr uint16_t kAllColours = 31;
// Gallery entries open from the start: 0-23 and 32-97.
constexpr bool gallery_open(uint32_t i) { return i < 24 || (i >= 32 && i < 98); }

uint32_t user(Core& c) { return core_addr(c, brc_sym_userinfo); }

void draw(Core& c, text t, int32_t x, int32_t y) { FontDraw(c, text_at(t), x, y, kOpaque, kDepth); }
// Port 0 shows the slot 1 line and any other port the slot 2 line, always at 212,216.
void draw_slot(Core& c, uint32_t port) { draw(c, port ? kSlot2 : kSlot1, 212, 216); }

// One port's status as MemoryType gives it: the free KB less 2.
struct port_view {
  int32_t type, free, present;
};
port_view port_status(Core& c, uint32_t port) {
  // Three guest words that MemoryType fills, read back in the order type, free, present.
  guest_frame out(c, 12, true);
  MemoryType(c, port, out.addr(0), out.addr(4), out.addr(8));
  return {c.ld_s32(out.addr(0)), c.ld_s32(out.addr(4)), c.ld_s32(out.addr(8))};
}

// Registers userinfo as the data the card layer reads and writes, clears both slots and opens the
// layer. AutoLoadInit and AutoSaveInit both call it before their first field.
void set_system_dir(Core& c) {
  MemorySetSystemDir(c, user(c), kUserInfoBytes);
  MemorySlotClear(c, 0);
  MemorySlotClear(c, 1);
  MemoryOpen(c);
}

// --- Auto-load -------------------------------------------------------------------------------------

// The problem a port shows when nothing can be loaded from it, or nothing (a card with room).
void show_load_problem(Core& c, uint32_t port, const port_view& p) {
  const int32_t slot = int32_t(port);
  switch (p.type) {
    case MEMORY_TYPE_NONE: return slot_display_ex(c, slot, text_at(kNoCard), 0);
    case MEMORY_TYPE_UNFORMATTED: return slot_display_ex(c, slot, text_at(kUnformatted), 0);
    case MEMORY_TYPE_ILLEGAL: return slot_display_ex(c, slot, text_at(kIllegal), 0);
    case MEMORY_TYPE_FORMATTED:
      // A formatted card draws nothing when it holds a save or has more than 70 KB free.
      if (p.present != 1 && p.free <= kLoadRoomKb) slot_display_ex(c, slot, text_at(kShort), 1);
      return;
    default: return;
  }
}

// Returns 0 to be called again and 1 when the auto-load is over. With a save in port 0 it sets
// step 1 and port 0 and loads next field. When neither port has room or a save, it shows both
// ports' problems under the continue question. Otherwise it closes and ends without loading; for
// example, no card in port 0 and an empty card in port 1 ends at once with nothing shown.
uint32_t load_first_step(Core& c) {
  const port_view p0 = port_status(c, 0);
  const port_view p1 = port_status(c, 1);
  const auto unknown = [](const port_view& p) {
    return p.type == MEMORY_TYPE_UNKNOWN || (p.type == MEMORY_TYPE_FORMATTED && p.present == -1);
  };
  // A port whose type, or whose save's presence, is not known yet keeps the step at 0 until the
  // next field.
  if (unknown(p0) || unknown(p1)) return 0;
  if (p0.type == MEMORY_TYPE_FORMATTED && p0.present == 1) {
    c.st_u32(core_addr(c, brc_sym_AutoLoadStep), uint32_t(1));
    c.st_u32(core_addr(c, brc_sym_AutoLoadPort), uint32_t(0));
    return 0;
  }
  const auto room = [](const port_view& p) {
    return p.type == MEMORY_TYPE_FORMATTED && p.present == 0 && p.free > kLoadRoomKb;
  };
  const bool p1_save = p1.type == MEMORY_TYPE_FORMATTED && p1.present == 1;
  if (!room(p0) && !p1_save && !room(p1)) {
    show_load_problem(c, 0, p0);
    show_load_problem(c, 1, p1);
    // Any answer but 1 returns 0 with the step still 0, so the probes and the question repeat next
    // field.
    if (load_err_mes(c) != 1) return 0;
    MemoryClose(c);
    return 1;
  }
  // Only slot 1 is ever loaded from: room somewhere, or a save in slot 2, goes on without loading.
  MemoryClose(c);
  return 1;
}

}  // namespace

// Writes every default except the signature, check word, versus, high scores and name, which
// BackupromInit writes, and clears six SystemControl fields.
void userinfo_init(Core& c) {
  const uint32_t u = user(c);
  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t keys = UserInfo::keys.at(side).in(u);
    for (uint32_t i = 0; i < KeyConfig::masks.count; ++i) c.st(keys, KeyConfig::masks.at(i), KEY_DEFAULTS[i]);
  }
  for (uint32_t i = 0; i < 2; ++i) c.st(u, UserInfo::picture_offset.at(i), 0);
  c.st(u, UserInfo::margin.at(0), 22);
  c.st(u, UserInfo::margin.at(1), -22);
  for (uint32_t i = 0; i < UserInfo::rules.count; ++i) c.st(u, UserInfo::rules.at(i), kRules[i]);
  c.st(u, UserInfo::phase, 0);
  for (uint32_t i = 0; i < UserInfo::rules_tail.count; ++i) c.st(u, UserInfo::rules_tail.at(i), 0);
  c.st(u, UserInfo::word_70, 0);
  c.st(u, UserInfo::sound_mode, 0);
  // One default volume byte sets both the stored and the current music volume.
  const uint8_t volume = c.ld_u8(core_addr(c, brc_sym_volume_default));
  c.st(u, UserInfo::music_volume, int8_t(volume));
  c.st(u, UserInfo::music_current, int8_t(volume));
  for (uint32_t i = 0; i < UserInfo::levels.count; ++i) c.st(u, UserInfo::levels.at(i), kLevels[i]);
  for (uint32_t i = 0; i < UserInfo::display.count; ++i) c.st(u, UserInfo::display.at(i), kDisplay[i]);
  for (uint32_t i = 0; i < UserInfo::extra.count; ++i) c.st(u, UserInfo::extra.at(i), kExtra[i]);
  // Character records are numbered from 1, and record id - 1 keeps its id with its data zeroed.
  for (uint32_t id = 1; id <= SAVE_CHARACTERS; ++id) {
    const uint32_t rec = UserInfo::characters.at(id - 1).in(u);
    c.st(rec, CharacterSave::id, id);
    c.fill(CharacterSave::data.in(rec), 0, CharacterSave::data.bytes);
  }
  for (uint32_t i = 0; i < UserInfo::usecol.count; ++i) c.st(u, UserInfo::usecol.at(i), kAllColours);
  for (uint32_t i = 0; i < UserInfo::player_kind.count; ++i) c.st(u, UserInfo::player_kind.at(i), 0);
  // Every gallery check is cleared. gallery_open marks 24 + 66 = 90 entries as started.
  for (uint32_t i = 0; i < GALLERY_ENTRIES; ++i) {
    c.st(u, UserInfo::gcheck.at(i), 0);
    c.st(u, UserInfo::gstart.at(i), gallery_open(i) ? 1 : 0);
  }
  const uint32_t sc = core_addr(c, brc_sym_sc);
  c.st(sc, SystemControl::first, 0);
  c.st(sc, SystemControl::byte_1e, 0);
  c.st(sc, SystemControl::half_1a, 0);
  c.st(sc, SystemControl::half_26, 0);
  c.st(sc, SystemControl::word_14, 0);  // the auto-save flag goes with it
  c.st(sc, SystemControl::byte_24, 0);
}

// Marks the record as the game's: the signature text and check word that BauckUpChkChank tests,
// empty versus and high-score tables, and the default name.
void BackupromInit(Core& c) {
  const uint32_t u = user(c);
  c.copy(UserInfo::signature.in(u), text_at(kSignature), UserInfo::signature.bytes);
  c.st(u, UserInfo::check_word, USERINFO_CHECK_WORD);
  Diagram_Clear(c, UserInfo::versus.in(u));
  HighScore_Clear(c, UserInfo::high_scores.in(u));
  c.copy(UserInfo::name.in(u), text_at(kDefaultName), UserInfo::name.bytes);
}

// Compares bytes until both sides reach the same NUL, so a changed letter or a lost NUL returns 1.
// Bytes past the NUL are never checked, and then the check word must match too.
uint32_t BauckUpChkChank(Core& c) {
  const uint32_t u = user(c);
  const uint32_t expected = text_at(kSignature);
  for (uint32_t i = 0;; ++i) {
    const uint8_t a = c.ld_u8(UserInfo::signature.in(u) + i);
    if (a != c.ld_u8(expected + i)) return 1;
    if (a == 0) break;
  }
  return c.ld(u, UserInfo::check_word) == USERINFO_CHECK_WORD ? 0 : 1;
}

// Also called to restart the auto-load from the probes after NO to the failed-load question.
void AutoLoadInit(Core& c) {
  set_system_dir(c);
  c.st_u32(core_addr(c, brc_sym_AutoLoadStep), uint32_t(0));
  c.st_u32(core_addr(c, brc_sym_AutoLoadCursor), uint32_t(0));
}

// Step 0 probes the ports and step 1 starts the load. From step 2 the step word polls the load,
// counts the result's display up to kShown, and then ends or asks.
uint32_t AutoLoadMain(Core& c) {
  const uint32_t step_at = core_addr(c, brc_sym_AutoLoadStep);
  const int32_t step = c.ld_s32(step_at);
  const uint32_t port = c.ld_u32(core_addr(c, brc_sym_AutoLoadPort));
  if (step == 0) return load_first_step(c);
  if (step == 1) {
    MemoryClose(c);
    MemoryLoad(c, port);
    c.st_u32(step_at, uint32_t(2));
    c.st_u32(core_addr(c, brc_sym_AutoLoadCursor), uint32_t(0));
    return 0;
  }
  // A positive result means the load is still running. The step is not advanced, so the display
  // count only starts once the load has finished.
  const int32_t result = MemoryCheck(c);
  if (result > 0) {
    draw_slot(c, port);
    draw(c, kLoading, 248, 240);
    return 0;
  }
  if (step < int32_t(kShown)) {
    c.st_u32(step_at, uint32_t(step + 1));
    if (result == 0) {
      draw_slot(c, port);
      draw(c, kLoadComplete, 242, 240);
    } else if (result == MEMORY_ERR_CHECKSUM) {
      draw_slot(c, port);
      draw(c, kLoadError, 248, 240);
      draw(c, kCorrupted, 218, 256);
    } else if (result != MEMORY_ERR_FILE) {
      vm_error(c, result, 0, int32_t(port));
    }
    return 0;
  }
  if (result == 0) return 1;
  draw_slot(c, port);
  // Answer 1 ends the auto-load without the record and 0 restarts it. Any other answer leaves the
  // step at kShown or above, so the question is asked again next field.
  const int32_t answer = load_err_mes_ex(c, text_at(kLoadFailed));
  if (answer == 1) return 1;
  if (answer == 0) AutoLoadInit(c);
  return 0;
}

// Flag 0 does nothing. Any other value but AUTOSAVE_RUN changes to job 3 and clears the flag.
// AUTOSAVE_RUN tears down the main screen, reloads the font, resets every auto-save word and the
// job's step and timer, and steps to the next job.
void AutoSaveInit(Core& c) {
  const uint32_t sc = core_addr(c, brc_sym_sc);
  const uint8_t flag = c.ld(sc, SystemControl::autosave);
  if (flag == 0) return;
  if (flag != AUTOSAVE_RUN) {
    JobChange(c, kResetJob);
    c.st(sc, SystemControl::autosave, 0);
    return;
  }
  g_main_End(c);
  load_font(c);
  c.st(sc, SystemControl::autosave, 0);
  set_system_dir(c);
  c.st_u32(core_addr(c, brc_sym_AutoSaveState), uint32_t(0));
  c.st_u32(core_addr(c, brc_sym_AutoSaveCursor), uint32_t(0));
  c.st_u32(core_addr(c, brc_sym_AutoSaveDeclined), uint32_t(0));
  c.st_u32(core_addr(c, brc_sym_AutoSaveLastType), uint32_t(0));
  c.st_u32(core_addr(c, brc_sym_JobStep), uint32_t(0));
  c.st_u32(core_addr(c, brc_sym_JobTimer), uint32_t(0));
  JobNext(c);
}

namespace {

// The player skipped the auto-save, or it is done.
autosave_step autosave_over(Core& c) {
  c.st(core_addr(c, brc_sym_sc), SystemControl::autosave, 1);
  return autosave_step::done;
}

// Probes port 0 every field. A change of card type forgets the cursor, state and declined flag, so
// a swapped card starts its questions over.
autosave_step autosave_watch(Core& c) {
  const uint32_t state = core_addr(c, brc_sym_AutoSaveState);
  const uint32_t cursor = core_addr(c, brc_sym_AutoSaveCursor);
  const uint32_t declined = core_addr(c, brc_sym_AutoSaveDeclined);
  const uint32_t last = core_addr(c, brc_sym_AutoSaveLastType);
  const port_view p = port_status(c, 0);
  const auto forget = [&] {
    c.st_u32(cursor, uint32_t(0));
    c.st_u32(state, uint32_t(0));
    c.st_u32(declined, uint32_t(0));
  };
  if (p.type != c.ld_s32(last)) {
    forget();
    c.st_u32(last, uint32_t(p.type));
  }
  text problem = kIllegal;
  switch (p.type) {
    case MEMORY_TYPE_UNKNOWN:
      forget();
      return autosave_step::going;
    case MEMORY_TYPE_NONE:
      problem = kNoCard;
      break;
    case MEMORY_TYPE_UNFORMATTED:
      problem = kUnformatted;
      // The format question is asked until declined is set. Answer 1 sets state 2, which formats
      // and then saves.
      if (c.ld_s32(declined) == 0) {
        draw_slot(c, 0);
        if (save_format_mes(c, text_at(kUnformatted)) == 1) c.st_u32(state, uint32_t(2));
        return autosave_step::going;
      }
      break;
    case MEMORY_TYPE_FORMATTED:
      // A card with a save is overwritten; an empty card needs at least 71 KB free.
      if (p.present == 1 || (p.present == 0 && p.free >= kSaveRoomKb)) {
        c.st_u32(state, uint32_t(1));
        return autosave_step::going;
      }
      // A formatted card whose save presence is not known yet just waits.
      if (p.present != 0) return autosave_step::going;
      problem = kShort;
      break;
    default:
      problem = kIllegal;
      break;
  }
  draw_slot(c, 0);
  if (problem == kShort) draw(c, kNeeded, 236, 316);
  // Only answer 1, skip, closes the layer and ends the auto-save; any other answer asks again next
  // field.
  if (save_err_mes(c, text_at(problem)) != 1) return autosave_step::going;
  MemoryClose(c);
  return autosave_over(c);
}

// The result word enters at 1, so the first field polls MemoryCheck. While the save runs the
// saving lines show and the counter stays at 0, then the result shows for 180 fields.
autosave_step autosave_show(Core& c, uint32_t result_at, uint32_t counter_at) {
  const int32_t result = c.ld_s32(result_at);
  if (result > 0) {
    c.st_u32(result_at, uint32_t(MemoryCheck(c)));
    draw_slot(c, 0);
    draw(c, kSaving, 242, 236);
    draw(c, kDoNotRemove, 68, 272);
    return autosave_step::going;
  }
  const int32_t counter = c.ld_s32(counter_at);
  if (counter < int32_t(kShown)) {
    c.st_u32(counter_at, uint32_t(counter + 1));
    if (result == MEMORY_ERR_CALL) {
      vm_error(c, -9, 0, 0);  // the layer's failed call reads "SAVE ERROR!!" here
    } else if (result < 0) {
      vm_error(c, result, 0, 0);
      if (result == MEMORY_ERR_FULL) draw(c, kNeeded, 236, 276);
    } else {
      draw_slot(c, 0);
      draw(c, kSaveCompleted, 236, 236);
    }
    return autosave_step::going;
  }
  // After the display, success ends the save. Otherwise the skip question asks: 1 ends the save, 0
  // asks for the save again, and any other answer keeps asking.
  if (result == 0) return autosave_over(c);
  draw_slot(c, 0);
  const int32_t answer = save_err_mes_ex(c, text_at(kSaveFailed));
  if (answer == 1) return autosave_over(c);
  return answer == 0 ? autosave_step::again : autosave_step::going;
}

}  // namespace

// State 0 watches the card, 1 or 2 start the save (2 formats first), and 3 shows the result. Any
// other state does nothing and goes on.
autosave_step autosave_field(Core& c, uint32_t result, uint32_t shown) {
  const uint32_t state = core_addr(c, brc_sym_AutoSaveState);
  const int32_t a = c.ld_s32(state);
  if (a == 0) return autosave_watch(c);
  if (a == 1 || a == 2) {
    // The directory is registered again after the close, before the save or the format and save is
    // started.
    MemoryClose(c);
    MemorySetSystemDir(c, user(c), kUserInfoBytes);
    if (a == 1)
      MemorySave(c, 0);
    else
      MemoryFormatAndSave(c, 0);
    c.st_u32(state, uint32_t(3));
    c.st_u32(result, uint32_t(1));
    c.st_u32(shown, uint32_t(0));
    c.st_u32(core_addr(c, brc_sym_AutoSaveCursor), uint32_t(0));
    return autosave_step::going;
  }
  if (a == 3) return autosave_show(c, result, shown);
  return autosave_step::going;
}

// done changes to job 3. again sets the flag back to AUTOSAVE_RUN before changing to the retry
// job, so its AutoSaveInit sets everything up afresh instead of going to job 3. going stays in
// this job.
void AutoSaveMain(Core& c) {
  // The job keeps the save's result and its count in its own step and timer words.
  const autosave_step s = autosave_field(c, core_addr(c, brc_sym_JobStep), core_addr(c, brc_sym_JobTimer));
  if (s == autosave_step::done) return JobChange(c, kResetJob);
  if (s == autosave_step::again) {
    c.st(core_addr(c, brc_sym_sc), SystemControl::autosave, uint8_t(AUTOSAVE_RUN));
    JobChange(c, kAutoSaveRetryJob);
  }
}

namespace {
// The two auto-save routines run as jobs 45 and 46. kAutoSaveRetryJob and the retry path depend on
// 45 being AutoSaveInit.
const core_fn_def kFunctions[] = {
    CORE_FN(userinfo_init, 0), CORE_FN(BackupromInit, 0), CORE_FN(BauckUpChkChank, 0), CORE_FN(AutoLoadInit, 0),
    CORE_FN(AutoLoadMain, 0),  core_fn_job(45, CORE_FN(AutoSaveInit, 0)), core_fn_job(46, CORE_FN(AutoSaveMain, 0)),
};
// Places the text pool at the base symbol that text_at adds its offsets to.
constexpr core_data kData[] = {kPool.data(brc_sym_SystemSaveTexts)};
}  // namespace

const std::span<const core_fn_def> brc_fns_system_save = kFunctions;
const std::span<const core_data> brc_data_system_save = kData;

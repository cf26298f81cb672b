/*
 * Records a live session into a replay_data and prepares a session to play one back. rp_record
 * copies the build identity and both memory cards, then installs on_input as the session's input
 * hook. From then on, each field's input is appended in order, and at every RP_CHECK_INTERVAL-th
 * field the Core's hash is stored first. rp_watch adds fight marks between fields. rp_write saves
 * with the current hash as a final check. rp_start reinitialises a session and rebuilds the
 * recorded saves on its detached cards.
 */
#include "host/play/replay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "host/common/message.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"
#include "host/storage/save.h"

namespace {

// The field must equal the number of inputs already recorded, so field 0 comes first and any gap
// or repeat breaks the record. After a mismatch nothing is pushed, so r->fields stops advancing
// and every later field mismatches too. Field 0 always gets a check, since 0 % RP_CHECK_INTERVAL
// is 0, and the check is pushed before that field's input.
void on_input(void* user, uint32_t field, const session_input& input) {
  auto* r = static_cast<replay_data*>(user);
  if (field != r->fields) {
    r->broken = 1;
    return;
  }
  if (field % RP_CHECK_INTERVAL == 0 && rp_push_check(r, field, core_hash(r->recorded->host)) != 0) r->broken = 1;
  if (rp_push_input(r, input) != 0) r->broken = 1;
}

// The card's saves: names, attributes and sizes, with the bytes of each directory's main save file.
int copy_card(const mc_card* from, replay_card* to) {
  // Directories past RP_MAX_DIRS and files past RP_MAX_FILES are left out of the record.
  to->dir_count = uint32_t(std::min(mc_card_count(from), int(RP_MAX_DIRS)));
  for (uint32_t d = 0; d < to->dir_count; ++d) {
    const save_dir* dir = mc_card_at(from, int(d));
    replay_dir& rd = to->dirs[d];
    std::snprintf(rd.name, sizeof rd.name, "%s", dir->name);
    rd.attribute = dir->attribute;
    rd.file_count = uint32_t(std::min(dir->file_count, int(RP_MAX_FILES)));
    for (uint32_t f = 0; f < rd.file_count; ++f) {
      const save_file& file = dir->files[f];
      replay_saved_file& rf = rd.files[f];
      std::snprintf(rf.name, sizeof rf.name, "%s", file.name);
      rf.attribute = file.attribute;
      rf.size = uint32_t(file.data.size());
      // Only the file named like its directory keeps its bytes. Every other file keeps its name,
      // attribute and size with null data, and rebuild_card later fills it with zeros. On a failed
      // malloc, the buffers already copied stay in the record for rp_free.
      if (rf.size == 0 || std::strcmp(file.name, dir->name) != 0) continue;
      rf.data = static_cast<uint8_t*>(std::malloc(rf.size));
      if (!rf.data) return -1;
      std::memcpy(rf.data, file.data.data(), rf.size);
    }
  }
  return 0;
}

// Zero bytes for files recorded without their data, written a block at a time.
constexpr uint32_t kZeroBlock = 65536;
const uint8_t kZeros[kZeroBlock] = {};

// Each recorded directory is created and then looked up again, and the same is done for each of
// its files. A file with bytes is written in one call at offset 0; a file without bytes is
// zero-filled in blocks. For example, a size of 150000 is written as 65536, 65536 and 18928. The
// first failure returns -1 and leaves the card partly built. A null card with no recorded
// directories succeeds.
int rebuild_card(const replay_card& rc, mc_card* card) {
  for (uint32_t d = 0; d < rc.dir_count; ++d) {
    const replay_dir& rd = rc.dirs[d];
    if (!card || mc_card_mkdir(card, rd.name) != MC_OK) return -1;
    const int dir = mc_card_find(card, rd.name);
    if (dir < 0) return -1;
    for (uint32_t f = 0; f < rd.file_count; ++f) {
      const replay_saved_file& rf = rd.files[f];
      if (mc_card_create(card, dir, rf.name) != MC_OK) return -1;
      const int file = save_dir_find(mc_card_at(card, dir), rf.name);
      if (file < 0) return -1;
      if (rf.size == 0) continue;
      if (rf.data) {
        if (mc_card_write(card, dir, file, 0, rf.data, rf.size) != MC_OK) return -1;
        continue;
      }
      // A size the card cannot hold fails before anything is written for the file.
      if (uint64_t(rf.size) > uint64_t(std::max(mc_card_free_kb(card), 0)) * 1024) return -1;
      for (uint32_t at = 0; at < rf.size;) {
        const uint32_t piece = std::min(kZeroBlock, rf.size - at);
        if (mc_card_write(card, dir, file, at, kZeros, piece) != MC_OK) return -1;
        at += piece;
      }
    }
  }
  return 0;
}

}  // namespace

void rp_build_of(core_host* host, const char* const* names, uint32_t count, replay_build* out) {
  // Zeroing first leaves unused extension slots empty.
  std::memset(out, 0, sizeof *out);
  out->release = BRC_RELEASE_VALUE;
  std::memcpy(out->boot_sha256, host->elf_sha256, sizeof out->boot_sha256);
  out->state_hash_version = RP_STATE_HASH_VERSION;
  out->core_build = core_build_id(host);
  out->extension_count = std::min(count, RP_MAX_EXTENSIONS);
  for (uint32_t i = 0; i < out->extension_count; ++i)
    std::snprintf(out->extensions[i], sizeof out->extensions[i], "%s", names[i]);
}

replay_data* rp_record(session* s, uint32_t unlocks, const char* const* names, uint32_t count) {
  replay_data* r = rp_new();
  if (!r) return nullptr;
  core_host* host = s->host;
  rp_build_of(host, names, count, &r->build);
  r->unlocks = unlocks;
  r->recorded = s;
  // The present flag is copied for both slots, but contents are copied only when the host holds a
  // card object. On failure, rp_free releases what was already copied. The hook is installed only
  // after both copies succeed.
  for (int i = 0; i < 2; ++i) {
    r->cards[i].present = host->card_present[i] ? 1 : 0;
    if (r->cards[i].present && host->cards[i] && copy_card(host->cards[i], &r->cards[i]) != 0) {
      rp_free(r);
      return nullptr;
    }
  }
  // on_input expects field 0 first, so a recording started after the boot cannot be a whole
  // session.
  if (host->field != 0) r->broken = 1;
  s->input_hook = &on_input;
  s->input_hook_user = r;
  return r;
}

// Looks up the name of the current job's function and compares it with "GameMain". Only a change
// against in_fight, which rp_new starts at 0, records a mark. The mark lands at r->fields, the
// number of fields recorded so far.
int rp_watch(replay_data* r, core_host* host) {
  if (!r) return 0;
  const uint32_t job = core_host_job_mode(host);
  const char* name = core_host_func_name(ee_r32(host, JobTable::job.at(job).in(brc_sym_jobfunc)));
  const uint32_t inside = std::strcmp(name, "GameMain") == 0 ? 1 : 0;
  if (inside == r->in_fight) return 0;
  r->in_fight = inside;
  const uint32_t kind = inside ? RP_MARK_FIGHT : RP_MARK_END;
  rp_mark(r, kind);
  return int(kind);
}

int rp_write(const replay_data* r, const char* path, char* msg, std::size_t msg_size) {
  uint64_t hash = 0;
  // A record with no session, such as a decoded one, is saved without a final check.
  if (r->recorded) hash = core_hash(r->recorded->host);
  if (r->broken)
    return msg_fail(msg, msg_size, "the session's fields didn't run in order from the boot, so the record isn't the session");
  return rp_save(r, path, r->recorded ? &hash : nullptr, msg, msg_size);
}

// The session is initialised before its cards are detached and rebuilt, so the rebuild writes to
// the host's detached cards. The first card that fails stops the loop before the second card is
// built.
int rp_start(const replay_data* r, session* s) {
  session_init(s, s->host, r->unlocks);
  session_detach_cards(s);
  for (int i = 0; i < 2; ++i)
    if (rebuild_card(r->cards[i], s->host->cards[i]) != 0) return -1;
  return 0;
}

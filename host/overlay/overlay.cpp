/*
 * Connects the overlay to a running core host. The archive's place comes from the disc and its
 * file table from guest memory at brc_sym_seekpos; they bind the English text to the disc's
 * pictures and load the two HUD font pictures that draw button prompts. update_prompts then feeds
 * each player's current button letters and help codes into those prompts. tl_bind_host and
 * tl_host_picture each reread the archive and table through host_archive, because nothing is kept
 * between calls. Failures come back as messages in msg or notes on the sink, and no call aborts.
 */
#include "host/overlay/overlay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/system/rows/archive.h"
#include "host/app/input.h"
#include "host/app/remap.h"
#include "host/common/le.h"
#include "host/common/message.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"
#include "host/overlay/bind.h"

namespace {

// Appends each note to the std::string given as user, so the missing-picture notes pile up into
// one block.
void keep_line(void* user, const char* text) { *static_cast<std::string*>(user) += text; }

int read_disc(void* user, uint32_t lsn, uint32_t count, void* out) {
  // Adapts core_host_disc_read to tl_sector_reader, with the host passed as user.
  return core_host_disc_read(static_cast<core_host*>(user), lsn, count, out);
}

// The archive's first sector and its file table with the number of files; false without an archive.
bool host_archive(core_host* host, uint32_t* lsn, std::vector<tl_file_row>* table, uint32_t* count) {
  uint32_t size = 0;
  if (core_host_disc_find(host, TL_ARCHIVE, lsn, &size) != 0) return false;
  // Rows are 8 bytes each, the start then the unpacked size, both little-endian, for TL_TABLE_ROWS
  // rows: 1023 × 8 = 8184 bytes.
  const uint8_t* rows = ee_rptr(host, brc_sym_seekpos, TL_TABLE_ROWS * 8);
  table->resize(TL_TABLE_ROWS);
  for (uint32_t k = 0; k < TL_TABLE_ROWS; ++k) (*table)[k] = {le_u32(rows + 8 * k), le_u32(rows + 8 * k + 4)};
  *count = tl_count_files(table->data(), size);
  return true;
}


}  // namespace

tl_text* open_text(const char* text_folder, core_host* host, const msg_sink* notes, char* msg, std::size_t msg_size) {
  if (msg && msg_size) msg[0] = 0;
  char main_path[TL_PATH_ROOM], fonts[TL_PATH_ROOM];
  const int a = std::snprintf(main_path, sizeof main_path, "%s/en/main.lang", text_folder);
  const int b = std::snprintf(fonts, sizeof fonts, "%s/fonts", text_folder);
  // snprintf returns the length it needed, so a result that fills the buffer means the path was
  // cut and nothing is opened.
  if (a < 0 || std::size_t(a) >= sizeof main_path || b < 0 || std::size_t(b) >= sizeof fonts) return nullptr;
  char why[2048] = "";
  tl_text* text = tl_open(BRC_RELEASE_VALUE, main_path, fonts, why, sizeof why);
  if (!text) {
    msg_fail(msg, msg_size, "the English text: %s", why);
    return nullptr;
  }
  std::string missing;
  // Notes about pictures not on the disc are collected here and sent as a single note after
  // binding, rather than one note each.
  const msg_sink keep{&keep_line, &missing};
  const int bound = tl_bind_host(text, host, &keep, why, sizeof why);
  if (bound < 0) {
    // Freed before returning so that a failed bind leaves nothing open.
    tl_free(text);
    msg_fail(msg, msg_size, "the English text: %s", why);
    return nullptr;
  }
  if (!missing.empty()) msg_note(notes, "brc: the English text: some pictures are not on this disc:\n%s", missing.c_str());
  msg_note(notes, "brc: English text for %d pictures\n", bound);
  return text;
}

pr_prompts* open_prompts(core_host* host, const msg_sink* notes) {
  indexed_picture p067{}, p068{};
  // && stops at the first failure, so picture 068 is not read when 067 fails; either way both
  // pixel pointers are null or allocated, which keeps the frees below well-defined.
  const bool found = tl_host_picture(host, PR_FONT_FILE, "067", &p067) == 0 &&
                     tl_host_picture(host, PR_FONT_FILE, "068", &p068) == 0;
  pr_prompts* prompts = nullptr;
  if (!found) {
    msg_note(notes, "brc: button prompts: the HUD font isn't on this disc\n");
  } else {
    char why[256] = "";
    prompts = pr_open(&p067, &p068, why, sizeof why);
    if (!prompts) msg_note(notes, "brc: button prompts: %s\n", why);
  }
  std::free(p067.pixels);
  std::free(p068.pixels);
  return prompts;
}

void update_prompts(pr_prompts* prompts, const input* in) {
  if (!prompts || !in) return;
  // Both players get their prompt letters and help codes, and the help codes depend on the
  // player's confirm button.
  for (int player = 0; player < 2; ++player) {
    uint8_t codes[4], help[4];
    input_prompt_letters(in, player, codes);
    pr_set(prompts, player, codes);
    pr_help_codes(codes, input_confirm(in, player), help);
    pr_set_help(prompts, player, help);
  }
  // The shared prompt follows whichever player input reports as last.
  pr_set_shared(prompts, input_last_player(in));
}

int tl_bind_host(tl_text* text, core_host* host, const msg_sink* notes, char* msg, std::size_t msg_size) {
  uint32_t lsn = 0, count = 0;
  std::vector<tl_file_row> table;
  if (!host_archive(host, &lsn, &table, &count)) return msg_fail(msg, msg_size, "the disc has no CDDATA.BIN");
  const int bound = tl_bind(text, &read_disc, host, lsn, table.data(), count, notes);
  // Every negative result from tl_bind is reported as running out of memory.
  if (bound < 0) return msg_fail(msg, msg_size, "out of memory");
  return bound;
}

int tl_host_picture(core_host* host, uint32_t n, const char* path, indexed_picture* out) {
  // Cleared before the archive lookup, so a disc without the archive also leaves out zeroed with
  // null pixels.
  std::memset(out, 0, sizeof *out);
  uint32_t lsn = 0, count = 0;
  std::vector<tl_file_row> table;
  if (!host_archive(host, &lsn, &table, &count)) return -1;
  return tl_read_picture(&read_disc, host, lsn, table.data(), count, n, path, out);
}

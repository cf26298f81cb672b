// A PS2 memory card held in memory: up to 16 save directories with the card's limits and result
// codes, loaded from the release's save files and written back one save file per directory when the
// game finishes changing it. Sessions take detached copies for saved states and replays.
// Cards are used on the main thread only.
#pragma once

#include <cstdint>

#include "host/common/message.h"

#include "host/storage/save.h"

// The PS2 memory-card library's result codes, handed to the game unchanged.
inline constexpr int MC_OK = 0;
inline constexpr int MC_NO_SPACE = -3;    // no space, too many entries, no memory
inline constexpr int MC_NOT_FOUND = -4;   // no such directory or file, or it already exists
inline constexpr int MC_BAD_NAME = -5;    // a reserved name, or 32 characters or more
inline constexpr int MC_NOT_EMPTY = -6;   // the directory still has files
inline constexpr int MC_CARD_KB = 8000;
inline constexpr int MC_MAX_DIRS = 16;
inline constexpr int MC_MAX_EXTENSIONS = 32;

struct mc_card;

// A new card; nullptr only when memory runs out. With a save folder and a release that has a system
// directory it loads that release's save files, reporting unusable ones to notes (which may be null)
// and reserving their names; otherwise it starts empty and is never written to disk. The card keeps a
// copy of the sink for the saves it later fails to write; its user must outlive the card.
mc_card* mc_card_open(const char* save_folder, int release, const msg_sink* notes);
void mc_card_close(mc_card* card);

// The active extensions (at most 32, names cut to 63 characters), stamped into every directory the
// card writes; flags nullptr means 0 (not save-compatible). A count of 0 or less clears them.
void mc_card_set_extensions(mc_card* card, const char* const* names, const uint32_t* flags, int count);

int mc_card_free_kb(const mc_card* card);
int mc_card_count(const mc_card* card);
const save_dir* mc_card_at(const mc_card* card, int index);  // nullptr when out of range
int mc_card_find(const mc_card* card, const char* name);     // -1 when absent

// The game's editing operations: MC_OK or a result code.
int mc_card_mkdir(mc_card* card, const char* name);
int mc_card_rmdir(mc_card* card, int index);
int mc_card_create(mc_card* card, int dir, const char* file_name);
int mc_card_unlink(mc_card* card, int dir, int file);
int mc_card_write(mc_card* card, int dir, int file, uint32_t offset, const void* bytes, uint32_t length);

// Writes the directory's save file, or deletes it when the directory no longer exists; 0 or -1.
// Nothing happens for a card without a save folder, a detached card, or a name that is not one of
// the release's directories.
int mc_card_commit(mc_card* card, const char* dir_name);

// For good: the card never writes to disk again and stamps zero times.
void mc_card_detach(mc_card* card);
uint32_t mc_card_changes(const mc_card* card);
// dst holds a deep copy of src's contents (its own folder, sink and detached flag kept); 0 or -1.
int mc_card_assign(mc_card* dst, const mc_card* src);
// A new detached deep copy, or nullptr when memory runs out.
mc_card* mc_card_clone(const mc_card* card);
// A hash of the contents (names, attributes, file data); times, stamps and counters left out.
uint64_t mc_card_hash(const mc_card* card);

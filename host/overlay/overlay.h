// The English text and the button prompts as the main program opens them for a run, over the Core
// host's disc, and the prompts' letters kept up to date with the players' controllers.
#pragma once

#include <cstddef>

#include "host/overlay/game_files.h"
#include "host/overlay/prompts.h"
#include "host/overlay/text_file.h"

struct core_host;
struct input;
struct msg_sink;

// Binds the text's entries (bind.h) to the pictures of the Core host's disc, with the file table in
// its guest memory: the number bound, or -1 with "the disc has no CDDATA.BIN" when the archive is not
// on the disc, or "out of memory".
int tl_bind_host(tl_text* text, core_host* host, const msg_sink* notes, char* msg, std::size_t msg_size);
// One picture of the Core host's disc by file number and path: 0, or -1 with `out` cleared.
int tl_host_picture(core_host* host, uint32_t n, const char* path, indexed_picture* out);
// Reads <text_folder>/en/main.lang for this build's release with the faces of <text_folder>/fonts,
// and binds it to the pictures of the host's disc. On success, notes "brc: the English text: some
// pictures are not on this disc:" followed by one line per picture left out (when any are), then
// "brc: English text for <n> pictures". nullptr with "the English text: <why>" when reading or
// binding fails, or with an empty message when a path does not fit.
tl_text* open_text(const char* text_folder, core_host* host, const msg_sink* notes, char* msg, std::size_t msg_size);
// The HUD font's pictures from the host's disc for the prompts; nullptr with a note ("brc: button
// prompts: the HUD font isn't on this disc", or "brc: button prompts: <why>") when they cannot be
// had, and the game then keeps its own symbols.
pr_prompts* open_prompts(core_host* host, const msg_sink* notes);
// Once a field: each player's letters from their bindings, the help line's (Cross and Circle traded
// for a player who confirms with Cross), and the player whose help letters show. Does nothing when
// either is null.
void update_prompts(pr_prompts* prompts, const input* in);

// The Core host: one running instance of the Core together with everything its imports act on (the
// disc or the extracted files, two memory cards, the counters of fields and vblanks, the call log)
// and the callbacks through which the GS emulation and the sound driver receive the game's output.
// It opens over the user's game files, loads and checks the boot executable, runs GameBoot once and
// GameField once per field under a trap guard, and reports job changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/link.h"
#include "host/common/message.h"
#include "host/core/pad.h"
#include "host/storage/asset_store.h"
#include "host/storage/disc_image.h"
#include "host/storage/mc_card.h"
#include "host/storage/release.h"

struct core_state;
struct lockstep_trace;
struct core_symbols;

struct core_host_config {
  const char* data_dir = nullptr;   // the user data folder with the extracted files
  const char* disc_path = nullptr;  // run straight from this image instead
  const char* elf_path = nullptr;   // load this boot executable instead of the disc's
  FILE* log = nullptr;              // the Core log; nullptr turns it off
  // Lines reported without failing (saves the cards skip or cannot write, a boot executable this
  // build cannot verify), each whole with its "brc: " and line break; nullptr drops them. The sink's
  // user must outlive the host.
  const msg_sink* notes = nullptr;
  int card1_kind = 2;               // core_host_card_kind values
  int card2_kind = 2;
  const char* save_folder = nullptr;  // backs a card of kind 2
  const char* const* extensions = nullptr;
  uint32_t extension_count = 0;
  // The release this build plays: nullptr for the build's own; tests give a synthetic one, with the
  // table identification picks it from.
  const struct release* release = nullptr;
  release_table releases = release_builtin();
};

using core_gif_cb = void (*)(void* user, uint32_t tag_addr);
using core_rpc_cb = void (*)(void* user, uint32_t field, uint32_t fn, const uint8_t* send, uint32_t send_size);
using core_cd_read_cb = void (*)(void* user, uint32_t field, uint32_t lsn, uint32_t count);
// An attached lockstep trace's answer to one import call: the PS2's recorded result, or `result`.
using core_trace_answer = uint32_t (*)(core_host* host, uint32_t id, uint32_t result, const uint32_t* args,
                                       uint32_t count);

// Told of every import call with the host's result and the argument words, before any trace answers.
using core_import_observer = void (*)(core_host* host, uint32_t id, uint32_t result, const uint32_t* args,
                                      uint32_t count);

struct core_host {
  Core core;                   // first: the host record is the Core's instance
  core_host* env = nullptr;    // the Core's env instance is the address of this field
  uint8_t* mem = nullptr;
  uint64_t mem_size = 0;
  uint32_t own_end = 0;        // the initial stack pointer rounded up to 4 KB
  core_state* state = nullptr;
  uint8_t elf_sha256[32] = {};
  uint32_t field = 0;          // fields completed
  uint32_t vblank = 0;
  FILE* log = nullptr;
  char log_last[512] = {};
  uint32_t log_repeats = 0;
  asset_store* store = nullptr;  // exactly one of store and image is set
  disc_image* image = nullptr;
  pad_state pads[2] = {};        // this field's input of port 0 and 1, set before each field
  uint8_t act_set[2] = {};       // scePadSetActDirect was called this field
  uint8_t act[2][2] = {};        // the actuator bytes it gave last
  uint32_t mc_pending = 0;
  uint32_t mc_cmd = 0;
  int32_t mc_result = 0;
  uint32_t card_present[2] = {};
  mc_card* cards[2] = {};
  uint32_t next_module = 0;
  uint32_t instantiated = 0;
  lockstep_trace* trace = nullptr;
  core_trace_answer trace_answer = nullptr;  // installed with trace
  core_gif_cb gif_cb = nullptr;
  void* gif_user = nullptr;
  core_rpc_cb rpc_cb = nullptr;
  core_cd_read_cb cd_read_cb = nullptr;
  void* snd_user = nullptr;

  const release* rel = nullptr;             // the release being played
  core_functions functions;                 // the Core's function table
  std::shared_ptr<const core_symbols> symbols;  // the boot executable's function names
  core_link link;                           // the Core's bound addresses and a test's fakes
  core_import_observer observe_import = nullptr;  // sees every import call first (testing/import_recorder.h)
};

// "store" 2, "empty" 1, "none" 0, anything else -1.
int core_host_card_kind(const char* text);
// 0, or -1 with the reason in msg (see host/common/message.h), one line naming the file at fault
// where there is one: a boot executable that cannot be read, is larger than guest RAM, has the wrong
// shape or a segment outside guest RAM, and memory running out each have theirs. The record needs no
// preparation.
int core_host_open(core_host* host, const core_host_config& config, char* msg, std::size_t msg_size);
// GameBoot once; -1 when the Core trapped, with the trap in msg.
int core_host_boot(core_host* host, char* msg, std::size_t msg_size);
// One field; -1 when the Core trapped, with the trap in msg (the field count then stays).
int core_host_field(core_host* host, char* msg, std::size_t msg_size);
// Releases everything open created; safe after a failed open.
void core_host_close(core_host* host);
// The game's job number.
uint32_t core_host_job_mode(core_host* host);
// The game's name for the function at an EE code address, from the executable a host loaded last, or
// "?".
const char* core_host_func_name(uint32_t addr);

// The host behind an import's env argument.
inline core_host* core_host_of(w2c_env* env) { return *reinterpret_cast<core_host**>(env); }

// Reads sectors by the disc's own numbers from the extracted files or the image; 0 or non-zero.
int core_host_disc_read(core_host* host, uint32_t lsn, uint32_t count, void* out);
// Finds a file by disc path; 0 or non-zero.
int core_host_disc_find(core_host* host, const char* path, uint32_t* lsn, uint32_t* size);
// The boot executable the disc's SYSTEM.CNF names, from the extracted files or the image: 0 with its
// bytes in *out and its disc path ("\SLPM_709.13;1") in *name; -1 with one line in msg naming what
// could not be read, or a size larger than guest RAM or running past the image's end (refused before
// anything that large is allocated).
int core_host_read_boot(core_host* host, std::vector<uint8_t>* out, std::string* name, char* msg,
                        std::size_t msg_size);

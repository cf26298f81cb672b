/*
 * Plays, records and checks replays during a run, with all shared state kept in run_state.
 * run_replay_open loads the replay named by --play and takes its card kinds, extensions and field
 * limit; run_replay_prepare then checks that this build can play it and starts the session from
 * it. run_replay_begin sets up a recorder for a run that neither plays nor traces, and for a
 * played replay in a window finds the field where fast playback stops. Each field,
 * run_replay_input supplies the recorded input and run_replay_after_field updates fast mode and
 * may write a fight's replay. run_replay_end makes the last check, writes the --record file and
 * frees both replays.
 */
#include "host/app/run_replay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/app/display.h"
#include "host/app/run.h"
#include "host/app/settings.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"
#include "host/play/replay.h"
#include "host/storage/fs.h"

namespace {

// The played replay's State Hash check before field `field`: a difference is counted, the first one
// shown.
void check(run_state* r, uint32_t field) {
  char msg[256];
  // rp_check compares the recorded hash for `field` with the host's current one and returns
  // nonzero with the difference in msg. Only the first mismatch prints a line; later ones only
  // raise the count, which run_replay_end turns into an error result.
  if (rp_check(r->played, field, core_hash(r->host), msg, sizeof msg) == 0) return;
  if (r->replay_mismatches++ == 0) std::fprintf(stderr, "brc: %s doesn't play as recorded: %s\n", r->rs.play, msg);
}

// The replay so far, as the fight's: "<folder>/<local time>-<release>.brcreplay". Failing only
// prints; the run goes on.
void write_fight(run_state* r) {
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char folder_buf[1100];
  const char* folder = r->rs.replay_dir;
  // --replay-dir wins; otherwise rp_dir derives a folder from data_dir, and if that fails too,
  // folder stays null and the write is skipped below.
  if (!folder && rp_dir(folder_buf, sizeof folder_buf, r->data_dir) == 0) folder = folder_buf;
  char path[1300];
  char msg[512];
  // The game goes on whatever happens here: a fight's replay is a keepsake, not the run's output.
  if (!folder) {
    std::fputs("brc: could not write the fight's replay: there is no data folder for it\n", stderr);
    return;
  }
  if (fs_mkdirs(folder) != 0) {
    std::fprintf(stderr, "brc: could not write the fight's replay: cannot make the folder %s: %s\n", folder,
                 fs_reason(errno));
    return;
  }
  // The name is made only when the local time converts and the stamp fits; "%Y%m%d-%H%M%S" gives
  // 15 characters for a four-digit year, well inside 32.
  const bool named = localtime_r(&now, &local) && std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) > 0;
  const int n = named ? std::snprintf(path, sizeof path, "%s/%s-%s%s", folder, stamp, BRC_RELEASE_ID, RP_EXTENSION) : -1;
  // n is -1 when no stamp was made and negative on a snprintf error; n at or above sizeof path
  // means the name was cut short. No file is written in any of these cases.
  if (n <= 0 || std::size_t(n) >= sizeof path)
    std::fprintf(stderr, "brc: could not write the fight's replay: its path in %s is too long\n", folder);
  else if (rp_write(r->recorder, path, msg, sizeof msg) != 0)
    std::fprintf(stderr, "brc: could not write the fight's replay: %s\n", msg);
  else
    std::fprintf(stderr, "brc: the fight's replay: %s\n", path);
}

// In a window, a played replay runs fast below the field of its first fight; the title says so.
void set_fast(run_state* r) {
  if (!r->played || !r->ds) return;
  // Playback is fast while the host's field is below fast_end; with fast_end 0, an unsigned field
  // is never below it, so playback is never fast.
  const uint32_t fast = r->host->field < r->fast_end ? 1 : 0;
  // The window title is rewritten only when the flag actually changes, not on every field.
  if (r->ds->fast == fast) return;
  r->ds->fast = fast;
  window_title(r->ds);
}

}  // namespace

int run_replay_open(run_state* r) {
  run_settings& rs = r->rs;
  if (!rs.play) return CLI_RUN;
  char msg[512];
  r->played = rp_open(rs.play, msg, sizeof msg);
  if (!r->played) {
    std::fprintf(stderr, "brc: %s can't be played: %s\n", rs.play, msg);
    return RUN_EXIT_REPLAY;
  }
  int kinds[2] = {};
  // The replay's own card kinds and extension list replace whatever the command line gave, so the
  // run is set up as it was when recorded.
  rp_host_config(r->played, kinds, rs.extensions, &rs.extension_count);
  rs.card_kinds[0] = kinds[0];
  rs.card_kinds[1] = kinds[1];
  rs.field_limit = field_limit_for_replay(rs.field_limit, rp_fields(r->played));
  return CLI_RUN;
}

int run_replay_prepare(run_state* r) {
  if (!r->played) return CLI_RUN;
  const char* path = r->rs.play;
  replay_build here;
  // here describes this build with the extensions now in use; rp_compatible compares it with the
  // build recorded in the replay.
  rp_build_of(r->host, r->rs.extensions, r->rs.extension_count, &here);
  char msg[512];
  if (rp_compatible(rp_build(r->played), here, msg, sizeof msg) != 0) {
    std::fprintf(stderr, "brc: %s can't be played on this build: %s\n", path, msg);
    return RUN_EXIT_REPLAY;
  }
  if (rp_start(r->played, &r->play) != 0) {
    std::fprintf(stderr, "brc: %s: the memory card it records doesn't fit on a card\n", path);
    return RUN_EXIT_REPLAY;
  }
  return CLI_RUN;
}

int run_replay_begin(run_state* r) {
  const run_settings& rs = r->rs;
  if (!rs.trace && !rs.play) {
    // Only a fresh run takes its pending unlocks from unlock_bits. A played replay gets its
    // unlocks from its recorded input instead (see run_replay_input).
    r->play.pending_unlocks = r->unlock_bits;
    // Fight replays are made only with a window and with the `replays` setting on. With --record
    // alone, the recorder exists but no fight files are written.
    r->fight_replays = r->window && config_replays(r->settings);
    if (rs.record || r->fight_replays) {
      r->recorder = rp_record(&r->play, r->unlock_bits, rs.extensions, rs.extension_count);
      if (!r->recorder) {
        std::fputs("brc: cannot record a replay\n", stderr);
        return RUN_EXIT_ERROR;
      }
    }
  }
  if (!r->played) return CLI_RUN;
  r->fast_end = 0;
  // Without a window, or with --from start, fast_end stays 0 and the whole replay plays at normal
  // speed.
  if (r->window && !(rs.from && std::strcmp(rs.from, "start") == 0)) {
    for (uint32_t i = 0; i < rp_marks(r->played); ++i) {
      uint32_t field = 0, kind = 0;
      rp_mark_at(r->played, i, &field, &kind);
      // The first mark of kind RP_MARK_FIGHT in mark order sets the bound; later fights do not
      // move it.
      if (kind == RP_MARK_FIGHT) {
        r->fast_end = field;
        break;
      }
    }
  }
  set_fast(r);
  std::fprintf(stderr, "brc: playing %s: %u fields%s\n", rs.play, rp_fields(r->played),
               r->fast_end ? ", fast to its first fight" : "");
  return CLI_RUN;
}

bool run_replay_input(run_state* r, session_input* input) {
  const uint32_t field = r->host->field;
  const session_input* recorded = rp_input(r->played, field);
  // A null input means the replay has no input for this field, which tells the caller that
  // playback is over.
  if (!recorded) return false;
  *input = *recorded;
  // Unlocks are asked for between fields and written at once when the job allows, before the
  // recorder takes the field's State Hash: asking for them here puts them at the same point.
  const uint32_t unlocks = recorded->unlock_bits & 0xFFu;
  if (unlocks) session_unlock(&r->play, unlocks, "the replay");
  // Field 0 is checked too, since 0 % RP_CHECK_INTERVAL is 0; after it, every multiple of the
  // interval is checked.
  if (field % RP_CHECK_INTERVAL == 0) check(r, field);
  return true;
}

void run_replay_after_field(run_state* r) {
  set_fast(r);
  // A fight file is written only when rp_watch reports RP_MARK_END, meaning the game has just left
  // a fight, and fight replays are on.
  if (rp_watch(r->recorder, r->host) == int(RP_MARK_END) && r->fight_replays) write_fight(r);
}

void run_replay_end(run_state* r) {
  const run_settings& rs = r->rs;
  const uint32_t fields = r->host->field;
  if (r->result == RUN_EXIT_OK && r->played) {
    // The final check runs only when the run reached the replay's last field, for example 600 of
    // 600. A run that stops earlier has only its periodic checks.
    if (fields == rp_fields(r->played)) check(r, fields);
    // Any mismatch counted during the run turns an otherwise successful result into
    // RUN_EXIT_ERROR.
    if (r->replay_mismatches == 0)
      std::fprintf(stderr, "brc: %s: %u of its %u fields played as recorded, every State Hash checked agrees\n",
                   rs.play, fields, rp_fields(r->played));
    else
      r->result = RUN_EXIT_ERROR;
  }
  // The --record file is written only while the result is still RUN_EXIT_OK; a failed write
  // changes the result to an error.
  if (r->result == RUN_EXIT_OK && rs.record) {
    char msg[512];
    if (rp_write(r->recorder, rs.record, msg, sizeof msg) == 0) {
      std::fprintf(stderr, "brc: wrote %s: %u fields from the boot\n", rs.record, fields);
    } else {
      std::fprintf(stderr, "brc: cannot write the replay: %s\n", msg);
      r->result = RUN_EXIT_ERROR;
    }
  }
  run_replay_free(r);
}

void run_replay_free(run_state* r) {
  rp_free(r->recorder);
  rp_free(r->played);
  // Both pointers are cleared so that code which later tests r->played sees no replay, and neither
  // replay is freed twice.
  r->recorder = r->played = nullptr;
}

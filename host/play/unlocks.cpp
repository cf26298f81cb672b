/*
 * Reads and writes the game's unlock progress in guest memory through the host's ee_ accessors.
 * unlock_state only reads, clearing a group's bit when any of its entries is still closed.
 * unlock_apply writes the missing entries, logging and counting each change and leaving values the
 * game already set alone. The password hook is a pair of calls around one field: unlock_before
 * checks the password screen and arms a file-wide flag, and unlock_after acts on that flag only if
 * the game rejected the entry, then clears it.
 */
#include "host/play/unlocks.h"

#include <cstdio>

#include "game/menus/rows/password.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"

namespace {

constexpr uint32_t kUnlockedPhase = 5;   // the unlock level with every character open
// Bits above 0x7FF belong to the game and are never cleared.
constexpr uint16_t kAllColours = 0x7FF;  // the 11 colours a character can have
constexpr uint32_t kGalleryEnd = 98;     // gallery entries 0-97 ...
constexpr uint32_t kGalleryCheckFrom = 40;  // ... of which gcheck holds 40-97
constexpr uint32_t kChallenges = 32;     // gcheck entries 0-31

// The password screen: the options job, its password page, an entry waiting to be judged and the
// state the game moves to when it rejects one; and the state of its second extra password done.
constexpr uint32_t kOptionsPasswordJob = 48;
// A bit within opt, tested with &, not a whole value.
constexpr uint32_t kOptPasswordPage = 0x40;
constexpr uint32_t kPassModeEntry = 1;
constexpr uint32_t kPassEntered = 8;
constexpr uint32_t kPassRejected = 15;
constexpr uint32_t kPassExtra2Done = 13;
constexpr uint32_t kCode[5] = {13, 9, 18, 5, 11};  // M I R E K, letters counted from A = 1

// Set by unlock_before, consumed by unlock_after: one session steps the Core at a time.
bool g_password_armed = false;

// A u32 flag entry: 0 becomes 1 (counted and logged); other values are the game's and stay.
uint32_t open_flag(core_host* host, uint32_t addr, const char* array, uint32_t index) {
  // Only a zero entry is written; the 0 or 1 returned lets callers add up their writes.
  const uint32_t old = ee_r32(host, addr);
  if (old != 0) return 0;
  ee_w32(host, addr, 1);
  char name[48];
  // The name is formatted first so that the log line shows the array and index, for example
  // userinfo.gstart[5].
  std::snprintf(name, sizeof name, "userinfo.%s[%u]", array, index);
  shim_log(host, "unlock: %s @%08x %u -> %u", name, addr, old, 1u);
  return 1;
}

// Checks the 32-bit entries from..to-1 at base + 4*j; an empty range counts as all nonzero.
bool all_nonzero(core_host* host, uint32_t base, uint32_t from, uint32_t to) {
  for (uint32_t j = from; j < to; ++j)
    if (ee_r32(host, base + j * 4) == 0) return false;
  return true;
}

}  // namespace

// Starts from every bit and clears each group that has any entry still closed, so a group is
// reported only when all of its entries are open.
uint32_t unlock_state(core_host* host) {
  const uint32_t info = brc_sym_userinfo;
  uint32_t bits = UNLOCK_ALL;
  if (ee_r8(host, UserInfo::phase.in(info)) < kUnlockedPhase) bits &= ~UNLOCK_CHARACTERS;
  for (uint32_t i = 0; i < USECOL_CHARACTERS; ++i)
    if ((ee_r16(host, UserInfo::usecol.at(i).in(info)) & kAllColours) != kAllColours) bits &= ~UNLOCK_COLOURS;
  const uint32_t gstart = UserInfo::gstart.in(info), gcheck = UserInfo::gcheck.in(info);
  // The gallery needs gstart 0-97 and gcheck 40-97 to be nonzero; the challenges below check
  // gcheck 0-31.
  if (!all_nonzero(host, gstart, 0, kGalleryEnd) || !all_nonzero(host, gcheck, kGalleryCheckFrom, kGalleryEnd))
    bits &= ~UNLOCK_GALLERY;
  if (!all_nonzero(host, gcheck, 0, kChallenges)) bits &= ~UNLOCK_CHALLENGES;
  return bits;
}

// Decided by the current job mode alone.
int unlock_safe(core_host* host) {
  switch (core_host_job_mode(host)) {
    case 6: case 7: case 8:  // the title
    case 47: case 48:        // the options
      return 1;
    default:
      return 0;
  }
}

uint32_t unlock_apply(core_host* host, uint32_t bits, const char* reason) {
  // The first line lists the groups asked for in a fixed order. Bits other than 1, 2, 4 and 8 add
  // nothing, so 0x10 with reason x logs "unlock: x:".
  shim_log(host, "unlock: %s:%s%s%s%s", reason, bits & UNLOCK_CHARACTERS ? " characters" : "",
           bits & UNLOCK_COLOURS ? " colours" : "", bits & UNLOCK_GALLERY ? " gallery" : "",
           bits & UNLOCK_CHALLENGES ? " challenges" : "");
  const uint32_t info = brc_sym_userinfo;
  uint32_t writes = 0;
  // Both the save's phase byte and LimitStatus are raised to 5, each only when it is lower.
  if (bits & UNLOCK_CHARACTERS) {
    const uint32_t phase = UserInfo::phase.in(info);
    const uint8_t old = ee_r8(host, phase);
    if (old < kUnlockedPhase) {
      ee_w8(host, phase, uint8_t(kUnlockedPhase));
      shim_log(host, "unlock: %s @%08x %u -> %u", "userinfo.phase", phase, unsigned(old), kUnlockedPhase);
      ++writes;
    }
    const uint32_t level = ee_r32(host, brc_sym_LimitStatus);
    // Compared as signed, so 0xFFFFFFFF reads as -1 and is raised to 5.
    if (int32_t(level) < int32_t(kUnlockedPhase)) {
      ee_w32(host, brc_sym_LimitStatus, kUnlockedPhase);
      shim_log(host, "unlock: %s @%08x %u -> %u", "LimitStatus", brc_sym_LimitStatus, level, kUnlockedPhase);
      ++writes;
    }
  }
  if (bits & UNLOCK_COLOURS) {
    for (uint32_t i = 0; i < USECOL_CHARACTERS; ++i) {
      const uint32_t addr = UserInfo::usecol.at(i).in(info);
      const uint16_t old = ee_r16(host, addr);
      // ORing keeps the game's bits above the colours: 0x800 becomes 0xFFF.
      const uint16_t now = uint16_t(old | kAllColours);
      // Entries that are already complete are skipped, so they are neither counted nor logged.
      if (now == old) continue;
      ee_w16(host, addr, now);
      char name[48];
      std::snprintf(name, sizeof name, "userinfo.usecol[%u]", i);
      shim_log(host, "unlock: %s @%08x 0x%04x -> 0x%04x", name, addr, unsigned(old), unsigned(now));
      ++writes;
    }
  }
  if (bits & UNLOCK_GALLERY) {
    // One pass over 0-97 writes gstart for each entry and gcheck only from 40, so at most 98 + 58
    // = 156 writes.
    for (uint32_t j = 0; j < kGalleryEnd; ++j) {
      writes += open_flag(host, UserInfo::gstart.at(j).in(info), "gstart", j);
      if (j >= kGalleryCheckFrom) writes += open_flag(host, UserInfo::gcheck.at(j).in(info), "gcheck", j);
    }
  }
  if (bits & UNLOCK_CHALLENGES) {
    for (uint32_t j = 0; j < kChallenges; ++j) writes += open_flag(host, UserInfo::gcheck.at(j).in(info), "gcheck", j);
  }
  shim_log(host, "unlock: %d writes", int(writes));
  return writes;
}

void unlock_before(core_host* host) {
  // Cleared first, so an armed flag never outlives the field it was set for.
  g_password_armed = false;
  // Each test returns early. All of them must hold: the options password job, the page bit in opt,
  // entry mode, an entry waiting, and the five letters.
  if (core_host_job_mode(host) != kOptionsPasswordJob) return;
  if (!(ee_r32(host, brc_sym_opt) & kOptPasswordPage)) return;
  if (ee_r32(host, brc_sym_Opt_Password_passmode) != kPassModeEntry) return;
  if (ee_r32(host, brc_sym_Opt_Password_passidx) != kPassEntered) return;
  for (uint32_t i = 0; i < 5; ++i)
    if (ee_r32(host, brc_sym_Opt_Password_passbuf + 4 * i) != kCode[i]) return;
  g_password_armed = true;
}

int unlock_after(core_host* host) {
  // Does nothing unless unlock_before armed this field. The flag is cleared at once, so a second
  // call returns 0.
  if (!g_password_armed) return 0;
  g_password_armed = false;
  const uint32_t state = ee_r32(host, brc_sym_Opt_Password_passidx);
  // Acts only when the game's own judging rejected MIREK; any other outcome is left as the game
  // set it.
  if (state != kPassRejected) return 0;
  shim_log(host, "unlock: MIREK on the password screen");
  // The screen carries on as after the second extra password. This write is logged here and is not
  // part of the count unlock_apply returns.
  ee_w32(host, brc_sym_Opt_Password_passidx, kPassExtra2Done);
  shim_log(host, "unlock: %s @%08x %u -> %u", "Opt_Password.passidx (EX PASSWORD 2 INPUT COMPLETED)",
           brc_sym_Opt_Password_passidx, state, kPassExtra2Done);
  // With MIREK as the reason, the log reads "unlock: MIREK: characters colours gallery
  // challenges".
  unlock_apply(host, UNLOCK_ALL, "MIREK");
  return 1;
}

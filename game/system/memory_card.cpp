// The memory-card layer: the screens ask for an operation on a port (load, save, format and save,
// delete, or a check whether a save exists) and MemoryMain carries it out one libmc call per field,
// polling sceMcSync for each call's end and going on by the command that ended. Every data file ends
// in a checksum byte that makes the sum of its bytes 1 modulo 256.
#include "game/system/memory_card.h"

#include <iterator>
#include <string_view>

#include "game/runtime/frame.h"
#include "game/runtime/imports.h"
#include "game/system/archive.h"
#include "game/system/memcard.h"
#include "game/system/module_text.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/memory_card.h"

namespace {

// info_ended accepts a card only when this type comes back with a result of at least kNoCardAt.
// Any type above 3 that is not this one marks the port illegal.
constexpr uint32_t kCardPs2 = 2;    // sceMcGetInfo's type of a PS2 card
// This counts as "nothing there", like zero. listed treats it as an empty listing, made accepts it
// after mkdir, and deleted accepts it when a file to remove is absent.
constexpr int32_t kNotFound = -4;   // libmc: no such file or directory
constexpr int32_t kNoCardAt = -10;  // results below this are failures of the call itself
constexpr uint32_t kModeRead = 1;
// Write (2) with create (0x200). Every save file is opened this way, so a file removed just before
// is made anew.
constexpr uint32_t kModeCreateWrite = 0x202;
constexpr uint32_t kRetries = 2;     // a get-info is tried again twice before it counts
constexpr uint32_t kReads = 3;       // a data file failing its checksum is read three times
constexpr uint32_t kDirectory = 3;   // file_index of the directory itself
// This is need_kb for a system save, and kReplayKb for a replay. listed compares it with the
// port's free KB before making a new directory, and SetTotalSize picks one of the two.
constexpr uint32_t kSystemKb = 73;
constexpr uint32_t kReplayKb = 96;

// Progress values of `state`: what the step in flight is.
constexpr int32_t kStarted = 1;
// kListing also covers the chdir after a listing or mkdir, and the delete of an unusable
// directory. In a save, deleted tells that delete from a file delete only by this value.
constexpr int32_t kListing = 2;
constexpr int32_t kMaking = 3;
constexpr int32_t kReading = 4;
constexpr int32_t kWriting = 5;
constexpr int32_t kFormatting = 6;
constexpr int32_t kDeleting = 7;

constexpr std::string_view kSystemDir = MEMORY_SYSTEM_DIR;

enum text : uint32_t { kRoot, kIconSys, kSystemName };
constexpr std::string_view kTexts[] = {"/", "icon.sys", kSystemDir};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 64, "the texts outgrow their row in game/system/memory_card.rows");
uint32_t text_at(text t) { return brc_sym_MemoryTexts + kPool.off[t]; }

uint32_t block(Core& c) { return core_addr(c, brc_sym_MemoryControl); }

uint32_t file_at(uint32_t b, uint32_t i) { return MemoryControl::files.at(i).in(b); }
// port & 1 folds any port number onto the two status entries, so port 2 reads port 0's status.
uint32_t status_at(uint32_t b, uint32_t port) { return MemoryControl::status.at(port & 1).in(b); }

// The length of the guest string at addr, looking at most `limit` bytes; limit when none ends there.
uint32_t bounded_len(Core& c, uint32_t addr, uint32_t limit) {
  uint32_t n = 0;
  while (n < limit && c.ld_u8(addr + n) != 0) ++n;
  return n;
}

// A copy into one of the block's 24-byte fields, which a longer name would run out of: such a name
// is a fault in the game's data, caught before anything is written.
void check_fits(Core& c, uint32_t src, uint32_t room, const char* what) {
  // This raises when no NUL appears in the first room bytes. Directory names get room 23, so at
  // most 22 characters: "/" plus 22 plus the NUL fill the 24-byte path field. The icon name, with
  // no slash before it, may use 23.
  if (bounded_len(c, src, room) >= room) core_raise_what(WASM_RT_TRAP_OOB, what);
}

// Copies at most 23 characters and always adds a NUL, so a longer source is cut short. Callers
// that must keep every character run check_fits first.
void put_name(Core& c, uint32_t dst, uint32_t src) {
  const uint32_t n = bounded_len(c, src, MEMORY_NAME_BYTES - 1);
  c.copy(dst, src, n);
  c.st_u8(dst + n, 0);
}

// "/" and the name, in a 24-byte field.
void put_path(Core& c, uint32_t dst, uint32_t name) {
  c.st_u8(dst, '/');
  put_name(c, dst + 1, name);
}

// present -1 means not learnt, so an answer found for an earlier directory is dropped.
void reset_status(Core& c, uint32_t b, uint32_t port) {
  const uint32_t s = status_at(b, port);
  c.st(s, MemoryPortStatus::type, MEMORY_TYPE_UNKNOWN);
  c.st(s, MemoryPortStatus::free, 0);
  c.st(s, MemoryPortStatus::present, -1);
}

void set_status(Core& c, uint32_t b, uint32_t port, int32_t type, int32_t free) {
  const uint32_t s = status_at(b, port);
  c.st(s, MemoryPortStatus::type, type);
  c.st(s, MemoryPortStatus::free, free);
  c.st(s, MemoryPortStatus::present, -1);
}

void set_file(Core& c, uint32_t b, uint32_t i, uint32_t name, uint32_t addr, uint32_t size) {
  const uint32_t f = file_at(b, i);
  put_name(c, MemoryFile::name.in(f), name);
  c.st(f, MemoryFile::addr, addr);
  c.st(f, MemoryFile::size, size);
}

// The three files of a save directory and its path; every name and the data size checked first.
void set_dir(Core& c, uint32_t dir_name, uint32_t data, uint32_t size, uint32_t icon_sys, uint32_t icon_addr,
             uint32_t icon_size, uint32_t need_kb) {
  // The list icon's file name is read from inside the icon.sys image, MEMORY_ICON_NAME_AT bytes
  // in.
  const uint32_t icon_name = icon_sys + MEMORY_ICON_NAME_AT;
  // The buffer holds the data plus one checksum byte, so the data may be at most 30719 bytes. All
  // checks come before any field is written, so a failure leaves the block unchanged.
  if (size >= MEMORY_BUFFER_BYTES)
    core_raise_what(WASM_RT_TRAP_OOB, "memory card: a save's data and its checksum byte do not fit the card buffer");
  check_fits(c, dir_name, MEMORY_NAME_BYTES - 1, "memory card: a save directory's name does not fit its path field");
  check_fits(c, icon_name, MEMORY_NAME_BYTES, "memory card: the list icon's name in icon.sys does not fit its field");
  const uint32_t b = block(c);
  // File 0 is the data file and shares the directory's name, file 1 is the list icon and file 2 is
  // icon.sys. Save and delete walk them in this order by file_index.
  set_file(c, b, 0, dir_name, data, size);
  set_file(c, b, 1, icon_name, icon_addr, icon_size);
  set_file(c, b, 2, text_at(kIconSys), icon_sys, MEMORY_ICON_SYS_BYTES);
  c.st(b, MemoryControl::need_kb, need_kb);
  put_path(c, MemoryControl::dir_path.in(b), dir_name);
  // A new directory makes both ports' present answers stale, so the next poll lists afresh.
  reset_status(c, b, 0);
  reset_status(c, b, 1);
}

// This only records the request. MemoryMain starts it on its next idle pass, and MemoryCheck
// reports 16 until then.
void request(Core& c, uint32_t command, uint32_t port) {
  const uint32_t b = block(c);
  c.st(b, MemoryControl::request, command);
  c.st(b, MemoryControl::request_port, port);
}

// A save's data copied into the buffer with its checksum byte.
void stage_data(Core& c, uint32_t b) {
  // The data is staged once, when the request is made. opened writes file 0 from this buffer as
  // size + 1 bytes, so the checksum byte goes to the card with the data.
  const uint32_t f = file_at(b, 0);
  const uint32_t size = c.ld(f, MemoryFile::size);
  if (size >= MEMORY_BUFFER_BYTES)
    core_raise_what(WASM_RT_TRAP_OOB, "MemorySave: the data and its checksum byte do not fit the card buffer");
  const uint32_t buffer = MemoryControl::buffer.in(b);
  c.copy(buffer, c.ld(f, MemoryFile::addr), size);
  MemoryCheckSumSet(c, buffer, int32_t(size));
}

// --- One step of MemoryMain -----------------------------------------------------------------------

class card_step {
 public:
  // MemoryMain builds a fresh card_step on each call, so port_ is the port stored in the block at
  // that moment. start() changes the stored port but reads port_ nowhere after.
  explicit card_step(Core& c) : c_(c), b_(block(c)), port_(c.ld(b_, MemoryControl::port)) {}

  uint32_t active() const { return c_.ld(b_, MemoryControl::active); }
  int32_t state() const { return c_.ld(b_, MemoryControl::state); }
  uint32_t index() const { return c_.ld(b_, MemoryControl::file_index); }
  uint32_t dir_path() const { return MemoryControl::dir_path.in(b_); }
  uint32_t file_name(uint32_t i) const { return MemoryFile::name.in(file_at(b_, i)); }

  void set_state(int32_t s) { c_.st(b_, MemoryControl::state, s); }
  // The operation ends with a result; a poll just stops.
  void end(int32_t result) {
    // A poll has no result for the screens: clearing active lets MemoryMain start again, with
    // state left as it was. Otherwise the result, 0 or an error, goes into state; being below 1,
    // it also sends MemoryMain back to start().
    if (active() == MEMORY_POLL)
      c_.st(b_, MemoryControl::active, 0);
    else
      set_state(result);
  }
  // A libmc request: accepted (0) goes on with `next`, refused ends the operation with `refused`.
  void issue(int32_t accepted, int32_t next, int32_t refused) {
    // A libmc call's immediate return only says whether the request was taken. The real result
    // arrives later through sceMcSync and ended().
    if (accepted == 0)
      set_state(next);
    else
      end(refused);
  }

  int32_t get_info(uint32_t port) {
    // Type, free KB and format flag land in the mc_info_* words, which info_ended and formatted
    // read once the call has ended.
    return int32_t(w2c_env_sceMcGetInfo(c_.env, port, 0, core_addr(c_, brc_sym_mc_info_type),
                                        core_addr(c_, brc_sym_mc_info_free), core_addr(c_, brc_sym_mc_info_format)));
  }
  // Lists `path` + `path`: the data file, named like its directory, inside it.
  int32_t list_twice(uint32_t path) {
    // Example: "/SAVE" becomes "/SAVE/SAVE", the data file inside its directory. Each copy is at
    // most 23 bytes, inside the 48-byte frame.
    guest_frame text(c_, 2 * MEMORY_NAME_BYTES, true);
    const uint32_t n = bounded_len(c_, path, MEMORY_NAME_BYTES - 1);
    c_.copy(text.addr(), path, n);
    c_.copy(text.addr(n), path, n);
    return list(text.addr());
  }
  int32_t list(uint32_t path) {
    // At most one entry is asked for. listed gets the count found, so 1 or more means the path
    // exists.
    return int32_t(w2c_env_sceMcGetDir(c_.env, port_, 0, path, 0, 1, core_addr(c_, brc_sym_mc_dir_table)));
  }
  int32_t chdir(uint32_t path) { return int32_t(w2c_env_sceMcChdir(c_.env, port_, 0, path, 0)); }
  int32_t mkdir() { return int32_t(w2c_env_sceMcMkdir(c_.env, port_, 0, dir_path())); }
  int32_t remove(uint32_t path) { return int32_t(w2c_env_sceMcDelete(c_.env, port_, 0, path)); }
  int32_t open(uint32_t i, uint32_t mode) { return int32_t(w2c_env_sceMcOpen(c_.env, port_, 0, file_name(i), mode)); }
  int32_t format() { return int32_t(w2c_env_sceMcFormat(c_.env, port_, 0)); }

  void start() {
    const uint32_t request = c_.ld(b_, MemoryControl::request);
    if (request == 0) {
      // With no request, the only work is a poll, and only while MemoryOpen's flag is set.
      if (c_.ld(b_, MemoryControl::poll) == 0) return;
      // Each idle pass moves to the other port, so the ports are polled in turn: 0, 1, 0, and so
      // on.
      const uint32_t other = c_.ld(b_, MemoryControl::port) ^ 1;
      c_.st(b_, MemoryControl::port, other);
      // A refused get-info leaves active at 0, so the next idle pass flips again and tries the
      // other port.
      if (get_info(other) != 0) return;
      c_.st(b_, MemoryControl::retry, 0);
      c_.st(b_, MemoryControl::active, MEMORY_POLL);
      return;
    }
    const uint32_t port = c_.ld(b_, MemoryControl::request_port);
    // On refusal the request stays pending and is tried again on the next call.
    if (get_info(port) != 0) return;
    set_state(kStarted);
    c_.st(b_, MemoryControl::retry, 0);
    c_.st(b_, MemoryControl::file_index, 0);
    c_.st(b_, MemoryControl::active, request);
    c_.st(b_, MemoryControl::port, port);
    // The request is cleared only once get-info was accepted, so a refused start loses nothing.
    c_.st(b_, MemoryControl::request, 0);
    // This copy means a MemoryDir made while a check runs cannot change where the running check
    // writes its answer.
    c_.st(b_, MemoryControl::check_result_now, c_.ld(b_, MemoryControl::check_result));
  }

  // A formatted PS2 card goes on in formatted(). An unformatted one gets its extra asks, then a
  // format-and-save formats it and any other command ends MEMORY_ERR_UNFORMATTED. Any other answer
  // also gets its asks, then ends as an illegal type or as no card.
  void info_ended(int32_t r) {
    const uint32_t type = c_.ld_u32(core_addr(c_, brc_sym_mc_info_type));
    const bool polling = active() == MEMORY_POLL;
    if (r >= kNoCardAt && type == kCardPs2) {
      if (c_.ld_u32(core_addr(c_, brc_sym_mc_info_format)) != 0) return formatted();
      if (retry_info(polling)) return;
      set_status(c_, b_, port_, MEMORY_TYPE_UNFORMATTED, 0);
      if (active() == MEMORY_FORMAT_SAVE) return issue(format(), kFormatting, MEMORY_ERR_FORMAT);
      return end(MEMORY_ERR_UNFORMATTED);
    }
    if (retry_info(polling)) return;
    // Example: a result of -1 with type 5 marks the port illegal. A result of -11, below
    // kNoCardAt, counts as no card whatever the type.
    if (r >= kNoCardAt && type > 3) {
      set_status(c_, b_, port_, MEMORY_TYPE_ILLEGAL, 0);
      return end(MEMORY_ERR_TYPE);
    }
    set_status(c_, b_, port_, MEMORY_TYPE_NONE, 0);
    end(MEMORY_ERR_NO_CARD);
  }

  // A request (not a poll) asks the card again, twice, before taking its answer.
  bool retry_info(bool polling) {
    if (polling) return false;
    const uint32_t retry = c_.ld(b_, MemoryControl::retry);
    if (retry >= kRetries) return false;
    c_.st(b_, MemoryControl::retry, retry + 1);
    if (get_info(port_) != 0) end(MEMORY_ERR_CALL);
    return true;
  }

  void formatted() {
    const uint32_t s = status_at(b_, port_);
    c_.st(s, MemoryPortStatus::type, MEMORY_TYPE_FORMATTED);
    c_.st(s, MemoryPortStatus::free, c_.ld_s32(core_addr(c_, brc_sym_mc_info_free)));
    switch (active()) {
      case MEMORY_CHECK:
        return issue(list_twice(MemoryControl::check_path.in(b_)), kListing, MEMORY_ERR_CALL);
      case MEMORY_FORMAT_SAVE:
        return issue(format(), kFormatting, MEMORY_ERR_FORMAT);
      case MEMORY_POLL:
        // A set directory name: learn whether the save is there.
        if (c_.ld(b_, MemoryControl::dir_path.at(1)) == 0 || list_twice(dir_path()) != 0) end(0);
        return;
      default:
        // Load, save and delete first list "/NAME" to learn whether the save directory exists.
        return issue(list(dir_path()), kListing, MEMORY_ERR_CALL);
    }
  }

  void enter_dir() { issue(chdir(dir_path()), state(), MEMORY_ERR_CALL); }

  // n is the entry count or a negative libmc code; 0 and kNotFound both mean absent.
  void listed(int32_t n) {
    const bool none = n == 0 || n == kNotFound;
    switch (active()) {
      case MEMORY_POLL:
        // For a poll, n counts matches of "/NAME/NAME": present becomes 1 if found, else 0. Any
        // other failure marks the port illegal.
        if (n >= 0 || n == kNotFound)
          c_.st(status_at(b_, port_), MemoryPortStatus::present, n >= 1 ? 1 : 0);
        else
          set_status(c_, b_, port_, MEMORY_TYPE_ILLEGAL, 0);
        return end(0);
      case MEMORY_LOAD:
        if (n >= 1) return enter_dir();
        return end(none ? MEMORY_ERR_FILE : MEMORY_ERR_CALL);
      case MEMORY_SAVE:
        if (n >= 1) return enter_dir();
        if (!none) return end(MEMORY_ERR_CALL);
        // Example: with 80 KB free and need_kb 96, the save ends MEMORY_ERR_FULL. With 100 KB free
        // it makes the directory.
        if (c_.ld(status_at(b_, port_), MemoryPortStatus::free) >= int32_t(c_.ld(b_, MemoryControl::need_kb)))
          return issue(mkdir(), kMaking, MEMORY_ERR_CALL);
        return end(MEMORY_ERR_FULL);
      case MEMORY_DELETE:
        if (n >= 1) return enter_dir();
        // Deleting a save that is not there counts as success.
        return end(none ? 0 : MEMORY_ERR_CALL);
      case MEMORY_CHECK: {
        const uint32_t at = c_.ld(b_, MemoryControl::check_result_now);
        if (n >= 0 || n == kNotFound) {
          // A check ends through state directly, not end(). The answer word at check_result_now
          // gets 1 if the data file was found, else 0.
          set_state(0);
          c_.st_u32(at, n >= 1 ? 1 : 0);
        } else {
          set_state(MEMORY_ERR_CALL);
          c_.st_u32(at, 0);
        }
        return;
      }
      default:
        return;
    }
  }

  void made(int32_t r) {
    // kNotFound passes like success. Either way the layer enters the new directory with state
    // kListing, and a save or format-and-save goes on from entered().
    if (r < 0 && r != kNotFound) return end(MEMORY_ERR_CALL);
    issue(chdir(dir_path()), kListing, MEMORY_ERR_CALL);
  }

  // Deletes the directory when the step has reached it, else the file in hand.
  void delete_next() {
    // A save comes here only for file 0, on entering the directory. A delete walks 0, 1 and 2,
    // then 3, the directory itself, after moving to the root.
    const uint32_t i = index();
    issue(remove(i == kDirectory ? dir_path() : file_name(i)), kDeleting, MEMORY_ERR_FILE);
  }

  void entered(int32_t r) {
    // An unusable directory is removed with state kListing. deleted then has a save make it again
    // and a load end MEMORY_ERR_FILE.
    if (r < 0) return issue(remove(dir_path()), kListing, MEMORY_ERR_FILE);
    switch (active()) {
      case MEMORY_LOAD:
        // A refused open ends the load at once. An accepted one reaches opened() with the
        // descriptor.
        if (open(0, kModeRead) != 0) return end(MEMORY_ERR_FILE);
        // The buffer is zeroed so bytes the read does not write are zeros, not an earlier file's,
        // under the checksum.
        c_.fill(MemoryControl::buffer.in(b_), 0, MEMORY_BUFFER_BYTES);
        return set_state(kReading);
      case MEMORY_SAVE:
      case MEMORY_DELETE:
        return delete_next();
      case MEMORY_FORMAT_SAVE:
        // A freshly formatted card has nothing to remove, so the file is opened for
        // create-and-write at once.
        return issue(open(index(), kModeCreateWrite), kWriting, MEMORY_ERR_CALL);
      default:
        return;
    }
  }

  void opened(int32_t r) {
    if (r < 0) return end(MEMORY_ERR_CALL);
    const uint32_t fd = uint32_t(r);
    c_.st(b_, MemoryControl::fd, fd);
    const uint32_t buffer = MemoryControl::buffer.in(b_);
    const uint32_t data_size = c_.ld(file_at(b_, 0), MemoryFile::size) + 1;
    switch (active()) {
      case MEMORY_SAVE:
      case MEMORY_FORMAT_SAVE: {
        const uint32_t i = index();
        const uint32_t f = file_at(b_, i);
        // File 0 is written from the staged buffer with its checksum byte; the icon files come
        // straight from the game's memory at their own size.
        const uint32_t from = i == 0 ? buffer : c_.ld(f, MemoryFile::addr);
        const uint32_t size = i == 0 ? data_size : c_.ld(f, MemoryFile::size);
        return issue(int32_t(w2c_env_sceMcWrite(c_.env, fd, from, size)), kWriting, MEMORY_ERR_CALL);
      }
      case MEMORY_LOAD:
        return issue(int32_t(w2c_env_sceMcRead(c_.env, fd, buffer, data_size)), kReading, MEMORY_ERR_FILE);
      default:
        return;
    }
  }

  void moved(int32_t r) {
    if (r < 0) return end(MEMORY_ERR_CALL);
    // Any non-negative result goes on to the close, with the state kept.
    issue(int32_t(w2c_env_sceMcClose(c_.env, c_.ld(b_, MemoryControl::fd))), state(), MEMORY_ERR_CALL);
  }

  void closed(int32_t r) {
    if (r < 0) return end(MEMORY_ERR_CALL);
    const uint32_t a = active();
    if (a == MEMORY_LOAD) {
      const uint32_t f = file_at(b_, 0);
      const uint32_t size = c_.ld(f, MemoryFile::size);
      const uint32_t buffer = MemoryControl::buffer.in(b_);
      // The checksum covers size + 1 bytes; only data that passes is copied to the game's address.
      if (MemoryCheckSumCheck(c_, buffer, int32_t(size + 1)) == 0) {
        c_.copy(c_.ld(f, MemoryFile::addr), buffer, size);
        return end(0);
      }
      // With retry at 0 on arrival, the third bad read ends MEMORY_ERR_CHECKSUM. The earlier bad
      // reads reopen the file and read again.
      const uint32_t retry = c_.ld(b_, MemoryControl::retry) + 1;
      c_.st(b_, MemoryControl::retry, retry);
      if (retry >= kReads) return end(MEMORY_ERR_CHECKSUM);
      return issue(open(0, kModeRead), kReading, MEMORY_ERR_CHECKSUM);
    }
    if (a != MEMORY_SAVE && a != MEMORY_FORMAT_SAVE) return;
    const uint32_t next = index() + 1;
    c_.st(b_, MemoryControl::file_index, next);
    if (next > 2) return end(0);
    // A plain save removes the next file first, and deleted opens it once that delete ends with
    // state kDeleting. A format-and-save opens it directly.
    if (a == MEMORY_SAVE) return issue(remove(file_name(next)), kDeleting, MEMORY_ERR_FILE);
    issue(open(next, kModeCreateWrite), kWriting, MEMORY_ERR_FILE);
  }

  void deleted(int32_t r) {
    // kNotFound passes, so a file already absent counts as removed.
    if (r < 0 && r != kNotFound) return end(MEMORY_ERR_CALL);
    switch (active()) {
      case MEMORY_SAVE:
        // state tells which delete ended. kDeleting was a file about to be rewritten; kListing was
        // the unusable directory, which is now made again.
        if (state() == kDeleting) return issue(open(index(), kModeCreateWrite), kWriting, MEMORY_ERR_CALL);
        return issue(mkdir(), kMaking, MEMORY_ERR_CALL);
      case MEMORY_DELETE: {
        if (index() == kDirectory) return end(0);
        const uint32_t next = index() + 1;
        c_.st(b_, MemoryControl::file_index, next);
        if (next <= 2) return delete_next();
        // The directory can go once the layer has left it.
        return issue(chdir(text_at(kRoot)), kDeleting, MEMORY_ERR_FILE);
      }
      default:
        // Only a save or a delete deletes; a load that found its directory unusable ends here.
        return end(MEMORY_ERR_FILE);
    }
  }

  void formatted_card(int32_t r) {
    if (r < 0) return end(MEMORY_ERR_FORMAT);
    // After the format, a format-and-save makes its directory and follows the save path from
    // made().
    if (active() == MEMORY_FORMAT_SAVE) return issue(mkdir(), kMaking, MEMORY_ERR_CALL);
    end(0);
  }

  void ended(int32_t cmd, int32_t r) {
    // Each step is chosen by which libmc command ended, not by state. An unlisted command number
    // is ignored.
    switch (uint32_t(cmd)) {
      case MC_CMD_GET_INFO: return info_ended(r);
      case MC_CMD_GET_DIR: return listed(r);
      case MC_CMD_MKDIR: return made(r);
      case MC_CMD_CHDIR: return entered(r);
      case MC_CMD_OPEN: return opened(r);
      case MC_CMD_READ:
      case MC_CMD_WRITE: return moved(r);
      case MC_CMD_CLOSE: return closed(r);
      case MC_CMD_DELETE: return deleted(r);
      case MC_CMD_FORMAT: return formatted_card(r);
      default: return;
    }
  }

 private:
  Core& c_;
  uint32_t b_;
  uint32_t port_;
};

}  // namespace

// The pointer comes from a string literal, so it is NUL-ended.
const char* memory_system_dir_name() { return kSystemDir.data(); }

void MemoryInit(Core& c) {
  const uint32_t b = block(c);
  // Zeroes every field before buffer, ending any operation, request and poll. The buffer is left
  // as it was.
  c.fill(b, 0, MemoryControl::buffer.off);
  reset_status(c, b, 0);
  reset_status(c, b, 1);
  // dir_path becomes "/" followed by zeros, the same no-directory path MemorySetNoDir gives.
  c.st(b, MemoryControl::dir_path.at(0), '/');
  // A refusal would only reach the game's empty debug print.
  w2c_env_sceMcInit(c.env);
}

void MemoryOpen(Core& c) {
  const uint32_t b = block(c);
  reset_status(c, b, 0);
  reset_status(c, b, 1);
  c.st(b, MemoryControl::poll, 1);
}

// Only new polls stop. A poll already in flight runs to its end, and then a waiting request
// starts.
void MemoryClose(Core& c) { c.st(block(c), MemoryControl::poll, 0); }

void MemorySlotClear(Core& c, uint32_t port) { reset_status(c, block(c), port); }

void MemorySetSystemDir(Core& c, uint32_t data, uint32_t size) {
  set_dir(c, text_at(kSystemName), data, size, core_addr(c, brc_sym_icon_sys_system),
          c.ld(core_addr(c, brc_sym_IconFiles), IconFiles::addr.at(0)),
          c.ld(core_addr(c, brc_sym_IconFiles), IconFiles::size.at(0)),
          kSystemKb);
}

void MemorySetReplayDir(Core& c, uint32_t slot, uint32_t data, uint32_t size) {
  if (slot >= MEMORY_REPLAY_SLOTS) core_raise_what(WASM_RT_TRAP_OOB, "MemorySetReplayDir: a replay slot outside 0-9");
  // replay_dir_names holds one 4-byte guest pointer per slot. Example: slot 2 reads its pointer 8
  // bytes in and uses the icon.sys image 1928 bytes into icon_sys_replay.
  const uint32_t name = c.ld_u32(core_addr(c, brc_sym_replay_dir_names) + 4 * slot);
  set_dir(c, name, data, size, core_addr(c, brc_sym_icon_sys_replay) + MEMORY_ICON_SYS_BYTES * slot,
          c.ld(core_addr(c, brc_sym_IconFiles), IconFiles::addr.at(1)),
          c.ld(core_addr(c, brc_sym_IconFiles), IconFiles::size.at(1)),
          kReplayKb);
}

void MemorySetNoDir(Core& c) {
  const uint32_t b = block(c);
  c.st(b, MemoryControl::dir_path.at(0), '/');
  // A NUL right after "/" is what a poll tests to skip looking for a save.
  c.st(b, MemoryControl::dir_path.at(1), 0);
  c.st(b, MemoryControl::need_kb, 0);
  reset_status(c, b, 0);
  reset_status(c, b, 1);
}

void SetTotalSize(Core& c, uint32_t flag) { c.st(block(c), MemoryControl::need_kb, flag ? kReplayKb : kSystemKb); }

void MemoryLoad(Core& c, uint32_t port) {
  // Each request stops polling first, so no new poll starts ahead of it.
  MemoryClose(c);
  request(c, MEMORY_LOAD, port);
}

void MemorySave(Core& c, uint32_t port) {
  // The data is staged before the request is recorded, so an oversized save raises here and leaves
  // no request behind.
  stage_data(c, block(c));
  MemoryClose(c);
  request(c, MEMORY_SAVE, port);
}

void MemoryFormatAndSave(Core& c, uint32_t port) {
  stage_data(c, block(c));
  MemoryClose(c);
  request(c, MEMORY_FORMAT_SAVE, port);
}

void MemoryDelete(Core& c, uint32_t port) {
  MemoryClose(c);
  request(c, MEMORY_DELETE, port);
}

void MemoryDir(Core& c, uint32_t port, uint32_t name, uint32_t result) {
  check_fits(c, name, MEMORY_NAME_BYTES - 1, "MemoryDir: the directory name does not fit its path field");
  const uint32_t b = block(c);
  put_path(c, MemoryControl::check_path.in(b), name);
  // result is a guest address. The check writes 1 or 0 there when it ends, and 0 when the listing
  // fails.
  c.st(b, MemoryControl::check_result, result);
  request(c, MEMORY_CHECK, port);
}

int32_t MemoryCheck(Core& c) {
  const uint32_t b = block(c);
  // 16 lies outside every value this layer writes to state, so a request not yet started stands
  // apart.
  if (c.ld(b, MemoryControl::request) != 0) return 16;
  return c.ld(b, MemoryControl::state);
}

void MemoryErrClear(Core& c) {
  const uint32_t b = block(c);
  // Only an error is cleared; 0 or a step in progress is left alone.
  if (c.ld(b, MemoryControl::state) < 0) c.st(b, MemoryControl::state, 0);
}

void MemoryType(Core& c, uint32_t port, uint32_t type, uint32_t free, uint32_t present) {
  const uint32_t s = status_at(block(c), port);
  // Each output address is optional: 0 skips that value.
  if (type) c.st_u32(type, uint32_t(c.ld(s, MemoryPortStatus::type)));
  if (free) {
    // Reported free KB is 2 less than the stored figure, never below 0: 1 gives 0 and 8000 gives
    // 7998.
    const int32_t kb = c.ld(s, MemoryPortStatus::free) - 2;
    c.st_u32(free, uint32_t(kb < 0 ? 0 : kb));
  }
  if (present) c.st_u32(present, uint32_t(c.ld(s, MemoryPortStatus::present)));
}

void MemoryCheckSumSet(Core& c, uint32_t addr, int32_t count) {
  uint32_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += c.ld_u8(addr + uint32_t(i));
  // The byte goes at addr + count, one past the data, so the range needs count + 1 bytes. Example:
  // bytes summing to 300 get 1 - 300 = 213 mod 256, and 300 + 213 = 513, whose low byte is 1.
  c.st_u8(addr + uint32_t(count), uint8_t(1 - sum));
}

int32_t MemoryCheckSumCheck(Core& c, uint32_t addr, int32_t count) {
  // An empty range reports -1, neither a pass (0) nor a fail (1).
  if (count <= 0) return -1;
  uint32_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += c.ld_u8(addr + uint32_t(i));
  return (sum & 0xFF) == 1 ? 0 : 1;
}

void MemoryMain(Core& c) {
  card_step s(c);
  // Between operations and not polling, the next pending request, or a poll, starts here.
  if (s.state() < 1 && s.active() != MEMORY_POLL) return s.start();
  // Two guest words receive the ended command's number and its result.
  guest_frame words(c, 8, true);
  const int32_t synced = int32_t(w2c_env_sceMcSync(c.env, 1, words.addr(0), words.addr(4)));
  if (synced == -1) {
    // state is set before end(), so a failing poll, where end() only clears active, still leaves
    // MEMORY_ERR_CALL in state.
    s.set_state(MEMORY_ERR_CALL);
    s.end(MEMORY_ERR_CALL);
    return;
  }
  // Nothing has ended yet; the next call asks again with the same state.
  if (synced == 0) return;
  s.ended(c.ld_s32(words.addr(0)), c.ld_s32(words.addr(4)));
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(MemoryInit, 0),          CORE_FN(MemoryOpen, 0),          CORE_FN(MemoryClose, 0),
    CORE_FN(MemorySlotClear, 0),     CORE_FN(MemorySetSystemDir, 0),  CORE_FN(MemorySetReplayDir, 0),
    CORE_FN(MemorySetNoDir, 0),      CORE_FN(SetTotalSize, 0),        CORE_FN(MemoryLoad, 0),
    CORE_FN(MemorySave, 0),          CORE_FN(MemoryFormatAndSave, 0), CORE_FN(MemoryDelete, 0),
    CORE_FN(MemoryDir, 0),           CORE_FN(MemoryCheck, 0),         CORE_FN(MemoryErrClear, 0),
    CORE_FN(MemoryType, 0),          CORE_FN(MemoryCheckSumSet, 0),   CORE_FN(MemoryCheckSumCheck, 0),
    CORE_FN(MemoryMain, 0),
};
// Places the pool's texts at MemoryTexts, where text_at points.
constexpr core_data kData[] = {kPool.data(brc_sym_MemoryTexts)};
}  // namespace

const std::span<const core_fn_def> brc_fns_memory_card = kFunctions;
const std::span<const core_data> brc_data_memory_card = kData;

/*
 * Builds a core_host over a private anonymous mapping of the whole guest memory, mapped without
 * reserving swap so that untouched pages cost nothing, then adds the state regions and both cards.
 * Its log goes to a growing memory stream, which the test reads back in pieces.
 */
#include "testing/host_kit.h"

#include <sys/mman.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "game/runtime/symbols.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"

namespace brc_test {

test_host::test_host(const test_host_options& options) {
  void* m = mmap(nullptr, CORE_MEM_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) throw std::runtime_error("test_host: cannot map the guest memory");
  // h.env holds &h, and env() hands out the address of that field, so it is set before core.env
  // takes it.
  h.env = &h;
  h.mem = static_cast<uint8_t*>(m);
  h.mem_size = CORE_MEM_SIZE;
  h.core.mem = h.mem;
  h.core.mem_size = h.mem_size;
  h.core.env = env();
  h.core.sp = brc_core_initial_sp;
  h.core.link = &h.link;
  h.next_module = 1;
  h.log = open_memstream(&log_buf_, &log_len_);
  char msg[256] = "";
  if (core_state_init(&h, msg, sizeof msg) != 0)
    throw std::runtime_error(std::string("test_host: no state regions: ") + msg);
  for (int port = 0; port < 2; ++port) {
    const int kind = options.card_kinds[port];
    h.card_present[port] = kind != 0;
    const char* folder = kind == 2 ? options.save_folder.c_str() : nullptr;
    h.cards[port] = mc_card_open(folder, options.release, notes.sink());
  }
}

test_host::~test_host() {
  shim_log_flush(&h);
  core_state_free(&h);
  for (mc_card* c : h.cards) mc_card_close(c);
  std::fclose(h.log);
  // The memory stream's buffer is the caller's to free only after fclose, so it is freed after
  // that.
  std::free(log_buf_);
  munmap(h.mem, CORE_MEM_SIZE);
}

std::string test_host::take_log() {
  shim_log_flush(&h);
  std::fflush(h.log);
  std::string text(log_buf_ + taken_, log_len_ - taken_);
  taken_ = log_len_;
  h.log_last[0] = 0;  // the next line is written even when it repeats the last one
  return text;
}

}  // namespace brc_test

// The game Core benchmarks' GIF hook: the host's own callback (on_gif) feeding the GS emulation, with
// the time spent in it added up, so that a field's GS share can be told apart from the Core's.
#pragma once

#include <chrono>
#include <cstdint>

#include "host/core/core_host.h"
#include "host/gs/gif_hook.h"

namespace brc_bench {

struct timed_gif {
  gif_hook hook;
  std::chrono::steady_clock::duration spent{};

  // Installs the hook on the host, over the stream.
  void attach(core_host& host, dl_stream* stream) {
    hook.host = &host;
    hook.stream = stream;
    host.gif_cb = on_send;
    host.gif_user = this;
  }
  static void on_send(void* user, uint32_t tag_addr) {
    auto* t = static_cast<timed_gif*>(user);
    const auto start = std::chrono::steady_clock::now();
    on_gif(&t->hook, tag_addr);
    t->spent += std::chrono::steady_clock::now() - start;
  }
};

}  // namespace brc_bench

// The recording side of lockstep traces, over a Core host of the tests: it answers every SDK call
// itself (as the console would: by default with the port's own result), keeps the calls, and at each
// field's end hashes the pages as the console's recorder does, giving a trace_file of the run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"
#include "host/play/trace.h"
#include "testing/trace_file.h"

namespace brc_test {

struct trace_recorder {
  trace_file file;
  std::map<uint8_t, std::vector<uint32_t>> output_lengths;  // per call id, by rule output
  // What the console answers instead of the port's own result, and bytes it writes at an address.
  std::function<uint32_t(uint32_t id, uint32_t own)> answer = [](uint32_t, uint32_t own) { return own; };
  std::map<uint32_t, std::vector<uint8_t>> console_writes;  // by call id: written at its output address
  trace_file_field cur;
  uint32_t args[256][8] = {};
  uint32_t prev[TRACE_PAGES];
  core_host* host = nullptr;

  static uint32_t on_call(core_host* h, uint32_t id, uint32_t result, const uint32_t* a, uint32_t n) {
    trace_recorder* r = reinterpret_cast<trace_recorder*>(h->trace);
    std::copy(a, a + std::min<uint32_t>(n, 8), r->args[id]);
    trace_file_call call{uint8_t(id), 1, r->answer(id, result), {}};
    for (const brc_test::trace_file_rule& rule : r->file.rules) {
      if (rule.id != id) continue;
      for (std::size_t j = 0; j < rule.outputs.size(); ++j) {
        const uint32_t len = r->output_lengths[uint8_t(id)].at(j);
        const uint32_t addr = r->args[rule.outputs[j].second ? rule.outputs[j].second : id][rule.outputs[j].first];
        auto w = r->console_writes.find(id);
        if (w != r->console_writes.end()) std::memcpy(ee_ptr(h, addr, len), w->second.data(), len);
        const uint8_t* p = ee_rptr(h, addr, len);
        call.outputs.emplace_back(p, p + len);
      }
    }
    std::vector<trace_file_call>& calls = r->cur.calls;
    if (!calls.empty() && calls.back().id == call.id && calls.back().result == call.result &&
        calls.back().outputs == call.outputs)
      ++calls.back().repeat;
    else
      calls.push_back(call);
    return call.result;
  }

  explicit trace_recorder(core_host* h) : host(h) {
    static const uint8_t zeros[4096] = {};
    std::fill(std::begin(prev), std::end(prev), uint32_t(xxh3_64(zeros, 4096)));
    h->trace = reinterpret_cast<lockstep_trace*>(this);
    h->trace_answer = on_call;
  }

  // The field's record: every page hashed with the masked bytes zeroed, one byte at a time.
  void end_field() {
    std::vector<uint8_t> masked(uint64_t(TRACE_PAGES) * 4096, 0), any(TRACE_PAGES, 0);
    // Marks [b, e) of the pages' bytes (RAM's, then the scratchpad's).
    auto mark = [&](uint64_t b, uint64_t e) {
      if (b >= e) return;
      std::memset(masked.data() + b, 1, e - b);
      for (uint64_t p = b / 4096; p <= (e - 1) / 4096; ++p) any[p] = 1;
    };
    auto mask = [&](uint64_t addr, uint64_t len) {
      mark(addr, std::min<uint64_t>(addr + len, 0x2000000));
      const uint64_t sb = std::max<uint64_t>(addr, 0x70000000), se = std::min<uint64_t>(addr + len, 0x70004000);
      if (sb < se) mark(sb - 0x70000000 + 0x2000000, se - 0x70000000 + 0x2000000);
    };
    for (const auto& m : file.masks) mask(m.first, m.second);
    for (const auto& g : cur.groups)
      for (uint64_t k = 0; g.count <= 65536 && k < g.count; ++k) mask(uint32_t(g.start + k * g.stride), g.length);
    std::vector<uint64_t> pages(TRACE_PAGES);
    for (uint32_t p = 0; p < TRACE_PAGES; ++p) {
      const uint32_t addr = p < 8192 ? p * 4096 : 0x70000000 + (p - 8192) * 4096;
      uint8_t copy[4096];
      std::memcpy(copy, ee_rptr(host, addr, 4096), 4096);
      for (uint32_t i = 0; any[p] && i < 4096; ++i)
        if (masked[uint64_t(p) * 4096 + i]) copy[i] = 0;
      pages[p] = xxh3_64(copy, 4096);
      if (uint32_t(pages[p]) != prev[p]) cur.pages.push_back({p, prev[p] = uint32_t(pages[p])});
    }
    cur.ram_hash = region_hash(1, 0, 0x2000000, pages.data(), 8192);
    cur.spr_hash = region_hash(2, 0x70000000, 0x4000, pages.data() + 8192, 4);
    uint8_t rec[36] = {'B', 'R', 'C', 'H', 1, 0, 0, 0, 2};
    le_put_u32(rec + 12, 1);
    le_put_u64(rec + 16, cur.ram_hash);
    le_put_u32(rec + 24, 2);
    le_put_u64(rec + 28, cur.spr_hash);
    cur.state_hash = xxh3_64(rec, sizeof rec);
    cur.number = uint32_t(file.fields.size());
    file.fields.push_back(cur);
    cur = {};
  }
};

}  // namespace brc_test

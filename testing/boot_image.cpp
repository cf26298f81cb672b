/*
 * Collects memory segments and symbols in the order they are added, through chained calls, then
 * either copies each segment byte by byte into a Core's guest memory (write) or hands both lists
 * to make_elf (elf). The two lists are independent. function and symbol add names without bytes.
 * data adds a segment and, for a non-empty name, a symbol sized to its bytes.
 */
#include "testing/boot_image.h"

#include <stdexcept>

namespace brc_test {

boot_image& boot_image::data(const std::string& name, uint32_t addr, const bytes& content) {
  segments_.push_back({addr, content});
  if (!name.empty()) symbols_.push_back({name, addr, uint32_t(content.size()), false});
  return *this;
}

boot_image& boot_image::words(const std::string& name, uint32_t addr, std::initializer_list<uint32_t> values) {
  bytes b;
  // Each word is split least significant byte first, so 0x100300 becomes the bytes 00 03 10 00.
  for (uint32_t v : values)
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  return data(name, addr, b);
}

boot_image& boot_image::function(const std::string& name, uint32_t addr) {
  symbols_.push_back({name, addr, 0, true});
  return *this;
}

boot_image& boot_image::symbol(const std::string& name, uint32_t addr, uint32_t size) {
  symbols_.push_back({name, addr, size, false});
  return *this;
}

bool boot_image::names(const std::string& name) const {
  for (const elf_symbol& s : symbols_)
    if (s.name == name) return true;
  return false;
}

uint32_t boot_image::function_at(const std::string& name) const {
  for (const elf_symbol& s : symbols_)
    if (s.function && s.name == name) return s.value;
  throw std::runtime_error("boot_image: no function " + name);
}

void boot_image::write(Core& c) const {
  for (const elf_segment& s : segments_)
    for (std::size_t i = 0; i < s.data.size(); ++i) c.st_u8(s.vaddr + uint32_t(i), s.data[i]);
}

bytes boot_image::elf() const { return make_elf(segments_, symbols_); }

}  // namespace brc_test

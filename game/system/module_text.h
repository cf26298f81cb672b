// A module's constant texts as one block of its module data: the strings one after another, each
// with its NUL, so that code can hand their EE addresses to the game's routines.
//
//   constexpr std::string_view kTexts[] = {"/", "icon.sys"};
//   constexpr text_pool<std::size(kTexts)> kPool(kTexts);
//   c.ld_u8(brc_sym_MemoryTexts + kPool.off[1]);  // the 'i' of "icon.sys"
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/runtime/module.h"

inline constexpr uint32_t TEXT_POOL_BYTES = 1024;

template <std::size_t N>
struct text_pool {
  std::array<uint32_t, N> off{};
  std::array<uint8_t, TEXT_POOL_BYTES> image{};
  uint32_t size = 0;

  constexpr explicit text_pool(const std::string_view (&texts)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      off[i] = size;
      for (char ch : texts[i]) image[size++] = uint8_t(ch);
      image[size++] = 0;
    }
  }
  // Its entry in the module-data image, at the address of its own-area row.
  constexpr core_data data(uint32_t addr) const { return {addr, image.data(), size}; }
};

/*
 * Defines one accessor per shader, each returning a function-local static record that points at
 * the SPIR-V and Metal arrays linked into the program. The record is built on the first call, and
 * the same reference is returned afterwards.
 */
#include "host/gs/shaders/shaders.h"

// The embedded arrays come from the build (cmake/BrcEmbed.cmake): <base>_spirv and <base>_msl.
#define BRC_SHADER(name, base)                                                                  \
  extern const uint8_t base##_spirv[];                                                          \
  extern const size_t base##_spirv_size;                                                        \
  extern const uint8_t base##_msl[];                                                            \
  extern const size_t base##_msl_size;                                                          \
  const dl_shader_code& dl_shader_##name() {                                                    \
    static const dl_shader_code code{base##_spirv, base##_spirv_size,                           \
                                     reinterpret_cast<const char*>(base##_msl), base##_msl_size}; \
    return code;                                                                                \
  }

// Each line declares the four embedded symbols of one base name and defines dl_shader_<name> over
// them.
BRC_SHADER(draw_vert, dl_draw_vert)
BRC_SHADER(draw_frag, dl_draw_frag)
BRC_SHADER(full_vert, dl_full_vert)
BRC_SHADER(display_frag, dl_display_frag)

#include "host/gs/shaders/shaders.h"

#define BRC_SHADER(base)                                                              \
  extern const uint8_t base##_spirv[];                                                \
  extern const size_t base##_spirv_size;                                              \
  extern const uint8_t base##_msl[];                                                  \
  extern const size_t base##_msl_size;                                                \
  const dl_shader_code& dl_shader_##base() {                                          \
    static const dl_shader_code code{base##_spirv, base##_spirv_size,                 \
                                     reinterpret_cast<const char*>(base##_msl), base##_msl_size}; \
    return code;                                                                      \
  }

BRC_SHADER(dl_draw_vert)
BRC_SHADER(dl_draw_frag)
BRC_SHADER(dl_full_vert)
BRC_SHADER(dl_display_frag)

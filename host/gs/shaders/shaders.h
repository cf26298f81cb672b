// The renderer's shaders as built into the program: each in SPIR-V (entry point "main") and as Metal
// source (entry point "main0"). There is no DXIL form.
#pragma once

#include <cstddef>
#include <cstdint>

struct dl_shader_code {
  const uint8_t* spirv;
  size_t spirv_size;
  const char* msl;  // NUL-terminated
  size_t msl_size;  // without the NUL
};

const dl_shader_code& dl_shader_draw_vert();
const dl_shader_code& dl_shader_draw_frag();
const dl_shader_code& dl_shader_full_vert();
const dl_shader_code& dl_shader_display_frag();

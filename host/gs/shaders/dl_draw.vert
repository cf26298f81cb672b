#version 450
// Game vertices are in framebuffer pixels (640x448); inv_size maps them to clip space, y down.

layout(set = 1, binding = 0) uniform DrawVS {
  vec2 inv_size;
  vec2 pad;
};

layout(location = 0) in vec2 in_pos;
layout(location = 1) in vec2 in_uv;
layout(location = 2) in vec4 in_color;

layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_color;

void main() {
  gl_Position = vec4(in_pos.x * inv_size.x - 1.0, 1.0 - in_pos.y * inv_size.y, 0.0, 1.0);
  v_uv = in_uv;
  v_color = in_color;
}

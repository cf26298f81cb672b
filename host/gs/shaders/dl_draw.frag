#version 450
// One GS primitive's pixel: texture lookup (direct colour or palette), the texture function, and
// the GS blend where fixed-function blending cannot express it. All colour arithmetic is on 0..255
// integers so that it matches the GS bit for bit; GS alpha 128 is written as 1.0.

layout(set = 2, binding = 0) uniform sampler2D tex;
layout(set = 2, binding = 1) uniform sampler2D clut;
layout(set = 2, binding = 2) uniform sampler2D dest;

layout(set = 3, binding = 0) uniform DrawPS {
  int mode;      // 0: no texture, 1: direct colour, 2: palette indices
  int tcc;
  int tfx;
  int clut_row;
  ivec2 wrap;
  ivec2 size;
  vec2 clut_inv;
  float fix;
  int gs_blend;
  ivec4 sel;     // blend selectors A, B, C, D
};

layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_color;
layout(location = 0) out vec4 out_color;

ivec4 to255(vec4 v) { return ivec4(floor(v * 255.0 + 0.5)); }

ivec3 pick(int n, ivec3 cs, ivec3 cd) {
  if (n == 0) return cs;
  if (n == 1) return cd;
  return ivec3(0);
}

void main() {
  ivec4 cv = to255(v_color);
  ivec3 rgb = cv.rgb;
  int a = cv.a;
  if (mode != 0) {
    ivec2 p = min(ivec2(floor(v_uv)) & wrap, size - 1);
    ivec4 t = to255(textureLod(tex, (vec2(p) + 0.5) / vec2(size), 0.0));
    ivec4 ct = t;
    if (mode == 2) ct = to255(textureLod(clut, (vec2(float(t.r), float(clut_row)) + 0.5) * clut_inv, 0.0));
    if (tfx == 0) {
      rgb = min(ct.rgb * cv.rgb / 128, ivec3(255));
      a = tcc != 0 ? min(ct.a * cv.a / 128, 255) : cv.a;
    } else if (tfx == 1) {
      rgb = ct.rgb;
      a = tcc != 0 ? ct.a : cv.a;
    } else {
      rgb = min(ct.rgb * cv.rgb / 128 + cv.a, ivec3(255));
      a = tcc != 0 ? (tfx == 2 ? min(ct.a + cv.a, 255) : ct.a) : cv.a;
    }
  }
  if (gs_blend != 0) {
    ivec4 d = to255(texelFetch(dest, ivec2(gl_FragCoord.xy), 0));
    int k = sel.z == 0 ? a : (sel.z == 1 ? min(int(floor(float(d.a) * 128.0 / 255.0 + 0.5)), 128) : int(fix));
    vec3 diff = vec3(pick(sel.x, rgb, d.rgb) - pick(sel.y, rgb, d.rgb)) * float(k) / 128.0;
    rgb = clamp(ivec3(floor(diff)) + pick(sel.w, rgb, d.rgb), ivec3(0), ivec3(255));
  }
  out_color = vec4(vec3(rgb) / 255.0, float(a) / 128.0);
}

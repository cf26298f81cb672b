#version 450
// The GS's output stage: the two read circuits over the background colour, circuit 1 blended on
// top with its own alpha or the fixed ALP.

layout(set = 2, binding = 0) uniform sampler2D fb1;
layout(set = 2, binding = 1) uniform sampler2D fb2;

layout(set = 3, binding = 0) uniform DisplayPS {
  ivec4 rect[2];   // x, y, w, h on the output; w 0: circuit off
  ivec4 src[2];    // DBX, DBY in the surface
  vec4 step[2];    // surface pixels per output pixel
  vec4 bg;
  ivec4 mode;      // MMOD, SLBG, ALP
  ivec4 fb_size;
};

layout(location = 0) out vec4 out_color;

bool covers(int i, ivec2 p) {
  ivec2 rel = p - rect[i].xy;
  return rect[i].z != 0 && all(greaterThanEqual(rel, ivec2(0))) && all(lessThan(rel, rect[i].zw));
}

ivec2 source(int i, ivec2 p) { return src[i].xy + ivec2(floor(vec2(p - rect[i].xy) * step[i].xy)); }

bool inside(ivec2 q) { return all(greaterThanEqual(q, ivec2(0))) && all(lessThan(q, fb_size.xy)); }

void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec4 b = bg;
  if (covers(1, p) && mode.y == 0) {
    ivec2 q = source(1, p);
    b = inside(q) ? texelFetch(fb2, q, 0) : vec4(0.0);
  }
  if (covers(0, p)) {
    ivec2 q = source(0, p);
    vec4 c1 = inside(q) ? texelFetch(fb1, q, 0) : vec4(0.0);
    float alpha = mode.x != 0 ? float(mode.z) / 255.0 : c1.a;
    b = c1 * alpha + b * (1.0 - alpha);
  }
  out_color = vec4(floor(b.rgb * 255.0 + 0.5) / 255.0, 1.0);
}

#version 450
// One triangle that covers the whole target: vertices (-1,1), (3,1), (-1,-3).

void main() {
  ivec2 p = ivec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2);
  gl_Position = vec4(vec2(p) * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
}

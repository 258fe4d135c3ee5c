#version 410 core
// Full-screen vertex stage shared by every analysis and utility program.
// Attributes (the shared full-screen quad):
//   location 0  vPosition  vec4  clip-space position, passed through unchanged
//   location 1  vUV        vec2  0..1 texture coordinate, handed on as `uv`
// No uniforms.

layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vUV;

out vec2 uv;

void main() {
  uv = vUV;
  gl_Position = vPosition;
}

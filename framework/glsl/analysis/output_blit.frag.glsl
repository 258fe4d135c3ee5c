#version 410 core
// Output blit: stretches the scaled main output over the host viewport.
// Uniforms:
//   src  sampler2D  unit 0; the scaled main-output target

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D src;

void main() {
  fragColor = texture(src, uv);
}

#version 410 core
// History capture: copies the picture part of the input texture into a history frame.
// Uniforms:
//   inputTexture  sampler2D  unit 0; the current (stabilised) input picture
//   maxUV         vec2       picture width / texture width, picture height / texture height

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D inputTexture;
uniform vec2 maxUV;

void main() {
  // An 8-bit target stores no NaN as anything defined: a float input's non-finite channel is 0.
  fragColor = fxFinite(texture(inputTexture, uv * maxUV));
}

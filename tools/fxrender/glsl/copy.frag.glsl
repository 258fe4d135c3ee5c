#version 410 core
// The input as it is: the baseline the plug-in's cost is compared with.
uniform sampler2D inputTexture;
uniform vec2 maxUV;
in vec2 uv;
out vec4 fragColor;

void main() {
  fragColor = texture(inputTexture, uv * maxUV);
}

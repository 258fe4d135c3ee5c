// The effect's picture with the pieces' layers, over the tiles that list
// pieces (the picture pass draws the others).
//   fxTex        the effect's picture
//   frontTex     premultiplied pieces in front of the picture
//   backTex      premultiplied pieces behind it
//   glowFrontTex glow in front, floor shadow in alpha
//   glowBackTex  glow behind
//   outputSize   viewport size in pixels
//   drawsOver    0 when the material's pieces only glow (the over layers stay empty)
//   glows        0 when they do not glow (the glow behind stays empty)

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D fxTex;
uniform sampler2D frontTex;
uniform sampler2D backTex;
uniform sampler2D glowFrontTex;
uniform sampler2D glowBackTex;
uniform vec2 outputSize;
uniform int drawsOver;
uniform int glows;

void main() {
  ivec2 texel = ivec2(uv * outputSize);
  vec4 glowFront = texelFetch(glowFrontTex, texel, 0);
  Layers L = Layers(vec4(0.0), vec4(0.0), glowFront.rgb, vec3(0.0), glowFront.a);
  if (drawsOver != 0) {
    L.front = texelFetch(frontTex, texel, 0);
    L.back = texelFetch(backTex, texel, 0);
  }
  if (glows != 0) L.glowB = texelFetch(glowBackTex, texel, 0).rgb;
  fragColor = composeLayers(texture(fxTex, uv), L);
}

// The effect's picture with the pieces' layers, over the tiles that list
// pieces (elsewhere the layers are empty and the picture pass has drawn).
//   fxTex        unit 0; the effect's picture
//   frontTex     unit 1; premultiplied pieces in front of the picture
//   backTex      unit 2; premultiplied pieces behind it
//   glowFrontTex unit 3; glow in front, floor shadow in alpha
//   glowBackTex  unit 4; glow behind
//   outputSize   viewport size in pixels

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D fxTex;
uniform sampler2D frontTex;
uniform sampler2D backTex;
uniform sampler2D glowFrontTex;
uniform sampler2D glowBackTex;
uniform vec2 outputSize;

void main() {
  ivec2 texel = ivec2(uv * outputSize);
  vec4 glowFront = texelFetch(glowFrontTex, texel, 0);
  Layers L = Layers(texelFetch(frontTex, texel, 0), texelFetch(backTex, texel, 0), glowFront.rgb,
                    texelFetch(glowBackTex, texel, 0).rgb, glowFront.a);
  fragColor = composeLayers(texture(fxTex, uv), L);
}

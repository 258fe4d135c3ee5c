#version 410 core
// Places one instance of the shared quad on each screen tile of the render
// of the kind asked for, and collapses the others to nothing: the composite
// draws the tiles that list a piece, the picture pass those that list none,
// so every pixel is written once. `uv` is the same 0..1 over the viewport as
// the full-screen vertex stage gives.
//   vUV         the quad's 0..1 corner (attribute 1); vPosition is not used
//   binTex      the pieces listed for each tile (one texel per tile)
//   outputSize  viewport size in pixels; binPixels tile side in pixels
//   listedTiles 1 for the tiles that list pieces, 0 for the others

layout(location = 1) in vec2 vUV;

uniform sampler2D binTex;
uniform vec2 outputSize;
uniform float binPixels;
uniform int listedTiles;

out vec2 uv;

void main() {
  int binsWide = textureSize(binTex, 0).x;
  ivec2 tile = ivec2(gl_InstanceID % binsWide, gl_InstanceID / binsWide);
  bool listed = texelFetch(binTex, tile, 0) != vec4(0.0);
  uv = (vec2(tile) + vUV) * binPixels / outputSize;
  gl_Position = listed == (listedTiles != 0) ? vec4(uv * 2.0 - 1.0, 0.0, 1.0) : vec4(0.0);
}

#version 410 core
// Places one instance of the shared quad on each block of tileBins x
// tileBins screen tiles of the render that the pass draws, and collapses the
// others to nothing: the composite draws single tiles that list a piece, the
// picture pass blocks that hold any tile listing none. `uv` is the same 0..1
// over the viewport as the full-screen vertex stage gives.
//   vUV         the quad's 0..1 corner (attribute 1); vPosition is not used
//   binTex      the pieces listed for each tile (one texel per tile)
//   outputSize  viewport size in pixels; binPixels tile side in pixels
//   tileBins    tiles per side of a block
//   listedTiles 1: blocks with a tile that lists pieces; 0: with a tile that lists none

layout(location = 1) in vec2 vUV;

uniform sampler2D binTex;
uniform vec2 outputSize;
uniform float binPixels;
uniform int tileBins;
uniform int listedTiles;

out vec2 uv;

void main() {
  ivec2 tiles = textureSize(binTex, 0);
  int blocksWide = (tiles.x + tileBins - 1) / tileBins;
  ivec2 first = ivec2(gl_InstanceID % blocksWide, gl_InstanceID / blocksWide) * tileBins;
  ivec2 end = min(first + tileBins, tiles);
  bool drawn = false;
  for (int y = first.y; y < end.y; ++y) {
    for (int x = first.x; x < end.x; ++x) {
      bool listed = texelFetch(binTex, ivec2(x, y), 0) != vec4(0.0);
      drawn = drawn || listed == (listedTiles != 0);
    }
  }
  uv = (vec2(first) + vUV * float(tileBins)) * binPixels / outputSize;
  gl_Position = drawn ? vec4(uv * 2.0 - 1.0, 0.0, 1.0) : vec4(0.0);
}

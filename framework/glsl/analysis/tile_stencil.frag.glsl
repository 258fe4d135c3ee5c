#version 410 core
// Marks the texels of active tiles in the stencil buffer: drawn with the stencil set to be
// replaced where a fragment survives, it discards on quiet tiles. The colour it writes is
// overwritten by the passes the marks select.
// Uniforms:
//   tiles      sampler2D  unit 0; r 1 on active tiles, 0 on quiet ones, one texel per tile
//   tileSize   int        target texels per tile along each axis

layout(location = 0) out vec4 fragColor;

uniform sampler2D tiles;
uniform int tileSize;

void main() {
  if (texelFetch(tiles, ivec2(gl_FragCoord.xy) / tileSize, 0).r < 0.5) discard;
  fragColor = vec4(0.0);
}

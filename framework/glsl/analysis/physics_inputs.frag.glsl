#version 410 core
// Physics inputs: the channels the physics samples, gathered into two textures of the field's
// size so that each of its samples is one fetch instead of two. The values are copied as they
// are, half floats into half floats, and a filtered channel does not depend on the others, so
// every sample the physics takes has the bits it had from the source textures. One texture
// instead of two also costs the flow window about a third less.
//   location 0 -> flow inputs: (soft mask, luma, previous soft mask, previous luma)
//   location 1 -> neighbour inputs: (soft mask, previous body velocity xy, 0)
// Uniforms:
//   fieldTex   sampler2D  unit 0; the smoothed mask field (g soft mask, a luma)
//   physTex    sampler2D  unit 1; the previous physics position target (rg body velocity)
//   physVTex   sampler2D  unit 2; the previous physics velocity target (ba soft mask and luma)

layout(location = 0) out vec4 flowInputsOut;
layout(location = 1) out vec4 neighbourInputsOut;

uniform sampler2D fieldTex;
uniform sampler2D physTex;
uniform sampler2D physVTex;

void main() {
  ivec2 texel = ivec2(gl_FragCoord.xy);
  vec4 field = texelFetch(fieldTex, texel, 0);
  vec4 before = texelFetch(physVTex, texel, 0);
  flowInputsOut = vec4(field.g, field.a, before.b, before.a);
  neighbourInputsOut = vec4(field.g, texelFetch(physTex, texel, 0).rg, 0.0);
}

// ---------------------------------------------------------------- puff light
// One puff's premultiplied light at the pixel, laid by premultiplied "over"
// blending on top of the puffs drawn before it.

flat in vec4 puffRecord;
flat in vec3 puffShape;  // radius, most coverage, reach
flat in vec3 puffTint;

out vec4 fragColor;

void main()
{
  vec2 P = toP( gl_FragCoord.xy / resolution );
  // Beyond its reach the puff adds nothing: the pixel is left alone, and a
  // block of pixels that are all beyond it skips the noise.
  if ( !puffReaches( P, puffRecord, puffShape.z ) ) discard;
  float sp = puffCover( P, puffRecord, puffShape.x, puffShape.y );
  fragColor = vec4( puffTint * sp, sp );
}

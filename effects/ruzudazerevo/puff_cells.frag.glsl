// ---------------------------------------------------------------- puff cells
// One texel per cell of the puff grid, the generations' grids side by side
// (generation gi's from column gi * puffGrid.x), drawn one generation at a
// time: the cell's puff as its quad draws it. Worked out here, once per puff
// and spread over the drawing threads, instead of at each corner of the quad,
// where the texture reads and the clock's double precision cost the most.
// Output 0 is the puff's record carried by the body, NO_PUFF for a cell
// without a puff or whose puff is faded out; output 1 its radius, most
// coverage (faded by its age and its gates), normalised age and reach.

uniform ivec2 puffGrid;
uniform int puffGeneration;

layout( location = 0 ) out vec4 puffOut;
layout( location = 1 ) out vec4 shapeOut;

void main()
{
  int gi = puffGeneration;
  ivec2 tc = ivec2( gl_FragCoord.xy ) - ivec2( gi * puffGrid.x, 0 );
  vec4 e = puffCellRecord( gi, tc );
  puffOut = NO_PUFF;
  shapeOut = vec4( 0.0 );
  if ( e.z < 0.0 ) return;
  vec2 ou = toUV( emitBirth( puffCellId( gi, tc ), e, SMOKE_CELL ) );
  float age = emitGen( gi, Life ).y;
  float a = age / Life;
  float fade = puffFade( a ) * emitGate( ou, SMOKE_GATE );
  if ( fade <= 0.0 ) return;
  e.xy += emitCarry( bodyVelAtBirthP( ou ), age );
  puffOut = e;
  float r = puffRadius( Size, a, e.z );
  shapeOut = vec4( r, fade, a, puffReach( r, fade ) );
}

// ---------------------------------------------------------------- puff quads
// One draw per generation, one instance per emitter cell that can hold a puff
// on screen, row by row from the bottom and left to right: with the draws in
// generation order, the order in which the puffs cover each other. Each
// instance is a four-corner strip over its puff's reach; a cell without a
// puff, or whose puff is faded out, collapses to one point and draws nothing.

// Cells per generation, columns and rows, counted from the table's origin:
// enough to cover the picture and its margin of three cells.
uniform ivec2 puffGrid;
uniform int puffGeneration;

flat out vec4 puffRecord;
flat out vec2 puffShape;  // radius, most coverage
flat out vec3 puffTint;

void main()
{
  int gi = puffGeneration;
  ivec2 tc = ivec2( gl_InstanceID % puffGrid.x, gl_InstanceID / puffGrid.x );
  vec2 v0 = smokeStartVel();
  vec2 g = smokeAccel();
  vec2 cid = vec2( tc ) + emitOrigin( gi, SMOKE_CELL, Life, v0, g );

  // EMIT_TABLE_READY builds the variant for frames whose table is this
  // frame's and covers the picture; otherwise every cell is worked out here
  // the way the pre pass works it out.
#ifdef EMIT_TABLE_READY
  vec4 e = emitTableAt( 0, gi, tc );
#else
  vec4 e = emitUnused( cid, gi, SMOKE_CELL, Life, v0, g )
               ? NO_PUFF
               : emitCell( cid, gi, SMOKE_CELL, Life, v0, g, 0.35 * Spread, Amount, vec2( 0.0 ),
                           SMOKE_GATE, SMOKE_SEED );
#endif

  // Most cells hold no puff: their corners go straight off screen, and the
  // gates, the carry and the look are worked out only for the others.
  puffRecord = e;
  puffShape = vec2( 0.0 );
  puffTint = vec3( 0.0 );
  gl_Position = vec4( 2.0, 2.0, 0.0, 1.0 );
  if ( e.z < 0.0 ) return;
  vec2 ou = toUV( emitBirth( cid, e, SMOKE_CELL ) );
  float age = emitGen( gi, Life ).y;
  float a = age / Life;
  float fade = puffFade( a ) * emitGate( ou, SMOKE_GATE );
  if ( fade <= 0.0 ) return;
  e.xy += emitCarry( birthBodyVelP( ou ), age );
  float r = puffRadius( Size, a, e.z );
  puffRecord = e;
  puffShape = vec2( r, fade );
  puffTint = puffColour( e.w, a, SMOKE_SEED );

  vec2 corner = vec2( float( gl_VertexID & 1 ), float( gl_VertexID >> 1 ) ) * 2.0 - 1.0;
  vec2 uv = toUV( e.xy + corner * ( PUFF_REACH * r ) );
  gl_Position = vec4( uv * 2.0 - 1.0, 0.0, 1.0 );
}

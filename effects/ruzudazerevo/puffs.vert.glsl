// ---------------------------------------------------------------- puff quads
// One instance per emitter cell that can hold a puff on screen, generation by
// generation and, within one, row by row from the bottom and left to right:
// the order in which the puffs cover each other. Each instance is a four-corner
// strip over its puff's reach; a cell without a puff, or whose generation has
// faded to nothing, collapses to one point and draws nothing.

// Cells per generation, columns and rows, counted from the table's origin:
// enough to cover the picture and its margin of three cells.
uniform ivec2 puffGrid;

flat out vec4 puffRecord;
flat out vec2 puffShape;  // radius, most coverage
flat out vec3 puffTint;

void main()
{
  int perGeneration = puffGrid.x * puffGrid.y;
  int gi = gl_InstanceID / perGeneration;
  int k = gl_InstanceID - gi * perGeneration;
  ivec2 tc = ivec2( k % puffGrid.x, k / puffGrid.x );
  vec2 v0 = smokeStartVel();
  vec2 g = smokeAccel();
  vec2 cid = vec2( tc ) + emitOrigin( gi, SMOKE_CELL, Life, v0, g );

  // Without this frame's table, or for a picture wider than it, every cell is
  // worked out here the way the pre pass works it out; the choice is the same
  // for the whole draw. EMIT_TABLE_READY builds the variant for frames whose
  // table is known to be this frame's and to cover the picture.
#ifdef EMIT_TABLE_READY
  bool inPlace = false;
#else
  bool inPlace = !emitTableReady() || puffGrid.x > EMIT_TILE_W || puffGrid.y > EMIT_TILE_H;
#endif
  vec4 e;
  if ( inPlace )
  {
    e = emitUnused( cid, gi, SMOKE_CELL, Life, v0, g )
            ? NO_PUFF
            : emitCell( cid, gi, SMOKE_CELL, Life, v0, g, 0.35 * Spread, Amount, vec2( 0.0 ), SMOKE_GATE,
                        SMOKE_SEED );
  }
  else
  {
    e = emitTableAt( 0, gi, tc );
  }

  float a = emitGen( gi, Life ).y / Life;
  float r = puffRadius( Size, a, e.z );
  float fade = puffFade( a );
  puffRecord = e;
  puffShape = vec2( r, fade );
  puffTint = puffColour( e.w, a, SMOKE_SEED );

  vec2 corner = vec2( float( gl_VertexID & 1 ), float( gl_VertexID >> 1 ) ) * 2.0 - 1.0;
  vec2 uv = toUV( e.xy + corner * ( PUFF_REACH * r ) );
  bool draws = e.z >= 0.0 && fade > 0.0;
  gl_Position = draws ? vec4( uv * 2.0 - 1.0, 0.0, 1.0 ) : vec4( 2.0, 2.0, 0.0, 1.0 );
}

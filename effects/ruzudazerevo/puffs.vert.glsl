// ---------------------------------------------------------------- puff quads
// One instance per emitter cell that can hold a puff on screen, generation by
// generation and, within one, row by row from the bottom and left to right:
// the order in which the puffs cover each other. Each instance is a
// four-corner strip over its puff's reach, from what the cell pass worked out
// for its cell; a cell without a puff collapses to one point and draws
// nothing.

// Cells per generation, columns and rows, counted from the table's origin:
// enough to cover the picture and its margin of three cells.
uniform ivec2 puffGrid;
// The cell pass's outputs: each cell's carried record, and its puff's radius,
// most coverage, normalised age and reach.
uniform sampler2D puffCells;
uniform sampler2D puffShapes;

flat out vec4 puffRecord;
flat out vec3 puffShape;  // radius, most coverage, reach
flat out vec3 puffTint;

void main()
{
  int perGeneration = puffGrid.x * puffGrid.y;
  int gi = gl_InstanceID / perGeneration;
  int k = gl_InstanceID - gi * perGeneration;
  ivec2 texel = ivec2( gi * puffGrid.x + k % puffGrid.x, k / puffGrid.x );
  vec4 e = texelFetch( puffCells, texel, 0 );

  // Most cells hold no puff: their corners go straight off screen.
  puffRecord = e;
  puffShape = vec3( 0.0 );
  puffTint = vec3( 0.0 );
  gl_Position = vec4( 2.0, 2.0, 0.0, 1.0 );
  if ( e.z < 0.0 ) return;
  vec4 shape = texelFetch( puffShapes, texel, 0 );
  float reach = shape.w;
  puffShape = shape.xyw;
  puffTint = puffColour( e.w, shape.z, SMOKE_SEED );

  vec2 corner = vec2( float( gl_VertexID & 1 ), float( gl_VertexID >> 1 ) ) * 2.0 - 1.0;
  vec2 uv = toUV( e.xy + corner * reach );
  gl_Position = vec4( uv * 2.0 - 1.0, 0.0, 1.0 );
}

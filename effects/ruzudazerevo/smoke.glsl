// ---------------------------------------------------------------- smoke
// One texel of the emitter table. Layer 0 uses tiles 0 to 2; tiles 3 to 5 and
// culled cells hold the empty record.
vec4 fxPre( vec2 uv )
{
  ivec2 tx = ivec2( floor( uv * vec2( float( 3 * EMIT_TILE_W ), float( 2 * EMIT_TILE_H ) ) ) );
  int t = ( tx.y / EMIT_TILE_H ) * 3 + tx.x / EMIT_TILE_W;
  int layer = t / 3;
  int gi = t - layer * 3;
  if ( layer != 0 ) return NO_PUFF;
  return emitTileCell( gi, ivec2( tx.x % EMIT_TILE_W, tx.y % EMIT_TILE_H ) );
}

void main()
{
  SETUP
  vec4 F = field( uv );
  // The input, dimmed and thinned by Keep.
  vec4 res = outPM( s * Keep, a * Keep );
  // The puffs drawn this frame, premultiplied: the effect's layer.
  res = over( effectLayerAt( uv ), res );
  // Silhouette line: a tent peaking where the small-blur mask crosses 0.5.
  float ol = ( 1.0 - abs( F.g - 0.5 ) * 2.0 ) * Outline;
  res = over( outPM( vec3( 1.0, 0.97, 0.95 ), clamp( ol * 1.2, 0.0, 1.0 ) ), res );
  fragColor = finish( straightRGB( res ), res.a, uv );
}
